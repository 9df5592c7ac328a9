// The vector drawing window: its coordinates and view, scrolling with its rulers and scroll bars,
// painting (grid, cross-hair, locked pictures, the strip a scroll uncovers), zoom and the wheel,
// the window settings shared by windows, and the small routines beside them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>

#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "foundation/MessageTexts.h"
#include "graph/DrawWnd.h"
#include "graph/DrawWndFixture.h"
#include "graph/DrawWndBars.h"
#include "graph/DrawWndConfig.h"
#include "graph/EngineDrawing.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "foundation/PlaneGeometry.h"
#include "graph/ToolCursors.h"
#include "graph/Units.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"
#include "platform/gui/Cursors.h"
#include "platform/gui/DeviceContext.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Scrolling.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"

namespace {

// A square whose drawing can be made to fail.
class TDrawWndSquare : public TGraphObject {
public:
    // Each square covers 10 x 10 units from its own point; Draw and IntersectsRect use the same
    // rectangle, so the two must be changed together.
    TDrawWndSquare(int32_t x, int32_t y) : TGraphObject(x, y) {}
    bool Fail = false;
    void Draw(TCanvas& DC, double) override
    {
        // Thrown before anything is drawn, out of the middle of a paint, so whatever the painting
        // code has set up by then has to be undone on the way out.
        if (Fail) throw std::runtime_error("drawing failed");
        DC.Rectangle(X, Y, X + 10, Y + 10);
    }
    bool IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool) override
    {
        return RectsOverlap(X, Y, X + 10, Y + 10, X1, Y1, X2, Y2);
    }
};


} // namespace

// Scale counts drawing units per pixel, so a larger scale shows more and the zoom percentage is
// 100 / Scale. The area spans -16000 to 16000 on both axes, which makes it 32000 units wide.
TEST_F(DrawWndTest, ScaleIsLimitedByZoomAndDrawingArea)
{
    EXPECT_EQ(Wnd->ClientWidth(), 500);
    // 0.01 asks for 10000 %. The zoom limit of 800 % cuts it to 100 / 800 = 0.125 units a pixel.
    Wnd->SetScale(0.01);
    EXPECT_DOUBLE_EQ(Wnd->Scale, 0.125);
    EXPECT_DOUBLE_EQ(Wnd->GetZoomPercent(), 800);
    // The whole width of the area shows, 25600 units of its height.
    Wnd->SetScale(10000);
    // The widest view is the whole area across the client: 32000 / 500 = 64. The 400 pixels of
    // height then show 400 * 64 = 25600 units.
    EXPECT_DOUBLE_EQ(Wnd->Scale, 64);
    const TViewRect v = Wnd->GetViewRect();
    EXPECT_EQ(v.Left, -16000);
    // The page is the client less one pixel.
    EXPECT_NEAR(v.Right - v.Left, 32000, 64);
    EXPECT_NEAR(v.Bottom - v.Top, 25600, 64);
}

TEST_F(DrawWndTest, SetViewKeepsTheRectangleInsideTheArea)
{
    // A square client makes the square request fit both axes alike: 1000 / 500 = 2, with no slack
    // on either side to move the view further.
    Wnd->SetBounds(0, 0, 500, 500);
    // 1000 x 1000 starting 100 units left of the area: moved right, scale 2.
    EXPECT_TRUE(Wnd->SetView(-16100, 0, -15100, 1000));
    EXPECT_DOUBLE_EQ(Wnd->Scale, 2);
    EXPECT_EQ(Wnd->GetViewRect().Left, -16000);
    // The scroller counts from the left edge of the area, not from the drawing's origin, so a view
    // starting at -16000 is position 0.
    EXPECT_EQ(Wnd->DrawScroller().XPos, 0);
    const TViewRect before = Wnd->GetViewRect();
    // A rectangle with no width or no height gives no usable scale. SetView answers false and must
    // leave the current view alone, which the comparison with the earlier rectangle proves.
    EXPECT_FALSE(Wnd->SetView(10, 0, 10, 500));
    EXPECT_FALSE(Wnd->SetView(0, 10, 500, 10));
    EXPECT_EQ(Wnd->GetViewRect(), before);
    // Mouse points are clamped to the area; a client pixel maps back where it came from.
    EXPECT_EQ(Wnd->ClientToDrawing({-1000, -1000}), TPoint(-16000, Wnd->GetViewRect().Top - 2000));
    // Only the coordinate that leaves the area is cut. In the check above, x would be -18000 and
    // becomes -16000, while y, 1000 pixels above the top at scale 2, stays at Top - 2000.
    EXPECT_EQ(Wnd->ClientToDrawing({100000, 100000}), TPoint(16000, 16000));
    ViewAroundOrigin();
    // ViewAroundOrigin puts the drawing's origin at client pixel (250, 200) with one unit a pixel.
    // Many tests below rely on that, so (30, -40) lands on (250 + 30, 200 - 40).
    EXPECT_EQ(Wnd->ClientToDrawing({250, 200}), TPoint(0, 0));
    EXPECT_EQ(Wnd->DrawingToClient({30, -40}), TPoint(280, 160));
}

// The table pins an order of preference. With no window to leave out, the first listed is taken,
// even a hidden one; otherwise a shown window of real size beats the 1 x 1 one, that one beats the
// hidden one, and the hidden one is still returned when nothing else is left.
TEST_F(DrawWndTest, FindDrawWndPicksTheServingWindow)
{
    TDrawWnd* hidden = new TDrawWnd(Form.get());
    hidden->SetParent(Form.get());
    hidden->SetVisible(false);
    TDrawWnd* tiny = new TDrawWnd(Form.get());
    tiny->SetParent(Form.get());
    tiny->SetBounds(0, 0, 1, 1);
    // The active window would win over the order under test, so it is cleared for the table and
    // set only for the last check.
    ActiveDrawWnd = nullptr;
    struct Case {
        std::vector<TObject*> list;
        TDrawWnd* except;
        TDrawWnd* found;
    };
    const Case cases[] = {
        {{}, nullptr, nullptr},
        {{Wnd}, Wnd, nullptr},
        {{hidden, Wnd}, nullptr, hidden},
        {{hidden, tiny, Wnd}, hidden, Wnd},
        {{hidden, tiny}, Wnd, tiny},
        {{hidden, Wnd}, Wnd, hidden},
    };
    for (const Case& c : cases) EXPECT_EQ(FindDrawWnd(c.list, c.except), c.found);
    ActiveDrawWnd = tiny;
    // Being active counts for more than size: the 1 x 1 window is chosen although the full-sized
    // one is listed too.
    EXPECT_EQ(FindDrawWnd({hidden, tiny, Wnd}, hidden), tiny);
    // The variable is global and points to a window made for this test, so it must not keep that
    // pointer for the tests that follow.
    ActiveDrawWnd = nullptr;
}

TEST_F(DrawWndTest, ZoomSteps)
{
    Wnd->ZoomAll();
    EXPECT_DOUBLE_EQ(Wnd->Scale, 64);
    struct Case {
        double from, in, out;
    };
    // A zoom just short of a level counts as having reached it: 99.5 % steps in to 125 % as 100 %
    // does, while 98.9 % is far enough away to stop at 100 % first.
    const Case cases[] = {
        {100, 125, 75},
        {99.5, 125, 75},
        {98.9, 100, 75},
    };
    // The scale comes back from the whole-unit view rectangle: levels hold within a pixel.
    for (const Case& c : cases) {
        Wnd->SetScale(100 / c.from);
        Wnd->ZoomIn();
        EXPECT_NEAR(Wnd->GetZoomPercent(), c.in, c.in * 0.003) << c.from;
        Wnd->SetScale(100 / c.from);
        Wnd->ZoomOut();
        EXPECT_NEAR(Wnd->GetZoomPercent(), c.out, c.out * 0.003) << c.from;
    }
    // A window small enough to show 0.5 %: nothing lies below the smallest level.
    Wnd->SetBounds(0, 0, 40, 30);
    // Scale 200 is 100 / 200 = 0.5 %. The 500 pixel client could not get there, being limited to
    // 64, but 40 pixels allow up to 32000 / 40 = 800.
    Wnd->SetScale(200);
    const double smallest = Wnd->GetZoomPercent();
    EXPECT_NEAR(smallest, 0.5, 0.06);
    // With no lower level to go to, zooming out must change nothing at all, hence the exact
    // comparison here and the loose one above.
    Wnd->ZoomOut();
    EXPECT_DOUBLE_EQ(Wnd->GetZoomPercent(), smallest);
    Wnd->ZoomIn();
    EXPECT_GT(Wnd->GetZoomPercent(), smallest);
}

// ZoomPrev exchanges the current view with the stored one instead of dropping it, so a second call
// returns to the zoomed view. SetScale is what stores the first view here.
TEST_F(DrawWndTest, ZoomPrevTogglesBetweenTwoViews)
{
    ViewAroundOrigin();
    const TViewRect start = Wnd->GetViewRect();
    Wnd->SetScale(4);
    const TViewRect zoomed = Wnd->GetViewRect();
    ASSERT_TRUE(Wnd->HasPrevView());
    Wnd->ZoomPrev();
    EXPECT_EQ(Wnd->GetViewRect(), start);
    Wnd->ZoomPrev();
    EXPECT_EQ(Wnd->GetViewRect(), zoomed);
}

TEST_F(DrawWndTest, RefreshViewWithoutPictureOnlyAsksForAFit)
{
    Wnd->SetScale(2);
    Wnd->SetPicture(nullptr);
    // Cleared by hand after the picture is taken away, so that only RefreshView can be what sets
    // it again.
    Wnd->NeedsFit = false;
    Wnd->RefreshView(0.02);
    EXPECT_TRUE(Wnd->NeedsFit);
    EXPECT_DOUBLE_EQ(Wnd->Scale, 2);
}

TEST_F(DrawWndTest, RefreshViewFitsThePicture)
{
    Picture->GetDefaultLayer()->Add(new TLineObject(0, 0, 1000, 400));
    Wnd->RefreshView(0.02);
    EXPECT_FALSE(Wnd->NeedsFit);
    const TViewRect v = Wnd->GetViewRect();
    EXPECT_LE(v.Left, -10);
    EXPECT_GE(v.Right, 1010);
    EXPECT_LE(v.Top, 0);
    EXPECT_GE(v.Bottom, 400);
    // The margin of 0.02 is shared by both sides: 1000 units become 1020, from -10 to 1010. Width
    // decides the scale, 1020 / 500 = 2.04, since the height needs only about 400 / 400 = 1.
    EXPECT_NEAR(Wnd->Scale, 1020.0 / 500, 0.01);
}

TEST_F(DrawWndTest, ShowPointZoomsToItsLimitOnly)
{
    Wnd->ShowPoint(1000, 2000, 400);
    EXPECT_DOUBLE_EQ(Wnd->GetZoomPercent(), 400);
    // The 400 % passed in bounds this one call only. The window's own limit must still be 800 %
    // afterwards, or later zooming would stop too early.
    EXPECT_EQ(Wnd->MaxZoomPercent, 800);
    const TViewRect v = Wnd->GetViewRect();
    EXPECT_NEAR((v.Left + v.Right) / 2.0, 1000, 1);
    EXPECT_NEAR((v.Top + v.Bottom) / 2.0, 2000, 1);
}

TEST_F(DrawWndTest, WheelZoomsOverTheWindowAndScrollsOverAVerticalBar)
{
    ViewAroundOrigin();
    // With this switch off the wheel zooms over the window itself. The bars and rulers further
    // down make it scroll regardless, through WheelTarget.
    GlobalDrawConfig->MouseWheelScroll = false;
    // A backward turn zooms out about the point under the mouse.
    SendMouseEvent(Wnd, WM_MOUSEMOVE, {250, 200});
    SendWheelEvent(Wnd, {250, 200}, 0, -120);
    // One notch of 120 backwards multiplies the scale by 1.2. The point under the mouse was the
    // origin and has to remain there, give or take rounding to whole units.
    EXPECT_NEAR(Wnd->Scale, 1.2, 0.01);
    EXPECT_NEAR(Wnd->ClientToDrawing({250, 200}).X, 0, 2);

    auto* bar = new TDrawWndScrollBar(Form.get());
    bar->SetParent(Form.get());
    bar->SetKind(sbVertical);
    bar->SetBounds(510, 0, 16, 400);
    Wnd->SetVScrollBar(bar);
    bar->Perform(CM_MOUSEENTER, 0, 0);
    // Entering a vertical bar sets the target to 2, a horizontal one to 1, and leaving puts it
    // back to 0. The wheel event is still sent to the window, which reads the target to decide
    // what to do.
    EXPECT_EQ(Wnd->WheelTarget, 2);
    const double scale = Wnd->Scale;
    const int32_t y = Wnd->DrawScroller().YPos;
    SendWheelEvent(Wnd, {250, 200}, 0, -120);
    // Scroll lines x a tenth of the window's height.
    EXPECT_EQ(Wnd->DrawScroller().YPos, y + WheelScrollLines() * 40);
    EXPECT_DOUBLE_EQ(Wnd->Scale, scale);
    bar->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(Wnd->WheelTarget, 0);
    // Over a horizontal ruler or bar the wheel scrolls across, by the same lines.
    Wnd->WheelTarget = 1;
    const int32_t x = Wnd->DrawScroller().XPos;
    SendWheelEvent(Wnd, {250, 200}, 0, 120);
    // Positions are in pixels, so a line moves 40 at any scale. Across, the step is still a tenth
    // of the 400 pixel height, not of the 500 pixel width.
    EXPECT_EQ(Wnd->DrawScroller().XPos, x - WheelScrollLines() * 40);
    Wnd->WheelTarget = 0;
}

TEST_F(DrawWndTest, GridDotsLieOnTheLatticeAndVanishWhenDense)
{
    ViewAroundOrigin();
    auto b = Pixels();
    const TColor grid = GlobalDrawConfig->GridColor;
    // The bitmap is captured by reference, so the lambda reads whichever one b holds at the time
    // of the call.
    auto at = [&](int32_t x, int32_t y) {
        const TPoint p = Wnd->DrawingToClient({x, y});
        return b->GetPixel(p.X, p.Y);
    };
    // Truncation towards zero: the row through -15 starts at -10.
    for (int32_t x : {-250, -10, 0, 10, 240}) EXPECT_EQ(at(x, 0), grid) << x;
    for (int32_t x : {-15, -5, 5}) EXPECT_EQ(at(x, 0), clWhite) << x;
    EXPECT_EQ(at(-10, -10), grid);
    // The default grid step of 10 units is now 10 / 2 = 5 pixels, too dense to draw, so the whole
    // window has to be white.
    Wnd->SetScale(2);
    b = Pixels();
    EXPECT_EQ(CountNot(*b, clWhite), 0);
}

TEST_F(DrawWndTest, CrossHairDrawnTwiceLeavesThePixels)
{
    ViewAroundOrigin();
    auto clean = Pixels();
    SendMouseEvent(Wnd, WM_MOUSEMOVE, {100, 120});
    // Pixel (100, 120) is the point (-150, -80). Both values are multiples of the default snap
    // step of 5, so snapping cannot move the point.
    EXPECT_EQ(Wnd->CursorPos, Wnd->ClientToDrawing({100, 120}));
    auto shown = Pixels();
    EXPECT_GT(CountNot(*shown, clWhite), CountNot(*clean, clWhite));
    // Threads reach the edges.
    EXPECT_NE(shown->GetPixel(0, 120), clean->GetPixel(0, 120));
    EXPECT_NE(shown->GetPixel(100, 399), clean->GetPixel(100, 399));
    // Another move erases the first.
    SendMouseEvent(Wnd, WM_MOUSEMOVE, {300, 50});
    Wnd->HideCursor();
    auto after = Pixels();
    EXPECT_TRUE(SamePixels(*clean, *after));
}

TEST_F(DrawWndTest, SuspendKeepsThePositionHideForgetsIt)
{
    ViewAroundOrigin();
    auto* ruler = new TDrawWndRuler(Form.get());
    ruler->SetParent(Form.get());
    // The attached ruler mirrors the cross-hair's x position. It is checked with the window
    // because hiding has to clear both.
    Wnd->SetHRuler(ruler);
    auto clean = Pixels();
    SendMouseEvent(Wnd, WM_MOUSEMOVE, {100, 120});
    const TPoint at = Wnd->CursorPos;
    EXPECT_EQ(ruler->GetCursorPos(), at.X);
    Wnd->SuspendCursor();
    EXPECT_EQ(Wnd->CursorPos, at);
    // Suspending only takes the cross-hair off the screen; the position stays so that it can be
    // shown again. HideCursor at the end replaces it with EmptyInt in the window and in the ruler.
    EXPECT_TRUE(Wnd->IsCursorHidden());
    auto suspended = Pixels();
    EXPECT_TRUE(SamePixels(*clean, *suspended));
    // Suspending a hidden cross-hair draws nothing.
    Wnd->SuspendCursor();
    auto again = Pixels();
    EXPECT_TRUE(SamePixels(*clean, *again));
    Wnd->HideCursor();
    EXPECT_EQ(Wnd->CursorPos.X, EmptyInt);
    EXPECT_EQ(ruler->GetCursorPos(), EmptyInt);
}

TEST_F(DrawWndTest, CrossWithoutThreadsOnlyOutsideTheSelectTool)
{
    ViewAroundOrigin();
    GlobalDrawConfig->SetThreadCursor(false);
    auto clean = Pixels();
    SendMouseEvent(Wnd, WM_MOUSEMOVE, {100, 120});
    auto select = Pixels();
    EXPECT_TRUE(SamePixels(*clean, *select));
    Wnd->HideCursor();
    GlobalDrawConfig->SelMode = 1;
    // A point on the snap grid, where the cross-hair is drawn.
    SendMouseEvent(Wnd, WM_MOUSEMOVE, {100, 125});
    auto other = Pixels();
    EXPECT_EQ(other->GetPixel(102, 125), clBlack);
    EXPECT_EQ(other->GetPixel(100, 127), clBlack);
    // Pixel row 125 is y = -75, between two rows of the 10 unit grid. No dot can lie at the
    // window's edge there, so a colour other than white would be a thread.
    EXPECT_EQ(other->GetPixel(0, 125), clWhite);
    Wnd->HideCursor();
    // The drawing settings are global, so the threads are switched on again for the tests that
    // follow.
    GlobalDrawConfig->SetThreadCursor(true);
}

TEST_F(DrawWndTest, LockedPicturePaintsOnlyTheBackground)
{
    ViewAroundOrigin();
    Picture->GetDefaultLayer()->Add(new TLineObject(-100, 0, 100, 0));
    GlobalDrawConfig->SelMode = 42;
    Wnd->Repaint();
    auto drawn = Pixels();
    const TPoint mid = Wnd->DrawingToClient({0, 0});
    // Three pixels to the right of the origin lies the line but no grid dot, the dots being 10
    // pixels apart. A painted grid alone could not pass this check.
    EXPECT_NE(drawn->GetPixel(mid.X + 3, mid.Y), clWhite);
    Picture->BeginUpdate();
    Wnd->Invalidate();
    Wnd->Update();
    auto locked = Pixels();
    // While the picture is locked, not even the grid may appear: each pixel must be white.
    EXPECT_EQ(CountNot(*locked, clWhite), 0);
    // Updates are counted in pairs, so the lock is closed before the fixture goes on using the
    // picture.
    Picture->EndUpdate();
}

TEST_F(DrawWndTest, AFailingObjectLeavesTheEngineStateAsItWas)
{
    ViewAroundOrigin();
    auto* sq = new TDrawWndSquare(0, 0);
    Picture->GetDefaultLayer()->Add(sq);
    sq->Fail = true;
    // Taken before the failing paint. Comparing afterwards shows that the override was put back
    // and that no drawing tool created for the paint was left alive.
    const int32_t mode = DrawModeOverride;
    const int tools = LiveEngineTools();
    EXPECT_THROW(Wnd->Perform(WM_PAINT, 0, 0), std::runtime_error);
    EXPECT_EQ(EngineTextDC, nullptr);
    // These engine variables are shared by all windows. Left over from a broken paint, a narrow
    // clip or a stale text context would spoil the next window painted.
    EXPECT_EQ(EngineClipRect, TRect(-64000, -64000, 64000, 64000));
    EXPECT_EQ(DrawModeOverride, mode);
    EXPECT_EQ(LiveEngineTools(), tools);
    EXPECT_EQ(GetMapMode(*Wnd->GetCanvas()), MM_TEXT);
    sq->Fail = false;
    // The second paint has to succeed with the same object, which shows that the exception left
    // nothing behind that blocks painting.
    Wnd->Invalidate();
    Wnd->Update();
    auto b = Pixels();
    EXPECT_GT(CountNot(*b, clWhite), 0);
}

TEST_F(DrawWndTest, ScrollingRepaintsOnlyTheUncoveredStrip)
{
    Wnd->SetScale(1);
    ViewAroundOrigin();
    Wnd->Update();
    struct Case {
        int code;
        int height;
    };
    // A line is a tenth of the window, a page all of it less nothing moved back.
    for (const Case& c : {Case{SB_LINEDOWN, 40}, Case{SB_LINEUP, 40}}) {
        // Emptied before each scroll, so a clip left from an earlier paint cannot satisfy the
        // checks.
        Wnd->LastPaintClip = TRect();
        // No Update follows: the clip is read straight after the message, so the scroll itself has
        // to paint the strip. One line is 400 / 10 = 40 pixels high across the full 500.
        Wnd->Perform(WM_VSCROLL, MakeScrollWParam(c.code, 0), 0);
        EXPECT_EQ(Wnd->LastPaintClip.Width(), 500);
        EXPECT_EQ(Wnd->LastPaintClip.Height(), c.height);
    }
    // What shows after the scroll is what a full paint shows.
    auto scrolled = Pixels();
    Wnd->Invalidate();
    Wnd->Update();
    auto full = Pixels();
    EXPECT_TRUE(SamePixels(*scrolled, *full));
}

TEST_F(DrawWndTest, ScrollBarFollowsTheWindowWithoutEcho)
{
    auto* bar = new TDrawWndScrollBar(Form.get());
    bar->SetParent(Form.get());
    int changes = 0;
    bar->OnChange = [&](TObject*) { ++changes; };
    EXPECT_EQ(bar->GetMax(), 32000);
    // Without a window it moves and tells, scrolling nothing.
    bar->SetPosition(100);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Wnd->DrawScroller().XPos, 0);

    Wnd->SetScale(0.25);
    Wnd->SetHScrollBar(bar);
    TScroller& s = Wnd->DrawScroller();
    changes = 0;
    s.ScrollTo(1000, s.YPos);
    // The bar runs from 0 to 32000 whatever the window's range is, so a position is converted by
    // its share of the range.
    EXPECT_EQ(bar->GetPosition(), std::lround(1000.0 / s.XRange * 32000));
    // Updating the bar must not scroll the window in turn: a trip through the bar's coarser steps
    // could shift the position. Nor may it raise OnChange, which is kept for changes not caused by
    // the window.
    EXPECT_EQ(s.XPos, 1000);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(bar->OwnChange, 0);

    // The user moves the bar: the window follows.
    s.XRange = 5000;
    bar->SetPosition(16000);
    // Half of the bar is half of the range: 16000 / 32000 * 5000 = 2500.
    EXPECT_EQ(s.XPos, 2500);
    EXPECT_EQ(changes, 1);

    struct Case {
        int32_t line, page, range;
        int small, large;
    };
    // Steps are converted like positions. A line of 1 in 1000000 gives 0.032, raised to 1 so that
    // the arrows still move the bar, and a page of 100 gives 3.2, rounded to 3. With no range
    // there is nothing to divide by, so both take 0x7FFF.
    const Case cases[] = {
        {5000, 5000, 5000, 32000, 32000},  // a line step equal to the range
        {1, 100, 1000000, 1, 3},           // a tiny step is never 0
        {1, 100, 0, 0x7FFF, 0x7FFF},       // no range
    };
    for (const Case& c : cases) {
        s.XLine = c.line;
        s.XPage = c.page;
        s.XRange = c.range;
        // The fields above are written directly, which tells nobody, so the bar has to be asked to
        // read them.
        bar->UpdateFromWnd();
        EXPECT_EQ(bar->GetSmallChange(), c.small) << c.range;
        EXPECT_EQ(bar->GetLargeChange(), c.large) << c.range;
    }
    // A range of 0 shows the start.
    bar->SetPosFromWnd(700);
    EXPECT_EQ(bar->GetPosition(), 0);
}

TEST_F(DrawWndTest, RulersFollowTheWindow)
{
    auto* h = new TDrawWndRuler(Form.get());
    h->SetParent(Form.get());
    auto* v = new TDrawWndRuler(Form.get());
    v->SetParent(Form.get());
    v->SetStyle(rlVertical);
    // Set before the rulers are attached, so they have to pick the value up on attaching. Rulers
    // count from the edge of the area: 16000 + 100 = 16100 and 16000 - 50 = 15950.
    Picture->SetZeroPos(100, -50);
    Wnd->SetHRuler(h);
    Wnd->SetVRuler(v);
    EXPECT_EQ(h->GetDrawWnd(), Wnd);
    EXPECT_EQ(h->GetZeroPos(), 16100);
    EXPECT_EQ(v->GetZeroPos(), 15950);
    EXPECT_EQ(h->GetRange(), 32000);
    Wnd->SetScale(2);
    // A ruler's scale is the inverse of the window's, pixels per unit: 1 / 2 = 0.5.
    EXPECT_DOUBLE_EQ(h->GetScale(), 0.5);
    Picture->SetZeroPos(0, 0);
    // A later change of the zero point reaches rulers already attached, without another call.
    EXPECT_EQ(v->GetZeroPos(), 16000);
    v->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_EQ(Wnd->WheelTarget, 2);
    v->Perform(CM_MOUSELEAVE, 0, 0);
    h->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_EQ(Wnd->WheelTarget, 1);
    h->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(Wnd->WheelTarget, 0);
    // Going first, the window leaves the rulers without one.
    delete Wnd;
    // The test deleted the fixture's window itself, so the fixture's pointer must not go on naming
    // it.
    Wnd = nullptr;
    EXPECT_EQ(h->GetDrawWnd(), nullptr);
    EXPECT_EQ(v->GetDrawWnd(), nullptr);
}

TEST_F(DrawWndTest, PictureInTwoWindows)
{
    TDrawWnd* second = new TDrawWnd(Form.get());
    second->SetParent(Form.get());
    second->SetBounds(0, 410, 300, 100);
    second->SetPicture(Picture.get());
    int paints[2] = {0, 0}, told[2] = {0, 0};
    TDrawWnd* wnds[2] = {Wnd, second};
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value because the loop variable is gone by the time the
        // handlers run; the counters outlive them and are captured by reference.
        wnds[i]->OnPaint = [&paints, i](TObject*, TCanvas&, const TRect&) { ++paints[i]; };
        wnds[i]->OnPictureChange = [&told, i](TObject*, TVectPicture* p) {
            EXPECT_EQ(p, nullptr);
            ++told[i];
        };
    }
    EXPECT_EQ(Picture->WindowCount(), 2);
    // Each window paints within the call, exactly once, with no Update needed.
    Picture->RepaintWindows();
    EXPECT_EQ(paints[0], 1);
    EXPECT_EQ(paints[1], 1);
    // Destroying the picture detaches it from both windows, and each is told once, with nullptr
    // for the new picture.
    Picture.reset();
    EXPECT_EQ(Wnd->GetPicture(), nullptr);
    EXPECT_EQ(second->GetPicture(), nullptr);
    EXPECT_EQ(told[0], 1);
    EXPECT_EQ(told[1], 1);
    // Painting with no picture has to run through, which is all that these two calls test.
    Wnd->Update();
    second->Update();
}

TEST_F(DrawWndTest, SharedSettings)
{
    TDrawWndConfig config(nullptr);
    TDrawWnd* second = new TDrawWnd(Form.get());
    second->SetParent(Form.get());
    second->SetBounds(0, 410, 300, 100);
    second->SetPicture(Picture.get());
    Wnd->SetDrawConfig(&config);
    second->SetDrawConfig(&config);
    int redraws = 0;
    Wnd->OnDrawParamsChange = [&](TDrawWnd*) { ++redraws; };
    // 0 % becomes 1 %: the scale 100, limited by the drawing area.
    config.SetScale(0);
    EXPECT_DOUBLE_EQ(Wnd->Scale, 64);
    // The limited scale flows back from the window into the settings: 100 / 64 = 1.56 %, rounded
    // to 2.
    EXPECT_EQ(config.GetScale(), 2);
    config.SetScale(200);
    EXPECT_DOUBLE_EQ(Wnd->Scale, 0.5);
    EXPECT_DOUBLE_EQ(second->Scale, 0.5);
    Wnd->SetScale(0.4);
    // A scale set on one window also reaches the shared settings: 100 / 0.4 = 250 %.
    EXPECT_EQ(config.GetScale(), 250);
    config.SetGrid_cm(20);
    EXPECT_EQ(Wnd->GetGridStep(), 20);
    // SetGrid_cm changes the step in the windows without raising the redraw event. SetGrid raises
    // it, but only when the value really changes, as the repeated 30 shows.
    EXPECT_EQ(redraws, 0);
    config.SetGrid(30);
    EXPECT_EQ(redraws, 1);
    config.SetGrid(30);
    EXPECT_EQ(redraws, 1);
    config.SetSnap(2);
    EXPECT_EQ(Wnd->GetSnapStep(), 2);
    config.SnapOn = false;
    // With snapping off the active step is 1, so whole-unit coordinates stay where they are.
    EXPECT_EQ(Wnd->GetActiveSnapStep(), 1);
    // A window going leaves the list; the configuration going leaves the windows their defaults.
    delete second;
    EXPECT_EQ(config.Windows.size(), 1u);
    {
        TDrawWndConfig gone(nullptr);
        // The window moves from one configuration to another whose lifetime ends with the block.
        // Its destructor has to detach the window, or the window would keep a dangling pointer.
        Wnd->SetDrawConfig(&gone);
    }
    EXPECT_EQ(Wnd->GetDrawConfig(), nullptr);
    EXPECT_EQ(Wnd->GetGridStep(), 10);
    EXPECT_EQ(Wnd->GetSnapStep(), 5);
}

// Angles run from 0 up to but not including a full turn, so a direction of (10, -10) is 7/4 pi
// rather than -1/4 pi. Two equal points have no direction and give 3/2 pi.
TEST(DrawWndRoutines, LineAngle)
{
    const long double pi = std::numbers::pi_v<long double>;
    struct Case {
        int32_t x1, y1, x2, y2;
        long double angle;
    };
    const Case cases[] = {
        {0, 0, 10, 10, pi / 4}, {0, 0, 10, -10, 7 * pi / 4}, {0, 0, -10, 0, pi},      {0, 0, 0, 5, pi / 2},
        {3, 3, 3, 3, 3 * pi / 2}, {0, 0, -10, 10, 3 * pi / 4}, {0, 0, -10, -10, 5 * pi / 4}, {0, 0, 10, 0, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(double(LineAngle(c.x1, c.y1, c.x2, c.y2)), double(c.angle), 1e-12);
    // The difference of the x values is 4000000000, more than 32 bits hold. It must raise the
    // overflow error instead of wrapping round to a wrong angle.
    EXPECT_THROW(LineAngle(-2000000000, 0, 2000000000, 0), EIntOverflow);
}

TEST(DrawWndRoutines, PictureUnitsToCm)
{
    struct Case {
        uint8_t unit;
        double value, cm;
    };
    // The expected factors are 0.1 for unit 0, 1 for unit 1, 100 for unit 2, 2.54 for unit 3 and
    // 30.4 for unit 4. A number outside these, such as 9, leaves the value as it is.
    const Case cases[] = {{4, 1, 30.4}, {0, 25, 2.5}, {1, 7, 7}, {2, 1.5, 150}, {3, 10, 25.4}, {9, 3, 3}};
    for (const Case& c : cases) EXPECT_NEAR(double(PictureUnitsToCm(c.unit, c.value)), c.cm, 1e-12);
    // The marker for an empty value is passed through unscaled, so that it can still be recognised
    // afterwards.
    EXPECT_EQ(double(PictureUnitsToCm(4, EmptyReal)), EmptyReal);
}

TEST(DrawWndRoutines, NewLayerNameSkipsTakenNames)
{
    const std::string base = LoadMessage(2250);
    ASSERT_EQ(base, "Новый слой");
    TLayer a, b, c;
    a.SetName(base + "1");
    b.SetName(base + "2");
    std::vector<TLayer*> layers{&a, &b};
    // Numbers are tried upwards from 1: the first two are taken, so the third is free.
    EXPECT_EQ(NewLayerName(layers), base + "3");
    // Only Latin letters are compared without case: a lower-case first letter is another name.
    c.SetName("новый слой1");
    std::vector<TLayer*> other{&c};
    EXPECT_EQ(NewLayerName(other), base + "1");
    TLayer d;
    d.SetName("A");
    EXPECT_EQ(NewLayerName({&d}), base + "1");
}

TEST(DrawWndRoutines, ToolCursorsLoadOnceUntilAGlyphCursorIsBuilt)
{
    LoadToolCursors();
    for (int slot : {crDrawMove, crDrawMovePlus, crDrawSelector, crDrawSelect, crDrawCrop, crDrawZoomWindow})
        EXPECT_NE(CursorSlot(slot), nullptr) << slot;
    // Selecting another tool first makes sure that tool 9 is not the one already loaded when
    // counting starts.
    SelectToolCursor(6);
    const int32_t loads = ToolCursorLoads;
    EXPECT_EQ(SelectToolCursor(9), 9);
    EXPECT_EQ(ToolCursorLoads, loads + 1);
    const TCursorHandle* pan = CursorSlot(crDrawTool);
    ASSERT_NE(pan, nullptr);
    SelectToolCursor(9);
    // Selecting the same tool again is answered from the slot: the counter stands still and the
    // handle is the very same one.
    EXPECT_EQ(ToolCursorLoads, loads + 1);
    EXPECT_EQ(CursorSlot(crDrawTool), pan);
    TBitmap glyph(16, 16);
    SetToolCursor(glyph, 0, 0);
    EXPECT_NE(CursorSlot(crDrawTool2), nullptr);
    SelectToolCursor(9);
    // Building a cursor from a glyph fills the second slot and also makes the loaded tool count as
    // forgotten, so tool 9 is loaded once more.
    EXPECT_EQ(ToolCursorLoads, loads + 2);
    // Ids without a cursor load nothing.
    SelectToolCursor(7);
    EXPECT_EQ(ToolCursorLoads, loads + 2);
    // The threaded variants follow the cross-hair switch.
    EXPECT_EQ(ToolCursorName(8), "IDC_Paste2");
    GlobalDrawConfig->SetThreadCursor(false);
    EXPECT_EQ(ToolCursorName(8), "IDC_Paste");
    GlobalDrawConfig->SetThreadCursor(true);
}

TEST(DrawWndRoutines, PictureDialogsOfferTheirFilters)
{
    std::vector<std::string> seen;
    // The runner stands in for the dialog and notes what it would have offered. Returning false is
    // the user's cancel, after which the file name must be unchanged.
    SetFileDialogRunner([&](TOpenDialog& d) {
        seen = {d.Filter, d.DefaultExt, d.Title, std::to_string(d.HelpContext),
                std::to_string((d.Options & OpenOptionBit(ofAllowMultiSelect)) != 0)};
        return false;
    });
    std::string name = "/tmp/a.png";
    EXPECT_FALSE(SelectPictureSaveFile(name, "PNG"));
    EXPECT_EQ(name, "/tmp/a.png");
    EXPECT_EQ(seen, (std::vector<std::string>{"Рисунки PNG (*.png)|*.png", "png", "Сохранить рисунок", "60110", "0"}));
    TStringList files;
    SelectPictureOpenFiles(name, files);
    // Later lines index into the list, so the test has to stop here if the runner was not called.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].rfind("Все файлы (*.*)|*.bmp;*.dxf;", 0), 0u);
    EXPECT_NE(seen[0].find("|Рисунки WMF (*.wmf)|*.wmf"), std::string::npos);
    // Only the dialog for opening allows several files; the one for saving above recorded 0.
    EXPECT_EQ(seen[4], "1");
    SelectMetafileSaveFile(name);
    EXPECT_EQ(seen[0], "Все файлы (*.*)|*.emf;*.wmf|Файлы WMF (*.emf)|*.emf|Файлы WMF (*.wmf)|*.wmf");
    EXPECT_EQ(seen[1], "emf");
    // The runner refers to a local variable of this test and has to be removed before that
    // variable goes.
    SetFileDialogRunner(nullptr);
}

TEST_F(DrawWndTest, ScreenshotWithSelectionCrossHairAndRubberBand)
{
    ViewAroundOrigin();
    TLayer* l = Picture->GetDefaultLayer();
    auto* line = new TLineObject(-200, -150, 100, 50);
    l->Add(line);
    l->Add(new TRectangleObject(-50, -100, 150, 120));
    Picture->SelectObject(line, false);
    Picture->CreateSelectorsForSingle();
    Wnd->Repaint();
    // The grips of the selected line are painted.
    ASSERT_GT(Picture->GetSelectorsLayer()->Count(), 0);
    auto grips = Pixels();
    const TPoint end = Wnd->DrawingToClient({-200, -150});
    // A grid dot lies on the end point itself, so the pixel checked is two to the right and two
    // down, inside the grip but off the dot.
    EXPECT_NE(grips->GetPixel(end.X + 2, end.Y + 2), clWhite);
    SendMouseEvent(Wnd, WM_MOUSEMOVE, {400, 300});
    GlobalDrawConfig->SelMode = 43;
    // Taken with the cross-hair showing and the mode already switched, so the band is the only
    // difference between the pictures compared.
    auto before = Pixels();
    Wnd->DrawRubberBand(120, 40, 220, 160);
    auto band = Pixels();
    EXPECT_FALSE(SamePixels(*before, *band));
    band->SaveToFile(ScreenshotPath("vector-drawing-window.png"));
    // Drawn again, the band is gone.
    Wnd->DrawRubberBand(120, 40, 220, 160);
    auto after = Pixels();
    // The band is drawn by inverting: the same coordinates a second time restore what lay beneath.
    // Whoever draws it must therefore erase it with exactly the rectangle used before.
    EXPECT_TRUE(SamePixels(*before, *after));
    GlobalDrawConfig->SelMode = 42;
}

TEST_F(DrawWndTest, RegionsAndObjectsAreBroughtIntoView)
{
    ViewAroundOrigin();
    const TViewRect start = Wnd->GetViewRect();
    // A region inside the view needs nothing.
    TUpdateRegion inside;
    inside.AddRect(-10, -10, 10, 10, 0);
    Wnd->EnsureRegionVisible(inside);
    EXPECT_EQ(Wnd->GetViewRect(), start);
    // A small region outside is centred at the same scale.
    TUpdateRegion far;
    far.AddRect(3000, 2000, 3100, 2040, 0);
    Wnd->EnsureRegionVisible(far);
    TViewRect v = Wnd->GetViewRect();
    EXPECT_NEAR((v.Left + v.Right) / 2.0, 3050, 2);
    EXPECT_NEAR((v.Top + v.Bottom) / 2.0, 2020, 2);
    EXPECT_NEAR(Wnd->Scale, 1, 0.01);
    // Moving the view stores the old one, so ZoomPrev can lead back from a jump the user did not
    // ask for.
    EXPECT_EQ(Wnd->PrevView, start);
    // A tiny object is zoomed to cover at least 2 % of the view.
    Wnd->SetScale(20);
    auto* dot = new TLineObject(-5000, -5000, -4990, -4995);
    Picture->GetDefaultLayer()->Add(dot);
    Wnd->ShowObject(dot, true);
    v = Wnd->GetViewRect();
    EXPECT_LE(v.Left, -5000);
    EXPECT_GE(v.Right, -4990);
    // Counting both end points, the object is 11 units wide. At scale 20 the view spans about
    // 10000 units, barely 0.1 %; to reach 2 % it has to shrink to about 550.
    EXPECT_GE(11.0 / (v.Right - v.Left), 0.019);
}

TEST_F(DrawWndTest, BadSizesAndOverflowsAreHandled)
{
    // A client of no size counts as 10 pixels.
    Wnd->SetBounds(0, 0, 0, 0);
    EXPECT_EQ(Wnd->ClientWidth(), 0);
    Wnd->SetView(0, 0, 100, 50);
    // Each side is taken as 10 pixels, which avoids a division by zero: 100 / 10 = 10 across and
    // 50 / 10 = 5 down, and the larger one is used.
    EXPECT_DOUBLE_EQ(Wnd->Scale, 10);
    Wnd->SetBounds(0, 0, 500, 400);
    ViewAroundOrigin();
    const TViewRect before = Wnd->GetViewRect();
    // A view computation leaving the integer range aborts with the overflow error.
    EXPECT_THROW(Wnd->ZoomAt(100, 100, 1e12), EIntOverflow);
    // The error has to come before any part of the view is stored; half-updated values would leave
    // scale and position at odds.
    EXPECT_EQ(Wnd->GetViewRect(), before);
}

TEST_F(DrawWndTest, AutoScrollStepsTowardsThePointerAndKeepsTheFeedback)
{
    ViewAroundOrigin();
    SendMouseEvent(Wnd, WM_MOUSEMOVE, {250, 200});
    TScroller& s = Wnd->DrawScroller();
    const int32_t x = s.XPos, y = s.YPos;
    struct Case {
        TPoint pointer;
        int32_t dx, dy;
    };
    // round(0.1 d²) + 1 (halves to even), at most 50 a step.
    const Case cases[] = {{{250, 410}, 0, 11}, {{-5, 200}, -3, 0}, {{250, 460}, 0, 50}, {{250, 200}, 0, 0}};
    // The distance d is counted from the window's edge. Ten pixels below give 0.1 * 100 + 1 = 11;
    // five to the left give 2.5, rounded to 2, plus 1 = 3; sixty below would give 361 and are cut
    // to 50. The scroller is not reset between cases, so the expected position adds up.
    int32_t ex = x, ey = y;
    for (const Case& c : cases) {
        SetCursorPos(Wnd->ClientToScreen(c.pointer));
        s.AutoScroll();
        ex += c.dx;
        ey += c.dy;
        EXPECT_EQ(s.XPos, ex) << c.pointer.X;
        EXPECT_EQ(s.YPos, ey) << c.pointer.Y;
    }
    EXPECT_FALSE(DrawAutoScrolling);
    // The cross-hair shows at the pointer; taken away, the window shows what a full paint shows.
    // The last step left the pointer below the window: its vertical thread shows.
    // (The cross-hair stands on the snap grid.)
    TPoint pointer = Wnd->ClientToDrawing({250, 460});
    // The fourth case scrolled nothing, so the cross-hair still stands where the third one left
    // it.
    Wnd->SnapPoint(pointer.X, pointer.Y);
    EXPECT_EQ(Wnd->CursorPos, pointer);
    EXPECT_FALSE(Wnd->IsCursorHidden());
    auto shown = Pixels();
    // The steps down add up to 11 + 50 = 61, which puts the top at -139 and row 11 at y = -128. No
    // grid dots lie in that row, so the colour comes from the thread.
    EXPECT_EQ(shown->GetPixel(Wnd->DrawingToClient(pointer).X, 11), GlobalDrawConfig->ThreadCursorColor);
    Wnd->HideCursor();
    auto scrolled = Pixels();
    Wnd->Invalidate();
    Wnd->Update();
    auto full = Pixels();
    EXPECT_TRUE(SamePixels(*scrolled, *full));
    // Dynamic zoom and pan do not auto-scroll.
    GlobalDrawConfig->SelMode = 46;
    SetCursorPos(Wnd->ClientToScreen({250, 460}));
    s.AutoScroll();
    // In another mode this pointer, 60 pixels below the window, would have scrolled by 50.
    EXPECT_EQ(s.YPos, ey);
}

TEST_F(DrawWndTest, SpaceHoldsATemporaryZoom)
{
    Picture->GetDefaultLayer()->Add(new TLineObject(-2000, -1000, 3000, 1500));
    ViewAroundOrigin();
    Wnd->SetFocus();
    SendMouseEvent(Wnd, WM_MOUSEMOVE, {250, 200});
    const TViewRect start = Wnd->GetViewRect();
    TViewRect extent;
    // Worked out before the key goes down, as the view that the space bar is expected to show.
    Wnd->CalcExtentView(extent, 0.2);
    // Zoomed in (scale 1): the space bar zooms out to the picture with a fifth around it.
    SendKeyTransition(Wnd, VK_SPACE, true);
    EXPECT_TRUE(Wnd->TempZoomActive);
    EXPECT_EQ(TempZoomState, 2);
    TViewRect v = Wnd->GetViewRect();
    EXPECT_NEAR(v.Left, extent.Left, 10);
    EXPECT_NEAR(v.Right, extent.Right, 10);
    // Released, the former width comes back about the point under the pointer, which the
    // pointer keeps.
    SendKeyTransition(Wnd, VK_SPACE, false);
    EXPECT_FALSE(Wnd->TempZoomActive);
    // The stored view is cleared on release; a leftover would be taken for a zoom still being
    // held.
    EXPECT_EQ(Wnd->TempZoomView, TViewRect());
    v = Wnd->GetViewRect();
    EXPECT_NEAR(v.Right - v.Left, start.Right - start.Left, 5);
    const TPoint under = Wnd->ScreenToDrawing(GetCursorPos());
    EXPECT_NEAR(under.X, 0, 2);
    EXPECT_NEAR(under.Y, 0, 2);

    // Zoomed far out (scale above 10): it zooms in about the pointer until the scale is 4 or less.
    Wnd->SetScale(20);
    const TViewRect far = Wnd->GetViewRect();
    SendKeyTransition(Wnd, VK_SPACE, true);
    EXPECT_EQ(TempZoomState, 1);
    EXPECT_LE(Wnd->Scale, 4);
    // Zooming in goes by factors of TempZoomSpeed percent and stops at the first scale of 4 or
    // less, so the result cannot lie more than one factor below 4.
    EXPECT_GT(Wnd->Scale, 4 * TempZoomSpeed / 100.0 - 0.1);
    SendKeyTransition(Wnd, VK_SPACE, false);
    // Coming back from this direction restores the former view exactly, not merely its width as
    // above.
    EXPECT_EQ(Wnd->GetViewRect(), far);
    // Switched off, the space bar does nothing.
    TempZoomState = 0;
    SendKeyTransition(Wnd, VK_SPACE, true);
    EXPECT_FALSE(Wnd->TempZoomActive);
    SendKeyTransition(Wnd, VK_SPACE, false);
    EXPECT_EQ(Wnd->GetViewRect(), far);
    // The state is global, so it is set back to the value the first part of the test ended with.
    TempZoomState = 2;
}

TEST_F(DrawWndTest, AViewOnlyWindowFitsEachPictureItShows)
{
    Wnd->DisplayStyle = ds_ViewOnly;
    TVectPicture other(nullptr);
    other.GetDefaultLayer()->Add(new TLineObject(1000, 1000, 3000, 2000));
    Wnd->SetPicture(&other);
    EXPECT_FALSE(Wnd->NeedsFit);
    TViewRect v = Wnd->GetViewRect();
    // The line is 2000 units wide; 1 % on each side adds 20, which gives 980 to 3020.
    EXPECT_NEAR(v.Left, 980, 3);
    EXPECT_NEAR(v.Right, 3020, 3);
    // A view-only window shows no cross-hair.
    auto clean = Pixels();
    SendMouseEvent(Wnd, WM_MOUSEMOVE, {100, 100});
    auto moved = Pixels();
    EXPECT_TRUE(SamePixels(*clean, *moved));
    // Resized, it fits again (a margin of 1 % of the width on each side).
    Wnd->SetBounds(0, 0, 250, 200);
    v = Wnd->GetViewRect();
    EXPECT_NEAR(v.Left, 980, 3);
    EXPECT_NEAR(v.Right, 3020, 3);
    // The other picture is a local variable, so the window goes back to the fixture's picture
    // before it is destroyed.
    Wnd->SetPicture(Picture.get());
}

TEST_F(DrawWndTest, ClickingARulerFocusesOnlyAShownWindow)
{
    auto* ruler = new TDrawWndRuler(Form.get());
    ruler->SetParent(Form.get());
    ruler->SetBounds(0, 450, 300, 20);
    Wnd->SetHRuler(ruler);
    auto* other = new TDrawWnd(Form.get());
    other->SetParent(Form.get());
    other->SetBounds(520, 0, 100, 100);
    Application->ProcessMessages();
    for (bool shown : {false, true}) {
        Wnd->SetVisible(shown);
        // Each round starts with the focus on the other window, so the click alone decides where
        // it ends up.
        other->SetFocus();
        ASSERT_TRUE(other->Focused());
        // The click is sent to the form at a point inside the ruler's strip, y 450 to 470, and has
        // to find its way to the ruler from there.
        SendMouseEvent(Form.get(), WM_LBUTTONDOWN, {100, 460}, ssLeft);
        SendMouseEvent(Form.get(), WM_LBUTTONUP, {100, 460});
        EXPECT_EQ(Wnd->Focused(), shown);
        EXPECT_EQ(other->Focused(), !shown);
    }
}

namespace {
// A picture that lists storey pictures to be shown under it.
class TStoreyPicture : public TVectPicture {
public:
    TStoreyPicture() : TVectPicture(nullptr) {}
    std::vector<const TVectPicture*> Storeys;
    // Only pointers are handed over; the storey pictures stay with whoever made them and must
    // outlive any painting of this one.
    void GetStoreyPictures(std::vector<const TVectPicture*>& Pictures) const override { Pictures = Storeys; }
};

// A picture of one black horizontal line at height Y.
std::unique_ptr<TVectPicture> LinePicture(int32_t Y)
{
    auto p = std::make_unique<TVectPicture>(nullptr);
    p->EnsureDefaultLayer();
    // Full black makes greying visible: a line painted in its own colour would read back as black.
    p->GetDefaultLayer()->SetPenColor(clBlack);
    p->GetDefaultLayer()->Add(new TLineObject(-100, Y, 100, Y));
    return p;
}
}  // namespace

TEST_F(DrawWndTest, StoreyBelowIsPaintedGreyedWhenTheWindowAsks)
{
    TStoreyPicture picture;
    picture.EnsureDefaultLayer();
    picture.GetDefaultLayer()->SetPenColor(clBlack);
    picture.GetDefaultLayer()->Add(new TLineObject(-100, 0, 100, 0));
    auto first = LinePicture(50), second = LinePicture(-50);
    picture.Storeys = {first.get(), second.get()};
    TDrawWndConfig config(nullptr);
    Wnd->SetDrawConfig(&config);
    Wnd->SetPicture(&picture);
    ViewAroundOrigin();
    auto at = [&](TBitmap& b, int32_t y) {
        // x = 5 falls between the grid dots at 0 and 10. The rows 0, 50 and -50 are grid rows, so
        // a multiple of 10 would read a dot instead of the line.
        const TPoint p = Wnd->DrawingToClient({5, y});
        return b.GetPixel(p.X, p.Y);
    };
    for (const bool on : {false, true}) {
        config.SetGrayPrevPicture(on);
        Wnd->Invalidate();
        auto b = Pixels();
        EXPECT_EQ(at(*b, 0), clBlack) << on;
        // Only the first storey listed, and greyed.
        const TColor below = at(*b, 50);
        if (on) {
            EXPECT_NE(below, clWhite);
            EXPECT_NE(below, clBlack);
        } else {
            EXPECT_EQ(below, clWhite);
        }
        EXPECT_EQ(at(*b, -50), clWhite) << on;
        // Checked in both rounds: painting a storey greyed must not leave its drawing mode
        // switched on for what is painted next.
        EXPECT_EQ(DrawModeOverride, 1);
    }
    // The picture and the configuration are local variables, so the window lets go of both before
    // they are destroyed.
    Wnd->SetPicture(Picture.get());
    Wnd->SetDrawConfig(nullptr);
}
