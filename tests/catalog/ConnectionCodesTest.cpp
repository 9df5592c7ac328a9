// Connection codes: parsing typed texts, formatting codes, size indexes and the older kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "catalogs/CatPipeItem.h"
#include "catalogs/Connections.h"
#include "catalogs/DMCatPipes.h"
#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox.h"
#include "foundation/TextToValue.h"

namespace {

constexpr int32_t ConnCode(int32_t Type, int32_t Size) { return Type * 65536 + Size; }

class ConnectionCodes : public ::testing::Test {
protected:
    ConnectionCodes()
    {
        Pipe.SetTyp(2);  // plastic: sizes show their wall
        Pipe.InsertDn(0, new TPipeDnItem(16, 0.016, 0.012));
        Pipe.InsertDn(9, new TPipeDnItem(20, 0.020, 0.016));
        CheckResult->Reset();
    }

    // What the silent-mode log got since the last call.
    std::string NewMessages()
    {
        const std::string log = SilentLogText();
        std::string added = log.substr(std::min(FLogSeen, log.size()));
        FLogSeen = log.size();
        return added;
    }

    TDM_CatPipes Module;
    TCatPipeItem Pipe;
    size_t FLogSeen = SilentLogText().size();
};

TEST_F(ConnectionCodes, TextsParseIntoCodesWithTheirMessages)
{
    struct Case {
        std::string Text;
        bool WithPipe;
        bool Valid;
        int32_t Code;
        std::string Message;  // the message shown, empty for none
    };
    const Case cases[] = {
        {"рв15", false, true, 6881295, ""},
        {"РВ 15", false, true, 6881295, ""},
        {"  ", false, true, EmptyInt, ""},
        {"РВ", false, true, ConnCode(105, 0xFFFF), ""},
        {"РВ 17", false, false, ConnCode(105, 0xFFFF), "Задан неправильный диаметр 17"},
        {"XY 15", false, false, static_cast<int32_t>(0xFFFFFFFFu), "Задан неправильный символ типа подключения XY."},
        {"15", false, false, EmptyInt, "Не задан символ типа подключения"},
        {"П 20", false, false, ConnCode(10, 0xFFFF),
         "Подключение типа П не может быть использовано для глобального элемента."},
        {"П 20", true, true, 655380, ""},
        {"П 18", true, false, ConnCode(10, 0xFFFF), "Задан неправильный диаметр 18"},
        {"CUН 22x1.5", false, true, 14417942, ""},
        {"cuн22x1", false, true, 14417942, ""},
        {"CUН 23", false, false, ConnCode(220, 0xFFFF), "Задан неправильный диаметр 23"},
        {"D 20", true, true, 20, ""},
        {"F16 50", false, true, ConnCode(125, 50), ""},
        {"MВ 30", false, true, ConnCode(205, 30), ""},
        {"РВ 70000", false, false, ConnCode(105, 0xFFFF), "Задан неправильный диаметр 70000"},
    };
    for (const Case& c : cases) {
        CheckResult->Reset();
        NewMessages();
        int32_t code = 0;
        EXPECT_EQ(ParseConnectionEx(c.Text, c.WithPipe ? &Pipe : nullptr, code), c.Valid) << c.Text;
        EXPECT_EQ(code, c.Code) << c.Text;
        EXPECT_EQ(ParseConnection(c.Text, c.WithPipe ? &Pipe : nullptr), c.Code) << c.Text;
        const std::string shown = NewMessages();
        if (c.Message.empty()) {
            EXPECT_EQ(shown, "") << c.Text;
            EXPECT_EQ(CheckResult->Kind(), ckNone) << c.Text;
        } else {
            EXPECT_NE(shown.find(c.Message), std::string::npos) << c.Text << ": " << shown;
            EXPECT_EQ(CheckResult->Kind(), ckMessage) << c.Text;
        }
    }
    // A size that is no number keeps the conversion's own message: no size message follows.
    CheckResult->Reset();
    NewMessages();
    int32_t code = 0;
    EXPECT_FALSE(ParseConnectionEx("РВ ABC", nullptr, code));
    EXPECT_EQ(code, ConnCode(105, 0xFFFF));
    EXPECT_EQ(NewMessages().find("диаметр"), std::string::npos);
    EXPECT_NE(CheckResult->Kind(), ckNone);
    // The code of a type that matches nothing is no connection.
    EXPECT_EQ(ConnectionTypeOf(static_cast<int32_t>(0xFFFFFFFFu)), EmptyInt);
    EXPECT_EQ(ConnectionTypeOf(ConnCode(220, 22)), 220);
}

TEST_F(ConnectionCodes, CheckTextSwitchesMessagesForTheCallOnly)
{
    NewMessages();
    ASSERT_TRUE(MessagesEnabled);
    EXPECT_FALSE(CheckConnectionText("XY 15", nullptr, false, false));
    EXPECT_EQ(NewMessages(), "");
    EXPECT_TRUE(MessagesEnabled);
    EXPECT_EQ(CheckResult->Texts, std::vector<std::string>{"XY"});

    CheckResult->Reset();
    EXPECT_FALSE(CheckConnectionText("  ", nullptr, true, true));
    EXPECT_EQ(NewMessages(), "");  // the check result only
    EXPECT_NE(CheckResult->MessageText.find("Не задан символ типа подключения"), std::string::npos);
    EXPECT_TRUE(CheckConnectionText("  ", nullptr, true, false));
    EXPECT_TRUE(CheckConnectionText("РН 20", nullptr, true, true));
    EXPECT_FALSE(CheckConnectionText("15", nullptr, true, false));
    EXPECT_NE(NewMessages().find("Не задан символ"), std::string::npos);
}

TEST_F(ConnectionCodes, CodesFormatAsText)
{
    struct Case {
        int32_t Code;
        bool WithPipe, WithSizes;
        std::string Text;
    };
    const Case cases[] = {
        {ConnCode(220, 22), false, true, "CUН 22x1"},
        {ConnCode(220, 22), false, false, "CUН 22"},
        {ConnCode(200, 14), false, true, "MН 14x1.5"},
        {ConnCode(200, 30), false, true, "MН 30x2"},
        {ConnCode(200, 31), false, true, "MН 31"},
        {ConnCode(105, 15), false, true, "РВ 15"},
        {ConnCode(10, 16), true, true, "П 16x2"},
        {ConnCode(10, 16), true, false, "П 16"},
        {ConnCode(10, 16), false, true, "П 16"},
        {EmptyInt, false, true, ""},
        {static_cast<int32_t>(0xFFFFFFFFu), false, true, ""},
        {ConnCode(254, 5), false, true, " 5"},
    };
    for (const Case& c : cases) {
        std::string text = "old";
        FormatConnection(c.Code, c.WithPipe ? &Pipe : nullptr, c.WithSizes, text);
        EXPECT_EQ(text, c.Text) << c.Code;
    }
    // Parsing a formatted text gives the code back.
    std::string text;
    FormatConnection(ConnCode(220, 22), nullptr, true, text);
    EXPECT_EQ(ParseConnection(text, nullptr), ConnCode(220, 22));
}

TEST_F(ConnectionCodes, SizeIndexesOfCodes)
{
    const std::pair<int32_t, int> cases[] = {
        {ConnCode(220, 22), 5}, {ConnCode(120, 50), 6}, {ConnCode(200, 30), 6}, {ConnCode(0, 20), 255},
        {EmptyInt, 255},        {ConnCode(105, 17), 255}, {ConnCode(225, 267), 17},
    };
    for (const auto& [code, index] : cases) EXPECT_EQ(ConnectionDnIndex(nullptr, code), index) << code;
    EXPECT_EQ(ConnectionDnIndex(&Pipe, ConnCode(0, 20)), 1);
    EXPECT_EQ(ConnectionDnIndex(&Pipe, ConnCode(15, 25)), 255);
    EXPECT_EQ(ConnectionDnIndex(&Pipe, ConnCode(15, 0)), 255);
}

TEST(ConnectionTables, StandardSizesAndOlderKinds)
{
    EXPECT_EQ(StandardDn(18), 500);
    EXPECT_EQ(StandardDn(19), EmptyInt);
    EXPECT_EQ(MetricThreadIndex(52), 9);
    EXPECT_DOUBLE_EQ(MetricThreadPitch(6), 2.0);
    EXPECT_DOUBLE_EQ(MetricThreadPitch(10), -2147483647.0);
    EXPECT_EQ(CopperPipeOdIndex(267), 17);
    EXPECT_FALSE(IsStandardConnectionSize(15, 10));
    EXPECT_FALSE(IsStandardConnectionSize(15, -1));
    std::string text;
    StandardDnText(1, 4, text);
    EXPECT_EQ(text, "  15");
    MetricThreadText(255, true, text);
    EXPECT_EQ(text, "");
    CopperPipeOdText(6, true, text);
    EXPECT_EQ(text, "28x1.5");

    const int from16[] = {0, 5, 10, 100, 105, 125, 254, 255, 255};
    for (int kind = 0; kind <= 8; ++kind) EXPECT_EQ(ConnectionTypeFrom16(static_cast<uint8_t>(kind)), from16[kind]);
    const std::pair<int, int> to16[] = {{0, 0},   {5, 1},   {225, 1}, {10, 2}, {100, 3}, {105, 4}, {120, 5},
                                        {125, 5}, {130, 5}, {254, 6}, {15, 255}, {220, 255}, {255, 255}};
    for (const auto& [type, kind] : to16) EXPECT_EQ(ConnectionTypeTo16(static_cast<uint8_t>(type)), kind) << type;

    const std::pair<std::string, std::string> prefixed[] = {{" 15 ", "DN15"}, {"G1/2", "G1/2"}, {"", ""}, {"  ", ""}};
    for (const auto& [in, out] : prefixed) {
        std::string result = "old";
        PrefixIfDigit("DN", in, result);
        EXPECT_EQ(result, out) << in;
    }
}

TEST_F(ConnectionCodes, TypeNamesAndGlyphsComeFromTheModule)
{
    std::string name;
    ConnectionTypeName(254, name);
    EXPECT_EQ(name, "");
    EXPECT_EQ(ConnectionTypeGlyph(254), nullptr);
    ConnectionTypeName(0, name);
    EXPECT_EQ(name, "D - нар.");
    EXPECT_NE(ConnectionTypeGlyph(105), nullptr);
}

TEST(ConnectionTables, WithoutThePipeModuleNoTypeIsKnown)
{
    // The program makes its pipe module at start: this case looks at a program without one.
    TGlobalOverride<TDM_CatPipes> without(DM_CatPipes, nullptr);
    EXPECT_EQ(ParseConnection("РВ 15", nullptr), static_cast<int32_t>(0xFFFFFFFFu));
    std::string name = "old";
    ConnectionTypeName(105, name);
    EXPECT_EQ(name, "");
}

}  // namespace
