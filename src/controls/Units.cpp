#include "controls/Units.h"

#include "controls/ApplProgress.h"
#include "controls/Flibres.h"
#include "controls/JwCheckBox.h"
#include "controls/JwHint.h"
#include "controls/Pulldbtn.h"
#include "controls/dxBarForm.h"

void InitControlsUnits()
{
    ApplProgress = new TApplProgress();
    ApplPosLine = new TApplPosLine();
    GaugePanel16 = new TGaugePanel16();
    GlobalShowHints = true;
    InitJwHintUnit();
    InitJwCheckBoxUnit();
    InitFlibresUnit();
}

void DoneControlsUnits()
{
    DonePulldbtnUnit();
    DoneFlibresUnit();
    DoneJwCheckBoxUnit();
    DoneJwHintUnit();
    delete GaugePanel16;
    GaugePanel16 = nullptr;
    delete ApplPosLine;
    ApplPosLine = nullptr;
    delete ApplProgress;
    ApplProgress = nullptr;
}
