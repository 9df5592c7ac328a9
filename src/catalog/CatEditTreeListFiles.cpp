// The editable tree's items read from and written to catalog files, and an item edited in its
// own window.
#include <algorithm>
#include <vector>

#include "datafw/CatCollection.h"
#include "catalog/CatEditTreeList.h"
#include "catalog/CatFileTransfer.h"
#include "catalog/CatItemForm.h"
#include "datafw/CatItems.h"
#include "foundation/MsgBox.h"
#include "platform/gui/FileDialogs.h"
#include "platform/rtl/Files.h"

// Loads the file into a temporary transfer catalog and moves its items over one by one from the
// front, settling symbol conflicts on the way. Each item taken out is either inserted into the
// tree's catalog or deleted here.
void TCatEditTreeList::ImportFromFile(const std::string& FileName)
{
    TCustomCat* cat = GetCat();
    if (!cat) return;
    if (IsEditing()) HideEditor(false);
    std::string name = FileName;
    if (cat->OnLoadItems) {
        // The handler may fill in the name, or do the whole import itself and clear the flag.
        bool useDefault = true;
        cat->OnLoadItems(this, name, useDefault);
        if (!useDefault) return;
    }
    if (name.empty()) {
        TOpenDialog dialog(nullptr);
        if (!CatEditAskFileName(dialog, cat, cat->OpenTitle, name)) return;
        cat->InitialDir = ExtractFilePath(name);
    }
    TCatEditTransferCat source(cat, 100);
    if (!source->LoadFromFile(name, CatEditSignatures(cat), 0, true)) return;
    // Asked only after the file has loaded, so a cancelled dialog or a failed load leaves the
    // working row untouched.
    if (!AcceptsLeaving()) return;
    int point = GetFocusedNode() ? GetFocusedNode()->AbsoluteIndex() : AbsoluteCount();
    // Holds a "yes to all" or "no to all" answer for the remaining conflicts; 0 means the user is
    // asked each time.
    int forAll = 0;
    bool inserted = false;
    TCatCollection* items = source->GetCollection();
    while (items->Count() > 0) {
        TCatItem* item = source->GetItem(0);
        // Takes the item out without freeing it, unlike AtFree below; from here on this loop is
        // responsible for it.
        source->AtDelete(0);
        item->SetPredefinied(false);
        TCatItem* held = cat->AllowDuplicates ? nullptr : cat->FindByDisplaySymbol(item->GetDisplaySymbol(), true);
        if (held) {
            if (held->GetPredefinied()) {
                delete item;
                continue;
            }
            std::string unique;
            MakeUniqueSymbol(cat, item->GetProdSymbol(), unique);
            int answer = forAll;
            if (!answer)
                answer = ShowMessageById("", 1952, mbsYesYesAllNoNoAllClose | mbiQuestion,
                                         {held->GetCat() ? held->GetCat()->Caption : cat->Caption,
                                          item->GetDisplaySymbol(), unique});
            if (answer == mbrYesToAll || answer == mbrNoToAll) forAll = answer;
            if (answer != mbrYes && answer != mbrYesToAll) {
                delete item;
                // A "no" skips just this item. Any other refusal, such as closing the message,
                // ends the import, while rows already inserted stay.
                if (answer == mbrNo || answer == mbrNoToAll) continue;
                break;
            }
            item->SetProdSymbol(unique);
        }
        const int row = InsertItemAt(point, item, false);
        if (row < 0) continue;
        point = row + 1;
        inserted = true;
    }
    // What the loop left behind was never inserted.
    while (items->Count() > 0) source->AtFree(0);
    cat->AttachItems();
    // After insertions, point is one past the last new row: three items placed from row 4 leave it
    // at 7, and row 6 gets the focus.
    if (AbsoluteCount() > 0) SetFocusedNode(AbsoluteItems(std::clamp(point - 1, 0, AbsoluteCount() - 1)));
    if (inserted && OnChange) OnChange(this);
}

void TCatEditTreeList::ExportToFile(const std::string& FileName)
{
    TCustomCat* cat = GetCat();
    if (!cat) return;
    std::string name = FileName;
    if (cat->OnStoreItems) {
        bool useDefault = true;
        cat->OnStoreItems(this, name, useDefault);
        if (!useDefault) return;
    }
    if (name.empty()) {
        TSaveDialog dialog(nullptr);
        if (!CatEditAskFileName(dialog, cat, cat->StoreTitle, name)) return;
    }
    TCatEditTransferCat target(cat, 100);
    // Inserting at the current count appends, so the file keeps the tree's order.
    for (TCatItem* item : SelectedItems()) target->GetCollection()->AtInsert(target->GetCount(), item);
    target->SaveToFile(name, CatEditSignatures(cat));
}

// Works like an edit in the row followed by CancelEdit, but for any item and within one call. A
// missing catalog or item gives 0.
int TCatEditTreeList::EditInForm(TCatItem* Item)
{
    TCustomCat* cat = GetCat();
    if (!cat || !Item) return 0;
    if (IsEditing()) HideEditor(false);
    if (Item != GetFocusedItem() && !AcceptsLeaving()) return 2;
    // A fresh backup of the item's values, given back unless the window confirms.
    FBackup.reset();
    FWorkItem = Item;
    // Stays null for an item that cannot be edited, and then there is nothing to give back below.
    TakeBackupOf(Item);
    const int answer = EditCatItemInForm(this, Item, Item, cat);
    if (answer == 1) {
        if (auto* node = dynamic_cast<TcxTreeListNode*>(Item->GetTreeNode())) SetFocusedNode(node);
    } else if (FBackup) {
        // As in CancelEdit, the link to the row must survive the copying back of the values.
        TObject* node = Item->GetTreeNode();
        TStreamableObject* target = Item;
        FBackup->GetCopy(target);
        Item->SetTreeNode(node);
    }
    FBackup.reset();
    Invalidate();
    return answer;
}
