#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "foundation/ErrorItem16.h"
#include "foundation/HvFileStream.h"
#include "platform/rtl/StrTables.h"

namespace fs = std::filesystem;

namespace {

// Message texts with the codes of an error entry, beside the program's own.
class ErrorItem16Test : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const std::string folder = TempPath("error-texts");
        fs::create_directories(folder);
        for (const auto& e : fs::directory_iterator(StringTablesFolder()))
            fs::copy_file(e.path(), folder + "/" + e.path().filename().string(), fs::copy_options::overwrite_existing);
        std::ofstream(folder + "/zz-errors.txt") << "65001\tСлово %D: %S\n"
                                                    "65002\t%D %d\n"
                                                    "65003\t%R %R\n"
                                                    "65004\t[%I]\n"
                                                    "65005\t%x 100%% %\n"
                                                    "65006\t%S,%S,%S,%S\n"
                                                    "65007\t%G|%g\n"
                                                    "65008\t[%L]\n";
        LoadStringTables(folder);
    }
    static void TearDownTestSuite() { LoadStringTables(StringTablesFolder()); }

    static std::string Text(const TErrorItem16& item)
    {
        std::string text;
        item.GetText(text);
        return text;
    }
};

TEST_F(ErrorItem16Test, TextsOfTheCodes)
{
    struct Case {
        const char* name;
        uint16_t id;
        std::function<void(TErrorItem16&)> fill;
        std::string text;
    };
    const Case cases[] = {
        {"section and name", 65001,
         [](TErrorItem16& e) {
             e.Section1 = {5, 37};
             e.Name1 = "A1";
         },
         "Слово П/5/11: A1"},
        {"unset sections", 65002, [](TErrorItem16&) {}, "О/?/? О/?/?"},
        {"supply and return", 65002,
         [](TErrorItem16& e) {
             e.Section1 = {1, 36};
             e.Section2 = {1, -5};
         },
         "П/1/10 О/1/5"},
        {"two reals", 65003,
         [](TErrorItem16& e) {
             e.Value1 = 2.5;
             e.Value2 = 3;
         },
         "2.50 3.00"},
        {"second real unset", 65003, [](TErrorItem16& e) { e.Value1 = 2.5; }, "2.50 -100000000000000000.00"},
        {"first real unset", 65003, [](TErrorItem16& e) { e.Value2 = 3; }, " "},
        {"integer unset", 65004, [](TErrorItem16&) {}, "[]"},
        {"integer", 65004, [](TErrorItem16& e) { e.IntValue = 12; }, "[12]"},
        {"not a code", 65005, [](TErrorItem16&) {}, "%x 100% %"},
        {"names", 65006,
         [](TErrorItem16& e) {
             e.Name1 = "a";
             e.Name2 = "b";
             e.Name3 = "c";
         },
         "a,b,c,c"},
        {"one name of three", 65006, [](TErrorItem16& e) { e.Name1 = "a"; }, "a,,,"},
        {"general reals", 65007,
         [](TErrorItem16& e) {
             e.Value1 = 12.5;
             e.Value2 = 100;
         },
         "12.5|100"},
        {"element number", 65008, [](TErrorItem16& e) { e.ElementNo = 37; }, "[11]"},
        {"element number unset", 65008, [](TErrorItem16&) {}, "[]"},
        {"unknown message", 65099, [](TErrorItem16&) {}, "Неизвестная ошибка ном.   65099"},
    };
    for (const Case& c : cases) {
        TErrorItem16 e(0, 1, 2, 3, c.id);
        c.fill(e);
        EXPECT_EQ(Text(e), c.text) << c.name;
    }
}

TEST_F(ErrorItem16Test, TheStoredRecord)
{
    TErrorItem16 e(45, 1234, -100, 255, 51032);
    EXPECT_EQ(e.Version, 1);
    EXPECT_EQ(e.IntValue, -32768);
    EXPECT_EQ(e.ElementNo, EmptyInt);
    EXPECT_EQ(e.Value1, EmptyReal);
    EXPECT_EQ(e.Section2.Prefix, -1);
    e.Name1 = "Ab";
    e.Name2 = "Труба";
    e.IntValue = 7;
    e.Section1 = {2, -9};
    e.Value1 = 2.5;

    TObjectStream16 s;
    e.Store(s);
    const std::vector<uint8_t>& b = static_cast<TMemoryStream&>(s.Stream()).Bytes();
    ASSERT_EQ(b.size(), 245u);
    auto at = [&](size_t offset, size_t n) { return HexBytes(b.data() + offset, n); };
    EXPECT_EQ(at(0, 2), "01 2D");
    EXPECT_EQ(at(2, 4), "D2 04 00 00");
    EXPECT_EQ(at(6, 4), "9C FF FF FF");
    EXPECT_EQ(at(10, 1), "FF");
    EXPECT_EQ(at(11, 4), "58 C7 00 00");
    EXPECT_EQ(at(15, 6), "41 00 62 00 00 00");
    EXPECT_EQ(at(81, 4), "22 04 40 04");
    EXPECT_EQ(at(147, 66), HexBytes(std::vector<uint8_t>(66, 0)));
    EXPECT_EQ(at(213, 4), "07 00 00 00");
    EXPECT_EQ(at(217, 4), "01 00 00 80");
    EXPECT_EQ(at(221, 6), "02 00 F7 FF FF FF");
    EXPECT_EQ(at(227, 6), "FF FF 01 00 00 80");
    EXPECT_EQ(at(233, 6), "82 00 00 00 00 20");

    s.SetPosition(0);
    TErrorItem16 back;
    back.LineHeight = 5;
    back.Load(s);
    EXPECT_EQ(back.Place, 45);
    EXPECT_EQ(back.ObjectNo, 1234);
    EXPECT_EQ(back.Row, -100);
    EXPECT_EQ(back.Column, 255);
    EXPECT_EQ(back.MessageId, 51032);
    EXPECT_EQ(back.Name2, "Труба");
    EXPECT_EQ(back.Name3, "");
    EXPECT_EQ(back.Section1.Number, -9);
    EXPECT_EQ(back.Value1, 2.5);
    EXPECT_EQ(back.Value2, EmptyReal);
    EXPECT_EQ(back.LineHeight, -32768);
    EXPECT_EQ(back.TextLeft, -32768);
}

TEST_F(ErrorItem16Test, NamesHoldAtMost32Characters)
{
    TErrorItem16 e(0, 0, 0, 0, 65006);
    e.Name1 = std::string(40, 'x');
    e.Name2 = std::string(31, 'y') + "𝄞";  // a pair that does not fit is left out whole
    TObjectStream16 s;
    e.Store(s);
    s.SetPosition(0);
    TErrorItem16 back;
    back.Load(s);
    EXPECT_EQ(back.Name1, std::string(32, 'x'));
    EXPECT_EQ(back.Name2, std::string(31, 'y'));
    EXPECT_EQ(Text(e), Text(back)) << "the text shows the names as stored";
}

TEST_F(ErrorItem16Test, ErrorsFileOfRecords)
{
    const std::string name = TempPath("calc.gre");
    SetFileVersionIndex16(ErrorsFileTable16, 0);
    {
        THvFileStream s(50573, fmCreate, ErrorsFileTable16, name);
        for (int i = 0; i < 3; ++i) TErrorItem16(0, i, 0, 0, 65004).Store(s);
    }
    EXPECT_EQ(fs::file_size(name), 12u + 3 * 245u);

    // The last record cut short.
    fs::resize_file(name, 12 + 2 * 245 + 100);
    THvFileStream s(50574, fmOpenRead, ErrorsFileTable16, name);
    TErrorItem16 e;
    e.Load(s);
    e.Load(s);
    EXPECT_EQ(e.ObjectNo, 1);
    try {
        e.Load(s);
        FAIL() << "read a cut record";
    } catch (const EReadError& x) {
        EXPECT_EQ(x.Message, "Файл '" + name + "' поврежден: его данные оборваны или искажены.");
    }
}

}  // namespace
