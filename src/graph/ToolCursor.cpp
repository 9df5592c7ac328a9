/*
 * Builds a cursor from a picture and stores it in two slots; the action variant looks up the
 * action's image and passes it on to the bitmap variant.
 */
#include "graph/ToolCursor.h"

#include "foundation/DrawRoutines.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Cursors.h"
#include "platform/gui/Graphics.h"

namespace {
constexpr int ToolCursorHotSpot = 7;
}  // namespace

bool SetToolCursorFromBitmap(const TBitmap& bitmap, uint32_t masks, int option)
{
    if (bitmap.GetWidth() <= 0 || bitmap.GetHeight() <= 0) return false;
    // BuildCursor runs once per slot, so each slot is given a result of its own.
    SetCursorSlot(ToolCursorSlot, BuildCursor(ToolCursorHotSpot, ToolCursorHotSpot, bitmap, masks, option != 0));
    SetCursorSlot(ToolPictureCursorSlot, BuildCursor(ToolCursorHotSpot, ToolCursorHotSpot, bitmap, masks, option != 0));
    return true;
}

bool SetToolCursorFromAction(const TCustomAction& action, uint32_t masks, int option)
{
    const TBitmap* image = ActionGlyph(&action);
    return image && SetToolCursorFromBitmap(*image, masks, option);
}
