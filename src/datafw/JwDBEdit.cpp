/*
 * Keeps single-line and multi-line edits in step with a record field. TJwFieldBinding lists the
 * control with the field and watches for the bound value or the field being freed. Field changes
 * arrive through UpdateFromField, which refreshes either the text and state or the state alone;
 * typed text goes back through PostText on change or on exit. The flags Posting, Editing and
 * IsDefault, shared by these paths, keep a refresh from being taken for input and a post from
 * refreshing its own control. While focused and empty, an edit paints the field's display text as
 * a placeholder.
 */
#include "datafw/JwDBEdit.h"

#include "controls/DMStyles.h"
#include "datafw/CustomCat.h"
#include "controls/dxBarForm.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBNumeric.h"
#include "datafw/JwDBString.h"
#include "datafw/LookUp.h"
#include "foundation/Formatting.h"
#include "foundation/MarkedText.h"
#include "foundation/MsgBox.h"
#include "foundation/SharedUtils.h"
#include "foundation/TextToValue.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "foundation/EmptyValues.h"
#include "foundation/ValueScope.h"

bool OwnHintsEnabled() { return GlobalShowHints; }

// A direct field wins; otherwise a container is asked for the field it stands for now, which can
// change over time. A null value fails both casts and gives null.
TCustomJwField* ResolveBoundField(TJwField0* Value)
{
    if (auto* f = dynamic_cast<TCustomJwField*>(Value)) return f;
    if (auto* c = dynamic_cast<TJwFieldContainer*>(Value)) return c->GetField();
    return nullptr;
}

// A field length of 0 means no limit of its own and becomes 32768; a length of 40 stays 40.
int BoundMaxLength(TCustomJwField* Field) { return Field->GetMaxLength() == 0 ? 32768 : Field->GetMaxLength(); }

// Stands for the binding in the free notifications of the value and the listed field, so that
// every kind of bound control hears of them without a hook of its own.
class TJwFieldBinding::TWatch : public TComponent {
public:
    // It has no owner, because the binding's unique_ptr frees it. The reference stays valid since
    // the watch never outlives its binding.
    explicit TWatch(TJwFieldBinding& Binding) : TComponent(nullptr), FBinding(Binding) {}

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove) FBinding.Forget(AComponent);
    }

private:
    TJwFieldBinding& FBinding;
};

TJwFieldBinding::TJwFieldBinding() : FWatch(std::make_unique<TWatch>(*this)) {}

TJwFieldBinding::~TJwFieldBinding()
{
    // After Bind(control, nullptr) FListed is null and nothing is left to do. This covers controls
    // that end without unbinding first.
    if (FListed && FControl) FListed->RemoveControl(FControl);
}

// Returns true only when the binding changed, so callers can skip their refresh otherwise. Binding
// null while nothing is bound counts as no change, as does binding the same value again.
bool TJwFieldBinding::Bind(TControl* Control, TJwField0* Value)
{
    // The value itself is not resolved: the field a bound container stands for keeps the container.
    if (Value ? Value == FValue || Value == GetField() : !FValue) return false;
    FControl = Control;
    // FListed is the field the control was really added to. It is used for the removal because a
    // container may stand for another field by now, and the old field would then keep the control
    // on its list.
    if (FListed) {
        FListed->RemoveControl(Control);
        FWatch->RemoveFreeNotification(FListed);
    }
    if (FValue) FWatch->RemoveFreeNotification(FValue);
    FValue = Value;
    FListed = nullptr;
    if (Value) FWatch->FreeNotification(Value);
    if (TCustomJwField* f = GetField()) {
        f->AddControl(Control);
        FWatch->FreeNotification(f);
        FListed = f;
    }
    return true;
}

void TJwFieldBinding::Forget(TComponent* Freed)
{
    // A freed field gets no RemoveControl call, only the pointer is dropped. If the value is a
    // container that lives on, the next line returns and the binding to the container stays. If
    // the value is the field itself, FListed is already null below and the removal is skipped. If
    // the container is freed first, its field is still alive and the control is taken off its
    // list.
    if (Freed == FListed) FListed = nullptr;
    if (Freed != FValue) return;
    if (FListed) {
        FListed->RemoveControl(FControl);
        FWatch->RemoveFreeNotification(FListed);
    }
    FListed = nullptr;
    FValue = nullptr;
    // A control being destroyed must not be refreshed. Any other one is refreshed after both
    // pointers are cleared, so it sees itself as unbound and, at run time, the edits here hide.
    if (FControl->HasState(csDestroying)) return;
    if (auto* bound = dynamic_cast<IJwFieldControl*>(FControl)) bound->UpdateFromField(false);
}

bool TJwFieldBinding::VisibleByField(TCustomJwField* Field)
{
    // The two hiding options only narrow the field's own visibility. A visible field that is empty
    // disappears if it hides controls when empty, while an invisible field stays hidden whatever
    // its value.
    return Field->GetVisible() && !(Field->GetHideContrtolsIfEmpty() && Field->IsEmptyOrDefault()) &&
           !(Field->GetHideContrtolsIfDefaultValue() && Field->IsDefault());
}

namespace {

// Asks a bound edit that refused its text to take the focus back.
constexpr uint32_t JwDBEditRefocusMsg = WM_USER + 0x2B1;

// Enabled is written in both cases, so a field without formulas, or a null one, clears the
// caller's flag.
bool JwDBEditIsFormulaField(TCustomJwField* f, bool& Enabled)
{
    auto* ff = dynamic_cast<TJwFormulaField*>(f);
    Enabled = ff && ff->GetFormulaEnabled();
    return ff != nullptr;
}

std::string JwDBEditStyleText(TCustomJwField* f, TDisplayStyle Style)
{
    // GetStyleText works on the string in place, so the plain display text has to be put in first.
    std::string t = f->GetDisplayText();
    f->GetStyleText(Style, t);
    return t;
}

// Sets the text without the change counting as the user's.
void JwDBEditSetText(TCustomEdit& Edit, const std::string& Text)
{
    // Equal text is not set again, which spares a change event and leaves the caret alone. The
    // modified flag is saved and put back because setting the text can alter it.
    if (Edit.GetText() == Text) return;
    const bool modified = Edit.GetModified();
    Edit.SetText(Text);
    Edit.SetModified(modified);
}

// The field's display text, drawn over an empty focused control in the focused-default colour.
void JwDBEditPaintPlaceholder(TCanvas& Canvas, TControl& Control, const std::string& Text, TRect R, bool Wrap)
{
    Canvas.Font->Assign(*Control.Font);
    Canvas.Font->SetColor(DM_Styles()->st_FocusedDefaultText.TextColor);
    Canvas.Brush->SetStyle(bsClear);
    DrawMarkedText(Canvas, Text, R, taLeftJustify, Wrap ? DT_WORDBREAK : DT_SINGLELINE, 1);
}

} // namespace

// ------------------------------------------------------------------------------------ bound edit

TJwDBEdit::TJwDBEdit(TComponent* AOwner) : TJwCustomNumEdit(AOwner)
{
    // Shown by its field only.
    SetVisible(false);
}

TJwDBEdit::~TJwDBEdit()
{
    // Marks the control as being destroyed before it is unbound, so that a DoExit arriving from
    // here on returns at once instead of posting.
    Destroying();
    FBinding.Bind(this, nullptr);
}

void TJwDBEdit::SetJwField(TJwField0* Value)
{
    if (!FBinding.Bind(this, Value)) return;
    TCustomJwField* f = GetField();
    Hint = f ? f->GetHintToken() : std::string();
    if (f && f->GetBackGroundColor() != clNone) NormalColor = f->GetBackGroundColor();
    // Hint can be replaced by an error message when a check fails. NormalHint keeps the field's
    // hint so that it can be put back once the text is valid.
    NormalHint = Hint;
    UpdateValue();
}

void TJwDBEdit::Dispatch(TMessage& Message)
{
    // Posted by DoExit when wrong data must not be left. It is handled after the focus has
    // finished moving, and by then the control may be hidden or disabled, hence the CanFocus test.
    if (Message.Msg == JwDBEditRefocusMsg) {
        if (CanFocus()) SetFocus();
        return;
    }
    TJwCustomNumEdit::Dispatch(Message);
}

void TJwDBEdit::UpdateFromField(bool State)
{
    if (State) UpdateState();
    else UpdateValue();
}

void TJwDBEdit::UpdateValue()
{
    // Both flags mean this control is the source of the change. FSuppressChange covers typing: a
    // refresh coming back from the field would replace the text under the user's caret.
    if (FSuppressChange || FBinding.Posting) return;
    // The refresh puts the field's own text in: that is no input to write back.
    TValueScope<bool> noPost(SetFieldDataOnChange, false);
    TCustomJwField* f = GetField();
    if (!f) {
        if (HasState(csDesigning)) {
            JwDBEditSetText(*this, std::string());
            HelpContext = 0;
            SetMaxLength(0);
        } else {
            SetVisible(false);
        }
        return;
    }
    // While leaving, the edit counts as unfocused already.
    const bool focused = Focused() && !FExiting;
    // A default value is not put in as text while the edit has the focus: the edit stays empty and
    // the placeholder shows the default. Unfocused, the styled default is the text itself.
    if (f->IsDefault()) {
        JwDBEditSetText(*this, focused ? std::string() : TrimRightText(JwDBEditStyleText(f, f->GetDisplayStyle())));
        FEditText.clear();
    } else {
        auto* ff = dynamic_cast<TJwFormulaField*>(f);
        // FEditText holds what the user edits, apart from what is shown. A formula field holding
        // 2*3 keeps 2*3 here and shows it while focused with formulas enabled; otherwise the edit
        // shows the styled display text.
        FEditText = ff ? ff->GetFormula() : f->GetText();
        if (focused && FFormulaEnabled) JwDBEditSetText(*this, TrimRightText(FEditText));
        else JwDBEditSetText(*this, TrimRightText(JwDBEditStyleText(f, f->GetDisplayStyle())));
    }
    CharCase = f->GetCharCase();
    FBinding.Editing = false;
    UpdateState();
}

void TJwDBEdit::UpdateState()
{
    TCustomJwField* f = GetField();
    // Without a field there is no state to take over; hiding an unbound edit is left to
    // UpdateValue.
    if (FBinding.Posting || !f) return;
    HelpContext = f->HelpContext;
    SetMaxLength(BoundMaxLength(f));
    SetReadOnly(f->GetReadOnly());
    SetVisible(TJwFieldBinding::VisibleByField(f));
    SetEnabled(f->GetEnabled());
    // Only a valid edit gets its normal hint back, since an invalid one may be showing its error
    // message there.
    if (!NormalHint.empty() && Valid) Hint = NormalHint;
    // Set again on each refresh because Change clears it, also when the text was set by the
    // refresh itself. While it is true, PostText writes nothing, so a default that is merely shown
    // is not stored as a value.
    FBinding.IsDefault = f->IsDefault();
    RestoreNormalLook();
    if (FieldDisplayStyle) SetDisplayStyle(f->GetDisplayStyle());
    NormalColor = f->GetEditColor();
    if (FieldDisplayStyle && Valid) {
        SetColor(f->GetEditColor());
        Font->SetColor(f->GetEditFontColor());
    }
    if (FieldAlignment) SetAlignment(static_cast<uint8_t>(FieldAlignmentToAlignment(f->GetAlignment())));
    JwDBEditIsFormulaField(f, FFormulaEnabled);
    // A calculated field can change without anyone leaving this edit, so it is checked on refresh
    // and not only on exit. While the form is loading the check is left out.
    if (dynamic_cast<TCalculatedField*>(f) && !HasState(csLoading)) {
        if (CheckValue(false)) {
            RestoreNormalLook();
        } else {
            SetColor(GetErrorColor());
            SetShowHint(true);
            ShowNumError(std::string());
        }
    }
    FrameChanged();
    Invalidate();
}

void TJwDBEdit::PostText()
{
    TCustomJwField* f = GetField();
    if (FBinding.IsDefault || !f || FBinding.Posting) return;
    // In focus the edit's text is what the user typed. Out of focus, with formulas enabled, the
    // edit may show a styled result, so the kept formula text is posted instead.
    const std::string text = Focused() || !FFormulaEnabled ? GetText() : FEditText;
    {
        // Keeps the field's notification from refreshing this control halfway through the post.
        // The scope has to end before the default check below, or UpdateValue would return at
        // once.
        TValueScope<bool> posting(FBinding.Posting, true);
        const uint8_t kind = f->GetKind();
        if (kind == fkString) {
            f->SetText(text);
        } else if (kind == fkLookUp) {
            // CheckText gives 0 for accepted text. Text the look-up field rejects is posted as
            // empty rather than as it stands.
            f->SetText(f->CheckText(text, false, false) == 0 ? text : std::string());
        } else if (dynamic_cast<TJwFormulaField*>(f)) {
            // Text that passes the check is stored together with its formula; anything else goes
            // in as plain text, so the input is not lost.
            if (CheckValue(false)) f->SetTextAndFormula(text);
            else f->SetText(text);
        } else if (dynamic_cast<TCustomBooleanField*>(f)) {
            f->SetText(text);
        }
        FBinding.Editing = false;
    }
    // A field back at its default shows the default again.
    if (f->IsDefault()) UpdateValue();
}

// ---- what the numeric base reads from the field

void TJwDBEdit::GetErrorMsg(std::string& S)
{
    if (TCustomJwField* f = GetField()) S = f->GetErrorMsg();
    else TJwCustomNumEdit::GetErrorMsg(S);
}

TColor TJwDBEdit::GetErrorColor()
{
    TCustomJwField* f = GetField();
    return f ? f->GetErrorColor() : TJwCustomNumEdit::GetErrorColor();
}

TBtnStyle TJwDBEdit::GetBtnStyle()
{
    TCustomJwField* f = GetField();
    if (!f) return TJwCustomNumEdit::GetBtnStyle();
    // A calculated field that is also read-only gets no button, whatever style the field names.
    return f->GetCalculated() && f->GetReadOnly() ? btnsNo : f->GetBtnStyle();
}

void TJwDBEdit::GetBoolCaptions(TBoolCaptionPair& Pair)
{
    if (auto* b = dynamic_cast<TCustomBooleanField*>(GetField())) Pair = {b->GetBoolText(false), b->GetBoolText(true)};
    else TJwCustomNumEdit::GetBoolCaptions(Pair);
}

TCustomLookUp* TJwDBEdit::GetLookUp()
{
    TCustomJwField* f = GetField();
    return f ? f->GetLookUp() : TJwCustomNumEdit::GetLookUp();
}

TCustomCat* TJwDBEdit::GetCat()
{
    TCustomJwField* f = GetField();
    return f ? f->GetCat() : TJwCustomNumEdit::GetCat();
}

int TJwDBEdit::GetDataKind()
{
    TCustomJwField* f = GetField();
    return f ? f->GetKind() : TJwCustomNumEdit::GetDataKind();
}

void TJwDBEdit::GetFieldCaption(std::string& S)
{
    if (TCustomJwField* f = GetField()) S = f->GetCaption();
    else TJwCustomNumEdit::GetFieldCaption(S);
}

bool TJwDBEdit::GetRequired()
{
    TCustomJwField* f = GetField();
    return f ? f->GetRequired() : TJwCustomNumEdit::GetRequired();
}

int TJwDBEdit::GetLookUpIndex()
{
    TCustomJwField* f = GetField();
    return f ? f->GetLookUpIndex() : TJwCustomNumEdit::GetLookUpIndex();
}

TSetTextMode TJwDBEdit::GetSetTextMode()
{
    TCustomJwField* f = GetField();
    return f ? f->SetTextMode : TJwCustomNumEdit::GetSetTextMode();
}

void TJwDBEdit::SetSetTextMode(TSetTextMode Value)
{
    if (TCustomJwField* f = GetField()) f->SetTextMode = Value;
}

TReturnStr TJwDBEdit::GetLookUpReturnStr()
{
    TCustomJwField* f = GetField();
    return f ? f->LookUpReturnStr : TJwCustomNumEdit::GetLookUpReturnStr();
}

double TJwDBEdit::GetValue()
{
    // EmptyReal means the edit holds no number, as when a focused default field shows empty text.
    // The field's own value is returned then.
    const double v = TJwCustomNumEdit::GetValue();
    TCustomJwField* f = GetField();
    if (v != EmptyReal || !f) return v;
    return f->GetAsVariant().AsDouble();
}

double TJwDBEdit::GetValMin()
{
    TCustomJwField* f = GetField();
    return f ? f->GetMinValue() : TJwCustomNumEdit::GetValMin();
}

double TJwDBEdit::GetValMax()
{
    TCustomJwField* f = GetField();
    return f ? f->GetMaxValue() : TJwCustomNumEdit::GetValMax();
}

int TJwDBEdit::GetNumLen()
{
    TCustomJwField* f = GetField();
    // Only the low byte of the display length is used: 20 stays 20, and 260 would give 4.
    return f ? (f->GetDisplayLength() & 0xFF) : TJwCustomNumEdit::GetNumLen();
}

int TJwDBEdit::GetNumFP()
{
    TCustomJwField* f = GetField();
    return f ? f->GetDecimals() : TJwCustomNumEdit::GetNumFP();
}

double TJwDBEdit::GetIncrement()
{
    TCustomJwField* f = GetField();
    return f ? f->GetIncrement() : TJwCustomNumEdit::GetIncrement();
}

bool TJwDBEdit::CheckValueEx(bool ShowMessages, int Mode)
{
    TCustomJwField* f = GetField();
    // A calculated field's text is loaded afresh before the check, so the verdict is about the
    // field's present value and not about what the edit last showed. A null field fails the cast
    // and goes straight to the base check.
    if (dynamic_cast<TCalculatedField*>(f)) {
        SetFormulaText(f->GetText());
        JwDBEditSetText(*this, TrimRightText(JwDBEditStyleText(f, f->GetDisplayStyle())));
    }
    if (f && f->GetRequired()) return TJwCustomNumEdit::CheckRequiredValueEx(ShowMessages, Mode);
    return TJwCustomNumEdit::CheckValueEx(ShowMessages, Mode);
}

void TJwDBEdit::GetEditText(std::string& S)
{
    TCustomJwField* f = GetField();
    // The assignment to S is evaluated before the call, so GetStyleText receives the display text
    // in S and restyles it there. While Editing is set, the base supplies the text instead.
    if (f && !FBinding.Editing) f->GetStyleText(GetDisplayStyle(), S = f->GetDisplayText());
    else TJwCustomNumEdit::GetEditText(S);
}

TBitmap* TJwDBEdit::GetGlyph()
{
    // The sources are tried in order: the event handler, the category, the look-up item, then the
    // field's own glyph. A handler that returns no glyph and clears useDefault ends the search
    // with no picture.
    if (OnGetGlyph) {
        TBitmap* glyph = nullptr;
        bool useDefault = true;
        OnGetGlyph(this, glyph, useDefault);
        if (glyph || !useDefault) return glyph;
    }
    TCustomJwField* f = GetField();
    if (!f) return TJwCustomNumEdit::GetGlyph();
    const std::string text = GetText();
    if (TCustomCat* cat = f->GetCat()) return cat->GetItemBitmap(text);
    if (TCustomLookUp* l = f->GetLookUp()) {
        int index = -1;
        // LookUpReturnStr tells which property of the look-up item the text holds, so the search
        // must use the same one. Text that is no number under rsId leaves the index at -1, and the
        // field's glyph is used, as it is for an item without one.
        switch (f->LookUpReturnStr) {
        case rsHint: index = l->IndexOfHint(text); break;
        case rsId: {
            int32_t id = 0;
            if (TextToInt(text, id)) index = l->IndexOfId(id);
            break;
        }
        case rsIdStr: index = l->IndexOfIdStr(text); break;
        default: index = l->IndexOfCaption(text); break;
        }
        if (index >= 0)
            if (TBitmap* g = l->GetItem(index)->GetGlyph()) return g;
    }
    return f->GetGlyph();
}

TSetTextEvent TJwDBEdit::FieldPickerHandler() { return GetPickerHandler(); }

void TJwDBEdit::ButtonClick(int X, int Y, int W, int H)
{
    TCustomJwField* f = GetField();
    if (!f) {
        TJwCustomNumEdit::ButtonClick(X, Y, W, H);
        return;
    }
    if (GetReadOnly()) return;
    // The focus is taken and pending messages are run before GetText is read. DoEnter may swap the
    // styled text for the editable one, and the drop-down should start from that.
    if (!Focused() && CanFocus()) SetFocus();
    if (Application) Application->ProcessMessages();
    if (!f->PullDownAt(this, GetText(), FieldPickerHandler(), X, Y, W, H)) TJwCustomNumEdit::ButtonClick(X, Y, W, H);
}

void TJwDBEdit::ShowFieldHelp()
{
    TCustomJwField* f = GetField();
    if (!f || !f->PullDown(this, GetText(), FieldPickerHandler())) TJwCustomNumEdit::ShowFieldHelp();
}

void TJwDBEdit::SetTextFromPicker(TObject* Sender, const std::string& NewText, const std::string& TextPrefix)
{
    TJwCustomNumEdit::SetTextFromPicker(Sender, NewText, TextPrefix);
    if (TCustomJwField* f = GetField()) f->DoControlEnter(this);
}

// ---- focus cycle

void TJwDBEdit::DoEnter()
{
    {
        // Entering replaces the shown text, which is no input, so posting is off until the swap is
        // done. Formula-enabled and string fields get FEditText, the unstyled text kept by
        // UpdateValue.
        TValueScope<bool> noPost(SetFieldDataOnChange, false);
        TJwCustomNumEdit::DoEnter();
        FBinding.Editing = true;
        TCustomJwField* f = GetField();
        if (FFormulaEnabled || (f && f->GetKind() == fkString)) JwDBEditSetText(*this, FEditText);
    }
    if (TCustomJwField* f = GetField()) {
        SetColor(f->GetDesignBackColor());
        Font->SetColor(f->GetDesignFontColor());
        f->DoControlEnter(this);
    }
}

void TJwDBEdit::Change()
{
    TJwCustomNumEdit::Change();
    TCustomJwField* f = GetField();
    // The placeholder comes or goes only around empty text. Typing a first character gives length
    // 1 and deleting the last gives 0, so a repaint at a length of 0 or 1 catches both.
    if (Focused() && f && Utf8Length(GetText()) <= 1 && !Trim(f->GetDisplayText()).empty()) Invalidate();
    // Cleared before posting, because PostText returns at once while the edit counts as showing a
    // default.
    FBinding.IsDefault = false;
    if (!SetFieldDataOnChange || !f) return;
    FEditText = GetCat() ? AnsiUpperCase(GetText()) : GetText();
    {
        // Also blocks the UpdateValue at the end of PostText. If the typed text brings the field
        // back to its default, the edit is left as typed until a later refresh.
        TValueScope<bool> suppress(FSuppressChange, true);
        PostText();
    }
    if (Application) Application->ProcessMessages();
}

void TJwDBEdit::DoExit()
{
    if (HasState(csDestroying)) return;
    // Focused() can still be true during the exit. With this flag UpdateValue treats the edit as
    // unfocused and shows styled text instead of the formula.
    TValueScope<bool> exiting(FExiting, true);
    TCustomJwField* f = GetField();
    std::string message;
    bool checked = false, verdict = true;
    // The field's own check runs only on text that is still valid. Its verdict and message are
    // kept in locals because the inherited exit can set Valid again.
    if (Valid && f && f->OnCheckText) {
        checked = true;
        verdict = f->CheckText(GetText(), false, false) == 0;
        Valid = verdict;
        if (!verdict) message = CheckResult->GetText();
    }
    // Invalid text is still posted unless the field forbids leaving with wrong data. In that case
    // both the inherited exit and the post are skipped.
    if (Valid || !f || !f->DontExitControlIfWrongData) {
        if (SetFieldDataOnExit) FEditText = GetCat() ? AnsiUpperCase(GetText()) : GetText();
        const bool wasValid = Valid;
        TJwCustomNumEdit::DoExit();
        // The edit ends valid only if both checks agree: a refused verdict stays refused even if
        // the inherited exit sets Valid to true. When the field's check did not run because the
        // edit was already invalid, it stays invalid.
        if (checked) Valid = verdict && Valid;
        else if (!wasValid) Valid = false;
        PostText();
    }
    if (!Valid) {
        if (!message.empty()) Hint = message;
        if (f && f->DontExitControlIfWrongData) {
            ShowError(message.empty() ? Hint : message);
            // The focus is still moving away: take it back once it has arrived.
            PostMessage(this, JwDBEditRefocusMsg, 0, 0);
            // Returns before DoControlExit and with Editing still set, so the field sees the edit
            // as not left yet.
            return;
        }
        ShowErrorLook();
    }
    if (f) {
        Font->SetColor(f->GetEditFontColor());
        if (Valid) {
            SetColor(f->GetEditColor());
            Hint = NormalHint;
        }
        f->DoControlExit(this);
    }
    FBinding.Editing = false;
    Invalidate();
}

// The field is tested first, so a true result also guarantees a non-null GetField() to the
// painting code.
bool TJwDBEdit::ShowsPlaceholder()
{
    TCustomJwField* f = GetField();
    return f && Focused() && Trim(GetText()).empty() && !Trim(f->GetDisplayText()).empty();
}

TRect TJwDBEdit::ClientOverlayRect()
{
    // An empty rectangle tells the caller that there is nothing to paint over the edit.
    if (!ShowsPlaceholder()) return {};
    TRect r = GetClientRect();
    InflateRect(r, -1, -1);
    return r;
}

void TJwDBEdit::PaintClientOverlay(TCanvas& Canvas)
{
    if (!ShowsPlaceholder()) return;
    TRect r = GetClientRect();
    InflateRect(r, -1, -1);
    r.Bottom = 2000;
    JwDBEditPaintPlaceholder(Canvas, *this, Trim(GetField()->GetDisplayText()), r, false);
}

// ------------------------------------------------------------------------------------ bound memo

TJwDBMemo::TJwDBMemo(TComponent* AOwner) : TJwCustomMemo(AOwner) { SetVisible(false); }

TJwDBMemo::~TJwDBMemo()
{
    Destroying();
    FBinding.Bind(this, nullptr);
}

void TJwDBMemo::SetJwField(TJwField0* Value)
{
    if (!FBinding.Bind(this, Value)) return;
    TCustomJwField* f = GetField();
    Hint = f ? f->GetHintToken() : std::string();
    NormalHint = Hint;
    UpdateValue();
}

void TJwDBMemo::UpdateFromField(bool State)
{
    if (State) UpdateState();
    else UpdateValue();
}

void TJwDBMemo::UpdateValue()
{
    // Unlike the single-line edit, the memo shows the styled display text even when focused, and a
    // default value is shown as text as well.
    if (FBinding.Posting) return;
    // The shown text is the field's own: writing it back would store a default or a display
    // text as the value.
    TValueScope<bool> noPost(SetFieldDataOnChange, false);
    TCustomJwField* f = GetField();
    if (!f) {
        if (HasState(csDesigning)) {
            JwDBEditSetText(*this, std::string());
            HelpContext = 0;
            SetMaxLength(0);
        } else {
            SetVisible(false);
        }
        return;
    }
    JwDBEditSetText(*this, TrimRightText(JwDBEditStyleText(f, f->GetDisplayStyle())));
    CharCase = f->GetCharCase();
    FBinding.Editing = false;
    UpdateState();
}

void TJwDBMemo::UpdateState()
{
    TCustomJwField* f = GetField();
    if (FBinding.Posting) return;
    // Unlike the edit, the memo also hides itself here when it has no field at run time.
    if (!f) {
        if (!HasState(csDesigning)) SetVisible(false);
        return;
    }
    if (!NormalHint.empty() && Valid) Hint = NormalHint;
    HelpContext = f->HelpContext;
    SetMaxLength(BoundMaxLength(f));
    SetReadOnly(f->GetReadOnly());
    SetVisible(TJwFieldBinding::VisibleByField(f));
    SetEnabled(f->GetEnabled());
    // While this is true PostText writes nothing. Change clears it, so a default shown here is
    // stored only after the text has changed.
    FBinding.IsDefault = f->IsDefault();
    RestoreNormalLook();
    if (FieldDisplayStyle) DisplayStyle = f->GetDisplayStyle();
    NormalColor = f->GetEditColor();
    if (FieldDisplayStyle && Valid) {
        SetColor(f->GetEditColor());
        Font->SetColor(f->GetEditFontColor());
    }
    if (FieldAlignment) Alignment = FieldAlignmentToAlignment(f->GetAlignment());
    if (dynamic_cast<TCalculatedField*>(f) && !HasState(csLoading)) {
        if (CheckRequired(false)) {
            RestoreNormalLook();
        } else {
            SetColor(GetErrorColor());
            SetShowHint(true);
        }
    }
    Invalidate();
}

void TJwDBMemo::PostText()
{
    TCustomJwField* f = GetField();
    if (FBinding.IsDefault || !f || FBinding.Posting) return;
    {
        // As in the edit, the flag holds off refreshes caused by this post and is released before
        // the default check, so that UpdateValue can show the default again.
        TValueScope<bool> posting(FBinding.Posting, true);
        f->SetText(GetText());
        FBinding.Editing = false;
    }
    if (f->IsDefault()) UpdateValue();
}

bool TJwDBMemo::CheckRequired(bool Mode)
{
    TCustomJwField* f = GetField();
    // With no field, or a field that is not required, empty text passes without a look at the
    // contents.
    if (!f || !f->GetRequired()) return true;
    return CheckRequiredText(Mode);
}

void TJwDBMemo::GetErrorMsg(std::string& S)
{
    if (TCustomJwField* f = GetField()) S = f->GetErrorMsg();
    else TJwCustomMemo::GetErrorMsg(S);
}

TColor TJwDBMemo::GetErrorColor()
{
    TCustomJwField* f = GetField();
    return f ? f->GetErrorColor() : TJwCustomMemo::GetErrorColor();
}

TSetTextMode TJwDBMemo::GetSetTextMode()
{
    TCustomJwField* f = GetField();
    return f ? f->SetTextMode : TJwCustomMemo::GetSetTextMode();
}

void TJwDBMemo::SetSetTextMode(TSetTextMode Value)
{
    if (TCustomJwField* f = GetField()) f->SetTextMode = Value;
}

int TJwDBMemo::GetDataKind()
{
    TCustomJwField* f = GetField();
    return f ? f->GetKind() : TJwCustomMemo::GetDataKind();
}

void TJwDBMemo::GetFieldCaption(std::string& S)
{
    if (TCustomJwField* f = GetField()) S = f->GetCaption();
    else TJwCustomMemo::GetFieldCaption(S);
}

bool TJwDBMemo::GetRequired()
{
    TCustomJwField* f = GetField();
    return f ? f->GetRequired() : TJwCustomMemo::GetRequired();
}

void TJwDBMemo::GetEditText(std::string& S)
{
    TCustomJwField* f = GetField();
    if (f && !FBinding.Editing) f->GetStyleText(DisplayStyle, S = f->GetDisplayText());
    else TJwCustomMemo::GetEditText(S);
}

void TJwDBMemo::ButtonClick(int X, int Y, int W, int H)
{
    TCustomJwField* f = GetField();
    if (!f) {
        TJwCustomMemo::ButtonClick(X, Y, W, H);
        return;
    }
    if (GetReadOnly()) return;
    if (!Focused() && CanFocus()) SetFocus();
    if (Application) Application->ProcessMessages();
    if (!f->PullDownAt(this, GetText(), GetPickerHandler(), X, Y, W, H)) TJwCustomMemo::ButtonClick(X, Y, W, H);
}

void TJwDBMemo::ShowFieldHelp()
{
    TCustomJwField* f = GetField();
    if (!f || !f->PullDown(this, GetText(), GetPickerHandler())) TJwCustomMemo::ShowFieldHelp();
}

void TJwDBMemo::DoEnter()
{
    {
        // Text changes made by the inherited enter are not input and must not reach the field.
        TValueScope<bool> noPost(SetFieldDataOnChange, false);
        TJwCustomMemo::DoEnter();
    }
    FBinding.Editing = true;
    if (TCustomJwField* f = GetField()) {
        SetColor(f->GetEditColor());
        Font->SetColor(f->GetEditFontColor());
        f->DoControlEnter(this);
    }
}

void TJwDBMemo::Change()
{
    TJwCustomMemo::Change();
    TCustomJwField* f = GetField();
    if (Focused() && f && Utf8Length(GetText()) <= 1 && !Trim(f->GetDisplayText()).empty()) Invalidate();
    // Has to come before PostText, which gives up while the memo counts as showing a default.
    FBinding.IsDefault = false;
    if (SetFieldDataOnChange) PostText();
}

void TJwDBMemo::DoExit()
{
    if (HasState(csDestroying)) return;
    // Posted before the inherited exit, whereas the edit posts after it. An untouched default is
    // not written, because IsDefault is still set.
    if (SetFieldDataOnExit) PostText();
    TJwCustomMemo::DoExit();
    if (TCustomJwField* f = GetField()) {
        SetColor(f->GetEditColor());
        Font->SetColor(f->GetEditFontColor());
        f->DoControlExit(this);
    }
}

bool TJwDBMemo::ShowsPlaceholder()
{
    TCustomJwField* f = GetField();
    return f && Focused() && Trim(GetText()).empty() && !Trim(f->GetDisplayText()).empty();
}

TRect TJwDBMemo::ClientOverlayRect()
{
    if (!ShowsPlaceholder()) return {};
    TRect r = GetClientRect();
    InflateRect(r, -1, -1);
    return r;
}

void TJwDBMemo::PaintClientOverlay(TCanvas& Canvas)
{
    if (!ShowsPlaceholder()) return;
    TRect r = GetClientRect();
    r.Left += 6;
    r.Right -= 6;
    r.Top += 1;
    // The bottom lies far below the memo so that a long placeholder can wrap over many lines
    // without the text rectangle cutting it short.
    r.Bottom = 32000;
    JwDBEditPaintPlaceholder(Canvas, *this, GetField()->GetDisplayText(), r, true);
}

void TJwDBDescriptionMemo::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The selection is copied before the inherited handling, since a plain left click in an edit
    // clears it. With nothing selected, the text kept from earlier stays.
    if (Button == mbLeft && GetSelLength() > 0) FSelectedText = GetSelText();
    TJwDBMemo::MouseDown(Button, Shift, X, Y);
}
