#include "foundation/Units.h"

#include "foundation/ObjStream16.h"

void InitFoundationUnits()
{
    InitObjStream16Unit();
}

void DoneFoundationUnits()
{
    DoneObjStream16Unit();
}
