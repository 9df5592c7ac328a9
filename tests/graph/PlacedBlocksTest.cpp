// Blocks placed on a picture: rotation rules, mirroring with the item's variants, grips, the
// stored record, the item found again by symbol and the item's users.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "datafw/CustomCat.h"
#include "foundation/ObjStream.h"
#include "graph/BlockGroups.h"
#include "graph/BlockScene.h"
#include "graph/Blocks.h"
#include "graph/DMGraph.h"
#include "graph/EngineDrawing.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "graph/VectPicture.h"
#include "common/TestUtil.h"
#include "platform/gui/Graphics.h"
#include "foundation/DXFDWGCanvas.h"

namespace {

constexpr int32_t GripRotate = INT32_MAX - 3, GripMirrorV = INT32_MAX - 1, GripMirrorH = INT32_MAX - 2;

}  // namespace

TEST(PlacedBlocks, RotationFollowsTheItemsRule)
{
    struct Case {
        int32_t Flags;
        double Set;
        double Stored;
    } cases[] = {
        {TCatBlockItem::bfSmoothRotation, 7.0, 7.0 - 2 * std::numbers::pi},
        {TCatBlockItem::bfSmoothRotation, 3.5, 3.5 - 2 * std::numbers::pi},
        {TCatBlockItem::bfSmoothRotation, -1.0, -1.0},
        {0, 1.0, 0.0},
        {0, 7.0, 0.0},
    };
    for (const Case& c : cases) {
        TBlockScene scene(c.Flags);
        TBlockObject* b = scene.Place(100, 100);
        ASSERT_EQ(b->GetCatBlockItem(), scene.Item);
        b->SetRotation(c.Set);
        EXPECT_NEAR(b->Rotation, c.Stored, 1e-12) << c.Set;
        EXPECT_NEAR(b->SinAngle, std::sin(c.Stored), 1e-12);
        EXPECT_NEAR(b->CosAngle, std::cos(c.Stored), 1e-12);
        // Dragging the rotation grip straight down turns a smooth block a quarter turn.
        b->MoveSelector(GripRotate, 100, 200, 0, 0, 0);
        EXPECT_NEAR(b->Rotation, c.Flags ? std::numbers::pi / 2 : 0.0, 1e-9) << c.Set;
    }
    EXPECT_NEAR(7.0 - 2 * std::numbers::pi, 0.717, 1e-3);
    EXPECT_NEAR(3.5 - 2 * std::numbers::pi, -2.783, 1e-3);
}

TEST(PlacedBlocks, TinyTurnsAreNoTurns)
{
    TBlockScene scene(TCatBlockItem::bfSmoothRotation);
    TBlockObject* b = scene.Place(0, 0);
    b->SetRotation(0.5);
    const double sine = b->SinAngle;
    b->SetRotation(0.5 + 0.00017);
    EXPECT_EQ(b->Rotation, 0.5);
    EXPECT_EQ(b->SinAngle, sine);
    b->SetRotation(0.5 + 0.0002);
    EXPECT_EQ(b->Rotation, 0.5 + 0.0002);
}

TEST(PlacedBlocks, MirrorTwiceRestoresTheBlock)
{
    TBlockScene scene(TCatBlockItem::bfHasMirrorV | TCatBlockItem::bfHasMirrorH | TCatBlockItem::bfSmoothRotation);
    TBlockObject* b = scene.Place(100, 30);
    // About x = 200: the block covered 100..140 and covers the mirror image 260..300.
    b->MirrorX(200);
    EXPECT_TRUE(b->IsMirroredV());
    EXPECT_EQ(b->GetCatBlockItem(), scene.Item->VariantV);
    EXPECT_EQ(b->X, 300);
    EXPECT_EQ(b->GetBlockBounds().Left, 260);
    EXPECT_EQ(b->GetBlockBounds().Right, 300);
    b->MirrorX(200);
    EXPECT_EQ(b->X, 100);
    // Turned, the rotation changes its sign and comes back.
    b->SetRotation(0.3);
    b->MirrorX(200);
    EXPECT_EQ(b->GetCatBlockItem(), scene.Item->VariantV);
    EXPECT_EQ(b->X, 300);
    EXPECT_NEAR(b->Rotation, -0.3, 1e-12);
    b->MirrorX(200);
    EXPECT_FALSE(b->IsMirroredV());
    EXPECT_EQ(b->GetCatBlockItem(), scene.Item);
    EXPECT_EQ(b->X, 100);
    EXPECT_EQ(b->Y, 30);
    EXPECT_NEAR(b->Rotation, 0.3, 1e-12);
    // About y = 0 the other axis and variant.
    b->MirrorY(0);
    EXPECT_EQ(b->GetCatBlockItem(), scene.Item->VariantH);
    EXPECT_EQ(b->Y, -30);
    b->MirrorY(0);
    EXPECT_EQ(b->GetCatBlockItem(), scene.Item);
    EXPECT_EQ(b->Y, 30);
}

TEST(PlacedBlocks, MirrorFlagsNeedTheItemsLeave)
{
    TBlockScene scene(TCatBlockItem::bfHasMirrorH);
    TBlockObject* b = scene.Place(0, 0);
    b->SetMirrored(true);
    EXPECT_FALSE(b->MirrorV);
    b->SetMirroredH(true);
    EXPECT_TRUE(b->MirrorH);
    EXPECT_EQ(b->GetCatBlockItem(), scene.Item->VariantH);
}

TEST(PlacedBlocks, MirrorGrips)
{
    TBlockScene scene(TCatBlockItem::bfHasMirrorV | TCatBlockItem::bfHasMirrorH);
    TBlockObject* b = scene.Place(100, 100);
    struct Step {
        int32_t Grip, X, Y;
        bool MirrorV, MirrorH;
    } steps[] = {
        {GripMirrorV, 100, 150, false, false},  // on the insertion axis: nothing
        {GripMirrorV, 90, 150, true, false},
        {GripMirrorV, 100, 50, true, false},
        {GripMirrorV, 110, 50, false, false},
        {GripMirrorH, 150, 100, false, false},
        {GripMirrorH, 150, 110, false, true},
        {GripMirrorH, 150, 90, false, false},
    };
    for (const Step& s : steps) {
        b->MoveSelector(s.Grip, s.X, s.Y, 0, 0, 0);
        EXPECT_EQ(b->MirrorV, s.MirrorV) << s.X << "," << s.Y;
        EXPECT_EQ(b->MirrorH, s.MirrorH) << s.X << "," << s.Y;
        EXPECT_EQ(b->GetCatBlockItem(), scene.Item->GetMirrorVariant(s.MirrorH, s.MirrorV));
    }
}

TEST(PlacedBlocks, RecordAndMissingSymbol)
{
    TBlockScene scene(TCatBlockItem::bfHasMirrorV | TCatBlockItem::bfSmoothRotation);
    TBlockObject* b = scene.Place(10, 20);
    b->SetRotation(1.25);
    b->SetMirrored(true);
    TObjectStream s;
    b->Store(s);
    s.SetPosition(0);
    TBlockObject back(s);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    EXPECT_EQ(back.ObjClass, 27);
    EXPECT_EQ(back.BlockSymbol, "ZAW");
    EXPECT_EQ(back.Rotation, 1.25);
    EXPECT_TRUE(back.MirrorV);
    EXPECT_FALSE(back.MirrorH);
    EXPECT_NEAR(back.SinAngle, std::sin(1.25), 1e-12);
    // Loaded, the block has no item until it is linked again.
    EXPECT_EQ(back.GetCatBlockItem(), nullptr);
    back.SetBlockCatalog(&scene.Cat);
    EXPECT_EQ(back.GetCatBlockItem(), scene.Item->VariantV);

    // A symbol the catalog lacks shows the default block and is stored as it was.
    TBlockObject* missing = scene.Place(0, 0, "BRAK");
    ASSERT_NE(DM_Graph, nullptr);
    EXPECT_EQ(missing->GetCatBlockItem(), DM_Graph->GetDefaultBlockItem());
    EXPECT_EQ(missing->BlockSymbol, "BRAK");
    TObjectStream again;
    missing->Store(again);
    again.SetPosition(0);
    EXPECT_EQ(TBlockObject(again).BlockSymbol, "BRAK");
}

TEST(PlacedBlocks, ItemsCountTheirBlocks)
{
    TBlockScene scene(TCatBlockItem::bfHasMirrorV);
    TBlockObject* a = scene.Place(0, 0);
    TBlockObject* b = scene.Place(50, 0);
    EXPECT_EQ(scene.Item->UserCount(), 2);
    // A block on the variant keeps the source counted too.
    b->SetMirrored(true);
    ASSERT_NE(scene.Item->VariantV, nullptr);
    EXPECT_EQ(scene.Item->VariantV->UserCount(), 1);
    EXPECT_EQ(scene.Item->UserCount(), 2);
    scene.Picture.GetDefaultLayer()->Remove(a);
    delete a;
    EXPECT_EQ(scene.Item->UserCount(), 1);
    EXPECT_EQ(scene.Cat.GetCount(), 1);
    // The last block gone, the unused item leaves its catalog (its variant with it).
    scene.Picture.GetDefaultLayer()->Remove(b);
    delete b;
    EXPECT_EQ(scene.Cat.GetCount(), 0);
}

TEST(PlacedBlocks, ExportAndHint)
{
    TBlockScene scene(TCatBlockItem::bfHasMirrorH | TCatBlockItem::bfSmoothRotation);
    scene.Item->DXFDWGName = "ZAWOR";
    TBlockObject* b = scene.Place(100, 200);
    b->SetRotation(0.5);
    b->SetMirroredH(true);
    TRecordingDXFDWGCanvas canvas;
    b->ExportToCanvas(canvas);
    ASSERT_EQ(canvas.Entities.size(), 1u);
    EXPECT_EQ(canvas.Entities[0].Kind, "insert");
    EXPECT_EQ(canvas.Entities[0].Text, "ZAWOR");
    EXPECT_EQ(canvas.Entities[0].Values, (std::vector<double>{2, 100, 200, 1.0, -0.5}));
    const std::string hint = b->GetHint();
    EXPECT_NE(hint.find(" \"ZAW\"  X=1.00  Y=-2.00"), std::string::npos) << hint;
}

TEST(PlacedBlocks, PictureOfTurnedAndMirroredBlocksWithGrips)
{
    TBlockScene scene(TCatBlockItem::bfHasMirrorV | TCatBlockItem::bfHasMirrorH | TCatBlockItem::bfSmoothRotation);
    TLayer* points = scene.Item->Picture->GetDefaultLayer();
    (void)points;
    // The item gets its grips: a rotate point, both mirror points and a corner.
    scene.Item->RestorePoints();
    TLayer* l = scene.Item->Picture->FindLayerByNumber(0);
    ASSERT_NE(l, nullptr);
    l->Add(new TRelativeMirrorHPointObject(20, 30));
    l->Add(new TRelativeMirrorVPointObject(-10, 10));
    l->Add(new TLineObject(0, 0, 40, 20));
    scene.Item->ExtractPoints();
    scene.Item->Rebuild();
    TBlockObject* plain = scene.Place(60, 60);
    TBlockObject* turned = scene.Place(200, 60);
    turned->SetRotation(0.6);
    TBlockObject* mirrored = scene.Place(60, 180);
    mirrored->SetMirrored(true);
    TBlockObject* both = scene.Place(200, 180);
    both->SetMirrored(true);
    both->SetMirroredH(true);
    both->SetRotation(-0.4);
    (void)plain;
    EXPECT_EQ(both->GetCatBlockItem(), scene.Item->VariantHV);
    TBitmap b(300, 260);
    b.GetCanvas()->Brush->SetColor(clWhite);
    b.GetCanvas()->FillRect(Rect(0, 0, 300, 260));
    scene.Picture.SelectObject(turned, false);
    scene.Picture.CreateSelectorsForSingle();
    const int32_t grips = scene.Picture.SelectorCount();
    EXPECT_EQ(grips, 3);  // rotation and both mirrors
    scene.Picture.PaintTo(*b.GetCanvas(), false, 1);
    if (TLayer* g = scene.Picture.GetSelectorsLayer()) g->Draw(*b.GetCanvas(), 1);
    RestoreGDIObjects(*b.GetCanvas());
    b.SaveToFile(ScreenshotPath("blocks-turned-and-mirrored.png"));
    // The mirrored block lies left of its insertion point.
    int left = 0, right = 0;
    for (int y = 175; y < 205; ++y) {
        for (int x = 15; x < 58; ++x) left += b.GetPixel(x, y) != clWhite;
        for (int x = 62; x < 100; ++x) right += b.GetPixel(x, y) != clWhite;
    }
    EXPECT_GT(left, 20);
    EXPECT_LT(right, left);
}

TEST(ConnectableBlocks, RecordAndRelativeRotation)
{
    TBlockScene scene(TCatBlockItem::bfSmoothRotation);
    auto* b = new TConnectableBlockObject(10, false, 20);
    scene.Picture.GetDefaultLayer()->Add(b);
    b->SetCatItem(scene.Item);
    b->ConnectionOffset = {5, -3};
    b->SetRelativeRotation(7.0);
    EXPECT_NEAR(b->RelativeRotation, 7.0 - 2 * std::numbers::pi, 1e-12);
    b->SetRotation(0.25);
    EXPECT_NEAR(b->GetAngle(), 0.25 + b->RelativeRotation, 1e-12);
    EXPECT_NEAR(b->SinAngle, std::sin(b->GetAngle()), 1e-12);
    EXPECT_EQ(b->GetAttachPoint().X, 15);
    EXPECT_EQ(b->GetAttachPoint().Y, 17);
    b->PartnerId = 42;
    TObjectStream s;
    s.Put(*b);
    s.SetPosition(0);
    auto read = s.Get();
    auto* back = dynamic_cast<TConnectableBlockObject*>(read.get());
    ASSERT_NE(back, nullptr);
    // Without a partner -1 is written.
    EXPECT_EQ(back->PartnerId, -1);
    EXPECT_EQ(back->ConnectionOffset.X, 5);
    EXPECT_EQ(back->ConnectionOffset.Y, -3);
    EXPECT_EQ(back->RelativeRotation, b->RelativeRotation);
    EXPECT_EQ(back->Rotation, 0.25);
    // An item that does not turn freely keeps the relative rotation at 0.
    scene.Item->Flags = 0;
    b->SetRelativeRotation(1.0);
    EXPECT_EQ(b->RelativeRotation, 0.0);
}

TEST(BlockGroups, BoundsGripsAndRecord)
{
    TBlockScene scene(TCatBlockItem::bfSmoothRotation);
    // Without members that have items: no bounds.
    TConnectableBlocksGroup empty(0, 0);
    auto* bare = new TCustomLinkedBlockObject(5, true, 5);
    empty.AddMember(bare);
    empty.UpdateMemberBounds();
    EXPECT_EQ(empty.Bounds.Left, 0);
    EXPECT_EQ(empty.Bounds.Top, 0);
    EXPECT_EQ(empty.Bounds.Right, 0);
    EXPECT_EQ(empty.Bounds.Bottom, 0);

    auto* g = new TConnectableBlocksGroup(100, 100);
    scene.Picture.GetDefaultLayer()->Add(g);
    // Two members relative to the group, one in picture coordinates.
    auto* first = new TCustomLinkedBlockObject(0, true, 0);
    auto* second = new TCustomLinkedBlockObject(50, true, 0);
    auto* fixed = new TCustomLinkedBlockObject(300, false, 300);
    for (auto* m : {first, second, fixed}) {
        m->SetCatItem(scene.Item);
        g->AddMember(m);
    }
    g->UpdateMemberBounds();
    EXPECT_EQ(g->Bounds.Left, 100);
    EXPECT_EQ(g->Bounds.Top, 100);
    EXPECT_EQ(g->Bounds.Right, 340);
    EXPECT_EQ(g->Bounds.Bottom, 320);
    // Grip 1: the group's point moves with only the first member.
    g->MoveSelector(1, 110, 120, 0, 10, 20);
    EXPECT_EQ(g->X, 110);
    EXPECT_EQ(g->ToWorld({first->X, first->Y}).X, 110);
    EXPECT_EQ(g->ToWorld({second->X, second->Y}).X, 150);
    EXPECT_EQ(g->ToWorld({second->X, second->Y}).Y, 100);
    EXPECT_EQ(fixed->X, 300);
    // Grip 2 moves the second member within the group, grip 3 the third.
    g->MoveSelector(2, 0, 0, 0, 0, 7);
    EXPECT_EQ(g->ToWorld({second->X, second->Y}).Y, 107);
    EXPECT_EQ(g->Bounds.Top, 107);
    g->MoveSelector(3, 0, 0, 0, 5, 0);
    EXPECT_EQ(fixed->X, 305);
    EXPECT_EQ(g->Bounds.Right, 345);
    // Turned a quarter, a relative member turns about the group's point the way ToWorld does.
    g->SetRotation(std::numbers::pi / 2);
    const TPoint turned = g->ToWorld({second->X, second->Y});
    EXPECT_EQ(turned.X, 110 - second->Y);
    EXPECT_EQ(turned.Y, 120 + second->X);

    g->ConnectionOffset = {1, 2};
    TObjectStream s;
    s.Put(*g);
    s.SetPosition(0);
    auto read = s.Get();
    auto* back = dynamic_cast<TConnectableBlocksGroup*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetMemberCount(), 3);
    EXPECT_EQ(back->GetPoint(1).X, second->X);
    EXPECT_EQ(back->PartnerId, -1);
    EXPECT_EQ(back->ConnectionOffset.Y, 2);
    EXPECT_NEAR(back->Rotation, std::numbers::pi / 2, 1e-12);
    EXPECT_EQ(back->GetMember(3), nullptr);
}
