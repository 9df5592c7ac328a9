#pragma once
// Outlines drawn "in XOR on the screen" while windows, bars and splitters are dragged. A Linux
// desktop cannot be drawn on, so the outlines live in a click-through window above the others.
// As with XOR drawing, drawing the same outline a second time removes it.
#include <vector>

#include "platform/gui/Types.h"

// Toggles a frame of the given line width around a rectangle in screen coordinates.
void ScreenXorRect(const TRect& rect, int width);
// Removes every outline.
void ClearScreenOutlines();

struct TScreenOutline {
    TRect Rect;
    int Width;
};
// The outlines on the screen now.
const std::vector<TScreenOutline>& ScreenOutlines();
