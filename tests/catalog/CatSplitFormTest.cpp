// The split catalog form: one tab per catalog of a chain, the display modes kept in the
// settings, the splitters that keep the details area, and the characteristics command.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CatTestItems.h"
#include "catalog/FCatSplitForm.h"
#include "common/TestUtil.h"
#include "datafw/JwTabsExt.h"
#include "foundation/ErrorsWriter.h"
#include "foundation/Settings.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Bars.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"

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

    // Dragging the left bar: a move that would leave the details less than their least width stops
    // the list where it was.
    form.Show();
    const int start = form.P_Left->GetWidth();
    SendMouseEvent(form.cxS_Left, WM_LBUTTONDOWN, {2, 50}, ssLeft);
    SendMouseEvent(form.cxS_Left, WM_MOUSEMOVE, {2 + 30, 50}, ssLeft);
    EXPECT_EQ(form.P_Left->GetWidth(), start + 30);
    EXPECT_EQ(form.cxS_Left->GetLeft(), start + 30);
    SendMouseEvent(form.cxS_Left, WM_MOUSEMOVE, {2 + 30 + w, 50}, ssLeft);
    EXPECT_EQ(form.P_Left->GetWidth(), start + 30);
    SendMouseEvent(form.cxS_Left, WM_LBUTTONUP, {2 + 30 + w, 50});
    EXPECT_GT(form.P_All->GetWidth() - form.P_Left->GetWidth() - 4, 300);

    TBitmap shot;
    form.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("cat_split_form.png"));
}

TEST_F(CatSplitForm, ADoubleClickClosesAndReopensASplitterAndTheStateIsKept)
{
    auto dblClick = [](TWinControl* bar) {
        for (uint32_t msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
            SendMouseEvent(bar, msg, {2, 20}, msg == WM_LBUTTONUP ? 0 : ssLeft);
    };
    int open = 0;
    {
        TF_CustomCatSplitForm form(nullptr, nullptr, &Dlg);
        form.SetBounds(0, 0, 640, 440);
        form.Show();
        open = form.P_Left->GetWidth();
        ASSERT_GT(open, 0);
        dblClick(form.cxS_Left);
        EXPECT_FALSE(form.cxS_Left->GetOpened());
        EXPECT_EQ(form.P_Left->GetWidth(), 0);
        EXPECT_EQ(form.cxS_Left->GetLeft(), 0);
        EXPECT_EQ(form.P_Right->GetWidth(), form.P_All->GetWidth() - TF_CustomCatSplitForm::SplitterSize);
        // A closed bar does not drag.
        SendMouseEvent(form.cxS_Left, WM_LBUTTONDOWN, {2, 50}, ssLeft);
        SendMouseEvent(form.cxS_Left, WM_MOUSEMOVE, {2 + 250, 50}, ssLeft);
        SendMouseEvent(form.cxS_Left, WM_LBUTTONUP, {2 + 250, 50});
        EXPECT_EQ(form.P_Left->GetWidth(), 0);
        dblClick(form.cxS_Left);
        EXPECT_TRUE(form.cxS_Left->GetOpened());
        EXPECT_EQ(form.P_Left->GetWidth(), open);
        EXPECT_EQ(form.cxS_Left->GetLeft(), open);
        dblClick(form.cxS_Left);
    }
    EXPECT_FALSE(SettingsReadBool(Key(), "LeftListVisible", 1, true));
    EXPECT_EQ(SettingsReadInteger(Key(), "LeftListWidth", 1, 0), open) << "the reopening width, not 0";
    {
        // Read back closed; opening gives the stored width.
        TF_CustomCatSplitForm form(nullptr, nullptr, &Dlg);
        form.SetBounds(0, 0, 640, 440);
        form.Show();
        EXPECT_FALSE(form.cxS_Left->GetOpened());
        EXPECT_EQ(form.P_Left->GetWidth(), 0);
        form.cxS_Left->OpenSplitter();
        EXPECT_EQ(form.P_Left->GetWidth(), open);

        // The bar under a list on top folds the list away and gives the details the room.
        form.SetDisplayMode(cfdm_ListTop);
        const int top = form.P_Top->GetHeight();
        dblClick(form.cxS_Top);
        EXPECT_EQ(form.P_Top->GetHeight(), 0);
        EXPECT_EQ(form.P_Bottom->GetHeight(), form.P_Right->GetHeight() - TF_CustomCatSplitForm::SplitterSize);
        dblClick(form.cxS_Top);
        EXPECT_EQ(form.P_Top->GetHeight(), top);
    }
    EXPECT_TRUE(SettingsReadBool(Key(), "LeftListVisible", 1, false));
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

TEST_F(CatSplitForm, AnErrorItemOpensTheTabOfTheCatalogHoldingItsItem)
{
    TCatTestItem* head = Item("H");
    TCatTestItem* second = Item("S");
    Head.AddItem(head, true);
    Second.AddItem(second, true);
    struct TCase {
        const char* Name;
        int32_t Number;
        TCustomCat* Shown;
    };
    const TCase cases[] = {
        {"in the linked catalog", second->GetIdentity(), &Second},
        {"in the head", head->GetIdentity(), &Head},
        {"unknown: the stored tab", 12345, &Head},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TErrorItem error(1);
        error.ObjectRef = c.Number;
        TF_CustomCatSplitForm form(nullptr, nullptr, &Dlg);
        // A symbol asked for at the same time gives way to the error item.
        form.SelSymbol = "H";
        form.SetErrorItem(&error);
        form.ShowSelSymbolItem();
        EXPECT_EQ(form.Cat, c.Shown);
        EXPECT_EQ(form.JwTabControl->GetTabIndex(), c.Shown == &Head ? 0 : 1);
        form.ShowObject(&form);
        EXPECT_EQ(form.ErrorItem, nullptr) << "anything but an error item clears it";
    }
}

TEST_F(CatSplitForm, ModeButtonsSwitchTheModeAndTheMenuBarFollowsTheList)
{
    TF_CustomCatSplitForm form(nullptr, nullptr, &Dlg);
    form.SetBounds(0, 0, 640, 440);
    form.ListBottomReserve = 10;
    EXPECT_EQ(form.GetDisplayMode(), cfdm_ListLeft);
    EXPECT_EQ(form.M_ListPos->Caption, "Список вверху") << "the next mode's caption";
    EXPECT_TRUE(form.M_ListLeft->GetDown());
    struct TCase {
        TdxBarButton* Button;
        TCatFormDisplayMode Mode;
        TPanel* List;
        const char* Next;
    };
    const TCase cases[] = {
        {form.M_ListTop, cfdm_ListTop, form.P_Top, "Только список"},
        {form.M_ListPos, cfdm_ListAll, form.P_Top, "Список слева"},
        {form.M_ListPos, cfdm_ListLeft, form.P_Left, "Список вверху"},
        {form.M_ListAll, cfdm_ListAll, form.P_Top, "Список слева"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Mode);
        c.Button->Click();
        EXPECT_EQ(form.GetDisplayMode(), c.Mode);
        EXPECT_EQ(form.M_ListPos->Caption, c.Next);
        EXPECT_EQ(form.ListPanel(), c.List);
        EXPECT_EQ(form.P_MenuDown->GetParent(), c.List);
        EXPECT_EQ(form.P_MenuDown->GetTop() + form.P_MenuDown->GetHeight(), c.List->ClientHeight() - 10 - 2)
            << "the menu bar stands at the bottom of the list above the reserve";
    }

    Dlg.SetOptions(Dlg.GetOptions() | CatOption(voDontChangeFormDisplayMode));
    TF_CustomCatSplitForm fixed(nullptr, nullptr, &Dlg);
    for (TdxBarItem* item : fixed.G_DisplayMode->Items)
        for (TdxBarItemLink* link : item->Links()) EXPECT_FALSE(link->GetVisible()) << item->GetName();
}

TEST_F(CatSplitForm, TheLeastWindowSizeKeepsTheDetailsAndTheFormsInThemGiveTheirs)
{
    TF_CustomCatSplitForm form(nullptr, nullptr, &Dlg);
    form.SetBounds(0, 0, 800, 600);
    auto* details = new TForm(&form);
    details->GetConstraints()->SetMinWidth(350);
    details->GetConstraints()->SetMinHeight(160);
    details->SetParent(form.P_Bottom);
    form.SetBounds(0, 0, 801, 600);
    EXPECT_EQ(form.MinDetailWidth, 350);
    EXPECT_EQ(form.MinDetailHeight, 160);
    EXPECT_EQ(details->GetConstraints()->GetMinWidth(), 0) << "the window keeps the least size instead";
    const int borders = form.GetWidth() - form.ClientWidth(), caption = form.GetHeight() - form.ClientHeight();
    const int tabs = form.JwTabControl->GetVisible() ? form.JwTabControl->GetHeight() + 2 : 2;
    struct TCase {
        TCatFormDisplayMode Mode;
        int Width, Height;
    };
    const TCase cases[] = {
        {cfdm_ListLeft, form.LeftMinSize + 4 + 350, tabs + 160},
        {cfdm_ListTop, 350, form.TopMinSize + 4 + 160 + tabs},
        {cfdm_ListAll, 350, form.TopMinSize + 4 + tabs},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Mode);
        form.SetDisplayMode(c.Mode);
        EXPECT_EQ(form.GetConstraints()->GetMinWidth(), c.Width + borders);
        EXPECT_EQ(form.GetConstraints()->GetMinHeight(), c.Height + caption);
    }
}

TEST_F(CatSplitForm, BarGroupsFollowTheCatalogModeAndTheDialogOptions)
{
    Head.OnLoadItems = [](TObject*, const std::string&, bool&) {};
    struct TCase {
        TCatDisplayMode Mode;
        TCatDisplayOptions Options;
        bool Select, Open, Prod;
    };
    const TCase cases[] = {
        {cdmSelectItem, CatOption(voOpenBtn) | CatOption(voInfoProdBtn), true, true, true},
        {cdmViewItems, 0, false, false, false},
        {cdmEditandSelectItems, CatOption(voOpenBtn), true, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Mode);
        Head.DisplayMode = c.Mode;
        Dlg.SetOptions(c.Options);
        TF_CustomCatSplitForm form(nullptr, nullptr, &Dlg);
        form.CatChanged();
        EXPECT_EQ(form.M_Select->Links().at(0)->GetVisible(), c.Select);
        EXPECT_EQ(form.M_CatItemProducerInfo->Links().at(0)->GetVisible(), c.Prod);
        auto* open = new TdxBarButton(&form, form.dxBarManager);
        form.dxBarManagerBar1->ItemLinks()->Add()->SetItem(open);
        form.G_OnlyOpenVisible->Items.push_back(open);
        form.UpdateBarGroups();
        EXPECT_EQ(open->Links().at(0)->GetVisible(), c.Open);
    }
}

} // namespace
