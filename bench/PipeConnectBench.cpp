// A queue of 2,000 supply pipes connected on a riser picture of 10,000 objects: 8,000 pipes lie
// in rows, and each queued pipe drops its end on the middle of one of them, which splits it.
// Beside it, the plain search the same joins need at least: the nearest segment within the catch
// distance for both ends of every queued pipe, over the same 10,000 segments in plain doubles:
//     bench_pipeconnect --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/Units.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/MsgBox.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"

namespace {

constexpr int kRows = 80, kColumns = 100, kQueued = 2000;
constexpr int32_t kPitchX = 150, kPitchY = 200, kLength = 100, kCatch = 6;

struct TBenchSegment {
    double X1, Y1, X2, Y2;
};

// The lying pipes, then the queued ones (every fourth lying pipe gets one from above).
std::vector<TBenchSegment> BenchSegments()
{
    std::vector<TBenchSegment> s;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            s.push_back({double(c * kPitchX), double(r * kPitchY), double(c * kPitchX + kLength), double(r * kPitchY)});
    for (int i = 0; i < kQueued; ++i) {
        const TBenchSegment& below = s[static_cast<size_t>(i) * 4];
        const double x = below.X1 + kLength / 2;
        s.push_back({x, below.Y1 - 80, x, below.Y1 - 3});
    }
    return s;
}

void BM_ConnectQueue(benchmark::State& state)
{
    const std::vector<TBenchSegment> segments = BenchSegments();
    const int32_t savedCatch = ConnectionCatchDistance;
    ConnectionCatchDistance = kCatch;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<TDane>();
        THvVectPicture* picture = doc->Pictures.front().get();
        TLayer16* supply = picture->TypedLayer(hvlayer::SupplyPipes);
        for (size_t i = 0; i < segments.size(); ++i) {
            const TBenchSegment& g = segments[i];
            auto* pipe = new TPrzewodZ(int32_t(g.X1), int32_t(g.Y1), int32_t(g.X2), int32_t(g.Y2));
            supply->AddObject(pipe);
            if (i >= static_cast<size_t>(kRows * kColumns)) picture->AddToConnect(pipe);
        }
        state.ResumeTiming();
        picture->ConnectPending();
        state.PauseTiming();
        if (supply->Count() != kRows * kColumns + 2 * kQueued) state.SkipWithError("the pipes were not split");
        doc.reset();
        state.ResumeTiming();
    }
    ConnectionCatchDistance = savedCatch;
}
BENCHMARK(BM_ConnectQueue)->Unit(benchmark::kMillisecond);

double BenchSegmentDistance(double px, double py, const TBenchSegment& s)
{
    const double dx = s.X2 - s.X1, dy = s.Y2 - s.Y1, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - s.X1) * dx + (py - s.Y1) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (s.X1 + t * dx), py - (s.Y1 + t * dy));
}

void BM_PlainNearestSegments(benchmark::State& state)
{
    const std::vector<TBenchSegment> segments = BenchSegments();
    for (auto _ : state) {
        int found = 0;
        for (size_t q = kRows * kColumns; q < segments.size(); ++q) {
            const TBenchSegment& pipe = segments[q];
            for (const auto& [px, py] : {std::pair{pipe.X1, pipe.Y1}, {pipe.X2, pipe.Y2}}) {
                double best = kCatch + 1;
                for (size_t i = 0; i < segments.size(); ++i)
                    if (i != q) best = std::min(best, BenchSegmentDistance(px, py, segments[i]));
                if (best <= kCatch) ++found;
            }
        }
        if (found != kQueued) state.SkipWithError("the ends were not found");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_PlainNearestSegments)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The start-up's messages go to the log: a message box would wait for a click.
    SilentMode = true;
    InitProgramUnits();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
