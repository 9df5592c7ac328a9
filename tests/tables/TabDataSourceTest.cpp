// The table data source: masks taken and refused, the settings of a table's format, view
// formats switched on, the windows it notifies (repaints in shown columns), typed cells.
#include <gtest/gtest.h>

#include "TabDataTestUtil.h"
#include "common/TestUtil.h"
#include "datafw/ViewFormat.h"
#include "foundation/ObjStream.h"
#include "foundation/Settings.h"
#include "tables/TabViewFormat.h"

namespace {

// Drives a data source through its setters, events and stored settings, and reads the effects from
// its fields, from the handlers' arguments and from a window that records its calls. Two column
// numberings meet here: windows speak of shown columns, while masks and event handlers use data
// columns, so under mask 0b1101 shown column 1 is data column 2. Handlers write into locals of
// their test, which have to outlive the calls that fire them. Messages land in a log shared by the
// tests, so a test notes the log's length first and looks only at what was added.
struct TabSourceChange {
    uint8_t Kind;
    int64_t ColMask;
};

}  // namespace

TEST(TabDataSource, MasksTakenAndRefused)
{
    TabDataFixture f({"a|b|c"});
    std::vector<TabSourceChange> changes;
    f.Data->OnFormatChange = [&](TObject*, bool, int32_t, int64_t colMask, uint8_t kind) {
        // The kind tells what changed: in these tests 1 is the row mask, 2 the column mask and 3 a
        // loaded view format.
        changes.push_back({kind, colMask});
    };
    const size_t logStart = SilentLogText().size();
    f.Data->SetColMask(0b1000);  // only a column that does not exist
    // The header has columns 0 to 2, so bit 3 alone would leave nothing to show. The old mask
    // stays, the message says that at least one column is needed, and no event fires.
    EXPECT_EQ(f.Data->ColMask, EveryColumnMask);
    EXPECT_NE(SilentLogText().find("по крайней мере, один столбец", logStart), std::string::npos);
    EXPECT_TRUE(changes.empty());

    f.Data->SetColMask(0b010);
    EXPECT_EQ(f.Data->ColMask, 0b010);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].Kind, 2);
    // These setters compare with the current value first, so a repeated value fires no event and
    // listeners do no needless work.
    f.Data->SetColMask(0b010);
    f.Data->SetRowMask(f.Data->RowMask);
    f.Data->SetFirstLineOnly(false);
    EXPECT_EQ(changes.size(), 1u) << "the current value changes nothing";
    f.Data->SetRowMask(5);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].Kind, 1);

    // While loading a bad mask is dropped without a word.
    const size_t logBefore = SilentLogText().size();
    f.Data->BeginLoad();
    f.Data->SetColMask(int64_t{1} << 40);
    f.Data->EndLoad();
    EXPECT_EQ(f.Data->ColMask, 0b010);
    // An unchanged log length proves that no message was written, whatever its wording.
    EXPECT_EQ(SilentLogText().size(), logBefore);
}

TEST(TabDataSource, HideAndShowColumnsWorkInShownColumns)
{
    TabDataFixture f({"a|b|c|d"});
    // HideColumn(1) clears bit 1, which leaves shown columns 0, 1, 2 standing for data columns 0,
    // 2, 3.
    f.Data->HideColumn(1);
    EXPECT_EQ(f.Data->ColMask, EveryColumnMask & ~int64_t{0b10});
    EXPECT_TRUE(f.Data->CanShowColumnBefore(1)) << "shown column 1 is data column 2";
    // The next shown column is data column 3, directly after 2, so nothing hidden lies between
    // them. On the other side data column 1 is hidden between 0 and 2.
    EXPECT_FALSE(f.Data->CanShowColumnAfter(1));
    f.Data->ShowColumnBefore(1);
    EXPECT_EQ(f.Data->ColMask, EveryColumnMask);
}

TEST(TabDataSource, FormatSettingsFromTheStore)
{
    const std::string key = "TabFormat\\Pipes";
    SettingsWriteString("7", key, "CompareKey", 1);
    SettingsWriteString("1", key, "FirstLineOnly", 1);
    SettingsWriteString("not a number", key, "RowMask", 1);
    SettingsWriteString("0x5", key, "ColMask", 1);
    TabDataFixture f({"a|b|c|d"});
    // Set before loading, so that a kept value can be told from a default.
    f.Data->SetRowMask(9);
    int32_t changedKey = -1;
    f.Data->OnCompareKeyChange = [&](TObject*, int32_t k) { changedKey = k; };
    f.Data->LoadFormatSettings("Pipes", 1);
    EXPECT_EQ(f.Data->CompareKey, 7);
    EXPECT_EQ(changedKey, 7);
    EXPECT_TRUE(f.Data->FirstLineOnly);
    EXPECT_EQ(f.Data->RowMask, 9) << "a value that is no number keeps the current one";
    EXPECT_EQ(f.Data->ColMask, 5) << "hexadecimal 64-bit mask";

    // The number needs more than 32 bits, so a narrower conversion would lose its upper part. Its
    // low four bits are 0100, which shows column 2 of the four.
    SettingsWriteString("123456789012", "TabFormat\\Wide", "ColMask", 1);
    TabDataFixture wide({"a|b|c|d"});
    wide.Data->LoadFormatSettings("Wide", 1);
    EXPECT_EQ(wide.Data->ColMask, 123456789012LL);
    // A format with no stored settings leaves the current mask as it was.
    wide.Data->LoadFormatSettings("Missing", 1);
    EXPECT_EQ(wide.Data->ColMask, 123456789012LL);
}

TEST(TabDataSource, ViewFormatResetsKeyAndMasks)
{
    TabDataFixture f({"a|b|c"});
    // All four settings are moved off their defaults first, otherwise the reset could not be seen.
    f.Data->SetCompareKey(4);
    f.Data->SetColMask(0b001);
    f.Data->SetRowMask(3);
    f.Data->SetFirstLineOnly(true);
    f.Data->SetHasViewFormat(true);
    ASSERT_NE(f.Data->GetViewFormat(), nullptr);
    EXPECT_EQ(f.Data->GetViewFormat()->GetTabData(), f.Data.get());
    EXPECT_EQ(f.Data->CompareKey, 0);
    EXPECT_EQ(f.Data->ColMask, EveryColumnMask);
    EXPECT_EQ(f.Data->RowMask, EveryRowMask);
    EXPECT_FALSE(f.Data->FirstLineOnly);
    // Set while the view format is already on: the reset belongs to the change from off to on, so
    // a second call must not wipe this key.
    f.Data->SetCompareKey(2);
    f.Data->SetHasViewFormat(true);
    EXPECT_EQ(f.Data->CompareKey, 2) << "switching on again changes nothing";
    f.Data->SetHasViewFormat(false);
    EXPECT_EQ(f.Data->GetViewFormat(), nullptr);
}

TEST(TabDataSource, FormatStoredAndLoadedThroughTheViewFormat)
{
    TabDataFixture f({"a|b"});
    f.Data->SetHasViewFormat(true);
    f.Data->GetViewFormat()->SetVisibility(ivBit(iv_Printer));
    TObjectStream s;
    f.Data->StoreFormat(s);
    // Storing leaves the position at the end of the stream, and loading reads from the current
    // position.
    s.SetPosition(0);
    TabDataFixture g({"a|b"});
    std::vector<uint8_t> kinds;
    g.Data->OnFormatChange = [&](TObject*, bool, int32_t, int64_t, uint8_t kind) { kinds.push_back(kind); };
    // This source had no view format switched on; loading the stream creates it.
    g.Data->LoadFormat(s);
    EXPECT_EQ(g.Data->GetViewFormat()->GetVisibility(), ivBit(iv_Printer));
    // One load fires the event twice with kind 3, so a listener has to cope with the repeat.
    EXPECT_EQ(kinds, (std::vector<uint8_t>{3, 3}));
}

TEST(TabDataSource, WindowsAreNotifiedInShownColumns)
{
    TabDataFixture f({"a|b|c|d"}, {"1|2|3|4", "5|6|7|8"});
    auto tab = std::make_unique<TTabDataTestTab>(nullptr);
    tab->SetTabData(f.Data.get());
    EXPECT_EQ(f.Data->GetWindowCount(), 1);
    f.Data->SetColMask(0b1101);  // data column 1 hidden: the window shows three columns
    EXPECT_EQ(tab->GetCellCount(), 3);

    // The call speaks of shown columns and may go past the table: 255 is cut to the last shown
    // column, 2, and INT_MAX to the last row, 1.
    f.Data->NotifyCellChanged(2, 0, 255, INT_MAX, true);
    ASSERT_EQ(tab->Repaints.size(), 1u);
    EXPECT_EQ(tab->Repaints[0], (TabDataRepaint{2, 0, 2, 1, true})) << "shown column 2 is the last shown";

    // A typed cell: the event hears the data column, the window repaints the shown one.
    std::vector<std::string> cells = {"1", "2", "3", "4"};
    // The column passed in is the data column, so it can index the four texts directly even though
    // one column is hidden.
    f.Data->OnGetCellEditText = [&](TObject*, int32_t, int32_t col, std::string& text) { text = cells[col]; };
    int32_t changedColumn = -1;
    f.Data->OnChangeCell = [&](TObject*, int32_t, int32_t col, const std::string&, const std::string&,
                               const std::string& cell) {
        changedColumn = col;
        EXPECT_EQ(cell, "x");
    };
    // The check stores an accepted cell, as the program's handlers do.
    f.Data->OnCheckCell = [&](TObject*, int32_t, int32_t col, const std::string&, const std::string& cell, bool& ok) {
        ok = cell != "bad";
        if (ok) cells[static_cast<size_t>(col)] = cell;
    };
    tab->Repaints.clear();
    // Shown column 1 is data column 2 under this mask, so the handlers hear 2 while the repaint
    // stays at 1.
    EXPECT_TRUE(f.Data->SetCellText(1, 1, "X", "x"));
    EXPECT_EQ(changedColumn, 2);
    ASSERT_EQ(tab->Repaints.size(), 1u);
    EXPECT_EQ(tab->Repaints[0], (TabDataRepaint{1, 1, 1, 1, true}));
    tab->Repaints.clear();
    // The check handler clears ok, which makes the call return false before anything is stored or
    // repainted.
    EXPECT_FALSE(f.Data->SetCellText(1, 1, "BAD", "bad"));
    EXPECT_TRUE(tab->Repaints.empty()) << "a refused cell is not repainted";

    f.Data->GotoCell(-1, true, false);
    EXPECT_TRUE(tab->SelectedRows.empty()) << "a negative row goes nowhere";
    f.Data->GotoCell(1, true, false);
    EXPECT_EQ(tab->SelectedRows, std::vector<int32_t>{1});
    tab.reset();
    EXPECT_EQ(f.Data->GetWindowCount(), 0) << "a freed window leaves the list";
}

TEST(TabDataSource, WindowOutlivesItsDataSource)
{
    // The source is held by a pointer so that it can be destroyed while the window is still alive,
    // the reverse of the test above.
    auto data = std::make_unique<TabDataFixture>(std::vector<std::string>{"a|b"});
    TTabDataTestTab tab(nullptr);
    tab.SetTabData(data->Data.get());
    tab.FCursor = {5, 0};
    // Two columns leave 1 as the highest cell, so cursor column 5 moves to 1 and the selection
    // shrinks to that one cell.
    data->Data->ColumnsChanged();
    EXPECT_EQ(tab.FCursor.X, 1) << "the cursor column is clamped to the cells";
    EXPECT_EQ(tab.FSel, (TRect{1, 0, 1, 0}));
    EXPECT_EQ(data->Data->ActiveTab(), &tab);
    data.reset();
    // The source clears the pointer in its windows as it goes; without that the window would keep
    // a dangling one.
    EXPECT_EQ(tab.GetTabData(), nullptr);
}

TEST(TabDataSource, RowEventsGuardAndPrinterSwitch)
{
    TabDataFixture f({"a"}, {"x"});
    auto tab = std::make_unique<TTabDataTestTab>(nullptr);
    tab->SetTabData(f.Data.get());
    int inserted = 0;
    f.Data->OnInsRow = [&](TObject*, int32_t, bool& ok) {
        ++inserted;
        // The flag is a marker: it is lowered just before DataChanged, and finding it still down
        // shows that the call did nothing.
        tab->FFirstPaint = false;
        f.Data->DataChanged();  // ignored while the row event runs
        EXPECT_FALSE(tab->FFirstPaint);
        ok = false;
    };
    EXPECT_FALSE(f.Data->DoInsRow(1));
    EXPECT_EQ(inserted, 1);
    EXPECT_FALSE(f.Data->RowEventRunning());
    f.Data->OnDelRow = [](TObject*, int32_t, bool&) { throw Exception("gone"); };
    // The exception reaches the caller, but the running mark must be taken down on the way, or
    // later data changes would go on being ignored.
    EXPECT_THROW(f.Data->DoDelRow(0), Exception);
    EXPECT_FALSE(f.Data->RowEventRunning()) << "cleared on the way out";

    f.Data->DisableInsRow = true;
    EXPECT_FALSE(f.Data->DoInsRow(1));
    // The count stays at 1, so a disabled insert does not even ask the handler.
    EXPECT_EQ(inserted, 1);

    const size_t logStart = SilentLogText().size();
    // A global switch, put back straight after the call so that later tests do not inherit it. The
    // preview then writes a message about the driver to the log.
    NoPrinter = true;
    f.Data->PrintPreview(0, "");
    NoPrinter = false;
    EXPECT_NE(SilentLogText().find("драйвер", logStart), std::string::npos);
}

TEST(TabDataSource, HintsAndButtonsHearDataColumns)
{
    TabDataFixture f({"a|b|c"}, {"1|2|3"});
    f.Data->ColHints().Add("hint a");
    f.Data->ColHints().Add("hint b");
    f.Data->ColHints().Add("hint c");
    f.Data->SetColMask(0b101);
    std::string hint;
    // Row 5 and shown column 1 go in; the last argument is the text used when no hint is found.
    f.Data->GetCellHint(5, 1, hint, "default");
    EXPECT_EQ(hint, "default") << "no list named for hints";
    f.Data->HintColTitlesSource = cts_UseHints;
    int32_t hintRow = -1, hintCol = -1;
    f.Data->OnGetHint = [&](TObject*, int32_t row, int32_t col, std::string&) {
        hintRow = row;
        hintCol = col;
    };
    f.Data->GetCellHint(5, 1, hint, "default");
    EXPECT_EQ(hint, "hint c") << "shown column 1 is data column 2";
    EXPECT_EQ(hintRow, 0) << "the row is clamped to the rows";
    EXPECT_EQ(hintCol, 2);

    // Unlike the hint call, this one takes the data column: 2 goes in and the handler hears 2,
    // though only two columns are shown.
    EXPECT_TRUE(f.Data->CellPullDown(nullptr, 0, 2, 0, 0, 10, 10, "  x  ")) << "no handler: the default";
    std::string seen;
    f.Data->OnCellPullDown = [&](TObject*, int32_t, int32_t col, int32_t, int32_t, int32_t, int32_t,
                                 const std::string& cell, bool& useDefault) {
        // The handler gets the cell without its outer blanks, and its useDefault becomes the
        // return value.
        seen = std::to_string(col) + ":" + cell;
        useDefault = false;
    };
    EXPECT_FALSE(f.Data->CellPullDown(nullptr, 0, 2, 0, 0, 10, 10, "  x  "));
    EXPECT_EQ(seen, "2:x");
    EXPECT_TRUE(f.Data->CellUpButton(nullptr, 0, 2, 0, 0, 10, 10, "x")) << "each button its own event";
}

TEST(TabDataSource, OpenEditorsPostBeforeRowsChange)
{
    TabDataFixture f({"a|b"}, {"1|2", "3|4"});
    TTabDataTestTab tab(nullptr);
    tab.SetTabData(f.Data.get());
    tab.EditorOpen = true;
    // A new compare key changes which rows there are, so the typed text is committed first, with
    // messages off during the commit.
    f.Data->SetCompareKey(3);
    EXPECT_EQ(tab.CommitsWithMessages, std::vector<bool>{false}) << "posted quietly";
    EXPECT_FALSE(tab.EditorOpen);
    EXPECT_TRUE(MessagesEnabled) << "the switch is restored";
    tab.EditorOpen = true;
    f.Data->SetColMask(0b01);
    EXPECT_EQ(tab.CommitsWithMessages.size(), 1u) << "a column mask closes without posting";
    EXPECT_FALSE(tab.EditorOpen);
}

TEST(TabDataSource, RowsAreAppendedUntilThePageIsFull)
{
    TabDataFixture f({"a"}, {"1"});
    TTabDataTestTab tab(nullptr);
    tab.SetTabData(f.Data.get());
    tab.YPage = 3;
    f.Data->OnInsRow = [&](TObject*, int32_t row, bool& ok) {
        // The row asked for equals the current count, so each call appends at the end.
        EXPECT_EQ(row, static_cast<int32_t>(f.Body.size()));
        // The fixture counts rows from Body, so it has to grow here for the filling to reach its
        // goal: from 1 row to 4 with a page of 3.
        f.Body.push_back("n");
        ok = true;
    };
    f.Data->RowCountChanged();
    EXPECT_EQ(f.Body.size(), 4u) << "one row more than the page";
    tab.SetReadOnly(true);
    // Cut back to one row so that there is again space to fill, and only the read-only state can
    // stop it.
    f.Body.resize(1);
    f.Data->RowCountChanged();
    EXPECT_EQ(f.Body.size(), 1u) << "a read-only window appends nothing";
}
