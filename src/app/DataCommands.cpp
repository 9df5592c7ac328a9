/*
 * Carries out the main window's data commands by passing them to the open project, the materials
 * catalog or the catalog server. The project and materials commands do nothing when their object
 * does not exist.
 */
#include "app/DataCommands.h"

#include "app/Fmain.h"
#include "catalog16/DaneKat.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "results/DMHv16_32Server.h"

void DatOglneCommand(TF_MainForm& form, TErrorItem16* error)
{
    if (!ProjectDocument) return;
    // The project is told of a change only when Edit answers true; a dialog that answers false
    // leaves it untouched.
    if (ProjectDocument->General->Edit(&form, error)) ProjectDocument->GeneralDataChanged();
}

void DatPomCommand(TF_MainForm& form, TErrorItem16* error)
{
    if (!ProjectDocument) return;
    ProjectDocument->EditRooms(&form, error);
    // The pictures are repainted whatever the outcome of the room form, since EditRooms is not
    // asked for a result.
    ProjectDocument->RepaintPictures();
}

void DataGrzPodlKatCommand(TF_MainForm& form, TErrorItem16* error)
{
    if (ProjectDocument) ProjectDocument->EditFloorConstructions(&form, true, error, "");
}

void DataMaterialyCommand(TF_MainForm& form)
{
    if (!DaneKat) return;
    // The call needs a string to work on; it starts empty, and what it holds afterwards is
    // dropped.
    std::string symbol;
    DaneKat->EditCatalogs(&form, 1, symbol);
}

// Each entry asks for the server only when it is run, so building the list does not touch it.
std::vector<std::pair<const char*, std::function<void()>>> CatalogViewCommands()
{
    return {{"DataKatRur", [] { DM_Hv16_32Server().ViewPipeCatalog(""); }},
            {"DataKatArm", [] { DM_Hv16_32Server().ViewFittingCatalog(""); }},
            {"DataKatGrz", [] { DM_Hv16_32Server().ViewRadiatorCatalog(""); }},
            {"DataKatProd", [] { DM_Hv16_32Server().ViewProducerCatalog("", nullptr); }},
            {"M_CatPump", [] { DM_Hv16_32Server().ViewPumps("", nullptr); }},
            {"M_CatPumpModule", [] { DM_Hv16_32Server().ViewPumpModules("", nullptr); }},
            {"M_CatFlatStation", [] { DM_Hv16_32Server().ViewFlatStations("", nullptr); }},
            {"M_CatHeatBuffer", [] { DM_Hv16_32Server().ViewHeatBuffers("", nullptr); }},
            {"M_CatLowLossHeader", [] { DM_Hv16_32Server().ViewLowLossHeaders("", nullptr); }}};
}
