// The older engine's drawing window, 1920 x 1080, over a picture of 10,000 objects (lines,
// rectangles, connectors and groups of rectangle pairs): a full repaint at "whole picture" and at
// 100 %, and one zoom step with its repaint; beside a plain baseline that draws the same shapes
// straight onto a bitmap of the window's size.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "DrawBenchShapes.h"
#include "app/Units.h"
#include "drawing16/BasgrobjGroup.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"

namespace {

constexpr int DrawBenchW = 1920;
constexpr int DrawBenchH = 1080;
// 2,500 cells of four objects each: a line, a rectangle, a connector at the line's start and a
// group of the line and the rectangle.
constexpr int DrawBenchCells = 50;
constexpr int32_t DrawBenchStep = 1200;
constexpr int32_t DrawBenchOrigin = -30000;

std::vector<TDrawBenchShape> DrawBenchShapes()
{
    return DrawBenchGrid(DrawBenchCells, DrawBenchOrigin, DrawBenchStep, false);
}

struct DrawBenchWindow {
    DrawBenchWindow()
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, DrawBenchW + 20, DrawBenchH + 20);
        Wnd = new TDrawWnd16(Form.get());
        Wnd->SetParent(Form.get());
        Wnd->SetBounds(0, 0, DrawBenchW, DrawBenchH);
        Picture = std::make_unique<TVectPicture16>(nullptr);
        auto layer = std::make_unique<TLayer16>(nullptr);
        layer->NameStr = "0";
        TLayer16& l = *layer;
        Picture->AddLayer(std::move(layer));
        Picture->CurLayer = &l;
        v16::TLineObject* line = nullptr;
        for (const TDrawBenchShape& s : DrawBenchShapes()) {
            if (!s.Rect) {
                line = new v16::TLineObject(s.X1, s.Y1, s.X2, s.Y2);
                l.AddObject(line);
                auto* c = new v16::TConnector(s.X1, s.Y1);
                Picture->AddToConnectorsLayer(c);
                continue;
            }
            auto* rect = new v16::TRectangleObject(s.X1, s.Y1, s.X2, s.Y2);
            l.AddObject(rect);
            Picture->GroupsLayer->AddObject(new v16::TGroupObject({line, rect}));
        }
        Objects = l.Count() + Picture->ConnectorsLayer->Count() + Picture->GroupsLayer->Count();
        Wnd->SetPicture(Picture.get());
        Form->Show();
    }
    void Paint() { Wnd->Perform(WM_PAINT); }
    std::unique_ptr<TForm> Form;
    TDrawWnd16* Wnd = nullptr;
    std::unique_ptr<TVectPicture16> Picture;
    int32_t Objects = 0;
};

void DrawWnd16RepaintWhole(benchmark::State& state)
{
    DrawBenchWindow w;
    w.Wnd->ZoomAll();
    for (auto _ : state) w.Paint();
    TBitmap shot;
    w.Wnd->PaintTo(shot);
    state.counters["objects"] = w.Objects;
    state.counters["percent"] = 100 / w.Wnd->Scale;
    state.counters["inked"] = DrawBenchInked(shot);
}

void DrawWnd16Repaint100(benchmark::State& state)
{
    DrawBenchWindow w;
    w.Wnd->SetScale(1.0);
    for (auto _ : state) w.Paint();
    state.counters["objects"] = w.Objects;
}

// Zoom in and out by one step of the zoom table in turn, each repainted.
void DrawWnd16ZoomStep(benchmark::State& state)
{
    DrawBenchWindow w;
    w.Wnd->ZoomAll();
    w.Wnd->ZoomIn();
    bool in = false;
    for (auto _ : state) {
        if (in) w.Wnd->ZoomIn();
        else w.Wnd->ZoomOut();
        in = !in;
        w.Paint();
    }
}

// The same shapes straight onto a bitmap at the scale of "whole picture".
void DrawWnd16PlainWhole(benchmark::State& state)
{
    const std::vector<TDrawBenchShape> shapes = DrawBenchShapes();
    TBitmap b(DrawBenchW, DrawBenchH);
    for (auto _ : state) {
        DrawBenchPlain(b, shapes, 66000.0 / DrawBenchH, 33000);
        benchmark::DoNotOptimize(b.GetPixel(5, 5));
    }
    state.counters["inked"] = DrawBenchInked(b);
}

} // namespace

BENCHMARK(DrawWnd16PlainWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawWnd16RepaintWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawWnd16Repaint100)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawWnd16ZoomStep)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Start-up complaints (a missing catalog file) must not wait for a click.
    SilentMode = true;
    InitProgramUnits();
    SilentMode = true;
    benchmark::RunSpecifiedBenchmarks();
    DoneProgramUnits();
    benchmark::Shutdown();
    return 0;
}
