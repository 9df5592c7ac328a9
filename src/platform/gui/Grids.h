#pragma once
// The owner-drawn grid: rows and columns of cells, the first ones fixed as titles, each cell
// painted by DrawCell.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gui/Controls.h"

using TGridDrawState = uint32_t;
constexpr TGridDrawState gdSelected = 1, gdFocused = 2, gdFixed = 4;

class TDrawGrid : public TCustomControl {
public:
    explicit TDrawGrid(TComponent* AOwner);

    int GetColCount() const { return static_cast<int>(FColWidths.size()); }
    void SetColCount(int Value);
    int GetRowCount() const { return FRowCount; }
    void SetRowCount(int Value);
    int GetFixedCols() const { return FFixedCols; }
    void SetFixedCols(int Value);
    int GetFixedRows() const { return FFixedRows; }
    void SetFixedRows(int Value);
    int GetDefaultColWidth() const { return FDefaultColWidth; }
    // Every column takes the width.
    void SetDefaultColWidth(int Value);
    int GetDefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int Value);
    int GetColWidths(int Col) const;
    void SetColWidths(int Col, int Value);
    // The current cell.
    int GetCol() const { return FCol; }
    void SetCol(int Value);
    int GetRow() const { return FRow; }
    void SetRow(int Value);
    int GridLineWidth = 1;

    std::function<void(TObject* Sender, int ACol, int ARow, const TRect& Rect, TGridDrawState State)> OnDrawCell;

    // The client rectangle of a cell (empty outside the grid).
    TRect CellRect(int ACol, int ARow) const;
    // The cell under a client point; -1 for a coordinate beyond the cells.
    void MouseToCell(int X, int Y, int& ACol, int& ARow) const;

protected:
    void Paint() override;
    virtual void DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State);

private:
    std::vector<int> FColWidths;
    int FRowCount = 5;
    int FFixedCols = 1, FFixedRows = 1;
    int FDefaultColWidth = 64, FDefaultRowHeight = 24;
    int FCol = 1, FRow = 1;
};
