#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "TestItems16.h"
#include "common/TestUtil.h"
#include "foundation/ObjStream16.h"
#include "foundation/StreamValues16.h"
#include "platform/rtl/Files.h"

namespace {

class ObjStream16Test : public testing::Test {
protected:
    void SetUp() override { RegisterTestClasses16(); }

    std::string Bytes(TObjectStream16& s)
    {
        auto& mem = static_cast<TMemoryStream&>(s.Stream());
        return HexBytes(mem.Bytes());
    }
    // A stream holding the given bytes, positioned at the start.
    static std::unique_ptr<TObjectStream16> Over(const std::vector<uint8_t>& bytes)
    {
        auto s = std::make_unique<TObjectStream16>();
        s->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
        s->SetPosition(0);
        return s;
    }
};

TEST_F(ObjStream16Test, TextFormsWriteTheirCountAndAnsiBytes)
{
    struct Case {
        const char* name;
        std::function<void(TObjectStream16&)> write;
        const char* bytes;
    };
    const std::vector<Case> cases = {
        {"empty string", [](TObjectStream16& s) { s.WriteStr(""); }, "00 00"},
        {"string", [](TObjectStream16& s) { s.WriteStr("Ab"); }, "02 00 41 62"},
        {"Cyrillic string", [](TObjectStream16& s) { s.WriteStr("Дом"); }, "03 00 C4 EE EC"},
        {"short string", [](TObjectStream16& s) { s.WriteShortStr("Ab"); }, "02 41 62"},
        {"nil null-terminated", [](TObjectStream16& s) { s.StrWrite(nullptr); }, "00 00"},
        {"null-terminated", [](TObjectStream16& s) { s.StrWrite("xy"); }, "02 00 78 79"},
    };
    for (const Case& c : cases) {
        TObjectStream16 s;
        c.write(s);
        EXPECT_EQ(Bytes(s), c.bytes) << c.name;
    }

    TObjectStream16 longShort;
    longShort.WriteShortStr(std::string(300, 'x'));
    EXPECT_EQ(longShort.GetSize(), 256) << "a short string holds at most 255 characters";
}

TEST_F(ObjStream16Test, TextFormsReadBack)
{
    TObjectStream16 s;
    s.WriteStr("Дом");
    s.WriteStr("");
    s.WriteShortStr("ab");
    s.StrWrite("xy");
    s.StrWrite(nullptr);
    s.SetPosition(0);
    EXPECT_EQ(s.ReadStr(), "Дом");
    EXPECT_EQ(s.ReadStr(), "");
    EXPECT_EQ(s.GetPosition(), 7) << "a zero count reads nothing further";
    EXPECT_EQ(s.ReadShortStr(), "ab");
    auto p = s.StrRead();
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p.get(), "xy");
    EXPECT_EQ(s.StrRead(), nullptr);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
}

TEST_F(ObjStream16Test, LettersThatCodePage1251LacksGoOutAsTheirBaseLetters)
{
    // Never as their 1250 bytes, which would read back as Cyrillic letters ("Krakуw, ul. Ј№kowa").
    const std::string path = TempPath("polish16.bin");
    {
        TObjectStream16 file(path, fmCreate);
        file.WriteStr("Kraków, ul. Łąkowa");
        file.WriteShortStr("Ksztaіtki Kształtki");
        file.StrWrite("Труба Łódź €");
    }
    TObjectStream16 memory;
    memory.WriteStr("Kraków, ul. Łąkowa");
    memory.WriteShortStr("Ksztaіtki Kształtki");
    memory.StrWrite("Труба Łódź €");
    EXPECT_EQ(Bytes(memory), "12 00 4B 72 61 6B 6F 77 2C 20 75 6C 2E 20 4C 61 6B 6F 77 61 "
                             "13 4B 73 7A 74 61 B3 74 6B 69 20 4B 73 7A 74 61 6C 74 6B 69 "
                             "0C 00 D2 F0 F3 E1 E0 20 4C 6F 64 7A 20 88");
    std::string fileBytes;
    ASSERT_TRUE(ReadFileBytes(path, fileBytes));
    EXPECT_EQ(HexBytes(fileBytes.data(), fileBytes.size()), Bytes(memory));

    TObjectStream16 file(path, fmOpenRead);
    memory.SetPosition(0);
    for (TObjectStream16* s : {&memory, &file}) {
        EXPECT_EQ(s->ReadStr(), "Krakow, ul. Lakowa");
        EXPECT_EQ(s->ReadShortStr(), "Ksztaіtki Ksztaltki");
        EXPECT_STREQ(s->StrRead().get(), "Труба Lodz €");
    }
}

TEST_F(ObjStream16Test, StringsWrittenInsideOrBeyondTheData)
{
    // Over earlier data: only the string's own bytes change.
    TObjectStream16 s;
    s.WriteStr("abcdef");
    s.SetPosition(0);
    s.WriteStr("Дa");
    EXPECT_EQ(Bytes(s), "02 00 C4 61 63 64 65 66");
    EXPECT_EQ(s.GetPosition(), 4);

    // Beyond the end: the gap reads as zeros.
    TObjectStream16 t;
    const uint8_t one = 1;
    t.Write(&one, 1);
    t.SetPosition(3);
    t.WriteStr("ж");
    EXPECT_EQ(Bytes(t), "01 00 00 01 00 E6");
}

// Plain ASCII goes into a memory stream as it stands, any other text converted: either way the
// bytes are the count and the code-page text, as a file stream writes them, at the end of the
// data, over it and beyond it.
TEST_F(ObjStream16Test, TextsInAMemoryStreamAsInAFile)
{
    const std::string texts[] = {"", "A", "TRPZ", "DN15 x", std::string(40, 'q') + "\x7f", "Ab\xC3\xA9",
                                 "Дом", std::string(255, 'x'), std::string(256, 'y'), std::string(300, 'z') + "ж",
                                 std::string(253, 'x') + "ж", std::string(254, 'y') + "ж"};
    const std::string file = TempPath("texts16.bin");
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 12) + " (" + std::to_string(text.size()) + " bytes)");
        for (bool shortForm : {false, true}) {
            const auto write = [&](TObjectStream16& s) {
                if (shortForm)
                    s.WriteShortStr(text);
                else
                    s.WriteStr(text);
            };
            {
                TObjectStream16 f(file, fmCreate);
                write(f);
            }
            std::ifstream in(file, std::ios::binary);
            const std::vector<uint8_t> fileBytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            const std::string expected = HexBytes(fileBytes);
            TObjectStream16 atEnd;
            write(atEnd);
            EXPECT_EQ(Bytes(atEnd), expected) << "at the end";
            // Over a longer run of earlier data only the text's own bytes change.
            TObjectStream16 over;
            const std::vector<uint8_t> earlier(fileBytes.size() + 3, 0xEE);
            over.Write(earlier.data(), static_cast<int32_t>(earlier.size()));
            over.SetPosition(0);
            write(over);
            EXPECT_EQ(over.GetPosition(), static_cast<int64_t>(fileBytes.size()));
            EXPECT_EQ(Bytes(over), expected + " EE EE EE") << "over earlier data";
            // Beyond the end the gap reads as zeros.
            TObjectStream16 beyond;
            beyond.SetPosition(2);
            write(beyond);
            EXPECT_EQ(Bytes(beyond), "00 00 " + expected) << "beyond the end";
        }
    }
    DeleteFile(file);
}

// A record written through TRecordWriter16 holds the bytes the plain routines write one value at a
// time, into a memory stream at the end of its data, over it and beyond it, and into a file.
TEST_F(ObjStream16Test, RecordWriterWritesWhatThePlainRoutinesWrite)
{
    const std::string texts[] = {"", "A", "DN15 x", std::string(40, 'q') + "\x7f", "Ab\xC3\xA9", "Дом",
                                 std::string(255, 'x'), std::string(256, 'y'), std::string(300, 'z') + "ж",
                                 std::string(253, 'x') + "ж", std::string(254, 'y') + "ж", std::string(1000, 'w'), "ab", "abc", "abcd", "abcde", "abcdefg", "abcdefgh",
                                 "abcdefghi", "abcdefghijklmno", "abcdefghijklmnop", "abcdefghijklmnopq"};
    const double reals[] = {0.0, -0.0, 1.5, -1e17, 123456.789, 1e-300, 1e40, -1e40};
    const std::string file = TempPath("record16.bin");
    for (const std::string& text : texts)
        for (const double real : reals) {
            SCOPED_TRACE(text.substr(0, 12) + " (" + std::to_string(text.size()) + " bytes), " + std::to_string(real));
            const auto plain = [&](TObjectStream16& s) {
                WriteValue16<int32_t>(s, -7);
                WriteValue16<int16_t>(s, 300);
                WriteValue16<uint8_t>(s, 0xAB);
                WriteReal48Value16(s, real);
                s.WriteShortStr(text);
                WriteReal48Value16(s, -real);
                s.WriteStr(text);
                WriteValue16<uint16_t>(s, 0xBEEF);
            };
            const auto record = [&](TObjectStream16& s) {
                TRecordWriter16<21> w(s);
                w.Value<int32_t>(-7);
                w.Value<int16_t>(300);
                w.Value<uint8_t>(0xAB);
                w.Real48(real);
                w.ShortStr(text);
                w.Real48(-real);
                w.Str(text);
                w.Value<uint16_t>(0xBEEF);
                w.Done();
            };
            TObjectStream16 expected;
            plain(expected);
            const std::string bytes = Bytes(expected);
            const auto size = expected.GetSize();

            TObjectStream16 atEnd;
            record(atEnd);
            EXPECT_EQ(Bytes(atEnd), bytes) << "at the end";
            EXPECT_EQ(atEnd.GetPosition(), size);
            TObjectStream16 over;
            const std::vector<uint8_t> earlier(static_cast<size_t>(size) + 3, 0xEE);
            over.Write(earlier.data(), static_cast<int32_t>(earlier.size()));
            over.SetPosition(0);
            record(over);
            EXPECT_EQ(over.GetPosition(), size);
            EXPECT_EQ(Bytes(over), bytes + " EE EE EE") << "over earlier data";
            TObjectStream16 beyond;
            beyond.SetPosition(2);
            record(beyond);
            EXPECT_EQ(Bytes(beyond), "00 00 " + bytes) << "beyond the end";
            {
                TObjectStream16 f(file, fmCreate);
                record(f);
            }
            std::ifstream in(file, std::ios::binary);
            const std::vector<uint8_t> fileBytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            EXPECT_EQ(HexBytes(fileBytes), bytes) << "into a file";
        }
    DeleteFile(file);

    // A value the 6-byte real cannot hold raises as it does alone.
    TObjectStream16 s;
    EXPECT_ANY_THROW(WriteReal48Value16(s, std::nan("")));
    TRecordWriter16<6> w(s);
    EXPECT_ANY_THROW(w.Real48(std::nan("")));
}

// The word-at-a-time test agrees with a byte-by-byte one wherever a byte with the high bit lies.
TEST_F(ObjStream16Test, AsciiTextTestFindsEveryHighByte)
{
    for (size_t n = 0; n <= 19; ++n)
        for (size_t at = 0; at <= n; ++at)
            for (const char high : {'\x80', '\xC3', '\xFF'}) {
                std::string text(n, 'a');
                if (at < n) text[at] = high;
                const bool plain =
                    std::all_of(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
                EXPECT_EQ(IsAsciiText16(text), plain) << n << " bytes, high byte at " << at;
            }
}

TEST_F(ObjStream16Test, WideStringReadsCodeUnits)
{
    // Count 3: three UTF-16 code units; the byte after them is not read.
    auto s = Over({0x03, 0x00, 0x14, 0x04, 0x61, 0x00, 0x62, 0x00, 0xEE});
    EXPECT_EQ(s->ReadWideStr(), "Дab");
    EXPECT_EQ(s->GetPosition(), 8);
}

TEST_F(ObjStream16Test, RawReadAtTheEndMovesFewerBytesAndLeavesTheRest)
{
    auto s = Over({0x01, 0x02});
    uint8_t buf[4] = {9, 9, 9, 9};
    EXPECT_EQ(s->Read(buf, 4), 2);
    EXPECT_EQ(buf[2], 9);
    EXPECT_EQ(buf[3], 9);
}

TEST_F(ObjStream16Test, PutWritesTheCodeAndPutResultsTheCodePlus10000)
{
    TKeyItem16 item(7, "a");
    TObjectStream16 s;
    s.Put(item);
    EXPECT_EQ(Bytes(s), "8A 03 07 00 00 00 01 00 61");

    TObjectStream16 r;
    r.PutResults(item);
    EXPECT_EQ(Bytes(r), "9A 2A 07 00 00 00");
    r.SetPosition(0);
    auto back = r.Get();
    auto* result = dynamic_cast<TKeyResult16*>(back.get());
    ASSERT_NE(result, nullptr) << "the result variant is read by the class under code + 10000";
    EXPECT_EQ(result->Key, 7);
}

TEST_F(ObjStream16Test, GetMakesTheRegisteredClass)
{
    for (uint16_t code : {50, 150}) {
        auto s = Over({uint8_t(code & 0xFF), uint8_t(code >> 8), 0, 0, 0, 0, 10, 0});
        auto obj = s->Get();
        EXPECT_NE(dynamic_cast<TCollection16*>(obj.get()), nullptr) << code;
        EXPECT_EQ(typeid(*obj), typeid(TCollection16)) << code;
    }
}

TEST_F(ObjStream16Test, UnknownCodeIsReadUnsigned)
{
    auto s = Over({0x40, 0x9C});  // 40000
    try {
        s->Get();
        FAIL() << "no error";
    } catch (const EObjectStream16& e) {
        EXPECT_EQ(e.ErrorCode, -6);
    }
    EXPECT_EQ(FindStreamClass16(40000), nullptr);
}

TEST_F(ObjStream16Test, RegistrationUnderATakenCode)
{
    RegisterStreamClassAs16(StreamClass16<TKeyItem16>(), TKeyItem16::ClassCode);  // same class again: accepted
    try {
        RegisterStreamClassAs16(StreamClass16<TKeyResult16>(), TKeyItem16::ClassCode);
        FAIL() << "no error";
    } catch (const EObjectStream16& e) {
        EXPECT_EQ(e.ErrorCode, -4);
    }
    EXPECT_EQ(FindStreamClass16(TKeyItem16::ClassCode), StreamClass16<TKeyItem16>());
}

TEST_F(ObjStream16Test, PutOfAnUnregisteredClassFails)
{
    struct TStray : TStreamableObject16 {
        uint16_t GetRegistrationCode() const override { return 4242; }
        void Load(TObjectStream16&) override {}
        void Store(TObjectStream16&) override {}
    } stray;
    TObjectStream16 s;
    for (bool results : {false, true}) {
        try {
            results ? s.PutResults(stray) : s.Put(stray);
            FAIL() << "no error";
        } catch (const EObjectStream16& e) {
            EXPECT_EQ(e.ErrorCode, -9);
        }
    }
    EXPECT_EQ(s.GetSize(), 0);
}

TEST_F(ObjStream16Test, CorruptRecordsRaiseReadErrors)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::function<void(TObjectStream16&)> read;
    };
    const std::vector<Case> cases = {
        {"code cut short", {0x96}, [](TObjectStream16& s) { s.Get(); }},
        {"string count beyond the end", {0xFF, 0xFF, 0x41}, [](TObjectStream16& s) { s.ReadStr(); }},
        {"string count cut short", {0x05}, [](TObjectStream16& s) { s.ReadStr(); }},
        {"short string cut short", {0x05, 0x41}, [](TObjectStream16& s) { s.ReadShortStr(); }},
        {"null-terminated beyond the end", {0x10, 0x00, 0x41}, [](TObjectStream16& s) { s.StrRead(); }},
        {"wide string beyond the end", {0xFF, 0x7F, 0x41, 0x00}, [](TObjectStream16& s) { s.ReadWideStr(); }},
        {"item of a collection cut short", {0x96, 0x00, 0x01, 0x00, 0x01, 0x00, 0x0A, 0x00, 0x25, 0x03, 0x07},
         [](TObjectStream16& s) { s.Get(); }},
        {"collection count beyond the end", {0x96, 0x00, 0xFF, 0x7F, 0x00, 0x00, 0x0A, 0x00, 0x25, 0x03},
         [](TObjectStream16& s) { s.Get(); }},
    };
    for (const Case& c : cases) {
        auto s = Over(c.bytes);
        EXPECT_THROW(c.read(*s), EReadError) << c.name;
    }
}

TEST_F(ObjStream16Test, DeeplyNestedCollectionsAreRefused)
{
    // Each level: code 150, count 1, capacity 1, step 10 -- a file that nests without end.
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 100000; ++i) bytes.insert(bytes.end(), {0x96, 0x00, 0x01, 0x00, 0x01, 0x00, 0x0A, 0x00});
    auto s = Over(bytes);
    EXPECT_THROW(s->Get(), EReadError);
}

}  // namespace
