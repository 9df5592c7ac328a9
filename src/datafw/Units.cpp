#include "datafw/Units.h"

#include "datafw/LookUpCtrls.h"

void InitDatafwUnits() { InitLookUpCtrlsUnit(); }

void DoneDatafwUnits() { DoneLookUpCtrlsUnit(); }
