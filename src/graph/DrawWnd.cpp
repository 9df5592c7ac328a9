/*
 * Shows one picture in a window that scrolls and zooms, and converts between client pixels and
 * drawing coordinates. Drawing coordinates have zero in the middle of the area, so
 * DrawAreaHalfLimit is added or subtracted at each conversion; Scale is the wanted number of units
 * per pixel, UnitsPerPixelX and UnitsPerPixelY are the factors in use. A zoom goes from SetScale
 * to SetView, which limits the scale, computes the factors, then the scroll ranges, and scrolls
 * last, each step using the one before. WMSize repeats this for a new client size. Picture,
 * configuration, rulers and bars are tied to the window by free notifications, which must be
 * undone whenever a link is replaced.
 */
#include "graph/DrawWnd.h"

#include <algorithm>
#include <cmath>

#include "controls/ApplProgress.h"
#include "controls/ScrollMath.h"
#include "graph/DrawWndBars.h"
#include "graph/DrawWndConfig.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Units.h"
#include "graph/VectPicture.h"
#include "platform/gui/DeviceContext.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Scrolling.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"
#include "foundation/ScopeExit.h"

TDrawWnd* ActiveDrawWnd = nullptr;
bool DrawAutoScrolling = false;

namespace {

// Round to an integer coordinate; a value beyond the 32-bit range is the overflow error that
// aborts the view computation.
int32_t ViewRound(double v)
{
    // Written as a negated range test so that NaN fails it too; converting such a value to an
    // integer would be undefined.
    if (!(v >= -2147483648.0 && v <= 2147483647.0)) throw EIntOverflow(LoadStr(SIntOverflow));
    return static_cast<int32_t>(Round(v));
}

} // namespace

int32_t DrawToolMode() { return GlobalDrawConfig ? GlobalDrawConfig->SelMode : 42; }

// ================================================================ scroller

TDrawWndScroller::TDrawWndScroller(TDrawWnd* window, uint32_t style)
    : TScroller(window, style, 1, 1, 1, 1), DrawWnd(window)
{
}

void TDrawWndScroller::SetPageSize()
{
    if (!DrawWnd) return;
    const int w = DrawWnd->ClientWidth(), h = DrawWnd->ClientHeight();
    // A window without a client area keeps its last page size. Otherwise the page is at least 1:
    // with a unit of 1, a client 800 pixels wide gives a page of 800.
    if (w <= 0 || h <= 0) return;
    XPage = std::max<int32_t>(1, w / XUnit);
    YPage = std::max<int32_t>(1, h / YUnit);
}

void TDrawWndScroller::BeginView(TCanvas& canvas)
{
    // Puts drawing coordinate 0 at its place in the scrolled client. With a half limit of 10000, 2
    // units per pixel and a position of 4800, the origin lies at pixel 5000 - 4800 = 200. The
    // factors are the scroller's own copies, kept up to date by CalcUnitFactors.
    const int32_t x = ViewRound(DrawAreaHalfLimit / UnitsPerPixelX - static_cast<double>(XPos) * XUnit);
    const int32_t y = ViewRound(DrawAreaHalfLimit / UnitsPerPixelY - static_cast<double>(YPos) * YUnit);
    if (AutoOrg) SetViewportOrgEx(canvas, x, y);
}

void TDrawWndScroller::AutoScroll()
{
    const int32_t mode = DrawToolMode();
    if (!DrawWnd || mode == 45 || mode == 46) return;
    TPoint p = DrawWnd->ScreenToClient(GetCursorPos());
    const TRect c = DrawWnd->GetClientRect();
    // The step grows with the square of the distance beyond the edge: 10 pixels outside give 11,
    // 30 give 91, which the clamp below cuts to 50. Inside the client or on its edge the step is
    // 0.
    auto step = [](int coord, int edge) -> int32_t {
        if (coord < 0) return -(ViewRound(0.1 * coord * coord) + 1);
        if (coord > edge) return ViewRound(0.1 * double(coord - edge) * (coord - edge)) + 1;
        return 0;
    };
    const int32_t dx = std::clamp(step(p.X, c.Right), -50, 50), dy = std::clamp(step(p.Y, c.Bottom), -50, 50);
    if (dx == 0 && dy == 0) return;
    DrawAutoScrolling = true;
    const TScopeExit finally([&] { DrawAutoScrolling = false; });
    DrawWnd->BeginAutoScroll();
    ScrollBy(dx, dy);
    p.X = std::max(p.X, 0);
    p.Y = std::max(p.Y, 0);
    // The pointer may be resting while the view moves under it, so a mouse move with the left
    // button down is sent to let the drag follow. Positions left of or above the client are raised
    // to 0 first.
    SendMessage(DrawWnd, WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(p));
    DrawWnd->EndAutoScroll();
}

// ================================================================ the window

TDrawWnd::TDrawWnd(TComponent* AOwner) : TWindow(AOwner), MaxZoomPercent(DefaultMaxZoomPercent > 0 ? DefaultMaxZoomPercent : 800)
{
    auto scroller = std::make_unique<TDrawWndScroller>(this, GetScrollBarStyle());
    // A typed pointer to the scroller that Scroller owns from the next line on; it must not be
    // deleted.
    FScroller = scroller.get();
    Scroller = std::move(scroller);
    FScroller->HPosChanged = [this](TObject*, int32_t v) { HPosChanged(v); };
    FScroller->VPosChanged = [this](TObject*, int32_t v) { VPosChanged(v); };
    SetBounds(0, 0, 100, 100);
    SetColor(clWhite);
    SetTabStop(true);
}

TDrawWnd::~TDrawWnd()
{
    SetHookRegistered(false);
    // Unlinked by hand instead of through SetFPicture, so OnPictureChange is not fired from a
    // window being destroyed.
    if (FPicture) {
        FPicture->RemoveFreeNotification(this);
        FPicture->RemoveWindow(this);
    }
    FPicture = nullptr;
    if (FDrawConfig) {
        std::erase(FDrawConfig->Windows, this);
        FDrawConfig->RemoveFreeNotification(this);
        FDrawConfig = nullptr;
    }
    if (GlobalDrawConfig) {
        for (auto* list : {&GlobalDrawConfig->DataDrawWindows, &GlobalDrawConfig->ResDrawWindows})
            list->erase(std::remove(list->begin(), list->end(), static_cast<TObject*>(this)), list->end());
        GlobalDrawConfig->ForgetWindow(this);
    }
    if (ActiveDrawWnd == this) ActiveDrawWnd = nullptr;
    if (DrawWndLoupeForget) DrawWndLoupeForget(this);
    // Setting null removes the free notification and the ruler's or bar's pointer back to this
    // window, so one that outlives the window does not refer to it.
    SetHRuler(nullptr);
    SetVRuler(nullptr);
    SetHScrollBar(nullptr);
    SetVScrollBar(nullptr);
}

void TDrawWnd::CreateWnd()
{
    TWindow::CreateWnd();
    FScroller->SetBarsFromStyle(GetScrollBarStyle());
    // The client area is real only after the base class has made the window, so page, ranges and
    // scale are computed again.
    WMSize();
}

void TDrawWnd::Resize()
{
    TWindow::Resize();
    WMSize();
}

void TDrawWnd::Notification(TComponent* AComponent, TOperation Operation)
{
    TWindow::Notification(AComponent, Operation);
    // The component is already being destroyed, so the links are only set to null here; the
    // setters would call back into it.
    if (Operation != opRemove) return;
    if (AComponent == FHRuler) FHRuler = nullptr;
    else if (AComponent == FVRuler) FVRuler = nullptr;
    if (AComponent == FHScrollBar) FHScrollBar = nullptr;
    else if (AComponent == FVScrollBar) FVScrollBar = nullptr;
    if (AComponent == FDrawConfig) FDrawConfig = nullptr;
    if (AComponent == FPicture) {
        // The picture goes first: the window shows none.
        FPicture = nullptr;
        HotObject = nullptr;
        PrevView = {1, 1, -1, -1};
        CursorPos = DimAidPos = {EmptyInt, EmptyInt};
        if (OnPictureChange) OnPictureChange(this, nullptr);
        Invalidate();
    }
}

// Swaps the links and resets what belonged to the old picture, such as the hot object, the drag
// points and the previous view. Scroll ranges and repainting are left to SetPicture.
void TDrawWnd::SetFPicture(TVectPicture* Value)
{
    if (Value == FPicture) return;
    // An inverted rectangle, with left 1 beyond right -1, so no view of the old picture remains to
    // go back to.
    PrevView = {1, 1, -1, -1};
    HotObject = nullptr;
    if (FPicture) {
        FPicture->RemoveFreeNotification(this);
        FPicture->RemoveWindow(this);
    }
    FPicture = Value;
    Dragging = NewObjectNotSelected = false;
    LastPoint = {0, 0};
    DownPoint = PanStart = {EmptyInt, EmptyInt};
    if (FPicture) {
        FPicture->FreeNotification(this);
        FPicture->AddWindow(this);
        SetRulerZeros();
    }
    if (OnPictureChange) OnPictureChange(this, FPicture);
    // Normally the fit is only marked as due; a view-only window refreshes its view at once and
    // clears the mark.
    NeedsFit = true;
    if (DisplayStyle == ds_ViewOnly) {
        NeedsFit = false;
        RefreshView(0.02);
    }
}

void TDrawWnd::SetPicture(TVectPicture* Value)
{
    if (Value == FPicture) return;
    SetFPicture(Value);
    // Pictures can differ in their limits, so the ranges are recomputed before the repaint.
    UpdateScrollRanges();
    Repaint();
}

// Null is allowed: the getters then return their built-in defaults. The parameters count as
// changed in either case.
void TDrawWnd::SetDrawConfig(TDrawWndConfig* Value)
{
    if (Value == FDrawConfig) return;
    if (FDrawConfig) {
        auto& w = FDrawConfig->Windows;
        w.erase(std::remove(w.begin(), w.end(), this), w.end());
        FDrawConfig->RemoveFreeNotification(this);
    }
    FDrawConfig = Value;
    if (FDrawConfig) {
        FDrawConfig->Windows.push_back(this);
        FDrawConfig->FreeNotification(this);
    }
    DrawParamsChanged();
}

void TDrawWnd::DrawParamsChanged()
{
    // The handler runs before the repaint, so what it changes is already seen in it.
    if (OnDrawParamsChange) OnDrawParamsChange(this);
    Repaint();
}

int32_t TDrawWnd::XLimit() const { return FPicture ? FPicture->GetXLimit() : DrawAreaLimit; }
int32_t TDrawWnd::YLimit() const { return FPicture ? FPicture->GetYLimit() : DrawAreaLimit; }

void TDrawWnd::SetHRuler(TDrawWndRuler* Value)
{
    if (Value == FHRuler) return;
    if (FHRuler) {
        FHRuler->RemoveFreeNotification(this);
        // The pointer back is cleared only if it still names this window; a ruler attached to
        // another window in the meantime keeps that link.
        if (FHRuler->GetDrawWnd() == this) FHRuler->AttachDrawWnd(nullptr);
    }
    FHRuler = Value;
    if (!Value) return;
    Value->FreeNotification(this);
    Value->AttachDrawWnd(this);
    // The ruler wants pixels per unit, the reciprocal of the window's factor: 4 units per pixel
    // become 0.25.
    Value->SetScale(1 / UnitsPerPixelX);
    Value->SetPos(FScroller->XPos);
    // The ruler counts from the edge of the area, while ZeroX counts from its middle, hence the
    // added half limit.
    Value->SetZeroPos(FPicture ? FPicture->ZeroX + DrawAreaHalfLimit : DrawAreaHalfLimit);
    Value->SetRange(XLimit());
}

void TDrawWnd::SetVRuler(TDrawWndRuler* Value)
{
    if (Value == FVRuler) return;
    if (FVRuler) {
        FVRuler->RemoveFreeNotification(this);
        if (FVRuler->GetDrawWnd() == this) FVRuler->AttachDrawWnd(nullptr);
    }
    FVRuler = Value;
    if (!Value) return;
    Value->FreeNotification(this);
    Value->AttachDrawWnd(this);
    Value->SetScale(1 / UnitsPerPixelY);
    Value->SetPos(FScroller->YPos);
    Value->SetZeroPos(FPicture ? FPicture->ZeroY + DrawAreaHalfLimit : DrawAreaHalfLimit);
    Value->SetRange(YLimit());
}

void TDrawWnd::SetHScrollBar(TDrawWndScrollBar* Value)
{
    if (Value == FHScrollBar) return;
    if (FHScrollBar) {
        FHScrollBar->RemoveFreeNotification(this);
        if (FHScrollBar->GetDrawWnd() == this) FHScrollBar->SetDrawWnd(nullptr);
    }
    FHScrollBar = Value;
    if (!Value) return;
    Value->FreeNotification(this);
    Value->SetDrawWnd(this);
    // The bar reads its range and position from the window itself, so it must be attached first.
    Value->UpdateFromWnd();
}

void TDrawWnd::SetVScrollBar(TDrawWndScrollBar* Value)
{
    if (Value == FVScrollBar) return;
    if (FVScrollBar) {
        FVScrollBar->RemoveFreeNotification(this);
        if (FVScrollBar->GetDrawWnd() == this) FVScrollBar->SetDrawWnd(nullptr);
    }
    FVScrollBar = Value;
    if (!Value) return;
    Value->FreeNotification(this);
    Value->SetDrawWnd(this);
    Value->UpdateFromWnd();
}

void TDrawWnd::SetRulerZeros()
{
    if (FHRuler) FHRuler->SetZeroPos((FPicture ? FPicture->ZeroX : 0) + DrawAreaHalfLimit);
    if (FVRuler) FVRuler->SetZeroPos((FPicture ? FPicture->ZeroY : 0) + DrawAreaHalfLimit);
}

// Called by the scroller after its position changes; the ruler and the separate bar follow it
// here, so they need not watch the scroller themselves.
void TDrawWnd::HPosChanged(int32_t Value)
{
    HideCursor();
    if (OnHPosChange) OnHPosChange(this, Value);
    if (FHRuler) FHRuler->SetPos(Value);
    if (FHScrollBar) FHScrollBar->SetPosFromWnd(Value);
}

void TDrawWnd::VPosChanged(int32_t Value)
{
    HideCursor();
    // Fired as its horizontal twin is.
    if (OnVPosChange) OnVPosChange(this, Value);
    if (FVRuler) FVRuler->SetPos(Value);
    if (FVScrollBar) FVScrollBar->SetPosFromWnd(Value);
}

// Without a configuration the snap step is 5 and the grid step 10, with snapping, grid and
// coordinates switched on.
int32_t TDrawWnd::GetSnapStep() const { return FDrawConfig ? FDrawConfig->GetSnap() : 5; }
bool TDrawWnd::GetSnapOn() const { return FDrawConfig ? FDrawConfig->SnapOn : true; }
bool TDrawWnd::GetShowGrid() const { return FDrawConfig ? FDrawConfig->GetShowGrid() : true; }
int32_t TDrawWnd::GetGridStep() const { return FDrawConfig ? FDrawConfig->GetGrid() : 10; }
bool TDrawWnd::GetShowCords() const { return FDrawConfig ? FDrawConfig->ShowCords : true; }
// Either side is enough: a window can be read-only on a picture that is not, and the other way
// round.
bool TDrawWnd::GetReadOnly() const { return OwnReadOnly || (FPicture && FPicture->GetReadOnly()); }
TLayer* TDrawWnd::FindLayer(const std::string& Name) const { return FPicture ? FPicture->FindLayer(Name) : nullptr; }
bool TDrawWnd::IsResultsPicture() const { return FPicture && FPicture->IsForResults(); }
bool TDrawWnd::IsKind3Picture() const { return FPicture && FPicture->IsKind3(); }

// ---------------------------------------------------------------- coordinates

TPoint TDrawWnd::ClientToDrawing(TPoint p) const
{
    const double h = DrawAreaHalfLimit;
    // Scroll position plus pixel, times the factor, minus the half limit: position 300 with unit
    // 1, pixel 20 and 2 units per pixel give 640 from the edge. The clamp below works on doubles,
    // so a pixel far outside ends on the border of the area and does not raise the overflow error.
    const double x = Round((static_cast<double>(FScroller->XPos) * FScroller->XUnit + p.X) * UnitsPerPixelX) - h;
    const double y = Round((static_cast<double>(FScroller->YPos) * FScroller->YUnit + p.Y) * UnitsPerPixelY) - h;
    return {static_cast<int>(std::clamp(x, -h, h)), static_cast<int>(std::clamp(y, -h, h))};
}

TPoint TDrawWnd::ScreenToDrawing(TPoint p) const { return ClientToDrawing(ScreenToClient(p)); }

// Unlike the conversion of a point this is not clamped: edges may lie outside the drawing area,
// and a value beyond 32 bits raises the overflow error.
TViewRect TDrawWnd::ClientRectToDrawing(const TRect& r) const
{
    const double ox = static_cast<double>(FScroller->XPos) * FScroller->XUnit;
    const double oy = static_cast<double>(FScroller->YPos) * FScroller->YUnit;
    return {ViewRound((ox + r.Left) * UnitsPerPixelX) - DrawAreaHalfLimit,
            ViewRound((oy + r.Top) * UnitsPerPixelY) - DrawAreaHalfLimit,
            ViewRound((ox + r.Right) * UnitsPerPixelX) - DrawAreaHalfLimit,
            ViewRound((oy + r.Bottom) * UnitsPerPixelY) - DrawAreaHalfLimit};
}

// The inverse of ClientToDrawing: 640 from the edge at 2 units per pixel is 320, less a scroll
// position of 300 gives pixel 20. The result may lie outside the client and is not clamped.
TPoint TDrawWnd::DrawingToClient(TPoint p) const
{
    return {ViewRound((static_cast<double>(p.X) + DrawAreaHalfLimit) / UnitsPerPixelX -
                      static_cast<double>(FScroller->XPos) * FScroller->XUnit),
            ViewRound((static_cast<double>(p.Y) + DrawAreaHalfLimit) / UnitsPerPixelY -
                      static_cast<double>(FScroller->YPos) * FScroller->YUnit)};
}

TPoint TDrawWnd::DrawingToScreen(TPoint p) const { return ClientToScreen(DrawingToClient(p)); }

void TDrawWnd::SetCursorToDrawingPoint(int32_t X, int32_t Y) { SetCursorPos(DrawingToScreen({X, Y})); }

// ---------------------------------------------------------------- view

TViewRect TDrawWnd::CalcViewRect() const
{
    TViewRect r;
    r.Left = ViewRound(static_cast<double>(FScroller->XPos) * FScroller->XUnit * UnitsPerPixelX) - DrawAreaHalfLimit;
    r.Top = ViewRound(static_cast<double>(FScroller->YPos) * FScroller->YUnit * UnitsPerPixelY) - DrawAreaHalfLimit;
    // The page is taken as a number of pixels, which holds because WMSize sets the scroll units to
    // 1. A page of 800 at 2 units per pixel makes the view 1600 wide.
    r.Right = ViewRound(FScroller->XPage * UnitsPerPixelX + r.Left);
    r.Bottom = ViewRound(FScroller->YPage * UnitsPerPixelY + r.Top);
    return r;
}

// A larger S shows more of the drawing. S is first capped so that the view does not exceed the
// limits: 8000 units across 800 pixels allow at most 10. The floor from the largest zoom is
// applied last and wins, 800 percent giving 0.125. With a client size of 0 the comparison fails
// for a positive limit, so nothing is divided by zero.
void TDrawWnd::LimitScale(double& S) const
{
    const int w = ClientWidth(), h = ClientHeight();
    if (XLimit() < w * S) S = static_cast<double>(XLimit()) / w;
    if (YLimit() < h * S) S = static_cast<double>(YLimit()) / h;
    if (100.0 / MaxZoomPercent > S) S = 100.0 / MaxZoomPercent;
}

void TDrawWnd::CalcUnitFactors()
{
    const int hw = RoundInt(ClientWidth() / 2.0), hh = RoundInt(ClientHeight() / 2.0);
    if (hw > 0 && hh > 0) {
        TCanvas& dc = *GetCanvas();
        const int saved = SaveDC(dc);
        SetMapMode(dc, MM_ISOTROPIC);
        // The device maps whole numbers, so both extents are multiplied by 100 to keep the
        // fraction of a small scale: 5 pixels at 0.125 would round 0.625 to 1. In isotropic mode
        // the window extent has to be set before the viewport extent.
        SetWindowExtEx(dc, ViewRound(hw * Scale * 100), ViewRound(Scale * hh * 100));
        SetViewportExtEx(dc, hw * 100, hh * 100);
        // The viewport extent is read back because isotropic mode may shrink it to keep both axes
        // equal. This must happen before RestoreDC brings back the old mapping.
        const TSize we = GetWindowExt(dc), ve = GetViewportExt(dc);
        RestoreDC(dc, saved);
        UnitsPerPixelX = static_cast<double>(we.cx) / ve.cx;
        UnitsPerPixelY = static_cast<double>(we.cy) / ve.cy;
    } else {
        // Without a client area there is nothing to measure, so the wanted scale serves for both
        // axes.
        UnitsPerPixelX = UnitsPerPixelY = Scale;
    }
    if (OnScaleChange) OnScaleChange(this, UnitsPerPixelX, UnitsPerPixelY, FScroller->XPos, FScroller->YPos);
    if (FHRuler) {
        FHRuler->SetScale(1 / UnitsPerPixelX);
        FHRuler->SetPos(FScroller->XPos);
    }
    if (FVRuler) {
        FVRuler->SetScale(1 / UnitsPerPixelY);
        FVRuler->SetPos(FScroller->YPos);
    }
    if (FHScrollBar) FHScrollBar->UpdateFromWnd();
    if (FVScrollBar) FVScrollBar->UpdateFromWnd();
    // BeginView works from these copies; if they lagged behind, painting would use the old
    // factors.
    FScroller->UnitsPerPixelX = UnitsPerPixelX;
    FScroller->UnitsPerPixelY = UnitsPerPixelY;
}

void TDrawWnd::UpdateScrollRanges()
{
    // The positions are the whole area in pixels less one page: 8000 units at 2 per pixel are 4000
    // pixels, and a page of 800 leaves 3200. An area that fits in the window leaves 0.
    const int32_t nx = std::max(0, ViewRound(XLimit() / double(FScroller->XUnit) / UnitsPerPixelX) - FScroller->XPage);
    const int32_t ny = std::max(0, ViewRound(YLimit() / double(FScroller->YUnit) / UnitsPerPixelY) - FScroller->YPage);
    FScroller->SetRange(nx + 1, ny + 1);
    if (FHRuler) FHRuler->SetRange(XLimit());
    if (FVRuler) FVRuler->SetRange(YLimit());
    if (FHScrollBar) FHScrollBar->UpdateFromWnd();
    if (FVScrollBar) FVScrollBar->UpdateFromWnd();
}

bool TDrawWnd::SetView(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom)
{
    // The corners may come in any order, but a rectangle without width or height is refused. True
    // is returned only if the view was scrolled, so false can also follow a change of scale that
    // left the position as it was.
    if (!FPicture || Left == Right || Top == Bottom) return false;
    double l = std::min(Left, Right), r = std::max(Left, Right);
    double t = std::min(Top, Bottom), b = std::max(Top, Bottom);
    l += DrawAreaHalfLimit;
    r += DrawAreaHalfLimit;
    t += DrawAreaHalfLimit;
    b += DrawAreaHalfLimit;
    KeepSpanInside(l, r, XLimit());
    KeepSpanInside(t, b, YLimit());
    // A client that has no size yet counts as 10 pixels, which keeps the divisions below possible.
    const int cw = ClientWidth() < 1 ? 10 : ClientWidth();
    const int ch = ClientHeight() < 1 ? 10 : ClientHeight();
    // The larger ratio wins so that the whole rectangle is visible: 1600 by 600 units in 800 by
    // 600 pixels need 2 units per pixel, not 1.
    double S = std::max((r - l) / cw, (b - t) / ch);
    LimitScale(S);
    Scale = S;
    CalcUnitFactors();
    // At the closest zoom the rectangle can be smaller than the window and is centred: at 0.125 an
    // 800 pixel client shows 100 units, so a span of 40 starts 30 units earlier. The 0.005 lets
    // scales just above the limit count as well.
    if (100.0 / MaxZoomPercent + 0.005 >= Scale) {
        t -= Round((ch * 100.0 / MaxZoomPercent - (b - t)) / 2);
        l -= Round((cw * 100.0 / MaxZoomPercent - (r - l)) / 2);
    }
    // The ranges must fit the new factors before the scroller is sent to a position computed with
    // them.
    UpdateScrollRanges();
    FScroller->RepaintMode = true;
    const int32_t x = ViewRound(l / UnitsPerPixelX), y = ViewRound(t / UnitsPerPixelY);
    if (x == FScroller->XPos && y == FScroller->YPos) {
        FScroller->RepaintMode = false;
        return false;
    }
    {
        const TScopeExit finally([&] { FScroller->RepaintMode = false; });
        FScroller->ScrollTo(x, y);
    }
    return true;
}

void TDrawWnd::SetScale(double NewScale)
{
    HideCursor();
    // Raised to the floor before the comparison, so zooming in further at the largest zoom returns
    // without touching the view.
    if (NewScale < 100.0 / MaxZoomPercent) NewScale = 100.0 / MaxZoomPercent;
    if (NewScale == Scale) return;
    const TViewRect old = CalcViewRect();
    LimitScale(NewScale);
    const TViewRect v = CalcViewRect();
    // The zoom keeps the centre. A view from 0 to 1600 at scale 2 going to scale 4 has its centre
    // at 800 and a new half width of 1600, so SetView is asked for -800 to 2400.
    const int32_t cx = ViewRound((static_cast<double>(v.Left) + v.Right) / 2);
    const int32_t cy = ViewRound((static_cast<double>(v.Top) + v.Bottom) / 2);
    const int32_t hx = ViewRound((static_cast<double>(v.Right) - v.Left) * NewScale / Scale / 2);
    const int32_t hy = ViewRound((static_cast<double>(v.Bottom) - v.Top) * NewScale / Scale / 2);
    Scale = NewScale;
    // The earlier view is remembered only if the window really scrolled, and not in mode 45.
    if (SetView(cx - hx, cy - hy, cx + hx, cy + hy) && DrawToolMode() != 45) PrevView = old;
}

void TDrawWnd::ReapplyScale()
{
    // The same scale about the same centre, for the client as it is now.
    const TViewRect v = CalcViewRect();
    const int32_t cx = ViewRound((static_cast<double>(v.Left) + v.Right) / 2);
    const int32_t cy = ViewRound((static_cast<double>(v.Top) + v.Bottom) / 2);
    // The span comes from the client size and the scale, not from the old view, so a larger window
    // shows more of the drawing instead of magnifying it.
    const int32_t hx = ViewRound(std::max(ClientWidth(), 1) * Scale / 2);
    const int32_t hy = ViewRound(std::max(ClientHeight(), 1) * Scale / 2);
    SetView(cx - hx, cy - hy, cx + hx, cy + hy);
}

void TDrawWnd::WMSize()
{
    // New ranges can show or hide a scroll bar, which changes the client and brings another size
    // message; the flag stops that nested call.
    if (FInSize) return;
    FInSize = true;
    const TScopeExit finally([&] { FInSize = false; });
    // The order matters: the page is counted in units, the ranges need the page, and the view is
    // then set within them.
    FScroller->SetUnits(1, 1);
    FScroller->SetPageSize();
    UpdateScrollRanges();
    ReapplyScale();
    // One line is a tenth of the window, 80 for a width of 800, and at least 1 so that scrolling
    // by lines still moves a tiny window.
    FScroller->XLine = std::max(1, RoundInt(GetWidth() / 10.0));
    FScroller->YLine = std::max(1, RoundInt(GetHeight() / 10.0));
    // SetView returns early when there is no picture, so the factors are computed here for that
    // case too.
    CalcUnitFactors();
    const int side = std::max(GetWidth(), GetHeight());
    // If the longer side would span more than the whole drawing area, the scale is lowered until
    // that side just covers it.
    if (GetWidth() > 0 && GetHeight() > 0 && DrawAreaLimit < Scale * side) SetScale(double(DrawAreaLimit) / side);
    if (DisplayStyle == ds_ViewOnly) RefreshView(0.02);
}

void TDrawWnd::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case WM_SIZE:
        // The base class handles the size first, so WMSize works with the new one.
        TWindow::Dispatch(m);
        WMSize();
        break;
    case WM_SETFOCUS:
        // Both records of the active window are set before the base class runs, so focus handlers
        // already find this window.
        ActiveDrawWnd = this;
        if (GlobalDrawConfig) GlobalDrawConfig->SetActiveWindow(this);
        TWindow::Dispatch(m);
        break;
    // The window stays recorded as active after it loses the focus, so FindDrawWnd still prefers
    // it while a control elsewhere has the focus.
    case WM_KILLFOCUS:
        TWindow::Dispatch(m);
        HideCursor();
        // A rubber band the lost button-up would have ended goes now.
        if (LeftDown && RubberBandShown()) ToggleDragFeedback(DownPoint.X, DownPoint.Y, LastPoint.X, LastPoint.Y, false);
        LeftDown = false;
        if (GetShowCords() && ApplPosLine) ApplPosLine->SetText({});
        break;
    case CM_MOUSELEAVE:
    case WM_MOUSELEAVE:
        SetHookRegistered(false);
        TWindow::Dispatch(m);
        HideCursor();
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        SetHookRegistered(false);
        TWindow::Dispatch(m);
        break;
    case WM_RBUTTONDOWN: WMRButtonDown(m); break;
    case WM_MBUTTONDOWN: WMMButtonDown(m); break;
    case WM_MBUTTONUP: WMMButtonUp(m); break;
    case WM_MBUTTONDBLCLK:
        TWindow::Dispatch(m);
        RefreshView(0.02);
        break;
    default:
        // DispatchCommand has the first choice; only messages it does not take reach the base
        // class.
        if (!DispatchCommand(m)) TWindow::Dispatch(m);
        break;
    }
}

// ---------------------------------------------------------------- picking a window

TDrawWnd* FindDrawWnd(const std::vector<TObject*>& List, TDrawWnd* Except)
{
    if (List.empty()) return nullptr;
    auto inList = [&](TDrawWnd* w) { return std::find(List.begin(), List.end(), static_cast<TObject*>(w)) != List.end(); };
    // The active window wins only if it is in this list, since it may belong to the other kind of
    // picture.
    if (ActiveDrawWnd && ActiveDrawWnd != Except && inList(ActiveDrawWnd)) return ActiveDrawWnd;
    // With nothing to exclude, the first entry is taken even if it is hidden.
    if (!Except) return dynamic_cast<TDrawWnd*>(List.front());
    TDrawWnd* visible = nullptr;
    TDrawWnd* last = nullptr;
    for (TObject* o : List) {
        auto* w = dynamic_cast<TDrawWnd*>(o);
        if (!w || w == Except) continue;
        // A visible window larger than one pixel each way is taken at once. Failing that, the
        // first visible one is returned, then the last of the others, and null if only Except was
        // listed.
        if (w->GetVisible() && w->GetWidth() > 1 && w->GetHeight() > 1) return w;
        if (!visible && w->GetVisible()) visible = w;
        last = w;
    }
    return visible ? visible : last;
}
