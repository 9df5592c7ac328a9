// Symbols as base-36 numbers, their advancing, and designations compared and advanced by number.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/rtl/CodePages.h"

#include "foundation/EmptyValues.h"
#include "foundation/MsgBox.h"
#include "foundation/SharedUtils.h"
#include "foundation/Symbols.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/StrTables.h"
#include "common/TestUtil.h"

namespace {

TEST(Symbols, TextToNumber)
{
    struct Case {
        const char* Text;
        int32_t Result;
        int32_t Value;
    };
    const Case cases[] = {
        {"zz", 0, 1295}, {"ZZ", 0, 1295}, {"A B", 0, 10 * 36 + 11}, {" 10 ", 0, 36}, {"ZZZZZ", 0, MaxIntSymbol},
        {"0", 0, 0}, {"12-3", 3, EmptyInt}, {"ABCDEF", -1, EmptyInt}, {"AB CDEF", -1, EmptyInt},
        {"", 0, EmptyInt}, {"   ", 0, EmptyInt}, {"Ж1", 1, EmptyInt},
    };
    for (const auto& c : cases) {
        int32_t v = 123;
        EXPECT_EQ(SymbolToInt(c.Text, v), c.Result) << c.Text;
        EXPECT_EQ(v, c.Value) << c.Text;
    }
}

TEST(Symbols, NumberToText)
{
    struct Case {
        int32_t Value;
        int32_t Width;
        const char* Text;
    };
    const Case cases[] = {
        {0, 0, "0"}, {36, 0, "10"}, {EmptyInt, 0, ""}, {EmptyInt, 3, "   "}, {46655, 5, "ZZZ  "},
        {46655, 0, "ZZZ"}, {-36, 0, "10"}, {2147483647, 0, ""}, {MaxIntSymbol, 3, "ZZZ"}, {1295, 0, "ZZ"},
    };
    for (const auto& c : cases) {
        std::string s = "x";
        IntToSymbol(c.Value, c.Width, s);
        EXPECT_EQ(s, c.Text) << c.Value;
    }
    std::string s;
    WordToSymbol(EmptyWord, 0, s);
    EXPECT_EQ(s, "");
    WordToSymbol(1295, 0, s);
    EXPECT_EQ(s, "ZZ");
}

TEST(Symbols, CheckedReadingReportsAndRecords)
{
    std::ofstream(SilentLogFileName, std::ios::trunc).flush();
    int32_t v = 0;
    EXPECT_EQ(SymbolToIntChecked("A-1", v), 2);
    EXPECT_EQ(v, EmptyInt);
    EXPECT_EQ(CheckResult->Kind(), ckSymbolError);
    EXPECT_EQ(CheckResult->ValueType, vtSymbol);
    EXPECT_EQ(CheckResult->InputText, "A-1");
    EXPECT_EQ(CheckResult->SymbolErrorText, LoadStr(2622));
    EXPECT_NE(SilentLogText().find(StripTextMarkup(LoadStr(2622))), std::string::npos);

    EXPECT_EQ(SymbolToIntChecked("ABCDEF", v), -1);
    EXPECT_EQ(CheckResult->SymbolErrorText, FmtLoadStr(2623, {"ABCDEF"}));
    EXPECT_NE(SilentLogText().find(StripTextMarkup(FmtLoadStr(2623, {"ABCDEF"}))), std::string::npos);

    EXPECT_EQ(SymbolToIntChecked("a1", v), 0);
    EXPECT_EQ(v, 10 * 36 + 1);
    EXPECT_FALSE(CheckResult->Failed);
}

TEST(Symbols, AdvancingSymbols)
{
    auto symbol = [](const char* text) {
        int32_t v;
        SymbolToInt(text, v);
        return v;
    };
    struct Case {
        const char* From;
        int32_t Step;
        int32_t To;
    };
    const Case cases[] = {
        {"19", 1, symbol("20")},       // digits only count in decimal
        {"A9", 1, symbol("AA")},       // otherwise in base 36
        {"99999", 1, EmptyInt},        // beyond 99999
        {"1", -1, EmptyInt},           // below 1
        {"ZZZZZ", 1, EmptyInt},        // beyond ZZZZZ
        {"AZ", 1, symbol("B0")},
    };
    for (const auto& c : cases) {
        int32_t s = symbol(c.From);
        AdvanceSymbol(s, c.Step);
        EXPECT_EQ(s, c.To) << c.From;
    }
    int32_t s = 2147483647;
    AdvanceSymbol(s, 1);
    EXPECT_EQ(s, 2147483647);

    uint16_t w = static_cast<uint16_t>(symbol("ZZY"));
    AdvanceWordSymbol(w, 1);
    EXPECT_EQ(w, MaxWordSymbol);
    AdvanceWordSymbol(w, 1);
    EXPECT_EQ(w, EmptyWord);

    EXPECT_EQ(SymbolToDecimal(symbol("123")), 123);
    EXPECT_EQ(SymbolToDecimal(symbol("12A")), EmptyInt);
    EXPECT_EQ(SymbolToDecimal(0), EmptyInt);
    EXPECT_EQ(SymbolToDecimal(EmptyInt), EmptyInt);

    int32_t d = symbol("A9");
    IncSymbolDigits(d, 1);
    EXPECT_EQ(d, symbol("A10"));
}

TEST(Symbols, NumbersInTexts)
{
    struct Case {
        const char* Text;
        int32_t Step;
        int32_t Max;
        const char* Result;
    };
    const Case cases[] = {
        {"K100", 100, 10, "K200"},
        {"P-5x", 10, 10, "P5x"},      // the minus belongs to the number
        {"A1B2", 1, 10, "A1B3"},      // the last run of digits
        {"ABC", 100, 4, "100A"},      // no digits: the step in front, cut to the length
        {"ABCDEF", 5, 4, "5ABC"},
        {"AB99", 1, 4, "AB100"},      // grown past the length: not cut
        {"ABCDE9", 1, 5, "ABCDE"},    // longer than the length before: cut
        {"   ", 1, 5, "   "},
    };
    for (const auto& c : cases) {
        std::string s = c.Text;
        IncrementNumberInText(s, c.Step, c.Max);
        EXPECT_EQ(s, c.Result) << c.Text;
    }
}

TEST(Symbols, DesignationNumbersAndOrder)
{
    const std::pair<const char*, int32_t> numbers[] = {
        {"-5", -5}, {"05", -1000000005}, {"O7", -1000000007}, {"A12B7", 12}, {"ab", EmptyInt}, {"-", 0},
        {"", EmptyInt}, {"x1y22z33", 22},
    };
    for (const auto& [text, n] : numbers) EXPECT_EQ(DesignationNumber(text), n) << text;

    struct Case {
        const char* A;
        const char* B;
        bool ByLength;
        int32_t Result;
    };
    const Case cases[] = {
        {"K9", "K10", false, -1},
        {"-5", "-7", false, -1},     // both negative: by absolute value
        {"05", "-5", false, 1},
        {"A1", "A01", true, -1},     // same number: the longer is greater
        {"A1", "B1", false, -1},     // then by text
        {"x", "y", false, -1},       // both without number count as negative
        {"B1", "B1", true, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CompareDesignations(c.A, c.B, c.ByLength), c.Result) << c.A << " " << c.B;
}

TEST(Symbols, NextDesignations)
{
    struct Case {
        const char* Text;
        int32_t Max;
        int32_t Step;
        bool Ok;
        const char* Result;
    };
    const Case cases[] = {
        {"K100", 10, 100, true, "K200"},
        {"ABC", 4, 100, true, "100A"},
        {"K100", 10, 0, true, "K200"},   // step 0: the default
        {"-", 10, 100, true, "0"},
        {"0", 10, 100, true, "100"},
        {"-500", 10, 100, true, "-600"},
        {"0500", 10, 100, true, "0400"},
        {"-50", 10, 100, true, "50"},
        {"ABCD10", 5, 100, true, "AB110"},  // the prefix gives way
        {"1X", 3, 100, true, "101"},        // then the suffix
        {"  ", 10, 100, false, "  "},
    };
    for (const auto& c : cases) {
        std::string r = "?";
        EXPECT_EQ(NextDesignation(c.Text, c.Max, r, c.Step), c.Ok) << c.Text;
        EXPECT_EQ(r, c.Result) << c.Text;
    }
    DesignationInsertBefore = true;
    EXPECT_EQ(DefaultDesignationStep(), -100);
    std::string r;
    NextDesignation("K300", 10, r, 0);
    EXPECT_EQ(r, "K200");
    DesignationInsertBefore = false;
}

}  // namespace
