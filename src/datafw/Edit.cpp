#include "datafw/Edit.h"

#include <climits>

#include "controls/DMPopupMenus.h"
#include "datafw/CatLookUp.h"
#include "datafw/CustomCat.h"
#include "controls/CommandMessages.h"
#include "controls/dxBarForm.h"
#include "datafw/LookUp.h"
#include "foundation/DrawRoutines.h"
#include "foundation/FileRoutines.h"
#include "foundation/Formatting.h"
#include "foundation/MsgBox.h"
#include "foundation/TextToValue.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "foundation/ValueScope.h"

namespace {

constexpr int MsgRequired = 2616;
constexpr int MsgNotInLookUp = 2620;
constexpr int MsgNotInCatalog = 1966;
constexpr int TextTrue = 2901;
constexpr int TextFalse = 2902;

// The first half of a repeated spin click waits longer, then it repeats faster.
constexpr int FirstRepeat = 200;
constexpr int NextRepeat = 100;

bool IsBlank(const std::string& s) { return Trim(s).empty(); }

TControl* TopParent(TControl* c)
{
    while (c->GetParent()) c = c->GetParent();
    return c;
}

// Enter as a character: the form's first default button is clicked, else the parent hears of it.
void ReturnPressed(TControl* control)
{
    if (auto* form = dynamic_cast<TCustomForm*>(control->Owner())) {
        for (int i = 0; i < form->ComponentCount(); ++i) {
            auto* b = dynamic_cast<TButton*>(form->Components(i));
            if (b && b->GetDefault() && b->GetEnabled() && b->GetVisible()) {
                // Clicked once the waiting messages have been handled, as a posted press would.
                PostMessage(b, CN_COMMAND, 0, 0);
                return;
            }
        }
    }
    if (control->GetParent()) PostMessage(control->GetParent(), WM_KEYDOWN, VK_RETURN, 0);
}

} // namespace

TMessagesEnabledSwitch::TMessagesEnabledSwitch(bool On) : FSaved(MessagesEnabled) { MessagesEnabled = On; }
TMessagesEnabledSwitch::~TMessagesEnabledSwitch() { MessagesEnabled = FSaved; }

std::string ControlCharsToBlanks(const std::string& Text)
{
    std::string s = Text;
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    return s;
}

// The control's text with a picked text put in place of the selection, and the caret after it.
// What follows the selection stays whole: cutting it would lose what the user typed.
static std::string PickedInsertion(const TCustomEdit& edit, const std::string& picked, int& caret)
{
    const std::string text = edit.GetText();
    const size_t start = static_cast<size_t>(edit.GetSelStart());
    const std::string before = Utf8Copy(text, 0, start);
    const std::string rest = Utf8Copy(text, start + static_cast<size_t>(edit.GetSelLength()));
    const std::string insert = ControlCharsToBlanks(picked);
    caret = static_cast<int>(Utf8Length(before) + Utf8Length(insert));
    return before + insert + rest;
}

// ================================================================ TCustomJwEdit

TCustomJwEdit::TCustomJwEdit(TComponent* AOwner) : TCustomEdit(AOwner)
{
    ControlStyle &= ~csSetCaption;
    NormalColor = clWindow;
    if (DM_dxBarPopUpMenus) SetPopupMenu(DM_dxBarPopUpMenus->PMC_Edit);
}

TCustomJwEdit::~TCustomJwEdit()
{
    if (FLookUp) FLookUp->RemoveControl(this);
}

void TCustomJwEdit::SetLinkedComponent(TComponent* v)
{
    if (v == FLinkedComponent) return;
    if (FLinkedComponent) FLinkedComponent->RemoveFreeNotification(this);
    FLinkedComponent = v;
    if (v) v->FreeNotification(this);
}

void TCustomJwEdit::SetLookUp(TCustomLookUp* v)
{
    if (v == FLookUp) return;
    if (FLookUp) {
        FLookUp->RemoveControl(this);
        FLookUp->RemoveFreeNotification(this);
    }
    FLookUp = v;
    if (v) {
        v->AddControl(this);
        v->FreeNotification(this);
    }
    Invalidate();
}

void TCustomJwEdit::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomEdit::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FLinkedComponent) FLinkedComponent = nullptr;
    if (AComponent == FLookUp) FLookUp = nullptr;
    if (AComponent == FRepeatTimer) FRepeatTimer = nullptr;
}

void TCustomJwEdit::SetDisplayStyle(TDisplayStyle Value)
{
    if (Value == FDisplayStyle) return;
    FDisplayStyle = Value;
    Invalidate();
}

void TCustomJwEdit::SetAlignment(uint8_t Value)
{
    if (Value == FAlignment) return;
    FAlignment = Value;
    Invalidate();
}

void TCustomJwEdit::GetBoolCaptions(TBoolCaptionPair& Pair)
{
    Pair[0] = LoadStr(TextFalse);
    Pair[1] = LoadStr(TextTrue);
}

TCustomCat* TCustomJwEdit::GetCat()
{
    if (auto* l = dynamic_cast<TCatLookUp*>(GetLookUp())) return l->GetCat();
    return nullptr;
}

TVarCat* TCustomJwEdit::GetVarCat() { return dynamic_cast<TVarCat*>(GetCat()); }

void TCustomJwEdit::Loaded()
{
    TCustomEdit::Loaded();
    NormalColor = GetColor();
    SetColor(NormalColor);
    NormalHint = Hint;
    NormalShowHint = GetShowHint();
    if (TPopupMenu* menu = GetPopupMenu()) menu->HelpContext = reinterpret_cast<intptr_t>(this);
}

void TCustomJwEdit::RestoreNormalLook()
{
    SetColor(NormalColor);
    Hint = NormalHint;
    SetShowHint(NormalShowHint);
    Valid = true;
}

void TCustomJwEdit::ShowErrorLook()
{
    SetColor(GetErrorColor());
    SetShowHint(true);
    std::string msg;
    GetErrorMsg(msg);
    if (!IsBlank(msg)) Hint = msg;
}

// ---- frame and button

int TCustomJwEdit::BevelSize() const
{
    if (GetBevelKind() == bkNone) return 0;
    int v = 0;
    if (GetBevelInner() != bvNone) v += GetBevelWidth();
    if (GetBevelOuter() != bvNone) v += GetBevelWidth();
    return v;
}

bool TCustomJwEdit::HasButton() { return GetBtnStyle() != btnsNo && !GetReadOnly(); }

TRect TCustomJwEdit::ButtonRect() const
{
    const int w = GetWidth(), h = GetHeight();
    const int b = GetBorderStyle() == bsSingle ? 2 : 0;
    TRect r = Rect(w - GetSystemMetrics(SM_CXHTHUMB) - b, b, w - b, h - b);
    const int v = BevelSize();
    if (v > 0) {
        InflateRect(r, -v, -v);
        r.Left -= 2 * v;
    }
    return r;
}

void TCustomJwEdit::RepaintButton()
{
    // The hot bits follow the cursor at once, not only when the window paints.
    if (!ButtonHot) {
        ButtonState &= ~(bsButtonHot | bsUpperHot | bsLowerHot);
    } else if (GetBtnStyle() == btnsSpin) {
        const TPoint p = ScreenToClient(GetCursorPos());
        const int y = p.Y + ClientRectInWindow().Top;
        ButtonState &= ~(bsUpperHot | bsLowerHot);
        ButtonState |= y < GetHeight() / 2 ? bsUpperHot : bsLowerHot;
    } else {
        ButtonState |= bsButtonHot;
    }
    Invalidate();
}

void TCustomJwEdit::PaintButton(TCanvas& Canvas)
{
    if (!HasButton()) return;
    DrawEditButton(Canvas, ButtonRect(), GetBtnStyle(), GetBorderStyle() == bsNone ? 1 : 0, GetEnabled(), ButtonState);
}

void TCustomJwEdit::NCLeftButtonDown(bool ByUser)
{
    if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
    const TPoint p = ScreenToClient(GetCursorPos());
    const int y = p.Y + (GetBorderStyle() == bsSingle ? 2 : 0) + BevelSize();
    const TBtnStyle style = GetBtnStyle();
    if (style == btnsNo) return;
    if (!Focused() && CanFocus()) SetFocus();
    if (style != btnsSpin) {
        ButtonState = bsButtonDown;
        RepaintButton();
        const TPoint o = ClientOrigin();
        ButtonClick(o.X, o.Y, GetWidth(), GetHeight());
        ButtonState &= ~(bsButtonDown | bsUpperDown | bsLowerDown);
        RepaintButton();
        return;
    }
    SetMouseCapture(true);
    if (!FRepeatTimer) {
        FRepeatTimer = new TTimer(this);
        FRepeatTimer->SetEnabled(false);
        FRepeatTimer->OnTimer = [this](TObject*) { RepeatTimerTick(); };
        FRepeatTimer->SetInterval(NextRepeat);
    }
    if (ByUser) FRepeatTimer->SetInterval(FirstRepeat);
    FRepeatTimer->SetEnabled(true);
    if (y < GetHeight() / 2) {
        ButtonState = bsUpperDown;
        RepaintButton();
        UpClick();
    } else {
        ButtonState = bsLowerDown;
        RepaintButton();
        DownClick();
    }
    ButtonState &= ~(bsButtonDown | bsUpperDown | bsLowerDown);
}

void TCustomJwEdit::RepeatTimerTick()
{
    if (!FRepeatTimer) return;
    FRepeatTimer->SetEnabled(false);
    FRepeatTimer->SetInterval(NextRepeat);
    if (ButtonState == 0 || !GetMouseCapture()) return;
    try {
        NCLeftButtonDown(false);
    } catch (...) {
        if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
        throw;
    }
}

// ---- messages

void TCustomJwEdit::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case WM_NCCALCSIZE: {
        TCustomEdit::Dispatch(m);
        auto* r = reinterpret_cast<TRect*>(m.LParam);
        if (GetBorderStyle() == bsNone) {
            const int v = BevelSize();
            InflateRect(*r, -v, -v);
        }
        if (HasButton()) r->Right -= GetSystemMetrics(SM_CXHTHUMB);
        return;
    }
    case WM_NCPAINT: {
        auto* c = reinterpret_cast<TCanvas*>(m.LParam);
        if (GetBorderStyle() == bsSingle) {
            TCustomEdit::Dispatch(m);
        } else if (BevelSize() > 0) {
            TRect r = Rect(0, 0, GetWidth(), GetHeight());
            uint32_t edge = 0;
            if (GetBevelInner() == bvLowered) edge |= BDR_SUNKENINNER;
            if (GetBevelInner() == bvRaised) edge |= BDR_RAISEDINNER;
            if (GetBevelOuter() == bvLowered) edge |= BDR_SUNKENOUTER;
            if (GetBevelOuter() == bvRaised) edge |= BDR_RAISEDOUTER;
            DrawEdge(*c, r, edge, BF_RECT | BF_ADJUST | (GetBevelKind() == bkFlat ? BF_FLAT : 0u));
            c->Brush->SetColor(GetColor());
            c->FillRect(r);
        }
        PaintButton(*c);
        return;
    }
    case WM_NCHITTEST: {
        TCustomEdit::Dispatch(m);
        const bool hot = m.Result == HTNOWHERE;
        if (hot != ButtonHot) {
            ButtonHot = hot;
            RepaintButton();
        }
        if (m.Result == HTNOWHERE) m.Result = HTBORDER;
        return;
    }
    case WM_NCMOUSEMOVE:
        if (GetBtnStyle() == btnsSpin) {
            const uint8_t before = ButtonState & (bsUpperHot | bsLowerHot);
            const uint8_t saved = ButtonState;
            RepaintButton();
            if ((ButtonState & (bsUpperHot | bsLowerHot)) == before) ButtonState = saved;
        }
        TCustomEdit::Dispatch(m);
        return;
    case WM_NCLBUTTONDOWN:
        NCLeftButtonDown(true);
        return;
    case WM_NCLBUTTONUP:
    case WM_LBUTTONUP:
        if (m.Msg == WM_LBUTTONUP) ButtonState = 0;
        else ButtonState &= ~(bsButtonDown | bsUpperDown | bsLowerDown);
        if (FRepeatTimer) {
            TTimer* t = FRepeatTimer;
            FRepeatTimer = nullptr;
            delete t;
        }
        RepaintButton();
        SetMouseCapture(false);
        TCustomEdit::Dispatch(m);
        return;
    case WM_LBUTTONDOWN:
        TCustomEdit::Dispatch(m);
        if (SelectAllOnClick) {
            SelectAllOnClick = false;
            SelectAll();
        }
        return;
    case WM_KILLFOCUS:
        ButtonState = 0;
        ButtonHot = false;
        TCustomEdit::Dispatch(m);
        return;
    case CM_ENTER:
        SelectAllOnClick = AutoSelect && LeftButtonDown();
        TCustomEdit::Dispatch(m);
        return;
    case CM_EXIT:
        TCustomEdit::Dispatch(m);
        if (OnAfterExit) OnAfterExit(this);
        return;
    case CM_HINTSHOW:
        if (RefuseHintWhenOff(m)) return;
        TCustomEdit::Dispatch(m);
        return;
    case CM_PARENTSHOWHINTCHANGED:
        TCustomEdit::Dispatch(m);
        NormalShowHint = GetShowHint();
        return;
    case WM_PAINT:
        if (m.LParam && !Focused()) {
            PaintValue(*reinterpret_cast<TCanvas*>(m.LParam));
            m.Result = 1;
            return;
        }
        TCustomEdit::Dispatch(m);
        return;
    default:
        if (HandleEditCommand(this, m.Msg)) return;
        TCustomEdit::Dispatch(m);
        return;
    }
}

void TCustomJwEdit::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (Key == VK_F1) {
        ShowFieldHelp();
        Key = 0;
        return;
    }
    if (Key == VK_RETURN) {
        // The value is checked and the normal look comes back, and the key goes no further.
        DoExit();
        DoEnter();
        Key = 0;
        return;
    }
    if (GetBtnStyle() == btnsSpin && (Key == VK_UP || Key == VK_DOWN)) {
        if (Key == VK_UP) UpClick();
        else DownClick();
        Key = 0;
        return;
    }
    TCustomEdit::KeyDown(Key, Shift);
}

void TCustomJwEdit::KeyPress(char32_t& Key)
{
    if (Key == 13) {
        Key = 0;
        ReturnPressed(this);
        return;
    }
    TCustomEdit::KeyPress(Key);
}

void TCustomJwEdit::Change()
{
    const std::string t = GetText();
    const std::string clean = ControlCharsToBlanks(t);
    if (clean != t) {
        // Set again with the blanks; the caret, the selection and the modified state stay.
        const bool modified = GetModified();
        ReplaceText(clean, GetSelStart(), GetSelLength(), false);
        SetModified(modified);
        return;
    }
    TCustomEdit::Change();
}

void TCustomJwEdit::DoEnter()
{
    RestoreNormalLook();
    TCustomEdit::DoEnter();
    Invalidate();
    if (GetCat()) {
        const std::string t = GetText();
        const std::string trimmed = Trim(t);
        if (trimmed != t) {
            const bool modified = GetModified();
            SetText(trimmed);
            SetModified(modified);
        }
    }
}

void TCustomJwEdit::CheckOnExit()
{
    FNeedsOwnCheck = false;
    Valid = true;
    if (!GetEnabled()) return;
    const std::string text = GetText();
    const int kind = GetDataKind();
    bool lookUpCheck = false, catCheck = false;
    TCustomLookUp* lookUp = GetLookUp();
    if (kind == dkLookUp) {
        lookUpCheck = true;
        if (lookUp && !IsBlank(text)) Valid = lookUp->IndexOfCaption(text) >= 0;
    } else if (IsBooleanKind(kind)) {
        TBoolCaptionPair captions;
        GetBoolCaptions(captions);
        const TBoolCaptions pair{captions[0], captions[1]};
        bool value = false;
        if (GetRequired()) Valid = TextToBoolNotEmpty(text, pair, value);
        else Valid = IsBlank(text) || TextToBool(text, pair, value);
        if (Valid && !IsBlank(text)) {
            const bool modified = GetModified();
            SetText(captions[value ? 1 : 0]);
            SetModified(modified);
        }
    } else if (kind >= 2) {
        FNeedsOwnCheck = true;
    } else if (TCustomCat* cat = GetCat()) {
        catCheck = true;
        Valid = IsBlank(text) || cat->FindItem(Trim(text), true) != nullptr;
    } else if (OnlyLookUpText && lookUp) {
        lookUpCheck = true;
        Valid = IsBlank(text) || lookUp->IndexOfCaption(text) >= 0;
    }
    std::string msg;
    GetErrorMsg(msg);
    if (!Valid && IsBlank(msg)) {
        if (lookUpCheck) Hint = FmtLoadStr(MsgNotInLookUp, {text});
        else if (catCheck) Hint = FmtLoadStr(MsgNotInCatalog, {GetCat()->Caption, text});
    }
    if (!Valid) ShowErrorLook();
}

void TCustomJwEdit::DoExit()
{
    {
        TMessagesEnabledSwitch quiet(false);
        CheckOnExit();
    }
    TCustomEdit::DoExit();
    Invalidate();
    if (!Valid) Hint = Hint + "\r\n" + NormalHint;
}

// ---- pickers

TSetTextEvent TCustomJwEdit::GetPickerHandler()
{
    if (GetSetTextMode() == stmInsert)
        return [this](TObject* s, const std::string& t, const std::string& p) { InsertPickedText(s, t, p); };
    return [this](TObject* s, const std::string& t, const std::string& p) { SetTextFromPicker(s, t, p); };
}

void TCustomJwEdit::SetTextFromPicker(TObject*, const std::string& NewText, const std::string& TextPrefix)
{
    if (GetReadOnly() || NewText == NothingChosen) return;
    const bool changed = GetText() != NewText;
    std::string t;
    PrefixText(TextPrefix, NewText, t);
    SetText(ControlCharsToBlanks(t));
    SetModified(changed);
    SelectAll();
}

void TCustomJwEdit::InsertPickedText(TObject* Sender, const std::string& NewText, const std::string& TextPrefix)
{
    if (GetReadOnly() || NewText == NothingChosen) return;
    if (!IsBlank(NewText)) {
        int caret = 0;
        const std::string text = PickedInsertion(*this, NewText, caret);
        ReplaceText(text, caret, 0, true);
        const std::string now = GetText();
        if (!IsBlank(TextPrefix) && !IsBlank(now) && now.find(TextPrefix) == std::string::npos)
            SetTextFromPicker(Sender, now, TextPrefix);
    }
    if (CanFocus()) SetFocus();
}

void TCustomJwEdit::SetPickedText(TObject*, const std::string& Text)
{
    const std::string t = ControlCharsToBlanks(Text);
    const bool changed = t != GetText();
    SetText(t);
    if (changed) SetModified(true);
}

void TCustomJwEdit::ShowVarCatFromHint()
{
    TVarCat* vc = GetVarCat();
    if (!vc) return;
    std::string result;
    ShowVarCatDialog(vc, this, 1, result, GetLongHint(NormalHint), GetPickerHandler());
}

void TCustomJwEdit::ShowFieldHelp()
{
    TControl* top = TopParent(this);
    TValueScope<int> noHelp(top->HelpContext, 0);
    if (GetReadOnly()) {
        if (!IsBlank(Hint)) ShowControlHintHelp(this);
        return;
    }
    const TSetTextEvent handler = GetPickerHandler();
    if (OnHelp) {
        OnHelp(this, handler, GetText());
        SuppressNextHelpMessage();
    } else if (TVarCat* vc = GetVarCat()) {
        std::string result;
        ShowVarCatDialog(vc, this, 1, result, GetLongHint(NormalHint), handler);
    } else if (TCustomCat* cat = GetCat()) {
        const std::string symbol = cat->SelectItem(GetText());
        // A cancelled selection leaves the text as it is.
        handler(this, symbol.empty() ? NothingChosen : symbol, std::string());
    } else if (!IsBlank(Hint)) {
        ShowControlHintHelp(this);
    } else if (TCustomLookUp* l = GetLookUp()) {
        l->PullDown(this, GetLookUpReturnStr(), handler, GetText());
        SuppressNextHelpMessage();
    }
}

void TCustomJwEdit::ButtonClick(int X, int Y, int W, int H)
{
    if (GetReadOnly()) return;
    if (!Focused() && CanFocus()) SetFocus();
    if (Application) Application->ProcessMessages();
    const TSetTextEvent handler = GetPickerHandler();
    if (OnPullDown) OnPullDown(this, handler, GetText(), X, Y, W, H);
    else if (TCustomLookUp* l = GetLookUp()) l->PullDown(this, GetLookUpReturnStr(), handler, GetText());
    else if (TVarCat* vc = GetVarCat()) PullDownCatList(this, vc, GetText(), handler);
    else ShowFieldHelp();
}

void TCustomJwEdit::UpClick()
{
    if (GetReadOnly()) MessageBeep(MB_ICONERROR);
    else if (OnUpClick) OnUpClick(this);
    if (OnAfterUpDownClick) OnAfterUpDownClick(this);
}

void TCustomJwEdit::DownClick()
{
    if (GetReadOnly()) MessageBeep(MB_ICONERROR);
    else if (OnDownClick) OnDownClick(this);
    if (OnAfterUpDownClick) OnAfterUpDownClick(this);
}

// ---- value display

int TCustomJwEdit::GetLookUpIndex()
{
    TCustomLookUp* l = GetLookUp();
    if (!l) return -1;
    const std::string t = GetText();
    switch (GetLookUpReturnStr()) {
    case rsIdStr: return l->IndexOfIdStr(t);
    case rsHint: return l->IndexOfHint(t);
    case rsId:
    case rsNo: return l->IndexOfIdText(t);
    default: return l->IndexOfCaption(t);
    }
}

TBitmap* TCustomJwEdit::GetGlyph()
{
    TBitmap* glyph = nullptr;
    bool useDefault = true;
    if (OnGetGlyph) OnGetGlyph(this, glyph, useDefault);
    if (!useDefault) return glyph;
    if (TCustomCat* cat = GetCat()) return cat->GetItemBitmap(GetText());
    if (TCustomLookUp* l = GetLookUp()) {
        const int i = l->IndexOfCaption(GetText());
        return i >= 0 ? l->GetItem(i)->GetGlyph() : nullptr;
    }
    return nullptr;
}

TObject* TCustomJwEdit::GetPicture()
{
    TObject* picture = nullptr;
    bool useDefault = true;
    if (OnGetPicture) OnGetPicture(this, picture, useDefault);
    if (!useDefault) return picture;
    if (TCustomCat* cat = GetCat()) return cat->FindBlockItem(GetText());
    if (TCustomLookUp* l = GetLookUp()) {
        const int i = l->IndexOfCaption(GetText());
        return i >= 0 ? l->GetItem(i)->GetPicture() : nullptr;
    }
    return nullptr;
}

void TCustomJwEdit::PaintValue(TCanvas& c)
{
    const TRect client = GetClientRect();
    TRect fill = client;
    InflateRect(fill, 2, 2);
    c.Font->Assign(*Font);
    c.Brush->SetColor(GetColor());
    c.FillRect(fill);
    TRect r = client;
    r.Left = 3;
    int index = -1;
    TCustomLookUp* l = GetLookUp();
    if (Valid && l && l->GetDrawStyle() == ldsLookUpDraw) index = GetLookUpIndex();
    if (index >= 0) {
        l->DrawItem(this, c, FDisplayStyle, index, 0, r, FAlignment, GetEnabled() ? 0 : odDisabled, PictureWidth);
        return;
    }
    const int spacing = Font->GetSize() / 5 + 1;
    const uint32_t state = GetEnabled() ? 0u : 2u;
    std::string caption;
    GetEditText(caption);
    switch (FDisplayStyle) {
    case dsGlyph:
    case dsCaptionGlyph:
    case dsIdStrGlyph:
    case dsIdGlyph: {
        const TBitmap* g = GetGlyph();
        DrawGlyphAndCaption(c, spacing, r, 0, g ? g->GetWidth() : 0, state, FAlignment,
                            FDisplayStyle == dsGlyph ? std::string() : caption, g);
        break;
    }
    case dsPicture:
    case dsCaptionPicture:
    case dsIdStrPicture:
    case dsIdPicture: {
        // A picture that is a bitmap is drawn as a glyph of the picture width.
        const auto* g = dynamic_cast<const TBitmap*>(GetPicture());
        DrawGlyphAndCaption(c, spacing, r, 0, g ? PictureWidth : 0, state, FAlignment,
                            FDisplayStyle == dsPicture ? std::string() : caption, g);
        break;
    }
    default:
        DrawGlyphAndCaption(c, spacing, r, 0, 0, state, FAlignment, caption, nullptr);
        break;
    }
}

// ================================================================ TJwEdit

TJwEdit::TJwEdit(TComponent* AOwner) : TCustomJwEdit(AOwner) { ErrorColor = clRed; }

void TJwEdit::SetBtnStyle(TBtnStyle v)
{
    if (v == BtnStyle) return;
    BtnStyle = v;
    FrameChanged();
}

void TJwEdit::SetCat(TCustomCat* Value)
{
    if (Value == Cat) return;
    if (Cat) Cat->RemoveFreeNotification(this);
    Cat = Value;
    if (Cat) Cat->FreeNotification(this);
}

TCustomCat* TJwEdit::GetCat() { return Cat ? Cat : TCustomJwEdit::GetCat(); }

void TJwEdit::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomJwEdit::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == Cat) Cat = nullptr;
    if (Operation == opRemove && AComponent == ReplacerCat) ReplacerCat = nullptr;
}

bool CanPullDown(TControl* Control)
{
    auto* e = dynamic_cast<TCustomJwEdit*>(Control);
    if (!e || !e->GetEnabled()) return false;
    switch (e->GetBtnStyle()) {
    case btnsDots: case btnsArrowDown: case btnsArrowUp: case btnsArrowRight: case BtnsArrowLeft: return true;
    default: return false;
    }
}

void PullDownByKey(TCustomJwEdit* Edit)
{
    Edit->ButtonState = bsUpperDown;
    Edit->Invalidate();
    const TPoint o = Edit->ClientOrigin();
    Edit->ButtonClick(o.X, o.Y, Edit->GetWidth(), Edit->GetHeight());
}

// ================================================================ TJwCustomMemo

TJwCustomMemo::TJwCustomMemo(TComponent* AOwner) : TCustomMemo(AOwner)
{
    NormalColor = clWindow;
    Valid = true;
    if (DM_dxBarPopUpMenus) SetPopupMenu(DM_dxBarPopUpMenus->PMC_Edit);
}

void TJwCustomMemo::Loaded()
{
    TCustomMemo::Loaded();
    NormalColor = GetColor();
    SetColor(NormalColor);
    NormalHint = Hint;
    NormalShowHint = GetShowHint();
    if (TPopupMenu* menu = GetPopupMenu()) menu->HelpContext = reinterpret_cast<intptr_t>(this);
    // The bold system font of old forms looks better as Arial.
    if (Font->GetName() == "MS Sans Serif" && (Font->GetStyle() & fsBold)) Font->SetName("Arial");
}

void TJwCustomMemo::Dispatch(TMessage& m)
{
    if (RefuseHintWhenOff(m)) return;
    if (HandleEditCommand(this, m.Msg)) return;
    TCustomMemo::Dispatch(m);
}

void TJwCustomMemo::SetShowMode(uint8_t Value)
{
    if (Value == FShowMode) return;
    FShowMode = Value;
    Invalidate();
}

void TJwCustomMemo::RestoreNormalLook()
{
    SetColor(NormalColor);
    Hint = NormalHint;
    SetShowHint(NormalShowHint);
    Valid = true;
}

void TJwCustomMemo::ShowErrorLook()
{
    MessageBeep(MB_ICONERROR);
    std::string msg;
    GetErrorMsg(msg);
    if (!IsBlank(msg)) Hint = msg;
}

bool TJwCustomMemo::CheckRequiredText(bool Report)
{
    if (!IsBlank(GetText())) return true;
    if (Report) {
        ShowErrorById(MsgRequired);
        ShowAndFocusControl(this);
    }
    return false;
}

void TJwCustomMemo::DoEnter()
{
    RestoreNormalLook();
    TCustomMemo::DoEnter();
    Invalidate();
}

void TJwCustomMemo::DoExit()
{
    Valid = true;
    TCustomMemo::DoExit();
    Invalidate();
}

void TJwCustomMemo::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (Key == VK_F1 && !IsBlank(Hint)) {
        ShowHintAsHelp(this, Key);
        Key = 0;
        return;
    }
    TCustomMemo::KeyDown(Key, Shift);
}

TSetTextEvent TJwCustomMemo::GetPickerHandler()
{
    if (GetSetTextMode() == stmInsert)
        return [this](TObject* s, const std::string& t, const std::string& p) { InsertPickedText(s, t, p); };
    return [this](TObject* s, const std::string& t, const std::string& p) { ReplacePickedText(s, t, p); };
}

void TJwCustomMemo::ReplacePickedText(TObject*, const std::string& NewText, const std::string& TextPrefix)
{
    if (GetReadOnly() || NewText == NothingChosen) return;
    const bool changed = GetText() != NewText;
    std::string t;
    PrefixText(TextPrefix, NewText, t);
    SetText(ControlCharsToBlanks(t));
    SetModified(changed);
    SelectAll();
}

void TJwCustomMemo::InsertPickedText(TObject* Sender, const std::string& NewText, const std::string& TextPrefix)
{
    if (GetReadOnly() || NewText == NothingChosen) return;
    if (!IsBlank(NewText)) {
        int caret = 0;
        const std::string text = PickedInsertion(*this, NewText, caret);
        ReplaceText(text, caret, 0, true);
        const std::string now = GetText();
        if (!IsBlank(TextPrefix) && !IsBlank(now) && now.find(TextPrefix) == std::string::npos)
            ReplacePickedText(Sender, now, TextPrefix);
    }
    if (CanFocus()) SetFocus();
}

void TJwCustomMemo::ShowFieldHelp()
{
    TControl* top = TopParent(this);
    TValueScope<int> noHelp(top->HelpContext, 0);
    if (GetReadOnly()) {
        if (!IsBlank(Hint)) ShowControlHintHelp(this);
        return;
    }
    if (OnHelp) {
        OnHelp(this, GetPickerHandler(), GetText());
        SuppressNextHelpMessage();
    } else if (!IsBlank(Hint)) {
        ShowControlHintHelp(this);
    }
}

void TJwCustomMemo::ButtonClick(int X, int Y, int W, int H)
{
    if (GetReadOnly()) return;
    if (!Focused() && CanFocus()) SetFocus();
    if (Application) Application->ProcessMessages();
    if (OnPullDown) OnPullDown(this, GetPickerHandler(), GetText(), X, Y, W, H);
    else ShowFieldHelp();
}
