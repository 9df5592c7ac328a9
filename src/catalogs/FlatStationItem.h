#pragma once
// A flat station of the catalog: its heat-exchanger characteristic (the primary flow over the
// hot-water draw-off for measured temperature combinations), its pumps, the Kv of its primary side
// and the valves of its heating zone and mixing unit.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogs/CatDnConnData.h"
#include "controls/EditTypes.h"
#include "foundation/EmptyValues.h"
#include "foundation/LinesItem.h"

class TCatItem;
class TCatPumpItem;
class TControl;
class TPumpSymbolAndCatItem;
class TSymbolAndDztCatItem;

// One measured characteristic: the primary flow (l/h) as a polynomial of the draw-off (l/min)
// at a cold-water, hot-water and supply temperature (°C).
class THeatExchangerCharItem : public TLinesItem {
public:
    THeatExchangerCharItem() = default;
    explicit THeatExchangerCharItem(TObjectStream& S);
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    double TCW = EmptyReal;
    double THW = EmptyReal;
    double TS = EmptyReal;
    std::array<double, 7> A{EmptyReal, EmptyReal, EmptyReal, EmptyReal, EmptyReal, EmptyReal, EmptyReal};
    // An empty coefficient counts as 0.
    double PrimaryFlow(double x) const;
    // The temperatures without decimals: supply "/??  " hot water "/" cold water.
    std::string HvParamsStr() const;
};

// The order of packing: by cold-water, then hot-water, then supply temperature; -1, 0 or 1.
int CompareHeatExchangerCharItems(const THeatExchangerCharItem& a, const THeatExchangerCharItem& b);

class TCatFlatStationItem : public TCatDnConnDataItemCommon {
public:
    // Station types: heating and hot water, hot water only, with a heating pump, with a heating
    // and a circulation pump, heating through a mixing unit and hot water.
    enum : uint8_t { HvH2O = 0, H2O = 1, H2OPumpHv = 2, H2OPumpHvPumpHWCir = 3, HvMIXH2O = 4 };

    TCatFlatStationItem();
    // The lists are counted against the bytes left: a count the record cannot hold fails the read.
    explicit TCatFlatStationItem(TObjectStream& S);
    ~TCatFlatStationItem() override;
    static int32_t GetRegistrationCode() { return 862; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;
    // Packs the lists and sorts the characteristic once (stable, by CompareHeatExchangerCharItems).
    void Pack() override;

    uint8_t Type() const { return static_cast<uint8_t>(const_cast<TCatFlatStationItem*>(this)->GetTyp()); }
    bool HasHeating() const { return Type() == HvH2O || Type() == HvMIXH2O; }
    bool HasMixModule() const { return Type() == HvMIXH2O; }
    std::string Producer() const { return const_cast<TCatFlatStationItem*>(this)->GetProducer(); }
    std::string Description() const { return const_cast<TCatFlatStationItem*>(this)->GetDescription(); }

    // --- the characteristic, in the order of insertion until packed
    int32_t HeatExchangerCharItemCount() const { return static_cast<int32_t>(FCharacteristic.size()); }
    THeatExchangerCharItem* HeatExchangerCharItem(int32_t Index) const;
    // A new empty characteristic at Index (appended at or past the end).
    THeatExchangerCharItem* InsertHeatExchangerCharItem(int32_t Index);
    void DeleteHeatExchangerCharItem(int32_t Index);
    void ClearHeatExchangerCharItems() { FCharacteristic.clear(); }

    // The primary flow (l/h) at the temperatures and the draw-off VHW (l/min); false when a
    // temperature lies outside the measured ones or there is no characteristic.
    bool CharacteristicFlow(double tcw, double thw, double ts, double vhw, double& vdh) const;
    // The hot-water heat QHW (W), the primary return temperature TR (°C) and the primary flow
    // VDH (l/h); false when the characteristic has no flow for the request.
    bool CalcHeatExchanger(double& qhw, double& tr, double tcw, double thw, double ts, double vhw,
                           double& vdh) const;

    // --- the heating pumps and the hot-water circulation pumps the station may carry
    int32_t HeatingPumpCount() const { return static_cast<int32_t>(FHeatingPumps.size()); }
    TPumpSymbolAndCatItem* HeatingPump(int32_t Index) const;
    TPumpSymbolAndCatItem* InsertHeatingPump(int32_t Index);
    void DeleteHeatingPump(int32_t Index);
    int32_t HwCirPumpCount() const { return static_cast<int32_t>(FHwCirPumps.size()); }
    TPumpSymbolAndCatItem* HwCirPump(int32_t Index) const;
    TPumpSymbolAndCatItem* InsertHwCirPump(int32_t Index);
    void DeleteHwCirPump(int32_t Index);
    // Appends an entry of that symbol to either list.
    void AddHeatingPump(const std::string& Symbol);
    void AddHwCirPump(const std::string& Symbol);

    bool HasHeatingPump() const { return (Type() == H2OPumpHv || Type() == H2OPumpHvPumpHWCir) && HeatingPumpCount() > 0; }
    bool HasHwCirPump() const { return HwCirPumpCount() > 0; }
    // The first listed pump of that symbol (both upper-cased), or none.
    TPumpSymbolAndCatItem* FindHeatingPump(const std::string& symbol) const;
    TPumpSymbolAndCatItem* FindHwCirPump(const std::string& symbol) const;
    // The automatic choice in any case, or a listed pump.
    bool IsValidHeatingPumpSymbol(const std::string& symbol) const;
    bool IsValidHwCirPumpSymbol(const std::string& symbol) const;
    // The heating pump for the primary circuit's flow (m3/h) and head (m): the named listed pump,
    // or with no name the best-ranked listed pump; else the first listed pump the pump catalog
    // holds; none without one.
    TCatPumpItem* SelectHeatingPump(const std::string& symbol, double flow, double head) const;
    // Fills the flat-station catalog's look-up of heating (or circulation) pumps with the symbols
    // of the listed pumps that are not blank and pulls it down under the control; the choice goes
    // to OnSetText. Nothing without the catalog module.
    void ShowHeatingPumpList(TControl* Control, const std::string& Text, const TSetTextEvent& OnSetText) const;
    void ShowHwCirPumpList(TControl* Control, const std::string& Text, const TSetTextEvent& OnSetText) const;

    // Kv (m3/h) of the primary side: KvH2O when given, else the cubic in the volume flow.
    double A0KvH2O = 0, A1KvH2O = 0, A2KvH2O = 0, A3KvH2O = 0;
    // The same set for the heating path: stored and edited only.
    double A0KvHv = 0, A1KvHv = 0, A2KvHv = 0, A3KvHv = 0;
    double KvH2O = EmptyReal;
    double KvHv = EmptyReal;
    double KvHvOut = EmptyReal;
    // l/s
    double QHWmax_ls = EmptyReal;
    double QHWmax_lmin() const { return QHWmax_ls == EmptyReal ? EmptyReal : QHWmax_ls * 60; }

    // The six valve links: the product symbol is read, the symbol written.
    std::string ZoneHvValveSymbol() const;
    void SetZoneHvValveSymbol(const std::string& Value);
    std::string ZoneHvValveAddSymbol() const;
    void SetZoneHvValveAddSymbol(const std::string& Value);
    std::string MixModuleHvValveSymbol() const;
    void SetMixModuleHvValveSymbol(const std::string& Value);
    std::string MixModuleHvByPasValveSymbol() const;
    void SetMixModuleHvByPasValveSymbol(const std::string& Value);
    std::string HeatMeterSymbol() const;
    void SetHeatMeterSymbol(const std::string& Value);
    std::string BallValveSymbol() const;
    void SetBallValveSymbol(const std::string& Value);
    // The link of that valve (0 .. 5 in the order above).
    TSymbolAndDztCatItem& ValveLink(int32_t Index) const { return *FValves[static_cast<size_t>(Index)]; }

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
    bool IsLeftSupplied() const { return LeftSupplied(); }

private:
    std::vector<std::unique_ptr<THeatExchangerCharItem>> FCharacteristic;
    std::vector<std::unique_ptr<TPumpSymbolAndCatItem>> FHeatingPumps;
    std::vector<std::unique_ptr<TPumpSymbolAndCatItem>> FHwCirPumps;
    std::array<std::unique_ptr<TSymbolAndDztCatItem>, 6> FValves;
};

// The item class registered and the catalog file's signatures ("TDQCDFST1.61", the older
// "TDQCDFST1.60") made; the shut-down frees them.
void InitCatFlatStationsUnit();
void DoneCatFlatStationsUnit();
class TFileVerInfo;
TFileVerInfo* FlatStationsFileVerInfo();
