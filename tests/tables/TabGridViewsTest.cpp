// The adapter that reads an older table's lines for the current services, and the read-only grid
// view of a table data source.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "platform/gui/Forms.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Utf8.h"
#include "results/DMHv16_32Server.h"
#include "tables/Tab16.h"
#include "tables/Tab16Interface.h"
#include "TabDataTestUtil.h"
#include "tables/TabGrid.h"

namespace {

std::string TabGridViewsLine(TCustomTabData& Data, int32_t Row)
{
    std::string line;
    if (Data.OnGetLine) Data.OnGetLine(&Data, Row, line);
    return line;
}

TEST(TabData16Interface, ForwardsLinesCountsAndPrintedLines)
{
    TTabData16 old(nullptr);
    TTabFormat16 format(nullptr);
    // The older lines are fixed-width: each cell as wide as its header column.
    old.SetHeaderLines({"Name  |Le|Cost"});
    old.LoadFromStrings();
    old.SetTabFormat(&format);
    format.SetColMask(~0x2);
    format.SetFirstLineOnly(true);
    std::vector<TObject*> senders;
    old.OnGetLine = [&](TObject* Sender, int32_t Row, std::string& Line) {
        senders.push_back(Sender);
        Line = TabDataLine("Pipe " + std::to_string(Row) + "|12|3.5 ");
    };
    old.OnGetCount = [](TObject*, int32_t& Count) { Count = 4; };
    old.OnGetMinPrnLines = [](int32_t Index, int32_t& Count) { Count = Index + 10; };
    old.OnGetRowPrnLinesNo = [](int32_t Index, int32_t cX, int32_t H, int32_t Free, int32_t Body, int32_t& Count) {
        Count = Index + cX + H + Free + Body;
    };

    TTabData16Interface adapter(nullptr);
    adapter.SetTabData16(&old);
    EXPECT_EQ(adapter.GetCount(), 4);
    EXPECT_EQ(adapter.GetColumnCount(), 100) << "whatever the lines hold";
    EXPECT_EQ(adapter.GetDataColumnCount(), 100);
    EXPECT_EQ(adapter.HeaderLines().Get(0), old.GetHeaderLines()[0]);
    EXPECT_EQ(TabGridViewsLine(adapter, 2), TabDataLine("Pipe 2|3.5 ")) << "the hidden column disappears";
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], &adapter);
    int32_t n = 0;
    adapter.OnGetMinPrnLines(&adapter, 5, n);
    EXPECT_EQ(n, 15);
    adapter.OnGetRowPrnLinesNo(&adapter, 1, 2, 3, 4, 5, n);
    EXPECT_EQ(n, 15);

    // A very long line is cut at 32767 characters, counted as characters.
    old.OnGetLine = [](TObject*, int32_t, std::string& Line) { Line = std::string(40000, 'x') + "ż"; };
    format.SetFirstLineOnly(false);
    adapter.SetTabData16(nullptr);
    adapter.SetTabData16(&old);
    const std::string longLine = TabGridViewsLine(adapter, 0);
    EXPECT_EQ(Utf8Decode(longLine).size(), 32767u);

    adapter.SetTabData16(nullptr);
    EXPECT_FALSE(adapter.OnGetLine);
    EXPECT_FALSE(adapter.OnGetCount);
    EXPECT_FALSE(adapter.OnGetMinPrnLines);
    EXPECT_FALSE(adapter.OnGetRowPrnLinesNo);
    EXPECT_EQ(adapter.HeaderLines().Get(0), old.GetHeaderLines()[0]) << "the last link's header stays";
    EXPECT_EQ(adapter.GetCount(), 0);
}

TEST(TabData16Interface, TheSpreadsheetExportOfAnOlderTableReadsItThroughTheAdapter)
{
    TTabData16 old(nullptr);
    old.SetHeaderLines({TabDataLine("Name|Length")});
    old.OnGetCount = [](TObject*, int32_t& Count) { Count = 2; };
    old.OnGetLine = [](TObject*, int32_t Row, std::string& Line) { Line = TabDataLine("Pipe|" + std::to_string(Row)); };
    std::vector<std::string> exported;
    bool header = false;
    SetExportTab16Handler([&](bool Showheader, TCustomTabData* Data) {
        header = Showheader && Data->GetShowheader();
        for (int32_t r = 0; r < Data->GetCount(); ++r) exported.push_back(TabGridViewsLine(*Data, r));
    });
    DM_Hv16_32Server().ExportTab16(true, &old);
    SetExportTab16Handler(nullptr);
    EXPECT_TRUE(header);
    EXPECT_EQ(exported, (std::vector<std::string>{TabDataLine("Pipe|0"), TabDataLine("Pipe|1")}));
    EXPECT_EQ(DM_Hv16_32Server().TD_Tab16Excel()->GetTabData16(), nullptr) << "unlinked after the export";
}

TEST(TabData16Interface, MissingHandlersAndAFreedSource)
{
    TTabData16Interface adapter(nullptr);
    auto old = std::make_unique<TTabData16>(nullptr);
    old->OnGetLine = [](TObject*, int32_t, std::string& Line) { Line = "x"; };
    adapter.SetTabData16(old.get());
    EXPECT_FALSE(adapter.OnGetCount) << "no count handler to forward to";
    EXPECT_EQ(adapter.GetCount(), 0);
    EXPECT_TRUE(adapter.OnGetLine);
    old.reset();
    EXPECT_EQ(adapter.GetTabData16(), nullptr);
    std::string line = "before";
    adapter.OnGetLine(&adapter, 0, line);
    EXPECT_EQ(line, "") << "a freed source gives empty lines, not a crash";
}

struct TTabGridTest : testing::Test {
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(10, 10, 500, 300);
        Grid = new TTabGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 480, 260);
        Form->Show();
    }
    std::unique_ptr<TForm> Form;
    TTabGrid* Grid = nullptr;
};

TEST_F(TTabGridTest, ColumnsComeFromHeaderLineZero)
{
    EXPECT_EQ(Grid->GetColCount(), 1) << "without data one empty cell";
    EXPECT_EQ(Grid->GetRowCount(), 1);
    EXPECT_EQ(Grid->CellText(0, 0), "");

    TabDataFixture f({"Name|Length|Cost", "|m|%%"}, {"Pipe|12|%R3.5|extra", "%%Valve|%%2|%X9"});
    Grid->SetTabData(f.Data.get());
    EXPECT_EQ(f.Data->GetViewCount(), 1);
    EXPECT_EQ(Grid->GetColCount(), 3) << "body lines with more separators add no column";
    EXPECT_EQ(Grid->GetRowCount(), 4);
    EXPECT_EQ(Grid->GetFixedRows(), 2);
    EXPECT_EQ(Grid->GetRow(), 2);
    EXPECT_EQ(Grid->GetCol(), 0);
    struct Case {
        int Col, Row;
        std::string Text;
    };
    for (const Case& c : std::vector<Case>{{0, 0, "Name"},
                                           {2, 1, "%"},
                                           {2, 2, "3.5"},
                                           {0, 3, "%%Valve"},
                                           {1, 3, "%2"},
                                           {2, 3, "9"}}) {
        EXPECT_EQ(Grid->CellText(c.Col, c.Row), c.Text) << c.Col << "," << c.Row;
    }
    TBitmap shot;
    Grid->PaintTo(shot);
    const TRect cell = Grid->CellRect(2, 1);
    EXPECT_GT(CountColor(shot, cell, clWindowText) + CountColor(shot, cell, clBlack), 0) << "the % is drawn";
    EXPECT_GE(Grid->GetColWidths(0), shot.GetCanvas()->TextWidth("Pipe"));

    f.Body.push_back(TabDataLine("Tee|1|2"));
    f.Data->DataChanged();
    EXPECT_EQ(Grid->GetRowCount(), 5) << "the data tells its views";

    f.Data.reset();
    EXPECT_EQ(Grid->GetTabData(), nullptr);
    EXPECT_EQ(Grid->GetColCount(), 1);
}

TEST_F(TTabGridTest, HelpAndHintsOfCells)
{
    TabDataFixture f({"A|B"}, {"1|2", "3|4"});
    std::vector<int32_t> rows;
    f.Data->OnGetHint = [&](TObject*, int32_t Row, int32_t Col, std::string& Hint) {
        rows.push_back(Row);
        Hint = "Cell " + std::to_string(Row) + "," + std::to_string(Col) + "|Help of row " + std::to_string(Row);
    };
    Grid->SetTabData(f.Data.get());
    const TRect cell = Grid->CellRect(1, 2);
    SendMouseEvent(Grid, WM_MOUSEMOVE, {(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2});
    EXPECT_EQ(Grid->Hint, "Cell 1,1|Help of row 1") << "the hint of the data row under the mouse";

    Grid->SetFocus();
    const size_t before = SilentLogText().size();
    SendKeyEvent(Grid, 112);
    EXPECT_NE(SilentLogText().find("Help of row 0", before), std::string::npos) << "F1 shows the current cell's help";
}

} // namespace
