#include "model/Units.h"

#include "model/HvVectPicture.h"
#include "model/Przew.h"

void InitModelUnits()
{
    RegisterHvVectPictureClasses();
    RegisterPipeClasses();
}

void DoneModelUnits() {}
