#pragma once
// A spin button: two halves with arrows that step a value up and down, repeating while held.
#include <memory>

#include "platform/gui/Controls.h"

class TSpinButton : public TCustomControl {
public:
    explicit TSpinButton(TComponent* AOwner);
    ~TSpinButton() override;

    // The control that takes the focus when a half is pressed (nullptr: none).
    TWinControl* FocusControl = nullptr;
    TNotifyEvent OnUpClick;
    TNotifyEvent OnDownClick;

    // The half held down now: 0 none, 1 up, 2 down.
    int PressedHalf() const { return FPressed; }

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    int HalfAt(int Y) const { return Y < GetHeight() / 2 ? 1 : 2; }
    void Step(int Half);
    void TimerTick();

    struct TRepeat;
    std::unique_ptr<TRepeat> FRepeat;
    int FPressed = 0;
    bool FOverPressed = false;
};
