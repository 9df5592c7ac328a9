#include "datafw/CatDlg.h"

#include <optional>

#include "datafw/DMSystem.h"
#include "datafw/CatCollection.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/SysUtils.h"

namespace {

TCatWindowFactory& CatDlgFactory()
{
    static TCatWindowFactory f;
    return f;
}

// Restores the catalog's in-dialog flag (while the dialog still has that catalog) and clears the
// dialog's window when a window run ends.
class TCatDlgRunGuard {
public:
    TCatDlgRunGuard(TCustomCat*& CatRef, TCustomCatDlgForm*& Window)
        : FCatRef(CatRef), FCat(CatRef), FWindow(Window), FWasIn(CatRef->InDialog)
    {
    }
    ~TCatDlgRunGuard()
    {
        FWindow = nullptr;
        if (FCatRef == FCat) FCat->InDialog = FWasIn;
    }
    TCatDlgRunGuard(const TCatDlgRunGuard&) = delete;
    TCatDlgRunGuard& operator=(const TCatDlgRunGuard&) = delete;
    bool WasInDialog() const { return FWasIn; }

private:
    TCustomCat*& FCatRef;
    TCustomCat* FCat;
    TCustomCatDlgForm*& FWindow;
    bool FWasIn;
};

TCustomCatDlgForm* CatDlgNewWindow(TCatWindowKind Kind, TComponent* Dialog, TComponent* AOwner)
{
    const TCatWindowFactory& f = CatDlgFactory();
    return f ? f(Kind, Dialog, AOwner) : nullptr;
}

} // namespace

void SetCatWindowFactory(TCatWindowFactory Factory) { CatDlgFactory() = std::move(Factory); }

const TCatWindowFactory& GetCatWindowFactory() { return CatDlgFactory(); }

TCustomCatDlgForm::~TCustomCatDlgForm()
{
    if (auto end = std::move(OnModelessEnd)) end();
}

void CatDlgShowComponent(TComponent* Form, const char* Name, bool Visible, bool EnableOnly)
{
    TComponent* c = Form ? Form->FindComponent(Name) : nullptr;
    if (auto* item = dynamic_cast<TMenuItem*>(c)) {
        if (EnableOnly)
            item->Enabled = Visible;
        else
            item->Visible = Visible;
    } else if (auto* control = dynamic_cast<TControl*>(c)) {
        if (EnableOnly)
            control->SetEnabled(Visible);
        else
            control->SetVisible(Visible);
    }
}

TCatDlgActiveFormKeeper::TCatDlgActiveFormKeeper()
{
    if (Screen && Screen->ActiveForm()) FSerial = Screen->ActiveForm()->Serial();
}

TCatDlgActiveFormKeeper::~TCatDlgActiveFormKeeper()
{
    auto* form = dynamic_cast<TCustomForm*>(FSerial ? FindControlBySerial(FSerial) : nullptr);
    if (form && form->GetVisible() && form->GetEnabled()) form->SetFocus();
}

// ------------------------------------------------------------------------------------ TCatDlg

TCatDlg::TCatDlg(TComponent* AOwner) : TComponent(AOwner) {}

TCatDlg::~TCatDlg()
{
    Destroying();
    if (FWindow && FWindow->NoModalLoop) {
        // A modeless window outlives its dialog: the call ends now.
        FWindow->Dialog = nullptr;
        if (auto end = std::move(FWindow->OnModelessEnd)) end();
    }
    if (!FCat) return;
    if (FCat->GetEditCatDlg() == this) FCat->SetEditCatDlg(nullptr);
    if (FCat->GetViewCatDlg() == this) FCat->SetViewCatDlg(nullptr);
    if (FCat->GetSelectCatDlg() == this) FCat->SetSelectCatDlg(nullptr);
}

std::string TCatDlg::GetCaption() const
{
    if (FCaption.empty() && FCat && !HasState(csDesigning)) return FCat->Caption;
    return FCaption;
}

std::string TCatDlg::GetListCaption() const { return FListCaption.empty() ? GetCaption() : FListCaption; }

void TCatDlg::SetCatalog(TCustomCat* Value)
{
    if (Value == FCat) return;
    if (FCat) FCat->RemoveFreeNotification(this);
    FCat = Value;
    if (FCat) FCat->FreeNotification(this);
}

void TCatDlg::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FCat) FCat = nullptr;
}

TCustomLookUp* TCatDlg::GetSearchFieldsLookUp()
{
    if (SearchFieldsLookUp) return SearchFieldsLookUp;
    return DM_System ? DM_System->LUp_CatSearchFields.get() : nullptr;
}

TCustomCatDlgForm* TCatDlg::GetWindow() const
{
    if (FWindow || !FCat) return FWindow;
    auto windowOf = [](const TCustomCat* cat) -> TCustomCatDlgForm* {
        const TCatDlg* dlg = cat->GetCurrentDialog();
        return dlg ? dlg->FWindow : nullptr;
    };
    for (const TCustomCat* c = FCat->GetLinkOwner(); c; c = c->GetLinkOwner())
        if (TCustomCatDlgForm* w = windowOf(c)) return w;
    for (const TCustomCat* c = FCat->GetLinkedCat(); c; c = c->GetLinkedCat())
        if (TCustomCatDlgForm* w = windowOf(c)) return w;
    return nullptr;
}

namespace {

// Saves the display mode along the chain and restores it when the call ends.
class TCatDlgModeKeeper {
public:
    TCatDlgModeKeeper(TCustomCat* Cat, bool Active) : FCat(Active ? Cat : nullptr)
    {
        if (FCat) FCat->SaveDialogMode();
    }
    ~TCatDlgModeKeeper()
    {
        if (FCat) FCat->RestoreDialogMode();
    }
    TCatDlgModeKeeper(const TCatDlgModeKeeper&) = delete;
    TCatDlgModeKeeper& operator=(const TCatDlgModeKeeper&) = delete;

private:
    TCustomCat* FCat;
};

} // namespace

void TCatDlg::Select(const std::string& Symbol, std::string& Result)
{
    Result = Symbol;
    if (!FCat) return;
    TCatDlgModeKeeper keep(FCat, true);
    // Through another mode, so that every catalog of the chain really changes.
    FCat->SetDialogMode(cdmViewItems);
    FCat->SetDialogMode(cdmSelectItem);
    if (FCat->GetSelectEx() && !FCat->InDialog)
        ShowExtended(Symbol, true, Result, nullptr, nullptr, nullptr, 0);
    else
        ShowSimple(Symbol, Result);
}

void TCatDlg::View(const std::string& Symbol, std::string& Result)
{
    Result = Symbol;
    if (!FCat) return;
    TCatDlgModeKeeper keep(FCat, true);
    FCat->SetDialogMode(cdmSelectItem);
    FCat->SetDialogMode(cdmViewItems);
    if (FCat->GetViewEx() && !FCat->InDialog)
        ShowExtended(Symbol, true, Result, nullptr, nullptr, nullptr, 0);
    else
        ShowSimple(Symbol, Result);
}

void TCatDlg::Edit(const std::string& Symbol, std::string& Result)
{
    Result = Symbol;
    if (!FCat) return;
    FCat->ViewEx = true;
    TCatDlgModeKeeper keep(FCat, true);
    FCat->SetDialogMode(cdmSelectItem);
    FCat->SetDialogMode(cdmEditandSelectItems);
    if (FCat->InDialog)
        ShowSimple(Symbol, Result);
    else
        ShowExtended(Symbol, true, Result, nullptr, nullptr, nullptr, 0);
}

void TCatDlg::EditAt(const std::string& Symbol, bool Modal, std::string& Result, TCustomCat* CatToShow,
                     TObject* ErrorItem, TControl* Control, int32_t ExtraValue)
{
    Result = Symbol;
    if (!FCat) return;
    FCat->ViewEx = true;
    // A modeless window outlives the call and keeps the mode it was opened in.
    TCatDlgModeKeeper keep(FCat, Modal);
    FCat->SetDialogMode(cdmSelectItem);
    FCat->SetDialogMode(cdmEditItems);
    if (FCat->InDialog)
        ShowSimple(Symbol, Result);
    else
        ShowExtended(Symbol, Modal, Result, CatToShow, ErrorItem, Control, ExtraValue);
}

TModalResult TCatDlg::RunSimple(const std::string& Symbol, std::string& Result)
{
    TCatDlgActiveFormKeeper active;
    TCatDlgRunGuard guard(FCat, FWindow);
    if (Application) Application->ProcessMessages();
    std::unique_ptr<TCustomCatDlgForm> w(CatDlgNewWindow(cwkSimple, this, nullptr));
    if (!w || !FCat) return mrNone;
    w->Dialog = this;
    w->Cat = FCat;
    w->SymbolText = Trim(Symbol);
    w->SetCaption(GetCaption());
    w->Icon = FCat->GetBitmap();
    w->HelpContext = HelpContext;
    if (auto* label = dynamic_cast<TControl*>(w->FindComponent("SymboleItems"))) label->SetCaption(GetListCaption());

    const bool info = HasCatOption(FOptions, voInfoItemBtn) && !guard.WasInDialog();
    const bool producer = HasCatOption(FOptions, voProd);
    const bool selecting = FCat->DisplayMode == cdmSelectItem || FCat->DisplayMode == cdmEditandSelectItems;
    CatDlgShowComponent(w.get(), "Btn_DKman", false);
    CatDlgShowComponent(w.get(), "Btn_Info", info);
    CatDlgShowComponent(w.get(), "M_Characteristics", info, true);
    for (const char* name : {"ED_Producer", "L_Prod", "SB_ProdInfo"}) CatDlgShowComponent(w.get(), name, producer);
    for (const char* name : {"CB_SelProducer", "L_SelProducer"})
        CatDlgShowComponent(w.get(), name, HasCatOption(FOptions, voSelProd));
    for (const char* name : {"CB_SelTyp", "L_SelTyp"})
        CatDlgShowComponent(w.get(), name, HasCatOption(FOptions, voSeltyp));
    CatDlgShowComponent(w.get(), "Btn_Select", selecting);
    if (auto* cancel = dynamic_cast<TBitBtn*>(w->FindComponent("Btn_Cancel")))
        cancel->SetKind(selecting ? bkCancel : bkClose);

    FCat->InDialog = true;
    FWindow = w.get();
    const TModalResult r = w->ShowModal();
    if ((r == mrOk || r == mrCatSwitchWindow) && !w->SymbolText.empty()) Result = w->SymbolText;
    return r;
}

void TCatDlg::ShowSimple(const std::string& Symbol, std::string& Result)
{
    Result = Symbol;
    if (!FCat) return;
    if (RunSimple(Symbol, Result) != mrCatSwitchWindow || !FCat) return;
    // The user asked for the extended window: from now on it opens first.
    if (FCat->DisplayMode == cdmSelectItem)
        FCat->SelectEx = true;
    else if (FCat->DisplayMode == cdmViewItems)
        FCat->ViewEx = true;
    const std::string symbol = Result;
    ShowExtended(symbol, true, Result, nullptr, nullptr, nullptr, 0);
}

TModalResult TCatDlg::RunExtended(const std::string& Symbol, bool Modal, std::string& Result, TControl* Control,
                                  int32_t ExtraValue)
{
    TCatDlgActiveFormKeeper active;
    std::optional<TCatDlgRunGuard> guard;
    if (Modal) guard.emplace(FCat, FWindow);
    const bool wasIn = FCat->InDialog;
    if (Application) Application->ProcessMessages();
    if (!FCat) return mrNone;
    std::unique_ptr<TCustomCatDlgForm> w(CatDlgNewWindow(cwkExtended, this, Modal ? nullptr : Application));
    if (!w) return mrNone;
    w->Dialog = this;
    w->Cat = FCat;
    w->WithoutControl = Control == nullptr;
    w->SymbolText = Trim(Symbol);
    w->ExtraValue = ExtraValue;
    w->Icon = FCat->GetBitmap();
    w->SetCaption(GetCaption());
    w->HelpContext = HelpContext;
    FCat->InDialog = true;
    FWindow = w.get();
    if (!Modal) {
        // The window and the in-dialog flag stay until the window goes.
        TCustomCat* cat = FCat;
        w->OnModelessEnd = [this, cat, wasIn] {
            FWindow = nullptr;
            if (FCat == cat) cat->InDialog = wasIn;
        };
        w->SetFormStyle(fsStayOnTop);
        w->NoModalLoop = true;
        w.release()->Show();
        return mrNone;
    }
    const TModalResult r = w->ShowModal();
    if ((r == mrOk || r == mrCatSwitchWindow) && !w->SymbolText.empty()) Result = w->SymbolText;
    if (FCat && FCat->IsEditing()) FCat->GetCollection()->DeleteEmptyItems();
    return r;
}

void TCatDlg::ShowExtended(const std::string& Symbol, bool Modal, std::string& Result, TCustomCat*, TObject*,
                           TControl* Control, int32_t ExtraValue)
{
    Result = Symbol;
    if (!FCat) return;
    if (RunExtended(Symbol, Modal, Result, Control, ExtraValue) != mrCatSwitchWindow || !FCat) return;
    if (FCat->DisplayMode == cdmSelectItem)
        FCat->SelectEx = false;
    else if (FCat->DisplayMode == cdmViewItems)
        FCat->ViewEx = false;
    const std::string symbol = Result;
    ShowSimple(symbol, Result);
}
