#include "model/Units.h"

#include "catalog/DatProjectItem.h"
#include "catalog16/FGrzKons.h"
#include "model/ArmAkces.h"
#include "model/Armakce2.h"
#include "model/Dane.h"
#include "model/GrHvobj.h"
#include "model/GrzPodl.h"
#include "model/Grzejnik.h"
#include "model/HvVectPicture.h"
#include "model/InstallationUnits.h"
#include "model/NetworkClasses.h"
#include "model/OdbInny.h"
#include "model/PullDownSBtnRes.h"
#include "model/ReceiverUnits.h"
#include "model/ZCObject.h"
#include "tables/VarKat.h"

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
    TGrzKonsServices& constructionForm = GrzKonsServices();
    constructionForm.DiameterList = &TPullDownSBtnRes::ShowDiameterList;
    constructionForm.ProjectVariables = [] { return ProjectDocument ? ProjectDocument->GlobalVars.get() : nullptr; };
    constructionForm.ProjectHasConstruction = [](const std::string& Symbol) {
        return ProjectDocument && ProjectDocument->FindFloorConstruction(Symbol);
    };
}

void DoneModelUnits()
{
    CloseGrHvobjUnit();
    CloseNetworkUnits();
}
