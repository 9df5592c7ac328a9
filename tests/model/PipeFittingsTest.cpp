// A pipe's fitting list in the calculation: what the placed fittings add and report, the
// equivalent Kv, angles between pipes and the branch and bend codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "PipeCalcFixtures.h"
#include "catalog16/DKRur.h"
#include "catalog16/DaneKat.h"
#include "catalog16/DztData.h"
#include "catalog16/DztInfo.h"
#include "catalogs/CatPumpModules.h"
#include "catalogs/DMCatPumpModules.h"
#include "common/TestCatalogModule.h"
#include "model/Zmiesz.h"
#include "catalog16/DztOnePipe.h"
#include "foundation/HeatCarrier.h"
#include "model/NastDzt.h"
#include "model/PrzewCalc.h"
#include "platform/rtl/StrTables.h"

namespace {

class PipeFittings : public testing::Test {
protected:
    PipeCalcProject project;
};

// A valve of kind 5 with a Kv at each of the sizes 0 to 8 (1.5 + size).
std::unique_ptr<TDKKvDzt> NineSizeValve()
{
    std::vector<TKvTestRow> rows;
    for (int size = 0; size < 9; ++size) rows.push_back({size, 1.5 + size});
    return KvTestValve(5, rows);
}

TEST_F(PipeFittings, PlacedSymbolsAddEntriesAndReportTheirFaults)
{
    project.AddCatalogFitting("ZAW", 5);
    project.AddCatalogFitting("ZWROTNY", 6, 2);
    struct Case {
        const char* Symbol;
        int Entries;
        std::vector<int> Messages;
        double Kv;
    } cases[] = {
        {"KV=2.5", 1, {}, 2.5},
        {"KV=0.001", 1, {59164}, 0.001},
        {"KV=", 1, {59162}, -1},
        {"NIEZNANY", 0, {59144}, -1},
        {"ЊRUBUNEK-K", 0, {}, -1},
        {"   ", 0, {59140}, -1},
        {"ZAW", 1, {}, 10},
        // Only allowed on return pipes.
        {"ZWROTNY", 1, {59142}, 10},
    };
    for (const Case& c : cases) {
        auto pipe = MakeCalcPipe();
        project.Place(*pipe, c.Symbol);
        pipe->FillFittingList();
        ASSERT_EQ(pipe->FittingList->Count(), c.Entries) << c.Symbol;
        EXPECT_EQ(project.Messages(), c.Messages) << c.Symbol;
        if (c.Kv > 0) {
            EXPECT_DOUBLE_EQ((*pipe->FittingList)[0].Item->Kv(0, 1.0), c.Kv) << c.Symbol;
        }
    }
}

TEST_F(PipeFittings, WithoutASeriesOnlyTheBlankSymbolIsChecked)
{
    auto pipe = MakeCalcPipe();
    pipe->SeriesIndex = 3;
    project.Place(*pipe, "NIEZNANY");
    project.Place(*pipe, "");
    pipe->FillFittingList();
    EXPECT_EQ(pipe->FittingList->Count(), 0);
    EXPECT_EQ(project.Messages(), std::vector<int>{59140});
}

TEST_F(PipeFittings, FrontKindsMoveFirstAndMarkThePipe)
{
    project.AddCatalogFitting("ZAW", 5);
    project.AddCatalogFitting("KULOWY", 6);
    project.AddCatalogFitting("REG36", 36);
    auto pipe = MakeCalcPipe();
    for (const char* s : {"ZAW", "KULOWY", "REG36"}) project.Place(*pipe, s);
    pipe->FillFittingList();
    ASSERT_EQ(pipe->FittingList->Count(), 3);
    EXPECT_EQ((*pipe->FittingList)[0].Item->GetSymbol(), "REG36");
    EXPECT_EQ((*pipe->FittingList)[1].Item->GetSymbol(), "ZAW");
    EXPECT_EQ((*pipe->FittingList)[2].Item->GetSymbol(), "KULOWY");
    EXPECT_TRUE(pipe->StateFlags & 0x4000);
    EXPECT_FALSE(pipe->StateFlags & 0x8000);
}

TEST_F(PipeFittings, PlacedDnChoosesTheEntrySize)
{
    project.AddCatalogFitting("ZAW", 5);
    auto pipe = MakeCalcPipe();
    project.Place(*pipe, "ZAW", 20);
    project.Place(*pipe, "ZAW", 65);
    pipe->FillFittingList();
    ASSERT_EQ(pipe->FittingList->Count(), 2);
    EXPECT_EQ((*pipe->FittingList)[0].EntrySize, 2) << "DN 20 is the third standard size";
    EXPECT_EQ((*pipe->FittingList)[1].EntrySize, 255);
    EXPECT_EQ(project.Messages(), std::vector<int>{59145});
}

TEST_F(PipeFittings, EquivalentKvOfFittingsInSeries)
{
    struct Case {
        std::vector<const char*> Symbols;
        double Kv;
    } cases[] = {
        {{}, 1000000},
        {{"KV=2", "KV=2"}, std::sqrt(2.0)},
        {{"KV=4"}, 4},
        // A Kv of 0 was reported when collected and resists nothing: no division by zero.
        {{"KV=0", "KV=2"}, 2},
    };
    for (const Case& c : cases) {
        auto pipe = MakeCalcPipe();
        for (const char* s : c.Symbols) project.Place(*pipe, s);
        pipe->FillFittingList();
        EXPECT_NEAR(pipe->FittingsKv(1.0), c.Kv, 1e-9) << c.Symbols.size();
        project.Messages();
    }
}

// A fitting whose Kv the run sets (as presets do): it is asked again every time.
class TSettableKvFitting : public TDKDzt {
public:
    uint16_t GetRegistrationCode() const override { return 9902; }
    double Kv(int size, double flow) override { return Value + size + flow; }
    double Value = 3;
};

// A catalog valve's Kv follows from the size alone and is kept in the list entry: asked again after
// any of its inputs changed, the list gives what a fresh entry gives.
TEST_F(PipeFittings, KeptKvOfASizedValveFollowsEverythingItDependsOn)
{
    std::vector<TKvTestRow> rows, otherRows;
    for (int size = 0; size < 9; ++size) {
        rows.push_back({size, 1.5 + size});
        otherRows.push_back({size, 20.0 + size});
    }
    auto valve = KvTestValve(5, rows);
    auto other = KvTestValve(5, otherRows);
    auto wider = MakePipeSeries("MIEDZ", 3, {{25, 0.028, 0.025, 1.0}, {50, 0.054, 0.05, 1.2}});
    project.Holder->SetSlotSeries(5, wider.get());
    TSettableKvFitting settable;
    const double savedFactor = KvFactor;
    struct Case {
        const char* What;
        std::function<void(TPrzewod&)> Change;
    } cases[] = {
        {"nothing", [](TPrzewod&) {}},
        {"the pipe's size", [](TPrzewod& p) { p.DiameterIndex = 3; }},
        {"the pipe's series", [](TPrzewod& p) { p.SeriesIndex = 5; }},
        {"the run's Kv factor", [](TPrzewod&) { KvFactor = 1.25; }},
        {"the entry's fitting", [&](TPrzewod& p) { (*p.FittingList)[0].Item = other.get(); }},
        {"the entry's own size", [](TPrzewod& p) { (*p.FittingList)[0].EntrySize = 4; }},
        {"a fitting whose Kv the run sets", [&](TPrzewod&) { settable.Value = 40; }},
    };
    for (const Case& c : cases) {
        KvFactor = 1.0;
        settable.Value = 3;
        auto pipe = MakeCalcPipe();
        pipe->DiameterIndex = 1;
        TDztInfoItem entry;
        entry.Item = valve.get();
        entry.Count = 2;
        pipe->FittingList->Add(entry);
        entry.Item = &settable;
        entry.Count = 1;
        pipe->FittingList->Add(entry);
        pipe->FittingsKv(0.5);
        c.Change(*pipe);
        // What the entries give asked afresh, each once.
        double sum = 0;
        for (int i = 0; i < 2; ++i) {
            const TDztInfoItem& e = (*pipe->FittingList)[i];
            const int size = e.EntrySize == 255 ? pipe->FittingSizeFor(*e.Item) : e.EntrySize;
            const double kv = e.Item->Kv(size, 0.5);
            sum += e.Count / (kv * kv);
        }
        EXPECT_EQ(pipe->FittingsKv(0.5), 1 / std::sqrt(sum)) << c.What;
        int size = -1;
        SectionFittingValue(*pipe, 0, size, 0.5);
        const TDztInfoItem& first = (*pipe->FittingList)[0];
        EXPECT_EQ(size, first.EntrySize == 255 ? pipe->FittingSizeFor(*first.Item) : first.EntrySize) << c.What;
    }
    KvFactor = savedFactor;
}

// A pipe keeps the Kv of the reducer or expander its change of size adds: asked again after any
// of its inputs changed, it gives what the series gives afresh.
TEST_F(PipeFittings, KeptSizeChangeKvFollowsEverythingItDependsOn)
{
    std::vector<TKvTestRow> reducerRows, expanderRows, otherRows;
    for (int size = 0; size < 9; ++size) {
        reducerRows.push_back({size, 2.0 + size});
        expanderRows.push_back({size, 7.0 + size});
        otherRows.push_back({size, 30.0 + size});
    }
    auto reducer = KvTestValve(5, reducerRows, "RED");
    auto expander = KvTestValve(5, expanderRows, "ROZ");
    auto otherReducer = KvTestValve(5, otherRows, "RED2");
    auto other = MakeSteelSeries("STAL2");
    other->Reducer = otherReducer.get();
    other->Expansion = otherReducer.get();
    project.Series->Reducer = reducer.get();
    project.Series->Expansion = expander.get();
    project.Holder->SetSlotSeries(5, other.get());
    const double savedFactor = KvFactor;
    TDzialka parent;
    struct Case {
        const char* What;
        std::function<void(TPrzewod&)> Change;
    } cases[] = {
        {"nothing", [](TPrzewod&) {}},
        {"the pipe's row", [](TPrzewod& p) { p.DiameterIndex = 3; }},
        {"the pipe's series", [](TPrzewod& p) { p.SeriesIndex = 5; }},
        {"the series in the pipe's slot", [&](TPrzewod&) { project.Holder->SetSlotSeries(0, other.get()); }},
        {"the run's Kv factor", [](TPrzewod&) { KvFactor = 1.25; }},
        {"the pipe on the return side", [](TPrzewod& p) { p.StateFlags &= ~1u; }},
        {"a parent wider than the pipe", [&](TPrzewod&) { parent.DiameterIndex = 4; }},
    };
    for (const Case& c : cases) {
        KvFactor = 1.0;
        project.Holder->SetSlotSeries(0, project.Series.get());
        parent.DiameterIndex = 1;
        auto pipe = MakeCalcPipe();
        pipe->Parent = &parent;
        pipe->DiameterIndex = 2;
        pipe->StateFlags |= 1;
        pipe->FittingsKv(1.0);
        c.Change(*pipe);
        // The series asked afresh for the change the pipe makes now.
        const bool expansion = ((pipe->StateFlags & 1) != 0) == (parent.DiameterIndex < pipe->DiameterIndex);
        const double kv = expansion ? DaneKat->PipeLinkedValue2(pipe->SeriesIndex, pipe->DiameterIndex)
                                    : DaneKat->PipeLinkedValue(pipe->SeriesIndex, pipe->DiameterIndex);
        EXPECT_EQ(pipe->FittingsKv(1.0), 1.0 / std::sqrt(1.0 / (kv * kv))) << c.What;
        EXPECT_EQ((pipe->StateFlags & 0x800) != 0, expansion) << c.What;
    }
    KvFactor = savedFactor;
    project.Holder->SetSlotSeries(0, project.Series.get());
    project.Series->Reducer = nullptr;
    project.Series->Expansion = nullptr;
}

// The size a placed valve was asked at is kept in its entry; the DN 10 option takes that size from
// a valve on a DN 10 pipe, and the entry follows.
TEST_F(PipeFittings, KeptSizeOfAPlacedValveFollowsTheDn10Option)
{
    auto valve = NineSizeValve();
    auto small = MakePipeSeries("MALE", 1, {{10, 0.017, 0.0125, 0.5}, {15, 0.0213, 0.016, 0.5}});
    project.Holder->SetSlotSeries(6, small.get());
    const uint8_t savedOption = DontSelectDN1;
    DontSelectDN1 = 0;
    auto pipe = MakeCalcPipe();
    pipe->SeriesIndex = 6;
    pipe->DiameterIndex = 0;
    TDztInfoItem entry;
    entry.Item = valve->CreateData(true);
    entry.Count = 1;
    pipe->FittingList->Add(entry);
    TDKDzt0& placed = *(*pipe->FittingList)[0].Item;
    ASSERT_TRUE(placed.IsPlacementData());
    int size = -1;
    SectionFittingValue(*pipe, 0, size, 0.5);
    EXPECT_EQ(size, pipe->FittingSizeFor(placed));
    EXPECT_NE(size, NoSize);
    DontSelectDN1 = 1;
    SectionFittingValue(*pipe, 0, size, 0.5);
    EXPECT_EQ(size, pipe->FittingSizeFor(placed));
    EXPECT_EQ(size, NoSize);
    DontSelectDN1 = savedOption;
}

TEST_F(PipeFittings, SizeChangeAddsTheReductionOrExpansionOnce)
{
    TDzialka parent;
    parent.DiameterIndex = 1;
    auto pipe = MakeCalcPipe();
    pipe->Parent = &parent;
    pipe->DiameterIndex = 2;
    pipe->StateFlags |= 1;
    // Without reducer and expansion items the series answers 1 000 000 for both.
    EXPECT_NEAR(pipe->FittingsKv(1.0), 1000000, 1e-3);
    EXPECT_TRUE(pipe->StateFlags & 0x800) << "the supply widens after a smaller parent";
    EXPECT_FALSE(pipe->StateFlags & 0x400);
    pipe->StateFlags &= ~1u;
    pipe->FittingsKv(1.0);
    EXPECT_TRUE(pipe->StateFlags & 0x400) << "the return narrows towards a smaller parent";
    EXPECT_FALSE(pipe->StateFlags & 0x800);
}

TEST_F(PipeFittings, LossUpToTheFirstSelectedFitting)
{
    project.AddCatalogFitting("ZAW", 5, 4);
    project.AddCatalogFitting("WYBRANY", 6, 4 | 0x100);
    auto pipe = MakeCalcPipe();
    pipe->DiameterIndex = 255;
    pipe->VolumeFlow = 2.0;
    for (const char* s : {"ZAW", "WYBRANY", "ZAW"}) project.Place(*pipe, s);
    pipe->FillFittingList();
    double loss = 0;
    const TDKDzt0* found = pipe->FindFittingByFlags(0x100, loss);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetSymbol(), "WYBRANY");
    // Two fittings of Kv 10 + 255 (no size) at 2 m³/h.
    EXPECT_NEAR(loss, 4.0 * 100000 * 2 / (265.0 * 265.0), 1e-6);
    EXPECT_EQ(pipe->FindFittingByFlags(0x40000, loss), nullptr);
    EXPECT_NEAR(loss, 4.0 * 100000 * 3 / (265.0 * 265.0), 1e-6) << "without a selected fitting the whole list";
}

TEST_F(PipeFittings, ValvePlacementWarningsAndThePlacedValvesValues)
{
    project.AddCatalogFitting("TERMO", 14);
    project.AddCatalogFitting("ODCINAJACY", 15);
    struct Case {
        const char* What;
        bool Supply;
        int Children;
        bool Equipment;
        std::vector<int> Messages;
    } cases[] = {
        {"feeds two receivers", true, 2, false, {60167, 60169}},
        {"collects from two receivers", false, 2, false, {60168, 60170}},
        {"one receiver", true, 1, false, {}},
        {"an equipment connection skips the thermostatic test", true, 2, true, {60169}},
    };
    for (const Case& c : cases) {
        auto pipe = MakeCalcPipe(300, 400, c.Supply);
        if (c.Supply) pipe->StateFlags |= 1;
        if (c.Equipment) pipe->StateFlags |= sfEquipmentConnection;
        std::vector<std::unique_ptr<TDzialka>> children;
        for (int i = 0; i < c.Children; ++i) {
            children.push_back(std::make_unique<TDzialka>());
            pipe->AddChild(children.back().get());
        }
        pipe->VolumeFlow = 2.0;
        TArmObject* thermo = project.Place(*pipe, "TERMO");
        project.Place(*pipe, "ODCINAJACY");
        pipe->RoomSymbol = "12";
        pipe->FillFittingList();
        pipe->CheckValves();
        EXPECT_EQ(project.Messages(), c.Messages) << c.What;
        EXPECT_EQ(thermo->RoomName, "12") << c.What;
        EXPECT_DOUBLE_EQ(thermo->Kv, 265) << c.What;
        EXPECT_NEAR(thermo->PressureLoss, 100000 * (2.0 / 265) * (2.0 / 265), 1e-9) << c.What;
    }
}

// The valve checks take the size the passes kept in the entry while the pipe's series and row
// stand: after any of them changed, the placed valve shows its Kv at the size asked afresh.
TEST_F(PipeFittings, CheckedValvesTakeThePipesSizeAsItIsNow)
{
    auto valve = NineSizeValve();
    auto wider = MakePipeSeries("MIEDZ", 3, {{25, 0.028, 0.025, 1.0}, {50, 0.054, 0.05, 1.2}});
    project.Holder->SetSlotSeries(5, wider.get());
    struct Case {
        const char* What;
        std::function<void(TPrzewod&)> Change;
    } cases[] = {
        {"nothing", [](TPrzewod&) {}},
        {"the pipe's row", [](TPrzewod& p) { p.DiameterIndex = 3; }},
        {"the pipe's series", [](TPrzewod& p) { p.SeriesIndex = 5; }},
        {"the entry's own size", [](TPrzewod& p) { (*p.FittingList)[0].EntrySize = 4; }},
    };
    for (const Case& c : cases) {
        auto pipe = MakeCalcPipe();
        pipe->DiameterIndex = 1;
        pipe->VolumeFlow = 0.5;
        TDztInfoItem entry;
        entry.Item = valve.get();
        entry.Count = 1;
        entry.PlacedObject = project.Place(*pipe, "ZAW");
        pipe->FittingList->Add(entry);
        pipe->FittingsKv(0.5);
        c.Change(*pipe);
        pipe->CheckValves();
        const TDztInfoItem& e = (*pipe->FittingList)[0];
        const int size = e.EntrySize == 255 ? pipe->FittingSizeFor(*e.Item) : e.EntrySize;
        auto* placed = dynamic_cast<TArmObject*>(e.PlacedObject);
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->Kv, valve->Kv(size, 0.5)) << c.What;
    }
}

// A Kv valve whose catalog entry ticks more sizes than it has rows for (DN 10 to 65 ticked, rows
// for DN 10 to 25): the sizes without a row are not offered, so the pipe's choice keeps to the
// rows; a pipe made larger all the same gets the size message, and its losses are worked out
// without asking the valve for a row it lacks.
TEST_F(PipeFittings, AKvValveOffersOnlyTheSizesItHasRowsFor)
{
    std::vector<TKvTestRow> rows;
    for (int size = 0; size < 4; ++size) rows.push_back({size, 1.5 + size});
    auto valve = KvTestValve(5, rows, "ZAW");
    valve->SizeMask = 0x1FF;
    EXPECT_EQ(valve->GetSizeMask(), 0xFu);
    EXPECT_EQ(valve->ConnectableSizes(), 0xFu);
    EXPECT_EQ(valve->NearestSize(6), 3);
    int index = 0;
    EXPECT_FALSE(valve->FindDnIndex(index, 40));

    auto pipe = MakeCalcPipe();
    TDztInfoItem entry;
    entry.Item = valve.get();
    entry.Count = 1;
    pipe->FittingList->Add(entry);
    // The series' rows 0 to 4 carry the size codes 0 to 4: code 4 (row 4, DN 40) is left out.
    EXPECT_EQ(pipe->AdmissibleSizes() & 0x1Fu, 0xFu);
    pipe->DiameterIndex = 4;
    EXPECT_EQ(pipe->FittingSizeFor(*valve), NoSize);
    EXPECT_NO_THROW(pipe->FittingsKv(0.5));
    pipe->CheckFittingsFitSize();
    EXPECT_EQ(project.Messages(), std::vector<int>{59169});
}

TEST_F(PipeFittings, FittingsOfTheOtherSideMoveToTheCounterpartRun)
{
    project.AddCatalogFitting("POWROTNY", 5, 2);
    project.AddCatalogFitting("KRYZA22", 22, 4);
    for (bool counterpart : {true, false}) {
        SCOPED_TRACE(counterpart ? "with a counterpart run" : "without one");
        auto supply = MakeCalcPipe();
        supply->StateFlags |= 1;
        // The return run: its top and the pipe below it, which is the last of the run.
        auto top = MakeCalcPipe(300, 400, false);
        auto last = MakeCalcPipe(300, 400, false);
        top->AddChild(last.get());
        if (counterpart) {
            supply->Partner = top.get();
            top->Partner = supply.get();
        }
        // A fitting whose end decides where it sits; one that sits on both sides.
        project.Place(*supply, "POWROTNY")->Flags |= 0x4000;
        project.Place(*supply, "KRYZA22")->Flags |= 0x4000;
        supply->FillFittingList();
        EXPECT_EQ(project.Messages(), std::vector<int>{59142}) << "collected on the wrong side";
        supply->CheckFittingSides();
        ASSERT_EQ(supply->FittingList->Count(), counterpart ? 1 : 2);
        EXPECT_EQ((*supply->FittingList)[0].Item->GetSymbol(), "KRYZA22") << "a front kind";
        EXPECT_TRUE(supply->StateFlags & 0x20000) << "the kind 22 fitting stays";
        if (counterpart) {
            ASSERT_EQ(last->FittingList->Count(), 1);
            EXPECT_EQ((*last->FittingList)[0].Item->GetSymbol(), "POWROTNY");
            EXPECT_EQ(top->FittingList->Count(), 0);
            EXPECT_TRUE(project.Messages().empty());
        } else {
            EXPECT_EQ(project.Messages(), std::vector<int>{59142});
        }
    }
}

TEST_F(PipeFittings, AFittingThatReplacesThePipeDropsItsDrawnLength)
{
    project.AddCatalogFitting("ZAMIAST", 5, 4 | 0x10000000);
    const struct {
        double Entered;
        double Calculated;
    } cases[] = {{-1e17, 0}, {2.5, 5.0}};
    for (const auto& c : cases) {
        auto pipe = MakeCalcPipe();
        auto below = MakeCalcPipe();
        pipe->AddChild(below.get());
        pipe->EnteredLength = below->EnteredLength = c.Entered;
        pipe->CalculatedLength = below->CalculatedLength = 5.0;
        project.Place(*pipe, "ZAMIAST");
        pipe->FillFittingList();
        pipe->CheckFittingSides();
        EXPECT_DOUBLE_EQ(pipe->CalculatedLength, c.Calculated) << c.Entered;
        EXPECT_DOUBLE_EQ(below->CalculatedLength, c.Calculated) << "the run's last pipe too";
    }
}

TEST_F(PipeFittings, AFedManifoldActsOnItsOutletsPipes)
{
    project.AddCatalogFitting("ROZDZ", 53);
    TRozdzielaczObject manifold(53, 0, 0);
    manifold.Symbol = "ROZDZ";
    manifold.ObjectNumber = 7;
    auto pipe = MakeCalcPipe();
    pipe->FedManifold = &manifold;
    struct Case {
        char Letter;
        int Entries;
        std::vector<int> Messages;
    } cases[] = {{'A', 1, {}}, {' ', 0, {59134}}, {'S', 0, {59175}}, {'D', 0, {57032}}};
    std::vector<std::unique_ptr<TPrzewod>> outlets;
    for (const Case& c : cases) {
        outlets.push_back(MakeCalcPipe());
        outlets.back()->TypeLetter = c.Letter;
        pipe->AddChild(outlets.back().get());
    }
    pipe->FillFittingList();
    EXPECT_EQ(pipe->FittingList->Count(), 0) << "the feeding pipe itself does not take it";
    const std::vector<int> messages = project.Messages();
    for (size_t i = 0; i < outlets.size(); ++i) {
        EXPECT_EQ(outlets[i]->FittingList->Count(), cases[i].Entries) << cases[i].Letter;
        for (int m : cases[i].Messages)
            EXPECT_NE(std::find(messages.begin(), messages.end(), m), messages.end()) << cases[i].Letter;
    }
    EXPECT_EQ(messages.size(), 3u);
    ASSERT_EQ(outlets[0]->FittingList->Count(), 1);
    EXPECT_EQ((*outlets[0]->FittingList)[0].ObjectNumber, 7);
    pipe->ResetCalculation();
    EXPECT_EQ(pipe->FedManifold, nullptr) << "a new run finds its manifolds again";
}

TEST_F(PipeFittings, OnePipeValveShowsTheKvOfBothPorts)
{
    TDKRKvDzt1Rur valve;
    valve.Symbol = "OPV";
    valve.TypeCode = 71;
    auto pipe = MakeCalcPipe();
    pipe->VolumeFlow = 0.2;
    TArmObject* placed = project.Place(*pipe, "OPV");
    auto* data = dynamic_cast<TDKRKvDzt1RurDat*>(valve.CreateData(false));
    ASSERT_NE(data, nullptr);
    TDztInfoItem entry;
    entry.Item = data;
    entry.Count = 1;
    entry.PlacedObject = placed;
    pipe->FittingList->Add(entry);
    // Before a preset is chosen the valve is fully open.
    pipe->CheckValves();
    EXPECT_DOUBLE_EQ(placed->Kv, 1000000);
    data->RadiatorPortKv = 1.0;
    data->BypassPortKv = 3.0;
    data->KvValue = 1e37;
    pipe->CheckValves();
    EXPECT_DOUBLE_EQ(placed->Kv, 4.0);
}

TEST_F(PipeFittings, AnglesBetweenPipes)
{
    struct Case {
        int32_t A[4];
        int32_t B[4];
        double Angle;
    } cases[] = {
        {{0, 0, 100, 0}, {100, 0, 200, 0}, 180},
        {{0, 0, 100, 0}, {100, 0, 100, 100}, 90},
        {{0, 0, 100, 0}, {0, 0, 0, -100}, 90},
        {{0, 0, 100, 0}, {0, 0, 100, 100}, 45},
        {{0, 0, 100, 0}, {200, 0, 300, 0}, 180},
    };
    for (const Case& c : cases) {
        TPrzewodZ a(c.A[0], c.A[1], c.A[2], c.A[3]);
        TPrzewodZ b(c.B[0], c.B[1], c.B[2], c.B[3]);
        EXPECT_NEAR(AngleBetweenPipes(a, b), c.Angle, 1e-9) << c.B[0] << "," << c.B[1];
    }
    EXPECT_DOUBLE_EQ(DirectionAngle(0, -5), 270);
    EXPECT_DOUBLE_EQ(DirectionAngle(0, 5), 90);
    EXPECT_DOUBLE_EQ(DirectionAngle(-1, 0), 180);
    EXPECT_DOUBLE_EQ(DirectionAngle(1, -1), 315);
}

// Directions along the x axis are answered without the arc tangent: the same bits as the formula,
// a signed zero included, and other directions as before.
TEST(PipeDirection, AlongTheXAxisAsTheArcTangentGivesIt)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double cases[][2] = {{1, 0},    {-1, 0},   {1, -0.0},  {-1, -0.0}, {4e9, 0},    {-4e9, -0.0},
                               {inf, 0},  {-inf, 0}, {nan, 0},   {nan, -0.0}, {0, 0},     {0, -0.0},
                               {3, 1e-300}, {-3, -1e-300}, {5, -7}, {-5, 7},  {1, nan},   {1e-300, 0}};
    for (const auto& c : cases) {
        const double got = DirectionAngle(c[0], c[1]);
        const double want = DirectionAngleByArcTangent(c[0], c[1]);
        if (std::isnan(want)) {
            EXPECT_TRUE(std::isnan(got)) << c[0] << ", " << c[1];
            continue;
        }
        EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(want)) << c[0] << ", " << c[1];
    }
}

TEST_F(PipeFittings, BranchAndBendCodes)
{
    struct Case {
        const char* Text;
        int Branch;
        int Bend;
    } cases[] = {
        {"TRO", 1, -1}, {"ROZG", 4, -1}, {"", 255, 255}, {"   ", 255, 255}, {"CZW", -1, -1}, {"ОТВ", -1, 1},
        {"ДУГА", -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BranchCodeIndex(c.Text), c.Branch) << c.Text;
        EXPECT_EQ(BendCodeIndex(c.Text), c.Bend) << c.Text;
    }
    EXPECT_EQ(BranchCodeText(0), "TRP ");
    EXPECT_EQ(BranchCodeText(255), "    ");
    EXPECT_EQ(BendCodeText(1), "ОТВ  ");
    EXPECT_EQ(BendCodeText(255), "     ");
}

TEST_F(PipeFittings, MissingDataComeFromTheNeighbour)
{
    auto from = MakeCalcPipe();
    from->Designation = {7, 120};
    from->InsulationSoundness = 60;
    from->BendCode = 1;
    from->Dn = 25;
    auto pipe = MakeCalcPipe();
    pipe->TypeLetter = ' ';
    pipe->Designation = {-1, static_cast<int32_t>(0x80000001u)};
    pipe->InsulationSoundness = static_cast<int16_t>(0x8000);
    pipe->CopyMissingFromReturn(*from);
    EXPECT_EQ(pipe->Designation.Prefix, 7);
    EXPECT_EQ(pipe->Designation.Number, -120);
    EXPECT_EQ(pipe->InsulationSoundness, 60);
    EXPECT_EQ(pipe->BendCode, 1);
    EXPECT_EQ(pipe->TypeLetter, 'A');
    EXPECT_EQ(pipe->Dn, 25);
}

TEST_F(PipeFittings, TheSectionInterfaceAnswersForThePipesFittings)
{
    project.AddCatalogFitting("ZAW", 5, 4);
    project.AddCatalogFitting("KULOWY", 6, 4 | 0x200);
    auto pipe = MakeCalcPipe();
    pipe->DiameterIndex = 1;
    pipe->Designation = {2, 17};
    project.Place(*pipe, "ZAW");
    project.Place(*pipe, "KULOWY");
    project.Place(*pipe, "ZAW");
    pipe->FillFittingList();
    ASSERT_EQ(pipe->FittingList->Count(), 3);
    TDzialka& section = *pipe;

    // Presets: only fittings that share a bit with the flags the list wants (all for -1).
    struct PresetCase {
        int32_t Wanted;
        size_t Added;
    } presetCases[] = {{-1, 3}, {4, 3}, {0x200, 1}, {0x8, 0}};
    for (const PresetCase& c : presetCases) {
        TNastDztItems items(c.Wanted);
        section.AddPresetItems(items);
        EXPECT_EQ(items.SupplyItems.size() + items.ReturnItems.size(), c.Added) << c.Wanted;
    }

    // Counting fittings of kinds: the count grows by each entry, and each entry past the limit is
    // reported; the answer is the last one counted within it.
    int count = 0;
    int32_t id = -1;
    const TDKDzt0* zaw = section.FindFittingOfKinds(FittingKinds({5}), count, id, 60300, 5);
    ASSERT_NE(zaw, nullptr);
    EXPECT_EQ(zaw->GetSymbol(), "ZAW");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(section.FittingIdOf(zaw), (*pipe->FittingList)[0].ObjectNumber);
    EXPECT_EQ(id, (*pipe->FittingList)[2].ObjectNumber) << "the last one counted";
    count = 0;
    EXPECT_EQ(section.FindFittingOfKinds(FittingKinds({5, 6}), count, id, 60300, 1), zaw);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(pipe->FindFittingOfKinds(FittingKinds({6})), 1) << "the entry's index";
    EXPECT_EQ(pipe->FindFittingOfKinds(FittingKinds({7})), -1);
    EXPECT_EQ(project.Messages(), (std::vector<int>{60300, 60300}));
    EXPECT_EQ(section.FittingIdOf(nullptr), 0);

    // The size code of the section's row, and the fitting's size for it.
    project.Series->Rows[1].Code = 7;
    EXPECT_EQ(section.PipeSizeCode(), 7);
    EXPECT_EQ(section.FittingSizeFor(*zaw), 2) << "DN 20 is the third standard size";
    pipe->DiameterIndex = 255;
    EXPECT_EQ(section.PipeSizeCode(), 255);
    EXPECT_EQ(section.FittingSizeFor(*zaw), 255);
    pipe->DiameterIndex = 1;
    // The row's DN against the fitting's sizes (0xF: DN 10 to 25): the size offered for that DN.
    struct TRowDnCase {
        int16_t Dn;
        int Size;
    };
    const int16_t rowDn = project.Series->Rows[1].Dn;
    for (const TRowDnCase c : {TRowDnCase{10, 0}, {25, 3}, {32, 255}, {21, 255}, {0, 255}, {-32768, 255}, {500, 255}}) {
        project.Series->Rows[1].Dn = c.Dn;
        EXPECT_EQ(section.FittingSizeFor(*zaw), c.Size) << c.Dn;
    }
    project.Series->Rows[1].Dn = rowDn;

    // Where a fitting on the pipe sits: role, riser and number, " dn " and the row's size.
    std::string text;
    section.GetFittingLocationText(text);
    EXPECT_EQ(text, LoadStr(54140) + " 2/H" + LoadStr(56008) + "20");
    auto ret = MakeCalcPipe(300, 400, false);
    ret->Designation = {static_cast<int16_t>(0xFFFF), -17};
    ret->DiameterIndex = 255;
    ret->GetFittingLocationText(text);
    EXPECT_EQ(text, LoadStr(54141) + " /H" + LoadStr(56008)) << "no riser, no size";
}

// A fitting of another object matched to a pipe takes the pipe's DN and is entered with its two
// values; one the catalog does not know is reported and left without data.
TEST_F(PipeFittings, AnotherObjectsFittingTakesThePipesDn)
{
    project.AddCatalogFitting("ZAW", 5);
    struct Case {
        const char* Symbol;
        uint8_t Diameter;
        int16_t Dn;
        int Entries;
        std::vector<int> Messages;
        int EntrySize;
    } cases[] = {
        {"ZAW", 2, 25, 1, {}, 3},
        {"ZAW", 254, 20, 1, {}, 2},  // a pipe without a size leaves the fitting's DN
        {"ZAW", 4, 40, 1, {59145, 59169}, 255},  // the pipe's DN 40 is not made
        {"NIEZNANY", 0, 15, 0, {59144}, 0},
        {"  ", 2, 25, 0, {59140}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Symbol);
        auto pipe = MakeCalcPipe();
        pipe->DiameterIndex = c.Diameter;
        TArmObject valve(0, 0);
        valve.Symbol = c.Symbol;
        valve.Dn = 20;
        valve.EntryValue1 = 1.5;
        valve.EntryValue2 = 2.5;
        pipe->MatchFittingDn(valve);
        EXPECT_EQ(valve.Dn, c.Dn);
        EXPECT_EQ(valve.Section, pipe.get());
        EXPECT_EQ(project.Messages(), c.Messages);
        ASSERT_EQ(pipe->FittingList->Count(), c.Entries);
        if (c.Entries == 0) {
            EXPECT_EQ(valve.AssignedItem, nullptr);
            continue;
        }
        const TDztInfoItem& entry = (*pipe->FittingList)[0];
        EXPECT_EQ(valve.AssignedItem, entry.Item);
        EXPECT_EQ(entry.PlacedObject, &valve);
        EXPECT_EQ(entry.Preset1, 1.5);
        EXPECT_EQ(entry.Preset2, 2.5);
        EXPECT_EQ(entry.EntrySize, c.EntrySize) << "the standard size of the DN";
    }
}

// A mixing system's valve is matched during the data checks: to the valve's own section where
// the variant has no valve pipe, else through the valve pipe; a pump module's valve is made in the
// module's installation-side DN whatever the pipe's size.
TEST_F(PipeFittings, MixingSystemValvesTakeTheirDn)
{
    project.AddCatalogFitting("ZAW", 5);
    TTestCatalogModule<TDM_CatPumpModules, TCatPumpModuleItem> modules;
    TCatPumpModuleItem& item = modules.Add(std::make_unique<TCatPumpModuleItem>());
    item.SetSymbol("PM");
    item.SetTyp(7);
    item.SetMixingValveSymbol("ZAW");
    item.SetConnCode(csInstallationSide, 20);
    struct Case {
        const char* What;
        bool PumpModule;
        uint8_t Variant;
        int16_t Dn;
        bool OnValvePipe;
    } cases[] = {
        {"own section", false, 4, 25, false},
        {"valve pipe", false, 1, 25, true},
        {"pump module", true, 1, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::unique_ptr<TZmieszObject> m;
        if (c.PumpModule) {
            auto module = std::make_unique<TPumpModuleObject>(0, 0);
            module->SetSymbol("PM");
            m = std::move(module);
        } else {
            m = std::make_unique<TZmieszObject>(0, 0);
        }
        m->SetStyle(c.Variant);
        m->SetupFittings(false, EmptyInt);
        m->TZmieszDane = 50;
        std::vector<std::unique_ptr<TPrzewod>> sides;
        for (int i = 0; i < 4; ++i) {
            sides.push_back(MakeCalcPipe());
            sides.back()->DiameterIndex = 2;  // DN 25
        }
        m->AssignedSections = {sides[0].get(), sides[1].get(), sides[2].get(), sides[3].get()};
        m->ResetState();
        auto* valve = dynamic_cast<TArmObject*>(m->Valve);
        ASSERT_NE(valve, nullptr);
        if (!c.PumpModule) valve->Symbol = "ZAW";
        m->CheckData();
        EXPECT_TRUE(project.Messages().empty());
        TPrzewod* holder = c.OnValvePipe ? m->ValvePipe.get() : dynamic_cast<TPrzewod*>(m->GetPrzewForAtmatAkces(valve));
        if (!c.OnValvePipe) {
            EXPECT_TRUE(std::any_of(sides.begin(), sides.end(), [&](const auto& p) { return p.get() == holder; }));
        }
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(valve->Dn, c.Dn);
        EXPECT_EQ(valve->Section, holder);
        ASSERT_TRUE(holder->FittingList);
        ASSERT_EQ(holder->FittingList->Count(), 1);
        EXPECT_EQ((*holder->FittingList)[0].PlacedObject, valve);
        EXPECT_EQ((*holder->FittingList)[0].EntrySize, c.Dn == 25 ? 3 : 2);
        if (!c.OnValvePipe) {
            EXPECT_FALSE(m->ValvePipe && m->ValvePipe->FittingList && m->ValvePipe->FittingList->Count());
        }
    }
}

}  // namespace
