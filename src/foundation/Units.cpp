#include "foundation/Units.h"

#include "foundation/ObjStream.h"
#include "foundation/ObjStream16.h"

void InitFoundationUnits()
{
    InitObjStreamUnit();
    InitObjStream16Unit();
}

void DoneFoundationUnits()
{
    DoneObjStream16Unit();
    DoneObjStreamUnit();
}
