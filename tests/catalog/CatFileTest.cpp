// Catalog files: bodies in their forms, damaged entries, saving through a temporary file,
// code pages per file, and the index over a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "CatTestItems.h"
#include "datafw/CatCollection.h"
#include "datafw/CustomCat.h"
#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "foundation/FileVerInfo.h"
#include "foundation/ObjStreamExt.h"
#include "platform/rtl/Files.h"

namespace fs = std::filesystem;

namespace {

// Writes one entry: its end position, patched once the record is written.
void CatFileEntry(TObjectStream& S, const std::function<void()>& Record)
{
    const int64_t at = S.GetPosition();
    S.WriteInteger(0);
    Record();
    const int64_t end = S.GetPosition();
    S.SetPosition(at);
    S.WriteInteger(static_cast<int32_t>(end));
    S.SetPosition(end);
}

void CatFileWrite(const std::string& Path, TFileVerInfo& Signatures, const std::function<void(TObjectStream&)>& Body,
                  int32_t Language = EmptyInt, uint8_t HeaderFlag = 0)
{
    TObjectStreamExt s(0, Path, &Signatures, fmCreate, HeaderFlag, Language);
    s.UseLanguageCodePage();
    Body(s);
}

TCatTestItem* CatFileItem(const std::string& Symbol, const std::string& Description = {})
{
    auto* item = new TCatTestItem;
    item->SetSymbol(Symbol);
    item->SetDescription(Description);
    item->SetProducer("Maker");
    return item;
}

std::vector<std::string> CatFileSymbols(TCustomCat& Cat)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < Cat.GetCount(); ++i) out.push_back(Cat.GetItem(i)->GetProdSymbol());
    return out;
}

// The new lines of the silent log since the last call.
std::string CatFileMessages()
{
    static size_t seen = 0;
    const std::string all = SilentLogText();
    const std::string added = all.size() > seen ? all.substr(seen) : std::string();
    seen = all.size();
    return added;
}

bool CatFileHasTemp(const std::string& Folder)
{
    for (const auto& e : fs::directory_iterator(Folder))
        if (e.path().extension() == ".TMP") return true;
    return false;
}

}  // namespace

class CatFile : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterCatTestItems();
        Folder = TempPath("catfile-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(Folder);
        CatFileMessages();
    }
    std::string Path(const std::string& Name) const { return Folder + "/" + Name; }

    TFileVerInfo Signatures{true, "HVCATTEST1.0"};
    std::string Folder;
};

TEST_F(CatFile, WrittenFileReadsBackWithItsEndPositions)
{
    TCat cat(nullptr);
    cat.AddItem(CatFileItem("C3", "third"), false);
    cat.AddItem(CatFileItem("A1", "first"), false);
    cat.AddItem(CatFileItem("B2", "second"), false);
    cat.SetModified(true);
    const std::string file = Path("Rury.rur");
    ASSERT_TRUE(cat.SaveToFile(file, &Signatures));
    EXPECT_FALSE(cat.IsModified());

    TObjectStream s(0, file, &Signatures, fmOpenRead, false);
    EXPECT_EQ(s.ReadInteger(), 3);
    s.ReadInteger();
    EXPECT_EQ(s.ReadInteger(), 10);
    for (int i = 0; i < 3; ++i) {
        const int32_t end = s.ReadInteger();
        s.Get();
        EXPECT_EQ(s.GetPosition(), end) << "entry " << i;
    }
    EXPECT_EQ(s.GetPosition(), s.GetSize());

    TCat back(nullptr);
    EXPECT_TRUE(back.LoadFromFile(file, &Signatures, 1, true));
    EXPECT_EQ(CatFileSymbols(back), (std::vector<std::string>{"A1", "B2", "C3"}));
    EXPECT_EQ(back.GetItem(2)->GetDescription(), "third");
    EXPECT_FALSE(back.NeedsLoading());

    // Saving again keeps the former file under its backup name.
    cat.FreeItem(cat.GetItem(0));
    ASSERT_TRUE(cat.SaveToFile(file, &Signatures));
    EXPECT_TRUE(FileExists(Path("Rury.~rur")));
    TCat old(nullptr);
    old.LoadFromFile(Path("Rury.~rur"), &Signatures, 1, true);
    EXPECT_EQ(old.GetCount(), 3);
    EXPECT_FALSE(CatFileHasTemp(Folder));
    EXPECT_EQ(CatFileMessages(), "");
}

TEST_F(CatFile, DamagedEntriesCostOnlyThemselves)
{
    const std::string file = Path("unknown.cat");
    CatFileWrite(file, Signatures, [](TObjectStream& s) {
        s.WriteInteger(3);
        s.WriteInteger(3);
        s.WriteInteger(10);
        std::unique_ptr<TCatTestItem> a(CatFileItem("A")), c(CatFileItem("C"));
        CatFileEntry(s, [&] { s.Put(*a); });
        CatFileEntry(s, [&] {
            s.WriteInteger(29999);  // no class has this code
            s.WriteStr("whatever the record holds");
        });
        CatFileEntry(s, [&] { s.Put(*c); });
    });
    TCat cat(nullptr);
    EXPECT_TRUE(cat.LoadFromFile(file, &Signatures, 1, true));
    EXPECT_EQ(CatFileSymbols(cat), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(CatFileMessages(), "");

    // The 16-bit form: a first record whose text runs past the file is skipped, the last stays.
    TFileVerInfo older(true, "HVCATTEST0.9");
    const std::string file16 = Path("old16.cat");
    CatFileWrite(file16, older, [](TObjectStream& s) {
        s.WriteSmallIntEx(3);
        s.WriteSmallIntEx(3);
        s.WriteSmallIntEx(10);
        CatFileEntry(s, [&] {
            s.WriteWord(static_cast<uint16_t>(TCatTestItem::GetRegistrationCode()));
            s.WriteWord(4);
            s.WriteWord(0xFFF0);  // a symbol longer than the file
            s.WriteStr("X");
        });
        std::unique_ptr<TCatTestItem> b(CatFileItem("B")), c(CatFileItem("C"));
        CatFileEntry(s, [&] { s.Put16(*b); });
        CatFileEntry(s, [&] { s.Put16(*c); });
    });
    Signatures.OlderSet = &older;
    TCat cat16(nullptr);
    EXPECT_TRUE(cat16.LoadFromFile(file16, &Signatures, 0, true));
    EXPECT_TRUE(cat16.Form16);
    ASSERT_EQ(cat16.GetCount(), 2);
    EXPECT_EQ(cat16.GetItem(0)->GetSymbol(), "B");
    EXPECT_EQ(cat16.GetItem(1)->GetSymbol(), "C");
    EXPECT_EQ(cat16.FindBySymbol("C", false), cat16.GetItem(1));
    Signatures.OlderSet = nullptr;
}

TEST_F(CatFile, BadOrCutFilesGiveAnEmptyCatalog)
{
    const std::string foreign = Path("foreign.cat");
    TFileVerInfo other(true, "SOMETHINGELS");
    CatFileWrite(foreign, other, [](TObjectStream& s) { s.WriteInteger(0); });
    const std::string shortHeader = Path("short.cat");
    CatFileWrite(shortHeader, Signatures, [](TObjectStream& s) { s.WriteWord(1); });
    const std::string negative = Path("negative.cat");
    CatFileWrite(negative, Signatures, [](TObjectStream& s) {
        s.WriteInteger(-5);
        s.WriteInteger(-5);
        s.WriteInteger(10);
    });
    // An entry whose end position does not lie after its start, or lies past the file.
    auto endAt = [&](const std::string& name, const std::function<int32_t(int32_t start)>& end) {
        const std::string file = Path(name);
        CatFileWrite(file, Signatures, [&](TObjectStream& s) {
            s.WriteInteger(3);
            s.WriteInteger(1000000);
            s.WriteInteger(10);
            std::unique_ptr<TCatTestItem> a(CatFileItem("A")), b(CatFileItem("B"));
            CatFileEntry(s, [&] { s.Put(*a); });
            const auto start = static_cast<int32_t>(s.GetPosition());
            s.WriteInteger(end(start));
            s.Put(*b);
            CatFileEntry(s, [&] { s.Put(*a); });
        });
        return file;
    };
    const std::string back = endAt("back.cat", [](int32_t start) { return start; });
    const std::string before = endAt("before.cat", [](int32_t start) { return start - 30; });
    const std::string past = endAt("past.cat", [](int32_t) { return 0x7FFFFFF0; });
    // Whole entries, but fewer than the header counts: a file cut at an entry's end.
    const std::string cut = Path("cut.cat");
    CatFileWrite(cut, Signatures, [](TObjectStream& s) {
        s.WriteInteger(3);
        s.WriteInteger(3);
        s.WriteInteger(10);
        std::unique_ptr<TCatTestItem> a(CatFileItem("A"));
        CatFileEntry(s, [&] { s.Put(*a); });
    });
    // A part of a catalog would pass for the catalog: a damaged or cut file is refused whole.
    struct Case {
        std::string File;
        int32_t Count;
        int32_t Capacity;
    } cases[] = {
        {Path("missing.cat"), 0, 20}, {foreign, 0, 20}, {shortHeader, 0, 20}, {negative, 0, 20},
        {back, 0, 20},                {before, 0, 20},  {past, 0, 20},        {cut, 0, 20},
    };
    for (const Case& c : cases) {
        TCat cat(nullptr);
        EXPECT_FALSE(cat.LoadFromFile(c.File, &Signatures, 1, true)) << c.File;
        EXPECT_EQ(cat.GetCount(), c.Count) << c.File;
        EXPECT_EQ(cat.GetCollection()->Capacity(), c.Capacity) << c.File;
        EXPECT_TRUE(cat.GetCollection()->ReadFailed) << c.File;
        EXPECT_NE(CatFileMessages().find("Загрузка каталожных данных из файла " + c.File), std::string::npos) << c.File;
        TCat quiet(nullptr);
        quiet.LoadFromFile(c.File, &Signatures, 1, false);
        EXPECT_EQ(CatFileMessages(), "") << c.File;
    }
    // The index gives up on the first failure.
    TIndCat index(nullptr);
    index.LoadFromFile(back, &Signatures, 1, true);
    EXPECT_EQ(index.GetCount(), 0);
    EXPECT_EQ(index.GetCollection()->Capacity(), 20);
    EXPECT_NE(CatFileMessages().find(back), std::string::npos);
    // An empty name: empty, and nothing to say.
    TCat none(nullptr);
    EXPECT_FALSE(none.LoadFromFile(" ", &Signatures, 1, true));
    EXPECT_EQ(CatFileMessages(), "");
}

TEST_F(CatFile, FailedSavesKeepTheOldFileAndTheCatalogModified)
{
    const std::string file = Path("kept.cat");
    TCat cat(nullptr);
    cat.AddItem(CatFileItem("A"), false);
    ASSERT_TRUE(cat.SaveToFile(file, &Signatures));
    const std::string before = ReadAll(file);

    // A body writer that fails: a type that does not fit its word.
    auto* wide = CatFileItem("B");
    wide->SetTypExt(70000);
    cat.AddItem(wide, false);
    cat.SetModified(true);
    EXPECT_FALSE(cat.SaveToFile(file, &Signatures));
    EXPECT_NE(CatFileMessages().find("Сохранение каталожных данных в файл " + file), std::string::npos);
    EXPECT_EQ(ReadAll(file), before);
    EXPECT_FALSE(CatFileHasTemp(Folder));
    EXPECT_FALSE(FileExists(Path("kept.~cat"))) << "no backup of a file that was not replaced";
    EXPECT_TRUE(cat.IsModified());

    // A read-only target.
    cat.FreeItem(wide);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(cat.SaveToFile(file, &Signatures));
    EXPECT_NE(CatFileMessages().find("Информация не может быть сохранена в файл '" + file), std::string::npos);
    EXPECT_EQ(ReadAll(file), before);
    EXPECT_TRUE(cat.IsModified());
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);

    // A 16-bit body of more than 32767 items does not fit its count: refused, nothing written.
    TCat big(nullptr);
    big.SetSortMode(0);
    for (int i = 0; i < 32768; ++i) big.AddItem(new TCatTestItem, false);
    big.Form16 = true;
    big.SetModified(true);
    EXPECT_FALSE(big.SaveToFile(file, &Signatures));
    EXPECT_NE(CatFileMessages().find("32767"), std::string::npos);
    EXPECT_EQ(ReadAll(file), before);
    EXPECT_TRUE(big.IsModified());
    EXPECT_FALSE(CatFileHasTemp(Folder));
}

TEST_F(CatFile, EachFileKeepsTheCodePageOfItsLanguage)
{
    const std::string polish = "Łączniki żółte";
    TCat cat(nullptr);
    cat.AddItem(CatFileItem(polish, "Zawór ęą"), false);
    const std::string pol = Path("pol.cat");
    const std::string rus = Path("rus.cat");
    for (const auto& [file, language] : {std::pair{pol, 0}, std::pair{rus, 2}})
        CatFileWrite(file, Signatures, [&](TObjectStream& s) { cat.Store(s); }, language);
    EXPECT_NE(ReadAll(pol).find("\xA3\xB9" "czniki"), std::string::npos) << "code page 1250 bytes";
    TCat back(nullptr);
    back.LoadFromFile(pol, &Signatures, 1, true);
    ASSERT_EQ(back.GetCount(), 1);
    EXPECT_EQ(back.GetItem(0)->GetSymbol(), polish);
    EXPECT_EQ(back.GetItem(0)->GetDescription(), "Zawór ęą");
    // A Russian file cannot hold the Polish letters: their base letters stand in.
    back.LoadFromFile(rus, &Signatures, 1, true);
    EXPECT_EQ(back.GetItem(0)->GetSymbol(), "Laczniki zolte");

    // A header whose flag is set: two bytes per character.
    const uint16_t version = VersionInfoVersion;
    VersionInfoVersion = 3;
    const std::string wide = Path("wide.cat");
    CatFileWrite(
        wide, Signatures,
        [&](TObjectStream& s) {
            s.WriteInteger(1);
            s.WriteInteger(1);
            s.WriteInteger(10);
            CatFileEntry(s, [&] {
                s.WriteInteger(TCatTestItem::GetRegistrationCode());
                s.WriteWord(3);
                s.WriteLongWord(cifVisible);
                s.WriteDouble(0);
                for (const std::u16string& text : {std::u16string(u"Łą\t"), std::u16string(u"描述"), std::u16string(u"M")}) {
                    s.WriteWord(static_cast<uint16_t>(text.size()));
                    s.Write(text.data(), static_cast<int32_t>(text.size() * 2));
                }
            });
        },
        2, 1);
    VersionInfoVersion = version;
    back.LoadFromFile(wide, &Signatures, 1, true);
    ASSERT_EQ(back.GetCount(), 1);
    EXPECT_EQ(back.GetItem(0)->GetSymbol(), "Łą");
    EXPECT_EQ(back.GetItem(0)->GetDescription(), "描述");
    TIndCat index(nullptr);
    index.LoadFromFile(wide, &Signatures, 1, true);
    ASSERT_EQ(index.GetCount(), 1);
    EXPECT_EQ(index.GetItem(0)->GetProducer(), "M");
    EXPECT_EQ(index.GetItem(0)->GetDescription(), "描述");
}

TEST_F(CatFile, IndexItemsReadTheRestFromTheFile)
{
    TCat cat(nullptr);
    cat.AddItem(CatFileItem("P2", "second pump"), false);
    cat.AddItem(CatFileItem("P1", "first pump"), false);
    cat.GetItem(0)->SetTypExt(10117);
    const std::string file = Path("index.cat");
    ASSERT_TRUE(cat.SaveToFile(file, &Signatures));
    for (bool keepOpen : {false, true}) {
        TIndCat index(nullptr);
        index.KeepStreamOpen = keepOpen;
        EXPECT_TRUE(index.LoadFromFile(file, &Signatures, 1, true));
        ASSERT_EQ(index.GetCount(), 2);
        auto* item = dynamic_cast<TIndCatItem*>(index.GetItem(0));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetProdSymbol(), "P1");
        EXPECT_EQ(item->GetProducer(), "Maker");
        EXPECT_EQ(item->GetTypExt(), 10117);
        EXPECT_EQ(item->GetDescription(), "first pump");
        EXPECT_EQ(index.GetItem(1)->GetDescription(), "second pump");
        std::unique_ptr<TCatItem> full = item->ReadFullItem();
        ASSERT_NE(dynamic_cast<TCatTestItem*>(full.get()), nullptr);
        EXPECT_EQ(full->GetDescription(), "first pump");
    }
    // Written in the 16-bit form, the index reads the older records.
    TFileVerInfo older(true, "HVCATTEST0.9");
    cat.Form16 = true;
    const std::string file16 = Path("index16.cat");
    ASSERT_TRUE(cat.SaveToFile(file16, &older));
    TIndCat index16(nullptr);
    index16.LoadFromFile16(file16, &older, 1, true);
    ASSERT_EQ(index16.GetCount(), 2);
    EXPECT_EQ(index16.GetItem(0)->GetProdSymbol(), "P1");
    EXPECT_EQ(index16.GetItem(0)->GetDescription(), "first pump");
    EXPECT_NE(dynamic_cast<TIndCatItem*>(index16.GetItem(1))->ReadFullItem(), nullptr);
    EXPECT_EQ(CatFileMessages(), "");
}
