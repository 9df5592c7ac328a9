// The main window's result tables over the loaded results: line counts, first lines only, the
// sort orders and what a change of the sort key does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/MainResultTables.h"
#include "catalog/CustomCat.h"
#include "results/ResultPipes.h"
#include "results/WNast.h"
#include "results/WOgol.h"
#include "results/WPompa.h"
#include "results/Wyniki.h"
#include "tables/Tab16.h"

namespace {

class MainResultTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = Wyniki;
        Wyniki = &results;
        tables = new TMainResultTables(&owner);
    }
    void TearDown() override { Wyniki = saved; }

    // A result pipe of the kind (true supply) with its type letter, riser and section.
    TDzialka* Pipe(bool supply, char type, int16_t riser, int32_t section)
    {
        std::unique_ptr<TDzialka> p;
        if (supply) {
            auto z = std::make_unique<TWPrzewodZ>();
            z->ObjectKind = okSupplyPipe;
            z->TypeLetter = type;
            p = std::move(z);
        } else {
            auto r = std::make_unique<TWPrzewodP>();
            r->ObjectKind = okReturnPipe;
            r->TypeLetter = type;
            p = std::move(r);
        }
        p->Designation = {riser, section};
        pipes.push_back(std::move(p));
        return pipes.back().get();
    }
    std::vector<std::string> Designations() const
    {
        std::vector<std::string> out;
        for (TDzialka* p : results.PipeLines) {
            auto* pipe = dynamic_cast<TPrzewod*>(p);
            out.push_back(std::string(1, pipe->TypeLetter) + (p->ObjectKind == okSupplyPipe ? "z" : "p") +
                          std::to_string(p->Designation.Number));
        }
        return out;
    }

    TComponent owner{nullptr};
    TWyniki results;
    TWyniki* saved = nullptr;
    TMainResultTables* tables = nullptr;
    std::vector<std::unique_ptr<TDzialka>> pipes;
};

TEST_F(MainResultTablesTest, GeneralResultsHave24LinesWhenCoolingAnd41Otherwise)
{
    EXPECT_EQ(tables->TD_WOgol->GetCount(), 0) << "no general results, no lines";
    results.General = std::make_unique<TWOgol>();
    results.Cooling = true;
    EXPECT_EQ(tables->TD_WOgol->GetCount(), 24);
    results.Cooling = false;
    EXPECT_EQ(tables->TD_WOgol->GetCount(), 41);
}

TEST_F(MainResultTablesTest, PipesSortByTypeThenKindThenDesignation)
{
    results.PipeLines = {Pipe(false, 'B', -1, -3), Pipe(true, 'B', -1, 7), Pipe(false, 'A', -1, -1),
                         Pipe(true, 'B', -1, 2), Pipe(true, 'A', -1, 5)};
    EXPECT_EQ(tables->TD_WPrz->GetCount(), 5) << "first lines only";
    tables->TabForm_WPrz->SetSortKey(1);
    EXPECT_EQ(Designations(), (std::vector<std::string>{"Az5", "Ap-1", "Bz2", "Bz7", "Bp-3"}));
    EXPECT_EQ(tables->Sorts, 1);

    // The same key again does not sort: an order changed meanwhile stays.
    std::swap(results.PipeLines[0], results.PipeLines[4]);
    tables->TabForm_WPrz->SetSortKey(1);
    EXPECT_EQ(tables->Sorts, 1);
    EXPECT_EQ(Designations().front(), "Bp-3");

    // By designation: the riser first, then the number by magnitude, supply before return.
    tables->TabForm_WPrz->SetSortKey(2);
    EXPECT_EQ(Designations(), (std::vector<std::string>{"Ap-1", "Bz2", "Bp-3", "Az5", "Bz7"}));
}

TEST_F(MainResultTablesTest, PipeComparisonKeys)
{
    TDzialka* a = Pipe(true, 'A', 1, 5);
    TDzialka* b = Pipe(true, 'A', 1, -5);
    TDzialka* c = Pipe(true, 'A', -1, 4);
    a->Flow = 0.2;
    b->Flow = 0.1;
    struct TCase {
        int32_t Key;
        TDzialka* Left;
        TDzialka* Right;
        int Expected;
    };
    const TCase cases[] = {
        {6, a, b, 1},  {6, b, a, -1}, {2, a, b, -1}, {2, a, c, -1}, {1, a, c, -1}, {0, a, a, 0},
    };
    for (const TCase& t : cases)
        EXPECT_EQ(TMainResultTables::ComparePipes(t.Key, *t.Left, *t.Right), t.Expected) << "key " << t.Key;
}

TEST_F(MainResultTablesTest, PumpsSortByTheChosenValue)
{
    for (double dp : {3000.0, 1000.0, 2000.0}) {
        auto pump = std::make_unique<TWPompa>();
        pump->DP = dp;
        pump->Section = {-1, static_cast<int32_t>(dp / 1000)};
        results.Pumps.push_back(std::move(pump));
    }
    EXPECT_EQ(tables->TD_WPompy->GetCount(), 3);
    tables->TabForm_WPompy->SetSortKey(1);
    EXPECT_EQ(results.Pumps[0]->DP, 1000);
    EXPECT_EQ(results.Pumps[2]->DP, 3000);
}

TEST_F(MainResultTablesTest, MaterialsHeadersShowTheCurrency)
{
    const std::string savedCurrency = CurrencyText;
    CurrencyText = "руб";
    TComponent other(nullptr);
    auto* withCurrency = new TMainResultTables(&other);
    for (TTabData16* data : {withCurrency->TD_WMRur, withCurrency->TD_WMGrz, withCurrency->TD_WMArm}) {
        ASSERT_EQ(data->GetHeaderLines().size(), 2u);
        EXPECT_NE(data->GetHeaderLines()[1].find("[руб]"), std::string::npos) << data->GetHeaderLines()[1];
        EXPECT_EQ(data->GetCount(), 0);
    }
    CurrencyText = savedCurrency;
}

} // namespace

namespace {

TEST_F(MainResultTablesTest, ResultWindowsShowTheTables)
{
    results.General = std::make_unique<TWOgol>();
    results.PipeLines = {Pipe(true, 'A', 1, 5), Pipe(false, 'A', 1, -5)};
    auto pump = std::make_unique<TWPompa>();
    pump->DP = 25000;
    pump->G = 0.4;
    pump->Section = {1, 1};
    results.Pumps.push_back(std::move(pump));
    const std::pair<TResultWindow, const char*> shown[] = {
        {TResultWindow::General, "general"}, {TResultWindow::Pipes, "pipes"}, {TResultWindow::Pumps, "pumps"},
        {TResultWindow::PipeMaterials, "pipe-materials"}};
    for (const auto& [kind, name] : shown) {
        TFWResult* window = tables->OpenTable(kind);
        ASSERT_NE(window, nullptr) << name;
        EXPECT_EQ(window->Tab_Ogol->GetTabData(), tables->SourceOf(kind)) << name;
        EXPECT_EQ(tables->OpenTable(kind), window) << name << ": an open window comes to the front";
        TBitmap shot(window->ClientWidth(), window->ClientHeight());
        window->PaintTo(shot);
        shot.SaveToFile(ScreenshotPath(std::string("app-result-table-") + name + ".png"));
        window->Close();
        Application->ProcessMessages();
    }
    EXPECT_EQ(tables->OpenTable(TResultWindow::Rooms), nullptr) << "a table these sources do not serve";
}

} // namespace

namespace {

TEST_F(MainResultTablesTest, PresetsSortByRoomThenDesignation)
{
    struct TPresetSpec {
        const char* Room;
        int32_t Section;
    };
    for (const TPresetSpec& spec : {TPresetSpec{"B", 3}, TPresetSpec{"A", 9}, TPresetSpec{"B", -2}, TPresetSpec{"A", 4}}) {
        auto preset = std::make_unique<TWNastawa>();
        preset->RoomText = spec.Room;
        preset->Pipe = Pipe(spec.Section > 0, 'A', -1, spec.Section);
        results.Presets.push_back(std::move(preset));
    }
    tables->TabForm_WNast->SetSortKey(2);
    std::vector<std::string> order;
    for (const auto& p : results.Presets) order.push_back(p->RoomText + std::to_string(p->Pipe->Designation.Number));
    EXPECT_EQ(order, (std::vector<std::string>{"A4", "A9", "B-2", "B3"}));
    EXPECT_EQ(tables->Sorts, 1);
}

} // namespace
