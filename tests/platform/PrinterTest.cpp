// Paint devices: one drawing walk on the screen, a printer page (PDF) and print-preview page
// bitmaps, each with its own device capabilities; arcs, pies, chords and Bezier curves.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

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

TEST(Printer, PreviewPagesAreBitmapsWithThePrintersCaps)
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
    TBitmap& first = *p.Pages[0];
    EXPECT_EQ(CountColor(first, Rect(90, 90, 210, 210), clBlack), 100 * 100) << "an inch at 100 dpi";
    EXPECT_EQ(first.GetPixel(100, 100), clBlack);
    EXPECT_EQ(first.GetPixel(99, 100), clWhite);
    EXPECT_EQ(GetDeviceCaps(*first.GetCanvas(), LOGPIXELSX), 100) << "a page keeps its device";
    EXPECT_EQ(CountColor(*p.Pages[1], Rect(0, 0, 60, 1), clBlack), 50) << "each page starts blank";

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
