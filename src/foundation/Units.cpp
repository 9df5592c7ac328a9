#include "foundation/Units.h"

#include "foundation/Tools.h"

void InitFoundationUnits()
{
    InitTools();
}

void DoneFoundationUnits()
{
    DoneTools();
}
