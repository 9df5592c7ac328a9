#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "TestItems16.h"
#include "common/TestUtil.h"
#include "foundation/Collections16.h"

namespace {

class Collections16Test : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterTestClasses16();
        aliveAtStart = TKeyItem16::Alive;
    }
    void TearDown() override { EXPECT_EQ(TKeyItem16::Alive, aliveAtStart) << "items leaked or freed twice"; }

    static std::vector<int32_t> Keys(const TKeyColl16& c)
    {
        std::vector<int32_t> keys;
        for (int32_t i = 0; i < c.GetCount(); ++i) keys.push_back(c.KeyAt(i));
        return keys;
    }
    static std::vector<TObject*> Items(const TCollection16& c)
    {
        std::vector<TObject*> items;
        c.ForEach([&](TObject* item) { items.push_back(item); });
        return items;
    }

    int aliveAtStart = 0;
};

TEST_F(Collections16Test, CapacityGrowsInSteps)
{
    TCollection16 c(0);
    std::vector<int32_t> capacities;
    for (int i = 0; i < 118; ++i) {
        const int32_t before = c.GetCapacity();
        c.Insert(new TKeyItem16(i));
        if (c.GetCapacity() != before) capacities.push_back(c.GetCapacity());
    }
    EXPECT_EQ(capacities, (std::vector<int32_t>{4, 8, 12, 28, 44, 60, 76, 95, 118}));
}

TEST_F(Collections16Test, StoredFormAndLoadingBack)
{
    TCollection16 c(5);
    c.Insert(new TKeyItem16(1, "a"));
    c.Insert(new TKeyItem16(2, "b"));
    TObjectStream16 s;
    s.Put(c);
    EXPECT_EQ(HexBytes(static_cast<TMemoryStream&>(s.Stream()).Bytes()),
              "96 00 02 00 05 00 0A 00 8A 03 01 00 00 00 01 00 61 8A 03 02 00 00 00 01 00 62");

    s.SetPosition(0);
    auto back = s.Get();
    auto* loaded = dynamic_cast<TCollection16*>(back.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetCount(), 2);
    EXPECT_EQ(loaded->GetCapacity(), 5);
    EXPECT_FALSE(loaded->GetChangedFlag());
    EXPECT_EQ(static_cast<TKeyItem16*>(loaded->At(1))->Text, "b");
}

TEST_F(Collections16Test, ResultsFormWritesEveryItemAsItsResultVariant)
{
    TKeyColl16 c(2);
    c.Insert(new TKeyItem16(3, "x"));
    TObjectStream16 s;
    c.StoreResults(s);
    EXPECT_EQ(HexBytes(static_cast<TMemoryStream&>(s.Stream()).Bytes()), "01 00 02 00 0A 00 9A 2A 03 00 00 00 00 00");
}

// A note object in front of a keyed item: the collection holds the item by its first TObject, which
// lies before the streamable part.
struct TNote16 : TObject {
    int32_t Note = 0;
};
class TNotedItem16 : public TNote16, public TKeyItem16 {
public:
    static constexpr uint16_t ClassCode = 931;
    TNotedItem16() = default;
    TNotedItem16(int32_t key, int32_t note) : TKeyItem16(key) { Note = note; }
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Store(TObjectStream16& s) override
    {
        s.WriteBuffer(&Key, 4);
        s.WriteBuffer(&Note, 4);
    }
    void StoreResults(TObjectStream16& s) override { s.WriteBuffer(&Note, 4); }
    TObject* AsItem() { return static_cast<TNote16*>(this); }
};

// A streamable class nobody registered.
struct TUnregistered16 : TStreamableObject16 {
    uint16_t GetRegistrationCode() const override { return 4242; }
    void Load(TObjectStream16&) override {}
    void Store(TObjectStream16&) override {}
};

TEST_F(Collections16Test, EachItemIsWrittenByItsOwnClassInMixedRuns)
{
    RegisterStreamClass16(StreamClass16<TNotedItem16>());
    TCollection16 c(5);
    c.Insert(new TKeyItem16(1, "a"));
    c.Insert((new TNotedItem16(2, 7))->AsItem());
    c.Insert(new TKeyItem16(3, "c"));
    c.Insert((new TNotedItem16(4, 8))->AsItem());
    c.Insert((new TNotedItem16(5, 9))->AsItem());
    // Both forms, one after the other in one stream: a class met in the first is met again.
    TObjectStream16 s;
    c.Store(s);
    c.StoreResults(s);
    EXPECT_EQ(HexBytes(static_cast<TMemoryStream&>(s.Stream()).Bytes()),
              "05 00 05 00 0A 00 "
              "8A 03 01 00 00 00 01 00 61 A3 03 02 00 00 00 07 00 00 00 8A 03 03 00 00 00 01 00 63 "
              "A3 03 04 00 00 00 08 00 00 00 A3 03 05 00 00 00 09 00 00 00 "
              "05 00 05 00 0A 00 "
              "9A 2A 01 00 00 00 B3 2A 07 00 00 00 9A 2A 03 00 00 00 B3 2A 08 00 00 00 B3 2A 09 00 00 00");

    // An item that cannot be written still fails after items of a class that can.
    struct Case {
        const char* what;
        TObject* (*make)();
    };
    for (const Case& k : {Case{"no streamable object", [] { return new TObject; }},
                          Case{"no registered class", []() -> TObject* { return new TUnregistered16; }},
                          Case{"nil", []() -> TObject* { return nullptr; }}}) {
        for (bool results : {false, true}) {
            TCollection16 bad(3);
            bad.Insert(new TKeyItem16(1, "a"));
            bad.Insert((new TNotedItem16(2, 7))->AsItem());
            bad.Insert(k.make());
            TObjectStream16 out;
            try {
                results ? bad.StoreResults(out) : bad.Store(out);
                ADD_FAILURE() << k.what << " written";
            } catch (const EObjectStream16& e) {
                EXPECT_EQ(e.ErrorCode, -9) << k.what;
            }
        }
    }
}

TEST_F(Collections16Test, StoredCapacityWithinWhatTheStreamCouldHold)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t capacity;
    };
    const Case cases[] = {
        {"negative", {0x96, 0x00, 0x00, 0x00, 0xFB, 0xFF, 0x0A, 0x00}, 0},
        {"huge in a tiny stream", {0x96, 0x00, 0x00, 0x00, 0xFF, 0x7F, 0x0A, 0x00}, 0},
        {"huge, room for three", {0x96, 0x00, 0x00, 0x00, 0xFF, 0x7F, 0x0A, 0x00, 1, 2, 3, 4, 5, 6}, 3},
    };
    for (const Case& c : cases) {
        TObjectStream16 s;
        s.Write(c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
        s.SetPosition(0);
        auto back = s.Get();
        auto* loaded = static_cast<TCollection16*>(back.get());
        EXPECT_EQ(loaded->GetCount(), 0) << c.name;
        EXPECT_EQ(loaded->GetCapacity(), c.capacity) << c.name;
    }
}

TEST_F(Collections16Test, MoreItemsThanTheCountFieldHoldsAreRefusedWhenStored)
{
    for (int32_t n : {32767, 32768, 40000}) {
        TCollection16 c(n);
        for (int32_t i = 0; i < n; ++i) c.Insert(new TKeyItem16(i, "t"));
        TObjectStream16 s;
        if (n <= TCollection16::MaxStoredCount) {
            c.Store(s);
            s.SetPosition(0);
            TCollection16 back;
            back.Load(s);
            EXPECT_EQ(back.GetCount(), n);
        } else {
            try {
                c.Store(s);
                FAIL() << n << " items stored";
            } catch (const EListError& e) {
                EXPECT_EQ(e.Message, "Количество элементов списка вне допустимого диапазона (" + std::to_string(n) + ").");
            }
            EXPECT_EQ(s.GetSize(), 0) << "nothing is written";
        }
    }
}

TEST_F(Collections16Test, InsertingAndRemoving)
{
    TCollection16 c(0);
    auto* a = new TKeyItem16(1);
    auto* b = new TKeyItem16(2);
    auto* d = new TKeyItem16(3);
    c.Insert(a);
    c.Insert(b);
    c.Insert(d);
    auto* e = new TKeyItem16(4);
    c.AtInsert(7, e);
    EXPECT_EQ(Items(c), (std::vector<TObject*>{a, b, d, e})) << "an index beyond the count appends";
    auto* f = new TKeyItem16(5);
    c.AtInsert(0, f);
    EXPECT_EQ(Items(c), (std::vector<TObject*>{f, a, b, d, e}));

    EXPECT_EQ(c.Delete(b), 2);
    EXPECT_EQ(c.Delete(b), -1);
    c.Free(b);  // not a member any more: freed, collection unchanged
    EXPECT_EQ(c.GetCount(), 4);
    c.AtFree(0);
    EXPECT_EQ(Items(c), (std::vector<TObject*>{a, d, e}));
    EXPECT_EQ(c.FirstThat([](TObject* i) { return static_cast<TKeyItem16*>(i)->Key > 1; }), d);
    EXPECT_EQ(c.LastThat([](TObject* i) { return static_cast<TKeyItem16*>(i)->Key > 1; }), e);
    EXPECT_EQ(c.FirstThat([](TObject*) { return false; }), nullptr);

    c.SetCount(1);  // removes without freeing: d and e are ours again
    delete d;
    delete e;
    EXPECT_EQ(Items(c), (std::vector<TObject*>{a}));
    c.SetCount(3);
    EXPECT_EQ(c.At(2), nullptr);
    c.SetCount(1);
    c.FreeAll();
    EXPECT_EQ(c.GetCount(), 0);
}

TEST_F(Collections16Test, RefusedOperationsRaiseAndLeaveTheCollection)
{
    TCollection16 c(0);
    c.Insert(new TKeyItem16(1));
    struct Case {
        const char* name;
        std::function<void()> op;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"At below 0", [&] { c.At(-1); }, "Индекс списка вне допустимого диапазона (-1)."},
        {"At the count", [&] { c.At(1); }, "Индекс списка вне допустимого диапазона (1)."},
        {"AtDelete the count", [&] { c.AtDelete(1); }, "Индекс списка вне допустимого диапазона (1)."},
        {"AtInsert below 0", [&] { TKeyItem16 x; c.AtInsert(-2, &x); }, "Индекс списка вне допустимого диапазона (-2)."},
        {"capacity below the count", [&] { c.SetCapacity(0); }, "Емкость списка вне допустимого диапазона (0)."},
        {"capacity too large", [&] { c.SetCapacity(134217728); }, "Емкость списка вне допустимого диапазона (134217728)."},
        {"negative count", [&] { c.SetCount(-1); }, "Количество элементов списка вне допустимого диапазона (-1)."},
    };
    for (const Case& k : cases) {
        try {
            k.op();
            ADD_FAILURE() << k.name << ": no error";
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message, k.message) << k.name;
        }
        EXPECT_EQ(c.GetCount(), 1) << k.name;
    }
    try {
        c.AtInsert(0, nullptr);
        FAIL() << "nil inserted";
    } catch (const ECollectionError16& e) {
        EXPECT_EQ(e.ErrorCode, -1);
    }
    EXPECT_EQ(c.GetCount(), 1);
}

TEST_F(Collections16Test, SortedInsertWithAndWithoutDuplicates)
{
    TKeyColl16 c(0);
    for (int32_t k : {5, 1, 3}) EXPECT_TRUE(c.Insert(new TKeyItem16(k)));
    EXPECT_EQ(Keys(c), (std::vector<int32_t>{1, 3, 5}));

    auto* again = new TKeyItem16(3, "second");
    EXPECT_FALSE(c.Insert(again)) << "an equal key is refused";
    EXPECT_EQ(c.GetCount(), 3);
    delete again;  // refused: still ours

    c.SetDuplicates(true);
    auto* dup = new TKeyItem16(3, "dup");
    EXPECT_TRUE(c.Insert(dup));
    EXPECT_EQ(c.At(1), dup) << "a new equal item goes before the equal ones";

    int32_t index = -1;
    EXPECT_TRUE(c.Search(dup, index));
    EXPECT_EQ(index, 1);
    TKeyItem16 key(4);
    EXPECT_FALSE(c.Search(&key, index));
    EXPECT_EQ(index, 3);

    c.SetDuplicates(false);
    EXPECT_EQ(Keys(c), (std::vector<int32_t>{1, 3, 5})) << "switching duplicates off frees all but the first";
    EXPECT_EQ(static_cast<TKeyItem16*>(c.At(1))->Text, "dup");
}

// Keys in their order, against it, in runs and at random, each with and without duplicates: every
// item stands where a search of the keys before it puts it (a new equal key before the equal
// ones), and an equal key is refused without duplicates.
TEST_F(Collections16Test, SortedInsertPutsEachItemWhereTheSearchDoes)
{
    std::vector<int32_t> random;
    for (int32_t i = 0, v = 7; i < 300; ++i) random.push_back(v = (v * 37 + 11) % 101);
    std::vector<int32_t> rising, falling, runs;
    for (int32_t i = 0; i < 200; ++i) rising.push_back(i * 2);
    falling.assign(rising.rbegin(), rising.rend());
    for (int32_t i = 0; i < 200; ++i) runs.push_back(i % 40 + (i / 40) * 5);
    std::vector<int32_t> lastAgain{1, 2, 3, 3, 3, 4, 4, 9, 9, 10, 0, 10};
    for (const std::vector<int32_t>* keys : {&rising, &falling, &runs, &random, &lastAgain})
        for (bool duplicates : {false, true}) {
            SCOPED_TRACE(std::to_string(keys->size()) + (duplicates ? " with duplicates" : ""));
            TKeyColl16 c(0);
            c.SetDuplicates(duplicates);
            std::vector<std::pair<int32_t, TObject*>> expected;
            for (int32_t k : *keys) {
                auto* item = new TKeyItem16(k);
                const auto at = std::lower_bound(expected.begin(), expected.end(), k,
                                                 [](const auto& e, int32_t key) { return e.first < key; });
                const bool taken = duplicates || at == expected.end() || at->first != k;
                if (taken) expected.insert(at, {k, item});
                ASSERT_EQ(c.Insert(item), taken) << k;
                if (!taken) delete item;
            }
            std::vector<std::pair<int32_t, TObject*>> held;
            for (int32_t i = 0; i < c.GetCount(); ++i) held.emplace_back(c.KeyAt(i), c.At(i));
            EXPECT_EQ(held, expected);
        }
}

TEST_F(Collections16Test, UnsortedCollectionAppendsAndSearchesLinearly)
{
    TKeyColl16 c(0);
    c.SetSorted(false);
    auto* a = new TKeyItem16(9);
    EXPECT_TRUE(c.Insert(a));
    EXPECT_TRUE(c.Insert(new TKeyItem16(2)));
    EXPECT_TRUE(c.Insert(a)) << "the same object is already held";
    EXPECT_EQ(Keys(c), (std::vector<int32_t>{9, 2}));
    int32_t index = 0;
    TKeyItem16 key(7);
    EXPECT_FALSE(c.Search(&key, index));
    EXPECT_EQ(index, -1);
    c.SetSorted(true);
    EXPECT_EQ(Keys(c), (std::vector<int32_t>{2, 9}));
}

TEST_F(Collections16Test, LoadFreesItemsRefusedAsDuplicates)
{
    // Written with duplicates on; read back, the collection starts without them.
    TKeyColl16 c(0);
    c.SetDuplicates(true);
    for (int32_t k : {4, 4, 2, 4}) c.Insert(new TKeyItem16(k));
    TObjectStream16 s;
    s.Put(c);
    s.SetPosition(0);
    auto back = s.Get();
    auto* loaded = static_cast<TKeyColl16*>(back.get());
    EXPECT_EQ(Keys(*loaded), (std::vector<int32_t>{2, 4}));
    EXPECT_TRUE(loaded->GetDuplicates()) << "the flags are read after the items";
}

TEST_F(Collections16Test, StoredFlagsOfSortedCollections)
{
    TKeyColl16 c(0);
    c.SetDuplicates(true);
    c.SetSorted(false);
    TObjectStream16 s;
    c.Store(s);
    EXPECT_EQ(HexBytes(static_cast<TMemoryStream&>(s.Stream()).Bytes()), "00 00 00 00 0A 00 01 01");
    s.SetPosition(0);
    TKeyColl16 back;
    back.Load(s);
    EXPECT_TRUE(back.GetDuplicates());
    EXPECT_FALSE(back.GetSorted());
}

}  // namespace
