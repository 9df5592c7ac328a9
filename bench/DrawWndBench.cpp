// The vector engine's drawing window, 1920 x 1080, over a picture of 10,000 objects (lines,
// rectangles, and groups of line and rectangle pairs): a full repaint at the whole drawing area
// and at 100 %, a scroll by one line and by half a page (only the uncovered strip is painted; the
// counters give its area), and one zoom step with its repaint; beside a plain loop that draws the
// same shapes straight onto a bitmap of the window's size.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/Units.h"
#include "foundation/MsgBox.h"
#include "graph/DrawWnd.h"
#include "graph/GroupObject.h"
#include "DrawBenchShapes.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "graph/VectPicture.h"
#include "platform/gui/Forms.h"

namespace {

constexpr int VectBenchW = 1920;
constexpr int VectBenchH = 1080;
// 2,500 cells of four objects: a line, a rectangle, a group of both, and a second line.
constexpr int VectBenchCells = 50;
constexpr int32_t VectBenchStep = 600;
constexpr int32_t VectBenchOrigin = -15000;

std::vector<TDrawBenchShape> VectBenchShapes()
{
    return DrawBenchGrid(VectBenchCells, VectBenchOrigin, VectBenchStep, true);
}

struct VectBenchWindow {
    VectBenchWindow()
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, VectBenchW + 20, VectBenchH + 20);
        Wnd = new TDrawWnd(Form.get());
        Wnd->SetParent(Form.get());
        Wnd->SetBounds(0, 0, VectBenchW, VectBenchH);
        Picture = std::make_unique<TVectPicture>(nullptr);
        TLayer* l = Picture->GetDefaultLayer();
        const std::vector<TDrawBenchShape> shapes = VectBenchShapes();
        for (size_t i = 0; i < shapes.size(); i += 3) {
            const TDrawBenchShape& a = shapes[i];
            const TDrawBenchShape& r = shapes[i + 1];
            const TDrawBenchShape& b = shapes[i + 2];
            auto* line = new TLineObject(a.X1, a.Y1, a.X2, a.Y2);
            auto* rect = new TRectangleObject(r.X1, r.Y1, r.X2, r.Y2);
            l->Add(line);
            l->Add(rect);
            l->Add(new TLineObject(b.X1, b.Y1, b.X2, b.Y2));
            Picture->GetGroupsLayer()->Add(new TGroupObject({line, rect}));
        }
        Objects = l->Count() + Picture->GetGroupsLayer()->Count();
        Wnd->SetPicture(Picture.get());
        Form->Show();
        Application->ProcessMessages();
    }
    void Paint()
    {
        Wnd->Invalidate();
        Wnd->Update();
    }
    std::unique_ptr<TForm> Form;
    TDrawWnd* Wnd = nullptr;
    std::unique_ptr<TVectPicture> Picture;
    int32_t Objects = 0;
};

void VectDrawWndRepaintWhole(benchmark::State& state)
{
    VectBenchWindow w;
    w.Wnd->ZoomAll();
    for (auto _ : state) w.Paint();
    state.counters["objects"] = w.Objects;
    state.counters["percent"] = 100 / w.Wnd->Scale;
}

void VectDrawWndRepaint100(benchmark::State& state)
{
    VectBenchWindow w;
    w.Wnd->SetScale(1.0);
    for (auto _ : state) w.Paint();
    state.counters["objects"] = w.Objects;
}

// Down and back up by the step, each repainting what the scroll uncovered.
void VectDrawWndScroll(benchmark::State& state, bool halfPage)
{
    VectBenchWindow w;
    w.Wnd->SetScale(1.0);
    w.Paint();
    TScroller& s = w.Wnd->DrawScroller();
    const int32_t step = halfPage ? s.YPage / 2 : s.YLine;
    bool down = true;
    int64_t area = 0, scrolls = 0;
    for (auto _ : state) {
        s.ScrollBy(0, down ? step : -step);
        down = !down;
        area += static_cast<int64_t>(w.Wnd->LastPaintClip.Width()) * w.Wnd->LastPaintClip.Height();
        ++scrolls;
    }
    state.counters["painted_px"] = scrolls ? double(area) / scrolls : 0;
    state.counters["window_px"] = double(VectBenchW) * VectBenchH;
}
void VectDrawWndScrollLine(benchmark::State& state) { VectDrawWndScroll(state, false); }
void VectDrawWndScrollHalfPage(benchmark::State& state) { VectDrawWndScroll(state, true); }

// Zoom in and out by one level in turn; each step repaints the whole window.
void VectDrawWndZoomStep(benchmark::State& state)
{
    VectBenchWindow w;
    w.Wnd->ZoomAll();
    w.Wnd->ZoomIn();
    bool in = false;
    for (auto _ : state) {
        if (in) w.Wnd->ZoomIn();
        else w.Wnd->ZoomOut();
        in = !in;
    }
}

// The same shapes straight onto a bitmap at the scale of the whole drawing area.
void VectDrawWndPlainWhole(benchmark::State& state)
{
    const std::vector<TDrawBenchShape> shapes = VectBenchShapes();
    TBitmap b(VectBenchW, VectBenchH);
    for (auto _ : state) {
        DrawBenchPlain(b, shapes, 32000.0 / VectBenchW, 16000);
        benchmark::DoNotOptimize(b.GetPixel(5, 5));
    }
}

} // namespace

BENCHMARK(VectDrawWndPlainWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(VectDrawWndRepaintWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(VectDrawWndRepaint100)->Unit(benchmark::kMillisecond);
BENCHMARK(VectDrawWndScrollLine)->Unit(benchmark::kMillisecond);
BENCHMARK(VectDrawWndScrollHalfPage)->Unit(benchmark::kMillisecond);
BENCHMARK(VectDrawWndZoomStep)->Unit(benchmark::kMillisecond);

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
