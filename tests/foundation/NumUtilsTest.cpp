#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/NumUtils.h"

TEST(EmptyValues, KeepTheirStoredBitPatterns)
{
    uint64_t bits;
    std::memcpy(&bits, &EmptyReal, sizeof bits);
    EXPECT_EQ(bits, 0xC376345785D8A000u);
    EXPECT_EQ(static_cast<uint32_t>(EmptyInt), 0x80000001u);
    EXPECT_EQ(static_cast<uint32_t>(OverflowInt), 0x80000002u);
}

TEST(Rounding, ToStep)
{
    struct Case { double value, step, expected; };
    const Case cases[] = {
        {2.5, 1, 2},   {3.5, 1, 4},      {-2.5, 1, -2},   {1.26, 0.5, 1.5},
        {0.75, 0.5, 1}, {0.25, 0.5, 0},  {7, 5, 5},       {12.5, 5, 10},
        {EmptyReal, 0.5, EmptyReal},     {3.3, 0, 3.3},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RoundToStep(c.value, c.step), c.expected) << c.value << " step " << c.step;
}

TEST(Rounding, UpToStep)
{
    struct Case { double value, step, expected; };
    const Case cases[] = {
        {10, 5, 10}, {10.0000001, 5, 10}, {10.1, 5, 15}, {0.01, 5, 5}, {0, 5, 0},
        {0.3, 0.1, 0.3}, {0.31, 0.1, 0.4}, {EmptyReal, 5, EmptyReal},
        // Multiples far from zero stay where they are (a fixed 1e-8 off the step moved them up).
        {300, 5, 300}, {1e6, 5, 1e6}, {2500, 0.5, 2500}, {300.0002, 5, 305},
        {-7, 5, -5}, {-10, 5, -10},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(RoundUpToStep(c.value, c.step), c.expected, 1e-12) << c.value << " step " << c.step;
}

TEST(Rounding, RealToIntChecked)
{
    struct Case { double value; int32_t expected; };
    const Case cases[] = {
        {2147483647.0, OverflowInt}, {2147483646.0, 2147483646}, {-2147483646.0, -2147483646},
        {-2147483647.0, OverflowInt}, {1e300, OverflowInt},      {NAN, OverflowInt},
        {0.5, 0}, {1.5, 2}, {-1.5, -2}, {2.4999, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(RealToIntChecked(c.value), c.expected) << c.value;
}

TEST(Rounding, RealExponent)
{
    struct Case { double value; int32_t expected; };
    const Case cases[] = {
        {0, 0}, {1, 0}, {9.5, 0}, {10, 1}, {123456, 5}, {-0.00123, -3},
        {9.9999999999999, 1},  // 12 significant digits round it up to 10
        {1e-300, -300}, {-1e17, 17},
    };
    for (const auto& c : cases) EXPECT_EQ(RealExponent(c.value), c.expected) << c.value;
}

TEST(EmptyArithmetic, MinMaxSkipEmptyOperands)
{
    EXPECT_EQ(MinIntNotEmpty(EmptyInt, 5), 5);
    EXPECT_EQ(MinIntNotEmpty(5, EmptyInt), 5);
    EXPECT_EQ(MinIntNotEmpty(EmptyInt, EmptyInt), EmptyInt);
    EXPECT_EQ(MinIntNotEmpty(-7, 5), -7);
    EXPECT_EQ(MaxIntNotEmpty(EmptyInt, -5), -5);
    EXPECT_EQ(MaxIntNotEmpty(3, 4), 4);
    EXPECT_EQ(MaxRealNotEmpty(-3, EmptyReal), -3);
    EXPECT_EQ(MaxRealNotEmpty(EmptyReal, EmptyReal), EmptyReal);
    EXPECT_EQ(MinRealNotEmpty(EmptyReal, -2e17), -2e17);
    EXPECT_EQ(MinRealNotEmpty(1, 2), 1);
    EXPECT_EQ(MaxUnsigned(0x80000000u, 5), 0x80000000u);
}

TEST(EmptyArithmetic, Sums)
{
    double sum = EmptyReal;
    AddNotEmpty(sum, EmptyReal);
    EXPECT_EQ(sum, EmptyReal);
    AddNotEmpty(sum, 2.5);
    EXPECT_EQ(sum, 2.5);
    AddNotEmpty(sum, EmptyReal);
    AddNotEmpty(sum, 1e17);
    EXPECT_EQ(sum, 2.5);
    AddNotEmpty(sum, -1);
    EXPECT_EQ(sum, 1.5);

    int32_t isum = EmptyInt;
    AddNotEmptyInt(isum, 0x7FFFFFFF);
    AddNotEmptyInt(isum, EmptyInt);
    EXPECT_EQ(isum, EmptyInt);
    AddNotEmptyInt(isum, 0);
    EXPECT_EQ(isum, 0);
    AddNotEmptyInt(isum, -4);
    AddNotEmptyInt(isum, 10);
    EXPECT_EQ(isum, 6);
}

TEST(EmptyArithmetic, ProductsAndQuotients)
{
    EXPECT_EQ(MulNotEmpty(2, 3), 6);
    EXPECT_EQ(MulNotEmpty(EmptyReal, 3), EmptyReal);
    EXPECT_EQ(MulNotEmpty(3, EmptyReal), EmptyReal);
    EXPECT_EQ(MulIntReal(4, 0.5), 2);
    EXPECT_EQ(MulIntReal(EmptyInt, 0.5), EmptyReal);
    EXPECT_EQ(MulIntReal(4, EmptyReal), EmptyReal);
    EXPECT_EQ(DivNotEmpty(1, 4), 0.25);
    EXPECT_EQ(DivNotEmpty(1, 0), EmptyReal);
    EXPECT_EQ(DivNotEmpty(EmptyReal, 2), EmptyReal);
    EXPECT_EQ(DivNotEmpty(2, EmptyReal), EmptyReal);

    double r = 0;
    ZeroToEmptyReal(r);
    EXPECT_EQ(r, EmptyReal);
    r = 0.1;
    ZeroToEmptyReal(r);
    EXPECT_EQ(r, 0.1);
    int32_t i = 0;
    ZeroToEmptyInt(i);
    EXPECT_EQ(i, EmptyInt);
}

TEST(TableLookup, InterpolatesAndClampsAtTheEnds)
{
    const double xs[] = {0, 10, 20};
    const double ys[] = {1, 2, 4};
    struct Case { double x, expected; };
    const Case cases[] = {{-5, 1}, {0, 1}, {5, 1.5}, {10, 2}, {15, 3}, {20, 4}, {25, 4}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(TableLookupLinear(xs, ys, 3, c.x), c.expected) << c.x;
}

TEST(TableLookup, StepInTheTableAndDegenerateTables)
{
    // Two equal x values make a step: the second point's value holds at the step.
    const double xs[] = {0, 10, 10, 20};
    const double ys[] = {0, 1, 5, 6};
    EXPECT_DOUBLE_EQ(TableLookupLinear(xs, ys, 4, 10), 1);
    EXPECT_DOUBLE_EQ(TableLookupLinear(xs, ys, 4, 15), 5.5);
    EXPECT_DOUBLE_EQ(TableLookupLinear(xs, ys, 1, 7), 0);
    EXPECT_EQ(TableLookupLinear(xs, ys, 0, 7), EmptyReal);
}

TEST(Geometry, LineDistanceAndSide)
{
    struct Case { TRealPoint p0, p1, p2; double distance; bool side; };
    const Case cases[] = {
        {{0, 5}, {0, 0}, {10, 0}, 5, false},
        {{0, -5}, {0, 0}, {10, 0}, 5, true},
        {{0, 5}, {3, 0}, {3, 9}, 3, false},
        {{6, 5}, {3, 0}, {3, 9}, 3, true},
        {{0, 0}, {0, 2}, {2, 0}, std::sqrt(2.0), true},
        {{1, 1}, {0, 0}, {2, 2}, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(PointLineDistance(c.p0, c.p1, c.p2), c.distance, 1e-12) << c.p0.X << "," << c.p0.Y;
        EXPECT_EQ(PointSideOfLine(c.p0, c.p1, c.p2), c.side) << c.p0.X << "," << c.p0.Y;
    }
}

TEST(Geometry, PerpendicularFootFromEitherSide)
{
    struct Case { TRealPoint p0, p1, p2, foot; };
    const Case cases[] = {
        {{5, 5}, {0, 0}, {10, 0}, {5, 0}},
        {{5, -5}, {0, 0}, {10, 0}, {5, 0}},
        {{0, 5}, {3, 0}, {3, 9}, {3, 5}},
        {{0, 2}, {0, 0}, {4, 4}, {1, 1}},
        {{2, 0}, {4, 4}, {0, 0}, {1, 1}},
        {{7, 7}, {1, 1}, {1, 1}, {1, 1}},  // a segment of no length has no direction
    };
    for (const auto& c : cases) {
        TRealPoint foot{-99, -99};
        PerpendicularFoot(c.p0, c.p1, c.p2, foot);
        EXPECT_NEAR(foot.X, c.foot.X, 1e-9) << c.p0.X << "," << c.p0.Y;
        EXPECT_NEAR(foot.Y, c.foot.Y, 1e-9) << c.p0.X << "," << c.p0.Y;
    }
}

TEST(Geometry, PointOnSegment)
{
    struct Case { TRealPoint p0; bool on; };
    const TRealPoint a{0, 0}, b{10, 5};
    const Case cases[] = {{{0, 0}, true}, {{10, 5}, true}, {{4, 2}, true}, {{4, 2.1}, false},
                          {{12, 6}, false}, {{-2, -1}, false}};
    for (const auto& c : cases) EXPECT_EQ(PointOnSegment(c.p0, a, b), c.on) << c.p0.X << "," << c.p0.Y;
}

TEST(Geometry, NearestPointOfSegment)
{
    struct Case { TRealPoint p0, p1, p2; double distance; TRealPoint nearest; bool onPerpendicular; };
    const Case cases[] = {
        {{15, 0}, {0, 0}, {10, 0}, 5, {10, 0}, false},
        {{-3, 4}, {0, 0}, {10, 0}, 5, {0, 0}, false},
        {{4, 3}, {0, 0}, {10, 0}, 3, {4, 0}, true},
        {{5, -20}, {5, 0}, {5, 10}, 20, {5, 0}, false},
        {{3, 4}, {0, 0}, {0, 0}, 5, {0, 0}, false},
    };
    for (const auto& c : cases) {
        TRealPoint nearest;
        bool onPerp = !c.onPerpendicular;
        EXPECT_NEAR(PointSegmentNearest(c.p0, c.p1, c.p2, nearest, onPerp), c.distance, 1e-9);
        EXPECT_NEAR(nearest.X, c.nearest.X, 1e-9);
        EXPECT_NEAR(nearest.Y, c.nearest.Y, 1e-9);
        EXPECT_EQ(onPerp, c.onPerpendicular) << c.p0.X << "," << c.p0.Y;
    }
}

TEST(Compare, NumbersAnswerSign)
{
    EXPECT_EQ(CompareInt(EmptyInt, 0), -1);
    EXPECT_EQ(CompareInt(3, 3), 0);
    EXPECT_EQ(CompareInt(2147483647, -2147483647 - 1), 1);
    EXPECT_EQ(CompareReals(0.1, 0.2), -1);
    EXPECT_EQ(CompareReals(-0.0, 0.0), 0);
    EXPECT_EQ(CompareReals(1e17, EmptyReal), 1);
}

TEST(Compare, TextsByUserLocale)
{
    struct Case { const char* a; const char* b; int expected; };
    const Case cases[] = {
        {"abc", "abd", -1}, {"same", "same", 0}, {"b", "a", 1},
        {"a", "B", -1},   // not by code: "B" comes before "a" there
        {"ą", "b", -1},   // an accented letter sorts beside its base letter
        {"Ж", "З", -1}, {"", "a", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareStrLocale(c.a, c.b), c.expected) << c.a << " / " << c.b;
        EXPECT_EQ(CompareStrLocale(c.b, c.a), -c.expected) << c.b << " / " << c.a;
    }
    EXPECT_NE(CompareStrLocale("a", "A"), 0);  // case-sensitive
}

TEST(Bits, TestSetAndClear)
{
    EXPECT_TRUE(IsBitSet(0x80000000u, 31));
    EXPECT_FALSE(IsBitSet(0x80000000u, 30));
    EXPECT_TRUE(IsBitSet(0x2u, 33));  // bit numbers wrap at 32
    EXPECT_TRUE(IsBitSet64(63, 0x8000000000000000u));
    EXPECT_FALSE(IsBitSet64(31, 0x8000000000000000u));

    uint32_t u = 0;
    SetBit(u, 31);
    SetBit(u, 0);
    EXPECT_EQ(u, 0x80000001u);
    ClearBit(u, 31);
    EXPECT_EQ(u, 1u);
    int32_t i = 0;
    SetBit(i, 31);
    EXPECT_EQ(i, -2147483647 - 1);
    ClearBit(i, 31);
    EXPECT_EQ(i, 0);

    uint64_t w = 0;
    SetBit64(w, 40);
    SetBit64(w, 63);
    EXPECT_EQ(w, 0x8000010000000000u);
    ClearBit64(w, 40);
    EXPECT_EQ(w, 0x8000000000000000u);
    SetBit64Flag(w, 32, true);
    SetBit64Flag(w, 63, false);
    EXPECT_EQ(w, 0x100000000u);

    uint8_t b = 0x10;
    SetBitInByte(b, 9);
    EXPECT_EQ(b, 0x10);
    SetBitInByte(b, 7);
    EXPECT_EQ(b, 0x90);
}

TEST(Bits, FlagMasks)
{
    uint16_t w = 0x00F0;
    SetWordFlags(w, 0x8001, true);
    EXPECT_EQ(w, 0x80F1);
    SetWordFlags(w, 0x00F1, false);
    EXPECT_EQ(w, 0x8000);

    uint32_t f = 0;
    SetFlags(f, 0xC0000000u, true);
    SetLongFlags(f, 0x3, true);
    EXPECT_EQ(f, 0xC0000003u);
    SetLongFlags(f, 0x80000001u, false);
    SetFlags(f, 0x2, false);
    EXPECT_EQ(f, 0x40000000u);
}
