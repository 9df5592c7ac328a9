// Building materials, layers and the materials data set over small files written by the tests.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "catalog16/DKProd.h"
#include "catalog16/DaneKat.h"
#include "catalog16/FMaterialy.h"
#include "catalog16/KatMat.h"
#include "catalog16/Warstwa.h"
#include "MaterialFixtures.h"
#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "foundation/FileRoutines.h"
#include "foundation/StreamValues16.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrTables.h"

namespace {

// Writes a catalog file of the items (the catalog takes them and frees them).
void MaterialsWrite(const std::string& file, FileSignatureTable16& table, std::vector<TKatItem*> items)
{
    TKatalog catalog(0, 9, nullptr);
    for (TKatItem* item : items) catalog.Insert(item);
    ASSERT_TRUE(TKat0::SaveToFile(catalog, file, table));
}

int MaterialsFileCount(const std::string& file, FileSignatureTable16& table)
{
    TKatalog catalog(0, 9, nullptr);
    FileSignatureTable16* const before = CurrentFileVersionTable16;
    catalog.LoadFromFile(file, false, &table);
    // The readers must not keep a table that goes with the test.
    CurrentFileVersionTable16 = before;
    return catalog.GetCount();
}

TEST(Materials, AirLayersInterpolateTheirTables)
{
    TMatWP still;
    TMatSWWP slight;
    TMatDWWP well;
    struct Case {
        const char* Name;
        TMatItem* Layer;
        uint8_t Direction;
        double Thickness;
        double Expected;
    } cases[] = {
        {"downward between rows", &still, 7, 0.02, 0.18},
        {"upward beyond the last used row", &still, 8, 0.02, 0.16},
        {"horizontal at the last row", &still, 13, 0.3, 0.18},
        {"below the first row", &still, 5, -1, 0},
        {"empty thickness", &still, 7, EmptyReal, EmptyReal},
        {"slightly ventilated: half", &slight, 7, 0.02, 0.09},
        {"slightly ventilated, empty", &slight, 7, EmptyReal, EmptyReal},
        {"well ventilated", &well, 7, 0.02, 0.00001},
        {"well ventilated, empty", &well, 8, EmptyReal, 0.00001},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.Layer->GetResistance(c.Direction, 0, c.Thickness, 0, 0), c.Expected, 1e-12) << c.Name;

    EXPECT_EQ(still.GetSymbol(), "СЛ.ВОЗД");
    EXPECT_EQ(still.GetTypeCode(), 19);
    EXPECT_EQ(slight.GetTypeCode(), 20);
    EXPECT_EQ(well.GetSymbol(), "СЛ.ВОЗД.ХВ");
    EXPECT_FALSE(well.IsEditable());
    EXPECT_EQ(well.Predefined, 1);
}

TEST(Materials, HomogeneousAndResistanceMaterials)
{
    auto lam = MakeLamMaterial("STYRO", 0.04);
    EXPECT_DOUBLE_EQ(lam->GetResistance(8, 0, 0.1, 0, 0), 2.5);
    EXPECT_EQ(lam->GetResistance(8, 255, 0.1, 0, 0), EmptyReal);
    EXPECT_EQ(lam->GetResistance(8, 0, EmptyReal, 0, 0), EmptyReal);
    // No humid lambda: no resistance, not the thickness over the empty value.
    EXPECT_EQ(lam->GetResistance(8, 1, 0.1, 0, 0), EmptyReal);
    EXPECT_DOUBLE_EQ(lam->GetThickness(0.05), 0.05);
    lam->Thickness = 0.03;
    EXPECT_DOUBLE_EQ(lam->GetThickness(0.05), 0.03) << "the material's own thickness wins";
    EXPECT_TRUE(lam->IsEditable());

    auto r = MakeResistanceMaterial("PLYTA", 0.3, EmptyReal);
    r->RHumid = 0.25;
    EXPECT_EQ(r->GetThickness(0.05), EmptyReal) << "its own thickness, even an empty one";
    r->Thickness = 0.02;
    EXPECT_DOUBLE_EQ(r->GetThickness(0.05), 0.02);
    EXPECT_DOUBLE_EQ(r->GetResistance(8, 0, 1, 0, 0), 0.3);
    EXPECT_DOUBLE_EQ(r->GetResistance(8, 1, 1, 0, 0), 0.25);
    EXPECT_EQ(r->GetResistance(8, 2, 1, 0, 0), EmptyReal);
}

TEST(Materials, ListTexts)
{
    auto lam = MakeLamMaterial("CEGLA", 0.77);
    lam->SetDescription("Brick");
    lam->Density = 1800;
    EXPECT_EQ(lam->GetListText(),
              "CEGLA       Brick" + std::string(35, ' ') + " 0.770  " + std::string(5, ' ') + "  1800");
    auto r = MakeResistanceMaterial("PLYTA", 0.3, EmptyReal);
    r->SetDescription("Slab");
    EXPECT_EQ(r->GetListText(), "PLYTA       Slab" + std::string(36, ' ') + " 0.300   " + std::string(5, ' '));
    TMatWP air;
    EXPECT_EQ(air.GetListText(), "СЛ.ВОЗД     " + LoadStr(51016) + std::string(40 - 35, ' '));
}

TEST(Materials, RecordsReadBackAndCutTheirSymbols)
{
    auto lam = MakeLamMaterial("ABCDEFGHIJKL", 0.5);
    EXPECT_EQ(lam->GetSymbol(), "ABCDEFGHIJKL");
    lam->Density = 1200;
    lam->Reserved = 7;
    TObjectStream16 s;
    s.Put(*lam);
    TMatDWWP air;
    s.Put(air);
    s.SetPosition(0);
    auto back = s.Get();
    auto* read = dynamic_cast<TMatLam*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetSymbol(), "ABCDEFGHIJ");
    EXPECT_EQ(read->LamNormal, 0.5);
    EXPECT_EQ(read->LamHumid, EmptyReal);
    EXPECT_EQ(read->Density, 1200);
    EXPECT_EQ(read->Reserved, 7);
    auto airBack = s.Get();
    auto* readAir = dynamic_cast<TMatDWWP*>(airBack.get());
    ASSERT_NE(readAir, nullptr);
    EXPECT_EQ(readAir->GetTypeCode(), 21);
    EXPECT_EQ(readAir->Predefined, 0) << "not stored";

    // A project file of version 3.00: no type code, a spare byte before the producer.
    FileSignatureTable16 project;
    project.VersionIndex = 6;
    FileSignatureTable16* saved = CurrentFileVersionTable16;
    CurrentFileVersionTable16 = &project;
    TObjectStream16 old;
    old.WriteStr("OLD");
    old.WriteStr("old item");
    WriteValue16<uint8_t>(old, 0xEE);
    old.WriteStr("MAKER");
    WriteValue16<uint8_t>(old, 0);
    for (double v : {0.2, EmptyReal, 500.0, EmptyReal}) WriteReal48Value16(old, v);
    WriteValue16<int16_t>(old, 0);
    old.SetPosition(0);
    TMatLam fromProject;
    fromProject.Load(old);
    CurrentFileVersionTable16 = saved;
    EXPECT_EQ(fromProject.GetSymbol(), "OLD");
    EXPECT_EQ(fromProject.GetDescription(), "old item");
    EXPECT_EQ(fromProject.GetProducer(), "MAKER");
    EXPECT_EQ(fromProject.GetTypeCode(), 0);
    EXPECT_NEAR(fromProject.LamNormal, 0.2, 1e-9) << "a 6-byte real";
    EXPECT_EQ(old.Remaining(), 0);
}

// A catalog folder with main and user material files, and a holder over it.
class MaterialsFiles : public testing::Test {
protected:
    void SetUp() override
    {
        static int folders = 0;
        folder = IncludeTrailingPathDelimiter(TempPath("materials-" + std::to_string(++folders)));
        ForceDirectories(folder);
        MaterialsWrite(folder + "MatLam.MLA", holderTables.MatLamTable,
                       {MakeLamMaterial("CEGLA", 0.77, 1).release(), MakeLamMaterial("STYRO", 0.04, 1).release()});
        MaterialsWrite(folder + "MatR.MR", holderTables.MatRTable,
                       {MakeResistanceMaterial("STROP", 0.2, EmptyReal, 1).release()});
        auto mine = MakeLamMaterial("CEGLA", 9.9);
        MaterialsWrite(folder + "User.MLA", holderTables.MatLamTable,
                       {mine.release(), MakeLamMaterial("STROP", 1.5).release(),
                        MakeLamMaterial("WLASNY", 0.3).release()});
    }

    void OpenHolder()
    {
        holder = std::make_unique<TDaneKat>(folder);
        saved = DaneKat;
        DaneKat = holder.get();
    }

    void TearDown() override
    {
        if (holder) DaneKat = saved;
    }

    std::string folder;
    // The signature tables the files are written with (the holder's own, unopened).
    struct TTables {
        FileSignatureTable16 MatLamTable;
        FileSignatureTable16 MatRTable;
        TTables()
        {
            MatLamTable.Signatures[0] = "DKMATLAM3.50";
            MatRTable.Signatures[0] = "DKMATR3.50  ";
        }
    } holderTables;
    std::unique_ptr<TDaneKat> holder;
    TDaneKat* saved = nullptr;
};

TEST_F(MaterialsFiles, UserMaterialsMergeBehindTheMainFiles)
{
    OpenHolder();
    TKatMatLam& lam = *holder->KatMatLam;
    // CEGLA, STYRO from the main file; STROP and WLASNY from the user's; the three air layers.
    ASSERT_EQ(lam.GetCount(), 7);
    auto* cegla = dynamic_cast<TMatLam*>(lam.FindBySymbol("CEGLA"));
    ASSERT_NE(cegla, nullptr);
    EXPECT_NEAR(cegla->LamNormal, 0.77, 1e-9) << "the main file's item stays";
    EXPECT_EQ(dynamic_cast<TMatWP*>(lam.Item(4))->GetTypeCode(), 19);
    EXPECT_EQ(lam.Item(6)->GetTypeCode(), 21);

    TMatItem* strop = holder->FindMaterial(" STROP ");
    ASSERT_NE(dynamic_cast<TMatLam*>(strop), nullptr) << "the homogeneous one comes first";
    EXPECT_NE(dynamic_cast<TMatR*>(holder->KatMatR->FindBySymbol("STROP")), nullptr);
    EXPECT_EQ(holder->KatMatLam->Chained, nullptr) << "the look-up leaves no chain behind";
    EXPECT_EQ(holder->FindMaterial("NOSUCH"), nullptr);
}

// A record of another kind in a materials file is a damaged item: it is skipped and the
// materials around it are read.
TEST_F(MaterialsFiles, ARecordOfAnotherKindInAMaterialsFileIsSkipped)
{
    auto producer = std::make_unique<TDKProd0>();
    producer->SetSymbol("FIRMA");
    MaterialsWrite(folder + "MatLam.MLA", holderTables.MatLamTable,
                   {MakeLamMaterial("CEGLA", 0.77, 1).release(), producer.release(),
                    MakeLamMaterial("STYRO", 0.04, 1).release()});
    OpenHolder();
    TKatMatLam& lam = *holder->KatMatLam;
    EXPECT_EQ(lam.FindBySymbol("FIRMA"), nullptr);
    EXPECT_NE(lam.FindBySymbol("STYRO"), nullptr) << "the item after it is read";
    EXPECT_EQ(lam.GetCount(), 7);
}

TEST_F(MaterialsFiles, SavingWritesOnlyTheUsersOwnOnce)
{
    OpenHolder();
    holder->KatMatR->Insert(MakeResistanceMaterial("MOJA", 0.1, EmptyReal).release());
    holder->KatMatLam->Modified = true;
    holder->SaveUserMaterials(holder->CatalogFolder, holder->UserFolder);
    EXPECT_FALSE(holder->KatMatLam->Modified);
    EXPECT_EQ(MaterialsFileCount(folder + "User.MLA", holderTables.MatLamTable), 2);
    EXPECT_EQ(MaterialsFileCount(folder + "User.MR", holderTables.MatRTable), 1);
    // Written once: the backup is the file as it was before saving, not a first new copy.
    EXPECT_EQ(MaterialsFileCount(BackupFileName(folder + "User.MLA"), holderTables.MatLamTable), 3);
    for (TKat0* catalog : {static_cast<TKat0*>(holder->KatMatLam.get()), static_cast<TKat0*>(holder->KatMatR.get())})
        for (int32_t i = 0; i < catalog->GetCount(); ++i) EXPECT_EQ(catalog->Item(i)->Flags & 0x200, 0u);

    // Another folder for the user's files gets them too; without user materials the count is 0.
    const std::string user = IncludeTrailingPathDelimiter(folder + "user");
    ForceDirectories(user);
    TDaneKat0 empty(user, user);
    empty.SaveUserMaterials(folder, user);
    EXPECT_EQ(MaterialsFileCount(user + "User.MLA", holderTables.MatLamTable), 0);
    EXPECT_EQ(MaterialsFileCount(user + "User.MR", holderTables.MatRTable), 0);
    EXPECT_EQ(MaterialsFileCount(folder + "User.MLA", holderTables.MatLamTable), 0);
}

TEST_F(MaterialsFiles, TheMaterialsWindowWritesTheUsersMaterialsWhenTheyChanged)
{
    OpenHolder();
    // The window closes with the given result after the step, as the user would leave it.
    const auto edit = [&](const std::function<void()>& step, int close) {
        TTimer timer(nullptr);
        timer.SetInterval(20);
        timer.OnTimer = [&](TObject*) {
            auto* form = dynamic_cast<TFMaterialy*>(Screen->ActiveForm());
            if (!form) return;
            timer.SetEnabled(false);
            step();
            form->SetModalResult(close);
        };
        std::string symbol;
        return holder->EditCatalogs(nullptr, 1, symbol);
    };
    DeleteFile(folder + "User.MLA");
    EXPECT_EQ(edit([] {}, mrCancel), mrCancel);
    EXPECT_FALSE(FileExists(folder + "User.MLA")) << "nothing changed, nothing written";
    // A material added in the window (the window files it and marks its catalog changed).
    EXPECT_EQ(edit(
                  [&] {
                      holder->KatMatLam->Insert(MakeLamMaterial("NOWY", 0.5).release());
                      holder->KatMatLam->Modified = true;
                  },
                  mrOk),
              mrOk);
    EXPECT_EQ(MaterialsFileCount(folder + "User.MLA", holderTables.MatLamTable), 3) << "the two read and the new one";
    EXPECT_FALSE(holder->KatMatLam->Modified);
    TDaneKat again(folder);
    EXPECT_NE(again.FindMaterial("NOWY"), nullptr) << "the next run has it";
}

TEST_F(MaterialsFiles, LayersComputeThroughTheirMaterial)
{
    OpenHolder();
    TWarstwa layer;
    layer.SetSymbol("  STYRO  ");
    layer.Thickness = 0.1;
    EXPECT_EQ(layer.GetSymbol(), "STYRO");
    EXPECT_EQ(layer.GetDescription(), "lam STYRO");
    EXPECT_NEAR(layer.GetResistanceAt(8, 0, 0, 0), 2.5, 1e-9);
    EXPECT_NEAR(layer.Resistance, 2.5, 1e-9);
    EXPECT_EQ(layer.GetLine({8, 0, 0, 0}), "STYRO     ¦0.100¦%Rlam STYRO" + std::string(31, ' ') +
                                                 "¦%R0.040¦%R     ¦%R 2.500");

    TWarstwa unknown;
    unknown.SetSymbol("ABCDEFGHIJKLMN");
    unknown.Thickness = 0.05;
    EXPECT_EQ(unknown.GetSymbol(), "ABCDEFGHIJ");
    EXPECT_EQ(unknown.GetDescription(), "");
    EXPECT_DOUBLE_EQ(unknown.GetThickness(), 0.05);
    EXPECT_EQ(unknown.GetResistanceAt(8, 0, 0, 0), EmptyReal);
    EXPECT_EQ(unknown.GetLambda(0), EmptyReal);

    // The project record, its texts left out of a results file; and the result record.
    layer.Id = 3;
    layer.ThicknessFormula = "0,1";
    layer.Text2 = "t2";
    TObjectStream16 project;
    project.Put(layer);
    project.SetPosition(0);
    auto back = project.Get();
    auto* read = dynamic_cast<TWarstwa*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Id, 3);
    EXPECT_EQ(read->GetSymbol(), "STYRO");
    EXPECT_EQ(read->ThicknessFormula, "0,1");
    EXPECT_EQ(read->Text2, "t2");
    EXPECT_NE(holder->FindMaterial("STYRO")->Flags & 0x200, 0u) << "marked for the project writer";

    holder->OnFindMaterial = [&](const std::string& symbol, TMatItem*& material) {
        material = holder->FindMaterial(symbol);
    };
    TObjectStream16 results;
    results.PutResults(layer);
    results.SetPosition(0);
    auto result = results.Get();
    auto* w = dynamic_cast<TWWarstwa*>(result.get());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetSymbol(), "STYRO");
    EXPECT_NEAR(w->Resistance, 2.5, 1e-9);
    EXPECT_EQ(results.Remaining(), 0);
}

}  // namespace
