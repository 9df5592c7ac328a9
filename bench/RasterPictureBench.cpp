// Drawing a 10,000 x 7,000 black and white scan: zoomed out (through the reduced copy, made
// once before timing) and at 100 % (the visible 1920 x 1080 part of the full picture), beside
// a plain stretched copy of the same image drawn by the canvas.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "foundation/Units.h"
#include "graph/RIPImage.h"
#include "graph/Units.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/RasterLib.h"

namespace {

constexpr int32_t ScanW = 10000, ScanH = 7000;

// A plan-like scan: a grid of thin dark lines on white, encoded as a Group 4 TIFF at 300 dpi.
const TRIPImage& Scan()
{
    static std::unique_ptr<TRIPImage> scan = [] {
        TRasterImage& img = RIPCurrentImage();
        img.Reset(ScanW, ScanH);
        for (int32_t y = 0; y < ScanH; ++y)
            for (int32_t x = 0; x < ScanW; ++x)
                if (x % 250 < 3 || y % 250 < 3 || (x + y) % 997 == 0) img.At(x, y) = 0;
        img.Bpp = 1;
        img.XDpi = img.YDpi = 300;
        auto r = std::make_unique<TRIPImage>();
        r->Format = 5;
        r->StoreFromLibrary();
        r->FullImage = false;
        return r;
    }();
    return *scan;
}

void ZoomedOut(benchmark::State& state)
{
    const TRIPImage& scan = Scan();
    TBitmap target(1250, 875);
    // The first draw makes the reduced copy.
    scan.DrawScaled(*target.GetCanvas(), 0, 0, 8, 1250, 875);
    for (auto _ : state) {
        scan.DrawScaled(*target.GetCanvas(), 0, 0, 8, 1250, 875);
        benchmark::DoNotOptimize(target.GetPixel(10, 10));
    }
}

void FullSize(benchmark::State& state)
{
    const TRIPImage& scan = Scan();
    TBitmap target(1920, 1080);
    const TRect savedClip = EngineClipRect;
    EngineClipRect = {0, 0, 1920, 1080};
    for (auto _ : state) {
        scan.DrawScaled(*target.GetCanvas(), 0, 0, 1, ScanW, ScanH);
        benchmark::DoNotOptimize(target.GetPixel(10, 10));
    }
    EngineClipRect = savedClip;
}

// The plain yardstick: the same drawing held as a bitmap and stretched by the canvas.
void PlainStretch(benchmark::State& state, int32_t W, int32_t H)
{
    TBitmap bitmap(ScanW, ScanH);
    TCanvas& c = *bitmap.GetCanvas();
    c.Brush->SetColor(clBlack);
    for (int32_t x = 0; x < ScanW; x += 250) c.FillRect(Rect(x, 0, x + 3, ScanH));
    for (int32_t y = 0; y < ScanH; y += 250) c.FillRect(Rect(0, y, ScanW, y + 3));
    c.Pen->SetColor(clBlack);
    for (int32_t d = 0; d < ScanW + ScanH; d += 997) {
        c.MoveTo(d, 0);
        c.LineTo(d - ScanH, ScanH);
    }
    TBitmap target(W, H);
    for (auto _ : state) {
        target.GetCanvas()->StretchDraw(Rect(0, 0, W, H), bitmap);
        benchmark::DoNotOptimize(target.GetPixel(10, 10));
    }
}

}  // namespace

BENCHMARK(ZoomedOut)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainStretch, ZoomedOut, 1250, 875)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FullSize)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    InitPlatformGui();
    InitFoundationUnits();
    InitGraphUnits();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    DoneGraphUnits();
    DoneFoundationUnits();
    DonePlatformGui();
    return 0;
}
