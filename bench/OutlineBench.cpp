// Polygon work of the plans: a 2,000-vertex polygon cut by a 200-vertex polyline, and the label
// anchor of a 10,000-vertex polygon.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "graph/PolyLineObjects.h"
#include "graph/PolygonSplitting.h"

namespace {

std::vector<TPoint> Round(int32_t N, double Radius)
{
    std::vector<TPoint> r;
    for (int32_t i = 0; i < N; ++i) {
        const double a = 2 * std::numbers::pi * i / N;
        r.push_back({static_cast<int32_t>(std::lround(Radius * std::cos(a))) - static_cast<int32_t>(Radius),
                     static_cast<int32_t>(std::lround(Radius * std::sin(a)))});
    }
    return r;
}

void Cut(benchmark::State& state)
{
    const std::vector<TPoint> polygon = Round(2000, 100000);
    // A zigzag across the middle, crossing the outline at both ends.
    std::vector<TPoint> line;
    for (int32_t i = 0; i < 200; ++i) line.push_back({-210000 + i * 1060, (i % 2) * 4000 - 2000});
    for (auto _ : state) {
        std::vector<std::vector<TPoint>> pieces;
        benchmark::DoNotOptimize(SplitPolygonByPolyline(polygon, {0, 0}, line, {0, 0}, pieces));
    }
}

void LabelAnchor(benchmark::State& state)
{
    const std::vector<TPoint> points = Round(10000, 100000);
    TPolygonObject polygon(points[0].X, points[0].Y);
    for (size_t i = 1; i < points.size(); ++i) polygon.AppendPoint(points[i].X, points[i].Y);
    for (auto _ : state) {
        int32_t x = 0, y = 0;
        polygon.GetLabelAnchor(x, y);
        benchmark::DoNotOptimize(x + y);
    }
}

}  // namespace

BENCHMARK(Cut)->Unit(benchmark::kMillisecond);
BENCHMARK(LabelAnchor)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
