// Finding catalog items through the catalog chain, replacement entries and the index catalog,
// and the symbol services built on the searches.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "CatTestItems.h"
#include "datafw/DMSystem.h"
#include "datafw/CatCollection.h"
#include "datafw/CustomCat.h"
#include "datafw/ReplacerCat.h"
#include "common/TestUtil.h"
#include "datafw/LookUp.h"
#include "foundation/EmptyValues.h"
#include "foundation/FileVerInfo.h"
#include "foundation/MsgBox.h"
#include "foundation/SharedUtils.h"
#include "foundation/TextToValue.h"
#include "platform/gui/Graphics.h"

namespace {

TCatTestItem* CatSearchItem(TCustomCat& Cat, const std::string& Symbol, const std::string& Second = {},
                            int32_t Typ = 1)
{
    auto* item = new TCatTestItem;
    item->SetSymbol(Symbol);
    item->SetSecondSymbol(Second);
    item->SetTyp(Typ);
    item->SetDescription("about " + Symbol);
    item->SetProducer("Maker");
    Cat.AddItem(item, false);
    return item;
}

TReplacerItem* CatSearchReplacement(TCustomCat& Cat, const std::string& Old, const std::string& New)
{
    auto* entry = new TReplacerItem;
    entry->SetSymbol(Old);
    entry->NewSymbol = New;
    entry->SetTyp(255);
    Cat.AddItem(entry, false);
    return entry;
}

// Tests answer the rename window; it restores the plain acceptance afterwards.
struct TCatSearchRenameAnswer {
    explicit TCatSearchRenameAnswer(TRenameItemDialog Handler) { SetRenameItemDialog(std::move(Handler)); }
    ~TCatSearchRenameAnswer() { SetRenameItemDialog(nullptr); }
};

}  // namespace

TEST(CatSearch, SearchesCompareTrimmedIgnoringCaseOrExactly)
{
    TCat cat(nullptr);
    TCatItem* abc = CatSearchItem(cat, "ABC");
    TCatItem* p1 = CatSearchItem(cat, "P1", "DISP");
    CatSearchItem(cat, "abd");
    struct Case {
        const char* Name;
        TCatItem* Found;
        TCatItem* Expected;
    } cases[] = {
        {"display, trimmed, case ignored", cat.FindByDisplaySymbol("  abc ", false), abc},
        {"display, keyed", cat.FindByDisplaySymbol(" abc", true), abc},
        {"display exact, other case", cat.FindByDisplaySymbolExact("abc", true), nullptr},
        {"display exact, same case", cat.FindByDisplaySymbolExact(" ABC ", false), abc},
        {"display symbol is the second symbol", cat.FindByDisplaySymbol("disp", true), p1},
        {"product symbol is not the display symbol", cat.FindByDisplaySymbol("P1", true), nullptr},
        {"product symbol, case ignored", cat.FindBySymbol("p1", false), p1},
        {"product symbol exact, other case", cat.FindBySymbolExact("p1", false), nullptr},
        {"product symbol exact", cat.FindBySymbolExact("P1 ", false), p1},
        {"other than the item itself", cat.FindOtherByDisplaySymbol("ABC", abc, true), nullptr},
        {"other than another item", cat.FindOtherByDisplaySymbol("abc", p1, true), abc},
        {"blank symbol", cat.FindByDisplaySymbol("   ", true), nullptr},
        {"unknown symbol", cat.FindBySymbol("XYZ", true), nullptr},
        {"deep item search", cat.FindItem(" disp ", true), p1},
        {"field search", cat.FindItemBySymbol("abc", 0), abc},
    };
    for (const Case& c : cases) EXPECT_EQ(c.Found, c.Expected) << c.Name;
}

TEST(CatSearch, KeyedSearchFindsEveryItemOfASortedCatalogAndKeepsItsOrder)
{
    TCat cat(nullptr);
    for (int i = 0; i < 300; ++i) CatSearchItem(cat, "K" + std::to_string(i * 7 % 300));
    ASSERT_EQ(cat.GetSortMode(), 1);
    for (int i = 0; i < 300; ++i) {
        TCatItem* found = cat.FindByDisplaySymbol("k" + std::to_string(i), true);
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(found->GetSymbol(), "K" + std::to_string(i));
    }
    // The catalog's order is still its own: a new item goes to its sorted place.
    CatSearchItem(cat, "K0A");
    EXPECT_EQ(cat.GetItem(1)->GetSymbol(), "K0A");
    // An unsorted catalog is walked.
    TCat plain(nullptr);
    plain.SetSortMode(0);
    CatSearchItem(plain, "Z");
    TCatItem* a = CatSearchItem(plain, "A");
    EXPECT_EQ(plain.FindByDisplaySymbol("a", true), a);
}

TEST(CatSearch, LinkedCatalogsAnswerWhatTheCatalogLacks)
{
    TCat cat(nullptr), linked(nullptr), last(nullptr);
    cat.SetLinkedCat(&linked);
    linked.SetLinkedCat(&last);
    CatSearchItem(cat, "A");
    TCatItem* b = CatSearchItem(linked, "B");
    TCatItem* c = CatSearchItem(last, "C", {}, 7);
    c->Id = 4711;
    EXPECT_EQ(cat.FindByDisplaySymbol("b", true), b);
    EXPECT_EQ(cat.FindBySymbol("c", false), c);
    EXPECT_EQ(cat.FindByDisplaySymbolExact("C", true), c);
    EXPECT_EQ(cat.FindByCRC32(StrCrc32("C")), c);
    EXPECT_EQ(cat.FindByNumber(4711), c);
    EXPECT_EQ(cat.FindItem("B", false), nullptr);
    EXPECT_EQ(last.GetRootCat(), &cat);
}

TEST(CatSearch, ChecksumAndNumberSearches)
{
    TCat cat(nullptr);
    TCatItem* typed = CatSearchItem(cat, "PUMP-1");
    TCatItem* untyped = CatSearchItem(cat, "PUMP-2", {}, EmptyInt);
    TCatItem* second = CatSearchItem(cat, "", "ONLY-SECOND");
    TCatItem* numbered = CatSearchItem(cat, "N1");
    numbered->Id = 99;
    EXPECT_EQ(cat.FindByCRC32(StrCrc32("PUMP-1")), typed);
    EXPECT_EQ(cat.FindItemByCrc(StrCrc32("PUMP-1")), typed);
    // An item without a type has no checksum.
    EXPECT_EQ(cat.FindByCRC32(StrCrc32("PUMP-2")), nullptr);
    EXPECT_EQ(cat.FindByCRC32(static_cast<uint32_t>(EmptyInt)), nullptr);
    EXPECT_EQ(cat.FindByCRC32(StrCrc32("ONLY-SECOND")), second);
    // The number: the stored id, else the checksum of the display symbol.
    EXPECT_EQ(cat.FindByNumber(99), numbered);
    EXPECT_EQ(cat.FindByNumber(static_cast<int32_t>(StrCrc32("N1"))), nullptr);
    EXPECT_EQ(cat.FindByNumber(static_cast<int32_t>(StrCrc32("PUMP-2"))), untyped);
}

TEST(CatSearch, ReplacementEntriesGiveTheItemTheyNameNeverThemselves)
{
    TCat cat(nullptr);
    TCatItem* fresh = CatSearchItem(cat, "NEW");
    CatSearchReplacement(cat, "OLD", "NEW");
    CatSearchReplacement(cat, "GONE", "MISSING");
    CatSearchReplacement(cat, "SELF", "SELF");
    // Entries that name each other end without an answer.
    CatSearchReplacement(cat, "PING", "PONG");
    CatSearchReplacement(cat, "PONG", "PING");
    EXPECT_EQ(cat.FindBySymbol("old", false), fresh);
    EXPECT_EQ(cat.FindByDisplaySymbol("OLD", true), fresh);
    EXPECT_EQ(cat.FindBySymbol("GONE", false), nullptr);
    EXPECT_EQ(cat.FindBySymbol("SELF", false), nullptr);
    EXPECT_EQ(cat.FindBySymbol("PING", false), nullptr);
    EXPECT_EQ(cat.FindByCRC32(StrCrc32("OLD")), fresh);
}

class CatSearchFiles : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterCatTestItems();
        Folder = TempPath("catsearch-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(Folder);
    }
    // A producer catalog file and its index catalog over it.
    void WriteIndex(const std::function<void(TCat&)>& Fill)
    {
        TCat full(nullptr);
        Fill(full);
        const std::string file = Folder + "/producer.cat";
        ASSERT_TRUE(full.SaveToFile(file, &Signatures));
        Index.LoadFromFile(file, &Signatures, 1, true);
    }
    TFileVerInfo Signatures{true, "HVCATTEST1.0"};
    std::string Folder;
    TIndCat Index{nullptr};
};

TEST_F(CatSearchFiles, AnItemOfTheIndexCatalogIsTakenOverOnce)
{
    WriteIndex([](TCat& c) {
        CatSearchItem(c, "V1");
        CatSearchItem(c, "V2", {}, 9);
        CatSearchReplacement(c, "V0", "V2");
    });
    ASSERT_EQ(Index.GetCount(), 3);
    TCat cat(nullptr);
    cat.IndCat = &Index;
    TCatItem* found = cat.FindByDisplaySymbol(" v1 ", true);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(dynamic_cast<TIndCatItem*>(found), nullptr);
    EXPECT_EQ(found->GetCat(), &cat);
    EXPECT_EQ(found->GetDescription(), "about V1");
    EXPECT_EQ(cat.GetCount(), 1);
    EXPECT_EQ(cat.FindBySymbol("V1", true), found);
    EXPECT_EQ(cat.GetCount(), 1);
    EXPECT_EQ(Index.GetCount(), 3);
    // A replacement record read from the index leads to its target, itself taken over.
    TCatItem* target = cat.FindBySymbol("V0", true);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetSymbol(), "V2");
    EXPECT_EQ(cat.FindByCRC32(StrCrc32("V2")), target);
    // The index catalog answers its own index items and takes nothing over.
    EXPECT_NE(dynamic_cast<TIndCatItem*>(Index.FindBySymbol("v2", false)), nullptr);
    EXPECT_EQ(Index.FindBySymbolExact("v2", false), nullptr);
    EXPECT_EQ(Index.FindByCRC32(StrCrc32("V2")), Index.FindByDisplaySymbol("V2", false));
}

TEST_F(CatSearchFiles, MatchesAreMarkedWithTheCaseBlankAndFieldOptions)
{
    TCat cat(nullptr);
    TCatItem* valve = CatSearchItem(cat, "Valve DN 15");
    TCatItem* pump = CatSearchItem(cat, "PUMP");
    pump->SetDescription("Pump for valve rooms");
    uint32_t before = 0, after = 0;
    cat.OnBeforeSearch = [&](TObject*, uint32_t f) { before = f + 1; };
    cat.OnAfterSeach = [&](TObject*, uint32_t f) { after = f + 1; };
    const auto marked = [&] {
        std::string out;
        for (int32_t i = 0; i < cat.GetCount(); ++i)
            if (cat.GetItem(i)->Flags & 8) out += cat.GetItem(i)->GetSymbol() + ";";
        return out;
    };
    struct Case {
        const char* Text;
        uint32_t Flags, Fields;
        const char* Marked;
    } cases[] = {
        {"valve", 0, 1, "Valve DN 15;"},      // case ignored, symbols only
        {"valve", 1, 1, ""},                  // case counts
        {"valve", 0, 3, "PUMP;Valve DN 15;"}, // descriptions too
        {"DN15", 0, 1, ""},                   // blanks count
        {"DN15", 4, 1, "Valve DN 15;"},       // blanks ignored
        {"maker", 0, 4, "PUMP;Valve DN 15;"}, // producers
    };
    for (const Case& c : cases) {
        cat.MarkMatches(c.Text, c.Flags, c.Fields);
        EXPECT_EQ(marked(), c.Marked) << c.Text << " " << c.Flags << " " << c.Fields;
        EXPECT_EQ(cat.AnyMatches(c.Text, c.Flags, c.Fields), *c.Marked != 0) << c.Text;
    }
    EXPECT_EQ(before, 1u);
    EXPECT_EQ(after, 1u);
    // Index items are tested on their full records.
    WriteIndex([](TCat& c) { CatSearchItem(c, "Z9")->SetDescription("hidden word"); });
    Index.MarkMatches("HIDDEN", 0, 2);
    EXPECT_TRUE(Index.GetItem(0)->Flags & 8);
    (void)valve;
}

TEST(CatSearch, ItemPicturesFallBackToTheTypeGlyph)
{
    ASSERT_NE(DM_System, nullptr);
    TCat cat(nullptr);
    TLookUp types(nullptr);
    TBitmap glyph(4, 4);
    // Entries are known by their type codes.
    types.Add("none", {}, 0);
    types.Add("valve", {}, 1).Glyph = &glyph;
    cat.ItemsTypeLookUp = &types;
    CatSearchItem(cat, "V", {}, 1);
    CatSearchItem(cat, "X", {}, 5);
    EXPECT_EQ(cat.GetItemBitmap(" v "), &glyph);
    EXPECT_EQ(cat.GetItemBitmap("X"), nullptr);
    EXPECT_EQ(cat.GetItemBitmap("missing"), nullptr);
    EXPECT_EQ(cat.GetItemBitmap(""), nullptr);
    EXPECT_EQ(cat.GetItemId("missing"), -1);
    EXPECT_EQ(cat.GetItemId("V"), static_cast<int64_t>(reinterpret_cast<intptr_t>(cat.FindBySymbol("V", true))));
    EXPECT_EQ(cat.FindBlockItemHandle("V"), -1);
}

TEST(CatSearch, NumberedAndUniqueSymbols)
{
    TCat cat(nullptr);
    CatSearchItem(cat, "A");
    CatSearchItem(cat, "1_A");
    CatSearchItem(cat, "V");
    CatSearchItem(cat, "V1");
    std::string out;
    MakeNumberedSymbol(&cat, "A", true, out, nullptr);
    EXPECT_EQ(out, "2_A");
    MakeNumberedSymbol(&cat, "B", true, out, nullptr);
    EXPECT_EQ(out, "B");
    MakeNumberedSymbol(&cat, "B", false, out, nullptr);
    EXPECT_EQ(out, "1_B");
    // The collection's symbols count too, exactly.
    TCatCollection taken;
    auto* copy = new TCatTestItem;
    copy->SetSymbol("2_A");
    taken.Insert(copy);
    MakeNumberedSymbol(&cat, "A", true, out, &taken);
    EXPECT_EQ(out, "3_A");
    // Candidates are cut to the longest symbol the catalog takes.
    TCat shortCat(nullptr);
    shortCat.MaxSymbolLength = 3;
    MakeNumberedSymbol(&shortCat, "ABC", true, out, nullptr);
    EXPECT_EQ(out, "ABC");
    CatSearchItem(shortCat, "ABC");
    MakeNumberedSymbol(&shortCat, "ABC", true, out, nullptr);
    EXPECT_EQ(out, "1_A");
    // When every candidate is taken there is none, rather than no end.
    shortCat.MaxSymbolLength = 1;
    for (char d = '1'; d <= '9'; ++d) CatSearchItem(shortCat, std::string(1, d));
    MakeNumberedSymbol(&shortCat, "ABC", true, out, nullptr);
    EXPECT_EQ(out, "");

    MakeUniqueSymbol(&cat, "V", out);
    EXPECT_EQ(out, "V2");
    MakeUniqueSymbol(&cat, "V ", out);
    EXPECT_EQ(out, "V 1") << "the numbered forms keep the blank";
    MakeUniqueSymbol(&cat, "W", out);
    EXPECT_EQ(out, "W");
}

TEST(CatSearch, SymbolUniquenessCheck)
{
    TCat cat(nullptr), linked(nullptr);
    cat.Caption = "Pumps";
    linked.Caption = "Old pumps";
    cat.SetLinkedCat(&linked);
    TCatItem* own = CatSearchItem(cat, "P1");
    CatSearchItem(linked, "P2");
    EXPECT_EQ(CheckSymbolUnique(&cat, "P1", own), 0);
    EXPECT_EQ(CheckSymbolUnique(&cat, "p2", own), 11);
    EXPECT_EQ(CheckResult->Kind(), 11);
    EXPECT_NE(CheckResult->MessageText.find("Old pumps"), std::string::npos) << CheckResult->MessageText;
    EXPECT_NE(CheckResult->MessageText.find("p2"), std::string::npos);
    TCatTestItem fresh;
    fresh.SetSymbol("P1");
    EXPECT_EQ(CheckSymbolUnique(&cat, "P1", &fresh), 11);
}

TEST(CatSearch, ReplaceDecisions)
{
    TCat root(nullptr), cat(nullptr);
    root.SetLinkedCat(&cat);
    TCatItem* rootItem = CatSearchItem(root, "R");
    TCatItem* own = CatSearchItem(cat, "C");
    TCatItem* fixed = CatSearchItem(cat, "F");
    fixed->SetPredefinied(true);
    TCatTestItem edited;
    TCatTestItem blank;
    const auto decide = [&](TCatItem* existing, const std::string& symbol, bool ask, TCatItem** out = nullptr) {
        edited.SetSymbol(symbol);
        TCatItem* e = existing;
        const int32_t code = cat.CheckReplace(e, &edited, ask);
        if (out) *out = e;
        return code;
    };
    EXPECT_EQ(decide(own, "C", true), 2);  // symbol unchanged
    EXPECT_EQ(decide(nullptr, "NEW", true), 1);
    EXPECT_EQ(decide(&blank, "NEW", true), 2);
    TCatItem* result = nullptr;
    EXPECT_EQ(decide(nullptr, "F", false, &result), 0);
    EXPECT_EQ(result, fixed);
    EXPECT_EQ(decide(nullptr, "c", false, &result), 3);
    EXPECT_EQ(result, own);
    // Refused: the caller's item stays (a message box that cannot ask answers no).
    MessagesEnabled = false;
    EXPECT_EQ(decide(&blank, "c", true, &result), 0);
    MessagesEnabled = true;
    EXPECT_EQ(result, &blank);
    // Accepted (the silent box answers yes) for an item of another catalog: it is removed.
    EXPECT_EQ(decide(nullptr, "R", true, &result), 4);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(root.GetCount(), 0);
    (void)rootItem;
    // Duplicates allowed: nothing to decide about clashes.
    cat.AllowDuplicates = true;
    EXPECT_EQ(decide(nullptr, "C", true), 1);
    EXPECT_EQ(decide(&blank, "C", true), 2);
    cat.AllowDuplicates = false;
    // Renamed items are not asked about.
    edited.Flags |= 4;
    EXPECT_EQ(decide(nullptr, "C", true), 2);
}

TEST(CatSearch, RenameRunsTheWindowAndTellsTheItems)
{
    struct TWatcher : TCatTestItem {
        std::string Heard;
        void RenameSymbol(const std::string& Old, const std::string& New) override { Heard += Old + ">" + New; }
    };
    TCat cat(nullptr);
    auto* watcher = new TWatcher;
    watcher->SetSymbol("W");
    cat.AddItem(watcher, false);
    TCatItem* item = CatSearchItem(cat, "OLD");
    {
        TCatSearchRenameAnswer cancel([](TCatItem*, std::string&) { return false; });
        EXPECT_FALSE(cat.RenameItem(item, "NEW"));
        EXPECT_EQ(item->GetSymbol(), "OLD");
    }
    {
        TCatSearchRenameAnswer ok([](TCatItem* i, std::string& s) {
            s = "TYPED";
            return i->GetSymbol() == "OLD";
        });
        EXPECT_TRUE(cat.RenameItem(item, "NEW"));
    }
    EXPECT_EQ(item->GetSymbol(), "TYPED");
    EXPECT_TRUE(item->Flags & 4);
    EXPECT_EQ(watcher->Heard, "OLD>TYPED");
}

// A catalog that indexes its symbols answers as the walk over its items does, also after items
// come, go, move or change their symbols.
TEST(CatSearch, IndexedSymbolsAnswerAsTheWalkDoes)
{
    TCat indexed(nullptr), walked(nullptr);
    indexed.IndexSymbols = true;
    for (TCat* cat : {&indexed, &walked}) {
        CatSearchItem(*cat, "ZAWÓR 15");
        CatSearchItem(*cat, "ЗАДВИЖКА");
        CatSearchItem(*cat, "", "SECOND");
    }
    const auto same = [&](const std::string& Symbol) {
        TCatItem* a = indexed.FindBySymbol(Symbol, true);
        TCatItem* b = walked.FindBySymbol(Symbol, true);
        EXPECT_EQ(a ? a->GetProdSymbol() : "-", b ? b->GetProdSymbol() : "-") << Symbol;
        return a;
    };
    for (const char* symbol : {"zawór 15", " Задвижка ", "second", "ZAWOR 15", "ZAWÓR", "", "NONE"}) same(symbol);
    ASSERT_NE(same("zawór 15"), nullptr);

    // Renamed: the old symbol is gone, the new one found.
    indexed.FindBySymbol("ЗАДВИЖКА", true)->SetSymbol("KLAPA");
    walked.FindBySymbol("ЗАДВИЖКА", true)->SetSymbol("KLAPA");
    EXPECT_EQ(same("ЗАДВИЖКА"), nullptr);
    EXPECT_NE(same("klapa"), nullptr);
    // Added and removed.
    for (TCat* cat : {&indexed, &walked}) CatSearchItem(*cat, "NEW");
    EXPECT_NE(same("new"), nullptr);
    for (TCat* cat : {&indexed, &walked}) cat->FreeItem(cat->FindBySymbol("KLAPA", true));
    EXPECT_EQ(same("klapa"), nullptr);
    EXPECT_NE(same("zawór 15"), nullptr);
    // Two items differing in case only: the first in order, as the walk finds it.
    for (TCat* cat : {&indexed, &walked}) {
        cat->SetSortMode(0);
        cat->AtInsert(0, new TCatTestItem);
        cat->GetItem(0)->SetSymbol("new");
    }
    EXPECT_EQ(same("NEW")->GetProdSymbol(), "new");
}
