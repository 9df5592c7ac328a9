// Pipes joining receivers and each other at nodes, too-short pipes leaving the picture, and the
// pipe base's node handling, on the riser picture of a project document.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Errors16.h"
#include "common/TestUtil.h"
#include "drawing16/BasgrobjLabels.h"
#include "drawing16/DxfRead16.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "model/Armakce2.h"
#include "model/Dane.h"
#include "model/FlatStation.h"
#include "model/HvVectPicture.h"
#include "model/Pipe1.h"
#include "model/Przew.h"
#include "model/PrzewRzut.h"
#include "model/Zcgrz.h"
#include "model/Zmiesz.h"
#include "RiserFixture.h"

namespace {

// A small receiver: supply connection at its start, return connection at its end.
class TJoinTestReceiver : public TZCGrzObject {
public:
    TJoinTestReceiver(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TZCGrzObject(X1, Y1, X2, Y2)
    {
        ObjectKind = 60;
    }
    bool GetAnchorPoint(int32_t& AX, int32_t& AY, int16_t kind) override
    {
        AX = kind == okReturnPipe ? AddCoord16(X, DX) : X;
        AY = kind == okReturnPipe ? AddCoord16(Y, DY) : Y;
        return true;
    }
};

struct TJoinSegment {
    int32_t X1, Y1, X2, Y2;
};

class PipeJoin : public RiserDocument {
protected:
    // A new document whose riser holds the receiver alone.
    void Fresh() override
    {
        RiserDocument::Fresh();
        supply = picture->TypedLayer(hvlayer::SupplyPipes);
        ASSERT_NE(supply, nullptr);
        receiver = new TJoinTestReceiver(100, 100, 140, 100);
        ASSERT_TRUE(picture->TypedLayer(hvlayer::Radiators)->AddObject(receiver));
    }
    void TearDown() override
    {
        RiserDocument::TearDown();
        SetErrorsMode(0);
    }
    template <class T>
    T* AddPipe(const TJoinSegment& s, TLayer16* layer = nullptr)
    {
        auto* p = new T(s.X1, s.Y1, s.X2, s.Y2);
        EXPECT_TRUE((layer ? layer : supply)->AddObject(p));
        return p;
    }
    TLayer16* supply = nullptr;
    TJoinTestReceiver* receiver = nullptr;
};

// A supply pipe that counts how often it was asked to connect.
class TJoinCountingPipe : public TPrzewodZ {
public:
    using TPrzewodZ::TPrzewodZ;
    bool ConnectWithOthers() override
    {
        ++Calls;
        return TPrzewodZ::ConnectWithOthers();
    }
    int Calls = 0;
};

// (x, y) of a point `length` away from the origin in direction `angle` (y down), rounded.
TJoinSegment JoinRay(double angle, double length, bool outward)
{
    const auto x = static_cast<int32_t>(std::lround(std::cos(angle) * length));
    const auto y = static_cast<int32_t>(std::lround(-std::sin(angle) * length));
    return outward ? TJoinSegment{0, 0, x, y} : TJoinSegment{x, y, 0, 0};
}

int JoinCountOf(const std::vector<TGraphObject16*>& list, const TGraphObject16* o)
{
    return static_cast<int>(std::count(list.begin(), list.end(), o));
}

TEST_F(PipeJoin, JoinsReceiversAndPipesAtNodes)
{
    struct TCase {
        const char* Name;
        int32_t Catch;
        std::vector<TJoinSegment> Before;
        TJoinSegment Drawn;
        int32_t StartX, StartY;
        // Objects on the new pipe's start node (0: no node); pipes on the supply layer after.
        int NodeObjects;
        int Pipes;
        bool OnReceiver;
    };
    const TCase cases[] = {
        {"snaps onto the receiver", 6, {}, {100, 97, 100, 0}, 100, 100, 2, 1, true},
        {"second pipe joins the node, not the receiver again", 6, {{100, 97, 100, 0}}, {100, 97, 60, 0}, 100, 100, 3, 2,
         true},
        {"connection support off", 0, {}, {100, 97, 100, 0}, 100, 97, 0, 1, false},
        {"end to end", 6, {{-300, 50, -200, 50}}, {-198, 50, -198, 0}, -198, 50, 2, 2, false},
        {"at a mid-point", 6, {{-200, -100, 0, -100}}, {-100, -97, -100, -50}, -100, -100, 3, 3, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        ConnectionCatchDistance = c.Catch;
        for (const TJoinSegment& s : c.Before) ASSERT_TRUE(AddPipe<TPrzewodZ>(s)->ConnectWithOthers());
        v16::TConnector* receiverNode = receiver->StartNode;
        auto* pipe = AddPipe<TPrzewodZ>(c.Drawn);
        EXPECT_TRUE(pipe->ConnectWithOthers());
        EXPECT_EQ(pipe->X, c.StartX);
        EXPECT_EQ(pipe->Y, c.StartY);
        EXPECT_EQ(supply->Count(), c.Pipes);
        if (c.NodeObjects == 0) {
            EXPECT_EQ(pipe->StartNode, nullptr);
        } else {
            ASSERT_NE(pipe->StartNode, nullptr);
            EXPECT_EQ(pipe->StartNode->X, c.StartX);
            EXPECT_EQ(pipe->StartNode->Y, c.StartY);
            EXPECT_EQ(static_cast<int>(pipe->StartNode->Attached.size()), c.NodeObjects);
            EXPECT_EQ(pipe->StartNode->Layer, picture->ConnectorsLayer.get());
        }
        if (c.OnReceiver) {
            ASSERT_NE(receiver->StartNode, nullptr);
            EXPECT_EQ(receiver->StartNode, pipe->StartNode);
            EXPECT_EQ(JoinCountOf(receiver->StartNode->Attached, receiver), 1);
            if (receiverNode) {
                EXPECT_EQ(receiver->StartNode, receiverNode);
            }
        } else {
            EXPECT_EQ(receiver->StartNode, nullptr);
        }
        // Every node on the picture lists only pipes and equipment that name it back.
        for (int32_t i = 0; i < picture->ConnectorsLayer->Count(); ++i) {
            TGraphObject16* node = picture->ConnectorsLayer->At(i);
            for (TGraphObject16* o : node->Attached) {
                auto* section = dynamic_cast<TDzialka*>(o);
                ASSERT_NE(section, nullptr);
                EXPECT_TRUE(section->StartNode == node || section->EndNode == node);
            }
        }
    }
}

TEST_F(PipeJoin, MidPointSplitSharesEnteredLengthAndKeepsTheFarNode)
{
    auto* base = AddPipe<TPrzewodZ>({0, -100, 400, -100});
    base->SetLength(10);
    auto* far = AddPipe<TPrzewodZ>({400, -100, 400, 0});
    ASSERT_TRUE(far->ConnectWithOthers());
    ASSERT_NE(base->EndNode, nullptr);
    v16::TConnector* farNode = base->EndNode;
    auto* branch = AddPipe<TPrzewodZ>({100, -97, 100, -40});
    ASSERT_TRUE(branch->ConnectWithOthers());
    ASSERT_EQ(supply->Count(), 4);
    TPrzewodZ* copy = nullptr;
    for (int32_t i = 0; i < supply->Count(); ++i)
        if (auto* p = dynamic_cast<TPrzewodZ*>(supply->At(i)); p && p != base && p != far && p != branch) copy = p;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(base->DX, 100);
    EXPECT_EQ(copy->X, 100);
    EXPECT_EQ(copy->DX, 300);
    EXPECT_DOUBLE_EQ(base->EnteredLength, 2.5);
    EXPECT_DOUBLE_EQ(copy->EnteredLength, 7.5);
    EXPECT_EQ(copy->EndNode, farNode);
    EXPECT_EQ(JoinCountOf(farNode->Attached, base), 0);
    EXPECT_EQ(copy->StartNode, base->EndNode);
    EXPECT_EQ(copy->StartNode, branch->StartNode);
}

TEST_F(PipeJoin, LockedPipeIsNotSplit)
{
    auto* base = AddPipe<TPrzewodZ>({0, -100, 400, -100});
    base->SetLocked(true);
    auto* branch = AddPipe<TPrzewodZ>({100, -97, 100, -40});
    ASSERT_TRUE(branch->ConnectWithOthers());
    EXPECT_EQ(supply->Count(), 2);
    EXPECT_EQ(branch->StartNode, nullptr);
}

TEST_F(PipeJoin, TooShortPipesLeaveThePictureByItsRemovalPath)
{
    struct TCase {
        const char* Name;
        bool PlanView;
        int32_t Size;
        bool Calculating;
        bool Kept;
    };
    const TCase cases[] = {
        {"4 x 4 pipe outside a calculation", false, 4, false, false},
        {"4 x 4 pipe during a calculation", false, 4, true, true},
        {"5 x 0 pipe", false, 5, false, true},
        {"3 x 3 plan-view pipe outside a calculation", true, 3, false, false},
        {"3 x 3 plan-view pipe during a calculation", true, 3, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetErrorsMode(c.Calculating ? ErrorsCalculationMode : 0);
        TLayer16* layer = c.PlanView ? picture->TypedLayer(hvlayer::ReturnPipes) : supply;
        const int32_t before = layer->Count();
        // Each case on a place of its own, away from the pipes the earlier cases kept.
        const int32_t at = -500 - 100 * static_cast<int32_t>(&c - cases);
        const TJoinSegment s{at, at, at + c.Size, c.Size == 5 ? at : at + c.Size};
        TPrzewod0* pipe = c.PlanView ? static_cast<TPrzewod0*>(AddPipe<TPrzewodPRzut>(s, layer))
                                     : static_cast<TPrzewod0*>(AddPipe<TPrzewodZ>(s, layer));
        picture->Selection.push_back(pipe);
        picture->Dragged.push_back(pipe);
        picture->AddToConnect(pipe);
        const bool answer = pipe->ConnectWithOthers();
        EXPECT_EQ(answer, c.Kept && c.Size == 5);
        EXPECT_EQ(layer->Count(), before + (c.Kept ? 1 : 0));
        if (!c.Kept) {
            EXPECT_TRUE(picture->Selection.empty());
            EXPECT_TRUE(picture->Dragged.empty());
            EXPECT_TRUE(picture->PendingConnections.empty());
            EXPECT_FALSE(doc->Lists[dlPipes].Contains(pipe));
        } else {
            picture->Selection.clear();
            picture->Dragged.clear();
            picture->RemoveFromConnect(pipe);
        }
    }
}

TEST_F(PipeJoin, LeavingANodeMergesTwoCollinearPipes)
{
    struct TCase {
        const char* Name;
        TJoinSegment P, Q, Third;
        double EnteredLength;
        int PipesAfter;
    };
    const double base = 0.6;
    const TCase cases[] = {
        {"merged", {0, 0, 100, 0}, {100, 0, 200, 0}, {100, 0, 100, 80}, -1e17, 1},
        {"entered length keeps them apart", {0, 0, 100, 0}, {100, 0, 200, 0}, {100, 0, 100, 80}, 3.0, 2},
        {"vertical pipes merge", {0, -200, 0, 0}, {0, 0, 0, 300}, {0, 0, 80, 80}, -1e17, 1},
        {"chained diagonals 0.0175 rad apart stay two", JoinRay(base + std::numbers::pi, 30000, false),
         JoinRay(base + 0.0175, 30000, true), {0, 0, 80, 80}, -1e17, 2},
        {"chained diagonals 0.0174 rad apart merge", JoinRay(base + std::numbers::pi, 30000, false),
         JoinRay(base + 0.0174, 30000, true), {0, 0, 80, 80}, -1e17, 1},
        {"both starting at the node on one line stay two", JoinRay(base + std::numbers::pi, 30000, true),
         JoinRay(base, 30000, true), {0, 0, 80, 80}, -1e17, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        auto* p = AddPipe<TPrzewodZ>(c.P);
        auto* q = AddPipe<TPrzewodZ>(c.Q);
        q->SetLength(c.EnteredLength);
        auto* third = AddPipe<TPrzewodZ>(c.Third);
        for (TPrzewodZ* pipe : {p, q, third}) ASSERT_TRUE(pipe->ConnectWithOthers());
        ASSERT_NE(third->StartNode, nullptr);
        ASSERT_EQ(third->StartNode->Attached.size(), 3u);
        // The third pipe is dragged away from the node.
        third->BeginDrag();
        third->BeginChange();
        EXPECT_EQ(supply->Count(), c.PipesAfter + 1);
        if (c.PipesAfter == 1) {
            // The merged pipe runs from P's far end to Q's far end.
            EXPECT_EQ(p->X, c.P.X1);
            EXPECT_EQ(p->Y, c.P.Y1);
            EXPECT_EQ(p->X + p->DX, c.Q.X2);
            EXPECT_EQ(p->Y + p->DY, c.Q.Y2);
            EXPECT_EQ(p->StartNode, nullptr);
        }
        EXPECT_EQ(third->StartNode, nullptr);
        picture->Dragged.clear();
    }
}

TEST_F(PipeJoin, NearestPipeEndPrefersTheEndOnATie)
{
    auto* pipe = AddPipe<TPrzewodZ>({0, 0, 10, 0});
    struct TCase {
        int32_t X, Y;
        bool Found;
        int End;
    };
    const TCase cases[] = {{5, 0, true, 2}, {1, 2, true, 1}, {12, 0, true, 2}, {20, 0, false, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
        int end = -1;
        TGraphObject16* found = picture->NearestPipeEnd(c.X, c.Y, 6, end);
        EXPECT_EQ(found, c.Found ? pipe : nullptr);
        EXPECT_EQ(end, c.End);
        EXPECT_EQ(picture->NearestReturnPipeEnd(c.X, c.Y, 6, end), nullptr);
    }
}

TEST_F(PipeJoin, ScreenshotOfASmallRiser)
{
    // The receiver at the top, its supply pipe on the left and its return pipe on the right.
    receiver->SetGeometry(120, 60, 80, 0);
    auto* up = AddPipe<TPrzewodZ>({120, 280, 120, 63});
    TLayer16* returns = picture->TypedLayer(hvlayer::ReturnPipes);
    auto* down = AddPipe<TPrzewodP>({200, 63, 200, 280}, returns);
    up->TypeLetter = 'A';
    up->Dn = 20;
    down->TypeLetter = 'A';
    down->Dn = 15;
    for (TPrzewod* p : {static_cast<TPrzewod*>(up), static_cast<TPrzewod*>(down)}) ASSERT_TRUE(p->ConnectWithOthers());
    ASSERT_NE(receiver->StartNode, nullptr);
    ASSERT_NE(receiver->EndNode, nullptr);
    EXPECT_EQ(up->Y + up->DY, 60);
    EXPECT_EQ(down->Y, 60);
    TLayer16* labels = picture->TypedLayer("Etykiety przewod\xC3\xB3w");
    ASSERT_NE(labels, nullptr);
    for (TPrzewod* p : {static_cast<TPrzewod*>(up), static_cast<TPrzewod*>(down)}) {
        const int32_t x = p->X;
        auto* label = new v16::TLabelObject(x, 170, x == 120 ? 60 : 260, 200);
        label->Direction = x == 120 ? v16::ldLeft16 : v16::ldRight16;
        ASSERT_TRUE(labels->AddObject(label));
        p->AttachObject(label);
        EXPECT_EQ(label->Owner, p);
    }

    TBitmap b(340, 320);
    TCanvas& dc = *b.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, 340, 320});
    const TDrawRect16 all{-64000, -64000, 64000, 64000};
    picture->Paint(dc, all, 1.0);
    picture->ConnectorsLayer->PaintLayer(dc, all, 1.0);
    b.SaveToFile(ScreenshotPath("model-riser.png"));
    // The supply pipe is solid, the return pipe dashed: fewer of its pixels are inked.
    const int solid = 600 - CountColor(b, {118, 80, 121, 280}, clWhite);
    const int dashed = 600 - CountColor(b, {198, 80, 201, 280}, clWhite);
    EXPECT_GE(solid, 200);
    EXPECT_LT(dashed, solid * 8 / 10);
    EXPECT_GT(dashed, solid * 4 / 10);
}


TEST_F(PipeJoin, EndsTakeNodesAtTheirOwnPointsAndBypassesKeepTheirLine)
{
    TLayer16* onePipe = picture->TypedLayer(hvlayer::OnePipePipes);
    // A vertical bypass dropped near the start of a loop pipe keeps its X: the loop pipe's start
    // moves to it.
    auto* loop = AddPipe<TPipe1Pipe>({100, 0, 300, 0}, onePipe);
    auto* bypass = AddPipe<TByPass1PipeV>({103, -50, 103, -2}, onePipe);
    ASSERT_TRUE(bypass->ConnectWithOthers());
    EXPECT_EQ(bypass->X, 103);
    EXPECT_EQ(bypass->X + bypass->DX, 103);
    EXPECT_EQ(bypass->Y + bypass->DY, 0);
    EXPECT_EQ(loop->X, 103);
    EXPECT_EQ(loop->X + loop->DX, 300);
    ASSERT_NE(bypass->EndNode, nullptr);
    EXPECT_EQ(bypass->EndNode, loop->StartNode);

    // A pipe drawn towards an existing node from its free end: whichever end joins, its node
    // lies at that end.
    auto* a = AddPipe<TPrzewodZ>({-400, 0, -200, 0});
    auto* b = AddPipe<TPrzewodZ>({-300, 100, -202, 3});
    auto* c = AddPipe<TPrzewodZ>({-198, -2, -100, -100});
    for (TPrzewodZ* pipe : {a, b, c}) ASSERT_TRUE(pipe->ConnectWithOthers());
    for (TPrzewodZ* pipe : {a, b, c}) {
        if (pipe->StartNode) {
            EXPECT_EQ(pipe->StartNode->X, pipe->X);
            EXPECT_EQ(pipe->StartNode->Y, pipe->Y);
        }
        if (pipe->EndNode) {
            EXPECT_EQ(pipe->EndNode->X, pipe->X + pipe->DX);
            EXPECT_EQ(pipe->EndNode->Y, pipe->Y + pipe->DY);
        }
    }
    ASSERT_NE(a->EndNode, nullptr);
    EXPECT_EQ(a->EndNode, b->EndNode);
    EXPECT_EQ(a->EndNode, c->StartNode);
    EXPECT_EQ(a->EndNode->Attached.size(), 3u);
}

TEST_F(PipeJoin, ReconnectionSplitsTheTouchedPipeWithoutNesting)
{
    // The branch is drawn first and joins nothing; the main pipe drawn under its end makes it
    // connect again, which splits the main pipe where the branch touches it.
    auto* branch = AddPipe<TJoinCountingPipe>({100, -50, 100, -2});
    ASSERT_TRUE(branch->ConnectWithOthers());
    EXPECT_EQ(branch->EndNode, nullptr);
    auto* main = AddPipe<TJoinCountingPipe>({0, 0, 400, 0});
    ASSERT_TRUE(main->ConnectWithOthers());
    EXPECT_FALSE(PipeReconnectMode);
    EXPECT_EQ(main->Calls, 1);
    EXPECT_EQ(branch->Calls, 2);
    EXPECT_EQ(branch->StateFlags & sfSplitMode16, 0u);
    ASSERT_EQ(supply->Count(), 3);
    ASSERT_NE(branch->EndNode, nullptr);
    EXPECT_EQ(branch->Y + branch->DY, 0);
    EXPECT_EQ(main->X + main->DX, 100);
    EXPECT_EQ(main->EndNode, branch->EndNode);
    EXPECT_EQ(branch->EndNode->Attached.size(), 3u);
}

TEST_F(PipeJoin, ANodeSplitOffWhilePipesMovedTakesBackThePipesEndingOnIt)
{
    auto* a = AddPipe<TPrzewodZ>({0, 0, 100, 0});
    auto* b = AddPipe<TPrzewodZ>({100, 0, 100, 100});
    ASSERT_TRUE(a->ConnectWithOthers());
    ASSERT_TRUE(b->ConnectWithOthers());
    v16::TConnector* node = a->EndNode;
    ASSERT_NE(node, nullptr);
    node->StateFlags |= sfNodeSplit16;
    // A pipe left behind at the same point with a node of its own.
    auto* c = AddPipe<TPrzewodZ>({100, 0, 200, 0});
    auto* former = new v16::TConnector(100, 0);
    picture->AddToConnectorsLayer(former);
    former->AttachObject(c);
    c->StartNode = former;
    const int32_t nodesBefore = picture->ConnectorsLayer->Count();
    auto* d = AddPipe<TPrzewodZ>({0, -100, 97, -2});
    ASSERT_TRUE(d->ConnectWithOthers());
    EXPECT_EQ(d->EndNode, node);
    EXPECT_EQ(c->StartNode, node);
    EXPECT_EQ(node->StateFlags & (sfNodeSplit16 | sfNodeRejoined16), sfNodeRejoined16);
    EXPECT_EQ(node->Attached.size(), 4u);
    EXPECT_EQ(picture->ConnectorsLayer->Count(), nodesBefore - 1);
}

TEST_F(PipeJoin, PipeLabelShowsItsDesignationBoxOnlyWhenAskedFor)
{
    auto* pipe = AddPipe<TPrzewodZ>({300, 0, 300, 200});
    pipe->TypeLetter = 'A';
    pipe->Dn = 20;
    pipe->Designation.Number = 12;
    TLayer16* labels = picture->TypedLayer("Etykiety przewod\xC3\xB3w");
    ASSERT_NE(labels, nullptr);
    struct TCase {
        uint8_t Direction;
        int32_t Mask;
    };
    TBitmap b(400, 300);
    TCanvas& dc = *b.GetCanvas();
    for (const uint8_t direction : {v16::ldLeft16, v16::ldRight16, v16::ldUp16, v16::ldDown16}) {
        SCOPED_TRACE(static_cast<int>(direction));
        auto* label = new v16::TLabelObject(300, 100, 340, 60);
        label->Direction = direction;
        ASSERT_TRUE(labels->AddObject(label));
        pipe->AttachObject(label);
        int32_t lengths[2] = {};
        size_t textCounts[2] = {};
        for (const int32_t mask : {2, 3}) {
            doc->LabelMasks[PipeDataLabelMask] = mask;
            dc.Brush->SetColor(clWhite);
            dc.FillRect({0, 0, 400, 300});
            picture->Paint(dc, {-64000, -64000, 64000, 64000}, 1.0);
            // Two text lines high.
            EXPECT_GT(label->Thickness, 0);
            EXPECT_EQ(label->Thickness % 2, 0);
            lengths[mask - 2] = label->Length;
            const TDrawRect16 r = label->TextBox();
            EXPECT_GT(r.Right - r.Left, 0);
            EXPECT_GT(40 * 40 - CountColor(b, {r.Left, r.Top, r.Left + 40, r.Top + 40}, clWhite), 10);
            // The DXF copy: the size line as text, the designation as text in a rounded box.
            const auto all = DxfEntities16(*label, &dc);
            const auto texts = DxfOfKind16(all, "TEXT");
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const TDxfEntity16& e) { return e.Text(1) == "dn 20"; }));
            const bool turned = direction == v16::ldUp16 || direction == v16::ldDown16;
            for (const TDxfEntity16& e : texts) EXPECT_EQ(e.Has(50) ? e.Real(50) : 0.0, turned ? 90.0 : 0.0);
            EXPECT_EQ(DxfOfKind16(all, "ARC").size(), mask == 3 ? 4u : 0u);
            textCounts[mask - 2] = texts.size();
        }
        EXPECT_EQ(textCounts[1], textCounts[0] + 1) << "the designation";
        // The designation box adds the designation's width and half a text height.
        const int32_t half = label->Thickness / 4;
        EXPECT_GT(lengths[1] - lengths[0], half);
        EXPECT_LT(lengths[1] - lengths[0], lengths[1] - half);
        pipe->DetachObject(label);
        picture->FreeGraphObject(label);
    }
}

TEST_F(PipeJoin, PipesJoinTheConnectionsOfValveSetsMixingSystemsAndFlatStations)
{
    // Each case puts its target on the picture and answers the connection the pipe should take
    // (its position and the target's slot for it).
    struct TTarget {
        int32_t X, Y;
        v16::TConnector** Slot;
    };
    const auto valveSet = [this](uint8_t style, bool supply) {
        auto* set = new TZawZespObject(300, 300);
        set->SetStyle(style);
        EXPECT_TRUE(picture->TypedLayer(hvlayer::Fittings)->AddObject(set));
        return supply ? TTarget{310, 300, &set->SupplyNode} : TTarget{320, 300, &set->ReturnNode};
    };
    const auto mixing = [this](int32_t n) {
        auto* system = new TZmieszObject(300, 300);
        EXPECT_TRUE(picture->TypedLayer(hvlayer::MixingSystems)->AddObject(system));
        const TZmieszPoint p = system->SymbolPoint(n);
        return TTarget{p.X, p.Y, &system->Connectors[static_cast<size_t>(n - 1)]};
    };
    // A station 70 wide at (400, 600): connectors 1 to 4 at 445, 435, 465 and 455.
    const auto station = [this](int32_t n) {
        auto* s = new TFlatStation(400, 600);
        EXPECT_TRUE(picture->TypedLayer(hvlayer::OtherReceivers)->AddObject(s));
        v16::TConnector** slots[4] = {&s->StartNode, &s->EndNode, &s->SecondSupplyNode, &s->SecondReturnNode};
        const int32_t xs[4] = {445, 435, 465, 455};
        return TTarget{xs[n - 1], 600, slots[n - 1]};
    };
    struct TCase {
        const char* Name;
        std::function<TTarget()> Make;
        uint8_t Kind;
    };
    const TCase cases[] = {
        {"valve set, supply pipe", [&] { return valveSet(17, true); }, okSupplyPipe},
        {"valve set, return pipe", [&] { return valveSet(17, false); }, okReturnPipe},
        {"one-pipe valve set, one-pipe pipe at its return side", [&] { return valveSet(65, false); }, okOnePipe},
        {"mixing system, supply connector", [&] { return mixing(1); }, okSupplyPipe},
        {"mixing system, return connector", [&] { return mixing(3); }, okReturnPipe},
        {"flat station, first supply", [&] { return station(1); }, okSupplyPipe},
        {"flat station, second supply", [&] { return station(3); }, okSupplyPipe},
        {"flat station, first return", [&] { return station(2); }, okReturnPipe},
        {"flat station, second return", [&] { return station(4); }, okReturnPipe},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        const TTarget t = c.Make();
        // Drawn with its start 2 and 2 units off the connection, its end far away.
        const TJoinSegment s{t.X + 2, t.Y + 2, t.X + 2, t.Y + 150};
        TPrzewod* pipe = nullptr;
        if (c.Kind == okSupplyPipe)
            pipe = AddPipe<TPrzewodZ>(s);
        else if (c.Kind == okReturnPipe)
            pipe = AddPipe<TPrzewodP>(s, picture->TypedLayer(hvlayer::ReturnPipes));
        else
            pipe = AddPipe<TPipe1Pipe>(s, picture->TypedLayer(hvlayer::OnePipePipes));
        ASSERT_TRUE(pipe->ConnectWithOthers());
        ASSERT_NE(pipe->StartNode, nullptr);
        EXPECT_EQ(*t.Slot, pipe->StartNode);
        EXPECT_EQ(pipe->X, t.X);
        EXPECT_EQ(pipe->Y, t.Y);
        EXPECT_EQ(pipe->StartNode->X, t.X);
        EXPECT_EQ(pipe->StartNode->Attached.size(), 2u);
        EXPECT_EQ(pipe->StartNode->Layer, picture->ConnectorsLayer.get());
        EXPECT_EQ(pipe->EndNode, nullptr);

        // A second pipe there joins the node, and the target only once.
        if (c.Kind == okOnePipe) continue;
        const TJoinSegment up{t.X + 1, t.Y - 1, t.X + 1, t.Y - 150};
        TPrzewod* second = c.Kind == okSupplyPipe
                               ? static_cast<TPrzewod*>(AddPipe<TPrzewodZ>(up))
                               : AddPipe<TPrzewodP>(up, picture->TypedLayer(hvlayer::ReturnPipes));
        ASSERT_TRUE(second->ConnectWithOthers());
        EXPECT_EQ(second->StartNode, pipe->StartNode);
        EXPECT_EQ(*t.Slot, pipe->StartNode);
        EXPECT_EQ(pipe->StartNode->Attached.size(), 3u);
        EXPECT_EQ(picture->ConnectorsLayer->Count(), 1);
    }
}

TEST_F(PipeJoin, AValveSetTakesFreePipeEndsThroughThePipesOwnJoining)
{
    // The set looks for the nearest free end; the pipe makes the node at the set's connection.
    auto* set = new TZawZespObject(300, 300);
    set->SetStyle(18);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::Fittings)->AddObject(set));
    auto* supplyPipe = AddPipe<TPrzewodZ>({308, 400, 308, 303});
    auto* returnPipe = AddPipe<TPrzewodP>({322, 303, 322, 400}, picture->TypedLayer(hvlayer::ReturnPipes));
    set->ConnectWithOthers();
    ASSERT_NE(set->SupplyNode, nullptr);
    ASSERT_NE(set->ReturnNode, nullptr);
    EXPECT_EQ(set->SupplyNode, supplyPipe->EndNode);
    EXPECT_EQ(supplyPipe->StartNode, nullptr);
    EXPECT_EQ(AddCoord16(supplyPipe->X, supplyPipe->DX), 310);
    EXPECT_EQ(AddCoord16(supplyPipe->Y, supplyPipe->DY), 300);
    EXPECT_EQ(set->ReturnNode, returnPipe->StartNode);
    EXPECT_EQ(returnPipe->X, 320);
    EXPECT_EQ(returnPipe->Y, 300);
    EXPECT_EQ(picture->ConnectorsLayer->Count(), 2);
}

TEST_F(PipeJoin, AFlatStationPlacedAtFreePipeEndsTakesThemAtItsConnections)
{
    auto* supplyPipe = AddPipe<TPrzewodZ>({447, 603, 447, 750});
    auto* returnPipe = AddPipe<TPrzewodP>({433, 602, 433, 750}, picture->TypedLayer(hvlayer::ReturnPipes));
    auto* station = new TFlatStation(400, 600);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::OtherReceivers)->AddObject(station));
    EXPECT_TRUE(station->ConnectWithOthers());
    ASSERT_NE(station->StartNode, nullptr);
    ASSERT_NE(station->EndNode, nullptr);
    EXPECT_EQ(station->StartNode, supplyPipe->StartNode);
    EXPECT_EQ(station->EndNode, returnPipe->StartNode);
    // The pipes moved onto connectors 1 and 2 of the station.
    EXPECT_EQ(supplyPipe->X, 445);
    EXPECT_EQ(supplyPipe->Y, 600);
    EXPECT_EQ(returnPipe->X, 435);
    EXPECT_EQ(returnPipe->Y, 600);
    EXPECT_EQ(station->SecondSupplyNode, nullptr);
    EXPECT_EQ(station->SecondReturnNode, nullptr);
}

TEST_F(PipeJoin, ALoopPipeOnTheSupplyConnectionGivesWayToASupplyPipe)
{
    auto* loop = AddPipe<TPipe1Pipe>({100, 103, 100, 300}, picture->TypedLayer(hvlayer::OnePipePipes));
    ASSERT_TRUE(loop->ConnectWithOthers());
    ASSERT_NE(loop->StartNode, nullptr);
    ASSERT_EQ(receiver->StartNode, loop->StartNode);
    // Near the receiver but away from the loop pipe's node.
    auto* pipe = AddPipe<TPrzewodZ>({112, 103, 112, 300});
    ASSERT_TRUE(pipe->ConnectWithOthers());
    ASSERT_NE(pipe->StartNode, nullptr);
    EXPECT_EQ(receiver->StartNode, pipe->StartNode);
    EXPECT_EQ(receiver->EndNode, loop->StartNode) << "the loop pipe moved to the other connection";
}

} // namespace
