#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "common/TestUtil.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Utf8.h"

namespace {

const TCodePage kPages[] = {TCodePage::Cp1250, TCodePage::Cp1251, TCodePage::Iso8859_2};

std::string Utf8Of(char32_t cp)
{
    std::string s;
    Utf8Append(s, cp);
    return s;
}

// Every byte 0..255 once, and again (longer than one conversion chunk).
std::string AllBytes()
{
    std::string all;
    for (int round = 0; round < 2; ++round)
        for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    return all;
}

// The code point ranges a page's characters come from: the table's own range and the signs.
void ForEachCodePoint(const std::function<void(char32_t)>& f)
{
    for (char32_t cp = 0; cp < 0x500; ++cp) f(cp);
    for (char32_t cp = 0x2000; cp < 0x2200; ++cp) f(cp);
}

}  // namespace

TEST(CodePages, RussianRoundTripsThrough1251)
{
    const std::string ru = "Неверная версия файла ёЁ №";
    const std::string bytes = Utf8ToCodePage(ru, TCodePage::Cp1251);
    EXPECT_EQ(bytes.size(), Utf8Length(ru));
    EXPECT_EQ(CodePageToUtf8(bytes, TCodePage::Cp1251), ru);
    EXPECT_EQ(static_cast<uint8_t>(Utf8ToCodePage("А", TCodePage::Cp1251)[0]), 0xC0);
}

TEST(CodePages, UnmappableBecomesQuestionMark)
{
    EXPECT_EQ(Utf8ToCodePage("a€ł中", TCodePage::Iso8859_2), "a?\xB3?");
    EXPECT_EQ(Utf8ToCodePage("ł", TCodePage::Cp1250), "\xB3");
    EXPECT_EQ(Utf8ToCodePage("ł", TCodePage::Cp1251), "?");
}

TEST(CodePages, EveryByteRoundTrips)
{
    const std::string all = AllBytes();
    for (TCodePage page : kPages) {
        SCOPED_TRACE(static_cast<int>(page));
        for (int b = 0; b < 256; ++b) {
            const std::string byte(1, static_cast<char>(b));
            const std::string utf8 = CodePageToUtf8(byte, page);
            EXPECT_EQ(utf8, Utf8Of(ByteToCodePoint(static_cast<uint8_t>(b), page))) << b;
            EXPECT_EQ(Utf8ToCodePage(utf8, page), byte) << b;
            EXPECT_EQ(CodePointToByte(ByteToCodePoint(static_cast<uint8_t>(b), page), page), b);
        }
        const std::string utf8 = CodePageToUtf8(all, page);
        EXPECT_EQ(Utf8Length(utf8), all.size());
        EXPECT_EQ(Utf8ToCodePage(utf8, page), all);
    }
    EXPECT_EQ(AnsiToUtf8(all), CodePageToUtf8(all, TCodePage::Cp1251));
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
}

TEST(CodePages, EveryCodePointGoesToItsByteOrQuestionMark)
{
    for (TCodePage page : kPages) {
        SCOPED_TRACE(static_cast<int>(page));
        std::set<int> reached;
        ForEachCodePoint([&](char32_t cp) {
            const std::string written = Utf8ToCodePage(Utf8Of(cp), page);
            ASSERT_EQ(written.size(), 1u) << std::hex << static_cast<uint32_t>(cp);
            const int b = CodePointToByte(cp, page);
            if (b < 0) {
                EXPECT_EQ(written, "?") << std::hex << static_cast<uint32_t>(cp);
                return;
            }
            EXPECT_EQ(static_cast<uint8_t>(written[0]), b) << std::hex << static_cast<uint32_t>(cp);
            EXPECT_EQ(ByteToCodePoint(static_cast<uint8_t>(b), page), cp) << std::hex << static_cast<uint32_t>(cp);
            EXPECT_EQ(CodePageToUtf8(written, page), Utf8Of(cp));
            reached.insert(b);
        });
        EXPECT_EQ(reached.size(), 256u) << "every byte is some character's";
    }
}

TEST(CodePages, AnsiWritesEveryCharacterAsItselfItsBaseLetterOrQuestionMark)
{
    ForEachCodePoint([](char32_t cp) {
        const std::string written = Utf8ToAnsi(Utf8Of(cp));
        ASSERT_EQ(written.size(), 1u) << std::hex << static_cast<uint32_t>(cp);
        if (CodePointToByte(cp, TCodePage::Cp1251) >= 0) {
            EXPECT_EQ(written, Utf8ToCodePage(Utf8Of(cp), TCodePage::Cp1251)) << std::hex << static_cast<uint32_t>(cp);
            return;
        }
        if (written == "?") return;
        // A base letter: Latin letters become ASCII ones, Cyrillic letters Cyrillic ones.
        const char32_t back = Utf8Decode(AnsiToUtf8(written))[0];
        const bool ascii = (back >= U'A' && back <= U'Z') || (back >= U'a' && back <= U'z');
        const bool cyrillic = back >= 0x410 && back <= 0x44F;
        if (cp >= 0xC0 && cp < 0x250)
            EXPECT_TRUE(ascii) << std::hex << static_cast<uint32_t>(cp);
        else
            EXPECT_TRUE(cp >= 0x400 && cp < 0x500 && cyrillic) << std::hex << static_cast<uint32_t>(cp);
    });
}

TEST(CodePages, CharsLostInAnsiAreThoseWrittenAsQuestionMarks)
{
    // Each character alone: lost exactly when the conversion writes it as '?'.
    const auto check = [](char32_t cp) {
        const std::string written = Utf8ToAnsi(Utf8Of(cp));
        const bool lost = written == "?" && cp != U'?';
        EXPECT_EQ(CharsLostInAnsi(Utf8Of(cp)), lost ? std::u32string(1, cp) : U"") << std::hex << static_cast<uint32_t>(cp);
    };
    ForEachCodePoint(check);
    for (char32_t cp : {U'\u03A9', U'\u4E2D', U'\uFFFD', U'\U0001F600', U'\U0010FFFF'}) check(cp);
    // In a text: each once, in the order they first come; a malformed byte is lost too.
    EXPECT_EQ(CharsLostInAnsi("Дом 😀 Δ 😀 ł € ?"), U"😀Δ");
    EXPECT_EQ(CharsLostInAnsi("a\xFF"), U"\uFFFD");
    EXPECT_EQ(CharsLostInAnsi(""), U"");
}

TEST(CodePages, AnsiWritesLettersItLacksAsTheirBaseLetters)
{
    const struct {
        const char* text;
        const char* ansiRead;
    } cases[] = {
        {"Kraków, ul. Łąkowa", "Krakow, ul. Lakowa"},
        {"Zażółć gęślą jaźń ZAŻÓŁĆ GĘŚLĄ JAŹŃ", "Zazolc gesla jazn ZAZOLC GESLA JAZN"},
        {"Kształtki", "Ksztaltki"},
        {"Łączniki", "Laczniki"},
        {"Radiátor Ø 15 ß", "Radiator O 15 ?"},
        // Signs of 1250 that 1251 lacks (caron, breve, ogonek, acute, times) are no letters.
        {"ˇ˘˛´×÷", "??????"},
        {"Радиатор ёЁ № €", "Радиатор ёЁ № €"},
        {"ӑӐ", "аА"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AnsiToUtf8(Utf8ToAnsi(c.text)), c.ansiRead) << c.text;
        EXPECT_EQ(Utf8ToAnsi(c.text).size(), Utf8Length(c.text)) << "one byte per character: " << c.text;
    }
    // Texts that were stored as 1250 bytes and read as 1251 read as they always did.
    EXPECT_EQ(AnsiToUtf8("\xA3\xB9" "czniki"), "Ј№czniki");
    EXPECT_EQ(AnsiToUtf8("Kszta\xB3tki"), "Ksztaіtki");
}

TEST(CodePages, MalformedUtf8GivesOneQuestionMarkPerBadByte)
{
    // As Utf8Next reads them: each byte that does not start a well-formed sequence is U+FFFD.
    const std::string cases[] = {
        "\xC0\x80",             // overlong
        "\xE0\x80\x80x",        // overlong
        "\xED\xA0\x80",         // surrogate
        "\xF4\x90\x80\x80",     // beyond U+10FFFF
        "\xF0\x9F\x98\x80",     // well-formed, outside every page
        "ab\xD0",               // cut short at the end
        "\xE2\x82",             // cut short at the end
        "\x80\xBF x \xFF\xFE",  // stray bytes
        "\xD0\xD0\x96",
    };
    for (const std::string& s : cases) {
        std::string expected;
        for (char32_t cp : Utf8Decode(s)) {
            const int b = CodePointToByte(cp, TCodePage::Cp1251);
            expected += b < 0 ? '?' : static_cast<char>(b);
        }
        EXPECT_EQ(Utf8ToCodePage(s, TCodePage::Cp1251), expected) << HexBytes(s.data(), s.size());
        EXPECT_EQ(Utf8ToAnsi(s), expected) << HexBytes(s.data(), s.size());
    }
}

TEST(CodePages, NonAsciiAtEveryPlaceOfALongText)
{
    // Plain ASCII goes eight bytes at a time: a letter at any place within such a run counts.
    for (size_t at = 0; at < 20; ++at) {
        std::string text(20, 'x');
        text.replace(at, 1, "ж");
        std::string bytes(20, 'x');
        bytes[at] = '\xE6';
        EXPECT_EQ(Utf8ToAnsi(text), bytes) << at;
        EXPECT_EQ(AnsiToUtf8(bytes), text) << at;
    }
}

TEST(CodePages, ReadTextsTakeTheirExactLength)
{
    // Eight bytes of Cyrillic text are twelve in UTF-8: they stay in the string's own buffer.
    const std::string shortText = AnsiToUtf8("\xD2\xF0\xF3\xE1\xE0-12");
    EXPECT_EQ(shortText, "Труба-12");
    EXPECT_LE(shortText.capacity(), std::string().capacity());

    std::string bytes;
    for (int i = 0; i < 40; ++i) bytes += "\xD2\xF0\xF3\xE1\xE0 15x2 ";
    const std::string longText = AnsiToUtf8(bytes);
    EXPECT_EQ(longText.size(), Utf8Length(longText) + 5 * 40);
    EXPECT_EQ(longText.capacity(), longText.size());
}

TEST(CodePages, MixedTextsConvertAsCharacterByCharacter)
{
    // Runs of ASCII and of basic Cyrillic letters go several at a time, broken at any place by
    // other letters, signs and malformed bytes (cut short by a letter, so that no two pieces
    // join into one character); each piece alone goes character by character. In a page
    // without the Cyrillic letters a run of them is no run.
    const char* const pieces[] = {"a", " ", "7", "Ж", "я", "А", "ё", "Ї", "ł", "€", "№", "\xD0z", "\x80", "\xE2\x82z", "😀"};
    const std::function<std::string(const std::string&)> conversions[] = {
        [](const std::string& s) { return Utf8ToAnsi(s); },
        [](const std::string& s) { return Utf8ToAnsi(s, TCodePage::Cp1250); },
        [](const std::string& s) { return Utf8ToAnsi(s, TCodePage::Cp1252); },
        [](const std::string& s) { return Utf8ToCodePage(s, TCodePage::Cp1251); },
        [](const std::string& s) { return Utf8ToCodePage(s, TCodePage::Cp1252); },
        [](const std::string& s) { return Utf8ToCodePage(s, TCodePage::Iso8859_2); },
    };
    for (size_t k = 0; k < std::size(conversions); ++k) {
        const auto& convert = conversions[k];
        uint32_t seed = 12345;
        for (int round = 0; round < 500; ++round) {
            std::string text;
            std::string expected;
            const int count = round % 40;
            for (int i = 0; i < count; ++i) {
                seed = seed * 1103515245u + 12345u;
                const uint32_t r = seed >> 16;
                // Mostly letters of the two fast runs, so that runs of every length occur.
                const char* piece = pieces[r % 4 == 0 ? (r >> 4) % std::size(pieces) : (r >> 4) % 6];
                text += piece;
                expected += convert(piece);
            }
            EXPECT_EQ(convert(text), expected) << "conversion " << k << ": " << HexBytes(text.data(), text.size());
        }
    }
}

TEST(CodePages, LongTextsEndExactly)
{
    // A long text is converted straight into its result: whatever its last characters take
    // in UTF-8 (one, two or three bytes), nothing runs past the end or is left out.
    for (const std::string tail : {"x", "\xE0", "\x88", "\xB9\x88", "\x88\x88\x88", "\xE0x\x88", "12345678\x88"}) {
        for (size_t length : {257u, 300u, 1000u}) {
            std::string bytes;
            for (size_t i = 0; bytes.size() + tail.size() < length; ++i)
                bytes += static_cast<char>(i % 3 == 0 ? 0xF0 : i % 3 == 1 ? 'a' : 0x96);
            bytes += tail;
            std::string expected;
            for (char b : bytes) expected += Utf8Of(ByteToCodePoint(static_cast<uint8_t>(b), TCodePage::Cp1251));
            const std::string text = AnsiToUtf8(bytes);
            EXPECT_EQ(text, expected) << HexBytes(tail.data(), tail.size()) << " " << length;
            EXPECT_EQ(Utf8ToAnsi(text), bytes);
        }
    }
}
