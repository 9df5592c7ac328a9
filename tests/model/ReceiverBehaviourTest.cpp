// What the heat-source and receiver base and the receivers do on the drawing and in a
// calculation run: finding their pipes, giving way to real pipes, being dragged, hit tests,
// the valve authority check, the catalog symbol and the automatic connection of pipe ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "catalog16/DztFixtures.h"
#include "catalog16/DztPreset.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "model/Armakce2.h"
#include "model/CircuitTrace.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/Odbior.h"
#include "model/Pom.h"
#include "model/Przew.h"
#include "OnDocument.h"

namespace {

// The least concrete receiver: its output only.
class TRcvSmall : public TOdbiornik {
public:
    TRcvSmall(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TOdbiornik(X1, Y1, X2, Y2) {}
};

// A four-connector device whose catalog answers one item for "FS-1".
class TRcvDevice : public TReciver4Connectors {
public:
    TRcvDevice(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TReciver4Connectors(X1, Y1, X2, Y2) {}
    const void* GetCatalogItem() override
    {
        ++Lookups;
        if (!CatalogItem && Symbol == "FS-1") CatalogItem = &Item;
        return CatalogItem;
    }
    uint8_t CatalogItemSubtype(const void*) override { return 7; }
    int Item = 0;
    int Lookups = 0;
};

// A pipe of that kind (58, 59 or 72) for the node tests; one-pipe loop pipes are sections too.
std::unique_ptr<TDzialka> RcvPipe(uint8_t kind)
{
    auto pipe = std::make_unique<TDzialka>(0, 0, 100, 0);
    pipe->ObjectKind = kind;
    return pipe;
}

struct RcvCatchScope {
    explicit RcvCatchScope(int32_t value) : Saved(ConnectionCatchDistance) { ConnectionCatchDistance = value; }
    ~RcvCatchScope() { ConnectionCatchDistance = Saved; }
    int32_t Saved;
};

} // namespace

// Which object of the nodes is the supply or the return section.
TEST(ReceiverBehaviour, SectionsFoundOnTheNodes)
{
    auto supply = RcvPipe(58), ret = RcvPipe(59), loop = RcvPipe(72), other = RcvPipe(3), other2 = RcvPipe(3);
    struct Case {
        const char* Name;
        std::vector<TGraphObject16*> Start, End;
        bool WithStart, WithEnd;
        TGraphObject16* Supply;
        TGraphObject16* Return;
    };
    TRcvSmall r(0, 0, 100, 0);
    const std::vector<Case> cases = {
        {"no nodes", {}, {}, false, false, nullptr, nullptr},
        {"pipes in place", {&r, supply.get()}, {ret.get(), &r}, true, true, supply.get(), ret.get()},
        {"supply pipe on the return node, no supply node", {}, {&r, supply.get()}, false, true, supply.get(),
         nullptr},
        {"supply node holding only the receiver stops the search", {&r}, {supply.get(), &r}, true, true, nullptr,
         nullptr},
        {"a loop pipe serves both sides", {loop.get(), &r}, {}, true, false, loop.get(), loop.get()},
        {"position 3 is not looked at", {&r, other.get(), other2.get(), supply.get()}, {}, true, false, nullptr,
         nullptr},
        {"position 2 is", {&r, other.get(), supply.get()}, {}, true, false, supply.get(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        v16::TConnector start(0, 0), end(100, 0);
        for (TGraphObject16* o : c.Start) start.Attached.push_back(o);
        for (TGraphObject16* o : c.End) end.Attached.push_back(o);
        r.StartNode = c.WithStart ? &start : nullptr;
        r.EndNode = c.WithEnd ? &end : nullptr;
        EXPECT_EQ(r.GetSupplySection(), c.Supply);
        EXPECT_EQ(r.GetReturnSection(), c.Return);
        start.Attached.clear();
        end.Attached.clear();
        r.StartNode = r.EndNode = nullptr;
    }
}

TEST(ReceiverBehaviour, LoopPipeGivesWayToRealPipes)
{
    auto loop = RcvPipe(72);
    TRcvSmall r(0, 0, 100, 0);
    v16::TConnector node(0, 0);
    node.Attached = {loop.get(), &r};
    r.StartNode = &node;
    r.SupplyPosition = 1;
    // A return pipe finds the return node free already: nothing moves.
    r.ShiftOnePipeConnection(59);
    EXPECT_EQ(r.StartNode, &node);
    r.ShiftOnePipeConnection(58);
    EXPECT_EQ(r.StartNode, nullptr);
    EXPECT_EQ(r.EndNode, &node);
    EXPECT_EQ(r.ReturnPosition, 1);
    EXPECT_EQ(r.SupplyPosition, 255);
    // Once the supply pipe holds the supply node a return pipe leaves the loop pipe where it is.
    v16::TConnector supplyNode(0, 0);
    r.StartNode = &supplyNode;
    r.ShiftOnePipeConnection(59);
    EXPECT_EQ(r.EndNode, &node);
    EXPECT_EQ(r.StartNode, &supplyNode);
    node.Attached.clear();
    r.StartNode = r.EndNode = nullptr;
}

TEST(ReceiverBehaviour, OnValveSetTheSetsNodesCount)
{
    THvVectPicture picture(nullptr);
    auto* valveSet = new TZawZespObject(0, 0);
    picture.TypedLayer(hvlayer::Fittings)->AddObject(valveSet);
    auto* r = new TRcvSmall(0, -50, 100, -50);
    picture.TypedLayer(hvlayer::Radiators)->AddObject(r);
    r->OnValveSet = 1;
    r->Attached.push_back(valveSet);

    auto* supplyNode = new v16::TConnector(0, 0);
    picture.AddToConnectorsLayer(supplyNode);
    auto* pipe = new TPrzewodZ(0, 0, 0, 100);
    picture.TypedLayer(hvlayer::SupplyPipes)->AddObject(pipe);
    supplyNode->AttachObject(valveSet);
    supplyNode->AttachObject(pipe);
    pipe->StartNode = supplyNode;
    valveSet->SupplyNode = supplyNode;
    EXPECT_EQ(r->GetSupplySection(), pipe);

    // A node joining nothing but the valve set is dropped.
    auto* returnNode = new v16::TConnector(100, 0);
    picture.AddToConnectorsLayer(returnNode);
    returnNode->AttachObject(valveSet);
    valveSet->ReturnNode = returnNode;
    const int32_t connectors = picture.ConnectorsLayer->Count();
    EXPECT_EQ(r->GetReturnSection(), nullptr);
    EXPECT_EQ(valveSet->ReturnNode, nullptr);
    EXPECT_EQ(picture.ConnectorsLayer->Count(), connectors - 1);
    r->Attached.clear();
}

TEST(ReceiverBehaviour, MirroringTwiceRestores)
{
    TRcvSmall r(10, 20, 60, 20);
    r.MirrorX(100);
    EXPECT_EQ(r.X, 140);
    EXPECT_EQ(r.DX, 50);
    EXPECT_EQ(r.Mirrored, 1);
    r.MirrorX(100);
    EXPECT_EQ(r.X, 10);
    EXPECT_EQ(r.Mirrored, 0);
    TRcvSmall far(2147483000, 0, 2147483600, 0);
    EXPECT_THROW(far.MirrorX(-2147483000), Exception);
}

TEST(ReceiverBehaviour, DraggingTakesTheUnselectedPipesAlong)
{
    THvVectPicture picture(nullptr);
    auto* r = new TRcvSmall(0, 0, 100, 0);
    picture.TypedLayer(hvlayer::OtherReceivers)->AddObject(r);
    auto* node = new v16::TConnector(0, 0);
    picture.AddToConnectorsLayer(node);
    auto* loose = new TPrzewodZ(0, 0, 0, 200);
    auto* selected = new TPrzewodZ(0, 0, -200, 0);
    picture.TypedLayer(hvlayer::SupplyPipes)->AddObject(loose);
    picture.TypedLayer(hvlayer::SupplyPipes)->AddObject(selected);
    selected->StateFlags |= sfSelected16;
    for (TGraphObject16* o : {static_cast<TGraphObject16*>(r), static_cast<TGraphObject16*>(loose),
                              static_cast<TGraphObject16*>(selected)})
        node->AttachObject(o);
    r->StartNode = loose->StartNode = selected->StartNode = node;

    r->BeginDrag();
    EXPECT_EQ(loose->Owner, r);
    EXPECT_EQ(selected->Owner, nullptr);
    r->EndChange();
    EXPECT_EQ(loose->Owner, nullptr);
    EXPECT_TRUE(r->Attached.empty());
    // Both wait to be connected anew.
    EXPECT_NE(std::find(picture.PendingConnections.begin(), picture.PendingConnections.end(), loose),
              picture.PendingConnections.end());
    EXPECT_NE(std::find(picture.PendingConnections.begin(), picture.PendingConnections.end(), r),
              picture.PendingConnections.end());
}

// The symbol stands on the base line, 25 wide and 20 high.
TEST(ReceiverBehaviour, HitOverSymbolOrLine)
{
    TRcvSmall narrow(100, 100, 110, 100);
    TRcvSmall wide(100, 100, 160, 100);
    struct Case {
        TRcvSmall* R;
        int32_t X, Y, Distance;
    };
    const Case cases[] = {
        // Narrow line: the symbol reaches 8 beyond each end (7.5 to even).
        {&narrow, 93, 90, 0}, {&narrow, 117, 81, 0}, {&narrow, 91, 90, 1}, {&narrow, 105, 103, 3},
        {&narrow, 105, 75, 5},
        // Wide line: the whole length, nothing beyond.
        {&wide, 160, 90, 0}, {&wide, 95, 90, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.X) + "," + std::to_string(c.Y));
        EXPECT_EQ(c.R->DistanceTo(c.X, c.Y), c.Distance);
    }
    // The wide one's bounds are only the symbol's width round its middle.
    TUpdateRegion16 region;
    wide.AddBounds(region);
    EXPECT_EQ(region.MinX, 118);
    EXPECT_EQ(region.MaxX, 143);
    EXPECT_EQ(region.MinY, 80);
    EXPECT_EQ(region.MaxY, 100);
    EXPECT_TRUE(narrow.IntersectsRect({115, 70, 130, 85}));
    EXPECT_FALSE(narrow.IntersectsRect({119, 70, 130, 85}));
    EXPECT_FALSE(narrow.IntersectsRect({100, 101, 110, 120}));
}

TEST(ReceiverBehaviour, ValveAuthorityMessages)
{
    TDane doc;
    TDKRKvDzt valve;
    valve.Symbol = "RV-15";
    struct Case {
        double Amin;
        bool Option;
        bool Stabiliser;
        double A;
        uint16_t Message;  // 0 none
    };
    const Case cases[] = {
        {0.3, false, false, 0.705, 0},      {0.3, false, false, 0.7051, 58000}, {0.3, false, false, 0.95, 59000},
        {0.7, false, false, 0.6, 58001},    {0.7, false, false, 0.4, 59001},    {0.7, false, false, 0.69, 0},
        {0.3, true, false, 0.8, 58002},     {0.7, true, false, 0.6, 58003},     {0.3, true, true, 0.95, 59004},
        {0.7, true, true, 0.6, 58005},      {0.3, false, false, EmptyReal, 0},
    };
    TKvTestErrors errors;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.A) + " Amin " + std::to_string(c.Amin));
        doc.General->MinAuthority = c.Amin;
        doc.General->Params.RequiredAuthority = c.Option ? 1 : 0;
        TRcvSmall r(0, 0, 50, 0);
        TOnDocument on(doc, r);
        r.ReportedNumber = 12;
        TRcvSmall valveSection(0, 0, 10, 0), stabiliserSection(0, 0, 10, 0);
        valveSection.Designation = {1, 4};
        stabiliserSection.Designation = {1, 2};
        r.ValveSection = &valveSection;
        TDKRKvDzt stabiliserItem;
        stabiliserItem.Symbol = "ST-1";
        if (c.Stabiliser) {
            r.StabiliserSection = &stabiliserSection;
            r.Stabiliser = &stabiliserItem;
        }
        auto data = std::make_unique<TDKRKvDztDat>(valve);
        data->Authority = c.A;
        r.SetValveData(std::move(data));
        r.CheckValves();
        auto items = errors.Items();
        if (c.Message == 0) {
            EXPECT_TRUE(items.empty());
            continue;
        }
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0]->MessageId, c.Message);
        EXPECT_EQ(items[0]->Place, 50);
        EXPECT_EQ(items[0]->ObjectNo, 12);
        EXPECT_EQ(items[0]->Name1, "RV-15");
        // The record holds 6-byte reals.
        EXPECT_NEAR(items[0]->Value1, c.A, 1e-9);
        EXPECT_NEAR(items[0]->Value2, c.Message % 2 ? c.Amin : 0.7, 1e-9);
        EXPECT_EQ(items[0]->Section1.Number, 4);
        if (c.Stabiliser) {
            EXPECT_EQ(items[0]->Name2, "ST-1");
            EXPECT_EQ(items[0]->Section2.Number, 2);
        }
    }
}

TEST(ReceiverBehaviour, DesignFlowOfASmallReceiver)
{
    TRcvSmall r(0, 0, 50, 0);
    EXPECT_EQ(r.ComputeFlow(70, 50), EmptyReal);
    r.DesignHeat = 1000;
    // 1 kW cooled by 20 K takes about 12 g/s of water.
    EXPECT_NEAR(r.ComputeFlow(70, 50), 1000 / (4190 * 20.0), 0.0002);
    EXPECT_NEAR(r.ComputeFlow(70, 60), 2 * r.ComputeFlow(70, 50), 0.0002);
    EXPECT_EQ(r.ComputeFlow(50, 50), EmptyReal);
    EXPECT_EQ(r.ComputeFlow(40, 50), EmptyReal);
}

TEST(ReceiverBehaviour, ResetKeepsTheResultValue)
{
    TRcvSmall r(0, 0, 50, 0);
    TDKRKvDzt valve;
    r.SetValveData(std::make_unique<TDKRKvDztDat>(valve));
    r.CalcValues.fill(3);
    r.ReportedNumber = 4;
    r.CircuitMark = 1;
    r.ResultValue = 0.25;
    // The tree of the last run, whose sections a new run does not have.
    auto parent = std::make_unique<TRcvSmall>(0, 0, 10, 0);
    auto partner = std::make_unique<TRcvSmall>(0, 0, 10, 0);
    parent->AddChild(&r);
    r.Parent = parent.get();
    r.AddChild(partner.get());
    r.Partner = partner.get();
    r.PartnerMismatch = true;
    r.LevelValue = 3;
    r.ResetCalculation();
    EXPECT_EQ(r.Parent, nullptr);
    EXPECT_EQ(r.ChildCount(), 0);
    EXPECT_EQ(r.Partner, nullptr);
    EXPECT_FALSE(r.PartnerMismatch);
    EXPECT_EQ(r.LevelValue, 0);
    EXPECT_EQ(r.ValveData, nullptr);
    EXPECT_EQ(r.CalcValues[0], EmptyReal);
    EXPECT_EQ(r.CalcValues[5], EmptyReal);
    EXPECT_EQ(r.ReportedNumber, -1);
    EXPECT_EQ(r.CircuitMark, 0);
    EXPECT_EQ(r.ResultValue, 0.25);
}

TEST(ReceiverBehaviour, FourConnectorDevicesAddTheirHeatToTheTotals)
{
    TDane doc;
    doc.General->SetSummary(48, 100);
    TRcvDevice d(0, 0, 50, 0);
    TOnDocument onDevice(doc, d);
    d.DesignHeat = 1500;
    d.AddToTotals();
    EXPECT_NEAR(doc.General->GetSummary(48), 1600, 1e-6);
    // A device without a heat adds nothing; a plain receiver has no share in this sum.
    d.DesignHeat = EmptyReal;
    d.AddToTotals();
    TRcvSmall r(0, 0, 50, 0);
    TOnDocument onReceiver(doc, r);
    r.DesignHeat = 700;
    r.AddToTotals();
    EXPECT_NEAR(doc.General->GetSummary(48), 1600, 1e-6);
    doc.General->SumResults();
    EXPECT_NEAR(doc.General->GetSummary(54), 1600, 1e-6) << "the devices' sum counts in the total";
}

TEST(ReceiverBehaviour, SymbolIgnoresCase)
{
    TRcvDevice d(0, 0, 50, 0);
    d.SetSymbol("fs-1");
    EXPECT_EQ(d.Symbol, "FS-1");
    EXPECT_EQ(d.ObjectSubtype, 7);
    const int lookups = d.Lookups;
    d.ObjectSubtype = 3;
    d.SetSymbol("Fs-1");
    EXPECT_EQ(d.Lookups, lookups);
    EXPECT_EQ(d.ObjectSubtype, 3);
    EXPECT_EQ(d.CatalogItem, &d.Item);
    d.SetSymbol("fs-2");
    EXPECT_EQ(d.CatalogItem, nullptr);
    std::string line;
    d.GetTextLine(0, line);
    EXPECT_EQ(line, "FS-2                ");
}

TEST(ReceiverBehaviour, FourConnectorReceiverTakesNearPipeEnds)
{
    for (int32_t catchDistance : {0, 10}) {
        SCOPED_TRACE(catchDistance);
        RcvCatchScope scope(catchDistance);
        THvVectPicture picture(nullptr);
        auto* d = new TRcvDevice(0, 0, 100, 0);
        picture.TypedLayer(hvlayer::Equipment)->AddObject(d);
        // Ends lying on the receiver's base line.
        auto* supply = new TPrzewodZ(10, 0, 10, 300);
        auto* supply2 = new TPrzewodZ(30, 0, 30, 300);
        auto* ret = new TPrzewodP(90, 300, 90, 0);
        picture.TypedLayer(hvlayer::SupplyPipes)->AddObject(supply);
        picture.TypedLayer(hvlayer::SupplyPipes)->AddObject(supply2);
        picture.TypedLayer(hvlayer::ReturnPipes)->AddObject(ret);
        const bool suspended = DrawingSuspended;
        EXPECT_TRUE(d->ConnectWithOthers());
        EXPECT_EQ(DrawingSuspended, suspended);
        if (catchDistance == 0) {
            EXPECT_EQ(d->StartNode, nullptr);
            EXPECT_EQ(d->EndNode, nullptr);
            EXPECT_EQ(d->SecondSupplyNode, nullptr);
            EXPECT_EQ(supply->StartNode, nullptr);
            continue;
        }
        ASSERT_NE(d->StartNode, nullptr);
        ASSERT_NE(d->SecondSupplyNode, nullptr);
        EXPECT_NE(d->StartNode, d->SecondSupplyNode);
        EXPECT_EQ(d->StartNode, supply->StartNode);
        EXPECT_EQ(d->SecondSupplyNode, supply2->StartNode);
        EXPECT_EQ(d->EndNode, ret->EndNode);
        EXPECT_EQ(d->SecondReturnNode, nullptr);
        EXPECT_EQ(d->GetSupplyPipe(), supply2);
        EXPECT_EQ(d->GetReturnPipe(), nullptr);
        // A second run finds every slot still held.
        EXPECT_TRUE(d->ConnectWithOthers());
        EXPECT_EQ(d->StartNode, supply->StartNode);
    }
}

// Two receivers on two supply and two return runs joining at one tee each.
TEST(ReceiverBehaviour, SupplyAndReturnChainsPair)
{
    for (bool meet : {true, false}) {
        SCOPED_TRACE(meet ? "levels meet" : "levels never meet");
        auto sTop = RcvPipe(58), s1 = RcvPipe(58), s2 = RcvPipe(58);
        auto pTop = RcvPipe(59), p1 = RcvPipe(59), p2 = RcvPipe(59);
        TRcvSmall r(0, 0, 50, 0);
        for (auto* child : {s1.get(), s2.get()}) {
            sTop->AddChild(child);
            child->Parent = sTop.get();
            child->LevelValue = 1;
        }
        for (auto* child : {p1.get(), p2.get()}) {
            pTop->AddChild(child);
            child->Parent = pTop.get();
            child->LevelValue = 1;
        }
        sTop->LevelValue = pTop->LevelValue = 2;
        if (!meet) p1->LevelValue = 5;
        v16::TConnector supplyNode(0, 0), returnNode(50, 0);
        supplyNode.Attached = {&r, s1.get()};
        returnNode.Attached = {p1.get(), &r};
        r.StartNode = &supplyNode;
        r.EndNode = &returnNode;

        // Outside the calculated tree nothing happens.
        r.TraceCircuit();
        EXPECT_EQ(s1->Partner, nullptr);
        EXPECT_FALSE(s1->PartnerMismatch);

        r.Parent = s1.get();
        r.TraceCircuit();
        if (meet) {
            EXPECT_EQ(s1->Partner, p1.get());
            EXPECT_EQ(p1->Partner, s1.get());
            EXPECT_EQ(sTop->Partner, pTop.get());
            EXPECT_EQ(pTop->Partner, sTop.get());
            EXPECT_FALSE(s1->PartnerMismatch || sTop->PartnerMismatch);
        } else {
            EXPECT_TRUE(s1->PartnerMismatch);
            EXPECT_TRUE(sTop->PartnerMismatch);
            EXPECT_TRUE(p1->PartnerMismatch);
            EXPECT_EQ(pTop->Partner, nullptr);
        }
        EXPECT_EQ(s2->Partner, nullptr);
        supplyNode.Attached.clear();
        returnNode.Attached.clear();
        r.StartNode = r.EndNode = nullptr;
    }
}

// Supply and return trees of one shape with a receiver on each supply leaf, spoilt here and there
// as drawings are: return levels that do not meet, return runs hung elsewhere, equipment joins and
// marks left from before. Tracing every receiver inside a shared scope, whose walks stop early,
// must leave the same pairs and marks as full walks.
namespace {

class TTraceNetwork {
public:
    TTraceNetwork(unsigned seed, int spoilPercent) : Random(seed)
    {
        Supply.push_back(RcvPipe(58));
        Return.push_back(RcvPipe(59));
        Grow(0, 0);
        for (size_t i = 0; i < Supply.size(); ++i) {
            Supply[i]->LevelValue = Return[i]->LevelValue = Height(*Supply[i]);
            if (Supply[i]->ChildCount() == 0) AddReceiver(i);
        }
        const auto spoilt = [&] { return int(Random() % 100) < spoilPercent; };
        for (size_t i = 1; i < Return.size(); ++i) {
            if (spoilt()) Return[i]->LevelValue += Random() % 2 ? 1 : -1;
            if (spoilt()) Return[i]->StateFlags |= sfEquipmentConnection;
            if (spoilt()) Supply[i]->PartnerMismatch = true;
            if (spoilt()) Rehang(i);
        }
        Marks = Snapshot();
        std::shuffle(Receivers.begin(), Receivers.end(), Random);
    }
    ~TTraceNetwork()
    {
        for (auto& node : Nodes) node->Attached.clear();
        for (auto& r : Receivers) {
            r->StartNode = r->EndNode = nullptr;
            r->Parent = nullptr;
        }
    }

    // The partner indices (supply sections first, -1 none) and marks after tracing every receiver.
    std::vector<int> Trace(bool shared)
    {
        Restore();
        std::unique_ptr<TCircuitTraceScope> scope;
        if (shared) scope = std::make_unique<TCircuitTraceScope>();
        for (auto& r : Receivers) r->TraceCircuit();
        return Snapshot();
    }
    size_t ReceiverCount() const { return Receivers.size(); }

private:
    void Grow(size_t at, int depth)
    {
        const int children = depth >= 7 ? 0 : depth < 2 ? 2 + int(Random() % 2) : int(Random() % 3);
        for (int c = 0; c < children; ++c) {
            Supply.push_back(RcvPipe(58));
            Return.push_back(RcvPipe(59));
            const size_t child = Supply.size() - 1;
            Hang(*Supply[child], *Supply[at]);
            Hang(*Return[child], *Return[at]);
            Grow(child, depth + 1);
        }
    }
    static void Hang(TDzialka& child, TDzialka& parent)
    {
        parent.AddChild(&child);
        child.Parent = &parent;
    }
    // A return section moves under another return section that is not its own descendant.
    void Rehang(size_t i)
    {
        TDzialka& moved = *Return[i];
        TDzialka* target = Return[Random() % Return.size()].get();
        for (TDzialka* up = target; up; up = up->Parent)
            if (up == &moved) return;
        auto& siblings = moved.Parent->Children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), &moved));
        Hang(moved, *target);
    }
    static int32_t Height(TDzialka& s)
    {
        int32_t h = 1;
        for (TDzialka* child : s.Children) h = std::max(h, 1 + Height(*child));
        return h;
    }
    void AddReceiver(size_t leaf)
    {
        auto r = std::make_unique<TRcvSmall>(0, 0, 50, 0);
        Nodes.push_back(std::make_unique<v16::TConnector>(0, 0));
        Nodes.back()->Attached = {r.get(), Supply[leaf].get()};
        r->StartNode = Nodes.back().get();
        Nodes.push_back(std::make_unique<v16::TConnector>(50, 0));
        Nodes.back()->Attached = {Return[leaf].get(), r.get()};
        r->EndNode = Nodes.back().get();
        r->Parent = Supply[leaf].get();
        Receivers.push_back(std::move(r));
    }
    std::vector<TDzialka*> Sections() const
    {
        std::vector<TDzialka*> all;
        for (auto* side : {&Supply, &Return})
            for (auto& s : *side) all.push_back(s.get());
        return all;
    }
    std::vector<int> Snapshot() const
    {
        const std::vector<TDzialka*> all = Sections();
        std::vector<int> state;
        for (TDzialka* s : all) {
            const auto at = std::find(all.begin(), all.end(), s->Partner);
            state.push_back(at == all.end() ? -1 : int(at - all.begin()));
            state.push_back(s->PartnerMismatch);
        }
        return state;
    }
    void Restore()
    {
        const std::vector<TDzialka*> all = Sections();
        for (size_t i = 0; i < all.size(); ++i) {
            all[i]->Partner = nullptr;
            all[i]->PartnerMismatch = Marks[2 * i + 1] != 0;
        }
    }

    std::mt19937 Random;
    std::vector<std::unique_ptr<TDzialka>> Supply, Return;
    std::vector<std::unique_ptr<TRcvSmall>> Receivers;
    std::vector<std::unique_ptr<v16::TConnector>> Nodes;
    std::vector<int> Marks;
};

}  // namespace

TEST(ReceiverBehaviour, SharedCircuitTracingLeavesWhatFullWalksLeave)
{
    for (int spoil : {0, 3, 10, 30}) {
        for (unsigned seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE("spoilt " + std::to_string(spoil) + " %, seed " + std::to_string(seed));
            TTraceNetwork network(seed, spoil);
            ASSERT_GT(network.ReceiverCount(), 3u);
            const std::vector<int> full = network.Trace(false);
            EXPECT_EQ(network.Trace(true), full);
            EXPECT_EQ(network.Trace(false), full) << "a full walk after the scope ended";
        }
    }
}

TEST(ReceiverBehaviour, CircuitHeaderLine)
{
    TRcvSmall r(0, 0, 50, 0);
    std::string text;
    r.Designation.Prefix = 10;
    r.GetCircuitHeaderText(text);
    EXPECT_EQ(text, "%H Стояк" "A     " "         Цирк. кольцо ");
    r.Designation.Prefix = -1;
    r.GetCircuitHeaderText(text);
    EXPECT_EQ(text, "%H Стояк" "      " "         Цирк. кольцо ");
}

TEST(ReceiverBehaviour, RoomFoundUnderThePoint)
{
    THvVectPicture picture(nullptr);
    auto* r = new TRcvSmall(40, 60, 60, 60);
    picture.TypedLayer(hvlayer::Radiators)->AddObject(r);
    TPom kitchen, hall;
    auto* rect = new TPomObject(0, 0, 100, 100);
    picture.TypedLayer(hvlayer::Rooms)->AddObject(rect);
    rect->Room = &kitchen;
    struct Case {
        TPom* Before;
        int32_t X, Y;
        TPom* After;
        bool Changed, Missing;
    };
    const Case cases[] = {{nullptr, 50, 50, &kitchen, false, false},
                          {&kitchen, 50, 50, &kitchen, false, false},
                          {&hall, 99, 1, &kitchen, true, false},
                          {&hall, 100, 50, &hall, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.X) + "," + std::to_string(c.Y));
        r->Room = c.Before;
        bool changed = false, missing = false;
        r->AssignRoomAt(c.X, c.Y, changed, missing);
        EXPECT_EQ(r->Room, c.After);
        EXPECT_EQ(changed, c.Changed);
        EXPECT_EQ(missing, c.Missing);
    }
    r->Room = nullptr;
    rect->Room = nullptr;
}

TEST(ReceiverBehaviour, ValveAuthorityFromTheFlow)
{
    auto valve = KvTestValve(1, {{2, 2.5}});
    TRcvSmall r(0, 0, 50, 0);
    r.DiameterIndex = 2;
    r.VolumeFlow = 0.5;
    r.CalcValues[2] = 2000;
    r.SetValveData(std::make_unique<TDKKvDztDat>(*valve));
    // (0.5 / 2.5)^2 bar = 4000 Pa of the 12000 Pa available.
    r.ComputeValveAuthority(10000);
    EXPECT_DOUBLE_EQ(r.ValvePressure, 12000);
    EXPECT_NEAR(r.ValveData->LossOffset(), 1.0 / 3, 1e-9);
    // No flow, no authority, and so no message.
    r.VolumeFlow = EmptyReal;
    r.ComputeValveAuthority(10000);
    EXPECT_EQ(r.ValveData->LossOffset(), EmptyReal);
    TKvTestErrors errors;
    r.CheckValves();
    EXPECT_TRUE(errors.Items().empty());
}

TEST(ReceiverBehaviour, AddedPressureIsTheOneKeptWithTheReceiver)
{
    TRcvSmall r(0, 0, 50, 0);
    TDzialka& section = r;
    EXPECT_EQ(section.AddedPressure(), 0);
    r.FAddedPressure = 1500;
    r.CalcValues[1] = 99;
    EXPECT_EQ(section.AddedPressure(), 1500);
}
