#include <gtest/gtest.h>

#include <memory>

#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "foundation/IntSets.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/Streams.h"

namespace {

std::vector<uint8_t> Written(const TIntSet& set)
{
    TMemoryStream s;
    set.WriteData(s);
    return s.Bytes();
}

std::string HexOf(const std::vector<uint8_t>& b, size_t from, size_t count)
{
    return HexBytes(b.data() + from, count);
}

} // namespace

TEST(IntVector, GrowsByItsStepAndChecksIndexes)
{
    TIntVector v(0, 5);
    for (int i = 0; i < 12; ++i) v.Add(i * 10);
    EXPECT_EQ(v.Count(), 12);
    EXPECT_EQ(v.Capacity(), 15u);
    EXPECT_EQ(v.GetItem(11), 110);
    v.SetItem(0, -7);
    EXPECT_EQ(v.GetItem(0), -7);
    for (int32_t bad : {-1, 12, 1 << 30}) {
        try {
            v.GetItem(bad);
            ADD_FAILURE() << bad;
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message, "Индекс в TIntVector вне допускаемого диапазона.") << bad;
        }
        EXPECT_THROW(v.SetItem(bad, 1), EListError) << bad;
    }
}

TEST(IntList, DuplicateModesAndSorting)
{
    TIntList l;
    l.Sorted = 1;
    EXPECT_EQ(l.Add(7), 0);
    EXPECT_EQ(l.Add(3), 1);
    EXPECT_EQ(l.Add(7), 0);  // ignored: the index of the one present
    EXPECT_EQ(l.Count(), 2);
    l.Sort();
    EXPECT_EQ(l.GetItem(0), 3);
    EXPECT_EQ(l.GetItem(1), 7);

    l.Duplicates = 1;
    EXPECT_EQ(l.Add(7), 1);  // accepted before the equal one
    EXPECT_EQ(l.Count(), 3);
    l.Duplicates = 2;
    try {
        l.Add(3);
        ADD_FAILURE();
    } catch (const EIntListError& e) {
        EXPECT_EQ(e.Message, "Int list does not allow duplicates");
    }
    int index = 0;
    EXPECT_FALSE(l.Find(99, index));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(l.Add(-5), 3);  // new values are appended
    l.SetSorted(true);
    EXPECT_EQ(l.GetItem(0), -5);
    EXPECT_THROW(l.Get(9), EListError);
}

TEST(IntSet, MembershipAcrossRanges)
{
    TIntSet s;
    const int32_t members[] = {0, 255, 300, -300, -5, 70000, -2147483647 - 1, 2147483647};
    for (int32_t v : members) s.Include(v);
    for (int32_t v : members) EXPECT_TRUE(s.Contains(v)) << v;
    for (int32_t v : {44, 5, 1, 301, -301, 70001, 511, -2147483647}) EXPECT_FALSE(s.Contains(v)) << v;
    ASSERT_NE(s.Range1Cache(), nullptr);
    EXPECT_EQ(s.Range1Cache()->Range, 1);

    // -300 lies in range -1 at bit 44; -5 in range 0 at bit 5.
    TIntSetByteSubSet* r = s.SubSets->FindRange(-300);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Range, -1);
    EXPECT_TRUE((r->Bits[44 / 8] >> (44 % 8)) & 1);
    EXPECT_EQ(s.SubSets->FindRange(-5)->Range, 0);

    s.Include(EmptyInt);
    EXPECT_TRUE(s.Contains(EmptyInt));
    s.Exclude(EmptyInt);
    EXPECT_FALSE(s.Contains(EmptyInt));
}

TEST(IntSet, ExcludeEmptiesAndBounds)
{
    TIntSet a;
    a.Include(300);
    a.Exclude(300);
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.SubSets, nullptr);  // the emptied range-1 sub-set went with its collection
    EXPECT_EQ(a.Range1Cache(), nullptr);

    TIntSet b;
    b.Include(70000);
    b.Exclude(70000);
    EXPECT_TRUE(b.IsEmpty());
    ASSERT_NE(b.SubSets, nullptr);
    EXPECT_EQ(b.SubSets->Count(), 1);  // kept, empty

    TIntSet c;
    EXPECT_EQ(c.LowBound(), 0);
    EXPECT_EQ(c.HighBound(), 255);
    c.Include(300);
    c.Include(600);
    EXPECT_EQ(c.LowBound(), -1);
    EXPECT_EQ(c.HighBound(), 767);
    c.Include(-2147483647 - 1);
    c.Include(2147483647);
    EXPECT_EQ(c.LowBound(), -2147483647 - 1);
    EXPECT_EQ(c.HighBound(), 2147483647);

    TIntSet d;
    d.Include(EmptyInt);
    EXPECT_FALSE(d.IsEmpty());
    TByteSet small{};
    small[0] = 0x0F;
    d.AddSmallSet(small);
    EXPECT_TRUE(d.Contains(3));
    small[0] = 0x05;
    d.SubtractSmallSet(small);
    EXPECT_FALSE(d.Contains(2));
    EXPECT_TRUE(d.Contains(1));
}

TEST(IntSet, StreamLayout)
{
    TIntSet shortSet;
    shortSet.Include(0);
    shortSet.Include(9);
    std::vector<uint8_t> b = Written(shortSet);
    ASSERT_EQ(b.size(), 1u + 4 + 32);
    EXPECT_EQ(HexOf(b, 0, 7), "0A 20 00 00 00 01 02");

    TIntSet flagOnly;
    flagOnly.Include(EmptyInt);
    b = Written(flagOnly);
    ASSERT_EQ(b.size(), 1u + 4 + 37);
    EXPECT_EQ(HexOf(b, 1, 4), "25 00 00 00");
    EXPECT_EQ(HexOf(b, 37, 5), "01 00 00 00 00");

    TIntSet wide;
    for (int32_t v : {5, 300, 70000}) wide.Include(v);
    b = Written(wide);
    ASSERT_EQ(b.size(), 1u + 4 + 109);
    EXPECT_EQ(HexOf(b, 1, 4), "6D 00 00 00");
    EXPECT_EQ(HexOf(b, 37, 5), "00 02 00 00 00");
    EXPECT_EQ(HexOf(b, 42, 4), "01 00 00 00");       // range 1 first
    EXPECT_EQ(HexOf(b, 46, 6), "00 00 00 00 00 10");  // 300: bit 44
    EXPECT_EQ(HexOf(b, 78, 4), "11 01 00 00");       // then range 273 (70000 div 256)

    TMemoryStream s;
    wide.WriteData(s);
    s.SetPosition(0);
    TIntSet back;
    back.ReadData(s);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    for (int32_t v : {5, 300, 70000}) EXPECT_TRUE(back.Contains(v)) << v;
    EXPECT_FALSE(back.Contains(301));
    EXPECT_EQ(back.Range1Cache(), nullptr);  // found through the collection
}

TEST(IntSet, MalformedStreamValuesAreRefused)
{
    auto stream = [](std::initializer_list<int32_t> head, size_t extra) {
        auto s = std::make_unique<TMemoryStream>();
        const uint8_t marker = 10;
        s->WriteBuffer(&marker, 1);
        auto it = head.begin();
        s->WriteBuffer(&*it, 4);  // length
        std::vector<uint8_t> low(32, 0);
        s->WriteBuffer(low.data(), 32);
        if (++it != head.end()) {
            const uint8_t flag = 0;
            s->WriteBuffer(&flag, 1);
            s->WriteBuffer(&*it, 4);  // count
        }
        std::vector<uint8_t> rest(extra, 0);
        if (extra) s->WriteBuffer(rest.data(), static_cast<int32_t>(extra));
        s->SetPosition(0);
        return s;
    };
    const struct {
        const char* label;
        std::unique_ptr<TMemoryStream> s;
    } cases[] = {
        {"count far beyond the data", stream({37 + 36, 0x7FFFFFFF}, 36)},
        {"count beyond the data", stream({37 + 72, 2}, 36)},
        {"no count field, length too long", stream({-1000}, 10)},
    };
    for (const auto& t : cases) {
        TIntSet set;
        EXPECT_THROW(set.ReadData(*t.s), EReadError) << t.label;
    }
    auto cut = stream({32}, 0);
    cut->SetSize(20);  // the low bits cut short
    TIntSet cutSet;
    EXPECT_THROW(cutSet.ReadData(*cut), EReadError);

    TMemoryStream wrongMarker;
    const uint8_t bytes[5] = {7, 32, 0, 0, 0};
    wrongMarker.WriteBuffer(bytes, 5);
    wrongMarker.SetPosition(0);
    TIntSet set;
    EXPECT_THROW(set.ReadData(wrongMarker), EReadError);

    // The same range twice keeps the first sub-set and frees the other.
    TMemoryStream twice;
    const uint8_t marker = 10;
    const int32_t length = 37 + 72, count = 2, range = 3;
    twice.WriteBuffer(&marker, 1);
    twice.WriteBuffer(&length, 4);
    std::vector<uint8_t> low(32, 0);
    twice.WriteBuffer(low.data(), 32);
    twice.WriteBuffer(&marker, 1);  // any non-zero flag
    twice.WriteBuffer(&count, 4);
    for (uint8_t first : {1, 2}) {
        twice.WriteBuffer(&range, 4);
        std::vector<uint8_t> bits(32, 0);
        bits[0] = first;
        twice.WriteBuffer(bits.data(), 32);
    }
    twice.SetPosition(0);
    set.ReadData(twice);
    EXPECT_EQ(set.SubSets->Count(), 1);
    EXPECT_TRUE(set.Contains(3 * 256));
    EXPECT_FALSE(set.Contains(3 * 256 + 1));
    EXPECT_TRUE(set.Contains(EmptyInt));
}

TEST(IntSet, CopyHasItsOwnRange1Cache)
{
    auto source = std::make_unique<TIntSet>();
    source->Include(300);
    source->Include(-40000);
    source->Include(EmptyInt);
    TIntSet* copy = nullptr;
    source->AssignTo(copy);
    std::unique_ptr<TIntSet> owned(copy);
    source.reset();
    EXPECT_TRUE(copy->Contains(300));
    EXPECT_TRUE(copy->Contains(-40000));
    EXPECT_TRUE(copy->Contains(EmptyInt));
    ASSERT_NE(copy->Range1Cache(), nullptr);

    TIntSet other;
    other.Include(7);
    TIntSet* target = copy;
    other.AssignTo(target);
    EXPECT_FALSE(copy->Contains(300));
    EXPECT_TRUE(copy->Contains(7));
    EXPECT_EQ(copy->SubSets, nullptr);

    TIntSetByteSubSet sub;
    sub.Include(600);
    EXPECT_THROW(sub.Include(900), EIntSetError);
    EXPECT_THROW(sub.Exclude(10), EIntSetError);
}
