#include "model/Units.h"

#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "model/ReceiverUnits.h"

void InitModelUnits()
{
    RegisterHvVectPictureClasses();
    RegisterPipeClasses();
    RegisterReceiverClasses();
}

void DoneModelUnits() {}
