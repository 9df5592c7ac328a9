// The pipe catalog data module: series by symbol and their checks, the DN look-up of a series,
// the local-resistance names and the DN choice's settings.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "catalog/CustomCat.h"
#include "catalogs/CatPipeItem.h"
#include "catalogs/DMCatPipes.h"
#include "catalogs/DztKinds.h"
#include "common/TestUtil.h"
#include "datafw/LookUp.h"
#include "foundation/EmptyValues.h"
#include "foundation/TextToValue.h"

namespace {

// A module whose catalog holds a copper series "CU" of rows 15 (15/13 mm) and 18 (18/16 mm).
struct PipeModule {
    TDM_CatPipes Module;
    TCatPipeItem* Copper = new TCatPipeItem;
    PipeModule()
    {
        Copper->SetProdSymbol("CU");
        Copper->SetTyp(ptCopper);
        Copper->InsertDn(0, new TPipeDnItem(15, 0.015, 0.013));
        Copper->InsertDn(1, new TPipeDnItem(18, 0.018, 0.016));
        Module.Cat()->AddItem(Copper, false);
    }
};

std::string PipeModuleCheckText()
{
    return CheckResult->GetText();
}

}  // namespace

TEST(PipeModule, FindsSeriesAndChecksSymbolsAndSizes)
{
    PipeModule m;
    ASSERT_EQ(DM_CatPipes, &m.Module);
    TCatPipeItem* pipe = nullptr;
    EXPECT_TRUE(m.Module.FindPipe(" CU ", pipe));
    EXPECT_EQ(pipe, m.Copper);
    EXPECT_TRUE(m.Module.FindPipeEx("CU", pipe));
    EXPECT_EQ(pipe, m.Copper);

    struct Case {
        const char* Symbol;
        int32_t Dn;
        bool Found, HasDn;
        int32_t Code;
        const char* TextPart;
    };
    const Case cases[] = {
        {"CU", 15, true, true, 0, ""},
        {"  ", 15, false, false, 198471, "Не задан тип труб"},
        {"PEX", 15, false, false, 198472, "PEX"},
        {"CU", 22, true, false, 198460, "22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Symbol + std::string(" ") + std::to_string(c.Dn));
        CheckResult->Reset();
        TCatPipeItem stale;
        pipe = &stale;
        EXPECT_EQ(m.Module.FindPipeChecked(c.Symbol, pipe, false), c.Found);
        EXPECT_EQ(pipe, c.Found ? m.Copper : nullptr);
        CheckResult->Reset();
        EXPECT_EQ(m.Module.CheckPipeDn(c.Symbol, c.Dn, false), c.HasDn);
        if (c.Code == 0) continue;
        EXPECT_EQ(CheckResult->Kind(), c.Code);
        EXPECT_NE(PipeModuleCheckText().find(c.TextPart), std::string::npos) << PipeModuleCheckText();
    }
}

TEST(PipeModule, DnLookUpListsTheRowsOfTheSeries)
{
    PipeModule m;
    m.Module.ShowDnLookUp(nullptr, true, 10, 10, "CU");
    TLookUp& dn = *m.Module.LUp_Dn();
    ASSERT_EQ(dn.Count(), 3);
    EXPECT_EQ(dn.GetItem(0)->Caption, "Подбор dn");
    EXPECT_EQ(dn.GetItem(1)->Caption, "15x1.0");
    EXPECT_EQ(dn.GetItem(1)->GetId(), 15);
    EXPECT_EQ(dn.GetItem(1)->GetIdStr(), "15");
    EXPECT_EQ(dn.GetItem(2)->Caption, "18x1.0");

    // A steel series shows the DN alone; no header without asking.
    m.Copper->SetTyp(ptSteel);
    ASSERT_TRUE(m.Module.FillDnLookUp(false, "CU"));
    ASSERT_EQ(dn.Count(), 2);
    EXPECT_EQ(dn.GetItem(0)->Caption, "15");

    // An unknown symbol leaves the list and says why.
    const std::string before = SilentLogText();
    EXPECT_FALSE(m.Module.FillDnLookUp(true, "PEX"));
    EXPECT_EQ(dn.Count(), 2);
    EXPECT_NE(SilentLogText().substr(before.size()).find("PEX"), std::string::npos);
    EXPECT_FALSE(m.Module.FillDnLookUp(true, ""));
    EXPECT_NE(SilentLogText().substr(before.size()).find("Не задан тип труб"), std::string::npos);
}

TEST(PipeModule, LocalResistanceNamesComeFromTheActiveSeries)
{
    PipeModule m;
    std::string name = "old";
    m.Module.LocalResistanceName(31, name);
    EXPECT_EQ(name, "???");
    m.Module.LocalResistanceName(22, name);
    EXPECT_EQ(name, "") << "no active pipe type";

    // The series holds the bend under its Polish symbol: the older text's reading matches it.
    auto* bend = new TCatDztKvItem;
    bend->SetProdSymbol("ŁUK90");
    bend->SetSecondSymbol("Łuk 90°");
    m.Copper->GetFittingsCat()->AddItem(bend, false);
    m.Module.ActivePipeSeries = m.Copper;
    m.Module.LocalResistanceName(22, name);
    EXPECT_EQ(name, "Łuk 90°");
    m.Module.LocalResistanceName(21, name);
    EXPECT_EQ(name, "") << "no elbow in the series";
    // A name found is kept.
    m.Module.ActivePipeSeries = nullptr;
    m.Module.LocalResistanceName(22, name);
    EXPECT_EQ(name, "Łuk 90°");
}

TEST(PipeModule, CalcParamsDefaultsAndReset)
{
    TPipeCalcParams p;
    p.PF_OnePipeBypassWmax = 75;
    p.PF_NoSelRemoved = false;
    p.PF_DefWmaxCHCor = 2;
    p.Reset();
    EXPECT_TRUE(p.PF_NoSelNeedOrder && p.PF_NoSelRemoved && p.PF_NoSelNotRecommend);
    EXPECT_DOUBLE_EQ(p.PF_DefWminCHCor, 1.0);
    EXPECT_DOUBLE_EQ(p.PF_DefWmaxCHCor, 3.0);
    EXPECT_DOUBLE_EQ(p.PF_DefWmaxCHCorCU, 1.0);
    EXPECT_DOUBLE_EQ(p.PF_OnePipeBypassWmax, 2.0) << "a water velocity, also after a reset";
}

TEST(PipeModule, TypesLookUpAndModuleLifetime)
{
    {
        TDM_CatPipes module;
        TLookUp& types = *module.LUp_Types();
        ASSERT_EQ(types.Count(), 5);
        EXPECT_EQ(types.GetItem(0)->GetId(), 255);
        EXPECT_EQ(types.GetItem(4)->Caption, "Медные");
        EXPECT_EQ(types.GetItem(4)->GetId(), 3);
        EXPECT_EQ(module.Cat()->Caption, "Каталог труб");
        EXPECT_EQ(module.Cat()->Id, 11);
    }
    EXPECT_EQ(DM_CatPipes, nullptr);
}
