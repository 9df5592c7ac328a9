// Whole calculation runs of projects drawn and saved by the tests, through the calculation
// command with the silent reporter.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <numbers>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PipeCalcFixtures.h"
#include "app/Fmainadd.h"
#include "calc/CalcCommand.h"
#include "calc/CalcRun.h"
#include "foundation/Errors16.h"
#include "calc/Obieg.h"
#include "foundation/HeatCarrier.h"
#include "catalog16/DKGrz.h"
#include "catalog16/DKGrzPodl.h"
#include "catalog16/FloorFixtures.h"
#include "catalog16/DztInfo.h"
#include "catalogs/CatLowLossHeaders.h"
#include "catalogs/DMCatFlatStations.h"
#include "catalogs/DMCatLowLossHeaders.h"
#include "model/EquipmentData.h"
#include "catalogs/Simultaneity.h"
#include "tables/Katalog.h"
#include "common/JoinedSections.h"
#include "common/TestCatalogModule.h"
#include "common/TestFlatStations.h"
#include "common/TestUtil.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/ErrorItem16.h"
#include "model/ArmAkces.h"
#include "model/Armakce2.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/FlatStation.h"
#include "model/Grzejnik.h"
#include "model/GrzPodl.h"
#include "model/ShellServices.h"
#include "model/HvVectPicture.h"
#include "model/OdbInny.h"
#include "model/Pipe1.h"
#include "model/Pom.h"
#include "model/Przew.h"
#include "model/WFlatStation.h"
#include "model/Zmiesz.h"
#include "model/ZCObject.h"
#include "platform/rtl/Files.h"
#include "model/WOgol.h"
#include "model/Wyniki.h"

namespace {

// The one-pipe loop's flow-share checks of the run's results.
bool IsFlowShareMessage(uint16_t id)
{
    return id == 58008 || id == 60203 || id == 60204;
}

// The flat-station catalog a test made; freed when the test ends.
std::unique_ptr<TTestFlatStations> WholeRunStations;

// What a run saw where its volume step may come a second time: how often it looked, and the
// sections whose water values a fresh step moved (by object number).
struct TWrunVolumeProbe {
    int Looks = 0;
    std::vector<int32_t> Moved;
};
TWrunVolumeProbe* WrunVolumeProbe = nullptr;

// What a run saw where its design passes let the supply temperatures stand: how many temperature
// steps did so (and let the return pipes' losses stand at the same temperatures), and the
// sections a fresh step there moved (by object number); the same for the volume steps that took
// the supply tree as the design passes left it.
struct TWrunSupplyProbe {
    int Stood = 0;
    int ReturnStood = 0;
    std::vector<int32_t> Moved;
    int VolumeStood = 0;
    std::vector<int32_t> VolumeMoved;
};
TWrunSupplyProbe* WrunSupplyProbe = nullptr;

// A run that, just after its last volume step, takes one more and notes every section it moves.
class TWrunProbeCalc : public TCalcObject {
public:
    using TCalcObject::TCalcObject;
    void TemperatureStep() override
    {
        if (!WrunSupplyProbe || !SupplyTemperaturesStand) return TCalcObject::TemperatureStep();
        // A step that works both trees out afresh must find what the step as the run takes it left.
        ++WrunSupplyProbe->Stood;
        const bool returnStands = ReturnLossesStand;
        if (returnStands) ++WrunSupplyProbe->ReturnStood;
        TCalcObject::TemperatureStep();
        const auto before = WaterValues();
        SupplyTemperaturesStand = ReturnLossesStand = false;
        TCalcObject::TemperatureStep();
        SupplyTemperaturesStand = true;
        ReturnLossesStand = returnStands;
        for (const auto& [section, values] : WaterValues())
            if (before.at(section) != values) WrunSupplyProbe->Moved.push_back(section->ObjectNumber);
    }
    void SourceTemperatureStep() override
    {
        if (!WrunSupplyProbe || !VolumeSupplyStands) return TCalcObject::SourceTemperatureStep();
        // A fresh volume step after the one that let the supply tree stand must move nothing.
        ++WrunSupplyProbe->VolumeStood;
        TCalcObject::SourceTemperatureStep();
        const auto before = WaterValues();
        TCalcObject::SourceTemperatureStep();
        for (const auto& [section, values] : WaterValues())
            if (before.at(section) != values) WrunSupplyProbe->VolumeMoved.push_back(section->ObjectNumber);
    }
    void ReceiverResults() override
    {
        if (!WrunVolumeProbe) return TCalcObject::ReceiverResults();
        const auto before = WaterValues();
        TCalcObject::SourceTemperatureStep();
        const auto after = WaterValues();
        ++WrunVolumeProbe->Looks;
        for (const auto& [section, values] : after)
            if (before.at(section) != values) WrunVolumeProbe->Moved.push_back(section->ObjectNumber);
        TCalcObject::ReceiverResults();
    }

private:
    // Each network section's temperatures, volume flow, flow and (for a pipe) heat gain, bit for bit.
    std::map<TDzialka*, std::vector<uint64_t>> WaterValues()
    {
        std::map<TDzialka*, std::vector<uint64_t>> values;
        for (int p = 0; p < Document.PictureCount(); ++p)
            for (const char* name : {hvlayer::SupplyPipes, hvlayer::ReturnPipes, hvlayer::OnePipePipes,
                                     hvlayer::Radiators, hvlayer::FloorHeating, hvlayer::OtherReceivers}) {
                TLayer16* layer = Document.Picture(p)->TypedLayer(name);
                for (int32_t i = 0; layer && i < layer->Count(); ++i) {
                    auto* s = dynamic_cast<TDzialka*>(layer->At(i));
                    if (!s) continue;
                    auto* pipe = dynamic_cast<TPrzewod*>(s);
                    for (double v : {s->InletTemperature(), s->OutletTemperature(), s->VolumeFlow, s->Flow,
                                     pipe ? pipe->HeatGain : 0.0})
                        values[s].push_back(std::bit_cast<uint64_t>(v));
                }
            }
        return values;
    }
};

class TWrunReporter : public TSilentCalcReporter {
public:
    void Run(TCalcObject& given) override
    {
        if (!WrunVolumeProbe && !WrunSupplyProbe) return TSilentCalcReporter::Run(given);
        TDane& document = given.Document;
        TSilentCalcReporter reporter;
        TWrunProbeCalc calc(document, reporter);
        calc.SaveFirst = false;
        calc.OnRunStart = given.OnRunStart;
        CurrentCalcObject = &calc;
        calc.Tick();
        CurrentCalcObject = nullptr;
        given.Outcome = calc.Outcome;
    }
};

class WholeRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSaved = SetShellServices(nullptr);
        OpenProject();
    }
    // A new project over a catalog holder that opens the catalog files `files` writes.
    void OpenProject(const std::function<bool(const std::string&)>& files = {})
    {
        Joined.reset();
        Project.reset();
        const std::string dir = TempPath("whole-run");
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Project = std::make_unique<PipeCalcProject>(files);
        // The small installations run slower than the series wants: the runs here are not about
        // the velocity warnings of the results.
        Project->Holder->MinVelocityFactor.fill(0);
        Doc = Project->Doc.get();
        // The test's project goes in the test's folder.
        Doc->SetFileName(dir + "/riser.grd");
        Picture = Doc->Pictures.front().get();
        Joined = std::make_unique<TJoinedSections>(*Picture);
        TDOgol& g = *Doc->General;
        g.SupplyTemperature = 70;
        g.TemperatureDifference = 20;
        g.Variant = 0;
        g.Zone = 20;
        g.SourcePressureLoss = 5000;
        g.WaterVolume = 100;
    }
    void TearDown() override
    {
        WholeRunStations.reset();
        Joined.reset();
        Project.reset();
        SetShellServices(FSaved);
    }
    void Join(TDzialka* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2) { Joined->Join(s, x1, y1, x2, y2); }
    template <class T>
    T* Add(const char* layer, T* obj)
    {
        EXPECT_TRUE(Picture->TypedLayer(layer)->AddObject(obj));
        return obj;
    }
    TPrzewod* Pipe(bool supply, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        TPrzewod* pipe = supply ? static_cast<TPrzewod*>(Add(hvlayer::SupplyPipes, new TPrzewodZ(x1, y1, x2, y2)))
                                : Add(hvlayer::ReturnPipes, new TPrzewodP(x1, y1, x2, y2));
        Join(pipe, x1, y1, x2, y2);
        pipe->TypeLetter = 'A';
        return pipe;
    }
    // One room without a heat loss of its own over the whole drawing, and the heat source whose
    // supply leaves at (0, 0) and whose return comes back at (10, 0), level with it.
    void RoomAndSource()
    {
        auto* rect = Add(hvlayer::Rooms, new TPomObject(-500, -500, 2000, 2000));
        rect->EnsureRoom();
        rect->Room->Symbol = "1";
        rect->Room->DesignTemperature = 20;
        rect->Room->HeatLoss = 0;
        Join(Add(hvlayer::HeatSources, new TZCObject(-50, 0)), 0, 0, 10, 0);
    }
    // A receiver of the given output on the other receivers' layer, losing 1000 Pa at its flow.
    TOdbInny* Receiver(int32_t x, int32_t y, double heat)
    {
        auto* r = Add(hvlayer::OtherReceivers, new TOdbInny(x, y));
        r->HeatOutput = heat;
        r->Resistance = 1000;
        r->Capacity = 10;
        return r;
    }
    // The circulating pump on a main pipe; a run needs one or a given available pressure.
    void PumpOn(TPrzewod* pipe, int32_t x, int32_t y)
    {
        auto* pump = Add(hvlayer::Equipment, new TAkcesObject(x, y));
        pump->SetStyle(0);
        pump->ConnectWithOthers();
        EXPECT_EQ(pump->Owner, pipe);
    }
    // A riser of `count` receivers, `pitch` apart, each made by `make` near (x, y) for x = pitch,
    // 2 pitch, ..., y = 250, on a supply and a return connection pipe leaving the riser at a tee;
    // `make` may move the receiver's supply and return points (x1, y1, x2, y2) from (x, y) and
    // (x + 10, y). The main supply carries the pump. Answers the riser's supply pipes, the main one
    // first.
    using TMakeReceiver = std::function<TDzialka*(int32_t x, int32_t y, std::array<int32_t, 4>& points)>;
    std::vector<TPrzewod*> Riser(int count, const TMakeReceiver& make, int32_t pitch = 100)
    {
        RoomAndSource();
        BranchPieces();
        const int32_t y = 200;
        std::vector<TPrzewod*> riser{Pipe(true, 0, 0, 0, y)};
        PumpOn(riser.front(), 0, 100);
        Pipe(false, 10, y + 10, 10, 0);
        for (int j = 1; j <= count; ++j) {
            const int32_t x = j * pitch;
            riser.push_back(Pipe(true, x - pitch, y, x, y));
            Pipe(false, x + 10, y + 10, x + 10 - pitch, y + 10);
            std::array<int32_t, 4> p{x + 40, y + 50, x + 50, y + 50};
            TDzialka* r = make(p[0], p[1], p);
            Join(r, p[0], p[1], p[2], p[3]);
            Pipe(true, x, y, p[0], p[1]);
            Pipe(false, p[2], p[3], x + 10, y + 10);
        }
        return riser;
    }
    // The only flat station of the catalog: the symbol, the type, and a heat exchanger taking
    // 600 l/h at the project's temperatures.
    static void FlatStationItem(const char* symbol, uint8_t type)
    {
        EquipmentData().FlatStations.ResetProject();
        WholeRunStations.reset();
        WholeRunStations = std::make_unique<TTestFlatStations>();
        auto item = std::make_unique<TCatFlatStationItem>();
        item->SetSymbol(symbol);
        item->SetTyp(type);
        THeatExchangerCharItem c;
        c.TCW = 10;
        c.THW = 50;
        c.TS = 65;
        c.A[0] = 600;
        AddTestCharacteristic(*item, c);
        WholeRunStations->Add(std::move(item));
    }
    // The radiator series "P22" of the catalog: 10, 20 and 30 elements, its output worked by
    // WrunRadiatorOutput.
    const TCDKGrz* RadiatorItem()
    {
        auto item = std::make_unique<TCDKGrz>();
        item->Symbol = "P22";
        item->TypeCode = 2;
        item->Height = 0.6;
        item->ConnectionMask = 0x3F;
        item->LengthPerElement = 0.1;
        item->A0 = 50;
        item->A1 = 1;
        item->A2 = 0.3;
        item->A3 = 1;
        item->A4 = 0;
        item->SizePerElement = 1;
        for (int16_t count : {10, 20, 30}) {
            TGrzSizeRow row;
            row.Count = count;
            item->Rows.push_back(row);
        }
        std::fill(std::begin(item->HeatFactors), std::end(item->HeatFactors), uint8_t(100));
        std::fill(std::begin(item->KvFactors), std::end(item->KvFactors), uint8_t(100));
        item->ValveSizeMask = 0x7F;
        for (auto& pair : item->KvPair) {
            pair[0] = 1.5;
            pair[1] = 0;
        }
        const TCDKGrz* catalog = item.get();
        return Project->Holder->RadiatorCache->Insert(item.release()) ? catalog : nullptr;
    }
    // A "P22" radiator, the only one in room "R<number>" (away from the installation) whose loss
    // it covers: its body 140 wide and 60 high above (x, y + 60), supplied at the top left and
    // returned at the bottom left, the points it is joined at.
    TGrzejnik* Radiator(int32_t x, int32_t y, int32_t loss, size_t number, std::array<int32_t, 4>& points)
    {
        const std::string symbol = "R" + std::to_string(number);
        const int32_t left = 5000 + static_cast<int32_t>(number) * 1000;
        auto* rect = Add(hvlayer::Rooms, new TPomObject(left, 5000, left + 500, 5500));
        rect->EnsureRoom();
        rect->Room->Symbol = symbol;
        rect->Room->DesignTemperature = 20;
        rect->Room->HeatLoss = loss;
        auto* r = Add(hvlayer::Radiators, new TGrzejnik(x, y + 60));
        r->SetStyle(2);
        r->Symbol = "P22";
        r->RoomSymbol = symbol;
        r->SupplyPosition = 3;
        r->ReturnPosition = 2;
        points = {x, y + 5, x, y + 55};
        return r;
    }
    // A riser of `count` flat stations "FS" of the hot-water type drawing 12 l/min, the only item
    // of the catalog; answers the riser's supply pipes.
    std::vector<TPrzewod*> HotWaterStations(int count, std::vector<TFlatStation*>& stations)
    {
        FlatStationItem("FS", TCatFlatStationItem::H2O);
        return Riser(count, [&](int32_t x, int32_t y, std::array<int32_t, 4>&) {
            auto* s = Add(hvlayer::OtherReceivers, new TFlatStation(x, y));
            s->Symbol = "FS";
            s->ObjectSubtype = 1;
            s->D_QHW_lmin = 12;
            stations.push_back(s);
            return s;
        });
    }
    // The four connectors of a mixing system or a piece of equipment at (200, 100), all level:
    // primary supply in, secondary supply out at 220, primary return out at 180, secondary return
    // in at 190.
    void JoinAt200(TZmieszObject& equipment)
    {
        const int32_t points[4][2] = {{200, 100}, {220, 100}, {180, 100}, {190, 100}};
        for (int k = 0; k < 4; ++k) {
            equipment.Connectors[k] = Joined->Node(points[k][0], points[k][1]);
            equipment.Connectors[k]->AttachObject(&equipment);
        }
    }
    // A receiver of 2000 W behind a three-way mixing system at (200, 100) (its valves of a plain Kv
    // 4) on a supply pipe from the source carrying the pump; the system's primary return goes back
    // to the source.
    struct TMixingBranch {
        TPrzewod* In;
        TZmieszObject* Mixing;
        TPrzewod* Secondary;
        TOdbInny* Receiver;
        TPrzewod* SecondaryReturn;
        TPrzewod* PrimaryReturn;
    };
    // The networks whole-run cases draw: three radiators on a riser, three other receivers on a
    // riser, a branch behind a mixing system, two flat stations, a one-pipe loop of two radiators.
    struct TRunNetworks {
        std::function<void()> Radiators, Receivers, Mixing, Stations, OnePipe;
    };
    TRunNetworks RunNetworks()
    {
        TRunNetworks nets;
        nets.Radiators = [this] {
            ASSERT_NE(RadiatorItem(), nullptr);
            const int32_t losses[] = {800, 1000, 1200};
            size_t n = 0;
            Riser(3, [&](int32_t x, int32_t y, std::array<int32_t, 4>& points) -> TDzialka* {
                ++n;
                return Radiator(x, y, losses[n - 1], n, points);
            }, 200);
        };
        nets.Receivers = [this] {
            Riser(3, [this](int32_t x, int32_t y, std::array<int32_t, 4>&) { return Receiver(x, y, 1000); });
        };
        nets.Mixing = [this] { MixingBranch().Mixing->SetTZmieszDane(55); };
        nets.Stations = [this] {
            std::vector<TFlatStation*> made;
            HotWaterStations(2, made);
        };
        nets.OnePipe = [this] {
            ASSERT_NE(RadiatorItem(), nullptr);
            const int32_t losses[] = {800, 1200};
            DrawOnePipeLoop(losses);
        };
        return nets;
    }
    TMixingBranch MixingBranch()
    {
        RoomAndSource();
        TMixingBranch b{};
        b.In = Pipe(true, 0, 0, 200, 0);
        PumpOn(b.In, 100, 0);
        Pipe(true, 200, 0, 200, 100);
        b.Mixing = Add(hvlayer::MixingSystems, new TZmieszObject(200, 100));
        JoinAt200(*b.Mixing);
        b.Mixing->SetupFittings(true, EmptyInt);
        for (TGraphObject16* v : {b.Mixing->Valve, b.Mixing->SecondValve})
            if (auto* arm = dynamic_cast<TArmObject*>(v)) arm->SetSymbol("KV=4");
        b.Secondary = Pipe(true, 220, 100, 220, 300);
        b.Receiver = Receiver(220, 300, 2000);
        Join(b.Receiver, 220, 300, 190, 300);
        b.SecondaryReturn = Pipe(false, 190, 300, 190, 100);
        b.PrimaryReturn = Pipe(false, 180, 100, 180, 10);
        Pipe(false, 180, 10, 10, 0);
        return b;
    }
    // The series' branch pieces for the tees of a riser.
    void BranchPieces()
    {
        for (const char* symbol : {"TRPZ", "TRPP", "TROZ", "TROP", "ROZGZ", "ROZGP"}) Project->AddCatalogFitting(symbol, 34);
    }
    // A one-pipe loop on the main supply: bypasses 0.5 m high at x = 200 and 400 joined by a loop
    // pipe, the loop's return going back to the source. Above each bypass a "P22" radiator in a
    // room of its own (losses[j]) hangs on a supply pipe rising 2.95 m from the bypass's upper
    // node and a return pipe falling 2.95 m to its lower node; the radiator itself falls 0.5 m.
    struct TOnePipeLoop {
        TPrzewod* Main = nullptr;
        TPrzewod* LoopPipe = nullptr;
        TPrzewod* Back = nullptr;
        std::array<TByPass1PipeV*, 2> Bypasses{};
        std::vector<TGrzejnik*> Radiators;
        std::array<TPrzewod*, 2> Supplies{};
        std::array<TPrzewod*, 2> Returns{};
    };
    TOnePipeLoop DrawOnePipeLoop(const int32_t (&losses)[2])
    {
        TOnePipeLoop loop;
        RoomAndSource();
        BranchPieces();
        loop.Main = Pipe(true, 0, 0, 200, 0);
        PumpOn(loop.Main, 100, 0);
        const auto bypass = [this](int32_t x) {
            auto* b = Add(hvlayer::OnePipePipes, new TByPass1PipeV(x, 0, x, 50));
            Join(b, x, 0, x, 50);
            b->TypeLetter = 'A';
            return b;
        };
        loop.Bypasses[0] = bypass(200);
        auto* loopPipe = Add(hvlayer::OnePipePipes, new TPipe1Pipe(200, 50, 400, 0));
        Join(loopPipe, 200, 50, 400, 0);
        loopPipe->TypeLetter = 'A';
        loop.LoopPipe = loopPipe;
        loop.Bypasses[1] = bypass(400);
        loop.Back = Pipe(false, 400, 50, 10, 0);
        for (int32_t x : {200, 400}) {
            const size_t j = loop.Radiators.size();
            std::array<int32_t, 4> p{};
            TGrzejnik* r = Radiator(x + 50, -300, losses[j], j + 1, p);
            Join(r, p[0], p[1], p[2], p[3]);
            loop.Supplies[j] = Pipe(true, x, 0, p[0], p[1]);
            loop.Returns[j] = Pipe(false, p[2], p[3], x, 50);
            loop.Radiators.push_back(r);
        }
        return loop;
    }
    // Saves and runs the project: the entries of its errors file; how the run ended goes to Outcome.
    std::vector<std::unique_ptr<TErrorItem16>> RunEntries()
    {
        EXPECT_TRUE(Doc->SaveProject());
        Outcome = CalculateProject(*Doc, Reporter);
        EXPECT_NE(Outcome, roNotStarted);
        std::vector<std::unique_ptr<TErrorItem16>> entries;
        const std::string gre = ChangeFileExt(Doc->FileName(), ".gre");
        for (int i = 0; i < ErrorsFileRecordCount(gre); ++i) entries.push_back(ReadErrorsFileRecord(gre, i));
        return entries;
    }
    std::vector<int> Run()
    {
        std::vector<int> ids;
        for (const auto& entry : RunEntries()) ids.push_back(entry->MessageId);
        return ids;
    }

    std::unique_ptr<PipeCalcProject> Project;
    TDane* Doc = nullptr;
    THvVectPicture* Picture = nullptr;
    std::unique_ptr<TJoinedSections> Joined;
    TWrunReporter Reporter;
    TRunOutcome Outcome = roNotStarted;

private:
    TShellServices* FSaved = nullptr;
};

// A heat source feeding one receiver of 2000 W through a supply and a return pipe of the steel
// series, all in one room: the run finishes without errors and leaves the flows, temperatures,
// volume flows and losses that the results file is written from.
TEST_F(WholeRunTest, AReceiverOnTheSourceIsCalculatedEndToEnd)
{
    RoomAndSource();
    TOdbInny* receiver = Receiver(200, 0, 2000);
    Join(receiver, 200, 0, 190, 0);
    TPrzewod* supply = Pipe(true, 0, 0, 200, 0);
    TPrzewod* back = Pipe(false, 190, 0, 10, 0);
    PumpOn(supply, 100, 0);

    EXPECT_TRUE(Run().empty());
    EXPECT_EQ(Outcome, roFinished);
    EXPECT_EQ(ReadAll(ChangeFileExt(Doc->FileName(), ".gre")), "G_HV-ERR3.80");
    EXPECT_EQ(ReadAll(ChangeFileExt(Doc->FileName(), ".grr")).substr(0, 12), "G_HV-RES3.80");

    // G = Q / (c(60 °C) × 20 K), through the receiver and both pipes.
    const double g = 2000 / (HeatCarrierSpecificHeat(60) * 20);
    EXPECT_NEAR(g, 0.0239187, 1e-7);
    for (TDzialka* s : {static_cast<TDzialka*>(receiver), static_cast<TDzialka*>(supply), static_cast<TDzialka*>(back)})
        EXPECT_NEAR(s->Flow, g, g * 1e-6);
    EXPECT_DOUBLE_EQ(supply->InletTemperature(), 70);
    EXPECT_NEAR(back->InletTemperature(), 50, 1e-9) << "the receiver gave its heat away";
    // Volume flows at each pipe's own water temperature.
    EXPECT_NEAR(supply->VolumeFlow, g * 3600 / HeatCarrierDensity(70), 1e-6 * supply->VolumeFlow);
    EXPECT_NEAR(back->VolumeFlow, g * 3600 / HeatCarrierDensity(50), 1e-6 * back->VolumeFlow);
    // Each section reports the loss it has at the flow it carries.
    for (TPrzewod* pipe : {supply, back}) {
        EXPECT_GT(pipe->PressureLossValue, 0);
        EXPECT_DOUBLE_EQ(pipe->PressureLossValue, pipe->PressureLoss());
    }
    EXPECT_DOUBLE_EQ(receiver->PressureLossValue, 1000) << "its resistance at its design flow";
}

// A riser of three receivers of 1000 W, each on a supply and a return connection pipe leaving the
// riser at a tee: the flows add up the riser, every pipe carries a loss at its flow.
TEST_F(WholeRunTest, ARiserOfReceivers)
{
    const std::vector<TPrzewod*> riser =
        Riser(3, [this](int32_t x, int32_t y, std::array<int32_t, 4>&) { return Receiver(x, y, 1000); });
    TPrzewod* main = riser.front();
    EXPECT_TRUE(Run().empty());
    EXPECT_EQ(Outcome, roFinished);
    EXPECT_EQ(ReadAll(ChangeFileExt(Doc->FileName(), ".gre")), "G_HV-ERR3.80");
    const double g = 1000 / (HeatCarrierSpecificHeat(60) * 20);
    EXPECT_NEAR(main->Flow, 3 * g, 3e-6 * g);
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(riser[j]->Flow, (4 - j) * g, 3e-6 * g) << j;
    for (TPrzewod* pipe : {main, riser[3]}) {
        EXPECT_GT(pipe->PressureLossValue, 0);
        EXPECT_DOUBLE_EQ(pipe->PressureLossValue, pipe->PressureLoss());
    }
    EXPECT_GT(riser[1]->PressureLossValue, riser[3]->PressureLossValue) << "three times the flow, the same size";
}

// The catalogs as a run begins are the ones it works with: it keeps the pieces the series gives
// by symbol only while it runs. A tee the catalog changes between two runs is the one the next run
// puts on the riser, even when the holder kept the old one before the run began.
TEST_F(WholeRunTest, EachRunTakesThePiecesTheCatalogHasWhenItBegins)
{
    Riser(3, [this](int32_t x, int32_t y, std::array<int32_t, 4>&) { return Receiver(x, y, 1000); });
    TKatalog& catalog = *Project->Series->FittingsCatalog;
    // The tees the supply pipes carry after a run.
    const auto tees = [this] {
        std::vector<const TDKDzt0*> items;
        TLayer16& layer = *Picture->TypedLayer(hvlayer::SupplyPipes);
        for (int32_t i = 0; i < layer.Count(); ++i) {
            auto* pipe = dynamic_cast<TPrzewod*>(layer.At(i));
            for (int k = 0; pipe && pipe->FittingList && k < pipe->FittingList->Count(); ++k)
                if ((*pipe->FittingList)[k].Item->GetSymbol() == "TRPZ") items.push_back((*pipe->FittingList)[k].Item);
        }
        return items;
    };
    EXPECT_TRUE(Run().empty());
    TDKDzt0* first = Project->Holder->FindPipeFitting(0, "TRPZ");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(tees(), std::vector<const TDKDzt0*>(2, first));

    // The holder is left keeping the old tee; the catalog gets a new one in its place (the old
    // one stays alive for the pipes that still point at it).
    Project->Holder->KeepRunLookups(true);
    EXPECT_EQ(Project->Holder->FindPipeFitting(0, "TRPZ"), first);
    const int32_t at = catalog.IndexOf(first);
    ASSERT_GE(at, 0);
    catalog.AtDelete(at);
    std::unique_ptr<TDKDzt0> retired(first);
    TDKDzt0* second = Project->AddCatalogFitting("TRPZ", 34);
    EXPECT_TRUE(Run().empty());
    EXPECT_EQ(tees(), std::vector<const TDKDzt0*>(2, second));
    // After the run nothing is kept: the plain look-up answers.
    EXPECT_EQ(Project->Holder->FindPipeFitting(0, "TRPZ"), second);
    Joined.reset();
    Project.reset();
}

// The output of a catalog radiator (W): the most the water can give, c G (t - ti), shrunk by the
// radiator's exchange at its size, worked here from the catalog constants.
double WrunRadiatorOutput(const TCDKGrz& item, int row, double inlet, double room, double g, double factor)
{
    const double c = CalcSpecificHeat;
    const double k = item.A0 * std::pow(item.SizeBase + item.SizePerElement * item.Rows[row].Count, item.A1);
    const double beta = k / (c * factor);
    const double e = item.A3 * std::pow(g, item.A4);
    const double dt = inlet - room;
    return c * g * dt * (1 - std::pow(1 + beta * item.A2 * std::pow(dt, item.A2) * std::pow(g, e - 1), -1 / item.A2));
}

// A riser of three radiators, each the only one in its room: each is sized for its room's loss at
// the flow of that loss, gives the output of its catalog formula at the flow and inlet temperature
// of the run, and the flows add up the riser.
TEST_F(WholeRunTest, ARiserOfRadiators)
{
    const TCDKGrz* catalog = RadiatorItem();
    ASSERT_NE(catalog, nullptr);
    const int32_t losses[] = {800, 1000, 1200};
    std::vector<TGrzejnik*> radiators;
    const std::vector<TPrzewod*> riser = Riser(3, [&](int32_t x, int32_t y, std::array<int32_t, 4>& points) {
        radiators.push_back(Radiator(x, y, losses[radiators.size()], radiators.size() + 1, points));
        return radiators.back();
    }, 200);
    // The radiators have no valves to throttle: those near the source tell their surplus
    // pressure after the whole run; the series' sizes are far apart, and the room balance tells
    // each radiator that gives a tenth more than its room loses.
    int pressure = 0;
    std::map<int32_t, double> surplus;
    for (const auto& entry : RunEntries()) {
        if (entry->MessageId == 60118)
            ++pressure;
        else if (entry->MessageId == 57034)
            surplus[entry->ObjectNo] = entry->Value1;
        else
            ADD_FAILURE() << entry->MessageId;
    }
    EXPECT_GT(pressure, 0);
    EXPECT_EQ(Outcome, roFinishedWithErrors);
    double total = 0;
    for (size_t j = 0; j < radiators.size(); ++j) {
        SCOPED_TRACE(j);
        TGrzejnik& r = *radiators[j];
        // G = Q / (c(60 °C) × 20 K) for the room's loss.
        const double g = losses[j] / (HeatCarrierSpecificHeat(60) * 20);
        EXPECT_NEAR(r.Flow, g, g * 1e-6);
        total += g;
        const double q = WrunRadiatorOutput(*catalog, r.SizeRow, r.InletTemperature(), 20, r.Flow, r.OutputFactor);
        EXPECT_NEAR(r.HeatOutput, q, 0.5) << "rounded to watts as the size choice compares it";
        EXPECT_GE(r.HeatOutput, 0.97 * losses[j]);
        if (r.SizeRow > 0) {
            const double smaller =
                WrunRadiatorOutput(*catalog, r.SizeRow - 1, r.InletTemperature(), 20, r.Flow, r.OutputFactor);
            EXPECT_LT(smaller, 0.97 * losses[j]) << "the smallest size that serves";
        }
        const double over = r.HeatOutput - losses[j];
        ASSERT_EQ(surplus.count(r.ElementNumber()), over >= 0.1 * losses[j] ? 1u : 0u) << over;
        if (over >= 0.1 * losses[j]) { EXPECT_NEAR(surplus[r.ElementNumber()], over, 0.5); }
    }
    EXPECT_NEAR(riser.front()->Flow, total, total * 1e-6);
}

// Two flat stations on a riser, each taking the primary flow of its heat exchanger's
// characteristic at the run's temperatures: the riser carries their sum and counts them, run
// after run of the same project and with pressure given to spare.
TEST_F(WholeRunTest, FlatStationsOnARiser)
{
    std::vector<TFlatStation*> stations;
    const std::vector<TPrzewod*> riser = HotWaterStations(2, stations);
    // With 200 kPa the installation has far more than it needs (57018) and so has the circuit
    // through each station (60120).
    struct TCase {
        const char* Name;
        double Available;
        std::vector<int> Posted;
    } cases[] = {{"no available pressure given", EmptyReal, {}},
                 {"the same project again", EmptyReal, {}},
                 {"200 kPa available", 200000, {57018, 60120, 60120}}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Doc->General->AvailablePressure = c.Available;
        EXPECT_EQ(Run(), c.Posted);
        // The station's item has no primary Kv: the run once stopped on its infinite loss.
        EXPECT_EQ(Outcome, c.Posted.empty() ? roFinished : roFinishedWithErrors);
        // 600 l/h at the density of the mean of the run's supply and return temperatures.
        const double g = HeatCarrierDensity(60) * 600 / 3600000;
        for (TFlatStation* s : stations) EXPECT_NEAR(s->Flow, g, g * 1e-9);
        EXPECT_NEAR(riser.front()->Flow, 2 * g, 2e-6 * g);
        EXPECT_GT(stations[0]->QHW, 0);
        EXPECT_EQ(riser.front()->FlatStationCount(), 2);
    }
    WholeRunStations.reset();
    EquipmentData().FlatStations.ResetProject();
}

// The flat stations' loads of a run reach the general results: the design load as the source's
// summer output, the reduced load and the simultaneity factor as the two optional values (a float
// and hundredths), each worked from the riser's station totals. (One station: the results reader
// finds the branch pieces of tees by the series' catalog, which this project keeps only in memory.)
TEST_F(WholeRunTest, FlatStationLoadsReachTheResultsFile)
{
    std::vector<TFlatStation*> stations;
    const std::vector<TPrzewod*> riser = HotWaterStations(1, stations);
    EXPECT_EQ(Run(), std::vector<int>{});
    EXPECT_EQ(Outcome, roFinished);
    TPrzewod& main = *riser.front();
    ASSERT_EQ(main.FlatStationCount(), 1);
    const TDM_DatFlatStation& data = EquipmentData().FlatStations;
    const double phi = SimultaneityFactor(1, data.SystemKind(), data.SimultaneityVariant());
    ASSERT_GT(phi, 0);
    const double hotWater = stations[0]->QHW;
    EXPECT_GT(hotWater, 0);
    const double design = std::max(hotWater * phi, main.AccumulatedValue);
    const double reduced = main.CircuitHeatSum() - 0.7 * hotWater;
    TDane* saved = ProjectDocument;
    ProjectDocument = Doc;
    ASSERT_TRUE(LoadResults());
    const TWOgol& general = *Wyniki->General;
    EXPECT_NEAR(general.QSummer, design, 1e-6 * design);
    EXPECT_NEAR(general.ValueA, reduced, 1e-6 * std::abs(reduced) + 1e-3) << "kept as a float";
    EXPECT_DOUBLE_EQ(general.ValueB, std::nearbyint(phi * 100) / 100);
    FreeResults();
    ProjectDocument = saved;
    WholeRunStations.reset();
    EquipmentData().FlatStations.ResetProject();
}

// Pa/m of a pipe of inner diameter d (m) and wall roughness k (m) at velocity v (m/s) and water
// temperature t: λ / d × ρ v² / 2, λ = 64 / Re in laminar flow and from the Colebrook equation
// (solved here to the last digit) in turbulent flow; 0 in between, where the run blends the two.
double WrunUnitLoss(double d, double k, double v, double t)
{
    const double re = v * d / HeatCarrierViscosity(t);
    double lambda = 0;
    if (re <= 2300) {
        lambda = 64 / re;
    } else if (re > 4000) {
        lambda = 0.02;
        for (int i = 0; i < 200; ++i) {
            const double r = -2 * std::log10(k / d / 3.72 + 2.51 / (re * std::sqrt(lambda)));
            lambda = 1 / (r * r);
        }
    } else {
        return 0;
    }
    return lambda / d * HeatCarrierDensity(t) * v * v / 2;
}

// Every pipe of the results read back that carries water reports the unit loss of its velocity
// and water temperature (the run settles λ to 0.1 %); counts the pipes in laminar and in turbulent
// flow.
void WrunCheckUnitLosses(const PipeCalcProject& project, int& laminar, int& turbulent)
{
    for (TDzialka* section : Wyniki->PipeLines) {
        auto* pipe = dynamic_cast<TPrzewod*>(section);
        if (!pipe || !(pipe->Velocity > 0)) continue;
        const double d = project.Series->RowInnerDiameter(pipe->DiameterIndex);
        const double t = pipe->InletTemperature();
        const double r = WrunUnitLoss(d, DaneKat->SlotRoughness(pipe->SeriesIndex) / 1000, pipe->Velocity, t);
        if (r == 0) continue;
        EXPECT_NEAR(pipe->UnitLoss, r, 2e-3 * r) << pipe->ObjectNumber;
        ++(pipe->Velocity * d / HeatCarrierViscosity(t) <= 2300 ? laminar : turbulent);
    }
}

// The results of a run read back: the circuit has the pressure the source gives beyond its own
// loss, with its gravitational pressure; every pipe reports the unit loss of its velocity and
// water temperature, in laminar flow to the receiver and turbulent flow in the mains. (One
// receiver: the results reader finds the branch pieces of the tees by the series' catalog, which
// this project keeps only in memory.)
TEST_F(WholeRunTest, ResultsOfARunReadBack)
{
    RoomAndSource();
    TOdbInny* receiver = Receiver(200, 300, 3000);
    Join(receiver, 200, 300, 190, 300);
    TPrzewod* supply = Pipe(true, 0, 0, 200, 0);
    Pipe(true, 200, 0, 200, 300);
    Pipe(false, 190, 300, 190, 10);
    Pipe(false, 190, 10, 10, 0);
    PumpOn(supply, 100, 0);
    // More than the installation needs, past the source's own loss of 5000 Pa.
    Doc->General->AvailablePressure = 50000;
    for (int id : Run()) EXPECT_TRUE(id == 57018 || id == 60119) << id << ": only warnings of surplus pressure";
    EXPECT_EQ(Outcome, roFinishedWithErrors);
    TDane* saved = ProjectDocument;
    ProjectDocument = Doc;
    ASSERT_TRUE(LoadResults());
    ASSERT_NE(Wyniki, nullptr);
    ASSERT_NE(Wyniki->Circuits, nullptr);
    ASSERT_EQ(Wyniki->Circuits->GetCount(), 1);
    // Without flat stations the general results hold none of their loads.
    EXPECT_EQ(Wyniki->General->QSummer, EmptyReal);
    EXPECT_EQ(Wyniki->General->ValueA, EmptyReal);
    EXPECT_EQ(Wyniki->General->ValueB, EmptyReal);
    const TObieg& circuit = *Wyniki->Circuits->Circuit(0);
    EXPECT_NEAR(circuit.CircuitPressureDrop, 50000 - 5000 + circuit.GravityPressure, 1e-6);
    int laminar = 0, turbulent = 0;
    WrunCheckUnitLosses(*Project, laminar, turbulent);
    EXPECT_EQ(laminar + turbulent, 4);
    FreeResults();
    ProjectDocument = saved;
}

// A flat station that heats its flat's own circuit (a receiver of 1000 W on its second pair of
// connectors): the run builds the station's zone pipes before its checks, and the results file
// holds them with the station.
TEST_F(WholeRunTest, AFlatStationFeedsItsFlatThroughItsZonePipes)
{
    FlatStationItem("FSH", TCatFlatStationItem::HvH2O);
    TFlatStation* station = nullptr;
    TOdbInny* flat = nullptr;
    Riser(1, [&](int32_t x, int32_t y, std::array<int32_t, 4>&) {
        station = Add(hvlayer::OtherReceivers, new TFlatStation(x, y));
        station->Symbol = "FSH";
        station->ObjectSubtype = 0;
        station->D_QHW_lmin = 12;
        station->SecondSupplyNode = Joined->Node(x + 20, y);
        station->SecondSupplyNode->AttachObject(station);
        station->SecondReturnNode = Joined->Node(x + 30, y);
        station->SecondReturnNode->AttachObject(station);
        flat = Receiver(x + 20, y + 100, 1000);
        Join(flat, x + 20, y + 100, x + 30, y + 100);
        Pipe(true, x + 20, y, x + 20, y + 100);
        Pipe(false, x + 30, y + 100, x + 30, y);
        return station;
    });
    ASSERT_TRUE(station->HasSecondConnectorPair());
    const std::vector<int> posted = Run();
    for (int id : posted) ADD_FAILURE() << id;
    EXPECT_GT(flat->Flow, 0);
    EXPECT_EQ(station->ZoneSupplyPipe, nullptr) << "freed after the run";
    TDane* saved = ProjectDocument;
    ProjectDocument = Doc;
    ASSERT_TRUE(LoadResults());
    int withZone = 0;
    for (const auto& picture : Wyniki->Pictures) {
        TLayer16* layer = picture->TypedLayer(hvlayer::OtherReceivers);
        for (int32_t i = 0; layer && i < layer->Count(); ++i)
            if (auto* w = dynamic_cast<TWFlatStation*>(layer->At(i))) {
                for (size_t link : {TWFlatStation::ZoneSupplyLink, TWFlatStation::ZoneReturnLink}) {
                    const TGraphObject16* pipe = w->Links[link];
                    ASSERT_NE(pipe, nullptr) << link;
                    EXPECT_EQ(pipe->ObjectNumber, w->ObjectNumber) << "the station names its zone pipes";
                }
                ++withZone;
            }
    }
    EXPECT_EQ(withZone, 1);
    FreeResults();
    ProjectDocument = saved;
    WholeRunStations.reset();
    EquipmentData().FlatStations.ResetProject();
}

// A receiver of 2000 W behind a three-way mixing system (its valves of a plain Kv) fed from the
// source at 70 °C: the secondary side runs at the mixing temperature with the run's temperature
// difference, and the primary side brings only the share of the secondary flow that the mixing
// needs, G1 = G2 (tm - tr) / (70 - tr).
TEST_F(WholeRunTest, ABranchBehindAMixingSystem)
{
    const TMixingBranch branch = MixingBranch();
    TPrzewod* in = branch.In;
    TZmieszObject* mixing = branch.Mixing;
    TPrzewod* secondary = branch.Secondary;
    TOdbInny* r = branch.Receiver;
    TPrzewod* secondaryReturn = branch.SecondaryReturn;
    TPrzewod* primaryReturn = branch.PrimaryReturn;
    // Mixing ratios 35 / 20 = 1.75 and 28 / 20 = 1.4: the ratio is not checked behind a system of
    // this variant.
    for (const double tm : {55.0, 62.0}) {
        SCOPED_TRACE(tm);
        mixing->SetTZmieszDane(tm);
        EXPECT_EQ(Run(), std::vector<int>{});
        const double tr = tm - 20;
        const double g2 = 2000 / (HeatCarrierSpecificHeat(60) * 20);
        const double g1 = g2 * (tm - tr) / (70 - tr);
        EXPECT_DOUBLE_EQ(secondary->InletTemperature(), tm);
        EXPECT_NEAR(secondaryReturn->InletTemperature(), tr, 1e-9);
        EXPECT_NEAR(primaryReturn->InletTemperature(), tr, 1e-9) << "the primary takes back the cooled water";
        for (TDzialka* s : {static_cast<TDzialka*>(r), static_cast<TDzialka*>(secondary)})
            EXPECT_NEAR(s->Flow, g2, g2 * 1e-6);
        for (TDzialka* s : {static_cast<TDzialka*>(in), static_cast<TDzialka*>(primaryReturn)})
            EXPECT_NEAR(s->Flow, g1, g1 * 1e-6);
    }
    // The general results read back: the installation's flow is the primary one, the main supply
    // section's; behind a mixing system the circuits' heights give no least branch resistance.
    TDane* saved = ProjectDocument;
    ProjectDocument = Doc;
    ASSERT_TRUE(LoadResults());
    const TWOgol& general = *Wyniki->General;
    EXPECT_NEAR(general.GetSummary(TDOgol::SummaryMainFlow), in->Flow, 1e-6 * in->Flow);
    EXPECT_EQ(general.GetSummary(TDOgol::SummaryMinBranchLoss), EmptyReal);
    EXPECT_EQ(general.GeneralLine(20, false, 0), "%N Миним. сопрот. участка с отопит. приб....... dPgmin,[Па]:¦%C" +
                                                     std::string(8, ' '));
    FreeResults();
    ProjectDocument = saved;
}

// A receiver of 2000 W behind a mixing system of variant 3 (a mixing valve on the primary supply
// and a second valve on the by-pass, both of a plain Kv) with the secondary supply drawn in DN 32:
// the by-pass carries G2 - G1; with G2 / G1 = 1.75 its pipe is sized for that flow (the smallest
// size here), with 1.4 it takes the secondary supply's size and the run warns of too little
// mixing (60067). Every section beyond the system belongs to it, none before it.
TEST_F(WholeRunTest, AByPassBehindAVariantThreeMixingSystem)
{
    RoomAndSource();
    TPrzewod* in = Pipe(true, 0, 0, 200, 0);
    PumpOn(in, 100, 0);
    TPrzewod* up = Pipe(true, 200, 0, 200, 100);
    auto* mixing = Add(hvlayer::MixingSystems, new TZmieszObject(200, 100));
    // Its valves are the variant's own: set before they are made.
    mixing->ObjectSubtype = 3;
    JoinAt200(*mixing);
    mixing->SetupFittings(true, EmptyInt);
    ASSERT_NE(mixing->SecondValve, nullptr);
    for (TGraphObject16* v : {mixing->Valve, mixing->SecondValve})
        if (auto* arm = dynamic_cast<TArmObject*>(v)) arm->SetSymbol("KV=4");
    TPrzewod* secondary = Pipe(true, 220, 100, 220, 300);
    secondary->Dn = 32;
    TPrzewod* beyond = Pipe(true, 220, 300, 220, 400);
    TOdbInny* r = Receiver(220, 400, 2000);
    Join(r, 220, 400, 190, 400);
    TPrzewod* secondaryReturn = Pipe(false, 190, 400, 190, 100);
    TPrzewod* primaryReturn = Pipe(false, 180, 100, 180, 10);
    Pipe(false, 180, 10, 10, 0);
    const int dn32 = 3;
    ASSERT_EQ(Project->Series->Rows[dn32].Dn, 32);
    struct TCase {
        double Tm;
        std::vector<int> Posted;
        int ByPassRow;
    } cases[] = {{55, {}, 0}, {62, {60067}, dn32}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Tm);
        mixing->SetTZmieszDane(c.Tm);
        bool checked = false;
        EXPECT_EQ(Run(), c.Posted);
        for (TDzialka* s : {static_cast<TDzialka*>(secondary), static_cast<TDzialka*>(beyond),
                            static_cast<TDzialka*>(r), static_cast<TDzialka*>(secondaryReturn)})
            EXPECT_EQ(s->MixingSystem, mixing) << s->ObjectNumber << " kind " << int(s->ObjectKind);
        for (TDzialka* s : {static_cast<TDzialka*>(in), static_cast<TDzialka*>(up), static_cast<TDzialka*>(primaryReturn)})
            EXPECT_EQ(s->MixingSystem, nullptr) << s->ObjectNumber;
        const double tr = c.Tm - 20;
        const double g2 = 2000 / (HeatCarrierSpecificHeat(60) * 20);
        const double g1 = g2 * (c.Tm - tr) / (70 - tr);
        for (TDzialka* s : {static_cast<TDzialka*>(r), static_cast<TDzialka*>(secondary)})
            EXPECT_NEAR(s->Flow, g2, g2 * 1e-6);
        for (TDzialka* s : {static_cast<TDzialka*>(in), static_cast<TDzialka*>(primaryReturn)})
            EXPECT_NEAR(s->Flow, g1, g1 * 1e-6);
        TDane* saved = ProjectDocument;
        ProjectDocument = Doc;
        ASSERT_TRUE(LoadResults());
        for (const auto& picture : Wyniki->Pictures) {
            TLayer16* layer = picture->TypedLayer(hvlayer::MixingSystems);
            for (int32_t i = 0; layer && i < layer->Count(); ++i)
                if (auto* w = dynamic_cast<TWZmieszObject*>(layer->At(i))) {
                    ASSERT_NE(w->SecondValvePipe, nullptr);
                    EXPECT_NEAR(w->SecondValvePipe->Flow, g2 - g1, (g2 - g1) * 1e-6);
                    EXPECT_EQ(w->SecondValvePipe->DiameterIndex, c.ByPassRow);
                    checked = true;
                }
        }
        EXPECT_TRUE(checked);
        FreeResults();
        ProjectDocument = saved;
    }
}

// A low-loss header on the heat source feeding a receiver of 2000 W: once the flows are known
// the run sizes it for the volume flow of its primary supply, V = G / ρ(t) × 3600, with the
// smallest catalog size that takes it, and its result check has V to compare (a header that was
// never sized had neither).
TEST_F(WholeRunTest, ALowLossHeaderIsSizedForItsFlow)
{
    TTestCatalogModule<TDM_CatLowLossHeaders, TCatLowLossHeaderItem> headers;
    auto& item = headers.Add(std::make_unique<TCatLowLossHeaderItem>());
    item.SetSymbol("LLH");
    item.SetTyp(5);
    for (auto [size, vmax] : {std::pair{"H1", 0.5}, std::pair{"H5", 5.0}}) {
        auto* row = static_cast<TLowLossHeaderItemSize*>(item.InsertItemSize(item.GetItemSizesCount()));
        row->Size = size;
        row->CatSymbol = std::string("LLH-") + size;
        row->Vmax = vmax;
    }
    RoomAndSource();
    TPrzewod* in = Pipe(true, 0, 0, 200, 0);
    PumpOn(in, 100, 0);
    auto* header = Add(hvlayer::MixingSystems, new TLowLossHeaderObject(200, 100));
    header->SetSymbol("LLH");
    JoinAt200(*header);
    TPrzewod* up = Pipe(true, 200, 0, 200, 100);
    Pipe(true, 220, 100, 220, 300);
    TOdbInny* r = Receiver(220, 300, 2000);
    Join(r, 220, 300, 190, 300);
    Pipe(false, 190, 300, 190, 100);
    Pipe(false, 180, 100, 180, 10);
    Pipe(false, 180, 10, 10, 0);
    for (int id : Run()) ADD_FAILURE() << id;
    ASSERT_GT(up->Flow, 0);
    const double v = up->Flow / HeatCarrierDensity(up->OutletTemperature()) * 3600;
    EXPECT_NEAR(header->V, v, v * 1e-9);
    ASSERT_NE(header->SizeItem, nullptr);
    EXPECT_EQ(header->SizeItem->Size, "H1");
}

// A one-pipe loop of two radiators (800 and 1200 W) on vertical bypasses at x = 200 and 400,
// joined by a loop pipe, fed by the main supply and given back to the main return: the loop
// carries the flow of its whole load at the run's temperature difference through both
// bypass nodes, each radiator gives the output of its catalog formula at its own flow and inlet
// temperature, the second radiator takes the water that the first node mixed, and the loop's
// return comes back with what both radiators gave off.
TEST_F(WholeRunTest, AOnePipeLoopOfTwoRadiators)
{
    const TCDKGrz* catalog = RadiatorItem();
    ASSERT_NE(catalog, nullptr);
    const int32_t losses[] = {800, 1200};
    const TOnePipeLoop loop = DrawOnePipeLoop(losses);
    // The reader finds the bypasses' tees by the pipe type's series, lent to the catalogs' cache
    // (the project keeps it only in memory).
    Doc->General->PipeTypes[0] = {Project->Series->GetSymbol(), 15, 40, 0, 0, 0, 1};
    ASSERT_TRUE(Project->Holder->PipeCache->Insert(Project->Series.get()));
    struct TLent {
        TKatalog& Cache;
        TDKRur* Series;
        ~TLent() { Cache.Delete(Series); }
    } lent{*Project->Holder->PipeCache, Project->Series.get()};
    TPrzewod* main = loop.Main;
    TPrzewod* loopPipe = loop.LoopPipe;
    TPrzewod* back = loop.Back;
    TByPass1PipeV* first = loop.Bypasses[0];
    TByPass1PipeV* second = loop.Bypasses[1];
    const std::vector<TGrzejnik*>& radiators = loop.Radiators;
    // The loop hands each radiator only its share of the loop's water: even the largest size of
    // the series gives less than its room loses, and the room balance says so for each of them
    // (the final room pass once skipped every receiver that the output passes had worked out).
    std::map<int32_t, std::unique_ptr<TErrorItem16>> deficits;
    for (auto& item : RunEntries()) {
        if (item->MessageId == 59068)
            deficits[item->ObjectNo] = std::move(item);
        else if (!IsFlowShareMessage(item->MessageId))  // the test below weighs those
            ADD_FAILURE() << item->MessageId;
    }
    ASSERT_EQ(deficits.size(), 2u);
    const double g = (losses[0] + losses[1]) / (HeatCarrierSpecificHeat(60) * 20);
    for (TDzialka* s : {static_cast<TDzialka*>(main), static_cast<TDzialka*>(loopPipe), static_cast<TDzialka*>(back)})
        EXPECT_NEAR(s->Flow, g, g * 1e-3) << s->ObjectNumber;
    EXPECT_DOUBLE_EQ(main->InletTemperature(), 70);
    double given = 0;
    for (size_t j = 0; j < radiators.size(); ++j) {
        SCOPED_TRACE(j);
        TGrzejnik& r = *radiators[j];
        EXPECT_GT(r.Flow, 0);
        EXPECT_LT(r.Flow, g) << "the bypass takes a share";
        const double q = WrunRadiatorOutput(*catalog, r.SizeRow, r.InletTemperature(), 20, r.Flow, r.OutputFactor);
        EXPECT_NEAR(r.HeatOutput, q, 0.5);
        EXPECT_EQ(r.SizeRow, catalog->Rows.size() - 1) << "the largest size";
        given += r.HeatOutput;
        ASSERT_TRUE(deficits.count(r.ElementNumber()));
        const TErrorItem16& deficit = *deficits[r.ElementNumber()];
        EXPECT_NEAR(deficit.Value1, losses[j] - r.HeatOutput, 0.5);
        EXPECT_NEAR(deficit.Value2, deficit.Value1 / losses[j] * 100, 1e-9);
        EXPECT_GT(deficit.Value2, 5);
    }
    EXPECT_DOUBLE_EQ(radiators[0]->InletTemperature(), 70);
    // The first node mixes the radiator's cooled water with the bypass's: the loop pipe carries
    // what the first radiator left.
    const double mixed = 70 - radiators[0]->HeatOutput / (HeatCarrierSpecificHeat(60) * g);
    EXPECT_NEAR(radiators[1]->InletTemperature(), mixed, 0.05);
    // The loop gives back what both radiators left of the water (their returns once came back at
    // the supply temperature: a radiator never cooled its water in the run).
    const double returned = 70 - given / (HeatCarrierSpecificHeat(60) * g);
    EXPECT_LT(returned, mixed);
    EXPECT_NEAR(back->InletTemperature(), returned, 0.05);
    // Each bypass carries the turning tees where its radiator's branch leaves and rejoins the loop.
    for (TByPass1PipeV* b : {first, second}) {
        EXPECT_GT(b->Flow, 0);
        std::vector<std::string> symbols;
        for (int i = 0; b->FittingList && i < b->FittingList->Count(); ++i)
            symbols.push_back((*b->FittingList)[i].Item->GetSymbol());
        std::sort(symbols.begin(), symbols.end());
        EXPECT_EQ(symbols, (std::vector<std::string>{"TROP", "TROZ"})) << b->ObjectNumber;
    }
    // Read back, the loop's pipes and the radiators' connections report the unit loss of their
    // velocity and temperature as the mains do.
    TDane* saved = ProjectDocument;
    ProjectDocument = Doc;
    ASSERT_TRUE(LoadResults());
    ASSERT_NE(Wyniki, nullptr);
    int laminar = 0, turbulent = 0;
    WrunCheckUnitLosses(*Project, laminar, turbulent);
    // Nine pipes: the four radiator connections in laminar flow, three between laminar and
    // turbulent flow (where the run blends the two) and two in turbulent flow.
    EXPECT_EQ(Wyniki->PipeLines.size(), 9u);
    EXPECT_EQ(laminar, 4);
    EXPECT_EQ(turbulent, 2);
    FreeResults();
    ProjectDocument = saved;
}

// The pressure between a bypass's nodes after a run of the loop above, worked by hand: the
// radiator's branch loses what the radiator, its supply pipe and its return pipe lose, less its
// gravity share 0.75 × (G1 − Gb). Level differences are the run's: the radiator falls 0.5 m from
// its supply to its return point and the bypass 0.5 m along the chain; the connection pipes, drawn
// pipes that cross no distant-pipe connector, stay level. So G1 = 9.81 × −0.5 ρr and Gb = 9.81 ×
// −0.5 ρb, each ρ at the section's mean temperature, and the node pressure is the larger of the
// branch's and the bypass's own loss. (The balance once found no return pipe for the radiator and
// weighed the bypass as level: a share of some 3.6 kPa from the radiator's half metre alone.)
TEST_F(WholeRunTest, ABypassWeighsItsRadiatorsWholeBranch)
{
    ASSERT_NE(RadiatorItem(), nullptr);
    const int32_t losses[] = {800, 1200};
    const TOnePipeLoop loop = DrawOnePipeLoop(losses);
    // The radiators are too small for their rooms (59068 each), and the loop's flow shares are
    // checked once the run has its results: both radiators take more of the loop's water than
    // their bypass lets through safely (58008 past 1.05 times the limit, 60203 past 1.3 times),
    // and the second bypass is too open for its branch (60204 with the resistance it lacks).
    std::map<uint16_t, std::vector<std::unique_ptr<TErrorItem16>>> entries;
    for (auto& entry : RunEntries()) entries[entry->MessageId].push_back(std::move(entry));
    EXPECT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[59068].size(), 2u);
    for (const auto& [id, j] : {std::pair{uint16_t{58008}, 0}, std::pair{uint16_t{60203}, 1}}) {
        SCOPED_TRACE(id);
        const TGrzejnik& r = *loop.Radiators[j];
        ASSERT_EQ(entries[id].size(), 1u);
        const TErrorItem16& e = *entries[id].front();
        EXPECT_EQ(e.ObjectNo, r.ElementNumber());
        EXPECT_NEAR(e.Value1, r.ResultValue, 1e-9);
        EXPECT_NEAR(e.Value2, r.BetaLimit, 1e-9);
        EXPECT_GE(r.ResultValue, (j ? 1.3 : 1.05) * r.BetaLimit);
    }
    ASSERT_EQ(entries[60204].size(), 1u);
    EXPECT_EQ(entries[60204].front()->ObjectNo, loop.Bypasses[1]->ElementNumber());
    EXPECT_NEAR(entries[60204].front()->Value2, loop.Bypasses[1]->RequiredResistance, 1e-6);
    EXPECT_GT(loop.Bypasses[1]->RequiredResistance, 1);
    const auto rho = [](TDzialka& s) { return HeatCarrierDensity((s.InletTemperature() + s.OutletTemperature()) / 2); };
    for (size_t j = 0; j < 2; ++j) {
        SCOPED_TRACE(j);
        TByPass1PipeV& b = *loop.Bypasses[j];
        TGrzejnik& r = *loop.Radiators[j];
        TPrzewod& supply = *loop.Supplies[j];
        TPrzewod& back = *loop.Returns[j];
        ASSERT_EQ(b.Receiver1, &r);
        EXPECT_EQ(b.ConnectionPipes[0], &supply);
        EXPECT_EQ(b.ConnectionPipes[1], &back);
        // Prepared as pipes: they lose pressure over their drawn lengths (they once kept no length
        // and lost nothing).
        EXPECT_NEAR(b.CalculatedLength, 0.5, 1e-9);
        EXPECT_NEAR(loop.LoopPipe->CalculatedLength, std::hypot(200.0, 50.0) / 100, 1e-9);
        EXPECT_GT(loop.LoopPipe->PressureLoss(), 0);
        const double own = b.PressureLoss();
        EXPECT_GT(own, 0);
        const double branch = r.PressureLoss() + supply.PressureLoss() + back.PressureLoss();
        EXPECT_GT(back.PressureLoss(), 0);
        const double g1 = 9.81 * -0.5 * rho(r);
        const double gb = 9.81 * -0.5 * rho(b);
        const double share = (g1 - gb) * -0.75;
        const double p = std::max(own, branch - share);
        EXPECT_NEAR(b.ComputeNodePressure(), p, 1e-3);
        EXPECT_NEAR(b.NodePressure, p, 1e-3);
        EXPECT_NEAR(r.CalcValues[2], share, 1e-3);
        EXPECT_NEAR(r.CalcValues[0], p - (branch - share), 1e-3);
        EXPECT_NEAR(b.RequiredResistance, p - own, 1e-3);
    }
}

// A one-pipe valve set in place of the loop's second bypass, through the run's connection stages
// up to the placement check: the set's valve joins the fittings of the loop pipe that leads to
// its bypass, once, and no other pipe's; the loop's pipes are prepared with their drawn lengths.
TEST_F(WholeRunTest, AOnePipeValveSetJoinsTheLoopPipeBeforeIt)
{
    RoomAndSource();
    Pipe(true, 0, 0, 200, 0);
    auto* first = Add(hvlayer::OnePipePipes, new TByPass1PipeV(200, 0, 200, 50));
    Join(first, 200, 0, 200, 50);
    first->TypeLetter = 'A';
    auto* loopPipe = Add(hvlayer::OnePipePipes, new TPipe1Pipe(200, 50, 400, 0));
    Join(loopPipe, 200, 50, 400, 0);
    loopPipe->TypeLetter = 'A';
    auto* set = Add(hvlayer::Fittings, new TZawZespObject(400, 0));
    set->ObjectSubtype = 83;
    set->Symbol = "KV=2.5";
    set->SupplyNode = Joined->Node(400, 0);
    set->SupplyNode->AttachObject(set);
    set->ReturnNode = Joined->Node(400, 50);
    set->ReturnNode->AttachObject(set);
    TPrzewod* back = Pipe(false, 400, 50, 10, 0);
    std::array<int32_t, 4> p{};
    TGrzejnik* r = Radiator(250, -300, 800, 1, p);
    Join(r, p[0], p[1], p[2], p[3]);
    Pipe(true, 200, 0, p[0], p[1]);
    Pipe(false, p[2], p[3], 200, 50);
    // The run's set-up gives the set its bypass.
    set->ResetState();
    ASSERT_NE(set->BypassPipe, nullptr);
    SetErrorsMode(ErrorsCalculationMode);
    Errors16().OpenFile(TempPath("valve-set-loop.gre"));
    {
        TSilentCalcReporter reporter;
        TCalcObject calc(*Doc, reporter);
        EXPECT_TRUE(calc.LinkReceivers());
        EXPECT_TRUE(calc.CheckConnections());
        calc.LinkSupplyReturn();
        calc.OnePipeConnections();
        calc.PairCheck();
        const auto holds = [set](TPrzewod& pipe) {
            int n = 0;
            for (int i = 0; pipe.FittingList && i < pipe.FittingList->Count(); ++i)
                if ((*pipe.FittingList)[i].PlacedObject == set) ++n;
            return n;
        };
        EXPECT_EQ(holds(*loopPipe), 1);
        for (TPrzewod* other : {static_cast<TPrzewod*>(first), back}) EXPECT_EQ(holds(*other), 0);
        EXPECT_NEAR(loopPipe->CalculatedLength, std::hypot(200.0, 50.0) / 100, 1e-9);
        EXPECT_NEAR(first->CalculatedLength, 0.5, 1e-9);
        calc.CleanUp();
    }
    Errors16().CloseFile();
    SetErrorsMode(0);
}

// Two flat stations behind a heat buffer on the heat source, in the buffer system (kind 17): the
// run counts the stations behind the buffer, sizes it for them (the smallest catalog volume not
// below its least volume) with its charging load, and the stations take their heat exchangers'
// flow.
TEST_F(WholeRunTest, FlatStationsBehindAHeatBuffer)
{
    TTestCatalogModule<TDM_CatHeatBuffers, TCatHeatBufferItem> buffers;
    auto& item = buffers.Add(std::make_unique<TCatHeatBufferItem>());
    item.SetSymbol("HB");
    item.SetTyp(0);
    for (auto [size, v] : {std::pair{"B01", 0.1}, std::pair{"B04", 0.4}, std::pair{"B08", 0.8}, std::pair{"B5", 5.0}}) {
        auto* row = static_cast<THeatBufferItemSize*>(item.InsertItemSize(item.GetItemSizesCount()));
        row->Size = size;
        row->CatSymbol = std::string("HB-") + size;
        row->V = v;
    }
    // The project's settings and the catalog go back whatever the test finds.
    struct TBufferSystem {
        int32_t Saved = EquipmentData().FlatStations.Settings.System;
        TBufferSystem() { EquipmentData().FlatStations.Settings.System = 17; }
        ~TBufferSystem()
        {
            EquipmentData().FlatStations.Settings.System = Saved;
            WholeRunStations.reset();
            EquipmentData().FlatStations.ResetProject();
        }
    };
    // The catalog first: making it resets the project's flat-station settings.
    FlatStationItem("FS", TCatFlatStationItem::H2O);
    const TBufferSystem system;
    RoomAndSource();
    BranchPieces();
    TPrzewod* in = Pipe(true, 0, 0, 200, 0);
    PumpOn(in, 100, 0);
    Pipe(true, 200, 0, 200, 100);
    auto* buffer = Add(hvlayer::MixingSystems, new THeatBufferObject(200, 100));
    buffer->SetSymbol("HB");
    JoinAt200(*buffer);
    Pipe(false, 180, 100, 180, 10);
    Pipe(false, 180, 10, 10, 0);
    // The stations on a short riser behind the buffer.
    TPrzewod* secondary = Pipe(true, 220, 100, 220, 300);
    Pipe(false, 230, 310, 190, 100);
    std::vector<TFlatStation*> stations;
    for (int32_t x : {300, 400}) {
        Pipe(true, x - 100 + (x == 300 ? 20 : 0), 300, x, 300);
        Pipe(false, x + 10, 310, x - 90 + (x == 300 ? 20 : 0), 310);
        auto* s = Add(hvlayer::OtherReceivers, new TFlatStation(x + 40, 350));
        s->Symbol = "FS";
        s->ObjectSubtype = 1;
        s->D_QHW_lmin = 12;
        Join(s, x + 40, 350, x + 50, 350);
        Pipe(true, x, 300, x + 40, 350);
        Pipe(false, x + 50, 350, x + 10, 310);
        stations.push_back(s);
    }
    // Only the results' warnings of water too fast for the test series' small sizes (59178, 59180)
    // may come.
    const size_t logStart = SilentLogText().size();
    for (int id : Run())
        if (id != 59178 && id != 59180) ADD_FAILURE() << id;
    // System 17's default variant reads DANFOSS_REDAN, a curve no public source gives: the run
    // names it once, and the classes stand in for it.
    const std::string log = SilentLogText().substr(logStart);
    const std::string missing = "Кривая интерполяции (кубический сплайн) DANFOSS_REDAN не найдена в каталоге.";
    const size_t named = log.find(missing);
    EXPECT_NE(named, std::string::npos) << log;
    EXPECT_EQ(log.find(missing, named + 1), std::string::npos) << "named once in the run";
    EXPECT_EQ(secondary->FlatStationCount(), 2);
    const double g = HeatCarrierDensity(60) * 600 / 3600000;
    for (TFlatStation* s : stations) EXPECT_NEAR(s->Flow, g, g * 1e-6);
    // The least volume by hand: 1.5 (In4 t / ρ(tm) − In8) with tm the mean of 70 and 50 °C, In4
    // the stations' flow at the same time (the mean flow times the simultaneity of two stations,
    // never below the largest station's flow), t the buffer's run time from the ratio r of the
    // simultaneous hot-water load to the heating load (600 s up to r = 1, 1800 s from r = 7,
    // 60 (10 r / 3 + 20 / 3) s between; the stations only heat water, so the heating load is 0
    // and r as large as it gets) and In8 the water of the pipes to the stations with the
    // project's extra 100 l.
    const double k = SimultaneityFactor(2, 17, EquipmentData().FlatStations.Settings.SimultaneityVariant);
    EXPECT_NEAR(buffer->SimultAptStNo, k, 1e-12);
    const double in4 = std::max(g * k, g);
    EXPECT_EQ(buffer->QHv, 0);
    const double r = buffer->QHv > 0 ? buffer->QhwSim / buffer->QHv : 1e30;
    const double t = r >= 7 ? 1800 : r > 1 ? 60 * (10 * r / 3 + 20.0 / 3) : 600;
    EXPECT_GE(buffer->AllFlatStationPipeVolume, 0.1);
    const double vmin = 1.5 * (in4 * t / HeatCarrierDensity(60) - buffer->AllFlatStationPipeVolume);
    EXPECT_NEAR(buffer->Vmin, vmin, 1e-9 * vmin);
    // Sized for the two stations: the smallest volume of the catalog that is not below the least
    // volume (and not so far above it that the run would call it too big, 60104).
    ASSERT_NE(buffer->SizeItem, nullptr);
    EXPECT_EQ(buffer->SizeItem->Size, "B08");
    EXPECT_GT(buffer->PowerReserve, 0);
    EXPECT_EQ(buffer->HeatLoad, buffer->PowerReserve) << "the buffer's charging load is its reserve";
    // The flat stations' design load is the buffer sizing's, the buffer being large enough (0.8 of
    // the least volume within its 0.8 m³): the smaller of the two volumes heated through the 20 K
    // of the run within the run time.
    ASSERT_GT(in->FlatStationCount(), 0);
    ASSERT_LE(0.8 * vmin, 0.8);
    const double design = std::min(vmin, 0.8) * HeatCarrierSpecificHeat(60) * 20 * HeatCarrierDensity(60) / t;
    EXPECT_NEAR(Doc->General->Summary2, design, 1e-9 * design);
}

// The heat fluxes (W/m²) and the surface temperature above of a floor loop between storeys, worked
// step by step from the construction's layers: the pipe's outer and inner diameters and wall
// conductivity, the conductivity of the layer holding the pipes, the layers' resistances above and
// below, the supply temperature, the drop, the temperatures above and below and the spacing.
struct TWrunFloorFlux {
    double Up = 0, Down = 0, Surface = 0;
};
TWrunFloorFlux WrunFloorFlux(double da, double di, double wall, double lambda, double above, double below,
                             double supply, double drop, double room, double under, double b)
{
    const double sU = lambda * above, sD = lambda * below;
    const double hU = sU + da / 2, hD = sD + da / 2;
    const double rU = std::hypot(hU, b / 2), rD = std::hypot(hD, b / 2);
    double alphaU = 11.63, alphaD = 8.32;
    const double kU = (hU + rU) / (2 * lambda * b) + 1 / (b * alphaU);
    const double kD = (hD + rD) / (2 * lambda * b) + 1 / (b * alphaD);
    TWrunFloorFlux f;
    double mean = supply - drop / 2;
    for (int pass = 0; pass < 1000; ++pass) {
        const double lastUp = f.Up, lastDown = f.Down;
        const double dU = mean - room, dD = mean - under;
        const double qU0 = dU / kU, qD0 = dD / kD;
        const double pU = std::numbers::pi * da * qU0 / (qU0 + qD0), pD = std::numbers::pi * da - pU;
        const double resU = std::log(b / pU) / (2 * lambda * std::asinh((b - pU) / (2 * sU)));
        const double resD = std::log(b / pD) / (2 * lambda * std::asinh((b - pD) / (2 * sD)));
        f.Up = dU / (resU + 1 / (alphaU * b)) / b;
        f.Down = dD / (resD + 1 / (alphaD * b)) / b;
        f.Surface = room + f.Up / alphaU;
        const double surfaceBelow = under + f.Down / alphaD;
        alphaU = 8.92 * std::pow(f.Surface - room, 0.1);
        const double t = surfaceBelow - under;
        alphaD = 1.163 * std::pow(t, 0.333) + 0.025 * t + 0.055 * under + 4.05;
        mean = supply - drop / 2 - f.Up * b / (2 * std::numbers::pi * wall) * std::log(da / di);
        if (std::fabs(f.Up - lastUp) < 0.1 && std::fabs(f.Down - lastDown) < 0.1) break;
    }
    return f;
}

// A floor heater of 500 W on the heat source at 40 °C, between storeys over a room at 20 °C, its
// loop of the construction's PEX DN 16 laid 0.2 m apart, against values worked by hand: the area
// that gives the room its heat at the flux of the screed and polystyrene construction, the water
// giving up that heat and what goes down through the floor, and the loop's loss, its pipe's
// friction over the loop length and 0.3 of the dynamic pressure at each of its bends.
TEST_F(WholeRunTest, AFloorHeaterAgainstHandWorkedValues)
{
    OpenProject(WriteFloorCatalogFiles);
    TDKRur* pex = DaneKat->FindPipe("PEX");
    ASSERT_NE(pex, nullptr);
    // Type "B": the loop's own series, so that its connection pipes match it.
    Project->Holder->SetSlotSeries(1, pex);
    auto construction = MakeFloorConstruction(0.1);
    ASSERT_TRUE(Doc->FloorConstructions->Insert(construction.release()));
    TDOgol& g = *Doc->General;
    g.SupplyTemperature = 40;
    g.TemperatureDifference = 10;
    RoomAndSource();
    auto* rect = Add(hvlayer::Rooms, new TPomObject(5000, 5000, 5500, 5500));
    rect->EnsureRoom();
    rect->Room->Symbol = "F1";
    rect->Room->DesignTemperature = 20;
    rect->Room->HeatLoss = 500;
    auto* h = Add(hvlayer::FloorHeating, new TGrzPodl(200, -100));
    h->ConstructionSymbol = "P1";
    h->SharePercent = 100;
    h->TotalArea = 20;
    h->LoopDiameter = 16;
    h->GivenSpacing = 0.2;
    h->RoomSymbol = "F1";
    h->RoomBelowSymbol = "1";
    h->SetStateBit(true);
    Join(h, 200, 0, 190, 0);
    TPrzewod* supply = Pipe(true, 0, 0, 200, 0);
    TPrzewod* back = Pipe(false, 190, 0, 10, 0);
    for (TPrzewod* pipe : {supply, back}) pipe->TypeLetter = 'B';
    PumpOn(supply, 100, 0);

    EXPECT_EQ(Run(), std::vector<int>{});
    EXPECT_EQ(Outcome, roFinished);
    const double c = CalcSpecificHeat;
    const double flow = 500 / (c * 10);
    EXPECT_NEAR(h->Flow, flow, 1e-9 * flow);
    const double inlet = h->InletTemperature(), outlet = h->OutletTemperature();
    EXPECT_DOUBLE_EQ(inlet, 40);
    EXPECT_EQ(h->DiameterIndex, 0);
    EXPECT_DOUBLE_EQ(h->Spacing, 0.2);
    EXPECT_DOUBLE_EQ(h->RoomTemperature, 20);
    EXPECT_DOUBLE_EQ(h->TemperatureBelow, 20);

    // Heat: the room gets its 500 W from the area the flux up needs; the water gives up that and
    // the flux down, and leaves at the temperature that follows.
    const double da = 0.016, di = 0.012;
    const TWrunFloorFlux f =
        WrunFloorFlux(da, di, 0.35, 1.2, 0.065 / 1.2, 0.1 / 0.04 + 0.15 / 1.7, inlet, inlet - outlet, 20, 20, 0.2);
    EXPECT_NEAR(h->HeatFluxUp, f.Up, 5e-3 * f.Up);
    EXPECT_NEAR(h->HeatFluxDown, f.Down, 5e-3 * f.Down);
    EXPECT_NEAR(h->SurfaceTemp, f.Surface, 0.02);
    // (The run's later passes work the fluxes out again at the temperatures they reach: within
    // 1e-5 of the design's.)
    EXPECT_NEAR(h->HeatOutput, 500, 5e-3);
    EXPECT_NEAR(h->HeatOutput, h->HeatFluxUp * h->Area, 1e-9);
    EXPECT_NEAR(h->Area, 500 / h->HeatFluxUp, 1e-5 * h->Area);
    EXPECT_NEAR(h->LoopLength, h->Area / 0.2, 1e-9);
    EXPECT_NEAR(c * flow * (inlet - outlet), 500 + h->HeatFluxDown * h->Area, 5e-3);

    // Loss: laminar in the loop, λ = 64 / Re at the loop's mean temperature; the bends are
    // round(2 √A / B).
    const double mean = (inlet + outlet) / 2;
    const double rho = HeatCarrierDensity(mean);
    const double v = flow / rho / (std::numbers::pi * di * di / 4);
    EXPECT_NEAR(h->WaterVelocity, v, 1e-9 * v);
    const double re = v * di / HeatCarrierViscosity(mean);
    ASSERT_LT(re, 2300);
    const double r = 64 / re / di * rho * v * v / 2;
    EXPECT_NEAR(r, WrunUnitLoss(di, pex->Roughness, v, mean), 1e-9 * r);
    const double bends = std::round(2 * std::sqrt(h->Area) / 0.2);
    const double dp = r * h->LoopLength + rho * 0.3 * bends * v * v / 2;
    EXPECT_NEAR(h->PressureLossValue, dp, 2e-3 * dp);
    EXPECT_NEAR(h->PressureLoss(), dp, 2e-3 * dp);
    EXPECT_GT(back->InletTemperature(), 20) << "the water came back warmer than the room";
}

// The run takes its volume step a second time only where something it reads moved since the first:
// after the diameter correction, and with one-pipe loops. Whichever way the run went, a fresh step
// where the second one stands moves no section's temperatures, volume flow or heat gain.
TEST_F(WholeRunTest, AFreshVolumeStepMovesNothingTheRunLeft)
{
    const TRunNetworks nets = RunNetworks();
    const auto &radiators = nets.Radiators, &receivers = nets.Receivers, &mixing = nets.Mixing,
               &stations = nets.Stations, &onePipe = nets.OnePipe;
    struct TCase {
        const char* Name;
        std::function<void()> Draw;
        int16_t Variant;
        bool Correct;
    } cases[] = {
        {"radiators", radiators, 0, false},
        {"radiators, sizes corrected", radiators, 0, true},
        {"radiators, regulation variant, sizes corrected", radiators, 2, true},
        {"receivers, regulation variant", receivers, 2, false},
        {"a branch behind a mixing system", mixing, 0, false},
        {"flat stations", stations, 0, false},
        {"a one-pipe loop", onePipe, 0, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        OpenProject();
        c.Draw();
        Doc->General->Variant = c.Variant;
        Doc->General->Params.CorrectDiameters = c.Correct ? 1 : 0;
        TWrunVolumeProbe probe;
        WrunVolumeProbe = &probe;
        RunEntries();
        WrunVolumeProbe = nullptr;
        EXPECT_NE(Outcome, roStopped);
        EXPECT_EQ(probe.Looks, 1);
        EXPECT_EQ(probe.Moved, std::vector<int32_t>{});
    }
    WholeRunStations.reset();
    EquipmentData().FlatStations.ResetProject();
}

// The design passes let the supply tree's temperatures stand only where nothing but radiators is
// sized: a fresh supply pass there moves nothing the last one left, and a fresh volume step
// nothing the one after the design passes left.
TEST_F(WholeRunTest, SupplyTemperaturesStandOnlyWhereAFreshPassMovesNothing)
{
    const TRunNetworks nets = RunNetworks();
    const auto &radiators = nets.Radiators, &receivers = nets.Receivers, &mixing = nets.Mixing,
               &stations = nets.Stations, &onePipe = nets.OnePipe;
    struct TCase {
        const char* Name;
        std::function<void()> Draw;
        int16_t Variant;
        // Temperature steps that let the supply tree stand: the second and third design pass;
        // of them, those that let the return pipes' losses stand.
        int Stood, ReturnStood;
        // Volume steps that did: the one right after the design passes of variant 0.
        int VolumeStood;
    } cases[] = {
        {"radiators", radiators, 0, 2, 2, 1},
        {"radiators, regulation variant", radiators, 2, 2, 2, 0},
        {"other receivers", receivers, 0, 0, 0, 0},
        {"a branch behind a mixing system", mixing, 0, 0, 0, 0},
        {"flat stations", stations, 0, 0, 0, 0},
        {"a one-pipe loop", onePipe, 0, 0, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        OpenProject();
        // The pipes give off heat into the room, so that their losses follow their temperatures.
        const auto emissionBefore = Project->Series->Emission;
        Project->Series->Emission = {8.0, 0.9, 0.25, 9.0, 0.9, 0.25};
        c.Draw();
        Doc->General->Variant = c.Variant;
        TWrunSupplyProbe probe;
        WrunSupplyProbe = &probe;
        RunEntries();
        WrunSupplyProbe = nullptr;
        EXPECT_NE(Outcome, roStopped);
        EXPECT_EQ(probe.Stood, c.Stood);
        EXPECT_EQ(probe.ReturnStood, c.ReturnStood);
        EXPECT_EQ(probe.Moved, std::vector<int32_t>{});
        EXPECT_EQ(probe.VolumeStood, c.VolumeStood);
        EXPECT_EQ(probe.VolumeMoved, std::vector<int32_t>{});
        Project->Series->Emission = emissionBefore;
    }
    WholeRunStations.reset();
    EquipmentData().FlatStations.ResetProject();
}

// The receiver drawn past the drawing space is not kept in the project, and the pipes reaching
// out to it would end open: the drawing check says that they leave the drawing, and the run stops
// there.
TEST_F(WholeRunTest, ANetworkReachingPastTheDrawingSpaceIsToldSo)
{
    RoomAndSource();
    auto* far = Add(hvlayer::Rooms, new TPomObject(2000, -500, 80000, 2000));
    far->EnsureRoom();
    far->Room->Symbol = "2";
    far->Room->DesignTemperature = 20;
    TOdbInny* receiver = Receiver(70000, 0, 2000);
    Join(receiver, 70000, 0, 69990, 0);
    TPrzewod* supply = Pipe(true, 0, 0, 70000, 0);
    TPrzewod* back = Pipe(false, 69990, 0, 10, 0);
    PumpOn(supply, 100, 0);
    const auto entries = RunEntries();
    std::vector<std::pair<int, int32_t>> told;
    for (const auto& entry : entries) told.emplace_back(entry->MessageId, entry->ObjectNo);
    EXPECT_EQ(told, (std::vector<std::pair<int, int32_t>>{{59190, supply->ObjectNumber}, {59190, back->ObjectNumber}}));
    EXPECT_EQ(Outcome, roStopped);
    ASSERT_FALSE(entries.empty());
    std::string text;
    entries.front()->GetText(text);
    EXPECT_NE(text.find("выходит за пределы рисунка"), std::string::npos) << text;
}

}  // namespace
