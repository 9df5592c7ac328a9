#pragma once
// Start-up and shutdown of the vector drawing engine, and the engine-wide values they set.
#include <cstdint>
#include <memory>

#include "platform/gui/Graphics.h"

class TGraphObject;

// The drawing area's limits and the clip rectangle of the engine's painting.
extern int32_t DrawAreaLimit;
extern int32_t DrawAreaHalfLimit;
extern TRect EngineClipRect;
// The colour mode every object is painted in unless it asks for another.
extern int32_t DrawModeOverride;
// The default zoom limit of new drawing windows, percent.
extern int32_t DefaultMaxZoomPercent;
// While on, an object's bounds take in its attached objects (a group turns it off to measure).
extern bool SubObjectBoundsSwitch;
// A scratch object the drawing window offers to the object under the pointer.
extern TGraphObject* ScratchGraphObject;

// Runs once however often it is asked; shutdown undoes it after the last matching call.
void InitGraphUnits();
void DoneGraphUnits();
