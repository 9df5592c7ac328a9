/*
 * Keeps the grid's column widths, current cell and scroll position, and turns them into cell
 * rectangles, hit tests and painting. Changes to the top row go through SetTopRow, which clamps it
 * to the rows that can scroll and then refreshes the scroll bar. Setters that alter the row count,
 * row height or fixed rows call it again, as does a resize, because the valid range depends on
 * them. RowTop defines the vertical layout that CellRect and Paint use and MouseToCell inverts.
 */
#include "platform/gui/Grids.h"

#include <algorithm>

#include "platform/gui/Scrolling.h"

TDrawGrid::TDrawGrid(TComponent* AOwner) : TCustomControl(AOwner), FColWidths(5, 64)
{
    SetBounds(0, 0, 320, 120);
    SetColor(clWindow);
    SetTabStop(true);
}

void TDrawGrid::SetColCount(int Value)
{
    Value = std::max(1, Value);
    // The vector's size is the column count. Surviving columns keep their widths and only added
    // ones get the default.
    FColWidths.resize(static_cast<size_t>(Value), FDefaultColWidth);
    // At least one column stays unfixed, so a single-column grid has no fixed columns.
    FFixedCols = std::min(FFixedCols, Value - 1);
    FCol = std::clamp(FCol, 0, Value - 1);
    Invalidate();
}

void TDrawGrid::SetRowCount(int Value)
{
    FRowCount = std::max(1, Value);
    // Lowered before SetTopRow runs, since that uses FFixedRows as the lower limit of its clamp.
    FFixedRows = std::min(FFixedRows, FRowCount - 1);
    FRow = std::clamp(FRow, 0, FRowCount - 1);
    SetTopRow(FTopRow);
    Invalidate();
}

void TDrawGrid::SetFixedCols(int Value)
{
    FFixedCols = std::clamp(Value, 0, GetColCount() - 1);
    Invalidate();
}

void TDrawGrid::SetFixedRows(int Value)
{
    FFixedRows = std::clamp(Value, 0, FRowCount - 1);
    // Scrolls back to the first unfixed row rather than keeping the old position.
    SetTopRow(FFixedRows);
    Invalidate();
}

void TDrawGrid::SetDefaultColWidth(int Value)
{
    FDefaultColWidth = Value;
    std::fill(FColWidths.begin(), FColWidths.end(), Value);
    Invalidate();
}

void TDrawGrid::SetDefaultRowHeight(int Value)
{
    FDefaultRowHeight = Value;
    // The row height decides how many rows fit, so the last valid top row may have moved.
    SetTopRow(FTopRow);
    Invalidate();
}

int TDrawGrid::GetColWidths(int Col) const
{
    return Col >= 0 && Col < GetColCount() ? FColWidths[static_cast<size_t>(Col)] : FDefaultColWidth;
}

void TDrawGrid::SetColWidths(int Col, int Value)
{
    if (Col < 0 || Col >= GetColCount()) return;
    FColWidths[static_cast<size_t>(Col)] = Value;
    Invalidate();
}

void TDrawGrid::SetCol(int Value)
{
    FCol = std::clamp(Value, 0, GetColCount() - 1);
    Invalidate();
}

void TDrawGrid::SetRow(int Value)
{
    FRow = std::clamp(Value, 0, FRowCount - 1);
    // Fixed rows are on screen at any scroll position, so only the others need scrolling. With top
    // row 1 and 4 visible rows, going to row 7 sets the top to 7 - 4 + 1 = 4, which shows rows 4
    // to 7.
    if (FRow >= FFixedRows) {
        if (FRow < FTopRow) SetTopRow(FRow);
        else if (FRow >= FTopRow + VisibleRowCount()) SetTopRow(FRow - VisibleRowCount() + 1);
    }
    Invalidate();
}

int TDrawGrid::VisibleRowCount() const
{
    const int step = FDefaultRowHeight + GridLineWidth;
    // With a client height of 120, a step of 25 and one fixed row this gives 95 / 25 = 3. The
    // minimum of 1 keeps page scrolling moving in a very low window.
    return step > 0 ? std::max(1, (ClientHeight() - FFixedRows * step) / step) : 1;
}

void TDrawGrid::SetTopRow(int Value)
{
    // The last top row that still fills the view: 10 rows with 3 visible give 7. When all rows
    // fit, the maximum keeps the upper limit from falling below the lower one, which std::clamp
    // requires.
    const int last = std::max(FFixedRows, FRowCount - VisibleRowCount());
    const int top = std::clamp(Value, FFixedRows, last);
    if (top != FTopRow) {
        FTopRow = top;
        Invalidate();
    }
    // Done even when the top row stays the same, because the range may have changed.
    UpdateScrollBar();
}

void TDrawGrid::UpdateScrollBar()
{
    // Without a window there is no scroll bar to set; CreateWnd calls this again once there is
    // one.
    if (!HandleAllocated()) return;
    const int last = std::max(FFixedRows, FRowCount - VisibleRowCount());
    SetScrollRange(this, SB_VERT, FFixedRows, last);
    SetScrollPos(this, SB_VERT, FTopRow);
}

void TDrawGrid::Resize()
{
    TCustomControl::Resize();
    SetTopRow(FTopRow);
}

void TDrawGrid::CreateWnd()
{
    TCustomControl::CreateWnd();
    UpdateScrollBar();
}

void TDrawGrid::Dispatch(TMessage& m)
{
    // Claims the arrow keys for the grid; otherwise dialog navigation would use them to move the
    // focus.
    if (m.Msg == WM_GETDLGCODE) {
        m.Result = DLGC_WANTARROWS;
        return;
    }
    if (m.Msg != WM_VSCROLL) {
        TCustomControl::Dispatch(m);
        return;
    }
    const int page = VisibleRowCount();
    // The targets may overshoot at either end, as FRowCount does for SB_BOTTOM, since SetTopRow
    // clamps them.
    switch (ScrollCode(m)) {
    case SB_LINEUP: SetTopRow(FTopRow - 1); break;
    case SB_LINEDOWN: SetTopRow(FTopRow + 1); break;
    case SB_PAGEUP: SetTopRow(FTopRow - page); break;
    case SB_PAGEDOWN: SetTopRow(FTopRow + page); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: SetTopRow(ScrollThumbPos(m)); break;
    case SB_TOP: SetTopRow(FFixedRows); break;
    case SB_BOTTOM: SetTopRow(FRowCount); break;
    default: break;
    }
}

bool TDrawGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    if (WheelDelta == 0) return false;
    SetTopRow(FTopRow + (WheelDelta > 0 ? -WheelScrollLines() : WheelScrollLines()));
    return true;
}

int TDrawGrid::RowTop(int ARow) const
{
    const int step = FDefaultRowHeight + GridLineWidth;
    if (ARow < FFixedRows) return ARow * step;
    // -1 marks a row scrolled out above, which CellRect turns into an empty rectangle.
    if (ARow < FTopRow) return -1;
    // With one fixed row, top row 4 and a step of 25, row 5 starts at (1 + 5 - 4) * 25 = 50.
    return (FFixedRows + ARow - FTopRow) * step;
}

TRect TDrawGrid::CellRect(int ACol, int ARow) const
{
    if (ACol < 0 || ACol >= GetColCount() || ARow < 0 || ARow >= FRowCount) return {};
    const int top = RowTop(ARow);
    if (top < 0) return {};
    int left = 0;
    for (int c = 0; c < ACol; ++c) left += GetColWidths(c) + GridLineWidth;
    return Rect(left, top, left + GetColWidths(ACol), top + FDefaultRowHeight);
}

void TDrawGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const
{
    ACol = ARow = -1;
    if (X < 0 || Y < 0) return;
    int left = 0;
    for (int c = 0; c < GetColCount(); ++c) {
        // The grid line counts as part of the column to its left.
        left += GetColWidths(c) + GridLineWidth;
        if (X < left) {
            ACol = c;
            break;
        }
    }
    int row = Y / (FDefaultRowHeight + GridLineWidth);
    // Reverses RowTop: in the same layout Y = 60 gives 60 / 25 = 2, then 2 + 4 - 1 = row 5.
    if (row >= FFixedRows) row += FTopRow - FFixedRows;
    if (row < FRowCount) ARow = row;
}

void TDrawGrid::Paint()
{
    TCanvas& c = *Canvas();
    c.Brush->SetColor(GetColor());
    c.FillRect(GetClientRect());
    const TColor text = c.Font->GetColor();
    for (int r = 0; r < FRowCount; ++r) {
        // After the fixed rows, jumps over those scrolled out above.
        if (r == FFixedRows) r = FTopRow;
        const TRect first = CellRect(0, r);
        if (first.Top >= ClientHeight()) break;
        for (int col = 0; col < GetColCount(); ++col) {
            const TRect cell = CellRect(col, r);
            if (cell.Left >= ClientWidth()) break;
            const bool fixed = r < FFixedRows || col < FFixedCols;
            TGridDrawState state = fixed ? gdFixed : 0;
            if (!fixed && r == FRow && (col == FCol || (Options & goRowSelect))) state |= gdSelected;
            if (!fixed && r == FRow && col == FCol && Focused()) state |= gdFocused;
            c.Brush->SetColor(fixed ? clBtnFace : (state & gdSelected) ? clHighlight : GetColor());
            c.FillRect(cell);
            c.Pen->SetColor(fixed ? clBtnShadow : clSilver);
            // The lines run along Right and Bottom, in the gap that CellRect leaves between cells.
            c.MoveTo(cell.Right, cell.Top);
            c.LineTo(cell.Right, cell.Bottom);
            c.LineTo(cell.Left - 1, cell.Bottom);
            // Set anew for each cell, so a colour left by DrawCell doesn't carry over; the saved
            // one is restored after the loop.
            c.Font->SetColor((state & gdSelected) ? clHighlightText : text);
            DrawCell(col, r, cell, state);
        }
    }
    c.Font->SetColor(text);
}

void TDrawGrid::DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State)
{
    // Calling an empty std::function would throw, so without a handler the cell keeps just its
    // background and lines.
    if (OnDrawCell) OnDrawCell(this, ACol, ARow, Rect, State);
}
