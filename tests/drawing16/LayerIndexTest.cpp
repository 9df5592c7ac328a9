// The layer's index of object boxes against a look at every object, on a random picture edited
// through the objects' own operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "drawing16/BasgrobjShapes.h"
#include "drawing16/LayerIndex16.h"
#include "ShapePicture16.h"

namespace {

class LayerIndex16 : public ShapePicture16 {
protected:
    // The objects whose box meets the rectangle, by a look at every object of the layer.
    std::vector<TGraphObject16*> Scan(const TDrawRect16& r) const
    {
        std::vector<TGraphObject16*> found;
        for (int32_t i = 0; i < Layer->Count(); ++i) {
            TGraphObject16* o = Layer->At(i);
            int32_t x1 = o->X, y1 = o->Y, x2 = o->X, y2 = o->Y;
            if (auto* line = dynamic_cast<v16::TLineObject*>(o)) {
                x2 = AddCoord16(o->X, line->DX);
                y2 = AddCoord16(o->Y, line->DY);
            }
            if (std::max(x1, x2) < r.Left || std::min(x1, x2) > r.Right || std::max(y1, y2) < r.Top ||
                std::min(y1, y2) > r.Bottom)
                continue;
            found.push_back(o);
        }
        return found;
    }
    // Random rectangles, small and large, answered alike by the index and the scan.
    void ExpectSameAnswers(std::mt19937& rnd, TLayerIndex16& index)
    {
        std::uniform_int_distribution<int32_t> at(-3000, 3000), size(0, 400);
        std::vector<TGraphObject16*> found;
        for (int k = 0; k < 40; ++k) {
            const int32_t x = at(rnd), y = at(rnd), s = k % 10 == 0 ? 6000 : size(rnd);
            const TDrawRect16 r{x, y, x + s, y + s / 2};
            index.Query(r, found);
            ASSERT_EQ(found, Scan(r)) << "rectangle " << r.Left << "," << r.Top << " size " << s;
        }
    }
    TGraphObject16* AddRandom(std::mt19937& rnd)
    {
        std::uniform_int_distribution<int32_t> at(-3000, 3000), len(-300, 300), kind(0, 9);
        const int32_t x = at(rnd), y = at(rnd);
        const int k = kind(rnd);
        // A few lines far longer than the cells, so that they are looked at by every search.
        const int32_t reach = k == 0 ? 20 : 1;
        if (k >= 7) return Add(new v16::TPointObject(x, y));
        return Add(new v16::TLineObject(x, y, x + reach * len(rnd), y + reach * len(rnd)));
    }
};

TEST_F(LayerIndex16, FollowsObjectsAddedMovedAndRemovedInASession)
{
    std::mt19937 rnd(55);
    for (int i = 0; i < 400; ++i) AddRandom(rnd);
    TLayerIndexSession16 session;
    TLayerIndex16& index = LayerBoxIndex16(*Layer);
    ExpectSameAnswers(rnd, index);
    std::uniform_int_distribution<int32_t> step(-500, 500), op(0, 8);
    for (int round = 0; round < 300; ++round) {
        TGraphObject16* o = Layer->At(std::uniform_int_distribution<int32_t>(0, Layer->Count() - 1)(rnd));
        auto* line = dynamic_cast<v16::TLineObject*>(o);
        const int32_t dx = step(rnd), dy = step(rnd);
        switch (op(rnd)) {
        case 0:
            o->MoveBy(dx, dy);
            break;
        case 1:
            o->DragBy(o->X, o->Y, dx, dy);
            break;
        case 2:
            o->MoveHandle(1 + round % 2, o->X, o->Y, dx, dy);
            break;
        case 3:
            o->MirrorX(dx);
            break;
        case 4:
            o->SetX(AddCoord16(o->X, dx));
            o->SetY(AddCoord16(o->Y, dy));
            break;
        case 5:
            if (line) line->SetGeometry(dx, dy, step(rnd), step(rnd));
            break;
        case 6:
            if (line) line->SetEndPoint(dx, dy);
            break;
        case 7:
            Layer->RemoveObject(o);
            delete o;
            break;
        default:
            AddRandom(rnd);
        }
        if (round % 10 == 0) ExpectSameAnswers(rnd, index);
    }
    ExpectSameAnswers(rnd, index);
}

TEST_F(LayerIndex16, OutsideASessionChangesMadeBehindItsBackAreSeen)
{
    std::mt19937 rnd(54);
    for (int i = 0; i < 100; ++i) AddRandom(rnd);
    LayerBoxIndex16(*Layer);
    // Fields written directly, which tells nobody.
    for (int32_t i = 0; i < Layer->Count(); i += 3) Layer->At(i)->X += 700;
    ExpectSameAnswers(rnd, LayerBoxIndex16(*Layer));
    // The list reordered behind the index's back: it is made again.
    TGraphObject16* first = Layer->At(0);
    Layer->Objects().AtDelete(0);
    Layer->Objects().Insert(first);
    ExpectSameAnswers(rnd, LayerBoxIndex16(*Layer));
}

TEST_F(LayerIndex16, AnswersInTheLayersOrder)
{
    // Objects on one cell and across cells, the later added last, also after one left and
    // came back.
    auto* a = Add(new v16::TLineObject(0, 0, 1000, 0));
    auto* b = Add(new v16::TPointObject(5, 0));
    auto* c = Add(new v16::TLineObject(3, -3, 3, 3));
    LayerBoxIndex16(*Layer);
    Layer->RemoveObject(a);
    Layer->AddObject(a);
    std::vector<TGraphObject16*> found;
    LayerBoxIndex16(*Layer).QueryNear(4, 0, 2, found);
    EXPECT_EQ(found, (std::vector<TGraphObject16*>{b, c, a}));
    LayerBoxIndex16(*Layer).QueryNear(900, 0, 2, found);
    EXPECT_EQ(found, (std::vector<TGraphObject16*>{a}));
    LayerBoxIndex16(*Layer).QueryNear(900, 50, 2, found);
    EXPECT_TRUE(found.empty());
}

} // namespace
