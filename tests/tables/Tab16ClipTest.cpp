// The older table's clipboard and undo: blocks of cells with their bound objects, texts from
// other programs, and every undo step.
#include <gtest/gtest.h>

#include "controls/CommandMessages.h"
#include "controls/EditTestUtil.h"
#include "platform/gui/Clipbrd.h"
#include "tables/Tab16.h"
#include "tables/Tab16TestUtil.h"
#include "tables/Tab16Undo.h"
#include "tables/TabError16.h"

namespace {

void Tab16SelectBlock(TTab16& t, TTabPos16 a, TTabPos16 b)
{
    t.Select(a, false);
    t.Select(b, true);
    t.AfterMove();
}

int Tab16Occurrences(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

} // namespace

TEST(Tab16Clip, CopyGivesPaddedCellsByTabsAndRowsByLineBreaks)
{
    TTab16Form f(4);
    Clipboard()->SetAsText("before");
    EXPECT_FALSE(f.Tab->CopyToClipboard()) << "a single cell is the editor's to copy";
    EXPECT_EQ(Clipboard()->GetAsText(), "before");
    Tab16SelectBlock(*f.Tab, {0, 0}, {1, 1});
    f.Tab->Perform(CMD_COPY, 0, 0);
    EXPECT_EQ(Clipboard()->GetAsText(), "r0    \t0       \r\nr1    \t10      \r\n");
}

TEST(Tab16Clip, AnEmptyCellInsideALineGivesAnEmptyField)
{
    TTab16Form f(3);
    f.Data->OnGetLine = [](TObject*, int32_t r, std::string& l) {
        l = r == 1 ? "ab\u00A6\u00A6cd" : "x\u00A6y\u00A6z";
    };
    f.Data->DataChanged();
    Tab16SelectBlock(*f.Tab, {0, 0}, {2, 1});
    ASSERT_TRUE(f.Tab->CopyToClipboard());
    EXPECT_EQ(Clipboard()->GetAsText(), "x\ty\tz\r\nab\t\tcd\r\n");
}

TEST(Tab16Clip, ASelectionTooLargeForTheClipboardIsRefused)
{
    TTab16Form f(3200);
    Tab16SelectBlock(*f.Tab, {0, 0}, {2, 3199});
    Clipboard()->SetAsText("kept");
    try {
        f.Tab->CopyToClipboard();
        FAIL() << "no error";
    } catch (const ETabError& e) {
        EXPECT_EQ(e.MessageId, 50540);
    }
    EXPECT_EQ(Clipboard()->GetAsText(), "kept");
}

TEST(Tab16Clip, PasteOnTheLastRowAppendsAndItsUndoRemovesTheRow)
{
    // The owner takes one more row.
    TTab16Form f(3);
    const int32_t last = 2, count = 3;
    f.Model.Rows[static_cast<size_t>(last)][0] = "old";
    f.Tab->MoveCursor({0, last}, true);
    f.Model.MaxRows = 4;
    Clipboard()->SetAsText("a\tb\r\nc\td\r\n");
    EXPECT_EQ(f.Tab->PasteFromClipboard(), 2);
    EXPECT_EQ(f.Tab->RowCount(), count + 1);
    EXPECT_EQ(f.Model.Cell(last, 0), "a");
    EXPECT_EQ(f.Model.Cell(last + 1, 1), "d");
    f.Model.MaxRows = 3;
    f.Tab->Perform(CMD_UNDO, 0, 0);
    EXPECT_EQ(f.Tab->RowCount(), count);
    EXPECT_EQ(f.Model.Cell(last, 0), "old");
    EXPECT_EQ(f.Model.Cell(last, 1), "20");
}

TEST(Tab16Clip, TextsFromOtherProgramsArePastedCellByCell)
{
    struct TCase {
        const char* Label;
        std::string Text;
        std::vector<std::string> Col0;
    } cases[] = {
        {"line feeds only", "p\nq\n", {"p", "q", "r2"}},
        {"no final line break", "p\r\nq", {"p", "q", "r2"}},
        {"one cell", "p\t", {"p", "r1", "r2"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        TTab16Form f(3);
        f.Tab->MoveCursor({0, 0}, true);
        Clipboard()->SetAsText(c.Text);
        f.Tab->PasteFromClipboard();
        for (int r = 0; r < 3; ++r) EXPECT_EQ(f.Model.Cell(r, 0), c.Col0[static_cast<size_t>(r)]) << r;
    }
    // Megabytes in one row: every cell is offered, nothing past the text is read.
    TTab16Form f(3);
    f.Tab->MoveCursor({0, 0}, true);
    std::string big = "first\t" + std::string(1 << 20, 'z') + "\t";
    for (int i = 0; i < 3000; ++i) big += "c\t";
    big += "end";
    Clipboard()->SetAsText(big);
    f.Model.Checks.clear();
    EXPECT_EQ(f.Tab->PasteFromClipboard(), 1);
    EXPECT_EQ(f.Model.Checks.size(), 3003u);
    EXPECT_EQ(f.Model.Checks.back(), "0,3002=end/END");
    EXPECT_EQ(f.Model.MultiLine.back(), 1) << "a large paste is a bulk change";
    EXPECT_EQ(f.Data->BulkChange, 0);
}

TEST(Tab16Clip, ARefusedCellStopsThePasteOnce)
{
    TTab16Form f(3);
    f.Model.Refused = {"bad"};
    f.Tab->MoveCursor({0, 0}, true);
    Clipboard()->SetAsText("x\tbad\ty\r\nu\tv\r\n");
    TLogWatch log;
    f.Tab->PasteFromClipboard();
    EXPECT_EQ(f.Model.Cell(0, 0), "x");
    EXPECT_EQ(f.Model.Cell(0, 2), "m") << "nothing after the refused cell";
    EXPECT_EQ(f.Model.Cell(1, 0), "r1");
    EXPECT_EQ(Tab16Occurrences(log.Text(), "Ошибочный формат данных"), 1);
}

TEST(Tab16Clip, ObjectsComeBackOnlyAtTheColumnsTheyWereCopiedFrom)
{
    TTab16Form f(6);
    f.Model.BindObjects(*f.Data);
    f.Model.Objects.emplace_back("0,1", std::make_unique<TTab16Tag>("tagA"));
    Tab16SelectBlock(*f.Tab, {0, 0}, {1, 1});
    ASSERT_TRUE(f.Tab->CopyToClipboard());
    f.Tab->MoveCursor({0, 3}, true);
    f.Tab->PasteFromClipboard();
    EXPECT_EQ(f.Model.Cell(3, 1), "0");
    EXPECT_EQ(f.Model.ObjectAt(3, 1), "tagA");
    EXPECT_EQ(f.Model.ObjectAt(4, 1), "");
    f.Tab->MoveCursor({1, 4}, true);
    f.Tab->PasteFromClipboard();
    EXPECT_EQ(f.Model.ObjectAt(4, 2), "") << "another column gets no object";
}

TEST(Tab16Clip, CutAndItsUndoBringTextsAndObjectsBack)
{
    TTab16Form f(4);
    f.Model.BindObjects(*f.Data);
    f.Model.Objects.emplace_back("1,1", std::make_unique<TTab16Tag>("t11"));
    Tab16SelectBlock(*f.Tab, {0, 1}, {1, 2});
    f.Tab->Perform(CMD_CUT, 0, 0);
    EXPECT_EQ(Clipboard()->GetAsText(), "r1    \t10      \r\nr2    \t20      \r\n");
    EXPECT_EQ(f.Model.Cell(1, 0), "");
    EXPECT_EQ(f.Model.Cell(2, 1), "");
    EXPECT_EQ(f.Tab->GetSelStart(), f.Tab->GetSelEnd());
    f.Model.Objects.clear();
    f.Tab->Perform(CMD_UNDO, 0, 0);
    EXPECT_EQ(f.Model.Cell(1, 0), "r1");
    EXPECT_EQ(f.Model.Cell(2, 1), "20");
    EXPECT_EQ(f.Model.ObjectAt(1, 1), "t11");
}

TEST(Tab16Clip, ClearingManyCellsIsABulkChange)
{
    TTab16Form f(5);
    Tab16SelectBlock(*f.Tab, {0, 0}, {2, 3});
    f.Tab->Perform(CMD_DELETE, 0, 0);
    ASSERT_FALSE(f.Model.MultiLine.empty());
    EXPECT_EQ(f.Model.MultiLine.back(), 2);
    EXPECT_EQ(f.Model.Cell(3, 2), "");
    EXPECT_EQ(f.Model.Cell(4, 0), "r4");
}

TEST(Tab16Undo, InsertedRowStaysAndDeletedRowComesBackInPlace)
{
    TTab16Form f(30, false);
    f.Model.MaxRows = -1;
    const int32_t count = f.Tab->RowCount();
    f.Tab->MoveCursor({1, 2}, true);
    f.Tab->Perform(CMD_INSERTROW, 0, 0);
    EXPECT_EQ(f.Tab->RowCount(), count + 1);
    EXPECT_EQ(f.Model.Cell(2, 0), "");
    f.Tab->MoveCursor({0, 4}, true);
    f.Tab->Perform(CMD_UNDO, 0, 0);
    EXPECT_EQ(f.Tab->RowCount(), count + 1) << "the inserted row stays";
    EXPECT_EQ(f.Tab->GetCursor(), (TTabPos16{1, 2}));

    // A row deleted while several rows are selected: the cursor row goes and comes back alone.
    const std::vector<std::vector<std::string>> before = f.Model.Rows;
    Tab16SelectBlock(*f.Tab, {0, 3}, {2, 4});
    ASSERT_EQ(f.Tab->GetCursor().Row, 4);
    f.Tab->Perform(CMD_DELETEROW, 0, 0);
    EXPECT_EQ(f.Model.Cell(4, 0), "r4") << "the cursor row went";
    f.Tab->Perform(CMD_UNDO, 0, 0);
    EXPECT_EQ(f.Model.Rows, before);
}

TEST(Tab16Undo, TenStepsAreKeptNewestFirst)
{
    TTab16Form f(3);
    for (int i = 1; i <= 11; ++i) {
        f.Tab->MoveCursor({0, 1}, true);
        f.Tab->GetEditor()->SetText("v" + std::to_string(i));
        ASSERT_TRUE(f.Tab->EndEdit());
    }
    EXPECT_EQ(f.Tab->GetUndo()->Count(), 10);
    f.Tab->Perform(CMD_UNDO, 0, 0);
    EXPECT_EQ(f.Model.Cell(1, 0), "v10");
    for (int i = 0; i < 12; ++i) f.Tab->Perform(CMD_UNDO, 0, 0);
    EXPECT_EQ(f.Model.Cell(1, 0), "v1") << "the first edit fell off the list";
    EXPECT_EQ(f.Tab->GetUndo()->Count(), 0);
}

TEST(Tab16Undo, EditorUndoRestoresItsTextThenReachesTheTable)
{
    TTab16Form f(3);
    f.Tab->MoveCursor({0, 0}, true);
    f.Tab->GetEditor()->SetText("first");
    ASSERT_TRUE(f.Tab->EndEdit());
    f.Tab->MoveCursor({0, 1}, true);
    TTabEdit16* e = f.Tab->GetEditor();
    ASSERT_NE(e, nullptr);
    e->SetSelection(0, 8);
    f.Type("zz");
    e->Perform(CMD_UNDO, 0, 0);
    EXPECT_EQ(f.EditorText(), "r1    ");
    e->Perform(CMD_UNDO, 0, 0);
    TTab16Form::Pump();
    EXPECT_EQ(f.Model.Cell(0, 0), "r0") << "the table's step undone";
}
