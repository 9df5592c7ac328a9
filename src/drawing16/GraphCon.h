#pragma once
// Engine-wide values of the older drawing engine: the drawing space, the switches that mass
// operations save and put back, the object counter shared by a document's pictures, and the
// pen, brush and font that objects prepare before they draw; the colour helpers, the tool
// cursors and the auto-scroll step of the drawing windows.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gui/Cursors.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Exceptions.h"

class TGraphObject16;

HV_DECLARE_EXCEPTION(EGraphError, Exception)

// Offset of drawing coordinates from the window's origin and extent of the drawing space.
extern int32_t DrawOffset;
extern int32_t DrawLimit;
// While set, single objects are neither redrawn nor erased.
extern bool DrawingSuspended;
extern bool HighlightEnabled;
// Set while a drawing window scrolls itself during a drag.
extern bool AutoScrolling;
// While set, picture objects draw without their picture contents.
extern bool SkipPictureContents;
// Catch distance for connections and margin of the drag rectangle (0 with connection help off).
extern int32_t ConnectionCatchDistance;
// Set while a rubber-band selection runs: a selection lying inside an object does not catch it.
extern bool SelectingInRect16;
// The object picked first by the link tool.
extern TGraphObject16* LinkSource;
// Next id that renumbering gives; shared by all pictures of a document.
extern int32_t NextObjectId;
// Shift of coordinates while painting into a file or the clipboard.
extern int32_t PaintOffsetX;
extern int32_t PaintOffsetY;
// Shift of coordinates while printing or plotting.
extern int32_t PrintOffsetX;
extern int32_t PrintOffsetY;
// Set while objects draw for a printer, and for a monochrome one.
extern bool PrintingMark16;
extern bool MonochromeMark16;
// Range reported to the progress panel while pictures load and store.
extern int32_t ProgressMin;
extern int32_t ProgressMax;
// Set by a copy into another picture that had to create layers.
extern bool LayersAdded;
// The area painting may need, in drawing units; the printer's clip box while printing.
struct TDrawClipRect16 {
    int32_t Left, Top, Right, Bottom;
};
extern TDrawClipRect16 DrawClipRect16;

// Recolouring of metafile pictures placed in drawings: 1 colours unchanged, 2 grey by
// luminance, 3 standard colours to fixed greys, 4 black and white, 5 WashedGray16,
// 6 PictureShade, 7 white, 8 PictureCustomColour.
extern uint8_t PictureColourMode;
extern uint8_t PictureLightening;
extern TColor PictureCustomColour;
extern bool RecolourBrushes;
extern TColor PictureShade;

// A colour with red, green and blue each moved by a signed amount, kept within 0..255.
TColor AdjustColor16(TColor color, int32_t dR, int32_t dG, int32_t dB);
// The colour's grey by luminance, lightened by PictureLightening.
TColor WashedGray16(TColor color);

// Tool cursors live in cursor slot 15; the code loaded last is kept so that a tool change to
// the same tool loads nothing.
constexpr int ToolCursorSlot16 = 15;
extern int16_t LastToolCursor;
// The cursor image's name for a tool code, empty when the code has no cursor.
std::string ToolCursorName16(int16_t code);
int16_t LoadToolCursor(int16_t code);
// A cursor image of the program's cursors folder by name (nil when there is none): black and
// white pixels show, magenta ones are transparent and the one red pixel is the hot spot.
std::unique_ptr<TCursorHandle> LoadCursorImage16(const std::string& name);
// The program's own cursors of moving and selecting (slots 3, 5 and 6).
void LoadEngineCursors16();

// One auto-scroll step along an axis while the pointer lies outside the client area: the
// pointer's client coordinate and the client extent give a step of at most 50 units.
int32_t AutoScrollStep16(int32_t pos, int32_t extent);

// Order of the pending connections: by object kind, ascending; equal kinds compare equal.
int GraphObjKindCompare16(const TGraphObject16* a, const TGraphObject16* b);

// The shared drawing tools (made by InitGraphConUnit).
TPen& GraphPen16();
TBrush& GraphBrush16();
TFont& GraphFont16();
// Put the shared tools into the device context.
void SelectPen16(TCanvas& dc);
void SelectBrush16(TCanvas& dc);
void CreateObjectFont16(TCanvas& dc);

// Sum and difference of drawing coordinates: a result outside 32 bits raises EIntOverflow.
int32_t AddCoord16(int32_t a, int32_t b);
int32_t SubCoord16(int32_t a, int32_t b);

void InitGraphConUnit();
void DoneGraphConUnit();
