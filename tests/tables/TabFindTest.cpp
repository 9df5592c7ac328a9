// Search, replace and search next of the table window over record-bound data, through the
// program's search engine with a stand-in for its dialogs.
#include <gtest/gtest.h>

#include "foundation/SearchReplace.h"
#include "common/TestUtil.h"
#include "platform/rtl/StrTables.h"
#include "tables/TabClipboard.h"
#include "tables/TabEdit.h"
#include "tables/TabRecordTestUtil.h"
#include "tables/TabUndo.h"

namespace {

// The dialogs answer with the given texts and options.
struct TabFindFixture : TabRecordFixture {
    TabFindFixture() : TabRecordFixture(0)
    {
        for (const char* n : {"Alpha", "beta", "alphabet", "gamma alpha", "Omega"})
            Rows.push_back(std::make_unique<TTabRecordRow>(n, 1, "x"));
        ShowWindow();
        Pause(5);
        SearchReplaceEngin() = TSearchReplaceEngin();
    }
    ~TabFindFixture() { SetSearchReplaceDialog(nullptr); }
    void Answer(const std::string& search, const std::string& replace, int result)
    {
        SetSearchReplaceDialog([=](TSearchReplaceEngin& e, bool, const std::string&, TCustomJwField*) {
            e.SearchText = search;
            e.ReplaceText = replace;
            return result;
        });
    }
    TPoint Cursor() const { return Window->FCursor; }
    // The whole table from its first row, replaced without asking.
    TSearchReplaceEngin& FromStartWithoutQuestions()
    {
        TSearchReplaceEngin& e = SearchReplaceEngin();
        e.FromCaret = false;
        e.FromStart = true;
        e.Question = false;
        return e;
    }
};

}  // namespace

TEST(TabFind, SearchAndSearchNextWalkTheRowsWithTheEnginesOptions)
{
    TabFindFixture f;
    TSearchReplaceEngin& e = SearchReplaceEngin();
    f.Answer("alpha", "", 1);
    f.Window->Perform(TabCmdSearch, 0, 0);
    EXPECT_EQ(f.Cursor(), (TPoint{0, 0})) << "without case the first row's Alpha";
    f.Window->Perform(TabCmdSearchNext, 0, 0);
    EXPECT_EQ(f.Cursor(), (TPoint{0, 2}));
    f.Window->Perform(TabCmdSearchNext, 0, 0);
    EXPECT_EQ(f.Cursor(), (TPoint{0, 3}));
    EXPECT_EQ(e.FoundOffset, 6);
    EXPECT_TRUE(f.Data->GetUndoList()->Count() == 0) << "searching pushes no undo step";

    // Case-sensitive whole words: only "gamma alpha".
    e.CASESens = true;
    e.WordsOnly = true;
    f.Window->MoveCursor({0, 0}, false);
    f.Window->SearchCaret = 0;
    ASSERT_TRUE(f.Window->FindNext());
    EXPECT_EQ(e.FoundRow, 3);

    // Upward from the last row finds the row above first.
    e.CASESens = false;
    e.WordsOnly = false;
    e.SearchDown = false;
    e.SearchUp = true;
    f.Window->MoveCursor({0, 4}, false);
    f.Window->SearchCaret = 0;
    ASSERT_TRUE(f.Window->FindNext());
    EXPECT_EQ(e.FoundRow, 3);
}

TEST(TabFind, ColumnAndSelectionRanges)
{
    TabFindFixture f;
    TSearchReplaceEngin& e = SearchReplaceEngin();
    e.SearchText = "x";
    e.Column = true;
    f.Window->MoveCursor({0, 0}, false);
    const size_t log = SilentLogText().size();
    EXPECT_FALSE(f.Window->FindNext()) << "no x in the name column";
    EXPECT_NE(SilentLogText().find("'x'", log), std::string::npos) << "message 2671 with the text";
    e.Column = false;
    e.Selection = true;
    f.Window->MoveCursor({1, 1}, false);
    f.Window->MoveCursor({2, 3}, true);
    ASSERT_TRUE(f.Window->FindNext());
    EXPECT_EQ((TPoint{e.FoundCol, e.FoundRow}), (TPoint{2, 1})) << "the first x inside the selection";
    e.SearchText = "";
    EXPECT_FALSE(f.Window->FindNext());
    EXPECT_NE(SilentLogText().find(LoadStr(2672), log), std::string::npos);
}

TEST(TabFind, ReplaceAllAndItsUndo)
{
    TabFindFixture f;
    f.FromStartWithoutQuestions();
    std::vector<int> events;
    f.Data->OnMultiCell = [&](TObject*, uint8_t ev) { events.push_back(ev); };
    f.Answer("alpha", "Z", 8);
    f.Window->Perform(TabCmdReplace, 0, 0);
    EXPECT_EQ(f.Rows[0]->Name, "Z");
    EXPECT_EQ(f.Rows[2]->Name, "Zbet");
    EXPECT_EQ(f.Rows[3]->Name, "gamma Z");
    EXPECT_EQ(f.Rows[4]->Name, "Omega");
    EXPECT_EQ(events, (std::vector<int>{7, 8}));
    ASSERT_EQ(f.Data->GetUndoList()->Count(), 1);
    EXPECT_EQ(f.Data->GetUndoList()->Last()->GetCaption(), LoadStr(2942));
    f.Window->Perform(TabWmUndo, 0, 0);
    EXPECT_EQ(f.Rows[0]->Name, "Alpha");
    EXPECT_EQ(f.Rows[2]->Name, "alphabet");
    EXPECT_EQ(f.Rows[3]->Name, "gamma alpha");
}

TEST(TabFind, ReplaceAllOpensTheEditorAfreshOnTheCursorCell)
{
    // The editor that showed the last occurrence selected is closed; a new one shows the cell.
    TabFindFixture f;
    f.FromStartWithoutQuestions();
    f.Window->SetFocus();
    f.Window->MoveCursor({2, 1}, false);
    f.Window->UpdateAfterMove(true, true, false);
    Pause(5);
    ASSERT_NE(f.Window->GetEditor(), nullptr);
    ASSERT_EQ(f.Window->GetEditor()->GetCell(), (TPoint{2, 1}));
    f.Answer("alpha", "Z", 8);
    f.Window->Perform(TabCmdReplace, 0, 0);
    ASSERT_EQ(f.Rows[3]->Name, "gamma Z");
    TTabEdit* editor = f.Window->GetEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetCell(), (TPoint{0, 3})) << "the cell of the last replacement";
    EXPECT_EQ(f.Window->FCursor, (TPoint{0, 3}));
    EXPECT_EQ(editor->GetControlText(), "gamma Z");
    EXPECT_FALSE(editor->FKeepSel) << "a fresh editor, not the one that showed the occurrence";
}

TEST(TabFind, ReplaceChangesTheOccurrenceTheSearchFound)
{
    // Searching without case finds "Alpha" in "a Alpha alpha": that occurrence is replaced,
    // not the first one written in the same case as the search text.
    TabFindFixture f;
    f.Rows[0]->Name = "a Alpha alpha";
    TSearchReplaceEngin& e = SearchReplaceEngin();
    e.SearchText = "ALPHA";
    e.ReplaceText = "Z";
    e.Question = false;
    f.Window->MoveCursor({0, 0}, false);
    f.Window->SearchCaret = 0;
    ASSERT_TRUE(f.Window->FindNext());
    EXPECT_EQ(e.FoundOffset, 2);
    EXPECT_TRUE(f.Window->ReplaceFound());
    EXPECT_EQ(f.Rows[0]->Name, "a Z alpha");
    EXPECT_EQ(e.FoundOffset, 3) << "the offset moves past the replacement";
}

TEST(TabFind, ReplaceOneByOneAsksEachTime)
{
    TabFindFixture f;
    f.Rows[4]->Name = "zeta beta";
    TSearchReplaceEngin& e = SearchReplaceEngin();
    e.FromCaret = false;
    f.Answer("beta", "B", 1);
    const size_t log = SilentLogText().size();
    f.Window->Perform(TabCmdReplace, 0, 0);
    EXPECT_EQ(f.Rows[1]->Name, "B");
    EXPECT_EQ(f.Rows[4]->Name, "zeta beta") << "one replacement without All";
    EXPECT_NE(SilentLogText().find("'beta'", log), std::string::npos) << "question 2675 asked";
    // Search next in replace mode replaces the next occurrence and pushes its own step.
    f.Window->Perform(TabCmdSearchNext, 0, 0);
    EXPECT_EQ(f.Rows[4]->Name, "zeta B");
    EXPECT_EQ(f.Data->GetUndoList()->Count(), 2);
}
