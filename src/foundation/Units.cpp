#include "foundation/Units.h"

void InitFoundationUnits()
{
}

void DoneFoundationUnits()
{
}
