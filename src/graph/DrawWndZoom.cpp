// Zooming the drawing window: to the picture's extent, in steps, to the whole drawing area, back
// to the previous view, about a point and with the wheel, and bringing regions, objects and
// points into view.
#include <algorithm>
#include <cmath>

#include "foundation/ScopeExit.h"
#include "graph/DrawWnd.h"
#include "graph/DrawToolState.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/GraphObject.h"
#include "graph/Layer.h"
#include "graph/Units.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"
#include "platform/gui/Controls.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"

// Works out view rectangles in drawing units and hands them to SetView, or a new scale to
// SetScale. Scale runs against the zoom: the percentage is 100 / Scale, so a smaller Scale is a
// closer view. PrevView holds the view that ZoomPrev swaps with the current one. The dynamic zoom
// and pan tools save the active tool before they switch modes, and EndPanZoom puts it back. ZoomAt
// keeps its anchor in a file-wide variable that stays set between calls, so a new gesture must
// clear it first. StartTempZoom and EndTempZoom are a pair joined by TempZoomView.
const double DrawZoomTable[24] = {0.5, 1,   1.5, 2,   3,   5,   8,   10,  12,  15,  20,  30,
                                  50,  75,  100, 125, 150, 200, 300, 400, 500, 600, 700, 800};

namespace {

int32_t ZoomRound(double v)
{
    // The test is negated so that NaN, which fails both comparisons, also throws instead of
    // reaching the cast.
    if (!(v >= -2147483648.0 && v <= 2147483647.0)) throw EIntOverflow(LoadStr(SIntOverflow));
    return static_cast<int32_t>(Round(v));
}

// The bounds of every object on the picture's layers; an empty rectangle without objects.
TViewRect DrawWndPictureExtent(const TVectPicture& picture)
{
    TUpdateRegion region;
    for (TLayer* layer : picture.Layers())
        for (int32_t i = 0; i < layer->Count(); ++i) layer->Object(i)->AddBounds(region);
    if (region.IsEmpty()) return {};
    return {region.MinX, region.MinY, region.MaxX, region.MaxY};
}

// The rectangle widened on one axis to the client's proportions.
void WidenToAspect(TViewRect& r, int clientW, int clientH)
{
    // The edges are subtracted as doubles because the difference of two far apart 32-bit values
    // need not fit in 32 bits.
    const double w = static_cast<double>(r.Right) - r.Left, h = static_cast<double>(r.Bottom) - r.Top;
    if (w <= 0 || h <= 0 || clientW <= 0 || clientH <= 0) return;
    const double sx = clientW / w, sy = clientH / h;
    if (sx < sy) {
        const int32_t d = ZoomRound(h * (sy / sx - 1) / 2);
        r.Top -= d;
        r.Bottom += d;
    } else if (sx > sy) {
        // Half of the missing width goes on each side, so the centre stays. A 100 by 100 rectangle
        // in a 200 by 100 client has sx 2 and sy 1, so d is 50 and the width becomes 200.
        const int32_t d = ZoomRound(w * (sx / sy - 1) / 2);
        r.Left -= d;
        r.Right += d;
    }
}

// The zoom anchor of a dynamic zoom or a run of wheel turns: the point and where it lies across
// the view.
struct TZoomAnchor {
    // EmptyInt in X alone marks the anchor as unset; ZoomAt then fills in the other three fields
    // together with X.
    int32_t X = EmptyInt, Y = EmptyInt;
    double RelX = 0, RelY = 0;
} DrawWndZoomAnchor;

} // namespace

void TDrawWnd::CalcExtentView(TViewRect& r, double Margin) const
{
    r = FPicture ? DrawWndPictureExtent(*FPicture) : TViewRect{};
    const int cw = ClientWidth(), ch = ClientHeight();
    if (cw <= 0 || ch <= 0) return;
    // Left and Top move first, and the right and bottom margins are measured from the moved edges.
    // With Margin 0.2, a span of 0 to 100 becomes -10 to 111.
    r.Left -= ZoomRound(Margin * (static_cast<double>(r.Right) - r.Left) / 2);
    r.Top -= ZoomRound(Margin * (static_cast<double>(r.Bottom) - r.Top) / 2);
    r.Right += ZoomRound(Margin * (static_cast<double>(r.Right) - r.Left) / 2);
    r.Bottom += ZoomRound(Margin * (static_cast<double>(r.Bottom) - r.Top) / 2);
    // A lone point or a straight line has no extent on an axis; it gets 2 units, since
    // WidenToAspect leaves a rectangle without area unchanged.
    if (r.Right == r.Left) r.Right = r.Left + 2;
    if (r.Bottom == r.Top) r.Bottom = r.Top + 2;
    WidenToAspect(r, cw, ch);
}

// A rectangle without positive width and height cannot be shown, so the picture is fitted again
// with a small margin instead.
void TDrawWnd::RestoreView(const TViewRect& r)
{
    if (r.Left < r.Right && r.Top < r.Bottom) SetView(r);
    else RefreshView(0.02);
}

void TDrawWnd::RefreshView(double Margin)
{
    if (!FPicture || ClientWidth() == 0 || ClientHeight() == 0) {
        // Nothing can be fitted without a picture or a client area, so the request is kept in this
        // flag.
        NeedsFit = true;
        return;
    }
    NeedsFit = false;
    const TViewRect old = CalcViewRect();
    TViewRect R;
    CalcExtentView(R, Margin);
    if (SetView(R)) {
        // The extent is measured again under the new view and set a second time if it came out
        // different. PrevView then gets the view from before both changes, not the one in between.
        TViewRect again;
        CalcExtentView(again, Margin);
        if (!(again == R) && SetView(again)) PrevView = old;
    } else {
        Repaint();
    }
}

void TDrawWnd::ZoomIn()
{
    HideCursor();
    const double z = 100 / Scale;
    // Takes the first level clearly above the current zoom. The 0.99 keeps rounding in Scale from
    // choosing the current level again: at 10 percent, 9.9 fails and 11.88 passes, so the step
    // goes to 12. Past the last level nothing changes.
    for (double level : DrawZoomTable)
        if (level * 0.99 > z) {
            SetScale(100 / level);
            break;
        }
    RefreshCursor(true);
}

void TDrawWnd::ZoomOut()
{
    HideCursor();
    const double z = 100 / Scale;
    // The same search from the top down, with the tolerance on the other side: at 10 percent, 10.1
    // is not below 10 but 8.08 is, so the step goes to 8.
    for (auto it = std::rbegin(DrawZoomTable); it != std::rend(DrawZoomTable); ++it)
        if (*it * 1.01 < z) {
            SetScale(100 / *it);
            break;
        }
    RefreshCursor(true);
}

void TDrawWnd::ZoomAll()
{
    HideCursor();
    // A Scale of 10000 is a zoom of 0.01 percent, fifty times below the smallest level in the
    // table.
    SetScale(10000);
}

void TDrawWnd::ZoomPrev()
{
    if (!HasPrevView()) return;
    const TViewRect current = CalcViewRect();
    RestoreView(PrevView);
    // Assigned last because RestoreView can end in RefreshView, which writes PrevView itself.
    // Calling ZoomPrev twice therefore returns to the starting view.
    PrevView = current;
}

// ---------------------------------------------------------------- temporary tools

void TDrawWnd::ZoomWindow()
{
    if (!GlobalDrawConfig) return;
    HideCursor();
    // A repeated call while mode 43 is active must not save 43 as the mode to go back to.
    if (GlobalDrawConfig->SelMode != 43) {
        SavedSelMode = GlobalDrawConfig->SelMode;
        SavedToolCursorId = ToolCursorId;
    }
    GlobalDrawConfig->SetSelMode(43);
    ToolCursorId = 10;
    UpdateToolCursor();
}

// Must run before the mode, cursor or connectable kinds are changed, and needs GlobalDrawConfig to
// exist, which both callers check. Going straight from 45 to 46 or back saves nothing, so the tool
// from before the first of them is still the one restored.
void TDrawWnd::SavePanZoomTool()
{
    const uint8_t mode = GlobalDrawConfig->SelMode;
    if (mode == 45 || mode == 46) return;
    SavedSelMode = mode;
    SavedToolCursorId = ToolCursorId;
    SavedConnectableKinds = ConnectableKinds;
    FPanZoomSaved = true;
}

void TDrawWnd::ZoomDynamic()
{
    if (!GlobalDrawConfig) return;
    PrevView = CalcViewRect();
    HideCursor();
    SavePanZoomTool();
    GlobalDrawConfig->SetSelMode(45);
    // Without this reset the first ZoomAt would go on using the point of an earlier gesture.
    DrawWndZoomAnchor = TZoomAnchor{};
    ToolCursorId = 11;
    ConnectableKinds.reset();
    UpdateToolCursor();
}

void TDrawWnd::Pan()
{
    if (!GlobalDrawConfig) return;
    HideCursor();
    SavePanZoomTool();
    // Written directly: the tool's pending objects stay for when the pan ends.
    GlobalDrawConfig->SelMode = 46;
    ToolCursorId = 9;
    ConnectableKinds.reset();
    UpdateToolCursor();
}

void TDrawWnd::EndPanZoom()
{
    if (!GlobalDrawConfig) return;
    const uint8_t mode = GlobalDrawConfig->SelMode;
    if (mode == 45 || mode == 46) {
        GlobalDrawConfig->SelMode = SavedSelMode;
        SavedSelMode = 42;
    }
    // The flag makes the restore happen once per save, so a second call leaves the cursor and
    // connectable kinds alone. When the restored mode is 49, the connectable kinds stay as they
    // are now.
    if (FPanZoomSaved) {
        ToolCursorId = SavedToolCursorId;
        if (GlobalDrawConfig->SelMode != 49) ConnectableKinds = SavedConnectableKinds;
        FPanZoomSaved = false;
    }
    PanStart = TPoint{EmptyInt, EmptyInt};
    UpdateToolCursor();
}

// Factor multiplies the size of the view, so a value below 1 zooms in. X and Y count only while
// the anchor is unset; later calls keep the first point at the same relative place. For a view of
// 0 to 100, X 25 and Factor 0.8, RelX is 0.25, the width becomes 80 and the view runs from 5 to
// 85, with 25 still a quarter of the way across.
void TDrawWnd::ZoomAt(int32_t X, int32_t Y, double Factor)
{
    TViewRect R = CalcViewRect();
    if (R.Right == R.Left || R.Bottom == R.Top) return;
    TZoomAnchor& a = DrawWndZoomAnchor;
    if (a.X == EmptyInt) {
        a.X = X;
        a.Y = Y;
        a.RelX = (static_cast<double>(X) - R.Left) / (static_cast<double>(R.Right) - R.Left);
        a.RelY = (static_cast<double>(Y) - R.Top) / (static_cast<double>(R.Bottom) - R.Top);
    }
    // The scaled edges serve only to give the new width and height; the position is worked out
    // afresh from the anchor.
    R = {ZoomRound(R.Left * Factor), ZoomRound(R.Top * Factor), ZoomRound(R.Right * Factor), ZoomRound(R.Bottom * Factor)};
    const int32_t w = R.Right - R.Left, h = R.Bottom - R.Top;
    int32_t left = ZoomRound(a.X - w * a.RelX);
    // The left edge is held at half the limit below zero: with an XLimit of 1000 it goes no lower
    // than -500.
    if (FPicture && left < -XLimit() / 2.0) left = -ZoomRound(XLimit() / 2.0);
    int32_t top = ZoomRound(a.Y - h * a.RelY);
    if (FPicture && top < -YLimit() / 2.0) top = -ZoomRound(YLimit() / 2.0);
    SetView(left, top, left + w, top + h);
}

// Returning true reports the turn as handled, even where the view stays as it is, as in pan mode
// or at the largest zoom. False is returned for a zero delta, without a parent, or with the mouse
// outside the window.
bool TDrawWnd::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    if (TWindow::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    if (WheelDelta == 0) return false;
    const TPoint client = ScreenToClient(MousePos);
    if (!GetParent() || client.X < 0 || client.Y < 0 || client.X >= GetWidth() || client.Y >= GetHeight()) return false;
    const int32_t mode = DrawToolMode();
    if (mode == 46) return true;
    if (WheelDelta > 0 && 100.0 / MaxZoomPercent >= Scale) return true;
    if (GetScrollBars() == 2) return true;
    // The outlines of a drag stay: a paint of the new view draws them again.
    HideCursor();
    const bool band = LeftDown && RubberBandShown();
    if (band) DrawRubberBand(DownPoint.X, DownPoint.Y, LastPoint.X, LastPoint.Y);
    PrevView = CalcViewRect();
    // The step is positive for a turn forward and is subtracted from the scroll position, so 3
    // lines with a YLine of 20 move it back by 60. Horizontal scrolling uses the same step.
    const int32_t step = WheelScrollLines() * FScroller->YLine * (WheelDelta < 0 ? -1 : 1);
    const bool wheelScrolls = GlobalDrawConfig && GlobalDrawConfig->MouseWheelScroll;
    // With WheelTarget 0 the wheel zooms in mode 45, with Ctrl held, or when scrolling is not
    // configured, which includes having no GlobalDrawConfig.
    if (WheelTarget == 0 && (mode == 45 || !wheelScrolls || (Shift & ssCtrl))) {
        // Clearing X makes ZoomAt take LastPoint as a new anchor on each turn.
        DrawWndZoomAnchor.X = EmptyInt;
        if (WheelDelta < 0) {
            if (FPicture && (ZoomRound(XLimit() / double(FScroller->XUnit) / UnitsPerPixelX) - FScroller->XPage < 2 ||
                             ZoomRound(YLimit() / double(FScroller->YUnit) / UnitsPerPixelY) - FScroller->YPage < 2))
                return true;
            ZoomAt(LastPoint.X, LastPoint.Y, 1.2);
        } else if (MaxZoomPercent > 100 / Scale) {
            // 0.8 is not the inverse of 1.2: one turn out and one back in leave 0.96 of the former
            // view width, before limits and rounding.
            ZoomAt(LastPoint.X, LastPoint.Y, 0.8);
        }
        // The view has moved under a still mouse, so the cursor's drawing coordinates are worked
        // out again before anything is drawn at them.
        CursorPos = ClientToDrawing(client);
        if (band) DrawRubberBand(DownPoint.X, DownPoint.Y, CursorPos.X, CursorPos.Y);
        CursorHidden = false;
        DrawCursorAt(CursorPos.X, CursorPos.Y, false);
        return true;
    }
    if (WheelTarget == 1) FScroller->ScrollTo(FScroller->XPos - step, FScroller->YPos);
    else FScroller->ScrollTo(FScroller->XPos, FScroller->YPos - step);
    return true;
}

void TDrawWnd::EnsureRegionVisible(const TUpdateRegion& Region)
{
    if (Region.IsEmpty()) return;
    const TViewRect R = CalcViewRect();
    if (Region.MinX >= R.Left && Region.MaxX <= R.Right && Region.MinY >= R.Top && Region.MaxY <= R.Bottom) return;
    // Handles one axis. A region longer than the view becomes the new span; otherwise the view
    // keeps its length and is centred on the region. A region of 140 to 160 with a view of 0 to
    // 100 gives 100 to 200. The lengths are 64-bit so that the subtraction cannot overflow.
    auto span = [](int32_t lo, int32_t hi, int32_t vlo, int32_t vhi, int32_t& outLo, int32_t& outHi) {
        const int64_t rw = static_cast<int64_t>(hi) - lo, vw = static_cast<int64_t>(vhi) - vlo;
        if (vw < rw) {
            outLo = lo;
            outHi = hi;
        } else {
            outLo = ZoomRound(lo - Round((vw - rw) / 2.0));
            outHi = ZoomRound(static_cast<double>(outLo) + vw);
        }
    };
    TViewRect n;
    span(Region.MinX, Region.MaxX, R.Left, R.Right, n.Left, n.Right);
    span(Region.MinY, Region.MaxY, R.Top, R.Bottom, n.Top, n.Bottom);
    if (SetView(n)) PrevView = R;
}

void TDrawWnd::ShowObject(TGraphObject* Object, bool ZoomToFit)
{
    if (!Object) return;
    TUpdateRegion bounds;
    Object->AddBounds(bounds);
    if (bounds.IsEmpty()) return;
    // Flat bounds are opened to one unit so that the object has a measurable size on both axes.
    if (bounds.MaxX == bounds.MinX) ++bounds.MaxX;
    if (bounds.MaxY == bounds.MinY) ++bounds.MaxY;
    if (ZoomToFit) {
        const TViewRect R = CalcViewRect();
        const double m = std::max(std::abs((double(bounds.MaxX) - bounds.MinX) / (double(R.Right) - R.Left + 1)),
                                  std::abs((double(bounds.MaxY) - bounds.MinY) / (double(R.Bottom) - R.Top + 1)));
        // An object below 2 percent of the view on its larger axis is enlarged to about that
        // share: at m 0.005, Scale is divided by 4. EnsureRegionVisible then reads the view afresh
        // and brings the object into it.
        if (m > 0 && m < 0.02) SetScale(Scale / (0.02 / m));
    }
    EnsureRegionVisible(bounds);
}

void TDrawWnd::ShowPoint(int32_t X, int32_t Y, int32_t ZoomLimit)
{
    const int32_t keptLimit = MaxZoomPercent;
    if (ZoomLimit > 0) MaxZoomPercent = ZoomLimit;
    // Puts the old limit back on leaving, also when an exception is thrown, for instance by
    // ZoomRound. The temporary limit has to be in force while SetView runs.
    const TScopeExit finally([&] { MaxZoomPercent = keptLimit; });
    // Two units across is the smallest box centred on the point, so this asks for a very close
    // view.
    TViewRect r{X - 1, Y - 1, X + 1, Y + 1};
    WidenToAspect(r, ClientWidth(), ClientHeight());
    PrevView = CalcViewRect();
    SetView(r);
}

// ---------------------------------------------------------------- temporary zoom

int32_t TempZoomState = 2;
// A percentage: 75 shrinks the view to 0.75 per step when zooming in, and covers a quarter of the
// way to the full extent per step when zooming out.
int32_t TempZoomSpeed = 75;

void TDrawWnd::StartTempZoom()
{
    // State 0 turns the feature off. A saved view with different left and right edges means a
    // temporary zoom is already running, and its saved view must not be overwritten.
    if (TempZoomState == 0 || TempZoomView.Left != TempZoomView.Right) return;
    TempZoomActive = true;
    TempZoomView = CalcViewRect();
    DrawWndZoomAnchor.X = EmptyInt;
    FTempZoomPoint = CursorPos.X != EmptyInt ? CursorPos : ScreenToDrawing(GetCursorPos());
    // State 1 zooms in from a distant view, with Scale above 10; state 2 zooms out to the whole
    // picture from a closer one.
    TempZoomState = Scale > 10 ? 1 : 2;
    const double speed = TempZoomSpeed / 100.0;
    if (TempZoomState == 2) {
        TViewRect T;
        CalcExtentView(T, 0.2);
        const TViewRect start = CalcViewRect();
        // The distance for each edge is taken once from the starting view, so the steps are equal
        // in size rather than shrinking towards the target.
        const double d[4] = {double(T.Left) - start.Left, double(T.Top) - start.Top, double(T.Right) - start.Right,
                             double(T.Bottom) - start.Bottom};
        double last = 1000;
        for (;;) {
            const TViewRect v = CalcViewRect();
            // Ends the loop when the last step no longer changed Scale or the view is as wide as
            // the target. Scale is at most 10 at the start, so the initial 1000 cannot end it on
            // the first pass.
            if (std::abs(Scale - last) <= 0.001 || v.Right - v.Left >= T.Right - T.Left) {
                RefreshCursor(true);
                break;
            }
            last = Scale;
            const TViewRect stepped{ZoomRound(v.Left + d[0] * (1 - speed)), ZoomRound(v.Top + d[1] * (1 - speed)),
                                    ZoomRound(v.Right + d[2] * (1 - speed)), ZoomRound(v.Bottom + d[3] * (1 - speed))};
            // A step that would pass the target on either axis is replaced by the target itself.
            if (stepped.Right - stepped.Left > T.Right - T.Left || stepped.Bottom - stepped.Top > T.Bottom - T.Top) {
                SetView(T);
                SetCursorToDrawingPoint(FTempZoomPoint.X, FTempZoomPoint.Y);
                RefreshCursor(true);
                break;
            }
            SetView(stepped);
            // Moves the cursor along with its drawing point, which has shifted on screen with the
            // view.
            SetCursorToDrawingPoint(FTempZoomPoint.X, FTempZoomPoint.Y);
        }
        return;
    }
    // Each pass multiplies the view by speed: from Scale 20 at 0.75, six steps lead to about 3.56
    // if no limit intervenes.
    while (Scale > 4) {
        const double before = Scale;
        ZoomAt(FTempZoomPoint.X, FTempZoomPoint.Y, speed);
        // A view that no longer shrinks (the largest zoom) ends the steps.
        if (Scale >= before) break;
    }
    FTempZoomPoint = ScreenToDrawing(GetCursorPos());
    RefreshCursor(true);
}

void TDrawWnd::EndTempZoom()
{
    TempZoomActive = false;
    const TViewRect saved = TempZoomView;
    if (saved.Left != saved.Right) {
        const TViewRect v = CalcViewRect();
        // After zooming out, the view returns to its former size around FTempZoomPoint rather than
        // to its former place. A saved width of 100 against a current 800 gives a factor of 0.125.
        // After zooming in, the saved view itself is restored.
        if (TempZoomState == 2 && saved.Right - saved.Left > 1 && v.Right - v.Left > 1)
            ZoomAt(FTempZoomPoint.X, FTempZoomPoint.Y, double(saved.Right - saved.Left) / (v.Right - v.Left));
        else
            RestoreView(saved);
    }
    // Equal left and right edges mark the temporary zoom as finished, which lets StartTempZoom run
    // again.
    TempZoomView = {0, 0, 0, 0};
    if (FTempZoomPoint.X != EmptyInt) SetCursorToDrawingPoint(FTempZoomPoint.X, FTempZoomPoint.Y);
    RefreshCursor(true);
}
