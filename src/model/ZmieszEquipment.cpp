// Catalog equipment drawn as mixing systems: the symbol and its catalog item, the product's Kv on
// the four sections, and the header's and buffer's size choice, checks and results records.
#include <algorithm>
#include <cmath>

#include "foundation/Errors16.h"
#include "foundation/HeatCarrier.h"
#include "catalog16/DztData.h"
#include "catalog16/DztInfo.h"
#include "model/EquipmentData.h"
#include "catalogs/CatLowLossHeaders.h"
#include "catalogs/CatPumpModules.h"
#include "catalogs/CatPumps.h"
#include "catalogs/DMCatLowLossHeaders.h"
#include "catalogs/DMCatPumpModules.h"
#include "catalogs/EquipmentItems.h"
#include "catalogs/Simultaneity.h"
#include "foundation/MsgBox16.h"
#include "foundation/StreamValues16.h"
#include "model/DOgol.h"
#include "model/ArmAkces.h"
#include "model/Dane.h"
#include "model/Przew.h"
#include "model/Zmiesz.h"
#include "platform/rtl/SysUtils.h"

double CalcNearestStationPipeVolume = 0;
double CalcAllStationPipeVolume = 0;

namespace {

// Data fields' choices of equipment without a catalog item.
constexpr int ZmEqMsgHeaderWithoutItem = 1199;
constexpr int ZmEqMsgBufferWithoutItem = 1170;
constexpr int ZmEqMsgModuleWithoutItem = 1358;

constexpr uint8_t ZmEqHeaderKind = 87, ZmEqBufferKind = 88;
// Two equal pieces in series give the product's Kv.
constexpr double ZmEqHalfKvFactor = 1.414213562;
// The flat-station system whose buffer reserve the results keep negated.
constexpr int32_t ZmEqReserveSystem = 17;

constexpr uint16_t ZmEqHeaderNotAll = 60086, ZmEqHeaderSupply = 60087, ZmEqHeaderReturn = 60088;
constexpr uint16_t ZmEqHeaderNoSymbol = 60089, ZmEqHeaderUnknown = 60090, ZmEqHeaderBadSize = 60091;
constexpr uint16_t ZmEqHeaderRatio = 60092, ZmEqHeaderTooMuch = 60094, ZmEqHeaderTooLittle = 60095;
constexpr uint16_t ZmEqBufferNotAll = 60096, ZmEqBufferSupply = 60097, ZmEqBufferReturn = 60098;
constexpr uint16_t ZmEqBufferNoSymbol = 60099, ZmEqBufferUnknown = 60100, ZmEqBufferBadSize = 60101;
constexpr uint16_t ZmEqBufferTooSmall = 60103, ZmEqBufferTooLarge = 60104;
constexpr uint8_t ZmEqModuleKind = 89;
constexpr uint16_t ZmEqModuleNotAll = 60075, ZmEqModuleSupply = 60076, ZmEqModuleReturn = 60077;
constexpr uint16_t ZmEqModuleNoSymbol = 60078, ZmEqModuleUnknown = 60079, ZmEqModuleBadPump = 60080;
constexpr uint16_t ZmEqModuleNoMixing = 60081, ZmEqModuleTooWarm = 60082, ZmEqModuleNoPump = 60083;
constexpr uint16_t ZmEqModulePumpFails = 60084, ZmEqModuleHeadLow = 60085, ZmEqModuleHeadHigh = 57036;
constexpr double ZmEqGravity = 9.81;

// The supply temperature of the object's general data, or the empty value.
double ZmEqSupplyTemperature(const TGraphObject16& object)
{
    const TDOgol* general = GeneralDataOf(object);
    return general && general->SupplyTemperature != TDOgol::EmptyInt16 ? general->SupplyTemperature : EmptyReal;
}

// The variant or orientation code an object takes from its item's type: the types with pump
// (from 16384 on) give the codes of the pumped variants, vertical 3 and horizontal 4.
uint8_t ZmEqItemStyle(TCatItem& item)
{
    const int32_t type = item.GetTyp();
    if (type == EmptyInt) return 0;
    if (type < 16384) return static_cast<uint8_t>(type);
    return type == 16385 ? 4 : type == 16386 ? 2 : 3;
}

double ZmEqHalfKv(double kv) { return kv == EmptyReal ? EmptyReal : kv * ZmEqHalfKvFactor; }

} // namespace

// ---------------------------------------------------------------- symbol and catalog item

void TSymbolZmieszObject::SetSymbol(const std::string& value)
{
    const std::string upper = AnsiUpperCase(value);
    if (upper == Symbol) return;
    Symbol = Trim(upper);
    CatItem = nullptr;
    if (TCatItem* item = GetCatItem()) SetStyle(ZmEqItemStyle(*item));
}

void TSymbolZmieszObject::SetStyle(uint8_t value)
{
    if (value == ObjectSubtype) return;
    TZmieszObject::SetStyle(value);
    if (Layer) SetupFittings(true, EmptyInt);
}

TCatItem* TSymbolZmieszObject::GetCatItem()
{
    if (!CatItem) CatItem = FindCatItem();
    return CatItem;
}

std::string TSymbolZmieszObject::Description()
{
    TCatItem* item = GetCatItem();
    return item ? item->GetDescription() : std::string();
}

std::string TSymbolZmieszObject::Producer()
{
    TCatItem* item = GetCatItem();
    return item ? item->GetProducer() : std::string();
}

void TSymbolZmieszObject::ApplyKvResistances()
{
    struct Side {
        TDzialka* Section;
        double Kv;
        TDKSetKVDztDat*& Item;
    };
    Side sides[] = {{FirstSection(), GetKvPrimarySupply(), KvPrimarySupply},
                    {FourthSection(), GetKvSecondarySupply(), KvSecondarySupply},
                    {ThirdSection(), GetKvPrimaryReturn(), KvPrimaryReturn},
                    {SecondSection(), GetKvSecondaryReturn(), KvSecondaryReturn}};
    for (Side& side : sides) SetKvResistance(side.Section, side.Kv, side.Item, false);
}

double TSymbolZmieszObject::PrimaryPressureLoss() const
{
    return 100000 * (SetKvLossTerm(FirstSection(), KvPrimarySupply) + SetKvLossTerm(ThirdSection(), KvPrimaryReturn));
}

double TSymbolZmieszObject::SecondaryPressureLoss() const
{
    return 100000 *
           (SetKvLossTerm(FourthSection(), KvSecondarySupply) + SetKvLossTerm(SecondSection(), KvSecondaryReturn));
}

void TSymbolZmieszObject::ResetState()
{
    TZmieszObject::ResetState();
    KvSecondarySupply = KvPrimarySupply = KvPrimaryReturn = KvSecondaryReturn = nullptr;
}

void TSymbolZmieszObject::ResetStatePartly()
{
    TZmieszObject::ResetStatePartly();
    KvSecondarySupply = KvPrimarySupply = KvPrimaryReturn = KvSecondaryReturn = nullptr;
}

// ---------------------------------------------------------------- sized equipment

void TSymbolSizeZmieszObject::SetSize(const std::string& value) { D_Size = Trim(value); }

std::string TSymbolSizeZmieszObject::Size() const { return Trim(D_Size).empty() ? PickSizeText : D_Size; }

TCatMultiSize2ConnItemCommon* TSymbolSizeZmieszObject::MultiSizeItem()
{
    return dynamic_cast<TCatMultiSize2ConnItemCommon*>(GetCatItem());
}

bool TSymbolSizeZmieszObject::SizeFits(const std::string& text)
{
    TCatMultiSize2ConnItemCommon* item = MultiSizeItem();
    if (const auto* header = dynamic_cast<const TCatLowLossHeaderItem*>(item)) return header->IsValidSize(text);
    if (const auto* buffer = dynamic_cast<const TCatHeatBufferItem*>(item)) return buffer->IsValidSize(text);
    return true;
}

void TSymbolSizeZmieszObject::ShowSizeChoice(TControl* control, const std::string& text, int x, int y,
                                             const TSetTextEvent& onSetText)
{
    TCatMultiSize2ConnItemCommon* item = MultiSizeItem();
    if (const auto* header = dynamic_cast<const TCatLowLossHeaderItem*>(item))
        header->ShowSizePullDown(control, text, x, y, onSetText);
    else if (const auto* buffer = dynamic_cast<const TCatHeatBufferItem*>(item))
        buffer->ShowSizePullDown(control, text, x, y, onSetText);
    else
        ShowErrorFmtId(dynamic_cast<TLowLossHeaderObject*>(this) ? ZmEqMsgHeaderWithoutItem : ZmEqMsgBufferWithoutItem);
}

double TSymbolSizeZmieszObject::SizeItemValue() const
{
    if (const auto* row = dynamic_cast<const TLowLossHeaderItemSize*>(SizeItem)) return row->Vmax;
    if (const auto* row = dynamic_cast<const THeatBufferItemSize*>(SizeItem)) return row->V;
    return EmptyReal;
}

double TSymbolSizeZmieszObject::GetKvPrimarySupply() { return SizeItem ? ZmEqHalfKv(SizeItem->KvBoiler) : EmptyReal; }
double TSymbolSizeZmieszObject::GetKvPrimaryReturn() { return GetKvPrimarySupply(); }

double TSymbolSizeZmieszObject::GetKvSecondarySupply()
{
    return SizeItem ? ZmEqHalfKv(SizeItem->KvInstallation) : EmptyReal;
}

double TSymbolSizeZmieszObject::GetKvSecondaryReturn() { return GetKvSecondarySupply(); }

void TSymbolSizeZmieszObject::GetLabelText(std::string& text) { text = Symbol.empty() ? Size() : Symbol + " " + Size(); }

void TSymbolSizeZmieszObject::CheckData()
{
    TZmieszObject::CheckData();
    TZmiesz = TZmieszDane = ZmEqSupplyTemperature(*this);
}

void TSymbolSizeZmieszObject::ResetState()
{
    TSymbolZmieszObject::ResetState();
    SizeItem = nullptr;
}

TSymbolSizeZmieszObject::TSizedParts TSymbolSizeZmieszObject::CalculatedParts() const
{
    TSizedParts parts;
    parts.G1 = G1cor();
    if (SizeItem) {
        parts.Size = SizeItem->Size;
        parts.CatSymbol = SizeItem->CatSymbol;
    }
    parts.dPBoiler = PrimaryPressureLoss();
    parts.dPInstallation = SecondaryPressureLoss();
    return parts;
}

void TSymbolSizeZmieszObject::StoreSizedResults(TObjectStream16& s, const TSizedParts& parts)
{
    // Unlike the plain system's, the record carries no valve pipe.
    for (int32_t id : ResultRecordSectionIds()) WriteValue16<int32_t>(s, id);
    WriteReal48Value16(s, parts.G1);
    WriteReal48Value16(s, G2);
    s.WriteStr(parts.Size);
    s.WriteStr(parts.CatSymbol);
}

// ---------------------------------------------------------------- low-loss header

TCatItem* TLowLossHeaderObject::FindCatItem() const { return FindCatLowLossHeader(Symbol); }

void TLowLossHeaderObject::SetStyle(uint8_t value)
{
    uint8_t variant = value;
    if (value < 5) {
        if (ObjectSubtype == 12)
            variant = value == 2 ? 15 : 12;
        else
            variant = value <= 1 ? 5 : value == 2 ? 15 : 12;
    }
    if (variant == ObjectSubtype) return;
    Rotated = value == 1;
    TSymbolSizeZmieszObject::SetStyle(variant);
}

void TLowLossHeaderObject::SelectEquipment()
{
    V = EmptyReal;
    if (TDzialka* s = FirstSection(); s && s->Flow != EmptyReal)
        V = s->Flow / HeatCarrierDensity(s->OutletTemperature()) * 3600;
    const auto* item = dynamic_cast<const TCatLowLossHeaderItem*>(GetCatItem());
    SizeItem = item ? item->SelectSize(D_Size, V) : nullptr;
    ApplyKvResistances();
}

void TLowLossHeaderObject::CheckConnections()
{
    CheckConnectorCounts(ZmEqHeaderKind, ZmEqHeaderNotAll, ZmEqHeaderSupply, ZmEqHeaderReturn);
}

void TLowLossHeaderObject::CheckData()
{
    TSymbolSizeZmieszObject::CheckData();
    TErrors& errors = Errors16();
    if (Trim(Symbol).empty())
        errors.AddError(ZmEqHeaderKind, ObjectNumber, 0, 0, ZmEqHeaderNoSymbol);
    else if (!GetCatItem())
        errors.AddErrorName(ZmEqHeaderKind, ObjectNumber, 0, 0, ZmEqHeaderUnknown, Symbol);
    else if (!SizeFits(Size()))
        errors.AddErrorName(ZmEqHeaderKind, ObjectNumber, 0, 0, ZmEqHeaderBadSize, Symbol);
    const double ratio = GetPrimLowLossHeaderMInc();
    if (ratio < PrimLowLossHeaderMIncMin || ratio > PrimLowLossHeaderMIncMax)
        errors.AddErrorValues(ZmEqHeaderKind, ObjectNumber, 0, 0, ZmEqHeaderRatio, PrimLowLossHeaderMIncMin,
                              PrimLowLossHeaderMIncMax);
}

void TLowLossHeaderObject::CheckResults()
{
    const double vmax = SizeItemValue();
    if (vmax == EmptyReal || V == EmptyReal) return;
    TErrors& errors = Errors16();
    if (V > vmax * 1.01)
        errors.AddErrorValues(ZmEqHeaderKind, ObjectNumber, 0, 0, ZmEqHeaderTooMuch, V, vmax);
    else if (V < vmax * 0.1)
        errors.AddErrorValues(ZmEqHeaderKind, ObjectNumber, 0, 0, ZmEqHeaderTooLittle, V, vmax * 0.1);
}

void TLowLossHeaderObject::StoreResults(TObjectStream16& s)
{
    const double vmax = SizeItemValue();
    StoreResultRecord(s, CalculatedParts(), vmax,
                      vmax == EmptyReal ? EmptyReal : vmax * HeatCarrierDensity(TzPrim()) / 3600);
}

void TLowLossHeaderObject::StoreResultRecord(TObjectStream16& s, const TSizedParts& parts, double vmax, double gmax)
{
    // The ratio goes through Store's own swap into the pump pressure's place.
    TLowLossHeaderObject::Store(s);
    StoreSizedResults(s, parts);
    WriteValue16<double>(s, V);
    WriteValue16<double>(s, vmax);
    WriteValue16<double>(s, gmax);
    WriteValue16<double>(s, parts.dPBoiler);
    WriteValue16<double>(s, parts.dPInstallation);
}

// ---------------------------------------------------------------- heat buffer

TCatItem* THeatBufferObject::FindCatItem() const { return FindCatHeatBuffer(Symbol); }

void THeatBufferObject::SetStyle(uint8_t value)
{
    const uint8_t variant = value >= 5 ? value : ObjectSubtype == 13 ? 13 : 14;
    if (variant == ObjectSubtype) return;
    Rotated = value == 1;
    TSymbolSizeZmieszObject::SetStyle(variant);
}

void THeatBufferObject::ResetState()
{
    TSymbolSizeZmieszObject::ResetState();
    Vmin = PowerReserve = QhwSim = QHv = NeerestFlatStationPipeVolume = AllFlatStationPipeVolume = EmptyReal;
    SimultAptStNo = -32768;
    HeatLoad = EmptyReal;
}

void THeatBufferObject::SelectEquipment()
{
    TDzialka* s = FourthSection();
    const int32_t n = s ? s->FlatStationCount() : 0;
    const TDM_DatFlatStation& stations = EquipmentData().FlatStations;
    const int32_t system = stations.SystemKind();
    // The sizing's inputs, the given volume (In10) last.
    double in[10] = {EmptyReal, EmptyReal, EmptyReal, EmptyReal, EmptyReal,
                     EmptyReal, EmptyReal, EmptyReal, EmptyReal, EmptyReal};
    const auto sizing = [&] {
        HeatBufferSizing(system, in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7], in[8], in[9], Vmin,
                         PowerReserve);
    };
    if (n >= 1) {
        const int32_t variant = stations.Settings.SimultaneityVariant;
        const double k = SimultaneityFactor(n, system, variant);
        const TDOgol* general = GeneralDataOf(*this);
        const double extra = general && general->WaterVolume != EmptyReal ? general->WaterVolume / 1000 : 0;
        NeerestFlatStationPipeVolume = extra + CalcNearestStationPipeVolume;
        AllFlatStationPipeVolume = extra + CalcAllStationPipeVolume;
        SimultAptStNo = SimultaneityFactor(n, system, variant);
        QhwSim = std::max(s->MeanStationHeat() * SimultAptStNo, s->StationHeatMax());
        QHv = s->DesignHeat;
        const double supply = ZmEqSupplyTemperature(*this);
        in[0] = s->DesignHeat;
        in[1] = QHv;
        in[2] = QhwSim;
        in[3] = std::max(s->MeanStationFlow() * k, s->StationFlowMax());
        in[4] = s->Flow;
        in[5] = supply;
        in[6] = general && general->TemperatureDifference != TDOgol::EmptyInt16 && supply != EmptyReal
                    ? supply - general->TemperatureDifference
                    : supply;
        in[7] = AllFlatStationPipeVolume;
        in[8] = NeerestFlatStationPipeVolume;
        sizing();
    } else {
        Vmin = 0;
        PowerReserve = 0;
    }
    const auto* item = dynamic_cast<const TCatHeatBufferItem*>(GetCatItem());
    SizeItem = item ? item->SelectSize(D_Size, Vmin) : nullptr;
    if (n >= 1 && SizeItemValue() != EmptyReal) {
        in[9] = SizeItemValue();
        sizing();
    }
    HeatLoad = PowerReserve;
    ApplyKvResistances();
}

void THeatBufferObject::CheckConnections()
{
    CheckConnectorCounts(ZmEqBufferKind, ZmEqBufferNotAll, ZmEqBufferSupply, ZmEqBufferReturn);
}

void THeatBufferObject::CheckData()
{
    TSymbolSizeZmieszObject::CheckData();
    TErrors& errors = Errors16();
    if (Trim(Symbol).empty())
        errors.AddError(ZmEqBufferKind, ObjectNumber, 0, 0, ZmEqBufferNoSymbol);
    else if (!GetCatItem())
        errors.AddErrorName(ZmEqBufferKind, ObjectNumber, 0, 0, ZmEqBufferUnknown, Symbol);
    else if (!SizeFits(Size()))
        errors.AddErrorName(ZmEqBufferKind, ObjectNumber, 0, 0, ZmEqBufferBadSize, Symbol);
}

void THeatBufferObject::CheckResults()
{
    const double vs = SizeItemValue();
    if (vs == EmptyReal || Vmin == EmptyReal) return;
    TErrors& errors = Errors16();
    if (Vmin * 0.95 > vs)
        errors.AddErrorValues(ZmEqBufferKind, ObjectNumber, 0, 0, ZmEqBufferTooSmall, vs, Vmin);
    else if (Vmin * 1.5 < vs)
        errors.AddErrorValues(ZmEqBufferKind, ObjectNumber, 0, 0, ZmEqBufferTooLarge, vs, Vmin * 1.5);
}

void THeatBufferObject::StoreResults(TObjectStream16& s)
{
    const bool negated = EquipmentData().FlatStations.SystemKind() == ZmEqReserveSystem && PowerReserve != EmptyReal;
    // An unset simultaneity (no station behind the buffer) would not fit the field.
    const int32_t simultaneity =
        SimultAptStNo < 0 || SimultAptStNo == EmptyReal ? 0 : static_cast<int32_t>(std::lround(SimultAptStNo * 100000));
    StoreResultRecord(s, CalculatedParts(), SizeItemValue(),
                      negated ? -PowerReserve : PowerReserve, simultaneity);
}

void THeatBufferObject::StoreResultRecord(TObjectStream16& s, const TSizedParts& parts, double size, double reserve,
                                          int32_t simultaneity)
{
    THeatBufferObject::Store(s);
    StoreSizedResults(s, parts);
    WriteValue16<double>(s, Vmin);
    WriteValue16<double>(s, size);
    WriteValue16<double>(s, reserve);
    WriteValue16<int32_t>(s, simultaneity);
    WriteValue16<double>(s, QhwSim);
    WriteValue16<double>(s, QHv);
    WriteValue16<double>(s, NeerestFlatStationPipeVolume);
    WriteValue16<double>(s, parts.dPBoiler);
    WriteValue16<double>(s, parts.dPInstallation);
}

// ---------------------------------------------------------------- pump module

TCatItem* TPumpModuleObject::FindCatItem() const { return FindCatPumpModule(Symbol); }

namespace {
double ZmEqModuleKv(TCatItem* item, bool first)
{
    const auto* module = dynamic_cast<const TCatPumpModuleItem*>(item);
    return module ? ZmEqHalfKv(first ? module->KvBoiler : module->KvInstallation) : EmptyReal;
}
} // namespace

double TPumpModuleObject::GetKvPrimarySupply() { return ZmEqModuleKv(GetCatItem(), true); }
double TPumpModuleObject::GetKvPrimaryReturn() { return ZmEqModuleKv(GetCatItem(), true); }
double TPumpModuleObject::GetKvSecondarySupply() { return ZmEqModuleKv(GetCatItem(), false); }
double TPumpModuleObject::GetKvSecondaryReturn() { return ZmEqModuleKv(GetCatItem(), false); }

double PumpViscosityFactor(double r) { return 1.4 - 0.4 * std::pow(r, 0.1); }

namespace {
double ZmEqViscosityRatio(double t) { return HeatCarrierViscosity(t) / WaterViscosity(t); }
const TCatPumpModuleItem* ZmEqModuleItem(TPumpModuleObject& m)
{
    return dynamic_cast<const TCatPumpModuleItem*>(m.GetCatItem());
}
} // namespace

void TPumpModuleObject::GetLabelText(std::string& text)
{
    text = D_SymbolPump.empty() ? Symbol : Symbol.empty() ? D_SymbolPump : Symbol + " " + D_SymbolPump;
}

std::string TPumpModuleObject::SymbolPump() const { return Trim(D_SymbolPump).empty() ? PickSizeText : D_SymbolPump; }

bool TPumpModuleObject::PumpFitsModule(const std::string& text)
{
    const TCatPumpModuleItem* item = ZmEqModuleItem(*this);
    return !item || item->IsValidPump(text);
}

void TPumpModuleObject::ShowPumpChoice(TControl* control, const std::string& text, int x, int y,
                                       const TSetTextEvent& onSetText)
{
    if (const TCatPumpModuleItem* item = ZmEqModuleItem(*this))
        item->ShowPumpPullDown(control, x, y, text, onSetText);
    else
        ShowErrorFmtId(ZmEqMsgModuleWithoutItem);
}

int32_t TPumpModuleObject::ValveDn()
{
    const TCatPumpModuleItem* item = ZmEqModuleItem(*this);
    const int32_t dn = item ? item->GetInstallationSideDn() : EmptyInt;
    return dn == EmptyInt ? 0 : dn;
}

double TPumpModuleObject::GetModulePrice()
{
    TCatItem* item = GetCatItem();
    return item ? item->GetItemPrice() : EmptyReal;
}

void TPumpModuleObject::ResetState()
{
    TSymbolZmieszObject::ResetState();
    PumpItem = nullptr;
    if (auto* valve = dynamic_cast<TArmObject*>(Valve)) {
        const TCatPumpModuleItem* item = ZmEqModuleItem(*this);
        valve->SetSymbol(item ? item->GetMixingValveSymbol() : std::string());
    }
}

bool ModulePumpDuty(const TZmieszObject& module, double& flow, double& head)
{
    const double t = module.TZmiesz;
    const double pressure = module.dPpomp == EmptyReal ? 0 : module.dPpomp / PumpViscosityFactor(ZmEqViscosityRatio(t));
    head = pressure / (WaterDensity(t) * ZmEqGravity);
    flow = module.G2 == EmptyReal ? EmptyReal : module.G2 / HeatCarrierDensity(t) * 3600;
    return flow != EmptyReal;
}

TPumpDutyVerdict JudgePumpDuty(TCatPumpItem* pump, double flow, double head, double& pumpHead)
{
    pumpHead = 0;
    if (!pump) return TPumpDutyVerdict::NoPump;
    TPumpSpeedCharacteristic* speed = nullptr;
    double error = 0, q = 0, h = 0;
    if (!pump->GetDutyPoint(flow, head, speed, error, q, h, pumpHead)) {
        pumpHead = 0;
        return TPumpDutyVerdict::NoWorkingPoint;
    }
    if (head * 0.95 > pumpHead) return TPumpDutyVerdict::HeadLow;
    if (head * 1.3 < pumpHead) return TPumpDutyVerdict::HeadHigh;
    return TPumpDutyVerdict::Fits;
}

void TPumpModuleObject::SelectEquipment()
{
    const TCatPumpModuleItem* item = ZmEqModuleItem(*this);
    if (!item) {
        PumpItem = nullptr;
        return;
    }
    double flow = EmptyReal, head = 0;
    ModulePumpDuty(*this, flow, head);
    // The automatic-choice text asks for the choice by the design point, as an empty text does.
    PumpItem = item->SelectPump(IsAutoChoiceText(D_SymbolPump) ? std::string() : Trim(D_SymbolPump), flow, head);
}

void TPumpModuleObject::CheckConnections()
{
    CheckConnectorCounts(ZmEqModuleKind, ZmEqModuleNotAll, ZmEqModuleSupply, ZmEqModuleReturn);
    switch (ObjectSubtype) {
    case 0: case 3:
        if (!Valve) SetupFittings(true, EmptyInt);
        if (!SecondValve) SetupFittings(true, EmptyInt);
        break;
    case 1: case 2: case 6: case 7: case 8: case 9: case 10: case 11: case 16:
        if (!Valve) SetupFittings(true, EmptyInt);
        break;
    default: break;
    }
}

void TPumpModuleObject::CheckData()
{
    TErrors& errors = Errors16();
    if (Trim(Symbol).empty()) {
        errors.AddError(ZmEqModuleKind, ObjectNumber, 0, 0, ZmEqModuleNoSymbol);
    } else if (GetCatItem()) {
        TZmieszObject::CheckData();
        if (!PumpFitsModule(SymbolPump()))
            errors.AddErrorTwoNames(ZmEqModuleKind, ObjectNumber, 0, 0, ZmEqModuleBadPump, Symbol, SymbolPump());
    } else {
        errors.AddErrorName(ZmEqModuleKind, ObjectNumber, 0, 0, ZmEqModuleUnknown, Symbol);
    }
    if (!IsMixing()) return;
    const double supply = ZmEqSupplyTemperature(*this);
    if (TZmiesz == EmptyReal)
        errors.AddErrorName(ZmEqModuleKind, ObjectNumber, 0, 0, ZmEqModuleNoMixing, Symbol);
    else if (supply != EmptyReal && !(TZmiesz < supply + 0.0001))
        errors.AddErrorValues(ZmEqModuleKind, ObjectNumber, 0, 0, ZmEqModuleTooWarm, TZmiesz, supply);
}

void TPumpModuleObject::CheckResults()
{
    const double t = TZmiesz;
    const double waterWeight = WaterDensity(t) * ZmEqGravity;
    const double pressure = dPpomp == EmptyReal ? 0 : dPpomp;
    H = pressure / waterWeight;
    dPCor = pressure / PumpViscosityFactor(ZmEqViscosityRatio(t));
    HCor = dPCor / waterWeight;
    V = G2 == EmptyReal ? EmptyReal : G2 / HeatCarrierDensity(t) * 3600;
    TErrors& errors = Errors16();
    const std::string pump = PumpItem ? PumpItem->GetDisplaySymbol() : std::string();
    switch (JudgePumpDuty(PumpItem, V, HCor, Hr)) {
    case TPumpDutyVerdict::NoPump:
        errors.AddErrorNameValues(ZmEqModuleKind, ObjectNumber, 0, 0, ZmEqModuleNoPump, Symbol, V, HCor);
        break;
    case TPumpDutyVerdict::NoWorkingPoint:
        errors.AddErrorTwoNamesValues(ZmEqModuleKind, ObjectNumber, 0, 0, ZmEqModulePumpFails, pump, Symbol, V, HCor);
        break;
    case TPumpDutyVerdict::HeadLow:
        errors.AddErrorTwoNamesValues(ZmEqModuleKind, ObjectNumber, 0, 0, ZmEqModuleHeadLow, pump, Symbol, Hr, HCor);
        break;
    case TPumpDutyVerdict::HeadHigh:
        errors.AddErrorTwoNamesValues(ZmEqModuleKind, ObjectNumber, 0, 0, ZmEqModuleHeadHigh, pump, Symbol, Hr, HCor);
        break;
    case TPumpDutyVerdict::Fits: break;
    }
    dPr = waterWeight * Hr;
}

void TPumpModuleObject::StoreResults(TObjectStream16& s)
{
    const TCatPumpModuleItem* item = ZmEqModuleItem(*this);
    const TModulePumpSymbol* row = item ? item->ContainsPump(PumpItem) : nullptr;
    StoreResultRecord(s, PumpItem ? PumpItem->GetDisplaySymbol() : std::string(), row ? row->ModulePumpCatSymbol : Symbol);
}

void TPumpModuleObject::StoreResultRecord(TObjectStream16& s, const std::string& pump, const std::string& module)
{
    TPumpModuleObject::Store(s);
    StoreMixingResults(s);
    WriteReal48Value16(s, G2);
    WriteReal48Value16(s, dPpomp);
    for (double v : {H, dPr, Hr, dPCor, HCor, V}) WriteValue16<double>(s, v);
    s.WriteStr(pump);
    s.WriteStr(module);
}
