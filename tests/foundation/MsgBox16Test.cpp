#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "Boxes16.h"
#include "common/TestUtil.h"
#include "foundation/MsgBox.h"
#include "foundation/MsgBox16.h"
#include "platform/gui/Controls.h"
#include "platform/rtl/CodePages.h"

namespace {

TEST(MsgBox16Test, CaptionsFlagsAndTexts)
{
    TBoxRecorder16 boxes;
    struct Case {
        const char* name;
        std::function<int()> show;
        const char* caption;
        int flags;
        const char* text;
    };
    const Case cases[] = {
        {"plain box, caption 0", [] { return MessageBox16(0, "t", 3); }, "Talden H.V. ", 3, "t"},
        {"box by text id", [] { return MessageBoxFmtId16(50003, 50525, 4, {"AB12345"}); }, "Talden H.V. - Справка", 4,
         "Символ 'AB12345' содержит больше, чем 5 знаков."},
        {"error by id", [] { return ShowErrorFmtId(50548); }, "Talden H.V. - Ошибка", 16, "Деление на нуль"},
        {"information by id", [] { return ShowInfoId16(50500, {"X"}); }, "Talden H.V. - Справка", 64, "Индекс в X за пределами."},
        {"note by id", [] { return ShowNoteId16(50546); }, "Talden H.V. - Подтверждение", 64, "Отсутствует аргумент"},
        {"error from a format", [] { return ShowErrorFmt16("%d files", {3}); }, "Talden H.V. - Ошибка", 16, "3 files"},
        {"information from a format", [] { return ShowInfoFmt16("%s!", {"x"}); }, "Talden H.V. - Справка", 64, "x!"},
        {"error with a caption", [] { return ShowErrorCaption(50003, "e"); }, "Talden H.V. - Справка", 16, "e"},
        {"error, caption 0", [] { return ShowErrorCaption(0, "e"); }, "Talden H.V. - Ошибка", 16, "e"},
        {"yes, no, cancel", [] { return AskYesNoCancelId(50546); }, "Talden H.V. - Подтверждение", 35, "Отсутствует аргумент"},
        {"yes, no", [] { return AskYesNoId(50546); }, "Talden H.V. - Подтверждение", 36, "Отсутствует аргумент"},
        {"yes, no, stop icon", [] { return AskYesNoErrorId16(50546); }, "Talden H.V. - Ошибка", 20, "Отсутствует аргумент"},
    };
    TBoxRecorder16::Answer() = 6;
    for (const Case& c : cases) {
        TBoxRecorder16::Shown().clear();
        EXPECT_EQ(c.show(), 6) << c.name;
        ASSERT_EQ(TBoxRecorder16::Shown().size(), 1u) << c.name;
        const TShownBox16& box = TBoxRecorder16::Shown()[0];
        EXPECT_EQ(box.Caption, c.caption) << c.name;
        EXPECT_EQ(box.Flags, c.flags) << c.name;
        EXPECT_EQ(box.Text, c.text) << c.name;
    }
    TBoxRecorder16::Answer() = 1;
}

TEST(MsgBox16Test, NothingIsShownWhileMessagesAreOff)
{
    TBoxRecorder16 boxes;
    MessagesOn16 = false;
    EXPECT_EQ(AskYesNoId(50546), 0);
    EXPECT_EQ(MessageBox16(0, "t", 0), 0);
    MessagesOn16 = true;
    EXPECT_TRUE(TBoxRecorder16::Shown().empty());
}

TEST(MsgBox16Test, SilentModeWritesTheLogInstead)
{
    TBoxRecorder16 boxes;
    const std::string log = TempPath("older-silent.log");
    std::filesystem::remove(log);
    const std::string savedName = SilentLogFileName;
    const bool savedEnabled = SilentLogEnabled;
    SilentMode = true;
    SilentLogEnabled = true;
    SilentLogFileName = log;
    EXPECT_EQ(ShowErrorFmtId(50525, {"AB1234"}), 1);
    EXPECT_EQ(AskYesNoId(50546), 6) << "a question gets its first button";
    SilentMode = false;
    SilentLogEnabled = savedEnabled;
    SilentLogFileName = savedName;
    EXPECT_TRUE(TBoxRecorder16::Shown().empty());

    std::ifstream f(log, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    EXPECT_EQ(AnsiToUtf8(ss.str()), "   V6311463!! Talden H.V. - Ошибка: Символ 'AB1234' содержит больше, чем 5 знаков.\r\n"
                                   "   V6311463!! Talden H.V. - Подтверждение: Отсутствует аргумент\r\n");
}

TEST(MsgBox16Test, HelpFromTheHintOnF1)
{
    TBoxRecorder16 boxes;
    TControl control(nullptr);
    struct Case {
        const char* hint;
        uint16_t key;
        uint16_t keyAfter;
        const char* shown;
    };
    const Case cases[] = {
        {"Short|Long help", 112, 0, "Long help"},
        {"Short|50% of|it", 112, 0, "50% of|it"},
        {"Short|Long help", 13, 13, nullptr},
        {"Only short", 112, 112, nullptr},
        {"Short|   ", 112, 112, nullptr},
    };
    for (const Case& c : cases) {
        TBoxRecorder16::Shown().clear();
        control.Hint = c.hint;
        uint16_t key = c.key;
        ShowControlHintOnF1(&control, key);
        EXPECT_EQ(key, c.keyAfter) << c.hint;
        if (c.shown) {
            ASSERT_EQ(TBoxRecorder16::Shown().size(), 1u) << c.hint;
            EXPECT_EQ(TBoxRecorder16::Shown()[0].Text, c.shown);
            EXPECT_EQ(TBoxRecorder16::Shown()[0].Flags, 64);
        } else {
            EXPECT_TRUE(TBoxRecorder16::Shown().empty()) << c.hint;
        }
    }
    EXPECT_EQ(HintSecondPart("a|" + std::string(300, 'x')).size(), 255u);
}

TEST(MsgBox16Test, TextsByNumber)
{
    EXPECT_EQ(LoadResStr16(50548), "Деление на нуль");
    EXPECT_EQ(LoadResStr16(64999), "");
    EXPECT_STREQ(LoadResText(51004), "О/");
    EXPECT_EQ(FormatMessage16(50525, {"Q"}), "Символ 'Q' содержит больше, чем 5 знаков.");
    EXPECT_EQ(FormatMessage16(50525, {42}), "Символ '%S' содержит больше, чем 5 знаков.") << "arguments it cannot take";
}

}  // namespace
