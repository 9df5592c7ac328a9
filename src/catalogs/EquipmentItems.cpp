#include "catalogs/EquipmentItems.h"

#include <algorithm>

#include "calc/HeatCarrier.h"
#include "platform/rtl/SysUtils.h"

namespace {

bool EqItemsSameText(const std::string& a, const std::string& b)
{
    return AnsiUpperCase(Trim(a)) == AnsiUpperCase(Trim(b));
}

} // namespace

const TEquipmentItemSize* TCatMultiSizeItem::FindSize(const std::string& text) const
{
    for (const TEquipmentItemSize& row : Sizes)
        if (EqItemsSameText(row.Size, text)) return &row;
    return nullptr;
}

bool TCatMultiSizeItem::HasSize(const std::string& text) const
{
    return Trim(text).empty() || EqItemsSameText(text, PickSizeText) || FindSize(text);
}

const TEquipmentItemSize* TCatMultiSizeItem::ChooseSize(const std::string& text, double value) const
{
    if (!Trim(text).empty())
        if (const TEquipmentItemSize* named = FindSize(text)) return named;
    if (Sizes.empty()) return nullptr;
    for (const TEquipmentItemSize& row : Sizes)
        if (row.Value != EmptyReal && row.Value >= 0.99 * value) return &row;
    return &Sizes.back();
}

template <class TItem>
const TItem* TEquipmentCatalog<TItem>::FindItem(const std::string& symbol) const
{
    if (Trim(symbol).empty()) return nullptr;
    for (const auto& item : Items)
        if (EqItemsSameText(item->Symbol, symbol)) return item.get();
    return nullptr;
}

template class TEquipmentCatalog<TCatLowLossHeaderItem>;
template class TEquipmentCatalog<TCatHeatBufferItem>;
template class TEquipmentCatalog<TCatPumpModuleItem>;
template class TEquipmentCatalog<TCatPumpItem>;
template class TEquipmentCatalog<TCatFlatStationItem>;
template class TEquipmentCatalog<TCatHotWaterTankItem>;

double TCatFlatStationItem::KvH2OAt(double volumeFlow) const
{
    if (KvH2O != EmptyReal) return KvH2O;
    double kv = 0, power = 1;
    for (double a : {A0KvH2O, A1KvH2O, A2KvH2O, A3KvH2O}) {
        if (a != EmptyReal) kv += a * power;
        power *= volumeFlow;
    }
    return kv;
}

namespace {
const std::string* EqItemsFindPump(const std::vector<std::string>& pumps, const std::string& symbol)
{
    const std::string wanted = AnsiUpperCase(symbol);
    for (const std::string& pump : pumps)
        if (AnsiUpperCase(pump) == wanted) return &pump;
    return nullptr;
}
} // namespace

const std::string* TCatFlatStationItem::FindHeatingPump(const std::string& symbol) const
{
    return EqItemsFindPump(Pumps, symbol);
}

const std::string* TCatFlatStationItem::FindHwCirPump(const std::string& symbol) const
{
    return EqItemsFindPump(HwCirPumps, symbol);
}

bool TCatFlatStationItem::IsValidHeatingPumpSymbol(const std::string& symbol) const
{
    return AnsiSameText(symbol, PickSizeText) || FindHeatingPump(symbol);
}

bool TCatFlatStationItem::IsValidHwCirPumpSymbol(const std::string& symbol) const
{
    return AnsiSameText(symbol, PickSizeText) || FindHwCirPump(symbol);
}

bool TCatFlatStationItem::LeftSupplied() const
{
    // The producers' names as those catalogs spell them, case and all.
    return Producer == "DANFOSS" || Producer == "HERZ";
}

bool TCatPumpItem::OperatingPoint(double head, double flow, double& headAtFlow) const
{
    headAtFlow = 0;
    if (A0 == EmptyReal || flow == EmptyReal || flow < 0) return false;
    if (Vmax != EmptyReal && flow > Vmax) return false;
    headAtFlow = A0 + A1 * flow + A2 * flow * flow;
    return headAtFlow > 0;
}

bool TCatPumpModuleItem::HasPump(const std::string& text) const
{
    if (EqItemsSameText(text, PickSizeText)) return true;
    return std::any_of(Pumps.begin(), Pumps.end(),
                       [&text](const TPumpModuleRow& row) { return EqItemsSameText(row.PumpSymbol, text); });
}

const TCatPumpItem* TCatPumpModuleItem::ChoosePump(const std::string& text, double head, double flow) const
{
    const TDM_CatPumps& pumps = DM_CatPumps();
    if (!Trim(text).empty() && !EqItemsSameText(text, PickSizeText) && HasPump(text))
        if (const TCatPumpItem* named = pumps.FindItem(text)) return named;
    const TCatPumpItem* best = nullptr;
    double bestHead = 0;
    for (const TPumpModuleRow& row : Pumps) {
        const TCatPumpItem* pump = pumps.FindItem(row.PumpSymbol);
        double h = 0;
        if (!pump || !pump->OperatingPoint(head, flow, h) || (head != EmptyReal && h < head)) continue;
        if (!best || h < bestHead) {
            best = pump;
            bestHead = h;
        }
    }
    if (best) return best;
    for (const TPumpModuleRow& row : Pumps)
        if (const TCatPumpItem* pump = pumps.FindItem(row.PumpSymbol)) return pump;
    return nullptr;
}

const TPumpModuleRow* TCatPumpModuleItem::PumpRow(const TCatPumpItem& pump) const
{
    for (const TPumpModuleRow& row : Pumps)
        if (EqItemsSameText(row.PumpSymbol, pump.Symbol)) return &row;
    return nullptr;
}

TDM_CatLowLossHeaders& DM_CatLowLossHeaders()
{
    static TDM_CatLowLossHeaders catalog;
    return catalog;
}

TDM_CatHeatBuffers& DM_CatHeatBuffers()
{
    static TDM_CatHeatBuffers catalog;
    return catalog;
}

TDM_CatPumpModules& DM_CatPumpModules()
{
    static TDM_CatPumpModules catalog;
    return catalog;
}

TDM_CatPumps& DM_CatPumps()
{
    static TDM_CatPumps catalog;
    return catalog;
}

TDM_CatHotWaterTanks& DM_CatHotWaterTanks()
{
    static TDM_CatHotWaterTanks catalog;
    return catalog;
}

THeatBufferSizingResult HeatBufferSizing(int32_t system, const THeatBufferSizingInput& in)
{
    THeatBufferSizingResult out;
    const double tm = (in.Supply + in.Return) / 2;
    const double rho = HeatCarrierDensity(tm);
    const double c = HeatCarrierSpecificHeat(tm);
    const double allVolume = std::max(0.0, in.AllPipeVolume);
    if (system == 17) {
        const double r = in.QHv > 0 ? in.QhwSim / in.QHv : 100000;
        const double t = r >= 7 ? 1800 : r > 1 ? 60 * (10.0 / 3 * r + 20.0 / 3) : 600;
        out.Volume = std::max(0.0, 1.5 * (in.StationFlow * t / rho - allVolume));
        const double dt = in.Supply - in.Return;
        if (in.GivenVolume == EmptyReal) {
            out.Power = std::max(0.0, out.Volume * c * dt * rho / t - in.QHv);
        } else if (0.8 * out.Volume > in.GivenVolume) {
            out.LeftPower = in.DesignHeat - in.QHv;
            out.Limited = true;
            out.Power = std::max(0.0, out.LeftPower);
        } else {
            out.LeftPower = std::min(out.Volume, in.GivenVolume) * c * dt * rho / t;
            out.Power = std::max(0.0, out.LeftPower - in.QHv);
        }
        return out;
    }
    const double e = 300 * in.QhwSim;
    out.Power = e / (600 + 300 - 180);
    out.Volume = (e - (300 - 180) * out.Power) / (rho * c * 10) - in.NearestPipeVolume;
    return out;
}
