#pragma once
// The straight line and the axis-parallel rectangle: an insertion point and an extent (dx, dy).
#include <cstdint>

#include "graph/GraphObject.h"

// Loads only the object record of an older layout that keeps its extent in its own fields.
struct TNoExtent {};

class TLineObject : public TGraphObject {
public:
    TLineObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    explicit TLineObject(TObjectStream& S);
    TLineObject(TObjectStream& S, TLoad16 t);
    TLineObject(TObjectStream& S, TLoadVersioned) : TLineObject(S) {}
    TLineObject(TObjectStream& S, TLoad16 t, TNoExtent) : TGraphObject(S, t) { ObjClass = 2; }
    static int32_t GetRegistrationCode() { return 701; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;

    int32_t DX = 0, DY = 0;
    // Derived from the extent: the empty real for an upright line.
    double Slope = 0, Intercept = 0, Norm = 1;
    void RecalcLine();

    int32_t GetLength() const;
    virtual double GetLengthValue() const { return GetLength(); }
    virtual bool DeleteWhenEmpty() const { return true; }
    int32_t GetEndX() const { return FarEnd(X, DX); }
    int32_t GetEndY() const { return FarEnd(Y, DY); }

    double GetRotationSin() const override;
    double GetRotationCos() const override;
    double GetRotation() const override;
    // Turns the line about its start, keeping its length.
    void SetRotation(double Angle) override;
    // Degrees within (-180, 180]: of (dx, dy), and of (dx, -dy) with the y axis upward.
    double GetDirectionAngle() const;
    double BaseAlfaNatural() const override;

    void Scale(double FX, double FY) override;
    void MirrorX(int32_t A) override;
    void MirrorY(int32_t A) override;
    void Rotate(int32_t OX, int32_t OY, double S, double C) override;
    void AddBounds(TUpdateRegion& Region) override;
    void Draw(TCanvas& DC, double Scale) override;
    void DrawTransformed(TCanvas& DC, int32_t OX, int32_t OY, double Angle, double S, double C, double Scale) override;
    void ExportToCanvas(TDXFDWGCanvas& Canvas) override;

    int32_t GetPointCount() const override { return 2; }
    TPoint GetPoint(int32_t i) const override;
    void SetPoint(int32_t i, const TPoint& P) override;
    virtual int32_t GetSnapPointCount() const { return 3; }
    virtual TPoint GetSnapPoint(int32_t i) const;
    // Another object attaches at the foot of the perpendicular from Point onto the line.
    TGraphObject* FindAttachPoint(TGraphObject* Object, TPoint& Point, double& Angle) override;
    // The point snaps to the nearer end within the snap distance at the scale (doubled on request);
    // a doubled search that finds nothing clears Holder. Holder, when left, takes the point's
    // offset from the insertion point.
    void SnapToPoints(int32_t& PX, int32_t& PY, bool Doubled, double AtScale, TGraphObject*& Holder) const;

    void CreateSelectors() override;
    void MoveSelector(int32_t Index, int32_t NX, int32_t NY, double Direction, int32_t DX, int32_t DY) override;
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
    // A line of no length leaves its picture when deselected (unless it is being drawn).
    void Deselect() override;

    int32_t DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels) override;
    bool IsInsideRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
    bool IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels) override;

protected:
    void ReadExtent(TObjectStream& S);
};

class TRectangleObject : public TLineObject {
public:
    TRectangleObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    explicit TRectangleObject(TObjectStream& S);
    TRectangleObject(TObjectStream& S, TLoad16 t);
    TRectangleObject(TObjectStream& S, TLoadVersioned) : TRectangleObject(S) {}
    TRectangleObject(TObjectStream& S, TLoad16 t, TNoExtent n) : TLineObject(S, t, n) { ObjClass = 5; }
    static int32_t GetRegistrationCode() { return 702; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;

    void SetFilled(bool Value) override;
    double GetRotation() const override { return 0; }
    void Draw(TCanvas& DC, double Scale) override;
    void DrawTransformed(TCanvas& DC, int32_t OX, int32_t OY, double Angle, double S, double C, double Scale) override;
    void ExportToCanvas(TDXFDWGCanvas& Canvas) override;
    int32_t GetPointCount() const override { return 4; }
    TPoint GetPoint(int32_t i) const override;
    void SetPoint(int32_t i, const TPoint& P) override;
    int32_t GetSnapPointCount() const override { return 8; }
    TPoint GetSnapPoint(int32_t i) const override;
    // Another object attaches at the nearest point of the border.
    TGraphObject* FindAttachPoint(TGraphObject* Object, TPoint& Point, double& Angle) override;
    void CreateSelectors() override;
    // Corner grips keep the opposite corner (square while Shift is held); side grips move one side.
    void MoveSelector(int32_t Index, int32_t NX, int32_t NY, double Direction, int32_t DX, int32_t DY) override;
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
    int32_t DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels) override;
    bool HitsPoint(int32_t PX, int32_t PY) override;
    bool IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels) override;
};

// The rectangle's grip moves: corners 1 to 4 keep the opposite corner (square while Shift is
// held), sides 5 to 8 move by the drag offset; index -1 is grip 2. False for another index.
bool MoveRectangleGrip(int32_t Index, int32_t NX, int32_t NY, int32_t DDX, int32_t DDY, int32_t& X, int32_t& Y,
                       int32_t& DX, int32_t& DY);
