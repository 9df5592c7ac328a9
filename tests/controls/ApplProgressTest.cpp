// The progress object: phases mapped into the run, counting, texts, and what its controls show.
#include <memory>

#include <gtest/gtest.h>

#include "controls/ApplProgress.h"
#include "foundation/EmptyValues.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Gauges.h"

namespace {

class ApplProgressTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (auto* c : {&Container, &TextLabel, &PercentLabel, &ProgressPanel, &StatusPanel, &PhaseCaption})
            *c = std::make_unique<TWinControl>(nullptr);
        Bar = std::make_unique<TProgressBar>(nullptr);
        Bar->SetVisible(false);
        ProgressPanel->SetVisible(false);
        StatusPanel->SetVisible(true);
        Progress.SetControls(Container.get(), TextLabel.get(), PercentLabel.get(), Bar.get(), ProgressPanel.get(),
                             StatusPanel.get());
        Progress.PhaseCaption = PhaseCaption.get();
    }
    std::unique_ptr<TWinControl> Container, TextLabel, PercentLabel, ProgressPanel, StatusPanel, PhaseCaption;
    std::unique_ptr<TProgressBar> Bar;
    TApplProgress Progress;
};

TEST_F(ApplProgressTest, StartShowsTheRunAndFinishRestoresTheStatusArea)
{
    Progress.Start("Saving 100% of it");
    EXPECT_TRUE(Progress.Running());
    EXPECT_TRUE(ProgressPanel->GetVisible());
    EXPECT_FALSE(StatusPanel->GetVisible());
    EXPECT_TRUE(Bar->GetVisible());
    EXPECT_EQ(TextLabel->GetCaption(), " Saving 100% of it");
    EXPECT_EQ(PercentLabel->GetCaption(), "  0.0%");
    EXPECT_EQ(Bar->GetPosition(), 0);
    EXPECT_EQ(Bar->GetMax(), 100);

    Progress.Finish();
    EXPECT_FALSE(Progress.Running());
    EXPECT_FALSE(ProgressPanel->GetVisible());
    EXPECT_TRUE(StatusPanel->GetVisible());
    EXPECT_FALSE(Bar->GetVisible());
    EXPECT_EQ(TextLabel->GetCaption(), "");

    // A status panel hidden before the run stays hidden after it.
    StatusPanel->SetVisible(false);
    Progress.Start("x");
    Progress.Finish();
    EXPECT_FALSE(StatusPanel->GetVisible());
}

TEST_F(ApplProgressTest, PhasesMapIntoTheRun)
{
    Progress.Start("run");
    Progress.SetPhase(50, 80, EmptyInt);
    Progress.SetPercent(50);
    EXPECT_EQ(PercentLabel->GetCaption(), " 65.0%");
    EXPECT_EQ(Bar->GetPosition(), 65);
    EXPECT_EQ(Progress.GetPercent(), 50);  // the bar read back as a percent of the phase

    Progress.SetPercent(100);
    EXPECT_EQ(Bar->GetPosition(), 80);
    Progress.SetPercent(250);  // beyond the run: limited to 100
    EXPECT_EQ(PercentLabel->GetCaption(), "100.0%");

    // The same value again changes nothing on the screen.
    PercentLabel->SetCaption("untouched");
    Progress.SetPercent(250);
    EXPECT_EQ(PercentLabel->GetCaption(), "untouched");
}

TEST_F(ApplProgressTest, CountingItems)
{
    Progress.Start("count");
    Progress.TotalCount = 200;
    Progress.SetPosition(50);
    EXPECT_EQ(Bar->GetPosition(), 25);
    Progress.StepBy(50);
    EXPECT_EQ(Bar->GetPosition(), 50);
    Progress.SetPosition(300);
    EXPECT_EQ(Bar->GetPosition(), 100);

    Progress.Start("none");
    Progress.TotalCount = 0;
    Progress.StepBy(10);
    EXPECT_EQ(Progress.CurrentCount(), 0);
    EXPECT_EQ(Bar->GetPosition(), 0);
}

TEST_F(ApplProgressTest, GaugeAndSecondBarShowTheWholeOperation)
{
    TGauge gauge(nullptr);
    TProgressBar second(nullptr);
    TWinControl secondLabel(nullptr);
    Progress.Gauge = &gauge;
    Progress.ProgressBar2 = &second;
    Progress.PercentLabel2 = &secondLabel;
    Progress.Start("run");
    Progress.SetPercent(40);
    EXPECT_EQ(gauge.GetProgress(), 0);  // with the start values the overall range is empty
    Progress.OverallLow = 0;
    Progress.OverallHigh = 50;
    Progress.SetPercent(60);
    EXPECT_EQ(Progress.GetTotalPercent(), 30);
    EXPECT_EQ(gauge.GetProgress(), 30);
    EXPECT_EQ(second.GetPosition(), 30);
    EXPECT_EQ(secondLabel.GetCaption(), " 30.0%");
}

TEST_F(ApplProgressTest, TextsAndPhaseCaptions)
{
    std::string seen;
    Progress.OnText = [&](TApplProgress*, const std::string& t) { seen = t; };
    Progress.SetText("Reading");
    EXPECT_EQ(TextLabel->GetCaption(), "Reading");
    EXPECT_EQ(seen, "Reading");
    Progress.SetTextFmt("%d of %d", {3, 7});
    EXPECT_EQ(seen, "3 of 7");
    Progress.SetPhase(0, 50, 2652);
    EXPECT_EQ(PhaseCaption->GetCaption(), "Отсутствует аргумент");
    PhaseCaption->SetCaption("kept");
    Progress.SetPhaseCaption(EmptyInt);
    EXPECT_EQ(PhaseCaption->GetCaption(), "kept");
}

TEST(ApplPosLine, EmptyTextHidesTheControl)
{
    TWinControl line(nullptr);
    TApplPosLine pos;
    pos.SetText("unattached");  // no control yet: only kept
    EXPECT_EQ(pos.Text(), "unattached");
    pos.SetControl(&line);
    pos.SetTextFmt("X=%d", {12});
    EXPECT_EQ(line.GetCaption(), "X=12");
    EXPECT_TRUE(line.GetVisible());
    pos.SetText("");
    EXPECT_FALSE(line.GetVisible());
}

TEST(GaugePanel16, StartStopAndProgress)
{
    TGaugePanel16 panel;
    EXPECT_EQ(panel.GetProgress(), -1);
    TWinControl status(nullptr), caption(nullptr);
    TGauge gauge(nullptr);
    status.SetVisible(false);
    panel.StatusPanel = &status;
    panel.CaptionPanel = &caption;
    panel.Gauge = &gauge;
    gauge.SetProgress(40);
    panel.Start("Printing");
    EXPECT_TRUE(status.GetVisible());
    EXPECT_EQ(caption.GetCaption(), " Printing");
    EXPECT_EQ(panel.GetProgress(), 0);
    EXPECT_TRUE(panel.Running());
    panel.SetProgress(70);
    EXPECT_EQ(panel.GetProgress(), 70);
    panel.Stop();
    EXPECT_FALSE(status.GetVisible());
    EXPECT_FALSE(panel.Running());
}

TEST(ApplProgressGlobals, CreatedAtStartUp)
{
    EXPECT_NE(ApplProgress, nullptr);
    EXPECT_NE(ApplPosLine, nullptr);
    EXPECT_NE(GaugePanel16, nullptr);
}

}  // namespace
