// The table window: lines and cells, the cursor and selection model, rows appended and
// deleted, and its scroller.
#include "tables/Tab.h"

#include <algorithm>
#include <cmath>

#include "controls/DMPopupMenus.h"
#include "foundation/ErrorsWriter.h"
#include "platform/gui/Scrolling.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "tables/TabCursors.h"
#include "tables/TabData.h"
#include "tables/TabError16.h"

namespace {
constexpr char32_t TabWndSep = U'\u00A6';

bool TabWndCodeAt(const std::u32string& s, size_t p) { return p + 1 < s.size() && s[p] == U'%'; }

int32_t TabWndNearest(double v) { return static_cast<int32_t>(std::nearbyint(v)); }
}  // namespace

// ---------------------------------------------------------------- scroller

TTabScroller::TTabScroller(TWindow* window, uint32_t style, int32_t headerLines)
    : TScroller(window, style, 1, 1, 0, 0), HeaderLines(headerLines)
{
    AutoOrg = false;
    TrackMode = false;
}

void TTabScroller::SetThumbTracking(bool On)
{
    if (auto* tab = dynamic_cast<TTab*>(Window)) tab->ThumbTracking = On;
}

void TTabScroller::SetPageSize()
{
    TScroller::SetPageSize();
    YPage = std::max(1, YPage - HeaderLines + 1);
}

void TTabScroller::AutoScroll()
{
    if (!Window) return;
    const TPoint p = Window->ScreenToClient(GetCursorPos());
    const int top = HeaderLines * YUnit;
    const int y = p.Y - top, bottom = Window->ClientHeight() - top;
    int32_t dy = 0, dx = 0;
    if (VertAutoScroll) {
        if (y < 0) dy = std::clamp(TabWndNearest(y / 10.0) * YLine, -YPage, -YLine);
        else if (y > bottom) dy = std::clamp(TabWndNearest((y - bottom) / 10.0) * YLine, YLine, YPage);
    }
    const int right = Window->ClientWidth();
    if (p.X < 0) dx = std::clamp(TabWndNearest(p.X / 10.0) * XLine, -XPage, -XLine);
    else if (p.X > right) dx = std::clamp(TabWndNearest((p.X - right) / 10.0) * XLine, XLine, XPage);
    if (dx && dy) dx = 0;
    if (!dx && !dy) return;
    ScrollBy(dx, dy);
    TMessage m{TabDragStepMsg, static_cast<intptr_t>(dx), static_cast<intptr_t>(dy), 0};
    Window->Dispatch(m);
}

void TTabScroller::ScrollTo(int32_t x, int32_t y)
{
    if (!Window) return;
    const int32_t oldX = XPos, oldY = YPos;
    XPos = std::clamp(x, 0, std::max(0, XRange));
    YPos = std::clamp(y, 0, std::max(0, YRange));
    if (XPos == oldX && YPos == oldY) return;
    if (XPos != oldX && HPosChanged) HPosChanged(Window, XPos);
    if (YPos != oldY && VPosChanged) VPosChanged(Window, YPos);
    if (Window->HandleAllocated()) {
        const int w = Window->ClientWidth(), h = Window->ClientHeight(), top = HeaderLines * YUnit;
        const int32_t dx = oldX - XPos, dy = oldY - YPos;
        if (std::abs(dy) < YPage && std::abs(dx) < XPage) {
            if (dx) {
                ScrollWindow(Window, dx * XUnit, 0, TRect{1, 0, w, h});
                if (dx < 0)
                    Window->InvalidateRect(TRect{w - (-dx + 1) * XUnit, 0, w + XUnit, h});
                else
                    Window->InvalidateRect(TRect{-XUnit, 0, (dx + 2) * XUnit, h});
            }
            if (dy) ScrollWindow(Window, 0, dy * YUnit, TRect{0, top, w, h});
        } else {
            Window->InvalidateRect(TRect{0, XPos == oldX ? top : 0, w, h});
        }
        EndView();
        Window->Update();
    }
    if (auto* tab = dynamic_cast<TTab*>(Window); tab && tab->OnScroll) tab->OnScroll(tab, XPos, YPos);
}

// ---------------------------------------------------------------- window

TTab::TTab(TComponent* AOwner) : TFontWindow(AOwner)
{
    SetTabStop(true);
    SetCursor(crTabCell);
    if (DM_dxBarPopUpMenus) SetPopupMenu(DM_dxBarPopUpMenus->PMC_Tab);
}

TTab::~TTab()
{
    if (FEditor) {
        FEditAllowed = true;
        HideEditor();
    }
    if (FTabData) FTabData->DetachWindow(this);
}

void TTab::SetTabData(TCustomTabData* Value)
{
    if (Value == FTabData) return;
    if (FTabData) FTabData->DetachWindow(this);
    HideEditor();
    if (Value) Value->AttachWindow(this);
    FFirstPaint = true;
    if (HandleAllocated()) Reset();
    LoadLine(FCursor.Y);
    FCursor.X = std::max(0, std::min(FCursor.X, LineCellCount() - 1));
    CollapseSelection();
}

int32_t TTab::GetCellCount() const { return FTabData ? FTabData->GetShownColumnCount() : 0; }

void TTab::CollapseSelection()
{
    FAnchor = FCursor;
    FSel = {FCursor.X, FCursor.Y, FCursor.X, FCursor.Y};
}

void TTab::SetHeaderColor(TColor Value)
{
    if (Value == FHeaderColor) return;
    FHeaderColor = Value;
    Invalidate();
}

void TTab::SetShowFormatBtn(bool Value)
{
    if (Value == FShowFormatBtn) return;
    FShowFormatBtn = Value;
    Invalidate();
}

void TTab::SetShowHeader(bool Value)
{
    if (Value == FShowHeader) return;
    FShowHeader = Value;
    HideEditor();
    if (HandleAllocated()) Reset();
    Invalidate();
}

void TTab::SetHighlightcurrentLine(bool Value)
{
    if (Value == FHighlightcurrentLine) return;
    FHighlightcurrentLine = Value;
    InvalidateRow(FCursor.Y);
}

TTabScroller* TTab::TabScroller() const { return static_cast<TTabScroller*>(Scroller.get()); }

int32_t TTab::HeaderLineCount() const
{
    if (!FShowHeader) return 0;
    return FTabData ? FTabData->GetHeaderLineCount() : 1;
}

int32_t TTab::GetRowCount() const { return FTabData ? FTabData->GetCount() : 0; }

int32_t TTab::XPos() const { return Scroller ? Scroller->XPos : 0; }

int32_t TTab::YPos() const { return Scroller ? Scroller->YPos : 0; }

int32_t TTab::GetRowTop(int32_t Row) const { return (HeaderLineCount() + Row - YPos()) * LineHeight; }

int32_t TTab::ToDataColumn(int32_t Col) const { return FTabData ? FTabData->VisibleToDataColumn(Col) : Col; }

// ---------------------------------------------------------------- lines and cells

void TTab::ParseLine()
{
    FCells.clear();
    const std::u32string& s = FLineText;
    if (s.empty()) return;
    int32_t display = 0;
    for (size_t from = 0;;) {
        size_t to = s.find(TabWndSep, from);
        const bool last = to == std::u32string::npos;
        if (last) to = s.size();
        const bool coded = TabWndCodeAt(s, from) && from + 2 <= to;
        const int32_t start = static_cast<int32_t>(from + (coded ? 2 : 0));
        const int32_t length = static_cast<int32_t>(to) - start;
        FCells.push_back({start, length, display, coded ? s[from + 1] : U' '});
        display += length + 1;
        if (last) break;
        from = to + 1;
    }
}

bool TTab::LoadLine(int32_t Row)
{
    if (Row < 0 || !FTabData) {
        FLineText.clear();
        FCells.clear();
        return false;
    }
    bool ok = true;
    if (Row >= GetRowCount()) {
        while (GetRowCount() <= Row && InsertRowAt(GetRowCount())) {}
        if (Row >= GetRowCount()) {
            Row = GetRowCount() - 1;
            ok = false;
            if (Row < 0) {
                FLineText.clear();
                FCells.clear();
                return false;
            }
        }
    }
    std::string line;
    FTabData->GetLineText(Row, line);
    FLineText = Utf8Decode(FTabData->ApplyColumnMask(line));
    ParseLine();
    return ok;
}

void TTab::LoadHeaderLine(int32_t Index)
{
    std::string line;
    if (FTabData)
        FTabData->GetHeaderLineText(Index, line);
    else
        line = " ";
    FLineText = Utf8Decode(line);
    ParseLine();
}

int32_t TTab::CellDisplay(int32_t Col) const
{
    if (FCells.empty()) return 0;
    return FCells[static_cast<size_t>(std::clamp(Col, 0, LineCellCount() - 1))].Display;
}

int32_t TTab::CellLength(int32_t Col) const
{
    if (FCells.empty()) return 0;
    return FCells[static_cast<size_t>(std::clamp(Col, 0, LineCellCount() - 1))].Length;
}

char32_t TTab::CellKind(int32_t Col) const
{
    if (Col < 0 || Col >= LineCellCount()) return U' ';
    return FCells[static_cast<size_t>(Col)].Kind;
}

int32_t TTab::ColumnAtDisplay(int32_t Pos) const
{
    for (int32_t c = 0; c < LineCellCount(); ++c)
        if (Pos < FCells[static_cast<size_t>(c)].Display + FCells[static_cast<size_t>(c)].Length + 1) return c;
    return std::max(0, LineCellCount() - 1);
}

void TTab::GetCellText(int32_t Row, int32_t Col, std::string& Text)
{
    Text.clear();
    if (!FTabData) return;
    LoadLine(Row);
    if (Col >= 0 && Col < LineCellCount()) {
        const Cell& c = FCells[static_cast<size_t>(Col)];
        Text = Trim(Utf8Encode(FLineText.substr(static_cast<size_t>(c.Start), static_cast<size_t>(c.Length))));
    }
    FTabData->GetCellEditText(Row, ToDataColumn(Col), Text);
    LoadLine(FCursor.Y);
}

bool TTab::PutCellText(int32_t Row, int32_t Col, bool AnyKind, const std::string& Text)
{
    if (FReadOnly) return true;
    if (!FTabData) return false;
    if (Row >= GetRowCount()) return InsertRowAt(Row);
    std::u32string s = Utf8Decode(Text);
    const size_t cut = s.find_first_of(std::u32string{U'\t', U'\r', TabWndSep});
    if (cut != std::u32string::npos) s.resize(cut);
    const std::string raw = Utf8Encode(s), value = Trim(raw);
    if (!AnyKind) {
        LoadLine(Row);
        const char32_t kind = CellKind(Col);
        LoadLine(FCursor.Y);
        if (kind == U'-' || kind == U'D' || kind == U'R') return true;
    }
    return FTabData->SetCellText(Row, Col, AnsiUpperCase(value), value);
}

bool TTab::InsertRowAt(int32_t Row)
{
    if (FReadOnly || !Scroller || !FTabData) return false;
    if (GetRowCount() >= TabMaxRows) throw ETabError(2687);
    Row = std::clamp(Row, 0, GetRowCount());
    if (!FTabData->DoInsRow(Row)) return false;
    FTabData->Modified = true;
    Scroller->SetRange(Scroller->XRange, GetRowCount() - Scroller->YPage);
    return true;
}

bool TTab::DeleteRowAt(int32_t Row)
{
    if (FReadOnly || !FTabData || Row >= GetRowCount() || !FTabData->DoDelRow(Row)) return false;
    // A cursor left on the row that went would append a blank row the moment its line is loaded.
    if (const int32_t last = GetRowCount() - 1; last >= 0 && FCursor.Y > last) {
        FCursor.Y = last;
        FAnchor = FCursor;
        FSel = {FCursor.X, FCursor.Y, FCursor.X, FCursor.Y};
    }
    FTabData->Modified = true;
    HideEditor();
    // A window that appends no rows to fill its page does not after a deletion either.
    if (Scroller && !NoAppend && Scroller->YPage >= GetRowCount()) InsertRowAt(GetRowCount());
    if (Scroller) Scroller->SetRange(Scroller->XRange, GetRowCount() - Scroller->YPage);
    ShowEditor();
    return true;
}

// ---------------------------------------------------------------- creation and layout

void TTab::CreateWnd()
{
    TFontWindow::CreateWnd();
    Reset();
}

void TTab::Reset()
{
    if (FTabData)
        LoadHeaderLine(0);
    else {
        FLineText = U" ";
        ParseLine();
        FCursor = {0, 0};
    }
    CollapseSelection();
    FPaintedSel = {0, 0, -1, -1};
    auto scroller = std::make_unique<TTabScroller>(this, GetScrollBarStyle(), HeaderLineCount());
    scroller->TrackMode = false;
    Scroller = std::move(scroller);
    FEditAllowed = true;
    FColumnSelect = false;
    Layout();
}

void TTab::Resize()
{
    TFontWindow::Resize();
    Layout();
}

void TTab::FontChanged()
{
    HideEditor();
    TFontWindow::FontChanged();
    FButtonSize = LineHeight < 19 ? 9 : TabWndNearest(LineHeight * 0.45);
    Layout();
    if (Focused()) ShowEditor();
}

void TTab::AppendRowsToPage()
{
    if (!Scroller || FReadOnly || NoAppend) return;
    while (GetRowCount() <= Scroller->YPage && InsertRowAt(GetRowCount())) {}
}

void TTab::Layout()
{
    if (!Scroller || !HandleAllocated() || HasState(csLoading)) return;
    if (FLineText.empty()) LoadHeaderLine(0);
    const int32_t cw = std::max<int32_t>(1, CharWidth);
    TabScroller()->HeaderLines = HeaderLineCount();
    Scroller->SetUnits(cw, LineHeight);
    Scroller->SetPageSize();
    Scroller->XPage = std::max(1, static_cast<int32_t>((ClientWidth() - cw / 2) / cw));
    XPage = Scroller->XPage;
    YPage = Scroller->YPage;
    if (!FTabData) return;
    AppendRowsToPage();
    Scroller->SetRange(std::max(0, FTabData->LineWidth - XPage + 1), GetRowCount() - YPage);
}

// ---------------------------------------------------------------- geometry

TRect TTab::GetCellRange(int32_t Col1, int32_t Row1, int32_t Row2, int32_t Col2)
{
    const int32_t rows = GetRowCount();
    if (rows == 0 || !FTabData) return {0, 0, 0, 0};
    Row1 = std::clamp(Row1, 0, rows - 1);
    Row2 = std::clamp(Row2, 0, rows - 1);
    if (Row1 > Row2) Row1 = Row2;
    const int32_t cw = CharWidth, x0 = XPos();
    LoadLine(Row1);
    const int32_t l1 = CellDisplay(Col1), r1 = CellDisplay(Col1) + CellLength(Col1) + 1;
    LoadLine(Row2);
    const int32_t l2 = CellDisplay(Col1), r2 = CellDisplay(Col2) + CellLength(Col2) + 1;
    LoadLine(FCursor.Y);
    const int32_t h = HeaderLineCount(), lh = LineHeight;
    auto top = [&](int32_t row) {
        if (row < YPos()) return h * lh - 3;
        if (row > YPos() + YPage) return (h + YPage + 1) * lh;
        return GetRowTop(row);
    };
    return {(std::min(l1, l2) - x0) * cw, top(Row1), (std::max(r1, r2) - x0) * cw, top(Row2 + 1)};
}

TPoint TTab::CellAt(int X, int Y)
{
    const int32_t lh = std::max<int32_t>(1, LineHeight), cw = std::max<int32_t>(1, CharWidth);
    const int32_t h = HeaderLineCount();
    int32_t row = static_cast<int32_t>(std::floor(static_cast<double>(Y) / lh)) + YPos() - h;
    row = std::min(row, GetRowCount() - 1);
    if (row < YPos()) {
        row = -1;
        LoadHeaderLine(std::max(0, h - 1));
    } else {
        LoadLine(row);
    }
    const int32_t pos = static_cast<int32_t>(std::floor(static_cast<double>(XPos() * cw + X) / cw));
    return {ColumnAtDisplay(pos), row};
}

// ---------------------------------------------------------------- invalidation

void TTab::InvalidateCells(bool) { Invalidate(); }

void TTab::InvalidateCellRect(int32_t Col1, int32_t Row1, int32_t Col2, int32_t Row2, bool)
{
    if (!HandleAllocated() || GetRowCount() == 0) return;
    const int32_t last = GetRowCount() - 1;
    LoadLine(std::clamp(Row1, 0, last));
    const int32_t cells = std::max(0, LineCellCount() - 1);
    LoadLine(FCursor.Y);
    InvalidateRect(GetCellRange(std::clamp(Col1, 0, cells), std::clamp(Row1, 0, last), std::clamp(Row2, 0, last),
                                std::clamp(Col2, 0, cells)));
}

void TTab::InvalidateRow(int32_t Row)
{
    if (Row < 0 || !HandleAllocated()) return;
    InvalidateRect(TRect{0, GetRowTop(Row), ClientWidth(), GetRowTop(Row) + LineHeight});
}

void TTab::InvalidateSelection()
{
    if (FSel == FPaintedSel || !HandleAllocated()) return;
    TRegion region;
    auto widen = [](TRect r) { return TRect{r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1}; };
    auto interior = [](TRect r) { return TRect{r.Left + 3, r.Top + 3, r.Right - 3, r.Bottom - 5}; };
    const bool hadOld = FPaintedSel.Right >= FPaintedSel.Left && FPaintedSel.Bottom >= FPaintedSel.Top;
    const TRect now = GetCellRange(FSel.Left, FSel.Top, FSel.Bottom, FSel.Right);
    region.Unite(widen(now));
    if (hadOld) {
        const TRect old = GetCellRange(FPaintedSel.Left, FPaintedSel.Top, FPaintedSel.Bottom, FPaintedSel.Right);
        region.Unite(widen(old));
        const TRect a = interior(now), b = interior(old);
        const TRect common{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                           std::min(a.Bottom, b.Bottom)};
        if (common.Right > common.Left && common.Bottom > common.Top) region.Subtract(common);
    }
    InvalidateRegion(region);
    Update();
    FPaintedSel = FSel;
}

// ---------------------------------------------------------------- cursor and selection

bool TTab::MoveCursor(TPoint Cell, bool Extend)
{
    Cell.Y = std::min(Cell.Y, GetRowCount() - 1);
    const int32_t oldHighlight = FHighlightRow;
    FHighlightRow = FHighlightcurrentLine && FSel.Top == FSel.Bottom && FSel.Top == FCursor.Y ? FCursor.Y : -1;
    if (FFillRow >= 0) Cell.X = FFillFirstCol == FAnchor.X ? FFillLastCol : FFillFirstCol;
    if (Extend) {
        if (Cell == FCursor) {
            FHighlightRow = oldHighlight;
            return false;
        }
        FSel = {std::min(FAnchor.X, Cell.X), std::min(FAnchor.Y, Cell.Y), std::max(FAnchor.X, Cell.X),
                std::max(FAnchor.Y, Cell.Y)};
    } else {
        FAnchor = Cell;
        FSel = {Cell.X, Cell.Y, Cell.X, Cell.Y};
    }
    FCursor = Cell;
    if (HasBlockSelection()) HideEditor();
    InvalidateRow(FHighlightRow);
    if (FHighlightcurrentLine && FSel.Top == FSel.Bottom) InvalidateRow(FCursor.Y);
    return true;
}

void TTab::UpdateAfterMove(bool InvalidateSel, bool Focus, bool KeepTop)
{
    if (InvalidateSel) InvalidateSelection();
    ScrollToCell(FCursor, KeepTop);
    if (Focus && CanFocus() && GetVisible()) {
        if (HasBlockSelection() || FSel.Left < 0 || FSel.Top < 0) {
            if (!Focused()) SetFocus();
        } else {
            ShowEditor();
        }
    }
}

void TTab::ScrollToCell(TPoint Cell, bool KeepTop)
{
    if (!Scroller || Cell.X < 0 || Cell.Y < 0) return;
    LoadLine(Cell.Y);
    if (LineCellCount() == 0) return;
    Cell.X = std::clamp(Cell.X, 0, LineCellCount() - 1);
    const int32_t x = CellDisplay(Cell.X);
    int32_t w = CellLength(Cell.X) + 1;
    if (FTabData && (FTabData->GetCellStyle(Cell.Y, ToDataColumn(Cell.X)) & 0x10)) w += 2;
    const int32_t xPos = XPos(), xPage = Scroller->XPage, yPage = Scroller->YPage;
    int32_t nx = xPos + xPage - 1 < x + w ? x + w - xPage + 1 : xPos;
    if (x < xPos || w > xPage) nx = x;
    int32_t ny = YPos();
    if (KeepTop || Cell.Y < ny) ny = Cell.Y;
    else if (Cell.Y > ny + yPage - 1) ny = Cell.Y - yPage + 1;
    LoadLine(FCursor.Y);
    if (nx == xPos && ny == YPos()) return;
    HideEditor();
    Scroller->ScrollTo(nx, ny);
}

void TTab::SetRow(int32_t Row)
{
    if (Row == FCursor.Y && !HasBlockSelection()) return;
    Row = std::clamp(Row, 0, GetRowCount() - 1);
    MoveCursor({FCursor.X, Row}, false);
    UpdateAfterMove(true, true, false);
}

void TTab::SetCol(int32_t Col)
{
    if (Col == FCursor.X && !HasBlockSelection()) return;
    MoveCursor({Col, FCursor.Y}, false);
    UpdateAfterMove(true, true, false);
}

void TTab::SetCell(int32_t Row, int32_t Col)
{
    SetRow(Row);
    SetCol(Col);
    ShowEditor();
}

void TTab::SetCursorCell(TPoint Cell, bool Update)
{
    HideEditor();
    if (!Scroller) {
        FCursor = Cell;
        return;
    }
    FCursor = {std::max(0, Cell.X), std::clamp(Cell.Y, 0, std::max(0, GetRowCount() - 1))};
    if (FCursor.Y < GetRowCount()) LoadLine(FCursor.Y);
    Scroller->SetRange(Scroller->XRange, GetRowCount() - Scroller->YPage);
    Invalidate();
    if (Update) UpdateAfterMove(true, true, false);
}

void TTab::ResetCursor(TPoint Cell, bool Update)
{
    HideEditor();
    FFirstFocus = false;
    FHasFocusMarks = false;
    if (!Scroller) {
        FCursor = Cell;
        return;
    }
    if (HandleAllocated()) TFontWindow::Update();
    FCursor = {std::max(0, Cell.X), Cell.Y};
    if (Update)
        UpdateAfterMove(true, true, false);
    else
        ScrollToCell(FCursor, false);
}

void TTab::SelectColumn(int32_t Col, bool Extend)
{
    HideEditor();
    const int32_t old = FHighlightRow;
    if (!Extend) FAnchor.X = FCursor.X = Col;
    FCursor.Y = YPos();
    FAnchor.Y = 0;
    MoveCursor({Col, GetRowCount() - 1}, true);
    FCursor.Y = FAnchor.Y = YPos();
    InvalidateSelection();
    InvalidateRow(old);
}

void TTab::SelectRow(int32_t Row, bool KeepRow, bool Refresh, bool Focus)
{
    HideEditor();
    if (HandleAllocated()) TFontWindow::Update();
    FHasFocusMarks = true;
    UpdateAfterMove(Refresh, Focus, false);
    LoadLine(Row);
    if (!KeepRow) FAnchor.Y = FCursor.Y = Row;
    FCursor.X = XPos();
    FAnchor.X = 0;
    const int32_t last = std::max(0, LineCellCount() - 1);
    FSel = {0, FAnchor.Y, last, Row};
    MoveCursor({last, Row}, true);
    FCursor.X = FAnchor.X = XPos();
    UpdateAfterMove(Refresh, Focus, false);
}

bool TTab::GotoErrorItem(const TErrorItem& Entry)
{
    if (HandleAllocated()) TFontWindow::Update();
    const int32_t old = FHighlightRow;
    if (CanFocus()) SetFocus();
    FCursor.Y = Entry.GetRow();
    LoadLine(FCursor.Y);
    const int32_t id = Entry.GetColumnId();
    const int32_t column = FTabData ? FTabData->GetColumnOfId(FCursor.Y, id) : id;
    if (id == 255) {
        FSel = {column, FCursor.Y, column, FCursor.Y};
        SelectRow(FCursor.Y, false, true, true);
    } else {
        // The data answers a data column; the window counts shown columns.
        const int32_t shown = FTabData ? FTabData->DataToVisibleColumn(column) : column;
        FCursor.X = std::max(0, shown);
        FAnchor = FCursor;
        FSel = {FCursor.X, FCursor.Y, FCursor.X, FCursor.Y};
    }
    InvalidateRow(old);
    if (GetVisible()) UpdateAfterMove(true, true, false);
    InvalidateRow(FCursor.Y);
    return true;
}

bool TTab::CanMoveRowsUp() const
{
    return !FReadOnly && FTabData && FTabData->OnMoveRows && FSel.Top > 0;
}

bool TTab::CanMoveRowsDown() const
{
    return !FReadOnly && FTabData && FTabData->OnMoveRows && FSel.Bottom >= 0 && FSel.Bottom < GetRowCount() - 1;
}

bool TTab::CanSort() const { return FTabData && FTabData->SortEnabled && GetRowCount() > 1; }

bool TTab::CanFormat() const { return FTabData && FTabData->FormatEnabled; }

void TTab::PrintTable()
{
    if (FTabData) FTabData->PrintPreview(FTabData->ShowsHeader() ? 1 : 0, {});
}

void TTab::ExportToExcel()
{
    if (FTabData) FTabData->ExportToExcel(FTabData->ShowsHeader() ? 1 : 0, {});
}

void TTab::MoveRows(int32_t Delta)
{
    if (!FTabData || !FTabData->OnMoveRows) return;
    FTabData->NotifyRowsChanged(false);
    bool canMove = true;
    FTabData->OnMoveRows(this, FSel.Top, FSel.Bottom - FSel.Top + 1, FSel.Top + Delta, canMove);
    // A refused move leaves selection, anchor and cursor on the rows that stayed.
    if (!canMove) return;
    FPaintedSel.Top += Delta;
    FPaintedSel.Bottom += Delta;
    FSel.Top += Delta;
    FSel.Bottom += Delta;
    FAnchor = FCursor = {FSel.Left, FSel.Top};
    Invalidate();
}
