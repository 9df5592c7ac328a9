#pragma once
// Record-bound table data: each row is an object linked to a record of fields, each cell a field
// of that record. Header lines come from the fields' table captions and units, body lines from
// their texts; typing, checking, help, pull-downs and spin buttons go through the fields.
// Columns that ColMask hides are left out of the built lines, so data columns stay field indexes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controls/LinesDataSource.h"
#include "tables/TabData.h"

class TCustomJwDBRecord;
class TCustomJwField;
class TDXFDWGCanvas;
class TJwDBRecordsGroup;

using TRowObjectEvent = std::function<void(TObject* Sender, int32_t Row, TObject*& aObject)>;
using TRowRecordAndObjectEvent =
    std::function<void(TObject* Sender, int32_t Row, TCustomJwDBRecord*& JwDBRecord, TObject*& aObject)>;

// One cell of a record-bound line: a field and its cell-style letter.
class TDBTabCelData : public TCustomCelData {
public:
    TCustomJwField* Field = nullptr;  // not owned
    char16_t StyleLetter = 0;
    // The line's header index when the cell belongs to a header line, else -1.
    int32_t HeaderLine = -1;

    int32_t GetDataType() override;
    int32_t GetCellAlignment() override;
    int32_t GetDisplayLength() override;
    int32_t GetDecimals() override;
    TColor GetFontColor() override;
    TColor GetBackgroundColor() override;
    void GetCellStyle(TCelStyle& style) override;
    void GetText(std::string& text) override;
    void GetDisplayText(std::string& text) override;
    int32_t GetTypeCode() override;
    void GetValue(Variant& value) override;
    bool GetGlyph(TCelGlyph& glyph) override;
    uint8_t GetKind() override;
    bool IsEmpty() override;

private:
    bool IsHeader() const { return HeaderLine >= 0; }
};

class TDBTabLineData : public TCustomLineData {
public:
    TCustomCelData* AddCell() override;
    TDBTabCelData* Cell(int32_t Index) const { return static_cast<TDBTabCelData*>(GetCell(Index)); }
};

class TCustomDBTabData : public TCustomTabData {
public:
    explicit TCustomDBTabData(TComponent* AOwner);
    // Leaves the header record's views first.
    ~TCustomDBTabData() override;

    bool VisibleAsRecord = true;

    TCustomJwDBRecord* GetJwDBRecord() const { return FHeaderRecord; }
    // Header and row record become Value.
    void SetJwDBRecord(TCustomJwDBRecord* Value);
    TCustomJwDBRecord* GetJwDBRowRecord() const { return FRowRecord; }
    void SetJwDBRowRecord(TCustomJwDBRecord* Value);
    // The row whose object was linked last.
    int32_t GetCurrentRow() const { return FCurrentRow; }

    // ---- overrides of the data source
    void FormatChanged(uint8_t Kind) override;
    int32_t GetHeaderLineCount() override;
    int32_t GetHeaderLinesTotal() override;
    void GetHeaderLineText(int32_t Index, std::string& Text) override;
    void GetHeaderLine(int32_t Index, std::string& Text) override;
    TCustomLineData* GetLineData(int32_t Row, int32_t cXChar, int32_t LineHeight, int32_t FreeLines,
                                 int32_t BodyWidth, bool IsHeader) override;
    void UpdateLineWidth() override;
    int32_t ColumnAtChar(int32_t CharPos, const std::string& Text, bool IsHeader) override;
    int32_t SeparatorPos(int32_t N, const std::string& Text, bool IsHeader) override;
    int32_t GetColumnCount() override;
    int32_t GetDataColumnCount() override;
    void GetLine(int32_t Row, std::string& Text) override;
    bool CheckCell(int32_t Row, int32_t Col, const std::string& CellUPCASE, const std::string& Cell) override;
    void GetSearchLine(int32_t Row, std::string& Text) override;
    int32_t GetColumnOfId(int32_t Row, int32_t Id) override;
    bool OwnerDrawCell(TCanvas& Canvas, int32_t Row, TPaintLineData& PaintData, bool& DrawBorder, uint16_t Style,
                       const TRect& Rect, int32_t dX2Char, int32_t Col) override;
    void GetCellEditText(int32_t Row, int32_t Col, std::string& EditText) override;
    void GetCellEditOptions(int32_t Row, int32_t Col, int32_t& MaxLen, uint16_t& Style, TBtnStyle& BtnStyle,
                            void*& Params) override;
    void CellEnter(int32_t Row, int32_t Col) override;
    void GetColumnHintTitle(int32_t Col, std::string& Text) override;
    void GetColumnFormatTitle(int32_t Col, std::string& Text) override;
    void GetColumnSortTitle(int32_t Col, std::string& Text) override;
    void RecordChanged() override;
    bool CellUpButton(TObject* Editor, int32_t Row, int32_t Col, int32_t X, int32_t Y, int32_t W, int32_t H,
                      const std::string& Text) override;
    // The cell's field helps and pulls down into the editor (TabRecordEdit.cpp).
    void CellHelp(TObject* Editor, int32_t Row, int32_t Col, const std::string& Text, const std::string& DefaultHelp,
                  TSetTextMode& SetTextMode, bool& ShowDefaultHelp) override;
    bool CellPullDown(TObject* Editor, int32_t Row, int32_t Col, int32_t X, int32_t Y, int32_t W, int32_t H,
                      const std::string& Text) override;
    bool CellDownButton(TObject* Editor, int32_t Row, int32_t Col, int32_t X, int32_t Y, int32_t W, int32_t H,
                        const std::string& Text) override;

    // ---- fields of cells and columns (Col a data column; a negative Row the header record)
    TCustomJwField* GetCellField(int32_t Row, int32_t Col) override;
    TCustomJwField* GetColumnField(int32_t Row, int32_t Col);
    // The letter the row record's field at Col gives for the row linked last; 0 when none.
    char16_t GetCellStyleLetter(int32_t Col);
    // The text a spin button (Up or down) makes of Text for the field; False when the field
    // has no step. A value beyond the field's range beeps and becomes the limit.
    static bool StepCellText(TCustomJwField* Field, bool Up, std::string& Text);

    // ---- a table placed on a drawing: laid out from Rect's top left; Rect's right and
    // bottom become the table's. Without a shown header nothing is drawn and Rect stays.
    void DrawToCanvas(TCanvas& Canvas, TRect& Rect, int32_t LineHeight, int32_t TextHeight, int32_t CharWidth);
    void DrawToDxfCanvas(TDXFDWGCanvas& DxfCanvas, TRect& Rect, int32_t LineHeight, int32_t TextHeight,
                         int32_t CharWidth);

    // Whether field index i is shown under ColMask.
    bool IsFieldColumnShown(int32_t Index) const;
    // The built header line (0 captions, else units) and body line, masked.
    std::string BuildHeaderLine(int32_t Index);
    std::string BuildBodyLine();

    // Links the row's object to the row record.
    bool SelectRow(int32_t Row) override = 0;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // The view fields of a record that ColMask shows, in order.
    std::vector<TCustomJwField*> ShownFields(TCustomJwDBRecord* Record) const;
    // Whether the record supplies the header lines (the table has none of its own).
    bool UsesBuiltHeader();
    // Links the row record to a row's object, which becomes the current row.
    void LinkRow(int32_t Row, TObject* Object);

    int32_t FCurrentRow = -1;
    TCustomJwDBRecord* FHeaderRecord = nullptr;  // not owned
    TCustomJwDBRecord* FRowRecord = nullptr;     // not owned

private:
    // A placed table's cells (header: the header line, else -1) and its grid lines.
    using TPlacedCellRoutine = std::function<void(TCustomJwField* Field, int32_t Header, const TRect& Cell)>;
    using TPlacedLineRoutine = std::function<void(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)>;
    bool WalkPlacedTable(TRect& Rect, int32_t LineHeight, int32_t CharWidth, const TPlacedCellRoutine& Cell,
                         const TPlacedLineRoutine& Line);
    bool DrawFieldCell(TCustomJwField* Field, TCanvas& Canvas, int32_t LineIndex, uint16_t Style,
                       const TRect& Rect, int32_t Inset);
    bool FInRecordChanged = false;
};

class TDBTabData : public TCustomDBTabData {
public:
    explicit TDBTabData(TComponent* AOwner) : TCustomDBTabData(AOwner) {}
    TRowObjectEvent OnGetRecordLinkedObject;
    void SetVisibleAsRecord(bool Value);
    bool SelectRow(int32_t Row) override;
    TObject* GetRowObject(int32_t Row) override;
};

class TDBTabDataEx : public TCustomDBTabData {
public:
    explicit TDBTabDataEx(TComponent* AOwner) : TCustomDBTabData(AOwner) {}
    TJwDBRecordsGroup* JwDBRecordsGroup = nullptr;  // kept for the forms; not read here
    TRowRecordAndObjectEvent OnGetRowRecordAndObject;
    bool SelectRow(int32_t Row) override;
    TObject* GetRowObject(int32_t Row) override;
    int32_t GetMinPrnLines(int32_t Index) override;
    void GetCellHint(int32_t Row, int32_t Col, std::string& Hint, const std::string& DefaultHint) override;
};
