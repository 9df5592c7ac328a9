// Painting a table line onto a bitmap: the cell codes' colours and frames, the hatch of "-"
// cells, the fill highlight of a window, and the paper form.
#include <gtest/gtest.h>

#include "TabDataTestUtil.h"
#include "controls/DMStyles.h"
#include "common/TestUtil.h"
#include "foundation/DrawRoutines.h"
#include "foundation/SharedUtils.h"
#include "platform/gui/Graphics.h"

namespace {

constexpr int TabDrawCell = 30;  // every test cell: two characters of 10 pixels and the separator
constexpr int TabDrawHeight = 20;

// The inside of a cell, away from its frame lines.
TRect TabDrawInside(int i) { return {i * TabDrawCell + 2, 2, (i + 1) * TabDrawCell - 2, TabDrawHeight - 2}; }
TRect TabDrawBottom(int i) { return {i * TabDrawCell + 1, TabDrawHeight - 1, (i + 1) * TabDrawCell - 2, TabDrawHeight}; }
TRect TabDrawRight(int i) { return {(i + 1) * TabDrawCell - 1, 1, (i + 1) * TabDrawCell, TabDrawHeight - 2}; }
TRect TabDrawLeft(int i) { return {i * TabDrawCell, 1, i * TabDrawCell + 1, TabDrawHeight - 2}; }
TRect TabDrawTop(int i) { return {i * TabDrawCell + 1, 0, (i + 1) * TabDrawCell - 2, 1}; }

struct TabDrawn {
    explicit TabDrawn(const std::string& line, uint16_t style = 0, TTab* tab = nullptr, TCustomTabData* data = nullptr)
    {
        Bitmap.SetSize(12 * TabDrawCell, TabDrawHeight);
        TCanvas& c = *Bitmap.GetCanvas();
        c.Brush->SetColor(clWhite);
        c.FillRect({0, 0, Bitmap.GetWidth(), Bitmap.GetHeight()});
        c.Font->SetSize(9);
        Paint.cXChar = 10;
        Paint.TextHeight = c.TextHeight("Ag");
        Paint.BkColor = clWhite;
        Paint.FontColor = clBlack;
        Paint.Tab = tab;
        Fixture = std::make_unique<TabDataFixture>(std::vector<std::string>{"aa"}, std::vector<std::string>{line});
        TCustomTabData& d = data ? *data : *Fixture->Data;
        if (tab) Paint.Line = TabDataLine(line);
        d.DrawLine(0, c, style, {0, 0, Bitmap.GetWidth(), TabDrawHeight}, Paint);
    }
    int Count(const TRect& r, TColor color) { return CountColor(Bitmap, r, ColorToRGB(color)); }

    TBitmap Bitmap;
    TPaintLineData Paint;
    std::unique_ptr<TabDataFixture> Fixture;
};

}  // namespace

TEST(TabDataDraw, CellCodesOnTheScreen)
{
    // Cells: H E R G X P - N B C plain
    TabDrawn d("%HAB|%EAB|%RAB|%GAB|%XAB|%PAB|%-AB|%NAB|%BAB|%CAB|AB");
    d.Bitmap.SaveToFile(ScreenshotPath("TabDataDrawCodes.png"));
    const TColor silver = clSilver;
    EXPECT_GT(d.Count(TabDrawInside(0), clYellow), 200) << "H: yellow";
    EXPECT_EQ(d.Count(TabDrawTop(0), silver), TabDrawTop(0).Width()) << "H: a line above";
    EXPECT_GT(d.Count(TabDrawInside(1), clRed), 200) << "E: red";
    EXPECT_GT(d.Count(TabDrawInside(1), clBlack), 0) << "E: the paint data's font colour";
    EXPECT_GT(d.Count(TabDrawInside(2), clRed), 0) << "R: red text";
    EXPECT_GT(d.Count(TabDrawInside(2), clWhite), 200) << "R: on the background";
    EXPECT_GT(d.Count(TabDrawInside(3), clGreen), 0) << "G";
    EXPECT_GT(d.Count(TabDrawInside(4), clBlue), 0) << "X";
    EXPECT_GT(d.Count(TabDrawInside(5), clPurple), 0) << "P";
    for (int i = 2; i <= 5; ++i) EXPECT_EQ(d.Count(TabDrawInside(i), clBlack), 0) << "coloured text only, cell " << i;
    // "-": the hatch, a quarter of the pixels black, and no text.
    const TRect hatch = TabDrawInside(6);
    const int black = d.Count(hatch, clBlack);
    EXPECT_NEAR(black, hatch.Width() * hatch.Height() / 4, hatch.Width()) << "-: the hatch";
    EXPECT_EQ(black + d.Count(hatch, clWhite), hatch.Width() * hatch.Height()) << "-: nothing else";
    // Frames: plain cells have a bottom and a right line.
    EXPECT_EQ(d.Count(TabDrawBottom(10), silver), TabDrawBottom(10).Width());
    EXPECT_EQ(d.Count(TabDrawRight(10), silver), TabDrawRight(10).Height());
    EXPECT_EQ(d.Count(TabDrawBottom(7), silver) + d.Count(TabDrawRight(7), silver), 0) << "N: no frame";
    EXPECT_EQ(d.Count(TabDrawBottom(8), silver), 0) << "B: no bottom line";
    EXPECT_EQ(d.Count(TabDrawRight(8), silver), TabDrawRight(8).Height()) << "B: keeps the right line";
    EXPECT_EQ(d.Count(TabDrawLeft(9), silver), TabDrawLeft(9).Height()) << "C: a line on the left";
    EXPECT_EQ(d.Count(TabDrawTop(9), silver), 0) << "C: no top line in the first row";
    EXPECT_EQ(d.Count({11 * TabDrawCell, 0, 12 * TabDrawCell, TabDrawHeight}, clWhite),
              TabDrawCell * TabDrawHeight) << "nothing beyond the last cell";
}

TEST(TabDataDraw, OwnerDrawHearsCodesAndDataColumns)
{
    TabDataFixture f({"aa|bb|cc"}, {"%GAB|%DAB|AB"});
    f.Data->SetColMask(0b101);
    std::vector<std::pair<int32_t, uint16_t>> seen;
    f.Data->OnOwnerDrawCellExt = [&](TObject*, TCanvas&, int32_t, int32_t col, int32_t, const TRect&, uint16_t style,
                                     TPaintLineData* pd, bool&, bool& defaultDraw) {
        seen.push_back({col, static_cast<uint16_t>(style & (tsCodeG | tsCodeD))});
        EXPECT_NE(pd, nullptr);
        defaultDraw = true;
    };
    TBitmap b;
    b.SetSize(200, TabDrawHeight);
    TPaintLineData pd;
    pd.cXChar = 10;
    // The masked line the window shows: data columns 0 and 2.
    pd.Line = TabDataLine("%GAB|AB");
    TTabDataTestTab tab(nullptr);
    tab.SetTabData(f.Data.get());
    pd.Tab = &tab;
    f.Data->DrawLine(0, *b.GetCanvas(), 0, {0, 0, 200, TabDrawHeight}, pd);
    EXPECT_EQ(seen, (std::vector<std::pair<int32_t, uint16_t>>{{0, tsCodeG}, {2, 0}}));
}

TEST(TabDataDraw, FillHighlightOfAWindow)
{
    TabDataFixture f({"aa|bb|cc|dd"}, {"AB|AB|AB|AB"});
    TTabDataTestTab tab(nullptr);
    tab.SetTabData(f.Data.get());
    tab.FHasFocusMarks = true;
    tab.FFillRow = 0;
    tab.FSel = {1, 0, 2, 3};
    TabDrawn d("AB|AB|AB|AB", 0, &tab, f.Data.get());
    const TColor fill = NearestScreenColor(AdjustColor(0x008000, 170, 240, 170));
    EXPECT_EQ(d.Count(TabDrawInside(0), fill), 0);
    EXPECT_GT(d.Count(TabDrawInside(1), fill), 200);
    EXPECT_GT(d.Count(TabDrawInside(2), fill), 200);
    EXPECT_EQ(d.Count(TabDrawInside(3), fill), 0);
    // A selection within one row is no fill drag.
    tab.FSel = {1, 0, 2, 0};
    TabDrawn one("AB|AB|AB|AB", 0, &tab, f.Data.get());
    EXPECT_EQ(one.Count(TabDrawInside(1), fill), 0);
}

TEST(TabDataDraw, PaperIsBlackOnWhiteWithBlackFrames)
{
    TabDrawn d("%HAB|%RAB|%NAB|AB", tsPrinting);
    EXPECT_EQ(d.Count(TabDrawInside(0), clYellow), 0) << "no background colours on paper";
    EXPECT_EQ(d.Count(TabDrawInside(1), clRed), 0);
    EXPECT_GT(d.Count(TabDrawInside(1), clBlack), 0);
    EXPECT_EQ(d.Count(TabDrawTop(0), clBlack), TabDrawTop(0).Width()) << "H: a line above";
    EXPECT_EQ(d.Count(TabDrawBottom(3), clBlack), TabDrawBottom(3).Width());
    EXPECT_EQ(d.Count(TabDrawBottom(2), clBlack), 0) << "N: no frame";
}

TEST(TabDataDraw, CursorRowHatchAndSelectionBlend)
{
    TabDrawn d("%-AB|AB", tsCursorRow);
    const TColor selection = DM_Styles()->St_Flat_Selection.Color;
    const TRect hatch = TabDrawInside(0);
    EXPECT_GT(d.Count(hatch, selection), hatch.Width() * hatch.Height() / 2) << "the selected hatch";
    EXPECT_EQ(BlendColors(0xFFFFFF, 0x123456, 12), 0x123456);
    EXPECT_EQ(BlendColors(0x00FF00, 0x123456, 4), 0x123456);
    EXPECT_EQ(BlendColors(0x00FF00, 0x123456, 0), 0);
    EXPECT_EQ(BlendColors(0x00FF00, 0x123456, 1), 0xFFFFFF);
}

TEST(TabDataDraw, DigitCodesChooseTheCharacterSet)
{
    const char32_t digits[] = U"0123456789";
    const TFontCharset sets[] = {0, 1, 2, 161, 162, 186, 204, 238, 255, 0};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(CharsetOfDigit(digits[i]), sets[i]) << i;
    EXPECT_EQ(CharsetOfDigit(U'A'), DEFAULT_CHARSET);
    TBitmap pattern;
    pattern.SetSize(2, 1);
    pattern.SetPixel(0, 0, clBlack);
    pattern.SetPixel(1, 0, clWhite);
    MaskBitmapWithColor(pattern, 0x3366CC);
    EXPECT_EQ(pattern.GetPixel(0, 0), clBlack);
    EXPECT_EQ(pattern.GetPixel(1, 0), 0x3366CC);
}
