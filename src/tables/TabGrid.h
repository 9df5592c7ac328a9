#pragma once
// Read-only grid views of table data: one row per header line and per data row, one column per
// column of the first header line, every cell drawn as centred text.
#include <string>

#include "platform/gui/Grids.h"
#include "tables/TabData.h"

// What the grids of both table generations share: the layout from the header lines, the cell
// texts, painting and the hint of the cell under the mouse.
class TCustomTabGrid : public TDrawGrid {
public:
    // The text of a grid cell: header line Row, else data row Row minus the header lines.
    std::string CellText(int ACol, int ARow);

protected:
    explicit TCustomTabGrid(TComponent* AOwner);
    virtual bool HasData() const = 0;
    virtual int HeaderLineCount() = 0;
    virtual int DataRowCount() = 0;
    virtual std::string HeaderLineText(int Index) = 0;
    virtual std::string DataLineText(int Row) = 0;
    virtual std::string DataCellHint(int Row, int Col) = 0;
    void Layout();
    void DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    // The grid's own moves of the current cell: arrows, pages, Home and End, a click on a cell.
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
};

class TTabGrid : public TCustomTabGrid, public TTabDataView {
public:
    explicit TTabGrid(TComponent* AOwner = nullptr);
    ~TTabGrid() override;

    TCustomTabData* GetTabData() const { return FTabData; }
    void SetTabData(TCustomTabData* Value);
    void TabDataChanged() override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    bool HasData() const override { return FTabData != nullptr; }
    int HeaderLineCount() override;
    int DataRowCount() override;
    std::string HeaderLineText(int Index) override;
    std::string DataLineText(int Row) override;
    std::string DataCellHint(int Row, int Col) override;

private:
    TCustomTabData* FTabData = nullptr;
};
