// The starter radiators as the program reads them from its catalog data folder: the radiator
// catalog window's index, the installation model's older holder, and the output model fitted to
// the nominal outputs and exponents of tools/catalogs/data/radiators.csv.
#include <gtest/gtest.h>

#include <string>

#include "datafw/CatLookUp.h"
#include "datafw/CustomCat.h"
#include "catalog16/DKGrz.h"
#include "catalog16/DaneKat.h"
#include "catalog16/DztPreset.h"
#include "tables/Katalog.h"
#include "catalogs/CatRadiators.h"
#include "catalogs/DMCatRadiators.h"
#include "foundation/EmptyValues.h"
#include "foundation/HeatCarrier.h"

namespace {

struct TRadiatorCase {
    const char* Symbol;
    // Sections, or the length in mm for sizes by length.
    int Size;
    // The table's output at 75/65/20 °C of that size (W) and its exponent.
    double Q50;
    double N;
    double Height;
    double Depth;
    const char* Valve;
};

// Outputs per metre (or per section) of the table times the size.
const TRadiatorCase RadiatorCases[] = {
    {"PL22-600", 1000, 1640, 1.34, 0.6, 0.1, ""},
    {"PL10-300", 400, 0.4 * 330, 1.27, 0.3, 0.05, ""},
    {"PL33VK-900", 3000, 3 * 3220, 1.36, 0.9, 0.16, "VK-TV"},
    {"CZ-580", 10, 10 * 100, 1.30, 0.58, 0.1, ""},
    {"LZ-1200", 500, 0.5 * 1000, 1.25, 1.2, 0.03, ""},
};

// The older holder over the program's catalog data folder, as the main window opens it.
class StarterRadiators : public testing::Test {
protected:
    void SetUp() override
    {
        Saved = DaneKat;
        Holder = std::make_unique<TDaneKat>(CatalogDataFolder());
        DaneKat = Holder.get();
        Holder->OpenFiles();
    }
    void TearDown() override
    {
        DaneKat = Saved;
        Holder.reset();
    }
    TDaneKat* Saved = nullptr;
    std::unique_ptr<TDaneKat> Holder;
};

TEST_F(StarterRadiators, BothReadersListEveryRadiatorAndSeries)
{
    // 55 radiators of the table and a series for each of its 11 series of several heights.
    ASSERT_NE(DM_CatRadiators, nullptr);
    EXPECT_EQ(DM_CatRadiators->IndCat()->GetCount(), 66);
    EXPECT_EQ(Holder->RadiatorIndex->GetCount(), 66);

    TCatRadiatorItem0* series = nullptr;
    ASSERT_TRUE(DM_CatRadiators->FindRadiator("PL22", series));
    ASSERT_TRUE(series->GetIsSeries());
    EXPECT_EQ(series->GetSubItemCount(), 5);
    EXPECT_NEAR(series->GetMinHeight(), 0.3, 1e-9);
    EXPECT_NEAR(series->GetMaxHeight(), 0.9, 1e-9);
    EXPECT_EQ(series->GetProducer(), "Типовой");

    auto* older = dynamic_cast<TGrzTsz*>(Holder->FindRadiator("PL22"));
    ASSERT_NE(older, nullptr);
    EXPECT_EQ(older->MemberCount(), 5);

    // The pull-downs of one kind: the 30 panels and their 6 series, the 20 panels with a
    // built-in valve and their 4 series, the towel rails and theirs.
    const auto listed = [](const char* Name) {
        TCatLookUp* kind = DM_CatRadiators->CatLookUp(Name);
        kind->RefillFromCat();
        const int count = kind->ChosenCount();
        kind->Clear();
        return count;
    };
    EXPECT_EQ(listed("CatLUp_Plytowe"), 36);
    EXPECT_EQ(listed("CatLUp_PlytoweVK"), 24);
    EXPECT_EQ(listed("CatLUp_Czlonowe"), 1);
    EXPECT_EQ(listed("CatLUp_Lazienkowe"), 5);
}

TEST_F(StarterRadiators, ReferenceRadiatorsGiveTheTableOutputAtNominalTemperatures)
{
    for (const TRadiatorCase& c : RadiatorCases) {
        SCOPED_TRACE(c.Symbol);
        TCatRadiatorItem0* found = nullptr;
        ASSERT_TRUE(DM_CatRadiators->FindRadiator(c.Symbol, found));
        auto* r = dynamic_cast<TCatRadiatorItem*>(found);
        ASSERT_NE(r, nullptr);
        EXPECT_NEAR(r->GetNC(), c.N, 1e-9);
        int32_t size = -1;
        ASSERT_TRUE(r->FindSize(r->RadFlag(TCatRadiatorItem0::rfPrefL) ? c.Size / 1000.0 : c.Size, size));
        EXPECT_NEAR(r->GetHeight(size), c.Height, 1e-9);
        EXPECT_NEAR(r->GetDepth(size), c.Depth, 1e-9);
        EXPECT_EQ(r->GetDztSymbol(), c.Valve);
        // Every allowed connection gives the full output, so the window has a default one.
        EXPECT_NE(r->GetDefConn(), EmptyInt);
        const double q = CalcRadiatorOutput(75, 65, 20, r->C1, r->C2, r->MC, r->A0, r->A1, r->GetNel(size), r->F0,
                                            r->Fel);
        EXPECT_NEAR(q, c.Q50, 0.01 * c.Q50);

        // The installation model's radiator gives the same output at the flow that cools it to 65 °C.
        auto* older = dynamic_cast<TDKGrz*>(Holder->FindRadiator(c.Symbol));
        ASSERT_NE(older, nullptr);
        int row = -1;
        ASSERT_TRUE(older->FindSizeRow(row, older->GetSizeKind() == 1 ? c.Size / 1000.0 : c.Size));
        EXPECT_NEAR(older->GetHeight(), c.Height, 1e-9);
        const double flow = c.Q50 / (CalcSpecificHeat * 10);
        EXPECT_NEAR(older->GetHeatOutput(0, row, 75, 20, flow, 1), c.Q50, 0.01 * c.Q50);
        EXPECT_EQ(older->GetResistanceSymbol(), c.Valve);
        if (*c.Valve) { EXPECT_NE(older->GetResistanceFitting(), nullptr) << "the valve of GRZEJNIK.DZT"; }
    }
}

TEST_F(StarterRadiators, BuiltInValvePresetsAsTheTableStates)
{
    auto* valve = dynamic_cast<TDKRKvDzt*>(Holder->FindRadiatorFitting("VK-TV"));
    ASSERT_NE(valve, nullptr);
    EXPECT_EQ(valve->GetTypeCode(), 43);
    EXPECT_EQ(valve->GetProducer(), "Типовой");
    EXPECT_EQ(valve->GetSizeMask(), 0x7u) << "DN 10, 15 and 20";
    const int dn15 = 1;
    ASSERT_EQ(valve->PresetCount(dn15), 6);
    // The most open setting first, the most closed last.
    EXPECT_NEAR(valve->PresetSetting(dn15, 0), 6, 1e-9);
    EXPECT_NEAR(valve->PresetKvAt(dn15, 0), 0.36, 1e-9);
    EXPECT_NEAR(valve->PresetSetting(dn15, 5), 1, 1e-9);
    EXPECT_NEAR(valve->PresetKvAt(dn15, 5), 0.05, 1e-9);
    EXPECT_NEAR(valve->PresetDpMaxAt(dn15, 5), 60, 1e-9);
}

}  // namespace
