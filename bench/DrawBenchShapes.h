#pragma once
// The grid of shapes both drawing-window benchmarks draw, and the plain baseline that draws the
// same shapes straight onto a bitmap.
#include <cstdint>
#include <vector>

#include "platform/gui/Graphics.h"

struct TDrawBenchShape {
    bool Rect;
    int32_t X1, Y1, X2, Y2;
};

// cells × cells cells `step` apart from (origin, origin); each holds a line and a rectangle below
// it, and with baseLine a second line under both (sizes in twelfths of the step).
inline std::vector<TDrawBenchShape> DrawBenchGrid(int cells, int32_t origin, int32_t step, bool baseLine)
{
    const int32_t u = step / 12;
    std::vector<TDrawBenchShape> shapes;
    for (int i = 0; i < cells; ++i)
        for (int k = 0; k < cells; ++k) {
            const int32_t x = origin + i * step, y = origin + k * step;
            shapes.push_back({false, x, y, x + 9 * u, y + 5 * u});
            shapes.push_back({true, x + u, y + 6 * u, x + 10 * u, y + 10 * u});
            if (baseLine) shapes.push_back({false, x, y + 11 * u, x + 10 * u, y + 11 * u});
        }
    return shapes;
}

// Draws the shapes onto the bitmap, white first: drawing units v map to (v + shift) / scale pixels.
inline void DrawBenchPlain(TBitmap& b, const std::vector<TDrawBenchShape>& shapes, double scale, int32_t shift)
{
    TCanvas& c = *b.GetCanvas();
    auto px = [scale, shift](int32_t v) { return static_cast<int>((v + shift) / scale); };
    c.Brush->SetColor(clWhite);
    c.FillRect(TRect{0, 0, b.GetWidth(), b.GetHeight()});
    c.Brush->SetStyle(bsClear);
    for (const TDrawBenchShape& s : shapes) {
        if (s.Rect) {
            c.Rectangle(px(s.X1), px(s.Y1), px(s.X2), px(s.Y2));
        } else {
            c.MoveTo(px(s.X1), px(s.Y1));
            c.LineTo(px(s.X2), px(s.Y2));
        }
    }
}

// Pixels that are not white (every second row and column): what a paint drew.
inline int DrawBenchInked(TBitmap& b)
{
    int n = 0;
    for (int y = 0; y < b.GetHeight(); y += 2)
        for (int x = 0; x < b.GetWidth(); x += 2) n += b.GetPixel(x, y) != clWhite;
    return n;
}
