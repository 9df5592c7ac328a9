// The tables' search engine: options by default, finding in a line, and the dialogs' histories.
#include <gtest/gtest.h>

#include "foundation/SearchReplace.h"
#include "platform/rtl/Utf8.h"

namespace {
int32_t SearchReplaceFind(TSearchReplaceEngin& e, const std::string& line, int32_t start)
{
    return e.Find(Utf8Decode(line), start);
}
}  // namespace

TEST(SearchReplaceEngin, FindsInALineByTheOptions)
{
    TSearchReplaceEngin e;
    EXPECT_TRUE(e.FromCaret);
    EXPECT_FALSE(e.FromStart);
    e.SearchText = "ab";
    e.WordsOnly = true;
    // A match right after a column mark and a line code counts as a whole word.
    EXPECT_EQ(SearchReplaceFind(e, "x\xC2\xA6%Hab\xC2\xA6y", 0), 4);
    e.SearchText = "12";
    EXPECT_EQ(SearchReplaceFind(e, "A-12", 0), -1) << "'-' is a word character";
    e.WordsOnly = false;
    e.SearchText = "AB";
    EXPECT_EQ(SearchReplaceFind(e, "xxab", 0), 2);
    e.CASESens = true;
    EXPECT_EQ(SearchReplaceFind(e, "xxab", 0), -1);
    e.CASESens = false;
    e.SearchDown = false;
    e.BackwardAllowance = 1;
    EXPECT_EQ(SearchReplaceFind(e, "ab ab ab", 6), 3) << "the last one starting before 6";
    e.SearchText = " ";
    EXPECT_EQ(SearchReplaceFind(e, "ab ab", 5), -1) << "a blank search text finds nothing";
}

TEST(SearchReplaceEngin, DialogsKeepTheHistory)
{
    TSearchReplaceEngin e;
    int n = 0;
    SetSearchReplaceDialog([&n](TSearchReplaceEngin& engine, bool, const std::string&, TCustomJwField*) {
        engine.SearchText = "t" + std::to_string(n++ % 11);
        return 8;
    });
    for (int i = 0; i < 12; ++i) e.Replace("", nullptr);
    EXPECT_EQ(e.SearchHistory.size(), 10u);
    EXPECT_EQ(e.SearchHistory.front(), "t0") << "the twelfth text was the first again";
    EXPECT_TRUE(e.ReplaceAll);
    EXPECT_TRUE(e.ReplaceMode);
    SetSearchReplaceDialog(nullptr);
    EXPECT_EQ(e.Search("x"), 2) << "without dialogs: Cancel";
    EXPECT_TRUE(e.ReplaceMode) << "a cancelled dialog changes nothing";
}
