// The data source of the older line windows.
#include <gtest/gtest.h>

#include <vector>

#include "controls/LinesDataSource16.h"
#include "platform/rtl/Exceptions.h"

TEST(LinesDataSource16, AnswersFromItsEventsOrTheDefaults)
{
    TLinesDataSource16 ds(nullptr);
    EXPECT_EQ(ds.GetCount(), 0);
    EXPECT_EQ(ds.GetMinPrnLines(), 1);
    EXPECT_EQ(ds.GetRowPrnLines(3, 8, 16, 40, 600), 1);
    EXPECT_FALSE(ds.SetCurrent(0)) << "no line to make current";

    ds.OnGetCount = [&](TObject* sender, int32_t& count) {
        EXPECT_EQ(sender, &ds);
        EXPECT_EQ(count, 0) << "the count is preset";
        count = 5;
    };
    std::vector<int32_t> asked;
    ds.OnGetMinPrnLines = [&](int32_t index, int32_t& count) {
        EXPECT_EQ(count, 1);
        asked.push_back(index);
        count = index + 2;
    };
    ds.OnGetRowPrnLinesNo = [](int32_t index, int32_t cx, int32_t lh, int32_t freeLines, int32_t width, int32_t& n) {
        EXPECT_EQ(n, 1);
        n = index + cx + lh + freeLines + width;
    };
    EXPECT_EQ(ds.GetCount(), 5);
    EXPECT_EQ(ds.GetRowPrnLines(3, 8, 16, 40, 600), 667);

    struct Case {
        int32_t index;
        bool taken;
        int32_t current;
    };
    for (const Case& c : std::vector<Case>{{4, true, 4}, {5, false, 4}, {-1, false, 4}, {0, true, 0}, {2, true, 2}}) {
        EXPECT_EQ(ds.SetCurrent(c.index), c.taken) << c.index;
        EXPECT_EQ(ds.GetCurrent(), c.current) << c.index;
    }
    EXPECT_EQ(ds.GetMinPrnLines(), 4) << "asked for the current line";
    EXPECT_EQ(asked, std::vector<int32_t>{2});

    ds.SetDesigning(true);
    EXPECT_EQ(ds.GetCount(), 10) << "a designer always sees ten lines";
    EXPECT_TRUE(ds.SetCurrent(9));
}

TEST(LinesDataSource16, AbstractOperationsRaise)
{
    TLinesDataSource16 ds(nullptr);
    TCanvas canvas;
    EXPECT_THROW(ds.GetLine(0), Exception);
    EXPECT_THROW(ds.GetHeaderLine(0), Exception);
    EXPECT_THROW(ds.DrawCell(0, canvas, Rect(0, 0, 10, 10)), Exception);
}
