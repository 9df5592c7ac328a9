// Cubic splines: second derivatives and values of natural and clamped splines, the spline
// object's sorted point table, its range and the empty answers, its stored record, and the
// grid routines.
#include <gtest/gtest.h>

#include <vector>

#include "catalogs/NRSplineInterpolation.h"
#include "foundation/ObjStream.h"

namespace {

// Checks cubic splines at two levels: the free routines that work on plain arrays, and the engine
// that keeps its own sorted points and second derivatives. An engine is used in a fixed order:
// Init sets the number of points, AddPoint fills them in, Compute solves for the second
// derivatives from the two end conditions, and then values can be asked for. The helper runs that
// sequence with natural ends unless a slope is given. Expected values come from small curves that
// can be worked out by hand.
TCubicSplineInterpolationEngine SplineOf(const std::vector<std::pair<double, double>>& Points,
                                         double Start = SplineNaturalEnd, double End = SplineNaturalEnd)
{
    TCubicSplineInterpolationEngine e;
    // Init has to come before the points and with their full number, since an engine refuses
    // points beyond it.
    e.Init(static_cast<int32_t>(Points.size()));
    for (const auto& [x, y] : Points) e.AddPoint(x, y);
    e.Compute(Start, End);
    return e;
}

}  // namespace

TEST(CubicSpline, NaturalAndClampedThroughThreePoints)
{
    const double x[] = {0, 1, 2}, y[] = {0, 1, 0};
    double y2[3];
    SplineSecondDerivatives(x, y, 3, SplineNaturalEnd, SplineNaturalEnd, y2);
    EXPECT_DOUBLE_EQ(y2[0], 0);
    // With unit spacing and zero at both ends the middle equation is 4 * y2[1] = 6 * ((0 - 1) - (1
    // - 0)) = -12, so y2[1] = -3.
    EXPECT_DOUBLE_EQ(y2[1], -3);
    EXPECT_DOUBLE_EQ(y2[2], 0);
    int32_t code = -1;
    // Halfway the straight part is 0.5 and the cubic part (0.125 - 0.5) * -3 / 6 = 0.1875,
    // together 0.6875.
    EXPECT_DOUBLE_EQ(SplineValue(x, y, y2, 3, 0.5, code), 0.6875);
    EXPECT_EQ(code, 0);

    // A start slope of 0 gives second derivatives 36/7, -30/7 and 0. At 0.5 that is 0.5 - 0.375 *
    // (36/7 - 30/7) / 6 = 0.446429, lower than the natural curve because this one leaves the first
    // point level.
    TCubicSplineInterpolationEngine clamped = SplineOf({{0, 0}, {1, 1}, {2, 0}}, 0, SplineNaturalEnd);
    EXPECT_NEAR(clamped.Evaluate(0.5), 0.446429, 1e-6);
    // A repeated abscissa brackets a zero-width interval.
    const double rx[] = {0, 1, 1}, ry[] = {0, 1, 2}, r2[] = {0, 0, 0};
    SplineValue(rx, ry, r2, 3, 1, code);
    EXPECT_EQ(code, 2);
}

TEST(CubicSpline, TwoPointsAreJoinedByAStraightLine)
{
    TCubicSplineInterpolationEngine e = SplineOf({{1, 2}, {3, 6}});
    // Two natural ends leave both second derivatives at zero, so the cubic part vanishes and the
    // line y = 2x through (1, 2) and (3, 6) remains.
    for (double x : {1.0, 1.5, 2.25, 3.0}) EXPECT_NEAR(e.Evaluate(x), 2 * x, 1e-12) << x;
}

TEST(CubicSpline, PointsAreKeptInAscendingOrderAndEqualAbscissaeAfterThoseThere)
{
    TCubicSplineInterpolationEngine e;
    e.Init(3);
    e.AddPoint(2, 5);
    e.AddPoint(1, 3);
    e.AddPoint(2, 7);
    EXPECT_EQ(e.X, (std::vector<double>{1, 2, 2}));
    EXPECT_EQ(e.Y, (std::vector<double>{3, 5, 7}));
    EXPECT_EQ(e.MinX, 1);
    EXPECT_EQ(e.MaxX, 2);
    EXPECT_EQ(e.PointCount, 3);
    // An abscissa of 0 would sort to the front, so the unchanged X below shows that the refused
    // point left no trace.
    EXPECT_FALSE(e.AddPoint(0, 0)) << "a full engine takes no more points";
    EXPECT_EQ(e.X, (std::vector<double>{1, 2, 2}));
}

TEST(CubicSpline, RangeOfEvaluation)
{
    TCubicSplineInterpolationEngine e = SplineOf({{0, 0}, {1, 1}, {2, 0}});
    struct Case {
        const char* What;
        double X;
        bool Inside;
    } cases[] = {
        {"within the slack above", 2 + 0.5e-7, true},
        {"beyond the slack above", 2 + 2e-7, false},
        {"within the slack below", -0.5e-7, true},
        {"beyond the slack below", -2e-7, false},
    };
    for (const Case& c : cases) {
        const double v = e.Evaluate(c.X);
        if (c.Inside) {
            // The curve is zero at both ends with a slope of 1.5 or -1.5, so half the slack moves
            // the value by about 0.75e-7, well inside the tolerance.
            EXPECT_NEAR(v, 0, 1e-6) << c.What;
            EXPECT_EQ(e.LastStatus, 0) << c.What;
        } else {
            EXPECT_EQ(v, EmptyReal) << c.What;
            EXPECT_EQ(e.LastStatus, 1) << c.What;
        }
    }
    // Clamped: the value at the bound nearer to x, marked as outside.
    int32_t code = 0;
    // The upper bound is the last point plus the slack, 2 + 1e-7, so the expected value is taken
    // there and not at 2.
    const double atBound = SplineValue(e.X.data(), e.Y.data(), e.Y2.data(), 3, 2 + 1e-7, code);
    EXPECT_DOUBLE_EQ(e.EvaluateClamped(5), atBound);
    EXPECT_EQ(e.LastStatus, 1);
    EXPECT_DOUBLE_EQ(e.EvaluateClamped(0.5), 0.6875);
    EXPECT_EQ(e.LastStatus, 0);
}

TEST(CubicSpline, EnginesThatGiveNoValue)
{
    TCubicSplineInterpolationEngine one = SplineOf({{1, 1}});
    EXPECT_FALSE(one.Computed);
    // Even x = 1, the engine's own point, gets no value, because one point spans no interval.
    for (double x : {0.0, 1.0, 2.0}) EXPECT_EQ(one.Evaluate(x), EmptyReal) << x;
    TCubicSplineInterpolationEngine none;
    EXPECT_EQ(none.Evaluate(0), EmptyReal);
    EXPECT_EQ(none.EvaluateClamped(0), EmptyReal) << "no points to clamp to";
    EXPECT_FALSE(none.IsEmpty()) << "an engine is always kept";
    // Repeated abscissae leave the second derivatives undefined: no value rather than NaN.
    TCubicSplineInterpolationEngine repeated = SplineOf({{0, 1}, {1, 2}, {1, 3}, {2, 1}});
    EXPECT_TRUE(repeated.Computed);
    // The second derivatives are solved as one coupled system, so the zero-width interval at 1
    // also spoils the intervals beside it, such as the one around 0.5.
    for (double x : {0.5, 1.0, 1.5}) {
        EXPECT_EQ(repeated.Evaluate(x), EmptyReal) << x;
        EXPECT_EQ(repeated.LastStatus, 1) << x;
    }
}

TEST(CubicSpline, StoredRecordReadsBackWithItsEnds)
{
    TCubicSplineInterpolationEngine e = SplineOf({{2, 1}, {0, 0}, {1, 3}}, 0, SplineNaturalEnd);
    TObjectStream s;
    e.Store(s);
    // The record is a 4-byte count, two 8-byte end conditions and 16 bytes for each of the three
    // points, 68 bytes in all. The second derivatives are not in it, so reading has to compute
    // them again.
    EXPECT_EQ(s.GetSize(), 4 + 8 + 8 + 3 * 16);
    s.SetPosition(0);
    TCubicSplineInterpolationEngine back(s);
    EXPECT_EQ(back.X, e.X);
    EXPECT_EQ(back.Y, e.Y);
    EXPECT_EQ(back.StartDerivative, 0);
    EXPECT_EQ(back.EndDerivative, SplineNaturalEnd);
    EXPECT_TRUE(back.Computed);
    for (double x : {0.0, 0.3, 1.7}) EXPECT_DOUBLE_EQ(back.Evaluate(x), e.Evaluate(x)) << x;

    TStreamableObject* copy = nullptr;
    e.GetCopy(copy);
    // The copy belongs to the caller and is taken over at once, so that it is freed even if the
    // assertion below leaves the test.
    std::unique_ptr<TStreamableObject> owned(copy);
    auto* c = dynamic_cast<TCubicSplineInterpolationEngine*>(copy);
    ASSERT_NE(c, nullptr);
    EXPECT_DOUBLE_EQ(c->Evaluate(0.3), e.Evaluate(0.3));
    EXPECT_EQ(c->StartDerivative, 0);
}

TEST(CubicSpline, DamagedPointCountsEndTheRecord)
{
    // One point follows each count: -1 is no count at all, 2 promises 16 bytes more than there
    // are, and 1000000 promises far more.
    for (int32_t count : {-1, 2, 1000000}) {
        TObjectStream s;
        s.WriteInteger(count);
        s.WriteDouble(SplineNaturalEnd);
        s.WriteDouble(SplineNaturalEnd);
        s.WriteDouble(1);
        s.WriteDouble(1);
        s.SetPosition(0);
        EXPECT_THROW(TCubicSplineInterpolationEngine{s}, EReadError) << count;
    }
}

TEST(CubicSpline, PlanesAreReproducedOnGrids)
{
    // Linear data has zero second derivatives under natural ends, so the splines must return the
    // plane itself, also between the unevenly spaced nodes.
    const double a = 2, b = -3, c = 0.5;
    const double first[] = {0, 1, 3}, second[] = {0, 2, 3, 5}, third[] = {0, 1};
    std::vector<double> grid;
    for (double x1 : first)
        for (double x2 : second) grid.push_back(a * x1 + b * x2 + c);
    // The third axis varies slowest: a whole 3 x 4 grid is stored for each x3. At x3 = 0.25 the
    // term 4 * x3 adds the 1 expected below.
    std::vector<double> layers;
    for (double x3 : third)
        for (double g : grid) layers.push_back(g + 4 * x3);
    for (auto [u, v] : {std::pair{0.0, 0.0}, {1.0, 3.0}, {0.4, 2.7}, {2.5, 4.1}}) {
        int32_t code = -1;
        EXPECT_NEAR(SplineValue2D(3, 4, first, second, grid.data(), u, v, code), a * u + b * v + c, 1e-12);
        EXPECT_EQ(code, 0);
        EXPECT_NEAR(SplineValue3D(3, 4, 2, first, second, third, layers.data(), u, v, 0.25, code),
                    a * u + b * v + c + 1, 1e-12);
    }
    // Rows follow the first axis, so (2, 3) is element 2 * 4 + 3 = 11, the last one: 6 - 15 + 0.5
    // = -8.5. A row of 3 or a column of -1 lies outside and gives the empty value.
    EXPECT_EQ(SplineGridValue(grid.data(), 3, 4, 2, 3), a * 3 + b * 5 + c);
    EXPECT_EQ(SplineGridValue(grid.data(), 3, 4, 3, 0), EmptyReal);
    EXPECT_EQ(SplineGridValue(grid.data(), 3, 4, 0, -1), EmptyReal);
}
