#pragma once
// Round shapes on a rectangle's box: the ellipse inscribed in the box, the quarter of an ellipse
// centred at the insertion point, and the half ellipse standing on a horizontal or vertical chord.
// Filled, the ellipse is filled as a whole and the arcs as sectors.
#include <cstdint>
#include <string>

#include "graph/LineObjects.h"

class TSelector;

// The ellipse in the box (x, y)-(x + dx, y + dy). Kinds 17 outline, 18 filled.
class TEllipseObject : public TRectangleObject {
public:
    TEllipseObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    explicit TEllipseObject(TObjectStream& S);
    // The older record: the object, then the radii (below 1 taken as 1; the oldest files keep
    // one radius, a circle); the box is laid round the point.
    TEllipseObject(TObjectStream& S, TLoad16 t);
    TEllipseObject(TObjectStream& S, TLoadVersioned) : TEllipseObject(S) {}
    static int32_t GetRegistrationCode() { return 703; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }

    // Kind name, position, "  dX=", "  dY=" (y upward) in units of 100, and the layer.
    virtual std::string HintText();
    void SetFilled(bool Value) override;
    // A shape of no size leaves the picture; otherwise a zero side becomes 1.
    void Deselect() override;
    void Draw(TCanvas& DC, double Scale) override;
    // Drawn turned by (S, C) about the block's origin and moved to (OX, OY); the object is not
    // changed. A circle keeps the plain ellipse; an ellipse becomes four Bezier pieces.
    void DrawTransformed(TCanvas& DC, int32_t OX, int32_t OY, double Angle, double S, double C,
                         double Scale) override;
    void ExportToCanvas(TDXFDWGCanvas& Canvas) override;
    int32_t DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels) override;
    // As the rectangle, the extent kept within +-32000.
    void MoveSelector(int32_t Index, int32_t NX, int32_t NY, double Direction, int32_t DX, int32_t DY) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;

protected:
    std::string HintTextSigned(bool NegateDX) const;
    bool FilledLook() const { return FFilled && GetDrawMode() != dmMoving; }
};

// The quarter of the ellipse centred at (x, y) with radii |dx| and |dy| in the quadrant of
// (dx, dy), from (x, y + dy) to (x + dx, y). Kinds 11 outline, 12 filled.
class TArcObject : public TRectangleObject {
public:
    TArcObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    explicit TArcObject(TObjectStream& S);
    TArcObject(TObjectStream& S, TLoad16 t);
    TArcObject(TObjectStream& S, TLoadVersioned) : TArcObject(S) {}
    static int32_t GetRegistrationCode() { return 719; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;

    virtual std::string HintText();
    void SetFilled(bool Value) override;
    void Deselect() override;
    void Draw(TCanvas& DC, double Scale) override;
    void DrawTransformed(TCanvas& DC, int32_t OX, int32_t OY, double Angle, double S, double C,
                         double Scale) override;
    void ExportToCanvas(TDXFDWGCanvas& Canvas) override;
    int32_t DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels) override;
    // The grip that drags the shape out while it is made (position 3).
    TSelector* GetCreationGrip() const;
    void MoveSelector(int32_t Index, int32_t NX, int32_t NY, double Direction, int32_t DX, int32_t DY) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;

    // The device context's arc: the box, the start and the end point (counter-clockwise on screen).
    struct TArcParams {
        int32_t Left, Top, Right, Bottom, SX, SY, EX, EY;
    };
    virtual TArcParams GetArcParams() const;
    // The ellipse the arc lies on and the screen angles (y downward) it runs between, going
    // counter-clockwise on screen (decreasing angle) from the first to the second.
    struct TArcShape {
        double CX, CY, RX, RY, From, To;
    };
    virtual TArcShape GetArcShape() const;

protected:
    int32_t QuarterDistance(int32_t PX, int32_t PY, bool Option, bool WithLabels);
    void DeriveKind11();
    bool FilledLook() const { return FFilled && GetDrawMode() != dmMoving; }
};

// The half ellipse on the chord from (x, y) to (x + dx, y) bulging to the dy side, or with
// VerticalChord on the chord from (x, y) to (x, y + dy) bulging to the dx side. Kinds 13 and 14
// (horizontal, vertical chord), 15 and 16 filled.
class TArc2Object : public TArcObject {
public:
    TArc2Object(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    explicit TArc2Object(TObjectStream& S);
    TArc2Object(TObjectStream& S, TLoad16 t) : TArcObject(S, t) {}
    TArc2Object(TObjectStream& S, TLoadVersioned) : TArc2Object(S) {}
    static int32_t GetRegistrationCode() { return 725; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;

    bool GetVerticalChord() const { return FVerticalChord; }
    void SetVerticalChord(bool Value);
    void DeriveKind();
    void SetFilled(bool Value) override;
    // A quarter turn swaps the chord's direction.
    void Rotate(int32_t OX, int32_t OY, double S, double C) override;
    int32_t DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels) override;
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
    TArcParams GetArcParams() const override;
    TArcShape GetArcShape() const override;

private:
    bool FVerticalChord = false;
};

// The distance from (PX, PY) to the two points where the line through (LX, LY) and (PX, PY)
// meets the ellipse with centre (CX, CY) and radii RX, RY (the nearer one); empty when the line
// finds no point that fits the coordinate range.
int32_t EllipseCrossingDistance(int32_t PX, int32_t PY, int32_t LX, int32_t LY, int32_t CX, int32_t CY, int32_t RX,
                                int32_t RY);
// The 3n + 1 points of an ellipse of n Bezier pieces (n at least 2) with radii RX, RY turned by
// (S, C) about the centre (CX, CY).
std::vector<TPoint> BezierEllipsePoints(int32_t N, double CX, double CY, double RX, double RY, double S, double C);
// The Bezier points of the arc of the ellipse (centre, radii) from screen angle From to To going
// counter-clockwise on screen, turned by (S, C) about the centre; empty when the angles meet.
std::vector<TPoint> BezierArcPoints(double CX, double CY, double RX, double RY, double From, double To, double S,
                                    double C);
// The polygon along Bezier points (each curve cut into eight straight pieces), for fills.
std::vector<TPoint> FlattenBezier(const std::vector<TPoint>& Points);
