#include "app/Units.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/DMAction.h"
#include "foundation/DMFirms.h"
#include "foundation/DMGlyphs.h"
#include "controls/DMPopupMenus.h"
#include "datafw/DMSystem.h"
#include "app/FDogol.h"
#include "app/Fmainadd.h"
#include "foundation/FGlyphs.h"
#include "app/CatMessages.h"
#include "foundation/MsgBox.h"
#include "foundation/MsgTitles.h"
#include "app/MultInst.h"
#include "app/Services.h"
#include "graph/FCatBlockItem.h"
#include "calc/DMErrors.h"
#include "calc/ErrList.h"
#include "calc/ErrorListPullDown.h"
#include "calc/Obieg.h"
#include "catalog/DMCatDoc.h"
#include "catalog/DMCatProducers.h"
#include "catalog/DMDatStandards.h"
#include "catalog/DMDocItem.h"
#include "catalog/Units.h"
#include "datafw/FCatViewFormatStyleItemEdit.h"
#include "tables/FPullKat.h"
#include "catalog16/FResource.h"
#include "tables/Katalog.h"
#include "catalog16/Units.h"
#include "catalogs/CatCubicSplines.h"
#include "catalogs/CatDzt.h"
#include "catalogs/DMCatFlatStations.h"
#include "catalogs/DMCatHotWaterTanks.h"
#include "catalogs/DMCatLowLossHeaders.h"
#include "catalogs/CatInsulations.h"
#include "catalogs/CatWaterSources.h"
#include "catalogs/DMCatPipes.h"
#include "catalogs/DMCatBCMat.h"
#include "catalogs/DMCatPumpModules.h"
#include "catalogs/DMCatPumps.h"
#include "catalogs/DMCatUFRadiators.h"
#include "catalogs/DMCatRadiators.h"
#include "catalogs/DMDatXYPoints.h"
#include "model/EquipmentData.h"
#include "catalogs/PumpSelection.h"
#include "controls/Units.h"
#include "datafw/Units.h"
#include "drawing16/Units.h"
#include "foundation/Units.h"
#include "graph/DMBlocks.h"
#include "graph/DMGraph.h"
#include "graph/MsgBoxExt.h"
#include "graph/Units.h"
#include "model/Units.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "printing/DMPrinting.h"
#include "results/DMHv16_32Server.h"
#include "model/DMResAddMatItems.h"
#include "model/DMResEquipment.h"
#include "results/ResultsUnit.h"
#include "tables/Units.h"

std::vector<std::string> StartUpSteps;

void NoteStartUpStep(const char* Step) { StartUpSteps.emplace_back(Step); }

void InitUnitsOfProgram()
{
    // The runtime's number and date settings come from the user's locale before any unit runs.
    LoadLocaleFormatSettings();
    InitPlatformGui();
    InitFoundationUnits();
    // What the lower folders ask of the higher ones is in place before anything asks: the message
    // window first of all.
    InstallServices();
    // Whether another copy runs is settled before anything else is shown or written.
    InitMultInst();
    InitControlsUnits();
    InitDatafwUnits();
    InitTablesUnits();
    InitCatalogUnits();
    InitCatalog16Units();
    InitCatInsulationsUnit();
    InitCatWaterSourcesUnit();
    InitCatMessagesUnit();
    InitDrawing16Units();
    InitGraphUnits();
    InitModelUnits();
    InitObiegUnit();
    InitResultsUnit();
    InitMessageTitles();
}

void CreateEditionDataModules()
{
    // The languages are built in; the firms and the programs are read.
    NoteStartUpStep("TDM_Languages");
    NoteStartUpStep("TDM_Firms");
    NoteStartUpStep("TDM_Programs");
    CreateFirmsDataModules();
    NoteStartUpStep("TDM_Glyphs");
    CreateGlyphsDataModule();
    NoteStartUpStep("TDM_Actions");
    DM_Actions();
    // The block item form's tool bar takes the edit, group, layer and mirror actions from here.
    ShellActionModule() = DM_Actions();
    NoteStartUpStep("TDM_System");
    CreateSystemDataModule();
    NoteStartUpStep("TDM_Styles");
    InitStyleOperations();
    // The shared pop-up menus: the edit boxes and tables made from now on take them.
    NoteStartUpStep("TDM_dxBarPopUpMenus");
    CreatePopUpMenusDataModule();
    FillPreviewPopUpMenus(*DM_dxBarPopUpMenus);
}

void CreateProgramDataModules(const std::function<void()>& CreateMessagesModule)
{
    NoteStartUpStep("TDM_Graph");
    CreateGraphDataModule();
    NoteStartUpStep("TDM_Blocks");
    CreateBlocksDataModule();
    NoteStartUpStep("TDM_Errors");
    DM_Errors();
    NoteStartUpStep("TDM_Printing");
    CreatePrintingDataModule();
    // The pump curve points, shown by the pump catalog.
    NoteStartUpStep("TDM_DatXYPumpSplinePoints");
    CreateXYPumpSplinePointsDataModule();
    // The project's standards, before the materials that read the U-value standard from it.
    NoteStartUpStep("TDM_DatStandards");
    CreateDatStandardsDataModule();
    // The producers' pictures show through the drawing module's block record.
    NoteStartUpStep("TDM_CatProducers");
    CreateProducersDataModule();
    // The catalog modules from the pipes on draw the glyph form's pictures as they are made
    // (the connection types of the pipes), so the form is made before them.
    NoteStartUpStep("TFGlyphsRes");
    CreateGlyphsResForm();
    // The named curves after the producers and before the pipes; loading them hands the
    // simultaneity curves to the flat stations.
    NoteStartUpStep("TDM_CatCubicSplines");
    CreateCubicSplinesDataModule();
    NoteStartUpStep("TDM_CatPipes");
    CreatePipesDataModule();
    NoteStartUpStep("TDM_CatDzt");
    CreateFittingsDataModule();
    NoteStartUpStep("TDM_CatRadiators");
    CreateRadiatorsDataModule();
    // The documents and the catalog documents (which name their producers) after the radiators.
    NoteStartUpStep("TDM_DocItem");
    CreateDocItemDataModule();
    NoteStartUpStep("TDM_CatDoc");
    CreateCatDocDataModule();
    // The project's common design temperatures, which the underfloor constructions read.
    NoteStartUpStep("TDM_DataCommon");
    CreateDataCommonModule();
    // The λ, the R and then the shared materials module, which links the first two.
    NoteStartUpStep("TDM_CatBCMatLam");
    NoteStartUpStep("TDM_CatBCMatR");
    NoteStartUpStep("TDM_CatBCMat");
    CreateBCMatDataModules();
    // The underfloor constructions read the materials of their layers.
    NoteStartUpStep("TDM_CatUFRadiators");
    CreateUFRadiatorsDataModule();
    NoteStartUpStep("TDM_CatFlatStations");
    CreateFlatStationsDataModule();
    NoteStartUpStep("TDM_CatPumps");
    CreatePumpsDataModule();
    NoteStartUpStep("TDM_CatPumpModules");
    CreatePumpModulesDataModule();
    NoteStartUpStep("TDM_CatHotWaterTanks");
    CreateHotWaterTanksDataModule();
    NoteStartUpStep("TDM_CatHeatBuffers");
    CreateHeatBuffersDataModule();
    NoteStartUpStep("TDM_CatLowLossHeaders");
    CreateLowLossHeadersDataModule();
    NoteStartUpStep("TDM_PumpSelection");
    DM_PumpSelection();
    NoteStartUpStep("TDM_Hv16_32Server");
    DM_Hv16_32Server();
    if (CreateMessagesModule) {
        NoteStartUpStep("TDM_CatMessages");
        CreateMessagesModule();
    }
    // The project's equipment data: flat stations, low-loss headers, heat buffers, pump modules,
    // hot-water tanks and other equipment.
    NoteStartUpStep("TDM_DatEquipment");
    EquipmentData();
    // The other equipment the results report, gathered for the bill of materials.
    NoteStartUpStep("TDM_ResAddMatItems");
    CreateResAddMatItemsModule();
    // The system blocks go into the block lists once every module exists (twice, as the shell
    // always did).
    NoteStartUpStep("SystemBlocks");
    DM_Blocks->SetUpBlockCatalogs();
    DM_Blocks->SetUpBlockCatalogs();
}

void InitProgramUnits()
{
    InitUnitsOfProgram();
    CreateEditionDataModules();
    CreateProgramDataModules();
    NoteStartUpStep("TFResource");
    CreateResourceForm();
}

void DoneProgramUnits()
{
    StartUpSteps.clear();
    FreePullDownKat();
    FreeSharedPullDownKatalog();
    FreePopUpMenusDataModule();
    FreeResourceForm();
    FreeResAddMatItemsModule();
    DoneResEquipment();
    // --- the equipment catalogs
    FreeLowLossHeadersDataModule();
    FreeHeatBuffersDataModule();
    FreeHotWaterTanksDataModule();
    FreePumpModulesDataModule();
    FreePumpsDataModule();
    FreeFlatStationsDataModule();
    // ---
    FreeUFRadiatorsDataModule();
    FreeBCMatDataModules();
    FreeDataCommonModule();
    FreeCatDocDataModule();
    FreeDocItemDataModule();
    FreeRadiatorsDataModule();
    FreeFittingsDataModule();
    FreePipesDataModule();
    FreeCubicSplinesDataModule();
    FreeGlyphsResForm();
    DM_Errors().FreeDiagnosisWindow();
    FreeProducersDataModule();
    FreeBlocksDataModule();
    FreeGraphDataModule();
    DoneStyleOperations();
    FreeDatStandardsDataModule();
    FreeXYPumpSplinePointsDataModule();
    FreePrintingDataModule();
    FreeSystemDataModule();
    FreeGlyphsDataModule();
    FreeFirmsDataModules();
    DoneModelUnits();
    DoneGraphUnits();
    DoneDrawing16Units();
    DoneCatInsulationsUnit();
    DoneCatalogUnits();
    DoneTablesUnits();
    DoneDatafwUnits();
    DoneControlsUnits();
    DoneMultInst();
    DoneFoundationUnits();
    DonePlatformGui();
}
