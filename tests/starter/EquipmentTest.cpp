// The starter equipment as the program's catalog modules read it: hot-water cylinders, heat
// buffers, low-loss headers and flat stations of tools/catalogs/data.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "datafw/CatItems.h"
#include "catalog/DMCustomDatCat.h"
#include "catalogs/CatHotWaterTanks.h"
#include "catalogs/CatLowLossHeaders.h"
#include "catalogs/DMCatFlatStations.h"
#include "catalogs/DMCatHotWaterTanks.h"
#include "catalogs/DMCatLowLossHeaders.h"
#include "catalogs/FlatStationItem.h"

namespace {

template <class TItem>
TItem* StarterItem(TDM_CustomDatCat* Module, const std::string& Symbol)
{
    TCatItem* item = nullptr;
    if (Module) Module->FindCatItem(Symbol, item);
    return dynamic_cast<TItem*>(item);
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
