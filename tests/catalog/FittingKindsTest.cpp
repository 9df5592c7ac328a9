// Fitting kinds with a row per size: the table questions, the kinds' own answers and both
// record forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FittingRoundTrip.h"
#include "controls/DMStyles.h"
#include "foundation/ErrorsWriter.h"
#include "datafw/CustomCat.h"
#include "catalogs/CatDzt.h"
#include "common/TestUtil.h"
#include "catalogs/CatPipeItem.h"
#include "catalogs/DztKinds.h"
#include "foundation/FileVerInfo.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/ObjStream.h"
#include "foundation/UndoBase.h"

namespace {

// Appends at the end by inserting at the current row count, so rows land in call order. The cast
// relies on Item creating TDztKvDNItem rows, which EachKindHasItsCodeTypeOptionsAndRowClass checks
// for each kind passed in here. Qmax stays empty unless given.
TDztKvDNItem* FittingKindsKvRow(TCatDztKvItem& Item, double Kv, double Qmax = EmptyReal)
{
    auto* row = static_cast<TDztKvDNItem*>(Item.InsertRow(Item.GetDnCount()));
    row->Kv = Kv;
    row->D_Qmax = Qmax;
    return row;
}

// The bytes of an older record of the item, from the position after the item's common part.
int64_t FittingKindsCommonBytes(TCatDztItem& Item)
{
    TObjectStream s;
    // The qualified name bypasses virtual dispatch, so only the base class part is written. Its
    // size is therefore the offset at which the kind's own row block starts in a full Store16
    // record.
    Item.TCatDztItem::Store16(s);
    return s.GetSize();
}

}  // namespace

TEST(FittingKinds, EachKindHasItsCodeTypeOptionsAndRowClass)
{
    // RowIs tests the dynamic class of a row the item made itself. The casts to a row class used
    // throughout the other tests depend on that class.
    struct Case {
        std::function<TCatDztDnItemsItem*()> Make;
        int32_t Code;
        int32_t Type;  // 0: none set
        uint32_t Options;
        std::function<bool(TDztDNItem0*)> RowIs;
    };
    const Case cases[] = {
        {[] { return new TCatDztKvItem; }, 311, 0, 0, [](TDztDNItem0* r) { return dynamic_cast<TDztKvDNItem*>(r); }},
        {[] { return new TCatDztKvFQItem; }, 330, 0, 0,
         [](TDztDNItem0* r) { return dynamic_cast<TDztKvFQDNItem*>(r); }},
        {[] { return new TCatDztRKvItem; }, 312, 0, coRegKv,
         [](TDztDNItem0* r) { return dynamic_cast<TDztDNPresetItem*>(r); }},
        {[] { return new TCatDztTVCyrKvItem; }, 352, 117, coRegKv,
         [](TDztDNItem0* r) { return dynamic_cast<TTVCyrDztDNItem*>(r); }},
        {[] { return new TCatDztTVMixCWUKvItem; }, 370, 78, coCheckQrange,
         [](TDztDNItem0* r) { return dynamic_cast<TDztKvDNItem*>(r); }},
        {[] { return new TCatDztFMItem; }, 319, 11, coFlowmeter | coSmoothQReg | coCheckQrange,
         [](TDztDNItem0* r) { return dynamic_cast<TDztFMDNItem*>(r); }},
        {[] { return new TCatDztCompensatorItem; }, 435, 184, 0,
         [](TDztDNItem0* r) { return dynamic_cast<TDztCompensatorDNItem*>(r); }},
        {[] { return new TCatDztPRegItem; }, 371, 160, coCheckQrange,
         [](TDztDNItem0* r) { return dynamic_cast<TDztPRegDNItem*>(r); }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TCatDztDnItemsItem> item(c.Make());
        EXPECT_EQ(item->RegistrationCode(), c.Code);
        // Type 0 in the table means the kind promises no type, so the comparison is skipped rather
        // than made against 0.
        if (c.Type) {
            EXPECT_EQ(item->GetTyp(), c.Type) << c.Code;
        }
        // Options are compared for equality, not as a mask, so a new default option on a kind must
        // be entered in the table too.
        EXPECT_EQ(item->GetOptions(), c.Options) << c.Code;
        TDztDNItem0* row = item->InsertRow(0);
        EXPECT_TRUE(c.RowIs(row)) << c.Code;
        EXPECT_EQ(row->Owner, item.get());
        EXPECT_EQ(item->IndexOfRow(row), 0);
        // A copy has rows of its own, linked to it.
        TStreamableObject* copy = nullptr;
        item->GetCopy(copy);
        // GetCopy hands the new object back through the pointer reference. The unique_ptr takes it
        // over at once, so a failing ASSERT below doesn't leak it.
        std::unique_ptr<TCatDztDnItemsItem> owned(dynamic_cast<TCatDztDnItemsItem*>(copy));
        ASSERT_TRUE(owned) << c.Code;
        EXPECT_EQ(owned->RegistrationCode(), c.Code);
        ASSERT_EQ(owned->GetDnCount(), 1);
        EXPECT_TRUE(c.RowIs(owned->GetRow(0)));
        EXPECT_EQ(owned->GetRow(0)->Owner, owned.get());
        EXPECT_NE(owned->GetRow(0), row);
        // 255 is the answer for a row that isn't in the table. The original's row is unknown to
        // the copy, which proves that the two tables share no rows.
        EXPECT_EQ(owned->IndexOfRow(row), 255);
    }
    // The FQ kind has no code for older records and answers EmptyInt, while the plain Kv kind uses
    // 311 for both forms.
    EXPECT_EQ(OldRegistrationCodeOf<TCatDztKvFQItem>(), EmptyInt);
    EXPECT_EQ(OldRegistrationCodeOf<TCatDztKvItem>(), 311);
}

// Rows 0, 1, 3 and 4 carry values; 2 and 5 are empty. A row's index is its size, so dropping row 2
// would shift the later rows to wrong sizes. Only the trailing row 5 can go.
TEST(FittingKinds, PackKeepsInnerEmptyRowsAndRebuildsTheSet)
{
    TCatDztKvItem item;
    for (int i = 0; i < 6; ++i) {
        if (i == 2 || i == 5)
            item.InsertRow(i);
        else
            FittingKindsKvRow(item, i + 1.0, i + 1.0);
    }
    // A connection code holds the type in the high 16 bits and the size in the low 16, here type
    // 100 and size 25. One such row is enough to turn on the per-size option for end 1; end 2 has
    // none and stays off.
    item.GetRow(3)->ConnCode1 = static_cast<int32_t>((100u << 16) | 25u);
    item.Pack();
    EXPECT_EQ(item.GetDnCount(), 5);
    EXPECT_EQ(item.GetDnSet(), 0b11011u);
    EXPECT_TRUE(item.HasOption2(coConn1SizePerDn));
    EXPECT_FALSE(item.HasOption2(coConn2SizePerDn));
    EXPECT_EQ(item.GetConn1SizeSet(255, 255), 0b11011u);

    // Rows not selectable leave the set; when none is, the stored set stands.
    item.GetRow(4)->SetRemoved(true);
    // Clearing bit 4 of 0b11011 leaves rows 0, 1 and 3. The largest Qmax among them is row 3's,
    // which is 3 + 1 = 4.
    EXPECT_EQ(item.GetDnSet(), 0b01011u);
    EXPECT_DOUBLE_EQ(item.GetQmaxOverall(), 4);
    // With row 4 already removed, this leaves no selectable row. The set falls back to the stored
    // 0b11011, and the overall maximum is again row 4's 5.
    for (int i : {0, 1, 3}) item.GetRow(i)->SetRemoved(true);
    EXPECT_EQ(item.GetDnSet(), 0b11011u);
    EXPECT_DOUBLE_EQ(item.GetQmaxOverall(), 5);

    // The smallest offered size that carries the flow, else the last row.
    for (int i : {0, 1, 3, 4}) item.GetRow(i)->SetRemoved(false);
    // Row 0 carries 1, which is less than 1.5; row 1 carries 2 and is the first that is enough.
    EXPECT_EQ(item.DnForFlow(0, 1.5), 1);
    // Row 1 carries only 2 and row 2 is empty and not offered, so the search passes on to row 3
    // with 4.
    EXPECT_EQ(item.DnForFlow(0, 2.5), 3);
    EXPECT_EQ(item.DnForFlow(0, 50), 4);

    // An empty table.
    TCatDztKvItem empty;
    // With no rows to choose from, the first argument comes back unchanged.
    EXPECT_EQ(empty.DnForFlow(7, 1), 7);
    EXPECT_TRUE(IsEmptyReal(empty.GetQmaxOverall()));
    // The text starts non-empty so that the check shows it is cleared, not merely left alone.
    std::string text = "x";
    empty.GetDnCatSymbol(0, text);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(IsEmptyReal(empty.GetDnPrice(0)));
}

// A row's own code wins over the item's code, a size of 0xFFFF in it is filled in from the item's
// size for that row, and a row or end without a code falls back to the base class answer. Row 0
// has no code, row 1 has only a type and row 2 has both.
TEST(FittingKinds, ConnectionCodesOfTheRows)
{
    TCatDztKvItem item;
    item.SetConnItemsCount(2);
    item.SetConn1Type(100);
    item.SetConn2Type(100);
    for (int i = 0; i < 3; ++i) FittingKindsKvRow(item, 1);
    item.GetRow(1)->ConnCode1 = static_cast<int32_t>((120u << 16) | 0xFFFFu);
    item.GetRow(2)->ConnCode1 = static_cast<int32_t>((120u << 16) | 28u);
    item.Pack();
    const int32_t ownSize = item.GetConn1Size(1);
    // The expected code for row 1 is built by OR-ing this size into the low half, so an empty
    // value would spoil the expectation itself.
    ASSERT_NE(ownSize, EmptyInt);
    struct Case {
        int32_t N;
        uint8_t Dn;
        int32_t Code;
    };
    const Case cases[] = {
        {1, 1, static_cast<int32_t>((120u << 16) | static_cast<uint32_t>(ownSize))},
        {1, 2, static_cast<int32_t>((120u << 16) | 28u)},
        {1, 0, item.TCatDztItem::GetConnCode(1, 0)},
        {2, 2, item.TCatDztItem::GetConnCode(2, 2)},
        {1, 255, EmptyInt},
    };
    for (const Case& c : cases) EXPECT_EQ(item.GetConnCode(c.N, c.Dn), c.Code) << c.N << " " << int(c.Dn);
    // The fallback code carries the type set on the item in its high half, not the 120 of the
    // other rows.
    EXPECT_EQ(item.GetConnCode(1, 0) >> 16, 100);
}

// The drop in Pa is 100000 * (flow / Kv)^2, with the presets held from most open to most closed.
// At flow 1, Kv 10 gives 100000 / 100 = 1000 and Kv sqrt(5) gives 100000 / 5 = 20000. These two
// ends bound what the valve can realise.
TEST(FittingKinds, PresetValvesRealiseTheWantedDropWithinTheirRange)
{
    TCatDztRKvItem item;
    auto* row = static_cast<TDztDNPresetItem*>(item.InsertRow(0));
    for (const double kv : {10.0, std::sqrt(5.0)}) {
        auto* p = new TKvPresetItem;
        p->Kv = kv;
        row->PutPreset(row->GetPresetCount(), p);
    }
    item.Pack();
    EXPECT_NEAR(item.GetdPFullOpen(0, 0, 1), 1000, 1e-6);
    EXPECT_NEAR(item.GetdPMostClosed(0, 0, 1, 0, 0), 20000, 1e-6);
    // A wanted drop inside the range is met exactly. One below it is raised to the fully open
    // 1000, and one above it is cut to the most closed 20000.
    for (const auto& [wanted, got] : {std::pair{5000.0, 5000.0}, {500.0, 1000.0}, {30000.0, 20000.0}})
        EXPECT_NEAR(item.GetdPRealised(0, 0, wanted, 1, 0), got, 1e-6) << wanted;
    EXPECT_DOUBLE_EQ(item.GetKvAt(0, 1), 10);

    // The first and the last usable preset count.
    auto* first = new TKvPresetItem;
    first->Kv = 20;
    first->SetRemoved(true);
    row->PutPreset(0, first);
    auto* last = new TKvPresetItem;
    last->Kv = 1;
    last->SetRemoved(true);
    row->PutPreset(row->GetPresetCount(), last);
    // If the removed presets counted, the ends would be 100000 / 400 = 250 for Kv 20 and 100000
    // for Kv 1. Both are passed over, so the range is unchanged, and no further Pack is needed for
    // that.
    EXPECT_NEAR(item.GetdPFullOpen(0, 0, 1), 1000, 1e-6);
    EXPECT_NEAR(item.GetdPMostClosed(0, 0, 1, 0, 0), 20000, 1e-6);
}

TEST(FittingKinds, RowsOfTheKindsDeriveTheirValues)
{
    TDztFMDNItem fm;
    fm.D_Qmax = 9;
    fm.Qn = 2.5;
    // A flow meter row takes its calculated maximum from Qn even when a larger D_Qmax is given.
    EXPECT_DOUBLE_EQ(fm.GetC_Qmax(), 2.5);
    TDztCompensatorDNItem comp;
    EXPECT_TRUE(comp.IsEmpty());
    // The total is empty only while both halves are. Once one is set, the missing half counts as
    // nothing, so 40 alone gives 40 and 40 with 10 gives 50.
    EXPECT_TRUE(IsEmptyReal(comp.dL()));
    comp.dLplus = 40;
    EXPECT_FALSE(comp.IsEmpty());
    EXPECT_DOUBLE_EQ(comp.dL(), 40);
    comp.dLminus = 10;
    EXPECT_DOUBLE_EQ(comp.dL(), 50);

    // Pressure regulators limit the flow by the house limit only.
    TCatDztPRegItem reg;
    auto* row = static_cast<TDztPRegDNItem*>(reg.InsertRow(0));
    row->Kv = 4;
    row->D_Qmax = 3;
    row->QmaxIndustry = 8;
    row->Poutmin = 100000;
    reg.Pack();
    // The answer is D_Qmax, so neither the larger QmaxIndustry of 8 nor the Kv of 4 changes it.
    EXPECT_DOUBLE_EQ(reg.GetQmaxAt(0), 3);
    EXPECT_DOUBLE_EQ(reg.GetQmaxOverall(), 3);
    EXPECT_DOUBLE_EQ(reg.GetPoutminAt(0), 100000);
    EXPECT_TRUE(IsEmptyReal(reg.GetPoutmaxAt(0)));

    // Every own field survives the current record.
    auto back = FittingRoundTrip(reg, false);
    // The second argument of FittingRoundTrip picks the record form: false for the current one,
    // true for the older one.
    ASSERT_EQ(back->GetDnCount(), 1);
    EXPECT_DOUBLE_EQ(back->GetPRegRow(0)->QmaxIndustry, 8);
    EXPECT_DOUBLE_EQ(back->GetPRegRow(0)->Poutmin, 100000);
    EXPECT_EQ(back->GetPRegRow(0)->Owner, back.get());
    TCatDztCompensatorItem c;
    // InsertRow returns the base row type. Going through IndexOfRow and the typed getter reaches
    // the same row as its own class without a cast.
    auto* crow = c.GetCompensatorRow(c.IndexOfRow(c.InsertRow(0)));
    crow->dLplus = 40;
    crow->dLminus = 10;
    c.Pack();
    auto cback = FittingRoundTrip(c, false);
    EXPECT_DOUBLE_EQ(cback->GetCompensatorRow(0)->dL(), 50);
    EXPECT_EQ(cback->GetTyp(), 184);
    TCatDztFMItem f;
    f.GetFMRow(f.IndexOfRow(f.InsertRow(0)))->Qn = 2.5;
    f.SetOption(coFlowmeter, false);
    auto fback = FittingRoundTrip(f, false);
    EXPECT_DOUBLE_EQ(fback->GetFMRow(0)->Qn, 2.5);
    // The option was switched off before storing, yet it is on after reading: being a flow meter
    // belongs to the kind and isn't left to the record.
    EXPECT_TRUE(fback->HasOption(coFlowmeter));
}

TEST(FittingKinds, OlderKvRecordsReadKPaAndWriteTheirBlock)
{
    TCatDztKvItem item;
    FittingKindsKvRow(item, 1.6)->D_dPmax = 10000;
    FittingKindsKvRow(item, 2.5)->D_dPmax = 10000;
    item.GetRow(1)->SetCatSymbol("KAT-2");
    item.Pack();
    TObjectStream s;
    item.Store16(s);
    // Skips the common part, so the reads that follow check the row block byte by byte in the
    // order it is written.
    s.SetPosition(FittingKindsCommonBytes(item));
    EXPECT_EQ(s.ReadWord(), 2);
    EXPECT_EQ(s.ReadWord(), 2);
    EXPECT_EQ(s.ReadWord(), 39);
    // A Real48 keeps fewer digits than a double, so 1.6 can only be compared with a tolerance. The
    // whole number 10 below survives exactly.
    EXPECT_NEAR(s.ReadReal48(), 1.6, 1e-9);
    // The drop limit is held in Pa but written in kPa: 10000 / 1000 = 10. Reading multiplies it
    // back, as the round trip below confirms.
    EXPECT_DOUBLE_EQ(s.ReadReal48(), 10);
    auto back = FittingRoundTrip(item, true);
    ASSERT_EQ(back->GetDnCount(), 2);
    EXPECT_NEAR(back->GetKvRow(0)->Kv, 1.6, 1e-9);
    EXPECT_NEAR(back->GetKvRow(1)->Kv, 2.5, 1e-9);
    EXPECT_NEAR(back->GetKvRow(1)->D_dPmax, 10000, 1e-6);
    EXPECT_TRUE(IsEmptyReal(back->GetKvRow(0)->GetItemPrice()));
    EXPECT_EQ(back->GetKvRow(1)->GetCatSymbol(), "KAT-2");
    EXPECT_EQ(back->GetDnSet(), 0b11u);
}

// The rows are stored without flow limits, so whatever limits appear afterwards were filled in
// while reading. That happens only when the product symbol is exactly "ZEPARO"; "ZEPARO A" must
// stay untouched.
TEST(FittingKinds, OlderRecordsFixTheLimitsOfOneSeriesByItsExactSymbol)
{
    for (const auto& [symbol, rows, fixed] : {std::tuple{"ZEPARO", 16, true}, {"ZEPARO A", 16, false}, {"ZEPARO", 5, true}}) {
        TCatDztKvItem item;
        item.SetProdSymbol(symbol);
        for (int i = 0; i < rows; ++i) FittingKindsKvRow(item, 1);
        item.Pack();
        TObjectStream s;
        item.Store16(s);
        // Writing leaves the position at the end, so each stream is rewound before it is read.
        s.SetPosition(0);
        std::string bytes(static_cast<size_t>(s.GetSize()), '\0');
        s.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
        TObjectStream r;
        r.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
        r.SetPosition(0);
        TCatDztKvItem back(r, TLoad16{});
        ASSERT_EQ(back.GetDnCount(), rows);
        if (fixed) {
            EXPECT_NEAR(back.GetRow(2)->D_Qmin, 0.03, 1e-9) << symbol;
            EXPECT_NEAR(back.GetRow(2)->D_Qmax, 1.3, 1e-9);
            // The limits go by row index and stop where the table does. With 16 rows the check
            // lands on row 14 and 435; with 5 rows it lands on the last row, 4, and 3.7.
            EXPECT_NEAR(back.GetRow(std::min(rows - 1, 14))->D_Qmax, rows == 16 ? 435 : 3.7, 1e-9);
            EXPECT_TRUE(IsEmptyReal(back.GetRow(1)->D_Qmax));
            if (rows == 16) {
                // Row 15 lies past the limits that are filled in, just as rows 0 and 1 lie before
                // them, so it stays empty.
                EXPECT_TRUE(IsEmptyReal(back.GetRow(15)->D_Qmin));
            }
        } else {
            EXPECT_TRUE(IsEmptyReal(back.GetRow(2)->D_Qmin)) << symbol;
        }
    }
}

TEST(FittingKinds, OlderThreadOneSizeUpBecomesRowSizes)
{
    TCatDztKvItem item;
    item.SetConnItemsCount(2);
    item.SetConn1Type(100);
    // Nineteen rows reach index 18, the largest size, which has no next size to move up to.
    for (int i = 0; i < 19; ++i) FittingKindsKvRow(item, 1);
    item.Pack();
    // Equal sizes keep the plain thread type.
    EXPECT_EQ(FittingRoundTrip(item, true)->GetConn1Type(), 100);
    // With the plain type the rows need no code of their own, so none may be made up on reading.
    EXPECT_EQ(FittingRoundTrip(item, true)->GetRow(1)->ConnCode1, EmptyInt);

    // Type 254 reads as a thread with each row one standard size up; the largest keeps its own.
    item.SetConn1Type(254);
    auto back = FittingRoundTrip(item, true);
    EXPECT_EQ(back->GetConn1Type(), 100);
    // On reading, the special type is split into plain type 100 on the item and a code on the row.
    // Row 1 gets size 20, the next one above its own.
    EXPECT_EQ(back->GetRow(1)->ConnCode1, static_cast<int32_t>((100u << 16) | 20u));
    // 0xFFFF stands for no size in the code, so the largest row falls back to its own size.
    EXPECT_EQ(back->GetRow(18)->ConnCode1, static_cast<int32_t>((100u << 16) | 0xFFFFu));
    EXPECT_EQ(back->GetRow(1)->ConnCode2, EmptyInt);
    // The conversion happens in the record's round trip; the item that was stored keeps its type.
    EXPECT_EQ(item.GetConn1Type(), 254);
}

// The older form doesn't keep everything as it was set: some values are filled in, some options
// are dropped, and fields left empty must come back empty rather than as zero.
TEST(FittingKinds, OlderFlowMeterAndCompensatorRows)
{
    TCatDztFMItem fm;
    auto* row = fm.GetFMRow(fm.IndexOfRow(fm.InsertRow(0)));
    row->D_Qmin = 0.1;
    row->Qn = 1.5;
    row->Kv = 3;
    row->SetCatSymbol("W1");
    fm.InsertRow(1)->SetCatSymbol("W2");
    fm.SetOption(coRegQ, true);
    auto back = FittingRoundTrip(fm, true);
    ASSERT_EQ(back->GetDnCount(), 2);
    EXPECT_NEAR(back->GetFMRow(0)->D_Qmin, 0.1, 1e-9);
    EXPECT_DOUBLE_EQ(back->GetFMRow(0)->Qn, 1.5);
    // The row was given no D_Qmax; the older form supplies 3 for it.
    EXPECT_DOUBLE_EQ(back->GetFMRow(0)->D_Qmax, 3);
    EXPECT_DOUBLE_EQ(back->GetFMRow(0)->Kv, 3);
    EXPECT_TRUE(IsEmptyReal(back->GetFMRow(1)->Qn));
    EXPECT_EQ(back->GetFMRow(1)->GetCatSymbol(), "W2");
    // coRegQ was set before storing but doesn't survive, while the kind's three own options do.
    // The preset valve's coSmoothKvReg, further down, does come through.
    EXPECT_FALSE(back->HasOption(coRegQ));
    EXPECT_TRUE(back->HasOption(coFlowmeter | coSmoothQReg | coCheckQrange));

    TCatDztCompensatorItem comp;
    auto* c = comp.GetCompensatorRow(comp.IndexOfRow(comp.InsertRow(0)));
    c->Kv = 7;
    c->dLplus = 30;
    c->D_dPmax = 2500;
    auto cback = FittingRoundTrip(comp, true);
    EXPECT_DOUBLE_EQ(cback->GetCompensatorRow(0)->dLplus, 30);
    EXPECT_TRUE(IsEmptyReal(cback->GetCompensatorRow(0)->dLminus));
    EXPECT_DOUBLE_EQ(cback->GetCompensatorRow(0)->D_dPmax, 2500);

    TCatDztRKvItem rkv;
    auto* p = new TKvPresetItem;
    p->SetSymbol("3");
    p->Kv = 1.2;
    // The row takes the preset over, so it isn't deleted here.
    rkv.GetPresetRow(rkv.IndexOfRow(rkv.InsertRow(0)))->PutPreset(0, p);
    rkv.SetOption(coSmoothKvReg, true);
    auto rback = FittingRoundTrip(rkv, true);
    ASSERT_EQ(rback->GetDnCount(), 1);
    EXPECT_NEAR(rback->GetPresetRow(0)->GetPreset(0)->Kv, 1.2, 1e-9);
    EXPECT_TRUE(rback->HasOption(coSmoothKvReg));
}

TEST(FittingKinds, StoredSetsAndCountsAreBoundedByWhatIsThere)
{
    // A set offering sizes the table lacks is cut to the rows present.
    TCatDztKvItem item;
    FittingKindsKvRow(item, 1);
    FittingKindsKvRow(item, 2);
    item.Pack();
    // Seven sizes are offered for a table of two rows. Uncut, the set would let callers index rows
    // that don't exist.
    item.SetDnSet(0b1111111u);
    auto back = FittingRoundTrip(item, false);
    EXPECT_EQ(back->GetDnSet(), 0b11u);
    // Neither row has a flow limit that could decide the choice, so the answer has to be the last
    // row present, 1, and not bit 6 of the stored set.
    EXPECT_EQ(back->DnForFlow(0, 100), 1);

    // A block header asking for more rows than the bytes hold reads no further than they go.
    TObjectStream s;
    item.Store16(s);
    const int64_t at = FittingKindsCommonBytes(item);
    s.SetPosition(at);
    // Overwrites the header in place, so the two real rows still follow it. Only the count is
    // false, 30000 instead of 2.
    WriteBlockHeader(s, 30000, 39);
    s.SetPosition(0);
    TCatDztKvItem bounded(s, TLoad16{});
    EXPECT_EQ(bounded.GetDnCount(), 2);
    EXPECT_EQ(bounded.GetDnSet(), 0b11u);

    // A current record whose count runs past its end raises instead of reading on.
    TObjectStream c;
    item.Store(c);
    c.SetPosition(0);
    // One byte short is enough: the last read then runs past the end.
    std::string bytes(static_cast<size_t>(c.GetSize() - 1), '\0');
    TObjectStream t;
    c.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    t.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    t.SetPosition(0);
    // The braces matter. With parentheses the statement would declare a new variable named t
    // instead of constructing an item from the stream.
    EXPECT_ANY_THROW(TCatDztKvItem{t});
}

// Setting up the unit is counted. It may be repeated without registering the kinds twice, and the
// file signatures stay available until the last holder lets go.
TEST(FittingKinds, TheUnitRegistersTheKindsOnceAndNamesTheFileSignatures)
{
    InitCatDztUnit();
    InitCatDztUnit();
    ASSERT_NE(DztFileVerInfo(), nullptr);
    EXPECT_EQ(DztFileVerInfo()->Signatures[0], "TDQCDDZT1.61");
    EXPECT_EQ(DztFileVerInfo()->Signatures[1], "TDQCDDZT1.60");
    ASSERT_NE(DztFileVerInfo()->OlderSet, nullptr);
    EXPECT_EQ(DztFileVerInfo()->OlderSet->Signatures[0], "TDQKDZTG3.00");

    // An item put with its code comes back as its kind, rows included.
    TCatDztCompensatorItem item;
    item.GetCompensatorRow(item.IndexOfRow(item.InsertRow(0)))->dLminus = 12;
    TObjectStream s;
    // Put writes the registration code ahead of the data, and Get uses it to create the right
    // class. This works only while the unit has the kinds registered.
    s.Put(item);
    s.SetPosition(0);
    std::unique_ptr<TStreamableObject> back = s.Get();
    // Only a view of the object; back still owns it.
    auto* comp = dynamic_cast<TCatDztCompensatorItem*>(back.get());
    ASSERT_NE(comp, nullptr);
    EXPECT_DOUBLE_EQ(comp->GetCompensatorRow(0)->dLminus, 12);
    DoneCatDztUnit();
    EXPECT_NE(DztFileVerInfo(), nullptr);
    DoneCatDztUnit();
    EXPECT_NE(DztFileVerInfo(), nullptr) << "the start-up module still holds the unit";
}

TEST(FittingKinds, TemperatureRowKindsKeepTheirRowsAndFields)
{
    TCatDztTVCyrKvItem cyr;
    EXPECT_TRUE(IsEmptyReal(cyr.Tcyrmin()));
    EXPECT_TRUE(IsEmptyReal(cyr.Tcyrmax()));
    cyr.Xpo = 2;
    cyr.TdisStart = 65;
    cyr.Tdis = 70;
    auto* row = cyr.GetTVCyrRow(cyr.IndexOfRow(cyr.InsertRow(0)));
    row->Kvdis = 1.8;
    auto* preset = new TKvPresetItem;
    preset->SetSymbol("3");
    preset->Kv = 0.9;
    row->PutPreset(0, preset);
    cyr.InsertTcyrRow(0)->Tcyr = 55;
    cyr.InsertTcyrRow(1);  // empty, dropped on packing
    // An index past the end appends. The list grows as 55, then 55 and an empty row, then 60 after
    // them, and the next insert at 0 puts 50 in front. Packing drops the empty row and leaves 50,
    // 55, 60.
    cyr.InsertTcyrRow(9)->Tcyr = 60;
    cyr.InsertTcyrRow(0)->Tcyr = 50;
    cyr.Pack();
    ASSERT_EQ(cyr.GetTcyrCount(), 3);
    EXPECT_DOUBLE_EQ(cyr.Tcyrmin(), 50);
    EXPECT_DOUBLE_EQ(cyr.Tcyrmax(), 60);
    EXPECT_EQ(cyr.GetDnSet(), 1u);

    TCatDztTVMixCWUKvItem mix;
    mix.dPcwhwmax = 100000;
    FittingKindsKvRow(mix, 1.6);
    mix.InsertTmixRow(0)->Tmix = 45;
    mix.InsertTmixRow(1)->Tmix = 60;
    mix.Pack();
    EXPECT_DOUBLE_EQ(mix.TMixmin(), 45);
    EXPECT_DOUBLE_EQ(mix.TMixmax(), 60);
    EXPECT_DOUBLE_EQ(mix.GetKvAt(0, EmptyReal), 1.6);

    // Put with their codes, both come back as their kinds with every field and row.
    InitCatDztUnit();
    TObjectStream s;
    s.Put(cyr);
    s.Put(mix);
    s.SetPosition(0);
    std::unique_ptr<TStreamableObject> first = s.Get();
    std::unique_ptr<TStreamableObject> second = s.Get();
    // Both records must be used up exactly. A field read too short or too long in the first would
    // misplace the start of the second.
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    DoneCatDztUnit();
    auto* cyrBack = dynamic_cast<TCatDztTVCyrKvItem*>(first.get());
    auto* mixBack = dynamic_cast<TCatDztTVMixCWUKvItem*>(second.get());
    ASSERT_NE(cyrBack, nullptr);
    ASSERT_NE(mixBack, nullptr);
    TStreamableObject* copy = nullptr;
    cyrBack->GetCopy(copy);
    std::unique_ptr<TCatDztTVCyrKvItem> cyrCopy(dynamic_cast<TCatDztTVCyrKvItem*>(copy));
    // The first copy already belongs to cyrCopy, so the pointer is cleared before it is reused.
    copy = nullptr;
    mixBack->GetCopy(copy);
    std::unique_ptr<TCatDztTVMixCWUKvItem> mixCopy(dynamic_cast<TCatDztTVMixCWUKvItem*>(copy));
    // The streamed object and a copy of it go through the same checks, so a field left out of
    // either path shows up here.
    for (TCatDztTVCyrKvItem* c : {cyrBack, cyrCopy.get()}) {
        ASSERT_NE(c, nullptr);
        EXPECT_DOUBLE_EQ(c->Xpo, 2);
        EXPECT_DOUBLE_EQ(c->TdisStart, 65);
        EXPECT_DOUBLE_EQ(c->Tdis, 70);
        ASSERT_EQ(c->GetTcyrCount(), 3);
        EXPECT_DOUBLE_EQ(c->GetTcyrRow(1)->Tcyr, 55);
        ASSERT_EQ(c->GetDnCount(), 1);
        EXPECT_DOUBLE_EQ(c->GetTVCyrRow(0)->Kvdis, 1.8);
        EXPECT_TRUE(IsEmptyReal(c->GetTVCyrRow(0)->Kvdismin));
        // The row's Kv comes from its preset, 0.9, and not from Kvdis.
        EXPECT_DOUBLE_EQ(c->GetKvAt(0, EmptyReal), 0.9);
        EXPECT_EQ(c->GetTVCyrRow(0)->Owner, c);
    }
    EXPECT_NE(cyrCopy->GetTcyrRow(0), cyrBack->GetTcyrRow(0));
    for (TCatDztTVMixCWUKvItem* m : {mixBack, mixCopy.get()}) {
        ASSERT_NE(m, nullptr);
        EXPECT_DOUBLE_EQ(m->dPcwhwmax, 100000);
        EXPECT_DOUBLE_EQ(m->TMixmax(), 60);
        EXPECT_DOUBLE_EQ(m->GetKvAt(0, EmptyReal), 1.6);
    }

    // A temperature-row count running past the end raises instead of reading on.
    TObjectStream whole;
    cyr.Store(whole);
    whole.SetPosition(0);
    std::string bytes(static_cast<size_t>(whole.GetSize() - 4), '\0');
    whole.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    TObjectStream cut;
    cut.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    cut.SetPosition(0);
    EXPECT_ANY_THROW(TCatDztTVCyrKvItem{cut});
}

// A preset's symbol is read as its Xp value. With coRegXp set, presets above the largest Xp are
// left out: of 8, 4 and 2 only 4 and 2 remain, so the largest Kv drops from 8 to 4.
TEST(FittingKinds, CirculationValvePresetsWithinTheLargestProportionalBand)
{
    // Presets from open to closed; the module's largest Xp is 5 K.
    struct Case {
        bool RegXp;
        std::vector<std::pair<std::string, bool>> Presets;  // symbol, removed
        double Kvmax, Kvmin;
    };
    const Case cases[] = {
        {false, {{"8", false}, {"4", false}, {"2", false}}, 8, 2},
        {true, {{"8", false}, {"4", false}, {"2", false}}, 4, 2},
        // Nothing within the band: the usable presets stand.
        {true, {{"8", false}, {"7", false}, {"6", true}}, 8, 7},
        {false, {{"1", true}}, EmptyReal, EmptyReal},
    };
    // Without a module the switches are their defaults: removed presets are not offered.
    TGlobalOverride<TDM_CatDzt> none(DM_CatDzt, nullptr);
    for (const Case& c : cases) {
        TCatDztTVCyrKvItem item;
        item.SetOption(coRegXp, c.RegXp);
        auto* row = item.GetTVCyrRow(item.IndexOfRow(item.InsertRow(0)));
        for (const auto& [symbol, removed] : c.Presets) {
            auto* p = new TKvPresetItem;
            p->SetSymbol(symbol);
            // Kv is set to the same number as the symbol, so the resulting Kv shows directly which
            // preset was chosen.
            p->Kv = std::stod(symbol);
            p->SetRemoved(removed);
            row->PutPreset(row->GetPresetCount(), p);
        }
        item.Pack();
        EXPECT_DOUBLE_EQ(item.GetKvmaxAt(0), c.Kvmax) << c.Presets.size() << c.RegXp;
        EXPECT_DOUBLE_EQ(item.GetKvminAt(0), c.Kvmin) << c.Presets.size() << c.RegXp;
        if (IsEmptyReal(c.Kvmax)) {
            EXPECT_TRUE(IsEmptyReal(item.GetdPFullOpen(0, 0, 1)));
        } else {
            // At flow 1 the drop is 100000 / Kv^2: Kv 4 gives 6250 fully open and Kv 2 gives 25000
            // most closed.
            EXPECT_DOUBLE_EQ(item.GetdPFullOpen(0, 0, 1), 100000 / (c.Kvmax * c.Kvmax));
            EXPECT_DOUBLE_EQ(item.GetdPMostClosed(0, 0, 1, 0, 0), 100000 / (c.Kvmin * c.Kvmin));
        }
    }
}

// The check compares the fitting's rows with the ten sizes of the pipe series whose catalogue
// holds it. The result is one message per item, however many sizes lack a value.
TEST(FittingKinds, MissingKvInAPipeSeriesCatalogIsReportedOnce)
{
    struct Case {
        int Rows;
        int EmptyRow;  // -1: none
        bool InSeries;
        int Errors;
    };
    const Case cases[] = {
        {8, -1, true, 1},   // two sizes of the series have no row
        {10, 4, true, 1},   // a row without a Kv
        {10, -1, true, 0},  // every size has one
        {8, -1, false, 0},  // outside a pipe series nothing is checked
    };
    for (const Case& c : cases) {
        TCatPipeItem pipe;
        pipe.SetSymbol("PEX");
        for (int i = 0; i < 10; ++i)
            pipe.InsertDn(i, new TPipeDnItem(10 + 2 * i, 0.01 + 0.002 * i, 0.008 + 0.002 * i));
        auto* item = new TCatDztKvItem;
        item->SetProdSymbol("ZV");
        for (int i = 0; i < c.Rows; ++i) FittingKindsKvRow(*item, i == c.EmptyRow ? EmptyReal : 1.0 + i);
        TCat loose(nullptr);
        (c.InSeries ? *pipe.GetFittingsCat() : loose).AddItem(item, false);
        TErrorsListWriter writer;
        item->DrawExtra(0, writer);
        // An ASSERT, because Items(0) below may be read only if the message is there.
        ASSERT_EQ(writer.Count(), c.Errors) << c.Rows << " " << c.EmptyRow;
        if (c.Errors) {
            EXPECT_EQ(writer.Items(0).GetKind(), 3);
            std::string text;
            writer.Items(0).GetText(text);
            // The text parameters are set in bold.
            EXPECT_EQ(text,
                      "Rury \"!BPEX!b\" w katalogu armatury element o symbolu \"!BZV!b\"  ma nie zdefiniowaną wartość kv.");
        }
    }
}

TEST(FittingKinds, DnTextCarriesAKvOrFlowNoteInTheNoteColour)
{
    // The note opens with the colour code and is closed by "!c" at the end of each expected text.
    const std::string colour = "!C" + std::to_string(DM_Styles()->St_LookUpIrtemAddText.TextColor) + "¤  ";
    TCatDztKvItem kv;
    FittingKindsKvRow(kv, 2.5, 3);
    FittingKindsKvRow(kv, EmptyReal, 4);
    kv.Pack();
    std::string base;
    kv.TCatDztItem::GetDnText(0, base);
    // An empty base text would let the comparisons below pass without showing that the note is
    // added after it.
    ASSERT_FALSE(base.empty());
    std::string text;
    kv.GetDnText(0, text);
    EXPECT_EQ(text, base + colour + "k!-v!+: 2.500 м!+3!-/ч!c");
    // No Kv: no note.
    std::string plain;
    // Row 1 has a Qmax of 4, but the flow range isn't being checked yet, so that alone brings no
    // note.
    kv.GetDnText(1, plain);
    std::string plainBase;
    kv.TCatDztItem::GetDnText(1, plainBase);
    EXPECT_EQ(plain, plainBase);
    // A checked flow range wins over the Kv.
    kv.SetOption(coCheckQrange, true);
    kv.GetKvRow(0)->D_Qmin = 0.5;
    // text still holds the Kv note from before, so the equality also shows that the call replaces
    // the text and doesn't append to it.
    kv.GetDnText(0, text);
    EXPECT_EQ(text, base + colour + "Q: 0.500 .. 3.000 м!+3!-/ч!c");

    // Presets of different Kv give the range.
    TCatDztRKvItem preset;
    auto* row = preset.GetPresetRow(preset.IndexOfRow(preset.InsertRow(0)));
    for (const double k : {1.2, 0.4}) {
        auto* p = new TKvPresetItem;
        p->Kv = k;
        row->PutPreset(row->GetPresetCount(), p);
    }
    preset.Pack();
    preset.GetDnText(0, text);
    // The presets were put in from open to closed, 1.2 before 0.4, but the note names the smaller
    // Kv first.
    EXPECT_EQ(text, base + colour + "k!-v!+: 0.400 .. 1.200 м!+3!-/ч!c");
}
