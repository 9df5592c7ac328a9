/*
 * Answers what a flat station's catalog record says: which item a symbol names, what kv it has at
 * a flow, which pumps it admits and which zone fittings it carries. Symbols are the links
 * throughout. A requested pump symbol must first match the station's own list before the pump
 * catalog is asked for it, while zone valve symbols go straight to the fittings catalog, whose
 * type number then separates valves from stabilisers.
 */
#include "catalogs/EquipmentItems.h"

#include <algorithm>

#include "catalog/CatItems.h"
#include "catalogs/CatDzt.h"
#include "catalogs/DMCatPumps.h"
#include "catalogs/PumpSelection.h"
#include "platform/rtl/SysUtils.h"

namespace {

bool EqItemsSameText(const std::string& a, const std::string& b)
{
    return AnsiUpperCase(Trim(a)) == AnsiUpperCase(Trim(b));
}


} // namespace

// The first match in list order wins; letter case and blanks around either symbol do not count. A
// blank symbol finds nothing, even when an item's own symbol is blank.
template <class TItem>
TItem* TEquipmentCatalog<TItem>::FindItem(const std::string& symbol) const
{
    if (Trim(symbol).empty()) return nullptr;
    for (const auto& item : Items)
        if (EqItemsSameText(item->Symbol, symbol)) return item.get();
    return nullptr;
}

// FindItem is defined in this source file, so a further item type that uses it needs an
// instantiation here, or the program does not link.
template class TEquipmentCatalog<TCatFlatStationItem>;

double TCatFlatStationItem::KvH2OAt(double volumeFlow) const
{
    if (KvH2O != EmptyReal) return KvH2O;
    double kv = 0, power = 1;
    for (double a : {A0KvH2O, A1KvH2O, A2KvH2O, A3KvH2O}) {
        // An empty coefficient adds nothing, yet the power still advances: A0 = 1, A1 empty, A2 =
        // 0.5, A3 empty and a flow of 2 give 1 + 0.5 * 4 = 3. With all four empty the result is 0.
        if (a != EmptyReal) kv += a * power;
        power *= volumeFlow;
    }
    return kv;
}

namespace {
// Ignores case but, unlike EqItemsSameText, keeps blanks significant. The result points into the
// given list, so it lasts only until that list changes.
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

TCatPumpItem* TCatFlatStationItem::SelectHeatingPump(const std::string& symbol, double flow, double head) const
{
    std::vector<TCatPumpItem*> listed;
    for (const std::string& pump : Pumps) listed.push_back(FindCatPump(pump));
    // Three states reach SelectListedPump: no value when no symbol was given, a null pointer when
    // the symbol is not in the station's list, and otherwise what the pump catalog returns for the
    // listed spelling.
    std::optional<TCatPumpItem*> named;
    if (!symbol.empty()) {
        const std::string* entry = FindHeatingPump(symbol);
        named = entry ? FindCatPump(*entry) : nullptr;
    }
    return SelectListedPump(listed, named, flow, head);
}

namespace {
bool EqItemsIsDpStabiliser(TCatItem* fitting)
{
    return fitting && (fitting->GetTyp() == 7 || fitting->GetTyp() == 8);
}
} // namespace

TCatItem* TCatFlatStationItem::ZoneHvValveItem() const { return FindDztBySymbol(ZoneHvValveSymbol); }
TCatItem* TCatFlatStationItem::ZoneHvValveAddItem() const { return FindDztBySymbol(ZoneHvValveAddSymbol); }

bool TCatFlatStationItem::ZoneHvValveIsDpStabiliser() const
{
    return HasHeating() && EqItemsIsDpStabiliser(ZoneHvValveItem());
}

bool TCatFlatStationItem::ZoneHvValveAddIsDpStabiliser() const
{
    return HasHeating() && EqItemsIsDpStabiliser(ZoneHvValveAddItem());
}

bool TCatFlatStationItem::HasZoneHvValve() const
{
    // A symbol for which the catalog gives no fitting still counts as a valve, because a null
    // fitting is not a stabiliser; only types 7 and 8 are ruled out.
    return HasHeating() && !ZoneHvValveSymbol.empty() && !EqItemsIsDpStabiliser(ZoneHvValveItem());
}

bool TCatFlatStationItem::HasZoneHvValveAdd() const
{
    return HasHeating() && !ZoneHvValveAddSymbol.empty() && !EqItemsIsDpStabiliser(ZoneHvValveAddItem());
}

bool TCatFlatStationItem::HasBallValves() const { return !Trim(BallValveSymbol).empty(); }

bool TCatFlatStationItem::LeftSupplied() const
{
    // The producers' names as those catalogs spell them, case and all.
    return Producer == "DANFOSS" || Producer == "HERZ";
}
