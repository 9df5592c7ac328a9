#pragma once
// Radiator valve sets, which join a radiator to its supply and return pipes, and the fitting
// symbol on floor plans, which stands for a fitting of the riser diagram.
#include <cstdint>

#include "model/ArmAkces.h"

class TByPass1PipeZZ;
class TZCGrzObject;

// On while a radiator attaches a valve set: the set's nodes then move along with it.
extern bool ValveSetConnecting;

class TZawZespObject : public TArmObject {
public:
    static constexpr uint16_t ClassCode = 813;
    TZawZespObject() : TZawZespObject(0, 0) {}
    TZawZespObject(int32_t AX, int32_t AY);
    // Its nodes and points no longer list it.
    ~TZawZespObject() override;

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The fitting's record, then the connection spacing and the ids of the two nodes, the two
    // radiator points and the radiator.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // Nodes, points and radiator from their ids; ids that name nothing leave the link empty.
    void ResolveLinks() override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    void DetachObject(TGraphObject16* obj) override;
    // A node or point that goes is forgotten; a radiator that goes takes the radiator points
    // and its valve-set flag with it.
    void OwnerRemoved(TGraphObject16* owner) override;
    // Deleted: its nodes, radiator points and bypass go, and so do the attached objects that
    // are not selected.
    void Detach() override;

    // ---- on its radiator
    // Takes a connection point of the radiator by its style, moves there and makes the two
    // radiator points; a radiator offering none (or already piped) lets the set go again.
    void OwnerAttached(TGraphObject16* owner) override;
    // Attaches to the radiator under it, then takes the free pipe ends nearby.
    bool ConnectWithOthers() override;
    // 1 supply, 2 return, 255 none (254 for a label); the point moves to the connection.
    virtual uint8_t GetAnchorPosition(int32_t& AX, int32_t& AY, int16_t kind);
    bool GetAnchorPoint(int32_t& AX, int32_t& AY, int16_t kind) override;
    bool GetLabelPoint(int32_t& AX, int32_t& AY, int16_t kind) override;
    double ConnectionHeightDifference() const;
    // The first fitting attached, marked as exempt from the on-pipe placement test.
    TGraphObject16* MarkAttachedFitting();
    bool IsOnePipeStyle() const;
    // The fitting's own check, then the placement errors of the set.
    void CheckPlacement(int32_t index) override;

    // ---- the calculation run
    // A one-pipe set with both nodes gets a bypass between them for the run.
    void ResetState() override;
    // The run's bypass goes.
    void ResetStatePartly() override;
    // The first pipe on the supply node, else on the return node.
    TGraphObject16* GetPipe() override;

    // ---- dragging: the pipes on the two nodes follow the set
    void BeginDrag() override;
    void EndChange() override;
    // A node handing the set on to another node.
    void ChangeOwner(TGraphObject16* oldOwner, TGraphObject16* newOwner) override;
    // No handles.
    void Select() override { OnSelect(); }

    // ---- geometry and drawing
    void MirrorX(int32_t axis) override;
    int32_t DistanceTo(int32_t AX, int32_t AY) override;
    bool IntersectsRect(const TDrawRect16& rect) override;
    bool IsInsideRect(const TDrawRect16& rect) override;
    void AddBounds(TUpdateRegion16& region) override;
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    // The DXF block of a compact set (by its style and side); empty for the other sets.
    std::string CompactBlockName() const;
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;

    int32_t SupplyNodeId = -1;
    int32_t ReturnNodeId = -1;
    int32_t RadiatorSupplyPointId = -1;
    int32_t RadiatorReturnPointId = -1;
    int32_t RadiatorId = -1;
    int16_t ConnectionSpacing = 50;
    v16::TConnector* SupplyNode = nullptr;
    v16::TConnector* ReturnNode = nullptr;
    v16::TConnector* RadiatorSupplyPoint = nullptr;
    v16::TConnector* RadiatorReturnPoint = nullptr;
    TZCGrzObject* Radiator = nullptr;
    // Made for a calculation run of a one-pipe set and freed after it; never stored. The set
    // frees it; freed elsewhere, it lets go of the set first.
    TByPass1PipeZZ* BypassPipe = nullptr;

private:
    // The set's outline; for the distance to a point, sets 40 and 67 begin 20 lower.
    TDrawRect16 Outline(bool forDistance) const;
    void FreeBypassPipe();
    // The link that the object is, cleared.
    void ForgetLink(TGraphObject16* obj);
    // Where the supply and the return pipe join the set for a position and side.
    void NodePositions(int32_t AX, int32_t AY, bool mirrored, int32_t& sx, int32_t& rx) const;
    void FreeRadiatorPoints();
    // The free pipe end nearest to the set on the layers, within the catch distance.
    void JoinNearestPipe(bool supply);
};

// The head of a side valve set at (hx, hy): a thermostatic head or a hand wheel, with its round
// marker in the pen colour when filled.
void DrawValveSetHead(TCanvas& dc, int32_t hx, int32_t hy, bool thermostatic, bool filled);
// The DXF blocks of the valve sets: the two heads and the compact sets of either side.
void RegisterValveSetDXFBlocks();

// The bottom valve set: a valve set without a head of its own.
class TZawZespDolObject : public TZawZespObject {
public:
    static constexpr uint16_t ClassCode = 816;
    TZawZespDolObject() : TZawZespDolObject(0, 0) {}
    TZawZespDolObject(int32_t AX, int32_t AY);

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    // Takes the nearest loose fitting onto its supply riser first.
    bool ConnectWithOthers() override;
    // A fitting sits on the top of the supply riser (answer 0).
    uint8_t GetAnchorPosition(int32_t& AX, int32_t& AY, int16_t kind) override;
};

// A fitting symbol on a floor plan, linked to its fitting of the riser diagram.
class TArmObjectRzut : public TArmObject0 {
public:
    static constexpr uint16_t ClassCode = 824;
    TArmObjectRzut() : TArmObjectRzut(0, 0) {}
    TArmObjectRzut(int32_t AX, int32_t AY);

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The on-pipe record, then the linked fitting's id (-1 none).
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // The fitting from its id; a fitting that is not there leaves style 0.
    void ResolveLinks() override;
    // Takes the style of the fitting it is linked to; unlinked it has style 1.
    void SetLinkedObject(TGraphObject16* obj) override;
    void GetLinkableKinds(TKindSet16& kinds) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    // The linked fitting's description and label; unlinked "Unlinked fitting" texts.
    void GetDescription(std::string& text) override;
    void GetLabelTexts(TGraphObject16* label, std::string& upper, std::string& lower) override;
    // Its label selected selects the symbol.
    void AttachedSelected(TGraphObject16* obj) override;

    int32_t LinkedFittingId = -1;
};

void RegisterArmakce2Classes();
