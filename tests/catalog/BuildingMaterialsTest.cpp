// Building materials and construction layers: the material answers (λ, δ, R, Z by humidity
// condition, air layers by construction type and U-value standard), their records, and the
// layer's values computed from its material and its construction.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "datafw/CatLookUp.h"
#include "catalog/CatItemForm.h"
#include "datafw/CustomCat.h"
#include "catalog/DMDatStandards.h"
#include "catalogs/CatBCMat.h"
#include "catalogs/CatItemModels.h"
#include "catalogs/DMCatBCMat.h"
#include "catalogs/DatBCMatLayer.h"
#include "catalogs/FCatBCMatItem.h"
#include "common/TestUtil.h"
#include "datafw/JwTabsExt.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBNumeric.h"
#include "datafw/LookUp.h"
#include "foundation/FileVerInfo.h"
#include "foundation/TextToValue.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrTables.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The three material modules made as the start-up makes them, with the project's standards.
struct BCMatModules {
    // First, so that it outlives the shared module that reads it.
    TDM_DatStandards Standards{nullptr};
    TDM_CatBCMatLam Lam{nullptr};
    TDM_CatBCMatR R{nullptr};
    TDM_CatBCMat Shared{nullptr};

    BCMatModules() { Shared.SetStandards(&Standards); }

    TCatBCMatLamItem* AddLam(const std::string& Symbol, double LamSW, double DeltaSW = EmptyReal)
    {
        auto* item = new TCatBCMatLamItem;
        item->SetProdSymbol(Symbol);
        item->LamSW = LamSW;
        item->DeltaSW = DeltaSW;
        Lam.Cat->AddItem(item, true);
        return item;
    }
    TCatBCMatRItem* AddR(const std::string& Symbol, double RSW, double D = EmptyReal)
    {
        auto* item = new TCatBCMatRItem;
        item->SetProdSymbol(Symbol);
        item->RSW = RSW;
        item->D = D;
        R.Cat->AddItem(item, true);
        return item;
    }
};

template <class T>
std::unique_ptr<T> BCMatAs(std::unique_ptr<TStreamableObject> Object)
{
    auto* typed = dynamic_cast<T*>(Object.get());
    if (!typed) return nullptr;
    Object.release();
    return std::unique_ptr<T>(typed);
}

}  // namespace

TEST(BuildingMaterials, MaterialAnswersByHumidityCondition)
{
    TCatBCMatLamItem lam;
    lam.LamSW = 0.04;
    lam.DeltaSW = 20;
    TCatBCMatRItem r;
    r.RSW = 0.5;
    r.D_RW = 0.6;
    r.RPSW = 20;
    r.D = 0.1;
    struct Case {
        const char* What;
        double Got;
        double Expected;
    } cases[] = {
        // No humid λ entered: the humid condition falls back to the normal one.
        {"lam R humid", lam.GetR(15, 1, 0.1, nullptr, -1), 2.5},
        {"lam R normal", lam.GetR(15, 0, 0.1, nullptr, -1), 2.5},
        {"lam Z normal", lam.GetRp(15, 0, 0.1, nullptr, -1), 5000},
        {"lam R unknown condition", lam.GetR(15, 2, 0.1, nullptr, -1), EmptyReal},
        {"lam Z unknown condition", lam.GetRp(15, 2, 0.1, nullptr, -1), EmptyReal},
        {"lam R without thickness", lam.GetR(15, 0, EmptyReal, nullptr, -1), EmptyReal},
        {"R normal", r.GetR(15, 0, 5, nullptr, -1), 0.5},
        {"R humid", r.GetR(15, 1, 5, nullptr, -1), 0.6},
        {"R any other condition reads normal", r.GetR(15, 7, 5, nullptr, -1), 0.5},
        {"R unset condition", r.GetR(15, EmptyInt, 5, nullptr, -1), EmptyReal},
        {"R delta = D / Z", r.GetDelta(0), 0.1 / 20 * 1e6},
        {"R humid Z falls back", r.GetRp(15, 1, 5, nullptr, -1), 20},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.Got, c.Expected, 1e-9) << c.What;

    TCatBCMatLamItem zero;
    zero.LamSW = 0;
    EXPECT_EQ(zero.GetR(15, 0, 0.1, nullptr, -1), EmptyReal) << "λ 0 divides nothing";
    r.D = EmptyReal;
    EXPECT_EQ(r.GetDelta(0), EmptyReal) << "no fixed thickness, no δ";
}

TEST(BuildingMaterials, AirLayersByConstructionTypeAndStandard)
{
    BCMatModules m;
    TCatBCMatWPItem still;
    TCatBCMatWPSWItem slightly;
    TCatBCMatWPDWItem well;
    struct Case {
        const char* What;
        int32_t UNorm;
        int32_t Type;
        double D;
        double Expected;
    } cases[] = {
        {"external wall, set A, interpolated", 1, 15, 0.012, 0.158},
        {"external wall, set A, beyond the last point", 1, 15, 0.5, 0.18},
        {"external wall, set A, no thickness", 1, 15, 0, 0},
        {"roof, set A, clamped upwards row", 1, 4, 1, 0.16},
        {"floor on the ground, set B", 0, 5, 0.045, 0.215},
        {"ceiling downwards, set B, a point", 0, 7, 0.02, 0.18},
        {"other standard ids use set B", 2, 13, 0.02, 0.17},
    };
    EXPECT_EQ(m.Shared.PF_UNorm->GetAsInteger(), 1) << "the standards module's default";
    for (const Case& c : cases) {
        m.Shared.PF_UNorm->SetAsInteger(c.UNorm);
        EXPECT_EQ(m.Standards.PF_UNorm->GetAsInteger(), c.UNorm) << "kept by the standards module";
        EXPECT_NEAR(still.GetR(c.Type, 0, c.D, nullptr, -1), c.Expected, 1e-12) << c.What;
        EXPECT_NEAR(slightly.GetR(c.Type, 0, c.D, nullptr, -1), c.Expected / 2, 1e-12) << c.What;
        EXPECT_EQ(well.GetR(c.Type, 0, c.D, nullptr, -1), 0.00001) << c.What;
    }
    // Types without a heat-flow direction (a door, the floor radiator's own type) have no row.
    for (int32_t type : {0, 3, 150, EmptyInt}) {
        EXPECT_EQ(still.GetR(type, 0, 0.02, nullptr, -1), EmptyReal) << type;
        EXPECT_EQ(slightly.GetR(type, 0, 0.02, nullptr, -1), EmptyReal) << type;
    }
    EXPECT_NEAR(still.GetRp(15, 0, 0.072, nullptr, -1), 100, 1e-9);
    EXPECT_EQ(still.GetDelta(0), 720);
    EXPECT_EQ(still.GetTyp(), 19);
    EXPECT_EQ(slightly.GetTyp(), 20);
    EXPECT_EQ(well.GetTyp(), 21);
    EXPECT_EQ(well.GetSymbol(), "ВОЗ.ПРОС.ХВ");
    EXPECT_EQ(slightly.GetDisplaySymbol(), "ВОЗ.ПРОС.СВ.");
    EXPECT_TRUE(still.GetPredefinied());
    EXPECT_FALSE(still.CanEdit());
}

TEST(BuildingMaterials, FixedThicknessModelTextsAndSymbolLength)
{
    TCatBCMatLamItem lam;
    lam.LamSW = 0.5;
    EXPECT_FALSE(lam.HasFixedThickness());
    EXPECT_EQ(lam.GetLayerThickness(0.2), 0.2);
    lam.D = 0.05;
    EXPECT_TRUE(lam.HasFixedThickness());
    EXPECT_EQ(lam.GetLayerThickness(0.2), 0.05);
    EXPECT_EQ(lam.GetMaxSymbolLength(), 10);

    lam.SetModelSymbol("MODEL");
    EXPECT_EQ(lam.GetDisplaySymbol(), "MODEL") << "no symbol of its own";
    lam.GetModel()->SetHasData(true);
    TCatMatGBXMLData* data = lam.GetModel()->GetMatData();
    ASSERT_NE(data, nullptr);
    data->Text1 = "A";
    data->Text2 = "B";
    EXPECT_EQ(lam.GetDescription(), "B A");
    data->Text1.clear();
    EXPECT_EQ(lam.GetDescription(), "B");
    lam.SetDescription("Own");
    EXPECT_EQ(lam.GetDescription(), "Own");
}

TEST(BuildingMaterials, RecordsKeepTheModelOnlyWithTheFormatFlag)
{
    TCatBCMatLamItem lam;
    lam.SetProdSymbol("CEGLA");
    lam.SetCatSymbol("  K-12 ");
    lam.LamSW = 0.77;
    lam.D_LamW = 0.9;
    lam.DeltaSW = 15;
    lam.Ro = 1800;
    lam.D = 0.25;
    lam.SetRoughness(3);
    lam.SetModelSymbol("M1");
    lam.GetModel()->SetThickness(0.3);
    lam.GetModel()->SetHasData(true);
    lam.GetModel()->GetMatData()->Text2 = "Desc";
    lam.SetVisible(false);
    for (uint8_t flag : {0, 1}) {
        TObjectStream s;
        s.ExtFlag = flag;
        s.Put(lam);
        s.SetPosition(0);
        auto back = BCMatAs<TCatBCMatLamItem>(s.Get());
        ASSERT_TRUE(back) << int(flag);
        EXPECT_EQ(s.GetPosition(), s.GetSize()) << int(flag);
        EXPECT_EQ(back->GetSymbol(), "CEGLA");
        EXPECT_EQ(back->GetCatSymbol(), "K-12");
        EXPECT_EQ(back->D_LamW, 0.9);
        EXPECT_EQ(back->DeltaSW, 15);
        EXPECT_EQ(back->Ro, 1800);
        EXPECT_EQ(back->D, 0.25);
        EXPECT_EQ(back->GetRoughness(), 3);
        EXPECT_TRUE(back->GetFVisible()) << "a homogeneous material read is made visible";
        EXPECT_EQ(back->GetModel() != nullptr, flag == 1);
        if (flag) {
            EXPECT_EQ(back->GetModelSymbol(), "M1");
            EXPECT_EQ(back->GetModel()->GetThickness(), 0.3);
            EXPECT_EQ(back->GetDescription(), "Desc");
        }
    }
    // Any data byte other than 0 says a data object follows.
    TObjectStream s;
    s.WriteInteger(0);
    s.WriteByte(2);
    s.WriteInteger(0);
    s.WriteStr("A");
    s.WriteStr("B");
    s.WriteStr("SYM");
    s.WriteDouble(0.04);
    s.SetPosition(0);
    TCatMatItemModel model(s);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    ASSERT_TRUE(model.HasData());
    EXPECT_EQ(model.GetMatData()->Text2, "B");
    EXPECT_EQ(model.GetProdSymbol(), "SYM");
    EXPECT_EQ(model.GetThickness(), 0.04);
}

TEST(BuildingMaterials, CopiesTakeEveryFieldAndTheModel)
{
    TCatBCMatLamItem lam;
    lam.SetProdSymbol("CEGLA");
    lam.SetCatSymbol("K-1");
    lam.SetTyp(2);
    lam.SetRoughness(4);
    lam.SetDataSource(5);
    lam.LamSW = 0.77;
    lam.D_DeltaW = 7;
    lam.AbsS = 0.6;
    lam.D = 0.25;
    lam.SetModelSymbol("M");
    TStreamableObject* copy = nullptr;
    lam.GetCopy(copy);
    std::unique_ptr<TCatBCMatLamItem> c(dynamic_cast<TCatBCMatLamItem*>(copy));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetSymbol(), "CEGLA");
    EXPECT_EQ(c->GetCatSymbol(), "K-1");
    EXPECT_EQ(c->GetTyp(), 2);
    EXPECT_EQ(c->GetRoughness(), 4);
    EXPECT_EQ(c->GetDataSource(), 5);
    EXPECT_EQ(c->LamSW, 0.77);
    EXPECT_EQ(c->D_DeltaW, 7);
    EXPECT_EQ(c->AbsS, 0.6);
    EXPECT_EQ(c->D, 0.25);
    ASSERT_NE(c->GetModel(), nullptr);
    EXPECT_NE(c->GetModel(), lam.GetModel()) << "the copy owns a model of its own";
    EXPECT_EQ(c->GetModelSymbol(), "M");
    // A source without a model leaves none in the target.
    lam.FreeDatModel();
    TStreamableObject* target = c.get();
    lam.GetCopy(target);
    EXPECT_EQ(c->GetModel(), nullptr);

    TDatBCMatLayer layer;
    layer.D_ForD = "0.2";
    layer.SetD_D(0.2);
    layer.SetModelSymbol("L");
    layer.SetD_State(1);
    TStreamableObject* layerCopy = nullptr;
    layer.GetCopy(layerCopy);
    std::unique_ptr<TDatBCMatLayer> lc(dynamic_cast<TDatBCMatLayer*>(layerCopy));
    ASSERT_TRUE(lc);
    EXPECT_EQ(lc->D_ForD, "0.2");
    EXPECT_EQ(lc->GetD_D(), 0.2);
    EXPECT_EQ(lc->GetModelSymbol(), "L");
    EXPECT_EQ(lc->GetD_State(), 1);
}

TEST(BuildingMaterials, OlderRecords)
{
    TCatBCMatLamItem lam;
    lam.SetProdSymbol("STARY");
    lam.LamSW = 0.5;
    lam.Ro = 1200;
    lam.D = 0.02;
    TCatBCMatRItem r;
    r.SetProdSymbol("STR");
    r.RSW = 0.4;
    r.D_RW = 0.3;
    r.D = 0.12;
    TObjectStream s;
    s.Put16(lam);
    s.Put16(r);
    s.SetPosition(0);
    auto lamBack = BCMatAs<TCatBCMatLamItem>(s.Get16());
    auto rBack = BCMatAs<TCatBCMatRItem>(s.Get16());
    ASSERT_TRUE(lamBack && rBack);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    EXPECT_EQ(lamBack->GetSymbol(), "STARY");
    EXPECT_NEAR(lamBack->LamSW, 0.5, 1e-12);
    // The humid λ is written as the effective one.
    EXPECT_NEAR(lamBack->D_LamW, 0.5, 1e-12);
    EXPECT_NEAR(lamBack->Ro, 1200, 1e-9);
    EXPECT_TRUE(lamBack->GetPredefinied());
    EXPECT_EQ(lamBack->GetTyp(), EmptyInt);
    EXPECT_NEAR(rBack->RSW, 0.4, 1e-12);
    EXPECT_NEAR(rBack->D_RW, 0.3, 1e-12);
    EXPECT_NEAR(rBack->D, 0.12, 1e-12);
}

TEST(BuildingMaterialLayers, ValuesFromTheMaterialAndTheConstruction)
{
    BCMatModules m;
    m.AddLam("CEGLA", 0.2, 10);
    TDatBCMatLayer layer;
    layer.SetD_DisplaySymbol(" CEGLA ");
    layer.SetD_D(0.1);
    layer.D_ForD = "0.1";
    ASSERT_TRUE(layer.ResolveMaterial());
    EXPECT_EQ(layer.GetD_DisplaySymbol(), "CEGLA");
    EXPECT_NEAR(layer.GetR(), 0.5, 1e-12);
    EXPECT_NEAR(layer.GetRp(), 10000, 1e-9);
    EXPECT_NEAR(layer.GetSd(), 7.2, 1e-12);
    EXPECT_NEAR(layer.GetMi(), 72, 1e-12);
    EXPECT_NEAR(layer.GetLambda(), 0.2, 1e-12);
    EXPECT_NEAR(layer.GetLambdaEq(), 0.2, 1e-12);
    EXPECT_EQ(layer.GetDInt(), 10000);
    EXPECT_EQ(layer.GetLambdacor(), 1000000) << "no corrected resistance";
    EXPECT_EQ(layer.GetState(), 0) << "designed without a construction";

    // A construction gives its type and humidity condition.
    TCustomBC0 construction;
    construction.SetHumCond(2);
    construction.SetTyp(5);
    layer.Owner = &construction;
    EXPECT_EQ(layer.GetR(), EmptyReal) << "an unknown humidity condition gives no R";
    construction.SetExisting(true);
    EXPECT_EQ(layer.GetState(), 1);
    layer.SetD_State(0);
    EXPECT_EQ(layer.GetState(), 0);
}

TEST(BuildingMaterialLayers, MaterialEdgeCases)
{
    BCMatModules m;
    m.AddLam("NODELTA", 0.5);
    TCatBCMatRItem* plate = m.AddR("PLYTA", 0.25);
    TCatBCMatLamItem* fixed = m.AddLam("FIX", 1.0);
    fixed->D = 0.05;
    TCatBCMatLamItem* modelled = m.AddLam("MOD", 0.04);
    modelled->SetModelSymbol("GB-7");

    TDatBCMatLayer noDelta;
    noDelta.SetD_DisplaySymbol("NODELTA");
    EXPECT_EQ(noDelta.GetMi(), 9999999);

    TDatBCMatLayer unknown;
    unknown.SetD_DisplaySymbol("NIEMA");
    EXPECT_EQ(unknown.GetMi(), EmptyReal);
    EXPECT_EQ(unknown.GetR(), EmptyReal);
    EXPECT_EQ(unknown.GetMaterial(), nullptr);

    // Found in the R catalog through the λ catalog's link; λ equivalent from D and R.
    TDatBCMatLayer r;
    r.SetD_DisplaySymbol("PLYTA");
    r.SetD_D(0.05);
    EXPECT_EQ(r.GetMaterial(), plate);
    EXPECT_NEAR(r.GetLambdaEq(), 0.05 / 0.25, 1e-12);
    EXPECT_EQ(plate->UserCount(), 1);

    const std::string separator = FormatSettings.DecimalSeparator;
    FormatSettings.DecimalSeparator = ",";
    TDatBCMatLayer thick;
    thick.SetD_DisplaySymbol("FIX");
    const std::string formula = thick.D_ForD;
    FormatSettings.DecimalSeparator = separator;
    EXPECT_EQ(formula, "0,0500");
    thick.SetD_D(0.3);
    EXPECT_EQ(thick.GetD_D(), 0.05);
    EXPECT_EQ(thick.GetD(), 0.05);

    TDatBCMatLayer byModel;
    byModel.SetModelSymbol("GB-7");
    byModel.SetD_DisplaySymbol("OTHER");
    EXPECT_EQ(byModel.GetMaterial(), modelled);
    EXPECT_EQ(byModel.GetDisplaySymbol(), "MOD");
}

TEST(BuildingMaterialLayers, AirLayerFollowsItsConstruction)
{
    BCMatModules m;
    auto* air = new TCatBCMatWPItem;
    m.Lam.Cat->AddItem(air, true);
    TDatBCMatLayer layer;
    layer.SetD_DisplaySymbol("ВОЗ.ПРОС");
    layer.SetD_D(0.02);
    // Without a construction: an external wall (horizontal heat flow), normal conditions.
    EXPECT_NEAR(layer.GetR(), 0.175, 1e-12);
    EXPECT_EQ(layer.GetTyp(), 19);
    TCustomBC0 floor;
    floor.SetTyp(5);
    layer.Owner = &floor;
    EXPECT_NEAR(layer.GetR(), 0.18, 1e-12) << "a floor on the ground: downwards";
    EXPECT_NEAR(layer.GetMi(), 1, 1e-12);
    // An air layer keeps no users: the layer finds it anew and never holds on to a freed one.
    m.Lam.Cat->FreeItem(air);
    EXPECT_EQ(layer.GetR(), EmptyReal);
    EXPECT_EQ(layer.GetMaterial(), nullptr);
    layer.Owner = nullptr;

    // A material of the user's keeps the layer as a user and tells it when it goes.
    TCatBCMatLamItem* brick = m.AddLam("CEGLA", 0.5);
    TDatBCMatLayer used;
    used.SetD_DisplaySymbol("CEGLA");
    ASSERT_EQ(used.GetMaterial(), brick);
    EXPECT_TRUE(brick->HasUser(&used));
    m.Lam.Cat->FreeItem(brick);
    EXPECT_EQ(used.GetMaterial(), nullptr);
}

TEST(BuildingMaterialLayers, RecordsAndTheMaterialMark)
{
    BCMatModules m;
    TCatBCMatLamItem* lam = m.AddLam("CEGLA", 0.77);
    lam->SetSecondSymbol("Cegła");
    TDatBCMatLayer layer;
    layer.SetD_DisplaySymbol("CEGLA");
    layer.D_ForD = "0.12";
    layer.Id = 4;
    layer.SetD_Remarks("uwaga");
    ASSERT_EQ(layer.GetMaterial(), lam);
    EXPECT_EQ(lam->Flags & (1u << 9), 0u);
    TObjectStream s;
    s.Put(layer);
    EXPECT_NE(lam->Flags & (1u << 9), 0u) << "the material is marked before the layer is written";
    s.SetPosition(0);
    auto back = BCMatAs<TDatBCMatLayer>(s.Get());
    ASSERT_TRUE(back);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    EXPECT_EQ(back->Id, 4);
    EXPECT_EQ(back->D_ForD, "0.12");
    EXPECT_EQ(back->GetD_Remarks(), "uwaga");
    // The stored symbol line names the material: its display symbol comes back.
    EXPECT_EQ(back->GetD_DisplaySymbol(), "Cegła");

    // The older record: number, Real48 thickness, symbol, short formula (empty), short remarks.
    TObjectStream old;
    old.WriteInteger(9);
    old.WriteReal48(0.12);
    old.WriteStr("CEGLA");
    old.WriteByte(0);
    old.WriteByte(2);
    old.Write("ok", 2);
    old.SetPosition(0);
    TDatBCMatLayer older(old, TLoad16{});
    EXPECT_EQ(old.GetPosition(), old.GetSize());
    EXPECT_EQ(older.Id, 9);
    EXPECT_EQ(older.D_ForD, "0.1200");
    EXPECT_EQ(older.GetD_Remarks(), "ok");
    EXPECT_EQ(older.GetD_State(), 0);
    EXPECT_EQ(older.Rcor, 0);
    EXPECT_NEAR(older.GetR(), 0.12 / 0.77, 1e-9);
}

TEST(BuildingMaterialModules, AnEmptyLambdaFileHoldsTheThreeAirLayers)
{
    BCMatModules m;
    m.Lam.DataFolder = TempPath("bcmat-empty");
    ForceDirectories(m.Lam.DataFolder);
    {
        TCat file(nullptr);
        file.GetCollection();
        ASSERT_TRUE(file.SaveToFile(m.Lam.DataFolder + "/Materialy_Lambda.mla", BCMatLamFileVerInfo()));
    }
    m.Shared.EnsureLoaded();
    ASSERT_EQ(m.Lam.Cat->GetCount(), 3);
    int32_t types = 0;
    for (int32_t i = 0; i < 3; ++i) {
        auto* air = dynamic_cast<TCatBCMatItem0*>(m.Lam.Cat->GetItem(i));
        ASSERT_NE(air, nullptr);
        EXPECT_TRUE(air->IsAirLayer());
        types += air->GetTyp();
    }
    EXPECT_EQ(types, 19 + 20 + 21);
    EXPECT_NE(m.Shared.FindBySymbol("ВОЗ.ПРОС"), nullptr);
}

TEST(BuildingMaterialModules, ResistanceFactorIsWrittenThroughDelta)
{
    BCMatModules m;
    TCatBCMatLamItem* lam = m.AddLam("CEGLA", 0.77, 36);
    m.Lam.R_CatItem->LinkObject(lam);
    TCustomFloatField& miSW = *m.Lam.PF_MiSW;
    TCustomFloatField& miW = *m.Lam.PF_MiW;
    EXPECT_NEAR(miSW.GetAsFloat(), 20, 1e-12);
    EXPECT_EQ(miW.GetOwnAsFloat(), EmptyReal) << "no humid δ entered";
    EXPECT_NEAR(miW.GetAsFloat(), 20, 1e-12) << "the default follows the δ shown";
    for (double mi : {0.0, 10000000.0}) {
        miSW.SetAsFloat(mi);
        EXPECT_EQ(lam->DeltaSW, 7.200000720000072e-5) << mi;
        EXPECT_EQ(miSW.GetAsFloat(), 9999999) << mi;
    }
    miSW.SetAsFloat(72);
    EXPECT_NEAR(lam->DeltaSW, 10, 1e-12);
    miW.SetAsFloat(144);
    EXPECT_NEAR(lam->D_DeltaW, 5, 1e-12);
    miSW.SetAsFloat(EmptyReal);
    EXPECT_EQ(lam->DeltaSW, EmptyReal);
    EXPECT_EQ(miSW.GetAsFloat(), EmptyReal);
}

TEST(BuildingMaterialModules, FieldChecks)
{
    BCMatModules m;
    TCatBCMatLamItem* lam = m.AddLam("CEGLA", 0.5);
    TCatBCMatRItem* plate = m.AddR("PLYTA", 0.5);
    m.Lam.R_CatItem->LinkObject(lam);
    TCustomJwField* lamW = m.Lam.Field("LamW");
    EXPECT_EQ(lamW->CheckText("0.49999", false, false), 0) << "within the tolerance";
    EXPECT_NE(lamW->CheckText("0.4", false, false), 0);
    EXPECT_EQ(CheckResult->GetText(), LoadStr(1590));
    EXPECT_EQ(lamW->CheckText("0.6", false, false), 0);

    m.R.R_CatItem->LinkObject(plate);
    TCustomJwField* rW = m.R.Field("RW");
    EXPECT_EQ(rW->CheckText("0.50001", false, false), 0);
    EXPECT_NE(rW->CheckText("0.6", false, false), 0);
    EXPECT_EQ(CheckResult->GetText(), LoadStr(1591));

    // The R catalog hangs on the λ catalog: one symbol for both.
    EXPECT_NE(m.R.PF_Symbol->CheckText("CEGLA", false, false), 0);
    EXPECT_NE(CheckResult->GetText().find("уже есть элемент"), std::string::npos) << CheckResult->GetText();
    EXPECT_EQ(m.R.Cat->MaxSymbolLength, 10);

    // The symbol's hint: the symbol, the description and the two values with their units.
    lam->SetDescription("Cegła");
    m.Lam.R_CatItem->LinkObject(lam);
    const std::string hint = m.Lam.SymbolValueHint();
    EXPECT_EQ(hint.rfind("!BCEGLA!b\r\nCegła\r\n\r\n", 0), 0u) << hint;
    EXPECT_NE(hint.find(": 0.5000 Вт/(м·K)\r\n"), std::string::npos) << hint;
    m.Lam.R_CatItem->LinkObjectQuiet(nullptr);
    m.R.R_CatItem->LinkObjectQuiet(nullptr);
    EXPECT_EQ(m.R.PF_Symbol->CheckText("NOWA", false, false), 0);
}

TEST(BuildingMaterialModules, LayerRecord)
{
    BCMatModules m;
    TCatBCMatLamItem* lam = m.AddLam("CEGLA", 0.2, 10);
    TDatBCMatLayer layer;
    layer.D_ForD = "0.1";
    m.Shared.R_MatLayer->LinkObject(&layer);
    TCustomJwField* symbol = m.Shared.PF_LayerSymbol;
    EXPECT_NE(symbol->CheckText("NIEMA", false, false), 0);
    const std::string text = CheckResult->GetText();
    EXPECT_NE(text.find("Каталог строительных материалов"), std::string::npos) << text;
    EXPECT_NE(text.find("NIEMA"), std::string::npos) << text;
    EXPECT_EQ(text.rfind("Поле '", 0), 0u) << text;
    EXPECT_EQ(m.Shared.LUp_UsedMat->ChosenCount(), 0);
    EXPECT_EQ(symbol->CheckText("cegla", false, false), 0);
    ASSERT_EQ(m.Shared.LUp_UsedMat->ChosenCount(), 1);
    EXPECT_EQ(m.Shared.LUp_UsedMat->ChosenItem(0), lam);

    symbol->SetAsString("CEGLA");
    EXPECT_EQ(layer.GetMaterial(), lam);
    // The derived data: the thickness formula is evaluated by the record.
    layer.Recompute();
    EXPECT_NEAR(layer.GetD_D(), 0.1, 1e-12);
    EXPECT_NEAR(m.Shared.R_MatLayer->FieldByName("PF_LayerR")->GetAsFloat(), 0.5, 1e-12);
    EXPECT_NEAR(m.Shared.R_MatLayer->FieldByName("PF_LayerMi")->GetAsFloat(), 72, 1e-12);
    m.Shared.R_MatLayer->LinkObjectQuiet(nullptr);
}

TEST(BuildingMaterialModules, LookUpsAndOuterSurfaces)
{
    BCMatModules m;
    EXPECT_EQ(m.Shared.LUp_MatTypes->FindItemById(22), nullptr);
    EXPECT_NE(m.Shared.LUp_MatTypes->FindItemById(21), nullptr);
    EXPECT_EQ(m.Shared.LUp_BCTypes->FindItemById(17), nullptr);
    EXPECT_EQ(m.Shared.LUp_ExternalSurfaceMat->Count(), 173);

    TCustomLookUpItem* aluminium = m.Shared.LUp_ExternalSurfaceMat->FindItemById(2);
    ASSERT_NE(aluminium, nullptr);
    m.Shared.R_ExternalSurfaceMatCollumns->LinkObject(aluminium);
    EXPECT_NEAR(m.Shared.PF_Emis->GetAsFloat(), 0.05, 1e-12);
    EXPECT_EQ(m.Shared.PF_Emis->GetText(), "0.04 .. 0.06");
    EXPECT_NEAR(m.Shared.PF_SolAbs->GetAsFloat(), 0.5, 1e-12);
    EXPECT_EQ(m.Shared.PF_Caption->GetAsString(), "Aluminium pierwotne");
    m.Shared.R_ExternalSurfaceMatCollumns->LinkObjectQuiet(nullptr);

    const TSurfaceEmission none = SurfaceEmission("||");
    EXPECT_EQ(none.Emissivity, EmptyReal);
    EXPECT_EQ(none.Absorption, EmptyReal);
    const TSurfaceEmission ebonite = SurfaceEmission("||0,8");
    EXPECT_EQ(ebonite.Emissivity, EmptyReal);
    EXPECT_NEAR(ebonite.Absorption, 0.8, 1e-12);
}

TEST(BuildingMaterialModules, CopyingAnotherMaterialKeepsTheHeader)
{
    BCMatModules m;
    TCatBCMatLamItem* source = m.AddLam("ZRODLO", 0.9, 12);
    source->D_LamW = 1.1;
    source->Ro = 2000;
    source->D = 0.02;
    source->SetTyp(5);
    TCatBCMatLamItem* target = m.AddLam("CEL", 0.1);
    target->SetDescription("Opis");
    target->SetProducer("FIRMA");
    target->SetCatSymbol("K1");
    m.Lam.R_CatItem->LinkObject(target);
    EXPECT_FALSE(m.Lam.TakeDataOfMaterial("\n\n")) << "cancelled";
    EXPECT_FALSE(m.Lam.TakeDataOfMaterial("PLYTA")) << "no such material";
    ASSERT_TRUE(m.Lam.TakeDataOfMaterial("ZRODLO"));
    EXPECT_EQ(target->LamSW, 0.9);
    EXPECT_EQ(target->D_LamW, 1.1);
    EXPECT_EQ(target->DeltaSW, 12);
    EXPECT_EQ(target->Ro, 2000);
    EXPECT_EQ(target->D, 0.02);
    EXPECT_EQ(target->GetTyp(), 5);
    EXPECT_EQ(target->GetSymbol(), "CEL");
    EXPECT_EQ(target->GetDescription(), "Opis");
    EXPECT_EQ(target->GetProducer(), "FIRMA");
    EXPECT_EQ(target->GetCatSymbol(), "K1");
    m.Lam.R_CatItem->LinkObjectQuiet(nullptr);
}

TEST(BuildingMaterialModules, ItemForms)
{
    BCMatModules m;
    TCatBCMatLamItem* lam = m.AddLam("CEGLA", 0.77, 36);
    lam->SetDescription("Cegła pełna");
    lam->Ro = 1800;
    lam->CW = 0.88;
    TCatBCMatRItem* plate = m.AddR("PLYTA", 0.25, 0.05);
    plate->RPSW = 40;
    TForm host{nullptr};
    host.SetBounds(0, 0, 717, 420);
    const struct {
        TDM_CatBCMatCustom* Module;
        TCatItem* Item;
        const char* Caption;
        const char* Shot;
    } cases[] = {{&m.Lam, lam, "Charakterystyka materiału jednorodnego", "bcmat_lam_item_form.png"},
                 {&m.R, plate, "Charakterystyka warstwy o budowie niejednorodnej", "bcmat_r_item_form.png"}};
    for (const auto& c : cases) {
        TCustomCatItemForm0* form = nullptr;
        c.Module->Cat->DisplayMode = cdmViewItems;
        c.Module->Cat->OnGetFormEx(&host, cdmViewItems, c.Item, form);
        auto* f = dynamic_cast<TF_CatBCMatItem*>(form);
        ASSERT_NE(f, nullptr) << c.Caption;
        EXPECT_EQ(f->GetCaption(), c.Caption);
        EXPECT_EQ(f->Tag, c.Item->RegistrationCode());
        f->SetParent(&host);
        f->SetBounds(0, 0, 717, 420);
        c.Module->Cat->OnItemSelChange(c.Module->Cat, c.Item, false);
        EXPECT_TRUE(f->Btn_CopyData->GetVisible());
        EXPECT_FALSE(f->JwTabSet->GetVisible());
        TBitmap shot;
        f->PaintTo(shot);
        shot.SaveToFile(ScreenshotPath(c.Shot));
        // The same form serves the next item of its kind.
        TCustomCatItemForm0* again = form;
        c.Module->Cat->OnGetFormEx(&host, cdmViewItems, c.Item, again);
        EXPECT_EQ(again, form);
        c.Module->R_CatItem->LinkObjectQuiet(nullptr);
        delete form;
    }
    // Air layers have no form.
    TCatBCMatWPItem air;
    TCustomCatItemForm0* none = nullptr;
    m.Lam.Cat->OnGetFormEx(&host, cdmViewItems, &air, none);
    EXPECT_EQ(none, nullptr);
}
