// The drawing window's gestures under load: one mouse move while 1,000 selected lines are
// dragged in a picture shown in two windows (the outlines erased and drawn again in both), and
// one hover over a picture of 10,000 lines (the pick under the pointer); each beside a plain
// loop over the same objects (moving and drawing each twice, measuring each distance).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/Units.h"
#include "foundation/MsgBox.h"
#include "graph/DrawWnd.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "graph/VectPicture.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"

namespace {

// Client size of one window. The plain drag loop gives its bitmaps the same size and adds 600 and
// 400, half of each, so that the drawing's (0, 0) falls in the middle.
constexpr int ToolsBenchW = 1200;
constexpr int ToolsBenchH = 800;

// Lines of 40 units on a grid with 60 units between rows and columns, about (0, 0).
void AddLines(TVectPicture& Picture, int Count)
{
    const int columns = 100;
    TLayer* l = Picture.GetDefaultLayer();
    for (int i = 0; i < Count; ++i) {
        const int32_t x = (i % columns - columns / 2) * 60, y = (i / columns - Count / columns / 2) * 60;
        l->Add(new TLineObject(x, y, x + 40, y + 20));
    }
}

// A picture of Count lines shown in Windows drawing windows side by side. With Windows = 0 just
// the picture is of use, which is how the plain loops take it. Picture is declared before Form, so
// the form goes first on destruction and the picture outlives the windows that point to it.
struct ToolsBenchWindows {
    explicit ToolsBenchWindows(int Count, int Windows)
    {
        Picture = std::make_unique<TVectPicture>(nullptr);
        Picture->EnsureDefaultLayer();
        Picture->SetCurLayer(Picture->GetDefaultLayer());
        AddLines(*Picture, Count);
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, ToolsBenchW * Windows + 20, ToolsBenchH + 20);
        for (int i = 0; i < Windows; ++i) {
            auto* w = new TDrawWnd(Form.get());
            w->SetParent(Form.get());
            w->SetBounds(i * ToolsBenchW, 0, ToolsBenchW, ToolsBenchH);
            w->SetPicture(Picture.get());
            Wnds.push_back(w);
        }
        // The messages of showing the form, and then those of the changed view, are handled here,
        // so that this work stays out of the timed loops.
        Form->Show();
        Application->ProcessMessages();
        for (TDrawWnd* w : Wnds) w->RefreshView(0.02);
        Application->ProcessMessages();
    }
    std::unique_ptr<TVectPicture> Picture;
    std::unique_ptr<TForm> Form;
    std::vector<TDrawWnd*> Wnds;
};

void ToolsDragThousandSelected(benchmark::State& state)
{
    ToolsBenchWindows b(1000, 2);
    TDrawWnd* w = b.Wnds.front();
    TLineObject* first = static_cast<TLineObject*>(b.Picture->GetDefaultLayer()->Object(0));
    // The middle of the first line, which runs 40 units across and 20 down, so the press lands on
    // an object.
    const TPoint at = w->DrawingToClient({first->X + 20, first->Y + 10});
    SendMouseEvent(w, WM_MOUSEMOVE, at);
    SendMouseEvent(w, WM_LBUTTONDOWN, at, ssLeft);
    b.Picture->SelectAll(true);
    // The drag's first move is made before timing. startX is read after it, so this offset is not
    // part of the "moved" counter.
    SendMouseEvent(w, WM_MOUSEMOVE, {at.X + 5, at.Y + 5}, ssLeft);
    const int32_t startX = first->X;
    int step = 0;
    for (auto _ : state) {
        // Offsets go 15, 5, 15, 5: each iteration is a real move of 10 pixels both ways, and the
        // lines swing instead of drifting out of the window.
        const int d = (++step % 2) ? 15 : 5;
        SendMouseEvent(w, WM_MOUSEMOVE, {at.X + d, at.Y + d}, ssLeft);
    }
    // The units the first line moved while dragged (5 pixels at the windows' scale).
    state.counters["moved"] = first->X - startX;
    SendMouseEvent(w, WM_LBUTTONUP, {at.X + 5, at.Y + 5});
    state.counters["selected"] = static_cast<double>(b.Picture->Selection().size());
}

void ToolsDragPlainLoop(benchmark::State& state)
{
    // No windows: the two bitmaps stand in for them, and the lines are drawn at 10 units to a
    // pixel.
    ToolsBenchWindows b(1000, 0);
    TBitmap bmp[2];
    for (TBitmap& m : bmp) m.SetSize(ToolsBenchW, ToolsBenchH);
    TLayer* l = b.Picture->GetDefaultLayer();
    int step = 0;
    for (auto _ : state) {
        const int32_t d = (++step % 2) ? 10 : -10;
        for (TBitmap& m : bmp) {
            TCanvas& c = *m.GetCanvas();
            // In XOR mode a second drawing of the same line restores the pixels, so one routine
            // both erases and draws. The later pass relies on the mode set here.
            c.Pen->SetMode(pmXor);
            for (int i = 0; i < l->Count(); ++i) {
                auto* o = static_cast<TLineObject*>(l->Object(i));
                c.MoveTo(o->X / 10 + 600, o->Y / 10 + 400);
                c.LineTo(o->GetEndX() / 10 + 600, o->GetEndY() / 10 + 400);
            }
        }
        // Moved once for both bitmaps, and between the two passes: erasing needs the old
        // coordinates, drawing the new ones.
        for (int i = 0; i < l->Count(); ++i) l->Object(i)->MoveBy(0, 0, d, d);
        for (TBitmap& m : bmp) {
            TCanvas& c = *m.GetCanvas();
            for (int i = 0; i < l->Count(); ++i) {
                auto* o = static_cast<TLineObject*>(l->Object(i));
                c.MoveTo(o->X / 10 + 600, o->Y / 10 + 400);
                c.LineTo(o->GetEndX() / 10 + 600, o->GetEndY() / 10 + 400);
            }
        }
    }
}

void ToolsHoverPickTenThousand(benchmark::State& state)
{
    ToolsBenchWindows b(10000, 1);
    TDrawWnd* w = b.Wnds.front();
    int step = 0;
    for (auto _ : state) {
        // Runs over 300 to 643 in steps of 7, so no two moves in a row are to the same point. No
        // button is held, which makes it a hover.
        const int x = 300 + (++step % 50) * 7;
        SendMouseEvent(w, WM_MOUSEMOVE, {x, 400});
    }
}

void ToolsHoverPlainLoop(benchmark::State& state)
{
    ToolsBenchWindows b(10000, 0);
    TLayer* l = b.Picture->GetDefaultLayer();
    int step = 0;
    for (auto _ : state) {
        // From -1750 to 1680 along y = 0, inside the grid of lines.
        const int32_t x = (++step % 50) * 70 - 1750;
        TGraphObject* best = nullptr;
        double nearest = 1e300;
        for (int i = 0; i < l->Count(); ++i) {
            const double d = l->Object(i)->DistanceTo(x, 0, true, true);
            // The strict comparison keeps the first of equally near lines.
            if (d < nearest) nearest = d, best = l->Object(i);
        }
        benchmark::DoNotOptimize(best);
    }
}

}  // namespace

BENCHMARK(ToolsDragPlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(ToolsDragThousandSelected)->Unit(benchmark::kMillisecond);
BENCHMARK(ToolsHoverPlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(ToolsHoverPickTenThousand)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Start-up complaints (a missing catalog file) must not wait for a click.
    SilentMode = true;
    InitProgramUnits();
    // Set again so that the benchmarks run silent whatever the start-up left in the flag.
    SilentMode = true;
    benchmark::RunSpecifiedBenchmarks();
    DoneProgramUnits();
    benchmark::Shutdown();
    return 0;
}
