// The main window's drawing tool bar: placing elements with the mouse, the tool every button
// sets, the pipe types kept in step, the modes, and the pages under their tabs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/DrawToolBar.h"
#include "app/DrawingsFrame.h"
#include "app/FDRozwin.h"
#include "app/Fmain.h"
#include "app/Fmainadd.h"
#include "app/FormSteps.h"
#include "app/MainWindowFixture.h"
#include "app/PanelClicks.h"
#include "model/PullDownPickers.h"
#include "model/PullDownSBtnRes.h"
#include "datafw/CatLookUp.h"
#include "datafw/CustomCat.h"
#include "tables/Kat0.h"
#include "catalogs/CatLowLossHeaders.h"
#include "catalogs/CatPumpModules.h"
#include "catalogs/DMCatFlatStations.h"
#include "catalogs/DMCatLowLossHeaders.h"
#include "catalogs/DMCatPumpModules.h"
#include "datafw/JwTabsExt.h"
#include "tables/Pulldbtn16.h"
#include "datafw/LookUpList.h"
#include "datafw/PullDownActions.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/FZoomPullDown.h"
#include "drawing16/FSelGrp.h"
#include "drawing16/FWizStr.h"
#include "drawing16/BasgrobjLabels.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/LayerDlgs16.h"
#include "model/Wizards.h"
#include "foundation/MsgBox.h"
#include "graph/ToolCursors.h"
#include "model/ArmAkces.h"
#include "model/FlatStation.h"
#include "model/Grzejnik.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "model/Zmiesz.h"
#include "platform/gui/Bars.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Cursors.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Notebooks.h"
#include "platform/rtl/CodePages.h"

namespace {

// The main window after its start-up, with the data drawings open and the tool bar shown.
struct TToolBarWindow : TMainWindow {
    TToolBarWindow() : TMainWindow({})
    {
        EXPECT_TRUE(WaitFor([&] { return F_DaneRozw && bar().P_ToolB_Picture->GetVisible(); }, 5000));
    }
    TDrawToolBar& bar() const { return *form->DrawBar; }
    // The data drawings at a working size, their panes settled; the right pane's window.
    TDrawWnd16* settledDrawings() const
    {
        F_DaneRozw->SetBounds(0, 0, 1000, 700);
        // The window settles its panes on a timer after a resize.
        Pause(300);
        Application->ProcessMessages();
        return F_DaneRozw->R.DrawWnd;
    }
    TSpeedButton* button(const char* name) const { return bar().Button(name); }
};

// A press and release of the left button in the middle of a control, through its parent.
void ClickControl(TControl* c)
{
    auto* parent = c->GetParent();
    const TPoint at{c->GetLeft() + c->GetWidth() / 2, c->GetTop() + c->GetHeight() / 2};
    SendMouseEvent(parent, WM_LBUTTONDOWN, at);
    SendMouseEvent(parent, WM_LBUTTONUP, at);
}

// Chooses the tab of the page: a click on it where the tab set shows it, else its selection.
void ChoosePage(TDrawToolBar& bar, int page)
{
    TJwTabSetExt* tabs = bar.JwTabSetExt1;
    const int y = tabs->GetHeight() / 2;
    int x = 1;
    while (x < tabs->GetWidth() && tabs->TabAtPoint(x, y) != page - 1) ++x;
    if (x < tabs->GetWidth()) {
        SendMouseEvent(tabs, WM_LBUTTONDOWN, {x + 3, y});
        SendMouseEvent(tabs, WM_LBUTTONUP, {x + 3, y});
    } else {
        tabs->SetTabIndex(page - 1);
    }
    ASSERT_EQ(bar.NB_DrawButtons->GetPageIndex(), page - 1) << "page " << page;
}

// The tool of a button, chosen as a user does: its page, then a click on it.
void ChooseTool(TToolBarWindow& w, const char* name)
{
    const TDrawToolDef* def = w.bar().DefOf(w.button(name));
    ASSERT_NE(def, nullptr) << name;
    ChoosePage(w.bar(), def->Page);
    ClickControl(w.button(name));
}

std::vector<TGraphObject16*> ObjectsOfKind(THvVectPicture& picture, int kind)
{
    std::vector<TGraphObject16*> found;
    for (int32_t l = 0; l < picture.LayerCount(); ++l) {
        TLinesColl16& objects = picture.GetLayer(l)->Objects();
        for (int32_t i = 0; i < objects.GetCount(); ++i) {
            auto* obj = static_cast<TGraphObject16*>(objects.At(i));
            if (obj->ObjectKind == kind) found.push_back(obj);
        }
    }
    return found;
}

// A press, a pause longer than the drag delay, a move and a release in the drawing window.
void DragIn(TDrawWnd16* wnd, TPoint from, TPoint to)
{
    SendMouseEvent(wnd, WM_LBUTTONDOWN, from, ssLeft);
    Pause(static_cast<int>(DragDelay16.count()) + 60);
    SendMouseEvent(wnd, WM_MOUSEMOVE, to, ssLeft);
    SendMouseEvent(wnd, WM_LBUTTONUP, to);
}

void ClickIn(TDrawWnd16* wnd, TPoint at)
{
    SendMouseEvent(wnd, WM_LBUTTONDOWN, at, ssLeft);
    SendMouseEvent(wnd, WM_LBUTTONUP, at);
}

}  // namespace

TEST(DrawToolBar, ElementsArePlacedWithTheMouseInTheDataDrawings)
{
    TToolBarWindow w;
    TF_DaneRozw& drawings = *F_DaneRozw;
    TDrawWnd16* wnd = w.settledDrawings();
    auto* picture = dynamic_cast<THvVectPicture*>(wnd->GetPicture());
    ASSERT_NE(picture, nullptr);
    ASSERT_FALSE(picture->IsPlanPicture()) << "the start-up shows the riser diagram";
    EXPECT_TRUE(w.button("PSBtn_RuryZas")->GetEnabled());

    // A supply pipe drawn by dragging from one point to another.
    ChooseTool(w, "PSBtn_RuryZas");
    EXPECT_EQ(SelMode, 58);
    DragIn(wnd, {100, 100}, {100, 260});
    std::vector<TGraphObject16*> pipes = ObjectsOfKind(*picture, 58);
    ASSERT_EQ(pipes.size(), 1u);
    auto* pipe = static_cast<TPrzewodZ*>(pipes[0]);
    EXPECT_EQ(pipe->TypeLetter, 'A');
    EXPECT_NE(pipe->DY, 0) << "the pipe runs from the press to the release";
    EXPECT_EQ(pipe->DX, 0);

    // A bend clicked onto the pipe takes its keyword and the shaped fittings' layer.
    ChooseTool(w, "Sbtn_Luk90");
    ClickIn(wnd, {100, 180});
    std::vector<TGraphObject16*> fittings = ObjectsOfKind(*picture, 52);
    ASSERT_EQ(fittings.size(), 1u);
    auto* bend = static_cast<TArmObject*>(fittings[0]);
    EXPECT_EQ(bend->GetCatSymbol(), "ЈUK90");
    EXPECT_EQ(bend->ObjectSubtype, 22);
    EXPECT_EQ(bend->Layer, picture->TypedLayer(hvlayer::ShapedFittings));

    // A panel radiator from page 2 and a boiler from page 5.
    ChooseTool(w, "PSBtn_GrzPlytowy");
    ClickIn(wnd, {300, 150});
    std::vector<TGraphObject16*> radiators = ObjectsOfKind(*picture, 60);
    ASSERT_EQ(radiators.size(), 1u);
    EXPECT_EQ(radiators[0]->ObjectSubtype, 2);
    ChooseTool(w, "SBtn_KociolWiszacy");
    ClickIn(wnd, {400, 300});
    std::vector<TGraphObject16*> sources = ObjectsOfKind(*picture, 62);
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources[0]->ObjectSubtype, 1);
    EXPECT_TRUE(picture->Modified);

    // Escape in the drawing goes back to selecting: a click then makes nothing.
    SendKeyEvent(wnd, VK_ESCAPE);
    EXPECT_EQ(SelMode, 1);
    ClickIn(wnd, {500, 320});
    EXPECT_EQ(ObjectsOfKind(*picture, 62).size(), 1u);

    TBitmap shot;
    w.form->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("app-drawing-tool-bar-placed.png"));
    TBitmap placed;
    drawings.PaintTo(placed);
    placed.SaveToFile(ScreenshotPath("app-data-drawings-placed.png"));
}

// A tool button shows the tool that is active: whatever puts the pointer back (Escape in the
// drawing, opening a project, a picture source given up) shows the pointer pressed and no other
// tool, and a click on the pipe button then arms the pipe again, so that a drag draws a pipe.
TEST(DrawToolBar, ThePointerPutBackShowsOnTheBarAndThePipeButtonArmsAgain)
{
    TToolBarWindow w;
    const std::string project = WriteProject("reopened.grd");
    // The project's open dialog takes the project; the picture's is cancelled.
    SetFileDialogRunner([&](TOpenDialog& d) {
        if (dynamic_cast<TOpenPictureDialog*>(&d)) return false;
        d.FileName = project;
        return true;
    });
    const std::vector<std::pair<const char*, std::function<void()>>> resets = {
        {"Escape in the drawing", [] { SendKeyEvent(F_DaneRozw->R.DrawWnd, VK_ESCAPE); }},
        {"a project opened", [&] { w.form->OpenProjectDialog(); }},
        {"the picture source given up",
         [&] {
             ChoosePage(w.bar(), 9);
             w.bar().ToolPullDown(w.button("SBtn_WinPict"));
             auto* picker = VisiblePanel<TFPullDownSelPic>(w.form.get());
             ASSERT_NE(picker, nullptr);
             ClickPanelTag(picker, 1);
             Application->ProcessMessages();
         }},
    };
    for (const auto& [what, reset] : resets) {
        SCOPED_TRACE(what);
        TDrawWnd16* wnd = w.settledDrawings();
        auto* picture = dynamic_cast<THvVectPicture*>(wnd->GetPicture());
        ASSERT_NE(picture, nullptr);
        ChooseTool(w, "PSBtn_RuryZas");
        ASSERT_EQ(SelMode, 58);
        ASSERT_TRUE(w.button("PSBtn_RuryZas")->GetDown());

        reset();
        EXPECT_EQ(SelMode, 1);
        EXPECT_TRUE(w.bar().SBtn_Select->GetDown()) << "the pointer shows pressed";
        for (TSpeedButton* b : w.bar().Buttons())
            if (b != w.bar().SBtn_Select && b->GetGroupIndex() == DrawToolGroup) {
                EXPECT_FALSE(b->GetDown()) << b->GetName() << " shows pressed";
            }

        wnd = w.settledDrawings();
        picture = dynamic_cast<THvVectPicture*>(wnd->GetPicture());
        ASSERT_NE(picture, nullptr);
        const size_t pipesNow = ObjectsOfKind(*picture, 58).size();
        ChooseTool(w, "PSBtn_RuryZas");
        EXPECT_EQ(SelMode, 58) << "one click on the pipe button arms it";
        DragIn(wnd, {120, 100}, {120, 260});
        EXPECT_EQ(ObjectsOfKind(*picture, 58).size(), pipesNow + 1) << "the drag draws a pipe";
        SendKeyEvent(wnd, VK_ESCAPE);
    }
    SetFileDialogRunner(nullptr);
}

TEST(DrawToolBar, EachFamilySetsStateCursorTargetsAndSelections)
{
    TToolBarWindow w;
    TToolBarSelections& sel = *ProjectDocument->ToolBar;
    struct TCase {
        const char* button;
        int32_t state;
        int32_t cursor;
        const char* targets;
        std::function<void(const TToolBarSelections&)> check;
    };
    const TCase cases[] = {
        {"PSBtn_RuryZas", 58, 54, "53 55-58 60-62 67-69 72-76 79-81", [](auto& s) { EXPECT_EQ(s.PipeType, u'A'); }},
        {"PSBtn_RuryPow", 59, 53, "53 55-57 59-62 67-69 72-76 79-81", nullptr},
        {"Sbtn_Obejscie", 52, FittingCursorCode(29), "58 59 72 75 76",
         [](auto& s) { EXPECT_EQ(s.FittingSymbol, "OBEJЊCIE"); EXPECT_EQ(s.FittingKind, 29); }},
        {"PSBtn_RuryCon", 67, 56, "53 58 59 72", nullptr},
        {"PSBtn_GrzPlytowyVk", 60, RadiatorCursorCode(3), "55-59",
         [](auto& s) { EXPECT_EQ(s.RadiatorSymbol, "") << "an empty palette"; EXPECT_EQ(s.RadiatorKind, 3); }},
        {"PSBtn_OdbPogrzCWU", 61, OtherReceiverCursorCode(2), "58 59", [](auto& s) { EXPECT_EQ(s.OtherReceiverKind, 2); }},
        {"PSBtn_GrzPodlP", 68, 226, "58 59", nullptr},
        {"PSBtn_DztZawOdc", 52, FittingCursorCode(1), "56 58 59 72 75 76",
         [](auto& s) { EXPECT_EQ(s.FittingSymbol, ""); EXPECT_EQ(s.FittingKind, 1); }},
        {"SBtn_DztSetKv", 52, FittingCursorCode(106), "58 59 72 75 76", [](auto& s) { EXPECT_EQ(s.FittingSymbol, "KV="); }},
        {"PSBtn_DztRozdz", 53, FittingCursorCode(31), "58 59 67", [](auto& s) { EXPECT_EQ(s.FittingKind, 31); }},
        {"PSBtn_DztRozdzRur", 54, 149, "58 59",
         [](auto& s) { EXPECT_EQ(s.FittingSymbol, "ROZDZIEL RUR"); EXPECT_EQ(s.FittingKind, 33); }},
        {"PSBtn_to_Rozdz2Boczny", 78, crDrawTool, "58 59", [](auto& s) { EXPECT_EQ(s.FittingKind, 181); }},
        {"SBtn_BypasH", 76, 239, "58 59 72", nullptr},
        {"SBtn_WymiennikPlyt", 62, HeatSourceCursorCode(3), "", [](auto& s) { EXPECT_EQ(s.HeatSourceKind, 3); }},
        {"Sbtn_Zmiesz10", 69, MixingSystemCursorCode(10), "", [](auto& s) { EXPECT_EQ(s.MixingSystemKind, 10); }},
        {"SBtn_Manom", 51, AccessoryCursorCode(4), "53 58 59", [](auto& s) { EXPECT_EQ(s.AccessoryKind, 4); }},
        {"SBtn_NWGora", 51, AccessoryCursorCode(6), "", nullptr},
        {"SBtn_RaiserCirTop", 51, crDrawTool, "", [](auto& s) { EXPECT_EQ(s.AccessoryKind, 9); }},
        {"Sbtn_HeatBuffer", 80, crDrawTool, "", [](auto& s) { EXPECT_EQ(s.HeatBufferKind, 14); }},
        {"Sbtn_LowLossHeader", 79, crDrawTool, "", [](auto& s) { EXPECT_EQ(s.LowLossHeaderKind, 5); }},
        {"PSbtn_FlatStation", 73, crDrawTool, "58 59", nullptr},
        {"SBtn_Kota0", 15, 28, "65", nullptr},
        {"SBtn_ItemLabel", 10, 24, "51-53 55-62 69 72-76 79-81 103-105 107", nullptr},
        {"SBtn_FillTriangle", 25, 35, "", nullptr},
        {"Sbtn_TextRect", 13, 27, "", nullptr},
        {"SBtn_PomLabelRzut", 106, 228, "", nullptr},
        {"SBtn_Przew1RurRzut", 107, 55, "107", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.button);
        sel = TToolBarSelections();
        ChooseTool(w, c.button);
        EXPECT_EQ(SelMode, c.state);
        EXPECT_EQ(SelCursor, c.cursor);
        EXPECT_EQ(SelKinds, DrawToolKinds(c.targets));
        EXPECT_TRUE(w.button(c.button)->GetDown());
        EXPECT_FALSE(w.bar().SBtn_Select->GetDown());
        if (c.check) c.check(sel);
        if (c.cursor == crDrawTool) {
            const TCursorHandle* cursor = CursorSlot(crDrawTool);
            ASSERT_NE(cursor, nullptr);
            EXPECT_EQ(cursor->HotSpot().X, 7);
            EXPECT_EQ(cursor->HotSpot().Y, 7);
            EXPECT_NE(CursorSlot(crDrawToolPicture), nullptr);
        }
    }
    // At most one tool is down; the select tool takes every kind.
    ClickControl(w.bar().SBtn_Select);
    EXPECT_EQ(SelMode, 1);
    EXPECT_TRUE(SelKinds.test(255));
    for (TSpeedButton* b : w.bar().Buttons())
        if (b != w.bar().SBtn_Select && b->GetGroupIndex() == DrawToolGroup) {
            EXPECT_FALSE(b->GetDown()) << b->GetName();
        }
}

TEST(DrawToolBar, ValveSetRuleAndBypassFittings)
{
    TToolBarWindow w;
    struct TCase {
        const char* button;
        int tag;
        int32_t state;
        const char* targets;
    };
    const TCase cases[] = {
        {"PSBtn_DztZawZesp", 17, 55, "58 59 60"},       {"PSBtn_DztZawZesp", 18, 55, "58 59 60"},
        {"PSBtn_DztZawZesp", 40, 56, "58 59 60"},       {"PSBtn_DztZawZesp", 14, 52, "58 59 60"},
        {"PSBtn_DztZawZesp1Rur2", 67, 56, "58 59 60 72"}, {"PSBtn_DztZawVK", 43, 55, "58 59 60"},
        {"PSBtn_DztDys1Rur2", 68, 55, "58 59 60 72"},   {"PSBtn_DztZawTerm1Rur2", 62, 52, "56 58 59 72 75 76"},
        {"PSBtn_DztZawTerm", 71, 52, "75 76"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.tag));
        // A tool button already down only opens its pull-down: the user leaves it first.
        ClickControl(w.bar().SBtn_Select);
        w.button(c.button)->Tag = c.tag;
        ChooseTool(w, c.button);
        EXPECT_EQ(SelMode, c.state);
        EXPECT_EQ(SelKinds, DrawToolKinds(c.targets));
        EXPECT_EQ(ProjectDocument->ToolBar->FittingKind, c.tag);
    }
}

TEST(DrawToolBar, PipeTypeChosenOnOneButtonGoesToTheOtherPipeButtons)
{
    TToolBarWindow w;
    auto* supply = static_cast<TPullDownSBtn16*>(w.button("PSBtn_RuryZas"));
    supply->PullDown();
    TFPullDownRury* picker = nullptr;
    for (int i = 0; i < w.form->ComponentCount() && !picker; ++i)
        picker = dynamic_cast<TFPullDownRury*>(w.form->Components(i));
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->GetVisible());
    TBitmap shot(picker->GetWidth(), picker->GetHeight());
    picker->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("app-picker-pipe-types.png"));
    TMouseDownSBtn16* typeC = picker->ButtonOfTag(2);
    const std::string captionC = typeC->GetCaption();
    EXPECT_EQ(captionC.rfind("Tип C - ", 0), 0u);
    const TPoint at{typeC->GetLeft() + 3, typeC->GetTop() + 3};
    MouseInput(picker, WM_LBUTTONDOWN, at, ssLeft);
    MouseInput(picker, WM_LBUTTONUP, at, 0);
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();

    EXPECT_EQ(supply->Tag, 2);
    EXPECT_EQ(SelMode, 58) << "the choice runs the tool";
    EXPECT_EQ(ProjectDocument->ToolBar->PipeType, u'C');
    const std::string part = supply->Hint.substr(PipeTypeHintStart(supply->Hint));
    EXPECT_EQ(part, captionC);
    for (const char* name : {"PSBtn_RuryPow", "PSBtn_Rury1Rur", "PSBtn_Rury1RurA", "SBtn_BypasV", "SBtn_BypasH"}) {
        SCOPED_TRACE(name);
        TSpeedButton* b = w.button(name);
        EXPECT_EQ(b->Tag, 2);
        ASSERT_NE(PipeTypeHintStart(b->Hint), std::string::npos);
        EXPECT_EQ(b->Hint.substr(PipeTypeHintStart(b->Hint)), part);
    }
    EXPECT_EQ(w.button("PSBtn_RuryPow")->Hint.rfind("Трубопровод обратный", 0), 0u) << "each keeps its own start";
    // A second choice replaces the type part instead of adding to it.
    const size_t before = supply->Hint.size();
    ChooseTool(w, "PSBtn_RuryPow");
    EXPECT_EQ(ProjectDocument->ToolBar->PipeType, u'C');
    EXPECT_EQ(supply->Hint.size(), before);
}

TEST(DrawToolBar, ModesViewToolsAndMultiplication)
{
    TToolBarWindow w;
    TDrawToolBar& bar = w.bar();
    EXPECT_TRUE(bar.SBtn_PicEdit->GetDown()) << "the data drawings open in the draw mode";

    // Dynamic zoom over the supply-pipe tool: its end in the drawing brings the pipe tool back.
    ChooseTool(w, "PSBtn_RuryZas");
    ClickControl(bar.SB_ZoomDynamic);
    EXPECT_EQ(SelMode, 18);
    EXPECT_EQ(SelCursor, 11);
    ClickIn(F_DaneRozw->R.DrawWnd, {200, 200});
    EXPECT_EQ(SelMode, 58);
    EXPECT_EQ(SelCursor, 54);
    EXPECT_EQ(SelKinds, DrawToolKinds("53 55-58 60-62 67-69 72-76 79-81"));

    ClickControl(bar.Btn_Pan);
    EXPECT_EQ(SelMode, 19);
    EXPECT_TRUE(SelKinds.none());

    // The scale pull-down drops the zoom buttons for the drawing window in front.
    ActiveDrawWnd16 = F_DaneRozw->R.DrawWnd;
    bar.PullDBtn_ScaleR->PullDown();
    ASSERT_NE(ZoomPullDown, nullptr);
    EXPECT_EQ(ZoomPullDown->DrawWnd, F_DaneRozw->R.DrawWnd);
    EXPECT_TRUE(ZoomPullDown->GetVisible());
    ZoomPullDown->Close();

    // Editing object data: the picture is view-only and only selecting and panning are left.
    ClickControl(bar.SBtn_TabEdit);
    EXPECT_TRUE(ProjectDocument->CurrentPicture->ViewOnly);
    EXPECT_EQ(SelMode, 1);
    EXPECT_TRUE(bar.SBtn_Select->GetDown());
    EXPECT_FALSE(w.form->CBx_Layers->GetEnabled());
    for (TSpeedButton* b : bar.Buttons()) {
        if (b == bar.SBtn_Select || b == bar.Btn_Pan) {
            EXPECT_TRUE(b->GetEnabled()) << b->GetName();
        } else if (b->GetGroupIndex() == DrawToolGroup || b->Tag == DrawCommandTag) {
            EXPECT_FALSE(b->GetEnabled()) << b->GetName();
        }
    }
    ClickControl(bar.SBtn_PicEdit);
    EXPECT_FALSE(ProjectDocument->CurrentPicture->ViewOnly);
    EXPECT_TRUE(w.button("SBtn_WizNextFlor")->GetEnabled());
    EXPECT_TRUE(w.form->CBx_Layers->GetEnabled());

    // Multiplication runs only while the data drawings are the active child.
    EXPECT_TRUE(MultiplyDrawing(0));
    OpenErrorList();
    Application->ProcessMessages();
    EXPECT_FALSE(MultiplyDrawing(1));

    // Closing the data drawings switches the element tools off.
    for (TCustomForm* c : w.form->Children()) c->Close();
    EXPECT_TRUE(WaitFor([&] { return !w.form->DataDrawingsOpen(); }, 3000));
    EXPECT_TRUE(WaitFor([&] { return !w.button("PSBtn_RuryZas")->GetEnabled(); }, 3000));
    EXPECT_FALSE(bar.SBtn_Select->GetEnabled());
}

TEST(DrawToolBar, PagesFollowTheirTabsAlsoWhenMoved)
{
    TToolBarWindow w;
    TDrawToolBar& bar = w.bar();
    EXPECT_EQ(bar.NB_DrawButtons->PageCount(), DrawToolPageCount);
    EXPECT_EQ(bar.JwTabSetExt1->GetTabs()->Count(), DrawToolPageCount);
    for (int page = 1; page <= DrawToolPageCount; ++page) {
        ChoosePage(bar, page);
        for (const TDrawToolDef& def : DrawToolDefs()) {
            if (def.Page != page) continue;
            TSpeedButton* b = w.button(def.Name);
            ASSERT_NE(b, nullptr) << def.Name;
            EXPECT_EQ(b->GetParent(), bar.NB_DrawButtons->Pages(page - 1)) << def.Name;
            EXPECT_EQ(b->Tag, def.Tag) << def.Name;
            EXPECT_NE(b->GetGlyph(), nullptr) << def.Name;
            EXPECT_FALSE(b->Hint.empty()) << def.Name;
        }
        TBitmap shot;
        bar.P_ToolB_Picture->PaintTo(shot);
        shot.SaveToFile(ScreenshotPath("app-drawing-tool-bar-page" + std::to_string(page) + ".png"));
    }
    // The tab of page 9 moved to the front still shows page 9 when clicked there.
    ChoosePage(bar, 1);
    bar.JwTabSetExt1->MoveTab(8, 0);
    bar.JwTabSetExt1->Repaint();
    const int y = bar.JwTabSetExt1->GetHeight() / 2;
    int x = 1;
    while (x < 200 && bar.JwTabSetExt1->TabAtPoint(x, y) == -1) ++x;
    ASSERT_EQ(bar.JwTabSetExt1->TabAtPoint(x, y), 8) << "the first tab shown";
    SendMouseEvent(bar.JwTabSetExt1, WM_LBUTTONDOWN, {x + 3, y});
    SendMouseEvent(bar.JwTabSetExt1, WM_LBUTTONUP, {x + 3, y});
    EXPECT_EQ(bar.NB_DrawButtons->GetPageIndex(), 8);
}

// The layer buttons of the graphics page act as the menu's layer commands and keep the chosen tool.
TEST(DrawToolBar, LayerButtonsOpenTheLayersDialogAndMoveTheSelection)
{
    TToolBarWindow w;
    TDrawWnd16* wnd = w.settledDrawings();
    auto* picture = dynamic_cast<THvVectPicture*>(wnd->GetPicture());
    ASSERT_NE(picture, nullptr);
    ChooseTool(w, "PSBtn_RuryZas");
    DragIn(wnd, {100, 100}, {100, 260});
    const std::vector<TGraphObject16*> pipes = ObjectsOfKind(*picture, 58);
    ASSERT_EQ(pipes.size(), 1u);
    TLayer16* layer = pipes[0]->Layer;
    ASSERT_FALSE(pipes[0]->CanChangeLayer()) << "a pipe stays on its own layer";

    ChoosePage(w.bar(), 9);
    int shown = 0;
    RunFormSteps<TFLayerManagerDlg>({}, [&](TFLayerManagerDlg& f) {
        ++shown;
        f.SetModalResult(mrCancel);
    }, [&] { ClickControl(w.button("SBtn_LayEdit")); });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(SelMode, 58) << "the tool stays";

    wnd->SelectObject(pipes[0], false);
    ASSERT_FALSE(picture->Selection.empty());
    const auto boxes = AnswerMessageBoxes(mbrOk, [&] { ClickControl(w.button("SpeedButton20")); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("не могут быть перенесены"), std::string::npos);
    EXPECT_EQ(pipes[0]->Layer, layer);
}

TEST(DrawToolBar, ShapedFittingKeywordsReadAsTheCatalogsLetters)
{
    struct TCase {
        int kind;
        const char* keyword;
        const char* catalog;
    };
    const TCase cases[] = {{21, "KOLANO90", "KOLANO90"}, {22, "ЈUK90", "ŁUK90"},    {24, "ЈUK45", "ŁUK45"},
                           {29, "OBEJЊCIE", "OBEJŚCIE"}, {39, "SYGCIЊ", "SYGCIŚ"}, {55, "СОЕДИН.-У", nullptr},
                           {106, "KV=", "KV="},          {40, "", nullptr},        {31, "", nullptr}};
    for (const TCase& c : cases) {
        EXPECT_EQ(FittingKindKeyword(c.kind), c.keyword) << c.kind;
        if (!c.catalog) continue;
        // The keyword's bytes in the older files' code page are the catalog symbol's in its own.
        const std::string bytes = Utf8ToCodePage(c.keyword, TCodePage::Cp1251);
        EXPECT_EQ(CodePageToUtf8(bytes, TCodePage::Cp1250), c.catalog) << c.kind;
    }
}

// The equipment buttons pull down the catalog look-ups of their catalog modules (a module made
// later serves while it lives); the item chosen there gives the element its symbol and kind.
TEST(DrawToolBar, EquipmentButtonsPlaceTheItemChosenInTheirCatalogLookUp)
{
    TToolBarWindow w;
    TDrawWnd16* wnd = w.settledDrawings();
    auto* picture = dynamic_cast<THvVectPicture*>(wnd->GetPicture());
    ASSERT_NE(picture, nullptr);
    TToolBarSelections& sel = *ProjectDocument->ToolBar;

    TDM_CatLowLossHeaders headers(nullptr);
    TDM_CatPumpModules modules(nullptr);
    ASSERT_EQ(DM_CatLowLossHeaders, &headers);
    ASSERT_EQ(DM_CatPumpModules, &modules);
    const auto chosen = [](TDM_CustomDatCat& module, TCatLookUp* lookUp, TCatItem* item, const char* symbol,
                           int32_t type) {
        item->SetSymbol(symbol);
        item->SetTypExt(type);
        module.IndCat->AddItem(item, false);
        lookUp->AddChosenItem(item);
    };
    chosen(headers, headers.CatLUp_Standard, new TCatLowLossHeaderItem, "SH-25", 1);
    chosen(headers, headers.CatLUp_Pump, new TCatLowLossHeaderItem, "SHP-40", 16384);
    chosen(modules, modules.CatLUp_PumpModuleMix3D, new TCatPumpModuleItem, "PM-3D", 10009);
    chosen(modules, modules.CatLUp_PumpModuleNoMix, new TCatPumpModuleItem, "PM-N", 10007);

    struct TCase {
        const char* button;
        const char* symbol;
        int32_t state;
        int objectKind;
        // The kind recorded in the selections, given to the element as its style, and the
        // element's variant that follows from it.
        int32_t kind;
        int subtype;
        int32_t width;
        std::function<std::pair<std::string, int32_t>(const TToolBarSelections&)> recorded;
    };
    const auto header = [](const TToolBarSelections& s) { return std::pair(s.LowLossHeaderSymbol, s.LowLossHeaderKind); };
    const auto module = [](const TToolBarSelections& s) { return std::pair(s.PumpModuleSymbol, s.PumpModuleKind); };
    // The pump-module look-ups list module groups (10000 above their module kind).
    const TCase cases[] = {
        // The standard header reports its item's type; the pump header the button's tag.
        // A horizontal header (type 1) is the vertical one's variant turned.
        {"Sbtn_LowLossHeader", "SH-25", 79, 79, 1, 5, 45, header},
        {"Sbtn_LowLossHeaderPump", "SHP-40", 79, 79, 12, 12, 70, header},
        {"SBtn_PumpModuleMix", "PM-3D", 81, 81, 9, 9, 35, module},
        {"SBtn_PumpModule", "PM-N", 81, 81, 7, 7, 35, module},
    };
    int x = 150;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.button);
        ChoosePage(w.bar(), 5);
        auto* button = static_cast<TPullDownSBtn16*>(w.button(c.button));
        button->PullDown();
        TCustomLookUpList* list = CurrentLookUpList();
        ASSERT_NE(list, nullptr) << "the action's look-up opens under the button";
        ASSERT_EQ(list->Count(), 1);
        list->SelectItem(0);
        EXPECT_EQ(SelMode, c.state);
        EXPECT_EQ(c.recorded(sel), std::pair(std::string(c.symbol), c.kind));
        ClickIn(wnd, {x, 200});
        x += 150;
        std::vector<TGraphObject16*> placed = ObjectsOfKind(*picture, c.objectKind);
        ASSERT_FALSE(placed.empty());
        auto* element = dynamic_cast<TSymbolZmieszObject*>(placed.back());
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->Symbol, c.symbol);
        EXPECT_EQ(element->ObjectSubtype, c.subtype);
        EXPECT_EQ(element->DX, c.width);
        // The pump drawn in the element lies on the picture with it, so that it is drawn and stored.
        // A header without a pump (variant 5) has none.
        EXPECT_EQ(element->Accessory != nullptr, c.subtype != 5);
        if (element->Accessory) {
            EXPECT_NE(element->Accessory->Layer, nullptr);
        }
        Application->ProcessMessages();
    }

    // The flat-station button offers the standard stations (types 0 and 1) of its catalog; the
    // station placed takes the chosen symbol, the kind is the button's tag.
    TDM_CatFlatStations stations(nullptr);
    ASSERT_EQ(DM_CatFlatStations, &stations);
    for (const auto& [symbol, type] : {std::pair{"FS-HW", 1}, std::pair{"FS-MIX", 4}}) {
        auto* item = new TCatFlatStationItem;
        item->SetSymbol(symbol);
        item->SetTyp(type);
        stations.IndCat->AddItem(item, false);
    }
    stations.CatLUp_Standard->RefillFromCat();
    ChoosePage(w.bar(), 6);
    static_cast<TPullDownSBtn16*>(w.button("PSbtn_FlatStation"))->PullDown();
    TCustomLookUpList* list = CurrentLookUpList();
    ASSERT_NE(list, nullptr) << "the flat stations' look-up opens under the button";
    ASSERT_EQ(list->Count(), 1) << "only the standard types";
    list->SelectItem(0);
    EXPECT_EQ(SelMode, 73);
    EXPECT_EQ(sel.FlatStationSymbol, "FS-HW");
    EXPECT_EQ(sel.FlatStationKind, w.button("PSbtn_FlatStation")->Tag);
    ClickIn(wnd, {x, 200});
    std::vector<TGraphObject16*> placed = ObjectsOfKind(*picture, 73);
    ASSERT_EQ(placed.size(), 1u);
    auto* station = dynamic_cast<TFlatStation*>(placed.back());
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(station->Symbol, "FS-HW");
    EXPECT_EQ(station->FlatStationItem(), stations.IndCat->FindBySymbol("FS-HW", true)) << "its catalog item";
    Application->ProcessMessages();
}

// The wizard buttons give up the tool, run their wizard with the main window's block catalogs and
// paste what it prepared; the block button makes a block of the drawing's selection.
TEST(DrawToolBar, WizardCommandsPasteWhatTheirWizardPreparedAndMakeBlocks)
{
    TToolBarWindow w;
    ASSERT_NE(w.form->BlockWizards, nullptr) << "the main window reads the block catalogs";
    ASSERT_EQ(Vizards, w.form->BlockWizards);
    TDrawWnd16* wnd = w.settledDrawings();
    auto* picture = dynamic_cast<THvVectPicture*>(wnd->GetPicture());
    ASSERT_NE(picture, nullptr);
    const size_t ceilings = ObjectsOfKind(*picture, 65).size();
    const auto runWizard = [&](const char* button, const TFormStep<TFWizStropy>& finish) {
        ChooseTool(w, "PSBtn_RuryZas");
        ASSERT_EQ(SelMode, 58);
        ChoosePage(w.bar(), w.bar().DefOf(w.button(button))->Page);
        RunFormSteps<TFWizStropy>({}, finish, [&] { ClickControl(w.button(button)); });
    };

    runWizard("SBtn_WizFlors", [](TFWizStropy& f) { ClickControl(f.Btn_Cancel); });
    EXPECT_EQ(SelMode, 1) << "the select tool, and no paste";
    EXPECT_EQ(ObjectsOfKind(*picture, 65).size(), ceilings);

    runWizard("SBtn_WizFlors", [](TFWizStropy& f) { ClickControl(f.Btn_OK); });
    EXPECT_EQ(SelMode, 17) << "the storeys wait to be placed like a paste";
    ClickIn(wnd, {400, 300});
    EXPECT_EQ(ObjectsOfKind(*picture, 65).size(), ceilings + 5) << "the wizard's five ceilings";
    ASSERT_FALSE(picture->Selection.empty()) << "the pasted storeys stay selected";

    // A block of the selection, put in user set 3 (catalog 5) through the block type dialog.
    ASSERT_EQ(Vizards->Catalog(5)->GetCount(), 0);
    ChoosePage(w.bar(), w.bar().DefOf(w.button("SBtn_NewBlock"))->Page);
    RunFormSteps<TFSelBlockType>({[](TFSelBlockType& f) { ClickControl(f.RB[5]); }},
                                 [](TFSelBlockType& f) { ClickControl(f.Btn_OK); },
                                 [&] { ClickControl(w.button("SBtn_NewBlock")); });
    EXPECT_EQ(Vizards->Catalog(5)->GetCount(), 1);
    EXPECT_EQ(ObjectsOfKind(*picture, 65).size(), ceilings + 5) << "the drawing keeps its objects";
}

// The data drawings show the cursor of the tool chosen on the bar: a tool's numbered cursor, the
// one built from a button's picture, and the select cursor once Escape gives up the tool.
TEST(DrawToolBar, TheDrawingWindowShowsTheToolsCursor)
{
    TToolBarWindow w;
    TDrawWnd16* wnd = F_DaneRozw->R.DrawWnd;
    const auto shows = [&](const TCursorHandle* cursor) { return cursor && ControlShowsCursor(*wnd, *cursor); };
    const std::unique_ptr<TCursorHandle> supply = LoadCursorImage16("IDC_PRZEWZ");
    const std::unique_ptr<TCursorHandle> select = LoadCursorImage16("Idc_Select");
    ASSERT_NE(supply, nullptr);
    ASSERT_NE(select, nullptr);

    ChooseTool(w, "PSBtn_RuryZas");
    EXPECT_EQ(wnd->GetCursor(), crDrawTool);
    EXPECT_TRUE(shows(supply.get())) << "the supply pipe's cursor";
    // Hovering over the empty drawing keeps the tool's cursor; Ctrl held picks as the select tool.
    SendMouseEvent(wnd, WM_MOUSEMOVE, {40, 40});
    EXPECT_TRUE(shows(supply.get()));
    SendKeyTransition(wnd, VK_CONTROL, true, ssCtrl);
    EXPECT_TRUE(shows(select.get())) << "Ctrl down";
    SendKeyTransition(wnd, VK_CONTROL, false);
    EXPECT_TRUE(shows(supply.get())) << "Ctrl up";

    // A manifold group's cursor is made from its button's picture.
    ChooseTool(w, "PSBtn_to_Rozdz2Boczny");
    EXPECT_TRUE(shows(CursorSlot(crDrawToolPicture)));
    EXPECT_FALSE(shows(supply.get()));

    SendKeyEvent(wnd, VK_ESCAPE);
    EXPECT_EQ(SelMode, 1);
    EXPECT_EQ(SelCursor, 6);
    EXPECT_TRUE(shows(select.get())) << "Escape gives the select cursor back";

    // The window's own pan command shows the pan cursor until the tool returns.
    const std::unique_ptr<TCursorHandle> pan = LoadCursorImage16("IDC_Pan");
    wnd->Command(cmPan16);
    EXPECT_TRUE(shows(pan.get()));
}

// Opening a menu sets the edit items by the drawing in front: nothing selected leaves the
// commands on objects off, a selected radiator turns them on.
TEST(DrawToolBar, TheEditMenuFollowsTheSelectionOfTheDataDrawings)
{
    TToolBarWindow w;
    TF_DaneRozw& drawings = *F_DaneRozw;
    TDrawWnd16* wnd = w.settledDrawings();
    ChooseTool(w, "PSBtn_GrzPlytowy");
    ClickIn(wnd, {300, 150});
    SendKeyEvent(wnd, VK_ESCAPE);
    auto* picture = dynamic_cast<THvVectPicture*>(wnd->GetPicture());
    ASSERT_NE(picture, nullptr);
    picture->ClearSelection();
    ASSERT_EQ(w.form->ActiveChild(), &drawings);
    ASSERT_EQ(drawings.FocusKind, 110);

    SetPopupMenuHandler([](TPopupMenu*, TPoint) { return static_cast<TMenuItem*>(nullptr); });
    const auto openEditMenu = [&] { w.form->MenuItem("Edit_Menu")->DropDownMenu->Popup(0, 0); };
    const auto enabled = [&](const char* name) { return w.form->MenuItem(name)->Enabled; };
    const char* const objectCommands[] = {"Edit_Copy", "Edit_Cut", "Edit_Delete", "Edit_MakeBlock", "Edit_Group"};
    openEditMenu();
    for (const char* name : objectCommands) EXPECT_FALSE(enabled(name)) << name << " with nothing selected";
    EXPECT_FALSE(enabled("ResSort"));

    // A click with the select tool on the radiator selects it.
    ClickIn(wnd, {300, 150});
    ASSERT_FALSE(picture->Selection.empty());
    openEditMenu();
    for (const char* name : objectCommands) EXPECT_TRUE(enabled(name)) << name << " with a radiator selected";
    SetPopupMenuHandler(nullptr);
}

// A pipe segment drawn with a pipe tool goes again with Правка > Отменить (Alt+Backspace): the
// item is on after the drawing, the segment leaves the drawing with its node, the segment drawn
// before it stays as it was, and with nothing left to undo the item is off.
TEST(DrawToolBar, UndoTakesAwayThePipeSegmentJustDrawn)
{
    TToolBarWindow w;
    TDrawWnd16* wnd = w.settledDrawings();
    auto* picture = dynamic_cast<THvVectPicture*>(wnd->GetPicture());
    ASSERT_NE(picture, nullptr);
    SetPopupMenuHandler([](TPopupMenu*, TPoint) { return static_cast<TMenuItem*>(nullptr); });
    const auto undoOffered = [&] {
        w.form->MenuItem("Edit_Menu")->DropDownMenu->Popup(0, 0);
        return w.form->MenuItem("Edit_Undo")->Enabled;
    };
    struct TCase {
        const char* Tool;
        int Kind;
    };
    for (const TCase& c : {TCase{"PSBtn_RuryZas", 58}, TCase{"PSBtn_RuryPow", 59}}) {
        SCOPED_TRACE(c.Tool);
        ChooseTool(w, c.Tool);
        // A lone segment.
        DragIn(wnd, {200, 200}, {450, 200});
        ASSERT_EQ(ObjectsOfKind(*picture, c.Kind).size(), 1u);
        EXPECT_TRUE(undoOffered());
        SendKeyEvent(wnd, VK_BACK, ssAlt);
        EXPECT_TRUE(ObjectsOfKind(*picture, c.Kind).empty());
        EXPECT_FALSE(undoOffered());

        DragIn(wnd, {200, 200}, {450, 200});
        ASSERT_EQ(ObjectsOfKind(*picture, c.Kind).size(), 1u);
        auto* first = static_cast<TPrzewod*>(ObjectsOfKind(*picture, c.Kind)[0]);
        const TRect firstBounds{first->X, first->Y, first->X + first->DX, first->Y + first->DY};
        // The second segment goes on from the end of the first: they share a node.
        DragIn(wnd, {450, 200}, {450, 400});
        ASSERT_EQ(ObjectsOfKind(*picture, c.Kind).size(), 2u);
        const v16::TConnector* joint = first->StartNode ? first->StartNode : first->EndNode;
        ASSERT_NE(joint, nullptr);
        EXPECT_EQ(joint->Attached.size(), 2u);
        EXPECT_TRUE(undoOffered());

        SendKeyEvent(wnd, VK_BACK, ssAlt);
        ASSERT_EQ(ObjectsOfKind(*picture, c.Kind).size(), 1u) << "the segment just drawn goes";
        EXPECT_EQ(ObjectsOfKind(*picture, c.Kind)[0], first);
        EXPECT_EQ((TRect{first->X, first->Y, first->X + first->DX, first->Y + first->DY}), firstBounds);
        for (const v16::TConnector* node : {first->StartNode, first->EndNode})
            if (node) { EXPECT_EQ(node->Attached, std::vector<TGraphObject16*>{first}); }
        EXPECT_FALSE(undoOffered()) << "one step only";

        // A second undo does nothing.
        SendKeyEvent(wnd, VK_BACK, ssAlt);
        EXPECT_EQ(ObjectsOfKind(*picture, c.Kind).size(), 1u);
    }
    SetPopupMenuHandler(nullptr);
}

// A label placed on an element takes it as owner: it moves to the element's label layer and shows
// the element's lines; a level mark clicked on a ceiling sits on it.
TEST(DrawToolBar, LabelsAndLevelMarksTakeTheElementTheyArePlacedOn)
{
    TToolBarWindow w;
    TDrawWnd16* wnd = w.settledDrawings();
    auto* picture = dynamic_cast<THvVectPicture*>(wnd->GetPicture());
    ASSERT_NE(picture, nullptr);

    ChooseTool(w, "PSBtn_GrzPlytowy");
    ClickIn(wnd, {300, 300});
    ASSERT_EQ(ObjectsOfKind(*picture, 60).size(), 1u);
    auto* radiator = static_cast<TGrzejnik*>(ObjectsOfKind(*picture, 60)[0]);
    ChooseTool(w, "SBtn_ItemLabel");
    DragIn(wnd, {300, 298}, {380, 240});
    std::vector<TGraphObject16*> labels = ObjectsOfKind(*picture, 10);
    ASSERT_EQ(labels.size(), 1u);
    auto* label = static_cast<v16::TLabelObject*>(labels[0]);
    EXPECT_EQ(label->Owner, radiator);
    EXPECT_EQ(label->Layer, radiator->GetLabelLayer());
    std::string text;
    label->GetLabelText(text);
    EXPECT_NE(text, "----");

    ChooseTool(w, "SBtn_Stropy");
    DragIn(wnd, {100, 450}, {600, 450});
    ASSERT_EQ(ObjectsOfKind(*picture, 65).size(), 1u);
    TGraphObject16* ceiling = ObjectsOfKind(*picture, 65)[0];
    ChooseTool(w, "SBtn_Kota");
    // A pixel off the line: within the window's pick tolerance at any zoom the window settles at.
    ClickIn(wnd, {300, 451});
    std::vector<TGraphObject16*> marks = ObjectsOfKind(*picture, 14);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0]->Owner, ceiling);
    EXPECT_EQ(marks[0]->Y, ceiling->Y) << "on the ceiling's line";
}
