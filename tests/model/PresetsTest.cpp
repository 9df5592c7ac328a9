// The presets of a circulation run: how the run's pressure is shared among its fittings.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "PipeCalcFixtures.h"
#include "ReceiverCalcFixtures.h"
#include "catalog16/Dzt0.h"
#include "catalog16/DztInfo.h"
#include "model/Dane.h"
#include "model/DOgol.h"
#include "model/NastDzt.h"
#include "model/Odbior.h"
#include "model/Przew.h"
#include "OnDocument.h"

namespace {

// A supply and a return pipe of a run, each carrying the fittings given.
class PresetRun {
public:
    PresetRun()
    {
        supply.StateFlags = 1;
        supply.VolumeFlow = back.VolumeFlow = 0.5;
    }
    TCalcTestFitting& Add(bool onSupply, uint16_t kind, uint32_t flags, double range1, double range2 = -1,
                          double fixed = 0)
    {
        fittings.push_back(std::make_unique<TCalcTestFitting>(kind, flags, range1, range2, fixed));
        auto entry = std::make_unique<TDztInfoItem>();
        entry->Item = fittings.back().get();
        entry->Count = 1;
        (onSupply ? supplyEntries : returnEntries).push_back(std::move(entry));
        return *fittings.back();
    }
    // The run's presets over its fittings; answers the pressure that comes back: what the
    // presets took up.
    double Update(double pressure)
    {
        TNastDztItems items(-1);
        return Update(pressure, items);
    }
    // The same with lists another run used before, emptied as the calculation empties them.
    double Update(double pressure, TNastDztItems& items)
    {
        items.Clear();
        for (auto& e : supplyEntries) items.AddItem(*e, &supply);
        for (auto& e : returnEntries) items.AddItem(*e, &back);
        items.UpdateItems(pressure);
        return pressure;
    }

    TPrzewodZ supply{0, 0, 100, 0};
    TPrzewodP back{0, 10, 100, 10};
    std::vector<std::unique_ptr<TCalcTestFitting>> fittings;
    std::vector<std::unique_ptr<TDztInfoItem>> supplyEntries, returnEntries;
};

constexpr uint16_t PresetPlainKind = 1;
constexpr uint16_t PresetRegulatingKind = 56;

} // namespace

TEST(Presets, ShareOfTheRunsPressure)
{
    struct TCase {
        const char* Name;
        // Per fitting: supply side, kind, mode-1 and mode-2 range.
        std::vector<std::tuple<bool, uint16_t, double, double>> Fittings;
        double Pressure;
        std::vector<double> Wanted;
        double Taken;
    };
    const TCase cases[] = {
        {"no fittings leave the pressure", {}, 5000, {}, 5000},
        {"a lone regulating valve is asked for it all", {{true, PresetRegulatingKind, 0, 0}}, 5000, {5000}, 0},
        {"two equal valves share it", {{true, PresetPlainKind, 4000, 4000}, {false, PresetPlainKind, 4000, 4000}},
         5000, {2500, 2500}, 5000},
        {"a zero range gets nothing", {{true, PresetPlainKind, 0, 0}, {true, PresetPlainKind, 6000, 6000}}, 5000,
         {0, 5000}, 5000},
        {"mode 2 when the mode-1 ranges fall short",
         {{true, PresetPlainKind, 1000, 3000}, {false, PresetPlainKind, 1000, 9000}}, 6000, {1500, 4500}, 6000},
         {"a valve short of range passes the rest on", {{true, PresetPlainKind, 1000, 1000}}, 5000, {5000}, 1000},
        {"a negative pressure is kept as it came", {{true, PresetRegulatingKind, 100, 100}}, -200, {0}, -200},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        PresetRun run;
        for (const auto& [onSupply, kind, r1, r2] : c.Fittings) run.Add(onSupply, kind, 0, r1, r2);
        EXPECT_NEAR(run.Update(c.Pressure), c.Taken, 1e-9);
        ASSERT_EQ(run.fittings.size(), c.Wanted.size());
        for (size_t i = 0; i < c.Wanted.size(); ++i) EXPECT_NEAR(run.fittings[i]->Wanted, c.Wanted[i], 1e-9) << i;
    }
}

// The regulating valve moves to the end of the supply list and is asked for the pressure less
// the shortfall of the fittings before it.
TEST(Presets, RegulatingValveComesLast)
{
    PresetRun run;
    TCalcTestFitting& regulating = run.Add(false, PresetRegulatingKind, 0, 10000, 10000);
    TCalcTestFitting& plain = run.Add(true, PresetPlainKind, 0, 10000, 10000);
    plain.Cap = 1000;
    EXPECT_NEAR(run.Update(6000), 4000, 1e-9);
    EXPECT_NEAR(plain.Wanted, 3000, 1e-9) << "its share of the total range, asked first";
    EXPECT_NEAR(regulating.Wanted, 4000, 1e-9) << "6000 less the 2000 the plain valve fell short";
}

// A self-acting regulator (flag bit 12) on the supply: first the return list up to its first
// regulator-like fitting and the supply list up to the regulator, then the rest with the pressure
// the first phase leaves plus the fixed losses it passed.
TEST(Presets, SelfActingRegulatorGoesFirst)
{
    PresetRun run;
    TCalcTestFitting& regulator = run.Add(true, PresetPlainKind, TNastDztItems::SelfActingRegulator, 20000, 20000, 500);
    TCalcTestFitting& after = run.Add(true, PresetPlainKind, 0, 3000, 3000);
    TCalcTestFitting& back = run.Add(false, PresetPlainKind, 0, 4000, 4000, 100);
    EXPECT_NEAR(run.Update(10000), 3000, 1e-6);
    EXPECT_NEAR(back.Wanted, 10000.0 * 4000 / 24000, 1e-6);
    EXPECT_NEAR(regulator.Wanted, 10000, 1e-9);
    EXPECT_NEAR(after.Wanted, 10600, 1e-6) << "the second phase works with 600 Pa of fixed losses added";
}

// In the first phase a fitting flagged not to be preset on a supply pipe (bit 7) is passed over
// and counts for nothing.
TEST(Presets, FirstPhaseSkipsFittingsNotPresetOnTheirSide)
{
    PresetRun run;
    TCalcTestFitting& skipped = run.Add(false, PresetPlainKind, TNastDztItems::NotOnReturn, 8000);
    TCalcTestFitting& regulator = run.Add(true, PresetPlainKind, TNastDztItems::SelfActingRegulator, 20000);
    run.Update(10000);
    EXPECT_NEAR(regulator.Wanted, 10000, 1e-9);
    EXPECT_EQ(skipped.Wanted, -1) << "never asked in the first phase, gone before the second";
}

// What a regulator's preset leaves over goes to the regulating valves of the receivers below its
// pipe (not past a pipe marked with state bit 6) and counts as taken up.
TEST(Presets, RegulatorSurplusReachesTheValvesBelow)
{
    TDane doc;
    doc.General->Params.RequiredAuthority = 1;
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked);
        PresetRun run;
        TOnDocument on(doc, run.supply);
        TCalcTestFitting& regulator = run.Add(true, PresetPlainKind, 0, 10000);
        regulator.Surplus = 500;
        TPrzewodZ below(0, 0, 10, 0);
        below.StateFlags = blocked ? 0x40 : 0;
        TOdbiornik receiver(0, 0, 25, 0);
        receiver.SetValveData(std::make_unique<TCalcTestFitting>(56, 0, 0));
        run.supply.AddChild(&below);
        below.AddChild(&receiver);
        const double taken = run.Update(4000);
        auto* valve = static_cast<TCalcTestFitting*>(receiver.ValveData.get());
        EXPECT_DOUBLE_EQ(valve->Extra, blocked ? 0 : 500 * PresetSurplusFactor);
        EXPECT_NEAR(taken, 3500, 1e-9) << "the surplus counts as taken up either way";
        below.RemoveChild(&receiver);
        run.supply.RemoveChild(&below);
        RegulatorPressureShift = 0;
    }
}

// The calculation presets run after run with one set of lists: a run after any other gets what
// new lists give it (no flag, regulator, mode or total of the run before is left over).
TEST(Presets, ListsUsedAgainPresetAsNewOnes)
{
    struct TCase {
        const char* Name;
        // Per fitting: supply side, kind, flags, mode-1 and mode-2 range, fixed loss.
        std::vector<std::tuple<bool, uint16_t, uint32_t, double, double, double>> Fittings;
        double Pressure;
    };
    const uint32_t selfActing = TNastDztItems::SelfActingRegulator;
    const TCase cases[] = {
        {"a self-acting regulator on the supply",
         {{true, PresetPlainKind, selfActing, 20000, 20000, 500},
          {true, PresetPlainKind, 0, 3000, 3000, 0},
          {false, PresetPlainKind, 0, 4000, 4000, 100}},
         10000},
        {"two plain valves, one not preset on the supply in a first phase",
         {{true, PresetPlainKind, TNastDztItems::NotOnSupply, 4000, 4000, 0}, {false, PresetPlainKind, 0, 1000, 4000, 0}},
         9000},
        {"a regulating valve on the return",
         {{false, PresetRegulatingKind, 0, 10000, 10000, 0}, {true, PresetPlainKind, 0, 2000, 2000, 0}}, 6000},
        {"a self-acting regulator on the return",
         {{false, PresetPlainKind, TNastDztItems::NotOnReturn, 8000, 8000, 0},
          {false, PresetPlainKind, selfActing, 20000, 20000, 300},
          {true, PresetPlainKind, 0, 5000, 5000, 0}},
         12000},
        {"mode 2", {{true, PresetPlainKind, 0, 1000, 3000, 0}, {false, PresetPlainKind, 0, 1000, 9000, 0}}, 6000},
        {"no fittings", {}, 700},
        {"one plain valve", {{false, PresetPlainKind, 0, 3000, 3000, 0}}, 2000},
    };
    const auto make = [](PresetRun& run, const TCase& c) {
        for (const auto& [onSupply, kind, flags, r1, r2, fixed] : c.Fittings) run.Add(onSupply, kind, flags, r1, r2, fixed);
    };
    // The fittings left in the lists after the presets, by their place in the run.
    const auto left = [](const TNastDztItems& items) {
        std::vector<std::vector<const TDKDzt0*>> lists;
        for (const auto* list : {&items.SupplyItems, &items.ReturnItems}) {
            lists.emplace_back();
            for (const auto& item : *list) lists.back().push_back(item->Data);
        }
        return lists;
    };
    TNastDztItems used(-1);
    // Every case after every other one (and after itself).
    for (const TCase& before : cases)
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(before.Name) + ", then " + c.Name);
            PresetRun first, again, fresh;
            make(first, before);
            make(again, c);
            make(fresh, c);
            first.Update(before.Pressure, used);
            TNastDztItems made(-1);
            const double taken = again.Update(c.Pressure, used);
            EXPECT_DOUBLE_EQ(taken, fresh.Update(c.Pressure, made));
            for (size_t i = 0; i < c.Fittings.size(); ++i)
                EXPECT_DOUBLE_EQ(again.fittings[i]->Wanted, fresh.fittings[i]->Wanted) << i;
            // The same fittings in the same order on the same side.
            auto usedLeft = left(used), madeLeft = left(made);
            for (auto& list : usedLeft)
                for (const TDKDzt0*& data : list)
                    for (size_t i = 0; i < again.fittings.size(); ++i)
                        if (data == again.fittings[i].get()) data = fresh.fittings[i].get();
            EXPECT_EQ(usedLeft, madeLeft);
        }
}

namespace {

// A valve of standard DNs that notes the size each preset step asks it at.
class TSizeNotingValve : public TCalcTestFitting {
public:
    TSizeNotingValve() : TCalcTestFitting(PresetRegulatingKind, 0, 1000) {}
    uint32_t GetSizeMask() const override { return 0xFFFF; }
    double PresetLoss(int size, double mode, double flow) override
    {
        Sizes.push_back(size);
        return TCalcTestFitting::PresetLoss(size, mode, flow);
    }
    TDKDzt0* Select(int size, double& pressure, int mode, double flow) override
    {
        Sizes.push_back(size);
        return TCalcTestFitting::Select(size, pressure, mode, flow);
    }
    std::vector<int> Sizes;
};

}  // namespace

// A fitting the section gives no size of its own is preset at the size that matches its pipe, not
// at the pipe's row in its series: a DN 20 steel pipe (the series' second row) asks the valve at
// its DN 20.
TEST(Presets, AFittingIsAskedAtTheSizeOfItsPipe)
{
    PipeCalcProject project;
    auto pipe = MakeCalcPipe();
    pipe->DiameterIndex = 1;
    pipe->StateFlags |= 1;
    pipe->VolumeFlow = 0.5;
    TSizeNotingValve valve;
    TDztInfoItem entry;
    entry.Item = &valve;
    entry.Count = 1;
    TNastDztItems items(-1);
    items.AddItem(entry, pipe.get());
    double pressure = 500;
    items.UpdateItems(pressure);
    ASSERT_FALSE(valve.Sizes.empty());
    for (int size : valve.Sizes) EXPECT_EQ(size, v16::StandardDnIndex(20));
    // The entry keeps the size it was asked at; the pipe's next row is asked at its own size.
    for (const auto& [row, dn] : {std::pair{2, 25}, std::pair{3, 32}, std::pair{1, 20}}) {
        pipe->DiameterIndex = static_cast<uint8_t>(row);
        valve.Sizes.clear();
        TNastDztItems again(-1);
        again.AddItem(entry, pipe.get());
        pressure = 500;
        again.UpdateItems(pressure);
        ASSERT_FALSE(valve.Sizes.empty()) << dn;
        for (int size : valve.Sizes) EXPECT_EQ(size, v16::StandardDnIndex(dn)) << dn;
    }
}

namespace {

// A fitting whose preset changes what another fitting of the run can take up (as a fitting that
// shares its data with another may).
class TRangeChangingFitting : public TCalcTestFitting {
public:
    TRangeChangingFitting(double range1, double range2) : TCalcTestFitting(PresetPlainKind, 0, range1, range2) {}
    TDKDzt0* Select(int size, double& pressure, int mode, double flow) override
    {
        if (Other) Other->Range1 = Other->Range2 = NewRange;
        return TCalcTestFitting::Select(size, pressure, mode, flow);
    }
    TCalcTestFitting* Other = nullptr;
    double NewRange = 0;
};

}  // namespace

// A fitting's share is its range as it stands when its turn comes against the total the run
// worked out before: what the totals found is taken again only while no preset since changed it.
TEST(Presets, AShareFollowsARangeAnEarlierPresetChanged)
{
    struct TCase {
        const char* Name;
        double First1, First2, Later1, Later2, NewRange, Pressure;
        double LaterWanted;
    };
    const TCase cases[] = {
        {"unchanged", 4000, 4000, 4000, 4000, 4000, 5000, 5000.0 * 4000 / 8000},
        {"changed at mode 1", 4000, 4000, 4000, 4000, 1000, 5000, 5000.0 * 1000 / 8000},
        {"changed at mode 2", 1000, 3000, 1000, 9000, 500, 6000, 6000.0 * 500 / 12000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        PresetRun run;
        // The return list is preset before the supply list.
        run.fittings.push_back(std::make_unique<TRangeChangingFitting>(c.First1, c.First2));
        auto& first = static_cast<TRangeChangingFitting&>(*run.fittings.back());
        auto entry = std::make_unique<TDztInfoItem>();
        entry->Item = &first;
        entry->Count = 1;
        run.returnEntries.push_back(std::move(entry));
        TCalcTestFitting& later = run.Add(true, PresetPlainKind, 0, c.Later1, c.Later2);
        first.Other = &later;
        first.NewRange = c.NewRange;
        TNastDztItems items(-1);
        run.Update(c.Pressure, items);
        EXPECT_NEAR(later.Wanted, c.LaterWanted, 1e-9);
        // The same lists again: what one run kept is no answer for the next.
        later.Range1 = c.Later1;
        later.Range2 = c.Later2;
        run.Update(c.Pressure, items);
        EXPECT_NEAR(later.Wanted, c.LaterWanted, 1e-9);
    }
}

namespace {

// A fitting whose preset puts other data in its place.
class TReplacedFitting : public TCalcTestFitting {
public:
    using TCalcTestFitting::TCalcTestFitting;
    TDKDzt0* Select(int size, double& pressure, int mode, double flow) override
    {
        TCalcTestFitting::Select(size, pressure, mode, flow);
        return Chosen;
    }
    TDKDzt0* Chosen = nullptr;
};

}  // namespace

// Whether a fitting is asked for the whole pressure left (a regulating valve) or for its share
// goes by the kind of the data it holds when its turn comes, also when a preset of the same lists
// before put data of another kind in its place.
TEST(Presets, TheKindAskedIsThatOfTheDataHeldAtTheTurn)
{
    struct TCase {
        const char* Name;
        uint16_t Listed, Replacing;
        double FirstWanted, LaterWanted;
    };
    // The return valve is asked first and takes its share of 2500, leaving nothing short.
    const TCase cases[] = {
        {"plain, then regulating", PresetPlainKind, PresetRegulatingKind, 2500, 5000},
        {"regulating, then plain", PresetRegulatingKind, PresetPlainKind, 5000, 2500},
        {"plain throughout", PresetPlainKind, PresetPlainKind, 2500, 2500},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        PresetRun run;
        run.fittings.push_back(std::make_unique<TReplacedFitting>(c.Listed, 0, 4000));
        auto& listed = static_cast<TReplacedFitting&>(*run.fittings.back());
        auto entry = std::make_unique<TDztInfoItem>();
        entry->Item = &listed;
        entry->Count = 1;
        run.supplyEntries.push_back(std::move(entry));
        run.Add(false, PresetPlainKind, 0, 4000);
        TCalcTestFitting replacing(c.Replacing, 0, 4000);
        listed.Chosen = &replacing;

        TNastDztItems items(-1);
        run.Update(5000, items);
        EXPECT_NEAR(listed.Wanted, c.FirstWanted, 1e-9);
        ASSERT_EQ(run.supplyEntries[0]->Item, &replacing);
        // The same lists preset again, as they stand.
        double pressure = 5000;
        items.UpdateItems(pressure);
        EXPECT_NEAR(replacing.Wanted, c.LaterWanted, 1e-9);
    }
}
