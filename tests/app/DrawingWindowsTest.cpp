// The data and results drawings windows: the object factory, picture tabs and their views, the
// splitter, the drawing switches, the error list's way to the drawings.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drawing16/Config.h"
#include "catalog16/DztFixtures.h"
#include "app/MainDataTables.h"
#include "app/MainResultTables.h"
#include "model/EquipmentData.h"
#include "foundation/Tools.h"
#include "model/GrzRzut.h"
#include "model/Grzejnik.h"
#include "model/WFlatStation.h"
#include "model/Zmiesz.h"
#include "model/ZCObject.h"
#include "model/Przew.h"
#include "model/DMResEquipment.h"
#include "results/ResultPipes.h"
#include "model/WGrzejnik.h"
#include "model/WPom.h"
#include "model/WPompa.h"
#include "catalog16/Dzt0.h"
#include "model/WNast.h"
#include "model/WObieg.h"
#include "tables/Tab16.h"
#include "app/DataWindowFixture.h"
#include "app/DrawingsFrame.h"
#include "app/FDRozwin.h"
#include "app/FPicPropEdit.h"
#include "app/FormSteps.h"
#include "tables/Edit16.h"
#include "app/FRRozwin.h"
#include "app/Fmain.h"
#include "app/Fmainadd.h"
#include "calc/CalcCommand.h"
#include "calc/CalcRun.h"
#include "calc/FCalcDlg.h"
#include "foundation/TestSeam.h"
#include "common/CheckedGeneralData.h"
#include "common/EmptyDrawingCalc.h"
#include "calc/ErrList16.h"
#include "foundation/Errors16.h"
#include "calc/FListaBledow.h"
#include "model/ShellServices.h"
#include "platform/gui/FileDialogs.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Exceptions.h"
#include "model/Wyniki.h"
#include "model/PullDownSBtnRes.h"
#include "common/TestUtil.h"
#include "datafw/JwTabsExt.h"
#include "controls/Rulers.h"
#include "controls/oxSplits.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/GraphCon.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/GrobjPicture.h"
#include "drawing16/Layer16.h"
#include "foundation/ErrorItem16.h"
#include "foundation/MsgBox.h"
#include "foundation/Settings.h"
#include "model/ArmAkces.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/Zmiesz.h"
#include "platform/gui/Bars.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Controls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"

namespace {

THvVectPicture& PlanOf(TDane& d) { return *d.Picture(1); }
THvVectPicture& RiserOf(TDane& d) { return *d.Picture(0); }

struct TFactoryCase {
    int32_t mode;
    bool onPlan;
    uint8_t fittingKind;
    const char* layer;  // nullptr: no object
    bool orthoOff;
};

// A press and release of the left button in the middle of a speed button.
void ClickButton(TSpeedButton* b)
{
    auto* parent = b->GetParent();
    const TPoint at{b->GetLeft() + b->GetWidth() / 2, b->GetTop() + b->GetHeight() / 2};
    SendMouseEvent(parent, WM_LBUTTONDOWN, at);
    SendMouseEvent(parent, WM_LBUTTONUP, at);
}

// A new object of the tool, on the layer the factory chose; nil when none was made.
TGraphObject16* DrawNewObject(THvVectPicture& picture, int32_t mode, int32_t X, int32_t Y)
{
    TToolBarSelections sel;
    TLayer16* layer = nullptr;
    TGraphObject16* obj = nullptr;
    CreateNewDrawingObject(picture, mode, X, Y, 2, sel, "", layer, obj);
    if (obj && !(layer && layer->AddObject(obj))) {
        delete obj;
        obj = nullptr;
    }
    return obj;
}

// Drags the splitter's vertical bar, near its top, to x.
void DragVerticalBar(ToxSplit* split, int x)
{
    const TRect bar = split->VertBarRect();
    const TPoint from{(bar.Left + bar.Right) / 2, bar.Top + 3};
    const TPoint to{x, from.Y};
    SendMouseEvent(split, WM_LBUTTONDOWN, from);
    SendMouseEvent(split, WM_MOUSEMOVE, to, ssLeft);
    SendMouseEvent(split, WM_LBUTTONUP, to);
}

}  // namespace

TEST(DataDrawings, ObjectFactoryByToolMode)
{
    TDane project;
    const TFactoryCase cases[] = {
        {2, true, 0, "0", false},
        {3, true, 0, "0", false},
        {5, true, 0, "0", true},
        {20, true, 0, "0", true},
        {52, false, 25, "Kształtki", false},
        {52, false, 20, "Armatura", false},
        {53, false, 20, "Armatura", false},
        {58, false, 0, "Przewody zasilanie", false},
        {59, false, 0, "Przewody powrót", false},
        {60, false, 0, "Grzejniki", false},
        {61, false, 0, "Inne odbiorniki", false},
        {63, false, 0, "Pomieszczenia", true},
        {65, false, 0, "Stropy", true},
        {72, false, 0, "Przewody jednorurowe", false},
        {101, true, 0, "Grzejniki rzuty", false},
        {104, true, 0, "Przewody zasilanie", false},
        {14, true, 0, "Rzędne", false},
        {75, false, 0, "Przewody jednorurowe", false},
        {76, false, 0, "Przewody jednorurowe", false},
        {79, false, 0, "Układy mieszające", false},
        {80, false, 0, "Układy mieszające", false},
        {81, false, 0, "Układy mieszające", false},
        {100, true, 0, "Etykiety", false},
        {102, true, 0, "Grzejniki podłogowe rzuty", true},
        {106, true, 0, "Etykiety pomieszczeń", false},
        {107, true, 0, "Przewody jednorurowe", false},
        {99, true, 0, nullptr, false},
    };
    for (const TFactoryCase& c : cases) {
        THvVectPicture& picture = c.onPlan ? PlanOf(project) : RiserOf(project);
        TToolBarSelections sel;
        sel.FittingKind = c.fittingKind;
        sel.PipeType = u'S';
        OrthoMode = true;
        TLayer16* layer = nullptr;
        TGraphObject16* obj = nullptr;
        const auto boxes = AnswerMessageBoxes(mbrOk, [&] {
            CreateNewDrawingObject(picture, c.mode, 1000, 2000, 2, sel, "", layer, obj);
        });
        EXPECT_TRUE(boxes.empty()) << c.mode;
        if (!c.layer) {
            EXPECT_EQ(obj, nullptr) << c.mode;
            continue;
        }
        ASSERT_NE(obj, nullptr) << c.mode;
        std::unique_ptr<TGraphObject16> owned(obj);
        EXPECT_EQ(obj->ObjectKind, c.mode) << c.mode;
        ASSERT_NE(layer, nullptr) << c.mode;
        EXPECT_EQ(layer, picture.TypedLayer(c.layer) ? picture.TypedLayer(c.layer) : picture.FindLayer(c.layer))
            << c.mode;
        EXPECT_EQ(OrthoMode, !c.orthoOff) << c.mode;
        EXPECT_EQ(obj->X, 1000) << c.mode;
        EXPECT_EQ(obj->Y, 2000) << c.mode;
    }
    OrthoMode = false;
    // A manifold group: a supply and a return manifold of the chosen kind and symbol.
    TToolBarSelections sel;
    sel.FittingKind = 181;
    sel.FittingSymbol = "RG2";
    TLayer16* layer = nullptr;
    TGraphObject16* obj = nullptr;
    CreateNewDrawingObject(RiserOf(project), 78, 1000, 2000, 2, sel, "", layer, obj);
    std::unique_ptr<TGraphObject16> owned(obj);
    auto* group = dynamic_cast<TRozdzielaczGroupObject*>(obj);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->GetSupplyManifold(), nullptr);
    ASSERT_NE(group->GetReturnManifold(), nullptr);
    EXPECT_EQ(group->GetGroupStyle(), 181);
    EXPECT_EQ(group->GetSupplyManifold()->GetCatSymbol(), "RG2");
    EXPECT_EQ(layer, RiserOf(project).FindLayer("0")) << "the project has no groups layer";
}

// Headers and buffers come out at the width of their kind and one common height; pump modules at
// the narrow module width; mixing systems at 75 (a four-way set lower). The widths hold because
// the vessel kinds keep them through the set-up. Each comes with the valves of its variant.
TEST(DataDrawings, EquipmentPlacedAtTheWidthOfItsKind)
{
    TDane project;
    struct TCase {
        int32_t mode;
        int32_t kind;
        int32_t dx, dy;
        int valves;
    };
    const TCase cases[] = {
        {79, 5, 45, 70, 0}, {79, 12, 70, 70, 0}, {79, 15, 40, 70, 0},
        {80, 13, 70, 70, 0}, {80, 14, 45, 70, 0},
        {81, 7, 35, 75, 0}, {81, 9, 35, 75, 1},
        // Mixing systems: two valves, one, the lower four-way set, a pump variant.
        {69, 0, 75, 75, 2}, {69, 1, 75, 75, 1}, {69, 2, 75, 40, 1}, {69, 7, 75, 75, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.kind));
        TToolBarSelections sel;
        sel.LowLossHeaderKind = sel.HeatBufferKind = sel.PumpModuleKind = c.kind;
        sel.MixingSystemKind = static_cast<uint8_t>(c.kind);
        TLayer16* layer = nullptr;
        TGraphObject16* obj = nullptr;
        CreateNewDrawingObject(RiserOf(project), c.mode, 1000, 2000, 2, sel, "", layer, obj);
        ASSERT_NE(obj, nullptr);
        std::unique_ptr<TGraphObject16> owned(obj);
        auto* element = dynamic_cast<TZmieszObject*>(obj);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->ObjectSubtype, c.kind);
        EXPECT_EQ(element->DX, c.dx);
        EXPECT_EQ(element->DY, c.dy);
        EXPECT_EQ((element->Valve ? 1 : 0) + (element->SecondValve ? 1 : 0), c.valves);
    }
}

TEST(DataDrawings, ObjectFactoryRefusalsSnapsAndLimits)
{
    TDane project;
    TToolBarSelections sel;
    // A radiator on a plan and a plan symbol on the riser diagram are refused with their messages.
    for (auto [picture, mode, message] : {std::tuple{&PlanOf(project), 60, "на плане"},
                                          std::tuple{&RiserOf(project), 101, "на схеме"}}) {
        TLayer16* layer = nullptr;
        TGraphObject16* obj = nullptr;
        const auto boxes =
            AnswerMessageBoxes(mbrOk, [&] { CreateNewDrawingObject(*picture, mode, 10, 10, 2, sel, "", layer, obj); });
        EXPECT_EQ(obj, nullptr);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(message), std::string::npos) << boxes[0];
    }
    // A second zero level mark is freed without a word.
    {
        THvVectPicture& plan = PlanOf(project);
        TLayer16* layer = nullptr;
        TGraphObject16* first = nullptr;
        CreateNewDrawingObject(plan, 15, 100, 100, 2, sel, "", layer, first);
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(layer->AddObject(first));
        TGraphObject16* second = nullptr;
        const auto boxes =
            AnswerMessageBoxes(mbrOk, [&] { CreateNewDrawingObject(plan, 15, 300, 300, 2, sel, "", layer, second); });
        EXPECT_EQ(second, nullptr);
        EXPECT_TRUE(boxes.empty());
    }
    // A picture object placed at the edge moves inside the picture's X limit.
    {
        THvVectPicture& plan = PlanOf(project);
        TLayer16* layer = nullptr;
        TGraphObject16* obj = nullptr;
        CreateNewDrawingObject(plan, 23, plan.XLimit - 10, 50, 2, sel, "", layer, obj);
        ASSERT_NE(obj, nullptr);
        std::unique_ptr<TGraphObject16> owned(obj);
        auto* pic = dynamic_cast<v16::TWinPictureObject*>(obj);
        ASSERT_NE(pic, nullptr);
        EXPECT_EQ(pic->X + pic->DX, plan.XLimit - 1);
        EXPECT_EQ(pic->Y, 50);
    }
    // The current layer of the layer box takes the drawing primitives.
    {
        THvVectPicture& plan = PlanOf(project);
        TLayer16* layer = nullptr;
        TGraphObject16* obj = nullptr;
        CreateNewDrawingObject(plan, 3, 5, 5, 2, sel, "Stropy", layer, obj);
        std::unique_ptr<TGraphObject16> owned(obj);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer, plan.TypedLayer("Stropy"));
    }
}

// Both boilers of the heat-source tools, placed by a click as the drawing window places them:
// each comes at its kind's size, and a supply and a return pipe dragged from its two connection
// marks are joined to it, so the calculation's check of the heat source finds both.
TEST(DataDrawings, APlacedBoilerTakesThePipesDrawnFromItsConnections)
{
    struct TCase {
        uint8_t Kind;
        int32_t DX, DY;
        TPoint Supply, Return;  // where the tool draws the marks, boiler at (100, 250)
        TPoint SupplyTo, ReturnTo;
    };
    const TCase cases[] = {
        {hsFloorBoiler, 80, -120, {140, 160}, {140, 220}, {300, 160}, {300, 220}},
        {hsWallBoiler, 60, -90, {140, 250}, {120, 250}, {140, 290}, {120, 290}},
    };
    const int32_t savedMode = SelMode;
    for (const TCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Kind));
        TDane project;
        THvVectPicture& riser = RiserOf(project);
        TToolBarSelections sel;
        sel.HeatSourceKind = c.Kind;
        TForm form(nullptr);
        form.SetBounds(0, 0, 420, 320);
        auto* wnd = new TDrawWnd16(&form);
        wnd->SetParent(&form);
        wnd->SetBounds(0, 0, 400, 300);
        wnd->OnGetNewGraphObject = [&](TObject*, int32_t mode, int32_t X, int32_t Y, TLayer16*& layer,
                                       TGraphObject16*& obj) {
            CreateNewDrawingObject(riser, mode, X, Y, wnd->HitTolerance(), sel, "", layer, obj);
        };
        wnd->SetPicture(&riser);
        form.Show();
        wnd->ZoomRect(0, 0, 400, 300);
        SelKinds.set(255);
        const auto drag = [&](TPoint from, TPoint to) {
            MouseInput(wnd, WM_LBUTTONDOWN, from, ssLeft);
            ASSERT_TRUE(WaitFor([&] { return !riser.TimerRunning(); }, 5000));
            MouseInput(wnd, WM_MOUSEMOVE, {(from.X + to.X) / 2, (from.Y + to.Y) / 2}, ssLeft);
            MouseInput(wnd, WM_MOUSEMOVE, to, ssLeft);
            MouseInput(wnd, WM_LBUTTONUP, to, 0);
        };

        SelMode = 62;
        MouseInput(wnd, WM_LBUTTONDOWN, {100, 250}, ssLeft);
        MouseInput(wnd, WM_LBUTTONUP, {100, 250}, 0);
        TLayer16& sources = *riser.TypedLayer(hvlayer::HeatSources);
        ASSERT_EQ(sources.Count(), 1);
        auto* boiler = dynamic_cast<TZCObject*>(sources.At(0));
        ASSERT_NE(boiler, nullptr);
        EXPECT_EQ(boiler->ObjectSubtype, c.Kind);
        EXPECT_EQ(boiler->X, 100);
        EXPECT_EQ(boiler->Y, 250);
        EXPECT_EQ(boiler->DX, c.DX);
        EXPECT_EQ(boiler->DY, c.DY);

        SelMode = 58;
        drag(c.Supply, c.SupplyTo);
        SelMode = 59;
        drag(c.Return, c.ReturnTo);
        SelMode = 1;
        ASSERT_EQ(riser.TypedLayer(hvlayer::SupplyPipes)->Count(), 1);
        ASSERT_EQ(riser.TypedLayer(hvlayer::ReturnPipes)->Count(), 1);
        auto* supply = dynamic_cast<TPrzewod*>(riser.TypedLayer(hvlayer::SupplyPipes)->At(0));
        auto* back = dynamic_cast<TPrzewod*>(riser.TypedLayer(hvlayer::ReturnPipes)->At(0));
        ASSERT_TRUE(supply && back);
        ASSERT_NE(boiler->StartNode, nullptr);
        ASSERT_NE(boiler->EndNode, nullptr);
        const auto joins = [](const TPrzewod& pipe, const v16::TConnector* node) {
            return pipe.StartNode == node || pipe.EndNode == node;
        };
        EXPECT_TRUE(joins(*supply, boiler->StartNode));
        EXPECT_TRUE(joins(*back, boiler->EndNode));
        EXPECT_EQ((TPoint{boiler->StartNode->X, boiler->StartNode->Y}), c.Supply);
        EXPECT_EQ((TPoint{boiler->EndNode->X, boiler->EndNode->Y}), c.Return);

        TKvTestErrors errors;
        boiler->CheckHeatSource();
        EXPECT_TRUE(errors.Items().empty());
        riser.ClearSelection();
    }
    SelMode = savedMode;
}

TEST(DataDrawings, PictureTabsAndViews)
{
    TDataWindow w;
    TF_DaneRozw& f = *w.form;
    // Tabs name the pictures without their kind letter; both panes on the current picture.
    for (TDrawingPane* p : {&f.L, &f.R}) {
        ASSERT_EQ(p->TabSet_Pic->GetTabs()->Count(), w.project.PictureCount());
        EXPECT_EQ(p->TabSet_Pic->GetTabs()->Get(0), "R 1");
        EXPECT_EQ(p->TabSet_Pic->GetTabs()->Get(1), "K 1");
        EXPECT_EQ(p->DrawWnd->GetPicture(), w.project.CurrentPicture);
    }
    // The hot-water tanks tab is gone.
    EXPECT_EQ(f.TabSet->GetTabs()->Count(), 14);
    TBitmap shot;
    f.GetFormImage(shot);
    shot.SaveToFile(ScreenshotPath("data-drawings.png"));

    // A picture never shown is zoomed to fit; coming back restores the stored view.
    TDrawWnd16& left = *f.L.DrawWnd;
    left.SetScale(3.0);
    const double before = left.Scale;
    f.L.TabSet_Pic->SetTabIndex(1);
    EXPECT_EQ(left.GetPicture(), w.project.Picture(1));
    EXPECT_NE(left.Scale, before);
    f.L.TabSet_Pic->SetTabIndex(0);
    EXPECT_DOUBLE_EQ(left.Scale, before);

    // Tab in the pane goes back to the picture shown before, and again forward.
    SendKeyEvent(&left, VK_TAB);
    EXPECT_EQ(left.GetPicture(), w.project.Picture(1));
    SendKeyEvent(&left, VK_TAB);
    EXPECT_EQ(left.GetPicture(), w.project.Picture(0));

    // A stored tiny scale: restored on the left (as far as the window goes), not on the right.
    for (auto [pane, restored] : {std::pair{&f.L, true}, std::pair{&f.R, false}}) {
        TDrawWnd16& wnd = *pane->DrawWnd;
        pane->TabSet_Pic->SetTabIndex(0);
        wnd.SetScale(2.0);
        const double shown = wnd.Scale;
        pane->Views[2].Scale = 0.0005;
        pane->TabSet_Pic->SetTabIndex(2);
        double tiny = 0.0005;
        wnd.ClampScale(tiny);
        EXPECT_DOUBLE_EQ(wnd.Scale, restored ? tiny : shown) << (pane == &f.L ? "left" : "right");
    }
}

TEST(DataDrawings, ResizesRepaintOnceAndSplitterShares)
{
    SettingsWriteString("x", "SpliterPos/F_DaneRozw", "PosX", ssUserVersion);
    SettingsWriteFloat(1.5, "SpliterPos/F_DaneRozw", "PosY", ssUserVersion);
    DaneRozwShares = {};
    {
        TDataWindow w;
        EXPECT_DOUBLE_EQ(DaneRozwShares.PosX, 0.4);
        EXPECT_DOUBLE_EQ(DaneRozwShares.PosY, 0.6);
        const int repaints = w.form->RepaintCount;
        for (int i = 0; i < 5; ++i) w.form->SetBounds(0, 0, 700 + i * 10, 500);
        EXPECT_TRUE(WaitFor([&] { return w.form->RepaintCount > repaints; }, 5000));
        Pause(250);
        EXPECT_EQ(w.form->RepaintCount, repaints + 1);
        // Splitter placed from the shares.
        EXPECT_NEAR(w.form->oxSplit1->GetPositionX(), 0.4 * w.form->oxSplit1->ClientWidth(), 1);
        // A drag changes the shares; a window that is not maximised does not write them.
        ToxSplit* split = w.form->oxSplit1;
        DragVerticalBar(split, split->ClientWidth() / 2);
        EXPECT_NEAR(DaneRozwShares.PosX, 0.5, 0.02);
        // Dragged to the left edge, the left pane goes; back again, it returns.
        DragVerticalBar(split, 0);
        EXPECT_FALSE(w.form->L.Pane->GetVisible());
        EXPECT_TRUE(w.form->R.Pane->GetVisible());
        DragVerticalBar(split, split->ClientWidth() / 2);
        EXPECT_TRUE(w.form->L.Pane->GetVisible());
    }
    EXPECT_EQ(SettingsReadString("SpliterPos/F_DaneRozw", "PosX", ssUserVersion, ""), "x");
    {
        TDataWindow w;
        EXPECT_NEAR(DaneRozwShares.PosX, 0.5, 0.02);
        w.form->SetWindowState(wsMaximized);
    }
    EXPECT_NEAR(SettingsReadFloat("SpliterPos/F_DaneRozw", "PosX", ssUserVersion, 0), 0.5, 0.02);
    DaneRozwShares = {};
}

TEST(DataDrawings, PaneRecordsLeaveDefaultsForBadValues)
{
    TDrawWnd16 wnd(nullptr);
    const double scale = wnd.Scale;
    for (const double bad : {0.0, -2.0, std::nan("")}) {
        TConfigPaneView v;
        v.Scale = bad;
        v.GridStep = 0;
        v.SnapStep = 0;
        ApplyPaneView(wnd, v, nullptr, nullptr);
        EXPECT_DOUBLE_EQ(wnd.Scale, scale);
        EXPECT_GT(wnd.GetGrid(), 0);
        EXPECT_GT(wnd.Snap, 0);
    }
}

TEST(DataDrawings, SwitchesAskBeforeSnapAndConnectionHelp)
{
    TDataWindow w;
    TF_DaneRozw& f = *w.form;
    Config().SetConnectionHelp(false);
    f.SyncToggleButtons();
    struct TCase {
        TSpeedButton* button;
        int answer;
        const char* asked;
        bool down;
    };
    const TCase cases[] = {
        {f.SwL.SB_Snap, mbrNo, "шаг мыши", false},
        {f.SwL.SB_Snap, mbrYes, "шаг мыши", true},
        {f.SwR.SB_AutoConn, mbrNo, "помощь в соединении", false},
        {f.SwR.SB_AutoConn, mbrYes, "помощь в соединении", true},
    };
    f.L.DrawWnd->SnapOn = false;
    f.SyncToggleButtons();
    for (const TCase& c : cases) {
        const auto boxes = AnswerMessageBoxes(c.answer, [&] { ClickButton(c.button); });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(c.asked), std::string::npos);
        EXPECT_EQ(c.button->GetDown(), c.down);
    }
    EXPECT_TRUE(f.L.DrawWnd->SnapOn);
    EXPECT_TRUE(Config().GetConnectionHelp());
    EXPECT_EQ(ConnectionCatchDistance, 6);
    // The shared switch shows in both panes; turning it off asks nothing.
    EXPECT_TRUE(f.SwL.SB_AutoConn->GetDown());
    EXPECT_TRUE(AnswerMessageBoxes(mbrNo, [&] { ClickButton(f.SwL.SB_AutoConn); }).empty());
    EXPECT_EQ(ConnectionCatchDistance, 0);
    EXPECT_FALSE(f.SwR.SB_AutoConn->GetDown());
}

// The tables count their columns in characters of the program parameters' window font, which
// the window takes: the headers ("Расп", "Защ", "Lmax" of the radiators) fit their columns.
TEST(DataDrawings, TablesShowInTheProgramParametersWindowFont)
{
    TDataWindow w;
    TF_DaneRozw& f = *w.form;
    f.TabSet->SetTabIndex(1);
    Application->ProcessMessages();
    ASSERT_NE(TableFont, nullptr);
    EXPECT_EQ(f.Font->GetName(), TableFont->GetName());
    ASSERT_FALSE(f.Tables.empty());
    for (TTab16* table : f.Tables) {
        EXPECT_EQ(table->Font->GetName(), TableFont->GetName()) << table->GetName();
        EXPECT_EQ(table->Font->GetStyle(), TableFont->GetStyle()) << table->GetName();
    }
    TBitmap shot;
    f.GetFormImage(shot);
    shot.SaveToFile(ScreenshotPath("data-drawings-radiators.png"));
}

TEST(DataDrawings, FocusKindsByTab)
{
    const std::pair<int, int> data[] = {{0, 50}, {1, 40}, {5, 30}, {6, 70}, {10, 75}, {12, 0}, {13, 120}, {14, 86}};
    for (auto [tab, kind] : data) EXPECT_EQ(TF_DaneRozw::FocusKindOfTab(tab), kind) << tab;
    const std::pair<int, int> results[] = {{0, 50}, {3, 0}, {10, 105}, {12, 100}, {13, 90}, {14, 120}};
    for (auto [tab, kind] : results) EXPECT_EQ(TF_WynikiRozw::FocusKindOfTab(tab), kind) << tab;
}

TEST(DataDrawings, ErrorEntriesFindTheirObject)
{
    TDataWindow w;
    THvVectPicture& plan = RiserOf(w.project);
    TGraphObject16* obj = DrawNewObject(plan, 63, 100, 100);
    ASSERT_NE(obj, nullptr);
    obj->ObjectNumber = 4711;
    TErrorItem16 item(30, 4711, 0, 0, 1);
    EXPECT_TRUE(AnswerMessageBoxes(mbrOk, [&] { EXPECT_TRUE(w.form->ShowErrorObject(item)); }).empty());
    EXPECT_EQ(w.form->R.DrawWnd->GetPicture(), &plan);
    EXPECT_TRUE(plan.HasSelection());

    // An entry whose object is gone says so.
    TErrorItem16 gone(30, 987654, 0, 0, 1);
    const auto boxes = AnswerMessageBoxes(mbrOk, [&] { EXPECT_FALSE(w.form->ShowErrorObject(gone)); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("не был найден"), std::string::npos);

    // Numbers of 100000000 and more name the element by the remainder; the entry keeps its own.
    TErrorItem16 big(30, 300004711, 0, 0, 1);
    plan.ClearSelection();
    EXPECT_TRUE(AnswerMessageBoxes(mbrOk, [&] { ShowErrorElement(big); }).empty());
    EXPECT_EQ(big.ObjectNo, 300004711);
    EXPECT_TRUE(plan.HasSelection());
}

// A data table asked to open its editor while another tab is shown brings its own tab forward
// (the table shown, the others hidden, the focus kind of its tab); one already shown changes nothing.
TEST(DataDrawings, ATableOpeningItsEditorShowsItsTab)
{
    TComponent owner(nullptr);
    new TMainDataTables(&owner);
    auto w = std::make_unique<TDataWindow>();
    TF_DaneRozw& f = *w->form;
    THvVectPicture& riser = RiserOf(w->project);
    ASSERT_TRUE(riser.TypedLayer(hvlayer::Radiators)->AddObject(new TGrzejnik(100, 100)));
    f.L.TabSet_Pic->SetTabIndex(0);
    struct TCase {
        int Shown;   // the tab shown before
        int Asking;  // the tab of the table asking
        int Kind;    // the focus kind after
    };
    for (const TCase& c : {TCase{5, 1, 40}, TCase{1, 12, 0}, TCase{12, 0, 50}, TCase{6, 6, 70}}) {
        SCOPED_TRACE(c.Asking);
        f.TabSet->SetTabIndex(c.Shown);
        TTab16* table = f.TablesByTab[static_cast<size_t>(c.Asking)];
        ASSERT_NE(table, nullptr);
        table->ShowEditor();
        EXPECT_EQ(f.TabSet->GetTabIndex(), c.Asking);
        EXPECT_TRUE(table->GetVisible());
        EXPECT_EQ(f.FocusKind, c.Kind);
        for (size_t tab = 0; tab < f.TablesByTab.size(); ++tab)
            if (f.TablesByTab[tab] && f.TablesByTab[tab] != table) {
                EXPECT_FALSE(f.TablesByTab[tab]->GetVisible()) << tab;
            }
    }
}

// Entering a row of a data table of the data drawings window makes the row's object the current
// one of its picture, and its view on the other drawing the current one of that picture, each
// brought into view in a pane; the object marked before goes back. A marked object that is freed
// is let go; the equipment tables' hook and the error list mark through the same routine.
TEST(DataDrawings, EnteredRowsMarkTheirObjectsOnBothDrawings)
{
    TComponent owner(nullptr);
    auto* tables = new TMainDataTables(&owner);
    auto w = std::make_unique<TDataWindow>();
    TF_DaneRozw& f = *w->form;
    THvVectPicture& riser = RiserOf(w->project);
    THvVectPicture& plan = PlanOf(w->project);
    auto* first = new TGrzejnik(100, 100);
    auto* second = new TGrzejnik(900, 100);
    auto* third = new TGrzejnik(1700, 100);
    auto* symbol = new TGrzRzut(500, 500);
    for (TGrzejnik* r : {first, second, third}) ASSERT_TRUE(riser.TypedLayer(hvlayer::Radiators)->AddObject(r));
    ASSERT_TRUE(plan.TypedLayer("Grzejniki rzuty")->AddObject(symbol));
    second->SetLinkedObject(symbol);
    f.L.TabSet_Pic->SetTabIndex(0);
    f.R.TabSet_Pic->SetTabIndex(0);

    // The radiators' tab shows the main window's radiators table.
    f.TabSet->SetTabIndex(1);
    TTab16* table = f.TablesByTab[1];
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetTabData(), tables->TabData_Grzejniki);
    EXPECT_TRUE(table->GetVisible());
    EXPECT_FALSE(f.TablesByTab[0]->GetVisible());
    table->SetFocus();
    SendKeyEvent(table, VK_HOME, ssCtrl);
    Pause(20);
    EXPECT_EQ(riser.CurrentObject, first);
    EXPECT_EQ(first->DrawState, dsSelHighlighted16);
    EXPECT_EQ(plan.CurrentObject, nullptr) << "no counterpart";

    SendKeyEvent(table, VK_DOWN);
    Pause(20);
    EXPECT_EQ(riser.CurrentObject, second);
    EXPECT_EQ(first->DrawState, dsNormal16);
    EXPECT_EQ(second->DrawState, dsSelHighlighted16);
    EXPECT_EQ(plan.CurrentObject, symbol);
    EXPECT_EQ(symbol->DrawState, dsSelHighlighted16);
    // No pane has the focus: the left one that shows the riser, the counterpart in the right one.
    EXPECT_EQ(f.L.DrawWnd->GetPicture(), &riser);
    EXPECT_EQ(f.R.DrawWnd->GetPicture(), &plan);

    // A marked object freed: its picture lets go, and the rows are marked as before.
    riser.FreeGraphObject(second);
    EXPECT_EQ(riser.CurrentObject, nullptr);
    SendKeyEvent(table, VK_UP);
    Pause(20);
    EXPECT_EQ(riser.CurrentObject, first);
    SendKeyEvent(table, VK_DOWN);
    Pause(20);
    EXPECT_EQ(riser.CurrentObject, third) << "the row that followed the freed one";

    // Locating an error's radiator shows the radiators' tab with the cursor on its line.
    SendKeyEvent(table, VK_HOME, ssCtrl);
    ASSERT_EQ(table->GetCursor().Row, 0);
    f.TabSet->SetTabIndex(0);
    third->ObjectNumber = 815;
    EXPECT_TRUE(f.ShowErrorObject(TErrorItem16(40, 815, 0, 0, 1)));
    EXPECT_EQ(f.TabSet->GetTabIndex(), 1);
    EXPECT_EQ(table->GetCursor().Row, 1);

    // The equipment tables mark through the shell's services.
    ShellServices().MarkCurrentObject(symbol);
    EXPECT_EQ(plan.CurrentObject, symbol);

    // The error list's row: numbers of 100000000 and more by the remainder, the entry keeps its own.
    riser.SetCurrentObject(nullptr);
    first->ObjectNumber = 4711;
    TErrorItem16 entry(40, 300004711, 0, 0, 1);
    ErrorListRowEntered(nullptr, entry);
    EXPECT_EQ(riser.CurrentObject, first);
    EXPECT_EQ(entry.ObjectNo, 300004711);
    TErrorItem16 elsewhere(10, 4711, 0, 0, 1);
    riser.SetCurrentObject(nullptr);
    EXPECT_FALSE(TF_MainForm::MarkErrorElement(elsewhere, false)) << "not a drawing's place";
    EXPECT_EQ(riser.CurrentObject, nullptr);

    // Without the window nothing is marked: the shell lets it go.
    w.reset();
    EXPECT_EQ(F_DaneRozw, nullptr);
}

namespace {

// The calculation as the test wants it to end; with real, a run of the empty drawing that writes
// the results file.
struct TCalcStub : TSilentCalcReporter {
    TRunOutcome outcome = roFinished;
    bool raise = false;
    bool real = false;
    int runs = 0;
    bool resultsShown = false;
    std::string errorsFile;
    void Run(TCalcObject& calc) override
    {
        ++runs;
        errorsFile = ErrorsFileNameOf(calc.Document.FileName());
        resultsShown = Wyniki != nullptr;
        if (real) {
            TEmptyDrawingCalc run(calc.Document, *this);
            run.OnRunStart = calc.OnRunStart;
            run.Tick();
            calc.Outcome = run.Outcome;
            return;
        }
        // The run begins as the command's does, and ends as the test says.
        calc.OnRunStart();
        calc.Outcome = outcome;
        if (raise) throw Exception("Деление на ноль в расчёте");
    }
};

// The main window on a saved project, with the calculation replaced.
struct TCalcWindow {
    TCustomForm* savedMain = Application->MainForm;
    TConfig savedConfig = Config();
    TCalcStub calcStub;
    TCalcStub* stub = &calcStub;
    TShellServices* savedForms = nullptr;
    std::unique_ptr<TF_MainForm> form;
    std::string project;
    explicit TCalcWindow(const std::string& name)
    {
        project = TempPath(name);
        {
            TDane d;
            d.SetFileName(project);
            EXPECT_TRUE(d.SaveProject());
        }
        savedForms = SetShellServices(nullptr);
        form = std::make_unique<TF_MainForm>(Application, std::vector<std::string>{project});
        Application->MainForm = form.get();
        form->Show();
        EXPECT_TRUE(WaitFor([&] { return form->StartUpRuns == 1; }, 5000));
    }
    ~TCalcWindow()
    {
        FreeResults();
        if (ProjectDocument) ProjectDocument->ClearModified();
        form.reset();
        SetShellServices(savedForms);
        Application->MainForm = savedMain;
        Config() = savedConfig;
    }
};

}  // namespace

TEST(CalculationCommand, OutcomesAndTheErrorList)
{
    TCalcWindow w("calc-outcomes.grd");
    // The first paint opened the data drawings window; the export command is bound.
    EXPECT_NE(w.form->FindChild(DataDrawingsTag), nullptr);
    EXPECT_TRUE(w.form->MenuItem("File_SaveDXF")->Enabled);
    struct TCase {
        TRunOutcome outcome;
        int answer;
        size_t boxes;
        bool listOpen;
    };
    const TCase cases[] = {{roFinished, mbrYes, 0, false},
                           {roAborted, mbrYes, 0, false},
                           {roFinishedWithErrors, mbrNo, 1, false},
                           {roStopped, mbrNo, 1, false},
                           {roFinishedWithErrors, mbrYes, 1, true}};
    for (const TCase& c : cases) {
        w.stub->outcome = c.outcome;
        const auto boxes = AnswerMessageBoxes(c.answer, [&] { RunCalculation(w.stub); });
        EXPECT_EQ(boxes.size(), c.boxes) << int(c.outcome);
        EXPECT_EQ(w.form->FindChild(ErrListFormTag) != nullptr, c.listOpen) << int(c.outcome);
        EXPECT_TRUE(w.form->Timer1->GetEnabled());
        EXPECT_EQ(ErrorsMode(), 0);
        // The data drawings window is back from its minimised state, in front unless the error
        // list opened over it.
        ASSERT_NE(w.form->FindChild(DataDrawingsTag), nullptr);
        EXPECT_EQ(w.form->FindChild(DataDrawingsTag)->GetWindowState(), wsNormal);
        EXPECT_EQ(w.form->ActiveMDIChild(), w.form->FindChild(c.listOpen ? ErrListFormTag : DataDrawingsTag));
    }
    EXPECT_EQ(w.stub->runs, 5);
    EXPECT_TRUE(FileExists(ErrorsFileNameOf(w.project)));
}

TEST(CalculationCommand, UntitledProjectIsNamedBeforeTheRun)
{
    TCalcWindow w("calc-untitled.grd");
    ProjectDocument->Untitled = true;
    const std::string before = ProjectDocument->FileName();
    const std::string named = TempPath("calc-named.grd");
    DeleteFile(ErrorsFileNameOf(named));
    SetFileDialogRunner([&](TOpenDialog& d) {
        d.FileName = named;
        return true;
    });
    AnswerMessageBoxes(mbrNo, [&] { RunCalculation(w.stub); });
    SetFileDialogRunner(nullptr);
    EXPECT_EQ(ProjectDocument->FileName(), named);
    // The errors file that the error list reads is the saved project's.
    EXPECT_EQ(w.stub->errorsFile, ErrorsFileNameOf(named));
    EXPECT_TRUE(FileExists(ErrorsFileNameOf(named)));
    EXPECT_NE(before, named);
}

TEST(CalculationCommand, AnExceptionIsShownAndTheCommandCleansUp)
{
    TCalcWindow w("calc-raise.grd");
    w.stub->raise = true;
    w.stub->outcome = roFinishedWithErrors;
    // The error box is the only one: no question about the error list follows.
    const auto boxes = AnswerMessageBoxes(mbrOk, [&] { RunCalculation(w.stub); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Деление на ноль"), std::string::npos);
    EXPECT_EQ(w.form->FindChild(ErrListFormTag), nullptr);
    EXPECT_TRUE(w.form->Timer1->GetEnabled());
    EXPECT_EQ(ErrorsMode(), 0);
    // The windows are not left minimised.
    ASSERT_NE(w.form->FindChild(DataDrawingsTag), nullptr);
    EXPECT_EQ(w.form->FindChild(DataDrawingsTag)->GetWindowState(), wsNormal);
}

// The results shown go before the run, so that none of the run before stays shown for this one;
// the new run's results load after it.
TEST(CalculationCommand, TheShownResultsGoBeforeTheRun)
{
    TCalcWindow w("calc-results.grd");
    // General data a run passes with.
    SetCheckedGeneralData(*ProjectDocument);
    w.stub->real = true;
    AnswerMessageBoxes(mbrNo, [&] { RunCalculation(w.stub); });
    ASSERT_TRUE(Wyniki) << "the first run's results loaded";
    AnswerMessageBoxes(mbrNo, [&] { RunCalculation(w.stub); });
    EXPECT_EQ(w.stub->runs, 2);
    EXPECT_FALSE(w.stub->resultsShown) << "the results of the run before are not shown for this one";
    EXPECT_TRUE(Wyniki) << "the new run's results load";
}

TEST(CalculationCommand, ReadOnlyResultsStopBeforeAnythingChanged)
{
    TCalcWindow w("calc-readonly.grd");
    const std::string results = ResultsFileNameOf(w.project);
    WriteFileAtomic(results, "old");
    FileSetReadOnly(results, true);
    const auto boxes = AnswerMessageBoxes(mbrOk, [&] { RunCalculation(w.stub); });
    FileSetReadOnly(results, false);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(results), std::string::npos);
    EXPECT_EQ(w.stub->runs, 0);
    EXPECT_EQ(ReadAll(results), "old");
    EXPECT_TRUE(w.form->Timer1->GetEnabled());
}

namespace {

// Results with the given number of pictures, shown by the program's results pointer.
std::unique_ptr<TWyniki> ResultsWithPictures(int count)
{
    auto results = std::make_unique<TWyniki>();
    for (int i = 0; i < count; ++i) {
        auto picture = std::make_unique<THvVectPicture>(nullptr);
        picture->NameStr = (i == 0 ? "RR " : "KK ") + std::to_string(i + 1);
        picture->ResultsPicture = true;
        results->Pictures.push_back(std::move(picture));
    }
    results->Picture = results->Pictures.empty() ? nullptr : results->Pictures.front().get();
    return results;
}

}  // namespace

TEST(ResultDrawings, ReloadKeepsEachPanesPictureWhileItExists)
{
    auto first = ResultsWithPictures(3);
    TWyniki* saved = Wyniki;
    Wyniki = first.get();
    {
        TF_WynikiRozw form(nullptr);
        form.SetBounds(0, 0, 800, 500);
        form.Show();
        Pause(50);
        EXPECT_EQ(form.L.TabSet_Pic->GetTabs()->Get(2), "K 3");
        TBitmap shot;
        form.GetFormImage(shot);
        shot.SaveToFile(ScreenshotPath("result-drawings.png"));
        form.L.TabSet_Pic->SetTabIndex(2);
        form.R.TabSet_Pic->SetTabIndex(1);
        for (auto [count, left, right] : {std::tuple{3, 2, 1}, std::tuple{2, 0, 1}, std::tuple{1, 0, 0}}) {
            form.DetachPictures();
            auto next = ResultsWithPictures(count);
            Wyniki = next.get();
            form.ReloadResultPictures();
            EXPECT_EQ(form.L.DrawWnd->GetPicture(), next->Pictures[static_cast<size_t>(left)].get()) << count;
            EXPECT_EQ(form.R.DrawWnd->GetPicture(), next->Pictures[static_cast<size_t>(right)].get()) << count;
            first = std::move(next);
        }
        // Drawing tools are refused and the pointer comes back; the pointer itself passes.
        SelMode = 3;
        const auto boxes = AnswerMessageBoxes(mbrOk, [&] { EXPECT_FALSE(form.PaneMouseDownAllowed()); });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("Нельзя рисовать"), std::string::npos);
        EXPECT_EQ(SelMode, 1);
        EXPECT_TRUE(form.PaneMouseDownAllowed());
    }
    Wyniki = saved;
}

// An object chosen on a results picture shows the page of its table in the results drawings
// window with the table's cursor on its line: a flat station, low-loss header, heat buffer and
// pump module their own tabs, a pump the pumps tab, any other accessory the equipment tab.
// Closing the window unbinds it.
namespace {

// One results picture loaded, with the main window's result tables over it.
struct TLoadedResults {
    std::unique_ptr<TWyniki> results = ResultsWithPictures(1);
    TWyniki* saved = Wyniki;
    TComponent owner{nullptr};
    TMainResultTables* tables = new TMainResultTables(&owner);
    THvVectPicture& picture = *results->Picture;
    TLoadedResults() { Wyniki = results.get(); }
    ~TLoadedResults() { Wyniki = saved; }
};

}  // namespace

// The error page of each drawings window lists the project's errors file alone in the tables
// pane. In the data drawings window real keys on it mark an entry's object (numbers of 100000000
// and more by the remainder) and Enter locates it in its table; the results drawings window
// shows the same entries on its own tab.
TEST(DataDrawings, TheErrorPagesListTheProjectsErrors)
{
    const std::string dir = TempPath("drawings-errors");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string project = dir + "/plan.hvp";
    SetErrorsMode(ErrorsCalculationMode);
    Errors16().OpenFile(ErrorsFileNameOf(project));
    Errors16().AddError(40, 300004711, 0, 0, 60117);
    Errors16().AddError(40, 815, 0, 0, 60117);
    Errors16().CloseFile();
    SetErrorsMode(0);

    TComponent owner(nullptr);
    new TMainDataTables(&owner);
    auto w = std::make_unique<TDataWindow>();
    // The window's project is the one saved under that name.
    w->project.SetFileName(project);
    TF_DaneRozw& f = *w->form;
    THvVectPicture& riser = RiserOf(w->project);
    auto* first = new TGrzejnik(100, 100);
    auto* second = new TGrzejnik(900, 100);
    for (TGrzejnik* r : {first, second}) ASSERT_TRUE(riser.TypedLayer(hvlayer::Radiators)->AddObject(r));
    first->ObjectNumber = 4711;
    second->ObjectNumber = 815;
    f.L.TabSet_Pic->SetTabIndex(0);
    f.R.TabSet_Pic->SetTabIndex(0);

    f.TabSet->SetTabIndex(13);
    TErrList16* list = f.EL_ListaBledow;
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->GetVisible());
    for (TTab16* t : f.Tables) EXPECT_FALSE(t->GetVisible());
    EXPECT_EQ(f.FocusKind, 120);
    EXPECT_EQ(list->GetErrListData()->Count, 2);
    list->SetFocus();
    SendKeyEvent(list, VK_DOWN);
    Pause(20);
    EXPECT_EQ(riser.CurrentObject, second);
    SendKeyEvent(list, VK_UP);
    Pause(20);
    EXPECT_EQ(riser.CurrentObject, first) << "300004711 names element 4711";
    EXPECT_EQ(list->GetErrListData()->Entry(0).ObjectNo, 300004711) << "the entry keeps its number";
    SendKeyEvent(list, VK_RETURN);
    Pause(20);
    EXPECT_EQ(f.TabSet->GetTabIndex(), 1) << "the radiators' table";
    EXPECT_FALSE(list->GetVisible());
    EXPECT_TRUE(f.TablesByTab[1]->GetVisible());
    riser.SetCurrentObject(nullptr);
    w.reset();

    {
        // The results shown are the saved project's.
        TDane opened;
        opened.SetFileName(project);
        TLoadedResults loaded;
        TF_WynikiRozw form(nullptr);
        form.SetBounds(0, 0, 800, 500);
        form.Show();
        Pause(50);
        form.TabSet->SetTabIndex(14);
        ASSERT_NE(form.EL_ListaBledow, nullptr);
        EXPECT_TRUE(form.EL_ListaBledow->GetVisible());
        EXPECT_FALSE(form.Tab_All->GetVisible());
        EXPECT_EQ(form.FocusKind, 120);
        EXPECT_EQ(form.EL_ListaBledow->GetErrListData()->Count, 2);
        form.TabSet->SetTabIndex(1);
        EXPECT_FALSE(form.EL_ListaBledow->GetVisible());
        EXPECT_TRUE(form.Tab_All->GetVisible());
    }
}

TEST(ResultDrawings, ChosenObjectsShowTheirTablesPage)
{
    TLoadedResults loaded;
    auto& results = loaded.results;
    THvVectPicture& picture = loaded.picture;
    TMainResultTables* tables = loaded.tables;
    // The reader hands the objects of the first picture to the equipment modules.
    std::vector<TWFlatStation*> stations;
    for (const char* symbol : {"FS-B", "FS-A"}) {
        auto* station = new TWFlatStation;
        station->Symbol = symbol;
        station->SetGeometry(100 + 200 * static_cast<int32_t>(stations.size()), 300, 70, -100);
        ASSERT_TRUE(picture.TypedLayer(hvlayer::OtherReceivers)->AddObject(station));
        DM_ResFlatStation.Add(station);
        stations.push_back(station);
    }
    auto mixing = [&](TZmieszObject* o, int32_t x) {
        o->SetGeometry(x, 600, 60, 60);
        EXPECT_TRUE(picture.TypedLayer(hvlayer::MixingSystems)->AddObject(o));
        return o;
    };
    auto* headerA = static_cast<TWLowLossHeaderObject*>(mixing(new TWLowLossHeaderObject, 100));
    auto* headerB = static_cast<TWLowLossHeaderObject*>(mixing(new TWLowLossHeaderObject, 200));
    auto* buffer = static_cast<TWHeatBufferObject*>(mixing(new TWHeatBufferObject, 300));
    auto* pumpModule = static_cast<TWPumpModuleObject*>(mixing(new TWPumpModuleObject, 400));
    for (auto* h : {headerA, headerB}) DM_ResLowLossHeader.Add(h);
    DM_ResHeatBuffer.Add(buffer);
    DM_ResPumpModule.Add(pumpModule);
    // Accessories read from a results file know they are on a results drawing.
    auto accessory = [&](int32_t x, uint8_t kind) {
        auto* a = new TAkcesObject(x, 100);
        a->ObjectSubtype = kind;
        a->InResults = 1;
        EXPECT_TRUE(picture.TypedLayer(hvlayer::Equipment)->AddObject(a));
        DM_ResEquipment.Add(a);
        return a;
    };
    TAkcesObject* pumpA = accessory(300, 0);
    TAkcesObject* pumpB = accessory(400, 0);
    TAkcesObject* thermometer = accessory(500, 3);
    for (TAkcesObject* p : {pumpA, pumpB}) results->Pumps.push_back(std::make_unique<TWPompa>(*p));
    {
        TF_WynikiRozw form(nullptr);
        form.SetBounds(0, 0, 800, 500);
        form.Show();
        Pause(50);
        TDrawWnd16& wnd = *form.R.DrawWnd;
        ASSERT_EQ(wnd.GetPicture(), &picture);
        struct TCase {
            TGraphObject16* Object;
            int Tab;
            TTabData16* Data;
            int32_t Row;
        };
        const TCase cases[] = {
            // The stations sort by symbol: FS-A first.
            {stations[0], 3, DM_ResFlatStation.Tables().TD_ResItems16, 1},
            {stations[1], 3, DM_ResFlatStation.Tables().TD_ResItems16, 0},
            {pumpB, 10, tables->TD_WPompy_Rozw, 1},
            {headerB, 7, DM_ResLowLossHeader.Tables().TD_ResItems16, 1},
            {buffer, 8, DM_ResHeatBuffer.Tables().TD_ResItems16, 0},
            {pumpModule, 9, DM_ResPumpModule.Tables().TD_ResItems16, 0},
            // Every accessory is in the equipment list, pumps too, in reading order.
            {thermometer, 11, DM_ResEquipment.Tables().TD_ResItems16, 2},
            {headerA, 7, DM_ResLowLossHeader.Tables().TD_ResItems16, 0},
            {pumpA, 10, tables->TD_WPompy_Rozw, 0}};
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Tab);
            wnd.AddToSelection(c.Object, false);
            EXPECT_EQ(form.TabSet->GetTabIndex(), c.Tab);
            ASSERT_TRUE(form.Tab_All->GetVisible());
            EXPECT_EQ(form.Tab_All->GetTabData(), c.Data);
            EXPECT_EQ(form.Tab_All->GetCursor().Row, c.Row);
            picture.ClearSelection();
        }
        // The station's row shows it through the columns bound to its properties.
        form.TabSet->SetTabIndex(3);
        EXPECT_EQ(form.Tab_All->GetTabData()->GetCount(), 2);
        const std::string line = form.Tab_All->GetTabData()->GetLine(0);
        EXPECT_NE(line.find("FS-A"), std::string::npos) << line;

        // Entering a line of an equipment table marks its object.
        const std::pair<int, TGraphObject16*> entered[] = {{3, stations[0]}, {11, thermometer}, {7, headerB}};
        for (const auto& [tab, marked] : entered) {
            SCOPED_TRACE(tab);
            picture.SetCurrentObject(nullptr);
            form.TabSet->SetTabIndex(tab);
            form.Tab_All->SetFocus();
            SendKeyEvent(form.Tab_All, VK_HOME, ssCtrl);
            const int32_t row = TMainResultTables::EquipmentRowOf(tab, *marked);
            for (int32_t i = 0; i < row; ++i) SendKeyEvent(form.Tab_All, VK_DOWN);
            Pause(20);
            EXPECT_GT(row, 0);
            EXPECT_EQ(picture.CurrentObject, marked);
        }
        picture.SetCurrentObject(nullptr);
    }
    // The window is gone: the shell tells nobody of a selection.
    EXPECT_EQ(F_WynikiRozw, nullptr);
    ShellServices().ResultObjectSelected(11, *thermometer);
    ClearResEquipment();
}

// Entering a line of a result table in the results drawings window marks the line's object on the
// results drawing: a radiator's line the radiator, a room's line the room's first radiator, a
// pipe's line the pipe, a pump's line the pump, a preset's line its object (a radiator's valve set
// standing for the radiator: the radiator found by its number), a circuit's line its section.
TEST(ResultDrawings, EnteredLinesMarkTheirObjects)
{
    TLoadedResults loaded;
    auto& results = loaded.results;
    THvVectPicture& picture = loaded.picture;
    std::vector<TWGrzejnik*> radiators;
    for (int32_t x : {100, 600}) {
        auto* r = new TWGrzejnik;
        r->SetX(x);
        ASSERT_TRUE(picture.TypedLayer(hvlayer::Radiators)->AddObject(r));
        radiators.push_back(r);
    }
    for (int32_t section : {1, 2}) {
        auto* pipe = new TWPrzewodZ;
        pipe->ObjectKind = okSupplyPipe;
        pipe->TypeLetter = 'A';
        pipe->Designation = {1, section};
        ASSERT_TRUE(picture.TypedLayer(hvlayer::SupplyPipes)->AddObject(pipe));
        results->PipeLines.push_back(pipe);
    }
    auto* room = new TWPom;
    room->Symbol = "K1";
    picture.RoomList->Insert(room);
    room->Receivers = {radiators[0], radiators[1]};
    // Two pumps; presets of a pipe's valve and of a valve set a radiator owns.
    for (int32_t x : {300, 400}) {
        auto* a = new TAkcesObject(x, 100);
        a->InResults = 1;
        ASSERT_TRUE(picture.TypedLayer(hvlayer::Equipment)->AddObject(a));
        results->Pumps.push_back(std::make_unique<TWPompa>(*a));
    }
    // A catalog valve with a setting.
    struct TValve : TDKDzt {
        uint16_t GetRegistrationCode() const override { return 9921; }
    } valve;
    valve.Symbol = "V";
    valve.FittingFlags = 0x100;
    radiators[1]->ObjectNumber = 77;
    TAkcesObject valveSet(0, 0);
    valveSet.Flags = 4;
    valveSet.ObjectSubtype = 83;
    valveSet.Owner = radiators[1];
    for (TObject* object : {static_cast<TObject*>(results->PipeLines[0]), static_cast<TObject*>(&valveSet)}) {
        auto preset = std::make_unique<TWNastawa>();
        preset->Data = &valve;
        preset->Object = object;
        results->Presets.push_back(std::move(preset));
    }
    // A circuit from the first pipe down to the first radiator.
    radiators[0]->Parent = results->PipeLines[0];
    results->Circuits = std::make_unique<TObiegi>();
    auto* circuit = new TWObieg;
    circuit->StartSection = radiators[0];
    circuit->Excess = 0;
    results->Circuits->Insert(circuit);
    results->ResetMarks();
    {
        TF_WynikiRozw form(nullptr);
        form.SetBounds(0, 0, 800, 500);
        form.Show();
        Pause(50);
        form.TabSet->SetTabIndex(1);
        ASSERT_TRUE(form.Tab_All->GetVisible());
        form.Tab_All->SetFocus();
        SendKeyEvent(form.Tab_All, VK_HOME, ssCtrl);
        SendKeyEvent(form.Tab_All, VK_DOWN);
        Pause(20);
        EXPECT_EQ(picture.CurrentObject, radiators[1]);
        EXPECT_EQ(radiators[1]->DrawState, dsSelHighlighted16);
        EXPECT_EQ(radiators[0]->DrawState, dsNormal16) << "the line entered before went back";

        form.TabSet->SetTabIndex(5);
        form.Tab_All->SetFocus();
        SendKeyEvent(form.Tab_All, VK_HOME, ssCtrl);
        Pause(20);
        EXPECT_EQ(picture.CurrentObject, radiators[0]) << "the room's first radiator";
        EXPECT_EQ(radiators[1]->DrawState, dsNormal16);

        form.TabSet->SetTabIndex(6);
        form.Tab_All->SetFocus();
        SendKeyEvent(form.Tab_All, VK_HOME, ssCtrl);
        SendKeyEvent(form.Tab_All, VK_DOWN);
        Pause(20);
        EXPECT_EQ(picture.CurrentObject, results->PipeLines[1]) << "the second pipe's line";

        // Tab, lines moved down from the first, the object marked.
        struct TCase {
            int Tab;
            int Down;
            TGraphObject16* Marked;
        };
        const TCase cases[] = {
            {10, 1, results->Pumps[1]->Station}, {10, 0, results->Pumps[0]->Station},
            {13, 0, results->PipeLines[0]},      {13, 1, radiators[1]},
            {12, 0, radiators[0]},               {12, 2, results->PipeLines[0]},
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::to_string(c.Tab) + " row " + std::to_string(c.Down));
            picture.SetCurrentObject(nullptr);
            form.TabSet->SetTabIndex(c.Tab);
            ASSERT_TRUE(form.Tab_All->GetVisible());
            form.Tab_All->SetFocus();
            // Down and up again, so the first line is entered even where the cursor stood on it.
            SendKeyEvent(form.Tab_All, VK_HOME, ssCtrl);
            SendKeyEvent(form.Tab_All, VK_DOWN);
            SendKeyEvent(form.Tab_All, VK_UP);
            for (int i = 0; i < c.Down; ++i) SendKeyEvent(form.Tab_All, VK_DOWN);
            Pause(20);
            EXPECT_EQ(form.Tab_All->GetCursor().Row, c.Down);
            EXPECT_EQ(picture.CurrentObject, c.Marked);
        }
        picture.SetCurrentObject(nullptr);
    }
    radiators[0]->Parent = nullptr;
    valveSet.Owner = nullptr;
}

TEST(DrawingExport, DxfOfASmallPictureAndRefusedTargets)
{
    TDane project;
    THvVectPicture& plan = PlanOf(project);
    TGraphObject16* obj = DrawNewObject(plan, 3, 100, 200);
    ASSERT_NE(obj, nullptr);
    dynamic_cast<v16::TLineObject*>(obj)->SetGeometry(100, 200, 400, 0);

    const std::string dxf = TempPath("small.dxf");
    DeleteFile(dxf);
    EXPECT_TRUE(AnswerMessageBoxes(mbrOk, [&] { EXPECT_TRUE(WritePictureDxf(plan, dxf)); }).empty());
    const std::string text = ReadAll(dxf);
    EXPECT_NE(text.find("LINE"), std::string::npos);
    EXPECT_NE(text.find("ENTITIES"), std::string::npos);
    // The file ends with its end-of-file marker.
    ASSERT_NE(text.rfind("EOF"), std::string::npos);
    EXPECT_LE(text.size() - text.rfind("EOF"), 5u);

    // A DWG target and a read-only one are refused and stay as they were.
    const std::string dwg = TempPath("small.dwg");
    DeleteFile(dwg);
    auto boxes = AnswerMessageBoxes(mbrOk, [&] { EXPECT_FALSE(WritePictureDxf(plan, dwg)); });
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(FileExists(dwg));
    WriteFileAtomic(dxf, "kept");
    FileSetReadOnly(dxf, true);
    boxes = AnswerMessageBoxes(mbrOk, [&] { EXPECT_FALSE(WritePictureDxf(plan, dxf)); });
    FileSetReadOnly(dxf, false);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("только для чтения"), std::string::npos);
    EXPECT_EQ(ReadAll(dxf), "kept");
}

TEST(DataDrawings, ObjectsOnFixedLayersKeepTheirLayer)
{
    TDataWindow w;
    THvVectPicture& riser = RiserOf(w.project);
    TGraphObject16* obj = DrawNewObject(riser, 60, 100, 100);
    ASSERT_NE(obj, nullptr);
    TLayer16* layer = obj->Layer;
    w.form->L.TabSet_Pic->SetTabIndex(0);
    ActiveDataDrawWnd = w.form->L.DrawWnd;
    w.form->L.DrawWnd->SelectObject(obj, false);
    ASSERT_FALSE(riser.Selection.empty());
    bool moved = true;
    const auto boxes = AnswerMessageBoxes(mbrOk, [&] { moved = ChangeLayerOfSelection(); });
    EXPECT_FALSE(moved);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("не могут быть перенесены"), std::string::npos);
    EXPECT_EQ(obj->Layer, layer);
}

TEST(DrawingMenuCommands, RotateViewsTurnsThePanesOfTheWindowLastEntered)
{
    TCalcWindow w("rotate-views.grd");
    auto* drawings = dynamic_cast<TF_DaneRozw*>(w.form->FindChild(DataDrawingsTag));
    ASSERT_NE(drawings, nullptr);
    drawings->R.DrawWnd->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return drawings->R.DrawWnd->Focused(); }, 2000));
    TControl* left = drawings->L.Pane;
    TControl* right = drawings->R.Pane;
    TControl* tables = drawings->oxP_Tables;
    ASSERT_EQ(drawings->oxSplit1->GetOrientation(), oxsRight);
    // The right drawing at full height beside the left drawing and the tables.
    EXPECT_GT(right->GetHeight(), left->GetHeight());
    w.form->MenuItem("RotateViews")->Click();
    EXPECT_EQ(drawings->oxSplit1->GetOrientation(), oxsBottom);
    // Both drawings side by side over the tables at full width.
    EXPECT_EQ(right->GetTop(), left->GetTop());
    EXPECT_GT(tables->GetWidth(), right->GetWidth());
    EXPECT_GT(tables->GetTop(), right->GetTop());
    w.form->MenuItem("RotateViews")->Click();
    EXPECT_EQ(drawings->oxSplit1->GetOrientation(), oxsRight);
    EXPECT_GT(right->GetHeight(), left->GetHeight());
}

TEST(DrawingMenuCommands, PicturePropertiesOpenForTheFocusedDrawingWindow)
{
    TCalcWindow w("picture-properties.grd");
    auto* drawings = dynamic_cast<TF_DaneRozw*>(w.form->FindChild(DataDrawingsTag));
    ASSERT_NE(drawings, nullptr);
    TDrawWnd16* wnd = drawings->R.DrawWnd;
    // The window's first tick has fitted both panes to their pictures.
    ASSERT_TRUE(WaitFor([&] { return !drawings->FirstShow; }, 2000));
    wnd->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wnd->Focused(); }, 2000));
    const double leftScale = drawings->L.DrawWnd->Scale;
    ASSERT_NE(wnd->Scale, 2.0);
    RunFormSteps<TFPicPropEdit>(
        {[](TFPicPropEdit& f) { TypeOver(f.ED_Zoom, "50"); }, [](TFPicPropEdit& f) { ClickControl(f.Btn_Ok); }},
        [](TFPicPropEdit& f) { ClickControl(f.Btn_Cancel); }, [&] { w.form->MenuItem("PicProp")->Click(); });
    // The focused pane took the scale (as near as the pane's whole pixels allow); the other pane
    // kept its own.
    EXPECT_NEAR(wnd->Scale, 2.0, 0.05);
    EXPECT_DOUBLE_EQ(drawings->L.DrawWnd->Scale, leftScale);
}

// The command minimises the windows for the run and brings them back after it: the drawings
// window, maximised, comes back showing in both panes what it showed before, also when the run
// was broken off with Return (the calculation window's abort button has the focus) before it
// began.
TEST(CalculationCommand, TheDrawingsComeBackAsTheyWereAfterARun)
{
    TCalcWindow w("calc-view.grd");
    w.form->SetBounds(0, 0, 1400, 900);
    auto* drawings = dynamic_cast<TF_DaneRozw*>(w.form->FindChild(DataDrawingsTag));
    ASSERT_NE(drawings, nullptr);
    drawings->SetWindowState(wsMaximized);
    Pause(200);
    for (const bool brokenOff : {true, false}) {
        SCOPED_TRACE(brokenOff ? "broken off" : "run to its end");
        // The closest view of a place far from the drawing's origin, where an empty window's scroll
        // range would not reach.
        drawings->L.DrawWnd->ZoomRect(30000, 20000, 30200, 20150);
        drawings->R.DrawWnd->ZoomRect(40000, 30000, 40200, 30150);
        std::vector<TDrawRect16> before;
        for (TDrawingPane* p : {&drawings->L, &drawings->R}) before.push_back(p->DrawWnd->GetVisibleRect());
        const auto boxes = AnswerMessageBoxes(mbrNo, [&] {
            RunFormSteps<TFCalcDlg>(
                {[&](TFCalcDlg& d) {
                    if (brokenOff) SendKeyEvent(d.Btn_AbortCalc, VK_RETURN);
                }},
                [](TFCalcDlg&) {}, [&] { RunCalculation(nullptr); });
        });
        // Broken off, the run asks nothing; the empty drawing run to its end asks about its errors.
        EXPECT_EQ(boxes.size(), brokenOff ? 0u : 1u);
        Pause(200);
        ASSERT_EQ(w.form->FindChild(DataDrawingsTag), drawings);
        EXPECT_EQ(drawings->GetWindowState(), wsMaximized);
        for (size_t i = 0; i < 2; ++i) {
            TDrawingPane& pane = i == 0 ? drawings->L : drawings->R;
            SCOPED_TRACE(i == 0 ? "left pane" : "right pane");
            EXPECT_TRUE(pane.Pane->GetVisible());
            const TDrawRect16 after = pane.DrawWnd->GetVisibleRect();
            EXPECT_EQ(after.Left, before[i].Left);
            EXPECT_EQ(after.Top, before[i].Top);
            EXPECT_EQ(after.Right, before[i].Right);
            EXPECT_EQ(after.Bottom, before[i].Bottom);
        }
    }
}
