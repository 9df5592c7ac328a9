// The catalog's side of its dialogs: which dialog runs, in which display mode, and the hand-over
// of a small catalog to its larger index catalog.
#include "datafw/CatDlg.h"
#include "datafw/CatManagerDlg.h"
#include "controls/EditTypes.h"
#include "foundation/MsgBox.h"
#include "platform/gui/InputEvents.h"

namespace {

// Runs a catalog call in the display mode and puts the catalog's own mode back afterwards.
class TCatOpsModeKeeper {
public:
    TCatOpsModeKeeper(TCustomCat* Cat, TCatDisplayMode Mode) : FCat(Cat), FSaved(Cat->DisplayMode)
    {
        Cat->DisplayMode = Mode;
    }
    ~TCatOpsModeKeeper() { FCat->DisplayMode = FSaved; }
    TCatOpsModeKeeper(const TCatOpsModeKeeper&) = delete;
    TCatOpsModeKeeper& operator=(const TCatOpsModeKeeper&) = delete;

private:
    TCustomCat* FCat;
    TCatDisplayMode FSaved;
};

// The dialog gets the catalog and the item types for this call only.
class TCatOpsDialogCall {
public:
    TCatOpsDialogCall(TCatDlg* Dlg, TCustomCat* Cat, const TIntSet* ItemTypes) : FDlg(Dlg)
    {
        Dlg->SetCatalog(Cat);
        Dlg->ItemTypes = ItemTypes;
    }
    ~TCatOpsDialogCall() { FDlg->ItemTypes = nullptr; }
    TCatOpsDialogCall(const TCatOpsDialogCall&) = delete;
    TCatOpsDialogCall& operator=(const TCatOpsDialogCall&) = delete;

private:
    TCatDlg* FDlg;
};

void CatOpsNotify(TCustomCat* Cat, const std::string& Symbol, const std::string& Result, const TCatChoiceEvent& Callback,
                  TObject* Form)
{
    if (Callback && Result != Symbol && Result != NothingChosen) Callback(Form, Cat, Result, nullptr);
}

} // namespace

void TCustomCat::SetSelectCatDlg(TCatDlg* Value)
{
    FSelectCatDlg = Value;
    if (Value) Value->FreeNotification(this);
}

void TCustomCat::SetViewCatDlg(TCatDlg* Value)
{
    FViewCatDlg = Value;
    if (Value) Value->FreeNotification(this);
}

void TCustomCat::SetEditCatDlg(TCatDlg* Value)
{
    FEditCatDlg = Value;
    if (Value) Value->FreeNotification(this);
}

void TCustomCat::SetCatManagerDlg(TCatManagerDlg* Value)
{
    FCatManagerDlg = Value;
    if (Value) Value->FreeNotification(this);
}

void TCustomCat::DialogRemoved(TComponent* AComponent)
{
    if (AComponent == FEditCatDlg) FEditCatDlg = nullptr;
    if (AComponent == FSelectCatDlg) FSelectCatDlg = nullptr;
    if (AComponent == FViewCatDlg) FViewCatDlg = nullptr;
    if (AComponent == FCatManagerDlg) FCatManagerDlg = nullptr;
}

bool TCustomCat::GetSelectEx() const
{
    return SelectEx && !(FViewCatDlg && HasCatOption(FViewCatDlg->GetOptions(), voNoViewEx));
}

bool TCustomCat::GetViewEx() const
{
    return ViewEx && !(FViewCatDlg && HasCatOption(FViewCatDlg->GetOptions(), voNoViewEx));
}

void TCustomCat::SetDialogMode(TCatDisplayMode Mode)
{
    for (TCustomCat* c = this; c; c = c->GetLinkedCat())
        if (c->DisplayMode != Mode) c->DisplayMode = Mode;
}

void TCustomCat::SaveDialogMode()
{
    for (TCustomCat* c = this; c; c = c->GetLinkedCat()) c->SavedDisplayMode = c->DisplayMode;
}

void TCustomCat::RestoreDialogMode()
{
    for (TCustomCat* c = this; c; c = c->GetLinkedCat()) c->DisplayMode = c->SavedDisplayMode;
}

TCatDlg* TCustomCat::GetCurrentDialog() const
{
    auto first = [](TCatDlg* a, TCatDlg* b, TCatDlg* c) { return a ? a : b ? b : c; };
    switch (DisplayMode) {
    case cdmSelectItem: return first(FSelectCatDlg, FViewCatDlg, FEditCatDlg);
    case cdmEditItems:
    case cdmEditandSelectItems: return first(FEditCatDlg, FSelectCatDlg, FViewCatDlg);
    default: return first(FViewCatDlg, FSelectCatDlg, FEditCatDlg);
    }
}

TCustomCat* TCustomCat::DialogTarget()
{
    TCustomCat* ind = IndCat;
    if (!ind || ind->GetCount() <= GetCount()) return this;
    if (!ind->PicturesCat) ind->PicturesCat = PicturesCat;
    return ind;
}

void TCustomCat::SelectItem(const std::string& Symbol, const TIntSet* ItemTypes, std::string& Result)
{
    TCustomCat* cat = DialogTarget();
    Result.clear();
    if (!cat->FSelectCatDlg) {
        ShowError("The SelectCatDlg is not connected.");
        return;
    }
    TCatOpsModeKeeper mode(cat, cdmSelectItem);
    TCatOpsDialogCall call(cat->FSelectCatDlg, cat, ItemTypes);
    cat->FSelectCatDlg->Select(Symbol, Result);
}

void TCustomCat::SelectItemOfTypes(const std::string& Symbol, const TIntSet* ItemTypes, std::string& Result)
{
    SelectItem(Symbol, ItemTypes, Result);
}

void TCustomCat::SelectItemNotify(const std::string& Symbol, const TIntSet* ItemTypes, std::string& Result,
                                  const TCatChoiceEvent& Callback, TObject* Form)
{
    SelectItemOfTypes(Symbol, ItemTypes, Result);
    CatOpsNotify(this, Symbol, Result, Callback, Form);
}

void TCustomCat::SelectItemEx(const std::string& Symbol, const TIntSet* ItemTypes, std::string& Result,
                              const TCatChoiceEvent& Callback, TObject* Form)
{
    SelectItem(Symbol, ItemTypes, Result);
    CatOpsNotify(this, Symbol, Result, Callback, Form);
    RemovePendingMouseInput();
}

void TCustomCat::EditItem(const std::string& Symbol, const TIntSet* ItemTypes, std::string& Result)
{
    TCustomCat* cat = DialogTarget();
    Result.clear();
    if (!cat->FEditCatDlg) return;
    TCatOpsModeKeeper mode(cat, cdmEditandSelectItems);
    TCatOpsDialogCall call(cat->FEditCatDlg, cat, ItemTypes);
    cat->FEditCatDlg->Edit(Symbol, Result);
}

void TCustomCat::EditItemNotify(const std::string& Symbol, const TIntSet* ItemTypes, std::string& Result,
                                const TCatChoiceEvent& Callback, TObject* Form)
{
    EditItem(Symbol, ItemTypes, Result);
    CatOpsNotify(this, Symbol, Result, Callback, Form);
}

void TCustomCat::EditItemAt(const std::string& Symbol, bool Modal, std::string& Result, TCustomCat* CatToShow,
                            TObject* ErrorItem, TControl* Control, int32_t ExtraValue)
{
    TCustomCat* cat = DialogTarget();
    Result.clear();
    if (!cat->FEditCatDlg) {
        ShowError("The EditCatDlg is not connected.");
        return;
    }
    TCatOpsModeKeeper mode(cat, cdmEditItems);
    TCatOpsDialogCall call(cat->FEditCatDlg, cat, nullptr);
    cat->FEditCatDlg->EditAt(Symbol, Modal, Result, CatToShow, ErrorItem, Control, ExtraValue);
}

void TCustomCat::ViewItem(const std::string& Symbol, const TIntSet* ItemTypes, std::string& Result)
{
    TCustomCat* cat = DialogTarget();
    Result.clear();
    if (!cat->FViewCatDlg) {
        ShowError("The ViewCatDlg is not connected.");
        return;
    }
    TCatOpsModeKeeper mode(cat, cdmViewItems);
    TCatOpsDialogCall call(cat->FViewCatDlg, cat, ItemTypes);
    cat->FViewCatDlg->View(Symbol, Result);
}

void TCustomCat::ViewItemBySymbol(const std::string& Symbol)
{
    if (!Symbol.empty() && !FindByDisplaySymbol(Symbol, true))
        ShowErrorFmtById(1966, {Caption, Symbol});
    std::string result;
    ViewItem(Symbol, nullptr, result);
}
