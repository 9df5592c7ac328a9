#include "model/Units.h"

#include "model/HvVectPicture.h"
#include "model/NetworkClasses.h"
#include "model/Przew.h"

void InitModelUnits()
{
    RegisterHvVectPictureClasses();
    RegisterPipeClasses();
    RegisterNetworkClasses();
}

void DoneModelUnits() {}
