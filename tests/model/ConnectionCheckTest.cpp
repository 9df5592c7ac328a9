// The connection stage on small drawings: the heat source found, receivers hung between their
// pipes, the supply and return trees traced from the source, rings, free ends, groups apart from
// the network, distant-pipe connectors, the depth limit, and the heights carried along.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "RiserFixture.h"
#include "calc/CalcRun.h"
#include "foundation/Errors16.h"
#include "common/TestUtil.h"
#include "drawing16/BasgrobjShapes.h"
#include "foundation/EmptyValues.h"
#include "foundation/ErrorItem16.h"
#include "foundation/MsgBox16.h"
#include "calc/CalcWalks.h"
#include "catalog16/DKGrzPodl.h"
#include "catalog16/DztInfo.h"
#include "tables/Katalog.h"
#include "model/ArmAkces.h"
#include "model/Armakce2.h"
#include "model/FlatStation.h"
#include "model/Grzejnik.h"
#include "model/Pipe1.h"
#include "model/GrzPodl.h"
#include "model/Pom.h"
#include "model/OdbInny.h"
#include "model/Przew.h"
#include "model/PrzewCon.h"
#include "model/ZCObject.h"
#include "model/Zmiesz.h"

namespace {

class ConnectionCheckTest : public RiserDocument {
public:
    void SetUp() override
    {
        RiserDocument::SetUp();
        SetErrorsMode(ErrorsCalculationMode);
        Errors16().OpenFile(TempPath("conn-check.gre"));
    }
    void TearDown() override
    {
        Errors16().CloseFile();
        SetErrorsMode(0);
        RiserDocument::TearDown();
    }
    void Fresh() override
    {
        RiserDocument::Fresh();
        nodes.clear();
        numbers = 0;
    }
    // The error items posted so far.
    std::vector<std::unique_ptr<TErrorItem16>> Items()
    {
        Errors16().CloseFile();
        std::vector<std::unique_ptr<TErrorItem16>> items;
        const std::string name = TempPath("conn-check.gre");
        for (int i = 0; i < ErrorsFileRecordCount(name); ++i) items.push_back(ReadErrorsFileRecord(name, i));
        Errors16().OpenFile(name);
        return items;
    }
    // The errors posted so far: message id and object number.
    std::vector<std::pair<uint16_t, int32_t>> Posted()
    {
        std::vector<std::pair<uint16_t, int32_t>> posted;
        for (const auto& item : Items()) posted.emplace_back(item->MessageId, item->ObjectNo);
        return posted;
    }
    std::vector<uint16_t> Ids()
    {
        std::vector<uint16_t> ids;
        for (const auto& p : Posted()) ids.push_back(p.first);
        return ids;
    }
    // The picture's node at the point (one per point).
    v16::TConnector* Node(int32_t x, int32_t y)
    {
        v16::TConnector*& node = nodes[{x, y}];
        if (!node) {
            node = new v16::TConnector(x, y);
            picture->AddToConnectorsLayer(node);
        }
        return node;
    }
    template <class T>
    void Join(T* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        s->ObjectNumber = ++numbers;
        s->StartNode = Node(x1, y1);
        s->StartNode->AttachObject(s);
        s->EndNode = Node(x2, y2);
        s->EndNode->AttachObject(s);
    }
    TPrzewod* Pipe(bool supply, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        TPrzewod* pipe = supply ? static_cast<TPrzewod*>(AddTo<TPrzewodZ>(hvlayer::SupplyPipes, x1, y1, x2, y2))
                                : AddTo<TPrzewodP>(hvlayer::ReturnPipes, x1, y1, x2, y2);
        Join(pipe, x1, y1, x2, y2);
        return pipe;
    }
    // A heat source whose supply leaves at (0, 0) and whose return comes back at (0, 100).
    TZCObject* Source()
    {
        auto* source = new TZCObject(-50, 0);
        EXPECT_TRUE(picture->TypedLayer(hvlayer::HeatSources)->AddObject(source));
        Join(source, 0, 0, 0, 100);
        return source;
    }
    // A receiver fed at (x, y) and giving back at (x, y + 100).
    TOdbInny* Receiver(int32_t x, int32_t y)
    {
        auto* receiver = new TOdbInny(x, y);
        EXPECT_TRUE(picture->TypedLayer(hvlayer::OtherReceivers)->AddObject(receiver));
        Join(receiver, x, y, x, y + 100);
        return receiver;
    }
    // Numbers: the source 1; then the receiver at (200, 0) 2, the main supply 3 and return 4
    // to the tees at 100, and the branch to the receiver 5 and 6. Drawings go on with 7.
    void Base()
    {
        Receiver(200, 0);
        Pipe(true, 0, 0, 100, 0);
        Pipe(false, 100, 100, 0, 100);
        Pipe(true, 100, 0, 200, 0);
        Pipe(false, 200, 100, 100, 100);
    }
    bool Run(TCalcObject& calc) { return calc.LinkReceivers() && calc.CheckConnections(); }
    // A valve set whose supply side stands at the point; its other side leads nowhere.
    void ValveSetAt(int32_t x, int32_t y)
    {
        auto* set = new TZawZespObject(x, y);
        EXPECT_TRUE(picture->TypedLayer(hvlayer::Fittings)->AddObject(set));
        set->SupplyNode = Node(x, y);
        set->SupplyNode->AttachObject(set);
        set->ReturnNode = Node(x, y - 50);
        set->ReturnNode->AttachObject(set);
    }
    // A radiator of the bottom-connected type, 60 high, fed at the point and giving back 100
    // below it, with its supply at the given position.
    void RadiatorAt(int32_t x, int32_t y, uint8_t supplyPosition)
    {
        auto* radiator = new TGrzejnik(x, y);
        radiator->ObjectSubtype = 3;
        radiator->SupplyPosition = supplyPosition;
        EXPECT_TRUE(picture->TypedLayer(hvlayer::Radiators)->AddObject(radiator));
        Join(radiator, x, y, x, y + 100);
    }
    // A flat station fed at (100, 0), giving back at (100, 100), from the source's main pipes
    // (numbers 2 to 4); with a heating circuit (style 0) its circuit leaves at (150, 0) for a
    // receiver at (250, 0) and comes back at (150, 100) (numbers 5 to 7).
    TFlatStation* Station(bool circuit)
    {
        auto* station = new TFlatStation(100, 0);
        station->ObjectSubtype = circuit ? 0 : 1;
        EXPECT_TRUE(picture->TypedLayer(hvlayer::OtherReceivers)->AddObject(station));
        Join(station, 100, 0, 100, 100);
        Pipe(true, 0, 0, 100, 0);
        Pipe(false, 100, 100, 0, 100);
        if (!circuit) return station;
        station->SecondSupplyNode = Node(150, 0);
        station->SecondSupplyNode->AttachObject(station);
        station->SecondReturnNode = Node(150, 100);
        station->SecondReturnNode->AttachObject(station);
        Pipe(true, 150, 0, 250, 0);
        Receiver(250, 0);
        Pipe(false, 250, 100, 150, 100);
        return station;
    }

    std::map<std::pair<int32_t, int32_t>, v16::TConnector*> nodes;
    int32_t numbers = 0;
    TSilentCalcReporter reporter;
};

using TPosted = std::vector<std::pair<uint16_t, int32_t>>;

TEST_F(ConnectionCheckTest, TheTreesHangFromTheSourceWithTheReceiversBetweenThem)
{
    Source();
    Base();
    // A second branch from the tees at 100, to a receiver at (100, -300).
    Receiver(100, -300);
    TPrzewod* up = Pipe(true, 100, 0, 100, -300);
    TPrzewod* down = Pipe(false, 100, -200, 100, 100);
    TCalcObject calc(*doc, reporter);
    EXPECT_TRUE(Run(calc));
    EXPECT_TRUE(Ids().empty());
    EXPECT_EQ(calc.MainSupply->ObjectNumber, 3);
    EXPECT_EQ(calc.MainReturn->ObjectNumber, 4);
    ASSERT_EQ(calc.MainSupply->ChildCount(), 2);
    EXPECT_EQ(calc.MainSupply->GetChild(1), up);
    ASSERT_EQ(calc.MainReturn->ChildCount(), 2);
    EXPECT_EQ(calc.MainReturn->GetChild(1), down);
    // The receiver is the leaf of both branches and hangs below its supply pipe.
    ASSERT_EQ(up->ChildCount(), 1);
    ASSERT_EQ(down->ChildCount(), 1);
    TDzialka* receiver = up->GetChild(0);
    EXPECT_EQ(down->GetChild(0), receiver);
    EXPECT_EQ(receiver->Parent, up);
    EXPECT_EQ(receiver->ChildCount(), 0);
    EXPECT_EQ(down->Parent, calc.MainReturn);
    EXPECT_EQ(receiver->Designation.Number, up->Designation.Number);
    for (TDzialka* s : std::vector<TDzialka*>{calc.MainSupply, calc.MainReturn, up, down, receiver}) EXPECT_EQ(s->StateFlags & 0x21u, 0x21u);
}

TEST_F(ConnectionCheckTest, HeatSourcesAreCountedBeforeAnyTrace)
{
    struct TCase {
        const char* Name;
        int Sources;
        std::vector<uint16_t> Expected;
    };
    for (const TCase& c : {TCase{"none", 0, {59120}}, TCase{"two", 2, {59121}}}) {
        SCOPED_TRACE(c.Name);
        Fresh();
        for (int i = 0; i < c.Sources; ++i) Source();
        // A pipe loose in the drawing that a trace would report.
        Pipe(true, 500, 500, 600, 500);
        TCalcObject calc(*doc, reporter);
        EXPECT_FALSE(Run(calc));
        EXPECT_EQ(Ids(), c.Expected);
        EXPECT_EQ(calc.MainSupply, nullptr);
    }
}

TEST_F(ConnectionCheckTest, FaultsOfTheDrawnNetwork)
{
    struct TCase {
        const char* Name;
        void (*Draw)(ConnectionCheckTest&);
        TPosted Expected;
    };
    const TCase cases[] = {
        {"a supply branch ending nowhere", [](ConnectionCheckTest& t) { t.Pipe(true, 100, 0, 100, -100); },
         {{60142, 7}}},
        {"a return branch coming from nowhere", [](ConnectionCheckTest& t) { t.Pipe(false, 100, 200, 100, 100); },
         {{60143, 7}}},
        {"a supply ring behind the main section",
         [](ConnectionCheckTest& t) {
             t.Pipe(true, 100, 0, 100, -100);
             t.Pipe(true, 100, -100, 200, -100);
             t.Pipe(true, 200, -100, 100, 0);
         },
         // Pipe 9 closes the ring on the main section: the path back up to it is reported, and
         // pipe 9 leads to no receiver.
         {{60149, 3}, {60150, 9}, {60150, 8}, {60150, 7}, {60150, 3}, {60142, 9}}},
        {"a return ring",
         [](ConnectionCheckTest& t) {
             t.Pipe(false, 100, 200, 100, 100);
             t.Pipe(false, 100, 100, 100, 200);
         },
         {{60148, 7}, {60150, 8}, {60150, 7}, {60143, 8}}},
        {"a group of supply pipes apart",
         [](ConnectionCheckTest& t) {
             t.Pipe(true, 500, 0, 600, 0);
             t.Pipe(true, 600, 0, 700, 0);
             t.Pipe(true, 600, 0, 600, -50);
         },
         {{60071, 7}, {60072, 7}, {60072, 8}, {60142, 8}, {60072, 9}, {60142, 9}}},
        {"a receiver's supply pipe branching",
         [](ConnectionCheckTest& t) {
             t.Pipe(true, 200, 0, 300, 0);
             t.Receiver(300, 0);
             t.Pipe(false, 300, 100, 200, 100);
         },
         {{60145, 5}, {60144, 6}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        Source();
        Base();
        c.Draw(*this);
        TCalcObject calc(*doc, reporter);
        EXPECT_FALSE(Run(calc));
        EXPECT_EQ(Posted(), c.Expected);
    }
}

TEST_F(ConnectionCheckTest, APipeWithAFreeEndIsReportedAndTraced)
{
    Source();
    Base();
    // A pipe that was never joined at its end: its start still meets a pipe apart.
    TPrzewod* loose = AddTo<TPrzewodZ>(hvlayer::SupplyPipes, 500, 0, 600, 0);
    loose->ObjectNumber = 50;
    loose->StartNode = Node(500, 0);
    loose->StartNode->AttachObject(loose);
    TPrzewod* next = Pipe(true, 500, 0, 500, -100);
    TCalcObject calc(*doc, reporter);
    EXPECT_FALSE(Run(calc));
    EXPECT_EQ(Posted(), (TPosted{{60147, 50}, {60142, next->ObjectNumber}}));
    EXPECT_EQ(loose->ChildCount(), 1);
}

TEST_F(ConnectionCheckTest, AChainDeeperThanTheLimitIsCutThere)
{
    Source();
    Receiver(5002, 0);
    Pipe(false, 5002, 100, 0, 100);
    for (int32_t x = 0; x < 5002; ++x) Pipe(true, x, 0, x + 1, 0);
    TCalcObject calc(*doc, reporter);
    EXPECT_FALSE(Run(calc));
    const TPosted posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, 60140);
    // The 5001st pipe of the chain (the main section is the first) carries the message.
    EXPECT_EQ(posted[0].second, 4 + 5000);
}

TEST_F(ConnectionCheckTest, DistantPipeConnectorsCarryTheRunAcross)
{
    Source();
    TPrzewod* main = Pipe(true, 0, 0, 100, 0);
    Pipe(false, 200, 400, 0, 100);
    // A connector at the main section's end with nothing at its other end, met first.
    auto* dangling = new TPrzewCONObject(100, 0, 100, -300);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::RemoteConnections)->AddObject(dangling));
    dangling->ObjectNumber = 77;
    dangling->StartNode = Node(100, 0);
    dangling->StartNode->AttachObject(dangling);
    // The connector that carries the run 3 m down.
    auto* remote = new TPrzewCONObject(100, 0, 100, 300);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::RemoteConnections)->AddObject(remote));
    Join(remote, 100, 0, 100, 300);
    TPrzewod* across = Pipe(true, 100, 300, 200, 300);
    Receiver(200, 300);

    TCalcObject calc(*doc, reporter);
    EXPECT_FALSE(Run(calc));
    // The free connector is passed over; the node holding three objects is reported at the other.
    EXPECT_EQ(Posted(), (TPosted{{59184, 77}, {59183, remote->ObjectNumber}}));
    ASSERT_EQ(main->ChildCount(), 1);
    EXPECT_EQ(main->GetChild(0), across);
    EXPECT_TRUE(across->StateFlags & 0x400000);
    EXPECT_DOUBLE_EQ(across->CarriedHeightOffset, -3.0);
    EXPECT_DOUBLE_EQ(across->HeightSpan, 3.0);
    EXPECT_DOUBLE_EQ(across->StaticHeight, -3.0);
    EXPECT_TRUE(remote->EndNode->StateFlags & 0x20);
}

TEST_F(ConnectionCheckTest, AMixingSystemHandsItsHeightToTheNextSection)
{
    Source();
    TPrzewod* in = Pipe(true, 0, 0, 100, 0);
    auto* mixing = new TZmieszObject(100, 0);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::MixingSystems)->AddObject(mixing));
    mixing->Connectors[0] = Node(100, 0);
    mixing->Connectors[0]->AttachObject(mixing);
    mixing->Connectors[1] = Node(100, -40);
    mixing->Connectors[1]->AttachObject(mixing);
    TPrzewod* out = Pipe(true, 100, -40, 200, -40);
    Receiver(200, -40);
    Pipe(false, 200, 60, 0, 100);

    TCalcObject calc(*doc, reporter);
    EXPECT_TRUE(Run(calc));
    EXPECT_TRUE(Ids().empty());
    ASSERT_EQ(in->ChildCount(), 1);
    EXPECT_EQ(in->GetChild(0), out);
    EXPECT_TRUE(out->IsEquipmentConnection());
    EXPECT_EQ(out->Equipment, mixing);
    EXPECT_DOUBLE_EQ(in->StaticHeight, 0.2);
    EXPECT_DOUBLE_EQ(in->HeightSpan, 0.2);
    EXPECT_DOUBLE_EQ(out->CarriedHeightOffset, 0.2);
    EXPECT_DOUBLE_EQ(out->StaticHeight, 0.2);
}

TEST_F(ConnectionCheckTest, PipesOfAnUnbranchedRunTakeTheTypeLeftOpen)
{
    struct TCase {
        const char* Name;
        char MainSupply, Branch, MainReturn, BranchReturn;
        char BranchAfter, MainReturnAfter;
    };
    const TCase cases[] = {
        {"down from the parent, up from the child", 'B', ' ', ' ', 'C', 'B', 'C'},
        {"a pipe of type Q passes nothing on", 'Q', ' ', ' ', 'Q', ' ', ' '},
        {"given types stay", 'B', 'D', 'A', 'C', 'D', 'A'},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        Source();
        Base();
        const auto pipe = [this](const char* layer, int i) {
            return static_cast<TPrzewod*>(picture->TypedLayer(layer)->At(i));
        };
        pipe(hvlayer::SupplyPipes, 0)->TypeLetter = c.MainSupply;
        pipe(hvlayer::SupplyPipes, 1)->TypeLetter = c.Branch;
        pipe(hvlayer::ReturnPipes, 0)->TypeLetter = c.MainReturn;
        pipe(hvlayer::ReturnPipes, 1)->TypeLetter = c.BranchReturn;
        TCalcObject calc(*doc, reporter);
        ASSERT_TRUE(Run(calc));
        EXPECT_TRUE(calc.OnePipeConnections());
        EXPECT_EQ(pipe(hvlayer::SupplyPipes, 1)->TypeLetter, c.BranchAfter);
        EXPECT_EQ(pipe(hvlayer::ReturnPipes, 0)->TypeLetter, c.MainReturnAfter);
    }
}

TEST_F(ConnectionCheckTest, AFlatStationWithACircuitIsFedThroughAPieceTheCleanUpTakesBack)
{
    Source();
    TFlatStation* station = Station(true);
    TLayer16& supplyLayer = *picture->TypedLayer(hvlayer::SupplyPipes);
    TLayer16& returnLayer = *picture->TypedLayer(hvlayer::ReturnPipes);
    auto* mainSupply = static_cast<TDzialka*>(supplyLayer.At(0));
    auto* circuitSupply = static_cast<TDzialka*>(supplyLayer.At(1));
    auto* mainReturn = static_cast<TDzialka*>(returnLayer.At(0));
    auto* circuitReturn = static_cast<TDzialka*>(returnLayer.At(1));
    const int32_t connectors = picture->ConnectorsLayer->Count();
    TCalcObject calc(*doc, reporter);
    EXPECT_TRUE(Run(calc));
    EXPECT_TRUE(Ids().empty());

    // Supply: main pipe, the piece, then the station and the circuit pipe side by side.
    ASSERT_EQ(calc.SupplyPieces.size(), 1u);
    TDzialka* piece = calc.SupplyPieces[0];
    EXPECT_EQ(supplyLayer.Count(), 3);
    EXPECT_EQ(mainSupply->Children, std::vector<TDzialka*>{piece});
    EXPECT_EQ(piece->Children, (std::vector<TDzialka*>{station, circuitSupply}));
    EXPECT_EQ(station->Parent, piece);
    EXPECT_TRUE(piece->IsEquipmentConnection());
    EXPECT_TRUE(piece->StateFlags & 0x8000000);
    EXPECT_EQ(piece->ObjectNumber, station->ObjectNumber);
    ASSERT_EQ(circuitSupply->ChildCount(), 1);
    EXPECT_EQ(circuitSupply->GetChild(0)->ObjectKind, 61);
    // The walks along the main run stop in front of the station.
    EXPECT_EQ(calc.WalkRun(mainSupply, [](TDzialka&) {}), mainSupply);
    // Return: the same, with the station keeping its supply-side parent.
    ASSERT_EQ(calc.ReturnPieces.size(), 1u);
    TDzialka* backPiece = calc.ReturnPieces[0];
    EXPECT_EQ(mainReturn->Children, std::vector<TDzialka*>{backPiece});
    EXPECT_EQ(backPiece->Children, (std::vector<TDzialka*>{station, circuitReturn}));
    EXPECT_EQ(circuitReturn->ChildCount(), 1);
    // The pieces take the data of the pipes they continue, the circuit keeps its own.
    static_cast<TPrzewod*>(mainSupply)->TypeLetter = 'B';
    static_cast<TPrzewod*>(circuitSupply)->TypeLetter = 'C';
    EXPECT_TRUE(calc.OnePipeConnections());
    EXPECT_EQ(static_cast<TPrzewod*>(piece)->TypeLetter, 'B');
    EXPECT_EQ(static_cast<TPrzewod*>(circuitSupply)->TypeLetter, 'C');

    calc.CleanUp();
    EXPECT_TRUE(calc.SupplyPieces.empty());
    EXPECT_TRUE(calc.ReturnPieces.empty());
    EXPECT_EQ(supplyLayer.Count(), 2);
    EXPECT_EQ(returnLayer.Count(), 2);
    EXPECT_EQ(picture->ConnectorsLayer->Count(), connectors);
    EXPECT_EQ(station->StartNode, Node(100, 0));
    EXPECT_EQ(station->EndNode, Node(100, 100));
    EXPECT_EQ(circuitSupply->StartNode, Node(150, 0));
    EXPECT_EQ(circuitReturn->EndNode, Node(150, 100));
    EXPECT_EQ(Node(100, 0)->Attached, (std::vector<TGraphObject16*>{mainSupply, station}));
    EXPECT_EQ(Node(150, 0)->Attached, (std::vector<TGraphObject16*>{station, circuitSupply}));
    EXPECT_EQ(Node(150, 100)->Attached, (std::vector<TGraphObject16*>{station, circuitReturn}));
    EXPECT_EQ(station->GetSupplyPipe(), circuitSupply);
}

TEST_F(ConnectionCheckTest, FlatStationsMetByTheTraces)
{
    struct TCase {
        const char* Name;
        bool Circuit;
        void (*Draw)(ConnectionCheckTest&);
        TPosted Expected;
    };
    const TCase cases[] = {
        {"a station without a circuit hangs below its pipes", false, [](ConnectionCheckTest&) {}, {}},
        {"a supply pipe into the return connection", false,
         // It also makes the station's supply pipe branch.
         [](ConnectionCheckTest& t) { t.Pipe(true, 100, 0, 100, 100); }, {{59094, 5}, {60142, 5}, {60145, 3}}},
        {"a return pipe drawn into the circuit's supply connection", true,
         [](ConnectionCheckTest& t) { t.Pipe(false, 150, 0, 100, 100); }, {{59095, 8}, {60143, 8}}},
        {"a riser drawn into the circuit's supply connection", true,
         [](ConnectionCheckTest& t) { t.Pipe(true, 100, 0, 150, 0); }, {{59094, 8}, {60142, 8}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        Source();
        TFlatStation* station = Station(c.Circuit);
        c.Draw(*this);
        TCalcObject calc(*doc, reporter);
        EXPECT_EQ(Run(calc), c.Expected.empty());
        EXPECT_EQ(Posted(), c.Expected);
        if (!c.Circuit) {
            EXPECT_TRUE(calc.SupplyPieces.empty());
            EXPECT_EQ(station->Parent, calc.MainSupply);
        }
        if (c.Expected.empty()) {
            EXPECT_EQ(calc.MainSupply->Children, std::vector<TDzialka*>{station});
            EXPECT_EQ(calc.MainReturn->Children, std::vector<TDzialka*>{station});
        }
        calc.CleanUp();
    }
}

TEST_F(ConnectionCheckTest, AManifoldHandsTheRunToItsOutlets)
{
    struct TCase {
        const char* Name;
        uint8_t Subtype;
        int32_t ManifoldY;
        bool Remote;
        TPosted Expected;
    };
    const TCase cases[] = {
        {"fed at its own height", 31, 0, false, {}},
        {"fed from below", 31, 50, false, {{59181, 2}}},
        {"a kind fed at any height", 33, 50, false, {}},
        // The trace of the inlet ends there.
        {"a connector rising into it", 31, 0, true, {{59181, 2}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        Source();
        TPrzewod* in = Pipe(true, 0, 0, 100, 0);
        auto* manifold = new TRozdzielaczObject(c.Subtype, 100, c.ManifoldY);
        ASSERT_TRUE(picture->TypedLayer(hvlayer::Fittings)->AddObject(manifold));
        manifold->Outlets.clear();
        const auto outlet = [&](int32_t x, int32_t y) {
            v16::TConnector* node = Node(x, y);
            node->AttachObject(manifold);
            manifold->Outlets.push_back(node);
        };
        if (c.Remote) {
            // The inlet reaches the manifold's bottom outlet through a connector.
            auto* remote = new TPrzewCONObject(100, 0, 100, 300);
            ASSERT_TRUE(picture->TypedLayer(hvlayer::RemoteConnections)->AddObject(remote));
            Join(remote, 100, 0, 100, 300);
            outlet(100, 300);
        } else {
            outlet(100, 0);
        }
        outlet(140, 0);
        outlet(160, 0);
        TPrzewod* first = Pipe(true, 140, 0, 140, -200);
        TPrzewod* second = Pipe(true, 160, 0, 300, 0);
        Receiver(140, -200);
        Receiver(300, 0);
        Pipe(false, 140, 100, 0, 100);
        Pipe(false, 140, -100, 140, 100);
        Pipe(false, 300, 100, 140, 100);
        TCalcObject calc(*doc, reporter);
        EXPECT_EQ(Run(calc), c.Expected.empty());
        EXPECT_EQ(Posted(), c.Expected);
        if (c.Remote) continue;
        EXPECT_EQ(manifold->Section, in);
        EXPECT_EQ(in->FedManifold, manifold);
        EXPECT_EQ(in->Children, (std::vector<TDzialka*>{first, second}));
        EXPECT_EQ(first->ChildCount(), 1);
        EXPECT_EQ(second->ChildCount(), 1);
    }
}

// A pipe whose partial reset fails, as a damaged object might.
class TFailingPipe : public TPrzewodZ {
public:
    using TPrzewodZ::TPrzewodZ;
    void ResetStatePartly() override { throw std::runtime_error("damaged"); }
};

TEST_F(ConnectionCheckTest, TheCleanUpFreesTheRunsStateWhateverOneObjectDoes)
{
    Source();
    // First on its layer, so that every pipe's state is freed after it fails.
    auto* failing = new TFailingPipe(900, 900, 950, 900);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::SupplyPipes)->AddObject(failing));
    TFlatStation* station = Station(true);
    auto* manifold = new TRozdzielaczObject(31, 500, 500);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::Fittings)->AddObject(manifold));
    manifold->CreateConnector();
    TCalcObject calc(*doc, reporter);
    calc.LinkReceivers();
    calc.CheckConnections();
    ASSERT_EQ(calc.SupplyPieces.size(), 1u);
    auto* mainSupply = static_cast<TDzialka*>(picture->TypedLayer(hvlayer::SupplyPipes)->At(1));
    ASSERT_FALSE(mainSupply->Children.empty());

    calc.CleanUp();
    // The objects after the failing one are freed all the same, and the pieces are taken back.
    EXPECT_TRUE(mainSupply->Children.empty());
    EXPECT_EQ(manifold->MergedNode, nullptr);
    EXPECT_TRUE(calc.SupplyPieces.empty());
    EXPECT_EQ(station->StartNode, Node(100, 0));
    EXPECT_EQ(picture->TypedLayer(hvlayer::SupplyPipes)->Count(), 3);
}

// A receiver whose share of its room's output the test sets.
class TShareReceiver : public TOdbInny {
public:
    TShareReceiver(double share) : TOdbInny(0, 0), Share(share) {}
    double GetRoomSharePercent() override { return Share; }
    double Share;
};

TEST_F(ConnectionCheckTest, ObjectsAreNumberedFromOneInTheOrderOfTheirLayers)
{
    TZCObject* source = Source();
    TPrzewod* supply = Pipe(true, 0, 0, 100, 0);
    TPrzewod* back = Pipe(false, 100, 100, 0, 100);
    TOdbInny* receiver = Receiver(100, 0);
    TPomObject* rooms[2];
    for (TPomObject*& rect : rooms) {
        rect = AddTo<TPomObject>(hvlayer::Rooms, 0, 0, 10, 10);
        rect->EnsureRoom();
    }
    ASSERT_EQ(picture->RoomList->GetCount(), 2);
    auto* construction = new TDKGrzPodl;
    doc->FloorConstructions->Insert(construction);
    TCalcObject calc(*doc, reporter);
    calc.NumberObjects();
    // Other receivers, rooms, supply and return pipes; the room list takes 6 and 7; then the
    // heat sources and the constructions.
    EXPECT_EQ(receiver->ObjectNumber, 1);
    EXPECT_EQ(rooms[0]->ObjectNumber, 2);
    EXPECT_EQ(rooms[1]->ObjectNumber, 3);
    EXPECT_EQ(supply->ObjectNumber, 4);
    EXPECT_EQ(back->ObjectNumber, 5);
    EXPECT_EQ(source->ObjectNumber, 8);
    EXPECT_EQ(construction->Number, 9);
}

TEST_F(ConnectionCheckTest, TheSetUpChecksTheFloorHeatingConstructions)
{
    auto* construction = new TDKGrzPodl;
    doc->FloorConstructions->Insert(construction);
    TCalcObject calc(*doc, reporter);
    calc.NumberObjects();
    calc.CreateRunCollections();
    Errors16().CloseFile();
    const std::string name = TempPath("conn-check.gre");
    bool found = false;
    for (int i = 0; i < ErrorsFileRecordCount(name); ++i) {
        auto item = ReadErrorsFileRecord(name, i);
        // The construction without a pipe is reported under its run number.
        if (item->MessageId == 60023) found = item->ObjectNo == construction->Number && item->Place == 200;
    }
    Errors16().OpenFile(name);
    EXPECT_TRUE(found);
}

TEST_F(ConnectionCheckTest, TheSharesOfEveryRoomAreChecked)
{
    struct TCase {
        const char* Name;
        double Second;
        std::vector<uint16_t> Expected;
    };
    for (const TCase& c : {TCase{"a whole room", 40, {}}, TCase{"a room short of 100 %", 30, {59050, 59051, 59051}}}) {
        SCOPED_TRACE(c.Name);
        Fresh();
        // The first room is whole; the second holds the receivers of the case.
        TPom* rooms[2];
        for (TPom*& room : rooms) {
            auto* rect = AddTo<TPomObject>(hvlayer::Rooms, 0, 0, 10, 10);
            rect->EnsureRoom();
            room = rect->Room;
        }
        TShareReceiver whole(100), first(60), second(c.Second);
        rooms[0]->AddReceiver(&whole);
        rooms[1]->AddReceiver(&first);
        rooms[1]->AddReceiver(&second);
        TSilentCalcReporter shown;
        TCalcObject calc(*doc, shown);
        EXPECT_EQ(calc.RoomOutputShares(), c.Expected.empty());
        EXPECT_EQ(Ids(), c.Expected);
        EXPECT_EQ(shown.Progress, std::vector<int>{30});
        ASSERT_EQ(shown.Texts.size(), 1u);
        EXPECT_EQ(shown.Texts[0], LoadResStr16(57005));
        for (TPom* room : rooms) room->EndCalculation();
    }
}

TEST_F(ConnectionCheckTest, LowLossHeadersAndHeatBuffersMustHangOnTheSource)
{
    struct TCase {
        const char* Name;
        bool Buffer;
        bool Branch;
        TPosted Expected;
    };
    const TCase cases[] = {
        {"a header on the source", false, false, {}},
        {"a buffer on the source", true, false, {}},
        {"a header behind a branch", false, true, {{60093, 50}}},
        {"a buffer behind a branch", true, true, {{60102, 50}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        Source();
        // Main pipes to the tees at 50, then on to the equipment at 100.
        Pipe(true, 0, 0, 50, 0);
        Pipe(false, 50, 100, 0, 100);
        Pipe(true, 50, 0, 100, 0);
        Pipe(false, 100, 100, 50, 100);
        TZmieszObject* equipment = c.Buffer ? static_cast<TZmieszObject*>(new THeatBufferObject(100, 0))
                                            : new TLowLossHeaderObject(100, 0);
        ASSERT_TRUE(picture->TypedLayer(hvlayer::MixingSystems)->AddObject(equipment));
        equipment->ObjectNumber = 50;
        const int32_t at[4][2] = {{100, 0}, {100, -40}, {100, 100}, {100, 60}};
        for (int i = 0; i < 4; ++i) {
            equipment->Connectors[i] = Node(at[i][0], at[i][1]);
            equipment->Connectors[i]->AttachObject(equipment);
        }
        // The secondary side feeds a receiver.
        Pipe(true, 100, -40, 200, -40);
        Receiver(200, -40);
        Pipe(false, 200, 60, 100, 60);
        if (c.Branch) {
            Pipe(true, 50, 0, 50, -300);
            Receiver(50, -300);
            Pipe(false, 50, -200, 50, 100);
        }
        TCalcObject calc(*doc, reporter);
        ASSERT_TRUE(Run(calc));
        calc.SortEquipment();
        EXPECT_EQ(calc.EquipmentDataStep(), c.Expected.empty());
        Errors16().CloseFile();
        const std::string name = TempPath("conn-check.gre");
        TPosted posted;
        for (int i = 0; i < ErrorsFileRecordCount(name); ++i) {
            auto item = ReadErrorsFileRecord(name, i);
            posted.emplace_back(item->MessageId, item->ObjectNo);
            EXPECT_EQ(item->Place, c.Buffer ? 88 : 87);
        }
        Errors16().OpenFile(name);
        EXPECT_EQ(posted, c.Expected);
    }
}

// A catalog fitting of the kind with the flags.
class TControlTestItem : public TDKDzt0 {
public:
    TControlTestItem(uint16_t kind, uint32_t flags) : Flags(flags) { TypeCode = kind; }
    uint16_t GetRegistrationCode() const override { return 9903; }
    uint32_t GetFlags() const override { return Flags; }
    uint32_t Flags;
};

TEST_F(ConnectionCheckTest, FittingsOfAControllerRunAreOrderedFromTheUpstreamNode)
{
    // Catalog items: a valve, a signal fitting of the signal kind, a tee and a controller.
    const auto item = [](uint16_t kind, uint32_t flags) { return std::make_unique<TControlTestItem>(kind, flags); };
    const auto valve = item(1, 0), signal = item(39, 0x20), tee = item(31, 0), controller = item(7, 0x1000);
    std::vector<std::unique_ptr<TArmObject>> symbols;
    // An entry whose symbol stands at x on the pipe's line; none for x < 0.
    const auto add = [&symbols](TPrzewod& pipe, TDKDzt0* fitting, int32_t x, int32_t y) {
        TDztInfoItem entry;
        entry.Item = fitting;
        entry.Count = 1;
        if (x >= 0) {
            symbols.push_back(std::make_unique<TArmObject>(x, y));
            entry.PlacedObject = symbols.back().get();
        }
        pipe.FittingList->Add(entry);
    };
    const auto kinds = [](TPrzewod& pipe) {
        std::vector<int> order;
        for (int i = 0; i < pipe.FittingList->Count(); ++i) order.push_back((*pipe.FittingList)[i].Item->GetTypeCode());
        return order;
    };
    const auto xs = [](TPrzewod& pipe) {
        std::vector<int32_t> order;
        for (int i = 0; i < pipe.FittingList->Count(); ++i)
            if (auto* symbol = dynamic_cast<TGraphObject16*>((*pipe.FittingList)[i].PlacedObject)) order.push_back(symbol->X);
        return order;
    };
    for (const bool partners : {true, false}) {
        SCOPED_TRACE(partners ? "partner runs" : "no partner");
        Fresh();
        symbols.clear();
        Source();
        TPrzewod* supply = Pipe(true, 0, 0, 1000, 0);
        TPrzewod* back = Pipe(false, 1000, 100, 0, 100);
        Receiver(1000, 0);
        TCalcObject calc(*doc, reporter);
        ASSERT_TRUE(Run(calc));
        for (TPrzewod* pipe : {supply, back}) pipe->ResetCalculation();
        // The signal point on the supply run, the controller on the return run.
        add(*supply, valve.get(), 800, 0);
        add(*supply, signal.get(), 600, 0);
        add(*supply, tee.get(), 900, 0);
        add(*supply, valve.get(), -1, 0);
        add(*supply, valve.get(), 100, 0);
        supply->StateFlags |= 0x04000008;
        add(*back, controller.get(), 700, 100);
        add(*back, valve.get(), 200, 100);
        back->StateFlags |= 0x10;
        if (partners) {
            supply->Partner = back;
            back->Partner = supply;
        }
        const TControllerRun run = FindControllerRun(*supply);
        EXPECT_EQ(run.Controller, partners ? back : nullptr);
        EXPECT_EQ(run.Signal, partners ? supply : nullptr);
        EXPECT_TRUE(calc.SectionCheck());
        if (partners) {
            // The tee first; then by the distance from the source's node; the entry without a
            // symbol is passed over.
            EXPECT_EQ(kinds(*supply), (std::vector<int>{31, 1, 39, 1, 1}));
            EXPECT_EQ(xs(*supply), (std::vector<int32_t>{900, 100, 600, 800}));
            EXPECT_EQ(xs(*back), (std::vector<int32_t>{200, 700}));
        } else {
            EXPECT_EQ(xs(*supply), (std::vector<int32_t>{800, 600, 900, 100}));
            EXPECT_EQ(xs(*back), (std::vector<int32_t>{700, 200}));
        }
        for (TPrzewod* pipe : {supply, back}) pipe->FittingList->Clear();
    }
}

TEST_F(ConnectionCheckTest, OnePipeLoopsTakeTheTypeLeftOpenAlongThemselvesAndTheirBranches)
{
    struct TCase {
        const char* Name;
        char Middle, Feed;
        char Loop, Branch;
    };
    const TCase cases[] = {
        {"from the lettered pipe of the loop both ways", 'B', 'D', 'B', 'C'},
        {"from the feeding section when the loop has none", ' ', 'D', 'D', 'C'},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        TLayer16* loops = picture->TypedLayer(hvlayer::OnePipeInstallations);
        ASSERT_NE(loops, nullptr);
        auto* loop = new TOnePipeOdb;
        ASSERT_TRUE(loops->AddObject(loop));
        std::vector<TPipe1Pipe*> pipes;
        for (int32_t x = 0; x < 300; x += 100) pipes.push_back(AddTo<TPipe1Pipe>(hvlayer::OnePipePipes, x, 0, x + 100, 0));
        for (TPipe1Pipe* pipe : pipes) loop->Elements.push_back(pipe);
        pipes[1]->TypeLetter = c.Middle;
        // A connection element whose branch to a receiver has no type of its own.
        auto* element = AddTo<TByPass1PipeV>(hvlayer::OnePipePipes, 100, 0, 100, -50);
        element->TypeLetter = 'C';
        loop->Bypasses.push_back(element);
        TPrzewod* branch = Pipe(true, 100, 0, 150, -100);
        element->ConnectionPipes[0] = branch;
        TPrzewod* feed = Pipe(true, -100, 0, 0, 0);
        feed->TypeLetter = c.Feed;
        feed->AddChild(loop);
        TCalcObject calc(*doc, reporter);
        EXPECT_TRUE(calc.OnePipeConnections());
        for (TPipe1Pipe* pipe : pipes) EXPECT_EQ(pipe->TypeLetter, c.Loop);
        EXPECT_EQ(branch->TypeLetter, c.Branch);
    }
}

TEST_F(ConnectionCheckTest, ValveSetsAndBottomConnectedRadiatorsRaiseTheStaticHeight)
{
    struct TCase {
        const char* Name;
        void (*Draw)(ConnectionCheckTest&);
        double EnteredLength;
        double Height, Span;
    };
    const TCase cases[] = {
        {"a valve set", [](ConnectionCheckTest& t) { t.ValveSetAt(100, 0); }, EmptyReal, 0.05, 0.05},
        {"a valve set on a pipe of given length", [](ConnectionCheckTest& t) { t.ValveSetAt(100, 0); }, 3, 0.05, 0},
        {"a bottom-connected radiator", [](ConnectionCheckTest& t) { t.RadiatorAt(100, 0, 255); }, EmptyReal, 0.55, 0},
        {"a radiator connected at its side", [](ConnectionCheckTest& t) { t.RadiatorAt(100, 0, 2); }, EmptyReal, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        Source();
        TPrzewod* supply = Pipe(true, 0, 0, 100, 0);
        supply->EnteredLength = c.EnteredLength;
        Pipe(false, 100, 100, 0, 100);
        c.Draw(*this);
        TCalcObject calc(*doc, reporter);
        Run(calc);
        EXPECT_NEAR(supply->StaticHeight, c.Height, 1e-12);
        EXPECT_NEAR(supply->HeightSpan, c.Span, 1e-12);
        // The dead end of the valve set's pipe is reported; the next case starts clean.
        Ids();
    }
}

// A node's objects are handled in their order even when one of them leads on through another node
// with many objects of its own: the pipes beyond a valve set, then the pipe after the set.
TEST_F(ConnectionCheckTest, ANodeGoesOnWithItsOwnObjectsAfterAValveSetLeadsThroughAnother)
{
    for (int beyond : {1, 3, 40}) {
        SCOPED_TRACE(beyond);
        Fresh();
        Source();
        TPrzewod* supply = Pipe(true, 0, 0, 100, 0);
        Pipe(false, 100, 100, 0, 100);
        ValveSetAt(100, 0);
        std::vector<TPrzewod*> pipes;
        for (int i = 0; i < beyond; ++i) pipes.push_back(Pipe(true, 100, -50, 100 + 10 * i, -500));
        TPrzewod* after = Pipe(true, 100, 0, 200, 0);
        Receiver(200, 0);
        TPrzewod* back = Pipe(false, 200, 100, 100, 100);
        TCalcObject calc(*doc, reporter);
        Run(calc);
        pipes.push_back(after);
        ASSERT_EQ(calc.MainSupply, supply);
        EXPECT_EQ(supply->Children, std::vector<TDzialka*>(pipes.begin(), pipes.end()));
        ASSERT_EQ(after->ChildCount(), 1);
        EXPECT_EQ(after->GetChild(0)->ChildCount(), 0);
        EXPECT_EQ(back->Parent, calc.MainReturn);
        // The pipes beyond the set end nowhere: each is reported.
        const std::vector<uint16_t> ids = Ids();
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 60142), beyond);
    }
}

// One-pipe loops fed from the heat source (numbers 1 to 3): the main supply pipe reaches the first
// bypass at (100, 0); bypasses stand from (x, 0) down to (x, 50), loop pipes join a bypass's lower
// node to the next one's upper node, and the main return pipe leaves the last bypass's lower node.
// Radiators hang on a bypass by a supply pipe from its upper node and a return pipe to its lower
// node.
class OnePipeConnections : public ConnectionCheckTest {
public:
    using RiserDocument::AddTo;
    using RiserDocument::picture;
    // Source, main supply (2) and the first bypass (3).
    TByPass1PipeV* Start()
    {
        Source();
        Pipe(true, 0, 0, 100, 0);
        return Bypass(100);
    }
    TByPass1PipeV* Bypass(int32_t x)
    {
        auto* bypass = AddTo<TByPass1PipeV>(hvlayer::OnePipePipes, x, 0, x, 50);
        Join(bypass, x, 0, x, 50);
        return bypass;
    }
    TPipe1Pipe* LoopPipe(int32_t x1, int32_t x2)
    {
        auto* pipe = AddTo<TPipe1Pipe>(hvlayer::OnePipePipes, x1, 50, x2, 0);
        Join(pipe, x1, 50, x2, 0);
        return pipe;
    }
    // The main return pipe from the bypass at x back to the source.
    TPrzewod* Back(int32_t x) { return Pipe(false, x, 50, 0, 100); }
    // A receiver at (rx, -300) fed from the bypass at supplyX and giving back to the bypass at
    // returnX: the receiver, then its supply and its return pipe.
    template <class T>
    T* Hang(int32_t supplyX, int32_t returnX, int32_t rx, const char* layer)
    {
        auto* receiver = new T(rx, -300);
        EXPECT_TRUE(picture->TypedLayer(layer)->AddObject(receiver));
        Join(receiver, rx, -300, rx, -200);
        Pipe(true, supplyX, 0, rx, -300);
        Pipe(false, rx, -200, returnX, 50);
        return receiver;
    }
    TGrzejnik* Radiator(int32_t supplyX, int32_t returnX, int32_t rx, double beta = EmptyReal)
    {
        TGrzejnik* radiator = Hang<TGrzejnik>(supplyX, returnX, rx, hvlayer::Radiators);
        radiator->Beta = beta;
        return radiator;
    }
    // Two bypasses at 100 and 300 with a radiator on each; the loop pipe is 4, the second bypass
    // 5, the main return 6, the radiators 7 and 10.
    void TwoBypasses()
    {
        Start();
        LoopPipe(100, 300);
        Bypass(300);
        Back(300);
        Radiator(100, 100, 150);
        Radiator(300, 300, 350);
    }
    TOnePipeOdb* Loop(int32_t index = 0)
    {
        TLayer16* layer = picture->TypedLayer(hvlayer::OnePipeInstallations);
        return index < layer->Count() ? dynamic_cast<TOnePipeOdb*>(layer->At(index)) : nullptr;
    }
    TDzialka* Numbered(int32_t number)
    {
        for (const char* name : {hvlayer::SupplyPipes, hvlayer::ReturnPipes, hvlayer::OnePipePipes,
                                 hvlayer::Radiators, hvlayer::FloorHeating, hvlayer::OtherReceivers})
            for (int32_t i = 0; i < picture->TypedLayer(name)->Count(); ++i)
                if (auto* s = dynamic_cast<TDzialka*>(picture->TypedLayer(name)->At(i)); s && s->ObjectNumber == number)
                    return s;
        return nullptr;
    }
};

TEST_F(OnePipeConnections, AChainBecomesAnInstallationBetweenTheTreesWithItsRadiatorsPaired)
{
    TwoBypasses();
    TCalcObject calc(*doc, reporter);
    EXPECT_TRUE(Run(calc));
    EXPECT_TRUE(Ids().empty());
    TOnePipeOdb* loop = Loop();
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(Loop(1), nullptr);
    auto* first = dynamic_cast<TByPass1PipeV*>(Numbered(3));
    auto* second = dynamic_cast<TByPass1PipeV*>(Numbered(5));
    // Hung below the main supply and above the main return, from the first bypass's upper node
    // to the second's lower node.
    EXPECT_EQ(loop->Parent, calc.MainSupply);
    EXPECT_EQ(loop->GetReturnSection(), calc.MainReturn);
    EXPECT_NE(std::find(calc.MainReturn->Children.begin(), calc.MainReturn->Children.end(), loop),
              calc.MainReturn->Children.end());
    EXPECT_EQ(loop->StartNode, first->StartNode);
    EXPECT_EQ(loop->EndNode, second->EndNode);
    EXPECT_EQ(loop->DX, 200);
    EXPECT_EQ(loop->DY, 50);
    EXPECT_DOUBLE_EQ(loop->StaticHeight, -0.5);
    EXPECT_EQ(loop->Bypasses, (std::vector<TByPass1PipeV*>{first, second}));
    EXPECT_EQ(loop->Elements, (std::vector<TPrzewod*>{first, dynamic_cast<TPrzewod*>(Numbered(4)), second}));
    // The chain hangs from its first bypass; each radiator is the first receiver of its bypass,
    // between the pipes traced from the bypass's nodes.
    EXPECT_EQ(Numbered(4)->Parent, first);
    EXPECT_EQ(second->Parent, Numbered(4));
    EXPECT_DOUBLE_EQ(first->StaticHeight, -0.5);
    for (auto [bypass, radiator] : {std::pair{first, 7}, std::pair{second, 10}}) {
        SCOPED_TRACE(radiator);
        EXPECT_EQ(bypass->Receiver1, Numbered(radiator));
        EXPECT_EQ(bypass->Receiver2, nullptr);
        EXPECT_EQ(bypass->ConnectionPipes[0], Numbered(radiator + 1));
        EXPECT_EQ(bypass->ConnectionPipes[1], Numbered(radiator + 2));
        EXPECT_EQ(bypass->ConnectionPipes[0]->Parent, nullptr);
        EXPECT_TRUE(bypass->ConnectionPipes[0]->StateFlags & 0x20);
        EXPECT_TRUE(Numbered(radiator)->StateFlags & 0x100000);
    }
    EXPECT_EQ(loop->Receivers.size(), 2u);
    // The next stages take the loop as a receiver of the main trees: numbered from the return
    // tree (its radiators with it: drawn without a catalog symbol, they say so), its feed paired
    // with its return, and the data left open handed along it.
    calc.LinkSupplyReturn();
    calc.OnePipeConnections();
    EXPECT_EQ(Posted(), (TPosted{{59058, 7}, {59058, 10}}));
    EXPECT_EQ(loop->LevelValue, 1);
    EXPECT_EQ(calc.MainSupply->LevelValue, 1);
    EXPECT_EQ(calc.MainSupply->Partner, calc.MainReturn);
}

TEST_F(OnePipeConnections, FaultsOfTheLoopsAreReportedOnTheirObjects)
{
    struct TCase {
        const char* Name;
        void (*Draw)(OnePipeConnections&);
        TPosted Expected;
    };
    const TCase cases[] = {
        {"a single bypass",
         [](OnePipeConnections& t) {
             t.Start();
             t.Back(100);
             t.Radiator(100, 100, 150);
         },
         {{60185, 3}}},
        {"radiators of Beta 0.5 and 0.5 on one bypass",
         [](OnePipeConnections& t) {
             t.TwoBypasses();
             t.Radiator(100, 100, 250, 0.5);
             dynamic_cast<TGrzejnik*>(t.Numbered(7))->Beta = 0.5;
         },
         {{60201, 3}}},
        {"radiators of Beta 0.45 and 0.5 on one bypass",
         [](OnePipeConnections& t) {
             t.TwoBypasses();
             t.Radiator(100, 100, 250, 0.45);
             dynamic_cast<TGrzejnik*>(t.Numbered(7))->Beta = 0.5;
         },
         {}},
        {"a floor heating and an other receiver on bypasses",
         [](OnePipeConnections& t) {
             t.Start();
             t.LoopPipe(100, 300);
             t.Bypass(300);
             t.Back(300);
             t.Hang<TGrzPodl>(100, 100, 150, hvlayer::FloorHeating);
             t.Hang<TOdbInny>(300, 300, 350, hvlayer::OtherReceivers);
         },
         {{60199, 7}, {60200, 10}}},
        {"each radiator's pipes on two bypasses",
         [](OnePipeConnections& t) {
             t.Start();
             t.LoopPipe(100, 300);
             t.Bypass(300);
             t.Back(300);
             t.Radiator(100, 300, 150);
             t.Radiator(300, 100, 350);
         },
         {{60197, 7}, {60197, 10}}},
        {"two radiators beside a three-way valve",
         [](OnePipeConnections& t) {
             t.TwoBypasses();
             t.Radiator(100, 100, 250);
             auto* valve = new TArmObject(100, 0);
             EXPECT_TRUE(t.picture->TypedLayer(hvlayer::Fittings)->AddObject(valve));
             dynamic_cast<TByPass1PipeV*>(t.Numbered(3))->OnePipeValve = valve;
         },
         {{60211, 3}}},
        {"three radiators on one bypass",
         [](OnePipeConnections& t) {
             t.TwoBypasses();
             t.Radiator(100, 100, 250);
             t.Radiator(100, 100, 450);
         },
         {{60188, 3}, {60189, 3}}},
        {"a chain closed on itself ends where it was",
         [](OnePipeConnections& t) {
             t.Start();
             t.LoopPipe(100, 300);
             t.Bypass(300);
             auto* back = t.AddTo<TPipe1Pipe>(hvlayer::OnePipePipes, 300, 50, 100, 50);
             t.Join(back, 300, 50, 100, 50);
         },
         {{60192, 3}, {60192, 5}}},
        {"a supply pipe reaching a bypass inside the loop",
         [](OnePipeConnections& t) {
             t.Source();
             t.Pipe(true, 0, 0, 50, 0);
             t.Pipe(true, 50, 0, 100, 0);
             t.Bypass(100);
             t.LoopPipe(100, 300);
             t.Bypass(300);
             t.Back(300);
             t.Pipe(true, 50, 0, 100, 50);
         },
         {{60190, 8}}},
        {"two supply pipes feeding the first bypass",
         [](OnePipeConnections& t) {
             t.Source();
             t.Pipe(true, 0, 0, 50, 0);
             t.Pipe(true, 50, 0, 100, 0);
             t.Pipe(true, 50, 0, 100, 0);
             t.Bypass(100);
             t.LoopPipe(100, 300);
             t.Bypass(300);
             t.Back(300);
             t.Radiator(100, 100, 150);
             t.Radiator(300, 300, 350);
         },
         {{60181, 5}}},
        {"a radiator's supply pipe branching, the other bypass without a receiver",
         [](OnePipeConnections& t) {
             t.Start();
             t.LoopPipe(100, 300);
             t.Bypass(300);
             t.Back(300);
             t.Pipe(true, 100, 0, 200, 0);
             t.Radiator(200, 100, 250);
             t.Radiator(200, 300, 450);
         },
         {{60193, 7}, {60192, 5}}},
        {"a valve-set bypass entered from its lower node without a receiver or a set",
         [](OnePipeConnections& t) {
             t.Start();
             t.LoopPipe(100, 300);
             auto* zz = t.AddTo<TByPass1PipeZZ>(hvlayer::OnePipePipes, 300, 50, 300, 0);
             t.Join(zz, 300, 50, 300, 0);
             t.Back(300);
             t.Radiator(100, 100, 150);
         },
         {{60198, 4}, {60192, 5}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        c.Draw(*this);
        TCalcObject calc(*doc, reporter);
        Run(calc);
        TPosted posted;
        for (const auto& item : Items()) {
            posted.emplace_back(item->MessageId, item->ObjectNo);
            // Receivers are named by their own kinds; the Beta sum goes to no place.
            const std::map<uint16_t, uint8_t> places{{60199, 45}, {60200, 80}, {60197, 40}, {60201, 0}};
            const auto place = places.find(item->MessageId);
            EXPECT_EQ(item->Place, place == places.end() ? 70 : place->second) << item->MessageId;
        }
        std::sort(posted.begin(), posted.end());
        TPosted expected = c.Expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(posted, expected);
    }
}

TEST_F(OnePipeConnections, ARadiatorStandingInTheLoopIsServedByTheBypassItMakesForTheRun)
{
    Start();
    Radiator(100, 100, 150);
    // Loop pipes lead from the first bypass into the radiator at (200, 0) and on from its return
    // at (200, 100) to the last bypass at 300.
    auto* in = AddTo<TPipe1Pipe>(hvlayer::OnePipePipes, 100, 50, 200, 0);
    Join(in, 100, 50, 200, 0);
    auto* radiator = new TGrzejnik(200, 0);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::Radiators)->AddObject(radiator));
    Join(radiator, 200, 0, 200, 100);
    auto* out = AddTo<TPipe1Pipe>(hvlayer::OnePipePipes, 200, 100, 300, 0);
    Join(out, 200, 100, 300, 0);
    TByPass1PipeV* last = Bypass(300);
    Back(300);
    Radiator(300, 300, 350);
    radiator->ResetState();
    auto* own = dynamic_cast<TByPass1PipeZZ*>(radiator->ZZBypass);
    ASSERT_NE(own, nullptr);

    TCalcObject calc(*doc, reporter);
    EXPECT_TRUE(Run(calc));
    EXPECT_TRUE(Ids().empty());
    TOnePipeOdb* loop = Loop();
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->Bypasses, (std::vector<TByPass1PipeV*>{dynamic_cast<TByPass1PipeV*>(Numbered(3)), own, last}));
    EXPECT_EQ(own->Receiver1, radiator);
    EXPECT_EQ(own->Parent, in);
    EXPECT_DOUBLE_EQ(own->StaticHeight, -1.0);
    EXPECT_TRUE(radiator->StateFlags & 0x100000);
    EXPECT_EQ(loop->Receivers.size(), 3u);
    calc.CleanUp();
    EXPECT_EQ(radiator->ZZBypass, nullptr);
}

TEST_F(OnePipeConnections, TheChainCrossesDistantPipeConnectorsWithTheirHeight)
{
    Start();
    Radiator(100, 100, 150);
    auto* in = AddTo<TPipe1Pipe>(hvlayer::OnePipePipes, 100, 50, 200, 0);
    Join(in, 100, 50, 200, 0);
    // The loop goes on 3 m lower, through a bypass from (200, 300) to (200, 350).
    auto* remote = new TPrzewCONObject(200, 0, 200, 300);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::RemoteConnections)->AddObject(remote));
    Join(remote, 200, 0, 200, 300);
    auto* last = AddTo<TByPass1PipeV>(hvlayer::OnePipePipes, 200, 300, 200, 350);
    Join(last, 200, 300, 200, 350);
    Pipe(false, 200, 350, 0, 100);
    auto* radiator = new TGrzejnik(250, 100);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::Radiators)->AddObject(radiator));
    Join(radiator, 250, 100, 250, 200);
    Pipe(true, 200, 300, 250, 100);
    Pipe(false, 250, 200, 200, 350);

    TCalcObject calc(*doc, reporter);
    EXPECT_TRUE(Run(calc));
    EXPECT_TRUE(Ids().empty());
    TOnePipeOdb* loop = Loop();
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->Bypasses, (std::vector<TByPass1PipeV*>{dynamic_cast<TByPass1PipeV*>(Numbered(3)), last}));
    EXPECT_EQ(last->Parent, in);
    EXPECT_DOUBLE_EQ(last->StaticHeight, -3.5);
    EXPECT_DOUBLE_EQ(last->HeightSpan, 3.0);
    EXPECT_EQ(last->Receiver1, radiator);
    EXPECT_EQ(loop->EndNode, last->EndNode);
    EXPECT_EQ(loop->DY, 350);
}

}  // namespace
