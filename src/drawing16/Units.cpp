#include "drawing16/Units.h"

#include "drawing16/BasgrobjShapes.h"
#include "drawing16/GraphCon.h"

void InitDrawing16Units()
{
    InitGraphConUnit();
    v16::RegisterBasgrobjShapes();
}

void DoneDrawing16Units() { DoneGraphConUnit(); }
