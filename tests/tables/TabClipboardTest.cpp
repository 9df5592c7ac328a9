// Block copy, cut, clear and paste of the table window over record-bound data, with the cell
// objects that travel beside the texts, appended rows and texts of other programs.
#include <gtest/gtest.h>

#include "common/TestUtil.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Messages.h"
#include "platform/rtl/StrTables.h"
#include "tables/TabClipboard.h"
#include "tables/TabDataTestUtil.h"
#include "tables/TabError16.h"
#include "tables/TabRecordTestUtil.h"

namespace {

// An object a cell carries: its name.
struct TTabClipTag : public TObject {
    explicit TTabClipTag(std::string n) : Name(std::move(n)) {}
    std::string Name;
};

struct TabClipFixture : TabRecordFixture {
    explicit TabClipFixture(int rows = 3) : TabRecordFixture(rows)
    {
        Data->OnGetObject = [this](TObject*, int32_t row, int32_t col, TObject*& o) {
            if (col == 0) o = new TTabClipTag("tag" + Rows[static_cast<size_t>(row)]->Name);
        };
        Data->OnPutObject = [this](TObject*, int32_t row, int32_t col, TObject*& o) {
            Put.push_back(std::to_string(row) + "," + std::to_string(col) + "=" +
                          static_cast<TTabClipTag*>(o)->Name);
        };
        Data->OnMultiCell = [this](TObject*, uint8_t e) { Events.push_back(e); };
        Data->OnMultiLine = [this](TObject*, uint8_t flags) { Events.push_back(100 + flags); };
        ShowWindow();
        Pause(5);
    }
    std::vector<std::string> Put;
    std::vector<int> Events;
};

}  // namespace

TEST(TabClipboard, CopyPutsRowsAndObjectsAndPasteAppendsRows)
{
    TabClipFixture f;
    f.Select({0, 0}, {1, 1});
    f.Send(TabWmCopy);
    EXPECT_EQ(Clipboard()->GetAsText(), "p0\t0.0\r\np1\t1.5\r\n");
    ASSERT_EQ(TabClipObjects().Count(), 2);
    EXPECT_EQ(TabClipObjects().FindClipObject(1, 0)->RowOffset, 1);

    f.Select({0, 2}, {0, 2});
    f.Send(TabWmPaste);
    ASSERT_EQ(f.Rows.size(), 4u) << "the second line appended a row";
    EXPECT_EQ(f.Rows[2]->Name, "p0");
    EXPECT_DOUBLE_EQ(f.Rows[3]->Length, 1.5);
    EXPECT_EQ(f.Put, (std::vector<std::string>{"2,0=tagp0", "3,0=tagp1"}));
    EXPECT_EQ(f.Events, (std::vector<int>{1, 2, 100}));
}

TEST(TabClipboard, CopyOfOneCellIsTheEditorsAndCutClearsTheBlock)
{
    TabClipFixture f;
    Clipboard()->SetAsText("unchanged");
    f.Select({1, 1}, {1, 1});
    f.Send(TabWmCopy);
    EXPECT_EQ(Clipboard()->GetAsText(), "unchanged");

    f.Select({0, 1}, {2, 2});
    f.Send(TabWmCut);
    EXPECT_EQ(Clipboard()->GetAsText(), "p1\t1.5\tn1\r\np2\t3.0\tn2\r\n");
    EXPECT_EQ(f.Rows[1]->Name, "");
    EXPECT_EQ(f.Rows[2]->Note, "");
    EXPECT_EQ(f.Rows[0]->Name, "p0");
    EXPECT_EQ(f.Events, (std::vector<int>{3, 4, 100}));
    EXPECT_EQ(f.Window->FSel, (TRect{0, 1, 0, 1})) << "the cursor goes to the block's top left";
}

TEST(TabClipboard, TextsOfOtherProgramsPasteCellByCellUntilACellRefuses)
{
    TabClipFixture f(2);
    f.MaxRows = 3;
    const size_t log = SilentLogText().size();
    // Rows ended by LF only, no ending after the last; one row more than the data takes.
    Clipboard()->SetAsText("a\t2\nb\t3\nc\t4\nd\t5");
    f.Select({0, 0}, {0, 0});
    f.Send(TabWmPaste);
    ASSERT_EQ(f.Rows.size(), 3u);
    EXPECT_EQ(f.Rows[0]->Name, "a");
    EXPECT_EQ(f.Rows[2]->Name, "c");
    EXPECT_DOUBLE_EQ(f.Rows[2]->Length, 4.0);
    EXPECT_EQ(SilentLogText().size(), log) << "the end of the data is no error";

    // A value the cell refuses stops the paste with the clipboard message.
    Clipboard()->SetAsText("x\tnone\r\ny\t1\r\n");
    f.Send(TabWmPaste);
    EXPECT_EQ(f.Rows[0]->Name, "x");
    EXPECT_EQ(f.Rows[1]->Name, "b") << "the row after the refused cell stays";
    EXPECT_NE(SilentLogText().find(LoadStr(2646)), std::string::npos);
}

TEST(TabClipboard, ABlockAboveTheLimitIsNotCopied)
{
    // A gigabyte of text through a data source whose cells report 64 megabytes each.
    TabDataFixture f({"A "});
    for (int i = 0; i < 17; ++i) f.Body.push_back("x ");
    static const std::string big(size_t{1} << 26, 'w');
    f.Data->OnGetCellEditText = [](TObject*, int32_t, int32_t, std::string& text) { text = big; };
    TTab tab(nullptr);
    tab.NoAppend = true;
    tab.SetTabData(f.Data.get());
    tab.MoveCursor({0, 0}, false);
    tab.MoveCursor({0, 16}, true);
    Clipboard()->SetAsText("kept");
    EXPECT_THROW(tab.CopyBlock(), ETabError);
    EXPECT_EQ(Clipboard()->GetAsText(), "kept");
}
