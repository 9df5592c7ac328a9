// 10,000 loop heat fluxes through a floor construction (screed over insulation and a slab), beside
// the same iteration written plainly in doubles with the layer sums worked out beforehand:
//     bench_floorheat --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "FloorBenchFixture.h"
#include "catalog16/DKGrzPodl.h"
#include "catalog16/DKRur.h"
#include "catalog16/DaneKat.h"

namespace {

// Fluxes in one iteration on both sides, so a reported millisecond means 100 ns a flux.
constexpr int kLoops = 10'000;

// Supplies of 35 to 54 and spacings of 0.1 to 0.3 m. Both repeat within 20 loops, so there are 20
// different inputs; loop 7 has 42 and 0.2 m.
double BenchSupply(int i) { return 35 + (i % 20); }
double BenchSpacing(int i) { return 0.1 + (i % 5) * 0.05; }

struct TBenchFloor {
    std::unique_ptr<TDaneKat> Holder;
    std::unique_ptr<TDKRur> Pipe;
    TDKGrzPodl Construction;

    TBenchFloor()
    {
        // The holder comes first: the layers added below name its materials by symbol.
        // Construction keeps a bare pointer to Pipe, which is declared earlier and therefore
        // destroyed later.
        Holder = BenchFloorHolder();
        Pipe = std::make_unique<TDKRur>();
        TPipeRow row;
        row.Dn = 16;
        row.OuterDiameter = 0.016;
        row.InnerDiameter = 0.012;
        Pipe->Rows.push_back(row);
        Pipe->Value2 = 0.35;
        Construction.Pipe = Pipe.get();
        BenchFloorLayers(Construction);
    }
};

void BM_FloorHeatFlux(benchmark::State& state)
{
    // Built once and kept for all repetitions, outside the timed loop.
    static TBenchFloor floor;
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kLoops; ++i) {
            TFloorHeatFlux r{};
            FloorHeatFlux(floor.Construction, 0, BenchSupply(i), 5, 20, 20, BenchSpacing(i), r);
            sum += r.QUp;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FloorHeatFlux)->Unit(benchmark::kMillisecond);

// The same iteration for the same floor, its layer sums known beforehand.
double PlainFlux(double supply, double B)
{
    // These must repeat the pipe and layers of TBenchFloor, or the two sides no longer work on the
    // same floor.
    const double lambdaE = 1.2, da = 0.016, di = 0.012, lambdaW = 0.35;
    // The layers on each side as an equal thickness of screed: 0.065 m above, and 1.2 * (1.25 +
    // 0.088) = about 1.606 m below.
    const double sU = lambdaE * (0.065 / 1.2), sD = lambdaE * (0.05 / 0.04 + 0.15 / 1.7);
    const double hU = sU + da / 2, hD = sD + da / 2;
    const double rU = std::sqrt(hU * hU + B * B / 4), rD = std::sqrt(hD * hD + B * B / 4);
    double aU = 11.63, aD = 8.32;
    // Resistances with the starting surface coefficients, used just to split the pipe between the
    // two directions.
    const double KU = (hU + rU) / (2 * lambdaE * B) + 1 / (B * aU);
    const double KD = (hD + rD) / (2 * lambdaE * B) + 1 / (B * aD);
    double qU = 0, qD = 0, mean = supply - 2.5;
    for (int round = 0; round < 100; ++round) {
        const double pU = qU, pD = qD;
        const double dU = mean - 20, dD = mean - 20;
        const double qU0 = dU / KU, qD0 = dD / KD;
        // The pipe's circumference, about 0.0503 m, is shared in proportion to the first-guess
        // fluxes; PU and PD add up to the whole.
        const double PU = std::numbers::pi * da * qU0 / (qU0 + qD0), PD = std::numbers::pi * da - PU;
        const double RU = std::log(B / PU) / (2 * lambdaE * std::asinh((B - PU) / (2 * sU)));
        const double RD = std::log(B / PD) / (2 * lambdaE * std::asinh((B - PD) / (2 * sD)));
        qU = dU / (RU + 1 / (aU * B)) / B;
        qD = dD / (RD + 1 / (aD * B)) / B;
        const double tU = 20 + qU / aU, tD = 20 + qD / aD;
        // The logarithm needs a surface warmer than 20, which a positive flux from the line above
        // gives.
        aU = 8.92 * std::exp(0.1 * std::log(tU - 20));
        aD = 1.163 * std::exp(0.333 * std::log(tD - 20)) + 0.025 * (tD - 20) + 0.055 * 20 + 4.05;
        // The mean temperature at the pipe's outside: half of the 5 degree drop and the loss
        // through the wall are taken off.
        mean = supply - 2.5 - qU * B / (2 * std::numbers::pi * lambdaW) * std::log(da / di);
        // Both fluxes must settle to within 0.1; otherwise it stops after 100 rounds.
        if (std::fabs(qU - pU) < 0.1 && std::fabs(qD - pD) < 0.1) break;
    }
    return qU;
}

void BM_PlainBaseline(benchmark::State& state)
{
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kLoops; ++i) sum += PlainFlux(BenchSupply(i), BenchSpacing(i));
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
