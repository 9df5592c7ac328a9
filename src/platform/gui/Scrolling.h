#pragma once
// Scrolling as the operating system offers it to a window: the two scroll bars at the window's
// edges with their range and thumb, moving the window's pixels, and what a loop that scrolls
// while the mouse is dragged outside needs (the button state, waiting for the next message).
#include <cstdint>

#include "platform/gui/Controls.h"

// Window-style bits of the scroll bars.
constexpr uint32_t WS_HSCROLL = 0x100000;
constexpr uint32_t WS_VSCROLL = 0x200000;

// WParam of WM_SIZE.
enum : int { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };

// Which bar.
enum : int { SB_HORZ = 0, SB_VERT = 1, SB_BOTH = 3 };

// Requests of WM_HSCROLL and WM_VSCROLL.
enum : int {
    SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2, SB_PAGELEFT = 2,
    SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_TOP = 6, SB_LEFT = 6,
    SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8
};

// WM_HSCROLL / WM_VSCROLL carry the request in the low word of WParam and the thumb position
// (all 32 bits of it, where the operating system keeps only 16) above it.
constexpr intptr_t MakeScrollWParam(int code, int32_t pos)
{
    return static_cast<intptr_t>((static_cast<uint64_t>(static_cast<uint32_t>(pos)) << 16) | (code & 0xFFFF));
}
constexpr int ScrollCode(const TMessage& m) { return static_cast<int>(m.WParam & 0xFFFF); }
constexpr int32_t ScrollThumbPos(const TMessage& m)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(m.WParam) >> 16));
}

// The bars belong to the control's window: without one (before HandleNeeded) these calls do
// nothing and the getters answer 0. A bar is shown while its range is not empty (max > min),
// as the operating system does with a window's own bars; showing or hiding one changes the
// client area and sends WM_SIZE. The bars' requests come to the control as WM_HSCROLL and
// WM_VSCROLL; a bar moves its thumb only when told to (SetScrollPos), also while dragged.
void ShowScrollBar(TWinControl* control, int bar, bool show);
bool ScrollBarVisible(const TWinControl* control, int bar);
void SetScrollRange(TWinControl* control, int bar, int32_t minPos, int32_t maxPos);
void GetScrollRange(const TWinControl* control, int bar, int32_t& minPos, int32_t& maxPos);
// Answers the previous position; the position is kept inside the range.
int32_t SetScrollPos(TWinControl* control, int bar, int32_t pos);
int32_t GetScrollPos(const TWinControl* control, int bar);
// The client area left beside the visible bars (TWinControl's client area uses it).
TRect ExcludeScrollBars(const TWinControl* control, TRect rect);
// Draws the visible bars of the control at (x, y) of the canvas, where the control's top-left is.
void PaintScrollBars(const TWinControl* control, TCanvas& canvas, int x, int y);
// What the user does to a bar: clicks an arrow or the trough (line and page requests), drags
// the thumb to pos (SB_THUMBTRACK) or lets it go there (SB_THUMBPOSITION).
void ScrollBarInput(TWinControl* control, int bar, int code, int32_t pos);

// The system metric of a horizontal scroll-bar arrow's width (GetSystemMetrics).
constexpr int SM_CXHSCROLL = 21;

// Moves the pixels of the client area, or of a rectangle of it, by (dx, dy): the moved part
// keeps what the window showed, and only the strip uncovered is invalidated (with what was
// already waiting to be painted, moved along); Update paints it. Nothing without a window.
void ScrollWindow(TWinControl* control, int dx, int dy);
void ScrollWindow(TWinControl* control, int dx, int dy, const TRect& rect);
// The pixels of the client area as they show now (without painting them again).
void CopyClientPixels(TWinControl* control, TBitmap& bitmap);

// Whether a mouse button is held down now.
bool MouseButtonDown(TMouseButton button);
// Makes MouseButtonDown answer from these buttons (ssLeft, ssRight, ssMiddle) instead of the
// mouse; a negative value gives it back to the mouse.
void SetMouseButtonsForTest(int buttons);
// Handles the messages waiting now, or waits for the next one at most this long.
void HandleMessageWithin(int milliseconds);
