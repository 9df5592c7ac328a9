#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"
#include "foundation/ObjStream16.h"
#include "foundation/Real48.h"
#include "foundation/StreamValues16.h"
#include "foundation/SortedColl.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"

namespace {

std::string StreamHex(TObjectStream& s)
{
    return HexBytes(dynamic_cast<TMemoryStream&>(s.GetStream()).Bytes());
}

// A stream holding the given bytes, positioned at the start.
std::unique_ptr<TObjectStream> StreamOf(const std::vector<uint8_t>& bytes)
{
    auto s = std::make_unique<TObjectStream>();
    if (!bytes.empty()) s->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    s->SetPosition(0);
    return s;
}

// --- test classes (codes far from the program's own) ---

class TTestItem : public TStreamableObject {
public:
    static int32_t GetRegistrationCode() { return 0x7E01; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }

    TTestItem() = default;
    explicit TTestItem(TObjectStream& s) : TStreamableObject(s)
    {
        N = s.ReadInteger();
        Name = s.ReadStr();
    }
    TTestItem(TObjectStream& s, TLoad16 tag) : TStreamableObject(s, tag) { N = s.ReadSmallIntEx(); }
    void Store(TObjectStream& s) override
    {
        TStreamableObject::Store(s);
        s.WriteInteger(N);
        s.WriteStr(Name);
    }
    void Store16(TObjectStream& s) override
    {
        TStreamableObject::Store16(s);
        s.WriteSmallIntEx(N);
    }

    int32_t N = 0;
    std::string Name;
};

// A descendant reads its parent's fields first, then its own.
class TTestChild : public TTestItem {
public:
    static int32_t GetRegistrationCode() { return 0x7E02; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }

    TTestChild() = default;
    explicit TTestChild(TObjectStream& s) : TTestItem(s) { X = s.ReadDouble(); }
    void Store(TObjectStream& s) override
    {
        TTestItem::Store(s);
        s.WriteDouble(X);
    }

    double X = 0;
};

// Another branch under the same parent, for the copy check.
class TTestSibling : public TTestItem {
public:
    static int32_t GetRegistrationCode() { return 0x7E03; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
};

// Same code as TTestItem: may never be registered.
class TTestClash : public TStreamableObject {
public:
    static int32_t GetRegistrationCode() { return 0x7E01; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
};

// A class with a 16-bit code of an older class and a versioned form (offset 0).
class TTestWide : public TStreamableObject {
public:
    static int32_t GetRegistrationCode() { return 0x7E04 | 0x04000000; }
    static int32_t GetOldRegistrationCode() { return 0x7E04; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    uint32_t GetVersionOffset() const override { return 0; }

    TTestWide() = default;
    TTestWide(TObjectStream& s, TLoad16 tag) : TStreamableObject(s, tag) { B = s.ReadByte(); }
    TTestWide(TObjectStream& s, TLoadVersioned tag) : TStreamableObject(s, tag) { B = s.ReadByte(); }
    void Store16(TObjectStream& s) override { s.WriteByte(B); }
    void StoreVersioned(TObjectStream& s) override { s.WriteByte(B); }

    uint8_t B = 0;
};

// Inherits its parent's old code while answering its own code.
class TTestWideChild : public TTestWide {
public:
    static int32_t GetRegistrationCode() { return 0x7E05 | 0x04000000; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
};

// Never registered.
class TTestUnregistered : public TStreamableObject {
public:
    static int32_t GetRegistrationCode() { return 0x7EFF; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
};

class ObjStreamRecords : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterStreamClass<TTestItem>();
        RegisterStreamClass<TTestChild>();
        RegisterStreamClass<TTestSibling>();
        RegisterStreamClass<TTestWide>();
    }
};

// --- values ---

struct ValueCase {
    const char* name;
    std::function<void(TObjectStream&)> write;
    const char* bytes;
    std::function<void(TObjectStream&)> readBack;  // checks the value read from the bytes
};

TEST(ObjStreamValues, BytesWrittenAndReadBack)
{
    const ValueCase cases[] = {
        {"integer", [](auto& s) { s.WriteInteger(-2); }, "FE FF FF FF",
         [](auto& s) { EXPECT_EQ(s.ReadInteger(), -2); }},
        {"longword", [](auto& s) { s.WriteLongWord(0xA1B2C3D4u); }, "D4 C3 B2 A1",
         [](auto& s) { EXPECT_EQ(s.ReadLongWord(), 0xA1B2C3D4u); }},
        {"word", [](auto& s) { s.WriteWord(0xFFFE); }, "FE FF", [](auto& s) { EXPECT_EQ(s.ReadWord(), 0xFFFE); }},
        {"byte", [](auto& s) { s.WriteByte(200); }, "C8", [](auto& s) { EXPECT_EQ(s.ReadByte(), 200); }},
        {"shortint", [](auto& s) { s.WriteShortInt(-1); }, "FF", [](auto& s) { EXPECT_EQ(s.ReadShortInt(), -1); }},
        {"boolean any non-zero", [](auto& s) { s.WriteByte(2); }, "02", [](auto& s) { EXPECT_TRUE(s.ReadBoolean()); }},
        {"nil", [](auto& s) { s.WriteNil(); }, "00", [](auto& s) { EXPECT_FALSE(s.ReadBoolean()); }},
        {"double", [](auto& s) { s.WriteDouble(-1e17); }, "00 A0 D8 85 57 34 76 C3",
         [](auto& s) { EXPECT_EQ(s.ReadDouble(), -1e17); }},
        {"int64", [](auto& s) { s.WriteInt64(-3); }, "FD FF FF FF FF FF FF FF",
         [](auto& s) { EXPECT_EQ(s.ReadInt64(), -3); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TObjectStream s;
        c.write(s);
        EXPECT_EQ(StreamHex(s), c.bytes);
        s.SetPosition(0);
        c.readBack(s);
        EXPECT_EQ(s.GetPosition(), s.GetSize());
    }
}

TEST(ObjStreamValues, SmallIntWithEmptyMarker)
{
    const struct {
        int32_t value;
        const char* bytes;
        int32_t readBack;
    } cases[] = {
        {32767, "FF 7F", 32767},          {-32767, "01 80", -32767},      {-32768, "00 80", EmptyInt},
        {40000, "00 80", EmptyInt},      {EmptyInt, "00 80", EmptyInt}, {0, "00 00", 0},
        {-1, "FF FF", -1},                {-100000, "00 80", EmptyInt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        TObjectStream s;
        s.WriteSmallIntEx(c.value);
        EXPECT_EQ(StreamHex(s), c.bytes);
        s.SetPosition(0);
        EXPECT_EQ(s.ReadSmallIntEx(), c.readBack);
    }
}

TEST(ObjStreamValues, Real48Bytes)
{
    const double ulp39 = std::ldexp(1.0, -39);  // one unit of the 39-bit fraction at 1.0
    const struct {
        const char* name;
        double value;
        const char* bytes;
        double readBack;
    } cases[] = {
        {"zero", 0.0, "00 00 00 00 00 00", 0.0},
        {"negative zero", -0.0, "00 00 00 00 00 00", 0.0},
        {"one", 1.0, "81 00 00 00 00 00", 1.0},
        {"minus one", -1.0, "81 00 00 00 00 80", -1.0},
        {"ten", 10.0, "84 00 00 00 00 20", 10.0},
        {"half", 0.5, "80 00 00 00 00 00", 0.5},
        {"smallest fraction step", 1.0 + ulp39, "81 01 00 00 00 00", 1.0 + ulp39},
        {"half a step rounds to even (down)", 1.0 + ulp39 / 2, "81 00 00 00 00 00", 1.0},
        {"one and a half steps rounds to even (up)", 1.0 + 3 * ulp39 / 2, "81 02 00 00 00 00", 1.0 + 2 * ulp39},
        {"just over half a step rounds up", 1.0 + ulp39 / 2 + std::ldexp(1.0, -52), "81 01 00 00 00 00", 1.0 + ulp39},
        {"rounding carries into the exponent", 2.0 - ulp39 / 4, "82 00 00 00 00 00", 2.0},
        {"largest", std::ldexp(2.0 - ulp39, 126), "FF FF FF FF FF 7F", std::ldexp(2.0 - ulp39, 126)},
        {"smallest", std::ldexp(1.0, -128), "01 00 00 00 00 00", std::ldexp(1.0, -128)},
        {"below the range", std::ldexp(1.0, -129), "00 00 00 00 00 00", 0.0},
        {"tiny negative", -1e-300, "00 00 00 00 00 00", 0.0},
        {"subnormal double", std::numeric_limits<double>::denorm_min(), "00 00 00 00 00 00", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TObjectStream s;
        s.WriteReal48(c.value);
        EXPECT_EQ(StreamHex(s), c.bytes);
        s.SetPosition(0);
        EXPECT_EQ(s.ReadReal48(), c.readBack);
    }
}

TEST(ObjStreamValues, Real48OutOfRange)
{
    const double ulp39 = std::ldexp(1.0, -39);
    for (double v : {1e39, -1e39, std::ldexp(2.0 - ulp39 / 4, 126), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(v);
        TObjectStream s;
        EXPECT_THROW(s.WriteReal48(v), EOverflow);
        EXPECT_EQ(s.GetSize(), 0);
    }
    TObjectStream s;
    EXPECT_THROW(s.WriteReal48(std::nan("")), EInvalidOp);
}

// The conversion worked with floating-point maths instead of bits: the yardstick for the
// conversions the writers and the calculation use.
void PlainDoubleToReal48(double v, uint8_t out[6])
{
    std::memset(out, 0, 6);
    if (std::isnan(v)) throw EInvalidOp("Invalid floating point operation");
    if (std::isinf(v)) throw EOverflow("Floating point overflow");
    if (v == 0) return;
    int e = 0;
    // |v| = m * 2^e with m in [0.5, 1): 40 bits of m, the first of them the implied 1, rounded
    // halves to even.
    double kept = std::nearbyint(std::ldexp(std::frexp(std::fabs(v), &e), 40));
    if (kept == std::ldexp(1.0, 40)) {
        kept = std::ldexp(1.0, 39);
        ++e;
    }
    const int exponent = e + 128;
    if (exponent > 255) throw EOverflow("Floating point overflow");
    if (exponent < 1) return;
    uint64_t fraction = static_cast<uint64_t>(kept) - (uint64_t{1} << 39);
    out[0] = static_cast<uint8_t>(exponent);
    for (int i = 1; i <= 5; ++i) {
        out[i] = static_cast<uint8_t>(fraction & 0xFF);
        fraction >>= 8;
    }
    if (std::signbit(v)) out[5] |= 0x80;
}

// What a conversion gives: the six bytes, or the class of error it raised.
std::string Real48Outcome(const std::function<void(uint8_t*)>& convert)
{
    uint8_t bytes[6] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    try {
        convert(bytes);
    } catch (const EOverflow&) {
        return "overflow " + HexBytes(bytes, 6);
    } catch (const EInvalidOp&) {
        return "invalid " + HexBytes(bytes, 6);
    }
    return HexBytes(bytes, 6);
}

// Zero, signs, halves to even, the carry into the exponent, both ends of the range and beyond,
// subnormals, NaN and infinities, and random patterns of every exponent: the conversion, the
// rounding and the results writer's value all agree with the plain conversion.
TEST(ObjStreamValues, Real48InlineConversionsAgreeWithThePlainOne)
{
    const auto withBits = [](uint64_t exponent, uint64_t fraction, bool negative) {
        return std::bit_cast<double>((uint64_t{negative} << 63) | (exponent << 52) | fraction);
    };
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.1, 1.0 / 3, 985.3545, 1e-9, 1e17, -1e17, 1.7e38, -1.7e38,
                                  1e39, -1e39, std::numeric_limits<double>::denorm_min(),
                                  -std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(), std::nan(""), -std::nan("")};
    for (bool negative : {false, true})
        for (uint64_t exponent : {0, 1, 893, 894, 895, 896, 1023, 1147, 1148, 1149, 1150, 2046})
            for (uint64_t fraction : {uint64_t{0}, uint64_t{1}, uint64_t{0x1000}, uint64_t{0x1001}, uint64_t{0x3000},
                                      uint64_t{0x2FFF}, (uint64_t{1} << 52) - 1, (uint64_t{1} << 52) - 0x1000,
                                      (uint64_t{1} << 52) - 0x1001})
                values.push_back(withBits(exponent, fraction, negative));
    std::mt19937_64 random(48);
    for (int i = 0; i < 20000; ++i) values.push_back(withBits(random() % 2048, random() >> 12, random() & 1));
    for (int i = 0; i < 20000; ++i) values.push_back(withBits(885 + random() % 270, random() >> 12, random() & 1));
    for (double v : values) {
        SCOPED_TRACE(v);
        const std::string plain = Real48Outcome([v](uint8_t* b) { PlainDoubleToReal48(v, b); });
        EXPECT_EQ(Real48Outcome([v](uint8_t* b) { DoubleToReal48(v, b); }), plain);
        uint64_t bits = 0xAAAA'AAAA'AAAA;
        if (Real48BitsInRange(v, bits)) {
            uint8_t bytes[6];
            std::memcpy(bytes, &bits, 6);
            EXPECT_EQ(HexBytes(bytes, 6), plain);
            EXPECT_EQ(bits >> 48, 0u);
        } else {
            EXPECT_EQ(bits, 0xAAAA'AAAA'AAAAu) << "left as it was";
        }
        // The rounding is the value the plain bytes read back as, or raises as they do.
        uint8_t plainBytes[6];
        double expected = 0;
        bool raised = false;
        try {
            PlainDoubleToReal48(v, plainBytes);
            expected = Real48ToDouble(plainBytes);
        } catch (const Exception&) {
            raised = true;
        }
        if (raised)
            EXPECT_ANY_THROW(RoundToReal48(v));
        else
            EXPECT_EQ(std::bit_cast<uint64_t>(RoundToReal48(v)), std::bit_cast<uint64_t>(expected));
        // The older stream's writer keeps values beyond the range at its limits.
        TObjectStream16 s;
        const double kept = std::clamp(v, -1.7e38, 1.7e38);
        const std::string clamped = Real48Outcome([kept](uint8_t* b) { PlainDoubleToReal48(kept, b); });
        try {
            WriteReal48Value16(s, v);
            EXPECT_EQ(HexBytes(static_cast<TMemoryStream&>(s.Stream()).Bytes()), clamped);
        } catch (const EInvalidOp&) {
            EXPECT_TRUE(std::isnan(v));
            EXPECT_EQ(s.GetSize(), 0);
        }
    }
}

TEST(ObjStreamValues, Real48ReadsEveryPatternExactly)
{
    // Exponent 0 is zero whatever the fraction; the sign bit alone is negative.
    auto s = StreamOf({0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x83, 0x00, 0x00, 0x00, 0x00, 0xC0,
                       0x82, 0x21, 0xA2, 0xDA, 0x0F, 0x49});
    EXPECT_EQ(s->ReadReal48(), 0.0);
    EXPECT_EQ(s->ReadReal48(), -6.0);
    const double pi = s->ReadReal48();
    EXPECT_NEAR(pi, M_PI, 1e-11);
    // Widening is exact: writing the value again gives the same bytes.
    TObjectStream out;
    out.WriteReal48(pi);
    EXPECT_EQ(StreamHex(out), "82 21 A2 DA 0F 49");
}

TEST(ObjStreamValues, Strings)
{
    const struct {
        const char* name;
        std::string text;
        const char* bytes;
    } cases[] = {
        {"empty", "", "00 00"},
        {"ascii", "abc", "03 00 61 62 63"},
        {"russian in 1251", "Привет", "06 00 CF F0 E8 E2 E5 F2"},
        {"mixed, one byte per character", "Ёж 2", "04 00 A8 E6 20 32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TObjectStream s;
        s.WriteStr(c.text);
        EXPECT_EQ(StreamHex(s), c.bytes);
        s.SetPosition(0);
        EXPECT_EQ(s.ReadStr(), c.text);

        TObjectStream second;
        second.WriteShortStr(c.text);
        EXPECT_EQ(StreamHex(second), c.bytes);
    }
}

TEST(ObjStreamValues, LettersThatCodePage1251LacksGoOutAsTheirBaseLetters)
{
    // Never as their 1250 bytes, which would read back as Cyrillic letters ("Krakуw, ul. Ј№kowa").
    const std::string path = TempPath("polish.bin");
    {
        TObjectStream file(path, fmCreate, false);
        file.WriteStr("Kraków, ul. Łąkowa");
        file.WriteShortStr("Труба Łódź €");
    }
    TObjectStream memory;
    memory.WriteStr("Kraków, ul. Łąkowa");
    memory.WriteShortStr("Труба Łódź €");
    EXPECT_EQ(StreamHex(memory), "12 00 4B 72 61 6B 6F 77 2C 20 75 6C 2E 20 4C 61 6B 6F 77 61 "
                                 "0C 00 D2 F0 F3 E1 E0 20 4C 6F 64 7A 20 88");
    std::string fileBytes;
    ASSERT_TRUE(ReadFileBytes(path, fileBytes));
    EXPECT_EQ(HexBytes(fileBytes.data(), fileBytes.size()), StreamHex(memory));

    TObjectStream file(path, fmOpenRead, false);
    memory.SetPosition(0);
    for (TObjectStream* s : {&memory, &file}) {
        EXPECT_EQ(s->ReadStr(), "Krakow, ul. Lakowa");
        EXPECT_EQ(s->ReadStr(), "Труба Lodz €");
    }
}

TEST(ObjStreamValues, StringsWrittenInsideOrBeyondTheData)
{
    // Over earlier data: only the string's own bytes change.
    TObjectStream s;
    s.WriteStr("abcdef");
    s.SetPosition(0);
    s.WriteStr("Дa");
    EXPECT_EQ(StreamHex(s), "02 00 C4 61 63 64 65 66");
    EXPECT_EQ(s.GetPosition(), 4);

    // Beyond the end: the gap reads as zeros.
    TObjectStream t;
    t.WriteByte(1);
    t.SetPosition(3);
    t.WriteStr("ж");
    EXPECT_EQ(StreamHex(t), "01 00 00 01 00 E6");
}

TEST(ObjStreamValues, LongerStringsWrittenInsideTheDataTouchNothingAfterThem)
{
    // Texts of every length up to well past the point where several characters go at once,
    // ending in a letter, a digit, a sign or a stray byte: the bytes after them stay.
    const std::string ends[] = {"ж", "7", "€", "\xD0"};
    for (const std::string& end : ends) {
        std::string text;
        for (int length = 0; length < 60; ++length) {
            const std::string written = text + end;
            const std::string bytes = Utf8ToAnsi(written);
            TObjectStream s;
            const std::vector<uint8_t> filler(written.size() + 20, 0xAA);
            s.Write(filler.data(), static_cast<int32_t>(filler.size()));
            s.SetPosition(0);
            s.WriteStr(written);
            EXPECT_EQ(s.GetPosition(), static_cast<int64_t>(2 + bytes.size()));
            std::vector<uint8_t> expected(2 + bytes.size());
            expected[0] = static_cast<uint8_t>(bytes.size());
            std::copy(bytes.begin(), bytes.end(), expected.begin() + 2);
            expected.resize(filler.size(), 0xAA);
            const auto held = static_cast<TMemoryStream&>(s.GetStream()).Bytes();
            EXPECT_EQ(HexBytes(held), HexBytes(expected)) << HexBytes(written.data(), written.size());
            text += length % 5 == 4 ? " " : "Ф";
        }
    }
}

TEST(ObjStreamValues, ShortStrAndStrVar)
{
    auto s = StreamOf({0x03, 0xC4, 0xE0, 0x21, 0x02, 0x00, 0x6F, 0x6B});
    EXPECT_EQ(s->ReadShortStr(), "Да!");
    std::string v = "old";
    s->ReadStrVar(v);
    EXPECT_EQ(v, "ok");
}

TEST(ObjStreamValues, StringLengthLimit)
{
    TObjectStream s;
    s.WriteStr(std::string(65535, 'x'));
    EXPECT_EQ(s.GetSize(), 2 + 65535);
    s.SetPosition(0);
    EXPECT_EQ(s.ReadWord(), 0xFFFF);

    // 65536 characters do not fit the length: refused, nothing written.
    TObjectStream t;
    t.WriteInteger(7);
    EXPECT_THROW(t.WriteStr(std::string(65536, 'x')), EObjectStream);
    std::string russian;
    for (int i = 0; i < 65536; ++i) russian += "ж";  // two UTF-8 bytes, one character
    EXPECT_THROW(t.WriteStr(russian), EObjectStream);
    EXPECT_EQ(StreamHex(t), "07 00 00 00");
    russian.erase(0, 2);
    t.WriteStr(russian);
    EXPECT_EQ(t.GetSize(), 4 + 2 + 65535);
}

TEST(ObjStreamValues, PChar)
{
    TObjectStream s;
    s.WritePChar(nullptr);
    s.WritePChar(u"Мир");
    EXPECT_EQ(StreamHex(s), "00 00 03 00 CC E8 F0");
    s.SetPosition(0);
    EXPECT_EQ(s.ReadPChar(), nullptr);
    auto text = s.ReadPChar();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text.get()), u"Мир");
    EXPECT_EQ(text[3], 0);
    EXPECT_EQ(text[4], 0);
}

TEST(ObjStreamValues, ReadsPastTheEndRaise)
{
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        std::function<void(TObjectStream&)> read;
    } cases[] = {
        {"integer", {1, 2, 3}, [](auto& s) { s.ReadInteger(); }},
        {"word", {1}, [](auto& s) { s.ReadWord(); }},
        {"byte", {}, [](auto& s) { s.ReadByte(); }},
        {"double", {1, 2, 3, 4, 5, 6, 7}, [](auto& s) { s.ReadDouble(); }},
        {"real48", {0x81, 0, 0, 0, 0}, [](auto& s) { s.ReadReal48(); }},
        {"string body", {5, 0, 'a', 'b'}, [](auto& s) { s.ReadStr(); }},
        {"long string length", {0xFF, 0xFF, 'a'}, [](auto& s) { s.ReadStr(); }},
        {"short string body", {3, 'a'}, [](auto& s) { s.ReadShortStr(); }},
        {"pchar body", {0x00, 0x10, 'a'}, [](auto& s) { s.ReadPChar(); }},
        {"raw", {1, 2}, [](auto& s) { char b[3]; s.Read(b, 3); }},
        {"object code", {1, 0}, [](auto& s) { s.Get(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = StreamOf(c.bytes);
        EXPECT_THROW(c.read(*s), EReadError);
    }
}

TEST(ObjStreamValues, FileStreamReadsAndLimits)
{
    const std::string path = TempPath("values.bin");
    {
        TObjectStream s(path, fmCreate, false);
        EXPECT_EQ(s.Opened, 1);
        s.WriteInteger(12345);
        s.WriteStr("Тест");
        s.WriteWord(2000);  // a string length far beyond the file's end
    }
    TObjectStream s(path, fmOpenRead, false);
    EXPECT_EQ(s.ReadInteger(), 12345);
    EXPECT_EQ(s.ReadStr(), "Тест");
    EXPECT_THROW(s.ReadStr(), EReadError);
}

TEST(ObjStreamValues, MemoryOnlyOperations)
{
    TObjectStream m;
    m.WriteInteger(1);
    TMemoryStream copy;
    m.SaveMemoryTo(copy);
    EXPECT_EQ(HexBytes(copy.Bytes()), "01 00 00 00");
    m.ClearMemory();
    EXPECT_EQ(m.GetSize(), 0);

    TObjectStream f(TempPath("memonly.bin"), fmCreate, false);
    try {
        f.ClearMemory();
        FAIL() << "no error";
    } catch (const EObjectStream& e) {
        EXPECT_EQ(e.ErrorCode, -12);
    }
    EXPECT_THROW(f.SaveMemoryTo(copy), EObjectStream);
}

TEST(ObjStreamValues, CopyFrom)
{
    TMemoryStream src;
    src.Write("abcdef", 6);
    TObjectStream s;
    s.WriteByte(0xEE);
    EXPECT_EQ(s.CopyFrom(src, 0), 6);
    src.SetPosition(2);
    EXPECT_EQ(s.CopyFrom(src, 3), 3);
    EXPECT_EQ(StreamHex(s), "EE 61 62 63 64 65 66 63 64 65");
}

// --- object records ---

TEST_F(ObjStreamRecords, PutAndGetByRegistrationCode)
{
    TObjectStream s;
    TTestItem item;
    item.N = 5;
    item.Name = "Труба";
    TTestChild child;
    child.N = -1;
    child.X = 2.5;
    s.Put(item);
    s.Put(child);
    EXPECT_EQ(StreamHex(s), "01 7E 00 00 05 00 00 00 05 00 D2 F0 F3 E1 E0 "
                            "02 7E 00 00 FF FF FF FF 00 00 00 00 00 00 00 00 04 40");
    s.SetPosition(0);
    auto a = s.Get();
    auto b = s.Get();
    auto* ra = dynamic_cast<TTestItem*>(a.get());
    auto* rb = dynamic_cast<TTestChild*>(b.get());
    ASSERT_TRUE(ra && rb);
    EXPECT_EQ(typeid(*ra), typeid(TTestItem));
    EXPECT_EQ(ra->N, 5);
    EXPECT_EQ(ra->Name, "Труба");
    EXPECT_EQ(rb->N, -1);
    EXPECT_EQ(rb->X, 2.5);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
}

TEST_F(ObjStreamRecords, UnknownCodeOnReadingRaisesMinus6)
{
    for (uint32_t code : {0u, 0x7EFFu, 0xFFFFFFFEu}) {
        SCOPED_TRACE(code);
        TObjectStream s;
        s.WriteLongWord(code);
        s.WriteInteger(99);
        s.SetPosition(0);
        try {
            s.Get();
            FAIL() << "no error";
        } catch (const EObjectStream& e) {
            EXPECT_EQ(e.ErrorCode, -6);
        }
        EXPECT_EQ(s.GetPosition(), 4);  // the code has been consumed
    }
}

TEST_F(ObjStreamRecords, UnregisteredClassOnWritingRaisesMinus9)
{
    TObjectStream s;
    s.WriteByte(1);
    TTestUnregistered obj;
    for (auto put : {&TObjectStream::Put, &TObjectStream::Put16, &TObjectStream::PutVersioned}) {
        try {
            (s.*put)(obj);
            FAIL() << "no error";
        } catch (const EObjectStream& e) {
            EXPECT_EQ(e.ErrorCode, -9);
        }
    }
    EXPECT_EQ(StreamHex(s), "01");
}

TEST_F(ObjStreamRecords, SixteenBitAndVersionedForms)
{
    TObjectStream s;
    TTestItem item;
    item.N = -40000;  // out of 16-bit range: stored empty
    TTestWide wide;
    wide.B = 9;
    s.Put16(item);
    s.Put16(wide);
    s.PutVersioned(wide);
    EXPECT_EQ(StreamHex(s), "01 7E 00 80 04 7E 09 04 7E 00 04 09");
    s.SetPosition(0);
    auto a = s.Get16();
    auto b = s.Get16();
    auto c = s.GetVersioned();
    ASSERT_TRUE(dynamic_cast<TTestItem*>(a.get()));
    EXPECT_EQ(static_cast<TTestItem&>(*a).N, EmptyInt);
    ASSERT_TRUE(dynamic_cast<TTestWide*>(b.get()));
    EXPECT_EQ(static_cast<TTestWide&>(*b).B, 9);
    ASSERT_TRUE(dynamic_cast<TTestWide*>(c.get()));
    EXPECT_EQ(static_cast<TTestWide&>(*c).B, 9);
}

TEST_F(ObjStreamRecords, DefaultVersionOffsetMakesRecordsNoReaderResolves)
{
    TObjectStream s;
    TTestItem item;
    s.PutVersioned(item);
    EXPECT_EQ(StreamHex(s), "01 7E 00 80");
    s.SetPosition(0);
    try {
        s.GetVersioned();
        FAIL() << "no error";
    } catch (const EObjectStream& e) {
        EXPECT_EQ(e.ErrorCode, -6);
    }
}

TEST_F(ObjStreamRecords, UnknownOldCodeRaisesMinus6)
{
    auto s = StreamOf({0x34, 0x12});
    try {
        s->Get16();
        FAIL() << "no error";
    } catch (const EObjectStream& e) {
        EXPECT_EQ(e.ErrorCode, -6);
    }
}

TEST_F(ObjStreamRecords, ClassWithoutTheFormIsRefused)
{
    // TTestChild has no 16-bit constructor; TTestItem has no versioned one.
    TObjectStream s;
    s.WriteLongWord(0x7E01u);
    s.SetPosition(0);
    EXPECT_THROW(s.GetVersioned(), EObjectStream);
}

// --- registry ---

TEST_F(ObjStreamRecords, RegisteringTwiceAndClashingCodes)
{
    const int before = StreamRecords()->Count();
    RegisterStreamClass<TTestItem>();
    EXPECT_EQ(StreamRecords()->Count(), before);
    try {
        RegisterStreamClass<TTestClash>();
        FAIL() << "no error";
    } catch (const EObjectStream& e) {
        EXPECT_EQ(e.ErrorCode, -4);
    }
    EXPECT_EQ(StreamRecords()->Count(), before);
    TStreamRec* rec = nullptr;
    ASSERT_TRUE(StreamRecords()->Find(TTestItem::GetRegistrationCode(), rec));
    EXPECT_EQ(rec->ObjClass.Name, "TTestItem");
}

TEST_F(ObjStreamRecords, OldCodes)
{
    RegisterStreamClass<TTestWideChild>();
    TStreamRec* rec = nullptr;
    ASSERT_TRUE(StreamRecords()->Find(TTestWideChild::GetRegistrationCode(), rec));
    EXPECT_EQ(rec->OldCode, 0x7E04);  // inherited from its parent
    ASSERT_TRUE(StreamRecords()->Find(TTestChild::GetRegistrationCode(), rec));
    EXPECT_EQ(rec->OldCode, TTestChild::GetRegistrationCode());  // its own code, not its parent's
    // Two classes share old code 0x7E04: the first in code order answers.
    int index = -1;
    ASSERT_TRUE(StreamRecords()->FindByOldCode(0x7E04, index));
    EXPECT_EQ(StreamRecords()->At(index)->ObjClass.Name, "TTestWide");
    EXPECT_FALSE(StreamRecords()->FindByOldCode(0x1234, index));
    EXPECT_EQ(index, -1);
}

TStreamRec* NewRec(int32_t code)
{
    auto* r = new TStreamRec;
    r->Code = code;
    r->OldCode = code;
    r->ObjClass.Name = "R" + std::to_string(code);
    return r;
}

TEST(StreamRecordsColl, UnsignedOrder)
{
    TStreamRecordsColl coll(true, true);
    for (int32_t code : {0x04000264, 604, static_cast<int32_t>(0x80000000u), 150, 0})
        EXPECT_GE(coll.Insert(NewRec(code)), 0);
    std::vector<uint32_t> order;
    for (int i = 0; i < coll.Count(); ++i) order.push_back(static_cast<uint32_t>(coll.At(i)->Code));
    EXPECT_EQ(order, (std::vector<uint32_t>{0, 150, 604, 0x04000264, 0x80000000u}));
    TStreamRec* rec = nullptr;
    ASSERT_TRUE(coll.Find(0x04000264, rec));
    EXPECT_EQ(rec->Code, 0x04000264);
    ASSERT_TRUE(coll.Find(static_cast<int32_t>(0x80000000u), rec));
    EXPECT_EQ(rec->ObjClass.Name, "R-2147483648");
    // A duplicate code is refused and not taken over.
    std::unique_ptr<TStreamRec> dup(NewRec(604));
    EXPECT_EQ(coll.Insert(dup.get()), -1);
    EXPECT_EQ(coll.Count(), 5);
}

TEST(StreamRecordsColl, MemoCacheAndMisses)
{
    TStreamRecordsColl coll(true, true);
    for (int32_t code = 1; code <= 30; ++code) coll.Insert(NewRec(code * 10));
    TStreamRec* rec = nullptr;

    // 21 different codes fill the cache; the next new one empties it first.
    for (int32_t code = 1; code <= 21; ++code) ASSERT_TRUE(coll.Find(code * 10, rec));
    EXPECT_EQ(coll.Cache->Count(), 21);
    ASSERT_TRUE(coll.Find(220, rec));
    EXPECT_EQ(rec->Code, 220);
    EXPECT_EQ(coll.Cache->Count(), 1);
    EXPECT_EQ(coll.LastCode, 220);
    EXPECT_EQ(coll.LastRec, rec);
    // Every code still answers correctly.
    for (int32_t code = 1; code <= 30; ++code) {
        ASSERT_TRUE(coll.Find(code * 10, rec));
        EXPECT_EQ(rec->Code, code * 10);
    }

    // A miss forgets the memo; the previous code then comes from the cache.
    ASSERT_TRUE(coll.Find(300, rec));
    EXPECT_FALSE(coll.Find(305, rec));
    EXPECT_EQ(rec, nullptr);
    EXPECT_EQ(coll.LastCode, -2);
    EXPECT_EQ(coll.LastIndex, -1);
    const int cached = coll.Cache->Count();
    ASSERT_TRUE(coll.Find(300, rec));
    EXPECT_EQ(rec->Code, 300);
    EXPECT_EQ(coll.Cache->Count(), cached);
    EXPECT_EQ(coll.LastCode, -2);  // a cache hit leaves the memo alone
    // The memo's "nothing" mark is not a code: -2 is simply not registered.
    EXPECT_FALSE(coll.Find(-2, rec));
}

// --- copying ---

TEST_F(ObjStreamRecords, GetCopyClassCheck)
{
    TTestItem item;
    TStreamableObject* target = nullptr;
    item.GetCopy(target);
    EXPECT_EQ(target, nullptr);  // the base makes nothing

    TTestItem same;
    TTestChild child;
    TTestSibling sibling;
    TStreamableObject base;
    for (TStreamableObject* ok : std::initializer_list<TStreamableObject*>{&same, &child}) {
        target = ok;
        EXPECT_NO_THROW(item.GetCopy(target));
        EXPECT_EQ(target, ok);
    }
    for (TStreamableObject* bad : std::initializer_list<TStreamableObject*>{&sibling, &base}) {
        target = bad;
        try {
            child.GetCopy(target);
            FAIL() << "no error";
        } catch (const EObjectStream& e) {
            EXPECT_EQ(e.Message, "Class mismatch.");
        }
    }
    target = &item;
    EXPECT_THROW(child.GetCopy(target), EObjectStream);  // a parent is not a descendant
}

}  // namespace

namespace {

TEST(ObjStreamErrors, MessageByCode)
{
    const struct {
        int32_t code;
        TFormatArgs args;
        const char* message;
    } cases[] = {
        {-4, {"TNew", "TOld", 150}, "Класс TNew не может быть зарегистрирован: класс TOld уже зарегистрирован под кодом 150."},
        {-6, {0}, "Данные повреждены: в них встретился объект неизвестного вида (код 0)."},
        {-9, {"TItem"}, "Объект класса TItem не может быть записан: его класс не зарегистрирован."},
        {-12, {"TFileStream", "TMemoryStream"},
         "Поток TFileStream не поддерживает эту операцию: она возможна только для потока TMemoryStream."},
        {-1, {}, "-"},  // not raised
        {0, {}, "Неизвестная ошибка 0 в объекте TObjectStream."},
        {-13, {}, "Неизвестная ошибка -13 в объекте TObjectStream."},
        {7, {"ignored"}, "Неизвестная ошибка 7 в объекте TObjectStream."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const EObjectStream e(c.code, c.args);
        EXPECT_EQ(e.ErrorCode, c.code);
        EXPECT_EQ(e.Message, c.message);
    }
}

}  // namespace
