// The catalog module's passes over the whole catalog, its editing and viewing entries, the
// handlers of the item table, the new-item and get-data events and the symbol check.
#include <algorithm>

#include "datafw/CatCollection.h"
#include "datafw/CatItems.h"
#include "catalog/DMCustomDatCat.h"
#include "datafw/JwDB.h"
#include "foundation/FileRoutines.h"
#include "foundation/FileVerInfo.h"
#include "platform/gui/Bars.h"
#include "platform/gui/Forms.h"

TFileVerInfo* TDM_CustomDatCat::GetDocFileVerInfo()
{
    // Built on the first call and kept until the program ends, so every caller gets the same
    // pointer and must not delete it.
    static TFileVerInfo signature(true, "VORCDDOC1.00");
    return &signature;
}

// The result is true whatever the pass over Cat finds, unlike CheckItemsData, CheckItemsOwners and
// CheckItemsCalc, which hand back Cat's own answer.
bool TDM_CustomDatCat::CheckItemsRoots(int32_t Mask)
{
    // Items nobody can name yet have their root state settled first.
    for (int32_t i = 0; i < Cat->GetCount(); ++i) {
        TCatItem* item = Cat->GetItem(i);
        if (!item->GetProdSymbol().empty()) continue;
        // Neither flag nor pair is read afterwards; the call is made for its effect on the item.
        bool flag = false;
        TIntPair pair{};
        item->GetRootState(flag, pair, 0);
    }
    Cat->CheckItemsRoot(static_cast<uint32_t>(Mask));
    return true;
}

bool TDM_CustomDatCat::CheckItemsData(int32_t Mask) { return Cat->CheckItemsHasRoot(static_cast<uint32_t>(Mask)); }
bool TDM_CustomDatCat::CheckItemsOwners() { return Cat->CheckItemsOwner(); }
bool TDM_CustomDatCat::CheckItemsCalc() { return Cat->CheckItemsHasOwnerInfo(0); }
void TDM_CustomDatCat::ComputeItems() { Cat->RecomputeAllItems(); }
void TDM_CustomDatCat::ChangeItems() { Cat->ChangeAllItems(); }
void TDM_CustomDatCat::RecalcItems() { Cat->RecalcAllItems(); }

bool TDM_CustomDatCat::UpdateItems()
{
    Cat->UpdateAllItems();
    return true;
}

void TDM_CustomDatCat::ResetItems() { Cat->ResetItems(); }

void TDM_CustomDatCat::EditCatItemAt(const std::string& Symbol, TControl* Control, std::string& Result,
                                     int32_t ExtraValue)
{
    // LoadCatalogs opens only the index, so Cat may still be unloaded here. The load takes sort
    // mode 0 and brings in blocks and pictures but no documents.
    if (Cat->NeedsLoading()) LoadFullCatalog(0, false, true, true);
    Cat->EditItemAt(Symbol, true, Result, nullptr, nullptr, Control, ExtraValue);
    // Runs after each edit that returns, even when Result names no item; an exception from
    // EditItemAt skips it.
    SaveUserItems();
}

void TDM_CustomDatCat::EditCatItemFromButton(int32_t ExtraValue, int32_t, TCustomForm* Form, TdxBarButton* Button)
{
    if (Button) Button->SetDown(true);
    std::string result;
    // The button is raised on both ways out, so a failed edit cannot leave it down; the exception
    // still reaches the caller.
    try {
        // EditCatItemAt keeps the user's items apart after the edit.
        EditCatItemAt({}, Form, result, ExtraValue);
    } catch (...) {
        if (Button) Button->SetDown(false);
        throw;
    }
    if (Button) Button->SetDown(false);
}

void TDM_CustomDatCat::EditCatItem(const std::string& Symbol,
                                   const std::function<void(TObject* Data, const std::string& Symbol)>& Callback,
                                   TObject* Data)
{
    std::string result;
    EditItemBySymbol(Symbol, result);
    // Called before this method returns, and only when a function was given, because calling an
    // empty std::function raises.
    if (Callback) Callback(Data, result);
}

void TDM_CustomDatCat::ViewCatItem(const std::string& Symbol, const TIntSet* Data, std::string& Result)
{
    try {
        Cat->ViewItem(Symbol, Data, Result);
    } catch (...) {
        Cat->DoItemSelChange(nullptr, false);
        throw;
    }
    Cat->DoItemSelChange(nullptr, false);
}

// With vm_NoValidate the controls are posted unchecked. With vm_OnlyValidate they are checked and
// Result is returned without posting. The remaining modes post only after the check passes, so a
// failed check leaves Modified as the caller had it.
void TDM_CustomDatCat::CatGetDataFromControls(TObject*, TCatItem* CatItem, bool ShowErrMsg, TValidateMode ValidateMode,
                                              bool& Modified, bool& Result)
{
    // Without an item the record stays linked to whatever it showed before.
    if (CatItem) LinkObject(CatItem);
    if (ValidateMode != vm_NoValidate) {
        Result = R_CatItem->CheckControls(ShowErrMsg);
        if (ValidateMode == vm_OnlyValidate || !Result) return;
    }
    // Cleared first so that the flag afterwards tells about this post alone. The caller's Modified
    // is then only ever raised: true on entry stays true even if the post changes nothing.
    R_CatItem->Modified = false;
    R_CatItem->PostControls();
    Modified = Modified || R_CatItem->Modified;
    Result = true;
}

void TDM_CustomDatCat::CatGetNewItem(TObject*, TCatItem*& NewItem)
{
    // A catalog without an item class yields nullptr, which TD_CatItemsInsRow takes as a refusal
    // to insert.
    NewItem = Cat->NewItemClass ? Cat->NewItemClass() : nullptr;
}

void TDM_CustomDatCat::PF_SymbolCheckText(TCustomJwField* Sender, bool ShowErrMsg, bool ValidateStrict,
                                          const std::string& Text, uint8_t& Result, bool& UseDefaultProc)
{
    // The default check is switched off because the field's own check is called below; Result 0
    // means the text is accepted.
    UseDefaultProc = false;
    Result = 0;
    if (Sender->GetReadOnly()) return;
    Result = Sender->CheckTextValue(Text, ValidateStrict, ShowErrMsg);
    if (Result != 0) return;
    // The cast also gives nullptr when no item is linked. Without an item in a catalog there is
    // nothing to compare with, and the field's own result of 0 stands.
    auto* item = dynamic_cast<TCatItem*>(R_CatItem->GetLinkedObject());
    if (!item || !item->GetCat()) return;
    // The search starts at the root catalog, and the item itself is passed along so that its own
    // symbol does not count as a duplicate.
    Result = static_cast<uint8_t>(CheckSymbolUnique(item->GetCat()->GetRootCat(), Text, item));
    if (Result != 0 && ShowErrMsg) ShowCheckResult();
}

void TDM_CustomDatCat::TD_CatItemsGetCount(TObject*, int32_t& Count) { Count = Cat->GetCount(); }

void TDM_CustomDatCat::TD_CatItemsGetRecordLinkedObject(TObject*, int32_t Row, TObject*& Object)
{
    // With three items, rows 0 to 2 give an item, while -1 and 3 give nullptr.
    Object = Row >= 0 && Row < Cat->GetCount() ? Cat->GetItem(Row) : nullptr;
}

void TDM_CustomDatCat::TD_CatItemsDelRow(TObject*, int32_t Row, bool& IsOk)
{
    IsOk = false;
    if (Row < 0 || Row >= Cat->GetCount()) return;
    // The record must not keep showing the item it is about to lose.
    if (R_CatItem->GetLinkedObject() == Cat->GetItem(Row)) UnlinkItemRecord();
    Cat->AtFree(Row);
    IsOk = true;
}

void TDM_CustomDatCat::TD_CatItemsInsRow(TObject* Sender, int32_t Row, bool& IsOk)
{
    IsOk = false;
    if (!Cat->OnGetNewItem) return;
    TCatItem* item = nullptr;
    Cat->OnGetNewItem(Sender, item);
    if (!item) return;
    // A row equal to the count is allowed and appends. With three items, row 7 becomes 3 and row
    // -1 becomes 0.
    Cat->AtInsert(std::clamp(Row, 0, Cat->GetCount()), item);
    IsOk = true;
}
