// Paint devices: one drawing walk on the screen, a printer page (PDF) and print-preview pages,
// each with its own device capabilities; pages as vector drawings, raster calls on them, the
// printer list with its PDF writer; arcs, pies, chords and Bezier curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "common/PdfProbe.h"
#include "common/TestPrinters.h"
#include "common/TestUtil.h"
#include "platform/gui/Printers.h"

namespace {

// A square of one inch, one inch from the top-left of the printable part, as a drawing walk
// that measures the device it draws on.
void DrawInchSquare(TCanvas& c)
{
    const int x = GetDeviceCaps(c, LOGPIXELSX), y = GetDeviceCaps(c, LOGPIXELSY);
    c.Brush->SetColor(clBlack);
    c.FillRect(Rect(x, y, 2 * x, 2 * y));
}

} // namespace

TEST(DeviceCaps, ABitmapIsAScreenDevice)
{
    TBitmap b(192, 96);
    TCanvas& c = *b.GetCanvas();
    EXPECT_EQ(GetDeviceCaps(c, TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_EQ(GetDeviceCaps(c, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(c, HORZRES), 192);
    EXPECT_EQ(GetDeviceCaps(c, VERTRES), 96);
    EXPECT_EQ(GetDeviceCaps(c, HORZSIZE), 51) << "two inches in millimetres";
    EXPECT_EQ(GetDeviceCaps(c, PHYSICALWIDTH), 0) << "only printers have paper";
    TCanvas measuring;
    EXPECT_EQ(GetDeviceCaps(measuring, HORZRES), 0);
}

TEST(Printer, PreviewPagesKeepThePrintersCaps)
{
    TPrinter p;
    p.PreviewOnly = true;
    p.SetResolution(100);
    p.BeginDoc();
    TCanvas& c = *p.GetCanvas();
    EXPECT_EQ(GetDeviceCaps(c, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(c, LOGPIXELSX), 100);
    EXPECT_EQ(GetDeviceCaps(c, LOGPIXELSY), 100);
    const int paperW = GetDeviceCaps(c, PHYSICALWIDTH), paperH = GetDeviceCaps(c, PHYSICALHEIGHT);
    EXPECT_NEAR(paperW, 210 / 25.4 * 100, 1) << "A4";
    EXPECT_NEAR(paperH, 297 / 25.4 * 100, 1);
    EXPECT_EQ(GetDeviceCaps(c, HORZRES), p.PageWidth());
    EXPECT_LE(GetDeviceCaps(c, HORZRES) + GetDeviceCaps(c, PHYSICALOFFSETX), paperW);
    EXPECT_NEAR(GetDeviceCaps(c, HORZSIZE), GetDeviceCaps(c, HORZRES) * 25.4 / 100, 1);
    EXPECT_EQ(c.Font->GetSize(), 8) << "fonts keep their points";
    EXPECT_EQ(c.Font->GetHeight(), -11);
    DrawInchSquare(c);
    p.NewPage();
    EXPECT_EQ(p.PageNumber(), 2);
    c.Pen->SetColor(clBlack);
    c.MoveTo(0, 0);
    c.LineTo(50, 0);
    p.EndDoc();
    EXPECT_FALSE(p.Printing());

    ASSERT_EQ(p.PageCount(), 2);
    const std::unique_ptr<TBitmap> shot = p.Pages[0]->ToBitmap();
    TBitmap& first = *shot;
    EXPECT_EQ(CountColor(first, Rect(90, 90, 210, 210), clBlack), 100 * 100) << "an inch at 100 dpi";
    EXPECT_EQ(first.GetPixel(100, 100), clBlack);
    EXPECT_EQ(first.GetPixel(99, 100), clWhite);
    EXPECT_EQ(GetDeviceCaps(*first.GetCanvas(), LOGPIXELSX), 100) << "a page keeps its device";
    EXPECT_EQ(CountColor(*p.Pages[1]->ToBitmap(), Rect(0, 0, 60, 1), clBlack), 50) << "each page starts blank";

    // The same walk on the screen.
    TBitmap screen(300, 300);
    DrawInchSquare(*screen.GetCanvas());
    EXPECT_EQ(CountColor(screen, Rect(0, 0, 300, 300), clBlack), 96 * 96);
    EXPECT_EQ(screen.GetPixel(96, 96), clBlack);
}

TEST(Printer, PrintsPagesToAPdfFile)
{
    const std::string file = TempPath("printer-pages.pdf");
    TPrinter p;
    p.FileName = file;
    p.Title = "pages";
    p.SetResolution(150);
    p.SetOrientation(poLandscape);
    p.BeginDoc();
    TCanvas& c = *p.GetCanvas();
    EXPECT_EQ(GetDeviceCaps(c, LOGPIXELSX), 150);
    EXPECT_NEAR(GetDeviceCaps(c, PHYSICALWIDTH), 297 / 25.4 * 150, 1) << "landscape";
    EXPECT_EQ(GetDeviceCaps(c, HORZRES), GetDeviceCaps(c, PHYSICALWIDTH)) << "a file is printable to the edge";
    EXPECT_EQ(GetDeviceCaps(c, HORZSIZE), 297);
    EXPECT_EQ(GetDeviceCaps(c, VERTSIZE), 210);
    EXPECT_THROW(p.BeginDoc(), EPrinter);
    DrawInchSquare(c);
    p.NewPage();
    DrawInchSquare(c);
    p.EndDoc();
    EXPECT_EQ(p.PageCount(), 0) << "no preview pages when printing";
    const std::string pdf = ReadAll(file);
    ASSERT_GT(pdf.size(), 100u);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_NE(pdf.find("/Count 2"), std::string::npos) << "two pages";
    EXPECT_THROW(p.NewPage(), EPrinter);

    TPrinter bad;
    bad.FileName = TempPath("no-such-folder/x.pdf");
    EXPECT_THROW(bad.BeginDoc(), EPrinter);
    EXPECT_FALSE(bad.Printing());
}

namespace {

// The stroke nearest the straight line from (x1, y1) to (x2, y2), in millimetres.
const TPdfStroke* StrokeNear(const std::vector<TPdfStroke>& strokes, double x1, double y1, double x2, double y2)
{
    const TPdfStroke* best = nullptr;
    double bestOff = 1e9;
    for (const TPdfStroke& s : strokes) {
        const double off = std::hypot(s.X1 - x1, s.Y1 - y1) + std::hypot(s.X2 - x2, s.Y2 - y2);
        if (off < bestOff) bestOff = off, best = &s;
    }
    return bestOff < 1 ? best : nullptr;
}

} // namespace

TEST(Printer, LinesShapesAndTextsReachThePdfAsVectorDrawings)
{
    // At 254 dots per inch a dot is a tenth of a millimetre.
    const std::string file = TempPath("vector-page.pdf");
    TPrinter p;
    p.FileName = file;
    p.SetResolution(254);
    p.BeginDoc();
    TCanvas& c = *p.GetCanvas();
    c.Pen->SetColor(clBlack);
    c.MoveTo(200, 300);
    c.LineTo(1200, 300);
    c.Font->SetName("Arial");
    c.Font->SetSize(12);
    c.Brush->SetStyle(bsClear);
    c.TextOut(200, 500, "Расход воды 0,25 кг/с");
    c.Ellipse(200, 800, 601, 1001);
    c.PolyBezier({{200, 1300}, {400, 1100}, {600, 1500}, {800, 1300}});
    TBitmap picture(20, 20);
    c.Draw(1000, 800, picture);
    p.EndDoc();

    EXPECT_NE(PdfText(file).find("Расход воды 0,25 кг/с"), std::string::npos) << "the text is searchable";
    const std::string fonts = CommandOutput("pdffonts '" + file + "'");
    const std::regex font(R"(\s(yes|no)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(fonts, m, font)) << fonts;
    EXPECT_EQ(m[1].str(), "yes") << "the font is embedded";
    EXPECT_EQ(PdfImageCount(file), 1) << "only the picture is pixels";
    const std::vector<TPdfStroke> strokes = PdfStrokes(file, 1);
    const TPdfStroke* line = StrokeNear(strokes, 20, 30, 120, 30);
    ASSERT_NE(line, nullptr) << "the line is a line";
    EXPECT_NEAR(line->Length(), 100, 0.05);
    EXPECT_NEAR(line->Width, 0.1, 0.01) << "a one-dot pen is one dot of the printer wide";
    const TPdfStroke* curve = StrokeNear(strokes, 20, 130, 80, 130);
    ASSERT_NE(curve, nullptr);
    EXPECT_TRUE(curve->Curve) << "a Bezier curve stays a curve";
    const auto curves = std::count_if(strokes.begin(), strokes.end(), [](const TPdfStroke& s) {
        return s.Curve && s.X1 >= 19.9 && s.X1 <= 60.1 && s.Y1 >= 79.9 && s.Y1 <= 100.1;
    });
    EXPECT_GE(curves, 4) << "the ellipse is drawn in curves";
}

TEST(Printer, ARasterModeBecomesPixelsOnlyWhereItsCallDraws)
{
    // A blue square; an inverting line across it and the paper; a bitmap ANDed onto its corner.
    TBitmap stamp(20, 20);
    stamp.GetCanvas()->Brush->SetColor(clRed);
    stamp.GetCanvas()->FillRect(Rect(5, 5, 15, 15));
    auto walk = [&](TCanvas& c) {
        c.Brush->SetColor(clBlue);
        c.FillRect(Rect(10, 10, 60, 60));
        c.Pen->SetColor(clBlack);
        c.Pen->SetMode(pmNot);
        c.MoveTo(0, 35);
        c.LineTo(100, 35);
        c.Pen->SetMode(pmCopy);
        c.CopyMode = cmSrcAnd;
        c.Draw(50, 50, stamp);
        c.CopyMode = cmSrcCopy;
        c.Pen->SetColor(clGreen);
        c.MoveTo(0, 80);
        c.LineTo(100, 80);
    };
    auto print = [&](TPrinter& p) {
        p.SetResolution(100);
        p.BeginDoc();
        walk(*p.GetCanvas());
        p.EndDoc();
    };
    TPrinter preview;
    preview.PreviewOnly = true;
    print(preview);
    ASSERT_EQ(preview.PageCount(), 1);
    const std::unique_ptr<TBitmap> page = preview.Pages[0]->ToBitmap();
    EXPECT_EQ(page->GetPixel(80, 35), clBlack) << "the paper inverted by the line";
    EXPECT_EQ(page->GetPixel(20, 34), clBlue) << "the line's picture leaves the square beside the line";
    EXPECT_EQ(page->GetPixel(20, 36), clBlue);
    EXPECT_EQ(page->GetPixel(52, 52), clBlue) << "the bitmap's white leaves the square";
    EXPECT_EQ(page->GetPixel(62, 62), clRed) << "the bitmap's red on the paper";
    EXPECT_EQ(page->GetPixel(68, 68), clWhite);
    EXPECT_EQ(page->GetPixel(50, 80), clGreen) << "the drawing goes on after the raster calls";

    const std::string file = TempPath("raster-calls.pdf");
    TPrinter job;
    job.FileName = file;
    print(job);
    EXPECT_EQ(PdfImageCount(file), 2) << "one picture for each raster call, none for the page";
    ASSERT_NE(StrokeNear(PdfStrokes(file, 1), 0, 80 * 0.254, 100 * 0.254, 80 * 0.254), nullptr);
}

TEST(Printer, TheChosenPrintersEdgesShapeThePageAlsoInAFile)
{
    // One printer that cannot reach 4.2 mm at the sides, 6 mm at the top and 8 mm at the bottom.
    SetPrinterSystem(std::make_unique<TEdgedPrinters>(std::vector<std::string>{"Office"}, TRect{42, 60, 42, 80}));
    TPrinter p;
    p.SetResolution(254);
    struct Case {
        const char* Name;
        TPrinterOrientation Orientation;
        int PaperW, PaperH, Left, Top, Right, Bottom;
    } cases[] = {
        {"portrait", poPortrait, 2100, 2970, 42, 60, 42, 80},
        {"landscape: the portrait's bottom edge at the left", poLandscape, 2970, 2100, 80, 42, 60, 42},
    };
    for (const Case& k : cases) {
        p.SetOrientation(k.Orientation);
        TCanvas& dc = p.DeviceContext();
        EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER) << k.Name;
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), k.PaperW) << k.Name;
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), k.PaperH) << k.Name;
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), k.Left) << k.Name;
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), k.Top) << k.Name;
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), k.PaperW - k.Left - k.Right) << k.Name;
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), k.PaperH - k.Top - k.Bottom) << k.Name;
        EXPECT_GT(dc.TextWidth("Wy"), 0) << "the device context measures texts";
    }
    p.SetOrientation(poPortrait);
    EXPECT_THROW(p.BeginDoc(), EPrinter) << "a printer the print system does not have";
    const std::string file = TempPath("edged.pdf");
    p.FileName = file;
    p.BeginDoc();
    p.GetCanvas()->Pen->SetColor(clBlack);
    p.GetCanvas()->MoveTo(0, 0);
    p.GetCanvas()->LineTo(1000, 0);
    p.EndDoc();
    EXPECT_NE(StrokeNear(PdfStrokes(file, 1), 4.2, 6, 104.2, 6), nullptr) << "the page starts at the printer's edges";
    SetPrinterSystem(nullptr);
}

TEST(PrinterList, ThePdfWriterIsListedLastAndPrintsIntoFilesOnly)
{
    SetPrinterSystem(nullptr);
    TPrinterSystem& system = PrinterSystem();
    const std::vector<std::string> names = system.PrinterNames();
    ASSERT_FALSE(names.empty());
    const int pdf = static_cast<int>(names.size()) - 1;
    EXPECT_EQ(names.back(), "PDF-файл");
    EXPECT_TRUE(system.WritesPdf(pdf));
    EXPECT_EQ(system.UnprintableMargins(pdf), (TRect{0, 0, 0, 0})) << "a file reaches every edge";
    std::vector<int16_t> papers;
    for (const TPrinterPaper& paper : system.Papers(pdf)) papers.push_back(paper.Number);
    EXPECT_NE(std::find(papers.begin(), papers.end(), 9), papers.end()) << "A4";
    EXPECT_NE(std::find(papers.begin(), papers.end(), 8), papers.end()) << "A3";
    if (pdf == 0) {
        EXPECT_EQ(system.DefaultPrinter(), 0) << "a machine without printers prints to PDF";
        EXPECT_EQ(ChosenPrinterIndex(), 0);
    }
    SetCurrentPrinterIndex(pdf);
    TPrinter job;
    EXPECT_THROW(job.BeginDoc(), EPrinter) << "no file named";
    job.FileName = TempPath("pdf-writer.pdf");
    job.BeginDoc();
    job.EndDoc();
    EXPECT_EQ(PdfPages(job.FileName), 1);
    SetCurrentPrinterIndex(-1);
}

TEST(Canvas, ArcsRunCounterClockwiseBetweenTheRadials)
{
    // A circle of radius 10 around (10, 10): east is (20, 10), north (10, 0).
    struct Case {
        const char* Name;
        TPoint Start, End;
        TPoint Drawn, Empty;
    } cases[] = {
        {"north-east quarter", {20, 10}, {10, 0}, {17, 3}, {17, 17}},
        {"the other three quarters", {10, 0}, {20, 10}, {3, 17}, {17, 3}},
        {"the radials' points need not lie on the curve", {40, 10}, {10, -30}, {17, 3}, {3, 3}},
        {"the same radial twice is the whole ellipse", {20, 10}, {30, 10}, {3, 3}, {10, 10}},
    };
    for (const Case& k : cases) {
        TBitmap b(21, 21);
        TCanvas& c = *b.GetCanvas();
        c.Pen->SetColor(clBlack);
        c.Arc(0, 0, 21, 21, k.Start.X, k.Start.Y, k.End.X, k.End.Y);
        EXPECT_GT(CountColor(b, Bounds(k.Drawn.X - 1, k.Drawn.Y - 1, 3, 3), clBlack), 0) << k.Name;
        EXPECT_EQ(CountColor(b, Bounds(k.Empty.X - 1, k.Empty.Y - 1, 3, 3), clBlack), 0) << k.Name;
    }
}

TEST(Canvas, PiesAndChordsFillTheirPartOfTheEllipse)
{
    TBitmap pie(41, 41);
    TCanvas& c = *pie.GetCanvas();
    c.Pen->SetColor(clBlack);
    c.Brush->SetColor(clRed);
    c.Pie(0, 0, 41, 41, 40, 20, 20, 0);
    EXPECT_EQ(pie.GetPixel(26, 14), clRed) << "inside the north-east sector";
    EXPECT_EQ(pie.GetPixel(14, 14), clWhite);
    EXPECT_EQ(pie.GetPixel(26, 26), clWhite);
    EXPECT_EQ(pie.GetPixel(20, 10), clBlack) << "the line to the centre";

    TBitmap chord(41, 41);
    TCanvas& d = *chord.GetCanvas();
    d.Pen->SetColor(clBlack);
    d.Brush->SetColor(clRed);
    d.Chord(0, 0, 41, 41, 40, 20, 20, 0);
    EXPECT_EQ(chord.GetPixel(32, 8), clRed) << "between the arc and the chord";
    EXPECT_EQ(chord.GetPixel(25, 15), clWhite) << "on the centre's side of the chord";
    EXPECT_EQ(chord.GetPixel(30, 10), clBlack) << "the chord itself";
}

TEST(Canvas, PolyBezierPassesThroughItsEndsAndBendsTowardsItsControls)
{
    TBitmap b(41, 21);
    TCanvas& c = *b.GetCanvas();
    c.Pen->SetColor(clBlack);
    c.PolyBezier({{0, 18}, {10, 0}, {30, 0}, {40, 18}});
    EXPECT_EQ(b.GetPixel(0, 18), clBlack);
    // The middle of the curve lies at 3/4 of the way to the control points: y = 18 - 13.5.
    EXPECT_GT(CountColor(b, Rect(19, 3, 22, 6), clBlack), 0);
    EXPECT_EQ(CountColor(b, Rect(15, 8, 26, 18), clBlack), 0);
    c.PolyBezier({{0, 0}, {1, 1}});
    EXPECT_EQ(b.GetPixel(0, 0), clWhite) << "too few points draw nothing";
}
