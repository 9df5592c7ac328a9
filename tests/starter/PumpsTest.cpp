// The starter pumps and pump groups as the program's catalog modules read them: the curves of
// tools/catalogs/data/pumps.csv, the groups of pump_modules.csv and the pumps they take.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "datafw/CatItems.h"
#include "datafw/CatLookUp.h"
#include "datafw/CustomCat.h"
#include "catalogs/CatPumpModules.h"
#include "catalogs/CatPumps.h"
#include "catalogs/DMCatPumpModules.h"
#include "catalogs/DMCatPumps.h"

namespace {

TCatPumpItem* StarterPump(const std::string& Symbol)
{
    TCatItem* item = nullptr;
    DM_CatPumps->FindCatItem(Symbol, item);
    return dynamic_cast<TCatPumpItem*>(item);
}

double HeadAt(TCatPumpItem& Pump, int Characteristic, const std::string& Speed, double Q)
{
    TPumpCharacteristic* c = Pump.GetCharacteristic(Characteristic);
    for (int32_t i = 0; i < c->SpeedCount(); ++i)
        if (c->GetSpeed(i)->GetSymbol() == Speed) return c->GetSpeed(i)->MainCurve()->Evaluate(Q);
    ADD_FAILURE() << "no speed " << Speed;
    return 0;
}

}  // namespace

TEST(StarterPumps, CurvesAsTheTableStates)
{
    ASSERT_NE(DM_CatPumps, nullptr);
    EXPECT_EQ(DM_CatPumps->IndCat->GetCount(), 3);
    TCatPumpItem* pump = StarterPump("CP25-60");
    ASSERT_NE(pump, nullptr);
    EXPECT_EQ(pump->GetProducer(), "Типовой");
    ASSERT_EQ(pump->CharacteristicCount(), 3);
    EXPECT_EQ(pump->GetCharacteristic(0)->Typ, 0);
    EXPECT_EQ(pump->GetCharacteristic(1)->Typ, 1);
    EXPECT_EQ(pump->GetCharacteristic(2)->Typ, 2);
    // H = 6 (1 - (Q/3.6)^2) at the largest speed; 0.8 of it by the affinity laws.
    EXPECT_NEAR(HeadAt(*pump, 0, "III", 0), 6, 1e-6);
    EXPECT_NEAR(HeadAt(*pump, 0, "III", 1.8), 4.5, 1e-6);
    EXPECT_NEAR(HeadAt(*pump, 0, "II", 0.8 * 1.8), 0.64 * 4.5, 1e-6);
    // Constant pressure keeps its head (the spline between its points within a few mm);
    // proportional pressure starts at half of it.
    EXPECT_NEAR(HeadAt(*pump, 1, "3 м", 0.5), 3, 0.005);
    EXPECT_NEAR(HeadAt(*pump, 2, "4 м", 0), 2, 1e-6);
    EXPECT_NEAR(HeadAt(*pump, 2, "4 м", 3.6 * std::sqrt(1 - 4.0 / 6)), 4, 1e-6);
}

TEST(StarterPumps, SelectionFindsASpeedForADesignPoint)
{
    TCatPumpItem* pump = StarterPump("CP25-60");
    ASSERT_NE(pump, nullptr);
    TPumpSpeedSelection chosen;
    ASSERT_TRUE(pump->SelectSpeed(1.0, 3.0, chosen));
    ASSERT_NE(chosen.SpeedCharacterictic, nullptr);
    // Neither too weak nor too strong for the installation model's pump groups.
    EXPECT_GE(chosen.PumpNominalWorkH, 0.95 * 3.0);
    EXPECT_LE(chosen.PumpNominalWorkH, 1.3 * 3.0);
}

TEST(StarterPumps, GroupsTakeTheirPumps)
{
    ASSERT_NE(DM_CatPumpModules, nullptr);
    TCatItem* item = nullptr;
    ASSERT_TRUE(DM_CatPumpModules->FindCatItem("GM-25", item));
    auto* group = dynamic_cast<TCatPumpModuleItem*>(item);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetTyp(), 1);
    EXPECT_EQ(group->GetTypExt(), 10001);
    EXPECT_DOUBLE_EQ(group->KvBoiler, 6.3);
    EXPECT_DOUBLE_EQ(group->KvInstallation, 6.3);
    EXPECT_EQ(group->GetBoilerSideDn(), 25);
    EXPECT_EQ(group->GetInstallationSideDn(), 25);
    ASSERT_EQ(group->GetPumpCount(), 2);
    // The group's pull-down lists pumps the pump catalog holds.
    EXPECT_TRUE(group->IsValidPump("cp25-60"));
    EXPECT_EQ(group->FindPump("CP25-40"), StarterPump("CP25-40"));
    TCatPumpItem* chosen = group->SelectPump("", 1.0, 3.0);
    ASSERT_NE(chosen, nullptr);
    EXPECT_TRUE(chosen->GetSymbol() == "CP25-40" || chosen->GetSymbol() == "CP25-60");
}

TEST(StarterPumps, ToolPullDownsListTheGroupsOfTheirKind)
{
    const auto listed = [](TCatLookUp* LookUp) {
        LookUp->RefillFromCat();
        std::set<std::string> symbols;
        for (int i = 0; i < LookUp->ChosenCount(); ++i) symbols.insert(LookUp->ChosenText(i));
        LookUp->Clear();
        return symbols;
    };
    EXPECT_EQ(listed(DM_CatPumpModules->CatLUp_PumpModuleNoMix), (std::set<std::string>{"GN-25", "GN-32"}));
    EXPECT_EQ(listed(DM_CatPumpModules->CatLUp_PumpModuleMix3D), (std::set<std::string>{"GM-25", "GM-32"}));
    EXPECT_EQ(listed(DM_CatPumpModules->CatLUp_PumpModuleMix3DTR), (std::set<std::string>{"GMR-25", "GMR-32"}));
}
