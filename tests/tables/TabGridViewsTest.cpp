// The adapter that reads an older table's lines for the current services, and the read-only grid
// views of the table data sources of both generations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "controls/CommandMessages.h"
#include "platform/gui/Forms.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Utf8.h"
#include "results/DMHv16_32Server.h"
#include "tables/Tab16.h"
#include "tables/Tab16Interface.h"
#include "TabDataTestUtil.h"
#include "tables/Tab16TestUtil.h"
#include "tables/TabGrid.h"
#include "tables/TabGrid16.h"
#include "foundation/TestSeam.h"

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
    TestSeam().ExportTab16 = [&](bool Showheader, TCustomTabData* Data) {
        header = Showheader && Data->GetShowheader();
        for (int32_t r = 0; r < Data->GetCount(); ++r) exported.push_back(TabGridViewsLine(*Data, r));
    };
    DM_Hv16_32Server().ExportTab16(true, &old);
    TestSeam().ExportTab16 = nullptr;
    EXPECT_TRUE(header);
    EXPECT_EQ(exported, (std::vector<std::string>{TabDataLine("Pipe|0"), TabDataLine("Pipe|1")}));
    EXPECT_EQ(DM_Hv16_32Server().TD_Tab16Excel()->GetTabData16(), nullptr) << "unlinked after the export";
}

// The older table window's export command reaches the same export, with the window's own header
// switch; a window without data exports nothing.
TEST(TabData16Interface, TheOlderTableWindowsExportCommandReachesTheSpreadsheetExport)
{
    TTab16Form f(3);
    int calls = 0;
    bool header = false;
    int32_t rows = -1;
    TestSeam().ExportTab16 = [&](bool Showheader, TCustomTabData* Data) {
        ++calls;
        header = Showheader;
        rows = Data->GetCount();
    };
    for (bool shown : {true, false}) {
        calls = 0;
        f.Tab->SetShowheader(shown);
        f.Tab->Perform(CMD_EXPORT, 0, 0);
        EXPECT_EQ(calls, 1) << shown;
        EXPECT_EQ(header, shown);
        EXPECT_EQ(rows, f.Data->GetCount());
    }
    calls = 0;
    f.Tab->SetTabData(nullptr);
    f.Tab->Perform(CMD_EXPORT, 0, 0);
    TestSeam().ExportTab16 = nullptr;
    EXPECT_EQ(calls, 0);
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

TEST(TabGrid16, ShowsTheOlderDataAsRowsThatScrollIntoView)
{
    TTab16Model model;
    model.Fill(30);
    TTabData16 data(nullptr);
    model.Attach(data);
    TForm form(nullptr);
    form.SetBounds(10, 10, 300, 200);
    auto* grid = new TTabGrid16(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 200, 120);
    grid->Options = goRowSelect;
    form.Show();
    grid->SetTabData(&data);
    EXPECT_EQ(data.GetGrid(), grid);
    EXPECT_EQ(grid->GetRowCount(), 31);
    EXPECT_EQ(grid->GetFixedRows(), 1) << "the header line";
    EXPECT_EQ(grid->GetColCount(), 3);
    EXPECT_EQ(grid->GetDataRow(), 0);
    EXPECT_EQ(Trim(grid->CellText(0, 0)), "Name");
    EXPECT_EQ(Trim(grid->CellText(1, 3)), "20");

    grid->SetFocus();
    const int page = grid->VisibleRowCount();
    ASSERT_LT(page, 30) << "the grid is smaller than its rows";
    struct Step {
        uint16_t Key;
        int DataRow;
    };
    for (const Step& s : {Step{VK_DOWN, 1}, Step{VK_DOWN, 2}, Step{VK_NEXT, 2 + page}, Step{VK_END, 29},
                          Step{VK_DOWN, 29}, Step{VK_HOME, 0}, Step{VK_UP, 0}}) {
        SendKeyEvent(grid, s.Key);
        EXPECT_EQ(grid->GetDataRow(), s.DataRow) << "key " << s.Key;
        EXPECT_FALSE(IsRectEmpty(grid->CellRect(0, grid->GetRow()))) << "the current row is in view";
        EXPECT_LE(grid->CellRect(0, grid->GetRow()).Bottom, grid->ClientHeight());
    }
    EXPECT_EQ(grid->GetTopRow(), 1);
    const TRect third = grid->CellRect(1, 3);
    SendMouseEvent(grid, WM_LBUTTONDOWN, {third.Left + 2, third.Top + 2}, ssLeft);
    SendMouseEvent(grid, WM_LBUTTONUP, {third.Left + 2, third.Top + 2});
    EXPECT_EQ(grid->GetDataRow(), 2) << "a click picks the row";
    data.GotoLine(20);
    EXPECT_EQ(grid->GetDataRow(), 20);

    model.Fill(40);
    data.DataChanged();
    EXPECT_EQ(grid->GetRowCount(), 41) << "the data tells its grid";

    // The data shows in one window at a time.
    auto* tab = new TTab16(&form);
    tab->SetParent(&form);
    tab->SetTabData(&data);
    EXPECT_EQ(data.GetGrid(), nullptr);
    EXPECT_EQ(grid->GetTabData(), nullptr);
    EXPECT_EQ(grid->GetRowCount(), 1);
    grid->SetTabData(&data);
    EXPECT_EQ(data.GetWindow(), nullptr);
    EXPECT_EQ(tab->GetTabData(), nullptr);
}

TEST(TabGrid16, F1ShowsTheHelpOfTheCellUnlessTheOwnerAnswers)
{
    TTab16Model model;
    model.Fill(3);
    auto data = std::make_unique<TTabData16>(nullptr);
    model.Attach(*data);
    std::vector<std::string> asked;
    bool ownerAnswers = false;
    data->OnGetHint = [](TObject*, int32_t Row, int32_t, std::string& Hint) {
        Hint = "Size|Help of size " + std::to_string(Row);
    };
    data->OnHelp = [&](TObject*, int32_t Row, int32_t Col, std::string&, bool& Show) {
        asked.push_back(std::to_string(Row) + "," + std::to_string(Col));
        if (ownerAnswers) Show = false;
    };
    TForm form(nullptr);
    form.SetBounds(10, 10, 300, 200);
    auto* grid = new TTabGrid16(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 200, 150);
    form.Show();
    grid->SetTabData(data.get());
    grid->SetFocus();
    SendKeyEvent(grid, VK_DOWN);

    size_t before = SilentLogText().size();
    SendKeyEvent(grid, 112);
    EXPECT_NE(SilentLogText().find("Help of size 1", before), std::string::npos);
    ownerAnswers = true;
    before = SilentLogText().size();
    SendKeyEvent(grid, 112);
    EXPECT_EQ(SilentLogText().find("Help of size", before), std::string::npos) << "the owner took the key";
    EXPECT_EQ(asked, (std::vector<std::string>{"1,0", "1,0"})) << "the data row of the current cell";

    data.reset();
    EXPECT_EQ(grid->GetTabData(), nullptr) << "freed data leaves the grid empty";
    EXPECT_EQ(grid->GetRowCount(), 1);
}

} // namespace
