// The message routine in silent mode: one log line per message, answers without a user, and
// never an exception to the caller.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/TestUtil.h"
#include "foundation/MsgBox.h"
#include "platform/rtl/CodePages.h"

namespace {

std::string ReadFile(const std::string& name)
{
    std::ifstream f(name, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Silent mode with a fresh log for one test; the previous settings come back afterwards.
class SilentLog : public testing::Test {
protected:
    void SetUp() override
    {
        Saved = {SilentMode, SilentLogEnabled, MessagesEnabled, SilentLogFileName};
        SavedTitles[0] = MessageTitles[mtError];
        SavedTitles[1] = MessageTitles[mtConfirmation];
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
        MessageTitles[mtError] = SavedTitles[0];
        MessageTitles[mtConfirmation] = SavedTitles[1];
    }
    std::string LogText() const { return AnsiToUtf8(ReadFile(Log)); }

    struct { bool Mode, Enabled, Messages; std::string File; } Saved;
    std::string SavedTitles[2];
    std::string Log;
};

} // namespace

TEST_F(SilentLog, EachMessageIsOneLineInTheAnsiCodePage)
{
    ShowError("Файл не найден");
    ShowErrorById(2616);
    const std::string bytes = ReadFile(Log);
    EXPECT_EQ(bytes, Utf8ToAnsi("   V6311463!! Talden H.V. - Ошибка: Файл не найден\r\n"
                                "   V6311463!! Talden H.V. - Ошибка: Поле не может остаться незаполненным.\r\n"));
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
