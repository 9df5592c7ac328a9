/*
 * Runs a speed button that both clicks and pulls down. MouseDown starts a shared timer and
 * completes the click at once by sending the button its own release; if the real release does not
 * come before the timer ticks, PullDown calls OnPullDown with the button's screen position.
 * TimerButton names the button waiting for the tick, so only one button can wait at a time.
 */
#include "datafw/Pulldbtn.h"

#include "foundation/ScopeExit.h"
#include "foundation/Tools.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/rtl/RtlMath.h"

namespace {

// The timer the buttons share, made on the first press; a stopped timer is kept (it may be
// stopped from inside its own tick) and freed at the unit's finalisation.
TTimer* PullDownTimer = nullptr;
TPullDownSBtn* TimerButton = nullptr;

void StopPullDownTimer()
{
    if (PullDownTimer) PullDownTimer->SetEnabled(false);
    TimerButton = nullptr;
}

void StartPullDownTimer(TPullDownSBtn* b)
{
    if (!PullDownTimer) {
        PullDownTimer = new TTimer(nullptr);
        PullDownTimer->SetEnabled(false);
        PullDownTimer->OnTimer = [](TObject*) {
            if (TimerButton) TimerButton->PullDown();
        };
    }
    PullDownTimer->SetInterval(PullDownDelay);
    TimerButton = b;
    PullDownTimer->SetEnabled(true);
}

} // namespace

// Clearing both pointers keeps later calls harmless: a button destroyed afterwards finds no timer
// to stop, and a new press would make a new timer.
void DonePulldbtnUnit()
{
    delete PullDownTimer;
    PullDownTimer = nullptr;
    TimerButton = nullptr;
}

void PaintPullDownMark(TCanvas& c, int W, int H, bool InEdit, bool Enabled, bool ParentEnabled, bool Older)
{
    if (InEdit) {
        c.Brush->SetColor(ParentEnabled ? clBlack : clWhite);
        c.Pen->SetColor(ParentEnabled ? clBlack : clGray);
        const int top = static_cast<int>(Round(H / 3.0));
        // With W = 21 and H = 21 the corners are (4,7), (16,7) and (10,11), a flat triangle
        // pointing down.
        c.Polygon({{4, top}, {W - 5, top}, {static_cast<int>(Round((W - 1) / 2.0)), static_cast<int>(Round(H / 1.9))}});
        return;
    }
    if (Enabled) {
        c.Brush->SetColor(clBlack);
        c.Pen->SetColor(clBlack);
    } else if (Older) {
        c.Brush->SetColor(clWhite);
        c.Pen->SetColor(clGray);
    } else {
        c.Brush->SetColor(clGray);
        c.Pen->SetColor(clGray);
    }
    // With W = 24 and H = 22 the corners are (17,19), (21,15) and (21,19).
    c.Polygon({{W - 7, H - 3}, {W - 3, H - 7}, {W - 3, H - 3}});
}

TPullDownSBtn::TPullDownSBtn(TComponent* AOwner) : TSpeedButton(AOwner) { SetMargin(0); }

TPullDownSBtn::~TPullDownSBtn()
{
    // A tick after this point would call PullDown on a destroyed button.
    if (TimerButton == this) StopPullDownTimer();
}

void TPullDownSBtn::Notification(TComponent* AComponent, TOperation Operation)
{
    TSpeedButton::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FocusControl) FocusControl = nullptr;
}

void TPullDownSBtn::PullDown()
{
    // The timer would go on ticking, so it stops before the handler runs; otherwise a handler that
    // processes messages could be entered again.
    StopPullDownTimer();
    if (!OnPullDown) return;
    SetCaptureControl(nullptr);
    const TPoint o = ClientToScreen({0, 0});
    OnPullDown(this, TSetTextEvent(), GetCaption(), o.X, o.Y, GetWidth(), GetHeight());
}

void TPullDownSBtn::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button != mbLeft) {
        TSpeedButton::MouseDown(Button, Shift, X, Y);
        return;
    }
    if (FocusControl && FocusControl->GetTabStop() && FocusControl->CanFocus() && !FocusControl->Focused())
        FocusControl->SetFocus();
    StopPullDownTimer();
    // The press clicks at once (the button's own release), so a pull-down follows a click.
    auto clickNow = [&] {
        TSpeedButton::MouseDown(Button, Shift, X, Y);
        FInside = true;
        const TScopeExit finally([&] { FInside = false; });
        // The point (1,1) lies inside the button, so the release counts as a click. FInside tells
        // MouseUp that this release is simulated and must leave the timer running.
        Perform(WM_LBUTTONUP, 0, MakeLParam(1, 1));
    };
    if (QuickPullDown) {
        if (!GetDown()) clickNow();
        PullDown();
        return;
    }
    StartPullDownTimer(this);
    if (!GetDown()) clickNow();
}

void TPullDownSBtn::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // A real release before the tick cancels the pull-down, leaving just the click already made.
    if (Button == mbLeft && !FInside) StopPullDownTimer();
    TSpeedButton::MouseUp(Button, Shift, X, Y);
}

void TPullDownSBtn::DblClick()
{
    TSpeedButton::DblClick();
    PullDown();
}

void TPullDownSBtn::Paint()
{
    TSpeedButton::Paint();
    auto* edit = dynamic_cast<TJwEdit*>(GetParent());
    PaintPullDownMark(*Canvas(), GetWidth(), GetHeight(), edit != nullptr, GetEnabled(),
                      edit ? edit->GetEnabled() : true, false);
}
