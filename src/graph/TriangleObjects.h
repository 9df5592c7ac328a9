#pragma once
// Fixed-shape outlines: the triangle (a line with a third point), the polygon of exactly four
// vertices and the isosceles trapezium on it.
#include <cstdint>

#include "graph/LineObjects.h"
#include "graph/PolyLineObjects.h"

class TTriangleObject : public TLineObject {
public:
    // P1 = P2 at the point, P3 = P1 + (10, 10).
    TTriangleObject(int32_t AX, int32_t AY);
    explicit TTriangleObject(TObjectStream& S);
    // The older record: the older line record, then the third point; always filled.
    TTriangleObject(TObjectStream& S, TLoad16 t);
    TTriangleObject(TObjectStream& S, TLoadVersioned) : TTriangleObject(S) {}
    static int32_t GetRegistrationCode() { return 721; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    void SetFilled(bool Value) override;

    // The third point relative to the insertion point.
    int32_t X3 = 10, Y3 = 10;

    int32_t GetPointCount() const override { return 3; }
    TPoint GetPoint(int32_t i) const override;
    void SetPoint(int32_t i, const TPoint& P) override;

    void Deselect() override;
    // The kind's name, the three corners from the picture's origin and the layer.
    virtual std::string HintText();
    void Draw(TCanvas& DC, double Scale) override;
    void DrawTransformed(TCanvas& DC, int32_t OX, int32_t OY, double Angle, double S, double C,
                         double Scale) override;
    void ExportToCanvas(TDXFDWGCanvas& Canvas) override;
    void Rotate(int32_t OX, int32_t OY, double S, double C) override;
    void Scale(double FX, double FY) override;
    void MirrorX(int32_t A) override;
    void MirrorY(int32_t A) override;
    void CreateSelectors() override;
    void MoveSelector(int32_t Index, int32_t NX, int32_t NY, double Direction, int32_t DX, int32_t DY) override;
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
    int32_t DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels) override;
    bool IsInsideRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
    bool IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels) override;
    void AddBounds(TUpdateRegion& Region) override;
};

class TPolygon4Object : public TPolygonObject {
public:
    // Four vertices, all at the insertion point.
    TPolygon4Object(int32_t AX, int32_t AY);
    explicit TPolygon4Object(TObjectStream& S) : TPolygonObject(S) {}
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
    bool CanInsertPoint() const { return false; }
    bool CanDeletePointAt(int32_t, int32_t) override { return false; }
    bool InsertPointAt(int32_t, int32_t) override { return false; }
    bool DeletePointAt(int32_t, int32_t) override { return false; }
};

// Vertices 0 and 3 end the base, 1 and 2 the top side.
class TTrapeziumObject : public TPolygon4Object {
public:
    TTrapeziumObject(int32_t AX, int32_t AY);
    explicit TTrapeziumObject(TObjectStream& S);
    TTrapeziumObject(TObjectStream& S, TLoadVersioned) : TTrapeziumObject(S) {}
    static int32_t GetRegistrationCode() { return 735; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void SetFilled(bool Value) override;

    // The base's direction (radians, y upward), from vertex 0 to vertex 3.
    double GetAngle() const;

    void CreateSelectors() override;
    void MoveSelector(int32_t Index, int32_t NX, int32_t NY, double Direction, int32_t DX, int32_t DY) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
    void MirrorX(int32_t A) override;
    void MirrorY(int32_t A) override;

private:
    struct TLocal {
        double X = 0, Y = 0;
    };
    // Vertex i (or the relative point) turned by -Angle about vertex 0, y upward.
    static TLocal ToLocal(TPoint P, double Angle);
    static TPoint FromLocal(TLocal L, double Angle);
    // Local vertex 1 and base length B: the top made symmetric, all turned back by Angle.
    void PlaceSymmetric(TLocal L1, double B, double Angle);
    // Re-expressed so that the base again starts at vertex 0 after a mirror step.
    void Reorder();
};
