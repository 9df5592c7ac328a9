// The selection of a pump among 300 pumps of three speeds each, beside a plain loop that only
// evaluates the same main curves at the design flow (no regions, no duty points, no ranking):
//     bench_pumpselection --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
// The selection should stay under 50 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogs/PumpSelection.h"

namespace {

// Times SelectPumps and a bare sweep of Evaluate over the same synthetic pumps, so that the two
// figures can be set side by side. BenchPumps builds the list on its first call, which both
// benchmarks make before their timed loops, so neither figure includes building curves. Both then
// work on raw pointers into that one shared list.
constexpr int kPumps = 300;

std::vector<std::unique_ptr<TCatPumpItem>>& BenchPumps()
{
    // Allocated once and never deleted, so the pointers taken from it hold until the process ends.
    static auto* pumps = [] {
        auto* list = new std::vector<std::unique_ptr<TCatPumpItem>>;
        for (int p = 0; p < kPumps; ++p) {
            auto pump = std::make_unique<TCatPumpItem>();
            pump->SetSymbol("P-" + std::to_string(p));
            TPumpCharacteristic* c = pump->InsertCharacteristic(0);
            c->Typ = 0;
            // Sizes run from 0.5 for pump 0 to 6.48 for pump 299.
            const double size = 0.5 + p * 0.02;
            for (int s = 0; s < 3; ++s) {
                TPumpSpeedCharacteristic* speed = c->InsertSpeed(s);
                speed->SetSymbol(std::string(static_cast<size_t>(s + 1), 'I'));
                speed->EnsureCurves(1);
                TPumpCharacteristicCubicSpline* curve = speed->MainCurve();
                // Size 1 gives heads 2, 3, 4 and end flows 1, 1.5, 2; each curve falls to 0.2 * h0
                // at its end.
                const double h0 = size * (2 + s), qmax = size * (1 + 0.5 * s);
                curve->Init(8);
                for (int i = 0; i < 8; ++i) {
                    const double q = qmax * i / 7;
                    curve->AddPoint(q, h0 * (1 - 0.8 * (q / qmax) * (q / qmax)));
                }
                curve->Compute(SplineNaturalEnd, SplineNaturalEnd);
            }
            list->push_back(std::move(pump));
        }
        return list;
    }();
    return *pumps;
}

void BM_SelectPumps(benchmark::State& state)
{
    std::vector<TObject*> items;
    for (auto& pump : BenchPumps()) items.push_back(pump.get());
    TPumpSpeedSelectionResultCollection results;
    for (auto _ : state) {
        SelectPumps(items, results, 1.5, 3.0);
        benchmark::DoNotOptimize(results.Count());
    }
}
BENCHMARK(BM_SelectPumps)->Unit(benchmark::kMillisecond);

void BM_PlainCurveValues(benchmark::State& state)
{
    std::vector<TPumpCharacteristicCubicSpline*> curves;
    for (auto& pump : BenchPumps())
        for (auto& speed : pump->GetCharacteristic(0)->Speeds) curves.push_back(speed->MainCurve());
    for (auto _ : state) {
        double sum = 0;
        // The flow 1.5 lies beyond the smallest curves (pump 0's first speed ends at 0.5), yet
        // each is still evaluated.
        for (TPumpCharacteristicCubicSpline* curve : curves) sum += curve->Evaluate(1.5);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainCurveValues)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
