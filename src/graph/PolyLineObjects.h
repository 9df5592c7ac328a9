#pragma once
// The polyline and the polygon: a list of vertices relative to the insertion point (vertex 0 is
// (0, 0)). The least the drawing engine's undo steps and tool state need of them: the record,
// the vertex list and its editing, bounds and painting.
#include <cstdint>
#include <vector>

#include "graph/GraphObject.h"

class TPolyLineObject : public TGraphObject {
public:
    TPolyLineObject(int32_t AX, int32_t AY);
    explicit TPolyLineObject(TObjectStream& S);
    TPolyLineObject(TObjectStream& S, TLoadVersioned) : TPolyLineObject(S) {}
    static int32_t GetRegistrationCode() { return 726; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    void SetFilled(bool Value) override;

    int32_t GetPointCount() const override { return static_cast<int32_t>(FPoints.size()); }
    // Relative; EGraphError "Index out of range" at or beyond the count.
    TPoint GetPoint(int32_t i) const override;
    void SetPoint(int32_t i, const TPoint& P) override;
    // (X, Y) absolute; an index beyond the count is the count.
    void InsertPoint(int32_t Index, int32_t AX, int32_t AY);
    void AppendPoint(int32_t AX, int32_t AY) { InsertPoint(GetPointCount(), AX, AY); }
    // Nothing at or beyond the count.
    void DeletePoint(int32_t Index);
    void ResetPoints() { FPoints.assign(1, TPoint{0, 0}); }

    // The drawing window's vertex editing at a point (absolute), each one undo step: a vertex put
    // at the foot of the point on the nearest segment, and the nearest inner vertex removed.
    virtual bool InsertPointAt(int32_t PX, int32_t PY);
    virtual bool DeletePointAt(int32_t PX, int32_t PY);

    void AddBounds(TUpdateRegion& Region) override;
    void Draw(TCanvas& DC, double Scale) override;
    void Scale(double FX, double FY) override;
    void MirrorX(int32_t A) override;
    void MirrorY(int32_t A) override;
    int32_t DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels) override;
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;

protected:
    // The vertices as absolute points; a polygon closes the ring.
    virtual std::vector<TPoint> Outline() const;
    std::vector<TPoint> FPoints;
};

class TPolygonObject : public TPolyLineObject {
public:
    TPolygonObject(int32_t AX, int32_t AY);
    explicit TPolygonObject(TObjectStream& S);
    TPolygonObject(TObjectStream& S, TLoadVersioned) : TPolygonObject(S) {}
    static int32_t GetRegistrationCode() { return 733; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void SetFilled(bool Value) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;

protected:
    std::vector<TPoint> Outline() const override;
};
