#include <gtest/gtest.h>

#include <string>

#include "controls/Progress.h"
#include "common/TestUtil.h"
#include "controls/ApplProgress.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gauges.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StrTables.h"

namespace {

void RealClick(TWinControl* control)
{
    const TPoint p{control->GetWidth() / 2, control->GetHeight() / 2};
    SendMouseEvent(control, WM_LBUTTONDOWN, p, ssLeft);
    SendMouseEvent(control, WM_LBUTTONUP, p);
}

struct ProgressWindowTest : ::testing::Test {
    void TearDown() override { CloseProgress(); }
};

TEST_F(ProgressWindowTest, PercentagesRoundHalvesToEvenOnTheGaugeAndKeepOneDecimalInTheText)
{
    // Nothing happens while no window is open.
    SetProgress(10);
    SetProgressMessage(56157);
    CloseProgress();
    EXPECT_EQ(ProgressWindow(), nullptr);
    EXPECT_FALSE(ProgressCancelled());

    ShowProgress("Stitching", true, true);
    TF_Progress* f = ProgressWindow();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->GetVisible());
    EXPECT_EQ(f->GetCaption(), "Stitching");
    struct { double percent; int gauge; const char* text; } cases[] = {
        {42.6, 43, "42.6 %"}, {42.5, 42, "42.5 %"}, {43.5, 44, "43.5 %"}, {0, 0, "0.0 %"}, {100, 100, "100.0 %"},
    };
    for (const auto& k : cases) {
        SetProgress(k.percent);
        EXPECT_EQ(f->Gauge->GetProgress(), k.gauge) << k.percent;
        EXPECT_EQ(f->lblProgressInfo->GetCaption(), k.text) << k.percent;
    }
    SetProgressMessage(56157);
    EXPECT_EQ(f->L_Msg->GetCaption(), LoadStr(56157));

    SetProgress(60);
    ShowProgress("Again", true, true);
    EXPECT_EQ(ProgressWindow(), f) << "a second call reuses the open window";
    EXPECT_EQ(f->Gauge->GetProgress(), 0);
    EXPECT_EQ(f->GetCaption(), "Again");
    CloseProgress();
    EXPECT_EQ(ProgressWindow(), nullptr);
}

TEST_F(ProgressWindowTest, HiddenCancelButtonAndMessageLineShrinkTheWindow)
{
    struct { bool cancel, message; } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    int heights[4] = {};
    for (int i = 0; i < 4; ++i) {
        ShowProgress("x", cases[i].cancel, cases[i].message);
        TF_Progress* f = ProgressWindow();
        ASSERT_NE(f, nullptr);
        heights[i] = f->ClientHeight();
        EXPECT_EQ(f->ClientWidth(), 312);
        EXPECT_EQ(f->btnCancel->GetVisible(), cases[i].cancel);
        EXPECT_EQ(f->L_Msg->GetVisible(), cases[i].message);
        EXPECT_LE(f->Gauge->GetTop() + f->Gauge->GetHeight(), f->ClientHeight()) << i;
        if (cases[i].cancel) {
            EXPECT_EQ(f->btnCancel->GetTop() + f->btnCancel->GetHeight(), f->ClientHeight() - 8) << i;
        }
        SetProgress(42.6);
        SetProgressMessage(56157);
        TBitmap shot;
        f->PaintTo(shot);
        shot.SaveToFile(ScreenshotPath("progress-window-" + std::to_string(i) + ".png"));
        CloseProgress();
    }
    EXPECT_EQ(heights[0], 111);
    EXPECT_LT(heights[1], heights[0]);
    EXPECT_LT(heights[2], heights[0]);
    EXPECT_LT(heights[3], heights[1]);
    EXPECT_LT(heights[3], heights[2]) << "without both the window is the smallest";
}

TEST_F(ProgressWindowTest, CancelButtonOnlySetsTheFlag)
{
    ShowProgress("x", true, false);
    TF_Progress* f = ProgressWindow();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(ProgressCancelled());
    RealClick(f->btnCancel);
    EXPECT_TRUE(ProgressCancelled());
    EXPECT_EQ(ProgressWindow(), f) << "the operation closes the window when it sees the flag";
    CloseProgress();
    EXPECT_FALSE(ProgressCancelled());
}

TEST_F(ProgressWindowTest, WorkRoutineRunsOnceInAModalWindowThatClosesAfterIt)
{
    int runs = 0;
    bool modal = false;
    int gauge = -1;
    ShowProgress("Work", false, true, [&] {
        ++runs;
        TF_Progress* f = ProgressWindow();
        ASSERT_NE(f, nullptr);
        modal = (f->FormState() & fsModal) != 0;
        SetProgress(70.4);
        gauge = f->Gauge->GetProgress();
    });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(modal);
    EXPECT_EQ(gauge, 70);
    EXPECT_EQ(ProgressWindow(), nullptr) << "the window is freed after the routine";

    // A routine that closes the window itself ends the run the same way.
    ShowProgress("Work", false, false, [&] { CloseProgress(); ++runs; });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(ProgressWindow(), nullptr);
}

TEST_F(ProgressWindowTest, ProgramProgressDisplayFeedsTheOpenWindow)
{
    ASSERT_NE(ApplProgress, nullptr);
    ShowProgress("x", false, true);
    TF_Progress* f = ProgressWindow();
    ApplProgress->Start("Loading");
    ApplProgress->SetPercent(30);
    EXPECT_EQ(f->Gauge->GetProgress(), 30);
    ApplProgress->SetPhaseCaption(56157);
    EXPECT_EQ(f->L_Msg->GetCaption(), LoadStr(56157));
    ApplProgress->Finish();
    EXPECT_EQ(ProgressWindow(), nullptr);
}

}  // namespace
