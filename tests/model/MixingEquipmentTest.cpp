// Catalog equipment on mixing systems: low-loss headers, heat buffers and pump modules with
// their catalog items, the Kv they put on their sections, their size choice, checks and
// results records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/HeatCarrier.h"
#include "catalog16/DztData.h"
#include "catalog16/DztFixtures.h"
#include "catalog16/DztInfo.h"
#include "catalogs/CatLowLossHeaders.h"
#include "catalogs/CatPumpModules.h"
#include "model/EquipmentData.h"
#include "catalogs/EquipmentItems.h"
#include "catalogs/Simultaneity.h"
#include "foundation/EmptyValues.h"
#include "foundation/ErrorItem16.h"
#include "foundation/ObjStream16.h"
#include "foundation/StreamValues16.h"
#include "model/ArmAkces.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/Przew.h"
#include "model/Zmiesz.h"
#include "catalogs/DMCatLowLossHeaders.h"
#include "catalogs/DMCatPumpModules.h"
#include "common/PumpTestItems.h"
#include "OnDocument.h"

namespace {

struct EqSizeRow {
    const char* Size;
    const char* CatSymbol;
    double KvBoiler, KvInstallation, Value;
};

// A header or buffer of rows with their size value (Vmax or V).
template <class TItem, class TRow>
void EqAddSizes(TItem& item, std::initializer_list<EqSizeRow> rows, double TRow::*value)
{
    for (const EqSizeRow& r : rows) {
        auto* row = static_cast<TRow*>(item.InsertItemSize(item.GetItemSizesCount()));
        row->Size = r.Size;
        row->CatSymbol = r.CatSymbol;
        row->KvBoiler = r.KvBoiler;
        row->KvInstallation = r.KvInstallation;
        row->*value = r.Value;
    }
}

// A project at 70/50 °C with one header, one buffer and one pump module in the catalogs; the
// catalogs and settings are put back afterwards.
struct EqProject {
    EqProject()
    {
        if (!Doc.General) Doc.General = std::make_unique<TDOgol>();
        Doc.General->SupplyTemperature = 70;
        Doc.General->TemperatureDifference = 20;
        auto& header = Headers.Add(std::make_unique<TCatLowLossHeaderItem>());
        header.SetSymbol("LLH");
        header.SetTyp(16384);  // vertical with pump: orientation code 3
        EqAddSizes(header, {{"H2", "LLH-2", 10, 20, 2}, {"H5", "LLH-5", 12, 24, 5}, {"HX", "LLH-X", EmptyReal, EmptyReal, 9}},
                   &TLowLossHeaderItemSize::Vmax);
        auto& buffer = Buffers.Add(std::make_unique<TCatHeatBufferItem>());
        buffer.SetSymbol("HB");
        buffer.SetTyp(0);
        EqAddSizes(buffer, {{"B05", "HB-05", 8, 8, 0.5}, {"B1", "HB-1", 9, 9, 1}, {"B2", "HB-2", 10, 10, 2}},
                   &THeatBufferItemSize::V);
        auto& module = PumpModules.Add(std::make_unique<TCatPumpModuleItem>());
        module.SetSymbol("PM");
        module.SetTyp(7);
        module.KvBoiler = 4;
        module.KvInstallation = 6;
        module.SetMixingValveSymbol("MV-20");
        for (auto [pump, catSymbol] : {std::pair{"P-LOW", "PM-L"}, std::pair{"P-HIGH", "PM-H"}}) {
            TModulePumpSymbol* row = module.InsertPump(module.GetPumpCount());
            row->SetSymbol(pump);
            row->ModulePumpCatSymbol = catSymbol;
        }
        Pumps.Add(MakeTestPump("P-LOW", {{"I", TestPumpParabola(4, -0.1, 5)}}));
        Pumps.Add(MakeTestPump("P-HIGH", {{"I", TestPumpParabola(8, 0, 5)}}));
        SavedSettings = EquipmentData().FlatStations.Settings;
        SavedKvFactor = KvFactor;
    }
    ~EqProject()
    {
        EquipmentData().FlatStations.Settings = SavedSettings;
        KvFactor = SavedKvFactor;
        CalcNearestStationPipeVolume = CalcAllStationPipeVolume = 0;
    }
    TDane Doc;
    TTestCatalogModule<TDM_CatLowLossHeaders, TCatLowLossHeaderItem> Headers;
    TTestCatalogModule<TDM_CatHeatBuffers, TCatHeatBufferItem> Buffers;
    TTestCatalogModule<TDM_CatPumpModules, TCatPumpModuleItem> PumpModules;
    TTestPumpCatalog Pumps;
    TFlatStationSettings SavedSettings;
    double SavedKvFactor = 1;
};

// Four pipes around the equipment: primary supply, secondary supply, primary return, secondary
// return (the secondary ones begin at the equipment).
struct EqSides {
    TPrzewod PrimarySupply{0, 0, 100, 0};
    TPrzewod SecondarySupply{0, 0, 100, 0};
    TPrzewod PrimaryReturn{0, 0, 100, 0};
    TPrzewod SecondaryReturn{0, 0, 100, 0};
    void Join(TZmieszObject& m)
    {
        m.AssignedSections = {&PrimarySupply, &SecondarySupply, &PrimaryReturn, &SecondaryReturn};
        SecondarySupply.MixingSystem = &m;
        SecondaryReturn.MixingSystem = &m;
    }
};

int EqFittingCount(TPrzewod& p) { return p.FittingList ? p.FittingList->Count() : 0; }

TDKSetKVDztDat* EqOnlyFitting(TPrzewod& p)
{
    if (EqFittingCount(p) != 1) return nullptr;
    return dynamic_cast<TDKSetKVDztDat*>((*p.FittingList)[0].Item);
}

struct EqMessage {
    EqMessage(uint16_t id, double v1 = EmptyReal, double v2 = EmptyReal, std::string name = {})
        : Id(id), Value1(v1), Value2(v2), Name(std::move(name))
    {
    }
    uint16_t Id;
    double Value1 = EmptyReal, Value2 = EmptyReal;
    std::string Name;
    // The error list keeps its values as 6-byte reals.
    bool operator==(const EqMessage& o) const
    {
        const auto near = [](double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(a)); };
        return Id == o.Id && near(Value1, o.Value1) && near(Value2, o.Value2) && Name == o.Name;
    }
};

std::vector<EqMessage> EqMessages(TKvTestErrors& errors)
{
    std::vector<EqMessage> out;
    for (const auto& item : errors.Items()) out.push_back({item->MessageId, item->Value1, item->Value2, item->Name1});
    return out;
}

void PrintTo(const EqMessage& m, std::ostream* os) { *os << m.Id << " " << m.Value1 << " " << m.Value2 << " " << m.Name; }

// What Store wrote, and the stream placed after it.
size_t EqStoreSize(TSymbolZmieszObject& m)
{
    TObjectStream16 s;
    m.Store(s);
    return static_cast<size_t>(s.GetSize());
}

} // namespace

TEST(MixingEquipment, HeaderOrientationCodes)
{
    struct Case {
        const char* What;
        uint8_t From, Code, Variant;
        bool Rotated;
    } cases[] = {
        {"vertical", 15, 0, 5, false},
        {"horizontal turns it", 15, 1, 5, true},
        {"angular", 5, 2, 15, false},
        {"code 3 takes the pump", 5, 3, 12, false},
        {"code 4 takes the pump", 15, 4, 12, false},
        {"with pump: angular", 12, 2, 15, false},
        {"with pump: code 0 keeps the pump", 12, 0, 12, false},
        {"a variant as it stands", 5, 12, 12, false},
    };
    for (const Case& c : cases) {
        TLowLossHeaderObject h(0, 0);
        h.ObjectSubtype = c.From;
        h.SetStyle(c.Code);
        EXPECT_EQ(h.ObjectSubtype, c.Variant) << c.What;
        EXPECT_EQ(h.Rotated != 0, c.Rotated) << c.What;
    }
    // A symbol brings its item's style: code 3 is the header with pump.
    EqProject project;
    TLowLossHeaderObject h(0, 0);
    h.ObjectSubtype = 5;
    h.SetSymbol(" llh ");
    EXPECT_EQ(h.Symbol, "LLH");
    ASSERT_NE(h.GetCatItem(), nullptr);
    EXPECT_EQ(h.ObjectSubtype, 12);
    h.SetSymbol("NONE");
    EXPECT_EQ(h.GetCatItem(), nullptr) << "a new symbol drops the cached item";
    EXPECT_EQ(h.Description(), "");
}

TEST(MixingEquipment, HeaderRatio)
{
    TLowLossHeaderObject h(0, 0);
    h.SetStyle(5);
    h.G1 = 2;
    EXPECT_DOUBLE_EQ(h.GetPrimLowLossHeaderMInc(), 1.2);
    EXPECT_DOUBLE_EQ(h.G1cor(), 2.4);
    h.D_PrimLowLossHeaderMInc = 1.5;
    EXPECT_DOUBLE_EQ(h.G1cor(), 3);
}

TEST(MixingEquipment, KvOnTheFourSections)
{
    EqProject project;
    KvFactor = 0.9;
    TLowLossHeaderObject h(0, 0);
    h.SetSymbol("LLH");
    h.SetSize("H2");
    EqSides sides;
    sides.Join(h);
    h.ResetState();
    sides.PrimarySupply.Flow = 1;
    sides.PrimarySupply.FInletTemperature = 70;
    h.SelectEquipment();
    ASSERT_NE(h.SizeItem, nullptr);
    EXPECT_EQ(h.SizeItem->Size, "H2");
    struct Side {
        const char* What;
        TPrzewod& Pipe;
        TDKSetKVDztDat* Item;
        double Kv;
    } cases[] = {
        {"primary supply", sides.PrimarySupply, h.KvPrimarySupply, 10},
        {"secondary supply", sides.SecondarySupply, h.KvSecondarySupply, 20},
        {"primary return", sides.PrimaryReturn, h.KvPrimaryReturn, 10},
        {"secondary return", sides.SecondaryReturn, h.KvSecondaryReturn, 20},
    };
    for (const Side& c : cases) {
        ASSERT_NE(c.Item, nullptr) << c.What;
        EXPECT_EQ(EqOnlyFitting(c.Pipe), c.Item) << c.What;
        EXPECT_NEAR(c.Item->KvValue, c.Kv * 1.414213562 * 0.9, 1e-9) << c.What;
    }
    // The supply and return pieces in series give the row's Kv.
    const double a = h.KvPrimarySupply->KvValue / 0.9, b = h.KvPrimaryReturn->KvValue / 0.9;
    EXPECT_NEAR(1 / std::sqrt(1 / (a * a) + 1 / (b * b)), 10, 1e-8);
    // 2 m3/h through the primary side and 3 m3/h through the secondary side.
    sides.PrimarySupply.VolumeFlow = sides.PrimaryReturn.VolumeFlow = 2;
    sides.SecondarySupply.VolumeFlow = sides.SecondaryReturn.VolumeFlow = 3;
    const double kvp = 10 * 1.414213562 * 0.9, kvs = 20 * 1.414213562 * 0.9;
    EXPECT_NEAR(h.PrimaryPressureLoss(), 100000 * 2 * std::pow(2 / kvp, 2), 1e-6);
    EXPECT_NEAR(h.SecondaryPressureLoss(), 100000 * 2 * std::pow(3 / kvs, 2), 1e-6);

    // Another row updates the same fittings.
    h.SetSize("H5");
    h.SelectEquipment();
    EXPECT_EQ(EqOnlyFitting(sides.PrimarySupply), h.KvPrimarySupply);
    EXPECT_NEAR(h.KvPrimarySupply->KvValue, 12 * 1.414213562 * 0.9, 1e-9);
    // A row without Kv opens them fully and makes none.
    h.SetSize("HX");
    h.SelectEquipment();
    for (TPrzewod* p : {&sides.PrimarySupply, &sides.SecondarySupply, &sides.PrimaryReturn, &sides.SecondaryReturn}) {
        ASSERT_NE(EqOnlyFitting(*p), nullptr);
        EXPECT_EQ(EqOnlyFitting(*p)->KvValue, 1000000);
    }
    // Without a row none are made, and a new run forgets the old ones.
    h.ResetState();
    EXPECT_EQ(h.KvPrimarySupply, nullptr);
    TPrzewod fresh(0, 0, 100, 0);
    h.AssignedSections[0] = &fresh;
    h.SetSymbol("");
    h.SelectEquipment();
    EXPECT_EQ(h.SizeItem, nullptr);
    EXPECT_EQ(EqFittingCount(fresh), 0);
    EXPECT_EQ(h.PrimaryPressureLoss(), 0);
}

TEST(MixingEquipment, HeaderSizeByFlow)
{
    EqProject project;
    TLowLossHeaderObject h(0, 0);
    h.SetSymbol("LLH");
    EqSides sides;
    sides.Join(h);
    h.ResetState();
    sides.PrimarySupply.FInletTemperature = 70;
    sides.PrimarySupply.Flow = 1;
    h.SelectEquipment();
    const double rho = HeatCarrierDensity(sides.PrimarySupply.OutletTemperature());
    EXPECT_NEAR(h.V, 3600 / rho, 1e-12);
    ASSERT_NE(h.SizeItem, nullptr);
    EXPECT_EQ(h.SizeItem->Size, "H5") << "3.6 m3/h needs more than the 2 row";
    EXPECT_EQ(h.GetPrimLowLossHeaderMInc(), 1.2);
}

TEST(MixingEquipment, HeaderChecks)
{
    EqProject project;
    TKvTestErrors errors;
    struct Case {
        const char* What;
        std::string Symbol, Size;
        double Ratio;
        std::vector<EqMessage> Expected;
    } cases[] = {
        {"all well", "LLH", "H2", EmptyReal, {}},
        {"no symbol", "", "", EmptyReal, {{60089}}},
        {"unknown symbol", "XYZ", "", EmptyReal, {{60090, EmptyReal, EmptyReal, "XYZ"}}},
        {"unknown size", "LLH", "H7", EmptyReal, {{60091, EmptyReal, EmptyReal, "LLH"}}},
        {"ratio above 2", "LLH", "", 2.01, {{60092, 1, 2}}},
        {"ratio below 1", "LLH", "", 0.99, {{60092, 1, 2}}},
        {"ratio at the limits", "LLH", "", 2, {}},
    };
    for (const Case& c : cases) {
        TLowLossHeaderObject h(0, 0);
        TOnDocument on(project.Doc, h);
        h.ObjectNumber = 4;
        h.SetStyle(5);
        h.SetSymbol(c.Symbol);
        h.SetSize(c.Size);
        h.D_PrimLowLossHeaderMInc = c.Ratio;
        h.CheckData();
        EXPECT_EQ(EqMessages(errors), c.Expected) << c.What;
        EXPECT_EQ(h.TZmiesz, 70) << c.What;
        EXPECT_EQ(h.TZmieszDane, 70) << c.What;
    }
    // The flow against the row's largest (5 m3/h).
    struct Flow {
        double V;
        std::vector<EqMessage> Expected;
    } flows[] = {
        {5.05, {}},
        {5.1, {{60094, 5.1, 5}}},
        {0.5, {}},
        {0.49, {{60095, 0.49, 0.5}}},
    };
    TLowLossHeaderObject h(0, 0);
    TOnDocument on(project.Doc, h);
    h.SetSymbol("LLH");
    h.SizeItem = h.MultiSizeItem()->GetItemSize(1);
    for (const Flow& f : flows) {
        h.V = f.V;
        h.CheckResults();
        EXPECT_EQ(EqMessages(errors), f.Expected) << f.V;
    }
}

TEST(MixingEquipment, ConnectionChecks)
{
    TKvTestErrors errors;
    TLowLossHeaderObject h(0, 0);
    h.CheckConnections();
    EXPECT_EQ(EqMessages(errors), (std::vector<EqMessage>{{60086}}));
    THeatBufferObject b(0, 0);
    b.CheckConnections();
    const auto items = errors.Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->MessageId, 60096);
    EXPECT_EQ(items[0]->Place, 88);
}

TEST(MixingEquipment, HeaderResultsRecord)
{
    EqProject project;
    TLowLossHeaderObject h(0, 0);
    h.SetStyle(5);
    h.SetSymbol("LLH");
    h.D_PrimLowLossHeaderMInc = 1.5;
    EqSides sides;
    sides.PrimarySupply.Id = 11;
    sides.SecondarySupply.Id = 12;
    sides.PrimaryReturn.Id = 13;
    sides.SecondaryReturn.Id = 14;
    sides.Join(h);
    h.ResetState();
    sides.PrimarySupply.FInletTemperature = 70;
    sides.PrimarySupply.Flow = 1;
    sides.PrimarySupply.VolumeFlow = sides.PrimaryReturn.VolumeFlow = 2;
    h.SelectEquipment();
    h.G1 = 2;
    h.G2 = 3;
    TObjectStream16 s;
    h.StoreResults(s);
    EXPECT_EQ(h.dPpomp, EmptyReal) << "the ratio's place is given back";
    const size_t head = EqStoreSize(h);
    s.SetPosition(static_cast<int64_t>(head));
    for (int32_t id : {11, 12, 13, 14}) EXPECT_EQ(ReadValue16<int32_t>(s), id);
    EXPECT_NEAR(ReadReal48Value16(s), 3, 1e-9) << "G1cor";
    EXPECT_NEAR(ReadReal48Value16(s), 3, 1e-9) << "G2";
    EXPECT_EQ(s.ReadStr(), "H5");
    EXPECT_EQ(s.ReadStr(), "LLH-5");
    EXPECT_EQ(ReadValue16<double>(s), h.V);
    EXPECT_EQ(ReadValue16<double>(s), 5);
    EXPECT_NEAR(ReadValue16<double>(s), 5 * HeatCarrierDensity(h.TzPrim()) / 3600, 1e-12);
    EXPECT_NEAR(ReadValue16<double>(s), h.PrimaryPressureLoss(), 1e-9);
    EXPECT_GT(h.PrimaryPressureLoss(), 0);
    EXPECT_EQ(ReadValue16<double>(s), 0) << "nothing flows on the secondary side";
    EXPECT_EQ(s.Remaining(), 0);
    // The ratio went into the pump pressure's place of the record.
    s.SetPosition(0);
    TLowLossHeaderObject back;
    back.Load(s);
    EXPECT_EQ(back.D_PrimLowLossHeaderMInc, 1.5);
    // Without a size row the texts are empty and the values empty.
    h.SizeItem = nullptr;
    TObjectStream16 t;
    h.StoreResults(t);
    t.SetPosition(static_cast<int64_t>(head + 16 + 12));
    EXPECT_EQ(t.ReadStr(), "");
    EXPECT_EQ(t.ReadStr(), "");
    ReadValue16<double>(t);
    EXPECT_EQ(ReadValue16<double>(t), EmptyReal);
    EXPECT_EQ(ReadValue16<double>(t), EmptyReal);
}

TEST(MixingEquipment, BufferStyles)
{
    for (uint8_t code = 0; code <= 4; ++code) {
        THeatBufferObject pumped(0, 0), plain(0, 0);
        pumped.ObjectSubtype = 13;
        pumped.SetStyle(code);
        plain.SetStyle(code);
        EXPECT_EQ(pumped.ObjectSubtype, 13) << int(code);
        EXPECT_EQ(plain.ObjectSubtype, 14) << int(code);
        EXPECT_EQ(plain.Rotated != 0, code == 1) << int(code);
    }
}

TEST(MixingEquipment, BufferWithoutStations)
{
    EqProject project;
    THeatBufferObject b(0, 0);
    b.SetStyle(14);
    b.SetSymbol("HB");
    EqSides sides;
    sides.Join(b);
    b.ResetState();
    EXPECT_EQ(b.SimultAptStNo, -32768);
    b.SelectEquipment();
    EXPECT_EQ(b.Vmin, 0);
    EXPECT_EQ(b.PowerReserve, 0);
    ASSERT_NE(b.SizeItem, nullptr);
    EXPECT_EQ(b.SizeItem->Size, "B05");
    EXPECT_NE(b.KvSecondarySupply, nullptr);
    // The unset simultaneity is written as nothing, not as a value beyond the field.
    TObjectStream16 s;
    b.StoreResults(s);
    s.SetPosition(static_cast<int64_t>(EqStoreSize(b) + 16 + 12 + (2 + 3) + (2 + 5) + 24));
    EXPECT_EQ(ReadValue16<int32_t>(s), 0);
}

TEST(MixingEquipment, BufferForStations)
{
    EqProject project;
    EquipmentData().FlatStations.Settings.System = 17;
    EquipmentData().FlatStations.Settings.SimultaneityVariant = 1;
    CalcNearestStationPipeVolume = 0.02;
    CalcAllStationPipeVolume = 0.05;
    project.Doc.General->WaterVolume = 10;
    THeatBufferObject b(0, 0);
    TOnDocument on(project.Doc, b);
    b.SetStyle(14);
    b.SetSymbol("HB");
    EqSides sides;
    sides.Join(b);
    b.ResetState();
    TPrzewod& s = sides.SecondarySupply;
    s.FFlatStationCount = 10;
    s.FStationFlowSum = 1.0;
    s.FStationFlowMax = 0.05;
    s.FStationHeatSum = 300000;
    s.FStationHeatMax = 40000;
    s.DesignHeat = 20000;
    s.Flow = 0.4;
    b.SelectEquipment();
    const double k = SimultaneityFactor(10, 17, 1);
    EXPECT_DOUBLE_EQ(b.SimultAptStNo, k);
    EXPECT_DOUBLE_EQ(b.QhwSim, std::max(30000 * k, 40000.0));
    EXPECT_DOUBLE_EQ(b.QHv, 20000);
    EXPECT_DOUBLE_EQ(b.NeerestFlatStationPipeVolume, 0.03);
    EXPECT_DOUBLE_EQ(b.AllFlatStationPipeVolume, 0.06);
    // The first pass sizes the buffer, the second runs with the chosen row's volume.
    const auto sizing = [&](double given, double& volume, double& power) {
        HeatBufferSizing(17, 20000, 20000, b.QhwSim, std::max(0.1 * k, 0.05), 0.4, 70, 50, 0.06, 0.03, given, volume,
                         power);
    };
    double firstVolume = 0, firstPower = 0;
    sizing(EmptyReal, firstVolume, firstPower);
    ASSERT_NE(b.SizeItem, nullptr);
    EXPECT_EQ(b.SizeItem, FindCatHeatBuffer("HB")->SelectSize("", firstVolume));
    double volume = 0, power = 0;
    sizing(b.SizeItemValue(), volume, power);
    EXPECT_DOUBLE_EQ(b.Vmin, volume);
    EXPECT_DOUBLE_EQ(b.PowerReserve, power);
    EXPECT_DOUBLE_EQ(b.HeatLoad, power);

    // The record: the reserve negated under system 17, the simultaneity in hundred-thousandths.
    b.PowerReserve = 1500;
    b.SimultAptStNo = 2.5;
    TObjectStream16 r;
    b.StoreResults(r);
    r.SetPosition(static_cast<int64_t>(EqStoreSize(b) + 16 + 12));
    EXPECT_EQ(r.ReadStr(), b.SizeItem->Size);
    EXPECT_EQ(r.ReadStr(), b.SizeItem->CatSymbol);
    EXPECT_EQ(ReadValue16<double>(r), b.Vmin);
    EXPECT_EQ(ReadValue16<double>(r), b.SizeItemValue());
    EXPECT_EQ(ReadValue16<double>(r), -1500);
    EXPECT_EQ(ReadValue16<int32_t>(r), 250000);
    EXPECT_EQ(ReadValue16<double>(r), b.QhwSim);
    EXPECT_EQ(ReadValue16<double>(r), 20000);
    EXPECT_EQ(ReadValue16<double>(r), 0.03);
    ReadValue16<double>(r);
    ReadValue16<double>(r);
    EXPECT_EQ(r.Remaining(), 0);
    EquipmentData().FlatStations.Settings.System = 0;
    TObjectStream16 plain;
    b.StoreResults(plain);
    const size_t texts = 4 + b.SizeItem->Size.size() + b.SizeItem->CatSymbol.size();
    plain.SetPosition(static_cast<int64_t>(EqStoreSize(b) + 16 + 12 + texts + 16));
    EXPECT_EQ(ReadValue16<double>(plain), 1500);
}

TEST(MixingEquipment, BufferVolumeChecks)
{
    EqProject project;
    TKvTestErrors errors;
    THeatBufferObject b(0, 0);
    b.SetSymbol("HB");
    TCatMultiSize2ConnItemCommon* sizes = b.MultiSizeItem();
    struct Case {
        double Vmin;
        size_t Row;
        std::vector<EqMessage> Expected;
    } cases[] = {
        {1, 1, {}},
        {1.1, 1, {{60103, 1, 1.1}}},
        {1.05, 1, {}},
        {1.25, 2, {{60104, 2, 1.25 * 1.5}}},
        {1.5, 2, {}},
    };
    for (const Case& c : cases) {
        b.Vmin = c.Vmin;
        b.SizeItem = sizes->GetItemSize(static_cast<int32_t>(c.Row));
        b.CheckResults();
        EXPECT_EQ(EqMessages(errors), c.Expected) << c.Vmin;
    }
}

TEST(MixingEquipment, PumpModuleKv)
{
    EqProject project;
    TPumpModuleObject m(0, 0);
    EXPECT_EQ(m.GetKvPrimarySupply(), EmptyReal);
    m.SetSymbol("pm");
    EXPECT_NEAR(m.GetKvPrimarySupply(), 4 * 1.414213562, 1e-12);
    EXPECT_NEAR(m.GetKvPrimaryReturn(), 4 * 1.414213562, 1e-12);
    EXPECT_NEAR(m.GetKvSecondarySupply(), 6 * 1.414213562, 1e-12);
    EXPECT_NEAR(m.GetKvSecondaryReturn(), 6 * 1.414213562, 1e-12);
}

TEST(MixingEquipment, PumpViscosityFactor)
{
    EXPECT_DOUBLE_EQ(PumpViscosityFactor(1), 1.0);
    EXPECT_NEAR(PumpViscosityFactor(1.5), 0.98345, 5e-6);
}

TEST(MixingEquipment, PumpModuleDuty)
{
    EqProject project;
    TKvTestErrors errors;
    const double t = 75;
    // 30 kPa of water at 75 °C is a head of about 3.14 m; plain water needs no correction.
    TPumpModuleObject m(0, 0);
    m.SetStyle(7);
    m.SetSymbol("PM");
    m.TZmiesz = t;
    m.dPpomp = 30000;
    m.G2 = 0.5;
    m.CheckResults();
    EXPECT_NEAR(m.HCor, 3.14, 0.005);
    EXPECT_DOUBLE_EQ(m.dPCor, 30000);
    EXPECT_DOUBLE_EQ(m.H, m.HCor);
    EXPECT_NEAR(m.V, 0.5 / HeatCarrierDensity(t) * 3600, 1e-12);
    EXPECT_EQ(EqMessages(errors), (std::vector<EqMessage>{{60083, m.V, m.HCor, "PM"}})) << "no pump chosen";

    // The head needed is 3 m at 1 m3/h.
    const double waterWeight = WaterDensity(t) * 9.81;
    m.dPpomp = 3 * waterWeight;
    m.G2 = HeatCarrierDensity(t) / 3600;
    struct Case {
        const char* What;
        double Head, Vmax;
        std::vector<EqMessage> Expected;
    } cases[] = {
        {"just enough", 3, EmptyReal, {}},
        {"within the silent band below", 2.86, EmptyReal, {}},
        {"within the silent band above", 3.89, EmptyReal, {}},
        {"too weak", 2.8, EmptyReal, {{60085, 2.8, 3, "P-X"}}},
        {"far too strong", 4, EmptyReal, {{57036, 4, 3, "P-X"}}},
        {"the flow beyond the curve", 3, 0.5, {{60084, 1, 3, "P-X"}}},
    };
    for (const Case& c : cases) {
        auto pump = MakeTestPump("P-X", {{"I", TestPumpParabola(c.Head, 0, c.Vmax == EmptyReal ? 5 : c.Vmax)}});
        m.PumpItem = pump.get();
        m.CheckResults();
        EXPECT_EQ(EqMessages(errors), c.Expected) << c.What;
        if (c.Vmax == EmptyReal) {
            EXPECT_NEAR(m.dPr, waterWeight * c.Head, 1e-9) << c.What;
        }
    }
}

TEST(MixingEquipment, PumpModuleChoosesItsPump)
{
    EqProject project;
    TPumpModuleObject m(0, 0);
    m.SetStyle(7);
    m.SetSymbol("PM");
    m.TZmiesz = 70;
    m.G2 = HeatCarrierDensity(70) / 3600 * 2;  // 2 m3/h
    const double waterWeight = WaterDensity(70) * 9.81;
    struct Case {
        const char* What;
        std::string Typed;
        double Head;
        const char* Expected;
    } cases[] = {
        {"the weaker pump serves 3 m", "", 3, "P-LOW"},
        // 4 m lies within the ranking's tolerance above the weaker pump's 3.6 m; 5 m does not.
        {"the weaker pump is still ranked first at 4 m", "", 4, "P-LOW"},
        {"5 m needs the stronger one", "", 5, "P-HIGH"},
        {"none serves: the first listed", "", 20, "P-LOW"},
        {"the automatic-choice text chooses by the duty", "подобрать", 5, "P-HIGH"},
        {"so does a blank text", "  ", 5, "P-HIGH"},
        {"a typed pump stands", "p-high", 1, "P-HIGH"},
    };
    for (const Case& c : cases) {
        m.D_SymbolPump = c.Typed;
        m.dPpomp = c.Head * waterWeight;
        m.SelectEquipment();
        ASSERT_NE(m.PumpItem, nullptr) << c.What;
        EXPECT_EQ(m.PumpItem->GetSymbol(), c.Expected) << c.What;
    }
    // The record ends with the pump's symbol and the module's symbol with that pump.
    TObjectStream16 s;
    m.StoreResults(s);
    s.SetPosition(s.GetSize() - (2 + 6) - (2 + 4));
    EXPECT_EQ(s.ReadStr(), "P-HIGH");
    EXPECT_EQ(s.ReadStr(), "PM-H");
    m.PumpItem = nullptr;
    m.D_SymbolPump.clear();
    TObjectStream16 t;
    m.StoreResults(t);
    t.SetPosition(t.GetSize() - 2 - (2 + 2));
    EXPECT_EQ(t.ReadStr(), "");
    EXPECT_EQ(t.ReadStr(), "PM");
    EXPECT_EQ(m.SymbolPump(), "Подобрать");
}

TEST(MixingEquipment, PumpModuleChecks)
{
    EqProject project;
    TKvTestErrors errors;
    struct Case {
        const char* What;
        uint8_t Variant;
        std::string Symbol, Pump;
        double Mixing;
        std::vector<EqMessage> Expected;
    } cases[] = {
        {"all well", 7, "PM", "P-LOW", EmptyReal, {}},
        {"the pump left to the program", 7, "PM", "", EmptyReal, {}},
        {"no symbol", 7, "", "", EmptyReal, {{60078}}},
        {"unknown module", 7, "XYZ", "", EmptyReal, {{60079, EmptyReal, EmptyReal, "XYZ"}}},
        {"a pump the module does not carry", 7, "PM", "P-9", EmptyReal, {{60080, EmptyReal, EmptyReal, "PM"}}},
        {"mixing without a temperature", 1, "PM", "", EmptyReal, {{60081, EmptyReal, EmptyReal, "PM"}}},
        {"mixing above the supply", 1, "PM", "", 70.5, {{60082, 70.5, 70}}},
        {"mixing below the supply", 1, "PM", "", 60, {}},
    };
    for (const Case& c : cases) {
        TPumpModuleObject m(0, 0);
        TOnDocument on(project.Doc, m);
        m.SetSymbol(c.Symbol);
        m.SetStyle(c.Variant);
        m.D_SymbolPump = c.Pump;
        m.TZmieszDane = c.Mixing;
        m.CheckData();
        EXPECT_EQ(EqMessages(errors), c.Expected) << c.What;
    }
}

TEST(MixingEquipment, PumpModuleValve)
{
    EqProject project;
    TPumpModuleObject m(0, 0);
    m.SetSymbol("PM");
    m.SetStyle(1);
    m.SetupFittings(false, 35);
    auto* valve = dynamic_cast<TArmObject*>(m.Valve);
    ASSERT_NE(valve, nullptr);
    m.ResetState();
    EXPECT_EQ(valve->Symbol, "MV-20");
    m.SetSymbol("XYZ");
    m.ResetState();
    EXPECT_EQ(valve->Symbol, "");
    m.ResetStatePartly();
}

TEST(MixingEquipment, LabelTexts)
{
    // A pump module names its typed pump beside its symbol, not the plain system's mixing text.
    struct {
        const char* Symbol;
        const char* Pump;
        const char* Label;
    } pumps[] = {{"PM", "", "PM"}, {"", "UPS 25", "UPS 25"}, {"PM", "UPS 25", "PM UPS 25"}, {"", "", ""}};
    for (const auto& c : pumps) {
        SCOPED_TRACE(std::string(c.Symbol) + "|" + c.Pump);
        TPumpModuleObject m(0, 0);
        m.Symbol = c.Symbol;
        m.D_SymbolPump = c.Pump;
        std::string text = "?";
        m.GetLabelText(text);
        EXPECT_EQ(text, c.Label);
    }
    struct {
        const char* Symbol;
        const char* Size;
        const char* Label;
    } headers[] = {{"LH", "DN50", "LH DN50"}, {"", "DN50", "DN50"}};
    for (const auto& c : headers) {
        SCOPED_TRACE(std::string(c.Symbol) + "|" + c.Size);
        TLowLossHeaderObject h(0, 0);
        h.Symbol = c.Symbol;
        h.D_Size = c.Size;
        std::string text;
        h.GetLabelText(text);
        EXPECT_EQ(text, c.Label);
    }
}

TEST(MixingEquipment, ResultsReadBack)
{
    EqProject project;
    // A header: the ratio entered, G1cor in G1's place, the size row.
    {
        TLowLossHeaderObject h(0, 0);
        h.SetStyle(5);
        h.SetSymbol("LLH");
        h.D_PrimLowLossHeaderMInc = 1.5;
        EqSides sides;
        sides.PrimarySupply.Id = 21;
        sides.SecondaryReturn.Id = 24;
        sides.Join(h);
        h.ResetState();
        sides.PrimarySupply.FInletTemperature = 70;
        sides.PrimarySupply.Flow = 1;
        h.SelectEquipment();
        h.G1 = 2;
        h.G2 = 2.5;
        TObjectStream16 s;
        s.PutResults(h);
        s.SetPosition(0);
        auto read = s.Get();
        EXPECT_EQ(s.Remaining(), 0);
        auto* back = dynamic_cast<TWLowLossHeaderObject*>(read.get());
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->IsResult);
        EXPECT_EQ(back->ObjectKind, TLowLossHeaderObject::Kind);
        EXPECT_EQ(back->D_PrimLowLossHeaderMInc, 1.5);
        EXPECT_EQ(back->dPpomp, EmptyReal);
        EXPECT_NEAR(back->G1, 3, 1e-9);
        EXPECT_NEAR(back->G2, 2.5, 1e-9);
        EXPECT_EQ(back->D_Size, "H5");
        EXPECT_EQ(back->CatSymbol, "LLH-5");
        EXPECT_EQ(back->V, h.V);
        EXPECT_EQ(back->Vmax, 5);
        EXPECT_EQ(back->ResultSectionIds[0], 21);
        EXPECT_EQ(back->ResultSectionIds[3], 24);
        EXPECT_FALSE(back->AddedconTdq_VDNSprz);
    }
    // Heat buffers: a reserve written negated lowers the total and reads back positive; the
    // simultaneity reads back from its hundred-thousandths, a small integer as itself.
    ResultsReserveHeat = EmptyReal;
    struct Case {
        const char* What;
        int32_t System;
        double Reserve, Simultaneity;
        double Shown, Total, ReadSimultaneity;
    } cases[] = {
        {"system 17", 17, 1500, 2.5, 1500, -1500, 2.5},
        {"another system", 0, 400, 0.99999, 400, -1100, 99999},
    };
    for (const Case& c : cases) {
        EquipmentData().FlatStations.Settings.System = c.System;
        THeatBufferObject b(0, 0);
        b.SetStyle(14);
        b.SetSymbol("HB");
        b.PowerReserve = c.Reserve;
        b.SimultAptStNo = c.Simultaneity;
        TObjectStream16 s;
        s.PutResults(b);
        s.SetPosition(0);
        auto read = s.Get();
        EXPECT_EQ(s.Remaining(), 0) << c.What;
        auto* back = dynamic_cast<TWHeatBufferObject*>(read.get());
        ASSERT_NE(back, nullptr) << c.What;
        EXPECT_EQ(back->PowerReserve, c.Shown) << c.What;
        EXPECT_EQ(ResultsReserveHeat, c.Total) << c.What;
        EXPECT_DOUBLE_EQ(back->SimultAptStNo, c.ReadSimultaneity) << c.What;
    }
    ResultsReserveHeat = EmptyReal;
    // Pump modules: without a pump the module keeps its symbol; with one it shows the module's
    // symbol for that pump and keeps the item of the symbol it was stored with.
    for (bool withPump : {false, true}) {
        TPumpModuleObject m(0, 0);
        m.SetStyle(7);
        m.SetSymbol("PM");
        m.HCor = 2;
        if (withPump) m.PumpItem = FindCatPump("P-HIGH");
        TObjectStream16 s;
        s.PutResults(m);
        s.SetPosition(0);
        auto read = s.Get();
        EXPECT_EQ(s.Remaining(), 0);
        auto* back = dynamic_cast<TWPumpModuleObject*>(read.get());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->Symbol, withPump ? "PM-H" : "PM");
        EXPECT_EQ(back->D_SymbolPump, withPump ? "P-HIGH" : "");
        EXPECT_EQ(back->HCor, 2);
        EXPECT_NE(back->SecondValvePipe, nullptr);
        ASSERT_NE(back->GetCatItem(), nullptr);
        EXPECT_EQ(back->GetCatItem()->GetSymbol(), "PM");
    }
}

TEST(MixingEquipment, PumpModuleFrame)
{
    // Connectors 1 and 4 of a turned module at (100, 200): (110, 275) and (175, 200).
    TPumpModuleObject m(100, 200);
    m.SetStyle(1);
    m.DX = 75;
    m.DY = 75;
    m.SupplyOffset = 10;
    ASSERT_EQ(m.Rotated, 1);
    const auto figures = m.SymbolFigures(false, false);
    ASSERT_GE(figures.size(), 4u);
    const std::vector<std::vector<int32_t>> frame = {
        {100, 270, 185, 270}, {185, 270, 185, 205}, {185, 205, 100, 205}, {100, 205, 100, 270}};
    for (size_t i = 0; i < frame.size(); ++i) {
        EXPECT_EQ(figures[i].Kind, TZmieszFigure::Line) << i;
        EXPECT_EQ(figures[i].Layer, "") << "the own pen";
        EXPECT_EQ(figures[i].V, frame[i]) << i;
    }
    // A plain mixing system has no frame.
    TZmieszObject plain(100, 200);
    plain.SetStyle(1);
    plain.Rotated = 1;
    const auto own = plain.SymbolFigures(false, false);
    EXPECT_EQ(own.size() + 4, figures.size());
}
