// A picture to look at: zero-width lines, round rectangles and turned texts drawn through two
// mappings of the same logical drawing.
#include <gtest/gtest.h>

#include "common/TestUtil.h"
#include "platform/gui/DeviceContext.h"

namespace {

void MappingShotDrawing(TCanvas& c)
{
    c.Pen->SetWidth(0);
    c.Pen->SetColor(clBlack);
    c.Brush->SetStyle(bsClear);
    for (int i = 0; i < 8; ++i) {
        c.MoveTo(20, 20 + i * 30);
        c.LineTo(380, 20 + i * 45);
    }
    c.Pen->SetColor(clBlue);
    c.RoundRect(40, 300, 200, 380, 40, 40);
    c.Brush->SetStyle(bsSolid);
    c.Brush->SetColor(clAqua);
    c.RoundRect(220, 300, 380, 380, 80, 40);
    c.Brush->SetStyle(bsClear);
    SetBkMode(c, TRANSPARENT);
    c.Font->SetName("DejaVu Sans");
    c.Font->SetHeight(-28);
    c.Font->SetColor(clRed);
    for (int angle : {0, 300, 900}) {
        c.Font->SetOrientation(angle);
        c.TextOut(30 + angle / 3, 250, "Angle " + std::to_string(angle / 10));
    }
    c.Font->SetOrientation(0);
}

} // namespace

TEST(MappingScreenshot16, LinesRoundRectanglesAndTextsAtTwoMappings)
{
    // Left: one unit a pixel; right: isotropic at two units a pixel, Y shifted down.
    TBitmap b(600, 420);
    TCanvas& c = *b.GetCanvas();
    c.Brush->SetColor(clWhite);
    c.FillRect({0, 0, 600, 420});
    const int saved = SaveDC(c);
    SetMapMode(c, MM_ANISOTROPIC);
    SetWindowExtEx(c, 1, 1);
    SetViewportExtEx(c, 1, 1);
    MappingShotDrawing(c);
    RestoreDC(c, saved);
    SaveDC(c);
    SetMapMode(c, MM_ISOTROPIC);
    SetWindowExtEx(c, 2, 2);
    SetViewportExtEx(c, 1, 1);
    SetViewportOrgEx(c, 400, 100);
    MappingShotDrawing(c);
    RestoreDC(c, -1);
    b.SaveToFile(ScreenshotPath("drawing16-mappings.png"));

    // The first line runs from (20, 20) on the left and from (410, 110) at half size.
    EXPECT_EQ(b.GetPixel(20, 20), clBlack);
    EXPECT_EQ(b.GetPixel(410, 110), clBlack);
    EXPECT_EQ(b.GetPixel(20, 19), clWhite);
    // The filled round rectangle's middle.
    EXPECT_EQ(b.GetPixel(300, 340), clAqua);
    EXPECT_EQ(b.GetPixel(400 + 150, 100 + 170), clAqua);
    EXPECT_GT(CountColor(b, {0, 0, 400, 420}, clRed), 100);
    EXPECT_GT(CountColor(b, {400, 0, 600, 420}, clRed), 30);
}
