// The catalog modules the program makes at start: every one made once, in the program's order,
// each having opened its catalog file from the catalog data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "datafw/CatCollection.h"
#include "datafw/CustomCat.h"
#include "catalog/DMCatDoc.h"
#include "catalog/DMCustomDatCat.h"
#include "catalog/DMDatStandards.h"
#include "catalog/DMDocItem.h"
#include "catalog/StartUpModule.h"
#include "catalogs/CatBCMat.h"
#include "catalogs/CatCubicSplines.h"
#include "catalogs/CatDzt.h"
#include "catalogs/DMCatBCMat.h"
#include "catalogs/DMCatFlatStations.h"
#include "catalogs/DMCatHotWaterTanks.h"
#include "catalogs/DMCatLowLossHeaders.h"
#include "catalogs/DMCatPipes.h"
#include "catalogs/DMCatPumpModules.h"
#include "catalogs/DMCatPumps.h"
#include "catalogs/DMCatRadiators.h"
#include "catalogs/DMCatUFRadiators.h"
#include "catalogs/DMDatXYPoints.h"
#include "datafw/JwDBLookUp.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TMadeModule {
    const char* Name;
    const void* Module;
    // The index catalog the module opened at start; nullptr: the module opens none.
    TCustomCat* Opened;
    // The file it opened, as the folder spells it or as the program asks for it.
    const char* File;
};

std::string OpenedFile(TCustomCat* Cat)
{
    TCatCollection* items = Cat ? Cat->GetCollection() : nullptr;
    return items ? ExtractFileName(items->FileName) : std::string();
}

}  // namespace

TEST(CatalogModulesAtStart, MadeOnceInTheProgramsOrderEachWithItsCatalogOpened)
{
    const auto datCat = [](TDM_CustomDatCat* m) -> TCustomCat* { return m ? m->IndCat : nullptr; };
    // The program's order: the pump curve points, the named curves, pipes, fittings and
    // radiators, the documents and catalog documents, the three material modules, the underfloor
    // constructions, then the equipment.
    const std::vector<TMadeModule> order = {
        {"pump curve points", DM_DatXYPumpSplinePoints, nullptr, ""},
        {"curves", DM_CatCubicSplines, datCat(DM_CatCubicSplines), "Katalog_Krzywych_Sklejanych.spl"},
        {"pipes", DM_CatPipes, DM_CatPipes ? DM_CatPipes->IndCat() : nullptr, "Rury.rur"},
        {"fittings", DM_CatDzt, DM_CatDzt ? DM_CatDzt->IndCat() : nullptr, "Global.dzt"},
        {"radiators", DM_CatRadiators, DM_CatRadiators ? DM_CatRadiators->IndCat() : nullptr, "grzejnik.grz"},
        {"documents", DM_DocItem, nullptr, ""},
        {"catalog documents", DM_CatDoc, nullptr, ""},
        {"λ materials", DM_CatBCMatLam, nullptr, ""},
        {"R layers", DM_CatBCMatR, nullptr, ""},
        {"materials", DM_CatBCMat, nullptr, ""},
        {"underfloor", DM_CatUFRadiators, nullptr, ""},
        {"flat stations", DM_CatFlatStations, datCat(DM_CatFlatStations), "Wezly mieszkaniowe.fst"},
        {"pumps", DM_CatPumps, datCat(DM_CatPumps), "Pompy.pum"},
        {"pump modules", DM_CatPumpModules, datCat(DM_CatPumpModules), "Moduly pompowe.mpo"},
        {"tanks", DM_CatHotWaterTanks, datCat(DM_CatHotWaterTanks), nullptr},
        {"buffers", DM_CatHeatBuffers, datCat(DM_CatHeatBuffers), nullptr},
        {"headers", DM_CatLowLossHeaders, datCat(DM_CatLowLossHeaders), nullptr},
    };
    const std::vector<const void*>& made = StartUpModulesInOrder();
    EXPECT_EQ(made.size(), order.size()) << "each module made once";
    std::ptrdiff_t last = -1;
    for (const TMadeModule& m : order) {
        ASSERT_NE(m.Module, nullptr) << m.Name;
        const auto at = std::find(made.begin(), made.end(), m.Module);
        ASSERT_NE(at, made.end()) << m.Name << " is the start-up module";
        EXPECT_GT(at - made.begin(), last) << m.Name << " comes after the module before it";
        last = at - made.begin();
        if (!m.Opened) continue;
        const std::string file = OpenedFile(m.Opened);
        if (m.File)
            EXPECT_TRUE(AnsiSameText(file, m.File)) << m.Name << " opened '" << file << "'";
        else
            EXPECT_FALSE(file.empty()) << m.Name << " opened its catalog file";
    }
}

// The materials' U-value standard is the one the program's standards module keeps.
TEST(CatalogModulesAtStart, TheMaterialsReadTheUValueStandardOfTheStandardsModule)
{
    ASSERT_NE(DM_DatStandards, nullptr);
    ASSERT_NE(DM_CatBCMat, nullptr);
    EXPECT_EQ(DM_CatBCMat->GetStandards(), DM_DatStandards);
    const int32_t kept = DM_DatStandards->PF_UNorm->GetAsInteger();
    DM_DatStandards->PF_UNorm->SetAsInteger(0);
    EXPECT_EQ(BCMatUNorm(), 0);
    DM_DatStandards->PF_UNorm->SetAsInteger(kept);
    EXPECT_EQ(BCMatUNorm(), kept);
}
