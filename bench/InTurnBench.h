#pragma once
// Two runs of the same size compared by turns in one process: each call of one is followed by a
// call of the other (which goes first alternates), each timed by the thread's CPU time and by the
// wall clock. A change of the machine's load then falls on both alike, where two benchmarks
// measured seconds apart differ by more than the aims between them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

struct TInTurnTimes {
    // Median milliseconds of a call: CPU of the first and the second, their ratio (second over
    // first), and the ratio of their median wall times.
    double First = 0, Second = 0, Ratio = 0, WallRatio = 0;
};

inline double InTurnCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

inline double InTurnMedian(std::vector<double>& v)
{
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Calls first and second in turn, pairs times an iteration of the benchmark's loop.
template <class First, class Second>
TInTurnTimes TimeInTurn(benchmark::State& state, int pairs, First first, Second second)
{
    std::vector<double> cpu[2], wall[2];
    const auto timed = [&](auto& run, int which) {
        const auto started = std::chrono::steady_clock::now();
        const double cpu0 = InTurnCpuMs();
        run();
        cpu[which].push_back(InTurnCpuMs() - cpu0);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
        wall[which].push_back(took.count());
    };
    bool secondFirst = false;
    for (auto _ : state) {
        for (int pair = 0; pair < pairs; ++pair) {
            if (secondFirst) timed(second, 1);
            timed(first, 0);
            if (!secondFirst) timed(second, 1);
            secondFirst = !secondFirst;
        }
    }
    TInTurnTimes t;
    t.First = InTurnMedian(cpu[0]);
    t.Second = InTurnMedian(cpu[1]);
    t.Ratio = t.Second / t.First;
    t.WallRatio = InTurnMedian(wall[1]) / InTurnMedian(wall[0]);
    return t;
}
