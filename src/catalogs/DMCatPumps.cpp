/*
 * Sets up the pump catalog module, publishes it as DM_CatPumps and takes it down again. The
 * constructor starts the pump unit if needed, configures the catalog, builds the records and
 * tables, and then runs DataModuleCreate. StartUpCatPumps manages the start-up instance, while a
 * module made later takes over the global pointer until it is destroyed. FindCatPump searches
 * whichever module is published.
 */
#include "catalogs/DMCatPumps.h"

#include "datafw/CatDlg.h"
#include "datafw/CatManagerDlg.h"
#include "datafw/CustomCat.h"
#include "catalog/StartUpModule.h"
#include "catalogs/CatPumps.h"
#include "catalogs/DMCatDnConnData.h"
#include "catalogs/DMDatXYPoints.h"
#include "datafw/JwDB.h"
#include "datafw/LookUp.h"
#include "tables/TabRecord.h"

TDM_CatPumps* DM_CatPumps = nullptr;

namespace {
TStartUpModule<TDM_CatPumps> StartUpCatPumps;
}

void CreatePumpsDataModule()
{
    StartUpCatPumps.Create(InitCatPumpsUnit, [](TDM_CatPumps& m) { m.LoadCatalogs(1, false, true, true); });
}

void FreePumpsDataModule() { StartUpCatPumps.Free(DoneCatPumpsUnit); }

TDM_CatPumps::TDM_CatPumps(TComponent* AOwner) : TDM_CatCustomWithBloAndPic(AOwner)
{
    if (!PumpsFileVerInfo()) InitCatPumpsUnit();
    SetName("DM_CatPumps");
    FileName = "Pompy.pum";
    Cat->Caption = "Каталог насосов";
    Cat->DefaultExt = "pum";
    Cat->Filter = "Wszystkie pliki (*.*)|*.*|pum (*.pum)|*.pum";
    Cat->NewItemClass = [] { return static_cast<TCatItem*>(new TCatPumpItem); };
    CatManDlg->SetCaption("Elementy Pump");
    CatPictures->Caption = "Katalog pomp - Obrazki";
    CatBlocks->Caption = "Katalog pomp - Bloki";
    CreatePumpRecords();
    DataModuleCreate();
    // The pumps are shown in the item form only; their tables are not typed into.
    DisableExtendedDialogs();
    for (TCatDlg* d : {CatDlg, IndCatDlg}) d->SetOptions(d->GetOptions() | CatOption(voNoViewEx));
    for (TCatManagerDlg* d : {CatManDlg, IndCatManDlg}) d->SetOptions(d->GetOptions() | CatOption(voNoViewEx));
    // The two characteristic tables are created by CreatePumpRecords, so this loop cannot move
    // above that call.
    for (TDBTabData* t : {TD_CatItems, TD_PumpCharacteristic, TD_PumpSpeedCharacteristic}) t->ReadOnly = true;
    DM_CatPumps = this;
}

TDM_CatPumps::~TDM_CatPumps()
{
    // The records must not outlive the objects they show.
    R_CurrentPumpCharacteristic->LinkObjectQuiet(nullptr);
    R_CurrentPumpSpeedCharacteristic->LinkObjectQuiet(nullptr);
    R_PumpCharacteristic->LinkObjectQuiet(nullptr);
    R_PumpSpeedCharacteristic->LinkObjectQuiet(nullptr);
    // The points module still refers to a curve shown by this module; without one on show its
    // engine is left untouched.
    if (FCurve && DM_DatXYPumpSplinePoints) DM_DatXYPumpSplinePoints->SetEngine(nullptr);
    if (DM_CatPumps == this) DM_CatPumps = StartUpCatPumps.After(this);
}

TFileVerInfo* TDM_CatPumps::GetFileVerInfo() { return PumpsFileVerInfo(); }

void TDM_CatPumps::CheckItemData(TCatItem* Item) { CheckCatItemFields(*this, Item, 606, 1892); }

TCatPumpItem* FindCatPump(const std::string& Symbol)
{
    TCatItem* item = nullptr;
    if (!DM_CatPumps || !DM_CatPumps->FindCatItem(Symbol, item)) return nullptr;
    // An item of another class counts as not found.
    return dynamic_cast<TCatPumpItem*>(item);
}
