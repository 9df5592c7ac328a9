/*
 * Paints a horizontal or vertical ruler with ticks, numbers and a cursor line, and can hand the
 * focus to an attached window when clicked. Positions are logical values that FScale turns into
 * pixels, shifted by the scroll position FPos and the origin FZeroPos. UpdateTicks derives the
 * tick distances from the unit and the scale, and both paint routines step through them. The
 * cursor line is drawn by inverting pixels, so Paint and SetCursorPos must keep its drawings in
 * matching pairs.
 */
#include "controls/JwRuler.h"

#include <cmath>
#include <string>

#include "controls/RulerTicks.h"
#include "controls/ScrollMath.h"
#include "platform/rtl/RtlMath.h"

namespace {

// Gap between a number and the base line (horizontal) or the ticks' edge (vertical).
constexpr int NumberGapH = 5, NumberGapV = 4;

} // namespace

TCustomJwRuler::TCustomJwRuler(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetBounds(0, 0, 100, 20);
    SetColor(clBtnFace);
    UpdateTicks();
}

// Detaching cancels the free notification, so the window does not keep a pointer to a dead ruler.
TCustomJwRuler::~TCustomJwRuler() { SetDrawWindow(nullptr); }

void TCustomJwRuler::SetDrawWindow(TWindow* w)
{
    if (w == FDrawWindow) return;
    if (FDrawWindow) FDrawWindow->RemoveFreeNotification(this);
    FDrawWindow = w;
    if (w) w->FreeNotification(this);
}

void TCustomJwRuler::Notification(TComponent* AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    // The attached window is being destroyed: forget it, or Click would use a dead pointer.
    if (Operation == opRemove && AComponent == FDrawWindow) FDrawWindow = nullptr;
}

void TCustomJwRuler::UpdateTicks()
{
    const int32_t u = GetUnit();
    // The major step depends on how many pixels one unit takes, so this must run again after a
    // change of scale. A major distance of 1000 gives 500 and 100; one of 4 gives a minor distance
    // of 0, and then no ticks are drawn.
    FMajor = u * RulerMajorStep(u * FScale);
    FHalf = static_cast<int32_t>(Round(FMajor / 2.0));
    FMinor = static_cast<int32_t>(Round(FMajor / 10.0));
}

int TCustomJwRuler::PixelOf(int32_t pos) const
{
    // Position 500 with FPos 300, FZeroPos 100 and scale 0.5 lands on pixel 150. Calculating in
    // double avoids integer overflow in the differences.
    return ClampToInt32((static_cast<double>(pos) - FPos + FZeroPos) * FScale);
}

void TCustomJwRuler::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    // Mouse enter and leave stop here and do not reach the base class.
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        break;
    case CM_VISIBLECHANGED:
        TGraphicControl::Dispatch(m);
        if (OnVisibleChange) OnVisibleChange(this, GetVisible());
        break;
    default:
        TGraphicControl::Dispatch(m);
        break;
    }
}

void TCustomJwRuler::Click()
{
    TGraphicControl::Click();
    // Focus is set only on a window that can take it.
    if (FDrawWindow && FDrawWindow->GetVisible() && FDrawWindow->GetEnabled() && FDrawWindow->CanFocus())
        FDrawWindow->SetFocus();
}

void TCustomJwRuler::Paint()
{
    if (PaintSuspended) return;
    if (FStyle == rlHorizontal) PaintHorizontal();
    else PaintVertical();
    // Comes last, because it inverts the finished picture.
    DrawCursorMark();
}

void TCustomJwRuler::PaintHorizontal()
{
    TCanvas& c = *Canvas();
    const int W = GetWidth(), H = GetHeight();
    c.Brush->SetColor(GetColor());
    c.FillRect(Rect(0, 0, W, H));
    c.Pen->SetColor(clBtnShadow);
    c.MoveTo(0, H - 1);
    c.LineTo(W, H - 1);
    c.Pen->SetColor(clBlack);
    c.Brush->SetColor(GetColor());
    c.Font->Assign(*Font);
    // Must come before the loop, which divides by FMinor and advances by it.
    if (FMinor <= 0) return;
    const int32_t u = GetUnit();
    const int numberTop = H - 1 - NumberGapH - c.TextHeight("8");
    const int64_t end = static_cast<int64_t>(FPos) + FRange;
    // Starts on a multiple of FMinor. Division cuts toward zero, so one more step back is needed
    // for negative values: FPos 0, FZeroPos 250 and FMinor 100 give -200, then -300, which lies
    // before the left edge.
    for (int64_t v = (static_cast<int64_t>(FPos) - FZeroPos) / FMinor * FMinor - FMinor; v < end; v += FMinor) {
        const int x = ClampToInt32((static_cast<double>(v) - FPos + FZeroPos) * FScale);
        if (static_cast<int64_t>(x) > static_cast<int64_t>(W) + FMajor) break;
        const int tick = RulerTickLength(v, FMajor, FHalf);
        // The tick covers the base line's pixel and tick - 1 above it.
        c.MoveTo(x, H - tick);
        c.LineTo(x, H);
        if (tick == RulerMajorTick) {
            // Numbers count hundreds of units: with a unit of 10, v = 3000 shows 3, or -3 with
            // Negate.
            int64_t n = Round(static_cast<double>(v) / u / 100);
            if (Negate) n = -n;
            const std::string text = std::to_string(n);
            c.TextOut(x - c.TextWidth(text) / 2, numberTop, text);
        }
    }
}

void TCustomJwRuler::PaintVertical()
{
    TCanvas& c = *Canvas();
    const int W = GetWidth(), H = GetHeight();
    // rlVertical has its ticks on the right edge, the other vertical style on the left; dir points
    // from that edge into the ruler.
    const bool right = FStyle == rlVertical;
    const int edge = right ? W - 1 : 0;
    const int dir = right ? -1 : 1;
    c.Brush->SetColor(GetColor());
    c.FillRect(Rect(0, 0, W, H));
    c.Pen->SetColor(clBtnShadow);
    c.MoveTo(edge, 0);
    c.LineTo(edge, H);
    c.Pen->SetColor(clBlack);
    c.Brush->SetColor(GetColor());
    c.Font->Assign(*Font);
    if (FMinor <= 0) return;
    const int32_t u = GetUnit();
    const int numberEdge = edge + dir * (RulerMajorTick + NumberGapV);
    const int64_t end = static_cast<int64_t>(FPos) + FRange;
    for (int64_t v = (static_cast<int64_t>(FPos) - FZeroPos) / FMinor * FMinor - FMinor; v < end; v += FMinor) {
        const int y = ClampToInt32((static_cast<double>(v) - FPos + FZeroPos) * FScale);
        if (static_cast<int64_t>(y) > static_cast<int64_t>(H) + FMajor) break;
        const int tick = RulerTickLength(v, FMajor, FHalf);
        if (right) {
            c.MoveTo(W - tick, y);
            c.LineTo(W, y);
        } else {
            c.MoveTo(0, y);
            c.LineTo(tick, y);
        }
        if (tick == RulerMajorTick) {
            int64_t n = Round(static_cast<double>(v) / u / 100);
            if (Negate) n = -n;
            const std::string text = std::to_string(n);
            const TSize size = c.TextExtent(text);
            // The number sits above its tick. On a right-edge ruler its width is subtracted, so
            // that numbers end at a common line.
            c.TextOut(right ? numberEdge - size.cx : numberEdge, y - size.cy, text);
        }
    }
}

void TCustomJwRuler::DrawCursorMark()
{
    if (FCursorPos == EmptyInt) return;
    TCanvas& c = *Canvas();
    // The marker stands where the ticks put the same position (zero offset included).
    const int at = PixelOf(FCursorPos);
    c.Pen->SetColor(clBlack);
    // pmNot inverts the pixels under the pen, so a second drawing at the same place removes the
    // line.
    c.Pen->SetMode(pmNot);
    if (FStyle == rlHorizontal) {
        c.MoveTo(at, 0);
        c.LineTo(at, GetHeight());
    } else {
        c.MoveTo(0, at);
        c.LineTo(GetWidth(), at);
    }
    c.Pen->SetMode(pmCopy);
}

// ---------------------------------------------------------------- TJwRuler

void TJwRuler::SetPos(int32_t pixels)
{
    // Takes pixels, unlike the other setters: 150 at scale 0.5 becomes 300. Set the scale first,
    // since SetScale does not convert FPos again.
    const int32_t pos = FScale != 0 ? ClampToInt32(pixels / FScale) : 0;
    if (pos == FPos) return;
    FPos = pos;
    UpdateTicks();
    Invalidate();
}

void TJwRuler::SetZeroPos(int32_t v)
{
    if (v == FZeroPos) return;
    FZeroPos = v;
    UpdateTicks();
    Invalidate();
}

void TJwRuler::SetStart(int32_t v)
{
    if (v == FStart) return;
    FStart = v;
    Invalidate();
}

void TJwRuler::SetRange(int32_t v)
{
    if (v == FRange) return;
    FRange = v;
    Invalidate();
}

void TJwRuler::SetScale(double v)
{
    if (v == FScale) return;
    FScale = v;
    UpdateTicks();
    Invalidate();
}

void TJwRuler::SetStyle(TJwRulerStyle v)
{
    if (v == FStyle) return;
    FStyle = v;
    Invalidate();
}

void TJwRuler::SetCursorPos(int32_t pos)
{
    if (pos == FCursorPos) return;
    const bool draw = GetParent() && GetVisible() && !PaintSuspended;
    // Inverting at the old position erases the line, so this must happen before FCursorPos
    // changes. The second call then shows it at the new place without repainting the ruler.
    if (draw) DrawCursorMark();
    FCursorPos = pos;
    if (draw) DrawCursorMark();
}
