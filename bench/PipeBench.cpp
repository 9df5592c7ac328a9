// 1,000,000 turbulent unit pressure losses of a pipe series, beside the same formulas written
// plainly in doubles (no 6-byte rounding, no size table, no carrier functions):
//     bench_pipe --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "catalog16/DKRur0.h"

namespace {

constexpr int kLosses = 1'000'000;

TDKRur0& BenchSeries()
{
    static TDKRur0* pipe = [] {
        auto* p = new TDKRur0;
        p->TypeCode = 1;
        p->FrictionCorrection = 1;
        for (auto [dn, inner] : {std::pair{15, 0.016}, {20, 0.0216}, {25, 0.0273}, {32, 0.036}}) {
            TPipeRow row;
            row.Dn = static_cast<int16_t>(dn);
            row.InnerDiameter = inner;
            row.OuterDiameter = inner + 0.006;
            row.MaxVelocity = 1;
            p->Rows.push_back(row);
        }
        return p;
    }();
    return *pipe;
}

// Flows from 0.1 to about 0.5 l/s: Reynolds numbers well above 4000 in every row.
double BenchFlow(int i) { return 0.0001 + (i % 4000) * 1e-7; }

void BM_UnitPressureLoss(benchmark::State& state)
{
    const TDKRur0& pipe = BenchSeries();
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kLosses; ++i) sum += pipe.UnitPressureLoss(i % 4, BenchFlow(i), 70, 0.0002, 0);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_UnitPressureLoss)->Unit(benchmark::kMillisecond);

double PlainLoss(double d, double flow)
{
    const double nu = 1.46467e-6 - 2.7929e-8 * 70 + 2.3039e-10 * 4900 - 6.78e-13 * 343000;
    const double rho = 1003.4 - 0.1796 * 70 - 0.0027 * 4900;
    const double v = 4 * flow / (std::numbers::pi * d * d);
    const double re = v * d / nu;
    const double e = 0.0002 / d;
    double t = 1 / (-2 * std::log10(6.1 * std::pow(re, -0.915) + 0.268 * e));
    double lambda = t * t;
    for (;;) {
        t = 1 / (-2 * std::log10(e / 3.72 + 2.51 / (re * std::sqrt(lambda))));
        const double next = t * t;
        const bool done = std::fabs(next - lambda) / next < 0.001;
        lambda = next;
        if (done) break;
    }
    return lambda / d * rho * v * v / 2;
}

void BM_PlainBaseline(benchmark::State& state)
{
    static const double diameters[4] = {0.016, 0.0216, 0.0273, 0.036};
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kLosses; ++i) sum += PlainLoss(diameters[i % 4], BenchFlow(i));
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
