#pragma once
// A flat station read back from a results file: its calculated values, and its links to the
// internal equipment the calculation built for it, which it stands for on the results drawing.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/FlatStation.h"
#include "model/HvVectPicture.h"

class TWFlatStation : public TFlatStation {
public:
    static constexpr uint16_t ClassCode = 10866;
    TWFlatStation() { IsResult = true; }
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The station's record, then the results part; the series of a result section is shifted by
    // 18 as the result pipes'.
    void Load(TObjectStream16& s) override;
    // Writes what Load reads, so that a result station saved again reads back the same; the links
    // are written by the ids of the objects found (see ResultLinkId).
    void Store(TObjectStream16& s) override;
    // The four-connector receiver's links, then the ids of the circuit pipes and the internal
    // equipment; what is found takes the station's number and is hidden behind it.
    void ResolveLinks() override;
    // Selected on the results drawing: the results window's flat-station tab and row, and the
    // label highlighted; letting go tells nobody. A picked label selects the station.
    void OnSelect() override { SelectResultObject(*this, FlatStationResultTab); }
    void DoUnselect() override {}
    void AttachedSelected(TGraphObject16* obj) override { SelectResultObjectByLabel(*this, obj, FlatStationResultTab); }
    double WaterVolume() override { return 0; }
    // The older lines item's text: none for a result station.
    using TFlatStation::GetText;
    void GetText(int32_t, int32_t, std::string& text) override { text.clear(); }
    // The symbol, then (while the radiator labels are shown) the zone valves' settings and the
    // chosen pump beside it.
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
    // A text written beside the symbol: its top, and whether it is the pump's (in the small font).
    struct TResultLabel {
        std::string Text;
        int32_t Y;
        bool Pump;
    };
    // The valve texts (set up for the given text height) and the pump's, in the order written.
    std::vector<TResultLabel> ResultLabels(int32_t textHeight) const;
    // Left edge of a label of the given width: on the open side of a mirrored station, else
    // against the right edge.
    int32_t ResultLabelX(const TResultLabel& label, int32_t width) const;
    void GetCircuitHeaderText(std::string& text) override;
    // The same line for every index: the symbol and the primary side's pressure loss.
    void GetResultTableLine(int32_t index, std::string& text) override;
    // A result station adds nothing to the bill of materials.
    void AddToMaterials(TMaterialy&, TWyniki&) override {}
    // The valve of the station's heating circuit.
    void GetFittingLocationText(std::string& text) override;

    // The mixing temperature of the station's module; empty without one.
    double ModuleMixTemperature() const;

    // Flow of the heating circuit (kg/s), the zone resistances' loss (Pa), TS - TR (K).
    double CircuitFlow = EmptyReal;
    double dPHv = EmptyReal;
    double Cooling = EmptyReal;
    // Written empty; kept so that the record stays in step.
    std::array<double, 6> KeptValues{EmptyReal, EmptyReal, EmptyReal, EmptyReal, EmptyReal, EmptyReal};
    // Circuit supply and return pipes, zone supply and return pipes, zone valve, additional zone
    // valve, the mixing module's two valves, the zone ball valve and the module; -1 for none.
    std::array<int32_t, 10> LinkIds{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    enum : size_t {
        CircuitSupplyLink, CircuitReturnLink, ZoneSupplyLink, ZoneReturnLink, ZoneValveLink, ZoneValveAddLink,
        MixValveLink, MixByPassLink, ZoneBallValveLink, ModuleLink
    };
    // The objects of the results picture (not owned); none where the id found nothing.
    std::array<TGraphObject16*, 10> Links{};
};

// The result station's read-only properties, by which the results tables bind their columns.
void RegisterWFlatStationProperties();
