// The water-flow analysis over small networks whose sections lose k·G^n: the flows the circuits
// would really take with more pressure at the source than they need, the design flows put back
// afterwards, and the cases that give nothing to analyse.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "PipeCalcFixtures.h"
#include "calc/CalcRun.h"
#include "calc/Obieg.h"
#include "drawing16/BasgrobjShapes.h"
#include "foundation/Errors16.h"
#include "foundation/HeatCarrier.h"
#include "foundation/MsgBox16.h"
#include "model/DOgol.h"
#include "model/Odbior.h"
#include "model/Przew.h"

namespace {

// Loses k·G^n at its current flow.
template <typename Base>
class TLawSection : public Base {
public:
    double PressureLoss() override
    {
        const double g = this->Flow == -1e17 ? 0 : this->Flow;
        if (CheckVolume) {
            // The volume flow the analysis gave the section for its flow at its temperature.
            const double t = this->InletTemperature() == -1e17 ? CalcMeanTemperature : this->InletTemperature();
            if (std::bit_cast<uint64_t>(this->VolumeFlow) != std::bit_cast<uint64_t>(g * 3600 / HeatCarrierDensity(t)))
                ++StaleVolumes;
            Temperatures.insert(t);
        }
        return K * std::pow(g, N);
    }
    // Pipes of the tests give off no heat; receivers give off what they are told.
    double EmittedHeat() override { return Heat; }
    double K = 0;
    double N = 2;
    double Heat = 0;
    bool CheckVolume = false;
    int StaleVolumes = 0;
    std::set<double> Temperatures;
};

class TLawPipe : public TLawSection<TDzialka> {
public:
    explicit TLawPipe(bool supply)
    {
        ObjectKind = supply ? okSupplyPipe : okReturnPipe;
        FInletTemperature = 70;
    }
};

class TLawReceiver : public TLawSection<TOdbiornik> {
public:
    TLawReceiver()
    {
        ObjectKind = 60;
        FInletTemperature = 70;
    }
    void ReportFlowDeviation(double percent) override { Reported.push_back(percent); }
    std::vector<double> Reported;
};

class FlowAnalysisTest : public ::testing::Test {
public:
    void SetUp() override
    {
        project = std::make_unique<PipeCalcProject>();
        Errors16().HasErrors = 0;
        calc = std::make_unique<TCalcObject>(*project->Doc, reporter);
        calc->AllCircuits = std::make_unique<TObiegi>(true);
        calc->MainTreeCircuits = std::make_unique<TObiegi>(false);
        General().SourcePressureLoss = 0;
        // The water leaves the source as warm as the sections of the tests carry it.
        General().SupplyTemperature = 70;
        General().TemperatureDifference = 20;
        General().AvailablePressure = -1e17;
        General().SetSummary(6, 0);
        CalcMeanTemperature = 70;
    }
    void TearDown() override
    {
        calc.reset();
        sections.clear();
        nodes.clear();
        project.reset();
    }
    TDOgol& General() { return *project->Doc->General; }

    TLawPipe* Pipe(bool supply, double k, double n, TDzialka* parent = nullptr)
    {
        auto pipe = std::make_unique<TLawPipe>(supply);
        pipe->K = k;
        pipe->N = n;
        if (parent) parent->AddChild(pipe.get());
        TLawPipe* p = pipe.get();
        sections.push_back(std::move(pipe));
        return p;
    }
    // A receiver of design flow g below its supply section, found by its return section at its
    // return node, with its circuit, as the run links them.
    TLawReceiver* Receiver(double k, double n, double g, TDzialka* supply, TDzialka* back)
    {
        auto receiver = std::make_unique<TLawReceiver>();
        receiver->K = k;
        receiver->N = n;
        receiver->Flow = g;
        back->AddChild(receiver.get());
        supply->AddChild(receiver.get());
        // Receivers on one return section share its node.
        if (!back->StartNode) {
            nodes.push_back(std::make_unique<v16::TConnector>(0, 0));
            nodes.back()->AttachObject(back);
            back->StartNode = nodes.back().get();
        }
        back->StartNode->AttachObject(receiver.get());
        receiver->EndNode = back->StartNode;
        auto* circuit = new TObieg(receiver.get(), 0);
        receiver->Circuit = circuit;
        calc->AllCircuits->Insert(circuit);
        TLawReceiver* r = receiver.get();
        sections.push_back(std::move(receiver));
        return r;
    }
    // Main supply and return pipes and one receiver; the three share the circuit's 1000 Pa at the
    // design flow of 0.1 kg/s in the shares 30/40/30 %, each with its own exponent.
    TLawReceiver* OneCircuit(double n, double g = 0.1)
    {
        const auto k = [&](double share) { return share * 1000 / std::pow(g, n); };
        supply = Pipe(true, k(0.3), n);
        back = Pipe(false, k(0.3), n);
        TLawReceiver* r = Receiver(k(0.4), n, g, supply, back);
        Start();
        return r;
    }
    void Start()
    {
        calc->MainSupply = supply;
        calc->MainReturn = back;
        // The design flows of the pipes as the tree flows leave them.
        for (TDzialka* root : {static_cast<TDzialka*>(supply), static_cast<TDzialka*>(back)}) {
            double g = 0;
            for (TDzialka* c : root->Children) g += c->Flow;
            root->Flow = g;
        }
        calc->CollectMainTreeCircuits();
    }
    // The source gives this much for the network.
    void SourcePressure(double pa) { General().AvailablePressure = pa; }
    TObieg& CircuitOf(TOdbiornik& r) { return *r.Circuit; }

    std::unique_ptr<PipeCalcProject> project;
    TSilentCalcReporter reporter;
    std::unique_ptr<TCalcObject> calc;
    std::vector<std::unique_ptr<TDzialka>> sections;
    std::vector<std::unique_ptr<v16::TConnector>> nodes;
    TLawPipe* supply = nullptr;
    TLawPipe* back = nullptr;
};

TEST_F(FlowAnalysisTest, OneCircuitTakesTheFlowItsLossLawGivesForTheSourcePressure)
{
    // With S·G^n fitted from the losses around the design flow, the circuit balances where its
    // loss meets the source pressure: G/G0 = ratio^(1/n). The passes stop within a few per cent
    // of the balance, so the exponents have to be told apart by a large ratio.
    struct Case {
        double n;
        double ratio;
        double exact;
    };
    for (const Case& c : {Case{2, 1.21, 10.0}, Case{2, 4.0, 100.0}, Case{1.75, 4.0, 120.8}, Case{1.3, 2.0, 70.5}}) {
        SCOPED_TRACE("n " + std::to_string(c.n) + " ratio " + std::to_string(c.ratio));
        TearDown();
        SetUp();
        TLawReceiver* r = OneCircuit(c.n);
        SourcePressure(1000 * c.ratio);
        calc->FlowAnalysis();
        ASSERT_EQ(r->Reported.size(), 1u);
        EXPECT_NEAR(r->Reported[0], c.exact, c.exact * 0.05 + 1);
        EXPECT_DOUBLE_EQ(CircuitOf(*r).FlowChange, r->Reported[0]);
    }
}

TEST_F(FlowAnalysisTest, TwentyOnePerCentMorePressureEndsNearTenPerCentMoreFlowAndMoreNeverGivesLess)
{
    double previous = -1e9;
    for (double ratio : {1.05, 1.21, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(ratio);
        TearDown();
        SetUp();
        TLawReceiver* r = OneCircuit(2);
        SourcePressure(1000 * ratio);
        calc->FlowAnalysis();
        const double change = CircuitOf(*r).FlowChange;
        if (ratio == 1.21) {
            EXPECT_GT(change, 5);
            EXPECT_LT(change, 15);
        }
        EXPECT_GT(change, previous);
        previous = change;
    }
}

TEST_F(FlowAnalysisTest, AfterwardsEveryFlowIsTheDesignFlowAgainAndOnlyTheChangesRemain)
{
    // Two circuits on one main pair: the nearer one (less resistance) gains more.
    supply = Pipe(true, 3000, 2);
    back = Pipe(false, 3000, 2);
    TLawPipe* s1 = Pipe(true, 20000, 2, supply);
    TLawPipe* b1 = Pipe(false, 20000, 2, back);
    TLawReceiver* near = Receiver(40000, 2, 0.1, supply, back);
    TLawReceiver* far = Receiver(40000, 2, 0.1, s1, b1);
    s1->Flow = b1->Flow = 0.1;
    Start();
    SourcePressure(1500);
    const double density = HeatCarrierDensity(70);
    for (TDzialka* s : {static_cast<TDzialka*>(near), static_cast<TDzialka*>(far)}) s->VolumeFlow = 360 / density;

    calc->FlowAnalysis();

    EXPECT_FALSE(FlowAnalysisRunning);
    for (TDzialka* s : {static_cast<TDzialka*>(supply), static_cast<TDzialka*>(back)}) EXPECT_DOUBLE_EQ(s->Flow, 0.2);
    for (TDzialka* s : {static_cast<TDzialka*>(s1), static_cast<TDzialka*>(b1), static_cast<TDzialka*>(near),
                        static_cast<TDzialka*>(far)})
        EXPECT_DOUBLE_EQ(s->Flow, 0.1);
    EXPECT_DOUBLE_EQ(near->VolumeFlow, 360 / density);
    ASSERT_EQ(near->Reported.size(), 1u);
    ASSERT_EQ(far->Reported.size(), 1u);
    EXPECT_GT(near->Reported[0], far->Reported[0]);
    EXPECT_DOUBLE_EQ(CircuitOf(*near).FlowChange, near->Reported[0]);
    EXPECT_DOUBLE_EQ(CircuitOf(*far).FlowChange, far->Reported[0]);
    // The stage's progress marks.
    for (int mark : {88, 90, 93}) EXPECT_NE(std::find(reporter.Progress.begin(), reporter.Progress.end(), mark),
                                            reporter.Progress.end()) << mark;
}

TEST_F(FlowAnalysisTest, NoPressureBeyondTheSourcesOwnLossShowsTheTextAndChangesNothing)
{
    struct Case {
        const char* name;
        double available;
    };
    for (const Case& c : {Case{"available equal to the source loss", 2000}, Case{"no available pressure", -1e17},
                          Case{"available below the source loss", 1500}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        TLawReceiver* r = OneCircuit(2);
        General().SourcePressureLoss = 2000;
        General().AvailablePressure = c.available;
        calc->FlowAnalysis();
        ASSERT_FALSE(reporter.Texts.empty());
        EXPECT_EQ(reporter.Texts.back(), LoadResStr16(57012));
        EXPECT_TRUE(r->Reported.empty());
        EXPECT_EQ(CircuitOf(*r).FlowChange, -1e17);
        EXPECT_DOUBLE_EQ(r->Flow, 0.1);
        EXPECT_FALSE(FlowAnalysisRunning);
    }
}

TEST_F(FlowAnalysisTest, ACircuitThatLosesNothingGainsTwentyPerCentAPass)
{
    // No section of the circuit resists: its pressure is never above 0. One quick pass and one
    // full pass run.
    supply = Pipe(true, 0, 2);
    back = Pipe(false, 0, 2);
    TLawReceiver* r = Receiver(0, 2, 0.1, supply, back);
    Start();
    SourcePressure(1000);
    calc->FlowAnalysis();
    ASSERT_EQ(r->Reported.size(), 1u);
    EXPECT_NEAR(r->Reported[0], 44, 1e-9);
    EXPECT_DOUBLE_EQ(r->Flow, 0.1);
}

TEST_F(FlowAnalysisTest, ASectionWithoutResistanceStillLetsItsCircuitBalance)
{
    // A main supply pipe that loses nothing: its law cannot be fitted from two zero losses. The
    // receiver below it must still balance at +10 % rather than rise 20 % a pass.
    supply = Pipe(true, 0, 2);
    back = Pipe(false, 0.3 * 1000 / 0.01, 2);
    TLawReceiver* r = Receiver(0.7 * 1000 / 0.01, 2, 0.1, supply, back);
    Start();
    SourcePressure(1210);
    calc->FlowAnalysis();
    ASSERT_EQ(r->Reported.size(), 1u);
    EXPECT_TRUE(std::isfinite(r->Reported[0]));
    EXPECT_GT(r->Reported[0], 5);
    EXPECT_LT(r->Reported[0], 15);
}

TEST_F(FlowAnalysisTest, AReceiverWithoutDesignFlowGetsNoChange)
{
    supply = Pipe(true, 300 / 0.01, 2);
    back = Pipe(false, 300 / 0.01, 2);
    TLawReceiver* idle = Receiver(1000, 2, 0, supply, back);
    TLawReceiver* r = Receiver(400 / 0.01, 2, 0.1, supply, back);
    Start();
    SourcePressure(1210);
    calc->FlowAnalysis();
    EXPECT_TRUE(idle->Reported.empty());
    EXPECT_EQ(CircuitOf(*idle).FlowChange, -1e17);
    ASSERT_EQ(r->Reported.size(), 1u);
    EXPECT_TRUE(std::isfinite(r->Reported[0]));
    EXPECT_DOUBLE_EQ(idle->Flow, 0);
}

TEST_F(FlowAnalysisTest, EveryLossSeesTheVolumeFlowOfItsFlowAtItsTemperature)
{
    // The receivers give off heat, so the return water cools the more the less water flows: the
    // return pipe's temperature moves from pass to pass and its volume flow has to follow it.
    for (double ratio : {1.21, 2.0, 4.0}) {
        SCOPED_TRACE(ratio);
        TearDown();
        SetUp();
        TLawReceiver* r = OneCircuit(2);
        r->Heat = 4000;
        for (TDzialka* s : {static_cast<TDzialka*>(supply), static_cast<TDzialka*>(back)})
            static_cast<TLawPipe*>(s)->CheckVolume = true;
        SourcePressure(1000 * ratio);
        calc->FlowAnalysis();
        ASSERT_EQ(r->Reported.size(), 1u);
        EXPECT_GE(back->Temperatures.size(), 3u) << "the return temperature moves";
        EXPECT_EQ(supply->StaleVolumes, 0);
        EXPECT_EQ(back->StaleVolumes, 0);
    }
}

TEST_F(FlowAnalysisTest, AnAbortEndsTheAnalysisWithTheDesignFlowsBack)
{
    TLawReceiver* r = OneCircuit(2);
    SourcePressure(4000);
    reporter.Abort = true;
    calc->FlowAnalysis();
    EXPECT_EQ(calc->Outcome, roAborted);
    EXPECT_EQ(reporter.AbortTests, 1);
    EXPECT_DOUBLE_EQ(r->Flow, 0.1);
    EXPECT_DOUBLE_EQ(supply->Flow, 0.1);
    EXPECT_FALSE(FlowAnalysisRunning);
}

} // namespace
