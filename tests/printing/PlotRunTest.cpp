// Plot runs as the user starts them: the plot dialog, copies and collation, page ranges over
// several drawings, plotting into a file, the abort window, and the sheets' clipped shares.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/FormSteps.h"
#include "common/PdfProbe.h"
#include "common/TestUtil.h"
#include "datafw/JwTabsClassic.h"
#include "datafw/ViewFormat.h"
#include "drawing16/GraphCon.h"
#include "foundation/Tools.h"
#include "graph/Units.h"
#include "platform/gui/Edits.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/PdfView.h"
#include "platform/gui/Printers.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StrTables.h"
#include "printing/PicturePlotData.h"
#include "printing/PlotForms.h"
#include "printing/PlotTestData.h"
#include "printing/VectPlotData16.h"
#include "printing/VectPicturesPlotData.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "graph/VectPicture.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"

namespace {

struct PlotRunTest : ::testing::Test {
    void SetUp() override
    {
        SetPrinterSystem(std::make_unique<PlotPrinters>(std::vector<std::string>{"Office", "Plotter"}));
        TCustomPicturePlotData::PlotFileName().clear();
        SetFileDialogRunner([this](TOpenDialog& d) {
            Offered.push_back(d.FileName);
            if (Answer.empty()) return false;
            d.FileName = Answer;
            return true;
        });
        logStart = SilentLogText().size();
        Printer()->FileName.clear();
    }
    void TearDown() override
    {
        SetFileDialogRunner(nullptr);
        SetPrinterSystem(nullptr);
        NoPrinter = false;
    }
    std::string Log() const { return SilentLogText().substr(logStart); }

    // Plots through the dialog, filled by fill, into the answered file.
    void RunPlot(TCustomPicturePlotData& data, const std::function<void(TF_Plot&)>& fill)
    {
        RunFormSteps<TF_Plot>(
            {[&](TF_Plot& f) {
                 fill(f);
                 if (!f.CB_PlotToFile->GetChecked()) ClickControl(f.CB_PlotToFile);
                 ClickControl(f.Btn_OK);
             }},
            [](TF_Plot& f) { ClickControl(f.Btn_Cancel); }, [&] { data.Plot(); });
    }

    std::string Answer;
    std::vector<std::string> Offered;
    size_t logStart = 0;
};

using Sheets = std::vector<std::pair<int, int>>;

void Range(TF_Plot& f, int first, int last)
{
    TypeOver(f.ED_FirstPage, std::to_string(first));
    TypeOver(f.ED_LastPage, std::to_string(last));
}

// The colour of a PDF page at a point given in millimetres of the A4 paper.
class TPdfPages {
public:
    explicit TPdfPages(const std::string& file) : View(nullptr)
    {
        View.SetBounds(0, 0, 420, 594);
        Loaded = View.LoadFile(file);
        View.FitToWidth();
    }
    TColor At(int page, double xMm, double yMm)
    {
        View.SetPage(page);
        TBitmap shot;
        View.PaintTo(shot);
        if (page == 1) Shot.Assign(shot);
        return shot.GetPixel(static_cast<int>(xMm * 2), static_cast<int>(yMm * 2));
    }
    TPdfView View;
    TBitmap Shot;
    bool Loaded = false;
};

bool Near(TColor a, TColor b)
{
    auto channel = [](TColor c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    for (int shift : {0, 8, 16})
        if (std::abs(channel(a, shift) - channel(b, shift)) > 48) return false;
    return true;
}

TEST_F(PlotRunTest, CopiesGoSheetBySheetOrAsWholeDrawings)
{
    for (bool collate : {false, true}) {
        SCOPED_TRACE(collate ? "collated" : "sheet by sheet");
        TSheetDrawings data({Wide(2)});
        data.Columns = 2;
        Answer = TempPath(collate ? "collated.plt" : "copies.plt");
        RunPlot(data, [&](TF_Plot& f) {
            TypeOver(f.ED_Copies, "3");
            if (collate) ClickControl(f.CB_SortCopies);
        });
        const Sheets expected = collate ? Sheets{{1, 1}, {1, 2}, {1, 1}, {1, 2}, {1, 1}, {1, 2}}
                                        : Sheets{{1, 1}, {1, 1}, {1, 1}, {1, 2}, {1, 2}, {1, 2}};
        EXPECT_EQ(data.Sheets, expected);
        EXPECT_EQ(PdfPageCount(Answer), 6);
        for (uint8_t mode : data.ModesSeen) EXPECT_EQ(mode, 3);
        EXPECT_EQ(ActivityMode, 0);
        EXPECT_FALSE(data.Plotting);
        EXPECT_TRUE(data.NeedsLayout);
    }
    EXPECT_EQ(Log(), "");
}

TEST_F(PlotRunTest, ARangeStartsWithTheDrawingThatHoldsItsFirstPage)
{
    // Pages 3..4 over drawings of 2 and 3 sheets: the second drawing's sheets 1 and 2.
    TSheetDrawings data({Wide(2), Wide(3)});
    data.Columns = 3;
    Answer = TempPath("range.plt");
    RunPlot(data, [](TF_Plot& f) {
        ASSERT_EQ(f.CB_Pictures->Items->GetCount(), 3);
        f.CB_Pictures->SetItemIndex(2);
        f.CB_Pictures->OnChange(f.CB_Pictures);
        EXPECT_EQ(f.ED_LastPage->GetText(), "5") << "all drawings: the total";
        Range(f, 3, 4);
        EXPECT_TRUE(f.RB_PlotPages->GetChecked()) << "typing a page chooses the range";
    });
    EXPECT_EQ(data.Sheets, (Sheets{{2, 1}, {2, 2}}));
    EXPECT_EQ(PdfPageCount(Answer), 2);

    // A last page past the total is cut to it.
    TSheetDrawings two({Wide(2)});
    two.Columns = 2;
    Answer = TempPath("past.plt");
    RunPlot(two, [](TF_Plot& f) { Range(f, 2, 99); });
    EXPECT_EQ(two.Sheets, (Sheets{{1, 2}}));
    EXPECT_EQ(PdfPageCount(Answer), 1);
}

TEST_F(PlotRunTest, AllDrawingsIntoAFileLandInThatFileAndThePortComesBack)
{
    TSheetDrawings data({Wide(4), Wide(1)});
    data.Columns = 4;
    Printer()->FileName = "";
    Answer = TempPath("all.plt");
    RunPlot(data, [](TF_Plot& f) {
        f.CB_Pictures->SetItemIndex(2);
        f.CB_Pictures->OnChange(f.CB_Pictures);
    });
    EXPECT_EQ(data.Sheets, (Sheets{{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}}));
    EXPECT_EQ(PdfPageCount(Answer), 5) << "the second drawing does not replace the first in the file";
    for (const std::string& port : data.PortsSeen) EXPECT_EQ(port, Answer);
    EXPECT_EQ(Printer()->FileName, "") << "the port comes back";
    ASSERT_EQ(Offered.size(), 1u);
    EXPECT_EQ(TCustomPicturePlotData::PlotFileName(), Answer);

    // The next plot offers the same file; one drawing chosen plots that drawing only.
    data.Sheets.clear();
    RunPlot(data, [&](TF_Plot& f) {
        f.CB_Pictures->SetItemIndex(1);
        f.CB_Pictures->OnChange(f.CB_Pictures);
        EXPECT_EQ(f.ED_LastPage->GetText(), "1");
    });
    ASSERT_EQ(Offered.size(), 2u);
    EXPECT_EQ(Offered[1], Answer);
    EXPECT_EQ(data.Sheets, (Sheets{{2, 1}}));
    EXPECT_EQ(data.GetPictureIndex(), 0) << "the drawing index is put back";
}

TEST_F(PlotRunTest, AnAbortStopsBeforeTheNextSheetWithoutABlankPage)
{
    TSheetDrawings data({Wide(4)});
    data.Columns = 4;
    data.OnSheet = [&](TCanvas&) {
        if (data.Sheets.size() != 2) return;
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (auto* abort = dynamic_cast<TF_PlotAbort*>(Screen->Forms(i))) {
                EXPECT_TRUE(abort->GetVisible());
                EXPECT_EQ(abort->Page->GetCaption(), FmtLoadStr(2160, {2}));
                EXPECT_EQ(abort->Port->GetCaption(), Answer);
                ClickControl(abort->BitBtn1);
            }
    };
    Answer = TempPath("aborted.plt");
    RunPlot(data, [](TF_Plot&) {});
    EXPECT_EQ(data.Sheets, (Sheets{{1, 1}, {1, 2}}));
    EXPECT_EQ(PdfPageCount(Answer), 2) << "no blank sheet after the abort";
    EXPECT_EQ(EngineOutputOffset, (TPoint{0, 0}));
    EXPECT_EQ(PrintOffsetX, 0);
    EXPECT_EQ(Printer()->FileName, "");
}

TEST_F(PlotRunTest, RefusalsComeBeforeAnySheet)
{
    // No printer driver: 2944 and nothing else.
    TSheetDrawings data({Wide(1)});
    SetPrinterSystem(std::make_unique<PlotPrinters>(std::vector<std::string>{}));
    auto boxes = AnswerMessageBoxes(mrOk, [&] { data.Plot(); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(LoadStr(2944).substr(0, 30)), std::string::npos);
    SetPrinterSystem(std::make_unique<PlotPrinters>(std::vector<std::string>{"Office"}));

    // Only empty drawings: 2152.
    TSheetDrawings none({});
    boxes = AnswerMessageBoxes(mrOk, [&] { none.Plot(); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(LoadStr(2152)), std::string::npos);

    // A plot file that cannot be written: 2953 and no job.
    Answer = TempPath("no-such-folder/out.plt");
    boxes = AnswerMessageBoxes(mrOk, [&] { RunPlot(data, [](TF_Plot&) {}); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("out.plt"), std::string::npos);
    EXPECT_TRUE(data.Sheets.empty());

    // OnPlot may take the plot over.
    int asked = 0;
    data.OnPlot = [&](TObject* sender, bool& useDefault) {
        EXPECT_EQ(sender, &data);
        useDefault = false;
        ++asked;
    };
    data.Plot();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(data.Sheets.empty());
}

TEST_F(PlotRunTest, EachSheetOfADrawingOverTwoByTwoPagesHoldsItsClippedShare)
{
    // Four quadrants of colour over a drawing of 3000 x 4000 units: two columns, two rows.
    TSheetDrawings data({TRect{0, 0, 3000, 4000}});
    data.Columns = 2;
    const TColor quadrant[4] = {clRed, clLime, clBlue, clYellow};
    data.OnSheet = [&](TCanvas& dc) {
        const TPoint o = EngineOutputOffset;
        for (int q = 0; q < 4; ++q) {
            const int x = (q % 2) * 1500, y = (q / 2) * 2000;
            dc.Brush->SetColor(quadrant[q]);
            dc.FillRect(TRect{x + o.X, y + o.Y, x + 1500 + o.X, y + 2000 + o.Y});
        }
    };
    Answer = TempPath("quadrants.plt");
    RunPlot(data, [](TF_Plot&) {});
    ASSERT_EQ(data.Sheets, (Sheets{{1, 1}, {1, 2}, {1, 3}, {1, 4}}));
    ASSERT_EQ(PdfPageCount(Answer), 4);
    TPdfPages pdf(Answer);
    ASSERT_TRUE(pdf.Loaded);
    // Sheet 1 starts at the margins with the drawing's corner; sheet 2 goes on 1800 units in,
    // past the middle, and ends with the drawing; the second row likewise downwards.
    EXPECT_TRUE(Near(pdf.At(1, 30, 30), clRed));
    EXPECT_TRUE(Near(pdf.At(1, 10, 10), clWhite)) << "the margin stays white";
    pdf.Shot.SaveToFile(ScreenshotPath("plot-sheet1.png"));
    EXPECT_TRUE(Near(pdf.At(2, 10, 30), clLime));
    EXPECT_TRUE(Near(pdf.At(2, 150, 30), clWhite)) << "clipped where the drawing ends";
    EXPECT_TRUE(Near(pdf.At(3, 30, 10), clBlue));
    EXPECT_TRUE(Near(pdf.At(3, 30, 200), clWhite));
    EXPECT_TRUE(Near(pdf.At(4, 10, 10), clYellow));
}

TEST_F(PlotRunTest, ThePlotDialogChecksTheRangeAndOffersTheDrawings)
{
    // Pages 5 to 3: 2638 with both numbers, the dialog stays open on the last page.
    TSheetDrawings data({Wide(2), Wide(3)});
    bool focused = false, open = false;
    RunFormSteps<TF_Plot>(
        {[&](TF_Plot& f) {
             EXPECT_EQ(f.GetCaption(), "Печатать ");
             EXPECT_FALSE(f.TS_DataRes->GetVisible()) << "one plot data: no tabs";
             Range(f, 5, 3);
             ClickControl(f.Btn_OK);
         },
         [&](TF_Plot& f) {
             focused = f.ED_LastPage->Focused();
             open = f.GetVisible();
             ClickControl(f.Btn_Cancel);
         }},
        [](TF_Plot& f) { ClickControl(f.Btn_Cancel); }, [&] { data.Plot(); });
    EXPECT_NE(Log().find(FmtLoadStr(2638, {3.0, 5.0})), std::string::npos) << Log();
    EXPECT_TRUE(open);
    EXPECT_TRUE(focused);
    EXPECT_TRUE(data.Sheets.empty()) << "a cancel plots nothing";

    // One drawing: no "all drawings" entry; the last page is its sheet count.
    TSheetDrawings one({Wide(3)});
    TF_Plot dialog(nullptr);
    dialog.SetPlotData(&one);
    dialog.TotalPages = one.GetTotalPageCount();
    dialog.UpdatePageRange();
    ASSERT_EQ(dialog.CB_Pictures->Items->GetCount(), 1);
    EXPECT_EQ(dialog.CB_Pictures->Items->Get(0), "Drawing1");
    EXPECT_EQ(dialog.ED_LastPage->GetText(), "3");

    // Chained data give a tab each; a tab lists its own drawings.
    TSheetDrawings results({Wide(1)});
    results.Caption = "Итоги";
    data.Caption = "Данные";
    data.SetNextPicturePlotData(&results);
    int groupTab = -1;
    data.OnPictureGroupChange = [&](TObject*, int32_t tab) { groupTab = tab; };
    TF_Plot chained(nullptr);
    chained.SetPlotData(&data);
    EXPECT_TRUE(chained.TS_DataRes->GetVisible());
    EXPECT_EQ(chained.CB_Pictures->Items->GetCount(), 3);
    EXPECT_EQ(chained.CB_Pictures->Items->Get(2), LoadStr(2161));
    chained.TS_DataRes->SetTabIndex(1);
    EXPECT_EQ(groupTab, 1);
    EXPECT_EQ(chained.TabPlotData, &results);
    EXPECT_EQ(chained.CB_Pictures->Items->GetCount(), 1);
    chained.SetVisible(true);
    TBitmap shot;
    chained.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("plot-dialog.png"));
}

TEST_F(PlotRunTest, AnOlderEngineDrawingIsPlottedAtItsScaleThroughItsPlotData)
{
    // A blue filled rectangle of 10 x 5 m at 1:100: 10 x 5 cm from the margins' corner.
    TVectPicture16 picture(nullptr);
    auto layer = std::make_unique<TLayer16>(nullptr);
    layer->NameStr = "Rysunek";
    picture.AddLayer(std::move(layer));
    picture.GetLayer(0)->SetPenColor(clBlue);
    picture.GetLayer(0)->SetBrushColor(clBlue);
    picture.GetLayer(0)->AddObject(new v16::TFillRectangleObject(0, 0, 1000, 500));
    TVectPicturesPlotData16 data;
    data.AddPicture(&picture);
    Answer = TempPath("older.plt");
    RunPlot(data, [](TF_Plot& f) { EXPECT_EQ(f.ED_LastPage->GetText(), "1"); });
    ASSERT_EQ(PdfPageCount(Answer), 1);
    TPdfPages pdf(Answer);
    ASSERT_TRUE(pdf.Loaded);
    // The bounds grow by 7 units: the rectangle starts 0.7 mm inside the margins' corner.
    EXPECT_TRUE(Near(pdf.At(1, 70, 40), clBlue));
    EXPECT_TRUE(Near(pdf.At(1, 130, 40), clWhite)) << "10 cm wide, not fitted to the sheet";
    EXPECT_TRUE(Near(pdf.At(1, 70, 80), clWhite)) << "5 cm high";
    pdf.Shot.SaveToFile(ScreenshotPath("plot-older-drawing.png"));
    data.Clear();
}

TEST_F(PlotRunTest, ADrawingEnginePictureIsPlottedAtItsScaleThroughItsPlotData)
{
    // A blue rectangle of 10 x 5 m at 1:100: 10 x 5 cm from the margins' corner.
    TVectPicture picture;
    picture.SetNameStr("PPlan");
    picture.GetLayer(0)->SetPenColor(clBlue);
    picture.GetLayer(0)->SetBrushColor(clBlue);
    auto* box = new TRectangleObject(0, 0, 1000, 500);
    picture.GetLayer(0)->Add(box);
    box->SetFilled(true);
    TPictureLayOut layout;
    TVectPicturesPlotData data;
    data.SetPictureLayOut(&layout);
    data.AddPicture(&picture);
    Answer = TempPath("engine.plt");
    RunPlot(data, [](TF_Plot& f) { EXPECT_EQ(f.ED_LastPage->GetText(), "1"); });
    ASSERT_EQ(PdfPageCount(Answer), 1);
    TPdfPages pdf(Answer);
    ASSERT_TRUE(pdf.Loaded);
    EXPECT_TRUE(Near(pdf.At(1, 70, 40), clBlue));
    EXPECT_TRUE(Near(pdf.At(1, 130, 40), clWhite)) << "10 cm wide, not fitted to the sheet";
    EXPECT_TRUE(Near(pdf.At(1, 70, 80), clWhite)) << "5 cm high";
    pdf.Shot.SaveToFile(ScreenshotPath("plot-engine-drawing.png"));
    data.Clear();
}

// The system's own printers: its PDF writer plots into a file, page for page as a printer
// would, the lines as lines.
TEST_F(PlotRunTest, APipeOfOneMetreIsTwentyMillimetresLongAtOneToFiftyOnA3)
{
    SetPrinterSystem(nullptr);
    const int pdfWriter = static_cast<int>(PrinterSystem().PrinterNames().size()) - 1;
    THvVectPicture picture(nullptr);
    picture.NameStr = "KK 1";
    picture.TypedLayer(hvlayer::SupplyPipes)->AddObject(new TPrzewodZ(0, 0, 100, 0));
    TVectPicturesPlotData16 data;
    data.AddPicture(&picture);
    TPictureLayOut& layout = *data.GetPictureLayOut();
    layout.PrinterIndex = pdfWriter;
    layout.PaperSize = 8;
    layout.StandardScale = 50;
    Answer = TempPath("pipe.plt");
    RunPlot(data, [](TF_Plot& f) {
        EXPECT_TRUE(f.CB_PlotToFile->GetChecked()) << "the PDF writer plots into files";
        EXPECT_FALSE(f.CB_PlotToFile->GetEnabled());
    });
    data.Clear();
    ASSERT_EQ(PdfPages(Answer), 1);
    EXPECT_NE(PdfInfo(Answer).find("(A3)"), std::string::npos) << PdfInfo(Answer);
    EXPECT_EQ(PdfImageCount(Answer), 0);
    double longest = 0;
    for (const TPdfStroke& s : PdfStrokes(Answer, 1))
        if (std::fabs(s.Y2 - s.Y1) < 0.01) longest = std::max(longest, s.Length());
    EXPECT_NEAR(longest, 20, 0.2);
    SetCurrentPrinterIndex(-1);
}

}  // namespace
