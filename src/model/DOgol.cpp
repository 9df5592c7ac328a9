#include "model/DOgol.h"

#include <algorithm>
#include <cstring>

#include "foundation/Errors16.h"
#include "foundation/HeatCarrier.h"
#include "catalog16/DKRur.h"
#include "catalog16/DaneKat.h"
#include "foundation/EmptyValues.h"
#include "foundation/HvFileStream.h"
#include "foundation/StreamValues16.h"
#include "platform/rtl/CodePages.h"
#include "foundation/Utils16.h"
#include "model/ShellServices.h"
#include "platform/rtl/SysUtils.h"

double CalcAuthorityLimit = 0.304;

namespace {

constexpr uint8_t DOgolErrorPlace = 10;
constexpr int DOgolTextLength = 50;
constexpr int DOgolFileNameLength = 255;
constexpr int DOgolSymbolLength = 8;
// The first file versions with the carrier fields and with the pressure-drop fields.
constexpr uint8_t DOgolCarrierVersion = 6;
constexpr uint8_t DOgolPressureDropVersion = 4;
constexpr uint8_t DOgolOnlyFourTypesVersion = 8;
constexpr int DOgolOldTypeCount = 4;
// Supply temperatures below this are cooling.
constexpr int DOgolCoolingBelow = 19;
constexpr int DOgolRoomTemperature = 21;
constexpr int DOgolGlycolLimit = 126;
constexpr double DOgolViscosityLimit = 2e-5;

// A short string in a field of fixed width: a length byte and `width` bytes. A length beyond
// the field is cut to it.
std::string DOgolReadFixedStr(TObjectStream16& s, int width)
{
    uint8_t buf[256] = {};
    s.ReadBuffer(buf, width + 1);
    const int n = std::min<int>(buf[0], width);
    return AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(buf + 1), static_cast<size_t>(n)));
}

void DOgolWriteFixedStr(TObjectStream16& s, const std::string& text, int width)
{
    std::string ansi = Utf8ToAnsi(text);
    if (static_cast<int>(ansi.size()) > width) ansi.resize(static_cast<size_t>(width));
    uint8_t buf[256] = {};
    buf[0] = static_cast<uint8_t>(ansi.size());
    std::memcpy(buf + 1, ansi.data(), ansi.size());
    s.WriteBuffer(buf, width + 1);
}

// A text cut to what its field holds, counted in characters.
std::string DOgolCut(const std::string& text, int width) { return AnsiToUtf8(Utf8ToAnsi(text).substr(0, width)); }

void DOgolReadPipeType(TObjectStream16& s, TDOgol::TPipeType& t)
{
    t.Symbol = DOgolReadFixedStr(s, DOgolSymbolLength);
    t.MinDn = ReadValue16<int16_t>(s);
    t.MaxDn = ReadValue16<int16_t>(s);
    t.Roughness = ReadReal48Value16(s);
    t.Scale = ReadReal48Value16(s);
    t.MinVelocityFactor = ReadReal48Value16(s);
    t.MaxVelocityFactor = ReadReal48Value16(s);
}

void DOgolWritePipeType(TObjectStream16& s, const TDOgol::TPipeType& t)
{
    DOgolWriteFixedStr(s, t.Symbol, DOgolSymbolLength);
    WriteValue16<int16_t>(s, t.MinDn);
    WriteValue16<int16_t>(s, t.MaxDn);
    WriteReal48Value16(s, t.Roughness);
    WriteReal48Value16(s, t.Scale);
    WriteReal48Value16(s, t.MinVelocityFactor);
    WriteReal48Value16(s, t.MaxVelocityFactor);
}

void DOgolReadParams(TObjectStream16& s, TDOgol::TParams& p)
{
    uint8_t b[TDOgol::ParamsSize];
    s.ReadBuffer(b, sizeof b);
    int16_t w[5];
    std::memcpy(w, b, sizeof w);
    p.Rmax = w[0];
    p.GravityShare = w[1];
    p.MaxGainsShare = w[2];
    p.dTmin = w[3];
    p.dTmax = w[4];
    uint8_t* sw[] = {&p.RequiredAuthority, &p.IncreaseRadiatorOutput, &p.AnalyseFlow, &p.CorrectDiameters,
                     &p.FullFittingsList, &p.SourceInAuthorities, &p.SkipMinPresetLoss};
    for (size_t i = 0; i < std::size(sw); ++i) *sw[i] = b[10 + i];
    std::memcpy(p.Reserved.data(), b + 17, p.Reserved.size());
}

void DOgolWriteParams(TObjectStream16& s, const TDOgol::TParams& p)
{
    uint8_t b[TDOgol::ParamsSize] = {};
    const int16_t w[5] = {p.Rmax, p.GravityShare, p.MaxGainsShare, p.dTmin, p.dTmax};
    std::memcpy(b, w, sizeof w);
    const uint8_t sw[] = {p.RequiredAuthority, p.IncreaseRadiatorOutput, p.AnalyseFlow, p.CorrectDiameters,
                          p.FullFittingsList, p.SourceInAuthorities, p.SkipMinPresetLoss};
    std::memcpy(b + 10, sw, sizeof sw);
    std::memcpy(b + 17, p.Reserved.data(), p.Reserved.size());
    s.WriteBuffer(b, sizeof b);
}

void DOgolPost(int32_t row, uint8_t field, uint16_t messageId, const std::string& name = {}, double v1 = EmptyReal,
               double v2 = EmptyReal)
{
    Errors16().AddFieldError(DOgolErrorPlace, row, field, messageId, name, v1, v2);
}

}  // namespace

TDOgol::TDOgol()
{
    UpdateFixedPipeTypes();
    Modified = false;
}

bool TDOgol::Edit(TComponent* owner, TErrorItem16* error)
{
    return ShellServices().EditGeneralData(owner, *this, error);
}

double TDOgol::ZoneTemperature(int zone)
{
    if (zone < 0 || zone >= ZoneCount) return EmptyReal;
    if (zone <= 4) return -16.0 - 2.0 * zone;
    if (zone <= 60) return -static_cast<double>(zone);
    return zone - 65.0;
}

void TDOgol::Load(TObjectStream16& s)
{
    const uint8_t version = ProjectFileTable16.VersionIndex;
    ProjectName = DOgolReadFixedStr(s, DOgolTextLength);
    Location = DOgolReadFixedStr(s, DOgolTextLength);
    Designer = DOgolReadFixedStr(s, DOgolTextLength);
    HeatLoadFileName = DOgolReadFixedStr(s, DOgolFileNameLength);
    Variant = ReadValue16<int16_t>(s);
    if (version <= DOgolCarrierVersion) {
        Zone = ReadValue16<int16_t>(s);
        StoredValue = ReadReal48Value16(s);
        Carrier = ReadValue16<uint8_t>(s);
        Concentration = ReadReal48Value16(s);
    } else {
        Zone = NoZone;
        StoredValue = EmptyReal;
        Carrier = 0;
        Concentration = EmptyReal;
    }
    if (Zone < NoZone || Zone >= ZoneCount) Zone = NoZone;
    // A carrier code this program does not know is water.
    if (Carrier > 2) Carrier = 0;
    if (version <= DOgolPressureDropVersion) {
        MinValveLoss = ReadReal48Value16(s);
        MinRegulatorLoss = ReadReal48Value16(s);
        MinThermostaticLoss = ReadReal48Value16(s);
        GainsShare = ReadValue16<int16_t>(s);
    } else {
        MinValveLoss = MinRegulatorLoss = MinThermostaticLoss = EmptyReal;
        GainsShare = 100;
        // The older zone list began with the five lettered zones, now at their temperatures.
        if (Zone >= 0 && Zone <= 4) Zone = static_cast<int16_t>(16 + 2 * Zone);
    }
    SupplyTemperature = ReadValue16<int16_t>(s);
    TemperatureDifference = ReadValue16<int16_t>(s);
    SourcePressureLoss = ReadReal48Value16(s);
    WaterVolume = ReadReal48Value16(s);
    AvailablePressure = ReadReal48Value16(s);
    DOgolReadParams(s, Params);
    const int typesInFile = version >= DOgolOnlyFourTypesVersion ? DOgolOldTypeCount : StoredPipeTypes;
    for (int i = 0; i < PipeTypeCount; ++i) {
        if (i < typesInFile) DOgolReadPipeType(s, PipeTypes[static_cast<size_t>(i)]);
        else PipeTypes[static_cast<size_t>(i)] = TPipeType{};
    }
    if (version <= DOgolPressureDropVersion) {
        MinAuthority = ReadReal48Value16(s);
        OutputIncrease = ReadValue16<int16_t>(s);
    } else {
        MinAuthority = 0.3;
        OutputIncrease = 15;
    }
    OutdoorTemperature = ZoneTemperature(Zone);
    StoredFullFittingsList = Params.FullFittingsList;
    Params.FullFittingsList = 0;
    UpdateFixedPipeTypes();
    Modified = false;
}

void TDOgol::Store(TObjectStream16& s)
{
    DOgolWriteFixedStr(s, ProjectName, DOgolTextLength);
    DOgolWriteFixedStr(s, Location, DOgolTextLength);
    DOgolWriteFixedStr(s, Designer, DOgolTextLength);
    DOgolWriteFixedStr(s, HeatLoadFileName, DOgolFileNameLength);
    WriteValue16<int16_t>(s, Variant);
    WriteValue16<int16_t>(s, Zone);
    WriteReal48Value16(s, StoredValue);
    WriteValue16<uint8_t>(s, Carrier);
    WriteReal48Value16(s, Concentration);
    WriteReal48Value16(s, MinValveLoss);
    WriteReal48Value16(s, MinRegulatorLoss);
    WriteReal48Value16(s, MinThermostaticLoss);
    WriteValue16<int16_t>(s, GainsShare);
    WriteValue16<int16_t>(s, SupplyTemperature);
    WriteValue16<int16_t>(s, TemperatureDifference);
    WriteReal48Value16(s, SourcePressureLoss);
    WriteReal48Value16(s, WaterVolume);
    WriteReal48Value16(s, AvailablePressure);
    DOgolWriteParams(s, Params);
    for (int i = 0; i < StoredPipeTypes; ++i) DOgolWritePipeType(s, PipeTypes[static_cast<size_t>(i)]);
    WriteReal48Value16(s, MinAuthority);
    WriteValue16<int16_t>(s, OutputIncrease);
}

void TDOgol::UpdateFixedPipeTypes()
{
    TDKRur* series[2] = {nullptr, nullptr};
    if (DaneKat) {
        series[0] = DaneKat->DefaultCopperPipe.get();
        series[1] = DaneKat->DefaultSteelPipe.get();
    }
    for (int k = 0; k < 2; ++k) {
        const int slot = StoredPipeTypes + k;
        if (DaneKat) {
            DaneKat->SetSlotSeries(slot, series[k]);
            const auto i = static_cast<size_t>(slot);
            const double factor = k == 0 ? 1.0 : 3.0;
            DaneKat->Roughness[i] = 0;
            DaneKat->ScaleLayer[i] = 0;
            DaneKat->MinVelocityFactor[i] = factor;
            DaneKat->MaxVelocityFactor[i] = factor;
        }
        TPipeType& t = PipeTypes[static_cast<size_t>(slot)];
        t.Symbol = series[k] ? DOgolCut(series[k]->GetSymbol(), DOgolSymbolLength) : std::string();
    }
}

double TDOgol::GetSummary(int offset) const
{
    if (offset < 0 || offset + 6 > SummarySize) return EmptyReal;
    return Real48ToDouble(Summary.data() + offset);
}

void TDOgol::SetSummary(int offset, double value)
{
    if (offset < 0 || offset + 6 > SummarySize) return;
    DoubleToReal48(value, Summary.data() + offset);
}

double TDOgol::GetSourcePressure() const
{
    const double needed = SourcePressureLoss + GetSummary(6);
    if (AvailablePressure != EmptyReal && AvailablePressure > needed) return AvailablePressure;
    return needed;
}

void TDOgol::ResetResults()
{
    if (SupplyTemperature != EmptyInt16 && TemperatureDifference != EmptyInt16)
        SetSummary(12, SupplyTemperature - TemperatureDifference);
    else
        SetSummary(12, EmptyReal);
    std::fill(Summary.begin() + 18, Summary.begin() + 18 + 104, 0);
}

void TDOgol::SumResults()
{
    const double p = Params.MaxGainsShare;
    SetSummary(54, GetSummary(18) + GetSummary(24) + GetSummary(30) + GetSummary(36) + GetSummary(48));
    SetSummary(60, GetSummary(30) * (100 - p) / 100 + GetSummary(24) + GetSummary(36) + GetSummary(74));
    SetSummary(36, GetSummary(36) * p / 100);
    SetSummary(30, GetSummary(30) * p / 100);
}

void TDOgol::CheckAndPrepare()
{
    CalcAuthorityLimit = MinAuthority + 0.004;
    // The regulators' least drop is read by the catalog formulas during the run.
    MinRegulatorDrop = MinRegulatorLoss;
    if (Variant == EmptyInt16) DOgolPost(0, 14, 59020);
    if (Zone == NoZone) {
        DOgolPost(0, 21, 55027);
        OutdoorTemperature = EmptyReal;
    } else {
        OutdoorTemperature = ZoneTemperature(Zone);
    }
    const bool hasTp = SupplyTemperature != EmptyInt16;
    const bool hasDt = TemperatureDifference != EmptyInt16;
    if (!hasTp) DOgolPost(0, 15, 59022);
    if (!hasDt) DOgolPost(0, 16, 59023);
    if (hasTp && hasDt) {
        const int tp = SupplyTemperature, dt = TemperatureDifference;
        if (tp >= DOgolCoolingBelow && tp - dt < DOgolRoomTemperature) DOgolPost(0, 16, 59024);
        if (tp < DOgolCoolingBelow && tp + dt >= DOgolRoomTemperature) DOgolPost(0, 16, 59025);
    }
    if (Carrier != 0 && hasTp && SupplyTemperature >= DOgolGlycolLimit) DOgolPost(0, 15, 59043, {}, SupplyTemperature);
    if (SourcePressureLoss == EmptyReal) DOgolPost(0, 17, 59028);
    if (WaterVolume == EmptyReal) DOgolPost(0, 18, 59030);
    if (Carrier == 0 || Concentration != EmptyReal) {
        SetHeatCarrier(Carrier, Carrier == 0 ? 0.0 : Concentration);
        if (hasTp) {
            const double freezing = HeatCarrierFreezingPoint(Carrier == 0 ? 0.0 : Concentration);
            if (freezing + 3 > SupplyTemperature) DOgolPost(0, 15, 59044, {}, SupplyTemperature, freezing);
            const double viscosity = HeatCarrierViscosity(SupplyTemperature);
            if (viscosity > DOgolViscosityLimit) DOgolPost(0, 23, 59045, {}, viscosity);
        }
    } else {
        DOgolPost(0, 23, 59031);
    }
    for (int i = 0; i < StoredPipeTypes; ++i) {
        TPipeType& t = PipeTypes[static_cast<size_t>(i)];
        TDKRur* series = DaneKat && !IsBlankStr(t.Symbol) ? DaneKat->FindPipe(Trim(t.Symbol)) : nullptr;
        if (!series) {
            if (!IsBlankStr(t.Symbol)) DOgolPost(i, 19, 59032, t.Symbol);
            continue;
        }
        t.Symbol = DOgolCut(series->GetSymbol(), DOgolSymbolLength);
        series->Slot = static_cast<uint8_t>(i);
        if (t.MinDn == EmptyInt16) DOgolPost(i, 19, 59033, t.Symbol);
        else if (!series->HasDn(t.MinDn)) DOgolPost(i, 19, 59034, t.Symbol, t.MinDn);
        if (t.MaxDn == EmptyInt16) DOgolPost(i, 19, 59035, t.Symbol);
        else if (!series->HasDn(t.MaxDn)) DOgolPost(i, 19, 59036, t.Symbol, t.MaxDn);
        if (t.MinDn != EmptyInt16 && t.MaxDn != EmptyInt16 && t.MinDn > t.MaxDn)
            DOgolPost(i, 19, 59037, t.Symbol, t.MinDn, t.MaxDn);
        double k = t.Roughness;
        if (DaneKat->CheckPipeRoughness(t.Symbol, k) != PipeCheckOk) DOgolPost(i, 19, 59038, t.Symbol, t.Roughness);
        if (t.Scale == EmptyReal) DOgolPost(i, 19, 59039, t.Symbol);
        if (t.MinVelocityFactor == EmptyReal) DOgolPost(i, 19, 59040, t.Symbol);
        if (t.MaxVelocityFactor == EmptyReal) DOgolPost(i, 19, 59041, t.Symbol);
        DaneKat->FillSlot(i, t.Symbol, t.MinDn, t.MaxDn, t.Roughness, t.Scale, t.MinVelocityFactor,
                          t.MaxVelocityFactor);
    }
    UpdateFixedPipeTypes();
}
