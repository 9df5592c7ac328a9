// The starter catalogs the build writes into the catalog data folder, read back through the
// program's readers of both generations and held against the standards and handbooks they come
// from. The reference values here are typed from those sources, not from the build's tables.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <tuple>
#include <memory>
#include <string>

#include "catalog/CatStartup.h"
#include "datafw/CustomCat.h"
#include "catalog16/DKRur.h"
#include "catalog16/DaneKat.h"
#include "catalog16/DztPreset.h"
#include "tables/Katalog.h"
#include "catalogs/CatCubicSplines.h"
#include "catalogs/CatDzt.h"
#include "catalogs/CatDztHv.h"
#include "catalogs/CatManifolds.h"
#include "catalogs/CatPipeItem.h"
#include "catalogs/Connections.h"
#include "catalogs/DMCatPipes.h"
#include "catalogs/DztKinds.h"
#include "common/TestUtil.h"
#include "foundation/FileRoutines.h"
#include "platform/rtl/Files.h"

namespace {

// The holder of the older files over the catalog data folder, as the main window opens it.
std::unique_ptr<TDaneKat> OlderCatalogs()
{
    auto holder = std::make_unique<TDaneKat>(CatalogDataFolder());
    holder->OpenFiles();
    holder->KeepDefaultPipes();
    return holder;
}

TCatPipeItem* NewerPipe(const std::string& Symbol)
{
    TCatPipeItem* pipe = nullptr;
    return DM_CatPipes && DM_CatPipes->FindPipeEx(Symbol, pipe) ? pipe : nullptr;
}

TCatItem* NewerFitting(const std::string& Symbol)
{
    TCatItem* item = nullptr;
    return DM_CatDzt && DM_CatDzt->FindFittingEx(Symbol, item) ? item : nullptr;
}

// The Kv (m3/h) of a resistance zeta in a bore d (m): water, 1 bar.
double KvOfZeta(double D, double Zeta) { return 3600 * M_PI / 4 * D * D * std::sqrt(2 * 100000 / 1000.0 / Zeta); }

}  // namespace

TEST(StarterPipes, SizesMatchTheirStandardsInBothGenerations)
{
    struct Size {
        const char* Series;
        int Dn;
        double Outside, Wall;  // mm
        const char* Source;
    };
    const Size sizes[] = {
        {"FE", 20, 26.9, 2.6, "EN 10255 medium series"},
        {"FE", 50, 60.3, 3.6, "EN 10255 medium series"},
        {"FE", 10, 17.2, 2.3, "EN 10255 medium series"},
        {"FE", 100, 114.3, 3.6, "EN 10220"},
        {"FE", 65, 76.1, 2.9, "EN 10220"},
        {"FE", 300, 323.9, 7.1, "EN 10220"},
        {"CU", 22, 22, 1.0, "EN 1057"},
        {"CU", 12, 12, 1.0, "EN 1057"},
        {"CU", 54, 54, 1.5, "EN 1057"},
        {"PEX", 16, 16, 2.0, "EN ISO 15875-2"},
        {"PEX", 25, 25, 2.5, "EN ISO 15875-2"},
        {"PEX", 32, 32, 3.0, "EN ISO 15875-2"},
        {"PEXAL", 14, 14, 2.0, "EN ISO 21003-2"},
        {"PEXAL", 20, 20, 2.0, "EN ISO 21003-2"},
        {"PEXAL", 25, 25, 2.5, "EN ISO 21003-2"},
    };
    const auto older = OlderCatalogs();
    for (const Size& s : sizes) {
        SCOPED_TRACE(std::string(s.Series) + " " + std::to_string(s.Dn) + " (" + s.Source + ")");
        TCatPipeItem* newer = NewerPipe(s.Series);
        ASSERT_NE(newer, nullptr);
        const uint8_t row = newer->DnIndexOf(s.Dn);
        ASSERT_NE(row, 255);
        EXPECT_NEAR(newer->DoutOf(row) * 1000, s.Outside, 1e-9);
        EXPECT_NEAR((newer->DoutOf(row) - newer->DinsOf(row)) / 2 * 1000, s.Wall, 1e-9);

        TDKRur* series = older->FindPipe(s.Series);
        ASSERT_NE(series, nullptr);
        const uint8_t olderRow = series->RowOfDn(s.Dn);
        ASSERT_LT(olderRow, series->RowCount());
        // The older form keeps 6-byte reals.
        EXPECT_NEAR(series->RowOuterDiameter(olderRow) * 1000, s.Outside, 1e-6);
        EXPECT_NEAR((series->RowOuterDiameter(olderRow) - series->RowInnerDiameter(olderRow)) / 2 * 1000, s.Wall, 1e-6);
    }
    // The defaults the start-up keeps: the steel series and the copper one.
    EXPECT_EQ(older->DefaultSteelPipe ? older->DefaultSteelPipe->GetSymbol() : "", "FE");
    EXPECT_EQ(older->DefaultCopperPipe ? older->DefaultCopperPipe->GetSymbol() : "", "CU");
}

TEST(StarterPipes, RoughnessAndHeatEmissionFollowTheirHandbooks)
{
    struct Series {
        const char* Symbol;
        double RoughnessMm;  // Moody (steel, copper), DIN 1988-300 (plastics)
        int Dn;
        // Bare pipe, water 70 C in a room at 20 C, horizontal, W/m: EN ISO 12241 convection
        // (1.25 (dT/D)^0.25) and radiation of the series' surface.
        double HeatPerMetre;
    };
    const Series series[] = {
        {"FE", 0.045, 20, 63.6},
        {"CU", 0.0015, 22, 45.1},
        {"PEX", 0.007, 16, 40.9},
    };
    const auto older = OlderCatalogs();
    for (const Series& s : series) {
        SCOPED_TRACE(s.Symbol);
        TCatPipeItem* newer = NewerPipe(s.Symbol);
        ASSERT_NE(newer, nullptr);
        EXPECT_NEAR(newer->GetKmm(), s.RoughnessMm, 1e-9);
        const uint8_t row = newer->DnIndexOf(s.Dn);
        // A long run at a large flow cools by a hair: its output is the emission per metre.
        const double q = newer->HeatOutput(row, 70, 20, 10.0, 1.0, 0, 0);
        EXPECT_NEAR(q, s.HeatPerMetre, s.HeatPerMetre * 0.03);
        TDKRur* olderSeries = older->FindPipe(s.Symbol);
        ASSERT_NE(olderSeries, nullptr);
        EXPECT_NEAR(olderSeries->Roughness * 1000, s.RoughnessMm, 1e-9);
    }
}

TEST(StarterPipes, SeriesFittingsGiveTheHandbookLossesAtTheirBores)
{
    struct Fitting {
        const char* Series;
        const char* Symbol;
        int Dn;
        double Zeta;  // Idelchik: sharp elbow 0.95 sin^2 45 + 2.05 sin^4 45; bend R/D 1.5: 0.21/sqrt(1.5)
    };
    const Fitting fittings[] = {
        {"FE", "KOLANO90", 20, 0.95 * 0.5 + 2.05 * 0.25},
        {"FE", "ЈUK90", 100, 0.21 / std::sqrt(1.5)},
        {"CU", "KOLANO90", 22, 0.95 * 0.5 + 2.05 * 0.25},
        {"PEX", "TROZ", 20, 1.5},
    };
    const auto older = OlderCatalogs();
    for (const Fitting& f : fittings) {
        SCOPED_TRACE(std::string(f.Series) + " " + f.Symbol + " " + std::to_string(f.Dn));
        TCatPipeItem* newer = NewerPipe(f.Series);
        ASSERT_NE(newer, nullptr);
        const uint8_t row = newer->DnIndexOf(f.Dn);
        auto* fitting = dynamic_cast<TCatDztKvItem*>(newer->FindFitting(f.Symbol));
        ASSERT_NE(fitting, nullptr);
        const double kv = KvOfZeta(newer->DinsOf(row), f.Zeta);
        EXPECT_NEAR(fitting->GetKvAt(row, 0), kv, kv * 0.01);

        TDKRur* series = older->FindPipe(f.Series);
        ASSERT_NE(series, nullptr);
        TDKDzt0* olderFitting = series->FindFitting(f.Symbol);
        ASSERT_NE(olderFitting, nullptr);
        EXPECT_NEAR(olderFitting->Kv(series->RowOfDn(f.Dn), 0), kv, kv * 0.01);
    }
    // Every series can size its reducers: the pieces the calculation looks for are there.
    for (const char* symbol : {"FE", "CU", "PEX", "PEXAL"}) {
        TDKRur* series = older->FindPipe(symbol);
        ASSERT_NE(series, nullptr) << symbol;
        EXPECT_NE(series->Reducer, nullptr) << symbol;
        EXPECT_NE(series->Expansion, nullptr) << symbol;
        EXPECT_TRUE(series->HasElbow90 && series->HasElbow45 && series->HasBend90 && series->HasBend45) << symbol;
    }
}

TEST(StarterFittings, ValvesKeepTheirRuleValuesInBothGenerations)
{
    const auto older = OlderCatalogs();
    const uint8_t dn15 = StandardDnIndex(15), dn20 = StandardDnIndex(20), dn25 = StandardDnIndex(25),
                  dn32 = StandardDnIndex(32);

    // Thermostatic valves: presettings from N down to 1, 1..6 a geometric series 0.04 .. 0.60.
    auto* trv = dynamic_cast<TCatDztRKvItem*>(NewerFitting("TRV-S"));
    ASSERT_NE(trv, nullptr);
    EXPECT_EQ(trv->GetTyp(), 117);
    const TDztDNPresetItem* trvRow = trv->GetPresetRow(dn15);
    ASSERT_EQ(trvRow->GetPresetCount(), 7);
    struct Preset {
        int Index;
        const char* Symbol;
        double Kv;
    };
    for (const Preset& p : {Preset{0, "N", 0.8}, Preset{1, "6", 0.6}, Preset{4, "3", 0.04 * std::pow(15, 0.4)},
                            Preset{6, "1", 0.04}}) {
        SCOPED_TRACE(p.Symbol);
        EXPECT_EQ(trvRow->GetPreset(p.Index)->GetSymbol(), p.Symbol);
        EXPECT_NEAR(trvRow->GetPreset(p.Index)->Kv, p.Kv, p.Kv * 0.005);
    }
    auto* olderTrv = dynamic_cast<TDKRKvDzt*>(older->FindFitting("TRV-S"));
    ASSERT_NE(olderTrv, nullptr);
    ASSERT_EQ(olderTrv->PresetCount(dn15), 7);
    EXPECT_NEAR(olderTrv->PresetKvAt(dn15, 0), 0.8, 1e-6);
    EXPECT_NEAR(olderTrv->PresetKvAt(dn15, 6), 0.04, 1e-6);

    // A full-bore ball valve: zeta 0.1 at the bore of the EN 10255 DN20 pipe (26.9 x 2.6 mm).
    const double ballKv = KvOfZeta(0.0269 - 2 * 0.0026, 0.1);
    TCatItem* ball = NewerFitting("BALL");
    ASSERT_NE(dynamic_cast<TCatDztKvItem*>(ball), nullptr);
    EXPECT_NEAR(static_cast<TCatDztKvItem*>(ball)->GetKvAt(dn20, 0), ballKv, ballKv * 0.005);
    TDKDzt0* olderBall = older->FindFitting("BALL");
    ASSERT_NE(olderBall, nullptr);
    EXPECT_NEAR(olderBall->Kv(dn20, 0), ballKv, ballKv * 0.005);

    // Differential-pressure controllers with their setting ranges; Kvmax of DN25 the R5 value 4.0.
    for (const auto& [symbol, low, high] : {std::tuple{"DPC-5-25", 5.0, 25.0}, std::tuple{"DPC-20-60", 20.0, 60.0}}) {
        SCOPED_TRACE(symbol);
        auto* dpc = dynamic_cast<TCatDZTdPContrItem*>(NewerFitting(symbol));
        ASSERT_NE(dpc, nullptr);
        const TdPContrDnItem* row = dpc->GetdPContrRow(dn25);
        EXPECT_DOUBLE_EQ(row->Kvmax, 4.0);
        ASSERT_GE(row->GetPresetCount(), 2);
        EXPECT_DOUBLE_EQ(row->GetdPContrSetting(0)->dPst, low);
        EXPECT_DOUBLE_EQ(row->GetdPContrSetting(row->GetPresetCount() - 1)->dPst, high);
        EXPECT_NE(older->FindFitting(symbol), nullptr);
    }

    // A flow limiter: DN20 preset 5 limits to 0.5 m3/h and takes 15 kPa there.
    auto* limiter = dynamic_cast<TCatDztRQItem*>(NewerFitting("QLIM"));
    ASSERT_NE(limiter, nullptr);
    const TRQPresetItem* preset = limiter->GetRQRow(dn20)->GetRQPreset(4);
    EXPECT_NEAR(preset->D_Qmax, 0.5, 1e-9);
    EXPECT_NEAR(100000 * std::pow(preset->D_Qmax / preset->Kv, 2), 15000, 150);
    // Its pressure class comes with the series' symbol, on every size.
    for (int32_t i = 0; i < limiter->GetDnCount(); ++i) EXPECT_DOUBLE_EQ(limiter->GetRQRow(i)->D_dPmax, 400000);
    EXPECT_NE(older->FindFitting("QLIM"), nullptr);

    // A one-pipe valve: the radiator takes Beta of the flow, the two paths share a Kv of 2.
    auto* onePipe = dynamic_cast<TCatDzt1PipeKvItem*>(NewerFitting("TRV1"));
    ASSERT_NE(onePipe, nullptr);
    const T1PipePresetDztItem* third = onePipe->GetOnePipeRow(dn15)->GetPresetItem(2);
    EXPECT_DOUBLE_EQ(third->Beta, 0.35);
    EXPECT_DOUBLE_EQ(third->Kvr + third->Kvb, 2.0);
    EXPECT_NE(older->FindFitting("TRV1"), nullptr);

    // A swing check valve: zeta 100 fT (Crane TP-410), fT of DN25 0.023, at the bore of the EN 10255
    // DN25 pipe (33.7 x 3.2 mm); a heat meter of DN20: qp 2.5 m3/h at 0.25 bar (EN 1434-1); a dirt
    // separator of DN25: zeta 10, the top of the handbooks' range 4 to 10.
    const double checkKv = KvOfZeta(0.0337 - 2 * 0.0032, 2.3);
    const double separatorKv = KvOfZeta(0.0337 - 2 * 0.0032, 10);
    for (const auto& [symbol, dn, kv] : {std::tuple{"CHECK", dn25, checkKv}, std::tuple{"HM", dn20, 2.5 / 0.5},
                                         std::tuple{"DMUL", dn25, separatorKv}}) {
        SCOPED_TRACE(symbol);
        auto* newer = dynamic_cast<TCatDztKvItem*>(NewerFitting(symbol));
        ASSERT_NE(newer, nullptr);
        EXPECT_NEAR(newer->GetKvAt(dn, 0), kv, kv * 0.005);
        TDKDzt0* olderItem = older->FindFitting(symbol);
        ASSERT_NE(olderItem, nullptr);
        EXPECT_NEAR(olderItem->Kv(dn, 0), kv, kv * 0.005);
    }

    // A manifold of 2 to 12 outlets.
    auto* manifold = dynamic_cast<TCatDztManifoldItem*>(NewerFitting("ROZDZ2-12"));
    ASSERT_NE(manifold, nullptr);
    EXPECT_EQ(manifold->GetManifoldRow(dn25)->Nmin(), 2);
    EXPECT_EQ(manifold->GetManifoldRow(dn25)->Nmax(), 12);
    // Manifolds come in DN 20 to 32, the size of their bar; their outlets take branch pipes of
    // any smaller size, in both forms of the catalog.
    for (const char* symbol : {"ROZDZ2-12", "ROZDZP2-12", "ROZDZIEL RUR", "ROZDZ2B-12", "ROZDZ2DGD-12"}) {
        SCOPED_TRACE(symbol);
        auto* newer = dynamic_cast<TCatDztOrFittItem0*>(NewerFitting(symbol));
        ASSERT_NE(newer, nullptr);
        TDKDzt0* olderManifold = older->FindFitting(symbol);
        ASSERT_NE(olderManifold, nullptr);
        for (const uint32_t sizes : {newer->GetConnectableDnSet(), olderManifold->ConnectableSizes()}) {
            EXPECT_TRUE(sizes & (1u << dn15)) << std::hex << sizes;
            EXPECT_TRUE(sizes & (1u << dn32)) << std::hex << sizes;
        }
    }
}

TEST(StarterFittings, RadiatorSetsAndManifoldGroupsOfEveryToolKind)
{
    const auto older = OlderCatalogs();
    const uint8_t dn15 = StandardDnIndex(15), dn25 = StandardDnIndex(25);
    // A valve set and a single-point distributor: the thermostatic valve's presetting and the
    // open lockshield (1.8) in series.
    const auto inSeries = [](double Kv1, double Kv2) { return 1 / std::sqrt(1 / (Kv1 * Kv1) + 1 / (Kv2 * Kv2)); };
    struct Preset {
        const char* Symbol;
        int32_t Type;
        int Index;
        double Kv;
    };
    for (const Preset& p : {Preset{"VS-T", 17, 0, inSeries(0.8, 1.8)}, Preset{"DS-T", 42, 6, inSeries(0.04, 1.8)}}) {
        SCOPED_TRACE(p.Symbol);
        auto* set = dynamic_cast<TCatDztRKvItem*>(NewerFitting(p.Symbol));
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->GetTyp(), p.Type);
        EXPECT_TRUE(set->HasOption(coCHSupplyAndReturn)) << "it joins the radiator to both pipes";
        ASSERT_EQ(set->GetPresetRow(dn15)->GetPresetCount(), 7);
        EXPECT_NEAR(set->GetPresetRow(dn15)->GetPreset(p.Index)->Kv, p.Kv, p.Kv * 0.005);
        auto* olderSet = dynamic_cast<TDKRKvDzt*>(older->FindFitting(p.Symbol));
        ASSERT_NE(olderSet, nullptr);
        EXPECT_NEAR(olderSet->PresetKvAt(dn15, p.Index), p.Kv, p.Kv * 0.005);
    }

    // One-pipe sets: the two parallel paths pass the flow in the ratio of their Kv.
    for (const auto& [symbol, type] : {std::pair{"TRV1-Z", 65}, std::pair{"TRV1-D", 69}, std::pair{"TRV1-VK", 70}}) {
        SCOPED_TRACE(symbol);
        auto* set = dynamic_cast<TCatDzt1PipeKvItem*>(NewerFitting(symbol));
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->GetTyp(), type);
        const T1PipePresetDztItem* last = set->GetOnePipeRow(dn15)->GetPresetItem(4);
        EXPECT_DOUBLE_EQ(last->Beta, 0.5);
        EXPECT_DOUBLE_EQ(last->Kvr / (last->Kvr + last->Kvb), last->Beta);
        EXPECT_NE(older->FindFitting(symbol), nullptr);
    }

    // Manifold groups: each bar a manifold of 2 to 12 outlets of zeta 1.5.
    const double outletKv = KvOfZeta(0.0337 - 2 * 0.0032, 1.5);
    for (const auto& [symbol, type] :
         {std::pair{"ROZDZ2B-12", 181}, std::pair{"ROZDZ2DG-12", 182}, std::pair{"ROZDZ2DGD-12", 183}}) {
        SCOPED_TRACE(symbol);
        auto* group = dynamic_cast<TCatDztManifoldItem*>(NewerFitting(symbol));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetTyp(), type);
        EXPECT_EQ(group->GetManifoldRow(dn25)->Nmax(), 12);
        EXPECT_NEAR(group->GetKvAt(dn25, 0), outletKv, outletKv * 0.005);
        TDKDzt0* olderGroup = older->FindFitting(symbol);
        ASSERT_NE(olderGroup, nullptr);
        EXPECT_NEAR(olderGroup->Kv(dn25, 0), outletKv, outletKv * 0.005);
    }
}

TEST(StarterFittings, EveryOlderIndexEntryReadsInFull)
{
    const auto older = OlderCatalogs();
    ASSERT_NE(older->FittingIndex, nullptr);
    ASSERT_GT(older->FittingIndex->GetCount(), 0);
    for (int32_t i = 0; i < older->FittingIndex->GetCount(); ++i) {
        const std::string symbol = older->FittingIndex->Item(i)->GetSymbol();
        EXPECT_NE(older->FindFitting(symbol), nullptr) << symbol;
    }
    EXPECT_EQ(older->KvData->GetCount(), 0);
}

TEST(StarterCatalogs, AUsersOwnCatalogIsReadAndSavedInPlaceOfTheProgramsOne)
{
    const std::string own = UserCatalogDataFolder() + "Rury.rur";
    ForceDirectories(UserCatalogDataFolder());
    struct TRestore {
        std::string Name;
        ~TRestore()
        {
            DeleteFile(Name);
            if (DM_CatPipes) DM_CatPipes->LoadCatalog();
        }
    } restore{own};
    {
        TCat file(nullptr);
        file.Form16 = true;
        auto* pipe = new TCatPipeItem;
        pipe->SetProdSymbol("OWN");
        pipe->SetTyp(ptSteel);
        pipe->InsertDn(0, new TPipeDnItem(20, 0.0269, 0.0217));
        file.AddItem(pipe, false);
        ASSERT_TRUE(file.SaveToFile(own, OldPipeSeriesSignatures.get()));
    }
    ASSERT_NE(DM_CatPipes, nullptr);
    DM_CatPipes->LoadCatalog();
    EXPECT_NE(NewerPipe("OWN"), nullptr);
    EXPECT_EQ(NewerPipe("FE"), nullptr);
    TDaneKat holder(CatalogDataFolder());
    holder.OpenFiles();
    EXPECT_TRUE(holder.HasPipeInIndex("OWN"));

    // A module saves back to the file it read: the user's curves, not the program's.
    const std::string ownCurves = UserCatalogDataFolder() + "Katalog_Krzywych_Sklejanych.spl";
    const std::string programCurves = CatalogDataFolder() + "Katalog_Krzywych_Sklejanych.spl";
    const std::string programBytes = ReadAll(programCurves);
    ASSERT_FALSE(programBytes.empty());
    struct TRemove {
        std::string Name;
        ~TRemove()
        {
            DeleteFile(Name);
            DeleteFile(BackupFileName(Name));
        }
    } removeCurves{ownCurves};
    std::filesystem::copy_file(programCurves, ownCurves);
    TDM_CatCubicSplines curves(nullptr);
    curves.LoadFullCatalog(0, false, false, false);
    ASSERT_GT(curves.Cat->GetCount(), 0);
    curves.Cat->GetItem(0)->SetDescription("Changed by the user");
    curves.Cat->SetModified(true);
    curves.SaveCatalog(0);
    EXPECT_NE(ReadAll(ownCurves).find("Changed by the user"), std::string::npos);
    EXPECT_EQ(ReadAll(programCurves), programBytes);
}
