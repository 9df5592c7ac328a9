// Printing a drawing with the main window's commands on a machine whose only printer is the PDF
// writer: nothing chosen beforehand, the paper turned in the plot format or with the plot
// dialog's printer set-up, and the choice kept by the parameters file for the next start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/FormSteps.h"
#include "app/MainCommands.h"
#include "common/PdfProbe.h"
#include "common/TestUtil.h"
#include "datafw/JwDBCombo.h"
#include "datafw/JwDBCheck.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/Config.h"
#include "drawing16/Layer16.h"
#include "foundation/Tools.h"
#include "model/Dane.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/Printers.h"
#include "platform/gui/StdCtrls.h"
#include "printing/PicturePlotData.h"
#include "printing/PlotForms.h"
#include "printing/VectPlotData16.h"
#include "results/DMHv16_32Server.h"

namespace fs = std::filesystem;

namespace {

// The print system of a machine without printers of its own: the PDF writer alone. The user of
// its page set-up turns the paper.
class TPdfWriterOnly : public TPrinterSystem {
public:
    std::vector<std::string> PrinterNames() override { return {"PDF-файл"}; }
    std::vector<TPrinterPaper> Papers(int) override { return {{"A4", 9}, {"A3", 8}}; }
    std::vector<TPrinterPaper> Bins(int) override { return {}; }
    bool WritesPdf(int) override { return true; }
    bool SetupDialog(int, TPageSetup& Page) override
    {
        Offered.push_back(Page);
        Page.Orientation = poLandscape;
        return true;
    }
    std::vector<TPageSetup> Offered;
};

// The paper of a PDF file's first page in points: width and height.
std::pair<double, double> PageSize(const std::string& file)
{
    const std::string info = PdfInfo(file);
    const size_t at = info.find("Page size:");
    double w = 0, h = 0;
    if (at != std::string::npos) std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &w, &h);
    return {w, h};
}

// Where the lines of a PDF page lie, in millimetres from the paper's top-left corner.
struct TExtent {
    double Left, Top, Right, Bottom;
};

TExtent StrokesExtent(const std::string& file)
{
    TExtent r{1e9, 1e9, -1e9, -1e9};
    for (const TPdfStroke& s : PdfStrokes(file, 1)) {
        r.Left = std::min({r.Left, s.X1, s.X2});
        r.Top = std::min({r.Top, s.Y1, s.Y2});
        r.Right = std::max({r.Right, s.X1, s.X2});
        r.Bottom = std::max({r.Bottom, s.Y1, s.Y2});
    }
    return r;
}

std::string Chosen(const TJwDBLookUpComboBox* Box)
{
    const int i = Box->GetItemIndex();
    return i < 0 ? std::string() : Box->Items->Get(i);
}

// Chooses an entry of a combo box by keys, as the user does: Home, then Down to the entry.
void ChooseByKeys(TJwDBLookUpComboBox* Box, int Index)
{
    Box->SetFocus();
    SendKeyEvent(Box, VK_HOME);
    for (int i = 0; i < Index; ++i) SendKeyEvent(Box, VK_DOWN);
}

class DrawingPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto printers = std::make_unique<TPdfWriterOnly>();
        Printers = printers.get();
        SetPrinterSystem(std::move(printers));
        // The parameters' defaults, and the plot data's layouts as new.
        Config().Layout = TConfigLayout();
        for (TVectPicturesPlotData16* data : {DM_Hv16_32Server().PicturesPlotData, DM_Hv16_32Server().PicturesPlotRes})
            data->ResetPictureLayOut();
        NoPrinter = false;
        Dir = TempPath("drawing-print");
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        Doc = std::make_unique<TDane>();
        Doc->SetFileName(Dir + "/house.grd");
        ProjectDocument = Doc.get();
        Doc->Untitled = false;
        TCustomPicturePlotData::PlotFileName().clear();
        SetFileDialogRunner([this](TOpenDialog& d) {
            if (Answer.empty()) return false;
            d.FileName = Answer;
            return true;
        });
        LogStart = SilentLogText().size();
    }
    void TearDown() override
    {
        TDM_Hv16_32Server& s = DM_Hv16_32Server();
        s.PicturesPlotData->Clear();
        s.PicturesPlotRes->Clear();
        SetFileDialogRunner(nullptr);
        Doc.reset();
        ProjectDocument = SavedDocument;
        NoPrinter = SavedNoPrinter;
        Config() = SavedConfig;
        // The plot data go back to the parameters as they were.
        s.RebuildPlotData();
        SetPrinterSystem(nullptr);
    }
    // A plan of Width by Height drawing units, drawn as four lines.
    void DrawPlan(int32_t Width, int32_t Height)
    {
        TLayer16* layer = Doc->Picture(0)->Layers.front().get();
        layer->AddObject(new v16::TLineObject(0, 0, Width, 0));
        layer->AddObject(new v16::TLineObject(Width, 0, Width, Height));
        layer->AddObject(new v16::TLineObject(Width, Height, 0, Height));
        layer->AddObject(new v16::TLineObject(0, Height, 0, 0));
    }
    // File > Print drawing into the file answered; Step acts on the plot dialog before its OK.
    void PrintDrawing(const std::string& File, const TFormStep<TF_Plot>& Step)
    {
        Answer = File;
        RunFormSteps<TF_Plot>(
            {[&](TF_Plot& f) {
                 EXPECT_EQ(f.PloterName->GetCaption(), "PDF-файл");
                 EXPECT_TRUE(f.CB_PlotToFile->GetChecked()) << "the PDF writer prints into files";
                 Step(f);
                 ClickControl(f.Btn_OK);
             }},
            [](TF_Plot& f) { ClickControl(f.Btn_Cancel); }, [] { PlotDrawingPictures(); });
    }
    std::string Log() const { return SilentLogText().substr(LogStart); }
    TPictureLayOut& PlotLayout() const { return *DM_Hv16_32Server().PicturesPlotData->GetPictureLayOut(); }

    TPdfWriterOnly* Printers = nullptr;
    std::unique_ptr<TDane> Doc;
    std::string Dir, Answer;
    size_t LogStart = 0;

private:
    TConfig SavedConfig = Config();
    TDane* SavedDocument = ProjectDocument;
    bool SavedNoPrinter = NoPrinter;
};

// The plot format offers the only printer as the one chosen; the paper turned and the drawing
// fitted to it there come out so, also after the parameters were written and read at the next
// start.
TEST_F(DrawingPrintTest, TheOnlyPrinterPrintsTheTurnedPaperAsChosenAlsoAfterTheNextStart)
{
    DrawPlan(1000, 500);
    RunFormSteps<TF_PlotFormat>({[](TF_PlotFormat& f) {
                                    EXPECT_EQ(Chosen(f.CB_PrinterIndex), "PDF-файл") << "the printer the plot goes to";
                                    ClickControl(f.RB_Landscape);
                                    ChooseByKeys(f.CB_StandardScale, 8);
                                    EXPECT_EQ(Chosen(f.CB_StandardScale), "Подогнать под формат листа");
                                    ClickControl(f.Btn_Ok);
                                }},
                                [](TF_PlotFormat& f) { ClickControl(f.Btn_Cancel); }, [] { DrawingPlotFormat(); });
    EXPECT_EQ(PlotLayout().Orientation, 2);
    EXPECT_EQ(PlotLayout().PrinterIndex, 0);

    // The program ends, writing its parameters; the next one starts on the defaults and reads them.
    const std::string parameters = Dir + "/Hv.GRP";
    ASSERT_TRUE(Config().WriteFile(parameters));
    Config().Layout = TConfigLayout();
    DM_Hv16_32Server().RebuildPlotData();
    ASSERT_EQ(PlotLayout().Orientation, 1) << "a start without the parameters";
    ASSERT_TRUE(Config().ReadFile(parameters, true));
    for (TCustomPicturePlotData* data : {DM_Hv16_32Server().PicturesPlotData, DM_Hv16_32Server().PicturesPlotRes}) {
        DM_Hv16_32Server().RebuildPlotData();
        EXPECT_EQ(data->GetPictureLayOut()->Orientation, 2) << data->Caption;
        EXPECT_EQ(data->GetPictureLayOut()->PrinterIndex, 0) << data->Caption;
        EXPECT_EQ(data->GetPictureLayOut()->StandardScale, -2) << data->Caption;
    }

    const std::string pdf = Dir + "/plan.pdf";
    PrintDrawing(pdf, [](TF_Plot& f) { EXPECT_EQ(f.ED_LastPage->GetText(), "1"); });
    EXPECT_EQ(Log(), "");
    ASSERT_EQ(PdfPages(pdf), 1);
    const auto [width, height] = PageSize(pdf);
    EXPECT_NEAR(width, 842, 1) << "A4 lying";
    EXPECT_NEAR(height, 595, 1);
    // Fitted to the sheet between its 2 cm margins: the plan spans the paper's width.
    const TExtent plan = StrokesExtent(pdf);
    EXPECT_NEAR(plan.Left, 20, 2);
    EXPECT_NEAR(plan.Top, 20, 2);
    EXPECT_GT(plan.Right - plan.Left, 240) << "of the 257 mm between the margins";
    EXPECT_NEAR((plan.Bottom - plan.Top) / (plan.Right - plan.Left), 0.5, 0.02);
}

// The plot dialog's printer set-up turns the paper of this print: the drawing's sheets are
// counted on it at once, it prints so, and the format keeps it.
TEST_F(DrawingPrintTest, ThePrinterSetUpOfThePlotDialogTurnsThePaperOfThePrint)
{
    // 25 m at 1:100: two upright A4 sheets, one lying.
    DrawPlan(2500, 500);
    const std::string pdf = Dir + "/wide.pdf";
    PrintDrawing(pdf, [this](TF_Plot& f) {
        EXPECT_EQ(f.ED_LastPage->GetText(), "2");
        ClickControl(f.Btn_PrinterSetUp);
        ASSERT_EQ(Printers->Offered.size(), 1u);
        EXPECT_EQ(Printers->Offered[0].WidthMm, 210) << "the set-up starts on the drawings' paper";
        EXPECT_EQ(Printers->Offered[0].HeightMm, 297);
        EXPECT_EQ(Printers->Offered[0].Orientation, poPortrait);
        EXPECT_EQ(f.ED_LastPage->GetText(), "1");
    });
    EXPECT_EQ(Log(), "");
    ASSERT_EQ(PdfPages(pdf), 1);
    const auto [width, height] = PageSize(pdf);
    EXPECT_GT(width, height);
    const TExtent plan = StrokesExtent(pdf);
    EXPECT_NEAR(plan.Right - plan.Left, 250, 2) << "25 m at 1:100";
    EXPECT_EQ(Config().Layout.PictureLayout.Page.Orientation, 2);
    EXPECT_EQ(DM_Hv16_32Server().PicturesPlotRes->GetPictureLayOut()->Orientation, 2);
}

}  // namespace
