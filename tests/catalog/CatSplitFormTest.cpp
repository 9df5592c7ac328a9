// The split catalog form: one tab per catalog of a chain, the display modes kept in the
// settings, the splitters that keep the details area, and the characteristics command.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CatTestItems.h"
#include "catalog/FCatSplitForm.h"
#include "common/TestUtil.h"
#include "controls/JwTabsExt.h"
#include "foundation/Settings.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"

namespace {

// A split form whose list has a focused item.
class TCatSplitProbe : public TF_CustomCatSplitForm {
public:
    using TF_CustomCatSplitForm::TF_CustomCatSplitForm;
    TCatItem* Focused = nullptr;
    TCatItem* GetFocusedObject() override { return Focused; }
};

class CatSplitForm : public testing::Test {
protected:
    void SetUp() override
    {
        Owner.SetName("CatSplitOwner" + std::to_string(++Serial));
        Dlg.SetName("TreeDlg");
        Head.Caption = "First";
        Second.Caption = "Second";
        Head.SetLinkedCat(&Second);
        Dlg.SetCatalog(&Head);
        Head.SetSelectCatDlg(&Dlg);
    }
    static TCatTestItem* Item(const char* Symbol)
    {
        auto* item = new TCatTestItem;
        item->SetProdSymbol(Symbol);
        return item;
    }
    std::string Key() const { return Owner.GetName() + "_TreeDlg"; }
    static inline int Serial = 0;
    TComponent Owner{nullptr};
    TCatDlgTreeList Dlg{&Owner};
    TCat Head{nullptr};
    TCat Second{nullptr};
};

} // namespace

TEST_F(CatSplitForm, AnEmptyHeadCatalogGivesUpItsTab)
{
    Second.AddItem(Item("S"), true);
    struct TCase {
        bool HeadItems;
        bool VisibleIfEmpty;
        int Tabs;
        TCustomCat* Shown;
    };
    for (const TCase& c : {TCase{false, false, 1, &Second}, TCase{false, true, 2, &Head}, TCase{true, false, 2, &Head}}) {
        SCOPED_TRACE(std::to_string(c.HeadItems) + std::to_string(c.VisibleIfEmpty));
        Owner.SetName("CatSplitOwner" + std::to_string(++Serial));
        Head.Close(true);
        if (c.HeadItems) Head.AddItem(Item("H"), true);
        Head.VisibleIfEmpty = c.VisibleIfEmpty;
        TF_CustomCatSplitForm form(nullptr, nullptr, &Dlg);
        EXPECT_EQ(form.JwTabControl->GetTabs()->Count(), c.Tabs);
        form.ShowSelSymbolItem();
        EXPECT_EQ(form.Cat, c.Shown);
    }
}

TEST_F(CatSplitForm, AStoredTabBeyondAByteReadsAsTheFirst)
{
    Head.AddItem(Item("H"), true);
    Second.AddItem(Item("S"), true);
    struct TCase {
        int Stored;
        TCustomCat* Shown;
    };
    for (const TCase& c : {TCase{1, &Second}, TCase{300, &Head}, TCase{0, &Head}}) {
        SCOPED_TRACE(c.Stored);
        SettingsWriteInteger(c.Stored, Key(), "CatTabIndex", 1);
        {
            TF_CustomCatSplitForm form(nullptr, nullptr, &Dlg);
            form.ShowSelSymbolItem();
            EXPECT_EQ(form.Cat, c.Shown);
        }
        EXPECT_EQ(SettingsReadInteger(Key(), "CatTabIndex", 1, -1), c.Shown == &Head ? 0 : 1);
    }
}

TEST_F(CatSplitForm, TheDisplayModeAndLayoutAreKeptPerDialog)
{
    struct TCase {
        TCatFormDisplayMode Mode;
        bool Left, Top, Bottom;
    };
    for (const TCase& c : {TCase{cfdm_ListTop, false, true, true}, TCase{cfdm_ListAll, false, true, false},
                           TCase{cfdm_ListLeft, true, false, true}}) {
        SCOPED_TRACE(c.Mode);
        {
            TF_CustomCatSplitForm form(nullptr, nullptr, &Dlg);
            form.SetDisplayMode(c.Mode);
            form.P_Left->SetWidth(260);
        }
        TF_CustomCatSplitForm again(nullptr, nullptr, &Dlg);
        EXPECT_EQ(again.GetDisplayMode(), c.Mode);
        EXPECT_EQ(again.P_Left->GetVisible(), c.Left);
        EXPECT_EQ(again.P_Top->GetVisible(), c.Top);
        EXPECT_EQ(again.P_Bottom->GetVisible(), c.Bottom);
        EXPECT_EQ(SettingsReadInteger(Key(), "LeftListWidth", 1, 0), 260);
    }
    Dlg.SetOptions(Dlg.GetOptions() | CatOption(voDontChangeFormDisplayMode));
    Dlg.DefaultCatFormDisplayMode = cfdm_ListTop;
    TF_CustomCatSplitForm fixed(nullptr, nullptr, &Dlg);
    EXPECT_EQ(fixed.GetDisplayMode(), cfdm_ListTop) << "a fixed mode ignores the stored one";
    fixed.SetDisplayMode(cfdm_ListAll);
    EXPECT_EQ(fixed.GetDisplayMode(), cfdm_ListTop);
}

TEST_F(CatSplitForm, SplittersKeepTheDetailsArea)
{
    TF_CustomCatSplitForm form(nullptr, nullptr, &Dlg);
    form.SetBounds(0, 0, 640, 440);
    form.MinDetailWidth = 300;
    form.MinDetailHeight = 150;
    const int w = form.P_All->GetWidth(), h = form.P_All->GetHeight();
    struct TCase {
        bool Left;
        int Size;
        bool Accepted;
    };
    const TCase cases[] = {
        {true, w - 4 - 301, true},
        {true, w - 4 - 300, false},
        {true, 100, false},  // below the splitter's least size
        {false, h - 4 - 151, true},
        {false, h - 4 - 150, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Size);
        EXPECT_EQ(c.Left ? form.CanResizeLeft(c.Size) : form.CanResizeTop(c.Size), c.Accepted);
    }
    TBitmap shot;
    form.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("cat_split_form.png"));
}

TEST_F(CatSplitForm, TheCharacteristicsCommandWorksOnlyWithTheListAlone)
{
    TCatTestItem item;
    TCatSplitProbe form(nullptr, nullptr, &Dlg);
    form.Focused = &item;
    for (TCatFormDisplayMode mode : {cfdm_ListAll, cfdm_ListTop, cfdm_ListLeft}) {
        SCOPED_TRACE(mode);
        form.SetDisplayMode(mode);
        EXPECT_EQ(form.act_ItemInfo->Enabled, mode == cfdm_ListAll);
    }
}
