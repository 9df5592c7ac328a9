#include "model/Units.h"

#include "model/HvVectPicture.h"

void InitModelUnits() { RegisterHvVectPictureClasses(); }

void DoneModelUnits() {}
