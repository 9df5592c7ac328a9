// The older table window over lines of 12 cells from OnGetLine, 40 rows a page: one page painted
// and a scroll by one row, for 100 and 10,000 rows; beside a plain baseline that draws the same
// page's cell texts straight onto a bitmap.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/Units.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Forms.h"
#include "tables/Tab16.h"
#include "TableBenchBaseline.h"

namespace {

constexpr int Tab16BenchCells = 12;
constexpr int Tab16BenchPage = 40;

std::string Tab16BenchLine(int32_t row)
{
    std::string line;
    for (int c = 0; c < Tab16BenchCells; ++c) {
        if (c) line += "\u00A6";
        std::string cell = c == 0 ? "row " + std::to_string(row) : std::to_string(row * 13 + c);
        cell.resize(8, ' ');
        line += cell;
    }
    return line;
}

struct Tab16BenchTable {
    explicit Tab16BenchTable(int32_t rows) : Rows(rows)
    {
        Form = std::make_unique<TForm>(nullptr);
        Tab = new TTab16(Form.get());
        Tab->SetParent(Form.get());
        Tab->ReadOnly = true;
        Data = new TTabData16(Form.get());
        Data->SetHeaderLines({Tab16BenchLine(-1)});
        Data->LoadFromStrings();
        Data->OnGetCount = [this](TObject*, int32_t& n) { n = Rows; };
        Data->OnGetLine = [](TObject*, int32_t r, std::string& l) { l = Tab16BenchLine(r); };
        Tab->SetTabData(Data);
        Form->SetBounds(0, 0, 1200, 1000);
        Form->Show();
        const int height = (Tab16BenchPage + 1) * Tab->LineHeight + Tab->LineHeight / 2;
        Tab->SetBounds(0, 0, Tab16BenchCells * 9 * Tab->CharWidth + 40, height);
        Form->SetClientSize(Tab->GetWidth() + 10, height + 10);
    }
    int32_t Rows;
    std::unique_ptr<TForm> Form;
    TTab16* Tab = nullptr;
    TTabData16* Data = nullptr;
};

void Tab16PaintPage(benchmark::State& state)
{
    Tab16BenchTable t(static_cast<int32_t>(state.range(0)));
    t.Tab->Scroller->ScrollTo(0, t.Rows / 2);
    TBitmap b;
    for (auto _ : state) {
        t.Tab->PaintTo(b);
        benchmark::DoNotOptimize(b.GetPixel(5, 5));
    }
    state.counters["page"] = t.Tab->Scroller->YPage;
}

void Tab16ScrollOneRow(benchmark::State& state)
{
    Tab16BenchTable t(static_cast<int32_t>(state.range(0)));
    t.Tab->Scroller->ScrollTo(0, t.Rows / 2);
    t.Tab->Repaint();
    Application->ProcessMessages();
    int dir = 1;
    int32_t painted = 0;
    t.Data->OnGetLine = [&painted](TObject*, int32_t r, std::string& l) {
        ++painted;
        l = Tab16BenchLine(r);
    };
    for (auto _ : state) {
        t.Tab->Scroller->ScrollBy(0, dir);
        // The uncovered row is painted by the message loop.
        Application->ProcessMessages();
        dir = -dir;
    }
    state.counters["lines"] = benchmark::Counter(painted, benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK_CAPTURE(TablePlainRow, tab16, Tab16BenchCells, Tab16BenchPage)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TablePlainPage, tab16, Tab16BenchCells, Tab16BenchPage)->Unit(benchmark::kMillisecond);
BENCHMARK(Tab16PaintPage)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Tab16ScrollOneRow)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The start-up's messages go to the log: a message box would wait for a click.
    SilentMode = true;
    InitProgramUnits();
    benchmark::RunSpecifiedBenchmarks();
    DoneProgramUnits();
    benchmark::Shutdown();
    return 0;
}
