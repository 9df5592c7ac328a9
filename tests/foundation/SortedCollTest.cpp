#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "foundation/CollectionTestItems.h"
#include "foundation/Compare.h"
#include "foundation/IntSets.h"
#include "foundation/ObjStream.h"
#include "platform/xml/XmlDocument.h"

namespace {

// A registered by-symbol collection without a copier of its own, as descendants are.
class TBySymbolSorted : public TCustomSortedBySymbolCollection {
public:
    static int32_t GetRegistrationCode() { return 0x7D05; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    using TCustomSortedBySymbolCollection::TCustomSortedBySymbolCollection;
};

// A registered record that is not a line item.
class TPlainRecord : public TStreamableObject {
public:
    static int32_t GetRegistrationCode() { return 0x7D06; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    TPlainRecord() = default;
    explicit TPlainRecord(TObjectStream& s) : TStreamableObject(s) {}
    explicit TPlainRecord(TObjectXMLStream&) {}
};

class SortedColl : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterCollectionTestClasses();
        RegisterStreamClass<TBySymbolSorted>();
        RegisterStreamClass<TPlainRecord>();
        liveBefore = TKeyItem::Live;
    }
    void TearDown() override { EXPECT_EQ(TKeyItem::Live, liveBefore) << "items leaked or freed twice"; }
    int liveBefore = 0;
};

// An item refused by Insert stays the caller's: the helper frees it, as the callers do.
int32_t InsertOrFree(TCustomSortedCollection& c, TObject* item)
{
    const int32_t index = c.Insert(item);
    if (index < 0) delete item;
    return index;
}

std::vector<uint8_t> BytesOf(TObjectStream& s)
{
    return dynamic_cast<TMemoryStream&>(s.GetStream()).Bytes();
}

TEST_F(SortedColl, InsertWithAndWithoutDuplicates)
{
    const struct {
        const char* label;
        bool duplicates;
        std::vector<int32_t> keys;
        std::vector<int32_t> answers;
        std::vector<int32_t> order;
    } cases[] = {
        {"no duplicates", false, {5, 3, 5, 1}, {0, 0, -1, 0}, {1, 3, 5}},
        {"duplicates", true, {5, 3, 5, 1}, {0, 0, 1, 0}, {1, 3, 5, 5}},
        {"ascending appends", false, {1, 2, 3}, {0, 1, 2}, {1, 2, 3}},
        {"descending", true, {3, 2, 1, 1}, {0, 0, 0, 0}, {1, 1, 2, 3}},
    };
    for (const auto& t : cases) {
        TKeySorted c;
        c.Duplicates = t.duplicates;
        std::vector<int32_t> answers;
        for (int32_t k : t.keys) answers.push_back(InsertOrFree(c, new TKeyItem(k)));
        EXPECT_EQ(answers, t.answers) << t.label;
        EXPECT_EQ(KeysOf(c), t.order) << t.label;
    }
}

// Random inserts, removals and searches, with duplicates on and off, against a plain vector kept
// in the collection's order: a new item goes before the items of equal key, and without
// duplicates an equal key is refused. The collection grows to thousands of items, shrinks to a
// few and grows again, so its storage splits and joins many times on the way.
TEST_F(SortedColl, AgreesWithAReferenceUnderRandomWork)
{
    using TEvents = std::vector<std::pair<TObject*, uint8_t>>;
    for (bool dups : {true, false}) {
        TKeySorted c;
        c.Duplicates = dups;
        TEvents events;
        c.OnNotify = [&](TObjectCollection*, TObject* item, uint8_t action) { events.emplace_back(item, action); };
        std::vector<TKeyItem*> ref;
        auto lower = [&](int32_t key) {
            return std::lower_bound(ref.begin(), ref.end(), key, [](TKeyItem* a, int32_t k) { return a->Key < k; });
        };
        std::mt19937 rng(dups ? 5 : 6);
        for (int step = 0; step < 30000; ++step) {
            const bool growing = (step / 5000) % 2 == 0;
            const auto key = static_cast<int32_t>(rng() % 4000);
            const uint32_t op = rng() % 10;
            events.clear();
            const auto at = lower(key);
            const bool present = at != ref.end() && (*at)->Key == key;
            const auto pos = static_cast<int32_t>(at - ref.begin());
            if (op < (growing ? 8u : 2u) || ref.empty()) {
                auto* item = new TKeyItem(key);
                const int32_t answer = c.Insert(item);
                if (present && !dups) {
                    ASSERT_EQ(answer, -1) << step;
                    ASSERT_TRUE(events.empty()) << step;
                    delete item;
                } else {
                    ASSERT_EQ(answer, pos) << step;
                    ASSERT_EQ(events, (TEvents{{item, cnBeforeInsert}, {item, cnInserted}})) << step;
                    ref.insert(at, item);
                }
            } else if (op < 6) {
                // Found by key and freed.
                TKeyItem probe(key);
                int32_t index = -9;
                ASSERT_EQ(c.Search(&probe, index), present) << step;
                ASSERT_EQ(index, pos) << step;
                const int32_t last = present ? static_cast<int32_t>(lower(key + 1) - ref.begin()) - 1 : -1;
                ASSERT_EQ(c.LastIndexOfKey(&probe), last) << step;
                if (dups) {
                    // Searched without duplicates over equal keys: the one a plain bisection meets.
                    int32_t lo = 0, hi = static_cast<int32_t>(ref.size()) - 1;
                    while (lo <= hi) {
                        const int32_t mid = lo + (hi - lo) / 2;
                        const int32_t k = ref[static_cast<size_t>(mid)]->Key;
                        if (k < key) {
                            lo = mid + 1;
                        } else {
                            hi = mid - 1;
                            if (k == key) {
                                lo = mid;
                                break;
                            }
                        }
                    }
                    c.Duplicates = false;
                    int32_t met = -9;
                    ASSERT_EQ(c.Search(&probe, met), present) << step;
                    c.Duplicates = true;
                    ASSERT_EQ(met, lo) << step;
                }
                if (present) {
                    TKeyItem* item = *at;
                    c.AtFree(index);
                    ASSERT_EQ(events, (TEvents{{item, cnBeforeFree}, {item, cnFreed}})) << step;
                    ref.erase(at);
                }
            } else {
                // Taken out at an index and freed by the caller.
                const auto index = static_cast<int32_t>(rng() % ref.size());
                TKeyItem* item = ref[static_cast<size_t>(index)];
                c.AtDelete(index);
                ASSERT_EQ(events, (TEvents{{item, cnBeforeRemove}, {item, cnRemoved}})) << step;
                ref.erase(ref.begin() + index);
                delete item;
            }
            ASSERT_EQ(c.Count(), static_cast<int32_t>(ref.size())) << step;
            if (step % 997 == 0) {
                for (size_t i = 0; i < ref.size(); ++i) ASSERT_EQ(c.Get(static_cast<int32_t>(i)), ref[i]) << step;
            }
        }
        for (size_t i = 0; i < ref.size(); ++i) ASSERT_EQ(c.Get(static_cast<int32_t>(i)), ref[i]);
        c.OnNotify = nullptr;
        c.FreeAll();
    }
}

// The collections ordered by a number of their items (the class registry by unsigned code, the
// sub-sets of an integer set by signed range) agree, under random work with duplicates on and
// off, with a plain vector kept in the order of their own Compare: where an insert goes, what a
// search answers, and which equal item a search without duplicates meets. Codes and ranges of
// both signs are mixed, so the two orders differ.
TEST_F(SortedColl, NumberOrderedCollectionsAgreeWithTheirCompare)
{
    const struct {
        const char* label;
        std::function<std::unique_ptr<TCustomSortedCollection>()> make;
        std::function<TObject*(int32_t)> item;
        std::function<int32_t(TObject*)> key;
    } cases[] = {
        {"registry", [] { return std::make_unique<TStreamRecordsColl>(true, false); },
         [](int32_t key) -> TObject* {
             auto* rec = new TStreamRec;
             rec->Code = key;
             return rec;
         },
         [](TObject* item) { return static_cast<TStreamRec*>(item)->Code; }},
        {"sub-sets", [] { return std::make_unique<TByteSetsCollection>(); },
         [](int32_t key) -> TObject* {
             auto* sub = new TIntSetByteSubSet;
             sub->Range = key;
             return sub;
         },
         [](TObject* item) { return static_cast<TIntSetByteSubSet*>(item)->Range; }},
    };
    for (const auto& t : cases)
        for (bool dups : {true, false}) {
            std::unique_ptr<TCustomSortedCollection> c = t.make();
            c->Duplicates = dups;
            std::vector<TObject*> ref;
            auto compare = [&](TObject* a, TObject* b) { return c->Compare(c->KeyOf(a), c->KeyOf(b)); };
            std::mt19937 rng(dups ? 8 : 9);
            for (int step = 0; step < 20000; ++step) {
                const bool growing = (step / 4000) % 2 == 0;
                const auto key = static_cast<int32_t>(static_cast<uint32_t>(rng() % 3000) * 1431655u);
                std::unique_ptr<TObject> probe(t.item(key));
                const auto at = std::lower_bound(ref.begin(), ref.end(), probe.get(),
                                                 [&](TObject* a, TObject* b) { return compare(a, b) < 0; });
                const bool present = at != ref.end() && compare(*at, probe.get()) == 0;
                const auto pos = static_cast<int32_t>(at - ref.begin());
                const uint32_t op = rng() % 10;
                if (op < (growing ? 7u : 2u) || ref.empty()) {
                    TObject* item = probe.release();
                    const int32_t answer = c->Insert(item);
                    if (present && !dups) {
                        ASSERT_EQ(answer, -1) << t.label << " " << step;
                        delete item;
                    } else {
                        ASSERT_EQ(answer, pos) << t.label << " " << step;
                        ref.insert(at, item);
                    }
                } else if (op < 6) {
                    int32_t index = -9;
                    ASSERT_EQ(c->Search(probe.get(), index), present) << t.label << " " << step;
                    ASSERT_EQ(index, pos) << t.label << " " << step;
                    if (dups) {
                        int32_t lo = 0, hi = static_cast<int32_t>(ref.size()) - 1;
                        while (lo <= hi) {
                            const int32_t mid = lo + (hi - lo) / 2;
                            const int32_t r = compare(ref[static_cast<size_t>(mid)], probe.get());
                            if (r < 0) {
                                lo = mid + 1;
                            } else {
                                hi = mid - 1;
                                if (r == 0) lo = mid;
                            }
                        }
                        c->Duplicates = false;
                        int32_t met = -9;
                        ASSERT_EQ(c->Search(probe.get(), met), present) << t.label << " " << step;
                        c->Duplicates = true;
                        ASSERT_EQ(met, lo) << t.label << " " << step;
                    }
                    if (present) {
                        c->AtFree(index);
                        ref.erase(at);
                    }
                } else if (op < 8) {
                    const auto index = static_cast<int32_t>(rng() % ref.size());
                    TObject* item = ref[static_cast<size_t>(index)];
                    c->AtDelete(index);
                    ref.erase(ref.begin() + index);
                    delete item;
                } else {
                    // Replaced in place by another item of the same number.
                    const auto index = static_cast<int32_t>(rng() % ref.size());
                    TObject*& slot = ref[static_cast<size_t>(index)];
                    probe.reset(t.item(t.key(slot)));
                    c->AtPut(index, probe.get());
                    delete slot;
                    slot = probe.release();
                }
                ASSERT_EQ(c->Count(), static_cast<int32_t>(ref.size())) << t.label << " " << step;
                if (step % 997 == 0) {
                    for (size_t i = 0; i < ref.size(); ++i) ASSERT_EQ(c->Get(static_cast<int32_t>(i)), ref[i]) << step;
                }
            }
            for (size_t i = 0; i < ref.size(); ++i) ASSERT_EQ(c->Get(static_cast<int32_t>(i)), ref[i]) << t.label;
        }
}

TEST_F(SortedColl, RefusedItemIsNotFreedByInsert)
{
    TKeySorted c;
    c.Duplicates = false;
    c.Insert(new TKeyItem(5));
    TKeyItem refused(5);  // on the stack: a collection that freed it would crash the test
    EXPECT_EQ(c.Insert(&refused), -1);
    EXPECT_EQ(refused.Key, 5);
    EXPECT_EQ(c.Count(), 1);
}

TEST_F(SortedColl, SearchFindsFirstEqualKeyAndLastIndexOfKey)
{
    TKeySorted c;
    for (int32_t k : {1, 3, 3, 3, 7}) c.Insert(new TKeyItem(k));
    const struct {
        int32_t key;
        bool found;
        int32_t index;
        int32_t last;
    } cases[] = {{3, true, 1, 3}, {1, true, 0, 0}, {7, true, 4, 4}, {0, false, 0, -1}, {4, false, 4, -1}, {9, false, 5, -1}};
    for (const auto& t : cases) {
        TKeyItem key(t.key);
        int32_t index = -9;
        EXPECT_EQ(c.Search(&key, index), t.found) << t.key;
        EXPECT_EQ(index, t.index) << t.key;
        EXPECT_EQ(c.LastIndexOfKey(&key), t.last) << t.key;
        EXPECT_EQ(c.IndexOfKey(&key), t.found ? t.index : -1) << t.key;
    }
    EXPECT_TRUE(c.HasDuplicateKeys());
    EXPECT_EQ(static_cast<TKeyItem*>(c.FirstWithDuplicateKey())->Key, 3);
    EXPECT_EQ(c.FirstWithDuplicateKey(), c.Get(1));
}

TEST_F(SortedColl, SwitchingDuplicatesOffFreesTheLaterEquals)
{
    TKeySorted c;
    for (int32_t k : {1, 3, 3, 3, 7}) c.Insert(new TKeyItem(k));
    TObject* firstThree = c.Get(1);
    c.SetDuplicates(false);
    EXPECT_EQ(KeysOf(c), (std::vector<int32_t>{1, 3, 7}));
    EXPECT_EQ(TKeyItem::Live, liveBefore + 3);
    EXPECT_EQ(c.Get(1), firstThree);
    EXPECT_FALSE(c.HasDuplicateKeys());
}

TEST_F(SortedColl, UnsortedKeepsOrderAndRefusesOnlyTheSameObject)
{
    TKeySorted c;
    c.SetSorted(false);
    c.Duplicates = false;
    auto* a = new TKeyItem(4);
    EXPECT_EQ(c.Insert(a), 0);
    EXPECT_EQ(c.Insert(a), -1);
    EXPECT_EQ(c.Insert(new TKeyItem(4)), 1);
    EXPECT_EQ(c.Insert(new TKeyItem(2)), 2);
    EXPECT_EQ(KeysOf(c), (std::vector<int32_t>{4, 4, 2}));
    TKeyItem key(2);
    int32_t index;
    EXPECT_TRUE(c.Search(&key, index));
    EXPECT_EQ(index, 2);

    c.SetSorted(true);  // sorted again; duplicates are off, so one 4 goes
    EXPECT_EQ(KeysOf(c), (std::vector<int32_t>{2, 4}));
}

TEST_F(SortedColl, CollectionsWithoutAComparison)
{
    TCompareObjectSortedCollection byComponent;
    TCompareEventSortedCollection byEvent;
    for (TCustomSortedCollection* c : {static_cast<TCustomSortedCollection*>(&byComponent),
                                       static_cast<TCustomSortedCollection*>(&byEvent)}) {
        c->Duplicates = false;
        int32_t expected = 0;
        for (int32_t k : {3, 1, 2, 1}) EXPECT_EQ(c->Insert(new TKeyItem(k)), expected++);
        EXPECT_EQ(KeysOf(*c), (std::vector<int32_t>{3, 1, 2, 1}));
    }

    TFileFormatsColl formats;
    formats.Duplicates = false;
    EXPECT_EQ(InsertOrFree(formats, new TKeyItem(1)), 0);
    EXPECT_EQ(InsertOrFree(formats, new TKeyItem(2)), -1);
    EXPECT_EQ(formats.Count(), 1);
}

TEST_F(SortedColl, CompareComponentAndEventOrderTheItems)
{
    TCompare cmp(nullptr);
    cmp.OnCompare = [](const void* a, const void* b, int32_t key, int32_t& result) {
        const int32_t x = static_cast<const TKeyItem*>(a)->Key, y = static_cast<const TKeyItem*>(b)->Key;
        result = key == 1 ? (x > y) - (x < y) : (y > x) - (y < x);
    };
    cmp.SetCompareKey(1);
    TCompareObjectSortedCollection c;
    for (int32_t k : {3, 1, 2}) c.Insert(new TKeyItem(k));
    c.SetCompareObject(&cmp);  // attaching sorts
    EXPECT_EQ(KeysOf(c), (std::vector<int32_t>{1, 2, 3}));
    cmp.SetCompareKey(2);
    c.Resort();
    EXPECT_EQ(KeysOf(c), (std::vector<int32_t>{3, 2, 1}));

    TCompareEventSortedCollection e;
    e.OnCompare = [](const void* a, const void* b) {
        return static_cast<const TKeyItem*>(a)->Key - static_cast<const TKeyItem*>(b)->Key;
    };
    for (int32_t k : {5, 9, 1}) e.Insert(new TKeyItem(k));
    EXPECT_EQ(KeysOf(e), (std::vector<int32_t>{1, 5, 9}));

    TStreamableObject* copy = nullptr;
    e.GetCopy(copy);
    std::unique_ptr<TStreamableObject> owned(copy);
    auto& ce = dynamic_cast<TCompareEventSortedCollection&>(*copy);
    ce.Insert(new TKeyItem(6));  // the copy keeps the event
    EXPECT_EQ(KeysOf(ce), (std::vector<int32_t>{1, 5, 6, 9}));
}

TEST_F(SortedColl, ComparisonThatRaisesLosesNoItem)
{
    TCompareEventSortedCollection c;
    for (int32_t k : {4, 2, 8, 6}) c.Insert(new TKeyItem(k));
    int calls = 0;
    c.OnCompare = [&](const void* a, const void* b) -> int32_t {
        if (++calls == 3) throw EConvertError("bad key");
        return static_cast<const TKeyItem*>(a)->Key - static_cast<const TKeyItem*>(b)->Key;
    };
    int notified = 0;
    c.OnNotify = [&](TObjectCollection*, TObject*, uint8_t) { ++notified; };
    EXPECT_THROW(c.Resort(), EConvertError);
    EXPECT_EQ(c.Count(), 4);
    c.Insert(new TKeyItem(1));
    EXPECT_GT(notified, 0);  // the handler is back in place
}

TEST_F(SortedColl, StoredFormsKeepTheSettingsAndTheOrder)
{
    TKeySorted c;
    for (int32_t k : {5, 3, 5, 1}) c.Insert(new TKeyItem(k));
    TObjectStream s;
    s.Put(c);
    const std::vector<uint8_t> b = BytesOf(s);
    EXPECT_EQ(HexBytes(std::vector<uint8_t>(b.end() - 2, b.end())), "01 00");  // duplicates on, sorted
    s.SetPosition(0);
    auto back = s.Get();
    auto& loaded = dynamic_cast<TKeySorted&>(*back);
    EXPECT_EQ(KeysOf(loaded), (std::vector<int32_t>{1, 3, 5, 5}));
    EXPECT_EQ(loaded.Duplicates, 1);
    EXPECT_EQ(loaded.Modified, 0);

    TObjectStream s16;
    c.SetSorted(false);
    s16.Put16(c);
    s16.SetPosition(0);
    auto back16 = s16.Get16();
    EXPECT_EQ(dynamic_cast<TKeySorted&>(*back16).Unsorted, 1);
}

TEST_F(SortedColl, LoadedDuplicateThatTheSettingsRefuseIsFreed)
{
    // A file whose items hold a key twice while its settings say "no duplicates": the loader
    // keeps the first and frees the second (the counts in the fixture show a leak).
    TKeySorted c;
    for (int32_t k : {2, 1, 2}) c.Insert(new TKeyItem(k));
    TObjectStream s;
    s.Put(c);
    std::vector<uint8_t> b = BytesOf(s);
    b[b.size() - 2] = 0;  // duplicates off
    TObjectStream in;
    in.Write(b.data(), static_cast<int32_t>(b.size()));
    in.SetPosition(0);
    auto back = in.Get();
    EXPECT_EQ(KeysOf(dynamic_cast<TKeySorted&>(*back)), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(TKeyItem::Live, liveBefore + 3 + 2);
}

TEST_F(SortedColl, SymbolCollectionFindsBySymbolAndNumber)
{
    TCustomSortedBySymbolCollection c(0, nullptr, false);
    c.Duplicates = false;
    for (const char* sym : {"KZ20", "AB10", "ZA15"}) c.Insert(new TKeyItem(1, sym));
    EXPECT_EQ(c.FindBySymbol("ab10"), c.Get(0));
    EXPECT_EQ(c.FindBySymbol("KZ21"), nullptr);
    EXPECT_FALSE(c.ByNumber);

    // Finding by number switches the comparison and leaves it so; the items keep the symbol
    // order until they are sorted again.
    const uint32_t hash = TKeyItem(0, "ZA15").GetSymbolHash();
    TLinesItem* found = nullptr;
    c.FindByNumber(hash, found);
    EXPECT_TRUE(c.ByNumber);
    EXPECT_EQ(static_cast<TKeyItem*>(c.Get(2))->Sym, "ZA15");
    c.Resort();
    ASSERT_TRUE(c.FindByNumber(hash, found));
    EXPECT_EQ(static_cast<TKeyItem*>(found)->Sym, "ZA15");
    for (int32_t i = 1; i < c.Count(); ++i)
        EXPECT_LT(static_cast<TLinesItem*>(c.Get(i - 1))->GetSymbolHash(), static_cast<TLinesItem*>(c.Get(i))->GetSymbolHash());
}

// A find by the comparison the items are not ordered by answers what the plain bisection over
// the whole collection answers, across many blocks; once resorted, it finds every item.
TEST_F(SortedColl, FindsByTheOtherComparisonAsThePlainBisection)
{
    TCustomSortedBySymbolCollection c(0, nullptr, false);
    c.Duplicates = false;
    std::mt19937 rng(17);
    std::vector<std::string> syms;
    for (int i = 0; i < 3000; ++i) syms.push_back("S" + std::to_string(rng() % 100000));
    for (const std::string& s : syms) InsertOrFree(c, new TKeyItem(1, s));
    ASSERT_GT(c.Count(), 2 * TSlotArray::kBlock);
    // The plain bisection under the comparison as the find sets it.
    auto plain = [&](bool byNumber, TSymbolLinesItem key) -> TObject* {
        const uint8_t saved = c.ByNumber;
        c.ByNumber = byNumber;
        int32_t lo = 0, hi = c.Count() - 1;
        bool found = false;
        while (lo <= hi) {
            const int32_t mid = lo + (hi - lo) / 2;
            const int32_t r = c.Compare(c.KeyOf(c.Get(mid)), static_cast<TLinesItem*>(&key));
            if (r < 0) {
                lo = mid + 1;
            } else {
                hi = mid - 1;
                if (r == 0) {
                    found = true;
                    lo = mid;
                }
            }
        }
        c.ByNumber = saved;
        return found ? c.Get(lo) : nullptr;
    };
    // Counts what the finds by number and by symbol found.
    auto check = [&](const char* label, size_t& byNumber, size_t& bySymbol) {
        byNumber = bySymbol = 0;
        for (const std::string& s : syms) {
            const uint32_t hash = TKeyItem(0, s).GetSymbolHash();
            TObject* want = plain(true, TSymbolLinesItem({}, hash));
            ASSERT_EQ(c.FindByNumber(hash), want) << label << " " << s;
            byNumber += want != nullptr;
            want = plain(false, TSymbolLinesItem(s, 0));
            ASSERT_EQ(c.FindBySymbol(s), want) << label << " " << s;
            bySymbol += want != nullptr;
        }
    };
    size_t byNumber, bySymbol;
    check("by symbol", byNumber, bySymbol);
    EXPECT_EQ(bySymbol, syms.size());
    EXPECT_LT(byNumber, syms.size());
    c.ByNumber = 1;
    c.Resort();
    check("by number", byNumber, bySymbol);
    EXPECT_EQ(byNumber, syms.size());
    EXPECT_LT(bySymbol, syms.size());
    // Items placed by symbol into the order by number leave an order of neither.
    c.ByNumber = 0;
    for (int i = 0; i < 200; ++i) InsertOrFree(c, new TKeyItem(1, "T" + std::to_string(rng() % 100000)));
    check("mixed", byNumber, bySymbol);
    c.Resort();
    for (const std::string& s : syms) ASSERT_NE(c.FindBySymbol(s), nullptr) << s;
}

TEST_F(SortedColl, EqualHashesOfCyrillicSymbolsNeverStandForEachOther)
{
    // Code page 1250 holds no Cyrillic letter: both symbols hash as "???", so their hashes are
    // equal; the texts tell them apart.
    TKeyItem a(1, "АБВ"), b(2, "ГДЕ");
    ASSERT_EQ(a.GetSymbolHash(), b.GetSymbolHash());
    TCustomSortedBySymbolCollection c(0, nullptr, true);
    c.Duplicates = false;
    EXPECT_GE(InsertOrFree(c, new TKeyItem(2, "ГДЕ")), 0);
    EXPECT_GE(InsertOrFree(c, new TKeyItem(1, "АБВ")), 0);
    EXPECT_EQ(InsertOrFree(c, new TKeyItem(3, "АБВ")), -1);
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(static_cast<TKeyItem*>(c.FindByNumber(a.GetSymbolHash(), "АБВ"))->Key, 1);
    EXPECT_EQ(static_cast<TKeyItem*>(c.FindByNumber(a.GetSymbolHash(), "ГДЕ"))->Key, 2);
    EXPECT_EQ(c.FindByNumber(a.GetSymbolHash(), "ЖЗИ"), nullptr);
    EXPECT_NE(c.FindByNumber(a.GetSymbolHash()), nullptr);  // the number alone finds the first
    EXPECT_EQ(static_cast<TKeyItem*>(c.FindBySymbol("где"))->Key, 2);
}

TEST_F(SortedColl, ReloadItemsReadsRecordsIntoHeldItems)
{
    TCustomSortedBySymbolCollection stored(0, nullptr, false);
    stored.Insert(new TKeyItem(10, "A"));
    stored.Insert(new TKeyItem(20, "B"));
    stored.Insert(new TKeyItem(30, "C"));
    TObjectStream s;
    stored.StoreIndexed(s);

    TCustomSortedBySymbolCollection held(0, nullptr, false);
    auto* b = new TKeyItem(0, "B");
    held.Insert(b);
    held.Insert(new TKeyItem(0, "Z"));
    s.SetPosition(0);
    held.ReloadItems(s, false);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    EXPECT_EQ(held.Get(0), b);  // the same object, read again
    EXPECT_EQ(b->Key, 20);
    EXPECT_EQ(static_cast<TKeyItem*>(held.Get(1))->Key, 0);

    // An end position outside the data is refused.
    std::vector<uint8_t> bytes = BytesOf(s);
    bytes[12] = 0xFF;
    bytes[13] = 0x7F;
    TObjectStream bad;
    bad.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    bad.SetPosition(0);
    EXPECT_THROW(held.ReloadItems(bad, false), EReadError);
}

TEST_F(SortedColl, SymbolCollectionRefusesLoadedItemsThatAreNotLineItems)
{
    // A plain collection holding a record of another class, stored under the by-symbol
    // collection's code.
    TObjectCollection plain;
    plain.Insert(new TKeyItem(1, "B"));
    plain.Insert(new TPlainRecord);
    plain.Insert(new TKeyItem(2, "A"));

    TObjectStream s;
    s.Put(plain);
    s.WriteByte(0);
    s.WriteByte(0);
    const int32_t code = TBySymbolSorted::GetRegistrationCode();
    s.SetPosition(0);
    s.WriteInteger(code);
    s.SetPosition(0);
    EXPECT_THROW(s.Get(), ECollectionError);

    TObjectXMLStream x;
    x.PutXML(plain);
    x.Current = x.Current->FirstElement();
    x.Current->SetAttribute("RegCode", std::to_string(code));
    EXPECT_THROW(x.GetXML(), ECollectionError);

    // Line items alone load and come back sorted by symbol.
    plain.AtFree(1);
    TObjectStream good;
    good.Put(plain);
    good.WriteByte(0);
    good.WriteByte(0);
    good.SetPosition(0);
    good.WriteInteger(code);
    good.SetPosition(0);
    auto back = good.Get();
    EXPECT_EQ(KeysOf(dynamic_cast<TBySymbolSorted&>(*back)), (std::vector<int32_t>{2, 1}));
}

TEST_F(SortedColl, CopyLeaksNothingWhenAnItemsCopierFails)
{
    // The by-symbol collection makes a target of its own class, which the descendant's class
    // check then refuses: the target made for the item must not be lost.
    TObjectCollection outer;
    auto* inner = new TBySymbolSorted(0, nullptr, false);
    inner->Insert(new TKeyItem(1, "A"));
    outer.Insert(new TKeyItem(2, "B"));
    outer.Insert(inner);
    TStreamableObject* copy = nullptr;
    EXPECT_THROW(outer.GetCopy(copy), EObjectStream);
    delete copy;
}

} // namespace
