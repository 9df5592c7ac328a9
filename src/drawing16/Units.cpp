#include "drawing16/Units.h"

#include "drawing16/BasgrobjGroup.h"
#include "drawing16/FGrHvObjRes.h"
#include "drawing16/FZoomPullDown.h"
#include "drawing16/BasgrobjLabels.h"
#include "drawing16/BasgrobjLevels.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/BasgrobjText.h"
#include "drawing16/GraphClipBoard16.h"
#include "drawing16/GraphCon.h"
#include "drawing16/GrobjDim.h"
#include "drawing16/GrobjPicture.h"
#include "drawing16/GrobjShapes.h"

void InitDrawing16Units()
{
    InitGraphConUnit();
    v16::RegisterBasgrobjShapes();
    v16::RegisterBasgrobjGroup();
    v16::RegisterBasgrobjLabels();
    v16::RegisterBasgrobjText();
    v16::RegisterBasgrobjLevels();
    v16::RegisterGrobjDim();
    v16::RegisterGrobjShapes();
    v16::RegisterGrobjPicture();
    InitFgrresUnit();
}

void DoneDrawing16Units()
{
    FreeZoomPullDown();
    DoneFgrresUnit();
    GraphClipBoard16.reset();
    DoneGraphConUnit();
}
