#include "datafw/Units.h"

#include "datafw/DMVisibilityFormat.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBViewFormats.h"
#include "datafw/LookUpCtrls.h"

void InitDatafwUnits()
{
    InitJwDBUnit();
    InitViewFormatUnit();
    InitDMVisibilityFormat();
    InitJwDBViewFormats();
    InitLookUpCtrlsUnit();
}

void DoneDatafwUnits()
{
    DoneLookUpCtrlsUnit();
    DoneDMVisibilityFormat();
    DoneJwDBUnit();
}
