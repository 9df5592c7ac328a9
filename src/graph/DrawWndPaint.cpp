// Painting of the drawing window and the feedback it draws outside painting with inverting
// raster operations: the cross-hair, the rubber band and the outlines of dragged objects.
#include <algorithm>
#include <cmath>

#include "controls/DMStyles.h"
#include "foundation/ScopeExit.h"
#include "foundation/SharedUtils.h"
#include "graph/DrawWnd.h"
#include "graph/DrawWndBars.h"
#include "graph/DrawWndConfig.h"
#include "graph/EngineDrawing.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/GraphObject.h"
#include "graph/Layer.h"
#include "foundation/PlaneGeometry.h"
#include "graph/Units.h"
#include "graph/VectPicture.h"
#include "platform/gui/DeviceContext.h"
#include "platform/rtl/RtlMath.h"

// Paints the window by clearing the invalid area, mapping the canvas to drawing units and drawing
// the picture in layer order, then puts the cross-hair back on top. Between paints, the
// cross-hair, rubber band and drag outlines are drawn by inversion, so repeating a call with the
// same points takes them away again. That depends on the remembered positions, CursorPos and
// DimAidPos, matching what is on the screen. Drawing routines create the guard, call PrepareDC,
// draw, and then call ReleaseDCView before the guard restores the canvas and the engine globals.
bool DrawWndPaintingReadOnly = false;

namespace {

// The value EngineClipRect has outside a paint; Paint puts it back on both the normal and the
// throwing path.
const TRect DrawWndNoEngineClip{-64000, -64000, 64000, 64000};

// Puts the canvas, the engine's drawing state and its tools back however a drawing ends.
struct TDrawWndDCGuard {
    TCanvas& Dc;
    int Saved;
    // The globals are copied when the guard is built, so a routine must create the guard first and
    // change EngineTextDC, DrawModeOverride or ThinPens afterwards.
    TCanvas* TextDC = EngineTextDC;
    int32_t Override = DrawModeOverride;
    bool Thin = ThinPens;
    explicit TDrawWndDCGuard(TCanvas& dc) : Dc(dc), Saved(SaveDC(dc)) {}
    ~TDrawWndDCGuard()
    {
        RestoreGDIObjects(Dc);
        // Returns to the exact level SaveDC gave, which also undoes the clipping and mapping set
        // since then.
        RestoreDC(Dc, Saved);
        EngineTextDC = TextDC;
        DrawModeOverride = Override;
        ThinPens = Thin;
    }
};

bool DrawWndCursorIsEmpty(TPoint p) { return p.X == EmptyInt || p.Y == EmptyInt; }

} // namespace

// Sets the mapping so that one pixel covers Scale drawing units. A client area of 800 by 600 at
// Scale 2 gives a window extent of 80000 by 60000 against a viewport extent of 40000 by 30000.
void TDrawWnd::PrepareDC(TCanvas& dc)
{
    EngineEraseColor = ColorToRGB(GetColor());
    LastDrawMode = -1;
    const int hw = RoundInt(ClientWidth() / 2.0), hh = RoundInt(ClientHeight() / 2.0);
    if (hw <= 0 || hh <= 0) return;
    SetMapMode(dc, MM_ISOTROPIC);
    // The factor 100 keeps the fraction of the scale in whole-number extents: 400 * 0.333 would
    // round to 133, but with the factor it is 13320. In isotropic mode the window extent must be
    // set before the viewport extent, because GDI adjusts the viewport to fit it.
    SetWindowExtEx(dc, RoundInt(hw * Scale * 100), RoundInt(Scale * hh * 100));
    SetViewportExtEx(dc, hw * 100, hh * 100);
    SetWindowOrgEx(dc, 0, 0);
    FScroller->BeginView(dc);
}

// Closes the view that PrepareDC opened on the scroller.
void TDrawWnd::ReleaseDCView() { FScroller->EndView(); }

TRect TDrawWnd::ClientAreaRect() const { return TRect{0, 0, ClientWidth(), ClientHeight()}; }

void TDrawWnd::Repaint()
{
    // Taken away before the lock test, so a locked picture loses its cross-hair too. HideCursor
    // also empties CursorPos, which keeps the paint below from drawing the cross-hair again.
    HideCursor();
    if (FPicture && FPicture->IsUpdateLocked()) return;
    Invalidate();
    Update();
}

// The order of the calls is the stacking order: greyed storeys, layers, connectors, grid, drag
// outlines, the object being inserted, and the grips on top.
void TDrawWnd::PaintPicture(TCanvas& dc, const TViewRect& R)
{
    EngineClipRect = TRect{R.Left - 18, R.Top - 18, R.Right + 18, R.Bottom + 18};
    if (FDrawConfig && FDrawConfig->GetGrayPrevPicture()) {
        // The storey below, greyed, under the picture.
        DrawModeOverride = 5;
        // Sets 1 rather than the earlier value, so the layers below are drawn with 1 after a
        // greyed storey. The guard in Paint brings back the caller's override.
        const TScopeExit finally([&] { DrawModeOverride = 1; });
        FPicture->PaintGreyedStoreys(dc, Scale);
    }
    DrawWndPaintingReadOnly = GetReadOnly();
    {
        // Cleared by a scope exit so that a layer that throws while drawing does not leave the
        // global flag set.
        const TScopeExit finally([&] { DrawWndPaintingReadOnly = false; });
        for (TLayer* layer : FPicture->Layers()) layer->Draw(dc, Scale);
    }
    // Connectors appear when the view is close enough: with the default of 2 they are drawn at
    // Scale 1 but not at Scale 2.
    const int32_t minConn = GlobalDrawConfig ? GlobalDrawConfig->MinConnScale : 2;
    if (!FPicture->IsForResults() && minConn > std::abs(Scale) && FPicture->GetConnectorsLayer())
        FPicture->GetConnectorsLayer()->Draw(dc, Scale);
    DrawGrid(dc, R);
    // The outlines of the objects being dragged (the paint wiped those it covers).
    if (!DrawAutoScrolling && !(GlobalDrawConfig && GlobalDrawConfig->ConstructionObject &&
                                GlobalDrawConfig->RepaintedOnLeave))
        FPicture->PaintChangedHighlight(dc);
    // The object that follows the pointer, in the moving look on the current layer.
    TGraphObject* inserting = EditedInsertingObject();
    TGraphObject* c = GlobalDrawConfig ? GlobalDrawConfig->ConstructionObject : nullptr;
    if (inserting && !c && inserting->GetDrawMode() != dmErased && !inserting->GetLayer() && FPicture->GetCurLayer()) {
        inserting->AssignDrawMode(dmMoving);
        inserting->AssignLayer(FPicture->GetCurLayer());
        // The object is taken off the layer even if painting throws. Having no layer is what marks
        // it, in the test above, as still following the pointer.
        struct TLeave {
            TGraphObject* O;
            ~TLeave() { O->AssignLayer(nullptr); }
        } leave{inserting};
        inserting->PaintObject(dc, Scale);
    }
    if (FPicture->GetSelectorsLayer()) FPicture->GetSelectorsLayer()->Draw(dc, Scale);
}

void TDrawWnd::Paint()
{
    TCanvas& dc = *GetCanvas();
    // Kept in client pixels; after the paint it limits the redrawn cross-hair to the area that was
    // wiped.
    LastPaintClip = dc.GetClipRect();
    const bool locked = FPicture && FPicture->IsUpdateLocked();
    {
        TDrawWndDCGuard guard(dc);
        try {
            EngineTextDC = &dc;
            dc.Brush->SetStyle(bsSolid);
            dc.Brush->SetColor(GetColor());
            // Filled before PrepareDC because the clip rectangle is in pixels and would be scaled
            // by the drawing mapping. A locked picture gets this background and nothing more.
            dc.FillRect(LastPaintClip);
            if (ClientWidth() > 0 && ClientHeight() > 0 && !locked) {
                PrepareDC(dc);
                // DrawObjectNow later tests objects against this rectangle to skip those outside
                // the view.
                PaintRect = CalcViewRect();
                const TViewRect R = ClientRectToDrawing(LastPaintClip);
                if (FPicture) PaintPicture(dc, R);
                else DrawGrid(dc, R);
                if (OnPaint) OnPaint(this, dc, LastPaintClip);
                PaintScale = Scale;
                PaintCentre = ClientToDrawing({RoundInt(GetWidth() / 2.0), RoundInt(GetHeight() / 2.0)});
                PaintCentreScreen = DrawingToScreen(PaintCentre);
            }
        } catch (...) {
            EngineClipRect = DrawWndNoEngineClip;
            throw;
        }
        ReleaseDCView();
    }
    // Reset after the guard has closed, and before the cross-hair is drawn with a guard of its
    // own.
    EngineClipRect = DrawWndNoEngineClip;
    // The paint wiped the inverted cross-hair inside the invalid rectangle.
    if (FPicture && !locked && !DrawWndCursorIsEmpty(CursorPos)) DrawCursor(CursorPos.X, CursorPos.Y, LastPaintClip, false);
}

void TDrawWnd::DrawGrid(TCanvas& dc, const TViewRect& R)
{
    const int32_t step = GetGridStep();
    // step / Scale is the spacing of the dots in pixels; below 7 the grid is left out. A step of
    // 100 is drawn at Scale 10 (10 pixels) but not at Scale 20 (5 pixels).
    if (!GetShowGrid() || step <= 0 || step / Scale < 7) return;
    const int32_t ox = FPicture ? FPicture->ZeroX : 0, oy = FPicture ? FPicture->ZeroY : 0;
    // Truncated towards zero: the first dot may lie before the edge.
    const int64_t x0 = (static_cast<int64_t>(R.Left) - ox) / step * step + ox;
    // With step 100 and origin 0, a top edge of 250 starts at 200, just outside, and one of -250
    // starts at -200, the first row inside. Either way no visible row is missed.
    const int64_t y0 = (static_cast<int64_t>(R.Top) - oy) / step * step + oy;
    const TColor color = GlobalDrawConfig ? GlobalDrawConfig->GridColor : TColor(0x808080);
    SetROP2(dc, R2_COPYPEN);
    // The counters are 64-bit so that adding the step near the end of the 32-bit range cannot wrap
    // and loop on.
    for (int64_t y = y0; y <= R.Bottom; y += step)
        for (int64_t x = x0; x <= R.Right; x += step) SetPixelV(dc, static_cast<int>(x), static_cast<int>(y), color);
}

// ---------------------------------------------------------------- cross-hair

void TDrawWnd::DrawCursor(int32_t X, int32_t Y, const TRect& ClipRect, bool Erasing)
{
    // Serves for both drawing and erasing: the raster operation is its own inverse, so a second
    // call at the same place restores the pixels. An early return leaves CursorPos as it was.
    const int32_t mode = DrawToolMode();
    if (DisplayStyle == ds_ViewOnly || IsCursorHidden() || X == EmptyInt || Y == EmptyInt || mode == 43 ||
        mode == 45 || mode == 46 || ClientWidth() <= 0 || ClientHeight() <= 0)
        return;
    // Each part is drawn inverted on its own prepared device context, clipped when asked.
    const auto inverted = [&](const auto& Draw) {
        TCanvas& dc = *GetCanvas();
        TDrawWndDCGuard guard(dc);
        // A rectangle whose right lies left of its left means no clipping. The clip is in client
        // pixels, so it is applied before PrepareDC changes the mapping.
        if (ClipRect.Right >= ClipRect.Left) dc.IntersectClipRect(ClipRect);
        PrepareDC(dc);
        SetROP2(dc, R2_NOTXORPEN);
        // Width 0 gives a line one pixel wide at every scale.
        dc.Pen->SetWidth(0);
        dc.Pen->SetStyle(psSolid);
        Draw(dc);
        ReleaseDCView();
    };
    const bool thread = GlobalDrawConfig ? GlobalDrawConfig->GetThreadCursor() : true;
    if (thread || mode != 42)
        inverted([&](TCanvas& dc) {
            // Five pixels expressed in drawing units, for example 10 at Scale 2.
            const int32_t d = RoundInt(Scale * 5);
            if (thread) {
                dc.Pen->SetColor(GlobalDrawConfig ? GlobalDrawConfig->ThreadCursorColor : TColor(0xC0C0C0));
                // The long threads stop d short of the centre, where the black cross begins. If
                // they overlapped it, the two inversions would mix.
                const TViewRect c = ClientRectToDrawing(ClientAreaRect());
                dc.MoveTo(c.Left, Y);
                dc.LineTo(X - d, Y);
                dc.MoveTo(X + d, Y);
                dc.LineTo(c.Right, Y);
                dc.MoveTo(X, c.Top);
                dc.LineTo(X, Y - d);
                dc.MoveTo(X, Y + d);
                dc.LineTo(X, c.Bottom);
            }
            dc.Pen->SetColor(clBlack);
            dc.MoveTo(X - d, Y);
            dc.LineTo(X + d, Y);
            dc.MoveTo(X, Y - d);
            dc.LineTo(X, Y + d);
        });
    TGraphObject* inserting = GlobalDrawConfig ? GlobalDrawConfig->InsertingObject : nullptr;
    if (inserting && inserting->GetAidSize() > 0) {
        // Taken away where it stands; drawn where the pointer (or the point it snapped to) is.
        TPoint at = DimAidPos;
        // The place is remembered when drawing because SnappedPoint may have changed by the time
        // of erasing, and the aid must be inverted again exactly where it stands.
        if (!Erasing) {
            const TPoint snapped = GlobalDrawConfig->SnappedPoint;
            at = DrawWndCursorIsEmpty(snapped) ? TPoint{X, Y} : snapped;
            DimAidPos = at;
        }
        inverted([&](TCanvas& dc) { DrawDimAid(dc, at.X, at.Y, inserting->GetAidSize()); });
    }
    // Stored when erasing too, so a caller that wants no position left, such as HideCursor,
    // empties it afterwards.
    CursorPos = {X, Y};
    if (GlobalDrawConfig) GlobalDrawConfig->CursorWindow = this;
}

// Draws with the raster operation the caller has set, so the same arguments must be passed again
// to remove the aid.
void TDrawWnd::DrawDimAid(TCanvas& dc, int32_t X, int32_t Y, int32_t Size)
{
    if (X == EmptyInt || Y == EmptyInt || Size == EmptyInt) return;
    const TColor thread = DM_Styles()->St_DimAidThread.Color;
    const TColor saved = dc.Pen->GetColor();
    dc.Brush->SetStyle(bsClear);
    dc.Pen->SetColor(thread);
    const int32_t r = RoundInt(Size / 2.0);
    dc.Ellipse(X - r, Y - r, X + r, Y + r);
    // Ends on its first corner to close the square; the right and lower sides lie one unit inside
    // X + r and Y + r.
    dc.Polyline({{X - r, Y - r}, {X + r - 1, Y - r}, {X + r - 1, Y + r - 1}, {X - r, Y + r - 1}, {X - r, Y - r}});
    const TViewRect c = ClientRectToDrawing(ClientAreaRect());
    const auto across = [&](int32_t y, int32_t from, int32_t to) {
        dc.MoveTo(from, y);
        dc.LineTo(to, y);
    };
    const auto down = [&](int32_t x, int32_t from, int32_t to) {
        dc.MoveTo(x, from);
        dc.LineTo(x, to);
    };
    dc.Pen->SetColor(static_cast<TColor>(AdjustColor(static_cast<int32_t>(ColorToRGB(thread)), 30, 30, 30)));
    // Left out when the radius is under one pixel. Testing Scale first keeps the division from
    // zero.
    if (Scale != 0 && r / Scale >= 1) {
        // The square's edges run on to the window's edges.
        for (int32_t y : {Y - r, Y + r}) {
            across(y, c.Left, X - r);
            across(y, X + r, c.Right);
        }
        for (int32_t x : {X - r, X + r}) {
            down(x, c.Top, Y - r);
            down(x, Y + r, c.Bottom);
        }
    }
    if (GlobalDrawConfig && GlobalDrawConfig->InsertingObject && GlobalDrawConfig->InsertingObject->WantsWideAid()) {
        dc.Pen->SetColor(static_cast<TColor>(AdjustColor(static_cast<int32_t>(ColorToRGB(GlobalDrawConfig->ThreadCursorColor)), 30, 30, 30)));
        dc.Pen->SetStyle(psDot);
        // The dotted lines stand three radii from the centre: with X 1000 and r 50 they run at 850
        // and 1150.
        for (int32_t y : {Y - 3 * r, Y + 3 * r}) across(y, c.Left, c.Right);
        for (int32_t x : {X - 3 * r, X + 3 * r}) down(x, c.Top, c.Bottom);
        dc.Pen->SetStyle(psSolid);
    }
    dc.Pen->SetColor(saved);
}

void TDrawWnd::HideCursor()
{
    // Erased while the position is still known; once CursorPos is emptied nothing could tell where
    // to invert.
    if (!DrawWndCursorIsEmpty(CursorPos)) DrawCursorAt(CursorPos.X, CursorPos.Y, true);
    CursorHidden = true;
    CursorPos = DimAidPos = {EmptyInt, EmptyInt};
    if (FHRuler || FVRuler) {
        // The rulers' markers go with the cross-hair.
        auto clear = [](auto* ruler) {
            if (ruler) ruler->SetCursorPos(EmptyInt);
        };
        clear(FHRuler);
        clear(FVRuler);
    }
}

// Takes the cross-hair away for a while. Unlike HideCursor it keeps CursorPos and leaves the ruler
// markers alone.
void TDrawWnd::SuspendCursor()
{
    if (DrawAutoScrolling || IsCursorHidden()) return;
    if (DrawWndCursorIsEmpty(CursorPos)) {
        Update();
        return;
    }
    DrawCursorAt(CursorPos.X, CursorPos.Y, true);
    CursorHidden = true;
}

void TDrawWnd::RefreshCursor(bool ReplayMove)
{
    CursorHidden = false;
    const TPoint client = ScreenToClient(GetCursorPos());
    TPoint p = ClientToDrawing(client);
    SnapPoint(p.X, p.Y);
    if (!DrawWndCursorIsEmpty(CursorPos)) DrawCursorAt(CursorPos.X, CursorPos.Y, true);
    DrawCursorAt(p.X, p.Y, false);
    if (ReplayMove) {
        LastPoint = {EmptyInt, EmptyInt};
        // The replayed move gets the pointer's own client position, not the snapped p.
        MouseMove(0, client.X, client.Y);
    }
}

// ---------------------------------------------------------------- rubber band and drag outlines

bool TDrawWnd::RubberBandShown() const { return RubberBandSelecting || DrawToolMode() == 43; }

void TDrawWnd::RubberBandOn(TCanvas& dc, int32_t DownX, int32_t DownY, int32_t LastX, int32_t LastY)
{
    dc.Pen->SetStyle(psDot);
    dc.Pen->SetColor(clWindowText);
    dc.Pen->SetWidth(0);
    dc.Brush->SetStyle(bsClear);
    // A transparent background leaves the gaps of the dotted line untouched; otherwise they would
    // be inverted as well.
    SetBkMode(dc, TRANSPARENT);
    SetROP2(dc, R2_NOT);
    dc.MoveTo(DownX, DownY);
    dc.LineTo(LastX, DownY);
    dc.LineTo(LastX, LastY);
    dc.LineTo(DownX, LastY);
    dc.LineTo(DownX, DownY);
}

void TDrawWnd::DrawRubberBand(int32_t DownX, int32_t DownY, int32_t LastX, int32_t LastY)
{
    // Pending painting is finished first, since a later paint would wipe part of the band and the
    // next inversion would then draw that part instead of removing it.
    Update();
    const int32_t mode = DrawToolMode();
    if (mode != 43 && (mode == 45 || mode == 46 || DownX == EmptyInt || (FPicture && FPicture->GetFoundObject())))
        return;
    if (ClientWidth() <= 0 || ClientHeight() <= 0) return;
    TCanvas& dc = *GetCanvas();
    TDrawWndDCGuard guard(dc);
    PrepareDC(dc);
    RubberBandOn(dc, DownX, DownY, LastX, LastY);
    ReleaseDCView();
}

void TDrawWnd::DrawChangedObjects()
{
    if (!FPicture || !Showing() || ClientWidth() <= 0 || ClientHeight() <= 0) return;
    TCanvas& dc = *GetCanvas();
    TDrawWndDCGuard guard(dc);
    PrepareDC(dc);
    FPicture->PaintChangedHighlight(dc);
    ReleaseDCView();
}

// Shows the feedback if it is absent and removes it if present, provided the points and the
// dragged objects have not changed in between.
void TDrawWnd::ToggleDragFeedback(int32_t DownX, int32_t DownY, int32_t LastX, int32_t LastY, bool DraggingObjects)
{
    const int32_t mode = DrawToolMode();
    if (mode == 45 || mode == 46) return;
    if (!DraggingObjects) {
        DrawRubberBand(DownX, DownY, LastX, LastY);
        return;
    }
    DrawChangedObjects();
}

void TDrawWnd::DrawObjectNow(TGraphObject* Object)
{
    if (!Object || !Object->GetLayer() || ClientWidth() <= 0 || ClientHeight() <= 0) return;
    // PaintRect dates from the last full paint, so this judges visibility by what that paint
    // showed.
    if (!Object->IntersectsRect(PaintRect.Left, PaintRect.Top, PaintRect.Right, PaintRect.Bottom, true)) return;
    TCanvas& dc = *GetCanvas();
    TDrawWndDCGuard guard(dc);
    EngineTextDC = &dc;
    ThinPens = false;
    // Objects on an inactive layer, and locked ones in the normal state, get override 9 unless
    // they are moving or an override of 2 or more is already in force. The guard undoes it.
    if (Object->GetDrawMode() != dmMoving &&
        (!Object->GetLayer()->GetFActive() || (Object->GetDrawMode() == dmNormal && Object->GetLocked())) &&
        DrawModeOverride < 2)
        DrawModeOverride = 9;
    PrepareDC(dc);
    Object->PaintObject(dc, Scale);
    ReleaseDCView();
}

void TDrawWnd::BeginAutoScroll()
{
    if (!FPicture) return;
    if (!DrawWndCursorIsEmpty(CursorPos)) {
        // The position is put back after erasing so that EndAutoScroll can draw the cross-hair
        // again at the same point.
        const TPoint kept = CursorPos;
        DrawCursorAt(kept.X, kept.Y, true);
        CursorPos = kept;
    }
    CursorHidden = true;
    // Inverts the band away before the content scrolls; the matching call in EndAutoScroll brings
    // it back.
    if (RubberBandShown()) ToggleDragFeedback(DownPoint.X, DownPoint.Y, LastPoint.X, LastPoint.Y, Dragging);
}

void TDrawWnd::EndAutoScroll()
{
    CursorHidden = false;
    if (!DrawWndCursorIsEmpty(CursorPos)) DrawCursorAt(CursorPos.X, CursorPos.Y, false);
    if (RubberBandShown()) ToggleDragFeedback(DownPoint.X, DownPoint.Y, LastPoint.X, LastPoint.Y, Dragging);
}
