// Block groups mirrored as a whole and reshaped by their grips in a drawing window: the members
// keep their places on the picture, turn and mirror with the group, and each drag is one undo
// step.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "datafw/CustomCat.h"
#include "graph/BlockGroups.h"
#include "graph/BlockScene.h"
#include "graph/Blocks.h"
#include "graph/EngineDrawing.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "graph/PictureUndo.h"
#include "graph/PictureWindow.h"
#include "graph/PointObjects.h"
#include "graph/Selector.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"
#include "common/TestUtil.h"
#include "platform/gui/Graphics.h"

namespace {

TRelativeSelectorPointObject* Corner(int32_t X, int32_t Y, int32_t Number)
{
    auto* p = new TRelativeSelectorPointObject(X, Y);
    p->Order = Number;
    return p;
}

// A catalog of one 40 x 20 block "ZAW" (with a mark in its top left corner, so that its mirror
// images differ) that mirrors both ways and turns freely. Its grips: a turning point above it
// (30, -20), a horizontal mirror point (20, -15), a vertical one (45, 10) and the corner grip -1
// at (0, 20). A group at (0, 0) holds two members keeping coordinates relative to it: the first
// at the group's point, the second at (60, 5).
struct TGroupScene : TBlockScene {
    TConnectableBlocksGroup* Group = nullptr;
    std::vector<TCustomLinkedBlockObject*> Members;

    explicit TGroupScene(bool OwnGrips = false)
        : TBlockScene(TCatBlockItem::bfHasMirrorV | TCatBlockItem::bfHasMirrorH | TCatBlockItem::bfSmoothRotation,
                      {new TRectangleObject(0, 0, 40, 20), new TLineObject(0, 8, 8, 0), new TRelativeRotatePointObject(30, -20),
                       new TRelativeMirrorHPointObject(20, -15), new TRelativeMirrorVPointObject(45, 10), Corner(0, 20, -1)})
    {
        Picture.SetUndoEnabled(true);
        Group = AddGroup(0, 0, {{0, 0}, {60, 5}});
        if (OwnGrips) Group->FlagWord |= gfBlockGroup;
    }
    // A group at (X, Y) of members relative to it at the places given.
    TConnectableBlocksGroup* AddGroup(int32_t X, int32_t Y, std::initializer_list<TPoint> At)
    {
        auto* g = new TConnectableBlocksGroup(X, Y);
        for (TPoint p : At) {
            auto* m = new TCustomLinkedBlockObject(p.X, true, p.Y);
            m->SetCatItem(Item);
            g->AddMember(m);
            if (!Group) Members.push_back(m);
        }
        Picture.GetDefaultLayer()->Add(g);
        g->UpdateMemberBounds();
        return g;
    }
};

// Where a member stands on the picture and its angle there.
struct TPlace {
    TPoint At;
    double Angle;
    bool MirrorV, MirrorH;
};

TPlace PlaceOf(const TCustomBlocksGroup& G, const TCustomLinkedBlockObject& M)
{
    const bool relative = M.FlagWord & gfBlockOption;
    return {relative ? G.ToWorld({M.X, M.Y}) : TPoint{M.X, M.Y}, M.Rotation + (relative ? G.GetAngle() : 0.0), M.MirrorV,
            M.MirrorH};
}

TRect Mirrored(const TRect& R, bool AboutY, int32_t A)
{
    if (AboutY) return {2 * A - R.Right, R.Top, 2 * A - R.Left, R.Bottom};
    return {R.Left, 2 * A - R.Bottom, R.Right, 2 * A - R.Top};
}

void ExpectNearRect(const TRect& Got, const TRect& Want)
{
    EXPECT_NEAR(Got.Left, Want.Left, 1);
    EXPECT_NEAR(Got.Top, Want.Top, 1);
    EXPECT_NEAR(Got.Right, Want.Right, 1);
    EXPECT_NEAR(Got.Bottom, Want.Bottom, 1);
}

}  // namespace

// A turned group mirrored about a line covers the mirror image of what it covered, its members
// (one kept in picture coordinates, which the group takes in) on the other variant; mirrored
// again it gives back every member's place, angle, flags and item.
TEST(BlockGroupMirror, MirroringTwiceGivesTheMembersBack)
{
    struct Case {
        const char* What;
        bool AboutY;
        int32_t A;
    };
    for (const Case& c : {Case{"about x = 200", true, 200}, Case{"about y = -40", false, -40}}) {
        SCOPED_TRACE(c.What);
        TGroupScene scene;
        TConnectableBlocksGroup* g = scene.Group;
        TCustomLinkedBlockObject* second = scene.Members[1];
        second->TCustomBlockObject::AssignRotation(0.2);
        auto* fixed = new TCustomLinkedBlockObject(150, false, 120);
        fixed->SetCatItem(scene.Item);
        fixed->TCustomBlockObject::AssignRotation(0.1);
        g->AddMember(fixed);
        g->SetRotation(0.3);
        g->UpdateMemberBounds();
        std::vector<TPlace> before;
        std::vector<TRect> blocks;
        for (int32_t i = 0; i < g->GetMemberCount(); ++i) {
            TCustomLinkedBlockObject* m = g->GetMember(i);
            before.push_back(PlaceOf(*g, *m));
            TUpdateRegion r;
            // The member's block alone, as the group measures it on the picture.
            TCustomLinkedBlockObject twin(before.back().At.X, false, before.back().At.Y);
            twin.SetCatItem(scene.Item);
            twin.TCustomBlockObject::AssignRotation(before.back().Angle);
            twin.AddBounds(r);
            blocks.push_back({r.MinX, r.MinY, r.MaxX, r.MaxY});
        }
        const TRect bounds = g->Bounds;

        if (c.AboutY) g->MirrorX(c.A); else g->MirrorY(c.A);
        EXPECT_EQ(c.AboutY ? g->MirrorV : g->MirrorH, true);
        EXPECT_NEAR(g->Rotation, -0.3, 1e-12);
        EXPECT_TRUE(fixed->FlagWord & gfBlockOption) << "a member in picture coordinates ends relative";
        ExpectNearRect(g->Bounds, Mirrored(bounds, c.AboutY, c.A));
        for (int32_t i = 0; i < g->GetMemberCount(); ++i) {
            SCOPED_TRACE(i);
            TCustomLinkedBlockObject* m = g->GetMember(i);
            EXPECT_EQ(m->GetCatBlockItem(), c.AboutY ? scene.Item->VariantV : scene.Item->VariantH);
            const TPlace now = PlaceOf(*g, *m);
            EXPECT_NEAR(now.Angle, -before[i].Angle, 1e-9);
            TUpdateRegion r;
            TCustomLinkedBlockObject twin(now.At.X, false, now.At.Y);
            twin.SetCatItem(m->GetCatBlockItem());
            twin.TCustomBlockObject::AssignRotation(now.Angle);
            twin.AddBounds(r);
            ExpectNearRect({r.MinX, r.MinY, r.MaxX, r.MaxY}, Mirrored(blocks[i], c.AboutY, c.A));
        }

        if (c.AboutY) g->MirrorX(c.A); else g->MirrorY(c.A);
        EXPECT_FALSE(g->MirrorV || g->MirrorH);
        EXPECT_NEAR(g->Rotation, 0.3, 1e-12);
        for (int32_t i = 0; i < g->GetMemberCount(); ++i) {
            SCOPED_TRACE(i);
            TCustomLinkedBlockObject* m = g->GetMember(i);
            const TPlace now = PlaceOf(*g, *m);
            EXPECT_NEAR(now.At.X, before[i].At.X, 1);
            EXPECT_NEAR(now.At.Y, before[i].At.Y, 1);
            EXPECT_NEAR(now.Angle, before[i].Angle, 1e-9);
            EXPECT_FALSE(now.MirrorV || now.MirrorH);
            EXPECT_EQ(m->GetCatBlockItem(), scene.Item);
        }
        // The stored members' own places come back exactly.
        EXPECT_EQ((TPoint{second->X, second->Y}), (TPoint{60, 5}));
        EXPECT_EQ((TPoint{scene.Members[0]->X, scene.Members[0]->Y}), (TPoint{0, 0}));
    }
}

// Mirroring inside the group: the flag the group takes is every member's, a member's position
// crosses the group's axis, and a group already so mirrored changes nothing.
TEST(BlockGroupMirror, TheGroupsFlagsAreItsMembers)
{
    TGroupScene scene;
    TConnectableBlocksGroup* g = scene.Group;
    TCustomLinkedBlockObject* second = scene.Members[1];
    g->SetMirrored(true);
    EXPECT_TRUE(g->IsMirroredV());
    EXPECT_TRUE(second->MirrorV);
    EXPECT_EQ((TPoint{second->X, second->Y}), (TPoint{-60, 5}));
    EXPECT_EQ(second->GetCatBlockItem(), scene.Item->VariantV);
    g->SetMirrored(true);
    EXPECT_EQ(second->X, -60);
    g->SetMirroredH(true);
    EXPECT_EQ((TPoint{second->X, second->Y}), (TPoint{-60, -5}));
    EXPECT_EQ(second->GetCatBlockItem(), scene.Item->VariantHV);
    g->ApplyMirrorH(false);
    g->ApplyMirrorV(false);
    EXPECT_EQ((TPoint{second->X, second->Y}), (TPoint{60, 5}));
    EXPECT_EQ(second->GetCatBlockItem(), scene.Item);
    // The group's own point does not move.
    EXPECT_EQ((TPoint{g->X, g->Y}), (TPoint{0, 0}));
}

// The group's grips: every member's item grips at the member's place, owned by the group, then
// either the point's grip or (with its own grips) one per member at the member's place.
TEST(BlockGroupGrips, MembersGripsThenThePointsOrTheGroupsOwn)
{
    for (bool own : {false, true}) {
        SCOPED_TRACE(own ? "own grips" : "point grip");
        TGroupScene scene(own);
        TConnectableBlocksGroup* g = scene.Group;
        g->SetRotation(std::numbers::pi / 2);
        scene.Picture.SelectObject(g, false);
        scene.Picture.CreateSelectorsForSingle();
        struct TGrip {
            int32_t X, Y, Index;
        };
        // Turned a quarter: (x, y) of the group's frame lies at (-y, x).
        std::vector<TGrip> want = {{20, 30, BlockGripRotate},    {15, 20, BlockGripMirrorH}, {-10, 45, BlockGripMirrorV},
                                   {-20, 0, -1},                 {15, 90, BlockGripRotate},  {10, 80, BlockGripMirrorH},
                                   {-15, 105, BlockGripMirrorV}, {-25, 60, -1}};
        if (own)
            want.insert(want.end(), {{0, 0, 1}, {-5, 60, 2}});
        else
            want.push_back({0, 0, 1});
        ASSERT_EQ(scene.Picture.SelectorCount(), static_cast<int32_t>(want.size()));
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            TSelector* s = scene.Picture.GetSelector(static_cast<int32_t>(i + 1));
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->GetGripOwner(), g);
            EXPECT_EQ((TPoint{s->X, s->Y}), (TPoint{want[i].X, want[i].Y}));
            EXPECT_EQ(s->PointIndex, want[i].Index);
        }
        // A partner holds the group: no turning grips.
        TGroupScene held(own);
        auto* partner = new TLineObject(-100, -100, -50, -100);
        held.Picture.GetDefaultLayer()->Add(partner);
        partner->AddSubObject(held.Group);
        held.Group->CreateSelectors();
        EXPECT_EQ(held.Picture.SelectorCount(), static_cast<int32_t>(want.size()) - 2);
        for (int32_t i = 1; i <= held.Picture.SelectorCount(); ++i)
            EXPECT_NE(held.Picture.GetSelector(i)->PointIndex, BlockGripRotate);
        held.Picture.ClearSelectors();
        partner->RemoveSubObject(held.Group);
    }
}

// Each grip dragged with the mouse in a drawing window, as the user does after picking the group
// by its first member's block: the effect on the group and its members, one undo step, and undo
// putting everything back.
TEST(BlockGroupGrips, DraggingEachGripIsOneUndoStep)
{
    struct TState {
        TPoint Point;
        double Rotation;
        bool MirrorV, MirrorH;
        TPoint First, Second;  // the members' places on the picture
    };
    struct Case {
        const char* What;
        bool Own;
        TPoint From, To;
        TState After;
    };
    const double quarter = std::numbers::pi / 2;
    const Case cases[] = {
        // The point's grip: the first member follows, the second stays on the picture.
        {"grip 1", false, {0, 0}, {10, 20}, {{10, 20}, 0, false, false, {10, 20}, {60, 5}}},
        {"own grip 1", true, {0, 0}, {10, 20}, {{10, 20}, 0, false, false, {10, 20}, {60, 5}}},
        {"own grip 2 moves the second member", true, {60, 5}, {70, 35}, {{0, 0}, 0, false, false, {0, 0}, {70, 35}}},
        // The turning point (30, -20) dragged a quarter round the group's point.
        {"turning grip", false, {30, -20}, {20, 30}, {{0, 0}, quarter, false, false, {0, 0}, {-5, 60}}},
        {"vertical mirror grip across the axis", false, {45, 10}, {-20, 10}, {{0, 0}, 0, true, false, {0, 0}, {-60, 5}}},
        {"horizontal mirror grip across the axis", false, {20, -15}, {20, 40}, {{0, 0}, 0, false, true, {0, 0}, {60, -5}}},
        // The corner grip -1 of the first member: the whole group follows it.
        {"size grip", false, {0, 20}, {10, 50}, {{10, 30}, 0, false, false, {10, 30}, {70, 35}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TGroupScene scene(c.Own);
        TConnectableBlocksGroup* g = scene.Group;
        auto state = [&] {
            return TState{{g->X, g->Y},   g->Rotation, g->MirrorV, g->MirrorH, PlaceOf(*g, *scene.Members[0]).At,
                          PlaceOf(*g, *scene.Members[1]).At};
        };
        auto expectState = [&](const TState& s) {
            EXPECT_EQ((TPoint{g->X, g->Y}), s.Point);
            EXPECT_NEAR(g->Rotation, s.Rotation, 1e-9);
            EXPECT_EQ(g->MirrorV, s.MirrorV);
            EXPECT_EQ(g->MirrorH, s.MirrorH);
            EXPECT_EQ(PlaceOf(*g, *scene.Members[0]).At, s.First);
            EXPECT_EQ(PlaceOf(*g, *scene.Members[1]).At, s.Second);
            EXPECT_EQ(scene.Members[1]->GetCatBlockItem(), scene.Item->GetMirrorVariant(s.MirrorH, s.MirrorV));
        };
        // An object attached to the group turns with it about the group's point.
        auto* attached = new TPointObject(40, -40);
        scene.Picture.GetDefaultLayer()->Add(attached);
        g->AddSubObject(attached);
        const TPoint attachedAfter = c.After.Rotation != 0 ? TPoint{40, 40} : TPoint{40, -40};
        const TState start = state();
        const TRect bounds = g->Bounds;
        {
            TPictureWindow window(scene.Picture);
            window.Click({10, 12});
            ASSERT_TRUE(scene.Picture.IsSelected(g));
            ASSERT_GT(scene.Picture.SelectorCount(), 0);
            window.Drag(c.From, c.To);
        }
        expectState(c.After);
        EXPECT_EQ((TPoint{attached->X, attached->Y}), attachedAfter);
        EXPECT_NE(g->Bounds, bounds) << "the bounds follow the members";
        jwgraph::TPictureUndo* undo = scene.Picture.GetUndo();
        ASSERT_EQ(undo->Count(), 1);
        undo->Undo();
        expectState(start);
        EXPECT_EQ((TPoint{attached->X, attached->Y}), (TPoint{40, -40}));
        EXPECT_EQ(g->Bounds, bounds);
    }
}

// A turned group and a mirrored group beside the plain one, each with its grips.
TEST(BlockGroupGrips, PicturesOfTurnedAndMirroredGroupsWithGrips)
{
    struct Case {
        const char* File;
        std::function<void(TConnectableBlocksGroup&)> Change;
    };
    const Case cases[] = {
        {"block-group-turned-with-grips.png", [](TConnectableBlocksGroup& g) { g.SetRotation(0.5); }},
        {"block-group-mirrored-with-grips.png", [](TConnectableBlocksGroup& g) { g.MirrorX(g.X); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        TGroupScene scene;
        scene.Group->MoveBy(20, 60, 20, 60);
        TConnectableBlocksGroup* changed = scene.AddGroup(260, 60, {{0, 0}, {60, 5}});
        c.Change(*changed);
        scene.Picture.SelectObject(changed, false);
        scene.Picture.CreateSelectorsForSingle();
        TBitmap b(420, 200);
        b.GetCanvas()->Brush->SetColor(clWhite);
        b.GetCanvas()->FillRect(Rect(0, 0, 420, 200));
        scene.Picture.PaintTo(*b.GetCanvas(), false, 1);
        if (TLayer* grips = scene.Picture.GetSelectorsLayer()) grips->Draw(*b.GetCanvas(), 1);
        RestoreGDIObjects(*b.GetCanvas());
        b.SaveToFile(ScreenshotPath(c.File));
        // Ink where the changed group's members are drawn, none where the plain one's would be.
        int inside = 0, plainPlace = 0;
        for (int32_t i = 0; i < changed->GetMemberCount(); ++i) {
            const TPlace p = PlaceOf(*changed, *changed->GetMember(i));
            // The middle of the member's block, its diagonal turned and mirrored as the member is.
            const double sx = changed->GetMember(i)->MirrorV ? -1 : 1;
            const double cx = sx * 20, cy = 10, ca = std::cos(p.Angle), sa = std::sin(p.Angle);
            const int mx = p.At.X + static_cast<int>(std::lround(cx * ca - cy * sa));
            const int my = p.At.Y + static_cast<int>(std::lround(cx * sa + cy * ca));
            for (int dy = -12; dy <= 12; ++dy)
                for (int dx = -12; dx <= 12; ++dx) inside += b.GetPixel(mx + dx, my + dy) != clWhite;
        }
        for (int y = 62; y < 78; ++y)
            for (int x = 268; x < 298; ++x) plainPlace += b.GetPixel(x, y) != clWhite;
        EXPECT_GT(inside, 20);
        EXPECT_GT(scene.Picture.SelectorCount(), 4);
        if (changed->MirrorV) { EXPECT_LT(plainPlace, 8) << "the mirrored group lies left of its point"; }
    }
}

// A block's turning point that does not lie on its x axis: the grip dragged a quarter round
// turns the block a quarter, from where the grip stood (the grip's own direction is taken off).
TEST(BlockGroupGrips, ABlocksTurningGripTurnsFromWhereItStands)
{
    TGroupScene scene;
    auto* block = new TCustomLinkedBlockObject(0, false, 0);
    scene.Picture.GetDefaultLayer()->Add(block);
    block->SetCatItem(scene.Item);
    scene.Picture.GetDefaultLayer()->Remove(scene.Group);
    delete scene.Group;
    {
        TPictureWindow window(scene.Picture);
        window.Click({10, 12});
        ASSERT_TRUE(scene.Picture.IsSelected(block));
        window.Drag({30, -20}, {20, 30});
    }
    EXPECT_NEAR(block->Rotation, std::numbers::pi / 2, 1e-9);
    scene.Picture.GetUndo()->Undo();
    EXPECT_NEAR(block->Rotation, 0, 1e-9);
}

// The group turns as its first member's item allows: normalised when it turns freely, never
// when it does not, also by the turning grip.
TEST(BlockGroupGrips, AGroupTurnsOnlyAsItsFirstMembersItemAllows)
{
    TGroupScene scene;
    TConnectableBlocksGroup* g = scene.Group;
    g->SetRotation(7.0);
    EXPECT_NEAR(g->Rotation, 7.0 - 2 * std::numbers::pi, 1e-12);
    EXPECT_NEAR(g->SinAngle, std::sin(7.0), 1e-12);
    g->SetRotationAboutCentre(0);
    scene.Item->Flags &= ~TCatBlockItem::bfSmoothRotation;
    g->SetRotation(0.5);
    EXPECT_EQ(g->Rotation, 0.0);
    {
        TPictureWindow window(scene.Picture);
        window.Click({10, 12});
        ASSERT_TRUE(scene.Picture.IsSelected(g));
        window.Drag({30, -20}, {20, 30});
    }
    EXPECT_EQ(g->Rotation, 0.0);
    EXPECT_EQ(PlaceOf(*g, *scene.Members[1]).At, (TPoint{60, 5}));
}

// With the drawing's Orto switch on, a turning grip turns in steps of 15 degrees, the group's
// as the block's.
TEST(BlockGroupGrips, WithOrtoTheTurningGripsTurnBy15Degrees)
{
    TGroupScene scene;
    auto* block = new TCustomLinkedBlockObject(200, false, -100);
    scene.Picture.GetDefaultLayer()->Add(block);
    block->SetCatItem(scene.Item);
    const double step = std::numbers::pi / 12;
    struct Case {
        const char* What;
        TGraphObject* Object;
        TPoint Pick, From, To;
    };
    for (const Case& c : {Case{"group", scene.Group, {10, 12}, {30, -20}, {21, 28}},
                          Case{"block", block, {210, -88}, {230, -120}, {221, -72}}}) {
        SCOPED_TRACE(c.What);
        TPictureWindow window(scene.Picture);
        window.Click(c.Pick);
        ASSERT_TRUE(scene.Picture.IsSelected(c.Object));
        GlobalDrawConfig->Orto = true;
        window.Drag(c.From, c.To);
        GlobalDrawConfig->Orto = false;
        const double turned = c.Object->GetRotation();
        EXPECT_GT(turned, step);
        EXPECT_NEAR(turned / step, std::round(turned / step), 1e-9) << turned;
    }
}
