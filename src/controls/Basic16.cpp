/*
 * Scrolls windows in whole units, with bar positions that equal scroll positions. TWindow16 passes
 * bar messages to its scroller and, while the left button is down, runs a message loop that calls
 * AutoScroll at a set pace; both ways lead to ScrollTo, which stores the position and moves the
 * picture. TFontWindow16 gives the scroller its character cell as units and paints between
 * BeginView and EndView. A form that swallows help requests and the drawing of a drop-down button
 * complete the set.
 */
#include "controls/Basic16.h"

#include <algorithm>
#include <cmath>

#include "controls/ScrollMath.h"
#include "foundation/Utils16.h"
#include "platform/gui/Scrolling.h"
#include "platform/rtl/RtlMath.h"

// ================================================================ TScroller16

TScroller16::TScroller16(TWindow16* window, uint32_t style, int32_t xUnit, int32_t yUnit, int32_t xRange,
                         int32_t yRange)
    : Window(window), XUnit(xUnit), YUnit(yUnit), XRange(xRange), YRange(yRange)
{
    // The other methods use Window without a nil test, so a nil window is turned away here with
    // run error 204.
    if (!window) RaiseRunError16(204);
    SetBarsFromStyle(style);
}

void TScroller16::SetBarsFromStyle(uint32_t style)
{
    HasHScrollBar = (style & WS_HSCROLL) != 0;
    HasVScrollBar = (style & WS_VSCROLL) != 0;
}

bool TScroller16::HasHandle() const { return Window->HandleAllocated(); }

void TScroller16::SetPageSize()
{
    // PageOf needs a positive unit and a real client area; failing that, the last page sizes stay.
    if (!HasHandle() || XUnit <= 0 || YUnit <= 0) return;
    const int w = Window->ClientWidth(), h = Window->ClientHeight();
    if (w <= 0 || h <= 0) return;
    XPage = PageOf(w, XUnit);
    YPage = PageOf(h, YUnit);
}

void TScroller16::SetSBarRange()
{
    if (!HasHandle()) return;
    // The range goes to the bar unscaled, and a negative one counts as 0.
    if (HasHScrollBar) SetScrollRange(Window, SB_HORZ, 0, std::max(XRange, 0));
    if (HasVScrollBar) SetScrollRange(Window, SB_VERT, 0, std::max(YRange, 0));
}

void TScroller16::SetRange(int32_t xRange, int32_t yRange)
{
    XRange = std::max(xRange, 0);
    YRange = std::max(yRange, 0);
    // A shorter range pulls the position back, from 80 to 50 for a range of 50. The position
    // handlers are not called for this, and the thumbs follow at the next EndView.
    XPos = std::min(XPos, XRange);
    YPos = std::min(YPos, YRange);
    SetSBarRange();
}

void TScroller16::SetUnits(int32_t xUnit, int32_t yUnit)
{
    XUnit = xUnit;
    YUnit = yUnit;
    // The page is counted in units, so new units call for a new count.
    SetPageSize();
}

void TScroller16::ScrollBy(int32_t dx, int32_t dy)
{
    int32_t x, y;
    // A sum beyond 32 bits drops the whole step, so the position cannot wrap round to the other
    // end.
    if (__builtin_add_overflow(XPos, dx, &x) || __builtin_add_overflow(YPos, dy, &y)) return;
    ScrollTo(x, y);
}

void TScroller16::ScrollTo(int32_t x, int32_t y)
{
    // The clamp needs ranges of 0 or more, which SetRange ensures; ranges given to the constructor
    // are taken as they are.
    x = std::clamp(x, 0, XRange);
    y = std::clamp(y, 0, YRange);
    const int32_t oldX = XPos, oldY = YPos;
    if (x == oldX && y == oldY) {
        if (RepaintMode && HasHandle()) Window->Repaint();
        return;
    }
    // Handlers get the new position as an argument while XPos and YPos still hold the old one.
    // Each is called only if its own axis moves.
    if (x != oldX && HPosChanged) HPosChanged(Window, x);
    if (y != oldY && VPosChanged) VPosChanged(Window, y);
    XPos = x;
    YPos = y;
    const int64_t dx = static_cast<int64_t>(oldX) - x, dy = static_cast<int64_t>(oldY) - y;
    // With AutoOrg off and a YPage of 10, going from 5 to 14 shifts the picture, while 5 to 15
    // repaints it all, as no old line stays in view.
    if (RepaintMode || (!AutoOrg && (std::llabs(dy) >= YPage || std::llabs(dx) >= XPage))) {
        Window->Repaint();
        return;
    }
    ScrollWindow(Window, PixelShift(dx, XUnit), PixelShift(dy, YUnit));
    Window->Update();
}

void TScroller16::VScroll(int code, int32_t pos)
{
    // A step past either end is cut by ScrollTo, so no code needs a range test here. Codes not
    // listed are ignored.
    switch (code) {
    case SB_LINEUP: ScrollBy(0, -YLine); break;
    case SB_LINEDOWN: ScrollBy(0, YLine); break;
    case SB_PAGEUP: ScrollBy(0, -YPage); break;
    case SB_PAGEDOWN: ScrollBy(0, YPage); break;
    case SB_THUMBPOSITION: ScrollTo(XPos, pos); break;
    case SB_THUMBTRACK: ThumbTrack(SB_VERT, pos); break;
    default: break;
    }
}

void TScroller16::HScroll(int code, int32_t pos)
{
    switch (code) {
    case SB_LINELEFT: ScrollBy(-XLine, 0); break;
    case SB_LINERIGHT: ScrollBy(XLine, 0); break;
    case SB_PAGELEFT: ScrollBy(-XPage, 0); break;
    case SB_PAGERIGHT: ScrollBy(XPage, 0); break;
    case SB_THUMBPOSITION: ScrollTo(pos, YPos); break;
    case SB_THUMBTRACK: ThumbTrack(SB_HORZ, pos); break;
    default: break;
    }
}

void TScroller16::ThumbTrack(int bar, int32_t pos)
{
    // Without TrackMode only the thumb moves during the drag; the view catches up at
    // SB_THUMBPOSITION.
    if (TrackMode) {
        if (bar == SB_HORZ) {
            ScrollTo(pos, YPos);
        } else {
            SetThumbTracking(true);
            // The tracking state must end even when a handler or a paint called by ScrollTo
            // throws.
            try {
                ScrollTo(XPos, pos);
            } catch (...) {
                SetThumbTracking(false);
                throw;
            }
            SetThumbTracking(false);
        }
    }
    SetScrollPos(Window, bar, pos);
}

void TScroller16::BeginView(TCanvas& canvas)
{
    if (!AutoOrg) return;
    // The negative origin brings the content at the scroll position to the upper left corner of
    // the client area, so painting code can use content coordinates.
    canvas.SetViewportOrg({-PixelShift(XPos, XUnit), -PixelShift(YPos, YUnit)});
}

void TScroller16::EndView()
{
    if (!HasHandle()) return;
    // Comparing first spares the bar a needless update after each paint.
    if (HasHScrollBar && GetScrollPos(Window, SB_HORZ) != XPos) SetScrollPos(Window, SB_HORZ, XPos);
    if (HasVScrollBar && GetScrollPos(Window, SB_VERT) != YPos) SetScrollPos(Window, SB_VERT, YPos);
}

void TScroller16::AutoScroll()
{
    if (!AutoMode) return;
    const TPoint p = Window->ScreenToClient(GetCursorPos());
    const int32_t dx = AutoScrollStep(p.X, Window->ClientWidth());
    const int32_t dy = AutoScrollStep(p.Y, Window->ClientHeight());
    // No step on either axis means no mouse message either.
    if (dx == 0 && dy == 0) return;
    ScrollBy(dx, dy);
    // The cursor may be still while the content moves under it, so a mouse move is sent to let
    // dragging code take up the new place. p is in client coordinates and stays valid after the
    // scroll.
    SendMessage(Window, WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(p));
}

// ================================================================ TWindow16

TWindow16::TWindow16(TComponent* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 200, 100); }

// Tells a drag loop that is still running, through the flag it shares, to leave without touching
// the window.
TWindow16::~TWindow16() { *FAlive = false; }

uint32_t TWindow16::GetScrollBarStyle() const { return ScrollBarStyle(FScrollBars); }

void TWindow16::SetScrollBars(int v)
{
    if (v == FScrollBars) return;
    FScrollBars = v;
    const uint32_t style = GetScrollBarStyle();
    // The scroller's bar flags must change before ShowBars, which sets up bars by them.
    if (Scroller) Scroller->SetBarsFromStyle(style);
    if (!HandleAllocated()) return;
    // Bars no longer wanted are hidden one by one, because ShowBars passes over them.
    if (!(style & WS_HSCROLL)) ShowScrollBar(this, SB_HORZ, false);
    if (!(style & WS_VSCROLL)) ShowScrollBar(this, SB_VERT, false);
    ShowBars();
}

void TWindow16::CreateWnd()
{
    TCustomControl::CreateWnd();
    ShowBars();
}

void TWindow16::ShowBars()
{
    if (Scroller) {
        // Range before thumb: a bar would cut a thumb position that lies outside its old range.
        Scroller->SetSBarRange();
        Scroller->SetPageSize();
        Scroller->EndView();
        return;
    }
    const uint32_t style = GetScrollBarStyle();
    // With no scroller yet, a range that is not empty makes the bars show.
    if (style & WS_HSCROLL) SetScrollRange(this, SB_HORZ, 0, 100);
    if (style & WS_VSCROLL) SetScrollRange(this, SB_VERT, 0, 100);
}

void TWindow16::Resize()
{
    TCustomControl::Resize();
    SizeChanged(false);
}

void TWindow16::SizeChanged(bool minimized)
{
    // Minimizing leaves the page size alone, as the client area then says nothing about the view.
    if (Scroller && !minimized) Scroller->SetPageSize();
    Invalidate();
}

void TWindow16::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case WM_GETDLGCODE:
        m.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
        break;
    case WM_LBUTTONDOWN:
        TCustomControl::Dispatch(m);
        // Comes after the inherited handling, since it can hold on until the button is released.
        WMLButtonDown(m);
        break;
    case WM_LBUTTONUP:
        // Noted first, so that a quick release and new press still end the running loop.
        FButtonReleased = true;
        TCustomControl::Dispatch(m);
        break;
    case WM_SIZE:
        TCustomControl::Dispatch(m);
        SizeChanged(m.WParam == SIZE_MINIMIZED);
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Stored before the inherited handling and FocusChanged, so both find the new state; the
        // drag loop reads it too.
        FFocused = m.Msg == WM_SETFOCUS;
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

void TWindow16::WMLButtonDown(TMessage&)
{
    // Messages handled in the loop may bring another press, which must not start a second loop
    // inside the first.
    if (!Scroller || FInDragLoop) return;
    // Holds the flag beyond the life of the window; after handling messages or scrolling it is the
    // one thing that may be read first.
    const std::shared_ptr<bool> alive = FAlive;
    FInDragLoop = true;
    FButtonReleased = false;
    SetMouseCapture(true);
    // Steps are paced, so that the scrolling speed does not depend on how fast the machine
    // runs the loop.
    TAutoScrollPace pace;
    try {
        while (MouseButtonDown(mbLeft)) {
            HandleMessageWithin(pace.WaitMs());
            if (!*alive) return;
            if (FButtonReleased || !MouseButtonDown(mbLeft)) break;
            if (!FFocused && !KeepScrolling) break;
            // Until a step is due the loop just goes on handling messages, so the window stays
            // responsive and sees the release.
            if (!pace.Due()) continue;
            if (Scroller && Scroller->AutoMode) Scroller->AutoScroll();
            if (!*alive) return;
            pace.Restart();
        }
    } catch (...) {
        // Members may be reset only if the window survived the exception.
        if (*alive) {
            FInDragLoop = false;
            SetMouseCapture(false);
        }
        throw;
    }
    FInDragLoop = false;
    SetMouseCapture(false);
}

// ================================================================ TFontWindow16

TFontWindow16::TFontWindow16(TComponent* AOwner) : TWindow16(AOwner) { SetParentColor(false); }

void TFontWindow16::FontChanged()
{
    TWindow16::FontChanged();
    TCanvas measure;
    measure.Font->Assign(*Font);
    const TCanvas::TTextMetric tm = measure.GetTextMetrics();
    CharHeight = static_cast<int16_t>(tm.Height);
    // The width is the font's average character width, not that of a measured sample.
    CharWidth = static_cast<int16_t>(tm.AveCharWidth);
    Leading = static_cast<int16_t>(tm.ExternalLeading);
    LineHeight = LineHeightOf(CharHeight, Leading, 1.4);
    // The cell is the scroll unit, so a scroller must get the new one; SetUnits then counts the
    // pages again.
    if (Scroller) Scroller->SetUnits(CharWidth, LineHeight);
}

void TFontWindow16::Paint()
{
    TCanvas& canvas = *Canvas();
    // Brackets the shifted origin, the font and the brush, so that later drawing on this canvas
    // starts from the state before.
    const int saved = canvas.SaveState();
    if (Scroller) Scroller->BeginView(canvas);
    canvas.Font->Assign(*Font);
    canvas.Brush->SetColor(GetColor());
    PaintLines(canvas);
    if (Scroller) Scroller->EndView();
    canvas.RestoreState(saved);
}

// ================================================================ TNoHelpForm

void TNoHelpForm::Dispatch(TMessage& m)
{
    if (m.Msg == WM_HELP) {
        // Marks the request as handled and does not pass it on, so no help opens.
        m.Result = 1;
        return;
    }
    TForm::Dispatch(m);
}

// ================================================================ DrawPullDownButton16

void DrawPullDownButton16(TCanvas& canvas, const TRect& rect, bool pressed)
{
    canvas.Pen->SetColor(clBlack);
    // Mode and style are set outright because the canvas may come with others from earlier
    // drawing.
    canvas.Pen->SetMode(pmCopy);
    canvas.Brush->SetColor(clBtnFace);
    canvas.Brush->SetStyle(bsSolid);
    canvas.Rectangle(rect);
    // This line lies one pixel to the left of rect, so the caller must leave that column free.
    canvas.MoveTo(rect.Left - 1, rect.Top);
    canvas.LineTo(rect.Left - 1, rect.Bottom);
    TRect inner = rect;
    InflateRect(inner, -1, -1);
    // Swapping the light and dark edges makes the button look pushed in.
    Frame3D(canvas, inner, pressed ? clBtnShadow : clBtnHighlight, pressed ? clBtnHighlight : clBtnShadow, 1);
    const int w = rect.Width(), h = rect.Height();
    // Sets the arrow's distance from top and bottom. For a rect of 16 by 26 at 0,0 it is 10, and
    // the corners are (4,10), (12,10) and (8,16): a triangle pointing down.
    const int rise = static_cast<int>(Round(h / 2.6));
    canvas.Pen->SetColor(clBlack);
    canvas.Brush->SetColor(clBlack);
    canvas.Polygon({{rect.Left + w / 4, rect.Top + rise},
                    {rect.Right - w / 4, rect.Top + rise},
                    {rect.Left + w / 2, rect.Bottom - rise}});
}
