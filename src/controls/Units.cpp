#include "controls/Units.h"

#include "controls/dxBarForm.h"

void InitControlsUnits()
{
    GlobalShowHints = true;
}

void DoneControlsUnits()
{
}
