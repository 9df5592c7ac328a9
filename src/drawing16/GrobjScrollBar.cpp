/*
 * Ties a scroll bar to one axis of a drawing window, chosen by the bar's kind. Window positions
 * come in through SetScrollPos and are scaled to the bar's own range, at first 0 to 32000; a move
 * of the bar goes out through Change as a scroll message to the window. Both directions raise
 * Syncing, so that the answer to an update is not taken for a new move. The window is borrowed,
 * and Notification clears the pointer when it goes.
 */
#include "drawing16/GrobjScrollBar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "drawing16/DrawWnd.h"
#include "platform/gui/Scrolling.h"
#include "platform/rtl/RtlMath.h"

TDrawWndScrollBar16::TDrawWndScrollBar16(TComponent* AOwner) : TScrollBar(AOwner) { SetParams(0, 0, 32000); }

TDrawWndScrollBar16::~TDrawWndScrollBar16()
{
    if (FDrawWnd) FDrawWnd->RemoveFreeNotification(this);
}

void TDrawWndScrollBar16::SetDrawWnd(TDrawWnd16* Value)
{
    if (Value == FDrawWnd) return;
    if (FDrawWnd) FDrawWnd->RemoveFreeNotification(this);
    FDrawWnd = Value;
    if (!FDrawWnd) return;
    FDrawWnd->FreeNotification(this);
    UpdateSteps();
}

void TDrawWndScrollBar16::Notification(TComponent* AComponent, TOperation Operation)
{
    TScrollBar::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDrawWnd) FDrawWnd = nullptr;
}

// These three read through FDrawWnd unchecked; their callers test it first.
int32_t TDrawWndScrollBar16::Range() const { return GetKind() == sbVertical ? FDrawWnd->YRange : FDrawWnd->XRange; }
int32_t TDrawWndScrollBar16::LineStep() const { return GetKind() == sbVertical ? FDrawWnd->YLine : FDrawWnd->XLine; }
int32_t TDrawWndScrollBar16::Page() const { return GetKind() == sbVertical ? FDrawWnd->YPage : FDrawWnd->XPage; }

void TDrawWndScrollBar16::SetScrollPos(int32_t pos)
{
    if (!FDrawWnd) return;
    const double R = Range();
    Syncing = true;
    // With a maximum of 32000 and a range of 1000, position 250 becomes 8000; a range of 0 gives 0
    // instead of a division by zero.
    SetPosition(R == 0 ? 0 : static_cast<int>(std::clamp(std::round(double(GetMax()) * pos / R), -2e9, 2e9)));
    Syncing = false;
}

void TDrawWndScrollBar16::UpdateSteps()
{
    if (!FDrawWnd) return;
    const double R = Range();
    // A step of the whole range or more is one of the largest the bar takes.
    auto step = [&](double size) {
        if (R <= 0) return 32767;
        // A line step of 10 in a range of 1000, with a maximum of 32000, gives a small change of
        // 320.
        return static_cast<int>(std::clamp(std::round(size / R * GetMax()), 0.0, 32767.0));
    };
    SetSmallChange(step(LineStep()));
    SetLargeChange(step(Page()));
}

void TDrawWndScrollBar16::Change()
{
    if (Syncing) {
        // The window moved the bar: no scroll back, no change event.
        Syncing = false;
        return;
    }
    if (FDrawWnd) {
        Syncing = true;
        const double R = std::clamp<int64_t>(Range(), 0, INT32_MAX);
        const int32_t pos = GetMax() == 0 ? 0 : static_cast<int32_t>(std::round(R * GetPosition() / GetMax()));
        FDrawWnd->Perform(GetKind() == sbVertical ? WM_VSCROLL : WM_HSCROLL, MakeScrollWParam(SB_THUMBPOSITION, pos), 0);
        Syncing = false;
    }
    TScrollBar::Change();
}
