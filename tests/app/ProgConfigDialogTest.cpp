// The parameters dialog, run as the Parameters command runs it and driven by keyboard and mouse.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/FProgConfig.h"
#include "app/FormSteps.h"
#include "common/TestUtil.h"
#include "drawing16/Config.h"
#include "datafw/GDICtrls.h"
#include "foundation/Tools.h"
#include "platform/gui/Controls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Notebooks.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Utf8.h"
#include "tables/Edit16.h"

namespace {

using TProgConfigStep = TFormStep<TFProgConfig>;

// Runs the dialog on the parameters; a dialog still open after the last step is cancelled.
bool ProgConfigRun(TConfig& config, const std::vector<TProgConfigStep>& steps)
{
    bool confirmed = false;
    RunFormSteps<TFProgConfig>(steps, [](TFProgConfig& f) { f.Btn_Cancel->Click(); },
                               [&] { confirmed = EditProgConfig(config, nullptr); });
    return confirmed;
}

void ProgConfigClick(TWinControl* control)
{
    Pause(5);
    const TPoint p{control->GetWidth() / 2, control->GetHeight() / 2};
    SendMouseEvent(control, WM_LBUTTONDOWN, p, ssLeft);
    SendMouseEvent(control, WM_LBUTTONUP, p);
}

// Types the text over what the edit holds; leaves it by Tab when asked.
void ProgConfigType(TCustomEdit* edit, const std::string& text, bool leave = true)
{
    edit->SetFocus();
    edit->SelectAll();
    KeyboardKeyDown(edit, VK_DELETE, 0);
    for (char32_t c : Utf8Decode(text)) KeyboardChar(edit, c);
    if (leave) KeyboardKeyDown(edit, VK_TAB, 0);
}

class ProgConfigDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FFont.Assign(*TableFont);
        FLogStart = SilentLogText().size();
    }
    void TearDown() override { TableFont->Assign(FFont); }
    std::string Log() const { return SilentLogText().substr(FLogStart); }

    TConfig FConfig;
    TFont FFont;
    size_t FLogStart = 0;
};

TEST_F(ProgConfigDialogTest, ShowsTheValuesAndCancelKeepsThem)
{
    FConfig.AutoSave = false;
    FConfig.ShowStatusLine = false;
    FConfig.Layout.PipeStep100 = 0;
    FConfig.Layout.PipeStep1000 = 1;
    const TConfig before = FConfig;
    std::string caption, fontName;
    int page = -1, fontSize = 0;
    bool intervalEnabled = true, hintsEnabled = true, pipes1000 = false, rooms100 = false;
    const bool confirmed = ProgConfigRun(FConfig, {[&](TFProgConfig& f) {
        caption = f.GetCaption();
        page = f.Pages->GetPageIndex();
        intervalEnabled = f.ED_AutoSaveTime->GetEnabled();
        hintsEnabled = f.CB_ShowStatusLineHint->GetEnabled();
        pipes1000 = f.RB_IncPrzNo1000->GetChecked();
        rooms100 = f.RB_IncPomNo100->GetChecked();
        fontName = f.Ed_FontName->GetText();
        fontSize = f.Ed_FontSize->GetFontSize();
        for (int i = 0; i < 4; ++i) {
            f.ShowPage(i);
            TBitmap shot(f.ClientWidth(), f.ClientHeight());
            f.PaintTo(shot);
            shot.SaveToFile(ScreenshotPath("app-program-parameters-" + std::to_string(i) + ".png"));
        }
        ProgConfigClick(f.CB_ShowSpeedBar);
        ProgConfigClick(f.RB_IncPomNo1000);
        ProgConfigClick(f.Btn_Cancel);
    }});
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(caption, "Параметры работы программы");
    EXPECT_EQ(page, TFProgConfig::pgSaving);
    EXPECT_FALSE(intervalEnabled);
    EXPECT_FALSE(hintsEnabled);
    EXPECT_TRUE(pipes1000);
    EXPECT_TRUE(rooms100);
    EXPECT_FALSE(fontName.empty());
    EXPECT_EQ(fontSize, 10);
    EXPECT_TRUE(FConfig.ShowToolBar);
    EXPECT_EQ(FConfig.Layout.RoomStep100, before.Layout.RoomStep100);
}

TEST_F(ProgConfigDialogTest, TheDependentFieldsFollowTheirSwitches)
{
    std::vector<bool> hints, interval;
    ProgConfigRun(FConfig, {[&](TFProgConfig& f) {
        f.ShowPage(TFProgConfig::pgView);
        for (int i = 0; i < 2; ++i) {
            f.CB_ShowStatusLine->SetFocus();
            SendKeyEvent(f.CB_ShowStatusLine, VK_SPACE);
            hints.push_back(f.CB_ShowStatusLineHint->GetEnabled());
        }
        f.ShowPage(TFProgConfig::pgSaving);
        for (int i = 0; i < 2; ++i) {
            ProgConfigClick(f.CB_DataAutoSaveAfter);
            interval.push_back(f.ED_AutoSaveTime->GetEnabled());
        }
    }});
    EXPECT_EQ(hints, (std::vector<bool>{false, true}));
    EXPECT_EQ(interval, (std::vector<bool>{false, true}));
}

TEST_F(ProgConfigDialogTest, TheIntervalHoldsOneToHundredTwenty)
{
    const struct {
        const char* typed;
        bool refused;
    } cases[] = {{"0", true}, {"121", true}, {"1", false}, {"120", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const size_t logStart = SilentLogText().size();
        ProgConfigRun(FConfig, {[&](TFProgConfig& f) { ProgConfigType(f.ED_AutoSaveTime, c.typed); }});
        const std::string log = SilentLogText().substr(logStart);
        EXPECT_EQ(log.find("допустимый интервал") != std::string::npos, c.refused) << log;
    }

    // Going to the cancel button with a wrong value says nothing and closes.
    const size_t logStart = SilentLogText().size();
    const bool confirmed = ProgConfigRun(FConfig, {[&](TFProgConfig& f) {
        ProgConfigType(f.ED_AutoSaveTime, "500", false);
        ProgConfigClick(f.Btn_Cancel);
    }});
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(SilentLogText().substr(logStart), "");
    EXPECT_EQ(FConfig.AutoSaveInterval, 15);

    // OK with a wrong value brings the field back and keeps the dialog open.
    int page = -1;
    bool focused = false;
    ProgConfigRun(FConfig, {[&](TFProgConfig& f) {
                                ProgConfigType(f.ED_AutoSaveTime, "0", false);
                                f.ShowPage(TFProgConfig::pgView);
                                ProgConfigClick(f.Btn_Ok);
                            },
                            [&](TFProgConfig& f) {
                                page = f.Pages->GetPageIndex();
                                focused = f.GetActiveControl() == f.ED_AutoSaveTime;
                            }});
    EXPECT_EQ(page, TFProgConfig::pgSaving);
    EXPECT_TRUE(focused);
    EXPECT_EQ(FConfig.AutoSaveInterval, 15);
}

TEST_F(ProgConfigDialogTest, OkTakesTheValuesOverAndTheTableFontWithThem)
{
    int pageAfterRefusal = -1;
    bool keptOpen = false;
    const bool confirmed = ProgConfigRun(FConfig, {[&](TFProgConfig& f) {
                                                       ProgConfigType(f.ED_AutoSaveTime, "45");
                                                       ProgConfigClick(f.CB_BackUpData);
                                                       ProgConfigClick(f.Cb_SaveDataBeforeCalc);
                                                       f.ShowPage(TFProgConfig::pgView);
                                                       ProgConfigClick(f.CB_ShowHint);
                                                       f.ShowPage(TFProgConfig::pgNumbering);
                                                       ProgConfigClick(f.RB_IncPrzNo1000);
                                                       f.ShowPage(TFProgConfig::pgFonts);
                                                       ProgConfigType(f.Ed_FontSize, "2");
                                                       f.ShowPage(TFProgConfig::pgSaving);
                                                       ProgConfigClick(f.Btn_Ok);
                                                   },
                                                   [&](TFProgConfig& f) {
                                                       keptOpen = true;
                                                       pageAfterRefusal = f.Pages->GetPageIndex();
                                                       ProgConfigType(f.Ed_FontSize, "14");
                                                   },
                                                   // The click comes on a tick of its own, once the
                                                   // typing and the focus change are answered.
                                                   [&](TFProgConfig& f) { ProgConfigClick(f.Btn_Ok); }});
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(pageAfterRefusal, TFProgConfig::pgFonts);
    EXPECT_TRUE(confirmed) << Log();
    EXPECT_EQ(FConfig.AutoSaveInterval, 45);
    EXPECT_FALSE(FConfig.BackupData);
    EXPECT_FALSE(FConfig.SaveBeforeCalculation);
    EXPECT_FALSE(FConfig.ShowHints);
    EXPECT_EQ(FConfig.Layout.PipeStep100, 0);
    EXPECT_EQ(FConfig.Layout.PipeStep1000, 1);
    EXPECT_EQ(FConfig.Layout.RoomStep100, 1);
    EXPECT_EQ(FConfig.TableFont.Size, 14);
    EXPECT_EQ(FConfig.TableFont.Name, "Courier New") << "a font the machine lacks is kept";
    EXPECT_EQ(TableFont->GetSize(), 14);
}

TEST_F(ProgConfigDialogTest, EnterInASwitchMovesToTheNextControl)
{
    TWinControl* afterCheckBox = nullptr;
    TWinControl* afterRadio = nullptr;
    TWinControl* expectedAfterCheckBox = nullptr;
    TWinControl* radio = nullptr;
    const bool confirmed = ProgConfigRun(FConfig, {[&](TFProgConfig& f) {
        expectedAfterCheckBox = f.CB_ConfigAutoSave;
        radio = f.RB_IncPomNo100;
        f.CB_DataAutoSave->SetFocus();
        SendKeyEvent(f.CB_DataAutoSave, VK_RETURN);
        afterCheckBox = f.GetActiveControl();
        f.ShowPage(TFProgConfig::pgNumbering);
        f.RB_IncPomNo100->SetFocus();
        SendKeyEvent(f.RB_IncPomNo100, VK_RETURN);
        afterRadio = f.GetActiveControl();
    }});
    EXPECT_FALSE(confirmed) << "Enter in a switch does not press OK";
    EXPECT_EQ(afterCheckBox, expectedAfterCheckBox);
    EXPECT_NE(afterRadio, radio);
    EXPECT_NE(afterRadio, nullptr);
}

}  // namespace
