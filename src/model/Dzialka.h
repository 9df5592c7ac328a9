#pragma once
// The network section: the common base of every installation object that carries water between
// two nodes (pipes, heat sources, receivers). It is a line of the older engine whose record adds
// the element number, the ids of its two nodes and its designation.
#include <array>
#include <bitset>
#include <initializer_list>
#include <cstdint>
#include <string>
#include <vector>

#include "drawing16/BasgrobjShapes.h"
#include "foundation/EmptyValues.h"
#include "foundation/ErrorItem16.h"
#include "foundation/InlineVector.h"

class TDKDzt0;
class TMaterialy;
class TNastDztItems;
class TPom;
class TWyniki;
class TZmieszObject;

// A set of fitting kinds (0 to 255).
using TFittingKindSet = std::bitset<256>;
// The set of the kinds listed.
TFittingKindSet FittingKinds(std::initializer_list<int> kinds);

// State bit of a section that connects a piece of equipment: an unbranched run stops there.
constexpr uint32_t sfEquipmentConnection = 0x80000;
// State bit, within a calculation run, of a section whose size the user fixed.
constexpr uint32_t sfFixedDiameter = 0x80;
// Sections read from the results address the results' copy of the project's pipe types: their
// series index is shifted by this.
constexpr uint8_t ResultsSeriesShift = 18;

// The picture's node of that id, which then lists obj among the objects meeting there; nil for an
// id that names no node.
v16::TConnector* ResolveNodeOf(TGraphObject16& obj, int32_t id);

// Section numbers on the next storey grow by this step (100 or 1000).
extern int32_t SectionNumberingStep;

class TDzialka : public v16::TLineObject {
public:
    TDzialka();
    TDzialka(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    // Nodes list their sections without owning them: a section that goes leaves its nodes.
    ~TDzialka() override;

    // The line's record, then the section's: element number, node ids, designation. Nodes stay
    // empty until ResolveLinks.
    void Load(TObjectStream16& s) override;
    // Takes the node ids from the nodes (-1 for none) before writing.
    void Store(TObjectStream16& s) override;
    // Node ids back to the picture's connectors; an id that names none leaves the node empty.
    void ResolveLinks() override;
    // A node that goes leaves its slot empty.
    void OwnerRemoved(TGraphObject16* owner) override;
    // A node handing the section on to another node: the section's slot follows.
    void ChangeOwner(TGraphObject16* oldOwner, TGraphObject16* newOwner) override;
    // Before the section is freed: lets go of its nodes, freeing those that join nothing else.
    virtual void Unlink();
    // Leaves the picture: lets go of its nodes, leaves the connection queue and frees its attached
    // objects but valve sets and selected ones, which live on without it.
    void Detach() override;

    // The designation on the next storey: the number's last digit run grows by the pipe numbering
    // step. Kind 1 of GrowBy and ShrinkBy moves the number, kind 2 the riser part, in symbol
    // arithmetic; a section without number or riser part keeps none. Return pipes keep the sign.
    void RoundSize() override;
    void GrowBy(int16_t kind, int32_t amount) override;
    void ShrinkBy(int16_t kind, int32_t amount) override;

    int32_t ElementNumber() const { return ObjectNumber; }
    // A section takes one line of a table: what is left of it past offset lines.
    int32_t LinesFromOffset(int32_t offset) const { return 1 - offset; }

    // --- the calculated network tree
    // Appends the child and makes this section its parent.
    void AddChild(TDzialka* child);
    // Drops the child from the list (not freeing it); the child has no parent then.
    void RemoveChild(TDzialka* child);
    int32_t ChildCount() const { return static_cast<int32_t>(Children.size()); }
    // An index outside the list raises the list's index error.
    TDzialka* GetChild(int32_t index) const;
    // The top of the section's unbranched run: climbs while the section is no equipment
    // connection and its parent has no other child.
    TDzialka* FirstSectionOfRun();
    // From section down through single pipe children that are no run stop.
    static TDzialka* LastSectionOfRun(TDzialka* section);
    // Down through single children while the kind stays the start's; may end on a child of
    // another kind (the receiver at the run's end).
    TDzialka* LastSectionOfRunSameKind();
    // The diameter rows of mask that the section may take given the fixed sizes of its
    // unbranched run, walking up from start (or down from section); fixed tells whether a fixed
    // size decided. When nothing is left, the set before the last narrowing.
    uint32_t RunDiameterMask(uint32_t mask, TDzialka* start, bool& fixed);
    uint32_t RunDiameterMaskDown(uint32_t mask, TDzialka* section, bool& fixed);
    // The user fixed the size (within a run), or a size row was given.
    bool HasFixedDiameter() const { return (StateFlags & sfFixedDiameter) != 0 || DiameterIndex < 254; }
    // Per-station means of the flat-station sums; 0 without stations.
    double MeanCircuitFlow() const { return FlatStationMean(CircuitFlowSum()); }
    double MeanStationFlow() const { return FlatStationMean(StationFlowSum()); }
    double MeanCircuitHeat() const { return FlatStationMean(CircuitHeatSum()); }
    double MeanStationHeat() const { return FlatStationMean(StationHeatSum()); }
    // The size code of the section's size row in its pipe series; 255 without series or row.
    int PipeSizeCode() const;
    // The fitting's size index that matches the section's series and size row.
    int FittingSizeFor(const TDKDzt0& item) const;

    // Before a run: the calculated values and the tree go; flows, heats, heights and the
    // designation stay.
    void ResetState() override;
    // The flat stations behind the section counted and summed afresh: none yet.
    void ResetFlatStationSums();
    // When the tree is dropped: the children list goes; parent and twin stay until the next reset.
    void ResetStatePartly() override;

    // --- what the calculation asks every section
    double InletTemperature() const { return FInletTemperature; }
    virtual double CircuitFlowMax() const { return FCircuitFlowMax; }
    virtual double CircuitFlowSum() const { return FCircuitFlowSum; }
    virtual double StationHeatMax() const { return FStationHeatMax; }
    virtual double StationFlowMax() const { return FStationFlowMax; }
    virtual double StationFlowSum() const { return FStationFlowSum; }
    virtual int32_t FlatStationCount() const { return FFlatStationCount; }
    virtual double CircuitHeatMax() const { return FCircuitHeatMax; }
    virtual double CircuitHeatSum() const { return FCircuitHeatSum; }
    virtual double StationHeatSum() const { return FStationHeatSum; }
    // The attached objects, then the section.
    virtual void MarkRemovedWithAttached();
    virtual void SetInletTemperature(double value) { FInletTemperature = value; }
    virtual TSectionId16& GetDesignation() { return Designation; }
    virtual double HeightDifference() const { return FHeightDifference; }
    // m; only pipes have a length.
    virtual double Length() { return 0; }
    // W given off by the element; each kind of section answers its own.
    virtual double EmittedHeat();
    // The output at the current inlet temperature and flow.
    virtual double ActualEmittedHeat();
    // The water temperature at the far end: falls by the heat given off over the flow (rises in
    // a cooling project); the inlet temperature without flow.
    virtual double OutletTemperature();
    // Bit n allows size row n.
    virtual uint32_t AllowedDiameters() { return 0x0FFFFFFF; }
    virtual void SelectDiameter() {}
    // Pa: the height difference times g times the carrier's density at the mean temperature.
    virtual double GravityPressure();
    // Pa; sections other than pipes keep what the calculation gave them.
    virtual double PressureLoss() { return PressureLossValue; }
    virtual void CalculateHeatLoss() {}
    virtual void BeforeCalculation() {}
    // The element kind of the section's error entries; each kind of section answers its own.
    virtual int32_t ErrorElementKind();
    // Litres of water in the section.
    virtual double WaterVolume() { return 0; }

    // --- fittings, valves and presets; sections without fittings have none to answer for
    // Fittings that belong on the other side move to the twin run.
    virtual void CheckFittingSides() {}
    // Counts the section's fittings of those kinds into count and puts the last one's element
    // number in id; past maxCount the fitting is reported with messageId and none answered.
    virtual TDKDzt0* FindFittingOfKinds(const TFittingKindSet& kinds, int& count, int32_t& id, uint16_t messageId,
                                        int maxCount);
    // Valves that do not belong where they stand are reported.
    virtual void CheckValves() {}
    // The fitting whose catalog flags match and the local loss (Pa) up to it; each kind of
    // section answers its own.
    virtual TDKDzt0* FindFittingByFlags(uint32_t flags, double& resistance);
    // The presettable fittings whose catalog flags the list wants.
    virtual void AddPresetItems(TNastDztItems& items) {}
    // Pa that the section's fittings add to the pressure of its run.
    virtual double AddedPressure() { return 0; }
    // The element number of the section's fitting entry with that catalog data; 0 for none.
    virtual int32_t FittingIdOf(const TDKDzt0* item) { return 0; }
    // Where the valves of the section sit, for the location column of the preset and fitting
    // tables (25 characters).
    virtual std::string GetPresetDescription() { return std::string(25, ' '); }
    // The section's line of a result table; each result variant builds its own.
    virtual void GetResultTableLine(int32_t index, std::string& text);
    // The section and its fittings into the bill of materials; each kind of section adds its own.
    virtual void AddToMaterials(TMaterialy& materials, TWyniki& results);
    // Where a fitting on the section sits, as error entries tell it.
    virtual void GetFittingLocationText(std::string& text);

    // What the passes over the tree read of every section comes first (see TGraphObject16).
    // Links of the calculated tree (not owned); a partner mismatch pairs the section with none.
    TDzialka* Parent = nullptr;
    TInlineVector<TDzialka*> Children;
    // Values of the calculation that results records carry: water temperature at the start (degC),
    // mass flow (kg/s), volume flow (m3/h), heat (W) and the value shown last in the results line.
    double FInletTemperature = EmptyReal;
    double Flow = EmptyReal;
    double VolumeFlow = EmptyReal;
    bool IsResult = false;
    uint8_t SeriesIndex = 0;
    uint8_t DiameterIndex = 255;
    bool PartnerMismatch = false;
    TDzialka* Partner = nullptr;
    int32_t StartNodeIndex = -1;
    int32_t EndNodeIndex = -1;
    v16::TConnector* StartNode = nullptr;
    v16::TConnector* EndNode = nullptr;
    // Riser part (-1 none) and number (0x80000001 none; negative on return pipes).
    TSectionId16 Designation;
    // Metres between the ends, entered or computed by the kind of section.
    double FHeightDifference = 0;
    double DesignHeat = EmptyReal;
    double ShownValue = EmptyReal;
    // Pa gathered along a run for its presets.
    double AvailablePressure = 0;
    // The node through which the tree goes on past the section, set while the tree is built.
    v16::TConnector* DownstreamNode = nullptr;
    // Summed from the children into each parent by the numbering walks.
    int32_t LevelValue = 0;
    // The resolved room symbol.
    std::string RoomName;
    TPom* Room = nullptr;

    // --- values of the calculation's passes
    bool IsEquipmentConnection() const { return (StateFlags & sfEquipmentConnection) != 0; }

    // The design flow gathered from the receivers (kg/s), before the flat-station share.
    double BaseFlow = EmptyReal;
    double PressureLossValue = EmptyReal;
    // Metres added to the section's length.
    double ExtraLength = 0;
    // Metres of rise that a manifold's outlet adds to the section in a calculation run.
    double ExtraHeight = 0;
    // Heights of a calculation run (m): the section's own rise, the span of heights it covers,
    // and the rise handed on to it from the equipment or connector upstream.
    double StaticHeight = 0;
    double HeightSpan = 0;
    double CarriedHeightOffset = 0;
    // Pressures of the loss summation (Pa): the loss from the heat source down to the section, the
    // section's own loss, the pressure it has beyond its need once the surplus is shared out,
    // and the gravitational pressure summed from the source.
    double CumulativeLoss = 0;
    double OwnLoss = 0;
    double Surplus = 0;
    double GravitySum = 0;
    // A stage's working value: the elevation in the main-tree data check, the angle to the
    // parent in the bend and branch fitting step.
    double WorkValue = 0;
    // The calculation's accumulated value of the section, and the heat (W) of its subtree before
    // the flat-station share.
    double AccumulatedValue = 0;
    double BaseHeat = 0;
    // Flat stations behind the section and what their heating circuits and the stations
    // themselves take: the largest and the sum over the stations, of heat (W) and flow (kg/s).
    int32_t FFlatStationCount = 0;
    double FCircuitHeatMax = 0, FCircuitHeatSum = 0, FStationHeatMax = 0, FStationHeatSum = 0;
    double FCircuitFlowMax = 0, FCircuitFlowSum = 0, FStationFlowMax = 0, FStationFlowSum = 0;
    // The mixing system of an equipment connection (not owned).
    TZmieszObject* Equipment = nullptr;
    // The mixing system whose secondary network the section belongs to (not owned).
    TZmieszObject* MixingSystem = nullptr;
    // The object an internal pipe on no picture (a mixing set's valve pipe) belongs to: the
    // pipe's project is that object's (not owned).
    const TGraphObject16* InternalOf = nullptr;

protected:
    // The picture's connector of that id, told that this object is attached; nil when none.
    v16::TConnector* ResolveNode(int32_t id);

private:
    void StepDesignation(int16_t kind, int32_t amount);
    double FlatStationMean(double sum) const { return FlatStationCount() > 0 ? sum / FlatStationCount() : 0; }
};
