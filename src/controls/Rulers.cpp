#include "controls/Rulers.h"

#include <algorithm>
#include <string>

#include "controls/RulerTicks.h"
#include "controls/ScrollMath.h"
#include "platform/rtl/RtlMath.h"

namespace {

// Farthest a cursor line is drawn from the ruler's start.
constexpr int CursorLimit = 131068;

} // namespace

TRuler16::TRuler16(TComponent* AOwner) : TWindow16(AOwner)
{
    SetBounds(0, 0, 100, 20);
    Scroller = std::make_unique<TScroller16>(this, 0, 1, 1, 100, 100);
    UpdateTicks();
}

void TRuler16::UpdateTicks()
{
    FMajor = RulerMajorStep(FScale);
    FHalf = static_cast<int32_t>(Round(FMajor / 2.0));
    FMinor = static_cast<int32_t>(Round(FMajor / 10.0));
}

void TRuler16::SetPos(int32_t pixels)
{
    const int32_t pos = FScale != 0 ? ClampToInt32(pixels / FScale) : 0;
    if (pos == FPos) return;
    FPos = pos;
    UpdateTicks();
    Invalidate();
}

void TRuler16::SetZeroPos(int32_t v)
{
    if (v == FZeroPos) return;
    FZeroPos = v;
    UpdateTicks();
    Invalidate();
}

void TRuler16::SetStart(int32_t v)
{
    if (v == FStart) return;
    FStart = v;
    Invalidate();
}

void TRuler16::SetScale(double v)
{
    if (v == FScale) return;
    FScale = v;
    UpdateTicks();
    Invalidate();
}

void TRuler16::SetRange(int32_t v)
{
    FRange = v;
    ApplyRange();
    Invalidate();
}

void TRuler16::SetKind(v16::TRulerKind v)
{
    FKind = v;
    ApplyRange();
    Invalidate();
}

void TRuler16::ApplyRange()
{
    if (FKind == v16::rlHorizontal) Scroller->SetRange(FRange, 1);
    else Scroller->SetRange(1, FRange);
}

void TRuler16::Dispatch(TMessage& m)
{
    TWindow16::Dispatch(m);
    if (m.Msg == CM_VISIBLECHANGED && OnVisibleChange) OnVisibleChange(this, GetVisible());
}

void TRuler16::Paint()
{
    TCanvas& c = *Canvas();
    const int saved = c.SaveState();
    Scroller->BeginView(c);
    if (FKind == v16::rlHorizontal) PaintHorizontal(c);
    else PaintVertical(c);
    DrawCursorLine(c);
    Scroller->EndView();
    c.RestoreState(saved);
}

void TRuler16::PaintHorizontal(TCanvas& c)
{
    const int W = ClientWidth(), H = ClientHeight();
    c.Pen->SetColor(clBlack);
    c.Brush->SetColor(GetColor());
    c.Font->Assign(*Font);
    c.MoveTo(1, H - 1);
    c.LineTo(W - 1, H - 1);
    // Only a forward scale ever reaches the far edge.
    if (FMinor <= 0 || !(FScale > 0)) return;
    const int numberTop = H - 1 - 5 - c.TextHeight("8");
    const int64_t first = static_cast<int64_t>(Round(static_cast<double>(FPos - FZeroPos) / FMinor)) * FMinor - FMinor;
    for (int64_t v = first;; v += FMinor) {
        const int x = ClampToInt32((static_cast<double>(v) - FPos + FZeroPos) * FScale);
        if (static_cast<int64_t>(x) > static_cast<int64_t>(W) + FMajor) break;
        const int tick = RulerTickLength(v, FMajor, FHalf);
        // Down to the base line: the tick covers its pixel and tick - 1 above it.
        c.MoveTo(x, H - tick);
        c.LineTo(x, H);
        if (tick == RulerMajorTick) {
            const std::string text = std::to_string(Round(static_cast<double>(v) / 100));
            c.TextOut(x - c.TextWidth(text) / 2, numberTop, text);
        }
    }
}

void TRuler16::PaintVertical(TCanvas& c)
{
    const int W = ClientWidth(), H = ClientHeight();
    c.Pen->SetColor(clBlack);
    c.Brush->SetColor(GetColor());
    c.Font->Assign(*Font);
    c.MoveTo(W - 1, 0);
    c.LineTo(W - 1, H);
    if (FMinor <= 0 || !(FScale > 0)) return;
    const int eight = c.TextHeight("8");
    const int64_t first = static_cast<int64_t>(Round(static_cast<double>(FPos - FZeroPos) / FMinor)) * FMinor - FMinor;
    for (int64_t v = first;; v += FMinor) {
        const int y = ClampToInt32((static_cast<double>(v) - FPos + FZeroPos) * FScale);
        if (static_cast<int64_t>(y) > static_cast<int64_t>(H) + FMajor) break;
        const int tick = RulerTickLength(v, FMajor, FHalf);
        c.MoveTo(W - tick, y);
        c.LineTo(W, y);
        if (tick == RulerMajorTick) {
            // The drawing's vertical axis points up.
            const std::string text = std::to_string(-Round(static_cast<double>(v) / 100));
            c.TextOut(W - 1 - RulerMajorTick - 4 - c.TextWidth(text), y - eight, text);
        }
    }
}

void TRuler16::DrawCursorLine(TCanvas& c)
{
    c.Pen->SetColor(clBlack);
    c.Pen->SetMode(pmNot);
    if (FKind == v16::rlHorizontal) {
        const int x = std::clamp(ClampToInt32(FScale * (static_cast<double>(FCursorPos) - FPos)), -CursorLimit,
                                 CursorLimit);
        c.MoveTo(x, 0);
        c.LineTo(x, ClientHeight());
    } else {
        const int y = std::clamp(ClampToInt32(FCursorPos * FScale - FScale * FPos), -CursorLimit, CursorLimit);
        c.MoveTo(0, y);
        c.LineTo(ClientWidth(), y);
    }
    c.Pen->SetMode(pmCopy);
}

void TRuler16::SetCursorPos(int32_t Value)
{
    if (Value == FCursorPos) return;
    const bool draw = GetParent() && GetVisible();
    if (draw) DrawCursorLine(*Canvas());
    FCursorPos = Value;
    if (draw) DrawCursorLine(*Canvas());
}
