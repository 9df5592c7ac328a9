// The pipe searches through the layers' box indexes give the answers of a look at every pipe, on
// random risers; a pipe merged away while a radiator shifts its pipes goes with the undo step.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "drawing16/Basgrobj.h"
#include "drawing16/DrawUndo.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "RiserFixture.h"

namespace {

using TPipeIndexShape = std::tuple<int32_t, int32_t, int32_t, int32_t, bool, bool, double>;

class PipeIndex : public RiserDocument {
protected:
    // Supply and return pipes on a lattice of 60 units, their ends a few units off it, so that
    // they meet ends and middles of others; every pipe waits to be connected.
    void RandomRiser(uint32_t seed)
    {
        std::mt19937 rnd(seed);
        std::uniform_int_distribution<int32_t> at(0, 20), off(-4, 4), len(1, 4), dir(0, 3), side(0, 3);
        for (int i = 0; i < 250; ++i) {
            const int32_t x = at(rnd) * 60 + off(rnd), y = at(rnd) * 60 + off(rnd), l = len(rnd) * 60;
            const int d = dir(rnd);
            const int32_t ex = x + (d == 1 ? 0 : l) + off(rnd), ey = y + (d == 0 ? 0 : d == 3 ? -l : l) + off(rnd);
            TPrzewodZ* pipe = side(rnd) == 0 ? AddTo<TPrzewodP>(hvlayer::ReturnPipes, x, y, ex, ey)
                                             : AddTo<TPrzewodZ>(hvlayer::SupplyPipes, x, y, ex, ey);
            if (i % 7 == 0) pipe->SetLength(2.5);
            picture->AddToConnect(pipe);
        }
    }
    // The queue run as the picture runs it, but outside a connection session: every search
    // looks at each pipe's position again.
    void ConnectOneByOne()
    {
        std::set<TGraphObject16*> done;
        while (!picture->PendingConnections.empty()) {
            TGraphObject16* first = picture->PendingConnections.front();
            if (done.insert(first).second) first->ConnectWithOthers();
            picture->RemoveFromConnect(first);
        }
    }
    std::vector<TPipeIndexShape> Shapes() const
    {
        std::vector<TPipeIndexShape> shapes;
        for (const char* name : {hvlayer::SupplyPipes, hvlayer::ReturnPipes}) {
            TLayer16* layer = picture->TypedLayer(name);
            for (int32_t i = 0; i < layer->Count(); ++i) {
                auto* p = dynamic_cast<TPrzewod0*>(layer->At(i));
                shapes.emplace_back(p->X, p->Y, p->DX, p->DY, p->StartNode != nullptr, p->EndNode != nullptr,
                                    p->EnteredLength);
            }
        }
        return shapes;
    }
};

TEST_F(PipeIndex, ConnectingARandomRiserGivesTheAnswersOfTheFullSearch)
{
    for (const uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        Fresh();
        RandomRiser(seed);
        picture->ConnectPending();
        const std::vector<TPipeIndexShape> indexed = Shapes();
        const int32_t nodes = picture->ConnectorsLayer->Count();
        Fresh();
        RandomRiser(seed);
        ConnectOneByOne();
        EXPECT_EQ(indexed, Shapes());
        EXPECT_EQ(nodes, picture->ConnectorsLayer->Count());
        // Joins and splits did happen.
        EXPECT_GT(nodes, 100);
    }
}

TEST_F(PipeIndex, NearestPipeEndMatchesALookAtEveryPipe)
{
    RandomRiser(4);
    std::mt19937 rnd(5);
    std::uniform_int_distribution<int32_t> pick(0, 1000), off(-8, 8);
    TLayer16* supply = picture->TypedLayer(hvlayer::SupplyPipes);
    for (int k = 0; k < 400; ++k) {
        // Points near a pipe end, so that the catch distance's border is met.
        auto* near = static_cast<TPrzewod0*>(supply->At(pick(rnd) % supply->Count()));
        const bool atStart = k % 2 == 0;
        const int32_t x = (atStart ? near->X : near->X + near->DX) + off(rnd);
        const int32_t y = (atStart ? near->Y : near->Y + near->DY) + off(rnd);
        TGraphObject16* expected = nullptr;
        int expectedEnd = 0;
        int32_t best = 6;
        for (int32_t i = 0; i < supply->Count(); ++i) {
            auto* p = static_cast<TPrzewod0*>(supply->At(i));
            for (const int end : {1, 2}) {
                const int32_t d = end == 1 ? PointDistance16(x, y, p->X, p->Y)
                                           : PointDistance16(x, y, p->X + p->DX, p->Y + p->DY);
                if (d > best) continue;
                best = d;
                expected = p;
                expectedEnd = end;
            }
        }
        int end = -1;
        ASSERT_EQ(picture->NearestSupplyPipeEnd(x, y, 6, end), expected) << x << "," << y;
        EXPECT_EQ(end, expectedEnd);
    }
}

TEST_F(PipeIndex, APipeMergedAwayWhileRearrangingGoesWithTheUndoStep)
{
    struct TRearrangeGuard {
        TRearrangeGuard() { PipeRearrangeMode = true; }
        ~TRearrangeGuard() { PipeRearrangeMode = false; }
    };
    for (const bool withStep : {true, false}) {
        SCOPED_TRACE(withStep);
        Fresh();
        TLayer16* supply = picture->TypedLayer(hvlayer::SupplyPipes);
        auto* p = AddTo<TPrzewodZ>(hvlayer::SupplyPipes, 0, 0, 100, 0);
        auto* q = AddTo<TPrzewodZ>(hvlayer::SupplyPipes, 100, 0, 200, 0);
        auto* third = AddTo<TPrzewodZ>(hvlayer::SupplyPipes, 100, 0, 100, 80);
        for (TPrzewodZ* pipe : {p, q, third}) ASSERT_TRUE(pipe->ConnectWithOthers());
        auto* step = new draw16::TUndoMove(0, 0);
        step->Objects = {p, q};
        if (withStep) picture->Undo->Add(std::unique_ptr<draw16::TUndoItem>(step));
        picture->Selection.push_back(q);
        {
            TRearrangeGuard rearranging;
            third->BeginDrag();
            third->BeginChange();
        }
        ASSERT_EQ(supply->Count(), 2);
        EXPECT_EQ(p->X + p->DX, 200);
        EXPECT_TRUE(picture->Selection.empty());
        if (withStep) {
            // The step no longer names the pipe; it frees it when it goes.
            EXPECT_EQ(step->Objects, std::vector<TGraphObject16*>{p});
            EXPECT_EQ(q->Layer, nullptr);
            picture->Undo->Clear();
        } else {
            delete step;
        }
        picture->Dragged.clear();
    }
}

} // namespace
