#pragma once
// Colour reductions for pictures shown or printed without their colours.
#include "platform/gui/Graphics.h"

// The grey of the colour's luminance: round(0.3 R + 0.59 G + 0.11 B) on each part.
TColor ColorToLumaGray16(TColor color);
// The sixteen standard colours to their fixed greys; any other colour as ColorToLumaGray16.
TColor StdColorToGray16(TColor color);
// White stays white; every other colour becomes black.
TColor ColorToBlackWhite16(TColor color);
// The grey of the colour's luminance lightened toward white by `level` (0 none, 255 white):
// l + (1 - l) * luminance / 255 with l = level / 255.
TColor LightenedGray16(TColor color, double level);
