#include "foundation/Units.h"

#include "foundation/ObjStream.h"
#include "foundation/ObjStream16.h"
#include "foundation/Tools.h"

void InitFoundationUnits()
{
    InitObjStreamUnit();
    InitObjStream16Unit();
    InitTools();
}

void DoneFoundationUnits()
{
    DoneTools();
    DoneObjStream16Unit();
    DoneObjStreamUnit();
}
