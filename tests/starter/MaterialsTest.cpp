// The starter building materials as both generations of the program read them: the λ values
// of tools/catalogs/data/materials.csv, the floor coverings of material_layers.csv, and the air
// layers the readers add.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "datafw/CustomCat.h"
#include "catalog16/DaneKat.h"
#include "catalog16/KatMat.h"
#include "catalogs/CatBCMat.h"
#include "catalogs/DMCatBCMat.h"
#include "foundation/EmptyValues.h"

namespace {

struct TMaterialCase {
    const char* Symbol;
    double Lambda;
    double LambdaHumid;
    double Density;
};

// Values of the sources the table names: EN ISO 10456 for concrete, plasterboard and timber,
// SP 50.13330 (conditions A and B) for brick masonry, the EPS class under floor screeds.
const TMaterialCase MaterialCases[] = {
    {"BET2400", 2.00, 2.00, 2400},
    {"GKL900", 0.25, 0.25, 900},
    {"DREVO500", 0.13, 0.13, 500},
    {"KIRP1800", 0.70, 0.81, 1800},
    {"EPS036", 0.036, 0.036, 20},
};

struct TLayerCase {
    const char* Symbol;
    double R;
    double Thickness;
};

// The floor-covering resistances EN 1264 calculates floor heating for.
const TLayerCase LayerCases[] = {
    {"POL-R005", 0.05, 0.010},
    {"POL-R010", 0.10, 0.015},
    {"POL-R015", 0.15, 0.010},
};

// The air layers each generation names its own way.
const char* const AirLayers[] = {"ВОЗ.ПРОС", "ВОЗ.ПРОС.ПВ", "ВОЗ.ПРОС.ХВ"};
const char* const OlderAirLayers[] = {"СЛ.ВОЗД", "СЛ.ВОЗД.СВ", "СЛ.ВОЗД.ХВ"};

}  // namespace

TEST(StarterMaterials, CatalogsOfTheWindowHoldTheTableValues)
{
    ASSERT_NE(DM_CatBCMat, nullptr);
    DM_CatBCMat->EnsureLoaded();
    for (const TMaterialCase& c : MaterialCases) {
        SCOPED_TRACE(c.Symbol);
        auto* m = dynamic_cast<TCatBCMatLamItem*>(DM_CatBCMat->FindBySymbol(c.Symbol));
        ASSERT_NE(m, nullptr);
        EXPECT_DOUBLE_EQ(m->GetLambda(0), c.Lambda);
        EXPECT_DOUBLE_EQ(m->GetLambda(1), c.LambdaHumid);
        EXPECT_DOUBLE_EQ(m->Ro, c.Density);
        EXPECT_NEAR(m->GetR(15, 0, 0.2, nullptr, -1), 0.2 / c.Lambda, 1e-12);
        EXPECT_EQ(m->GetProducer(), "Типовой");
    }
    for (const TLayerCase& c : LayerCases) {
        SCOPED_TRACE(c.Symbol);
        auto* m = dynamic_cast<TCatBCMatRItem*>(DM_CatBCMat->FindBySymbol(c.Symbol));
        ASSERT_NE(m, nullptr);
        EXPECT_DOUBLE_EQ(m->GetR(7, 0, 0.05, nullptr, -1), c.R);
        EXPECT_DOUBLE_EQ(m->GetLayerThickness(0.05), c.Thickness) << "the covering's own thickness";
    }
    for (const char* symbol : AirLayers) {
        TCatBCMatItem0* air = DM_CatBCMat->FindBySymbol(symbol);
        ASSERT_NE(air, nullptr) << symbol;
        EXPECT_TRUE(air->IsAirLayer());
    }
}

TEST(StarterMaterials, OlderFilesHoldTheSameValues)
{
    TDaneKat holder(CatalogDataFolder());
    for (const TMaterialCase& c : MaterialCases) {
        SCOPED_TRACE(c.Symbol);
        auto* m = dynamic_cast<TMatLam*>(holder.FindMaterial(c.Symbol));
        ASSERT_NE(m, nullptr);
        // Stored as the older 6-byte reals.
        EXPECT_NEAR(m->GetLambda(MatConditionNormal), c.Lambda, 1e-9);
        EXPECT_NEAR(m->GetLambda(MatConditionHumid), c.LambdaHumid, 1e-9);
        EXPECT_FALSE(m->IsEditable()) << "shipped materials are not the user's to edit";
    }
    for (const TLayerCase& c : LayerCases) {
        SCOPED_TRACE(c.Symbol);
        auto* m = dynamic_cast<TMatR*>(holder.FindMaterial(c.Symbol));
        ASSERT_NE(m, nullptr);
        EXPECT_NEAR(m->GetResistance(7, MatConditionNormal, 0.05, 0, 0), c.R, 1e-9);
        EXPECT_NEAR(m->GetThickness(0.05), c.Thickness, 1e-9);
    }
    for (const char* symbol : OlderAirLayers) EXPECT_NE(holder.FindMaterial(symbol), nullptr) << symbol;
}
