#include "tables/TabData.h"

#include <algorithm>
#include <climits>

#include "datafw/ViewFormat.h"
#include "foundation/MsgBox.h"
#include "foundation/NumUtils.h"
#include "foundation/Settings.h"
#include "foundation/SharedUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "tables/Tab.h"
#include "tables/TabPrintForms.h"
#include "foundation/Services.h"
#include "tables/TabUndo.h"
#include "tables/TabViewFormat.h"
#include "foundation/ScopeExit.h"

namespace {

// Bit i of a column mask; bit 63 and columns from 64 on never count.
bool TabDataColumnBit(int64_t mask, int32_t i) { return i >= 0 && i < 63 && ((mask >> i) & 1) != 0; }

// Cells of a text: separators + 1.
int32_t TabDataCellCount(const std::string& text)
{
    int32_t n = 1;
    for (size_t p = text.find(TabSeparator); p != std::string::npos; p = text.find(TabSeparator, p + 2)) ++n;
    return n;
}

}  // namespace

// ---------------------------------------------------------------- life

TCustomTabData::TCustomTabData(TComponent* AOwner)
    : TLinesDataSource(AOwner), FHeaderLines(std::make_unique<TStringList>()),
      FColFormatTitles(std::make_unique<TStringList>()), FRowFormatTitles(std::make_unique<TStringList>()),
      FRowFormatHints(std::make_unique<TStringList>()), FColSortTitles(std::make_unique<TStringList>()),
      FColHints(std::make_unique<TStringList>())
{
    ColMask = EveryColumnMask;
    FUndoList = std::make_unique<TTabUndo>(this, false);
}

TCustomTabData::~TCustomTabData()
{
    for (TTab* tab : FWindows) tab->FTabData = nullptr;
    FWindows.clear();
}

bool TCustomTabData::Loading() const { return HasState(csLoading); }

void TCustomTabData::Loaded()
{
    TLinesDataSource::Loaded();
    ColumnsChanged();
    UpdateLineWidth();
    if (FViewFormat) FViewFormat->RebuildItems();
}

// ---------------------------------------------------------------- lists, caption, hint

void TCustomTabData::SetHeaderLines(TStringList& Value)
{
    FHeaderLines->Assign(&Value);
    if (FHeaderLines->Count() == 0) FHeaderLines->Add(" ");
    ColumnsChanged();
}

void TCustomTabData::SetCaption(const std::string& Value)
{
    if (Value != GetCaption()) TabTitle = Value;
}

std::string TCustomTabData::GetHint() const { return FHint.empty() ? GetCaption() : FHint; }

void TCustomTabData::SetHint(const std::string& Value)
{
    if (Value == FHint) return;
    if (Value != GetCaption())
        FHint = Value;
    else
        FHint.clear();
}

// ---------------------------------------------------------------- sort key and masks

void TCustomTabData::SetCompareKey(int32_t Value)
{
    if (Value == CompareKey) return;
    NotifyRowsChanged(true);
    TLinesDataSource::SetCompareKey(Value);
}

void TCustomTabData::SetFirstLineOnly(bool Value)
{
    if (Value == FirstLineOnly) return;
    NotifyRowsChanged(true);
    FirstLineOnly = Value;
    FormatChanged(3);
    ColumnsChanged();
}

void TCustomTabData::SetRowMask(int32_t Value)
{
    if (Value == RowMask) return;
    RowMask = Value;
    FormatChanged(1);
    ColumnsChanged();
}

void TCustomTabData::SetColMask(int64_t Value)
{
    if (Value == ColMask) return;
    UpdateColumnCount();
    const int32_t columns = GetDataColumnCount();
    for (int32_t i = 0; i < columns; ++i)
        if (TabDataColumnBit(Value, i)) {
            ColMask = Value;
            NotifyRowsChanged(false);
            FormatChanged(2);
            return;
        }
    if (columns <= 0) {
        ColMask = Value;
        NotifyRowsChanged(false);
        FormatChanged(2);
        DataChanged();
    } else if (!Loading()) {
        ShowErrorById(2694);
    }
}

bool TCustomTabData::IsColumnShown(int32_t Col) const
{
    return TabDataColumnBit(ColMask, Col);
}

int32_t TCustomTabData::VisibleToDataColumn(int32_t Col) const
{
    int32_t n = std::min(Col, 255);
    if (ColMask == EveryColumnMask) return n;
    for (int32_t i = 0; i <= n && i < 256; ++i)
        if (!IsColumnShown(i)) ++n;
    return n;
}

int32_t TCustomTabData::DataToVisibleColumn(int32_t Col) const
{
    if (ColMask == EveryColumnMask || Col < 0) return Col;
    // Columns from 64 on are never shown: count them without walking them.
    int32_t n = Col;
    for (int32_t i = 0; i <= std::min(Col, 63); ++i)
        if (!IsColumnShown(i)) --n;
    if (Col > 63) n -= Col - 63;
    return n;
}

int32_t TCustomTabData::GetShownColumnCount()
{
    std::string header;
    GetHeaderLineText(0, header);
    return TabDataCellCount(header);
}

void TCustomTabData::HideColumn(int32_t Col)
{
    uint64_t mask = static_cast<uint64_t>(ColMask);
    ClearBit64(mask, VisibleToDataColumn(Col));
    SetColMask(static_cast<int64_t>(mask));
}

void TCustomTabData::ShowColumnBefore(int32_t Col)
{
    const int32_t c = VisibleToDataColumn(Col) - 1;
    if (c < 0) return;
    uint64_t mask = static_cast<uint64_t>(ColMask);
    SetBit64(mask, c);
    SetColMask(static_cast<int64_t>(mask));
}

void TCustomTabData::ShowColumnAfter(int32_t Col)
{
    uint64_t mask = static_cast<uint64_t>(ColMask);
    SetBit64(mask, VisibleToDataColumn(Col) + 1);
    SetColMask(static_cast<int64_t>(mask));
}

bool TCustomTabData::CanShowColumnBefore(int32_t Col)
{
    const int32_t c = VisibleToDataColumn(Col) - 1;
    return c >= 0 && !IsColumnShown(c);
}

bool TCustomTabData::CanShowColumnAfter(int32_t Col)
{
    const int32_t c = VisibleToDataColumn(Col) + 1;
    return c < GetDataColumnCount() && !IsColumnShown(c);
}

// ---------------------------------------------------------------- undo lists

void TCustomTabData::ClearUndoList()
{
    if (FUndoList) FUndoList->Clear();
}

void TCustomTabData::ClearRedoList()
{
    if (FRedoList) FRedoList->Clear();
}

void TCustomTabData::SetUndoEnabled(bool Value)
{
    if (Value == GetUndoEnabled()) return;
    FUndoList = Value ? std::make_unique<TTabUndo>(this, false) : nullptr;
}

void TCustomTabData::SetRedoEnabled(bool Value)
{
    if (Value == GetRedoEnabled()) return;
    FRedoList = Value ? std::make_unique<TTabUndo>(this, true) : nullptr;
}

// ---------------------------------------------------------------- format

void TCustomTabData::ResetFormat()
{
    ResetCompareKey();
    RowMask = EveryRowMask;
    ColMask = EveryColumnMask;
    FirstLineOnly = false;
}

void TCustomTabData::FormatChanged(uint8_t Kind)
{
    ClearUndoList();
    DoFormatChange(Kind);
    DataChanged();
}

void TCustomTabData::LoadFormat(TObjectStream& S)
{
    SetHasViewFormat(true);
    FormatChanged(3);
    FViewFormat->StoreLinksSorted(S, 0, false, false);
    FormatChanged(3);
}

void TCustomTabData::StoreFormat(TObjectStream& S)
{
    SetHasViewFormat(true);
    FViewFormat->StoreLinks(S, 0, false, false);
}

void TCustomTabData::SetHasViewFormat(bool Value)
{
    if (Value == GetHasViewFormat()) return;
    if (!Value) {
        FViewFormat.reset();
        return;
    }
    FViewFormat = std::make_unique<TTabViewFormat>(this, 0, -1, -1);
    ResetFormat();
    if (!Loading()) FViewFormat->RebuildItems();
}

void TCustomTabData::SetViewFormat(std::unique_ptr<TTabViewFormat> Value)
{
    if (!FViewFormat || !Value || Value.get() == FViewFormat.get()) return;
    FViewFormat = std::move(Value);
    FViewFormat->OwnerComponent = this;
}

TCustomItemViewFormat* TCustomTabData::LinesViewFormat() { return FViewFormat.get(); }

void TCustomTabData::LoadFormatSettings(const std::string& TableName, uint8_t Store)
{
    const std::string key = "TabFormat\\" + TableName;
    SetCompareKey(SettingsReadInteger(key, "CompareKey", Store, CompareKey));
    SetFirstLineOnly(SettingsReadBool(key, "FirstLineOnly", Store, FirstLineOnly));
    SetRowMask(SettingsReadInteger(key, "RowMask", Store, RowMask));
    SetColMask(SettingsReadInt64(key, "ColMask", Store, ColMask));
}

// ---------------------------------------------------------------- header and lines

int32_t TCustomTabData::GetHeaderLineCount() { return ShowsHeader() ? FHeaderLines->Count() : 0; }

int32_t TCustomTabData::GetHeaderLinesTotal() { return FHeaderLines->Count(); }

void TCustomTabData::GetHeaderLine(int32_t Index, std::string& Text)
{
    Text.clear();
    if (Index >= 0 && Index < FHeaderLines->Count()) Text = FHeaderLines->Get(Index);
}

void TCustomTabData::GetHeaderLineText(int32_t Index, std::string& Text)
{
    if (FHeaderLines->Count() == 0) {
        Text = " ";
    } else {
        GetHeaderLine(std::clamp(Index, 0, FHeaderLines->Count() - 1), Text);
    }
    Text = ApplyColumnMask(Text);
}

void TCustomTabData::GetLine(int32_t Row, std::string& Text)
{
    Text.clear();
    if (OnGetLine) OnGetLine(this, Row, Text);
}

void TCustomTabData::GetLineText(int32_t Row, std::string& Text)
{
    GetLine(Row, Text);
    if (!Text.empty()) return;
    // An empty row keeps the column layout: blanks with the separators of header line 0.
    std::string header;
    GetHeaderLineText(0, header);
    std::u32string chars = Utf8Decode(header);
    for (char32_t& c : chars)
        if (c != U'\u00A6') c = U' ';
    Text = Utf8Encode(chars);
}

void TCustomTabData::GetSearchLine(int32_t Row, std::string& Text)
{
    if (OnGetSearchLine) {
        Text.clear();
        OnGetSearchLine(this, Row, Text);
    } else {
        GetLineText(Row, Text);
    }
}

// ---------------------------------------------------------------- cells

bool TCustomTabData::CheckCell(int32_t Row, int32_t Col, const std::string& CellUPCASE, const std::string& Cell)
{
    bool ok = true;
    if (OnCheckCell) OnCheckCell(this, Row, Col, CellUPCASE, Cell, ok);
    return ok;
}

void TCustomTabData::GetCellEditText(int32_t Row, int32_t Col, std::string& EditText)
{
    if (OnGetCellEditText) OnGetCellEditText(this, Row, Col, EditText);
}

void TCustomTabData::GetCellEditOptions(int32_t Row, int32_t Col, int32_t& MaxLen, uint16_t& Style,
                                        TBtnStyle& BtnStyle, void*& Params)
{
    if (OnGetCellEditOptions) OnGetCellEditOptions(this, Row, Col, MaxLen, Style, BtnStyle, Params);
}

uint16_t TCustomTabData::GetCellStyle(int32_t Row, int32_t Col)
{
    int32_t maxLen = 0;
    uint16_t style = 0;
    TBtnStyle btn = btnsNo;
    void* params = nullptr;
    GetCellEditOptions(Row, Col, maxLen, style, btn, params);
    return style;
}

void TCustomTabData::GetCellHint(int32_t Row, int32_t Col, std::string& Hint, const std::string& DefaultHint)
{
    Row = std::max(0, std::min(Row, GetCount() - 1));
    const int32_t col = VisibleToDataColumn(Col);
    GetColumnHintTitle(col, Hint);
    if (Hint.empty()) Hint = DefaultHint;
    if (OnGetHint) OnGetHint(this, Row, col, Hint);
}

bool TCustomTabData::SetCellText(int32_t Row, int32_t Col, const std::string& CellUPCASE, const std::string& Cell)
{
    const int32_t col = VisibleToDataColumn(Col);
    std::string old;
    GetCellEditText(Row, col, old);
    const bool ok = CheckCell(Row, col, CellUPCASE, Cell);
    if (ok && OnChangeCell) {
        std::string now;
        GetCellEditText(Row, col, now);
        if (Trim(now) != Trim(old)) OnChangeCell(this, Row, col, old, CellUPCASE, Cell);
        NotifyCellChanged(Col, Row, Col, Row, true);
    }
    return ok;
}

void TCustomTabData::CellEnter(int32_t Row, int32_t Col)
{
    const int32_t count = GetCount();
    if (!OnCellEnter || count < 1) return;
    OnCellEnter(this, std::min(Row, count - 1), VisibleToDataColumn(Col));
}

void TCustomTabData::EnterCell(int32_t Row, int32_t Col)
{
    if (Row >= GetCount()) return;
    std::string line;
    GetLineText(Row, line);
    CellEnter(Row, Col);
}

namespace {
bool TabDataButton(const TCellButtonDownEvent& event, TObject* editor, int32_t row, int32_t col, int32_t x, int32_t y,
                   int32_t w, int32_t h, const std::string& text)
{
    bool useDefault = true;
    if (event) event(editor, row, col, x, y, w, h, Trim(text), useDefault);
    return useDefault;
}
}  // namespace

bool TCustomTabData::CellPullDown(TObject* Editor, int32_t Row, int32_t Col, int32_t X, int32_t Y, int32_t W,
                                  int32_t H, const std::string& Text)
{
    return TabDataButton(OnCellPullDown, Editor, Row, Col, X, Y, W, H, Text);
}

bool TCustomTabData::CellUpButton(TObject* Editor, int32_t Row, int32_t Col, int32_t X, int32_t Y, int32_t W,
                                  int32_t H, const std::string& Text)
{
    return TabDataButton(OnCellUpBtnDown, Editor, Row, Col, X, Y, W, H, Text);
}

bool TCustomTabData::CellDownButton(TObject* Editor, int32_t Row, int32_t Col, int32_t X, int32_t Y, int32_t W,
                                    int32_t H, const std::string& Text)
{
    return TabDataButton(OnCellDownBtnDown, Editor, Row, Col, X, Y, W, H, Text);
}

void GetListItemOrEmpty(int32_t Index, const TStringList* List, std::string& Text)
{
    Text.clear();
    if (List && Index >= 0 && Index < List->Count()) Text = List->Get(Index);
}

namespace {
const TStringList* TabDataTitles(TColTitlesSource Source, const TStringList& Format, const TStringList& Sort,
                                 const TStringList& Hints)
{
    switch (Source) {
    case cts_UseFormatTitles: return &Format;
    case cts_UseSortTitles: return &Sort;
    case cts_UseHints: return &Hints;
    default: return nullptr;
    }
}
}  // namespace

void TCustomTabData::GetColumnHintTitle(int32_t Col, std::string& Text)
{
    GetListItemOrEmpty(Col, TabDataTitles(HintColTitlesSource, *FColFormatTitles, *FColSortTitles, *FColHints), Text);
}

void TCustomTabData::GetColumnFormatTitle(int32_t Col, std::string& Text)
{
    GetListItemOrEmpty(Col, TabDataTitles(FormatColTitlesSource, *FColFormatTitles, *FColSortTitles, *FColHints),
                       Text);
}

void TCustomTabData::GetColumnSortTitle(int32_t Col, std::string& Text)
{
    GetListItemOrEmpty(Col, TabDataTitles(SortColTitlesSource, *FColFormatTitles, *FColSortTitles, *FColHints), Text);
}

void TCustomTabData::GetRowFormatTitle(int32_t Row, std::string& Text)
{
    GetListItemOrEmpty(Row, FRowFormatTitles.get(), Text);
}

void TCustomTabData::GetRowFormatHint(int32_t Row, std::string& Text)
{
    if (Row >= 0 && Row < FRowFormatHints->Count())
        Text = FRowFormatHints->Get(Row);
    else
        GetRowFormatTitle(Row, Text);
}

// ---------------------------------------------------------------- rows

bool TCustomTabData::DoInsRow(int32_t Row)
{
    if (DisableInsRow || !OnInsRow) return false;
    bool ok = true;
    FRowEvent = true;
    {
        const TScopeExit finally([&] { FRowEvent = false; });
        OnInsRow(this, Row, ok);
    }
    return ok;
}

bool TCustomTabData::DoDelRow(int32_t Row)
{
    if (!OnDelRow) return false;
    bool ok = true;
    FRowEvent = true;
    {
        const TScopeExit finally([&] { FRowEvent = false; });
        OnDelRow(this, Row, ok);
    }
    return ok;
}

// ---------------------------------------------------------------- shown parts

bool TCustomTabData::ShowsHeader()
{
    if (!FShowheader) return false;
    return !FViewFormat || !FViewFormat->HeaderItem || FViewFormat->HeaderItem->IsShownInActualMode();
}

bool TCustomTabData::ShowsUnits()
{
    if (!FShowUnits || !ShowsHeader()) return false;
    return !FViewFormat || !FViewFormat->UnitsItem || FViewFormat->UnitsItem->IsShownInActualMode();
}

void TCustomTabData::SetVisible(bool Value)
{
    if (Value == FVisible) return;
    FVisible = Value;
    if (HasState(csDesigning)) return;
    for (TTab* tab : FWindows) tab->SetVisible(Value);
}

void TCustomTabData::SetReadOnly(bool Value)
{
    if (Value == ReadOnly) return;
    ReadOnly = Value;
    DataChanged();
}

void TCustomTabData::SetShowheader(bool Value)
{
    if (Value == FShowheader) return;
    FShowheader = Value;
    ColumnsChanged();
}

void TCustomTabData::SetShowUnits(bool Value)
{
    if (Value == FShowUnits) return;
    FShowUnits = Value;
    ColumnsChanged();
}

// ---------------------------------------------------------------- printing

void TCustomTabData::PrintPreview(uint8_t Mode, const std::string& SettingsName)
{
    if (NoPrinter) {
        ShowErrorById(2944);
        return;
    }
    TablePrintServices().PreviewTable(*this, Mode, SettingsName);
}

void TCustomTabData::ExportToExcel(uint8_t Mode, const std::string& SettingsName)
{
    TablePrintServices().ExportTable(*this, Mode, SettingsName);
}

void TTablePrintServices::PreviewTable(TCustomTabData&, uint8_t, const std::string&) {}
void TTablePrintServices::ExportTable(TCustomTabData&, uint8_t, const std::string&) {}
TTablePrintServices* SetTablePrintServices(TTablePrintServices* Services) { return ServiceSlot<TTablePrintServices>().Set(Services); }
TTablePrintServices& TablePrintServices() { return ServiceSlot<TTablePrintServices>().Get(); }

// ---------------------------------------------------------------- TTabData

void TTabData::UpdateColumnCount()
{
    std::string header;
    if (GetHeaderLinesTotal() > 0) GetHeaderLine(0, header);
    FColumnCount = TabDataCellCount(header);
}

bool SamePoint(TPoint A, TPoint B) { return A.X == B.X && A.Y == B.Y; }

int32_t TabStyleToDrawFlags(uint16_t Style)
{
    if (Style & 0x180) return 4 + ((Style & 0x100) ? 1024 : 0);
    return (Style & 0x100) ? 1024 : 0;
}
