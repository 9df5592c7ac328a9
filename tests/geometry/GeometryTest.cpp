// Triangulation of polygons and the single-precision plane geometry the polygon shapes label,
// hit-test and connect with.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geometry/Geometry.h"

namespace {

TPolyLoop2D Loop(std::initializer_list<TPoint2D> points) { return {TPoint2DArray(points)}; }

double TotalArea(const TTriangle2DArray& triangles)
{
    double sum = 0;
    for (const TTriangle2D& t : triangles) sum += TriangleArea(t);
    return sum;
}

bool HasVertex(const TTriangle2DArray& triangles, TPoint2D p)
{
    for (const TTriangle2D& t : triangles)
        for (const TPoint2D& q : t.p)
            if (std::fabs(q.x - p.x) < 1e-4 && std::fabs(q.y - p.y) < 1e-4) return true;
    return false;
}

}  // namespace

TEST(Geometry, SquareGivesTwoTrianglesAndItsCentre)
{
    const TPolyLoop2D square = Loop({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const TTriangle2DArray triangles = Triangulate(square);
    ASSERT_EQ(triangles.size(), 2u);
    for (const TTriangle2D& t : triangles) EXPECT_NEAR(TriangleArea(t), 50.0, 1e-3);
    const TPoint2D c = PolygonCentroid(square);
    EXPECT_NEAR(c.x, 5.0, 1e-4);
    EXPECT_NEAR(c.y, 5.0, 1e-4);
    // The tessellator's lists hold whole triangles with z = 0.
    size_t vertices = 0;
    for (const TAffineVectorList& list : TessellatePolygon(square)) {
        EXPECT_EQ(list.size() % 3, 0u);
        for (const TAffineVector& v : list) EXPECT_EQ(v[2], 0.0f);
        vertices += list.size();
    }
    EXPECT_EQ(vertices, 6u);
}

TEST(Geometry, BowTieIsFilledThroughTheCrossingPoint)
{
    const TPolyLoop2D bowTie = Loop({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
    const TTriangle2DArray triangles = Triangulate(bowTie);
    ASSERT_EQ(triangles.size(), 2u);
    EXPECT_GE(TessCombineCount, 1);
    EXPECT_TRUE(HasVertex(triangles, {5, 5}));
    EXPECT_NEAR(TotalArea(triangles), 50.0, 1e-3);
    const TPoint2D c = PolygonCentroid(bowTie);
    EXPECT_NEAR(c.x, 5.0, 1e-4);
    EXPECT_NEAR(c.y, 5.0, 1e-4);
}

TEST(Geometry, DegenerateLoops)
{
    const TPolyLoop2D collinear = Loop({{0, 0}, {5, 5}, {10, 10}});
    EXPECT_TRUE(Triangulate(collinear).empty());
    const TPoint2D far = PolygonCentroid(collinear);
    EXPECT_EQ(far.x, FarCoord);
    EXPECT_EQ(far.y, FarCoord);
    EXPECT_EQ(static_cast<double>(FarCoord), 3.3999999521443642e38);

    const TPoint2D one = PolygonCentroid(Loop({{3, 4}}));
    EXPECT_EQ(one.x, 3);
    EXPECT_EQ(one.y, 4);
    const TPoint2D two = PolygonCentroid(Loop({{0, 0}, {4, 2}}));
    EXPECT_EQ(two.x, 2);
    EXPECT_EQ(two.y, 1);
    // Points that are no numbers give no triangles rather than a tessellator in trouble.
    EXPECT_TRUE(Triangulate(Loop({{0, 0}, {NAN, 0}, {10, 10}})).empty());
}

TEST(Geometry, ManyCrossingsOutgrowTheFirstCombinePool)
{
    // A star of 401 points joining every 51st: 401 * 50 = 20050 edge crossings, twice the first
    // block of combine vertices.
    constexpr int n = 401, k = 51;
    constexpr double r = 1000, pi = std::numbers::pi;
    TPolyLoop2D star;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * pi * ((i * k) % n) / n;
        star.Points.push_back({static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))});
    }
    const TTriangle2DArray triangles = Triangulate(star);
    EXPECT_GE(TessCombineCount, 20000);
    // Non-zero winding fills the star's outline once: at least the disc every edge stays
    // outside of, at most the circle through its points.
    const double inner = r * std::cos(pi * k / n);
    const double area = TotalArea(triangles);
    EXPECT_GT(area, pi * inner * inner);
    EXPECT_LT(area, pi * r * r);
}

TEST(Geometry, PointInPolygon)
{
    const TPolyLoop2D square = Loop({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    struct Row {
        const char* What;
        TPoint2D P;
        bool Inside;
    } rows[] = {
        {"centre", {5, 5}, true},
        {"on the bottom edge (the lower y of the sides)", {5, 0}, false},
        {"on the top edge", {5, 10}, true},
        {"on the right edge", {10, 5}, true},
        {"on the left edge", {0, 5}, false},
        {"beyond the right edge", {11, 5}, false},
        {"below", {5, -1}, false},
    };
    for (const Row& row : rows) EXPECT_EQ(PointInPolygonF(square, row.P), row.Inside) << row.What;
    EXPECT_FALSE(PointInPolygonF(Loop({{0, 0}, {10, 10}}), {5, 5})) << "fewer than three points";
    // A concave loop: the notch is outside.
    const TPolyLoop2D notch = Loop({{0, 0}, {10, 0}, {10, 10}, {5, 3}, {0, 10}});
    EXPECT_FALSE(PointInPolygonF(notch, {5, 6}));
    EXPECT_TRUE(PointInPolygonF(notch, {5, 2}));
}

TEST(Geometry, NearestPointsAndSegments)
{
    const TPolyLoop2D square = Loop({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    struct Row {
        const char* What;
        TPoint2D Q;
        int32_t Index;
        TPoint2D Nearest;
    } rows[] = {
        {"centre: equally near all four, the first wins", {5, 5}, 0, {5, 0}},
        {"beyond a corner: edges 1 and 2 tie", {12, 12}, 1, {10, 10}},
        {"outside the left edge", {-3, 4}, 3, {0, 4}},
        {"near the top", {4, 9}, 2, {4, 10}},
    };
    for (const Row& row : rows) {
        int32_t index = -2;
        const TPoint2D p = NearestPointOnPolygon(square, row.Q, index);
        EXPECT_EQ(index, row.Index) << row.What;
        EXPECT_NEAR(p.x, row.Nearest.x, 1e-4) << row.What;
        EXPECT_NEAR(p.y, row.Nearest.y, 1e-4) << row.What;
    }
    int32_t index = 0;
    const TPoint2D none = NearestPointOnPolygon(TPolyLoop2D{}, {1, 1}, index);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(none.x, FarCoord);

    const TSegment2DArray segments = PolygonSegments(square);
    ASSERT_EQ(segments.size(), 4u);
    EXPECT_EQ(segments[3].x1, 0);
    EXPECT_EQ(segments[3].y1, 10);
    EXPECT_EQ(segments[3].x2, 0);
    EXPECT_EQ(segments[3].y2, 0);
    const TSegment2DArray two = PolygonSegments(Loop({{1, 2}, {3, 4}}));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].x1 + two[0].y1 + two[1].x2 + two[1].y2, 0) << "zero segments below three points";
    EXPECT_EQ(PolygonSegment(Loop({{1, 2}}), 0).x1, FarCoord);

    const TRect2D b = SegmentBounds({8, 1, 2, 5});
    EXPECT_EQ(b.x, 2);
    EXPECT_EQ(b.y, 5);
    EXPECT_EQ(b.height, 4);
    EXPECT_EQ(b.width, 6);
    const TRect2D pb = PolygonBounds(Loop({{-2, 3}, {4, -1}, {1, 7}}));
    EXPECT_EQ(pb.x, -2);
    EXPECT_EQ(pb.y, 7);
    EXPECT_EQ(pb.height, 8);
    EXPECT_EQ(pb.width, 6);

    const int32_t xy[] = {0, 0, 100000, 0, 100000, 7};
    const TPolyLoop2D loop = PointsToLoop(xy, 3);
    ASSERT_EQ(loop.Points.size(), 3u);
    EXPECT_EQ(loop.Points[2].x, 100000.0f);
    EXPECT_EQ(loop.Points[2].y, 7.0f);
}

TEST(Geometry, LinesAndTriangles)
{
    TPoint2D p = FarPoint;
    LineIntersection({0, 0, 10, 10}, {0, 10, 10, 0}, p);
    EXPECT_NEAR(p.x, 5, 1e-5);
    EXPECT_NEAR(p.y, 5, 1e-5);
    // Lines, not segments: they meet beyond both ends.
    LineIntersection({0, 0, 1, 0}, {5, 1, 5, 2}, p);
    EXPECT_NEAR(p.x, 5, 1e-5);
    EXPECT_NEAR(p.y, 0, 1e-5);
    TPoint2D parallel = FarPoint;
    LineIntersection({0, 0, 10, 0}, {0, 1, 10, 1}, parallel);
    EXPECT_EQ(parallel.x, FarCoord);

    const TTriangle2D t{{{0, 0}, {6, 0}, {0, 3}}};
    EXPECT_NEAR(TriangleArea(t), 9, 1e-4);
    const TPoint2D c = TriangleCentroid(t);
    EXPECT_NEAR(c.x, 2, 1e-5);
    EXPECT_NEAR(c.y, 1, 1e-5);
    EXPECT_EQ(TriangleArea({{{0, 0}, {1, 1}, {2, 2}}}), 0.0f);

    const TPoint2D onSegment = NearestPointOnSegment({0, 0, 10, 0}, {3, 4});
    EXPECT_EQ(onSegment.x, 3);
    EXPECT_EQ(onSegment.y, 0);
    EXPECT_EQ(NearestPointOnSegment({0, 0, 10, 0}, {-3, 4}).x, 0);
    EXPECT_EQ(NearestPointOnSegment({0, 0, 10, 0}, {13, 4}).x, 10);
}
