// Points, connectors, blocks and their relative points; the picture's extent, fitting,
// drawing into a rectangle and export.
#include <algorithm>
#include <iterator>
#include <gtest/gtest.h>

#include <bitset>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <vector>

#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"
#include "graph/BlockObjects.h"
#include "graph/EngineDrawing.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "graph/PointObjects.h"
#include "graph/Selector.h"
#include "graph/Units.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"
#include "foundation/FileRoutines.h"
#include "foundation/Imprint.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Metafile.h"
#include "platform/gui/Printers.h"
#include "foundation/MsgBox.h"
#include "platform/rtl/StrTables.h"
#include "foundation/DXFDWGCanvas.h"
#include "printing/VectPicturesPlotData.h"

namespace {

template <class T>
T* Put(TLayer* Layer, T* Object)
{
    Layer->Add(Object);
    return Object;
}

// An object that counts the link notices it gets.
class TCountingLine : public TLineObject {
public:
    using TLineObject::TLineObject;
    int32_t Notices = 0;
    void LinkChanged(TGraphObject* Object, int32_t Code) override
    {
        if (Code == 3) ++Notices;
        TLineObject::LinkChanged(Object, Code);
    }
};

// A block of a given item, turned by a fixed angle as the rotating block classes are.
class TTestBlock : public TSimpleBlockObject {
public:
    TTestBlock(int32_t AX, int32_t AY, TCatBlockItem* AItem, double AAngle = 0)
        : TSimpleBlockObject(AX, AY), Item(AItem), Angle(AAngle)
    {
    }
    TCatBlockItem* Item;
    double Angle;
    TCatBlockItem* GetCatBlockItem() const override { return Item; }
    double GetRotation() const override { return Angle; }
    double GetRotationSin() const override { return std::round(std::sin(Angle) * 1e12) / 1e12; }
    double GetRotationCos() const override { return std::round(std::cos(Angle) * 1e12) / 1e12; }
};

std::unique_ptr<TStreamableObject> RoundTrip(TStreamableObject& Object)
{
    TObjectStream s;
    s.Put(Object);
    s.SetPosition(0);
    return s.Get();
}

int32_t DarkPixels(TBitmap& B)
{
    int32_t n = 0;
    for (int y = 0; y < B.GetHeight(); ++y)
        for (int x = 0; x < B.GetWidth(); ++x)
            if ((B.GetCanvas()->GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++n;
    return n;
}

}  // namespace

// ---------------------------------------------------------------- points and connectors

TEST(PointObjects, RecordsKeepTheirKinds)
{
    struct TCase {
        std::unique_ptr<TGraphObject> Object;
        int32_t Code, Kind;
    };
    TCase cases[] = {
        {std::make_unique<TPointObject>(3, 4), 700, 1},
        {std::make_unique<TConnector>(3, 4), 712, 41},
        {std::make_unique<TRelativeSimpleInsertionPointObject>(3, 4), 722, 35},
        {std::make_unique<TRelativeInsertionPointObject>(3, 4), 723, 36},
        {std::make_unique<TRelativeConnectionPointObject>(3, 4), 724, 34},
        {std::make_unique<TRelativeMirrorHPointObject>(3, 4), 728, 37},
        {std::make_unique<TRelativeMirrorVPointObject>(3, 4), 729, 38},
        {std::make_unique<TRelativeRotatePointObject>(3, 4), 730, 39},
        {std::make_unique<TRelativeSelectorPointObject>(3, 4), 736, 57},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Code);
        EXPECT_EQ(c.Object->RegistrationCode(), c.Code);
        EXPECT_EQ(c.Object->ObjClass, c.Kind);
        auto back = RoundTrip(*c.Object);
        auto* g = dynamic_cast<TGraphObject*>(back.get());
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(typeid(*g), typeid(*c.Object));
        EXPECT_EQ(g->ObjClass, c.Kind);
        EXPECT_EQ(g->X, 3);
        EXPECT_EQ(g->Y, 4);
    }
}

TEST(PointObjects, MirrorHintAndGrip)
{
    TVectPicture p;
    TLayer* l = p.GetDefaultLayer();
    auto* point = Put(l, new TPointObject(4, 7));
    point->MirrorX(10);
    EXPECT_EQ(point->X, 16);
    point->MirrorY(0);
    EXPECT_EQ(point->Y, -7);

    point->X = 12345;
    point->Y = -250;
    const std::string hint = point->HintText();
    EXPECT_NE(hint.find("X=123.45"), std::string::npos) << hint;
    EXPECT_NE(hint.find("Y=2.50"), std::string::npos) << hint;
    EXPECT_NE(hint.find(": !B0"), std::string::npos) << hint;
    EXPECT_EQ(hint.substr(hint.size() - 2), "!b");

    // A plain point gets one grip at position 1; a relative point none.
    point->CreateSelectors();
    ASSERT_NE(point->GetCreationGrip(), nullptr);
    EXPECT_EQ(point->GetCreationGrip()->X, 12345);
    point->MoveSelector(1, 5, 6, 0, 0, 0);
    EXPECT_EQ(point->X, 5);
    p.ClearSelectors();
    auto* mirror = Put(l, new TRelativeMirrorHPointObject(1, 1));
    mirror->CreateSelectors();
    EXPECT_EQ(point->GetCreationGrip(), nullptr);

    EXPECT_EQ(point->DistanceTo(8, 10, false, false), 5);
    EXPECT_TRUE(point->IntersectsRect(5, 6, 5, 6, false));
    EXPECT_FALSE(point->IntersectsRect(6, 6, 9, 9, false));
}

TEST(PointObjects, ConnectorLinksNotifiesAndIsNeverCopied)
{
    TVectPicture p;
    auto* c = new TConnector(50, 50);
    p.AddConnector(c);
    TLayer* l = p.GetDefaultLayer();
    auto* a = Put(l, new TCountingLine(0, 0, 50, 50));
    auto* b = Put(l, new TCountingLine(50, 50, 100, 50));
    c->AddSubObject(a);
    c->AddSubObject(b);
    c->AddSubObject(b);  // once only
    EXPECT_EQ(c->ConnectedCount(), 2);
    EXPECT_EQ(a->Notices, 2);  // told of its own link and of b's
    EXPECT_EQ(b->Notices, 1);
    // The connector owns none of them.
    EXPECT_EQ(a->GetOwner(), nullptr);
    EXPECT_EQ(c->MinConnectedCount(), 2);
    c->AssignTyp(1);
    EXPECT_EQ(c->MinConnectedCount(), 3);

    // Selecting or moving a connector leaves the connected objects alone.
    c->Select();
    EXPECT_FALSE(a->State & gsSelected);
    c->MoveAll(60, 60, 10, 10);
    EXPECT_EQ(c->X, 60);
    EXPECT_EQ(a->X, 0);

    c->RemoveSubObject(a);
    EXPECT_EQ(c->ConnectedCount(), 1);
    EXPECT_EQ(a->Notices, 3);
    EXPECT_EQ(b->Notices, 2);

    // Copying a selection with the connector gives no connector copy.
    TGraphObject* target = nullptr;
    EXPECT_EQ(c->CopyTo(nullptr, nullptr, target), nullptr);
    EXPECT_EQ(target, nullptr);

    // Freeing the connector lets the last object go; it stays alive and unowned.
    p.GetConnectorsLayer()->Remove(c);
    delete c;
    EXPECT_EQ(b->X, 50);
    EXPECT_EQ(b->GetOwner(), nullptr);
}

TEST(PointObjects, ConnectorKindAndBounds)
{
    TConnector c(100, 100);
    TLineObject pipe(0, 0, 10, 0);
    pipe.ObjClass = 136;  // counts as 66
    TLineObject other(0, 0, 10, 0);
    other.ObjClass = 2;
    c.AddSubObject(&other);
    EXPECT_EQ(c.GetConnectionKind(), 0);
    EXPECT_TRUE(ConnectorServesKind(c, 255));
    EXPECT_FALSE(ConnectorServesKind(c, 66));
    c.AddSubObject(&pipe);
    EXPECT_EQ(c.GetConnectionKind(), 66);
    EXPECT_TRUE(ConnectorServesKind(c, 66));
    EXPECT_EQ(c.FindConnectedOfKind(66, nullptr), &pipe);
    EXPECT_EQ(c.FindConnectedOfKind(66, &pipe), nullptr);

    const int32_t s = GlobalDrawConfig->GetConSize();
    TUpdateRegion r;
    c.AddBounds(r);
    EXPECT_EQ(r.MinX, 100 - s - 1);
    EXPECT_EQ(r.MaxY, 100 + s + 1);
    EXPECT_TRUE(c.IntersectsRect(100 + s, 0, 200, 100 - s, false));
    EXPECT_FALSE(c.IntersectsRect(101 + s, 0, 200, 200, false));
    c.Detach();
    EXPECT_EQ(c.ConnectedCount(), 0);
}

TEST(PointObjects, ConnectorDrawnBelowMinConnScaleOnly)
{
    const int32_t s = GlobalDrawConfig->GetConSize();
    const int32_t limit = GlobalDrawConfig->MinConnScale;
    struct TCase {
        int32_t Typ;
        double Scale;
        bool Drawn;
        int32_t Width;  // columns touched
    };
    const TCase cases[] = {
        {1, limit - 0.01, true, 2 * s + 1},
        {2, limit - 0.01, true, 2 * s},
        {2, static_cast<double>(limit), false, 0},
        {1, -(limit - 0.5), true, 2 * s + 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typ * 100 + c.Scale);
        TBitmap b;
        b.SetSize(40, 40);
        TCanvas& dc = *b.GetCanvas();
        dc.Brush->SetColor(clWhite);
        dc.FillRect(Rect(0, 0, 40, 40));
        dc.Pen->SetColor(clBlack);
        dc.Brush->SetColor(clBlack);
        TConnector k(20, 20);
        k.AssignTyp(c.Typ);
        k.Draw(dc, c.Scale);
        int32_t left = 40, right = -1;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if ((dc.GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFF) left = std::min(left, x), right = std::max(right, x);
        EXPECT_EQ(right >= 0, c.Drawn);
        if (c.Drawn) { EXPECT_EQ(right - left + 1, c.Width); }
    }
}

// ---------------------------------------------------------------- relative points

TEST(RelativePoints, FreshConnectionPointAndCopies)
{
    TRelativeConnectionPointObject p(10, 20);
    EXPECT_EQ(p.Options, 0x103);
    EXPECT_EQ(p.LayerId, -1);
    EXPECT_EQ(p.RelatedClass, -1);
    EXPECT_EQ(p.Order, EmptyInt);
    EXPECT_EQ(p.PointId, EmptyInt);
    EXPECT_EQ(p.ObjectType, EmptyInt);
    EXPECT_EQ(p.D_ConnPointsGroup, EmptyInt);
    EXPECT_EQ(p.RotAngleRad, 0.0);
    EXPECT_EQ(p.Real, EmptyReal);
    p.SetConnPointsGroup(7);
    EXPECT_EQ(p.GetConnPointsGroup(), EmptyInt);
    p.D_ConnPointsGroup = 7;
    EXPECT_EQ(p.GetConnPointsGroup(), 7);

    p.Options = 0x103 | 0x2000 | 0x4000;
    EXPECT_EQ(p.GetOptionsSide(), 3);
    p.RelatedClass = 156;
    EXPECT_EQ(p.GetRelatedKind(), 86);
    p.PointId = 110;
    EXPECT_TRUE(p.HitsInsideAreas());
    p.RotAngleRad = 1.5;
    p.LayerId = 12;
    p.Order = 4;

    TGraphObject* t = nullptr;
    std::unique_ptr<TGraphObject> copy(p.CopyTo(nullptr, nullptr, t));
    auto* c = dynamic_cast<TRelativeConnectionPointObject*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Options, p.Options);
    EXPECT_EQ(c->RelatedClass, 156);
    EXPECT_EQ(c->RotAngleRad, 1.5);
    EXPECT_EQ(c->LayerId, 12);
    EXPECT_EQ(c->Order, 4);
    EXPECT_EQ(c->D_ConnPointsGroup, 7);

    auto back = RoundTrip(p);
    auto* r = dynamic_cast<TRelativeConnectionPointObject*>(back.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Options, p.Options);
    EXPECT_EQ(r->PointId, 110);
    EXPECT_EQ(r->RotAngleRad, 1.5);
    EXPECT_EQ(r->RelatedClass, 156);

    TRelativeSelectorPointObject sel(1, 2);
    sel.Order = 9;
    auto selBack = RoundTrip(sel);
    EXPECT_EQ(dynamic_cast<TRelativeSelectorPointObject*>(selBack.get())->Order, 9);
}

TEST(RelativePoints, RelatedClassCoding)
{
    struct TCase {
        int32_t Value, Stored;
    };
    const TCase cases[] = {{156, -100026}, {75, -10015}, {40, 40}, {-1, -1}, {130, -100000}, {60, -10000},
                           {EmptyInt, EmptyInt}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(EncodeRelatedClass(c.Value), c.Stored);
        EXPECT_EQ(DecodeRelatedClass(c.Stored), c.Value);
    }
    // An earlier writer stored kinds above 80 plainly, 20 higher.
    EXPECT_EQ(DecodeRelatedClass(100), 80);
    // The extremes stay in range.
    EXPECT_EQ(DecodeRelatedClass(INT32_MIN), 2147383778);
    EXPECT_EQ(EncodeRelatedClass(2147383778), INT32_MIN);
    EXPECT_EQ(EncodeRelatedClass(INT32_MAX), INT32_MIN);
}

TEST(RelativePoints, SelectorSymbolsByType)
{
    struct TCase {
        int32_t Typ, Slot;
    };
    const TCase cases[] = {{0, rpsSelector0}, {1, rpsSelector1}, {7, rpsSelectorOther}, {11, rpsSelector11},
                           {12, rpsSelector12}};
    TCatBlockItem symbols[rpsCount];
    for (int i = 0; i < rpsCount; ++i) RelativePointSymbols[i] = &symbols[i];
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typ);
        TRelativeSelectorPointObject p(0, 0);
        p.AssignTyp(c.Typ);
        EXPECT_EQ(p.GetCatBlockItem(), &symbols[c.Slot]);
    }
    TRelativeRotatePointObject rotate(0, 0);
    EXPECT_EQ(rotate.GetCatBlockItem(), &symbols[rpsRotate]);
    for (auto*& s : RelativePointSymbols) s = nullptr;
    EXPECT_EQ(rotate.GetCatBlockItem(), nullptr);
}

TEST(RelativePoints, FindTargetLayerFollowsTheNumber)
{
    TVectPicture p;
    auto* a = new TLayer(12);
    a->SetName("Pipes");
    p.AddLayer(a);
    TRelativeInsertionPointObject ip(0, 0);
    ip.LayerId = 12;
    EXPECT_EQ(ip.FindTargetLayer(&p), a);
    EXPECT_EQ(ip.FindTargetLayer(&p), a);  // from the cache
    ip.LayerId = 14;
    EXPECT_EQ(ip.FindTargetLayer(&p), nullptr);
}

// ---------------------------------------------------------------- blocks

namespace {

// A block item whose picture holds a 100 x 50 rectangle drawn around an origin point at
// (1000, 1000), with a connection point, an insertion point and the grip points.
std::unique_ptr<TCatBlockItem> SampleItem(TVectPicture& Picture)
{
    auto item = std::make_unique<TCatBlockItem>();
    item->Picture = &Picture;
    item->DXFDWGName = "VALVE";
    TLayer* l = Picture.GetDefaultLayer();
    Put(l, new TRectangleObject(1000, 1000, 1100, 1050));
    Put(l, new TRelativeSimpleInsertionPointObject(1000, 1000));
    auto* cp = Put(l, new TRelativeConnectionPointObject(1100, 1025));
    cp->RelatedClass = 2;
    cp->Order = 2;
    auto* cp2 = Put(l, new TRelativeConnectionPointObject(1000, 1025));
    cp2->Order = 1;
    Put(l, new TRelativeInsertionPointObject(1050, 1000));
    Put(l, new TRelativeMirrorHPointObject(1050, 1060));
    Put(l, new TRelativeRotatePointObject(1120, 1000));
    auto* sel = Put(l, new TRelativeSelectorPointObject(1000, 1050));
    sel->AssignTyp(11);
    sel->Order = 5;
    item->ExtractPoints();
    return item;
}

}  // namespace

TEST(Blocks, ExtractingAndRestoringThePoints)
{
    TVectPicture picture;
    auto item = SampleItem(picture);
    TLayer* l = picture.GetDefaultLayer();
    ASSERT_EQ(l->Count(), 1);  // the rectangle alone, moved to the origin
    EXPECT_EQ(l->Object(0)->X, 0);
    ASSERT_EQ(item->ConnectionPoints.size(), 2u);
    EXPECT_EQ(item->ConnectionPoints[0]->X, 0);  // order 1 first
    EXPECT_EQ(item->ConnectionPoints[1]->X, 100);
    EXPECT_EQ(item->InsertionPoints.size(), 1u);
    EXPECT_EQ(item->GripPoints.size(), 3u);
    EXPECT_EQ(item->Extent, (TRect{0, 0, 100, 50}));

    item->RestorePoints();
    EXPECT_EQ(l->Count(), 8);  // the rectangle, the origin and the six points
    EXPECT_NE(l->FindByObjClass(35), nullptr);
    EXPECT_TRUE(item->ConnectionPoints.empty());
    item->ExtractPoints();
    EXPECT_EQ(l->Count(), 1);
    EXPECT_EQ(item->ConnectionPoints.size(), 2u);
}

TEST(Blocks, BoundsHitsAndQuarterTurn)
{
    TVectPicture picture;
    auto item = SampleItem(picture);
    TTestBlock plain(1000, 1000, item.get());
    EXPECT_EQ(plain.GetBlockBounds(), (TRect{1000, 1000, 1100, 1050}));
    TTestBlock turned(1000, 1000, item.get(), std::numbers::pi / 2);
    ASSERT_TRUE(turned.IsRotated());
    EXPECT_EQ(turned.GetBlockBounds(), (TRect{950, 1000, 1000, 1100}));
    TUpdateRegion r;
    turned.AddBounds(r);
    EXPECT_EQ(r.MinX, 950);
    EXPECT_EQ(r.MaxY, 1100);

    EXPECT_TRUE(plain.IntersectsRect(1090, 1040, 1200, 1200, false));
    EXPECT_FALSE(plain.IntersectsRect(1101, 1040, 1200, 1200, false));
    EXPECT_TRUE(plain.IsInsideRect(990, 990, 1110, 1060));
    EXPECT_FALSE(plain.IsInsideRect(990, 990, 1090, 1060));
    EXPECT_EQ(plain.DistanceTo(1050, 1020, false, false), 0);
    EXPECT_EQ(plain.DistanceTo(1150, 1020, false, false), 50);

    // Without an item: the point alone, bounds at the block origin.
    TSimpleBlockObject bare(10, 10);
    EXPECT_EQ(bare.GetBlockBounds(), (TRect{10, 10, 10, 10}));
    EXPECT_FALSE(bare.IntersectsRect(20, 20, 30, 30, false));
}

TEST(Blocks, ConnectionPointsAndGrips)
{
    TVectPicture picture;
    auto item = SampleItem(picture);
    TVectPicture drawing;
    auto* block = Put(drawing.GetDefaultLayer(), new TTestBlock(500, 500, item.get()));

    TLineObject line(0, 0, 10, 0);  // kind 2
    TRectangleObject rect(0, 0, 10, 10);  // kind 5
    TPoint at{595, 520};
    double angle = 1;
    EXPECT_NE(block->FindAttachPoint(&line, at, angle), nullptr);
    EXPECT_EQ(at, (TPoint{600, 525}));
    EXPECT_EQ(angle, 0.0);
    // The right point only takes lines: a rectangle goes to the left one.
    at = {595, 520};
    EXPECT_NE(block->FindAttachPoint(&rect, at, angle), nullptr);
    EXPECT_EQ(at, (TPoint{500, 525}));
    EXPECT_TRUE(block->HasConnectionPointFor(&rect));
    EXPECT_FALSE(block->HasConnectionPointFor(nullptr));

    block->CreateSelectors();
    ASSERT_EQ(drawing.SelectorCount(), 3);
    struct TGrip {
        int32_t X, Y, Index, Kind;
    };
    const TGrip grips[] = {{550, 560, INT32_MAX - 2, 5}, {620, 500, INT32_MAX - 3, 4}, {500, 550, 5, 11}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        TSelector* g = drawing.GetSelector(i + 1);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->X, grips[i].X);
        EXPECT_EQ(g->Y, grips[i].Y);
        EXPECT_EQ(g->PointIndex, grips[i].Index);
    }
    EXPECT_EQ(drawing.GetSelector(3)->Angle, EmptyReal);

    TRecordingDXFDWGCanvas canvas;
    block->ExportToCanvas(canvas);
    ASSERT_EQ(canvas.Entities.size(), 1u);
    EXPECT_EQ(canvas.Entities[0].Kind, "insert");
    EXPECT_EQ(canvas.Entities[0].Text, "VALVE");
}

TEST(Blocks, CollectingItemsNestedFirst)
{
    TVectPicture inner, outer;
    auto innerItem = SampleItem(inner);
    auto outerItem = std::make_unique<TCatBlockItem>();
    outerItem->Picture = &outer;
    Put(outer.GetDefaultLayer(), new TTestBlock(0, 0, innerItem.get()));
    Put(outer.GetDefaultLayer(), new TTestBlock(40, 0, innerItem.get()));
    std::vector<TCatBlockItem*> items;
    outerItem->CollectBlockItems(items);
    EXPECT_EQ(items, (std::vector<TCatBlockItem*>{innerItem.get(), outerItem.get()}));
}

TEST(Blocks, DrawnAtTheirPlaceOrAsAPlaceholder)
{
    TVectPicture picture;
    auto item = SampleItem(picture);
    TBitmap b;
    b.SetSize(200, 120);
    TCanvas& dc = *b.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect(Rect(0, 0, 200, 120));
    TVectPicture drawing;
    auto* block = Put(drawing.GetDefaultLayer(), new TTestBlock(20, 20, item.get()));
    block->PaintObject(dc, 1);
    RestoreGDIObjects(dc);
    // The rectangle's corners, and nothing outside it.
    EXPECT_NE(dc.GetPixel(20, 20) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NE(dc.GetPixel(120, 45) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NE(dc.GetPixel(70, 70) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(dc.GetPixel(150, 100) & 0xFFFFFF, 0xFFFFFFu);
    // The picture's own objects are back where they were.
    EXPECT_EQ(picture.GetDefaultLayer()->Object(0)->X, 0);
    b.SaveToFile(ScreenshotPath("graph-block.png"));

    TBitmap e;
    e.SetSize(200, 40);
    e.GetCanvas()->Brush->SetColor(clWhite);
    e.GetCanvas()->FillRect(Rect(0, 0, 200, 40));
    TSimpleBlockObject bare(2, 2);
    bare.Draw(*e.GetCanvas(), 1);
    EXPECT_GT(DarkPixels(e), 0);  // the placeholder text
}

// A turned block turns its lines and rectangles with it: at a quarter turn the 100 x 50
// rectangle stands 50 wide and 100 high to the left of the insertion point, and nothing is left
// where the unturned shapes would lie.
TEST(Blocks, ATurnedBlockTurnsItsLinesAndRectangles)
{
    TVectPicture picture;
    Put(picture.GetDefaultLayer(), new TLineObject(1000, 1010, 1080, 1010));
    auto item = SampleItem(picture);
    TBitmap b;
    b.SetSize(220, 160);
    TCanvas& dc = *b.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect(Rect(0, 0, 220, 160));
    TVectPicture drawing;
    auto* block = Put(drawing.GetDefaultLayer(), new TTestBlock(100, 20, item.get(), std::numbers::pi / 2));
    ASSERT_TRUE(block->IsRotated());
    block->PaintObject(dc, 1);
    RestoreGDIObjects(dc);
    b.SaveToFile(ScreenshotPath("graph-block-turned.png"));
    const auto inked = [&](int x, int y) { return (dc.GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFFu; };
    struct Row {
        const char* What;
        TPoint At;
        bool Ink;
    };
    const Row rows[] = {
        {"rectangle: turned left edge", {50, 70}, true},
        {"rectangle: turned far edge", {75, 120}, true},
        {"rectangle: turned near edge", {100, 70}, true},
        {"line: turned, 10 left of the insertion point", {90, 60}, true},
        {"rectangle: where its unturned top edge would be", {150, 20}, false},
        {"rectangle: where its unturned far edge would be", {199, 45}, false},
        {"line: where it would be unturned", {140, 30}, false},
    };
    for (const Row& r : rows) EXPECT_EQ(inked(r.At.X, r.At.Y), r.Ink) << r.What;
    // The picture's own objects are where they were.
    EXPECT_EQ(picture.GetDefaultLayer()->Object(0)->X, 0);
    EXPECT_EQ(picture.GetDefaultLayer()->Object(0)->Y, 10);
}

// ---------------------------------------------------------------- extent, fitting, export

TEST(PictureExtent, CountsShownObjectsOnly)
{
    TVectPicture p;
    EXPECT_EQ(p.GetExtent(false), (TRect{0, 0, 1, 1}));
    TLayer* l = p.GetDefaultLayer();
    Put(l, new TRelativeMirrorVPointObject(-500, -500));
    Put(l, new TRelativeSimpleInsertionPointObject(900, 900));
    EXPECT_EQ(p.GetExtent(false), (TRect{0, 0, 1, 1}));
    auto* a = Put(l, new TLineObject(10, 20, 110, 70));
    auto* hidden = Put(l, new TLineObject(-300, 0, -200, 0));
    hidden->State |= gsNotPainted;
    EXPECT_EQ(p.GetExtent(false), (TRect{10, 20, 110, 70}));
    EXPECT_EQ(p.Extent(), (TSize{100, 50}));

    auto* notPrinted = new TLayer();
    notPrinted->SetName("Notes");
    notPrinted->SetPrintable(false);
    p.AddLayer(notPrinted);
    Put(notPrinted, new TLineObject(500, 500, 600, 600));
    EXPECT_EQ(p.GetExtent(false).Right, 600);
    EnginePrinting = true;
    const TRect printed = p.GetExtent(false);
    EnginePrinting = false;
    EXPECT_EQ(printed.Right, 110);

    a->AssignDrawMode(dmSelected);
    EXPECT_EQ(p.GetExtent(true), (TRect{10, 20, 110, 70}));
}

TEST(PictureExtent, FitPictureRect)
{
    struct TCase {
        int32_t EW, EH;
        TRect In;
        int Margin;
        TRect Out;
        int Result;
    };
    const TCase cases[] = {
        {100, 50, {0, 0, 200, 200}, 0, {0, 0, 200, 100}, 100},
        {10, 10, {0, 0, 200, 200}, 0, {0, 0, 50, 50}, 50},
        {100, 50, {10, 10, 11, 200}, 0, {10, 10, 11, 200}, 0},
        {100, 50, {10, 10, 200, 11}, 0, {10, 10, 200, 11}, 0},
        {100, 100, {0, 0, 100, 100}, 25, {0, 0, 80, 80}, 80},
        {100, 50, {5, 5, 55, 205}, 0, {5, 5, 55, 30}, 30},
    };
    TBitmap b;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.EW * 1000 + c.Margin);
        TVectPicture p;
        Put(p.GetDefaultLayer(), new TRectangleObject(0, 0, c.EW, c.EH));
        TRect r = c.In;
        EXPECT_EQ(FitPictureRect(&p, *b.GetCanvas(), r, c.Margin), c.Result);
        EXPECT_EQ(r, c.Out);
    }
}

TEST(PictureExtent, DrawInRectFillsTheRectangleCentred)
{
    TVectPicture p;
    Put(p.GetDefaultLayer(), new TRectangleObject(1000, 1000, 3000, 2000));
    TBitmap b;
    b.SetSize(120, 120);
    TCanvas& dc = *b.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect(Rect(0, 0, 120, 120));
    const TRect clipBefore = EngineClipRect;
    p.DrawInRect(dc, Rect(10, 10, 110, 110), 0);
    int32_t left = 999, right = -1, top = 999, bottom = -1;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            if ((dc.GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    // 2000 x 1000 into 100 x 100: the full width, half the height, centred.
    EXPECT_NEAR(left, 10, 1);
    EXPECT_NEAR(right, 110, 1);
    EXPECT_NEAR(top, 35, 1);
    EXPECT_NEAR(bottom, 85, 1);
    // The engine's clip rectangle and the canvas mapping are put back.
    EXPECT_EQ(EngineClipRect, clipBefore);
    dc.Pen->SetColor(clBlack);
    dc.MoveTo(0, 119);
    dc.LineTo(5, 119);
    EXPECT_EQ(dc.GetPixel(2, 119) & 0xFFFFFF, 0u);
    b.SaveToFile(ScreenshotPath("graph-draw-in-rect.png"));
}

TEST(PictureExtent, ExportWritesEveryLayer)
{
    TVectPicture p;
    Put(p.GetDefaultLayer(), new TPointObject(5, 6));
    auto* hiddenLayer = new TLayer();
    hiddenLayer->SetName("Hidden");
    hiddenLayer->SetVisible(false);
    p.AddLayer(hiddenLayer);
    Put(hiddenLayer, new TLineObject(0, 0, 10, 0));
    TRecordingDXFDWGCanvas canvas;
    p.ExportToDWGCanvas(canvas);
    int points = 0, lines = 0;
    for (const auto& e : canvas.Entities) {
        if (e.Kind == "point") {
            ++points;
            EXPECT_EQ(e.Values, (std::vector<double>{5, 6}));
        }
        if (e.Kind == "line") ++lines;
    }
    EXPECT_EQ(points, 1);
    EXPECT_EQ(lines + static_cast<int>(canvas.Lines.size()), 1);
}

namespace {

std::vector<uint8_t> FileBytes(const std::string& Name)
{
    std::vector<uint8_t> b;
    if (FILE* f = fopen(Name.c_str(), "rb")) {
        int c;
        while ((c = fgetc(f)) != EOF) b.push_back(static_cast<uint8_t>(c));
        fclose(f);
    }
    return b;
}

void WriteFile(const std::string& Name, const std::string& Text)
{
    FILE* f = fopen(Name.c_str(), "wb");
    fputs(Text.c_str(), f);
    fclose(f);
}

uint32_t U32At(const std::vector<uint8_t>& b, size_t at)
{
    return b.size() < at + 4 ? 0 : b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

}  // namespace

TEST(PictureExport, MetafilesReplaceTheOldFileInOneStep)
{
    const std::string dir = TestTempDir() + "/picture-export";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    TVectPicture p;
    Put(p.GetDefaultLayer(), new TRectangleObject(100, 100, 600, 400));
    const std::string firm = AppFirmText;
    AppFirmText = "Maker";
    struct TPutBack {
        std::string Firm;
        ~TPutBack() { AppFirmText = Firm; }
    } putBack{firm};

    // No extension: an enhanced metafile under ".emf", the maker named as its author.
    std::string name = dir + "/plan";
    ASSERT_TRUE(p.ExportMetafile(name, false));
    EXPECT_EQ(name, dir + "/plan.emf");
    const auto emf = FileBytes(name);
    EXPECT_EQ(U32At(emf, 0), 1u);           // the header record
    EXPECT_EQ(U32At(emf, 40), 0x464D4520u);  // " EMF"
    TMetafile back;
    back.LoadFromFile(name);
    EXPECT_EQ(back.GetWidth(), 501);
    EXPECT_EQ(back.CreatedBy, "Maker");
    EXPECT_EQ(back.Description, "");
    EXPECT_FALSE(back.Records().empty());

    std::string wmf = dir + "/plan.wmf";
    ASSERT_TRUE(p.ExportMetafile(wmf, false));
    EXPECT_EQ(U32At(FileBytes(wmf), 0), 0x9AC6CDD7u);  // placeable

    // With keepBackup the former file stays under its backup name.
    WriteFile(dir + "/old.emf", "former");
    std::string old = dir + "/old.emf";
    ASSERT_TRUE(p.ExportMetafile(old, true));
    const auto kept = FileBytes(BackupFileName(old));
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "former");
    EXPECT_EQ(U32At(FileBytes(old), 0), 1u);

    // A rename that cannot take place keeps what stood there, reports it and leaves no new file.
    std::filesystem::create_directories(dir + "/busy.emf/inside");
    std::string busy = dir + "/busy.emf";
    bool done = true;
    const auto boxes = AnswerMessageBoxes(1, [&] { done = p.ExportMetafile(busy, false); });
    EXPECT_FALSE(done);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("busy.emf"), std::string::npos) << boxes[0];
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/busy.emf/inside"));
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 4);  // plan.emf, plan.wmf, old.emf and its backup
}

TEST(PictureExport, MetafileHoldsThePictureNotItsRelativePoints)
{
    // The points as plain crosses: with the system blocks loaded they take their symbols' frames,
    // which an earlier test may or may not have cleared.
    TCatBlockItem* symbols[rpsCount];
    std::copy(std::begin(RelativePointSymbols), std::end(RelativePointSymbols), std::begin(symbols));
    std::fill(std::begin(RelativePointSymbols), std::end(RelativePointSymbols), nullptr);
    struct TPutBack {
        TCatBlockItem** Saved;
        ~TPutBack() { std::copy(Saved, Saved + rpsCount, std::begin(RelativePointSymbols)); }
    } putBack{symbols};
    TVectPicture p;
    Put(p.GetDefaultLayer(), new TLineObject(0, 0, 200, 100));
    Put(p.GetDefaultLayer(), new TRelativeConnectionPointObject(200, 0));
    TMetafile mf;
    p.PaintToMetafileGraphic(mf);
    EXPECT_EQ(mf.GetWidth(), 201);
    EXPECT_EQ(mf.GetHeight(), 101);
    EXPECT_FALSE(EngineMetafileOutput);
    TBitmap b;
    b.SetSize(201, 101);
    b.GetCanvas()->Brush->SetColor(clWhite);
    b.GetCanvas()->FillRect(Rect(0, 0, 201, 101));
    mf.Draw(*b.GetCanvas(), Rect(0, 0, 201, 101));
    // The diagonal is there; the relative point's cross at the top right is not.
    EXPECT_GT(DarkPixels(b), 150);
    int32_t topRight = 0;
    for (int y = 0; y < 6; ++y)
        for (int x = 190; x < 201; ++x) topRight += (b.GetCanvas()->GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_EQ(topRight, 0);
}

namespace {

class TFakePrinters : public TPrinterSystem {
public:
    explicit TFakePrinters(std::vector<std::string> Names) : FNames(std::move(Names)) {}
    std::vector<std::string> PrinterNames() override { return FNames; }
    std::vector<TPrinterPaper> Papers(int) override { return {}; }
    std::vector<TPrinterPaper> Bins(int) override { return {}; }

private:
    std::vector<std::string> FNames;
};

}  // namespace

TEST(PictureExport, PlotNeedsAPrinter)
{
    TVectPicture p;
    int fired = 0, shown = 0;
    p.OnPlot = [&](TVectPicture*, bool& UseDefault) {
        ++fired;
        UseDefault = fired > 1;
    };
    struct TPreviews : TPlotPreviewServices {
        TVectPicture* Expected = nullptr;
        int* Shown = nullptr;
        void ShowPlotPreview(TVectPicture& Picture) override
        {
            EXPECT_EQ(&Picture, Expected);
            ++*Shown;
        }
    } previews;
    previews.Expected = &p;
    previews.Shown = &shown;
    TPlotPreviewServices* installed = SetPlotPreviewServices(&previews);
    SetPrinterSystem(std::make_unique<TFakePrinters>(std::vector<std::string>{}));
    const bool silent = SilentMode;
    SilentMode = false;
    const auto boxes = AnswerMessageBoxes(1, [&] { EXPECT_FALSE(p.Plot()); });
    SilentMode = silent;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(LoadStr(2944).substr(0, 20)), std::string::npos);
    EXPECT_EQ(fired, 0);

    SetPrinterSystem(std::make_unique<TFakePrinters>(std::vector<std::string>{"Office"}));
    EXPECT_TRUE(p.Plot());  // the event takes the plotting over
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(p.Plot());
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(shown, 1);

    // The plot data's own event is asked after the picture's and may take the plotting over.
    TVectPicturesPlotData data(nullptr);
    data.AddPicture(&p);
    int dataFired = 0;
    data.OnPlot = [&](TObject* Sender, bool& UseDefault) {
        EXPECT_EQ(Sender, &data);
        UseDefault = ++dataFired > 1;
    };
    EXPECT_TRUE(p.Plot());
    EXPECT_EQ(dataFired, 1);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(p.Plot());
    EXPECT_EQ(shown, 2);
    p.OnPlot = [&](TVectPicture*, bool& UseDefault) { UseDefault = false; };
    EXPECT_TRUE(p.Plot());
    EXPECT_EQ(dataFired, 2) << "the picture's event took it over first";
    data.RemovePicture(&p);
    SetPrinterSystem(nullptr);
    SetPlotPreviewServices(installed);
}

TEST(PictureExport, PlotFormatAsksThePictureThenItsPlotData)
{
    SetPrinterSystem(std::make_unique<TFakePrinters>(std::vector<std::string>{"Office"}));
    TVectPicture p;
    std::vector<std::string> asked;
    bool pictureKeeps = true;
    p.OnPlotFormat = [&](TVectPicture* Sender, bool& UseDefault) {
        EXPECT_EQ(Sender, &p);
        asked.push_back("picture");
        UseDefault = pictureKeeps;
    };
    p.PlotFormat();  // no plot data: the picture's event alone
    EXPECT_EQ(asked, std::vector<std::string>{"picture"});

    TVectPicturesPlotData data(nullptr);
    data.AddPicture(&p);
    // The plot data's event keeps its dialog from opening.
    data.OnPlotFormat = [&](TObject*, bool& UseDefault) {
        asked.push_back("plot data");
        UseDefault = false;
    };
    asked.clear();
    p.PlotFormat();
    EXPECT_EQ(asked, (std::vector<std::string>{"picture", "plot data"}));
    pictureKeeps = false;
    asked.clear();
    p.PlotFormat();
    EXPECT_EQ(asked, std::vector<std::string>{"picture"});
    data.RemovePicture(&p);
    SetPrinterSystem(nullptr);
}

TEST(PointObjects, AFreedObjectLeavesItsConnectors)
{
    TConnector a(0, 0), b(10, 0);
    auto* line = new TCountingLine(0, 0, 10, 0);
    TCountingLine other(0, 0, 5, 5);
    a.AddSubObject(line);
    a.AddSubObject(&other);
    b.AddSubObject(line);
    delete line;  // freed without being taken off
    EXPECT_EQ(a.ConnectedCount(), 1);
    EXPECT_EQ(b.ConnectedCount(), 0);
    EXPECT_GE(other.Notices, 2);
    a.RemoveSubObject(&other);
    EXPECT_EQ(a.ConnectedCount(), 0);
}

// A connection search for a pipe-like object measures a block by its frame only: a point inside
// the frame of a block measured on its shapes is not near it then; other objects still measure
// the shapes.
TEST(Blocks, PipeLikeObjectsSeeNoBlockInteriors)
{
    TVectPicture picture;
    auto item = SampleItem(picture);
    item->Flags |= TCatBlockItem::bfPrecDistCalc;
    TVectPicture drawing;
    drawing.EnsureDefaultLayer();
    auto* block = Put(drawing.GetDefaultLayer(), new TTestBlock(0, 0, item.get()));
    ASSERT_LE(block->DistanceTo(50, 3, false, false), 3) << "inside the frame: measured on the drawn shapes";
    struct TAsker : TGraphObject {
        std::bitset<256> Kinds;
        TAsker(uint8_t Kind, int32_t BlockKind) : TGraphObject(0, 0)
        {
            ObjClass = Kind;
            Kinds.set(static_cast<size_t>(KindFilterCode(BlockKind)));
        }
        std::bitset<256> ConnectKinds() const override { return Kinds; }
    };
    struct {
        uint8_t Kind;
        bool Finds;
    } cases[] = {{2, true}, {65, true}, {66, false}, {69, false}, {70, true}, {86, false}, {90, false}, {91, true}};
    for (auto& c : cases) {
        TAsker asker(c.Kind, block->ObjClass);
        EXPECT_EQ(drawing.FindConnectionTarget(50, 3, 6, true, &asker) == block, c.Finds) << int(c.Kind);
        EXPECT_FALSE(SearchWithoutBlockInteriors);
    }
}
