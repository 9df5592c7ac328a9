// Equipment catalog items: the size rows and size choice of headers and buffers, the look-up by
// symbol, the buffer sizing, flat-station values, the pumps of a pump module, and tank coils.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CatalogRecordBytes.h"
#include "foundation/HeatCarrier.h"
#include "datafw/CustomCat.h"
#include "catalogs/CatHotWaterTanks.h"
#include "catalogs/CatLowLossHeaders.h"
#include "catalogs/CatPumpModules.h"
#include "catalogs/DMCatLowLossHeaders.h"
#include "catalogs/EquipmentItems.h"
#include "common/PumpTestItems.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"
#include "common/TestUtil.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

TCatHeatBufferItem& EqItemsThreeSizes(TCatHeatBufferItem& item)
{
    for (auto [size, v] : {std::pair{"S2", 2.0}, std::pair{"S5", 5.0}, std::pair{"S10", 10.0}}) {
        auto* row = static_cast<THeatBufferItemSize*>(item.InsertItemSize(item.GetItemSizesCount()));
        row->Size = size;
        row->V = v;
    }
    return item;
}

// A pump choice asked for a design point, and the pump expected.
struct EqItemsPumpCase {
    const char* What;
    std::string Text;
    double Flow, Head;
    const char* Expected;
};

void EqItemsExpectPumps(const std::function<TCatPumpItem*(const std::string&, double, double)>& Select,
                        const std::vector<EqItemsPumpCase>& Cases)
{
    for (const EqItemsPumpCase& c : Cases) {
        TCatPumpItem* pump = Select(c.Text, c.Flow, c.Head);
        ASSERT_NE(pump, nullptr) << c.What;
        EXPECT_EQ(pump->GetSymbol(), c.Expected) << c.What;
    }
}

} // namespace

TEST(EquipmentItems, SizeChoice)
{
    TCatHeatBufferItem item;
    EqItemsThreeSizes(item);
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
        const THeatBufferItemSize* row = item.SelectSize(c.Text, c.Value);
        ASSERT_NE(row, nullptr) << c.What;
        EXPECT_EQ(row->Size, c.Expected) << c.What;
    }
    EXPECT_EQ(TCatHeatBufferItem().SelectSize("", 1), nullptr) << "no rows, no size";

    // The header chooses by its largest flow; the row's further value plays no part.
    TCatLowLossHeaderItem header;
    for (auto [size, vmax] : {std::pair{"H2", 2.0}, std::pair{"H5", 5.0}, std::pair{"H10", 10.0}}) {
        auto* row = static_cast<TLowLossHeaderItemSize*>(header.InsertItemSize(header.GetItemSizesCount()));
        row->Size = size;
        row->Vmax = vmax;
        row->V = 100;
    }
    for (auto [value, expected] : {std::pair{5.05, "H5"}, std::pair{5.06, "H10"}, std::pair{12.0, "H10"}})
        EXPECT_EQ(header.SelectSize("", value)->Size, expected) << value;
}

TEST(EquipmentItems, ValidSizes)
{
    TCatHeatBufferItem item;
    EqItemsThreeSizes(item);
    TCatLowLossHeaderItem header;
    header.InsertItemSize(0)->Size = "S5";
    for (const char* text : {"", "  ", "подобрать", "ПОДОБРАТЬ", "s5", "S10"}) EXPECT_TRUE(item.IsValidSize(text)) << text;
    for (const char* text : {"S7", "5", "Подобрать!"}) EXPECT_FALSE(item.IsValidSize(text)) << text;
    EXPECT_TRUE(header.IsValidSize("подобрать"));
    EXPECT_TRUE(header.IsValidSize("s5"));
    EXPECT_FALSE(header.IsValidSize("S10"));
}

TEST(EquipmentItems, LookUpBySymbol)
{
    TTestCatalogModule<TDM_CatLowLossHeaders, TCatLowLossHeaderItem> catalog;
    catalog.Add(std::make_unique<TCatLowLossHeaderItem>()).SetSymbol("LLH-1");
    catalog.Add(std::make_unique<TCatLowLossHeaderItem>()).SetSymbol("LLH-2");
    ASSERT_NE(FindCatLowLossHeader(" llh-2"), nullptr);
    EXPECT_EQ(FindCatLowLossHeader("llh-2")->GetSymbol(), "LLH-2");
    EXPECT_EQ(FindCatLowLossHeader("LLH-3"), nullptr);
    EXPECT_EQ(FindCatLowLossHeader(""), nullptr);
}

TEST(EquipmentItems, BufferSizingWithWater)
{
    // Water at the mean of 65 and 45 °C.
    const double rho = HeatCarrierDensity(55), c = HeatCarrierSpecificHeat(55);
    ASSERT_NEAR(rho, 985.3545, 1e-4);
    ASSERT_NEAR(c, 4178.661, 1e-3);
    struct Case {
        const char* What;
        int32_t System;
        double In2, In8, In9, In10;
        double Volume, Power, Value;  // expected to two decimals
        bool Limited;
    } cases[] = {
        {"first pass: ratio 4, 1200 s", 17, 10000, 0.1, 0, EmptyReal, 0.763377, 42386.26, 0, false},
        {"a buffer below 0.8 of the need", 17, 10000, 0.1, 0, 0.5, 0.763377, 50000, 50000, true},
        {"a buffer large enough", 17, 10000, 0.1, 0, 1.0, 0.763377, 42386.26, 52386.26, false},
        {"no heating heat: 1800 s", 17, 0, 0.1, 0, EmptyReal, 1.5 * (0.5 * 1800 / rho - 0.1),
         1.5 * (0.5 * 1800 / rho - 0.1) * c * 20 * rho / 1800, 0, false},
        {"a negative pipe volume counts as none", 17, 10000, -1, 0, EmptyReal, 1.5 * 0.5 * 1200 / rho,
         1.5 * 0.5 * 1200 / rho * c * 20 * rho / 1200 - 10000, 0, false},
        {"system 0", 0, 10000, 0.1, 0.05, EmptyReal, 0.192868, 16666.67, 0, false},
        {"system 36", 36, 10000, 0.1, 0.05, 0.5, 0.192868, 16666.67, 0, false},
    };
    for (const Case& c : cases) {
        HeatBufferSizingLimited = 7;  // cleared by every call
        HeatBufferSizingValue = 0;
        double volume = 0, power = 0;
        HeatBufferSizing(c.System, 60000, c.In2, 40000, 0.5, 123, 65, 45, c.In8, c.In9, c.In10, volume, power);
        EXPECT_NEAR(volume, c.Volume, 5e-6) << c.What;
        EXPECT_NEAR(power, c.Power, 0.01) << c.What;
        EXPECT_NEAR(HeatBufferSizingValue, c.Value, 0.01) << c.What;
        EXPECT_EQ(HeatBufferSizingLimited, c.Limited ? 1 : 0) << c.What;
    }
}

TEST(EquipmentItems, BufferSizingRunTimes)
{
    // The run time follows the hot-water to heating ratio between 600 and 1800 s.
    const double rho = HeatCarrierDensity(60);
    struct Case {
        double Heating, HotWater, Seconds;
    } cases[] = {{10, 40, 1200}, {0, 40, 1800}, {10, 10, 600}, {10, 5, 600}, {10, 70, 1800}, {10, 25, 900}};
    for (const Case& k : cases) {
        double volume = 0, power = 0;
        HeatBufferSizing(17, 50000, k.Heating, k.HotWater, 1, 0, 70, 50, 0, 0, EmptyReal, volume, power);
        EXPECT_NEAR(volume, 1.5 * k.Seconds / rho, 1e-12) << k.HotWater << "/" << k.Heating;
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
    // The catalog keeps a producer trimmed.
    for (const char* producer : {"DANFOSS", "HERZ", "HERZ "}) {
        item.SetProducer(producer);
        EXPECT_TRUE(item.LeftSupplied()) << producer;
    }
    for (const char* producer : {"OTHER", "Danfoss", "danfoss", "Herz", "HER Z"}) {
        item.SetProducer(producer);
        EXPECT_FALSE(item.LeftSupplied()) << producer;
    }
}

TEST(EquipmentItems, PumpChoiceInAModule)
{
    auto pumps = std::make_unique<TTestPumpCatalog>();
    pumps->Add(MakeTestPump("P1", {{"I", TestPumpParabola(3, -0.2, 2)}}));
    TCatPumpItem& big = pumps->Add(MakeTestPump("P2", {{"I", TestPumpParabola(6, -0.2, 4)}}));
    TCatPumpModuleItem module;
    for (auto [pump, catSymbol] : {std::pair{"P-UNKNOWN", "M-0"}, std::pair{"P2", "M-2"}, std::pair{"P1", "M-1"}}) {
        TModulePumpSymbol* row = module.InsertPump(module.GetPumpCount());
        row->SetSymbol(pump);
        row->ModulePumpCatSymbol = catSymbol;
    }
    const auto select = [&](const std::string& Text, double Flow, double Head) {
        return module.SelectPump(Text, Flow, Head);
    };
    EqItemsExpectPumps(select, {
        {"least head to spare", "", 1, 2, "P1"},
        {"the flow beyond the small pump", "", 3, 2, "P2"},
        {"none serves: the first known", "", 1, 9, "P2"},
        {"a listed pump by name", "p1", 1, 5, "P1"},
        {"the pick text names no pump: the first known", "ПОДОБРАТЬ", 1, 2, "P2"},
        {"blanks name no pump either", "  ", 1, 2, "P2"},
        {"a pump the module does not list", "P3", 1, 2, "P2"},
    });
    EXPECT_TRUE(module.IsValidPump("ПОДОБРАТЬ"));
    EXPECT_TRUE(module.IsValidPump("p2"));
    EXPECT_FALSE(module.IsValidPump("P3"));
    EXPECT_FALSE(module.IsValidPump("")) << "no module pump has a blank symbol";
    EXPECT_FALSE(module.IsValidPump("P-UNKNOWN")) << "listed, but the pump catalog lacks it";
    ASSERT_NE(module.ContainsPump(&big), nullptr);
    EXPECT_EQ(module.ContainsPump(&big)->ModulePumpCatSymbol, "M-2");
    EXPECT_EQ(module.ContainsPump(nullptr), nullptr);
    EXPECT_EQ(TCatPumpModuleItem().SelectPump("", 1, 1), nullptr);
    pumps.reset();
    EXPECT_EQ(module.FindPump("P2"), nullptr) << "no pump is kept from the catalog that went";
    EXPECT_EQ(module.SelectPump("", 1, 1), nullptr) << "nothing resolves once the pump catalog is gone";
    TObjectStream stored;
    module.GetPump(1)->Store(stored);
    stored.SetPosition(0);
    EXPECT_EQ(TModulePumpSymbol(stored).GetDisplaySymbol(), "P2");
}

TEST(EquipmentItems, HeatingPumpChoiceOfAFlatStation)
{
    auto pumps = std::make_unique<TTestPumpCatalog>();
    pumps->Add(MakeTestPump("P1", {{"I", TestPumpParabola(3, -0.2, 2)}}));
    pumps->Add(MakeTestPump("P2", {{"I", TestPumpParabola(6, -0.2, 4)}}));
    pumps->Add(MakeTestPump("P9", {{"I", TestPumpParabola(9, -0.2, 6)}}));
    TCatFlatStationItem station;
    station.SetTyp(TCatFlatStationItem::H2OPumpHv);
    for (const char* symbol : {"P-UNKNOWN", "p2", "P1"}) station.AddHeatingPump(symbol);
    const auto select = [&](const std::string& Symbol, double Flow, double Head) {
        return station.SelectHeatingPump(Symbol, Flow, Head);
    };
    EqItemsExpectPumps(select, {
        {"least head to spare", "", 1, 2, "P1"},
        {"the flow beyond the small pump", "", 3, 2, "P2"},
        {"none serves: the first the catalog holds", "", 1, 9, "P2"},
        {"no design point: the first the catalog holds", "", EmptyReal, 2, "P2"},
        {"a listed pump by name, whatever the duty", "P1", 3, 5, "P1"},
        {"a listed name in other case", "P2", 1, 2, "P2"},
        {"a pump the catalog has but the station does not list", "P9", 1, 2, "P2"},
        {"listed, but the catalog lacks it", "P-UNKNOWN", 1, 2, "P2"},
    });
    EXPECT_EQ(TCatFlatStationItem().SelectHeatingPump("", 1, 1), nullptr) << "no pumps listed";
    pumps.reset();
    EXPECT_EQ(station.SelectHeatingPump("", 1, 2), nullptr) << "nothing resolves once the pump catalog is gone";
}

TEST(EquipmentItems, PumpModuleRecord)
{
    InitCatPumpModulesUnit();
    TCatPumpModuleItem module;
    module.SetSymbol("PM-25");
    module.SetConnCode(csBoilerSide, 105 << 16 | 25);
    module.KvBoiler = 4.5;
    module.SetMixingValveSymbol("MV-20");
    TModulePumpSymbol* pump = module.InsertPump(0);
    pump->SetSymbol("P-1");
    pump->ModulePumpCatSymbol = "PM-25-P1";
    module.InsertPump(0)->SetSymbol("P-0");  // inserted in front
    EXPECT_EQ(module.GetMixingValveDisplaySymbol(), "MV-20") << "without a fittings catalog the link's own symbol";

    TObjectStream base;
    module.TCatDnConnDataItemCommon::Store(base);
    EqRecord tail;
    tail.Put(4.5);
    tail.Put(EmptyReal);
    tail.Str("MV-20");
    tail.Put<int32_t>(2);
    for (auto [symbol, catSymbol] : {std::pair{"P-0", ""}, std::pair{"P-1", "PM-25-P1"}}) {
        tail.Str(symbol);
        tail.Str(catSymbol);
    }
    TObjectStream s;
    module.Store(s);
    std::vector<uint8_t> want = EqStreamBytes(base);
    want.insert(want.end(), tail.Bytes.begin(), tail.Bytes.end());
    EXPECT_EQ(EqStreamBytes(s), want);

    // A valve symbol written with a tab reads back as the text before it.
    EqRecord withTab;
    withTab.Put(4.5);
    withTab.Put(EmptyReal);
    withTab.Str("MV-20\tMischer");
    withTab.Put<int32_t>(0);
    TObjectStream t;
    std::vector<uint8_t> record = EqStreamBytes(base);
    record.insert(record.end(), withTab.Bytes.begin(), withTab.Bytes.end());
    t.Write(record.data(), static_cast<int32_t>(record.size()));
    t.SetPosition(0);
    TCatPumpModuleItem back(t);
    EXPECT_EQ(back.GetMixingValveSymbol(), "MV-20");
    EXPECT_EQ(back.GetConnCode(csBoilerSide), 105 << 16 | 25);
    EXPECT_EQ(back.GetPumpCount(), 0);

    // A pump count the record cannot hold raises before anything is reserved.
    record.resize(record.size() - 4);
    for (uint8_t b : {0xFF, 0xFF, 0xFF, 0x7F}) record.push_back(b);
    TObjectStream huge;
    huge.Write(record.data(), static_cast<int32_t>(record.size()));
    huge.SetPosition(0);
    EXPECT_THROW({ TCatPumpModuleItem cut(huge); }, EReadError);

    // The copy owns its own pumps and valve link.
    TStreamableObject* copy = nullptr;
    module.GetCopy(copy);
    std::unique_ptr<TCatPumpModuleItem> twin(static_cast<TCatPumpModuleItem*>(copy));
    module.GetPump(1)->ModulePumpCatSymbol = "CHANGED";
    module.SetMixingValveSymbol("OTHER");
    EXPECT_EQ(twin->GetPump(1)->ModulePumpCatSymbol, "PM-25-P1");
    EXPECT_EQ(twin->GetMixingValveSymbol(), "MV-20");
    TObjectStream copied;
    twin->Store(copied);
    EXPECT_EQ(EqStreamBytes(copied), want);
    EXPECT_FALSE(twin->IsEmpty());
    EXPECT_TRUE(TCatPumpModuleItem().IsEmpty());
}

TEST(EquipmentItems, TankCoilKv)
{
    struct Case {
        const char* What;
        double Flow, Drop, Entered, Expected;
    } cases[] = {
        {"2 m3/h over the root of 0.25 bar", 2, 25, EmptyReal, 4},
        {"the entered Kv wins", 2, 25, 3, 3},
        {"no pressure drop", 2, EmptyReal, EmptyReal, EmptyReal},
        {"no flow", EmptyReal, 25, EmptyReal, EmptyReal},
    };
    for (const Case& c : cases) {
        THotWaterTankItemSize row;
        row.Vncoil = c.Flow;
        row.dPncoil = c.Drop;
        row.D_Kvcoil = c.Entered;
        row.VncoilAdd = c.Flow;
        row.dPncoilAdd = c.Drop;
        row.D_KvcoilAdd = c.Entered;
        EXPECT_DOUBLE_EQ(row.GetKvcoil(), c.Expected) << c.What;
        EXPECT_DOUBLE_EQ(row.GetKvcoilAdd(), c.Expected) << c.What << " (upper coil)";
    }
}

TEST(EquipmentItems, TankSizeRecordKeepsItsFifteenValuesInOrder)
{
    InitCatHotWaterTanksUnit();
    TCatHotWaterTankItem tank;
    tank.SetSymbol("HWT");
    THotWaterTankItemSize* row = tank.GetTankSize(0);
    EXPECT_EQ(row, nullptr);
    row = static_cast<THotWaterTankItemSize*>(tank.InsertItemSize(0));
    row->Size = "200";
    double next = 1;
    for (double* v : {&row->V, &row->F, &row->FAdd, &row->Vcoil, &row->VcoilAdd, &row->Vncoil, &row->dPncoil,
                      &row->D_Kvcoil, &row->VncoilAdd, &row->dPncoilAdd, &row->D_KvcoilAdd, &row->NL, &row->NLAdd,
                      &row->Vlh, &row->VlhAdd})
        *v = next++;
    TObjectStream rowOnly;
    row->TItemSize2DnConnDataCommon::Store(rowOnly);
    TObjectStream s;
    row->Store(s);
    std::vector<uint8_t> bytes = EqStreamBytes(s);
    const size_t head = static_cast<size_t>(rowOnly.GetSize());
    ASSERT_EQ(bytes.size(), head + 15 * 8);
    for (int32_t i = 0; i < 15; ++i) {
        double v = 0;
        std::memcpy(&v, bytes.data() + head + 8 * i, 8);
        EXPECT_EQ(v, i + 1) << i;
    }

    TObjectStream item;
    item.Put(tank);
    item.SetPosition(0);
    std::unique_ptr<TStreamableObject> read = item.Get();
    auto* back = dynamic_cast<TCatHotWaterTankItem*>(read.get());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetItemSizesCount(), 1);
    EXPECT_EQ(back->GetTankSize(0)->VlhAdd, 15);
    EXPECT_EQ(back->GetTankSize(0)->GetKvcoil(), 8);
    EXPECT_EQ(back->GetTankSize(0)->GetItem(), back);
    EXPECT_FALSE(back->GetTankSize(0)->IsEmpty());
    EXPECT_TRUE(THotWaterTankItemSize().IsEmpty());
}

TEST(EquipmentItems, PumpModuleCatalogGainsItsMissingHeatingKinds)
{
    InitCatPumpModulesUnit();
    const std::string file = TempPath("pump-modules.mpo");
    {
        TCat catalog(nullptr);
        auto* own = new TCatPumpModuleItem;
        own->SetSymbol("3-ходовой клапан на обратке, насос на обратке");  // kind 6 by its caption
        own->SetTyp(6);
        own->KvBoiler = 2.5;
        catalog.AddItem(own, true);
        ASSERT_TRUE(catalog.SaveToFile(file, PumpModulesFileVerInfo()));
    }
    TCat catalog(nullptr);
    ASSERT_TRUE(catalog.LoadFromFile(file, PumpModulesFileVerInfo(), 0, false));
    ASSERT_EQ(catalog.GetCount(), 1);
    auto* read = dynamic_cast<TCatPumpModuleItem*>(catalog.GetItem(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->KvBoiler, 2.5);

    AddPumpModuleKindItems(catalog);
    // Ten heating kinds, one named already; the two kinds mixing by pump get none.
    EXPECT_EQ(catalog.GetCount(), 10);
    for (int32_t id : {0, 1, 2, 7, 8, 9, 10, 11, 16}) {
        int32_t found = 0;
        for (int32_t i = 0; i < catalog.GetCount(); ++i) {
            TCatItem* item = catalog.GetItem(i);
            if (item == read || item->GetTyp() != id) continue;
            ++found;
            EXPECT_TRUE(item->GetPredefinied()) << id;
            EXPECT_FALSE(item->GetVisible()) << id;
            EXPECT_EQ(item->GetSymbol(), AnsiUpperCase(item->GetDescription())) << id;
        }
        EXPECT_EQ(found, 1) << id;
    }
    EXPECT_NE(catalog.FindBySymbol("НЕРЕГУЛИРУЕМЫЙ КОНТУР (БЕЗ СМЕСИТЕЛЯ)", false), nullptr);
    AddPumpModuleKindItems(catalog);
    EXPECT_EQ(catalog.GetCount(), 10) << "a second pass adds nothing";
}
