/*
 * Answers the vector engine's geometric questions on integer coordinates, usually computing in
 * floating point and rounding back through NearestInt, which raises instead of wrapping. Segment
 * distance builds on point distance and the perpendicular's foot, the rectangle distances share
 * one gap formula, the rectangle-crossing test rests on the line intersection, and the oblique
 * projection on the rotation. Some results also depend on shared state: the rubber-band flag, the
 * projection angle and scale, and GlobalDrawConfig for snapping.
 */
#include "foundation/PlaneGeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/NumUtils.h"
#include "foundation/GlobalDrawConfig.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"

bool RubberBandSelecting = false;
double ProjectionAngle = 0.0;
double ProjectionScale = 1.0;

namespace {

constexpr long double PlanePi = std::numbers::pi_v<long double>;

// The nearest integer, clamped to lo..hi.
int32_t PlaneClampedNearest(long double v, int32_t lo, int32_t hi)
{
    const long double r = std::nearbyint(v);
    // NaN compares false with both bounds, so it has to be caught before the cast.
    if (std::isnan(r)) throw ERangeError(LoadStr(SRangeError));
    if (r > hi) return hi;
    if (r < lo) return lo;
    return static_cast<int32_t>(r);
}

bool PlaneBetween(int32_t v, int32_t a, int32_t b) { return v >= std::min(a, b) && v <= std::max(a, b); }

int32_t PlaneAbs(int32_t v)
{
    // INT32_MIN has no positive counterpart in 32 bits; the checked subtraction raises for it.
    return v < 0 ? CheckedIntSub(0, v) : v;
}

} // namespace

int32_t NearestInt(long double v)
{
    const long double r = std::nearbyint(v);
    // Written as a negated range test so that NaN, which fails both comparisons, raises as well.
    if (!(r >= INT32_MIN && r <= INT32_MAX)) throw ERangeError(LoadStr(SRangeError));
    return static_cast<int32_t>(r);
}

// ---------------------------------------------------------------- distances

int32_t PointDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // Widened before subtracting, because the difference of two 32-bit coordinates can need 33
    // bits.
    const long double dx = static_cast<long double>(x2) - x1, dy = static_cast<long double>(y2) - y1;
    const long double q = dx * dx + dy * dy;
    if (q < 0.5L) return 0;
    const long double d = std::sqrt(q);
    // Saturates here, since NearestInt would raise for a diagonal longer than INT32_MAX.
    if (d > 2147483646.0L) return INT32_MAX;
    return NearestInt(d);
}

void PerpendicularFoot(int32_t& x, int32_t& y, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // A vertical line has no finite slope and a horizontal one has a vertical perpendicular, so
    // both are answered without dividing. Two equal points count as a vertical line.
    if (x1 == x2) {
        x = x1;
        return;
    }
    if (y1 == y2) {
        y = y1;
        return;
    }
    const long double m = (static_cast<long double>(y2) - y1) / (static_cast<long double>(x2) - x1);
    const long double b = y1 - m * x1;
    const long double n = -1.0L / m;
    // Equates the line with its perpendicular through (x, y). For (0, 10) and the line from (0, 0)
    // to (10, 10), m is 1, b is 0 and n is -1, so fx is 10 / 2 = 5 and fy is 5.
    const long double fx = ((y - n * x) - b) / (m - n);
    const long double fy = b + m * fx;
    // A nearly axis-parallel line can put the foot far outside the 32-bit range, hence the clamp.
    x = PlaneClampedNearest(fx, -2147483646, INT32_MAX);
    y = PlaneClampedNearest(fy, -2147483646, INT32_MAX);
}

int32_t PointSegmentDistance(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // Beside a vertical segment the horizontal gap is the answer; past an end it is the distance
    // to that end. From (3, 14) to the segment (0, 0)-(0, 10) the gap is 3, but the end (0, 10) is
    // 5 away, so the result is 5.
    if (x1 == x2) {
        const int32_t r = PlaneAbs(CheckedIntSub(x1, x));
        if (PlaneBetween(y, y1, y2)) return r;
        // Beyond the end on y1's side, or beyond the other one.
        const bool nearFirst = y1 <= y2 ? y < y1 : y > y1;
        return nearFirst ? MaxIntNotEmpty(r, PointDistance(x, y, x1, y1))
                         : MaxIntNotEmpty(r, PointDistance(x, y, x2, y2));
    }
    if (y1 == y2) {
        const int32_t r = PlaneAbs(CheckedIntSub(y1, y));
        if (PlaneBetween(x, x1, x2)) return r;
        const bool nearFirst = x1 <= x2 ? x < x1 : x > x1;
        return nearFirst ? MaxIntNotEmpty(r, PointDistance(x, y, x1, y1))
                         : MaxIntNotEmpty(r, PointDistance(x, y, x2, y2));
    }
    const long double m = (static_cast<long double>(y2) - y1) / (static_cast<long double>(x2) - x1);
    // Distance to the endless line: for (0, 10) and the segment (0, 0)-(10, 10) it is 10 /
    // sqrt(2), rounded to 7.
    const long double q =
        std::fabs((static_cast<long double>(y) - y1) - m * (static_cast<long double>(x) - x1)) / std::sqrt(m * m + 1);
    const int32_t p = q > 2147483647.0L ? INT32_MAX : NearestInt(q);
    int32_t fx = x, fy = y;
    PerpendicularFoot(fx, fy, x1, y1, x2, y2);
    // The perpendicular distance counts only if its foot falls on the segment; otherwise the
    // nearer end decides. The foot is already rounded, so one less than half a unit past an end
    // can still count as on it.
    if (PlaneBetween(fx, x1, x2) && PlaneBetween(fy, y1, y2)) return p;
    return MaxIntNotEmpty(p, MinIntNotEmpty(PointDistance(x, y, x1, y1), PointDistance(x, y, x2, y2)));
}

namespace {

int32_t PlaneRectGap(int32_t x, int32_t y, int32_t xa, int32_t ya, int32_t xb, int32_t yb)
{
    // Expects ordered corners. Each step corrects the last: the nearer vertical edge, raised by a
    // vertical overshoot, lowered to the nearer horizontal edge, then raised by a horizontal
    // overshoot. For (14, 18) and the rectangle (0, 0)-(10, 20) this runs 4, 4, 2, 4; without the
    // last step the point would seem only 2 away.
    int32_t g = std::min(PlaneAbs(CheckedIntSub(x, xa)), PlaneAbs(CheckedIntSub(x, xb)));
    g = std::max({g, CheckedIntSub(ya, y), CheckedIntSub(y, yb)});
    g = std::min({g, PlaneAbs(CheckedIntSub(y, ya)), PlaneAbs(CheckedIntSub(y, yb))});
    return std::max({g, CheckedIntSub(xa, x), CheckedIntSub(x, xb)});
}

} // namespace

int32_t PointRectDistance(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // The gap formula measures to the border even from inside, so inner points are answered first.
    if (PointInRect(x, y, x1, y1, x2, y2)) return 0;
    return PlaneRectGap(x, y, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}

int32_t PointRectBorderDistance(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return PlaneRectGap(x, y, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}

int32_t PointInnerRectBorderDistance(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return PlaneRectGap(x, y, CheckedIntAdd(std::min(x1, x2), 1), CheckedIntAdd(std::min(y1, y2), 1), CheckedIntSub(std::max(x1, x2), 1),
                   CheckedIntSub(std::max(y1, y2), 1));
}

// ---------------------------------------------------------------- tests

bool PointInRect(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return PlaneBetween(x, x1, x2) && PlaneBetween(y, y1, y2);
}

bool PointInExtent(int32_t x, int32_t y, int32_t ox, int32_t oy, int32_t dx, int32_t dy)
{
    return PointInRect(x, y, ox, oy, CheckedIntAdd(ox, dx), CheckedIntAdd(oy, dy));
}

bool PointInExtentOpen(int32_t x, int32_t y, int32_t ox, int32_t oy, int32_t dx, int32_t dy)
{
    const int32_t ex = CheckedIntAdd(ox, dx), ey = CheckedIntAdd(oy, dy);
    // Strict comparisons leave out the edges, so a zero dx or dy contains no point.
    return x > std::min(ox, ex) && x < std::max(ox, ex) && y > std::min(oy, ey) && y < std::max(oy, ey);
}

bool RectsOverlap(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t left, int32_t top, int32_t right,
                  int32_t bottom)
{
    const int32_t xa = std::min(x1, x2), xb = std::max(x1, x2), ya = std::min(y1, y2), yb = std::max(y1, y2);
    return !(right < xa || bottom < ya || left > xb || top > yb);
}

bool RectMeetsRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t left, int32_t top, int32_t right,
                   int32_t bottom)
{
    if (!RectsOverlap(x1, y1, x2, y2, left, top, right, bottom)) return false;
    if (!RubberBandSelecting) return true;
    const int32_t xa = std::min(x1, x2), xb = std::max(x1, x2), ya = std::min(y1, y2), yb = std::max(y1, y2);
    // Sharing an edge is enough to count: with a first rectangle (0, 0)-(10, 10), (2, 2)-(8, 8) is
    // left out while (0, 2)-(8, 8) is met.
    const bool inside = left > xa && right < xb && top > ya && bottom < yb;
    return !inside;
}

bool LineLineIntersection(double x1, double y1, double dx1, double dy1, double x2, double y2, double dx2, double dy2,
                          double& x, double& y)
{
    // A vertical line carries EmptyReal in place of a slope and its x in place of the y offset, so
    // the branches below must test dx before using either.
    const long double m1 = dx1 == 0 ? EmptyReal : static_cast<long double>(dy1) / dx1;
    const long double m2 = dx2 == 0 ? EmptyReal : static_cast<long double>(dy2) / dx2;
    const long double c1 = dx1 == 0 ? x1 : y1 - x1 * m1;
    const long double c2 = dx2 == 0 ? x2 : y2 - x2 * m2;
    if (m1 != m2) {
        if (dx1 != 0) {
            // Equates both lines: y = x and y = 4 - x give (4 - 0) / (1 + 1) = 2.
            const long double ix = dx2 == 0 ? static_cast<long double>(x2) : (c2 - c1) / (m1 - m2);
            x = static_cast<double>(ix);
            y = static_cast<double>(c1 + m1 * ix);
        } else {
            x = x1;
            y = static_cast<double>(c2 + x1 * m2);
        }
        return true;
    }
    // For coinciding lines x and y are also input: they hold the reference point, and an empty one
    // means no answer.
    if (c1 != c2 || IsEmptyReal(x) || IsEmptyReal(y)) return false;
    try {
        const int32_t rx = NearestInt(x), ry = NearestInt(y);
        const double ex = x1 + dx1, ey = y1 + dy1;
        // Distances are compared on rounded coordinates, and a tie goes to the far end. A
        // coordinate beyond 32 bits raises in NearestInt and ends as false.
        if (PointDistance(NearestInt(x1), NearestInt(y1), rx, ry) < PointDistance(NearestInt(ex), NearestInt(ey), rx, ry)) {
            x = x1;
            y = y1;
        } else {
            x = ex;
            y = ey;
        }
        return true;
    } catch (const Exception&) {
        return false;
    }
}

bool LineCrossesRect(double x, double y, double dx, double dy, const TRect& rect)
{
    // A line passing through a rectangle must cross at least one diagonal, so two tests replace
    // four edge tests. The diagonals are intersected as endless lines, hence the check that the
    // point lies in the rectangle.
    const auto meets = [&](double ox, double oy, double ddx, double ddy) {
        double ix = 0, iy = 0;
        if (!LineLineIntersection(x, y, dx, dy, ox, oy, ddx, ddy, ix, iy)) return false;
        return PointInRect(RealToIntSafe(ix), RealToIntSafe(iy), rect.Left, rect.Top, rect.Right, rect.Bottom);
    };
    return meets(rect.Left, rect.Top, double(rect.Right) - rect.Left, double(rect.Bottom) - rect.Top) ||
           meets(rect.Left, rect.Bottom, double(rect.Right) - rect.Left, double(rect.Top) - rect.Bottom);
}

bool PointInPolygon(int32_t x, int32_t y, const TPoint* points, int32_t count)
{
    bool inside = false;
    if (count < 3) return false;
    // j trails i and starts at the last point, so the closing edge is tested without repeating the
    // first point.
    for (int32_t i = 0, j = count - 1; i < count; j = i++) {
        const TPoint& pi = points[i];
        const TPoint& pj = points[j];
        // The half-open range counts a vertex shared by two edges once when the outline passes
        // through it, and skips horizontal edges, which also keeps the divisor below from being
        // zero.
        if ((pi.Y <= y && y < pj.Y) || (pj.Y <= y && y < pi.Y)) {
            const double cross = double(pj.X - double(pi.X)) * (y - double(pi.Y)) / (double(pj.Y) - pi.Y) + pi.X;
            if (x < cross) inside = !inside;
        }
    }
    return inside;
}

// ---------------------------------------------------------------- angles

double VectorAngle(double dx, double dy)
{
    // atan covers only the right half-plane, so the left half is shifted by pi: (-1, 1) gives
    // -pi/4 + pi = 3pi/4. The zero vector answers pi/2.
    if (dx > 0) return std::atan(dy / dx);
    if (dx < 0) {
        if (dy > 0) return std::atan(dy / dx) + std::numbers::pi;
        if (dy < 0) return std::atan(dy / dx) - std::numbers::pi;
        return std::numbers::pi;
    }
    return dy < 0 ? -std::numbers::pi / 2 : std::numbers::pi / 2;
}

double VectorAngle2Pi(double dx, double dy)
{
    // Range 0 up to 2 pi. The zero vector falls in with downward ones and gives 3pi/2, unlike in
    // VectorAngle.
    if (dx == 0) return dy <= 0 ? 4.71238898038469 : std::numbers::pi / 2;
    if (dy == 0) return dx < 0 ? std::numbers::pi : 0.0;
    const double c = std::atan(std::fabs(dy / dx));
    if (dx > 0) return dy > 0 ? c : 2 * std::numbers::pi - c;
    return dy > 0 ? std::numbers::pi - c : std::numbers::pi + c;
}

double VectorAngleDeg(double dx, double dy)
{
    if (dx == 0) return dy <= 0 ? 270.0 : 90.0;
    if (dy == 0) return dx < 0 ? 180.0 : 0.0;
    // The acute angle to the x axis, then placed by quadrant: (-1, -1) gives 45, so 180 + 45 =
    // 225.
    const double c = std::atan(std::fabs(dy / dx)) * 180 / std::numbers::pi;
    if (dx > 0) return dy > 0 ? c : 360 - c;
    return dy > 0 ? 180 - c : 180 + c;
}

void NormalizeAngle(double& angle)
{
    const long double turn = 2 * PlanePi;
    // Subtracts the nearest whole number of turns: 3pi/2 is 0.75 turn, rounded to 1, which leaves
    // -pi/2.
    angle = static_cast<double>(angle - turn * std::nearbyint(angle / turn));
}

void RotateVector(double x, double y, TPoint& point, double sine, double cosine)
{
    // Taking sine and cosine ready-made lets one pair serve many points. With sine 1 and cosine 0,
    // (10, 0) becomes (0, 10).
    point.X = NearestInt(static_cast<long double>(x) * cosine - static_cast<long double>(y) * sine);
    point.Y = NearestInt(static_cast<long double>(x) * sine + static_cast<long double>(y) * cosine);
}

void RotatePoint(double x, double y, TPoint& point, double angle)
{
    RotateVector(x, y, point, std::sin(angle), std::cos(angle));
}

void ObliqueProject(double x, double y, double z, TPoint& point)
{
    TPoint r;
    RotatePoint(x, y, r, ProjectionAngle);
    // The rotated y is shortened and shifts the point along both axes. At angle 0 and scale 1,
    // (100, 100, 20) gives t = 52.53 and the point (47, 33).
    const long double t = static_cast<long double>(r.Y) * ObliqueFactor * ProjectionScale;
    point.X = NearestInt(r.X - t);
    point.Y = NearestInt(t - z);
}

// ---------------------------------------------------------------- nearest points

void NearestRectBorderPoint(int32_t& x, int32_t& y, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const int32_t xa = std::min(x1, x2), xb = std::max(x1, x2), ya = std::min(y1, y2), yb = std::max(y1, y2);
    const bool outside = x < xa || x > xb || y < ya || y > yb;
    if (outside) {
        x = std::clamp(x, xa, xb);
        y = std::clamp(y, ya, yb);
        return;
    }
    // Inside: the nearest edge, the earlier one of equally near edges.
    int64_t best = int64_t(x) - xa;
    int edge = 0;
    // The order right, top, bottom must match cases 1 to 3 below. 64 bits hold the gaps of even
    // the widest rectangle.
    const int64_t others[3] = {int64_t(xb) - x, int64_t(y) - ya, int64_t(yb) - y};
    for (int k = 0; k < 3; ++k)
        if (others[k] < best) best = others[k], edge = k + 1;
    switch (edge) {
    case 0: x = xa; break;
    case 1: x = xb; break;
    case 2: y = ya; break;
    default: y = yb; break;
    }
}

// ---------------------------------------------------------------- scale-dependent distances

double ScaleDistance(double scale, double base)
{
    // An empty base means the configured snap step; an empty scale leaves the base unchanged.
    if (IsEmptyReal(base)) base = GlobalDrawConfig->GetSnapStep();
    if (IsEmptyReal(scale)) return base;
    const double s = std::fabs(scale);
    double e;
    if (s <= 0.5)
        e = 1 / GlobalDrawConfig->AutoConnectEndDistCor;
    else if (s <= 1)
        e = 1;
    else
        e = 0.000036 * s * s * s - 0.008504 * s * s + 0.678385 * s + 1.600763;
    return base * e;
}

int32_t SnapDistanceAtScale(double scale)
{
    const long double step = GlobalDrawConfig->GetSnapStep();
    const double cor = GlobalDrawConfig->AutoConnectEndDistCor;
    if (IsEmptyReal(scale)) return NearestInt(step * cor);
    // Up to scale 0.5 the correction cancels out and the plain step remains; up to 1 it applies in
    // full. A step of 4 and a correction of 2 give 4, then 8.
    return NearestInt(step * ScaleDistance(scale, cor));
}

// Drops the factor's sign but keeps the value's: -10 times -1.5 gives -15.
int32_t ScaleByAbs(int32_t value, double factor) { return NearestInt(std::fabs(factor) * static_cast<long double>(value)); }

void ScaleRect(TRect& rect, double sx, double sy)
{
    // Edges are replaced one by one, so a raise midway leaves the earlier ones scaled. A negative
    // sx puts Left beyond Right.
    rect.Left = NearestInt(static_cast<long double>(rect.Left) * sx);
    rect.Right = NearestInt(static_cast<long double>(rect.Right) * sx);
    rect.Top = NearestInt(static_cast<long double>(rect.Top) * sy);
    rect.Bottom = NearestInt(static_cast<long double>(rect.Bottom) * sy);
}
