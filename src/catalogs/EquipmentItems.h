#pragma once
// Catalog items of the equipment drawn as mixing systems (low-loss headers, heat buffers, pump
// modules) and of flat stations: their size rows, the size and pump choices, the look-up by symbol, and the volume
// rule of heat buffers behind flat stations.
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

// One size of a header or buffer: its name, the product's symbol for it, the boiler-side and
// installation-side Kv (m3/h) and the size value (largest flow in m3/h of a header, volume in m3
// of a buffer).
struct TEquipmentItemSize {
    std::string Size;
    std::string CatalogSymbol;
    double KvBoiler = EmptyReal;
    double KvInstallation = EmptyReal;
    double Value = EmptyReal;
};

// A header or buffer item with its sizes in catalog order.
struct TCatMultiSizeItem : TCatEquipmentItem {
    std::vector<TEquipmentItemSize> Sizes;
    // The row of that size name (case ignored), or none.
    const TEquipmentItemSize* FindSize(const std::string& text) const;
    // A blank text, the "pick" text (case ignored) or the name of a row.
    bool HasSize(const std::string& text) const;
    // The row named by the text; else the first row whose value reaches 0.99 times the required
    // value; else the last row; none without rows. An empty required value takes the first row.
    const TEquipmentItemSize* ChooseSize(const std::string& text, double value) const;
};

struct TCatLowLossHeaderItem : TCatMultiSizeItem {};
struct TCatHeatBufferItem : TCatMultiSizeItem {};
struct TCatHotWaterTankItem : TCatMultiSizeItem {};

class TCatPumpItem;

// A pump the module may carry and the module's catalog symbol with that pump.
struct TPumpModuleRow {
    std::string PumpSymbol;
    std::string ModuleSymbol;
};

// The module's valve, its two Kv values (m3/h) and the pumps it may carry.
struct TCatPumpModuleItem : TCatEquipmentItem {
    std::string MixingValveSymbol;
    double Kv1 = EmptyReal;
    double Kv2 = EmptyReal;
    std::vector<TPumpModuleRow> Pumps;
    // The pick text (case ignored) or a pump the module lists.
    bool HasPump(const std::string& text) const;
    // The listed pump named by the text; else the listed pump whose duty point for the flow
    // (m3/h) and head (m) leaves the least head to spare; else the first listed pump the pump
    // catalog knows; else none.
    TCatPumpItem* ChoosePump(const std::string& text, double flow, double head) const;
    const TPumpModuleRow* PumpRow(TCatPumpItem& pump) const;
};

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
    std::vector<std::string> Pumps;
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
    const TItem* FindItem(const std::string& symbol) const;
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

using TDM_CatLowLossHeaders = TEquipmentCatalog<TCatLowLossHeaderItem>;
using TDM_CatHeatBuffers = TEquipmentCatalog<TCatHeatBufferItem>;
using TDM_CatPumpModules = TEquipmentCatalog<TCatPumpModuleItem>;
using TDM_CatFlatStations = TEquipmentCatalog<TCatFlatStationItem>;
using TDM_CatHotWaterTanks = TEquipmentCatalog<TCatHotWaterTankItem>;
TDM_CatLowLossHeaders& DM_CatLowLossHeaders();
TDM_CatHeatBuffers& DM_CatHeatBuffers();
TDM_CatPumpModules& DM_CatPumpModules();
TDM_CatFlatStations& DM_CatFlatStations();
TDM_CatHotWaterTanks& DM_CatHotWaterTanks();

// The allowed range of the header's boiler-side to heating-side flow ratio.
constexpr double PrimLowLossHeaderMIncMin = 1.0;
constexpr double PrimLowLossHeaderMIncMax = 2.0;

// The inputs of the buffer volume rule, all of the buffer's secondary supply side.
struct THeatBufferSizingInput {
    double DesignHeat = EmptyReal;        // W
    double QHv = EmptyReal;               // heating heat, W
    double QhwSim = EmptyReal;            // simultaneous hot-water heat, W
    double StationFlow = EmptyReal;       // simultaneous station flow, kg/s
    double Flow = EmptyReal;              // kg/s
    double Supply = EmptyReal;            // °C
    double Return = EmptyReal;            // °C
    double AllPipeVolume = EmptyReal;     // m3
    double NearestPipeVolume = EmptyReal; // m3
    double GivenVolume = EmptyReal;       // m3, empty on the first pass
};

struct THeatBufferSizingResult {
    double Volume = EmptyReal;  // m3
    double Power = EmptyReal;   // W
    // The heat left for the calculation, and whether the limit branch gave it.
    double LeftPower = 0;
    bool Limited = false;
};

THeatBufferSizingResult HeatBufferSizing(int32_t system, const THeatBufferSizingInput& in);
