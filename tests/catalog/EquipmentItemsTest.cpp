// Equipment catalog items: size rows, the size choice, the look-up by symbol and the buffer
// volume rule.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "calc/HeatCarrier.h"
#include "catalogs/EquipmentItems.h"
#include "common/PumpTestItems.h"
#include "foundation/EmptyValues.h"

namespace {

TCatHeatBufferItem EqItemsThreeSizes()
{
    TCatHeatBufferItem item;
    item.Sizes = {{"S2", "X-2", 4, 5, 2}, {"S5", "X-5", 6, 7, 5}, {"S10", "X-10", 8, 9, 10}};
    return item;
}

} // namespace

TEST(EquipmentItems, SizeChoice)
{
    const TCatHeatBufferItem item = EqItemsThreeSizes();
    struct Case {
        const char* What;
        std::string Text;
        double Value;
        const char* Expected;
    } cases[] = {
        {"0.99 of 5.05 still fits the 5 row", "", 5.05, "S5"},
        {"5.06 needs the next row", "", 5.06, "S10"},
        {"above every row: the last", "", 12, "S10"},
        {"an empty value takes the first row", "", EmptyReal, "S2"},
        {"the pick text chooses by value", "Подобрать", 3, "S5"},
        {"the pick text in lower case", "подобрать", 3, "S5"},
        {"blanks choose by value", "   ", 1, "S2"},
        {"a named row even when too small", "s2", 9, "S2"},
        {"an unknown name chooses by value", "S7", 6, "S10"},
    };
    for (const Case& c : cases) {
        const TEquipmentItemSize* row = item.ChooseSize(c.Text, c.Value);
        ASSERT_NE(row, nullptr) << c.What;
        EXPECT_EQ(row->Size, c.Expected) << c.What;
    }
    EXPECT_EQ(TCatHeatBufferItem().ChooseSize("", 1), nullptr) << "no rows, no size";
}

TEST(EquipmentItems, ValidSizes)
{
    const TCatHeatBufferItem item = EqItemsThreeSizes();
    for (const char* text : {"", "  ", "подобрать", "ПОДОБРАТЬ", "s5", "S10 "}) EXPECT_TRUE(item.HasSize(text)) << text;
    for (const char* text : {"S7", "5", "Подобрать!"}) EXPECT_FALSE(item.HasSize(text)) << text;
}

TEST(EquipmentItems, LookUpBySymbol)
{
    TDM_CatLowLossHeaders catalog;
    catalog.Add(std::make_unique<TCatLowLossHeaderItem>()).Symbol = "LLH-1";
    catalog.Add(std::make_unique<TCatLowLossHeaderItem>()).Symbol = "LLH-2";
    ASSERT_NE(catalog.FindItem(" llh-2"), nullptr);
    EXPECT_EQ(catalog.FindItem("llh-2")->Symbol, "LLH-2");
    EXPECT_EQ(catalog.FindItem("LLH-3"), nullptr);
    EXPECT_EQ(catalog.FindItem(""), nullptr);
}

TEST(EquipmentItems, BufferSizingOfSystem17)
{
    THeatBufferSizingInput in;
    in.Supply = 70;
    in.Return = 50;
    in.StationFlow = 1;
    in.AllPipeVolume = -3;  // raised to nothing
    in.DesignHeat = 50000;
    const double rho = HeatCarrierDensity(60), c = HeatCarrierSpecificHeat(60);
    struct Case {
        const char* What;
        double Heating, HotWater, Seconds;
    } cases[] = {
        {"ratio 4", 10, 40, 1200},        {"no heating heat", 0, 40, 1800}, {"ratio 1", 10, 10, 600},
        {"ratio below 1", 10, 5, 600},   {"ratio 7", 10, 70, 1800},        {"ratio 2.5", 10, 25, 900},
    };
    for (const Case& k : cases) {
        in.QHv = k.Heating;
        in.QhwSim = k.HotWater;
        in.GivenVolume = EmptyReal;
        const THeatBufferSizingResult r = HeatBufferSizing(17, in);
        EXPECT_NEAR(r.Volume, 1.5 * k.Seconds / rho, 1e-12) << k.What;
        EXPECT_NEAR(r.Power, std::max(0.0, r.Volume * c * 20 * rho / k.Seconds - k.Heating), 1e-9) << k.What;
        EXPECT_EQ(r.LeftPower, 0) << k.What;
    }
    // A given volume far below the need: the design heat less the heating heat, flagged.
    in.QHv = 10;
    in.QhwSim = 40;
    const double volume = 1.5 * 1200 / rho;
    in.GivenVolume = 0.5 * volume;
    THeatBufferSizingResult r = HeatBufferSizing(17, in);
    EXPECT_TRUE(r.Limited);
    EXPECT_DOUBLE_EQ(r.LeftPower, 50000 - 10);
    EXPECT_DOUBLE_EQ(r.Power, 50000 - 10);
    // A given volume large enough: the smaller of the two volumes loads in the run time.
    in.GivenVolume = 2 * volume;
    r = HeatBufferSizing(17, in);
    EXPECT_FALSE(r.Limited);
    EXPECT_NEAR(r.LeftPower, volume * c * 20 * rho / 1200, 1e-9);
    EXPECT_NEAR(r.Power, r.LeftPower - 10, 1e-9);
}

TEST(EquipmentItems, BufferSizingOfOtherSystems)
{
    THeatBufferSizingInput in;
    in.Supply = 80;
    in.Return = 60;
    in.QhwSim = 7200;
    in.NearestPipeVolume = 0.01;
    // Inputs no other rule reads.
    in.QHv = 123;
    in.StationFlow = 9;
    const double rho = HeatCarrierDensity(70), c = HeatCarrierSpecificHeat(70);
    for (int32_t system : {0, 36, 3}) {
        const THeatBufferSizingResult r = HeatBufferSizing(system, in);
        EXPECT_DOUBLE_EQ(r.Power, 7200 * 300 / 720.0) << system;
        EXPECT_NEAR(r.Volume, 250 * 7200 / (rho * c * 10) - 0.01, 1e-12) << system;
    }
}

TEST(EquipmentItems, FlatStationItem)
{
    TCatFlatStationItem item;
    item.A0KvH2O = 1;
    item.A2KvH2O = 0.5;
    // The empty linear and cubic terms add nothing: 1 + 0.5 * 2^2.
    EXPECT_DOUBLE_EQ(item.KvH2OAt(2), 3);
    item.KvH2O = 2.5;
    EXPECT_DOUBLE_EQ(item.KvH2OAt(2), 2.5);
    for (const char* producer : {"DANFOSS", "Herz ", "danfoss"}) {
        item.Producer = producer;
        EXPECT_TRUE(item.LeftSupplied()) << producer;
    }
    item.Producer = "OTHER";
    EXPECT_FALSE(item.LeftSupplied());
}

TEST(EquipmentItems, PumpChoiceInAModule)
{
    TTestPumpCatalog pumps;
    pumps.Add(MakeTestPump("P1", {{"I", TestPumpParabola(3, -0.2, 2)}}));
    TCatPumpItem& big = pumps.Add(MakeTestPump("P2", {{"I", TestPumpParabola(6, -0.2, 4)}}));
    TCatPumpModuleItem module;
    module.Pumps = {{"P-UNKNOWN", "M-0"}, {"P2", "M-2"}, {"P1", "M-1"}};
    struct Case {
        const char* What;
        std::string Text;
        double Flow, Head;
        const char* Expected;
    } cases[] = {
        {"least head to spare", "", 1, 2, "P1"},
        {"the flow beyond the small pump", "", 3, 2, "P2"},
        {"none serves: the first known", "", 1, 9, "P2"},
        {"a listed pump by name", "p1", 1, 5, "P1"},
        {"the pick text chooses", "ПОДОБРАТЬ", 1, 5, "P2"},
    };
    for (const Case& c : cases) {
        TCatPumpItem* pump = module.ChoosePump(c.Text, c.Flow, c.Head);
        ASSERT_NE(pump, nullptr) << c.What;
        EXPECT_EQ(pump->GetSymbol(), c.Expected) << c.What;
    }
    EXPECT_TRUE(module.HasPump("подобрать"));
    EXPECT_TRUE(module.HasPump("p2"));
    EXPECT_FALSE(module.HasPump("P3"));
    ASSERT_NE(module.PumpRow(big), nullptr);
    EXPECT_EQ(module.PumpRow(big)->ModuleSymbol, "M-2");
    EXPECT_EQ(TCatPumpModuleItem().ChoosePump("", 1, 1), nullptr);
}
