// Scrolling windows of the newer generation: page sizes, the scaled scroll bars, scrolling by
// lines, pages and thumb, moving pixels against repainting, auto-scroll and the wheel.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ScrollTestUtil.h"
#include "controls/Basic.h"
#include "controls/Basic16.h"
#include "controls/ScrollMath.h"
#include "controls/dxBarForm.h"
#include "foundation/Tools.h"
#include "platform/gui/Forms.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Scrolling.h"
#include "tables/Tab.h"

namespace {

// A window of numbered lines YUnit pixels high, each painted in its own colour at its place in
// the document, so that the picture shows where the window stands.
template <class Base>
class TLinesWindowT : public Base {
public:
    explicit TLinesWindowT(TComponent* owner, int scrollBars = 3, int32_t xUnit = 8, int32_t yUnit = 10)
        : Base(owner), FXUnit(xUnit), FYUnit(yUnit)
    {
        this->SetScrollBars(scrollBars);
    }
    int Paints = 0;
    std::vector<TRect> Clips;

protected:
    void CreateWnd() override
    {
        Base::CreateWnd();
        if (!this->Scroller) {
            this->Scroller = std::make_unique<TScroller>(this, this->GetScrollBarStyle(), FXUnit, FYUnit, 0, 0);
            this->Scroller->SetPageSize();
        }
    }
    void PaintLines(TCanvas& canvas) override
    {
        ++Paints;
        Clips.push_back(canvas.GetClipRect());
        const int32_t first = this->Scroller ? this->Scroller->YPos : 0;
        const int unit = this->Scroller ? this->Scroller->YUnit : FYUnit;
        const int rows = this->ClientHeight() / unit + 2;
        for (int32_t i = first; i < first + rows; ++i) {
            canvas.Brush->SetColor(LineColor(i));
            canvas.FillRect(Rect(0, i * unit, 4000, (i + 1) * unit));
        }
    }

private:
    int32_t FXUnit, FYUnit;
};
using TLinesWindow = TLinesWindowT<TFontWindow>;
using TLinesTab = TLinesWindowT<TTab>;

// A window that paints the whole client area in the colour of its paint count, wherever it stands.
class TCountingWindow : public TFontWindow {
public:
    explicit TCountingWindow(TComponent* owner) : TFontWindow(owner) {}
    int Paints = 0;

protected:
    void CreateWnd() override
    {
        TFontWindow::CreateWnd();
        if (!Scroller) Scroller = std::make_unique<TScroller>(this, 0, 10, 5, 1000, 1000);
    }
    void PaintLines(TCanvas& canvas) override
    {
        canvas.Brush->SetColor(LineColor(Paints++));
        canvas.FillRect(Rect(0, 0, ClientWidth(), ClientHeight()));
    }
};

struct Shown {
    TForm Form{nullptr};
    Shown()
    {
        Form.SetBounds(0, 0, 400, 300);
        Form.Show();
    }
};

template <class W>
W* Place(Shown& s, W* w, int width, int height)
{
    w->SetParent(&s.Form);
    w->SetBounds(0, 0, width, height);
    w->HandleNeeded();
    Application->ProcessMessages();
    return w;
}

TEST(ScrollerMath, BarScalingMapsPositionsAndThumbsBothWays)
{
    EXPECT_EQ(MulDivReal(300000, 512000, 600000), 256000);
    EXPECT_EQ(MulDivReal(5, 7, 0), 0) << "no division by zero";
    EXPECT_EQ(MulDivReal(1, 1, 2), 0) << "halves go to the even neighbour";
    EXPECT_EQ(MulDivReal(3, 1, 2), 2);
    EXPECT_EQ(MulDivReal(-3, 1, 2), -2);

    TScroller s(nullptr, 0, 1, 1, 0, 0);
    struct Case {
        int32_t range, pos, bar, thumb, back;
    };
    // pos -> bar; thumb -> back.
    const std::vector<Case> cases = {
        {600000, 300000, 256000, 128000, 150000},
        {600000, 600000, 512000, 512000, 600000},
        {1000000, 1, 1, 1, 2},
        {512000, 300000, 300000, 128000, 128000},
        {512001, 512001, 512000, 512000, 512001},
        {100, 42, 42, 42, 42},
        {2000000000, 1000000000, 256000, 256000, 1000000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s.PosToBar(c.pos, c.range), c.bar) << "range " << c.range << " pos " << c.pos;
        EXPECT_EQ(s.BarToPos(c.thumb, c.range), c.back) << "range " << c.range << " thumb " << c.thumb;
    }
}

TEST(ScrollerMath, AutoScrollStepsGrowWithTheDistance)
{
    struct Case {
        int coord, size, step;
    };
    const std::vector<Case> cases = {
        {110, 100, 9},  {103, 100, 2},  {101, 100, 1}, {100, 100, 0}, {50, 100, 0},  {0, 100, 0},
        {-1, 100, -1},  {-3, 100, -2},  {-10, 100, -9}, {-100, 100, -801},
        {1000000000, 0, 2147483647}, {-2147483647, 10, -2147483647},
    };
    for (const Case& c : cases) EXPECT_EQ(AutoScrollStep(c.coord, c.size), c.step) << c.coord << " of " << c.size;
}

TEST(Scroller, PageSizeFromTheClientArea)
{
    Shown s;
    struct Case {
        int width, height;
        int32_t xUnit, yUnit, xPage, yPage;
    };
    const std::vector<Case> cases = {
        {100, 50, 10, 20, 9, 1},
        {100, 50, 7, 3, 13, 15},
        {100, 15, 10, 20, 9, 1},    // less than a line: a page still moves forward
        {15, 50, 10, 20, 1, 1},
    };
    for (const Case& c : cases) {
        auto* w = Place(s, new TLinesWindow(&s.Form, 0, c.xUnit, c.yUnit), c.width, c.height);
        EXPECT_EQ(w->Scroller->XPage, c.xPage) << c.width << " x " << c.height;
        EXPECT_EQ(w->Scroller->YPage, c.yPage) << c.width << " x " << c.height;
        delete w;
    }

    TLinesWindow loose(nullptr, 0, 10, 20);
    loose.Scroller = std::make_unique<TScroller>(&loose, 0, 10, 20, 0, 0);
    loose.Scroller->XPage = 7;
    loose.Scroller->SetPageSize();
    EXPECT_EQ(loose.Scroller->XPage, 7) << "without a window handle the page stays";

    auto* w = Place(s, new TLinesWindow(&s.Form, 0, 10, 20), 100, 50);
    w->Scroller->SetUnits(0, 20);
    EXPECT_EQ(w->Scroller->XPage, 9) << "a unit of 0 leaves the pages";
    w->Scroller->SetUnits(5, 5);
    EXPECT_EQ(w->Scroller->XPage, 19);
    EXPECT_EQ(w->Scroller->YPage, 9);
    w->SetBounds(0, 0, 200, 100);
    EXPECT_EQ(w->Scroller->XPage, 39) << "a resize computes the pages again";
    EXPECT_EQ(w->Scroller->YPage, 19);
}

TEST(Scroller, RangesGoToTheBarsScaledAndHideEmptyBars)
{
    Shown s;
    auto* w = Place(s, new TLinesWindow(&s.Form), 200, 100);
    TScroller& sc = *w->Scroller;
    int32_t lo = -1, hi = -1;

    sc.SetRange(600000, 10);
    GetScrollRange(w, SB_HORZ, lo, hi);
    EXPECT_EQ(hi, 512000);
    GetScrollRange(w, SB_VERT, lo, hi);
    EXPECT_EQ(hi, 10);
    EXPECT_TRUE(ScrollBarVisible(w, SB_HORZ));
    EXPECT_TRUE(ScrollBarVisible(w, SB_VERT));
    EXPECT_EQ(w->ClientWidth(), 200 - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(w->ClientHeight(), 100 - GetSystemMetrics(SM_CYHSCROLL));

    sc.ScrollTo(300000, 0);
    sc.EndView();
    EXPECT_EQ(GetScrollPos(w, SB_HORZ), 256000) << "the thumb shows the position scaled";
    ScrollBarInput(w, SB_HORZ, SB_THUMBPOSITION, 128000);
    EXPECT_EQ(sc.XPos, 150000) << "the thumb's place turned back into a position";

    for (int32_t range : {511999, 512000}) {
        sc.SetRange(range, 10);
        GetScrollRange(w, SB_HORZ, lo, hi);
        EXPECT_EQ(hi, range) << "ranges the bar holds stay unscaled";
    }
    EXPECT_EQ(sc.XPos, 150000);

    sc.SetRange(-5, 10);
    EXPECT_EQ(sc.XRange, 0);
    EXPECT_EQ(sc.XPos, 0);
    EXPECT_FALSE(ScrollBarVisible(w, SB_HORZ)) << "an empty range hides the bar";
    EXPECT_EQ(w->ClientHeight(), 100) << "and gives its room to the client area";

    sc.SetRange(50, 40);
    sc.ScrollTo(8, 30);
    sc.SetRange(5, 5);
    EXPECT_EQ(sc.XPos, 5);
    EXPECT_EQ(sc.YPos, 5);
    EXPECT_EQ(GetScrollPos(w, SB_HORZ), 5) << "the thumb follows the clamped position at once";
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 5);
}

TEST(Scroller, LinesPagesAndThumbRequestsFromTheBars)
{
    Shown s;
    auto* w = Place(s, new TLinesWindow(&s.Form), 200, 117);
    TScroller& sc = *w->Scroller;
    sc.SetRange(30, 40);
    sc.YLine = 3;
    ASSERT_EQ(sc.YPage, 9);
    std::vector<int32_t> reported;
    sc.VPosChanged = [&](TObject* win, int32_t pos) {
        EXPECT_EQ(win, w);
        reported.push_back(pos);
    };
    struct Step {
        int code;
        int32_t pos, yPos;
    };
    const std::vector<Step> steps = {
        {SB_LINEDOWN, 0, 3},  {SB_LINEDOWN, 0, 6},  {SB_PAGEDOWN, 0, 15}, {SB_LINEUP, 0, 12},
        {SB_PAGEUP, 0, 3},    {SB_PAGEUP, 0, 0},    {SB_LINEUP, 0, 0},    {SB_THUMBPOSITION, 38, 38},
        {SB_PAGEDOWN, 0, 40}, {SB_LINEDOWN, 0, 40}, {SB_TOP, 0, 40},      {SB_ENDSCROLL, 0, 40},
    };
    for (const Step& st : steps) {
        if (st.code <= SB_THUMBTRACK) ScrollBarInput(w, SB_VERT, st.code, st.pos);
        else w->Perform(WM_VSCROLL, MakeScrollWParam(st.code, st.pos));
        EXPECT_EQ(sc.YPos, st.yPos) << "request " << st.code;
        EXPECT_EQ(GetScrollPos(w, SB_VERT), st.yPos) << "thumb after request " << st.code;
    }
    EXPECT_EQ(reported, (std::vector<int32_t>{3, 6, 15, 12, 3, 0, 38, 40})) << "only changes are reported";

    sc.XLine = 2;
    ScrollBarInput(w, SB_HORZ, SB_LINERIGHT, 0);
    ScrollBarInput(w, SB_HORZ, SB_PAGERIGHT, 0);
    EXPECT_EQ(sc.XPos, 2 + sc.XPage);
    EXPECT_EQ(sc.YPos, 40);
}

TEST(Scroller, ThumbDragFollowsOnlyInTrackMode)
{
    Shown s;
    auto* w = Place(s, new TLinesTab(&s.Form), 200, 100);
    TScroller& sc = *w->Scroller;
    sc.SetRange(100, 1000000);
    bool trackingSeen = false;
    sc.VPosChanged = [&](TObject*, int32_t) { trackingSeen = w->ThumbTracking; };

    w->SetTracking(false);
    ScrollBarInput(w, SB_VERT, SB_THUMBTRACK, 256000);
    EXPECT_EQ(sc.YPos, 0) << "a drag does not scroll without track mode";
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 256000) << "but the thumb goes with the mouse";
    ScrollBarInput(w, SB_VERT, SB_THUMBPOSITION, 256000);
    EXPECT_EQ(sc.YPos, 500000) << "letting the thumb go scrolls";
    EXPECT_FALSE(trackingSeen) << "a released thumb is no drag";

    w->SetTracking(true);
    ScrollBarInput(w, SB_VERT, SB_THUMBTRACK, 128000);
    EXPECT_EQ(sc.YPos, 250000);
    EXPECT_TRUE(trackingSeen) << "the table knows the scroll follows a dragged thumb";
    EXPECT_FALSE(w->ThumbTracking) << "and only while it does";
    ScrollBarInput(w, SB_VERT, SB_THUMBPOSITION, 128000);
    EXPECT_EQ(sc.YPos, 250000);

    ScrollBarInput(w, SB_HORZ, SB_THUMBTRACK, 60);
    EXPECT_EQ(sc.XPos, 60);
}

TEST(Scroller, ScrolledPixelsMatchAFreshPicture)
{
    Shown s;
    auto* w = Place(s, new TLinesWindow(&s.Form, 2, 8, 10), 120, 95);
    TScroller& sc = *w->Scroller;
    sc.SetRange(0, 100);
    for (int32_t target : {3, 4, 11, 2, 60, 55}) {
        sc.ScrollTo(0, target);
        TBitmap shown, fresh;
        CopyClientPixels(w, shown);
        w->PaintTo(fresh);
        ASSERT_EQ(shown.GetWidth(), fresh.GetWidth());
        for (int y = 0; y < fresh.GetHeight(); y += 3)
            ASSERT_EQ(shown.GetPixel(5, y), fresh.GetPixel(5, y)) << "at line " << target << ", y " << y;
        EXPECT_EQ(shown.GetPixel(5, 0), LineColor(target));
    }
}

TEST(Scroller, AScrollPaintsOnlyTheLinesItUncovered)
{
    Shown s;
    auto* w = Place(s, new TLinesWindow(&s.Form, 0, 8, 10), 120, 95);
    TScroller& sc = *w->Scroller;
    sc.SetRange(0, 100);
    const int paints = w->Paints;
    sc.ScrollTo(0, 3);
    ASSERT_EQ(w->Paints, paints + 1);
    EXPECT_EQ(w->Clips.back(), Rect(0, 30 + 65, 120, 30 + 95)) << "three lines at the bottom, in document pixels";
    sc.ScrollTo(0, 1);
    ASSERT_EQ(w->Paints, paints + 2);
    EXPECT_EQ(w->Clips.back(), Rect(0, 10, 120, 30));
}

TEST(Scroller, WithoutAutoOrgAJumpOfAPageRepaintsAndShorterOnesMovePixels)
{
    Shown s;
    auto* w = Place(s, new TCountingWindow(&s.Form), 100, 105);
    TScroller& sc = *w->Scroller;
    sc.AutoOrg = false;
    ASSERT_EQ(sc.YPage, 20);
    w->Repaint();
    const int before = w->Paints;
    TBitmap shown;

    sc.ScrollTo(0, 19);
    CopyClientPixels(w, shown);
    EXPECT_EQ(shown.GetPixel(50, 9), LineColor(before - 1)) << "the rows that stay keep their pixels";
    EXPECT_EQ(shown.GetPixel(50, 10), LineColor(before)) << "the uncovered rows are painted";
    EXPECT_EQ(shown.GetPixel(50, 104), LineColor(before));

    sc.ScrollTo(0, 39);
    CopyClientPixels(w, shown);
    EXPECT_EQ(shown.GetPixel(50, 0), LineColor(before + 1)) << "a page's jump repaints all";
    EXPECT_EQ(shown.GetPixel(50, 104), LineColor(before + 1));

    sc.ScrollTo(0, 37);
    CopyClientPixels(w, shown);
    EXPECT_EQ(shown.GetPixel(50, 9), LineColor(before + 2)) << "scrolling back uncovers the top";
    EXPECT_EQ(shown.GetPixel(50, 10), LineColor(before + 1));

    const int paints = w->Paints;
    sc.ScrollTo(0, 37);
    EXPECT_EQ(w->Paints, paints) << "an unchanged position paints nothing";
    sc.RepaintMode = true;
    sc.ScrollTo(0, 37);
    EXPECT_EQ(w->Paints, paints + 1) << "unless the scroller repaints on every scroll";
    sc.ScrollTo(0, 38);
    CopyClientPixels(w, shown);
    EXPECT_EQ(shown.GetPixel(50, 0), LineColor(paints + 1)) << "repaint mode never moves pixels";
}

TEST(Scroller, ScrollByStopsAtTheEdgesAndIgnoresOverflow)
{
    Shown s;
    auto* w = Place(s, new TLinesWindow(&s.Form), 200, 100);
    TScroller& sc = *w->Scroller;
    sc.SetRange(2147483647, 50);
    sc.ScrollTo(2147483600, 10);
    sc.ScrollBy(100, 5);
    EXPECT_EQ(sc.XPos, 2147483600) << "a sum past the integer range does nothing";
    EXPECT_EQ(sc.YPos, 10);
    sc.ScrollBy(-2147483600, -100);
    EXPECT_EQ(sc.XPos, 0);
    EXPECT_EQ(sc.YPos, 0);

    TScroller lone(nullptr, WS_VSCROLL, 1, 1, 10, 10);
    lone.ScrollTo(5, 5);
    EXPECT_EQ(lone.YPos, 0) << "a scroller without a window never moves";
}

TEST(Scroller, BeginViewMovesTheOriginUnlessFarOut)
{
    TScroller sc(nullptr, 0, 10, 20, 100000, 100000);
    struct Case {
        int32_t x, y;
        bool autoOrg;
        TPoint origin;
    };
    const std::vector<Case> cases = {
        {3, 4, true, {-30, -80}},
        {3, 4, false, {0, 0}},
        {51200, 0, true, {-512000, 0}},
        {51201, 0, true, {0, 0}},
        {0, 25601, true, {0, 0}},
    };
    for (const Case& c : cases) {
        sc.XPos = c.x;
        sc.YPos = c.y;
        sc.AutoOrg = c.autoOrg;
        TCanvas canvas;
        sc.BeginView(canvas);
        EXPECT_EQ(canvas.GetViewportOrg(), c.origin) << c.x << "," << c.y;
    }
}

TEST(Window, StyleBitsAndDialogCode)
{
    TWindow w(nullptr);
    EXPECT_EQ(w.GetWidth(), 200);
    EXPECT_EQ(w.GetHeight(), 100);
    EXPECT_EQ(w.GetColor(), clWindow);
    EXPECT_TRUE(w.GetTracking());
    const std::vector<std::pair<int, uint32_t>> cases = {
        {0, 0}, {1, WS_HSCROLL}, {2, WS_VSCROLL}, {3, WS_HSCROLL | WS_VSCROLL}};
    for (const auto& [setting, style] : cases) {
        w.SetScrollBars(setting);
        EXPECT_EQ(w.GetScrollBarStyle(), style) << setting;
    }
    EXPECT_EQ(w.Perform(WM_GETDLGCODE), 135);
}

TEST(Window, FocusChangesAndSettingsReachTheScroller)
{
    class TFocusWindow : public TWindow {
    public:
        using TWindow::TWindow;
        int Changes = 0;
        void FocusChanged() override { ++Changes; }
    };
    TFocusWindow w(nullptr);
    w.Perform(WM_SETFOCUS);
    w.Perform(WM_KILLFOCUS);
    EXPECT_EQ(w.Changes, 2);

    w.SetScrollBars(1);
    w.Scroller = std::make_unique<TScroller>(&w, w.GetScrollBarStyle(), 1, 1, 10, 10);
    w.SetTracking(false);
    EXPECT_FALSE(w.Scroller->TrackMode);
    w.SetScrollBars(2);
    EXPECT_FALSE(w.Scroller->HasHScrollBar);
    EXPECT_TRUE(w.Scroller->HasVScrollBar);
}

TEST(Window, ScrollBarSettingShowsAndHidesTheBars)
{
    Shown s;
    auto* w = Place(s, new TLinesWindow(&s.Form, 3), 200, 100);
    w->Scroller->SetRange(10, 10);
    EXPECT_TRUE(ScrollBarVisible(w, SB_HORZ));
    w->SetScrollBars(2);
    EXPECT_FALSE(ScrollBarVisible(w, SB_HORZ));
    EXPECT_TRUE(ScrollBarVisible(w, SB_VERT));
    EXPECT_EQ(w->ClientHeight(), 100);
    w->SetScrollBars(3);
    EXPECT_TRUE(ScrollBarVisible(w, SB_HORZ));
}

TEST(FontWindow, WheelScrollsOneLinePerMessage)
{
    Shown s;
    auto* w = Place(s, new TLinesWindow(&s.Form), 200, 100);
    TScroller& sc = *w->Scroller;
    sc.SetRange(0, 100);
    sc.YLine = 2;
    sc.ScrollTo(0, 50);
    struct Case {
        int delta;
        int32_t yPos;
    };
    for (const Case& c : std::vector<Case>{{120, 48}, {360, 46}, {-120, 48}, {-1, 50}, {0, 52}, {1, 50}}) {
        EXPECT_EQ(w->Perform(WM_MOUSEWHEEL, MakeLParam(0, c.delta), 0), 1);
        EXPECT_EQ(sc.YPos, c.yPos) << "delta " << c.delta;
    }
}

// Counts the horizontal wheel messages it gets.
class TTiltWindow : public TLinesWindow {
public:
    using TLinesWindow::TLinesWindow;
    std::vector<int> Tilts;
    void Dispatch(TMessage& m) override
    {
        if (m.Msg == WM_MOUSEHWHEEL) Tilts.push_back(static_cast<int16_t>(HiWord(m.WParam)));
        TLinesWindow::Dispatch(m);
    }
};

TEST(FontWindow, WheelEventsScrollByWholeNotches)
{
    EXPECT_EQ(WheelScrollLines(), 3) << "the desktop's lines per notch";
    Shown s;
    auto* w = Place(s, new TTiltWindow(&s.Form), 200, 100);
    TScroller& sc = *w->Scroller;
    sc.SetRange(0, 100);
    sc.ScrollTo(0, 50);
    struct Case {
        const char* what;
        int x, y;
        int32_t yPos;
        std::vector<int> tilts;
    };
    const std::vector<Case> cases = {
        {"the end of a touchpad scroll", 0, 0, 50, {}},
        {"a third of a notch", 0, 40, 50, {}},
        {"two thirds", 0, 40, 50, {}},
        {"the notch is full", 0, 40, 49, {}},
        {"a notch down", 0, -120, 50, {}},
        {"two notches at once", 0, 240, 48, {}},
        {"half a notch down", 0, -60, 48, {}},
        {"half up again starts anew", 0, 60, 48, {}},
        {"a notch to the left", 120, 0, 48, {-120}},
        {"a notch to the right", -120, 0, 48, {-120, 120}},
    };
    for (const Case& c : cases) {
        SendWheelEvent(w, {50, 50}, c.x, c.y);
        EXPECT_EQ(sc.YPos, c.yPos) << c.what;
        EXPECT_EQ(w->Tilts, c.tilts) << c.what;
    }
}

TEST(FontWindow, LineHeightFollowsTheMultiplier)
{
    TFontWindow w(nullptr);
    EXPECT_EQ(w.CharWidth, 10);
    EXPECT_EQ(w.CharHeight, 20);
    EXPECT_EQ(w.Leading, 5);
    EXPECT_EQ(w.LineHeight, 35);
    w.Scroller = std::make_unique<TScroller>(&w, 0, 1, 1, 0, 0);
    w.CharWidth = 9;
    w.CharHeight = 16;
    w.Leading = 0;
    struct Case {
        double mul;
        int32_t lineHeight;
    };
    for (const Case& c : std::vector<Case>{{0.5, 35}, {2.0, 32}, {20.5, 32}, {0.9, 14}, {20, 320}, {1.4, 22}}) {
        w.SetccYMul(c.mul);
        EXPECT_EQ(w.LineHeight, c.lineHeight) << c.mul;
    }
    EXPECT_EQ(w.Scroller->XUnit, 9);
    EXPECT_EQ(w.Scroller->YUnit, 22);
}

TEST(FontWindow, FontChangeMeasuresTheCell)
{
    TFontWindow w(nullptr);
    w.SetDefaultFont(false);
    w.Font->SetName("Courier New");
    w.Font->SetSize(10);
    const int16_t smallHeight = w.CharHeight;
    const int16_t smallWidth = w.CharWidth;
    w.Font->SetSize(20);
    EXPECT_GT(w.CharHeight, smallHeight);
    EXPECT_GT(w.CharWidth, smallWidth);
    EXPECT_EQ(w.LineHeight, static_cast<int32_t>((w.CharHeight + w.Leading) * 1.4));
}

TEST(FontWindow, TheDefaultFontIsTheWindowFont)
{
    ASSERT_NE(WindowFont, nullptr);
    TFontWindow w(nullptr);
    EXPECT_TRUE(w.GetDefaultFont());
    w.Font->SetName("DejaVu Serif");
    EXPECT_TRUE(w.Font->Equals(*WindowFont)) << "a window on the default font keeps it";
    const int16_t height = w.CharHeight;
    w.SetDefaultFont(false);
    w.Font->SetName("DejaVu Serif");
    w.Font->SetHeight(-30);
    EXPECT_EQ(w.Font->GetName(), "DejaVu Serif");
    EXPECT_GT(w.CharHeight, height);
    w.SetDefaultFont(true);
    EXPECT_TRUE(w.Font->Equals(*WindowFont));
    EXPECT_EQ(w.CharHeight, height);
}

TEST(FontWindow, HintsOnlyWhileTheProgramShowsThem)
{
    TFontWindow w(nullptr);
    THintInfo info;
    EXPECT_EQ(w.Perform(CM_HINTSHOW, 0, reinterpret_cast<intptr_t>(&info)), 0);
    GlobalShowHints = false;
    EXPECT_EQ(w.Perform(CM_HINTSHOW, 0, reinterpret_cast<intptr_t>(&info)), 1);
    GlobalShowHints = true;
}

TEST(AutoScroll, DraggingBelowTheWindowScrollsDownAndReportsTheMouse)
{
    Shown s;
    auto* w = Place(s, new TLinesWindow(&s.Form), 200, 100);
    TScroller& sc = *w->Scroller;
    sc.SetRange(50, 200);
    w->KeepScrolling = true;
    const int below = w->ClientHeight() + 10;
    std::vector<TPoint> moves;
    w->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
        SetCursorPos(w->ClientToScreen({20, below}));
    };
    w->OnMouseMove = [&](TObject*, TShiftState shift, int x, int y) {
        // Moving the cursor may bring a move of the system's own, without the button.
        if (!(shift & ssLeft)) return;
        moves.push_back({x, y});
        if (moves.size() == 3) SetMouseButtonsForTest(0);
    };
    SetMouseButtonsForTest(ssLeft);
    MouseInput(w, WM_LBUTTONDOWN, {20, 20}, ssLeft);
    SetMouseButtonsForTest(-1);
    EXPECT_EQ(sc.YPos, 27) << "three steps of round(0.08 * 10 * 10) + 1 lines";
    EXPECT_EQ(moves, (std::vector<TPoint>(3, TPoint{20, below})));
    EXPECT_EQ(GetCaptureControl(), nullptr) << "the loop gives the mouse back";
}

// Holds the button with the mouse below the window and checks that six auto-scroll steps come
// at least 10 ms apart.
template <class TWindowKind, class TPosEvent>
void ExpectPacedSteps(TWindowKind* w, TPosEvent& vPosChanged)
{
    w->KeepScrolling = true;
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> steps;
    w->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
        SetCursorPos(w->ClientToScreen({20, w->ClientHeight() + 1}));
    };
    vPosChanged = [&](TObject*, int32_t) {
        steps.push_back(Clock::now());
        if (steps.size() == 6) SetMouseButtonsForTest(0);
    };
    SetMouseButtonsForTest(ssLeft);
    MouseInput(w, WM_LBUTTONDOWN, {20, 20}, ssLeft);
    SetMouseButtonsForTest(-1);
    ASSERT_EQ(steps.size(), 6u);
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_GE(steps[i] - steps[i - 1], std::chrono::milliseconds(10)) << "step " << i;
    vPosChanged = nullptr;
}

TEST(AutoScroll, StepsComeAtMostEveryTenMilliseconds)
{
    Shown s;
    auto* w = Place(s, new TLinesWindow(&s.Form), 200, 100);
    TScroller& sc = *w->Scroller;
    sc.SetRange(50, 100000);
    ExpectPacedSteps(w, sc.VPosChanged);
}

TEST(AutoScroll, TheOlderWindowPacesItsStepsToo)
{
    Shown s;
    auto* w = new TFontWindow16(&s.Form);
    w->SetParent(&s.Form);
    w->SetBounds(0, 0, 200, 100);
    w->HandleNeeded();
    w->Scroller = std::make_unique<TScroller16>(w, 0, 8, 10, 50, 100000);
    w->Scroller->SetPageSize();
    ExpectPacedSteps(w, w->Scroller->VPosChanged);
}

TEST(AutoScroll, LeftOfTheWindowScrollsBackWithoutMouseMoves)
{
    Shown s;
    auto* w = Place(s, new TLinesWindow(&s.Form), 200, 100);
    TScroller& sc = *w->Scroller;
    sc.SetRange(50, 200);
    sc.ScrollTo(10, 0);
    w->KeepScrolling = true;
    int moves = 0, changes = 0;
    w->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { SetCursorPos(w->ClientToScreen({-3, 5})); };
    w->OnMouseMove = [&](TObject*, TShiftState shift, int, int) {
        if (shift & ssLeft) ++moves;
    };
    sc.HPosChanged = [&](TObject*, int32_t) {
        if (++changes == 2) SetMouseButtonsForTest(0);
    };
    SetMouseButtonsForTest(ssLeft);
    MouseInput(w, WM_LBUTTONDOWN, {20, 20}, ssLeft);
    SetMouseButtonsForTest(-1);
    EXPECT_EQ(sc.XPos, 6);
    EXPECT_EQ(moves, 0) << "no mouse move while the cursor is left of or above the window";
}

TEST(AutoScroll, TheLoopEndsOnButtonUpAndWithoutTheFocus)
{
    Shown s;
    auto* w = Place(s, new TLinesWindow(&s.Form), 200, 100);
    TScroller& sc = *w->Scroller;
    sc.SetRange(50, 1000000);
    int ups = 0;
    w->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++ups; };
    w->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
        SetCursorPos(w->ClientToScreen({20, 150}));
        PostMessage(w, WM_LBUTTONUP, 0, MakeLParam(20, 150));
    };
    SetMouseButtonsForTest(ssLeft);
    w->KeepScrolling = true;
    MouseInput(w, WM_LBUTTONDOWN, {20, 20}, ssLeft);
    EXPECT_EQ(ups, 1) << "the button-up reached the window and ended the loop";
    EXPECT_LT(sc.YPos, 1000000);

    const int32_t at = sc.YPos;
    w->KeepScrolling = false;
    s.Form.SetActiveControl(nullptr);
    w->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { SetCursorPos(w->ClientToScreen({20, 150})); };
    MouseInput(w, WM_LBUTTONDOWN, {20, 20}, ssLeft);
    SetMouseButtonsForTest(-1);
    EXPECT_EQ(sc.YPos, at) << "a window without the focus does not keep scrolling";
}

} // namespace
