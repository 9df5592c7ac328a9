// The calculation run on stub stages: where it stops, what an abort leaves, cooling, the heat-gain
// loop and its progress, the pipe guard, the carrier values, the pump and flat-station steps, the
// heat buffers' charging flow, the walks along a run and the clean-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "calc/CalcRun.h"
#include "catalogs/CatLowLossHeaders.h"
#include "catalogs/Simultaneity.h"
#include "common/TestUtil.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/Layer16.h"
#include "foundation/ErrorItem16.h"
#include "foundation/Errors16.h"
#include "foundation/HeatCarrier.h"
#include "foundation/MsgBox16.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/Dzialka.h"
#include "model/EquipmentData.h"
#include "model/HvVectPicture.h"
#include "model/Zmiesz.h"
#include "platform/rtl/Exceptions.h"

namespace {

// A calculation whose stages record their calls and answer as the test says.
class TRunStubCalc : public TCalcObject {
public:
    using TCalcObject::TCalcObject;

    bool Answer(const char* stage)
    {
        Calls.push_back(stage);
        if (stage == Throws) throw Exception("stage failed");
        return !Refuse.count(stage);
    }
    void DrawingCheck() override
    {
        Answer("DrawingCheck");
        DifferenceSeen = Document.General->TemperatureDifference;
    }
    bool LinkReceivers() override { return Answer("LinkReceivers"); }
    bool CheckConnections() override { return Answer("CheckConnections"); }
    bool LinkSupplyReturn() override { return Answer("LinkSupplyReturn"); }
    bool OnePipeConnections() override { return Answer("OnePipeConnections"); }
    bool CheckObjectData() override { return Answer("CheckObjectData"); }
    bool CheckMainTreeData() override { return Answer("CheckMainTreeData"); }
    bool EquipmentDataStep() override { return Answer("EquipmentDataStep"); }
    bool PairCheck() override { return Answer("PairCheck"); }
    bool SectionCheck() override { return Answer("SectionCheck"); }
    bool BendFittings() override { return Answer("BendFittings"); }
    bool RoomOutputShares() override { return Answer("RoomOutputShares"); }
    bool CheckTrees() override { return Answer("CheckTrees"); }
    bool SumTreeFlows() override { return Answer("SumTreeFlows"); }
    bool SelectDiameters() override { return Answer("SelectDiameters"); }
    bool ReselectDiameters() override { return Answer("ReselectDiameters"); }
    bool ResultChecks() override { return Answer("ResultChecks"); }
    void HeatGainStep() override { Answer("HeatGainStep"); }
    void ReceiverStep() override
    {
        Answer("ReceiverStep");
        CalcLargestChange = Change;
    }
    void SaveResults() override { Answer("SaveResults"); }
    void FlowAnalysis() override { Answer("FlowAnalysis"); }
    int64_t PipeCount() const override { return Pipes; }

    int Count(const std::string& stage) const { return static_cast<int>(std::count(Calls.begin(), Calls.end(), stage)); }

    std::vector<std::string> Calls;
    std::set<std::string> Refuse;
    std::string Throws;
    int16_t DifferenceSeen = 0;
    double Change = 0;
    int64_t Pipes = 0;
};

// A document at supply 70 °C and difference 20 K, with the errors going to a file of the test.
class CalcRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // General data that pass the run's check.
        Doc.General->SupplyTemperature = 70;
        Doc.General->TemperatureDifference = 20;
        Doc.General->Variant = 0;
        Doc.General->Zone = 20;
        Doc.General->SourcePressureLoss = 5000;
        Doc.General->WaterVolume = 100;
        SetErrorsMode(ErrorsCalculationMode);
        Errors16().OpenFile(TempPath("calc-run.gre"));
    }
    void TearDown() override
    {
        Errors16().CloseFile();
        SetErrorsMode(0);
        EquipmentData().FlatStations.Settings.System = static_cast<int32_t>(0x80000001u);
        SetHeatCarrier(0, 0);
    }
    // The errors posted so far, by message id.
    std::vector<uint16_t> Posted()
    {
        Errors16().CloseFile();
        std::vector<uint16_t> ids;
        const std::string name = TempPath("calc-run.gre");
        for (int i = 0; i < ErrorsFileRecordCount(name); ++i) ids.push_back(ReadErrorsFileRecord(name, i)->MessageId);
        Errors16().OpenFile(TempPath("calc-run-more.gre"));
        return ids;
    }
    std::unique_ptr<TRunStubCalc> NewCalc()
    {
        auto calc = std::make_unique<TRunStubCalc>(Doc, Reporter);
        calc->SaveFirst = false;
        return calc;
    }

    TDane Doc;
    TSilentCalcReporter Reporter;
};

// A section of the calculated tree, of the kind given (58 supply pipe, 59 return pipe, else a
// receiver); the test owns it.
std::unique_ptr<TDzialka> RunSection(uint8_t kind, TDzialka* parent = nullptr)
{
    auto s = std::make_unique<TDzialka>();
    s->ObjectKind = kind;
    if (parent) parent->AddChild(s.get());
    return s;
}

TEST_F(CalcRunTest, AStageAnsweringFalseStopsTheRunWithOutcome2)
{
    const char* stages[] = {"LinkReceivers",    "CheckConnections", "LinkSupplyReturn", "OnePipeConnections",
                            "CheckObjectData",  "CheckMainTreeData", "EquipmentDataStep", "PairCheck",
                            "SectionCheck",     "BendFittings",     "RoomOutputShares", "CheckTrees",
                            "SumTreeFlows",     "SelectDiameters",  "ResultChecks"};
    for (const char* stage : stages) {
        SCOPED_TRACE(stage);
        auto calc = NewCalc();
        calc->Refuse = {stage};
        EXPECT_TRUE(calc->Tick());
        EXPECT_EQ(calc->Outcome, roStopped);
        EXPECT_EQ(calc->Calls.back(), stage) << "nothing runs after the stop";
        EXPECT_EQ(calc->Count("SaveResults"), 0);
    }
    auto calc = NewCalc();
    EXPECT_TRUE(calc->Tick());
    EXPECT_EQ(calc->Outcome, roFinished);
    EXPECT_EQ(calc->Count("SaveResults"), 1);
    EXPECT_EQ(Reporter.Progress.back(), 100);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(CalcRunTest, AnAbortAtAnyTestEndsWithOutcome1AndOneItem)
{
    auto full = NewCalc();
    full->Tick();
    const int tests = Reporter.AbortTests;
    ASSERT_GT(tests, 10);
    for (int k = 1; k <= tests; ++k) {
        SCOPED_TRACE(k);
        Errors16().OpenFile(TempPath("calc-run.gre"));
        TSilentCalcReporter reporter;
        reporter.OnAbortTest = [&] { reporter.Abort = reporter.AbortTests == k; };
        TRunStubCalc calc(Doc, reporter);
        calc.SaveFirst = false;
        EXPECT_TRUE(calc.Tick());
        EXPECT_EQ(calc.Outcome, roAborted);
        EXPECT_EQ(reporter.AbortTests, k) << "no test after the abort";
        EXPECT_EQ(calc.Count("SaveResults"), 0);
        EXPECT_EQ(Posted(), std::vector<uint16_t>{50663});
    }
}

// Nothing runs between the result checks and their abort test: one test serves, and the run
// goes on to the result passes after it.
TEST_F(CalcRunTest, TheResultChecksAreFollowedByOneAbortTest)
{
    auto calc = NewCalc();
    Reporter.OnAbortTest = [&calc] { calc->Calls.push_back("(A)"); };
    EXPECT_TRUE(calc->Tick());
    EXPECT_EQ(calc->Outcome, roFinished);
    const auto checks = std::find(calc->Calls.begin(), calc->Calls.end(), "ResultChecks");
    ASSERT_NE(checks, calc->Calls.end());
    EXPECT_EQ(std::vector<std::string>(checks, std::min(checks + 3, calc->Calls.end())),
              (std::vector<std::string>{"ResultChecks", "(A)", "SaveResults"}));
}

TEST_F(CalcRunTest, CoolingFollowsTheSupplyTemperature)
{
    struct {
        const char* Label;
        int16_t Supply;
        bool Cooling;
        int16_t Difference;
    } cases[] = {
        {"18 cools", 18, true, -20},
        {"below 18 cools", 6, true, -20},
        {"19 heats", 19, false, 20},
        {"empty heats", TDOgol::EmptyInt16, false, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        Doc.General->SupplyTemperature = c.Supply;
        Doc.General->TemperatureDifference = 20;
        auto calc = NewCalc();
        calc->Tick();
        EXPECT_EQ(Doc.CoolingMode, c.Cooling);
        EXPECT_EQ(calc->DifferenceSeen, c.Difference);
    }
}

TEST_F(CalcRunTest, HeatGainPassesByVariant)
{
    struct {
        const char* Label;
        int16_t Variant;
        double Change;
        int HeatGainSteps, ReceiverSteps;
    } cases[] = {
        {"variant 0: three plain passes", 0, 0, 3, 0},
        {"variant 1 settled: leaves after pass 3, one more pass", 1, 0, 0, 4},
        {"variant 1 never settles: 21 passes and one more", 1, 1, 0, 22},
        {"variant 2 never settles: 3 plain, 21, on to 41, one more", 2, 1, 3, 21 + 41 - 21 + 1},
        {"variant 2 settled: 3 plain, 3, on to 23, one more", 2, 0, 3, 3 + 20 + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        Doc.General->Variant = c.Variant;
        Reporter.Progress.clear();
        auto calc = NewCalc();
        calc->Change = c.Change;
        calc->Tick();
        EXPECT_EQ(calc->Outcome, roFinished);
        EXPECT_EQ(calc->Count("HeatGainStep"), c.HeatGainSteps);
        EXPECT_EQ(calc->Count("ReceiverStep"), c.ReceiverSteps);
        EXPECT_EQ(calc->Count("SelectDiameters"), c.Variant == 1 ? 0 : 1) << "variant 1 keeps the drawn sizes";
        EXPECT_EQ(calc->Count("ReselectDiameters"), c.Variant == 2 ? 1 : 0);
    }
    // Variant 1's progress: 35 + pass x 20 / 21.
    const std::vector<int>& p = Reporter.Progress;
    Doc.General->Variant = 1;
    Reporter.Progress.clear();
    auto calc = NewCalc();
    calc->Change = 1;
    calc->Tick();
    const auto at35 = std::find(p.begin(), p.end(), 35);
    ASSERT_NE(at35, p.end());
    EXPECT_EQ(*(at35 + 1), 36) << "pass 1";
    EXPECT_EQ(*(at35 + 21), 55) << "pass 21";
}

TEST_F(CalcRunTest, TheGuardCountsSupplyAndReturnPipes)
{
    struct {
        int64_t Pipes;
        bool Runs;
    } cases[] = {{CalcMaxPipes, true}, {CalcMaxPipes + 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Pipes);
        auto calc = NewCalc();
        calc->Pipes = c.Pipes;
        const size_t before = SilentLogText().size();
        EXPECT_EQ(calc->Tick(), c.Runs) << "the run did not begin";
        EXPECT_EQ(calc->Calls.empty(), !c.Runs);
        EXPECT_EQ(calc->Outcome, c.Runs ? roFinished : roNotStarted);
        EXPECT_EQ(SilentLogText().find("слишком много трубопроводов", before) != std::string::npos, !c.Runs);
    }
    // The real count: both pipe layers of every picture.
    TRunStubCalc plain(Doc, Reporter);
    for (auto [picture, layer] : {std::pair{0, hvlayer::SupplyPipes}, std::pair{1, hvlayer::ReturnPipes},
                                  std::pair{1, hvlayer::OnePipePipes}}) {
        auto pipe = std::make_unique<TDzialka>();
        ASSERT_TRUE(Doc.Picture(picture)->TypedLayer(layer)->AddObject(pipe.get()));
        pipe.release();
    }
    EXPECT_EQ(plain.TCalcObject::PipeCount(), 2);
}

TEST_F(CalcRunTest, CarrierValuesAndTheHeatBuffersChargingFlow)
{
    auto calc = NewCalc();
    calc->Tick();
    EXPECT_NEAR(CalcMeanTemperature, 60, 1e-9);
    EXPECT_NEAR(CalcSpecificHeat, 4180.822, 5e-4);
    EXPECT_NEAR(CalcDensity, 982.904, 5e-4);
    EXPECT_NEAR(KvFactor, 1, 1e-12) << "water against water";

    // The run takes the carrier of the general data: Kv grows by water's viscosity over the
    // glycol's at the mean temperature, to the power 0.125.
    struct TCarrierCase {
        uint8_t Carrier;
        double Factor;
    };
    for (const TCarrierCase& c : {TCarrierCase{1, 0.922604}, TCarrierCase{2, 0.910669}}) {
        Doc.General->Carrier = c.Carrier;
        Doc.General->Concentration = 30;
        NewCalc()->Tick();
        EXPECT_NEAR(KvFactor, c.Factor, 1e-6) << int(c.Carrier);
        EXPECT_EQ(KvFactorCopy, KvFactor);
    }
    Doc.General->Carrier = 0;
    Doc.General->Concentration = -1e17;
    calc = NewCalc();
    calc->Tick();

    // A buffer's supply run of two sections and its return run of one.
    auto top = RunSection(58);
    auto supply = RunSection(58, top.get());
    auto ret = RunSection(59);
    supply->BaseFlow = 0.5;
    THeatBufferObject buffer;
    buffer.HeatLoad = 10000;
    buffer.AssignedSections[0] = supply.get();
    buffer.AssignedSections[2] = ret.get();
    calc->HeatBuffers = {&buffer};
    calc->ChargeHeatBuffers();
    const double g = 10000 / (4180.822 * 20);
    EXPECT_NEAR(g, 0.119594, 5e-7);
    EXPECT_NEAR(top->Flow, g, 1e-6) << "the parents of the run";
    EXPECT_NEAR(supply->Flow, 0.5 + g, 1e-6) << "on top of the section's own flow";
    EXPECT_NEAR(ret->Flow, g, 1e-6);
    calc->HeatBuffers.clear();
}

TEST_F(CalcRunTest, PumpsOnTheMainRuns)
{
    auto s1 = RunSection(58);
    auto s2 = RunSection(58, s1.get());
    auto s3 = RunSection(58, s2.get());
    auto r1 = RunSection(59);
    std::vector<std::unique_ptr<v16::TLineObject>> pumps;
    const auto pump = [&](TDzialka& s, int32_t number, uint8_t subtype) {
        pumps.push_back(std::make_unique<v16::TLineObject>(0, 0, 1, 1));
        pumps.back()->ObjectKind = 51;
        pumps.back()->ObjectSubtype = subtype;
        pumps.back()->ObjectNumber = number;
        s.Attached.push_back(pumps.back().get());
    };
    pump(*s1, 11, 0);
    pump(*s2, 12, 1);  // another accessory, no pump
    pump(*s3, 13, 0);
    pump(*r1, 14, 0);
    auto calc = NewCalc();
    calc->MainSupply = s1.get();
    calc->MainReturn = r1.get();
    calc->FindPump();
    EXPECT_EQ(calc->PumpSection, s1.get());
    Errors16().CloseFile();
    const std::string name = TempPath("calc-run.gre");
    ASSERT_EQ(ErrorsFileRecordCount(name), 2) << "one per extra pump";
    EXPECT_EQ(ReadErrorsFileRecord(name, 0)->ObjectNo, 13);
    EXPECT_EQ(ReadErrorsFileRecord(name, 1)->MessageId, 60117);
    EXPECT_EQ(ReadErrorsFileRecord(name, 1)->ObjectNo, 14);
    Errors16().OpenFile(name);
    for (auto* s : {s1.get(), s2.get(), s3.get(), r1.get()}) s->Attached.clear();
}

TEST_F(CalcRunTest, FewFlatStationsWithoutBuffersGetTheAdvice)
{
    auto main = RunSection(58);
    main->FFlatStationCount = 3;
    struct {
        const char* Label;
        int32_t System, Stations;
        bool Advice;
    } cases[] = {{"3 stations, system 17", 17, 3, true},
                 {"7 stations", 17, 7, false},
                 {"another system", 16, 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        Errors16().OpenFile(TempPath("calc-run.gre"));
        EquipmentData().FlatStations.Settings.System = c.System;
        main->FFlatStationCount = c.Stations;
        auto calc = NewCalc();
        calc->MainSupply = main.get();
        calc->FlatStationResults();
        EXPECT_NE(calc->FlatDesignLoad, -1e17);
        Errors16().CloseFile();
        const std::string name = TempPath("calc-run.gre");
        ASSERT_EQ(ErrorsFileRecordCount(name), c.Advice ? 1 : 0);
        if (c.Advice) {
            const auto item = ReadErrorsFileRecord(name, 0);
            EXPECT_EQ(item->MessageId, 60121);
            EXPECT_EQ(item->Place, 0);
            EXPECT_EQ(item->Name1, "7");
        }
    }
    auto calc = NewCalc();
    calc->FlatStationResults();
    EXPECT_EQ(calc->FlatDesignLoad, -1e17) << "no flat stations";
    EXPECT_EQ(calc->FlatSimultaneity, -1e17);
}

TEST_F(CalcRunTest, TheBufferSizingGivesTheDesignLoadOfItsSystem)
{
    // Eight stations of 3 kW behind the main section, which carries 20 kW; 1.5 kW go to charging
    // buffers. The last buffer sizing of the run left its design load of 30 kW, or failed.
    auto main = RunSection(58);
    main->FFlatStationCount = 8;
    main->FStationHeatSum = 8 * 3000.0;
    main->AccumulatedValue = 20000;
    THeatBufferObject buffer(0, 0);
    struct {
        const char* Label;
        int32_t System;
        bool Buffers;
        uint8_t Limited;
        bool Sized;
    } cases[] = {
        {"system 17 with buffers takes the sizing's load", 17, true, 0, true},
        {"a buffer too small: the stations' own load", 17, true, 1, false},
        {"system 17 without buffers", 17, false, 0, false},
        {"another system", 16, true, 0, false},
    };
    const uint8_t limitedBefore = HeatBufferSizingLimited;
    const double valueBefore = HeatBufferSizingValue;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        EquipmentData().FlatStations.Settings.System = c.System;
        HeatBufferSizingLimited = c.Limited;
        HeatBufferSizingValue = 30000;
        auto calc = NewCalc();
        calc->MainSupply = main.get();
        if (c.Buffers) calc->HeatBuffers = {&buffer};
        calc->HeatBufferLoadTotal = 1500;
        calc->FlatStationResults();
        const TDM_DatFlatStation& data = EquipmentData().FlatStations;
        const double phi = SimultaneityFactor(8, data.SystemKind(), data.SimultaneityVariant());
        const double ownLoad = std::max(3000 * phi, 20000.0) + 1500;
        EXPECT_DOUBLE_EQ(calc->FlatDesignLoad, c.Sized ? 30000 : ownLoad);
        EXPECT_DOUBLE_EQ(Doc.General->Summary2, calc->FlatDesignLoad) << "kept for the results";
        EXPECT_DOUBLE_EQ(calc->FlatSimultaneity, phi);
    }
    HeatBufferSizingLimited = limitedBefore;
    HeatBufferSizingValue = valueBefore;
}

TEST_F(CalcRunTest, WalksAlongAnUnbranchedRun)
{
    auto branching = RunSection(58);
    auto b1 = RunSection(58, branching.get());
    auto b2 = RunSection(58, branching.get());
    auto receiverOnly = RunSection(70);
    auto pipe = RunSection(58);
    auto pipe2 = RunSection(58, pipe.get());
    auto receiver = RunSection(70, pipe2.get());
    auto stop = RunSection(58);
    auto connection = RunSection(58, stop.get());
    connection->StateFlags |= sfEquipmentConnection;
    struct {
        const char* Label;
        TDzialka* Start;
        bool PipesOnly;
        std::vector<TDzialka*> Visited;
        TDzialka* Last;
    } cases[] = {
        {"branching at once", branching.get(), false, {branching.get()}, branching.get()},
        {"a receiver: pipes only", receiverOnly.get(), true, {}, receiverOnly.get()},
        {"down to the receiver", pipe.get(), false, {pipe.get(), pipe2.get(), receiver.get()}, receiver.get()},
        {"pipes only skip the receiver", pipe.get(), true, {pipe.get(), pipe2.get()}, receiver.get()},
        {"an equipment connection stops", stop.get(), false, {stop.get()}, stop.get()},
    };
    TCalcObject0 base;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        std::vector<TDzialka*> visited;
        const auto visit = [&](TDzialka& s) { visited.push_back(&s); };
        TDzialka* last = c.PipesOnly ? base.WalkPipeRun(c.Start, visit) : base.WalkRun(c.Start, visit);
        EXPECT_EQ(visited, c.Visited);
        EXPECT_EQ(last, c.Last);
    }
}

TEST_F(CalcRunTest, CleanUpAfterAnInterruptedRun)
{
    struct {
        const char* Label;
        const char* Refuse;
        const char* Throws;
    } cases[] = {{"stopped after the connection check", "CheckConnections", ""},
                 {"an exception in a stage", "", "LinkSupplyReturn"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        THvVectPicture& picture = *Doc.Picture(0);
        TLayer16* installations = picture.TypedLayer("Instalacje jednorurowe");
        ASSERT_NE(installations, nullptr);
        auto calc = NewCalc();
        // What the run made: a one-pipe installation, a bypass piece and a flat station's pieces.
        ASSERT_TRUE(installations->AddObject(new v16::TLineObject(0, 0, 10, 10)));
        auto* bypass = new TDzialka;
        bypass->ObjectKind = 77;
        ASSERT_TRUE(picture.TypedLayer(hvlayer::OnePipePipes)->AddObject(bypass));
        ASSERT_TRUE(picture.TypedLayer(hvlayer::OnePipePipes)->AddObject(new TDzialka));
        calc->SupplyPieces.push_back(new TDzialka);
        calc->ReturnPieces.push_back(new TDzialka);
        if (*c.Refuse) calc->Refuse = {c.Refuse};
        calc->Throws = c.Throws;
        const size_t before = SilentLogText().size();
        EXPECT_TRUE(calc->Tick());
        EXPECT_EQ(installations->Count(), 0);
        EXPECT_EQ(picture.TypedLayer(hvlayer::OnePipePipes)->Count(), 1) << "only the drawn pipe stays";
        picture.TypedLayer(hvlayer::OnePipePipes)->FreeAll();
        EXPECT_TRUE(calc->SupplyPieces.empty());
        EXPECT_TRUE(calc->ReturnPieces.empty());
        EXPECT_EQ(calc->Outcome, roStopped);
        EXPECT_EQ(SilentLogText().find("stage failed", before) != std::string::npos, *c.Throws != 0);
    }
}

TEST_F(CalcRunTest, FlatStationsAreCountedBehindEachSection)
{
    // Main supply: a branch to two flat stations, a branch to a radiator, and a pipe with nothing.
    auto main = RunSection(58);
    auto toStations = RunSection(58, main.get());
    auto first = RunSection(73, toStations.get());
    auto second = RunSection(73, toStations.get());
    auto toRadiator = RunSection(58, main.get());
    auto radiator = RunSection(0, toRadiator.get());
    auto ret = RunSection(59);
    auto retStation = RunSection(73, ret.get());
    TCalcObject calc(Doc, Reporter);
    calc.MainSupply = main.get();
    calc.MainReturn = ret.get();
    EXPECT_TRUE(calc.CheckTrees());
    EXPECT_EQ(main->FlatStationCount(), 2);
    EXPECT_EQ(toStations->FlatStationCount(), 2);
    EXPECT_EQ(toRadiator->FlatStationCount(), 0) << "none behind";
    EXPECT_EQ(ret->FlatStationCount(), 1);
}

TEST_F(CalcRunTest, TheFlowAnalysisRunsOnlyWithoutMixingSystems)
{
    struct Case {
        bool option;
        bool mixing;
        int analyses;
        bool told;
    };
    for (const Case& c : {Case{false, false, 0, false}, Case{true, false, 1, false}, Case{true, true, 0, true},
                          Case{false, true, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.option) + std::to_string(c.mixing));
        Doc.General->Params.AnalyseFlow = c.option;
        TLayer16* layer = Doc.Picture(0)->TypedLayer(hvlayer::MixingSystems);
        if (c.mixing) { ASSERT_TRUE(layer->AddObject(new TZmieszObject(0, 0))); }
        auto calc = NewCalc();
        // The information box goes to the silent-mode log.
        const size_t before = SilentLogText().size();
        calc->Tick();
        EXPECT_EQ(calc->Count("FlowAnalysis"), c.analyses);
        EXPECT_EQ(SilentLogText().find(LoadResStr16(54012), before) != std::string::npos, c.told);
        EXPECT_EQ(calc->Outcome, roFinished) << "the run goes on";
        layer->FreeAll();
    }
}

}  // namespace
