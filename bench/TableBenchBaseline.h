#pragma once
// The plain yardsticks of the table benchmarks: a page of cell texts and grid lines drawn
// straight onto a bitmap, and one row scrolled by hand.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/gui/Graphics.h"

// The same page's texts and grid lines drawn straight onto a bitmap.
inline void TablePlainPage(benchmark::State& state, int Cells, int Page)
{
    TBitmap b(1200, 1000);
    TCanvas& c = *b.GetCanvas();
    const int lh = c.TextHeight("W") * 14 / 10, cx = c.TextWidth("W");
    for (auto _ : state) {
        c.Brush->SetColor(clWhite);
        c.FillRect(TRect{0, 0, 1200, 1000});
        for (int r = 0; r < Page + 1; ++r) {
            const int y = r * lh;
            for (int col = 0; col < Cells; ++col) {
                const int x = col * 9 * cx;
                c.TextOut(x + cx / 2, y + 2, std::to_string(r * 13 + col));
                c.MoveTo(x, y + lh - 1);
                c.LineTo(x + 9 * cx, y + lh - 1);
            }
        }
        benchmark::DoNotOptimize(b.GetPixel(5, 5));
    }
}

// One row scrolled by hand: the bitmap moved up a row and the new row's texts drawn.
inline void TablePlainRow(benchmark::State& state, int Cells, int Page)
{
    TBitmap b(1200, 1000);
    TCanvas& c = *b.GetCanvas();
    const int lh = c.TextHeight("W") * 14 / 10, cx = c.TextWidth("W");
    int32_t row = 0;
    for (auto _ : state) {
        c.BitBlt(0, 0, 1200, 1000 - lh, c, 0, lh, SRCCOPY);
        c.Brush->SetColor(clWhite);
        const int y = Page * lh;
        c.FillRect(TRect{0, y, 1200, y + lh});
        for (int col = 0; col < Cells; ++col) {
            const int x = col * 9 * cx;
            c.TextOut(x + cx / 2, y + 2, std::to_string(++row * 13 + col));
            c.MoveTo(x, y + lh - 1);
            c.LineTo(x + 9 * cx, y + lh - 1);
        }
        benchmark::DoNotOptimize(b.GetPixel(5, 5));
    }
}

