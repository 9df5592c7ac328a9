// One-pipe loops under pressure: the pressure between a bypass's nodes, the smaller bypass that
// balances its branches, the one-pipe valve's share in both passes, the temperatures along a loop
// with the radiators' returns mixed in, and the loads and losses of the loop.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "foundation/HeatCarrier.h"
#include "catalog16/DztInfo.h"
#include "catalog16/OnePipeValveFixture.h"
#include "model/ArmAkces.h"
#include "model/Grzejnik.h"
#include "model/Pipe1.h"
#include "PipeCalcFixtures.h"

namespace {

double BalanceDensityFlow(double g, double t) { return g * 3600 / HeatCarrierDensity(t); }

// A receiver between a supply and a return connection section, linked as the calculation links a
// bypass's branch: the receiver's parent chain holds its supply sections, the chain from its
// first child its return sections.
struct TBalanceBranch {
    TBalanceBranch(double receiverLoss, double supplyLoss, double returnLoss, double returnHeight = 0)
    {
        receiver.PressureLossValue = receiverLoss;
        supply.PressureLossValue = supplyLoss;
        back.PressureLossValue = returnLoss;
        back.FHeightDifference = returnHeight;
        back.FInletTemperature = 70;
        receiver.Parent = &supply;
        receiver.AddChild(&back);
    }
    TOdbiornik receiver{0, 0, 25, 0};
    TDzialka supply;
    TDzialka back;
};

TEST(OnePipeNodePressure, TheLargestPathSetsThePressureAndTheExcesses)
{
    const double gravity = 0.1 * 9.81 * HeatCarrierDensity(70);
    struct TCase {
        const char* Name;
        double Loss1[4];
        bool Two;
        double Loss2[4];
        double Node, Excess1, Excess2, GravityShare1;
    };
    const TCase cases[] = {
        {"one branch above a bypass without loss", {500, 400, 300, 0}, false, {}, 1200, 0, 0, 0},
        {"the larger branch wins", {500, 400, 300, 0}, true, {200, 200, 200, 0}, 1200, 0, 600, 0},
        {"the second branch is the larger", {100, 100, 100, 0}, true, {700, 0, 50, 0}, 750, 450, 0, 0},
        {"a return 0.1 m higher adds three quarters of its gravity", {500, 400, 300, 0.1}, false, {},
         1200 + 0.75 * gravity, 0, 0, -0.75 * gravity},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TByPass1PipeV bypass(0, 0, 0, 100);
        bypass.SeriesIndex = 255;
        TBalanceBranch b1(c.Loss1[0], c.Loss1[1], c.Loss1[2], c.Loss1[3]);
        TBalanceBranch b2(c.Loss2[0], c.Loss2[1], c.Loss2[2], c.Loss2[3]);
        bypass.SetReceiver1(&b1.receiver);
        if (c.Two) bypass.SetReceiver2(&b2.receiver);
        EXPECT_NEAR(bypass.ComputeNodePressure(), c.Node, 1e-9);
        EXPECT_NEAR(bypass.NodePressure, c.Node, 1e-9);
        EXPECT_NEAR(bypass.RequiredResistance, c.Node, 1e-9);
        EXPECT_NEAR(b1.receiver.CalcValues[0], c.Excess1, 1e-9);
        EXPECT_NEAR(b1.receiver.CalcValues[2], c.GravityShare1, 1e-9);
        if (c.Two) {
            EXPECT_NEAR(b2.receiver.CalcValues[0], c.Excess2, 1e-9);
        }
    }
}

TEST(OnePipeNodePressure, ReturnLinkedBackToItsReceiverEndsTheChain)
{
    TByPass1PipeV bypass(0, 0, 0, 100);
    bypass.SeriesIndex = 255;
    TBalanceBranch b(500, 400, 300);
    b.back.Parent = &b.receiver;
    b.receiver.Parent = &b.supply;
    bypass.SetReceiver1(&b.receiver);
    EXPECT_NEAR(bypass.ComputeNodePressure(), 1200, 1e-9);
}

TEST(OnePipeNodePressure, ValveSetBypassAnswersItsRadiatorsStoredLoss)
{
    TByPass1PipeZZ zz(0, 0, 50, 0);
    EXPECT_EQ(zz.ComputeNodePressure(), 0);
    TGrzejnik radiator(0, 0);
    radiator.PressureLossValue = 650;
    zz.DirectRadiator = &radiator;
    EXPECT_EQ(zz.ComputeNodePressure(), 650);
    EXPECT_EQ(zz.NodePressure, 650);
    EXPECT_EQ(zz.RequiredResistance, 0);
}

// A bypass of the steel series (DN 15 to 40) carrying 0.1 kg/s beside one radiator branch.
class OnePipeBypassSizes : public ::testing::Test {
protected:
    void SetUp() override
    {
        bypass.TypeLetter = 'A';
        bypass.InsulationSoundness = 80;
        bypass.ResetCalculation();
        bypass.SeriesIndex = 0;
        bypass.CalculatedLength = 5;
        bypass.Flow = 0.1;
        bypass.FInletTemperature = 70;
        bypass.VolumeFlow = BalanceDensityFlow(0.1, 70);
        bypass.SetReceiver1(&branch.receiver);
    }
    double LossAtRow(int row)
    {
        const uint8_t kept = bypass.DiameterIndex;
        bypass.DiameterIndex = static_cast<uint8_t>(row);
        const double loss = bypass.PressureLoss();
        bypass.DiameterIndex = kept;
        return loss;
    }
    PipeCalcProject project;
    TByPass1PipeV bypass{0, 0, 0, 100};
    TBalanceBranch branch{0, 0, 0};
};

TEST_F(OnePipeBypassSizes, BypassLosingMoreThanItsBranchLeavesTheExcessToTheRadiator)
{
    bypass.DiameterIndex = 0;
    const double own = LossAtRow(0);
    ASSERT_GT(own, 100);
    branch.receiver.PressureLossValue = 100;
    EXPECT_NEAR(bypass.ComputeNodePressure(), own, 1e-9);
    EXPECT_EQ(bypass.RequiredResistance, 0);
    EXPECT_NEAR(branch.receiver.CalcValues[0], own - 100, 1e-9);
    EXPECT_NEAR(bypass.PressureLossValue, own, 1e-9);
}

TEST_F(OnePipeBypassSizes, SmallerBypassTakesUpTheBranchesSurplus)
{
    const double loss2 = LossAtRow(2);
    ASSERT_GT(LossAtRow(0), LossAtRow(1));
    ASSERT_GT(LossAtRow(1), loss2);
    struct TCase {
        const char* Name;
        double Branch;
        uint32_t Admissible;
        uint8_t Lowest;
        bool Fixed;
        int Row;
    };
    const TCase cases[] = {
        {"a large surplus goes down to the smallest row", 1e6, 0x0FFFFFFF, 0, false, 0},
        {"a row that balances exactly ends the search", loss2, 0x0FFFFFFF, 0, false, 2},
        {"a size not admissible stops the search", 1e6, 0x0FFFFFFF & ~2u, 0, false, 2},
        {"the series' smallest row stops it", 1e6, 0x0FFFFFFF, 1, false, 1},
        {"a fixed DN keeps its row", 1e6, 0x0FFFFFFF, 0, true, 3},
        {"no surplus keeps the row", 1, 0x0FFFFFFF, 0, false, 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        bypass.DiameterIndex = 3;
        bypass.AdmissibleMask = c.Admissible;
        bypass.StateFlags = c.Fixed ? TPrzewod::MarkDnFixed : 0;
        project.Holder->LowestRow.fill(c.Lowest);
        branch.receiver.PressureLossValue = c.Branch;
        bypass.ComputeNodePressure();
        bypass.BalanceBypass();
        EXPECT_EQ(bypass.DiameterIndex, c.Row);
        const double own = LossAtRow(c.Row);
        EXPECT_NEAR(bypass.PressureLossValue, own, 1e-9);
        EXPECT_NEAR(bypass.RequiredResistance, std::max(c.Branch - own, 0.0), 1e-6);
        EXPECT_EQ(PresetMark, 0);
    }
}

// A loop of one pipe and one bypass carrying a one-pipe valve (the rows given) beside a receiver.
class OnePipeValveLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedHeat = CalcSpecificHeat;
        CalcSpecificHeat = 4200;
        pipe.SeriesIndex = 255;
        pipe.DiameterIndex = 1;
        bypass.SeriesIndex = 255;
        bypass.OnePipeValve = &valve;
        bypass.FittingList.emplace();
        loop.Elements = {&pipe, &bypass};
        loop.Bypasses = {&bypass};
        loop.Flow = 0.1;
        loop.FInletTemperature = 80;
    }
    void TearDown() override { CalcSpecificHeat = savedHeat; }
    void UseRows(const std::vector<TOnePipeRow>& rows)
    {
        catalogValve = OnePipeTestValve(62, rows);
        data = OnePipeData(*catalogValve);
        TDztInfoItem entry;
        entry.Item = data.get();
        entry.EntryFlags = 16;
        entry.PlacedObject = &valve;
        bypass.FittingList->Add(entry);
    }
    double savedHeat = 4200;
    // The valve data outlive the bypass's fitting list that names them.
    std::unique_ptr<TDKRKvDzt1Rur> catalogValve;
    std::unique_ptr<TDKRKvDzt1RurDat> data;
    TOnePipeOdb loop;
    TPipe1Pipe pipe{0, 0, 100, 0};
    TByPass1PipeV bypass{100, 0, 100, 100};
    TArmObject valve{100, 50};
};

TEST_F(OnePipeValveLoop, FirstPassValveTakesTheFirstPresetReachingTheCandidate)
{
    UseRows(OnePipeRows);
    struct TCase {
        const char* Name;
        int16_t Dn, DnAfter;
    };
    for (const TCase& c : {TCase{"the valve's DN", 15, 15}, TCase{"DN 0: the size of the pipe before", 0, -32768}}) {
        SCOPED_TRACE(c.Name);
        TGrzejnik radiator(120, 50);
        // 1176 W out of 0.1 kg/s cooled by 7 K: a candidate share of 0.4.
        radiator.DesignHeat = 1176;
        bypass.SetReceiver1(&radiator);
        valve.Dn = c.Dn;
        data->ChosenSize = NoSize;
        loop.ComputeShares(80, 60);
        EXPECT_NEAR(bypass.ShareCandidates[0], 0.4, 1e-12);
        EXPECT_EQ(valve.Dn, c.DnAfter);
        EXPECT_EQ(data->ChosenSize, 1);
        // The second row is the first whose share (0.5) reaches 0.4.
        EXPECT_EQ(data->Preset, 2);
        EXPECT_DOUBLE_EQ(radiator.ResultValue, 0.5);
        EXPECT_DOUBLE_EQ(radiator.Flow, 0.05);
        const double v = BalanceDensityFlow(0.1, 80);
        EXPECT_NEAR(bypass.VolumeFlow, v, 1e-12);
        EXPECT_NEAR(radiator.VolumeFlow, v / 2, 1e-12);
        // Ports of Kv 1 each carry half the flow.
        EXPECT_NEAR(bypass.ValveLossShares[0], 100000 * (v / 2) * (v / 2), 1e-9);
        EXPECT_NEAR(bypass.ValveLossShares[1], 100000 * (v / 2) * (v / 2), 1e-9);
    }
}

TEST_F(OnePipeValveLoop, SecondPassIteratesTheShareAtMost21Steps)
{
    // Row 0 gives the open branch a share of 0.5, row 1 a wider radiator port.
    UseRows({{1, 1.0, 1.0}, {2, 1.0, 3.0}});
    const double v = BalanceDensityFlow(0.1, 80);
    struct TCase {
        const char* Name;
        double BranchKvPerShare;
        int32_t Steps;
        double Share;
    };
    const TCase cases[] = {
        // The branch's Kv follows the share: 0.9 × β drives the share down step by step, never
        // settling within 0.001 before the cap.
        {"a share that keeps moving", 0.9, 21, 0.01086},
        {"an open branch settles at once", 1e6, 2, 0.5},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TOdbiornik radiator(120, 50, 145, 50);
        radiator.ResultValue = 0.4;
        radiator.VolumeFlow = 0.5 * v;
        // The branch loses (v / k)² bar at the whole loop flow: its Kv is k × β.
        radiator.PressureLossValue = 100000 * (v / c.BranchKvPerShare) * (v / c.BranchKvPerShare);
        bypass.SetReceiver1(&radiator);
        bypass.ShareCandidates[0] = 0.3;
        bypass.Flow = 0.05;
        CalcIterationCounter = 0;
        loop.CalculateHeatLoss();
        EXPECT_EQ(CalcIterationCounter, c.Steps);
        EXPECT_NEAR(radiator.ResultValue, c.Share, 5e-5);
        EXPECT_NEAR(radiator.Flow, 0.1 * radiator.ResultValue, 1e-12);
        EXPECT_NEAR(bypass.Flow, 0.1 * (1 - radiator.ResultValue), 1e-12);
        EXPECT_NEAR(loop.OutletTemperature(), 80, 1e-12);
    }
}

// Two bypasses, each with a receiver of given share and return temperature between a supply and
// a return connection pipe.
class OnePipeLoopTemperatures : public ::testing::Test {
protected:
    struct TBranchPipes {
        TBranchPipes(double end)
        {
            receiver.EndTemperature = end;
            supply.SeriesIndex = back.SeriesIndex = 255;
            supply.AddChild(&receiver);
            back.AddChild(&receiver);
            // Adding a child makes the section its parent: the receiver is fed by its supply pipe.
            receiver.Parent = &supply;
        }
        TOdbiornik receiver{0, 0, 25, 0};
        TPrzewodZ supply{0, 0, 0, 50};
        TPrzewodP back{20, 50, 20, 0};
    };
    void SetUp() override
    {
        savedHeat = CalcSpecificHeat;
        CalcSpecificHeat = 4200;
        pipe.SeriesIndex = 255;
        const double shares[2] = {0.3, 0.2};
        for (int i = 0; i < 2; ++i) {
            TByPass1PipeV& b = bypasses[i];
            b.SeriesIndex = 255;
            b.SetReceiver1(&branches[i].receiver);
            b.ConnectionPipes[0] = &branches[i].supply;
            b.ConnectionPipes[1] = &branches[i].back;
            branches[i].receiver.ResultValue = shares[i];
            branches[i].receiver.DesignHeat = i == 0 ? 1000 : 500;
            loop.Bypasses.push_back(&b);
        }
        loop.Elements = {&pipe, &bypasses[0], &bypasses[1]};
        loop.Flow = 0.1;
        loop.FInletTemperature = 80;
        loop.DistributeFlows();
    }
    void TearDown() override { CalcSpecificHeat = savedHeat; }
    double savedHeat = 4200;
    TOnePipeOdb loop;
    TPipe1Pipe pipe{0, 0, 100, 0};
    TByPass1PipeV bypasses[2] = {{100, 0, 100, 100}, {200, 0, 200, 100}};
    TBranchPipes branches[2] = {TBranchPipes(60), TBranchPipes(55)};
};

TEST_F(OnePipeLoopTemperatures, ReturnsMixIntoTheLoopByMassFlow)
{
    // After bypass 1: (0.07 × 80 + 0.03 × 60) / 0.1 = 74; after bypass 2:
    // (0.08 × 74 + 0.02 × 55) / 0.1 = 70.2.
    loop.CalculateHeatLoss();
    EXPECT_NEAR(bypasses[0].InletTemperature(), 80, 1e-12);
    EXPECT_NEAR(branches[0].receiver.InletTemperature(), 80, 1e-12);
    EXPECT_NEAR(bypasses[1].InletTemperature(), 74, 1e-12);
    EXPECT_NEAR(branches[1].receiver.InletTemperature(), 74, 1e-12);
    EXPECT_NEAR(loop.OutletTemperature(), 70.2, 1e-12);
    EXPECT_NEAR(bypasses[1].VolumeFlow, BalanceDensityFlow(0.08, 74), 1e-12);

    loop.ReturnTemperature = 0;
    loop.FinalTemperaturePass();
    EXPECT_NEAR(loop.OutletTemperature(), 70.2, 1e-12);
    // The receivers' volumes at the mean of their supply and return temperatures.
    EXPECT_NEAR(branches[0].receiver.VolumeFlow, BalanceDensityFlow(0.03, 70), 1e-12);
    EXPECT_NEAR(branches[1].receiver.VolumeFlow, BalanceDensityFlow(0.02, 64.5), 1e-12);
}

TEST_F(OnePipeLoopTemperatures, FirstPassFollowsADirectRadiator)
{
    TByPass1PipeZZ zz(300, 0, 350, 0);
    TGrzejnik direct(300, 20);
    direct.EndTemperature = 65;
    zz.DirectRadiator = &direct;
    zz.SetReceiver1(&direct);
    loop.Elements.push_back(&zz);
    loop.Bypasses.push_back(&zz);
    branches[0].receiver.DesignHeat = 1260;
    branches[1].receiver.DesignHeat = 840;
    loop.ComputeShares(80, 60);
    loop.SelectDiameter();
    // 1260 W and 840 W out of 0.1 kg/s: 3 K and 2 K.
    EXPECT_NEAR(branches[0].receiver.InletTemperature(), 80, 1e-12);
    EXPECT_NEAR(branches[1].receiver.InletTemperature(), 77, 1e-12);
    EXPECT_NEAR(direct.InletTemperature(), 75, 1e-12);
    // The loop leaves at the direct radiator's return temperature.
    EXPECT_DOUBLE_EQ(loop.OutletTemperature(), 65);
}

TEST_F(OnePipeLoopTemperatures, LoadsOfTheBranchesAddUpInTheLoop)
{
    TByPass1PipeZZ zz(300, 0, 350, 0);
    TGrzejnik direct(300, 20);
    direct.DesignHeat = 200;
    zz.SetReceiver1(&direct);
    loop.Elements.push_back(&zz);
    loop.Bypasses.push_back(&zz);
    loop.AccumulateLoads();
    EXPECT_DOUBLE_EQ(loop.AccumulatedValue, 1700);
    EXPECT_DOUBLE_EQ(branches[0].supply.AccumulatedValue, 1000);
    EXPECT_DOUBLE_EQ(branches[1].back.AccumulatedValue, 500);
    EXPECT_DOUBLE_EQ(pipe.AccumulatedValue, 1700);
    EXPECT_DOUBLE_EQ(bypasses[0].AccumulatedValue, 700);
    EXPECT_DOUBLE_EQ(bypasses[1].AccumulatedValue, 1200);
    EXPECT_DOUBLE_EQ(zz.AccumulatedValue, 1500);
}

TEST(OnePipeLoopPressure, LoopLosesItsPipesAndItsBypassesNodePressures)
{
    TOnePipeOdb loop;
    TPipe1Pipe pipe(0, 0, 100, 0);
    pipe.SeriesIndex = 255;
    // A loop pipe rises as the chain gives it (its static height).
    pipe.StaticHeight = 1;
    pipe.FInletTemperature = 80;
    TByPass1PipeV b1(100, 0, 100, 100), b2(200, 0, 200, 100);
    b1.SeriesIndex = b2.SeriesIndex = 255;
    TBalanceBranch branch1(500, 400, 300), branch2(200, 200, 400);
    b1.SetReceiver1(&branch1.receiver);
    b2.SetReceiver1(&branch2.receiver);
    loop.Elements = {&pipe, &b1, &b2};
    loop.Bypasses = {&b1, &b2};
    loop.BalanceBypasses();
    EXPECT_NEAR(loop.PressureLossValue, 2000, 1e-9);
    // Section values are kept as 6-byte reals: eleven to twelve significant digits.
    EXPECT_NEAR(loop.GravityPressure(), 9.81 * HeatCarrierDensity(80), 1e-7);
}

} // namespace
