// Mixing systems and pump groups in the calculation. Behind a mixing system the installation is
// one of its own, fed by the mixing system; the primary network sees it as a zone, a receiver
// that needs what the secondary network needs. The diameter correction and the valves stage work
// the secondary networks out one by one, then the primary network with the zones as receivers,
// then finish every zone: its regulating valve, its pump and its warnings.
#include "calc/MixingCalc.h"

#include <algorithm>
#include <cmath>

#include "calc/CalcRun.h"
#include "foundation/Errors16.h"
#include "foundation/HeatCarrier.h"
#include "calc/Obieg.h"
#include "calc/PressureWalks.h"
#include "catalog16/DKRur.h"
#include "catalog16/DaneKat.h"
#include "catalog16/Dzt0.h"
#include "foundation/EmptyValues.h"
#include "model/ArmAkces.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/NastDzt.h"
#include "model/Odbior.h"
#include "model/Przew.h"
#include "model/PrzewCalc.h"
#include "model/StrefaZmiesz.h"
#include "model/Zmiesz.h"
#include "platform/rtl/Utf8.h"
#include "foundation/CachedCast.h"

namespace {

constexpr uint8_t MixPlaceSystem = 75;
constexpr uint8_t MixPlaceValve = 50;
constexpr uint16_t MixMsgAuthorityFarTooSmall = 59006;
constexpr uint16_t MixMsgAuthorityTooSmall = 58006;
constexpr uint16_t MixMsgAuthorityTooLarge = 58007;
constexpr uint16_t MixMsgExcess = 60066;
constexpr uint16_t MixMsgRatio = 60067;
constexpr uint16_t MixMsgPumpTooStrong = 60069;
constexpr uint16_t MixMsgPumpTooWeak = 60070;
constexpr uint16_t MixMsgPumpNotNeeded = 60215;
constexpr uint16_t MixMsgPumpTooSmall = 60216;
constexpr double MixEmpty = EmptyReal;
constexpr double MixLeastRatio = 1.5;
constexpr double MixAuthorityMin = 0.3;
constexpr double MixAuthorityMax = 0.7;
constexpr double MixLeastPressure = 1;
// Kv of a valve without catalog data: it loses nothing.
constexpr double MixOpenKv = 1000000;

double MixValue(double v) { return v == MixEmpty ? 0 : v; }

bool MixPumpGroup(uint8_t v) { return v == 7 || v == 8 || v == 16; }
bool MixHeaderOrBuffer(uint8_t v) { return v == 5 || (v >= 12 && v <= 15); }

std::string MixName(const TGraphObject16& object)
{
    if (const auto* fitting = CachedCast<const TArmObject>(&object)) return Utf8Left(fitting->Symbol, 32);
    if (const auto* equipment = CachedCast<const TSymbolZmieszObject>(&object))
        return Utf8Left(equipment->Symbol, 32);
    return std::to_string(object.ObjectNumber);
}

// Pa a valve of that Kv loses at the volume flow (m³/h).
double MixValveDrop(double volumeFlow, double kv)
{
    const double x = MixValue(volumeFlow) / kv;
    return x * x * 100000;
}

TDKDzt0* MixValveData(TGraphObject16* valve)
{
    auto* fitting = CachedCast<TArmObject>(valve);
    if (!fitting) return nullptr;
    return fitting->AssignedItem ? fitting->AssignedItem : fitting->GetCatalogItem();
}

// The valve's own size for the section's pipe. A catalog valve that has none is named with the
// DN of the pipe it stands on and is taken as losing nothing (placement data take their nearest
// size themselves).
int MixValveSize(TGraphObject16* valve, const TDzialka& section, const TDzialka* named)
{
    TDKDzt0* data = MixValveData(valve);
    if (!data) return NoSize;
    const int size = section.FittingSizeFor(*data);
    if (size == NoSize && !data->IsPlacementData())
        if (const auto* pipe = CachedCast<const TPrzewod>(named ? named : &section))
            ReportFittingWithoutSize(*pipe, *data, valve->ObjectNumber);
    return size;
}

double MixValveKv(TGraphObject16* valve, const TDzialka& section, int size)
{
    TDKDzt0* data = MixValveData(valve);
    if (!data || (size == NoSize && !data->IsPlacementData())) return MixOpenKv;
    const double kv = data->Kv(size, MixValue(section.VolumeFlow));
    return kv > 0 ? kv : MixOpenKv;
}

// The section's size row taken from another, kept within its own series.
void MixTakeRow(TDzialka& section, uint8_t row)
{
    TDKRur* series = DaneKat ? DaneKat->SlotSeries(section.SeriesIndex) : nullptr;
    section.DiameterIndex = series ? series->ClampSizeIndex(row) : row;
}

void MixSetFlow(TDzialka& section, double g, double temperature)
{
    section.Flow = g;
    section.VolumeFlow = g * 3600 / HeatCarrierDensity(temperature == MixEmpty ? CalcMeanTemperature : temperature);
}

// The secondary flow is at least 1.5 times the primary flow (a ratio that misses it only by the
// rounding of the flows counts as reached).
bool MixEnoughMixing(double g1, double g2)
{
    return g1 > 0 && MixValue(g2) / g1 >= MixLeastRatio - 1e-9;
}

} // namespace

double MixingValveFlow(double g1, double g2)
{
    const double g = MixValue(g2) - MixValue(g1);
    return g < 1e-8 ? 0.05 * MixValue(g2) : g;
}

void CheckMixingRatio(const TZmieszObject& system)
{
    const double g1 = MixValue(system.G1);
    if (!(g1 > 0)) return;
    const double ratio = MixValue(system.G2) / g1;
    if (!MixEnoughMixing(g1, system.G2))
        Errors16().AddErrorValue(MixPlaceSystem, system.ObjectNumber, 0, 0, MixMsgRatio, ratio);
}

void CheckRegulatingValveAuthority(int32_t valveNumber, const std::string& valveName, double drop, double reserve)
{
    if (!(reserve > 0)) return;
    const double a = drop / reserve;
    TErrors& errors = Errors16();
    if (a < 0.25)
        errors.AddErrorNameValues(MixPlaceValve, valveNumber, 0, 0, MixMsgAuthorityFarTooSmall, valveName, a,
                                  MixAuthorityMin);
    else if (a < 0.295)
        errors.AddErrorNameValues(MixPlaceValve, valveNumber, 0, 0, MixMsgAuthorityTooSmall, valveName, a,
                                  MixAuthorityMin);
    else if (a > MixAuthorityMax)
        errors.AddErrorNameValues(MixPlaceValve, valveNumber, 0, 0, MixMsgAuthorityTooLarge, valveName, a,
                                  MixAuthorityMax);
}

void SetMixingPumpPressure(TZmieszObject& system, double demand)
{
    system.dPpomp = demand;
    const double given = system.D_dPpump;
    if (given == MixEmpty) return;
    if (given > demand) system.dPpomp = given;
    TErrors& errors = Errors16();
    if (given < 0.95 * system.dPpomp)
        errors.AddErrorValues(MixPlaceSystem, system.ObjectNumber, 0, 0, MixMsgPumpTooWeak, given, system.dPpomp);
    if (given > 1.3 * demand)
        errors.AddErrorValues(MixPlaceSystem, system.ObjectNumber, 0, 0, MixMsgPumpTooStrong, given, demand);
}

void SetZonePumpPressure(TZmieszObject& system, double demand, double valveShare, double available)
{
    const uint8_t v = system.ObjectSubtype;
    if (MixHeaderOrBuffer(v)) {
        system.dPpomp = demand;
        return;
    }
    if (MixPumpGroup(v)) {
        system.dPpomp = demand - valveShare;
        const double d = available - valveShare;
        if (!(d > 0.1)) {
            system.dPpomp = 0;
            Errors16().AddErrorName(MixPlaceSystem, system.ObjectNumber, 0, 0, MixMsgPumpNotNeeded, MixName(system));
            return;
        }
        if (d <= 2000) {
            const double head = d / (HeatCarrierDensity(system.TZmiesz) * 9.81);
            Errors16().AddErrorNameValue(MixPlaceSystem, system.ObjectNumber, 0, 0, MixMsgPumpTooSmall,
                                         MixName(system), head);
            return;
        }
        const double head = system.dPpomp;
        SetMixingPumpPressure(system, head);
        return;
    }
    SetMixingPumpPressure(system, demand);
}

void CheckExcessBeforeMixing(const TZmieszObject& system, double excess, double reserve)
{
    const uint8_t v = system.ObjectSubtype;
    if (v == 5 || v == 7 || v == 8 || (v >= 12 && v <= 16)) return;
    if (excess > 0.2 * reserve)
        Errors16().AddErrorValue(MixPlaceSystem, system.ObjectNumber, 0, 0, MixMsgExcess, excess);
}

TMixingPrimaryDemand MixingPrimaryDemand(TZmieszObject& system, const TDzialka* mainSupply,
                                         const TDzialka* mainReturn, double gravityShare, double sourceRise)
{
    TMixingPrimaryDemand demand;
    double gravity = 0;
    TZmieszObject* upstream = nullptr;
    double topTemperature = MixEmpty;
    for (TDzialka* start : {system.FirstSection(), system.ThirdSection()}) {
        for (TDzialka* s = start; s; s = s->Parent) {
            demand.Loss += MixValue(s->PressureLoss());
            gravity += s->GravityPressure();
            topTemperature = s->InletTemperature();
            if (s == mainSupply || s == mainReturn) break;
            if (s->IsEquipmentConnection()) {
                if (s->Equipment && s->Equipment != &system) {
                    demand.ThroughMixing = true;
                    upstream = s->Equipment;
                }
                break;
            }
        }
    }
    if (auto* equipment = CachedCast<TSymbolZmieszObject>(&system))
        demand.Loss += MixValue(equipment->PrimaryPressureLoss());
    if (upstream)
        gravity += upstream->SecondaryGravityPressure();
    else if (sourceRise != 0)
        gravity += sourceRise * 9.81 / 2 *
                   HeatCarrierDensity(topTemperature == MixEmpty ? CalcMeanTemperature : topTemperature);
    demand.GravityShare = -(gravityShare / 100) * gravity;
    demand.Loss -= demand.GravityShare;
    return demand;
}

// ---------------------------------------------------------------- the wrappers

namespace {

// The pressure left before the set: what the valves stage handed the primary run that ends at
// the zone beyond what the presettable fittings of that run can take up together. What their
// preset steps leave of a pressure within their reach is not counted.
double MixExcessBeforeSet(const TStrefaZmiesz& zone)
{
    // Less than a pascal is the summations' rounding, not a pressure left.
    const double pressure = zone.RunPressure >= MixLeastPressure ? zone.RunPressure : 0;
    TDzialka* last = zone.Children.empty() ? nullptr : zone.Children.front();
    if (pressure == 0 || !last || !PressureIsPipe(*last)) return pressure;
    TDzialka* start = last;
    while (!PressureStartsRun(*start) && PressureIsPipe(*start->Parent) && !start->IsEquipmentConnection())
        start = start->Parent;
    TNastDztItems items;
    PressureAddRunPresets(*start, items);
    const double excess = pressure - items.ComputeTotal(pressure);
    return excess >= MixLeastPressure ? excess : 0;
}

double MixZoneTemperature(const TStrefaZmiesz& zone)
{
    const double t = zone.InletTemperature();
    return t == MixEmpty ? CalcMeanTemperature : t;
}

// One pass of a wrapper over the zones. It keeps what the general data and the run hold of the
// primary network while the network is cut at the zones, and puts it back.
class TMixZones {
public:
    TMixZones(TCalcObject& calc, bool valves)
        : Calc(calc), General(*calc.Document.General), Valves(valves), Available(General.AvailablePressure),
          Loss(General.SourcePressureLoss), Option(General.Params.SourceInAuthorities), Supply(calc.MainSupply),
          Return(calc.MainReturn), UseSource(calc.UseSourcePressure)
    {
    }
    void Run();

private:
    void RestoreMain();
    // The zones' own settings: no correction flag, the source in the authorities, the source's
    // pressures left out.
    void ZoneSettings();
    // The zone's secondary network between the main sections, fed with what its mixing system's
    // pump gives, its pressures summed and shared out as the valves stage starts them.
    void EnterZone(TStrefaZmiesz& zone);
    // Zone step of the secondary networks behind the admixing variants.
    void SecondaryStep(TStrefaZmiesz& zone);
    // What the admixing zone needs from the primary network: the network's need while its pump
    // cannot give the mixing valve's drop on top, else what the pump leaves beyond the drop.
    void SetAdmixingNeed(TStrefaZmiesz& zone);
    // The secondary network's valves and presets, each circuit told what it has.
    void SecondaryValves();
    // An ordinary zone's secondary network behind its regulating valve, and its checks.
    void OrdinaryStep(TStrefaZmiesz& zone);
    // The pressure the network needs at its source beyond the source's own loss, and with it.
    double Need() const { return PressureSourceLoss(General) + Calc.SourcePressureAdd; }

    TCalcObject& Calc;
    TDOgol& General;
    const bool Valves;
    const double Available;
    const double Loss;
    const uint8_t Option;
    TDzialka* const Supply;
    TDzialka* const Return;
    const uint8_t UseSource;
};

void TMixZones::RestoreMain()
{
    Calc.MainSupply = Supply;
    Calc.MainReturn = Return;
    General.AvailablePressure = Available;
    General.SetPressureLoss(Loss);
    General.Params.SourceInAuthorities = Option;
}

void TMixZones::ZoneSettings()
{
    Calc.DiameterCorrection = 0;
    General.Params.SourceInAuthorities = 1;
    Calc.UseSourcePressure = 0;
}

void TMixZones::EnterZone(TStrefaZmiesz& zone)
{
    TZmieszObject* system = zone.MixingSystem;
    Calc.MainSupply = zone.SupplySection;
    Calc.MainReturn = zone.ReturnSection;
    General.AvailablePressure = system ? system->D_dPpump : MixEmpty;
    General.SetPressureLoss(0);
    MixSetFlow(zone, system ? MixValue(system->G1) : 0, MixZoneTemperature(zone));
    Calc.CollectMainTreeCircuits();
    PressureUpdateGravityDifference(Calc);
    Calc.SurplusOff = !Calc.UseSourcePressure;
    PressureSumAndDistribute(Calc, Calc.MainReturn);
    Calc.SetSourceSurplus();
}

void TMixZones::SecondaryStep(TStrefaZmiesz& zone)
{
    EnterZone(zone);
    TZmieszObject* system = zone.MixingSystem;
    if (!Valves || !system) {
        zone.SetPressure(General.GetSourcePressure());
        return;
    }
    double drop = 0;
    if (TDzialka* mixing = system->SecondValvePipe.get()) {
        TDzialka* fourth = system->FourthSection();
        const double g1 = MixValue(system->G1);
        MixSetFlow(*mixing, MixingValveFlow(g1, system->G2), system->TZmiesz);
        if (fourth) mixing->SeriesIndex = fourth->SeriesIndex;
        // With mixing enough the valve's pipe is sized for its own flow, never wider than the
        // secondary supply; otherwise it takes the secondary supply's size.
        const bool enoughMixing = MixEnoughMixing(g1, system->G2);
        if (enoughMixing) {
            // Its water is taken at the mixing temperature, as its volume flow above.
            if (mixing->InletTemperature() == MixEmpty) mixing->SetInletTemperature(system->TZmiesz);
            system->SizeSecondValvePipe(0);
        }
        if (fourth && (!enoughMixing || fourth->DiameterIndex < mixing->DiameterIndex))
            MixTakeRow(*mixing, fourth->DiameterIndex);
        const int size = MixValveSize(system->SecondValve, *mixing, nullptr);
        drop = MixValveDrop(mixing->VolumeFlow, MixValveKv(system->SecondValve, *mixing, size));
        double reserve = std::max(0.0, (Calc.MainReturn ? Calc.MainReturn->Surplus : 0) - drop);
        TNastDztItems presets;
        mixing->AddPresetItems(presets);
        presets.UpdateItems(reserve);
        drop = MixValveDrop(mixing->VolumeFlow, MixValveKv(system->SecondValve, *mixing, size));
    }
    // The admixing zone's pump has to give the mixing valve's drop with the network's need.
    zone.RequiredPumpPressure = drop + Need();
    SetAdmixingNeed(zone);
}

void TMixZones::SetAdmixingNeed(TStrefaZmiesz& zone)
{
    const double available = General.AvailablePressure;
    const double drop = zone.RequiredPumpPressure - Need();
    zone.SetPressure(available == MixEmpty || available < zone.RequiredPumpPressure ? Need() : available - drop);
}

void TMixZones::SecondaryValves()
{
    Calc.DiameterCorrection = 0;
    Calc.SurplusOff = !Calc.UseSourcePressure;
    Calc.SelectValvesAndPresets();
    Calc.SetCircuitPressureDrops();
}

void TMixZones::OrdinaryStep(TStrefaZmiesz& zone)
{
    TZmieszObject* system = zone.MixingSystem;
    // What the primary network left at the zone.
    const double reserveLeft = zone.Surplus;
    const double excessLeft = MixExcessBeforeSet(zone);
    EnterZone(zone);
    zone.RequiredPumpPressure = Need();
    if (system)
        zone.PrimaryPressure = MixingPrimaryDemand(*system, Supply, Return, General.Params.GravityShare,
                                                   PressureSourceRise(Calc.HeatSource))
                                   .Loss;
    const uint8_t v = system ? system->ObjectSubtype : 0;
    double reserve = 0;
    const double secondaryLoss = PressureSourceLoss(General);
    General.SetPressureLoss(0);
    if (system && MixPumpGroup(v)) {
        const double given = system->D_dPpump;
        General.AvailablePressure =
            given != MixEmpty ? given + zone.RequiredPumpPressure : zone.RequiredPumpPressure;
    } else if (!MixHeaderOrBuffer(v)) {
        reserve = reserveLeft;
    }

    // The regulating valve takes the flow and size of the section it stands on.
    double drop = 0;
    TGraphObject16* valve = system ? system->Valve : nullptr;
    TDzialka* carrier = system && valve ? system->GetPrzewForAtmatAkces(valve) : nullptr;
    TDzialka* valveSection = system && system->ValvePipe ? system->ValvePipe.get() : carrier;
    if (valveSection && carrier && valveSection != carrier) {
        valveSection->Flow = carrier->Flow;
        valveSection->VolumeFlow = carrier->VolumeFlow;
        valveSection->SeriesIndex = carrier->SeriesIndex;
        MixTakeRow(*valveSection, carrier->DiameterIndex);
    }
    if (valveSection && valve) {
        const int size = MixValveSize(valve, *valveSection, carrier);
        drop = MixValveDrop(valveSection->VolumeFlow, MixValveKv(valve, *valveSection, size));
        if (reserve / 2 - drop > 1) {
            TNastDztItems presets;
            valveSection->AddPresetItems(presets);
            double target = reserve / 2 - drop;
            presets.UpdateItems(target);
            drop = MixValveDrop(valveSection->VolumeFlow, MixValveKv(valve, *valveSection, size));
        }
    }
    General.SetPressureLoss(secondaryLoss + drop);

    if (!Valves) {
        Calc.CollectMainTreeCircuits();
        Calc.SurplusOff = !Calc.UseSourcePressure;
        Calc.CorrectDiameters(false);
        zone.SetPressure(General.GetSourcePressure());
        return;
    }
    SecondaryValves();
    if (valve && valve->ObjectSubtype != 9 && valve->ObjectSubtype != 10)
        CheckRegulatingValveAuthority(valve->ObjectNumber, MixName(*valve), drop, reserve);
    if (system && valve) CheckExcessBeforeMixing(*system, excessLeft, reserve);
    zone.SetPressure(General.GetSourcePressure());
    if (system) SetZonePumpPressure(*system, zone.RequiredPumpPressure + drop, drop, General.AvailablePressure);
}

void TMixZones::Run()
{
    for (auto* zones : {&Calc.Variant34Zones, &Calc.OrdinaryZones})
        for (auto& zone : *zones) zone->DetachSubNetwork();
    ZoneSettings();
    for (auto it = Calc.Variant34Zones.rbegin(); it != Calc.Variant34Zones.rend(); ++it) SecondaryStep(**it);

    RestoreMain();
    Calc.UseSourcePressure = UseSource;
    Calc.CollectMainTreeCircuits();
    Calc.SurplusOff = !Calc.UseSourcePressure;
    Calc.DiameterCorrection = 0;
    if (Valves) {
        Calc.SelectValvesAndPresets();
        Calc.SetCircuitPressureDrops();
    } else {
        Calc.CorrectDiameters(!Calc.UseSourcePressure);
    }
    Calc.PrimarySourcePressure = General.GetSourcePressure();

    ZoneSettings();
    if (Valves)
        for (auto& zone : Calc.Variant34Zones) {
            EnterZone(*zone);
            SecondaryValves();
            SetAdmixingNeed(*zone);
            if (TZmieszObject* system = zone->MixingSystem) {
                CheckMixingRatio(*system);
                SetMixingPumpPressure(*system, zone->RequiredPumpPressure);
            }
        }
    for (auto& zone : Calc.OrdinaryZones) OrdinaryStep(*zone);

    for (auto* zones : {&Calc.OrdinaryZones, &Calc.Variant34Zones})
        for (auto& zone : *zones) zone->ReattachSubNetwork();
    RestoreMain();
    Calc.SetAdditionalSourcePressure(Calc.PrimarySourcePressure - PressureSourceLoss(General));
    Calc.UseSourcePressure = UseSource;
    Calc.SurplusOff = false;
    Calc.CollectMainTreeCircuits();
}

} // namespace

void TCalcObject::SetCircuitPressureDrops()
{
    TDOgol& general = *Document.General;
    const double available = general.GetSourcePressure() - PressureSourceLoss(general);
    const bool tell = !general.Params.AnalyseFlow || HasMixingSystems;
    for (int32_t i = 0; MainTreeCircuits && i < MainTreeCircuits->GetCount(); ++i) {
        TObieg* circuit = MainTreeCircuits->Circuit(i);
        if (!circuit || !circuit->Receiver) continue;
        TOdbiornik& receiver = *circuit->Receiver;
        circuit->CircuitPressureDrop = available + MixValue(receiver.CircuitGravityPressure());
        if (tell) receiver.ReportPressureExcess(circuit->CircuitPressureDrop);
    }
}

void TCalcObject::CorrectDiametersWithZones() { TMixZones(*this, false).Run(); }

bool TCalcObject::ValvesAndPresetsWithZones()
{
    TMixZones(*this, true).Run();
    return !Errors16().HasErrors;
}
