// Opening and saving a project of 10,000 drawn objects (lines, rectangles, connectors, groups)
// over fifteen pictures, beside a plain write and read of the same bytes in one piece:
//     bench_project --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/Config.h"
#include "app/Units.h"
#include "drawing16/BasgrobjGroup.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/Layer16.h"
#include "foundation/MsgBox.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"

namespace {

constexpr int kLines = 320, kRects = 220, kConnectors = 100, kGroups = 27;

std::string BenchFolder()
{
    static const std::string folder = [] {
        const std::string f = std::filesystem::temp_directory_path().string() + "/hv-bench-project";
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

TDane& BenchProject()
{
    static TDane* doc = [] {
        auto* d = new TDane;
        for (int p = 0; p < d->PictureCount(); ++p) {
            THvVectPicture& pic = *d->Picture(p);
            TLayer16& layer = *pic.GetLayer(0);
            std::vector<TGraphObject16*> lines;
            for (int i = 0; i < kLines; ++i) {
                auto* line = new v16::TLineObject(i * 50, 0, i * 50 + 40, 3000);
                layer.AddObject(line);
                lines.push_back(line);
            }
            for (int i = 0; i < kRects; ++i) layer.AddObject(new v16::TRectangleObject(i * 60, 5000, i * 60 + 50, 5400));
            for (int i = 0; i < kConnectors; ++i) pic.AddToConnectorsLayer(new v16::TConnector(i * 70, -2000));
            for (int g = 0; g < kGroups; ++g) {
                auto* group = new v16::TGroupObject(std::vector<TGraphObject16*>(lines.begin() + g * 3, lines.begin() + g * 3 + 3));
                pic.GroupsLayer->AddObject(group);
            }
        }
        Config().BackupData = false;
        return d;
    }();
    return *doc;
}

std::string BenchFile() { return BenchFolder() + "/bench.grd"; }

void BM_SaveProject(benchmark::State& state)
{
    TDane& doc = BenchProject();
    for (auto _ : state) {
        ProjectFileName = BenchFile();
        if (!doc.SaveProject()) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);

void BM_OpenProject(benchmark::State& state)
{
    TDane& doc = BenchProject();
    ProjectFileName = BenchFile();
    doc.SaveProject();
    for (auto _ : state) {
        ProjectFileName = BenchFile();
        TDane opened(TDane::TLoadFromFile{}, false);
        if (opened.Untitled) state.SkipWithError("open failed");
        benchmark::DoNotOptimize(opened.PictureCount());
    }
    ProjectDocument = &doc;
}
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond);

// The yardstick: the same bytes written and read by the standard library in one piece.
void BM_PlainWrite(benchmark::State& state)
{
    TDane& doc = BenchProject();
    ProjectFileName = BenchFile();
    doc.SaveProject();
    std::ifstream in(BenchFile(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string plain = BenchFolder() + "/plain.bin";
    for (auto _ : state) {
        std::ofstream out(plain, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);

void BM_PlainRead(benchmark::State& state)
{
    BenchProject();
    for (auto _ : state) {
        std::ifstream in(BenchFile(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(bytes.size());
    }
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    InitProgramUnits();
    SilentMode = true;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(BenchFolder());
    return 0;
}
