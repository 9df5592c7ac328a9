// The engine's drawing bracket, colour modes, figures, colour indexes and line weights.
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

#include "common/TestUtil.h"
#include "foundation/MarkedText.h"
#include "graph/EngineDrawing.h"
#include "graph/Units.h"
#include "graph/VectorSettings.h"

namespace {

// Puts the engine-wide drawing state back whatever a test leaves.
struct TDrawState {
    int32_t Mode = DrawModeOverride;
    TColor Mono = DrawMonoColor;
    bool Thin = ThinPens;
    ~TDrawState()
    {
        DrawModeOverride = Mode;
        DrawMonoColor = Mono;
        ThinPens = Thin;
    }
};

TPen& MakePen(TPen& pen, TColor color, int width, TPenStyle style)
{
    pen.SetColor(color);
    pen.SetWidth(width);
    pen.SetStyle(style);
    return pen;
}

} // namespace

TEST(EngineDrawing, BracketPutsBackTheFormerTools)
{
    TDrawState keep;
    TBitmap b(20, 20);
    TCanvas& dc = *b.GetCanvas();
    dc.Pen->SetColor(clRed);
    dc.Pen->SetWidth(1);
    dc.Brush->SetColor(clYellow);
    dc.Font->SetColor(clGreen);
    dc.Font->SetSize(9);

    TPen first, second;
    SelectPenDC(dc, MakePen(first, clBlue, 3, psSolid));
    SelectPenDC(dc, MakePen(second, clLime, 1, psDash));
    EXPECT_EQ(dc.Pen->GetColor(), clLime);
    EXPECT_EQ(dc.Pen->GetWidth(), 1);
    EXPECT_EQ(dc.Pen->GetStyle(), psDash);
    EXPECT_EQ(LiveEngineTools(), 1);  // the second pen replaced (and deleted) the first
    TBrush brush;
    brush.SetColor(clNavy);
    brush.SetStyle(bsCross);
    SelectBrushDC(dc, brush);
    TFont font;
    font.SetColor(clMaroon);
    font.SetSize(20);
    TBitmap measuring(4, 4);
    measuring.GetCanvas()->Font->SetSize(7);
    EngineTextDC = measuring.GetCanvas();
    SelectFontDC(dc, font);
    SelectFontDC(dc, font);
    EXPECT_EQ(dc.Font->GetSize(), 20);
    EXPECT_EQ(measuring.GetCanvas()->Font->GetSize(), 20);  // texts are measured in the same font
    EXPECT_EQ(LiveEngineTools(), 4);

    RestoreGDIObjects(dc);
    EXPECT_EQ(LiveEngineTools(), 0);  // and the leak check sees nothing of them left
    EXPECT_EQ(dc.Pen->GetColor(), clRed);
    EXPECT_EQ(dc.Pen->GetWidth(), 1);
    EXPECT_EQ(dc.Pen->GetStyle(), psSolid);
    EXPECT_EQ(dc.Brush->GetColor(), clYellow);
    EXPECT_EQ(dc.Brush->GetStyle(), bsSolid);
    EXPECT_EQ(dc.Font->GetColor(), clGreen);
    EXPECT_EQ(dc.Font->GetSize(), 9);
    EXPECT_EQ(measuring.GetCanvas()->Font->GetSize(), 7);
    EngineTextDC = nullptr;

    // Thin pens are drawn 0 wide.
    ThinPens = true;
    SelectPenDC(dc, MakePen(first, clBlue, 3, psSolid));
    EXPECT_EQ(dc.Pen->GetWidth(), 0);
    RestoreGDIObjects(dc);
}

TEST(EngineDrawing, ColourModes)
{
    TDrawState keep;
    TBitmap b(4, 4);
    TCanvas& dc = *b.GetCanvas();
    DrawMonoColor = 0x123456;
    DrawModeOverride = 7;
    TPen pen;
    TBrush brush;
    brush.SetColor(clBlue);
    SelectPenDC(dc, MakePen(pen, clBlue, 1, psSolid));
    SelectBrushDC(dc, brush);
    EXPECT_EQ(dc.Pen->GetColor(), 0x123456);
    EXPECT_EQ(dc.Brush->GetColor(), clWhite);
    RestoreGDIObjects(dc);

    struct Row {
        int32_t Mode;
        TColor In, Out;
    };
    const Row rows[] = {
        {1, clBlue, clBlue}, {13, clRed, clRed}, {4, 0x202020, clBlack}, {8, clWhite, 0x123456},
        {7, clRed, 0x123456},
        {12, 0x10A0F0, 0x74FFFF},  // lightened by 100 on each channel, capped at 255
    };
    for (const Row& r : rows) {
        DrawModeOverride = r.Mode;
        EXPECT_EQ(MapDrawColor(r.In, false), r.Out) << "mode " << r.Mode;
    }
}

TEST(EngineDrawing, ColourIndexesAndLineWeights)
{
    struct IndexRow {
        const char* What;
        TColor Color;
        int32_t Index;
    };
    const IndexRow indexes[] = {
        {"pure red is the first index, not its hue row", 0x0000FF, 1},
        {"white", clWhite, 254},
        {"near white is the last grey, not index 7", 0xFAFAFA, 255},
        {"black", clBlack, 0},
        {"a light red shade", 0x8080FF, 11},
    };
    for (const IndexRow& r : indexes) EXPECT_EQ(NearestColorIndex(r.Color), r.Index) << r.What;
    // A system colour is resolved, not refused (one object must not stop a whole export).
    EXPECT_NO_THROW(EXPECT_EQ(NearestColorIndex(clWindowText), NearestColorIndex(ColorToRGB(clWindowText))));

    struct PaletteRow {
        int32_t Index;
        TColor Color;
    };
    const PaletteRow palette[] = {{300, clBlack}, {-1, clBlack}, {1, 0x0000FF}, {8, 0x989898},
                                  {11, 0x8080FF}, {12, 0x0000A6}, {21, 0x809FFF}, {250, 0x545454},
                                  {254, 0xDDDDDD}};
    for (const PaletteRow& r : palette) EXPECT_EQ(ColorIndexToRGB(r.Index), r.Color) << r.Index;

    struct WeightRow {
        int32_t Width, Weight;
    };
    const WeightRow toWeight[] = {{16, 211}, {20, 211}, {-5, -3}, {-1, -1}, {0, 0}, {1, 13}, {15, 200}};
    for (const WeightRow& r : toWeight) EXPECT_EQ(PenWidthToLineWeight(r.Width), r.Weight) << r.Width;
    const WeightRow toWidth[] = {{16, 211}, {0, 15}, {1, 13}, {-1, -1}, {0, 2000}};
    for (const WeightRow& r : toWidth) EXPECT_EQ(LineWeightToPenWidth(r.Weight), r.Width) << r.Weight;
}

TEST(EngineDrawing, Figures)
{
    TBitmap b(40, 40);
    TCanvas& dc = *b.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, 40, 40});
    dc.Pen->SetColor(clBlack);
    dc.Pen->SetWidth(1);
    // The four quarters join without a gap and without running past the end.
    DrawQuarteredLine(dc, 5, 2, 0, 10);
    EXPECT_EQ(CountColor(b, {5, 2, 6, 12}, clBlack), 10);
    EXPECT_EQ(CountColor(b, {5, 12, 6, 40}, clBlack), 0);
    DrawQuarteredLine(dc, 30, 20, -10, 0);
    EXPECT_EQ(CountColor(b, {21, 20, 31, 21}, clBlack), 10);

    // The outline closes on itself; the filled rectangle takes the brush.
    DrawRectOutline(dc, 10, 20, 8, 8);
    EXPECT_EQ(CountColor(b, {10, 20, 19, 29}, clBlack), 32);
    dc.Brush->SetColor(clRed);
    dc.Pen->SetColor(clRed);
    FillRectPolygon(dc, 22, 22, 30, 30);
    EXPECT_GE(CountColor(b, {22, 22, 30, 30}, clRed), 64);
}

TEST(EngineDrawing, HatchesClippedToThePolygon)
{
    TBitmap b(240, 130);
    TCanvas& dc = *b.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, 240, 130});
    dc.Pen->SetColor(clBlack);
    dc.Pen->SetWidth(0);
    const TRect clipBefore = dc.GetClipRect();

    // Two points make no area: nothing is drawn.
    EnsurePointBuffer(2);
    EnginePoints()[0] = {0, 0};
    EnginePoints()[1] = {50, 50};
    HatchPolygon(dc, 2, 2, 1.0, 5);
    EXPECT_EQ(CountColor(b, {0, 0, 240, 130}, clBlack), 0);

    // Each style in a triangle of its own: the pattern stays inside the triangle.
    for (int style = 2; style <= 9; ++style) {
        const int left = (style - 2) % 4 * 60, top = (style - 2) / 4 * 65;
        EnsurePointBuffer(3);
        EnginePoints()[0] = {left + 2, top + 2};
        EnginePoints()[1] = {left + 56, top + 2};
        EnginePoints()[2] = {left + 2, top + 60};
        HatchPolygon(dc, 3, style, 2.0, 3);
        EXPECT_GT(CountColor(b, {left + 2, top + 2, left + 30, top + 30}, clBlack), 20) << style;
        // Beyond the slanted edge (its far corner) nothing.
        EXPECT_EQ(CountColor(b, {left + 40, top + 40, left + 57, top + 61}, clBlack), 0) << style;
    }
    EXPECT_EQ(dc.GetClipRect(), clipBefore);  // the clipping is put back
    b.SaveToFile(ScreenshotPath("engine-hatches.png"));

    // The buffer only grows.
    EnsurePointBuffer(400);
    EnsurePointBuffer(10);
    EXPECT_GE(EnginePoints().size(), 400u);

    // A hatch spacing of 0 would never end: nothing is drawn.
    TBitmap small(20, 20);
    small.GetCanvas()->Brush->SetColor(clWhite);
    small.GetCanvas()->FillRect({0, 0, 20, 20});
    DrawHatch(*small.GetCanvas(), {0, 0, 20, 20}, 0, 2);
    EXPECT_EQ(CountColor(small, {0, 0, 20, 20}, clBlack), 0);
}

TEST(EngineDrawing, RotatedText)
{
    TBitmap b(120, 120);
    TCanvas& dc = *b.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, 120, 120});
    dc.Pen->SetColor(clBlack);
    dc.Font->SetSize(9);
    TFont font;
    font.SetName("DejaVu Sans");
    font.SetSize(14);
    TextOutRotatedDC(dc, font, 60, 110, std::numbers::pi / 2, "Ab!bCd!b");
    EXPECT_EQ(dc.Font->GetSize(), 9);  // the context's font is back
    EXPECT_EQ(dc.Font->GetOrientation(), 0);
    EXPECT_EQ(MarkedTextOrientation, 0);
    // Written upwards: the ink is taller than wide.
    int top = 120, bottom = -1, leftmost = 120, rightmost = -1;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            if (dc.GetPixel(x, y) != clWhite) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                leftmost = std::min(leftmost, x), rightmost = std::max(rightmost, x);
            }
    ASSERT_GE(bottom, top);
    EXPECT_GT(bottom - top, 2 * (rightmost - leftmost));
    EXPECT_LE(bottom, 110);
    b.SaveToFile(ScreenshotPath("engine-rotated-marked-text.png"));
}
