#pragma once
// The owner-drawn grid: rows and columns of cells, the first ones fixed as titles, each cell
// painted by DrawCell. The rows below the fixed ones scroll vertically when they do not fit.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gui/Controls.h"

using TGridDrawState = uint32_t;
constexpr TGridDrawState gdSelected = 1, gdFocused = 2, gdFixed = 4;
using TGridOptions = uint32_t;
// The whole current row is shown selected.
constexpr TGridOptions goRowSelect = 1;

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
    // Also scrolls the row into view.
    void SetRow(int Value);
    // The first scrolling row shown.
    int GetTopRow() const { return FTopRow; }
    void SetTopRow(int Value);
    // Scrolling rows that fit whole below the fixed ones (at least 1).
    int VisibleRowCount() const;
    int GridLineWidth = 1;
    TGridOptions Options = 0;

    std::function<void(TObject* Sender, int ACol, int ARow, const TRect& Rect, TGridDrawState State)> OnDrawCell;

    // The client rectangle of a cell (empty outside the grid or for a row scrolled out above).
    TRect CellRect(int ACol, int ARow) const;
    // The cell under a client point; -1 for a coordinate beyond the cells.
    void MouseToCell(int X, int Y, int& ACol, int& ARow) const;

protected:
    void Paint() override;
    void Resize() override;
    void CreateWnd() override;
    void Dispatch(TMessage& Message) override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    virtual void DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State);

private:
    void UpdateScrollBar();
    int RowTop(int ARow) const;

    std::vector<int> FColWidths;
    int FRowCount = 5;
    int FFixedCols = 1, FFixedRows = 1;
    int FDefaultColWidth = 64, FDefaultRowHeight = 24;
    int FCol = 1, FRow = 1;
    int FTopRow = 1;
};
