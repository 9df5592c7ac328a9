#include "model/Units.h"

#include "model/GrHvobj.h"
#include "model/HvVectPicture.h"
#include "model/InstallationUnits.h"
#include "model/NetworkClasses.h"
#include "model/ReceiverUnits.h"

void InitModelUnits()
{
    RegisterNetworkClasses();
    RegisterHvVectPictureClasses();
    RegisterInstallationClasses();
    RegisterReceiverClasses();
}

void DoneModelUnits()
{
    CloseGrHvobjUnit();
    CloseNetworkUnits();
}
