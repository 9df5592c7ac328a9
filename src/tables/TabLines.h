#pragma once
// A table line cut into cell objects, for printing and the spreadsheet export.
#include <memory>
#include <string>

#include "controls/LinesDataSource.h"
#include "foundation/EmptyValues.h"

class TTabCelData : public TCustomCelData {
public:
    std::string Text;
    int32_t Decimals = 0;
    double Value = EmptyReal;
    uint8_t Alignment = 0;  // 0 left (text), 1 right (number), 2 centre (header)
    TColor Background = 0xFFFFFF;

    // Takes the text and reads it as a number: a trailing blank makes it text.
    void SetText(const std::string& S);

    int32_t GetCellAlignment() override { return Alignment; }
    int32_t GetDisplayLength() override;
    int32_t GetDecimals() override { return Decimals; }
    TColor GetFontColor() override { return 0; }
    TColor GetBackgroundColor() override;
    void GetText(std::string& text) override;
    int32_t GetTypeCode() override { return 1; }
    void GetValue(Variant& value) override
    {
        std::string text;
        GetText(text);
        value = Variant(text);
    }
    uint8_t GetKind() override { return 1; }
};

class TTabLineData : public TCustomLineData {
public:
    TCustomCelData* AddCell() override { return Add(std::make_unique<TTabCelData>()); }
    TTabCelData* Cell(int32_t Index) const { return static_cast<TTabCelData*>(GetCell(Index)); }
};
