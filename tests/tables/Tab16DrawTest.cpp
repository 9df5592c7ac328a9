// How the older table data paints one line: background, text colours and frame lines by cell
// kind, on screen and for print.
#include <gtest/gtest.h>

#include "platform/gui/Graphics.h"
#include "tables/Tab16.h"
#include "tables/Tab16TestUtil.h"

namespace {

// Two cells of four characters; the first carries the kind. With 8-pixel characters and the
// line at (10, 10)-(300, 30), cell 0 spans x 10..50 and cell 1 x 50..90.
struct Tab16DrawFixture {
    explicit Tab16DrawFixture(char kind, uint32_t flags)
    {
        Data.SetHeaderLines({"aaaa|bbbb"});
        Data.LoadFromStrings();
        const std::string code = kind == ' ' ? std::string() : std::string("%") + kind;
        Data.OnGetLine = [code](TObject*, int32_t, std::string& l) { l = code + "ab  \u00A6cd  "; };
        Bitmap.SetSize(320, 50);
        Bitmap.GetCanvas()->Brush->SetColor(Gray);
        Bitmap.GetCanvas()->FillRect(TRect{0, 0, 320, 50});
        TTabLineInfo16 info;
        info.CharWidth = 8;
        info.CharHeight = 14;
        info.BkColor = clWhite;
        info.FontColor = clBlack;
        info.HeadColor = 0xC0C0C0;
        Data.DrawLine(0, *Bitmap.GetCanvas(), flags, TRect{10, 10, 300, 30}, info);
    }
    bool Is(int x, int y, TColor c) const { return Bitmap.GetPixel(x, y) == ColorToRGB(c); }
    int Count(const TRect& r, TColor c) const { return CountColor(Bitmap, r, ColorToRGB(c)); }

    static constexpr TColor Gray = 0x404040;
    TTabData16 Data{nullptr};
    TBitmap Bitmap;
};

} // namespace

TEST(Tab16Draw, ScreenKindsDrawTheirBackgroundsAndLines)
{
    const TColor shadow = clBtnShadow;
    {
        SCOPED_TRACE("blank");
        Tab16DrawFixture f(' ', tdlAlways);
        EXPECT_TRUE(f.Is(20, 30, shadow)) << "bottom line";
        EXPECT_TRUE(f.Is(49, 20, shadow)) << "right line";
        EXPECT_FALSE(f.Is(20, 9, shadow)) << "no line above";
        EXPECT_LT(f.Count(TRect{12, 11, 46, 29}, clWhite), 34 * 18) << "text";
    }
    {
        SCOPED_TRACE("H");
        Tab16DrawFixture f('H', tdlAlways);
        EXPECT_TRUE(f.Is(20, 9, shadow)) << "line above the cell";
        EXPECT_GT(f.Count(TRect{10, 11, 48, 29}, clYellow), 100);
        EXPECT_GT(f.Count(TRect{51, 11, 88, 29}, clYellow), 100) << "the whole line is yellow";
    }
    {
        SCOPED_TRACE("E");
        Tab16DrawFixture f('E', tdlAlways);
        EXPECT_TRUE(f.Is(20, 9, shadow));
        EXPECT_GT(f.Count(TRect{51, 11, 88, 29}, clRed), 100);
    }
    {
        SCOPED_TRACE("-");
        Tab16DrawFixture f('-', tdlAlways);
        EXPECT_EQ(f.Count(TRect{10, 11, 48, 29}, clBlack), 0) << "no text";
        EXPECT_GT(f.Count(TRect{10, 11, 48, 29}, shadow), 30) << "hatched";
        EXPECT_GT(f.Count(TRect{51, 11, 88, 29}, clWhite), 100) << "the next cell on the normal background";
        EXPECT_EQ(f.Count(TRect{51, 11, 88, 29}, shadow), 0);
    }
    {
        SCOPED_TRACE("N");
        Tab16DrawFixture f('N', tdlAlways);
        EXPECT_EQ(f.Count(TRect{10, 30, 49, 31}, shadow), 0) << "no bottom line";
        EXPECT_FALSE(f.Is(49, 20, shadow)) << "no right line";
        EXPECT_TRUE(f.Is(60, 30, shadow)) << "the next cell has its lines";
    }
    {
        SCOPED_TRACE("B");
        Tab16DrawFixture f('B', tdlAlways);
        EXPECT_EQ(f.Count(TRect{10, 30, 48, 31}, shadow), 0) << "no bottom line";
        EXPECT_TRUE(f.Is(49, 20, shadow)) << "right line";
    }
    {
        SCOPED_TRACE("C");
        Tab16DrawFixture f('C', tdlAlways);
        EXPECT_TRUE(f.Is(9, 20, shadow)) << "line on the left side";
        EXPECT_TRUE(f.Is(20, 9, shadow)) << "line above";
        EXPECT_TRUE(f.Is(20, 30, shadow)) << "bottom line";
    }
}

TEST(Tab16Draw, PrintDrawsBlackOnWhite)
{
    {
        SCOPED_TRACE("blank");
        Tab16DrawFixture f(' ', tdlPrint);
        EXPECT_TRUE(f.Is(10, 20, clBlack)) << "left line";
        EXPECT_TRUE(f.Is(49, 20, clBlack)) << "right line";
        EXPECT_TRUE(f.Is(20, 30, clBlack)) << "bottom line";
        EXPECT_FALSE(f.Is(20, 10, clBlack)) << "top line only for the first line of a page";
        EXPECT_EQ(f.Count(TRect{11, 11, 48, 29}, clBtnShadow), 0);
    }
    {
        SCOPED_TRACE("blank, first line of a page");
        Tab16DrawFixture f(' ', tdlPrint | tdlTopEdges);
        EXPECT_TRUE(f.Is(20, 10, clBlack));
    }
    {
        SCOPED_TRACE("H");
        Tab16DrawFixture f('H', tdlPrint);
        EXPECT_TRUE(f.Is(20, 10, clBlack)) << "top line always";
        EXPECT_EQ(f.Count(TRect{10, 11, 90, 29}, clYellow), 0) << "no colour in print";
    }
    {
        SCOPED_TRACE("C");
        Tab16DrawFixture f('C', tdlPrint);
        EXPECT_TRUE(f.Is(20, 10, clBlack));
    }
    {
        SCOPED_TRACE("N");
        Tab16DrawFixture f('N', tdlPrint);
        EXPECT_FALSE(f.Is(10, 20, clBlack));
        EXPECT_FALSE(f.Is(20, 30, clBlack));
    }
    {
        SCOPED_TRACE("B");
        Tab16DrawFixture f('B', tdlPrint);
        EXPECT_TRUE(f.Is(10, 20, clBlack));
        EXPECT_TRUE(f.Is(49, 20, clBlack));
        EXPECT_FALSE(f.Is(20, 30, clBlack));
    }
    {
        SCOPED_TRACE("-");
        Tab16DrawFixture f('-', tdlPrint);
        EXPECT_EQ(f.Count(TRect{11, 11, 48, 29}, clBlack), 0) << "no text, no pattern";
        EXPECT_TRUE(f.Is(20, 30, clBlack));
    }
}
