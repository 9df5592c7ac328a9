#include "catalogs/EquipmentItems.h"

#include <algorithm>

#include "calc/HeatCarrier.h"
#include "catalogs/CatPumps.h"
#include "catalogs/DMCatPumps.h"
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

bool TCatFlatStationItem::LeftSupplied() const
{
    const std::string producer = AnsiUpperCase(Trim(Producer));
    return producer == "DANFOSS" || producer == "HERZ";
}

bool TCatPumpModuleItem::HasPump(const std::string& text) const
{
    if (EqItemsSameText(text, PickSizeText)) return true;
    return std::any_of(Pumps.begin(), Pumps.end(),
                       [&text](const TPumpModuleRow& row) { return EqItemsSameText(row.PumpSymbol, text); });
}

TCatPumpItem* TCatPumpModuleItem::ChoosePump(const std::string& text, double flow, double head) const
{
    if (!Trim(text).empty() && !EqItemsSameText(text, PickSizeText) && HasPump(text))
        if (TCatPumpItem* named = FindCatPump(text)) return named;
    TCatPumpItem* best = nullptr;
    double bestHead = 0;
    for (const TPumpModuleRow& row : Pumps) {
        TCatPumpItem* pump = FindCatPump(row.PumpSymbol);
        TPumpSpeedCharacteristic* speed = nullptr;
        double error = 0, q = 0, h = 0, nominal = 0;
        if (!pump || !pump->GetDutyPoint(flow, head, speed, error, q, h, nominal) ||
            (head != EmptyReal && nominal < head))
            continue;
        if (!best || nominal < bestHead) {
            best = pump;
            bestHead = nominal;
        }
    }
    if (best) return best;
    for (const TPumpModuleRow& row : Pumps)
        if (TCatPumpItem* pump = FindCatPump(row.PumpSymbol)) return pump;
    return nullptr;
}

const TPumpModuleRow* TCatPumpModuleItem::PumpRow(TCatPumpItem& pump) const
{
    const std::string symbol = pump.GetDisplaySymbol();
    for (const TPumpModuleRow& row : Pumps)
        if (EqItemsSameText(row.PumpSymbol, symbol)) return &row;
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

TDM_CatFlatStations& DM_CatFlatStations()
{
    static TDM_CatFlatStations catalog;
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
