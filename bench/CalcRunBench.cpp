// Whole calculation runs of a generated two-pipe installation (buildings of four storeys of 50
// receivers on one steel series, a supply and a return connection pipe each), variant 0 with and
// without the diameter correction, from the numbering to the results file in a temporary folder,
// at about 1,000 to 100,000 sections; beside a plain walk over trees of the same shape. Then the
// results file of the 10,000-section run read back with the steps after reading, beside a plain
// read of its bytes:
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
#include <utility>
#include <vector>

#include <unistd.h>

#include "app/Units.h"
#include "common/JoinedSections.h"
#include "calc/CalcCommand.h"
#include "calc/CalcRun.h"
#include "calc/Errors16.h"
#include "foundation/ErrorItem16.h"
#include "platform/rtl/Files.h"
#include "catalog16/DKRur.h"
#include "catalog16/DaneKat.h"
#include "catalog16/Dzt0.h"
#include "catalog16/Katalog.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/MsgBox.h"
#include "model/ArmAkces.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/DocumentForms.h"
#include "model/HvVectPicture.h"
#include "model/OdbInny.h"
#include "model/Pom.h"
#include "model/Przew.h"
#include "model/ZCObject.h"
#include "results/Wyniki.h"

namespace {

constexpr int kPerRiser = 50;
// A receiver's surplus pressure beyond a fifth of what its circuit has.
constexpr int BenchSurplusWarning = 60119;
// A pipe losing more than 1.3 times the highest unit loss per metre.
constexpr int BenchSteepWarning = 59180;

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

// A branch piece of the series.
class TBenchTee : public TDKDzt {
public:
    uint16_t GetRegistrationCode() const override { return 9903; }
    double Kv(int size, double) override { return 10.0 + size; }
};

class TBenchForms : public TDocumentForms {
public:
    void RunCalculation(TComponent*, TDane& document) override { RunCalculationSilently(document, false); }
};

// The steel series DN 15 to 500 in pipe type "A".
TDKRur& BenchSeries()
{
    static TDKRur* series = [] {
        if (!DaneKat) {
            // No catalog files here: the holder only serves the series.
            DaneKat = new TDaneKat("");
            DaneKat->OpenFiles();
        }
        auto* pipe = new TDKRur;
        pipe->TypeCode = 1;
        pipe->SetSymbol("STAL");
        pipe->Roughness = 0.0002;
        pipe->Density = 7850;
        pipe->FrictionCorrection = 1.0;
        const std::pair<int16_t, double> rows[] = {{15, 0.016},  {20, 0.0216}, {25, 0.0273}, {32, 0.036},
                                                   {40, 0.0419}, {50, 0.0531}, {65, 0.0689}, {80, 0.0809},
                                                   {100, 0.1053}, {125, 0.1307}, {150, 0.1593}, {200, 0.2071},
                                                   {250, 0.2604}, {300, 0.3097}, {350, 0.3396}, {400, 0.3888},
                                                   {500, 0.4860}};
        int16_t code = 0;
        for (const auto& [dn, inner] : rows) {
            TPipeRow row;
            row.Code = code++;
            row.Dn = dn;
            row.InnerDiameter = inner;
            row.OuterDiameter = inner + 0.006;
            row.PerMetre = 1.0;
            row.MinVelocity = 0.1;
            row.MaxVelocity = 1.5;
            row.Text = "DN" + std::to_string(dn);
            pipe->Rows.push_back(row);
        }
        // The branch pieces the run puts on the tees.
        for (const char* symbol : {"TRPZ", "TRPP", "TROZ", "TROP", "ROZGZ", "ROZGP"}) {
            auto* tee = new TBenchTee;
            tee->Symbol = symbol;
            tee->SizeMask = 0xFFFF;
            tee->TypeCode = 34;
            tee->FittingFlags = 4;
            pipe->FittingsCatalog->Insert(tee);
        }
        DaneKat->HighestRow.fill(static_cast<uint8_t>(pipe->Rows.size() - 1));
        // The receivers' connection pipes run slower than the series wants; the benchmark is not
        // about the velocity warnings of the results.
        DaneKat->MinVelocityFactor.fill(0.0);
        DaneKat->MaxVelocityFactor.fill(1.0);
        return pipe;
    }();
    return *series;
}

// The series lent to the catalogs' cache, where the calculation and the results reader find a pipe
// type's series by symbol; a new project empties that cache, so the series is taken back after.
class TLentSeries {
public:
    TLentSeries() { DaneKat->PipeCache->Insert(&BenchSeries()); }
    ~TLentSeries() { DaneKat->PipeCache->Delete(&BenchSeries()); }
    TLentSeries(const TLentSeries&) = delete;
    TLentSeries& operator=(const TLentSeries&) = delete;
};

// Where the installation is drawn: the drawing space runs from -DrawOffset to XLimit - DrawOffset
// (64,000 units either side of the origin). Buildings stand in rows from its top left corner: each
// building is a main rising from its row's main with kStoreys storeys of kPerRiser receivers to its
// right; the rows hang off one main from the source down the left edge.
constexpr int kStoreys = 4;
constexpr int32_t kEdge = -63000;
constexpr int32_t kBuildingPitch = (kPerRiser + 3) * 100;
constexpr int32_t kRowPitch = (kStoreys + 2) * 200;
constexpr int kBuildingsPerRow = (2 * 63000) / kBuildingPitch - 1;
constexpr int kRows = (2 * 63000 - 200) / kRowPitch;
// The most buildings the drawing space holds (sections: about 252 a storey).
constexpr int kMaxBuildings = kBuildingsPerRow * kRows;

// A project of `buildings` buildings drawn on one picture and saved.
class TBenchInstallation {
public:
    explicit TBenchInstallation(int buildings)
    {
        BenchSeries();
        Doc = std::make_unique<TDane>();
        Picture = Doc->Pictures.front().get();
        TJoinedSections joined(*Picture);
        Joined = &joined;
        TDOgol& g = *Doc->General;
        g.SupplyTemperature = 70;
        g.TemperatureDifference = 20;
        g.Variant = 0;
        g.Zone = 20;
        g.SourcePressureLoss = 5000;
        g.WaterVolume = 100;
        // The pipe type the run's series stands for, by the series' symbol.
        g.PipeTypes[0] = {BenchSeries().GetSymbol(), 15, 500, 0, 1, 0, 1};
        const int rows = (buildings + kBuildingsPerRow - 1) / kBuildingsPerRow;
        auto* rect = new TPomObject(kEdge - 500, kEdge - 500, kEdge + (kBuildingsPerRow + 1) * kBuildingPitch + 100,
                                    RowY(rows) + 100);
        Picture->TypedLayer(hvlayer::Rooms)->AddObject(rect);
        rect->EnsureRoom();
        rect->Room->Symbol = "1";
        rect->Room->DesignTemperature = 20;
        rect->Room->HeatLoss = 0;
        auto* source = new TZCObject(kEdge - 50, kEdge);
        Picture->TypedLayer(hvlayer::HeatSources)->AddObject(source);
        Join(source, kEdge, kEdge, kEdge + 10, kEdge);
        for (int row = 0; row < rows; ++row) {
            const int32_t y = RowY(row);
            Pipe(true, kEdge, row == 0 ? kEdge : RowY(row - 1), kEdge, y);
            Pipe(false, kEdge + 10, y + 10, kEdge + 10, row == 0 ? kEdge : RowY(row - 1) + 10);
            int32_t x = kEdge;
            for (int b = row * kBuildingsPerRow; b < std::min(buildings, (row + 1) * kBuildingsPerRow); ++b) {
                const int32_t next = x + kBuildingPitch;
                Pipe(true, x, y, next, y);
                Pipe(false, next + 10, y + 10, x + 10, y + 10);
                Building(next, y);
                x = next;
            }
        }
        // The circulating pump on the first main supply pipe.
        auto* pump = new TAkcesObject(kEdge, kEdge + 50);
        pump->SetStyle(0);
        Picture->TypedLayer(hvlayer::Equipment)->AddObject(pump);
        pump->ConnectWithOthers();
        Sections = joined.Joined;
        Joined = nullptr;
    }
    // Saves the project with the correction asked for (outside the timed span).
    void Prepare(bool correct)
    {
        Doc->General->Params.CorrectDiameters = correct;
        // A new project fills the slots from its pipe types: the series goes in after it.
        DaneKat->SetSlotSeries(0, &BenchSeries());
        DaneKat->SetSlotSeries(17, &BenchSeries());
        ProjectFileName = BenchFolder() + "/installation.grd";
        Doc->SaveProject();
    }
    // Runs the calculation command on the saved project: the run's outcome.
    int Run()
    {
        const TLentSeries lent;
        CalculateProject(*Doc, nullptr);
        return Doc->RunOutcome;
    }

    std::unique_ptr<TDane> Doc;
    int Sections = 0;

private:
    void Join(TDzialka* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2) { Joined->Join(s, x1, y1, x2, y2); }
    void Pipe(bool supply, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        TPrzewod* pipe = supply ? static_cast<TPrzewod*>(new TPrzewodZ(x1, y1, x2, y2)) : new TPrzewodP(x1, y1, x2, y2);
        Picture->TypedLayer(supply ? hvlayer::SupplyPipes : hvlayer::ReturnPipes)->AddObject(pipe);
        Join(pipe, x1, y1, x2, y2);
        pipe->TypeLetter = 'A';
    }

    static int32_t RowY(int row) { return kEdge + 100 + row * kRowPitch; }
    // A building whose main leaves its row's main at (x0, y0): each storey's supply runs right at
    // y, its return 10 below, each receiver above the storey on a supply and a return pipe.
    void Building(int32_t x0, int32_t y0)
    {
        for (int k = 0; k < kStoreys; ++k) {
            const int32_t y = y0 + (k + 1) * 200;
            Pipe(true, x0, y - 200, x0, y);
            Pipe(false, x0 + 10, y + 10, x0 + 10, y - 190);
            for (int j = 1; j <= kPerRiser; ++j) {
                const int32_t x = x0 + j * 100;
                Pipe(true, x - 100, y, x, y);
                Pipe(false, x + 10, y + 10, x - 90, y + 10);
                auto* r = new TOdbInny(x + 40, y + 50);
                Picture->TypedLayer(hvlayer::OtherReceivers)->AddObject(r);
                Join(r, x + 40, y + 50, x + 50, y + 50);
                r->HeatOutput = 1000;
                r->Resistance = 1000;
                r->Capacity = 10;
                Pipe(true, x, y, x + 40, y + 50);
                Pipe(false, x + 50, y + 50, x + 10, y + 10);
            }
        }
    }

    THvVectPicture* Picture = nullptr;
    TJoinedSections* Joined = nullptr;
};

TBenchInstallation& BenchInstallation(int buildings)
{
    static std::map<int, std::unique_ptr<TBenchInstallation>> made;
    auto& p = made[buildings];
    if (!p) p = std::make_unique<TBenchInstallation>(buildings);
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
    explicit TPlainInstallation(int buildings)
    {
        for (TPlainNode* root : {&Supply, &Return}) {
            TPlainNode* column = root;
            for (int row = 0; row * kBuildingsPerRow < buildings; ++row) {
                column = Make(column);
                TPlainNode* main = column;
                for (int b = row * kBuildingsPerRow; b < std::min(buildings, (row + 1) * kBuildingsPerRow); ++b) {
                    main = Make(main);
                    TPlainNode* rising = main;
                    for (int k = 0; k < kStoreys; ++k) {
                        rising = Make(rising);
                        TPlainNode* storey = rising;
                        for (int j = 0; j < kPerRiser; ++j) {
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

// Buildings for about 1,000 to 100,000 sections (1,008 sections a building). Beside the library's
// times: the best CPU time of a run per section, and the plain walk over the same shape in the same
// process, its best of as many walks, and the run's best over it.
void BM_CalcRun(benchmark::State& state)
{
    TBenchInstallation& project = BenchInstallation(static_cast<int>(state.range(0)));
    const bool correct = state.range(1) != 0;
    double best = 0;
    std::vector<int> warnings;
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
        if (outcome != roFinished) {
            const std::string gre = ChangeFileExt(ProjectFileName, ".gre");
            // Every message once, in the order posted.
            std::vector<int> ids;
            for (int i = 0; i < ErrorsFileRecordCount(gre); ++i) {
                const int id = ReadErrorsFileRecord(gre, i)->MessageId;
                if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
            }
            // The receivers have no valves to throttle: those near the source report their
            // surplus pressure after the whole run; the diameter correction leaves some pipes
            // steeper than the series likes. That is a finished run with warnings.
            const bool known = std::all_of(ids.begin(), ids.end(), [](int id) {
                return id == BenchSurplusWarning || id == BenchSteepWarning;
            });
            if (outcome != roFinishedWithErrors || !known) {
                std::string posted = ids.empty() ? "none" : "";
                for (int id : ids) posted += (posted.empty() ? "" : " ") + std::to_string(id);
                // A skipped benchmark's timing is not resumed: the library refuses that.
                state.SkipWithError(("the run did not finish without errors; posted: " + posted).c_str());
                break;
            }
            warnings = ids;
        }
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
    std::string label = "warnings:";
    for (int id : warnings) label += " " + std::to_string(id);
    state.SetLabel(warnings.empty() ? "no warnings" : label);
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
    const TLentSeries lent;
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
    std::printf("The drawing space holds %d buildings in %d rows (about %d sections).\n", kMaxBuildings, kRows,
                kMaxBuildings * (kStoreys * (5 * kPerRiser + 2) + 2));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(BenchFolder());
    return 0;
}
