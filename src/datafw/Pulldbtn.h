#pragma once
// A speed button that opens its pull-down on a long press, at once with QuickPullDown, or on a
// double click; a quick click stays an ordinary click.
#include "datafw/Edit.h"
#include "platform/gui/Buttons.h"

class TPullDownSBtn : public TSpeedButton {
public:
    explicit TPullDownSBtn(TComponent* AOwner);
    ~TPullDownSBtn() override;

    TJwPullDownEvent OnPullDown;
    bool QuickPullDown = false;
    TWinControl* FocusControl = nullptr;

    // Stops the shared timer and calls OnPullDown at the button's place on the screen.
    void PullDown();
    void DblClick() override;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Paint() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    bool FInside = false;
};

// Paints the small triangle of a pull-down button: pointing down inside an edit, else a mark
// in the bottom-right corner.
void PaintPullDownMark(TCanvas& Canvas, int W, int H, bool InEdit, bool Enabled, bool ParentEnabled, bool Older);

// Frees the timer the buttons share (the unit's finalisation).
void DonePulldbtnUnit();
