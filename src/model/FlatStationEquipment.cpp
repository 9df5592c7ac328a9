// What a flat station builds for a calculation run: its mixing or pump module, the internal pipes of
// its heating zone with their valves, the zone's fixed resistances, and its module's pump.
#include <algorithm>
#include <cmath>

#include "foundation/Errors16.h"
#include "catalog16/Dzt0.h"
#include "catalog16/DztData.h"
#include "catalog16/DztInfo.h"
#include "catalogs/CatPumps.h"
#include "catalogs/EquipmentItems.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "model/ArmAkces.h"
#include "model/FlatStation.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "model/Zmiesz.h"
#include "foundation/CachedCast.h"

namespace {

constexpr uint8_t FlatEqKind = 85;
constexpr uint16_t FlatEqNoPump = 60111, FlatEqPumpFails = 60112, FlatEqHeadLow = 60113, FlatEqHeadHigh = 60114;
// Variants of the internal module: a mixing valve, or a pump alone.
constexpr uint8_t FlatEqMixVariant = 0, FlatEqPumpVariant = 7;
// The fitting kind of the zone's ball valve.
constexpr uint8_t FlatEqBallValveKind = 39;
// A set-Kv valve that takes no pressure.
const char* const FlatEqOpenValve = "KV=1000000";
// Two equal pieces in series give the item's Kv.
constexpr double FlatEqHalfKvFactor = 1.414213562;

template <class T>
void FlatEqFree(T*& slot)
{
    T* obj = slot;
    slot = nullptr;
    if (!obj) return;
    obj->Detach();
    delete obj;
}

TArmObject* FlatEqArm(TGraphObject16* obj) { return CachedCast<TArmObject>(obj); }

// The entry of the fitting in the pipe's list moved to the front or the end.
void FlatEqMoveEntry(TDzialka* section, TGraphObject16* fitting, bool front)
{
    auto* pipe = CachedCast<TPrzewod>(section);
    if (!pipe || !pipe->FittingList || !fitting) return;
    TDztInfo& list = *pipe->FittingList;
    for (int i = 0; i < list.Count(); ++i)
        if (list[i].PlacedObject == fitting) {
            list.Move(i, front ? 0 : list.Count() - 1);
            return;
        }
}

// Tees and branches are the station's inside, not fittings of the zone.
void FlatEqDropTees(TDzialka* section)
{
    auto* pipe = CachedCast<TPrzewod>(section);
    if (!pipe || !pipe->FittingList) return;
    TDztInfo& list = *pipe->FittingList;
    for (int i = list.Count() - 1; i >= 0; --i) {
        const TDKDzt0* item = list[i].Item;
        const int kind = item ? item->GetTypeCode() : -1;
        if (kind == 34 || kind == 35 || kind == 36) list.FreeEntry(i);
    }
}

} // namespace

void TFlatStation::AdoptInternal(TGraphObject16& obj, const char* layer)
{
    obj.Id = NextObjectId++;
    obj.ObjectNumber = ObjectNumber;
    obj.StateFlags |= FlatStationInternalFlag;
    auto* picture = CachedCast<THvVectPicture>(GetPicture());
    if (TLayer16* l = picture ? picture->TypedLayer(layer) : nullptr) l->AddObject(&obj);
}

TFlatStation::~TFlatStation()
{
    // On a picture the layers free what stands on them, whichever goes first.
    if (InternalOffPicture) FreeInternalEquipment();
}

void TFlatStation::ResetState()
{
    TReciver4Connectors::ResetState();
    Pump = nullptr;
    ZoneSupplyResistance = ZoneReturnResistance = CircuitOutletResistance = nullptr;
    // A run that ended without its closing step leaves nothing behind for this one.
    FreeInternalEquipment();
    BuildInternalEquipment();
}

void TFlatStation::BuildInternalEquipment()
{
    const TCatFlatStationItem* item = FlatStationItem();
    InternalOffPicture = !CachedCast<THvVectPicture>(GetPicture());
    const bool mix = HasMixModule();
    const bool pump = HasPumpModule();
    if (mix || pump) {
        auto* module = new TZmieszObject(X, SubCoord16(Y, 100));
        module->DX = 50;
        module->DY = 50;
        module->ObjectSubtype = mix ? FlatEqMixVariant : FlatEqPumpVariant;
        AdoptInternal(*module, hvlayer::MixingSystems);
        Module = module;
        module->SetupFittings(true, EmptyInt);
        if (TArmObject* valve = FlatEqArm(module->Valve))
            valve->SetSymbol(mix ? item->MixModuleHvValveSymbol() : std::string(FlatEqOpenValve));
        if (mix)
            if (TArmObject* second = FlatEqArm(module->SecondValve))
                second->SetSymbol(item->MixModuleHvByPasValveSymbol().empty() ? std::string(FlatEqOpenValve)
                                                                           : item->MixModuleHvByPasValveSymbol());
        if (mix) module->SetTZmieszDane(Tmix);
        module->ResetState();
        module->ObjectNumber = ObjectNumber;
        module->StateFlags |= FlatStationInternalFlag;
        for (TGraphObject16* fitting : {module->Valve, module->SecondValve, module->Accessory}) {
            if (!fitting) continue;
            if (fitting != module->Accessory) {
                fitting->StateFlags |= FlatStationInternalFlag;
                if (mix) fitting->ObjectNumber = ObjectNumber;
            }
            module->AttachObject(fitting);
        }
        if (mix) {
            MixModuleValve = module->Valve;
            MixModuleByPassValve = module->SecondValve;
        }
    }
    if (!pump && !HasSecondConnectorPair()) return;
    const auto preparePipe = [this](TPrzewod& pipe, const char* layer) {
        pipe.ResetState();
        AdoptInternal(pipe, layer);
        pipe.Designation.Prefix = 9;
        pipe.Designation.Number = 9;
        pipe.SetLength(0);
        pipe.FHeightDifference = 0;
        pipe.DiameterIndex = 5;
    };
    const int32_t x2 = AddCoord16(X, 20);
    auto* supply = new TPrzewodZ(X, Y, x2, Y);
    auto* ret = new TPrzewodP(X, Y, x2, Y);
    preparePipe(*supply, hvlayer::SupplyPipes);
    preparePipe(*ret, hvlayer::ReturnPipes);
    ZoneSupplyPipe = supply;
    ZoneReturnPipe = ret;
    if (pump || !item) return;
    const auto fitting = [this](int32_t dx, const std::string& symbol, uint8_t kind, TDzialka* pipe) {
        auto* f = new TArmObject(AddCoord16(X, dx), Y);
        if (kind) f->SetStyle(kind);
        f->SetSymbol(symbol);
        AdoptInternal(*f, hvlayer::Fittings);
        pipe->AttachObject(f);
        return f;
    };
    if (!item->ZoneHvValveSymbol().empty()) {
        ZoneValve = fitting(0, item->ZoneHvValveSymbol(), 0, ZoneReturnPipe);
        // The item's ball valve where it names one, else the kind's own name.
        const std::string ball =
            item->BallValveSymbol().empty() ? FittingKindName(FlatEqBallValveKind) : item->BallValveSymbol();
        ZoneBallValve = fitting(10, ball, FlatEqBallValveKind, ZoneSupplyPipe);
    }
    if (!item->ZoneHvValveAddSymbol().empty()) ZoneValveAdd = fitting(15, item->ZoneHvValveAddSymbol(), 0, ZoneReturnPipe);
}

void TFlatStation::ResetStatePartly()
{
    TReciver4Connectors::ResetStatePartly();
    ZoneSupplyResistance = ZoneReturnResistance = CircuitOutletResistance = nullptr;
    FreeInternalEquipment();
}

void TFlatStation::FreeInternalEquipment()
{
    InternalOffPicture = false;
    FlatEqFree(ZoneValve);
    FlatEqFree(ZoneBallValve);
    FlatEqFree(ZoneValveAdd);
    FlatEqFree(ZoneSupplyPipe);
    FlatEqFree(ZoneReturnPipe);
    MixModuleValve = MixModuleByPassValve = nullptr;
    if (!Module) return;
    Module->ResetStatePartly();
    // The module's fittings stand on the picture's layers: they go with it.
    for (TGraphObject16** f : {&Module->Valve, &Module->SecondValve, &Module->Accessory}) FlatEqFree(*f);
    FlatEqFree(Module);
}

TDzialka* TFlatStation::GetSupplySection()
{
    if (HasPumpModule() && ZoneSupplyPipe && ZoneSupplyPipe->Parent) return ZoneSupplyPipe;
    return TReciver4Connectors::GetSupplySection();
}

TDzialka* TFlatStation::GetReturnSection()
{
    if (HasPumpModule() && ZoneReturnPipe && ZoneReturnPipe->Parent) return ZoneReturnPipe;
    return TReciver4Connectors::GetReturnSection();
}

void TFlatStation::PrepareZoneValves()
{
    if (!HasSecondConnectorPair()) return;
    TDzialka* supply = ZoneSupplyPipe;
    TDzialka* ret = ZoneReturnPipe;
    FlatEqDropTees(supply);
    FlatEqDropTees(ret);
    const bool front = HasMixModule();
    FlatEqMoveEntry(supply, ZoneBallValve, front);
    FlatEqMoveEntry(ret, ZoneValve, front);
    const TCatFlatStationItem* item = FlatStationItem();
    const double kv = item && item->KvHv != EmptyReal ? item->KvHv * FlatEqHalfKvFactor : EmptyReal;
    SetKvResistance(supply, kv, ZoneSupplyResistance, true);
    SetKvResistance(ret, kv, ZoneReturnResistance, true);
    TDzialka* circuit = GetSupplyPipe();
    if (item && item->KvHvOut != EmptyReal && circuit)
        SetKvResistance(circuit, item->KvHvOut, CircuitOutletResistance, true);
}

double TFlatStation::ZoneValvesPressureLoss() const
{
    if (!ZoneSupplyResistance) return EmptyReal;
    const TDzialka* circuit = GetSupplyPipe();
    return 100000 * (SetKvLossTerm(circuit, ZoneSupplyResistance) + SetKvLossTerm(circuit, ZoneReturnResistance));
}

bool TFlatStation::PumpDuty(double& flow, double& head) const
{
    flow = EmptyReal;
    head = 0;
    return Module && ModulePumpDuty(*Module, flow, head);
}

void TFlatStation::SelectPump()
{
    const TCatFlatStationItem* item = FlatStationItem();
    double flow = EmptyReal, head = 0;
    if (!Module || !item) return;
    PumpDuty(flow, head);
    // The entered symbol takes no part: the item's pumps are ranked for the duty.
    Pump = item->SelectHeatingPump(std::string(), flow, head);
}

void TFlatStation::CheckPump()
{
    auto* picture = CachedCast<THvVectPicture>(GetPicture());
    if (!Module || !Layer || !picture || picture->TypedLayer(hvlayer::OtherReceivers) != Layer) return;
    double flow = EmptyReal, head = 0, pumpHead = 0;
    PumpDuty(flow, head);
    TErrors& errors = Errors16();
    const std::string pump = GetPumpDisplaySymbol();
    switch (JudgePumpDuty(Pump, flow, head, pumpHead)) {
    case TPumpDutyVerdict::NoPump:
        errors.AddErrorNameValues(FlatEqKind, ElementNumber(), 0, 0, FlatEqNoPump, Symbol, flow, head);
        break;
    case TPumpDutyVerdict::NoWorkingPoint:
        errors.AddErrorTwoNamesValues(FlatEqKind, ElementNumber(), 0, 0, FlatEqPumpFails, pump, Symbol, flow, head);
        break;
    case TPumpDutyVerdict::HeadLow:
        errors.AddErrorTwoNamesValues(FlatEqKind, ElementNumber(), 0, 0, FlatEqHeadLow, pump, Symbol, pumpHead, head);
        break;
    case TPumpDutyVerdict::HeadHigh:
        errors.AddErrorTwoNamesValues(FlatEqKind, ElementNumber(), 0, 0, FlatEqHeadHigh, pump, Symbol, pumpHead,
                                      head);
        break;
    case TPumpDutyVerdict::Fits: break;
    }
}
