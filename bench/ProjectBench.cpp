// Opening and saving a project of 10,000 drawn objects (lines, rectangles, connectors, groups)
// over fifteen pictures, and a mixed installation project (rooms, radiators on valve sets,
// pipes with fittings, object labels, texts), each beside a plain write and read of the same
// bytes in one piece. Iterations are counted by wall time: the writes wait on the file system
// far longer than they use the processor:
//     bench_project --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/Units.h"
#include "drawing16/BasgrobjGroup.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/BasgrobjText.h"
#include "drawing16/Config.h"
#include "drawing16/Layer16.h"
#include "foundation/MsgBox.h"
#include "model/ArmAkces.h"
#include "model/Armakce2.h"
#include "model/Dane.h"
#include "model/GrHvobj.h"
#include "model/Grzejnik.h"
#include "model/HvVectPicture.h"
#include "model/Pom.h"
#include "model/Przew.h"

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

// Per picture of the mixed project.
constexpr int kRooms = 20, kRadiators = 30, kPipes = 60, kLabels = 30, kTexts = 30;

void BenchAddRooms(THvVectPicture& pic, int p)
{
    for (int i = 0; i < kRooms; ++i) {
        auto* room = new TPom;
        room->Symbol = std::to_string(p * 100 + i);
        room->HeatLoss = 1000 + i;
        pic.RoomList->Insert(room);
        auto* rect = new TPomObject(i * 500, 0, i * 500 + 400, 300);
        pic.TypedLayer(hvlayer::Rooms)->AddObject(rect);
        room->AddRoomObject(rect);
        auto* label = new TPomLabelObject(i * 500 + 200, 150, 10, 10);
        pic.TypedLayer("Etykiety pomieszczeń")->AddObject(label);
        rect->AttachObject(label);
        rect->Label = label;
    }
}

v16::TConnector* BenchNode(THvVectPicture& pic, int32_t x, int32_t y)
{
    auto* node = new v16::TConnector(x, y);
    pic.AddToConnectorsLayer(node);
    return node;
}

void BenchAddRadiators(THvVectPicture& pic)
{
    for (int i = 0; i < kRadiators; ++i) {
        const int32_t x = i * 300;
        auto* radiator = new TGrzejnik(x, 1000);
        radiator->Symbol = "C22";
        pic.TypedLayer(hvlayer::Radiators)->AddObject(radiator);
        auto* set = new TZawZespObject(x, 1060);
        set->SetStyle(17);
        pic.TypedLayer(hvlayer::Fittings)->AddObject(set);
        radiator->AttachObject(set);
        set->Radiator = radiator;
        radiator->OnValveSet = 1;
        set->SupplyNode = BenchNode(pic, x + 10, 1100);
        set->ReturnNode = BenchNode(pic, x + 30, 1100);
        for (v16::TConnector* n : {set->SupplyNode, set->ReturnNode}) n->AttachObject(set);
        set->RadiatorSupplyPoint = BenchNode(pic, x, 995);
        set->RadiatorReturnPoint = BenchNode(pic, x + 140, 995);
        for (v16::TConnector* n : {set->RadiatorSupplyPoint, set->RadiatorReturnPoint}) {
            set->AttachObject(n);
            n->AttachObject(set);
        }
    }
}

void BenchAddPipes(THvVectPicture& pic)
{
    std::vector<TArmObject*> fittings;
    v16::TConnector* from = BenchNode(pic, 0, 2000);
    for (int i = 0; i < kPipes; ++i) {
        v16::TConnector* to = BenchNode(pic, (i + 1) * 200, 2000);
        auto* pipe = new TPrzewodZ(i * 200, 2000, (i + 1) * 200, 2000);
        pipe->TypeLetter = 'A';
        pic.TypedLayer(hvlayer::SupplyPipes)->AddObject(pipe);
        pipe->StartNode = from;
        pipe->EndNode = to;
        from->AttachObject(pipe);
        to->AttachObject(pipe);
        auto* fitting = new TArmObject(i * 200 + 100, 2000);
        fitting->SetStyle(5);
        fitting->Symbol = "ZK15";
        pic.TypedLayer(hvlayer::Fittings)->AddObject(fitting);
        pipe->AttachObject(fitting);
        fittings.push_back(fitting);
        from = to;
    }
    for (int i = 0; i < kLabels; ++i) {
        auto* label = new TObjectLabel(i * 200 + 100, 2100);
        label->SetGeometry(i * 200 + 100, 2100, 30, 10);
        pic.TypedLayer("Etykiety armatury")->AddObject(label);
        label->SetLinkedObject(fittings[static_cast<size_t>(i)]);
    }
    for (int i = 0; i < kTexts; ++i) {
        auto* text = new v16::TTextObject(i * 200, 3000);
        text->SetText("Pion " + std::to_string(i));
        pic.GetLayer(0)->AddObject(text);
    }
}

TDane& BenchMixedProject()
{
    static TDane* doc = [] {
        auto* d = new TDane;
        for (int p = 0; p < d->PictureCount(); ++p) {
            THvVectPicture& pic = *d->Picture(p);
            BenchAddRooms(pic, p);
            BenchAddRadiators(pic);
            BenchAddPipes(pic);
        }
        d->EnsureOutdoorTemperature();
        Config().BackupData = false;
        return d;
    }();
    return *doc;
}

std::string BenchFile() { return BenchFolder() + "/bench.grd"; }
std::string BenchMixedFile() { return BenchFolder() + "/mixed.grd"; }

// Argument 0 the drawn project, 1 the mixed one.
TDane& BenchDoc(const benchmark::State& state) { return state.range(0) ? BenchMixedProject() : BenchProject(); }
std::string BenchFileOf(const benchmark::State& state) { return state.range(0) ? BenchMixedFile() : BenchFile(); }

// Drawn objects of all pictures, connectors and groups included.
double BenchObjectCount(TDane& doc)
{
    double n = 0;
    for (int p = 0; p < doc.PictureCount(); ++p) {
        THvVectPicture& pic = *doc.Picture(p);
        for (int32_t i = 0; i < pic.LayerCount(); ++i)
            if (pic.GetLayer(i) != pic.ConnectorsLayer.get()) n += pic.GetLayer(i)->Count();
        n += pic.ConnectorsLayer->Count() + pic.GroupsLayer->Count();
    }
    return n;
}

void BenchSave(TDane& doc, const std::string& file)
{
    ProjectDocument = &doc;
    doc.SetFileName(file);
    doc.SaveProject();
}

void BM_SaveProject(benchmark::State& state)
{
    TDane& doc = BenchDoc(state);
    const std::string file = BenchFileOf(state);
    for (auto _ : state) {
        ProjectDocument = &doc;
        doc.SetFileName(file);
        if (!doc.SaveProject()) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveProject)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenProject(benchmark::State& state)
{
    TDane& doc = BenchDoc(state);
    const std::string file = BenchFileOf(state);
    BenchSave(doc, file);
    double read = 0;
    for (auto _ : state) {
        TDane opened(TDane::TLoadFromFile{}, file, false);
        if (opened.Untitled) state.SkipWithError("open failed");
        benchmark::DoNotOptimize(opened.PictureCount());
        state.PauseTiming();
        read = BenchObjectCount(opened);
        state.ResumeTiming();
    }
    ProjectDocument = &doc;
    state.counters["objects"] = read;
    state.counters["made"] = BenchObjectCount(doc);
}
BENCHMARK(BM_OpenProject)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: the same bytes written and read by the standard library in one piece.
void BM_PlainWrite(benchmark::State& state)
{
    const std::string file = BenchFileOf(state);
    BenchSave(BenchDoc(state), file);
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string plain = BenchFolder() + "/plain.bin";
    for (auto _ : state) {
        std::ofstream out(plain, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_PlainWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainRead(benchmark::State& state)
{
    const std::string file = BenchFileOf(state);
    BenchSave(BenchDoc(state), file);
    for (auto _ : state) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(bytes.size());
    }
}
BENCHMARK(BM_PlainRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    std::filesystem::remove_all(BenchFolder());
    return 0;
}
