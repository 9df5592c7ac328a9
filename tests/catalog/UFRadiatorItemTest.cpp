// The underfloor radiator construction: its defaults and setters, the layer sums under the
// direction of heat flow, whether it can be calculated, its heat output through real layers and
// pipe, the copy, and the older record of project data (also a damaged one).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "datafw/CustomCat.h"
#include "catalog/DMDatStandards.h"
#include "catalogs/CatBCMat.h"
#include "catalogs/CatPipeItem.h"
#include "catalogs/CatUFRadiators.h"
#include "catalogs/DMCatBCMat.h"
#include "catalogs/DMCatPipes.h"
#include "catalogs/DMCatUFRadiators.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBInteger.h"
#include "catalogs/DatBCMatLayer.h"
#include "catalogs/UFRadiatorRoom.h"
#include "UFFloorFixture.h"
#include "foundation/HeatCarrier.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjCollection.h"
#include "foundation/ObjStream.h"
#include "tables/TabRecord.h"

namespace {

using FloorCatalogs = UFFloorCatalogs;

std::unique_ptr<TCatUFRadiatorItem> Floor()
{
    auto item = std::make_unique<TCatUFRadiatorItem>();
    MakeUFFloor(*item, "PEX");
    item->SetCat(nullptr);
    return item;
}

void WriteShort(TObjectStream& S, const std::string& Text)
{
    S.WriteByte(static_cast<uint8_t>(Text.size()));
    S.Write(Text.data(), static_cast<int64_t>(Text.size()));
}

}  // namespace

TEST(UFRadiatorItem, DefaultsAndSetters)
{
    TCatUFRadiatorItem item;
    EXPECT_EQ(item.GetTyp(), 150);
    EXPECT_EQ(item.GetLocation(), EmptyInt);
    item.SetPipeSymbol("  PEX 17  ");
    EXPECT_EQ(item.GetPipeSymbol(), "PEX 17");
    struct Case { int32_t set, read; };
    for (const Case c : {Case{2, 2}, Case{0, 0}, Case{300, EmptyInt}, Case{-1, EmptyInt}, Case{254, 254}}) {
        item.SetLocation(c.set);
        EXPECT_EQ(item.GetLocation(), c.read) << c.set;
    }
    // Without a pipe catalog nothing is found, and nothing can be calculated.
    EXPECT_EQ(item.PipeItem(), nullptr);
    EXPECT_FALSE(item.IsCalculable());
}

TEST(UFRadiatorItem, LayerSumsAndTheCalculation)
{
    FloorCatalogs catalogs;
    auto item = Floor();
    item->SetTyp(3);
    EXPECT_NEAR(item->RTop(), 0.01 / 1.05 + 0.045 / 1.2, 1e-12);
    EXPECT_EQ(item->GetTyp(), 150) << "the type word is the item's again";
    EXPECT_NEAR(item->RBottom(), 0.05 / 0.04 + 0.15 / 1.7, 1e-12);
    ASSERT_TRUE(item->IsCalculable());

    double qTop, qBottom, aTop, aBottom, tFloor, tCeiling;
    item->Calc(0, qTop, 45, 10, 20, 20, 0.15, qBottom, aTop, aBottom, tFloor, tCeiling);
    EXPECT_NEAR(qTop, 102.278, 5e-4);
    EXPECT_NEAR(qBottom, 3.73661, 5e-5);
    EXPECT_NEAR(tFloor, 29.1840, 5e-4);
    EXPECT_NEAR(tCeiling, 20.6075, 5e-4);
    EXPECT_NEAR(aTop, 11.1344, 5e-4);
    EXPECT_NEAR(aBottom, 6.15034, 5e-5);
    EXPECT_EQ(item->GetTyp(), 150);

    // A size the pipe lacks leaves everything empty.
    item->Calc(1, qTop, 45, 10, 20, 20, 0.15, qBottom, aTop, aBottom, tFloor, tCeiling);
    EXPECT_EQ(qTop, EmptyReal);
    EXPECT_EQ(tCeiling, EmptyReal);

    // The copy calculates alike and owns its own layers.
    TStreamableObject* copy = nullptr;
    item->GetCopy(copy);
    std::unique_ptr<TCatUFRadiatorItem> twin(static_cast<TCatUFRadiatorItem*>(copy));
    item.reset();
    EXPECT_EQ(twin->GetPipeSymbol(), "PEX");
    EXPECT_EQ(twin->GetLocation(), 0);
    twin->Calc(0, qTop, 45, 10, 20, 20, 0.15, qBottom, aTop, aBottom, tFloor, tCeiling);
    EXPECT_NEAR(qTop, 102.278, 5e-4);
}

TEST(UFRadiatorItem, TopLayersWithoutResistanceAreNotCalculable)
{
    FloorCatalogs catalogs;
    auto item = Floor();
    item->TopLayers().FreeAll();
    item->TopLayers().Add(UFFloorLayer("NIEMA", 0.05));
    item->SetCat(nullptr);
    EXPECT_EQ(item->RTop(), EmptyReal);
    EXPECT_FALSE(item->IsCalculable());
    double qTop, qBottom, aTop, aBottom, tFloor, tCeiling;
    item->Calc(0, qTop, 45, 10, 20, 20, 0.15, qBottom, aTop, aBottom, tFloor, tCeiling);
    EXPECT_EQ(qTop, EmptyReal);
    EXPECT_EQ(qBottom, EmptyReal);
}

TEST(UFRadiatorItem, OlderRecord)
{
    auto older = [](int16_t BottomCount) {
        auto s = std::make_unique<TObjectStream>();
        s->WriteInteger(0);
        TCustomBC0 base;
        base.SetProdSymbol("UF-OLD");
        base.Store16(*s);
        s->WriteSmallIntEx(2);      // location
        s->WriteShortInt(1);        // humidity
        s->WriteReal48(0);
        s->WriteReal48(0);
        s->WriteReal48(0.1);        // Bmin, Bmax, Bstep
        s->WriteReal48(0.3);
        s->WriteReal48(0.05);
        s->WriteSmallIntEx(EmptyInt);
        s->WriteSmallIntEx(20);
        s->WriteReal48(90);         // Lmax
        WriteShort(*s, " PEX ");
        // One top layer in the older collection form: count, limit, delta, then its record.
        s->WriteSmallIntEx(1);
        s->WriteSmallIntEx(1);
        s->WriteSmallIntEx(0);
        s->WriteSmallIntEx(TDatBCMatLayer::GetOldRegistrationCode());
        s->WriteInteger(1);
        s->WriteReal48(0.045);
        s->WriteStr("JASTRYCH");
        s->WriteByte(0);
        s->WriteByte(0);
        s->WriteWord(0);
        s->WriteSmallIntEx(BottomCount);
        s->WriteSmallIntEx(0);
        s->WriteSmallIntEx(0);
        if (BottomCount > 0) return s;  // a damaged record ends here
        s->WriteWord(0);
        for (const char* text : {"", "0.1", "0.3", "0.05", "", "20", "", "90"}) WriteShort(*s, text);
        return s;
    };
    auto s = older(0);
    s->SetPosition(0);
    TCatUFRadiatorItem item(*s, TLoad16{});
    EXPECT_EQ(s->GetPosition(), s->GetSize());
    EXPECT_EQ(item.GetSymbol(), "UF-OLD");
    EXPECT_EQ(item.GetTyp(), 150);
    EXPECT_EQ(item.GetLocation(), 2);
    EXPECT_EQ(item.GetHumCond(), 1);
    EXPECT_NEAR(item.Bmin, 0.1, 1e-9);
    EXPECT_NEAR(item.Bmax, 0.3, 1e-9);
    EXPECT_NEAR(item.Bstep, 0.05, 1e-9);
    EXPECT_EQ(item.DnMin, EmptyInt);
    EXPECT_EQ(item.DnMax, 20);
    EXPECT_NEAR(item.Lmax, 90, 1e-9);
    EXPECT_EQ(item.GetPipeSymbol(), "PEX");
    ASSERT_EQ(item.TopLayers().Count(), 1);
    EXPECT_EQ(item.BottomLayers().Count(), 0);
    EXPECT_EQ(item.ForBmin, "0.1");
    EXPECT_EQ(item.ForBstep, "0.05");
    EXPECT_EQ(item.ForDnMin, "");
    EXPECT_EQ(item.ForDnMax, "20");
    EXPECT_EQ(item.ForLmax, "90");
    EXPECT_EQ(item.CalcMethod, 0);
    EXPECT_EQ(item.ENRadiatorType, 0);
    // The layer knows its construction.
    EXPECT_EQ(static_cast<TDatBCMatLayer*>(item.TopLayers().At(0))->GetConstruction(), &item);

    // A bottom list that claims more layers than the record holds raises; nothing leaks.
    auto damaged = older(500);
    damaged->SetPosition(0);
    EXPECT_ANY_THROW(TCatUFRadiatorItem(*damaged, TLoad16{}));
}

TEST(UFRadiatorItem, RoomCalculationWithBorderZone)
{
    FloorCatalogs catalogs;
    auto item = Floor();
    TUFRoomData d;
    d.Ts = 45, d.dT = 10, d.TiTop = 20, d.TiBottom = 20, d.Dn = 17, d.B = 0.15;
    d.Mode = uemF, d.F = 10, d.Lcon = 3;
    d.BorderZone = true, d.Bb = 0.1, d.ModeB = uemF, d.Fb = 2;
    TUFRoomResults r;
    RecalcUFRoom(*item, d, r);
    EXPECT_NEAR(r.qTop, 102.278, 5e-4);
    EXPECT_NEAR(d.Qo, 10 * r.qTop, 1e-9);
    EXPECT_NEAR(d.L, 66.6667, 1e-4);
    ASSERT_GT(r.qTopb, r.qTop) << "a denser border zone gives more";
    EXPECT_NEAR(d.Lb, 20, 1e-9);
    EXPECT_NEAR(d.Qob, 2 * r.qTopb, 1e-9);
    EXPECT_NEAR(r.Qoc, d.Qo + d.Qob, 1e-9);
    EXPECT_NEAR(r.Lc, 66.6667 + 20 + 3, 1e-4);
    EXPECT_NEAR(r.Fc, 12, 1e-12);
    // Water at the mean temperature carries the total output.
    EXPECT_NEAR(r.G, r.Qoc / (HeatCarrierSpecificHeat(40) * 10), 1e-12);
    EXPECT_GT(r.dP, 0);

    // A size the pipe lacks: no output, the typed area stays, the rest and the loop are emptied.
    d.Dn = 25;
    RecalcUFRoom(*item, d, r);
    EXPECT_EQ(r.qTop, EmptyReal);
    EXPECT_EQ(d.F, 10);
    EXPECT_EQ(d.Qo, EmptyReal);
    EXPECT_EQ(d.L, EmptyReal);
    EXPECT_EQ(r.G, EmptyReal);
    EXPECT_EQ(r.dP, EmptyReal);
}

// The catalog module: its records read the current construction, run the room's calculation and
// set the room below by the floor's location.
TEST(UFRadiatorModule, RoomCalculationThroughTheRecords)
{
    FloorCatalogs catalogs;
    TDM_CatUFRadiators module(nullptr);
    auto item = Floor();
    // A value with a formula field reads as its formula gives.
    item->Bmin = 0.1;
    item->ForBmin = "0.1";
    module.LinkObject(item.get());
    EXPECT_EQ(module.ItemField("PF_PipeSymbol")->GetAsString(), "PEX");
    EXPECT_EQ(module.ItemField("PF_Bmin")->GetAsFloat(), 0.1);
    EXPECT_NEAR(module.ResField("PF_RTop")->GetAsFloat(), 0.01 / 1.05 + 0.045 / 1.2, 1e-12);
    module.ItemField("PF_Bmax")->SetAsFloat(0.3);
    EXPECT_EQ(item->Bmax, 0.3);
    // Another pipe empties the sizes it does not have.
    item->DnMin = 17;
    item->DnMax = 25;
    module.ItemField("PF_PipeSymbol")->SetAsString("PEX");
    // The EN 1264 type shows only for that method.
    for (int32_t method : {1, 0}) {
        module.ItemField("PF_CalcMethod")->SetAsInteger(method);
        module.ItemField("PF_CalcMethod")->Change();
        EXPECT_EQ(module.ItemField("PF_ENRadiatorType")->GetVisible(), method == 1);
    }
    module.ItemField("PF_PipeSymbol")->Change();
    EXPECT_EQ(item->DnMin, 17);
    EXPECT_EQ(item->DnMax, EmptyInt);
    module.ItemField("PF_PipeSymbol")->SetAsString("NONE");
    module.ItemField("PF_PipeSymbol")->Change();
    EXPECT_EQ(item->DnMin, EmptyInt);
    module.ItemField("PF_PipeSymbol")->SetAsString("PEX");

    const std::pair<const char*, double> data[] = {{"PF_Ts", 45},   {"PF_dT", 10}, {"PF_TiTop", 20},
                                                   {"PF_Tibottom", 20}, {"PF_B", 0.15}, {"PF_F", 10},
                                                   {"PF_Lcon", 3}};
    for (const auto& [name, value] : data) module.CalcField(name)->SetAsFloat(value);
    module.CalcField("PF_Dn")->SetAsInteger(17);
    module.EntryMode = uemF;
    module.RecalcUFRadiator();
    EXPECT_NEAR(module.ResField("PF_Qtop")->GetAsFloat(), 102.278, 5e-4);
    EXPECT_NEAR(module.ResField("PF_Tbottom")->GetAsFloat(), 20.6075, 5e-4);
    EXPECT_NEAR(module.CalcField("PF_L")->GetAsFloat(), 10 / 0.15, 1e-9);
    EXPECT_NEAR(module.CalcField("PF_Qo")->GetAsFloat(), 1022.78, 5e-3);
    EXPECT_NEAR(module.ResField("PF_Lc")->GetAsFloat(), 10 / 0.15 + 3, 1e-9);
    EXPECT_NEAR(module.ResField("PF_Qoc")->GetAsFloat(), 1022.78, 5e-3);
    EXPECT_GT(module.ResField("PF_G")->GetAsFloat(), 0);
    EXPECT_GT(module.ResField("PF_dP")->GetAsFloat(), 0);

    // A size the pipe lacks leaves the outputs empty.
    module.CalcField("PF_Dn")->SetAsInteger(25);
    module.RecalcUFRadiator();
    EXPECT_EQ(module.ResField("PF_Qtop")->GetAsFloat(), EmptyReal);
    EXPECT_EQ(module.ResField("PF_G")->GetAsFloat(), EmptyReal);

    // The border zone's fields show only with it, and it adds its own share.
    EXPECT_FALSE(module.CalcField("PF_Bb")->GetVisible());
    module.CalcField("PF_Dn")->SetAsInteger(17);
    module.CalcField("PF_Bb")->SetAsFloat(0.1);
    module.CalcField("PF_Fb")->SetAsFloat(2);
    module.EntryModeB = uemF;
    module.CalcField("PF_BorderZone")->SetAsBoolean(true);
    EXPECT_TRUE(module.CalcField("PF_Bb")->GetVisible());
    EXPECT_NEAR(module.ResField("PF_Fc")->GetAsFloat(), 12, 1e-9);
    EXPECT_NEAR(module.CalcField("PF_Lb")->GetAsFloat(), 20, 1e-9);

    // Without a construction nothing is calculated.
    module.UnlinkItemRecord();
    module.CalcField("PF_F")->SetAsFloat(5);
    module.RecalcUFRadiator();
    EXPECT_EQ(module.CalcField("PF_F")->GetAsFloat(), 5);
}

TEST(UFRadiatorModule, RoomBelowFollowsTheLocation)
{
    FloorCatalogs catalogs;
    TDM_CatUFRadiators module(nullptr);
    auto item = Floor();
    module.LinkObject(item.get());
    module.CalcField("PF_TiTop")->SetAsFloat(21);
    module.CalcField("PF_Tibottom")->SetAsFloat(12);
    struct Case { const char* name; int32_t location; bool common; double project; double expected; };
    const Case cases[] = {
        {"between storeys", 0, false, EmptyReal, 21},
        {"passage, nothing set", 1, false, EmptyReal, -20},
        {"ground, nothing set", 2, false, EmptyReal, 8},
        {"passage, common data", 1, true, EmptyReal, -16},
        {"passage, project's outside", 1, true, -18, -18},
        {"ground, common data", 2, true, -18, 5},
    };
    // The start-up made the common data module, its temperatures not chosen.
    ASSERT_NE(DM_DataCommon, nullptr);
    for (const Case& c : cases) {
        DM_DataCommon->PF_Te->SetAsInteger(c.common ? -16 : EmptyInt);
        DM_DataCommon->PF_Tg->SetAsInteger(c.common ? 5 : EmptyInt);
        module.ProjectOutsideTemperature = [p = c.project] { return p; };
        TCustomJwField* location = module.ItemField("PF_Location");
        location->SetAsInteger(c.location);
        location->Change();
        EXPECT_EQ(item->GetLocation(), c.location) << c.name;
        EXPECT_EQ(module.CalcField("PF_Tibottom")->GetAsFloat(), c.expected) << c.name;
        EXPECT_EQ(module.ResField("PF_Tbottom")->GetVisible(), c.location != 2) << c.name;
    }
    DM_DataCommon->PF_Te->SetAsInteger(EmptyInt);
    DM_DataCommon->PF_Tg->SetAsInteger(EmptyInt);
}

TEST(UFRadiatorModule, StartUpMakesTheModule)
{
    ASSERT_NE(DM_CatUFRadiators, nullptr);
    EXPECT_EQ(DM_CatUFRadiators->Cat->Caption, "Katalog konstrukcji grzejników podłogowych");
    // A new catalog item is a construction.
    std::unique_ptr<TCatItem> item(DM_CatUFRadiators->Cat->NewItemClass());
    EXPECT_NE(dynamic_cast<TCatUFRadiatorItem*>(item.get()), nullptr);
}

TEST(UFRadiatorModule, CurrentRecordKeepsEveryField)
{
    FloorCatalogs catalogs;
    auto item = Floor();
    item->SetProdSymbol("UF-1");
    item->SetLocation(1);
    item->Bmin = 0.1;
    item->ForBmin = "0.1";
    item->Lmax = 90;
    item->ForLmax = "90";
    item->DnMax = 20;
    item->CalcMethod = 1;
    item->ENRadiatorType = 3;
    item->ENLambdaWL = 200;
    item->ForENLambdaWL = "200";
    TDM_CatUFRadiators module(nullptr);
    TObjectStream s;
    item->Store(s);
    s.WriteInteger(12345);  // what follows the record stays where it is
    s.SetPosition(0);
    TCatUFRadiatorItem back(s);
    EXPECT_EQ(s.ReadInteger(), 12345);
    EXPECT_EQ(back.GetSymbol(), "UF-1");
    EXPECT_EQ(back.GetTyp(), 150);
    EXPECT_EQ(back.GetPipeSymbol(), "PEX");
    EXPECT_EQ(back.GetLocation(), 1);
    EXPECT_EQ(back.Bmin, 0.1);
    EXPECT_EQ(back.Lmax, 90);
    EXPECT_EQ(back.DnMax, 20);
    EXPECT_EQ(back.CalcMethod, 1);
    EXPECT_EQ(back.ENRadiatorType, 3);
    EXPECT_EQ(back.ENLambdaWL, 200);
    ASSERT_EQ(back.TopLayers().Count(), 2);
    ASSERT_EQ(back.BottomLayers().Count(), 2);
    // The layers keep their thickness formulas; their derived data comes back on refreshing.
    back.RefreshDerivedData();
    EXPECT_NEAR(back.RTop(), item->RTop(), 1e-12);
    EXPECT_NEAR(back.RBottom(), item->RBottom(), 1e-12);
}

// The layer tables show the current construction's layers: none without one, no row inserted,
// a deleted row frees its layer, and the rows read through the materials' layer record.
TEST(UFRadiatorModule, LayerTablesFollowTheCurrentConstruction)
{
    FloorCatalogs catalogs;
    TDM_CatUFRadiators module(nullptr);
    TDBTabData& top = *module.TD_MatLayersTop;
    TDBTabData& bottom = *module.TD_MatLayersBottom;
    EXPECT_EQ(top.GetCount(), 0);
    EXPECT_FALSE(top.DoDelRow(0));

    auto item = Floor();
    module.LinkObject(item.get());
    ASSERT_EQ(top.GetCount(), 2);
    ASSERT_EQ(bottom.GetCount(), 2);
    std::string line;
    bottom.GetLine(1, line);
    EXPECT_NE(line.find("STROP"), std::string::npos) << line;
    EXPECT_FALSE(top.DoInsRow(0));
    EXPECT_EQ(item->TopLayers().Count(), 2);
    EXPECT_FALSE(top.DoDelRow(2));
    EXPECT_TRUE(top.DoDelRow(0));
    ASSERT_EQ(item->TopLayers().Count(), 1);
    EXPECT_EQ(top.GetCount(), 1);
    top.GetLine(0, line);
    EXPECT_NE(line.find("JASTRYCH"), std::string::npos) << line;

    module.UnlinkItemRecord();
    EXPECT_EQ(top.GetCount(), 0);
    EXPECT_EQ(bottom.GetCount(), 0);
}

// Readying the room's calculation: refused without a construction or with one that lacks its
// pipe; a size the pipe lacks becomes its first size and the room is calculated.
TEST(UFRadiatorModule, PreparingTheRoomCalculation)
{
    FloorCatalogs catalogs;
    TDM_CatUFRadiators module(nullptr);
    EXPECT_FALSE(module.PrepareRoomCalculation());
    auto item = Floor();
    module.LinkObject(item.get());
    const std::pair<const char*, double> data[] = {{"PF_Ts", 45},       {"PF_dT", 10}, {"PF_TiTop", 20},
                                                   {"PF_Tibottom", 20}, {"PF_B", 0.15}, {"PF_F", 10}};
    for (const auto& [name, value] : data) module.CalcField(name)->SetAsFloat(value);
    module.EntryMode = uemF;
    module.CalcField("PF_Dn")->SetAsInteger(25);
    ASSERT_TRUE(module.PrepareRoomCalculation());
    EXPECT_EQ(module.CalcField("PF_Dn")->GetAsInteger(), 17);
    EXPECT_NEAR(module.ResField("PF_Qtop")->GetAsFloat(), 102.278, 1e-3);

    item->SetPipeSymbol("NONE");
    EXPECT_FALSE(module.PrepareRoomCalculation());
}
