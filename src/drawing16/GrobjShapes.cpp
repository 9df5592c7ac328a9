/*
 * Implements the curved shapes and the filled triangle of a drawing: reading and writing them,
 * painting, DXF export, hit testing and editing by handles. An ellipse keeps a centre and two
 * semi-axes, an arc a centre and two signed extents that pick its quarter, a triangle one vertex
 * and the offsets of the other two. Select places numbered handles, MoveHandle takes the same
 * numbers back and alters the geometry, and EndChange repairs sizes of zero. The filled variants
 * reuse the geometry of the outline classes and mainly replace drawing, export and description.
 */
#include "drawing16/GrobjShapes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "drawing16/Basgrobj.h"
#include "drawing16/DXFCanvas.h"
#include "drawing16/GraphCon.h"
#include "drawing16/VectPicture16.h"
#include "foundation/HvFileStream.h"
#include "foundation/MsgBox16.h"
#include "foundation/ObjStream16.h"
#include "platform/rtl/RtlMath.h"

namespace v16 {

// Read by the two curved DistanceTo methods, which compare it with the distance from the shape's
// box: the ellipse uses twice the value, the arc the value itself.
int32_t PickTolerance = 3;

namespace {
// Files of this version index and older carry one radius for both axes.
constexpr uint8_t EllipseOneRadiusFrom = 7;
// Semi-axes and arc extents a handle may give.
constexpr int32_t CurveHandleLimit = 25600;
// Extents of a triangle after a handle move.
constexpr int32_t TriangleExtentLimit = 128000;

// Keeps the sign; 0 becomes 1.
int32_t CurveLimitAxis(int32_t v)
{
    // CurveOutlineDistance divides by both semi-axes, so a handle dropped on the centre must not
    // leave a zero.
    if (v == 0) return 1;
    if (v > CurveHandleLimit) return CurveHandleLimit;
    if (v < -CurveHandleLimit) return -CurveHandleLimit;
    return v;
}

int32_t TriangleLimit(int64_t v)
{
    // The clamp runs in 64 bits, before the narrowing, so a difference of two far apart vertices
    // cannot wrap round to a small or opposite extent.
    return static_cast<int32_t>(std::clamp<int64_t>(v, -TriangleExtentLimit, TriangleExtentLimit));
}

// The absolute value of INT32_MIN does not fit an int32_t, so it is taken in 64 bits and capped at
// INT32_MAX.
int32_t CurveAbs(int32_t v) { return static_cast<int32_t>(std::min<int64_t>(std::llabs(int64_t(v)), INT32_MAX)); }

// Distance of (px, py) from the outline of the ellipse round (cx, cy) with semi-axes rx, ry:
// exact on the axes, else along the line through the centre to the nearer crossing.
// `farFromBox` tells whether the point lies too far from the shape's box to matter.
int32_t CurveOutlineDistance(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t px, int32_t py, bool farFromBox)
{
    // Differences are taken in double, because two int32_t coordinates can lie further apart than
    // an int32_t holds.
    const double ux = double(px) - cx, uy = double(py) - cy;
    const double d = std::sqrt(ux * ux + uy * uy);
    // A circle needs no crossing point. The centre itself also ends here, since py equals cy, so
    // that below this line ux and uy are both nonzero and t is never a division by zero.
    if (rx == ry || py == cy) return static_cast<int32_t>(Round(std::fabs(d - rx)));
    if (px == cx) return static_cast<int32_t>(Round(std::fabs(d - ry)));
    // The flag counts only from here on: circles and points level with the centre on either axis
    // have already been answered.
    if (farFromBox) return INT32_MAX;
    // The crossing on the point's side is centre + t * u.
    const double t = 1 / std::sqrt((ux / rx) * (ux / rx) + (uy / ry) * (uy / ry));
    const int32_t qx = RoundToDrawRange(cx + t * ux), qy = RoundToDrawRange(cy + t * uy);
    return RoundedDistance(px, py, qx, qy);
}

bool CurveBoxMeets(int32_t l, int32_t t, int32_t r, int32_t b, const TDrawRect16& rect)
{
    // Edges count as part of both boxes, so boxes that merely touch do meet. The corners must come
    // in order, left before right and top before bottom.
    return l <= rect.Right && r >= rect.Left && t <= rect.Bottom && b >= rect.Top;
}
} // namespace

// Without a version table the answer is 0, which makes TEllipseObject::Load expect both radii.
uint8_t StreamFileVersion16() { return CurrentFileVersionTable16 ? CurrentFileVersionTable16->VersionIndex : 0; }

// ---------------------------------------------------------------- ellipses

void TEllipseObject::Load(TObjectStream16& s)
{
    TPointObject::Load(s);
    s.ReadBuffer(&Rx, 4);
    if (Rx <= 0) Rx = 1;
    // The index grows with the age of the file. From 7 on there is no second radius in the stream,
    // and reading one would take four bytes of whatever follows; an Rx of 40 then gives an Ry of
    // 40.
    if (StreamFileVersion16() < EllipseOneRadiusFrom) s.ReadBuffer(&Ry, 4);
    else Ry = Rx;
    if (Ry <= 0) Ry = 1;
    ObjectKind = okEllipse16;
}

// Both radii are written, which is the layout Load expects for an index below 7.
void TEllipseObject::Store(TObjectStream16& s)
{
    TGraphObject16::Store(s);
    s.WriteBuffer(&Rx, 4);
    s.WriteBuffer(&Ry, 4);
}

void TEllipseObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    // A derived class hands in an object it has already made, so a new one is built only when the
    // call starts here. The constructor takes no Ry, which is why both radii are copied
    // afterwards.
    if (!copy) copy = new TEllipseObject(X, Rx, Y);
    TPointObject::CopyTo(layers, refLayer, copy);
    if (auto* e = dynamic_cast<TEllipseObject*>(copy)) {
        e->Rx = Rx;
        e->Ry = Ry;
    }
}

void TEllipseObject::Draw(TCanvas& dc, TCanvas*, double)
{
    // An arc whose ends coincide: the whole outline and no fill.
    const int32_t r = AddCoord16(X, Rx);
    dc.Arc(SubCoord16(X, Rx), SubCoord16(Y, Ry), r, AddCoord16(Y, Ry), r, Y, r, Y);
}

void TEllipseObject::ExportDXF(TDXFCanvas& canvas, TCanvas*) { canvas.Ellipse(ShapesLayerName(*this), X, Y, Rx, Ry); }

bool TEllipseObject::IsInsideRect(const TDrawRect16& r)
{
    // The rectangle test wants a width and a height. Two opposite corners of the bounding box are
    // enough, as the ellipse lies wholly between them.
    const int32_t w = SubCoord16(r.Right, r.Left), h = SubCoord16(r.Bottom, r.Top);
    return PointInRectClosed(SubCoord16(X, Rx), SubCoord16(Y, Ry), r.Left, r.Top, w, h) &&
           PointInRectClosed(AddCoord16(X, Rx), AddCoord16(Y, Ry), r.Left, r.Top, w, h);
}

std::string TEllipseObject::EllipseFields() const
{
    return "  X=" + ShapesHundredths(ShapesPictureX(*this, X)) + "  Y=" + ShapesHundredths(ShapesPictureY(*this, Y)) +
           "  Rx=" + ShapesHundredths(Rx) + "  Ry=" + ShapesHundredths(Ry) + ShapesLayerPart(*this);
}

void TEllipseObject::GetDescription(std::string& text) { text = LoadResStr16(52017) + EllipseFields(); }

void TEllipseObject::MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t, int32_t)
{
    // The centre stays put and the handle's distance from it becomes the semi-axis, so the shape
    // grows on both sides at once. With the centre at (100, 100), a corner handle dragged to (70,
    // 80) gives Rx 30 and Ry 20.
    const int32_t rx = CurveAbs(SubCoord16(AX, X)), ry = CurveAbs(SubCoord16(AY, Y));
    if (kind >= 1 && kind <= 4) {
        Rx = rx;
        Ry = ry;
    } else if (kind == 5 || kind == 6) {
        // Handles 5 and 6 sit at the bottom and top middle, 7 and 8 at the left and right middle;
        // each pair alters one semi-axis and ignores the other coordinate.
        Ry = ry;
    } else if (kind == 7 || kind == 8) {
        Rx = rx;
    }
    Rx = CurveLimitAxis(Rx);
    Ry = CurveLimitAxis(Ry);
}

int32_t TEllipseObject::DistanceTo(int32_t AX, int32_t AY)
{
    // With a tolerance of 3, a point more than 6 from the bounding box is far. The product is 64
    // bits wide so that a large tolerance cannot overflow.
    const bool far = PointRectDistance16(AX, AY, SubCoord16(X, Rx), SubCoord16(Y, Ry), AddCoord16(X, Rx),
                                         AddCoord16(Y, Ry)) > 2 * int64_t(PickTolerance);
    return CurveOutlineDistance(X, Y, Rx, Ry, AX, AY, far);
}

bool TEllipseObject::IntersectsRect(const TDrawRect16& r)
{
    // Only the bounding box is compared, so a rectangle in an empty corner of the box, or wholly
    // inside the outline, also counts as meeting the ellipse.
    return CurveBoxMeets(SubCoord16(X, Rx), SubCoord16(Y, Ry), AddCoord16(X, Rx), AddCoord16(Y, Ry), r);
}

void TEllipseObject::AddBounds(TUpdateRegion16& region)
{
    TPointObject::AddBounds(region);
    region.AddRect(SubCoord16(X, Rx), SubCoord16(Y, Ry), AddCoord16(X, Rx), AddCoord16(Y, Ry));
}

void TEllipseObject::Select()
{
    TGraphObject16::Select();
    // A member of a group gets no handles of its own, and its owner is not told either.
    if (Group) return;
    if (TVectPicture16* p = GetPicture()) {
        const int32_t l = SubCoord16(X, Rx), t = SubCoord16(Y, Ry), r = AddCoord16(X, Rx), b = AddCoord16(Y, Ry);
        // The last argument is the kind that MoveHandle switches on: corners are 1 to 4, edge
        // middles 5 to 8. Renumbering one side means renumbering the other.
        p->PlaceSelector(1, this, l, t, 1);
        p->PlaceSelector(2, this, r, b, 2);
        p->PlaceSelector(3, this, l, b, 3);
        p->PlaceSelector(4, this, r, t, 4);
        p->PlaceSelector(5, this, X, b, 5);
        p->PlaceSelector(6, this, X, t, 6);
        p->PlaceSelector(7, this, l, Y, 7);
        p->PlaceSelector(8, this, r, Y, 8);
    }
    if (Owner) Owner->AttachedSelected(this);
}

void TEllipseObject::EndChange()
{
    // An ellipse made by the constructor still has an Ry of 0; here it gets at least 1 before the
    // base class finishes the change.
    if (Rx <= 0) Rx = 1;
    if (Ry <= 0) Ry = 1;
    TPointObject::EndChange();
}

void TFillEllipseObject::Load(TObjectStream16& s)
{
    TEllipseObject::Load(s);
    // The base Load has just set the kind of a plain ellipse, so this has to come after it.
    ObjectKind = okFillEllipse16;
}

void TFillEllipseObject::Draw(TCanvas& dc, TCanvas*, double)
{
    dc.Ellipse(SubCoord16(X, Rx), SubCoord16(Y, Ry), AddCoord16(X, Rx), AddCoord16(Y, Ry));
}

void TFillEllipseObject::ExportDXF(TDXFCanvas& canvas, TCanvas*)
{
    canvas.FillEllipse(ShapesLayerName(*this), X, Y, Rx, Ry);
}

void TFillEllipseObject::GetDescription(std::string& text) { text = LoadResStr16(52018) + EllipseFields(); }

void TFillEllipseObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TFillEllipseObject(X, Rx, Y);
    TEllipseObject::CopyTo(layers, refLayer, copy);
}

// ---------------------------------------------------------------- arcs

void TArcObject::Load(TObjectStream16& s)
{
    // The filled rectangle's reading makes extents both below 2 a 1 by 1 quarter.
    TFillRectangleObject::Load(s);
    ObjectKind = okArc16;
}

void TArcObject::ArcEnds(TPoint& start, TPoint& end) const
{
    // Extents of opposite sign mean the upper right or lower left quarter, as y grows downwards.
    // For centre (0, 0) with DX 10 and DY -10 the curve runs from (10, 0) to (0, -10); with DY 10
    // it runs from (0, 10) to (10, 0). The 64-bit product keeps the sign from being lost to
    // overflow.
    if (int64_t(DX) * DY < 0) {
        start = {AddCoord16(X, DX), Y};
        end = {X, AddCoord16(Y, DY)};
    } else {
        start = {X, AddCoord16(Y, DY)};
        end = {AddCoord16(X, DX), Y};
    }
}

void TArcObject::Draw(TCanvas& dc, TCanvas*, double)
{
    TPoint a, b;
    ArcEnds(a, b);
    // The first four values span the box of the whole ellipse round (X, Y); the two end points cut
    // the quarter out of it.
    dc.Arc(AddCoord16(X, DX), AddCoord16(Y, DY), SubCoord16(X, DX), SubCoord16(Y, DY), a.X, a.Y, b.X, b.Y);
}

void TArcObject::ExportDXF(TDXFCanvas& canvas, TCanvas*)
{
    canvas.Arc(ShapesLayerName(*this), double(X) + DX, double(Y) + DY, double(X) - DX, double(Y) - DY,
               double(X) + DX, Y, X, double(Y) + DY);
}

TSelector16* TArcObject::GetActiveSelector()
{
    TVectPicture16* p = GetPicture();
    return p ? p->Handles[2] : nullptr;
}

void TArcObject::GetDescription(std::string& text) { text = LoadResStr16(52015) + DescriptionFields(false); }

void TArcObject::MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t ADX, int32_t ADY)
{
    TRectangleObject::MoveHandle(kind, AX, AY, ADX, ADY);
    // The limits keep the sign, so a long drag cannot turn the arc into another quarter: a DX of
    // -30000 becomes -25600. UpdateLong comes last because it must see the limited extents.
    DX = CurveLimitAxis(DX);
    DY = CurveLimitAxis(DY);
    UpdateLong();
}

int32_t TArcObject::DistanceTo(int32_t AX, int32_t AY)
{
    // This box covers the drawn quarter alone, whereas the distance below is measured to the
    // outline of the whole ellipse.
    const bool far =
        PointRectDistance16(AX, AY, X, Y, AddCoord16(X, DX), AddCoord16(Y, DY)) > int64_t(PickTolerance);
    return CurveOutlineDistance(X, Y, CurveAbs(DX), CurveAbs(DY), AX, AY, far);
}

void TArcObject::EndChange()
{
    TRectangleObject::EndChange();
    // A zero extent would leave no quarter to draw. Recompute runs after the repair, so that it
    // works from the final extents.
    if (DX == 0) DX = 1;
    if (DY == 0) DY = 1;
    Recompute();
}

void TArcObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TArcObject(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    TFillRectangleObject::CopyTo(layers, refLayer, copy);
}

void TFillArcObject::Draw(TCanvas& dc, TCanvas*, double)
{
    TPoint a, b;
    if (int64_t(DX) * DY < 0) {
        // The start point lies one unit further left than the one ArcEnds gives, in both cases;
        // the end point is the same.
        a = {SubCoord16(AddCoord16(X, DX), 1), Y};
        b = {X, AddCoord16(Y, DY)};
    } else {
        a = {SubCoord16(X, 1), AddCoord16(Y, DY)};
        b = {AddCoord16(X, DX), Y};
    }
    const int32_t x1 = AddCoord16(X, DX), y1 = AddCoord16(Y, DY), x2 = SubCoord16(X, DX), y2 = SubCoord16(Y, DY);
    // A dragged arc shows its curve alone, without the filled sector.
    if (DrawState != dsDragged16) {
        // The sector is filled without an outline of its own: the pen takes the brush's colour.
        const TColor penColour = GraphPen16().GetColor();
        GraphPen16().SetColor(GraphBrush16().GetColor());
        SelectPen16(dc);
        dc.Pie(x1, y1, x2, y2, a.X, a.Y, b.X, b.Y);
        // The pen gets its own colour back before the curve is drawn over the sector, and it is
        // selected again because the canvas was last given the recoloured one.
        GraphPen16().SetColor(penColour);
        SelectPen16(dc);
    }
    dc.Arc(x1, y1, x2, y2, a.X, a.Y, b.X, b.Y);
}

void TFillArcObject::ExportDXF(TDXFCanvas& canvas, TCanvas*)
{
    canvas.FillArc(ShapesLayerName(*this), double(X) + DX, double(Y) + DY, double(X) - DX, double(Y) - DY,
                   double(X) + DX, Y, X, double(Y) + DY);
}

void TFillArcObject::GetDescription(std::string& text) { text = LoadResStr16(52016) + DescriptionFields(false); }

void TFillArcObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TFillArcObject(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    TArcObject::CopyTo(layers, refLayer, copy);
}

// ---------------------------------------------------------------- triangle

void TFillTraingleObject::Load(TObjectStream16& s)
{
    TLineObject::Load(s);
    // The third vertex follows the line's own data, in the same order in which Store writes it.
    s.ReadBuffer(&DX3, 4);
    s.ReadBuffer(&DY3, 4);
    ObjectKind = okFillTriangle16;
}

void TFillTraingleObject::Store(TObjectStream16& s)
{
    TLineObject::Store(s);
    s.WriteBuffer(&DX3, 4);
    s.WriteBuffer(&DY3, 4);
}

void TFillTraingleObject::Draw(TCanvas& dc, TCanvas*, double)
{
    DrawPolygon16(dc, {{X, Y}, {AddCoord16(X, DX), AddCoord16(Y, DY)}, {AddCoord16(X, DX3), AddCoord16(Y, DY3)}});
}

void TFillTraingleObject::ExportDXF(TDXFCanvas& canvas, TCanvas*)
{
    canvas.FillTriangle(ShapesLayerName(*this), X, Y, double(X) + DX, double(Y) + DY, double(X) + DX3,
                        double(Y) + DY3);
}

bool TFillTraingleObject::IsInsideRect(const TDrawRect16& r)
{
    const int32_t w = SubCoord16(r.Right, r.Left), h = SubCoord16(r.Bottom, r.Top);
    // A triangle lies inside a rectangle exactly when its three vertices do, so no side needs
    // testing.
    return PointInRectClosed(X, Y, r.Left, r.Top, w, h) &&
           PointInRectClosed(AddCoord16(X, DX), AddCoord16(Y, DY), r.Left, r.Top, w, h) &&
           PointInRectClosed(AddCoord16(X, DX3), AddCoord16(Y, DY3), r.Left, r.Top, w, h);
}

void TFillTraingleObject::MirrorX(int32_t axis)
{
    TLineObject::MirrorX(axis);
    // A reflection only turns the sign of a horizontal offset, wherever the axis lies; DY3 stays
    // as it is.
    DX3 = SubCoord16(0, DX3);
}

void TFillTraingleObject::GetDescription(std::string& text)
{
    const int32_t x2 = AddCoord16(X, DX), y2 = AddCoord16(Y, DY), x3 = AddCoord16(X, DX3), y3 = AddCoord16(Y, DY3);
    text = LoadResStr16(52019) + "  X1=" + ShapesHundredths(ShapesPictureX(*this, X)) +
           "  Y1=" + ShapesHundredths(ShapesPictureY(*this, Y)) + "  X2=" + ShapesHundredths(ShapesPictureX(*this, x2)) +
           "  Y2=" + ShapesHundredths(ShapesPictureY(*this, y2)) + "  X3=" + ShapesHundredths(ShapesPictureX(*this, x3)) +
           "  Y3=" + ShapesHundredths(ShapesPictureY(*this, y3)) + ShapesLayerPart(*this);
}

void TFillTraingleObject::MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t, int32_t)
{
    // Vertices are worked out in 64 bits and the extents kept in range afterwards.
    const int64_t x2 = int64_t(X) + DX, y2 = int64_t(Y) + DY, x3 = int64_t(X) + DX3, y3 = int64_t(Y) + DY3;
    int64_t x1 = X, y1 = Y, nx2 = x2, ny2 = y2, nx3 = x3, ny3 = y3;
    switch (kind) {
    case 1: x1 = AX, y1 = AY; break;
    case 2: nx2 = AX, ny2 = AY; break;
    case 3: nx3 = AX, ny3 = AY; break;
    // An unknown handle leaves before any field is touched.
    default: return;
    }
    X = static_cast<int32_t>(x1);
    Y = static_cast<int32_t>(y1);
    DX = TriangleLimit(nx2 - x1);
    DY = TriangleLimit(ny2 - y1);
    DX3 = TriangleLimit(nx3 - x1);
    DY3 = TriangleLimit(ny3 - y1);
    Recompute();
}

int32_t TFillTraingleObject::DistanceTo(int32_t AX, int32_t AY)
{
    const int32_t x2 = AddCoord16(X, DX), y2 = AddCoord16(Y, DY), x3 = AddCoord16(X, DX3), y3 = AddCoord16(Y, DY3);
    // The nearest of the three sides counts, the base class measuring the one between the first
    // two vertices. A point inside gets its distance to the nearest side, not zero.
    return std::min({TLineObject::DistanceTo(AX, AY), PointSegmentDistance16(AX, AY, X, Y, x3, y3),
                     PointSegmentDistance16(AX, AY, x2, y2, x3, y3)});
}

bool TFillTraingleObject::IntersectsRect(const TDrawRect16& r)
{
    return TLineObject::IntersectsRect(r) ||
           RectMeetsSelection(X, Y, AddCoord16(X, DX3), AddCoord16(Y, DY3), r.Left, r.Top, r.Right, r.Bottom);
}

void TFillTraingleObject::AddBounds(TUpdateRegion16& region)
{
    TLineObject::AddBounds(region);
    region.AddRect(X, Y, AddCoord16(X, DX3), AddCoord16(Y, DY3));
}

void TFillTraingleObject::Select()
{
    SelectEnds();
    if (Group) return;
    // The number 3 is the one by which MoveHandle finds the third vertex.
    if (TVectPicture16* p = GetPicture()) p->PlaceSelector(3, this, AddCoord16(X, DX3), AddCoord16(Y, DY3), 3);
}

void TFillTraingleObject::EndChange()
{
    // If both offsets on an axis are zero, the triangle has no width or height there, and the
    // third vertex is moved by one. It happens before the base class finishes the change.
    if (DX == 0 && DX3 == 0) DX3 = 1;
    if (DY == 0 && DY3 == 0) DY3 = 1;
    TLineObject::EndChange();
}

void TFillTraingleObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TFillTraingleObject(X, Y);
    TLineObject::CopyTo(layers, refLayer, copy);
    if (auto* t = dynamic_cast<TFillTraingleObject*>(copy)) {
        t->DX3 = DX3;
        t->DY3 = DY3;
    }
}

void RegisterGrobjShapes()
{
    RegisterStreamClass16(StreamClass16<TEllipseObject>());
    RegisterStreamClass16(StreamClass16<TFillEllipseObject>());
    RegisterStreamClass16(StreamClass16<TArcObject>());
    RegisterStreamClass16(StreamClass16<TFillArcObject>());
    RegisterStreamClass16(StreamClass16<TFillTraingleObject>());
}

} // namespace v16
