#include "model/Units.h"

#include "catalog/DatProjectItem.h"
#include "model/ArmAkces.h"
#include "model/Armakce2.h"
#include "model/GrHvobj.h"
#include "model/GrzPodl.h"
#include "model/Grzejnik.h"
#include "model/HvVectPicture.h"
#include "model/InstallationUnits.h"
#include "model/NetworkClasses.h"
#include "model/OdbInny.h"
#include "model/ReceiverUnits.h"
#include "model/ZCObject.h"

void InitModelUnits()
{
    RegisterNetworkClasses();
    RegisterHvVectPictureClasses();
    RegisterInstallationClasses();
    RegisterReceiverClasses();
    RegisterProjectItemProperties();
    RegisterHeatSourceBlocks();
    RegisterFittingDXFBlocks();
    RegisterAccessoryDXFBlocks();
    RegisterValveSetDXFBlocks();
    RegisterRadiatorDXFBlocks();
    RegisterFloorHeaterDXFBlocks();
    RegisterOtherReceiverDXFBlocks();
}

void DoneModelUnits()
{
    CloseGrHvobjUnit();
    CloseNetworkUnits();
}
