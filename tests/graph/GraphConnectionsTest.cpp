// What objects glue to and align with on a picture: the attachment place each shape offers, the
// connection target near a point by kind, the alignment with other objects' points, the snapping
// of a line's ends, and the snap marks the picture shows.
#include <gtest/gtest.h>

#include <bitset>
#include <memory>
#include <vector>

#include "foundation/EmptyValues.h"
#include "graph/BlockObjects.h"
#include "graph/DimensionObject.h"
#include "graph/DrawToolState.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "foundation/PlaneGeometry.h"
#include "graph/Selector.h"
#include "graph/VectPicture.h"

namespace {

// An object that glues to the kinds it is given.
struct TGluingPoint : TGraphObject {
    std::bitset<256> Kinds;
    TGluingPoint(int32_t X, int32_t Y, std::initializer_list<int> K) : TGraphObject(X, Y)
    {
        for (int k : K) Kinds.set(static_cast<size_t>(k));
    }
    std::bitset<256> ConnectKinds() const override { return Kinds; }
};

struct GraphConnectionsTest : ::testing::Test {
    std::unique_ptr<TVectPicture> Picture = std::make_unique<TVectPicture>(nullptr);
    TLayer* Layer = nullptr;
    std::bitset<256> SavedKinds = ConnectableKinds;
    uint8_t SavedMode = GlobalDrawConfig->SelMode;
    void SetUp() override
    {
        Picture->EnsureDefaultLayer();
        Layer = Picture->GetDefaultLayer();
        Picture->SetCurLayer(Layer);
    }
    void TearDown() override
    {
        ConnectableKinds = SavedKinds;
        GlobalDrawConfig->SelMode = SavedMode;
        GlobalDrawConfig->ConstructionObject = nullptr;
    }
    template <class T>
    T* Add(T* Object)
    {
        Layer->Add(Object);
        return Object;
    }
    std::vector<std::pair<int32_t, TPoint>> Marks() const
    {
        std::vector<std::pair<int32_t, TPoint>> r;
        for (int32_t i = 1; i <= Picture->SelectorCount(); ++i)
            if (TSelector* g = Picture->GetSelector(i)) r.push_back({g->GetTyp(), TPoint{g->X, g->Y}});
        return r;
    }
};

// Each shape offers its own place: a line the foot of the perpendicular (recorded in the line's
// own frame), a rectangle the nearest point of its border, a dimension nothing, any other object
// the point itself.
TEST_F(GraphConnectionsTest, EachShapeOffersItsAttachmentPlace)
{
    TLineObject flat(0, 0, 100, 0), upright(10, 0, 10, 100), sloped(0, 0, 100, 100);
    TRectangleObject rect(0, 0, 100, 50);
    TGraphObject plain(10, 10);
    struct {
        const char* Name;
        TGraphObject* Target;
        TPoint In, Out, Recorded;
    } cases[] = {
        {"flat line", &flat, {40, 7}, {40, 0}, {40, 0}},
        {"upright line", &upright, {3, 50}, {10, 50}, {50, 0}},
        {"sloped line", &sloped, {100, 0}, {50, 50}, {71, 0}},
        {"rectangle, right of it", &rect, {150, 20}, {100, 20}, {100, 20}},
        {"rectangle, beyond a corner", &rect, {120, 70}, {100, 50}, {100, 50}},
        {"rectangle, inside near the left side", &rect, {10, 25}, {0, 25}, {0, 25}},
        {"rectangle, inside near the bottom", &rect, {50, 45}, {50, 50}, {50, 50}},
        {"plain object", &plain, {15, 20}, {15, 20}, {5, 10}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TPoint p = c.In;
        double angle = 7;
        TGraphObject* place = c.Target->FindAttachPoint(nullptr, p, angle);
        ASSERT_EQ(place, ScratchConnectionPoint);
        EXPECT_EQ(p, c.Out);
        EXPECT_EQ((TPoint{place->X, place->Y}), c.Recorded);
        EXPECT_DOUBLE_EQ(angle, c.Target->GetAngle());
    }
    TDimObject dim(0, 0, 100, 0, dkHorizontal);
    TPoint p{50, 5};
    double angle = 0;
    EXPECT_EQ(dim.FindAttachPoint(&flat, p, angle), nullptr);
    // A block without catalog item takes what comes where it comes.
    TSimpleBlockObject block(200, 200);
    p = {210, 190};
    EXPECT_EQ(block.FindAttachPoint(&flat, p, angle), ScratchConnectionPoint);
    EXPECT_EQ(p, (TPoint{210, 190}));
    EXPECT_EQ((TPoint{ScratchConnectionPoint->X, ScratchConnectionPoint->Y}), (TPoint{10, -10}));
}

// The connection target: the nearest object within the tolerance among the asker's kinds, the
// later of equally near ones, never the asker itself nor an object on a hidden layer; the objects
// the tools move ask with the tool's kinds.
TEST_F(GraphConnectionsTest, TheConnectionTargetIsTheNearestObjectOfAGluedKind)
{
    auto* line = Add(new TLineObject(0, 0, 100, 0));
    auto* rect = Add(new TRectangleObject(0, 20, 100, 60));
    auto* other = Add(new TLineObject(0, 14, 100, 14));
    TGluingPoint toLines(50, 6, {2}), toRects(50, 6, {5}), toNothing(50, 6, {});
    struct {
        const char* Name;
        TGraphObject* Asking;
        TPoint At;
        int32_t Tolerance;
        TGraphObject* Want;
    } cases[] = {
        {"a line, nearest", &toLines, {50, 5}, 6, line},
        {"equally near lines: the later", &toLines, {50, 7}, 8, other},
        {"beyond the tolerance", &toLines, {50, -20}, 6, nullptr},
        {"a rectangle's border", &toRects, {50, 17}, 6, rect},
        {"no kinds", &toNothing, {50, 1}, 6, nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TPoint offset{9, 9};
        EXPECT_EQ(c.Asking->FindConnectionTarget(c.At.X, c.At.Y, c.Tolerance, offset), nullptr)
            << "an object on no layer of a picture searches the active picture (none here)";
        EXPECT_EQ(Picture->FindConnectionTarget(c.At.X, c.At.Y, c.Tolerance, true, c.Asking), c.Want);
    }
    // On the picture, the asker is found through its layer and never finds itself.
    auto* asker = Add(new TGluingPoint(50, 6, {2}));
    TPoint offset{9, 9};
    EXPECT_EQ(asker->FindConnectionTarget(50, 5, 6, offset), line);
    EXPECT_EQ(offset, (TPoint{0, 0}));
    auto* self = Add(new TGluingPoint(300, 300, {0}));
    self->ObjClass = 0;
    EXPECT_EQ(Picture->FindConnectionTarget(300, 300, 6, true, self), nullptr);
    // A hidden layer is not searched.
    Layer->SetFVisible(false);
    EXPECT_EQ(Picture->FindConnectionTarget(50, 5, 6, true, &toLines), nullptr);
    Layer->SetFVisible(true);
    // The object being drawn asks with the tool's kinds, not its own.
    TLineObject drawn(50, 40, 50, 5);
    ConnectableKinds.reset();
    ConnectableKinds.set(5);
    GlobalDrawConfig->ConstructionObject = &drawn;
    EXPECT_EQ(Picture->FindConnectionTarget(50, 17, 6, true, &drawn), rect);
    GlobalDrawConfig->ConstructionObject = nullptr;
    EXPECT_EQ(Picture->FindConnectionTarget(50, 17, 6, true, &drawn), nullptr);
}

// The point snap aligns each coordinate with the first object that has a point within the
// tolerance of it, the nearest such point of that object; the partners come back with their
// points. The asking object's own points take no part.
TEST_F(GraphConnectionsTest, ThePointSnapAlignsEachCoordinateWithAPartner)
{
    auto* first = Add(new TLineObject(0, 0, 100, 0));
    auto* second = Add(new TLineObject(200, 50, 200, 150));
    Add(new TLineObject(300, 300, 300, 300));  // no length: nothing to align with
    struct {
        const char* Name;
        TPoint In, Out;
        TGraphObject *XFound, *YFound;
        TPoint XOut, YOut;
    } cases[] = {
        {"x with one, y with the other", {97, 53}, {100, 50}, first, second, {100, 0}, {200, 50}},
        {"x only, with the point nearest to it", {203, 400}, {200, 400}, second, nullptr, {200, 150}, {}},
        {"y only, the nearest of two points on the same line", {150, 2}, {150, 0}, nullptr, first, {}, {100, 0}},
        {"nothing near", {150, 120}, {150, 120}, nullptr, nullptr, {}, {}},
        {"a point of no length", {302, 302}, {302, 302}, nullptr, nullptr, {}, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Name);
        int32_t x = c.In.X, y = c.In.Y;
        TPoint xo{-1, -1}, yo{-1, -1};
        TGraphObject *xf = nullptr, *yf = nullptr;
        TGraphObject* r = Picture->FindConnectionPoint(nullptr, x, y, 5, xo, yo, xf, yf);
        EXPECT_EQ((TPoint{x, y}), c.Out);
        EXPECT_EQ(xf, c.XFound);
        EXPECT_EQ(yf, c.YFound);
        if (xf) {
            EXPECT_EQ(xo, c.XOut);
        }
        if (yf) {
            EXPECT_EQ(yo, c.YOut);
        }
        EXPECT_EQ(r, c.XFound ? c.XFound : c.YFound);
    }
    // The asking line does not align with itself.
    int32_t x = 98, y = 3;
    TPoint xo, yo;
    TGraphObject *xf = nullptr, *yf = nullptr;
    EXPECT_EQ(Picture->FindConnectionPoint(first, x, y, 5, xo, yo, xf, yf), nullptr);
    EXPECT_EQ((TPoint{x, y}), (TPoint{98, 3}));
}

// A line's ends pull a point within the snap distance at the scale (doubled on request); a doubled
// search that finds nothing lets go of the holder, which otherwise takes the offset.
TEST_F(GraphConnectionsTest, ALinesEndsPullAPointWithinTheSnapDistance)
{
    TLineObject line(100, 100, 200, 100);
    const int32_t t = SnapDistanceAtScale(1.0);
    ASSERT_GT(t, 0);
    struct {
        const char* Name;
        TPoint In;
        bool Doubled;
        TPoint Out;
        bool HolderKept;
    } cases[] = {
        {"near the start", {100 + t, 100}, false, {100, 100}, true},
        {"near the end", {200, 100 - t}, false, {200, 100}, true},
        {"beyond, single", {100 + 2 * t, 100}, false, {100 + 2 * t, 100}, true},
        {"beyond the single, within the doubled", {100 + 2 * t, 100}, true, {100, 100}, true},
        {"beyond the doubled", {150, 100 + 2 * t + 1}, true, {150, 100 + 2 * t + 1}, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TGraphObject holderObject(0, 0);
        TGraphObject* holder = &holderObject;
        int32_t x = c.In.X, y = c.In.Y;
        line.SnapToPoints(x, y, c.Doubled, 1.0, holder);
        EXPECT_EQ((TPoint{x, y}), c.Out);
        EXPECT_EQ(holder != nullptr, c.HolderKept);
        if (holder) {
            EXPECT_EQ((TPoint{holder->X, holder->Y}), (TPoint{c.Out.X - 100, c.Out.Y - 100}));
        }
    }
}

// The snap marks: a cross at the point, squares at the partners' points; shown again at the same
// place nothing changes, elsewhere they replace the old ones; the synchronise tool shows none;
// clearing keeps the grips of the selected object.
TEST_F(GraphConnectionsTest, SnapMarksReplaceEachOtherAndLeaveTheGripsAlone)
{
    auto* line = Add(new TLineObject(0, 0, 100, 0));
    auto* upright = Add(new TLineObject(200, 50, 200, 150));
    Picture->SelectObject(line, false);
    Picture->CreateSelectorsForSingle();
    const auto grips = Marks();
    ASSERT_EQ(grips.size(), 2u);

    GlobalDrawConfig->SelMode = 2;
    Picture->ShowSnapMarksEx(100, 50, 0, 0, {100, 0}, {200, 50}, line, upright, nullptr);
    auto want = grips;
    want.push_back({7, {100, 50}});
    want.push_back({20, {200, 50}});
    want.push_back({21, {100, 0}});
    EXPECT_EQ(Marks(), want);
    EXPECT_TRUE(Picture->HasSnapMarks());
    // The same place again: nothing changes.
    Picture->ShowSnapMarks(100, 50, 0, 0, nullptr);
    EXPECT_EQ(Marks(), want);
    // Elsewhere the old marks go; the offset of the searched place is noted.
    Picture->ShowSnapMarks(40, 30, 10, 5, nullptr);
    want = grips;
    want.push_back({7, {40, 30}});
    EXPECT_EQ(Marks(), want);
    EXPECT_EQ(GlobalDrawConfig->SnapMark, (TPoint{30, 25}));
    Picture->ClearSnapMarks(nullptr, true, true);
    EXPECT_EQ(Marks(), grips);
    EXPECT_FALSE(Picture->HasSnapMarks());
    EXPECT_EQ(GlobalDrawConfig->SnapMark.X, EmptyInt);
    // An empty coordinate clears the noted place and shows nothing.
    Picture->ShowSnapMarks(EmptyInt, 5, 0, 0, nullptr);
    EXPECT_EQ(Marks(), grips);
    // The synchronise tool picks objects and shows no marks.
    GlobalDrawConfig->SelMode = 48;
    Picture->ShowSnapMarksEx(100, 50, 0, 0, {100, 0}, {200, 50}, line, upright, nullptr);
    EXPECT_EQ(Marks(), grips);
}

}  // namespace
