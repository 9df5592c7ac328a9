#pragma once
// Pop-up windows that do not take the focus from the window the user works in: pick lists and
// pull-down forms. Such a window is told that it lost the focus (WM_KILLFOCUS) when the user
// presses a mouse button outside it, another window gets the focus, or the program is left.
class TCustomForm;

// Makes the form's window a borderless, top-most pop-up that is shown without activation.
// Call it before the form is shown (its window is created when needed).
void MakeNoActivatePopup(TCustomForm* Form);
// The form is a pop-up of that kind.
bool IsNoActivatePopup(const TCustomForm* Form);
// The system's "menu pops up" sound, asynchronously and without a default sound.
void PlayPopupSound();

#include <functional>

class TWinControl;

// While a route is set, the input of the whole program goes to its pop-up first: every key but
// Ctrl and Shift goes to the pop-up and no further; mouse input inside the pop-up goes to it;
// outside, a left press calls OnOutsideLeftPress and passes on, any other mouse input is
// swallowed; another window's deactivation calls OnDeactivate.
struct TPopupInputRoute {
    TWinControl* Popup = nullptr;
    // Where the keys go (the pop-up when none).
    TWinControl* KeyTarget = nullptr;
    std::function<void()> OnOutsideLeftPress;
    std::function<void()> OnDeactivate;
};
void SetPopupInputRoute(const TPopupInputRoute& Route);
// Ends the route when it is the one of that pop-up.
void ClearPopupInputRoute(const TWinControl* Popup);
