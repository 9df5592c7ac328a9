// The older table window: set-up, cell geometry, painting, the in-place editor's opening and
// storing, rows inserted and deleted, and its scroller.
#include "tables/Tab16.h"

#include <algorithm>
#include <cmath>

#include "foundation/ErrorItem16.h"
#include "foundation/HvFileStream.h"
#include "foundation/MsgBox16.h"
#include "platform/gui/Cursors.h"
#include "platform/gui/Scrolling.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "tables/Tab16Undo.h"
#include "tables/TabCursors.h"
#include "tables/TabEdit16.h"
#include "tables/TabError16.h"
#include "tables/TabGrid16.h"
#include "foundation/ScopeExit.h"

ETabError::ETabError(int32_t messageId) : Exception(LoadResStr16(messageId)), MessageId(messageId) {}

namespace {

std::u32string Tab16Trim(const std::u32string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && s[a] <= U' ') ++a;
    while (b > a && s[b - 1] <= U' ') --b;
    return s.substr(a, b - a);
}

} // namespace

// ================================================================ TTabScroller

namespace v16 {

TTabScroller::TTabScroller(TTab16* window, uint32_t style, int32_t xRange, int32_t yRange, int32_t headerRows)
    : TScroller16(window, style, 1, 1, xRange, yRange), HeaderRows(headerRows)
{
    AutoOrg = false;
}

void TTabScroller::SetThumbTracking(bool On)
{
    if (auto* tab = dynamic_cast<TTab16*>(Window)) tab->ThumbTracking = On;
}

void TTabScroller::SetPageSize()
{
    TScroller16::SetPageSize();
    YPage = std::max(1, YPage - HeaderRows + 1);
}

void TTabScroller::ScrollTo(int32_t x, int32_t y)
{
    x = std::clamp(x, 0, XRange);
    y = std::clamp(y, 0, YRange);
    const int32_t dx = XPos - x, dy = YPos - y;
    if (dx == 0 && dy == 0) return;
    XPos = x;
    YPos = y;
    auto* tab = static_cast<TTab16*>(Window);
    if (HasHandle()) {
        const int top = HeaderRows * YUnit;
        if (ForceScroll || (std::abs(dx) < XPage && std::abs(dy) < YPage)) {
            if (dx) ScrollWindow(tab, dx * XUnit, 0);
            if (dy) ScrollWindow(tab, 0, dy * YUnit, TRect{0, top, tab->ClientWidth(), tab->ClientHeight()});
        } else {
            tab->InvalidateRect(TRect{0, dx ? 0 : top, tab->ClientWidth(), tab->ClientHeight()});
        }
        EndView();
    }
    tab->EditorFollows(dx * XUnit);
    if (HasHandle()) tab->Update();
}

void TTabScroller::AutoScroll()
{
    if (!AutoMode) return;
    const TPoint p = Window->ScreenToClient(GetCursorPos());
    const int top = HeaderRows * YUnit;
    const int y = p.Y - top, bottom = Window->ClientHeight() - top;
    auto n = [](int v) { return static_cast<int32_t>(std::nearbyint(v / 10.0)); };
    int32_t sy = 0, sx = 0;
    if (VertAutoScroll) {
        if (y < 0) sy = std::min(-YLine, std::max(-YPage, n(y) * YLine));
        else if (y > bottom) sy = std::max(YLine, std::min(YPage, n(y - bottom) * YLine));
    }
    const int right = Window->ClientWidth();
    if (p.X < 0) sx = std::min(-XLine, std::max(-XPage, n(p.X) * XLine));
    else if (p.X > right) sx = std::max(XLine, std::min(XPage, n(p.X - right) * XLine));
    if (sx && sy) sx = 0;
    if (!sx && !sy) return;
    ScrollBy(sx, sy);
    SendMessage(Window, 1128, MakeLParam(sx, sy), 0);
}

} // namespace v16

// ================================================================ TTab16

TTab16::TTab16(TComponent* AOwner) : TFontWindow16(AOwner), FUndo(std::make_unique<v16::TUndo>())
{
    SetColor(clWindow);
    SetTabStop(true);
    // The window's own cursor over the cells.
    SetCursor(crTabCell);
}

TTab16::~TTab16()
{
    FClosing = true;
    if (FTabData) FTabData->FWindow = nullptr;
    FTabData = nullptr;
    delete FEditor;
    FEditor = nullptr;
    Scroller.reset();
    FUndo.reset();
    if (PosLine16) PosLine16->SetText({});
}

v16::TTabScroller* TTab16::GetTabScroller() const { return static_cast<v16::TTabScroller*>(Scroller.get()); }

int32_t TTab16::HeaderRows() const { return FTabData && FShowheader ? FTabData->GetHeaderCount() : 0; }

int32_t TTab16::RowCount() const { return FTabData ? FTabData->GetCount() : 0; }

void TTab16::SetColorHead(TColor v)
{
    if (v == FColorHead) return;
    FColorHead = v;
    Invalidate();
}

void TTab16::SetShowheader(bool v)
{
    if (v == FShowheader) return;
    FShowheader = v;
    FSetUpPending = true;
    if (HandleAllocated()) SetUp();
    Invalidate();
}

void TTab16::SetTabData(TTabData16* Value)
{
    if (Value == FTabData) return;
    if (FTabData) FTabData->FWindow = nullptr;
    FTabData = Value;
    HideEditor();
    FSetUpPending = true;
    if (!Value) {
        if (HandleAllocated()) SetUp();
        Invalidate();
        return;
    }
    if (Value->FWindow && Value->FWindow != this) Value->FWindow->SetTabData(nullptr);
    if (Value->FGrid) Value->FGrid->SetTabData(nullptr);
    Value->FWindow = this;
    Value->DataChanged();
}

void TTab16::CreateWnd()
{
    TFontWindow16::CreateWnd();
    SetUp();
}

void TTab16::SetUp()
{
    FSetUpPending = false;
    if (FTabData) {
        FLine = FTabData->GetHeaderLineW(0);
    } else {
        FLine.clear();
        FCur = {0, 0};
    }
    ParseCells();
    FAnchor = FSelStart = FSelEnd = FCur;
    FShownSelStart = FShownSelEnd = FCur;
    Scroller.reset();
    if (FTabData)
        Scroller = std::make_unique<v16::TTabScroller>(this, GetScrollBarStyle(), 1, RowCount(), HeaderRows());
    else
        Scroller = std::make_unique<v16::TTabScroller>(this, GetScrollBarStyle(), 1, 1, 1);
    FEditorAllowed = true;
    FOpening = false;
    FColumnSelect = false;
    SizeChanged16();
}

void TTab16::Resize()
{
    TFontWindow16::Resize();
    SizeChanged16();
}

void TTab16::SizeChanged16()
{
    if (!Scroller || FSetUpPending) return;
    Scroller->SetUnits(CharWidth, LineHeight);
    if (CharWidth > 0) Scroller->XPage = std::max(1, static_cast<int32_t>((ClientWidth() - CharWidth / 2.0) / CharWidth));
    AppendRowsToFill();
    const int32_t lineWidth = FTabData ? FTabData->GetLineWidth() : 0;
    Scroller->SetRange(std::max(0, lineWidth - Scroller->XPage), RowCount() - Scroller->YPage);
    EditorFollows(0);
}

namespace {

// A row appended only to fill the page holds nothing the user gave: it does not change the data.
bool AppendFillRow(TTab16& tab, TTabData16& data)
{
    const bool modified = data.Modified;
    const bool ok = tab.InsertRow(tab.RowCount());
    data.Modified = modified;
    return ok;
}

}  // namespace

void TTab16::AppendRowsToFill()
{
    if (!FTabData || !Scroller || ThumbTracking) return;
    // Bounded: an owner that accepts without adding a row must not keep the loop going.
    for (int32_t i = 0; i <= Scroller->YPage && Scroller->YPage >= RowCount(); ++i) {
        const int32_t before = RowCount();
        if (!AppendFillRow(*this, *FTabData) || RowCount() <= before) break;
    }
}

void TTab16::FontChanged()
{
    TFontWindow16::FontChanged();
    // The editor is made again in the new font over the same cell: what was typed into it (or a
    // pull-down put there) stays, as does its focus. A form that sets the table's font each time
    // it is activated again, after a dialog the cell's pull-down opened, would else drop the choice.
    const bool editing = FEditor && FEditorAllowed;
    const std::string typed = editing ? FEditor->GetText() : std::string();
    const bool editorFocused = editing && FEditor->Focused();
    HideEditor();
    SizeChanged16();
    if (!FSetUpPending && (Focused() || editorFocused)) ShowEditor();
    if (!editing || !FEditor) return;
    if (FEditor->GetText() != typed) FEditor->SetText(typed);
    if (editorFocused && FEditor->CanFocus()) FEditor->SetFocus();
}

// ---------------------------------------------------------------- the current line

void TTab16::LoadLine(int32_t aRow)
{
    if (FTabData && aRow >= RowCount()) AppendFillRow(*this, *FTabData);
    aRow = std::min(aRow, RowCount() - 1);
    if (!FTabData || aRow < 0) FLine.clear();
    else FLine = FTabData->GetLineW(aRow);
    ParseCells();
}

void TTab16::ParseCells()
{
    FCells.clear();
    if (FLine.empty()) return;
    int32_t disp = 0;
    size_t pos = 0;
    for (;;) {
        const size_t sep = FLine.find(TabSep16, pos);
        const size_t stop = sep == std::u32string::npos ? FLine.size() : sep;
        TTabCell16 c;
        size_t start = pos;
        if (start + 1 < stop && FLine[start] == U'%') {
            c.Kind = FLine[start + 1];
            start += 2;
        }
        c.Start = static_cast<int32_t>(start);
        c.Width = static_cast<int32_t>(stop - start);
        c.Display = disp;
        disp += c.Width + 1;
        FCells.push_back(c);
        if (sep == std::u32string::npos) break;
        pos = sep + 1;
    }
}

const TTabCell16* TTab16::Cell(int32_t c) const
{
    if (c < 0 || c >= CellCount()) return nullptr;
    return &FCells[static_cast<size_t>(c)];
}

std::u32string TTab16::CellText(int32_t aCol) const
{
    const TTabCell16* c = Cell(aCol);
    if (!c) return {};
    return Tab16Trim(FLine.substr(static_cast<size_t>(c->Start), static_cast<size_t>(c->Width)));
}

int32_t TTab16::ColOfDisplay(int32_t d) const
{
    int32_t col = 0;
    for (size_t i = 0; i + 1 < FCells.size(); ++i)
        if (FCells[i].Display + FCells[i].Width < d) col = static_cast<int32_t>(i) + 1;
    return col;
}

TRect TTab16::CellRect(TTabPos16 Pos)
{
    const int cx = CharWidth, lh = LineHeight;
    const int32_t xPos = Scroller ? Scroller->XPos : 0, yPos = Scroller ? Scroller->YPos : 0;
    const TTabCell16* c = Cell(Pos.Col);
    const int32_t disp = c ? c->Display : 0, width = c ? c->Width : 0;
    TRect r;
    r.Top = (HeaderRows() + Pos.Row - yPos) * lh - 1;
    r.Bottom = r.Top + lh + 1;
    r.Left = (disp - xPos) * cx - cx / 2 - 1;
    r.Right = r.Left + 1 + (width + 1) * cx;
    return r;
}

TRect TTab16::RangeRect(TTabPos16 a, TTabPos16 b)
{
    const int cx = CharWidth, lh = LineHeight;
    const int32_t xPos = Scroller ? Scroller->XPos : 0, yPos = Scroller ? Scroller->YPos : 0;
    const int32_t yPage = Scroller ? Scroller->YPage : 1;
    auto displayOf = [&](int32_t col) {
        if (col < CellCount()) return FCells[static_cast<size_t>(col)].Display;
        if (FCells.empty()) return col;
        const TTabCell16& last = FCells.back();
        return last.Display + last.Width + 1 + (col - CellCount());
    };
    auto rowTop = [&](int32_t row) {
        row = std::clamp(row, yPos, yPos + yPage + 1);
        return (HeaderRows() + row - yPos) * lh - 1;
    };
    TRect r;
    r.Left = (displayOf(a.Col) - xPos) * cx - cx / 2 - 1;
    r.Right = (displayOf(b.Col + 1) - xPos) * cx - cx / 2 - 1;
    r.Top = rowTop(a.Row);
    r.Bottom = rowTop(b.Row + 1);
    return r;
}

TTabPos16 TTab16::HitTest(int X, int Y)
{
    const int32_t xPos = Scroller ? Scroller->XPos : 0, yPos = Scroller ? Scroller->YPos : 0;
    int32_t row = (LineHeight > 0 ? Y / LineHeight : 0) + yPos - HeaderRows();
    row = std::min(row, RowCount() - 1);
    if (row < 0) {
        FLine = FTabData ? FTabData->GetHeaderLineW(std::max(0, HeaderRows() - 1)) : std::u32string();
        ParseCells();
    } else {
        LoadLine(row);
    }
    const int cx = std::max<int>(1, CharWidth);
    const int32_t d = (X + cx / 2) / cx + xPos;
    return {std::min(ColOfDisplay(d), std::max(0, CellCount() - 1)), row};
}

// ---------------------------------------------------------------- painting

namespace {

// The line from display column d on, and the kind of the cell that holds d.
std::u32string Tab16FromDisplay(const std::u32string& line, int32_t d, char32_t& kind)
{
    kind = U' ';
    int32_t disp = 0;
    size_t pos = 0;
    while (pos <= line.size()) {
        const size_t sep = line.find(TabSep16, pos);
        const size_t stop = sep == std::u32string::npos ? line.size() : sep;
        size_t start = pos;
        char32_t k = U' ';
        if (start + 1 < stop && line[start] == U'%') {
            k = line[start + 1];
            start += 2;
        }
        const int32_t width = static_cast<int32_t>(stop - start);
        if (d <= disp + width) {
            kind = k;
            if (d <= disp) return line.substr(pos);
            return line.substr(start + static_cast<size_t>(d - disp));
        }
        disp += width + 1;
        if (sep == std::u32string::npos) break;
        pos = sep + 1;
    }
    return {};
}

} // namespace

void TTab16::PaintLines(TCanvas& canvas)
{
    const TRect clip = canvas.GetClipRect();
    canvas.Brush->SetStyle(bsSolid);
    canvas.Brush->SetColor(GetColor());
    canvas.FillRect(clip);
    if (!FTabData) return;
    if (FSetUpPending || !Scroller) {
        SetUp();
        Invalidate();
        return;
    }
    if (FEditor && FCur.Row >= RowCount()) HideEditor();
    const uint32_t flags = tdlAlways | (HasFocus() ? 0u : static_cast<uint32_t>(tdlNoFocus));
    const int cx = std::max<int>(1, CharWidth), lh = LineHeight;
    const int32_t f = std::max(0, (clip.Left - cx / 2) / cx);
    const int left = f * cx;
    const int32_t xPos = Scroller->XPos;
    TTabLineInfo16 info;
    info.FirstCol = f;
    info.CharWidth = cx;
    info.CharHeight = CharHeight;
    info.BkColor = GetColor();
    info.FontColor = GetEnabled() ? Font->GetColor() : clGrayText;
    info.HeadColor = FColorHead;
    const int32_t hr = HeaderRows();
    for (int32_t i = 0; i < hr; ++i) {
        const int y = i * lh;
        if (y + lh < clip.Top || y > clip.Bottom || FTabData->GetLineWidth() < xPos + f) continue;
        const std::u32string text = Tab16FromDisplay(FTabData->GetHeaderLineW(i), xPos + f, info.Kind);
        info.Text = &text;
        FTabData->DrawLine(i, canvas, flags | tdlHeader, TRect{left - cx / 2, y, clip.Right, y + lh - 1}, info);
    }
    if (hr > 0) {
        canvas.Pen->SetColor(clBtnShadow);
        canvas.MoveTo(0, hr * lh - 1);
        canvas.LineTo(static_cast<int>((FTabData->GetLineWidth() + 0.5) * cx), hr * lh - 1);
    }
    int32_t last = Scroller->YPos + Scroller->YPage;
    if (last >= RowCount() && !ThumbTracking) AppendFillRow(*this, *FTabData);
    last = std::min(last, RowCount() - 1);
    int yEnd = hr * lh;
    for (int32_t r = Scroller->YPos; r <= last; ++r) {
        const int y = (hr + r - Scroller->YPos) * lh;
        yEnd = y + lh;
        if (y + lh < clip.Top || y > clip.Bottom) continue;
        const std::u32string text = Tab16FromDisplay(FTabData->GetLineW(r), xPos + f, info.Kind);
        info.Text = &text;
        FTabData->DrawLine(r, canvas, flags, TRect{left - cx / 2, y, clip.Right, y + lh - 1}, info);
    }
    if (last >= RowCount() - 2) {
        canvas.Brush->SetColor(GetColor());
        canvas.FillRect(TRect{0, yEnd, 2000, yEnd + lh});
    }
    if (FSelStart != FSelEnd && !FOpening && !FNotEntered && (FSelectionShown || FRowPicked)) {
        const TRect s = RangeRect(FSelStart, FSelEnd);
        TRect r{std::max(s.Left, clip.Left), std::max(s.Top, clip.Top), std::min(s.Right, clip.Right),
                std::min(s.Bottom, clip.Bottom)};
        if (r.Right > r.Left && r.Bottom > r.Top)
            canvas.BitBlt(r.Left, r.Top, r.Width(), r.Height(), canvas, r.Left, r.Top, DSTINVERT);
    }
    LoadLine(FCur.Row);
}

// ---------------------------------------------------------------- cursor and selection

void TTab16::Select(TTabPos16 Pos, bool Extend)
{
    if (Extend) {
        if (Pos == FCur) return;
        FSelStart = {std::min(FAnchor.Col, Pos.Col), std::min(FAnchor.Row, Pos.Row)};
        FSelEnd = {std::max(FAnchor.Col, Pos.Col), std::max(FAnchor.Row, Pos.Row)};
    } else {
        FAnchor = FSelStart = FSelEnd = Pos;
    }
    FCur = Pos;
    if (FSelStart != FSelEnd) HideEditor();
}

void TTab16::InvalidateSelectionChange()
{
    if (!HandleAllocated()) return;
    if (FShownSelStart != FShownSelEnd) InvalidateRect(RangeRect(FShownSelStart, FShownSelEnd));
    if (FSelStart != FSelEnd) InvalidateRect(RangeRect(FSelStart, FSelEnd));
    FShownSelStart = FSelStart;
    FShownSelEnd = FSelEnd;
}

void TTab16::AfterMove()
{
    InvalidateSelectionChange();
    TTabPos16 p = FCur;
    ScrollIntoView(p);
    FCur.Col = p.Col;
    if (FSelStart == FSelEnd) {
        FSelStart = FSelEnd = FAnchor = FCur;
        if (!FEditor || !(FEditor->EditCell() == FCur)) ShowEditor();
    } else if (CanFocus()) {
        SetFocus();
    }
}

void TTab16::ScrollIntoView(TTabPos16& Pos)
{
    LoadLine(Pos.Row);
    Pos.Col = std::max(0, std::min(Pos.Col, CellCount() - 1));
    if (!Scroller) return;
    int32_t y = Scroller->YPos, x = Scroller->XPos;
    if (Pos.Row < y) y = Pos.Row;
    else if (Pos.Row > y + Scroller->YPage - 1) y = Pos.Row - Scroller->YPage + 1;
    if (const TTabCell16* c = Cell(Pos.Col)) {
        const int32_t end = c->Display + c->Width + 1;
        if (end > x + Scroller->XPage) x = end - Scroller->XPage + 1;
        if (c->Display < x || c->Width > Scroller->XPage) x = c->Display;
    }
    if (x == Scroller->XPos && y == Scroller->YPos) return;
    HideEditor();
    Scroller->ScrollTo(x, y);
}

void TTab16::MoveCursor(TTabPos16 Pos, bool OpenEditor)
{
    HideEditor();
    FCur = {std::max(0, Pos.Col), std::clamp(Pos.Row, 0, std::max(0, RowCount() - 1))};
    LoadLine(FCur.Row);
    FAnchor = FSelStart = FSelEnd = FCur;
    if (Scroller) Scroller->SetRange(Scroller->XRange, RowCount() - Scroller->YPage);
    Invalidate();
    if (OpenEditor) {
        ScrollIntoView(FCur);
        ShowEditor();
    }
}

void TTab16::SetPos(TTabPos16 Pos, bool OpenEditor)
{
    FNotEntered = false;
    FSelectionShown = false;
    MoveCursor(Pos, false);
    ScrollIntoView(FCur);
    if (OpenEditor) ShowEditor();
}

void TTab16::SetCursorPos(const TErrorItem16& Item)
{
    int32_t col = Item.Column;
    if (FTabData) col = FTabData->ToViewCol(col);
    FCur = {std::max(0, col), std::max(0, Item.Row)};
    FAnchor = FSelStart = FSelEnd = FCur;
    LoadLine(FCur.Row);
    if (Showing()) {
        ScrollIntoView(FCur);
        ShowEditor();
    }
}

// ---------------------------------------------------------------- the editor

void TTab16::ShowEditor()
{
    if (!FEditorAllowed || FOpening || !FTabData || FClosing) return;
    if (!Showing() && OnMakeVisible) OnMakeVisible(this);
    if (!Showing() || RowCount() == 0 || !GetEnabled() || !Scroller || FSelStart != FSelEnd) return;
    if (FCur.Row < Scroller->YPos || FCur.Row > Scroller->YPos + Scroller->YPage - 1) return;
    FOpening = true;
    try {
        if (FEditor && !(FEditor->EditCell() == FCur)) HideEditor();
        if (!FEditor) {
            FCur.Row = std::clamp(FCur.Row, 0, RowCount() - 1);
            LoadLine(FCur.Row);
            FCur.Col = std::max(0, std::min(FCur.Col, CellCount() - 1));
            const TTabCell16* c = Cell(FCur.Col);
            const int32_t width = c ? c->Width : 0;
            const char32_t kind = c ? c->Kind : U' ';
            std::string text = c ? Utf8Encode(FLine.substr(static_cast<size_t>(c->Start), static_cast<size_t>(width))) : "";
            FTabData->CellEnter(FCur.Row, FCur.Col);
            TRect r = CellRect(FCur);
            InflateRect(r, -1, -1);
            uint16_t options = 0;
            switch (kind) {
            case U'P': options = teoPullDown; break;
            case U'R': options = teoRed; break;
            case U'X': options = teoBlue; break;
            case U'M': options = teoMaroon; break;
            case U'-': options = teoNoFill; break;
            default: break;
            }
            int32_t maxLen = width + 1;
            TVarKat* catalog = nullptr;
            if (FTabData->OnGetCellTextEven) {
                FTabData->OnGetCellTextEven(this, FCur.Row, FCur.Col, text, maxLen, options, catalog);
                if (maxLen <= 0) maxLen = width + 1;
            }
            if (kind == U'-' || kind == U'N' || kind == U'R' || kind == U'X' || ReadOnly)
                options &= static_cast<uint16_t>(~(teoPullDown | teoButtonOutside));
            if (kind == U'-') options |= teoNoFill;
            if (!(options & teoVarKat)) catalog = nullptr;
            FEditor = new TTabEdit16(this, options, GetPopupMenu(), catalog, FCur, maxLen, r, text);
            if (FTabData->OnGetCellFont) {
                std::string fontName;
                FTabData->OnGetCellFont(this, FCur.Row, FCur.Col, fontName);
                if (!fontName.empty()) FEditor->Font->SetName(fontName);
            }
            FEditor->SetReadOnly(kind == U'N' || kind == U'R' || kind == U'X' || (options & teoNoCaret) || ReadOnly);
            FEditor->SetVisible(true);
            try {
                if (Showing()) FEditor->SetFocus();
            } catch (...) {
            }
        }
    } catch (...) {
        FOpening = false;
        throw;
    }
    FOpening = false;
    Update();
}

void TTab16::HideEditor()
{
    if (!FEditorAllowed || !FEditor) return;
    TTabEdit16* e = FEditor;
    FEditor = nullptr;
    delete e;
    if (HandleAllocated()) Update();
}

void TTab16::EditorGone(TTabEdit16* e)
{
    if (FEditor == e) FEditor = nullptr;
}

void TTab16::EditorFollows(int shiftedPixels)
{
    if (!FEditor) return;
    if (shiftedPixels) FEditor->InitialLeft += shiftedPixels;
    if (!Scroller || FSelStart != FSelEnd) return;
    if (FCur.Row >= Scroller->YPos && FCur.Row <= Scroller->YPos + Scroller->YPage - 1) {
        TRect r = CellRect(FCur);
        InflateRect(r, -1, -1);
        FEditor->SetBounds(r.Left, r.Top, std::max(FEditor->GetWidth(), r.Width()), r.Height());
    } else {
        FEditor->SetBounds(-10000, -10000, FEditor->GetWidth(), FEditor->GetHeight());
    }
}

bool TTab16::EndEdit()
{
    if (!FEditor) return true;
    return StoreEditor();
}

bool TTab16::StoreEditor()
{
    if (RowCount() == 0 || !FEditor) return true;
    const bool changed = FEditor->IsModified();
    if (changed && FUndo) FUndo->Add(std::make_unique<v16::TUndoCell>(*this));
    std::u32string text = Utf8Decode(FEditor->GetText());
    if (text.size() > 255) text.resize(255);
    if (changed) FTabData->Modified = true;
    const TTabCell16* c = Cell(FCur.Col);
    bool ok = true;
    FEditorAllowed = false;
    {
        const TScopeExit finally([&] { FEditorAllowed = true; });
        if (!c || c->Kind != U'-') ok = PutCellText(FCur.Row, FCur.Col, text);
    }
    if (!FEditor) return ok;
    if (!ok) {
        if (OnMakeVisible) OnMakeVisible(this);
        FEditor->SetVisible(true);
        FEditor->SetEnabled(true);
        try {
            if (FEditor->Showing()) FEditor->SetFocus();
        } catch (...) {
        }
        return false;
    }
    FEditor->Stored();
    return true;
}

bool TTab16::PutCellText(int32_t aRow, int32_t aCol, const std::u32string& Text)
{
    if (!FTabData) return false;
    if (aRow >= RowCount()) return InsertRow(aRow);
    const size_t cut = Text.find_first_of(std::u32string{U'\0', U'\t', U'\r', U'\n', TabSep16});
    const std::u32string t = Tab16Trim(Text.substr(0, cut));
    const std::string org = Utf8Encode(t);
    return FTabData->CheckCell(aRow, aCol, AnsiUpperCase(org), org);
}

// ---------------------------------------------------------------- rows

bool TTab16::InsertRow(int32_t aRow)
{
    if (ReadOnly || !Scroller || !FTabData) return false;
    const int32_t count = RowCount();
    if (count >= TabMaxRows16) throw ETabError(50565);
    aRow = std::min(aRow, count);
    if (ThumbTracking) return false;
    if (!FTabData->DoInsRow(aRow)) return false;
    FTabData->Modified = true;
    Scroller->SetRange(Scroller->XRange, RowCount() - Scroller->YPage);
    return true;
}

bool TTab16::DeleteRow(int32_t aRow)
{
    if (ReadOnly || !FTabData || aRow >= RowCount() || !FTabData->DoDelRow(aRow)) return false;
    FTabData->Modified = true;
    HideEditor();
    if (Scroller && Scroller->YPage >= RowCount()) InsertRow(RowCount());
    if (Scroller) Scroller->SetRange(Scroller->XRange, RowCount() - Scroller->YPage);
    ShowEditor();
    return true;
}

void TTab16::InsertRowCommand()
{
    if (ReadOnly || !FTabData) return;
    if (FUndo && !FUndo->Add(std::make_unique<v16::TUndoInsRow>(*this))) return;
    FAnchor = FSelStart = FSelEnd = FCur;
    HideEditor();
    InsertRow(FCur.Row);
    Invalidate();
    LoadLine(FCur.Row);
    ShowEditor();
}

void TTab16::DeleteRowCommand()
{
    if (ReadOnly || !FTabData || FCur.Row >= RowCount()) return;
    if (FUndo && !FUndo->Add(std::make_unique<v16::TUndoDelRow>(*this))) return;
    FAnchor = FSelStart = FSelEnd = FCur;
    HideEditor();
    DeleteRow(FCur.Row);
    FCur.Row = std::min(FCur.Row, std::max(0, RowCount() - 1));
    Invalidate();
    LoadLine(FCur.Row);
    ShowEditor();
}

// ================================================================ unit

void InitTab16Unit()
{
    SetCursorSlot(crTabCell, LoadCursorResource("TABCURSOR"));
    SetCursorSlot(crTabFill, LoadCursorResource("TABCURSOR2"));
}

void DoneTab16Unit()
{
    v16::SharedClipObjects().clear();
    SetCursorSlot(crTabCell, nullptr);
    SetCursorSlot(crTabFill, nullptr);
}
