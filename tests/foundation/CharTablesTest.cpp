#include <gtest/gtest.h>

#include "foundation/MSUnicode.h"
#include "foundation/Translit.h"

TEST(Transliteration, CyrillicToLatin)
{
    struct Case { const char* text; const char* expected; };
    const Case cases[] = {
        {"Щука", "Shchuka"},
        {"ЖЁЛТЫЙ ёж", "ZhELTYI ezh"},
        {"Объём", "Ob-em"},
        {"Ъ", "-"},
        {"Цех №5, Юг-Я", "Tsekh №5, Iug-Ia"},
        {"Latin 123 ąę", "Latin 123 ąę"},
        {"Хлеб и чай; шум", "Khleb i chai; shum"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TransliterateText(c.text), c.expected) << c.text;
    EXPECT_EQ(TransliterateChar(U'щ'), "shch");
    EXPECT_EQ(TransliterateChar(U'Ł'), "Ł");
}

TEST(SymbolFont, RawChartAndSubstitutes)
{
    struct Case { uint8_t code; uint16_t raw, substituted; };
    const Case cases[] = {
        {20, 20, 20},                  // control codes are not looked up
        {0, 0, 0},
        {32, 0x0020, 0x0020},
        {34, 0x2200, 0x2200},
        {39, 0x220B, 0x044D},
        {65, 0x0391, 0x0391},          // capital alpha
        {74, 0x03D1, 0x03B8},
        {97, 0x03B1, 0x03B1},          // small alpha
        {96, 0xF8E5, 0xF8E5},          // a piece without its own character
        {127, 0x00BF, 0x00BF},
        {159, 0x00BF, 0x00BF},
        {161, 0x03D2, 0x03A5},
        {200, 0x222A, 0x0055},
        {227, 0xF8E9, 0x00A9},
        {240, 0x00BF, 0x00BF},
        {244, 0xF8F5, 0x2502},
        {255, 0x00BF, 0x00BF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SymbolCharToUnicode(c.code, true), c.raw) << int(c.code);
        EXPECT_EQ(SymbolCharToUnicode(c.code, false), c.substituted) << int(c.code);
    }
}

TEST(SymbolFont, RtfEscapeIsSigned16Bit)
{
    EXPECT_EQ(RtfUnicodeEscape(0x0416, true), "\\u1046?");
    EXPECT_EQ(RtfUnicodeEscape(0xF8E5, false), "\\u-1819");
    EXPECT_EQ(RtfUnicodeEscape(0x7FFF, false), "\\u32767");
    EXPECT_EQ(RtfUnicodeEscape(0x8000, false), "\\u-32768");
    EXPECT_EQ(RtfUnicodeEscape(0xFFFF, true), "\\u-1?");
    EXPECT_EQ(RtfUnicodeEscape(0, false), "\\u0");
}
