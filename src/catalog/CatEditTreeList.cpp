/*
 * Drives an editable tree in which the focused row's item is the working item. When the focus
 * moves, FocusedChanged hands the row being left to SelectionChanged, which posts the form's
 * edits, refuses an empty symbol where the catalog forbids it, and otherwise reports the new row
 * and backs its item up for CancelEdit. FLastIndex, FWorkItem and FBackup describe the same row,
 * and FInCommit keeps focus changes made by the code itself from starting another commit.
 * Inserting and pasting ask AcceptsLeaving first and then place rows through InsertItemAt, while
 * deleting drops the backup before it frees items.
 */
#include "catalog/CatEditTreeList.h"

#include <algorithm>

#include "datafw/CatCollection.h"
#include "datafw/CatItemKinds.h"
#include "datafw/CatItems.h"
#include "controls/JwClipboard.h"
#include "foundation/MsgBox.h"
#include "foundation/ObjCollection.h"
#include "platform/rtl/SysUtils.h"

bool InsertNewItemBefore = false;
int32_t CatEditTreeDragCount = 0;

namespace {

TCatItem* CatEditNodeItem(const TcxTreeListNode* Node) { return Node ? dynamic_cast<TCatItem*>(Node->Data) : nullptr; }

// A copy of the item (with its class), owned by the caller.
TCatItem* CatEditCopy(const TCatItem* Item)
{
    TStreamableObject* copy = nullptr;
    Item->GetCopy(copy);
    auto* item = dynamic_cast<TCatItem*>(copy);
    // A copy that is no TCatItem is deleted here, so the caller gets null and nothing leaks.
    if (!item) delete copy;
    return item;
}

} // namespace

TCatEditTreeList::TCatEditTreeList(TComponent* AOwner) : TCustomCatTreeList(AOwner)
{
    OptionsBehavior.AutoDragCopy = true;
}

TCatEditTreeList::~TCatEditTreeList() { Destroying(); }

TCatItem* TCatEditTreeList::NodeItem(int AbsoluteIndex) const
{
    if (AbsoluteIndex < 0 || AbsoluteIndex >= AbsoluteCount()) return nullptr;
    return CatEditNodeItem(AbsoluteItems(AbsoluteIndex));
}

// The focused row counts as selected even without the selection flag, so one focused row is enough
// for copy, delete and export. Items come in tree order.
std::vector<TCatItem*> TCatEditTreeList::SelectedItems() const
{
    std::vector<TCatItem*> items;
    for (TcxTreeListNode* n = TopNode(); n; n = n->GetNext())
        if (TCatItem* item = CatEditNodeItem(n); item && (n->GetSelected() || n == GetFocusedNode()))
            items.push_back(item);
    return items;
}

// The working item is set even when no backup is taken. Without CanDelete or CanEdit the backup
// stays null, and CanEditWorkingItem and CancelEdit then refuse.
void TCatEditTreeList::TakeBackup()
{
    FBackup.reset();
    TCatItem* item = CatEditNodeItem(GetFocusedNode());
    FWorkItem = item;
    if (item && item->CanDelete()) TakeBackupOf(item);
}

void TCatEditTreeList::TakeBackupOf(TCatItem* Item)
{
    FBackup.reset(Item && Item->CanEdit() ? CatEditCopy(Item) : nullptr);
}

void TCatEditTreeList::ReportFocused()
{
    TCatItem* item = GetFocusedItem();
    if (OnChangeItem) OnChangeItem(this, item);
    if (GetCat()) GetCat()->DoItemSelChange(item, false);
}

bool TCatEditTreeList::SelectionChanged(int OldIndex, bool TakeData)
{
    TCustomCat* cat = GetCat();
    if (FInCommit || !cat || !NeedAllItemData) return true;
    // Set before the form posts and the focus is moved, so that a FocusedChanged raised meanwhile
    // goes straight to the base class. Each way out below has to clear it again.
    FInCommit = true;
    // The item form posts its edits into the working item.
    if (TakeData) cat->DoItemSelChange(nullptr, true);
    // Looked up after the form has posted, so the symbol check sees the edited value.
    TCatItem* work = NodeItem(OldIndex);
    if (cat->IsEditing() && work && work->GetProdSymbol().empty() && !cat->AllowEmptySymbols) {
        ShowErrorById(1947);
        // The focus goes back to the row that cannot be left.
        SetFocusedNode(AbsoluteItems(OldIndex));
        if (OnChangeItem) OnChangeItem(this, work);
        cat->DoItemSelChange(work, false);
        FInCommit = false;
        return false;
    }
    // The focus is still on OldIndex when AcceptsLeaving calls. The working item and its backup
    // then stay as they are, and only the check has been made.
    if (GetFocusedNode() && GetFocusedNode()->AbsoluteIndex() != OldIndex) {
        ReportFocused();
        TakeBackup();
    }
    FLastIndex = GetFocusedNode() ? GetFocusedNode()->AbsoluteIndex() : -1;
    FInCommit = false;
    return true;
}

bool TCatEditTreeList::AcceptsLeaving()
{
    if (!GetFocusedNode()) return true;
    return SelectionChanged(GetFocusedNode()->AbsoluteIndex(), true);
}

void TCatEditTreeList::FocusedChanged()
{
    if (!FInCommit) {
        const int old = FLastIndex;
        const int now = GetFocusedNode() ? GetFocusedNode()->AbsoluteIndex() : -1;
        if (old != now) {
            // An index alone is not enough, since inserted, moved or deleted rows shift it. Only
            // when the old row still holds the working item is there something to commit;
            // otherwise the new row is simply taken over.
            if (old >= 0 && old < AbsoluteCount() && NodeItem(old) == FWorkItem) {
                // On refusal SelectionChanged has already put the focus back, so the base class is
                // not told of a change.
                if (!SelectionChanged(old, true)) return;
            } else {
                FLastIndex = now;
                ReportFocused();
                TakeBackup();
            }
        }
    }
    TCustomCatTreeList::FocusedChanged();
}

void TCatEditTreeList::DoStartDrag(std::unique_ptr<TDragControlObject>& DragObject)
{
    // The item is remembered rather than its index, because the drop changes the index. DoEndDrag
    // finds the row again by this pointer.
    FDragItem = GetFocusedItem();
    TCustomCatTreeList::DoStartDrag(DragObject);
}

void TCatEditTreeList::DoEndDrag(TObject* Target, int X, int Y)
{
    TCatItem* dragged = FDragItem;
    FDragItem = nullptr;
    TCustomCatTreeList::DoEndDrag(Target, X, Y);
    if (Target != this) return;
    // The dragged row moved: it takes the focus again, as the working item.
    const int index = dragged ? FindNodeByItem(dragged) : -1;
    if (index >= 0) {
        // Set before the focus moves, so that FocusedChanged finds the old and new index equal and
        // starts no commit.
        FLastIndex = index;
        SetFocusedNode(AbsoluteItems(index));
    }
    FLastIndex = GetFocusedNode() ? GetFocusedNode()->AbsoluteIndex() : -1;
    ReportFocused();
    TakeBackup();
    ++CatEditTreeDragCount;
    if (GetCat() && GetCat()->OnMovedItems) GetCat()->OnMovedItems(GetCat());
}

bool TCatEditTreeList::CanEditWorkingItem() const
{
    return GetFocusedNode() && FBackup && GetCat() && GetCat()->IsEditing();
}

// Copies the backup's values into the existing working item instead of replacing the object, so
// pointers held by the row and the catalog stay valid.
bool TCatEditTreeList::CancelEdit()
{
    if (!CanEditWorkingItem() || !FWorkItem || !FWorkItem->CanEdit()) return false;
    // The link to the row is kept aside and put back after the copy, because the backup is not the
    // object the row belongs to.
    TObject* node = FWorkItem->GetTreeNode();
    TStreamableObject* target = FWorkItem;
    FBackup->GetCopy(target);
    FWorkItem->SetTreeNode(node);
    FBackup.reset();
    FWorkItem = nullptr;
    // A new backup is made from the restored values, so editing can go on and be cancelled again.
    TakeBackup();
    ReportFocused();
    Invalidate();
    return true;
}

bool TCatEditTreeList::CanInsert() const
{
    return GetCat() && GetCat()->IsEditing() && (GetCat()->OnGetNewItem || GetCat()->NewItemClass);
}

bool TCatEditTreeList::CanImport() const { return GetCat() && GetCat()->OnLoadItems; }

bool TCatEditTreeList::CanExport() const
{
    return GetCat() && GetCat()->OnStoreItems && !SelectedItems().empty();
}

// One deletable item among the selected ones is enough; DeleteSelected skips the others.
bool TCatEditTreeList::CanDelete() const
{
    if (!GetCat() || !GetCat()->IsEditing()) return false;
    for (TCatItem* item : SelectedItems())
        if (item->CanEdit() && item->CanDelete()) return true;
    return false;
}

bool TCatEditTreeList::CanCopy() const
{
    return GetCat() && GetCat()->HasClipboardFormat() && !SelectedItems().empty();
}

bool TCatEditTreeList::CanPaste() const
{
    return GetCat() && GetCat()->HasClipboardFormat() && GetCat()->IsEditing() && TheClipboard &&
           TheClipboard->DataType() == GetCat()->GetClipboardFormat();
}

bool TCatEditTreeList::CanCut() const
{
    return GetCat() && GetCat()->IsEditing() && GetCat()->HasClipboardFormat() && CanDelete();
}

bool TCatEditTreeList::CanMultiSelect() const { return MultiSelect && AbsoluteCount() > 1; }

void TCatEditTreeList::SelectAll()
{
    if (!CanSelectAll()) return;
    std::vector<TcxTreeListNode*> all;
    for (TcxTreeListNode* n = TopNode(); n; n = n->GetNext()) all.push_back(n);
    ViewSelectionChanged(all);
}

// Collects the deletable rows first and deletes them afterwards, so the walk through the tree
// never stands on a removed node. The answer is also mbrNo when there is nothing to delete.
int TCatEditTreeList::DeleteSelected(bool Ask)
{
    TCustomCat* cat = GetCat();
    if (!cat || !cat->IsEditing()) return mbrNo;
    std::vector<TcxTreeListNode*> nodes;
    for (TcxTreeListNode* n = TopNode(); n; n = n->GetNext())
        if (TCatItem* item = CatEditNodeItem(n);
            item && (n->GetSelected() || n == GetFocusedNode()) && item->CanEdit() && item->CanDelete())
            nodes.push_back(n);
    if (nodes.empty()) return mbrNo;
    if (Ask) {
        const int answer = ConfirmById(1949);
        if (answer != mbrYes) return answer;
    }
    // The working item may be among those freed below, so neither its pointer nor its backup may
    // outlive this point.
    FBackup.reset();
    FWorkItem = nullptr;
    const int first = nodes.front()->AbsoluteIndex();
    BeginUpdate();
    FInCommit = true;
    // Deepest first, so that a deleted parent never frees a node still listed.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        TcxTreeListNode* n = *it;
        TCatItem* item = CatEditNodeItem(n);
        bool allowed = true;
        if (cat->OnDeleteItemQuery) cat->OnDeleteItemQuery(this, item, allowed);
        if (!allowed) continue;
        while (n->HasChildren()) n->GetFirstChild()->MoveTo(n, tlamInsert);
        // The children have been moved out in front of the row by now, so they survive it. The row
        // goes before its item is freed, so no row is left pointing to a freed item.
        n->Delete();
        cat->FreeItem(item);
    }
    FInCommit = false;
    EndUpdate();
    // With no last index, FocusedChanged reports and backs up the next focused row without trying
    // to commit a deleted one.
    FLastIndex = -1;
    // The focus goes to the row that moved up, or to the last one. With rows 8 and 9 of 10
    // deleted, first is 8, 8 rows remain and row 7 is focused.
    if (AbsoluteCount() > 0) SetFocusedNode(AbsoluteItems(std::min(first, AbsoluteCount() - 1)));
    if (OnChange) OnChange(this);
    return mbrYes;
}

// A null Item asks for a new one, from OnGetNewItem first and then from NewItemClass. A negative
// Index means the first row and one past the end appends at the top level; with AsChild and a
// focused row the Index is not used.
int TCatEditTreeList::InsertItemAt(int Index, TCatItem* Item, bool AsChild)
{
    TCustomCat* cat = GetCat();
    if (!cat || !cat->IsEditing()) return -1;
    Index = std::max(Index, 0);
    bool allowed = true;
    if (Item) {
        if (cat->OnInsertItemQuery) cat->OnInsertItemQuery(this, Item, allowed);
        // A refused item that already stands in the tree answers with its present row.
        if (!allowed) return Item->GetTreeNode() ? static_cast<TcxTreeListNode*>(Item->GetTreeNode())->AbsoluteIndex() : -1;
    } else {
        if (cat->OnGetNewItem) cat->OnGetNewItem(this, Item);
        if (!Item && cat->NewItemClass) Item = cat->NewItemClass();
        if (!Item) return -1;
        Item->SetProdSymbol("");
        if (cat->OnInsertItemQuery) cat->OnInsertItemQuery(this, Item, allowed);
        if (!allowed) {
            // A new item that is refused has no other owner yet.
            delete Item;
            return -1;
        }
    }
    // Insertion order, so that the item stands where its row stands.
    const uint8_t sortMode = cat->GetSortMode();
    cat->SetSortModeFlag(0);
    cat->AddItem(Item, true);
    cat->SetSortModeFlag(sortMode);
    TcxTreeListNode* at = Index < AbsoluteCount() ? AbsoluteItems(Index) : nullptr;
    TcxTreeListNode* focused = GetFocusedNode();
    // The new row has no item until Data is set below, so a focus change raised in between must
    // not be handled as a move to a finished row.
    FInCommit = true;
    TcxTreeListNode* node = nullptr;
    if (AsChild && focused) {
        node = focused->AddChild();
    } else if (at) {
        node = at->Insert();
    } else {
        node = Root()->AddChild();
    }
    node->Data = Item;
    Item->SetTreeNode(node);
    FInCommit = false;
    if (cat->OnAfterInsertItem) cat->OnAfterInsertItem(cat, this, Item);
    return node->AbsoluteIndex();
}

void TCatEditTreeList::ProposeSymbol(TCatItem* Item, TCatItem& Focused)
{
    // A new item without a symbol follows the focused one's numbering, unless that symbol is taken.
    auto* item = dynamic_cast<TSDCatItem*>(Item);
    if (!item || !GetCat() || !Trim(item->GetProdSymbol()).empty()) return;
    item->SetProdSymbol(Focused.GetDisplaySymbol());
    // An emptied symbol leaves the choice to the user, and SelectionChanged will hold the row
    // until one is entered if the catalog requires it.
    if (!item->TakeNextSymbol() || GetCat()->FindOtherByDisplaySymbol(item->GetDisplaySymbol(), item, false))
        item->SetProdSymbol("");
}

void TCatEditTreeList::InsertNewItem()
{
    if (!CanInsert() || !AcceptsLeaving()) return;
    if (IsEditing()) HideEditor(false);
    TcxTreeListNode* focused = GetFocusedNode();
    int index = focused ? focused->AbsoluteIndex() : AbsoluteCount();
    // After the focused row and its children.
    if (focused && !InsertNewItemBefore) {
        // Climbs until an ancestor has a next sibling. With A in row 0, its children B and C in 1
        // and 2, and D in 3, focus on A or on C gives 3, and focus on B gives 2. With nothing
        // further down, the new row is appended.
        TcxTreeListNode* next = focused->GetNextSibling();
        for (TcxTreeListNode* p = focused->Parent(); !next && p && !p->IsRoot(); p = p->Parent())
            next = p->GetNextSibling();
        index = next ? next->AbsoluteIndex() : AbsoluteCount();
    }
    TCatItem* before = CatEditNodeItem(focused);
    const int row = InsertItemAt(index, nullptr, false);
    if (row < 0) return;
    // Done before the row gets the focus, so that the form and the backup start with the proposed
    // symbol.
    if (before) ProposeSymbol(CatEditNodeItem(AbsoluteItems(row)), *before);
    ClearSelection();
    SetFocusedNode(AbsoluteItems(row));
    if (OnChange) OnChange(this);
}

void TCatEditTreeList::CopySelection()
{
    if (!CanCopy() || !TheClipboard) return;
    auto data = std::make_unique<TCollectionClipboardData>(GetCat()->GetClipboardFormat());
    for (TcxTreeListNode* n = TopNode(); n; n = n->GetNext()) {
        TCatItem* item = CatEditNodeItem(n);
        if (!item || !(n->GetSelected() || n == GetFocusedNode())) continue;
        // Noted on the item before copying, so that the copy carries the level of its row.
        item->SetTreeLevel(static_cast<uint16_t>(n->Level()));
        if (TCatItem* copy = CatEditCopy(item)) {
            // The copies are cut loose from catalog and tree, since the clipboard may keep them
            // longer than either lives.
            copy->SetCat(nullptr);
            copy->SetTreeNode(nullptr);
            data->Add(copy);
        }
    }
    TheClipboard->SetData(data.release());
}

void TCatEditTreeList::PasteItems()
{
    if (!CanPaste() || !AcceptsLeaving()) return;
    auto* data = dynamic_cast<TCollectionClipboardData*>(TheClipboard->GetData());
    if (!data) return;
    TcxTreeListNode* focused = GetFocusedNode();
    int index = focused ? focused->AbsoluteIndex() + (InsertNewItemBefore ? 0 : 1) : AbsoluteCount();
    int first = -1, last = -1;
    for (int32_t i = 0; i < data->Items()->Count(); ++i) {
        auto* source = dynamic_cast<TCatItem*>(data->Items()->At(i));
        // Each paste inserts copies of its own, so the clipboard's items stay available for the
        // next paste.
        TCatItem* item = source ? CatEditCopy(source) : nullptr;
        if (!item) continue;
        item->SetPredefinied(false);
        std::string symbol;
        MakeUniqueSymbol(GetCat(), item->GetProdSymbol(), symbol);
        item->SetProdSymbol(symbol);
        const int row = InsertItemAt(index, item, false);
        if (row < 0) continue;
        if (first < 0) first = row;
        last = row;
        // The next item goes right below this one, which keeps the copied order: after row 4 comes
        // row 5.
        index = row + 1;
    }
    GetCat()->AttachItems();
    if (last < 0) return;
    ClearSelection();
    SetFocusedNode(AbsoluteItems(InsertNewItemBefore ? first : last));
    if (OnChange) OnChange(this);
}

void TCatEditTreeList::CutSelection(bool Ask)
{
    // Copying has to come first, since deleting frees the items. The clipboard keeps the copies
    // even when the confirmation is declined.
    CopySelection();
    DeleteSelected(Ask);
}
