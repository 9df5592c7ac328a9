// The picture layout's page grid, the chain of plot data, the plot data of both engines and the
// picture layout as project and parameters files keep it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "drawing16/VectPicture16.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream16.h"
#include "graph/VectPicture.h"
#include "platform/gui/Printers.h"
#include "platform/rtl/StrTables.h"
#include "printing/LayOutBytes.h"
#include "printing/PicturePlotData.h"
#include "printing/VectPicturesPlotData.h"
#include "printing/VectPlotData16.h"

namespace {

// Printers whose unprintable edges the test chooses.
class EdgePrinters : public TPrinterSystem {
public:
    std::vector<std::string> PrinterNames() override { return {"Office", "Plotter", "Lab"}; }
    std::vector<TPrinterPaper> Papers(int) override { return {{"A4", 9}, {"A3", 8}}; }
    std::vector<TPrinterPaper> Bins(int) override { return {{"Upper", 1}}; }
    TRect UnprintableMargins(int) override { return Edges; }
    TRect Edges{0, 0, 0, 0};
};

struct PlotLayOutTest : ::testing::Test {
    void SetUp() override
    {
        auto printers = std::make_unique<EdgePrinters>();
        Printers = printers.get();
        SetPrinterSystem(std::move(printers));
    }
    void TearDown() override { SetPrinterSystem(nullptr); }
    EdgePrinters* Printers = nullptr;
};

// A picture of the drawing engine that plot data must not take.
class UnplottablePicture : public TVectPicture {
public:
    bool CanPlot() const override { return false; }
};

// The newer record: page part, the four smallest bands, scales, flags and colour mode.
Bytes NewerRecord(const std::string& printer, int32_t minEdgeX, int32_t standard, int32_t scale, uint8_t colour)
{
    Bytes b;
    b.Put(1.5).Put(2.0).Put(2.5).Put(1.0).Put(0.0);
    b.Put<int32_t>(0).Put<int32_t>(8).Put<int32_t>(1).Put<int32_t>(2);
    b.Text16(printer).Put<uint8_t>(1).Put<uint8_t>(0).Put<uint8_t>(1).Put<int32_t>(3);
    b.Put<int32_t>(minEdgeX).Put<int32_t>(100).Put<int32_t>(50).Put<int32_t>(50);
    b.Put<int32_t>(standard).Put<int32_t>(scale);
    b.Put<uint8_t>(1).Put<uint8_t>(0).Put<uint8_t>(1).Put<uint8_t>(colour);
    return b;
}

TEST_F(PlotLayOutTest, ThePageGridFollowsTheEdgesTheScaleAndTheDrawing)
{
    struct Case {
        const char* What;
        TRect Edges;
        double MargL, MargR;
        int32_t Standard;
        TRect Extent;
        int32_t OverlapX, EdgeX, Scale, Columns, SheetWidth;
    };
    const Case cases[] = {
        {"4.2 mm edges", {42, 42, 42, 42}, 2, 2, 100, {0, 0, 100, 100}, 58, 100, 100, 1, 2100},
        {"8 mm edges", {80, 80, 80, 80}, 2, 2, 100, {0, 0, 100, 100}, 50, 130, 100, 1, 2100},
        {"fit to the sheet", {0, 0, 0, 0}, 1, 1, -2, {0, 0, 1000, 0}, 100, 100, 53, 1, 2100},
        {"narrower than the first column", {0, 0, 0, 0}, 2, 2, 100, {0, 0, 1800, 10}, 100, 100, 100, 1, 2100},
        // First column 1900 units, then 2000 a column; 4000 units take three glued sheets.
        {"three columns", {0, 0, 0, 0}, 2, 2, 100, {0, 0, 4000, 10}, 100, 100, 100, 3, 2100 + 2 * 2000},
        // 1:37: 703 units on the first sheet, 740 on each further one.
        {"the own scale stays", {0, 0, 0, 0}, 2, 2, -1, {0, 0, 4000, 10}, 100, 100, 37, 6, 2100 + 5 * 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Printers->Edges = c.Edges;
        TPictureLayOut layout;
        layout.MargL = c.MargL;
        layout.MargR = c.MargR;
        layout.StandardScale = c.Standard;
        layout.Scale = 37;
        layout.PictureExtent = c.Extent;
        layout.UpdateFromPrinter();
        EXPECT_EQ(layout.OverlapX, c.OverlapX);
        EXPECT_EQ(layout.EdgeX, c.EdgeX);
        EXPECT_EQ(layout.Scale, c.Scale);
        EXPECT_EQ(layout.ColumnCount, c.Columns);
        EXPECT_EQ(layout.SheetWidth, c.SheetWidth);
        EXPECT_EQ(layout.RowCount, 1);
    }
}

TEST_F(PlotLayOutTest, MarginsThatLeaveNoPaperRaiseInsteadOfDividingByZero)
{
    // Fit to the sheet with 21 cm of margins across an A4 sheet; a left margin past the paper.
    const std::pair<double, int32_t> cases[] = {{10.5, -2}, {21.0, 100}};
    for (const auto& [margin, standard] : cases) {
        TPictureLayOut layout;
        layout.PictureExtent = {0, 0, 1000, 1000};
        layout.MargL = margin;
        layout.MargR = standard == -2 ? margin : 0;
        layout.StandardScale = standard;
        try {
            layout.UpdateFromPrinter();
            ADD_FAILURE() << "no error for " << standard;
        } catch (const EPrinter& e) {
            EXPECT_EQ(e.Message, LoadStr(2680));
        }
    }
}

TEST_F(PlotLayOutTest, TheColourModeKeepsTheMonochromeModes)
{
    TPictureLayOut layout;
    EXPECT_EQ(layout.GetColorMode(), 1);
    const std::pair<int32_t, int> cases[] = {{-3, 0}, {0, 0}, {6, 6}, {7, 7}, {8, 8}, {9, 8}};
    for (const auto& [given, kept] : cases) {
        layout.SetColorMode(given);
        EXPECT_EQ(layout.GetColorMode(), kept) << given;
    }
}

TEST_F(PlotLayOutTest, TheChainCountsTheDrawingsOfAllItsPlotData)
{
    std::vector<std::unique_ptr<TVectPicture>> pictures;
    TVectPicturesPlotData first, next;
    for (int i = 0; i < 7; ++i) {
        pictures.push_back(std::make_unique<TVectPicture>());
        pictures.back()->SetNameStr("P" + std::to_string(i));
        (i < 3 ? first : next).AddPicture(pictures.back().get());
    }
    first.SetNextPicturePlotData(&next);
    EXPECT_EQ(first.GetPictureCount(), 3);
    EXPECT_EQ(first.GetPicture(5), pictures[5].get()) << "the next data's drawing 2";
    EXPECT_EQ(first.GetPicture(2), pictures[2].get());
    EXPECT_EQ(first.GetPicture(9), nullptr);
    EXPECT_EQ(first.IndexOfPicture(pictures[1].get()), 1);
    EXPECT_EQ(first.IndexOfPicture(pictures[4].get()), -1) << "only this data's drawings";

    // A picture that cannot plot is neither taken nor counted.
    UnplottablePicture plain;
    first.AddPicture(&plain);
    EXPECT_EQ(first.GetPictureCount(), 3);
    EXPECT_EQ(plain.GetPlotData(), nullptr);

    // A picture bound elsewhere is refused with its name; the lists stay as they were.
    try {
        next.AddPicture(pictures[0].get());
        ADD_FAILURE() << "bound twice";
    } catch (const EPrinter& e) {
        EXPECT_EQ(e.Message, FmtLoadStr(2633, {std::string("P0")}));
    }
    EXPECT_EQ(next.GetPictureCount(), 4);
    EXPECT_EQ(pictures[0]->GetPlotData(), &first);

    // A chained data that goes leaves the chain.
    {
        TVectPicturesPlotData gone;
        first.SetNextPicturePlotData(&gone);
    }
    EXPECT_EQ(first.GetNextPicturePlotData(), nullptr);
    EXPECT_EQ(first.GetPicture(5), nullptr);
    first.Clear();
    next.Clear();
}

TEST_F(PlotLayOutTest, TheOlderPlotDataTakesOnlyOlderPicturesAndNamesThem)
{
    TVectPicturesPlotData16 data;
    TVectPicture newer;
    data.AddPicture(&newer);
    EXPECT_EQ(data.GetPictureCount(), 0) << "a drawing-engine picture is ignored";
    EXPECT_EQ(newer.GetPlotData(), nullptr);

    TVectPicture16 plan(nullptr), result(nullptr);
    plan.NameStr = "KPlan";
    result.NameStr = "KPlan";
    result.ResultsPicture = true;
    data.AddPicture(&plan);
    data.AddPicture(&result);
    EXPECT_EQ(data.GetPictureCount(), 2);
    EXPECT_EQ(data.GetPictureText(0, 1), "KPlan " + LoadStr(2897));
    EXPECT_EQ(data.GetPictureText(1, 1), "KPlan " + LoadStr(2898));
    EXPECT_EQ(data.GetPictureText(1, 2), LoadStr(2248) + ": KPlan");
    EXPECT_EQ(data.GetPictureText(0, 3), "KPlan");
    EXPECT_EQ(data.GetPictureText(0, 4), "");
    EXPECT_EQ(data.GetPictureText(2, 3), "") << "past the end";

    // The older picture's bounds are the extent; a picture that goes leaves the data.
    data.SetPictureIndex(1);
    {
        TVectPicture16 brief(nullptr);
        data.AddPicture(&brief);
        data.SetPictureIndex(2);
    }
    EXPECT_EQ(data.GetPictureCount(), 2);
    EXPECT_EQ(data.GetPictureIndex(), 1) << "the current drawing stays within the pictures left";
    data.UpdatePictureExtent(0);
    EXPECT_EQ(data.GetPictureLayOut()->PictureExtent, (TRect{0, 0, 1, 1})) << "an empty picture";
    EXPECT_EQ(data.GetPicturePageCount(0), 1) << "an empty extent plots one sheet";
    data.Clear();
    EXPECT_EQ(plan.PlotData, nullptr);
}

TEST_F(PlotLayOutTest, StoredLayoutsAreReadAndWrittenByteForByte)
{
    // The newer form, back byte for byte; the smallest bands are ours whatever the file says.
    const std::vector<uint8_t> newer = NewerRecord("Lab", 70, -1, 250, 8).B;
    TPictureLayOut16Interface layout;
    LoadBytes(layout, newer, true);
    EXPECT_EQ(layout.PrinterIndex, 2);
    EXPECT_EQ(layout.MinEdgeX, 100) << "a stored 70 reads 100";
    EXPECT_EQ(layout.StandardScale, -1);
    EXPECT_EQ(layout.Scale, 250);
    EXPECT_EQ(layout.GetColorMode(), 8) << "monochrome-all is kept";
    EXPECT_TRUE(layout.PlotWindow);
    EXPECT_FALSE(layout.ShowPageNumbers);
    EXPECT_EQ(layout.EdgeX, static_cast<int32_t>(0x80000001u)) << "measured again";
    EXPECT_EQ(HexBytes(Stored(layout)), HexBytes(NewerRecord("Lab", 100, -1, 250, 8).B));

    // A printer this machine lacks: index -1, written back under the name read.
    TPictureLayOut16Interface elsewhere;
    LoadBytes(elsewhere, NewerRecord("Elsewhere", 100, 50, 50, 2).B, true);
    EXPECT_EQ(elsewhere.PrinterIndex, -1);
    EXPECT_EQ(HexBytes(Stored(elsewhere)), HexBytes(NewerRecord("Elsewhere", 100, 50, 50, 2).B));

    // Values no plot can use keep what the layout held.
    TPictureLayOut16Interface odd;
    odd.Scale = 75;
    LoadBytes(odd, NewerRecord("Lab", 100, 33, -5, 200).B, true);
    EXPECT_EQ(odd.StandardScale, 100);
    EXPECT_EQ(odd.Scale, 75);
    EXPECT_EQ(odd.GetColorMode(), 8);

    // A record cut short raises and changes nothing.
    TPictureLayOut16Interface cut;
    cut.Scale = 75;
    std::vector<uint8_t> shorter = newer;
    shorter.resize(shorter.size() - 3);
    EXPECT_ANY_THROW(LoadBytes(cut, shorter, true));
    EXPECT_EQ(cut.Scale, 75);
    EXPECT_EQ(cut.PrinterIndex, -1);
    // A printer name longer than the bytes left.
    std::vector<uint8_t> overlong = NewerRecord("Lab", 100, 50, 50, 2).B;
    overlong[5 * 8 + 4 * 4] = 0xFF;
    overlong[5 * 8 + 4 * 4 + 1] = 0xFF;
    EXPECT_ANY_THROW(LoadBytes(cut, overlong, true));
    EXPECT_EQ(cut.PrinterIndex, -1);
}

TEST_F(PlotLayOutTest, TheOlderFormKeepsEmptyValuesAndTurnsItsFlagsIntoChoices)
{
    struct Case {
        const char* What;
        uint8_t Fit, Own, Grey;
        int16_t Scale;
        int32_t Standard, ScaleRead, Colour;
    };
    const Case cases[] = {
        {"own scale", 1, 1, 0, 250, -1, 250, 1},
        {"fit to the sheet, grey", 1, 0, 1, 250, -2, 250, 2},
        {"neither", 0, 0, 0, -32768, 100, 40, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TPictureLayOut16Interface layout;
        layout.MargB = 1.25;
        layout.Scale = 40;
        layout.StartPageNo = 7;
        Bytes b;
        b.Put<int16_t>(150).Put<int16_t>(-32768).Put<int16_t>(250).Put<int16_t>(100).Put<int16_t>(0);
        b.Put<uint16_t>(8).Put<uint16_t>(1).Put<uint16_t>(2).Text8("Nowhere");
        b.Put<int16_t>(10).Put<int16_t>(10).Put<int16_t>(5).Put<int16_t>(5).Put<int16_t>(c.Scale);
        b.Put<uint8_t>(c.Fit).Put<uint8_t>(c.Own).Put<uint8_t>(0).Put<uint8_t>(1).Put<uint8_t>(1).Put<uint8_t>(c.Grey);
        LoadBytes(layout, b.B, false);
        EXPECT_DOUBLE_EQ(layout.MargT, 1.5);
        EXPECT_DOUBLE_EQ(layout.MargB, 1.25) << "an empty margin keeps the margin held";
        EXPECT_EQ(layout.PaperSize, 8);
        EXPECT_EQ(layout.Orientation, 2);
        EXPECT_EQ(layout.PrinterIndex, -1);
        EXPECT_EQ(layout.StartPageNo, 1);
        EXPECT_EQ(layout.StandardScale, c.Standard);
        EXPECT_EQ(layout.Scale, c.ScaleRead);
        EXPECT_EQ(layout.GetColorMode(), c.Colour);
        EXPECT_EQ(layout.OverlapX, static_cast<int32_t>(0x80000001u));
        EXPECT_EQ(layout.MinOverlapX, 50);
    }
}

}  // namespace
