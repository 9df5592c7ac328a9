// Whole calculation runs of a generated installation a designer would draw: blocks of flats
// standing side by side, each flat a branch of five panel radiators of the starter catalog with
// presettable thermostatic valves and lockshields, the blocks on steel risers and mains from one
// boiler with its pump, balancing valves at the risers' feet and on every storey (drawn by
// flat/FlatBlocks.h), also with each block's entrance hall on floor-heating loops behind a mixing
// set, or with the last flat of every storey fed from a pair of manifolds; variant 0 with and
// without the diameter correction, from the numbering to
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
#include <tuple>
#include <utility>
#include <vector>

#include <unistd.h>

#include "app/Units.h"
#include "calc/CalcCommand.h"
#include "calc/CalcRun.h"
#include "catalog16/CatalogFolders.h"
#include "catalog16/DaneKat.h"
#include "flat/FlatBlocks.h"
#include "foundation/ErrorItem16.h"
#include "foundation/Errors16.h"
#include "foundation/MsgBox.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/ShellServices.h"
#include "model/Wyniki.h"
#include "platform/rtl/Files.h"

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

// Blocks of 20 storeys.
constexpr int kStoreys = 20;
constexpr int kBlocksPerRow = TFlatBlocks::kBlocksPerRow;
constexpr int kFlats = TFlatBlocks::kFlats;
constexpr int kRooms = TFlatBlocks::kRooms;

// A project of `blocks` blocks drawn on one picture and saved.
class TBenchInstallation {
public:
    TBenchInstallation(int blocks, bool halls, bool manifolds)
    {
        OpenStarterCatalogs();
        Doc = std::make_unique<TDane>();
        TFlatBlocks drawing(kStoreys, halls, manifolds);
        Sections = drawing.Draw(*Doc, blocks);
    }
    // Saves the project with the correction asked for (outside the timed span).
    void Prepare(bool correct)
    {
        Doc->General->Params.CorrectDiameters = correct;
        Doc->SetFileName(BenchFolder() + "/installation.grd");
        Doc->SaveProject();
    }
    // Runs the calculation command on the saved project: the run's outcome.
    TRunOutcome Run()
    {
        TSilentCalcReporter reporter;
        return CalculateProject(*Doc, reporter);
    }

    std::unique_ptr<TDane> Doc;
    int Sections = 0;
};

// The installation last asked for. As in the program, one project lives at a time: a new one
// resets the catalogs' caches, which the last run's fittings may still point into.
TBenchInstallation& BenchInstallation(int blocks, bool halls = false, bool manifolds = false)
{
    static std::unique_ptr<TBenchInstallation> made;
    static std::tuple<int, bool, bool> shape;
    if (!made || shape != std::tuple{blocks, halls, manifolds}) {
        made.reset();
        made = std::make_unique<TBenchInstallation>(blocks, halls, manifolds);
        shape = {blocks, halls, manifolds};
    }
    return *made;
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
    TPlainInstallation(int blocks, bool halls, bool manifolds)
    {
        for (TPlainNode* root : {&Supply, &Return}) {
            TPlainNode* column = Make(root);
            for (int row = 0; row * kBlocksPerRow < blocks; ++row) {
                if (row > 0) column = Make(Make(column));
                TPlainNode* main = column;
                for (int b = row * kBlocksPerRow; b < std::min(blocks, (row + 1) * kBlocksPerRow); ++b) {
                    main = Make(main);
                    TPlainNode* rising = main;
                    if (halls) {
                        // The riser's foot, the way to the mixing set and on to its circuit's
                        // main; each loop on a piece of that main.
                        rising = Make(rising);
                        TPlainNode* circuit = Make(Make(Make(rising)));
                        for (int j = 0; j < TFlatBlocks::kLoops; ++j) {
                            circuit = Make(circuit);
                            Make(Make(circuit));
                        }
                    }
                    for (int k = 0; k < kStoreys; ++k) {
                        rising = Make(rising);
                        TPlainNode* storey = rising;
                        for (int f = 0; f < kFlats; ++f) {
                            if (manifolds && f == TFlatBlocks::kManifoldFlat) {
                                // The main to the manifold; from it each room's circuit, longer
                                // by a piece for each room it passes.
                                TPlainNode* manifold = storey = Make(storey);
                                for (int j = 0; j < kRooms; ++j) {
                                    TPlainNode* circuit = manifold;
                                    for (int i = 0; i <= j; ++i) circuit = Make(circuit);
                                    Make(Make(circuit));
                                }
                                continue;
                            }
                            for (int j = 0; j < kRooms; ++j) {
                                storey = Make(storey);
                                Make(Make(storey));
                            }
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

// The messages of the project's last errors file, each id with how often it was posted.
std::map<int, int> PostedMessages(const TDane& project)
{
    std::map<int, int> posted;
    const std::string gre = ErrorsFileNameOf(project.FileName());
    for (int i = 0; i < ErrorsFileRecordCount(gre); ++i) ++posted[ReadErrorsFileRecord(gre, i)->MessageId];
    return posted;
}

// Blocks for about 1,000 to 100,000 sections (1,042 sections a block). Beside the library's
// times: the best CPU time of a run per section, and the plain walk over the same shape in the same
// process, its best of as many walks, and the run's best over it.
void BM_CalcRun(benchmark::State& state)
{
    const bool halls = state.range(2) != 0, manifolds = state.range(3) != 0;
    TBenchInstallation& project = BenchInstallation(static_cast<int>(state.range(0)), halls, manifolds);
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
        const TRunOutcome outcome = project.Run();
        const double spent = TPlainInstallation::ThreadCpuSeconds() - start;
        state.PauseTiming();
        if (best == 0 || spent < best) best = spent;
        if (outcome != roFinished && outcome != roFinishedWithErrors) {
            std::string ids;
            for (const auto& [id, count] : PostedMessages(*project.Doc)) ids += " " + std::to_string(id);
            // A skipped benchmark's timing is not resumed: the library refuses that.
            state.SkipWithError(("the run stopped; posted:" + ids).c_str());
            break;
        }
        posted = PostedMessages(*project.Doc);
        state.ResumeTiming();
    }
    if (state.error_occurred()) return;
    TPlainInstallation plain(static_cast<int>(state.range(0)), halls, manifolds);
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
    // The project and results files count a layer's objects in 16 bits: with more than 32,767
    // pipes on one layer neither can be written (the program says so), and the run stops at
    // writing its results. Such a row times the run without most of that writing.
    const bool written = std::filesystem::exists(ResultsFileNameOf(project.Doc->FileName()));
    state.counters["results_written"] = written ? 1 : 0;
    state.SetLabel("warnings:" + (warnings.empty() ? std::string(" none") : warnings) +
                   (errors.empty() ? "" : "; ERRORS:" + errors) +
                   (written ? "" : "; no results file: a layer holds more than 32,767 objects"));
    // HV_BENCH_KEEP names a folder that keeps each run's results and errors files, to compare the
    // bytes of two builds.
    if (const char* keep = std::getenv("HV_BENCH_KEEP")) {
        const std::string name = std::to_string(project.Sections) + (correct ? "-corrected" : "") +
                                 (halls ? "-halls" : "") + (manifolds ? "-manifolds" : "") + ".bin";
        for (const auto& [kind, file] : {std::pair{"/results-", ResultsFileNameOf(project.Doc->FileName())},
                                         std::pair{"/errors-", ErrorsFileNameOf(project.Doc->FileName())}})
            if (std::filesystem::exists(file))
                std::filesystem::copy_file(file, keep + std::string(kind) + name,
                                           std::filesystem::copy_options::overwrite_existing);
    }
}
// Arguments: blocks, the diameter correction, the entrance halls (with them the flows are not
// analysed: the program analyses none behind a mixing set), the manifold flats (a block holds
// 1,502 sections with them: 1, 7 and 67 blocks give about 1,000 to 100,000).
BENCHMARK(BM_CalcRun)
    ->Args({1, 0, 0, 0})->Args({5, 0, 0, 0})->Args({10, 0, 0, 0})->Args({10, 1, 0, 0})->Args({50, 0, 0, 0})
    ->Args({100, 0, 0, 0})
    ->Args({1, 0, 1, 0})->Args({10, 0, 1, 0})->Args({100, 0, 1, 0})
    ->Args({1, 0, 0, 1})->Args({7, 0, 0, 1})->Args({67, 0, 0, 1})
    ->Unit(benchmark::kMillisecond);

// The results file of the 10,000-section run: read and finished as the shell loads it.
void BM_ResultsRead(benchmark::State& state)
{
    TBenchInstallation& project = BenchInstallation(static_cast<int>(state.range(0)));
    project.Prepare(false);
    if (const TRunOutcome outcome = project.Run(); outcome == roStopped || outcome == roNotStarted) {
        state.SkipWithError("the run wrote no results");
        return;
    }
    for (auto _ : state) {
        TWyniki results;
        results.ReadResults(project.Doc->FileName());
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
    const std::string file = ResultsFileNameOf(project.Doc->FileName());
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
    // The shell's forms open nothing while the runs go.
    SetShellServices(nullptr);
    const TFlatBlocks shape(kStoreys), halls(kStoreys, true), manifolds(kStoreys, false, true);
    std::printf("The drawing space holds %d blocks in %d rows (about %d sections; %d with the halls, %d with the "
                "manifold flats).\n",
                shape.MaxBlocks(), shape.Rows(), shape.MaxBlocks() * shape.BlockSections(),
                halls.MaxBlocks() * halls.BlockSections(), manifolds.MaxBlocks() * manifolds.BlockSections());
    // Opened before any project is made: the projects go first at the end.
    OpenStarterCatalogs();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(BenchFolder());
    return 0;
}
