/*
 * Implements popup windows that are placed at their owner, can keep their size in the settings and
 * are freed when closed. TPullDownForm registers itself in CurrentPullDownForm from its message
 * handler, and constructing another one closes the registered form first. TPullDownDockPlaceForm
 * instead hosts a form made by a factory and forwards option calls to it; it neither reads nor
 * sets CurrentPullDownForm. Both attach the global shadows in the constructor and give them up in
 * the destructor.
 */
#include "datafw/PullDownForm.h"

#include "datafw/LookUpCtrls.h"
#include "datafw/LookUpList.h"
#include "foundation/FileRoutines.h"
#include "foundation/Settings.h"
#include "platform/gui/Popups.h"

TPullDownForm* CurrentPullDownForm = nullptr;

namespace {

constexpr uint8_t UserStore = 1;

// Overwrites an empty key with the owner's name. The constructors pass their SizeKey member, so
// the destructor later writes to the same section that was read.
std::string SizeSection(TComponent* owner, std::string& key)
{
    if (key.empty() && owner) key = owner->GetName();
    return key;
}

void ReadSize(TCustomForm* f, const std::string& key)
{
    // The present size is the default, so a form with no stored values keeps the size it had.
    const int w = SettingsReadInteger(key, "Width", UserStore, f->GetWidth());
    const int h = SettingsReadInteger(key, "Height", UserStore, f->GetHeight());
    f->SetBounds(f->GetLeft(), f->GetTop(), w, h);
}

void WriteSize(TCustomForm* f, const std::string& key)
{
    SettingsWriteInteger(f->GetWidth(), key, "Width", UserStore);
    SettingsWriteInteger(f->GetHeight(), key, "Height", UserStore);
}

void AttachShadows(TControl* c)
{
    if (ShadowRight) ShadowRight->SetControl(c);
    if (ShadowBottom) ShadowBottom->SetControl(c);
}

void DetachShadows(TControl* c)
{
    // A later pull-down may already have taken the shadows over, so they are released only if they
    // still belong to this control.
    if (ShadowRight && ShadowRight->GetControl() == c) ShadowRight->SetControl(nullptr);
    if (ShadowBottom && ShadowBottom->GetControl() == c) ShadowBottom->SetControl(nullptr);
}

// A new pull-down closes the one that is open.
void CloseCurrent()
{
    if (CurrentPullDownForm) {
        TPullDownForm* f = CurrentPullDownForm;
        // Cleared before Close, so code that runs during the closing no longer finds this form as
        // the current one.
        CurrentPullDownForm = nullptr;
        f->Close();
    }
}

} // namespace

// ================================================================ TPullDownForm

TPullDownForm::TPullDownForm(TComponent* AOwner) : TdxBar_Form((CloseCurrent(), AOwner))
{
    SetBorderStyle(bsNone);
    MakeNoActivatePopup(this);
    AttachShadows(this);
}

// The comma expression closes the registered pull-down before the base class is constructed. The
// stored size is applied before the form is placed, so the placement starts from the final size.
TPullDownForm::TPullDownForm(TComponent* AOwner, bool AKeepSize, uint8_t, const std::string& Text,
                             const std::string& ASizeKey, TDockableSelectEvent AOnSelect)
    : TdxBar_Form((CloseCurrent(), AOwner))
{
    SetBorderStyle(bsNone);
    MakeNoActivatePopup(this);
    KeepSize = AKeepSize;
    SizeKey = ASizeKey;
    if (KeepSize) ReadSize(this, SizeSection(AOwner, SizeKey));
    OnSelect = std::move(AOnSelect);
    FText = Text;
    PlacePopUpAtOwner(this);
    AttachShadows(this);
}

TPullDownForm::~TPullDownForm()
{
    DetachShadows(this);
    if (KeepSize) WriteSize(this, SizeKey);
    // DoClose clears this too, but a form can be deleted without closing, and a paint after
    // DoClose sets it again; a stale pointer would make the next constructor close a dead form.
    if (CurrentPullDownForm == this) CurrentPullDownForm = nullptr;
}

void TPullDownForm::CreateWnd()
{
    TdxBar_Form::CreateWnd();
    PlayPopupSound();
    PlacePopUpAtOwner(this);
}

void TPullDownForm::DoShow()
{
    MakeNoActivatePopup(this);
    TdxBar_Form::DoShow();
}

void TPullDownForm::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    // The form is shown without activation, so a paint registers it as well; until one of the two
    // messages arrives, CurrentPullDownForm does not name it.
    case CM_ACTIVATE:
    case WM_PAINT:
        CurrentPullDownForm = this;
        break;
    case WM_ERASEBKGND:
        // PaintWindow fills the whole client area, so the separate erase is skipped.
        m.Result = 0;
        return;
    case WM_KILLFOCUS:
        TdxBar_Form::Dispatch(m);
        // The base handles the message first. Close leads to caFree, so the method returns without
        // touching the form again.
        Close();
        return;
    default: break;
    }
    TdxBar_Form::Dispatch(m);
}

void TPullDownForm::PaintWindow(TCanvas& Canvas)
{
    Canvas.Brush->SetColor(GetColor());
    Canvas.Pen->SetColor(clBtnShadow);
    Canvas.Rectangle(GetClientRect());
    TdxBar_Form::PaintWindow(Canvas);
}

void TPullDownForm::DoClose(TCloseAction& Action)
{
    if (CurrentPullDownForm == this) CurrentPullDownForm = nullptr;
    TdxBar_Form::DoClose(Action);
    Action = caFree;
}

// ================================================================ TPullDownDockPlaceForm

TPullDownDockPlaceForm::TPullDownDockPlaceForm(TComponent* AOwner, bool AKeepSize, uint8_t, const std::string& Text,
                                               const std::string& ASizeKey, const TDockableFormFactory& DockClass,
                                               TDockableSelectEvent AOnSelect)
    : TdxBar_Form(AOwner)
{
    SetBorderStyle(bsNone);
    MakeNoActivatePopup(this);
    CloseOnEscape = true;
    KeepSize = AKeepSize;
    SizeKey = ASizeKey;
    if (KeepSize) ReadSize(this, SizeSection(AOwner, SizeKey));
    OnSelect = AOnSelect;
    FText = Text;
    PlacePopUpAtOwner(this);
    AttachShadows(this);
    if (DockClass) {
        DockedForm = DockClass(this, AOnSelect);
        // Asks to be told when the hosted form is destroyed, so that Notification can clear
        // DockedForm.
        if (DockedForm) DockedForm->FreeNotification(this);
    }
}

TPullDownDockPlaceForm::~TPullDownDockPlaceForm()
{
    DetachShadows(this);
    if (KeepSize) WriteSize(this, SizeKey);
}

void TPullDownDockPlaceForm::Notification(TComponent* AComponent, TOperation Operation)
{
    TdxBar_Form::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == DockedForm) DockedForm = nullptr;
}

void TPullDownDockPlaceForm::CreateWnd()
{
    TdxBar_Form::CreateWnd();
    PlayPopupSound();
}

void TPullDownDockPlaceForm::DoShow()
{
    TdxBar_Form::DoShow();
    if (!DockedForm) return;
    DockFormInto(DockedForm, GetDockHost(), true);
    DockedForm->DockStateChanged(2);
    DockedForm->Show();
    DockedForm->BringToFront();
}

void TPullDownDockPlaceForm::DoClose(TCloseAction& Action)
{
    TdxBar_Form::DoClose(Action);
    Action = caFree;
}

// This and the option methods below go straight to DockedForm. Without one, a setter does nothing
// and keeps no value for later, and a getter returns false.
void TPullDownDockPlaceForm::SetMultiSelect(bool Value)
{
    if (DockedForm) DockedForm->SetMultiSelect(Value);
}
bool TPullDownDockPlaceForm::GetMultiSelect() { return DockedForm && DockedForm->GetMultiSelect(); }
void TPullDownDockPlaceForm::SetLocateText(const std::string& Text)
{
    if (DockedForm) DockedForm->SetLocateText(Text);
}
bool TPullDownDockPlaceForm::GetHasLocateText() { return DockedForm && DockedForm->GetHasLocateText(); }
void TPullDownDockPlaceForm::SetHotTrack(bool Value)
{
    if (DockedForm) DockedForm->SetHotTrack(Value);
}
bool TPullDownDockPlaceForm::GetHotTrack() { return DockedForm && DockedForm->GetHotTrack(); }
void TPullDownDockPlaceForm::SetSelectOnClick(bool Value)
{
    if (DockedForm) DockedForm->SetSelectOnClick(Value);
}
bool TPullDownDockPlaceForm::GetSelectOnClick() { return DockedForm && DockedForm->GetSelectOnClick(); }
void TPullDownDockPlaceForm::SetCloseOnSelect(bool Value)
{
    if (DockedForm) DockedForm->SetCloseOnSelect(Value);
}
bool TPullDownDockPlaceForm::GetCloseOnSelect() { return DockedForm && DockedForm->GetCloseOnSelect(); }
