#include "model/Units.h"

#include "model/HvVectPicture.h"
#include "model/InstallationUnits.h"
#include "model/NetworkClasses.h"
#include "model/Przew.h"

void InitModelUnits()
{
    RegisterHvVectPictureClasses();
    RegisterPipeClasses();
    RegisterNetworkClasses();
    RegisterInstallationClasses();
}

void DoneModelUnits() {}
