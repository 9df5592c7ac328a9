// The table window's in-place editor: text, caret and selection, keys and characters, the
// mouse and its button, painting, revert and redo, and the clipboard.
#include "tables/TabEdit.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "controls/DMStyles.h"
#include "datafw/CustomCat.h"
#include "datafw/JwDB.h"
#include "controls/CommandMessages.h"
#include "controls/TextEditor.h"
#include "foundation/DrawRoutines.h"
#include "foundation/FileRoutines.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Caret.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Scrolling.h"
#include "platform/gui/Messages.h"
#include "platform/gui/MouseState.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "tables/Tab.h"
#include "tables/TabCursors.h"
#include "tables/TabData.h"
#include "foundation/ScopeExit.h"

namespace {

// Redo is a command of this generation; cut, copy, paste, clear and undo are the edit messages.
constexpr uint32_t TabEditRedo = 4045;
constexpr char32_t TabEditSep = U'\u00A6';
// The spin button's repeat interval.
constexpr int TabEditRepeatMs = 200;

void TabEditEnableItems(TPopupMenu* menu, std::initializer_list<const char*> names, bool enabled)
{
    if (!menu) return;
    for (int i = 0; i < menu->Items->Count(); ++i) {
        TMenuItem* item = menu->Items->Items(i);
        for (const char* n : names)
            if (item->GetName() == n) item->Enabled = enabled;
    }
}

int TabEditRound(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

TTabEdit::TTabEdit(TTab* Tab, const TRect& Bounds, const std::string& Text, TPoint Cell,
                   const TTabEditOptions& Options)
    : TCustomControl(Tab), FTab(Tab), FStyle(Options.Style), FBtnStyle(Options.BtnStyle), FCell(Cell),
      FCat(Options.Cat), FField(Options.Field)
{
    // The field may go while the editor is open (its record rebuilt).
    if (FField) FField->FreeNotification(this);
    ControlStyle &= ~csCaptureMouse;
    SetVisible(false);
    SetTabStop(true);
    SetCursor(crIBeam);
    Font->Assign(*Tab->Font);
    Font->SetCharset(Options.CharSet);
    SetPopupMenu(Tab->GetPopupMenu());
    FText = Utf8Decode(Text);
    FOrigText = FText;
    FCapacity = std::max(static_cast<int>(FText.size()) + 1, Options.MaxLen + 1);
    FSelStart = 0;
    FSelEnd = static_cast<int>(FText.size());
    SetParent(Tab);
    SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    FOrigLeft = Bounds.Left;
    FOrigWidth = Bounds.Width();
    FReadOnly = Options.ReadOnly;
    TabEditEnableItems(GetPopupMenu(), {"Vars", "Sep"}, FCat != nullptr);
    TabEditEnableItems(GetPopupMenu(), {"Cut", "Paste", "Del"}, !FReadOnly);
    TabEditEnableItems(GetPopupMenu(), {"Copy"}, !(FStyle & tesGray));
    Layout();
}

TTabEdit::~TTabEdit()
{
    if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
    DestroyCaret(this);
    if (FField) FField->RemoveControl(this);
    FTab->EditorGone(this);
}

void TTabEdit::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FField) FField = nullptr;
}

// ---------------------------------------------------------------- text

std::string TTabEdit::GetControlText() const { return Utf8Encode(FText); }

std::string TTabEdit::GetSelText() const
{
    return Utf8Encode(FText.substr(static_cast<size_t>(FSelStart), static_cast<size_t>(FSelEnd - FSelStart)));
}

bool TTabEdit::IsModified()
{
    if (!FModified && FText != FOrigText) {
        FModified = true;
        FCanRedo = false;
    }
    return FModified;
}

bool TTabEdit::CanUndo() { return IsModified(); }

bool TTabEdit::HasPullDownButton() const
{
    return (FStyle & (tesPullDown | tesButtonOutside)) && !(FStyle & tesGray);
}

void TTabEdit::CellTextChanged()
{
    TCustomTabData* data = FTab->GetTabData();
    if (data && data->OnChangeCellText)
        data->OnChangeCellText(data, FTab->FCursor.Y, FTab->FCursor.X, GetControlText());
}

void TTabEdit::SetEditText(const std::string& Value, const std::string& Prefix)
{
    if (Value == NothingChosen) return;
    std::string joined = Value;
    if (!Prefix.empty() && Value.find(Prefix) != std::string::npos) PrefixText(Prefix, Value, joined);
    const std::u32string t = Utf8Decode(joined);
    if (t != FText) FModified = true;
    FOrigText = FText;
    FCapacity = std::max(FCapacity, static_cast<int>(t.size()) + 1);
    FText = t;
    FCaret = FSelStart = FSelEnd = FSelAnchor = 0;
    FFirstVisible = 0;
    Layout();
    Invalidate();
    CellTextChanged();
}

void TTabEdit::ReplaceText(TObject*, const std::string& Value, const std::string& Prefix)
{
    if (Value == NothingChosen) return;
    SetEditText(Value, Prefix);
    SetSelection(0, static_cast<int>(FText.size()));
    if (CanFocus()) SetFocus();
    if (FField) FField->DoControlEnter(this);
}

void TTabEdit::InsertText(TObject* Sender, const std::string& Value, const std::string& Prefix)
{
    if (Value == NothingChosen) return;
    if (!Value.empty()) InsertTyped(Utf8Decode(Value));
    if (!Prefix.empty() && !Value.empty() && GetControlText().find(Prefix) == std::string::npos)
        ReplaceText(Sender, Prefix + Value, "");
    SendMessage(this, WM_SETFOCUS, 0, 0);
    if (CanFocus()) SetFocus();
}

void TTabEdit::InsertTyped(const std::u32string& Text)
{
    if (FReadOnly) return;
    DeleteSelection();
    for (char32_t c : Text) TypeChar(c);
}

void TTabEdit::GetSelection(int& Start, int& End) const
{
    Start = FSelStart;
    End = FSelEnd;
}

void TTabEdit::SetSelection(int A, int B)
{
    const int len = static_cast<int>(FText.size());
    FSelStart = std::clamp(std::min(A, B), 0, len);
    FSelEnd = std::clamp(std::max(A, B), 0, len);
    FCaret = FSelEnd;
    Invalidate();
    CellTextChanged();
}

void TTabEdit::SetCaret(int Position)
{
    FNavigate = false;
    Position = std::clamp(Position, 0, static_cast<int>(FText.size()));
    if ((GetShiftState() & ssShift) || FMouseSelecting) {
        FSelStart = std::min(FSelAnchor, Position);
        FSelEnd = std::max(FSelAnchor, Position);
    } else {
        FSelStart = FSelEnd = FSelAnchor = Position;
    }
    FCaret = Position;
    Invalidate();
}

void TTabEdit::DeleteSelection()
{
    if (FSelStart == FSelEnd || FReadOnly) return;
    FText.erase(static_cast<size_t>(FSelStart), static_cast<size_t>(FSelEnd - FSelStart));
    FCaret = FSelEnd = FSelAnchor = FSelStart;
    Layout();
    Invalidate();
    CellTextChanged();
}

void TTabEdit::DeleteChar(bool Before)
{
    const int at = Before ? FCaret - 1 : FCaret;
    if (at < 0 || at >= static_cast<int>(FText.size())) return;
    FText.erase(static_cast<size_t>(at), 1);
    FCaret = FSelStart = FSelEnd = FSelAnchor = at;
    Invalidate();
    CellTextChanged();
}

void TTabEdit::TypeChar(char32_t Ch)
{
    if (Ch != U'\r' && Ch != U'\t' && Ch != 27) DeleteSelection();
    if (Ch < 32) return;
    if (static_cast<int>(FText.size()) >= FCapacity - 1 && !FText.empty()) {
        // Cell texts are padded to their column: typing uses up the padding first.
        if (FText.back() == U' ') {
            FText.pop_back();
        } else if (FText.front() == U' ') {
            FText.erase(0, 1);
            FCaret = std::max(0, FCaret - 1);
        }
    }
    if (static_cast<int>(FText.size()) < FCapacity - 1) {
        FCaret = std::min(FCaret, static_cast<int>(FText.size()));
        FText.insert(static_cast<size_t>(FCaret), 1, Ch);
        FSelAnchor = ++FCaret;
        SetCaret(FCaret);
    }
    Layout();
    CellTextChanged();
}

void TTabEdit::Revert()
{
    FRedoText = FText;
    FText = FOrigText;
    FCaret = FSelStart = FSelEnd = FSelAnchor = FFirstVisible = 0;
    FModified = false;
    FCanRedo = true;
    Layout();
    Invalidate();
    CellTextChanged();
}

void TTabEdit::Redo()
{
    FText = FRedoText;
    FCaret = FSelStart = FSelEnd = FSelAnchor = FFirstVisible = 0;
    FModified = true;
    FCanRedo = false;
    Layout();
    Invalidate();
    CellTextChanged();
}

void TTabEdit::Copy()
{
    if (FSelStart == FSelEnd) return;
    Clipboard()->SetAsText(GetSelText());
    CellTextChanged();
}

void TTabEdit::Paste()
{
    const std::u32string t = Utf8Decode(Clipboard()->GetAsText());
    if (!t.empty() && t.find_first_of(std::u32string{U'\r', U'\t', TabEditSep}) == std::u32string::npos) {
        InsertTyped(t);
        return;
    }
    // A block of cells: the table window pastes it.
    PostMessage(FTab, WM_PASTE, 0, 0);
}

// ---------------------------------------------------------------- messages

// A posted key carries its shift state: the keys are up again by the time it arrives.
void TTabEdit::PostKey(uint16_t Key, TShiftState Shift) { PostMessage(FTab, TabEditorKeyMsg, Key, Shift); }

void TTabEdit::SendKey(uint16_t Key, TShiftState) { SendMessage(FTab, WM_KEYDOWN, Key, 0); }

void TTabEdit::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case WM_SETFOCUS:
        TCustomControl::Dispatch(m);
        FocusGained();
        return;
    case WM_KILLFOCUS: {
        TCustomControl::Dispatch(m);
        FocusLost(reinterpret_cast<TWinControl*>(m.WParam));
        return;
    }
    case WM_GETTEXTLENGTH: m.Result = static_cast<intptr_t>(FText.size()); return;
    case WM_GETDLGCODE: m.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTCHARS; return;
    case EM_SETSEL:
        if ((m.LParam & 0x8000) && m.WParam == 0) SetSelection(0, static_cast<int>(FText.size()));
        else SetSelection(static_cast<int>(m.WParam), static_cast<int>(m.LParam));
        return;
    case WM_KEYUP:
        PostMessage(FTab, WM_KEYUP, m.WParam, m.LParam);
        break;
    case WM_CUT:
        Copy();
        DeleteSelection();
        return;
    case WM_COPY: Copy(); return;
    case WM_PASTE: Paste(); return;
    case WM_CLEAR:
        if (!FReadOnly) {
            if (FSelStart == FSelEnd) {
                uint16_t key = VK_DELETE;
                KeyDown(key, 0);
            } else {
                DeleteSelection();
            }
        }
        return;
    case WM_UNDO:
        if (IsModified()) Revert();
        else SendMessage(FTab, WM_UNDO, 0, 0);
        return;
    case TabEditRedo:
        if (FCanRedo) Redo();
        else SendMessage(FTab, TabEditRedo, 0, 0);
        return;
    case CMD_VARIABLES:
        if (FCat) {
            std::string chosen;
            ShowVarCatDialog(FCat, this, 1, chosen, "",
                             [this](TObject* s, const std::string& t, const std::string& p) { InsertText(s, t, p); });
        }
        return;
    case CMD_INSERTROW: case CMD_DELETEROW: case CMD_FIND: case CMD_REPLACE: case CMD_FINDNEXT: case 4060:
    case CMD_FORMAT: case CMD_SORT:
        // Posted: the table window frees this editor while it carries most of them out.
        PostMessage(FTab, m.Msg, m.WParam, m.LParam);
        return;
    case CM_MOUSELEAVE:
        // A held spin button keeps repeating, as under the system's mouse capture.
        if ((FButtonState & (8 | 16 | 32)) && !(GetMouseButtonsHeld() & ssLeft)) {
            FButtonState &= 7;
            Invalidate();
        }
        break;
    case WM_LBUTTONDBLCLK: {
        const TRect b = ButtonRect();
        const TPoint p{static_cast<int16_t>(m.LParam & 0xFFFF), static_cast<int16_t>((m.LParam >> 16) & 0xFFFF)};
        if (!ButtonActive() || !PtInRect(b, p)) {
            PostKey(VK_F1, 0);
            return;
        }
        break;
    }
    case WM_MBUTTONDOWN: PostMessage(FTab, WM_MBUTTONDOWN, m.WParam, m.LParam); return;
    default: break;
    }
    TCustomControl::Dispatch(m);
}

void TTabEdit::FocusGained()
{
    if (FInPullDown) return;
    FShowSel = true;
    FKeepSel = false;
    if (!(FStyle & (tesClearOnly | tesNoFill | tesGray))) {
        TCanvas measure;
        measure.Font->Assign(*Font);
        const int h = measure.TextHeight("W");
        CreateCaret(this, h / 10 + 1, h);
        ShowCaret(this);
    }
    FMouseSelecting = false;
    Invalidate();
    FTab->FFirstFocus = false;
}

void TTabEdit::FocusLost(TWinControl* To)
{
    if (!FKeepSel) {
        FShowSel = false;
        Invalidate();
    }
    // A Cancel button takes the focus without committing the value.
    const auto* button = dynamic_cast<const TButton*>(To);
    const bool cancel = button && button->Cancel;
    if (FTab->FEditAllowed && !FInButtonAction && !FTab->FEditorBusy && To != this && !cancel) {
        // A commit counts only for the text it took: a value typed after it is committed now.
        bool ok = FCommitted && FText == FCommittedText;
        if (!ok) {
            const bool saved = MessagesEnabled;
            MessagesEnabled = false;
            const TScopeExit finally([&] { MessagesEnabled = saved; });
            ok = FTab->EndEdit(true);
        }
        if (ok) {
            if (FTab->GetEditor() != this) return;
            FLeaving = true;
            PostMessage(FTab, TabEditorLeftMsg, reinterpret_cast<intptr_t>(this), 0);
        } else {
            PostMessage(FTab, TabEditorLeftMsg, 0, 0);
        }
    }
    HideCaret(this);
    DestroyCaret(this);
    FCommitted = false;
}

// ---------------------------------------------------------------- keys

void TTabEdit::KeyDown(uint16_t& Key, TShiftState Shift)
{
    const int len = static_cast<int>(FText.size());
    const bool ctrl = (Shift & ssCtrl) != 0;
    const bool mayDelete = !FReadOnly || (FStyle & tesClearOnly);
    switch (Key) {
    case VK_BACK:
        if (mayDelete) {
            if (FSelStart != FSelEnd) DeleteSelection();
            else DeleteChar(true);
        }
        break;
    case VK_ESCAPE:
        TCustomControl::KeyDown(Key, Shift);
        SendKey(VK_ESCAPE, Shift);
        return;
    case VK_END:
        if (FNavigate) PostKey(Key, Shift);
        else SetCaret(len);
        break;
    case VK_HOME:
        if (FNavigate) {
            PostKey(Key, Shift);
        } else {
            FFirstVisible = 0;
            SetCaret(0);
        }
        break;
    case VK_LEFT:
        if ((FCaret == 0 && FFirstVisible == 0) || FNavigate || ctrl) PostKey(Key, Shift);
        else SetCaret(FCaret - 1);
        break;
    case VK_RIGHT:
        if (FCaret >= len || FNavigate || ctrl) PostKey(Key, Shift);
        else SetCaret(FCaret + 1);
        break;
    case VK_DELETE:
        if (mayDelete) {
            if (FSelStart != FSelEnd) DeleteSelection();
            else DeleteChar(false);
        }
        break;
    case VK_TAB: case VK_RETURN: case VK_PRIOR: case VK_NEXT: case VK_UP: case VK_DOWN:
        PostKey(Key, Shift);
        break;
    case VK_F1:
        if (!(FStyle & (tesNoFill | tesGray))) {
            // The table window may free this editor while it answers the help key.
            const uint64_t serial = Serial();
            SendKey(Key, Shift);
            if (!FindControlBySerial(serial)) return;
        }
        break;
    case VK_F2:
        FSelStart = FSelEnd = FSelAnchor = FCaret = 0;
        FNavigate = false;
        Invalidate();
        break;
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: break;
    default: {
        // The table's and the form's shortcuts.
        const uint64_t serial = Serial();
        SendKey(Key, Shift);
        if (!FindControlBySerial(serial)) {
            Key = 0;
            return;
        }
        break;
    }
    }
    if (FFirstVisible >= FCaret) FFirstVisible = std::max(0, FFirstVisible - 2);
    TCustomControl::KeyDown(Key, Shift);
    Layout();
}

void TTabEdit::KeyPress(char32_t& Key)
{
    if (!FReadOnly) TypeChar(Key);
    TCustomControl::KeyPress(Key);
}

// ---------------------------------------------------------------- layout and painting

void TTabEdit::ButtonMetrics(int& cw, int& ch, int& bw) const
{
    TCanvas measure;
    measure.Font->Assign(*Font);
    cw = measure.TextWidth("W");
    ch = measure.TextHeight("W");
    bw = 0;
    if (FStyle & (tesPullDown | tesButtonOutside)) {
        if (ch < 2.5 * cw) cw = TabEditRound(ch / 2.0);
        bw = TabEditRound(cw * 2.5 - 2);
    }
}

bool TTabEdit::ButtonActive() const { return HasPullDownButton(); }

TRect TTabEdit::ButtonRect() const
{
    if (!(FStyle & (tesPullDown | tesButtonOutside))) return {0, 0, 0, 0};
    int cw = 0, ch = 0, bw = 0;
    ButtonMetrics(cw, ch, bw);
    const int w = GetWidth(), h = GetHeight();
    return {w - TabEditRound(cw * 2.5 + 1), 1, w - 1, h - 1};
}

void TTabEdit::Layout()
{
    int cw = 0, ch = 0, bw = 0;
    ButtonMetrics(cw, ch, bw);
    TCanvas measure;
    measure.Font->Assign(*Font);
    auto width = [&](int from, int to) {
        from = std::clamp(from, 0, static_cast<int>(FText.size()));
        to = std::clamp(to, from, static_cast<int>(FText.size()));
        return measure.TextWidth(Utf8Encode(FText.substr(static_cast<size_t>(from), static_cast<size_t>(to - from))));
    };
    const int limit = FTab->ClientWidth() - GetSystemMetrics(SM_CXHSCROLL);
    // Each pass moves the left edge by steps or settles the width; a few passes reach the rest.
    for (int pass = 0; pass < 32; ++pass) {
        int left = GetLeft(), w = GetWidth();
        const int textW = width(FFirstVisible, static_cast<int>(FText.size()));
        bool grows = (FStyle & tesGrow) && !(textW + bw + cw >= limit && !FNavigate);
        if (grows) {
            if (left + textW + bw + cw > limit) left = std::max(0, left - 5 * cw);
            else if (FOrigLeft + textW + bw + cw <= limit) left = FOrigLeft;
            if (textW < FOrigWidth) {
                w = FOrigWidth + bw;
            } else {
                const int s = textW + bw;
                if (s < w - cw || s >= w) w = s + cw;
            }
            w = std::min(w, std::max(1, limit));
        } else {
            if ((FStyle & tesButtonOutside) && !(FStyle & tesGrow)) w = FOrigWidth + bw;
            while (FFirstVisible < FCaret && width(FFirstVisible, FCaret) >= w - bw) ++FFirstVisible;
        }
        if (left == GetLeft() && w == GetWidth()) break;
        SetBounds(left, GetTop(), w, GetHeight());
    }
}

void TTabEdit::Paint()
{
    TCanvas& c = *Canvas();
    c.Font->Assign(*Font);
    IsModified();
    const int w = ClientWidth(), h = ClientHeight();
    const int cw = c.TextWidth("W"), ch = c.TextHeight("W");
    c.Pen->SetColor(clBlack);
    c.Pen->SetWidth(0);
    c.Brush->SetStyle(bsSolid);
    c.Brush->SetColor(GetColor());
    c.Rectangle(TRect{0, 0, w, h});
    if (FStyle & tesNoFill) {
        if (TBitmap* hatch = DM_Styles()->Wzorek(0)) {
            const int saved = c.SaveState();
            c.IntersectClipRect(TRect{1, 1, w - 1, h - 1});
            for (int y = 1; y < h - 1; y += std::max(1, hatch->GetHeight()))
                for (int x = 1; x < w - 1; x += std::max(1, hatch->GetWidth())) c.Draw(x, y, *hatch);
            c.RestoreState(saved);
        }
    }
    TColor fc = clWindowText;
    if (FStyle & tesGray) fc = clGrayText;
    else if (FStyle & tesRed) fc = clRed;
    else if (FStyle & tesBlue) fc = clBlue;
    else if (FTab->Font->GetColor() != clWindowText && FTab->Font->GetColor() != clDefault) fc = FTab->Font->GetColor();
    const TRect text{cw / 2, (h - ch - 1) / 2 + 1, w - 1, h - 1};
    const int first = std::min(FFirstVisible, static_cast<int>(FText.size()));
    auto xOf = [&](int pos) {
        pos = std::clamp(pos, first, static_cast<int>(FText.size()));
        return text.Left + c.TextWidth(Utf8Encode(FText.substr(static_cast<size_t>(first), static_cast<size_t>(pos - first))));
    };
    const TRect button = ButtonRect();
    if (!(FStyle & tesNoFill)) {
        const int saved = c.SaveState();
        c.IntersectClipRect(TRect{text.Left, text.Top, button.Right > 0 ? button.Left : text.Right, text.Bottom});
        c.Font->SetColor(fc);
        c.Brush->SetStyle(bsClear);
        c.TextOut(text.Left, text.Top, Utf8Encode(FText.substr(static_cast<size_t>(first))));
        if (FText.empty()) PaintPlaceholder(c, text.Left, text.Top);
        if ((FShowSel || FKeepSel) && !(FStyle & tesGray) && FSelEnd > FSelStart && FSelEnd > first) {
            const int a = xOf(FSelStart), b = xOf(FSelEnd);
            c.Brush->SetStyle(bsSolid);
            c.Brush->SetColor(clHighlight);
            c.FillRect(TRect{a, text.Top, b, text.Top + ch});
            c.Font->SetColor((FStyle & tesRed) ? clRed : (FStyle & tesBlue) ? clBlue : clHighlightText);
            c.Brush->SetStyle(bsClear);
            const int s = std::max(FSelStart, first);
            c.TextOut(a, text.Top, Utf8Encode(FText.substr(static_cast<size_t>(s), static_cast<size_t>(FSelEnd - s))));
        }
        c.RestoreState(saved);
    }
    SetCaretPos(this, xOf(FCaret), text.Top);
    DrawCaret(c, this);
    c.Brush->SetStyle(bsSolid);
    if (button.Right > 0) {
        TRect face = button;
        InflateRect(face, -1, -1);
        DrawEditButton(c, face, FBtnStyle == btnsNo ? btnsArrowDown : FBtnStyle, 0, ButtonActive(), FButtonState);
    }
    if (!(FStyle & tesNoFill)) {
        c.Brush->SetColor(clBlack);
        c.FrameRect(TRect{0, 0, w, h});
        c.FrameRect(TRect{1, 1, w - 1, h - 1});
    }
}

// An empty cell shows what its field would give it, in the focused-default colour.
void TTabEdit::PaintPlaceholder(TCanvas& Canvas, int X, int Y)
{
    TCustomTabData* data = FTab->GetTabData();
    if (!FField || !data) return;
    // Asking the data links the field's record to the editor's row again.
    TCustomJwField* field = data->GetCellField(FCell.Y, FTab->ToDataColumn(FCell.X));
    if (!field) return;
    const std::string shown = Trim(field->GetDisplayText());
    if (shown.empty()) return;
    Canvas.Font->SetColor(DM_Styles()->st_FocusedDefaultText.TextColor);
    Canvas.TextOut(X, Y, shown);
}

// ---------------------------------------------------------------- mouse and button

int TTabEdit::CharAt(int X)
{
    TCanvas measure;
    measure.Font->Assign(*Font);
    int x = measure.TextWidth("W") / 2;
    for (int i = FFirstVisible; i < static_cast<int>(FText.size()); ++i) {
        const int w = measure.TextWidth(Utf8Encode(std::u32string(1, FText[static_cast<size_t>(i)])));
        if (x + w / 2 >= X) return i;
        x += w;
    }
    return static_cast<int>(FText.size());
}

bool TTabEdit::InFillHandle(int X, int Y) const
{
    const int w = GetWidth(), h = GetHeight();
    return X >= w - 6 && X <= w + 1 && Y >= h - 6 && Y <= h + 1;
}

void TTabEdit::StartRepeat()
{
    if (!FRepeatTimer) {
        FRepeatTimer = std::make_unique<TTimer>(nullptr);
        FRepeatTimer->OnTimer = [this](TObject* s) { RepeatTick(s); };
    }
    FRepeatTimer->SetEnabled(false);
    FRepeatTimer->SetInterval(TabEditRepeatMs);
    FRepeatTimer->SetEnabled(true);
}

void TTabEdit::RepeatTick(TObject*)
{
    FRepeatTimer->SetEnabled(false);
    if ((FButtonState & (2 | 4 | 16 | 32)) && (GetMouseButtonsHeld() & ssLeft)) {
        const TPoint p = ScreenToClient(GetCursorPos());
        SendMessage(this, WM_LBUTTONDOWN, MK_LBUTTON, (p.X & 0xFFFF) | ((p.Y & 0xFFFF) << 16));
    }
}

void TTabEdit::SpinAction(bool Up)
{
    TCustomTabData* data = FTab->GetTabData();
    if (!data) return;
    FInButtonAction = true;
    const TScopeExit finally([&] { FInButtonAction = false; FMouseSelecting = false; });
    const int32_t col = FTab->ToDataColumn(FTab->FCursor.X);
    if (Up)
        data->CellUpButton(this, FTab->FCursor.Y, col, GetLeft(), GetTop(), GetWidth(), GetHeight(), GetControlText());
    else
        data->CellDownButton(this, FTab->FCursor.Y, col, GetLeft(), GetTop(), GetWidth(), GetHeight(),
                             GetControlText());
}

void TTabEdit::PullDown()
{
    TCustomTabData* data = FTab->GetTabData();
    if (!data) return;
    FInButtonAction = true;
    FInPullDown = true;
    // The pull-down opens under the editor, in screen coordinates.
    const TPoint at = ClientToScreen(TPoint{0, 0});
    const TScopeExit finally([&] { FInButtonAction = false; FMouseSelecting = false; });
    data->CellPullDown(this, FTab->FCursor.Y, FTab->ToDataColumn(FTab->FCursor.X), at.X, at.Y, GetWidth(),
                       GetHeight(), GetControlText());
}

void TTabEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
    if (FMouseSelecting) return;
    FMouseSelecting = true;
    if (InFillHandle(X, Y)) {
        FMouseSelecting = false;
        TTab* tab = FTab;
        if (tab->EndEdit(false)) tab->StartFillDrag();
        return;
    }
    const TRect b = ButtonRect();
    if (ButtonActive() && PtInRect(b, TPoint{X, Y})) {
        const uint64_t serial = Serial();
        if (FBtnStyle == btnsSpin) {
            StartRepeat();
            const bool up = Y < b.Top + b.Height() / 2;
            FButtonState |= up ? 2 : 4;
            Invalidate();
            SpinAction(up);
        } else {
            FButtonState |= 1;
            Invalidate();
            PullDown();
        }
        if (!FindControlBySerial(serial) || FTab->GetEditor() != this) return;
        FButtonState &= ~7;
        Invalidate();
        return;
    }
    if (CanFocus()) SetFocus();
    if (FStyle & tesClearOnly) return;
    SetCaret(CharAt(X));
}

void TTabEdit::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    const TRect b = ButtonRect();
    const uint8_t oldHot = FButtonState & (8 | 16 | 32);
    uint8_t hot = 0;
    TCursor want = crIBeam;
    if (InFillHandle(X, Y)) {
        want = crTabFill;
    } else if (ButtonActive() && PtInRect(b, TPoint{X, Y})) {
        want = crArrow;
        hot = FBtnStyle == btnsSpin ? (Y < b.Top + b.Height() / 2 ? 16 : 32) : 8;
    }
    if (GetCursor() != want) SetCursor(want);
    if (hot != oldHot) {
        FButtonState = static_cast<uint8_t>((FButtonState & 7) | hot);
        Invalidate();
    }
    if ((Shift & ssLeft) && FMouseSelecting && !hot) {
        if (!(FStyle & tesClearOnly)) SetCaret(CharAt(X));
        return;
    }
    if (FStyle & tesNoFill) {
        Hint = LoadStr(2689);
    } else if (TCustomTabData* data = FTab->GetTabData()) {
        std::string hint;
        data->GetCellHint(FCell.Y, FCell.X, hint, Hint);
        Hint = hint;
    }
}

void TTabEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    FMouseSelecting = false;
    if (FButtonState & 7) {
        FButtonState &= ~7;
        Invalidate();
    }
    PostMessage(FTab, WM_LBUTTONUP, 0, 0);
}

bool EditControlText(TControl* Control)
{
    if (auto* edit = dynamic_cast<TCustomEdit*>(Control))
        return EditTextInEditor(edit, dynamic_cast<TCustomMemo*>(edit) != nullptr, edit->GetReadOnly(), nullptr,
                                edit->GetText(), edit->Font->GetCharset(), edit->GetMaxLength());
    // A table's cell editor takes the text back as a pick: replaced whole, then selected. Its
    // capacity is the cell's length.
    if (auto* cell = dynamic_cast<TTabEdit*>(Control)) {
        const TSetTextEvent store = [cell](TObject* Sender, const std::string& Text, const std::string& Prefix) {
            cell->ReplaceText(Sender, Text, Prefix);
        };
        return EditTextInEditor(cell, false, cell->GetReadOnly(), store, cell->GetControlText(),
                                cell->Font->GetCharset(), cell->GetCapacity() - 1);
    }
    return false;
}
