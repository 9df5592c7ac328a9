#pragma once
// The desktop's look for the parts own controls draw themselves (the visual-styles interface).
#include "platform/gui/Graphics.h"

// Whether own controls may draw with the desktop's look.
bool ThemeServicesEnabled();
// The check-box part of the button theme. State: 1 unchecked, 2 unchecked hot, 4 unchecked
// disabled, 5 checked, 6 checked hot, 8 checked disabled.
void DrawThemedCheckBox(TCanvas& Canvas, const TRect& Rect, int State);
