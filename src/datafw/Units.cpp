#include "datafw/Units.h"

#include "datafw/JwDB.h"
#include "datafw/LookUpCtrls.h"

void InitDatafwUnits()
{
    InitJwDBUnit();
    InitLookUpCtrlsUnit();
}

void DoneDatafwUnits()
{
    DoneLookUpCtrlsUnit();
    DoneJwDBUnit();
}
