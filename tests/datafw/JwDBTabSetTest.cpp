// The tab set bound to a field: tabs from the field's look-up, the value shown as the selected
// tab without writing, the user's choice written.
#include <gtest/gtest.h>

#include <memory>

#include "JwTestFields.h"
#include "datafw/JwDBInteger.h"
#include "datafw/JwDBTabSet.h"
#include "datafw/LookUp.h"
#include "platform/gui/Forms.h"

namespace {

class JwDBTabs : public testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 500, 200);
        Rec = new TJwDBRecord(Form.get());
        Look = new TLookUp(Form.get());
        Look->Add("Стена", "Наружная стена", 0);
        Look->Add("Пол", "", 1).Enabled = false;
        Look->Add("Окно", "Окно в стене", 2);
        Look->Add("Дверь", "", 3);
        Page = new TDataIntegerField(Form.get());
        Page->SetName("Page");
        Page->SetRecord(Rec);
        Page->SetLookUp(Look);
        Tabs = new TJwDBTabSetExt(Form.get());
        Tabs->SetParent(Form.get());
        Tabs->SetBounds(0, 0, 480, 30);
    }
    std::unique_ptr<TForm> Form;
    TJwDBRecord* Rec = nullptr;
    TLookUp* Look = nullptr;
    TDataIntegerField* Page = nullptr;
    TJwDBTabSetExt* Tabs = nullptr;
};

TEST_F(JwDBTabs, TabsComeFromTheLookUp)
{
    Page->SetAsInteger(2);
    Tabs->SetTabsFromFieldLookUp(true);
    Tabs->SetJwField(Page);
    EXPECT_TRUE(Tabs->GetVisible());
    ASSERT_EQ(Tabs->GetTabs()->GetCount(), 4);
    const char* hints[] = {"Наружная стена", "Пол", "Окно в стене", "Дверь"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Tabs->GetTabCaption(i), Look->GetItem(i)->Caption);
        EXPECT_EQ(Tabs->GetTabHint(i), hints[i]);
        EXPECT_EQ(Tabs->GetTabs()->GetTabAt(i)->GetEnabled(), i != 1);
    }
    EXPECT_EQ(Tabs->GetTabIndex(), 2);
}

TEST_F(JwDBTabs, ShowingTheValueWritesNothingChoosingWritesIt)
{
    Tabs->SetTabsFromFieldLookUp(true);
    Tabs->SetJwField(Page);
    int writes = 0;
    Page->OnChange = [&](TCustomJwField*) { ++writes; };
    Page->SetAsInteger(2);
    EXPECT_EQ(Tabs->GetTabIndex(), 2);
    EXPECT_EQ(writes, 1);
    // A value beyond the tabs leaves the selection as it is.
    Page->SetAsInteger(9);
    EXPECT_EQ(Tabs->GetTabIndex(), 2);
    Tabs->SetTabIndex(3);
    EXPECT_EQ(Page->GetAsInteger(), 3);
}

} // namespace
