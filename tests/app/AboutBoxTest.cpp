#include <gtest/gtest.h>

#include <regex>

#include "common/TestUtil.h"
#include "foundation/FAbout.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"

namespace {

TEST(AboutBox, SplashWithoutButtonAndTheBuildDateWithoutSetupInformation)
{
    TFAboutBox box(nullptr);
    EXPECT_EQ(box.L_ProgramTitle->GetCaption(), "Talden H.V. 3.8");
    // The test program has no setup-information file beside it: "Версия от:" gives the day the
    // program was built.
    double built = 0;
    ASSERT_TRUE(FileAge(ExecutablePath(), built));
    const std::string date = box.L_ProgramVersionDate->GetCaption();
    EXPECT_TRUE(std::regex_match(date, std::regex(R"(\d\d\.\d\d\.20\d\d)"))) << date;
    EXPECT_EQ(date, FormatDateTime("dd.mm.yyyy", built));
    EXPECT_TRUE(box.L_ProgramVersionDate->GetVisible());
    EXPECT_TRUE(box.Btn_OK->GetVisible());
    box.ShowAsSplash();
    EXPECT_TRUE(box.GetVisible());
    EXPECT_FALSE(box.Btn_OK->GetVisible());
    EXPECT_EQ(box.GetBorderStyle(), bsNone);
    EXPECT_EQ(box.GetBorderIcons(), 0);
    TBitmap shot;
    box.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("splash.png"));
}

}  // namespace
