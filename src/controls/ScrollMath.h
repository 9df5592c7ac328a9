#pragma once
// Arithmetic shared by the scrollers of both window generations.
#include <cstdint>

// The nearest 32-bit integer (halves to even), limited to the 32-bit range; NaN gives 0.
int32_t ClampToInt32(double v);
// Whole units that fit the client size, less one, and at least one: a page never turns back.
int32_t PageOf(int clientSize, int32_t unit);
// Positions moved times pixels per unit, limited to what a window can move.
int PixelShift(int64_t units, int32_t unitSize);
// Units to scroll for a cursor at coord on an axis of the client size: none inside; outside,
// one more than 0.08 times the squared distance, towards the cursor.
int32_t AutoScrollStep(int coord, int size);
// trunc((charHeight + leading) * multiplier).
int32_t LineHeightOf(int charHeight, int leading, double multiplier);
// WS_HSCROLL / WS_VSCROLL of a scroll-bar setting (0 none, 1 horizontal, 2 vertical, 3 both).
uint32_t ScrollBarStyle(int setting);
