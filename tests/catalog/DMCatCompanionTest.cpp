// The catalog modules with documents, pictures and blocks: the companion file names, which
// indexes open when, the documents of an item, keeping only predefined pictures and blocks,
// saving them back, and the rows drawn as block cells.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CatTestItems.h"
#include "catalog/BlockItemHost.h"
#include "datafw/CatDlg.h"
#include "catalog/CatExtraItems.h"
#include "catalog/DMCatCustomWithPic.h"
#include "common/TestUtil.h"
#include "datafw/JwDB.h"
#include "foundation/FileVerInfo.h"
#include "foundation/MsgBox.h"
#include "foundation/Tools.h"
#include "graph/DMGraph.h"
#include "platform/rtl/Files.h"

namespace {

class TCompanionModule : public TDM_CatCustomWithBloAndPic {
public:
    TCompanionModule(const std::string& Folder, const std::string& Pictures = {}) : TDM_CatCustomWithBloAndPic(nullptr)
    {
        SetName("DM_CatCompanionTest");
        FileName = "Pompy.pum";
        PicturesFileName = Pictures;
        DataFolder = IncludeTrailingPathDelimiter(Folder) + "data";
        SharedDataFolder = IncludeTrailingPathDelimiter(Folder) + "shared";
        ForceDirectories(DataFolder);
        DataModuleCreate();
    }
    TFileVerInfo* GetFileVerInfo() override { return &Signatures; }
    TFileVerInfo Signatures{true, "HVCATTEST1.0"};
};

void CompanionWrite(const std::string& Path, TFileVerInfo* Signatures, const std::vector<std::pair<std::string, uint32_t>>& Items)
{
    ForceDirectories(ExtractFilePath(Path));
    TCat cat(nullptr);
    cat.SetSortMode(0);
    for (const auto& [symbol, flags] : Items) {
        auto* item = new TCatTestItem;
        item->SetSymbol(symbol);
        item->SetFlags(flags);
        cat.AddItem(item, true);
    }
    ASSERT_TRUE(cat.SaveToFile(Path, Signatures));
}

class CatCompanions : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterCatTestItems();
        Folder = TempPath("dmcompanion-" +
                          std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        ForceDirectories(Folder);
        M = std::make_unique<TCompanionModule>(Folder);
    }
    std::string Data(const std::string& Name) const { return IncludeTrailingPathDelimiter(M->DataFolder) + Name; }
    std::string Folder;
    std::unique_ptr<TCompanionModule> M;
};

TEST_F(CatCompanions, CompanionFilesAreNamedAfterTheProductFileUnlessSet)
{
    EXPECT_EQ(M->DocFileName, "Pompy.cdoc");
    EXPECT_EQ(M->PicturesFileName, "Pompy_Obrazki.sbl");
    EXPECT_EQ(M->BlocksFileName, "Pompy.sbl");
    EXPECT_EQ(M->DocFolder(), IncludeTrailingPathDelimiter(Data("Dokumentacja")));
    EXPECT_EQ(M->Cat->PicturesCat, M->CatPictures);
    EXPECT_EQ(M->IndCat->BlocksCat, M->CatBlocks);
    EXPECT_EQ(M->CatPictures->GetFileVerInfo(), SystemBlockSignatures);
    EXPECT_EQ(M->IndCatDoc->GetFileVerInfo()->Signatures[0], "VORCDDOC1.00");
    EXPECT_FALSE(M->PF_PictureSymbol->GetVisible());
    EXPECT_FALSE(M->PF_BlockForPlanSymbol->GetVisible());

    TCompanionModule named(Folder, "Own.sbl");
    EXPECT_EQ(named.PicturesFileName, "Own.sbl");
    TCompanionModule blank(Folder, "   ");
    EXPECT_EQ(blank.PicturesFileName, "Pompy_Obrazki.sbl") << "a blank name counts as not set";
}

TEST_F(CatCompanions, StartUpLoadingOpensTheIndexesButNotTheDocuments)
{
    CompanionWrite(Data("Pompy.pum"), &M->Signatures, {{"P1", 0}, {"P2", 0}});
    CompanionWrite(Data("Pompy_Obrazki.sbl"), SystemBlockSignatures, {{"PIC", 0}});
    CompanionWrite(Data("Pompy.sbl"), SystemBlockSignatures, {{"B1", 0}, {"B2", 0}, {"B3", 0}});
    CompanionWrite(M->DocFolder() + "Pompy.cdoc", TDM_CustomDatCat::GetDocFileVerInfo(), {{"P1", 0}});
    const size_t before = SilentLogText().size();
    M->LoadCatalogs(1, false, true, true);
    EXPECT_EQ(M->IndCat->GetCount(), 2);
    EXPECT_EQ(M->IndCatPictures->GetCount(), 1);
    EXPECT_EQ(M->IndCatBlocks->GetCount(), 3);
    EXPECT_EQ(M->IndCatDoc->GetCount(), 0);
    EXPECT_TRUE(M->CatPictures->NeedsLoading());
    EXPECT_EQ(SilentLogText().substr(before), "");

    M->LoadCatalogs(1, true, true, true);
    EXPECT_EQ(M->IndCatDoc->GetCount(), 1);

    std::string result;
    M->EditItemBySymbol("P1", result);
    EXPECT_EQ(M->CatPictures->GetCount(), 1);
    EXPECT_EQ(M->CatBlocks->GetCount(), 3);
    EXPECT_EQ(M->IndCatBlocks->GetCount(), 0) << "the whole catalog replaces its index";
}

TEST_F(CatCompanions, MissingCompanionsGiveEmptyCatalogsAndOnlyTheDocumentsReport2705)
{
    CompanionWrite(Data("Pompy.pum"), &M->Signatures, {{"P1", 0}});
    // A foreign file under the pictures' name reads as no pictures.
    CompanionWrite(Data("Pompy_Obrazki.sbl"), &M->Signatures, {{"X", 0}});
    size_t before = SilentLogText().size();
    M->LoadCatalogs(1, false, true, true);
    M->LoadFullCatalog(0, false, true, true);
    EXPECT_EQ(M->CatPictures->GetCount(), 0);
    EXPECT_EQ(M->CatBlocks->GetCount(), 0);
    EXPECT_EQ(SilentLogText().substr(before), "");

    before = SilentLogText().size();
    M->OpenDocIndex();
    EXPECT_EQ(M->IndCatDoc->GetCount(), 0);
    EXPECT_NE(SilentLogText().substr(before).find("Pompy.cdoc"), std::string::npos) << SilentLogText().substr(before);
}

TEST_F(CatCompanions, AnItemsDocumentsComeFromTheDocumentCatalog)
{
    ForceDirectories(M->DocFolder());
    {
        TCat docs(nullptr);
        auto* doc = new TCatDocViewerItem;
        doc->SetSymbol("P1");
        docs.AddItem(doc, true);
        ASSERT_TRUE(docs.SaveToFile(M->DocFolder() + "Pompy.cdoc", TDM_CustomDatCat::GetDocFileVerInfo()));
    }
    M->OpenDocIndex();
    TCatTestItem with, without;
    with.SetSymbol("P1");
    without.SetSymbol("P2");
    TObjectCollection* docs = nullptr;
    M->Cat->OnGetDocItems(M->Cat, &with, docs);
    EXPECT_NE(docs, nullptr);
    EXPECT_EQ(M->CatDoc->GetCount(), 1) << "the document item is taken into the working set";
    M->Cat->OnGetDocItems(M->Cat, &without, docs);
    EXPECT_EQ(docs, nullptr);
}

TEST_F(CatCompanions, ReleasingKeepsOnlyPredefinedPicturesAndBlocks)
{
    for (TCat* cat : {M->CatPictures, M->CatBlocks}) {
        for (const auto& [symbol, flags] : std::vector<std::pair<std::string, uint32_t>>{
                 {"KEEP", 8}, {"GO", 0}, {"ALSO", 8 | 2048}, {"GONE", 2048}}) {
            auto* item = new TCatTestItem;
            item->SetSymbol(symbol);
            item->SetFlags(flags);
            cat->AddItem(item, true);
        }
    }
    TCatTestUser user;
    M->CatBlocks->GetItem(1)->AddUser(&user);  // used items go too
    M->ReleaseItems(false);
    for (TCat* cat : {M->CatPictures, M->CatBlocks}) {
        ASSERT_EQ(cat->GetCount(), 2);
        EXPECT_EQ(cat->GetItem(0)->GetSymbol(), "ALSO");
        EXPECT_EQ(cat->GetItem(1)->GetSymbol(), "KEEP");
    }
}

TEST_F(CatCompanions, LoadedPicturesAndBlocksAreSavedBack)
{
    M->SaveExtraCatalogs(0);
    EXPECT_FALSE(FileExists(Data("Pompy.sbl"))) << "catalogs never loaded are not written";
    M->LoadFullCatalog(0, false, true, true);
    for (TCat* cat : {M->CatPictures, M->CatBlocks}) {
        auto* item = new TCatTestItem;
        item->SetSymbol(cat->Caption.empty() ? "PIC" : "BLO");
        cat->AddItem(item, true);
    }
    M->SaveExtraCatalogs(0);
    TCat pictures(nullptr), blocks(nullptr);
    ASSERT_TRUE(pictures.LoadFromFile(Data("Pompy_Obrazki.sbl"), SystemBlockSignatures, 1, false));
    ASSERT_TRUE(blocks.LoadFromFile(Data("Pompy.sbl"), SystemBlockSignatures, 1, false));
    EXPECT_EQ(pictures.GetItem(0)->GetSymbol(), "PIC");
    EXPECT_EQ(blocks.GetItem(0)->GetSymbol(), "BLO");
}

TEST_F(CatCompanions, RowsAreBlockCellsOfTheSystemBlockHeightAndSelectionShowsTheBlock)
{
    for (TCat* cat : {M->CatPictures, M->CatBlocks}) {
        int32_t height = 0;
        cat->OnMeasureCatItem(cat, nullptr, nullptr, height);
        EXPECT_EQ(height, 100);
    }
    TCatTestItem item;
    item.SetSymbol("PIC");
    TBitmap bitmap;
    bitmap.SetSize(120, 100);
    bitmap.GetCanvas()->Brush->SetColor(clBlack);
    bitmap.GetCanvas()->FillRect({0, 0, 120, 100});
    M->CatPictures->OnDrawCatItem(M->CatPictures, nullptr, *bitmap.GetCanvas(), &item, {0, 0, 120, 100}, 0);
    EXPECT_GT(CountColor(bitmap, {0, 0, 120, 100}, ColorToRGB(clWindow)), 0) << "the cell is painted";
    EXPECT_GT(CountColor(bitmap, {0, 0, 120, 100}, ColorToRGB(clWindowText)), 0) << "the caption is written";

    TDM_Graph graph(nullptr);
    TGlobalOverride<TDM_Graph> current(DM_Graph, &graph);
    M->CatBlocks->ViewEx = true;
    M->CatBlocks->OnItemSelChange(M->CatBlocks, &item, false);
    EXPECT_EQ(graph.R_Block->GetLinkedObject(), &item);
    M->CatBlocks->OnItemSelChange(M->CatBlocks, nullptr, false);
    EXPECT_EQ(graph.R_Block->GetLinkedObject(), nullptr);
    M->CatBlocks->ViewEx = false;
    M->CatBlocks->OnItemSelChange(M->CatBlocks, &item, false);
    EXPECT_EQ(graph.R_Block->GetLinkedObject(), nullptr) << "a catalog that shows no item links none";
}

TEST_F(CatCompanions, WithoutTheDrawingModulesHostTheRowsKeepTheirHeightAndNoFormIsMade)
{
    TBlockItemHost* installed = SetBlockItemHost(nullptr);
    SetBlockItemHost(installed);
    ASSERT_NE(installed, nullptr) << "the start-up installs the drawing module's";
    TDM_Graph graph(nullptr);
    TGlobalOverride<TDM_Graph> current(DM_Graph, &graph);
    TCatTestItem item;
    item.SetSymbol("BLO");
    graph.R_Block->LinkObject(&item);
    SetBlockItemHost(nullptr);
    int32_t height = 7;
    M->CatBlocks->OnMeasureCatItem(M->CatBlocks, nullptr, nullptr, height);
    TCustomCatItemForm0* form = nullptr;
    BlockCatalogGetFormEx(M->CatBlocks, nullptr, cdmViewItems, &item, form);
    UnlinkBlockItemRecord();
    SetBlockItemHost(installed);
    EXPECT_EQ(height, 7);
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(graph.R_Block->GetLinkedObject(), &item) << "no host, no record to let go of";
    UnlinkBlockItemRecord();
    EXPECT_EQ(graph.R_Block->GetLinkedObject(), nullptr) << "through the host, the record lets go";
}

// A window that confirms at once with the symbol it was told to choose.
class TCompanionChooser : public TCustomCatDlgForm {
public:
    TCompanionChooser(TComponent* AOwner, const std::string& Choice) : TCustomCatDlgForm(AOwner), FChoice(Choice) {}
    int ShowModal() override
    {
        SymbolText = FChoice;
        return mrOk;
    }

private:
    std::string FChoice;
};

TEST_F(CatCompanions, ThePictureAndBlockFieldsWriteTheChosenSymbolBack)
{
    std::string choice;
    SetCatWindowFactory([&choice](TCatWindowKind, TComponent*, TComponent* AOwner) {
        return new TCompanionChooser(AOwner, choice);
    });
    struct TCase {
        TCustomJwField* Field;
        std::string Start, Chosen;
        bool Told;
    };
    const std::vector<TCase> cases = {
        {M->PF_PictureSymbol, "OLD", "PIC", true},
        {M->PF_BlockForDiagramSymbol, "OLD", "BLO", true},
        {M->PF_BlockForPlanSymbol, "SAME", "SAME", false},
    };
    for (const TCase& c : cases) {
        choice = c.Chosen;
        std::string told;
        TObject* sender = nullptr;
        const TSetTextEvent setText = [&](TObject* Sender, const std::string& Text, const std::string&) {
            sender = Sender;
            told = Text;
        };
        c.Field->OnPullDown(c.Field, setText, c.Start, 0, 0, 0, 0);
        EXPECT_EQ(told, c.Told ? c.Chosen : "") << c.Field->GetName();
        EXPECT_EQ(sender, c.Told ? c.Field : nullptr);
        told.clear();
        c.Field->OnHelp(c.Field, setText, c.Start);
        EXPECT_EQ(told, c.Told ? c.Chosen : "") << c.Field->GetName();
    }
    SetCatWindowFactory(nullptr);
}

}  // namespace
