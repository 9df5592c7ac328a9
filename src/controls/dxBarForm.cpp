#include "controls/dxBarForm.h"

#include <cmath>

#include "foundation/SystemMenu.h"
#include "foundation/Tools.h"

bool GlobalShowHints = true;

bool RefuseHintWhenOff(TMessage& m)
{
    if (m.Msg != CM_HINTSHOW || GlobalShowHints) return false;
    m.Result = 1;
    return true;
}

TdxBar_Form::TdxBar_Form(TComponent* AOwner) : TForm(AOwner) {}

TdxBar_Form::~TdxBar_Form()
{
    if (PopupComponent == this) PopupComponent = nullptr;
}

void TdxBar_Form::Lock()
{
    if (FLocked) return;
    FLocked = true;
    LockChanged(false);
}

void TdxBar_Form::Unlock()
{
    if (!FLocked) return;
    FLocked = false;
    LockChanged(true);
}

void TdxBar_Form::NotifyOwnerForm(uint8_t Code)
{
    if (auto* f = dynamic_cast<TdxBar_Form*>(Owner())) f->NotifyOwnerForm(Code);
}

void TdxBar_Form::UpdateConstraints()
{
    if (auto* f = dynamic_cast<TdxBar_Form*>(Owner())) f->UpdateConstraints();
}

void TdxBar_Form::Loaded()
{
    TForm::Loaded();
    int frame = 0;
    if (__builtin_sub_overflow(GetSystemMetrics(SM_CXFRAME), 4, &frame) || __builtin_mul_overflow(frame, 2, &frame))
        throw EIntOverflow("Integer overflow");
    SetShowHint(GlobalShowHints);
    const int ppi = GetPixelsPerInch();
    if (ppi <= 96) return;
    TSizeConstraints* c = GetConstraints();
    // Order: MinHeight, MinWidth, MaxHeight, MaxWidth (indexes 1, 0, 3, 2).
    const int order[4] = {1, 0, 3, 2};
    for (int index : order) {
        const int v = index == 0 ? c->GetMinWidth() : index == 1 ? c->GetMinHeight()
                    : index == 2 ? c->GetMaxWidth() : c->GetMaxHeight();
        if (v == 0) continue;
        int product = 0, scaled = 0;
        if (__builtin_mul_overflow(v, ppi, &product)) throw EIntOverflow("Integer overflow");
        if (__builtin_add_overflow(static_cast<int>(std::nearbyint(product / 96.0)), frame, &scaled))
            throw EIntOverflow("Integer overflow");
        c->SetConstraint(index, scaled);
    }
}

void TdxBar_Form::ShowSystemMenu(TPoint screenPos)
{
    BuildSystemMenuPopup(this, this);
    if (SystemMenuPopup->ItemLinkCount() >= 1) SystemMenuPopup->PopupAt(screenPos);
}

void TdxBar_Form::WndProc(TMessage& m)
{
    if (m.Msg == WM_CONTEXTMENU && MainBarManager && SystemMenuPopup) {
        const TPoint cursor = GetCursorPos();
        if (ScreenToClient(cursor).Y <= 0) {
            ShowSystemMenu(cursor);
            return;
        }
    }
    TForm::WndProc(m);
}

void TdxBar_Form::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case WM_SYSCOMMAND:
        if ((static_cast<uint32_t>(m.WParam) & 0xFFF0) == SC_MOUSEMENU && MainBarManager && SystemMenuPopup) {
            ShowSystemMenu(ClientToScreen({0, 0}));
            return;
        }
        break;
    case WM_HELP: {
        auto* info = reinterpret_cast<THelpInfo*>(m.LParam);
        if (info && info->iContextType == HELPINFO_WINDOW) {
            TControl* c = info->hItemHandle;
            while (c && c->HelpContext == 0) c = c->GetParent();
            if (!c || c->HelpContext == -1) return;
        }
        break;
    }
    case CM_DIALOGKEY:
        if (CloseOnEscape && m.WParam == VK_ESCAPE && CloseQuery()) {
            Close();
            m.Result = 1;
            return;
        }
        break;
    case CM_HINTSHOW:
        m.Result = -1;
        return;
    default:
        break;
    }
    TForm::Dispatch(m);
}

void TdxBar_Form::Resize()
{
    TForm::Resize();
    const TSizeConstraints* c = GetConstraints();
    if (c->GetMaxWidth() != 0 && c->GetMaxWidth() < GetWidth()) SetWidth(c->GetMaxWidth());
    if (c->GetMaxHeight() != 0 && c->GetMaxHeight() < GetHeight()) SetHeight(c->GetMaxHeight());
}

void TdxBar_Form::RequestAlign()
{
    if (GetParent()) TForm::RequestAlign();
}

void TdxBar_Form::Notification(TComponent* AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation == opRemove && PopupComponent == AComponent) PopupComponent = nullptr;
}

bool TdxBar_Form::IsInsideMDIChild() const
{
    for (const TWinControl* p = GetParent(); p; p = p->GetParent())
        if (auto* f = dynamic_cast<const TForm*>(p); f && f->GetFormStyle() == fsMDIChild) return true;
    return false;
}

void FocusActiveControl(TCustomForm* Form)
{
    if (!Form) return;
    TWinControl* c = Form->GetActiveControl();
    if (c && c->CanFocus() && c->GetVisible() && c->GetEnabled()) c->SetFocus();
}

TDockableForm::TDockableForm(TComponent* AOwner, TDockableSelectEvent OnSelect)
    : TdxBar_Form(AOwner), OnSelect(std::move(OnSelect))
{
}

// ================================================================ owned forms

namespace {
const char* const WrongOwner = "Wrong OwnerObject type";
}

TOwnedFormsComponent::TOwnedFormsComponent(TComponent* AOwner) : TComponent(AOwner) {}

TOwnedFormsComponent::~TOwnedFormsComponent() { FreeOwnedForms(); }

void TOwnedFormsComponent::FreeOwnedForms()
{
    if (TOwnedFormsCollection* c = GetOwnedFormsCollection()) c->FreeForms();
}

TOwnedForm* TOwnedFormsComponent::FindOwnedForm(int32_t Key)
{
    TOwnedFormsCollection* c = GetOwnedFormsCollection();
    return c ? c->FindByKey(Key) : nullptr;
}

TOwnedForm::TOwnedForm(TComponent* AOwner, int32_t AKey, TComponent* OwnerObject) : TdxBar_Form(AOwner), Key(AKey)
{
    SetOwnerObject(OwnerObject);
}

TOwnedForm::~TOwnedForm()
{
    if (FOwnerObject)
        if (TOwnedFormsCollection* c = FOwnerObject->GetOwnedFormsCollection()) c->RemoveForm(this);
}

void TOwnedForm::SetOwnerObject(TComponent* Value)
{
    if (Value == FOwnerObject) return;
    if (FOwnerObject)
        if (TOwnedFormsCollection* c = FOwnerObject->GetOwnedFormsCollection()) c->RemoveForm(this);
    if (!Value) {
        FOwnerObject = nullptr;
        return;
    }
    auto* owner = dynamic_cast<TOwnedFormsComponent*>(Value);
    if (!owner) throw EFormOwnerError(WrongOwner);
    FOwnerObject = owner;
    if (TOwnedFormsCollection* c = owner->GetOwnedFormsCollection()) c->AddForm(this);
}

namespace {
TOwnedFormsComponent* CheckedOwner(TComponent* o)
{
    auto* owner = dynamic_cast<TOwnedFormsComponent*>(o);
    if (!owner) throw EFormOwnerError(WrongOwner);
    return owner;
}
} // namespace

TOwnedFormsCollection::TOwnedFormsCollection(TComponent* OwnerObject)
    : TObjectCollection(0), FOwnerObject(CheckedOwner(OwnerObject))
{
}

TOwnedFormsCollection::~TOwnedFormsCollection() = default;

void TOwnedFormsCollection::AddForm(TOwnedForm* Form)
{
    if (!Form || IndexOf(Form) >= 0) return;
    Add(Form);
    Form->SetOwnerObject(FOwnerObject);
}

void TOwnedFormsCollection::RemoveForm(TOwnedForm* Form)
{
    if (!Form) return;
    Form->FOwnerObject = nullptr;
    if (IndexOf(Form) >= 0) Delete(Form);
}

void TOwnedFormsCollection::RemoveFormByKey(int32_t Key) { RemoveForm(FindByKey(Key)); }

TOwnedForm* TOwnedFormsCollection::FindByKey(int32_t Key) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (auto* f = static_cast<TOwnedForm*>(Get(i)); f && f->Key == Key) return f;
    return nullptr;
}

void TOwnedFormsCollection::FreeForms() { FreeAll(); }
