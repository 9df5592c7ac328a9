#include "datafw/Units.h"

#include "datafw/JwDB.h"
#include "datafw/JwDBViewFormats.h"
#include "datafw/LookUpCtrls.h"

void InitDatafwUnits()
{
    InitJwDBUnit();
    InitViewFormatUnit();
    InitJwDBViewFormats();
    InitLookUpCtrlsUnit();
}

void DoneDatafwUnits()
{
    DoneLookUpCtrlsUnit();
    DoneJwDBUnit();
}
