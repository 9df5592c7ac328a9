// A queue of 2,000 supply pipes connected on a riser picture of 10,000 objects: 8,000 pipes lie
// in rows, and each queued pipe drops its end on the middle of one of them, which splits it.
// Beside it, the plain search the same joins need at least: a grid of the same 10,000 segments in
// plain doubles built, and the nearest segment within the catch distance looked up in it for both
// ends of every queued pipe:
//     bench_pipeconnect --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// A grid of square cells over the segments, each cell listing the segments whose box, widened by
// the catch distance, reaches into it; the lists lie one after another in one array.
struct TBenchGrid {
    static constexpr double Cell = 128;
    int Columns = 0, Rows = 0;
    std::vector<uint32_t> First, Items;

    int CellOf(double v) const { return static_cast<int>(std::floor(v / Cell)) + 1; }
    size_t Index(int x, int y) const
    {
        return static_cast<size_t>(y) * static_cast<size_t>(Columns) + static_cast<size_t>(x);
    }
    template <typename Visit>
    void Cells(const TBenchSegment& s, Visit visit) const
    {
        const int x1 = CellOf(std::min(s.X1, s.X2) - kCatch), x2 = CellOf(std::max(s.X1, s.X2) + kCatch);
        const int y1 = CellOf(std::min(s.Y1, s.Y2) - kCatch), y2 = CellOf(std::max(s.Y1, s.Y2) + kCatch);
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) visit(Index(x, y));
    }

    explicit TBenchGrid(const std::vector<TBenchSegment>& segments)
    {
        double right = 0, bottom = 0;
        for (const TBenchSegment& s : segments) {
            right = std::max({right, s.X1, s.X2});
            bottom = std::max({bottom, s.Y1, s.Y2});
        }
        Columns = CellOf(right + kCatch) + 2;
        Rows = CellOf(bottom + kCatch) + 2;
        First.assign(static_cast<size_t>(Columns) * static_cast<size_t>(Rows) + 1, 0);
        for (const TBenchSegment& s : segments) Cells(s, [this](size_t c) { ++First[c + 1]; });
        for (size_t c = 1; c < First.size(); ++c) First[c] += First[c - 1];
        Items.resize(First.back());
        std::vector<uint32_t> next(First.begin(), First.end() - 1);
        for (uint32_t i = 0; i < segments.size(); ++i)
            Cells(segments[i], [&](size_t c) { Items[next[c]++] = i; });
    }
};

void BM_PlainNearestSegments(benchmark::State& state)
{
    const std::vector<TBenchSegment> segments = BenchSegments();
    for (auto _ : state) {
        const TBenchGrid grid(segments);
        int found = 0;
        for (size_t q = kRows * kColumns; q < segments.size(); ++q) {
            const TBenchSegment& pipe = segments[q];
            for (const auto& [px, py] : {std::pair{pipe.X1, pipe.Y1}, {pipe.X2, pipe.Y2}}) {
                const size_t cell = grid.Index(grid.CellOf(px), grid.CellOf(py));
                double best = kCatch + 1;
                for (uint32_t k = grid.First[cell]; k < grid.First[cell + 1]; ++k)
                    if (const uint32_t i = grid.Items[k]; i != q)
                        best = std::min(best, BenchSegmentDistance(px, py, segments[i]));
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
