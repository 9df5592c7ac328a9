/*
 * Draws text, plain and dashed lines, outlines and markers on a canvas, and measures distances and
 * hits in 32-bit drawing coordinates. The geometry widens its input to 64 bits or double, works
 * there, and narrows at the end, where BasRound and BasNarrow throw rather than wrap. A dashed
 * line passes through two stages: an overlong one is first cut down to the visible area, then
 * split into pieces that DrawLine16 draws one by one. The text and pen helpers work on the shared
 * GraphPen16 and GraphFont16, so what they change there can outlive the call. A last group maps
 * layer names to display texts and counts pictures.
 */
#include "drawing16/Basgrobj.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "drawing16/BasgrobjShapes.h"
#include "drawing16/GraphCon.h"
#include "drawing16/VectPicture16.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox16.h"
#include "foundation/ObjStream.h"
#include "platform/gui/DeviceContext.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"

namespace {
// Rounds in 64 bits first so that the range check sees the true value: 3000000000.0 raises
// EIntOverflow instead of wrapping to a negative coordinate.
int32_t BasRound(double v)
{
    const int64_t r = Round(v);
    if (r > INT32_MAX || r < INT32_MIN) throw EIntOverflow(LoadStr(SIntOverflow));
    return static_cast<int32_t>(r);
}
} // namespace

// ---------------------------------------------------------------- tools and text

void SelectLightPen16(TCanvas& dc)
{
    // The lightened colour stays in the shared pen, so a second call without setting the colour
    // anew lightens it by another 100.
    TPen& pen = GraphPen16();
    pen.SetColor(AdjustColor16(pen.GetColor(), 100, 100, 100));
    SelectPen16(dc);
}

int32_t TextWidth16(TCanvas& dc, const std::string& text)
{
    // Empty text has width 0 without a question to the context; TextHeight16 has no such shortcut
    // and asks for empty text too.
    if (text.empty()) return 0;
    return GetTextExtentPoint32(dc, text).cx;
}

int32_t TextHeight16(TCanvas& dc, const std::string& text) { return GetTextExtentPoint32(dc, text).cy; }

void TextOut16(TCanvas& dc, int32_t x, int32_t y, const std::string& text) { dc.TextOut(x, y, text); }

void TextOutRotated16(TCanvas& dc, const TFont& font, int32_t x, int32_t y, int32_t angle, const std::string& text)
{
    // Keeps its own copy of the settings, since the canvas font itself is overwritten by the next
    // Assign.
    TFont previous;
    previous.Assign(*dc.Font);
    dc.Font->Assign(font);
    // Orientation counts tenths of a degree, so 90 becomes 900. It is set after Assign, which
    // would otherwise overwrite it with the orientation of the given font.
    dc.Font->SetOrientation(angle * 10);
    dc.TextOut(x, y, text);
    dc.Font->Assign(previous);
}

void TextOutHalo16(TCanvas& dc, int32_t x, int32_t y, const std::string& text)
{
    TFont& font = GraphFont16();
    // The colour is kept because the halo turns the shared font white; it must be back before the
    // last CreateObjectFont16, or the text itself would come out white on its own halo.
    const TColor own = font.GetColor();
    font.SetColor(clWhite);
    const TPoint offsets[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}};
    for (const TPoint& o : offsets) {
        CreateObjectFont16(dc);
        dc.TextOut(AddCoord16(x, o.X), AddCoord16(y, o.Y), text);
    }
    font.SetColor(own);
    CreateObjectFont16(dc);
    dc.TextOut(x, y, text);
}

// ---------------------------------------------------------------- drawing

void DrawPolygon16(TCanvas& dc, const std::vector<TPoint>& points) { dc.Polygon(points); }

void DrawPolyline16(TCanvas& dc, const std::vector<TPoint>& points) { dc.Polyline(points); }

void DrawLine16(TCanvas& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

std::vector<TPoint> LongLinePoints16(int32_t X, int32_t Y, int32_t DX, int32_t DY)
{
    std::vector<TPoint> p{{X, Y}};
    // Each joint is reckoned from the start, not from the joint before, so rounding errors do not
    // add up. With X = 0 and DX = 10 the joints fall at 2, 5 and 8 (2.5 and 7.5 go to the even
    // neighbour), and the end is the exact 10.
    for (int k = 1; k <= 3; ++k)
        p.push_back({AddCoord16(X, BasRound(k * double(DX) / 4)), AddCoord16(Y, BasRound(k * double(DY) / 4))});
    p.push_back({AddCoord16(X, DX), AddCoord16(Y, DY)});
    return p;
}

void DrawLongLine16(TCanvas& dc, int32_t X, int32_t Y, int32_t DX, int32_t DY)
{
    const std::vector<TPoint> p = LongLinePoints16(X, Y, DX, DY);
    for (size_t i = 0; i + 1 < p.size(); ++i) dc.Polyline({p[i], p[i + 1]});
}

void DrawRectOutline16(TCanvas& dc, int32_t X, int32_t Y, int32_t DX, int32_t DY)
{
    // The corners are worked out once and the sides run round in a ring, the last two with negated
    // extents, so each side starts where the one before ended.
    const int32_t x2 = AddCoord16(X, DX), y2 = AddCoord16(Y, DY);
    DrawLongLine16(dc, X, Y, DX, 0);
    DrawLongLine16(dc, x2, Y, 0, DY);
    DrawLongLine16(dc, x2, y2, SubCoord16(X, x2), 0);
    DrawLongLine16(dc, X, y2, 0, SubCoord16(Y, y2));
}

void DrawRectPolyline16(TCanvas& dc, int32_t X, int32_t Y, int32_t DX, int32_t DY)
{
    const int32_t x2 = AddCoord16(X, DX), y2 = AddCoord16(Y, DY);
    dc.Polyline({{X, Y}, {x2, Y}, {x2, y2}, {X, y2}, {X, Y}});
}

void DrawRoundMarker16(TCanvas& dc, int32_t x, int32_t y, int32_t r)
{
    // RoundRect leaves out the right and bottom edge, hence the extra 1: with x = 10 and r = 3 the
    // box runs from 7 to 14 and the marker covers 7 to 13, centred on 10. Corner ellipses of 2r
    // leave no straight side worth seeing.
    dc.RoundRect(SubCoord16(x, r), SubCoord16(y, r), AddCoord16(AddCoord16(x, r), 1), AddCoord16(AddCoord16(y, r), 1),
                 2 * r, 2 * r);
}

// The last piece always ends exactly on the line's end. If the end falls in a gap, the piece
// starts at the last dash's end and fills that gap, so the line never seems to stop short.
std::vector<TSegment16> LineSymbolSegments16(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    constexpr int32_t dash = 15, period = 25;
    std::vector<TSegment16> out;
    const int64_t adx = std::llabs(int64_t(x1) - x2), ady = std::llabs(int64_t(y1) - y2);
    // The test is per axis, not on the length: a slanted line of 15 by 15, about 21 long, is still
    // one piece. A line of zero length gives one piece with equal ends.
    if (adx <= dash && ady <= dash) return {{{x1, y1}, {x2, y2}}};
    if (x1 == x2 || y1 == y2) {
        // Along one axis in whole units from the smaller end.
        const bool vertical = x1 == x2;
        const int64_t from = vertical ? std::min(y1, y2) : std::min(x1, x2);
        const int64_t to = vertical ? std::max(y1, y2) : std::max(x1, x2);
        auto at = [&](int64_t v) {
            return vertical ? TPoint{x1, static_cast<int32_t>(v)} : TPoint{static_cast<int32_t>(v), y1};
        };
        // Held in 64 bits because the step past the last dash can go beyond the end, which may lie
        // at the edge of the 32-bit range.
        int64_t cur = from;
        int64_t lastEnd = from;
        // From 0 to 60 the loop gives 0-15 and 25-40 and stops at 50, leaving 50-60 as the rest.
        // From 0 to 45 it also stops at 50, now past the end, so the closing piece is 40-45.
        while (to - dash > cur) {
            out.push_back({at(cur), at(cur + dash)});
            lastEnd = cur + dash;
            cur += period;
        }
        if (cur < to)
            out.push_back({at(cur), at(to)});
        else if (!out.empty())
            out.push_back({at(lastEnd), at(to)});
        else
            out.push_back({at(from), at(to)});
        return out;
    }
    // Slanted: from the end with the smaller X, by real dash and gap vectors.
    if (x2 < x1) {
        // The points are swapped as pairs, which keeps the slope and makes the run along X
        // positive, as the steps and end tests below rely on.
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // n is the length of line per unit of X. From (0, 0) to (33, 44) k is 4/3 and n is 5/3, so a
    // dash is (9, 12) and a period (15, 20).
    const double k = (double(y2) - y1) / (double(x2) - x1), n = std::sqrt(k * k + 1);
    const double dashX = dash / n, dashY = dash * k / n, stepX = period / n, stepY = period * k / n;
    // One rounded vector serves every dash, so they look alike; the starting points advance in
    // reals and do not drift.
    const int32_t rdx = BasRound(dashX), rdy = BasRound(dashY);
    double cx = x1, cy = y1;
    TPoint lastEnd{x1, y1};
    // Whether more than margin dashes remain on both axes. On a falling line dashY is negative, so
    // the Y test is mirrored.
    auto beforeEnd = [&](double margin) {
        const bool inX = x2 - cx > margin * dashX;
        const bool inY = k >= 0 ? y2 - cy > margin * dashY : cy - y2 > -margin * dashY;
        return inX && inY;
    };
    // For (0, 0) to (33, 44) this gives (0, 0)-(9, 12) and (15, 20)-(24, 32); at (30, 40) less
    // than a dash remains, and the rest (30, 40)-(33, 44) is added below.
    while (beforeEnd(1)) {
        const TPoint from{BasRound(cx), BasRound(cy)};
        lastEnd = {AddCoord16(from.X, rdx), AddCoord16(from.Y, rdy)};
        out.push_back({from, lastEnd});
        cx += stepX;
        cy += stepY;
    }
    if (beforeEnd(0))
        out.push_back({{BasRound(cx), BasRound(cy)}, {x2, y2}});
    else if (!out.empty())
        out.push_back({lastEnd, {x2, y2}});
    else
        out.push_back({{x1, y1}, {x2, y2}});
    return out;
}

namespace {

// A line symbol far longer than the area it can show in (an object far out, or a damaged one)
// would make millions of dashes: its ends are drawn in to whole periods around that area, so the
// dashes that show keep their places. False when none of it can show.
bool ClipLongLineSymbol16(const TRect& clip, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2)
{
    // The margin of two periods keeps the cut ends out of sight beyond the area's edge.
    constexpr double period = 25, margin = 2 * period;
    // An empty area gives nothing to cut against, so the line is left whole.
    if (IsRectEmpty(clip)) return true;
    const double reach = std::hypot(double(clip.Right) - clip.Left, double(clip.Bottom) - clip.Top);
    // Lines of moderate length keep their exact ends. For an area of 800 by 600 the diagonal is
    // 1000 and the limit 4000 + 25000 = 29000.
    if (std::hypot(double(x2) - x1, double(y2) - y1) <= 4 * reach + 1000 * period) return true;
    // The dashes are counted from the end with the smaller X (the smaller coordinate on an axis).
    if (x1 == x2 ? y2 < y1 : x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // len cannot be 0 here: the test above has let through only lines longer than 25000.
    const double dx = double(x2) - x1, dy = double(y2) - y1, len = std::hypot(dx, dy);
    const double ux = dx / len, uy = dy / len;
    // The part of the line within the area and its margin, as distances from the first end.
    double from = 0, to = len;
    // Narrows from..to to the stretch lying between lo and hi on one axis. A line that does not
    // move along that axis is either within the band throughout or not at all; a line running
    // backwards meets hi first, hence the swap.
    const auto limit = [&](double d, double lo, double hi, double start) {
        if (d == 0) return start >= lo && start <= hi;
        double a = (lo - start) / d, b = (hi - start) / d;
        if (a > b) std::swap(a, b);
        from = std::max(from, a);
        to = std::min(to, b);
        return from <= to;
    };
    if (!limit(ux, clip.Left - margin, clip.Right + margin, x1) || !limit(uy, clip.Top - margin, clip.Bottom + margin, y1))
        return false;
    // With from = 1010 and to = 2030 the line is cut to 1000..2075: down to a whole period, and up
    // to one with a further period added, though never past the real end.
    const double start = std::floor(from / period) * period, end = std::min(len, (std::ceil(to / period) + 1) * period);
    // The origin is copied since x1 and y1 are overwritten before the second end is worked out
    // from it.
    const double ox = x1, oy = y1;
    x1 = BasRound(ox + ux * start);
    y1 = BasRound(oy + uy * start);
    x2 = BasRound(ox + ux * end);
    y2 = BasRound(oy + uy * end);
    return true;
}

} // namespace

void DrawLineSymbol16(TCanvas& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // The ends are changed in the local copies only. LineSymbolSegments16 itself does no cutting,
    // so a direct caller gets every dash of a long line.
    if (!ClipLongLineSymbol16(dc.GetClipRect(), x1, y1, x2, y2)) return;
    for (const TSegment16& s : LineSymbolSegments16(x1, y1, x2, y2)) DrawLine16(dc, s.From.X, s.From.Y, s.To.X, s.To.Y);
}

bool IsPointInDrawRange(TCanvas& dc, int32_t x, int32_t y, double scale)
{
    // The sign of the scale, as in a mirrored view, does not matter; zero is refused before the
    // division.
    const double s = std::fabs(scale);
    if (s == 0) return false;
    const TPoint o = dc.GetViewportOrg();
    // Comes down to the viewport origin plus the coordinate divided by the scale. With origin 0
    // and scale 0.5, x = 60000 gives 120000 and passes, while 64000 gives 128000 and fails.
    return std::fabs((-o.X * s - x) / s) < 128000 && std::fabs((-o.Y * s - y) / s) < 128000;
}

// ---------------------------------------------------------------- geometry

int32_t PointDistance16(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { return RoundedDistance(x1, y1, x2, y2); }

int32_t PointSegmentDistance16(int32_t px, int32_t py, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // In 64 bits: the overshoots of far points leave the integers only in the final result.
    const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
    int64_t d;
    if (x1 == x2)
        d = std::llabs(int64_t(x1) - px);
    else if (y1 == y2)
        d = std::llabs(int64_t(y1) - py);
    else {
        // The line is written as m*x + y + c = 0. Both coefficients are rounded to Real48
        // precision, which can decide the final rounding, so they are not interchangeable with
        // plain doubles.
        const double m = RoundToReal48(-double(dy) / double(dx));
        const double c = RoundToReal48(-m * x1 - y1);
        d = Round(std::fabs(m * px + py + c) / std::sqrt(m * m + 1));
    }
    // Past the ends the result is the larger axis overshoot, not the straight distance: for the
    // segment (0, 0)-(10, 0) and the point (14, 3) the 3 beside the line is raised to 4, where the
    // true distance is 5. A segment of zero length gives the larger of the two axis distances.
    if (dx > 0)
        d = std::max({d, int64_t(x1) - px, int64_t(px) - x2});
    else
        d = std::max({d, int64_t(x2) - px, int64_t(px) - x1});
    if (dy > 0)
        d = std::max({d, int64_t(y1) - py, int64_t(py) - y2});
    else
        d = std::max({d, int64_t(y2) - py, int64_t(py) - y1});
    if (d > INT32_MAX) throw EIntOverflow(LoadStr(SIntOverflow));
    return static_cast<int32_t>(d);
}

void ProjectPointToLine16(int32_t& px, int32_t& py, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // Lines along an axis are taken first, as one of the two slopes below would divide by zero.
    if (x1 == x2) {
        px = x1;
        return;
    }
    if (y1 == y2) {
        py = y1;
        return;
    }
    // Crosses the line with its perpendicular through the point. For (10, 0) and the line (0,
    // 0)-(10, 10) the slopes are 1 and -1, the offsets 0 and 10, and the foot is (5, 5). The line
    // counts as infinite, so the foot may lie beyond both given ends.
    const double k1 = (double(y2) - y1) / (double(x2) - x1), k2 = -(double(x2) - x1) / (double(y2) - y1);
    const double b1 = y1 - k1 * x1, b2 = py - k2 * px;
    const double x = (b2 - b1) / (k1 - k2);
    // Kept aside so that both roundings are done before px or py is stored; an overflow leaves the
    // point as it was.
    const int32_t ny = BasRound(b1 + k1 * x);
    px = BasRound(x);
    py = ny;
}

void ChooseNearerPoint16(int32_t& px, int32_t& py, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (PointDistance16(px, py, x1, y1) < PointDistance16(px, py, x2, y2)) {
        px = x1;
        py = y1;
    } else {
        px = x2;
        py = y2;
    }
}

namespace {
// Corners put in order, Left <= Right and Top <= Bottom, which the comparisons of the rectangle
// routines depend on.
struct TBasBox {
    int32_t Left, Top, Right, Bottom;
};
TBasBox BasOrdered(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}
int32_t BasNarrow(int64_t v)
{
    if (v > INT32_MAX || v < INT32_MIN) throw EIntOverflow(LoadStr(SIntOverflow));
    return static_cast<int32_t>(v);
}
} // namespace

void NearestPointOnRectOutline16(int32_t& px, int32_t& py, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const TBasBox b = BasOrdered(x1, y1, x2, y2);
    // Beside the box the nearest point is on that side, and the clamp turns it into the corner
    // when the point is also above or below.
    if (px < b.Left || px > b.Right) {
        px = px < b.Left ? b.Left : b.Right;
        py = std::clamp(py, b.Top, b.Bottom);
        return;
    }
    if (py < b.Top || py > b.Bottom) {
        py = py < b.Top ? b.Top : b.Bottom;
        return;
    }
    // Inside, the nearest side wins, and on a tie the one tested first: left, right, top, bottom.
    // In the box (0, 0)-(100, 50) the point (30, 10) has distances 30, 70, 10 and 40 and goes to
    // (30, 0).
    int64_t best = int64_t(px) - b.Left;
    int32_t nx = b.Left, ny = py;
    if (int64_t(b.Right) - px < best) {
        best = int64_t(b.Right) - px;
        nx = b.Right;
    }
    if (int64_t(py) - b.Top < best) {
        best = int64_t(py) - b.Top;
        nx = px;
        ny = b.Top;
    }
    if (int64_t(b.Bottom) - py < best) {
        nx = px;
        ny = b.Bottom;
    }
    px = nx;
    py = ny;
}

int32_t RectOutlineDistance16(int32_t px, int32_t py, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const TBasBox b = BasOrdered(x1, y1, x2, y2);
    // The order of these four steps matters, as each corrects the one before. In the box (0,
    // 0)-(100, 50) the point (50, 25) starts with 50 and the third step brings it to 25. For (200,
    // 25) the third step also gives 25, though the point is far outside, and the fourth lifts it
    // to 100. Off a corner the larger overshoot counts: (110, 90) gives 40.
    int64_t g = std::min(std::llabs(int64_t(px) - b.Left), std::llabs(int64_t(px) - b.Right));
    g = std::max({g, int64_t(b.Top) - py, int64_t(py) - b.Bottom});
    g = std::min<int64_t>({g, std::llabs(int64_t(py) - b.Top), std::llabs(int64_t(py) - b.Bottom)});
    g = std::max({g, int64_t(b.Left) - px, int64_t(px) - b.Right});
    return BasNarrow(g);
}

int32_t RectInnerOutlineDistance16(int32_t px, int32_t py, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const TBasBox b = BasOrdered(x1, y1, x2, y2);
    // A box less than 2 wide has its sides cross over here; RectOutlineDistance16 puts them in
    // order again.
    return RectOutlineDistance16(px, py, AddCoord16(b.Left, 1), AddCoord16(b.Top, 1), SubCoord16(b.Right, 1),
                                 SubCoord16(b.Bottom, 1));
}

int32_t PointRectDistance16(int32_t px, int32_t py, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const TBasBox b = BasOrdered(x1, y1, x2, y2);
    // The edge counts as inside, so the outline distance is asked only for points strictly
    // outside.
    if (px >= b.Left && px <= b.Right && py >= b.Top && py <= b.Bottom) return 0;
    return RectOutlineDistance16(px, py, x1, y1, x2, y2);
}

bool RectMeetsSelection(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx1, int32_t sy1, int32_t sx2,
                        int32_t sy2)
{
    const TBasBox b = BasOrdered(x1, y1, x2, y2);
    // Strict comparisons: a box that merely touches the selection still meets it.
    if (sx2 < b.Left || sy2 < b.Top || b.Right < sx1 || b.Bottom < sy1) return false;
    // In this mode a selection lying wholly inside the box, touching no edge, does not meet it:
    // 10..20 on both axes within a box of 0..100 is refused. This lets small objects be framed
    // within a large one without taking the large one too.
    if (SelectingInRect16 && b.Left < sx1 && sx2 < b.Right && b.Top < sy1 && sy2 < b.Bottom) return false;
    return true;
}

bool LineIntersection(const v16::TLineObject& line1, const v16::TLineObject& line2, double& x, double& y)
{
    try {
        // A vertical line gets EmptyReal as a marker in place of a slope, so two vertical lines
        // compare as parallel; their offset is then X instead of the height at X = 0.
        auto slope = [](const v16::TLineObject& l) {
            return l.DX == 0 ? EmptyReal : CheckedDiv(double(l.DY), double(l.DX));
        };
        auto offset = [](const v16::TLineObject& l, double k) {
            return l.DX == 0 ? double(l.X) : CheckedSub(l.Y, CheckedMul(k, l.X));
        };
        const double k1 = slope(line1), k2 = slope(line2);
        const double b1 = offset(line1, k1), b2 = offset(line2, k2);
        if (k1 == k2) {
            if (b1 != b2) return false;
            // For two lines on one line the caller's x and y are read here as the reference point,
            // and the end of line1 nearer to it is the answer, the far end on a tie.
            const int32_t rx = BasRound(x), ry = BasRound(y);
            const int32_t ex = AddCoord16(line1.X, line1.DX), ey = AddCoord16(line1.Y, line1.DY);
            if (PointDistance16(line1.X, line1.Y, rx, ry) < PointDistance16(ex, ey, rx, ry)) {
                x = line1.X;
                y = line1.Y;
            } else {
                x = ex;
                y = ey;
            }
            return true;
        }
        double nx, ny;
        // Slopes differ from here on, so at most one line is vertical, and its X is taken
        // directly. Otherwise y = x and y = 10 - x give nx = (10 - 0) / (1 + 1) = 5 and ny = 5.
        if (line1.DX != 0 && line2.DX != 0) {
            nx = CheckedDiv(CheckedSub(b2, b1), CheckedSub(k1, k2));
            ny = CheckedAdd(b1, CheckedMul(k1, nx));
        } else if (line2.DX == 0) {
            nx = line2.X;
            ny = CheckedAdd(b1, CheckedMul(k1, nx));
        } else {
            nx = line1.X;
            ny = CheckedAdd(b2, CheckedMul(k2, nx));
        }
        // Stored only after the last checked operation, so x and y keep their entry values
        // whenever the result is false.
        x = nx;
        y = ny;
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// ---------------------------------------------------------------- names and views

std::string GetLayerDisplayName(const std::string& name)
{
    // One layer: the spellings its name may have in a drawing and the number of the text shown for
    // it. A further spelling belongs in the same row.
    struct TRow {
        std::vector<const char*> Spellings;
        int Message;
    };
    static const std::vector<TRow> rows{
        {{"Armatura"}, 56186},
        {{"Kształtki", "Ksztaіtki", "Ksztaltki"}, 56187},
        {{"Grzejniki"}, 56188},
        {{"Źródła ciepła", "Џrуdіa ciepіa", "Zrodla ciepla"}, 56189},
        {{"Inne odbiorniki"}, 56190},
        {{"Instalacje jednorurowe"}, 56191},
        {{"Urządzenia i akces.", "Urz№dzenia i akces.", "Urzadzenia i akces."}, 56192},
        {{"Pomieszczenia"}, 56193},
        {{"Stropy"}, 56194},
        {{"Przewody zasilanie"}, 56195},
        {{"Przewody powrót", "Przewody powrуt", "Przewody powrot"}, 56196},
        {{"Przewody jednorurowe"}, 56197},
        {{"Etykiety pomieszczeń", "Etykiety pomieszczeс", "Etykiety pomieszczen"}, 56198},
        {{"Etykiety przewodów", "Etykiety przewodуw", "Etykiety przewodow"}, 56199},
        {{"Etykiety grzejników", "Etykiety grzejnikуw", "Etykiety grzejnikow"}, 56200},
        {{"Etykiety armatury"}, 56201},
        {{"Etykiety"}, 56202},
        {{"Rzędne", "Rzкdne", "Rzedne"}, 56203},
        {{"Połączenia odległych przewodów", "Poі№czenia odlegіych przewodуw", "Polaczenia odleg?lch przewodow"}, 56204},
        {{"Grzejniki podłogowe", "Grzejniki podіogowe", "Grzejniki podlogowe"}, 56205},
        {{"Grzejniki podłogowe rzuty", "Grzejniki podіogowe rzuty", "Grzejniki podlogowe rzuty"}, 56206},
        {{"Grzejniki rzuty"}, 56207},
        {{"Układy mieszające", "Ukіady mieszaj№ce", "Uklady mieszajace"}, 56208},
    };
    // The comparison is exact, capitals and accents included: "Zrodla ciepla" finds text 56189,
    // while a name the user has changed falls through and is shown as it stands.
    for (const TRow& r : rows)
        for (const char* s : r.Spellings)
            if (name == s) return LoadResStr16(r.Message);
    return name;
}

int32_t CountNonEmptyPictures16(const std::vector<TVectPicture16*>& pictures)
{
    // Null entries are passed over before IsEmpty is asked, so the list may have unfilled places.
    return static_cast<int32_t>(
        std::count_if(pictures.begin(), pictures.end(), [](TVectPicture16* p) { return p && !p->IsEmpty(); }));
}
