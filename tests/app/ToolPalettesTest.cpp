// The tool palettes kept with the project: the kinds each list offers, the lists each file
// version holds, and what a damaged list does to the read.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "catalog16/DaneKat.h"
#include "foundation/IntSets.h"
#include "foundation/ObjStream.h"
#include "foundation/StreamValues16.h"
#include "model/PullDownSBtnRes.h"
#include "platform/rtl/Exceptions.h"
#include "tables/Katalog.h"

namespace {

std::set<int> KindsOf(const TPullDownKatalog& list)
{
    std::set<int> kinds;
    auto& set = const_cast<TPullDownKatalog&>(list).TypeSet();
    for (int k = 0; k < 256; ++k)
        if (set.Contains(k)) kinds.insert(k);
    return kinds;
}

// One list as the project file holds it: no items, the kinds and the chosen symbol given.
void WriteList(TObjectStream16& s, const std::set<int>& kinds, const std::string& chosen = "")
{
    TPullDownKatalog list(nullptr, nullptr, nullptr);
    for (int k : kinds) list.TypeSet().Include(k);
    list.SelectedText = chosen;
    list.Store(s);
}

// The lists of a file of version index 5: the first 24 in file order, then 33, 34 and 19.
void WriteVersion5(TObjectStream16& s)
{
    const int first[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 16, 18, 17, 20, 21, 22, 23, 28, 29, 30, 31, 32};
    for (int n : first) {
        if (n == 1) WriteList(s, {2}, "P22");
        else if (n == 2) WriteList(s, {99}, "");
        else WriteList(s, {n});
    }
    WriteList(s, {56, 57, 99});
    WriteList(s, {58, 59});
    WriteList(s, {9});
}

std::vector<uint8_t> Bytes(TObjectStream16& s)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    s.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

}  // namespace

TEST(ToolPalettes, ANewProjectsListsOfferTheirKinds)
{
    TPullDownSBtnRes palettes;
    EXPECT_EQ(KindsOf(palettes.List(13)), (std::set<int>{17, 18, 40})) << "orifices and valve sets with a valve have their own lists";
    EXPECT_EQ(KindsOf(palettes.List(15)), (std::set<int>{65, 66, 67}));
    EXPECT_EQ(KindsOf(palettes.List(5)), (std::set<int>{1, 23, 24}));
    EXPECT_EQ(KindsOf(palettes.List(9)), (std::set<int>{22}));
    EXPECT_TRUE(palettes.List(13).TypeSet().Contains(10017)) << "extra kind codes";
    EXPECT_TRUE(KindsOf(palettes.List(10)).empty());
}

TEST(ToolPalettes, VersionFiveReadsItsListsAndMakesTheNewerOnes)
{
    TObjectStream16 s;
    WriteVersion5(s);
    const int64_t size = s.GetSize();
    s.SetPosition(0);
    TPullDownSBtnRes palettes;
    EXPECT_TRUE(palettes.Load(s, 5));
    EXPECT_TRUE(palettes.ReadComplete);
    EXPECT_EQ(s.GetPosition(), size) << "every stored list is read, no more";
    EXPECT_TRUE(palettes.List(33).TypeSet().Contains(99)) << "list 33 comes from the file";
    EXPECT_EQ(KindsOf(palettes.List(19)), (std::set<int>{9, 10, 56, 57}));
    EXPECT_EQ(KindsOf(palettes.List(14)), (std::set<int>{62, 63, 64, 71})) << "made";
    EXPECT_EQ(KindsOf(palettes.List(15)), (std::set<int>{65, 66, 67})) << "made, less the one-pipe valve sets' own";
    EXPECT_EQ(KindsOf(palettes.List(9)), (std::set<int>{22}));
    EXPECT_EQ(KindsOf(palettes.List(2)), (std::set<int>{3, 19})) << "reset whatever the file holds";
    // A chosen symbol the catalog does not know stays as text, without an item.
    EXPECT_EQ(palettes.List(1).SelectedSymbol(), "P22");
    EXPECT_EQ(palettes.List(1).Selected, nullptr);

    // Stored and read as the newest version, the 30 lists come back byte for byte.
    TObjectStream16 out;
    palettes.Store(out);
    const std::vector<uint8_t> first = Bytes(out);
    out.SetPosition(0);
    TPullDownSBtnRes again;
    EXPECT_TRUE(again.Load(out, 0));
    EXPECT_EQ(out.GetPosition(), out.GetSize());
    TObjectStream16 back;
    again.Store(back);
    EXPECT_EQ(Bytes(back), first);
    EXPECT_EQ(again.List(1).SelectedSymbol(), "P22");
}

TEST(ToolPalettes, OlderFilesAndListsThatOverrunTheFile)
{
    {
        // Version index 7: only the first 24 lists are in the file.
        TObjectStream16 s;
        for (int i = 0; i < 24; ++i) WriteList(s, {});
        s.SetPosition(0);
        TPullDownSBtnRes palettes;
        EXPECT_TRUE(palettes.Load(s, 7));
        EXPECT_EQ(s.GetPosition(), s.GetSize());
        EXPECT_EQ(KindsOf(palettes.List(33)), (std::set<int>{56, 57}));
        EXPECT_EQ(KindsOf(palettes.List(34)), (std::set<int>{58, 59}));
    }
    {
        // Version index 4 with a list 9 whose count overruns the file: list 9 gets its default
        // and the read reports itself incomplete.
        TObjectStream16 s;
        WriteVersion5(s);
        WriteList(s, {62});
        WriteList(s, {65});
        WriteValue16<int16_t>(s, 500);
        WriteValue16<int16_t>(s, 10);
        s.SetPosition(0);
        TPullDownSBtnRes palettes;
        EXPECT_FALSE(palettes.Load(s, 4));
        EXPECT_FALSE(palettes.ReadComplete);
        EXPECT_EQ(KindsOf(palettes.List(9)), (std::set<int>{22}));
        EXPECT_EQ(palettes.List(9).GetCount(), 0);
    }
    {
        // Any other list that overruns fails the read.
        TObjectStream16 s;
        WriteList(s, {2});
        WriteValue16<int16_t>(s, 300);
        WriteValue16<int16_t>(s, 10);
        s.SetPosition(0);
        TPullDownSBtnRes palettes;
        EXPECT_THROW(palettes.Load(s, 0), Exception);
    }
}

// Over the older catalogs the main window opens from the starter files, each valve list of the
// tool bar finds catalog items of its kinds to offer.
TEST(ToolPalettes, TheValveListsFindStarterItemsOfTheirKinds)
{
    TDaneKat starter(CatalogDataFolder());
    starter.OpenFiles();
    TDaneKat* saved = DaneKat;
    DaneKat = &starter;
    {
        TPullDownSBtnRes palettes;
        struct List {
            int N;
            const char* What;
        };
        for (const List& l : {List{12, "thermostatic and radiator valves"}, List{14, "one-pipe valves"},
                              List{16, "shut-off and balancing valves"}, List{17, "differential-pressure controllers"},
                              List{18, "flow limiters"}, List{23, "manifolds"}, List{37, "mixing sets"},
                              List{42, "valve sets for bottom connection"}}) {
            SCOPED_TRACE(l.What);
            TPullDownKatalog& list = palettes.List(l.N);
            ASSERT_EQ(list.Catalog, starter.FittingIndex.get());
            int offered = 0;
            for (int32_t i = 0; i < list.Catalog->GetCount(); ++i)
                if (list.TypeSet().Contains(list.Catalog->Item(i)->GetTypeCode())) ++offered;
            EXPECT_GT(offered, 0);
        }
    }
    DaneKat = saved;
}
