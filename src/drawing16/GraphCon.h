#pragma once
// Engine-wide values of the older drawing engine: the drawing space, the switches that mass
// operations save and put back, the object counter shared by a document's pictures, and the
// pen, brush and font that objects prepare before they draw. The engine's constants, cursors
// and small classes complete this unit.
#include <cstdint>

#include "platform/rtl/Exceptions.h"

class TPen;
class TBrush;
class TFont;
class TCanvas;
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
