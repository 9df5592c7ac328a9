#pragma once
// The older generation's read-only grid view of a table data source.
#include "tables/TabGrid.h"

class TTabData16;

class TTabGrid16 : public TCustomTabGrid {
public:
    explicit TTabGrid16(TComponent* AOwner = nullptr);
    ~TTabGrid16() override;

    TTabData16* GetTabData() const { return FTabData; }
    // Registers the grid with the data (which then shows in no other window) and lays it out.
    void SetTabData(TTabData16* Value);
    // The current row less the fixed rows.
    int GetDataRow() const { return GetRow() - GetFixedRows(); }
    // The data's lines changed: the grid lays itself out again.
    void DataChanged() { Layout(); }

protected:
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    bool HasData() const override { return FTabData != nullptr; }
    int HeaderLineCount() override;
    int DataRowCount() override;
    std::string HeaderLineText(int Index) override;
    std::string DataLineText(int Row) override;
    std::string DataCellHint(int Row, int Col) override;

private:
    TTabData16* FTabData = nullptr;
};
