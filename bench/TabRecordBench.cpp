// A record-bound table: row objects shown through a record of 12 fields, 40 rows a page; one
// page painted and a scroll by one row, for 100 and 10,000 rows; beside plain baselines that
// read the same fields' texts and draw them straight onto a bitmap. The pages of both sizes show
// the same texts, and their ratio is taken from pages of the two tables painted in turn.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "InTurnBench.h"
#include "app/Units.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBNumeric.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Scrolling.h"
#include "tables/Tab.h"
#include "tables/TabRecord.h"

namespace {

constexpr int TabRecordBenchFields = 12;
constexpr int TabRecordBenchPage = 40;

// A row's texts repeat every hundred rows and have the same length in every row: a page's cost
// then depends on the table, not on how many digits the row numbers of its size have.
struct TTabRecordBenchRow : public TObject {
    explicit TTabRecordBenchRow(int r)
    {
        for (int i = 0; i < TabRecordBenchFields; ++i) Values[i] = 1000 + (r % 100) * 13 + i * 0.5;
    }
    double Values[TabRecordBenchFields];
};

// The first row of the measured page: half-way into the middle hundred of rows, so that every
// size shows the same rows' texts (rows 50-89 of a hundred).
int32_t TabRecordBenchTop(int32_t rows) { return rows / 200 * 100 + 50; }

struct TabRecordBenchTable {
    explicit TabRecordBenchTable(int32_t rows)
    {
        for (int32_t r = 0; r < rows; ++r) Rows.push_back(std::make_unique<TTabRecordBenchRow>(r));
        Form = std::make_unique<TForm>(nullptr);
        Rec = new TJwDBRecord(Form.get());
        for (int i = 0; i < TabRecordBenchFields; ++i) {
            auto* f = new TEventFloatField(Rec);
            f->SetName("F" + std::to_string(i));
            f->SetRecord(Rec);
            f->SetTabCaption("Field " + std::to_string(i));
            f->SetUnits("m");
            f->SetTabDisplayLength(8);
            f->SetNumFp(1);
            f->OnGetValue = [i](TCustomJwField* s, double& v) {
                if (auto* r = dynamic_cast<TTabRecordBenchRow*>(s->GetLinkedObject())) v = r->Values[i];
            };
            Fields.push_back(f);
        }
        Data = new TDBTabData(Form.get());
        Data->OnGetCount = [this](TObject*, int32_t& n) { n = static_cast<int32_t>(Rows.size()); };
        Data->OnGetRecordLinkedObject = [this](TObject*, int32_t r, TObject*& o) {
            o = r >= 0 && r < static_cast<int32_t>(Rows.size()) ? Rows[static_cast<size_t>(r)].get() : nullptr;
        };
        Data->SetJwDBRecord(Rec);
        Tab = new TTab(Form.get());
        Tab->SetParent(Form.get());
        Tab->SetReadOnly(true);
        Tab->NoAppend = true;
        Tab->SetTabData(Data);
        Form->SetBounds(0, 0, 1200, 1000);
        Form->Show();
        const int height = (TabRecordBenchPage + 2) * Tab->LineHeight + Tab->LineHeight / 2;
        Tab->SetBounds(0, 0, TabRecordBenchFields * 9 * Tab->CharWidth + 40, height);
        Form->SetClientSize(Tab->GetWidth() + 10, height + 10);
        Application->ProcessMessages();
        Tab->Scroller->ScrollTo(0, TabRecordBenchTop(rows));
    }
    std::vector<std::unique_ptr<TTabRecordBenchRow>> Rows;
    std::unique_ptr<TForm> Form;
    TJwDBRecord* Rec = nullptr;
    std::vector<TEventFloatField*> Fields;
    TDBTabData* Data = nullptr;
    TTab* Tab = nullptr;
};

void TabRecordPaintPage(benchmark::State& state)
{
    TabRecordBenchTable t(static_cast<int32_t>(state.range(0)));
    TBitmap b;
    for (auto _ : state) {
        t.Tab->PaintTo(b);
        benchmark::DoNotOptimize(b.GetPixel(5, 5));
    }
    state.counters["page"] = t.Tab->Scroller->YPage;
    state.counters["top"] = t.Tab->Scroller->YPos;
}

void TabRecordScrollOneRow(benchmark::State& state)
{
    TabRecordBenchTable t(static_cast<int32_t>(state.range(0)));
    t.Tab->Repaint();
    Application->ProcessMessages();
    int dir = 1;
    for (auto _ : state) {
        t.Tab->Scroller->ScrollBy(0, dir);
        // The uncovered row is painted by the message loop.
        Application->ProcessMessages();
        dir = -dir;
    }
}

// A page's rows, from the first, drawn straight onto a bitmap: the texts read through the record,
// each cell's text and grid line.
void TabRecordPlainRows(TabRecordBenchTable& t, TCanvas& c, size_t first, int rows, int y)
{
    const int lh = c.TextHeight("W") * 14 / 10, cx = c.TextWidth("W");
    for (size_t r = 0; r < static_cast<size_t>(rows) && first + r < t.Rows.size(); ++r, y += lh) {
        t.Rec->LinkObject(t.Rows[first + r].get());
        for (int col = 0; col < TabRecordBenchFields; ++col) {
            const int x = col * 9 * cx;
            c.TextOut(x + cx / 2, y + 2, t.Fields[static_cast<size_t>(col)]->GetTabText());
            c.MoveTo(x, y + lh - 1);
            c.LineTo(x + 9 * cx, y + lh - 1);
        }
    }
}

// The page's field texts, read through the record, drawn straight onto a bitmap with grid lines.
void TabRecordPlainPage(benchmark::State& state)
{
    TabRecordBenchTable t(static_cast<int32_t>(state.range(0)));
    TBitmap b(1200, 1000);
    TCanvas& c = *b.GetCanvas();
    const size_t top = static_cast<size_t>(TabRecordBenchTop(static_cast<int32_t>(t.Rows.size())));
    for (auto _ : state) {
        c.Brush->SetColor(clWhite);
        c.FillRect(TRect{0, 0, 1200, 1000});
        TabRecordPlainRows(t, c, top, TabRecordBenchPage, 0);
        benchmark::DoNotOptimize(b.GetPixel(5, 5));
    }
}

// One row scrolled by hand: the bitmap moved up a row and the uncovered row's field texts, read
// through the record, drawn with their grid lines.
void TabRecordPlainRow(benchmark::State& state)
{
    TabRecordBenchTable t(static_cast<int32_t>(state.range(0)));
    TBitmap b(1200, 1000);
    TCanvas& c = *b.GetCanvas();
    const int lh = c.TextHeight("W") * 14 / 10, y = TabRecordBenchPage * lh;
    size_t row = static_cast<size_t>(TabRecordBenchTop(static_cast<int32_t>(t.Rows.size())));
    for (auto _ : state) {
        c.BitBlt(0, 0, 1200, 1000 - lh, c, 0, lh, SRCCOPY);
        c.Brush->SetColor(clWhite);
        c.FillRect(TRect{0, y, 1200, y + lh});
        TabRecordPlainRows(t, c, row++ % t.Rows.size(), 1, y);
        benchmark::DoNotOptimize(b.GetPixel(5, 5));
    }
}

// A page of 10,000 rows over one of 100 rows: pages of the two tables painted in turn.
void TabRecordPageRatio(benchmark::State& state)
{
    TabRecordBenchTable small(100), large(10000);
    TBitmap b;
    const auto paint = [&b](TabRecordBenchTable& t) {
        t.Tab->PaintTo(b);
        benchmark::DoNotOptimize(b.GetPixel(5, 5));
    };
    // Enough pages a repetition for a steady median.
    const TInTurnTimes t = TimeInTurn(state, 20, [&] { paint(small); }, [&] { paint(large); });
    state.counters["small_cpu_ms"] = t.First;
    state.counters["large_cpu_ms"] = t.Second;
    state.counters["ratio"] = t.Ratio;
    state.counters["wall_ratio"] = t.WallRatio;
}

} // namespace

BENCHMARK(TabRecordPlainPage)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(TabRecordPlainRow)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(TabRecordPaintPage)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(TabRecordScrollOneRow)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(TabRecordPageRatio)->Unit(benchmark::kMillisecond);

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
