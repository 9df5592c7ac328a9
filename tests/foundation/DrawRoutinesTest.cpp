// Colours for monochrome output and pen modes, swatches, gradients, glyphs and geometric tests,
// checked on bitmap pixels.
#include <gtest/gtest.h>

#include "common/TestUtil.h"
#include "foundation/DrawRoutines.h"
#include "foundation/EmptyValues.h"
#include "foundation/Tools.h"
#include "platform/gui/ImgList.h"

namespace {

TEST(DrawRoutines, GreysOfColours)
{
    struct Case {
        TColor Color;
        uint8_t Lightening;
        int Level;
    };
    const Case cases[] = {
        {clBlue, 0, 28},     // 0.11 x 255 = 28.05
        {clBlue, 100, 117},  // 100 + 155 x 28.05 / 255 = 117.05
        {clWhite, 0, 255}, {clBlack, 0, 0}, {clBlack, 120, 120}, {clRed, 0, 76}, {clLime, 0, 150},
    };
    for (const auto& c : cases) {
        GrayLightening = c.Lightening;
        EXPECT_EQ(ColorToGray(c.Color), RGB(c.Level, c.Level, c.Level)) << std::hex << c.Color;
    }
    GrayLightening = 0;

    EXPECT_EQ(ColorToGray16(clAqua), clSilver);
    EXPECT_EQ(ColorToGray16(clGreen), clGray);
    EXPECT_EQ(ColorToGray16(clBlue), clBlack);
    EXPECT_EQ(ColorToGray16(RGB(10, 20, 30)), ColorToGray(RGB(10, 20, 30)));
    EXPECT_EQ(ColorToBlackWhite(clWhite), clWhite);
    EXPECT_EQ(ColorToBlackWhite(clSilver), clBlack);
    EXPECT_EQ(IndexOfStandardColor(clSilver), 15);
    EXPECT_EQ(IndexOfStandardColor(clNavy), 8);
    EXPECT_EQ(IndexOfStandardColor(RGB(1, 2, 3)), -1);
}

TEST(DrawRoutines, PenModes)
{
    const TColor bg = RGB(0x0F, 0xF0, 0x33), pen = RGB(0x55, 0x0F, 0xFF);
    const int32_t d = bg, p = pen;
    const int32_t expected[16] = {
        0, 0xFFFFFF, d, ~d & 0xFFFFFF, p, ~p & 0xFFFFFF, (p | ~d) & 0xFFFFFF, p & ~d, (d | ~p) & 0xFFFFFF,
        d & ~p, p | d, ~(p | d) & 0xFFFFFF, p & d, ~(p & d) & 0xFFFFFF, p ^ d, ~(p ^ d) & 0xFFFFFF};
    for (int mode = 0; mode < 16; ++mode) EXPECT_EQ(ColorByPenMode(bg, pen, mode), expected[mode]) << mode;
    EXPECT_EQ(ColorByPenMode(clWhite, clBlack, 14), clWhite);
    EXPECT_EQ(ColorByPenMode(bg, pen, 99), bg);
}

TEST(DrawRoutines, SwatchGradientAndGrey)
{
    TBitmap* s = ColorSwatchBitmap(clRed, clBlue, 10, 6);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetWidth(), 10);
    EXPECT_EQ(s->GetPixel(0, 0), clBlack);        // the frame
    EXPECT_EQ(s->GetPixel(4, 3), clRed);          // the colour
    EXPECT_EQ(s->GetPixel(9, 5), clFuchsia);      // the last column and row stay background
    s = ColorSwatchBitmap(EmptyInt, clBlue, 10, 6);
    EXPECT_EQ(s->GetPixel(4, 3), clBlue);         // the default colour
    s = ColorSwatchBitmap(clFuchsia, clBlue, 10, 6);
    EXPECT_EQ(s->GetPixel(9, 5), clWhite);        // a fuchsia swatch stands on white

    TBitmap g(4, 3);
    HorizontalGradient(*g.GetCanvas(), {0, 0, 4, 3}, RGB(0, 0, 0), RGB(200, 100, 40));
    EXPECT_EQ(g.GetPixel(0, 1), RGB(0, 0, 0));
    EXPECT_EQ(g.GetPixel(1, 1), RGB(50, 25, 10));
    EXPECT_EQ(g.GetPixel(3, 2), RGB(150, 75, 30));
    TBitmap one(1, 2);
    HorizontalGradient(*one.GetCanvas(), {0, 0, 1, 2}, RGB(9, 8, 7), RGB(200, 100, 40));
    EXPECT_EQ(one.GetPixel(0, 1), RGB(9, 8, 7));

    TBitmap c(2, 1);
    c.SetPixel(0, 0, RGB(30, 60, 91));
    c.SetPixel(1, 0, clFuchsia);
    GrayscaleBitmap(*c.GetCanvas(), c, 2, clFuchsia, 1);
    EXPECT_EQ(c.GetPixel(0, 0), RGB(60, 60, 60));
    EXPECT_EQ(c.GetPixel(1, 0), clFuchsia);
}

// A 2-glyph strip: the first glyph a red dot, the second a blue one, on a white background.
std::unique_ptr<TBitmap> Strip()
{
    auto b = std::make_unique<TBitmap>(8, 4);
    b->GetCanvas()->Brush->SetColor(clWhite);
    b->GetCanvas()->FillRect({0, 0, 8, 4});
    b->SetPixel(1, 1, clRed);
    b->SetPixel(5, 1, clBlue);
    return b;
}

TEST(DrawRoutines, GlyphsFromAStrip)
{
    const auto strip = Strip();
    TBitmap target(10, 10);
    TCanvas& c = *target.GetCanvas();
    c.Brush->SetColor(clYellow);
    c.FillRect({0, 0, 10, 10});
    DrawGlyphInRect(c, {2, 0, 10, 10}, *strip, true);
    EXPECT_EQ(target.GetPixel(3, 4), clRed);     // vertically centred: (10 - 4) / 2 = 3
    EXPECT_EQ(target.GetPixel(2, 3), clYellow);  // transparent background
    DrawGlyphInRect(c, {2, 0, 10, 10}, *strip, false);
    EXPECT_EQ(target.GetPixel(3, 4), clBlue);    // the disabled image is the second glyph

    // A single glyph disabled: embossed in highlight and shadow.
    TBitmap single(4, 4);
    single.GetCanvas()->Brush->SetColor(clWhite);
    single.GetCanvas()->FillRect({0, 0, 4, 4});
    single.SetPixel(1, 1, clBlack);
    DrawDisabledBitmap(c, {0, 0, 6, 6}, single);
    EXPECT_EQ(target.GetPixel(1, 1), ColorToRGB(clBtnShadow));
    EXPECT_EQ(target.GetPixel(2, 2), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(target.GetPixel(4, 4), ColorToRGB(clBtnFace));
}

TEST(DrawRoutines, GlyphAndCaptionPlaces)
{
    TBitmap glyph(4, 4);
    glyph.GetCanvas()->Brush->SetColor(clWhite);
    glyph.GetCanvas()->FillRect({0, 0, 4, 4});
    glyph.GetCanvas()->Brush->SetColor(clRed);
    glyph.GetCanvas()->FillRect({0, 0, 4, 3});  // bottom row keeps the transparent white
    struct Case {
        int Layout;
        int GlyphLeft;
    };
    // Rectangle 0..40 wide, no caption: left at 0, right at 40 - 4 - 1, centred at 18 - 1.
    const Case cases[] = {{0, 0}, {1, 35}, {2, 17}};
    for (const auto& c : cases) {
        TBitmap target(40, 10);
        TCanvas& canvas = *target.GetCanvas();
        canvas.Brush->SetColor(clYellow);
        canvas.FillRect({0, 0, 40, 10});
        DrawGlyphAndCaption(canvas, 2, {0, 0, 40, 10}, 0, 0, 0, c.Layout, "", &glyph);
        EXPECT_EQ(target.GetPixel(c.GlyphLeft, 3), clRed) << c.Layout;
        if (c.GlyphLeft > 0) {
            EXPECT_EQ(target.GetPixel(c.GlyphLeft - 1, 3), clYellow) << c.Layout;
        }
        EXPECT_EQ(target.GetPixel(c.GlyphLeft + 4, 3), clYellow) << c.Layout;
    }
}

TEST(DrawRoutines, EditButtonsDrawInsideTheirRectangle)
{
    for (int kind = 0; kind <= 9; ++kind)
        for (bool enabled : {true, false}) {
            TBitmap target(30, 30);
            TCanvas& canvas = *target.GetCanvas();
            canvas.Brush->SetColor(clYellow);
            canvas.FillRect({0, 0, 30, 30});
            DrawEditButton(canvas, {5, 5, 25, 25}, kind, 0, enabled, 0);
            bool outside = false, inside = false;
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 30; ++x) {
                    const bool in = x >= 5 && x < 25 && y >= 5 && y < 25;
                    const bool painted = target.GetPixel(x, y) != clYellow;
                    outside = outside || (!in && painted);
                    inside = inside || (in && painted);
                }
            EXPECT_FALSE(outside) << kind;
            EXPECT_EQ(inside, kind != 0) << kind;
        }
    // The ellipsis shows three black dots a quarter of the height above the bottom.
    TBitmap target(24, 16);
    DrawEditButton(*target.GetCanvas(), {0, 0, 24, 16}, 2, 0, true, 0);
    const int y = 16 - 4;
    EXPECT_EQ(target.GetPixel(12, y), clBlack);
    EXPECT_EQ(target.GetPixel(5, y), clBlack);
    EXPECT_EQ(target.GetPixel(19, y), clBlack);
    target.SaveToFile(ScreenshotPath("edit-button-ellipsis.png"));
}

TEST(DrawRoutines, Geometry)
{
    EXPECT_TRUE(RectsIntersect({0, 0, 10, 10}, {10, 10, 20, 20}));  // touching counts
    EXPECT_FALSE(RectsIntersect({0, 0, 10, 10}, {11, 0, 20, 10}));
    EXPECT_TRUE(PointInRectIncl(10, 10, {0, 0, 10, 10}));
    EXPECT_FALSE(PointInRectIncl(11, 10, {0, 0, 10, 10}));
    EXPECT_TRUE(PointNearSegment({5, 0}, {0, 0}, {10, 0}, 0.5));
    EXPECT_FALSE(PointNearSegment({5, 3}, {0, 0}, {10, 0}, 0.5));
    const std::vector<TPoint> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(PolygonArea(square), 100);
    EXPECT_EQ(PolygonArea({square.rbegin(), square.rend()}), -100);
    EXPECT_EQ(PolygonArea({{0, 0}, {10, 0}}), 0);
    const std::pair<int, int> order[] = {{0, 0}, {2, 1}, {1, 2}, {3, 3}, {4, 4}, {6, 5}, {5, 6}, {7, 7}, {9, 0}};
    for (const auto& [value, index] : order) EXPECT_EQ(IndexInOrder8(value), index) << value;
    EXPECT_EQ(IndexAmongPositive(3, {5, 0, 7, 2}), 2);
    EXPECT_EQ(IndexAmongPositive(4, {5, 0, 7, 2}), -1);
    EXPECT_EQ(IndexAmongPositive(-1, {5}), -1);

    // Glyph keys: distinct per list and index, 0 for no index.
    const auto* list = reinterpret_cast<const TCustomImageList*>(uintptr_t(0x1000));
    EXPECT_EQ(ImageListGlyphKey(list, -1), 0u);
    EXPECT_EQ(ImageListGlyphKey(list, 0), 0x1000u);
    EXPECT_EQ(ImageListGlyphKey(list, 2), 0x1000u + 2 * 0xFFFFFFFFull);
    const auto* lookUp = reinterpret_cast<const TCustomLookUp*>(uintptr_t(0x2000));
    EXPECT_EQ(LookUpGlyphKey(lookUp, -1), 0x2000u + 0xFFFFull * 0xFFFFFFFFull);
}

// A 4 x 4 image list holding one image: a red 2 x 2 square at (1, 1) on white.
std::unique_ptr<TImageList> RedSquareList()
{
    auto list = std::make_unique<TImageList>(nullptr, 4, 4);
    TBitmap image(4, 4);
    image.GetCanvas()->Brush->SetColor(clWhite);
    image.GetCanvas()->FillRect({0, 0, 4, 4});
    image.GetCanvas()->Brush->SetColor(clRed);
    image.GetCanvas()->FillRect({1, 1, 3, 3});
    list->AddMasked(image, clWhite);
    return list;
}

TEST(DrawRoutines, ImageListBitmaps)
{
    const auto list = RedSquareList();
    EXPECT_EQ(ImageListBitmap(list.get(), -1), nullptr);
    EXPECT_EQ(ImageListBitmap(list.get(), 1), nullptr);
    EXPECT_EQ(ImageListBitmap(nullptr, 0), nullptr);
    TBitmap* b = ImageListBitmap(list.get(), 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetWidth(), 4);
    EXPECT_EQ(b->GetPixel(1, 1), clRed);
    EXPECT_EQ(b->GetPixel(0, 0), clFuchsia);  // the background shows through the mask

    // Names for new bar items: the first number free in the manager.
    TComponent manager(nullptr);
    auto* first = new TComponent(&manager);
    first->SetName("dxBarButton1");
    auto* third = new TComponent(&manager);
    third->SetName("dxBarButton3");
    std::string name;
    UniqueComponentName(&manager, "dxBarButton", name);
    EXPECT_EQ(name, "dxBarButton2");
    UniqueComponentName(&manager, "Other", name);
    EXPECT_EQ(name, "Other1");

    ASSERT_NE(SharedImageList, nullptr);
    EXPECT_EQ(SharedImageList->Count(), 0);
}

TEST(DrawRoutines, ImageListGlyphStates)
{
    const auto list = RedSquareList();
    TBrush yellow;
    yellow.SetColor(clYellow);
    struct Case {
        bool Hot, Flat, Grey, Enabled;
        TPoint RedAt;     // a pixel of the glyph's colour (or its grey)
        TColor Expected;
        TPoint YellowAt;  // background left alone
    };
    const Case cases[] = {
        {false, false, false, true, {3, 3}, clRed, {2, 2}},
        {true, true, false, true, {2, 2}, clRed, {6, 6}},  // raised: up-left by one, shadow behind
        {false, false, true, true, {3, 3}, RGB(85, 85, 85), {2, 2}},
        {false, true, false, false, {3, 3}, ColorToRGB(clBtnShadow), {5, 5}},
    };
    for (const auto& c : cases) {
        TBitmap target(8, 8);
        TCanvas& canvas = *target.GetCanvas();
        canvas.Brush->SetColor(clBlue);
        canvas.FillRect({0, 0, 8, 8});
        DrawImageListGlyph(canvas, yellow, {0, 0, 8, 8}, clWhite, false, c.Hot, c.Flat, c.Grey, c.Enabled, 0,
                           list.get(), nullptr, {2, 2, 6, 6});
        EXPECT_EQ(target.GetPixel(c.RedAt.X, c.RedAt.Y), c.Expected) << c.Hot << c.Grey << c.Enabled;
        EXPECT_EQ(target.GetPixel(c.YellowAt.X, c.YellowAt.Y), clYellow) << c.Hot << c.Grey << c.Enabled;
        if (c.Hot) {
            EXPECT_EQ(target.GetPixel(5, 5), ColorToRGB(clBtnShadow));
        }
    }
    // A bitmap wins over the list.
    TBitmap own(2, 2);
    own.GetCanvas()->Brush->SetColor(clWhite);
    own.GetCanvas()->FillRect({0, 0, 2, 2});
    own.SetPixel(0, 0, clLime);
    TBitmap target(4, 4);
    DrawImageListGlyph(*target.GetCanvas(), yellow, {0, 0, 4, 4}, clWhite, false, false, false, false, true, 0,
                       list.get(), &own, {0, 0, 4, 4});
    EXPECT_EQ(target.GetPixel(1, 1), clLime);  // scaled to the destination
    EXPECT_EQ(target.GetPixel(3, 3), clYellow);
}

}  // namespace
