#include "drawing16/Units.h"

#include "drawing16/GraphCon.h"

void InitDrawing16Units() { InitGraphConUnit(); }

void DoneDrawing16Units() { DoneGraphConUnit(); }
