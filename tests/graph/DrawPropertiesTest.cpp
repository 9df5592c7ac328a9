// The drawing settings dialog over a drawing window: what a read-only window may not change,
// the standard settings and OK after them, the grey samples, the layer box and the settings
// reaching every window of the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBCombo.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwDBEdit.h"
#include "datafw/LookUpList.h"
#include "datafw/Edit.h"
#include "platform/rtl/SysUtils.h"
#include "graph/DMGraph.h"
#include "graph/DrawWnd.h"
#include "graph/DrawWndBars.h"
#include "graph/DrawWndConfig.h"
#include "graph/FDrawProperties.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Layer.h"
#include "graph/VectPicture.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StringList.h"

namespace {

// Runs a modal dialog; the steps run inside its message loop, one a tick.
int RunModal(const std::function<int()>& Show, const std::vector<std::function<void()>>& Steps)
{
    size_t next = 0;
    TTimer timer(nullptr);
    timer.SetInterval(5);
    timer.OnTimer = [&](TObject*) {
        if (next < Steps.size()) Steps[next++]();
        else timer.SetEnabled(false);
    };
    return Show();
}

TF_DrawProperties* ShownDialog()
{
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (auto* f = dynamic_cast<TF_DrawProperties*>(Screen->Forms(i)); f && f->GetVisible()) return f;
    return nullptr;
}

// A form with two windows over one picture (each with its own settings) and a third window
// over another picture; the editor's settings are a fresh set for each test.
struct DrawPropertiesTest : ::testing::Test {
    TGlobalDrawConfig Global;
    TGlobalDrawConfig* SavedGlobal = GlobalDrawConfig;
    TGlobalOverride<TGlobalDrawConfig> GlobalGuard{GlobalDrawConfig, &Global};
    std::vector<std::pair<std::string, bool>> SavedSwitches;
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    std::unique_ptr<TVectPicture> Picture = std::make_unique<TVectPicture>(nullptr);
    std::unique_ptr<TVectPicture> Other = std::make_unique<TVectPicture>(nullptr);
    TDrawWndConfig* Config[3] = {};
    TDrawWnd* Wnd[3] = {};
    TLayer* Walls = nullptr;
    TLayer* Fixed = nullptr;

    void SetUp() override
    {
        ASSERT_NE(DM_Graph, nullptr);
        DM_Graph->R_GlobalDrawConfig->LinkObjectQuiet(&Global);
        for (const char* name : {"PF_SelCross", "PF_SynchroDiagrams", "PF_SynchroPlans", "PF_SynchroPictures",
                                 "PF_SynchroDataRes", "PF_GrayTypeEQPrevPicture", "PF_ContinuePipesDraw",
                                 "PF_ShowGraphObjectHint"})
            SavedSwitches.emplace_back(name, DM_Graph->R_GlobalDrawConfig->FieldByName(name)->GetAsBoolean());
        Form->SetBounds(0, 0, 640, 520);
        for (int i = 0; i < 3; ++i) {
            Config[i] = new TDrawWndConfig(Form.get());
            Wnd[i] = new TDrawWnd(Form.get());
            Wnd[i]->SetParent(Form.get());
            Wnd[i]->SetBounds(i * 210, 0, 200, 200);
            Wnd[i]->SetDrawConfig(Config[i]);
            Wnd[i]->SetPicture(i < 2 ? Picture.get() : Other.get());
        }
        Picture->EnsureDefaultLayer();
        Walls = new TLayer();
        Walls->SetName("Стены");
        Walls->SetCanRemove(true);
        Picture->AddLayer(Walls);
        Fixed = new TLayer();
        Fixed->SetName("Служебный");
        Fixed->SetCanRemove(false);
        Picture->AddLayer(Fixed);
        Form->Show();
        Application->ProcessMessages();
    }
    void TearDown() override
    {
        for (const auto& [name, value] : SavedSwitches)
            DM_Graph->R_GlobalDrawConfig->FieldByName(name)->SetAsBoolean(value);
        DM_Graph->R_GlobalDrawConfig->LinkObjectQuiet(SavedGlobal);
    }
};

TEST_F(DrawPropertiesTest, ReadOnlyWindowKeepsItsDrawingHelpsAndStandardSettingsHideGridAndRulers)
{
    auto* h = new TDrawWndRuler(Form.get());
    h->SetParent(Form.get());
    Wnd[0]->SetHRuler(h);
    Picture->SetReadOnly(true);
    TF_DrawProperties form(Wnd[0]);
    form.SetDrawWnd(Wnd[0]);
    for (TControl* c : std::vector<TControl*>{form.CB_SnapOn, form.ED_Snap, form.CB_Orto, form.CB_ConnSupport,
                                              form.CB_DrawInsertingObject, form.CBX_Layers})
        EXPECT_FALSE(c->GetEnabled()) << c->GetName();
    EXPECT_TRUE(form.CB_HRulerVisible->GetEnabled()) << "the window has a horizontal ruler";
    EXPECT_FALSE(form.CB_VRulerVisible->GetEnabled()) << "and no vertical one";
    EXPECT_EQ(form.CBX_Layers->Items->Count(), 0);
    form.CB_ShowGrid->SetChecked(true);
    form.Btn_SetDefaultProperites->Click();
    EXPECT_FALSE(form.CB_ShowGrid->GetChecked());
    EXPECT_FALSE(form.CB_HRulerVisible->GetChecked());
    EXPECT_FALSE(form.CB_VRulerVisible->GetChecked());
    EXPECT_TRUE(form.CB_ConnSupport->GetChecked());

    // A window that may be edited has them all.
    Picture->SetReadOnly(false);
    TF_DrawProperties second(Wnd[1]);
    second.SetDrawWnd(Wnd[1]);
    for (TControl* c : std::vector<TControl*>{second.CB_SnapOn, second.ED_Snap, second.CB_Orto, second.CB_ConnSupport,
                                              second.CB_DrawInsertingObject, second.CBX_Layers})
        EXPECT_TRUE(c->GetEnabled()) << c->GetName();
    second.Btn_SetDefaultProperites->Click();
    EXPECT_TRUE(second.CB_SnapOn->GetChecked());
    EXPECT_TRUE(second.CB_HRulerVisible->GetChecked());
}

TEST(DrawPropertiesGrey, LevelTextsGiveTheSampleGrey)
{
    struct Row {
        const char* Text;
        uint8_t Empty, Grey;
    } rows[] = {{"", 152, 152}, {"  ", 202, 202}, {"60", 0, 152}, {"80", 0, 202}, {"100", 0, 253},
                {"0", 99, 0},   {"50", 0, 127},  {"abc", 152, 152}};
    for (const Row& r : rows) EXPECT_EQ(GreyOfLevelText(r.Text, r.Empty), r.Grey) << '"' << r.Text << '"';
}

TEST_F(DrawPropertiesTest, SamplesFollowTheLevelBoxes)
{
    TF_DrawProperties form(Wnd[0]);
    form.SetDrawWnd(Wnd[0]);
    form.ED_InactiveLevel->SetText("");
    for (TShape* s : form.SH_Inactive) EXPECT_EQ(s->Brush->GetColor(), RGB(152, 152, 152));
    form.ED_InactiveLevel->SetText("20");
    for (TShape* s : form.SH_Inactive) EXPECT_EQ(s->Brush->GetColor(), RGB(51, 51, 51));
    form.ED_LightGrayLevel->SetText("");
    for (TShape* s : form.SH_LightGray) EXPECT_EQ(s->Brush->GetColor(), RGB(202, 202, 202));
}

TEST_F(DrawPropertiesTest, OkAfterStandardSettingsTakesThem)
{
    Global.SetD_LightGrayLevel(40);
    Global.SelectedObjectColor = clRed;
    Global.MaxUndoLimit = 7;
    Config[0]->SetGrid_cm(300);
    Config[0]->SetShowGrid(true);
    DM_Graph->R_GlobalDrawConfig->FieldByName("PF_SynchroPictures")->SetAsBoolean(true);
    // A step after OK runs only while the dialog is still up.
    bool stayed = false;
    const int result = RunModal([&] { return ShowDrawProperties(Wnd[0]) ? mrOk : mrCancel; },
                                {[&] {
                                     TF_DrawProperties* f = ShownDialog();
                                     ASSERT_NE(f, nullptr);
                                     f->Btn_SetDefaultProperites->Click();
                                     TBitmap shot;
                                     f->PaintTo(shot);
                                     shot.SaveToFile(ScreenshotPath("draw_properties.png"));
                                     f->Btn_Ok->Click();
                                 },
                                 [&] {
                                     stayed = ShownDialog() != nullptr;
                                     if (stayed) ShownDialog()->Btn_Cancel->Click();
                                 }});
    EXPECT_EQ(result, mrOk);
    EXPECT_FALSE(stayed);
    EXPECT_EQ(Global.GetD_LightGrayLevel(), 80);
    EXPECT_EQ(Global.SelectedObjectColor, 32768);
    EXPECT_EQ(Global.MaxUndoLimit, 1000);
    EXPECT_EQ(Config[0]->GetGrid_cm(), 10);
    EXPECT_FALSE(Config[0]->GetShowGrid());
    EXPECT_FALSE(DM_Graph->R_GlobalDrawConfig->FieldByName("PF_SynchroPictures")->GetAsBoolean());
}

// The default colour mode is chosen from the picture modes (no "По умолчанию" among them) and
// stored by its id on OK.
TEST_F(DrawPropertiesTest, DefaultColourModeIsChosenFromThePictureModes)
{
    Global.DefColorMode = 2;
    std::vector<std::string> items;
    int shownIndex = -2;
    const int result = RunModal([&] { return ShowDrawProperties(Wnd[0]) ? mrOk : mrCancel; },
                                {[&] {
                                    TF_DrawProperties* f = ShownDialog();
                                    ASSERT_NE(f, nullptr);
                                    for (int i = 0; i < f->CB_DefColorMode->Items->Count(); ++i)
                                        items.push_back(f->CB_DefColorMode->Items->Get(i));
                                    shownIndex = f->CB_DefColorMode->GetItemIndex();
                                    f->CB_DefColorMode->ItemChosen(5);
                                    f->Btn_Ok->Click();
                                }});
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(items, (std::vector<std::string>{"Цветной", "С оттенками серого", "С оттенками серого темнее",
                                               "Черно-белый", "Монохромный", "Монохромный все"}));
    EXPECT_EQ(shownIndex, 1) << "mode 2 shown as its entry";
    EXPECT_EQ(Global.DefColorMode, 8);
}

TEST_F(DrawPropertiesTest, ApplyToAllViewsReachesEveryWindowOfThePicture)
{
    for (TDrawWndConfig* c : Config) c->SetGrid_cm(40);
    for (bool all : {false, true}) {
        RunModal([&] { return ShowDrawProperties(Wnd[0]) ? mrOk : mrCancel; },
                 {[&] {
                     TF_DrawProperties* f = ShownDialog();
                     ASSERT_NE(f, nullptr);
                     f->ED_Grid->SetText(all ? "250" : "120");
                     f->CB_ApplyToAll->SetChecked(all);
                     f->Btn_Ok->Click();
                 }});
        EXPECT_EQ(Config[0]->GetGrid_cm(), all ? 250 : 120);
        EXPECT_EQ(Config[1]->GetGrid_cm(), all ? 250 : 40) << "the picture's other window, all views " << all;
        EXPECT_EQ(Config[2]->GetGrid_cm(), 40) << "a window of another picture";
    }
}

TEST_F(DrawPropertiesTest, TheScaleIsChosenFromTheZoomValues)
{
    Config[0]->SetScale(100);
    std::vector<std::string> offered;
    RunModal([&] { return ShowDrawProperties(Wnd[0]) ? mrOk : mrCancel; },
             {[&] {
                  TF_DrawProperties* f = ShownDialog();
                  ASSERT_NE(f, nullptr);
                  f->ED_Scale->SetFocus();
                  PullDownByKey(f->ED_Scale);
                  TCustomLookUpList* open = CurrentLookUpList();
                  ASSERT_NE(open, nullptr);
                  for (int i = 0; i < open->GetItemCount(); ++i) offered.push_back(open->GetItemCaption(i, false));
                  const int pick = static_cast<int>(std::find(std::begin(ZoomValues), std::end(ZoomValues), 200) -
                                                    std::begin(ZoomValues));
                  const TRect r = open->ItemRect(pick);
                  const TPoint at{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
                  SendMouseEvent(open, WM_MOUSEMOVE, at);
                  SendMouseEvent(open, WM_LBUTTONDOWN, at, ssLeft);
                  SendMouseEvent(open, WM_LBUTTONUP, at);
                  if (TCustomLookUpList* still = CurrentLookUpList()) still->CloseList();
              },
              [&] {
                  TF_DrawProperties* f = ShownDialog();
                  ASSERT_NE(f, nullptr);
                  EXPECT_EQ(Trim(f->ED_Scale->GetText()), "200");
                  f->Btn_Ok->Click();
              }});
    ASSERT_EQ(offered.size(), std::size(ZoomValues));
    EXPECT_EQ(offered.front(), "Масштаб 1%");
    EXPECT_EQ(offered.back(), "Skala 800%");
    EXPECT_EQ(Config[0]->GetScale(), 200);
}

TEST_F(DrawPropertiesTest, LayerBoxListsRemovableLayersAndZeroAndOkMakesTheChoiceCurrent)
{
    Picture->SetCurLayer(Walls);
    RunModal([&] { return ShowDrawProperties(Wnd[0]) ? mrOk : mrCancel; },
             {[&] {
                 TF_DrawProperties* f = ShownDialog();
                 ASSERT_NE(f, nullptr);
                 std::vector<std::string> names;
                 for (int i = 0; i < f->CBX_Layers->Items->Count(); ++i) names.push_back(f->CBX_Layers->Items->Get(i));
                 EXPECT_EQ(names, (std::vector<std::string>{"0", "Стены"}));
                 ASSERT_GE(f->CBX_Layers->GetItemIndex(), 0);
                 EXPECT_EQ(f->CBX_Layers->Items->Get(f->CBX_Layers->GetItemIndex()), "Стены");
                 f->CBX_Layers->SetItemIndex(0);
                 f->Btn_Ok->Click();
             }});
    ASSERT_NE(Picture->GetCurLayer(), nullptr);
    EXPECT_EQ(Picture->GetCurLayer()->GetName(), "0");
}

TEST_F(DrawPropertiesTest, CancelAfterARefusedOkClosesAndKeepsTheSettings)
{
    Global.MaxUndoLimit = 7;
    auto click = [](TWinControl* b) {
        SendMouseEvent(b, WM_LBUTTONDOWN, TPoint{4, 4}, ssLeft);
        SendMouseEvent(b, WM_LBUTTONUP, TPoint{4, 4});
    };
    bool refused = false;
    bool stuck = false;
    const int result = RunModal([&] { return ShowDrawProperties(Wnd[0]) ? mrOk : mrCancel; },
                                {[&] {
                                     TF_DrawProperties* f = ShownDialog();
                                     ASSERT_NE(f, nullptr);
                                     f->ED_MaxUndoLimit->SetFocus();
                                     SendKeyEvent(f->ED_MaxUndoLimit, 'A', ssCtrl);
                                     SendKeyEvent(f->ED_MaxUndoLimit, '0');
                                     click(f->Btn_Ok);
                                 },
                                 [] {},
                                 [&] {
                                     refused = ShownDialog() != nullptr;
                                     if (refused) click(ShownDialog()->Btn_Cancel);
                                 },
                                 [&] {
                                     // Only while the dialog is still up; never leave it waiting.
                                     stuck = ShownDialog() != nullptr;
                                     if (stuck) ShownDialog()->SetModalResult(mrCancel);
                                 }});
    EXPECT_TRUE(refused);
    EXPECT_FALSE(stuck);
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(Global.MaxUndoLimit, 7);
    EXPECT_NE(SilentLogText().find("0 не входит в диапазон 1 .. 1000000"), std::string::npos);
}

}  // namespace
