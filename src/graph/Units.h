#pragma once
// Start-up and shutdown of the vector drawing engine, and the engine-wide values they set.
#include <cstdint>
#include <memory>

#include "foundation/GlobalDrawConfig.h"
#include "platform/gui/Graphics.h"

class TGraphObject;

// The drawing area's limits and the clip rectangle of the engine's painting.
extern int32_t DrawAreaLimit;
extern int32_t DrawAreaHalfLimit;
extern TRect EngineClipRect;
// The background colour erased objects are drawn in (the window sets it before painting).
extern TColor EngineEraseColor;
// The draw mode whose tools were selected last (-1: none; a window clears it before painting).
extern int32_t LastDrawMode;
// While on, every object reads as drawn normal (a picture is being drawn into a rectangle).
extern bool DrawAllNormal;
// Added to each object's insertion point while a picture is painted into a metafile or onto a
// page.
extern TPoint EngineOutputOffset;
// Set while an object is painted for printing.
extern bool EnginePrinting;
// Set while a picture renders itself into a metafile (relative block points are left out).
extern bool EngineMetafileOutput;
// The default zoom limit of new drawing windows, percent.
extern int32_t DefaultMaxZoomPercent;
// While on, an object's bounds take in its attached objects (a group turns it off to measure).
extern bool SubObjectBoundsSwitch;
// A scratch object the drawing window offers to the object under the pointer.
extern TGraphObject* ScratchGraphObject;

// Runs once however often it is asked; shutdown undoes it after the last matching call.
void InitGraphUnits();
void DoneGraphUnits();
