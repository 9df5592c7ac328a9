#include <gtest/gtest.h>

#include "app/FAbout.h"
#include "common/TestUtil.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"

namespace {

TEST(AboutBox, SplashWithoutButtonAndEmptyDateWithoutSetupInformation)
{
    TFAboutBox box(nullptr);
    EXPECT_EQ(box.L_ProgramTitle->GetCaption(), "Talden H.V. 3.8");
    // The test program has no setup-information file beside it.
    EXPECT_EQ(box.L_ProgramVersionDate->GetCaption(), "");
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
