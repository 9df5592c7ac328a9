// The radiator catalog module: its look-ups, the window's output, the catalog table's text
// lists, the card of a missing radiator, and the catalog file in the older form read by both
// generations.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "catalog/CatExtraItems.h"
#include "datafw/CatManagerDlg.h"
#include "datafw/CustomCat.h"
#include "catalog16/DKGrz.h"
#include "catalog16/DaneKat.h"
#include "catalogs/CatDzt.h"
#include "catalogs/CatRadiators.h"
#include "catalogs/DMCatPipes.h"
#include "catalogs/DMCatRadiators.h"
#include "common/TestUtil.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpGroup.h"
#include "datafw/LookUpKinds.h"
#include "foundation/ObjCollection.h"
#include "foundation/EmptyValues.h"
#include "foundation/Settings.h"
#include "foundation/Tools.h"
#include "graph/DMGraph.h"
#include "graph/VectPicture.h"
#include "platform/rtl/Files.h"
#include "catalog16/PipeFixtures.h"

namespace {

class RadiatorModule : public ::testing::Test {
protected:
    void SetUp() override { InitCatRadiatorsUnit(); }
    void TearDown() override { DoneCatRadiatorsUnit(); }
    TDM_CatRadiators Module;
};

std::unique_ptr<TCatRadiatorItem> RadModuleRadiator()
{
    auto r = std::make_unique<TCatRadiatorItem>();
    r->C1 = 6, r->C2 = 1, r->MC = 0.3, r->A0 = 0, r->A1 = 0, r->F0 = 0, r->Fel = 0.1;
    return r;
}

TEST_F(RadiatorModule, ConnectionVariantsAfterSetUp)
{
    ASSERT_EQ(Module.LUp_ConnTypes()->Count(), 15) << "the default entry and the variants 0 to 13";
    EXPECT_EQ(Module.LUp_ConnTypes()->GetItem(0)->GetId(), EmptyInt);
    EXPECT_EQ(Module.LUp_ConnTypes()->GetItem(14)->Caption, "KF");
    EXPECT_EQ(TCatRadiatorItem().GetConnCount(), 30);
    // A field's hint is that of the variant with its id, also past the cut.
    EXPECT_EQ(TDM_CatRadiators::ConnVariantHint(0), "¤RADPIC.AB¤");
    EXPECT_EQ(TDM_CatRadiators::ConnVariantHint(14), "¤RADPIC.FK¤");
    EXPECT_EQ(TDM_CatRadiators::ConnVariantHint(29), "¤RADPIC.HL¤");
    EXPECT_EQ(TDM_CatRadiators::ConnVariantHint(30), "");
    EXPECT_EQ(Module.LUp_Types()->FindItemById(6)->GetIdStr(), "LAZ");
}

// The variants of each side and of its valve sets come from the whole list of variants, also
// those past the connection look-up's cut; the priority list holds all of them in order.
TEST_F(RadiatorModule, VariantListsBySideAndValveSet)
{
    const struct {
        const char* Name;
        std::vector<std::string> Captions;
    } cases[] = {
        {"SLUp_LeftVariants", {"AB", "AD", "BA", "BC", "AC", "BD", "EF", "IJ", "FH", "KL", "KH", "FL", "KF", "FK", "FE"}},
        {"SLUp_RightVariants", {"GH", "HG", "JI", "CD", "CB", "DC", "DA", "CA", "DB", "HF", "LK", "LF", "HK", "LH", "HL"}},
        {"SLUp_ValveSetLeft", {"AB", "BA"}},
        {"SLUp_ValveSetRight", {"CD", "DC"}},
        {"SLUp_ValveSetBottomLeft", {"FH", "FL", "FK"}},
        {"SLUp_ValveSetBottomRight", {"HF", "HK", "HL"}},
        {"SLUp_ValveSetVKLeft", {"EF", "IJ", "FE"}},
        {"SLUp_ValveSetVKRight", {"GH", "HG", "JI"}},
    };
    for (const auto& c : cases) {
        TSubLookUp* l = Module.SubLookUp(c.Name);
        ASSERT_NE(l, nullptr) << c.Name;
        std::vector<std::string> captions;
        for (int i = 0; i < l->Count(); ++i) captions.push_back(l->GetItem(i)->Caption);
        EXPECT_EQ(captions, c.Captions) << c.Name;
    }
    EXPECT_EQ(Module.SubLookUp("SLUp_RightVariants")->GetItem(14)->GetHint(), "¤RADPIC.HL¤");
    ASSERT_EQ(Module.LUp_ConnPriority->Count(), 30);
    EXPECT_EQ(Module.LUp_ConnPriority->GetItem(0)->Caption, "IJ");
    EXPECT_EQ(Module.LUp_ConnPriority->GetItem(0)->GetId(), 8);
    EXPECT_EQ(Module.LUp_ConnPriority->GetItem(29)->Caption, "HL");

    EXPECT_EQ(Module.LUp_Beta2Def->Count(), 4);
    EXPECT_EQ(Module.LUp_Beta2Def->FindItemById(1)->GetIdStr(), "1.10");
    EXPECT_EQ(Module.LUp_Beta2->Count(), 3) << "the places without the default";
    EXPECT_EQ(Module.LUp_TVCheck->FindItemById(-1)->Caption, "По умолчанию");
    ASSERT_EQ(Module.SLUp_TVCheck->Count(), 2);
    EXPECT_EQ(Module.SLUp_TVCheck->GetItem(0)->Caption, "Да");
    EXPECT_EQ(Module.SLUp_TVCheck->GetItem(1)->GetIdStr(), "N");
}

// The numbers offered to other windows: ranges, steps and texts.
TEST_F(RadiatorModule, NumberListsForOtherWindows)
{
    const struct {
        TNumLookUp* LookUp;
        int Count;
        const char* First;
        const char* LastHint;
    } cases[] = {
        {Module.LUp_Lmax, 100, "0.10 м", "Максимальная длина 10.00 м."},
        {Module.LUp_Hmax, 100, "0.1 m", ""},
        {Module.LUp_Qpr, 20, "5", "Udział mocy grzejnika 100 %"},
        {Module.LUp_Beta1Pipe, 19, "0.05", "Współczynnik rozpływu 0.95."},
        {Module.LUp_dT, 20, "5", "Рекомендуемое охлаждение теплоносителя в отопительном приборе 100 К."},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.LookUp->Count(), c.Count) << c.LookUp->GetName();
        EXPECT_EQ(c.LookUp->GetItem(0)->Caption, c.First) << c.LookUp->GetName();
        if (*c.LastHint) { EXPECT_EQ(c.LookUp->GetItem(c.Count - 1)->GetHint(), c.LastHint) << c.LookUp->GetName(); }
    }
    EXPECT_EQ(Module.LUp_NL->Count(), 0);
}

// The built-in valves' catalog and the choice windows; the documents of radiators and of valves
// come from their own documents catalogs by the item's product symbol.
TEST_F(RadiatorModule, ValveCatalogAndDocuments)
{
    EXPECT_EQ(Module.CatDzt()->Caption, "Katalog zaworów wbudowanych w grzejnikach");
    EXPECT_EQ(Module.CatDzt()->IndCat, Module.IndCatDzt());
    EXPECT_EQ(Module.CatDzt()->DefaultExt, "dztrad");
    EXPECT_EQ(Module.IndCatDzt()->Id, 12);
    EXPECT_EQ(Module.CatManDlg->SourCaption, "Доступные отопит. приборы");
    EXPECT_EQ(Module.IndCatManDlg->DesCaption, "Выбранные отопит. приборы");
    EXPECT_EQ(Module.CatDztManDlg->DesCaption, "Wybrane zawory");
    EXPECT_EQ(Module.IndCatManDlg->SelNoLimit, 48);

    const auto document = [](TCat& Cat, const char* Symbol, int Count) {
        auto* doc = new TCatDocViewerItem;
        doc->SetSymbol(Symbol);
        for (int i = 0; i < Count; ++i) doc->GetDocItems()->Add(new TDocItem);
        Cat.AddItem(doc, false);
    };
    document(*Module.TempCatDoc, "PLY-22", 2);
    document(*Module.TempCatDztDoc, "V-15", 1);
    auto radiator = RadModuleRadiator();
    radiator->SetProdSymbol("PLY-22");
    TObjectCollection* docs = nullptr;
    Module.Cat()->OnGetDocItems(Module.Cat(), radiator.get(), docs);
    ASSERT_NE(docs, nullptr);
    EXPECT_EQ(docs->Count(), 2);
    Module.CatDzt()->OnGetDocItems(Module.CatDzt(), radiator.get(), docs);
    EXPECT_EQ(docs, nullptr) << "the valves' documents are apart";
    TCatDocViewerItem valve;
    valve.SetSymbol("V-15");
    Module.IndCatDzt()->OnGetDocItems(Module.IndCatDzt(), &valve, docs);
    ASSERT_NE(docs, nullptr);
    EXPECT_EQ(docs->Count(), 1);
    Module.IndCat()->OnGetDocItems(Module.IndCat(), nullptr, docs);
    EXPECT_EQ(docs, nullptr);
}

// The index catalog's search by symbol answers the radiator in full.
TEST_F(RadiatorModule, IndexSearchAnswersTheFullRadiator)
{
    auto* radiator = RadModuleRadiator().release();
    radiator->SetProdSymbol("PLY-22");
    Module.Cat()->AddItem(radiator, false);
    EXPECT_EQ(Module.IndCat()->FindBySymbolAndPipeSymbol(" ply-22 ", ""), radiator);
    EXPECT_EQ(Module.IndCat()->FindBySymbolAndPipeSymbol("PLY-33", ""), nullptr);
}

TEST_F(RadiatorModule, WindowOutputNeedsTheTemperatureSteps)
{
    auto r = RadModuleRadiator();
    EXPECT_NEAR(Module.OptionsOutput(*r), 965.246, 1e-3);
    auto row = std::make_unique<TRadNItem>();
    row->Nel = 10;
    row->Qcor = 2;
    r->InsertSizeRow(0, std::move(row));
    EXPECT_NEAR(Module.OptionsSizeOutput(*r, 0), 2 * 965.246, 2e-3);
    EXPECT_GT(Module.OptionsSizeFlow(*r, 0), 0);
    Module.CatRadOptions.PF_Tz = 65.4;
    EXPECT_EQ(Module.OptionsOutput(*r), EmptyReal) << "supply only 0.4 K above the return";
    EXPECT_EQ(Module.OptionsSizeOutput(*r, 0), EmptyReal);
    Module.CatRadOptions.PF_Tz = 75;
    Module.CatRadOptions.PF_Ti = 64.6;
    EXPECT_EQ(Module.OptionsOutput(*r), EmptyReal);
}

TEST_F(RadiatorModule, SizeListText)
{
    auto r = RadModuleRadiator();
    SetRadSizeItemsText(*r, "10|A|x|255|1|T|;12");
    ASSERT_EQ(r->GetSizeCount(), 2);
    const TRadNItem& a = r->GetSizeRow(0);
    EXPECT_EQ(a.Nel, 10);
    EXPECT_EQ(a.GetSymbol(), "A");
    EXPECT_EQ(a.DztInSeriesIndex, 255);
    EXPECT_DOUBLE_EQ(a.Qcor, 1);
    EXPECT_TRUE(a.Flag(TRadNItem::rnNeedOrder));
    EXPECT_FALSE(a.Flag(TRadNItem::rnRemoved));
    const TRadNItem& b = r->GetSizeRow(1);
    EXPECT_EQ(b.Nel, 12);
    EXPECT_EQ(b.GetSymbol(), "");
    EXPECT_EQ(b.Qcor, EmptyReal);

    struct Case {
        const char* Text;
        int32_t Rows;
        const char* Symbol0;
    };
    const Case cases[] = {
        {"10|A", 1, ""},                  // a field without a "|" after it is not taken
        {"  4|\"a;b\"|\n\n6", 2, "\"a;b\""},  // quotes keep the ";", line breaks split
        {";;", 0, ""},
        {"x|S|", 1, "S"},                 // no number: the row keeps its symbol
        {"|||255||||", 0, ""},            // nothing set: dropped
    };
    for (const Case& c : cases) {
        SetRadSizeItemsText(*r, c.Text);
        ASSERT_EQ(r->GetSizeCount(), c.Rows) << c.Text;
        if (c.Rows) { EXPECT_EQ(r->GetSizeRow(0).GetSymbol(), c.Symbol0) << c.Text; }
    }
    SetRadSizeItemsText(*r, "7|S|x|3|1.5|T|T");
    r->CatSymbolTemplate = "R%N2";
    EXPECT_EQ(RadSizeItemsText(*r), "7|S|R07|3|1.5000|T|T;");
}

TEST_F(RadiatorModule, HydraulicAndConnectionListTexts)
{
    auto r = RadModuleRadiator();
    SetRadKvDnItemsText(*r, true, "1.5;_;2;_;_");
    ASSERT_EQ(r->GetKvDnCount(), 3);
    EXPECT_DOUBLE_EQ(r->GetKvDnRow(0).b0, 1.5);
    EXPECT_EQ(r->GetKvDnRow(1).b0, EmptyReal);
    EXPECT_EQ(r->KvDnSet, 0u) << "no b1 yet";
    SetRadKvDnItemsText(*r, false, "0.5;0.5;0.5");
    EXPECT_EQ(r->KvDnSet, 0b101u);
    EXPECT_EQ(RadKvDnItemsText(*r, true), "1.50000;_;2.00000;");
    SetRadKvDnItemsText(*r, true, "1");
    EXPECT_EQ(r->GetKvDnCount(), 3) << "the b1 values keep the rows";
    EXPECT_EQ(r->GetKvDnRow(2).b0, EmptyReal);

    std::string many;
    for (int k = 0; k < 25; ++k) many += "1;";
    SetRadKvDnItemsText(*r, true, many);
    EXPECT_EQ(r->GetKvDnCount(), 19) << "one row per DN at most";

    SetRadConnItemsText(*r, true, "1.05;_;1.1");
    EXPECT_EQ(r->GetConnCount(), 30);
    EXPECT_DOUBLE_EQ(r->GetConnRow(2).Beta3, 1.1);
    EXPECT_EQ(r->GetConnRow(1).Beta3, EmptyReal);
    EXPECT_EQ(RadConnItemsText(*r, true).substr(0, 13), "1.050;_;1.100");
}

TEST_F(RadiatorModule, CardOfAMissingRadiatorSaysSo)
{
    const std::string before = SilentLogText();
    EXPECT_FALSE(Module.ShowRadiatorCard(0, "  NONE  "));
    EXPECT_NE(SilentLogText().substr(before.size()).find("Нет информации об отопительном приборе NONE."),
              std::string::npos);
}

TEST_F(RadiatorModule, OlderCatalogFileReadsInBothGenerations)
{
    static int folders = 0;
    const std::string folder = IncludeTrailingPathDelimiter(TempPath("radiator-module-" + std::to_string(++folders)));
    ForceDirectories(folder);
    auto older = std::make_unique<TCDKGrz>();
    older->Symbol = "R1";
    older->Description = "Panel";
    older->A0 = 6, older->A1 = 1, older->A2 = 1.3, older->A3 = 0, older->A4 = 0;
    older->SizeBase = 0, older->SizePerElement = 0.1, older->LengthBase = 0, older->LengthPerElement = 0.05;
    std::fill(std::begin(older->HeatFactors), std::end(older->HeatFactors), 255);
    std::fill(std::begin(older->KvFactors), std::end(older->KvFactors), 255);
    for (auto& pair : older->KvPair) pair[0] = pair[1] = EmptyReal;
    for (int16_t n : {4, -2, 10}) older->Rows.push_back({n, 255, 0, EmptyReal});
    FileSignatureTable16 table;
    table.Signatures[0] = "TDQDKGRZ3.00";
    WriteCatalogFile(folder + "grzejnik.grz", table, {[&](TObjectStream16& s) { s.Put(*older); }});

    Module.LoadCatalogs(folder);
    TCatRadiatorItem0* found = nullptr;
    ASSERT_TRUE(Module.FindRadiator(" R1 ", found));
    auto* radiator = dynamic_cast<TCatRadiatorItem*>(found);
    ASSERT_NE(radiator, nullptr);
    EXPECT_EQ(radiator->GetSizeCount(), 4);
    EXPECT_NEAR(radiator->MC, 0.3, 1e-9);
    EXPECT_NEAR(radiator->GetOutput(3, 75, 20, 0.05, 1), 1033.28, 0.01);
    EXPECT_FALSE(Module.FindRadiator("R2", found));

    TDaneKat holder(folder);
    holder.OpenFiles();
    auto* held = dynamic_cast<TDKGrz*>(holder.FindRadiator("R1"));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->Rows.size(), 4u);

    // A run keeps the item found by a symbol: it answers as the plain look-up (a symbol without an
    // item none), and freed caches or the run's end make it look the symbol up again.
    holder.KeepRunLookups(true);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(holder.FindRadiator("R1"), held) << round;
        EXPECT_EQ(holder.FindRadiator("R2"), nullptr) << round;
    }
    holder.ResetCaches();
    auto* reloaded = holder.FindRadiator("R1");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_GE(holder.RadiatorCache->IndexOf(reloaded), 0);
    EXPECT_EQ(holder.FindRadiator("R1"), reloaded);
    holder.KeepRunLookups(false);
    holder.RadiatorCache->Free(reloaded);
    holder.KeepRunLookups(true);
    auto* again = holder.FindRadiator("R1");
    ASSERT_NE(again, nullptr);
    EXPECT_GE(holder.RadiatorCache->IndexOf(again), 0);
    holder.KeepRunLookups(false);
}

TEST(RadiatorModuleSettings, CatalogFoldersAndExtensionsComeFromTheSettings)
{
    SettingsWriteString("/data/radiators/", "Cat\\DM_CatRadiators", "InitialDir", 1);
    SettingsWriteBool(false, "IndCat\\DM_CatRadiators", "ViewEx", 1);
    TDM_CatRadiators* const startUp = DM_CatRadiators;
    {
        TDM_CatRadiators module;
        EXPECT_EQ(module.Cat()->InitialDir, "/data/radiators/");
        EXPECT_FALSE(module.IndCat()->ViewEx);
        EXPECT_TRUE(module.IndCat()->SelectEx);
        EXPECT_TRUE(module.Cat()->ViewEx);
        EXPECT_EQ(DM_CatRadiators, &module);
    }
    EXPECT_EQ(DM_CatRadiators, startUp) << "the start-up module serves again";
    SettingsWriteString("", "Cat\\DM_CatRadiators", "InitialDir", 1);
    SettingsWriteBool(true, "IndCat\\DM_CatRadiators", "ViewEx", 1);
}

// The program makes its catalog modules at start: pipes, fittings, radiators, each with its unit,
// and the drawing module names the picture and block catalogs of fittings and radiators.
TEST(CatalogStartUp, FittingsAndRadiatorModulesServeAfterStart)
{
    TDM_CatDzt* const fittings = DM_CatDzt;
    TDM_CatRadiators* const radiators = DM_CatRadiators;
    ASSERT_NE(DM_CatPipes, nullptr);
    ASSERT_NE(fittings, nullptr);
    ASSERT_NE(radiators, nullptr);
    EXPECT_NE(DztFileVerInfo(), nullptr);
    EXPECT_NE(RadiatorFileVerInfo(), nullptr);
    struct Named {
        const char* Name;
        TCustomCat* Cat;
    };
    const Named named[] = {{"RADBLO", radiators->CatBlocks()},      {"radpic", radiators->CatPictures()},
                           {"DZTBLO", fittings->IndCatBlocks()},    {"DZTPIC", fittings->IndCatPictures()}};
    for (const Named& n : named) EXPECT_EQ(FindPictureCatalog(n.Name), n.Cat) << n.Name;
    {
        // A module made later serves while it lives; the names keep their first catalogs.
        TDM_CatRadiators later;
        TDM_CatDzt laterFittings;
        EXPECT_EQ(DM_CatRadiators, &later);
        EXPECT_EQ(DM_CatDzt, &laterFittings);
        for (const Named& n : named) EXPECT_EQ(FindPictureCatalog(n.Name), n.Cat) << n.Name;
    }
    EXPECT_EQ(DM_CatRadiators, radiators);
    EXPECT_EQ(DM_CatDzt, fittings);
    for (const Named& n : named) EXPECT_EQ(FindPictureCatalog(n.Name), n.Cat) << n.Name;
}

}  // namespace
