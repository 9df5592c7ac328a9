// How objects find what they glue to: the attachment place an object offers another, the
// connection target near a point, the alignment with other objects' points, the snapping of a
// line's ends; and the snap marks the picture shows where a point glued or aligned.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/EmptyValues.h"
#include "foundation/TextToValue.h"
#include "graph/BlockObjects.h"
#include "graph/DimensionObject.h"
#include "graph/DrawToolState.h"
#include "graph/DrawWnd.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/GraphObject.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "foundation/PlaneGeometry.h"
#include "graph/Selector.h"
#include "graph/VectPicture.h"
#include "platform/rtl/RtlMath.h"

// The offset of a point from an object's insertion point, kept in the shared connection point.
TGraphObject* RecordConnectionOffset(int32_t DX, int32_t DY)
{
    // Without the shared point the callers' result is null too. Otherwise the same object is
    // returned each time, so its X and Y must be read before the next search overwrites them.
    if (!ScratchConnectionPoint) return nullptr;
    ScratchConnectionPoint->X = DX;
    ScratchConnectionPoint->Y = DY;
    return ScratchConnectionPoint;
}

namespace {
int32_t ClampFoot(double v)
{
    // Limits the value before it is rounded to 32 bits, so a crossing far outside the drawing
    // cannot overflow. The lower limit is -2147483646, two above the smallest value of the type.
    if (v < -2147483646.0) return static_cast<int32_t>(0x80000002);
    if (v > 2147483647.0) return 2147483647;
    return RoundRealToInt(v);
}
}  // namespace

// --- alignment points ---

void TAlignPoints::Reset()
{
    Start = End = Middle = Further = TPoint{EmptyInt, EmptyInt};
    StartFlag = EndFlag = 0;
}

namespace {
// A point with just one coordinate set still counts as empty.
bool Filled(const TPoint& P) { return P.X != EmptyInt && P.Y != EmptyInt; }
}  // namespace

// Further is left out of both tests; only start, end and middle count as main points.
bool TAlignPoints::AnyMain() const { return Filled(Start) || Filled(End) || Filled(Middle); }
bool TAlignPoints::AllMain() const { return Filled(Start) && Filled(End) && Filled(Middle); }

TGraphObject* TGraphObject::FindPointNear(TPoint, TPoint&) { return nullptr; }

bool TGraphObject::GetAlignPoints(TAlignPoints& Points, int32_t)
{
    // The points are emptied even though the answer is false, so a caller that reuses the
    // structure does not see those of an earlier object.
    Points.Reset();
    return false;
}

bool TGraphObject::IsAlignPointOf(TPoint P, TAlignPoints& Points)
{
    TPoint at;
    // The connection group of the point found near P decides which align points are loaded. When
    // no such point is found, Points is left as the caller passed it.
    const auto* point = dynamic_cast<const TRelativeInsertionPointObject*>(FindPointNear(P, at));
    return point && GetAlignPoints(Points, point->GetConnPointsGroup());
}

// --- the object's side ---

std::bitset<256> TGraphObject::GlueSearchKinds() const
{
    if (const TGlobalDrawConfig* cfg = GlobalDrawConfig) {
        // Compared by identity: an object being constructed or inserted may glue to the full set
        // of connectable kinds, while others use the currently active ones.
        if (this == cfg->ConstructionObject || this == cfg->InsertingObject || this == cfg->PartnerInsertingObject)
            return ConnectableKinds;
    }
    return ActiveConnectKinds();
}

TGraphObject* TGraphObject::FindAttachPoint(TGraphObject*, TPoint& Point, double& Angle)
{
    // The default accepts the point where it is: Point is not moved, and the offset recorded is
    // not turned by the angle.
    Angle = GetAngle();
    return RecordConnectionOffset(CheckedIntSub(Point.X, X), CheckedIntSub(Point.Y, Y));
}

TGraphObject* TGraphObject::FindConnectionTarget(int32_t PX, int32_t PY, int32_t Tolerance, TPoint& Offset)
{
    Offset = TPoint{0, 0};
    TVectPicture* picture = GetPicture();
    if (!picture) {
        // An object that follows the pointer lies on no layer: it searches the active picture.
        picture = CurrentVectPicture();
        if (!picture) return nullptr;
    }
    // The search is limited to active layers, and this object is passed along so that it supplies
    // the kinds and is not found itself.
    return picture->FindConnectionTarget(PX, PY, Tolerance, true, this);
}

TGraphObject* TGraphObject::FindAlignment(int32_t& PX, int32_t& PY, int32_t Tolerance, TPoint& XOut, TPoint& YOut,
                                          TGraphObject*& XFound, TGraphObject*& YFound)
{
    const int32_t n = GetPointCount();
    // A single point, or two points that coincide, gives nothing to align with.
    if (n < 2) return nullptr;
    if (n == 2) {
        const TPoint a = GetAbsPoint(0), b = GetAbsPoint(1);
        if (a.X == b.X && a.Y == b.Y) return nullptr;
    }
    // An axis already claimed by an earlier object is not searched again, which lets one search
    // take X from one object and Y from another.
    const bool searchX = XFound == nullptr, searchY = YFound == nullptr;
    // Starting one above the tolerance lets a point exactly at the tolerance be accepted.
    int64_t bestDX = int64_t(Tolerance) + 1, bestDY = bestDX;
    int64_t nearX = INT64_MAX, nearY = INT64_MAX;
    bool hitX = false, hitY = false;
    TPoint px{}, py{};
    for (int32_t i = 0; i < n; ++i) {
        const TPoint p = GetAbsPoint(i);
        const int64_t dist = PointDistance(PX, PY, p.X, p.Y);
        if (searchX) {
            const int64_t d = std::llabs(int64_t(PX) - p.X);
            // Equal axis distances go to the point nearer overall. With pointer (100, 100) and
            // tolerance 5, points (103, 500) and (97, 120) are both 3 away in X; the second is
            // nearer, so PX becomes 97.
            if (d <= Tolerance && d <= bestDX && (d < bestDX || dist < nearX)) {
                bestDX = d;
                nearX = dist;
                px = p;
                hitX = true;
            }
        }
        if (searchY) {
            const int64_t d = std::llabs(int64_t(PY) - p.Y);
            if (d <= Tolerance && d <= bestDY && (d < bestDY || dist < nearY)) {
                bestDY = d;
                nearY = dist;
                py = p;
                hitY = true;
            }
        }
    }
    if (!hitX && !hitY) return nullptr;
    // The pointer is moved only after the loop, so every point was measured from the original
    // position.
    if (hitX) {
        XFound = this;
        XOut = px;
        PX = px.X;
    }
    if (hitY) {
        YFound = this;
        YOut = py;
        PY = py.Y;
    }
    // An axis that found nothing keeps the pointer's own coordinate in the recorded offset.
    RecordConnectionOffset(CheckedIntSub(PX, X), CheckedIntSub(PY, Y));
    return this;
}

// Lines: the foot of the perpendicular, recorded in the line's own frame.
TGraphObject* TLineObject::FindAttachPoint(TGraphObject*, TPoint& Point, double& Angle)
{
    Angle = GetAngle();
    // Vertical and level lines are handled apart, because the general formula divides by the
    // slope.
    if (DX == 0) Point.X = X;
    else if (DY == 0 || Slope == 0) Point.Y = Y;
    else {
        const double k = Slope, k2 = -1 / Slope;
        // The line crosses its perpendicular of slope -1/Slope. The divisor is Slope + 1/Slope,
        // which is not zero for a non-zero slope. With slope 1, intercept 0 and point (10, 0) the
        // foot is (5, 5). It may lie beyond the line's ends.
        const double fx = ((Point.Y - Point.X * k2) - Intercept) / (k - k2);
        const double fy = Intercept + k * fx;
        Point = TPoint{ClampFoot(fx), ClampFoot(fy)};
    }
    TPoint rel;
    RotatePoint(double(Point.X) - X, double(Point.Y) - Y, rel, -Angle);
    return RecordConnectionOffset(rel.X, rel.Y);
}

// Rectangles: the nearest point of the border, not turned.
TGraphObject* TRectangleObject::FindAttachPoint(TGraphObject*, TPoint& Point, double& Angle)
{
    Angle = GetAngle();
    // The extents may be negative, so the sides are sorted first; std::clamp needs its low bound
    // not above the high one.
    const int32_t l = std::min(X, GetEndX()), r = std::max(X, GetEndX());
    const int32_t t = std::min(Y, GetEndY()), b = std::max(Y, GetEndY());
    TPoint p{std::clamp(Point.X, l, r), std::clamp(Point.Y, t, b)};
    // A point outside was already moved to the border by the clamp; an unchanged one lies inside
    // or on it.
    if (p == Point) {
        // Inside: onto the nearest side.
        const int64_t dl = int64_t(p.X) - l, dr = int64_t(r) - p.X, dt = int64_t(p.Y) - t, db = int64_t(b) - p.Y;
        // In a rectangle of 100 by 50 at (0, 0), the point (30, 10) has distances 30, 70, 10 and
        // 40, so it goes to the top at (30, 0). Ties are settled in the order left, right, top,
        // bottom.
        const int64_t m = std::min({dl, dr, dt, db});
        if (m == dl) p.X = l;
        else if (m == dr) p.X = r;
        else if (m == dt) p.Y = t;
        else p.Y = b;
    }
    Point = p;
    return RecordConnectionOffset(CheckedIntSub(p.X, X), CheckedIntSub(p.Y, Y));
}

TGraphObject* TDimObject::FindAttachPoint(TGraphObject*, TPoint&, double& Angle)
{
    // A dimension reports its angle but offers no place to attach, hence the null.
    Angle = GetAngle();
    return nullptr;
}

void TLineObject::SnapToPoints(int32_t& PX, int32_t& PY, bool Doubled, double AtScale, TGraphObject*& Holder) const
{
    const int32_t ds = PointDistance(PX, PY, X, Y);
    const int32_t de = PointDistance(PX, PY, GetEndX(), GetEndY());
    int64_t t = SnapDistanceAtScale(AtScale);
    if (Doubled) t *= 2;
    // The start wins when both ends are equally near.
    const bool toEnd = de < ds;
    if ((toEnd ? de : ds) <= t) {
        PX = toEnd ? GetEndX() : X;
        // A miss within the doubled distance drops the holder; a miss at the normal distance keeps
        // it, and the unmoved point is recorded below.
        PY = toEnd ? GetEndY() : Y;
    } else if (Doubled) Holder = nullptr;
    if (Holder) {
        Holder->X = CheckedIntSub(PX, X);
        Holder->Y = CheckedIntSub(PY, Y);
    }
}

// --- the picture's side ---

bool SearchWithoutBlockInteriors = false;

TGraphObject* TVectPicture::FindConnectionTarget(int32_t PX, int32_t PY, int32_t Tolerance, bool OnlyActive,
                                                 TGraphObject* Asking)
{
    const std::bitset<256> kinds = Asking ? Asking->GlueSearchKinds() : std::bitset<256>();
    // A null Asking yields an empty set and leaves here, which is what makes it possible to use
    // Asking without a check further down.
    if (kinds.none()) return nullptr;
    const bool inside = Asking && Asking->HitsInsideAreas();
    const int32_t askingKind = KindFilterCode(Asking->ObjClass);
    // Sets the global flag for this search and puts the previous value back on leaving. Saved is
    // initialised before the constructor body overwrites the flag, so nested searches restore
    // correctly.
    struct TInteriors {
        bool Saved = SearchWithoutBlockInteriors;
        explicit TInteriors(bool On) { SearchWithoutBlockInteriors = On; }
        ~TInteriors() { SearchWithoutBlockInteriors = Saved; }
    } interiors((askingKind >= 66 && askingKind <= 69) || (askingKind >= 86 && askingKind <= 90));
    TGraphObject* best = nullptr;
    int32_t bestDist = Tolerance;
    for (TLayer* layer : FLayers) {
        if (!layer->GetFVisible() || (OnlyActive && !layer->GetFActive())) continue;
        for (int32_t i = 0; i < layer->Count(); ++i) {
            TGraphObject* o = layer->Object(i);
            if (o == Asking) continue;
            const int32_t k = KindFilterCode(o->ObjClass);
            // The range check comes first because bitset::test throws for a position outside the
            // set.
            if (k < 0 || k > 255 || !kinds.test(static_cast<size_t>(k))) continue;
            const int32_t d = o->DistanceTo(PX, PY, inside, false);
            // An equal distance replaces the earlier find, so of two objects 3 away the later one
            // in layer order is returned.
            if (d <= bestDist) {
                best = o;
                bestDist = d;
            }
        }
    }
    return best;
}

TGraphObject* TVectPicture::FindConnectionPoint(TGraphObject* Object, int32_t& PX, int32_t& PY, int32_t Tolerance,
                                                TPoint& XOut, TPoint& YOut, TGraphObject*& XFound,
                                                TGraphObject*& YFound)
{
    // These are cleared here because FindAlignment treats a non-null value as an axis already
    // taken.
    XFound = YFound = nullptr;
    TGraphObject* result = nullptr;
    for (TLayer* layer : FLayers) {
        if (!layer->GetFVisible()) continue;
        // The search ends once both axes are claimed. The first object within tolerance takes an
        // axis, even if a later one is closer, and PX and PY passed on already hold its alignment.
        for (int32_t i = 0; i < layer->Count() && !(XFound && YFound); ++i) {
            TGraphObject* o = layer->Object(i);
            // The object's own point that follows the pointer would always align with itself.
            if (o == Object && Object && Object->GetPointCount() <= 2) continue;
            if (TGraphObject* f = o->FindAlignment(PX, PY, Tolerance, XOut, YOut, XFound, YFound); f && !result)
                result = f;
        }
    }
    return result;
}

void TVectPicture::ShowSnapMarks(int32_t PX, int32_t PY, int32_t OX, int32_t OY, TDrawWnd* Window)
{
    TGlobalDrawConfig* cfg = GlobalDrawConfig;
    if (PX == EmptyInt || PY == EmptyInt) {
        // An empty point forgets the stored offset but leaves the visible marks alone;
        // ClearSnapMarks removes those.
        if (cfg) cfg->SnapMark = TPoint{EmptyInt, EmptyInt};
        return;
    }
    // The mark already stands at this point, so nothing is rebuilt or repainted while the pointer
    // stays snapped.
    for (TSelector* g : FGrips)
        if (g && g->GetTyp() == 7 && g->X == PX && g->Y == PY) return;
    // Must come before the offset is stored, since clearing also empties SnapMark.
    ClearSnapMarks(Window, true, true);
    if (cfg) cfg->SnapMark = TPoint{CheckedIntSub(PX, OX), CheckedIntSub(PY, OY)};
    const int32_t mode = DrawToolMode();
    // In these two modes the offset is kept but no mark is drawn.
    if (mode == 48 || mode == 49) return;
    // The null owner is what HasSnapMarks and ClearSnapMarks use to tell a snap mark from an
    // object's grip.
    SetSelector(SelectorCount() + 1, new TSelector(nullptr, PX, PY, GripBasePoint, 7, EmptyReal));
    RepaintWindows();
}

void TVectPicture::ShowSnapMarksEx(int32_t PX, int32_t PY, int32_t OX, int32_t OY, TPoint PointOfX, TPoint PointOfY,
                                   TGraphObject* ObjectOfX, TGraphObject* ObjectOfY, TDrawWnd* Window)
{
    ShowSnapMarks(PX, PY, OX, OY, Window);
    const int32_t mode = DrawToolMode();
    // The same conditions are tested again because ShowSnapMarks does not report whether it
    // stopped early.
    if (mode == 48 || mode == 49 || PX == EmptyInt || PY == EmptyInt) return;
    bool added = false;
    if (ObjectOfY) {
        // The selector sits at the reference point and carries the vector to the snapped one: from
        // (10, 50) to (200, 50) it is (190, 0).
        SetSelector(SelectorCount() + 1,
                    new TSelector(nullptr, PointOfY.X, PointOfY.Y, GripRefLineY, 20, EmptyReal,
                                  TPoint{CheckedIntSub(PX, PointOfY.X), CheckedIntSub(PY, PointOfY.Y)}));
        added = true;
    }
    if (ObjectOfX) {
        SetSelector(SelectorCount() + 1,
                    new TSelector(nullptr, PointOfX.X, PointOfX.Y, GripRefLineX, 21, EmptyReal,
                                  TPoint{CheckedIntSub(PX, PointOfX.X), CheckedIntSub(PY, PointOfX.Y)}));
        added = true;
    }
    if (added) RepaintWindows();
}

bool TVectPicture::HasSnapMarks() const
{
    // A selector of these types that has an owner belongs to an object and does not count.
    for (TSelector* g : FGrips)
        if (g && (g->GetTyp() == 7 || g->GetTyp() == 20 || g->GetTyp() == 21) && !g->GetGripOwner()) return true;
    return false;
}

void TVectPicture::ClearSnapMarks(TDrawWnd*, bool, bool)
{
    // The windows repaint whole (the cross-hair with them), so the window and the cross-hair
    // need no handling of their own here.
    bool removed = false;
    std::vector<TSelector*> kept;
    kept.reserve(FGrips.size());
    for (TSelector* g : FGrips) {
        if (!g) continue;
        const int32_t kind = g->GetTyp();
        if (!g->GetGripOwner() && (kind == 7 || kind == 20 || kind == 21)) {
            // Taken out of the selector layer before deletion, so the layer is not left with a
            // dangling pointer.
            FSelectors->Remove(g);
            delete g;
            removed = true;
        } else kept.push_back(g);
    }
    // FGrips still holds the deleted pointers until this swap, so the repaint has to wait for it.
    // Null entries are dropped on the way.
    FGrips.swap(kept);
    if (removed) RepaintWindows();
    // Emptied even when no mark was removed, because some tool modes store an offset without a
    // visible mark.
    if (GlobalDrawConfig) GlobalDrawConfig->SnapMark = TPoint{EmptyInt, EmptyInt};
}
