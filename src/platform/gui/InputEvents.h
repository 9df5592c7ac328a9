#pragma once
// Input as the window system hands it to a control's window: real toolkit events sent to the
// control's widget, which go the way a user's input goes (event filters, the native widget,
// the control's messages). For automation and tests.
#include <cstdint>

#include "platform/gui/Controls.h"

// A wheel turn over a client point; angles in eighths of a degree as the toolkit reports them
// (120 a notch; AngleX positive to the left).
void SendWheelEvent(TWinControl* Control, TPoint ClientPos, int AngleX, int AngleY, TShiftState Shift = 0);
// A key pressed and released (letters, digits, F keys, arrows, Page Up and Down, Home, End,
// Return, Escape, Tab, Space).
void SendKeyEvent(TWinControl* Control, uint16_t Key, TShiftState Shift = 0);
// A key only pressed (Down) or only released, for keys held while something else happens.
void SendKeyTransition(TWinControl* Control, uint16_t Key, bool Down, TShiftState Shift = 0);
// A mouse message (WM_MOUSEMOVE, WM_LBUTTONDOWN ...) at a client point, sent to the widget under
// it; the buttons held come from Shift (ssLeft ...).
void SendMouseEvent(TWinControl* Control, uint32_t Msg, TPoint ClientPos, TShiftState Shift = 0);
// The same mouse message queued, as the window system queues input; the message loop delivers it.
void PostMouseEvent(TWinControl* Control, uint32_t Msg, TPoint ClientPos, TShiftState Shift = 0);
// Drops the queued left-button presses and releases and the mouse moves, so that the click that
// closed a pop-up does not reach the control beneath it; other queued input is delivered now.
void RemovePendingMouseInput();
// The window gains or loses the keyboard focus.
void SendFocusEvent(TWinControl* Control, bool Gained);
