#pragma once
// Tool cursors made from a picture: a tool button's glyph or an action's image, with the hot spot
// at (7, 7). They go into the tool cursor slot the drawing windows show and into slot 16.
#include <cstdint>

class TBitmap;
class TCustomAction;

// The cursor slot of the drawing tools, and the slot that always keeps the picture's cursor.
constexpr int ToolCursorSlot = 15;
constexpr int ToolPictureCursorSlot = 16;

// The masks are the overlay bits of the cursor builder; a non-zero option adds its crosshair.
// False (and nothing changed) for an empty picture.
bool SetToolCursorFromBitmap(const TBitmap& bitmap, uint32_t masks, int option);
// The same from the image of the action in its list's images; false without one.
bool SetToolCursorFromAction(const TCustomAction& action, uint32_t masks, int option);
