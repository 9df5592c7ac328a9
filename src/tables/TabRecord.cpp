// Record-bound table data: lines built from the fields of a record, cells checked and stepped
// through the fields, and the cell objects of printing and export.
#include "tables/TabRecord.h"

#include <algorithm>
#include <cmath>

#include "datafw/JwDB.h"
#include "foundation/EmptyValues.h"
#include "foundation/FileRoutines.h"
#include "foundation/Formatting.h"
#include "foundation/SharedUtils.h"
#include "foundation/TextToValue.h"
#include "platform/gui/Dialogs.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "tables/Tab.h"
#include "tables/TabEdit.h"
#include "tables/TabViewFormat.h"
#include "foundation/ScopeExit.h"

namespace {

constexpr double TabRecordNoStep = EmptyReal;

// The letter a field's handler gives; an exception counts as none.
char16_t TabRecordStyleLetter(TCustomJwField* Field)
{
    if (!Field || !Field->OnGetTabCellStyle) return 0;
    char letter = 0;
    try {
        Field->OnGetTabCellStyle(Field, letter);
    } catch (...) {
        return 0;
    }
    return static_cast<unsigned char>(letter);
}

std::string TabRecordCut(const std::string& Text, int Length)
{
    std::u32string s = Utf8Decode(Text);
    if (Length >= 0 && static_cast<int>(s.size()) > Length) s.resize(static_cast<size_t>(Length));
    return Utf8Encode(s);
}

// The caption (Index 0) or units of a header cell, centred in the field's table width.
std::string TabRecordHeaderCell(TCustomJwField* Field, int32_t Index)
{
    const int width = Field->GetTabDisplayLength();
    const std::string caption = Field->GetTabCaption();
    if (Index == 0) return width > 0 ? CenterText(caption, width) : caption;
    return CenterText(Field->GetUnits(), width > 0 ? width : static_cast<int>(Utf8Length(caption)));
}

// The active window's editor counts as a control of a field while a cell is checked, so that
// the field's messages and refreshes reach it.
class TTabRecordEditorLink {
public:
    explicit TTabRecordEditorLink(TCustomTabData& Data)
    {
        TTab* tab = Data.ActiveTab();
        FEditor = tab ? tab->GetEditor() : nullptr;
    }
    ~TTabRecordEditorLink() { Link(nullptr); }
    TTabRecordEditorLink(const TTabRecordEditorLink&) = delete;
    TTabRecordEditorLink& operator=(const TTabRecordEditorLink&) = delete;
    void Link(TCustomJwField* Field)
    {
        if (FField && FEditor) FField->RemoveControl(FEditor);
        FField = Field;
        if (FField && FEditor) FField->AddControl(FEditor);
    }

private:
    TTabEdit* FEditor = nullptr;
    TCustomJwField* FField = nullptr;
};

// A failed check refuses the cell when its message was an error box.
bool TabRecordCheckRefuses(uint8_t Code)
{
    if (Code == 0) return false;
    const uint8_t level = CheckResult->Level;
    return level == 0 || level == 4 || level == 8;
}

std::string TabRecordCharCase(TCustomJwField* Field, const std::string& Text)
{
    switch (Field->GetCharCase()) {
    case ecUpperCase: return AnsiUpperCase(Text);
    case ecLowerCase: return AnsiLowerCase(Text);
    default: return Text;
    }
}

}  // namespace

// ---------------------------------------------------------------- cell objects

int32_t TDBTabCelData::GetDataType() { return Field ? Field->GetDisplayStyle() : 0; }

int32_t TDBTabCelData::GetCellAlignment()
{
    if (IsHeader() || !Field) return 2;
    return Field->GetFieldCellAlignment();
}

int32_t TDBTabCelData::GetDisplayLength() { return Field ? Field->GetTabDisplayLength() : 0; }

int32_t TDBTabCelData::GetDecimals() { return Field ? Field->GetDecimals() : 0; }

TColor TDBTabCelData::GetFontColor()
{
    if (!Field) return clWindowText;
    if (IsHeader()) return Field->GetRequired() ? clWindowText : 0x008000;
    switch (StyleLetter) {
    case u'E': return 0xFFFFFF;
    case u'G': return 0x008000;
    case u'P': return 0x800080;
    case u'R': return 0x0000FF;
    case u'X': return 0xFF0000;
    default: return Field->GetFontColor();
    }
}

TColor TDBTabCelData::GetBackgroundColor()
{
    if (IsHeader()) return 0xC0C0C0;
    const TColor own = Field ? Field->GetBackGroundColor() : clNone;
    if (own != clNone) return own;
    if (StyleLetter == u'E') return 0x0000FF;
    if (StyleLetter == u'H') return 0x00FFFF;
    return clNone;
}

void TDBTabCelData::GetCellStyle(TCelStyle& style)
{
    Style[0] = 1;
    if (StyleLetter == u'B') {
        std::fill(std::begin(Style), std::end(Style), uint8_t{0});
        State = 1;
    } else if (StyleLetter == u'N') {
        std::fill(std::begin(Style), std::end(Style), uint8_t{0});
        State = 0;
    }
    TCustomCelData::GetCellStyle(style);
}

void TDBTabCelData::GetText(std::string& text)
{
    if (IsHeader())
        GetDisplayText(text);
    else
        text = Field ? Field->GetText() : std::string();
}

void TDBTabCelData::GetDisplayText(std::string& text)
{
    text.clear();
    if (!Field) return;
    if (!IsHeader()) {
        text = Field->GetDisplayText();
        return;
    }
    const std::string caption = Field->GetTabCaption();
    const std::string own = HeaderLine == 0 ? caption : Field->GetUnits();
    text = CenterText(own, std::max(static_cast<int>(Utf8Length(own)), Field->GetTabDisplayLength()));
}

int32_t TDBTabCelData::GetTypeCode()
{
    if (IsHeader() || !Field) return 1;
    return Field->GetTabTextDisplayStyle() == 1 ? Field->GetKind() : 1;
}

void TDBTabCelData::GetValue(Variant& value)
{
    if (IsHeader() || !Field) {
        std::string text;
        GetDisplayText(text);
        value = Variant(text);
    } else {
        value = Field->GetAsVariant();
    }
}

bool TDBTabCelData::GetGlyph(TCelGlyph& glyph)
{
    if (IsHeader() || !Field) return false;
    const TDisplayStyle style = Field->GetDisplayStyle();
    if (!IsGlyphDisplayStyle(style) && !IsPictureDisplayStyle(style)) return false;
    const TBitmap* bitmap = Field->GetGlyph();
    if (!bitmap || bitmap->GetEmpty()) return false;
    // The value's id within the field's look-up or catalog, and the field.
    const int64_t id = Field->GetGlyphId();
    glyph.Graphic = bitmap;
    glyph.Id1 = static_cast<int32_t>(static_cast<uint32_t>(id));
    glyph.Id2 = static_cast<int32_t>(Field->GetFieldId() ^ static_cast<uint32_t>(static_cast<uint64_t>(id) >> 32));
    return true;
}

uint8_t TDBTabCelData::GetKind() { return IsHeader() ? 1 : TCustomCelData::GetKind(); }

bool TDBTabCelData::IsEmpty() { return !Field || Field->IsEmpty(); }

TCustomCelData* TDBTabLineData::AddCell() { return Add(std::make_unique<TDBTabCelData>()); }

namespace {
// One shared line object; every GetLineData refills it.
TDBTabLineData& TabRecordSharedLine()
{
    static TDBTabLineData line;
    return line;
}
}  // namespace

// ---------------------------------------------------------------- life and records

TCustomDBTabData::TCustomDBTabData(TComponent* AOwner) : TCustomTabData(AOwner) {}

TCustomDBTabData::~TCustomDBTabData()
{
    if (FHeaderRecord) FHeaderRecord->DetachView(this);
}

void TCustomDBTabData::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomTabData::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FHeaderRecord) {
        // The record is going: forget it without calling into it.
        FHeaderRecord = nullptr;
        if (FRowRecord == AComponent) FRowRecord = nullptr;
        SetJwDBRecord(nullptr);
    } else if (AComponent == FRowRecord) {
        FRowRecord = nullptr;
    }
}

void TCustomDBTabData::SetJwDBRecord(TCustomJwDBRecord* Value)
{
    if (Value == FHeaderRecord && Value == FRowRecord && Value) return;
    if (FHeaderRecord) FHeaderRecord->DetachView(this);
    FHeaderRecord = FRowRecord = Value;
    FCurrentRow = -1;
    if (Value) Value->AttachView(this);
    if (VisibleAsRecord && Value) SetVisible(Value->GetVisible());
    RecordChanged();
    if (GetViewFormat()) GetViewFormat()->RebuildItems();
    ColumnsChanged();
}

void TCustomDBTabData::SetJwDBRowRecord(TCustomJwDBRecord* Value)
{
    FRowRecord = Value;
    // Told when the record goes, so that no row is linked through a freed record.
    if (Value) Value->FreeNotification(this);
}

void TCustomDBTabData::RecordChanged()
{
    if (FInRecordChanged || HasState(csLoading) || !FHeaderRecord) return;
    FInRecordChanged = true;
    const TScopeExit finally([&] { FInRecordChanged = false; });
    FormatChanged(11);
}

void TCustomDBTabData::FormatChanged(uint8_t Kind)
{
    if ((Kind & 2) == 0) return;
    try {
        if (FHeaderRecord) {
            const int n = std::min(FHeaderRecord->GetFieldCount(), 64);
            for (int i = 0; i < n; ++i)
                if (TCustomJwField* f = FHeaderRecord->GetField(i))
                    f->SetColumnVisible(((static_cast<uint64_t>(ColMask) >> i) & 1) != 0);
        }
        UpdateColumnCount();
    } catch (...) {
        TCustomTabData::FormatChanged(Kind);
        throw;
    }
    TCustomTabData::FormatChanged(Kind);
}

// ---------------------------------------------------------------- columns

bool TCustomDBTabData::IsFieldColumnShown(int32_t Index) const
{
    return ColMask == EveryColumnMask || IsColumnShown(Index);
}

std::vector<TCustomJwField*> TCustomDBTabData::ShownFields(TCustomJwDBRecord* Record) const
{
    std::vector<TCustomJwField*> fields;
    if (!Record) return fields;
    const int n = Record->GetViewFieldCount();
    for (int i = 0; i < n; ++i)
        if (IsFieldColumnShown(i))
            if (TCustomJwField* f = Record->GetViewField(i)) fields.push_back(f);
    return fields;
}

int32_t TCustomDBTabData::GetColumnCount() { return FHeaderRecord ? FHeaderRecord->GetViewFieldCount() : 0; }

int32_t TCustomDBTabData::GetDataColumnCount() { return FHeaderRecord ? FHeaderRecord->GetViewFieldCount() : 0; }

TCustomJwField* TCustomDBTabData::GetCellField(int32_t Row, int32_t Col)
{
    if (Row >= GetCount() || Col < 0) return nullptr;
    TCustomJwDBRecord* record = FHeaderRecord;
    if (Row >= 0) {
        SelectRow(Row);
        record = FRowRecord;
    }
    if (!record || Col >= record->GetViewFieldCount()) return nullptr;
    return record->GetViewField(Col);
}

TCustomJwField* TCustomDBTabData::GetColumnField(int32_t Row, int32_t Col) { return GetCellField(Row, Col); }

char16_t TCustomDBTabData::GetCellStyleLetter(int32_t Col)
{
    if (!FRowRecord || Col < 0 || Col >= FRowRecord->GetViewFieldCount()) return 0;
    return TabRecordStyleLetter(FRowRecord->GetViewField(Col));
}

void TCustomDBTabData::GetColumnHintTitle(int32_t Col, std::string& Text)
{
    TCustomTabData::GetColumnHintTitle(Col, Text);
    if (HintColTitlesSource != cts_None || !Text.empty() || !FHeaderRecord) return;
    if (Col >= 0 && Col < FHeaderRecord->GetViewFieldCount() && GetCount() > 0)
        Text = FHeaderRecord->GetViewField(Col)->GetHint();
}

namespace {
std::string TabRecordColumnTitle(TCustomJwField* Field)
{
    std::string hint = Field->GetHint();
    const size_t cr = hint.find('\r');
    if (cr != std::string::npos) hint.resize(cr);
    return ExpandLinkMarkup("!B" + Field->GetTabCaption() + "!b" + "!_" + " - " + ExpandLinkMarkup(hint));
}
}  // namespace

void TCustomDBTabData::GetColumnFormatTitle(int32_t Col, std::string& Text)
{
    if (FormatColTitlesSource != cts_None || !FHeaderRecord || Col < 0 || Col >= FHeaderRecord->GetViewFieldCount()) {
        TCustomTabData::GetColumnFormatTitle(Col, Text);
        return;
    }
    Text = TabRecordColumnTitle(FHeaderRecord->GetViewField(Col));
}

void TCustomDBTabData::GetColumnSortTitle(int32_t Col, std::string& Text)
{
    if (SortColTitlesSource != cts_None || !FHeaderRecord || Col < 0 || Col >= FHeaderRecord->GetViewFieldCount()) {
        TCustomTabData::GetColumnSortTitle(Col, Text);
        return;
    }
    Text = TabRecordColumnTitle(FHeaderRecord->GetViewField(Col));
}

int32_t TCustomDBTabData::GetColumnOfId(int32_t Row, int32_t Id)
{
    if (SelectRow(Row) && FRowRecord)
        if (TCustomJwField* f = FRowRecord->FieldByKey(static_cast<uint32_t>(Id))) {
            const int i = FRowRecord->IndexOfViewField(f);
            if (i >= 0) return i;
        }
    return std::max(Id, 0);
}

// ---------------------------------------------------------------- lines

bool TCustomDBTabData::UsesBuiltHeader() { return FHeaderRecord && HeaderLines().Count() <= 1; }

std::string TCustomDBTabData::BuildHeaderLine(int32_t Index)
{
    std::string line;
    bool first = true;
    for (TCustomJwField* f : ShownFields(FHeaderRecord)) {
        if (!first) line += TabSeparator;
        first = false;
        if (Index == 0 && !f->GetRequired()) line += "%G";
        line += TabRecordHeaderCell(f, Index);
    }
    return line;
}

std::string TCustomDBTabData::BuildBodyLine()
{
    std::string line;
    bool first = true;
    for (TCustomJwField* f : ShownFields(FRowRecord)) {
        if (!first) line += TabSeparator;
        first = false;
        const char16_t letter = TabRecordStyleLetter(f);
        if (letter != 0) {
            line += '%';
            line += Utf8Encode(std::u32string(1, static_cast<char32_t>(letter)));
        }
        if (f->GetDisplayStyle() == dsGlyph)
            line += std::string(static_cast<size_t>(std::max(0, f->GetTabDisplayLength())), ' ');
        else if (letter == 0 && f->GetTabDisplayLength() > 0)
            line += TabRecordCut(f->GetTabText(), f->GetTabDisplayLength());
        else
            line += f->GetTabText();
    }
    return line;
}

int32_t TCustomDBTabData::GetHeaderLineCount()
{
    const int32_t own = TCustomTabData::GetHeaderLineCount();
    if (own > 1 || !FHeaderRecord) return own;
    if (!ShowsHeader()) return 0;
    return 1 + (ShowsUnits() ? 1 : 0);
}

int32_t TCustomDBTabData::GetHeaderLinesTotal()
{
    const int32_t own = TCustomTabData::GetHeaderLinesTotal();
    if (own > 1 || !FHeaderRecord) return own;
    return (GetShowheader() ? 1 : 0) + (GetShowUnits() ? 1 : 0);
}

void TCustomDBTabData::GetHeaderLine(int32_t Index, std::string& Text)
{
    if (UsesBuiltHeader())
        Text = BuildHeaderLine(Index);
    else
        TCustomTabData::GetHeaderLine(Index, Text);
}

void TCustomDBTabData::GetHeaderLineText(int32_t Index, std::string& Text)
{
    if (UsesBuiltHeader())
        Text = BuildHeaderLine(Index);
    else
        TCustomTabData::GetHeaderLineText(Index, Text);
}

void TCustomDBTabData::GetLine(int32_t Row, std::string& Text)
{
    if (OnGetLine || !FRowRecord) {
        TCustomTabData::GetLine(Row, Text);
        return;
    }
    Text = SelectRow(Row) ? BuildBodyLine() : std::string();
}

void TCustomDBTabData::GetSearchLine(int32_t Row, std::string& Text)
{
    if (OnGetSearchLine) {
        TCustomTabData::GetSearchLine(Row, Text);
        return;
    }
    Text.clear();
    if (!SelectRow(Row)) return;
    bool first = true;
    for (TCustomJwField* f : ShownFields(FRowRecord)) {
        if (!first) Text += TabSeparator;
        first = false;
        Text += f->GetTabEditText();
    }
}

void TCustomDBTabData::UpdateLineWidth()
{
    if (!FHeaderRecord) {
        TCustomTabData::UpdateLineWidth();
        return;
    }
    int32_t width = 0;
    bool first = true;
    for (TCustomJwField* f : ShownFields(FHeaderRecord)) {
        width += f->GetTabDisplayLength() + (first ? 0 : 1);
        first = false;
    }
    LineWidth = width;
}

int32_t TCustomDBTabData::ColumnAtChar(int32_t CharPos, const std::string& Text, bool IsHeader)
{
    TCustomJwDBRecord* record = IsHeader ? FHeaderRecord : FRowRecord;
    if (!record) return TCustomTabData::ColumnAtChar(CharPos, Text, IsHeader);
    int32_t end = 0, column = 0;
    for (TCustomJwField* f : ShownFields(record)) {
        end += f->GetTabDisplayLength() + 1;
        if (CharPos < end) return column;
        ++column;
    }
    return std::max(0, column - 1);
}

int32_t TCustomDBTabData::SeparatorPos(int32_t N, const std::string& Text, bool IsHeader)
{
    TCustomJwDBRecord* record = IsHeader ? FHeaderRecord : FRowRecord;
    if (!record) return TCustomTabData::SeparatorPos(N, Text, IsHeader);
    int32_t pos = 0, seen = 0;
    for (TCustomJwField* f : ShownFields(record)) {
        if (seen++ >= N) break;
        pos += f->GetTabDisplayLength() + 1;
    }
    return pos;
}

TCustomLineData* TCustomDBTabData::GetLineData(int32_t Row, int32_t cXChar, int32_t LineHeight, int32_t FreeLines,
                                               int32_t BodyWidth, bool IsHeader)
{
    TDBTabLineData& line = TabRecordSharedLine();
    line.Clear();
    TCustomJwDBRecord* record = nullptr;
    if (IsHeader) {
        record = FHeaderRecord;
        line.MinPrnLines = Row == 0 ? 1 + (GetShowUnits() ? 1 : 0) : 1;
        line.RowPrnLines = 1;
    } else {
        SelectRow(Row);
        record = FRowRecord;
        line.MinPrnLines = GetMinPrnLines(Row);
        line.RowPrnLines = GetRowPrnLines(Row, cXChar, LineHeight, FreeLines, BodyWidth);
    }
    line.Kind = IsHeader ? 1 : 0;
    line.RowIndex = Row;
    for (TCustomJwField* f : ShownFields(record)) {
        auto* cell = static_cast<TDBTabCelData*>(line.AddCell());
        cell->Field = f;
        if (IsHeader) {
            cell->HeaderLine = Row;
        } else {
            cell->StyleLetter = TabRecordStyleLetter(f);
            if (cell->StyleLetter == u'-') cell->Kind = 3;
        }
    }
    return &line;
}

// ---------------------------------------------------------------- cells

bool TCustomDBTabData::CheckCell(int32_t Row, int32_t Col, const std::string& CellUPCASE, const std::string& Cell)
{
    if (!SelectRow(Row)) return true;
    TCustomJwField* field = GetCellField(Row, Col);
    TTabRecordEditorLink link(*this);
    link.Link(field);
    const int32_t lastShown = GetShownColumnCount() - 1;
    // Writes one value into a field; answers False when the field refuses it.
    auto store = [&](TCustomJwField* f, std::string value, bool checked, uint8_t code) {
        if (!f || f->GetReadOnly()) return;
        if (checked && code == 0 && CheckResult->Retry) value = f->GetTabEditText();
        const std::string before = f->GetTabEditText();
        f->SetText(value);
        if (before != value) NotifyCellChanged(0, Row, lastShown, Row, false);
    };

    if (field && field->GetReplacerCat()) {
        // A catalog fill: "a|b" fills this cell and the next ones, one part each.
        std::string filled;
        field->ApplyReplacerCat(Cell, filled);
        std::vector<std::string> parts;
        for (size_t from = 0;;) {
            const size_t tab = filled.find('\t', from);
            parts.push_back(filled.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
            if (tab == std::string::npos) break;
            from = tab + 1;
        }
        bool ok = true;
        int32_t col = Col;
        for (size_t k = 0; k < parts.size() && ok; ++k, ++col) {
            TCustomJwField* f = k == 0 ? field : GetCellField(Row, col);
            if (!f) break;
            link.Link(f);
            std::string part = parts[k].empty() ? " " : parts[k];
            if (OnCheckCell) {
                OnCheckCell(this, Row, col, AnsiUpperCase(part), part, ok);
                continue;
            }
            if (f->GetReadOnly()) continue;
            part = TabRecordCharCase(f, part);
            CheckResult->Reset();
            const uint8_t code = f->CheckText(part, false, true);
            if (TabRecordCheckRefuses(code)) {
                ok = false;
                break;
            }
            store(f, part, true, code);
        }
        return ok;
    }

    bool ok = true;
    uint8_t code = 0;
    bool checked = false;
    if (OnCheckCell) {
        OnCheckCell(this, Row, Col, CellUPCASE, Cell, ok);
    } else if (field && !field->GetReadOnly() && !Trim(Cell).empty()) {
        const std::string text = field->GetCharCase() == ecUpperCase   ? CellUPCASE
                                 : field->GetCharCase() == ecLowerCase ? AnsiLowerCase(Cell)
                                                                       : Cell;
        CheckResult->Reset();
        code = field->CheckText(text, false, true);
        checked = true;
        ok = !TabRecordCheckRefuses(code);
    }
    if (ok && field) store(field, Cell, checked, code);
    return ok;
}

void TCustomDBTabData::GetCellEditText(int32_t Row, int32_t Col, std::string& EditText)
{
    if (SelectRow(Row)) {
        TCustomJwField* f = GetCellField(Row, Col);
        EditText = f ? f->GetTabEditText() : std::string();
    }
    TCustomTabData::GetCellEditText(Row, Col, EditText);
}

void TCustomDBTabData::GetCellEditOptions(int32_t Row, int32_t Col, int32_t& MaxLen, uint16_t& Style,
                                          TBtnStyle& BtnStyle, void*& Params)
{
    if (SelectRow(Row) && FRowRecord && Col >= 0 && Col < FRowRecord->GetViewFieldCount()) {
        TCustomJwField* f = FRowRecord->GetViewField(Col);
        MaxLen = f->GetMaxLength() == 0 ? 32768 : f->GetMaxLength();
        BtnStyle = f->GetBtnStyle();
        if (f->GetReadOnly()) {
            if (BtnStyle == btnsSpin || BtnStyle == btnsArrowDown) BtnStyle = btnsNo;
            Style |= 0x0100;
        }
        if (BtnStyle != btnsNo && (Style & 0x0011) == 0)
            Style |= Col == FRowRecord->GetViewFieldCount() - 1 ? 0x0001 : 0x0010;
        if (f->TabEditStretch) Style |= 0x0008;
    }
    TCustomTabData::GetCellEditOptions(Row, Col, MaxLen, Style, BtnStyle, Params);
}

bool TCustomDBTabData::StepCellText(TCustomJwField* Field, bool Up, std::string& Text)
{
    const double step = Field ? Field->GetIncrement() : TabRecordNoStep;
    if (step == TabRecordNoStep) return false;
    const double lo = Field->GetMinValue(), hi = Field->GetMaxValue();
    double value = 0;
    if (Trim(Text).empty()) {
        value = hi >= lo ? lo : 0;
    } else {
        TextToRealEx(Text, false, value);
        if (std::fabs(step) > 1e-300) {
            const double n = std::nearbyint(value / step);
            value = step * n + (Up ? step : -step);
            if (hi >= lo && ((Up && value > hi) || (!Up && value < lo))) {
                MessageBeep(MB_ICONERROR);
                value = Up ? hi : lo;
            }
        }
    }
    Text = RealToText(0, Field->GetDecimals(), value);
    return true;
}

namespace {
bool TabRecordSpin(TCustomDBTabData& Data, bool Up, TObject* Editor, int32_t Row, int32_t Col, std::string Text)
{
    if (!Data.SelectRow(Row)) return true;
    if (!TCustomDBTabData::StepCellText(Data.GetCellField(Row, Col), Up, Text)) return true;
    if (auto* control = dynamic_cast<TControl*>(Editor)) control->SetText(Text);
    return false;
}
}  // namespace

bool TCustomDBTabData::CellUpButton(TObject* Editor, int32_t Row, int32_t Col, int32_t X, int32_t Y, int32_t W,
                                    int32_t H, const std::string& Text)
{
    if (!TCustomTabData::CellUpButton(Editor, Row, Col, X, Y, W, H, Text)) return false;
    return TabRecordSpin(*this, true, Editor, Row, Col, Text);
}

bool TCustomDBTabData::CellDownButton(TObject* Editor, int32_t Row, int32_t Col, int32_t X, int32_t Y, int32_t W,
                                      int32_t H, const std::string& Text)
{
    if (!TCustomTabData::CellDownButton(Editor, Row, Col, X, Y, W, H, Text)) return false;
    return TabRecordSpin(*this, false, Editor, Row, Col, Text);
}

// ---------------------------------------------------------------- the two row sources

void TCustomDBTabData::LinkRow(int32_t Row, TObject* Object)
{
    if (FRowRecord) {
        // The records' controls are not refreshed for every row a table reads.
        LockRecordsUpdate();
        try {
            FRowRecord->LinkObject(Object);
        } catch (...) {
            UnlockRecordsUpdate();
            throw;
        }
        UnlockRecordsUpdate();
    }
    FCurrentRow = Row;
}

void TDBTabData::SetVisibleAsRecord(bool Value)
{
    if (Value == VisibleAsRecord) return;
    VisibleAsRecord = Value;
    if (Value && FHeaderRecord) SetVisible(FHeaderRecord->GetVisible());
}

bool TDBTabData::SelectRow(int32_t Row)
{
    TObject* object = GetRowObject(Row);
    LinkRow(Row, object);
    return FRowRecord != nullptr;
}

TObject* TDBTabData::GetRowObject(int32_t Row)
{
    TObject* object = nullptr;
    if (OnGetRecordLinkedObject) OnGetRecordLinkedObject(this, Row, object);
    return object;
}

bool TDBTabDataEx::SelectRow(int32_t Row)
{
    FRowRecord = nullptr;
    TObject* object = nullptr;
    if (OnGetRowRecordAndObject) OnGetRowRecordAndObject(this, Row, FRowRecord, object);
    LinkRow(Row, object);
    return FRowRecord && object;
}

TObject* TDBTabDataEx::GetRowObject(int32_t Row)
{
    TCustomJwDBRecord* record = nullptr;
    TObject* object = nullptr;
    if (OnGetRowRecordAndObject) OnGetRowRecordAndObject(this, Row, record, object);
    return object;
}

int32_t TDBTabDataEx::GetMinPrnLines(int32_t Index)
{
    if (OnGetMinPrnLines) return TCustomDBTabData::GetMinPrnLines(Index);
    SelectRow(Index);
    return FRowRecord && FRowRecord->Tag != 0 ? static_cast<int32_t>(FRowRecord->Tag) : 1;
}

void TDBTabDataEx::GetCellHint(int32_t Row, int32_t Col, std::string& Hint, const std::string& DefaultHint)
{
    if (OnGetHint) {
        TCustomDBTabData::GetCellHint(Row, Col, Hint, DefaultHint);
        return;
    }
    const int32_t col = VisibleToDataColumn(Col);
    TCustomJwField* f = GetCellField(Row < 0 || GetCount() == 0 ? -1 : Row, col);
    Hint = f ? f->GetHint() : DefaultHint;
}
