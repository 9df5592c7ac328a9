/*
 * Implements a triangle, built as a line with a third vertex, and a symmetric trapezium, built as
 * a four-point polygon. Vertices are kept as offsets from the insertion point X, Y, so changing X
 * or Y alone shifts the whole shape. The triangle's overrides let the line handle the first two
 * vertices and add the third, which makes the order around the base call matter wherever that call
 * moves X and Y. The trapezium is edited in a frame laid along its base, and both shapes keep
 * ObjClass in step with FFilled.
 */
#include "graph/TriangleObjects.h"

#include <algorithm>
#include <cmath>

#include "foundation/DXFDWGCanvas.h"
#include "foundation/EmptyValues.h"
#include "foundation/NumUtils.h"
#include "foundation/ObjStream.h"
#include "foundation/TextToValue.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Layer.h"
#include "foundation/PlaneGeometry.h"
#include "graph/PointObjects.h"
#include "graph/Selector.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"

namespace {

// Largest offset, in either direction, that a grip move may leave between the first vertex and
// another.
constexpr int32_t TriangleLimit = 32000;

int32_t ClampToLimit(int32_t v) { return std::clamp(v, -TriangleLimit, TriangleLimit); }

// Does nothing for an object without a picture, as the picture holds the grips.
void PutGripAt(TGraphObject* Owner, int32_t Position, TPoint P, int32_t Kind)
{
    TVectPicture* p = Owner->GetPicture();
    if (!p) return;
    p->SetSelector(Position, new TSelector(Owner, P.X, P.Y, Position, Kind, EmptyReal));
}

}  // namespace

// --- TTriangleObject ---

TTriangleObject::TTriangleObject(int32_t AX, int32_t AY) : TLineObject(AX, AY, AX, AY) { ObjClass = 3; }

// The reads must follow the order in which Store writes: line part, X3, Y3, fill byte.
TTriangleObject::TTriangleObject(TObjectStream& S) : TLineObject(S)
{
    X3 = S.ReadInteger();
    Y3 = S.ReadInteger();
    FFilled = S.ReadByte() != 0;
    ObjClass = FFilled ? 4 : 3;
}

// This format is read without a fill byte and its triangles are always filled; reading one here
// would shift everything that follows in the stream.
TTriangleObject::TTriangleObject(TObjectStream& S, TLoad16 t) : TLineObject(S, t)
{
    X3 = S.ReadInteger();
    Y3 = S.ReadInteger();
    FFilled = true;
    ObjClass = 4;
}

void TTriangleObject::Store(TObjectStream& S)
{
    TLineObject::Store(S);
    S.WriteInteger(X3);
    S.WriteInteger(Y3);
    S.WriteByte(FFilled ? 1 : 0);
}

void TTriangleObject::SetFilled(bool Value)
{
    TGraphObject::SetFilled(Value);
    // Taken from FFilled rather than Value, so the class follows whatever the base call left
    // there.
    ObjClass = FFilled ? 4 : 3;
}

// Index 2 yields the stored offset, not an absolute position. Indexes count from 0 here, while the
// grips count from 1.
TPoint TTriangleObject::GetPoint(int32_t i) const
{
    if (i == 2) return {X3, Y3};
    return TLineObject::GetPoint(i);
}

void TTriangleObject::SetPoint(int32_t i, const TPoint& P)
{
    if (i == 2) {
        X3 = P.X;
        Y3 = P.Y;
        return;
    }
    TLineObject::SetPoint(i, P);
}

void TTriangleObject::Deselect()
{
    // A flat triangle keeps a sliver of area so that it stays visible and pickable.
    if (DX == 0 && X3 == 0) X3 = 1;
    // With DX = 100, DY = 0, X3 = 50 and Y3 = 0 the third vertex drops to Y3 = 1. This has to
    // happen before the base call finishes the deselection.
    if (DY == 0 && Y3 == 0) Y3 = 1;
    TLineObject::Deselect();
}

std::string TTriangleObject::HintText()
{
    return GetKindCaption(ObjClass) + HintPointText(*this, "1", X, Y) +
           HintPointText(*this, "2", FarEnd(X, DX), FarEnd(Y, DY)) +
           HintPointText(*this, "3", FarEnd(X, X3), FarEnd(Y, Y3)) + HintLayerText(*this);
}

// Sine 0, cosine 1 and a zero origin make the mapping an identity, so both ways of drawing share
// one routine.
void TTriangleObject::Draw(TCanvas& DC, double) { DrawTransformed(DC, 0, 0, 0, 0, 1, 1); }

void TTriangleObject::DrawTransformed(TCanvas& DC, int32_t OX, int32_t OY, double, double S, double C, double)
{
    TPoint p[3] = {{X, Y}, {FarEnd(X, DX), FarEnd(Y, DY)}, {FarEnd(X, X3), FarEnd(Y, Y3)}};
    for (TPoint& q : p) q = RoundMapPoint(q.X, q.Y, OX, OY, S, C);
    // The polyline repeats the first vertex to close the outline; a polygon closes itself.
    if (FFilled)
        DC.Polygon({p[0], p[1], p[2]});
    else
        DC.Polyline({p[0], p[1], p[2], p[0]});
}

void TTriangleObject::ExportToCanvas(TDXFDWGCanvas& Canvas)
{
    const double x = X, y = Y;
    const TDXFDWGPoint p1{x, y}, p2{x + DX, y + DY}, p3{x + X3, y + Y3};
    if (FFilled) {
        // A solid has four corners, so P1 is given twice to make a triangle of it.
        Canvas.SolidEntity({p1, p1, p2, p3});
        const TDXFDWGPoint outline[4] = {p3, p2, p1, p3};
        Canvas.PolylineEntity(outline, 3);
    } else {
        const TDXFDWGPoint outline[4] = {p1, p2, p3, p1};
        Canvas.PolylineEntity(outline, 3);
    }
}

void TTriangleObject::Rotate(int32_t OX, int32_t OY, double S, double C)
{
    // The absolute third vertex must be worked out before the base call changes X and Y, and is
    // turned back into an offset afterwards. With X = 10, Y = 0, X3 = 0, Y3 = 5, S = 1, C = 0 and
    // a zero origin it lands on (-5, 10); if P1 lands on (0, 10), the offset becomes (-5, 0).
    // Adding in double keeps the sum from overflowing.
    const double x3 = static_cast<double>(X) + X3, y3 = static_cast<double>(Y) + Y3;
    const int32_t nx = CheckedIntAdd(OX, RoundRealToInt(x3 * C - y3 * S));
    const int32_t ny = CheckedIntAdd(OY, RoundRealToInt(x3 * S + y3 * C));
    TLineObject::Rotate(OX, OY, S, C);
    X3 = CheckedIntSub(nx, X);
    Y3 = CheckedIntSub(ny, Y);
}

void TTriangleObject::Scale(double FX, double FY)
{
    TLineObject::Scale(FX, FY);
    // An offset needs the factor alone, wherever the insertion point goes.
    X3 = RoundRealToInt(X3 * FX);
    Y3 = RoundRealToInt(Y3 * FY);
}

void TTriangleObject::MirrorX(int32_t A)
{
    TLineObject::MirrorX(A);
    // Mirroring reverses the offset's sign; the axis A matters only to the insertion point.
    X3 = CheckedIntSub(0, X3);
}

void TTriangleObject::MirrorY(int32_t A)
{
    TLineObject::MirrorY(A);
    Y3 = CheckedIntSub(0, Y3);
}

void TTriangleObject::CreateSelectors()
{
    TLineObject::CreateSelectors();
    PutGripAt(this, 3, {FarEnd(X, X3), FarEnd(Y, Y3)}, 0);
}

void TTriangleObject::MoveSelector(int32_t Index, int32_t NX, int32_t NY, double, int32_t, int32_t)
{
    if (Index == 1) {
        // P1 follows the mouse, P2 and P3 stay.
        const int32_t ex = FarEnd(X, DX), ey = FarEnd(Y, DY), tx = FarEnd(X, X3), ty = FarEnd(Y, Y3);
        X = NX;
        Y = NY;
        DX = CheckedIntSub(ex, NX);
        DY = CheckedIntSub(ey, NY);
        X3 = CheckedIntSub(tx, NX);
        Y3 = CheckedIntSub(ty, NY);
    } else if (Index == 2 || Index == -1) {
        DX = CheckedIntSub(NX, X);
        DY = CheckedIntSub(NY, Y);
    } else if (Index == 3) {
        X3 = CheckedIntSub(NX, X);
        Y3 = CheckedIntSub(NY, Y);
    }
    // Limits the offsets before RecalcLine uses them: a grip dragged 40000 away from P1 ends up
    // 32000 away.
    DX = ClampToLimit(DX);
    DY = ClampToLimit(DY);
    X3 = ClampToLimit(X3);
    Y3 = ClampToLimit(Y3);
    RecalcLine();
}

TGraphObject* TTriangleObject::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target)
{
    TGraphObject* copy = TLineObject::CopyTo(Layers, Picture, Target);
    // The cast also yields null for a null copy, which then passes through unchanged.
    if (auto* t = dynamic_cast<TTriangleObject*>(copy)) {
        t->X3 = X3;
        t->Y3 = Y3;
    }
    return copy;
}

std::unique_ptr<TGraphObject> TTriangleObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TTriangleObject>(AX, AY);
}

// The line covers the edge P1-P2, and the other two edges are added here. Nothing here tests the
// interior, so a point inside a filled triangle is still measured to an edge.
int32_t TTriangleObject::DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels)
{
    int32_t d = TLineObject::DistanceTo(PX, PY, Option, WithLabels);
    const int32_t ex = FarEnd(X, DX), ey = FarEnd(Y, DY), tx = FarEnd(X, X3), ty = FarEnd(Y, Y3);
    d = MinIntNotEmpty(d, PointSegmentDistance(PX, PY, X, Y, tx, ty));
    return MinIntNotEmpty(d, PointSegmentDistance(PX, PY, ex, ey, tx, ty));
}

// Testing the vertices is enough, because a rectangle that holds all three holds the edges too.
// The corners may come in any order.
bool TTriangleObject::IsInsideRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
    return TLineObject::IsInsideRect(X1, Y1, X2, Y2) &&
           PointInRect(FarEnd(X, X3), FarEnd(Y, Y3), std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2),
                       std::max(Y1, Y2));
}

bool TTriangleObject::IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels)
{
    if (TLineObject::IntersectsRect(X1, Y1, X2, Y2, WithLabels)) return true;
    const int32_t tx = FarEnd(X, X3), ty = FarEnd(Y, Y3);
    // Compares the box around P1-P3, not the edge itself: an edge from (0, 0) to (100, 100) counts
    // as meeting a rectangle from (80, 0) to (90, 10).
    return RectsOverlap(std::min(X, tx), std::min(Y, ty), std::max(X, tx), std::max(Y, ty), std::min(X1, X2),
                        std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2));
}

void TTriangleObject::AddBounds(TUpdateRegion& Region)
{
    TLineObject::AddBounds(Region);
    Region.AddRect(X, Y, FarEnd(X, X3), FarEnd(Y, Y3), 0);
}

// --- TPolygon4Object ---

TPolygon4Object::TPolygon4Object(int32_t AX, int32_t AY) : TPolygonObject(AX, AY)
{
    for (int i = 0; i < 3; ++i) AppendPoint(AX, AY);
}

std::unique_ptr<TGraphObject> TPolygon4Object::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TPolygon4Object>(AX, AY);
}

// --- TTrapeziumObject ---

TTrapeziumObject::TTrapeziumObject(int32_t AX, int32_t AY) : TPolygon4Object(AX, AY)
{
    // Vertices 0 and 3 are the base, 1 and 2 the top, with Y growing downward: base 40, top 20,
    // height 20.
    FPoints = {{0, 0}, {10, -20}, {30, -20}, {40, 0}};
    ObjClass = 54;
}

TTrapeziumObject::TTrapeziumObject(TObjectStream& S) : TPolygon4Object(S)
{
    // Four vertices or the shape's editing has nothing to work on.
    if (GetPointCount() != 4) throw EReadError(LoadStr(SReadError));
    ObjClass = FFilled ? 55 : 54;
}

void TTrapeziumObject::SetFilled(bool Value)
{
    TGraphObject::SetFilled(Value);
    ObjClass = FFilled ? 55 : 54;
}

// Direction of the base from vertex 0, taken to lie at offset (0, 0), to vertex 3. Y is negated so
// that angles grow counter-clockwise on screen: a vertex 3 at (0, -40) gives a quarter turn. A
// base without length gives 0.
double TTrapeziumObject::GetAngle() const
{
    const TPoint b = FPoints[3];
    if (b.X == 0 && b.Y == 0) return 0;
    return std::atan2(-static_cast<double>(b.Y), static_cast<double>(b.X));
}

// Turns an offset into the frame where the base lies along X and Y points up: (0, -40) at a
// quarter turn becomes (40, 0).
TTrapeziumObject::TLocal TTrapeziumObject::ToLocal(TPoint P, double Angle)
{
    const double c = std::cos(Angle), s = std::sin(Angle), x = P.X, y = -static_cast<double>(P.Y);
    return {c * x + s * y, -s * x + c * y};
}

// Inverse of ToLocal, rounding to whole units only at this last step.
TPoint TTrapeziumObject::FromLocal(TLocal L, double Angle)
{
    const double c = std::cos(Angle), s = std::sin(Angle);
    return {RoundRealToInt(c * L.X - s * L.Y), RoundRealToInt(-(s * L.X + c * L.Y))};
}

// Mirrors the first top vertex about the middle of a base of length B: with B = 40, (10, 20) gives
// (30, 20). For L1.X = 25 the other end would be 15, so both move to 20. Vertex 0 is not written
// and stays the fixed point.
void TTrapeziumObject::PlaceSymmetric(TLocal L1, double B, double Angle)
{
    TLocal L2{B - L1.X, L1.Y};
    if ((B > 0 && L2.X < L1.X) || (B < 0 && L2.X > L1.X)) {
        // The top's ends crossed: a triangle with its apex over the middle of the base.
        L1.X = L2.X = std::nearbyint(B / 2);
    }
    FPoints[1] = FromLocal(L1, Angle);
    FPoints[2] = FromLocal(L2, Angle);
    FPoints[3] = FromLocal({B, 0}, Angle);
}

// Two grips suffice: vertex 0 is the insertion point and vertex 2 follows from symmetry.
void TTrapeziumObject::CreateSelectors()
{
    PutGripAt(this, 1, GetAbsPoint(1), 0);
    PutGripAt(this, 3, GetAbsPoint(3), 4);
}

void TTrapeziumObject::MoveSelector(int32_t Index, int32_t NX, int32_t NY, double, int32_t, int32_t)
{
    const TPoint m{CheckedIntSub(NX, X), CheckedIntSub(NY, Y)};
    if (Index == 1) {
        const double a = GetAngle();
        // Angle and base length are kept; only the top changes.
        PlaceSymmetric(ToLocal(m, a), ToLocal(FPoints[3], a).X, a);
    } else if (Index == 3) {
        const double a = GetAngle();
        // The top is measured at the old angle and placed again at the new one, so it turns with
        // the base and keeps its height. Stretching the base from 40 to 60 with the top's first
        // end at 10 puts the other end at 50.
        const TLocal l1 = ToLocal(FPoints[1], a);
        // A grip dropped on vertex 0 has no direction, so the old angle stays.
        const double na = (m.X == 0 && m.Y == 0) ? a : std::atan2(-static_cast<double>(m.Y), static_cast<double>(m.X));
        PlaceSymmetric(l1, ToLocal(m, na).X, na);
    }
}

std::unique_ptr<TGraphObject> TTrapeziumObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TTrapeziumObject>(AX, AY);
}

// Offsets (0, 0), (-10, -20), (-30, -20), (-40, 0) become (0, 0), (10, -20), (30, -20), (40, 0),
// while X drops by 40, so no vertex moves on the drawing.
void TTrapeziumObject::Reorder()
{
    // The mirror turned the outline over: vertex 3 becomes the insertion point and the order
    // runs back, so that the top lies on the base's left again.
    const TPoint o = FPoints[3];
    std::vector<TPoint> r = {FPoints[3], FPoints[2], FPoints[1], FPoints[0]};
    for (TPoint& p : r) p = {CheckedIntSub(p.X, o.X), CheckedIntSub(p.Y, o.Y)};
    X = CheckedIntAdd(X, o.X);
    Y = CheckedIntAdd(Y, o.Y);
    FPoints = r;
}

void TTrapeziumObject::MirrorX(int32_t A)
{
    TPolygon4Object::MirrorX(A);
    Reorder();
}

void TTrapeziumObject::MirrorY(int32_t A)
{
    TPolygon4Object::MirrorY(A);
    // Must follow the base call, since it works on mirrored vertices. A level base then runs
    // leftward, half a turn, which keeps the top at positive local Y.
    Reorder();
}
