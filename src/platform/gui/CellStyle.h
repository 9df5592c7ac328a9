#pragma once
// Colours of a grid's or tree list's cells, kept by a style module and referred to by columns.
#include "platform/gui/Graphics.h"

struct TcxStyle {
    // clNone: the control's own.
    TColor Color = clNone;
    TColor TextColor = clNone;
};
