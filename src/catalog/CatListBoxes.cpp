/*
 * Fills an owner-drawn list box with the items of a catalog and its linked catalogs, narrowed by
 * item type and producer, and reports the selected item to listeners and to the catalog. A change
 * of catalog or filter ends in Refill, which can rebuild the linked combo boxes in the same pass
 * and then updates the memo and producer edit. Clicks and key presses lead to
 * CheckSelectionChange, which compares the current row with FLastIndex before reporting. Rows hold
 * plain pointers to the catalog's items, so they must be dropped when the catalog goes.
 */
#include "catalog/CatListBoxes.h"

#include <algorithm>
#include <cmath>

#include "datafw/CatCollection.h"
#include "datafw/CatItems.h"
#include "catalog/FCat.h"
#include "datafw/LookUp.h"
#include "foundation/DrawRoutines.h"
#include "foundation/IntSets.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kCatListRowHeight = 18;

// A missing set and an empty one count as equal, since neither narrows the list; two filled sets
// must agree in both members and EmptyFlag.
bool CatListSetsEqual(const TIntSet* A, const TIntSet* B)
{
    const bool aEmpty = !A || A->IsEmpty(), bEmpty = !B || B->IsEmpty();
    if (aEmpty || bEmpty) return aEmpty == bEmpty;
    return A->Members() == B->Members() && A->EmptyFlag == B->EmptyFlag;
}

// The item is the simple catalog window's own list: that window reports the item itself.
bool CatListOwnedBySimpleWindow(const TComponent* List)
{
    return dynamic_cast<const TF_Cat*>(List->Owner()) != nullptr;
}

} // namespace

// Text that is neither of the two fixed captions is taken as the name of one producer.
TCatProducerFilterMode CatProducerFilterMode(const std::string& Text)
{
    if (Text == LoadStr(1938)) return pfmAll;
    if (Text == LoadStr(1939)) return pfmOthers;
    return pfmOne;
}

std::unique_ptr<TIntSet> CatCopyIntSet(const TIntSet* Value)
{
    if (!Value) return nullptr;
    TIntSet* copy = nullptr;
    Value->AssignTo(copy);
    return std::unique_ptr<TIntSet>(copy);
}

void CatListForgetCurrent(TCustomCat* Cat, const TCatItem* Item)
{
    // Compares pointers, so a different current item stays current even if it has the same symbol.
    if (Cat && Item && Cat->GetCurrentItem() == Item) Cat->SetCurrentItemQuiet(nullptr);
}

// Without a look-up, or without an entry for the type, the number itself is the caption: type 7
// gives "7".
std::string CatItemTypeCaption(TCatItem* Item)
{
    TCustomCat* cat = Item->GetCat();
    if (cat && cat->ItemsTypeLookUp)
        if (const TCustomLookUpItem* entry = cat->ItemsTypeLookUp->FindItemById(Item->GetTypExt()))
            return entry->Caption;
    return std::to_string(Item->GetTypExt());
}

bool TCatItemFilter::Passes(TCatItem* Item) const
{
    if (!Item->GetVisible()) return false;
    if (Types && !Types->IsEmpty() && !Types->Contains(Item->GetTypExt())) return false;
    if (Mode == pfmOne) {
        const std::string producer = Item->GetProducer();
        // Items that name no producer stay in the list of any single producer: with the filter
        // "P1", items of "P1" and of "" pass while "P2" fails.
        if (!producer.empty() && producer != Producer) return false;
    } else if (Mode == pfmOthers && Item->GetProducer() != Producer) {
        return false;
    }
    return !SearchResult || (Item->Flags & kCatFoundFlag) != 0;
}

// ------------------------------------------------------------------------ TCustomCatListBox

TCustomCatListBox::TCustomCatListBox(TComponent* AOwner)
    : TJwCustomListBox(AOwner), FProducerFilter(LoadStr(1938))
{
    SetStyle(lbOwnerDrawFixed);
    SetItemHeight(kCatListRowHeight);
}

TCustomCatListBox::~TCustomCatListBox()
{
    // Sets the destroying state first, because Notification tests it before it touches the rows.
    Destroying();
    if (FCat) FCat->RemoveFreeNotification(this);
    // FFullItem is freed with the members after this body, so the catalog has to let go of it
    // here.
    CatListForgetCurrent(FCat, FFullItem.get());
}

void TCustomCatListBox::SetMemoOpis(TCustomMemo* Value)
{
    // A former memo is not unsubscribed; when it is freed later, Notification finds no match and
    // leaves the new one alone.
    MemoOpis = Value;
    if (Value) Value->FreeNotification(this);
}

void TCustomCatListBox::SetEditProducer(TCustomEdit* Value)
{
    EditProducer = Value;
    if (Value) Value->FreeNotification(this);
}

void TCustomCatListBox::SetCat(TCustomCat* Value)
{
    if (Value == FCat) return;
    if (FCat) FCat->RemoveFreeNotification(this);
    FCat = Value;
    if (FCat) FCat->FreeNotification(this);
    FLastIndex = -1;
    // Rows get their own heights only when the catalog measures its items; a list with its own
    // OnDrawItem keeps the style it has.
    if (!OnDrawItem) SetStyle(FCat && FCat->OnMeasureCatItem ? lbOwnerDrawVariable : lbOwnerDrawFixed);
    // FCat is already set here, so a box that calls SetCat back with the same catalog returns at
    // once.
    if (ProdComboBox && ProdComboBox->GetCat() != FCat) ProdComboBox->SetCat(FCat);
    if (TypesComboBox && TypesComboBox->GetCat() != FCat) TypesComboBox->SetCat(FCat);
    FFillProducers = FFillTypes = true;
    // The fill flags are up for this one Refill only; the destructor lowers them even when Refill
    // throws. Later filter changes therefore leave the rows of the combo boxes as they are.
    struct TLower {
        TCustomCatListBox* L;
        ~TLower() { L->FFillProducers = L->FFillTypes = false; }
    } lower{this};
    Refill();
}

void TCustomCatListBox::SetTypesFilter(const TIntSet* Value)
{
    // The second test keeps null and empty apart: going from one to the other is stored, so
    // GetTypesFilter returns what was set, although both show every type.
    if (CatListSetsEqual(Value, FTypesFilter.get()) && (Value == nullptr) == (FTypesFilter == nullptr)) return;
    FTypesFilter = CatCopyIntSet(Value);
    Refill();
}

void TCustomCatListBox::SetProducerFilter(const std::string& Text)
{
    // Combo rows can read "North\tP1", where the part before the tab is only for display; the
    // filter becomes "P1". Text without a tab is used whole.
    const size_t tab = Text.find('\t');
    const std::string text = tab == std::string::npos ? Text : Text.substr(tab + 1);
    if (text == FProducerFilter) return;
    FProducerFilter = text;
    FProducerMode = CatProducerFilterMode(text);
    Refill();
}

// Producers and TypeCaptions are shared by the calls for all linked catalogs, so a value found in
// two catalogs gets one combo row. Only items that enter the list contribute to the boxes.
void TCustomCatListBox::FillFrom(TCustomCat* Cat, const TCatItemFilter& Filter, bool Plain,
                                 std::vector<std::string>& Producers, std::vector<std::string>& TypeCaptions)
{
    const bool fillProducers = FFillProducers && ProdComboBox;
    const bool fillTypes = FFillTypes && TypesComboBox;
    for (int32_t i = 0; i < Cat->GetCount(); ++i) {
        TCatItem* item = Cat->GetItem(i);
        if (Plain) {
            if (!item->GetVisible()) continue;
        } else if (!Filter.Passes(item)) {
            continue;
        }
        Items->AddObject(item->GetListSymbol(), item);
        if (fillProducers) {
            const std::string producer = item->GetProducer();
            if (!producer.empty() && std::find(Producers.begin(), Producers.end(), producer) == Producers.end()) {
                Producers.push_back(producer);
                const std::string shown = item->GetDisplayProducer();
                ProdComboBox->Items->Add(shown != producer ? shown + "\t" + producer : producer);
            }
        }
        if (fillTypes && item->GetTypExt() != 255 && item->GetTypExt() != EmptyInt) {
            const std::string caption = CatItemTypeCaption(item);
            // Types are told apart by caption, so two type numbers with the same caption share one
            // row, which carries the first item found.
            if (std::find(TypeCaptions.begin(), TypeCaptions.end(), caption) == TypeCaptions.end()) {
                TypeCaptions.push_back(caption);
                TypesComboBox->Items->AddObject(caption, item);
            }
        }
    }
}

void TCustomCatListBox::Refill()
{
    // Filling can trigger handlers that ask for another refill; such a nested call returns without
    // doing anything.
    if (FRefilling) return;
    FRefilling = true;
    std::string remembered;
    const bool restore = RestoreSelection && GetItemIndex() >= 0;
    // The text is kept rather than the index, because the row may move or vanish under the new
    // filter.
    if (restore) remembered = Items->Get(GetItemIndex());
    FLastIndex = -1;
    auto* list = static_cast<TStringList*>(Items);
    const bool sorted = list->GetSorted();
    {
        TWaitCursor wait;
        Items->BeginUpdate();
        Items->Clear();
        // Sorting is off while rows are added and comes back once at the end, so the list is not
        // kept in order at every insertion.
        list->SetSorted(false);
        if (FCat) {
            TCatItemFilter filter;
            filter.Types = FTypesFilter && !FTypesFilter->IsEmpty() ? FTypesFilter.get() : nullptr;
            filter.Mode = FProducerMode;
            filter.Producer = FProducerFilter;
            const bool fillProducers = FFillProducers && ProdComboBox;
            const bool fillTypes = FFillTypes && TypesComboBox;
            if (fillProducers) ProdComboBox->FillStart();
            if (fillTypes) TypesComboBox->FillStart();
            std::vector<std::string> producers, captions;
            // Walks the chain of linked catalogs; each one decides by its own SearchResultMode
            // whether only its found items are shown.
            for (TCustomCat* c = FCat; c; c = c->GetLinkedCat()) {
                filter.SearchResult = c->SearchResultMode;
                const bool plain = !filter.Types && filter.Mode == pfmAll && !c->SearchResultMode;
                FillFrom(c, filter, plain, producers, captions);
            }
            if (fillProducers) ProdComboBox->FillEnd();
            if (fillTypes) TypesComboBox->FillEnd();
        }
        list->SetSorted(sorted);
        Items->EndUpdate();
    }
    FRefilling = false;
    if (restore) {
        const int i = Items->IndexOf(remembered);
        if (i >= 0) SetItemIndex(i);
    }
    // Runs after the selection is restored; if nothing was restored, this call selects the first
    // row and clicks it.
    UpdateDetailControls();
    if (OnListUpdateEnd) OnListUpdateEnd(this);
    DoChange();
}

TCatItem* TCustomCatListBox::RowItem(int Index) const
{
    if (Index < 0 || Index >= Items->Count()) return nullptr;
    // A row whose object is missing or is no catalog item also gives nullptr, so callers must test
    // the result.
    return dynamic_cast<TCatItem*>(Items->Objects(Index));
}

TCatItem* TCustomCatListBox::GetCurrentItem() const { return RowItem(GetItemIndex()); }

void TCustomCatListBox::DoChange()
{
    if (OnChange) OnChange(this);
}

void TCustomCatListBox::UpdateDetailControls()
{
    if (Items->Count() == 0) {
        if (MemoOpis) MemoOpis->SetText("");
        if (EditProducer) EditProducer->SetText("");
        return;
    }
    if (GetItemIndex() < 0) {
        SetItemIndex(0);
        // Click may come back into this method through CheckSelectionChange, but the index is 0 by
        // then, so it does not repeat.
        Click();
    } else if (GetItemIndex() >= Items->Count()) {
        SetItemIndex(Items->Count() - 1);
    }
    // In a multi-select list the current row is also marked, except while Ctrl is held, when the
    // user may just have unmarked it.
    if (GetMultiSelect() && !(GetShiftState() & ssCtrl) && GetItemIndex() >= 0) SetSelected(GetItemIndex(), true);
    TCatItem* item = GetCurrentItem();
    if (MemoOpis) MemoOpis->SetText(item ? item->GetDescription() : std::string());
    if (EditProducer) EditProducer->SetText(item ? item->GetDisplayProducer() : std::string());
}

void TCustomCatListBox::CheckSelectionChange()
{
    if (GetItemIndex() != FLastIndex) SelectionChanged(FLastIndex);
    UpdateDetailControls();
    // Recorded again here because SelectionChanged returns early without FNeedAllItemData, and the
    // detail update may have moved the row.
    FLastIndex = GetItemIndex();
    DoChange();
}

// Reads the complete item for an index entry and falls back to the entry when reading gives
// nothing. The list owns the result, which lives only until the next full item replaces it or the
// catalog goes.
TCatItem* TCustomCatListBox::FullItem(TCatItem* Item)
{
    auto* ind = dynamic_cast<TIndCatItem*>(Item);
    if (!ind) return Item;
    std::unique_ptr<TCatItem> full = ind->ReadFullItem();
    if (!full) return Item;
    full->SetCat(FCat);
    full->AfterAddToCat(FCat);
    // The old copy must stop being the current item before the assignment below frees it.
    CatListForgetCurrent(FCat, FFullItem.get());
    FFullItem = std::move(full);
    return FFullItem.get();
}

void TCustomCatListBox::ReportItem(TCatItem* Item)
{
    if (OnChangeItem) OnChangeItem(this, Item);
    if (FCat && !CatListOwnedBySimpleWindow(this)) FCat->DoItemSelChange(Item, false);
}

void TCustomCatListBox::SelectionChanged(int)
{
    if (!FNeedAllItemData) return;
    if (FCat) {
        if (Items->Count() == 0) {
            if (OnChangeItem) OnChangeItem(this, nullptr);
            FCat->DoItemSelChange(nullptr, false);
        } else {
            ReportItem(FullItem(GetCurrentItem()));
        }
    }
    FLastIndex = GetItemIndex();
}

bool TCustomCatListBox::SelectBySymbol(const std::string& Text, bool KeepSelection)
{
    for (int i = 0; i < Items->Count(); ++i) {
        TCatItem* item = RowItem(i);
        // Compares the item's display symbol, not the row text, which comes from GetListSymbol and
        // may differ.
        if (!item || item->GetDisplaySymbol() != Text) continue;
        if (!KeepSelection) DeselectAll();
        SetItemIndex(i);
        SelectionChanged(FLastIndex);
        FLastIndex = i;
        if (GetMultiSelect()) SetSelected(i, true);
        return true;
    }
    return false;
}

void TCustomCatListBox::SelectAll()
{
    if (!GetMultiSelect() || Items->Count() == 0) return;
    const bool visible = GetVisible();
    // Hidden while the rows change, to avoid repainting each one; the focus is asked for again at
    // the end.
    SetVisible(false);
    for (int i = 0; i < Items->Count(); ++i) SetSelected(i, true);
    SetVisible(visible);
    SetItemIndex(Items->Count() - 1);
    // Marks the rows again, so that moving the current row cannot leave some of them unmarked.
    for (int i = 0; i < Items->Count(); ++i) SetSelected(i, true);
    Click();
    if (GetVisible() && CanFocus()) SetFocus();
}

void TCustomCatListBox::DeselectAll()
{
    if (!GetMultiSelect()) return;
    for (int i = 0; i < Items->Count(); ++i) SetSelected(i, false);
}

void TCustomCatListBox::KeyDown(uint16_t& Key, TShiftState Shift)
{
    // With FNeedAllItemData set, Click leaves the report to KeyUp: holding an arrow key across 20
    // rows reads one full item on release, not 20.
    if (!(Shift & (ssShift | ssCtrl | ssAlt))) FKeyNavigation = true;
    TJwCustomListBox::KeyDown(Key, Shift);
}

void TCustomCatListBox::KeyUp(uint16_t& Key, TShiftState Shift)
{
    TJwCustomListBox::KeyUp(Key, Shift);
    if (FKeyNavigation) CheckSelectionChange();
    FKeyNavigation = false;
}

void TCustomCatListBox::Click()
{
    TJwCustomListBox::Click();
    if (!(FKeyNavigation && FNeedAllItemData)) CheckSelectionChange();
}

void TCustomCatListBox::MeasureItem(int Index, int& Height)
{
    if (FCat && FCat->OnMeasureCatItem) {
        int32_t h = Height;
        FCat->OnMeasureCatItem(FCat, this, RowItem(Index), h);
        Height = h;
        return;
    }
    TJwCustomListBox::MeasureItem(Index, Height);
}

void TCustomCatListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State)
{
    TCanvas& canvas = *GetCanvas();
    TCatItem* item = RowItem(Index);
    if (!(State & odSelected)) {
        if (Trim(Items->Get(Index)).empty()) {
            canvas.Brush->SetColor(CatalogColors[ccEmptyEntry]);
        } else {
            const int32_t color = item ? item->GetBackgroundColor() : clNoColor;
            canvas.Brush->SetColor(color == clNoColor ? GetColor() : color);
        }
    }
    if (!GetEnabled()) State |= odDisabled;
    canvas.FillRect(Rect);
    // The background fills the whole row, while the content is inset by 2 on each side: a row 18
    // high leaves 14.
    InflateRect(Rect, -2, -2);
    // The catalog's drawing event comes before the list's own OnDrawItem, and either one replaces
    // the standard drawing.
    if (FCat && FCat->OnDrawCatItem) {
        FCat->OnDrawCatItem(FCat, this, canvas, item, Rect, State);
        return;
    }
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    if (!item) return;
    if (item->GetNotUpdated() && !(State & odSelected)) canvas.Font->SetColor(clGray);
    // Each tree level indents by half the inset height: level 3 at height 14 moves the content 21
    // pixels to the right.
    Rect.Left += static_cast<int>(std::nearbyint(item->GetTreeLevel() * Rect.Height() / 2.0));
    const auto* bitmap = dynamic_cast<const TBitmap*>(item->GetBitmap());
    DrawGlyphAndCaption(canvas, 4, Rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, bitmap ? bitmap->GetWidth() : 0,
                        (State & odDisabled) ? 4u : 0u, 0, Items->Get(Index), bitmap);
}

void TCustomCatListBox::Notification(TComponent* AComponent, TOperation Operation)
{
    TJwCustomListBox::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == MemoOpis) MemoOpis = nullptr;
    if (AComponent == EditProducer) EditProducer = nullptr;
    // The rows point to items of the departing catalog, so they are cleared together with the full
    // copy.
    if (AComponent == FCat && !HasState(csDestroying)) {
        FCat = nullptr;
        FFullItem.reset();
        Items->Clear();
        FLastIndex = -1;
    }
}
