// The room's heat balance in a calculation run.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "ReceiverCalcFixtures.h"
#include "RiserFixture.h"
#include "model/DOgol.h"
#include "model/Odbior.h"
#include "model/Pom.h"
#include "model/Przew.h"

namespace {

// A receiver whose share and output the test sets; it remembers what the room asked of it.
class TRoomTestReceiver : public TOdbiornik {
public:
    TRoomTestReceiver(double share, double output) : Share(share), Output(output) { ObjectKind = 60; }
    double GetRoomSharePercent() override { return Share; }
    double CalculateDesignOutput(double heat) override
    {
        Asked = heat;
        OutputDone = 1;
        return Output;
    }
    double CalculateActualOutput(double heat) override { return CalculateDesignOutput(heat); }
    double EmittedHeat() override { return Output; }
    double ActualEmittedHeat() override { return Output; }
    void SetRoomHeatDemand(double heat) override { Demand = heat; }
    int32_t ErrorElementKind() override { return 40; }

    double Share, Output;
    double Asked = EmptyReal, Demand = EmptyReal;
};

class RoomBalance : public RiserDocument {
protected:
    void SetUp() override
    {
        RiserDocument::SetUp();
        doc->General->Params.MaxGainsShare = 90;
        doc->General->GainsShare = 30;
        doc->General->Summary.fill(0);
    }
    // A room with the loss and gains, and pipes giving off pipeHeat in it.
    TPom& Room(int32_t loss, int32_t gains, double pipeHeat = 0)
    {
        room = std::make_unique<TPom>();
        room->Symbol = "101";
        room->HeatLoss = loss;
        room->HeatGains = gains;
        room->BeginCalculation();
        pipe.HeatGain = pipeHeat;
        if (pipeHeat != 0) room->Pipes.push_back(&pipe);
        return *room;
    }
    TRoomTestReceiver& Receiver(double share, double output)
    {
        receivers.push_back(std::make_unique<TRoomTestReceiver>(share, output));
        room->Receivers.push_back(receivers.back().get());
        return *receivers.back();
    }
    double Summary(int offset) { return doc->General->GetSummary(offset); }
    int Count(int offset)
    {
        int16_t n = 0;
        std::memcpy(&n, doc->General->Summary.data() + offset, sizeof n);
        return n;
    }

    TPrzewodZ pipe{0, 0, 100, 0};
    std::unique_ptr<TPom> room;
    std::vector<std::unique_ptr<TRoomTestReceiver>> receivers;
    TCalcErrors errors;
};

// Loss 2000, gains 100 and pipes giving 1000 W at 90 % counted, at most 30 % of the loss: the
// output passes size for 600 W of pipe gains, the final pass balances with 900 and warns.
TEST_F(RoomBalance, PipeGainsAreCappedForSizingOnly)
{
    TPom& r = Room(2000, 100, 1000);
    EXPECT_DOUBLE_EQ(r.CountedPipeGains(doc->General.get(), false), 900);
    EXPECT_DOUBLE_EQ(r.CountedPipeGains(doc->General.get(), true), 600);
    TRoomTestReceiver& only = Receiver(100, 1300);
    r.DistributeDesignOutput(doc->General.get());
    EXPECT_DOUBLE_EQ(only.Asked, 1300);
    EXPECT_DOUBLE_EQ(r.DeliveredHeat, 1300);
    only.OutputDone = 0;
    r.CheckBalance(doc->General.get());
    EXPECT_DOUBLE_EQ(only.Demand, 1000);
    auto items = errors.Items();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0]->MessageId, 57020);
    EXPECT_DOUBLE_EQ(items[0]->Value1, 900);
    EXPECT_DOUBLE_EQ(items[0]->Value2, 30);
    EXPECT_EQ(items[0]->Place, 35) << "a room without rectangles";
}

// Of 1300 W shared 50/50, the first delivers 700: the second is asked 600.
TEST_F(RoomBalance, DesignPassCarriesTheDifferenceOver)
{
    TPom& r = Room(1300, 0);
    TRoomTestReceiver& first = Receiver(50, 700);
    TRoomTestReceiver& second = Receiver(50, 600);
    r.DistributeDesignOutput(doc->General.get());
    EXPECT_DOUBLE_EQ(first.Asked, 650);
    EXPECT_DOUBLE_EQ(second.Asked, 600);
    EXPECT_DOUBLE_EQ(r.DeliveredHeat, 1300);

    // A receiver worked out before the pass counts with its share and its output.
    first.OutputDone = 1;
    second.OutputDone = 0;
    r.DistributeDesignOutput(doc->General.get());
    EXPECT_DOUBLE_EQ(second.Asked, 600);
}

TEST_F(RoomBalance, RegulationPassAsksEachForItsShare)
{
    TPom& r = Room(1000, 200);
    TRoomTestReceiver& first = Receiver(25, 300);
    TRoomTestReceiver& second = Receiver(75, 500);
    r.DistributeActualOutput(doc->General.get());
    EXPECT_DOUBLE_EQ(first.Asked, 200);
    EXPECT_DOUBLE_EQ(second.Asked, 600);
    EXPECT_DOUBLE_EQ(r.DeliveredHeat, 800);
}

TEST_F(RoomBalance, SharesMustSumToHundred)
{
    struct TCase {
        std::vector<double> Shares;
        bool Reported;
    };
    for (const TCase& c : {TCase{{49.95, 50}, false}, TCase{{50.1, 50}, false}, TCase{{49.8, 50}, true},
                           TCase{{}, false}}) {
        SCOPED_TRACE(c.Shares.empty() ? 0 : c.Shares[0]);
        TPom& r = Room(1000, 0);
        for (double s : c.Shares) Receiver(s, 0);
        r.CheckShares();
        auto items = errors.Items();
        if (!c.Reported) {
            EXPECT_TRUE(items.empty());
            continue;
        }
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[0]->MessageId, 59050);
        for (size_t i = 1; i < 3; ++i) {
            EXPECT_EQ(items[i]->MessageId, 59051);
            EXPECT_EQ(items[i]->Column, 2);
            EXPECT_EQ(items[i]->Place, 40);
            EXPECT_DOUBLE_EQ(items[i]->Value1, double(i));
            EXPECT_NEAR(items[i]->Value2, c.Shares[i - 1], 1e-9) << "a 6-byte real";
        }
    }
}

TEST_F(RoomBalance, DataCheckOfTheRoom)
{
    TPom& r = Room(static_cast<int32_t>(0x80000001u), static_cast<int32_t>(0x80000001u));
    r.CheckData();
    std::vector<std::pair<int, int>> found;
    for (auto& item : errors.Items()) found.emplace_back(item->MessageId, item->Column);
    const std::vector<std::pair<int, int>> expected{{59047, 1}, {59049, 2}};
    EXPECT_EQ(found, expected);
    EXPECT_EQ(r.HeatGains, 0) << "empty gains count as none";
    r.Symbol.clear();
    r.CheckData();
    EXPECT_EQ(CalcMessages(errors), std::vector<int>{59046}) << "without rectangles nothing more is checked";
}

// The final pass by its branches: what it posts, which counters of the summary it raises.
TEST_F(RoomBalance, FinalPassBranches)
{
    struct TCase {
        const char* Name;
        int32_t Loss, Gains;
        std::vector<std::pair<double, double>> Receivers;  // share, output
        std::vector<int> Messages;
        int Overheated, Underheated, Overheating, Underheating;
    };
    const TCase cases[] = {
        {"balanced", 1000, 0, {{100, 1000}}, {}, 0, 0, 0, 0},
        {"one receiver 6 % short", 1000, 0, {{100, 940}}, {59068}, 0, 1, 0, 1},
        {"two receivers short", 1000, 0, {{50, 440}, {50, 440}}, {59068, 59068, 59053}, 0, 1, 0, 2},
        {"one receiver 10 % over", 1000, 0, {{100, 1100}}, {57034}, 1, 0, 1, 0},
        {"two receivers over", 1000, 0, {{50, 600}, {50, 600}}, {57034, 57034, 57033}, 1, 0, 2, 0},
        {"no receivers 5 % short", 1000, 0, {}, {59054}, 0, 1, 0, 0},
        {"gains cover the loss", 1000, 1000, {{100, 0}}, {59067, 57019}, 0, 0, 1, 0},
        {"no receivers, gains cover the loss", 1000, 1000, {}, {}, 0, 0, 0, 0},
        {"gains cover most of the loss", 1000, 500, {{100, 500}}, {57021, 57022}, 0, 0, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        doc->General->Summary.fill(0);
        TPom& r = Room(c.Loss, c.Gains);
        receivers.clear();
        for (const auto& [share, output] : c.Receivers) Receiver(share, output);
        r.CheckBalance(doc->General.get());
        EXPECT_EQ(CalcMessages(errors), c.Messages);
        EXPECT_EQ(Count(66), c.Overheated);
        EXPECT_EQ(Count(68), c.Underheated);
        EXPECT_EQ(Count(70), c.Overheating);
        EXPECT_EQ(Count(72), c.Underheating);
        for (auto& rec : receivers) EXPECT_EQ(rec->OutputDone, 1);
    }
}

TEST_F(RoomBalance, SummaryOfHeatedAndUnheatedRooms)
{
    TPom& heated = Room(2000, 100, 1000);
    Receiver(100, 1100);
    heated.CheckBalance(doc->General.get());
    EXPECT_DOUBLE_EQ(Summary(42), 1900);
    EXPECT_DOUBLE_EQ(Summary(18), 1100);
    EXPECT_DOUBLE_EQ(Summary(30), 1000);
    EXPECT_DOUBLE_EQ(Summary(74), 100) << "1100 delivered for 1000 needed";
    EXPECT_DOUBLE_EQ(Summary(86), 100);

    receivers.clear();
    TPom& unheated = Room(100, 300, 200);
    Receiver(100, 50);
    unheated.CheckBalance(doc->General.get());
    EXPECT_DOUBLE_EQ(Summary(24), 50);
    EXPECT_DOUBLE_EQ(Summary(36), 200);
    EXPECT_DOUBLE_EQ(Summary(42), 1900) << "unheated rooms add no design output";
}

// The pipes' heat follows each pipe's gain as the passes set it, pipes that join the room after
// it was first read, and a pipe list emptied and filled again; one-pipe bypasses and pipes
// without a gain give none.
TEST_F(RoomBalance, PipeHeatFollowsTheGainsAndThePipesOfTheRoom)
{
    TPom& r = Room(2000, 0);
    TPrzewodZ a{0, 0, 100, 0}, bypass{0, 0, 100, 0}, c{0, 0, 100, 0};
    bypass.ObjectKind = okBypassZZ;
    a.HeatGain = 100;
    bypass.HeatGain = 1000;
    c.HeatGain = 10;
    r.Pipes = {&a, &bypass};
    struct TStep {
        const char* What;
        std::function<void()> Change;
        double Heat;
    };
    const TStep steps[] = {
        {"first read", [] {}, 100},
        {"a gain set anew", [&] { a.HeatGain = 150; }, 150},
        {"a pipe joins", [&] { r.Pipes.push_back(&c); }, 160},
        {"the bypass gives more", [&] { bypass.HeatGain = 2000; }, 160},
        {"a gain emptied", [&] { a.HeatGain = EmptyReal; }, 10},
        {"the list filled again with fewer pipes", [&] { r.Pipes = {&bypass}; }, 0},
        {"filled again", [&] { r.Pipes = {&c, &a, &c}; }, 20},
        {"a new run", [&] { r.BeginCalculation(); r.Pipes = {&c}; }, 10},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.What);
        step.Change();
        EXPECT_EQ(r.PipeHeat(), step.Heat);
        EXPECT_EQ(r.CountedPipeGains(doc->General.get(), false), step.Heat * 90 / 100);
    }
}

// The cooling of radiators worked out in the final pass spreads too far from 10 to 15 K, not
// from 10 to 14 K.
TEST_F(RoomBalance, CoolingSpreadOfTheRadiators)
{
    for (double second : {15.0, 14.0}) {
        SCOPED_TRACE(second);
        TPom& r = Room(1000, 0);
        receivers.clear();
        TRoomTestReceiver& a = Receiver(50, 500);
        TRoomTestReceiver& b = Receiver(50, 500);
        a.FInletTemperature = b.FInletTemperature = 70;
        a.EndTemperature = 60;
        b.EndTemperature = 70 - second;
        r.CheckBalance(doc->General.get());
        auto items = errors.Items();
        if (second == 14.0) {
            EXPECT_TRUE(items.empty());
            continue;
        }
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0]->MessageId, 59055);
        EXPECT_DOUBLE_EQ(items[0]->Value1, 10);
        EXPECT_DOUBLE_EQ(items[0]->Value2, 15);
    }
}

TEST_F(RoomBalance, OverlappingRectangles)
{
    struct TCase {
        const char* Name;
        int32_t X, Y, DX, DY;
        bool Overlaps;
    };
    // The first rectangle is (0, 0)-(100, 100).
    const TCase cases[] = {
        {"touching along an edge", 100, 0, 100, 100, false},
        {"wholly inside", 20, 20, 50, 50, true},
        {"enclosing it", -50, -50, 300, 300, true},
        {"apart", 200, 200, 50, 50, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        auto* first = AddTo<TPomObject>(hvlayer::Rooms, 0, 0, 100, 100);
        auto* second = AddTo<TPomObject>(hvlayer::Rooms, c.X, c.Y, c.X + c.DX, c.Y + c.DY);
        first->ObjectNumber = 11;
        TLayer16* layer = picture->TypedLayer(hvlayer::Rooms);
        first->CheckOverlap(layer->IndexOf(first));
        second->CheckOverlap(layer->IndexOf(second));
        auto items = errors.Items();
        ASSERT_EQ(items.size(), c.Overlaps ? 1u : 0u) << "each pair once";
        if (!c.Overlaps) continue;
        EXPECT_EQ(items[0]->MessageId, 59056);
        EXPECT_EQ(items[0]->Place, 0);
        EXPECT_EQ(items[0]->ObjectNo, 11);
    }
}

} // namespace
