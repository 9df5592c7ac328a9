#include "model/Units.h"

#include "catalog/DatProjectItem.h"
#include "catalog16/FGrzKons.h"
#include "model/ArmAkces.h"
#include "model/Armakce2.h"
#include "model/Dane.h"
#include "model/GrHvobj.h"
#include "model/GrKatDlg16.h"
#include "model/GrzPodl.h"
#include "model/Grzejnik.h"
#include "model/HvVectPicture.h"
#include "model/InstallationUnits.h"
#include "model/NetworkClasses.h"
#include "model/OdbInny.h"
#include "model/PictureKatItems.h"
#include "model/PullDownSBtnRes.h"
#include "model/ReceiverUnits.h"
#include "model/SysGroupObject.h"
#include "model/WizStrData.h"
#include "model/ZCObject.h"
#include "platform/gui/FileDialogs.h"
#include "tables/VarKat.h"

void InitModelUnits()
{
    // The drawing engine's objects that work on the network: system symbols, the installation
    // pictures of the picture catalog and the storeys wizard's data.
    v16::RegisterSysGroupObject();
    RegisterPictureKatItems();
    RegisterWizStrData();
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
    // The file dialogs given no folder start in the project's.
    SetFileDialogStartFolder(ProjectFolder);
}

void DoneModelUnits()
{
    SetFileDialogStartFolder(nullptr);
    FreeGraphKatalogDlg1();
    CloseGrHvobjUnit();
    CloseNetworkUnits();
}

void TModelServices::ShowDiameterList(TControl* Control, bool WithChoice,
                                      const std::function<void(TObject*, const char*)>& OnSelect,
                                      const std::string& PipeSymbol)
{
    TPullDownSBtnRes::ShowDiameterList(Control, WithChoice, OnSelect, PipeSymbol);
}

TVarKat* TModelServices::ProjectVariables() { return ProjectDocument ? ProjectDocument->GlobalVars.get() : nullptr; }

bool TModelServices::ProjectHasConstruction(const std::string& Symbol)
{
    return ProjectDocument && ProjectDocument->FindFloorConstruction(Symbol);
}

void TModelServices::ObjectCopied(TGraphObject16& Source, TGraphObject16& Copy)
{
    if (CopyInProgress) CopyInProgress(Source, Copy);
}

TModelServices& ModelServices()
{
    static TModelServices& services = *new TModelServices;
    return services;
}
