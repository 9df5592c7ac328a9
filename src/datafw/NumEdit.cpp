/*
 * Keeps a numeric edit's typed text and its computed value in step. On exit DoExit stores the
 * typed text in FFormula, evaluates it, lets SetValue show the result and then judges the range;
 * DoEnter puts the formula back for editing. The number itself has no field: GetValue parses the
 * shown text each time, so the integer getters, Step and the format setters work from what the
 * edit displays. SetValue also resets Valid and the normal colours and hint, so error marking has
 * to come after it. CheckValueEx and CheckRequiredValueEx repeat the checks on request, with or
 * without messages.
 */
#include "datafw/NumEdit.h"

#include <cmath>

#include "datafw/CustomCat.h"
#include "foundation/EmptyValues.h"
#include "foundation/FileRoutines.h"
#include "foundation/Formatting.h"
#include "foundation/MsgBox.h"
#include "foundation/TextToValue.h"
#include "platform/gui/Dialogs.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int MsgNotBoolRequired = 2614;
constexpr int MsgNotBool = 2602;
constexpr int MsgOutOfRange = 2625;
constexpr int MsgNotNumber = 2650;
constexpr int MsgRequired = 2616;
constexpr int MsgNotInLookUp = 2620;

// Spaces count as blank because RefreshFromFormula pads the text to the field width, so an empty
// field may hold nothing but spaces.
bool IsBlank(const std::string& s) { return Trim(s).empty(); }

// A message text with "%G" values in the user's decimal notation.
std::string FormatValues(const std::string& pattern, const TFormatArgs& args)
{
    // Works on a copy, so the separator set here does not reach the global settings.
    TFormatSettings fs = FormatSettings;
    fs.DecimalSeparator = DecimalSeparatorText();
    try {
        return Format(pattern, args.data(), args.size(), fs);
    } catch (const std::exception&) {
        // A pattern that does not fit its arguments is shown raw, so a badly written message
        // cannot turn a failed check into an exception.
        return pattern;
    }
}

} // namespace

// ================================================================ TJwCustomNumEdit0

double TJwCustomNumEdit0::GetValue()
{
    // Messages stay off until the function returns, since the value is also read in the middle of
    // painting hints, stepping and reformatting.
    TMessagesEnabledSwitch quiet(false);
    const std::string text = GetText();
    if (IsBlank(text)) return EmptyReal;
    double v = EmptyReal;
    bool ok;
    if (TVarCat* vc = GetVarCat()) ok = vc->EvaluateFloat(text, v);
    else ok = TextToReal(text, v);
    // Blank text and unreadable text both end as EmptyReal. Callers that must tell them apart use
    // EvaluateText, as DoExit does.
    return ok ? v : EmptyReal;
}

// ================================================================ TJwCustomNumEdit

TJwCustomNumEdit::TJwCustomNumEdit(TComponent* AOwner) : TJwCustomNumEdit0(AOwner)
{
    // The qualified name states which SetValue runs, as overrides of derived classes are not
    // reachable during construction. The empty value skips the kind and format getters and simply
    // clears the text.
    TJwCustomNumEdit::SetValue(EmptyReal);
    FormulaEnabled = true;
}

// ErrText is filled only when a variables catalog does the evaluation; with the plain conversion
// the caller's string stays as it was.
bool TJwCustomNumEdit::EvaluateText(const std::string& Text, double& Value, std::string* ErrText)
{
    if (TVarCat* vc = GetVarCat()) {
        std::string err;
        const bool ok = EvaluateTextOk(Text, vc, Value, err);
        if (ErrText) *ErrText = err;
        return ok;
    }
    return TextToReal(Text, Value);
}

// Writes the value as text in the current length and decimals, and restores the modified flag so
// that a value set by the program does not pass for a user's edit. FFormula is not touched here.
void TJwCustomNumEdit::SetValue(double Value)
{
    // The tiny nudge moves an exact half off the tie before Round: 2.5 becomes 3 and -2.5 becomes
    // -3. Values beyond the 32-bit range skip this step and keep their fraction.
    if (Value != EmptyReal && IsIntegerKind(GetDataKind()) && std::fabs(Value) <= 2147483647.0) {
        // Integer kinds round halves away from zero.
        Value = static_cast<double>(Value > 0 ? Round(Value + 1e-11) : Round(Value - 1e-11));
    }
    const std::string text = Value == EmptyReal ? std::string() : RealToText(GetNumLen(), GetNumFP(), Value);
    const bool modified = GetModified();
    SetText(text);
    SetModified(modified);
    Valid = true;
    // Undoes the error look left by DoExit. While loading, or before a normal colour is known,
    // there is nothing to go back to.
    if (!HasState(csLoading) && NormalColor != NormalColorUnset) {
        Hint = NormalHint;
        SetShowHint(NormalShowHint);
        SetColor(NormalColor);
    }
}

void TJwCustomNumEdit::SetCat(TCustomCat* Value)
{
    if (Value == FCat) return;
    if (FCat) FCat->RemoveFreeNotification(this);
    FCat = Value;
    if (FCat) FCat->FreeNotification(this);
    // The formula may name variables of the catalog, so its value is worked out again with the new
    // one.
    RefreshFromFormula();
}

TCustomCat* TJwCustomNumEdit::GetCat() { return FCat; }

void TJwCustomNumEdit::SetFormulaText(const std::string& Value)
{
    if (Value == FFormula) return;
    FFormula = Value;
    RefreshFromFormula();
}

int32_t TJwCustomNumEdit::GetIntValue()
{
    const double v = GetValue();
    if (v == EmptyReal) return EmptyInt;
    // Clamping comes before the cast, which would be undefined for a double outside the int32_t
    // range. The lower limit is -2147483646, one above the empty code -2147483647, so a very small
    // number is not taken for an empty field.
    if (v > 2147483647.0) return 2147483647;
    if (v < -2147483646.0) return static_cast<int32_t>(0x80000002u);
    return static_cast<int32_t>(Round(v));
}

int16_t TJwCustomNumEdit::GetSmallIntValue()
{
    const double v = GetValue();
    if (v == EmptyReal) return EmptySmallInt;
    if (v > 32767.0) return 32767;
    // Stops at -32767 because -32768 is the empty code; SetSmallIntValue maps that code back to
    // EmptyReal.
    if (v < -32767.0) return -32767;
    return static_cast<int16_t>(Round(v));
}

void TJwCustomNumEdit::SetSmallIntValue(int16_t Value)
{
    SetValue(Value == EmptySmallInt ? EmptyReal : static_cast<double>(Value));
}

uint8_t TJwCustomNumEdit::GetByteValue()
{
    const double v = GetValue();
    // 255 stands for empty as well as for the largest value, so a caller cannot tell the two
    // apart.
    if (v == EmptyReal || v > 255.0) return 255;
    if (v < 0) return 0;
    return static_cast<uint8_t>(Round(v));
}

void TJwCustomNumEdit::RefreshFromFormula()
{
    // The text is replaced only while the user is elsewhere and a formula exists; the padding
    // further down is applied in either case.
    if (!Focused() && !IsBlank(FFormula)) {
        const int kind = GetDataKind();
        std::string text;
        if (kind < 2 || kind == dkLookUp) {
            text = FFormula;
        } else if (IsBooleanKind(kind)) {
            TBoolCaptionPair captions;
            GetBoolCaptions(captions);
            bool value = false;
            TMessagesEnabledSwitch quiet(false);
            text = TextToBool(GetText(), TBoolCaptions{captions[0], captions[1]}, value) ? captions[value ? 1 : 0]
                                                                                          : FFormula;
        } else {
            TMessagesEnabledSwitch quiet(false);
            double v = EmptyReal;
            // A formula that fails leaves an empty field, not the formula text; DoExit is where
            // the user learns of the error.
            if (!EvaluateText(FFormula, v)) v = EmptyReal;
            text = v == EmptyReal ? std::string() : RealToText(GetNumLen(), GetNumFP(), v);
        }
        const bool modified = GetModified();
        SetText(text);
        SetModified(modified);
    }
    const int width = GetNumLen();
    std::string t = GetText();
    switch (GetAlignment()) {
    case taRightJustify: t = PadLeftText(t, width, true); break;
    case taCenter: t = CenterText(t, width); break;
    default: t = PadRightText(t, width, true); break;
    }
    // Width 0 means no fixed width, so the text carries no padding at all.
    if (width == 0) t = Trim(t);
    if (t != GetText()) {
        const bool modified = GetModified();
        SetText(t);
        SetModified(modified);
    }
}

void TJwCustomNumEdit::DoEnter()
{
    TJwCustomNumEdit0::DoEnter();
    // The user edits what was typed before, not the value computed from it.
    if (!IsBlank(FFormula)) {
        const bool modified = GetModified();
        SetText(FFormula);
        SetModified(modified);
    }
}

void TJwCustomNumEdit::DoExit()
{
    // Taken before anything reformats the text, since SetValue below replaces it with the computed
    // value. With "2*3" typed, FFormula keeps "2*3" while the edit shows 6.
    FFormula = GetText();
    TJwCustomNumEdit0::DoExit();
    if (FNeedsOwnCheck) {
        {
            TMessagesEnabledSwitch quiet(false);
            // Assumes success; the steps below clear it. A blank text stays valid here, as
            // Required is tested by the CheckRequiredValueEx path instead.
            Valid = true;
            std::string errText;
            const std::string text = GetText();
            if (IsBlank(text)) {
                SetValue(EmptyReal);
            } else {
                double v = EmptyReal;
                if (!EvaluateText(text, v, &errText)) {
                    Valid = false;
                } else {
                    // Must precede the range check, because SetValue sets Valid to true and would
                    // wipe out a failed result. The check uses the text read earlier, so it judges
                    // what was typed, not the formatted value.
                    SetValue(v);
                    double checked = EmptyReal;
                    if (TVarCat* vc = GetVarCat())
                        Valid = vc->EvaluateInRange(text, 0, GetValMin(), GetValMax());
                    else
                        Valid = TextToRealRange(text, 0, GetValMin(), GetValMax(), checked);
                }
            }
            if (!Valid) ShowNumError(errText);
        }
        // Without formulas the typed text is dropped, and DoEnter then leaves the computed value
        // in place.
        if (!FormulaEnabled) FFormula.clear();
        if (!Valid) {
            SetColor(GetErrorColor());
            SetShowHint(true);
            // A message with placeholders was filled in above; shown raw it would show them.
            std::string msg;
            GetErrorMsg(msg);
            if (!IsBlank(msg) && msg.find('%') == std::string::npos) Hint = msg;
        }
    }
    Invalidate();
}

// Picks the hint by what the text now yields: a boolean kind first, then a readable number, which
// must have failed on its range, then the catalog's own error text, and last the plain "not a
// number" message.
void TJwCustomNumEdit::ShowNumError(const std::string& ErrText)
{
    MessageBeep(MB_ICONERROR);
    const int kind = GetDataKind();
    const std::string text = GetText();
    std::string errorMsg;
    GetErrorMsg(errorMsg);
    const double v = GetValue();
    if (IsBooleanKind(kind)) {
        Hint = GetRequired() ? LoadStr(MsgNotBoolRequired) : FormatValues(LoadStr(MsgNotBool), {text});
    } else if (v != EmptyReal) {
        const TFormatArgs args{v, GetValMin(), GetValMax()};
        Hint = FormatValues(IsBlank(errorMsg) ? LoadStr(MsgOutOfRange) : errorMsg, args);
    } else if (GetVarCat()) {
        Hint = ErrText;
    } else {
        Hint = FormatValues(LoadStr(MsgNotNumber), {text});
    }
}

// Moves to the neighbouring multiple of the increment, counted from the nearest one. With
// increment 5, a value of 8 gives Round(1.6) = 2, so up leads to 15 and down to 5. OnUpClick and
// OnDownClick replace this arithmetic when assigned.
void TJwCustomNumEdit::Step(bool Up)
{
    if (!IsNumericKind(GetDataKind())) return;
    const double before = GetValue();
    const std::string formula = FFormula;
    if (GetReadOnly()) {
        MessageBeep(MB_ICONERROR);
    } else if (Up && OnUpClick) {
        OnUpClick(this);
    } else if (!Up && OnDownClick) {
        OnDownClick(this);
    } else if (before != EmptyReal) {
        const double inc = GetIncrement();
        // A zero or empty increment would make the division below meaningless, so the value stays
        // put.
        if (std::fabs(inc) > 1e-300 && inc != EmptyReal) {
            const double n = static_cast<double>(static_cast<int32_t>(Round(before / inc)));
            SetValue(Up ? inc * n + inc : inc * n - inc);
            const double min = GetValMin(), max = GetValMax();
            // A maximum below the minimum means no range, as with TNumEdit's defaults 0 and -1,
            // and nothing is clamped.
            if (max >= min) {
                const double now = GetValue();
                if (Up && now > max) {
                    MessageBeep(MB_ICONERROR);
                    SetValue(max);
                } else if (!Up && now < min) {
                    MessageBeep(MB_ICONERROR);
                    SetValue(min);
                }
            }
        }
    } else {
        // An empty field has no number to step from, so either direction starts at the minimum, or
        // at 0 without a range.
        SetValue(GetValMax() >= GetValMin() ? GetValMin() : 0.0);
    }
    SetModified(GetValue() != before || FFormula != formula);
    if (OnAfterUpDownClick) OnAfterUpDownClick(this);
}

void TJwCustomNumEdit::UpClick() { Step(true); }
void TJwCustomNumEdit::DownClick() { Step(false); }

void TJwCustomNumEdit::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case WM_PASTE:
    case WM_CUT:
        if (GetReadOnly()) return;
        break;
    case WM_MOUSEWHEEL: {
        // The wheel delta is the signed high word: 0xFF88 must read as -120, not 65416, or turning
        // down would step up. Each message makes one step, however large the delta.
        const int delta = static_cast<int16_t>(HiWord(m.WParam));
        if (delta > 0) UpClick();
        else if (delta < 0) DownClick();
        m.Result = 1;
        return;
    }
    default: break;
    }
    TJwCustomNumEdit0::Dispatch(m);
}

bool TJwCustomNumEdit::CheckValueEx(bool ShowMessages, int Mode)
{
    TMessagesEnabledSwitch messages(ShowMessages);
    const int kind = GetDataKind();
    const std::string text = GetText();
    bool ok = true;
    if (kind == dkNone || kind == dkString) {
        // Text kinds pass whatever they hold; a required but blank text is caught in
        // CheckRequiredValueEx.
        return true;
    } else if (IsBooleanKind(kind)) {
        TBoolCaptionPair c;
        GetBoolCaptions(c);
        bool value = false;
        ok = GetRequired() ? TextToBoolNotEmpty(text, {c[0], c[1]}, value) : TextToBool(text, {c[0], c[1]}, value);
    } else if (kind == dkLookUp) {
        if (GetRequired() && IsBlank(text)) {
            CheckResult->SetKind(ckInvalid);
            CheckResult->ValueType = static_cast<uint8_t>(kind);
            ok = false;
        } else if (!IsBlank(text) && GetLookUpIndex() < 0) {
            // A blank optional look-up passes, as the exit check lets it.
            CheckResult->SetMessage(static_cast<uint8_t>(kind), MsgNotInLookUp, {text});
            ok = false;
        }
    } else {
        double v = EmptyReal;
        if (!EvaluateText(text, v)) {
            ok = false;
        } else if (GetValMin() > GetValMax()) {
            ok = true;
        } else {
            std::string errorMsg;
            GetErrorMsg(errorMsg);
            if (!IsBlank(errorMsg)) {
                // With an own error text the check runs in mode -1 and the message is shown here;
                // otherwise the caller's Mode goes through.
                ok = CheckRealRange(-1, v, GetValMin(), GetValMax());
                if (!ok) ShowErrorFmt(errorMsg, {v, GetValMin(), GetValMax()});
            } else {
                ok = CheckRealRange(Mode, v, GetValMin(), GetValMax());
            }
        }
    }
    if (!ok && GetVisible() && ShowMessages) ShowAndFocusControl(this);
    return ok;
}

bool TJwCustomNumEdit::CheckRequiredValueEx(bool ShowMessages, int Mode)
{
    const int kind = GetDataKind();
    // CheckValueEx already respects Required for booleans, and optional values of the other
    // non-text kinds need no extra test.
    if (IsBooleanKind(kind) || (!GetRequired() && kind != dkNone && kind != dkString))
        return CheckValueEx(ShowMessages, Mode);
    TMessagesEnabledSwitch messages(ShowMessages);
    const std::string text = GetText();
    bool ok = true;
    if (kind == dkNone || kind == dkString) {
        if (GetRequired() && IsBlank(text)) {
            ShowErrorById(MsgRequired);
            ok = false;
        }
    } else {
        double v = EmptyReal;
        if (!EvaluateText(text, v)) {
            ok = false;
        } else {
            std::string errorMsg;
            GetErrorMsg(errorMsg);
            // An empty value goes to the not-empty check even when an own message exists, since
            // that message would print the empty code as if it were a number.
            if (IsBlank(errorMsg) || v == EmptyReal) {
                ok = CheckRealRangeNotEmpty(Mode, v, GetValMin(), GetValMax());
            } else {
                ok = CheckRealRange(-1, v, GetValMin(), GetValMax());
                if (!ok) ShowErrorFmt(errorMsg, {v, GetValMin(), GetValMax()});
            }
        }
    }
    if (!ok && GetVisible() && ShowMessages) ShowAndFocusControl(this);
    return ok;
}

// ================================================================ TNumEdit

TNumEdit::TNumEdit(TComponent* AOwner) : TJwCustomNumEdit(AOwner)
{
    // Replaces the empty text left by the base constructor, so a new edit reads as zero.
    SetText("0");
}

void TNumEdit::SetNumLen(uint8_t Value)
{
    if (Value == FNumLen) return;
    // Read under the old format and written back under the new one. It comes from the shown text,
    // so digits that are no longer displayed do not return.
    const double v = GetValue();
    FNumLen = Value;
    SetValue(v);
}

void TNumEdit::SetNumFP(uint8_t Value)
{
    if (Value == FNumFP) return;
    const double v = GetValue();
    FNumFP = Value;
    SetValue(v);
}

void TNumEdit::SetBtnStyle(TBtnStyle Value)
{
    if (Value == BtnStyle) return;
    BtnStyle = Value;
    FrameChanged();
}
