#include <gtest/gtest.h>

#include <vector>

#include "foundation/Compare.h"
#include "foundation/ObjStream.h"
#include "platform/gui/Forms.h"

TEST(Compare, KeysAreRecordedMostRecentFirst)
{
    TCompare c(nullptr);
    std::vector<int32_t> announced;
    c.OnCompareKeyChange = [&](TObject*, int32_t key) { announced.push_back(key); };
    for (int32_t k : {3, 5, 3}) c.SetCompareKey(k);
    ASSERT_NE(c.History, nullptr);
    EXPECT_EQ(c.History->Items, (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(c.History->Count, 2);
    EXPECT_EQ(announced, (std::vector<int32_t>{3, 5, 3}));

    c.SetCompareKey(3);  // unchanged: nothing happens
    c.SetCompareKey(-1);  // negative: stored silently
    EXPECT_EQ(c.CompareKey, -1);
    EXPECT_EQ(c.History->Items, (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(announced.size(), 3u);

    c.SetCompareKeyQuiet(7);
    EXPECT_EQ(c.History->Items, (std::vector<int32_t>{7, 3, 5}));
    EXPECT_EQ(announced.size(), 3u);

    c.SetCompareHistory(false);
    EXPECT_EQ(c.History, nullptr);
    c.SetCompareKey(9);
    EXPECT_EQ(c.History, nullptr);
}

TEST(Compare, HistoryKeepsTheMostRecentUpToItsMaximum)
{
    TIntHistory h;
    for (int32_t k = 1; k <= 11; ++k) h.Add(k);
    EXPECT_EQ(h.Count, 10);
    EXPECT_EQ(h.Items, (std::vector<int32_t>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    EXPECT_EQ(h.IndexOf(2), 9);
    EXPECT_EQ(h.IndexOf(1), -1);
    h.SetMaxCount(3);
    EXPECT_EQ(h.Items, (std::vector<int32_t>{11, 10, 9}));
    h.Remove(10);
    EXPECT_EQ(h.Items, (std::vector<int32_t>{11, 9}));
    h.Remove(42);
    EXPECT_EQ(h.Count, 2);
    h.Remove(11);
    h.Remove(9);
    EXPECT_EQ(h.Count, 0);
    EXPECT_TRUE(h.Items.empty());
    h.SetMaxCount(0);
    EXPECT_EQ(h.MaxCount, 1);
}

TEST(Compare, EarlierKeysBreakTies)
{
    TCompare c(nullptr);
    int a = 0, b = 0;
    EXPECT_EQ(c.Compare(&a, &b), -1);  // no event
    std::vector<int32_t> asked;
    c.OnCompare = [&](const void*, const void*, int32_t key, int32_t& result) {
        asked.push_back(key);
        result = key == 3 ? 0 : 1;
    };
    EXPECT_EQ(c.Compare(&a, &b), 1);  // no history: the current key alone
    EXPECT_EQ(asked, (std::vector<int32_t>{0}));
    c.SetCompareKey(5);
    c.SetCompareKey(3);
    asked.clear();
    EXPECT_EQ(c.Compare(&a, &b), 1);
    EXPECT_EQ(asked, (std::vector<int32_t>{3, 5}));
}

TEST(Compare, FormatChangesReportTheirKind)
{
    TCompare c(nullptr);
    std::vector<int> kinds;
    c.OnFormatChange = [&](TObject*, bool, int32_t, int64_t, uint8_t kind) { kinds.push_back(kind); };
    c.SetRowMask(7);
    c.SetRowMask(7);
    c.SetColMask(int64_t{1} << 40);
    c.SetFirstLineOnly(true);
    EXPECT_EQ(kinds, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(c.RowMask, 7);
    EXPECT_EQ(c.ColMask, int64_t{1} << 40);

    c.OnFormatEdit = [](TObject*, bool& first, int32_t& row, int64_t& col) {
        first = false;
        row = 2;
    };
    kinds.clear();
    c.EditFormat();
    EXPECT_EQ(kinds, (std::vector<int>{3, 1}));
    EXPECT_EQ(c.ColMask, int64_t{1} << 40);

    c.OnCompareKeyEdit = [](TObject*, int32_t& key) { key = 12; };
    c.EditCompareKey();
    EXPECT_EQ(c.CompareKey, 12);
    EXPECT_FALSE(c.IsHintStored());
    EXPECT_FALSE(c.IsCaptionStored());
}

TEST(Compare, KeyIsStoredAsAnInteger)
{
    TCompare c(nullptr);
    c.SetCompareKey(258);
    TObjectStream s;
    c.StoreKey(s);
    EXPECT_EQ(s.GetSize(), 4);
    c.ResetCompareKey();
    EXPECT_EQ(c.CompareKey, 0);
    s.SetPosition(0);
    c.LoadKey(s);
    EXPECT_EQ(c.CompareKey, 258);
}

TEST(Compare, WaitCursorWhileTheKeyChanges)
{
    const bool ownGui = Screen == nullptr;
    if (ownGui) InitPlatformGui();
    Screen->SetCursor(crDefault);
    TCompare c(nullptr);
    TCursor during = crDefault;
    c.OnCompareKeyChange = [&](TObject*, int32_t) { during = Screen->GetCursor(); };
    c.SetCompareKey(4);
    EXPECT_EQ(during, crHourGlass);
    EXPECT_EQ(Screen->GetCursor(), crDefault);
    if (ownGui) DonePlatformGui();
}
