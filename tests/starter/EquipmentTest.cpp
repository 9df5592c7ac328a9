// The starter equipment as the program's catalog modules read it: hot-water cylinders, heat
// buffers, low-loss headers, flat stations and their simultaneity curves of tools/catalogs/data.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "datafw/CatItems.h"
#include "datafw/CatLookUp.h"
#include "catalog/DMCustomDatCat.h"
#include "catalogs/CatHotWaterTanks.h"
#include "catalogs/CatLowLossHeaders.h"
#include "catalogs/DMCatFlatStations.h"
#include "catalogs/DMCatHotWaterTanks.h"
#include "catalogs/DMCatLowLossHeaders.h"
#include "catalogs/FlatStationItem.h"
#include "catalogs/Simultaneity.h"

namespace {

template <class TItem>
TItem* StarterItem(TDM_CustomDatCat* Module, const std::string& Symbol)
{
    TCatItem* item = nullptr;
    if (Module) Module->FindCatItem(Symbol, item);
    return dynamic_cast<TItem*>(item);
}

// The public formulas of the curves: the number of dwellings drawing hot water at once among n.
double Ds439(double n) { return (1.19 * n + 18.8 * std::sqrt(n) + 17.6) / 37.5; }
double Zschernig(double n) { return n * std::pow(n, -0.57); }
double SwedishF101(double n)
{
    const double rest = 0.0555 * n - 0.0417;
    return (0.0417 + 0.015 * rest + 0.0775 * std::sqrt(rest)) / 0.0555;
}

}  // namespace

TEST(StarterEquipment, HotWaterCylinderSizes)
{
    auto* tank = StarterItem<TCatHotWaterTankItem>(DM_CatHotWaterTanks, "ZAS-1W");
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->GetProducer(), "Типовой");
    ASSERT_EQ(tank->GetItemSizesCount(), 6);
    auto* size = dynamic_cast<THotWaterTankItemSize*>(tank->FindSize("200"));
    ASSERT_NE(size, nullptr);
    EXPECT_DOUBLE_EQ(size->V, 0.2);
    EXPECT_DOUBLE_EQ(size->F, 0.9);
    // 2 m3/h at 15 kPa.
    EXPECT_NEAR(size->GetKvcoil(), 2 / std::sqrt(0.15), 1e-12);
    EXPECT_EQ(size->GetConnText(csBoilerSide), "РВ 25");
}

TEST(StarterEquipment, BufferAndHeaderSizesAreChosenByTheirValues)
{
    auto* buffer = StarterItem<TCatHeatBufferItem>(DM_CatHeatBuffers, "BUF-V");
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->GetItemSizesCount(), 7);
    ASSERT_NE(buffer->SelectSize("", 0.6), nullptr);
    EXPECT_EQ(buffer->SelectSize("", 0.6)->Size, "800");
    EXPECT_EQ(buffer->SelectSize("", 1.0)->Size, "1000");
    EXPECT_EQ(buffer->FindSize("1000")->GetConnText(csInstallationSide), "РВ 50");

    auto* header = StarterItem<TCatLowLossHeaderItem>(DM_CatLowLossHeaders, "SPR-V");
    ASSERT_NE(header, nullptr);
    ASSERT_EQ(header->GetItemSizesCount(), 6);
    // 0.2 m/s in a header of 125 mm.
    const double dn40 = 0.2 * 3600 * std::numbers::pi * 0.125 * 0.125 / 4;
    EXPECT_NEAR(header->GetHeaderSize(2)->Vmax, dn40, 1e-9);
    EXPECT_EQ(header->SelectSize("", 8.0)->Size, "DN40");
    EXPECT_EQ(header->SelectSize("", 30.0)->Size, "DN80");
    EXPECT_EQ(header->SelectSize("", 100.0)->Size, "DN80") << "the largest when none suffices";
}

TEST(StarterEquipment, PumpVariantsAreWhatTheToolsWithAPumpList)
{
    const auto listed = [](TCatLookUp* LookUp) {
        LookUp->RefillFromCat();
        std::set<std::string> symbols;
        for (int i = 0; i < LookUp->ChosenCount(); ++i) symbols.insert(LookUp->ChosenText(i));
        LookUp->Clear();
        return symbols;
    };
    struct TKind {
        TDM_CatSizeValueCommon* Module;
        const char* Plain;
        const char* WithPump;
    };
    for (const TKind& k : {TKind{DM_CatLowLossHeaders, "SPR-V", "SPR-VP"}, TKind{DM_CatHeatBuffers, "BUF-V", "BUF-VP"}}) {
        SCOPED_TRACE(k.WithPump);
        ASSERT_NE(k.Module, nullptr);
        EXPECT_EQ(listed(k.Module->CatLUp_Standard), std::set<std::string>{k.Plain});
        EXPECT_EQ(listed(k.Module->CatLUp_Pump), std::set<std::string>{k.WithPump});
        // The same piece in the same sizes; its pump is chosen apart.
        auto* plain = StarterItem<TCatMultiSize2ConnItemCommon>(k.Module, k.Plain);
        auto* withPump = StarterItem<TCatMultiSize2ConnItemCommon>(k.Module, k.WithPump);
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(withPump, nullptr);
        EXPECT_EQ(withPump->GetTypExt(), SizeValueTypePump);
        ASSERT_EQ(withPump->GetItemSizesCount(), plain->GetItemSizesCount());
        const int32_t last = plain->GetItemSizesCount() - 1;
        EXPECT_EQ(withPump->GetItemSize(last)->Size, plain->GetItemSize(last)->Size);
        EXPECT_EQ(withPump->GetItemSize(last)->GetConnText(csBoilerSide), plain->GetItemSize(last)->GetConnText(csBoilerSide));
    }
    // A header with a pump passes 0.2 m/s in its 80 mm at DN25 as the header does.
    auto* header = StarterItem<TCatLowLossHeaderItem>(DM_CatLowLossHeaders, "SPR-VP");
    ASSERT_NE(header, nullptr);
    EXPECT_NEAR(header->GetHeaderSize(0)->Vmax, 0.2 * 3600 * std::numbers::pi * 0.08 * 0.08 / 4, 1e-9);
}

TEST(StarterEquipment, FlatStationCharacteristicFollowsTheEnergyBalance)
{
    auto* station = StarterItem<TCatFlatStationItem>(DM_CatFlatStations, "KS-HV");
    ASSERT_NE(station, nullptr);
    EXPECT_TRUE(station->HasHeating());
    EXPECT_EQ(station->HeatExchangerCharItemCount(), 3 * 3 * 5);
    EXPECT_DOUBLE_EQ(station->QHWmax_lmin(), 12);
    EXPECT_DOUBLE_EQ(station->KvH2OAt(0.5), 1.6);
    // 12 l/min heated from 10 to 50 °C by a supply of 70 °C returning 8 K above the cold water.
    double vdh = 0;
    ASSERT_TRUE(station->CharacteristicFlow(10, 50, 70, 12, vdh));
    EXPECT_NEAR(vdh, 60.0 * 12 * 40 / 52, 1e-9);
    // Between two measured supply temperatures the flow is interpolated.
    ASSERT_TRUE(station->CharacteristicFlow(10, 50, 72.5, 12, vdh));
    EXPECT_NEAR(vdh, (60.0 * 12 * 40 / 52 + 60.0 * 12 * 40 / 57) / 2, 1e-9);
    double qhw = 0, tr = 0;
    ASSERT_TRUE(station->CalcHeatExchanger(qhw, tr, 10, 50, 70, 12, vdh));
    EXPECT_NEAR(tr, 18, 0.5) << "the primary return near the cold water plus the approach";

    auto* hotWaterOnly = StarterItem<TCatFlatStationItem>(DM_CatFlatStations, "KS-HW");
    ASSERT_NE(hotWaterOnly, nullptr);
    EXPECT_FALSE(hotWaterOnly->HasHeating());
}

TEST(StarterEquipment, SimultaneityCurvesFollowTheirFormulasIntoTheShareBeyond)
{
    struct TCurve {
        const char* Name;
        int32_t System, Variant;
        double (*Formula)(double);
        // The share per flat the calculation takes beyond the curve.
        double Beyond;
    };
    const TCurve curves[] = {
        {"DS439", 17, 1, Ds439, 0.06},
        {"TU_DRESDEN", 17, 3, Zschernig, 0.04},
        {"TU_DRESDEN of system 3, whatever the variant", 3, 0, Zschernig, 0.04},
        {"SWEDISH_DHA", 17, 4, SwedishF101, 0.04},
    };
    for (const TCurve& c : curves) {
        SCOPED_TRACE(c.Name);
        const TSimultaneityCurve* curve = FlatStationTables().VariantCurve(SimultaneityCurveVariant(c.System, c.Variant));
        ASSERT_NE(curve, nullptr);
        const double end = curve->LastX();
        EXPECT_NEAR(c.Formula(end), c.Beyond * end, 1e-5) << "the curve ends where the formula meets the share";
        const int last = static_cast<int>(end);
        // Counts on the points and between them, up to the last on the curve.
        for (const int n : {1, 2, 7, 11, 13, 27, 45, 99, 130, 210, last}) {
            const double expected = c.Formula(n);
            EXPECT_NEAR(SimultaneityFactor(n, c.System, c.Variant), expected, 1e-4 * expected) << n << " flats";
        }
        // One flat more takes the share, a step up of less than one flat's share.
        const double beyond = SimultaneityFactor(last + 1, c.System, c.Variant);
        EXPECT_DOUBLE_EQ(beyond, c.Beyond * (last + 1));
        const double step = beyond - SimultaneityFactor(last, c.System, c.Variant);
        EXPECT_GT(step, 0);
        EXPECT_LT(step, c.Beyond);
    }
    // No public curve is known for these variants: the classes stand in.
    for (const int32_t variant : {0, 2}) {
        EXPECT_EQ(FlatStationTables().VariantCurve(variant), nullptr) << variant;
        EXPECT_DOUBLE_EQ(SimultaneityFactor(50, 17, variant), 4) << variant;
    }
}
