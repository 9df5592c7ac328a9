// The main window's result tables over the loaded results: line counts, first lines only, the
// sort orders and what a change of the sort key does.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/MainResultTables.h"
#include "calc/Obieg.h"
#include "datafw/CustomCat.h"
#include "catalog16/DKGrzPodl.h"
#include "catalog16/DztPreset.h"
#include "tables/Katalog.h"
#include "common/TestUtil.h"
#include "common/TestValveItem.h"
#include "controls/GroupBtn.h"
#include "controls/GroupBtn16.h"
#include "drawing16/Layer16.h"
#include "foundation/ObjStream16.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Utf8.h"
#include "results/DMHv16_32Server.h"
#include "model/ResultFormats.h"
#include "model/WArm.h"
#include "model/WGrzPodl.h"
#include "model/WGrzejnik.h"
#include "model/WObieg.h"
#include "model/WOdbInny.h"
#include "model/WPom.h"
#include "tables/Tab16Interface.h"
#include "results/ResultPipes.h"
#include "model/WNast.h"
#include "model/WOgol.h"
#include "model/WPompa.h"
#include "model/Wyniki.h"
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
    TTestValveItem valve("TV-15");
    results.PipeLines.front()->VolumeFlow = 0.36;
    results.Presets.push_back(TWNastawa::CreateFromPipeData(valve, "K1", *results.PipeLines.front()));
    const std::pair<TResultWindow, const char*> shown[] = {
        {TResultWindow::General, "general"},
        {TResultWindow::Pipes, "pipes"},
        {TResultWindow::Presets, "presets"},
        {TResultWindow::Pumps, "pumps"},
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
    EXPECT_EQ(tables->OpenTable(TResultWindow::Equipment), nullptr) << "a table these sources do not serve";
    results.Presets.clear();
}

} // namespace

namespace {

TEST_F(MainResultTablesTest, PresetsSortByRoomThenDesignation)
{
    struct TPresetCase {
        const char* Room;
        int32_t Section;
    };
    for (const TPresetCase& row : {TPresetCase{"B", 3}, TPresetCase{"A", 9}, TPresetCase{"B", -2}, TPresetCase{"A", 4}}) {
        auto preset = std::make_unique<TWNastawa>();
        preset->RoomText = row.Room;
        preset->Pipe = Pipe(row.Section > 0, 'A', -1, row.Section);
        results.Presets.push_back(std::move(preset));
    }
    tables->TabForm_WNast->SetSortKey(2);
    std::vector<std::string> order;
    for (const auto& p : results.Presets) order.push_back(p->RoomText + std::to_string(p->Pipe->Designation.Number));
    EXPECT_EQ(order, (std::vector<std::string>{"A4", "A9", "B-2", "B3"}));
    EXPECT_EQ(tables->Sorts, 1);
}

} // namespace

namespace {

// The result objects of a results picture: rooms with their heaters, radiators, floor heaters and
// other receivers, with circuits, fittings and floor-heating constructions beside it.
class MainResultObjectTablesTest : public MainResultTablesTest {
protected:
    void SetUp() override
    {
        MainResultTablesTest::SetUp();
        picture = doc.Pictures.front().get();
        results.Picture = picture;
    }
    void TearDown() override
    {
        // The rooms forget the heaters before the picture frees either.
        for (TWPom* room : rooms) room->Receivers.clear();
        MainResultTablesTest::TearDown();
    }

    TWPom* Room(const char* symbol, int16_t temperature)
    {
        auto* room = new TWPom;
        room->Symbol = symbol;
        room->DesignTemperature = temperature;
        room->HeatLoss = 1000;
        picture->RoomList->Insert(room);
        rooms.push_back(room);
        return room;
    }
    TWGrzejnik* Radiator(int32_t section, const char* room, const char* symbol)
    {
        auto* r = new TWGrzejnik;
        r->Designation = {1, section};
        r->RoomName = room;
        r->DisplaySymbol = symbol;
        EXPECT_TRUE(picture->TypedLayer(hvlayer::Radiators)->AddObject(r));
        return r;
    }
    TWOdbInny* Receiver(int32_t section, int32_t output, const char* description)
    {
        auto* r = new TWOdbInny;
        r->Designation = {1, section};
        r->HeatOutput = output;
        r->Description = description;
        EXPECT_TRUE(picture->TypedLayer(hvlayer::OtherReceivers)->AddObject(r));
        return r;
    }
    // The rows of the table as its source gives them.
    static std::vector<std::string> Rows(TTabData16* data)
    {
        std::vector<std::string> rows;
        for (int32_t i = 0; i < data->GetCount(); ++i) {
            std::string line;
            data->OnGetLine(data, i, line);
            rows.push_back(line);
        }
        return rows;
    }
    // The rows reduced to whether each holds the text, in row order.
    static std::vector<int> Holding(TTabData16* data, const std::vector<std::string>& texts)
    {
        std::vector<int> out;
        for (const std::string& row : Rows(data))
            for (size_t i = 0; i < texts.size(); ++i)
                if (row.find(texts[i]) != std::string::npos) {
                    out.push_back(static_cast<int>(i));
                    break;
                }
        return out;
    }

    TDane doc;
    THvVectPicture* picture = nullptr;
    std::vector<TWPom*> rooms;
};

TEST_F(MainResultObjectTablesTest, RoomsShowTheirHeatersOnceFirstLinesOnlyIsOff)
{
    TWPom* kitchen = Room("K1", 20);
    Room("B1", 24);
    TWGrzejnik* a = Radiator(3, "K1", "RAD-A");
    TWGrzejnik* b = Radiator(4, "K1", "RAD-B");
    kitchen->Receivers = {a, b};

    EXPECT_EQ(tables->TD_WPom->GetCount(), 2) << "first lines only";
    tables->TabForm_WPom->SetFirstLineOnly(false);
    // By symbol, each room followed by its heaters.
    EXPECT_EQ(Holding(tables->TD_WPom, {"K1", "B1", "RAD-A", "RAD-B"}), (std::vector<int>{1, 0, 2, 3}));
    int32_t together = 0;
    tables->TD_WPom->OnGetMinPrnLines(1, together);
    EXPECT_EQ(together, 3) << "a room stays on one page with its heaters";

    // By temperature; the twin keeps its own order.
    tables->TabForm_WPom->SetSortKey(1);
    EXPECT_EQ(Holding(tables->TD_WPom, {"K1", "B1", "RAD-A", "RAD-B"}), (std::vector<int>{0, 2, 3, 1}));
    EXPECT_EQ(Holding(tables->TD_WPom_Rozw, {"K1", "B1"}), (std::vector<int>{1, 0}));
}

TEST_F(MainResultObjectTablesTest, RadiatorsOfOneNumberSortByCatalogThenRoomSymbol)
{
    Radiator(7, "R2", "RAD-B");
    Radiator(7, "R2", "RAD-A");
    Radiator(7, "R1", "RAD-B");
    Radiator(2, "R9", "RAD-Z");
    EXPECT_EQ(tables->TD_WGrz->GetCount(), 4) << "every line: one each outside the circuit table";
    tables->TabForm_WGrz->SetSortKey(1);
    tables->TabForm_WGrz->SetSortKey(0);
    const std::vector<std::string> rows = Rows(tables->TD_WGrz);
    ASSERT_EQ(rows.size(), 4u);
    const std::pair<const char*, const char*> expected[] = {{"R9", "RAD-Z"}, {"R2", "RAD-A"}, {"R1", "RAD-B"}, {"R2", "RAD-B"}};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_NE(rows[i].find(expected[i].first), std::string::npos) << i << ": " << rows[i];
        EXPECT_NE(rows[i].find(expected[i].second), std::string::npos) << i << ": " << rows[i];
    }
    EXPECT_EQ(tables->Sorts, 2);
}

// The circuits' sort dialog, answered by clicks: the chosen key sorts the circuits and reaches the
// drawing window's table; "Отмена" leaves both.
TEST_F(MainResultTablesTest, CircuitsSortByTheKeyClickedInTheirDialog)
{
    results.Circuits = std::make_unique<TObiegi>();
    for (double excess : {300.0, 100.0, 200.0}) {
        auto* c = new TWObieg;
        c->CircuitLength = 400 - excess;
        c->Excess = excess;
        results.Circuits->Insert(c);
    }
    results.ResetMarks();
    auto excesses = [this] {
        std::vector<double> out;
        for (int32_t i = 0; i < results.Circuits->GetCount(); ++i)
            out.push_back(dynamic_cast<TWObieg*>(results.Circuits->Circuit(i))->Excess);
        return out;
    };
    auto click = [](TWinControl* control) {
        const TPoint at{6, control->GetHeight() / 2};
        SendMouseEvent(control, WM_LBUTTONDOWN, at, ssLeft);
        SendMouseEvent(control, WM_LBUTTONUP, at);
    };
    struct TCase {
        int Item;       // the key clicked
        bool Ok;        // closed by "Ok" (else "Отмена")
        int32_t Key;    // the key both formats hold after
        std::vector<double> Order;
    };
    const TCase cases[] = {{4, true, 4, {100, 200, 300}}, {1, false, 4, {100, 200, 300}}, {1, true, 1, {300, 200, 100}}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Item);
        int offered = 0;
        std::string caption;
        TTimer timer(nullptr);
        timer.SetInterval(5);
        timer.OnTimer = [&](TObject*) {
            for (int i = 0; i < Screen->FormCount(); ++i) {
                auto* dlg = dynamic_cast<TFWResSort*>(Screen->Forms(i));
                if (!dlg || !dlg->GetVisible()) continue;
                timer.SetEnabled(false);
                caption = dlg->GetCaption();
                offered = dlg->RadioGroup->ItemCount();
                click(dlg->RadioGroup->Item(c.Item));
                EXPECT_EQ(dlg->RadioGroup->GetItemIndex(), c.Item);
                const TPoint at{dlg->Btn_Ok->GetWidth() / 2, dlg->Btn_Ok->GetHeight() / 2};
                TButton* button = c.Ok ? dlg->Btn_Ok : dlg->Btn_Cancel;
                SendMouseEvent(button, WM_LBUTTONDOWN, at, ssLeft);
                SendMouseEvent(button, WM_LBUTTONUP, at);
            }
        };
        tables->TabForm_WObi->DoEditFormat(4);
        EXPECT_EQ(caption, "Сортировка циркуляционных колец");
        EXPECT_EQ(offered, 5);
        EXPECT_EQ(tables->TabForm_WObi->GetSortKey(), c.Key);
        EXPECT_EQ(tables->TabForm_WObiRozw->GetSortKey(), c.Key);
        EXPECT_EQ(excesses(), c.Order);
    }
}

TEST_F(MainResultObjectTablesTest, OtherReceiversSortByOutputTiesByNumberThenDescription)
{
    Receiver(5, 900, "boiler");
    Receiver(2, 300, "zeta");
    Receiver(2, 300, "alpha");
    Receiver(1, 1200, "dryer");
    tables->TabForm_WOdb->SetSortKey(1);
    EXPECT_EQ(Holding(tables->TD_WInneOdb, {"alpha", "zeta", "boiler", "dryer"}), (std::vector<int>{0, 1, 2, 3}));
    // New results are taken in their own order and sorted by the key chosen.
    Receiver(3, 100, "first");
    EXPECT_EQ(Holding(tables->TD_WInneOdb, {"first", "alpha"}).front(), 0);
    EXPECT_EQ(tables->TD_WInneOdb->GetCount(), 5);
}

TEST_F(MainResultObjectTablesTest, CircuitsSortInTheResultsAndFittingsByKv)
{
    results.Circuits = std::make_unique<TObiegi>();
    for (double length : {30.0, 10.0, 20.0}) {
        auto* c = new TWObieg;
        c->CircuitLength = length;
        results.Circuits->Insert(c);
    }
    results.ResetMarks();
    EXPECT_EQ(tables->TD_WObieg->GetCount(), results.Circuits->GetLineCount());
    EXPECT_GT(tables->TD_WObieg->GetCount(), 0);
    tables->TabForm_WObi->SetSortKey(1);
    std::vector<double> lengths;
    for (int32_t i = 0; i < results.Circuits->GetCount(); ++i)
        lengths.push_back(dynamic_cast<TWObieg*>(results.Circuits->Circuit(i))->CircuitLength);
    EXPECT_EQ(lengths, (std::vector<double>{10, 20, 30}));

    std::vector<std::unique_ptr<TWArmObject>> fittings;
    for (double kv : {2.5, 0.5, 1.5}) {
        fittings.push_back(std::make_unique<TWArmObject>());
        fittings.back()->Kv = kv;
        results.FittingLines.push_back(fittings.back().get());
    }
    EXPECT_EQ(tables->TD_WArm_Rozw->GetCount(), 3);
    EXPECT_EQ(TMainResultTables::CompareFittings(8, *fittings[1], *fittings[0]), -1);
    EXPECT_EQ(TMainResultTables::CompareFittings(8, *fittings[0], *fittings[0]), 0);
    results.FittingLines.clear();
}

TEST_F(MainResultObjectTablesTest, ResultsJustReadTakeTheKeysTheFormatsHold)
{
    // The keys were chosen while other results were shown.
    tables->TabForm_WPrz->SetSortKey(1);
    tables->TabForm_WObi->SetSortKey(1);
    tables->TabForm_WNast->SetSortKey(2);
    results.PipeLines = {Pipe(false, 'B', -1, -3), Pipe(true, 'B', -1, 7), Pipe(true, 'A', -1, 5)};
    results.Circuits = std::make_unique<TObiegi>();
    for (double length : {30.0, 10.0, 20.0}) {
        auto* c = new TWObieg;
        c->CircuitLength = length;
        results.Circuits->Insert(c);
    }
    for (const char* room : {"B", "A"}) {
        auto preset = std::make_unique<TWNastawa>();
        preset->RoomText = room;
        preset->Pipe = Pipe(true, 'A', -1, 1);
        results.Presets.push_back(std::move(preset));
    }
    // A format read from a file holds its key without telling the table.
    TObjectStream16 bytes;
    const uint8_t byOutput[13] = {0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    bytes.WriteBuffer(byOutput, sizeof byOutput);
    bytes.SetPosition(0);
    tables->TabForm_WOdb->Load(bytes);
    Receiver(1, 900, "boiler");
    Receiver(5, 300, "zeta");
    EXPECT_EQ(Holding(tables->TD_WInneOdb, {"zeta", "boiler"}), (std::vector<int>{0, 1})) << "by output, not by number";

    tables->SortLoadedResults();
    EXPECT_EQ(Designations(), (std::vector<std::string>{"Az5", "Bz7", "Bp-3"}));
    std::vector<double> lengths;
    for (int32_t i = 0; i < results.Circuits->GetCount(); ++i)
        lengths.push_back(dynamic_cast<TWObieg*>(results.Circuits->Circuit(i))->CircuitLength);
    EXPECT_EQ(lengths, (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(results.Presets.front()->RoomText, "A");
    EXPECT_EQ(tables->TD_WObieg->GetCount(), results.Circuits->GetLineCount()) << "the circuits counted in their order";
    EXPECT_GT(tables->TD_WObieg->GetCount(), 0);
}

// Keys 4 and 5 of the fittings' and presets' sorts: the preset, then the valve authority, of the
// catalog data the fitting or preset line works with.
TEST_F(MainResultObjectTablesTest, FittingsAndPresetsSortByPresetAndAuthority)
{
    TDKRKvDzt valve;
    valve.Symbol = "V";
    struct TData {
        double Setting, Authority;
    };
    const TData values[] = {{3.5, 0.2}, {1.0, 0.6}, {2.0, 0.4}};
    std::vector<std::unique_ptr<TDKRKvDztDat>> data;
    std::vector<std::unique_ptr<TWArmObject>> fittings;
    std::vector<std::unique_ptr<TWNastawa>> presets;
    for (const TData& v : values) {
        data.push_back(std::make_unique<TDKRKvDztDat>(valve));
        data.back()->Setting = v.Setting;
        data.back()->Authority = v.Authority;
        fittings.push_back(std::make_unique<TWArmObject>());
        fittings.back()->AssignedItem = data.back().get();
        presets.push_back(std::make_unique<TWNastawa>());
        presets.back()->Data = data.back().get();
    }
    // {key, first, second, answer}
    const int cases[][4] = {{4, 0, 1, 1}, {4, 1, 2, -1}, {5, 0, 1, -1}, {5, 1, 2, 1}, {4, 2, 2, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(TMainResultTables::CompareFittings(c[0], *fittings[static_cast<size_t>(c[1])],
                                                     *fittings[static_cast<size_t>(c[2])]), c[3])
            << "fittings key " << c[0] << ": " << c[1] << " against " << c[2];
        EXPECT_EQ(TMainResultTables::ComparePresets(c[0], *presets[static_cast<size_t>(c[1])],
                                                    *presets[static_cast<size_t>(c[2])]), c[3])
            << "presets key " << c[0] << ": " << c[1] << " against " << c[2];
    }
}

TEST_F(MainResultObjectTablesTest, ConstructionsFirstLinesOnlyShowTheUsedOnes)
{
    results.FloorHeatingCat = std::make_unique<TKatalog>(10, 0, nullptr);
    for (const char* symbol : {"FH-1", "FH-2", "FH-3"}) {
        auto* c = new TWDKGrzPodl;
        c->SetSymbol(symbol);
        if (std::string(symbol) != "FH-2") c->Flags |= TWGrzPodl::ConstructionUsed;
        results.FloorHeatingCat->Insert(c);
    }
    EXPECT_EQ(Holding(tables->TD_WDKGrzPodl, {"FH-1", "FH-2", "FH-3"}), (std::vector<int>{0, 2}));
    tables->TabForm_WDKGrzPodl->SetFirstLineOnly(false);
    EXPECT_EQ(Holding(tables->TD_WDKGrzPodl, {"FH-1", "FH-2", "FH-3"}), (std::vector<int>{0, 1, 2}));
}

TEST_F(MainResultObjectTablesTest, ThePrintServerPrintsTheTablesWithTheirColumns)
{
    Room("K1", 20);
    Room("B1", 24);
    TDM_Hv16_32Server& server = DM_Hv16_32Server();
    ASSERT_EQ(server.TD_WPom->GetTabData16(), tables->TD_WPom);
    EXPECT_EQ(server.TD_WPom->GetCount(), 2);
    std::string line;
    server.TD_WPom->GetLine(1, line);
    EXPECT_NE(line.find("K1"), std::string::npos) << "the rows in the table's order: " << line;

    // Opened or new project: the server shows the formats' columns, none counting as the first;
    // radiators and floor heating show every line at first, and then every column prints.
    struct TCase {
        TTabFormat16* Format;
        TTabData16Interface* Print;
        int32_t Mask;
        int64_t Printed;
    };
    const TCase cases[] = {{tables->TabForm_WPom, server.TD_WPom, 0x5, 0x5},
                           {tables->TabForm_WPrz, server.TD_WPrz, 0, 1},
                           {tables->TabForm_WPompy, server.TD_WPompy, 0x3, 0x3},
                           {tables->TabForm_WNast, server.TD_WNast, 0x10, 0x10},
                           {tables->TabForm_WOdb, server.TD_WInneOdb, 0x81, 0x81},
                           {tables->TabForm_WGrz, server.TD_WGrz, 0x0FFFFFFF, EveryColumnMask},
                           {tables->TabForm_WGrzPodl, server.TD_WGrzPodl, 0x2, EveryColumnMask}};
    for (const TCase& c : cases) c.Format->SetColMask(c.Mask);
    tables->SetResultColumnMasks();
    for (const TCase& c : cases) EXPECT_EQ(c.Print->ColMask, c.Printed) << "mask " << c.Mask;
    for (const TCase& c : cases) c.Format->SetColMask(0x0FFFFFFF);
    tables->SetResultColumnMasks();
}

TEST_F(MainResultObjectTablesTest, TheRoomsFormatDialogShowsHeaterLinesAndPrintsItsColumns)
{
    TWPom* kitchen = Room("K1", 20);
    kitchen->Receivers = {Radiator(3, "K1", "RAD-A")};
    size_t step = 0;
    TTimer timer(nullptr);
    timer.SetInterval(5);
    timer.OnTimer = [&](TObject*) {
        for (int i = 0; i < Screen->FormCount(); ++i) {
            auto* dlg = dynamic_cast<TFWPomFormat*>(Screen->Forms(i));
            if (!dlg || !dlg->GetVisible()) continue;
            if (step++ == 0) {
                EXPECT_FALSE(dlg->CB_ShowGrzLines->GetChecked()) << "first lines only: the box is clear";
                dlg->CheckBoxGroup->SetValue(0x3);
                dlg->CB_ShowGrzLines->SetChecked(true);
                dlg->Btn_Ok->Click();
            } else {
                dlg->SetModalResult(mrCancel);
            }
        }
    };
    tables->TabForm_WPom->DoEditFormat(2);
    EXPECT_EQ(tables->TD_WPom->GetCount(), 2) << "the room and its radiator";
    EXPECT_EQ(tables->TD_WPom_Rozw->GetCount(), 2) << "the twin too";
    EXPECT_EQ(tables->TabForm_WPom->GetColMask(), 0x3);
    EXPECT_EQ(DM_Hv16_32Server().TD_WPom->ColMask, EveryColumnMask)
        << "with the heater lines shown every column prints, as the lines have them";
    tables->TabForm_WPom->SetColMask(0x0FFFFFFF);
    tables->TabForm_WPom->SetFirstLineOnly(true);
    tables->SetResultColumnMasks();
}

// The print server's header shows the columns its lines show: the chosen ones with first lines
// only, every column with every line (the older table masks no line then).
TEST_F(MainResultObjectTablesTest, PrintedHeaderFollowsTheLinesMode)
{
    TWPom* kitchen = Room("K1", 20);
    kitchen->Receivers = {Radiator(3, "K1", "RAD-A")};
    TTabData16Interface& print = *DM_Hv16_32Server().TD_WPom;
    auto separators = [](const std::string& text) {
        size_t n = 0;
        for (char32_t c : Utf8Decode(text)) n += c == U'\u00A6';
        return n;
    };
    struct TCase {
        bool FirstOnly;
        int32_t Mask;
        int64_t Printed;
    };
    for (const TCase& c : {TCase{true, 0x5, 0x5}, TCase{false, 0x5, EveryColumnMask}}) {
        SCOPED_TRACE(c.FirstOnly);
        tables->TabForm_WPom->SetFirstLineOnly(c.FirstOnly);
        tables->TabForm_WPom->SetColMask(c.Mask);
        tables->SetResultColumnMasks();
        EXPECT_EQ(print.ColMask, c.Printed);
        std::string header, line;
        print.GetHeaderLineText(0, header);
        print.GetLine(0, line);
        ASSERT_NE(line.find("K1"), std::string::npos) << line;
        EXPECT_EQ(separators(line), separators(header)) << header << "\n" << line;
    }
    tables->TabForm_WPom->SetColMask(0x0FFFFFFF);
    tables->TabForm_WPom->SetFirstLineOnly(true);
    tables->SetResultColumnMasks();
}

// Where the separators of a shown line (or header line) stand, in characters, with the cell codes
// ("%R", "%H" ...) left out as the table leaves them out.
std::vector<size_t> SeparatorPlaces(const std::string& text)
{
    std::vector<size_t> out;
    const std::u32string wide = Utf8Decode(text);
    size_t shown = 0;
    for (size_t i = 0; i < wide.size(); ++i) {
        if (wide[i] == U'%' && i + 1 < wide.size() && wide[i + 1] != U'%' && (i == 0 || wide[i - 1] == TabSep16)) {
            ++i;
            continue;
        }
        if (wide[i] == TabSep16) out.push_back(shown);
        ++shown;
    }
    out.push_back(shown);
    return out;
}

// Each header column stands over its lines' column, with every column and with some hidden in the
// first-lines mode (the table cuts hidden columns out of header and lines by the header's widths):
// every header separator falls on a separator of the line, and both end together.
TEST_F(MainResultObjectTablesTest, HeadersStandOverTheirLinesColumns)
{
    TWPom* kitchen = Room("K1", 21);
    kitchen->QGains = 150;
    kitchen->QHeaters = 900;
    Receiver(2, 300, "dryer");
    results.PipeLines = {Pipe(true, 'A', 1, 5)};
    auto pump = std::make_unique<TWPompa>();
    pump->DP = 25000;
    pump->Section = {1, 1};
    results.Pumps.push_back(std::move(pump));
    struct TCase {
        const char* Name;
        TTabData16* Data;
        TTabFormat16* Format;
        int32_t Mask;
        const char* Kept;    // a value of a column the mask keeps
        const char* Hidden;  // and one of a column it hides
    };
    const TCase cases[] = {
        {"rooms", tables->TD_WPom, tables->TabForm_WPom, 0x0FFFFFFF, "K1", nullptr},
        {"rooms", tables->TD_WPom, tables->TabForm_WPom, 0x15, "1000", "  21  "},
        {"rooms, twin", tables->TD_WPom_Rozw, tables->TabForm_WPomRozw, 0x62, "21", "1000"},
        {"other receivers", tables->TD_WInneOdb, tables->TabForm_WOdb, 0x0FFFFFFF, "dryer", nullptr},
        {"other receivers", tables->TD_WInneOdb, tables->TabForm_WOdb, 0x81, "dryer", "300"},
        {"pipes", tables->TD_WPrz, tables->TabForm_WPrz, 0x0FFFFFFF, "A", nullptr},
        {"pipes", tables->TD_WPrz, tables->TabForm_WPrz, 0x6, " A ", nullptr},
        {"pumps", tables->TD_WPompy, tables->TabForm_WPompy, 0x0FFFFFFF, "25000", nullptr},
        {"pumps", tables->TD_WPompy, tables->TabForm_WPompy, 0x1, "1", "25000"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " mask " + std::to_string(c.Mask));
        ASSERT_TRUE(c.Format->GetFirstLineOnly());
        c.Format->SetColMask(c.Mask);
        ASSERT_GT(c.Data->GetCount(), 0);
        const std::string line = c.Data->GetLine(0);
        for (int32_t h = 0; h < 2; ++h) {
            const std::string header = c.Data->GetHeaderLine(h);
            const std::vector<size_t> lineSeps = SeparatorPlaces(line), headerSeps = SeparatorPlaces(header);
            for (size_t at : headerSeps)
                EXPECT_NE(std::find(lineSeps.begin(), lineSeps.end(), at), lineSeps.end())
                    << "header column ends at " << at << "\n" << header << "\n" << line;
            EXPECT_EQ(headerSeps.back(), lineSeps.back()) << header << "\n" << line;
        }
        EXPECT_NE(line.find(c.Kept), std::string::npos) << line;
        if (c.Hidden) { EXPECT_EQ(line.find(c.Hidden), std::string::npos) << line; }
        c.Format->SetColMask(0x0FFFFFFF);
    }
}

// A result object picked on the results drawing puts the cursor of the window showing its table
// on its first line, in the table's own order; a table not listing it stays.
TEST_F(MainResultObjectTablesTest, APickedObjectMovesItsTablesToItsFirstLine)
{
    Room("K1", 20);
    TWPom* bath = Room("B1", 24);
    auto* bathRectangle = new TWPomObject;
    ASSERT_TRUE(picture->TypedLayer(hvlayer::Rooms)->AddObject(bathRectangle));
    bath->AddRoomObject(bathRectangle);
    Radiator(7, "R2", "RAD-B");
    TWGrzejnik* picked = Radiator(2, "R9", "RAD-Z");
    Radiator(9, "R1", "RAD-C");
    results.PipeLines = {Pipe(true, 'A', -1, 1), Pipe(true, 'A', -1, 2), Pipe(true, 'A', -1, 3)};
    tables->TabForm_WGrz->SetSortKey(1);
    tables->TabForm_WGrz->SetSortKey(0);
    const int32_t row = tables->FirstRowOf(tables->TD_WGrz, *picked);
    ASSERT_GE(row, 0);
    EXPECT_NE(Rows(tables->TD_WGrz)[static_cast<size_t>(row)].find("RAD-Z"), std::string::npos);
    EXPECT_EQ(tables->FirstRowOf(tables->TD_WPrz, *picked), -1);
    EXPECT_EQ(tables->FirstRowOf(tables->TD_WPrz, *results.PipeLines[2]), 2);

    struct TCase {
        TResultWindow Window;
        int32_t Tab;
        TGraphObject16* Object;
        int32_t Row;
    };
    const TCase cases[] = {{TResultWindow::Radiators, RadiatorsResultTab, picked, row},
                           {TResultWindow::Pipes, PipesResultTab, results.PipeLines[2], 2},
                           // By symbol: B1 before K1; the rectangle stands for its room.
                           {TResultWindow::Rooms, RoomsResultTab, bathRectangle, 0}};
    for (const TCase& c : cases) {
        TFWResult* window = tables->OpenTable(c.Window);
        ASSERT_NE(window, nullptr);
        auto* tab = static_cast<TTab16*>(window->Tab_Ogol);
        const int32_t before = tab->GetCursor().Row;
        // A table of another tab does not move.
        tables->GotoObject(FloorHeatingResultTab, *c.Object);
        EXPECT_EQ(tab->GetCursor().Row, before);
        tables->GotoObject(c.Tab, *c.Object);
        EXPECT_EQ(tab->GetCursor().Row, c.Row);
        window->Close();
        Application->ProcessMessages();
    }
}

TEST_F(MainResultObjectTablesTest, ResultWindowsShowTheObjectTables)
{
    TWPom* kitchen = Room("K1", 20);
    Room("B1", 24);
    kitchen->Receivers = {Radiator(3, "K1", "RAD-A"), Radiator(4, "K1", "RAD-B")};
    Receiver(5, 900, "boiler");
    auto* floor = new TWGrzPodl;
    floor->Designation = {1, 6};
    floor->RoomName = "B1";
    floor->ConstructionSymbol = "FH-1";
    EXPECT_TRUE(picture->TypedLayer(hvlayer::FloorHeating)->AddObject(floor));
    results.FloorHeatingCat = std::make_unique<TKatalog>(10, 0, nullptr);
    auto* construction = new TWDKGrzPodl;
    construction->SetSymbol("FH-1");
    construction->Flags |= TWGrzPodl::ConstructionUsed;
    results.FloorHeatingCat->Insert(construction);
    results.Circuits = std::make_unique<TObiegi>();
    results.Circuits->Insert(new TWObieg);
    results.ResetMarks();
    tables->TabForm_WPom->SetFirstLineOnly(false);
    const std::pair<TResultWindow, const char*> shown[] = {
        {TResultWindow::Rooms, "rooms"},
        {TResultWindow::Radiators, "radiators"},
        {TResultWindow::FloorHeating, "floor-heating"},
        {TResultWindow::FloorConstructions, "floor-constructions"},
        {TResultWindow::OtherReceivers, "other-receivers"},
        {TResultWindow::Circuits, "circuits"}};
    for (const auto& [kind, name] : shown) {
        TFWResult* window = tables->OpenTable(kind);
        ASSERT_NE(window, nullptr) << name;
        EXPECT_EQ(window->Tab_Ogol->GetTabData(), tables->SourceOf(kind)) << name;
        EXPECT_GT(tables->SourceOf(kind)->GetCount(), 0) << name;
        EXPECT_EQ(tables->OpenTable(kind), window) << name << ": an open window comes to the front";
        TBitmap shot(window->ClientWidth(), window->ClientHeight());
        window->PaintTo(shot);
        shot.SaveToFile(ScreenshotPath(std::string("app-result-table-") + name + ".png"));
        window->Close();
        Application->ProcessMessages();
    }
}

} // namespace
