// The editor's catalog list: the working copy and its commit, deleting, inserting, reordering by
// dragging, and import and export through catalog files.
#include <algorithm>

#include "datafw/CatCollection.h"
#include "catalog/CatFileTransfer.h"
#include "datafw/CatItems.h"
#include "catalog/CatListBoxes.h"
#include "foundation/FileVerInfo.h"
#include "foundation/MsgBox.h"
#include "platform/gui/DragDrop.h"
#include "platform/gui/FileDialogs.h"
#include "platform/rtl/StringList.h"

namespace {

bool CatEditIsEditing(const TCustomCat* Cat) { return Cat && Cat->IsEditing(); }

// Rows do not start dragging while a selection change commits; a drag under way ends after it.
class TCatEditDragPause {
public:
    // Pauses can nest when a handler changes the selection again: the inner one saves dmManual and
    // restores it, so only the outermost brings automatic dragging back and ends the drag.
    explicit TCatEditDragPause(TDragDropLink* Link) : FLink(Link), FMode(Link->DragMode) { Link->DragMode = dmManual; }
    ~TCatEditDragPause()
    {
        FLink->DragMode = FMode;
        if (FMode == dmAutomatic && FLink->Dragging()) FLink->EndDrag(false);
    }
    TCatEditDragPause(const TCatEditDragPause&) = delete;
    TCatEditDragPause& operator=(const TCatEditDragPause&) = delete;

private:
    TDragDropLink* FLink;
    TDragMode FMode;
};

} // namespace

TEditCatListBox::TEditCatListBox(TComponent* AOwner) : TCustomCatListBox(AOwner), FDragLink(new TDragDropLink(this))
{
    FNeedAllItemData = true;
    FDragLink->DragMode = dmAutomatic;
    FDragLink->OnDragOver = [this](TObject*, TObject* Source, int X, int Y, TDragState State, bool& Accept) {
        // Leaving is refused without calling DragOver, which would move the current row to the
        // mouse position.
        Accept = State != dsDragLeave && DragOver(Source, {X, Y});
    };
    FDragLink->OnDragDrop = [this](TObject*, TObject* Source, int X, int Y) { DragDrop(Source, {X, Y}); };
}

void TEditCatListBox::SetOwnDragDrop(bool Value)
{
    // Both are needed: the flag makes DragOver refuse drops, the drag mode keeps rows from
    // starting a drag.
    FOwnDragDrop = Value;
    FDragLink->DragMode = Value ? dmAutomatic : dmManual;
}

void TEditCatListBox::EndRowDrag() { FDragLink->EndDrag(false); }

TEditCatListBox::~TEditCatListBox()
{
    Destroying();
    DropWorkItem();
}

void TEditCatListBox::DropWorkItem()
{
    // The catalog must let go of the working copy before it is freed, or its current item would
    // point to a deleted object.
    CatListForgetCurrent(FCat, FWorkItem.get());
    FWorkItem.reset();
}

bool TEditCatListBox::CanInsert() const { return FCat && FCat->OnInsertItemQuery; }

// One selected row that may be both edited and deleted is enough.
bool TEditCatListBox::CanDelete() const
{
    if (GetItemIndex() < 0 || !CatEditIsEditing(FCat)) return false;
    for (int i = 0; i < Items->Count(); ++i) {
        if (!GetSelected(i)) continue;
        TCatItem* item = RowItem(i);
        if (item && item->CanEdit() && item->CanDelete()) return true;
    }
    return false;
}

bool TEditCatListBox::CanImport() const { return FCat && FCat->OnLoadItems; }

bool TEditCatListBox::CanExport() const
{
    if (!FCat || !FCat->OnStoreItems) return false;
    for (int i = 0; i < Items->Count(); ++i)
        if (GetSelected(i)) return true;
    return false;
}

// Writes the working copy back to the row being left. Returns true when the selection may move on
// and false when editing stays on OldIndex. FCat and FWorkItem must be set. An unchanged symbol
// updates the stored item, while a new symbol adds another item or, after a question, overwrites
// the one that already has it.
bool TEditCatListBox::CommitWorkItem(int OldIndex)
{
    TCatItem* stored = RowItem(OldIndex);
    // The form posts its edits into the working copy.
    FCat->DoItemSelChange(nullptr, true);
    // Read only after the form has posted, since the symbol itself may be among the edits.
    const std::string symbol = FWorkItem->GetProdSymbol();
    // An empty symbol is refused: the row is selected again, the drag ended and the same working
    // copy reported once more, so that the user's other edits are kept.
    if (symbol.empty() && !FCat->AllowEmptySymbols) {
        DeselectAll();
        Items->Put(OldIndex, "");
        SetItemIndex(OldIndex);
        if (GetMultiSelect()) SetSelected(OldIndex, true);
        ShowErrorById(1947);
        EndRowDrag();
        if (OnChangeItem) OnChangeItem(this, FWorkItem.get());
        FCat->DoItemSelChange(FWorkItem.get(), false);
        return false;
    }
    // With no item behind the row there is nothing to write to; SelectionChanged then replaces the
    // copy.
    if (!stored) return true;
    const std::string oldSymbol = stored->GetProdSymbol();
    // With this flag bit set, a changed symbol renames the stored item instead of adding another.
    if (symbol == oldSymbol || (FWorkItem->Flags & 4) != 0) {
        TStreamableObject* target = stored;
        FWorkItem->GetCopy(target);
        // Row text that differs from the old symbol is left alone.
        if (Items->Get(OldIndex) == oldSymbol) Items->Put(OldIndex, stored->GetListSymbol());
        Invalidate();
        DropWorkItem();
        return true;
    }
    TCatItem* existing = nullptr;
    // The listed rows are searched first, then the catalog, which may hold items the list does not
    // show. The stored item itself is no duplicate.
    if (!FCat->AllowDuplicates) {
        for (int i = 0; i < Items->Count() && !existing; ++i)
            if (i != OldIndex && RowItem(i) && RowItem(i)->GetProdSymbol() == symbol) existing = RowItem(i);
        if (!existing) existing = FCat->FindBySymbolExact(symbol, false);
        if (existing == stored) existing = nullptr;
    }
    if (!existing) {
        // A stored item without a symbol is a row that was just inserted, so it is filled in
        // place.
        if (oldSymbol.empty()) {
            TStreamableObject* target = stored;
            FWorkItem->GetCopy(target);
            Items->Put(OldIndex, stored->GetListSymbol());
        } else {
            // The old item stays: changing "A" to "B" puts B at OldIndex and moves A one row down.
            // release() hands the copy over to the catalog.
            InsertCatItem(OldIndex, FWorkItem.release());
        }
    } else if (ConfirmFmtById(1950, {symbol}) == mbrYes) {
        TStreamableObject* target = existing;
        FWorkItem->GetCopy(target);
        // An item found only in the catalog has no row yet, so it gets one near the edited row.
        int row = Items->IndexOfObject(existing);
        if (row < 0) {
            row = std::clamp(OldIndex, 0, Items->Count());
            Items->InsertObject(row, existing->GetListSymbol(), existing);
        }
        SetItemIndex(row);
    }
    EndRowDrag();
    // After a clash the new row still has no symbol, whether or not the existing item was
    // overwritten, so the user stays on it with the working copy intact.
    if (stored->GetProdSymbol().empty() && FWorkItem) {
        SetItemIndex(OldIndex);
        if (OnChangeItem) OnChangeItem(this, FWorkItem.get());
        FCat->DoItemSelChange(FWorkItem.get(), false);
        return false;
    }
    // If the user declined to overwrite, the edits are discarded here and the stored item stays as
    // it was.
    DropWorkItem();
    return true;
}

// Central step of every selection change: commits the row being left, then makes and reports a
// working copy of the current one. OldIndex is the row being left; -1 skips the commit, so any
// pending edits in the old copy are dropped.
void TEditCatListBox::SelectionChanged(int OldIndex)
{
    const TCatEditDragPause pause(FDragLink);
    if (!FCat) {
        FLastIndex = GetItemIndex();
        return;
    }
    if (Items->Count() == 0) {
        if (OnChangeItem) OnChangeItem(this, nullptr);
        FCat->DoItemSelChange(nullptr, false);
        FLastIndex = GetItemIndex();
        return;
    }
    // Outside editing there is no working copy; the item itself, or its full form, is reported.
    if (!FCat->IsEditing()) {
        TCatItem* item = GetCurrentItem();
        if (item && (FCat->GetSelectEx() || FCat->GetViewEx())) item = FullItem(item);
        ReportItem(item);
        FLastIndex = GetItemIndex();
        return;
    }
    // On refusal CommitWorkItem has already put the selection back, so nothing more may be changed
    // here.
    if (OldIndex >= 0 && FWorkItem && !CommitWorkItem(OldIndex)) return;
    if (GetItemIndex() >= Items->Count()) SetItemIndex(Items->Count() - 1);
    // The copy left from the commit goes once the new one is reported.
    CatListForgetCurrent(FCat, FWorkItem.get());
    std::unique_ptr<TCatItem> left = std::move(FWorkItem);
    if (TCatItem* item = GetCurrentItem()) {
        // The null target makes GetCopy create the object, and the form then edits this copy and
        // not the stored item.
        TStreamableObject* copy = nullptr;
        item->GetCopy(copy);
        FWorkItem.reset(static_cast<TCatItem*>(copy));
        FWorkItem->SetCat(FCat);
    }
    if (OnChangeItem) OnChangeItem(this, FWorkItem.get());
    FCat->DoItemSelChange(FWorkItem.get(), false);
    FLastIndex = GetItemIndex();
}

// Commits first, then takes the first row whose display symbol matches exactly. If none matches,
// the row from before stays selected.
bool TEditCatListBox::SelectBySymbol(const std::string& Text, bool KeepSelection)
{
    CommitAndReselect();
    for (int i = 0; i < Items->Count(); ++i) {
        TCatItem* item = RowItem(i);
        if (!item || item->GetDisplaySymbol() != Text) continue;
        if (!KeepSelection) DeselectAll();
        DropWorkItem();
        SetItemIndex(i);
        // The pending edits were committed above, so -1 only loads the row found.
        SelectionChanged(-1);
        if (GetMultiSelect()) SetSelected(i, true);
        return true;
    }
    return false;
}

void TEditCatListBox::CommitEdit()
{
    // Passing -1 writes nothing back: the working copy is made afresh from the current row. Use
    // ApplyEdit to store pending edits.
    if (CatEditIsEditing(FCat)) SelectionChanged(-1);
}

void TEditCatListBox::ApplyEdit()
{
    if (!CatEditIsEditing(FCat) || Items->Count() == 0) return;
    // FLastIndex is the row the working copy was taken from. When it is unset, the current row
    // stands in, and with no current row, row 0.
    const int row = FLastIndex >= 0 && FLastIndex < Items->Count() ? FLastIndex
                                                                  : std::clamp(GetItemIndex(), 0, Items->Count() - 1);
    SelectionChanged(row);
}

void TEditCatListBox::CommitAndReselect()
{
    if (Items->Count() == 0) return;
    // The commit can insert rows or move the selection, so the row number is fixed beforehand and
    // selected again afterwards. An index of -1 becomes 0, and 5 in a list of three becomes 2.
    const int row = std::min(std::max(GetItemIndex(), 0), Items->Count() - 1);
    SelectionChanged(row);
    DeselectAll();
    SetItemIndex(row);
    if (GetMultiSelect()) SetSelected(row, true);
}

bool TEditCatListBox::DeleteRow(int Index)
{
    TCatItem* item = RowItem(Index);
    if (!item) return false;
    if (FCat->OnDeleteItemQuery) {
        bool can = true;
        FCat->OnDeleteItemQuery(this, item, can);
        if (!can) return false;
    }
    // The row goes before the item is freed, so the list never holds a pointer to a deleted item.
    // FCat must be set.
    Items->Delete(Index);
    FCat->FreeItem(item);
    return true;
}

int TEditCatListBox::DeleteSelected()
{
    const int answer = ConfirmById(1949);
    if (answer != mbrYes || !FCat) return answer;
    const int remembered = GetItemIndex();
    std::vector<int> rows;
    for (int i = 0; i < Items->Count(); ++i)
        if (GetSelected(i)) rows.push_back(i);
    // The working copy is dropped first, so that it is not committed into an item about to be
    // freed.
    DropWorkItem();
    // Deleted from the bottom up, because each deletion shifts the rows below it: with rows 2 and
    // 5, removing 5 leaves 2 valid.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) DeleteRow(*it);
    FCat->AttachItems();
    FLastIndex = -1;
    if (Items->Count() > 0) {
        // The selection stays at the same height: remembered row 6 with four rows left becomes row
        // 3.
        SetItemIndex(std::min(remembered, Items->Count() - 1));
        if (GetMultiSelect()) SetSelected(GetItemIndex(), true);
        CommitEdit();
    }
    DoChange();
    return answer;
}

// Adds an item to both the catalog and the list, and returns its row or -1. Once placed, the item
// belongs to the catalog. A null Item asks the catalog for a new one, which is deleted again if
// the query refuses it.
int TEditCatListBox::InsertCatItem(int Index, TCatItem* Item)
{
    if (!FCat) return -1;
    Index = std::max(Index, 0);
    bool allowed = true;
    if (Item) {
        // A given item always finds a place: the catalog's own one when the query refuses.
        if (FCat->OnInsertItemQuery) FCat->OnInsertItemQuery(this, Item, allowed);
    } else {
        if (FCat->OnGetNewItem) FCat->OnGetNewItem(this, Item);
        if (!Item) return -1;
        // The empty symbol marks the row as new, and CommitWorkItem relies on it to fill the item
        // in place.
        Item->SetProdSymbol("");
        if (FCat->OnInsertItemQuery) FCat->OnInsertItemQuery(this, Item, allowed);
        if (!allowed) {
            delete Item;
            return -1;
        }
    }
    // Index serves as catalog position and as row, but the two can differ in length, so each is
    // limited separately.
    if (allowed && Index < FCat->GetCount())
        FCat->AtInsert(Index, Item);
    else
        FCat->AddItem(Item, true);
    const int row = std::min(Index, Items->Count());
    Items->InsertObject(row, Item->GetProdSymbol(), Item);
    if (FCat->OnAfterInsertItem) FCat->OnAfterInsertItem(FCat, this, Item);
    return row;
}

void TEditCatListBox::InsertNewItem()
{
    DeselectAll();
    CommitEdit();
    const int row = InsertCatItem(GetItemIndex(), nullptr);
    if (row >= 0) {
        // The old copy must go before the new row is selected; the CommitEdit below then makes a
        // copy of the new item. If insertion was refused, that call just reloads the current row.
        DropWorkItem();
        SetItemIndex(row);
        if (GetMultiSelect()) SetSelected(row, true);
    }
    CommitEdit();
    DoChange();
}

bool TEditCatListBox::DragOver(TObject* Source, TPoint Pos)
{
    if (!FOwnDragDrop) return false;
    // Only rows of this list can be dropped, and not in a sorted list, where a position chosen by
    // hand could not hold.
    if (Source != this || static_cast<TStringList*>(Items)->GetSorted()) return false;
    const int row = ItemAtPos(Pos, true);
    // The current row follows the mouse as a drop mark, so this check has a side effect.
    if (row >= 0) SetItemIndex(row);
    return true;
}

void TEditCatListBox::DragDrop(TObject* Source, TPoint Pos)
{
    if (!DragOver(Source, Pos) || !FCat) return;
    CommitEdit();
    std::vector<TCatItem*> moved;
    // Below the last row there is no target, and the moved rows go to the end.
    const int target = ItemAtPos(Pos, true);
    TCatItem* before = target >= 0 ? RowItem(target) : nullptr;
    for (int i = 0; i < Items->Count(); ++i)
        if (GetSelected(i) && RowItem(i)) moved.push_back(RowItem(i));
    // The row under the mouse may be one of those moved: the next one that stays goes first.
    while (before && std::find(moved.begin(), moved.end(), before) != moved.end()) {
        // Dragging rows 1 and 2 onto row 1 steps past both, to row 3.
        const int next = Items->IndexOfObject(before) + 1;
        before = next < Items->Count() ? RowItem(next) : nullptr;
    }
    for (TCatItem* item : moved) {
        Items->Delete(Items->IndexOfObject(item));
        // Taken out of the catalog but not freed, as the same objects are put back below.
        FCat->Delete(item);
    }
    // Positions are looked up after the removal, which has shifted them. With A B C D, dropping A
    // on D leaves B C D, finds D at 2 and gives B C A D. Row and catalog position are tracked
    // apart, since the list need not show every item.
    int row = before ? Items->IndexOfObject(before) : Items->Count();
    int catIndex = before ? FCat->GetCollection()->IndexOf(before) : FCat->GetCount();
    const int first = row;
    for (TCatItem* item : moved) {
        if (catIndex < FCat->GetCount())
            FCat->AtInsert(catIndex, item);
        else
            FCat->AddItem(item, false);
        item->SetCat(FCat);
        Items->InsertObject(row, item->GetListSymbol(), item);
        ++row;
        ++catIndex;
    }
    DropWorkItem();
    DeselectAll();
    if (GetMultiSelect())
        for (int i = first; i < row; ++i) SetSelected(i, true);
    if (!moved.empty()) SetItemIndex(first);
    // The remembered row no longer fits the new order; CommitEdit sets it again.
    FLastIndex = -1;
    CommitEdit();
}

void TEditCatListBox::ImportFromFile(int Index, const std::string& FileName)
{
    if (!FCat) return;
    std::string name = FileName;
    if (FCat->OnLoadItems) {
        bool useDefault = true;
        // The handler can change the name, or do the whole import itself and clear useDefault.
        FCat->OnLoadItems(this, name, useDefault);
        if (!useDefault) return;
    }
    if (name.empty()) {
        TOpenDialog dialog(nullptr);
        if (!CatEditAskFileName(dialog, FCat, FCat->OpenTitle, name)) return;
    }
    TCatEditTransferCat source(FCat, 100);
    // Loaded into a separate catalog first, so a file that fails to load leaves the list and the
    // current edits untouched.
    if (!source->LoadFromFile(name, CatEditSignatures(FCat), 0, true)) return;
    CommitEdit();
    DropWorkItem();
    int point = Index >= 0 ? Index : std::max(GetItemIndex(), 0);
    TCatCollection* items = source->GetCollection();
    while (items->Count() > 0) {
        TCatItem* item = source->GetItem(0);
        // Takes the item out of the source without freeing it; from here it must be either
        // inserted or deleted.
        source->AtDelete(0);
        const std::string symbol = item->GetProdSymbol();
        int listed = -1;
        if (!FCat->AllowDuplicates)
            for (int i = 0; i < Items->Count() && listed < 0; ++i)
                if (RowItem(i) && RowItem(i)->GetProdSymbol() == symbol) listed = i;
        if (listed < 0) {
            // Moving the insertion point along keeps the items in file order.
            if (InsertCatItem(point, item) >= 0) ++point;
            continue;
        }
        const int answer = ConfirmCancelFmtById(1953, {symbol});
        if (answer == mbrYes) {
            DeleteRow(listed);
            if (listed < point) --point;
            // The replacement takes the row of the item it replaces.
            InsertCatItem(listed, item);
        } else {
            delete item;
            // No skips only this item, while cancel ends the import. Items already inserted stay,
            // and those still in the source are freed below.
            if (answer != mbrNo) break;
        }
    }
    while (items->Count() > 0) source->AtFree(0);
    // The insertion point stands after the last inserted item, so one less selects that item.
    if (Items->Count() > 0) SetItemIndex(std::clamp(point - 1, 0, Items->Count() - 1));
    FLastIndex = -1;
    CommitEdit();
    FCat->AttachItems();
    DoChange();
}

void TEditCatListBox::ExportToFile(const std::string& FileName)
{
    if (!FCat) return;
    std::string name = FileName;
    if (FCat->OnStoreItems) {
        bool useDefault = true;
        // As on import, the handler can change the name or do the whole export itself.
        FCat->OnStoreItems(this, name, useDefault);
        if (!useDefault) return;
    }
    if (name.empty()) {
        TSaveDialog dialog(nullptr);
        if (!CatEditAskFileName(dialog, FCat, FCat->StoreTitle, name)) return;
    }
    TCatEditTransferCat target(FCat, 100);
    // Selected items are appended in list order. The objects themselves are passed, not copies,
    // and they still belong to FCat.
    for (int i = 0; i < Items->Count(); ++i)
        if (GetSelected(i) && RowItem(i)) target->GetCollection()->AtInsert(target->GetCount(), RowItem(i));
    target->SaveToFile(name, CatEditSignatures(FCat));
}
