#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "Boxes16.h"
#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "foundation/FileRoutines.h"
#include "foundation/ObjStream16.h"
#include "foundation/Utils16.h"
#include "platform/rtl/StringList.h"

namespace {

void WriteFile(const std::string& name, const std::string& content)
{
    std::ofstream(name, std::ios::binary) << content;
}

bool Exists(const std::string& name)
{
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0;
}

TEST(Utils16Test, NumbersInFixedWidths)
{
    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {"decimals lowered to fit", FloatToStrW(6, 3, 1234.5678), "1234.6"},
        {"fits as asked", FloatToStrW(8, 2, 3.14159), "    3.14"},
        {"no decimals left", FloatToStrW(4, 2, 12345.6), "12346"},
        {"empty real", FloatToStrW(5, 2, EmptyReal), "     "},
        {"trimmed", FloatToStrWTrim(8, 1, 2.25), "2.3"},
        {"6-byte real, width 0 keeps decimals", FloatToStrWidth(0, 2, 1.5), "1.50"},
        {"auto 12.5", FloatToStrAuto(12.5), "12.5"},
        {"auto 100", FloatToStrAuto(100), "100"},
        {"auto -0.125", FloatToStrAuto(-0.125), "-0.125"},
        {"auto empty", FloatToStrAuto(EmptyReal), ""},
        {"int", IntToStrWidth(42, 5), "   42"},
        {"int empty", IntToStrWidth(EmptyInt, 3), "   "},
        {"smallint empty", SmallIntToStrWidth(-32768, 2), "  "},
        {"byte empty", ByteToStrWidth(255, 2), "  "},
        {"byte", ByteToStrWidth(7, 2), " 7"},
        {"fit: last decimal cut", FloatToPCharFit16(6, 1234.56), "1234.5"},
        {"fit: trailing point dropped", FloatToPCharFit16(5, 1234.5), "1234"},
        {"fit: below 1", FloatToPCharFit16(6, 0.00123), "0.0012"},
        {"fit: negative", FloatToPCharFit16(6, -2.5), "-2.500"},
        {"fit: too small for fixed", FloatToPCharFit16(6, 1e-8), "1E-8"},
        {"fit: empty", FloatToPCharFit16(3, EmptyReal), "   "},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected) << c.name;

    for (auto [v, e] : {std::pair{1234.5, 3}, {0.00123, -3}, {1000.0, 3}, {999.999, 2}, {1.0, 0}, {0.0, 0}})
        EXPECT_EQ(DecimalExponent16(v), e) << v;
}

TEST(Utils16Test, TextPaddingAndWrapping)
{
    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {"centre", PadStrCenter("ab", 5), " ab  "},
        {"left", PadStrLeft(" ab ", 5), "   ab"},
        {"right", PadStrRight("ab", 4), "ab  "},
        {"cut", PadStrRight("abcdef", 3), "abc"},
        {"cut left", PadStrLeft("abcdef", 3), "abc"},
        {"blank", PadStrCenter("   ", 3), "   "},
        {"width 0", PadStrLeft("  ab ", 0), "ab"},
        {"Cyrillic counts characters", PadStrCenter("Дом", 5), " Дом "},
        {"pad right", StrPadRight("ab", 4), "ab  "},
        {"pad right at most 100", std::to_string(StrPadRight("", 500).size()), "100"},
        {"blanks", BlankStr(3), "   "},
        {"no blanks", BlankStr(-2), ""},
        {"copy trimmed", CopyTrimmed("  x y "), "x y"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected) << c.name;

    TStringList recent;
    for (const char* t : {"a", "b", "c"}) recent.Add(t);
    MoveToTop(recent, "c");
    MoveToTop(recent, "new");
    EXPECT_EQ(recent.GetText(), "new\r\nc\r\na\r\nb\r\n");

    struct Wrap {
        const char* text;
        int width;
        int length;
        const char* rest;
    };
    const Wrap wraps[] = {
        {"short", 10, 5, ""},
        {"one two three", 6, 4, "two three"},   // after the last blank that fits
        {"one two three", 8, 8, "three"},
        {"abcdefgh ijk", 8, 8, "ijk"},          // a blank just past the width
        {"abcdefghijk", 4, 4, "efghijk"},       // no blank: hard break
    };
    for (const Wrap& w : wraps) {
        int length = -1;
        EXPECT_EQ(WrapText16(w.text, w.width, length), w.rest) << w.text;
        EXPECT_EQ(length, w.length) << w.text;
    }
}

TEST(Utils16Test, RangeTests)
{
    TBoxRecorder16 boxes;
    EXPECT_TRUE(RealInRange(EmptyReal, 1, 2));
    EXPECT_TRUE(RealInRange(2.000000001, 1, 2)) << "relative tolerance above";
    EXPECT_FALSE(RealInRange(2.1, 1, 2));
    EXPECT_FALSE(RealInRange(0.5, 1, 2));

    EXPECT_TRUE(RealInRangeMsg(51030, 3, 5, 1)) << "min above max passes";
    EXPECT_TRUE(RealInRangeMsg(51030, EmptyReal, 1, 3));
    EXPECT_TRUE(TBoxRecorder16::Shown().empty());
    EXPECT_FALSE(RealInRangeMsg(51030, 5, 1, 3));
    ASSERT_EQ(TBoxRecorder16::Shown().size(), 1u);
    EXPECT_EQ(TBoxRecorder16::Shown()[0].Text, "Значение 5 не входит в пределы 1 .. 3");
    EXPECT_FALSE(RealInRangeMsg(0, 5, 1, 3));
    EXPECT_EQ(TBoxRecorder16::Shown().size(), 1u) << "id 0 shows nothing";

    TBoxRecorder16::Shown().clear();
    EXPECT_FALSE(RealRequiredInRange(51030, EmptyReal, 1, 3));
    ASSERT_EQ(TBoxRecorder16::Shown().size(), 1u);
    EXPECT_EQ(TBoxRecorder16::Shown()[0].Text, "В поле не задана ни одна числовая величина.");
    EXPECT_TRUE(StrRealInRangeMsg("1+1", 51030, 1, 3));
    EXPECT_FALSE(StrRealInRangeMsg("x", 51030, 1, 3));

    for (auto [fn, empty] : {std::pair{&RealInRangeStrict, -32768.0}, {&RealInRangeInt, -2147483647.0}, {&RealInRangeByte, 255.0}}) {
        double v = EmptyReal;
        EXPECT_TRUE(fn(v, 1, 2));
        EXPECT_EQ(v, empty);
        v = 1.0000001;
        EXPECT_TRUE(fn(v, 1, 2));
        v = 2.0000001;
        EXPECT_FALSE(fn(v, 1, 2)) << "no tolerance";
    }
}

TEST(Utils16Test, NumericRoutines)
{
    const double xs[] = {0, 10, 10, 20};
    const double ys[] = {1, 2, 5, 7};
    struct Case {
        double x, y;
    };
    for (const Case& c : {Case{-5, 1}, Case{0, 1}, Case{5, 1.5}, Case{10, 2}, Case{15, 6}, Case{25, 7}})
        EXPECT_DOUBLE_EQ(TableInterpolate16(xs, ys, 4, c.x), c.y) << c.x;
    const double upTo[] = {0, 10};
    const double eq[] = {1, 2};
    EXPECT_DOUBLE_EQ(TableInterpolate16(upTo, eq, 2, 10), 2);
    EXPECT_EQ(TableInterpolate16(xs, ys, 0, 5), EmptyReal);

    EXPECT_DOUBLE_EQ(RoundToStep16(7.5, 5), 10);
    EXPECT_DOUBLE_EQ(RoundToStep16(12.5, 5), 10) << "halves to even";
    EXPECT_DOUBLE_EQ(RoundToDecimals16(2, 1.2345), 1.23);
    EXPECT_EQ(RoundToDecimals16(2, EmptyReal), EmptyReal);
    EXPECT_DOUBLE_EQ(LinearInterpolate(5, 0, 10, 0, 100), 50);
    EXPECT_THROW(LinearInterpolate(5, 1, 1, 0, 1), EZeroDivide);
    EXPECT_DOUBLE_EQ(Power(2, 10), 1024);
    EXPECT_EQ(Power(0, 3), 0);

    int32_t v = -700;
    ClampAbsInt(v, 500.5);
    EXPECT_EQ(v, -500);
    v = 300;
    ClampAbsInt(v, 500);
    EXPECT_EQ(v, 300);
    EXPECT_EQ(SmallIntEmptyToMinus1(-32768), -1);
    EXPECT_EQ(LowByte16(0x1234), 0x34);
    EXPECT_EQ(CompareDateTime16({5, 100}, {5, 99}), 1);
    EXPECT_EQ(CompareDateTime16({4, 100}, {5, 0}), -1);
    EXPECT_EQ(CompareDateTime16({65535, -1}, {65535, -1}), 0);
}

TEST(Utils16Test, BitsAndGreys)
{
    const uint16_t bits26 = (1 << 2) | (1 << 6);
    EXPECT_EQ(NearestSetBit(bits26, 4), 6) << "above first";
    EXPECT_EQ(NearestSetBit(bits26, 2), 2);
    EXPECT_EQ(NearestSetBit(bits26, 15), 6);
    EXPECT_EQ(NearestSetBit(1 << 3, 4), 3);
    EXPECT_EQ(NearestSetBit(0, 4), 255);

    uint32_t set = 0;
    SetBit32(set, 20);
    SetBit32(set, 3);
    EXPECT_EQ(set, (1u << 20) | (1u << 3));
    ClearBit32(set, 20);
    EXPECT_TRUE(BitIsSet(set, 3));
    EXPECT_FALSE(BitIsSet(set, 20));
    EXPECT_FALSE(BitIsSet(set, 40));
    uint16_t w = 0;
    SetBit16(w, 15);
    EXPECT_EQ(w, 0x8000);

    EXPECT_EQ(v16::ColorToGray16(0x00FF00), 0x969696) << "green: 0.59 x 255 = 150.45";
    EXPECT_EQ(ColorToMono16(0xFFFFFF), 0xFFFFFF);
    EXPECT_EQ(ColorToMono16(0xFFFFFE), 0);
    struct Case {
        int32_t colour, grey;
    };
    for (const Case& c : {Case{0x0000FF, 0}, Case{0x00FFFF, 0xC0C0C0}, Case{0x808000, 0x808080}, Case{0xFFFFFF, 0xFFFFFF},
                          Case{0x123456, v16::ColorToGray16(0x123456)}})
        EXPECT_EQ(PaletteColorToGray(c.colour), c.grey) << std::hex << c.colour;
}

TEST(Utils16Test, ReplacingAFileKeepsTheOldOneUntilTheNewIsComplete)
{
    TBoxRecorder16 boxes;
    const std::string target = TempPath("replace.grd");
    WriteFile(target, "old");
    const auto write = [](const std::string& text) {
        return [text](const std::string& temp) { WriteFile(temp, text); };
    };
    EXPECT_TRUE(ReplaceFile16(target, 50578, write("new")));
    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_FALSE(Exists(TempPath("replace.TMP")));

    // The writer fails: the target stays as it was, and the failure is shown under the caption.
    EXPECT_FALSE(ReplaceFile16(target, 50578, [](const std::string&) { throw EWriteError("cut short"); }));
    EXPECT_EQ(ReadAll(target), "new");
    ASSERT_EQ(TBoxRecorder16::Shown().size(), 1u);
    EXPECT_NE(TBoxRecorder16::Shown()[0].Text.find("cut short"), std::string::npos);
    EXPECT_FALSE(Exists(TempPath("replace.TMP")));

    // A read-only target is not replaced: message 50661 names it.
    TBoxRecorder16::Shown().clear();
    ::chmod(target.c_str(), 0444);
    EXPECT_TRUE(IsReadOnlyFile(target));
    EXPECT_FALSE(ReplaceFile16(target, 50578, write("newer")));
    EXPECT_EQ(ReadAll(target), "new");
    ASSERT_EQ(TBoxRecorder16::Shown().size(), 1u);
    EXPECT_NE(TBoxRecorder16::Shown()[0].Text.find("'" + target + "'"), std::string::npos);
    EXPECT_TRUE(CheckFileReadOnly(target));
    ::chmod(target.c_str(), 0644);
    EXPECT_FALSE(CheckFileReadOnly(target));
    EXPECT_EQ(GetFileAttr16(TempPath("nothing")), -1);
}

TEST(Utils16Test, DynamicArray)
{
    TDynArray a(2, 4);
    const int32_t x = 7, y = 9, z = 11;
    a.Add(&x);
    a.Add(&y);
    try {
        a.Add(&z);
        FAIL() << "added to a full array";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message, "Был превышен объем TDynArray.");
    }
    EXPECT_EQ(a.GetCount(), 2);
    try {
        a.ItemPtr(2);
        FAIL() << "index 2 of 2";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message, "Индекс в TDynArray за пределами.");
    }
    a.SetItem(1, &z);

    TObjectStream16 s;
    a.Store(s);
    EXPECT_EQ(HexBytes(static_cast<TMemoryStream&>(s.Stream()).Bytes()), "02 00 02 00 04 00 07 00 00 00 0B 00 00 00");
    s.SetPosition(0);
    TDynArray b;
    b.Load(s);
    EXPECT_EQ(b.GetCount(), 2);
    EXPECT_EQ(*static_cast<int32_t*>(b.ItemPtr(1)), 11);

    b.Shrink(1);
    EXPECT_EQ(b.GetCapacity(), 1);
    EXPECT_EQ(b.GetCount(), 1);

    // Corrupt records: a count beyond the bytes left, a negative count, a header cut short.
    const std::vector<std::vector<uint8_t>> corrupt = {
        {0x10, 0x00, 0x10, 0x00, 0x04, 0x00, 0x01, 0x02},
        {0xFF, 0xFF, 0x10, 0x00, 0x04, 0x00},
        {0x01, 0x00},
    };
    for (const auto& bytes : corrupt) {
        TObjectStream16 c;
        c.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
        c.SetPosition(0);
        TDynArray d;
        EXPECT_THROW(d.Load(c), EReadError) << HexBytes(bytes);
    }
    // The stored capacity holds, but no room is taken before elements come.
    TObjectStream16 big;
    const uint8_t bytes[] = {0x01, 0x00, 0xFF, 0x7F, 0xFF, 0xFF, 0x01, 0x02};
    big.Write(bytes, sizeof bytes);
    big.SetPosition(0);
    TDynArray d;
    EXPECT_THROW(d.Load(big), EReadError) << "one element of 65535 bytes is not there";
    const uint8_t roomy[] = {0x01, 0x00, 0xFF, 0x7F, 0x02, 0x00, 0x07, 0x00};
    TObjectStream16 r;
    r.Write(roomy, sizeof roomy);
    r.SetPosition(0);
    d.Load(r);
    EXPECT_EQ(d.GetCapacity(), 32767);
    const int16_t more = 9;
    for (int i = 0; i < 100; ++i) d.Add(&more);
    EXPECT_EQ(d.GetCount(), 101);
    EXPECT_EQ(*static_cast<int16_t*>(d.ItemPtr(0)), 7);
    EXPECT_EQ(*static_cast<int16_t*>(d.ItemPtr(100)), 9);
}

TEST(Utils16Test, IntegerVector)
{
    TIntvector v(1, 2);
    for (int i = 0; i < 5; ++i) v.Add(i * 10);
    EXPECT_EQ(v.GetCount(), 5);
    EXPECT_EQ(v.Get(4), 40);
    EXPECT_THROW(v.Get(5), EListError);
}

TEST(Utils16Test, DateStamp)
{
    v16::TDateTime d;
    d.Year = 2024;
    d.Month = 3;
    d.Day = 5;
    d.DayOfWeek = 3;
    d.Hour = 9;
    d.Minute = 5;
    EXPECT_EQ(d.GetText(), "Вторник, 5 марта 2024,  9:05");
    TObjectStream16 s;
    d.Store(s);
    EXPECT_EQ(s.GetSize(), 12);
    s.SetPosition(0);
    v16::TDateTime back;
    back.Load(s);
    EXPECT_EQ(back.GetText(), d.GetText());

    const v16::TDateTime now = v16::TDateTime::CreateNow();
    EXPECT_GE(now.Year, 2024);
    EXPECT_TRUE(now.DayOfWeek >= 1 && now.DayOfWeek <= 7);
}

}  // namespace
