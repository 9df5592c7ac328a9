// 20,000 fittings indexed in the fittings catalog and 100,000 symbols looked up through the
// module's look-up (half of them present), beside the same look-ups in a sorted vector:
//     QT_QPA_PLATFORM=offscreen bench_fittings --benchmark_repetitions=5
//     --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Units.h"
#include "datafw/CustomCat.h"
#include "catalogs/CatDzt.h"
#include "catalogs/DztKinds.h"
#include "foundation/MsgBox.h"

namespace {

constexpr int kFittings = 20'000;
constexpr int kLookUps = 100'000;

// Even numbers are in the catalog, odd ones are not.
std::string BenchFittingSymbol(int N) { return "ZV-" + std::to_string(100000 + N); }

// Fills the catalog with the fittings: even numbers, in a scattered order.
void BenchFillFittings(TCustomCat& Cat)
{
    for (int i = 0; i < kFittings; ++i) {
        auto* f = new TCatDztKvItem;
        f->SetProdSymbol(BenchFittingSymbol(2 * ((i * 7919) % kFittings)));
        static_cast<TDztKvDNItem*>(f->InsertRow(0))->Kv = 1.6;
        f->Pack();
        Cat.AddItem(f, false);
    }
}

TCat& BenchFittings()
{
    static TCat* cat = [] {
        auto* c = new TCat(nullptr);
        BenchFillFittings(*c);
        return c;
    }();
    return *cat;
}

// The module's own catalog, which keeps an index by symbol.
void BM_FittingLookUp(benchmark::State& state)
{
    TDM_CatDzt module;
    BenchFillFittings(*module.Cat());
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < kLookUps; ++i)
            if (FindDztBySymbol(BenchFittingSymbol((i * 31) % (2 * kFittings)))) ++found;
        if (found != kLookUps / 2) state.SkipWithError("wrong number found");
    }
}

// The plain side: the same look-ups as a binary search of a sorted vector of the symbols.
void BM_PlainLookUp(benchmark::State& state)
{
    TCat& cat = BenchFittings();
    std::vector<std::string> symbols;
    for (int32_t i = 0; i < cat.GetCount(); ++i) symbols.push_back(cat.GetItem(i)->GetProdSymbol());
    std::sort(symbols.begin(), symbols.end());
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < kLookUps; ++i)
            if (std::binary_search(symbols.begin(), symbols.end(), BenchFittingSymbol((i * 31) % (2 * kFittings))))
                ++found;
        if (found != kLookUps / 2) state.SkipWithError("wrong number found");
    }
}

BENCHMARK(BM_FittingLookUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLookUp)->Unit(benchmark::kMillisecond);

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
