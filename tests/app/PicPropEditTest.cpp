// The drawing properties dialog over the data drawings window: the ranges checked on OK, the
// view applied to one pane or to every pane of the picture, the engine's settings taken over,
// and the results window's restrictions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/DataWindowFixture.h"
#include "app/DrawingsFrame.h"
#include "app/FDRozwin.h"
#include "app/FPicPropEdit.h"
#include "app/FormSteps.h"
#include "common/TestUtil.h"
#include "controls/GDICtrls16.h"
#include "controls/Rulers.h"
#include "drawing16/Config.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "model/Dane.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/StdCtrls.h"
#include "tables/Edit16.h"

namespace {

using TStep = TFormStep<TFPicPropEdit>;

// The data drawings window on a fresh project (both panes show the current picture); the
// orthogonal mode the dialog sets is put back.
struct TPicPropWindow : TDataWindow {
    // Read after the base class has built the window, so the value put back is the one in force
    // once the fixture stands, before the test body changes it.
    bool savedOrtho = OrthoMode;
    // The derived destructor runs before the base members go, so the window has to be dropped here
    // by hand. Otherwise it would still be alive when the mode is put back.
    ~TPicPropWindow()
    {
        form.reset();
        OrthoMode = savedOrtho;
    }
};

// What one run of the dialog came to: the command's own return value, whether the steps failed to
// close the dialog, and the texts of the message boxes answered on the way.
struct TRun {
    bool confirmed = false;
    bool leftOpen = false;  // still open after the last step
    std::vector<std::string> messages;
};

// Runs the command's dialog for the window; each message box gets Answer; a dialog still open
// after the steps is cancelled.
TRun RunDialog(TDrawWnd16* wnd, bool results, const std::vector<TStep>& steps, int answer = mrOk)
{
    TRun run;
    int stepsRun = 0;
    run.messages = AnswerMessageBoxes(answer, [&] {
        // The cancelling step ends a dialog that refused OK or was never told to close, so that
        // the command can return. The command is called inside the message box wrapper, so boxes
        // raised while the dialog is open are collected too.
        RunFormSteps<TFPicPropEdit>(steps, [](TFPicPropEdit& f) { ClickControl(f.Btn_Cancel); },
                                    [&] { run.confirmed = EditPictureProperties(wnd, results); }, &stepsRun);
    });
    // The closing cancel counts as one more step. With two steps given, a dialog closed by the
    // second leaves the count at 2, while one still open brings it to 3, and 3 > 2 reports it as
    // left open.
    run.leftOpen = stepsRun > static_cast<int>(steps.size());
    return run;
}

// Builds a step that fills in the three number fields and leaves the dialog open. The strings are
// captured by value because the step runs after this function has returned.
TStep TypeValues(const std::string& zoom, const std::string& grid, const std::string& step)
{
    return [=](TFPicPropEdit& f) {
        TypeOver(f.ED_Zoom, zoom);
        TypeOver(f.ED_GridSize, grid);
        TypeOver(f.ED_SnapSize, step);
    };
}

const TStep ClickOk = [](TFPicPropEdit& f) { ClickControl(f.Btn_Ok); };

// The first row breaks all three ranges and the third breaks two, yet one message is expected each
// time, so the order is scale, grid, step. The other refusals probe single limits, and the last
// two rows are accepted near or on the ends of the ranges.
TEST(PicPropEdit, ScaleGridAndStepAreCheckedInThatOrder)
{
    TPicPropWindow w;
    TDrawWnd16& left = *w.form->L.DrawWnd;
    struct TCase {
        const char *zoom, *grid, *step;
        std::string message;  // empty: accepted
    };
    const TCase cases[] = {
        {"250", "4", "0", "Масштаб рисунка 250% не входит в допустимый диапазон 1 .. 200 %."},
        {"0", "10", "5", "Масштаб рисунка 0% не входит в допустимый диапазон 1 .. 200 %."},
        {"200", "4", "0", "Величина сетки 4 см не входит в допустимый диапазон 5 .. 1000 см."},
        {"200", "1001", "5", "Величина сетки 1001 см не входит в допустимый диапазон 5 .. 1000 см."},
        {"200", "10", "0", "Величина шага 0 см не входит в допустимый диапазон 1 .. 1000 см."},
        {"200", "1000", "999", ""},
        {"1", "5", "1", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.zoom) + " " + c.grid + " " + c.step);
        // Read anew for each row because all rows share one window, and an accepted row changes
        // its scale.
        const double before = left.Scale;
        const TRun run = RunDialog(&left, false, {TypeValues(c.zoom, c.grid, c.step), ClickOk});
        if (c.message.empty()) {
            EXPECT_TRUE(run.confirmed);
            EXPECT_FALSE(run.leftOpen);
            EXPECT_TRUE(run.messages.empty());
            EXPECT_EQ(left.GetGrid(), std::stoi(c.grid));
            EXPECT_EQ(left.Snap, std::stoi(c.step));
        } else {
            EXPECT_FALSE(run.confirmed);
            EXPECT_TRUE(run.leftOpen);
            // An assertion that stops the test, since the next line reads the first message.
            ASSERT_EQ(run.messages.size(), 1u);
            EXPECT_NE(run.messages[0].find(c.message), std::string::npos) << run.messages[0];
            // This matters most for the rows with a bad grid or step: their scale of 200 % is
            // valid by itself, yet it must not reach the window while another field is refused.
            EXPECT_DOUBLE_EQ(left.Scale, before);
        }
    }
}

TEST(PicPropEdit, ViewGoesToThisPaneOrToEveryPaneOfThePicture)
{
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "all views" : "this view");
        // Built inside the loop, so the second round starts from panes the first has not touched.
        TPicPropWindow w;
        TDrawingPane& l = w.form->L;
        TDrawingPane& r = w.form->R;
        // Applying to all reaches the panes of the same picture, so the test means nothing unless
        // both panes show one.
        ASSERT_EQ(l.DrawWnd->GetPicture(), r.DrawWnd->GetPicture());
        // The right pane's values are noted before the dialog runs, to compare with in the round
        // that must leave it alone.
        const double rightScale = r.DrawWnd->Scale;
        const int16_t rightGrid = r.DrawWnd->GetGrid();
        const TRun run = RunDialog(l.DrawWnd, false,
                                   {TypeValues("50", "20", "7"),
                                    [&](TFPicPropEdit& f) {
                                        EXPECT_TRUE(f.CB_HRuler->GetEnabled());
                                        // The click toggles the box. The horizontal ruler is on to
                                        // begin with, so this hides it, while the vertical one is
                                        // left as it was for contrast.
                                        ClickControl(f.CB_HRuler);
                                        if (all) ClickControl(f.CB_ApplyToAll);
                                        ClickControl(f.Btn_Ok);
                                    }});
        EXPECT_TRUE(run.confirmed);
        // The window's scale is the inverse of the percentage typed: 100 / 50 = 2.0.
        EXPECT_DOUBLE_EQ(l.DrawWnd->Scale, 2.0);
        EXPECT_EQ(l.DrawWnd->GetGrid(), 20);
        EXPECT_EQ(l.DrawWnd->Snap, 7);
        EXPECT_FALSE(l.RulerH->GetVisible());
        EXPECT_TRUE(l.RulerV->GetVisible());
        if (all) {
            EXPECT_DOUBLE_EQ(r.DrawWnd->Scale, 2.0);
            EXPECT_EQ(r.DrawWnd->GetGrid(), 20);
            EXPECT_EQ(r.DrawWnd->Snap, 7);
            EXPECT_FALSE(r.RulerH->GetVisible());
        } else {
            EXPECT_DOUBLE_EQ(r.DrawWnd->Scale, rightScale);
            EXPECT_EQ(r.DrawWnd->GetGrid(), rightGrid);
            EXPECT_TRUE(r.RulerH->GetVisible());
        }
    }
}

TEST(PicPropEdit, EngineSettingsAreTakenOverOnOkOnly)
{
    TPicPropWindow w;
    // Each starting value differs from the standard one checked at the end (red against green,
    // false against true, true against false), so both a leak on Cancel and a miss on OK would
    // show.
    Config().SelectionColor = clRed;
    Config().SelectInWindow = false;
    OrthoMode = true;
    // Cancel keeps everything.
    TRun run = RunDialog(w.form->L.DrawWnd, false,
                         {[](TFPicPropEdit& f) {
                              // Loads the standard properties into the dialog's controls. The
                              // engine must not see them until OK, which is why Cancel follows at
                              // once.
                              ClickControl(f.BitBtn1);
                              ClickControl(f.Btn_Cancel);
                          }});
    EXPECT_FALSE(run.confirmed);
    EXPECT_EQ(Config().SelectionColor, clRed);
    EXPECT_TRUE(OrthoMode);
    // The standard properties, then OK.
    w.form->L.DrawWnd->SetScale(4.0);
    run = RunDialog(w.form->L.DrawWnd, false,
                    {[](TFPicPropEdit& f) {
                         // A new dialog reads the engine's settings afresh: selection in window is
                         // off, so the crossing choice is marked. The scale of 4.0 set above shows
                         // as 100 / 4 = 25 percent.
                         EXPECT_TRUE(f.RB_CrossSel->GetChecked());
                         EXPECT_TRUE(f.CB_Orto->GetChecked());
                         EXPECT_DOUBLE_EQ(f.ED_Zoom->GetValue(), 25.0);
                         ClickControl(f.BitBtn1);
                         TBitmap shot(f.ClientWidth(), f.ClientHeight());
                         f.PaintTo(shot);
                         shot.SaveToFile(ScreenshotPath("picture_properties.png"));
                     },
                     ClickOk});
    EXPECT_TRUE(run.confirmed);
    EXPECT_TRUE(run.messages.empty());
    EXPECT_EQ(Config().SelectionColor, clGreen);
    EXPECT_EQ(Config().HighlightColor, clLime);
    EXPECT_EQ(Config().SelHighlightColor, clAqua);
    EXPECT_TRUE(Config().SelectInWindow);
    EXPECT_TRUE(Config().GetConnectionHelp());
    EXPECT_FALSE(OrthoMode);
    TDrawWnd16& left = *w.form->L.DrawWnd;
    EXPECT_DOUBLE_EQ(left.Scale, 1.0);
    EXPECT_TRUE(left.GetShowGrid());
    EXPECT_EQ(left.GetGrid(), 10);
    EXPECT_TRUE(left.SnapOn);
    EXPECT_EQ(left.Snap, 5);
}

TEST(PicPropEdit, TickingConnectionHelpOrTheStepAsksFirst)
{
    TPicPropWindow w;
    TDrawWnd16& left = *w.form->L.DrawWnd;
    // The questions come as system message boxes: each is answered with the answer of the round.
    struct TBoxes {
        std::vector<std::string> Texts;
        int Answer = IDNO;
        TBoxes()
        {
            // The handler keeps a pointer to this object, so the object must stay where it is for
            // as long as the handler is set.
            SetSystemMessageBoxHandler([this](const std::string& text, const std::string&, uint32_t) {
                Texts.push_back(text);
                return Answer;
            });
        }
        // Takes the handler away before the object goes, even when an assertion leaves the test
        // early.
        ~TBoxes() { SetSystemMessageBoxHandler(nullptr); }
    } boxes;
    // Clicked on their marks (a short caption leaves the middle of the box blank).
    const TStep tickBoth = [](TFPicPropEdit& f) {
        // The order of the boxes fixes the order of the questions, which the checks on the first
        // and second text rely on.
        for (TCheckBox* box : {f.CB_ConnSupport, f.CB_Snap}) {
            Pause(5);
            const TPoint mark{6, box->GetHeight() / 2};
            SendMouseEvent(box, WM_LBUTTONDOWN, mark, ssLeft);
            SendMouseEvent(box, WM_LBUTTONUP, mark);
        }
    };
    for (const int answer : {IDNO, IDYES}) {
        // Both settings start off in each round, so that the clicks tick the boxes and bring up
        // the questions.
        Config().SetConnectionHelp(false);
        left.SnapOn = false;
        boxes.Texts.clear();
        boxes.Answer = answer;
        const TRun run = RunDialog(&left, false, {tickBoth, ClickOk});
        ASSERT_TRUE(run.confirmed);
        ASSERT_EQ(boxes.Texts.size(), 2u) << answer;
        EXPECT_NE(boxes.Texts[0].find("помощь в соединении?"), std::string::npos) << boxes.Texts[0];
        EXPECT_NE(boxes.Texts[1].find("включить шаг мыши?"), std::string::npos) << boxes.Texts[1];
        // A No leaves the box unticked although it was clicked, so OK then stores the setting as
        // off. A Yes stores it as on.
        EXPECT_EQ(Config().GetConnectionHelp(), answer == IDYES);
        EXPECT_EQ(left.SnapOn, answer == IDYES);
    }
    // Switching them off asks nothing.
    boxes.Texts.clear();
    // The last round answered Yes, so both settings are on here and the same clicks now untick the
    // boxes.
    const TRun off = RunDialog(&left, false, {tickBoth, ClickOk});
    EXPECT_TRUE(off.confirmed);
    EXPECT_TRUE(boxes.Texts.empty());
    EXPECT_FALSE(Config().GetConnectionHelp());
    EXPECT_FALSE(left.SnapOn);
}

// The same button turns the grid on for an ordinary window. With the results flag set, grid and
// rulers must stay off, while the standard scale of 100 % is still taken over.
TEST(PicPropEdit, ResultsWindowKeepsGridAndRulersOffWithTheStandardProperties)
{
    TPicPropWindow w;
    TDrawingPane& l = w.form->L;
    const TRun run = RunDialog(l.DrawWnd, true,
                               {[](TFPicPropEdit& f) {
                                    // The list type is spelled out because the controls are of
                                    // different classes, and a plain braced list could not settle
                                    // on one pointer type.
                                    for (TControl* c : std::initializer_list<TControl*>{
                                             f.CB_Snap, f.ED_SnapSize, f.CB_ConnSupport, f.CBX_Layers, f.CB_Orto,
                                             f.RB_WindowSel, f.RB_CrossSel})
                                        EXPECT_FALSE(c->GetEnabled()) << c->GetName();
                                    ClickControl(f.BitBtn1);
                                },
                                ClickOk});
    EXPECT_TRUE(run.confirmed);
    EXPECT_FALSE(l.DrawWnd->GetShowGrid());
    EXPECT_FALSE(l.RulerH->GetVisible());
    EXPECT_FALSE(l.RulerV->GetVisible());
    EXPECT_DOUBLE_EQ(l.DrawWnd->Scale, 1.0);
}

TEST(PicPropEdit, LayerBoxListsLayerZeroAndTheRemovableLayers)
{
    TPicPropWindow w;
    TVectPicture16* picture = w.form->L.DrawWnd->GetPicture();
    ASSERT_NE(picture, nullptr);
    // Layer zero stands first under the fixed text "0". The rest follow in the picture's own
    // order, leaving out layers that cannot be removed.
    std::vector<std::string> expected{"0"};
    for (int32_t i = 0; i < picture->LayerCount(); ++i)
        if (picture->GetLayer(i)->GetCanRemove()) expected.push_back(picture->GetLayer(i)->GetNameStr());
    std::vector<std::string> shown;
    // The step only reads the list and closes nothing, so the run ends through the cancelling
    // step.
    RunDialog(w.form->L.DrawWnd, false, {[&](TFPicPropEdit& f) {
                  EXPECT_TRUE(f.CBX_Layers->GetEnabled());
                  for (int i = 0; i < f.CBX_Layers->Items->Count(); ++i) shown.push_back(f.CBX_Layers->Items->Get(i));
                  EXPECT_EQ(f.CBX_Layers->GetItemIndex(), 0);
              }});
    // Compares whole lists, so a wrong order or an extra entry fails as well as a missing one.
    EXPECT_EQ(shown, expected);
}

}  // namespace
