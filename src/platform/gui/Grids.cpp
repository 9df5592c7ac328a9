#include "platform/gui/Grids.h"

#include <algorithm>

TDrawGrid::TDrawGrid(TComponent* AOwner) : TCustomControl(AOwner), FColWidths(5, 64)
{
    SetBounds(0, 0, 320, 120);
    SetColor(clWindow);
}

void TDrawGrid::SetColCount(int Value)
{
    Value = std::max(1, Value);
    FColWidths.resize(static_cast<size_t>(Value), FDefaultColWidth);
    FFixedCols = std::min(FFixedCols, Value - 1);
    FCol = std::clamp(FCol, 0, Value - 1);
    Invalidate();
}

void TDrawGrid::SetRowCount(int Value)
{
    FRowCount = std::max(1, Value);
    FFixedRows = std::min(FFixedRows, FRowCount - 1);
    FRow = std::clamp(FRow, 0, FRowCount - 1);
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
    Invalidate();
}

TRect TDrawGrid::CellRect(int ACol, int ARow) const
{
    if (ACol < 0 || ACol >= GetColCount() || ARow < 0 || ARow >= FRowCount) return {};
    int left = 0;
    for (int c = 0; c < ACol; ++c) left += GetColWidths(c) + GridLineWidth;
    const int top = ARow * (FDefaultRowHeight + GridLineWidth);
    return Rect(left, top, left + GetColWidths(ACol), top + FDefaultRowHeight);
}

void TDrawGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const
{
    ACol = ARow = -1;
    if (X < 0 || Y < 0) return;
    int left = 0;
    for (int c = 0; c < GetColCount(); ++c) {
        left += GetColWidths(c) + GridLineWidth;
        if (X < left) {
            ACol = c;
            break;
        }
    }
    const int row = Y / (FDefaultRowHeight + GridLineWidth);
    if (row < FRowCount) ARow = row;
}

void TDrawGrid::Paint()
{
    TCanvas& c = *Canvas();
    c.Brush->SetColor(GetColor());
    c.FillRect(GetClientRect());
    for (int r = 0; r < FRowCount; ++r) {
        const TRect first = CellRect(0, r);
        if (first.Top >= GetHeight()) break;
        for (int col = 0; col < GetColCount(); ++col) {
            const TRect cell = CellRect(col, r);
            if (cell.Left >= GetWidth()) break;
            const bool fixed = r < FFixedRows || col < FFixedCols;
            TGridDrawState state = fixed ? gdFixed : 0;
            if (!fixed && r == FRow && col == FCol) state |= gdSelected | (Focused() ? gdFocused : 0);
            c.Brush->SetColor(fixed ? clBtnFace : GetColor());
            c.FillRect(cell);
            c.Pen->SetColor(fixed ? clBtnShadow : clSilver);
            c.MoveTo(cell.Right, cell.Top);
            c.LineTo(cell.Right, cell.Bottom);
            c.LineTo(cell.Left - 1, cell.Bottom);
            DrawCell(col, r, cell, state);
        }
    }
}

void TDrawGrid::DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State)
{
    if (OnDrawCell) OnDrawCell(this, ACol, ARow, Rect, State);
}
