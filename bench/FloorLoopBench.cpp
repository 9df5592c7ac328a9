// 200 floor heaters of 20 m2, each linked to its plan area, designed over every size and
// spacing of their construction (the demand is never met and the water runs too fast), beside
// the bare heat fluxes the same design asks for:
//     bench_floorloop --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "foundation/HeatCarrier.h"
#include "FloorBenchFixture.h"
#include "catalog16/DKGrzPodl.h"
#include "catalog16/DKRur.h"
#include "catalog16/DaneKat.h"
#include "model/GrzPodl.h"

namespace {

constexpr int kHeaters = 200;

struct TBenchLoops {
    std::unique_ptr<TDaneKat> Holder;
    std::unique_ptr<TDKRur> Pipe;
    TDKGrzPodl Construction;
    std::vector<std::unique_ptr<TGrzPodl>> Heaters;
    std::vector<std::unique_ptr<TGrzPodlRzut>> Areas;

    TBenchLoops()
    {
        Holder = BenchFloorHolder();
        CalcSpecificHeat = 4190;
        Pipe = std::make_unique<TDKRur>();
        for (auto [dn, outer, inner] : {std::tuple{16, 0.016, 0.012}, {20, 0.02, 0.016}}) {
            TPipeRow row;
            row.Dn = static_cast<int16_t>(dn);
            row.OuterDiameter = outer;
            row.InnerDiameter = inner;
            Pipe->Rows.push_back(row);
        }
        Pipe->Value2 = 0.35;
        Construction.Pipe = Pipe.get();
        Construction.BMin = 0.1;
        Construction.BMax = 0.3;
        Construction.BStep = 0.05;
        Construction.DnMin = 16;
        Construction.DnMax = 20;
        Construction.LMax = 1000;
        BenchFloorLayers(Construction);
        for (int i = 0; i < kHeaters; ++i) {
            auto h = std::make_unique<TGrzPodl>(0, 0);
            auto a = std::make_unique<TGrzPodlRzut>(0, 0, 500, 400);
            a->LeftBorderWidth = 50;
            a->InletOffsetX = 120;
            a->SetLinkedObject(h.get());
            h->Construction = &Construction;
            h->TotalArea = 20;
            h->GivenBorderArea = 2;
            h->RoomTemperature = h->TemperatureBelow = 20;
            h->SetInletTemperature(45);
            Heaters.push_back(std::move(h));
            Areas.push_back(std::move(a));
        }
    }
    ~TBenchLoops()
    {
        for (auto& a : Areas) a->SetLinkedObject(nullptr);
    }
};

TBenchLoops& BenchLoops()
{
    static TBenchLoops loops;
    return loops;
}

void BM_DesignLinkedLoops(benchmark::State& state)
{
    TBenchLoops& b = BenchLoops();
    for (auto _ : state) {
        double sum = 0;
        for (auto& h : b.Heaters) {
            h->Flow = 0.12;
            sum += h->CalculateDesignOutput(5000);
        }
        benchmark::DoNotOptimize(sum);
    }
    // Designs that went through to the last size and the smallest spacing.
    int full = 0;
    for (auto& h : b.Heaters) full += h->DiameterIndex == 1 && h->Spacing < 0.1 + 1e-9;
    state.counters["full"] = full;
}
BENCHMARK(BM_DesignLinkedLoops)->Unit(benchmark::kMillisecond);

// The two zones' fluxes at every size and spacing for every heater, nothing else.
void BM_FluxesOnlyBaseline(benchmark::State& state)
{
    TBenchLoops& b = BenchLoops();
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kHeaters; ++i)
            for (int row = 0; row < 2; ++row)
                for (double s = 0.3; s > 0.1 - 1e-9; s -= 0.05) {
                    TFloorHeatFlux r{};
                    FloorHeatFlux(b.Construction, row, 45, 10, 20, 20, s, r);
                    sum += r.QUp;
                    FloorHeatFlux(b.Construction, row, 45, 10, 20, 20, s * 2 / 3, r);
                    sum += r.QUp;
                }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FluxesOnlyBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
