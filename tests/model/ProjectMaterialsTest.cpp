// The building materials a project carries: the user's own materials its floor-heating
// constructions use are written with it and taken over by the program's catalogs when it is read.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalog16/DKGrzPodl.h"
#include "catalog16/DaneKat.h"
#include "catalog16/FloorFixtures.h"
#include "catalog16/KatMat.h"
#include "tables/Katalog.h"
#include "catalog16/MaterialFixtures.h"
#include "catalog16/Warstwa.h"
#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "foundation/HvFileStream.h"
#include "foundation/ObjStream16.h"
#include "foundation/Lines16.h"
#include "model/Dane.h"
#include "model/Wyniki.h"
#include "platform/rtl/Files.h"

namespace {

int32_t PmInt32(const std::string& bytes, size_t pos)
{
    int32_t v = 0;
    std::memcpy(&v, bytes.data() + pos, 4);
    return v;
}

// A catalog file of the items, in the order given.
void PmWriteFile(const std::string& file, const char* signature, std::vector<TKatItem*> items)
{
    FileSignatureTable16* const before = CurrentFileVersionTable16;
    FileSignatureTable16 table;
    table.Signatures[0] = signature;
    TKatalog catalog(0, 9, nullptr);
    for (TKatItem* item : items) catalog.Insert(item);
    ASSERT_TRUE(TKat0::SaveToFile(catalog, file, table));
    CurrentFileVersionTable16 = before;
}

struct TPmBody {
    std::vector<uint16_t> Header;
    std::vector<std::string> Symbols;
};

// The catalog body of the saved project at that position.
TPmBody PmReadBody(const std::string& name, int32_t position)
{
    TObjectStream16 s(name, fmOpenRead);
    s.SetPosition(position);
    TPmBody body;
    for (int i = 0; i < 3; ++i) {
        uint16_t v = 0;
        s.ReadBuffer(&v, 2);
        body.Header.push_back(v);
    }
    s.SetPosition(position);
    TKatalog catalog(0, 9, nullptr);
    catalog.Load(s);
    for (int32_t i = 0; i < catalog.GetCount(); ++i) body.Symbols.push_back(catalog.Item(i)->GetSymbol());
    return body;
}

class ProjectMaterials : public testing::Test {
protected:
    void SetUp() override { saved = DaneKat; }
    void TearDown() override
    {
        DaneKat = saved;
        holder.reset();
    }

    // The author's catalogs: STYRO and STROP come with the program; WLASNY, CEGLA and NIEUZYTY
    // (used by no construction) are the user's own homogeneous materials, MOJA a resistance one.
    std::string AuthorFolder()
    {
        const std::string folder = Folder("author");
        PmWriteFile(folder + "MatLam.MLA", "DKMATLAM3.50", {MakeLamMaterial("STYRO", 0.04, 1).release()});
        PmWriteFile(folder + "MatR.MR", "DKMATR3.50  ", {MakeResistanceMaterial("STROP", 0.2, EmptyReal, 1).release()});
        PmWriteFile(folder + "User.MLA", "DKMATLAM3.50",
                    {MakeLamMaterial("WLASNY", 0.3).release(), MakeLamMaterial("CEGLA", 9.9).release(),
                     MakeLamMaterial("NIEUZYTY", 0.1).release()});
        PmWriteFile(folder + "User.MR", "DKMATR3.50  ", {MakeResistanceMaterial("MOJA", 0.1, 0.02).release()});
        return folder;
    }

    // Another computer: CEGLA comes with its program; its user has a WLASNY and an INNY of their
    // own and no resistance materials.
    std::string OtherFolder()
    {
        const std::string folder = Folder("other");
        PmWriteFile(folder + "MatLam.MLA", "DKMATLAM3.50",
                    {MakeLamMaterial("CEGLA", 0.77, 1).release(), MakeLamMaterial("STYRO", 0.04, 1).release()});
        PmWriteFile(folder + "MatR.MR", "DKMATR3.50  ", {MakeResistanceMaterial("STROP", 0.2, EmptyReal, 1).release()});
        PmWriteFile(folder + "User.MLA", "DKMATLAM3.50",
                    {MakeLamMaterial("INNY", 0.2).release(), MakeLamMaterial("WLASNY", 0.5).release()});
        return folder;
    }

    std::string Folder(const std::string& what)
    {
        static int folders = 0;
        const std::string folder =
            IncludeTrailingPathDelimiter(TempPath("pm-" + what + "-" + std::to_string(++folders)));
        ForceDirectories(folder);
        return folder;
    }

    TDaneKat& Open(const std::string& folder)
    {
        DaneKat = saved;
        holder = std::make_unique<TDaneKat>(folder);
        DaneKat = holder.get();
        return *holder;
    }

    // A project whose one construction uses materials of every sort, saved under the name.
    std::string SaveProjectUsingMaterials(const std::string& name)
    {
        std::filesystem::remove(name);
        TDane doc;
        auto c = std::make_unique<TDKGrzPodl>();
        c->SetSymbol("P1");
        for (const char* symbol : {"STYRO", "WLASNY", "CEGLA", "СЛ.ВОЗД"}) FloorAddLayer(*c->LayersAbove, symbol, 0.05);
        for (const char* symbol : {"STROP", "MOJA", "NIEMA"}) FloorAddLayer(*c->LayersBelow, symbol, 0.1);
        EXPECT_TRUE(doc.FloorConstructions->Insert(c.release()));
        // As every loaded project has it.
        doc.EnsureOutdoorTemperature();
        doc.SetFileName(name);
        EXPECT_TRUE(doc.SaveProject());
        return ReadAll(name);
    }

    std::unique_ptr<TDane> Load(const std::string& name)
    {
        return std::make_unique<TDane>(TDane::TLoadFromFile{}, name, true);
    }

    static double Lambda(TDaneKat& h, const char* symbol)
    {
        auto* m = dynamic_cast<TMatLam*>(h.FindMaterial(symbol));
        return m ? m->LamNormal : -1;
    }

    std::unique_ptr<TDaneKat> holder;
    TDaneKat* saved = nullptr;
};

TEST_F(ProjectMaterials, SavingWritesTheUsersOwnMaterialsTheLayersUse)
{
    TDaneKat& author = Open(AuthorFolder());
    const std::string name = TempPath("pm-save.grd");
    const std::string bytes = SaveProjectUsingMaterials(name);
    std::vector<int32_t> dir;
    for (int i = 0; i < 9; ++i) dir.push_back(PmInt32(bytes, 12 + 4 * size_t(i)));

    // Neither the program's own materials nor the unused one; the capacity is the count.
    const TPmBody layered = PmReadBody(name, dir[2]);
    EXPECT_EQ(layered.Header, (std::vector<uint16_t>{2, 2, 10}));
    EXPECT_EQ(layered.Symbols, (std::vector<std::string>{"WLASNY", "CEGLA"}));
    const TPmBody resistance = PmReadBody(name, dir[3]);
    EXPECT_EQ(resistance.Header, (std::vector<uint16_t>{1, 1, 10}));
    EXPECT_EQ(resistance.Symbols, (std::vector<std::string>{"MOJA"}));
    {
        // Each body ends where the next section begins.
        TObjectStream16 s(name, fmOpenRead);
        s.SetPosition(dir[2]);
        TKatalog skip(0, 9, nullptr);
        skip.LoadSkipping(s);
        EXPECT_EQ(s.GetPosition(), dir[3]);
        skip.LoadSkipping(s);
        EXPECT_EQ(s.GetPosition(), dir[6]);
    }

    // The marks are gone, and writing a project is not saving the user's material files.
    for (TKat0* catalog : {static_cast<TKat0*>(author.KatMatLam.get()), static_cast<TKat0*>(author.KatMatR.get())}) {
        EXPECT_FALSE(catalog->Modified);
        for (int32_t i = 0; i < catalog->GetCount(); ++i)
            EXPECT_EQ(catalog->Item(i)->Flags & KatItemUsedFlag, 0u) << catalog->Item(i)->GetSymbol();
    }
    author.KatMatR->Modified = true;
    SaveProjectUsingMaterials(name);
    EXPECT_TRUE(author.KatMatR->Modified) << "still to be written to the user's file";
}

TEST_F(ProjectMaterials, SavedReadAndSavedAgainInTheNextRunGivesTheSameBytes)
{
    const std::string folder = AuthorFolder();
    Open(folder);
    const std::string name = TempPath("pm-again.grd");
    const std::string first = SaveProjectUsingMaterials(name);
    // The next run: the same catalog files read afresh.
    TDaneKat& next = Open(folder);
    const int32_t countBefore = next.KatMatLam->GetCount();
    auto doc = Load(name);
    EXPECT_FALSE(doc->Untitled);
    EXPECT_FALSE(doc->IsModified());
    ASSERT_EQ(doc->FloorConstructions->GetCount(), 1);
    auto* construction = dynamic_cast<TDKGrzPodl*>(doc->FloorConstructions->Item(0));
    ASSERT_NE(construction, nullptr);
    auto* wlasny = dynamic_cast<TWarstwa*>(construction->LayersAbove->At(1));
    ASSERT_NE(wlasny, nullptr);
    EXPECT_NEAR(wlasny->GetLambda(0), 0.3, 1e-9);
    EXPECT_EQ(next.KatMatLam->GetCount(), countBefore) << "the user's own were replaced, not doubled";
    EXPECT_EQ(next.KatMatLam->Item(1)->GetSymbol(), "WLASNY") << "in their places";
    EXPECT_EQ(next.KatMatLam->Item(2)->GetSymbol(), "CEGLA");
    EXPECT_TRUE(doc->SaveProject());
    EXPECT_EQ(ReadAll(name), first);
}

TEST_F(ProjectMaterials, ReadingMergesIntoAnotherProgramsCatalogs)
{
    Open(AuthorFolder());
    const std::string name = TempPath("pm-other.grd");
    SaveProjectUsingMaterials(name);

    TDaneKat& other = Open(OtherFolder());
    const std::string log = SilentLogText();
    auto doc = Load(name);
    EXPECT_EQ(SilentLogText(), log);
    EXPECT_FALSE(doc->Untitled);
    EXPECT_NEAR(Lambda(other, "WLASNY"), 0.3, 1e-9) << "the project's copy replaces the user's own";
    EXPECT_NEAR(Lambda(other, "CEGLA"), 0.77, 1e-9) << "a predefined material stays";
    EXPECT_EQ(other.FindMaterial("CEGLA")->Predefined, 1);
    EXPECT_NEAR(Lambda(other, "INNY"), 0.2, 1e-9);
    auto* moja = dynamic_cast<TMatR*>(other.KatMatR->FindBySymbol("MOJA"));
    ASSERT_NE(moja, nullptr) << "a new resistance material joins the resistance catalog";
    EXPECT_NEAR(moja->RNormal, 0.1, 1e-9);
    EXPECT_NEAR(moja->Thickness, 0.02, 1e-9);
    EXPECT_EQ(other.KatMatLam->GetCount(), 2 + 2 + 3) << "main, user's own and the air layers, no more";

    // Saved there, the project carries what is the user's own on that computer.
    ASSERT_TRUE(doc->SaveProject());
    const std::string bytes = ReadAll(name);
    EXPECT_EQ(PmReadBody(name, PmInt32(bytes, 12 + 8)).Symbols, (std::vector<std::string>{"WLASNY"}));
    EXPECT_EQ(PmReadBody(name, PmInt32(bytes, 12 + 12)).Symbols, (std::vector<std::string>{"MOJA"}));
}

TEST_F(ProjectMaterials, TheResultsFileCarriesThemToo)
{
    Open(AuthorFolder());
    const std::string name = TempPath("pm-results.grd");
    SaveProjectUsingMaterials(name);
    auto doc = Load(name);
    doc->SaveResults();
    const std::string results = TempPath("pm-results.grr");
    const std::string bytes = ReadAll(results);
    ASSERT_GT(bytes.size(), 16u);
    const int32_t layered = PmInt32(bytes, 12);
    EXPECT_EQ(PmReadBody(results, layered).Symbols, (std::vector<std::string>{"WLASNY", "CEGLA"}));
    TObjectStream16 s(results, fmOpenRead);
    s.SetPosition(layered);
    TKatalog skip(0, 9, nullptr);
    skip.LoadSkipping(s);
    EXPECT_EQ(PmReadBody(results, static_cast<int32_t>(s.GetPosition())).Symbols, (std::vector<std::string>{"MOJA"}));
    for (int32_t i = 0; i < holder->KatMatLam->GetCount(); ++i)
        EXPECT_EQ(holder->KatMatLam->Item(i)->Flags & KatItemUsedFlag, 0u) << "the marks are cleared again";
}

TEST_F(ProjectMaterials, TheResultsReaderFindsTheLayersMaterials)
{
    TDaneKat& own = Open(AuthorFolder());
    const std::string name = TempPath("pm-read.grd");
    SaveProjectUsingMaterials(name);
    auto doc = Load(name);
    doc->SaveResults();
    TWyniki results;
    results.ReadResults(name);
    ASSERT_TRUE(results.Loaded);
    EXPECT_FALSE(own.OnFindMaterial) << "the look-up is the program's own again";
    ASSERT_EQ(results.FloorHeatingCat->GetCount(), 1);
    auto* construction = dynamic_cast<TWDKGrzPodl*>(results.FloorHeatingCat->Item(0));
    ASSERT_NE(construction, nullptr);
    struct Case {
        TLinesColl16* Layers;
        int Index;
        const char* Symbol;
        TKatalog* StoredIn;
        bool Found;
    };
    const Case cases[] = {
        {construction->LayersAbove.get(), 0, "STYRO", nullptr, true},
        {construction->LayersAbove.get(), 1, "WLASNY", results.LayerMatCat.get(), true},
        {construction->LayersAbove.get(), 2, "CEGLA", results.LayerMatCat.get(), true},
        {construction->LayersBelow.get(), 1, "MOJA", results.MatCat.get(), true},
        {construction->LayersBelow.get(), 2, "NIEMA", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Symbol);
        ASSERT_GT(c.Layers->GetCount(), c.Index);
        auto* layer = dynamic_cast<TWWarstwa*>(c.Layers->At(c.Index));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->Material != nullptr, c.Found);
        if (!layer->Material) continue;
        EXPECT_EQ(layer->Material->GetSymbol(), c.Symbol);
        if (c.StoredIn) EXPECT_GE(c.StoredIn->IndexOf(layer->Material), 0) << "the copy the results carry";
        else EXPECT_EQ(layer->Material, own.FindMaterial(c.Symbol)) << "the program's own";
    }
}

TEST_F(ProjectMaterials, DamagedMaterialRecordsFailTheLoadAndLeaveTheCatalogs)
{
    Open(AuthorFolder());
    const std::string name = TempPath("pm-damaged.grd");
    const std::string good = SaveProjectUsingMaterials(name);
    const size_t layered = size_t(PmInt32(good, 12 + 8));
    const size_t resistance = size_t(PmInt32(good, 12 + 12));
    struct TDamage {
        const char* What;
        size_t Offset;
        std::vector<uint8_t> Bytes;
        bool NamesTheFile;
    };
    const TDamage damages[] = {
        {"a count beyond the records", layered, {0x30, 0x75}, true},
        {"an end beyond the file", layered + 6, {0xFF, 0xFF, 0xFF, 0x7F}, true},
        {"an end before the record", layered + 6, {0, 0, 0, 0}, true},
        {"an unknown class", layered + 10, {0x77, 0x77}, false},
        {"a layer in place of a material", resistance + 10, {0x5C, 0x02}, true},
        {"a construction in place of a material", layered + 10, {0x33, 0x03}, false},
        {"a symbol longer than the file", layered + 14, {0xFF, 0xFF}, true},
    };
    TDaneKat& other = Open(OtherFolder());
    for (const TDamage& d : damages) {
        std::string bytes = good;
        std::memcpy(bytes.data() + d.Offset, d.Bytes.data(), d.Bytes.size());
        {
            std::filesystem::remove(name);
            TObjectStream16 s(name, fmCreate);
            s.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
        }
        const std::string log = SilentLogText();
        auto doc = Load(name);
        EXPECT_TRUE(doc->Untitled) << d.What << ": an empty project";
        EXPECT_EQ(doc->FloorConstructions->GetCount(), 0) << d.What;
        const std::string box = SilentLogText().substr(log.size());
        EXPECT_FALSE(box.empty()) << d.What << ": the reader says why";
        if (d.NamesTheFile) { EXPECT_NE(box.find(name), std::string::npos) << d.What << ": " << box; }
        EXPECT_EQ(ReadAll(name), bytes) << d.What << ": the file is left alone";
        EXPECT_NEAR(Lambda(other, "WLASNY"), 0.5, 1e-9) << d.What << ": the catalogs are left alone";
        EXPECT_EQ(other.KatMatR->FindBySymbol("MOJA"), nullptr) << d.What;
    }
}

}  // namespace
