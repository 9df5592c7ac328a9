#pragma once
// Zones of a plan: hatched polygons whose edges can be dragged whole and can each carry a border
// strip of given width along their inner side.
#include <cstdint>
#include <vector>

#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"
#include "graph/PolyLineObjects.h"

class TZoneWithBorderArea;

// The border strip of one edge.
class TBorderAreaData : public TStreamableObject {
public:
    TBorderAreaData() = default;
    explicit TBorderAreaData(TObjectStream& S);
    static int32_t GetRegistrationCode() { return 498; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    // Empty or 0: no strip.
    int32_t Width = 0;
    int32_t DefaultValue = EmptyInt;
    TZoneWithBorderArea* Owner = nullptr;
};

class TZoneCustom_Plan : public TPolygonObject {
public:
    TZoneCustom_Plan(int32_t AX, int32_t AY) : TPolygonObject(AX, AY) {}
    explicit TZoneCustom_Plan(TObjectStream& S);
    void Store(TObjectStream& S) override;

    // Edge grips move their edge only across itself.
    bool EdgeMoveConstrained = false;
    virtual int32_t GetHatchStyle() const { return 4; }

    void Draw(TCanvas& DC, double Scale) override;
    void CreateSelectors() override;
    void MoveSelector(int32_t Index, int32_t NX, int32_t NY, double Direction, int32_t DX, int32_t DY) override;
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
    // The outline's point, then a zone vertex within Tolerance, except for the kinds that sit
    // anywhere on the edge.
    bool GetConnectionPoint(int32_t& PX, int32_t& PY, double& Angle, const TGraphObject* Connecting,
                            int32_t Tolerance) override;
    // A label of the zone selected or deselected while the zone is drawn normally puts the zone
    // into its picture's changed-object index or takes it out.
    void LabelChanged(TGraphObject* Label) override;
    void LabelRemoved(TGraphObject* Label) override;

    // i + Step when the interior lies left of the first edge, else i - Step, modulo the count.
    int32_t NeighbourIndex(int32_t i, int32_t Step) const;
    // The angle (degrees, 0..360) at vertex i on the interior side.
    double VertexAngle(int32_t i) const;
};

class TZoneWithBorderArea : public TZoneCustom_Plan {
public:
    TZoneWithBorderArea(int32_t AX, int32_t AY);
    explicit TZoneWithBorderArea(TObjectStream& S);
    TZoneWithBorderArea(TObjectStream& S, TLoadVersioned) : TZoneWithBorderArea(S) {}
    static int32_t GetRegistrationCode() { return 740; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    int32_t GetHatchStyle() const override { return 5; }

    // Edge i (vertex i to its next neighbour): empty when there is no record.
    int32_t GetBorderAreaWidth(int32_t i) const;
    // Stores the width, reduced to the largest that fits when the strip's inner sides cross;
    // the width stored.
    int32_t SetBorderAreaWidth(int32_t i, int32_t Width);
    // Where the bisectors of the edge's corners meet (distance from the edge); 0 when they
    // never meet on the inner side (no limit).
    double GetMaxBorderAreaWidth(int32_t i) const;
    // P_i, inner corner at i, inner corner at next(i), P_next (absolute); empty without a strip.
    std::vector<TPoint> GetBorderAreaCorners(int32_t i) const;
    double GetBorderAreaArea(int32_t i) const;
    double GetBorderAreasArea() const;
    int32_t RecordCount() const { return static_cast<int32_t>(FRecords.size()); }
    const TBorderAreaData& Record(int32_t i) const { return *FRecords[static_cast<size_t>(i)]; }

    void InsertPoint(int32_t Index, int32_t AX, int32_t AY) override;
    void DeletePoint(int32_t Index) override;
    void ResetPoints() override;

    void Draw(TCanvas& DC, double Scale) override;
    void ExportToCanvas(TDXFDWGCanvas& Canvas) override;
    void CreateSelectors() override;
    void MoveSelector(int32_t Index, int32_t NX, int32_t NY, double Direction, int32_t DX, int32_t DY) override;
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
    bool CutByPolyline(TPolyLineObject* Line, std::vector<TGraphObject*>& NewObjects) override;

private:
    TPoint InnerCorner(int32_t v, int32_t Width) const;
    std::vector<std::unique_ptr<TBorderAreaData>> FRecords;
};
