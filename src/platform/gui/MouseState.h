#pragma once
// The mouse buttons held now, as the last mouse input saw them (ssLeft, ssRight, ssMiddle):
// what a repeat timer asks before it acts again for a held button.
#include "platform/gui/Controls.h"

TShiftState GetMouseButtonsHeld();
