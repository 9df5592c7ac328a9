#include "tables/TabEdit16.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "controls/Basic16.h"
#include "controls/CommandMessages.h"
#include "foundation/MsgBox16.h"
#include "platform/gui/Caret.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/Utf8.h"
#include "tables/Tab16Undo.h"
#include "tables/VarKat.h"

namespace {

constexpr uint32_t TabEdit16WmPaste = 0x0302;
constexpr uint32_t TabEdit16EmGetSel = 0x00B0, TabEdit16EmSetSel = 0x00B1;

void TabEdit16EnableItems(TPopupMenu* menu, std::initializer_list<const char*> names, bool enabled)
{
    if (!menu) return;
    for (int i = 0; i < menu->Items->Count(); ++i) {
        TMenuItem* item = menu->Items->Items(i);
        for (const char* n : names)
            if (item->GetName() == n) item->Enabled = enabled;
    }
}

} // namespace

TTabEdit16::TTabEdit16(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetTabStop(true);
    SetCursor(crIBeam);
}

TTabEdit16::TTabEdit16(TTab16* Table, uint16_t Options, TPopupMenu* Menu, TVarKat* Catalog, TTabPos16 Cell,
                       int32_t MaxLen, const TRect& Bounds, const std::string& Text)
    : TCustomControl(Table), FTable(Table), FCatalog(Catalog), FOptions(Options), FCell(Cell)
{
    SetVisible(false);
    SetTabStop(true);
    SetCursor(crIBeam);
    SetParent(Table);
    SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    InitialLeft = Bounds.Left;
    InitialWidth = Bounds.Width();
    int32_t bufferSize = MaxLen;
    if ((Options & teoPullDown) && !(Options & teoButtonOutside)) bufferSize -= 2;
    // The buffer keeps its terminating zero; the editor always holds at least one character.
    FMaxChars = std::max(1, bufferSize - 1);
    FText = Utf8Decode(Text);
    if (static_cast<int>(FText.size()) > FMaxChars) FText.resize(static_cast<size_t>(FMaxChars));
    FStartText = FText;
    FSelStart = 0;
    FSelEnd = static_cast<int>(FText.size());
    SetPopupMenu(Menu);
    TabEdit16EnableItems(Menu, {"Vars", "Sep"}, Catalog != nullptr);
}

TTabEdit16::~TTabEdit16()
{
    DestroyCaret(this);
    if (FTable) FTable->EditorGone(this);
}

void TTabEdit16::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    TabEdit16EnableItems(GetPopupMenu(), {"Cut", "Paste", "Del"}, !Value);
}

std::string TTabEdit16::GetText() const { return Utf8Encode(FText); }

void TTabEdit16::SetText(const std::string& Text)
{
    const std::u32string t = Utf8Decode(Text);
    if (t != FText) FModified = true;
    if (static_cast<int>(t.size()) > FMaxChars) FMaxChars = static_cast<int>(t.size());
    FStartText = FText;
    FText = t;
    FCaret = FSelStart = FSelEnd = FAnchor = 0;
    Invalidate();
}

void TTabEdit16::GetSelection(int& Start, int& End)
{
    Start = FSelStart;
    End = FSelEnd;
}

void TTabEdit16::SetSelection(int A, int B)
{
    const int len = static_cast<int>(FText.size());
    FSelStart = std::clamp(std::min(A, B), 0, len);
    FSelEnd = std::clamp(std::max(A, B), 0, len);
    FCaret = FSelEnd;
    Invalidate();
}

void TTabEdit16::SelectFound(int A, int B, int Caret)
{
    SetSelection(A, B);
    FCaret = std::clamp(Caret, 0, static_cast<int>(FText.size()));
    FAnchor = FCaret == FSelEnd ? FSelStart : FSelEnd;
}

bool TTabEdit16::CanUndo() { return IsModified() || (FTable && FTable->GetUndo() && FTable->GetUndo()->Count() > 0); }

bool TTabEdit16::IsModified()
{
    if (FText != FStartText) FModified = true;
    return FModified;
}

void TTabEdit16::RestoreText()
{
    FText = FStartText;
    FCaret = FSelStart = FSelEnd = FAnchor = 0;
    FModified = false;
    Invalidate();
}

void TTabEdit16::Stored()
{
    FStartText = FText;
    FModified = false;
}

void TTabEdit16::PullDownDone(TObject*, const std::string& Text)
{
    if (!Text.empty()) {
        SetText(Text);
        SetSelection(0, static_cast<int>(FText.size()));
    }
    if (CanFocus()) SetFocus();
}

void TTabEdit16::InsertVariable(TObject*, const std::string& Text)
{
    if (Text.find_first_not_of(' ') == std::string::npos) return;
    InsertText(Utf8Decode(Text));
    if (CanFocus()) SetFocus();
}

void TTabEdit16::InsertText(const std::u32string& Text)
{
    DeleteSelection();
    for (char32_t c : Text) TypeChar(c);
}

void TTabEdit16::DeleteSelection()
{
    if (FSelStart == FSelEnd) return;
    FText.erase(static_cast<size_t>(FSelStart), static_cast<size_t>(FSelEnd - FSelStart));
    FCaret = FAnchor = FSelEnd = FSelStart;
    Invalidate();
}

void TTabEdit16::TypeChar(char32_t Ch)
{
    if (Ch == U'\t' || Ch == U'\r' || Ch == 27) return;
    DeleteSelection();
    if (Ch < 32) return;
    if (static_cast<int>(FText.size()) >= FMaxChars && !FText.empty()) {
        // Cell texts are padded to the column's width: typing uses the padding first.
        if (FText.back() == U' ') {
            FText.pop_back();
        } else if (FText.front() == U' ') {
            FText.erase(0, 1);
            FCaret = std::max(0, FCaret - 1);
        }
    }
    if (static_cast<int>(FText.size()) >= FMaxChars) return;
    FCaret = std::min(FCaret, static_cast<int>(FText.size()));
    FText.insert(static_cast<size_t>(FCaret), 1, Ch);
    ++FCaret;
    FAnchor = FSelStart = FSelEnd = FCaret;
    Invalidate();
}

void TTabEdit16::SetCaret(int Pos)
{
    FFresh = false;
    Pos = std::clamp(Pos, 0, static_cast<int>(FText.size()));
    if ((GetShiftState() & ssShift) || FMouseSelecting) {
        FSelStart = std::min(FAnchor, Pos);
        FSelEnd = std::max(FAnchor, Pos);
    } else {
        FSelStart = FSelEnd = FAnchor = Pos;
    }
    FCaret = Pos;
    Invalidate();
}

bool TTabEdit16::CopySelection()
{
    if (FSelStart == FSelEnd) return false;
    Clipboard()->SetAsText(Utf8Encode(FText.substr(static_cast<size_t>(FSelStart), static_cast<size_t>(FSelEnd - FSelStart))));
    return true;
}

bool TTabEdit16::Paste()
{
    const std::u32string t = Utf8Decode(Clipboard()->GetAsText());
    if (t.empty() || t.find_first_of(U"\r\n\t\u00A6") != std::u32string::npos) return false;
    if (!FReadOnly) InsertText(t);
    return true;
}

void TTabEdit16::PostToTable(uint32_t Msg, intptr_t WParam, intptr_t LParam)
{
    if (FTable) PostMessage(FTable, Msg, WParam, LParam);
}

void TTabEdit16::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case CMD_COPY: CopySelection(); return;
    case CMD_CUT:
        if (CopySelection() && !FReadOnly) DeleteSelection();
        return;
    case CMD_PASTE:
        if (!Paste()) PostToTable(TabEdit16WmPaste, 0, 0);
        return;
    case CMD_DELETE:
        if (!FReadOnly) {
            if (FSelStart == FSelEnd) {
                uint16_t key = VK_DELETE;
                KeyDown(key, 0);
            } else {
                DeleteSelection();
            }
        }
        break;
    case 4044:
        if (!FReadOnly) SetSelection(0, 0);
        return;
    case CMD_UNDO:
        if (IsModified()) RestoreText();
        else PostToTable(CMD_UNDO, 0, 0);
        return;
    case CMD_INSERTROW: case CMD_DELETEROW: case CMD_FIND: case CMD_REPLACE: case CMD_FINDNEXT: case 4060:
    case CMD_FORMAT: case CMD_SORT: case CMD_EXPORT:
        // Posted: the table may close this editor while it carries the command out.
        PostToTable(m.Msg, m.WParam, m.LParam);
        return;
    case CMD_VARIABLES:
        if (FCatalog)
            TVarKat::Edit(FCatalog, this, 0, "", [this](TObject* s, const std::string& t) { InsertVariable(s, t); });
        return;
    case TabEdit16EmGetSel:
        if (m.WParam) *reinterpret_cast<int*>(m.WParam) = FSelStart;
        if (m.LParam) *reinterpret_cast<int*>(m.LParam) = FSelEnd;
        m.Result = MakeLParam(FSelStart, FSelEnd);
        return;
    case TabEdit16EmSetSel: SetSelection(static_cast<int>(m.WParam), static_cast<int>(m.LParam)); return;
    case WM_GETDLGCODE: m.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTCHARS; return;
    case WM_KEYUP: PostToTable(WM_KEYUP, m.WParam, m.LParam); break;
    case WM_LBUTTONDBLCLK: PostToTable(Tab16EditorKeyMsg, VK_F1, 0); return;
    case WM_MBUTTONDOWN: PostToTable(WM_MBUTTONDOWN, m.WParam, m.LParam); break;
    case WM_HELP:
        if (FTable && !FTable->ReadOnly) {
            m.Result = 1;
            return;
        }
        break;
    case WM_SETFOCUS: {
        FFocused = true;
        KeepSelection = false;
        if (!(FOptions & (teoNoCaret | teoNoFill))) {
            TCanvas measure;
            measure.Font->Assign(*Font);
            const int h = measure.TextHeight("W");
            CreateCaret(this, CaretWidthFor(h), h);
            ShowCaret(this);
        }
        FMouseSelecting = false;
        Invalidate();
        if (FTable) FTable->ClearNotEntered();
        break;
    }
    case WM_KILLFOCUS:
        if (!KeepSelection) {
            FFocused = false;
            Invalidate();
        }
        if (FTable && !FTable->OpeningEditor()) PostToTable(Tab16EditorLeftMsg, 0, 0);
        HideCaret(this);
        DestroyCaret(this);
        break;
    default: break;
    }
    TCustomControl::Dispatch(m);
}

void TTabEdit16::KeyDown(uint16_t& Key, TShiftState Shift)
{
    // A key handed on to the table ends here: going on to the parent windows as well, the table
    // would take it twice (a cell checked twice, two message boxes, two dialogs on F1).
    const auto handToTable = [this](uint16_t& key, TShiftState shift) {
        PostToTable(Tab16EditorKeyMsg, key, shift);
        key = 0;
    };
    const int len = static_cast<int>(FText.size());
    const bool ctrl = (Shift & ssCtrl) != 0;
    const bool mayDelete = !FReadOnly || (FOptions & teoNoCaret);
    switch (Key) {
    case VK_BACK:
        if (mayDelete) {
            if (FSelStart != FSelEnd) {
                DeleteSelection();
            } else if (FCaret > 0) {
                FText.erase(static_cast<size_t>(FCaret - 1), 1);
                FAnchor = FSelStart = FSelEnd = --FCaret;
                Invalidate();
            }
        }
        break;
    case VK_DELETE:
        if (mayDelete) {
            if (FSelStart != FSelEnd) {
                DeleteSelection();
            } else if (FCaret < len) {
                FText.erase(static_cast<size_t>(FCaret), 1);
                Invalidate();
            }
        }
        break;
    case VK_TAB: case VK_RETURN: case VK_PRIOR: case VK_NEXT: case VK_UP: case VK_DOWN:
        handToTable(Key, Shift);
        break;
    case VK_END:
        if (FFresh) handToTable(Key, Shift);
        else SetCaret(len);
        break;
    case VK_HOME:
        if (FFresh) {
            handToTable(Key, Shift);
        } else {
            FFirst = 0;
            SetCaret(0);
        }
        break;
    case VK_LEFT:
        if ((FCaret > 0 || FFirst > 0) && !FFresh && !ctrl) SetCaret(FCaret - 1);
        else handToTable(Key, Shift);
        break;
    case VK_RIGHT:
        if (FCaret >= len || FFresh || ctrl) handToTable(Key, Shift);
        else SetCaret(FCaret + 1);
        break;
    case VK_F1: handToTable(Key, Shift); return;
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: break;
    default:
        // The table's shortcuts.
        handToTable(Key, Shift);
        break;
    }
    if (FFirst >= FCaret) FFirst = std::max(0, FFirst - 2);
    TCustomControl::KeyDown(Key, Shift);
}

void TTabEdit16::KeyPress(char32_t& Key)
{
    if (!FReadOnly) TypeChar(Key);
    TCustomControl::KeyPress(Key);
}

// ---------------------------------------------------------------- mouse

TRect TTabEdit16::ButtonRect()
{
    TCanvas measure;
    measure.Font->Assign(*Font);
    const int W = measure.TextWidth("W"), H = measure.TextHeight("W");
    const int w = H < 2 * W ? static_cast<int>(std::nearbyint(H / 2.0)) : W;
    return TRect{ClientWidth() - (2 * w - 1), 0, ClientWidth(), ClientHeight()};
}

int TTabEdit16::CharAt(int X)
{
    TCanvas measure;
    measure.Font->Assign(*Font);
    int x = measure.TextWidth("W") / 2;
    for (int i = FFirst; i < static_cast<int>(FText.size()); ++i) {
        const int cw = measure.TextWidth(Utf8Encode(std::u32string(1, FText[static_cast<size_t>(i)])));
        if (x + cw / 2 > X) return i;
        x += cw;
    }
    return static_cast<int>(FText.size());
}

void TTabEdit16::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || FMouseSelecting) return;
    const TRect b = ButtonRect();
    if (HasButton() && X >= b.Left && X < b.Right && Y >= b.Top && Y < b.Bottom) {
        FButtonDown = true;
        Invalidate();
        TTabData16* data = FTable ? FTable->GetTabData() : nullptr;
        if (!data) return;
        const std::string text = data->CellPullDown(this, FCell.Row, GetText(), GetHeight(), GetWidth(), GetTop(),
                                                     GetLeft(), FCell.Col);
        if (!text.empty() && text != GetText()) {
            SetText(text);
            SetSelection(0, static_cast<int>(FText.size()));
            if (CanFocus()) SetFocus();
        }
        return;
    }
    if (CanFocus()) SetFocus();
    if (!(FOptions & teoNoCaret)) SetCaret(CharAt(X));
    FMouseSelecting = true;
}

void TTabEdit16::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    const TRect b = ButtonRect();
    SetCursor(HasButton() && X >= b.Left && X < b.Right ? crArrow : crIBeam);
    if ((Shift & ssLeft) && FMouseSelecting) {
        SetCaret(CharAt(X));
        return;
    }
    if (FOptions & teoNoFill) {
        Hint = LoadResStr16(50513);
    } else if (FTable && FTable->GetTabData()) {
        std::string hint;
        FTable->GetTabData()->GetCellHint(FCell.Row, FCell.Col, hint, Hint);
        Hint = hint;
    }
}

void TTabEdit16::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    FMouseSelecting = false;
    if (FButtonDown) {
        FButtonDown = false;
        Invalidate();
    }
    if (Button == mbLeft) PostToTable(WM_LBUTTONUP, 0, 0);
}

// ---------------------------------------------------------------- paint

void TTabEdit16::SettleWidth(TCanvas& c)
{
    const int W = c.TextWidth("W");
    const int m = HasButton() ? 2 * W + 2 : 0;
    const int limit = FTable ? FTable->ClientWidth() - GetSystemMetrics(SM_CXVSCROLL) : 32767;
    for (int pass = 0; pass < 10; ++pass) {
        const int oldLeft = GetLeft(), oldWidth = GetWidth();
        const int textW = c.TextWidth(Utf8Encode(FText.substr(std::min<size_t>(FFirst, FText.size()))));
        const bool fits = textW + m + W <= limit || FFresh;
        int left = oldLeft, width = oldWidth;
        if ((FOptions & teoGrow) && fits) {
            if (left + textW + m + W > limit) left = std::max(0, left - 5 * W);
            else if (InitialLeft + textW + m + W <= limit) left = InitialLeft;
            if (textW < InitialWidth) width = InitialWidth + m;
            else if (textW + m + W < width - W || width < textW + m + W) width = textW + m + W;
            width = std::min(width, std::max(1, limit));
        } else {
            if (FOptions & teoButtonOutside) width = InitialWidth + m;
            const int room = width - m - W;
            while (FFirst < FCaret &&
                   c.TextWidth(Utf8Encode(FText.substr(static_cast<size_t>(FFirst), static_cast<size_t>(FCaret - FFirst)))) > room)
                ++FFirst;
        }
        if (left == oldLeft && width == oldWidth) break;
        SetBounds(left, GetTop(), width, GetHeight());
    }
}

void TTabEdit16::Paint()
{
    TCanvas& c = *Canvas();
    c.Font->Assign(*Font);
    IsModified();
    SettleWidth(c);
    const int W = c.TextWidth("W"), H = c.TextHeight("W");
    const TRect r{0, 0, ClientWidth(), ClientHeight()};
    c.Pen->SetColor(clBlack);
    c.Pen->SetMode(pmCopy);
    c.Brush->SetStyle(bsSolid);
    c.Brush->SetColor(GetColor());
    c.Rectangle(r);
    const TColor bk = FTable ? FTable->GetColor() : GetColor();
    if (FOptions & teoNoFill) {
        TRect inner = r;
        InflateRect(inner, -1, -1);
        c.Brush->SetColor(bk);
        c.FillRect(inner);
        const int saved = c.SaveState();
        c.IntersectClipRect(inner);
        c.Pen->SetColor(clBtnShadow);
        for (int x = inner.Left - inner.Height(); x < inner.Right; x += 4) {
            c.MoveTo(x, inner.Bottom);
            c.LineTo(x + inner.Height(), inner.Top);
        }
        c.RestoreState(saved);
    }
    TColor fc = Font->GetColor();
    if (FOptions & teoRed) fc = clRed;
    if (FOptions & teoBlue) fc = clBlue;
    if (FOptions & teoMaroon) fc = clMaroon;
    c.Font->SetColor(fc);
    const int x0 = W / 2, y0 = (ClientHeight() - 1 - H) / 2 + 1;
    const size_t first = std::min<size_t>(static_cast<size_t>(FFirst), FText.size());
    auto xOf = [&](int pos) {
        pos = std::max(pos, FFirst);
        return x0 + c.TextWidth(Utf8Encode(FText.substr(first, static_cast<size_t>(pos) - first)));
    };
    if (!(FOptions & teoNoFill)) {
        c.Brush->SetStyle(bsClear);
        c.TextOut(x0, y0, Utf8Encode(FText.substr(first)));
        c.Brush->SetStyle(bsSolid);
        if ((FFocused || KeepSelection) && FSelEnd > FSelStart && FSelEnd > FFirst) {
            const int a = xOf(FSelStart), b = xOf(FSelEnd);
            c.BitBlt(a, y0, b - a, H, c, a, y0, DSTINVERT);
        }
    }
    SetCaretPos(this, xOf(FCaret), y0);
    DrawCaret(c, this);
    if (HasButton()) DrawPullDownButton16(c, ButtonRect(), FButtonDown);
}
