// Fields: record membership, bound controls, visibility, presentation properties, identity and
// inheritance from a source field.
#include <algorithm>

#include "datafw/CatLookUp.h"
#include "datafw/CustomCat.h"
#include "datafw/ReplacerCat.h"
#include "datafw/JwDB.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpGroup.h"
#include "foundation/FileRoutines.h"
#include "foundation/Formatting.h"
#include "foundation/LiveObjects.h"
#include "foundation/SharedUtils.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"

// ------------------------------------------------------------------------------- TJwField0

TJwField0::TJwField0(TComponent* AOwner) : TComponent(AOwner) { FLiveId = RegisterLiveObject(this); }

TJwField0::~TJwField0()
{
    UnregisterLiveObject(FLiveId);
    if (FRecord) FRecord->RemoveField(this);
    ReleaseControls();
}

void TJwField0::ReleaseControls()
{
    while (!FControls.empty()) {
        TControl* c = FControls.front();
        if (auto* bound = dynamic_cast<IJwFieldControl*>(c)) bound->SetJwField(nullptr);
        // A control that kept itself in the list is taken out here, so the loop ends.
        if (!FControls.empty() && FControls.front() == c) RemoveControl(c);
    }
}

TCustomJwField* TJwField0::GetField()
{
    auto* f = dynamic_cast<TCustomJwField*>(this);
    if (!f) throw EInvalidCast("Invalid class typecast");
    return f;
}

int TJwField0::GetIndex() const { return FRecord ? FRecord->IndexOfEntry(this) : -1; }

void TJwField0::SetIndex(int Value)
{
    const int cur = GetIndex();
    if (cur >= 0 && Value != cur) FRecord->MoveEntry(cur, Value);
}

bool TJwField0::GetVisible() const
{
    if (FHiddenOverride) return false;
    if (FShownOverride) return true;
    return FVisible && (!FRecord || FRecord->GetVisible());
}

void TJwField0::SetVisible(bool Value)
{
    if (Value == GetVisible()) return;
    FVisible = Value;
    UpdateControls(true, false, false);
}

bool TJwField0::GetColumnVisible() const { return FColumnVisible && GetVisible(); }

void TJwField0::SetColumnVisible(bool Value)
{
    if (Value == GetColumnVisible()) return;
    FColumnVisible = Value;
    UpdateControls(true, false, false);
}

TObject* TJwField0::GetLinkedObject() const { return FRecord ? FRecord->GetLinkedObject() : nullptr; }

void TJwField0::SetHiddenOverride(bool Value)
{
    if (FHiddenOverride == Value) return;
    FHiddenOverride = Value;
    FShownOverride = !Value;
    UpdateControls(true, false, false);
}

void TJwField0::SetShownOverride(bool Value)
{
    if (FShownOverride == Value) return;
    FShownOverride = Value;
    FHiddenOverride = !Value;
    UpdateControls(true, false, false);
}

void TJwField0::SetRecord(TJwDBRecord0* Value)
{
    if (Value == FRecord) return;
    if (FRecord) FRecord->RemoveField(this);
    if (Value) Value->AddField(this);
}

void TJwField0::AddControl(TControl* Control)
{
    if (!Control || std::find(FControls.begin(), FControls.end(), Control) != FControls.end()) return;
    FControls.push_back(Control);
    FreeNotification(Control);
}

void TJwField0::RemoveControl(TControl* Control)
{
    auto it = std::find(FControls.begin(), FControls.end(), Control);
    if (it != FControls.end()) FControls.erase(it);
}

void TJwField0::DoControlEnter(TControl* Control)
{
    if (OnControlEnter) OnControlEnter(this, Control);
}

void TJwField0::DoControlExit(TControl* Control)
{
    if (OnControlExit) OnControlExit(this, Control);
}

void TJwField0::UpdateControls(bool ValueOrState, bool SendMessage, bool Force)
{
    if (IsRecordsUpdateLocked() && !Force) return;
    // A refresh may bind or unbind controls: walk a copy, skipping those that left meanwhile.
    const std::vector<TControl*> controls = FControls;
    for (TControl* c : controls) {
        if (std::find(FControls.begin(), FControls.end(), c) == FControls.end()) continue;
        if (SendMessage)
            if (auto* w = dynamic_cast<TWinControl*>(c)) {
                w->HandleNeeded();
                w->Perform(CM_RECREATEWND, 0, 0);
            }
        if (auto* bound = dynamic_cast<IJwFieldControl*>(c)) bound->UpdateFromField(ValueOrState);
    }
}

bool TJwField0::CheckControls(bool ShowMsg)
{
    const std::vector<TControl*> controls = FControls;
    for (TControl* c : controls)
        if (auto* bound = dynamic_cast<IJwFieldControl*>(c))
            if (!bound->CheckFieldText(ShowMsg)) return false;
    return true;
}

void TJwField0::PostControls()
{
    auto* f = dynamic_cast<TCustomJwField*>(this);
    if (f && f->GetReadOnly()) return;
    const std::vector<TControl*> controls = FControls;
    for (TControl* c : controls)
        if (auto* bound = dynamic_cast<IJwFieldControl*>(c)) bound->PostToField();
}

TWinControl* TJwField0::GetFirstWinControl() const
{
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c); w && !dynamic_cast<TCustomGroupBox*>(c)) return w;
    return nullptr;
}

bool TJwField0::FocusControl()
{
    TWinControl* w = GetFirstWinControl();
    return w && ShowAndFocusControl(w);
}

void TJwField0::SetLinkedJwField(TJwField0* Value)
{
    LinkedJwField = Value;
    if (Value) FreeNotification(Value);
}

std::string TJwField0::GetHintToken() const { return "@$" + std::to_string(FLiveId); }

std::string TJwField0::GetFullName() const { return (Owner() ? Owner()->GetName() : std::string()) + "." + GetName(); }

void TJwField0::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == LinkedJwField) LinkedJwField = nullptr;
    // The component is being destroyed: known by its address only.
    for (TControl* c : FControls)
        if (static_cast<TComponent*>(c) == AComponent) {
            RemoveControl(c);
            break;
        }
}

// ------------------------------------------------------------------------ TJwFieldContainer

TJwFieldContainer::TJwFieldContainer(TComponent* AOwner) : TJwField0(AOwner) {}

TJwFieldContainer::~TJwFieldContainer() { FJwField = nullptr; }

TCustomJwField* TJwFieldContainer::GetField() { return FJwField ? FJwField->GetField() : nullptr; }

void TJwFieldContainer::SetJwField(TJwField0* Value)
{
    FJwField = Value;
    if (Value) FreeNotification(Value);
    UpdateControls(false, false, false);
}

void TJwFieldContainer::SetParentVisibility(bool Value)
{
    if (Value && FJwField) FVisible = FJwField->GetVisible();
    ParentVisibility = Value;
}

void TJwFieldContainer::SetParentColumnVisibility(bool Value)
{
    if (Value && FJwField) FColumnVisible = FJwField->GetColumnVisible();
    ParentColumnVisibility = Value;
}

std::string TJwFieldContainer::GetCaption() const { return FJwField ? FJwField->GetCaption() : std::string(); }

bool TJwFieldContainer::GetVisible() const
{
    if (!FJwField) return false;
    return ParentVisibility ? FJwField->GetVisible() : FVisible;
}

void TJwFieldContainer::SetVisible(bool Value)
{
    ParentVisibility = false;
    TJwField0::SetVisible(Value);
}

bool TJwFieldContainer::GetColumnVisible() const
{
    if (!FJwField || !GetVisible()) return false;
    return ParentColumnVisibility ? FJwField->GetColumnVisible() : FColumnVisible;
}

void TJwFieldContainer::SetColumnVisible(bool Value)
{
    ParentColumnVisibility = false;
    if (Value == GetColumnVisible()) return;
    FColumnVisible = Value;
    UpdateControls(true, false, false);
}

std::string TJwFieldContainer::GetText() { return FJwField ? FJwField->GetText() : std::string(); }
std::string TJwFieldContainer::GetDisplayText() { return FJwField ? FJwField->GetDisplayText() : std::string(); }
std::string TJwFieldContainer::GetTabPrintText() { return FJwField ? FJwField->GetTabPrintText() : std::string(); }
std::string TJwFieldContainer::GetTabText() { return FJwField ? FJwField->GetTabText() : std::string(); }
std::string TJwFieldContainer::GetTreeText() { return FJwField ? FJwField->GetTreeText() : std::string(); }
std::string TJwFieldContainer::GetTabEditText() { return FJwField ? FJwField->GetTabEditText() : std::string(); }
std::string TJwFieldContainer::GetHint() { return FJwField ? FJwField->GetHint() : std::string(); }

void TJwFieldContainer::Notification(TComponent* AComponent, TOperation Operation)
{
    TJwField0::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FJwField) FJwField = nullptr;
}

// --------------------------------------------------------------------------- TCustomJwField

TCustomJwField::TCustomJwField(TComponent* AOwner) : TJwField0(AOwner) {}

TCustomJwField::~TCustomJwField()
{
    Destroying();
    SetFieldCatRef(nullptr);
    if (FRecord) FRecord->RemoveField(this);
}

void TCustomJwField::SetFieldCatRef(TCustomCat* Value)
{
    if (FCat) FCat->RemoveField(this);
    FCat = Value;
    if (FCat) {
        FCat->AddField(this);
        FreeNotification(FCat);
    }
}

std::string TCustomJwField::GetCaption() const
{
    return InheritsOption(io_Caption) ? FSourceField->GetCaption() : RuntimeCaption(FCaption);
}

void TCustomJwField::SetCaption(const std::string& Value)
{
    if (Value == GetCaption()) return;
    if (InheritsOption(io_Caption) && !IsLoadingOrDesigning())
        FSourceField->SetCaption(Value);
    else
        FCaption = Value;
    UpdateControls(true, false, false);
}

bool TCustomJwField::IsCaptionStored() const { return !InheritsOption(io_Caption); }

std::string TCustomJwField::GetTabCaption() const
{
    if (InheritsOption(io_TabCaption)) return FSourceField->GetTabCaption();
    return FTabCaption.empty() ? GetCaption() : RuntimeCaption(FTabCaption);
}

void TCustomJwField::SetTabCaption(const std::string& Value)
{
    if (InheritsOption(io_TabCaption) && !IsLoadingOrDesigning())
        FSourceField->SetTabCaption(Value);
    else
        FTabCaption = Value;
    UpdateControls(true, false, false);
}

std::string TCustomJwField::GetHint()
{
    std::string hint = GetOwnHint();
    const bool designing = HasState(csDesigning);
    // At run time a caption standing in for the hint is read, not typed: its accelerator mark goes.
    if (hint.empty() && InheritsOption(io_Hint) && !designing) {
        hint = FSourceField->GetOwnHint();
        if (hint.empty()) hint = StripAccelerators(FSourceField->GetCaption());
    }
    if (hint.empty()) hint = designing ? GetCaption() : StripAccelerators(GetCaption());
    if (designing) return hint;
    return RuntimeHint(ReplaceFieldMacros(hint));
}

void TCustomJwField::SetHint(const std::string& Value)
{
    if (Value == FHint) return;
    if (InheritsOption(io_Hint) && !IsLoadingOrDesigning()) FSourceField->SetHint(Value);
    // A hint like the caption, or a reference ("@..."), is no text of its own.
    FHint = (Value == GetCaption() || Value.rfind("@", 0) == 0) ? std::string() : Value;
}

std::string TCustomJwField::GetUnits() const { return InheritsOption(io_Units) ? FSourceField->GetUnits() : FUnits; }

void TCustomJwField::SetUnits(const std::string& Value)
{
    if (Value == GetUnits()) return;
    FUnits = TranslateFieldUnits(Value);
    UpdateControls(true, false, false);
}

void TCustomJwField::SetEnabled(bool Value)
{
    if (Value == FEnabled) return;
    FEnabled = Value;
    UpdateControls(true, false, false);
}

void TCustomJwField::SetReadOnly(bool Value)
{
    if (Value == GetReadOnly()) return;
    FReadOnly = Value;
    UpdateControls(true, false, false);
}

void TCustomJwField::SetRequired(bool Value)
{
    if (Value == FRequired) return;
    FRequired = Value;
    UpdateControls(true, false, false);
}

void TCustomJwField::SetCalculated(bool Value)
{
    if (Value == FCalculated) return;
    FCalculated = Value;
    UpdateControls(true, false, false);
}

void TCustomJwField::SetErrorMsg(const std::string& Value)
{
    FErrorMsg = Value;
    UpdateControls(true, false, false);
}

void TCustomJwField::SetErrorColor(TColor Value)
{
    FErrorColor = Value;
    UpdateControls(true, false, false);
}

void TCustomJwField::SetBackGroundColor(TColor Value)
{
    if (Value == FBackGroundColor) return;
    if (Value == clNone && FDesignBackGroundColor != clNone && !HasState(csDesigning)) Value = FDesignBackGroundColor;
    FBackGroundColor = Value;
    UpdateControls(true, false, false);
}

void TCustomJwField::RestoreBackGroundColor() { SetBackGroundColor(FDesignBackGroundColor); }

void TCustomJwField::SetFontColor(TColor Value)
{
    FFontColor = Value;
    CurrentTextColor = Value;
    UpdateControls(true, false, false);
}

void TCustomJwField::SetBtnStyle(TBtnStyle Value)
{
    FBtnStyle = Value;
    UpdateControls(true, false, false);
}

void TCustomJwField::SetAlignment(TAlignmentEx Value)
{
    FAlignment = Value;
    UpdateControls(false, false, false);
}

void TCustomJwField::SetMaxLength(int Value)
{
    Value = std::max(Value, 0);
    switch (GetKind()) {
    case 2: case fkInteger: case fkWord: case fkByte: case fkFloat: case fkCalculated:
        Value = std::min(Value, 1024);
        break;
    default:
        break;
    }
    FMaxLength = Value;
    UpdateControls(false, false, false);
}

void TCustomJwField::SetCharCase(TEditCharCase Value)
{
    if (Value == FCharCase) return;
    FCharCase = Value;
    // The new case applies to the value the field holds.
    if (!IsLoadingOrDesigning()) SetText(GetText());
}

void TCustomJwField::SetDisplayLength(int Value)
{
    FDisplayLength = std::max(Value, 0);
    UpdateControls(false, false, false);
}

int TCustomJwField::GetTabDisplayLength() const
{
    if (InheritsOption(io_TabDisplayLength)) return FSourceField->GetTabDisplayLength();
    return FTabDisplayLength > 0 ? FTabDisplayLength : FDisplayLength;
}

void TCustomJwField::SetTabDisplayLength(int Value)
{
    FTabDisplayLength = std::max(Value, 0);
    FTabWidth = FTabDisplayLength;
    UpdateControls(false, false, false);
}

int TCustomJwField::GetTreeDisplayLength() const
{
    return FTreeDisplayLength > 0 ? FTreeDisplayLength : GetTabDisplayLength();
}

void TCustomJwField::SetTreeDisplayLength(int Value) { FTreeDisplayLength = std::max(Value, 0); }

void TCustomJwField::SetTabPictureWidth(int Value)
{
    FTabPictureWidth = std::max(Value, 0);
    UpdateControls(false, false, false);
}

int TCustomJwField::GetTabWidth() const
{
    if (InheritsOption(io_TabDisplayLength)) return FSourceField->GetTabWidth();
    return FTabWidth > 0 ? FTabWidth : FDisplayLength;
}

void TCustomJwField::SetDisplayStyle(TDisplayStyle Value)
{
    FDisplayStyle = Value;
    UpdateControls(false, false, false);
}

void TCustomJwField::SetTabTextDisplayStyle(int Value)
{
    FTabTextDisplayStyle = Value;
    UpdateControls(false, false, false);
}

void TCustomJwField::SetPullDownDisplayStyle(TPullDownDisplayStyle Value)
{
    PullDownDisplayStyle = Value;
    UpdateCatLookUp(0);
}

void TCustomJwField::SetHelpDisplayStyle(THelpDisplayStyle Value)
{
    HelpDisplayStyle = Value;
    UpdateCatLookUp(0);
}

void TCustomJwField::SetHideContrtolsIfEmpty(bool Value)
{
    FHideContrtolsIfEmpty = Value;
    if (!IsLoadingOrDesigning()) UpdateControls(true, false, false);
}

void TCustomJwField::SetHideContrtolsIfDefaultValue(bool Value)
{
    FHideContrtolsIfDefaultValue = Value;
    if (!IsLoadingOrDesigning()) UpdateControls(true, false, false);
}

void TCustomJwField::SetStoreEnabled(bool Value)
{
    if (Value && !FStoreEnabled) FHasFieldId = false;
    FStoreEnabled = Value;
}

void TCustomJwField::SetStoreForResEnabled(bool Value)
{
    if (Value && !FStoreForResEnabled) FHasFieldId = false;
    FStoreForResEnabled = Value;
}

void TCustomJwField::SetLookUp(TCustomLookUp* Value)
{
    FLookUp = Value;
    if (Value) FreeNotification(Value);
    UpdateControls(false, false, false);
}

void TCustomJwField::SetReplacerCat(TReplacerCat* Value)
{
    FReplacerCat = Value;
    if (Value) FreeNotification(Value);
}

void TCustomJwField::ApplyReplacerCat(const std::string& Text, std::string& Result) const
{
    ReplaceByCat(FReplacerCat, Text, Result);
}

void TCustomJwField::SetCat(TCustomCat* Value)
{
    if (Value == FCat) return;
    SetFieldCatRef(Value);
    if (FCat) UpdateCatLookUp(0);
    UpdateControls(false, false, false);
}

TCustomCat* TCustomJwField::GetCat() const
{
    if (FCat) return FCat;
    if (HasState(csDestroying)) return nullptr;
    auto* cl = dynamic_cast<TCatLookUp*>(FLookUp);
    return cl ? cl->GetCat() : nullptr;
}

TVarCat* TCustomJwField::GetVarCat() const { return dynamic_cast<TVarCat*>(GetCat()); }

void TCustomJwField::UpdateCatLookUp(int SubSet)
{
    auto* cl = dynamic_cast<TCatLookUp*>(FLookUp);
    if (!cl) return;
    TCustomCat* cat = FCat ? FCat : cl->GetCat();
    // An empty catalog does not take away the items the look-up already shows.
    if (!cat || (cat->GetCount() == 0 && cl->Count() == 0)) return;
    cl->SetCat(cat);
    UpdateControls(false, false, false);
}

void TCustomJwField::BindCatLookUp()
{
    auto* cl = dynamic_cast<TCatLookUp*>(FLookUp);
    if (cl && FCat && cl->GetCat() != FCat) UpdateCatLookUp(0);
}

TIntSet* TCustomJwField::GetSubSet() const
{
    auto* cl = dynamic_cast<TCatLookUp*>(FLookUp);
    auto* sub = cl ? dynamic_cast<TSubLookUp*>(cl->GetSubLookUp()) : nullptr;
    return sub ? &sub->GetItemsSubSet().GetSet() : nullptr;
}

const std::vector<std::string>* TCustomJwField::GetOnlyProducers() const
{
    auto* cl = dynamic_cast<TCatLookUp*>(FLookUp);
    return cl && cl->GetSubLookUp() ? &cl->GetOnlyProducers() : nullptr;
}

// ---- identity

uint32_t TCustomJwField::GetFieldId()
{
    if (!FHasFieldId) {
        FFieldId = StrCrc32(GetName());
        FHasFieldId = true;
    }
    return FFieldId;
}

int32_t TCustomJwField::GetFieldId16() const { return StrCrc16(GetName()); }

uint32_t TCustomJwField::GetErrorId()
{
    if (!FHasErrorId) {
        FErrorId = StrCrc32((Owner() ? Owner()->ClassName() : std::string()) + GetName());
        FHasErrorId = true;
    }
    return FErrorId;
}

void TCustomJwField::SetName(const std::string& NewName)
{
    TComponent::SetName(NewName);
    FHasFieldId = false;
    FHasErrorId = false;
    if (FRecord) FRecord->DropNameIndex();
}

// ---- inheritance

bool TCustomJwField::InheritsOption(TInherOption Option) const
{
    return FSourceField && FSourceField != this && (FInherOptions & InherBit(Option));
}

void TCustomJwField::SetSourceField(TCustomJwField* Value)
{
    FSourceField = Value;
    if (Value && Value != this) FreeNotification(Value);
    ApplyInheritance();
}

void TCustomJwField::SetInherOptions(TInherOptions Value)
{
    FInherOptions = Value;
    ApplyInheritance();
}

void TCustomJwField::SetInherNumOptions(TInherNumOptions Value)
{
    FInherNumOptions = Value;
    ApplyInheritance();
}

void TCustomJwField::SetInherEventOptions(TInherEventOptions Value)
{
    FInherEventOptions = Value;
    ApplyInheritance();
}

namespace {
// Copies a published property that both fields have; any failure leaves the field as it was.
void JwFieldCopyPropByName(TCustomJwField* Field, TCustomJwField* Source, const char* Name)
{
    if (!IsPublishedProp(Field, Name) || !IsPublishedProp(Source, Name)) return;
    try {
        SetPropValue(Field, Name, GetPropValue(Source, Name));
    } catch (...) {
    }
}
}  // namespace

void TCustomJwField::ApplyInheritance()
{
    TCustomJwField* s = FSourceField;
    if (!s || s == this) return;
    const auto has = [this](TInherOption o) { return (FInherOptions & InherBit(o)) != 0; };
    const auto hasEvent = [this](TInherEventOption o) { return (FInherEventOptions & InherBit(o)) != 0; };
    const auto hasNum = [this](TInherNumOption o) { return (FInherNumOptions & InherBit(o)) != 0; };
    if (has(io_LookUpReturnStr)) LookUpReturnStr = s->LookUpReturnStr;
    if (has(io_TabEditStretch)) TabEditStretch = s->TabEditStretch;
    if (has(io_Units)) FUnits = s->GetUnits();
    if (has(io_Enabled)) SetEnabled(s->GetEnabled());
    if (has(io_Visible)) SetVisible(s->GetVisible());
    if (has(io_Required)) SetRequired(s->GetRequired());
    if (has(io_Calculated)) SetCalculated(s->GetCalculated());
    if (has(io_SetTextMode)) SetTextMode = s->SetTextMode;
    if (has(io_ErrorMsg)) SetErrorMsg(s->GetErrorMsg());
    if (has(io_SampleText)) SampleText = s->SampleText;
    if (has(io_ErrorColor)) SetErrorColor(s->GetErrorColor());
    if (has(io_BackGroundColor)) SetBackGroundColor(s->GetBackGroundColor());
    if (has(io_FontColor)) SetFontColor(s->GetOwnFontColor());
    if (has(io_BtnStyle)) SetBtnStyle(s->GetBtnStyle());
    if (has(io_HelpContext)) HelpContext = s->HelpContext;
    if (has(io_Alignment)) SetAlignment(s->GetAlignment());
    if (has(io_MaxLength)) SetMaxLength(s->GetMaxLength());
    if (has(io_CharCase)) SetCharCase(s->GetCharCase());
    if (has(io_DisplayLength)) SetDisplayLength(s->GetDisplayLength());
    if (has(io_TabDisplayLength)) SetTabDisplayLength(s->GetTabDisplayLength());
    if (has(io_DisplayStyle)) SetDisplayStyle(s->GetDisplayStyle());
    if (has(io_StoreEnabled)) SetStoreEnabled(s->GetStoreEnabled());
    if (has(io_Cat)) SetCat(s->FCat);
    if (has(io_LookUp)) SetLookUp(s->GetLookUp());
    if (hasEvent(io_OnChange)) OnChange = s->OnChange;
    if (hasEvent(io_OnCheckText)) OnCheckText = s->OnCheckText;
    if (hasEvent(io_OnGetText)) OnGetText = s->OnGetText;
    if (hasEvent(io_OnSetText)) OnSetText = s->OnSetText;
    if (hasEvent(io_OnGetValueFromFormula)) OnGetValueFromFormula = s->OnGetValueFromFormula;
    if (hasEvent(io_OnPullDown)) OnPullDown = s->OnPullDown;
    if (hasEvent(io_OnGetTabCellStyle)) OnGetTabCellStyle = s->OnGetTabCellStyle;
    if (hasEvent(io_OnGetGlyph)) OnGetGlyph = s->OnGetGlyph;
    if (hasEvent(io_OnHelp) || !OnHelp) OnHelp = s->OnHelp;
    if (has(io_ValueProperty)) {
        JwFieldCopyPropByName(this, s, "ValueProperty");
        JwFieldCopyPropByName(this, s, "DefaultValueProperty");
    }
    if (has(io_FormulaProperty)) JwFieldCopyPropByName(this, s, "FormulaProperty");
    if (has(io_FormulaEnabled)) JwFieldCopyPropByName(this, s, "FormulaEnabled");
    if (has(io_MultyLine)) JwFieldCopyPropByName(this, s, "MultyLine");
    if (hasNum(io_DisplayScale)) JwFieldCopyPropByName(this, s, "DisplayScale");
    if (hasNum(io_Increment)) JwFieldCopyPropByName(this, s, "Increment");
    if (hasNum(io_MaxValue)) JwFieldCopyPropByName(this, s, "MaxValue");
    if (hasNum(io_MinValue)) JwFieldCopyPropByName(this, s, "MinValue");
    if (hasNum(io_NumFp)) JwFieldCopyPropByName(this, s, "NumFp");
}

void TCustomJwField::Loaded()
{
    TJwField0::Loaded();
    FDesignFontColor = FFontColor;
    FDesignBackGroundColor = FBackGroundColor;
    ApplyInheritance();
    if (!HasState(csDesigning) && FTabCaption.rfind("!B", 0) == 0) FTabCaption.erase(0, 2);
}

void TCustomJwField::Notification(TComponent* AComponent, TOperation Operation)
{
    TJwField0::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FSourceField) FSourceField = nullptr;
    if (AComponent == FCat) {
        // The catalog is being destroyed: its list of fields is gone already, so it is not asked
        // to drop this field.
        FCat = nullptr;
        UpdateControls(false, false, false);
    }
    if (AComponent == FLookUp) FLookUp = nullptr;
    if (AComponent == FReplacerCat) FReplacerCat = nullptr;
}

// ---- validation cache

void TCustomJwField::BeginValidate()
{
    if (FValidateNesting++ > 0) return;
    if (ValidatingData && !ValidatingData->InUse) {
        FValidating = ValidatingData;
    } else {
        FOwnValidating = std::make_unique<TValidatingData>();
        FValidating = FOwnValidating.get();
    }
    *FValidating = TValidatingData{};
    FValidating->InUse = true;
}

void TCustomJwField::EndValidate()
{
    if (FValidateNesting == 0 || --FValidateNesting > 0) return;
    if (FValidating) FValidating->InUse = false;
    FValidating = nullptr;
    FOwnValidating.reset();
}
