// What a flat station builds for a calculation run and takes away after it, the resistances of
// its heating zone, and the pump of its module.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "FlatStationFixture.h"
#include "ReceiverCalcFixtures.h"
#include "calc/CalcRun.h"
#include "catalog16/DztData.h"
#include "catalog16/DztFixtures.h"
#include "catalog16/DztInfo.h"
#include "catalogs/DMCatFlatStations.h"
#include "catalogs/EquipmentItems.h"
#include "common/PumpTestItems.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/HeatCarrier.h"
#include "foundation/ObjStream16.h"
#include "foundation/StreamValues16.h"
#include "foundation/Utils16.h"
#include "model/ArmAkces.h"
#include "model/FlatStation.h"
#include "model/Przew.h"
#include "model/Zmiesz.h"

namespace {

class FlatStationEquipment : public FlatStationDocument {
protected:
    void SetUp() override
    {
        FlatStationDocument::SetUp();
        savedKvFactor = KvFactor;
    }
    void TearDown() override
    {
        KvFactor = savedKvFactor;
        FlatStationDocument::TearDown();
    }
    TCatFlatStationItem& Item(const char* symbol, uint8_t type)
    {
        auto item = std::make_unique<TCatFlatStationItem>();
        item->SetSymbol(symbol);
        item->SetTyp(type);
        return Stations->Add(std::move(item));
    }
    TFlatStation* Station(const char* symbol)
    {
        auto* s = new TFlatStation(1000, 2000);
        EXPECT_TRUE(picture->TypedLayer(hvlayer::OtherReceivers)->AddObject(s));
        s->SetSymbol(symbol);
        s->ObjectNumber = 41;
        return s;
    }
    // How many objects the layers that take a station's equipment hold.
    std::vector<int> LayerCounts()
    {
        std::vector<int> counts;
        for (const char* name : {hvlayer::MixingSystems, hvlayer::Fittings, hvlayer::SupplyPipes, hvlayer::ReturnPipes})
            counts.push_back(static_cast<int>(picture->TypedLayer(name)->Objects().GetCount()));
        return counts;
    }
    double savedKvFactor = 1;
};

std::string ArmSymbol(const TGraphObject16* obj)
{
    const auto* arm = dynamic_cast<const TArmObject*>(obj);
    return arm ? arm->Symbol : std::string("(none)");
}

TEST_F(FlatStationEquipment, RunEquipmentIsBuiltByTypeAndFreedAfterTheRun)
{
    struct TCase {
        const char* Name;
        uint8_t Type;
        bool Pumps;
        const char* ZoneValve;
        const char* ZoneValveAdd;
        const char* ByPass;
        // Module variant (-1 none), zone pipes, zone valve, additional valve.
        int Variant;
        bool Pipes, Valve, ValveAdd;
    };
    const TCase cases[] = {
        {"heating zone with both zone valves", TCatFlatStationItem::HvH2O, false, "ZV", "ZA", "", -1, true, true, true},
        {"heating zone without a zone valve", TCatFlatStationItem::HvH2O, false, "", "", "", -1, true, false, false},
        {"hot water only", TCatFlatStationItem::H2O, false, "ZV", "ZA", "", -1, false, false, false},
        {"heating pump", TCatFlatStationItem::H2OPumpHv, true, "ZV", "", "", 7, true, false, false},
        {"pump type without pumps listed", TCatFlatStationItem::H2OPumpHv, false, "ZV", "", "", -1, false, false,
         false},
        {"mixing unit, open by-pass", TCatFlatStationItem::HvMIXH2O, false, "ZV", "", "", 0, true, true, false},
        {"mixing unit, by-pass valve", TCatFlatStationItem::HvMIXH2O, false, "ZV", "", "BP", 0, true, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearStations();
        TCatFlatStationItem& item = Item("FS", c.Type);
        if (c.Pumps) item.AddHeatingPump("P1");
        item.SetZoneHvValveSymbol(c.ZoneValve);
        item.SetZoneHvValveAddSymbol(c.ZoneValveAdd);
        item.SetMixModuleHvValveSymbol("MV");
        item.SetMixModuleHvByPasValveSymbol(c.ByPass);
        TFlatStation* s = Station("FS");
        s->Tmix = 45;
        const std::vector<int> before = LayerCounts();
        const int32_t firstId = NextObjectId;

        s->ResetState();
        std::vector<TGraphObject16*> made;
        ASSERT_EQ(s->Module != nullptr, c.Variant >= 0);
        if (TZmieszObject* m = s->Module) {
            made.push_back(m);
            EXPECT_EQ(m->ObjectSubtype, c.Variant);
            EXPECT_EQ(m->Layer, picture->TypedLayer(hvlayer::MixingSystems));
            EXPECT_EQ(m->X, 1000);
            EXPECT_EQ(m->Y, 1900);
            EXPECT_EQ(m->DX, 50);
            ASSERT_NE(m->Valve, nullptr);
            EXPECT_EQ(m->Valve->Owner, m);
            EXPECT_TRUE(m->Valve->StateFlags & FlatStationInternalFlag);
            if (c.Variant == 0) {
                EXPECT_EQ(ArmSymbol(m->Valve), "MV");
                EXPECT_EQ(ArmSymbol(m->SecondValve), *c.ByPass ? c.ByPass : "KV=1000000");
                EXPECT_EQ(m->TZmieszDane, 45);
                EXPECT_EQ(s->MixModuleValve, m->Valve);
                EXPECT_EQ(s->MixModuleByPassValve, m->SecondValve);
                EXPECT_EQ(m->Valve->ObjectNumber, 41);
                EXPECT_EQ(m->SecondValve->ObjectNumber, 41);
            } else {
                EXPECT_EQ(ArmSymbol(m->Valve), "KV=1000000");
                EXPECT_EQ(s->MixModuleValve, nullptr);
            }
        }
        ASSERT_EQ(s->ZoneSupplyPipe != nullptr, c.Pipes);
        ASSERT_EQ(s->ZoneReturnPipe != nullptr, c.Pipes);
        if (c.Pipes) {
            for (TDzialka* pipe : {s->ZoneSupplyPipe, s->ZoneReturnPipe}) {
                made.push_back(pipe);
                EXPECT_EQ(pipe->Designation.Prefix, 9);
                EXPECT_EQ(pipe->Designation.Number, 9);
                EXPECT_EQ(pipe->DiameterIndex, 5);
            }
            EXPECT_EQ(s->ZoneSupplyPipe->Layer, picture->TypedLayer(hvlayer::SupplyPipes));
            EXPECT_EQ(s->ZoneReturnPipe->Layer, picture->TypedLayer(hvlayer::ReturnPipes));
            EXPECT_EQ(s->ZoneSupplyPipe->ObjectKind, okSupplyPipe);
            EXPECT_EQ(s->ZoneReturnPipe->ObjectKind, okReturnPipe);
        }
        ASSERT_EQ(s->ZoneValve != nullptr, c.Valve);
        ASSERT_EQ(s->ZoneBallValve != nullptr, c.Valve);
        ASSERT_EQ(s->ZoneValveAdd != nullptr, c.ValveAdd);
        if (c.Valve) {
            made.push_back(s->ZoneValve);
            made.push_back(s->ZoneBallValve);
            EXPECT_EQ(s->ZoneValve->Owner, s->ZoneReturnPipe);
            EXPECT_EQ(s->ZoneValve->Symbol, "ZV");
            EXPECT_EQ(s->ZoneBallValve->Owner, s->ZoneSupplyPipe);
            EXPECT_EQ(s->ZoneBallValve->ObjectSubtype, 39);
            EXPECT_EQ(s->ZoneBallValve->X, 1010);
        }
        if (c.ValveAdd) {
            made.push_back(s->ZoneValveAdd);
            EXPECT_EQ(s->ZoneValveAdd->Owner, s->ZoneReturnPipe);
            EXPECT_EQ(s->ZoneValveAdd->X, 1015);
        }
        // Every object built takes a new id, the station's number and the internal mark.
        std::set<int32_t> ids;
        for (TGraphObject16* obj : made) {
            EXPECT_GE(obj->Id, firstId);
            ids.insert(obj->Id);
            EXPECT_EQ(obj->ObjectNumber, 41);
            EXPECT_TRUE(obj->StateFlags & FlatStationInternalFlag);
            EXPECT_NE(obj->Layer, nullptr);
        }
        EXPECT_EQ(ids.size(), made.size());

        s->ResetStatePartly();
        EXPECT_EQ(s->Module, nullptr);
        EXPECT_EQ(s->ZoneSupplyPipe, nullptr);
        EXPECT_EQ(s->ZoneValve, nullptr);
        EXPECT_EQ(s->MixModuleValve, nullptr);
        EXPECT_EQ(LayerCounts(), before) << "nothing of the run stays on the picture";
        // A second run builds it all again.
        s->ResetState();
        EXPECT_EQ(s->Module != nullptr, c.Variant >= 0);
        s->ResetStatePartly();
        EXPECT_EQ(LayerCounts(), before);
    }
}

TEST_F(FlatStationEquipment, ResultsRecordNamesTheRunEquipment)
{
    TCatFlatStationItem& item = Item("FS", TCatFlatStationItem::HvMIXH2O);
    item.SetZoneHvValveSymbol("ZV");
    TFlatStation* s = Station("FS");
    s->ResetState();
    TObjectStream16 full;
    s->StoreResults(full);
    TObjectStream16 plain;
    s->Store(plain);
    // The last eight ids: zone pipes, zone valve, additional valve, module valves, ball valve, module.
    full.SetPosition(full.GetSize() - 8 * 4);
    std::vector<int32_t> ids;
    for (int i = 0; i < 8; ++i) ids.push_back(ReadValue16<int32_t>(full));
    const std::vector<int32_t> expected = {s->ZoneSupplyPipe->Id, s->ZoneReturnPipe->Id, s->ZoneValve->Id, -1,
                                           s->MixModuleValve->Id,  s->MixModuleByPassValve->Id, s->ZoneBallValve->Id,
                                           s->Module->Id};
    EXPECT_EQ(ids, expected);
    s->ResetStatePartly();
}

TEST_F(FlatStationEquipment, ZoneValvesAndResistances)
{
    auto tee = KvTestValve(34, {{5, 10}}, "T1");
    auto branch = KvTestValve(36, {{5, 10}}, "T2");
    auto other = KvTestValve(3, {{5, 10}}, "V3");
    KvFactor = 1.25;
    struct TCase {
        const char* Name;
        uint8_t Type;
        double KvHv;
        // Whether the zone's valves come first (else last).
        bool ValvesFirst;
    };
    const TCase cases[] = {
        {"mixing unit: valves first", TCatFlatStationItem::HvMIXH2O, 2, true},
        {"heating zone: valves last", TCatFlatStationItem::HvH2O, 2, false},
        {"no Kv: no resistance", TCatFlatStationItem::HvH2O, EmptyReal, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearStations();
        TCatFlatStationItem& item = Item("FS", c.Type);
        item.SetZoneHvValveSymbol("ZV");
        item.KvHv = c.KvHv;
        TFlatStation* s = Station("FS");
        s->ResetState();
        // The lists as the run filled them: a tee, the zone's valve, a branch and another fitting.
        auto fill = [&](TDzialka* section, TArmObject* valve) {
            auto* pipe = dynamic_cast<TPrzewod*>(section);
            pipe->FittingList.emplace();
            for (TDKDzt0* it : {static_cast<TDKDzt0*>(tee.get()), static_cast<TDKDzt0*>(other.get()),
                                static_cast<TDKDzt0*>(branch.get()), static_cast<TDKDzt0*>(other.get())}) {
                TDztInfoItem e;
                e.Item = it;
                e.EntryFlags = 0x10;
                if (pipe->FittingList->Count() == 1) e.PlacedObject = valve;
                pipe->FittingList->Add(e);
            }
            return pipe;
        };
        TPrzewod* supply = fill(s->ZoneSupplyPipe, s->ZoneBallValve);
        TPrzewod* ret = fill(s->ZoneReturnPipe, s->ZoneValve);
        s->PrepareZoneValves();
        for (auto [pipe, valve, resistance] : {std::tuple{supply, static_cast<TGraphObject16*>(s->ZoneBallValve),
                                                          s->ZoneSupplyResistance},
                                               std::tuple{ret, static_cast<TGraphObject16*>(s->ZoneValve),
                                                          s->ZoneReturnResistance}}) {
            TDztInfo& list = *pipe->FittingList;
            const int offset = c.KvHv == EmptyReal ? 0 : 1;
            ASSERT_EQ(list.Count(), 2 + offset);
            for (int i = 0; i < list.Count(); ++i) {
                EXPECT_NE(list[i].Item, tee.get());
                EXPECT_NE(list[i].Item, branch.get());
            }
            if (c.KvHv == EmptyReal) {
                EXPECT_EQ(resistance, nullptr);
            } else {
                ASSERT_NE(resistance, nullptr);
                EXPECT_EQ(list[0].Item, resistance) << "the resistance stands first";
                EXPECT_NEAR(resistance->KvValue, 2 * 1.414213562 * 1.25, 1e-12);
            }
            EXPECT_EQ(list[c.ValvesFirst ? offset : list.Count() - 1].PlacedObject, valve);
        }
        if (c.KvHv != EmptyReal) {
            // A second pass keeps the resistances; an item without Kv opens them.
            TDKSetKVDztDat* first = s->ZoneSupplyResistance;
            item.KvHv = EmptyReal;
            s->PrepareZoneValves();
            EXPECT_EQ(s->ZoneSupplyResistance, first);
            EXPECT_EQ(supply->FittingList->Count(), 3);
            EXPECT_EQ(first->KvValue, 1000000);
        }
        // No heating circuit pipe: no outlet resistance and no zone loss to tell.
        EXPECT_EQ(s->CircuitOutletResistance, nullptr);
        s->ResetStatePartly();
    }
}

TEST_F(FlatStationEquipment, ZoneLossAndOutletResistanceOnTheCircuitPipe)
{
    KvFactor = 1;
    TCatFlatStationItem& item = Item("FS", TCatFlatStationItem::HvH2O);
    item.KvHv = 1;
    TFlatStation* s = Station("FS");
    // The heating circuit's supply pipe on the station's second supply connector.
    auto* pipe = new TPrzewodZ(1100, 2000, 1400, 2000);
    picture->TypedLayer(hvlayer::SupplyPipes)->AddObject(pipe);
    auto* node = new v16::TConnector(1100, 2000);
    picture->ConnectorsLayer->AddObject(node);
    node->AttachObject(pipe);
    node->AttachObject(s);
    pipe->StartNode = node;
    s->SecondSupplyNode = node;
    s->ResetState();
    EXPECT_EQ(s->ZoneValvesPressureLoss(), EmptyReal) << "before the resistances are set";
    s->PrepareZoneValves();
    EXPECT_EQ(s->CircuitOutletResistance, nullptr) << "the item gives no outlet Kv";
    pipe->VolumeFlow = 0.6;
    // Each zone piece has Kv √2: 100000 (0.6 / √2)² twice.
    EXPECT_NEAR(s->ZoneValvesPressureLoss(), 2 * 100000 * 0.36 / 2, 1e-3);
    item.KvHvOut = 3;
    s->PrepareZoneValves();
    ASSERT_NE(s->CircuitOutletResistance, nullptr);
    EXPECT_EQ((*pipe->FittingList)[0].Item, s->CircuitOutletResistance);
    EXPECT_DOUBLE_EQ(s->CircuitOutletResistance->KvValue, 3);
    s->ResetStatePartly();
    EXPECT_EQ(s->CircuitOutletResistance, nullptr);
}

TEST_F(FlatStationEquipment, PumpOfTheModuleChosenAndChecked)
{
    TTestPumpCatalog pumps;
    pumps.Add(MakeTestPump("P-LOW", {{"I", TestPumpParabola(4, -0.1, 5)}}));
    pumps.Add(MakeTestPump("P-HIGH", {{"I", TestPumpParabola(8, 0, 5)}}));
    TCatFlatStationItem& item = Item("FS", TCatFlatStationItem::H2OPumpHv);
    item.AddHeatingPump("P-LOW");
    item.AddHeatingPump("P-HIGH");
    TFlatStation* s = Station("FS");
    s->D_SymbolPumpHv = "P-LOW";
    s->ResetState();
    ASSERT_NE(s->Module, nullptr);
    TZmieszObject& m = *s->Module;
    const double t = 60;
    m.TZmiesz = t;
    m.G2 = HeatCarrierDensity(t) / 3600 * 2;  // 2 m3/h
    // Pa of pump pressure per metre of corrected head.
    const double perMetre = WaterDensity(t) * 9.81 * PumpViscosityFactor(HeatCarrierViscosity(t) / WaterViscosity(t));
    double flow = 0, head = 0;
    m.dPpomp = 5 * perMetre;
    ASSERT_TRUE(s->PumpDuty(flow, head));
    EXPECT_NEAR(flow, 2, 1e-9);
    EXPECT_NEAR(head, 5, 1e-9);
    // The entered pump takes no part: 5 m needs the stronger pump.
    s->SelectPump();
    ASSERT_NE(s->Pump, nullptr);
    EXPECT_EQ(s->GetPumpDisplaySymbol(), "P-HIGH");

    TCalcErrors errors;
    struct TCase {
        const char* Name;
        const char* Pump;
        double Head, Flow;
        int Message;
    };
    // P-HIGH gives 8 m up to 5 m3/h.
    const TCase cases[] = {
        {"no pump", nullptr, 5, 2, 60111},
        {"at the upper limit of 1.3 times the head needed", "P-HIGH", 8 / 1.3 + 1e-6, 2, 0},
        {"more than 1.3 times", "P-HIGH", 6, 2, 60114},
        {"at the lower limit of 0.95 times", "P-HIGH", 8 / 0.95 - 1e-6, 2, 0},
        {"less than 0.95", "P-HIGH", 8.5, 2, 60113},
        {"a flow beyond the curve", "P-HIGH", 8, 6, 60112},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        s->Pump = c.Pump ? FindCatPump(c.Pump) : nullptr;
        m.dPpomp = c.Head * perMetre;
        m.G2 = HeatCarrierDensity(t) / 3600 * c.Flow;
        s->CheckPump();
        auto items = errors.Items();
        if (!c.Message) {
            EXPECT_TRUE(items.empty());
            continue;
        }
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0]->MessageId, c.Message);
        EXPECT_EQ(items[0]->Name1, c.Pump ? "P-HIGH" : "FS");
        EXPECT_EQ(items[0]->ObjectNo, 41);
    }
    // Only a station on the receivers' layer is checked.
    s->Pump = nullptr;
    picture->TypedLayer(hvlayer::OtherReceivers)->RemoveObject(s);
    picture->TypedLayer(hvlayer::Fittings)->AddObject(s);
    s->CheckPump();
    EXPECT_TRUE(errors.Items().empty());
    s->ResetStatePartly();

    // A station without a module gets no pump and no check.
    TCatFlatStationItem& plain = Item("PLAIN", TCatFlatStationItem::HvH2O);
    plain.AddHeatingPump("P-LOW");
    TFlatStation* other = Station("PLAIN");
    other->ResetState();
    other->SelectPump();
    EXPECT_EQ(other->Pump, nullptr);
    other->CheckPump();
    EXPECT_TRUE(errors.Items().empty());
    other->ResetStatePartly();
}

TEST_F(FlatStationEquipment, DataCheckNamesAPumpTheItemDoesNotList)
{
    TCatFlatStationItem& item = Item("FS", TCatFlatStationItem::H2OPumpHv);
    item.AddHeatingPump("P-LOW");
    item.QHWmax_ls = 0.2;
    TCalcErrors errors;
    struct TCase {
        const char* Name;
        const char* Typed;
        bool Reported;
    } cases[] = {
        {"automatic choice", "", false},
        {"a listed pump", "p-low", false},
        {"a pump not listed", "P-OTHER", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFlatStation* s = Station("FS");
        s->D_SymbolPumpHv = c.Typed;
        s->CheckData();
        auto items = errors.Items();
        ASSERT_EQ(items.size(), c.Reported ? 1u : 0u);
        if (!c.Reported) continue;
        EXPECT_EQ(items[0]->MessageId, 60108);
        EXPECT_EQ(items[0]->Name1, "P-OTHER");
        EXPECT_EQ(items[0]->Name2, "FS");
        EXPECT_EQ(items[0]->Column, 2);
    }
}

TEST_F(FlatStationEquipment, DescriptionNamesTheCatalogTypeAndPosition)
{
    std::vector<TFlatStationLookUpRow>& types = FlatStationTables().LUp_Types;
    const std::vector<TFlatStationLookUpRow> saved = types;
    types = {{0, "Stacja CO i CWU", "HvH2O"}, {1, "Stacja CWU", "H2O"}};
    TFlatStation* s = Station("");
    s->ObjectSubtype = 1;
    std::string text;
    s->GetDescription(text);
    EXPECT_EQ(text, "Stacja CWU  X=" + FloatToStrWidth(0, 2, s->Layer->ToPictureX(1000) / 100.0) +
                        "  Y=" + FloatToStrWidth(0, 2, s->Layer->ToPictureY(2000) / 100.0));
    s->ObjectSubtype = 4;
    s->GetDescription(text);
    EXPECT_EQ(text.rfind("  X=", 0), 0u) << "a type the catalog does not list has no name";
    types = saved;
}

// In a run the zone's valves go on once the flows are known, the module's pump is chosen with the
// other equipment's results and checked with the results.
TEST_F(FlatStationEquipment, TheRunPreparesTheZoneAndChoosesAndChecksThePump)
{
    TTestPumpCatalog pumps;
    pumps.Add(MakeTestPump("P-HIGH", {{"I", TestPumpParabola(8, 0, 5)}}));
    TCatFlatStationItem& item = Item("FS", TCatFlatStationItem::HvMIXH2O);
    item.KvHv = 2;
    item.AddHeatingPump("P-HIGH");
    TFlatStation* s = Station("FS");
    s->ResetState();
    ASSERT_NE(s->Module, nullptr);
    TZmieszObject& m = *s->Module;
    const double t = 60;
    m.TZmiesz = t;
    m.G2 = HeatCarrierDensity(t) / 3600 * 2;
    const double perMetre = WaterDensity(t) * 9.81 * PumpViscosityFactor(HeatCarrierViscosity(t) / WaterViscosity(t));
    m.dPpomp = 7 * perMetre;

    TCalcErrors errors;
    const auto pumpMessages = [&errors] {
        std::vector<int> ids;
        for (int id : CalcMessages(errors))
            if (id >= 60111 && id <= 60114) ids.push_back(id);
        return ids;
    };
    TSilentCalcReporter reporter;
    TCalcObject calc(*doc, reporter);
    calc.FlatStations = {s};
    calc.ApplyEquipmentResistances();
    ASSERT_NE(s->ZoneSupplyResistance, nullptr);
    ASSERT_NE(s->ZoneReturnResistance, nullptr);
    EXPECT_NEAR(s->ZoneSupplyResistance->KvValue, 2 * 1.414213562 * KvFactor, 1e-9);
    calc.EquipmentResults();
    EXPECT_EQ(s->GetPumpDisplaySymbol(), "P-HIGH");
    calc.ResultChecks();
    EXPECT_EQ(pumpMessages(), std::vector<int>{}) << "8 m against 7 m needed";
    m.dPpomp = 5 * perMetre;
    calc.ResultChecks();
    EXPECT_EQ(pumpMessages(), std::vector<int>{60114}) << "8 m against 5 m needed";
    calc.FlatStations.clear();
    s->ResetStatePartly();
}

} // namespace
