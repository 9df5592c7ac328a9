/*
 * Implements straight lines and the rectangles built on them. Both keep a start point and a signed
 * extent, so the end is X + DX, Y + DY, and for a rectangle these are two opposite corners. Slope,
 * intercept and norm are derived from those four numbers, and methods here that alter them finish
 * with RecalcLine. CreateSelectors numbers the grips, and MoveSelector interprets the same numbers
 * when one is dragged. Rectangles override the drawing, point and distance methods, because the
 * inherited ones would treat the diagonal as the shape.
 */
#include "graph/LineObjects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "drawing16/GraphCon.h"
#include "foundation/TextToValue.h"
#include "foundation/EmptyValues.h"
#include "foundation/NumUtils.h"
#include "foundation/ObjStream.h"
#include "graph/EngineDrawing.h"
#include "graph/DimensionObject.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/LabelObjects.h"
#include "graph/Layer.h"
#include "foundation/PlaneGeometry.h"
#include "graph/Selector.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"
#include "platform/gui/Controls.h"
#include "platform/rtl/RtlMath.h"
#include "foundation/DXFDWGCanvas.h"

namespace {

int32_t RoundToCoord(double v) { return RoundRealToInt(v); }

// Degrees within (-180, 180] of the vector (a, b).
double DirectionDegrees(double a, double b)
{
    double r;
    // Zero components are handled first so that the division below has a nonzero divisor. The zero
    // vector falls under b <= 0 and comes out as -90.
    if (a == 0)
        r = b <= 0 ? 270 : 90;
    else if (b == 0)
        r = a < 0 ? 180 : 0;
    else {
        // The acute angle comes from absolute values and the branches put the quadrant back: (-1,
        // 1) gives 180 - 45 = 135, while (-1, -1) gives 225, which the return turns into -135.
        const double t = std::atan(std::fabs(b / a)) * 180 / std::numbers::pi;
        if (a < 0 && b > 0)
            r = 180 - t;
        else if (a < 0 && b < 0)
            r = 180 + t;
        else if (a > 0 && b < 0)
            r = 360 - t;
        else
            r = t;
    }
    return r > 180 ? -(360 - r) : r;
}

// Puts a new grip at its position of the picture's grip list.
void PutGrip(TGraphObject* Owner, int32_t Position, int32_t X, int32_t Y, int32_t Kind)
{
    // An object outside a picture has no grip list, so nothing is made. The position is also
    // handed to the selector as its number.
    TVectPicture* p = Owner->GetPicture();
    if (!p) return;
    p->SetSelector(Position, new TSelector(Owner, X, Y, Position, Kind, EmptyReal));
}

}  // namespace

// --- TLineObject ---

TLineObject::TLineObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
    : TGraphObject(X1, Y1), DX(CheckedIntSub(X2, X1)), DY(CheckedIntSub(Y2, Y1))
{
    ObjClass = 2;
    RecalcLine();
}

TLineObject::TLineObject(TObjectStream& S) : TGraphObject(S)
{
    ReadExtent(S);
    ObjClass = 2;
}

TLineObject::TLineObject(TObjectStream& S, TLoad16 t) : TGraphObject(S, t)
{
    ReadExtent(S);
    ObjClass = 2;
}

void TLineObject::ReadExtent(TObjectStream& S)
{
    DX = S.ReadInteger();
    DY = S.ReadInteger();
    // A stored line always has a length.
    if (DX == 0 && DY == 0) DX = 1;
    // The base constructor has already read X and Y, which the intercept needs.
    RecalcLine();
}

// The extent follows the base record, in the order ReadExtent expects; derived classes append
// their own fields after it.
void TLineObject::Store(TObjectStream& S)
{
    TGraphObject::Store(S);
    S.WriteInteger(DX);
    S.WriteInteger(DY);
}

// Derives y = Slope * x + Intercept; Norm is the divisor for distances from that line. Start (10,
// 20) with extent (4, 3) gives 0.75, 12.5 and 1.25. A vertical line has no slope, so the three
// values are marked empty and must be tested before use.
void TLineObject::RecalcLine()
{
    if (DX == 0) {
        Slope = Intercept = Norm = EmptyReal;
        return;
    }
    Slope = static_cast<double>(DY) / DX;
    Intercept = Y - X * Slope;
    Norm = std::sqrt(Slope * Slope + 1);
}

// The squares are taken in double because they would overflow 32 bits. A length that does not fit
// the result type is reported as 0, so 0 does not prove that the line is empty.
int32_t TLineObject::GetLength() const
{
    const double l = std::sqrt(static_cast<double>(DX) * DX + static_cast<double>(DY) * DY);
    if (!(l < 2147483647.0)) return 0;
    return static_cast<int32_t>(std::nearbyint(l));
}

double TLineObject::GetRotationSin() const { return std::sin(GetAngle()); }
double TLineObject::GetRotationCos() const { return std::cos(GetAngle()); }

// Radians from the x axis with y growing downwards. The arctangent covers just the right half, so
// leftward lines are shifted by pi: extent (-1, 1) gives -pi/4 + pi = 3pi/4. A line without extent
// counts as vertical, pi/2.
double TLineObject::GetRotation() const
{
    const double pi = std::numbers::pi;
    if (DX == 0) return DY < 0 ? -pi / 2 : pi / 2;
    const double a = std::atan(static_cast<double>(DY) / DX);
    if (DX > 0) return a;
    if (DY < 0) return a - pi;
    if (DY > 0) return a + pi;
    return pi;
}

// Turns the line about its start by dragging grip 2, so a derived class's own MoveSelector takes
// part. An unchanged angle returns early, which spares the end another rounding. With length 100,
// angle pi/2 and no owner rotation the end lands at (X, Y + 100).
void TLineObject::SetRotation(double Angle)
{
    if (Angle == GetRotation()) return;
    const double c = std::cos(Angle + GetOwnerRotation()), s = std::sin(Angle + GetOwnerRotation());
    // The length is kept in drawing units (multiplying it by 100 made the turned line longer).
    const double value = GetLengthValue();
    // An empty length value falls back on the length of the current extent.
    const double l = value == EmptyReal ? std::sqrt(static_cast<double>(DX) * DX + static_cast<double>(DY) * DY) : value;
    const int32_t ex = CheckedIntAdd(X, RoundToCoord(l * c)), ey = CheckedIntAdd(Y, RoundToCoord(l * s));
    MoveSelector(2, ex, ey, 0, ex - GetEndX(), ey - GetEndY());
}

double TLineObject::GetDirectionAngle() const { return DirectionDegrees(DX, DY); }
// The sign of DY is flipped so that angles count upwards from the x axis: extent (1, 1) gives -45
// here and 45 in GetDirectionAngle.
double TLineObject::BaseAlfaNatural() const { return DirectionDegrees(DX, -static_cast<double>(DY)); }

// The extent is rounded separately and a short one can vanish: DX 1 at a factor of 0.25 becomes 0.
// A negative factor reverses its direction.
void TLineObject::Scale(double FX, double FY)
{
    TGraphObject::Scale(FX, FY);
    DX = RoundToCoord(DX * FX);
    DY = RoundToCoord(DY * FY);
    RecalcLine();
}

// Reflecting the start and negating DX reflects the end too: X 10, DX 5 and A 20 give start 30 and
// end 25, which is 40 - 15.
void TLineObject::MirrorX(int32_t A)
{
    TGraphObject::MirrorX(A);
    X = CheckedIntSub(CheckedIntMul(2, A), X);
    DX = CheckedIntSub(0, DX);
    RecalcLine();
}

void TLineObject::MirrorY(int32_t A)
{
    TGraphObject::MirrorY(A);
    Y = CheckedIntSub(CheckedIntMul(2, A), Y);
    DY = CheckedIntSub(0, DY);
    RecalcLine();
}

// The end is worked out before the base call changes X and Y. OX and OY are added after the turn
// about the coordinate zero, so they act as a shift, not as the centre. Taking the extent from the
// new end to the new start keeps the end at its own rounded place.
void TLineObject::Rotate(int32_t OX, int32_t OY, double S, double C)
{
    const double ex = static_cast<double>(X) + DX, ey = static_cast<double>(Y) + DY;
    const int32_t nx = OX + RoundToCoord(ex * C - ey * S), ny = OY + RoundToCoord(ex * S + ey * C);
    TGraphObject::Rotate(OX, OY, S, C);
    DX = CheckedIntSub(nx, X);
    DY = CheckedIntSub(ny, Y);
    RecalcLine();
}

void TLineObject::AddBounds(TUpdateRegion& Region)
{
    TGraphObject::AddBounds(Region);
    Region.AddRect(X, Y, CheckedIntAdd(X, DX), CheckedIntAdd(Y, DY), 0);
    // A vertical or horizontal line would leave a region of no width or height, so the region is
    // widened by one unit when nothing else has widened it.
    if (DX == 0 && Region.MinX == Region.MaxX) ++Region.MaxX;
    if (DY == 0 && Region.MinY == Region.MaxY) ++Region.MaxY;
}

void TLineObject::Draw(TCanvas& DC, double) { DrawLine(DC, X, Y, FarEnd(X, DX), FarEnd(Y, DY)); }

void TLineObject::DrawTransformed(TCanvas& DC, int32_t OX, int32_t OY, double Angle, double S, double C,
                                  double Scale)
{
    // Labels and dimensions keep their texts: their anchor turns and they draw themselves there.
    if (dynamic_cast<TCustomLabelObject*>(this) || dynamic_cast<TDimObject*>(this)) {
        TGraphObject::DrawTransformed(DC, OX, OY, Angle, S, C, Scale);
        return;
    }
    // Each end is mapped on its own, and the far end is summed in double, where the addition
    // cannot overflow 32 bits.
    const TPoint a = RoundMapPoint(X, Y, OX, OY, S, C);
    const TPoint b = RoundMapPoint(static_cast<double>(X) + DX, static_cast<double>(Y) + DY, OX, OY, S, C);
    DrawLine(DC, a.X, a.Y, b.X, b.Y);
}

void TLineObject::ExportToCanvas(TDXFDWGCanvas& Canvas) { Canvas.LineByVector(X, Y, DX, DY); }

// Points are offsets from the start, so point 0 is the zero offset. IndexOutOfRange must not
// return, as no value follows it.
TPoint TLineObject::GetPoint(int32_t i) const
{
    if (i == 0) return {0, 0};
    if (i == 1) return {DX, DY};
    IndexOutOfRange();
}

// Point 0 cannot be set because it is the reference of the others; moving the start while the end
// stays is the work of grip 1 in MoveSelector.
void TLineObject::SetPoint(int32_t i, const TPoint& P)
{
    if (i != 1) IndexOutOfRange();
    DX = P.X;
    DY = P.Y;
    RecalcLine();
}

// Offsets from the start to the start itself, the middle and the end; extent (10, 4) has its
// middle at (5, 2).
TPoint TLineObject::GetSnapPoint(int32_t i) const
{
    switch (i) {
    case 0: return {0, 0};
    case 1: return {NearestInt(DX / 2.0L), NearestInt(DY / 2.0L)};
    case 2: return {DX, DY};
    }
    IndexOutOfRange();
}

void TLineObject::CreateSelectors()
{
    PutGrip(this, 1, X, Y, 0);
    PutGrip(this, 2, CheckedIntAdd(X, DX), CheckedIntAdd(Y, DY), 0);
}

// Grip 1 moves the start and keeps the end: a line from (0, 0) to (10, 0) whose grip 1 goes to (4,
// 0) gets DX 6. Any other index moves the end. The differences are computed before a field is
// written, so a failed check leaves the line as it was.
void TLineObject::MoveSelector(int32_t Index, int32_t NX, int32_t NY, double, int32_t, int32_t)
{
    const int32_t ex = CheckedIntAdd(X, DX), ey = CheckedIntAdd(Y, DY);
    if (Index == 1) {
        const int32_t dx = CheckedIntSub(ex, NX), dy = CheckedIntSub(ey, NY);
        X = NX;
        Y = NY;
        DX = dx;
        DY = dy;
    } else {
        const int32_t dx = CheckedIntSub(NX, X), dy = CheckedIntSub(NY, Y);
        DX = dx;
        DY = dy;
    }
    RecalcLine();
}

// NewOfClass is virtual, so a derived object makes a copy of its own class.
TGraphObject* TLineObject::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target)
{
    std::unique_ptr<TGraphObject> made;
    if (!Target) {
        made = NewOfClass(X, Y);
        Target = made.get();
    }
    if (!TGraphObject::CopyTo(Layers, Picture, Target)) {
        made.release();  // the base freed the refused copy
        return nullptr;
    }
    // The accepted copy now reaches the caller through Target, so the local pointer must give it
    // up or it would be destroyed on return.
    made.release();
    if (auto* t = dynamic_cast<TLineObject*>(Target)) {
        t->DX = DX;
        t->DY = DY;
        t->Slope = Slope;
        t->Intercept = Intercept;
        t->Norm = Norm;
    }
    return Target;
}

// One unit long, so that the new line has a direction; CopyTo then overwrites the extent.
std::unique_ptr<TGraphObject> TLineObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TLineObject>(AX, AY, AX + 1, AY);
}

void TLineObject::Deselect()
{
    TVectPicture* p = GetPicture();
    const bool drawn = GlobalDrawConfig && GlobalDrawConfig->ConstructionObject == this;
    // A line dragged to no length is removed from the picture, except while it is still being
    // constructed, when both ends may lie on one point.
    if (DX == 0 && DY == 0 && DeleteWhenEmpty() && !drawn && p) {
        p->DeleteObject(this);
        // Leave at once: the object may no longer exist after the deletion.
        return;
    }
    TGraphObject::Deselect();
    RecalcLine();
}

int32_t TLineObject::DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels)
{
    const int32_t base = TGraphObject::DistanceTo(PX, PY, Option, WithLabels);
    return MinIntNotEmpty(base, PointSegmentDistance(PX, PY, X, Y, FarEnd(X, DX), FarEnd(Y, DY)));
}

// Both ends inside suffice, because a rectangle contains the segment between any two of its
// points. Rectangles inherit the test, since their two stored corners bound them.
bool TLineObject::IsInsideRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
    const int32_t l = std::min(X1, X2), r = std::max(X1, X2), t = std::min(Y1, Y2), b = std::max(Y1, Y2);
    return TGraphObject::IsInsideRect(X1, Y1, X2, Y2) && (PointInRect(X, Y, l, t, r, b) && PointInRect(FarEnd(X, DX), FarEnd(Y, DY), l, t, r, b));
}

bool TLineObject::IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels)
{
    if (TGraphObject::IntersectsRect(X1, Y1, X2, Y2, WithLabels)) return true;
    const int32_t l = std::min(X1, X2), r = std::max(X1, X2), t = std::min(Y1, Y2), b = std::max(Y1, Y2);
    const int32_t ex = FarEnd(X, DX), ey = FarEnd(Y, DY);
    // The cheap tests come first. Separate bounding boxes cannot meet, and an axis-parallel line
    // fills its box, so overlap settles it.
    if (!RectsOverlap(X, Y, ex, ey, l, t, r, b)) return false;
    if (DX == 0 || DY == 0 || PointInRect(X, Y, l, t, r, b) || PointInRect(ex, ey, l, t, r, b)) return true;
    // Needed for slanted lines with both ends outside: the line from (0, 0) to (10, 10) shares box
    // area with the rectangle 7..9 by 1..3 but passes it by.
    return LineCrossesRect(X, Y, DX, DY, Rect(l, t, r, b));
}

// --- TRectangleObject ---

TRectangleObject::TRectangleObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TLineObject(X1, Y1, X2, Y2)
{
    ObjClass = 5;
}

// The fill byte follows the line's record, and the kind is derived from it: 6 when filled, 5 when
// not.
TRectangleObject::TRectangleObject(TObjectStream& S) : TLineObject(S)
{
    FFilled = S.ReadByte() != 0;
    ObjClass = FFilled ? 6 : 5;
}

// Reads no fill byte, unlike the other loading constructor, so the kind is set to that of an
// unfilled rectangle.
TRectangleObject::TRectangleObject(TObjectStream& S, TLoad16 t) : TLineObject(S, t) { ObjClass = 5; }

void TRectangleObject::Store(TObjectStream& S)
{
    TLineObject::Store(S);
    S.WriteByte(FFilled ? 1 : 0);
}

void TRectangleObject::SetFilled(bool Value)
{
    if (Value == FFilled) return;
    TGraphObject::SetFilled(Value);
    // The kind is taken from the field after the base call, so it follows the fill state actually
    // held and not the value asked for.
    ObjClass = FFilled ? 6 : 5;
}

void TRectangleObject::Draw(TCanvas& DC, double)
{
    const int32_t r = FarEnd(X, DX), b = FarEnd(Y, DY);
    if (FFilled)
        DC.Polygon({{X, Y}, {r, Y}, {r, b}, {X, b}});
    else
        DC.Polyline({{X, Y}, {r, Y}, {r, b}, {X, b}, {X, Y}});
}

void TRectangleObject::DrawTransformed(TCanvas& DC, int32_t OX, int32_t OY, double, double S, double C, double)
{
    const double r = static_cast<double>(X) + DX, b = static_cast<double>(Y) + DY;
    // A turned rectangle is no longer parallel to the axes, so two corners cannot describe it and
    // each of the four is mapped.
    const TPoint p[4] = {RoundMapPoint(X, Y, OX, OY, S, C), RoundMapPoint(r, Y, OX, OY, S, C),
                         RoundMapPoint(r, b, OX, OY, S, C), RoundMapPoint(X, b, OX, OY, S, C)};
    if (FFilled)
        DC.Polygon({p[0], p[1], p[2], p[3]});
    else
        DC.Polyline({p[0], p[1], p[2], p[3], p[0]});
}

void TRectangleObject::ExportToCanvas(TDXFDWGCanvas& Canvas)
{
    const double r = static_cast<double>(X) + DX, b = static_cast<double>(Y) + DY;
    const TDXFDWGPoint p[5] = {{double(X), double(Y)}, {r, double(Y)}, {r, b}, {double(X), b}, {double(X), double(Y)}};
    // A filled rectangle gets a solid in addition to the outline, which is written in both cases.
    if (FFilled) Canvas.SolidEntity({p[0], p[1], p[2], p[3]});
    Canvas.PolylineEntity(p, 4);
}

TPoint TRectangleObject::GetPoint(int32_t i) const
{
    switch (i) {
    case 0: return {0, 0};
    case 1: return {DX, 0};
    case 2: return {DX, DY};
    case 3: return {0, DY};
    }
    IndexOutOfRange();
}

// Corner 2 carries the whole extent and the other corners follow from it, so it alone can be set.
void TRectangleObject::SetPoint(int32_t i, const TPoint& P)
{
    if (i != 2) IndexOutOfRange();
    DX = P.X;
    DY = P.Y;
    RecalcLine();
}

// Goes round the outline from the start, with corners at even numbers and side middles at odd
// ones; extent (10, 4) puts point 3 at (10, 2).
TPoint TRectangleObject::GetSnapPoint(int32_t i) const
{
    const int32_t hx = NearestInt(DX / 2.0L), hy = NearestInt(DY / 2.0L);
    switch (i) {
    case 0: return {0, 0};
    case 1: return {hx, 0};
    case 2: return {DX, 0};
    case 3: return {DX, hy};
    case 4: return {DX, DY};
    case 5: return {hx, DY};
    case 6: return {0, DY};
    case 7: return {0, hy};
    }
    IndexOutOfRange();
}

// The inherited grips 1 and 2 sit on the start and the opposite corner. Grips 3 to 8 must keep the
// places that MoveRectangleGrip assumes for their numbers.
void TRectangleObject::CreateSelectors()
{
    TLineObject::CreateSelectors();
    const int32_t r = CheckedIntAdd(X, DX), b = CheckedIntAdd(Y, DY);
    const int32_t mx = FarEnd(X, NearestInt(DX / 2.0L)), my = FarEnd(Y, NearestInt(DY / 2.0L));
    PutGrip(this, 3, X, b, 0);
    PutGrip(this, 4, r, Y, 0);
    PutGrip(this, 5, mx, Y, 12);
    PutGrip(this, 6, mx, b, 12);
    PutGrip(this, 7, X, my, 11);
    PutGrip(this, 8, r, my, 11);
}

// Corner grips 1 to 4 use the new position, side grips 5 to 8 the movement; index -1 counts as
// grip 2. Work is done on copies, so an unknown index or a failed check leaves the caller's values
// alone. Shift keeps corner drags square by growing the shorter side.
bool MoveRectangleGrip(int32_t Index, int32_t NX, int32_t NY, int32_t DDX, int32_t DDY, int32_t& X, int32_t& Y,
                       int32_t& DX, int32_t& DY)
{
    const bool square = IsKeyHeld(VK_SHIFT);
    // Takes the size of one value and the direction of the other, so a square keeps the side it is
    // drawn towards: (-3, 8) gives -8.
    const auto lengthen = [](int32_t v, int32_t to) { return v < 0 ? -std::abs(to) : std::abs(to); };
    int32_t x = X, y = Y, dx = DX, dy = DY;
    const int32_t right = CheckedIntAdd(x, dx), bottom = CheckedIntAdd(y, dy);
    switch (Index == -1 ? 2 : Index) {
    case 1:
        x = NX;
        y = NY;
        dx = CheckedIntSub(right, x);
        dy = CheckedIntSub(bottom, y);
        // The corner opposite grip 1 stays fixed, so a lengthened side pushes the start back. From
        // (0, 0) to (100, 60), moving the grip to (20, 10) gives 80 by 50; the height becomes 80
        // and y becomes 60 - 80 = -20.
        if (square) {
            if (std::abs(dx) < std::abs(dy)) {
                dx = lengthen(dx, dy);
                x = right - dx;
            } else {
                dy = lengthen(dy, dx);
                y = bottom - dy;
            }
        }
        break;
    case 2:
        dx = CheckedIntSub(NX, x);
        dy = CheckedIntSub(NY, y);
        // The start is the fixed corner here, so both extents can grow without moving it.
        if (square) {
            const int32_t m = std::max(std::abs(dx), std::abs(dy));
            dx = lengthen(dx, m);
            dy = lengthen(dy, m);
        }
        break;
    case 3:
        x = NX;
        dx = CheckedIntSub(right, x);
        dy = CheckedIntSub(NY, y);
        // The fixed corner is (right, y). A longer height leaves the start alone, while a longer
        // width has to move x back from the right side.
        if (square) {
            if (std::abs(dy) < std::abs(dx))
                dy = lengthen(dy, dx);
            else {
                dx = lengthen(dx, dy);
                x = right - dx;
            }
        }
        break;
    case 4:
        y = NY;
        dy = CheckedIntSub(bottom, y);
        dx = CheckedIntSub(NX, x);
        // The reverse of grip 3: the fixed corner is (x, bottom), so it is the lengthened height
        // that moves y.
        if (square) {
            if (std::abs(dy) < std::abs(dx)) {
                dy = lengthen(dy, dx);
                y = bottom - dy;
            } else
                dx = lengthen(dx, dy);
        }
        break;
    case 5:
        // What y gains the height loses, so the bottom side stays: y 0 and height 60 moved by 10
        // give 10 and 50. Dragging past the bottom makes the height negative, which the signed
        // extent allows.
        y = CheckedIntAdd(y, DDY);
        dy = CheckedIntSub(dy, DDY);
        break;
    case 6:
        dy = CheckedIntAdd(dy, DDY);
        break;
    case 7:
        // Keeps the right side in place in the same way.
        x = CheckedIntAdd(x, DDX);
        dx = CheckedIntSub(dx, DDX);
        break;
    case 8:
        dx = CheckedIntAdd(dx, DDX);
        break;
    default:
        return false;
    }
    X = x;
    Y = y;
    DX = dx;
    DY = dy;
    return true;
}

void TRectangleObject::MoveSelector(int32_t Index, int32_t NX, int32_t NY, double, int32_t DDX, int32_t DDY)
{
    // The derived line values are refreshed when the index named a grip; otherwise nothing has
    // changed.
    if (MoveRectangleGrip(Index, NX, NY, DDX, DDY, X, Y, DX, DY)) RecalcLine();
}

TGraphObject* TRectangleObject::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target)
{
    return TLineObject::CopyTo(Layers, Picture, Target);
}

std::unique_ptr<TGraphObject> TRectangleObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TRectangleObject>(AX, AY, AX + 1, AY);
}

// Goes past the line's version to the base class, because that one would measure to the diagonal.
// The border is what counts here, whereas HitsPoint measures to the whole area, filled or not.
int32_t TRectangleObject::DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels)
{
    const int32_t base = TGraphObject::DistanceTo(PX, PY, Option, WithLabels);
    return MinIntNotEmpty(base, PointInnerRectBorderDistance(PX, PY, X, Y, FarEnd(X, DX), FarEnd(Y, DY)));
}

bool TRectangleObject::HitsPoint(int32_t PX, int32_t PY) { return PointRectDistance(PX, PY, X, Y, FarEnd(X, DX), FarEnd(Y, DY)) < 1; }

// Calls the base class directly for the same reason: the line's test follows the diagonal and
// would miss a rectangle that crosses just a corner.
bool TRectangleObject::IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels)
{
    if (TGraphObject::IntersectsRect(X1, Y1, X2, Y2, WithLabels)) return true;
    const int32_t l = std::min(X1, X2), r = std::max(X1, X2), t = std::min(Y1, Y2), b = std::max(Y1, Y2);
    return RectMeetsRect(X, Y, FarEnd(X, DX), FarEnd(Y, DY), l, t, r, b);
}
