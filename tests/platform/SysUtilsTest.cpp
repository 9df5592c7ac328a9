#include <algorithm>
#include <iterator>
#include <random>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

TEST(IntReaders, AcceptDecimalAndHexWithinRange)
{
    const struct { const char* text; int32_t value; } good[] = {
        {"42", 42}, {" -17", -17}, {"+5", 5}, {"$FF", 255}, {"0x1f", 31}, {"$FFFFFFFF", -1},
        {"$80000000", INT32_MIN}, {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN}, {"007", 7},
    };
    for (const auto& c : good) {
        int32_t v = 0;
        EXPECT_TRUE(TryStrToInt(c.text, v)) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    for (const char* bad : {"", " ", "12 ", "1.5", "2147483648", "-2147483649", "$", "$1FFFFFFFF", "abc",
                            "--1", "1e3", "- 1", "0x"}) {
        int32_t v = 99;
        EXPECT_FALSE(TryStrToInt(bad, v)) << bad;
        EXPECT_EQ(v, 99) << "a failed read leaves the value: " << bad;
    }
    int64_t w = 0;
    EXPECT_TRUE(TryStrToInt64("9223372036854775807", w));
    EXPECT_EQ(w, INT64_MAX);
    EXPECT_TRUE(TryStrToInt64("-9223372036854775808", w));
    EXPECT_EQ(w, INT64_MIN);
    EXPECT_TRUE(TryStrToInt64("$FFFFFFFFFFFFFFFF", w));
    EXPECT_EQ(w, -1);
    EXPECT_TRUE(TryStrToInt64("$1FFFFFFFF", w));
    EXPECT_EQ(w, 0x1FFFFFFFF);
    EXPECT_FALSE(TryStrToInt64("9223372036854775808", w));

    try {
        StrToInt("x1");
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'x1' не является правильным целым числом.");
    }
    EXPECT_THROW(StrToInt64("1 2"), EConvertError);
    EXPECT_EQ(StrToIntDef("zz", -3), -3);
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
}

TEST(FloatReaders, SyntaxAndSeparator)
{
    const struct { const char* text; const char* sep; double value; } good[] = {
        {"2.5", ".", 2.5}, {" -1.5e3 ", ".", -1500}, {".5", ".", 0.5}, {"5.", ".", 5}, {"1E-2", ".", 0.01},
        {"+3", ".", 3}, {"1e-400", ".", 0}, {"2,5", ",", 2.5}, {"-0,125E+1", ",", -1.25}, {"7", ",", 7},
        {"1<>5", "<>", 1.5},
    };
    for (const auto& c : good) {
        double v = 0;
        EXPECT_TRUE(TryStrToFloat(c.text, v, c.sep)) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
    const struct { const char* text; const char* sep; } bad[] = {
        {"", "."}, {".", "."}, {"1e", "."}, {"1e+", "."}, {"1.2.3", "."}, {"1,5", "."}, {"2.5", ","},
        {"abc", "."}, {"1e400", "."}, {"inf", "."}, {"nan", "."}, {"0x10", "."}, {"1 000", "."}, {"--1", "."},
        {"e5", "."},
    };
    for (const auto& c : bad) {
        double v = 42;
        EXPECT_FALSE(TryStrToFloat(c.text, v, c.sep)) << c.text;
        EXPECT_EQ(v, 42);
    }
    try {
        StrToFloat("1,5", ".");
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'1,5' не является правильным числом.");
    }
}

TEST(Trim, RemovesBlanksAndControlCharacters)
{
    const char* text = " \t a b \r\n";
    EXPECT_EQ(Trim(text), "a b");
    EXPECT_EQ(TrimLeft(text), "a b \r\n");
    EXPECT_EQ(TrimRight(text), " \t a b");
    EXPECT_EQ(Trim(" \x01 "), "");
    EXPECT_EQ(Trim("ёж "), "ёж");
}

TEST(CaseMapping, AsciiOnlyAndUnicodeAware)
{
    EXPECT_EQ(UpperCase("abc ёż"), "ABC ёż");
    EXPECT_EQ(LowerCase("ABC ЁŻ"), "abc ЁŻ");
    EXPECT_EQ(AnsiUpperCase("abc ёжик łąka ßÿ"), "ABC ЁЖИК ŁĄKA ßŸ");
    EXPECT_EQ(AnsiLowerCase("ÀÉÎ ЖЁ ŁÓDŹ Ї"), "àéî жё łódź ї");
    // Every letter of the Polish and Russian alphabets has an upper case that maps back.
    const std::u32string letters = U"ąćęłńóśźżабвгдеёжзийклмнопрстуфхцчшщъыьэюя";
    for (char32_t c : letters) {
        EXPECT_NE(UnicodeUpper(c), c) << std::hex << static_cast<uint32_t>(c);
        EXPECT_EQ(UnicodeLower(UnicodeUpper(c)), c) << std::hex << static_cast<uint32_t>(c);
    }
    EXPECT_EQ(CompareText("abc", "ABD"), -1);
    EXPECT_TRUE(SameText("Key", "kEY"));
    EXPECT_FALSE(SameText("ключ", "КЛЮЧ"));  // ASCII only
}

TEST(AnsiCompare, LinguisticOrder)
{
    const struct { const char* a; const char* b; int str, text; } cases[] = {
        {"a", "B", -1, -1},         // alphabet first, not code order
        {"a", "A", -1, 0},          // lower case first when all else is equal
        {"Ab", "aC", -1, -1},       // a letter difference outweighs an earlier case difference
        {"Łódź", "łÓDŹ", 1, 0},
        {"ёлка", "ЁЛКА", -1, 0},
        {"a", "ą", -1, -1},
        {"ą", "b", -1, -1},
        {"l", "ł", -1, -1},
        {"ł", "m", -1, -1},
        {"е", "ё", -1, -1},
        {"ё", "ж", -1, -1},
        {"z", "а", -1, -1},         // Latin before Cyrillic
        {"9", "a", -1, -1},
        {" x", "x", -1, -1},
        {"", "a", -1, -1},
        {"abc", "ab", 1, 1},
        {"same", "same", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AnsiCompareStr(c.a, c.b), c.str) << c.a << " / " << c.b;
        EXPECT_EQ(AnsiCompareStr(c.b, c.a), -c.str) << c.b << " / " << c.a;
        EXPECT_EQ(AnsiCompareText(c.a, c.b), c.text) << c.a << " / " << c.b;
    }
    std::vector<std::string> words = {"źle", "Ala", "zebra", "łoś", "lis", "ćma", "ala", "cma", "Żaba"};
    std::sort(words.begin(), words.end(), [](const auto& x, const auto& y) { return AnsiCompareStr(x, y) < 0; });
    EXPECT_EQ(words, (std::vector<std::string>{"ala", "Ala", "cma", "ćma", "lis", "łoś", "zebra", "źle", "Żaba"}));
    EXPECT_TRUE(AnsiSameText("Żółw", "żÓŁW"));
    EXPECT_FALSE(AnsiSameText("zolw", "żółw"));
}

// Texts that share their start compare as a walk over all their characters does: equal
// characters go on, the first that differ other than in case decide by their own order, else
// the first case difference, the shorter text, and last the bytes. The pieces include bytes that
// are not UTF-8 on their own and the halves of two-byte letters, so shared starts end inside a
// character.
int CompareByCharacters(std::string_view a, std::string_view b)
{
    size_t pa = 0, pb = 0;
    int caseDiff = 0;
    while (pa < a.size() && pb < b.size()) {
        const size_t sa = pa, sb = pb;
        const char32_t ca = Utf8Next(a, pa), cb = Utf8Next(b, pb);
        if (ca == cb) continue;
        if (UnicodeLower(ca) != UnicodeLower(cb)) return AnsiCompareText(a.substr(sa, pa - sa), b.substr(sb, pb - sb));
        if (caseDiff == 0) caseDiff = ca == UnicodeLower(ca) ? -1 : 1;
    }
    if (pa < a.size() || pb < b.size()) return pa < a.size() ? 1 : -1;
    if (caseDiff != 0) return caseDiff;
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

TEST(AnsiCompareStr, SharedStartsCompareAsAWalkOverTheCharacters)
{
    const char* pieces[] = {"a", "A", "b", "Z", "z", "0", "9", "-", " ", "é", "É", "ж", "Ж", "з", "ё", "Ё",
                            "\xD0", "\xB6", "\xB7", "\x80", "\xC3", "\xE2\x82", "\xEF\xBF\xBD", "ł", "Ł"};
    std::mt19937 rng(17);
    auto text = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += pieces[rng() % std::size(pieces)];
        return s;
    };
    for (int trial = 0; trial < 40000; ++trial) {
        const std::string start = text(static_cast<int>(rng() % 12));
        const std::string a = start + text(static_cast<int>(rng() % 4));
        const std::string b = start + text(static_cast<int>(rng() % 4));
        ASSERT_EQ(AnsiCompareStr(a, b), CompareByCharacters(a, b)) << a << " / " << b;
    }
}

TEST(StringReplace, FirstAllAndIgnoringCase)
{
    EXPECT_EQ(StringReplace("1,5,2", ",", ".", 0), "1.5,2");
    EXPECT_EQ(StringReplace("1,5,2", ",", ".", rfReplaceAll), "1.5.2");
    EXPECT_EQ(StringReplace("Ёж ёж", "ёж", "x", rfReplaceAll | rfIgnoreCase), "x x");
    EXPECT_EQ(StringReplace("aaa", "", "b", rfReplaceAll), "aaa");
}

}  // namespace

namespace {

TEST(CaseMapping, KeepsBytesThatAreNotUtf8)
{
    EXPECT_EQ(AnsiUpperCase("a\xFF" "b\xD0"), "A\xFF" "B\xD0");
    EXPECT_EQ(AnsiLowerCase("\xEF\xBF\xBD" "Ё"), "\xEF\xBF\xBD" "ё");  // a real U+FFFD stays too
}

}  // namespace

// The key of the comparison ignoring case: equal exactly for the texts AnsiSameText finds equal.
TEST(SysUtils, SameTextKeyFollowsTheComparisonIgnoringCase)
{
    const std::vector<std::string> texts = {"Żółw", "żÓŁW", "zolw", "ZOLW", "żółw ", "ЗАДВИЖКА", "задвижка", "задвижкa",
                                            "Straße", "STRASSE", "", "a\xff", "A\xff", "a\xfe", "ё", "Ё", "е"};
    for (const std::string& a : texts)
        for (const std::string& b : texts)
            EXPECT_EQ(AnsiSameTextKey(a) == AnsiSameTextKey(b), AnsiSameText(a, b)) << a << " / " << b;
}
