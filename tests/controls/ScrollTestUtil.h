#pragma once
// Helpers of the scrolling-window and ruler tests.
#include "platform/gui/Graphics.h"

// A colour of its own for each line number (and paint count).
inline TColor LineColor(int i)
{
    return RGB((i * 47 + 10) & 0xFF, (i * 91 + 40) & 0xFF, (i * 23 + 80) & 0xFF);
}
