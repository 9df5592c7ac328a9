#include <gtest/gtest.h>

#include "TestItems16.h"
#include "foundation/Lines16.h"

namespace {

class Lines16Test : public testing::Test {
protected:
    void SetUp() override { RegisterTestClasses16(); }

    // Items keyed 0.. with the given line counts, in order of insertion.
    static void Fill(TLinesColl16& c, const std::vector<int32_t>& lines)
    {
        int32_t key = static_cast<int32_t>(c.GetCount());
        for (int32_t n : lines) c.Insert(new TKeyItem16(key++, "t", n));
    }
    static int32_t KeyOfLine(TLinesColl16& c, int32_t line, int32_t& first)
    {
        TLinesItem16* item = c.ItemAtLine(line, first);
        return item ? static_cast<TKeyItem16*>(item)->Key : -1;
    }
};

TEST_F(Lines16Test, TableLinesMapToItems)
{
    TLinesColl16 c(0, nullptr);
    Fill(c, {2, 1, 3});
    struct Case {
        int32_t line, key, first;
    };
    for (const Case& k : std::vector<Case>{{0, 0, 0}, {1, 0, 0}, {2, 1, 2}, {5, 2, 3}, {3, 2, 3}, {6, -1, 6}, {-1, -1, 6}}) {
        int32_t first = -99;
        EXPECT_EQ(KeyOfLine(c, k.line, first), k.key) << "line " << k.line;
        EXPECT_EQ(first, k.first) << "line " << k.line;
    }
    std::string text;
    c.GetLineText(4, 7, text);
    EXPECT_EQ(text, "2:1:7") << "item 2 is asked for its line 1";
    c.GetLineText(6, 0, text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(c.GetLineCount(), 6);
    EXPECT_EQ(c.FirstLineOf(static_cast<TLinesItem16*>(c.At(2))), 3);
    TKeyItem16 stranger;
    EXPECT_EQ(c.FirstLineOf(&stranger), 6);
    EXPECT_EQ(c.GetMinPrnLines(100), 1);
}

TEST_F(Lines16Test, LookupsStayRightAfterChanges)
{
    // Long enough for the cache to be used (items past 50), with lines of mixed counts.
    TLinesColl16 c(0, nullptr);
    std::vector<int32_t> lines(200);
    for (size_t i = 0; i < lines.size(); ++i) lines[i] = 1 + static_cast<int32_t>(i % 3);
    Fill(c, lines);
    auto expected = [&](int32_t line) {
        int32_t first = 0;
        for (int32_t i = 0; i < c.GetCount(); ++i) {
            const int32_t n = static_cast<TKeyItem16*>(c.At(i))->Lines;
            if (line < first + n) return static_cast<TKeyItem16*>(c.At(i))->Key;
            first += n;
        }
        return -1;
    };
    // Each walk goes on from where the last one left the cache.
    auto walk = [&](int32_t from, const char* after) {
        for (int32_t line = from; line < from + 50; ++line) {
            int32_t first = 0;
            ASSERT_EQ(KeyOfLine(c, line, first), expected(line)) << after << ", line " << line;
        }
    };
    walk(150, "first walk");
    c.AtInsert(10, new TKeyItem16(1000, "t", 4));
    walk(200, "insertion before the cached item");
    c.AtFree(20);
    walk(250, "deletion before the cached item");
    static_cast<TKeyItem16*>(c.At(5))->Lines = 7;
    c.GetLineCount();  // a table reads the total after an edit
    walk(300, "a line count changed");
    static_cast<TKeyItem16*>(c.At(6))->Lines = 9;
    c.ResetLineCache();
    walk(350, "a line count changed, cache reset");
}

TEST_F(Lines16Test, RenumberAndPack)
{
    TLinesColl16 c(0, nullptr);
    Fill(c, {1, 1, 1});
    static_cast<TKeyItem16*>(c.At(1))->Text.clear();  // empty
    int32_t counter = 1;
    c.Renumber(counter);
    EXPECT_EQ(counter, 4);
    std::vector<int32_t> ids;
    c.ForEach([&](TObject* i) { ids.push_back(static_cast<TLinesItem16*>(i)->Id); });
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3}));
    c.Pack();
    ids.clear();
    c.ForEach([&](TObject* i) { ids.push_back(static_cast<TLinesItem16*>(i)->Id); });
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 3}));
}

TEST_F(Lines16Test, CompareComponentOrdersThroughItsEvent)
{
    TCompare16 cmp(nullptr);
    int a = 1;
    EXPECT_EQ(cmp.Compare(&a, &a), -1) << "without an event nothing is equal";

    cmp.OnCompareEvent = [](const void* k1, const void* k2, uint8_t sortKey, int32_t& result) {
        EXPECT_EQ(sortKey, 0);
        const int32_t x = static_cast<const TKeyItem16*>(k1)->Key;
        const int32_t y = static_cast<const TKeyItem16*>(k2)->Key;
        result = x < y ? -1 : (x > y ? 1 : 0);
    };
    TLinesColl16 c(0, &cmp);
    for (int32_t k : {3, 1, 2, 1}) c.Insert(new TKeyItem16(k));
    std::vector<int32_t> keys;
    c.ForEach([&](TObject* i) { keys.push_back(static_cast<TKeyItem16*>(i)->Key); });
    EXPECT_EQ(keys, (std::vector<int32_t>{1, 1, 2, 3}));
}

TEST_F(Lines16Test, LoadedCollectionKeepsEveryItemInOrder)
{
    TCompare16 cmp(nullptr);
    TLinesTestColl16 c(0, &cmp);
    for (int32_t k : {3, 1, 3}) c.Insert(new TKeyItem16(k, "t"));
    TObjectStream16 s;
    s.Put(c);
    s.SetPosition(0);
    auto back = s.Get();
    auto* loaded = dynamic_cast<TLinesTestColl16*>(back.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->DataSource, nullptr);
    std::vector<int32_t> keys;
    loaded->ForEach([&](TObject* i) { keys.push_back(static_cast<TKeyItem16*>(i)->Key); });
    EXPECT_EQ(keys, (std::vector<int32_t>{3, 1, 3}));
}

TEST_F(Lines16Test, ARecordThatIsNoLineItemIsRefused)
{
    // A lines collection (code 252) holding a plain collection (code 150).
    const uint8_t bytes[] = {0xFC, 0x00, 0x01, 0x00, 0x01, 0x00, 0x0A, 0x00, 0x96, 0x00, 0x00, 0x00,
                             0x00, 0x00, 0x0A, 0x00, 0x00, 0x00};
    TObjectStream16 s;
    s.Write(bytes, sizeof bytes);
    s.SetPosition(0);
    EXPECT_THROW(s.Get(), EReadError);
}

}  // namespace
