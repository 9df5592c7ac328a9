// Floor-heating constructions: records, formulas, checks and the heat flux of a loop.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "FloorFixtures.h"
#include "MaterialFixtures.h"
#include "PipeFixtures.h"
#include "catalog16/DKGrzPodl.h"
#include "catalog16/DaneKat.h"
#include "catalog16/KatMat.h"
#include "catalog16/Warstwa.h"
#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "foundation/ErrorItem16.h"
#include "foundation/Errors16.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrTables.h"
#include "tables/VarKat.h"

namespace {

struct FloorEntry {
    uint8_t Level;
    uint16_t Message;
    int32_t Row;
    uint8_t Column;
    double Value1;
    double Value2;
};

// Collects the error entries posted while it lives, as a calculation run writes them.
class FloorErrorLog {
public:
    FloorErrorLog() : FSavedActivity(CurrentActivity16)
    {
        CurrentActivity16 = 1;
        Errors16().Stream = &FStream;
    }
    ~FloorErrorLog()
    {
        Errors16().Stream = nullptr;
        CurrentActivity16 = FSavedActivity;
    }
    std::vector<FloorEntry> Entries()
    {
        std::vector<FloorEntry> out;
        FStream.SetPosition(0);
        while (FStream.Remaining() > 0) {
            TErrorItem16 item;
            item.Load(FStream);
            out.push_back({item.Place, item.MessageId, item.Row, item.Column, item.Value1, item.Value2});
        }
        return out;
    }

private:
    int FSavedActivity;
    TObjectStream16 FStream;
};

class FloorHeating : public testing::Test {
protected:
    void SetUp() override
    {
        static int folders = 0;
        folder = IncludeTrailingPathDelimiter(TempPath("floor-" + std::to_string(++folders)));
        ForceDirectories(folder);
        ASSERT_TRUE(WriteFloorCatalogFiles(folder));
        TKatalog r(0, 10, nullptr);
        r.Insert(MakeResistanceMaterial("HUGE", 1000, 0.05, 1).release());
        FileSignatureTable16 rTable;
        rTable.Signatures[0] = "DKMATR3.50  ";
        ASSERT_TRUE(TKat0::SaveToFile(r, folder + "MatR.MR", rTable));

        holder = std::make_unique<TDaneKat>(folder);
        holder->OpenFiles();
        // The limits of the insulation checks, exactly (a file would round them to 6 bytes).
        const std::tuple<const char*, double, double> limits[] = {
            {"R016", 0.16, 0.01}, {"R073", 0.73, 0.02}, {"R0729", 0.729, 0.02}, {"R19", 1.9, 0.05}};
        for (const auto& [symbol, r, d] : limits)
            holder->KatMatR->Insert(MakeResistanceMaterial(symbol, r, d, 1).release());
        saved = DaneKat;
        DaneKat = holder.get();

        // A screed with the pipes over insulation, between storeys.
        c.SetSymbol("PODL1");
        c.Number = 12;
        c.Location = FloorBetweenStoreys;
        c.PipeSymbol = "PEX";
        FloorAddLayer(*c.LayersAbove, "JASTR", 0.065);
        FloorAddLayer(*c.LayersBelow, "STYRO", 0.05);
        FloorAddLayer(*c.LayersBelow, "BETON", 0.15);
        ASSERT_TRUE(c.ResolvePipe());
    }

    void TearDown() override { DaneKat = saved; }

    TFloorHeatFlux Flux(double supply, double drop, double above, double below, double spacing, int size = 0)
    {
        TFloorHeatFlux r{};
        FloorHeatFlux(c, size, supply, drop, above, below, spacing, r);
        return r;
    }

    std::string folder;
    std::unique_ptr<TDaneKat> holder;
    TDaneKat* saved = nullptr;
    TDKGrzPodl c;
};

bool FloorAllEmpty(const TFloorHeatFlux& r)
{
    return r.QUp == EmptyReal && r.QDown == EmptyReal && r.AlphaUp == EmptyReal && r.AlphaDown == EmptyReal &&
           r.SurfaceUp == EmptyReal && r.SurfaceDown == EmptyReal;
}

TEST_F(FloorHeating, HeatFluxGivesUpOnMissingData)
{
    EXPECT_FALSE(FloorAllEmpty(Flux(45, 5, 20, 20, 0.15)));
    EXPECT_TRUE(FloorAllEmpty(Flux(45, 5, 20, 20, 0.009))) << "spacing below 0.01";
    EXPECT_TRUE(FloorAllEmpty(Flux(EmptyReal, 5, 20, 20, 0.15))) << "no supply temperature";
    EXPECT_TRUE(FloorAllEmpty(Flux(45, 5, 20, EmptyReal, 0.15))) << "no temperature below";
    EXPECT_TRUE(FloorAllEmpty(Flux(45, 5, 20, 20, 0.15, 7))) << "a size the series lacks";
    c.Location = FloorNoLocation;
    EXPECT_TRUE(FloorAllEmpty(Flux(45, 5, 20, 20, 0.15))) << "no location";
    c.Location = FloorBetweenStoreys;
    c.LayersBelow->FreeAll();
    EXPECT_TRUE(FloorAllEmpty(Flux(45, 5, 20, 20, 0.15))) << "no layer below";
}

TEST_F(FloorHeating, HeatFluxFollowsTheWaterAndTheSpacing)
{
    const TFloorHeatFlux r = Flux(45, 5, 20, 20, 0.15);
    EXPECT_GT(r.QUp, 50);
    EXPECT_LT(r.QUp, 200);
    EXPECT_GT(r.QDown, 0);
    EXPECT_LT(r.QDown, r.QUp / 3) << "the insulation keeps most of the heat above";
    EXPECT_GT(r.SurfaceUp, 20);
    EXPECT_LT(r.SurfaceUp, 42.5);
    EXPECT_DOUBLE_EQ(r.AlphaUp, FloorAlphaUp(r.SurfaceUp, 20));
    EXPECT_DOUBLE_EQ(r.AlphaDown, FloorAlphaDown(FloorBetweenStoreys, r.SurfaceDown, 20));
    EXPECT_LT(Flux(45, 5, 20, 20, 0.3).QUp, r.QUp) << "wider spacing, less heat";
    EXPECT_GT(Flux(55, 5, 20, 20, 0.15).QUp, r.QUp) << "warmer water, more heat";

    c.Location = FloorOnGround;
    const TFloorHeatFlux ground = Flux(45, 5, 20, 10, 0.15);
    EXPECT_EQ(ground.SurfaceDown, EmptyReal);
    EXPECT_EQ(ground.AlphaDown, 4);
    c.Location = FloorAboveOpenPassage;
    EXPECT_EQ(Flux(45, 5, 20, -10, 0.15).AlphaDown, 25);

    // Water less than 0.5 K above the room: no coefficients and no flux.
    const TFloorHeatFlux cold = Flux(20.4, 0, 20, 10, 0.15);
    EXPECT_EQ(cold.QUp, 0);
    EXPECT_EQ(cold.QDown, 0);
    EXPECT_EQ(cold.AlphaUp, EmptyReal);
    EXPECT_EQ(cold.AlphaDown, EmptyReal);
}

TEST_F(FloorHeating, HeatFluxFloors)
{
    // Practically no way up: the upward flux is reported as 0.01.
    c.LayersAbove->FreeAll();
    FloorAddLayer(*c.LayersAbove, "HUGE", EmptyReal);
    FloorAddLayer(*c.LayersAbove, "JASTR", 0.065);
    EXPECT_EQ(Flux(45, 5, 20, 20, 0.15).QUp, 0.01);
    // Practically no way down: the downward flux is reported as 0.001.
    c.LayersAbove->FreeAll();
    FloorAddLayer(*c.LayersAbove, "JASTR", 0.065);
    FloorAddLayer(*c.LayersBelow, "HUGE", EmptyReal);
    FloorAddLayer(*c.LayersBelow, "HUGE", EmptyReal);
    EXPECT_EQ(Flux(45, 5, 20, 20, 0.15).QDown, 0.001);
}

TEST(FloorHeatingAlphas, CoefficientsBySurfaceAndLocation)
{
    struct Case {
        const char* Name;
        double Value;
        double Expected;
    } cases[] = {
        {"up, no surface yet", FloorAlphaUp(EmptyReal, 20), 11.63},
        {"up, 9 K", FloorAlphaUp(29, 20), 8.92 * std::pow(9.0, 0.1)},
        {"down between storeys, no surface", FloorAlphaDown(FloorBetweenStoreys, EmptyReal, 20), 8.32},
        {"down between storeys, 5 K",
         FloorAlphaDown(FloorBetweenStoreys, 25, 20), 1.163 * std::pow(5.0, 0.333) + 0.125 + 1.1 + 4.05},
        {"above an open passage", FloorAlphaDown(FloorAboveOpenPassage, 12, -10), 25},
        {"on the ground", FloorAlphaDown(FloorOnGround, 12, 5), 4},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.Value, c.Expected, 1e-9) << c.Name;
    EXPECT_NEAR(FloorAlphaUp(29, 20), 11.1119, 1e-4);
}

TEST_F(FloorHeating, InsulationChecks)
{
    struct Case {
        const char* Name;
        int16_t Location;
        const char* Above;
        const char* Below;
        std::vector<FloorEntry> Expected;
    } cases[] = {
        {"RA 0.16 and RB 0.73 pass", FloorBetweenStoreys, "R016", "R073", {}},
        {"RB 0.729 reports 0.75", FloorBetweenStoreys, "R016", "R0729", {{47, 60046, 0, 0, 0.729, 0.75}}},
        {"outside air below needs 2.0", FloorAboveOpenPassage, "R016", "R19", {{47, 60046, 0, 0, 1.9, 2.0}}},
        {"no location, no insulation finding", FloorNoLocation, "R016", "R0729", {}},
    };
    for (const Case& k : cases) {
        c.Location = k.Location;
        c.LayersAbove->FreeAll();
        c.LayersBelow->FreeAll();
        FloorAddLayer(*c.LayersAbove, k.Above, EmptyReal);
        FloorAddLayer(*c.LayersBelow, k.Below, EmptyReal);
        // A conducting layer below never counts as insulation.
        FloorAddLayer(*c.LayersBelow, "BETON", 0.2);
        FloorErrorLog log;
        CheckFloorInsulation(c);
        const auto entries = log.Entries();
        ASSERT_EQ(entries.size(), k.Expected.size()) << k.Name;
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].Level, k.Expected[i].Level) << k.Name;
            EXPECT_EQ(entries[i].Message, k.Expected[i].Message) << k.Name;
            EXPECT_NEAR(entries[i].Value1, k.Expected[i].Value1, 1e-9) << k.Name;
            EXPECT_NEAR(entries[i].Value2, k.Expected[i].Value2, 1e-9) << k.Name;
        }
    }
    // Too much above the pipes.
    c.LayersAbove->FreeAll();
    FloorAddLayer(*c.LayersAbove, "JASTR", 0.3);
    FloorErrorLog log;
    CheckFloorInsulation(c);
    const auto entries = log.Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].Level, 46);
    EXPECT_EQ(entries[0].Message, 60045);
    EXPECT_NEAR(entries[0].Value1, 0.25, 1e-9);
    EXPECT_NEAR(entries[0].Value2, 0.15, 1e-9);
}

TEST_F(FloorHeating, CheckReportsEachMissingField)
{
    struct Expected {
        uint8_t Level;
        uint16_t Message;
        int32_t Row;
        uint8_t Column;
    };
    const auto check = [&](TDKGrzPodl& item) {
        FloorErrorLog log;
        item.Check(nullptr);
        std::vector<Expected> out;
        for (const FloorEntry& e : log.Entries()) out.push_back({e.Level, e.Message, e.Row, e.Column});
        return out;
    };
    const auto same = [](const std::vector<Expected>& a, const std::vector<Expected>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].Level != b[i].Level || a[i].Message != b[i].Message || a[i].Row != b[i].Row ||
                a[i].Column != b[i].Column)
                return false;
        return true;
    };

    TDKGrzPodl blank;
    blank.SetSymbol("NEW");
    EXPECT_TRUE(same(check(blank), {{200, 60023, 203, 0}, {200, 60026, 204, 0}, {200, 60031, 207, 0},
                                    {200, 60032, 208, 0}, {200, 60033, 209, 0}, {200, 60034, 210, 0},
                                    {46, 60040, 0, 0}, {47, 60041, 0, 0}}));

    TDKGrzPodl unknownPipe;
    unknownPipe.PipeSymbol = "NOPIPE";
    unknownPipe.Location = FloorOnGround;
    unknownPipe.LMax = 100;
    unknownPipe.BMin = unknownPipe.BMax = unknownPipe.BStep = 0.1;
    FloorAddLayer(*unknownPipe.LayersAbove, "JASTR", 0.05);
    FloorAddLayer(*unknownPipe.LayersBelow, "STYRO", 0.05);
    EXPECT_TRUE(same(check(unknownPipe), {{200, 60024, 203, 0}})) << "once, and no size findings";

    // Sizes the series lacks, and faulty layers by their row and column.
    c.DnMin = 16;
    c.DnMax = 25;
    c.LMax = 100;
    c.BMin = c.BMax = c.BStep = 0.1;
    c.PipeSymbol = " PEX ";
    FloorAddLayer(*c.LayersAbove, "", EmptyReal);
    FloorAddLayer(*c.LayersAbove, "", EmptyReal)->ThicknessFormula = "x";
    FloorAddLayer(*c.LayersAbove, "NOSUCH", EmptyReal);
    EXPECT_TRUE(same(check(c), {{200, 60025, 206, 0}, {46, 60037, 3, 0}, {46, 60039, 3, 1}, {46, 60038, 4, 0},
                                {46, 60039, 4, 1}}));
    EXPECT_EQ(c.PipeSymbol, "PEX") << "the series' own spelling";
}

TEST_F(FloorHeating, FormulasWithTheirRanges)
{
    TVarKat vars;
    vars.Add("B", 0.2);
    c.BMin = 0.1;
    c.BMax = 0.3;
    c.BMinFormula = "0.6";
    c.BStepFormula = "B/10";
    c.DnMinFormula = "16";
    c.DnMaxFormula = "70";
    c.LMaxFormula = "100";
    static_cast<TWarstwa*>(c.LayersAbove->At(0))->ThicknessFormula = "B/4";
    EXPECT_TRUE(c.EvaluateFormulas(&vars));
    EXPECT_EQ(c.BMin, EmptyReal) << "0.6 lies outside 0.05 .. 0.5";
    EXPECT_DOUBLE_EQ(c.BMax, 0.3) << "a blank formula keeps the typed value";
    EXPECT_DOUBLE_EQ(c.BStep, 0.02);
    EXPECT_EQ(c.DnMin, 16);
    EXPECT_EQ(c.DnMax, -32768);
    EXPECT_DOUBLE_EQ(c.LMax, 100);
    EXPECT_DOUBLE_EQ(static_cast<TWarstwa*>(c.LayersAbove->At(0))->Thickness, 0.05);
    c.LMaxFormula = "5";
    EXPECT_FALSE(c.EvaluateFormulas(&vars));
    EXPECT_EQ(c.LMax, EmptyReal);
}

TEST_F(FloorHeating, RecordsInProjectAndResultsForm)
{
    c.DnMin = 16;
    c.DnMax = 20;
    c.LMax = 80;
    c.BMin = 0.1;
    c.BMax = 0.3;
    c.BStep = 0.05;
    c.ExtraFlag = 3;
    c.BMinFormula = "0,1";
    c.LMaxFormula = "80";
    c.ExtraFormula2 = "e2";
    TObjectStream16 project;
    project.Put(c);
    project.SetPosition(0);
    auto back = project.Get();
    auto* read = dynamic_cast<TDKGrzPodl*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetSymbol(), "PODL1");
    EXPECT_EQ(read->Number, 12);
    EXPECT_EQ(read->Location, FloorBetweenStoreys);
    EXPECT_EQ(read->ExtraFlag, 3);
    EXPECT_EQ(read->DnMax, 20);
    EXPECT_EQ(read->ExtraValue1, EmptyReal);
    EXPECT_NEAR(read->BStep, 0.05, 1e-9);
    EXPECT_EQ(read->PipeSymbol, "PEX");
    EXPECT_EQ(read->LayersAbove->GetCount(), 1);
    ASSERT_EQ(read->LayersBelow->GetCount(), 2);
    EXPECT_EQ(static_cast<TWarstwa*>(read->LayersBelow->At(1))->Id, 2);
    EXPECT_EQ(read->BMinFormula, "0,1");
    EXPECT_EQ(read->ExtraFormula2, "e2");
    EXPECT_EQ(read->LMaxFormula, "80");
    EXPECT_EQ(project.Remaining(), 0);

    std::unique_ptr<TDKGrzPodl> copy;
    c.CopyTo(copy);
    EXPECT_EQ(copy->LayersBelow->GetCount(), 2);
    EXPECT_EQ(static_cast<TWarstwa*>(copy->LayersBelow->At(0))->GetSymbol(), "STYRO");
    EXPECT_EQ(copy->LMaxFormula, "80");
    EXPECT_DOUBLE_EQ(copy->BMax, 0.3);

    holder->OnFindMaterial = [&](const std::string& symbol, TMatItem*& material) {
        material = holder->FindMaterial(symbol);
    };
    TObjectStream16 results;
    results.PutResults(c);
    results.SetPosition(0);
    auto result = results.Get();
    auto* w = dynamic_cast<TWDKGrzPodl*>(result.get());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(results.Remaining(), 0);
    EXPECT_EQ(w->Pipe, c.Pipe);
    EXPECT_TRUE(w->UsesMaterial("STYRO"));
    EXPECT_FALSE(w->UsesMaterial("JASTR")) << "only the layers below count";
    EXPECT_TRUE(c.UsesMaterial("BETON"));
    ASSERT_EQ(w->GetLineCount(), 1 + 5 + 2);
    const int kinds[] = {3, 1, 1, 2, 1, 1, 1, -1};
    for (int line = 0; line < 8; ++line) EXPECT_EQ(w->GetLineKind(line), kinds[line]) << line;
    std::string text;
    w->GetText(1, 0, text);
    EXPECT_EQ(text, StrPadRight(LoadStr(56133) + LoadStr(54004), 81));
    w->GetText(3, 0, text);
    EXPECT_EQ(text.substr(0, 2), "%B");
    EXPECT_NE(text.find("PEX"), std::string::npos);
    w->GetText(7, 0, text);
    EXPECT_EQ(text, "%N");
    EXPECT_EQ(c.ListLine(), "PODL1" + std::string(11, ' ') + std::string(40, ' '));
}

}  // namespace
