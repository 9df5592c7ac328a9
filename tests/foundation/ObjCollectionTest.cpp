#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "common/TestUtil.h"
#include "foundation/CollectionTestItems.h"
#include "platform/rtl/StrTables.h"

namespace {

class ObjCollection : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterCollectionTestClasses();
        liveBefore = TKeyItem::Live;
    }
    void TearDown() override { EXPECT_EQ(TKeyItem::Live, liveBefore) << "items leaked or freed twice"; }

    static TObjectCollection* Filled(std::initializer_list<int32_t> keys)
    {
        auto* c = new TObjectCollection;
        for (int32_t k : keys) c->Insert(new TKeyItem(k));
        return c;
    }

    int liveBefore = 0;
};

// A notification handler that records (key, action) pairs.
struct TRecorder {
    std::vector<std::pair<int32_t, int>> events;
    TNotifyEvent3 Handler()
    {
        return [this](TObjectCollection*, TObject* item, uint8_t action) {
            // A freed item is gone: only its action is recorded.
            auto* k = action == cnFreed ? nullptr : dynamic_cast<TKeyItem*>(item);
            events.emplace_back(action == cnFreed ? -1 : (k ? k->Key : 0), action);
        };
    }
};

std::vector<uint8_t> BytesOf(TObjectStream& s)
{
    return dynamic_cast<TMemoryStream&>(s.GetStream()).Bytes();
}

// The bytes without their last n.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t n)
{
    bytes.resize(bytes.size() - n);
    return bytes;
}

TEST_F(ObjCollection, GrowthFromZeroFollowsTheSteps)
{
    TObjectCollection c;
    std::vector<int32_t> seen;
    for (int i = 0; i < 101; ++i) {
        c.Insert(new TKeyItem(i + 1));
        if (seen.empty() || seen.back() != c.Capacity()) seen.push_back(c.Capacity());
    }
    std::vector<int32_t> expected;
    for (int i = 1; i <= 17; ++i) expected.push_back(i);
    for (int v : {25, 33, 49, 65, 81, 101}) expected.push_back(v);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(c.Count(), 101);
}

TEST_F(ObjCollection, NotificationsOfEachChange)
{
    TRecorder rec;
    TNotifyObjectCollection c;
    c.OnNotify = rec.Handler();
    int changes = 0;
    c.OnChange = [&] { ++changes; };

    c.Insert(new TKeyItem(1));
    c.AtInsert(0, new TKeyItem(2));
    auto* replaced = c.Get(1);
    c.AtPut(1, new TKeyItem(3));
    delete replaced;  // AtPut hands the old item back to the caller
    auto* taken = c.Get(0);
    c.AtDelete(0);
    delete taken;
    c.AtFree(0);

    const std::vector<std::pair<int32_t, int>> expected = {
        {1, 0}, {1, 3},                  // insert
        {2, 0}, {2, 3},                  // insert at 0
        {1, 1}, {3, 0}, {1, 4}, {3, 3},  // replace: the old item out, the new one in
        {2, 1}, {2, 4},                  // delete
        {3, 2}, {-1, 5},                 // free
    };
    EXPECT_EQ(rec.events, expected);
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(c.Modified, 1);
}

TEST_F(ObjCollection, IndexAndSizeErrors)
{
    std::unique_ptr<TObjectCollection> c(Filled({1, 2, 3}));
    const struct {
        const char* label;
        std::function<void()> call;
        std::string message;
    } cases[] = {
        {"get -1", [&] { c->Get(-1); }, "Индекс списка вне допустимого диапазона (-1)."},
        {"get count", [&] { c->Get(3); }, "Индекс списка вне допустимого диапазона (3)."},
        {"delete count", [&] { c->AtDelete(3); }, "Индекс списка вне допустимого диапазона (3)."},
        {"insert negative", [&] { c->AtInsert(-1, nullptr); }, ""},
        {"capacity below count", [&] { c->SetCapacity(2); }, "Емкость списка вне допустимого диапазона (2)."},
        {"capacity too large", [&] { c->SetCapacity(MaxCollectionSize + 1); }, "Емкость списка вне допустимого диапазона (134217728)."},
        {"count negative", [&] { c->SetCount(-1); }, "Количество элементов списка вне допустимого диапазона (-1)."},
        {"move to negative", [&] { c->Move(0, -2); }, "Индекс списка вне допустимого диапазона (-2)."},
    };
    for (const auto& t : cases) {
        try {
            t.call();
            ADD_FAILURE() << t.label << ": nothing raised";
        } catch (const ECollectionError& e) {
            EXPECT_EQ(e.ErrorCode, -1) << t.label;
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message, t.message) << t.label;
        }
    }
    EXPECT_EQ(KeysOf(*c), (std::vector<int32_t>{1, 2, 3}));

    // A nil item is refused with message 2516 naming the collection's class.
    try {
        c->AtPut(0, nullptr);
        ADD_FAILURE();
    } catch (const ECollectionError& e) {
        EXPECT_EQ(e.ErrorCode, -1);
        EXPECT_EQ(e.Message, FmtLoadStr(2516, {"TObjectCollection"}));
    }
    std::unique_ptr<TObject> old(c->Get(0));
    c->AtPut(0, nullptr, true);  // allowed on request; the old item is the caller's again
    EXPECT_EQ(c->Get(0), nullptr);
    EXPECT_EQ(KeysOf(*c), (std::vector<int32_t>{-999, 2, 3}));
}

TEST_F(ObjCollection, CollectionErrorMessagesByCode)
{
    EXPECT_EQ(ECollectionError(-2).Message, "Переполнение стека");
    EXPECT_EQ(ECollectionError(-7).Message, "Неизвестная ошибка -7 в объекте TCollection.");
    EXPECT_EQ(ECollectionError(-3, "TObjectCollection").ErrorCode, -3);
}

TEST_F(ObjCollection, ClearKeepsItemsAliveDestroyFreesThem)
{
    std::vector<std::unique_ptr<TKeyItem>> owned;
    {
        TObjectCollection c;
        for (int k = 1; k <= 3; ++k) {
            owned.emplace_back(new TKeyItem(k));
            c.Insert(owned.back().get());
        }
        c.Clear();
        EXPECT_EQ(c.Count(), 0);
        EXPECT_EQ(c.Capacity(), 0);
        c.Insert(new TKeyItem(9));
    }
    EXPECT_EQ(TKeyItem::Live, liveBefore + 3);
}

TEST_F(ObjCollection, IterationVisitsEveryItem)
{
    TObjectCollection c;
    for (int i = 0; i < 65536; ++i) c.Insert(new TKeyItem(i));
    int64_t sum = 0, visits = 0;
    c.ForEach([&](TObject* o) {
        sum += static_cast<TKeyItem*>(o)->Key;
        ++visits;
    });
    EXPECT_EQ(visits, 65536);
    EXPECT_EQ(sum, int64_t{65535} * 65536 / 2);
    auto isMultipleOf1000 = [](TObject* o) { return static_cast<TKeyItem*>(o)->Key % 1000 == 999; };
    EXPECT_EQ(static_cast<TKeyItem*>(c.FirstThat(isMultipleOf1000))->Key, 999);
    EXPECT_EQ(static_cast<TKeyItem*>(c.LastThat(isMultipleOf1000))->Key, 64999);
    EXPECT_EQ(c.FirstThat([](TObject*) { return false; }), nullptr);

    TObjectCollection empty;
    int calls = 0;
    empty.ForEach([&](TObject*) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(empty.LastThat([](TObject*) { return true; }), nullptr);
}

TEST_F(ObjCollection, ProgressIsThinnedForLargeCollections)
{
    // 400 items: every call reaches the handler. 1000 items: only the calls whose rounded
    // percentage is even (Round(1000 / 500) = 2): 0.1 .. 0.5 round to 0, 1.5 .. 2.5 to 2 ...
    const struct {
        int count;
        int expectedCalls;
    } cases[] = {{400, 400}, {1000, 550}};
    for (const auto& t : cases) {
        TObjectCollection c;
        for (int i = 0; i < t.count; ++i) c.Insert(new TKeyItem(i + 1));
        int calls = 0;
        c.OnProgress = [&](TObject*, bool&, double p) {
            ++calls;
            if (t.count >= 500) {
                EXPECT_EQ(static_cast<int64_t>(std::nearbyint(p)) % 2, 0) << p;
            }
        };
        for (int i = 1; i <= t.count; ++i) c.Progress(i * 100.0 / t.count);
        EXPECT_EQ(calls, t.expectedCalls) << t.count;
    }
    TObjectCollection c;
    c.OnProgress = [](TObject*, bool& stop, double) { stop = true; };
    EXPECT_FALSE(c.Progress(50));
}

TEST_F(ObjCollection, InsertMoveAndRemove)
{
    std::unique_ptr<TObjectCollection> c(Filled({1, 2, 3}));
    c->AtInsert(10, new TKeyItem(4));  // beyond the count: appended
    c->Move(0, 2);
    EXPECT_EQ(KeysOf(*c), (std::vector<int32_t>{2, 3, 1, 4}));
    c->Move(1, 99);
    EXPECT_EQ(KeysOf(*c), (std::vector<int32_t>{2, 1, 4, 3}));
    TObject* three = c->Get(3);
    EXPECT_EQ(c->Delete(three), 3);
    EXPECT_EQ(c->Delete(three), -1);
    delete three;
    EXPECT_EQ(c->Free(c->Get(0)), 0);
    EXPECT_EQ(KeysOf(*c), (std::vector<int32_t>{1, 4}));
    c->SetCount(4);
    EXPECT_EQ(KeysOf(*c), (std::vector<int32_t>{1, 4, -999, -999}));
    c->DropNils();
    EXPECT_EQ(c->Capacity(), 2);

    TObjectCollection other;
    c->AddAllTo(other);
    EXPECT_EQ(other.Count(), 2);
    other.DeleteAll();  // shared, not copied: the items stay with c
}

TEST_F(ObjCollection, EmptyItemsAreCleanedUp)
{
    std::unique_ptr<TObjectCollection> c(Filled({0, 1, 0, 2, 0, 0}));
    c->DeleteTrailingEmptyItems();
    EXPECT_EQ(KeysOf(*c), (std::vector<int32_t>{0, 1, 0, 2}));
    c->DeleteEmptyItems();
    EXPECT_EQ(KeysOf(*c), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(c->Capacity(), 2);
    EXPECT_FALSE(c->IsEmpty());

    std::unique_ptr<TObjectCollection> p(Filled({0, 5, 0}));
    p->SetCount(4);
    p->Pack();
    EXPECT_EQ(KeysOf(*p), (std::vector<int32_t>{5}));
    p->AtFree(0);
    EXPECT_TRUE(p->IsEmpty());
}

TEST_F(ObjCollection, CopyIsDeep)
{
    std::unique_ptr<TObjectCollection> c(Filled({3, 1, 2}));
    TStreamableObject* target = nullptr;
    c->GetCopy(target);
    std::unique_ptr<TStreamableObject> owned(target);
    auto& copy = dynamic_cast<TObjectCollection&>(*target);
    EXPECT_EQ(KeysOf(copy), (std::vector<int32_t>{3, 1, 2}));
    EXPECT_NE(copy.Get(0), c->Get(0));

    // Into an existing collection: its items are freed first.
    std::unique_ptr<TStreamableObject> existing(Filled({9, 9}));
    TStreamableObject* t = existing.get();
    c->GetCopy(t);
    EXPECT_EQ(KeysOf(static_cast<TObjectCollection&>(*existing)), (std::vector<int32_t>{3, 1, 2}));

    // Into an object of another class: refused.
    TKeyItem stranger;
    TStreamableObject* s = &stranger;
    EXPECT_THROW(c->GetCopy(s), EObjectStream);
}

TEST_F(ObjCollection, StoredFormsRoundTrip)
{
    std::unique_ptr<TObjectCollection> c(Filled({7, -3, 12}));
    static_cast<TKeyItem*>(c->Get(0))->Sym = "Кран";

    {  // binary: count, capacity, 10, then the records
        TObjectStream s;
        s.Put(*c);
        const std::vector<uint8_t> b = BytesOf(s);
        EXPECT_EQ(HexBytes(b.data(), 16), "96 00 00 00 03 00 00 00 03 00 00 00 0A 00 00 00");
        s.SetPosition(0);
        auto back = s.Get();
        auto& loaded = dynamic_cast<TObjectCollection&>(*back);
        EXPECT_EQ(KeysOf(loaded), (std::vector<int32_t>{7, -3, 12}));
        EXPECT_EQ(static_cast<TKeyItem*>(loaded.Get(0))->Sym, "Кран");
        EXPECT_EQ(loaded.Modified, 0);
        EXPECT_EQ(s.GetPosition(), s.GetSize());
    }
    {  // 16-bit codes and counts
        TObjectStream s;
        s.Put16(*c);
        EXPECT_EQ(HexBytes(BytesOf(s).data(), 8), "96 00 03 00 03 00 0A 00");
        s.SetPosition(0);
        auto back = s.Get16();
        EXPECT_EQ(KeysOf(dynamic_cast<TObjectCollection&>(*back)), (std::vector<int32_t>{7, -3, 12}));
    }
    {  // versioned: the collection's own form, its items as versioned records
        TObjectStream s;
        c->StoreVersioned(s);
        s.SetPosition(0);
        TObjectCollection back(s, TLoadVersioned{});
        EXPECT_EQ(KeysOf(back), (std::vector<int32_t>{7, -3, 12}));
    }
    {  // without codes, read back into a collection of the item class
        TObjectStream s;
        c->StoreItemsNoCode(s);
        s.SetPosition(0);
        TObjectCollection back;
        const TStreamClass cls = StreamClassOf<TKeyItem>();
        back.LoadItemsOfClass(&cls, s);
        EXPECT_EQ(KeysOf(back), (std::vector<int32_t>{7, -3, 12}));
    }
    {  // indexed: each record is preceded by the position of its end
        TObjectStream s;
        c->StoreIndexed(s);
        s.SetPosition(12);
        for (int i = 0; i < 3; ++i) {
            const int32_t end = s.ReadInteger();
            EXPECT_EQ(s.ReadInteger(), TKeyItem::GetRegistrationCode());
            s.SetPosition(end);
        }
        EXPECT_EQ(s.GetPosition(), s.GetSize());
    }
    {  // an empty, never allocated collection
        TObjectCollection empty;
        TObjectStream s;
        empty.Store(s);
        EXPECT_EQ(HexBytes(BytesOf(s)), "00 00 00 00 00 00 00 00 0A 00 00 00");
    }
}

TEST_F(ObjCollection, SixteenBitFormRefusesCountsItCannotHold)
{
    TObjectCollection c;
    for (int i = 0; i < 32768; ++i) c.Insert(new TKeyItem(1));
    TObjectStream s;
    try {
        c.Store16(s);
        ADD_FAILURE();
    } catch (const ECollectionError& e) {
        EXPECT_EQ(e.ErrorCode, -3);
    }
    EXPECT_EQ(s.GetSize(), 0);
}

TEST_F(ObjCollection, MalformedStreamsRaiseTypedErrors)
{
    auto header = [](int32_t count) {
        TObjectStream s;
        s.WriteInteger(TObjectCollection::GetRegistrationCode());
        s.WriteInteger(count);
        s.WriteInteger(count);
        s.WriteInteger(10);
        return BytesOf(s);
    };
    auto withRecords = [&](int32_t count, int records, int32_t code) {
        std::vector<uint8_t> b = header(count);
        TObjectStream s;
        s.Write(b.data(), static_cast<int32_t>(b.size()));
        for (int i = 0; i < records; ++i) {
            s.WriteInteger(code);
            s.WriteInteger(i + 1);
            s.WriteStr("x");
        }
        return BytesOf(s);
    };
    const struct {
        const char* label;
        std::vector<uint8_t> bytes;
        int kind;  // 0 read error, 1 collection error -3, 2 object stream -6
    } cases[] = {
        {"header cut short", Cut(header(2), 7), 0},
        {"fewer records than counted", withRecords(3, 2, TKeyItem::GetRegistrationCode()), 0},
        {"huge count, nothing behind", header(MaxCollectionSize), 0},
        {"negative count", header(-5), 1},
        {"count beyond the largest collection", header(0x7FFFFFFF), 1},
        {"unregistered record", withRecords(2, 2, 0x7D7D), 2},
        {"record cut inside", Cut(withRecords(1, 1, TKeyItem::GetRegistrationCode()), 2), 0},
    };
    for (const auto& t : cases) {
        TObjectStream s;
        s.Write(t.bytes.data(), static_cast<int32_t>(t.bytes.size()));
        s.SetPosition(0);
        try {
            s.Get();
            ADD_FAILURE() << t.label << ": loaded";
        } catch (const ECollectionError& e) {
            EXPECT_EQ(t.kind, 1) << t.label;
            EXPECT_EQ(e.ErrorCode, -3) << t.label;
        } catch (const EObjectStream& e) {
            EXPECT_EQ(t.kind, 2) << t.label;
            EXPECT_EQ(e.ErrorCode, -6) << t.label;
        } catch (const EReadError&) {
            EXPECT_EQ(t.kind, 0) << t.label;
        }
        EXPECT_EQ(TKeyItem::Live, liveBefore) << t.label;
    }
}

TEST_F(ObjCollection, LineItemOperationsReachEveryItem)
{
    std::unique_ptr<TObjectCollection> c(Filled({1, 2, 3}));
    int32_t counter = 10;
    c->AssignNumberId(counter);
    EXPECT_EQ(counter, 13);
    EXPECT_EQ(static_cast<TKeyItem*>(c->Get(2))->Id, 12);
    EXPECT_EQ(c->GetLineCount(), 3);
    int32_t first = -1;
    EXPECT_EQ(c->ItemAtLine(2, first), c->Get(2));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(c->ItemAtLine(3, first), nullptr);

    // Items without a symbol get hash ids; items with one keep theirs.
    static_cast<TKeyItem*>(c->Get(1))->Sym = "A1";
    counter = 5;
    c->AssignMissingIds(counter);
    EXPECT_EQ(counter, 7);
    EXPECT_EQ(static_cast<TKeyItem*>(c->Get(1))->Id, 11);
}

TEST_F(ObjCollection, DeeplyNestedSourcesRaiseInsteadOfExhaustingTheStack)
{
    // A collection holding a collection holding ... far deeper than any file of the program.
    TObjectStream s;
    for (int i = 0; i < 100000; ++i) {
        s.WriteInteger(TObjectCollection::GetRegistrationCode());
        s.WriteInteger(1);
        s.WriteInteger(1);
        s.WriteInteger(10);
    }
    s.SetPosition(0);
    try {
        s.Get();
        ADD_FAILURE();
    } catch (const ECollectionError& e) {
        EXPECT_EQ(e.ErrorCode, -2);
        EXPECT_EQ(e.Message, "Переполнение стека");
    }

    // Links of links of ...
    TObjectStream links;
    for (int i = 0; i < 100000; ++i) links.WriteInteger(155);
    links.SetPosition(0);
    EXPECT_THROW(links.Get(), ECollectionError);

    // Nesting within the limit still loads.
    TObjectStream fine;
    for (int i = 0; i < 50; ++i) {
        fine.WriteInteger(TObjectCollection::GetRegistrationCode());
        fine.WriteInteger(i < 49 ? 1 : 0);
        fine.WriteInteger(1);
        fine.WriteInteger(10);
    }
    fine.SetPosition(0);
    EXPECT_NO_THROW(fine.Get());
}

} // namespace
