#include "catalog/Units.h"

#include "catalog/CatItemProps.h"
#include "datafw/CatItems.h"
#include "catalog/CatProducers.h"
#include "catalog/CatStartup.h"
#include "catalog/CatSeriesItems.h"
#include "datafw/CatVar.h"
#include "catalog/CatExtraItems.h"
#include "datafw/CustomCat.h"
#include "catalog/DMCatVar.h"
#include "datafw/ReplacerCat.h"
#include "foundation/FileRoutines.h"
#include "foundation/ObjStream.h"

void InitCatalogUnits()
{
    InitCatalogStartupDefaults();
    CatReleaseEnabled = true;
    FreeDMCatVar();
    CatUsageDataMode = IsAppDataCommandLine(false);
    RegisterStreamClass<TSymbol>();
    RegisterStreamClass<TReplacerItem>();
    RegisterStreamClass<TCustomMatCatItem>();
    RegisterStreamClass<TCatDocItem>();
    RegisterStreamClass<TCatDocViewerItem>();
    RegisterStreamClass<TCatReplaceItem>();
    RegisterStreamClass<TSeriesItem>();
    RegisterStreamClass<TCatSeriesItem>();
    RegisterStreamClass<TCatVarItem>();
    if (!GlobalCalcVarExpress) GlobalCalcVarExpress = new TJwCalcVarExpress(nullptr);
    RegisterStreamClass<TCatProdItem>();
    RegisterCatProdItemProperties();
    RegisterCatItemProperties();
}

void DoneCatalogUnits()
{
    CatReleaseEnabled = true;
    delete GlobalCalcVarExpress;
    GlobalCalcVarExpress = nullptr;
    DoneCatalogStartupDefaults();
}
