#pragma once
// Data sources of the line windows: a window asks them for its line count, the texts, the
// printed lines of each row and what to draw; the table data classes derive from them. A row of
// the newer tables is also described cell by cell (TCustomLineData holding TCustomCelData).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Compare.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Variants.h"

class TCustomItemViewFormat;
class TCustomLineData;

// What a cell reports of its look, as one record.
struct TCelStyle {
    int32_t Styles = 0;         // the four style bytes, the first in the lowest byte
    int32_t State = 0;          // the state character
    int32_t BackColor = 0;      // background override (clNone: none)
    int32_t Extra = 0;          // the further style value
};

// The lines a cell draws round its columns: Box outlines them all, the sides go to the first
// one. A colour of clNone and a width of -1 take the page layout's pen.
struct TCelBorders {
    bool Box = false, Left = true, Right = true, Top = false, Bottom = true;
    TColor Color = clNone;
    int32_t Width = -1;
};

// The picture a cell shows (a bitmap or a metafile, not owned) and what tells it from others:
// cells showing the same picture answer the same two numbers.
struct TCelGlyph {
    const TGraphic* Graphic = nullptr;
    int32_t Id1 = 0, Id2 = 0;
};

class TCustomCelData : public TObject {
public:
    TCustomCelData() = default;
    TCustomCelData(const TCustomCelData&) = delete;
    TCustomCelData& operator=(const TCustomCelData&) = delete;

    // The cell's own kind, or its row's when the cell's is 4.
    virtual uint8_t GetKind();
    virtual int32_t GetDataType() { return 0; }
    // 0 left, 1 right, 2 centre, from the type code.
    virtual int32_t GetCellAlignment();
    virtual int32_t GetDisplayLength() { return 0; }
    virtual int32_t GetDecimals() { return 0; }
    // Blanks as wide as "_" before a number.
    virtual int32_t GetNumberIndent() { return 0; }
    // The cell's own font: a negative size, an empty name and no styles leave the table's.
    virtual int32_t GetFontSize() { return -1; }
    virtual void GetFontName(std::string& name) { name.clear(); }
    virtual TFontStyles GetFontStyle() { return 0; }
    virtual void GetBorders(TCelBorders& borders) { borders = TCelBorders{}; }
    virtual bool GetWordWrap() { return false; }
    // False when the cell shows no picture.
    virtual bool GetGlyph(TCelGlyph& glyph) { return false; }
    virtual int32_t GetAlignment();
    virtual int32_t GetImageIndex() { return -1; }
    virtual void GetHint(std::string& text) { text.clear(); }
    virtual bool IsButtonCell() { return false; }
    virtual TColor GetFontColor() { return clWindowText; }
    virtual TColor GetBackgroundColor();
    virtual void GetCellStyle(TCelStyle& style);
    virtual void GetText(std::string& text) { text.clear(); }
    virtual void GetDisplayText(std::string& text) { GetText(text); }
    // The kind of the value (low 7 bits): 2 small integer, 3 integer, 4 word, 5 byte, 7 real;
    // anything else is a text.
    virtual int32_t GetTypeCode() { return 1; }
    virtual void GetValue(Variant& value) { value = Variant(std::string()); }
    // True when the text is empty after trimming.
    virtual bool IsEmpty();

    TCustomLineData* Row = nullptr;   // set by TCustomLineData::Add
    uint8_t Style[4] = {0, 1, 1, 0};
    uint8_t State = 1;
    TColor BackColor = clNone;
    int32_t StyleValue = -1;
    uint8_t Kind = 4;
};

// The cells of one row; it owns them.
class TCustomLineData : public TObject {
public:
    TCustomLineData() = default;
    ~TCustomLineData() override;
    TCustomLineData(const TCustomLineData&) = delete;
    TCustomLineData& operator=(const TCustomLineData&) = delete;

    // Creates a cell of the row's own cell class, appends and answers it (none in the base).
    virtual TCustomCelData* AddCell() { return nullptr; }
    // Appends the cell (taking it over) and makes this row its owner.
    TCustomCelData* Add(std::unique_ptr<TCustomCelData> cell);
    void Clear();
    int32_t GetCellCount() const { return static_cast<int32_t>(FCells.size()); }
    // The cell at the index; EListError outside 0..count - 1.
    TCustomCelData* GetCell(int32_t index) const;

    uint8_t Kind = 0;            // used by cells whose own kind is 4
    int32_t RowIndex = 0;
    int32_t RowPrnLines = 1;
    int32_t MinPrnLines = 1;

private:
    std::vector<std::unique_ptr<TCustomCelData>> FCells;
};

using TGetCountEvent = std::function<void(TObject* Sender, int32_t& Count)>;
using TGetMinPrnLinesEvent = std::function<void(TObject* Sender, int32_t Index, int32_t& Count)>;
using TGetRowPrnLinesEvent = std::function<void(TObject* Sender, int32_t Index, int32_t cXChar, int32_t LineHeight,
                                                int32_t FreeLines, int32_t BodyWidth, int32_t& aCount)>;

class TLinesDataSource : public TCompare {
public:
    explicit TLinesDataSource(TComponent* AOwner);

    // 10 at design time; otherwise 0 unless OnGetCount sets it.
    virtual int32_t GetCount();
    virtual int32_t GetHeaderLines() { return 0; }
    virtual int32_t GetHeaderRows() { return GetHeaderLines(); }
    // The index becomes current when it lies in 0..count - 1; answers whether it did.
    virtual bool SetCurrent(int32_t index, int32_t count);
    // Lines that must stay together on a printed page from the row on (1 unless the event says).
    virtual int32_t GetMinPrnLines(int32_t index);
    // Printed lines the row takes (1 unless the event says).
    virtual int32_t GetRowPrnLines(int32_t index, int32_t cXChar, int32_t LineHeight, int32_t FreeLines,
                                   int32_t BodyWidth);
    virtual void GetLineText(int32_t line, std::string& text) { text.clear(); }
    virtual void GetHeaderLineText(int32_t line, std::string& text) { text.clear(); }
    // Draws the row itself (a print's row) and answers true; a source that only gives texts
    // answers false and its line text is drawn.
    virtual bool DrawCell(int32_t row, TCanvas& canvas, uint32_t flags, const TRect& rect) { return false; }
    virtual TCustomLineData* GetLineData(int32_t row) { return nullptr; }
    virtual void UpdateLayout() {}
    // The view format the lines print with; none unless the source keeps one.
    virtual TCustomItemViewFormat* LinesViewFormat() { return nullptr; }

    int32_t GetCurrent() const { return FCurrent; }

    TGetCountEvent OnGetCount;
    TGetMinPrnLinesEvent OnGetMinPrnLines;
    TGetRowPrnLinesEvent OnGetRowPrnLinesNo;

private:
    int32_t FCurrent = 0;
};
