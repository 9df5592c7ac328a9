#pragma once
// A read-only grid view of a table data source: one row per header line and per data row, one
// column per column of the first header line, every cell drawn as centred text.
#include <string>

#include "platform/gui/Grids.h"
#include "tables/TabData.h"

class TTabGrid : public TDrawGrid, public TTabDataView {
public:
    explicit TTabGrid(TComponent* AOwner = nullptr);
    ~TTabGrid() override;

    TCustomTabData* GetTabData() const { return FTabData; }
    void SetTabData(TCustomTabData* Value);
    // The text of a grid cell: header line Row, else data row Row minus the header lines.
    std::string CellText(int ACol, int ARow);
    void TabDataChanged() override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;

private:
    void Layout();
    TCustomTabData* FTabData = nullptr;
};
