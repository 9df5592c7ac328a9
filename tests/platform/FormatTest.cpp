#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct FormatCase {
    const char* fmt;
    TFormatArgs args;
    const char* expected;
};

TEST(Format, SpecifiersAsTheClassLibraryFormatsThem)
{
    const FormatCase cases[] = {
        {"%d|%5d|%-5d|", {42, 42, 42}, "42|   42|42   |"},
        {"%.3d %.3d", {-5, 1234}, "-005 1234"},
        {"%d", {int64_t{-9000000000}}, "-9000000000"},
        {"%u", {-1}, "4294967295"},
        {"%x %.4x %X", {255, 255, int64_t{-1}}, "FF 00FF FFFFFFFFFFFFFFFF"},
        {"%x", {-1}, "FFFFFFFF"},
        {"%s and %s", {"a", std::string("b")}, "a and b"},
        {"%1:s %0:s %s", {"a", "b"}, "b a b"},
        {"%*d|%-*.*s|", {4, 7, 6, 2, "abcdef"}, "   7|ab    |"},
        {"%S %D %G", {"x", 3, 2.5}, "x 3 2.5"},
        {"100%% %s", {'c'}, "100% c"},
        {"%5s|%.1s", {"ёж", "ёж"}, "   ёж|ё"},
        {"%g|%g|%g", {1000.0, 0.1, 1.0 / 3}, "1000|0.1|0.333333333333333"},
        {"%g|%g", {1e20, -1.5e-7}, "1E020|-1.5E-007"},
        {"%.3g", {1234.5}, "1.23E003"},
        {"%e|%.3e", {1000.0, -0.000123456}, "1.00000000000000E+003|-1.23E-004"},
        {"%f|%.1f|%.0f", {2.5, 0.25, 2.5}, "2.50|0.3|3"},
        {"%8.2f|%-8.2f|", {3.14159, 3.14159}, "    3.14|3.14    |"},
        {"%n|%.0n", {1234567.891, -1234.5}, "1,234,567.89|-1,235"},
        {"%m", {-5.0}, "-5.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(c.fmt, c.args), c.expected) << c.fmt;
}

TEST(Format, WrongOrMissingArgumentRaisesConvertError)
{
    const FormatCase bad[] = {
        {"%d", {3.5}, "Format '%d' invalid or incompatible with argument"},
        {"%f", {3}, "Format '%f' invalid or incompatible with argument"},
        {"%g", {int64_t{3}}, "Format '%g' invalid or incompatible with argument"},
        {"%s", {3}, "Format '%s' invalid or incompatible with argument"},
        {"%d", {"7"}, "Format '%d' invalid or incompatible with argument"},
        {"%d", {true}, "Format '%d' invalid or incompatible with argument"},
        {"%p", {1}, "Format '%p' invalid or incompatible with argument"},
        {"%*d", {"x", 1}, "Format '%*d' invalid or incompatible with argument"},
        {"%z", {1}, "Format '%z' invalid or incompatible with argument"},
        {"50%", {}, "Format '50%' invalid or incompatible with argument"},
        {"%s %s", {"a"}, "No argument for format '%s %s'"},
        {"%2:s", {"a", "b"}, "No argument for format '%2:s'"},
    };
    for (const auto& c : bad) {
        try {
            Format(c.fmt, c.args);
            ADD_FAILURE() << c.fmt << " did not raise";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, c.expected);
        }
    }
}

TEST(Format, UsesTheGivenDecimalSeparator)
{
    TFormatSettings fs;
    fs.DecimalSeparator = ",";
    fs.ThousandSeparator = " ";
    const TFormatArg args[] = {2.5, 1234.5};
    EXPECT_EQ(Format("%g %n", args, 2, fs), "2,5 1 234,50");
    EXPECT_EQ(FloatToStrF(0.5, ffFixed, 15, 1, fs), "0,5");
}

struct FloatCase {
    double value;
    TFloatFormat format;
    int precision, digits;
    const char* expected;
};

TEST(FloatToStrF, FormsPrecisionAndRounding)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const FloatCase cases[] = {
        {1000, ffExponent, 15, 3, "1.00000000000000E+003"},
        {0, ffExponent, 4, 2, "0.000E+00"},
        {123.456, ffExponent, 6, 0, "1.23456E+2"},
        {-0.00123, ffExponent, 3, 1, "-1.23E-3"},
        {9.5, ffExponent, 1, 0, "1E+1"},
        {1234.5678, ffFixed, 15, 2, "1234.57"},
        {1234.5678, ffFixed, 4, 2, "1235.00"},   // precision limits significant digits first
        {0.125, ffFixed, 15, 2, "0.13"},         // halves round up on the decimal digits
        {2.675, ffFixed, 15, 2, "2.67"},         // 2.675 is stored a hair below
        {99.96, ffFixed, 15, 1, "100.0"},
        {-0.001, ffFixed, 15, 2, "0.00"},
        {1e20, ffFixed, 15, 2, "1E20"},
        {1234567.891, ffNumber, 15, 2, "1,234,567.89"},
        {-999.5, ffNumber, 15, 0, "-1,000"},
        {12.5, ffGeneral, 15, 0, "12.5"},
        {0.1 + 0.2, ffGeneral, 15, 0, "0.3"},
        {1234567890.123456789, ffGeneral, 15, 0, "1234567890.12346"},
        {1234567890123456.0, ffGeneral, 15, 0, "1.23456789012346E15"},
        {1e15, ffGeneral, 15, 0, "1E15"},
        {1e14, ffGeneral, 15, 0, "100000000000000"},
        {1e100, ffGeneral, 15, 0, "1E100"},
        {0.0001, ffGeneral, 15, 0, "0.0001"},
        {0.0000442615029219009, ffGeneral, 15, 0, "4.42615029219009E-5"},
        {9.96, ffGeneral, 2, 0, "10"},
        {-2.5e-10, ffGeneral, 15, 2, "-2.5E-10"},
        {nan, ffGeneral, 15, 0, "NAN"},
        {-inf, ffFixed, 15, 2, "-INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), c.expected)
            << c.value << " format " << c.format << " " << c.precision << "/" << c.digits;
    EXPECT_EQ(FloatToStr(100), "100");
    EXPECT_EQ(FloatToStr(-2.5), "-2.5");
}

TEST(StrReal, ScientificAndFixedWidthForms)
{
    struct Case {
        double value;
        int width, decimals;
        const char* expected;
    } cases[] = {
        {1000, 20, -1, " 1.00000000000E+0003"},
        {-1000, 20, -1, "-1.00000000000E+0003"},
        {0, 20, -1, " 0.00000000000E+0000"},
        {0.000123456789, 20, -1, " 1.23456789000E-0004"},
        {9.99999999999999, 20, -1, " 1.00000000000E+0001"},
        {1.5e-7, 12, -1, " 1.500E-0007"},
        {2, 5, -1, " 2.0E+0000"},            // at least one decimal
        {1024, 40, -1, "               1.02400000000000000E+0003"},
        {1e300, 26, -1, " 1.00000000000000005E+0300"},  // digits of the stored value
        {1234.5678, 0, 2, "1234.57"},
        {2.5, 8, 1, "     2.5"},
        {12.5, 4, 3, "12.500"},              // never cut to the width
        {-0.4, 0, 0, "-0"},                  // the sign stays; callers clean it up
        {1e20, 0, 1, "100000000000000000000.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(StrReal(c.value, c.width, c.decimals), c.expected) << c.value;
    // The decimal exponent sits in characters 16..20 of the 20-character form.
    EXPECT_EQ(StrReal(12345.0, 20).substr(15), "+0004");
    EXPECT_EQ(StrReal(-0.05, 20).substr(15), "-0002");
}

}  // namespace
