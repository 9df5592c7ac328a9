// One-pixel pen lines on a bitmap: the XOR, NOT and NOT-XOR pens that drag outlines use,
// beside the copy pen. Each iteration draws 20,000 lines of 300 pixels in all directions.
#include <benchmark/benchmark.h>

#include "platform/gui/Graphics.h"

namespace {

void Lines(benchmark::State& state, TPenMode mode)
{
    TBitmap bitmap(1000, 800);
    TCanvas& canvas = *bitmap.GetCanvas();
    canvas.Pen->SetColor(clWhite);
    canvas.Pen->SetMode(mode);
    for (auto _ : state) {
        for (int i = 0; i < 20000; ++i) {
            const int x = 320 + (i * 37) % 300, y = 320 + (i * 53) % 150;
            const int slope = (i * 7) % 301 - 150;
            canvas.MoveTo(x, y);
            if (i % 2) canvas.LineTo(x + (i % 4 == 1 ? 300 : -300), y + slope);
            else canvas.LineTo(x + slope, y + (i % 4 == 0 ? 300 : -300));
        }
        benchmark::DoNotOptimize(bitmap.GetPixel(500, 400));
    }
    state.SetItemsProcessed(state.iterations() * 20000);
}

} // namespace

BENCHMARK_CAPTURE(Lines, Copy, pmCopy)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Lines, Xor, pmXor)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Lines, Not, pmNot)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Lines, NotXor, pmNotXor)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
