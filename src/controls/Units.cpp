#include "controls/Units.h"

#include "controls/ApplProgress.h"
#include "controls/JwHint.h"
#include "controls/dxBarForm.h"

void InitControlsUnits()
{
    ApplProgress = new TApplProgress();
    ApplPosLine = new TApplPosLine();
    GaugePanel16 = new TGaugePanel16();
    GlobalShowHints = true;
    InitJwHintUnit();
}

void DoneControlsUnits()
{
    DoneJwHintUnit();
    delete GaugePanel16;
    GaugePanel16 = nullptr;
    delete ApplPosLine;
    ApplPosLine = nullptr;
    delete ApplProgress;
    ApplProgress = nullptr;
}
