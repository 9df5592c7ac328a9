// The tree form, the tree selection window and the search window of the editable tree.
#include "catalog/CatFormParts.h"
#include "catalog/FCatTree.h"

#include <algorithm>

#include "datafw/CatCollection.h"
#include "datafw/CatItems.h"
#include "catalog/CatListBoxes.h"
#include "catalog/DMCatProducers.h"
#include "catalog/IncSearch.h"
#include "foundation/ErrorsWriter.h"
#include "foundation/MsgBox.h"
#include "foundation/Settings.h"
#include "catalog/CatPictureWnd.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Bars.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

// Both button layouts of TF_CatTree and the least window size they derive are computed from these
// pixel sizes, so a change here moves the buttons, the filters and the size limits together.
constexpr int kCatTreeButtonWidth = 100;
constexpr int kCatTreeButtonHeight = 25;
constexpr int kCatTreeComboHeight = 21;
// The two minimums are floors for the filter boxes. Under the list the producer box has exactly
// this width, while the type box takes the rest of the row but stays at 340 or more.
constexpr int kCatTreeProdComboMin = 200;
constexpr int kCatTreeTypeComboMin = 340;

// Gives null for a null node, for a node without data and for data of another class, so callers
// need just one test before they use the item.
TCatItem* CatTreeNodeObject(TcxTreeListNode* Node) { return Node ? dynamic_cast<TCatItem*>(Node->Data) : nullptr; }

} // namespace

// Gives each item a link back to its row, walking the nodes with GetNext from the top one. Rows
// that carry no TCatItem are passed over.
void CatTreeLinkItems(TcxTreeList* List)
{
    for (TcxTreeListNode* n = List->TopNode(); n; n = n->GetNext())
        if (TCatItem* item = CatTreeNodeObject(n)) item->SetTreeNode(n);
}

// ------------------------------------------------------------------------ TF_CustomCatTreeForm

TF_CustomCatTreeForm::TF_CustomCatTreeForm(TComponent* AOwner, TCustomCat* ACat, TCatDlg* ACatDlg)
    : TF_CustomCatSplitForm(AOwner, ACat, ACatDlg)
{
    // The split form's bars and items serve the tree: the "Options" bar above the list takes the
    // tree's buttons and the row counter.
    M_Select->OnClick = [this](TObject*) {
        // The action is brought up to date first, so the click is judged by the row focused now
        // and not by the state left from an earlier row.
        act_Select->Update();
        if (act_Select->Enabled) SelectCurrentItem();
    };
    M_CatItemProducerInfo->OnClick = [this](TObject*) {
        TCatItem* item = GetFocusedCatItem();
        if (item) item->ShowProducerInfo(this);
    };
    M_MultiLine =
        NewBarButton("M_MultiLine", "Переносить по словам", "Переносит текст в столбцах по словам.", dxBarManagerBar2);
    M_MultiLine->SetButtonStyle(bsChecked);
    M_MultiLine->OnClick = [this](TObject*) {
        // The click carries the button's state into the list. UpdateCommands carries it the other
        // way, from the list's options to the button.
        if (List) List->OptionsView.CellAutoHeight = M_MultiLine->GetDown();
        if (List) List->Invalidate();
    };
    M_AutoColWidth = NewBarButton("M_AutoColWidth", "Автоматическая настройка ширины столбцов.",
                                  "Автоматическая настройка ширины столбцов.", dxBarManagerBar2);
    M_AutoColWidth->SetButtonStyle(bsChecked);
    M_AutoColWidth->OnClick = [this](TObject*) {
        if (!List) return;
        List->BeginUpdate();
        List->OptionsView.ColumnAutoWidth = M_AutoColWidth->GetDown();
        List->EndUpdate();
        // The bands depend on ColumnAutoWidth: UpdateBands decides from it whether the first
        // column stands in its own fixed band, so it has to run after the option is set.
        UpdateBands();
    };
    M_Format = NewBarButton("M_Format", "Форматирвать", "", dxBarManagerBar2);
    M_Format->OnClick = [this](TObject*) {
        if (List) List->EditColumns();
    };
    M_Sort = NewBarButton("M_Sort", "Сортировать", "", dxBarManagerBar2);
    M_Sort->OnClick = [this](TObject*) {
        if (List) List->EditSortKey();
    };

    L_LoadingCat = CatFormLabel(this, "L_LoadingCat", P_Left, "Считывание, пожалуйста, ожидайте");
    // CatChanged shows the label while it fills the list and hides it again at the end.
    L_LoadingCat->SetVisible(false);
    // The counter is a static item at the end of the bar: it wraps with the buttons, so a
    // narrow list panel never hides it.
    L_ItemsNo = new TdxBarItem(this, dxBarManager);
    L_ItemsNo->SetName("L_ItemsNo");
    L_ItemsNo->Hint = "Показывает текущую позицию и количество элементов в списке.  ";
    dxBarManagerBar2->ItemLinks()->Add()->SetItem(L_ItemsNo);
    // The timer runs only while a typed search is open. Each letter restarts it in
    // TL_ItemsKeyPress, so the 1000 ms count from the last letter and not from the first.
    IncSerchResetTimer = new TTimer(this);
    IncSerchResetTimer->SetEnabled(false);
    IncSerchResetTimer->SetInterval(1000);
    IncSerchResetTimer->OnTimer = [this](TObject*) {
        // A pause forgets the letters typed so far.
        IncSerchResetTimer->SetEnabled(false);
        IncSearchText.clear();
    };
    KeyPreview = true;
    // ListPositionChanged compares the bar's current height with this value to notice that the
    // buttons have wrapped into another number of rows.
    ToolbarDockHeight = dxBarDockControl2->GetHeight();
    act_Select->OnExecute = [this](TObject*) { SelectCurrentItem(); };
    // Selecting needs a focused item and one of the two display modes that allow a choice. A tree
    // dialog may narrow this further by the item's level.
    act_Select->OnUpdate = [this](TObject*) {
        TCatItem* item = GetFocusedCatItem();
        const TCatDisplayMode mode = GetCatDisplayMode();
        bool enabled = item && (mode == cdmSelectItem || mode == cdmEditandSelectItems);
        if (enabled)
            if (auto* tree = dynamic_cast<TCatDlgTreeList*>(GetCurrentCatDlg());
                tree && tree->SelectableMaxLevelItems != 0) {
                // SelectableMaxLevelItems is a bit mask by tree level, and 0 sets no limit. With
                // the value 6 (binary 110) items of levels 1 and 2 can be selected, and level 3 is
                // refused. The test for 32 comes first because shifting a 32-bit value by 32 or
                // more is undefined.
                const uint32_t level = item->GetTreeLevel();
                enabled = level < 32 && (tree->SelectableMaxLevelItems & (1u << level)) != 0;
            }
        act_Select->Enabled = enabled;
    };
    // This action and act_CloseInfo both end the dialog with mrCatSwitchWindow. They differ in the
    // way they get the focused item whose symbol is carried over.
    act_CatItemInfo->OnExecute = [this](TObject*) { SwitchToExtendedView(); };
    act_CloseInfo->OnExecute = [this](TObject*) { SwitchToSimpleView(); };
    act_ItemInfo->OnExecute = [this](TObject*) {
        if (TCatItem* item = GetFocusedObject()) item->ShowInfo(this);
    };
}

// The layout is saved while Cat and List can still be read. The dialog's OpenWindow is cleared
// only if it points at this form, so a window opened later keeps its entry.
TF_CustomCatTreeForm::~TF_CustomCatTreeForm()
{
    Destroying();
    SaveListLayout();
    if (auto* tree = dynamic_cast<TCatDlgTreeList*>(CatDlg); tree && tree->OpenWindow == this)
        tree->OpenWindow = nullptr;
}

// The form owns the button and the bar manager lists it, which is how RunShortCut can find it.
// With a null Bar the button exists but stands on no bar.
TdxBarButton* TF_CustomCatTreeForm::NewBarButton(const char* Name, const std::string& Caption,
                                                  const std::string& Hint, TdxBar* Bar)
{
    auto* b = new TdxBarButton(this, dxBarManager);
    b->SetName(Name);
    b->Caption = Caption;
    b->Hint = Hint;
    if (Bar) Bar->ItemLinks()->Add()->SetItem(b);
    return b;
}

void TF_CustomCatTreeForm::ShowBars()
{
    // Rebuilding wraps the buttons into rows of the list panel's width and sizes the bar to
    // them; the list starts under the last row.
    dxBarManagerBar2->RebuildControl();
    // The width comes from the parent panel, since the dock may still have the width of an earlier
    // layout. Without a parent the dock's own width has to do.
    TWinControl* panel = dxBarDockControl2->GetParent();
    const int w = panel ? panel->ClientWidth() : dxBarDockControl2->GetWidth();
    // The height is read after the rebuild, when the rows are known. PlaceTreeList relies on this
    // new value as soon as ShowBars returns.
    ToolbarDockHeight = dxBarDockControl2->GetHeight();
    dxBarDockControl2->SetBounds(0, 0, w, ToolbarDockHeight);
}

// Connects a list to the form and replaces the list's handlers for these events. A null list is
// accepted and leaves the form without one; derived constructors call this once their list exists.
void TF_CustomCatTreeForm::SetTreeList(TCustomCatTreeList* AList)
{
    List = AList;
    if (!List) return;
    List->OnChange = [this](TObject*) { ListPositionChanged(); };
    // The order is counter, then the FocusedItemChanged hook, where a derived form refreshes its
    // details, then the commands, which look at the newly focused item.
    List->OnFocusedNodeChanged = [this](TObject*) {
        ListPositionChanged();
        FocusedItemChanged();
        UpdateCommands();
    };
    List->OnClick = [this](TObject*) { UpdateCommands(); };
    List->OnKeyPress = [this](TObject*, char32_t& Key) { TL_ItemsKeyPress(Key); };
    List->OnDblClick = [this](TObject*) { ListDblClick(); };
}

// Refreshes the "position : count" text. It is called from several places for the same move, so it
// has to be cheap when nothing has changed.
void TF_CustomCatTreeForm::ListPositionChanged()
{
    if (!List) return;
    const int count = List->AbsoluteCount();
    TcxTreeListNode* focused = List->GetFocusedNode();
    // AbsoluteIndex counts from zero: index 4 in a list of 120 rows gives "5 : 120". Without a
    // focused row, or with an empty list, the text is empty.
    const std::string caption =
        focused && count > 0 ? std::to_string(focused->AbsoluteIndex() + 1) + " : " + std::to_string(count)
                             : std::string();
    // An unchanged text ends here, which spares the repaint and the check of the bar's height.
    if (caption == L_ItemsNo->Caption) return;
    L_ItemsNo->Caption = caption;
    L_ItemsNo->Update();
    // A longer counter may have wrapped into a new row.
    if (dxBarDockControl2->GetHeight() != ToolbarDockHeight && !FInLayoutChange) {
        // The flag keeps Resize from placing the list a second time if moving the controls causes
        // a resize in the middle of this layout.
        FInLayoutChange = true;
        PlaceTreeList();
        FInLayoutChange = false;
    }
}

// Collects typed characters into IncSearchText and searches after each one. Codes below the space,
// such as Enter (13) and Backspace (8), are left to the list.
void TF_CustomCatTreeForm::TL_ItemsKeyPress(char32_t& Key)
{
    if (!List || Key < U' ') return;
    Utf8Append(IncSearchText, Key);
    // A zeroed key counts as handled, so the list does not act on the letter as well.
    Key = 0;
    // Switching the timer off and on starts its interval afresh; setting an enabled timer to
    // enabled would let the old interval run out.
    IncSerchResetTimer->SetEnabled(false);
    IncSerchResetTimer->SetEnabled(true);
    IncSearchFind();
}

void TF_CustomCatTreeForm::IncSearchFind()
{
    // The first row whose symbol starts with the typed letters, letter case ignored.
    const std::string typed = AnsiUpperCase(IncSearchText);
    // The search starts from the first row each time, so a longer text can move the focus up as
    // well as down. rfind with position 0 tests the beginning alone: "AB" matches "AB-12" but not
    // "XAB". Without a match the focus stays where it is and the letters are kept until the timer
    // clears them.
    for (int i = 0; i < List->AbsoluteCount(); ++i) {
        TCatItem* item = CatTreeNodeObject(List->AbsoluteItems(i));
        if (item && AnsiUpperCase(item->GetDisplaySymbol()).rfind(typed, 0) == 0) {
            FocusRow(i);
            return;
        }
    }
}

// An index outside the list is ignored. ShowSelSymbolItem counts on this, as it passes -1 when the
// list is empty.
void TF_CustomCatTreeForm::FocusRow(int AbsoluteIndex)
{
    if (!List || AbsoluteIndex < 0 || AbsoluteIndex >= List->AbsoluteCount()) return;
    TcxTreeListNode* node = List->AbsoluteItems(AbsoluteIndex);
    List->ClearSelection();
    List->FocusNode(node);
    // Called directly, so the counter is right even if the row was focused already and no change
    // event comes.
    ListPositionChanged();
}

void TF_CustomCatTreeForm::ListDblClick() { DoDefaultAction(); }

// Serves both the double click and Enter in the list. Selecting goes first; where it is not
// allowed, the item's information is shown instead, if that action is enabled.
void TF_CustomCatTreeForm::DoDefaultAction()
{
    act_Select->Update();
    if (act_Select->Enabled) {
        act_Select->Execute();
        return;
    }
    // The enabled state of act_ItemInfo may date from another row, so the commands are refreshed
    // before it is read.
    UpdateCommands();
    if (act_ItemInfo->Enabled) act_ItemInfo->Execute();
}

// Reads the item from the focused node's data, while GetFocusedCatItem asks the list for it. Both
// give null when there is no list.
TCatItem* TF_CustomCatTreeForm::GetFocusedObject() { return List ? CatTreeNodeObject(List->GetFocusedNode()) : nullptr; }

TCatItem* TF_CustomCatTreeForm::GetFocusedCatItem() { return List ? List->GetFocusedItem() : nullptr; }

// The buttons copy the state of their actions, so they are set last, after the inherited method
// and act_Select have been brought up to date.
void TF_CustomCatTreeForm::UpdateCommands()
{
    if (List) {
        M_MultiLine->SetDown(List->OptionsView.CellAutoHeight);
        M_AutoColWidth->SetDown(List->OptionsView.ColumnAutoWidth);
    }
    TF_CustomCatSplitForm::UpdateCommands();
    act_Select->Update();
    M_Select->Enabled = act_Select->Enabled;
    M_CatItemProducerInfo->Enabled = act_CatItemProducerInfo->Enabled;
}

// Has two paths. If the list shows another catalog, it is filled again with the dialog's filters
// and options; if it already shows Cat, only the inherited work and the counter remain, and the
// filters and the focused row are left alone.
void TF_CustomCatTreeForm::CatChanged()
{
    if (List && List->GetCat() != Cat) {
        L_LoadingCat->SetVisible(true);
        // The list is detached first, so the producer filter and the set of types are changed
        // while it has no catalog. Both are then in place when SetCat(Cat) attaches the new one.
        List->SetCat(nullptr);
        List->SetProducerFilter(LoadStr(1938));
        if (TCatDlg* dlg = GetCurrentCatDlg()) {
            List->SetTypesSetNoRefresh(dlg->ItemTypes);
        }
        List->SetCat(Cat);
        if (auto* tree = dynamic_cast<TCatDlgTreeList*>(GetCurrentCatDlg())) {
            // The tl... values are bit numbers, not masks, so each is shifted before the test: an
            // option with number 2 is tested with the value 4.
            const TTreeListDisplayOptions o = tree->TreeListDisplayOptions;
            List->OptionsView.CellAutoHeight = (o & (1u << tlWordWrap)) != 0;
            List->OptionsView.ColumnAutoWidth = (o & (1u << tlAutosize)) != 0;
            if (TJwCustomTreeListData* data = List->GetTreeListData()) {
                data->StoreColumnsVisibility = (o & (1u << tlStoreColumnsVisibility)) != 0;
                data->StoreColumnsWidth = (o & (1u << tlStoreColumsWidth)) != 0;
            }
        }
        UpdateCommands();
        UpdateFilterControls();
        TF_CustomCatSplitForm::CatChanged();
        // Has to follow the setting of ColumnAutoWidth above, from which the bands are arranged.
        UpdateBands();
        // A row focused during the filling is kept; otherwise the top node is taken, so the
        // commands and the counter have an item to work on.
        if (List->AbsoluteCount() > 0 && !List->GetFocusedNode()) List->FocusNode(List->TopNode());
        if (List->CanFocus()) List->SetFocus();
        L_LoadingCat->SetVisible(false);
        ListPositionChanged();
        return;
    }
    TF_CustomCatSplitForm::CatChanged();
    ListPositionChanged();
}

// Puts the focus on the row that SelSymbol asks for. An empty symbol falls back on ErrorItem, a
// given SelItemClass limits the match to the items it accepts, and otherwise the symbol alone
// decides.
void TF_CustomCatTreeForm::ShowSelSymbolItem()
{
    TF_CustomCatSplitForm::ShowSelSymbolItem();
    if (!List) return;
    List->SetVisible(true);
    int row = -1;
    if (SelSymbol.empty()) {
        if (ErrorItem) row = List->FindNodeByObjectNumber(ErrorItem->ObjectRef);
    } else if (SelItemClass) {
        // The test of row in the loop's condition ends the search at the first match. The same
        // symbol may stand on items of different kinds, so both the class and the symbol must
        // agree.
        for (int i = 0; i < List->AbsoluteCount() && row < 0; ++i) {
            const TCatItem* item = CatTreeNodeObject(List->AbsoluteItems(i));
            if (item && SelItemClass(item) && const_cast<TCatItem*>(item)->GetDisplaySymbol() == SelSymbol) row = i;
        }
    } else {
        row = List->FindNodeBySymbol(SelSymbol);
    }
    // A symbol that is not found leads to the first row. In an empty list row stays -1 and
    // FocusRow does nothing.
    if (row < 0 && List->AbsoluteCount() > 0) row = 0;
    FocusRow(row);
    if (List->CanFocus()) List->SetFocus();
    if (List->VisibleColumnCount() > 0) List->SetFocusedColumn(List->VisibleColumns(0));
    UpdateCommands();
}

// The inherited call comes first because the two steps after it read GetDisplayMode and need the
// new mode: one chooses the controls' parent, the other the list's panel.
void TF_CustomCatTreeForm::SetDisplayMode(TCatFormDisplayMode Mode)
{
    if (Mode == GetDisplayMode()) return;
    TF_CustomCatSplitForm::SetDisplayMode(Mode);
    ApplyTreeDisplayMode();
    PlaceTreeList();
    if (!List) return;
    TcxTreeListNode* focused = List->GetFocusedNode();
    // The focus is taken off the row and put back, so that the list goes through a change of focus
    // although the row is the same one.
    List->SetFocusedNode(nullptr);
    List->SetFocusedNode(focused);
    if (List->CanFocus()) List->SetFocus();
}

// Ends the dialog with mrOk and leaves the chosen symbol in SelSymbol. It does not test whether
// selecting is allowed: callers check act_Select first or come through the action.
void TF_CustomCatTreeForm::SelectCurrentItem()
{
    if (Cat) {
        // The catalog's current item is looked up again by its producer symbol and, if found,
        // replaced by the result of that search. If nothing is found, the current item stays.
        if (TCatItem* item = Cat->GetCurrentItem())
            if (TCatItem* found = Cat->FindBySymbol(item->GetProdSymbol(), true)) Cat->SetCurrentItemQuiet(found);
    }
    TCatItem* item = GetFocusedCatItem();
    SelSymbol = item ? item->GetDisplaySymbol() : std::string();
    SetModalResult(mrOk);
}

void TF_CustomCatTreeForm::SwitchToExtendedView()
{
    TCatItem* item = GetFocusedCatItem();
    // The symbol is stored before the modal result, so the focused item is known when the dialog
    // ends. Without a focused item it is empty.
    SelSymbol = item ? item->GetDisplaySymbol() : std::string();
    SetModalResult(mrCatSwitchWindow);
}

void TF_CustomCatTreeForm::SwitchToSimpleView()
{
    TCatItem* item = GetFocusedObject();
    SelSymbol = item ? item->GetDisplaySymbol() : std::string();
    SetModalResult(mrCatSwitchWindow);
}

// Arranges the first column for the chosen width mode. It needs two bands and at least one column,
// and does nothing until the list has them.
void TF_CustomCatTreeForm::UpdateBands()
{
    if (!List || List->BandCount() < 2 || List->ColumnCount() < 1) return;
    List->BeginUpdate();
    TcxTreeListColumn* first = List->Columns(0);
    TcxTreeListBand* fixed = List->Bands(0);
    // With automatic width the first column joins band 1 and band 0 is hidden, so the column
    // shares the fitted width with the others. Otherwise it stands alone in band 0, fixed at the
    // left while the other columns scroll.
    if (List->OptionsView.ColumnAutoWidth) {
        fixed->Visible = false;
        fixed->FixedKind = tlbfNone;
        first->BandIndex = 1;
    } else {
        first->BandIndex = 0;
        // Band 0 holds just this column here, so it follows the column's visibility. A hidden
        // column would otherwise leave an empty fixed band at the left edge.
        fixed->Visible = first->GetVisible();
        fixed->FixedKind = first->GetVisible() ? tlbfLeft : tlbfNone;
    }
    List->EndUpdate();
}

void TF_CustomCatTreeForm::SaveState(bool Closing)
{
    if (List) List->StoreTreeOrder(Closing);
}

// Layouts are stored per catalog and per list position. An owner named "Main" with a catalog
// "Parts" gives "Main_Parts_Left" when the list stands at the left, and "Main_Parts_Top" in the
// other modes. Without an owner the key begins with the underscore.
std::string TF_CustomCatTreeForm::ListLayoutKey() const
{
    if (!Cat) return {};
    std::string key = (Cat->Owner() ? Cat->Owner()->GetName() : std::string()) + "_" + Cat->GetName();
    return key + (GetDisplayMode() == cfdm_ListLeft ? "_Left" : "_Top");
}

void TF_CustomCatTreeForm::LoadListLayout()
{
    if (List && Cat) List->LoadLayout(ListLayoutKey(), 1);
}

// Uses the same key and the same second argument as LoadListLayout; the two must stay equal for a
// saved layout to be found again.
void TF_CustomCatTreeForm::SaveListLayout()
{
    if (List && Cat) List->SaveLayout(ListLayoutKey(), 1);
}

// Until SetTreeList has given the form a list there is nothing to place. The flag stops a nested
// call when placing the controls causes another resize.
void TF_CustomCatTreeForm::Resize()
{
    TF_CustomCatSplitForm::Resize();
    if (!List || FInLayoutChange) return;
    FInLayoutChange = true;
    PlaceTreeList();
    FInLayoutChange = false;
}

// Moves the list, the loading label and the tool bar to the panel of the current mode and stacks
// them there. A hidden panel ends it early, with nothing moved.
void TF_CustomCatTreeForm::PlaceTreeList()
{
    TPanel* panel = GetDisplayMode() == cfdm_ListLeft ? P_Left : P_Top;
    if (!panel->GetVisible()) return;
    // The parent is set only when it differs, so an ordinary resize does not take the controls out
    // of their panel and put them back.
    if (List->GetParent() != panel) List->SetParent(panel);
    if (L_LoadingCat->GetParent() != panel) L_LoadingCat->SetParent(panel);
    if (dxBarDockControl2->GetParent() != panel) dxBarDockControl2->SetParent(panel);
    const int w = panel->ClientWidth();
    dxBarDockControl2->SetBounds(0, 0, w, ToolbarDockHeight);
    // The rows of buttons depend on the width set just before, and ShowBars may change
    // ToolbarDockHeight, which the lines below use. The order of these steps therefore matters.
    ShowBars();
    const int menuHeight = P_MenuDown->GetVisible() ? P_MenuDown->GetHeight() : 0;
    // With a 400 by 600 panel, a 52 pixel bar, no menu and no reserve, the list starts at 4, 54
    // and is 392 wide and 542 high, which leaves 4 pixels below it. The lower bound of 0 keeps a
    // very small panel from giving negative sizes.
    List->SetBounds(4, ToolbarDockHeight + 2, std::max(w - 8, 0),
                    std::max(panel->ClientHeight() - ToolbarDockHeight - ListBottomReserve - menuHeight - 6, 0));
    L_LoadingCat->SetBounds(4, ToolbarDockHeight + 10, List->GetWidth(), 40);
}

// Clicks the first bar item whose shortcut equals the key. Shift, Ctrl and Alt are the only
// modifiers compared, so mouse button flags in Shift do not spoil the match.
bool TF_CustomCatTreeForm::RunShortCut(uint16_t Key, TShiftState Shift)
{
    const TShortCut sc = ShortCut(Key, Shift & (ssShift | ssCtrl | ssAlt));
    // An item without a shortcut would match an empty one, so scNone must not reach the loop.
    if (sc == scNone) return false;
    for (int i = 0; i < dxBarManager->ItemCount(); ++i) {
        TdxBarItem* item = dxBarManager->Items(i);
        if (item->ShortCut != sc) continue;
        if (item->Enabled) item->Click();
        // A disabled item still reports the key as handled, so its shortcut does not fall through
        // to another meaning.
        return true;
    }
    return false;
}

// KeyPreview brings keys here before the focused control gets them. Bar shortcuts go first, then
// Enter, and the inherited form gets what is left; a zeroed key is finished.
void TF_CustomCatTreeForm::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (RunShortCut(Key, Shift)) {
        Key = 0;
        return;
    }
    // Enter runs the default action only while the list has the focus, so in other controls it
    // keeps its usual meaning.
    if (Key == VK_RETURN && List && List->Focused()) {
        Key = 0;
        DoDefaultAction();
        return;
    }
    TF_CustomCatSplitForm::KeyDown(Key, Shift);
}

// ------------------------------------------------------------------------ TF_CatTreeForm

TF_CatTreeForm::TF_CatTreeForm(TComponent* AOwner, TCustomCat* ACat, TCatDlg* ACatDlg)
    : TF_CustomCatTreeForm(AOwner, ACat, ACatDlg)
{
    TL_Items = CatFormMake<TCatTreeList>(this, "TL_Items", P_Left);
    TL_Items->SetMinRowHeight(20);
    TL_Items->OptionsView.ShowRoot = false;
    TL_Items->SetMaxDisplayLevel(32768);
    // The list stays hidden until ShowSelSymbolItem has its row to show. Its first parent is
    // provisional, since PlaceTreeList moves it to the panel of the display mode.
    TL_Items->SetVisible(false);
    SetTreeList(TL_Items);
}

TF_CatTreeForm::~TF_CatTreeForm()
{
    Destroying();
    // The tree's order goes back into the catalog; the items forget their rows.
    SaveListLayout();
    TL_Items->StoreTreeOrder(true);
}

// ------------------------------------------------------------------------ TF_CatTree

TF_CatTree::TF_CatTree(TComponent* AOwner, TCustomCat* ACat, TCatDlg* ACatDlg) : TF_CatTreeForm(AOwner, ACat, ACatDlg)
{
    SetName("F_CatTree");
    KeepCurrentItem = true;
    // The "Menu" bar is hidden here: its place under the list goes to the list.
    dxBarManagerBar1->ItemLinks()->Clear();
    P_MenuDown->SetVisible(false);
    PictureWnd = CatFormMake<TCatPictureWnd>(this, "PictureWnd", P_Bottom);
    PictureWnd->SetColor(clWindow);
    PictureWnd->SetVisible(false);
    Label1 = CatFormLabel(this, "Label1", P_Bottom, "Opis");
    Mem_Opis = CatFormMake<TMemo>(this, "Mem_Opis", P_Bottom);
    Mem_Opis->SetReadOnly(true);
    Mem_Opis->Hint = "|Opis wybranego elementu.";
    L_Prod = CatFormLabel(this, "L_Prod", P_Bottom, "Producent");
    ED_Producer = CatFormMake<TEdit>(this, "ED_Producer", P_Bottom);
    ED_Producer->SetReadOnly(true);
    ED_Producer->Hint = "|Symbol producenta wybranego elementu.";
    // The edit is read-only for the user, but TL_ItemsChangeItem sets its text, and that change
    // starts the check for an outdated producer.
    ED_Producer->OnChange = [this](TObject*) { ED_ProducerChange(); };
    SB_ProdInfo = CatFormMake<TSpeedButton>(this, "SB_ProdInfo", P_Bottom);
    SB_ProdInfo->OnClick = [this](TObject*) { M_CatItemProducerInfo->Click(); };
    L_NotUpdated = CatFormLabel(this, "L_NotUpdated", P_Bottom, "nieaktualizowany");
    L_NotUpdated->Hint = "!C255¤!B!P12¤Produkty producenta od dawna nie były aktualizowane!p!b";
    L_NotUpdated->SetVisible(false);
    Sbtn_NotUpdated = CatFormMake<TSpeedButton>(this, "Sbtn_NotUpdated", P_Bottom);
    Sbtn_NotUpdated->SetCaption("Informacja o producencie ...");
    Sbtn_NotUpdated->Hint = "Informacja o producencie.";
    Sbtn_NotUpdated->SetVisible(false);
    Sbtn_NotUpdated->OnClick = [](TObject*) { ShowInfo(TDM_CatProducers::GetNotUpdatedNotice()); };
    L_SelProducer = CatFormLabel(this, "L_SelProducer", P_Bottom, "Wybrany &producent");
    CB_SelProducer = CatFormMake<TProdComboBox>(this, "CB_SelProducer", P_Bottom);
    CB_SelProducer->Hint = "|Wybierz producenta elementów wyświetlanych w liście.";
    CB_SelProducer->DropDownCount = 16;
    Sbtn_AllProd = CatFormMake<TSpeedButton>(this, "Sbtn_AllProd", P_Bottom);
    Sbtn_AllProd->Hint = "Wszyscy";
    L_SelTyp = CatFormLabel(this, "L_SelTyp", P_Bottom, "&Typ elementów");
    CB_SelTyp = CatFormMake<TTypesComboBox>(this, "CB_SelTyp", P_Bottom);
    CB_SelTyp->Hint = "|Wybierz z listy typ elementów.";
    CB_SelTyp->DropDownCount = 16;
    Sbtn_AllTypes = CatFormMake<TSpeedButton>(this, "Sbtn_AllTypes", P_Bottom);
    Sbtn_AllTypes->Hint = "Wszystkie";
    CB_SelProducer->OnChange = [this](TObject*) {
        // An index of -1 means that nothing is chosen in the box; the filter then gets the same
        // text that Sbtn_AllProd sets.
        const int i = CB_SelProducer->GetItemIndex();
        TL_Items->SetProducerFilter(i >= 0 ? CB_SelProducer->Items->Get(i) : LoadStr(1938));
    };
    Sbtn_AllProd->OnClick = [this](TObject*) { TL_Items->SetProducerFilter(LoadStr(1938)); };
    Sbtn_AllTypes->OnClick = [this](TObject*) { TL_Items->SetTypesFilter(nullptr); };

    Btn_Select = CatFormMake<TBitBtn>(this, "Btn_Select", P_Bottom);
    Btn_Select->SetKind(bkOK);
    Btn_Select->SetCaption("&Wybierz");
    Btn_Select->OnClick = [this](TObject*) { M_Select->Click(); };
    Btn_Cancel = CatFormMake<TBitBtn>(this, "Btn_Cancel", P_Bottom);
    Btn_Cancel->SetKind(bkCancel);
    Btn_Cancel->SetCaption("Anuluj");
    Btn_Cancel->Hint = "Anulowanie";
    Btn_Help = CatFormMake<TBitBtn>(this, "Btn_Help", P_Bottom);
    Btn_Help->SetKind(bkHelp);
    Btn_Help->SetCaption("Pomo&c");
    Btn_Info = CatFormMake<TButton>(this, "Btn_Info", P_Bottom);
    Btn_Info->SetCaption("C&harakterystyka");
    Btn_Info->OnClick = [this](TObject*) { act_CatItemInfo->Execute(); };
    Btn_DKman = CatFormMake<TButton>(this, "Btn_DKman", P_Bottom);
    Btn_DKman->SetCaption("&Dane katalogowe...");
    Btn_DKman->OnClick = [this](TObject*) { act_DKMan->Execute(); };
    P_Top->SetVisible(true);

    // The order matters: the first call decides which controls are visible, and the second reads
    // the visibility of the two filter boxes to reserve room, may hide Btn_Info, and ends with a
    // Resize that places everything.
    ApplyDlgSettings();
    ApplyTreeDisplayMode();
}

// Turns the dialog's options into visible controls. Without a dialog the options are 0, so the
// controls that depend on them are hidden.
void TF_CatTree::ApplyDlgSettings()
{
    const TCatDisplayOptions o = CatDlg ? CatDlg->GetOptions() : 0;
    const bool inDialog = Cat && Cat->InDialog;
    Btn_DKman->SetVisible(false);
    Btn_Info->SetVisible(HasCatOption(o, voInfoItemBtn) && !inDialog);
    for (TControl* c : std::initializer_list<TControl*>{ED_Producer, L_Prod, SB_ProdInfo})
        c->SetVisible(HasCatOption(o, voProd));
    CB_SelProducer->SetVisible(HasCatOption(o, voSelProd));
    L_SelProducer->SetVisible(HasCatOption(o, voSelProd));
    CB_SelTyp->SetVisible(HasCatOption(o, voSeltyp));
    L_SelTyp->SetVisible(HasCatOption(o, voSeltyp));
    const TCatDisplayMode mode = GetCatDisplayMode();
    // Where an item can be chosen the button cancels the choice; in the other modes there is
    // nothing to cancel and it closes the window.
    Btn_Cancel->SetKind(mode == cdmSelectItem || mode == cdmEditandSelectItems ? bkCancel : bkClose);
}

// Sets both boxes back to their starting entries, in step with the filters CatChanged has just
// reset. If a box lacks the text, IndexOf gives -1 and nothing is chosen in it.
void TF_CatTree::UpdateFilterControls()
{
    CB_SelProducer->SetItemIndex(CB_SelProducer->Items->IndexOf(LoadStr(1938)));
    CB_SelTyp->SetItemIndex(CB_SelTyp->Items->IndexOf(LoadStr(1940)));
}

void TF_CatTree::FocusedItemChanged() { TL_ItemsChangeItem(GetFocusedCatItem()); }

// Fills the details for the focused item, or empties them for null. The picture needs a block item
// that has a catalog; if either is missing, the old symbol is cleared and the picture hidden.
void TF_CatTree::TL_ItemsChangeItem(TCatItem* NewCatItem)
{
    TCatItem* block = NewCatItem ? NewCatItem->GetBlockItem() : nullptr;
    if (block && block->GetCat()) {
        // The symbol belongs to the block's own catalog, so that catalog is set before it.
        PictureWnd->SetCat(block->GetCat());
        PictureWnd->SetSymbol(block->GetDisplaySymbol());
        PictureWnd->SetVisible(true);
    } else {
        PictureWnd->SetSymbol("");
        PictureWnd->SetVisible(false);
    }
    Mem_Opis->SetText(NewCatItem ? NewCatItem->GetListDescription() : std::string());
    // Setting this text leads on to ED_ProducerChange, which updates the warning and the colour.
    ED_Producer->SetText(NewCatItem ? NewCatItem->GetDisplayProducer() : std::string());
}

void TF_CatTree::ED_ProducerChange()
{
    TCatItem* item = GetFocusedCatItem();
    TCatItem* producer = nullptr;
    // The conditions stop at the first failure, so the producer is read only after the search has
    // succeeded and returned one. The one flag drives the label, the button and the colour, so all
    // three also go back to normal together.
    const bool stale = item && DM_CatProducers && DM_CatProducers->FindProducer(item->GetProducer(), producer) &&
                       producer && producer->GetNotUpdated();
    L_NotUpdated->SetVisible(stale);
    Sbtn_NotUpdated->SetVisible(stale);
    ED_Producer->SetColor(stale ? clRed : clWindow);
}

// In the list-only mode the buttons and filters move from the details panel to the form itself,
// and BottomReserve keeps a strip free for them under the list. In the other modes they go back to
// P_Bottom and no strip is needed.
void TF_CatTree::ApplyTreeDisplayMode()
{
    if (Cat && !Cat->GetViewEx()) Btn_Info->SetVisible(false);
    const bool all = GetDisplayMode() == cfdm_ListAll;
    TWinControl* host = all ? static_cast<TWinControl*>(this) : P_Bottom;
    for (TControl* c : std::initializer_list<TControl*>{Btn_Select, Btn_Cancel, Btn_Help, Btn_Info, Btn_DKman,
                                                        CB_SelProducer, Sbtn_AllProd, CB_SelTyp, Sbtn_AllTypes})
        c->SetParent(host);
    if (all) {
        const bool combo = CB_SelProducer->GetVisible() || CB_SelTyp->GetVisible();
        // With a filter box visible this is 21 + 2 + 25 + 4 = 52, without one 29.
        // LayoutButtonsUnderList puts the upper row 50 or 27 pixels above the bottom edge, so 2
        // pixels stay free above it. A change in one place needs the same in the other.
        BottomReserve = (combo ? kCatTreeComboHeight + 2 : 0) + kCatTreeButtonHeight + 4;
    } else {
        BottomReserve = 0;
    }
    Resize();
}

void TF_CatTree::PlaceTreeList()
{
    TF_CatTreeForm::PlaceTreeList();
    // Btn_DKman is the last control the constructor makes. A resize before that point places the
    // list alone, because the layouts below use all the controls.
    if (!Btn_DKman) return;
    if (GetDisplayMode() == cfdm_ListAll)
        LayoutButtonsUnderList();
    else
        LayoutDetails();
}

// Places one row of filters and one row of buttons, measured upwards from the form's bottom edge.
void TF_CatTree::LayoutButtonsUnderList()
{
    const int w = ClientWidth(), h = ClientHeight();
    const int buttonTop = h - kCatTreeButtonHeight - 2;
    const int comboTop = buttonTop - kCatTreeComboHeight - 2;
    CB_SelProducer->SetBounds(2, comboTop, kCatTreeProdComboMin, kCatTreeComboHeight);
    Sbtn_AllProd->SetBounds(kCatTreeProdComboMin + 3, comboTop, kCatTreeComboHeight, kCatTreeComboHeight);
    const int typeLeft = kCatTreeProdComboMin + kCatTreeComboHeight + 8;
    // In a window 640 wide the box starts at 229 and gets 386 pixels, so it ends at 615 and the
    // button beside it at 637. In narrower windows the width stops at 340.
    CB_SelTyp->SetBounds(typeLeft, comboTop, std::max(w - typeLeft - kCatTreeComboHeight - 4, kCatTreeTypeComboMin),
                         kCatTreeComboHeight);
    Sbtn_AllTypes->SetBounds(CB_SelTyp->GetLeft() + CB_SelTyp->GetWidth() + 1, comboTop, kCatTreeComboHeight,
                             kCatTreeComboHeight);
    Btn_Info->SetBounds(2, buttonTop, kCatTreeButtonWidth, kCatTreeButtonHeight);
    Btn_DKman->SetBounds(4 + kCatTreeButtonWidth, buttonTop, kCatTreeButtonWidth, kCatTreeButtonHeight);
    // The window keeps room for the five buttons and for the two filters side by side.
    const int least = std::max(5 * (kCatTreeButtonWidth + 2) + 6,
                               kCatTreeProdComboMin + kCatTreeTypeComboMin + 2 * kCatTreeComboHeight + 14);
    // The limits are passed on only when the width has changed, so an ordinary resize does not set
    // them again.
    if (MinDetailWidth != least) {
        MinDetailWidth = least;
        MinDetailHeight = 0;
        UpdateConstraints();
    }
    int right = w - 2;
    // Places the buttons from the right edge to the left. In a window 640 wide Help stands at 538,
    // Cancel at 436 and Select at 334. A hidden button is skipped and its place goes to the next
    // one.
    for (TBitBtn* b : {Btn_Help, Btn_Cancel, Btn_Select}) {
        if (!b->GetVisible()) continue;
        right -= kCatTreeButtonWidth;
        b->SetBounds(right, buttonTop, kCatTreeButtonWidth, kCatTreeButtonHeight);
        right -= 2;
    }
}

// The rows have fixed heights from the top, while the button column keeps to the right edge and
// the picture takes the space that is left.
void TF_CatTree::LayoutDetails()
{
    const int w = P_Bottom->ClientWidth(), h = P_Bottom->ClientHeight();
    Label1->SetBounds(4, 2, 100, 14);
    Mem_Opis->SetBounds(4, 18, std::max(w - 8, 0), 48);
    L_Prod->SetBounds(4, 70, 100, 14);
    ED_Producer->SetBounds(4, 86, 160, kCatTreeComboHeight);
    SB_ProdInfo->SetBounds(166, 86, kCatTreeComboHeight, kCatTreeComboHeight);
    L_NotUpdated->SetBounds(190, 88, 120, 14);
    Sbtn_NotUpdated->SetBounds(190, 86, 160, kCatTreeComboHeight);
    L_SelProducer->SetBounds(4, 110, 150, 14);
    // Together with the limit in the next line the box stays between 200 and 300: a panel 400 wide
    // offers 369 and gives 300, and one 200 wide offers 169 and gives 200.
    const int prodWidth = std::max(w - 8 - kCatTreeComboHeight - 2, kCatTreeProdComboMin);
    CB_SelProducer->SetBounds(4, 126, std::min(prodWidth, 300), kCatTreeComboHeight);
    Sbtn_AllProd->SetBounds(CB_SelProducer->GetLeft() + CB_SelProducer->GetWidth() + 1, 126, kCatTreeComboHeight,
                            kCatTreeComboHeight);
    L_SelTyp->SetBounds(4, 150, 150, 14);
    // The width stays between 340 and 400. The lower bound is applied last, so it wins in a narrow
    // panel.
    CB_SelTyp->SetBounds(4, 166, std::max(std::min(w - 8 - kCatTreeComboHeight - 2, 400), kCatTreeTypeComboMin),
                         kCatTreeComboHeight);
    Sbtn_AllTypes->SetBounds(CB_SelTyp->GetLeft() + CB_SelTyp->GetWidth() + 1, 166, kCatTreeComboHeight,
                             kCatTreeComboHeight);
    const int buttonsLeft = w - kCatTreeButtonWidth - 4;
    Btn_Info->SetBounds(buttonsLeft, 192, kCatTreeButtonWidth, kCatTreeButtonHeight);
    Btn_DKman->SetBounds(buttonsLeft, 194 + kCatTreeButtonHeight, kCatTreeButtonWidth, kCatTreeButtonHeight);
    // Stacks the buttons upwards from the bottom. In a panel 500 high Help stands at 471, Cancel
    // at 444 and Select at 417. Here a hidden button keeps its place, unlike in
    // LayoutButtonsUnderList.
    int bottom = h - 4;
    for (TBitBtn* b : {Btn_Help, Btn_Cancel, Btn_Select}) {
        bottom -= kCatTreeButtonHeight;
        b->SetBounds(buttonsLeft, bottom, kCatTreeButtonWidth, kCatTreeButtonHeight);
        bottom -= 2;
    }
    const int picTop = 192;
    PictureWnd->SetBounds(6, picTop, std::max(buttonsLeft - 16, 0), std::max(h - picTop - 10, 0));
    // The least details area: the wider filter row and the button column's height.
    MinDetailWidth = std::max(ED_Producer->GetWidth() + kCatTreeComboHeight + kCatTreeProdComboMin + 4,
                              kCatTreeTypeComboMin + kCatTreeComboHeight + 8);
    // Five buttons give 192 + 135 + 6 = 333. Each hidden one takes off 27, so with Btn_DKman
    // hidden the details need 306.
    int least = 192 + 5 * (kCatTreeButtonHeight + 2) + 6;
    for (TControl* b : std::initializer_list<TControl*>{Btn_Info, Btn_DKman, Btn_Select, Btn_Cancel, Btn_Help})
        if (!b->GetVisible()) least -= kCatTreeButtonHeight + 2;
    MinDetailHeight = least;
}

// ------------------------------------------------------------------------ TF_CatIncSearch

TF_CatIncSearch::TF_CatIncSearch(TComponent* AOwner) : TForm(AOwner)
{
    SetName("F_CatIncSearch");
    SetCaption("Поиск");
    SetBorderStyle(bsSizeToolWin);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 420, 360);
    ED_Search = CatFormMake<TEdit>(this, "ED_Search", this);
    ED_Search->OnChange = [this](TObject*) { ED_SearchChange(); };
    ED_Search->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState) {
        // The down arrow leads from the text to the results without the mouse.
        if (Key == VK_DOWN && TL_Items->CanFocus()) TL_Items->SetFocus();
    };
    CountCaption_Label = CatFormLabel(this, "CountCaption_Label", this, "Найдено позиций:");
    Count_Label = CatFormLabel(this, "Count_Label", this, "");
    CountCaption_Label->SetVisible(false);
    Count_Label->SetVisible(false);
    // The dialog and the catalog of results refer to each other, so both are made before they are
    // linked. The form owns them both.
    CatDlg = new TCatDlgTreeList(this);
    CatDlg->SetName("CatDlg");
    Cat_FoundItems = new TCat(this);
    Cat_FoundItems->SetName("Cat_FoundItems");
    Cat_FoundItems->SetSortModeFlag(0);
    Cat_FoundItems->SetSelectCatDlg(CatDlg);
    Cat_FoundItems->SetViewCatDlg(CatDlg);
    CatDlg->SetCatalog(Cat_FoundItems);
    TL_Items = CatFormMake<TCatTreeList>(this, "TL_Items", this);
    TL_Items->OnDblClick = [this](TObject*) { B_ChooseClick(); };
    B_Choose = CatFormMake<TButton>(this, "B_Choose", this);
    B_Choose->SetCaption("Выбрать");
    B_Choose->SetEnabled(false);
    B_Choose->OnClick = [this](TObject*) { B_ChooseClick(); };
    B_Cancel = CatFormMake<TButton>(this, "B_Cancel", this);
    B_Cancel->SetCaption("Закрыть");
    B_Cancel->OnClick = [this](TObject*) { B_CancelClick(); };
    TimerSearch = new TTimer(this);
    TimerSearch->SetEnabled(false);
    // The search starts 500 ms after the last change of the text, because ED_SearchChange restarts
    // the timer on each one.
    TimerSearch->SetInterval(500);
    TimerSearch->OnTimer = [this](TObject*) { TimerSearchTimer(); };
    RestoreFormSize(this, 1);
    // The earlier resizes ended without a layout, as the buttons were not there yet, so the
    // controls are placed explicitly once the saved size is back.
    Resize();
}

TF_CatIncSearch::~TF_CatIncSearch()
{
    Destroying();
    // The list lets go of the catalog before its items are taken out, so no row refers to a
    // removed entry.
    TL_Items->SetCat(nullptr);
    // The found items belong to the searched catalog.
    ClearResults();
}

// Works from the last entry to the first, so the remaining entries need not shift. An empty
// catalog is left as it is.
void TF_CatIncSearch::ClearResults()
{
    TCatCollection* items = Cat_FoundItems->GetCollection();
    while (Cat_FoundItems->GetCount() > 0) items->AtDelete(Cat_FoundItems->GetCount() - 1);
}

// Each change of the text drops the old results at once and postpones the new search. The engine
// is stopped first, so it does not add finds while the results are being emptied.
void TF_CatIncSearch::ED_SearchChange()
{
    if (Engine) Engine->Stop();
    TL_Items->SetCat(nullptr);
    // The rows go with the results: they point at them.
    TL_Items->Clear();
    ClearResults();
    CountCaption_Label->SetVisible(false);
    Count_Label->SetVisible(false);
    TimerSearch->SetEnabled(false);
    TimerSearch->SetEnabled(true);
}

// Runs once per pause, since it switches its own timer off first. The list is attached after the
// search and then refilled, so its rows are built from the results collected by then. Without an
// engine the list stays empty.
void TF_CatIncSearch::TimerSearchTimer()
{
    TimerSearch->SetEnabled(false);
    if (Engine) Engine->Search(ED_Search->GetText());
    TL_Items->SetCat(Cat_FoundItems);
    TL_Items->Refill();
    // Choosing is possible only if the results hold something when the search returns.
    B_Choose->SetEnabled(Cat_FoundItems->GetCount() > 0);
    if (TL_Items->TopNode()) TL_Items->FocusNode(TL_Items->TopNode());
}

// Takes one find, either a tree node that carries an item or the item itself; anything else is
// ignored.
void TF_CatIncSearch::ItemFound(TObject* Entry)
{
    auto* node = dynamic_cast<TcxTreeListNode*>(Entry);
    TCatItem* item = node ? dynamic_cast<TCatItem*>(node->Data) : dynamic_cast<TCatItem*>(Entry);
    if (!item) return;
    TCatCollection* items = Cat_FoundItems->GetCollection();
    // The same item can be reported more than once, and a repeat must not give a second row or
    // raise the count.
    for (int32_t i = 0; i < Cat_FoundItems->GetCount(); ++i)
        if (Cat_FoundItems->GetItem(i) == item) return;
    // Inserting at the current count appends, so the results are added in the order in which they
    // were found.
    items->AtInsert(Cat_FoundItems->GetCount(), item);
    const std::string count = std::to_string(Cat_FoundItems->GetCount());
    Count_Label->SetCaption(count);
    CountCaption_Label->SetVisible(true);
    Count_Label->SetVisible(true);
}

TCatItem* TF_CatIncSearch::FocusedResult() const { return TL_Items->GetFocusedItem(); }

void TF_CatIncSearch::B_ChooseClick()
{
    // The search is ended before the modal result closes the window, so no find arrives for a form
    // that is going away.
    if (Engine) Engine->Stop();
    SetModalResult(mrOk);
}

void TF_CatIncSearch::B_CancelClick()
{
    if (Engine) Engine->Stop();
    SetModalResult(mrCancel);
}

void TF_CatIncSearch::DoClose(TCloseAction& Action)
{
    // The size is saved before the inherited close, with the same second argument the constructor
    // passes to RestoreFormSize.
    SaveFormSize(this, 1);
    TForm::DoClose(Action);
}

void TF_CatIncSearch::Resize()
{
    TForm::Resize();
    // B_Cancel is the last of the controls placed here, and the constructor sets the form's bounds
    // before making any of them. While it is null there is nothing complete to lay out.
    if (!B_Cancel) return;
    const int w = ClientWidth(), h = ClientHeight();
    ED_Search->SetBounds(4, 4, std::max(w - 8, 0), 21);
    CountCaption_Label->SetBounds(4, 30, 110, 14);
    Count_Label->SetBounds(118, 30, 60, 14);
    // The 33 pixels are the 25 of a button with 4 above and 4 below. In a client area 360 high the
    // list runs from 48 to 327 and the buttons from 331 to 356.
    TL_Items->SetBounds(4, 48, std::max(w - 8, 0), std::max(h - 48 - 33, 0));
    B_Cancel->SetBounds(w - 4 - 90, h - 29, 90, 25);
    // In a client area 420 wide this button takes 232 to 322 and B_Cancel 326 to 416, which leaves
    // 4 pixels between them.
    B_Choose->SetBounds(w - 8 - 180, h - 29, 90, 25);
}
