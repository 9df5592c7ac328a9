#pragma once
// The network section: the common base of every installation object that carries water between
// two nodes (pipes, heat sources, receivers). It is a line of the older engine whose record adds
// the element number, the ids of its two nodes and its designation.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "drawing16/BasgrobjShapes.h"
#include "foundation/ErrorItem16.h"

class TPom;
class TZmieszObject;

// State bit of a section that connects a piece of equipment.
constexpr uint32_t sfEquipmentConnection = 0x80000;

// The picture's node of that id, which then lists obj among the objects meeting there; nil for an
// id that names no node.
v16::TConnector* ResolveNodeOf(TGraphObject16& obj, int32_t id);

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

    int32_t ElementNumber() const { return ObjectNumber; }

    // The calculated network tree.
    void AddChild(TDzialka* child) { Children.push_back(child); }
    int32_t ChildCount() const { return static_cast<int32_t>(Children.size()); }
    TDzialka* GetChild(int32_t index) const { return Children[static_cast<size_t>(index)]; }
    // The top of the section's unbranched run: climbs while the section is no equipment
    // connection and its parent has no other child.
    TDzialka* FirstOfRun();

    int32_t StartNodeIndex = -1;
    int32_t EndNodeIndex = -1;
    v16::TConnector* StartNode = nullptr;
    v16::TConnector* EndNode = nullptr;
    // Riser part (-1 none) and number (0x80000001 none; negative on return pipes).
    TSectionId16 Designation;
    bool IsResult = false;
    uint8_t SeriesIndex = 0;
    uint8_t DiameterIndex = 255;
    double HeightDifference = 0;
    // Values of the calculation that results records carry: water temperature at the start (degC),
    // mass flow (kg/s), volume flow (m3/h), heat (W) and the value shown last in the results line.
    double InletTemperature = -1e17;
    double Flow = -1e17;
    double VolumeFlow = -1e17;
    double DesignHeat = -1e17;
    double ShownValue = -1e17;
    // Links of the calculated tree (not owned); a partner mismatch pairs the section with none.
    TDzialka* Parent = nullptr;
    std::vector<TDzialka*> Children;
    TDzialka* Partner = nullptr;
    bool PartnerMismatch = false;
    // Summed from the children into each parent by the numbering walks.
    int32_t LevelValue = 0;
    // The resolved room symbol.
    std::string RoomName;
    TPom* Room = nullptr;

    // --- values of the calculation's passes
    bool IsEquipmentConnection() const { return (StateFlags & sfEquipmentConnection) != 0; }
    // The water temperature at the far end, after the section's heat exchange.
    virtual double CombinedValue() const { return EndTemperature != -1e17 ? EndTemperature : InletTemperature; }
    // Pa; sections other than pipes keep what the calculation gave them.
    virtual double PressureLoss() { return PressureLossValue; }
    virtual void ComputeHeatGain() {}
    // The mean of the second and of the fourth flat-station value over the stations behind.
    double MeanFlatStationLoad2() const { return FlatStationCount > 0 ? FlatValues[1] / FlatStationCount : 0; }
    double MeanFlatStationLoad4() const { return FlatStationCount > 0 ? FlatValues[3] / FlatStationCount : 0; }

    // The design flow gathered from the receivers (kg/s).
    double FlowSum = -1e17;
    double EndTemperature = -1e17;
    double PressureLossValue = -1e17;
    // Metres added to the section's length.
    double ExtraLength = 0;
    // The calculation's accumulated value of the section and the sum over its subtree.
    double AccumulatedValue = 0;
    double SubtreeValue = 0;
    // Flat stations behind the section (kept by the tree building) and the four accumulators of
    // their values: maximum, sum, maximum, sum.
    int32_t FlatStationCount = 0;
    std::array<double, 4> FlatValues{};
    // The mixing system of an equipment connection (not owned).
    TZmieszObject* Equipment = nullptr;

protected:
    // The picture's connector of that id, told that this object is attached; nil when none.
    v16::TConnector* ResolveNode(int32_t id);
};
