// Flow limiters, differential-pressure controllers and one-pipe radiator valves: their rows'
// derived values, their losses and both record forms.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FittingRoundTrip.h"
#include "catalogs/CatDzt.h"
#include "catalogs/CatDztHv.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/ObjStream.h"
#include "foundation/UndoBase.h"

namespace {

// In a range pair the arguments change meaning: a negative Flow on the first preset marks the
// start of a range, and the Kv of the second preset carries the flow step. Callers hand the new
// object straight to an insert call and do not delete it.
TRQPresetItem* FlowPreset(const std::string& Symbol, double Flow, double Kv)
{
    auto* p = new TRQPresetItem;
    p->SetSymbol(Symbol);
    p->D_Qmax = Flow;
    p->Kv = Kv;
    return p;
}

// The row as the catalog reader gets it from its current record.
template <class Row>
std::unique_ptr<Row> FlowReadBack(Row& R)
{
    // Store writes the current form and the stream constructor of Row reads it, so whatever
    // derivation reading performs, such as expanding a range, shows in the returned row and not in
    // R.
    TObjectStream s;
    R.Store(s);
    s.SetPosition(0);
    auto back = std::make_unique<Row>(s);
    // The reader must consume exactly what Store wrote, or the next object in a stream would start
    // at the wrong place. An EXPECT is needed because ASSERT macros cannot be used in a function
    // that returns a value.
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    return back;
}

std::vector<std::string> FlowSymbols(const TDztDNPresetItem0& Row)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < Row.GetPresetCount(); ++i) out.push_back(Row.GetPresetRow(i)->GetSymbol());
    return out;
}

}  // namespace

// Expansion happens on reading, so the row goes through a stream first. The flows run from 0.1 to
// 0.5 in steps of 0.1, and Kv grows in proportion from 0.5 to 2.5. Flow over Kv thus stays 0.2,
// which is 100000 * 0.2 * 0.2 = 4000 Pa for the five presets.
TEST(FlowLimiters, ARangeOfTwoPresetsExpandsIntoEvenPresetsOfTheSameLoss)
{
    TRQDnItem row;
    row.InsertRQPreset(0, FlowPreset("1", -0.1, 0.5));
    // Index 9 lies past the end of a row with one preset; the preset still has to land second for
    // the pair to be read as a range.
    row.InsertRQPreset(9, FlowPreset("5", 0.5, 0.1));
    auto back = FlowReadBack(row);
    ASSERT_EQ(back->GetPresetCount(), 5);
    EXPECT_EQ(FlowSymbols(*back), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(back->GetRQPreset(i)->D_Qmax, 0.1 * (i + 1), 1e-12) << i;
        EXPECT_NEAR(back->GetRQPreset(i)->Kv, 0.5 * (i + 1), 1e-12) << i;
    }
    // The row limits become the ends of the range, with the marking minus sign gone from the lower
    // one.
    EXPECT_NEAR(back->D_Qmin, 0.1, 1e-12);
    EXPECT_NEAR(back->D_Qmax, 0.5, 1e-12);
}

// Every case breaks a condition for expansion, and the row must then come back with its two
// presets as stored instead of being partly expanded.
TEST(FlowLimiters, RowsThatDefineNoRangeKeepTheirPresets)
{
    struct Case {
        const char* Name;
        double Flow0, Kv0, Flow1, Step;
    };
    // The start is 0.1 once its sign is dropped. A step of 0.6 would lead to 0.7, past the end at
    // 0.5, and steps of 0.01 up to 100 would make 9991 presets.
    const Case cases[] = {
        {"first flow zero", 0, 0.5, 0.5, 0.1},
        {"first flow positive", 0.1, 0.5, 0.5, 0.1},
        {"no step", -0.1, 0.5, 0.5, EmptyReal},
        {"zero step", -0.1, 0.5, 0.5, 0},
        {"step beyond the range", -0.1, 0.5, 0.5, 0.6},
        {"no first Kv", -0.1, EmptyReal, 0.5, 0.1},
        {"zero first Kv", -0.1, 0, 0.5, 0.1},
        {"more than 1000 presets", -0.1, 0.5, 100, 0.01},
    };
    for (const Case& c : cases) {
        TRQDnItem row;
        row.InsertRQPreset(0, FlowPreset("1", c.Flow0, c.Kv0));
        row.InsertRQPreset(1, FlowPreset("5", c.Flow1, c.Step));
        auto back = FlowReadBack(row);
        ASSERT_EQ(back->GetPresetCount(), 2) << c.Name;
        // The stored sign has to survive too: where the start was marked by -0.1 but the range is
        // refused, the flow stays -0.1.
        EXPECT_DOUBLE_EQ(back->GetRQPreset(0)->D_Qmax, c.Flow0) << c.Name;
        EXPECT_DOUBLE_EQ(back->GetRQPreset(1)->Kv, IsEmptyReal(c.Step) ? EmptyReal : c.Step) << c.Name;
    }
}

// Follows one range through three forms: expanded on reading, written in the older form, and
// written again in the current one. The type of the presets changes on the way, which is why the
// checks use dynamic_cast.
TEST(FlowLimiters, ATemperatureRowRangeEndsAsPlainPresetsWrittenInShortRecords)
{
    TCatDztRQTItem item;
    auto* row = static_cast<TRQTDnItem*>(item.InsertRow(0));
    row->InsertRQPreset(0, FlowPreset("1", -0.1, 0.5));
    row->InsertRQPreset(1, FlowPreset("3", 0.3, 0.1));
    auto back = FittingRoundTrip(item, false);
    TRQDnItem& read = *back->GetRQRow(0);
    ASSERT_EQ(read.GetPresetCount(), 3);
    // Expansion creates plain presets even in a temperature row, so code that walks such a row
    // cannot count on TRQTPresetItem.
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(dynamic_cast<TRQTPresetItem*>(read.GetPresetRow(i)), nullptr);

    TObjectStream s;
    read.Store16(s);
    s.SetPosition(0);
    // The block header is three words: the number of records, a word not checked here, and the
    // record size. Plain presets give the short size of 18 bytes.
    EXPECT_EQ(s.ReadWord(), 3);
    s.ReadWord();
    EXPECT_EQ(s.ReadWord(), 18);

    // Written again in the current form the expanded row reads back, its presets with empty
    // temperatures.
    auto again = FittingRoundTrip(*back, false);
    TRQDnItem& readAgain = *again->GetRQRow(0);
    ASSERT_EQ(readAgain.GetPresetCount(), 3);
    auto* t2 = dynamic_cast<TRQTPresetItem*>(readAgain.GetPresetRow(2));
    ASSERT_NE(t2, nullptr);
    EXPECT_NEAR(t2->D_Qmax, 0.3, 1e-12);
    EXPECT_TRUE(IsEmptyReal(t2->Tmin));

    // A temperature preset as stored keeps its range in the longer records.
    TCatDztRQTItem temp;
    auto* trow = static_cast<TRQTDnItem*>(temp.InsertRow(0));
    auto* tp = new TRQTPresetItem;
    tp->SetSymbol("2");
    tp->D_Qmax = 0.4;
    tp->Kv = 1.2;
    tp->Tmin = 40;
    tp->TNastmax = 3.5;
    trow->InsertRQPreset(0, tp);
    auto older = FittingRoundTrip(temp, true);
    auto* readT = dynamic_cast<TRQTPresetItem*>(older->GetRQRow(0)->GetPresetRow(0));
    ASSERT_NE(readT, nullptr);
    EXPECT_EQ(readT->GetSymbol(), "2");
    EXPECT_NEAR(readT->Kv, 1.2, 1e-9);
    EXPECT_NEAR(readT->Tmin, 40, 1e-9);
    EXPECT_NEAR(readT->TNastmax, 3.5, 1e-9);
    // Tmax was never set, so it must come back as the empty value and not as 0, which would read
    // as a real temperature.
    EXPECT_TRUE(IsEmptyReal(readT->Tmax));
}

// A stored row value wins; without one the limit is worked out from the presets, and for the loss
// also from the kind of limiter.
TEST(FlowLimiters, RowLimitsComeFromThePresetsWhenNotStored)
{
    TRQDnItem row;
    // The first and last presets have no flow, so taking the ends of the list would give empty
    // limits. The search has to skip empty flows to find 0.2 and 0.7.
    row.InsertRQPreset(0, FlowPreset("1", EmptyReal, 0.5));
    row.InsertRQPreset(1, FlowPreset("2", 0.2, 0.6));
    row.InsertRQPreset(2, FlowPreset("3", 0.7, 0.8));
    row.InsertRQPreset(3, FlowPreset("4", EmptyReal, 0.9));
    EXPECT_DOUBLE_EQ(row.GetQmin(), 0.2);
    EXPECT_DOUBLE_EQ(row.GetQmax(), 0.7);
    row.D_Qmin = 0.05;
    EXPECT_DOUBLE_EQ(row.GetQmin(), 0.05);

    // The largest loss without stored losses depends on the kind of limiter.
    struct Case {
        int32_t TypExt;
        bool Presets;
        double Expected;
    };
    // The fallback loss needs both a known kind and at least one preset: kind 9 gives 400000 Pa
    // with a preset and the empty value without.
    for (const Case c : {Case{dztThermostaticRegQ, true, 60000}, Case{9, true, 400000}, Case{9, false, EmptyReal}}) {
        TCatDztRQItem item;
        item.SetTypExt(c.TypExt);
        auto* r = static_cast<TRQDnItem*>(item.InsertRow(0));
        if (c.Presets) r->InsertRQPreset(0, FlowPreset("1", 0.1, 0.5));
        EXPECT_DOUBLE_EQ(r->GetdPmax(), c.Expected) << c.TypExt;
    }
    // A row outside any item has no kind to ask, so its preset alone yields no loss until the
    // preset states one itself.
    TRQDnItem alone;
    alone.InsertRQPreset(0, FlowPreset("1", 0.1, 0.5));
    EXPECT_TRUE(IsEmptyReal(alone.GetdPmax()));
    alone.GetRQPreset(0)->D_dPmax = 25000;
    EXPECT_DOUBLE_EQ(alone.GetdPmax(), 25000);
}

// The older record has one number for both price and insert count. Writing puts the count there
// from 2 or 3 inserts up as shown by 3, negated when all are needed, while a count of 1 or an
// empty one leaves the price of 12.5 in place.
TEST(FlowLimiters, OlderRowsCarryTheInsertCountInThePriceField)
{
    struct Case {
        int32_t Inserts;
        bool All;
        double Written;
    };
    for (const Case c : {Case{3, false, 3}, Case{3, true, -3}, Case{1, true, 12.5}, Case{EmptyInt, false, 12.5}}) {
        TRQDnItem row;
        row.SetItemPrice(12.5);
        row.NInserts = c.Inserts;
        row.NeedAllInserts = c.All;
        TObjectStream s;
        row.Store16(s);
        s.SetPosition(6);  // past the empty preset block
        EXPECT_NEAR(s.ReadReal48(), c.Written, 1e-9) << c.Inserts << c.All;
    }
    struct Read {
        double Price;
        int32_t Inserts;
        bool All;
    };
    // On reading, the sign decides: -3 means 3 inserts, all needed, and 0 also sets the flag,
    // while 4 leaves it off. An empty number gives an empty count. The number is not taken as a
    // price in these cases.
    for (const Read r : {Read{-3, 3, true}, Read{0, 0, true}, Read{4, 4, false}, Read{EmptyReal, EmptyInt, false}}) {
        TObjectStream s;
        // The record is built by hand, without presets: the header, the number as a six-byte real,
        // then the symbol in a 21-byte field. This allows values such as 0 that the writing cases
        // above do not produce.
        WriteBlockHeader(s, 0, 18);
        s.WriteReal48(r.Price);
        DztRowWriteFixedText(s, "ART-1", 21);
        s.SetPosition(0);
        TRQDnItem row;
        row.Load16(s);
        EXPECT_EQ(row.NInserts, r.Inserts) << r.Price;
        EXPECT_EQ(row.NeedAllInserts, r.All) << r.Price;
        EXPECT_TRUE(IsEmptyReal(row.GetItemPrice())) << r.Price;
        EXPECT_EQ(row.GetCatSymbol(), "ART-1");
    }
}

TEST(FlowLimiters, ReadingSetsThePressureClassOfTheProductSymbol)
{
    TCatDztRQItem item;
    EXPECT_TRUE(item.HasOption(coCheckQrange | coRegQ));
    EXPECT_FALSE(item.HasOption(coRegdP));
    item.SetSymbol("RQ-X");
    auto* row = static_cast<TRQDnItem*>(item.InsertRow(0));
    // This loss is set only to show that it does not survive: for a symbol in no class the row
    // comes back with an empty loss in both forms.
    row->D_dPmax = 123000;
    row->InsertRQPreset(0, FlowPreset("1", 0.1, 0.5));
    row->NInserts = 2;
    for (bool older : {false, true}) {
        auto back = FittingRoundTrip(item, older);
        EXPECT_TRUE(IsEmptyReal(back->GetRQRow(0)->D_dPmax)) << older;
        EXPECT_EQ(back->GetRQRow(0)->GetPresetCount(), 1) << older;
        EXPECT_EQ(back->GetRQRow(0)->NInserts, 2) << older;
    }
    // The class table is shared by the whole program, so the symbol is removed right after the
    // read. The loss is fixed while reading, which is why the check below still holds with the
    // list cleared.
    DztRQPressureClasses()[1].Symbols = {"RQ-X"};
    auto back = FittingRoundTrip(item, false);
    DztRQPressureClasses()[1].Symbols.clear();
    EXPECT_DOUBLE_EQ(back->GetRQRow(0)->D_dPmax, 600000);
    // Only a listed symbol.
    item.SetSymbol("RQ-XY");
    // RQ-XY starts with the listed RQ-X, so a comparison by prefix would wrongly give it 600000
    // Pa; the whole symbol must match.
    DztRQPressureClasses()[1].Symbols = {"RQ-X"};
    back = FittingRoundTrip(item, false);
    DztRQPressureClasses()[1].Symbols.clear();
    EXPECT_TRUE(IsEmptyReal(back->GetRQRow(0)->D_dPmax));
}

// ---------------------------------------------------------------------------------------------

namespace {

// Appends the row after the existing ones and leaves it in Item. The cast relies on the item
// creating rows of TdPContrDnItem or a type derived from it.
TdPContrDnItem* ContrRow(TCustomCatDZTdPContrItem& Item, double Kvmin, double KvOpt, double Kvmax)
{
    auto* row = static_cast<TdPContrDnItem*>(Item.InsertRow(Item.GetDnCount()));
    row->Kvmin = Kvmin;
    row->KvOpt = KvOpt;
    row->Kvmax = Kvmax;
    return row;
}

TdPContrPresetItem* ContrSetting(const std::string& Symbol, double dPst, double Qmax)
{
    auto* s = new TdPContrPresetItem;
    s->SetSymbol(Symbol);
    s->dPst = dPst;
    s->D_Qmax = Qmax;
    return s;
}

}  // namespace

// Reading takes the smaller of Kvmin and Kvmax / 50. With Kvmax 10 the bound is 0.2: a Kvmin of 1
// drops to 0.2, while 0.1 stays. Without a Kvmax there is no bound and Kvmin is kept.
TEST(PressureControllers, ReadRowsCloseToNoLessThanAFiftiethOfTheirLargestKv)
{
    struct Case {
        double Kvmin, Kvmax, Expected;
    };
    for (const Case c : {Case{1, 10, 0.2}, Case{0.1, 10, 0.1}, Case{1, EmptyReal, 1}}) {
        TdPContrDnItem row;
        row.Kvmin = c.Kvmin;
        row.Kvmax = c.Kvmax;
        EXPECT_NEAR(FlowReadBack(row)->Kvmin, c.Expected, 1e-12) << c.Kvmin << " " << c.Kvmax;
    }
}

TEST(PressureControllers, ControlKvAndLosses)
{
    TCatDZTdPContrItem item;
    EXPECT_TRUE(item.HasOption(coRegdP));
    EXPECT_FALSE(item.HasOption(coRegQ));
    TdPContrDnItem* row = ContrRow(item, 2, EmptyReal, 10);
    // Without an optimal Kv the control Kv is the smaller of Kvmin and the Kv that loses 3 bar at
    // the given flow. At flow 3 that is 3 / sqrt(3) = 1.732, below the Kvmin of 2 but above the
    // Kvmin of 1 tried next.
    EXPECT_NEAR(row->GetControlKv(3), std::sqrt(3.0), 1e-12);
    row->Kvmin = 1;
    EXPECT_DOUBLE_EQ(row->GetControlKv(3), 1);
    row->Kvmin = 2;
    // With this option the 3 bar bound is dropped and Kvmin is used as it stands.
    item.SetOption(coXpFKv, true);
    EXPECT_DOUBLE_EQ(row->GetControlKv(3), 2);
    item.SetOption(coXpFKv, false);
    EXPECT_NEAR(item.GetdPMostClosed(0, 0, 3, 0, 0), 300000, 1e-6);
    // A stated optimal Kv also removes the 3 bar bound, so the control Kv is 2 again. Mode 1 uses
    // the optimal Kv itself: 100000 * (2 / 4)^2 = 25000 Pa.
    row->KvOpt = 4;
    EXPECT_DOUBLE_EQ(row->GetControlKv(3), 2);
    EXPECT_NEAR(item.GetdPMostClosed(0, 1, 2, 0, 0), 25000, 1e-6) << "mode 1 throttles to the optimal Kv";
    EXPECT_NEAR(item.GetdPFullOpen(0, 0, 2), 4000, 1e-6);

    // A row stating a fixed loss loses it at any flow once the item is read; other rows use Kvmax.
    TCatDZTdPContrItem fixed;
    // A negative KvOpt is no Kv but a fixed loss in kPa, so -20 stands for 20000 Pa. By Kvmax 10
    // the loss would instead run from 10 Pa at flow 0.1 to 49000 Pa at flow 7.
    ContrRow(fixed, 1, -20, 10);
    ContrRow(fixed, 1, 5, 10);
    auto back = FittingRoundTrip(fixed, false);
    EXPECT_TRUE(back->HasFixedDropRows);
    for (double q : {0.1, 1.0, 7.0}) EXPECT_NEAR(back->GetdPFullOpen(0, 0, q), 20000, 1e-9) << q;
    EXPECT_NEAR(back->GetdPFullOpen(1, 0, 2), 4000, 1e-6);
}

TEST(PressureControllers, RealisedLossIsTheRequiredOneWithinTheRowRange)
{
    // With an optimal Kv the control Kv is Kvmin: 50000 Pa closed, 5000 Pa open at 1 m3/h.
    TCatDZTdPContrItem item;
    // The roots make the losses at flow 1 round: 100000 / 2 closed and 100000 / 20 open. With an
    // empty KvOpt the 3 bar bound would apply and the closed loss would be 300000 Pa.
    ContrRow(item, std::sqrt(2.0), 1, std::sqrt(20.0));
    const double q = 1;
    ASSERT_NEAR(item.GetdPMostClosed(0, 0, q, 0, 0), 50000, 1e-6);
    ASSERT_NEAR(item.GetdPFullOpen(0, 0, q), 5000, 1e-6);
    struct Case {
        double Required, Expected;
    };
    // The required loss is clamped to the range: 80000 is cut to 50000, 20000 passes unchanged,
    // and 1000 is raised to 5000 because even the open valve loses that much.
    for (const Case c : {Case{80000, 50000}, Case{20000, 20000}, Case{1000, 5000}})
        EXPECT_NEAR(item.GetdPRealised(0, 0, c.Required, q, 0), c.Expected, 1e-6) << c.Required;
}

TEST(PressureControllers, SizingDownTakesTheSmallestOfferedSizeThatCarriesTheFlow)
{
    TCatDZTdPContrItem item;
    // Each size closes to its own Kvmin, so the loss names the size taken.
    for (int32_t i = 0; i < 7; ++i) ContrRow(item, 0.01 * (i + 1), EmptyReal, 50);
    item.GetdPContrRow(2)->D_Qmax = 0.5;
    item.GetdPContrRow(4)->D_Qmax = 1;
    item.GetdPContrRow(6)->D_Qmax = 2;
    // Bit i of the set offers row i, so only the sizes with a flow limit take part.
    item.SetDnSet((1u << 2) | (1u << 4) | (1u << 6));
    item.SetOption(coDNDown, true);
    item.SetOption(coCheckQrange, true);
    const auto lossAt = [](double Q, double Kv) { return 100000 * (Q / Kv) * (Q / Kv); };
    // Row 0 is asked for, but size 2 carries only 0.5, so size 4 with its limit of 1 is taken. The
    // tolerance is relative because these losses run to tens of millions of Pa and more.
    EXPECT_NEAR(item.GetdPMostClosed(0, 0, 0.8, 0, 0), lossAt(0.8, 0.05), lossAt(0.8, 0.05) * 1e-9) << "size 4";
    EXPECT_NEAR(item.GetdPMostClosed(0, 0, 5, 0, 0), lossAt(5, 0.07), lossAt(5, 0.07) * 1e-9) << "none carries it: size 6";
    item.SetOption(coCheckQrange, false);
    // With the flow check off the limits no longer count, so size 2 is taken although the flow is
    // 5 and row 6 was asked for.
    EXPECT_NEAR(item.GetdPMostClosed(6, 0, 5, 0, 0), lossAt(5, 0.03), lossAt(5, 0.03) * 1e-9) << "the first offered: size 2";
    item.SetDnSet(0);
    item.SetOption(coDNDown, false);
    EXPECT_NEAR(item.GetdPMostClosed(1, 0, 5, 0, 0), lossAt(5, 0.02), lossAt(5, 0.02) * 1e-9) << "without sizing down the asked row";
}

TEST(PressureControllers, OlderRecordsInBothLayouts)
{
    TCatDZTdPContrItem item;
    item.SetMatSetSymbol("SET");
    TdPContrDnItem* row = ContrRow(item, 0.5, EmptyReal, 4);
    row->D_dPmax = 30000;
    row->SetCatSymbol("C-15");
    row->InsertSetting(0, ContrSetting("1", 10, 0.7));
    row->InsertSetting(1, ContrSetting("2", 20, 1.4));
    ContrRow(item, 1, EmptyReal, 8);
    auto back = FittingRoundTrip(item, true);
    // Looks at the source item, not the copy: writing the older form must leave the item it writes
    // unchanged.
    EXPECT_EQ(item.GetMatSetSymbol(), "SET");
    EXPECT_EQ(back->GetMatSetSymbol(), "SET");
    ASSERT_EQ(back->GetDnCount(), 2);
    TdPContrDnItem& r0 = *back->GetdPContrRow(0);
    EXPECT_NEAR(r0.D_dPmax, 30000, 1e-6);
    EXPECT_EQ(r0.GetCatSymbol(), "C-15");
    ASSERT_EQ(r0.GetPresetCount(), 2);
    EXPECT_EQ(r0.GetdPContrSetting(1)->GetSymbol(), "2");
    EXPECT_NEAR(r0.GetdPContrSetting(1)->dPst, 20, 1e-9);
    EXPECT_EQ(back->GetdPContrRow(1)->GetPresetCount(), 0);

    // The earlier layout: common settings, then the rows' size parts; empty rows get none.
    TObjectStream s;
    TCatDZTdPContrItem common;
    // The qualified call bypasses the override and writes just the common part, so the rest of the
    // earlier layout can be appended by hand in the order the reader expects.
    common.TCatDztDnItemsItem::Store16(s);
    // Two settings of 18 bytes, that is three six-byte reals each. The last real is the flow
    // limit, so the second setting ends in 1.5.
    WriteBlockHeader(s, 2, 18);
    for (double v : {1.0, 10.0, 0.5, 2.0, 20.0, 1.5}) s.WriteReal48(v);
    WriteBlockHeader(s, 2, 93);
    TdPContrDnItem full;
    full.Kvmin = 1;
    full.Kvmax = 5;
    full.StoreDnPart16(s);
    // A row without a Kvmax counts as empty, so on reading it must not receive the common settings
    // that the first row gets.
    TdPContrDnItem().StoreDnPart16(s);
    s.SetPosition(0);
    TCatDZTdPContrItem earlier(s, TLoad16{});
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    ASSERT_EQ(earlier.GetDnCount(), 2);
    ASSERT_EQ(earlier.GetdPContrRow(0)->GetPresetCount(), 2);
    EXPECT_NEAR(earlier.GetdPContrRow(0)->GetdPContrSetting(1)->D_Qmax, 1.5, 1e-9);
    EXPECT_EQ(earlier.GetdPContrRow(1)->GetPresetCount(), 0);
}

TEST(PressureControllers, ControllerWithValveKeepsItsKvPresetsInTheOlderForm)
{
    TCatDztdPContrRKvItem item;
    // ContrRow returns the base row type; the further cast holds because this item creates
    // TdPContrRKvDNItem rows.
    TdPContrRKvDNItem& row = *static_cast<TdPContrRKvDNItem*>(ContrRow(item, 0.2, EmptyReal, 3));
    row.SetCatSymbol("V-20");
    row.SetItemPrice(99);
    auto* kv = new TKvPresetItem;
    kv->SetSymbol("3");
    kv->Kv = 1.25;
    row.InsertKvPreset(0, kv);
    ContrRow(item, EmptyReal, EmptyReal, EmptyReal);  // a trailing row without Kvmax has no preset record

    // No row has settings: an empty common block, rows back without settings.
    auto back = FittingRoundTrip(item, true);
    ASSERT_EQ(back->GetDnCount(), 2);
    TdPContrRKvDNItem& r = *back->GetdPContrRKvRow(0);
    EXPECT_EQ(r.GetPresetCount(), 0);
    ASSERT_EQ(r.GetKvPresetCount(), 1);
    EXPECT_NEAR(r.GetKvPreset(0)->Kv, 1.25, 1e-9);
    EXPECT_EQ(r.GetKvPreset(0)->GetSymbol(), "3");
    EXPECT_EQ(r.GetCatSymbol(), "V-20");
    EXPECT_NEAR(r.GetItemPrice(), 99, 1e-9);

    // With settings in the first row every row with a Kvmax gets them back.
    row.InsertSetting(0, ContrSetting("1", 15, 0.9));
    // The older form stores settings once for the item, so reading has to hand them out to the
    // rows again. The reference r belongs to the item replaced here, so the checks go through back
    // from now on.
    back = FittingRoundTrip(item, true);
    EXPECT_EQ(back->GetdPContrRKvRow(0)->GetPresetCount(), 1);
    EXPECT_EQ(back->GetdPContrRKvRow(1)->GetPresetCount(), 0);

    // The current form keeps both lists.
    auto current = FittingRoundTrip(item, false);
    EXPECT_EQ(current->GetdPContrRKvRow(0)->GetPresetCount(), 1);
    EXPECT_EQ(current->GetdPContrRKvRow(0)->GetKvPresetCount(), 1);
}

// ---------------------------------------------------------------------------------------------

TEST(OnePipeValves, PresetsRecordsAndCodes)
{
    T1PipePresetDztItem preset;
    preset.Beta = 0.3;
    preset.Kvr = 1.1;
    // Beta and Kvr alone are not enough; the preset becomes selectable once Kvb is filled in as
    // well.
    EXPECT_FALSE(preset.IsSelectable());
    preset.Kvb = 2;
    EXPECT_TRUE(preset.IsSelectable());

    TCatDzt1PipeKvItem item;
    EXPECT_TRUE(item.HasOption(coRegKv));
    auto* row = new T1PipePresetDztDNItem;
    // Position 5 is past the end of an empty item, and the row must land at index 0 instead of
    // leaving a gap.
    item.InsertOnePipeRow(5, row);
    EXPECT_EQ(item.GetOnePipeRow(0), row);
    auto* p = new T1PipePresetDztItem;
    p->SetSymbol("4");
    p->Beta = 0.35;
    p->Kvb = 1.5;
    p->Kvr = 0.8;
    p->D_dPmax = 12000;
    row->InsertOnePipePreset(0, p);
    row->SetCatSymbol("OP-15");

    TObjectStream s;
    row->Store16(s);
    // Skips 57 bytes to the loss field of the only preset. The older record holds it in kPa, so
    // 12000 Pa is read as 12, and the round trip below must scale it back.
    s.SetPosition(6 + 21 + 6 + 4 * 6);
    EXPECT_NEAR(s.ReadReal48(), 12, 1e-9);

    for (bool older : {false, true}) {
        auto back = FittingRoundTrip(item, older);
        const T1PipePresetDztItem& b = *back->GetOnePipeRow(0)->GetPresetItem(0);
        EXPECT_EQ(b.GetSymbol(), "4") << older;
        EXPECT_NEAR(b.D_dPmax, 12000, 1e-6) << older;
        EXPECT_NEAR(b.Beta, 0.35, 1e-9) << older;
        EXPECT_NEAR(b.Kvb, 1.5, 1e-9) << older;
        EXPECT_NEAR(b.Kvr, 0.8, 1e-9) << older;
    }

    // A zero option byte keeps the option as the common part gave it.
    TObjectStream o;
    item.TCatDztDnItemsItem::Store16(o);
    // The option byte follows the common part and is 0 here, with an empty row block after it. The
    // option set in smooth travels in the common part, so a reader that simply assigned the byte
    // would clear it and fail the last check.
    o.WriteByte(0);
    WriteBlockHeader(o, 0, 47);
    o.SetPosition(0);
    TCatDzt1PipeKvItem plain(o, TLoad16{});
    TCatDzt1PipeKvItem smooth;
    smooth.SetOption(coSmoothKvReg, true);
    TObjectStream o2;
    smooth.TCatDztDnItemsItem::Store16(o2);
    o2.WriteByte(0);
    WriteBlockHeader(o2, 0, 47);
    o2.SetPosition(0);
    TCatDzt1PipeKvItem kept(o2, TLoad16{});
    EXPECT_EQ(plain.HasOption(coSmoothKvReg), item.HasOption(coSmoothKvReg));
    EXPECT_TRUE(kept.HasOption(coSmoothKvReg));

    // Through the registry: 357 in the current form, 330 in the older one.
    InitCatDztUnit();
    EXPECT_EQ(item.RegistrationCode(), 357);
    EXPECT_EQ(OldRegistrationCodeOf<TCatDzt1PipeKvItem>(), 330);
    TObjectStream r;
    r.Put16(item);
    r.SetPosition(0);
    // The code comes first in the stream, before the object. After this look at it the position
    // goes back to 0, because Get16 needs the code to choose the type.
    EXPECT_EQ(static_cast<int16_t>(r.ReadWord()), 330);
    r.SetPosition(0);
    EXPECT_NE(dynamic_cast<TCatDzt1PipeKvItem*>(r.Get16().get()), nullptr);
    for (TCatDztItem* kind : std::initializer_list<TCatDztItem*>{new TCatDztRQItem, new TCatDztRQTItem,
                                                                   new TCatDZTdPContrItem, new TCatDztdPContrRKvItem}) {
        // The list holds raw pointers, so each object is taken over at once and freed at the end
        // of its round.
        std::unique_ptr<TCatDztItem> owned(kind);
        TObjectStream k;
        k.Put(*kind);
        k.SetPosition(0);
        auto got = k.Get();
        EXPECT_EQ(got->RegistrationCode(), kind->RegistrationCode());
        // Compares the exact types; a dynamic_cast would also accept an object of a derived kind.
        EXPECT_EQ(typeid(*got), typeid(*kind));
    }
    DoneCatDztUnit();
}
