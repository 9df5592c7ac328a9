#pragma once
// Floor heating: the receiver of one underfloor loop on the riser diagram and its area on a
// floor plan, linked with each other.
#include <array>
#include <cstdint>
#include <string>

#include "drawing16/BasgrobjShapes.h"
#include "model/Odbior.h"

class TDKGrzPodl0;
class TGrzPodlRzut;

// What the floor heater and its result variant share: the construction and the calculated values.
class TGrzPodl0 : public TOdbiornik {
public:
    TGrzPodl0();
    TGrzPodl0(int32_t AX, int32_t AY);

    // The section's record, the construction symbol and the share.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;

    virtual int16_t GetLoopDiameter() const { return LoopDiameter; }

    void SetConstructionSymbol(const std::string& text) { ConstructionSymbol = text; }
    // True lets the calculation correct the area (clears the flags bit), false stops it.
    void SetStateBit(bool value);

    // The box with its loop marks and, unless dragged or zoomed far out, up to three lines.
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
    TSelector16* GetActiveSelector() override { return nullptr; }
    // Two lines for a result without border zone, else three.
    int32_t GetTextLineCount() override;
    void GetDescription(std::string& text) override;
    void GetLabelText(std::string& text) override { text.clear(); }
    bool ConnectWithOthers() override;
    void AddBounds(TUpdateRegion16& region) override;
    // The nearest of the box's four connection points; false (255) when the pipe's slot is taken.
    bool GetAnchorPoint(int32_t& AX, int32_t& AY, int16_t kind) override;
    uint8_t GetAnchorPosition(int32_t& AX, int32_t& AY, int16_t kind) override;
    int32_t ErrorElementKind() override { return 45; }

    // Not owned; looked up by ConstructionSymbol.
    TDKGrzPodl0* Construction = nullptr;
    std::string ConstructionSymbol;
    double SurfaceTemp = EmptyReal;
    double SurfaceTempBelow = EmptyReal;
    double BorderSurfaceTemp = EmptyReal;
    double BorderSurfaceTempBelow = EmptyReal;
    double HeatFluxUp = EmptyReal;
    double HeatFluxDown = EmptyReal;
    double BorderHeatFluxUp = EmptyReal;
    double BorderHeatFluxDown = EmptyReal;
    double RoomTemperature = EmptyReal;
    double TemperatureBelow = EmptyReal;
    double HeatOutput = EmptyReal;
    double SharePercent = EmptyReal;
    double Spacing = EmptyReal;
    double BorderSpacing = EmptyReal;
    double Area = EmptyReal;
    double BorderArea = EmptyReal;
    double LoopLength = EmptyReal;
    double BorderLoopLength = EmptyReal;
    double WaterVelocity = EmptyReal;
    double ResultHeat = EmptyReal;
    // Nominal diameter of the loop pipe; -32768 lets the program choose.
    int16_t LoopDiameter = EmptySmallInt;

    // The receiver's run values: the flows summed over the regulation steps (kg/s) and the
    // cooling across the loop (K); the design flow and the done mark are the receiver's.
    double FlowAccumulator = 0;
    double WaterCooling = EmptyReal;

protected:
    // The line of the text block as drawn and exported: index 0 carries the heat or the share.
    std::string DrawnLine(int32_t index);
    // What the results record holds after the heater's record: velocity and size, the section's
    // and the receiver's calculated values, the room, the heat figures, the areas and lengths.
    void StoreResultValues(TObjectStream16& s);
};

class TGrzPodl : public TGrzPodl0 {
public:
    static constexpr uint16_t ClassCode = 818;
    static constexpr uint8_t Kind = okFloorHeating;
    // Flags bit: the area is not corrected after the spacing was chosen.
    static constexpr uint16_t NoAreaCorrection = 0x20;
    TGrzPodl();
    TGrzPodl(int32_t AX, int32_t AY);

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // The results record (code 10818): the values the calculation worked out.
    void StoreResults(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    // Storey copies step the room symbols, not the section's number.
    void RoundSize() override;
    void GrowBy(int16_t kind, int32_t amount) override;
    void ShrinkBy(int16_t kind, int32_t amount) override;
    // Labels and the plan area.
    void GetLinkableKinds(TKindSet16& kinds) override;
    // 0 construction and DN, 1 areas, length and spacing, 2 the border zone's.
    void GetTextLine(int32_t index, std::string& text) override;

    bool CorrectsArea() const { return (Flags & NoAreaCorrection) == 0; }
    // The line of the floor heaters' data table.
    void GetTableLine(std::string& line);
    // Looks the construction up before its sizes are offered; shows why it cannot and answers
    // false.
    bool CheckConstruction();
    // The linked plan area's areas and loop lengths; lengths are dropped while a spacing the
    // layout needs is not given.
    void UpdateFromPlanArea();
    TGrzPodlRzut* PlanArea() const;

    // ---- calculation
    void CheckDataForCalculation();
    void CheckDrawingForCalculation(int32_t index);
    void ResetState() override;
    void TraceCircuit() override;
    uint32_t AllowedDiameters() override;
    void SelectDiameter() override {}
    double CalculateFlow(double TSupply, double TReturn);
    // The run asks every receiver for its design flow here.
    double ComputeFlow(double t1, double t2) override { return CalculateFlow(t1, t2); }
    double CalculateDesignOutput(double Heat) override;
    double CalculateActualOutput(double Heat) override;
    double EmittedHeat() override;
    double ActualEmittedHeat() override;
    double PressureLoss() override;
    double GetRoomSharePercent() override { return SharePercent; }
    void ReportFlowDeviation(double Percent) override;
    void ReportPressureExcess(double Pressure) override;
    void SetRoomHeatDemand(double Heat) override;

    // Empty means 10 K.
    double DesignCooling = EmptyReal;
    double GivenSpacing = EmptyReal;
    double GivenBorderSpacing = EmptyReal;
    double TotalArea = EmptyReal;
    double GivenBorderArea = EmptyReal;
    std::string RoomSymbol;
    std::string RoomBelowSymbol;
    // Stored and copied only.
    std::array<std::string, 7> SpareTexts;
    // Supply and return pipes from the loop back to the first branch, of the loop's series:
    // metres and size index (254 any, 255 none).
    double SupplyConnectionLength = 0;
    double ReturnConnectionLength = 0;
    uint8_t SupplyConnectionDiameter = 255;
    uint8_t ReturnConnectionDiameter = 255;
    // Loop length allowed for the size being tried.
    double MaxLoopLength = EmptyReal;
    // Bends of the loop laid out by the linked plan area; 0 until it has laid it out.
    int32_t BendCount = 0;

private:
    void ReportHeater(uint16_t messageId, uint8_t column);
    void ReportValues(uint16_t messageId, double value1, double value2 = EmptyReal);
    // The room of the zone under the heater; candidates counts the zones near it.
    TPom* RoomZoneBelow(int32_t& candidates);
    // One temperature iteration at the spacings set; false when nothing could be designed.
    void DesignSpacing(int row, double qreq, double allowed, bool& limited);
    void ZoneFluxes(int row, double inlet, double drop, bool border);
};

// The floor heater's area on a plan: the loop's floor rectangle with its border strips and the
// point where the loop is connected.
class TGrzPodlRzut : public v16::TFillRectangleObject {
public:
    static constexpr uint16_t ClassCode = 821;
    static constexpr uint8_t Kind = okFloorHeatingPlan;
    TGrzPodlRzut();
    TGrzPodlRzut(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The rectangle's record, the linked heater's id, the border widths and the offsets.
    void Load(TObjectStream16& s) override;
    // Takes the linked heater's id from the link (-1 for none) before writing.
    void Store(TObjectStream16& s) override;
    void StoreResults(TObjectStream16& s) override { Store(s); }
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    // Links the floor heater named by LinkedId; an id naming none leaves the link empty.
    void ResolveLinks() override;

    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
    void MirrorX(int32_t axis) override;
    void GetTextLine(int32_t index, std::string& text) override;
    void GetDescription(std::string& text) override;
    // 9 the inlet, 10 to 13 the top, bottom, left and right strip edges; others resize.
    void MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t DX, int32_t DY) override;
    int32_t DistanceTo(int32_t AX, int32_t AY) override;
    bool IntersectsRect(const TDrawRect16& rect) override;
    void AddBounds(TUpdateRegion16& region) override;
    void Select() override;
    void GetLinkableKinds(TKindSet16& kinds) override;
    void EndChange() override;

    // The spacings from the linked heater (its used or its given ones), 0.2 and 0.1 without.
    void RefreshSpacing();
    // The linked heater takes the rectangle's areas while it designs from given spacings.
    void AreasToReceiver();
    // Strips within 0.4 of their side, the inlet on an edge, the text block centred.
    void NormalizeLayout();
    // Lays the loop out as a double spiral: mode 0 draws on dc, 1 writes DXF lines, 2 measures.
    void LayOutLoop(TCanvas* dc, int mode, double scale);
    void GetLayoutResults(double& area, double& borderArea, int32_t& bends, double& borderLength, double& length);
    TGrzPodl* Heater() const;

    uint8_t UseCalculatedSpacing = 0;
    int32_t LinkedId = -1;
    double PlanBorderSpacing = 0.1;
    double PlanSpacing = 0.2;
    int16_t LeftBorderWidth = 0;
    int16_t RightBorderWidth = 0;
    int16_t TopBorderWidth = 0;
    int16_t BottomBorderWidth = 0;
    int32_t InletOffsetX = 0;
    int32_t InletOffsetY = 0;
    int32_t TextOffsetX = 0;
    int32_t TextOffsetY = 0;
    int32_t TextBlockHeight = 10;
    int32_t TextBlockWidth = 10;
    double PlanArea = EmptyReal;
    double PlanBorderArea = EmptyReal;
    double PlanLoopLength = EmptyReal;
    double PlanBorderLoopLength = EmptyReal;
    int32_t PlanBendCount = 0;
    double BendRadius = 0.1;

private:
    double BorderAreaOfStrips() const;
    // The text block about its centre.
    void TextBlockRect(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) const;
    // The DXF writer of the export in progress.
    TDXFCanvas* FDxf = nullptr;
};

// The DXF block "GrzPodl2": the floor heater's box at its new size with its marks.
void RegisterFloorHeaterDXFBlocks();
