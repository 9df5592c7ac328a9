// The table window over a data source of 12 cells a line, 40 rows a page: one page painted and a
// scroll by one row (pixels moved, one strip painted), for 100 and 10,000 rows; beside the plain
// baseline that draws the same page's texts straight onto a bitmap.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/Units.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Scrolling.h"
#include "platform/rtl/StringList.h"
#include "tables/Tab.h"
#include "tables/TabData.h"
#include "TableBenchBaseline.h"

namespace {

constexpr int TabBenchCells = 12;
constexpr int TabBenchPage = 40;

std::string TabBenchLine(int32_t row)
{
    std::string line;
    for (int c = 0; c < TabBenchCells; ++c) {
        if (c) line += TabSeparator;
        std::string cell = row < 0 ? "Col" + std::to_string(c) : c == 0 ? "row " + std::to_string(row) : std::to_string(row * 13 + c);
        cell.resize(8, ' ');
        line += cell;
    }
    return line;
}

struct TabBenchTable {
    explicit TabBenchTable(int32_t rows) : Rows(rows)
    {
        Form = std::make_unique<TForm>(nullptr);
        Data = std::make_unique<TTabData>(nullptr);
        TStringList header;
        header.Add(TabBenchLine(-1));
        Data->SetHeaderLines(header);
        Data->OnGetCount = [this](TObject*, int32_t& n) { n = Rows; };
        Data->OnGetLine = [this](TObject*, int32_t r, std::string& l) {
            ++Lines;
            l = TabBenchLine(r);
        };
        Tab = new TTab(Form.get());
        Tab->SetParent(Form.get());
        Tab->SetReadOnly(true);
        Tab->SetTabData(Data.get());
        Form->SetBounds(0, 0, 1200, 1000);
        Form->Show();
        const int height = (TabBenchPage + 1) * Tab->LineHeight + Tab->LineHeight / 2;
        Tab->SetBounds(0, 0, TabBenchCells * 9 * Tab->CharWidth + 40, height);
        Form->SetClientSize(Tab->GetWidth() + 10, height + 10);
        Application->ProcessMessages();
    }
    int32_t Rows;
    int64_t Lines = 0;
    std::unique_ptr<TForm> Form;
    std::unique_ptr<TTabData> Data;
    TTab* Tab = nullptr;
};

void TabPaintPage(benchmark::State& state)
{
    TabBenchTable t(static_cast<int32_t>(state.range(0)));
    t.Tab->Scroller->ScrollTo(0, t.Rows / 2);
    TBitmap b;
    for (auto _ : state) {
        t.Tab->PaintTo(b);
        benchmark::DoNotOptimize(b.GetPixel(5, 5));
    }
    state.counters["page"] = t.Tab->YPage;
}

void TabScrollOneRow(benchmark::State& state)
{
    TabBenchTable t(static_cast<int32_t>(state.range(0)));
    t.Tab->Scroller->ScrollTo(0, t.Rows / 2);
    t.Tab->Repaint();
    Application->ProcessMessages();
    int dir = 1;
    t.Lines = 0;
    for (auto _ : state) {
        // The scroller moves the pixels and the window paints the uncovered strip.
        t.Tab->Scroller->ScrollBy(0, dir);
        Application->ProcessMessages();
        dir = -dir;
    }
    state.counters["lines"] = benchmark::Counter(static_cast<double>(t.Lines), benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK_CAPTURE(TablePlainRow, tab, TabBenchCells, TabBenchPage)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TablePlainPage, tab, TabBenchCells, TabBenchPage)->Unit(benchmark::kMillisecond);
BENCHMARK(TabPaintPage)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(TabScrollOneRow)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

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
