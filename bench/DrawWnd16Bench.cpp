// The older engine's drawing window, 1920 x 1080, over a picture of 10,000 objects (lines,
// rectangles, connectors and groups of rectangle pairs): a full repaint at "whole picture" and at
// 100 %, and one zoom step with its repaint; beside a plain baseline that draws the same shapes
// straight onto a bitmap of the window's size.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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

struct DrawBenchShape {
    bool Rect;
    int32_t X1, Y1, X2, Y2;
};

std::vector<DrawBenchShape> DrawBenchShapes()
{
    std::vector<DrawBenchShape> shapes;
    for (int i = 0; i < DrawBenchCells; ++i)
        for (int k = 0; k < DrawBenchCells; ++k) {
            const int32_t x = DrawBenchOrigin + i * DrawBenchStep, y = DrawBenchOrigin + k * DrawBenchStep;
            shapes.push_back({false, x, y, x + 900, y + 500});
            shapes.push_back({true, x + 100, y + 600, x + 1000, y + 1000});
        }
    return shapes;
}

// Pixels that are not white: what a paint drew.
int DrawBenchInked(TBitmap& b)
{
    int n = 0;
    for (int y = 0; y < b.GetHeight(); y += 2)
        for (int x = 0; x < b.GetWidth(); x += 2) n += b.GetPixel(x, y) != clWhite;
    return n;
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
        for (const DrawBenchShape& s : DrawBenchShapes()) {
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
    const std::vector<DrawBenchShape> shapes = DrawBenchShapes();
    TBitmap b(DrawBenchW, DrawBenchH);
    TCanvas& c = *b.GetCanvas();
    const double scale = 66000.0 / DrawBenchH;
    auto px = [scale](int32_t v) { return static_cast<int>((v + 33000) / scale); };
    for (auto _ : state) {
        c.Brush->SetColor(clWhite);
        c.FillRect(TRect{0, 0, DrawBenchW, DrawBenchH});
        c.Brush->SetStyle(bsClear);
        for (const DrawBenchShape& s : shapes) {
            if (s.Rect) {
                c.Rectangle(px(s.X1), px(s.Y1), px(s.X2), px(s.Y2));
            } else {
                c.MoveTo(px(s.X1), px(s.Y1));
                c.LineTo(px(s.X2), px(s.Y2));
            }
        }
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
    InitProgramUnits();
    SilentMode = true;
    benchmark::RunSpecifiedBenchmarks();
    DoneProgramUnits();
    benchmark::Shutdown();
    return 0;
}
