#pragma once
// The drawing colour table: the colours of the 256 colour indexes of drawings and their exports.
#include "platform/gui/Graphics.h"

#include <array>

// Entry K is the colour of index K (0 to 255).
const std::array<TColor, 256>& DwgColorTable();
