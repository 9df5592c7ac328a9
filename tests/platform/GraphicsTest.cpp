// The canvas draws as the classic desktop does: pixel edges, raster modes, bitmap operations,
// text layout and clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Utf8.h"

namespace {

std::unique_ptr<TBitmap> WhiteBitmap(int w, int h)
{
    auto b = std::make_unique<TBitmap>(w, h);
    b->GetCanvas()->Brush->SetColor(clWhite);
    b->GetCanvas()->FillRect(Rect(0, 0, w, h));
    return b;
}

} // namespace

TEST(Colors, SystemColorsResolveAndPlainColorsPass)
{
    EXPECT_EQ(ColorToRGB(clRed), 0x0000FF);
    EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFF);
    EXPECT_EQ(ColorToRGB(clWindowText), 0x000000);
    EXPECT_EQ(ColorToRGB(clBtnFace), GetSysColor(COLOR_BTNFACE));
    EXPECT_LT(clBtnFace, 0);
    EXPECT_EQ(ColorToRGB(clNone), clNone);
}

TEST(Fonts, PointsAndPixelHeightsConvertAtTheScreenResolution)
{
    TFont f;
    EXPECT_EQ(f.GetSize(), 8);
    EXPECT_EQ(f.GetHeight(), -11);
    f.SetSize(10);
    EXPECT_EQ(f.GetHeight(), -13);
    f.SetHeight(-16);
    EXPECT_EQ(f.GetSize(), 12);
    int changes = 0;
    f.OnChange = [&](TObject*) { ++changes; };
    f.SetStyle(fsBold);
    f.SetStyle(fsBold);
    EXPECT_EQ(changes, 1);
}

TEST(Fonts, SizesBeyondWhatAFontTakesAreClamped)
{
    const struct {
        int points, size;
    } cases[] = {{1610612736, 1638}, {-1610612736, -1638}, {INT_MAX, 1638}, {INT_MIN, -1638}, {1638, 1638}};
    for (const auto& k : cases) {
        TFont f;
        f.SetSize(k.points);
        EXPECT_EQ(f.GetSize(), k.size) << k.points;
    }
    TFont f;
    f.SetHeight(INT_MIN);
    EXPECT_EQ(f.GetSize(), 1638);
    f.SetPixelsPerInch(INT_MAX);
    f.SetSize(1000);
    EXPECT_GT(f.GetHeight(), -INT_MAX - 1);
    EXPECT_LT(f.GetHeight(), 0);
}

TEST(Canvas, RectangleCoversUpToButNotIncludingItsRightAndBottomEdges)
{
    auto b = WhiteBitmap(20, 20);
    TCanvas* c = b->GetCanvas();
    c->Pen->SetColor(clRed);
    c->Brush->SetColor(clBlue);
    c->Rectangle(2, 3, 10, 12);
    struct { int x, y; TColor want; } cases[] = {
        {2, 3, clRed}, {9, 3, clRed}, {2, 11, clRed}, {9, 11, clRed},  // corners of the outline
        {10, 5, clWhite}, {5, 12, clWhite},                              // just outside
        {3, 4, clBlue}, {8, 10, clBlue},                                 // inside
    };
    for (const auto& k : cases) EXPECT_EQ(b->GetPixel(k.x, k.y), k.want) << k.x << "," << k.y;
}

TEST(Canvas, LineToLeavesOutItsEndPoint)
{
    auto b = WhiteBitmap(20, 20);
    TCanvas* c = b->GetCanvas();
    c->Pen->SetColor(clBlack);
    c->MoveTo(2, 5);
    c->LineTo(10, 5);
    EXPECT_EQ(b->GetPixel(2, 5), clBlack);
    EXPECT_EQ(b->GetPixel(9, 5), clBlack);
    EXPECT_EQ(b->GetPixel(10, 5), clWhite);
    EXPECT_EQ(c->GetPenPos(), Point(10, 5));
}

TEST(Canvas, XorPenDrawnTwiceLeavesThePictureAsItWas)
{
    auto b = WhiteBitmap(20, 20);
    TCanvas* c = b->GetCanvas();
    c->Brush->SetColor(clYellow);
    c->FillRect(Rect(0, 0, 10, 20));
    c->Pen->SetMode(pmXor);
    c->Pen->SetColor(clWhite);
    c->MoveTo(0, 8);
    c->LineTo(20, 8);
    EXPECT_EQ(b->GetPixel(5, 8), ColorToRGB(clYellow) ^ 0xFFFFFF);
    EXPECT_EQ(b->GetPixel(15, 8), clBlack);
    c->MoveTo(0, 8);
    c->LineTo(20, 8);
    EXPECT_EQ(b->GetPixel(5, 8), clYellow);
    EXPECT_EQ(b->GetPixel(15, 8), clWhite);

    c->Pen->SetMode(pmNot);
    c->Brush->SetStyle(bsClear);
    c->Rectangle(0, 0, 20, 20);
    EXPECT_EQ(b->GetPixel(0, 0), clBlue);
    EXPECT_EQ(b->GetPixel(19, 0), clBlack);
    EXPECT_EQ(b->GetPixel(5, 5), clYellow);
}

TEST(Canvas, OnePixelLinesKeepTheEndPointRuleInEveryDirection)
{
    struct { TPoint From, To; } lines[] = {
        {{10, 10}, {18, 10}}, {{10, 10}, {2, 10}}, {{10, 10}, {10, 18}}, {{10, 10}, {10, 2}},
        {{10, 10}, {18, 18}}, {{10, 10}, {2, 2}}, {{10, 10}, {18, 2}}, {{10, 10}, {2, 18}},
        {{10, 10}, {19, 13}}, {{10, 10}, {1, 6}}, {{10, 10}, {12, 1}}, {{10, 10}, {6, 19}},
        {{10, 10}, {16, 13}}, {{16, 13}, {10, 10}},
    };
    for (const auto& l : lines) {
        auto copy = WhiteBitmap(21, 21);
        auto inverted = WhiteBitmap(21, 21);
        copy->GetCanvas()->Pen->SetColor(clBlack);
        inverted->GetCanvas()->Pen->SetMode(pmXor);
        inverted->GetCanvas()->Pen->SetColor(clWhite);
        for (TBitmap* b : {copy.get(), inverted.get()}) {
            b->GetCanvas()->MoveTo(l.From.X, l.From.Y);
            b->GetCanvas()->LineTo(l.To.X, l.To.Y);
        }
        const std::string at = std::to_string(l.To.X) + "," + std::to_string(l.To.Y);
        EXPECT_EQ(copy->GetPixel(l.From.X, l.From.Y), clBlack) << "the start is drawn, to " << at;
        EXPECT_EQ(copy->GetPixel(l.To.X, l.To.Y), clWhite) << "the end is left out, to " << at;
        const int n = std::max(std::abs(l.To.X - l.From.X), std::abs(l.To.Y - l.From.Y));
        EXPECT_EQ(CountColor(*copy, Rect(0, 0, 21, 21), clBlack), n) << "one pixel a step, to " << at;
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 21; ++x)
                ASSERT_EQ(inverted->GetPixel(x, y), copy->GetPixel(x, y)) << "XOR and copy pens agree at " << x << "," << y;
    }
}

TEST(Canvas, LinesReachingFarOutDrawWhatShowsAtOnce)
{
    auto b = WhiteBitmap(20, 20);
    TCanvas* c = b->GetCanvas();
    c->Pen->SetMode(pmNot);
    c->MoveTo(-2000000000, 5);
    c->LineTo(2000000000, 5);
    EXPECT_EQ(CountColor(*b, Rect(0, 0, 20, 20), clBlack), 20);
    c->MoveTo(7, 2000000000);
    c->LineTo(8, -2000000000);
    EXPECT_EQ(CountColor(*b, Rect(0, 0, 20, 20), clBlack), 20 + 20 - 2) << "the crossing inverted twice";
}

TEST(Canvas, InvertingOutlinesTouchEachPixelOnce)
{
    auto b = WhiteBitmap(30, 30);
    TCanvas* c = b->GetCanvas();
    c->Pen->SetMode(pmXor);
    c->Pen->SetColor(clWhite);
    const std::vector<TPoint> outline{{2, 2}, {22, 2}, {22, 12}, {2, 12}, {2, 2}};
    c->Polyline(outline);
    EXPECT_EQ(CountColor(*b, Rect(0, 0, 30, 30), clBlack), 2 * 20 + 2 * 10) << "every corner once";
    const std::vector<TPoint> slanted{{5, 20}, {25, 14}, {15, 28}, {5, 20}};
    c->Polyline(slanted);
    c->Polyline(slanted);
    c->Polyline(outline);
    EXPECT_EQ(CountColor(*b, Rect(0, 0, 30, 30), clWhite), 30 * 30) << "drawn twice, nothing is left";

    c->Pen->SetMode(pmNot);
    c->Brush->SetStyle(bsClear);
    c->IntersectClipRect(Rect(0, 0, 30, 6));
    c->Rectangle(4, 3, 9, 20);
    EXPECT_EQ(CountColor(*b, Rect(0, 0, 30, 30), clBlack), 5 + 2 * 2) << "clipped to the top band";
    c->Rectangle(4, 3, 9, 20);
    c->ResetClip();
    c->Rectangle(4, 3, 5, 4);
    EXPECT_EQ(CountColor(*b, Rect(0, 0, 30, 30), clBlack), 1) << "a one-pixel frame is one pixel";
}

TEST(Canvas, RasterOperationsCombineSourceDestinationAndBrush)
{
    // Source: left half black, right half white (a mask). Destination: red. Brush: blue.
    struct Case { const char* name; uint32_t rop; TColor left, right; } cases[] = {
        {"SRCCOPY", SRCCOPY, clBlack, clWhite},
        {"SRCAND", SRCAND, clBlack, clRed},
        {"SRCPAINT", SRCPAINT, clRed, clWhite},
        {"SRCINVERT", SRCINVERT, clRed, static_cast<TColor>(ColorToRGB(clRed) ^ 0xFFFFFF)},
        {"MERGEPAINT", MERGEPAINT, clWhite, clRed},
        // Brush where the source is white, destination where it is black.
        {"DSPDxax", 0x00E20746, clRed, clBlue},
    };
    TBitmap src(4, 2);
    src.GetCanvas()->Brush->SetColor(clBlack);
    src.GetCanvas()->FillRect(Rect(0, 0, 2, 2));
    src.GetCanvas()->Brush->SetColor(clWhite);
    src.GetCanvas()->FillRect(Rect(2, 0, 4, 2));
    for (const auto& k : cases) {
        TBitmap dst(4, 2);
        dst.GetCanvas()->Brush->SetColor(clRed);
        dst.GetCanvas()->FillRect(Rect(0, 0, 4, 2));
        dst.GetCanvas()->Brush->SetColor(clBlue);
        dst.GetCanvas()->BitBlt(0, 0, 4, 2, *src.GetCanvas(), 0, 0, k.rop);
        EXPECT_EQ(dst.GetPixel(0, 1), k.left) << k.name;
        EXPECT_EQ(dst.GetPixel(3, 1), k.right) << k.name;
    }
}

TEST(Bitmap, TransparentColorIsTheBottomLeftPixelUnlessFixed)
{
    TBitmap glyph(3, 3);
    glyph.GetCanvas()->Brush->SetColor(clLime);
    glyph.GetCanvas()->FillRect(Rect(0, 0, 3, 3));
    glyph.SetPixel(1, 1, clRed);
    EXPECT_EQ(glyph.GetTransparentColor(), clLime);
    glyph.SetTransparent(true);

    auto b = WhiteBitmap(5, 5);
    b->GetCanvas()->Draw(1, 1, glyph);
    EXPECT_EQ(b->GetPixel(1, 1), clWhite);
    EXPECT_EQ(b->GetPixel(2, 2), clRed);

    glyph.SetTransparentColor(clRed);
    EXPECT_EQ(glyph.GetTransparentColor(), clRed);
    auto b2 = WhiteBitmap(5, 5);
    b2->GetCanvas()->Draw(1, 1, glyph);
    EXPECT_EQ(b2->GetPixel(1, 1), clLime);
    EXPECT_EQ(b2->GetPixel(2, 2), clWhite);
}

TEST(Bitmap, WidthAndHeightSetOneAfterTheOtherMakeABitmapOfBoth)
{
    // Each side set alone, in either order, as forms and glyph code size their bitmaps.
    for (const bool widthFirst : {true, false}) {
        TBitmap b;
        if (widthFirst) {
            b.SetWidth(16);
            EXPECT_EQ(b.GetWidth(), 16);
            EXPECT_TRUE(b.GetEmpty());
            b.SetHeight(12);
        } else {
            b.SetHeight(12);
            EXPECT_EQ(b.GetHeight(), 12);
            b.SetWidth(16);
        }
        ASSERT_EQ(b.GetWidth(), 16) << widthFirst;
        ASSERT_EQ(b.GetHeight(), 12) << widthFirst;
        b.GetCanvas()->Brush->SetColor(clRed);
        b.GetCanvas()->FillRect(Rect(0, 0, 16, 12));
        EXPECT_EQ(b.GetPixel(15, 11), clRed) << widthFirst;
        TBitmap copy;
        copy.Assign(b);
        EXPECT_EQ(copy.GetPixel(15, 11), clRed) << widthFirst;
    }
    TBitmap halfSet;
    halfSet.SetWidth(9);
    TBitmap copy;
    copy.Assign(halfSet);
    copy.SetHeight(3);
    EXPECT_EQ(copy.GetWidth(), 9) << "a copy keeps the side set so far";
}

TEST(Bitmap, MonochromeKeepsWhiteAndBlackensEveryOtherColour)
{
    TBitmap b(4, 1);
    b.SetPixel(0, 0, clWhite);
    b.SetPixel(1, 0, clSilver);
    b.SetPixel(2, 0, clRed);
    b.SetMonochrome(true);
    EXPECT_EQ(b.GetPixelFormat(), pf1bit);
    EXPECT_EQ(b.GetPixel(0, 0), clWhite);
    EXPECT_EQ(b.GetPixel(1, 0), clBlack);
    EXPECT_EQ(b.GetPixel(2, 0), clBlack);
    b.GetCanvas()->Brush->SetColor(clYellow);
    b.GetCanvas()->FillRect(Rect(3, 0, 4, 1));
    EXPECT_EQ(b.GetPixel(3, 0), clBlack);
}

TEST(Bitmap, SavedPngAndBmpReadBackTheSamePixels)
{
    TBitmap b(6, 4);
    b.GetCanvas()->Brush->SetColor(clTeal);
    b.GetCanvas()->FillRect(Rect(0, 0, 3, 4));
    for (const char* name : {"round.png", "round.bmp"}) {
        b.SaveToFile(TempPath(name));
        TBitmap r;
        r.LoadFromFile(TempPath(name));
        EXPECT_EQ(r.GetWidth(), 6);
        EXPECT_EQ(r.GetPixel(1, 1), clTeal) << name;
        EXPECT_EQ(r.GetPixel(4, 1), clWhite) << name;
    }
    TMemoryStream ms;
    b.SaveToStream(ms);
    ms.SetPosition(0);
    TBitmap s;
    s.LoadFromStream(ms);
    EXPECT_EQ(s.GetPixel(1, 1), clTeal);
    TBitmap missing;
    EXPECT_THROW(missing.LoadFromFile(TempPath("none.bmp")), EFOpenError);
}

TEST(Canvas, ClippingAndWindowOriginMoveAndLimitDrawing)
{
    auto b = WhiteBitmap(20, 20);
    TCanvas* c = b->GetCanvas();
    c->IntersectClipRect(Rect(5, 5, 10, 10));
    c->Brush->SetColor(clBlack);
    c->FillRect(Rect(0, 0, 20, 20));
    EXPECT_EQ(CountColor(*b, Rect(0, 0, 20, 20), clBlack), 25);
    EXPECT_EQ(c->GetClipRect(), Rect(5, 5, 10, 10));

    c->ResetClip();
    c->SetWindowOrg(Point(-10, 0));  // logical (0, 0) is device (10, 0)
    c->Brush->SetColor(clRed);
    c->FillRect(Rect(0, 0, 2, 2));
    EXPECT_EQ(b->GetPixel(10, 0), clRed);
    EXPECT_EQ(b->GetPixel(0, 0), clWhite);
    EXPECT_EQ(c->GetPixel(0, 0), clRed);

    const int saved = c->SaveState();
    c->SetWindowOrg(Point(0, 0));
    c->IntersectClipRect(Rect(0, 0, 1, 1));
    c->RestoreState(saved);
    EXPECT_EQ(c->GetWindowOrg(), Point(-10, 0));
    EXPECT_EQ(c->GetClipRect(), Rect(-10, 0, 10, 20));
}

TEST(DrawText, MeasuresLinesPrefixesAndWordBreaks)
{
    TBitmap b(10, 10);
    TCanvas& c = *b.GetCanvas();
    const int lineH = c.TextHeight("Wy");
    const int wAmp = c.TextWidth("A&B");

    struct Case { const char* name; const char* text; uint32_t flags; int width; int wantW; int wantH; } cases[] = {
        {"single line", "Hello", DT_SINGLELINE, 1000, c.TextWidth("Hello"), lineH},
        {"double ampersand", "A&&B", DT_SINGLELINE, 1000, wAmp, lineH},
        {"no prefix keeps both", "A&&B", DT_SINGLELINE | DT_NOPREFIX, 1000, c.TextWidth("A&&B"), lineH},
        {"prefix underlines", "&Close", DT_SINGLELINE, 1000, c.TextWidth("Close"), lineH},
        {"line breaks", "ab\r\ncdef\nx", 0, 1000, c.TextWidth("cdef"), 3 * lineH},
        {"empty line counts", "a\r\n\r\nb", 0, 1000, c.TextWidth("a"), 3 * lineH},
        {"word break", "aaa bbb ccc", DT_WORDBREAK, c.TextWidth("aaa bbb") + 1, c.TextWidth("aaa bbb"), 2 * lineH},
        {"wide word alone", "x wwwwwwwwww y", DT_WORDBREAK, c.TextWidth("www"), c.TextWidth("wwwwwwwwww"), 3 * lineH},
        {"empty text", "", 0, 1000, 0, 0},
    };
    for (const auto& k : cases) {
        TRect r = Rect(3, 4, 3 + k.width, 4);
        const int h = DrawText(c, k.text, -1, r, k.flags | DT_CALCRECT);
        EXPECT_EQ(r.Width(), k.wantW) << k.name;
        EXPECT_EQ(r.Height(), k.wantH) << k.name;
        EXPECT_EQ(h, k.wantH) << k.name;
        EXPECT_EQ(r.Left, 3) << k.name;
    }
}

TEST(DrawText, AlignsAndPaintsInsideTheRectangleOnly)
{
    auto b = WhiteBitmap(120, 30);
    TCanvas& c = *b->GetCanvas();
    c.Font->SetColor(clBlack);
    c.Brush->SetStyle(bsClear);
    const int w = c.TextWidth("MM");
    struct { uint32_t flags; int left; } cases[] = {
        {DT_LEFT, 10}, {DT_CENTER, 10 + (100 - w) / 2}, {DT_RIGHT, 110 - w}};
    for (const auto& k : cases) {
        c.Brush->SetColor(clWhite);
        c.FillRect(Rect(0, 0, 120, 30));
        c.Brush->SetStyle(bsClear);
        TRect r = Rect(10, 0, 110, 30);
        DrawText(c, "MM", -1, r, k.flags | DT_SINGLELINE);
        int first = -1, last = -1;
        for (int x = 0; x < 120; ++x)
            for (int y = 0; y < 30; ++y)
                if (b->GetPixel(x, y) == clBlack) {
                    if (first < 0) first = x;
                    last = x;
                }
        ASSERT_GE(first, 0);
        EXPECT_GE(first, k.left) << k.flags;
        EXPECT_LE(last, k.left + w) << k.flags;
    }
}

TEST(Canvas, TextWithSolidBrushFillsItsCell)
{
    auto b = WhiteBitmap(60, 20);
    TCanvas& c = *b->GetCanvas();
    c.Brush->SetColor(clYellow);
    c.Font->SetColor(clBlack);
    c.TextOut(2, 2, "ab");
    const TSize e = c.TextExtent("ab");
    EXPECT_GT(CountColor(*b, Bounds(2, 2, e.cx, e.cy), clYellow), 0);
    EXPECT_GT(CountColor(*b, Bounds(2, 2, e.cx, e.cy), clBlack), 0);
    EXPECT_EQ(b->GetPixel(2 + e.cx, 2), clWhite);
    EXPECT_EQ(c.GetPenPos(), Point(2 + e.cx, 2));
}

TEST(Canvas, TextKeepsTheFontsOwnSpacing)
{
    // Drawn whole, or a character at a time at the advances the canvas answers, a text looks
    // the same: its glyphs stand at the font's whole-pixel advances, with no gaps inside words.
    const std::u32string text = Utf8Decode("Файл не найден: Tahoma Вода 0,75 м²");
    struct { const char* Name; int Size; TFontStyles Style; } fonts[] = {
        {"Tahoma", 8, 0}, {"MS Sans Serif", 8, fsBold}, {"Arial", 10, 0}, {"Courier New", 10, 0}};
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.Name);
        auto whole = WhiteBitmap(320, 24), pieces = WhiteBitmap(320, 24);
        for (TBitmap* b : {whole.get(), pieces.get()}) {
            b->GetCanvas()->Font->SetName(f.Name);
            b->GetCanvas()->Font->SetSize(f.Size);
            b->GetCanvas()->Font->SetStyle(f.Style);
            b->GetCanvas()->Brush->SetStyle(bsClear);
        }
        whole->GetCanvas()->TextOut(2, 2, Utf8Encode(text));
        int x = 2;
        for (char32_t ch : text) {
            const std::string one = Utf8Encode(std::u32string(1, ch));
            pieces->GetCanvas()->TextOut(x, 2, one);
            x += pieces->GetCanvas()->TextWidth(one);
        }
        EXPECT_EQ(x - 2, whole->GetCanvas()->TextWidth(Utf8Encode(text)));
        int differing = 0;
        for (int y = 0; y < 24; ++y)
            for (int px = 0; px < 320; ++px) differing += whole->GetPixel(px, y) != pieces->GetPixel(px, y);
        EXPECT_EQ(differing, 0);
    }
}

TEST(Frame3D, TopLeftAndBottomRightColoursAndTheRectangleShrinks)
{
    auto b = WhiteBitmap(10, 10);
    TRect r = Rect(0, 0, 10, 10);
    Frame3D(*b->GetCanvas(), r, clRed, clBlue, 2);
    EXPECT_EQ(r, Rect(2, 2, 8, 8));
    struct { int x, y; TColor want; } cases[] = {
        {0, 0, clRed}, {8, 0, clRed}, {0, 8, clRed}, {1, 1, clRed},
        {9, 0, clBlue}, {0, 9, clBlue}, {9, 9, clBlue}, {8, 8, clBlue},
        {2, 2, clWhite},
    };
    for (const auto& k : cases) EXPECT_EQ(b->GetPixel(k.x, k.y), k.want) << k.x << "," << k.y;
}

TEST(Icon, SavedAndLoadedInTheIconFormatDrawnScaled)
{
    TBitmap pixels(16, 16);
    pixels.GetCanvas()->Brush->SetColor(clRed);
    pixels.GetCanvas()->FillRect({0, 0, 16, 16});
    pixels.GetCanvas()->Brush->SetColor(clBlue);
    pixels.GetCanvas()->FillRect({8, 0, 16, 16});
    TIcon icon;
    EXPECT_TRUE(icon.GetEmpty());
    icon.SetImage(pixels);
    // An icon keeps the size of its image.
    icon.SetWidth(40);
    EXPECT_EQ(icon.GetWidth(), 16);
    const std::string name = TempPath("mark.ico");
    icon.SaveToFile(name);
    EXPECT_EQ(ReadAll(name).substr(0, 4), std::string("\0\0\1\0", 4));  // the icon file header
    TIcon back;
    back.LoadFromFile(name);
    EXPECT_EQ(back.GetWidth(), 16);
    EXPECT_EQ(back.GetHeight(), 16);
    auto copy = back.Clone();
    auto target = WhiteBitmap(32, 32);
    copy->Draw(*target->GetCanvas(), {0, 0, 32, 32});
    EXPECT_EQ(target->GetPixel(4, 16), clRed);
    EXPECT_EQ(target->GetPixel(28, 16), clBlue);
}

TEST(Canvas, PensWiderThanTheToolkitTakesDrawTheirWidestLine)
{
    auto b = WhiteBitmap(40, 40);
    TCanvas& c = *b->GetCanvas();
    c.Pen->SetColor(clBlack);
    c.Pen->SetWidth(1000000);
    c.MoveTo(0, 20);
    c.LineTo(40, 20);
    // A line that wide covers the whole bitmap.
    EXPECT_EQ(CountColor(*b, {0, 0, 40, 40}, clBlack), 40 * 40);
}
