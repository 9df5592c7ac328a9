/*
 * Draws a button of two halves and calls its click handlers while the mouse holds one of them. A
 * press records the half and starts a timer that is created on first use; the timer's ticks and
 * the release both end in Step, which calls that half's handler. Painting, mouse and timer code
 * share FPressed and FOverPressed, so dragging the pointer off the half pauses the steps without
 * ending the press.
 */
#include "platform/gui/Spin.h"

#include <QTimer>

#include "platform/gui/Forms.h"
#include "platform/gui/GuiInternal.h"

// The first repeat comes after a longer pause, as the class library's spin buttons do.
namespace {
constexpr int InitRepeatPause = 400;
constexpr int RepeatPause = 100;
} // namespace

struct TSpinButton::TRepeat {
    QTimer Timer;
};

TSpinButton::TSpinButton(TComponent* AOwner) : TCustomControl(AOwner)
{
    ControlStyle = (ControlStyle & ~(csAcceptsControls | csSetCaption | csDoubleClicks)) | csCaptureMouse | csOpaque;
    FWidth = 20;
    FHeight = 25;
    FParentColor = false;
    FColor = clBtnFace;
}

// Defined here, where TRepeat is complete, since the unique_ptr in the header has to delete it.
TSpinButton::~TSpinButton() = default;

void TSpinButton::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    // Forgets the focus target when it is removed, or the next press would use a dangling pointer.
    if (Operation == opRemove && AComponent == FocusControl) FocusControl = nullptr;
}

void TSpinButton::Paint()
{
    TCanvas& c = *Canvas();
    const int h = GetHeight(), w = GetWidth();
    // With the default height of 25 the halves are 12 and 13 pixels, the same split as HalfAt
    // uses.
    const int half = h / 2;
    const uint32_t inactive = GetEnabled() ? 0u : uint32_t(DFCS_INACTIVE);
    const bool upDown = FPressed == 1 && FOverPressed;
    const bool downDown = FPressed == 2 && FOverPressed;
    DrawFrameControl(c, Rect(0, 0, w, half), DFC_SCROLL, DFCS_SCROLLUP | inactive | (upDown ? uint32_t(DFCS_PUSHED) : 0u));
    DrawFrameControl(c, Rect(0, half, w, h), DFC_SCROLL, DFCS_SCROLLDOWN | inactive | (downDown ? uint32_t(DFCS_PUSHED) : 0u));
}

void TSpinButton::Step(int Half)
{
    if (Half == 1) {
        if (OnUpClick) OnUpClick(this);
    } else if (Half == 2) {
        if (OnDownClick) OnDownClick(this);
    }
}

void TSpinButton::TimerTick()
{
    if (!FRepeat) return;
    // The first tick comes after 400 ms and switches to 100 ms; held for 650 ms, the button steps
    // at 400, 500 and 600 and once more on release.
    FRepeat->Timer.setInterval(RepeatPause);
    if (FPressed && FOverPressed && GetMouseCapture()) Step(FPressed);
}

void TSpinButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !GetEnabled()) return;
    if (FocusControl && FocusControl->GetTabStop() && FocusControl->CanFocus() && !FocusControl->Focused())
        FocusControl->SetFocus();
    FPressed = HalfAt(Y);
    FOverPressed = true;
    Invalidate();
    if (!FRepeat) {
        EnsureQtApplication();
        FRepeat = std::make_unique<TRepeat>();
        // The pauses are the least between steps: a coarse timer may end one early.
        FRepeat->Timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&FRepeat->Timer, &QTimer::timeout, [this] {
            try {
                TimerTick();
            } catch (const std::exception& e) {
                FRepeat->Timer.stop();
                if (Application) Application->HandleException(this, e);
            }
        });
    }
    FRepeat->Timer.start(InitRepeatPause);
}

void TSpinButton::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    if (!FPressed) return;
    const bool over = PtInRect(GetClientRect(), {X, Y}) && HalfAt(Y) == FPressed;
    if (over != FOverPressed) {
        FOverPressed = over;
        Invalidate();
    }
}

void TSpinButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft || !FPressed) return;
    if (FRepeat) FRepeat->Timer.stop();
    const int half = FPressed;
    const bool over = PtInRect(GetClientRect(), {X, Y}) && HalfAt(Y) == half;
    // The press is cleared before Step, so the handler already finds PressedHalf at 0.
    FPressed = 0;
    FOverPressed = false;
    Invalidate();
    if (over) Step(half);
}
