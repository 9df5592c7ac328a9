// Settings between characteristic points and the regulator curves.
#include <gtest/gtest.h>

#include "catalog16/DztCurves.h"
#include "foundation/EmptyValues.h"

TEST(DztCurves, InterpolatedSettingsRoundTowardsTheLargerValue)
{
    struct Case {
        double Value;
        double Tolerance;
        bool Exchanged;
        double Setting;
        double Reached;
    } cases[] = {
        // (2, 10) to (3, 20): 15 lies at 2.5, which the step 2.5 reaches exactly.
        {15, 0.025, false, 2.5, 15},
        {15, 0.025, true, 2.5, 15},
        // 14 lies at 2.4: rounding up stops at 2.5 (15 is within 10 %), down at 2.4.
        {14, 0.1, false, 2.5, 15},
        {14, 0.1, true, 2.4, 14},
        // Close enough to the larger point: that point.
        {19.8, 0.025, false, 3, 20},
    };
    for (const Case& c : cases) {
        double y = c.Value;
        const double x = c.Exchanged ? InterpolateSetting2(y, 10, 20, 2, 3, c.Tolerance)
                                     : InterpolateSetting(y, 10, 20, 2, 3, c.Tolerance);
        EXPECT_NEAR(x, c.Setting, 1e-9) << c.Value << " " << c.Exchanged;
        EXPECT_NEAR(y, c.Reached, 1e-9) << c.Value << " " << c.Exchanged;
    }
    double y = 7;
    EXPECT_EQ(InterpolateSetting(y, 10, 10, 2, 3, 0.1), 3);
    EXPECT_EQ(y, 7);

    EXPECT_NEAR(EvalPolynomial4(2, 1, 1, EmptyReal, 1, EmptyReal), 1 + 2 + 8, 1e-12);
    EXPECT_EQ(EvalPolynomial4(EmptyReal, 1, 1, 1, 1, 1), EmptyReal);
    EXPECT_EQ(EvalPolynomial4(2, EmptyReal, 1, 1, 1, 1), EmptyReal);
}

TEST(DztCurves, TablesByValueAndFlow)
{
    // Sizes 0 to 2 share one table.
    for (double v : {5.0, 12.0, 20.0, 40.0}) {
        EXPECT_EQ(RegLowFlowForValue(2, v), RegLowFlowForValue(0, v));
        EXPECT_EQ(RegHighFlowForValue(2, v), RegHighFlowForValue(0, v));
        EXPECT_EQ(RegSettingFor(2, v, 0.3), RegSettingFor(0, v, 0.3));
    }
    // A value within 0.001 below a row takes that row; below the first and above the last clamp.
    EXPECT_EQ(RegLowFlowForValue(0, 7.41 + 0.0005), 0.048);
    EXPECT_GT(RegLowFlowForValue(0, 7.41 + 0.0015), 0.048);
    EXPECT_EQ(RegLowFlowForValue(0, 1.0), 0.048);
    EXPECT_EQ(RegLowFlowForValue(3, 100.0), 0.3784);
    EXPECT_NEAR(RegHighFlowForValue(6, (4.869 + 8.897) / 2), (3.4892 + 4.793) / 2, 1e-9);
    // Settings: the row lines at the flow, interpolated.
    const double l5 = RegMinSettingValue(4, 1.0);
    const double l30 = RegMaxSettingValue(4, 1.0);
    EXPECT_NEAR(l5, 7.808 + (3.973 - 7.808) * (1.0 - 0.1525) / (1.5742 - 0.1525), 1e-9);
    EXPECT_EQ(RegSettingFor(4, l5 - 1, 1.0), 5);
    EXPECT_EQ(RegSettingFor(4, l30 + 1, 1.0), 30);
    const double l10 = 12.877 + (7.808 - 12.877) * (1.0 - 0.2184) / (2.2459 - 0.2184);
    EXPECT_NEAR(RegSettingFor(4, (l5 + l10) / 2, 1.0), 7.5, 1e-9);
    // The first and last row lines extrapolate beyond their points.
    EXPECT_NEAR(RegMinSettingValue(0, 0.0), 7.41 + (3.431 - 7.41) * (0 - 0.048) / (0.5005 - 0.048), 1e-9);
    EXPECT_NEAR(RegMaxSettingValue(0, 2.0), 32.864 + (27.719 - 32.864) * (2.0 - 0.1179) / (1.1956 - 0.1179), 1e-9);

    TRegCurveTable table = {};
    GetRegCurveTable(5, table);
    EXPECT_EQ(table[2][0], 15);
    EXPECT_EQ(table[5][4], 5.7301);
    GetRegCurveTable(7, table);
    EXPECT_EQ(table[5][4], 5.7301);
    for (double r : {RegLowFlowForValue(7, 5), RegHighFlowForValue(-1, 5), RegSettingFor(12, 5, 1),
                     RegMinSettingValue(7, 1), RegMaxSettingValue(7, 1)})
        EXPECT_EQ(r, EmptyReal);
}

TEST(DztCurves, FittedCurvesAndPositions)
{
    EXPECT_EQ(RegCurveMidA(7, EmptyReal), RegCurveMidA(7, 20));
    EXPECT_EQ(RegCurveMidB(7, EmptyReal), RegCurveMidB(7, 40));
    EXPECT_NEAR(RegCurveHighA(11, 16), -0.0030432 * 4 + 1.5274659 * 16 + 49.7448232, 1e-9);
    EXPECT_NEAR(RegCurveLowB(9, 25), -3.2141e-05 * 5 + 0.021112324 * 25 + 0.770664243, 1e-12);
    for (double r : {RegCurveLowA(6, 20), RegCurveMidA(12, 20), RegCurveHighB(10, 20), RegPositionB(10, 20, 5)})
        EXPECT_EQ(r, EmptyReal);

    const double low = RegCurveLowA(8, 30);
    const double mid = RegCurveMidA(8, 30);
    const double high = RegCurveHighA(8, 30);
    EXPECT_NEAR(RegPositionA(8, 30, low), 12.5, 1e-9);
    EXPECT_NEAR(RegPositionA(8, 30, high), -12.5, 1e-9);
    EXPECT_EQ(RegPositionA(8, 30, mid), 0);
    EXPECT_NEAR(RegPositionA(8, 30, (low + mid) / 2), 6.25, 1e-9);
    EXPECT_NEAR(RegPositionB(9, EmptyReal, RegCurveHighB(9, 40)), -12.5, 1e-9);
}
