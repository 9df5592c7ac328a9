#include "foundation/SystemGlyphs.h"

#include <functional>
#include <vector>

#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"

namespace {

constexpr int Size = 16;
constexpr TColor Orange = 0x0080FF;
constexpr TColor DarkGreen = 0x008000;

// Draws in the 16 x 16 cell that starts at X0 of a strip.
struct TGlyphPen {
    TCanvas& C;
    int X0;

    // The cell's points on the strip.
    std::vector<TPoint> At(std::initializer_list<TPoint> Points) const
    {
        std::vector<TPoint> at;
        for (const TPoint& p : Points) at.push_back({X0 + p.X, p.Y});
        return at;
    }
    void Lines(TColor Color, int Width, std::initializer_list<TPoint> Points)
    {
        C.Pen->SetColor(Color);
        C.Pen->SetWidth(Width);
        C.Polyline(At(Points));
        C.Pen->SetWidth(1);
    }
    void Fill(TColor Pen, TColor Brush, std::initializer_list<TPoint> Points)
    {
        C.Pen->SetColor(Pen);
        C.Brush->SetColor(Brush);
        C.Polygon(At(Points));
    }
    void Box(TColor Color, int x1, int y1, int x2, int y2)
    {
        C.Brush->SetColor(Color);
        C.FillRect(Rect(X0 + x1, y1, X0 + x2, y2));
    }
    void Disc(TColor Pen, TColor Brush, int x1, int y1, int x2, int y2)
    {
        C.Pen->SetColor(Pen);
        C.Brush->SetColor(Brush);
        C.Ellipse(X0 + x1, y1, X0 + x2, y2);
    }
    void Tick(TColor Color) { Lines(Color, 2, {{2, 8}, {6, 12}, {13, 3}}); }
    void Cross(TColor Color)
    {
        Lines(Color, 2, {{3, 3}, {12, 12}});
        Lines(Color, 2, {{12, 3}, {3, 12}});
    }
    void ArrowUp(TColor Color) { Fill(Color, Color, {{8, 2}, {14, 8}, {10, 8}, {10, 14}, {6, 14}, {6, 8}, {2, 8}}); }
    void ArrowDown(TColor Color) { Fill(Color, Color, {{8, 14}, {14, 8}, {10, 8}, {10, 2}, {6, 2}, {6, 8}, {2, 8}}); }
    void ArrowRight(TColor Color) { Fill(Color, Color, {{14, 8}, {8, 2}, {8, 6}, {2, 6}, {2, 10}, {8, 10}, {8, 14}}); }
    void Question(TColor Color)
    {
        Lines(Color, 2, {{5, 5}, {6, 3}, {10, 3}, {11, 5}, {11, 6}, {8, 8}, {8, 10}});
        Box(Color, 7, 12, 9, 14);
    }
    void Exclamation(TColor Color)
    {
        Box(Color, 7, 2, 9, 10);
        Box(Color, 7, 12, 9, 14);
    }
    void Page(TColor Lines_)
    {
        Fill(clGray, clWhite, {{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}});
        for (int y : {5, 8, 11}) Lines(Lines_, 1, {{5, y}, {11, y}});
    }
};

using TGlyphDraw = std::function<void(TGlyphPen&)>;

// The glyphs by number, as the look-ups and the standard buttons use them.
const std::vector<TGlyphDraw>& SystemGlyphDrawings()
{
    static const std::vector<TGlyphDraw> drawings = {
        /* 0 no */ [](TGlyphPen& g) { g.Cross(clGray); },
        /* 1 yes */ [](TGlyphPen& g) { g.Tick(clBlack); },
        /* 2 no, marked */
        [](TGlyphPen& g) {
            g.Lines(clRed, 1, {{3, 3}, {12, 12}});
            g.Lines(clRed, 1, {{12, 3}, {3, 12}});
        },
        /* 3 yes, marked */ [](TGlyphPen& g) { g.Tick(clRed); },
        /* 4 neutral; a catalog without a picture */ [](TGlyphPen& g) { g.Page(clNavy); },
        /* 5 */
        [](TGlyphPen& g) {
            g.Lines(clNavy, 2, {{8, 3}, {8, 13}});
            g.Lines(clNavy, 2, {{3, 8}, {13, 8}});
        },
        /* 6 */ [](TGlyphPen& g) { g.Lines(clNavy, 2, {{3, 8}, {13, 8}}); },
        /* 7 */ [](TGlyphPen& g) { g.Disc(clNavy, clNavy, 5, 5, 11, 11); },
        /* 8 */ [](TGlyphPen& g) { g.Disc(clNavy, clWhite, 3, 3, 13, 13); },
        /* 9 */ [](TGlyphPen& g) { g.Box(clNavy, 4, 4, 12, 12); },
        /* 10 to check */ [](TGlyphPen& g) { g.Question(clBlue); },
        /* 11 errors in the data */
        [](TGlyphPen& g) {
            g.Disc(clRed, clRed, 1, 1, 15, 15);
            g.Cross(clWhite);
        },
        /* 12 no data */ [](TGlyphPen& g) { g.Disc(clGray, clWhite, 2, 2, 14, 14); },
        /* 13 to complete */ [](TGlyphPen& g) { g.Exclamation(Orange); },
        /* 14 right */
        [](TGlyphPen& g) {
            g.Disc(DarkGreen, DarkGreen, 0, 0, 16, 16);
            g.Tick(clWhite);
        },
        /* 15 removed */ [](TGlyphPen& g) { g.Lines(clRed, 3, {{2, 8}, {14, 8}}); },
        /* 16 information */
        [](TGlyphPen& g) {
            g.Disc(clBlue, clBlue, 1, 1, 15, 15);
            g.Box(clWhite, 7, 3, 9, 5);
            g.Box(clWhite, 7, 6, 9, 13);
        },
        /* 17 close */
        [](TGlyphPen& g) {
            g.Fill(clBlack, clWhite, {{2, 2}, {13, 2}, {13, 13}, {2, 13}});
            g.Cross(clBlack);
        },
        /* 18 OK, yes */ [](TGlyphPen& g) { g.Tick(DarkGreen); },
        /* 19 no, close */ [](TGlyphPen& g) { g.Cross(clRed); },
        /* 20 help */
        [](TGlyphPen& g) {
            g.Disc(clNavy, clWhite, 0, 0, 16, 16);
            g.Question(clNavy);
        },
        /* 21 yes to all */
        [](TGlyphPen& g) {
            g.Lines(DarkGreen, 2, {{0, 8}, {3, 11}, {9, 3}});
            g.Lines(DarkGreen, 2, {{6, 9}, {8, 12}, {15, 3}});
        },
        /* 22 ignore, skip */ [](TGlyphPen& g) { g.ArrowRight(clGray); },
        /* 23 abort */ [](TGlyphPen& g) { g.Fill(clMaroon, clRed, {{5, 1}, {11, 1}, {15, 5}, {15, 11}, {11, 15}, {5, 15}, {1, 11}, {1, 5}}); },
        /* 24 retry */
        [](TGlyphPen& g) {
            g.Lines(DarkGreen, 2, {{12, 11}, {9, 13}, {6, 13}, {3, 10}, {3, 6}, {6, 3}, {10, 3}, {12, 5}});
            g.Fill(DarkGreen, DarkGreen, {{14, 2}, {14, 8}, {9, 7}});
        },
        /* 25 too low */ [](TGlyphPen& g) { g.ArrowDown(clBlue); },
        /* 26 too high */ [](TGlyphPen& g) { g.ArrowUp(clRed); },
        /* 27 by default */ [](TGlyphPen& g) { g.Disc(clGray, clSilver, 3, 3, 13, 13); },
        /* 28 no by default */ [](TGlyphPen& g) { g.Cross(clSilver); },
        /* 29 yes by default */ [](TGlyphPen& g) { g.Tick(clSilver); },
        /* 30 */ [](TGlyphPen& g) { g.Fill(clTeal, clTeal, {{8, 2}, {14, 8}, {8, 14}, {2, 8}}); },
        /* 31 */ [](TGlyphPen& g) { g.Fill(clPurple, clPurple, {{8, 2}, {14, 14}, {2, 14}}); },
        /* 32 too high, warning */ [](TGlyphPen& g) { g.ArrowUp(Orange); },
        /* 33 typed in */
        [](TGlyphPen& g) {
            g.Lines(clNavy, 3, {{4, 12}, {12, 4}});
            g.Fill(clBlack, clBlack, {{2, 14}, {3, 11}, {5, 13}});
        },
        /* 34 read from another program */
        [](TGlyphPen& g) {
            g.Page(clSilver);
            g.ArrowRight(clBlue);
        },
    };
    return drawings;
}

// A strip of Count cells on fuchsia, each drawn by Draw, added to the list with fuchsia clear.
void AddStrip(TCustomImageList& List, int Count, const std::function<void(TGlyphPen&, int)>& Draw)
{
    TBitmap strip(Count * Size, Size);
    TCanvas& c = *strip.GetCanvas();
    c.Brush->SetColor(clFuchsia);
    c.FillRect(Rect(0, 0, Count * Size, Size));
    for (int i = 0; i < Count; ++i) {
        TGlyphPen pen{c, i * Size};
        Draw(pen, i);
    }
    List.AddMasked(strip, clFuchsia);
}

} // namespace

void AddSystemGlyphs(TCustomImageList& List)
{
    AddStrip(List, SystemGlyphCount, [](TGlyphPen& g, int i) { SystemGlyphDrawings()[static_cast<size_t>(i)](g); });
}

void AddProductGlyphs(TCustomImageList& List)
{
    // A box of goods in five colours.
    static const TColor colours[ProductGlyphCount] = {clNavy, DarkGreen, clMaroon, clTeal, Orange};
    AddStrip(List, ProductGlyphCount, [](TGlyphPen& g, int i) {
        const TColor c = colours[i];
        g.Fill(clBlack, c, {{2, 5}, {8, 2}, {14, 5}, {14, 12}, {8, 15}, {2, 12}});
        g.Lines(clWhite, 1, {{2, 5}, {8, 8}, {14, 5}});
        g.Lines(clWhite, 1, {{8, 8}, {8, 15}});
    });
}

void AddCountryGlyphs(TCustomImageList& List)
{
    // Flags in the order of the countries' ids: Poland, Great Britain, Russia, Czechia, Germany.
    AddStrip(List, CountryGlyphCount, [](TGlyphPen& g, int i) {
        switch (i) {
        case 0:
            g.Box(clWhite, 0, 3, 16, 8);
            g.Box(clRed, 0, 8, 16, 13);
            break;
        case 1:
            g.Box(clNavy, 0, 3, 16, 13);
            g.Box(clWhite, 6, 3, 10, 13);
            g.Box(clWhite, 0, 6, 16, 10);
            g.Box(clRed, 7, 3, 9, 13);
            g.Box(clRed, 0, 7, 16, 9);
            break;
        case 2:
            g.Box(clWhite, 0, 3, 16, 6);
            g.Box(clBlue, 0, 6, 16, 10);
            g.Box(clRed, 0, 10, 16, 13);
            break;
        case 3:
            g.Box(clWhite, 0, 3, 16, 8);
            g.Box(clRed, 0, 8, 16, 13);
            g.Fill(clNavy, clNavy, {{0, 3}, {7, 8}, {0, 13}});
            break;
        default:
            g.Box(clBlack, 0, 3, 16, 6);
            g.Box(clRed, 0, 6, 16, 10);
            g.Box(0x00CCFF, 0, 10, 16, 13);
            break;
        }
    });
}
