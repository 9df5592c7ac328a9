// One-pipe loops: the loop pipe's anchors and joint checks, the loop pipes that become supply or
// return pipes, the bypasses' forms and share checks, and the loop as one receiver with its
// shares, flows, temperatures, flow-change checks and results record.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/HeatCarrier.h"
#include "catalog16/DztFixtures.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/EmptyValues.h"
#include "foundation/StreamValues16.h"
#include "model/ArmAkces.h"
#include "model/Dane.h"
#include "model/Grzejnik.h"
#include "model/HvVectPicture.h"
#include "model/Pipe1.h"
#include "model/Przew.h"
#include "RiserFixture.h"

namespace {

std::vector<uint16_t> OplMessages(TKvTestErrors& errors)
{
    std::vector<uint16_t> ids;
    for (const auto& item : errors.Items()) ids.push_back(item->MessageId);
    return ids;
}

// ---------------------------------------------------------------- loop pipes

TEST(OnePipeLoopPipe, NeighboursTakeTheNearerEndOthersAPlainPipesAnchor)
{
    TPipe1Pipe pipe(0, 0, 100, 0);
    struct TCase {
        int16_t Kind;
        int32_t X, Y, AX, AY;
    };
    const TCase cases[] = {
        {60, 30, 5, 30, 0},     // a radiator: projected onto the line, as by a plain pipe
        {58, 30, 5, 0, 0},      // a supply pipe: the nearer end
        {59, 70, 5, 100, 0},    // a return pipe
        {75, 70, 5, 100, 0},    // a vertical bypass
        {72, 50, 5, 100, 0},    // a loop pipe half way: the end point wins
    };
    for (const TCase& c : cases) {
        int32_t x = c.X, y = c.Y;
        EXPECT_TRUE(pipe.GetAnchorPoint(x, y, c.Kind));
        EXPECT_EQ(x, c.AX) << c.Kind;
        EXPECT_EQ(y, c.AY) << c.Kind;
    }
}

TEST(OnePipeLoopPipe, StoredLoopPipeReloadsAsLoopPipe)
{
    TPipe1Pipe pipe(0, 0, 100, 0);
    pipe.TypeLetter = 'B';
    auto read = ReloadedByCode(pipe);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->ObjectKind, okOnePipe);
    EXPECT_EQ(read->TypeLetter, 'B');
}

class OnePipeJoints : public RiserDocument {
protected:
    template <class T>
    T* Add(const char* layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t number)
    {
        auto* p = new T(x1, y1, x2, y2);
        p->ObjectNumber = number;
        EXPECT_TRUE(picture->TypedLayer(layer)->AddObject(p));
        return p;
    }
    v16::TConnector* Node(int32_t x, int32_t y)
    {
        auto* node = new v16::TConnector(x, y);
        picture->AddToConnectorsLayer(node);
        return node;
    }
    static void Join(v16::TConnector* node, TDzialka* section, bool atStart)
    {
        node->AttachObject(section);
        (atStart ? section->StartNode : section->EndNode) = node;
    }
};

TEST_F(OnePipeJoints, ThreeLoopPipesOnANodeAreEachReported)
{
    TKvTestErrors errors;
    v16::TConnector* hub = Node(100, 100);
    std::vector<TPipe1Pipe*> pipes{Add<TPipe1Pipe>(hvlayer::OnePipePipes, 0, 100, 100, 100, 1),
                                   Add<TPipe1Pipe>(hvlayer::OnePipePipes, 100, 100, 200, 100, 2),
                                   Add<TPipe1Pipe>(hvlayer::OnePipePipes, 100, 100, 100, 200, 3)};
    Join(hub, pipes[0], false);
    Join(hub, pipes[1], true);
    Join(hub, pipes[2], true);
    for (TPipe1Pipe* p : pipes) p->CheckConnections();
    const auto items = errors.Items();
    ASSERT_EQ(items.size(), 3u);
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->MessageId, 60177);
        EXPECT_EQ(items[i]->Place, 70);
        EXPECT_EQ(items[i]->ObjectNo, static_cast<int32_t>(i + 1));
    }

    // Two loop pipes continuing each other make no branch.
    pipes[2]->StartNode = nullptr;
    hub->DetachObject(pipes[2]);
    for (TPipe1Pipe* p : pipes) p->CheckConnections();
    EXPECT_TRUE(errors.Items().empty());
}

TEST_F(OnePipeJoints, BypassJoinedToSupplyAndReturnPipes)
{
    struct TCase {
        const char* Name;
        // What each of the bypass's nodes holds besides the bypass: s supply, r return pipe.
        const char* Start;
        const char* End;
        std::vector<uint16_t> Messages;
    };
    const TCase cases[] = {
        {"supply and return on one node", "sr", "", {60178}},
        {"on both nodes", "sr", "sr", {60179, 60178, 60178}},
        {"supply pipes at both ends", "s", "s", {60179}},
        {"return pipes at both ends", "r", "r", {60180}},
        {"a loop as it should be", "s", "r", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        TKvTestErrors errors;
        auto* bypass = Add<TByPass1PipeV>(hvlayer::OnePipePipes, 100, 0, 100, 100, 9);
        int32_t y = 0;
        for (const char* holds : {c.Start, c.End}) {
            v16::TConnector* node = Node(100, y);
            Join(node, bypass, y == 0);
            for (const char* k = holds; *k; ++k) {
                TPrzewod* p = *k == 's' ? static_cast<TPrzewod*>(Add<TPrzewodZ>(hvlayer::SupplyPipes, 0, y, 100, y, 1))
                                        : Add<TPrzewodP>(hvlayer::ReturnPipes, 0, y, 100, y, 2);
                Join(node, p, false);
            }
            y += 100;
        }
        bypass->CheckConnections();
        EXPECT_EQ(OplMessages(errors), c.Messages);
    }
}

TEST_F(OnePipeJoints, LoopPipeContinuingASupplyOrReturnPipeBecomesOne)
{
    struct TCase {
        const char* Name;
        bool Supply;
    };
    for (const TCase& c : {TCase{"supply", true}, TCase{"return", false}}) {
        SCOPED_TRACE(c.Name);
        Fresh();
        const char* layerName = c.Supply ? hvlayer::SupplyPipes : hvlayer::ReturnPipes;
        TPrzewod* feed = c.Supply ? static_cast<TPrzewod*>(Add<TPrzewodZ>(layerName, 0, 0, 100, 0, 1))
                                  : Add<TPrzewodP>(layerName, 0, 0, 100, 0, 1);
        auto* loop = Add<TPipe1Pipe>(hvlayer::OnePipePipes, 100, 0, 200, 10, 5);
        v16::TConnector* joint = Node(100, 0);
        Join(joint, feed, false);
        Join(joint, loop, true);
        auto* valve = new TArmObject(150, 5);
        ASSERT_TRUE(picture->TypedLayer(hvlayer::Fittings)->AddObject(valve));
        loop->AttachObject(valve);

        TPrzewod* made = c.Supply ? TPipe1Pipe::ConvertToSupplyPipe(loop) : TPipe1Pipe::ConvertToReturnPipe(loop);
        EXPECT_EQ(made->ObjectKind, c.Supply ? okSupplyPipe : okReturnPipe);
        EXPECT_EQ(made->ElementNumber(), 5);
        EXPECT_EQ(made->Layer, picture->TypedLayer(layerName));
        EXPECT_EQ(picture->TypedLayer(hvlayer::OnePipePipes)->Count(), 0);
        EXPECT_EQ(made->X, 100);
        EXPECT_EQ(AddCoord16(made->Y, made->DY), 10);
        EXPECT_EQ(valve->Owner, made);
        ASSERT_NE(made->StartNode, nullptr);
        EXPECT_EQ(made->StartNode, feed->EndNode);
        EXPECT_TRUE(picture->Modified);
    }
}

TEST_F(OnePipeJoints, BypassLinksGoToResultsAsIdsAndComeBack)
{
    auto* bypass = Add<TByPass1PipeV>(hvlayer::OnePipePipes, 100, 0, 100, 100, 1);
    auto* toRadiator = Add<TPrzewodZ>(hvlayer::SupplyPipes, 100, 0, 150, 0, 2);
    auto* fromRadiator = Add<TPrzewodP>(hvlayer::ReturnPipes, 150, 100, 100, 100, 3);
    auto* radiator = new TGrzejnik(150, 50);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::Radiators)->AddObject(radiator));
    bypass->Id = 10;
    toRadiator->Id = 11;
    fromRadiator->Id = 12;
    radiator->Id = 13;
    bypass->ConnectionPipes[0] = toRadiator;
    bypass->ConnectionPipes[1] = fromRadiator;
    bypass->SetReceiver1(radiator);
    TObjectStream16 s;
    bypass->StoreResults(s);
    const int64_t size = s.GetSize();
    s.SetPosition(size - 24);
    std::vector<int32_t> ids;
    for (int i = 0; i < 6; ++i) ids.push_back(ReadValue16<int32_t>(s));
    EXPECT_EQ(ids, (std::vector<int32_t>{11, 12, -1, -1, 13, -1}));

    // A result object finds its links again by id; an id naming nothing gives none.
    bypass->ResetCalculation();
    EXPECT_EQ(bypass->Receiver1, nullptr);
    bypass->IsResult = true;
    bypass->StoredIds = {11, 12, 99, -1, 13, 2};
    bypass->ResolveLinks();
    EXPECT_EQ(bypass->ConnectionPipes[0], toRadiator);
    EXPECT_EQ(bypass->ConnectionPipes[1], fromRadiator);
    EXPECT_EQ(bypass->ConnectionPipes[2], nullptr);
    EXPECT_EQ(bypass->Receiver1, radiator);
    // Id 2 names a pipe, not a receiver.
    EXPECT_EQ(bypass->Receiver2, nullptr);
}

// ---------------------------------------------------------------- bypasses

TEST(OnePipeBypass, HandlesKeepTheForm)
{
    struct TCase {
        const char* Name;
        std::unique_ptr<TByPass1PipeV> Bypass;
        int32_t DX, DY;
    };
    TCase cases[] = {
        {"vertical", std::make_unique<TByPass1PipeV>(100, 0, 100, 100), 0, 120},
        {"horizontal", std::make_unique<TByPass1PipeH>(100, 0, 200, 0), 120, 0},
        {"valve set", std::make_unique<TByPass1PipeZZ>(100, 0, 200, 0), 120, 20},
    };
    for (TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TByPass1PipeV& b = *c.Bypass;
        const int32_t ex = AddCoord16(b.X, b.DX), ey = AddCoord16(b.Y, b.DY);
        // The end handle dragged 20 right and 20 down.
        b.MoveHandle(2, ex + 20, ey + 20, 20, 20);
        EXPECT_EQ(b.X, 100);
        EXPECT_EQ(b.Y, 0);
        EXPECT_EQ(b.DX, c.DX);
        EXPECT_EQ(b.DY, c.DY);
        // The start handle dragged sideways.
        b.MoveHandle(1, 130, 10, 30, 10);
        if (b.ObjectKind == okBypassV) {
            EXPECT_EQ(b.X, 100);
            EXPECT_EQ(b.DX, 0);
        }
        if (b.ObjectKind == okBypassH) {
            EXPECT_EQ(b.Y, 0);
            EXPECT_EQ(b.DY, 0);
        }
    }
}

struct TShareCase {
    const char* Name;
    double NodePressure, Required;
    double BypassFlow, Flow1, Excess1;
    double Beta1, Limit1, Given1;
    std::vector<uint16_t> Messages;
};

TEST(OnePipeBypass, ShareChecks)
{
    const double e = EmptyReal;
    // Node pressure 10 kPa: a radiator path of 0.1 m3/h against a bypass of 0.9 m3/h takes a
    // share b1 of 0.1.
    const TShareCase cases[] = {
        {"no excess, no required resistance", 10000, 0, 0.9, 0.1, 0, 0.1, 0.1, e, {}},
        {"share 6 % below beta", 10000, 0, 0.9, 0.1, 0, 0.1 / 0.94, 0.2, e, {60207}},
        {"share 4 % below beta", 10000, 0, 0.9, 0.1, 0, 0.1 / 0.96, 0.2, e, {}},
        {"too much with an excess", 10000, 0, 0.9, 0.1, 5000, 0.05, 0.2, e, {60205}},
        {"too little bypass resistance", 10000, 2000, 0.9, 0.1, 0, 0.2, 0.3, e, {60204, 60207}},
        {"beta at 1.05 times its limit", 0, 0, 0, 0, 0, 0.2625, 0.25, e, {58008}},
        {"beta at 1.3 times its limit", 0, 0, 0, 0, 0, 0.325, 0.25, e, {60203}},
        {"beta just below 1.05 times", 0, 0, 0, 0, 0, 0.2624, 0.25, e, {}},
        {"given beta far from the computed", 0, 0, 0, 0, 0, 0.34, 0.4, 0.30, {58009}},
        {"given beta near the computed", 0, 0, 0, 0, 0, 0.32, 0.4, 0.30, {}},
    };
    for (const TShareCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TKvTestErrors errors;
        TByPass1PipeV bypass(0, 0, 0, 100);
        TGrzejnik radiator(50, 50);
        radiator.ObjectNumber = 4;
        bypass.SetReceiver1(&radiator);
        bypass.NodePressure = c.NodePressure;
        bypass.RequiredResistance = c.Required;
        bypass.VolumeFlow = c.BypassFlow;
        radiator.VolumeFlow = c.Flow1;
        radiator.CalcValues[0] = c.Excess1;
        radiator.ResultValue = c.Beta1;
        radiator.BetaLimit = c.Limit1;
        radiator.Beta = c.Given1;
        bypass.CheckShares();
        const auto items = errors.Items();
        std::vector<uint16_t> ids;
        for (const auto& item : items) ids.push_back(item->MessageId);
        EXPECT_EQ(ids, c.Messages);
        // The bypass's own message names the bypass, the others the radiator.
        for (const auto& item : items) EXPECT_EQ(item->ObjectNo, item->MessageId == 60204 ? -1 : 4);
    }
}

// ---------------------------------------------------------------- the loop receiver

// A loop of bypasses, each with one radiator of the output given (W), and its loop pipes.
class OnePipeLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedHeat = CalcSpecificHeat;
        CalcSpecificHeat = 4200;
    }
    void TearDown() override { CalcSpecificHeat = savedHeat; }
    void Build(const std::vector<double>& outputs)
    {
        int32_t x = 0;
        auto pipe = std::make_unique<TPipe1Pipe>(x, 0, x + 100, 0);
        loop.Elements.push_back(pipe.get());
        owned.push_back(std::move(pipe));
        for (double q : outputs) {
            x += 100;
            auto bypass = std::make_unique<TByPass1PipeV>(x, 0, x, 100);
            auto radiator = std::make_unique<TGrzejnik>(x + 20, 50);
            radiator->DesignHeat = q;
            radiator->Id = 100 + static_cast<int32_t>(radiators.size());
            bypass->Id = 200 + static_cast<int32_t>(loop.Bypasses.size());
            bypass->SetReceiver1(radiator.get());
            loop.Bypasses.push_back(bypass.get());
            loop.Elements.push_back(bypass.get());
            loop.Receivers.push_back(radiator.get());
            radiators.push_back(std::move(radiator));
            owned.push_back(std::move(bypass));
        }
    }
    double savedHeat = 4200;
    TOnePipeOdb loop;
    std::vector<std::unique_ptr<TPrzewod>> owned;
    std::vector<std::unique_ptr<TGrzejnik>> radiators;
};

TEST(OnePipeRadiator, DesignOutputIsItsShareOfTheRoomAtLeast10W)
{
    struct TCase {
        const char* Name;
        int32_t RoomLoss;
        double Share, Given, Output;
    };
    const TCase cases[] = {
        {"half of a 2 kW room", 2000, 50, EmptyReal, 1000},
        {"the room wins over the given output", 2000, 100, 300, 2000},
        {"a tiny share", 2000, 0.1, EmptyReal, 10},
        {"no room: the given output", -1, 100, 600, 600},
        {"nothing known", -1, 100, EmptyReal, 10},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPom room;
        room.HeatLoss = c.RoomLoss;
        TGrzejnik radiator(0, 0);
        if (c.RoomLoss >= 0) radiator.Room = &room;
        radiator.SharePercent = c.Share;
        radiator.DesignHeat = c.Given;
        EXPECT_DOUBLE_EQ(radiator.DesignHeatOutput(), c.Output);
    }
}

TEST_F(OnePipeLoop, LoopShareGrowsWithTheBypasses)
{
    struct TCase {
        size_t Bypasses;
        double Share;
    };
    for (const TCase& c : {TCase{1, 1 - 1 / std::sqrt(1.23)}, TCase{8, 1 - 1 / std::sqrt(2.84)}}) {
        TOnePipeOdb fresh;
        std::vector<std::unique_ptr<TByPass1PipeV>> bypasses;
        for (size_t i = 0; i < c.Bypasses; ++i) {
            bypasses.push_back(std::make_unique<TByPass1PipeV>(0, 0, 0, 100));
            fresh.Bypasses.push_back(bypasses.back().get());
        }
        fresh.ComputeShares(80, 60);
        EXPECT_NEAR(fresh.LoopShare, c.Share, 1e-12);
    }
    TOnePipeOdb one;
    TByPass1PipeV b(0, 0, 0, 100);
    one.Bypasses.push_back(&b);
    one.ComputeShares(80, 60);
    EXPECT_NEAR(one.LoopShare, 0.0983, 5e-5);
}

TEST_F(OnePipeLoop, TwoBypassesWorkedByHand)
{
    Build({1000, 500});
    loop.Flow = 0.1;
    loop.FInletTemperature = 80;
    loop.ComputeShares(80, 60);
    const double share = 1 - 1 / std::sqrt(1.46);
    EXPECT_NEAR(loop.LoopShare, share, 1e-12);
    // Radiator 1: 1000 / (4200 * 7) / 0.1 = 0.3401 is above the loop share, which it takes.
    EXPECT_NEAR(radiators[0]->ResultValue, share, 1e-12);
    EXPECT_NEAR(radiators[0]->BetaLimit, share, 1e-12);
    // Radiator 2: 500 / (4200 * 7) / 0.1 = 0.17007 lies below it.
    EXPECT_NEAR(radiators[1]->ResultValue, 500.0 / 29400 / 0.1, 1e-12);
    // The water reaches bypass 2 with the heat of radiator 1 given off out of the loop flow.
    EXPECT_NEAR(loop.Bypasses[0]->InletTemperature(), 80, 1e-12);
    EXPECT_NEAR(loop.Bypasses[1]->InletTemperature(), 80 - 1000 / 420.0, 1e-12);

    loop.SelectDiameter();
    EXPECT_NEAR(radiators[0]->InletTemperature(), 80, 1e-12);
    EXPECT_NEAR(radiators[1]->InletTemperature(), 80 - 1000 / 420.0, 1e-12);
    EXPECT_NEAR(loop.OutletTemperature(), 80 - 1500 / 420.0, 1e-12);
    EXPECT_NEAR(owned[0]->InletTemperature(), 80, 1e-12);

    loop.DistributeFlows();
    EXPECT_NEAR(owned[0]->Flow, 0.1, 1e-15);
    EXPECT_NEAR(radiators[0]->Flow, 0.1 * share, 1e-15);
    EXPECT_NEAR(loop.Bypasses[0]->Flow, 0.1 * (1 - share), 1e-15);
}

TEST_F(OnePipeLoop, SmallRadiatorGetsTheLeastShare)
{
    Build({10});
    loop.Flow = 1.0;
    loop.FInletTemperature = 80;
    loop.ComputeShares(80, 60);
    EXPECT_DOUBLE_EQ(radiators[0]->ResultValue, 0.05);
    // The candidate itself is kept for the valve.
    EXPECT_LT(loop.Bypasses[0]->ShareCandidates[0], 0.05);
}

TEST_F(OnePipeLoop, DirectRadiatorTakesTheWholeFlow)
{
    Build({800});
    TByPass1PipeV* b = loop.Bypasses[0];
    radiators[0]->Beta = 0.3;
    b->DirectRadiator = radiators[0].get();
    b->Receiver1 = nullptr;
    const double flow = loop.ComputeFlow(80, 60);
    EXPECT_GT(flow, 0);
    EXPECT_EQ(b->Receiver1, radiators[0].get());
    EXPECT_DOUBLE_EQ(radiators[0]->ResultValue, 1);
    EXPECT_DOUBLE_EQ(radiators[0]->Flow, flow);
    EXPECT_DOUBLE_EQ(b->Flow, 1.1944577e-5);
    // The designer's β stays in the radiator's data.
    EXPECT_DOUBLE_EQ(radiators[0]->Beta, 0.3);
}

TEST_F(OnePipeLoop, FlowIsComputedOnceWithTheSettingsRestored)
{
    Build({1000, 500});
    ReceiverTemperatureSetting = 10;
    const double flow = loop.ComputeFlow(80, 60);
    const double expected = 1500 / (HeatCarrierSpecificHeat(70) * 20);
    EXPECT_NEAR(flow, expected, 1e-12);
    EXPECT_DOUBLE_EQ(loop.CalcValues[4], flow);
    EXPECT_DOUBLE_EQ(loop.CalcValues[5], flow);
    EXPECT_EQ(ReceiverTemperatureSetting, 10);
    EXPECT_DOUBLE_EQ(CalcSpecificHeat, 4200);

    // A known flow comes back without new shares.
    radiators[0]->DesignHeat = 5000;
    radiators[0]->ResultValue = 0.5;
    loop.Flow = 0.25;
    EXPECT_DOUBLE_EQ(loop.ComputeFlow(80, 60), 0.25);
    EXPECT_DOUBLE_EQ(radiators[0]->ResultValue, 0.5);
}

TEST_F(OnePipeLoop, FlowChangeAndExcessPressureChecks)
{
    struct TCase {
        const char* Name;
        double Excess, Percent;
        std::vector<uint16_t> Messages;
    };
    const TCase cases[] = {
        {"exactly 10 %", 500, 10, {}},
        {"more flow", 500, 10.5, {59104}},
        {"more flow without excess", 1, 30, {}},
        {"less flow, pressure enough", 0, -12, {59106}},
        {"less flow, pressure short", -300, -12, {59105}},
        {"exactly -10 %", -300, -10, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TKvTestErrors errors;
        loop.CalcValues[0] = c.Excess;
        loop.CheckFlowChange(c.Percent);
        EXPECT_EQ(OplMessages(errors), c.Messages);
    }
    TKvTestErrors errors;
    loop.ObjectNumber = 31;
    loop.CalcValues[0] = 2100;
    loop.CheckExcessPressure(10000);
    loop.CheckExcessPressure(20000);
    const auto items = errors.Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->MessageId, 60202);
    EXPECT_EQ(items[0]->ObjectNo, 31);
    EXPECT_NEAR(items[0]->Value2, 21, 1e-6);
}

TEST_F(OnePipeLoop, ResultsRecordCarriesTheElementIds)
{
    Build({1000, 500});
    owned[0]->Id = 300;
    TByPass1PipeZZ zz(0, 0, 50, 0);
    zz.Id = 400;
    TGrzejnik direct(10, 10);
    direct.Id = 401;
    zz.DirectRadiator = &direct;
    loop.Elements.push_back(&zz);
    TPrzewodZ feed(0, -100, 0, 0), back(0, 200, 0, 100);
    feed.Id = 7;
    back.Id = 8;
    loop.Parent = &feed;
    loop.AddChild(&back);
    TKvTestErrors errors;
    loop.CheckValves();
    EXPECT_EQ(loop.ElementIds, (std::vector<int32_t>{300, 200, 201, 401}));

    TObjectStream16 s;
    loop.StoreResults(s);
    s.SetPosition(0);
    TOnePipeOdb read;
    read.LoadResults(s);
    EXPECT_EQ(read.ElementIds, loop.ElementIds);
    EXPECT_EQ(read.SupplySectionId, 7);
    EXPECT_EQ(read.ReturnSectionId, 8);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
}

} // namespace
