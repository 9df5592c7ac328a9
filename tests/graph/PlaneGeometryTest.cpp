// Distances, hit tests, angles and intersections every shape measures itself with.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <numbers>

#include "foundation/EmptyValues.h"
#include "foundation/PlaneGeometry.h"
#include "graph/VectorSettings.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Tables of named rows drive most of these checks: a row pairs a result with its expected value,
// and its name is printed on a mismatch. Functions that hand back a point through reference
// parameters are checked in plain steps, with the variables loaded anew before a call. The rubber
// band rows depend on the global RubberBandSelecting, so they switch it on only while their own
// call runs. The later tests cover scaling, results at the limits of 32 bits and the growing box
// of TUpdateRegion.
constexpr double Pi = std::numbers::pi;

// Holds the global selection mode for one scope. The destructor sets false instead of restoring an
// earlier value, so nested instances would end the mode at the inner one's exit.
struct TRubberBand {
    TRubberBand() { RubberBandSelecting = true; }
    ~TRubberBand() { RubberBandSelecting = false; }
};

} // namespace

TEST(PlaneGeometry, DistancesAndTests)
{
    // The value is a callable, so a row runs inside the loop and can set up its own state.
    // Distances and yes/no answers share one integer column, true counting as 1.
    struct Row {
        const char* What;
        std::function<int64_t()> Value;
        int64_t Expected;
    };
    // The polygon rows pass 2, 3 or 4 as the count: three points make the triangle (0,0), (10,0),
    // (10,10), two enclose nothing. Left and top edges belong to the square, right and bottom ones
    // do not.
    const TPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // Distances come back as whole numbers: (0,10) lies 7.07 from the diagonal and gives 7, while
    // (20,20) is 14.14 past its end and gives 14.
    const Row rows[] = {
        {"3-4-5 distance", [] { return PointDistance(0, 0, 3, 4); }, 5},
        {"same point", [] { return PointDistance(7, -7, 7, -7); }, 0},
        {"3e9 apart is too far to tell", [] { return PointDistance(-1500000000, 0, 1500000000, 0); }, INT32_MAX},
        {"beside a vertical segment", [] { return PointSegmentDistance(3, 5, 0, 0, 0, 10); }, 3},
        {"beyond a vertical segment's end", [] { return PointSegmentDistance(3, 20, 0, 0, 0, 10); }, 10},
        {"beyond a reversed vertical segment", [] { return PointSegmentDistance(0, -6, 0, 10, 0, 0); }, 6},
        {"beyond a flat segment's end", [] { return PointSegmentDistance(-4, 3, 0, 0, 10, 0); }, 5},
        {"off a slanted segment", [] { return PointSegmentDistance(0, 10, 0, 0, 10, 10); }, 7},
        {"on a slanted line past its end", [] { return PointSegmentDistance(20, 20, 0, 0, 10, 10); }, 14},
        {"left of a rectangle", [] { return PointRectDistance(-20, 12, 0, 0, 10, 10); }, 20},
        {"just below a rectangle", [] { return PointRectDistance(5, 11, 10, 10, 0, 0); }, 1},
        {"inside a rectangle", [] { return PointRectDistance(5, 5, 0, 0, 10, 10); }, 0},
        {"border from inside", [] { return PointRectBorderDistance(5, 5, 0, 0, 10, 10); }, 5},
        {"border from outside", [] { return PointRectBorderDistance(-20, 12, 0, 0, 10, 10); }, 20},
        {"inner border from inside", [] { return PointInnerRectBorderDistance(5, 5, 0, 0, 10, 10); }, 4},
        {"rectangles meet", [] { return RectMeetsRect(0, 0, 100, 100, 10, 10, 20, 20); }, 1},
        {"rectangles only touch", [] { return RectMeetsRect(100, 100, 0, 0, 100, 0, 120, 10); }, 1},
        {"rectangles apart", [] { return RectMeetsRect(0, 0, 100, 100, 101, 0, 120, 10); }, 0},
        {"inside a rubber band",
         [] {
             // The band lives until the return value has been computed. The rectangle 10..20 lies
             // wholly within 0..100, which counts as a meeting in normal mode but not in this one.
             TRubberBand band;
             return RectMeetsRect(0, 0, 100, 100, 10, 10, 20, 20);
         },
         0},
        {"on a rubber band's edge",
         [] {
             // Here the second rectangle starts at x = 0, on the border of the first, and that is
             // enough to count.
             TRubberBand band;
             return RectMeetsRect(0, 0, 100, 100, 0, 10, 20, 20);
         },
         1},
        {"in an extent drawn leftwards", [] { return PointInExtent(-5, 5, 0, 0, -10, 10); }, 1},
        {"on an open extent's edge", [] { return PointInExtentOpen(0, 5, 0, 0, -10, 10); }, 0},
        {"polygon: left edge", [&] { return PointInPolygon(0, 5, square, 4); }, 1},
        {"polygon: right edge", [&] { return PointInPolygon(10, 5, square, 4); }, 0},
        {"polygon: top edge", [&] { return PointInPolygon(5, 0, square, 4); }, 1},
        {"polygon: bottom edge", [&] { return PointInPolygon(5, 10, square, 4); }, 0},
        {"polygon: three points, point below", [&] { return PointInPolygon(5, 20, square, 3); }, 0},
        {"polygon of two points", [&] { return PointInPolygon(5, 0, square, 2); }, 0},
        {"steep line through top and bottom",
         [] { return LineCrossesRect(50, -10, 1, 1000, TRect{0, 0, 100, 100}); }, 1},
        {"steep line beside", [] { return LineCrossesRect(150, -10, 1, 1000, TRect{0, 0, 100, 100}); }, 0},
        {"flat line through", [] { return LineCrossesRect(-500, 50, 1, 0, TRect{0, 0, 100, 100}); }, 1},
        {"halves to even, down", [] { return ScaleByAbs(5, -0.5); }, 2},
        {"halves to even, up", [] { return ScaleByAbs(7, 0.5); }, 4},
        {"rotating a half", [] {
             TPoint p;
             RotateVector(2.5, -3.5, p, 0, 1);
             // Packs both coordinates into one number: 2.5 goes to 2 and -3.5 to -4, halves to
             // even, so 2 * 100 - 4 = 196. Rounding halves away from zero would give 296.
             return int64_t(p.X) * 100 + p.Y;
         },
         196},
    };
    for (const Row& r : rows) EXPECT_EQ(r.Value(), r.Expected) << r.What;
}

TEST(PlaneGeometry, AnglesAndIntersections)
{
    struct Row {
        const char* What;
        double Value, Expected;
    };
    // Both are normalised in place, which has to happen before the rows below copy them. 4 is
    // already beyond pi, so it becomes about -2.28, and 7 becomes about 0.72.
    double a7 = 7, a4 = 4;
    NormalizeAngle(a7);
    NormalizeAngle(a4);
    // A zero vector has no direction, yet gets a fixed answer: pi/2 from the signed function,
    // 3pi/2 or 270 from the other two. Elsewhere they differ by a full turn: -3pi/4 becomes 5pi/4.
    const Row rows[] = {
        {"angle at the origin", VectorAngle(0, 0), Pi / 2},
        {"angle 0..2pi at the origin", VectorAngle2Pi(0, 0), 3 * Pi / 2},
        {"degrees at the origin", VectorAngleDeg(0, 0), 270},
        {"angle pointing left", VectorAngle(-1, 0), Pi},
        {"angle down-left", VectorAngle(-1, -1), -3 * Pi / 4},
        {"0..2pi down-left", VectorAngle2Pi(-1, -1), 5 * Pi / 4},
        {"degrees down-right", VectorAngleDeg(1, -1), 315},
        {"normalised 7", a7, 7 - 2 * Pi},
        {"normalised 4", a4, 4 - 2 * Pi},
    };
    for (const Row& r : rows) EXPECT_NEAR(r.Value, r.Expected, 1e-9) << r.What;

    // A line is a point and a direction. The reference point matters for collinear lines, and X
    // and Y are compared only when Found is true.
    struct Cross {
        const char* What;
        double X1, Y1, DX1, DY1, X2, Y2, DX2, DY2, RefX, RefY;
        bool Found;
        double X, Y;
    };
    // The first row meets at (5,5), half-way along both directions. Collinear lines have no single
    // crossing, so the end of the first line nearer to the reference is taken; (5,3) is equally
    // far from (0,0) and (10,0).
    const Cross crosses[] = {
        {"crossing", 0, 0, 10, 10, 0, 10, 10, -10, 0, 0, true, 5, 5},
        {"first upright", 3, 0, 0, 5, 0, 1, 1, 1, 0, 0, true, 3, 4},
        {"second upright", 0, 1, 1, 1, 3, 0, 0, 5, 0, 0, true, 3, 4},
        {"collinear, reference near the start", 0, 0, 10, 0, 5, 0, 1, 0, 1, 0, true, 0, 0},
        {"collinear, reference near the far end", 0, 0, 10, 0, 5, 0, 1, 0, 9, 0, true, 10, 0},
        {"collinear, reference half-way takes the far end", 0, 0, 10, 0, 5, 0, 1, 0, 5, 3, true, 10, 0},
        {"collinear without a reference", 0, 0, 10, 0, 5, 0, 1, 0, EmptyReal, EmptyReal, false, 0, 0},
        {"parallel apart", 0, 0, 10, 0, 0, 1, 10, 0, 0, 0, false, 0, 0},
    };
    for (const Cross& c : crosses) {
        // x and y carry the reference in and the crossing out, so they are reloaded for every row.
        double x = c.RefX, y = c.RefY;
        ASSERT_EQ(LineLineIntersection(c.X1, c.Y1, c.DX1, c.DY1, c.X2, c.Y2, c.DX2, c.DY2, x, y), c.Found) << c.What;
        if (!c.Found) continue;
        EXPECT_NEAR(x, c.X, 1e-9) << c.What;
        EXPECT_NEAR(y, c.Y, 1e-9) << c.What;
    }

    // Feet and nearest border points.
    int32_t x = 0, y = 10;
    PerpendicularFoot(x, y, 0, 0, 10, 10);
    EXPECT_EQ(TPoint(x, y), TPoint(5, 5));
    x = 3, y = 4;
    // The corners are given in reverse. From (3,4) the left edge is 3 away, the top 4, the bottom
    // 6 and the right 7, so only x changes.
    NearestRectBorderPoint(x, y, 10, 10, 0, 0);
    EXPECT_EQ(TPoint(x, y), TPoint(0, 4));
    x = 5, y = 5;  // equally near to all edges: the left one wins
    NearestRectBorderPoint(x, y, 0, 0, 10, 10);
    EXPECT_EQ(TPoint(x, y), TPoint(0, 5));
    x = 20, y = -3;
    // From outside, both coordinates are pulled to the nearest limit, which gives a corner here.
    NearestRectBorderPoint(x, y, 0, 0, 10, 10);
    EXPECT_EQ(TPoint(x, y), TPoint(10, 0));
}

TEST(PlaneGeometry, ScalingAndOverflow)
{
    TRect r{10, 10, 20, 30};
    ScaleRect(r, 2, 0.5);
    EXPECT_EQ(r, (TRect{20, 5, 40, 15}));
    TRect big{0, 0, 2000000000, 0};
    // 2000000000 * 2 is above INT32_MAX. A scaled value out of range raises ERangeError, unlike
    // the integer sums below.
    EXPECT_THROW(ScaleRect(big, 2, 1), ERangeError);

    // Sums beyond 32 bits raise instead of wrapping round.
    EXPECT_THROW(PointInExtent(0, 0, INT32_MAX - 5, 0, 10, 10), EIntOverflow);
    // The segment's ends differ by 4000000000 in x. PointDistance answers INT32_MAX for points too
    // far apart, but this function raises.
    EXPECT_THROW(PointSegmentDistance(-2000000000, 0, 2000000000, 0, 2000000000, 10), EIntOverflow);
    TUpdateRegion region;
    // The margin of 1 pushes the right side past INT32_MAX.
    EXPECT_THROW(region.AddRect(0, 0, INT32_MAX, 5, 1), EIntOverflow);

    // A foot beyond the integer range is clamped, not raised.
    int32_t x = INT32_MAX, y = INT32_MAX;
    // The foot lies at 1.2 * INT32_MAX across and 0.6 * INT32_MAX down; only x needs clamping, so
    // the result is no longer on the line.
    PerpendicularFoot(x, y, 0, 0, 2, 1);
    EXPECT_EQ(TPoint(x, y), TPoint(INT32_MAX, 1288490188));
    x = -INT32_MAX, y = -INT32_MAX;
    // The lower clamp is -2147483646, two above INT32_MIN, so the two directions are not mirror
    // images.
    PerpendicularFoot(x, y, 0, 0, 2, 1);
    EXPECT_EQ(TPoint(x, y), TPoint(-2147483646, -1288490188));
}

TEST(PlaneGeometry, UpdateRegion)
{
    TUpdateRegion region;
    EXPECT_TRUE(region.IsEmpty());
    EXPECT_TRUE(region.Erase);
    // The first point sets all four bounds; nothing of the empty state may remain in them.
    region.AddPoint(3, 4);
    EXPECT_EQ(region.MinX, 3);
    EXPECT_EQ(region.MaxX, 3);
    EXPECT_EQ(region.MinY, 4);
    EXPECT_EQ(region.MaxY, 4);
    region.Clear();
    // Reversed corners are put in order before the margin of 2 widens the box on all sides.
    region.AddRect(10, 10, 0, 0, 2);
    EXPECT_EQ((TRect{region.MinX, region.MinY, region.MaxX, region.MaxY}), (TRect{-2, -2, 12, 12}));
    TUpdateRegion other(false);
    // A null region adds nothing and leaves the receiver empty.
    other.AddRegion(nullptr);
    EXPECT_TRUE(other.IsEmpty());
    other.AddPoint(20, -5);
    // The union takes -5 and 20 from the point and keeps -2 and 12 from the rectangle.
    region.AddRegion(&other);
    EXPECT_EQ((TRect{region.MinX, region.MinY, region.MaxX, region.MaxY}), (TRect{-2, -5, 20, 12}));
}
