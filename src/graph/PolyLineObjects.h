#pragma once
// The polyline and the polygon: a list of vertices relative to the insertion point (vertex 0 is
// (0, 0)). The least the drawing engine's undo steps and tool state need of them: the record,
// the vertex list and its editing, bounds and painting.
#include <cstdint>
#include <vector>

#include "graph/GraphObject.h"

struct TPolyLoop2D;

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
    virtual void InsertPoint(int32_t Index, int32_t AX, int32_t AY);
    void AppendPoint(int32_t AX, int32_t AY) { InsertPoint(GetPointCount(), AX, AY); }
    // Nothing at or beyond the count.
    virtual void DeletePoint(int32_t Index);
    virtual void ResetPoints() { FPoints.assign(1, TPoint{0, 0}); }
    void ClearPoints() { ResetPoints(); }
    virtual int32_t GetSegmentCount() const { return GetPointCount() - 1; }

    // Grips at the vertices (even indexes) and at the midpoints of the segments (odd ones).
    virtual int32_t GetGripPointCount() const { return 2 * GetPointCount() - 1; }
    TPoint GetGripPoint(int32_t Index) const;
    void CreateSelectors() override;
    void MoveSelector(int32_t Index, int32_t NX, int32_t NY, double Direction, int32_t DX, int32_t DY) override;

    // Whether the drawing window may remove a vertex near the point (absolute).
    virtual bool CanDeletePointAt(int32_t PX, int32_t PY);

    // The drawing window's vertex editing at a point (absolute), each one undo step: a vertex put
    // at the foot of the point on the nearest segment, and the nearest inner vertex removed.
    virtual bool InsertPointAt(int32_t PX, int32_t PY);
    virtual bool DeletePointAt(int32_t PX, int32_t PY);

    // The interior lies on the left of the first edge (vertex 0 to 1).
    bool IsInteriorLeft() const;
    // The direction of edge i (0..2 pi), turned so that the interior lies on its left.
    double GetEdgeAngle(int32_t i) const;
    // The vertex nearest to (PX, PY) closer than Tolerance (the first of equally near ones):
    // PX, PY move onto it and its index is returned; -1, the point unchanged, when none.
    int32_t SnapToPoints(int32_t& PX, int32_t& PY, int32_t Tolerance) const;

    void AddBounds(TUpdateRegion& Region) override;
    // The kind's name and the layer's: "<kind>: <layer>".
    virtual std::string HintText();
    void Draw(TCanvas& DC, double Scale) override;
    // Drawn with every vertex turned by (S, C) and moved by (OX, OY), as inside a turned block.
    void DrawTransformed(TCanvas& DC, int32_t OX, int32_t OY, double Angle, double S, double C,
                         double Scale) override;
    void ExportToCanvas(TDXFDWGCanvas& Canvas) override;
    void Rotate(int32_t OX, int32_t OY, double S, double C) override;
    bool IsInsideRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
    bool IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels) override;
    void Scale(double FX, double FY) override;
    void MirrorX(int32_t A) override;
    void MirrorY(int32_t A) override;
    int32_t DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels) override;
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;

protected:
    // The vertices as absolute points; a polygon closes the ring.
    virtual std::vector<TPoint> Outline() const;
    // Draws the shape through its vertices already placed on the canvas.
    virtual void DrawOutline(TCanvas& DC, std::vector<TPoint> Pts);
    // Filled, not being dragged, and the picture draws fills.
    bool ShowsFill();
    // The nearest vertex among First..Last within the glue distance; -1 when none.
    int32_t NearestVertex(int32_t PX, int32_t PY, int32_t First, int32_t Last) const;
    // Removes vertex i as one undo step.
    void DeleteVertexWithUndo(int32_t i);
    // Puts the foot of the point on the nearest segment after that segment's first vertex; its
    // index, or -1 when the foot is an end of the segment.
    int32_t InsertAtNearestSegment(int32_t PX, int32_t PY);
    void AddInsertStep(int32_t i);
    void PutVertexGrips();
    std::vector<TPoint> FPoints;
};

// The polyline drawn only to cut polygons: a tool object, never stored on its own.
class TDividePolyLineObject : public TPolyLineObject {
public:
    TDividePolyLineObject(int32_t AX, int32_t AY);
    void SetFilled(bool Value) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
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

    // Index count is vertex 0 again.
    TPoint GetPoint(int32_t i) const override;
    void SetPoint(int32_t i, const TPoint& P) override;
    int32_t GetSegmentCount() const override { return GetPointCount(); }
    int32_t GetGripPointCount() const override { return 2 * GetPointCount(); }
    void CreateSelectors() override;
    bool CanDeletePointAt(int32_t PX, int32_t PY) override;
    bool InsertPointAt(int32_t PX, int32_t PY) override;
    bool DeletePointAt(int32_t PX, int32_t PY) override;
    void Deselect() override;
    void ExportToCanvas(TDXFDWGCanvas& Canvas) override;
    bool IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels) override;
    // Inside by ray crossing (absolute point).
    bool ContainsPoint(int32_t PX, int32_t PY) const;
    // Near the centroid; a polygon of no area takes its bounding box's centre.
    void GetLabelAnchor(int32_t& AX, int32_t& AY) override;
    // Where Connecting attaches near (PX, PY): the nearest point of the outline. PX, PY move to
    // it and Angle takes its edge's direction (interior on the left); false for no outline.
    // Tolerance is the pick distance for snapping to vertices, where the shape does.
    virtual bool GetConnectionPoint(int32_t& PX, int32_t& PY, double& Angle, const TGraphObject* Connecting,
                                    int32_t Tolerance);

    // Splits the polygon along the line: it keeps the first piece, copies of it on the picture's
    // current layer take the others (added to NewObjects). A line that does not cut it leaves
    // it unchanged with a message; false then.
    virtual bool CutByPolyline(TPolyLineObject* Line, std::vector<TGraphObject*>& NewObjects);

protected:
    std::vector<TPoint> Outline() const override;
    void DrawOutline(TCanvas& DC, std::vector<TPoint> Pts) override;

private:
    // The vertices relative to the insertion point as a loop of the plane geometry.
    TPolyLoop2D RelativeLoop() const;
};

// A closed ring of absolute points filled (as triangles) and outlined.
void ExportFilledRing(TDXFDWGCanvas& Canvas, const std::vector<TPoint>& Ring);

// The cut command: every polygon cut by the line in turn, then the line deleted from its picture
// once, when at least one was cut. The number of polygons cut.
int32_t CutPolygonsByPolyline(const std::vector<TPolygonObject*>& Polygons, TPolyLineObject* Line,
                              std::vector<TGraphObject*>& NewObjects);
