#pragma once
// The editable catalog tree: the focused row's item is the working item, with a backup taken
// when editing starts; leaving the row commits it (refused while its symbol is empty), Cancel
// gives the backup's values back; rows are inserted, deleted, copied, cut and pasted through the
// program's clipboard in the catalog's clipboard format.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalog/CatTreeLists.h"

// New items go before the focused row when set, after it otherwise ("TreeList",
// "InsertNewItemBefore" in settings store 1).
extern bool InsertNewItemBefore;
// Drags that ended inside an editable tree.
extern int32_t CatEditTreeDragCount;

class TCatEditTreeList : public TCustomCatTreeList {
public:
    explicit TCatEditTreeList(TComponent* AOwner);
    ~TCatEditTreeList() override;

    bool DefaultDrag = true;
    bool NeedAllItemData = true;
    TCatItem* GetWorkingItem() const { return FWorkItem; }

    // Commits the working item (the row at OldIndex): false, with the focus back at OldIndex,
    // when its symbol is empty in a catalog that forbids empty symbols. TakeData lets the item
    // form post its edits first.
    bool SelectionChanged(int OldIndex, bool TakeData);
    // Whether the focused row may be left: nothing to commit, or the commit succeeds.
    bool AcceptsLeaving();
    bool CancelEdit();
    // Confirmation 1949 when Ask; the answer (mbrYes when nothing was asked).
    int DeleteSelected(bool Ask);
    // The new item's row, -1 when none was placed.
    int InsertItemAt(int Index, TCatItem* Item, bool AsChild);
    void InsertNewItem();
    void CopySelection();
    void PasteItems();
    void CutSelection(bool Ask);
    void SelectAll();
    // Adds the items of a catalog file at the focused row (a dialog asks for a blank name); a
    // symbol the catalog holds is offered a unique one (message 1952), a predefined holder
    // keeps its symbol and the file's item is dropped.
    void ImportFromFile(const std::string& FileName);
    // Writes the selected rows' items into a catalog file (a dialog asks for a blank name).
    void ExportToFile(const std::string& FileName);
    // Edits the item in its own window with the working copy kept: 1 when confirmed (the row is
    // focused), otherwise the item's values come back; 2 when the focused item cannot be left.
    int EditInForm(TCatItem* Item);

    bool CanEditWorkingItem() const;
    bool HasFocusedNode() const { return GetFocusedNode() != nullptr; }
    bool CanInsert() const;
    bool CanImport() const;
    bool CanExport() const;
    bool CanDelete() const;
    bool CanCopy() const;
    bool CanPaste() const;
    bool CanCut() const;
    bool CanMultiSelect() const;
    bool CanSelectAll() const { return MultiSelect && AbsoluteCount() > 0; }

protected:
    void FocusedChanged() override;
    void DoStartDrag(std::unique_ptr<TDragControlObject>& DragObject) override;
    // After a drag inside the tree: the dragged row is focused again (it moved), the drag is
    // counted and the catalog's OnMovedItems fires.
    void DoEndDrag(TObject* Target, int X, int Y) override;

private:
    // A new item takes the symbol after the focused item's when no other item has it.
    void ProposeSymbol(TCatItem* Item, TCatItem& Focused);
    TCatItem* NodeItem(int AbsoluteIndex) const;
    std::vector<TCatItem*> SelectedItems() const;
    void TakeBackup();
    void TakeBackupOf(TCatItem* Item);
    void ReportFocused();

    TCatItem* FWorkItem = nullptr;
    std::unique_ptr<TCatItem> FBackup;
    int FLastIndex = -1;
    bool FInCommit = false;
    TCatItem* FDragItem = nullptr;
};
