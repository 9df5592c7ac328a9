// The flat-station catalog item: its characteristic walk, its primary Kv and its exchanger.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/HeatCarrier.h"
#include "datafw/CustomCat.h"
#include "catalogs/CatDzt.h"
#include "catalogs/DMCatFlatStations.h"
#include "catalogs/CatPumps.h"
#include "catalogs/DztKinds.h"
#include "common/TestFlatStations.h"

namespace {

THeatExchangerCharItem FlatItemChar(double tcw, double thw, double ts, double a0, double a1 = -1e17)
{
    THeatExchangerCharItem c;
    c.TCW = tcw;
    c.THW = thw;
    c.TS = ts;
    c.A[0] = a0;
    c.A[1] = a1;
    return c;
}

// Replaces the station's characteristic.
void FlatItemSetChars(TCatFlatStationItem& item, std::initializer_list<THeatExchangerCharItem> chars)
{
    item.ClearHeatExchangerCharItems();
    for (const THeatExchangerCharItem& c : chars) *item.InsertHeatExchangerCharItem(item.HeatExchangerCharItemCount()) = c;
}

} // namespace

TEST(FlatStationItem, CharacteristicWalksTheTemperatures)
{
    TCatFlatStationItem item;
    // Sorted by cold water, hot water, supply; the second cold-water group doubles the flow.
    FlatItemSetChars(item, {FlatItemChar(5, 50, 60, 100), FlatItemChar(5, 50, 70, 200), FlatItemChar(5, 55, 60, 300),
                           FlatItemChar(15, 50, 60, 200), FlatItemChar(15, 50, 70, 400),
                           FlatItemChar(15, 55, 60, 600)});
    struct TCase {
        const char* Name;
        double Tcw, Thw, Ts;
        bool Found;
        double Flow;
    };
    const TCase cases[] = {
        {"exact point", 5, 50, 60, true, 100},
        {"between two supply temperatures", 5, 50, 65, true, 150},
        {"supply below the group takes the item itself", 5, 50, 55, true, 100},
        {"between two cold-water groups", 10, 50, 60, true, 150},
        {"between cold water and supply both", 10, 50, 65, true, 225},
        {"between two hot-water temperatures", 5, 52.5, 60, true, 200},
        {"cold water below the measured ones", 4, 50, 60, false, 0},
        {"cold water above the measured ones", 16, 50, 60, false, 0},
        {"supply above every item", 15, 55, 75, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        double flow = -1;
        ASSERT_EQ(item.CharacteristicFlow(c.Tcw, c.Thw, c.Ts, 10, flow), c.Found);
        if (c.Found) {
            EXPECT_NEAR(flow, c.Flow, 1e-9);
        }
    }
    TCatFlatStationItem empty;
    double flow = 0;
    EXPECT_FALSE(empty.CharacteristicFlow(10, 50, 60, 10, flow));
}

TEST(FlatStationItem, PolynomialAndKvSkipEmptyTerms)
{
    THeatExchangerCharItem c = FlatItemChar(10, 50, 60, 100, 20);
    c.A[3] = 0.5;
    EXPECT_DOUBLE_EQ(c.PrimaryFlow(2), 100 + 40 + 4);

    TCatFlatStationItem item;
    item.A0KvH2O = 1;
    item.A1KvH2O = -1e17;
    item.A2KvH2O = 2;
    EXPECT_DOUBLE_EQ(item.KvH2OAt(3), 1 + 2 * 9);
    item.KvH2O = 2.5;
    EXPECT_DOUBLE_EQ(item.KvH2OAt(3), 2.5) << "a fixed Kv wins";
}

TEST(FlatStationItem, ExchangerBalancesHotWaterHeatAndPrimarySide)
{
    TCatFlatStationItem item;
    FlatItemSetChars(item, {FlatItemChar(10, 50, 70, 900)});
    double qhw = 0, tr = 0, vdh = 0;
    ASSERT_TRUE(item.CalcHeatExchanger(qhw, tr, 10, 50, 70, 12, vdh));
    EXPECT_DOUBLE_EQ(vdh, 900);
    const double massFlow = HeatCarrierDensity(30) * 12 / 60000;
    EXPECT_NEAR(qhw, HeatCarrierSpecificHeat(30) * 40 * massFlow, 1e-6);
    // The primary water gives off that heat between supply and return.
    const double given = HeatCarrierDensity((70 + tr) / 2) * HeatCarrierSpecificHeat(70) * 900 / 3600000 * (70 - tr);
    EXPECT_NEAR(given, qhw, qhw * 1e-3);
    EXPECT_LT(tr, 70);
    EXPECT_GT(tr, 10);

    // A characteristic without primary flow cannot carry the heat.
    FlatItemSetChars(item, {FlatItemChar(10, 50, 70, 0)});
    EXPECT_FALSE(item.CalcHeatExchanger(qhw, tr, 10, 50, 70, 12, vdh));
}

TEST(FlatStationItem, CatalogFindsBySymbolIgnoringCase)
{
    const TCatFlatStationItem* p = nullptr;
    {
        TTestFlatStations catalog;
        p = &catalog.Add("FS-1", TCatFlatStationItem::HvH2O);
        EXPECT_EQ(FindCatFlatStation("fs-1"), p);
        EXPECT_EQ(FindCatFlatStation(" FS-1 "), p);
        EXPECT_EQ(FindCatFlatStation("FS-2"), nullptr);
        EXPECT_EQ(FindCatFlatStation(""), nullptr);
    }
    EXPECT_EQ(FindCatFlatStation("FS-1"), nullptr) << "the start-up catalog serves again";
}

TEST(FlatStationItem, ExchangerOfAMeasuredStation)
{
    TCatFlatStationItem item;
    FlatItemSetChars(item, {FlatItemChar(10, 50, 60, 600), FlatItemChar(10, 50, 70, 800)});
    double qhw = 0, tr = 0, vdh = 0;
    ASSERT_TRUE(item.CalcHeatExchanger(qhw, tr, 10, 50, 65, 10, vdh));
    EXPECT_NEAR(vdh, 700, 1e-9);
    // Water at 30 °C: 995.582 kg/m3 and 4175.881 J/(kg K).
    EXPECT_NEAR(qhw, 27716.21, 0.01);
    EXPECT_NEAR(tr, 30.5372, 1e-4);

    struct TCase {
        const char* Name;
        double Tcw, Thw, Ts;
    };
    const TCase outside[] = {
        {"cold water below", 5, 50, 65}, {"cold water above", 12, 50, 65}, {"hot water above", 10, 55, 65},
        {"hot water below", 10, 45, 65}, {"supply above", 10, 50, 75}};
    for (const TCase& c : outside) {
        SCOPED_TRACE(c.Name);
        qhw = tr = vdh = 1;
        EXPECT_FALSE(item.CalcHeatExchanger(qhw, tr, c.Tcw, c.Thw, c.Ts, 10, vdh));
        EXPECT_EQ(vdh, EmptyReal);
        EXPECT_EQ(tr, EmptyReal);
    }
    // No primary flow at the point: no return temperature either.
    FlatItemSetChars(item, {FlatItemChar(10, 50, 60, 0), FlatItemChar(10, 50, 70, -100)});
    EXPECT_FALSE(item.CalcHeatExchanger(qhw, tr, 10, 50, 65, 10, vdh));
    EXPECT_EQ(tr, EmptyReal);
    EXPECT_NEAR(vdh, -50, 1e-9);
}

TEST(FlatStationItem, PumpLists)
{
    TCatFlatStationItem item;
    item.SetTyp(TCatFlatStationItem::HvH2O);
    item.AddHeatingPump("Hv-1");
    item.AddHeatingPump("HV-2");
    EXPECT_FALSE(item.HasHeatingPump()) << "a station of this type carries no heating pump";
    EXPECT_FALSE(item.HasHwCirPump());
    item.SetTyp(TCatFlatStationItem::H2OPumpHv);
    EXPECT_TRUE(item.HasHeatingPump());
    ASSERT_NE(item.FindHeatingPump("hv-1"), nullptr);
    EXPECT_EQ(item.FindHeatingPump("hv-1")->GetProdSymbol(), "Hv-1");
    EXPECT_EQ(item.FindHeatingPump("HV-3"), nullptr);
    EXPECT_EQ(item.FindHwCirPump("HV-1"), nullptr);
    for (const char* text : {"Подобрать", "подобрать", "ПОДОБРАТЬ"}) {
        EXPECT_TRUE(item.IsValidHeatingPumpSymbol(text)) << text;
        EXPECT_TRUE(item.IsValidHwCirPumpSymbol(text)) << text << ": the automatic choice needs no entry";
    }
    EXPECT_TRUE(item.IsValidHeatingPumpSymbol("hv-2"));
    EXPECT_FALSE(item.IsValidHwCirPumpSymbol("hv-2"));
    item.AddHwCirPump("C-1");
    EXPECT_TRUE(item.HasHwCirPump());
    EXPECT_TRUE(item.IsValidHwCirPumpSymbol("c-1"));
}

TEST(FlatStationItem, PackingSortsTheCharacteristicStably)
{
    TCatFlatStationItem item;
    FlatItemSetChars(item, {FlatItemChar(10, 50, 70, 1), FlatItemChar(5, 55, 60, 2), FlatItemChar(10, 45, 80, 3),
                            FlatItemChar(10, 50, 60, 4), FlatItemChar(5, 55, 60, 5)});
    const auto order = [&item] {
        std::vector<double> a0;
        for (int32_t i = 0; i < item.HeatExchangerCharItemCount(); ++i) a0.push_back(item.HeatExchangerCharItem(i)->A[0]);
        return a0;
    };
    EXPECT_EQ(order(), (std::vector<double>{1, 2, 3, 4, 5})) << "kept in the order of insertion until packed";
    item.Pack();
    EXPECT_EQ(order(), (std::vector<double>{2, 5, 3, 4, 1}));
    item.InsertHeatExchangerCharItem(item.HeatExchangerCharItemCount())->A[0] = 6;
    EXPECT_EQ(order().back(), 6) << "a new one is appended unsorted";
}

// The zone valves as the station object draws them: a valve the fittings catalog knows as a
// differential-pressure stabiliser (types 7 and 8) is the preset kind, any other named valve
// (also one the catalog lacks) the ordinary kind; only heating stations have them.
TEST(FlatStationItem, ZoneValvesByTheirFittingType)
{
    TDM_CatDzt fittings;
    const std::pair<const char*, int32_t> known[] = {{"STAB", 7}, {"STABF", 8}, {"ZV", 1}};
    for (const auto& [symbol, type] : known) {
        auto* f = new TCatDztKvItem;
        f->SetProdSymbol(symbol);
        f->SetTyp(type);
        fittings.Cat()->AddItem(f, true);
    }
    struct Case {
        const char* What;
        uint8_t Typ;
        const char *Zone, *ZoneAdd;
        bool HasZone, ZoneIsStab, HasZoneAdd, ZoneAddIsStab;
    } cases[] = {
        {"stabiliser", TCatFlatStationItem::HvH2O, "STAB", "", false, true, false, false},
        {"ordinary and flanged stabiliser", TCatFlatStationItem::HvH2O, "ZV", "stabf", true, false, false, true},
        {"a valve the catalog lacks", TCatFlatStationItem::HvMIXH2O, "NONE", "", true, false, false, false},
        {"second valve only", TCatFlatStationItem::HvMIXH2O, "", "ZV", false, false, true, false},
        {"no heating", TCatFlatStationItem::H2O, "STAB", "ZV", false, false, false, false},
    };
    for (const Case& c : cases) {
        TCatFlatStationItem item;
        item.SetTyp(c.Typ);
        item.SetZoneHvValveSymbol(c.Zone);
        item.SetZoneHvValveAddSymbol(c.ZoneAdd);
        EXPECT_EQ(item.HasZoneHvValve(), c.HasZone) << c.What;
        EXPECT_EQ(item.ZoneHvValveIsDpStabiliser(), c.ZoneIsStab) << c.What;
        EXPECT_EQ(item.HasZoneHvValveAdd(), c.HasZoneAdd) << c.What;
        EXPECT_EQ(item.ZoneHvValveAddIsDpStabiliser(), c.ZoneAddIsStab) << c.What;
    }
    TCatFlatStationItem item;
    item.SetBallValveSymbol("  ");
    EXPECT_FALSE(item.HasBallValves()) << "a blank symbol names no ball valves";
    item.SetBallValveSymbol("BV");
    EXPECT_TRUE(item.HasBallValves());
}
