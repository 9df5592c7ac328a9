// The plot preview: its zoom, the sheet it shows without a drawing or while a plot runs, and the
// page breaks and numbers over a drawing of several pages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/FormSteps.h"
#include "common/TestUtil.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "printing/PlotTestData.h"
#include "printing/PrintPrev.h"

namespace {

struct PlotPreviewTest : ::testing::Test {
    void SetUp() override
    {
        SetPrinterSystem(std::make_unique<PlotPrinters>(std::vector<std::string>{"Office"}));
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 600, 800);
        Preview = new TPlotPrev(Form.get());
        Preview->SetParent(Form.get());
        Preview->SetAlign(alClient);
        Form->SetVisible(true);
    }
    void TearDown() override
    {
        Form.reset();
        SetPrinterSystem(nullptr);
    }
    // The page window as painted now.
    std::unique_ptr<TBitmap> Page()
    {
        Pause(20);
        auto shot = std::make_unique<TBitmap>();
        Preview->PageWindow()->PaintTo(*shot);
        return shot;
    }
    std::unique_ptr<TForm> Form;
    TPlotPrev* Preview = nullptr;
};

// Columns (or rows) of the page that are mostly red: the page breaks.
int RedLines(const TBitmap& b, bool vertical)
{
    const int w = b.GetWidth(), h = b.GetHeight();
    int lines = 0;
    bool inLine = false;
    for (int i = 0; i < (vertical ? w : h); ++i) {
        int red = 0;
        for (int j = 0; j < (vertical ? h : w); ++j)
            if (b.GetPixel(vertical ? i : j, vertical ? j : i) == clRed) ++red;
        const bool line = red > (vertical ? h : w) / 4;
        if (line && !inLine) ++lines;
        inLine = line;
    }
    return lines;
}

TEST_F(PlotPreviewTest, TheZoomKeepsItsStepsAndBounds)
{
    EXPECT_EQ(Preview->GetScale(), 97);
    struct Case {
        int32_t From;
        char Action;  // s: set to Value, i: zoom in, o: zoom out
        int32_t Value, Expected;
    };
    const Case cases[] = {{97, 's', 50, 97},  {97, 's', 800, 500}, {150, 'i', 0, 200},
                          {97, 'o', 0, 97},   {500, 'i', 0, 500},  {150, 'o', 0, 97},
                          {250, 'o', 0, 200}, {250, 'i', 0, 300}};
    for (const Case& c : cases) {
        Preview->SetScale(c.From);
        if (c.Action == 's') Preview->SetScale(c.Value);
        if (c.Action == 'i') Preview->ZoomIn();
        if (c.Action == 'o') Preview->ZoomOut();
        EXPECT_EQ(Preview->GetScale(), c.Expected) << c.From << c.Action << c.Value;
    }
    // Ctrl with the numeric pad's plus and minus.
    Preview->SetScale(97);
    Preview->SetFocus();
    KeyboardKeyDown(Preview, VK_ADD, ssCtrl);
    EXPECT_EQ(Preview->GetScale(), 150);
    KeyboardKeyDown(Preview, VK_SUBTRACT, ssCtrl);
    EXPECT_EQ(Preview->GetScale(), 97);
    // A bigger zoom makes the page larger than the box.
    const int height = Preview->PageWindow()->GetHeight();
    Preview->SetScale(300);
    EXPECT_GT(Preview->PageWindow()->GetHeight(), 2 * height);
}

TEST_F(PlotPreviewTest, WithoutADrawingOrWhilePlottingTheSheetIsAnEmptyA4)
{
    auto portrait = [&] {
        const double ratio = double(Preview->PageWindow()->GetWidth()) / Preview->PageWindow()->GetHeight();
        return std::abs(ratio - 2100.0 / 2970.0) < 0.01;
    };
    Page();
    EXPECT_TRUE(portrait());
    EXPECT_TRUE(Preview->PageWindow()->Labels().empty());

    TSheetDrawings data({TRect{0, 0, 2900, 6640}});
    Preview->SetPlotData(&data);
    EXPECT_EQ(data.GetPreview(), Preview);
    Page();
    EXPECT_FALSE(portrait()) << "the glued sheet of 2 x 3 pages";
    data.Plotting = true;
    Preview->PictureChanged();
    const auto sheet = Page();
    EXPECT_TRUE(portrait());
    EXPECT_TRUE(Preview->PageWindow()->Labels().empty());
    EXPECT_EQ(RedLines(*sheet, true), 0);
    data.Plotting = false;
    Preview->SetPlotData(nullptr);
    EXPECT_EQ(data.GetPreview(), nullptr);
}

TEST_F(PlotPreviewTest, ADrawingOverTwoByThreePagesShowsItsBreaksAndNumbers)
{
    // 2900 units across take two sheets, 6640 down three.
    TSheetDrawings data({TRect{0, 0, 2900, 6640}});
    data.Columns = 2;
    data.OnSheet = [&](TCanvas& dc) {
        dc.Brush->SetColor(clSilver);
        dc.FillRect(TRect{0, 0, 2900, 6640});
    };
    Preview->PageOffset = 10;
    Preview->SetPlotData(&data);
    auto shown = Page();
    const TBitmap& page = *shown;
    EXPECT_EQ(data.Layout.ColumnCount, 2);
    EXPECT_EQ(data.Layout.RowCount, 3);
    EXPECT_EQ(RedLines(page, true), 1);
    EXPECT_EQ(RedLines(page, false), 2);
    EXPECT_EQ(Preview->PageWindow()->Labels(),
              (std::vector<std::string>{"1 (11)", "2 (12)", "3 (13)", "4 (14)", "5 (15)", "6 (16)"}));
    EXPECT_GT(CountColor(page, {0, 0, page.GetWidth(), page.GetHeight()}, clSilver), page.GetWidth() * page.GetHeight() / 2)
        << "the drawing fills its sheet";
    TBitmap shot;
    Form->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("plot-preview.png"));

    // Without pagination neither breaks nor numbers.
    data.Layout.ShowPagenation = false;
    Preview->Repaint();
    EXPECT_EQ(RedLines(*Page(), true), 0);
    EXPECT_TRUE(Preview->PageWindow()->Labels().empty());
    Preview->SetPlotData(nullptr);
}

}  // namespace
