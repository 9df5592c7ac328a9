#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlMath.h"

namespace {

TEST(Round, HalvesToEvenAndRangeErrors)
{
    const struct { double x; int64_t r; } cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.5, 0}, {1.5, 2}, {-0.5, 0}, {2.4999999, 2}, {-3.7, -4},
        {4503599627370497.0, 4503599627370497}, {-9223372036854775808.0, INT64_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(Round(c.x), c.r) << c.x;
    EXPECT_EQ(Trunc(-2.7), -2);
    EXPECT_EQ(Trunc(2.7), 2);
    for (double bad : {std::nan(""), 9223372036854775808.0, -1e19, std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(Round(bad), EInvalidOp) << bad;
        EXPECT_THROW(Trunc(bad), EInvalidOp) << bad;
    }
}

TEST(CheckedArithmetic, RaisesTheMathErrors)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        std::function<double()> f;
        const char* error;  // class name, or nullptr with the value
        double value;
    } cases[] = {
        {"6/3", [] { return CheckedDiv(6, 3); }, nullptr, 2},
        {"1/0", [] { return CheckedDiv(1, 0); }, "EZeroDivide", 0},
        {"-1/0", [] { return CheckedDiv(-1, 0); }, "EZeroDivide", 0},
        {"0/0", [] { return CheckedDiv(0, 0); }, "EInvalidOp", 0},
        {"1e308/1e-10", [] { return CheckedDiv(1e308, 1e-10); }, "EOverflow", 0},
        {"1e200*1e200", [] { return CheckedMul(1e200, 1e200); }, "EOverflow", 0},
        {"1e308+1e308", [] { return CheckedAdd(1e308, 1e308); }, "EOverflow", 0},
        {"-1e308-1e308", [] { return CheckedSub(-1e308, 1e308); }, "EOverflow", 0},
        {"inf-inf", [inf] { return CheckedSub(inf, inf); }, "EInvalidOp", 0},
        {"nan+1", [] { return CheckedAdd(std::nan(""), 1); }, "EInvalidOp", 0},
        {"sqrt(-1)", [] { return CheckedSqrt(-1); }, "EInvalidOp", 0},
        {"sqrt(9)", [] { return CheckedSqrt(9); }, nullptr, 3},
        {"ln(0)", [] { return CheckedLn(0); }, "EZeroDivide", 0},
        {"ln(-1)", [] { return CheckedLn(-1); }, "EInvalidOp", 0},
        {"exp(1000)", [] { return CheckedExp(1000); }, "EOverflow", 0},
        {"exp(-1000)", [] { return CheckedExp(-1000); }, nullptr, 0},
        {"(-8)^(1/3)", [] { return CheckedPower(-8, 1.0 / 3); }, "EInvalidOp", 0},
        {"0^-1", [] { return CheckedPower(0, -1); }, "EZeroDivide", 0},
        {"(-2)^3", [] { return CheckedPower(-2, 3); }, nullptr, -8},
        {"CheckFloat(inf)", [inf] { return CheckFloat(inf); }, "EOverflow", 0},
        {"CheckFloat(nan)", [] { return CheckFloat(std::nan("")); }, "EInvalidOp", 0},
    };
    for (const auto& c : cases) {
        try {
            const double r = c.f();
            EXPECT_EQ(c.error, nullptr) << c.what << " gave " << r;
            if (!c.error) { EXPECT_DOUBLE_EQ(r, c.value) << c.what; }
        } catch (const EMathError& e) {
            ASSERT_NE(c.error, nullptr) << c.what << " raised " << e.ClassName();
            EXPECT_EQ(e.ClassName(), c.error) << c.what;
        }
    }
}

TEST(CheckedArithmetic, IntegerErrors)
{
    EXPECT_THROW(CheckedIntDiv(1, 0), EDivByZero);
    EXPECT_THROW(CheckedIntMod(1, 0), EDivByZero);
    EXPECT_THROW(CheckedInt64Div(1, 0), EDivByZero);
    EXPECT_THROW(CheckedIntDiv(INT_MIN, -1), EIntOverflow);
    EXPECT_THROW(CheckedIntAdd(INT_MAX, 1), EIntOverflow);
    EXPECT_THROW(CheckedIntSub(INT_MIN, 1), EIntOverflow);
    EXPECT_THROW(CheckedIntMul(65536, 65536), EIntOverflow);
    EXPECT_EQ(CheckedIntDiv(-7, 2), -3);
    EXPECT_EQ(CheckedIntMod(-7, 2), -1);
    EXPECT_EQ(CheckedIntMod(INT_MIN, -1), 0);
    EXPECT_EQ(CheckedInt64Div(INT64_MIN, 2), INT64_MIN / 2);
}

}  // namespace
