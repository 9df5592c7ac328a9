#include "app/Units.h"

#include "foundation/Units.h"

void InitProgramUnits()
{
    InitFoundationUnits();
}

void DoneProgramUnits()
{
    DoneFoundationUnits();
}
