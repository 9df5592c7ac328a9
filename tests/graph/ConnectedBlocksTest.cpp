// Connectable blocks finding their partner under an insertion point, meeting it at its nearest
// connection point and following it when it moves or turns.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "datafw/CustomCat.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"
#include "graph/BlockGroups.h"
#include "graph/Blocks.h"
#include "graph/DrawClipboard.h"
#include "graph/DrawToolState.h"
#include "graph/EngineDrawing.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "graph/PictureUndo.h"
#include "graph/PictureWindow.h"
#include "foundation/PlaneGeometry.h"
#include "graph/PointObjects.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"
#include "common/TestUtil.h"
#include "drawing16/GraphCon.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"

namespace {

// The snap step and the automatic connection distance for one test.
struct TSnapSettings {
    bool Support;
    int32_t Dist;
    TSnapSettings(int32_t Step, int32_t AutoDist)
        : Support(GlobalDrawConfig->GetConnSupport()), Dist(GlobalDrawConfig->DefaultAutoConnectDist)
    {
        GlobalDrawConfig->SetConnSupport(true);
        GlobalDrawConfig->SetSnapStep(Step);
        GlobalDrawConfig->DefaultAutoConnectDist = AutoDist;
    }
    ~TSnapSettings()
    {
        GlobalDrawConfig->DefaultAutoConnectDist = Dist;
        GlobalDrawConfig->SetConnSupport(Support);
    }
};

TRelativeInsertionPointObject* InsertionPoint(int32_t X, int32_t Y, int32_t Order, int32_t Options)
{
    auto* p = new TRelativeInsertionPointObject(X, Y);
    p->Order = Order;
    p->Options = Options;
    p->LayerId = 0;
    return p;
}

// A catalog with a valve "ZAW" (10 x 10, smooth rotation) whose insertion points are given by
// each test, and a boiler "KOC" (40 x 20) with one connection point on its right side, (40, 10).
struct TConnectScene {
    TCat Cat{nullptr};
    TVectPicture Picture{nullptr};
    TCatBlockItem* Valve = nullptr;
    TCatBlockItem* Boiler = nullptr;

    explicit TConnectScene(std::initializer_list<TRelativeInsertionPointObject*> Points)
    {
        auto valve = std::make_unique<TCatBlockItem>(uint8_t{0});
        valve->SetProdSymbol("ZAW");
        valve->Flags = TCatBlockItem::bfSmoothRotation;
        valve->Picture->GetDefaultLayer()->Add(new TRectangleObject(0, -5, 10, 10));
        for (TRelativeInsertionPointObject* p : Points) valve->Picture->GetDefaultLayer()->Add(p);
        valve->ExtractPoints();
        auto boiler = std::make_unique<TCatBlockItem>(uint8_t{0});
        boiler->SetProdSymbol("KOC");
        boiler->Flags = TCatBlockItem::bfSmoothRotation;
        boiler->Picture->GetDefaultLayer()->Add(new TRectangleObject(0, 0, 40, 20));
        boiler->Picture->GetDefaultLayer()->Add(new TRelativeConnectionPointObject(40, 10));
        boiler->ExtractPoints();
        Valve = valve.get();
        Boiler = boiler.get();
        Cat.SetSortMode(0);
        Cat.AddItem(valve.release(), false);
        Cat.AddItem(boiler.release(), false);
        Cat.AttachItems();
        Picture.Catalog = &Cat;
        Picture.EnsureDefaultLayer();
        Picture.SetUndoEnabled(true);
    }
    TConnectableBlockObject* PlaceValve(int32_t X, int32_t Y)
    {
        auto* b = new TConnectableBlockObject(X, false, Y);
        Picture.GetDefaultLayer()->Add(b);
        b->SetCatItem(Valve);
        return b;
    }
    TBlockObject* PlaceBoiler(int32_t X, int32_t Y)
    {
        auto* b = new TBlockObject(X, false, Y);
        Picture.GetDefaultLayer()->Add(b);
        b->SetBlockSymbol("KOC");
        return b;
    }
};

// The picture stored and read back, its links resolved; Found is its last object of class T.
template <class T>
std::unique_ptr<TVectPicture> ReadBack(TVectPicture& Picture, T*& Found)
{
    TObjectStream s;
    Picture.Store(s);
    s.SetPosition(0);
    std::unique_ptr<TVectPicture> q = TVectPicture::Load(nullptr, s);
    q->AfterLoadFirst();
    q->AfterLoadSecond();
    Found = nullptr;
    for (TLayer* l : q->Layers())
        for (int32_t i = 0; i < l->Count(); ++i)
            if (auto* o = dynamic_cast<T*>(l->Object(i))) Found = o;
    return q;
}

}  // namespace

// Point A (0, 0) lies 5 from one line, point B (0, 30) 2 from another: which line becomes the
// partner tells which search radii were tried in which order.
TEST(ConnectedBlocks, SearchRadiiAndPointsThatConnectOnlyOnRequest)
{
    struct Case {
        int32_t Step, AutoDist, OptionsB;
        int Partner;  // 0 none, 1 the line at A, 2 the line at B
        TPoint Offset;
    } cases[] = {
        {6, 6, 3, 2, {0, 30}},     // 3 first: only B's line is that near
        {1, 6, 3, 1, {0, 0}},      // 1 finds nothing, the automatic distance 6 finds A's line first
        {1, 1, 3, 0, {0, 0}},      // nothing within 1
        {12, 12, 3, 1, {0, 0}},    // 6 first: A's line
        {6, 6, 0x83, 0, {0, 30}},  // B connects only on request: its position, no partner
    };
    for (const Case& c : cases) {
        TSnapSettings snap(c.Step, c.AutoDist);
        TConnectScene scene({InsertionPoint(0, 0, 1, 3), InsertionPoint(0, 30, 2, c.OptionsB)});
        auto* lineA = new TLineObject(90, 105, 110, 105);
        auto* lineB = new TLineObject(90, 132, 110, 132);
        scene.Picture.GetDefaultLayer()->Add(lineA);
        scene.Picture.GetDefaultLayer()->Add(lineB);
        TConnectableBlockObject* valve = scene.PlaceValve(100, 100);
        EXPECT_TRUE(valve->Connect());
        TGraphObject* expected = c.Partner == 1 ? lineA : c.Partner == 2 ? lineB : nullptr;
        EXPECT_EQ(valve->GetPartner(), expected) << c.Step << " " << c.AutoDist << " " << c.OptionsB;
        EXPECT_EQ(valve->ConnectionOffset.X, c.Offset.X) << c.Step;
        EXPECT_EQ(valve->ConnectionOffset.Y, c.Offset.Y) << c.Step;
        // A line has no connection points: the valve stays where it was.
        EXPECT_EQ(valve->X, 100);
        EXPECT_EQ(valve->Y, 100);
        EXPECT_EQ(valve->RelativeRotation, 0.0);
    }
}

TEST(ConnectedBlocks, NothingConnectsWithoutItemOrPicture)
{
    TSnapSettings snap(6, 6);
    TConnectScene scene({InsertionPoint(0, 0, 1, 3)});
    scene.Picture.GetDefaultLayer()->Add(new TLineObject(90, 101, 110, 101));
    auto* bare = new TConnectableBlockObject(100, false, 100);
    scene.Picture.GetDefaultLayer()->Add(bare);
    EXPECT_TRUE(bare->Connect());
    EXPECT_EQ(bare->GetPartner(), nullptr);
    TPoint at{0, 0};
    EXPECT_EQ(bare->FindConnectionTarget(at), nullptr);
    TConnectableBlockObject off(100, false, 100);
    off.SetCatItem(scene.Valve);
    EXPECT_TRUE(off.Connect());
    EXPECT_EQ(off.GetPartner(), nullptr);
    EXPECT_EQ(off.FindConnectionTarget(at), nullptr);
    off.SetCatItem(nullptr);
}

// The valve meets the boiler's connection point, keeps its partner through a record, and
// follows the boiler's move and turn, each undone in one step together with the boiler's edit.
TEST(ConnectedBlocks, BlockMeetsAndFollowsItsPartner)
{
    TSnapSettings snap(6, 6);
    TConnectScene scene({InsertionPoint(0, 5, 1, 3)});
    TBlockObject* boiler = scene.PlaceBoiler(200, 100);
    ASSERT_EQ(boiler->GetCatBlockItem(), scene.Boiler);
    // The valve's point lies at (242, 112), 2 from the boiler's right side.
    TConnectableBlockObject* valve = scene.PlaceValve(242, 107);
    TPoint found{0, 0};
    EXPECT_EQ(valve->FindConnectionTarget(found), boiler);
    EXPECT_EQ(found.Y, 5);
    valve->Connect();
    ASSERT_EQ(valve->GetPartner(), boiler);
    // The points meet at the boiler's (240, 110).
    EXPECT_EQ(valve->X, 240);
    EXPECT_EQ(valve->Y, 105);
    EXPECT_EQ(valve->GetAttachPoint().X, 240);
    EXPECT_EQ(valve->GetAttachPoint().Y, 110);
    {
        TBitmap b(300, 200);
        b.GetCanvas()->Brush->SetColor(clWhite);
        b.GetCanvas()->FillRect(Rect(0, 0, 300, 200));
        scene.Picture.PaintTo(*b.GetCanvas(), false, 1);
        RestoreGDIObjects(*b.GetCanvas());
        b.SaveToFile(ScreenshotPath("block-connected.png"));
        // The valve (240..250, 100..115) stands against the boiler's right side at x = 240.
        EXPECT_NE(b.GetPixel(250, 108), ColorToRGB(clWhite));
        EXPECT_NE(b.GetPixel(245, 100), ColorToRGB(clWhite));
        EXPECT_NE(b.GetPixel(240, 112), ColorToRGB(clWhite));
        EXPECT_EQ(b.GetPixel(255, 108), ColorToRGB(clWhite));
    }

    // Stored with the boiler's id as its partner and linked to it again when the picture is read.
    {
        TConnectableBlockObject* readValve = nullptr;
        std::unique_ptr<TVectPicture> q = ReadBack(scene.Picture, readValve);
        ASSERT_NE(readValve, nullptr);
        EXPECT_GE(readValve->PartnerId, 0);
        ASSERT_NE(readValve->GetPartner(), nullptr);
        EXPECT_EQ(readValve->GetPartner()->Id, readValve->PartnerId);
        EXPECT_NE(dynamic_cast<TBlockObject*>(readValve->GetPartner()), nullptr);
        EXPECT_EQ(readValve->ConnectionOffset.Y, 5);
    }

    jwgraph::TPictureUndo* undo = scene.Picture.GetUndo();
    ASSERT_NE(undo, nullptr);
    undo->Clear();

    // The boiler is dragged by its point alone (the valve is not moved along): the valve follows.
    auto* drag = new jwgraph::TUndoMove(-20, 0);
    drag->Objects.Add(boiler);
    undo->Add(drag);
    boiler->MoveBy(220, 100, 20, 0);
    valve->FollowPartner(boiler);
    EXPECT_EQ(valve->X, 260);
    EXPECT_EQ(valve->Y, 105);
    EXPECT_EQ(undo->Count(), 1);
    undo->Undo();
    EXPECT_EQ(boiler->X, 200);
    EXPECT_EQ(valve->X, 240);
    EXPECT_EQ(valve->Y, 105);
    ASSERT_EQ(valve->GetPartner(), boiler);

    // A quarter turn of the boiler: its point (40, 10) lies at (190, 140) now and the valve,
    // turned with it, meets it there.
    undo->Clear();
    undo->Add(new jwgraph::TUndoRotate(boiler, boiler->GetRotation(), boiler->GetOwnerRotation()));
    boiler->SetRotationAboutCentre(std::numbers::pi / 2);
    EXPECT_NEAR(valve->Rotation, std::numbers::pi / 2, 1e-12);
    EXPECT_EQ(valve->GetAttachPoint().X, 190);
    EXPECT_EQ(valve->GetAttachPoint().Y, 140);
    EXPECT_EQ(valve->X, 195);
    EXPECT_EQ(valve->Y, 140);
    EXPECT_EQ(undo->Count(), 1);

    undo->Undo();
    EXPECT_EQ(boiler->Rotation, 0.0);
    EXPECT_EQ(valve->Rotation, 0.0);
    EXPECT_EQ(valve->X, 240);
    EXPECT_EQ(valve->Y, 105);
    EXPECT_EQ(valve->GetAttachPoint().X, 240);
    EXPECT_EQ(valve->GetAttachPoint().Y, 110);
}

// Placed where the pointer glues it, a connectable block (or group) takes the place and the
// angle, lent the current layer meanwhile; nothing while a tool builds an object.
TEST(ConnectedBlocks, PlacingPutsTheBlockAtThePointAndAngle)
{
    ASSERT_NE(GlobalDrawConfig, nullptr);
    TGlobalOverride<TGraphObject> noConstruction(GlobalDrawConfig->ConstructionObject, nullptr);
    const TPoint lastBefore = GlobalDrawConfig->LastPlacePoint;
    TVectPicture picture;
    TConnectableBlockObject block(0, false, 0);
    TConnectableBlocksGroup group(0, 0);
    for (TGraphObject* o : std::initializer_list<TGraphObject*>{&block, &group}) {
        SCOPED_TRACE(o == &block ? "block" : "group");
        GlobalDrawConfig->LastPlacePoint = {-1, -1};
        o->PlaceAt(&picture, 100, 50, 0.5);
        EXPECT_EQ((TPoint{o->X, o->Y}), (TPoint{100, 50}));
        EXPECT_NEAR(o->GetAngle(), 0.5, 1e-9);
        EXPECT_EQ(GlobalDrawConfig->LastPlacePoint, (TPoint{100, 50}));
        EXPECT_EQ(o->GetLayer(), nullptr) << "the lent layer given back";
        EXPECT_EQ(picture.UpdateLockCount(), 0);
        // Already so placed: nothing, not even the remembered point.
        GlobalDrawConfig->LastPlacePoint = {-1, -1};
        o->PlaceAt(&picture, 100, 50, 0.5);
        EXPECT_EQ(GlobalDrawConfig->LastPlacePoint, (TPoint{-1, -1}));
        // While a tool builds an object nothing moves.
        TLineObject building(0, 0, 1, 1);
        TGlobalOverride<TGraphObject> construction(GlobalDrawConfig->ConstructionObject, &building);
        o->PlaceAt(&picture, 7, 7, 0);
        EXPECT_EQ((TPoint{o->X, o->Y}), (TPoint{100, 50}));
        EXPECT_NEAR(o->GetAngle(), 0.5, 1e-9);
    }
    GlobalDrawConfig->LastPlacePoint = lastBefore;
}

// A valve dragged off its boiler waits on the picture's list; undoing the drag brings it back
// and, with the list on, it meets the boiler again without an undo step of its own (the redo
// stays). With the list off it comes back unconnected.
TEST(ConnectedBlocks, UndoingADragConnectsTheWaitingBlockAgain)
{
    for (const bool listOn : {true, false}) {
        SCOPED_TRACE(listOn ? "list on" : "list off");
        TSnapSettings snap(6, 6);
        TConnectScene scene({InsertionPoint(0, 5, 1, 3)});
        TBlockObject* boiler = scene.PlaceBoiler(-100, -10);
        TConnectableBlockObject* valve = scene.PlaceValve(-58, -3);
        valve->Connect();
        ASSERT_EQ(valve->GetPartner(), boiler);
        ASSERT_EQ((TPoint{valve->X, valve->Y}), (TPoint{-60, -5}));
        scene.Picture.GetUndo()->Clear();
        scene.Picture.WaitingForConnectionOn = listOn;
        TPictureWindow window(scene.Picture);

        window.Click({-51, 0});
        ASSERT_TRUE(scene.Picture.IsSelected(valve));
        window.Drag({-51, 0}, {-1, 50});
        EXPECT_EQ((TPoint{valve->X, valve->Y}), (TPoint{-10, 45}));
        EXPECT_EQ(valve->GetPartner(), nullptr);
        EXPECT_EQ(scene.Picture.IsWaitingForConnection(valve), listOn);
        ASSERT_EQ(scene.Picture.GetUndo()->Count(), 1);

        SendMessage(window.Wnd, WM_UNDO, 0, 0);
        EXPECT_EQ((TPoint{valve->X, valve->Y}), (TPoint{-60, -5}));
        EXPECT_EQ(valve->GetPartner(), listOn ? boiler : nullptr);
        EXPECT_FALSE(scene.Picture.IsWaitingForConnection(valve));
        EXPECT_EQ(scene.Picture.GetUndo()->Count(), 0);
        EXPECT_EQ(scene.Picture.GetRedo()->Count(), 1);
    }
}

// A block joins the list once, only without a partner, and leaves it when it is deleted or
// the picture is emptied; an emptied list connects nothing.
TEST(ConnectedBlocks, TheWaitingListHoldsUnconnectedBlocksOnTheirPicture)
{
    TSnapSettings snap(6, 6);
    TConnectScene scene({InsertionPoint(0, 5, 1, 3)});
    scene.Picture.WaitingForConnectionOn = true;
    TBlockObject* boiler = scene.PlaceBoiler(200, 100);
    TConnectableBlockObject* connected = scene.PlaceValve(242, 107);
    connected->Connect();
    ASSERT_EQ(connected->GetPartner(), boiler);
    TConnectableBlockObject* loose = scene.PlaceValve(0, 0);
    auto* group = new TConnectableBlocksGroup(50, 50);
    scene.Picture.GetDefaultLayer()->Add(group);
    for (TGraphObject* o : std::initializer_list<TGraphObject*>{connected, loose, loose, group}) o->Deselect();
    EXPECT_FALSE(scene.Picture.IsWaitingForConnection(connected));
    EXPECT_TRUE(scene.Picture.IsWaitingForConnection(loose));
    EXPECT_TRUE(scene.Picture.IsWaitingForConnection(group));

    scene.Picture.DeleteObject(loose);
    EXPECT_FALSE(scene.Picture.IsWaitingForConnection(loose));
    scene.Picture.ClearAllObjects();
    EXPECT_FALSE(scene.Picture.IsWaitingForConnection(group));
    scene.Picture.ConnectWaitingObjects();
}

// The list lives with the undo list, the edit step that lets waiting blocks connect again: a new
// picture keeps it, one without undo list keeps none (what waited is let go).
TEST(ConnectedBlocks, TheWaitingListIsKeptWhileThePictureCanUndo)
{
    TSnapSettings snap(6, 6);
    TConnectScene scene({InsertionPoint(0, 5, 1, 3)});
    EXPECT_TRUE(scene.Picture.WaitingForConnectionOn);
    TConnectableBlockObject* loose = scene.PlaceValve(0, 0);
    loose->Deselect();
    EXPECT_TRUE(scene.Picture.IsWaitingForConnection(loose));
    scene.Picture.SetUndoEnabled(false);
    EXPECT_FALSE(scene.Picture.WaitingForConnectionOn);
    EXPECT_FALSE(scene.Picture.IsWaitingForConnection(loose));
    loose->Deselect();
    EXPECT_FALSE(scene.Picture.IsWaitingForConnection(loose));
    scene.Picture.SetUndoEnabled(true);
    EXPECT_TRUE(scene.Picture.WaitingForConnectionOn);
    scene.Picture.SetReadOnly(true);
    EXPECT_FALSE(scene.Picture.WaitingForConnectionOn) << "a read-only picture has no undo list";
}

// Moved away, a connectable group leaves the objects that hang with it on a connector joined on
// a new connector at the same place; a connector left with fewer objects than its minimum
// goes, and an object moving along with the group stays with it on the old one.
TEST(ConnectedBlocks, ASelectedGroupLeavesItsConnectorsToTheOthers)
{
    struct Case {
        const char* What;
        uint16_t Type;
        int Lines;
        bool MoveFirstLine;
        int ConnectorsAfter;  // on the connectors layer
        int OnNew;            // objects on the new connector (0: none made)
        bool OldStays;
    } cases[] = {
        {"two lines", 0, 2, false, 1, 2, false},
        {"one line", 0, 1, false, 0, 0, false},
        {"two lines on a type 1 connector", 1, 2, false, 1, 2, false},
        {"one line moving along", 0, 2, true, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TConnectScene scene({InsertionPoint(0, 5, 1, 3)});
        auto* group = new TConnectableBlocksGroup(0, 0);
        auto* member = new TConnectableBlockObject(0, false, 0);
        member->SetCatItem(scene.Valve);
        group->AddMember(member);
        scene.Picture.GetDefaultLayer()->Add(group);
        group->UpdateMemberBounds();
        // The junction at the valve's right side (10, 0), lines leaving it right and down.
        auto* junction = new TConnector(10, 0);
        junction->AssignTyp(c.Type);
        scene.Picture.AddConnector(junction);
        junction->AddSubObject(group);
        std::vector<TLineObject*> lines;
        for (int i = 0; i < c.Lines; ++i) {
            auto* line = i == 0 ? new TLineObject(10, 0, 90, 0) : new TLineObject(10, 0, 10, 90);
            scene.Picture.GetDefaultLayer()->Add(line);
            junction->AddSubObject(line);
            lines.push_back(line);
        }
        TPictureWindow window(scene.Picture);

        window.Click({0, 0});
        ASSERT_TRUE(scene.Picture.IsSelected(group));
        if (c.MoveFirstLine) {
            // Shift adds to the selection while rubber-band selecting is on.
            const bool band = RubberBandSelecting;
            RubberBandSelecting = true;
            window.Click({60, 0}, ssShift);
            RubberBandSelecting = band;
            ASSERT_TRUE(scene.Picture.IsSelected(lines[0]));
            ASSERT_TRUE(scene.Picture.IsSelected(group));
        }
        // Nudged away with the keyboard, the pointer off its grip (dragging the grip would move
        // the group's point alone).
        window.Move({-150, 150});
        SendKeyEvent(window.Wnd, VK_LEFT, ssCtrl);
        EXPECT_LT(group->X, 0);

        TLayer* connectors = scene.Picture.GetConnectorsLayer();
        ASSERT_EQ(connectors->Count(), c.ConnectorsAfter);
        std::vector<TConnector*> left;
        for (int32_t i = 0; i < connectors->Count(); ++i) left.push_back(dynamic_cast<TConnector*>(connectors->Object(i)));
        const auto holds = [](TConnector* k, TGraphObject* o) {
            return std::ranges::find(k->SubObjects(), o) != k->SubObjects().end();
        };
        if (c.OldStays) {
            ASSERT_EQ(left.size(), 1u);
            EXPECT_EQ(left[0], junction);
            EXPECT_TRUE(holds(junction, group));
            EXPECT_TRUE(holds(junction, lines[0]));
            EXPECT_FALSE(holds(junction, lines[1]));
        } else if (c.OnNew > 0) {
            ASSERT_EQ(left.size(), 1u);
            TConnector* fresh = left[0];
            EXPECT_EQ((TPoint{fresh->X, fresh->Y}), (TPoint{10, 0}));
            EXPECT_EQ(fresh->ConnectedCount(), c.OnNew);
            EXPECT_FALSE(holds(fresh, group));
            for (TLineObject* l : lines) EXPECT_TRUE(holds(fresh, l));
        }
    }
}

// A group is picked by its members' blocks, copied with them (the connection place and relative
// rotation too) and scaled with them; the copy outlives the catalog of its member's item.
TEST(ConnectedBlocks, AGroupIsPickedCopiedAndScaledWithItsMembers)
{
    {
        TConnectScene scene({InsertionPoint(0, 5, 1, 3)});
        auto* group = new TConnectableBlocksGroup(0, 0);
        auto* member = new TConnectableBlockObject(20, false, 0);
        member->SetCatItem(scene.Valve);
        group->AddMember(member);
        group->ConnectionOffset = {3, 4};
        group->RelativeRotation = 0.25;
        scene.Picture.GetDefaultLayer()->Add(group);
        group->UpdateMemberBounds();
        ASSERT_EQ(group->Bounds.Left, 20);
        ASSERT_EQ(group->Bounds.Right, 30);
        {
            TPictureWindow window(scene.Picture);
            // The valve's right side, 30 from the group's point.
            window.Click({30, 2});
            EXPECT_TRUE(scene.Picture.IsSelected(group));
            window.Click({60, 2});
            EXPECT_FALSE(scene.Picture.IsSelected(group));
            window.Click({30, 2});
        }
        EXPECT_TRUE(group->IntersectsRect(28, 0, 40, 1, false));
        EXPECT_FALSE(group->IntersectsRect(31, -20, 40, 20, false));

        ASSERT_TRUE(scene.Picture.Copy());
        scene.Picture.PlacePaste(100, 200);
        ASSERT_EQ(scene.Picture.Selection().size(), 1u);
        auto* copy = dynamic_cast<TConnectableBlocksGroup*>(scene.Picture.Selection().front());
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy, group);
        ASSERT_EQ(copy->GetMemberCount(), 1);
        EXPECT_NE(copy->GetMember(0), member);
        EXPECT_EQ(copy->GetMember(0)->GetCatBlockItem(), scene.Valve);
        EXPECT_EQ(copy->GetMember(0)->X - copy->X, 20);
        EXPECT_EQ(copy->ConnectionOffset, (TPoint{3, 4}));
        EXPECT_EQ(copy->RelativeRotation, 0.25);
        EXPECT_EQ(copy->PartnerId, -1);

        group->Scale(2, 2);
        EXPECT_EQ(member->X, 40);
        EXPECT_EQ(group->Bounds.Left, 40);
        EXPECT_EQ(group->Bounds.Right, 50);
    }
    // The catalog went while the clipboard held the copy: its member let the valve go without
    // reading the item being freed.
    SetDrawClipboard(nullptr);
}

// A turned group works on a turned connectable member (relative to the group) in picture
// coordinates and hands it back as it was: its own and its relative rotation both kept.
TEST(ConnectedBlocks, AGroupLeavesItsTurnedMembersRotationsAsTheyWere)
{
    TConnectScene scene({InsertionPoint(0, 5, 1, 3)});
    auto* group = new TConnectableBlocksGroup(0, 0);
    auto* member = new TConnectableBlockObject(20, true, 0);
    member->SetCatItem(scene.Valve);
    group->AddMember(member);
    scene.Picture.GetDefaultLayer()->Add(group);
    member->Rotation = 0.2;
    member->SetRelativeRotation(0.3);
    group->SetRotation(0.5);
    const double sin = member->SinAngle, cos = member->CosAngle;
    // The same valve standing alone where the member stands on the picture, turned by all three.
    const TPoint at = group->ToWorld({20, 0});
    TConnectableBlockObject* twin = scene.PlaceValve(at.X, at.Y);
    twin->Rotation = 0.7;
    twin->SetRelativeRotation(0.3);
    const TPoint probes[] = {{at.X + 3, at.Y + 4}, {at.X + 9, at.Y + 4}, {at.X + 3, at.Y + 11}, {at.X - 4, at.Y + 2}, {at.X + 12, at.Y - 6}};
    struct Case {
        const char* What;
        std::function<void()> Work;
    } cases[] = {
        {"bounds", [&] { group->UpdateMemberBounds(); }},
        {"a probe on the block", [&] { EXPECT_TRUE(group->IntersectsRect(at.X + 2, at.Y + 3, at.X + 4, at.Y + 5, false)); }},
        {"distance",
         [&] {
             for (TPoint p : probes) EXPECT_EQ(group->DistanceTo(p.X, p.Y, 0, false), twin->DistanceTo(p.X, p.Y, 0, false));
         }},
        {"rectangle",
         [&] {
             for (TPoint p : probes)
                 EXPECT_EQ(group->IntersectsRect(p.X - 1, p.Y - 1, p.X + 1, p.Y + 1, false),
                           twin->IntersectsRect(p.X - 1, p.Y - 1, p.X + 1, p.Y + 1, false));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        c.Work();
        EXPECT_EQ(member->Rotation, 0.2);
        EXPECT_EQ(member->RelativeRotation, 0.3);
        EXPECT_EQ(member->SinAngle, sin);
        EXPECT_EQ(member->CosAngle, cos);
        EXPECT_EQ((TPoint{member->X, member->Y}), (TPoint{20, 0}));
    }
}

// A member's stored position is read and set by its index; an index past the members is refused.
TEST(ConnectedBlocks, AGroupsPointsAreItsMembersPositions)
{
    TConnectableBlocksGroup group(5, 5);
    auto* first = new TConnectableBlockObject(20, true, 0);
    auto* second = new TConnectableBlockObject(40, false, 7);
    group.AddMember(first);
    group.AddMember(second);
    ASSERT_EQ(group.GetPointCount(), 2);
    group.SetPoint(0, {11, -3});
    group.SetPoint(1, {-8, 9});
    EXPECT_EQ((TPoint{first->X, first->Y}), (TPoint{11, -3}));
    EXPECT_EQ((TPoint{second->X, second->Y}), (TPoint{-8, 9}));
    EXPECT_EQ(group.GetPoint(1), (TPoint{-8, 9}));
    for (int32_t i : {-1, 2}) EXPECT_THROW(group.SetPoint(i, {1, 1}), EGraphError) << i;
    EXPECT_EQ((TPoint{group.X, group.Y}), (TPoint{5, 5}));
}

// A connectable group left without a partner waits on the list and, when the list is processed,
// meets the boiler through its member: moved as a whole, stored with the boiler's id as its
// partner, turned with the boiler in one undo step. A member in relative coordinates finds the
// same partner; no member finds the group that holds it.
TEST(ConnectedBlocks, AGroupConnectsThroughItsMemberAndFollowsThePartner)
{
    struct Case {
        const char* What;
        bool Relative;
        TPoint Member;  // stored position; the valve stands at (42, 47) on the picture either way
    };
    for (const Case& c : {Case{"member in picture coordinates", false, {42, 47}},
                          Case{"member relative to the group", true, {12, 0}}}) {
        SCOPED_TRACE(c.What);
        TSnapSettings snap(6, 6);
        TConnectScene scene({InsertionPoint(0, 5, 1, 3)});
        TBlockObject* boiler = scene.PlaceBoiler(-100, -10);
        auto* group = new TConnectableBlocksGroup(30, 47);
        auto* member = new TConnectableBlockObject(c.Member.X, c.Relative, c.Member.Y);
        member->SetCatItem(scene.Valve);
        group->AddMember(member);
        scene.Picture.GetDefaultLayer()->Add(group);
        group->UpdateMemberBounds();
        EXPECT_EQ(group->GetConnectableKinds().front(), 130);
        scene.Picture.WaitingForConnectionOn = true;
        {
            TPictureWindow window(scene.Picture);
            // Picked by its member's block and dragged near the boiler: it waits for a partner.
            window.Click({49, 50});
            ASSERT_TRUE(scene.Picture.IsSelected(group));
            window.Drag({49, 50}, {-51, 0});
        }
        ASSERT_EQ((TPoint{group->X, group->Y}), (TPoint{-70, -3}));
        ASSERT_EQ(group->GetPartner(), nullptr);
        ASSERT_TRUE(scene.Picture.IsWaitingForConnection(group));
        TPoint found{0, 0};
        EXPECT_EQ(group->FindConnectionTarget(found), boiler);
        EXPECT_EQ(found, (TPoint{12, 5}));
        scene.Picture.ConnectWaitingObjects();
        ASSERT_EQ(group->GetPartner(), boiler);
        // The member's point (-58, 2) meets the boiler's (-60, 0): the group moved by (-2, -2).
        EXPECT_EQ((TPoint{group->X, group->Y}), (TPoint{-72, -5}));
        EXPECT_EQ(group->GetAttachPoint(), (TPoint{-60, 0}));
        const TPoint memberAt = c.Relative ? group->ToWorld({member->X, member->Y}) : TPoint{member->X, member->Y};
        EXPECT_EQ(memberAt, (TPoint{-60, -5}));
        group->Connect();  // connected already: nothing changes
        EXPECT_EQ((TPoint{group->X, group->Y}), (TPoint{-72, -5}));

        // Stored with the boiler's id and linked to it again when read.
        {
            TConnectableBlocksGroup* read = nullptr;
            std::unique_ptr<TVectPicture> q = ReadBack(scene.Picture, read);
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(read->PartnerId, boiler->Id);
            ASSERT_NE(read->GetPartner(), nullptr);
            EXPECT_EQ(read->GetPartner()->Id, boiler->Id);
        }

        // A quarter turn of the boiler: its point (40, 10) lies at (-110, 30); the group turns
        // with it and meets it there; one undo puts both back.
        jwgraph::TPictureUndo* undo = scene.Picture.GetUndo();
        undo->Clear();
        undo->Add(new jwgraph::TUndoRotate(boiler, boiler->GetRotation(), boiler->GetOwnerRotation()));
        boiler->SetRotationAboutCentre(std::numbers::pi / 2);
        EXPECT_NEAR(group->Rotation, std::numbers::pi / 2, 1e-12);
        EXPECT_EQ(group->GetAttachPoint(), (TPoint{-110, 30}));
        EXPECT_EQ(undo->Count(), 1);
        undo->Undo();
        EXPECT_EQ(group->Rotation, 0.0);
        EXPECT_EQ((TPoint{group->X, group->Y}), (TPoint{-72, -5}));
        EXPECT_EQ(group->GetAttachPoint(), (TPoint{-60, 0}));
        EXPECT_EQ(group->GetPartner(), boiler);
    }
}

namespace {

// Bounds as a region of the object collects them.
TRect BoundsOf(TGraphObject& Object)
{
    TUpdateRegion r;
    Object.AddBounds(r);
    return {r.MinX, r.MinY, r.MaxX, r.MaxY};
}

// A group at (30, 40) holding a valve in picture coordinates at (100, 0) and a boiler kept
// relative to the group at (20, 10), read from its record as a drawing is read; the group turned
// by Turn (its stored angle: nothing turns the members meanwhile).
std::unique_ptr<TConnectableBlocksGroup> ReadGroup(double Turn)
{
    TConnectableBlocksGroup made(30, 40);
    made.Rotation = Turn;
    made.AddMember(new TConnectableBlockObject(100, false, 0));
    made.AddMember(new TCustomLinkedBlockObject(20, true, 10));
    TObjectStream s;
    made.Store(s);
    s.SetPosition(0);
    return std::make_unique<TConnectableBlocksGroup>(s);
}

// Twins: the members' blocks standing alone where they stand on the picture.
struct TMemberTwins {
    std::unique_ptr<TCustomLinkedBlockObject> Valve, Boiler;
    TMemberTwins(TConnectScene& Scene, TCustomBlocksGroup& Group)
    {
        Valve = std::make_unique<TCustomLinkedBlockObject>(100, false, 0);
        const TPoint at = Group.ToWorld({20, 10});
        Boiler = std::make_unique<TCustomLinkedBlockObject>(at.X, false, at.Y);
        Valve->SetCatItem(Scene.Valve);
        Boiler->SetCatItem(Scene.Boiler);
        Boiler->AssignRotation(Group.GetAngle());
    }
};

}  // namespace

// A group read from a drawing, its members given their items by whoever fills it, is measured
// when it is put on a layer: its bounds are those of its members' blocks on the picture.
TEST(ConnectedBlocks, AGroupPutOnALayerIsMeasured)
{
    for (const double turn : {0.0, std::numbers::pi / 2}) {
        SCOPED_TRACE(turn);
        TConnectScene scene({InsertionPoint(0, 5, 1, 3)});
        std::unique_ptr<TConnectableBlocksGroup> group = ReadGroup(turn);
        ASSERT_EQ(group->GetMemberCount(), 2);
        group->GetMember(0)->SetCatItem(scene.Valve);
        group->GetMember(1)->SetCatItem(scene.Boiler);
        EXPECT_EQ(group->Bounds, (TRect{0, 0, 0, 0})) << "not measured before it lies on a layer";
        ASSERT_TRUE(scene.Picture.GetDefaultLayer()->Add(group.get()));
        TConnectableBlocksGroup* g = group.release();
        TMemberTwins twins(scene, *g);
        const TRect v = BoundsOf(*twins.Valve), b = BoundsOf(*twins.Boiler);
        EXPECT_EQ(g->Bounds, (TRect{std::min(v.Left, b.Left), std::min(v.Top, b.Top), std::max(v.Right, b.Right),
                                    std::max(v.Bottom, b.Bottom)}));
        // Members stay where they are kept.
        EXPECT_EQ(g->GetPoint(1), (TPoint{20, 10}));
    }
}

// A read picture links every member to its group; members of a group read without items stay
// without them and the group without bounds.
TEST(ConnectedBlocks, AReadGroupHoldsItsMembers)
{
    TConnectScene scene({InsertionPoint(0, 5, 1, 3)});
    auto* group = new TConnectableBlocksGroup(30, 40);
    for (auto* m : {new TCustomLinkedBlockObject(100, false, 0), new TCustomLinkedBlockObject(20, true, 10)}) {
        m->SetCatItem(scene.Valve);
        group->AddMember(m);
    }
    scene.Picture.GetDefaultLayer()->Add(group);
    TConnectableBlocksGroup* read = nullptr;
    std::unique_ptr<TVectPicture> q = ReadBack(scene.Picture, read);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetMemberCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(read->GetMember(i)->GetBlockContainer(), read) << i;
        EXPECT_EQ(read->GetMember(i)->GetCatBlockItem(), nullptr) << i;
    }
    EXPECT_EQ(read->Bounds, (TRect{0, 0, 0, 0}));
}

namespace {
// A data object that keeps the type it is given.
struct TTypedData : TDatMoveScaleObject {
    int32_t Typ = -2;
    void SetTyp(int32_t Value) override { Typ = Value; }
};
}  // namespace

// A group's type: negative or empty is none (65535); a new type reaches the group's data object,
// its members keep their items (a mirrored one takes its item's variant) and its partner reads
// its own item again.
TEST(ConnectedBlocks, AGroupsTypeKeepsItsMembersItemsAndRefreshesThePartner)
{
    TSnapSettings snap(6, 6);
    TConnectScene scene({InsertionPoint(0, 5, 1, 3)});
    scene.Valve->Flags |= TCatBlockItem::bfHasMirrorV;
    scene.Valve->Rebuild();
    ASSERT_NE(scene.Valve->VariantV, nullptr);
    TBlockObject* boiler = scene.PlaceBoiler(200, 100);
    auto* group = new TConnectableBlocksGroup(230, 100);
    auto* plain = new TConnectableBlockObject(242, false, 107);
    auto* mirrored = new TCustomLinkedBlockObject(300, false, 300);
    auto* bare = new TCustomLinkedBlockObject(350, false, 300);
    plain->SetCatItem(scene.Valve);
    mirrored->SetCatItem(scene.Valve);
    for (TCustomLinkedBlockObject* m : {static_cast<TCustomLinkedBlockObject*>(plain), mirrored, bare}) group->AddMember(m);
    scene.Picture.GetDefaultLayer()->Add(group);
    group->Connect();
    ASSERT_EQ(group->GetPartner(), boiler);
    auto* data = new TTypedData;
    group->SetDataObject(data);
    // Mirrored within the group: the member's flag alone, its item not yet the variant.
    mirrored->ApplyMirrorH(true);
    ASSERT_EQ(mirrored->GetCatBlockItem(), scene.Valve);
    // The boiler's symbol changed behind its back: it reads its item again with the group's type.
    boiler->BlockSymbol = "ZAW";

    struct Case {
        int32_t Set;
        int32_t Stored;
        int32_t DataTyp;  // what the data object was given last
    } cases[] = {
        {7, 7, 7},
        {-1, 65535, 65535},
        {EmptyInt, 65535, 65535},  // unchanged: nothing happens
        {3, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Set);
        data->Typ = -2;
        group->SetTyp(c.Set);
        EXPECT_EQ(group->GetTypWord(), c.Stored);
        EXPECT_EQ(data->Typ, c.Set == EmptyInt ? -2 : c.DataTyp);
        EXPECT_EQ(plain->GetCatBlockItem(), scene.Valve);
        EXPECT_EQ(mirrored->GetCatBlockItem(), scene.Valve->VariantV);
        EXPECT_EQ(bare->GetCatBlockItem(), nullptr);
        EXPECT_EQ(boiler->GetCatBlockItem(), scene.Valve);
        EXPECT_EQ(group->GetPartner(), boiler);
    }
    group->SetDataObject(nullptr);
    delete data;
}

namespace {
// The glue kinds of the drawing tools, put back afterwards.
struct TGlueKinds {
    std::bitset<256> Saved = ConnectableKinds;
    explicit TGlueKinds(int Kind)
    {
        ConnectableKinds.reset();
        ConnectableKinds.set(static_cast<size_t>(Kind));
    }
    ~TGlueKinds() { ConnectableKinds = Saved; }
};

// The group of ReadGroup on the scene's picture, its valve and boiler given their items.
TConnectableBlocksGroup* PlaceReadGroup(TConnectScene& Scene, double Turn)
{
    std::unique_ptr<TConnectableBlocksGroup> group = ReadGroup(Turn);
    group->GetMember(0)->SetCatItem(Scene.Valve);
    group->GetMember(1)->SetCatItem(Scene.Boiler);
    Scene.Picture.GetDefaultLayer()->Add(group.get());
    return group.release();
}

// Where the boiler member meets an object: its connection point, found on its twin.
TPoint BoilerPointFor(TMemberTwins& Twins, TGraphObject& Object)
{
    TPoint at{Twins.Boiler->X, Twins.Boiler->Y};
    double angle = 0;
    EXPECT_NE(Twins.Boiler->FindAttachPoint(&Object, at, angle), nullptr);
    return at;
}
}  // namespace

// A line drawn with the mouse up to a group ends on the connection point of the member that takes
// lines (the boiler, not the valve nearer to the group's point), where the group puts that member
// on the picture; the group keeps a copy of the point, placed by the member's stored position.
TEST(ConnectedBlocks, ALineDrawnToAGroupEndsOnItsMembersConnectionPoint)
{
    for (const double turn : {0.0, std::numbers::pi / 2}) {
        SCOPED_TRACE(turn);
        TConnectScene scene({InsertionPoint(0, 5, 1, 3)});
        TConnectableBlocksGroup* group = PlaceReadGroup(scene, turn);
        TMemberTwins twins(scene, *group);
        TLineObject line(0, 0, 10, 0);
        const TPoint want = BoilerPointFor(twins, line);
        scene.Picture.OnGetNewGraphObject = [](TVectPicture* p, int32_t mode, int32_t x, int32_t y, TLayer*& l,
                                               TGraphObject*& o, bool& ext, int32_t typ) {
            CreateNewGraphObject(p, mode, x, y, l, o, ext, typ);
        };
        {
            TPictureWindow window(scene.Picture);
            window.Config->SnapOn = false;
            TGlueKinds kinds(group->ObjClass);
            GlobalDrawConfig->SelMode = 2;
            const TPoint from{-200, -150}, to{want.X + 2, want.Y + 1};
            window.Move(from);
            SendMouseEvent(window.Wnd, WM_LBUTTONDOWN, window.At(from), ssLeft);
            window.Move({(from.X + to.X) / 2, (from.Y + to.Y) / 2}, ssLeft);
            window.Move(to, ssLeft);
            EXPECT_EQ(scene.Picture.GetFoundObject(), group);
            SendMouseEvent(window.Wnd, WM_LBUTTONUP, window.At(to));
            GlobalDrawConfig->FinishConstruction();
            GlobalDrawConfig->ForgetToolObject();
        }
        TLayer* layer = scene.Picture.GetDefaultLayer();
        auto* drawn = dynamic_cast<TLineObject*>(layer->Object(layer->Count() - 1));
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ((TPoint{drawn->X, drawn->Y}), (TPoint{-200, -150}));
        EXPECT_EQ((TPoint{drawn->GetEndX(), drawn->GetEndY()}), want);
        // The boiler's point (40, 10) moved by the member's stored (20, 10).
        ASSERT_NE(group->GetFoundPoint(), nullptr);
        EXPECT_EQ((TPoint{group->GetFoundPoint()->X, group->GetFoundPoint()->Y}), (TPoint{60, 20}));
        // An object no member takes attaches nowhere on the group.
        TRectangleObject other(0, 0, 10, 10);
        static_cast<TRelativeInsertionPointObject*>(scene.Boiler->ConnectionPoints.front())->RelatedClass = 2;
        TPoint at = want;
        double angle = 0;
        EXPECT_EQ(group->FindAttachPoint(&other, at, angle), nullptr);
        EXPECT_NE(group->FindAttachPoint(&line, at, angle), nullptr);
        EXPECT_NEAR(angle, turn, 1e-12);
    }
}

// A valve dropped by a group's member meets that member's connection point, the member where the
// group puts it, and takes the group as its partner.
TEST(ConnectedBlocks, ABlockMeetsAGroupAtItsMembersConnectionPoint)
{
    for (const double turn : {0.0, std::numbers::pi / 2}) {
        SCOPED_TRACE(turn);
        TSnapSettings snap(6, 6);
        TConnectScene scene({InsertionPoint(0, 5, 1, 3)});
        TConnectableBlocksGroup* group = PlaceReadGroup(scene, turn);
        TMemberTwins twins(scene, *group);
        TConnectableBlockObject probe(0, false, 0);
        const TPoint want = BoilerPointFor(twins, probe);
        // The valve's insertion point 2 off the boiler's connection point.
        TConnectableBlockObject* valve = scene.PlaceValve(want.X + 2, want.Y - 5);
        TPoint found{0, 0};
        EXPECT_EQ(valve->FindConnectionTarget(found), group);
        valve->Connect();
        ASSERT_EQ(valve->GetPartner(), group);
        EXPECT_EQ(valve->GetAttachPoint(), want);
        EXPECT_NEAR(valve->GetAngle(), turn, 1e-12);
    }
}
