// The plot preview window: the current drawing's preview the picture's plot command opens, its
// tab sets, and the plotting layout it keeps in the settings.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/DMPopupMenus.h"
#include "app/FormSteps.h"
#include "common/TestUtil.h"
#include "datafw/JwTabsClassic.h"
#include "datafw/LookUp.h"
#include "graph/DMGraph.h"
#include "graph/DrawToolState.h"
#include "graph/FLayers.h"
#include "graph/Layer.h"
#include "printing/PlotLayoutRecord.h"
#include "datafw/JwDB.h"
#include "graph/VectPicture.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"
#include "printing/FPlotPrev.h"
#include "printing/PlotForms.h"
#include "printing/PlotTestData.h"
#include "printing/PrintPrev.h"
#include "printing/VectPicturesPlotData.h"

namespace {

struct PlotPreviewFormTest : ::testing::Test {
    void SetUp() override { SetPrinterSystem(std::make_unique<PlotPrinters>(std::vector<std::string>{"Office"})); }
    void TearDown() override { SetPrinterSystem(nullptr); }
};

std::vector<std::string> Tabs(TJwTabSet& tabs)
{
    std::vector<std::string> texts;
    for (int i = 0; i < tabs.GetTabs()->GetCount(); ++i) texts.push_back(tabs.GetTabCaption(i));
    return texts;
}

TEST_F(PlotPreviewFormTest, ThePicturesPlotCommandPreviewsItAloneAndTheLayoutIsKept)
{
    TVectPicture picture;
    picture.SetNameStr("PPlan");
    TVectPicturesPlotData own;
    own.AddPicture(&picture);
    TPictureLayOut& layout = *CurrentVectPicturePlotData().GetPictureLayOut();

    int shown = 0;
    RunFormSteps<TF_PlotPrevcurrent>(
        {[&](TF_PlotPrevcurrent& f) {
            ++shown;
            EXPECT_EQ(f.PlotPrev->GetPlotData(), &CurrentVectPicturePlotData());
            EXPECT_EQ(CurrentVectPicturePlotData().GetPicture(0), &picture);
            EXPECT_EQ(picture.GetPlotData(), &CurrentVectPicturePlotData());
            EXPECT_FALSE(f.P_Tabs->GetVisible()) << "one plot data of one drawing: no tab set";
            EXPECT_FALSE(f.TS_PlotDatas->GetVisible());
            EXPECT_FALSE(f.TS_Pictures->GetVisible());
            layout.StandardScale = -1;
            layout.Scale = 250;
            layout.SetColorMode(7);
            ClickControl(f.M_Close);
        }},
        [](TF_PlotPrevcurrent& f) { f.Close(); }, [&] { EXPECT_TRUE(picture.Plot()); });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(picture.GetPlotData(), &own) << "the picture's own plot data is put back";
    EXPECT_EQ(CurrentVectPicturePlotData().GetPictureCount(), 0);

    // The next window starts with the layout the last one closed with.
    layout.Reset();
    ASSERT_EQ(layout.Scale, 100);
    RunFormSteps<TF_PlotPrevcurrent>(
        {[&](TF_PlotPrevcurrent& f) {
            EXPECT_EQ(layout.Scale, 250);
            EXPECT_EQ(layout.StandardScale, -1);
            EXPECT_EQ(layout.GetColorMode(), 7);
            ClickControl(f.M_Close);
        }},
        [](TF_PlotPrevcurrent& f) { f.Close(); }, [&] { picture.Plot(); });
    layout.Reset();
    PlotLayoutRecord()->SaveToRegistryFor(&layout, TF_CustomPlotPrev::LayOutSection, 1);
    own.Clear();
}

TEST_F(PlotPreviewFormTest, TheTabsChooseThePlotDataAndTheDrawing)
{
    TSheetDrawings data({Wide(1), Wide(2)}), results({Wide(1), TRect{0, 0, 2900, 6640}});
    data.SetName("Dane");
    results.SetName("Wyniki");
    data.SetNextPicturePlotData(&results);
    results.OnSheet = [](TCanvas& dc) {
        dc.Brush->SetColor(clSilver);
        dc.FillRect(TRect{0, 0, 2900, 6640});
    };
    TDM_dxBarPopUpMenus menus;
    TGlobalOverride<TDM_dxBarPopUpMenus> shared(DM_dxBarPopUpMenus, &menus);
    TF_CustomPlotPrev form(nullptr, &data, nullptr);
    EXPECT_EQ(form.PlotPrev->GetPopupMenu(), menus.PMC_PlotPrev) << "the preview menu";
    form.SetBounds(0, 0, 800, 700);
    form.Show();
    EXPECT_TRUE(form.TS_PlotDatas->GetVisible());
    EXPECT_EQ(Tabs(*form.TS_PlotDatas), (std::vector<std::string>{"Dane", "Wyniki"}));
    EXPECT_EQ(Tabs(*form.TS_Pictures), (std::vector<std::string>{"KDrawing1", "KDrawing2"}));
    EXPECT_EQ(form.SelectedPlotData(), &data);

    // The second data's second drawing is drawing 3 of the chain.
    form.TS_PlotDatas->SetTabIndex(1);
    EXPECT_EQ(form.SelectedPlotData(), &results);
    EXPECT_EQ(data.GetPictureIndex(), 2);
    form.TS_Pictures->SetTabIndex(1);
    EXPECT_EQ(data.GetPictureIndex(), 3);
    Pause(30);
    EXPECT_EQ(form.PlotPrev->PageWindow()->Labels().size(), 6u) << "the 2 x 3 pages of that drawing";

    // The zoom buttons drive the preview.
    ClickControl(form.B_ZoomIn);
    EXPECT_EQ(form.PlotPrev->GetScale(), 150);
    ClickControl(form.B_ZoomAll);
    EXPECT_EQ(form.PlotPrev->GetScale(), 97);
    TBitmap shot;
    form.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("plot-preview-form.png"));
    form.Close();
}

// A preview's layer and label editing: the data's handlers, then (for vector pictures) the layer
// window on the picture the handler chose or on the current drawing, whose layers the other
// pictures take over.
TEST_F(PlotPreviewFormTest, EditingLayersAndLabelsFromThePreview)
{
    // Without handlers the generic data edits nothing.
    TSheetDrawings first({Wide(1)}), next({Wide(1), Wide(2)});
    first.SetNextPicturePlotData(&next);
    int ends = 0;
    first.OnEditLayersEnd = first.OnEditLabelsEnd = [&](TObject*) { ++ends; };
    EXPECT_EQ(first.EditLayers("0", 1), nullptr);
    first.EditLabels();
    EXPECT_EQ(ends, 0);
    // The labels of the current drawing, counted over the chain.
    TComponent* labelled = nullptr;
    first.OnEditLabels = [&](TObject*, TComponent* drawing, bool&) { labelled = drawing; };
    first.SetPictureIndex(2);
    first.EditLabels();
    EXPECT_EQ(labelled, next.Pictures[1].get());
    EXPECT_EQ(ends, 1);

    struct TCase {
        const char* name;
        bool handler, keepDefault, chooseInSecond;
        int32_t current;
        int windows;          // layer windows shown
        int editedPicture;    // the picture whose layer comes back (0: none)
    };
    const TCase cases[] = {
        {"the handler takes over", true, false, true, 0, 0, 0},
        {"the window on the handler's picture", true, true, true, 0, 1, 2},
        {"the window on the current drawing", false, true, false, 1, 1, 2},
        {"the window on the first drawing, the current one", false, true, false, 0, 1, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TVectPicture a, b;
        a.SetNameStr("PPlan");
        b.SetNameStr("PRys");
        for (TVectPicture* p : {&a, &b}) p->EnsureDefaultLayer();
        for (auto [picture, name] : {std::pair{&a, "Walls"}, std::pair{&b, "Pipes"}}) {
            auto* own = new TLayer();
            own->SetName(name);
            picture->AddLayer(own);
        }
        TVectPicturesPlotData data;
        data.AddPicture(&a);
        data.AddPicture(&b);
        data.SetPictureIndex(c.current);
        int handled = 0, ended = 0;
        if (c.handler)
            data.OnEditLayers = [&](TObject*, const std::string& name, int32_t mode, bool& useDefault, TLayer*& layer) {
                ++handled;
                EXPECT_EQ(name, "0");
                EXPECT_EQ(mode, 1);
                useDefault = c.keepDefault;
                layer = c.chooseInSecond ? b.FindLayer("0") : nullptr;
            };
        data.OnEditLayersEnd = [&](TObject*) { ++ended; };
        int windows = 0;
        TLayer* chosen = nullptr;
        RunFormSteps<TF_Layers>(c.windows ? std::vector<TFormStep<TF_Layers>>{[&](TF_Layers& f) {
                                    ++windows;
                                    ClickControl(f.Btn_Close);
                                }}
                                          : std::vector<TFormStep<TF_Layers>>{},
                                [](TF_Layers& f) { ClickControl(f.Btn_Close); },
                                [&] { chosen = data.EditLayers("0", 1); });
        EXPECT_EQ(windows, c.windows);
        EXPECT_EQ(handled, c.handler ? 1 : 0);
        EXPECT_EQ(ended, 1);
        if (c.editedPicture == 0) {
            EXPECT_EQ(chosen, b.FindLayer("0")) << "the handler's layer";
            EXPECT_EQ(a.FindLayer("Pipes"), nullptr) << "no layers handed over";
            EXPECT_EQ(b.FindLayer("Walls"), nullptr);
        } else {
            TVectPicture& edited = c.editedPicture == 1 ? a : b;
            TVectPicture& other = c.editedPicture == 1 ? b : a;
            EXPECT_EQ(chosen, edited.FindLayer("0")) << "the window started on the edited picture's layer";
            EXPECT_NE(other.FindLayer(c.editedPicture == 1 ? "Walls" : "Pipes"), nullptr)
                << "the other picture takes over the edited one's layers";
            EXPECT_EQ(edited.FindLayer(c.editedPicture == 1 ? "Pipes" : "Walls"), nullptr)
                << "and not the other way round";
        }
        data.Clear();
    }
}

TEST_F(PlotPreviewFormTest, TheTabsStandOnTheResultsColourForAResultsDrawingAndShowTheKindsGlyph)
{
    CreateGraphDataModule();
    // Without the program's glyph resources the plan kind gets a small glyph of its own here.
    TCustomLookUpItem* planKind = DM_Graph->LUp_PictureType->GetItem(0);
    const bool lent = planKind->GetGlyph() == nullptr;
    if (lent) {
        TBitmap mark;
        mark.SetWidth(6);
        mark.SetHeight(5);
        mark.SetPixel(2, 3, clRed);
        planKind->SetGlyph(&mark);
    }
    TVectPicture data;
    data.SetNameStr("PPlan");
    TObjectStream stream;
    data.StoreForResults(stream);
    stream.SetPosition(0);
    std::unique_ptr<TVectPicture> results = TVectPicture::LoadForResults(nullptr, stream);
    results->SetNameStr("PWyniki");
    ASSERT_TRUE(results->IsForResults());
    TVectPicturesPlotData plot;
    plot.AddPicture(&data);
    plot.AddPicture(results.get());
    TF_CustomPlotPrev form(nullptr, &plot, nullptr);
    form.SetBounds(0, 0, 700, 500);
    form.Show();
    EXPECT_EQ(Tabs(*form.TS_Pictures), (std::vector<std::string>{"PPlan", "PWyniki"}));
    // Each drawing's tab shows the glyph of its kind.
    const TBitmap* kind = data.GetPictureTypeBitmap();
    ASSERT_NE(kind, nullptr);
    for (int tab : {0, 1}) {
        const TBitmap* glyph = form.TS_Pictures->GetTabGlyph(tab);
        ASSERT_NE(glyph, nullptr) << tab;
        ASSERT_EQ(glyph->GetWidth(), kind->GetWidth());
        ASSERT_EQ(glyph->GetHeight(), kind->GetHeight());
        bool same = true;
        for (int y = 0; y < kind->GetHeight(); ++y)
            for (int x = 0; x < kind->GetWidth(); ++x) same = same && glyph->GetPixel(x, y) == kind->GetPixel(x, y);
        EXPECT_TRUE(same) << tab;
    }
    for (auto [tab, colour] : {std::pair{1, PlotDataTabColor}, std::pair{0, clBtnFace}}) {
        form.TS_Pictures->SetTabIndex(tab);
        EXPECT_EQ(plot.GetPictureIndex(), tab);
        EXPECT_EQ(form.TS_Pictures->GetBackgroundColor(), colour) << tab;
        EXPECT_EQ(form.TS_PlotDatas->GetBackgroundColor(), colour) << tab;
    }
    form.Close();
    plot.Clear();
    if (lent) planKind->SetGlyph(nullptr);
}

// A page tab clicked in the preview makes its drawing the engine's current one: plotting from
// the preview then opens on that drawing and its pages. The drawing going takes that place along.
TEST_F(PlotPreviewFormTest, APageTabMakesItsDrawingTheCurrentOne)
{
    TVectPicture plan, riser;
    plan.SetNameStr("PPlan");
    riser.SetNameStr("PRiser");
    auto gone = std::make_unique<TVectPicture>();
    gone->SetNameStr("PGone");
    TPictureLayOut layout;
    TVectPicturesPlotData data;
    data.SetPictureLayOut(&layout);
    data.AddPicture(&plan);
    data.AddPicture(&riser);
    data.AddPicture(gone.get());
    ASSERT_EQ(data.GetPictureCount(), 3);
    TDM_dxBarPopUpMenus menus;
    TGlobalOverride<TDM_dxBarPopUpMenus> shared(DM_dxBarPopUpMenus, &menus);
    TF_CustomPlotPrev form(nullptr, &data, nullptr);
    form.SetBounds(0, 0, 800, 600);
    form.Show();
    Pause(10);
    ASSERT_TRUE(form.TS_Pictures->GetVisible());
    EXPECT_EQ(CurrentVectPicture(), &plan) << "the first tab is chosen as the window shows";

    // Clicks along the tab row until the second tab is hit.
    TJwTabSet& tabs = *form.TS_Pictures;
    for (int x = 2; x < tabs.GetWidth() && tabs.GetTabIndex() != 1; x += 3) {
        const TPoint p{x, tabs.GetHeight() / 2};
        SendMouseEvent(&tabs, WM_LBUTTONDOWN, p, ssLeft);
        SendMouseEvent(&tabs, WM_LBUTTONUP, p);
    }
    ASSERT_EQ(tabs.GetTabIndex(), 1);
    EXPECT_EQ(data.GetPictureIndex(), 1);
    EXPECT_EQ(CurrentVectPicture(), &riser);

    int shown = 0;
    RunFormSteps<TF_Plot>(
        {[&](TF_Plot& f) {
            ++shown;
            EXPECT_EQ(f.SelectedPicture, &riser);
            EXPECT_EQ(f.CB_Pictures->GetItemIndex(), 1) << "the drawing of the tab";
            EXPECT_TRUE(f.SinglePicture);
            EXPECT_EQ(f.ED_LastPage->GetText(), "1") << "that drawing's one sheet";
            ClickControl(f.Btn_Cancel);
        }},
        [](TF_Plot& f) { ClickControl(f.Btn_Cancel); }, [&] { ClickControl(form.M_PrintPrevPrint); });
    EXPECT_EQ(shown, 1);

    form.TS_Pictures->SetTabIndex(2);
    EXPECT_EQ(CurrentVectPicture(), gone.get());
    data.RemovePicture(gone.get());
    gone.reset();
    EXPECT_EQ(CurrentVectPicture(), nullptr);
    form.Close();
    data.Clear();
}

}  // namespace
