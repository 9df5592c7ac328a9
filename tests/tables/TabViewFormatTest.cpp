// The view format of a table: its item tree, captions, the masks copied to the places, and the
// rebuild when the bound record changes.
#include <gtest/gtest.h>

#include "platform/rtl/StrTables.h"
#include "platform/rtl/StringList.h"
#include "tables/TabDataTestUtil.h"
#include "tables/TabRecordTestUtil.h"
#include "tables/TabViewFormat.h"

TEST(TabViewFormatTree, ItemsIdsAndCaptions)
{
    TabDataFixture f({"A |B |C "});
    f.Data->RowFormatTitles().Add("First rows");
    f.Data->ColFormatTitles().Add("Column A");
    f.Data->FormatColTitlesSource = cts_UseFormatTitles;
    f.Data->SetHasViewFormat(true);
    TTabViewFormat& v = *f.Data->GetViewFormat();
    EXPECT_EQ(v.GetCaption(), LoadStr(2968)) << "no title: the default caption";
    EXPECT_EQ(v.GetHint(), LoadStr(2969));
    f.Data->TabTitle = "Pipes";
    EXPECT_EQ(v.GetCaption(), "Pipes");
    EXPECT_EQ(v.BodyVisibility->Index, 1);
    EXPECT_EQ(v.BodyVisibility->GetCaption(), LoadStr(2974));
    EXPECT_EQ(v.CompareVisibility->Index, 2);
    EXPECT_EQ(v.HeaderVisibility->Index, 3);
    EXPECT_EQ(v.HeaderVisibility->UnitsVisibility->Index, 101);
    EXPECT_EQ(v.HeaderVisibility->UnitsVisibility->GetParentFormat(), v.HeaderVisibility.get());
    EXPECT_EQ(v.LegendVisibility->Index, 4);
    EXPECT_EQ(v.ColumnsViewFormat->Index, 5);
    EXPECT_EQ(v.ColumnsViewFormat->GetParentFormat(), v.BodyVisibility.get());
    EXPECT_EQ(v.RowsItem->GetParentFormat(), nullptr) << "the rows item stands beside the tree";
    ASSERT_EQ(v.ColumnsViewFormat->ItemCount(), 3);
    EXPECT_EQ(v.ColumnsViewFormat->Item(2)->Index, 10002);
    EXPECT_EQ(v.ColumnsViewFormat->Item(0)->GetCaption(), "Column A");
    ASSERT_EQ(v.RowsItem->ItemCount(), 1);
    EXPECT_EQ(v.RowsItem->Item(0)->Index, 20000);
    EXPECT_EQ(v.RowsItem->Item(0)->GetCaption(), "First rows");
    EXPECT_EQ(FindTableViewFormat(v.ColumnsViewFormat->Item(1)), &v);
    f.Data->SetCompareKey(3);
    EXPECT_EQ(v.GetCompareKey(), 3);
    v.SetCompareKey(5);
    EXPECT_EQ(f.Data->CompareKey, 5);
}

TEST(TabViewFormatTree, EmptyListsAreNotOfferedInTheFormatControl)
{
    TabDataFixture f({"A "});
    f.Data->SetHasViewFormat(true);
    TTabViewFormat& v = *f.Data->GetViewFormat();
    EXPECT_EQ(v.RowsItem->ItemCount(), 0);
    EXPECT_TRUE(v.RowsItem->GetVisibilityInFormatControl() & ivBit(iv_No));
    EXPECT_FALSE(v.ColumnsViewFormat->GetVisibilityInFormatControl() & ivBit(iv_No));
}

TEST(TabViewFormatTree, MasksAreCopiedToEveryPlace)
{
    std::string header = "c0";
    for (int i = 1; i < 66; ++i) header += "|c" + std::to_string(i);
    TabDataFixture f({header});
    f.Data->SetHasViewFormat(true);
    TTabViewFormat& v = *f.Data->GetViewFormat();
    ASSERT_EQ(v.ColumnsViewFormat->ItemCount(), 66);
    auto visible = [&](int i) {
        return static_cast<TCustomItemViewVisibilityFormat*>(v.ColumnsViewFormat->Item(i))->GetVisibility();
    };
    EXPECT_EQ(visible(0), ivEverywhere);
    EXPECT_EQ(visible(62), ivEverywhere);
    EXPECT_EQ(visible(63) & ivEverywhere, 0) << "column 63 never counts as shown";
    EXPECT_EQ(visible(64), ivEverywhere) << "columns from 64 on always do";
    v.CopyColMask(iv_Printer, EveryColumnMask & ~int64_t{1});
    EXPECT_EQ(visible(0) & ivBit(iv_Printer), 0);
    EXPECT_TRUE(visible(0) & ivBit(iv_Screen));
}

TEST(TabViewFormatTree, RebuiltWhenTheRecordChanges)
{
    TabRecordFixture f;
    f.Data->SetHasViewFormat(true);
    TTabViewFormat& v = *f.Data->GetViewFormat();
    ASSERT_EQ(v.ColumnsViewFormat->ItemCount(), 3);
    EXPECT_NE(v.ColumnsViewFormat->Item(1)->GetCaption().find("Length"), std::string::npos);
    TJwDBRecord other(nullptr);
    auto* only = new TEventStringField(&other);
    only->SetName("Only");
    only->SetRecord(&other);
    f.Data->SetJwDBRecord(&other);
    EXPECT_EQ(v.ColumnsViewFormat->ItemCount(), 1);
    f.Data->SetJwDBRecord(f.Rec);
}
