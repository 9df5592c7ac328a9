#pragma once
// Catalog items of the equipment drawn as mixing systems (low-loss headers, heat buffers, pump
// modules): their size rows, the size choice, the look-up by symbol, and the volume
// rule of heat buffers behind flat stations.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// The module's valve and its two Kv values (m3/h); its pump choice comes with the pump catalog.
struct TCatPumpModuleItem : TCatEquipmentItem {
    std::string MixingValveSymbol;
    double Kv1 = EmptyReal;
    double Kv2 = EmptyReal;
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

    std::vector<std::unique_ptr<TItem>> Items;
};

using TDM_CatLowLossHeaders = TEquipmentCatalog<TCatLowLossHeaderItem>;
using TDM_CatHeatBuffers = TEquipmentCatalog<TCatHeatBufferItem>;
using TDM_CatPumpModules = TEquipmentCatalog<TCatPumpModuleItem>;
TDM_CatLowLossHeaders& DM_CatLowLossHeaders();
TDM_CatHeatBuffers& DM_CatHeatBuffers();
TDM_CatPumpModules& DM_CatPumpModules();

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
