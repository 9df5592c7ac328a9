#include "app/Units.h"

#include "app/DMSystem.h"
#include "foundation/Units.h"

void InitProgramUnits()
{
    InitFoundationUnits();
    CreateSystemDataModule();
}

void DoneProgramUnits()
{
    FreeSystemDataModule();
    DoneFoundationUnits();
}
