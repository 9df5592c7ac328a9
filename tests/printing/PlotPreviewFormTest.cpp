// The plot preview window: the current drawing's preview the picture's plot command opens, its
// tab sets, and the plotting layout it keeps in the settings.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/DMPopupMenus.h"
#include "app/FormSteps.h"
#include "common/TestUtil.h"
#include "controls/JwTabsClassic.h"
#include "graph/VectPicture.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "printing/FPlotPrev.h"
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

}  // namespace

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
    layout.SavePlotSettings(TF_CustomPlotPrev::LayOutSection);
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
