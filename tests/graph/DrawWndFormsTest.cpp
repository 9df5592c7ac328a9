// The embedded drawing panes: the zoom caption, the toggles and their questions, panes kept in
// step with each other, the results picture's shorter column and the temporary zoom button.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "datafw/JwDBCheck.h"
#include "datafw/LookUpList.h"
#include "graph/DrawWnd.h"
#include "graph/DrawWndBars.h"
#include "graph/DrawWndConfig.h"
#include "graph/FDrawProperties.h"
#include "graph/FDrawWndForms.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/VectPicture.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "datafw/Pulldbtn.h"
#include "platform/gui/ExtCtrls.h"
#include "foundation/ObjStream.h"

namespace {

// A left click in the middle of a button, as the window system delivers it to its parent.
void ClickButton(TControl* B)
{
    auto* parent = B->GetParent();
    const TPoint at{B->GetLeft() + B->GetWidth() / 2, B->GetTop() + B->GetHeight() / 2};
    SendMouseEvent(parent, WM_LBUTTONDOWN, at, ssLeft);
    SendMouseEvent(parent, WM_LBUTTONUP, at);
}

}  // namespace

struct DrawPanes : ::testing::Test {
    TGlobalDrawConfig Global;
    TGlobalOverride<TGlobalDrawConfig> GlobalGuard{GlobalDrawConfig, &Global};
    std::unique_ptr<TForm> Host = std::make_unique<TForm>(nullptr);
    TVectPicture Picture;
    TF_GraphDrawWnd* Pane[2] = {};
    TDrawWndConfig* Config[2] = {};

    void SetUp() override
    {
        Host->SetBounds(0, 0, 700, 400);
        for (int i = 0; i < 2; ++i) {
            auto* panel = new TPanel(Host.get());
            panel->SetParent(Host.get());
            panel->SetBounds(i * 350, 0, 340, 380);
            Pane[i] = CreateGraphDrawPane(Host.get(), "DrawRight" + std::to_string(i), panel);
            Config[i] = new TDrawWndConfig(Host.get());
            Pane[i]->DrawWindow->SetDrawConfig(Config[i]);
            Pane[i]->DrawWindow->SetPicture(&Picture);
        }
        Host->Show();
        Application->ProcessMessages();
    }
};

TEST(DrawPaneZoom, CaptionOfTheScale)
{
    struct TCase {
        double Scale;
        bool Fine;
        const char* Text;
    };
    for (const TCase& c : {TCase{0.05, true, "2000"}, TCase{2, true, "50.0"}, TCase{2, false, "50"},
                           TCase{0.05, false, "2000"}, TCase{1, true, "100.0"}}) {
        SCOPED_TRACE(c.Scale);
        EXPECT_EQ(ZoomCaption(c.Scale, c.Fine), c.Text);
    }
    // The light pane shows it as its window's scale changes.
    TVectPicture picture;
    TF_DrawWnd pane(nullptr);
    pane.SetBounds(0, 0, 300, 200);
    pane.DrawWindow->SetPicture(&picture);
    pane.Show();
    pane.DrawWindow->SetScale(2);
    EXPECT_EQ(pane.Btn_Zoom->GetCaption(), "50.0");
}

TEST(DrawPaneZoom, ThePullDownZoomsToTheValueChosen)
{
    TVectPicture picture;
    TF_DrawWnd pane(nullptr);
    pane.SetBounds(0, 0, 300, 200);
    pane.DrawWindow->SetPicture(&picture);
    pane.Show();
    Application->ProcessMessages();
    pane.Btn_Zoom->PullDown();
    TCustomLookUpList* list = CurrentLookUpList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 12);
    // 1, 5, 10, 25, 50, 75, 100, 150, 200 ...
    const TRect item = list->ItemRect(8);
    const TPoint at{item.Left + 4, item.Top + 3};
    SendMouseEvent(list, WM_MOUSEMOVE, at);
    SendMouseEvent(list, WM_LBUTTONDOWN, at, ssLeft);
    SendMouseEvent(list, WM_LBUTTONUP, at);
    EXPECT_EQ(CurrentLookUpList(), nullptr);
    EXPECT_DOUBLE_EQ(pane.DrawWindow->Scale, 0.5);
    EXPECT_EQ(pane.Btn_Zoom->GetCaption(), "200.0");
}

TEST(DrawPaneZoom, TemporaryZoomCycles)
{
    TF_DrawWnd pane(nullptr);
    pane.SetBounds(0, 0, 300, 200);
    pane.Show();
    const int32_t saved = TempZoomState;
    TempZoomState = 0;
    std::vector<int32_t> seen;
    for (int i = 0; i < 3; ++i) {
        ClickButton(pane.Btn_TempZoom);
        seen.push_back(TempZoomState);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 0}));
    TempZoomState = saved;
}

TEST_F(DrawPanes, SnapAnsweredNoStaysOff)
{
    Config[0]->SnapOn = false;
    Pane[0]->SyncButtons();
    const auto asked = AnswerMessageBoxes(mrNo, [&] { ClickButton(Pane[0]->Btn_Snap); });
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_FALSE(Pane[0]->Btn_Snap->GetDown());
    EXPECT_FALSE(Config[0]->SnapOn);
    AnswerMessageBoxes(mrYes, [&] { ClickButton(Pane[0]->Btn_Snap); });
    EXPECT_TRUE(Config[0]->SnapOn);
    // Turning it off asks nothing.
    EXPECT_TRUE(AnswerMessageBoxes(mrNo, [&] { ClickButton(Pane[0]->Btn_Snap); }).empty());
    EXPECT_FALSE(Config[0]->SnapOn);
}

TEST_F(DrawPanes, OrthoMovesEveryPane)
{
    Global.Orto = false;
    Pane[0]->SyncButtons();
    ClickButton(Pane[0]->Btn_Orto);
    EXPECT_TRUE(Global.Orto);
    EXPECT_TRUE(Pane[1]->Btn_Orto->GetDown());
    ClickButton(Pane[1]->Btn_Orto);
    EXPECT_FALSE(Global.Orto);
    EXPECT_FALSE(Pane[0]->Btn_Orto->GetDown());
    TBitmap shot;
    Host->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("draw_panes.png"));
}

TEST_F(DrawPanes, ResultsPictureHidesFourToggles)
{
    TObjectStream s;
    Picture.StoreForResults(s);
    s.SetPosition(0);
    std::unique_ptr<TVectPicture> results = TVectPicture::LoadForResults(nullptr, s);
    Pane[1]->DrawWindow->SetPicture(results.get());
    Pane[1]->SyncButtons();
    for (TSpeedButton* b : {Pane[1]->Btn_Snap, Pane[1]->Btn_AutoConn, Pane[1]->Btn_Orto, Pane[1]->Btn_SelCross})
        EXPECT_FALSE(b->GetVisible()) << b->GetName();
    for (TSpeedButton* b : {Pane[1]->Btn_Grid, Pane[1]->Btn_GrayPrevPicture, Pane[1]->SB_PicPropR})
        EXPECT_TRUE(b->GetVisible()) << b->GetName();
    // The grid button sits directly above the grey-picture button once the four are gone.
    EXPECT_EQ(Pane[1]->Btn_Grid->GetTop() + Pane[1]->Btn_Grid->GetHeight(), Pane[1]->Btn_GrayPrevPicture->GetTop());
    EXPECT_TRUE(Pane[0]->Btn_Orto->GetVisible());
    TBitmap shot;
    Host->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("draw_panes_results.png"));
    Pane[1]->DrawWindow->SetPicture(&Picture);
}

// The pane's properties button asks its window to edit its settings: the pane leaves the default
// in place, so the drawing settings dialog opens for that window, and OK reaches its settings and
// the pane's toggles. A window nobody handles opens nothing.
TEST_F(DrawPanes, PropertiesButtonOpensTheDrawingSettingsOfItsWindow)
{
    // Acts on the settings dialog shown, one step a tick; a dialog still up after the steps
    // is a failure and is cancelled, so the test never waits on it.
    auto drive = [](const std::function<void()>& Act, std::vector<std::function<void(TF_DrawProperties&)>> Steps) {
        int seen = 0;
        size_t next = 0;
        TTimer timer(nullptr);
        timer.SetInterval(10);
        timer.OnTimer = [&](TObject*) {
            TF_DrawProperties* f = nullptr;
            for (int i = 0; i < Screen->FormCount() && !f; ++i)
                if (auto* d = dynamic_cast<TF_DrawProperties*>(Screen->Forms(i)); d && d->GetVisible()) f = d;
            if (!f) return;
            if (next == 0) ++seen;
            if (next < Steps.size()) {
                Steps[next++](*f);
            } else {
                ADD_FAILURE() << "the settings dialog stayed up";
                f->SetModalResult(mrCancel);
            }
        };
        Act();
        return seen;
    };
    Config[0]->SetShowGrid(true);
    Pane[0]->Btn_Grid->SetDown(true);
    const int shown = drive([&] { ClickButton(Pane[0]->SB_PicPropR); },
                            {[&](TF_DrawProperties& f) {
                                 EXPECT_EQ(f.GetCaption(), "Настройки рисования");
                                 f.CB_ShowGrid->SetChecked(false);
                             },
                             [](TF_DrawProperties& f) { f.Btn_Ok->Click(); }});
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(Config[0]->GetShowGrid());
    EXPECT_TRUE(Config[1]->GetShowGrid());
    EXPECT_FALSE(Pane[0]->Btn_Grid->GetDown());

    // A window nobody handles opens nothing.
    TDrawWnd bare(Host.get());
    bare.SetParent(Host.get());
    bare.SetDrawConfig(Config[1]);
    EXPECT_EQ(drive([&] {
                  bare.EditProperties();
                  Pause(50);
              },
                    {}),
              0);
}

TEST_F(DrawPanes, RulersZoomButtonTogglesAndScrollBarsActivateTheirPane)
{
    // Each control of the second pane, then the first pane's window, which takes the focus back.
    struct Case {
        const char* Name;
        std::function<void()> Use;
    };
    TF_GraphDrawWnd* p = Pane[1];
    const auto press = [](TControl* C) {
        return [C] {
            auto* parent = C->GetParent();
            const TPoint at{C->GetLeft() + C->GetWidth() / 2, C->GetTop() + C->GetHeight() / 2};
            SendMouseEvent(parent, WM_LBUTTONDOWN, at, ssLeft);
            SendMouseEvent(parent, WM_LBUTTONUP, at);
        };
    };
    const Case cases[] = {
        {"RulerH", press(p->RulerH)},
        {"RulerV", press(p->RulerV)},
        {"Btn_Zoom", press(p->Btn_Zoom)},
        {"Btn_Grid", press(p->Btn_Grid)},
        {"Btn_GrayPrevPicture", press(p->Btn_GrayPrevPicture)},
        {"ScrollBarH", [p] { p->ScrollBarH->SetFocus(); }},
        {"ScrollBarV", [p] { p->ScrollBarV->SetFocus(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Pane[0]->DrawWindow->SetFocus();
        Application->ProcessMessages();
        ASSERT_EQ(Global.ActiveWindow, Pane[0]->DrawWindow);
        c.Use();
        Application->ProcessMessages();
        EXPECT_EQ(Global.ActiveWindow, p->DrawWindow);
        EXPECT_TRUE(p->DrawWindow->Focused());
        EXPECT_EQ(p->Selection->Pen->GetColor(), clHighlight);
        EXPECT_EQ(Pane[0]->Selection->Pen->GetColor(), clBtnFace);
    }
}
