// Numbers by picture, with the locale's separators.
#include <gtest/gtest.h>

#include "platform/rtl/FormatFloat.h"

namespace {

TEST(FormatFloat, Pictures)
{
    TFormatSettings fs;
    fs.DecimalSeparator = ",";
    fs.ThousandSeparator = " ";
    struct Case {
        const char* Picture;
        double Value;
        const char* Expected;
    } cases[] = {
        {"0.00", 3.14159, "3,14"},
        {"0.00", 3, "3,00"},
        {"0", 2.5, "3"},                      // halves away from zero, as the library rounds
        {"0", -2.5, "-3"},
        {"00", 7, "07"},
        {"#.##", 0.5, ",5"},
        {"#,##0.0", 1234567.89, "1 234 567,9"},
        {"#,##0.0", 12.34, "12,3"},
        {"0.0", -0.04, "0,0"},                // rounds to nothing: no sign
        {"0.00 m", 1.5, "1,50 m"},
        {"'Total: '0", 7, "Total: 7"},
        {"\"[\"0\"]\"", 7, "[7]"},
        {"0.00;(0.00);zero", -1.5, "(1,50)"},
        {"0.00;(0.00);zero", 0, "zero"},
        {"0.00;(0.00);zero", 2, "2,00"},
        {"0.00E+00", 12345, "1,23E+04"},
        {"0.0E-0", 0.00125, "1,3E-3"},
        {"0.###", 2.1, "2,1"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.Picture, c.Value, fs), c.Expected) << c.Picture << " " << c.Value;
}

TEST(FormatFloat, TakesTheProgramSeparators)
{
    const std::string saved = FormatSettings.DecimalSeparator;
    FormatSettings.DecimalSeparator = ",";
    EXPECT_EQ(FormatFloat("0.00", 0.25), "0,25");
    FormatSettings.DecimalSeparator = ".";
    EXPECT_EQ(FormatFloat("0.00", 0.25), "0.25");
    FormatSettings.DecimalSeparator = saved;
}

}  // namespace
