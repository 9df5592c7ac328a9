// The calculation dialog as the run's reporter: it runs the calculation at its first timer tick,
// shows stage texts and progress at once, lets the abort button stop the run, and keeps an
// exception of the run for its caller.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "calc/CalcRun.h"
#include "calc/FCalcDlg.h"
#include "common/CheckedGeneralData.h"
#include "common/TestUtil.h"
#include "foundation/Errors16.h"
#include "foundation/MsgBox16.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gauges.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"

namespace fs = std::filesystem;

namespace {

// A run whose connection stage does what the test says.
class TDlgStubCalc : public TCalcObject {
public:
    using TCalcObject::TCalcObject;
    bool LinkReceivers() override
    {
        if (OnStage) OnStage();
        return true;
    }
    // The dialog's run has no drawing to trace.
    bool CheckConnections() override { return true; }
    void SaveResults() override {}
    int64_t PipeCount() const override { return Pipes >= 0 ? Pipes : TCalcObject::PipeCount(); }
    std::function<void()> OnStage;
    int64_t Pipes = -1;
};

class FCalcDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCheckedGeneralData(Doc);
        SetErrorsMode(ErrorsCalculationMode);
        Errors16().OpenFile(TempPath("calc-dialog.gre"));
    }
    void TearDown() override
    {
        Errors16().CloseFile();
        SetErrorsMode(0);
    }
    TDane Doc;
};

TEST_F(FCalcDlgTest, TheRunShowsItsStageAndProgressMidRun)
{
    TFCalcDlg dialog(nullptr);
    TDlgStubCalc calc(Doc, dialog);
    calc.SaveFirst = false;
    dialog.Calc = &calc;
    std::string text;
    int progress = -1;
    calc.OnStage = [&] {
        text = dialog.Mem_CalcInfo->GetText();
        progress = dialog.Gauge->GetProgress();
        TBitmap shot(dialog.ClientWidth(), dialog.ClientHeight());
        dialog.PaintTo(shot);
        shot.SaveToFile(ScreenshotPath("calc-dialog.png"));
        EXPECT_GT(CountColor(shot, TRect{0, 0, shot.GetWidth(), shot.GetHeight()}, clNavy), 100)
            << "a quarter of the gauge is filled";
    };
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_EQ(text, LoadResStr16(57003));
    EXPECT_EQ(progress, 25);
    EXPECT_EQ(dialog.Gauge->GetProgress(), 100);
    EXPECT_EQ(calc.Outcome, roFinished);
}

TEST_F(FCalcDlgTest, TheAbortButtonStopsTheRunAtItsNextTest)
{
    TFCalcDlg dialog(nullptr);
    TDlgStubCalc calc(Doc, dialog);
    calc.SaveFirst = false;
    dialog.Calc = &calc;
    calc.OnStage = [&] { dialog.Btn_AbortCalc->Click(); };
    dialog.ShowModal();
    EXPECT_TRUE(dialog.AbortFlag);
    EXPECT_EQ(calc.Outcome, roAborted);
    EXPECT_TRUE(Errors16().HasErrors);
}

TEST_F(FCalcDlgTest, AnExceptionOfTheRunIsKeptForTheCaller)
{
    TFCalcDlg dialog(nullptr);
    TDlgStubCalc calc(Doc, dialog);
    calc.SaveFirst = false;
    dialog.Calc = &calc;
    calc.OnStage = [] { throw std::runtime_error("not an ordinary one"); };
    dialog.Timer1Timer(nullptr);
    EXPECT_FALSE(dialog.Timer1->GetEnabled()) << "one tick only";
    EXPECT_EQ(dialog.GetModalResult(), mrAbort);
    ASSERT_TRUE(dialog.RunException);
    EXPECT_THROW(std::rethrow_exception(dialog.RunException), std::runtime_error);
    EXPECT_EQ(calc.Outcome, roStopped);
}

// A run that ends before it began (too many pipes, a save that failed) closes the dialog at once:
// its message said why, and nothing waits for the abort button.
TEST_F(FCalcDlgTest, ARunThatEndsBeforeItBeganClosesTheDialog)
{
    const std::string dir = TempPath("calc-dialog-save");
    fs::remove_all(dir);
    fs::create_directories(dir);
    Doc.SetFileName(dir + "/house.grd");
    ASSERT_TRUE(Doc.SaveProject());
    fs::permissions(Doc.FileName(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Doc.General->Modified = true;
    struct {
        const char* Label;
        int64_t Pipes;
        bool SaveFirst;
        const char* Told;
    } cases[] = {{"too many pipes", CalcMaxPipes + 1, false, "слишком много трубопроводов"},
                 {"save failed", -1, true, "невозможно записать"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        TFCalcDlg dialog(nullptr);
        TDlgStubCalc calc(Doc, dialog);
        calc.SaveFirst = c.SaveFirst;
        calc.Pipes = c.Pipes;
        bool began = false, stage = false, stayedOpen = false;
        calc.OnRunStart = [&] { began = true; };
        calc.OnStage = [&] { stage = true; };
        TTimer watch(nullptr);
        watch.SetInterval(20000);
        watch.OnTimer = [&](TObject*) {
            watch.SetEnabled(false);
            stayedOpen = true;
            dialog.Btn_AbortCalc->Click();
        };
        watch.SetEnabled(true);
        const size_t mark = SilentLogText().size();
        dialog.Run(calc);
        EXPECT_FALSE(stayedOpen);
        EXPECT_FALSE(dialog.AbortFlag);
        EXPECT_FALSE(began);
        EXPECT_EQ(calc.Outcome, roNotStarted);
        EXPECT_FALSE(stage);
        EXPECT_NE(SilentLogText().find(c.Told, mark), std::string::npos) << SilentLogText().substr(mark);
    }
    fs::permissions(Doc.FileName(), fs::perms::owner_write, fs::perm_options::add);
}
}  // namespace
