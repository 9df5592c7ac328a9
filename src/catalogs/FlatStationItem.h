#pragma once
// The flat-station catalog: each item's type, its heat-exchanger characteristic (the primary flow
// over the hot-water draw-off for measured temperature combinations), its Kv values and its
// maximum draw-off. The flat-station objects and the calculation read it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One measured characteristic: the primary flow (l/h) as a polynomial of the draw-off (l/min)
// at a cold-water, hot-water and supply temperature (°C).
struct THeatExchangerCharItem {
    double TCW = -1e17;
    double THW = -1e17;
    double TS = -1e17;
    std::array<double, 7> A{-1e17, -1e17, -1e17, -1e17, -1e17, -1e17, -1e17};
    // An empty coefficient counts as 0.
    double PrimaryFlow(double x) const;
};

class TCatFlatStationItem {
public:
    // Station types: heating and hot water, hot water only, with a heating pump, with a heating
    // and a circulation pump, heating through a mixing unit and hot water.
    enum : uint8_t { HvH2O = 0, H2O = 1, H2OPumpHv = 2, H2OPumpHvPumpHWCir = 3, HvMIXH2O = 4 };

    bool HasHeating() const { return Typ == HvH2O || Typ == HvMIXH2O; }
    bool HasMixModule() const { return Typ == HvMIXH2O; }
    // The primary Kv (m³/h) at the volume flow x (m³/h): the fixed Kv when given, else the cubic
    // without its empty terms.
    double KvH2OAt(double x) const;
    // The primary flow (l/h) at the temperatures and the draw-off VHW (l/min); false when a
    // temperature lies outside the measured ones or there is no characteristic.
    bool CharacteristicFlow(double tcw, double thw, double ts, double vhw, double& vdh) const;
    // The hot-water heat QHW (W), the primary return temperature TR (°C) and the primary flow
    // VDH (l/h); false when the characteristic has no flow for the request.
    bool CalcHeatExchanger(double& qhw, double& tr, double tcw, double thw, double ts, double vhw,
                           double& vdh) const;

    std::string Symbol;
    uint8_t Typ = HvH2O;
    // Kept in the order of insertion; a sorted list (TCW, THW, TS ascending) walks correctly.
    std::vector<THeatExchangerCharItem> Characteristic;
    double A0KvH2O = 0, A1KvH2O = 0, A2KvH2O = 0, A3KvH2O = 0;
    double KvH2O = -1e17;
    double KvHv = -1e17;
    double KvHvOut = -1e17;
    double QHWmax_ls = -1e17;
};

// The items of the flat-station catalog, found by symbol (case ignored).
class TCatFlatStations {
public:
    const TCatFlatStationItem* FindItem(const std::string& symbol) const;
    // Takes the item; a later item of the same symbol is not found.
    TCatFlatStationItem& Add(std::unique_ptr<TCatFlatStationItem> item);
    void Clear() { Items.clear(); }

private:
    std::vector<std::unique_ptr<TCatFlatStationItem>> Items;
};
TCatFlatStations& CatFlatStations();
