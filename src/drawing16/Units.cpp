#include "drawing16/Units.h"

#include "drawing16/BasgrobjGroup.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/GraphClipBoard16.h"
#include "drawing16/GraphCon.h"

void InitDrawing16Units()
{
    InitGraphConUnit();
    v16::RegisterBasgrobjShapes();
    v16::RegisterBasgrobjGroup();
}

void DoneDrawing16Units()
{
    GraphClipBoard16.reset();
    DoneGraphConUnit();
}
