// The older find-and-replace engine and the older table's find, find next, replace and
// replace-all.
#include <gtest/gtest.h>

#include "foundation/FindRepl.h"
#include "controls/CommandMessages.h"
#include "controls/EditTestUtil.h"
#include "tables/Tab16.h"
#include "tables/Tab16TestUtil.h"
#include "tables/Tab16Undo.h"

namespace {

struct Tab16FindFixture : testing::Test {
    void SetUp() override { FindRepl() = TFindRepl{}; }
    void TearDown() override
    {
        SetFindReplDialog(nullptr);
        FindRepl() = TFindRepl{};
    }
    // The dialogs answer with these texts and the given result.
    void Answer(const std::string& search, const std::string& replace, int result)
    {
        SetFindReplDialog([=](TFindRepl& e, bool, const std::string&) {
            e.SearchText = search;
            e.ReplaceText = replace;
            e.Question = false;
            return result;
        });
    }
};

TEST(Tab16FindEngine, FindsInALine)
{
    struct TCase {
        const char* Label;
        const char* Search;
        std::u32string Line;
        int32_t Start;
        bool Down, Case, Words;
        int32_t Found;
    } cases[] = {
        {"whole word after a column mark and its code", "ab", U"x|%Hab|y", 0, true, false, true, 4},
        {"case ignored", "AB", U"xab", 0, true, false, false, 1},
        {"case kept", "AB", U"xab", 0, true, true, false, -1},
        {"the minus sign is part of a word", "12", U"A-12", 0, true, false, true, -1},
        {"a code at the start is skipped", "R", U"%Rabc", 0, true, true, false, -1},
        {"backwards: below the start less one", "ab", U"ab ab ab", 8, false, false, false, 6},
        {"backwards again", "ab", U"ab ab ab", 6, false, false, false, 3},
        {"backwards whole word", "ab", U"ab abc", 7, false, false, true, 0},
        {"Cyrillic case", "ПРИВЕТ", U"а привет", 0, true, false, false, 2},
        {"start past the end", "a", U"abc", 3, true, false, false, -1},
        {"blank search text", " ", U"a b", 0, true, false, false, -1},
    };
    for (const TCase& c : cases) {
        TFindRepl e;
        e.SearchText = c.Search;
        e.SearchDown = c.Down;
        e.SearchUp = !c.Down;
        e.CASESens = c.Case;
        e.WordsOnly = c.Words;
        EXPECT_EQ(e.SearchIn(c.Line, c.Start), c.Found) << c.Label;
    }
}

TEST(Tab16FindEngine, DialogsKeepTextsHistoriesAndModes)
{
    TFindRepl e;
    EXPECT_EQ(e.ExecuteFind("x"), 2) << "no dialog routine answers Cancel";
    std::string proposed;
    int result = 1;
    std::string next = "a";
    SetFindReplDialog([&](TFindRepl& en, bool, const std::string& p) {
        proposed = p;
        en.SearchText = next;
        en.ReplaceText = "r";
        return result;
    });
    e.SearchText = "last";
    e.ExecuteFind("   ");
    EXPECT_EQ(proposed, "last") << "a blank proposal offers the last search text";
    EXPECT_FALSE(e.ReplaceMode);
    for (int i = 0; i < 12; ++i) {
        next = "t" + std::to_string(i);
        e.ExecuteFind("p");
    }
    EXPECT_EQ(e.SearchHistory.size(), 10u) << "the oldest texts dropped";
    EXPECT_EQ(e.SearchHistory.back(), "t2");
    next = "t5";
    e.ExecuteFind("p");
    EXPECT_EQ(e.SearchHistory.front(), "t5");
    EXPECT_EQ(std::count(e.SearchHistory.begin(), e.SearchHistory.end(), "t5"), 1);
    result = 8;
    EXPECT_EQ(e.ExecuteReplace("p"), 8);
    EXPECT_TRUE(e.ReplaceMode);
    EXPECT_TRUE(e.ReplaceAll);
    result = 1;
    e.ExecuteReplace("p");
    EXPECT_FALSE(e.ReplaceAll);
    result = 2;
    e.ExecuteFind("p");
    EXPECT_TRUE(e.ReplaceMode) << "a cancelled dialog changes nothing";
    SetFindReplDialog(nullptr);
}

TEST_F(Tab16FindFixture, FindNextGoesOnAfterTheCaretInTheSameCell)
{
    TTab16Form f(5);
    f.Model.Rows[1][0] = "abab";
    f.Model.Rows[3][2] = "ab";
    f.Data->DataChanged();
    f.Tab->MoveCursor({0, 1}, true);
    ASSERT_NE(f.Tab->GetEditor(), nullptr);
    f.Tab->GetEditor()->SetCaret(1);
    FindRepl().SearchText = "ab";
    const size_t steps = static_cast<size_t>(f.Tab->GetUndo()->Count());
    f.Tab->Perform(CMD_FINDNEXT, 0, 0);
    EXPECT_EQ(FindRepl().FoundRow, 1);
    EXPECT_EQ(FindRepl().FoundCol, 0);
    EXPECT_EQ(FindRepl().FoundOffset, 2);
    ASSERT_NE(f.Tab->GetEditor(), nullptr);
    int a = 0, b = 0;
    f.Tab->GetEditor()->GetSelection(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 4);
    EXPECT_TRUE(f.Tab->GetEditor()->KeepSelection);
    EXPECT_EQ(static_cast<size_t>(f.Tab->GetUndo()->Count()), steps + 1) << "find next records the found cell";
    EXPECT_FALSE(FindRepl().FromCaret) << "restored after the search";
    f.Tab->Perform(CMD_FINDNEXT, 0, 0);
    EXPECT_EQ(f.Tab->GetCursor(), (TTabPos16{2, 3}));
    TLogWatch log;
    f.Tab->Perform(CMD_FINDNEXT, 0, 0);
    EXPECT_NE(log.Text().find("'ab' не был найден"), std::string::npos);
}

TEST_F(Tab16FindFixture, ColumnSelectionAndDirectionLimitTheSearch)
{
    TTab16Form f(6);
    f.Model.Rows[0][2] = "zz";
    f.Model.Rows[2][1] = "zz";
    f.Model.Rows[4][1] = "zz";
    f.Data->DataChanged();
    f.Tab->MoveCursor({1, 0}, true);
    TFindRepl& e = FindRepl();
    e.SearchText = "zz";
    e.Column = true;
    ASSERT_TRUE(f.Tab->FindNext());
    EXPECT_EQ(e.FoundRow, 2) << "the match in another column of the cursor row is not counted";
    e.Column = false;
    ASSERT_TRUE(f.Tab->FindNext());
    EXPECT_EQ(e.FoundRow, 0);
    EXPECT_EQ(e.FoundCol, 2);
    // Upwards from row 5.
    f.Tab->MoveCursor({0, 5}, true);
    e.SearchDown = false;
    e.SearchUp = true;
    e.FromCaret = true;
    ASSERT_TRUE(f.Tab->FindNext());
    EXPECT_EQ(e.FoundRow, 4);
    // Within a selection.
    f.Tab->Select({0, 1}, false);
    f.Tab->Select({2, 3}, true);
    e.SearchDown = true;
    e.SearchUp = false;
    e.Selection = true;
    ASSERT_TRUE(f.Tab->FindNext());
    EXPECT_EQ(e.FoundRow, 2);
    TLogWatch log;
    e.SearchText = "";
    EXPECT_FALSE(f.Tab->FindNext());
    EXPECT_NE(log.Text().find("Не введен ряд символов"), std::string::npos);
}

TEST_F(Tab16FindFixture, ReplaceChangesTheOccurrenceThatWasFound)
{
    TTab16Form f(4);
    f.Model.Rows[1][1] = "ab AB";
    f.Data->DataChanged();
    f.Tab->MoveCursor({0, 0}, true);
    TFindRepl& e = FindRepl();
    e.SearchText = "AB";
    e.ReplaceText = "X";
    e.ReplaceMode = true;
    e.Question = false;
    f.Tab->Perform(CMD_FINDNEXT, 0, 0);
    EXPECT_EQ(f.Model.Cell(1, 1), "X AB");
    f.Tab->Perform(CMD_FINDNEXT, 0, 0);
    EXPECT_EQ(f.Model.Cell(1, 1), "X X");
    EXPECT_TRUE(f.Data->Modified);
}

TEST_F(Tab16FindFixture, ReplaceAllPassesOncePerOccurrenceAndUndoes)
{
    for (const bool down : {true, false}) {
        SCOPED_TRACE(down ? "down" : "up");
        FindRepl() = TFindRepl{};
        FindRepl().SearchDown = down;
        FindRepl().SearchUp = !down;
        TTab16Form f(4);
        f.Model.Rows[1][1] = "xx yy xx";
        f.Model.Rows[3][0] = "xx";
        f.Data->DataChanged();
        f.Tab->MoveCursor({0, 0}, true);
        Answer("xx", "z", 8);
        f.Tab->Perform(CMD_REPLACE, 0, 0);
        EXPECT_EQ(f.Model.Cell(1, 1), "z yy z");
        EXPECT_EQ(f.Model.Cell(3, 0), "z");
        f.Tab->Perform(CMD_UNDO, 0, 0);
        EXPECT_EQ(f.Model.Cell(1, 1), "xx yy xx");
        EXPECT_EQ(f.Model.Cell(3, 0), "xx");
    }
}

TEST_F(Tab16FindFixture, ReplaceWithTheSearchTextInsideDoesNotLoop)
{
    TTab16Form f(3);
    f.Model.Rows[0][1] = "a";
    f.Data->DataChanged();
    f.Tab->MoveCursor({0, 0}, true);
    Answer("a", "aa", 8);
    f.Tab->Perform(CMD_REPLACE, 0, 0);
    EXPECT_EQ(f.Model.Cell(0, 1), "aa");
}

TEST_F(Tab16FindFixture, RefusedReplacementStopsAndReadOnlyNeverReplaces)
{
    TTab16Form f(4);
    f.Model.Rows[1][1] = "xx yy xx";
    f.Model.Refused = {"z yy xx"};
    f.Data->DataChanged();
    f.Tab->MoveCursor({0, 0}, true);
    Answer("xx", "z", 8);
    TLogWatch log;
    f.Tab->Perform(CMD_REPLACE, 0, 0);
    EXPECT_EQ(f.Model.Cell(1, 1), "xx yy xx");
    EXPECT_NE(log.Text().find("Команда замены привела"), std::string::npos);

    f.Tab->ReadOnly = true;
    FindRepl().ReplaceMode = true;
    f.Model.Refused.clear();
    f.Tab->MoveCursor({0, 0}, true);
    f.Tab->Perform(CMD_FINDNEXT, 0, 0);
    EXPECT_EQ(f.Model.Cell(1, 1), "xx yy xx");
    EXPECT_FALSE(FindRepl().ReplaceMode);
    EXPECT_EQ(FindRepl().FoundRow, 1);
}

} // namespace
