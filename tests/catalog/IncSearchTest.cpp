// The incremental search: row parts, letter case, all matches or the first, and Stop from an
// event handled while the search runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/IncSearch.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"

namespace {

class TIncSearchTestList : public TObject, public ICatIncSearchList {
public:
    explicit TIncSearchTestList(std::vector<std::string> Rows) : Rows(std::move(Rows)) {}
    bool GetNextSearchText(int32_t Index, int32_t& NextIndex, std::string& Text, TObject*& Entry) override
    {
        ++Asked;
        if (OnRow) OnRow(Index + 1);
        if (Index + 1 >= static_cast<int32_t>(Rows.size())) return false;
        NextIndex = Index + 1;
        Text = Rows[static_cast<size_t>(NextIndex)];
        Entry = this;
        return true;
    }
    std::vector<std::string> Rows;
    int Asked = 0;
    std::function<void(int32_t)> OnRow;
};

struct TIncSearchFound {
    std::string Part;
    int32_t Index;
    bool operator==(const TIncSearchFound&) const = default;
};

std::vector<TIncSearchFound> IncSearchRun(TIncSearchEngine& Engine, const std::string& Text, bool* Result = nullptr)
{
    std::vector<TIncSearchFound> found;
    Engine.OnFound = [&found](const std::string& Part, const std::string&, int32_t Index, TObject*) {
        found.push_back({Part, Index});
    };
    const bool r = Engine.Search(Text);
    if (Result) *Result = r;
    return found;
}

}  // namespace

TEST(IncSearch, FindsPartsOfRowsInTheirOwnLetterCase)
{
    TIncSearchTestList list({"ZAWÓR - Zawór kulowy", "", "PIPE|@||@|pompa|@|Pompa obiegowa", "GRZEJNIK - grzejnik"});
    TIncSearchEngine engine(&list);
    engine.FindAll = true;
    struct Case {
        const char* Text;
        bool CaseSensitive;
        std::vector<TIncSearchFound> Found;
    } cases[] = {
        {"zawór", false, {{"ZAWÓR - Zawór kulowy", 0}}},
        {"zawór", true, {}},
        {"pompa", false, {{"pompa", 2}, {"Pompa obiegowa", 2}}},
        {"Pompa", true, {{"Pompa obiegowa", 2}}},
        {"|@|", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        engine.CaseSensitive = c.CaseSensitive;
        bool result = false;
        EXPECT_EQ(IncSearchRun(engine, c.Text, &result), c.Found);
        EXPECT_EQ(result, !c.Found.empty());
    }
}

TEST(IncSearch, StopsAtTheFirstMatchUnlessAllAreAsked)
{
    TIncSearchTestList list({"alpha", "beta", "alphabet"});
    TIncSearchEngine engine(&list);
    EXPECT_EQ(IncSearchRun(engine, "ALPHA"), (std::vector<TIncSearchFound>{{"alpha", 0}}));
    EXPECT_EQ(list.Asked, 1);
    engine.FindAll = true;
    EXPECT_EQ(IncSearchRun(engine, "ALPHA"), (std::vector<TIncSearchFound>{{"alpha", 0}, {"alphabet", 2}}));

    TIncSearchTestList empty({});
    TIncSearchEngine onEmpty(&empty);
    bool result = true;
    EXPECT_TRUE(IncSearchRun(onEmpty, "a", &result).empty());
    EXPECT_FALSE(result);
    TObject plain;
    TIncSearchEngine noInterface(&plain);
    EXPECT_TRUE(IncSearchRun(noInterface, "a", &result).empty());
    EXPECT_FALSE(result);
}

TEST(IncSearch, StopFromAnEventHandledBetweenRowsEndsTheSearch)
{
    TIncSearchTestList list({"a1", "a2", "a3", "a4"});
    TIncSearchEngine engine(&list);
    engine.FindAll = true;
    TForm target(nullptr);
    // The stop arrives as a window message, handled inside the search's loop.
    target.OnClose = [&engine](TObject*, TCloseAction&) { engine.Stop(); };
    list.OnRow = [&target](int32_t Row) {
        if (Row == 1) PostMessage(&target, WM_CLOSE, 0, 0);
    };
    bool result = false;
    const std::vector<TIncSearchFound> found = IncSearchRun(engine, "a", &result);
    EXPECT_EQ(found, (std::vector<TIncSearchFound>{{"a1", 0}})) << "the row after the stop is not tested";
    EXPECT_TRUE(result);
    EXPECT_TRUE(engine.Stopped);
    // A new search starts afresh.
    list.OnRow = nullptr;
    EXPECT_EQ(IncSearchRun(engine, "a4"), (std::vector<TIncSearchFound>{{"a4", 3}}));
}
