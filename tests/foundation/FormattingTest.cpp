#include <gtest/gtest.h>

#include <vector>

#include "foundation/Tools.h"
#include "foundation/Formatting.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

struct RealCase {
    const char* label;
    int width;
    int decimals;
    double x;
    const char* expected;
};

} // namespace

TEST(Formatting, RealToTextOutputs)
{
    const RealCase cases[] = {
        {"empty gives blanks", 8, 2, EmptyReal, "        "},
        {"empty width 0", 0, 2, EmptyReal, ""},
        {"fixed right-aligned", 8, 2, 3.14159, "    3.14"},
        {"decimals reduced to fit", 4, 3, 12.5, "12.5"},
        {"decimals reduced to none", 3, 2, 123.4, "123"},
        {"too wide even without decimals", 2, 2, 12345.0, "12345"},
        {"width 0 keeps natural width", 0, 2, 2.5, "2.50"},
        {"negative zero cleaned", 0, 0, -0.4, " 0"},
        {"negative zero cleaned in width", 4, 0, -0.2, "   0"},
        {"negative", 7, 1, -2.25, "   -2.3"},
        {"significant digits fit", 10, -1, 2.5, "       2.5"},
        {"significant digits integer", 5, -1, 3.0, "    3"},
        {"significant long value in scientific form", 6, -1, 1234567.891, "1.2E+6"},
        {"significant small value", 8, -1, 0.000123456789, "1.235E-4"},
        {"significant negative", 7, -1, -1234567.0, "-1.2E+6"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RealToText(c.width, c.decimals, c.x), c.expected) << c.label;
}

TEST(Formatting, ShortAndFitForms)
{
    EXPECT_EQ(RealToShortText(14, 2.5), "2.5");
    EXPECT_EQ(RealToShortText(14, 3.0), "3");
    EXPECT_EQ(RealToShortText(14, -0.125), "-0.125");
    EXPECT_EQ(RealToShortText(14, EmptyReal), "");
    // A value too large for decimals keeps its trailing zeros.
    const std::string huge = RealToShortText(14, 1e50);
    EXPECT_EQ(huge.size(), 51u) << huge;
    EXPECT_EQ(huge.back(), '0') << huge;
    EXPECT_EQ(IntToShortText(42), "42");
    EXPECT_EQ(IntToShortText(EmptyInt), "");

    const RealCase fit[] = {
        {"small value takes all decimals", 6, 0, 0.5, "0.5000"},
        {"one integer digit", 6, 0, 3.14159, "3.1416"},
        {"negative takes a decimal less", 6, 0, -3.14159, "-3.142"},
        {"no room for decimals", 3, 0, 12345.0, "12345"},
        {"rounding pushes the point to the end", 4, 0, 99.99, "100"},
        {"empty", 5, 0, EmptyReal, "     "},
    };
    for (const auto& c : fit) EXPECT_EQ(RealToTextFit(c.width, c.x), c.expected) << c.label;

    EXPECT_EQ(RealToTextDigits(12, 1234.56), " 1.235E+0003");
    EXPECT_EQ(RealToTextDigits(12, -0.001), "-1.000E-0003");
    EXPECT_EQ(RealToTextDigits(12, EmptyReal), "");
}

TEST(Formatting, RealsCarryTheUsersDecimalSeparator)
{
    const std::string saved = LocaleDecimalSeparator;
    for (const char* sep : {",", "\u066B"}) {
        LocaleDecimalSeparator = sep;
        const std::string s = sep;
        EXPECT_EQ(RealToText(10, -1, 2.5), "       2" + s + "5") << sep;
        EXPECT_EQ(RealToText(8, 2, -3.14159), "   -3" + s + "14") << sep;
        EXPECT_EQ(RealToShortText(14, 2.5), "2" + s + "5") << sep;
        EXPECT_EQ(RealToShortText(14, 3.0), "3") << sep;
        EXPECT_EQ(RealToShortText(14, 120.0), "120") << sep;
        EXPECT_EQ(RealToText(6, -1, 1234567.891), "1" + s + "2E+6") << sep;
        EXPECT_EQ(RealToTextFit(6, 3.14159), "3" + s + "1416") << sep;
    }
    LocaleDecimalSeparator = "";
    EXPECT_EQ(RealToShortText(14, 0.25), "0.25");
    LocaleDecimalSeparator = saved;
}

TEST(Formatting, IntegerKindsAndTheirEmptyValues)
{
    EXPECT_EQ(IntToText(EmptyInt, 0), "");
    EXPECT_EQ(IntToText(EmptyInt, 4), "    ");
    EXPECT_EQ(IntToText(-17, 5), "  -17");
    EXPECT_EQ(IntToText(123456, 3), "123456");
    EXPECT_EQ(SmallIntToText(EmptySmallInt, 3), "   ");
    EXPECT_EQ(SmallIntToText(-32767, 7), " -32767");
    EXPECT_EQ(WordToText(EmptyWord, 2), "  ");
    EXPECT_EQ(WordToText(65534, 6), " 65534");
    EXPECT_EQ(ByteToText(EmptyByte, 3), "   ");
    EXPECT_EQ(ByteToText(254, 4), " 254");
    EXPECT_EQ(ScaleValue(2.0, EmptyReal), EmptyReal);
    EXPECT_EQ(ScaleValue(2.0, 1.5), 3.0);
}

TEST(Formatting, PaddingCentringAndShortening)
{
    const struct {
        const char* label;
        std::string actual;
        std::string expected;
    } cases[] = {
        {"centre width 5 (1.5 rounds to 2 left)", CenterText("ab", 5), "  ab "},
        {"centre width 7 (2.5 rounds to 2 left)", CenterText("ab", 7), "  ab   "},
        {"centre trims first", CenterText("  ab  ", 4), " ab "},
        {"centre cuts", CenterText("abcdef", 3), "abc"},
        {"centre blank", CenterText("   ", 3), "   "},
        {"centre counts characters", CenterText("ёж", 4), " ёж "},
        {"pad right", PadRightText(" ab", 4, false), "ab  "},
        {"pad right cut", PadRightText("abcdef", 4, true), "abcd"},
        {"pad right no cut", PadRightText("abcdef", 4, false), "abcdef"},
        {"pad right blank", PadRightText("", 3, true), "   "},
        {"pad left", PadLeftText("ab ", 4, false), "  ab"},
        {"pad left cut", PadLeftText("abcdef", 2, true), "ab"},
        {"fit keeps inner blanks", FitText(" ab", 5), " ab  "},
        {"fit cuts", FitText("abcdef", 2), "ab"},
        {"fit Cyrillic", FitText("щука", 6), "щука  "},
        {"shorten left", ShortenLeft("abcdefghijklmnopqrst", 10), "...nopqrst"},
        {"shorten fits", ShortenLeft("abc", 5), "abc  "},
        {"space string negative", SpaceString(-2), ""},
        {"strip accelerators", StripAccelerators("&Да && &Нет"), "Да  Нет"},
        {"long hint trimmed", TrimmedLongHint("Caption| Long|hint "), "Long|hint"},
        {"long hint without bar", TrimmedLongHint(" Only "), "Only"},
        {"trim right", TrimRightText("  a b \t"), "  a b"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.label;

    EXPECT_TRUE(IsEmptyText(" \t\r\n"));
    EXPECT_TRUE(IsEmptyText(""));
    EXPECT_FALSE(IsEmptyText(" x "));
    EXPECT_EQ(LastChar(""), U'\0');
    EXPECT_EQ(LastChar("абв"), U'в');
    char buf[] = "  two words  ";
    TrimBuffer(buf);
    EXPECT_STREQ(buf, "two words");
}

TEST(Formatting, BreakLineAtSpaceSplitsIntoLines)
{
    const struct {
        const char* label;
        const char* text;
        int max;
        int breakPos;
        const char* rest;
    } cases[] = {
        {"fits without blanks", "abcdef", 10, 6, ""},
        {"fits with blanks", "ab cd", 5, 5, ""},
        {"blank exactly at the limit", "abc def", 3, 3, "def"},
        {"previous blank when the next is beyond", "ab cd efgh ij", 7, 5, "efgh ij"},
        {"last blank when no more follow", "ab cdefgh", 5, 2, "cdefgh"},
        {"no blank within the limit", "abcdefgh ij", 4, 11, ""},
        {"double blank keeps the rest", "abc  def", 3, 3, "def"},
    };
    for (const auto& c : cases) {
        int pos = -99;
        std::string rest = "junk";
        BreakLineAtSpace(c.text, c.max, pos, rest);
        EXPECT_EQ(pos, c.breakPos) << c.label;
        EXPECT_EQ(rest, c.rest) << c.label;
    }

    // Splitting a paragraph gives lines within the limit and loses no word.
    std::string text = "один два  три четыре пятьдесят шесть семь";
    std::vector<std::string> lines;
    for (int guard = 0; guard < 20 && !text.empty(); ++guard) {
        int pos;
        std::string rest;
        BreakLineAtSpace(text, 10, pos, rest);
        lines.push_back(Utf8Left(text, static_cast<size_t>(pos)));
        text = rest;
    }
    const std::vector<std::string> expected = {"один два ", "три четыре", "пятьдесят", "шесть семь"};
    EXPECT_EQ(lines, expected);
}

TEST(Formatting, VisibleInSetBits)
{
    EXPECT_FALSE(VisibleInSet(0b11, 3));
    EXPECT_TRUE(VisibleInSet(0b01, 5));
    EXPECT_TRUE(VisibleInSet(0b1000, 3));
    EXPECT_FALSE(VisibleInSet(0b1000, 4));
    EXPECT_FALSE(VisibleInSet(0xF8, 8));
}

TEST(Formatting, DateTextsAndFormLayouts)
{
    const std::string saved = FormatSettings.ShortDateFormat;
    const char savedSep = FormatSettings.DateSeparator;
    FormatSettings.ShortDateFormat = "dd/mm/yyyy";
    FormatSettings.DateSeparator = '.';
    EXPECT_TRUE(IsDateText("", false));
    EXPECT_FALSE(IsDateText("  ", true));
    EXPECT_TRUE(IsDateText("31.12.2024", true));
    EXPECT_FALSE(IsDateText("31.13.2024", false));
    EXPECT_FALSE(IsDateText("yesterday", false));
    FormatSettings.ShortDateFormat = saved;
    FormatSettings.DateSeparator = savedSep;

    TComponent owner(nullptr);
    auto* form = new TForm(&owner);
    auto* panel = new TComponent(form);
    auto* control = new TGraphicControl(panel);
    control->SetBounds(10, 20, 30, 40);
    EXPECT_EQ(OwnerForm(control), form);
    EXPECT_EQ(OwnerForm(form), nullptr);
    EXPECT_EQ(ControlRightEdge(control, 5, EmptyInt), 35);
    EXPECT_EQ(ControlRightEdge(control, 5, 7), 12);
    EXPECT_EQ(ControlBottomEdge(control, 5, EmptyInt), 45);
    SetControlPosition(control, 1, 2);
    EXPECT_EQ(control->BoundsRect().Left, 1);
    EXPECT_EQ(control->GetWidth(), 30);
    SetControlPositionWidth(control, 3, 4, 50);
    EXPECT_EQ(control->GetWidth(), 50);
    EXPECT_EQ(control->GetHeight(), 40);
    control->SetVisible(false);
    EXPECT_EQ(ControlRightEdge(control, 5, 7), 0);
    EXPECT_EQ(ControlBottomEdge(control, 5, 7), 0);
}
