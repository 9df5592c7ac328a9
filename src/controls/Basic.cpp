/*
 * Turns scroll requests into positions counted in whole units and moves the window's pixels to
 * match. TWindow::Dispatch hands bar messages to the scroller, and steps, thumb moves and
 * auto-scroll meet in ScrollTo, which clamps, reports the change, stores the position and then
 * scrolls or repaints. Painting completes the circle: TFontWindow::Paint calls BeginView to shift
 * the origin and EndView to bring the thumbs in line. Units, range and page size must be in place
 * first, because the clamping, the pixel distance and the choice to repaint rest on them.
 */
#include "controls/Basic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "controls/ScrollMath.h"
#include "controls/dxBarForm.h"
#include "foundation/ScopeExit.h"
#include "foundation/Tools.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Scrolling.h"
#include "platform/rtl/RtlMath.h"

int32_t MulDivReal(int32_t a, int32_t b, int32_t c)
{
    if (c == 0) return 0;
    // The product is formed in double, since it soon leaves 32 bits: 400000 * 512000 / 1024000
    // gives 200000, though the product is about 2e11.
    return ClampToInt32(std::nearbyint(static_cast<double>(a) * static_cast<double>(b) / static_cast<double>(c)));
}

// ================================================================ TScroller

TScroller::TScroller(TWindow* window, uint32_t style, int32_t xUnit, int32_t yUnit, int32_t xRange, int32_t yRange)
    : Window(window), XUnit(xUnit), YUnit(yUnit), XRange(xRange), YRange(yRange)
{
    SetBarsFromStyle(style);
}

void TScroller::SetBarsFromStyle(uint32_t style)
{
    HasHScrollBar = (style & WS_HSCROLL) != 0;
    HasVScrollBar = (style & WS_VSCROLL) != 0;
}

bool TScroller::HasHandle() const { return Window && Window->HandleAllocated(); }

void TScroller::SetPageSize()
{
    // Without a handle, a positive unit or a client area, the pages keep their last values.
    if (!HasHandle() || XUnit <= 0 || YUnit <= 0) return;
    const int w = Window->ClientWidth(), h = Window->ClientHeight();
    if (w <= 0 || h <= 0) return;
    XPage = PageOf(w, XUnit);
    YPage = PageOf(h, YUnit);
}

void TScroller::SetSBarRange()
{
    if (!HasHandle()) return;
    // Cuts the range to what the bar holds: 300 stays 300, 2000000 becomes 512000 and -1 becomes
    // 0.
    auto barRange = [](int32_t range) { return range > MaxBarRange - 1 ? MaxBarRange : std::max(range, 0); };
    if (HasHScrollBar) SetScrollRange(Window, SB_HORZ, 0, barRange(XRange));
    if (HasVScrollBar) SetScrollRange(Window, SB_VERT, 0, barRange(YRange));
}

// With a range of 1024000, position 300000 shows at 150000, and BarToPos turns that back into
// 300000. Neighbouring positions share a thumb place in so large a range: 300001 also shows at
// 150000, so the way there and back is not exact.
int32_t TScroller::PosToBar(int32_t pos, int32_t range) const
{
    return range > MaxBarRange ? MulDivReal(pos, MaxBarRange, range) : pos;
}

int32_t TScroller::BarToPos(int32_t bar, int32_t range) const
{
    return range > MaxBarRange ? MulDivReal(bar, range, MaxBarRange) : bar;
}

void TScroller::SetRange(int32_t xRange, int32_t yRange)
{
    XRange = std::max(xRange, 0);
    YRange = std::max(yRange, 0);
    // The position must lie in the new range before the bars are set from it: XPos 80 with a new
    // range of 50 becomes 50.
    XPos = std::min(XPos, XRange);
    YPos = std::min(YPos, YRange);
    SetSBarRange();
    if (HasHandle()) {
        if (HasHScrollBar) SetScrollPos(Window, SB_HORZ, PosToBar(XPos, XRange));
        if (HasVScrollBar) SetScrollPos(Window, SB_VERT, PosToBar(YPos, YRange));
    }
    // XPos and YPos are already in range, so ScrollTo meets an unchanged position here and at most
    // repaints, in RepaintMode.
    ScrollTo(std::min(xRange, XPos), std::min(yRange, YPos));
}

void TScroller::SetUnits(int32_t xUnit, int32_t yUnit)
{
    XUnit = xUnit;
    YUnit = yUnit;
    SetPageSize();
}

void TScroller::ScrollBy(int32_t dx, int32_t dy)
{
    int32_t x, y;
    // A step whose sum does not fit 32 bits is dropped whole, for both axes.
    if (__builtin_add_overflow(XPos, dx, &x) || __builtin_add_overflow(YPos, dy, &y)) return;
    ScrollTo(x, y);
}

void TScroller::ScrollTo(int32_t x, int32_t y)
{
    if (!Window) return;
    // std::clamp needs an upper bound of 0 or more. SetRange sees to that; the constructor stores
    // its ranges as given, so its callers must pass none below 0.
    x = std::clamp(x, 0, XRange);
    y = std::clamp(y, 0, YRange);
    const int32_t oldX = XPos, oldY = YPos;
    if (x == oldX && y == oldY) {
        if (RepaintMode && Window->HandleAllocated()) Window->Repaint();
        return;
    }
    // The handlers run before the position is stored: one that reads the scroller still finds the
    // old position and gets the new one as its argument.
    if (x != oldX && HPosChanged) HPosChanged(Window, x);
    if (y != oldY && VPosChanged) VPosChanged(Window, y);
    XPos = x;
    YPos = y;
    // Without a handle the position still changes; there is just nothing to move on the screen.
    if (!Window->HandleAllocated()) return;
    const int64_t dx = static_cast<int64_t>(oldX) - x, dy = static_cast<int64_t>(oldY) - y;
    // With AutoOrg off, a jump of a page or more is painted afresh. With it on, ScrollWindow is
    // used for a jump of any length, unless RepaintMode asks for a repaint.
    if (RepaintMode || (!AutoOrg && (std::llabs(dy) >= YPage || std::llabs(dx) >= XPage))) {
        Window->Repaint();
        return;
    }
    ScrollWindow(Window, PixelShift(dx, XUnit), PixelShift(dy, YUnit));
    Window->Update();
}

void TScroller::VScroll(int code, int32_t pos)
{
    // pos counts for the two thumb codes alone. Codes not listed, such as SB_ENDSCROLL, change
    // nothing.
    switch (code) {
    case SB_LINEUP: ScrollBy(0, -YLine); break;
    case SB_LINEDOWN: ScrollBy(0, YLine); break;
    case SB_PAGEUP: ScrollBy(0, -YPage); break;
    case SB_PAGEDOWN: ScrollBy(0, YPage); break;
    case SB_THUMBPOSITION: ScrollTo(XPos, BarToPos(pos, YRange)); break;
    case SB_THUMBTRACK: ThumbTrack(SB_VERT, pos); break;
    default: break;
    }
}

void TScroller::HScroll(int code, int32_t pos)
{
    switch (code) {
    case SB_LINELEFT: ScrollBy(-XLine, 0); break;
    case SB_LINERIGHT: ScrollBy(XLine, 0); break;
    case SB_PAGELEFT: ScrollBy(-XPage, 0); break;
    case SB_PAGERIGHT: ScrollBy(XPage, 0); break;
    case SB_THUMBPOSITION: ScrollTo(BarToPos(pos, XRange), YPos); break;
    case SB_THUMBTRACK: ThumbTrack(SB_HORZ, pos); break;
    default: break;
    }
}

void TScroller::ThumbTrack(int bar, int32_t pos)
{
    // With TrackMode off the thumb moves alone during the drag, and the view follows when
    // SB_THUMBPOSITION arrives.
    if (TrackMode) {
        if (bar == SB_HORZ) {
            ScrollTo(BarToPos(pos, XRange), YPos);
        } else {
            SetThumbTracking(true);
            // ScrollTo calls handlers and may paint, so it can throw. The flag has to go off then
            // too, or the window would go on as if the thumb were still dragged.
            try {
                ScrollTo(XPos, BarToPos(pos, YRange));
            } catch (...) {
                SetThumbTracking(false);
                throw;
            }
            SetThumbTracking(false);
        }
    }
    // The bar gets its own pos back, not a converted position, so the thumb stays where the mouse
    // holds it.
    if (Window) SetScrollPos(Window, bar, pos);
}

void TScroller::BeginView(TCanvas& canvas)
{
    if (!AutoOrg) return;
    // XPos 40 with XUnit 8 puts the origin at -320. The bar limit serves as a pixel limit below:
    // YPos 20000 with YUnit 35 is 700000 pixels, and then neither axis is shifted.
    const int64_t ox = static_cast<int64_t>(XPos) * XUnit, oy = static_cast<int64_t>(YPos) * YUnit;
    // Drawing windows this far out keep their own origin.
    if (ox > MaxBarRange || oy > MaxBarRange) return;
    canvas.SetViewportOrg({static_cast<int>(-ox), static_cast<int>(-oy)});
}

void TScroller::EndView()
{
    if (!HasHandle()) return;
    if (HasHScrollBar) {
        const int32_t bar = PosToBar(XPos, XRange);
        // The thumb is written only when it differs, so calling this after each paint does not
        // disturb a bar that is already right.
        if (GetScrollPos(Window, SB_HORZ) != bar) SetScrollPos(Window, SB_HORZ, bar);
    }
    if (HasVScrollBar) {
        const int32_t bar = PosToBar(YPos, YRange);
        if (GetScrollPos(Window, SB_VERT) != bar) SetScrollPos(Window, SB_VERT, bar);
    }
}

void TScroller::AutoScroll()
{
    if (!Window) return;
    const TPoint p = Window->ScreenToClient(GetCursorPos());
    const int32_t dx = AutoScrollStep(p.X, Window->ClientWidth());
    const int32_t dy = AutoScrollStep(p.Y, Window->ClientHeight());
    if (dx == 0 && dy == 0) return;
    ScrollBy(dx, dy);
    // Dragging code sees the content that moved under the cursor.
    if (p.X >= 0 && p.Y >= 0) SendMessage(Window, WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(p));
}

// ================================================================ TWindow

TWindow::TWindow(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetBounds(0, 0, 200, 100);
    SetColor(clWindow);
    SetParentColor(false);
}

// A drag loop may still be on the stack while the window is destroyed; it shares this flag and
// learns from it that the members are gone.
TWindow::~TWindow()
{
    *FAlive = false;
}

void TWindow::SetTracking(bool v)
{
    FTracking = v;
    if (Scroller) Scroller->TrackMode = v;
}

uint32_t TWindow::GetScrollBarStyle() const { return ScrollBarStyle(FScrollBars); }

void TWindow::SetScrollBars(int v)
{
    if (v == FScrollBars) return;
    FScrollBars = v;
    const uint32_t style = GetScrollBarStyle();
    if (Scroller) Scroller->SetBarsFromStyle(style);
    // Without a handle the setting waits for CreateWnd, which calls ShowBars.
    if (!HandleAllocated()) return;
    // ShowBars deals just with bars that are switched on, so a bar taken away has to be hidden
    // here.
    if (!(style & WS_HSCROLL)) ShowScrollBar(this, SB_HORZ, false);
    if (!(style & WS_VSCROLL)) ShowScrollBar(this, SB_VERT, false);
    ShowBars();
}

void TWindow::CreateWnd()
{
    TCustomControl::CreateWnd();
    ShowBars();
}

void TWindow::ShowBars()
{
    if (Scroller) {
        // The range goes first because a bar keeps its thumb within its range; EndView sets the
        // thumb last.
        Scroller->SetSBarRange();
        Scroller->SetPageSize();
        Scroller->EndView();
        return;
    }
    // A window made with scroll bars shows them from the start, over the range 0 to 100.
    const uint32_t style = GetScrollBarStyle();
    if (style & WS_HSCROLL) SetScrollRange(this, SB_HORZ, 0, 100);
    if (style & WS_VSCROLL) SetScrollRange(this, SB_VERT, 0, 100);
}

void TWindow::Resize()
{
    TCustomControl::Resize();
    SizeChanged(false);
}

void TWindow::SizeChanged(bool minimized)
{
    // A minimized window has no useful client size, so the page size from before is kept.
    if (Scroller && !minimized) Scroller->SetPageSize();
    Invalidate();
}

void TWindow::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case WM_GETDLGCODE:
        // Claims the arrow and Tab keys, which a dialog would otherwise use to move the focus.
        m.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
        break;
    case WM_LBUTTONDOWN:
        // The inherited handling comes first because WMLButtonDown may not return until the button
        // is up.
        TCustomControl::Dispatch(m);
        WMLButtonDown(m);
        break;
    case WM_LBUTTONUP:
        // Set before the inherited handling, so the drag loop learns of the release even if the
        // button is down again when it next looks.
        FButtonReleased = true;
        TCustomControl::Dispatch(m);
        break;
    case WM_SIZE:
        TCustomControl::Dispatch(m);
        SizeChanged(m.WParam == SIZE_MINIMIZED);
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        TCustomControl::Dispatch(m);
        FocusChanged();
        break;
    case CM_ENABLEDCHANGED:
        TCustomControl::Dispatch(m);
        Invalidate();
        break;
    case WM_HSCROLL:
        if (Scroller) Scroller->HScroll(ScrollCode(m), ScrollThumbPos(m));
        break;
    case WM_VSCROLL:
        if (Scroller) Scroller->VScroll(ScrollCode(m), ScrollThumbPos(m));
        break;
    default:
        TCustomControl::Dispatch(m);
        break;
    }
}

void TWindow::WMLButtonDown(TMessage&)
{
    // The loop below handles messages itself, so a second press can arrive inside it; FInDragLoop
    // keeps that from starting a nested loop.
    if (!Scroller || FInDragLoop) return;
    // This copy keeps the flag alive after the window is gone. It must be tested after every call
    // that can run foreign code, before a member is touched.
    const std::shared_ptr<bool> alive = FAlive;
    FInDragLoop = true;
    FButtonReleased = false;
    FAutoScrollTick = false;
    SetMouseCapture(true);
    TAutoScrollPace pace;
    try {
        while (MouseButtonDown(mbLeft)) {
            HandleMessageWithin(pace.WaitMs());
            if (!*alive) return;
            if (FButtonReleased || !MouseButtonDown(mbLeft)) break;
            // Losing the focus ends the scrolling unless KeepScrolling is set.
            if (!Focused() && !KeepScrolling) break;
            if (pace.Due()) FAutoScrollTick = true;
            if (FAutoScrollTick) {
                FAutoScrollTick = false;
                if (Scroller) Scroller->AutoScroll();
                if (!*alive) return;
                pace.Restart();
            }
        }
    } catch (...) {
        // The loop state and the mouse capture are undone only if the window still exists.
        if (*alive) {
            FInDragLoop = false;
            SetMouseCapture(false);
        }
        throw;
    }
    FInDragLoop = false;
    SetMouseCapture(false);
}

// ================================================================ TFontWindow

TFontWindow::TFontWindow(TComponent* AOwner) : TWindow(AOwner)
{
    SetParentFont(false);
}

void TFontWindow::SetccYMul(double x)
{
    // Written as a negated range test so that NaN is refused as well.
    if (x == FccYMul || !(x >= 0.9 && x <= 20)) return;
    FccYMul = x;
    LineHeight = LineHeightOf(CharHeight, Leading, FccYMul);
    if (Scroller) Scroller->SetUnits(CharWidth, LineHeight);
    Invalidate();
}

void TFontWindow::SetDefaultFont(bool on)
{
    // Switching off leaves the current font as it is; at design time switching on does not replace
    // it either.
    FDefaultFont = on;
    if (on) {
        if (!HasState(csDesigning) && WindowFont) Font->Assign(*WindowFont);
        SetParentFont(false);
    }
}

void TFontWindow::Loaded()
{
    TWindow::Loaded();
    // Loading can set Font after the default was taken, so the default is assigned once more at
    // the end.
    if (FDefaultFont && !HasState(csDesigning) && WindowFont) Font->Assign(*WindowFont);
}

void TFontWindow::FontChanged()
{
    // Taking the default font changes the font again: that change is this one.
    if (FInFontChange) return;
    FInFontChange = true;
    {
        // Clears the flag even if Assign throws; left on, it would make the window ignore later
        // font changes.
        const TScopeExit finally([&] { FInFontChange = false; });
        if (FDefaultFont && !HasState(csDesigning) && WindowFont && !Font->Equals(*WindowFont))
            Font->Assign(*WindowFont);
    }
    TWindow::FontChanged();
    // The cell is measured before the window is made anew, so code run by CreateWnd finds the new
    // sizes.
    UpdateMetrics();
    RecreateWnd();
}

void TFontWindow::UpdateMetrics()
{
    TCanvas measure;
    measure.Font->Assign(*Font);
    const TSize cell = measure.TextExtent("88888W");
    // The width is the mean of the six characters measured: five digits of 8 pixels and a W of 14
    // make 54, so 9.
    CharWidth = static_cast<int16_t>(Round(cell.cx / 6.0));
    CharHeight = static_cast<int16_t>(cell.cy);
    Leading = static_cast<int16_t>(measure.GetTextMetrics().ExternalLeading);
    LineHeight = LineHeightOf(CharHeight, Leading, FccYMul);
}

void TFontWindow::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case WM_PAINT:
        TWindow::Dispatch(m);
        m.Result = 1;
        break;
    case WM_MOUSEWHEEL:
        WMMouseWheel(m);
        break;
    case CM_HINTSHOW:
        if (GlobalShowHints) TWindow::Dispatch(m);
        else m.Result = 1;
        break;
    default:
        TWindow::Dispatch(m);
        break;
    }
}

void TFontWindow::Paint()
{
    TCanvas& canvas = *Canvas();
    // Drawing outside of painting starts again from the window's own origin.
    const int saved = canvas.SaveState();
    try {
        // BeginView has to come before PaintLines, which draws at the shifted origin; the saved
        // state takes the shift, font and brush back afterwards, also after an exception.
        if (Scroller) Scroller->BeginView(canvas);
        canvas.Font->Assign(*Font);
        canvas.Brush->SetColor(GetColor());
        PaintLines(canvas);
        if (Scroller) Scroller->EndView();
    } catch (...) {
        canvas.RestoreState(saved);
        throw;
    }
    canvas.RestoreState(saved);
}

void TFontWindow::WMMouseWheel(TMessage& m)
{
    if (!Scroller) {
        TWindow::Dispatch(m);
        return;
    }
    // The high word is signed: 0xFF88 is -120 and scrolls down, 120 scrolls up. A message moves
    // one YLine, however large its delta.
    const int delta = static_cast<int16_t>(HiWord(m.WParam));
    Scroller->ScrollBy(0, delta > 0 ? -Scroller->YLine : Scroller->YLine);
    m.Result = 1;
}
