#include "tables/Edit16.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tables/FPullKat.h"
#include "tables/VarKat.h"
#include "controls/CommandMessages.h"
#include "datafw/Edit.h"
#include "tables/Flibres.h"
#include "controls/Basic16.h"
#include "foundation/EmptyValues.h"
#include "foundation/Expr16.h"
#include "foundation/MessageIds.h"
#include "foundation/MsgBox16.h"
#include "foundation/ObjStream.h"
#include "foundation/Utils16.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Spin.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

constexpr int MsgOutOfRange16 = 51030;
constexpr int PullButtonWidth = 17;
constexpr double Real48Limit = 1.7e38;

bool IsBlank16(const std::string& s) { return Trim(s).empty(); }

// Switches the older message boxes off and puts the earlier state back, also on exceptions.
class TMessagesOn16Off {
public:
    TMessagesOn16Off() : FSaved(MessagesOn16) { MessagesOn16 = false; }
    ~TMessagesOn16Off() { MessagesOn16 = FSaved; }
    TMessagesOn16Off(const TMessagesOn16Off&) = delete;
    TMessagesOn16Off& operator=(const TMessagesOn16Off&) = delete;

private:
    bool FSaved;
};

// Enter as a character clicks the owning form's first default button.
void ClickDefaultButton(TControl* control)
{
    auto* form = dynamic_cast<TCustomForm*>(control->Owner());
    if (!form) return;
    for (int i = 0; i < form->ComponentCount(); ++i) {
        auto* b = dynamic_cast<TButton*>(form->Components(i));
        if (b && b->GetDefault() && b->GetEnabled() && b->GetVisible()) {
            // Clicked once the waiting messages have been handled, as a posted press would.
            PostMessage(b, CN_COMMAND, 0, 0);
            return;
        }
    }
}

} // namespace

// ================================================================ TJwEdit16

TJwEdit16::TJwEdit16(TComponent* AOwner) : TEdit(AOwner), NormalColor(NormalColorUnset) {}

void TJwEdit16::Loaded()
{
    TEdit::Loaded();
    NormalColor = GetColor();
    NormalHint = Hint;
    NormalShowHint = GetShowHint();
    if (F_LibRes) {
        SetPopupMenu(F_LibRes->PopUpMenu_Edit);
        F_LibRes->PopUpMenu_Edit->HelpContext = reinterpret_cast<intptr_t>(this);
    }
}

void TJwEdit16::SetShowPullBtn(bool v)
{
    if (v == FShowPullBtn) return;
    FShowPullBtn = v;
    SetEditRect();
    Invalidate();
}

TRect TJwEdit16::PullButtonRect() const
{
    const int cw = ClientWidth(), ch = ClientHeight();
    return Rect(cw - 15, 1, cw - 1, ch - 1);
}

void TJwEdit16::SetEditRect()
{
    TRect r;
    Perform(EM_GETRECT, 0, reinterpret_cast<intptr_t>(&r));
    const int right = FShowPullBtn ? ClientWidth() - PullButtonWidth : ClientWidth();
    TRect n = Rect(0, 0, right, ClientHeight() + 1);
    Perform(EM_SETRECTNP, 0, reinterpret_cast<intptr_t>(&n));
}

void TJwEdit16::CreateWnd()
{
    TEdit::CreateWnd();
    SetEditRect();
}

void TJwEdit16::Resize()
{
    TEdit::Resize();
    SetEditRect();
}

TRect TJwEdit16::ClientOverlayRect() { return FShowPullBtn ? PullButtonRect() : TRect{}; }

void TJwEdit16::PaintClientOverlay(TCanvas& Canvas)
{
    if (FShowPullBtn) DrawPullDownButton16(Canvas, PullButtonRect(), FButtonPressed);
}

void TJwEdit16::MouseMove(TShiftState Shift, int X, int Y)
{
    TEdit::MouseMove(Shift, X, Y);
    SetCursor(FShowPullBtn && PtInRect(PullButtonRect(), {X, Y}) ? crArrow : crIBeam);
}

void TJwEdit16::PullDownPressed()
{
    FButtonPressed = true;
    Invalidate();
    try {
        if (OnPullDown) {
            OnPullDown(this, 0, 0, GetWidth(), GetHeight());
        } else {
            if (!Focused() && CanFocus()) SetFocus();
            ShowVariablesPullDown(this, VarKat, [this](TObject* s, const char* t) { InsertText16(s, t); });
        }
    } catch (...) {
        FButtonPressed = false;
        Invalidate();
        throw;
    }
    FButtonPressed = false;
    Invalidate();
    Perform(WM_LBUTTONUP, 0, 0);
}

void TJwEdit16::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case WM_LBUTTONDOWN:
        if (FShowPullBtn && !FMouseDown && (PtInRect(PullButtonRect(), MessagePos(m)) || GetReadOnly())) {
            FMouseDown = true;
            PullDownPressed();
            return;
        }
        FMouseDown = true;
        TEdit::Dispatch(m);
        return;
    case WM_LBUTTONUP:
        FMouseDown = false;
        TEdit::Dispatch(m);
        return;
    case CMD_COPY: CopyToClipboard(); return;
    case CMD_CUT: CutToClipboard(); return;
    case CMD_PASTE: PasteFromClipboard(); return;
    case CMD_DELETE: ClearSelection(); return;
    case CMD_UNDO:
        if (HandleAllocated()) Undo();
        return;
    case CMD_SELECTALL: SelectAll(); return;
    default:
        TEdit::Dispatch(m);
        return;
    }
}

void TJwEdit16::InsertText16(TObject*, const std::string& Text)
{
    const std::string text = GetText();
    const size_t start = static_cast<size_t>(GetSelStart());
    const std::string before = Utf8Copy(text, 0, start);
    // What follows the selection stays whole: cutting it would lose what the user typed.
    const std::string rest = Utf8Copy(text, start + static_cast<size_t>(GetSelLength()));
    const std::string insert = ControlCharsToBlanks(Text);
    ReplaceText(before + insert + rest, static_cast<int>(Utf8Length(before) + Utf8Length(insert)), 0, true);
    if (CanFocus()) SetFocus();
}

void TJwEdit16::ShowHelp16(uint16_t& Key)
{
    if (VarKat) {
        TVarKat::Edit(VarKat, this, 0, Utf8Left(GetLongHint(NormalHint), 255),
                      [this](TObject* s, const std::string& t) { InsertText16(s, t); });
    } else {
        ShowControlHintOnF1(this, Key);
    }
    Key = 0;
}

void TJwEdit16::Change()
{
    const std::string t = GetText();
    const std::string clean = ControlCharsToBlanks(t);
    if (clean != t) {
        const bool modified = GetModified();
        ReplaceText(clean, GetSelStart(), GetSelLength(), false);
        SetModified(modified);
        return;
    }
    TEdit::Change();
}

void TJwEdit16::DoEnter()
{
    if (NormalColor != NormalColorUnset) SetColor(NormalColor);
    Hint = NormalHint;
    SetShowHint(NormalShowHint);
    TEdit::DoEnter();
}

void TJwEdit16::DoExit()
{
    TEdit::DoExit();
    if (FInvalid) {
        SetColor(ErrorColor);
        SetShowHint(true);
        if (!IsBlank16(ErrorMsg)) Hint = ErrorMsg;
    }
}

void TJwEdit16::KeyPress(char32_t& Key)
{
    if (Key == 13) {
        Key = 0;
        ClickDefaultButton(this);
        return;
    }
    TEdit::KeyPress(Key);
}

// ================================================================ TNumEdit0

TNumEdit0::TNumEdit0(TComponent* AOwner) : TJwEdit16(AOwner) { TNumEdit0::SetValue(EmptyReal); }

double TNumEdit0::GetValue()
{
    // The switch gets back the state it had, not simply "on".
    TMessagesOn16Off quiet;
    double v = EmptyReal;
    const std::string text = GetText();
    if (VarKat) {
        std::string err;
        if (!EvaluateVarExpression(text, VarKat, v, err)) v = EmptyReal;
    } else if (!TryStrToReal(text, v)) {
        v = EmptyReal;
    }
    return v;
}

// ================================================================ TNumEdit16

TNumEdit16::TNumEdit16(TComponent* AOwner) : TNumEdit0(AOwner) { SetText("0"); }

TNumEdit16::~TNumEdit16() = default;

void TNumEdit16::Notification(TComponent* AComponent, TOperation Operation)
{
    TNumEdit0::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FSpin) FSpin = nullptr;
}

void TNumEdit16::SetValue(double Value)
{
    std::string text;
    if (Value != EmptyReal) {
        if (NumLen != 0) {
            // Fixed point with a "." whatever the user's settings; a longer number takes its room.
            char buf[400];
            std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(FNumFP), Value);
            text = buf;
            if (static_cast<int>(text.size()) < NumLen) text.insert(0, NumLen - text.size(), ' ');
        } else {
            text = Format("%G", {Value});
        }
    }
    const bool modified = GetModified();
    SetText(text);
    SetModified(modified);
    FInvalid = false;
    if (NormalColor != NormalColorUnset) {
        Hint = NormalHint;
        SetShowHint(NormalShowHint);
        SetColor(NormalColor);
    }
}

void TNumEdit16::SetNumFP(uint8_t v)
{
    if (v == FNumFP) return;
    const double value = GetValue();
    FNumFP = v;
    SetValue(value);
}

void TNumEdit16::SetNumLen(uint8_t v)
{
    if (v == NumLen) return;
    const double value = GetValue();
    NumLen = v;
    SetValue(value);
}

bool TNumEdit16::Evaluate(const std::string& Text, double& Value, std::string& ErrText)
{
    ErrText.clear();
    if (VarKat) return EvaluateVarExpression(Text, VarKat, Value, ErrText);
    return TryStrToReal(Text, Value);
}

double TNumEdit16::GetReal48Value()
{
    const double v = GetValue();
    uint8_t r[6];
    DoubleToReal48(v == EmptyReal ? EmptyReal : std::clamp(v, -Real48Limit, Real48Limit), r);
    return Real48ToDouble(r);
}

void TNumEdit16::SetShowSpin(bool v)
{
    if (v == GetShowSpin()) return;
    if (v) {
        FSpin = new TSpinButton(this);
        FSpin->SetBounds(0, 0, 15, 17);
        FSpin->SetParent(this);
        FSpin->SetEnabled(GetEnabled());
        FSpin->FocusControl = this;
        FSpin->OnUpClick = [this](TObject* s) { UpClick(s); };
        FSpin->OnDownClick = [this](TObject* s) { DownClick(s); };
        PlaceSpin();
    } else {
        TSpinButton* s = FSpin;
        FSpin = nullptr;
        delete s;
    }
    SetEditRect();
}

void TNumEdit16::PlaceSpin()
{
    if (FSpin) FSpin->SetBounds(GetWidth() - FSpin->GetWidth(), 0, FSpin->GetWidth(), GetHeight());
}

void TNumEdit16::Resize()
{
    PlaceSpin();
    TNumEdit0::Resize();
}

void TNumEdit16::SetEditRect()
{
    if (!FSpin) {
        TNumEdit0::SetEditRect();
        return;
    }
    TRect r;
    Perform(EM_GETRECT, 0, reinterpret_cast<intptr_t>(&r));
    TRect n = Rect(0, 0, ClientWidth() - FSpin->GetWidth() - 2, ClientHeight() + 1);
    Perform(EM_SETRECTNP, 0, reinterpret_cast<intptr_t>(&n));
}

void TNumEdit16::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case WM_PASTE:
    case WM_CUT:
        if (GetReadOnly() || !EditorEnabled) return;
        break;
    case WM_MOUSEWHEEL: {
        const int delta = static_cast<int16_t>(HiWord(m.WParam));
        if (delta > 0) UpClick(this);
        else if (delta < 0) DownClick(this);
        m.Result = 1;
        return;
    }
    case WM_VARKATCHANGED:
        if (!Focused() && !IsBlank16(FFormulaText)) {
            double v = EmptyReal;
            std::string err;
            TMessagesOn16Off quiet;
            if (Evaluate(FFormulaText, v, err)) SetValue(v);
        }
        return;
    case CM_ENTER:
        TNumEdit0::Dispatch(m);
        if (AutoSelect && !LeftButtonDown()) SelectAll();
        return;
    case CM_ENABLEDCHANGED:
        TNumEdit0::Dispatch(m);
        if (FSpin) FSpin->SetEnabled(GetEnabled());
        return;
    default: break;
    }
    TNumEdit0::Dispatch(m);
}

void TNumEdit16::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (FSpin && (Key == VK_UP || Key == VK_DOWN)) {
        if (Key == VK_UP) UpClick(this);
        else DownClick(this);
        Key = 0;
        return;
    }
    TNumEdit0::KeyDown(Key, Shift);
}

void TNumEdit16::KeyPress(char32_t& Key)
{
    if (Key == 13) {
        // With a spin the key is swallowed; without one it is cleared as the older edit does it.
        if (FSpin) {
            Key = 0;
            return;
        }
    }
    TNumEdit0::KeyPress(Key);
}

void TNumEdit16::UpClick(TObject*)
{
    if (GetReadOnly()) {
        MessageBeep(MB_ICONERROR);
        return;
    }
    const double before = GetValue();
    if (before != EmptyReal) {
        // A step of 0 would divide by nothing: the value stays.
        if (Increment == 0) return;
        double v = Increment + Increment * static_cast<double>(Round(before / Increment));
        if (ValMin <= ValMax && v > ValMax) {
            MessageBeep(MB_ICONERROR);
            v = ValMax;
        }
        SetValue(v);
    } else {
        SetValue(ValMin > ValMax ? 0.0 : ValMin);
    }
    if (GetValue() != before) {
        SetModified(true);
        if (OnUpClick) OnUpClick(this);
    }
}

void TNumEdit16::DownClick(TObject*)
{
    if (GetReadOnly()) {
        MessageBeep(MB_ICONERROR);
        return;
    }
    const double before = GetValue();
    if (before != EmptyReal) {
        if (Increment == 0) return;
        double v = Increment * static_cast<double>(Round(before / Increment)) - Increment;
        if (ValMin <= ValMax && v < ValMin) {
            MessageBeep(MB_ICONERROR);
            v = ValMin;
        }
        SetValue(v);
    } else {
        SetValue(ValMin > ValMax ? 0.0 : ValMin);
    }
    if (GetValue() != before) {
        SetModified(true);
        if (OnDownClick) OnDownClick(this);
    }
}

void TNumEdit16::DoEnter()
{
    TNumEdit0::DoEnter();
    if (!IsBlank16(FFormulaText)) {
        const bool modified = GetModified();
        SetText(FFormulaText);
        SetModified(modified);
    }
    SelectAll();
}

void TNumEdit16::DoExit()
{
    FFormulaText = GetText();
    if (GetEnabled()) {
        std::string err;
        const std::string text = GetText();
        {
            TMessagesOn16Off quiet;
            FInvalid = false;
            if (IsBlank16(text)) {
                SetValue(EmptyReal);
            } else {
                double v = EmptyReal;
                if (!Evaluate(text, v, err)) {
                    FInvalid = true;
                } else {
                    SetValue(v);
                    const bool inRange = VarKat ? VarExpressionInRange(text, VarKat, 0, ValMin, ValMax)
                                                : StrRealInRangeMsg(text, 0, ValMin, ValMax);
                    FInvalid = !inRange;
                }
            }
            if (FInvalid) MessageBeep(MB_ICONERROR);
        }
        if (FInvalid) {
            const double v = GetValue();
            if (!IsBlank16(ErrorMsg)) Hint = ErrorMsg;
            else if (v != EmptyReal) Hint = FormatMessage16(MsgOutOfRange16, {v, ValMin, ValMax});
            else if (VarKat) Hint = err;
            else Hint = FormatMessage16(MsgNotANumber, {text});
        }
    }
    TNumEdit0::DoExit();
}

bool TNumEdit16::CheckRange(int Mode)
{
    double v = EmptyReal;
    std::string err;
    bool ok = Evaluate(GetText(), v, err);
    if (ok && ValMax >= ValMin) {
        const bool blankMsg = !ErrorMsg.empty() && IsBlank16(ErrorMsg);
        const int mode = blankMsg ? Mode : 0;
        ok = RealRequiredInRange(mode, v, ValMin, ValMax);
        if (!ok && mode == 0 && v != EmptyReal && !ErrorMsg.empty()) ShowErrorFmt16(ErrorMsg, {v, ValMin, ValMax});
    }
    if (!ok && CanFocus()) SetFocus();
    return ok;
}
