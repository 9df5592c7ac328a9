// The message routine in silent mode: one log line per message, answers without a user, and
// never an exception to the caller.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/TestUtil.h"
#include "foundation/MsgBox.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/CodePages.h"

namespace {

// Silent mode with a fresh log for one test; the previous settings come back afterwards.
class SilentLog : public testing::Test {
protected:
    void SetUp() override
    {
        Saved = {SilentMode, SilentLogEnabled, MessagesEnabled, SilentLogFileName};
        for (int i = 0; i < 6; ++i) SavedTitles[i] = MessageTitles[i];
        Log = TempPath(std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".log");
        std::filesystem::remove(Log);
        SilentMode = true;
        SilentLogEnabled = true;
        MessagesEnabled = true;
        SilentLogFileName = Log;
        MessageTitles[mtError] = "Talden H.V. - Ошибка";
        MessageTitles[mtConfirmation] = "Talden H.V. - Подтверждение";
    }
    void TearDown() override
    {
        SilentMode = Saved.Mode;
        SilentLogEnabled = Saved.Enabled;
        MessagesEnabled = Saved.Messages;
        SilentLogFileName = Saved.File;
        for (int i = 0; i < 6; ++i) MessageTitles[i] = SavedTitles[i];
    }
    std::string LogText() const { return AnsiToUtf8(ReadAll(Log)); }

    struct { bool Mode, Enabled, Messages; std::string File; } Saved;
    std::string SavedTitles[6];
    std::string Log;
};

TEST_F(SilentLog, EachMessageIsOneLineInTheAnsiCodePage)
{
    ShowError("Файл не найден");
    ShowErrorById(2616);
    const std::string bytes = ReadAll(Log);
    EXPECT_EQ(bytes, Utf8ToAnsi("   V6311463!! Talden H.V. - Ошибка: Файл не найден\r\n"
                                "   V6311463!! Talden H.V. - Ошибка: Поле не может остаться незаполненным.\r\n"));
}

TEST_F(SilentLog, MarkupIsStrippedWithoutCuttingTheCaptionOrTheTextAroundIt)
{
    struct { const char* caption; const char* text; const char* line; } cases[] = {
        {"T", "!BBold!b and !!", "   V6311463!! T: Bold and !"},
        {"T", "!C255\u00A4red!c text", "   V6311463!! T: red text"},
        {"T", "see !Lhttp://x.y/z\u00A4the page!l now", "   V6311463!! T: see the page now"},
        {"T", "valve \u00A4Zawor.dxf%S2\u00A4 is shown", "   V6311463!! T: valve  is shown"},
        {"!BTitle!b", "a lone \u00A4 sign", "   V6311463!! Title: a lone  sign"},
    };
    for (const auto& k : cases) EXPECT_EQ(SilentLogLine(k.caption, k.text), k.line) << k.text;
    ShowMessageBoxExt("x \u00A4hidden\u00A4 y", "Cap", mbiError);
    EXPECT_EQ(LogText(), "   V6311463!! Cap: x  y\r\n");
}

TEST_F(SilentLog, BarsBecomeLineBreaksAndArgumentsAreFormattedIn)
{
    ShowErrorFmt("a|%s", {"b|c"});
    EXPECT_EQ(LogText(), "   V6311463!! Talden H.V. - Ошибка: a\r\nb|c\r\n");
}

TEST_F(SilentLog, QuestionsGetTheAnswerOfTheirFirstButton)
{
    struct { int flags; int want; } cases[] = {
        {mbsOk, mbrOk}, {mbsOkClose, mbrOk}, {mbsAbortRetryIgnore, mbrAbort}, {mbsYesNoClose, mbrYes},
        {mbsYesNo, mbrYes}, {mbsRetryClose, mbrRetry}, {mbsYesYesAllNoNoAllClose, mbrYes}, {13, 0}, {15, 0}};
    for (const auto& k : cases) EXPECT_EQ(ShowMessageBoxExt("q", "t", k.flags | mbiQuestion), k.want) << k.flags;
    EXPECT_EQ(ConfirmById(2616), mbrYes);
    EXPECT_EQ(ConfirmCancelFmtById(2616, {}), mbrYes);
}

TEST_F(SilentLog, DisabledMessagesAnswerOneAndLogNothing)
{
    MessagesEnabled = false;
    EXPECT_EQ(ConfirmById(2616), 1);
    EXPECT_EQ(ShowWarning("w"), 1);
    EXPECT_FALSE(std::filesystem::exists(Log));
}

TEST_F(SilentLog, AnUnwritableLogNeverReachesTheCaller)
{
    SilentLogFileName = TempPath("no-such-folder/x.log");
    EXPECT_NO_THROW(EXPECT_EQ(ShowError("e"), mbrOk));
    SilentLogEnabled = false;
    SilentLogFileName = Log;
    EXPECT_EQ(ConfirmById(2616), mbrYes);
    EXPECT_FALSE(std::filesystem::exists(Log));
}

TEST(ButtonSets, ButtonsAndTheirCodesInOrder)
{
    EXPECT_EQ(ButtonSetCodes(3), (std::vector<int>{6, 7, 2}));
    EXPECT_EQ(ButtonSetCodes(12), (std::vector<int>{6, 14, 7, 13, 5, 12, 2}));
    EXPECT_EQ(ButtonSetCodes(0x34), (std::vector<int>{6, 7}));
    EXPECT_TRUE(ButtonSetCodes(14).empty());
}

TEST_F(SilentLog, F1ShowsTheLongPartOfTheHintAsHelp)
{
    MessageTitles[mtHelp] = "Help";
    TForm form(nullptr);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->HelpContext = 12;
    auto* inner = new TPanel(&form);
    inner->SetParent(panel);
    struct { const char* hint; uint16_t key; int result; uint16_t keyAfter; const char* logged; } cases[] = {
        {"Short|Long help", VK_F1, mbrOk, 0, "   V6311463!! Help: Long help\r\n"},
        {"Whole hint", VK_F1, mbrOk, 0, "   V6311463!! Help: Whole hint\r\n"},
        {"", VK_F1, 1, VK_F1, ""},
        {"Short|Long", VK_F2, 1, VK_F2, ""},
    };
    for (const auto& k : cases) {
        std::filesystem::remove(Log);
        inner->Hint = k.hint;
        uint16_t key = k.key;
        EXPECT_EQ(ShowHintAsHelp(inner, key), k.result) << k.hint;
        EXPECT_EQ(key, k.keyAfter) << k.hint;
        EXPECT_EQ(LogText(), k.logged) << k.hint;
        EXPECT_EQ(panel->HelpContext, 12) << "the help context comes back";
    }
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    label->Hint = "Label|Long";
    std::filesystem::remove(Log);
    ShowControlHintHelp(label);
    EXPECT_EQ(LogText(), "   V6311463!! Help: Label\r\nLong\r\n") << "a bar in a shown text is a line break";
}

TEST(HelpSuppression, OnlyTheNextHelpMessageIsSwallowed)
{
    struct THelpCounter : TWinControl {
        using TWinControl::TWinControl;
        int Helps = 0;
        void Dispatch(TMessage& m) override
        {
            if (m.Msg == WM_HELP) ++Helps;
            TWinControl::Dispatch(m);
        }
    } c(nullptr);
    SuppressNextHelpMessage();
    SuppressNextHelpMessage();  // installed once
    SendMessage(&c, WM_HELP, 0, 0);
    SendMessage(&c, WM_HELP, 0, 0);
    EXPECT_EQ(c.Helps, 1);
    SuppressNextHelpMessage();
    SendMessage(&c, WM_SETTEXT, 0, 0);  // another message takes the hook away
    SendMessage(&c, WM_HELP, 0, 0);
    EXPECT_EQ(c.Helps, 2);
}

TEST(ControlPlace, ScreenRectsAndTheMonitorOfAControl)
{
    Screen->SetMonitorsForTest({Rect(0, 0, 800, 600), Rect(800, 0, 1600, 600)});
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(700, 100, 300, 200);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(100, 10, 50, 20);
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    label->SetAutoSize(false);
    label->SetBounds(150, 20, 30, 10);
    EXPECT_EQ(ControlScreenRect(&form), Rect(700, 100, 1000, 300));
    EXPECT_EQ(ControlScreenRect(panel), Rect(800, 110, 850, 130));
    EXPECT_EQ(ControlScreenRect(label), Rect(850, 120, 880, 130));
    TComponent plain(nullptr);
    EXPECT_EQ(ControlScreenRect(&plain), TRect{});
    // Strictly inside the left edge: a control on the edge belongs to the first monitor.
    EXPECT_EQ(ControlMonitor(panel), Screen->Monitors(0));
    EXPECT_EQ(ControlMonitor(label), Screen->Monitors(1));
    EXPECT_EQ(ControlMonitor(&form), Screen->Monitors(0));
    Screen->SetMonitorsForTest({});
}

} // namespace
