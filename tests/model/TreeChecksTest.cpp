// The run stages that finish the calculated network: supply and return partners, the data check
// along the main tree (temperatures, elevations, zones, circuits) and where regulating fittings
// may stand. The trees are linked by hand as the connection check leaves them: a receiver hangs
// below its supply section, its first child is its return section, which lists it as a child.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "PipeCalcFixtures.h"
#include "calc/CalcRun.h"
#include "calc/Obieg.h"
#include "drawing16/Layer16.h"
#include "foundation/Errors16.h"
#include "foundation/MsgBox16.h"
#include "model/DOgol.h"
#include "model/Grzejnik.h"
#include "model/HvVectPicture.h"
#include "model/OdbInny.h"
#include "model/Pipe1.h"
#include "model/StrefaZmiesz.h"

namespace {

// Receivers that find their supply and return sections in the tree rather than at their nodes:
// the trees here are linked by hand, without a drawing.
template <class T>
class TTreeReceiver : public T {
public:
    using T::T;
    TDzialka* GetSupplySection() override { return this->Parent; }
    TDzialka* GetReturnSection() override { return this->Children.empty() ? nullptr : this->Children.front(); }
};

class RunStages : public testing::Test {
protected:
    RunStages() : calc(*project.Doc, reporter)
    {
        Errors16().HasErrors = 0;
        calc.AllCircuits = std::make_unique<TObiegi>(true);
        calc.MainTreeCircuits = std::make_unique<TObiegi>(false);
        project.Doc->General->SupplyTemperature = 70;
        project.Doc->General->TemperatureDifference = 20;
    }
    ~RunStages() override { calc.CleanUp(); }

    TPrzewod* Pipe(bool supply, double rise = 0)
    {
        pipes.push_back(MakeCalcPipe(300, 400, supply));
        pipes.back()->ObjectNumber = static_cast<int32_t>(pipes.size());
        pipes.back()->StaticHeight = rise;
        return pipes.back().get();
    }
    // An other receiver on its layer (the picture owns it).
    TOdbInny* Receiver(double height = 0, int32_t number = 0)
    {
        auto* r = new TTreeReceiver<TOdbInny>(0, 0);
        r->FHeightDifference = height;
        r->ObjectNumber = number ? number : 500 + static_cast<int32_t>(++receivers);
        EXPECT_TRUE(picture().TypedLayer(hvlayer::OtherReceivers)->AddObject(r));
        return r;
    }
    static void Hang(TDzialka& receiver, TDzialka& supply, TDzialka& back)
    {
        supply.AddChild(&receiver);
        back.Children.push_back(&receiver);
        receiver.Children.push_back(&back);
    }
    THvVectPicture& picture() { return *project.Doc->Picture(0); }
    // Before the next case: no pipes, receivers, circuits or errors of the last one.
    void Fresh()
    {
        pipes.clear();
        picture().TypedLayer(hvlayer::OtherReceivers)->FreeAll();
        calc.AllCircuits = std::make_unique<TObiegi>(true);
        Errors16().HasErrors = 0;
    }
    // The posted messages with their object numbers and first values, of the ids asked about.
    std::vector<std::pair<int, int32_t>> Posted(std::set<int> ids)
    {
        std::vector<std::pair<int, int32_t>> posted;
        for (auto& item : project.Errors.Items())
            if (ids.count(item->MessageId)) posted.emplace_back(item->MessageId, item->ObjectNo);
        return posted;
    }

    PipeCalcProject project;
    TSilentCalcReporter reporter;
    TCalcObject calc;
    std::vector<std::unique_ptr<TPrzewod>> pipes;
    int receivers = 0;
};

// ------------------------------------------------------------------ partners

TEST_F(RunStages, PartnersPairRunsServingTheSameReceivers)
{
    // supply: main -> {S1 -> {R1, R2}, S3 -> R3}; return: main -> {B3 -> R3, B1 -> R1, B2 -> R2}.
    TPrzewod* ms = Pipe(true);
    TPrzewod* s1 = Pipe(true);
    TPrzewod* s3 = Pipe(true);
    TPrzewod* mr = Pipe(false);
    TPrzewod* b1 = Pipe(false);
    TPrzewod* b2 = Pipe(false);
    TPrzewod* b3 = Pipe(false);
    TOdbInny* r1 = Receiver();
    TOdbInny* r2 = Receiver();
    TOdbInny* r3 = Receiver();
    ms->AddChild(s1);
    ms->AddChild(s3);
    mr->AddChild(b3);
    mr->AddChild(b1);
    mr->AddChild(b2);
    Hang(*r1, *s1, *b1);
    Hang(*r2, *s1, *b2);
    Hang(*r3, *s3, *b3);
    calc.MainSupply = ms;
    calc.MainReturn = mr;
    EXPECT_TRUE(calc.LinkSupplyReturn());
    EXPECT_EQ(reporter.Texts.back(), LoadResStr16(57007));
    EXPECT_EQ(reporter.Progress.back(), 25);
    EXPECT_EQ(r3->LevelValue, 1) << "numbered along the return tree";
    EXPECT_EQ(s1->LevelValue, r1->LevelValue + r2->LevelValue);
    EXPECT_EQ(s3->Partner, b3);
    EXPECT_EQ(b3->Partner, s3);
    EXPECT_EQ(s1->Partner, nullptr) << "one supply riser, two return risers";
    EXPECT_TRUE(s1->PartnerMismatch);
    EXPECT_EQ(ms->Partner, mr);
    EXPECT_EQ(mr->Partner, ms);
}

TEST_F(RunStages, RadiatorsOnACalculationMadeBypassAreNotTraced)
{
    for (bool bypass : {false, true}) {
        // supply: main -> {S1 -> radiator, S2 -> X}; return: main -> {B1 -> radiator, B2 -> X}.
        TPrzewod* ms = Pipe(true);
        TPrzewod* s1 = Pipe(true);
        TPrzewod* s2 = Pipe(true);
        TPrzewod* mr = Pipe(false);
        TPrzewod* b1 = Pipe(false);
        TPrzewod* b2 = Pipe(false);
        auto* radiator = new TTreeReceiver<TGrzejnik>(0, 0);
        ASSERT_TRUE(picture().TypedLayer(hvlayer::Radiators)->AddObject(radiator));
        if (bypass) radiator->StateFlags |= 1u << 21;
        TOdbInny* x = Receiver();
        ms->AddChild(s1);
        ms->AddChild(s2);
        mr->AddChild(b1);
        mr->AddChild(b2);
        Hang(*radiator, *s1, *b1);
        Hang(*x, *s2, *b2);
        calc.MainSupply = ms;
        calc.MainReturn = mr;
        calc.LinkSupplyReturn();
        EXPECT_EQ(s1->Partner, bypass ? nullptr : b1) << bypass;
        EXPECT_EQ(s2->Partner, b2) << bypass;
        picture().TypedLayer(hvlayer::Radiators)->FreeAll();
        picture().TypedLayer(hvlayer::OtherReceivers)->FreeAll();
    }
}

// ------------------------------------------------------------------ temperatures and elevations

TEST_F(RunStages, ElevationsOfBranchesAgreeOrAreReported)
{
    struct Case {
        const char* Label;
        double ReturnA, ReturnB;  // return-side rise of each branch (the supply branches rise 0.5)
        std::vector<std::pair<int, int32_t>> Messages;
    } cases[] = {
        {"both alike", -0.5, -0.5, {}},
        // The node keeps 0; the rising branch starts 0.5 m lower, the falling one 0.3 m higher.
        {"+0.5 and -0.3", 0.0, -0.8, {{60153, 2}, {60152, 3}}},
    };
    for (const Case& c : cases) {
        Fresh();
        TPrzewod* ms = Pipe(true, 1.0);
        TPrzewod* a = Pipe(true, 0.5);
        TPrzewod* b = Pipe(true, 0.5);
        TPrzewod* mr = Pipe(false, -1.0);
        TPrzewod* ra = Pipe(false, c.ReturnA);
        TPrzewod* rb = Pipe(false, c.ReturnB);
        TOdbInny* x = Receiver();
        TOdbInny* y = Receiver();
        ms->AddChild(a);
        ms->AddChild(b);
        mr->AddChild(ra);
        mr->AddChild(rb);
        Hang(*x, *a, *ra);
        Hang(*y, *b, *rb);
        calc.MainSupply = ms;
        calc.MainReturn = mr;
        EXPECT_EQ(calc.CheckTemperaturesAndElevations(), c.Messages.empty()) << c.Label;
        EXPECT_EQ(Posted({60152, 60153, 60158, 60159}), c.Messages) << c.Label;
        EXPECT_NEAR(ms->WorkValue, 0, 1e-9) << c.Label;
        if (!c.Messages.empty()) {
            EXPECT_NEAR(a->WorkValue, 0.5, 1e-9);
            EXPECT_NEAR(b->WorkValue, -0.3, 1e-9);
        }
        EXPECT_EQ(ms->InletTemperature(), 70) << c.Label;
        EXPECT_EQ(x->InletTemperature(), 70) << c.Label;
        EXPECT_EQ(ra->InletTemperature(), 50) << c.Label;
        EXPECT_EQ(calc.AllCircuits->GetCount(), 2) << c.Label;
        EXPECT_EQ(x->Circuit, calc.AllCircuits->Circuit(0)) << "made in supply order";
    }
}

TEST_F(RunStages, ReceiverHeightAndCircuit)
{
    // A receiver 0.4 m high whose connections differ by its own height (within 0.01 m) gets
    // height 0; one 0.02 m out keeps it, and its circuit stands at its middle.
    struct Case {
        double ReturnRise;
        double Height;
        double CircuitHeight;
    } cases[] = {{-2.0, 0, 2.0}, {-2.005, 0, 2.0}, {-1.98, 0.4, 2.2}};
    for (const Case& c : cases) {
        Fresh();
        TPrzewod* ms = Pipe(true, 2.0);
        TPrzewod* mr = Pipe(false, c.ReturnRise);
        TOdbInny* x = Receiver(0.4);
        Hang(*x, *ms, *mr);
        calc.MainSupply = ms;
        calc.MainReturn = mr;
        calc.CheckTemperaturesAndElevations();
        EXPECT_NEAR(x->HeightDifference(), c.Height, 1e-9) << c.ReturnRise;
        ASSERT_NE(x->Circuit, nullptr);
        EXPECT_NEAR(x->Circuit->Height, c.CircuitHeight, 1e-9) << c.ReturnRise;
        EXPECT_EQ(x->Circuit->Receiver, x);
    }
}

TEST_F(RunStages, MainSupplyStartAgainstTheSourceOutlet)
{
    struct Case {
        double Offset;
        std::vector<std::pair<int, int32_t>> Messages;
    } cases[] = {{0.0095, {{60159, 1}}}, {-0.0095, {{60158, 1}}}, {0.0085, {}}, {-0.0085, {}}};
    for (const Case& c : cases) {
        Fresh();
        // The receiver is 0.5 m high, the pipes leave it c.Offset apart.
        TPrzewod* ms = Pipe(true, c.Offset - 0.5);
        TPrzewod* mr = Pipe(false, 0);
        Hang(*Receiver(0.5), *ms, *mr);
        calc.MainSupply = ms;
        calc.MainReturn = mr;
        calc.CheckTemperaturesAndElevations();
        EXPECT_EQ(Posted({60152, 60153, 60158, 60159}), c.Messages) << c.Offset;
    }
}

TEST_F(RunStages, ZoneLevels)
{
    struct Case {
        const char* Label;
        bool SecondFromStore;
        size_t Zones;
        int32_t Depth;
        std::vector<std::pair<int, int32_t>> Messages;
    } cases[] = {
        {"three levels", false, 3, 2, {{60068, 5}}},
        {"the middle one through a heat buffer", true, 3, 1, {}},
    };
    for (const Case& c : cases) {
        pipes.clear();
        calc.OrdinaryZones.clear();
        Errors16().HasErrors = 0;
        TPrzewod* ms = Pipe(true);
        TPrzewod* mr = Pipe(false);
        TPrzewod* z1 = Pipe(false);
        TPrzewod* z2 = Pipe(false);
        TPrzewod* z3 = Pipe(false);
        mr->AddChild(z1);
        z1->AddChild(z2);
        z2->AddChild(z3);
        for (TPrzewod* z : {z1, z2, z3}) z->StateFlags |= sfEquipmentConnection;
        if (c.SecondFromStore) z2->StateFlags |= 1u << 28;
        calc.MainSupply = ms;
        calc.MainReturn = mr;
        calc.CheckTemperaturesAndElevations();
        EXPECT_EQ(calc.OrdinaryZones.size(), c.Zones) << c.Label;
        EXPECT_EQ(calc.ZoneDepthMax, c.Depth) << c.Label;
        EXPECT_EQ(Posted({60068}), c.Messages) << c.Label;
        ASSERT_FALSE(calc.OrdinaryZones.empty());
        EXPECT_EQ(calc.OrdinaryZones.front()->Level, 0) << "behind a system fed from the source";
    }
}

TEST_F(RunStages, MainTreeCircuitsAreThoseBelowTheMainSupply)
{
    TPrzewod* ms = Pipe(true, 0);
    TPrzewod* s1 = Pipe(true, 0);
    TPrzewod* mr = Pipe(false, 0);
    TPrzewod* b1 = Pipe(false, 0);
    TOdbInny* x = Receiver();
    TOdbInny* y = Receiver();
    ms->AddChild(s1);
    mr->AddChild(b1);
    Hang(*x, *s1, *b1);
    Hang(*y, *s1, *b1);
    calc.MainSupply = ms;
    calc.MainReturn = mr;
    calc.CheckTemperaturesAndElevations();
    TOdbInny* apart = Receiver();
    calc.AllCircuits->Insert(new TObieg(apart, 0));
    apart->Circuit = calc.AllCircuits->Circuit(2);
    calc.CollectMainTreeCircuits();
    ASSERT_EQ(calc.MainTreeCircuits->GetCount(), 2);
    EXPECT_EQ(calc.MainTreeCircuits->Circuit(0)->Receiver, x);
    EXPECT_EQ(calc.MainTreeCircuits->Circuit(1)->Receiver, y);
}

// ------------------------------------------------------------------ fitting placement

class Placement : public RunStages {
protected:
    Placement()
    {
        project.AddCatalogFitting("REGQ", 9);
        project.AddCatalogFitting("REGDP", 7);
        project.AddCatalogFitting("TERMO", 14);
        project.AddCatalogFitting("ZAWGRZ", 15);
        // A fitting that gives the pressure signal.
        project.AddCatalogFitting("SYGNAL", 5, 4 | 0x20);
    }
    // supply: main -> S1 -> receiver; return: main -> B1 -> receiver; main runs partners.
    void Build(bool partners)
    {
        ms = Pipe(true);
        s1 = Pipe(true);
        mr = Pipe(false);
        b1 = Pipe(false);
        r = Receiver();
        ms->AddChild(s1);
        mr->AddChild(b1);
        Hang(*r, *s1, *b1);
        if (partners) {
            ms->Partner = mr;
            mr->Partner = ms;
        } else {
            ms->PartnerMismatch = mr->PartnerMismatch = true;
        }
    }
    // The placement messages posted by the check.
    std::vector<int> Check()
    {
        calc.CheckFittingPlacement(ms, mr);
        std::vector<int> ids;
        for (const auto& p : Posted({60154, 60155, 60156, 60157, 60164, 60171})) ids.push_back(p.first);
        return ids;
    }

    TPrzewod *ms = nullptr, *s1 = nullptr, *mr = nullptr, *b1 = nullptr;
    TOdbInny* r = nullptr;
};

TEST_F(Placement, OneFlowRegulatorPerPairOfRuns)
{
    Build(true);
    project.Place(*ms, "REGQ");
    project.Place(*s1, "REGQ");
    EXPECT_EQ(Check(), std::vector<int>{60157}) << "two on one run";

    pipes.clear();
    Build(true);
    project.Place(*s1, "REGQ");
    project.Place(*b1, "REGQ");
    EXPECT_EQ(Check(), std::vector<int>{60157}) << "one on each side";
}

TEST_F(Placement, PressureRegulatorsNeedAPartnerWithASignal)
{
    Build(false);
    project.Place(*s1, "REGDP");
    EXPECT_EQ(Check(), std::vector<int>{60154}) << "no partner run";
    EXPECT_FALSE(ms->PartnerMismatch) << "the marker counts as none and is cleared";

    pipes.clear();
    Build(true);
    project.Place(*s1, "REGDP");
    EXPECT_EQ(Check(), std::vector<int>{60155}) << "no signal on the partner";

    pipes.clear();
    Build(true);
    project.Place(*s1, "REGDP");
    project.Place(*b1, "SYGNAL");
    EXPECT_EQ(Check(), std::vector<int>{});
}

TEST_F(Placement, ThermostaticValvesAndRadiatorValves)
{
    Build(true);
    project.Place(*s1, "TERMO");
    project.Place(*ms, "ZAWGRZ");
    project.Place(*s1, "ZAWGRZ");
    project.Place(*b1, "ZAWGRZ");
    EXPECT_EQ(Check(), std::vector<int>{}) << "radiator valves are never limited";
    // The receiver takes over what the run above it holds.
    ASSERT_NE(r->CircuitValve, nullptr);
    EXPECT_EQ(r->CircuitValve->GetSymbol(), "TERMO");
    EXPECT_EQ(r->ValveSection, s1);
    ASSERT_NE(r->RadiatorValve, nullptr);
    EXPECT_EQ(r->RadiatorValve->GetSymbol(), "ZAWGRZ");

    pipes.clear();
    Build(true);
    project.Place(*ms, "TERMO");
    project.Place(*b1, "TERMO");
    EXPECT_EQ(Check(), std::vector<int>{60171}) << "one per pair of runs";

    // A return run without a partner collects several receivers: no thermostatic valve there.
    pipes.clear();
    Build(false);
    TPrzewod* b2 = Pipe(false);
    TPrzewod* s2 = Pipe(true);
    ms->AddChild(s2);
    mr->AddChild(b2);
    Hang(*Receiver(), *s2, *b2);
    project.Place(*mr, "TERMO");
    EXPECT_EQ(Check(), std::vector<int>{60164});
}

TEST_F(Placement, PairCheckCoversTheMainPairAndEachBypassBranchOfAOnePipeLoop)
{
    Build(true);
    calc.MainSupply = ms;
    calc.MainReturn = mr;
    project.Place(*s1, "REGQ");
    project.Place(*b1, "REGQ");
    // A loop whose bypass feeds a radiator branch carrying two flow regulators on its supply pipe.
    auto* loop = new TOnePipeOdb();
    ASSERT_TRUE(picture().TypedLayer(hvlayer::OnePipeInstallations)->AddObject(loop));
    TByPass1PipeV bypass(0, 0, 0, 100);
    loop->Bypasses.push_back(&bypass);
    TPrzewod* branchSupply = Pipe(true);
    TPrzewod* branchReturn = Pipe(false);
    branchSupply->PartnerMismatch = branchReturn->PartnerMismatch = true;
    bypass.ConnectionPipes = {branchSupply, branchReturn, nullptr, nullptr};
    project.Place(*branchSupply, "REGQ");
    project.Place(*branchSupply, "REGQ");
    EXPECT_FALSE(calc.PairCheck());
    std::vector<int> ids;
    for (const auto& p : Posted({60157})) ids.push_back(p.first);
    EXPECT_EQ(ids, (std::vector<int>{60157, 60157})) << "the branch's, then the main pair's";
    loop->Bypasses.clear();
}

}  // namespace
