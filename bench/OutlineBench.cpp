// Polygon work of the plans: a 2,000-vertex polygon cut by a 200-vertex polyline, and the label
// anchor of a 10,000-vertex polygon. Each beside a plain yardstick over the same points (every
// edge pair tested for a crossing; the area-weighted centroid in one pass), so that a run in a
// checking build still shows what the work costs against the least it could cost.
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

// A zigzag across the middle, crossing the outline at both ends.
std::vector<TPoint> Zigzag()
{
    std::vector<TPoint> line;
    for (int32_t i = 0; i < 200; ++i) line.push_back({-210000 + i * 1060, (i % 2) * 4000 - 2000});
    return line;
}

void Cut(benchmark::State& state)
{
    const std::vector<TPoint> polygon = Round(2000, 100000);
    const std::vector<TPoint> line = Zigzag();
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

// Yardstick: every polygon edge against every line segment, counting proper crossings.
void CutPlain(benchmark::State& state)
{
    const std::vector<TPoint> polygon = Round(2000, 100000);
    const std::vector<TPoint> line = Zigzag();
    const auto side = [](TPoint a, TPoint b, TPoint p) {
        const double c = (double(b.X) - a.X) * (double(p.Y) - a.Y) - (double(b.Y) - a.Y) * (double(p.X) - a.X);
        return (c > 0) - (c < 0);
    };
    for (auto _ : state) {
        int32_t crossings = 0;
        for (size_t i = 0; i < polygon.size(); ++i) {
            const TPoint a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            for (size_t k = 0; k + 1 < line.size(); ++k) {
                const TPoint c = line[k], d = line[k + 1];
                crossings += side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
            }
        }
        benchmark::DoNotOptimize(crossings);
    }
}

// Yardstick: the area-weighted centroid of the vertices in one pass.
void LabelAnchorPlain(benchmark::State& state)
{
    const std::vector<TPoint> points = Round(10000, 100000);
    for (auto _ : state) {
        double a = 0, cx = 0, cy = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            const TPoint p = points[i], q = points[(i + 1) % points.size()];
            const double w = double(p.X) * q.Y - double(q.X) * p.Y;
            a += w;
            cx += (double(p.X) + q.X) * w;
            cy += (double(p.Y) + q.Y) * w;
        }
        benchmark::DoNotOptimize(cx / (3 * a) + cy / (3 * a));
    }
}

}  // namespace

BENCHMARK(Cut)->Unit(benchmark::kMillisecond);
BENCHMARK(CutPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(LabelAnchor)->Unit(benchmark::kMillisecond);
BENCHMARK(LabelAnchorPlain)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
