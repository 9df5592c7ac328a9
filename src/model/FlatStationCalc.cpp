// The flat station in a calculation run: its heat and primary flow come from the heat-exchanger
// characteristic of its catalog item, its loss from the item's primary Kv.
#include <cmath>

#include "foundation/Errors16.h"
#include "foundation/HeatCarrier.h"
#include "model/EquipmentData.h"
#include "catalogs/DMCatFlatStations.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "catalogs/CatPumps.h"
#include "model/FlatStation.h"

namespace {

constexpr uint8_t FlatCalcKind = 85;
constexpr uint8_t FlatCalcAnalysisKind = 80;
// Field codes of the station's data table.
constexpr uint8_t FlatCalcPumpField = 2, FlatCalcMixField = 3;
// The draw-off field's range (l/min).
constexpr double FlatCalcDrawOffMin = 1;
constexpr double FlatCalcDrawOffMax = 30;

bool FlatCalcEmpty(double v) { return v == EmptyReal; }

TCheckContext FlatCalcContext(TFlatStation& station, uint8_t kind, uint8_t field = 0)
{
    TCheckContext context;
    context.Place = kind;
    context.ObjectNo = station.ElementNumber();
    context.Section1 = station.GetDesignation();
    context.Column = field;
    return context;
}

void FlatCalcPost(TFlatStation& station, uint8_t kind, uint16_t message, const std::string& name = {},
                  double v1 = EmptyReal, double v2 = EmptyReal, uint8_t field = 0)
{
    Errors16().AddErrorObjectNameValues(FlatCalcContext(station, kind, field), message, name, v1, v2);
}

} // namespace

const TCatFlatStationItem* TFlatStation::FlatStationItem() const { return FindCatFlatStation(Symbol); }

std::string TFlatStation::GetPumpDisplaySymbol() const { return Pump ? Pump->GetDisplaySymbol() : std::string(); }

double TFlatStation::TCW() const { return EquipmentData().FlatStations.Settings.ColdWater; }

double TFlatStation::THW() const { return EquipmentData().FlatStations.Settings.HotWater; }

double TFlatStation::TS() const { return EquipmentData().FlatStations.Settings.LowestSupply; }

double TFlatStation::QHW_lmin() const
{
    if (!FlatCalcEmpty(D_QHW_lmin)) return D_QHW_lmin;
    const TCatFlatStationItem* item = FlatStationItem();
    if (item && !FlatCalcEmpty(item->QHWmax_ls)) return item->QHWmax_ls * 60;
    return D_QHW_lmin;
}

double TFlatStation::CircuitFlowMax() const
{
    const TDzialka* pipe = GetSupplyPipe();
    return pipe && !FlatCalcEmpty(pipe->BaseFlow) ? pipe->BaseFlow : 0;
}

double TFlatStation::CircuitHeatMax() const
{
    // The circuit pipe's heat before any flat-station share is what its subtree gives off.
    const TDzialka* pipe = GetSupplyPipe();
    return pipe ? pipe->BaseHeat : 0;
}

double TFlatStation::EmittedHeat()
{
    double result = EmptyReal;
    if (const TCatFlatStationItem* item = FlatStationItem())
        if (item->CalcHeatExchanger(QHW, TR, TCW(), THW(), TS(), QHW_lmin(), VlhHv)) result = QHW;
    DesignHeat = QHW;
    return result;
}

double TFlatStation::ActualEmittedHeat()
{
    DesignHeat = QHW;
    return QHW;
}

void TFlatStation::SelectDiameter()
{
    if (Parent) DiameterIndex = Parent->DiameterIndex;
}

double TFlatStation::ComputeFlow(double t1, double t2)
{
    const TCatFlatStationItem* item = FlatStationItem();
    if (!item || !item->CalcHeatExchanger(QHW, TR, TCW(), THW(), TS(), QHW_lmin(), VlhHv)) VlhHv = EmptyReal;
    // A failed characteristic leaves the flow unknown rather than a product of the empty value.
    Flow = FlatCalcEmpty(VlhHv) ? EmptyReal : HeatCarrierDensity((t1 + t2) / 2) * VlhHv / 3600000;
    DesignHeat = QHW;
    return Flow;
}

double TFlatStation::PressureLoss()
{
    const TCatFlatStationItem* item = FlatStationItem();
    const double v = VolumeFlow;
    if (!item || FlatCalcEmpty(v) || v == 0) return 0;
    const double kv = item->KvH2OAt(v);
    // An item without a primary Kv (a new item's coefficients are 0) puts no resistance in the
    // way, rather than an infinite one that stops the run.
    if (!(kv > 0) || !std::isfinite(kv)) return 0;
    // A section without length loses only what its Kv takes.
    const double q = v / kv;
    return 100000 * q * q;
}

void TFlatStation::CheckConnections(int32_t)
{
    if (CoolingRunOf(*this)) {
        FlatCalcPost(*this, 0, 59086);
        return;
    }
    const bool second = HasSecondConnectorPair();
    if (!StartNode || !EndNode || !SecondSupplyNode || !SecondReturnNode) ConnectWithOthers();
    TErrors& errors = Errors16();
    if (!StartNode) errors.AddError(0, ElementNumber(), 0, 0, 59090);
    if (!EndNode) errors.AddError(0, ElementNumber(), 0, 0, 59091);
    if (second && !SecondSupplyNode) errors.AddError(0, ElementNumber(), 0, 0, 59092);
    if (second && !SecondReturnNode) errors.AddError(0, ElementNumber(), 0, 0, 59093);
    FHeightDifference = 0;
}

void TFlatStation::CheckData()
{
    const TCatFlatStationItem* item = FlatStationItem();
    if (Symbol.empty()) {
        FlatCalcPost(*this, FlatCalcKind, 60105);
    } else if (item) {
        const double q = QHW_lmin();
        if (FlatCalcEmpty(q) || q < FlatCalcDrawOffMin || q > FlatCalcDrawOffMax)
            FlatCalcPost(*this, FlatCalcKind, 60107, {}, FlatCalcDrawOffMin, FlatCalcDrawOffMax);
    } else {
        FlatCalcPost(*this, FlatCalcKind, 60106, Symbol);
    }
    if (HasMixModule() || HasPumpModule())
        if (!AcceptsHeatingPump(SymbolPumpHv()))
            Errors16().AddErrorTwoNames(FlatCalcKind, ElementNumber(), 0, FlatCalcPumpField, 60108, SymbolPumpHv(),
                                        Symbol);
    if (!item || !item->HasMixModule()) return;
    const TDOgol* general = GeneralDataOf(*this);
    const bool supplyGiven = general && general->SupplyTemperature != TDOgol::EmptyInt16;
    if (FlatCalcEmpty(Tmix))
        FlatCalcPost(*this, FlatCalcKind, 60109, Symbol, EmptyReal, EmptyReal, FlatCalcMixField);
    else if (supplyGiven && Tmix >= general->SupplyTemperature + 0.0001)
        FlatCalcPost(*this, FlatCalcKind, 60110, {}, Tmix, general->SupplyTemperature, FlatCalcMixField);
}

void TFlatStation::ReportFlowDeviation(double percent)
{
    const double p = PressureExcess();
    if (percent > 10)
        FlatCalcPost(*this, FlatCalcAnalysisKind, 59087, {}, p, percent);
    else if (percent < -10 && p >= 0)
        FlatCalcPost(*this, FlatCalcAnalysisKind, 59089, {}, -percent);
    else if (percent < -10)
        FlatCalcPost(*this, FlatCalcAnalysisKind, 59088, {}, -p, -percent);
}

void TFlatStation::ReportPressureExcess(double pressure)
{
    // Without an available pressure no share of it can be told.
    if (!(pressure > 0)) return;
    const double p = PressureExcess();
    if (!FlatCalcEmpty(p) && p / pressure > 0.8)
        Errors16().AddErrorObjectValues(FlatCalcAnalysisKind, ElementNumber(), 0, 0, 60120, GetDesignation(), p,
                                        p / pressure * 100);
}
