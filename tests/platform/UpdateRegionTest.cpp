// Update regions: a window paints again only what was invalidated, the paint's canvas is clipped
// to it, and scrolling moves pixels and paints only the strip it uncovered. The paints come
// from the toolkit's own paint events.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gui/Forms.h"
#include "platform/gui/Scrolling.h"

namespace {

TColor PaintColor(int n) { return RGB((n * 67 + 30) & 0xFF, (n * 29 + 90) & 0xFF, (n * 113 + 10) & 0xFF); }

// Fills everything it may in a colour of its own for each paint and records the canvas's
// clip rectangle, so that the pixels of that colour are the painted area.
class TPaintRecorder : public TCustomControl {
public:
    explicit TPaintRecorder(TComponent* owner) : TCustomControl(owner) { ControlStyle |= csOpaque; }
    std::vector<TRect> Clips;
    int Paints() const { return static_cast<int>(Clips.size()); }
    TColor Last() const { return PaintColor(Paints()); }

protected:
    void Paint() override
    {
        Clips.push_back(Canvas()->GetClipRect());
        Canvas()->Brush->SetColor(PaintColor(Paints()));
        Canvas()->FillRect(Rect(-100, -100, 1000, 1000));
    }
};

class TGraphicRecorder : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    int Paints = 0;

protected:
    void Paint() override
    {
        ++Paints;
        Canvas()->Brush->SetColor(clBlue);
        Canvas()->FillRect(Rect(0, 0, GetWidth(), GetHeight()));
    }
};

struct TShownRecorder {
    TForm Form{nullptr};
    TPaintRecorder* W;
    explicit TShownRecorder(int width = 100, int height = 80)
    {
        Form.SetBounds(0, 0, 300, 200);
        W = new TPaintRecorder(&Form);
        W->SetParent(&Form);
        W->SetBounds(0, 0, width, height);
        Form.Show();
        Application->ProcessMessages();
    }
    // Pixels of the colour in the window's back buffer, inside r.
    int Count(TColor c, TRect r)
    {
        TBitmap shown;
        CopyClientPixels(W, shown);
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (shown.GetPixel(x, y) == c) ++n;
        return n;
    }
    int Count(TColor c) { return Count(c, W->GetClientRect()); }
};

} // namespace

TEST(UpdateRegion, OnlyTheInvalidatedPartsArePaintedAndTheCanvasClipsToThem)
{
    TShownRecorder s;
    TPaintRecorder& w = *s.W;
    ASSERT_EQ(w.Paints(), 1);
    EXPECT_EQ(w.Clips.back(), Rect(0, 0, 100, 80)) << "the first paint paints everything";
    EXPECT_EQ(s.Count(w.Last()), 100 * 80);

    w.InvalidateRect(Rect(10, 10, 30, 20));
    w.InvalidateRect(Rect(50, 40, 60, 70));
    Application->ProcessMessages();
    ASSERT_EQ(w.Paints(), 2) << "both parts in one paint";
    EXPECT_EQ(w.Clips.back(), Rect(10, 10, 60, 70)) << "ClipRect answers the bounds of the dirty region";
    EXPECT_EQ(s.Count(w.Last()), 20 * 10 + 10 * 30) << "only the two rectangles, not their bounds";
    EXPECT_EQ(s.Count(w.Last(), Rect(10, 10, 30, 20)), 200);

    TRegion region(Rect(0, 0, 5, 5));
    region.Unite(Rect(95, 75, 120, 90));
    w.InvalidateRegion(region);
    w.Update();
    ASSERT_EQ(w.Paints(), 3);
    EXPECT_EQ(s.Count(w.Last()), 25 + 25) << "a region is clipped to the client area";

    w.Update();
    Application->ProcessMessages();
    EXPECT_EQ(w.Paints(), 3) << "nothing invalid, nothing painted";

    w.Invalidate();
    Application->ProcessMessages();
    EXPECT_EQ(w.Clips.back(), Rect(0, 0, 100, 80));
    EXPECT_EQ(s.Count(w.Last()), 100 * 80);
}

TEST(UpdateRegion, AGraphicControlInvalidatesItsBoundsOnly)
{
    TShownRecorder s;
    TPaintRecorder& w = *s.W;
    auto* a = new TGraphicRecorder(&s.Form);
    a->SetBounds(10, 10, 20, 15);
    a->SetParent(&w);
    auto* b = new TGraphicRecorder(&s.Form);
    b->SetBounds(60, 40, 10, 10);
    b->SetParent(&w);
    Application->ProcessMessages();
    const int paints = w.Paints(), bPaints = b->Paints;

    a->Invalidate();
    Application->ProcessMessages();
    ASSERT_EQ(w.Paints(), paints + 1);
    EXPECT_EQ(w.Clips.back(), Rect(10, 10, 30, 25)) << "the parent paints under the control only";
    EXPECT_EQ(b->Paints, bPaints) << "a sibling elsewhere is not painted";

    // Moving paints the old and the new place.
    a->SetBounds(12, 10, 20, 15);
    Application->ProcessMessages();
    EXPECT_EQ(w.Clips.back(), Rect(10, 10, 32, 25));
    EXPECT_EQ(b->Paints, bPaints);

    b->Hide();
    Application->ProcessMessages();
    EXPECT_EQ(w.Clips.back(), Rect(60, 40, 70, 50)) << "hiding uncovers its bounds";
}

TEST(UpdateRegion, ScrollWindowMovesPixelsAndPaintsOnlyTheUncoveredStrip)
{
    TShownRecorder s;
    TPaintRecorder& w = *s.W;
    const TColor first = w.Last();

    ScrollWindow(&w, 0, -10);
    w.Update();
    ASSERT_EQ(w.Paints(), 2);
    EXPECT_EQ(w.Clips.back(), Rect(0, 70, 100, 80));
    EXPECT_EQ(s.Count(w.Last()), 100 * 10) << "only the uncovered strip is painted";
    EXPECT_EQ(s.Count(first, Rect(0, 0, 100, 70)), 100 * 70) << "the rest kept its pixels";

    // A rectangle of the client area scrolls alone; what waited to be painted in it moves along.
    const TColor second = w.Last();
    w.InvalidateRect(Rect(0, 30, 10, 35));
    ScrollWindow(&w, 4, 5, Rect(0, 20, 100, 60));
    w.Update();
    ASSERT_EQ(w.Paints(), 3);
    const TColor third = w.Last();
    EXPECT_EQ(s.Count(third), 100 * 5 + 4 * 35 + 10 * 5) << "the uncovered L and the moved dirty part";
    EXPECT_EQ(s.Count(third, Rect(0, 20, 100, 25)), 100 * 5);
    EXPECT_EQ(s.Count(third, Rect(4, 35, 14, 40)), 10 * 5) << "the dirty part moved with the pixels";
    EXPECT_EQ(s.Count(first, Rect(0, 0, 100, 20)), 100 * 20) << "nothing outside the rectangle changed";
    EXPECT_EQ(s.Count(first, Rect(0, 60, 100, 70)), 100 * 10);
    EXPECT_EQ(s.Count(second, Rect(0, 70, 100, 80)), 100 * 10);
}

TEST(UpdateRegion, RegionsUniteIntersectAndMove)
{
    TRegion r(Rect(0, 0, 10, 10));
    r.Unite(Rect(5, 5, 15, 15));
    EXPECT_EQ(r.Area(), 175);
    EXPECT_EQ(r.BoundsRect(), Rect(0, 0, 15, 15));
    EXPECT_TRUE(r.Contains({12, 12}));
    EXPECT_FALSE(r.Contains({12, 2}));
    r.Subtract(Rect(0, 0, 15, 5));
    EXPECT_EQ(r.Area(), 175 - 50);
    r.Offset(100, 0);
    EXPECT_EQ(r.BoundsRect(), Rect(100, 5, 115, 15));
    r.Intersect(Rect(0, 0, 105, 100));
    EXPECT_EQ(r.Area(), 25);
    EXPECT_TRUE(TRegion(Rect(3, 3, 3, 9)).IsEmpty());
}

// The bar keeps its picture while its thumb stays in place, and draws it anew wherever the
// thumb goes, back to where it was included.
TEST(UpdateRegion, ScrollBarPictureFollowsTheThumb)
{
    TShownRecorder s;
    TPaintRecorder& w = *s.W;
    SetScrollRange(&w, SB_VERT, 0, 100000);
    Application->ProcessMessages();
    ASSERT_TRUE(ScrollBarVisible(&w, SB_VERT));
    const auto bars = [&] {
        auto b = std::make_unique<TBitmap>(100, 80);
        PaintScrollBars(&w, *b->GetCanvas(), 0, 0);
        return b;
    };
    const auto same = [](const TBitmap& a, const TBitmap& b) {
        for (int y = 0; y < a.GetHeight(); ++y)
            for (int x = 0; x < a.GetWidth(); ++x)
                if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
        return true;
    };
    SetScrollPos(&w, SB_VERT, 50000);
    const auto middle = bars();
    SetScrollPos(&w, SB_VERT, 50001);
    EXPECT_TRUE(same(*middle, *bars())) << "a row of a long range leaves the thumb in place";
    SetScrollPos(&w, SB_VERT, 0);
    const auto top = bars();
    EXPECT_FALSE(same(*middle, *top)) << "the thumb moved to the top";
    SetScrollPos(&w, SB_VERT, 100000);
    EXPECT_FALSE(same(*top, *bars())) << "and to the bottom";
    SetScrollPos(&w, SB_VERT, 0);
    EXPECT_TRUE(same(*top, *bars()));
    w.SetEnabled(false);
    EXPECT_FALSE(same(*top, *bars())) << "a disabled bar looks disabled";
}
