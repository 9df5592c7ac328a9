// Older catalogs: flagged saving, the indexed catalog, pull-down lists, and the readers fed with
// damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "tables/DKMenItemsDlg16.h"
#include "catalog16/DaneKat.h"
#include "common/TestUtil.h"
#include "foundation/FileRoutines.h"
#include "foundation/IntSets.h"
#include "platform/rtl/Files.h"
#include "PipeFixtures.h"

namespace {

FileSignatureTable16 KatalogTable()
{
    FileSignatureTable16 t;
    t.Signatures[0] = "TDQDKRUR3.00";
    return t;
}

std::vector<uint8_t> KatalogBytes(TObjectStream16& s)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    s.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

void KatalogWriteBytes(const std::string& name, const std::string& bytes)
{
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

TEST(Katalog, StoreFlaggedWritesTheMatchingItemsThroughATemporaryFile)
{
    RegisterPipeTestFitting();
    const std::string name = TempPath("katalog-flagged.dat");
    FileSignatureTable16 table = KatalogTable();
    TKatalog cat(8, 3, nullptr);
    AddPipeTestFitting(cat, "A")->Flags = 0x201;
    AddPipeTestFitting(cat, "B")->Flags = 0x001;
    AddPipeTestFitting(cat, "C")->Flags = 0x200;
    ASSERT_TRUE(cat.StoreFlagged(name, table, 0));
    TKatalog all(1, 3, nullptr);
    all.LoadFromFile(name, true, &table);
    EXPECT_EQ(all.GetCount(), 3);
    EXPECT_EQ(all.GetCapacity(), 3);
    const std::string first = ReadAll(name);

    ASSERT_TRUE(cat.StoreFlagged(name, table, 0x201));
    EXPECT_EQ(ReadAll(BackupFileName(name)), first);
    TKatalog some(1, 3, nullptr);
    some.LoadFromFile(name, true, &table);
    ASSERT_EQ(some.GetCount(), 1);
    EXPECT_EQ(some.Item(0)->GetSymbol(), "A");
    const std::string second = ReadAll(name);

    // A write that fails half-way leaves the file as it was, and no temporary file.
    TKatalog big(1, 3, nullptr);
    for (int i = 0; i < 32768; ++i) AddPipeTestFitting(big, "X");
    const size_t logStart = SilentLogText().size();
    EXPECT_FALSE(big.StoreFlagged(name, table, 0));
    EXPECT_EQ(ReadAll(name), second);
    std::string temp;
    TempFileNameFor(name, temp);
    EXPECT_FALSE(FileExists(temp));
    EXPECT_NE(SilentLogText().substr(logStart).find("Считывание каталожных данных"), std::string::npos);
}

TEST(Katalog, IndexReadsEntriesAndRefusesAFileWithABadEndPosition)
{
    const std::string name = TempPath("katalog-index.rur");
    FileSignatureTable16 table = KatalogTable();
    auto a = MakeSteelSeries("A");
    auto b = MakeSteelSeries("B");
    auto c = MakeSteelSeries("C");
    b->SetProducer("-maker");
    WriteCatalogFile(name, table, {PipeRecordOf(*a), PipeRecordOf(*b), PipeRecordOf(*c)});

    TIndKatalog index(name, true, 1, nullptr, &table);
    index.AttachItems();
    ASSERT_EQ(index.GetCount(), 3);
    EXPECT_EQ(index.Entry(1)->GetSymbol(), "B");
    EXPECT_EQ(index.Entry(1)->GetProducer(), "maker");
    EXPECT_TRUE(index.Entry(1)->Marker1);
    EXPECT_EQ(index.Entry(2)->GetDescription(), "series C");
    EXPECT_EQ(index.Entry(2)->GetCatalog(), &index);

    // The second record's end position points back before it: the entries after it cannot be
    // found, and an index of a part of the catalog would pass for the catalog.
    EXPECT_FALSE(index.LoadFailed);
    std::string bytes = ReadAll(name);
    const auto pos = static_cast<size_t>(index.Entry(1)->FilePosition) - 4;
    bytes[pos] = 1;
    bytes[pos + 1] = bytes[pos + 2] = bytes[pos + 3] = 0;
    KatalogWriteBytes(name, bytes);
    const size_t damagedLogStart = SilentLogText().size();
    TIndKatalog damaged(name, true, 1, nullptr, &table);
    EXPECT_EQ(damaged.GetCount(), 0);
    EXPECT_TRUE(damaged.LoadFailed);
    const std::string told = SilentLogText().substr(damagedLogStart);
    EXPECT_NE(told.find(name), std::string::npos) << told;
    EXPECT_NE(told.find("повреждены"), std::string::npos) << told;

    // Count 0: empty, no message; a blank name: empty with capacity 20.
    const size_t logStart = SilentLogText().size();
    WriteCatalogFile(name, table, {});
    TIndKatalog none(name, true, 1, nullptr, &table);
    EXPECT_EQ(none.GetCount(), 0);
    TIndKatalog blank("  ", true, 1, nullptr, &table);
    EXPECT_EQ(blank.GetCapacity(), 20);
    EXPECT_EQ(SilentLogText().size(), logStart);
}

TEST(Katalog, PullDownListStoresSymbolsAndReloadsThoseTheCatalogKnows)
{
    RegisterPipeTestFitting();
    TKatalog cat(4, 3, nullptr);
    TKatItem* z = AddPipeTestFitting(cat, "Z");
    TKatItem* a = AddPipeTestFitting(cat, "A");
    TKatItem* gone = AddPipeTestFitting(cat, "GONE");
    uint8_t bits[32] = {};
    bits[0] = 0x28;  // types 3 and 5
    auto list = TPullDownKatalog::CreateIndexed(&cat, bits, nullptr);
    list->Insert(z);
    list->Insert(a);
    list->Insert(gone);
    list->Selected = a;
    EXPECT_EQ(list->Item(0), a);
    EXPECT_EQ(list->SelectedSymbol(), "A");
    EXPECT_TRUE(list->TypeSet().Contains(5));
    TObjectStream16 s;
    list->Store(s);
    const std::vector<uint8_t> bytes = KatalogBytes(s);
    ASSERT_EQ(bytes.size(), 4u + 32 + 3 + 3 + 3 + 6);
    EXPECT_EQ(HexBytes(bytes.data(), 4), "03 00 0A 00");
    EXPECT_EQ(bytes[4], 0x28);
    EXPECT_EQ(HexBytes(bytes.data() + 36, 3), "01 00 41");

    cat.Free(gone);
    s.SetPosition(0);
    auto back = TPullDownKatalog::LoadFrom(s, nullptr, &cat);
    ASSERT_EQ(back->GetCount(), 2);
    EXPECT_EQ(back->Item(1), z);
    EXPECT_EQ(back->Selected, a) << "the item chosen last comes back";
    EXPECT_TRUE(back->TypeSet().Contains(3));
    s.SetPosition(0);
    EXPECT_EQ(TPullDownKatalog::LoadFrom(s, nullptr, nullptr)->GetCount(), 0);

    // A list that never had a type set writes 32 zero bytes.
    TPullDownKatalog plain(&cat, nullptr, nullptr);
    TObjectStream16 p;
    plain.Store(p);
    const std::vector<uint8_t> plainBytes = KatalogBytes(p);
    EXPECT_EQ(std::count(plainBytes.begin() + 4, plainBytes.begin() + 36, 0), 32);

    // A count the stream cannot hold refuses the list.
    std::vector<uint8_t> bad = bytes;
    bad[0] = 0xFF;
    bad[1] = 0x7F;
    TObjectStream16 in;
    in.WriteBuffer(bad.data(), static_cast<int32_t>(bad.size()));
    in.SetPosition(0);
    EXPECT_THROW(TPullDownKatalog::LoadFrom(in, nullptr, &cat), Exception);

    // Editing through a dialog that is cancelled leaves the list as it was.
    TDKMenItemsDlg16 dialog(nullptr);
    back->Dialog = &dialog;
    back->EditItems();
    EXPECT_EQ(back->GetCount(), 2);
    EXPECT_EQ(dialog.Items.size(), 2u);
    EXPECT_EQ(dialog.TypeSet, &back->TypeSet());
}

// Damaged pipe files: every index build and every series read ends without a crash, and what
// is read lies inside the file.
TEST(Katalog, FuzzedPipeFilesNeverBreakTheReaders)
{
    RegisterPipeTestFitting();
    const std::string folder = IncludeTrailingPathDelimiter(TempPath("katalog-fuzz"));
    ForceDirectories(folder);
    FileSignatureTable16 table = KatalogTable();
    auto steel = MakeSteelSeries();
    AddPipeTestFitting(*steel->FittingsCatalog, "REDUKCJA");
    AddPipeTestFitting(*steel->FittingsCatalog, "ROZSZERZENIE");
    auto copper = MakePipeSeries("CU", 3, {{15, 0.015, 0.013, 0.5}});
    WriteCatalogFile(folder + "RURY.RUR", table, {PipeRecordOf(*steel), PipeRecordOf(*copper)});
    const std::string good = ReadAll(folder + "RURY.RUR");

    std::mt19937 random(29);
    TDaneKat holder(folder);
    for (int round = 0; round < 400; ++round) {
        std::string bytes = good;
        const int changes = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < changes; ++i) {
            const size_t at = 12 + random() % (bytes.size() - 12);
            bytes[at] = static_cast<char>(random() % 4 == 0 ? 0xFF : random());
        }
        if (round % 5 == 0) bytes.resize(12 + random() % (bytes.size() - 12));
        KatalogWriteBytes(folder + "RURY.RUR", bytes);
        holder.OpenFiles();
        for (int32_t i = 0; i < holder.PipeIndex->GetCount(); ++i) {
            TIndKatItem* entry = holder.PipeIndex->Entry(i);
            EXPECT_LT(entry->FilePosition, static_cast<int32_t>(bytes.size()));
            if (TDKRur* pipe = holder.FindPipe(entry->GetSymbol())) {
                EXPECT_LE(pipe->RowCount(), static_cast<int32_t>(bytes.size()));
                pipe->UnitPressureLoss(pipe->ClampSizeIndex(1), 0.0002, 70, 0.0002, 0);
                pipe->SizeText(0, true);
            }
        }
        // The series record read straight from the stream.
        TObjectStream16 s;
        s.WriteBuffer(bytes.data() + 12, static_cast<int32_t>(bytes.size() - 12));
        s.SetPosition(6 + 4);
        try {
            auto item = s.Get();
        } catch (const Exception&) {
        }
    }
}
