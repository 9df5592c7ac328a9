/*
 * Ties a ruler or scroll bar to one drawing window and carries scroll positions both ways between
 * bar and window. Attaching registers for the window's free notification, so the stored pointer is
 * cleared when the window goes. Moving a bar scales its position to the scroller's pixel range and
 * scrolls the window, while SetPosFromWnd takes the opposite path. The OwnChange flag keeps one
 * path from setting off the other.
 */
#include "graph/DrawWndBars.h"

#include <algorithm>
#include <cmath>

#include "graph/DrawWnd.h"
#include "graph/Units.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Scrolling.h"
#include "platform/rtl/RtlMath.h"
#include "foundation/ScopeExit.h"

// ================================================================ ruler

TDrawWndRuler::TDrawWndRuler(TComponent* AOwner) : TJwRuler(AOwner) { UpdateTicks(); }

// Detaching takes the ruler off the window's notification list before the ruler is gone.
TDrawWndRuler::~TDrawWndRuler() { AttachDrawWnd(nullptr); }

void TDrawWndRuler::AttachDrawWnd(TDrawWnd* Wnd)
{
    if (Wnd == FDrawWnd) return;
    if (FDrawWnd) FDrawWnd->RemoveFreeNotification(this);
    FDrawWnd = Wnd;
    if (Wnd) Wnd->FreeNotification(this);
    // Clicks hand the focus to the window.
    SetDrawWindow(Wnd);
}

void TDrawWndRuler::Notification(TComponent* AComponent, TOperation Operation)
{
    TJwRuler::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDrawWnd) FDrawWnd = nullptr;
}

void TDrawWndRuler::Dispatch(TMessage& m)
{
    TJwRuler::Dispatch(m);
    if (!FDrawWnd) return;
    if (m.Msg == CM_MOUSEENTER) FDrawWnd->WheelTarget = GetStyle() == rlHorizontal ? 1 : 2;
    else if (m.Msg == CM_MOUSELEAVE) FDrawWnd->WheelTarget = 0;
}

// ================================================================ scroll bar

TDrawWndScrollBar::TDrawWndScrollBar(TComponent* AOwner) : TScrollBar(AOwner) { SetMax(DrawAreaLimit); }

TDrawWndScrollBar::~TDrawWndScrollBar() { SetDrawWnd(nullptr); }

void TDrawWndScrollBar::SetDrawWnd(TDrawWnd* Wnd)
{
    if (Wnd == FDrawWnd) return;
    if (FDrawWnd) FDrawWnd->RemoveFreeNotification(this);
    FDrawWnd = Wnd;
    if (Wnd) Wnd->FreeNotification(this);
}

void TDrawWndScrollBar::Notification(TComponent* AComponent, TOperation Operation)
{
    TScrollBar::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDrawWnd) FDrawWnd = nullptr;
}

void TDrawWndScrollBar::Change()
{
    // A change that arrives with OwnChange set was made by code, not by the user: it uses up the
    // flag, scrolls nothing and skips the inherited Change.
    if (OwnChange) {
        OwnChange = 0;
        return;
    }
    if (FDrawWnd) {
        OwnChange = 1;
        TScroller& s = FDrawWnd->DrawScroller();
        const bool vertical = GetKind() == sbVertical;
        const int32_t range = std::max(0, vertical ? s.YRange : s.XRange);
        // With a maximum of 1000, position 250 and a range of 400 pixels the window scrolls to
        // 100. A maximum of 0 gives 0 instead of a division by zero.
        const int32_t pos = GetMax() > 0 ? static_cast<int32_t>(Round(double(GetPosition()) / GetMax() * range)) : 0;
        // Also runs when scrolling throws; a flag left at 1 would swallow the user's next move.
        const TScopeExit finally([&] { OwnChange = 0; });
        if (vertical) s.VScroll(SB_THUMBPOSITION, pos);
        else s.HScroll(SB_THUMBPOSITION, pos);
    }
    TScrollBar::Change();
}

void TDrawWndScrollBar::SetPosFromWnd(int32_t Pos)
{
    if (!FDrawWnd) return;
    const TScroller& s = FDrawWnd->DrawScroller();
    const int32_t range = GetKind() == sbVertical ? s.YRange : s.XRange;
    // A range of 0 shows the start.
    const int value = range > 0 ? static_cast<int>(Round(double(Pos) / range * GetMax())) : 0;
    if (value == GetPosition()) return;
    OwnChange = 1;
    SetPosition(value);
    // Change may have used up the flag already; this covers a SetPosition that raised no Change.
    OwnChange = 0;
}

void TDrawWndScrollBar::UpdateFromWnd()
{
    if (!FDrawWnd) return;
    const TScroller& s = FDrawWnd->DrawScroller();
    const bool vertical = GetKind() == sbVertical;
    const double range = vertical ? s.YRange : s.XRange;
    const double line = vertical ? s.YLine : s.XLine, page = vertical ? s.YPage : s.XPage;
    // Converts a scroller distance to bar units: 20 of 2000 pixels at a maximum of 10000 give 100.
    // The floor of 1 keeps a small step from rounding to nothing; without a range the step is
    // 32767.
    auto steps = [&](double v) {
        if (range <= 0) return 0x7FFF;
        return static_cast<int>(std::clamp<double>(Round(v / range * GetMax()), 1, 0x7FFF));
    };
    SetSmallChange(steps(line));
    SetLargeChange(steps(page));
}

void TDrawWndScrollBar::DoEnter()
{
    TScrollBar::DoEnter();
    if (FDrawWnd && FDrawWnd->GetVisible() && FDrawWnd->GetEnabled() && FDrawWnd->CanFocus()) FDrawWnd->SetFocus();
}

void TDrawWndScrollBar::Dispatch(TMessage& m)
{
    TScrollBar::Dispatch(m);
    if (!FDrawWnd) return;
    if (m.Msg == CM_MOUSEENTER) FDrawWnd->WheelTarget = GetKind() == sbVertical ? 2 : 1;
    else if (m.Msg == CM_MOUSELEAVE) FDrawWnd->WheelTarget = 0;
}
