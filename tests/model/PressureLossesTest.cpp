// Pressure losses over a small network made by the tests: the circuit sums and the source's
// additional pressure, the surplus of every section, warning 57018, the diameter correction of a
// run, the size selection and take-over, the valve authorities, the presets of a run and the
// steel series of the fitting list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PipeCalcFixtures.h"
#include "calc/CalcRun.h"
#include "calc/CalcWalks.h"
#include "calc/Obieg.h"
#include "calc/PressureWalks.h"
#include "common/TestUtil.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/Layer16.h"
#include "foundation/ErrorItem16.h"
#include "foundation/Errors16.h"
#include "foundation/HeatCarrier.h"
#include "foundation/MsgBox.h"
#include "model/DOgol.h"
#include "model/HvVectPicture.h"
#include "model/NastDzt.h"
#include "model/Odbior.h"
#include "model/Pipe1.h"
#include "model/StrefaZmiesz.h"
#include "tables/Katalog.h"

namespace {

// A pipe whose loss follows its size row (or stays fixed), and whose size choice takes the row
// the test gives it.
class TTestPipe : public TDzialka {
public:
    explicit TTestPipe(bool supply)
    {
        ObjectKind = supply ? okSupplyPipe : okReturnPipe;
        FInletTemperature = 70;
        DiameterIndex = 4;
    }
    double PressureLoss() override
    {
        ++Asked;
        // A change of row from the parent's costs its fitting.
        const double transition = Parent && Parent->DiameterIndex != DiameterIndex ? TransitionLoss : 0;
        return (DiameterIndex < RowLoss.size() ? RowLoss[DiameterIndex] : Loss) + transition;
    }
    double TransitionLoss = 0;
    // How often the loss was asked for.
    int Asked = 0;
    // A row already chosen stays, as a pipe continuing its child's run keeps it.
    void SelectDiameter() override
    {
        ++Selections;
        if (DiameterIndex == PipeNoRow) DiameterIndex = Choice;
    }
    double AddedPressure() override { return Controlled; }
    uint32_t AllowedDiameters() override { return Allowed; }
    uint32_t Allowed = 0x0FFFFFFF;
    TDKDzt0* FindFittingByFlags(uint32_t flags, double&) override { return flags == FlaggedMask ? Flagged : nullptr; }
    TDKDzt0* Flagged = nullptr;
    uint32_t FlaggedMask = 0;
    double Loss = 0;
    double Controlled = 0;
    std::vector<double> RowLoss;
    int Selections = 0;
    uint8_t Choice = 1;
    // What the preset collection saw of the run when this pipe was asked for its fittings.
    int PresetCalls = 0;
    bool SawOneReceiver = false;
    void AddPresetItems(TNastDztItems&) override
    {
        ++PresetCalls;
        SawOneReceiver = PresetRunEndsAtOneReceiver;
        if (PresetLoss >= 0) Loss = PresetLoss;
    }
    // The loss the pipe's presets leave it with (none while negative).
    double PresetLoss = -1;
};

class TTestReceiver : public TOdbiornik {
public:
    explicit TTestReceiver(double loss, uint8_t kind = 60)
    {
        ObjectKind = kind;
        PressureLossValue = loss;
        FInletTemperature = 70;
    }
    TDzialka* GetReturnSection() override
    {
        ++ReturnSearches;
        return TOdbiornik::GetReturnSection();
    }
    // How often the return section was searched at the return node.
    int ReturnSearches = 0;
    double PressureLoss() override
    {
        ++Asked;
        return PressureLossValue;
    }
    // How often the loss was asked for.
    int Asked = 0;
};

// A thermostatic valve that reaches any drop at or above its open loss.
class TTestValve : public TDKDzt {
public:
    uint16_t GetRegistrationCode() const override { return 9911; }
    double Kv(int, double) override { return 1.0; }
    double PressureLossFor(int, double, double flow, double limit) override
    {
        Targets.push_back(limit);
        return std::max(limit, flow * flow * 100000);
    }
    void SetExtraValue(double value) override { Extra = value; }
    std::vector<double> Targets;
    double Extra = -1;
};

// A differential-pressure controller of fixed drop.
class TTestController : public TDKDzt {
public:
    uint16_t GetRegistrationCode() const override { return 9912; }
    double FitSetPressure(double required, double) override
    {
        Asked.push_back(required);
        return 5000;
    }
    double MaxSetPressure() const override { return 1e9; }
    void AttachPartner(TDKDzt0* item) override { Partner = item; }
    std::vector<double> Asked;
    TDKDzt0* Partner = nullptr;
};

class PressureNetwork : public ::testing::Test {
public:
    void SetUp() override
    {
        project = std::make_unique<PipeCalcProject>();
        // A run starts with a fresh errors file; the records of earlier tests are no errors of this one.
        Errors16().HasErrors = 0;
        calc = std::make_unique<TCalcObject>(*project->Doc, reporter);
        General().Params.RequiredAuthority = 0;
        General().SourcePressureLoss = 1000;
    }
    void TearDown() override
    {
        calc.reset();
        Clear();
        project.reset();
    }
    TDOgol& General() { return *project->Doc->General; }

    TTestPipe* Pipe(bool supply, double loss, TDzialka* parent = nullptr)
    {
        auto pipe = std::make_unique<TTestPipe>(supply);
        pipe->Loss = loss;
        if (parent) parent->AddChild(pipe.get());
        sections.push_back(std::move(pipe));
        return static_cast<TTestPipe*>(sections.back().get());
    }
    // A receiver below its supply section (its parent) and its return section, found at its
    // return node as the calculation finds it.
    TTestReceiver* Receiver(double loss, TDzialka* supply, TDzialka* back)
    {
        auto receiver = std::make_unique<TTestReceiver>(loss);
        back->AddChild(receiver.get());
        supply->AddChild(receiver.get());
        nodes.push_back(std::make_unique<v16::TConnector>(0, 0));
        v16::TConnector* node = nodes.back().get();
        node->AttachObject(receiver.get());
        node->AttachObject(back);
        receiver->EndNode = node;
        back->StartNode = node;
        sections.push_back(std::move(receiver));
        return static_cast<TTestReceiver*>(sections.back().get());
    }
    // Two radiators on two branches: circuits of 4500 and 4700 Pa.
    void TwoRadiators()
    {
        s0 = Pipe(true, 1000);
        s1 = Pipe(true, 500, s0);
        s2 = Pipe(true, 700, s0);
        b0 = Pipe(false, 1000);
        b1 = Pipe(false, 500, b0);
        b2 = Pipe(false, 500, b0);
        r1 = Receiver(1500, s1, b1);
        r2 = Receiver(1500, s2, b2);
        calc->MainSupply = s0;
        calc->MainReturn = b0;
    }
    // The two radiators with their circuits as the data check makes them (r1 at 1 m, r2 at 31 m),
    // collected from the supply tree.
    void TwoRadiatorCircuits()
    {
        TwoRadiators();
        General().SupplyTemperature = 70;
        General().TemperatureDifference = 20;
        calc->CreateRunCollections();
        for (auto [receiver, height] : {std::pair{r1, 1.0}, std::pair{r2, 31.0}}) {
            receiver->Circuit = new TObieg(receiver, height);
            calc->AllCircuits->Insert(receiver->Circuit);
        }
        calc->CollectMainTreeCircuits();
    }
    std::vector<std::unique_ptr<TErrorItem16>> Posted() { return project->Errors.Items(); }
    // The sections go before the nodes that list them.
    void Clear()
    {
        sections.clear();
        nodes.clear();
    }

    std::vector<std::unique_ptr<v16::TConnector>> nodes;
    std::unique_ptr<PipeCalcProject> project;
    std::vector<std::unique_ptr<TDzialka>> sections;
    TSilentCalcReporter reporter;
    std::unique_ptr<TCalcObject> calc;
    TTestPipe *s0 = nullptr, *s1 = nullptr, *s2 = nullptr, *b0 = nullptr, *b1 = nullptr, *b2 = nullptr;
    TTestReceiver *r1 = nullptr, *r2 = nullptr;
};

TEST_F(PressureNetwork, CircuitSumsGiveTheSourcesAdditionalPressure)
{
    TwoRadiators();
    calc->SumPressureLosses();
    EXPECT_DOUBLE_EQ(r1->CumulativeLoss, 4500);
    EXPECT_DOUBLE_EQ(r2->CumulativeLoss, 4700);
    EXPECT_DOUBLE_EQ(calc->SourcePressureAdd, 4700);
    EXPECT_NEAR(General().GetSummary(6), 4700, 1e-6);
    // The supply tree's cumulative losses run from the source down.
    EXPECT_DOUBLE_EQ(s2->CumulativeLoss, 1700);
    EXPECT_DOUBLE_EQ(b1->CumulativeLoss, 1500);
}

TEST_F(PressureNetwork, WithoutAvailablePressureTheSpareLandsOnTheShorterCircuitsReturn)
{
    TwoRadiators();
    calc->SumPressureLosses();
    calc->DistributeSurplus(b0);
    calc->SetSourceSurplus();
    EXPECT_DOUBLE_EQ(b0->Surplus, 0);
    EXPECT_DOUBLE_EQ(b1->Surplus, 200);
    EXPECT_DOUBLE_EQ(b2->Surplus, 0);
    EXPECT_DOUBLE_EQ(r1->Surplus, 0);
    EXPECT_DOUBLE_EQ(calc->SourcePressureNeeded, 5700);
}

// Each surplus walk shares out the source's pressure of its own time: the available pressure
// where it exceeds the need (source loss 1000 + network 4700), else the need.
TEST_F(PressureNetwork, EachSurplusWalkTakesTheSourcePressureOfItsTime)
{
    TwoRadiators();
    calc->SumPressureLosses();
    for (const double available : {-1e17, 8000.0, 5000.0, 20000.0}) {
        SCOPED_TRACE(available);
        General().AvailablePressure = available;
        calc->DistributeSurplus(s0);
        const double atSource = std::max(available, 5700.0) - 1000;
        EXPECT_DOUBLE_EQ(s0->Surplus, atSource - 4700);
        EXPECT_DOUBLE_EQ(s1->Surplus, 200);
        EXPECT_DOUBLE_EQ(r1->ValvePressure, atSource + r1->CalcValues[2]);
    }
}

TEST_F(PressureNetwork, SourceSurplusAndItsWarning)
{
    struct Case {
        const char* label;
        double available, additional, expected;
        bool warned;
    };
    const Case cases[] = {
        {"far more than needed", 8000, 4700, 2300, true},
        {"below 1.3 times the need", 7400, 4700, 1700, false},
        {"less than needed", 5000, 4700, 0, false},
        {"not given", -1e17, 4700, 0, false},
        // The general data keep the need as a 6-byte real, here a little above it: still no
        // pressure beyond the need.
        {"not given, the need kept rounded up", -1e17, 1694.991176846911, 0, false},
        // The need is subtracted twice when nothing is needed beyond the source.
        {"nothing needed, given", 8000, -300, 7600, false},
        {"nothing needed, not given", -1e17, -300, 300, false},
    };
    TwoRadiators();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        calc->SourcePressureWarned = false;
        General().AvailablePressure = c.available;
        calc->SetAdditionalSourcePressure(c.additional);
        calc->SetSourceSurplus();
        EXPECT_DOUBLE_EQ(b0->Surplus, c.expected);
        const auto posted = Posted();
        ASSERT_EQ(posted.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_EQ(posted[0]->MessageId, 57018);
            EXPECT_EQ(posted[0]->Place, 10);
            EXPECT_EQ(posted[0]->Column, 20);
            EXPECT_DOUBLE_EQ(posted[0]->Value1, 8000);
            EXPECT_DOUBLE_EQ(posted[0]->Value2, 5700);
            std::string text;
            posted[0]->GetText(text);
            EXPECT_NE(text.find("8000"), std::string::npos) << text;
            EXPECT_NE(text.find("5700"), std::string::npos) << text;
        }
    }
}

TEST_F(PressureNetwork, Warning57018ComesOncePerRun)
{
    TwoRadiators();
    General().AvailablePressure = 8000;
    for (int pass = 0; pass < 3; ++pass) {
        calc->SumPressureLosses();
        calc->DistributeSurplus(b0);
        calc->SetSourceSurplus();
    }
    EXPECT_EQ(Posted().size(), 1u);
    EXPECT_DOUBLE_EQ(b0->Surplus, 2300);
}

TEST_F(PressureNetwork, ValveAuthorityDropsOnTheReceiversWithValves)
{
    TwoRadiators();
    auto valve = std::make_unique<TTestValve>();
    TTestValve* v = valve.get();
    r1->SetValveData(std::move(valve));
    r1->VolumeFlow = 0.5;
    General().MinThermostaticLoss = 30000;
    // Off: the summation only clears the valve's extra drop.
    calc->SumPressureLosses();
    EXPECT_EQ(v->Extra, 0);
    EXPECT_TRUE(v->Targets.empty());

    General().Params.RequiredAuthority = 1;
    calc->SumPressureLosses();
    // 0.5 m3/h through Kv 1.0 loses 25000 Pa open: 5000 Pa more reach the 30000 Pa asked for.
    ASSERT_FALSE(v->Targets.empty());
    EXPECT_DOUBLE_EQ(v->Targets.front(), 30000);
    EXPECT_NEAR(v->Extra, 5000, 1e-6);
    EXPECT_NEAR(r1->OwnLoss, 6500, 1e-6);
    EXPECT_NEAR(calc->SourcePressureAdd, 1500 + 6500 + 1500, 1e-6);
    // The radiator without a valve takes no part.
    EXPECT_DOUBLE_EQ(r2->OwnLoss, 1500);
}

TEST_F(PressureNetwork, ValveTargetIsTheAuthorityShareOrTheLeastDrop)
{
    CalcAuthorityLimit = General().MinAuthority + 0.004;
    struct Case {
        double least, target;
    };
    // The source pressure the valves work against is the main supply's 4700 Pa.
    const Case cases[] = {{1000, 0.304 * 4700}, {2000, 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.least);
        Clear();
        TwoRadiators();
        auto valve = std::make_unique<TTestValve>();
        TTestValve* v = valve.get();
        r1->SetValveData(std::move(valve));
        r1->VolumeFlow = 0.05;
        General().MinThermostaticLoss = c.least;
        General().Params.RequiredAuthority = 1;
        General().SetSummary(6, 0);
        calc->SumPressureLosses();
        ASSERT_FALSE(v->Targets.empty());
        EXPECT_NEAR(v->Targets.front(), c.target, 1e-9);
    }
}

TEST_F(PressureNetwork, ControllerLoopTakesTheSignalLinesGravity)
{
    struct Case {
        const char* label;
        bool onSupply;
    };
    const Case cases[] = {{"controller on the run", true}, {"controller on the partner run", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Clear();
        TwoRadiators();
        TTestPipe* source = Pipe(true, 0);
        source->FHeightDifference = 1;
        calc->HeatSource = source;
        s0->FHeightDifference = 3;
        b0->FHeightDifference = 3;
        s1->Partner = b1;
        b1->Partner = s1;
        s1->StateFlags |= 1;
        General().Params.GravityShare = 50;
        auto valve = std::make_unique<TTestValve>();
        r1->SetValveData(std::move(valve));
        TTestController controller;
        TTestValve signal;
        TTestPipe* carrier = c.onSupply ? s1 : b1;
        TTestPipe* point = c.onSupply ? b1 : s1;
        carrier->StateFlags |= 0x10;
        carrier->Flagged = &controller;
        carrier->FlaggedMask = 4096;
        point->StateFlags |= 0x4000000;
        point->Flagged = &signal;
        point->FlaggedMask = 32;

        EXPECT_DOUBLE_EQ(calc->ControllerLoop(s1), 5000);
        EXPECT_EQ(controller.Partner, &signal);
        EXPECT_TRUE(s1->StateFlags & 0x40);
        // Without the authority option the loop's receivers only learn their controller.
        EXPECT_EQ(r1->Stabiliser, &controller);
        EXPECT_EQ(r1->StabiliserSection, carrier);
        EXPECT_NEAR(r1->CalcValues[3], 7 * 998.2 * 9.81 * 0.5, 1e-6);
        EXPECT_TRUE(r1->StateFlags & 0x4);
        EXPECT_EQ(r2->StabiliserSection, nullptr);
        // The loop's upper end carries the controller's drop.
        EXPECT_DOUBLE_EQ(s1->OwnLoss, 5000);
        ASSERT_EQ(controller.Asked.size(), 1u);
        EXPECT_NEAR(controller.Asked[0], 7 * 998.2 * 9.81 * 0.5, 1e-6);
    }
}

TEST_F(PressureNetwork, ThePlainPassLeavesTheControlledLoopAlone)
{
    TwoRadiators();
    s1->Partner = b1;
    b1->Partner = s1;
    s1->StateFlags |= 1;
    TTestController controller;
    TTestValve signal;
    s1->StateFlags |= 0x10;
    s1->Flagged = &controller;
    s1->FlaggedMask = 4096;
    b1->StateFlags |= 0x8;
    b1->Flagged = &signal;
    b1->FlaggedMask = 32;
    std::vector<TTestValve*> valves;
    for (TTestReceiver* r : {r1, r2}) {
        auto valve = std::make_unique<TTestValve>();
        valves.push_back(valve.get());
        r->SetValveData(std::move(valve));
        r->VolumeFlow = 0.05;
    }
    General().Params.RequiredAuthority = 1;
    General().MinThermostaticLoss = 1000;
    const uint32_t savedMarks = CalcSectionMarks;
    CalcSectionMarks |= 0x10;
    calc->SumPressureLosses();
    CalcSectionMarks = savedMarks;
    // The loop set the first radiator's valve and its links; the plain pass set only the second's.
    EXPECT_EQ(r1->StabiliserSection, s1);
    EXPECT_EQ(r1->Stabiliser, &controller);
    EXPECT_EQ(r2->StabiliserSection, nullptr);
    EXPECT_GT(valves[0]->Extra, 0);
    EXPECT_GT(valves[1]->Extra, 0);
    EXPECT_FALSE(controller.Asked.empty());
}

TEST_F(PressureNetwork, SurplusOffLeavesEverySectionWithout)
{
    TwoRadiators();
    calc->SurplusOff = true;
    calc->SumPressureLosses();
    calc->DistributeSurplus(b0);
    for (TDzialka* s : {static_cast<TDzialka*>(b0), static_cast<TDzialka*>(b1), static_cast<TDzialka*>(b2)})
        EXPECT_EQ(s->Surplus, 0);
}

TEST_F(PressureNetwork, GravityCreditOfAReceiver)
{
    TwoRadiators();
    r1->FHeightDifference = 3;
    General().Params.GravityShare = 50;
    calc->SumPressureLosses();
    // The receiver's own head, half of it counted, lowers its circuit.
    const double head = r1->GravityPressure();
    EXPECT_GT(head, 25000);
    EXPECT_NEAR(r1->CalcValues[2], -head / 2, 1e-6);
    EXPECT_NEAR(r1->OwnLoss, 1500 + head / 2, 1e-6);

    // Both main sections start from half the heat source's rise.
    TTestPipe* source = Pipe(true, 0);
    source->FHeightDifference = 2;
    calc->HeatSource = source;
    calc->SumPressureLosses();
    const double half = 9.81 * HeatCarrierDensity(70);
    EXPECT_NEAR(s0->GravitySum, half, 1e-6);
    EXPECT_NEAR(b0->GravitySum, half, 1e-6);
    EXPECT_NEAR(r1->CalcValues[2], -(half + head + half) / 2, 1e-6);
}

TEST_F(PressureNetwork, CorrectionAndPresetsFindTheCircuitsGravityDifferenceAndSurplus)
{
    TwoRadiatorCircuits();
    // (987.67 - 977.598) x 9.81 Pa per metre between the return and the supply water.
    const double difference = 30 * (HeatCarrierDensity(50) - HeatCarrierDensity(70)) * 9.81;
    ASSERT_GT(difference, 2800);

    struct Case {
        const char* label;
        uint8_t skip;
        double difference, surplus1, surplus2;
    };
    // Each receiver's own loss and those of its unbranched supply and return pipes:
    // r1 1500 + 500 + 500, r2 1500 + 700 + 500.
    const Case cases[] = {
        {"counted", 0, difference, difference - 2500, difference - 2700},
        {"switched off", 1, 0, 0, 0},
    };
    for (const Case& c : cases)
        for (int stage = 0; stage < 2; ++stage) {
            SCOPED_TRACE(std::string(c.label) + (stage == 0 ? ", correction" : ", presets"));
            General().Params.SkipMinPresetLoss = c.skip;
            calc->GravityDifference = -1;
            r1->SetGravitySurplus(-1);
            r2->SetGravitySurplus(-1);
            if (stage == 0)
                calc->CorrectDiameters(true);
            else
                calc->SelectValvesAndPresets();
            EXPECT_NEAR(calc->GravityDifference, c.difference, 1e-9);
            EXPECT_NEAR(r1->GravitySurplus(), c.surplus1, 1e-9);
            EXPECT_NEAR(r2->GravitySurplus(), c.surplus2, 1e-9);
        }

    // The summation hands out the difference it is given; circuits above their losses get none.
    calc->GravityDifference = 2600;
    calc->SumPressureLosses();
    EXPECT_DOUBLE_EQ(r1->GravitySurplus(), 100);
    EXPECT_DOUBLE_EQ(r2->GravitySurplus(), 0);
}

// The two radiators with their circuits, and a gravity difference to hand out.
class CircuitNetwork : public PressureNetwork {
public:
    void Build()
    {
        TwoRadiatorCircuits();
        calc->GravityDifference = 3000;
    }
    // Built afresh for a case of a table, the controllers' mark set among the run's marks or not.
    void Rebuild(bool controllers, uint32_t marks)
    {
        Clear();
        Build();
        CalcSectionMarks = controllers ? marks | 0x10 : marks & ~0x10u;
    }
    // Columns of water that the receivers' gravity credits (CalcValues[2]) count.
    void RaisePipes()
    {
        for (auto [pipe, height] : {std::pair{s0, 2.0}, {s1, 3.0}, {s2, 3.5}, {b0, -2.0}, {b2, -2.5}})
            pipe->FHeightDifference = height;
    }
    std::vector<TTestPipe*> Pipes() const { return {s0, s1, s2, b0, b1, b2}; }
};

// The circuits' step asks for the pipes of every circuit before the walks do; the walks take those
// answers. Each summation must come out as the walks alone make it, whether the circuits' step, a
// controller's loop or neither is there, and asks each pipe for its loss once per summation where
// no controller is marked. Each receiver's return section is searched once per summation.
TEST_F(CircuitNetwork, ASummationAsksEachPipeOnceAndSumsAsTheWalksAlone)
{
    Build();
    struct Case {
        const char* label;
        bool circuits, controllers;
        double surplus1, surplus2;
        int circuitPipeAsks;
    };
    // r1's circuit loses 1500 + 500 + 500, r2's 1500 + 700 + 500 (s0 and b0 branch: not theirs).
    const Case cases[] = {
        {"walks alone", false, false, -1, -1, 1},
        {"circuits' step first", true, false, 500, 300, 1},
        {"controllers marked", true, true, 500, 300, 2},
    };
    const uint32_t savedMarks = CalcSectionMarks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (!c.circuits) calc->MainTreeCircuits->DeleteAll();
        if (c.circuits) calc->CollectMainTreeCircuits();
        CalcSectionMarks = c.controllers ? savedMarks | 0x10 : savedMarks & ~0x10u;
        for (TTestReceiver* r : {r1, r2}) {
            r->SetGravitySurplus(-1);
            r->ReturnSearches = 0;
        }
        for (TTestPipe* p : Pipes()) p->Asked = 0;
        calc->SumPressureLosses();
        EXPECT_DOUBLE_EQ(r1->CumulativeLoss, 4500);
        EXPECT_DOUBLE_EQ(r2->CumulativeLoss, 4700);
        EXPECT_DOUBLE_EQ(calc->SourcePressureAdd, 4700);
        EXPECT_DOUBLE_EQ(s2->CumulativeLoss, 1700);
        EXPECT_DOUBLE_EQ(b1->CumulativeLoss, 1500);
        for (TTestPipe* p : Pipes()) EXPECT_DOUBLE_EQ(p->OwnLoss, p->Loss);
        EXPECT_DOUBLE_EQ(r1->GravitySurplus(), c.surplus1);
        EXPECT_DOUBLE_EQ(r2->GravitySurplus(), c.surplus2);
        for (TTestPipe* p : {s1, s2, b1, b2}) EXPECT_EQ(p->Asked, c.circuitPipeAsks);
        for (TTestPipe* p : {s0, b0}) EXPECT_EQ(p->Asked, 1);
        for (TTestReceiver* r : {r1, r2}) EXPECT_EQ(r->ReturnSearches, 1);
    }
    CalcSectionMarks = savedMarks;
}

// A radiator's or another receiver's loss is asked once per summation, by the circuits' step, and
// the supply walk takes that answer; the next summation asks again and works with a loss changed in
// between. Receivers of other kinds, and every receiver while a controller is marked, are asked by
// both.
TEST_F(CircuitNetwork, ASummationAsksAReceiverOnceAndTheNextOneAgain)
{
    struct Case {
        const char* label;
        uint8_t kind;
        bool controllers;
        int asks;
    };
    const Case cases[] = {
        {"radiator", okRadiator, false, 1},
        {"other receiver", okOtherReceiver, false, 1},
        {"floor heating", okFloorHeating, false, 2},
        {"radiator, a controller marked", okRadiator, true, 2},
    };
    const uint32_t savedMarks = CalcSectionMarks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Rebuild(c.controllers, savedMarks);
        for (TTestReceiver* r : {r1, r2}) r->ObjectKind = c.kind;
        calc->SumPressureLosses();
        for (TTestReceiver* r : {r1, r2}) EXPECT_EQ(r->Asked, c.asks);
        EXPECT_DOUBLE_EQ(r1->OwnLoss, 1500);
        EXPECT_DOUBLE_EQ(r1->CumulativeLoss, 4500);
        r1->PressureLossValue = 1700;
        calc->SumPressureLosses();
        for (TTestReceiver* r : {r1, r2}) EXPECT_EQ(r->Asked, 2 * c.asks);
        EXPECT_DOUBLE_EQ(r1->OwnLoss, 1700);
        EXPECT_DOUBLE_EQ(r1->CumulativeLoss, 4700);
        EXPECT_DOUBLE_EQ(r1->GravitySurplus(), 3000 - (1700 + 500 + 500));
    }
    CalcSectionMarks = savedMarks;
}

// A pipe's loss that changes between two summations (a preset, a smaller row) is the new one in the
// second, and so is a receiver's return connection moved to another pipe: nothing kept by the
// first is taken, whether the circuits' step asks for the pipe again or not.
TEST_F(CircuitNetwork, ALossOrReturnChangedBetweenSummationsIsTheNewOne)
{
    struct Case {
        const char* label;
        bool circuitsAgain, controllers, moveReturn;
    };
    const Case cases[] = {
        {"circuits again", true, false, false},
        {"no circuits the second time", false, false, false},
        {"a controller marked the second time", true, true, false},
        {"return moved, circuits again", true, false, true},
        {"return moved, no circuits the second time", false, false, true},
        {"return moved, a controller marked the second time", true, true, true},
    };
    const uint32_t savedMarks = CalcSectionMarks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Clear();
        Build();
        CalcSectionMarks = savedMarks & ~0x10u;
        calc->SumPressureLosses();
        ASSERT_DOUBLE_EQ(b1->OwnLoss, 500);
        ASSERT_DOUBLE_EQ(s1->OwnLoss, 500);
        b1->Loss = 700;
        s1->Loss = 600;
        if (c.moveReturn) {
            // r1's return node now joins b2 (500 Pa, 1500 Pa back to the source) instead of b1.
            r1->EndNode->DetachObject(b1);
            r1->EndNode->AttachObject(b2);
            b2->EndNode = r1->EndNode;
        }
        if (!c.circuitsAgain) calc->MainTreeCircuits->DeleteAll();
        if (c.controllers) CalcSectionMarks |= 0x10;
        calc->SumPressureLosses();
        EXPECT_DOUBLE_EQ(b1->OwnLoss, 700);
        EXPECT_DOUBLE_EQ(s1->OwnLoss, 600);
        const double back = c.moveReturn ? 500 : 700;
        EXPECT_DOUBLE_EQ(r1->CumulativeLoss, 1000 + 600 + 1500 + back + 1000);
        if (c.circuitsAgain) { EXPECT_DOUBLE_EQ(r1->GravitySurplus(), 3000 - (1500 + 600 + back)); }
    }
    CalcSectionMarks = savedMarks;
}

// The presets between the valve step's two summations throttle a return run: the second summation
// works with the throttled loss.
TEST_F(CircuitNetwork, TheValveStepsSecondSummationTakesTheReturnPresets)
{
    Build();
    b1->PresetLoss = 800;
    calc->SelectValvesAndPresets();
    EXPECT_EQ(b1->PresetCalls, 1);
    EXPECT_DOUBLE_EQ(b1->OwnLoss, 800);
    EXPECT_DOUBLE_EQ(r1->CumulativeLoss, 1000 + 500 + 1500 + 800 + 1000);
    // The circuits' step of the second summation counted the throttled return too.
    ASSERT_GT(calc->GravityDifference, 2800);
    EXPECT_DOUBLE_EQ(r1->GravitySurplus(), calc->GravityDifference - (1500 + 500 + 800));
}

// The valve step's second summation takes the first one's pipe losses only where nothing may have
// changed them: every run the return pass presets is asked again (here each return run, having no
// partner), whether its presets changed its loss (b1) or not, and with a controller marked or the
// authorities required every pipe is asked in both summations. The gravity the second summation
// leaves, carried or summed, is what a summation of its own sums.
TEST_F(CircuitNetwork, TheValveStepsSecondSummationAsksAgainWhatMayHaveChanged)
{
    struct Case {
        const char* label;
        bool preset, controllers, authority;
        // Asks of s1 and s2, of b0, b1 and b2, of s0.
        int branchAsks, returnAsks, s0Asks;
    };
    const Case cases[] = {
        {"no presets", false, false, false, 1, 2, 1},
        {"a preset on b1", true, false, false, 1, 2, 1},
        {"a controller marked", false, true, false, 4, 4, 2},
        {"authorities required", false, false, true, 2, 2, 2},
    };
    const uint32_t savedMarks = CalcSectionMarks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Rebuild(c.controllers, savedMarks);
        General().Params.RequiredAuthority = c.authority;
        if (c.preset) b1->PresetLoss = 800;
        RaisePipes();
        calc->SelectValvesAndPresets();
        // Both summations walk one record of the trees: the return sections are searched once.
        for (TTestReceiver* r : {r1, r2}) EXPECT_EQ(r->ReturnSearches, 1);
        EXPECT_EQ(s0->Asked, c.s0Asks);
        EXPECT_EQ(b0->Asked, 2);
        for (TTestPipe* p : {s1, s2}) EXPECT_EQ(p->Asked, c.branchAsks);
        for (TTestPipe* p : {b1, b2}) EXPECT_EQ(p->Asked, c.returnAsks);
        const double back = c.preset ? 800 : 500;
        EXPECT_DOUBLE_EQ(b1->OwnLoss, back);
        EXPECT_NEAR(r1->CumulativeLoss + r1->CalcValues[2], 1000 + 500 + 1500 + back + 1000, 1e-6);
        EXPECT_NEAR(r2->CumulativeLoss + r2->CalcValues[2], 1000 + 700 + 1500 + 500 + 1000, 1e-6);

        const std::vector<TDzialka*> all{s0, s1, s2, b0, b1, b2, r1, r2};
        std::vector<double> gravity;
        for (TDzialka* x : all) gravity.push_back(x->GravitySum);
        const double credit1 = r1->CalcValues[2], credit2 = r2->CalcValues[2];
        ASSERT_LT(credit1, -1000);
        ASSERT_LT(credit2, -1000);
        calc->SumPressureLosses();
        for (size_t i = 0; i < all.size(); ++i) EXPECT_DOUBLE_EQ(all[i]->GravitySum, gravity[i]) << i;
        EXPECT_DOUBLE_EQ(r1->CalcValues[2], credit1);
        EXPECT_DOUBLE_EQ(r2->CalcValues[2], credit2);
    }
    CalcSectionMarks = savedMarks;
    General().Params.RequiredAuthority = 0;
}

// The valve step's second summation, after a return pass that changed nothing but surpluses,
// stands as a full summation leaves every value, with the circuits' gravity surplus worked out
// from the losses the first one asked (no receiver is asked again).
// A pipe forgotten since the first, a stage that vouches for its pipes only, a receiver of a kind
// whose loss may follow the surplus walk, or controllers: each makes it sum again, and a loss
// changed in between shows.
TEST_F(CircuitNetwork, AfterSurplusesOnlyTheSummationStandsAsAFullOne)
{
    struct Case {
        const char* label;
        bool surplusesOnly, forget, otherKind, controllers;
    };
    const Case cases[] = {
        {"surpluses only", true, false, false, false},
        {"a pipe forgotten", true, true, false, false},
        {"pipes unchanged only", false, false, false, false},
        {"a receiver of another kind", true, false, true, false},
        {"controllers marked", true, false, false, true},
    };
    const uint32_t savedMarks = CalcSectionMarks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Rebuild(c.controllers, savedMarks);
        if (c.otherKind) r2->ObjectKind = okFloorHeating;
        RaisePipes();
        const std::vector<TDzialka*> all{s0, s1, s2, b0, b1, b2, r1, r2};
        const auto values = [&] {
            std::vector<double> v;
            for (TDzialka* x : all) v.insert(v.end(), {x->CumulativeLoss, x->OwnLoss, x->GravitySum});
            for (TTestReceiver* r : {r1, r2}) v.insert(v.end(), {r->CalcValues[2], r->GravitySurplus()});
            v.push_back(calc->SourcePressureAdd);
            return v;
        };
        std::vector<double> standing;
        {
            const TUnchangedTrees unchanged;
            TCarriedPipeLosses carried;
            // As the valve step: the first summation leaves the circuits' step to the second.
            PressureSumAndDistribute(*calc, calc->MainReturn, !c.controllers);
            if (c.forget) {
                b1->Loss = 800;
                carried.Forget(*b1);
            }
            if (!c.surplusesOnly || c.otherKind) r2->PressureLossValue = 1600;
            if (c.surplusesOnly)
                carried.SurplusesOnly();
            else
                carried.Unchanged();
            for (TTestReceiver* r : {r1, r2}) r->SetGravitySurplus(-1);
            const int asked = r1->Asked;
            PressureSumAndDistribute(*calc, calc->MainSupply);
            standing = values();
            const bool stands = c.surplusesOnly && !c.forget && !c.otherKind && !c.controllers;
            EXPECT_EQ(r1->Asked > asked, !stands);
        }
        EXPECT_NE(r1->GravitySurplus(), -1);
        EXPECT_NE(r2->GravitySurplus(), -1);
        // A summation of its own, outside any stage, asks everything afresh.
        calc->SumPressureLosses();
        EXPECT_EQ(standing, values());
        EXPECT_DOUBLE_EQ(b1->OwnLoss, c.forget ? 800 : 500);
        EXPECT_DOUBLE_EQ(r2->OwnLoss + r2->CalcValues[2], r2->PressureLossValue);
    }
    CalcSectionMarks = savedMarks;
}

// A branch added between two stages (or two summations outside any) is walked by the second: no
// stage walks trees another recorded, though each stage walks the same records in every summation.
TEST_F(CircuitNetwork, ABranchAddedBetweenStagesIsWalkedByTheSecond)
{
    struct Case {
        const char* label;
        int stage;
    };
    const Case cases[] = {{"summations alone", 0}, {"valve step", 1}, {"size correction", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Clear();
        Build();
        const auto run = [&] {
            if (c.stage == 0) {
                calc->SumPressureLosses();
                calc->DistributeSurplus(calc->MainSupply);
            } else if (c.stage == 1) {
                calc->SelectValvesAndPresets();
            } else {
                calc->CorrectDiameters(false);
            }
        };
        run();
        ASSERT_DOUBLE_EQ(calc->SourcePressureAdd, 4700);
        // A third branch whose circuit loses 1000 + 900 + 2000 + 800 + 1000.
        TTestPipe* s3 = Pipe(true, 900, s0);
        TTestPipe* b3 = Pipe(false, 800, b0);
        TTestReceiver* r3 = Receiver(2000, s3, b3);
        r3->Surplus = s3->Surplus = -1;
        run();
        EXPECT_DOUBLE_EQ(r3->CumulativeLoss, 5700);
        EXPECT_DOUBLE_EQ(s3->OwnLoss, 900);
        EXPECT_DOUBLE_EQ(calc->SourcePressureAdd, 5700);
        // The surplus walk below the supply reached the new branch too.
        EXPECT_NE(s3->Surplus, -1);
        EXPECT_NE(r3->Surplus, -1);
    }
}

// A tree of the walk tests from a compact text: P a pipe, R a receiver, Z a mixing zone, X another
// section, each followed by its children in parentheses.
class TextTree {
public:
    explicit TextTree(const std::string& text)
    {
        size_t at = 0;
        Root = Parse(text, at);
    }
    TDzialka* Root = nullptr;
    std::vector<std::unique_ptr<TDzialka>> Sections;

private:
    TDzialka* Parse(const std::string& text, size_t& at)
    {
        const char kind = text[at++];
        std::unique_ptr<TDzialka> s;
        if (kind == 'R')
            s = std::make_unique<TTestReceiver>(0);
        else if (kind == 'Z')
            s = std::make_unique<TStrefaZmiesz>(nullptr, 1);
        else
            s = std::make_unique<TTestPipe>(true);
        if (kind == 'X') s->ObjectKind = 70;
        TDzialka* section = s.get();
        Sections.push_back(std::move(s));
        if (at < text.size() && text[at] == '(') {
            ++at;
            while (text[at] != ')') section->AddChild(Parse(text, at));
            ++at;
        }
        return section;
    }
};

// The recorded order walks as the recursion does: the same sections in the same order as
// ForEachSectionOfTree, the same calls on the way down and back, and nothing below a section the
// walk does not go below, on every tree of the table and with every rule of going below.
TEST(SectionOrder, WalksAsTheRecursion)
{
    std::string chain = "P";
    for (int i = 0; i < 300; ++i) chain += "(P";
    chain += "(R)" + std::string(300, ')');
    const std::string trees[] = {
        "P",
        "R",
        "P(R)",
        "P(P(R)P(R))",
        "P(P(P(R)P(Z)R)P(X(P(R)))P)",
        "X(P(R))",
        "P(R(P(R))P(R))",
        "P(P(P(P(R))P(R)P(R))P(P(R)))",
        chain,
    };
    using TEntry = TSectionOrder::TEntry;
    // Which sections the walk goes below, by their number in walk order.
    const std::function<bool(int, const TDzialka&)> rules[] = {
        [](int, const TDzialka&) { return true; },
        [](int, const TDzialka& s) { return calcwalks::IsPipe(s); },
        [](int n, const TDzialka&) { return n % 3 != 1; },
        [](int n, const TDzialka&) { return n != 0; },
        [](int, const TDzialka& s) { return s.Children.size() != 2; },
    };
    for (const std::string& text : trees) {
        SCOPED_TRACE(text.substr(0, 40));
        const TextTree tree(text);
        TSectionOrder order;
        order.Record(tree.Root);

        std::vector<TDzialka*> expected;
        ForEachSectionOfTree(tree.Root, false, [&](TDzialka& s) { expected.push_back(&s); });
        std::vector<TDzialka*> recorded;
        for (const TEntry& e : order.Entries()) {
            recorded.push_back(e.Section);
            EXPECT_EQ(e.Pipe, calcwalks::IsPipe(*e.Section));
            EXPECT_EQ(e.Receiver(), dynamic_cast<TOdbiornik*>(e.Section));
            EXPECT_EQ(e.IsZone, dynamic_cast<TStrefaZmiesz*>(e.Section) != nullptr);
        }
        EXPECT_EQ(recorded, expected);
        std::map<const TDzialka*, int> number;
        for (size_t i = 0; i < expected.size(); ++i) number[expected[i]] = static_cast<int>(i);

        for (size_t r = 0; r < std::size(rules); ++r) {
            SCOPED_TRACE("rule " + std::to_string(r));
            const auto& below = rules[r];
            std::vector<std::pair<char, const TDzialka*>> recursive, flat;
            const std::function<void(TDzialka&)> walk = [&](TDzialka& s) {
                recursive.emplace_back('>', &s);
                if (!below(number[&s], s)) return;
                if (calcwalks::IsPipe(s))
                    for (TDzialka* child : s.Children) walk(*child);
                recursive.emplace_back('<', &s);
            };
            walk(*tree.Root);
            order.Walk(
                [&](const TEntry& e) {
                    flat.emplace_back('>', e.Section);
                    return below(number[e.Section], *e.Section);
                },
                [&](const TEntry& e) { flat.emplace_back('<', e.Section); });
            EXPECT_EQ(flat, recursive);
        }
    }
    // No root, no entries and no calls.
    TSectionOrder none;
    none.Record(nullptr);
    int calls = 0;
    none.Walk([&](const TEntry&) { return ++calls > 0; }, [&](const TEntry&) { ++calls; });
    EXPECT_TRUE(none.Entries().empty());
    EXPECT_EQ(calls, 0);
}

// A record is regular while every section's parent is the entry it was reached from and every pipe
// is of the root's kind; its pipes are regular while that holds of the pipes, whatever parent a
// receiver has (one met from its return section hangs below its supply section).
TEST(SectionOrder, RegularAndPipesRegular)
{
    // Sections in text order: 0 P (root), 1 P, 2 R, 3 P, 4 R.
    struct Case {
        const char* label;
        std::function<void(std::vector<std::unique_ptr<TDzialka>>&)> change;
        bool regular, pipesRegular;
    };
    const Case cases[] = {
        {"as built", [](auto&) {}, true, true},
        {"a receiver below another pipe", [](auto& s) { s[2]->Parent = s[3].get(); }, false, true},
        {"a receiver without parent", [](auto& s) { s[4]->Parent = nullptr; }, false, true},
        {"a pipe below another pipe", [](auto& s) { s[3]->Parent = s[1].get(); }, false, false},
        {"a pipe of another kind", [](auto& s) { s[1]->ObjectKind = okReturnPipe; }, false, false},
        {"a root with a parent", [](auto& s) { s[0]->Parent = s[4].get(); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TextTree tree("P(P(R)P(R))");
        c.change(tree.Sections);
        TSectionOrder order;
        order.Record(tree.Root);
        ASSERT_EQ(order.Entries().size(), 5u);
        EXPECT_EQ(order.Regular(), c.regular);
        EXPECT_EQ(order.PipesRegular(), c.pipesRegular);
    }
}

// The run reduction on a single supply run down to a receiver, with the return run as partner.
class RunReduction : public PressureNetwork {
public:
    void Build(double flowPerHour)
    {
        s0 = Pipe(true, 0);
        s0->RowLoss = {1600, 800, 400, 200, 100};
        s0->VolumeFlow = flowPerHour;
        b0 = Pipe(false, 0);
        b0->RowLoss = {1600, 800, 400, 200, 100};
        s0->Partner = b0;
        r1 = Receiver(1000, s0, b0);
        calc->MainSupply = s0;
        calc->MainReturn = b0;
    }
};

TEST_F(RunReduction, LargerRowsAreTriedAgainstTheReducedSurplus)
{
    struct Case {
        double surplus;
        int row;
    };
    // Rows 0..4 lose 1600, 800, 400, 200, 100 Pa on each side: row 2 costs 600, row 3 200 more.
    const Case cases[] = {{100, 4}, {200, 3}, {600, 2}, {700, 2}, {800, 3}, {1400, 1}, {6000, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surplus);
        Clear();
        Build(0.01);
        calc->DiametersChanged = false;
        calc->ReduceRunSizes(s0, c.surplus);
        EXPECT_EQ(s0->DiameterIndex, c.row);
        EXPECT_EQ(b0->DiameterIndex, c.row);
        EXPECT_EQ(calc->DiametersChanged, c.row != 4);
    }
}

// Only rows from the largest row at the run's end up to below the run's own, allowed by every
// section of both runs, are tried; where none is left the run stays and its losses are not asked.
TEST_F(RunReduction, OnlyRowsEverySectionAllowsAboveTheEndsRowAreTried)
{
    struct Case {
        const char* label;
        uint32_t supplyAllowed, returnAllowed;
        uint8_t endRow;
        int row;
    };
    // Rows 0..4 lose 1600, 800, 400, 200, 100 Pa on each side, the surplus 6000 Pa takes any.
    const Case cases[] = {
        {"all allowed", 0x1F, 0x1F, PipeNoRow, 3},
        {"only row 2 on the supply", 0x14, 0x1F, PipeNoRow, 2},
        {"only row 1 on the return", 0x1F, 0x12, PipeNoRow, 1},
        {"the sides allow different rows", 0x13, 0x1C, PipeNoRow, 4},
        {"only the run's own row", 0x10, 0x1F, PipeNoRow, 4},
        {"none", 0, 0x1F, PipeNoRow, 4},
        {"the end's row 3 is the lowest", 0x1F, 0x1F, 3, 3},
        {"the end's row 2 and row 2 not allowed", 0x1B, 0x1F, 2, 3},
        {"the end's row is the run's own", 0x1F, 0x1F, 4, 4},
        {"the end's row is larger", 0x1F, 0x1F, 6, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Clear();
        Build(0.01);
        s0->Allowed = c.supplyAllowed;
        b0->Allowed = c.returnAllowed;
        r1->DiameterIndex = c.endRow;
        calc->DiametersChanged = false;
        calc->ReduceRunSizes(s0, 6000);
        EXPECT_EQ(s0->DiameterIndex, c.row);
        EXPECT_EQ(b0->DiameterIndex, c.row);
        EXPECT_EQ(calc->DiametersChanged, c.row != 4);
        // The rows tried ask every loss; a row unchanged because none was left asks none.
        if (c.row == 4) { EXPECT_EQ(s0->Asked + b0->Asked, 0); }
    }
}

TEST_F(RunReduction, MarkedRunsAreNeverReduced)
{
    struct Case {
        const char* label;
        bool onPartner;
        uint32_t mark;
    };
    const Case cases[] = {{"fixed size", false, 0x80}, {"fixed size on the return", true, 0x80},
                          {"controller", false, 0x10}, {"controller on the return", true, 0x10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Clear();
        Build(0.01);
        (c.onPartner ? static_cast<TDzialka*>(b0) : s0)->StateFlags |= c.mark;
        calc->ReduceRunSizes(s0, 1e6);
        EXPECT_EQ(s0->DiameterIndex, 4);
        EXPECT_EQ(b0->DiameterIndex, 4);
    }
}

TEST_F(RunReduction, ARowTooFastForItsLimitIsNeverTaken)
{
    // Only row 0 costs more; 0.434 m3/h runs at 0.6 m/s there, above its 0.5 m/s.
    for (const double flow : {0.1, 0.434}) {
        SCOPED_TRACE(flow);
        Clear();
        Build(flow);
        s0->RowLoss = {1600, 100, 100, 100, 100};
        b0->RowLoss = {100, 100, 100, 100, 100};
        calc->ReduceRunSizes(s0, 1500);
        EXPECT_EQ(s0->DiameterIndex, flow < 0.2 ? 0 : 4);
    }
}

TEST_F(RunReduction, ALossThatIsNoNumberChangesNothing)
{
    Build(0.01);
    s0->RowLoss = {NAN, NAN, NAN, NAN, 100};
    calc->ReduceRunSizes(s0, 1e6);
    EXPECT_EQ(s0->DiameterIndex, 4);
}

TEST_F(RunReduction, CorrectionEndsWithSmallerRowsAndSinglePassChangesNone)
{
    Build(0.01);
    General().AvailablePressure = 5000;
    calc->CorrectDiameters(true);
    EXPECT_EQ(s0->DiameterIndex, 4);
    EXPECT_EQ(b0->DiameterIndex, 4);
    EXPECT_DOUBLE_EQ(b0->Surplus, 5000 - 1000 - 1200);

    calc->CorrectDiameters();
    EXPECT_LT(s0->DiameterIndex, 4);
    EXPECT_EQ(s0->DiameterIndex, b0->DiameterIndex);
    EXPECT_EQ(reporter.Texts.back(), "Коррекция диаметров трубопроводов.");
}

// The correction's passes over branching runs (one of two sections) reduce as the same passes
// do when each run is asked by itself, walking the tree anew: over several pressures and losses,
// with branches whose loss counts the change from their parent's row too, and again after the
// tree has changed between two corrections.
TEST_F(PressureNetwork, CorrectionPassesReduceAsEachRunAskedAlone)
{
    struct Case {
        const char* label;
        double available, branchScale, sideScale;
        // The loss of the branches' change from the first run's row.
        double transition = 0;
    };
    const Case cases[] = {{"little pressure", 3500, 1, 1},     {"some pressure", 5000, 1, 1},
                          {"much pressure", 12000, 1, 1},      {"costly long branch", 8000, 3, 0.5},
                          {"costly short branch", 8000, 0.5, 3}, {"no pressure given", -1e17, 1, 2},
                          {"some pressure, row changes cost", 5000, 1, 1, 150},
                          {"much pressure, row changes cost", 12000, 1, 1, 60},
                          {"costly short branch, row changes cost", 8000, 0.5, 3, 90}};
    struct TNet {
        std::vector<TDzialka*> all;
        TTestPipe *s1 = nullptr, *b1 = nullptr;
    };
    const auto build = [this](const Case& c) {
        TNet net;
        const auto rows = [](double f) {
            std::vector<double> r;
            for (const double x : {1600.0, 800.0, 400.0, 200.0, 100.0}) r.push_back(x * f);
            return r;
        };
        const auto pair = [&](TTestPipe* parentS, TTestPipe* parentB, double f) {
            TTestPipe* s = Pipe(true, 0, parentS);
            TTestPipe* b = Pipe(false, 0, parentB);
            for (TTestPipe* p : {s, b}) {
                p->RowLoss = rows(f);
                p->VolumeFlow = 0.01;
                net.all.push_back(p);
            }
            s->Partner = b;
            b->Partner = s;
            return std::pair{s, b};
        };
        const auto [s0, b0] = pair(nullptr, nullptr, 1);
        const auto [s1, b1] = pair(s0, b0, c.branchScale);
        // The second section of the run below s1 and b1.
        TTestPipe* s1b = Pipe(true, 0, s1);
        TTestPipe* b1b = Pipe(false, 0, b1);
        for (TTestPipe* p : {s1b, b1b}) {
            p->RowLoss = rows(c.branchScale);
            p->VolumeFlow = 0.01;
            net.all.push_back(p);
        }
        const auto [s2, b2] = pair(s0, b0, c.sideScale);
        for (TTestPipe* p : {s1, b1, s2, b2}) p->TransitionLoss = c.transition;
        net.all.push_back(Receiver(1000, s1b, b1b));
        net.all.push_back(Receiver(1500, s2, b2));
        net.s1 = s1;
        net.b1 = b1;
        calc->MainSupply = s0;
        calc->MainReturn = b0;
        General().AvailablePressure = c.available;
        return net;
    };
    // A third branch under s1 and b1: the run below them now starts at their second sections.
    const auto branch = [this](TNet& net) {
        TTestPipe* s = Pipe(true, 0, net.s1);
        TTestPipe* b = Pipe(false, 0, net.b1);
        for (TTestPipe* p : {s, b}) {
            p->RowLoss = {900, 450, 300, 150, 120};
            p->VolumeFlow = 0.01;
            net.all.push_back(p);
        }
        net.all.push_back(Receiver(700, s, b));
        for (TDzialka* x : net.all)
            if (x->DiameterIndex < 4) x->DiameterIndex = 4;
    };
    const auto eachRunAlone = [this] {
        const auto share = [this](TDzialka* root) {
            calc->SumPressureLosses();
            calc->DistributeSurplus(root);
            calc->SetSourceSurplus();
        };
        do {
            calc->DiametersChanged = false;
            share(calc->MainReturn);
            ForEachSectionOfTree(calc->MainSupply, true, [this](TDzialka& s) {
                if (PressureStartsRun(s)) calc->ReduceRunSizes(&s, s.Surplus);
            });
            share(calc->MainSupply);
            ForEachSectionOfTree(calc->MainSupply, false, [this](TDzialka& s) {
                if (s.Parent) s.Surplus += s.Parent->Surplus;
                if (PressureStartsRun(s)) calc->ReduceRunSizes(&s, s.Surplus);
            });
        } while (calc->DiametersChanged);
        if (calc->SourcePressureAdd < 0) calc->SetAdditionalSourcePressure(0);
    };
    const auto state = [](const TNet& net) {
        std::vector<std::pair<int, double>> values;
        for (const TDzialka* x : net.all) values.emplace_back(x->DiameterIndex, x->Surplus);
        return values;
    };
    int reduced = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Clear();
        TNet plain = build(c);
        eachRunAlone();
        const auto expected = state(plain);
        branch(plain);
        eachRunAlone();
        const auto expectedBranched = state(plain);

        Clear();
        TNet net = build(c);
        calc->CorrectDiameters();
        EXPECT_EQ(state(net), expected);
        branch(net);
        calc->CorrectDiameters();
        EXPECT_EQ(state(net), expectedBranched);
        for (const auto& [row, surplus] : expectedBranched) reduced += row < 4;
    }
    EXPECT_GT(reduced, 10) << "the cases reduce rows";
}

TEST_F(PressureNetwork, SelectionAsksSupplyPipesAnewAndKeepsChosenReturnRows)
{
    TwoRadiators();
    b1->DiameterIndex = 2;
    b2->DiameterIndex = 254;
    for (TTestPipe* p : {s0, s1, s2, b0, b1, b2}) p->Choice = 3;
    EXPECT_TRUE(calc->SelectDiameters());
    for (TTestPipe* p : {s0, s1, s2}) EXPECT_EQ(p->Selections, 1);
    EXPECT_EQ(b1->Selections, 0);
    EXPECT_EQ(b1->DiameterIndex, 2);
    EXPECT_EQ(b2->Selections, 1);
    EXPECT_EQ(b2->DiameterIndex, 3);
}

TEST_F(PressureNetwork, TakeOverFollowsCompatibleNeighboursOnly)
{
    // Slot 1 holds another series: its pipes never take a row of slot 0 nor give theirs.
    auto other = MakePipeSeries("PEX", 2, {{16, 0.016, 0.012, 0.5}, {20, 0.02, 0.016, 0.6}, {25, 0.025, 0.02, 0.8}});
    project->Holder->SetSlotSeries(1, other.get());
    const auto chain = [this](bool supply, std::vector<std::pair<int, uint8_t>> links) {
        std::vector<TTestPipe*> pipes;
        for (const auto& [slot, row] : links) {
            pipes.push_back(Pipe(supply, 0, pipes.empty() ? nullptr : pipes.back()));
            pipes.back()->SeriesIndex = static_cast<uint8_t>(slot);
            pipes.back()->DiameterIndex = row;
            pipes.back()->Choice = PipeNoRow;
        }
        return pipes;
    };
    // Down: the only child takes its parent's row; up: a parent takes its only child's.
    const auto supply = chain(true, {{0, 3}, {0, 254}, {1, 254}, {1, 254}});
    const auto back = chain(false, {{0, 254}, {0, 2}, {1, 254}, {0, 1}});
    calc->MainSupply = supply[0];
    calc->MainReturn = back[0];
    EXPECT_TRUE(calc->ReselectDiameters());
    EXPECT_EQ(supply[1]->DiameterIndex, 3);
    EXPECT_EQ(supply[2]->DiameterIndex, 254);
    EXPECT_EQ(supply[3]->DiameterIndex, 254);
    EXPECT_EQ(back[0]->DiameterIndex, 2);
    EXPECT_EQ(back[2]->DiameterIndex, 254);

    // The second take-over prefers the partner: the supply pipe of slot 1 takes its partner's.
    supply[2]->Partner = back[2];
    back[2]->DiameterIndex = 1;
    back[2]->Choice = 1;
    supply[3]->Choice = 254;
    EXPECT_TRUE(calc->ReselectDiameters());
    EXPECT_EQ(supply[2]->DiameterIndex, 1);
    EXPECT_EQ(supply[3]->DiameterIndex, 1);
    project->Holder->SetSlotSeries(1, nullptr);
}

TEST_F(PressureNetwork, DesignersSizeSurvivesTheReselection)
{
    TwoRadiators();
    THvVectPicture* picture = project->Doc->Pictures.front().get();
    auto* pipe = new TPrzewodZ(0, 0, 300, 0);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::SupplyPipes)->AddObject(pipe));
    pipe->TypeLetter = 'A';
    pipe->SeriesIndex = 0;
    pipe->Dn = 25;
    pipe->StateFlags |= sfFixedDiameter;
    pipe->DiameterIndex = 2;
    auto* open = new TPrzewodZ(0, 0, 300, 0);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::SupplyPipes)->AddObject(open));
    open->Dn = 0;
    open->DiameterIndex = 1;
    calc->ReselectDiameters();
    EXPECT_EQ(pipe->DiameterIndex, 2);
    EXPECT_EQ(open->DiameterIndex, 254);
}

TEST_F(PressureNetwork, PresetsOfARunEndingAtOneRadiator)
{
    TwoRadiators();
    b1->Partner = nullptr;
    s1->Partner = b1;
    s1->StateFlags |= 1;
    double surplus = 100;
    calc->PresetRun(s1, surplus);
    EXPECT_EQ(s1->PresetCalls, 1);
    EXPECT_TRUE(s1->SawOneReceiver);
    EXPECT_EQ(b1->PresetCalls, 1);
    EXPECT_FALSE(PresetRunEndsAtOneReceiver);
    // Nothing on the run presets: all of it is left for the sections below.
    EXPECT_DOUBLE_EQ(surplus, 100);

    calc->PresetRun(s0, surplus);
    EXPECT_FALSE(s0->SawOneReceiver);
}

TEST_F(PressureNetwork, ReceiversTakeTheSurplusAboveThemAndControlledRunsTheControllersPressure)
{
    TwoRadiators();
    s1->Partner = b1;
    b1->Partner = s1;
    s2->Partner = b2;
    b2->Partner = s2;
    EXPECT_TRUE(calc->SelectValvesAndPresets());
    // Without available pressure the longer circuit has nothing to spare.
    EXPECT_DOUBLE_EQ(r2->CalcValues[0], 0);
    EXPECT_EQ(s1->PresetCalls, 1);
    EXPECT_EQ(reporter.Texts.front(), "Подбор вентилей и предварительных настроек.");

    EXPECT_DOUBLE_EQ(r1->CalcValues[0], 200);
    EXPECT_DOUBLE_EQ(b1->Surplus, 200);

    // A controller on the run or its partner: the run takes the controller's pressure. The
    // preparation gathers every pipe's marks, the controller's among them.
    const uint32_t savedMarks = CalcSectionMarks;
    CalcSectionMarks |= 0x10;
    for (TTestPipe* carrier : {b1, s1}) {
        SCOPED_TRACE(carrier == b1 ? "on the return run" : "on the supply run");
        b1->StateFlags &= ~0x10u;
        s1->StateFlags &= ~0x10u;
        carrier->StateFlags |= 0x10;
        carrier->Controlled = 3000;
        calc->SelectValvesAndPresets();
        EXPECT_DOUBLE_EQ(b1->Surplus, 3000);
    }
    CalcSectionMarks = savedMarks;
}

TEST_F(PressureNetwork, OnePipeInstallationsBalanceTheirBypassesFirst)
{
    TwoRadiators();
    TOnePipeOdb loop;
    s2->AddChild(&loop);
    ASSERT_EQ(loop.PressureLossValue, -1e17);
    calc->SelectValvesAndPresets();
    EXPECT_EQ(loop.PressureLossValue, loop.PressureLoss());
    s2->RemoveChild(&loop);
}

TEST_F(PressureNetwork, SteelSeriesForTheFittingList)
{
    struct Saved {
        bool silent = SilentMode, log = SilentLogEnabled, enabled = MessagesEnabled;
        std::string file = SilentLogFileName;
    } saved;
    SilentMode = SilentLogEnabled = MessagesEnabled = true;
    SilentLogFileName = TempPath("pressures-silent.log");
    std::remove(SilentLogFileName.c_str());
    const auto log = [] { return SilentLogText(); };
    struct Case {
        const char* label;
        std::vector<const char*> series;
        const char* chosen;
    };
    // Each case adds its series to those of the cases before.
    const Case cases[] = {{"none", {}, nullptr}, {"only the second", {"PN74209"}, "PN74209"}, {"both", {"FE"}, "FE"}};
    project->Holder->DefaultSteelPipe.reset();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::remove(SilentLogFileName.c_str());
        for (const char* symbol : c.series)
            project->Holder->PipeCache->Insert(MakePipeSeries(symbol, 1, {{15, 0.0213, 0.016, 0.5}}).release());
        calc->PrepareFittingList();
        TDKRur* steel = project->Holder->SlotSeries(36);
        if (c.chosen) {
            ASSERT_NE(steel, nullptr);
            EXPECT_EQ(steel->GetSymbol(), c.chosen);
            EXPECT_EQ(steel->Slot, 36);
            EXPECT_EQ(log().find("нет стальных труб"), std::string::npos);
        } else {
            EXPECT_EQ(steel, nullptr);
            EXPECT_NE(log().find("В каталоге нет стальных труб FE или PN74209"), std::string::npos) << log();
        }
    }
    SilentMode = saved.silent;
    SilentLogEnabled = saved.log;
    MessagesEnabled = saved.enabled;
    SilentLogFileName = saved.file;
}

} // namespace
