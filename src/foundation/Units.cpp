#include "foundation/Units.h"

#include "foundation/ObjStream.h"

void InitFoundationUnits()
{
    InitObjStreamUnit();
}

void DoneFoundationUnits()
{
    DoneObjStreamUnit();
}
