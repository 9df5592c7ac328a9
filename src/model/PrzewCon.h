#pragma once
// The remote pipe connection: an orthogonal connector that joins two pipe ends (or a pipe end and
// a manifold) lying far apart, so that a network drawn in pieces is one network.
#include <array>
#include <cstdint>

#include "drawing16/BasgrobjShapes.h"

class TRozdzielaczObject;

class TPrzewCONObject : public v16::TLineObject {
public:
    static constexpr uint16_t ClassCode = 802;
    TPrzewCONObject();
    TPrzewCONObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    ~TPrzewCONObject() override;
    uint16_t GetRegistrationCode() const override { return ClassCode; }

    // The line's record, then the object number and the two node ids.
    void Load(TObjectStream16& s) override;
    // Takes the node ids from the nodes (-1 for none) before writing.
    void Store(TObjectStream16& s) override;
    // Stored ids back to the picture's connectors; an id that names none leaves the end free.
    void ResolveLinks() override;
    void ChangeOwner(TGraphObject16* oldOwner, TGraphObject16* newOwner) override;
    void OwnerRemoved(TGraphObject16* owner) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;

    // A vertical leg from the start, a horizontal leg to the end and a marker at each end.
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
    void GetDescription(std::string& text) override;
    // Handles 1 and 2 move the ends; handle 3 (the corner) turns the L the other way.
    void MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t DX, int32_t DY) override;
    // -1 near an end, so that a click there takes the connection before anything else.
    int32_t DistanceTo(int32_t AX, int32_t AY) override;
    void Select() override;
    void BeginChange() override;
    void EndChange() override;
    // Joins the ends to a pending manifold, manifolds and pipe ends; false when the connection
    // was too short and is gone.
    bool ConnectWithOthers() override;
    // Before the connection is freed: leaves its nodes, freeing those that join nothing else.
    void Unlink();
    void ResetCalculation();
    // Frees nodes that left the ends, joins again and reports an end that joins no pipe.
    void CheckEnds();
    // The manifold at the start node, else at the end node; nil when none.
    TRozdzielaczObject* FindManifold() const;

    // Supply (bit 0), return (bit 1) or other (bit 4) pipes joined.
    uint16_t GetSide() const { return Flags & SideMask; }

    static constexpr uint16_t SideMask = 0x13;
    int32_t StartNodeIndex = -1;
    int32_t EndNodeIndex = -1;
    v16::TConnector* StartNode = nullptr;
    v16::TConnector* EndNode = nullptr;
    // A manifold to be joined at that point; the empty integer for none.
    int32_t PendingManifoldX = static_cast<int32_t>(0x80000001u);
    int32_t PendingManifoldY = static_cast<int32_t>(0x80000001u);
    // Used by the calculation; cleared by ResetCalculation.
    std::array<int32_t, 4> CalcValues{};
    // Metres that a manifold's merged node gives the connection for a calculation run.
    double Length = 0;
    double HeightDifference = 0;

private:
    void ClearSideWithoutNodes();
    // Frees the nodes that join nothing but the connection, and forgets them.
    void ReleaseNodes();
    bool JoinManifoldAt(bool start);
    bool JoinPipeAt(bool start);
    // The start (or end) moves onto the point, the other end staying, keeping the draw state.
    void MoveEndTo(bool start, int32_t AX, int32_t AY);
};
