#include "foundation/Units.h"

#include "foundation/ObjStream.h"
#include "foundation/HvFileStream.h"
#include "foundation/MsgBox.h"
#include "foundation/ObjStream16.h"
#include "foundation/PersistUnit.h"
#include "foundation/SharedUtils.h"
#include "foundation/Tools.h"
#include "foundation/Utils16.h"

void InitFoundationUnits()
{
    InitObjStreamUnit();
    InitSharedUtilsUnit();
    InitPersistUnit();
    InitObjStream16Unit();
    InitHvFileStreamUnit();
    InitUtils16Unit();
    InitTools();
    InitMsgBoxUnit();
}

void DoneFoundationUnits()
{
    DoneMsgBoxUnit();
    DoneTools();
    DoneHvFileStreamUnit();
    DoneObjStream16Unit();
    DonePersistUnit();
    DoneSharedUtilsUnit();
    DoneObjStreamUnit();
}
