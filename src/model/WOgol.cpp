#include "model/WOgol.h"

#include <cstring>

#include "catalog16/DKRur.h"
#include "catalog16/DaneKat.h"
#include "foundation/EmptyValues.h"
#include "foundation/Errors16.h"
#include "foundation/Formatting.h"
#include "foundation/HeatCarrier.h"
#include "foundation/HvFileStream.h"
#include "foundation/ObjStream16.h"
#include "foundation/StreamValues16.h"
#include "model/Dzialka.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr uint16_t WOgolMsgUnknownPipe = 54183;
// The first results version with the Kv factors (3.20).
constexpr uint8_t WOgolFactorsVersion = 4;
// ValueA's float for no value.
constexpr float WOgolNoValueA = -1e10f;

constexpr uint16_t WOgolMsgType = 56000;
constexpr uint16_t WOgolMsgCarrier = 55049;
constexpr int WOgolTextWidth = 50;
constexpr int WOgolSymbolWidth = 8;
constexpr int WOgolValueWidth = 8;

std::string WOgolReal(double value, int decimals = 0) { return RealToText(WOgolValueWidth, decimals, value); }

double WOgolInt16Value(int16_t value) { return value == TDOgol::EmptyInt16 ? EmptyReal : value; }

}  // namespace

void TWOgol::LoadResults(TObjectStream16& s)
{
    const uint8_t version = ResultsFileTable16.VersionIndex;
    {
        // The general data of a results file are in the project form of the same version.
        TFileVersionIndexScope16 projectVersion(ProjectFileTable16, version);
        Load(s);
    }
    BufferReserve = EmptyReal;
    s.ReadBuffer(Summary.data(), SummarySize);
    QSummer = ValueA = ValueB = EmptyReal;
    if (version == 0) {
        QSummer = ReadReal48Value16(s);
        // Older writers left one empty real where the two values are now.
        const int64_t at = s.GetPosition();
        if (ReadReal48Value16(s) != EmptyReal) {
            s.SetPosition(at);
            const float a = ReadValue16<float>(s);
            const int16_t b = ReadValue16<int16_t>(s);
            if (a != WOgolNoValueA) ValueA = a;
            if (b != 0) ValueB = b / 100.0;
        }
    }
    CalcDate.Load(s);
    if (version <= WOgolFactorsVersion) {
        Factor = ReadReal48Value16(s);
        Factor2 = ReadReal48Value16(s);
    } else {
        Factor = Factor2 = 1.0;
    }
    ResultsKvFactor = Factor;
    for (int k = 0; k < StoredPipeTypes; ++k) {
        const TPipeType& t = PipeTypes[static_cast<size_t>(k)];
        const int slot = k + ResultsSeriesShift;
        TDKRur* series = DaneKat && !IsBlankStr(t.Symbol) ? DaneKat->FindPipe(Trim(t.Symbol)) : nullptr;
        if (!series) {
            if (!IsBlankStr(t.Symbol)) Errors16().AddMessageName(WOgolMsgUnknownPipe, t.Symbol);
            if (DaneKat) DaneKat->SetSlotSeries(slot, nullptr);
            continue;
        }
        DaneKat->FillSlot(slot, t.Symbol, t.MinDn, t.MaxDn, t.Roughness, t.Scale, t.MinVelocityFactor,
                          t.MaxVelocityFactor);
    }
    InstallationWaterVolume = EmptyReal;
}

int TWOgol::KeepTogether(int line)
{
    switch (line) {
    case 0: case 5: case 29: case 37: return 4;
    case 10: case 34: return 2;
    case 13: return 5;
    case 19: return 7;
    case 4: case 9: case 12: case 18: case 28: case 33: case 36: return -1;
    default: return 1;
    }
}

std::string TWOgol::GeneralLine(int line, bool cooling, int mixingPumps) const
{
    const auto text = [](uint16_t id) { return LoadStr(id); };
    const auto block = [this](int offset) { return WOgolReal(GetSummary(offset)); };
    const auto count = [this](int offset) {
        int16_t v = 0;
        std::memcpy(&v, Summary.data() + offset, sizeof v);
        return SmallIntToText(v, WOgolValueWidth);
    };
    const auto pair = [&](uint16_t first, int countAt, uint16_t second, int valueAt) {
        return text(first) + count(countAt) + text(second) + block(valueAt);
    };
    switch (line) {
    case 0: return text(56239) + PadRightText(ProjectName, WOgolTextWidth, true);
    case 1: return text(56240) + PadRightText(Location, WOgolTextWidth, true);
    case 2: return text(56241) + PadRightText(Designer, WOgolTextWidth, true);
    case 3: {
        TDateTime date = 0;
        return text(56242) + (TryEncodeDate(CalcDate.Year, CalcDate.Month, CalcDate.Day, date) ? DateToStr(date) : "");
    }
    case 5: return text(cooling ? 56243 : 56244);
    case 6: {
        const double supply = WOgolInt16Value(SupplyTemperature);
        const double drop = WOgolInt16Value(TemperatureDifference);
        const double back = supply == EmptyReal || drop == EmptyReal ? EmptyReal : supply - drop;
        return text(56245) + WOgolReal(supply, 2) + text(56246) + WOgolReal(back, 2);
    }
    case 7: return text(56247) + WOgolReal(GetSummary(12), 2);
    case 8: {
        std::string s = text(56248) + text(static_cast<uint16_t>(WOgolMsgCarrier + Carrier));
        if (Carrier != 0) s += text(56249) + WOgolReal(Concentration);
        return s;
    }
    case 10: return text(cooling ? 56250 : 56251);
    case 11: return text(56252) + WOgolReal(SourcePressureLoss) + text(56253) + WOgolReal(WaterVolume);
    case 13: return text(56254);
    case 14: case 15: case 16: case 17: {
        const std::string type = text(WOgolMsgType);
        const int first = (line - 14) * 4;
        const auto cell = [&](int k) {
            return PadRightText(PipeTypes[static_cast<size_t>(first + k)].Symbol, WOgolSymbolWidth, true);
        };
        const auto letter = [&](int k) { return PipeTypeLetter(first + k); };
        return "%N " + type + " " + letter(0) + ":¦%C" + cell(0) + "¦%N  " + type + " " + letter(1) + ":¦%C" +
               cell(1) + "¦%N " + type + " " + letter(2) + ":¦%C" + cell(2) + "¦%N" + type + " " + letter(3) +
               ":¦%C" + cell(3);
    }
    case 19: return text(mixingPumps == 0 ? 56255 : 56256) + WOgolReal(GetSourcePressure());
    case 20: return cooling ? std::string() : text(56257) + block(SummaryMinBranchLoss);
    case 21: return text(56258) + WOgolReal(GetSummary(SummaryMainFlow), 3);
    case 22: return text(56259) + WOgolReal(InstallationWaterVolume);
    case 23: return text(cooling ? 56260 : 56261) + WOgolReal(SupplyRoot ? SupplyRoot->DesignHeat : EmptyReal);
    case 24: return text(56262) + block(60);
    case 25: return text(56264) + WOgolReal(BufferReserve);
    case 26: return text(56265) + WOgolReal(QWinter);
    case 27: return text(56266) + WOgolReal(QSummer);
    case 29: return text(56267);
    case 30: return pair(56268, 66, 56269, 74);
    case 31: return pair(56270, 68, 56271, 80);
    case 32: return text(56272) + block(18) + text(56273) + block(30);
    case 34: return text(56274);
    case 35: return text(56275) + block(24) + text(56276) + block(36);
    case 37: return text(56277);
    case 38: return pair(56278, 70, 56279, 86);
    case 39: return pair(56280, 72, 56281, 92);
    case 40: {
        const double a = GetSummary(18), b = GetSummary(24);
        return text(56282) + block(42) + text(56283) + WOgolReal(a == EmptyReal || b == EmptyReal ? EmptyReal : a + b);
    }
    default: return {};
    }
}

void TWOgol::AfterLoad()
{
    if (IsEmptyReal(ValueA) && IsEmptyReal(ValueB)) return;
    const double heat = SupplyRoot ? SupplyRoot->DesignHeat : EmptyReal;
    if (IsEmptyReal(heat)) {
        QWinter = EmptyReal;
        return;
    }
    QWinter = heat + (!IsEmptyReal(BufferReserve) && BufferReserve > 0 ? BufferReserve : 0);
}
