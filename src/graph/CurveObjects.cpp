/*
 * Implements the polybezier curve, stored as points relative to X, Y: an anchor, then two controls
 * and an anchor for each segment, so anchors sit at indexes 0, 3, 6 and so on. Samples turns the
 * curve into a polyline, which serves the bounds, filling, export and hit testing. Bounds is a
 * cached box, also relative to X, Y, and must be recomputed after points change; SmoothNode leaves
 * that to its callers. Interactive inserting and deleting also record undo steps when the picture
 * is recording.
 */
#include "graph/CurveObjects.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "foundation/DXFDWGCanvas.h"
#include "foundation/NumUtils.h"
#include "foundation/ObjStream.h"
#include "foundation/TextToValue.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/PictureUndo.h"
#include "foundation/PlaneGeometry.h"
#include "graph/Selector.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"
#include "platform/rtl/RtlMath.h"

namespace {

int32_t R(double v) { return RoundRealToInt(v); }

// Weights the four points by the cubic Bernstein polynomials. At t = 0.5 the weights are 1/8, 3/8,
// 3/8 and 1/8, so X values 0, 30, 70 and 100 give 50.
TPoint BezierAt(const TPoint* P, double t)
{
    const double u = 1 - t, a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {R(a * P[0].X + b * P[1].X + c * P[2].X + d * P[3].X), R(a * P[0].Y + b * P[1].Y + c * P[2].Y + d * P[3].Y)};
}

int32_t StepsOf(TPoint A, TPoint B, int32_t Max)
{
    // About one step per three units of the longer axis between the anchors: a chord of 300 by 90
    // gets 100 steps. The subtraction runs in double so distant anchors can't overflow it.
    int32_t n = R(std::max(std::abs(double(A.X) - B.X), std::abs(double(A.Y) - B.Y)) / 3);
    if (Max > 0) n = std::min(n, Max);
    // Very short chords round to no step at all and still get two; this also keeps the division by
    // the step count in Samples valid.
    return n == 0 ? 2 : n;
}

}  // namespace

TPolyBezierObject::TPolyBezierObject(int32_t AX, int32_t AY) : TPolyLineObject(AX, AY)
{
    ObjClass = 9;
    UpdateBounds();
}

TPolyBezierObject::TPolyBezierObject(TObjectStream& S) : TPolyLineObject(S)
{
    // The box is taken from the stream as stored, directly after the polyline's own record, in the
    // order Store writes it.
    Bounds.Left = S.ReadInteger();
    Bounds.Top = S.ReadInteger();
    Bounds.Right = S.ReadInteger();
    Bounds.Bottom = S.ReadInteger();
    ObjClass = FFilled ? 10 : 9;
}

void TPolyBezierObject::Store(TObjectStream& S)
{
    TPolyLineObject::Store(S);
    S.WriteInteger(Bounds.Left);
    S.WriteInteger(Bounds.Top);
    S.WriteInteger(Bounds.Right);
    S.WriteInteger(Bounds.Bottom);
}

void TPolyBezierObject::SetFilled(bool Value)
{
    TGraphObject::SetFilled(Value);
    // The class number carries the fill state, 10 for filled and 9 for open, and has to follow
    // each change of FFilled.
    ObjClass = FFilled ? 10 : 9;
}

// With 7 points, 6 / 3 + 1 gives 3 anchors.
int32_t TPolyBezierObject::GetNodeCount() const { return R((GetPointCount() - 1) / 3.0) + 1; }

// Returns absolute coordinates. Each segment contributes its start but not its end, which is the
// next segment's start, so shared anchors appear once; the final point is added after the loop. At
// least one point must exist, and a lone point yields just itself.
std::vector<TPoint> TPolyBezierObject::Samples(int32_t MaxSteps) const
{
    std::vector<TPoint> r;
    const int32_t n = GetPointCount();
    for (int32_t i = 0; i + 3 < n; i += 3) {
        const TPoint* p = &FPoints[static_cast<size_t>(i)];
        const int32_t steps = StepsOf(p[0], p[3], MaxSteps);
        for (int32_t k = 0; k < steps; ++k) {
            const TPoint q = BezierAt(p, double(k) / steps);
            r.push_back({CheckedIntAdd(X, q.X), CheckedIntAdd(Y, q.Y)});
        }
    }
    const TPoint last = FPoints.back();
    r.push_back({CheckedIntAdd(X, last.X), CheckedIntAdd(Y, last.Y)});
    return r;
}

void TPolyBezierObject::UpdateBounds()
{
    // The box starts at the object's own position and always contains it. Left therefore never
    // rises above 0 and Right never falls below it, so a sample can extend only one side per axis.
    Bounds = {0, 0, 0, 0};
    for (const TPoint& a : Samples()) {
        const int32_t x = CheckedIntSub(a.X, X), y = CheckedIntSub(a.Y, Y);
        if (x < Bounds.Left)
            Bounds.Left = x;
        else if (x > Bounds.Right)
            Bounds.Right = x;
        if (y < Bounds.Top)
            Bounds.Top = y;
        else if (y > Bounds.Bottom)
            Bounds.Bottom = y;
    }
}

void TPolyBezierObject::AppendSegment(int32_t AX, int32_t AY)
{
    const TPoint l = FPoints.back();
    const TPoint nw{CheckedIntSub(AX, X), CheckedIntSub(AY, Y)};
    // The controls sit 30% in from each end of the chord, which makes the new segment straight:
    // from (0, 0) to (100, 50) they are (30, 15) and (70, 35).
    const int32_t dx = R(0.3 * (double(nw.X) - l.X)), dy = R(0.3 * (double(nw.Y) - l.Y));
    FPoints.push_back({CheckedIntAdd(l.X, dx), CheckedIntAdd(l.Y, dy)});
    FPoints.push_back({CheckedIntSub(nw.X, dx), CheckedIntSub(nw.Y, dy)});
    FPoints.push_back(nw);
    UpdateBounds();
}

// Index must be that of an anchor, since the points at Index - 3 and Index are taken as the
// neighbouring anchors. Below 3 nothing happens.
void TPolyBezierObject::InsertPoint(int32_t Index, int32_t AX, int32_t AY)
{
    const int32_t n = GetPointCount();
    if (Index < 3 || Index > n - 1) {
        // Only between two anchors; past the end a new segment.
        if (Index >= n) AppendSegment(AX, AY);
        return;
    }
    const TPoint p{CheckedIntSub(AX, X), CheckedIntSub(AY, Y)};
    const TPoint before = FPoints[static_cast<size_t>(Index - 3)], after = FPoints[static_cast<size_t>(Index)];
    const TPoint cin{CheckedIntSub(p.X, R(0.3 * (double(p.X) - before.X))), CheckedIntSub(p.Y, R(0.3 * (double(p.Y) - before.Y)))};
    const TPoint cout{CheckedIntAdd(p.X, R(0.3 * (double(after.X) - p.X))), CheckedIntAdd(p.Y, R(0.3 * (double(after.Y) - p.Y)))};
    // The new triple goes between the two controls of the split segment, which keep serving the
    // outer anchors. With four points and Index 3 the result is anchor, control, new control, new
    // anchor, new control, control, anchor, and the new anchor lands at Index itself.
    FPoints.insert(FPoints.begin() + (Index - 1), {cin, p, cout});
    UpdateBounds();
}

// Index is expected to be an anchor. An inner anchor goes with the control on each side: of 7
// points, Index 3 removes 2 to 4 and leaves 0, 1, 5 and 6 as one segment. The last anchor goes
// with the two controls before it, and Index 0 removes nothing.
void TPolyBezierObject::DeletePoint(int32_t Index)
{
    const int32_t n = GetPointCount();
    if (n < 4 || Index < 0) return;
    if (Index > n - 2) Index = n - 1;
    if (Index == n - 1)
        FPoints.erase(FPoints.end() - 3, FPoints.end());
    else if (Index >= 1)
        FPoints.erase(FPoints.begin() + (Index - 1), FPoints.begin() + (Index + 2));
    UpdateBounds();
}

// Aligns the two controls of inner anchor A on one tangent through it, so the curve passes without
// a kink. It needs an anchor on both sides and gives up when either chord has no length, as the
// lengths are divisors below.
void TPolyBezierObject::SmoothNode(int32_t A)
{
    const int32_t n = GetPointCount();
    if (A < 3 || A + 3 >= n) return;
    const TPoint p = FPoints[static_cast<size_t>(A)], prev = FPoints[static_cast<size_t>(A - 3)],
                 next = FPoints[static_cast<size_t>(A + 3)];
    const double I = std::hypot(double(p.X) - prev.X, double(p.Y) - prev.Y);
    const double J = std::hypot(double(next.X) - p.X, double(next.Y) - p.Y);
    if (I == 0 || J == 0) return;
    const auto angle = [](double dx, double dy) {
        if (dx == 0) return dy < 1 ? -std::numbers::pi / 2 : std::numbers::pi / 2;
        return std::atan2(dy, dx);
    };
    const double m = angle(double(p.X) - prev.X, double(p.Y) - prev.Y);
    const double l = angle(double(next.X) - p.X, double(next.Y) - p.Y);
    // The tangent's angle is the mean of the two chord angles, weighted by chord length, so the
    // longer neighbour has more say.
    const double K = (I * m + J * l) / (I + J);
    const double lin = 0.33 * I, lout = 0.33 * J;
    TPoint& cin = FPoints[static_cast<size_t>(A - 1)];
    TPoint& cout = FPoints[static_cast<size_t>(A + 1)];
    if (std::abs(std::abs(K) - std::numbers::pi / 2) <= 0.001) {
        cin = {p.X, CheckedIntSub(p.Y, R(lin))};
        cout = {p.X, CheckedIntAdd(p.Y, R(lout))};
    } else {
        // Root converts a length along the line into a step in x: with slope 0.75 it is 1.25, so a
        // length of 33 becomes 26.4 across and 19.8 down.
        const double k = std::tan(K), b = p.Y - k * p.X, root = std::sqrt(k * k + 1);
        const auto on = [&](double dx) {
            const double x = p.X + dx;
            return std::pair<double, double>{x, k * x + b};
        };
        // The slope alone doesn't tell which way the curve runs, so each control has a candidate
        // on both sides of the anchor, judged by its distance to the neighbouring anchor.
        const auto in1 = on(lin / root), in2 = on(-lin / root), out1 = on(lout / root), out2 = on(-lout / root);
        const auto dist = [](std::pair<double, double> a, TPoint q) { return std::hypot(a.first - q.X, a.second - q.Y); };
        const double z1 = dist(in1, prev), z2 = dist(in2, prev), w1 = dist(out1, next), w2 = dist(out2, next);
        // The candidate on the other side of P from C.
        const auto opposite = [&](std::pair<double, double> c, std::pair<double, double> u, std::pair<double, double> v) {
            if (c.first != p.X) return (c.first < p.X) == (u.first > p.X) ? u : v;
            return (c.second < p.Y) == (u.second > p.Y) ? u : v;
        };
        std::pair<double, double> ci, co;
        // The control whose candidates differ more clearly, relative to its chord, is decided
        // first; the other must then take the opposite side.
        if (std::abs(z1 - z2) / I > std::abs(w1 - w2) / J) {
            ci = z1 < z2 ? in1 : in2;
            co = opposite(ci, out1, out2);
        } else {
            co = w1 < w2 ? out1 : out2;
            ci = opposite(co, in1, in2);
        }
        cin = {R(ci.first), R(ci.second)};
        cout = {R(co.first), R(co.second)};
    }
    // When the next anchor is the last one, no later smoothing sets the control before it, so it
    // is put on the chord, 33% back from the end.
    if (n == A + 4)
        FPoints[static_cast<size_t>(A + 2)] = {CheckedIntSub(next.X, R(0.33 * (double(next.X) - p.X))),
                                               CheckedIntSub(next.Y, R(0.33 * (double(next.Y) - p.Y)))};
}

bool TPolyBezierObject::CanDeletePointAt(int32_t PX, int32_t PY)
{
    const int32_t limit = GlobalDrawConfig ? GlobalDrawConfig->MaxGluDist : 0;
    // Visits inner anchors only, as the ends can't be deleted here: with 7 points just index 3
    // qualifies, with 4 none. Without a configuration the limit is 0 and only an exact hit counts.
    for (int32_t a = 3; a < GetPointCount() - 2; a += 3) {
        const TPoint p = GetAbsPoint(a);
        if (PointDistance(PX, PY, p.X, p.Y) <= limit) return true;
    }
    return false;
}

bool TPolyBezierObject::DeletePointAt(int32_t PX, int32_t PY)
{
    const int32_t limit = GlobalDrawConfig ? GlobalDrawConfig->MaxGluDist : 0;
    int32_t best = -1, bestDist = 0;
    for (int32_t a = 3; a < GetPointCount() - 2; a += 3) {
        const TPoint p = GetAbsPoint(a);
        const int32_t d = PointDistance(PX, PY, p.X, p.Y);
        if (d <= limit && (best < 0 || d < bestDist)) {
            best = a;
            bestDist = d;
        }
    }
    if (best < 0) return false;
    TVectPicture* picture = GetPicture();
    if (picture && picture->IsUndoRecording()) {
        const auto at = static_cast<size_t>(best);
        // The step takes the anchor and its controls by value and must be made before DeletePoint
        // removes them.
        auto* step = new jwgraph::TUndoGlueBezierObject(this, best, FPoints[at - 1], FPoints[at], FPoints[at + 1]);
        step->HasFar = at + 2 < FPoints.size();
        if (step->HasFar) step->Far = FPoints[at + 2];
        picture->GetUndo()->Add(step);
    }
    DeletePoint(best);
    return true;
}

bool TPolyBezierObject::InsertPointAt(int32_t PX, int32_t PY)
{
    const int32_t n = GetPointCount();
    if (n < 4) return false;
    int32_t best = -1, bestDist = 0;
    for (int32_t i = 0; i + 3 < n; i += 3) {
        const TPoint a = GetAbsPoint(i), b = GetAbsPoint(i + 3);
        // The distance is measured to the straight chord between two anchors, not to the curve. On
        // a tie the earlier segment wins.
        const int32_t d = PointSegmentDistance(PX, PY, a.X, a.Y, b.X, b.Y);
        if (best < 0 || d < bestDist) {
            best = i;
            bestDist = d;
        }
    }
    const TPoint a = GetAbsPoint(best), b = GetAbsPoint(best + 3);
    // A point exactly on an anchor would create a segment without length, so it is refused.
    if ((PX == a.X && PY == a.Y) || (PX == b.X && PY == b.Y)) return false;
    InsertPoint(best + 3, PX, PY);
    // Smoothing may turn the control before the next anchor too: undoing puts it back.
    const int32_t far = best + 5;
    const bool hasFar = far < GetPointCount();
    const TPoint before = hasFar ? FPoints[static_cast<size_t>(far)] : TPoint{0, 0};
    SmoothNode(best + 3);
    // InsertPoint computed the box before SmoothNode moved the controls.
    UpdateBounds();
    TVectPicture* picture = GetPicture();
    if (picture && picture->IsUndoRecording()) {
        auto* step = new jwgraph::TUndoCatObject(this, best + 3);
        step->HasFar = hasFar;
        step->Far = before;
        picture->GetUndo()->Add(step);
    }
    return true;
}

void TPolyBezierObject::Draw(TCanvas& DC, double)
{
    if (GetPointCount() < 4) return;
    DrawCurve(DC, TPolyLineObject::Outline(), Samples());
}

void TPolyBezierObject::DrawTransformed(TCanvas& DC, int32_t OX, int32_t OY, double, double S, double C, double)
{
    if (GetPointCount() < 4) return;
    std::vector<TPoint> pts = TPolyLineObject::Outline(), fill = Samples();
    // The control points and the fill samples go through the same mapping, so the filled area
    // stays under its outline.
    for (std::vector<TPoint>* v : {&pts, &fill})
        for (TPoint& p : *v) p = RoundMapPoint(p.X, p.Y, OX, OY, S, C);
    DrawCurve(DC, pts, fill);
}

void TPolyBezierObject::DrawCurve(TCanvas& DC, const std::vector<TPoint>& Pts, const std::vector<TPoint>& Fill)
{
    if (ShowsFill()) {
        const TColor pen = DC.Pen->GetColor();
        // The polygon's edge is drawn in the fill colour so it doesn't show as a second outline;
        // the pen gets its own colour back before the curve is drawn over it.
        DC.Pen->SetColor(DC.Brush->GetColor());
        DC.Polygon(Fill);
        DC.Pen->SetColor(pen);
    }
    DC.PolyBezier(Pts);
}

void TPolyBezierObject::ExportToCanvas(TDXFDWGCanvas& Canvas)
{
    if (GetPointCount() <= 3) return;
    // The curve goes out as the polyline through its samples.
    const std::vector<TPoint> s = Samples();
    if (FFilled) {
        ExportFilledRing(Canvas, s);
        return;
    }
    std::vector<TDXFDWGPoint> e;
    for (const TPoint& p : s) e.push_back({double(p.X), double(p.Y)});
    Canvas.PolylineEntity(e.data(), static_cast<int32_t>(e.size()) - 1);
}

void TPolyBezierObject::Rotate(int32_t OX, int32_t OY, double S, double C)
{
    TPolyLineObject::Rotate(OX, OY, S, C);
    // A rotated box is not the box of the rotated curve, so it is computed anew from the samples.
    UpdateBounds();
}

void TPolyBezierObject::Scale(double FX, double FY)
{
    TPolyLineObject::Scale(FX, FY);
    UpdateBounds();
}

void TPolyBezierObject::MirrorX(int32_t A)
{
    TPolyLineObject::MirrorX(A);
    UpdateBounds();
}

void TPolyBezierObject::MirrorY(int32_t A)
{
    TPolyLineObject::MirrorY(A);
    UpdateBounds();
}

void TPolyBezierObject::CreateSelectors()
{
    TVectPicture* p = GetPicture();
    if (!p) return;
    for (int32_t k = 0; k < GetPointCount(); ++k) {
        const TPoint v = GetAbsPoint(k);
        // Selector numbers are the point index plus one, which MoveSelector undoes. Anchors and
        // controls get different selector types.
        p->SetSelector(k + 1, new TSelector(this, v.X, v.Y, k + 1, IsAnchor(k) ? 0 : 2, EmptyReal));
    }
}

// Index 1 is the first anchor, -1 places the last anchor at NX, NY, and 2 to n are the remaining
// points moved by DX, DY.
void TPolyBezierObject::MoveSelector(int32_t Index, int32_t NX, int32_t NY, double, int32_t DX, int32_t DY)
{
    const int32_t n = GetPointCount();
    const auto shift = [&](int32_t i) {
        if (i < 0 || i >= n) return;
        TPoint& p = FPoints[static_cast<size_t>(i)];
        p = {CheckedIntAdd(p.X, DX), CheckedIntAdd(p.Y, DY)};
    };
    if (Index == 1) {
        // Anchor 0 and its outgoing control follow the mouse.
        X = CheckedIntAdd(X, DX);
        Y = CheckedIntAdd(Y, DY);
        // Points are relative to X, Y, so the rest must be shifted back to stay in place: with X
        // 10 and a point at 100, a move by 5 gives X 15 and 95, still 110 in all.
        for (int32_t i = 2; i < n; ++i) {
            TPoint& p = FPoints[static_cast<size_t>(i)];
            p = {CheckedIntSub(p.X, DX), CheckedIntSub(p.Y, DY)};
        }
    } else if (Index == -1) {
        FPoints.back() = {CheckedIntSub(NX, X), CheckedIntSub(NY, Y)};
        // A single segment is kept straight while its end moves; with more segments the anchor
        // before the end is smoothed instead, index 3 of 7 points.
        if (n == 4) {
            const TPoint p0 = FPoints[0], p3 = FPoints[3];
            const int32_t dx = R(0.3 * (double(p3.X) - p0.X)), dy = R(0.3 * (double(p3.Y) - p0.Y));
            FPoints[1] = {CheckedIntAdd(p0.X, dx), CheckedIntAdd(p0.Y, dy)};
            FPoints[2] = {CheckedIntSub(p3.X, dx), CheckedIntSub(p3.Y, dy)};
        } else if (n > 4) {
            SmoothNode(n - 4);
        }
    } else if (Index >= 2 && Index <= n) {
        const int32_t k = Index - 1;
        shift(k);
        if (IsAnchor(k)) {
            // Both controls travel with their anchor, which keeps the tangent there. For the last
            // anchor the following index is out of range and shift ignores it.
            shift(k - 1);
            shift(k + 1);
        }
    }
    UpdateBounds();
}

TGraphObject* TPolyBezierObject::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target)
{
    TGraphObject* copy = TPolyLineObject::CopyTo(Layers, Picture, Target);
    if (auto* b = dynamic_cast<TPolyBezierObject*>(copy)) b->Bounds = Bounds;
    return copy;
}

std::unique_ptr<TGraphObject> TPolyBezierObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TPolyBezierObject>(AX, AY);
}

int32_t TPolyBezierObject::DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels)
{
    int32_t d = TPolyLineObject::DistanceTo(PX, PY, Option, WithLabels);
    d = MinIntNotEmpty(d, PointRectDistance(PX, PY, FarEnd(X, Bounds.Left), FarEnd(Y, Bounds.Top),
                                            FarEnd(X, Bounds.Right), FarEnd(Y, Bounds.Bottom)));
    const int32_t ignore = GlobalDrawConfig ? GlobalDrawConfig->IgnoreDistance : 0;
    // Sampling is costly, so it runs only if the rough distance to the polyline or the box is
    // below the ignore limit.
    if (d >= ignore || GetPointCount() < 4) return d;
    int32_t best = std::numeric_limits<int32_t>::max();
    // At most 600 steps per segment bound the work. Samples 64000 or more from zero on either axis
    // are skipped; if that drops all of them, the largest integer is returned. Widening before abs
    // keeps the smallest integer from overflowing.
    for (const TPoint& s : Samples(600)) {
        if (std::abs(int64_t(s.X)) >= 64000 || std::abs(int64_t(s.Y)) >= 64000) continue;
        best = std::min(best, PointDistance(PX, PY, s.X, s.Y));
        if (best == 0) break;
    }
    return best;
}

bool TPolyBezierObject::IsInsideRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
    // The rectangle may be given from any corner, so its sides are sorted first. With both
    // opposite corners of the box inside, the whole box is.
    const int32_t l = std::min(X1, X2), t = std::min(Y1, Y2), r = std::max(X1, X2), b = std::max(Y1, Y2);
    return TPolyLineObject::IsInsideRect(X1, Y1, X2, Y2) &&
           PointInRect(FarEnd(X, Bounds.Left), FarEnd(Y, Bounds.Top), l, t, r, b) &&
           PointInRect(FarEnd(X, Bounds.Right), FarEnd(Y, Bounds.Bottom), l, t, r, b);
}

bool TPolyBezierObject::IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels)
{
    if (TPolyLineObject::IntersectsRect(X1, Y1, X2, Y2, WithLabels)) return true;
    // Compares boxes only, so a rectangle touching an empty corner of the curve's box counts too.
    return RectsOverlap(FarEnd(X, Bounds.Left), FarEnd(Y, Bounds.Top), FarEnd(X, Bounds.Right),
                        FarEnd(Y, Bounds.Bottom), std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2),
                        std::max(Y1, Y2));
}

void TPolyBezierObject::AddBounds(TUpdateRegion& Region)
{
    Region.AddRect(FarEnd(X, Bounds.Left), FarEnd(Y, Bounds.Top), FarEnd(X, Bounds.Right), FarEnd(Y, Bounds.Bottom), 0);
    TVectPicture* p = GetPicture();
    // Control points can lie outside the curve's box. When this curve is the only selected object,
    // they are added so the region covers them as well.
    if (GetDrawMode() != dmNormal && p && p->Selection().size() == 1 && p->Selection()[0] == this)
        for (int32_t i = 0; i < GetPointCount(); ++i) {
            const TPoint v = GetAbsPoint(i);
            Region.AddPoint(v.X, v.Y);
        }
}
