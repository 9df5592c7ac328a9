#include "controls/Units.h"

#include "controls/JwHint.h"
#include "controls/dxBarForm.h"

void InitControlsUnits()
{
    GlobalShowHints = true;
    InitJwHintUnit();
}

void DoneControlsUnits()
{
    DoneJwHintUnit();
}
