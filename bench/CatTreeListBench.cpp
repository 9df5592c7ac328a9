// A catalog tree list over 20,000 items on two levels, built through its filters and data
// source, beside a plain loop that hangs the same items on tree nodes by level:
//     QT_QPA_PLATFORM=offscreen bench_cattreelist --benchmark_repetitions=9
//     --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "app/Units.h"
#include "catalog/CatExtraItems.h"
#include "catalog/CatTreeLists.h"
#include "datafw/CustomCat.h"
#include "foundation/MsgBox.h"

namespace {

constexpr int kTreeItems = 20'000;

TCat& TreeBenchCat()
{
    static TCat* cat = [] {
        auto* c = new TCat(nullptr);
        c->SetSortMode(0);
        for (int i = 0; i < kTreeItems; ++i) {
            auto* item = new TCatDocItem;
            item->SetProdSymbol("Символ " + std::to_string(i));
            item->SetProducer(i % 3 ? "Acme" : "");
            item->TreeLevel = i % 4 ? 1 : 0;
            c->AddItem(item, true);
        }
        return c;
    }();
    return *cat;
}

void BM_CatTreeListBuild(benchmark::State& state)
{
    TCat& cat = TreeBenchCat();
    TCatDlgTreeList dlg(nullptr);
    dlg.MaxDisplayTreeLevel = 1;
    cat.SetSelectCatDlg(&dlg);
    for (auto _ : state) {
        TCatTreeList tree(nullptr);
        tree.SetCat(&cat);
        benchmark::DoNotOptimize(tree.AbsoluteCount());
    }
    cat.SetSelectCatDlg(nullptr);
}

void BM_PlainNodes(benchmark::State& state)
{
    TCat& cat = TreeBenchCat();
    for (auto _ : state) {
        TCatTreeList tree(nullptr);
        tree.BeginUpdate();
        TcxTreeListNode* top = nullptr;
        for (int32_t i = 0; i < cat.GetCount(); ++i) {
            TCatItem* item = cat.GetItem(i);
            TcxTreeListNode* node = item->GetTreeLevel() == 0 || !top ? tree.Root()->AddChild() : top->AddChild();
            if (node->Parent()->IsRoot()) top = node;
            node->Data = item;
        }
        tree.EndUpdate();
        benchmark::DoNotOptimize(tree.Count());
    }
}

BENCHMARK(BM_CatTreeListBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainNodes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The start-up's messages go to the log: a message box would wait for a click.
    SilentMode = true;
    InitProgramUnits();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DoneProgramUnits();
    return 0;
}
