#include "model/Units.h"

#include "model/GrHvobj.h"
#include "model/HvVectPicture.h"
#include "model/InstallationUnits.h"
#include "model/NetworkClasses.h"
#include "model/ReceiverUnits.h"
#include "model/ZCObject.h"

void InitModelUnits()
{
    RegisterNetworkClasses();
    RegisterHvVectPictureClasses();
    RegisterInstallationClasses();
    RegisterReceiverClasses();
    RegisterHeatSourceBlocks();
}

void DoneModelUnits()
{
    CloseGrHvobjUnit();
    CloseNetworkUnits();
}
