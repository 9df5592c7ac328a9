#include <gtest/gtest.h>

#include <cstdint>

#include "Boxes16.h"
#include "foundation/EmptyValues.h"
#include "foundation/Symbols16.h"

namespace {

TEST(Symbols16Test, WritingSymbols)
{
    struct Case {
        int32_t value;
        int width;
        const char* text;
    };
    const Case cases[] = {
        {46655, 0, "ZZZ"}, {0, 3, "0  "},       {37, 0, "11"},     {35, 2, "Z "},   {1295, 5, "ZZ   "},
        {36, 1, "1"},      {EmptyInt, 3, "   "}, {EmptyInt, 0, ""}, {60466175, 0, "ZZZZZ"},
        // A return section's number and the number of a section not numbered yet.
        {-37, 0, "11"},    {-11, 5, "B    "},  {2147483647, 5, "     "}, {-2147483647, 0, ""},
        // The least number, whose magnitude does not fit its type, in a damaged file.
        {INT32_MIN, 0, "ZIK0Z"},
    };
    for (const Case& c : cases) EXPECT_EQ(IntToSymbol16(c.value, c.width), c.text) << c.value << "/" << c.width;
    EXPECT_EQ(WordToSymbol16(0xFFFF, 3), "   ");
    EXPECT_EQ(WordToSymbol16(5, 3), "5  ");
}

TEST(Symbols16Test, ReadingSymbols)
{
    struct Case {
        const char* text;
        int result;
        int32_t value;
    };
    const Case cases[] = {
        {"zz", 0, 1295},    {"ZZZ", 0, 46655}, {"A B", 0, 371}, {"  ", 0, EmptyInt}, {"", 0, EmptyInt},
        {"1-2", 2, EmptyInt}, {"ZZZZZ", 0, 60466175},
    };
    for (const Case& c : cases) {
        int32_t v = 0;
        EXPECT_EQ(SymbolToInt16(c.text, v), c.result) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    int32_t v = 0;
    EXPECT_LT(SymbolToInt16("123456", v), 0) << "a sixth place";
    EXPECT_EQ(v, EmptyInt);
}

TEST(Symbols16Test, ParsingShowsWhyASymbolIsRefused)
{
    TBoxRecorder16 boxes;
    struct Case {
        const char* text;
        int n;
        int result;
        uint16_t code;
        const char* message;
    };
    const Case cases[] = {
        {"zz", 5, 0, 1295, nullptr},
        {"  ", 5, 0, 0xFFFF, nullptr},
        {"1000", 5, 3, 0xFFFF, "Символ '1000' содержит больше, чем 3 знака."},
        {"A$", 5, 2, 0xFFFF, "Символ может содержать только цифры и буквы."},
        {"1234567", 7, -1, 0xFFFF, "Символ '1234567' содержит больше, чем 5 знаков."},
        {"12$", 2, 0, 38, nullptr},
    };
    for (const Case& c : cases) {
        TBoxRecorder16::Shown().clear();
        uint16_t code = 7;
        const int rc = ParseSymbol3_16(c.text, c.n, code);
        if (c.result < 0)
            EXPECT_LT(rc, 0) << c.text;
        else
            EXPECT_EQ(rc, c.result) << c.text;
        EXPECT_EQ(code, c.code) << c.text;
        if (c.message) {
            ASSERT_EQ(TBoxRecorder16::Shown().size(), 1u) << c.text;
            EXPECT_EQ(TBoxRecorder16::Shown()[0].Text, c.message);
        } else {
            EXPECT_TRUE(TBoxRecorder16::Shown().empty()) << c.text;
        }
    }
}

TEST(Symbols16Test, NextSymbolOfASeries)
{
    struct Case {
        const char* text;
        int step;
        const char* next;
    };
    const Case cases[] = {
        {"A9", 1, "A10"},  {"K12B", 1, "K13B"}, {"  7 ", 2, "9"},  {"AB", 1, "1AB"}, {"-", 1, "0"},
        {"0", 5, "5"},     {"O", 1, "1"},       {"-3", 1, "-2"},   {"-1", 1, "-"},   {"-1", 2, "1"},
        {"05", 1, "04"},   {"01", 1, "0"},      {"O5", 1, "O4"},   {"A1B22", 1, "A1B23"},
    };
    for (const Case& c : cases) {
        std::string next;
        EXPECT_TRUE(IncSymbolNumber(c.text, next, c.step)) << c.text;
        EXPECT_EQ(next, c.next) << c.text;
    }
    std::string next = "x";
    EXPECT_FALSE(IncSymbolNumber("   ", next, 1));
    EXPECT_EQ(next, "   ");
}

}  // namespace
