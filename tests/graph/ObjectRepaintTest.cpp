// How a change of one object reaches a drawing window: only the object's place is painted again
// (its box grown by the region's margins), an erased object's pixels go and come back, a pen
// that changes the object's size repaints its old and new place, the highlighted looks are drawn
// at once, and many grips are wiped as one box.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "common/TestUtil.h"
#include "graph/DrawWnd.h"
#include "graph/DrawWndConfig.h"
#include "graph/DimAidObjects.h"
#include "graph/DrawWndFixture.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/GraphObject.h"
#include "graph/GroupObject.h"
#include "graph/LabelObjects.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "graph/Selector.h"
#include "graph/TextObjects.h"
#include "graph/Units.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"

namespace {

// A filled square whose half side is ten times its pen width: a wider pen makes it larger.
class TPenSizedSquare : public TGraphObject {
public:
    TPenSizedSquare(int32_t x, int32_t y) : TGraphObject(x, y) {}
    virtual int32_t Half() { return 10 * std::max(EffectivePenWidth(), 1); }
    void Draw(TCanvas& DC, double) override { DC.Rectangle(X - Half(), Y - Half(), X + Half(), Y + Half()); }
    void AddBounds(TUpdateRegion& Region) override
    {
        TGraphObject::AddBounds(Region);
        Region.AddRect(X - Half(), Y - Half(), X + Half(), Y + Half(), 0);
    }
    bool IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool) override
    {
        return X - Half() <= X2 && X + Half() >= X1 && Y - Half() <= Y2 && Y + Half() >= Y1;
    }
};

// A square of half side 10, 30 while it is linked to another object; its class asks for a
// repaint when its link changes.
class TLinkSizedSquare : public TPenSizedSquare {
public:
    using TPenSizedSquare::TPenSizedSquare;
    int32_t RegistrationCode() const override { return 0x20000000 | 990; }
    int32_t Half() override { return GetLinkedObject() ? 30 : 10; }
};

// A square of half side 10 that an edit makes four times larger.
class TGrowingSquare : public TPenSizedSquare {
public:
    using TPenSizedSquare::TPenSizedSquare;
    int32_t Half() override { return Grown ? 40 : 10; }
    bool Edit(TDrawWnd*) override
    {
        Grown = true;
        return true;
    }
    bool Grown = false;
};

class TQuietLabel : public TLabelOwnedByGraphObject {
public:
    TQuietLabel() : TLabelOwnedByGraphObject(0, 0, 0, 0) {}
    void Draw(TCanvas&, double) override {}
};

struct ObjectRepaint : DrawWndTest {
    // Without grid dots, which a whole paint draws over the objects and a drawing of one object
    // does not.
    TDrawWndConfig Config{nullptr};
    TLayer* Layer = nullptr;
    // The invalid rectangles of the paints the window received.
    std::vector<TRect> Paints;

    void SetUp() override
    {
        DrawWndTest::SetUp();
        Config.SetShowGrid(false);
        Wnd->SetDrawConfig(&Config);
        ViewAroundOrigin();
        Layer = Picture->GetDefaultLayer();
        Wnd->OnPaint = [this](TObject*, TCanvas&, const TRect& r) { Paints.push_back(r); };
    }
    void TearDown() override
    {
        // The window goes before the settings it uses.
        Form.reset();
        DrawWndTest::TearDown();
    }
    // Paints everything as it stands and forgets the paints so far.
    void Settle()
    {
        Wnd->Repaint();
        Application->ProcessMessages();
        Paints.clear();
    }
    // What a paint of the whole window shows now.
    std::unique_ptr<TBitmap> FullPaint()
    {
        Wnd->Invalidate();
        Wnd->Update();
        return Pixels();
    }
    // The client rectangle a box of drawing units is invalidated as: 9 units and 5 pixels wider.
    TRect Invalidated(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const
    {
        const TPoint a = Wnd->DrawingToClient({x1 - 9, y1 - 9}), b = Wnd->DrawingToClient({x2 + 9, y2 + 9});
        return TRect{a.X - 5, a.Y - 5, b.X + 5, b.Y + 5};
    }
    TColor At(TBitmap& b, int32_t x, int32_t y) const
    {
        const TPoint p = Wnd->DrawingToClient({x, y});
        return b.GetPixel(p.X, p.Y);
    }
    // The client rectangle an object's box is invalidated as.
    TRect InvalidatedBox(TGraphObject& Object) const
    {
        TUpdateRegion r;
        Object.AddBounds(r);
        return Invalidated(r.MinX, r.MinY, r.MaxX, r.MaxY);
    }
};

TEST_F(ObjectRepaint, APenThatResizesTheObjectRepaintsItsOldAndNewPlaceOnly)
{
    struct Row {
        const char* What;
        int32_t From, To;
        int32_t Half;  // of the larger of the two squares
    };
    const Row rows[] = {
        {"growing", 1, 5, 50},
        {"shrinking", 5, 1, 50},
    };
    for (const Row& r : rows) {
        auto* square = new TPenSizedSquare(0, 0);
        Layer->Add(square);
        square->SetPenWidth(r.From);
        auto* far = new TRectangleObject(150, 100, 200, 150);
        Layer->Add(far);
        Settle();
        square->SetPenWidth(r.To);
        ASSERT_EQ(Paints.size(), 1u) << r.What;
        EXPECT_EQ(Paints[0], Invalidated(-r.Half, -r.Half, r.Half, r.Half)) << r.What;
        // The far rectangle was not painted again; what shows is what a whole paint shows.
        const TPoint corner = Wnd->DrawingToClient({150, 100});
        EXPECT_TRUE(corner.X >= Paints[0].Right || corner.Y >= Paints[0].Bottom) << r.What;
        auto changed = Pixels();
        auto full = FullPaint();
        EXPECT_TRUE(SamePixels(*changed, *full)) << r.What;
        Layer->Clear();
    }
    // Held updates repaint nothing.
    auto* square = new TPenSizedSquare(0, 0);
    Layer->Add(square);
    Settle();
    Picture->BeginUpdate();
    square->SetPenWidth(4);
    square->SetPenColor(clRed);
    Picture->EndUpdate();
    EXPECT_TRUE(Paints.empty());
}

TEST_F(ObjectRepaint, EachFurtherWindowSeesTheBoxWiderOnceMore)
{
    auto* second = new TDrawWnd(Form.get());
    second->SetParent(Form.get());
    second->SetBounds(0, 410, 300, 100);
    second->SetDrawConfig(&Config);
    second->SetPicture(Picture.get());
    second->SetView(-150, -50, 150, 50);
    std::vector<TRect> secondPaints;
    second->OnPaint = [&](TObject*, TCanvas&, const TRect& r) { secondPaints.push_back(r); };
    auto* square = new TPenSizedSquare(0, 0);
    Layer->Add(square);
    Settle();
    second->Repaint();
    secondPaints.clear();
    square->SetPenWidth(2);
    ASSERT_EQ(Paints.size(), 1u);
    EXPECT_EQ(Paints[0], Invalidated(-20, -20, 20, 20));
    ASSERT_EQ(secondPaints.size(), 1u);
    const TPoint a = second->DrawingToClient({-38, -38}), b = second->DrawingToClient({38, 38});
    EXPECT_EQ(secondPaints[0], TRect(a.X - 5, a.Y - 5, b.X + 5, b.Y + 5));
}

TEST_F(ObjectRepaint, AnErasedObjectGoesWithItsLabelsAndComesBack)
{
    auto* below = new TRectangleObject(-60, -60, 20, 20);
    auto* top = new TRectangleObject(-20, -20, 60, 60);
    Layer->Add(below);
    Layer->Add(top);
    top->FlagWord |= gfHasOwnedLabels;
    auto* label = new TQuietLabel;
    top->AddSubObject(label);
    Settle();
    auto shown = Pixels();
    ASSERT_NE(At(*shown, 60, 0), clWhite);
    ASSERT_NE(At(*shown, -20, 0), clWhite);

    top->EraseNow();
    EXPECT_EQ(top->GetDrawMode(), dmErased);
    EXPECT_EQ(label->GetDrawMode(), dmErased);
    ASSERT_EQ(Paints.size(), 1u);
    EXPECT_EQ(Paints[0], Invalidated(-20, -20, 60, 60));
    auto erased = Pixels();
    // The top rectangle's right edge is gone; the edges of the one below it are still there,
    // also where the erased one covered them.
    EXPECT_EQ(At(*erased, 60, 0), clWhite);
    EXPECT_NE(At(*erased, 20, 0), clWhite);
    EXPECT_NE(At(*erased, 0, 20), clWhite);
    EXPECT_TRUE(SamePixels(*erased, *FullPaint()));

    Paints.clear();
    top->ShowNow();
    EXPECT_EQ(top->GetDrawMode(), dmNormal);
    EXPECT_EQ(label->GetDrawMode(), dmNormal);
    // Drawn at once, without a paint of the window.
    EXPECT_TRUE(Paints.empty());
    auto back = Pixels();
    EXPECT_TRUE(SamePixels(*back, *shown));

    // Through the draw mode, as the visibility does it.
    top->SetDrawMode(dmErased);
    EXPECT_EQ(At(*Pixels(), 60, 0), clWhite);
    top->SetDrawMode(dmNormal);
    EXPECT_TRUE(SamePixels(*Pixels(), *shown));
}

TEST_F(ObjectRepaint, HighlightedLooksAreDrawnAtOnce)
{
    auto* rect = new TRectangleObject(-40, -40, 40, 40);
    Layer->Add(rect);
    Settle();
    const TColor plain = At(*Pixels(), 40, 0);
    ASSERT_NE(plain, GlobalDrawConfig->SelectedObjectColor);

    rect->SetDrawMode(dmSelected);
    EXPECT_TRUE(Picture->IsSelected(rect));
    EXPECT_EQ(At(*Pixels(), 40, 0), GlobalDrawConfig->SelectedObjectColor);
    // A selected object does not take the found look.
    rect->SetDrawMode(dmFound);
    EXPECT_EQ(rect->GetDrawMode(), dmSelected);
    rect->SetDrawMode(dmNormal);
    EXPECT_FALSE(Picture->IsSelected(rect));
    EXPECT_EQ(At(*Pixels(), 40, 0), plain);
    rect->SetDrawMode(dmFound);
    EXPECT_EQ(At(*Pixels(), 40, 0), GlobalDrawConfig->FoundObjectColor);
    // None of it painted the window again.
    EXPECT_TRUE(Paints.empty());

    // A colour of the object's own is drawn at once too.
    rect->SetDrawMode(dmNormal);
    rect->SetPenColor(clLime);
    EXPECT_EQ(At(*Pixels(), 40, 0), clLime);
    EXPECT_TRUE(Paints.empty());
}

TEST_F(ObjectRepaint, ManyGripsAreWipedAsOneBox)
{
    auto* rect = new TRectangleObject(-100, -80, 100, 80);
    Layer->Add(rect);
    Picture->SelectObject(rect, false);
    Picture->CreateSelectorsForSingle();
    ASSERT_GE(Picture->GetSelectorsLayer()->Count(), 4);
    Settle();
    auto withGrips = Pixels();

    Picture->ClearSelectors();
    EXPECT_EQ(Picture->GetSelectorsLayer()->Count(), 0);
    // One paint for all of them, smaller than the window.
    ASSERT_EQ(Paints.size(), 1u);
    EXPECT_LT(Paints[0].Width(), Wnd->ClientWidth());
    auto cleared = Pixels();
    EXPECT_FALSE(SamePixels(*withGrips, *cleared));
    EXPECT_TRUE(SamePixels(*cleared, *FullPaint()));
}

TEST_F(ObjectRepaint, APictureDrawnIntoARectangleShowsEveryObjectNormal)
{
    auto* selected = new TRectangleObject(-100, -50, 0, 50);
    auto* found = new TRectangleObject(20, -50, 120, 50);
    Layer->Add(selected);
    Layer->Add(found);
    selected->SetDrawMode(dmSelected);
    Picture->SetFoundObject(found);
    ASSERT_EQ(found->GetDrawMode(), dmFound);
    TBitmap b;
    b.SetSize(120, 120);
    TCanvas& dc = *b.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect(Rect(0, 0, 120, 120));
    Picture->DrawInRect(dc, Rect(0, 0, 120, 120), 10);
    int lit = 0, plain = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x) {
            const TColor c = b.GetPixel(x, y);
            lit += c == GlobalDrawConfig->SelectedObjectColor || c == GlobalDrawConfig->FoundObjectColor;
            plain += c != clWhite;
        }
    EXPECT_EQ(lit, 0);
    EXPECT_GT(plain, 0);
    // The looks are the objects' own again afterwards.
    EXPECT_FALSE(DrawAllNormal);
    EXPECT_EQ(selected->GetDrawMode(), dmSelected);
    EXPECT_EQ(found->GetDrawMode(), dmFound);
}

TEST_F(ObjectRepaint, APartHiddenByItsOwnerReadsErasedAndDoesNotShow)
{
    struct Row {
        const char* What;
        bool NotPainted;
        int32_t GroupKind, OuterKind;  // 0: no such group
        bool Hidden;
    };
    const Row rows[] = {
        {"in an ordinary group", false, 40, 0, false},
        {"marked as not painted", true, 40, 0, true},
        {"in a group of the hiding kind", false, 102, 0, true},
        {"in a group inside one of the hiding kind, by its higher code", false, 40, 172, true},
    };
    for (const Row& r : rows) {
        auto* rect = new TRectangleObject(-40, -40, 40, 40);
        Layer->Add(rect);
        if (r.NotPainted) rect->State |= gsNotPainted;
        if (r.GroupKind) {
            auto* group = new TGroupObject({rect});
            group->ObjClass = r.GroupKind;
            Picture->GetGroupsLayer()->Add(group);
            if (r.OuterKind) {
                auto* outer = new TGroupObject({group});
                outer->ObjClass = r.OuterKind;
                Picture->GetGroupsLayer()->Add(outer);
            }
        }
        EXPECT_EQ(rect->IsHiddenByOwner(), r.Hidden) << r.What;
        EXPECT_EQ(rect->GetDrawMode(), r.Hidden ? dmErased : dmNormal) << r.What;
        EXPECT_EQ(rect->StoredDrawMode(), dmNormal) << r.What;
        EXPECT_EQ(At(*FullPaint(), 40, 0) == clWhite, r.Hidden) << r.What;
        Picture->GetGroupsLayer()->Clear();
        Layer->Clear();
    }
}

TEST_F(ObjectRepaint, TheFoundLookIsRepaintedAndGivenBack)
{
    auto* rect = new TRectangleObject(-40, -40, 40, 40);
    Layer->Add(rect);
    Settle();
    auto shown = Pixels();
    const TColor plain = At(*shown, 40, 0);

    // A small object has its place repainted.
    Picture->SetFoundObject(rect);
    ASSERT_EQ(Paints.size(), 1u);
    EXPECT_EQ(Paints[0], InvalidatedBox(*rect));
    EXPECT_EQ(At(*Pixels(), 40, 0), GlobalDrawConfig->FoundObjectColor);
    Paints.clear();
    Picture->SetFoundObject(nullptr);
    EXPECT_EQ(rect->GetDrawMode(), dmNormal);
    EXPECT_EQ(Paints.size(), 1u);
    EXPECT_TRUE(SamePixels(*Pixels(), *shown));

    // A selected one is found and selected, and stays selected when the pointer leaves it.
    Picture->SelectObject(rect, false);
    Settle();
    Picture->SetFoundObject(rect);
    EXPECT_EQ(At(*Pixels(), 40, 0), GlobalDrawConfig->FoundSelObjectColor);
    Picture->SetFoundObject(nullptr);
    EXPECT_EQ(rect->GetDrawMode(), dmSelected);
    EXPECT_TRUE(Picture->IsSelected(rect));
    EXPECT_EQ(At(*Pixels(), 40, 0), GlobalDrawConfig->SelectedObjectColor);
    Picture->ClearSelection(nullptr, false);

    // A large one draws itself at once, without a paint of the window.
    auto* line = new TLineObject(-2000, 100, 2000, 100);
    Layer->Add(line);
    Settle();
    ASSERT_NE(At(*Pixels(), 0, 100), GlobalDrawConfig->FoundObjectColor);
    Picture->SetFoundObject(line);
    EXPECT_TRUE(Paints.empty());
    EXPECT_EQ(At(*Pixels(), 0, 100), GlobalDrawConfig->FoundObjectColor);
    EXPECT_EQ(At(*Pixels(), 40, 0), plain);
}

// A large found object draws itself at once over the grips of the selection, which are drawn
// again on top; while the found object is replaced, what its repaint sets off asks in vain for
// another found object or hot grip.
TEST_F(ObjectRepaint, TheFoundObjectIsReplacedAloneAndLeavesTheGripsOnTop)
{
    auto* upright = new TLineObject(0, -50, 0, 50);
    auto* across = new TLineObject(-2000, 50, 2000, 50);
    auto* small = new TRectangleObject(-150, -150, -120, -120);
    Layer->Add(upright);
    Layer->Add(across);
    Layer->Add(small);
    Picture->SelectObject(upright, false);
    Picture->CreateSelectorsForSingle();
    ASSERT_GT(Picture->SelectorCount(), 0);
    Settle();
    const TColor grip = At(*Pixels(), 0, 50);
    ASSERT_NE(grip, At(*Pixels(), 20, 50)) << "a grip stands on the line's end";

    Picture->SetFoundObject(across);
    EXPECT_EQ(At(*Pixels(), 20, 50), GlobalDrawConfig->FoundObjectColor);
    EXPECT_EQ(At(*Pixels(), 0, 50), grip) << "the grip is drawn again over the found line";
    EXPECT_TRUE(SamePixels(*Pixels(), *FullPaint()));

    TSelector* hot = Picture->GetSelector(1);
    Wnd->OnPaint = [&](TObject*, TCanvas&, const TRect&) {
        Picture->SetHotSelector(hot);
        Picture->SetFoundObject(upright);
    };
    Picture->SetFoundObject(small);
    Wnd->OnPaint = nullptr;
    EXPECT_EQ(Picture->GetFoundObject(), small);
    EXPECT_EQ(Picture->GetHotSelector(), nullptr);
    Picture->SetHotSelector(hot);
    EXPECT_EQ(Picture->GetHotSelector(), hot);
    Picture->SetFoundObject(nullptr);
}

// Changes of one object's look that are not a pen's or a font's paint only its place: a grid's
// spacing (its own area), a text turned upright by its grip (the place it leaves and the place
// it takes), an edit that resizes the object (before and after). Another object far away is not
// painted, and the window shows what a whole paint shows.
TEST_F(ObjectRepaint, GridSpacingTextTurnAndEditPaintOnlyTheirPlace)
{
    auto* far = new TRectangleObject(150, 100, 200, 150);
    Layer->Add(far);
    auto* grid = new TDimAidGrid(-60, -40, 60, 40);
    auto* text = new TTextObject0(-100, 0);
    auto* square = new TGrowingSquare(0, 0);
    struct Row {
        const char* What;
        TGraphObject* Object;
        std::function<void()> Change;
    } rows[] = {
        {"grid spacing", grid, [&] { grid->SetGridDeltaXm(0.25); }},
        {"text turned", text, [&] { text->MoveSelector(2, -100, 80, 0, 0, 80); }},
        {"edit", square, [&] { Wnd->EditObject(square); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.What);
        Layer->Add(r.Object);
        Settle();
        TUpdateRegion place;
        r.Object->AddBounds(place);
        r.Change();
        r.Object->AddBounds(place);
        ASSERT_FALSE(Paints.empty());
        const TRect within = Invalidated(place.MinX, place.MinY, place.MaxX, place.MaxY);
        const TPoint corner = Wnd->DrawingToClient({150, 100});
        for (const TRect& p : Paints) {
            EXPECT_TRUE(p.Left >= within.Left && p.Top >= within.Top && p.Right <= within.Right && p.Bottom <= within.Bottom)
                << p.Left << "," << p.Top << " " << p.Right << "," << p.Bottom;
            EXPECT_TRUE(corner.X >= p.Right || corner.Y >= p.Bottom) << "the far object is not painted";
        }
        EXPECT_TRUE(SamePixels(*Pixels(), *FullPaint()));
    }
    EXPECT_EQ(grid->GridDeltaX, 25);
    EXPECT_TRUE(text->IsVertical());
    EXPECT_TRUE(square->Grown);
}

TEST_F(ObjectRepaint, ALinkChangeRepaintsAClassWhoseLookFollowsIt)
{
    auto* square = new TLinkSizedSquare(0, 0);
    auto* partner = new TRectangleObject(150, 100, 200, 150);
    Layer->Add(square);
    Layer->Add(partner);
    Settle();
    // Also while the picture holds its painting back; the partner's class asks for nothing.
    Picture->BatchPaint = true;
    square->SetLinkedObject(partner);
    EXPECT_TRUE(Picture->BatchPaint);
    Picture->BatchPaint = false;
    ASSERT_EQ(Paints.size(), 1u);
    EXPECT_EQ(Paints[0], Invalidated(-30, -30, 30, 30));
    EXPECT_NE(At(*Pixels(), -30, 0), clWhite);
    // Unlinked: the larger old place is repainted too.
    Paints.clear();
    square->SetLinkedObject(nullptr);
    ASSERT_EQ(Paints.size(), 1u);
    EXPECT_EQ(Paints[0], Invalidated(-30, -30, 30, 30));
    EXPECT_EQ(At(*Pixels(), -30, 0), clWhite);
    EXPECT_TRUE(SamePixels(*Pixels(), *FullPaint()));
}

}  // namespace
