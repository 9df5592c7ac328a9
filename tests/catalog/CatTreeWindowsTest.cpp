// The catalog tree windows as the tree dialog opens them: the selection window, the editable
// tree window with its commands, and the search window of the editable tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "CatTestItems.h"
#include "datafw/CatCollection.h"
#include "foundation/ErrorsWriter.h"
#include "catalog/CatEditTreeList.h"
#include "catalog/CatExtraItems.h"
#include "catalog/CatItemContainers.h"
#include "catalog/CatItemForm.h"
#include "catalog/FCatEditTree.h"
#include "catalog/FCatTree.h"
#include "catalog/IncSearch.h"
#include "common/TestUtil.h"
#include "controls/JwClipboard.h"
#include "datafw/JwTabsExt.h"
#include "datafw/LookUp.h"
#include "foundation/MsgBox.h"
#include "foundation/Settings.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Bars.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"

namespace {

// Pixels of text (dark) inside r of the picture.
int CatTreeWinDarkPixels(const TBitmap& Shot, const TRect& R)
{
    int n = 0;
    for (int y = std::max(R.Top, 0); y < std::min(R.Bottom, Shot.GetHeight()); ++y)
        for (int x = std::max(R.Left, 0); x < std::min(R.Right, Shot.GetWidth()); ++x) {
            const int32_t c = ColorToRGB(Shot.GetPixel(x, y));
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 250) ++n;
        }
    return n;
}

class CatTreeWindows : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterCatTestItems();
        Owner.SetName("CatTreeOwner" + std::to_string(++Serial));
        Dlg.SetName("TreeDlg");
        Head.SetName("Head");
        Second.SetName("Second");
        Head.Caption = "First";
        Second.Caption = "Second";
        Head.SetSortModeFlag(0);
        Head.SetSelectCatDlg(&Dlg);
        Head.SetViewCatDlg(&Dlg);
        Head.SetEditCatDlg(&Dlg);
        Dlg.SetCatalog(&Head);
        // New items go after the focused one unless a test says otherwise.
        InsertNewItemBefore = false;
        SettingsWriteBool(false, "TreeList", "InsertNewItemBefore", 1);
    }
    static TCatTestItem* Item(const std::string& Symbol)
    {
        auto* item = new TCatTestItem;
        item->SetProdSymbol(Symbol);
        item->SetDescription("Item " + Symbol);
        return item;
    }
    void Fill(std::initializer_list<const char*> Symbols, TCustomCat& Cat)
    {
        for (const char* s : Symbols) Cat.AddItem(Item(s), true);
    }
    // Runs Open (a dialog call); once the window of class W shows, Act looks at it and closes it.
    template <class W>
    bool WithWindow(const std::function<void()>& Open, const std::function<void(W*)>& Act)
    {
        TTimer timer(nullptr);
        timer.SetInterval(10);
        bool seen = false;
        timer.OnTimer = [&](TObject*) {
            auto* w = dynamic_cast<W*>(Screen->ActiveForm());
            if (seen || !w) return;
            seen = true;
            Act(w);
        };
        timer.SetEnabled(true);
        Open();
        return seen;
    }
    void Edit(TCatDisplayMode Mode = cdmEditItems)
    {
        Head.SetDialogMode(Mode);
    }
    static inline int Serial = 0;
    TComponent Owner{nullptr};
    TCatDlgTreeList Dlg{&Owner};
    TCat Head{&Owner};
    TCat Second{&Owner};
};

TEST_F(CatTreeWindows, TheSelectionWindowCountsRowsAndFocusesNothingWithoutRows)
{
    struct TCase {
        bool Rows;
        const char* Counter;
        const char* Result;
    };
    for (const TCase& c : {TCase{false, "", "\n\n"}, TCase{true, "2 : 3", "B"}}) {
        SCOPED_TRACE(c.Rows);
        Head.Close(true);
        if (c.Rows) Fill({"A", "B", "C"}, Head);
        std::string counter = "?";
        bool focused = true;
        std::string result;
        const bool seen = WithWindow<TF_CatTree>([&] { Dlg.ShowSimple("B", result); }, [&](TF_CatTree* W) {
            counter = W->L_ItemsNo->Caption;
            focused = W->TL_Items->GetFocusedNode() != nullptr;
            if (c.Rows)
                W->Btn_Select->Click();
            else
                W->SetModalResult(mrCancel);
        });
        ASSERT_TRUE(seen);
        EXPECT_EQ(counter, c.Counter);
        EXPECT_EQ(focused, c.Rows);
        EXPECT_EQ(result, c.Result) << "Cancel answers the cancel mark";
        EXPECT_FALSE(Head.InDialog);
        EXPECT_EQ(Dlg.OpenWindow, nullptr);
    }
}

TEST_F(CatTreeWindows, TheListOnTopLayoutServesListOnlyToo)
{
    Fill({"A"}, Head);
    TF_CatTree w(nullptr, &Head, &Dlg);
    w.ShowSelSymbolItem();
    struct TCase {
        TCatFormDisplayMode Mode;
        const char* Suffix;
    };
    for (const TCase& c : {TCase{cfdm_ListTop, "_Top"}, TCase{cfdm_ListAll, "_Top"}, TCase{cfdm_ListLeft, "_Left"}}) {
        w.SetDisplayMode(c.Mode);
        EXPECT_EQ(w.ListLayoutKey(), Owner.GetName() + "_Head" + c.Suffix);
    }
}

TEST_F(CatTreeWindows, InListOnlyModeTheSelectionWindowHasNoDetailsAreaAndItsButtonsSitUnderTheList)
{
    Fill({"A", "B"}, Head);
    Dlg.DefaultCatFormDisplayMode = cfdm_ListAll;
    Dlg.SetOptions(Dlg.GetOptions() | CatOption(voDontChangeFormDisplayMode));
    const bool seen = WithWindow<TF_CatTree>([&] {
        std::string result;
        Dlg.ShowSimple("A", result);
    }, [&](TF_CatTree* W) {
        EXPECT_FALSE(W->P_Bottom->GetVisible());
        EXPECT_EQ(W->Btn_Select->GetParent(), W);
        EXPECT_EQ(W->CB_SelTyp->GetParent(), W);
        const TPoint listBottom = W->ScreenToClient(
            W->TL_Items->ClientToScreen(TPoint{0, W->TL_Items->GetHeight()}));
        EXPECT_GE(W->Btn_Select->GetTop(), listBottom.Y) << "the buttons stand under the list";
        EXPECT_GT(W->BottomReserve, 0);
        W->SetWidth(200);
        EXPECT_LE(W->Btn_DKman->GetLeft() + W->Btn_DKman->GetWidth(), W->Btn_Select->GetLeft())
            << "a narrowed window keeps its buttons apart";
        EXPECT_GE(W->ClientWidth(), W->CB_SelTyp->GetLeft() + W->CB_SelTyp->GetWidth());
        TBitmap shot;
        W->PaintTo(shot);
        shot.SaveToFile(ScreenshotPath("cat_tree_select_list_only.png"));
        W->SetModalResult(mrCancel);
    });
    EXPECT_TRUE(seen);
}

TEST_F(CatTreeWindows, TheSelectionWindowShowsItsRowsAndTheCounterBesideTheOptionsBar)
{
    Fill({"A", "B", "C"}, Head);
    const bool seen = WithWindow<TF_CatTree>([&] {
        std::string result;
        Dlg.ShowSimple("B", result);
    }, [&](TF_CatTree* W) {
        W->SetModalResult(mrCancel);
        EXPECT_EQ(W->Mem_Opis->GetText(), "Item B") << "the details show the focused item";
        TBitmap shot;
        W->PaintTo(shot);
        shot.SaveToFile(ScreenshotPath("cat_tree_select.png"));
        const auto inForm = [W](TControl* C, const TRect& R) {
            const TPoint tl = W->ScreenToClient(C->ClientToScreen(TPoint{R.Left, R.Top}));
            return Bounds(tl.X, tl.Y, R.Width(), R.Height());
        };
        TPanel* panel = W->ListPanel();
        const TRect panelRect = inForm(panel, panel->GetClientRect());
        const TRect bar = inForm(W->dxBarDockControl2, W->dxBarDockControl2->GetClientRect());
        TdxBarItemLinks* links = W->dxBarManagerBar2->ItemLinks();
        for (int i = 0; i < links->Count(); ++i) {
            TdxBarItemLink* link = links->Items(i);
            if (!link->GetVisible()) continue;
            SCOPED_TRACE(link->GetItem()->GetName());
            EXPECT_LE(inForm(W->dxBarDockControl2, link->ItemRect).Right, panelRect.Right) << "no button beyond the list";
        }
        EXPECT_EQ(W->L_ItemsNo->Caption, "2 : 3");
        const TRect counter = inForm(W->dxBarDockControl2, W->L_ItemsNo->Links().front()->ItemRect);
        EXPECT_GT(CatTreeWinDarkPixels(shot, counter), 0) << "the counter is drawn";
        ASSERT_GT(W->TL_Items->VisibleColumnCount(), 0) << W->TL_Items->ColumnCount();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const TRect cell =
                W->TL_Items->CellRect(W->TL_Items->AbsoluteItems(i), W->TL_Items->VisibleColumns(0));
            EXPECT_FALSE(IsRectEmpty(cell)) << W->TL_Items->GetWidth() << "x" << W->TL_Items->GetHeight() << " at "
                                            << W->TL_Items->GetTop() << " visible " << W->TL_Items->GetVisible();
            const TRect row = inForm(W->TL_Items, cell);
            EXPECT_GE(row.Top, bar.Bottom) << "the rows stand under the bar";
            EXPECT_GT(CatTreeWinDarkPixels(shot, row), 0) << "the row's symbol is drawn";
        }
        W->SetModalResult(mrCancel);
    });
    EXPECT_TRUE(seen);
}

TEST_F(CatTreeWindows, TheDialogReachesIntoItsOpenWindow)
{
    TCatDocItem* leaf = nullptr;
    for (const auto& [symbol, level] : {std::pair<const char*, uint16_t>{"G", 0}, {"L", 1}, {"Z", 0}}) {
        auto* item = new TCatDocItem;
        item->SetProdSymbol(symbol);
        item->TreeLevel = level;
        Head.AddItem(item, true);
        if (level == 1) leaf = item;
    }
    Dlg.SetExpandLevel(0);
    std::string result;
    const bool seen = WithWindow<TF_CatTree>([&] { Dlg.ShowSimple("Z", result); }, [&](TF_CatTree* W) {
        const auto focused = [W] { return W->GetFocusedCatItem() ? W->GetFocusedCatItem()->GetDisplaySymbol() : ""; };
        TcxTreeListNode* group = W->TL_Items->AbsoluteItems(0);
        EXPECT_FALSE(group->GetExpanded());
        Dlg.SetExpandLevel(-5);
        EXPECT_TRUE(group->GetExpanded()) << "the open window's tree follows the level";
        Dlg.ShowWindowItem("L");
        EXPECT_EQ(focused(), "L");
        // An error entry without a symbol finds its row by the item's number.
        W->SetSelSymbol("");
        EXPECT_EQ(focused(), "G");
        TErrorItem error(1);
        error.ObjectRef = leaf->GetIdentity();
        W->ShowObject(&error);
        EXPECT_EQ(focused(), "L");
        W->ShowObject(nullptr);
        // With an item class the window seeks that class and runs its default action: select.
        Dlg.ShowWindowItem("Z", [](const TCatItem* Item) { return dynamic_cast<const TCatDocItem*>(Item) != nullptr; });
        EXPECT_EQ(W->GetModalResult(), mrOk);
    });
    ASSERT_TRUE(seen);
    EXPECT_EQ(result, "Z");
}

TEST_F(CatTreeWindows, FittedColumnsMoveTheFirstColumnOutOfTheFirstBand)
{
    Fill({"A"}, Head);
    TF_CatTree w(nullptr, &Head, &Dlg);
    w.ShowSelSymbolItem();
    TCatTreeList* list = w.TL_Items;
    list->AddBand();
    list->AddBand();
    if (list->ColumnCount() == 0) list->CreateColumn();
    for (const bool fitted : {!list->OptionsView.ColumnAutoWidth, list->OptionsView.ColumnAutoWidth}) {
        SCOPED_TRACE(fitted);
        w.M_AutoColWidth->Click();
        ASSERT_EQ(list->OptionsView.ColumnAutoWidth, fitted);
        EXPECT_EQ(list->Columns(0)->BandIndex, fitted ? 1 : 0);
        EXPECT_EQ(list->Bands(0)->Visible, !fitted);
        EXPECT_EQ(list->Bands(0)->FixedKind, fitted ? tlbfNone : tlbfLeft);
        EXPECT_TRUE(list->Columns(0)->IsShown()) << "the symbol column shows in either band";
    }
}

TEST_F(CatTreeWindows, TwoLettersASecondApartStartANewSearch)
{
    Fill({"AB", "BA", "BB"}, Head);
    TF_CatTree w(nullptr, &Head, &Dlg);
    w.Show();
    w.ShowSelSymbolItem();
    const auto focused = [&] { return w.GetFocusedCatItem() ? w.GetFocusedCatItem()->GetDisplaySymbol() : ""; };
    SendKeyEvent(w.TL_Items, 'B');
    EXPECT_EQ(focused(), "BA");
    SendKeyEvent(w.TL_Items, 'B');
    EXPECT_EQ(focused(), "BB") << "letters typed together search together";
    w.IncSerchResetTimer->Timer();
    SendKeyEvent(w.TL_Items, 'A');
    EXPECT_EQ(focused(), "AB") << "after a pause the search starts again";
}

TEST_F(CatTreeWindows, ClosingTheSearchWindowFreesNothingOfTheCatalog)
{
    Fill({"Valve", "Pump", "Valve2"}, Head);
    Edit();
    TF_CatEditTreeForm tree(nullptr, &Head, &Dlg);
    tree.ShowSelSymbolItem();
    TCatItem* second = Head.GetItem(2);
    {
        TF_CatIncSearch window(nullptr);
        TIncSearchEngine engine(tree.TL_Items);
        engine.FindAll = true;
        engine.OnFound = [&](const std::string&, const std::string&, int32_t, TObject* Entry) { window.ItemFound(Entry); };
        window.Engine = &engine;
        window.Show();
        window.ED_Search->SetText("valve");
        EXPECT_TRUE(window.TimerSearch->GetEnabled()) << "the search waits for a pause in typing";
        window.TimerSearch->Timer();
        EXPECT_EQ(window.Cat_FoundItems->GetCount(), 2);
        EXPECT_EQ(window.Count_Label->GetCaption(), "2");
        EXPECT_TRUE(window.B_Choose->GetEnabled());
        ASSERT_NE(window.FocusedResult(), nullptr);
        EXPECT_EQ(window.FocusedResult()->GetDisplaySymbol(), "Valve");
        window.ED_Search->SetText("pump");
        EXPECT_EQ(window.Cat_FoundItems->GetCount(), 0) << "a change drops the results";
        EXPECT_FALSE(window.Count_Label->GetVisible());
        window.TimerSearch->Timer();
        ASSERT_EQ(window.Cat_FoundItems->GetCount(), 1);
        EXPECT_EQ(window.Cat_FoundItems->GetItem(0)->GetDisplaySymbol(), "Pump");
        // The second search's rows are shown too.
        ASSERT_EQ(window.TL_Items->AbsoluteCount(), 1);
        const TRect cell =
            window.TL_Items->CellRect(window.TL_Items->AbsoluteItems(0), window.TL_Items->VisibleColumns(0));
        ASSERT_FALSE(IsRectEmpty(cell));
        TBitmap shot;
        window.TL_Items->PaintTo(shot);
        EXPECT_GT(CatTreeWinDarkPixels(shot, cell), 0) << "the found row is drawn";
    }
    ASSERT_EQ(Head.GetCount(), 3);
    EXPECT_EQ(Head.GetItem(2), second);
    EXPECT_EQ(second->GetDisplaySymbol(), "Valve2") << "the found items outlive the window";
    EXPECT_EQ(second->GetCat(), &Head);
}

// ---------------------------------------------------------------- the editable tree

TEST_F(CatTreeWindows, HiddenDisabledCommandsLeaveOutTheClipboardCommandsOfACatalogWithoutFormat)
{
    Fill({"A"}, Head);
    Edit();
    for (const bool hide : {true, false}) {
        SCOPED_TRACE(hide);
        Dlg.SetOptions(hide ? Dlg.GetOptions() | CatOption(voHideDisabledCommands)
                            : Dlg.GetOptions() & ~CatOption(voHideDisabledCommands));
        TF_CatEditTreeForm w(nullptr, &Head, &Dlg);
        w.ShowSelSymbolItem();
        w.UpdateCommands();
        for (TdxBarButton* b : {w.M_Copy, w.M_Cut, w.M_Paste}) {
            SCOPED_TRACE(b->GetName());
            EXPECT_EQ(TF_CatEditTreeForm::BarItemShown(b), !hide);
            EXPECT_FALSE(b->Enabled);
        }
        EXPECT_TRUE(TF_CatEditTreeForm::BarItemShown(w.M_Delete)) << "the catalog is editing";
    }
}

TEST_F(CatTreeWindows, CancelClosesWhileAnEditCannotBeAppliedButOkDoesNot)
{
    Fill({"A", "B"}, Head);
    Edit();
    TF_CatEditTreeForm w(nullptr, &Head, &Dlg);
    w.ShowSelSymbolItem();
    // The item form posted an empty symbol into the working item.
    w.GetFocusedCatItem()->SetProdSymbol("");
    w.SetModalResult(mrCancel);
    EXPECT_TRUE(w.CloseQuery());
    w.SetModalResult(mrOk);
    bool canClose = true;
    const auto shown = AnswerMessageBoxes(mbrOk, [&] { canClose = w.CloseQuery(); });
    EXPECT_FALSE(canClose);
    EXPECT_EQ(shown.size(), 1u) << "message 1947 tells why";
    w.GetFocusedCatItem()->SetProdSymbol("A2");
    EXPECT_TRUE(w.CloseQuery());
}

TEST_F(CatTreeWindows, ATabChangeKeepsTheTabWhileAnEditCannotBeApplied)
{
    Fill({"A"}, Head);
    Fill({"S"}, Second);
    Head.SetLinkedCat(&Second);
    Edit();
    TF_CatEditTreeForm w(nullptr, &Head, &Dlg);
    w.ShowSelSymbolItem();
    ASSERT_TRUE(w.JwTabControl->GetVisible());
    ASSERT_EQ(w.JwTabControl->GetTabIndex(), 0);
    w.GetFocusedCatItem()->SetProdSymbol("");
    AnswerMessageBoxes(mbrOk, [&] { w.JwTabControl->SetTabIndex(1); });
    EXPECT_EQ(w.JwTabControl->GetTabIndex(), 0);
    EXPECT_EQ(w.Cat, &Head);
    w.GetFocusedCatItem()->SetProdSymbol("A");
    w.JwTabControl->SetTabIndex(1);
    EXPECT_EQ(w.JwTabControl->GetTabIndex(), 1);
    EXPECT_EQ(w.Cat, &Second);
}

TEST_F(CatTreeWindows, TheInsertModeSurvivesARestart)
{
    Edit();
    {
        TF_CatEditTreeForm w(nullptr, &Head, &Dlg);
        EXPECT_FALSE(InsertNewItemBefore);
        w.M_InsertMode->Click();
        EXPECT_TRUE(InsertNewItemBefore);
        EXPECT_EQ(w.M_InsertMode->Caption, "Wstawianie przed");
    }
    InsertNewItemBefore = false;  // a new start of the program
    TF_CatEditTreeForm again(nullptr, &Head, &Dlg);
    EXPECT_TRUE(InsertNewItemBefore);
    EXPECT_TRUE(again.M_InsertMode->GetDown());
    EXPECT_EQ(again.M_InsertMode->Caption, "Wstawianie przed");
}

TEST_F(CatTreeWindows, WithoutTabsTheErrorAndHelpPanelsGoForGood)
{
    Fill({"A"}, Head);
    Fill({"S"}, Second);
    Edit();
    {
        TF_CatEditTreeForm single(nullptr, &Head, &Dlg);
        EXPECT_EQ(single.P_Error, nullptr);
        EXPECT_EQ(single.P_Help, nullptr);
        single.JwTabControl->SetVisible(true);
        single.SetBounds(0, 0, 700, 500);
        EXPECT_EQ(single.P_Help, nullptr) << "shown tabs do not bring them back";
    }
    Head.SetLinkedCat(&Second);
    TF_CatEditTreeForm chain(nullptr, &Head, &Dlg);
    ASSERT_NE(chain.P_Help, nullptr);
    chain.Show();
    EXPECT_TRUE(chain.P_Help->GetVisible());
    EXPECT_EQ(chain.P_Error->GetLeft() + chain.P_Error->GetWidth(), chain.P_Help->GetLeft())
        << "the error panel ends where the help panel begins";
}

TEST_F(CatTreeWindows, TheKindsOfNewItemsFillTheInsertMenu)
{
    Edit();
    TCustomLookUp kinds(nullptr);
    kinds.Add("Valve", "A new valve", 7);
    kinds.Add("Pump", "A new pump", 9);
    Head.ItemsTypeLookUp = &kinds;
    struct TCase {
        int32_t NewKind;
        bool OnBar;
        const char* Caption;
        int MenuLinks;
        bool InsertOnBar;
    };
    const TCase cases[] = {
        {9, false, "Pump", 2, true},
        // A kind that is not offered keeps the button's own caption.
        {5, false, "Dodaj", 2, true},
        {7, true, "Valve", 0, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.NewKind);
        Head.NewCatItemClassTypeId = c.NewKind;
        Dlg.SetOptions(c.OnBar ? Dlg.GetOptions() | CatOption(voNoDropDownInsertMenu)
                               : Dlg.GetOptions() & ~CatOption(voNoDropDownInsertMenu));
        TF_CatEditTreeForm w(nullptr, &Head, &Dlg);
        EXPECT_EQ(w.M_Insert->Caption, c.Caption);
        EXPECT_EQ(w.dxBarPM_Insert->ItemLinks()->Count(), c.MenuLinks);
        ASSERT_EQ(w.KindButtons.size(), 2u);
        EXPECT_EQ(w.KindButtons[1]->Tag, 9);
        EXPECT_EQ(!w.M_Insert->Links().empty() && w.M_Insert->Links().front()->Owner() == w.dxBarManagerBar1->ItemLinks(),
                  c.InsertOnBar);
        EXPECT_EQ(w.KindButtons[0]->Links().size(), 2u) << "on the bar or in the drop-down, and in the pop-up menu";
    }
    Head.ItemsTypeLookUp = nullptr;
}

TEST_F(CatTreeWindows, TheTreeEditsItsCatalog)
{
    Fill({"A", "B", "C"}, Head);
    Head.RegisterClipboardFormat(30401, "Test items", "");
    Head.NewItemClass = [] { return new TCatTestItem; };
    Edit();
    TF_CatEditTreeForm w(nullptr, &Head, &Dlg);
    w.ShowSelSymbolItem();
    TCatEditTreeList* list = w.TL_Items;
    // Copy "A", paste it after itself: the symbol is made unique.
    list->CopySelection();
    w.UpdateCommands();
    EXPECT_TRUE(w.act_Paste->Enabled);
    list->PasteItems();
    ASSERT_EQ(Head.GetCount(), 4);
    EXPECT_EQ(list->GetFocusedItem()->GetDisplaySymbol(), "A1");
    EXPECT_EQ(list->GetFocusedNode()->AbsoluteIndex(), 1);
    // A new item after the focused one takes the symbol that follows the focused one's.
    list->InsertNewItem();
    ASSERT_EQ(Head.GetCount(), 5);
    EXPECT_EQ(list->GetFocusedNode()->AbsoluteIndex(), 2);
    EXPECT_EQ(list->GetFocusedItem()->GetDisplaySymbol(), "A101");
    // After "A1" again that symbol is taken: the new item stays empty, and leaving it is refused
    // until it has a symbol.
    list->SetFocusedNode(list->AbsoluteItems(1));
    list->InsertNewItem();
    ASSERT_EQ(Head.GetCount(), 6);
    EXPECT_EQ(list->GetFocusedNode()->AbsoluteIndex(), 2);
    EXPECT_EQ(list->GetFocusedItem()->GetDisplaySymbol(), "");
    const auto shown = AnswerMessageBoxes(mbrOk, [&] { list->SetFocusedNode(list->AbsoluteItems(0)); });
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(list->GetFocusedNode()->AbsoluteIndex(), 2) << "the focus stays on the item without symbol";
    list->GetFocusedItem()->SetProdSymbol("N");
    // Deleting asks, and the row that moved up is focused.
    AnswerMessageBoxes(mbrYes, [&] { w.act_Delete->Execute(); });
    EXPECT_EQ(Head.GetCount(), 5);
    EXPECT_EQ(list->GetFocusedItem()->GetDisplaySymbol(), "A101");
    w.SaveState(false);
    ASSERT_EQ(Head.GetCount(), 5);
    EXPECT_EQ(Head.GetItem(1)->GetDisplaySymbol(), "A1") << "the tree's order goes back into the catalog";
}

TEST_F(CatTreeWindows, TheEditableTreeWindowPicture)
{
    Fill({"A", "B"}, Head);
    Fill({"S"}, Second);
    Head.SetLinkedCat(&Second);
    Head.RegisterClipboardFormat(30401, "Test items", "");
    const bool seen = WithWindow<TF_CatTreeEx>([&] {
        std::string result;
        Head.EditItemAt("B", true, result, nullptr, nullptr, nullptr, 0);
    }, [&](TF_CatTreeEx* W) {
        EXPECT_EQ(W->GetFocusedCatItem()->GetDisplaySymbol(), "B");
        EXPECT_TRUE(W->act_Copy->Enabled);
        TBitmap shot;
        W->PaintTo(shot);
        shot.SaveToFile(ScreenshotPath("cat_tree_edit.png"));
        W->SetModalResult(mrCancel);
    });
    EXPECT_TRUE(seen);
    EXPECT_FALSE(Head.InDialog);
}

TEST_F(CatTreeWindows, ImportingSymbolsTheCatalogHoldsAsksOnceForAllOrStops)
{
    Fill({"A", "B"}, Head);
    Edit();
    TF_CatEditTreeForm w(nullptr, &Head, &Dlg);
    w.ShowSelSymbolItem();
    const std::string file = TempPath("cat_tree_import.cat");
    w.TL_Items->SelectAll();
    w.TL_Items->ExportToFile(file);
    const auto symbols = [&] {
        std::vector<std::string> s;
        for (int i = 0; i < Head.GetCount(); ++i) s.push_back(Head.GetItem(i)->GetDisplaySymbol());
        std::sort(s.begin(), s.end());
        return s;
    };
    struct TCase {
        const char* Name;
        int Answer;
        bool BPredefined;
        std::vector<std::string> Symbols;
    };
    const TCase cases[] = {
        {"cancel at the first question imports nothing", mbrClose, false, {"A", "B"}},
        // B's holder is predefined: the file's B goes without a question.
        {"yes to all renames every later duplicate", mbrYesToAll, true, {"A", "A1", "B"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Head.FindByDisplaySymbol("B", true)->SetPredefinied(c.BPredefined);
        const auto asked = AnswerMessageBoxes(c.Answer, [&] { w.TL_Items->ImportFromFile(file); });
        EXPECT_EQ(asked.size(), 1u);
        EXPECT_EQ(symbols(), c.Symbols);
    }
    EXPECT_FALSE(Head.FindByDisplaySymbol("A1", true)->GetPredefinied());
}

TEST_F(CatTreeWindows, EditingInTheItemsWindowKeepsOrGivesBackItsValues)
{
    Fill({"A", "B"}, Head);
    Edit();
    Head.OnGetFormEx = [](TComponent* Sender, TCatDisplayMode, TCatItem*, TCustomCatItemForm0*& Form) {
        Form = new TCustomCatItemForm0(Sender);
        Form->SetBounds(0, 0, 200, 120);
    };
    TF_CatEditTreeForm w(nullptr, &Head, &Dlg);
    w.ShowSelSymbolItem();
    TCatItem* b = Head.FindByDisplaySymbol("B", true);
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        Head.OnItemSelChange = [&](TObject*, TCatItem* Item, bool) {
            auto* edit = dynamic_cast<TF_CatItemEditContainer*>(GetFirstCatForm(&Head));
            if (!Item || !edit || edit->OnShow) return;
            edit->OnShow = [edit, Item, confirm](TObject*) {
                Item->SetDescription("changed");
                if (confirm) edit->Btn_OK->Click();
                PostMessage(edit, WM_CLOSE, 0, 0);
            };
        };
        const int answer = w.TL_Items->EditInForm(b);
        Head.OnItemSelChange = nullptr;
        EXPECT_EQ(answer, confirm ? mrOk : mrCancel);
        EXPECT_EQ(b->GetDescription(), confirm ? "changed" : "Item B");
        if (confirm) { EXPECT_EQ(w.TL_Items->GetFocusedItem(), b) << "the edited item's row is focused"; }
    }
}

TEST_F(CatTreeWindows, ADragInsideTheTreeReportsTheMovedItems)
{
    Fill({"A", "B", "C"}, Head);
    Dlg.DragEnabled = true;
    Edit();
    int moved = 0;
    Head.OnMovedItems = [&](TObject* Sender) {
        EXPECT_EQ(Sender, &Head);
        ++moved;
    };
    TF_CatEditTreeForm w(nullptr, &Head, &Dlg);
    w.SetBounds(0, 0, 700, 500);
    w.Show();
    w.ShowSelSymbolItem();
    TCatEditTreeList* list = w.TL_Items;
    list->FullExpand();
    const auto rowPoint = [list](int Index, int Dy) {
        const TRect r = list->CellRect(list->AbsoluteItems(Index), list->Columns(0));
        return TPoint{r.Left + 8, r.Top + r.Height() / 2 + Dy};
    };
    const int drags = CatEditTreeDragCount;
    const TRect first = list->CellRect(list->AbsoluteItems(0), list->Columns(0));
    const TPoint upperA = rowPoint(0, -first.Height() / 2 + 2);
    SendMouseEvent(list, WM_LBUTTONDOWN, rowPoint(2, 0), 0);
    SendMouseEvent(list, WM_MOUSEMOVE, upperA, ssLeft);
    SendMouseEvent(list, WM_MOUSEMOVE, upperA, ssLeft);
    SendMouseEvent(list, WM_LBUTTONUP, upperA);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(CatEditTreeDragCount, drags + 1);
    ASSERT_NE(list->GetFocusedItem(), nullptr);
    EXPECT_EQ(list->GetFocusedItem()->GetDisplaySymbol(), "C") << "the moved row keeps the focus";
    EXPECT_EQ(list->GetWorkingItem(), list->GetFocusedItem());
    w.SaveState(false);
    EXPECT_EQ(Head.GetItem(0)->GetDisplaySymbol(), "C") << "the catalog takes the tree's order";

    // A press and release without a move is no drag.
    SendMouseEvent(list, WM_LBUTTONDOWN, rowPoint(1, 0), 0);
    SendMouseEvent(list, WM_LBUTTONUP, rowPoint(1, 0));
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(CatEditTreeDragCount, drags + 1);
}

TEST_F(CatTreeWindows, InsideAnotherWindowTheTreeLeavesTheClosingButtonsToItsHost)
{
    Fill({"A", "B"}, Head);
    Edit(cdmViewItems);
    TForm host(nullptr);
    host.SetBounds(0, 0, 900, 640);
    auto* panel = new TPanel(&host);
    panel->SetParent(&host);
    panel->SetBounds(0, 0, 880, 600);
    host.Show();
    struct {
        bool TypeFilter;
        int Reserve;
    } const cases[] = {{true, -1}, {false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.TypeFilter);
        const TCatDisplayOptions options = Dlg.GetOptions();
        Dlg.SetOptions(c.TypeFilter ? options | CatOption(voSeltyp) : options & ~CatOption(voSeltyp));
        std::string result;
        Dlg.ShowExtended("A", false, result, nullptr, nullptr, panel, 0);
        auto* w = dynamic_cast<TF_CatTreeEx*>(Dlg.OpenWindow);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->GetParent(), panel);
        for (TControl* b : std::initializer_list<TControl*>{w->Btn_Select, w->Btn_Cancel, w->Btn_Help, w->Btn_CloseInfo})
            EXPECT_FALSE(b->GetVisible()) << b->GetName();
        if (c.Reserve == 0) {
            EXPECT_EQ(w->BottomReserve, 0);
            EXPECT_EQ(w->ListBottomReserve, 0);
        } else {
            EXPECT_GT(w->BottomReserve, 0) << "the type filter still sits under the list";
        }
        delete w;
        Dlg.SetOptions(options);
    }

    // A window of its own keeps them.
    std::string result;
    Dlg.ShowExtended("A", false, result, nullptr, nullptr, nullptr, 0);
    auto* w = dynamic_cast<TF_CatTreeEx*>(Dlg.OpenWindow);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Btn_Help->GetVisible());
    EXPECT_TRUE(w->Btn_Cancel->GetVisible());
    w->Close();
    EXPECT_TRUE(WaitFor([this] { return Dlg.OpenWindow == nullptr; }, 2000));
}

} // namespace
