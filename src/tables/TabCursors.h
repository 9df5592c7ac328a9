#pragma once
// The screen cursors of the table windows of both generations (loaded by the older table's unit).
#include "platform/gui/Controls.h"

// Over the cells.
constexpr TCursor crTabCell = 1;
// Over the fill handle and while a fill is dragged.
constexpr TCursor crTabFill = 2;
