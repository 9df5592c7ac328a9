#include "controls/LinesDataSource16.h"

#include "foundation/Utils16.h"

namespace {
// The run-time error of a call of an abstract method.
constexpr int AbstractCallError = 211;
} // namespace

TLinesDataSource16::TLinesDataSource16(TComponent* AOwner) : TCompare16(AOwner) {}

int32_t TLinesDataSource16::GetCount()
{
    if (HasState(csDesigning)) return 10;
    int32_t count = 0;
    if (OnGetCount) OnGetCount(this, count);
    return count;
}

std::string TLinesDataSource16::GetLine(int32_t) { RaiseRunError16(AbstractCallError); }

std::string TLinesDataSource16::GetHeaderLine(int32_t) { RaiseRunError16(AbstractCallError); }

void TLinesDataSource16::DrawCell(int32_t, TCanvas&, const TRect&) { RaiseRunError16(AbstractCallError); }

bool TLinesDataSource16::SetCurrent(int32_t index)
{
    if (index < 0 || index >= GetCount()) return false;
    FCurrent = index;
    return true;
}

int32_t TLinesDataSource16::GetRowPrnLines(int32_t index, int32_t cXChar, int32_t LineHeight, int32_t FreeLines,
                                           int32_t BodyWidth)
{
    int32_t count = 1;
    if (OnGetRowPrnLinesNo) OnGetRowPrnLinesNo(index, cXChar, LineHeight, FreeLines, BodyWidth, count);
    return count;
}

int32_t TLinesDataSource16::GetMinPrnLines()
{
    int32_t count = 1;
    if (OnGetMinPrnLines) OnGetMinPrnLines(FCurrent, count);
    return count;
}
