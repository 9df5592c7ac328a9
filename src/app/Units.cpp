#include "app/Units.h"

#include <algorithm>

#include "app/DMAction.h"
#include "app/DMFirms.h"
#include "app/DMGlyphs.h"
#include "app/DMPopupMenus.h"
#include "app/DMSystem.h"
#include "app/FDogol.h"
#include "app/FGlyphs.h"
#include "app/CatMessages.h"
#include "app/MsgTitles.h"
#include "app/MultInst.h"
#include "catalog/FCatBlockItem.h"
#include "calc/DMErrors.h"
#include "calc/Obieg.h"
#include "catalog/DMCatDoc.h"
#include "catalog/DMCatProducers.h"
#include "catalog/DMDocItem.h"
#include "catalog/Units.h"
#include "datafw/FCatViewFormatStyleItemEdit.h"
#include "catalog16/FPullKat.h"
#include "catalog16/FResource.h"
#include "catalog16/Katalog.h"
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
#include "catalogs/EquipmentData.h"
#include "catalogs/PumpSelection.h"
#include "controls/Units.h"
#include "datafw/Units.h"
#include "drawing16/Units.h"
#include "foundation/Units.h"
#include "graph/DMBlocks.h"
#include "graph/DMGraph.h"
#include "graph/Units.h"
#include "model/Units.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "printing/DMPrinting.h"
#include "results/DMResEquipment.h"
#include "results/ResultsUnit.h"
#include "tables/FSortFormat.h"
#include "tables/Tab16.h"
#include "tables/TabViewFormat.h"

void InitProgramUnits()
{
    // The runtime's number and date settings come from the user's locale before any unit runs.
    LoadLocaleFormatSettings();
    InitPlatformGui();
    InitFoundationUnits();
    // Whether another copy runs is settled before anything else is shown or written.
    InitMultInst();
    InitControlsUnits();
    InitDatafwUnits();
    InitTab16Unit();
    InitTabViewFormatUnit();
    InitSortFormatUnit();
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
    InstallShellDocumentForms();
    // The edition's look-ups first: languages (built in), firms and programs.
    CreateFirmsDataModules();
    CreateGlyphsDataModule();
    DM_Actions();
    // The block item form's tool bar takes the edit, group, layer and mirror actions from here.
    if (std::find(BlockFormActionSources.begin(), BlockFormActionSources.end(), DM_Actions()) == BlockFormActionSources.end())
        BlockFormActionSources.push_back(DM_Actions());
    CreateSystemDataModule();
    CreatePrintingDataModule();
    // The pump curve points, shown by the pump catalog.
    CreateXYPumpSplinePointsDataModule();
    InitStyleOperations();
    // The producers' pictures show through the drawing module's block record.
    CreateGraphDataModule();
    CreateBlocksDataModule();
    CreateProducersDataModule();
    CreateGlyphsResForm();
    // The named curves after the producers and before the pipes; loading them hands the
    // simultaneity curves to the flat stations.
    CreateCubicSplinesDataModule();
    // The connection types of the pipe module show the glyph form's pictures.
    CreatePipesDataModule();
    // The fittings after the pipes and before the radiators.
    CreateFittingsDataModule();
    CreateRadiatorsDataModule();
    // The documents and the catalog documents (which name their producers) after the radiators.
    CreateDocItemDataModule();
    CreateCatDocDataModule();
    // The λ, the R and then the shared materials module, which links the first two.
    CreateBCMatDataModules();
    // The underfloor constructions read the materials of their layers.
    CreateUFRadiatorsDataModule();
    // --- the equipment catalogs, after the material and underfloor modules, in this order:
    // flat stations, pumps, pump modules, hot-water tanks, heat buffers, low-loss headers, the
    // pump selection, then the project's equipment data.
    CreateFlatStationsDataModule();
    CreatePumpsDataModule();
    CreatePumpModulesDataModule();
    CreateHotWaterTanksDataModule();
    CreateHeatBuffersDataModule();
    CreateLowLossHeadersDataModule();
    DM_PumpSelection();
    EquipmentData();
    // --- end of the equipment catalogs
    CreateResourceForm();
    // The shared pop-up menus come last: the controls made from now on take them.
    CreatePopUpMenusDataModule();
    // All data modules exist: the block catalogs are set up, twice as the shell always did.
    DM_Blocks->SetUpBlockCatalogs();
    DM_Blocks->SetUpBlockCatalogs();
    InitMessageTitles();
}

void DoneProgramUnits()
{
    FreePullDownKat();
    FreeSharedPullDownKatalog();
    FreePopUpMenusDataModule();
    FreeResourceForm();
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
    DoneTabViewFormatUnit();
    DoneTab16Unit();
    DoneDatafwUnits();
    DoneControlsUnits();
    DoneMultInst();
    DoneFoundationUnits();
    DonePlatformGui();
}
