#pragma once
// Catalog items of flat stations and pumps, and the catalogs of the equipment items looked up by
// symbol.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogs/FlatStationItem.h"
#include "foundation/EmptyValues.h"

// The text that leaves the size to the program.
inline constexpr const char* PickSizeText = "Подобрать";

// What every equipment item tells: texts, the style applied when its symbol is set, the price.
struct TCatEquipmentItem {
    virtual ~TCatEquipmentItem() = default;
    std::string Symbol;
    std::string Description;
    std::string Producer;
    // The variant or orientation code given to the object that takes the symbol.
    uint8_t Style = 0;
    double Price = EmptyReal;
};


class TCatItem;
class TCatPumpItem;

// A flat station: its type (0 to 4), its pumps, the Kv of its primary side, the valves of its
// heating zone and mixing module, and its hot-water draw-off limit.
struct TCatFlatStationItem : TCatEquipmentItem {
    // Station types: heating and hot water, hot water only, with a heating pump, with a heating
    // and a circulation pump, heating through a mixing unit and hot water.
    enum : uint8_t { HvH2O = 0, H2O = 1, H2OPumpHv = 2, H2OPumpHvPumpHWCir = 3, HvMIXH2O = 4 };
    uint8_t Typ = HvH2O;
    bool HasHeating() const { return Typ == HvH2O || Typ == HvMIXH2O; }
    bool HasMixModule() const { return Typ == HvMIXH2O; }
    // Kept in the order of insertion; a sorted list (TCW, THW, TS ascending) walks correctly.
    std::vector<THeatExchangerCharItem> Characteristic;
    // The primary flow (l/h) at the temperatures and the draw-off VHW (l/min); false when a
    // temperature lies outside the measured ones or there is no characteristic.
    bool CharacteristicFlow(double tcw, double thw, double ts, double vhw, double& vdh) const;
    // The hot-water heat QHW (W), the primary return temperature TR (°C) and the primary flow
    // VDH (l/h); false when the characteristic has no flow for the request.
    bool CalcHeatExchanger(double& qhw, double& tr, double tcw, double thw, double ts, double vhw,
                           double& vdh) const;
    // The heating pumps and the hot-water circulation pumps the station may carry.
    std::vector<std::string> Pumps;
    std::vector<std::string> HwCirPumps;
    bool HasHeatingPump() const { return (Typ == H2OPumpHv || Typ == H2OPumpHvPumpHWCir) && !Pumps.empty(); }
    bool HasHwCirPump() const { return !HwCirPumps.empty(); }
    // The first listed pump of that symbol (both upper-cased), or none.
    const std::string* FindHeatingPump(const std::string& symbol) const;
    const std::string* FindHwCirPump(const std::string& symbol) const;
    // The automatic choice in any case, or a listed pump.
    bool IsValidHeatingPumpSymbol(const std::string& symbol) const;
    bool IsValidHwCirPumpSymbol(const std::string& symbol) const;
    // The heating pump for the primary circuit's flow (m3/h) and head (m): the named listed pump,
    // or with no name the best-ranked listed pump; else the first listed pump the pump catalog
    // holds; none without one.
    TCatPumpItem* SelectHeatingPump(const std::string& symbol, double flow, double head) const;
    // Kv (m3/h) of the primary side: KvH2O when given, else the cubic in the volume flow.
    double KvH2O = EmptyReal;
    double A0KvH2O = EmptyReal, A1KvH2O = EmptyReal, A2KvH2O = EmptyReal, A3KvH2O = EmptyReal;
    double KvHv = EmptyReal;
    double KvHvOut = EmptyReal;
    // l/s
    double QHWmax_ls = EmptyReal;
    std::string BallValveSymbol;
    std::string ZoneHvValveSymbol;
    std::string ZoneHvValveAddSymbol;
    std::string MixModuleHvValveSymbol;
    std::string MixModuleHvByPasValveSymbol;
    // The fittings of the zone-valve links in the fittings catalog; none when not found.
    TCatItem* ZoneHvValveItem() const;
    TCatItem* ZoneHvValveAddItem() const;
    // A heating station whose zone valve is a differential-pressure stabiliser of the catalog
    // (fitting types 7 and 8).
    bool ZoneHvValveIsDpStabiliser() const;
    bool ZoneHvValveAddIsDpStabiliser() const;
    // A heating station with a zone valve named that the catalog does not know as such a
    // stabiliser.
    bool HasZoneHvValve() const;
    bool HasZoneHvValveAdd() const;
    bool HasBallValves() const;
    // The primary Kv at the volume flow (m3/h); an empty coefficient adds no term.
    double KvH2OAt(double volumeFlow) const;
    // The producers whose stations take their supply on the left.
    bool LeftSupplied() const;
};

// A catalog of one item class, looked up by symbol (case ignored, trimmed).
template <class TItem>
class TEquipmentCatalog {
public:
    TItem& Add(std::unique_ptr<TItem> item)
    {
        Items.push_back(std::move(item));
        return *Items.back();
    }
    TItem* FindItem(const std::string& symbol) const;
    void Clear() { Items.clear(); }
    // The name the catalog's type list gives the type (the objects' style); empty for a type
    // it does not list.
    std::string TypeName(int32_t type) const
    {
        return type >= 0 && static_cast<size_t>(type) < TypeNames.size() ? TypeNames[static_cast<size_t>(type)]
                                                                          : std::string();
    }

    std::vector<std::unique_ptr<TItem>> Items;
    std::vector<std::string> TypeNames;
};


// The allowed range of the header's boiler-side to heating-side flow ratio.
constexpr double PrimLowLossHeaderMIncMin = 1.0;
constexpr double PrimLowLossHeaderMIncMax = 2.0;
