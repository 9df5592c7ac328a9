// The item form with pages: hidden tabs, the stored page, and the notebook under or over the
// head of the form.
#include <gtest/gtest.h>

#include <memory>

#include "catalog/CatItemPages.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwTabsExt.h"
#include "foundation/Settings.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Notebooks.h"

namespace {

class TCatItemPagesTestForm : public TF_CustomCatItem {
public:
    TCatItemPagesTestForm(TComponent* AOwner, int Tabs) : TF_CustomCatItem(AOwner)
    {
        SetName("F_CatItemPagesTest");
        Notebook = new TNotebook(this);
        Notebook->SetParent(this);
        for (int i = 0; i < Tabs; ++i) {
            JwTabSet->GetTabs()->AddTab("Tab" + std::to_string(i));
            Notebook->AddPage("Page" + std::to_string(i));
        }
        FormCreate();
    }
};

bool CatItemPagesTabShown(TF_CustomCatItem& Form, int Tab) { return Form.JwTabSet->GetTabByIndex(Tab)->GetVisible(); }

}  // namespace

TEST(CatItemPages, HiddenTabsAndTheStoredPage)
{
    TForm host(nullptr);
    SettingsWriteInteger(0, "F_CatItemPagesTest", "TabIndex", 1);
    {
        TCatItemPagesTestForm form(&host, 2);
        EXPECT_TRUE(CatItemPagesTabShown(form, 0));
        EXPECT_FALSE(CatItemPagesTabShown(form, 1)) << "the always hidden tab";
        EXPECT_EQ(form.GetDisplayMode(), cdmViewItems);
    }
    {
        TCatItemPagesTestForm form(&host, 4);
        EXPECT_TRUE(CatItemPagesTabShown(form, 0));
        EXPECT_FALSE(CatItemPagesTabShown(form, 1));
        EXPECT_FALSE(CatItemPagesTabShown(form, 2)) << "the description tab";
        EXPECT_TRUE(CatItemPagesTabShown(form, 3));
        form.JwTabSet->SetTabIndex(3);
        EXPECT_EQ(form.Notebook->GetPageIndex(), 3) << "the notebook follows the tab set";
    }
    EXPECT_EQ(SettingsReadInteger("F_CatItemPagesTest", "TabIndex", 1, -1), 3);
    // A stored hidden tab shows no visible tab, but the notebook follows it.
    SettingsWriteInteger(2, "F_CatItemPagesTest", "TabIndex", 1);
    TCatItemPagesTestForm form(&host, 4);
    EXPECT_EQ(form.Notebook->GetPageIndex(), 2);
}

TEST(CatItemPages, TheDescriptionPageCoversTheHead)
{
    TForm host(nullptr);
    SettingsWriteInteger(0, "F_CatItemPagesTest", "TabIndex", 1);
    TCatItemPagesTestForm form(&host, 4);
    form.SetBounds(0, 0, 400, 300);
    form.JwTabSetChange(2);
    EXPECT_EQ(form.Notebook->GetTop(), 0);
    EXPECT_EQ(form.Notebook->GetWidth(), form.GetClientRect().Width());
    form.JwTabSetChange(3);
    EXPECT_EQ(form.Notebook->GetTop(), form.MB_Description->GetTop() + form.MB_Description->GetHeight() + 1);
    EXPECT_EQ(form.Notebook->GetTop() + form.Notebook->GetHeight(), form.JwTabSet->GetTop());
}
