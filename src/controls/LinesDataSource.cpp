#include "controls/LinesDataSource.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

// ---------------------------------------------------------------- TCustomCelData

uint8_t TCustomCelData::GetKind()
{
    if (Kind == 4 && Row) return Row->Kind;
    return Kind;
}

int32_t TCustomCelData::GetCellAlignment()
{
    switch (GetTypeCode() & 0x7F) {
    case 2: case 3: case 4: case 5: case 7: case 10:
        return 1;
    case 6: case 12:
        return 2;
    default:
        return 0;
    }
}

int32_t TCustomCelData::GetAlignment()
{
    switch (GetDataType()) {
    case 1: case 2: case 4: case 6: case 7: case 8: case 9: case 10:
        return 2;
    default:
        return 0;
    }
}

TColor TCustomCelData::GetBackgroundColor() { return GetKind() == 1 ? clSilver : clWindow; }

void TCustomCelData::GetCellStyle(TCelStyle& style)
{
    style.Styles = static_cast<int32_t>(static_cast<uint32_t>(Style[0]) | (static_cast<uint32_t>(Style[1]) << 8) |
                                        (static_cast<uint32_t>(Style[2]) << 16) | (static_cast<uint32_t>(Style[3]) << 24));
    style.State = State;
    style.BackColor = BackColor;
    style.Extra = StyleValue;
}

bool TCustomCelData::IsEmpty()
{
    std::string text;
    GetText(text);
    return Trim(text).empty();
}

// ---------------------------------------------------------------- TCustomLineData

TCustomLineData::~TCustomLineData() { Clear(); }

TCustomCelData* TCustomLineData::Add(std::unique_ptr<TCustomCelData> cell)
{
    cell->Row = this;
    FCells.push_back(std::move(cell));
    return FCells.back().get();
}

void TCustomLineData::Clear() { FCells.clear(); }

TCustomCelData* TCustomLineData::GetCell(int32_t index) const
{
    if (index < 0 || index >= GetCellCount()) TList::Error(LoadStr(SListIndexError), index);
    return FCells[static_cast<size_t>(index)].get();
}

// ---------------------------------------------------------------- TLinesDataSource

TLinesDataSource::TLinesDataSource(TComponent* AOwner) : TCompare(AOwner) {}

int32_t TLinesDataSource::GetCount()
{
    if (HasState(csDesigning)) return 10;
    int32_t count = 0;
    if (OnGetCount) OnGetCount(this, count);
    return count;
}

bool TLinesDataSource::SetCurrent(int32_t index, int32_t count)
{
    if (index < 0 || index >= count) return false;
    FCurrent = index;
    return true;
}

int32_t TLinesDataSource::GetMinPrnLines(int32_t index)
{
    int32_t count = 1;
    if (OnGetMinPrnLines) OnGetMinPrnLines(this, index, count);
    return count;
}

int32_t TLinesDataSource::GetRowPrnLines(int32_t index, int32_t cXChar, int32_t LineHeight, int32_t FreeLines,
                                         int32_t BodyWidth)
{
    int32_t count = 1;
    if (OnGetRowPrnLinesNo) OnGetRowPrnLinesNo(this, index, cXChar, LineHeight, FreeLines, BodyWidth, count);
    return count;
}
