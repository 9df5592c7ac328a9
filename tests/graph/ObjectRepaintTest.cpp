// How a change of one object reaches a drawing window: only the object's place is painted again
// (its box grown by the region's margins), an erased object's pixels go and come back, a pen
// that changes the object's size repaints its old and new place, the highlighted looks are drawn
// at once, and many grips are wiped as one box.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/TestUtil.h"
#include "graph/DrawWnd.h"
#include "graph/DrawWndConfig.h"
#include "graph/DrawWndFixture.h"
#include "graph/GlobalDrawConfig.h"
#include "graph/GraphObject.h"
#include "graph/LabelObjects.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"

namespace {

// A filled square whose half side is ten times its pen width: a wider pen makes it larger.
class TPenSizedSquare : public TGraphObject {
public:
    TPenSizedSquare(int32_t x, int32_t y) : TGraphObject(x, y) {}
    int32_t Half() const { return 10 * std::max(EffectivePenWidth(), 1); }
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

}  // namespace
