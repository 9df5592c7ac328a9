// A record-bound table: row objects shown through a record of 12 fields, 40 rows a page; one
// page painted and a scroll by one row, for 100 and 10,000 rows; beside a plain baseline that
// reads the same fields' texts and draws them straight onto a bitmap.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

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

struct TTabRecordBenchRow : public TObject {
    explicit TTabRecordBenchRow(int r)
    {
        for (int i = 0; i < TabRecordBenchFields; ++i) Values[i] = r * 13 + i * 0.5;
    }
    double Values[TabRecordBenchFields];
};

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
    t.Tab->Scroller->ScrollTo(0, static_cast<int32_t>(t.Rows.size()) / 2);
    TBitmap b;
    for (auto _ : state) {
        t.Tab->PaintTo(b);
        benchmark::DoNotOptimize(b.GetPixel(5, 5));
    }
    state.counters["page"] = t.Tab->Scroller->YPage;
}

void TabRecordScrollOneRow(benchmark::State& state)
{
    TabRecordBenchTable t(static_cast<int32_t>(state.range(0)));
    t.Tab->Scroller->ScrollTo(0, static_cast<int32_t>(t.Rows.size()) / 2);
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

// The page's field texts, read through the record, drawn straight onto a bitmap with grid lines.
void TabRecordPlainPage(benchmark::State& state)
{
    TabRecordBenchTable t(static_cast<int32_t>(state.range(0)));
    TBitmap b(1200, 1000);
    TCanvas& c = *b.GetCanvas();
    const int lh = c.TextHeight("W") * 14 / 10, cx = c.TextWidth("W");
    const size_t top = t.Rows.size() / 2;
    for (auto _ : state) {
        c.Brush->SetColor(clWhite);
        c.FillRect(TRect{0, 0, 1200, 1000});
        for (size_t r = 0; r < TabRecordBenchPage && top + r < t.Rows.size(); ++r) {
            t.Rec->LinkObject(t.Rows[top + r].get());
            const int y = static_cast<int>(r) * lh;
            for (int col = 0; col < TabRecordBenchFields; ++col) {
                const int x = col * 9 * cx;
                c.TextOut(x + cx / 2, y + 2, t.Fields[static_cast<size_t>(col)]->GetTabText());
                c.MoveTo(x, y + lh - 1);
                c.LineTo(x + 9 * cx, y + lh - 1);
            }
        }
        benchmark::DoNotOptimize(b.GetPixel(5, 5));
    }
}

} // namespace

BENCHMARK(TabRecordPlainPage)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(TabRecordPaintPage)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(TabRecordScrollOneRow)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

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
