// Heat output and flow search of 100,000 radiators, beside the same formulas and search written
// plainly in doubles (no size table, no checked arithmetic):
//     bench_radiator --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "catalog16/DKGrz.h"
#include "foundation/HeatCarrier.h"

namespace {

// Times the radiator class against PlainOutput and PlainFlow, which both walk the same cycle of
// rows and required outputs. The class takes its coefficients from BenchRadiator and its limits
// from the globals set in BenchSetUp, while the plain functions hold the same numbers as literals.
// A number changed on one side must be changed on the other, or the two no longer do equal work.
constexpr int kRadiators = 100'000;
constexpr int kRows = 30;

TCDKGrz& BenchRadiator()
{
    static TCDKGrz* radiator = [] {
        auto* r = new TCDKGrz;
        r->A0 = 5;
        r->A1 = 1;
        r->A2 = 0.3;
        r->A3 = 0.5;
        r->A4 = 0.1;
        r->SizePerElement = 1;
        r->LengthPerElement = 0.05;
        // Row index r carries the number r + 1, hence the i % kRows + 1 in the plain baseline.
        for (int n = 1; n <= kRows; ++n) r->Rows.push_back({static_cast<int16_t>(n), 1, 0, -1e17});
        return r;
    }();
    return *radiator;
}

// Required outputs from 100 W to about 3 kW: every branch of the search is taken.
double BenchRequired(int i) { return 100 + (i % 2900); }

void BenchSetUp()
{
    CalcSpecificHeat = 4190;
    RadiatorMinCooling = 5;
    RadiatorMaxCooling = 20;
}

void BM_HeatOutputAndFlow(benchmark::State& state)
{
    BenchSetUp();
    TCDKGrz& radiator = BenchRadiator();
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kRadiators; ++i) {
            const int row = i % kRows;
            sum += radiator.GetHeatOutput(0, row, 70, 20, 0.02, 1);
            double q = 0, g = 0;
            uint8_t status = 0;
            radiator.FlowForOutput(row, q, 70, 20, BenchRequired(i), 1, status, g);
            sum += q + g;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_HeatOutputAndFlow)->Unit(benchmark::kMillisecond);

// The outer bracket is the share of c * g * dt given off, so the output stays below that product.
// At g = 0.02 the product is 4190 W: n = 1 gives about 208 W, n = 30 about 3 kW.
double PlainOutput(double n, double g)
{
    const double c = 4190, dt = 50;
    const double beta = 5 * n / c;
    const double e = 0.5 * std::pow(g, 0.1);
    return c * g * dt * (1 - std::pow(1 + beta * 0.3 * std::pow(dt, 0.3) * std::pow(g, e - 1), -1 / 0.3));
}

double PlainFlow(double n, double required)
{
    const double c = 4190;
    // The flows that carry the required output at coolings of 20 and 5: for 1000 W about 0.012 and
    // 0.048.
    const double low = required / (c * 20), high = required / (c * 5);
    // Repeats flow from output and output from flow at a fixed cooling until the output changes by
    // less than 0.5 %, or 100 rounds pass.
    const auto settle = [&](double q, double cooling) {
        double g = 0;
        for (int k = 0; k < 100; ++k) {
            g = q / (c * cooling);
            const double next = PlainOutput(n, g);
            const bool done = std::fabs(next - q) / next < 0.005;
            q = next;
            if (done) break;
        }
        return g;
    };
    if (const double q = PlainOutput(n, low); q >= required) return settle(q, 20);
    if (const double q = PlainOutput(n, high); q <= required) return settle(q, std::min(0.75 * 50, 5.0));
    double lo = low, hi = high, g = (lo + hi) / 2, q = PlainOutput(n, g);
    // Halving relies on output rising with flow; it stops within 0.5 % of the required output.
    for (int k = 0; k < 100; ++k) {
        if (q > required) {
            hi = g;
            g = (lo + g) / 2;
        } else if (q < required) {
            lo = g;
            g = (g + hi) / 2;
        }
        q = PlainOutput(n, g);
        if (std::fabs(required - q) / required < 0.005) break;
    }
    return g;
}

void BM_PlainBaseline(benchmark::State& state)
{
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kRadiators; ++i) {
            const double n = i % kRows + 1;
            sum += PlainOutput(n, 0.02);
            const double g = PlainFlow(n, BenchRequired(i));
            // PlainFlow returns only the flow, so the output is computed once more here.
            sum += PlainOutput(n, g) + g;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
