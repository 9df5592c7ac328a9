#include "model/Units.h"

#include "model/HvVectPicture.h"
#include "model/InstallationUnits.h"
#include "model/NetworkClasses.h"
#include "model/Przew.h"
#include "model/ReceiverUnits.h"

void InitModelUnits()
{
    RegisterHvVectPictureClasses();
    RegisterPipeClasses();
    RegisterNetworkClasses();
    RegisterInstallationClasses();
    RegisterReceiverClasses();
}

void DoneModelUnits() {}
