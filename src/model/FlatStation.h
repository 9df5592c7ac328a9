#pragma once
// The flat station: the unit that serves one flat from the heating risers, a receiver with a
// primary pair of connections and, for the types with a heating zone, a second pair.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/EditTypes.h"
#include "model/Odbior.h"
#include "platform/gui/Types.h"

class TCatFlatStationItem;
class TCatPumpItem;
class TControl;
class TArmObject;
class TDKSetKVDztDat;
class TZmieszObject;

// State mark of the objects a flat station builds for a run (its module, zone pipes and valves);
// the placement checks pass them by.
constexpr uint32_t FlatStationInternalFlag = 0x8000000;

// One element of the station's symbol, in drawing order. Rect: two corners; Line and Polyline:
// points; Marker: centre and radius; Triangle: three points, filled in the pen's colour.
struct TFlatStationFigure {
    enum TKind { Line, Polyline, Rect, Marker, Triangle };
    TKind Kind = Line;
    // The picture's layer whose pen draws it; empty for the station's own.
    std::string Layer;
    // Inner marks: drawn in the layer's colour lightened, with a pen of their own; not exported.
    bool Inner = false;
    int PenWidth = 0;
    // The inner heating-circuit frame: silver pen, lightened brush of the layer.
    bool Framed = false;
    // Markers: filled with the pen's colour.
    bool Filled = false;
    std::vector<int32_t> V;
};

class TFlatStation : public TReciver4Connectors {
public:
    static constexpr uint16_t ClassCode = 866;
    static constexpr uint8_t Kind = okFlatStation;
    TFlatStation();
    TFlatStation(int32_t AX, int32_t AY);
    // Equipment of a run built off any picture is the station's alone.
    ~TFlatStation() override;
    // The station's connections lie level.
    double HeightDifference() const override { return 0; }

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The four-connector receiver's record, then the station's entered values.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    // The catalog's name of the station's type, then the position.
    void GetDescription(std::string& text) override;
    // Only the types with a heating zone use connectors 3 and 4.
    bool HasSecondConnectorPair() override { return ObjectSubtype == 0 || ObjectSubtype == 4; }
    // The catalog item's producer feeds the station from the left; false without an item.
    bool LeftSupplied() const;
    // Where connector 1 to 4 stands on the bottom edge, from X; the same for drawing and joining.
    int32_t ConnectorOffset(int connector) const;
    // The connector nearest to the point among those of the pipe's side on the bottom edge:
    // 1 and 3 supply, 2 and 4 return; the point moves onto it. 0 for a label, 255 none.
    uint8_t GetAnchorPosition(int32_t& AX, int32_t& AY, int16_t kind) override;
    bool GetAnchorPoint(int32_t& AX, int32_t& AY, int16_t kind) override
    {
        return GetAnchorPosition(AX, AY, kind) != 255;
    }
    // A type without the heating zone lets the second pair's nodes go; going back does not
    // bring them back.
    void SetStyle(uint8_t value) override;
    // The catalog item of the symbol, looked up once until the symbol changes; its type is the
    // station's style.
    const void* GetCatalogItem() override;
    uint8_t CatalogItemSubtype(const void* item) override;
    // Features of the catalog item; each false without one.
    bool HasMixModule() const;
    bool HasPumpModule() const;
    // Whether the station's catalog item lists the pump (or the automatic choice); every pump
    // without an item.
    bool AcceptsHeatingPump(const std::string& symbol) const;
    bool AcceptsHwCirPump(const std::string& symbol) const;
    bool HasBallValve() const;
    bool HasZoneValve() const;
    bool HasPresetZoneValve() const;
    // The pump symbols entered, or "choose" when empty (chosen in the calculation).
    std::string SymbolPumpHv() const;
    std::string SymbolPumpHWcir() const;

    // ---- the symbol (FlatStationDraw.cpp)
    // The elements of the symbol; dragged leaves out the inner marks.
    std::vector<TFlatStationFigure> SymbolFigures(bool dragged) const;
    // Where the symbol puts the pump's centre, the zone valve and the preset zone valve.
    struct TSymbolPoints {
        TPoint Pump, ZoneValve, PresetValve;
    };
    TSymbolPoints SymbolPoints() const;
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;

    // ---- the calculation (FlatStationCalc.cpp)
    // ---- the equipment built for a run (FlatStationEquipment.cpp)
    // Before every run: the receiver's reset, no pump chosen yet (so that a station that lost its
    // module writes no pump of an earlier run), then the module, zone pipes and valves built.
    void ResetState() override;
    // After a run: the internal equipment taken off its layers and freed.
    void ResetStatePartly() override;
    // With a pump module the zone pipes in the calculated tree carry the station's flow.
    TDzialka* GetSupplySection() override;
    TDzialka* GetReturnSection() override;
    // The heating zone's fittings ordered and its fixed resistances set, after the flows.
    void PrepareZoneValves();
    // Pa of the two zone resistances at the heating circuit's flow; empty without them.
    double ZoneValvesPressureLoss() const;
    // The module's pump duty (m3/h, m); false without a module or a flow.
    bool PumpDuty(double& flow, double& head) const;
    // The catalog item's pump for the module's duty; none for a station without a module.
    void SelectPump();
    // Result checks of the chosen pump against the duty (60111 to 60114).
    void CheckPump();
    // The display symbol of the chosen pump; empty without one.
    std::string GetPumpDisplaySymbol() const;
    // The pump cells of the station table: the item's pumps pulled down under the control;
    // without an item message 1152 is shown and nothing opens (false).
    bool FillPumpHvList(TControl* control, const std::string& text, const TSetTextEvent& onSetText) const;
    bool FillPumpHWcirList(TControl* control, const std::string& text, const TSetTextEvent& onSetText) const;
    // The symbol and the draw-off: "symbol QГВ=value units".
    void GetLabelText(std::string& text) override;
    // The station's catalog item (not owned); none for an unknown symbol.
    const TCatFlatStationItem* FlatStationItem() const;
    // The project's cold-water, hot-water and station supply temperatures (°C) and the draw-off
    // (l/min): the entered one, else the item's maximum.
    double TCW() const;
    double THW() const;
    double TS() const;
    double QHW_lmin() const;
    // The heating circuit's values are those of the pipe on the second supply connector.
    double CircuitFlowMax() const override;
    double CircuitFlowSum() const override { return CircuitFlowMax(); }
    double CircuitHeatMax() const override;
    double CircuitHeatSum() const override { return CircuitHeatMax(); }
    double StationHeatMax() const override { return QHW; }
    double StationHeatSum() const override { return QHW; }
    double StationFlowMax() const override { return Flow; }
    double StationFlowSum() const override { return Flow; }
    int32_t FlatStationCount() const override { return 1; }
    // The hot-water heat of the characteristic; empty when it fails or there is no item.
    double EmittedHeat() override;
    double ActualEmittedHeat() override;
    double OutletTemperature() override { return TR; }
    void SelectDiameter() override;
    // The primary side's loss at the station's volume flow.
    double PressureLoss() override;
    int32_t ErrorElementKind() override { return 85; }
    void CheckConnections(int32_t index) override;
    void CheckData() override;
    // The primary flow (kg/s) of the characteristic at the mean of the two temperatures.
    double ComputeFlow(double t1, double t2) override;
    double CalculateActualOutput(double) override { return Flow; }
    // The design variant leaves the station as it is.
    double CalculateDesignOutput(double) override { return DesignHeat; }
    void ReportFlowDeviation(double percent) override;
    void ReportPressureExcess(double pressure) override;
    // The station's record, then its calculated values and the ids of its circuit pipes.
    void StoreResults(TObjectStream16& s) override;

    double D_QHW_lmin = EmptyReal;
    std::string D_SymbolPumpHv;
    std::string D_SymbolPumpHWcir;
    double QHW = 0;
    double VlhHv = 0;
    double TR = 0;
    double QvlsCyr = EmptyReal;
    double Tmix = EmptyReal;
    // The pump chosen for the mixing or pump module (not owned).
    TCatPumpItem* Pump = nullptr;
    // Fixed resistances on the zone pipes and the heating circuit's pipe (owned by the pipes'
    // fitting lists).
    TDKSetKVDztDat* ZoneSupplyResistance = nullptr;
    TDKSetKVDztDat* ZoneReturnResistance = nullptr;
    TDKSetKVDztDat* CircuitOutletResistance = nullptr;
    // Built from ResetState to ResetStatePartly; the station frees them.
    TArmObject* ZoneValve = nullptr;
    TArmObject* ZoneValveAdd = nullptr;
    TArmObject* ZoneBallValve = nullptr;
    TZmieszObject* Module = nullptr;
    TDzialka* ZoneSupplyPipe = nullptr;
    TDzialka* ZoneReturnPipe = nullptr;
    // The module's valves (the module owns them).
    TGraphObject16* MixModuleValve = nullptr;
    TGraphObject16* MixModuleByPassValve = nullptr;

protected:
    void BuildInternalEquipment();
    void FreeInternalEquipment();
    // Takes the next id, the station's element number and the internal mark, and goes on the
    // picture's layer of that name.
    void AdoptInternal(TGraphObject16& obj, const char* layer);
    // Set while the run's equipment stands on no picture's layers.
    bool InternalOffPicture = false;

    // The values of the results record that the station does not keep in its own fields.
    struct TResultParts {
        std::string PumpHv;
        std::string PumpHWcir;
        double Cooling = EmptyReal;
        double dPHv = EmptyReal;
        double CircuitFlow = EmptyReal;
        std::array<double, 6> Kept{EmptyReal, EmptyReal, EmptyReal, EmptyReal, EmptyReal, EmptyReal};
        uint8_t Series = 0;
        // Circuit supply and return pipes, then the internal equipment; -1 for none.
        std::array<int32_t, 10> LinkIds{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    };
    // What the results record holds after the station's record.
    void StoreResultValues(TObjectStream16& s, const TResultParts& parts);
};

// The station's published properties, by which tables bind their columns. A result station
// registers its own first: those of the same name (Symbol, Tmix, SymbolPumpHv) replace these.
void RegisterFlatStationProperties();
