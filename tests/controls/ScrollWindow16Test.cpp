// Scrolling windows of the older generation: what they do differently from the newer ones,
// the form without help and the pull-down button.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ScrollTestUtil.h"
#include "controls/Basic16.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Scrolling.h"
#include "platform/rtl/Exceptions.h"
#include "tables/Tab16.h"

namespace {

template <class Base>
class TLines16T : public Base {
public:
    explicit TLines16T(TComponent* owner) : Base(owner) {}
    int Paints = 0;

protected:
    void CreateWnd() override
    {
        Base::CreateWnd();
        if (!this->Scroller) this->Scroller = std::make_unique<TScroller16>(this, this->GetScrollBarStyle(), 8, 10, 0, 0);
    }
    void PaintLines(TCanvas& canvas) override
    {
        ++Paints;
        for (int32_t i = this->Scroller->YPos; i < this->Scroller->YPos + 20; ++i) {
            canvas.Brush->SetColor(LineColor(i));
            canvas.FillRect(Rect(0, i * 10, 4000, (i + 1) * 10));
        }
    }
};
using TLines16 = TLines16T<TFontWindow16>;
using TLinesTab16 = TLines16T<TTab16>;

struct Shown {
    TForm Form{nullptr};
    Shown()
    {
        Form.SetBounds(0, 0, 400, 300);
        Form.Show();
    }
    template <class W>
    W* Place(W* w, int width, int height)
    {
        w->SetParent(&Form);
        w->SetBounds(0, 0, width, height);
        w->HandleNeeded();
        Application->ProcessMessages();
        return w;
    }
};

} // namespace

TEST(Scroller16, NeedsAWindow)
{
    EXPECT_THROW(TScroller16(nullptr, 0, 1, 1, 10, 10), EInOutError);
    TWindow16 w(nullptr);
    EXPECT_EQ(w.GetScrollBars(), 3);
    EXPECT_EQ(w.GetWidth(), 200);
    EXPECT_EQ(w.GetHeight(), 100);
    TScroller16 s(&w, WS_VSCROLL, 1, 1, 10, 10);
    EXPECT_TRUE(s.AutoMode);
    EXPECT_TRUE(s.TrackMode);
    EXPECT_TRUE(s.AutoOrg);
    EXPECT_FALSE(s.RepaintMode);
    EXPECT_FALSE(s.HasHScrollBar);
    EXPECT_TRUE(s.HasVScrollBar);
}

TEST(Scroller16, BarsTakeRangesAndPositionsUnscaled)
{
    Shown s;
    auto* w = s.Place(new TLines16(&s.Form), 200, 100);
    TScroller16& sc = *w->Scroller;
    sc.SetRange(600000, 10);
    int32_t lo = 0, hi = 0;
    GetScrollRange(w, SB_HORZ, lo, hi);
    EXPECT_EQ(hi, 600000);
    ScrollBarInput(w, SB_HORZ, SB_THUMBPOSITION, 300000);
    EXPECT_EQ(sc.XPos, 300000);
    EXPECT_EQ(GetScrollPos(w, SB_HORZ), 300000);
    ScrollBarInput(w, SB_VERT, SB_LINEDOWN, 0);
    EXPECT_EQ(sc.YPos, 1);
}

TEST(Scroller16, SetRangeClampsButLeavesThumbAndViewUntilThePaint)
{
    Shown s;
    auto* w = s.Place(new TLines16(&s.Form), 200, 100);
    TScroller16& sc = *w->Scroller;
    sc.SetRange(20, 100);
    sc.ScrollTo(8, 30);
    sc.TrackMode = false;
    ScrollBarInput(w, SB_VERT, SB_THUMBTRACK, 60);
    ASSERT_EQ(GetScrollPos(w, SB_VERT), 60);
    const int paints = w->Paints;
    sc.SetRange(5, 90);
    EXPECT_EQ(sc.XPos, 5);
    EXPECT_EQ(sc.YPos, 30);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 60) << "the thumb waits";
    EXPECT_EQ(w->Paints, paints) << "the view waits";
    w->Repaint();
    EXPECT_EQ(GetScrollPos(w, SB_HORZ), 5) << "the next paint brings the thumbs along";
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 30);
}

TEST(Scroller16, ThumbTrackingOfTheOlderTable)
{
    Shown s;
    auto* w = s.Place(new TLinesTab16(&s.Form), 200, 100);
    TScroller16& sc = *w->Scroller;
    sc.SetRange(10, 100);
    bool seen = false;
    sc.VPosChanged = [&](TObject*, int32_t) { seen = w->ThumbTracking; };
    ScrollBarInput(w, SB_VERT, SB_THUMBTRACK, 40);
    EXPECT_EQ(sc.YPos, 40);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(w->ThumbTracking);
    sc.TrackMode = false;
    ScrollBarInput(w, SB_VERT, SB_THUMBTRACK, 60);
    EXPECT_EQ(sc.YPos, 40);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 60);
}

TEST(Scroller16, AutoScrollOnlyInAutoModeAndReportsEveryStep)
{
    Shown s;
    auto* w = s.Place(new TLines16(&s.Form), 200, 100);
    TScroller16& sc = *w->Scroller;
    sc.SetRange(50, 50);
    sc.ScrollTo(20, 0);
    SetCursorPos(w->ClientToScreen({-3, 5}));
    sc.AutoMode = false;
    sc.AutoScroll();
    EXPECT_EQ(sc.XPos, 20);
    sc.AutoMode = true;
    std::vector<TPoint> moves;
    w->OnMouseMove = [&](TObject*, TShiftState shift, int x, int y) {
        if (shift & ssLeft) moves.push_back({x, y});
    };
    sc.AutoScroll();
    EXPECT_EQ(sc.XPos, 18);
    EXPECT_EQ(moves, (std::vector<TPoint>{{-3, 5}})) << "the older scroller reports the mouse left of the window too";
}

TEST(Scroller16, DragLoopScrollsOnEveryPass)
{
    Shown s;
    auto* w = s.Place(new TLines16(&s.Form), 200, 100);
    TScroller16& sc = *w->Scroller;
    sc.SetRange(50, 500);
    w->KeepScrolling = true;
    const int below = w->ClientHeight() + 3;
    int steps = 0;
    w->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { SetCursorPos(w->ClientToScreen({10, below})); };
    sc.VPosChanged = [&](TObject*, int32_t) {
        if (++steps == 4) SetMouseButtonsForTest(0);
    };
    SetMouseButtonsForTest(ssLeft);
    MouseInput(w, WM_LBUTTONDOWN, {10, 10}, ssLeft);
    SetMouseButtonsForTest(-1);
    EXPECT_EQ(sc.YPos, 8) << "four steps of round(0.72) + 1 lines";
}

TEST(FontWindow16, FontMetricsSetTheScrollerUnits)
{
    Shown s;
    auto* w = s.Place(new TLines16(&s.Form), 200, 100);
    w->Font->SetName("DejaVu Sans Mono");
    w->Font->SetHeight(-15);
    TCanvas measure;
    measure.Font->Assign(*w->Font);
    const TCanvas::TTextMetric tm = measure.GetTextMetrics();
    EXPECT_EQ(w->CharHeight, tm.Height);
    EXPECT_EQ(w->CharWidth, tm.AveCharWidth);
    EXPECT_EQ(w->LineHeight, static_cast<int32_t>((tm.Height + tm.ExternalLeading) * 1.4));
    EXPECT_EQ(w->Scroller->XUnit, w->CharWidth);
    EXPECT_EQ(w->Scroller->YUnit, w->LineHeight);
}

TEST(NoHelpForm, SwallowsHelpThatAFormWouldShow)
{
    std::vector<int> asked;
    Application->OnHelp = [&](uint16_t, intptr_t data, bool& callHelp) {
        asked.push_back(static_cast<int>(data));
        callHelp = false;
        return true;
    };
    for (bool noHelp : {false, true}) {
        std::unique_ptr<TForm> form = noHelp ? std::make_unique<TNoHelpForm>(nullptr) : std::make_unique<TForm>(nullptr);
        form->Show();
        auto* child = new TWindow16(form.get());
        child->SetParent(form.get());
        child->HelpContext = 77;
        child->SetFocus();
        KeyboardKeyDown(child, VK_F1, 0);
    }
    Application->OnHelp = nullptr;
    EXPECT_EQ(asked, std::vector<int>{77}) << "only the plain form showed help";
}

TEST(PullDownButton16, FaceOutlineFrameAndTriangle)
{
    for (bool pressed : {false, true}) {
        TBitmap b(40, 30);
        TCanvas& c = *b.GetCanvas();
        c.Brush->SetColor(clWhite);
        c.FillRect(Rect(0, 0, 40, 30));
        DrawPullDownButton16(c, Rect(10, 5, 30, 25), pressed);
        EXPECT_EQ(b.GetPixel(10, 5), clBlack) << "outline";
        EXPECT_EQ(b.GetPixel(29, 24), clBlack);
        EXPECT_EQ(b.GetPixel(9, 15), clBlack) << "the line left of the button";
        EXPECT_EQ(b.GetPixel(8, 15), clWhite);
        EXPECT_EQ(b.GetPixel(11, 6), ColorToRGB(pressed ? clBtnShadow : clBtnHighlight)) << "frame, pressed " << pressed;
        EXPECT_EQ(b.GetPixel(28, 23), ColorToRGB(pressed ? clBtnHighlight : clBtnShadow));
        EXPECT_EQ(b.GetPixel(13, 10), ColorToRGB(clBtnFace)) << "face";
        // Corners at (15, 13) and (25, 13), the point at (20, 17).
        EXPECT_EQ(b.GetPixel(20, 14), clBlack) << "triangle";
        EXPECT_EQ(b.GetPixel(17, 14), clBlack);
        EXPECT_EQ(b.GetPixel(20, 16), clBlack);
        EXPECT_EQ(b.GetPixel(20, 19), ColorToRGB(clBtnFace)) << "below the point";
        EXPECT_EQ(b.GetPixel(20, 11), ColorToRGB(clBtnFace)) << "above the base";
    }
}
