// Whole calculation runs of a generated installation a designer would draw: blocks of flats
// standing side by side, each flat a branch of five panel radiators of the starter catalog with
// presettable thermostatic valves and lockshields, the blocks on steel risers and mains from one
// boiler with its pump; variant 0 with and without the diameter correction, from the numbering to
// the results file in a temporary folder, at about 1,000 to 100,000 sections, beside a plain walk
// over trees of the same shape. Then the results file of the 10,000-section run read back with the
// steps after reading, beside a plain read of its bytes:
//     bench_calcrun --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <algorithm>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "app/Units.h"
#include "calc/CalcCommand.h"
#include "calc/CalcRun.h"
#include "calc/Errors16.h"
#include "catalog16/CatalogFolders.h"
#include "catalog16/DaneKat.h"
#include "flat/FlatDrawing.h"
#include "flat/FlatSample.h"
#include "foundation/ErrorItem16.h"
#include "foundation/MsgBox.h"
#include "model/ArmAkces.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/DocumentForms.h"
#include "model/ZCObject.h"
#include "platform/rtl/Files.h"
#include "results/Wyniki.h"

namespace {

// Message ids above this are errors; those up to it warnings.
constexpr int LastWarning = 59000;

// A folder of this process's own (benches run side by side must not share their files), removed
// when the process ends.
std::string BenchFolder()
{
    struct TFolder {
        std::string Path = std::filesystem::temp_directory_path().string() + "/hv-bench-calcrun-" +
                           std::to_string(getpid());
        TFolder() { std::filesystem::create_directories(Path); }
        ~TFolder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(Path, ignored);
        }
    };
    static const TFolder folder;
    return folder.Path;
}

class TBenchForms : public TDocumentForms {
public:
    void RunCalculation(TComponent*, TDane& document) override { RunCalculationSilently(document, false); }
};

// The starter catalogs beside the program, opened as the main window opens them.
void OpenStarterCatalogs()
{
    static const std::unique_ptr<TDaneKat> holder = [] {
        auto h = std::make_unique<TDaneKat>(CatalogDataFolder());
        DaneKat = h.get();
        h->OpenFiles();
        h->KeepDefaultPipes();
        return h;
    }();
}

// Where the installation is drawn: the drawing space runs 64,000 units either side of the origin
// (units are centimetres; y grows downwards). Blocks stand in rows from its top left corner, each
// row on a basement main fed from the boiler's column down the left edge. A block is a steel riser
// of kStoreys storeys rising from its row's main; on each storey a copper storey main runs right
// from the riser through kFlats flats, each of the sample flat's five rooms with one radiator below
// the main. Every room, staircase and basement is a room zone: the zones tile the rows.
constexpr int kStoreys = 20;
constexpr int kFlats = 2;
constexpr int kRooms = static_cast<int>(FlatSampleRooms.size());
constexpr int32_t kEdge = -63000;
constexpr int32_t kPitch = 300;                                      // between radiator tees
constexpr int32_t kStoreyHeight = 500;
constexpr int32_t kBlockPitch = (kFlats * kRooms + 1) * kPitch + 50;  // riser to riser
constexpr int32_t kRowPitch = (kStoreys + 1) * kStoreyHeight;
constexpr int32_t kFirstRiser = kEdge + 200;
constexpr int kBlocksPerRow = (63000 - kFirstRiser - kPitch * (kFlats * kRooms + 1)) / kBlockPitch + 1;
constexpr int kRows = (63000 - kEdge - kStoreyHeight) / kRowPitch;
// The most blocks the drawing space holds.
constexpr int kMaxBlocks = kBlocksPerRow * kRows;
// Sections of a block: per storey two riser pieces and five a radiator (two main pieces, two
// connections, the radiator), two pieces of the row's main.
constexpr int kBlockSections = kStoreys * (2 + 5 * kFlats * kRooms) + 2;
// A storey's rooms reach from kAbove over its main to kStoreyHeight - kAbove under it: the risers'
// pieces, whose middles lie half a storey over a main, stay clear of the rooms' edges.
constexpr int32_t kAbove = 230;
// The rooms' losses are the sample flat's at half: a block of the 2020s.
constexpr int32_t LoadShare = 2;

// A project of `blocks` blocks drawn on one picture and saved.
class TBenchInstallation {
public:
    explicit TBenchInstallation(int blocks)
    {
        OpenStarterCatalogs();
        Doc = std::make_unique<TDane>();
        TDOgol& g = *Doc->General;
        g.SupplyTemperature = 75;
        g.TemperatureDifference = 20;
        g.Variant = 0;
        g.Zone = 20;
        g.SourcePressureLoss = 5000;
        g.WaterVolume = 100;
        g.Params.AnalyseFlow = 1;
        // "A": the steel of the risers and mains; "B": the copper of the flats.
        g.PipeTypes[0] = {"FE", 15, 300, 0, 0, 1, 1};
        g.PipeTypes[1] = {FlatSamplePipeSeries, 12, 28, 0, 0, 1, 1};
        TFlatDrawing d(*Doc->Pictures.front());
        Drawing = &d;

        const int rows = (blocks + kBlocksPerRow - 1) / kBlocksPerRow;
        auto* boiler = d.Add(hvlayer::HeatSources, new TZCObject(kEdge - 50, kEdge - 200));
        boiler->SetStyle(hsFloorBoiler);
        boiler->SetDefaultSize();
        d.Joined.Join(boiler, kEdge, kEdge - 200, kEdge + 10, kEdge - 200);
        TPrzewod* first = d.Pipe(true, kEdge, kEdge - 200, kEdge, kEdge);
        d.Pipe(false, kEdge + 10, kEdge + 10, kEdge + 10, kEdge - 200);
        auto* pump = d.Add(hvlayer::Equipment, new TAkcesObject(kEdge, kEdge - 100));
        pump->SetStyle(0);
        first->AttachObject(pump);
        for (int row = 0; row < rows; ++row) {
            const int32_t y = RowY(row);
            const int inRow = std::min(blocks - row * kBlocksPerRow, kBlocksPerRow);
            const int32_t right = kFirstRiser - 150 + inRow * kBlockPitch;
            // The basement (the first holds the boiler) and the shaft down to the next row.
            const int32_t below = kStoreyHeight - kAbove;
            d.Room(kEdge - 250, y - (row == 0 ? 450 : kAbove), right, y + below, "P" + std::to_string(row), 16, 0);
            if (row + 1 < rows) {
                d.Room(kEdge - 250, y + below, kFirstRiser - 150, y + kRowPitch - kAbove, "S" + std::to_string(row), 16, 0);
                // In two pieces down the shaft: a pipe lies in at most two rooms.
                const int32_t half = y + kRowPitch / 2;
                d.Pipe(true, kEdge, y, kEdge, half);
                d.Pipe(true, kEdge, half, kEdge, y + kRowPitch);
                d.Pipe(false, kEdge + 10, y + kRowPitch + 10, kEdge + 10, half + 10);
                d.Pipe(false, kEdge + 10, half + 10, kEdge + 10, y + 10);
            }
            int32_t x = kEdge;
            for (int b = 0; b < inRow; ++b) {
                const int32_t riser = kFirstRiser + b * kBlockPitch;
                d.Pipe(true, x, y, riser, y);
                d.Pipe(false, riser + 10, y + 10, x + 10, y + 10);
                Block(row * kBlocksPerRow + b, riser, y);
                x = riser;
            }
        }
        Sections = d.Joined.Joined;
        Drawing = nullptr;
    }
    // Saves the project with the correction asked for (outside the timed span).
    void Prepare(bool correct)
    {
        Doc->General->Params.CorrectDiameters = correct;
        ProjectFileName = BenchFolder() + "/installation.grd";
        Doc->SaveProject();
    }
    // Runs the calculation command on the saved project: the run's outcome.
    int Run()
    {
        CalculateProject(*Doc, nullptr);
        return Doc->RunOutcome;
    }

    std::unique_ptr<TDane> Doc;
    int Sections = 0;

private:
    static int32_t RowY(int row) { return kEdge + row * kRowPitch; }
    // A block whose riser leaves its row's main at (x0, y0): the storeys' mains at every storey
    // height below it, each storey's rooms between half a storey above and below its main.
    void Block(int block, int32_t x0, int32_t y0)
    {
        TFlatDrawing& d = *Drawing;
        for (int k = 1; k <= kStoreys; ++k) {
            const int32_t y = y0 + k * kStoreyHeight;
            d.Pipe(true, x0, y - kStoreyHeight, x0, y);
            d.Pipe(false, x0 + 10, y + 10, x0 + 10, y - kStoreyHeight + 10);
            for (int f = 0; f < kFlats; ++f) {
                for (int j = 0; j < kRooms; ++j) {
                    const TFlatSampleRoom& room = FlatSampleRooms[j];
                    const int n = f * kRooms + j;
                    const int32_t x = x0 + (n + 1) * kPitch;
                    d.Pipe(true, x - kPitch, y, x, y, 'B');
                    d.Pipe(false, x + 10, y + 10, x + 10 - kPitch, y + 10, 'B');
                    d.Room(n == 0 ? x0 - 150 : x - 100, y - kAbove, x + kPitch - 100, y + kStoreyHeight - kAbove,
                           std::to_string(block) + "." + std::to_string(k) + "." + std::to_string(f) + "." +
                               room.Symbol,
                           room.Temperature, room.HeatLoss / LoadShare);
                    d.Radiator(x, y, FlatSampleRadiator, FlatSampleThermostaticValve, FlatSampleLockshield, 'B');
                }
            }
        }
    }

    TFlatDrawing* Drawing = nullptr;
};

TBenchInstallation& BenchInstallation(int blocks)
{
    static std::map<int, std::unique_ptr<TBenchInstallation>> made;
    auto& p = made[blocks];
    if (!p) p = std::make_unique<TBenchInstallation>(blocks);
    return *p;
}

// The yardstick: trees of the installation's shape in plain structs (a supply and a return tree, a
// node a section), walked as a run walks them once: flows up, temperatures and losses down, the
// same again for the totals.
struct TPlainNode {
    std::vector<TPlainNode*> Children;
    double Flow = 0, Temperature = 0, Loss = 0;
};

double PlainUp(TPlainNode& n)
{
    if (n.Children.empty()) return n.Flow = 1000 / (4186.0 * 20);
    n.Flow = 0;
    for (TPlainNode* c : n.Children) n.Flow += PlainUp(*c);
    return n.Flow;
}

void PlainDown(TPlainNode& n, double t)
{
    n.Temperature = t;
    n.Loss = n.Flow * n.Flow * 1e5;
    for (TPlainNode* c : n.Children) PlainDown(*c, t - 0.001);
}

class TPlainInstallation {
public:
    explicit TPlainInstallation(int blocks)
    {
        for (TPlainNode* root : {&Supply, &Return}) {
            TPlainNode* column = Make(root);
            for (int row = 0; row * kBlocksPerRow < blocks; ++row) {
                if (row > 0) column = Make(Make(column));
                TPlainNode* main = column;
                for (int b = row * kBlocksPerRow; b < std::min(blocks, (row + 1) * kBlocksPerRow); ++b) {
                    main = Make(main);
                    TPlainNode* rising = main;
                    for (int k = 0; k < kStoreys; ++k) {
                        rising = Make(rising);
                        TPlainNode* storey = rising;
                        for (int j = 0; j < kFlats * kRooms; ++j) {
                            storey = Make(storey);
                            Make(Make(storey));
                        }
                    }
                }
            }
        }
    }
    // The CPU time of one walk (s).
    double Walk()
    {
        const double start = ThreadCpuSeconds();
        for (TPlainNode* root : {&Supply, &Return}) {
            PlainUp(*root);
            PlainDown(*root, 70);
            PlainUp(*root);
            PlainDown(*root, 70);
        }
        benchmark::DoNotOptimize(Supply.Flow);
        return ThreadCpuSeconds() - start;
    }
    static double ThreadCpuSeconds()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }

private:
    TPlainNode* Make(TPlainNode* parent)
    {
        Nodes.push_back(std::make_unique<TPlainNode>());
        parent->Children.push_back(Nodes.back().get());
        return Nodes.back().get();
    }
    TPlainNode Supply, Return;
    std::vector<std::unique_ptr<TPlainNode>> Nodes;
};

// The messages of the last run's errors file, each id with how often it was posted.
std::map<int, int> PostedMessages()
{
    std::map<int, int> posted;
    const std::string gre = ErrorsFileNameOf(ProjectFileName);
    for (int i = 0; i < ErrorsFileRecordCount(gre); ++i) ++posted[ReadErrorsFileRecord(gre, i)->MessageId];
    return posted;
}

// Blocks for about 1,000 to 100,000 sections (kBlockSections a block). Beside the library's
// times: the best CPU time of a run per section, and the plain walk over the same shape in the same
// process, its best of as many walks, and the run's best over it.
void BM_CalcRun(benchmark::State& state)
{
    TBenchInstallation& project = BenchInstallation(static_cast<int>(state.range(0)));
    const bool correct = state.range(1) != 0;
    double best = 0;
    std::map<int, int> posted;
    for (auto _ : state) {
        // Only the run is timed: saving the project before it and checking its messages after it
        // are the bench's own work.
        state.PauseTiming();
        project.Prepare(correct);
        state.ResumeTiming();
        const double start = TPlainInstallation::ThreadCpuSeconds();
        const int outcome = project.Run();
        const double spent = TPlainInstallation::ThreadCpuSeconds() - start;
        state.PauseTiming();
        if (best == 0 || spent < best) best = spent;
        if (outcome != roFinished && outcome != roFinishedWithErrors) {
            std::string ids;
            for (const auto& [id, count] : PostedMessages()) ids += " " + std::to_string(id);
            // A skipped benchmark's timing is not resumed: the library refuses that.
            state.SkipWithError(("the run stopped; posted:" + ids).c_str());
            break;
        }
        posted = PostedMessages();
        state.ResumeTiming();
    }
    if (state.error_occurred()) return;
    TPlainInstallation plain(static_cast<int>(state.range(0)));
    double plainBest = plain.Walk();
    for (int i = 0; i < 20; ++i) plainBest = std::min(plainBest, plain.Walk());
    state.counters["sections"] = project.Sections;
    state.counters["cpu_us_per_section"] = best * 1e6 / project.Sections;
    state.counters["plain_ms"] = plainBest * 1e3;
    state.counters["x_plain"] = best / plainBest;
    // The label lists the messages with their counts: "warnings: id×count ...; ERRORS: ...".
    std::string warnings, errors;
    int errorCount = 0;
    for (const auto& [id, count] : posted) {
        std::string& list = id > LastWarning ? errors : warnings;
        list += " " + std::to_string(id) + "x" + std::to_string(count);
        if (id > LastWarning) errorCount += count;
    }
    state.counters["errors"] = errorCount;
    state.SetLabel("warnings:" + (warnings.empty() ? std::string(" none") : warnings) +
                   (errors.empty() ? "" : "; ERRORS:" + errors));
    // HV_BENCH_KEEP names a folder that keeps each run's results file, to compare the bytes of two
    // builds.
    if (const char* keep = std::getenv("HV_BENCH_KEEP")) {
        const std::string name = std::string(keep) + "/results-" + std::to_string(project.Sections) +
                                 (correct ? "-corrected" : "") + ".bin";
        std::filesystem::copy_file(ResultsFileNameOf(ProjectFileName), name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
}
BENCHMARK(BM_CalcRun)
    ->Args({1, 0})->Args({5, 0})->Args({10, 0})->Args({10, 1})->Args({50, 0})->Args({100, 0})
    ->Unit(benchmark::kMillisecond);

// The results file of the 10,000-section run: read and finished as the shell loads it.
void BM_ResultsRead(benchmark::State& state)
{
    TBenchInstallation& project = BenchInstallation(static_cast<int>(state.range(0)));
    project.Prepare(false);
    if (project.Run() == roStopped) {
        state.SkipWithError("the run wrote no results");
        return;
    }
    for (auto _ : state) {
        TWyniki results;
        results.ReadResults(ProjectFileName);
        if (!results.Loaded) {
            state.SkipWithError("the results file did not read");
            break;
        }
        results.Finish(nullptr, {});
        benchmark::DoNotOptimize(results.PipeLines.size());
    }
    state.counters["sections"] = project.Sections;
}
BENCHMARK(BM_ResultsRead)->Arg(10)->Unit(benchmark::kMillisecond);

// The yardstick: the same file's bytes read into memory.
void BM_ResultsPlainRead(benchmark::State& state)
{
    TBenchInstallation& project = BenchInstallation(static_cast<int>(state.range(0)));
    project.Prepare(false);
    project.Run();
    const std::string file = ResultsFileNameOf(ProjectFileName);
    for (auto _ : state) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_ResultsPlainRead)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // No catalog files beside the benchmark: their boxes must not wait for an answer.
    SilentMode = true;
    MessagesEnabled = false;
    InitProgramUnits();
    const std::unique_ptr<TDocumentForms> saved = SetDocumentForms(std::make_unique<TBenchForms>());
    std::printf("The drawing space holds %d blocks in %d rows (about %d sections).\n", kMaxBlocks, kRows,
                kMaxBlocks * kBlockSections);
    // Opened before any project is made: the projects go first at the end.
    OpenStarterCatalogs();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(BenchFolder());
    return 0;
}
