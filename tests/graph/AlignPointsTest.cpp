// Where lines align to a block: the start, end, middle and further points its item's connection
// points give (of one connection-point group, or of any), placed and turned with the block; the
// point nearest to a place and the points of its group; and a group of blocks answering through
// its members as they stand on the picture.
#include <gtest/gtest.h>

#include <numbers>

#include "foundation/EmptyValues.h"
#include "graph/BlockGroups.h"
#include "graph/BlockObjects.h"
#include "graph/BlockScene.h"
#include "graph/Blocks.h"
#include "graph/GraphObject.h"
#include "graph/LineObjects.h"

namespace {

TRelativeConnectionPointObject* Point(int32_t X, int32_t Y, int32_t Id, int32_t Group, int32_t Options = 3,
                                      int32_t RelatedClass = -1)
{
    auto* p = new TRelativeConnectionPointObject(X, Y);
    p->PointId = Id;
    p->D_ConnPointsGroup = Group;
    p->Options = Options;
    p->RelatedClass = RelatedClass;
    return p;
}

// A 40 x 20 block turning freely: in group 1 a start (flag 0x10, number 2), an end (flag 0x8,
// number 1), a middle and a point for kind 64; in group 2 a start alone.
struct TAlignScene : TBlockScene {
    TAlignScene()
        : TBlockScene(TCatBlockItem::bfSmoothRotation,
                      {new TRectangleObject(0, 0, 40, 20), Point(0, 10, 5, 1, 0x13), Point(40, 10, 106, 1, 0x0B),
                       Point(20, 0, 10, 1), Point(20, 20, 7, 1, 3, 64), Point(20, -10, 105, 2)})
    {
    }
};

const TPoint None{EmptyInt, EmptyInt};

}  // namespace

TEST(AlignPoints, ABlockGivesTheConnectionPointsOfTheGroupAskedWhereItStands)
{
    TAlignScene scene;
    TBlockObject* block = scene.Place(100, 50);
    struct Row {
        const char* What;
        int32_t Group;
        bool Filled;
        TPoint Start, End, Middle, Further;
        int32_t StartFlag, EndFlag;
    } rows[] = {
        {"group 1", 1, true, {100, 60}, {140, 60}, {120, 50}, {120, 70}, 2, 1},
        {"group 2", 2, true, {120, 40}, None, None, None, 0, 0},
        {"a group no point has", 3, false, None, None, None, None, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.What);
        TAlignPoints a;
        a.Start = {1, 1};  // emptied first
        EXPECT_EQ(block->GetAlignPoints(a, r.Group), r.Filled);
        EXPECT_EQ(a.Start, r.Start);
        EXPECT_EQ(a.End, r.End);
        EXPECT_EQ(a.Middle, r.Middle);
        EXPECT_EQ(a.Further, r.Further);
        EXPECT_EQ(a.StartFlag, r.StartFlag);
        EXPECT_EQ(a.EndFlag, r.EndFlag);
    }
    // Any group: every point fills its place.
    TAlignPoints any;
    EXPECT_TRUE(block->GetAlignPoints(any, EmptyInt));
    EXPECT_EQ(any.End, (TPoint{140, 60}));
    EXPECT_EQ(any.Further, (TPoint{120, 70}));

    // Turned by a quarter the points turn about the block's point.
    block->SetRotation(std::numbers::pi / 2);
    TAlignPoints turned;
    EXPECT_TRUE(block->GetAlignPoints(turned, 1));
    EXPECT_EQ(turned.Start, (TPoint{90, 50}));
    EXPECT_EQ(turned.End, (TPoint{90, 90}));
}

TEST(AlignPoints, ThePointNearestToAPlaceNamesTheGroupToAlignTo)
{
    TAlignScene scene;
    TBlockObject* block = scene.Place(100, 50);
    TPoint at;
    TGraphObject* near = block->FindPointNear({123, 38}, at);
    ASSERT_NE(near, nullptr);
    EXPECT_EQ(at, (TPoint{120, 40}));
    TAlignPoints a;
    EXPECT_TRUE(block->IsAlignPointOf({123, 38}, a));
    EXPECT_EQ(a.Start, (TPoint{120, 40})) << "group 2's start";
    EXPECT_EQ(a.End, None);
    EXPECT_TRUE(block->IsAlignPointOf({138, 63}, a));
    EXPECT_EQ(a.End, (TPoint{140, 60})) << "group 1";
    EXPECT_EQ(a.Start, (TPoint{100, 60}));

    // An object without connection points has none.
    TLineObject line(0, 0, 10, 0);
    EXPECT_EQ(line.FindPointNear({0, 0}, at), nullptr);
    EXPECT_FALSE(line.IsAlignPointOf({0, 0}, a));
    EXPECT_FALSE(line.GetAlignPoints(a, EmptyInt));
    EXPECT_FALSE(a.AnyMain()) << "emptied";
}

// A group answers for its members as they stand on the picture (one kept relative to the turned
// group, one in picture coordinates): a single member as the same block alone would; of several,
// the points met first in member order until start, end and middle are all known, later members
// overwriting what they fill.
TEST(AlignPoints, AGroupAnswersThroughItsMembersOnThePicture)
{
    TAlignScene scene;
    auto* group = new TConnectableBlocksGroup(10, 20);
    auto* relative = new TCustomLinkedBlockObject(100, true, 50);
    relative->SetCatItem(scene.Item);
    group->AddMember(relative);
    scene.Picture.GetDefaultLayer()->Add(group);
    group->SetRotation(std::numbers::pi / 2);

    // The lone twin of the member where it stands on the picture.
    const TPoint place = group->ToWorld({100, 50});
    TBlockObject* twin = scene.Place(place.X, place.Y);
    twin->SetRotation(std::numbers::pi / 2);
    TAlignPoints one, alone;
    EXPECT_TRUE(group->GetAlignPoints(one, 1));
    twin->GetAlignPoints(alone, 1);
    EXPECT_EQ(one.Start, alone.Start);
    EXPECT_EQ(one.End, alone.End);
    EXPECT_EQ(one.Middle, alone.Middle);
    EXPECT_EQ(one.StartFlag, 2);
    EXPECT_EQ(relative->X, 100) << "the member is put back";

    auto* fixed = new TCustomLinkedBlockObject(300, false, 50);
    fixed->SetCatItem(scene.Item);
    group->AddMember(fixed);
    TAlignPoints both;
    EXPECT_TRUE(group->GetAlignPoints(both, 1));
    EXPECT_EQ(both.Start, alone.Start) << "the first member knew all three";
    EXPECT_TRUE(group->GetAlignPoints(both, 2));
    EXPECT_EQ(both.Start, (TPoint{320, 40})) << "only starts: the last member's";

    TPoint at;
    ASSERT_NE(group->FindPointNear({318, 42}, at), nullptr);
    EXPECT_EQ(at, (TPoint{320, 40}));
    TAlignPoints near;
    EXPECT_TRUE(group->IsAlignPointOf({318, 42}, near));
    EXPECT_EQ(near.Start, (TPoint{320, 40}));
    EXPECT_EQ(near.End, None);
}
