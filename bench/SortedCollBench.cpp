// Inserting 1,000,000 keys into a sorted collection and looking each up again.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "app/Units.h"
#include "foundation/SortedColl.h"

namespace {

constexpr int kKeys = 1'000'000;

class TBenchKey : public TObject {
public:
    explicit TBenchKey(int32_t key) : Key(key) {}
    int32_t Key;
};

class TBenchSorted : public TCustomSortedCollection {
public:
    TBenchSorted() { Duplicates = 0; }
    int32_t Compare(const void* k1, const void* k2) override
    {
        const int32_t a = static_cast<const TBenchKey*>(k1)->Key, b = static_cast<const TBenchKey*>(k2)->Key;
        return a < b ? -1 : (a > b ? 1 : 0);
    }
};

// The keys 0, 2, 4 ... in ascending order (arg 0) or shuffled (arg 1).
std::vector<int32_t> Keys(bool shuffled)
{
    std::vector<int32_t> keys(kKeys);
    for (int i = 0; i < kKeys; ++i) keys[static_cast<size_t>(i)] = 2 * i;
    if (shuffled) std::shuffle(keys.begin(), keys.end(), std::mt19937(12345));
    return keys;
}

void BM_Insert(benchmark::State& state)
{
    const std::vector<int32_t> keys = Keys(state.range(0) != 0);
    for (auto _ : state) {
        TBenchSorted c;
        for (int32_t k : keys) c.Insert(new TBenchKey(k));
        benchmark::DoNotOptimize(c.Count());
        state.PauseTiming();
        c.FreeAll();
        state.ResumeTiming();
    }
    state.counters["inserts/s"] = benchmark::Counter(double(kKeys) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_Search(benchmark::State& state)
{
    const std::vector<int32_t> keys = Keys(true);
    TBenchSorted c;
    for (int i = 0; i < kKeys; ++i) c.Insert(new TBenchKey(2 * i));
    for (auto _ : state) {
        int found = 0;
        for (int32_t k : keys) {
            TBenchKey key(state.range(0) ? k + 1 : k);  // arg 1: keys that are not there
            int32_t index;
            found += c.Search(&key, index);
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["look-ups/s"] = benchmark::Counter(double(kKeys) * state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Insert)->ArgName("shuffled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Search)->ArgName("missing")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    InitProgramUnits();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DoneProgramUnits();
    return 0;
}
