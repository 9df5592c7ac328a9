// A CAD drawing of 100,000 entities placed as a picture: one paint of the whole drawing into a
// 1000 x 800 bitmap, beside a zoomed-in paint (16 times larger) whose visible part is the same
// bitmap, where the records lying outside are skipped. The drawing is rendered once beforehand.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "app/Units.h"
#include "foundation/TestSeam.h"
#include "foundation/MsgBox.h"
#include "graph/Units.h"
#include "graph/VIPImage.h"
#include "platform/gui/Graphics.h"

namespace {

TVIPImage& Image()
{
    static std::unique_ptr<TVIPImage> image = [] {
        const std::string name = "/tmp/hv-bench-vip.dxf";
        {
            std::ofstream out(name);
            out << "0\nSECTION\n2\nENTITIES\n";
            for (int i = 0; i < 100000; ++i) {
                const int x = (i % 400) * 25, y = (i / 400) * 40;
                out << "0\nLINE\n8\n0\n62\n" << (1 + i % 7) << "\n10\n" << x << "\n20\n" << y << "\n11\n"
                    << x + 20 << "\n21\n" << y + 30 << "\n";
            }
            out << "0\nENDSEC\n0\nEOF\n";
        }
        TestSeam().VIPAskUnits = [](uint8_t& U, double, double) {
            U = 1;
            return true;
        };
        auto i = std::make_unique<TVIPImage>();
        i->LoadFromFile(name);
        return i;
    }();
    return *image;
}

void Paint(benchmark::State& state, int zoom)
{
    TVIPImage& image = Image();
    TBitmap bitmap(1000, 800);
    TCanvas& c = *bitmap.GetCanvas();
    const TRect keep = EngineClipRect;
    EngineClipRect = TRect(0, 0, 1000, 800);
    for (auto _ : state) {
        c.Brush->SetColor(clWhite);
        c.FillRect(TRect(0, 0, 1000, 800));
        // The drawing's middle under the bitmap.
        const int w = 1000 * zoom, h = 800 * zoom;
        image.DrawInRect(c, -(w - 1000) / 2, -(h - 800) / 2, w, h);
        benchmark::DoNotOptimize(bitmap.GetPixel(500, 400));
    }
    EngineClipRect = keep;
}

}  // namespace

BENCHMARK_CAPTURE(Paint, WholeDrawing, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Paint, ZoomedInCulled, 16)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    SilentMode = true;
    InitProgramUnits();
    SilentMode = true;
    benchmark::RunSpecifiedBenchmarks();
    DoneProgramUnits();
    benchmark::Shutdown();
    return 0;
}
