// The canvas's device context as the older engine drives it: realised isotropic extents,
// pixels under a mapping, rotated texts, saved states and objects selected by handle.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "TestObjects16.h"
#include "common/TestUtil.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "drawing16/DrawWnd.h"
#include "platform/gui/DeviceContext.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Printers.h"

namespace {

// A white bitmap whose canvas maps one logical unit to 1 / scale pixels, from (0, 0).
std::unique_ptr<TBitmap> DcBitmap(int w, int h, int unitsPerTenPixels = 10)
{
    auto b = std::make_unique<TBitmap>(w, h);
    TCanvas& c = *b->GetCanvas();
    c.Brush->SetColor(clWhite);
    c.FillRect({0, 0, w, h});
    SetMapMode(c, MM_ANISOTROPIC);
    SetWindowExtEx(c, unitsPerTenPixels, unitsPerTenPixels);
    SetViewportExtEx(c, 10, 10);
    return b;
}

// The bounds of the pixels that are not white.
TRect InkBounds(const TBitmap& b)
{
    TRect r{b.GetWidth(), b.GetHeight(), -1, -1};
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x)
            if (b.GetPixel(x, y) != clWhite) {
                r.Left = std::min(r.Left, x);
                r.Top = std::min(r.Top, y);
                r.Right = std::max(r.Right, x + 1);
                r.Bottom = std::max(r.Bottom, y + 1);
            }
    return r;
}

} // namespace

TEST(DeviceContext16, DrawingWindowReadsTheRealisedIsotropicExtents)
{
    // Client size, scale -> realised window and viewport extents and the scales read back.
    const struct {
        int w, h;
        double scale;
        TSize wext, vext;
        double xscale, yscale;
    } cases[] = {
        {200, 150, 1.0, {100, 75}, {100, 75}, 1.0, 1.0},
        // 187.5 rounds to the even 188; the Y axis would be shorter, so X keeps its extent.
        {200, 150, 2.5, {250, 188}, {100, 75}, 2.5, 188.0 / 75},
        // 100.5 and 75.5 round to 100 and 76; X would be longer and shrinks to 99.
        {201, 151, 0.3, {30, 23}, {99, 76}, 30.0 / 99, 23.0 / 76},
        {640, 480, 10.0, {3200, 2400}, {320, 240}, 10.0, 10.0},
        {333, 100, 3.3, {548, 165}, {166, 50}, 548.0 / 166, 3.3},
    };
    TForm form(nullptr);
    form.SetBounds(0, 0, 800, 600);
    TDrawWnd16 wnd(&form);
    wnd.SetParent(&form);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.scale));
        wnd.SetBounds(0, 0, c.w, c.h);
        wnd.Scale = c.scale;
        TCanvas& dc = *wnd.GetCanvas();
        wnd.PrepareDC(dc);
        EXPECT_EQ(GetWindowExt(dc), c.wext);
        EXPECT_EQ(GetViewportExt(dc), c.vext);
        EXPECT_DOUBLE_EQ(wnd.XScale, c.xscale);
        EXPECT_DOUBLE_EQ(wnd.YScale, c.yscale);
        // The drawing space's origin lies at DrawOffset / scale from the window's corner.
        EXPECT_EQ(LPtoDP(dc, {-64000, -64000}).X, 0);
        SetMapMode(dc, MM_TEXT);
    }
}

TEST(DeviceContext16, IsotropicModeStartsMetricWithYUpward)
{
    TBitmap b(100, 50);
    TCanvas& c = *b.GetCanvas();
    EXPECT_EQ(SetMapMode(c, MM_ISOTROPIC), MM_TEXT);
    // 100 pixels at 96 per inch are 26.46 mm.
    EXPECT_EQ(GetWindowExt(c), (TSize{265, 132}));
    EXPECT_EQ(GetViewportExt(c).cy, -50);
    EXPECT_FALSE(SetWindowExtEx(c, 0, 5));
    SetMapMode(c, MM_TEXT);
    EXPECT_EQ(GetWindowExt(c), (TSize{1, 1}));
    EXPECT_TRUE(SetWindowExtEx(c, 7, 7));
    EXPECT_EQ(GetWindowExt(c), (TSize{1, 1}));
}

TEST(DeviceContext16, ZeroWidthPenDrawsOnePixelAtAnyZoom)
{
    for (int units : {1, 3, 10, 40}) {
        SCOPED_TRACE(units);
        auto b = DcBitmap(100, 60, units);
        TCanvas& c = *b->GetCanvas();
        c.Pen->SetWidth(0);
        // From device (10, 20) to (30, 20): the end point is left out.
        c.MoveTo(units, 2 * units);
        c.LineTo(3 * units, 2 * units);
        EXPECT_EQ(InkBounds(*b), (TRect{10, 20, 30, 21}));
        EXPECT_EQ(CountColor(*b, {0, 0, 100, 60}, clBlack), 20);
    }
}

// The six hatched brushes keep an 8-pixel pattern on the device whatever the mapping: a
// rectangle filled at 4 units a pixel shows the very pixels of one filled unmapped.
TEST(DeviceContext16, HatchedBrushesRepeatEveryEightDevicePixelsAtAnyZoom)
{
    for (TBrushStyle style : {bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross}) {
        SCOPED_TRACE(static_cast<int>(style));
        auto plain = DcBitmap(64, 64, 10);
        auto zoomed = DcBitmap(64, 64, 40);
        for (auto* b : {plain.get(), zoomed.get()}) {
            TCanvas& c = *b->GetCanvas();
            c.Brush->SetColor(clBlack);
            c.Brush->SetStyle(style);
        }
        plain->GetCanvas()->FillRect({0, 0, 64, 64});
        zoomed->GetCanvas()->FillRect({0, 0, 256, 256});
        const int ink = CountColor(*plain, {0, 0, 64, 64}, clBlack);
        EXPECT_GT(ink, 0);
        EXPECT_LT(ink, 64 * 64 / 2);
        int differing = 0, offPeriod = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool a = plain->GetPixel(x, y) == clBlack;
                differing += a != (zoomed->GetPixel(x, y) == clBlack);
                if (x + 8 < 64 && y + 8 < 64)
                    offPeriod += a != (plain->GetPixel(x + 8, y) == clBlack) || a != (plain->GetPixel(x, y + 8) == clBlack);
            }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(offPeriod, 0);
    }
}

TEST(DeviceContext16, PenWidthsAndRectangleEdgesFollowTheMapping)
{
    // Two logical units a pixel: a rectangle from (20, 20) to (60, 40) covers device 10..29 by
    // 10..19, its right and bottom edges left out.
    auto b = DcBitmap(60, 40, 20);
    TCanvas& c = *b->GetCanvas();
    c.Pen->SetWidth(0);
    c.Brush->SetStyle(bsClear);
    c.Rectangle(20, 20, 60, 40);
    EXPECT_EQ(InkBounds(*b), (TRect{10, 10, 30, 20}));
    EXPECT_EQ(b->GetPixel(29, 15), clBlack);
    EXPECT_EQ(b->GetPixel(30, 15), clWhite);
    EXPECT_EQ(b->GetPixel(15, 20), clWhite);
    EXPECT_EQ(b->GetPixel(15, 15), clWhite);

    // A width of 6 logical units is 3 pixels.
    auto wide = DcBitmap(60, 40, 20);
    TCanvas& w = *wide->GetCanvas();
    w.Pen->SetWidth(6);
    w.MoveTo(20, 40);
    w.LineTo(100, 40);
    const TRect ink = InkBounds(*wide);
    EXPECT_EQ(ink.Height(), 3);
    EXPECT_EQ(w.Pen->GetWidth(), 6);

    // SetPixelV and the pixel read back go through the mapping too.
    SetPixelV(w, 10, 10, clRed);
    EXPECT_EQ(wide->GetPixel(5, 5), clRed);
    EXPECT_EQ(w.GetPixel(10, 10), clRed);
}

TEST(DeviceContext16, TextsTurnAboutTheTopLeftOfTheirCell)
{
    const struct {
        int angle;
    } cases[] = {{0}, {300}, {900}};
    for (const auto& a : cases) {
        SCOPED_TRACE(a.angle);
        auto b = DcBitmap(200, 200, 20);
        TCanvas& c = *b->GetCanvas();
        c.Font->SetName("DejaVu Sans");
        c.Font->SetHeight(-40);
        c.Font->SetOrientation(a.angle);
        c.Brush->SetStyle(bsClear);
        SetBkMode(c, TRANSPARENT);
        const TSize ext = GetTextExtentPoint32(c, "HHHH");
        c.TextOut(200, 200, "HHHH");
        const TRect ink = InkBounds(*b);
        ASSERT_GT(ink.Right, ink.Left);
        // (200, 200) is device (100, 100); the extent is in logical units.
        const double w = ext.cx / 2.0, h = ext.cy / 2.0;
        const double rad = a.angle / 10.0 * M_PI / 180;
        // The cell's corners turned counter-clockwise about (100, 100).
        EXPECT_GE(ink.Left, 99);
        EXPECT_GE(ink.Top, std::floor(100 - w * std::sin(rad)) - 1);
        EXPECT_LE(ink.Right, std::ceil(100 + w * std::cos(rad) + h * std::sin(rad)) + 1);
        EXPECT_LE(ink.Bottom, std::ceil(100 + h * std::cos(rad)) + 1);
        if (a.angle == 900) {
            EXPECT_LE(ink.Bottom, 101);
        }
        if (a.angle == 0) {
            EXPECT_GE(ink.Top, 100);
        }
    }
}

TEST(DeviceContext16, TextExtentAndClipBoxAreInLogicalUnits)
{
    TBitmap plain(200, 100);
    plain.GetCanvas()->Font->SetHeight(-20);
    const TSize device = plain.GetCanvas()->TextExtent("Scale");
    auto b = DcBitmap(200, 100, 40);
    TCanvas& c = *b->GetCanvas();
    c.Font->SetHeight(-80);
    const TSize logical = GetTextExtentPoint32(c, "Scale");
    EXPECT_NEAR(logical.cx, device.cx * 4, 4);
    EXPECT_NEAR(logical.cy, device.cy * 4, 4);
    SetViewportOrgEx(c, 10, 0);
    EXPECT_EQ(GetClipBox(c), (TRect{-40, 0, 760, 400}));
    c.IntersectClipRect({0, 0, 80, 80});
    EXPECT_EQ(GetClipBox(c), (TRect{0, 0, 80, 80}));
}

TEST(DeviceContext16, SavedStatesAndSelectedObjectsComeBack)
{
    auto b = DcBitmap(50, 50, 20);
    TCanvas& c = *b->GetCanvas();
    c.Pen->SetColor(clBlue);
    const int level = SaveDC(c);
    SetMapMode(c, MM_ISOTROPIC);
    SetWindowExtEx(c, 1, 1);
    SetViewportExtEx(c, 5, 5);
    SetROP2(c, R2_NOT);
    HPEN red = CreatePen(PS_DOT, 0, clRed);
    HBRUSH none = GetStockObject(NULL_BRUSH);
    HGDIOBJ oldPen = SelectObject(c, red);
    HGDIOBJ oldBrush = SelectObject(c, none);
    EXPECT_EQ(c.Pen->GetColor(), clRed);
    EXPECT_EQ(c.Pen->GetStyle(), psDot);
    EXPECT_EQ(c.Brush->GetStyle(), bsClear);
    EXPECT_FALSE(DeleteObject(red)); // still selected
    SaveDC(c);
    SelectObject(c, oldPen);
    SelectObject(c, oldBrush);
    EXPECT_EQ(c.Pen->GetColor(), clBlue);
    EXPECT_TRUE(RestoreDC(c, -1));
    EXPECT_EQ(c.Pen->GetColor(), clRed);
    EXPECT_TRUE(RestoreDC(c, level));
    EXPECT_EQ(GetMapMode(c), MM_ANISOTROPIC);
    EXPECT_EQ(GetWindowExt(c), (TSize{20, 20}));
    EXPECT_EQ(GetROP2(c), R2_COPYPEN);
    EXPECT_EQ(c.Pen->GetColor(), clBlue);
    EXPECT_FALSE(RestoreDC(c, level));
    EXPECT_TRUE(DeleteObject(red));
    // Wider than a pixel, a dotted pen draws solid.
    HPEN wide = CreatePen(PS_DOT, 3, clRed);
    SelectObject(c, wide);
    EXPECT_EQ(c.Pen->GetStyle(), psSolid);
    SelectObject(c, GetStockObject(BLACK_PEN));
    EXPECT_TRUE(DeleteObject(wide));
}

TEST(DeviceContext16, InvertedOutlineDrawnTwiceLeavesTheBackBufferAsItWas)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    TDrawWnd16 wnd(&form);
    wnd.SetParent(&form);
    wnd.SetBounds(0, 0, 200, 150);
    form.Show();
    TCanvas& dc = *wnd.GetCanvas();
    // The back buffer's pixels, read in device units whatever the mapping is.
    auto snapshot = [&] {
        const int saved = SaveDC(dc);
        SetMapMode(dc, MM_TEXT);
        SetViewportOrgEx(dc, 0, 0);
        auto shot = std::make_unique<TBitmap>(200, 150);
        shot->GetCanvas()->CopyRect({0, 0, 200, 150}, dc, {0, 0, 200, 150});
        RestoreDC(dc, saved);
        return shot;
    };
    dc.Brush->SetColor(clYellow);
    dc.FillRect({0, 0, 200, 150});
    dc.Pen->SetColor(clBlue);
    dc.MoveTo(0, 75);
    dc.LineTo(200, 75);
    const auto before = snapshot();
    const int blueBefore = CountColor(*before, {0, 0, 200, 150}, clBlue);
    for (double scale : {0.5, 3.0}) {
        wnd.SetScale(scale);
        const int saved = SaveDC(dc);
        wnd.PrepareDC(dc);
        dc.Pen->SetWidth(0);
        dc.Pen->SetStyle(psDot);
        dc.Brush->SetStyle(bsClear);
        SetROP2(dc, R2_NOT);
        for (int pass = 0; pass < 2; ++pass) {
            dc.Rectangle(-64000 + 10, -64000 + 10, -64000 + 120, -64000 + 90);
            dc.MoveTo(-64000, -64000);
            dc.LineTo(-64000 + 150, -64000 + 100);
            // Yellow turns blue where the outline passes, and the blue line yellow.
            if (pass == 0) {
                EXPECT_GT(std::abs(CountColor(*snapshot(), {0, 0, 200, 150}, clBlue) - blueBefore), 50);
            }
        }
        RestoreDC(dc, saved);
    }
    const auto after = snapshot();
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(after->GetPixel(x, y), before->GetPixel(x, y)) << x << "," << y;
}

TEST(DeviceContext16, SameDrawingWalkOnABitmapAndAPrinterPage)
{
    RegisterTestObjects16();
    TVectPicture16 picture(nullptr);
    auto layer = std::make_unique<TLayer16>(nullptr);
    layer->NameStr = "0";
    layer->SetPenWidth(0);
    layer->SetBrushStyle(bsClear);
    layer->AddObject(new TTestBox16(10, 10, 40, 20));
    layer->AddObject(new TTestBox16(60, 10, 30, 20));
    picture.AddLayer(std::move(layer));
    auto walk = [&](TCanvas& c, int pixelsPerTenUnits) {
        SetMapMode(c, MM_ISOTROPIC);
        SetWindowExtEx(c, 10, 10);
        SetViewportExtEx(c, pixelsPerTenUnits, pixelsPerTenUnits);
        picture.PaintForPrint(c, true);
    };
    TBitmap b(100, 40);
    walk(*b.GetCanvas(), 10);
    TPrinter printer;
    printer.PreviewOnly = true;
    printer.SetResolution(192);
    printer.SetPaperSize(30, 20);
    printer.BeginDoc();
    TCanvas& page = *printer.GetCanvas();
    EXPECT_EQ(GetDeviceCaps(page, TECHNOLOGY), DT_RASPRINTER);
    walk(page, 20);
    printer.EndDoc();
    ASSERT_EQ(printer.PageCount(), 1);
    EXPECT_FALSE(picture.Printing);
    const TRect onBitmap = InkBounds(b);
    const std::unique_ptr<TBitmap> printed = printer.Pages[0]->ToBitmap();
    const TRect onPage = InkBounds(*printed);
    EXPECT_EQ(onBitmap, (TRect{10, 10, 90, 30}));
    // Twice the pixels per unit on the page: twice the size, the same one-pixel lines.
    EXPECT_EQ(onPage.Width(), 160);
    EXPECT_EQ(onPage.Height(), 40);
    EXPECT_EQ(CountColor(b, {0, 0, 100, 40}, clBlack), 2 * (40 + 20 - 2) + 2 * (30 + 20 - 2));
    EXPECT_EQ(CountColor(*printed, onPage, clBlack), 2 * (80 + 40 - 2) + 2 * (60 + 40 - 2));
}
