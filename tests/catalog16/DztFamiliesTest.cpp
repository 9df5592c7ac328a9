// The fitting family bases (size tables, regulator rows and their conversion) and the fitting-info
// list of a pipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>

#include <stdexcept>
#include <vector>

#include "foundation/HeatCarrier.h"
#include "catalog16/DztData.h"
#include "catalog16/DztFamilies.h"
#include "catalog16/DztInfo.h"
#include "foundation/ObjStream16.h"
#include "foundation/Real48.h"
#include "platform/rtl/Exceptions.h"
#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "foundation/StreamValues16.h"

namespace {

// Exercises reading, converting and storing regulator and orifice families, then the list that
// holds a pipe's fittings. Regulator cases build a stored record in memory, let TRGDNItem::Read
// turn it into a table and check the cells; a round trip goes through Store and Load. The list
// cases add entries that point to small test fittings, and check order, capacity, limit and who
// frees the items. Loading a stored list needs DztHolder.FindListFitting, a global lookup from
// symbol to catalog item, so each test that loads one installs the lookup first and clears it
// afterwards.
struct TFamRow {
    double C1, C2, C3;
};

// A stored flow-regulator size: rows of three reals, the scale and the name.
std::unique_ptr<TObjectStream16> FamRegulatorRecord(const std::vector<TFamRow>& rows, double scale,
                                                    const std::string& name = "DN15", uint16_t rowSize = 18)
{
    // A row of 18 bytes holds three packed six-byte reals. Another rowSize changes only the stride
    // and the header, which is how a record with rows too short for the third real is made.
    TDynArray16 table;
    table.RowCount = table.Capacity = static_cast<uint16_t>(rows.size());
    table.ElementSize = rowSize;
    table.Data.assign(rows.size() * rowSize, 0);
    for (size_t r = 0; r < rows.size(); ++r) {
        table.SetReal(static_cast<int>(r), 0, rows[r].C1);
        table.SetReal(static_cast<int>(r), 1, rows[r].C2);
        table.SetReal(static_cast<int>(r), 2, rows[r].C3);
    }
    auto s = std::make_unique<TObjectStream16>();
    // The order is the record layout that TRGDNItem::Read expects: table, scale, name. The
    // position goes back to 0 afterwards because the reader starts wherever the stream stands.
    table.Write(*s);
    WriteReal48Value16(*s, scale);
    WriteName21(*s, name);
    s->SetPosition(0);
    return s;
}

// Adds only a registration code, so the Store and Load under test are those inherited from the
// base.
class TFamOrifice : public TDKKryza0 {
public:
    uint16_t GetRegistrationCode() const override { return 9310; }
};

class TFamRegulator : public TDKRG0 {
public:
    uint16_t GetRegistrationCode() const override { return 9313; }
};

// Placement data that count their frees and keep one byte of state.
class TFamData : public TDKDzt {
public:
    // Without a counter the destructor counts nothing. A counter passed in is not owned and must
    // outlive the object, which matters when a list destroys its items at the end of a scope.
    explicit TFamData(int* freed = nullptr) : Freed(freed) {}
    ~TFamData() override
    {
        if (Freed) ++*Freed;
    }
    uint16_t GetRegistrationCode() const override { return 9399; }
    bool IsPlacementData() const override { return true; }
    // Writes exactly one byte, and LoadPlacementState takes exactly one back. If the two differed,
    // every list entry stored after this one would be read from the wrong position.
    void StorePlacementState(TObjectStream16& s) override { WriteValue16<uint8_t>(s, State); }
    void LoadPlacementState(TObjectStream16& s) override { State = ReadValue16<uint8_t>(s); }
    int* Freed;
    uint8_t State = 0;
};

// A catalog item whose placements get data of their own.
class TFamMaker : public TDKDzt {
public:
    uint16_t GetRegistrationCode() const override { return 9397; }
    // The copied symbol is what lets a stored placement find this catalog item again through the
    // lookup. State is not set here; it stays 0 until LoadPlacementState fills it.
    TDKDzt0* CreateData(bool) override
    {
        auto* data = new TFamData;
        data->Symbol = Symbol;
        return data;
    }
};

}  // namespace

TEST(DztFamilies, RegulatorSizesTakeTheirScaleAndUnits)
{
    struct TCase {
        double Scale;
        int16_t Multiplier;
        uint8_t Negative;
        double Factor;
    };
    // The scale is rounded to a whole multiplier and its sign is kept apart: 2.6 becomes 3, and -3
    // becomes 3 with ScaleNegative 1. An empty scale gives -32768 and leaves the values alone. A
    // scale of 0 also leaves them alone, but counts as negative.
    for (const TCase c : {TCase{-3, 3, 1, 3}, TCase{2.6, 3, 0, 3}, TCase{EmptyReal, -32768, 0, 1}, TCase{0, 0, 1, 1}}) {
        SCOPED_TRACE(c.Scale);
        auto s = FamRegulatorRecord({{10, 0.1, 0.5}, {20, 0.2, 0.7}}, c.Scale);
        TRGDNItem item;
        item.Read(*s);
        EXPECT_EQ(item.Multiplier, c.Multiplier);
        EXPECT_EQ(item.ScaleNegative, c.Negative);
        // The scale is used up by the conversion. Only the multiplier and the sign flag still tell
        // of it.
        EXPECT_EQ(item.Scale, EmptyReal);
        EXPECT_EQ(item.DnName, "DN15");
        // Both the second and the third column are multiplied: with the scale 2.6 the stored 0.2
        // reads as 0.6 and 0.7 as 2.1.
        EXPECT_NEAR(item.C(1, 1), 0.2 * c.Factor, 1e-9);
        EXPECT_NEAR(item.C(1, 2), 0.7 * c.Factor, 1e-9);
        // In memory a row is one byte longer than the 18 bytes it had in the record.
        EXPECT_EQ(item.Table.ElementSize, 19);
    }

    // The compact form: two rows describe the range of flows.
    auto s = FamRegulatorRecord({{10, -0.1, 0.5}, {100, -0.5, 0.1}}, EmptyReal);
    // A negative second column marks this form. The flows run from 0.1 to 0.5, and the third value
    // of the second row, 0.1, is the step, so (0.5 - 0.1) / 0.1 + 1 = 5 rows come out. The
    // settings are spread evenly from 10 to 100, which is (100 - 10) / 4 = 22.5 per row. The third
    // column grows with the flow, and at the first flow it is the stored 0.5.
    TRGDNItem compact;
    compact.Read(*s);
    ASSERT_EQ(compact.Table.Count(), 5);
    const double flows[] = {0.1, 0.2, 0.3, 0.4, 0.5};
    const double settings[] = {10, 32.5, 55, 77.5, 100};
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(compact.C(k, 1), flows[k], 1e-9);
        EXPECT_NEAR(compact.C(k, 0), settings[k], 1e-9);
        EXPECT_NEAR(compact.C(k, 2), flows[k] * 5, 1e-9);
    }

    struct TUnit {
        std::vector<TFamRow> Rows;
        int Row;
        uint8_t Unit;
        double C1;
    };
    const TUnit units[] = {
        {{{150, 0.15, 0}, {1, 0.3, 0}}, 0, 1, 150},    {{{50, 0.5, 0}, {1, 1.0, 0}}, 0, 5, 50},
        {{{0, 0.5, 0}, {1, 1.0, 0}}, 0, 0, 0},         {{{0.5, 0.5, 0}, {1, 1.0, 0}}, 0, 2, 0.5},
        {{{2.5, 9, 0}, {1, 10, 0}}, 0, 3, 2.5},   {{{150, 9, 0}, {1, 10, 0}}, 0, 4, 150},
        {{{7, 3, 0}, {1, 10, 0}}, 0, 0, 7},
    };
    // The record carries no unit, so Read has to derive it from the figures. The setting alone
    // does not decide: 150 gives unit 1 beside a flow of 0.15 but unit 4 beside a flow of 9. The
    // setting itself must come through unchanged.
    for (const TUnit& u : units) {
        SCOPED_TRACE(u.Rows[0].C1);
        auto us = FamRegulatorRecord(u.Rows, EmptyReal);
        TRGDNItem item;
        item.Read(*us);
        EXPECT_EQ(item.Unit(u.Row), u.Unit);
        EXPECT_NEAR(item.C(u.Row, 0), u.C1, 1e-9);
    }

    // Written items read back alike: no scale any more, units recomputed.
    TFamRegulator regulator;
    regulator.CalcMode = 2;
    // The scale 2 turns the flow 0.05 into 0.1 on reading. Store then writes the converted 0.1
    // without a scale, so the copy must show 0.1 again and not 0.2.
    auto rs = FamRegulatorRecord({{50, 0.05, 1}, {100, 0.1, 2}}, 2);
    regulator.DnItems.emplace_back(3);
    regulator.DnItems.back().Read(*rs);
    TObjectStream16 out;
    regulator.Store(out);
    out.SetPosition(0);
    TFamRegulator back;
    back.Load(out);
    // Load must consume exactly what Store wrote; a rest or an overrun would shift whatever
    // follows in a longer stream.
    EXPECT_EQ(out.GetPosition(), out.GetSize());
    ASSERT_EQ(back.DnItems.size(), 1u);
    EXPECT_EQ(back.CalcMode, 2);
    EXPECT_EQ(back.DnItems[0].Multiplier, -32768);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(back.DnItems[0].Unit(r), regulator.DnItems[0].Unit(r));
        // Compared exactly, not within a tolerance: a further trip through the stream may not
        // change a value.
        EXPECT_EQ(back.DnItems[0].C(r, 1), regulator.DnItems[0].C(r, 1));
        EXPECT_EQ(back.DnItems[0].C(r, 0), regulator.DnItems[0].C(r, 0));
    }
    EXPECT_EQ(back.DnItems[0].Unit(0), 1);
    EXPECT_NEAR(back.DnItems[0].C(0, 1), 0.1, 1e-9);
}

TEST(DztFamilies, BadRegulatorRecordsAreStreamErrors)
{
    struct TCase {
        const char* What;
        std::vector<TFamRow> Rows;
        double Scale;
        uint16_t RowSize;
    };
    // The first four are compact records. Equal flows of 0.1 make (0.1 - 0.1) / 0.1 + 1 = 1 row,
    // and 1e6 in steps of 1e-6 would need about 1e12 rows, far beyond a 16-bit row count. Rows of
    // 12 bytes have room for two reals only, and 1e9 is far outside a 16-bit multiplier.
    const TCase cases[] = {
        {"step 0", {{10, -0.1, 0.5}, {100, -0.5, 0}}, EmptyReal, 18},
        {"negative step", {{10, -0.1, 0.5}, {100, -0.5, -0.1}}, EmptyReal, 18},
        {"one row", {{10, -0.1, 0.5}, {100, -0.1, 0.1}}, EmptyReal, 18},
        {"too many rows", {{10, -0.1, 0.5}, {100, -1e6, 1e-6}}, EmptyReal, 18},
        {"short rows", {{10, 0.1, 0.5}}, EmptyReal, 12},
        {"huge scale", {{10, 0.1, 0.5}}, 1e9, 18},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        auto s = FamRegulatorRecord(c.Rows, c.Scale, "DN15", c.RowSize);
        TRGDNItem item;
        EXPECT_ANY_THROW(item.Read(*s));
    }
    // A name longer than 20 characters and a row count beyond the stream.
    TObjectStream16 name;
    // The first byte is the length, so this claims 25 characters in a field that has room for 20.
    const uint8_t longName[21] = {25};
    name.WriteBuffer(longName, 21);
    name.SetPosition(0);
    EXPECT_ANY_THROW(ReadName21(name));
    TObjectStream16 rows;
    // The header claims 60000 rows of 43 bytes, or 2,580,000 bytes, while the stream ends after
    // these three words.
    for (uint16_t v : {uint16_t(60000), uint16_t(60000), uint16_t(43)}) WriteValue16(rows, v);
    rows.SetPosition(0);
    TDynArray16 table;
    EXPECT_ANY_THROW(table.Read(rows));
}

TEST(DztFamilies, OrificesOfferTwentyEightIndexesAndReferenceArraysMayBeEmpty)
{
    TFamOrifice orifice;
    // Bits 28 to 31 are set here and bits 2 to 27 are clear. After the round trip exactly the 28
    // low bits are set, so the stored mask does not decide which indexes are offered.
    orifice.SizeMask = 0xF0000003;
    TObjectStream16 s;
    orifice.Store(s);
    s.SetPosition(0);
    TFamOrifice back;
    back.Load(s);
    EXPECT_EQ(back.SizeMask, 0x0FFFFFFFu);
    // An index that is offered need not have an inlet diameter: 18 gives 500, while 19 and 27 give
    // the empty value -32768.
    EXPECT_EQ(back.InletDn(18), 500);
    EXPECT_EQ(back.InletDn(19), -32768);
    EXPECT_EQ(back.InletDn(27), -32768);

    TFamRegulator empty;
    TObjectStream16 e;
    empty.Store(e);
    e.SetPosition(0);
    TFamRegulator emptyBack;
    emptyBack.Load(e);
    EXPECT_TRUE(emptyBack.DnItems.empty());
    EXPECT_EQ(e.GetPosition(), e.GetSize());
}

// Capacity moves in steps of ten: 11 entries need 20, and it falls back to 10 as soon as one is
// removed. The counter stands outside the inner scope so that it can still be read after the list
// is destroyed.
TEST(DztInfoList, StorageStepsLimitAndOwnership)
{
    int freed = 0;
    {
        TDztInfo list;
        TDztInfoItem entry;
        EXPECT_EQ(entry.Count, 255);
        EXPECT_EQ(entry.ObjectNumber, -1);
        EXPECT_EQ(entry.Preset1, EmptyReal);
        for (int i = 0; i < 11; ++i) {
            entry.Item = new TFamData(&freed);
            ASSERT_TRUE(list.Add(entry));
        }
        EXPECT_EQ(list.Capacity(), 20);
        list.FreeEntry(10);
        EXPECT_EQ(freed, 1);
        EXPECT_EQ(list.Capacity(), 10);
        // Not owned: bit 4 of the entry flags.
        TFamData kept;
        entry.Item = &kept;
        entry.EntryFlags = 16;
        ASSERT_TRUE(list.Insert(0, entry));
        // Takes the borrowed entry from the front to the end, index 10, which is where Delete
        // looks for it below.
        list.Move(0, 10);
        EXPECT_EQ(list[10].Item, &kept);
        // Fills up from 11 entries to the limit with entries that have no item, so these add
        // nothing to the count of freed objects.
        for (int i = list.Count(); i < TDztInfo::MaxEntries; ++i) {
            entry.Item = nullptr;
            ASSERT_TRUE(list.Add(entry));
        }
        entry.Item = nullptr;
        // At the limit Add and Insert answer false and leave the count at 255. The capacity is
        // 260, the next multiple of ten.
        EXPECT_FALSE(list.Add(entry));
        EXPECT_FALSE(list.Insert(0, entry));
        EXPECT_EQ(list.Count(), 255);
        EXPECT_EQ(list.Capacity(), 260);
        // The borrowed entry has to leave the list here: kept was declared after the list and is
        // therefore destroyed before it.
        list.Delete(10);
        EXPECT_EQ(freed, 1);
    }
    // One object was freed by FreeEntry, and the ten still owned go with the list.
    EXPECT_EQ(freed, 11);
}

// Inserts, removals and moves at the front, middle and end, across the room the list holds in
// itself and beyond it, answer as a plain vector of the same entries does; an entry taken from the
// list itself goes in whole also when the room grows under it.
TEST(DztInfoList, EditsAnswerAsAVectorOfTheEntries)
{
    enum TOp { opAdd, opInsertFront, opInsertMiddle, opAddOwnFirst, opDelete, opMove, opClear };
    struct Case {
        const char* Name;
        std::vector<TOp> Ops;
    } cases[] = {
        {"appends past the room", {opAdd, opAdd, opAdd, opAdd, opAdd}},
        {"inserts at the front", {opInsertFront, opInsertFront, opInsertFront, opInsertFront}},
        {"inserts in the middle", {opAdd, opAdd, opInsertMiddle, opInsertMiddle, opInsertMiddle}},
        {"own entry while full", {opAdd, opAdd, opAddOwnFirst, opAdd, opAddOwnFirst, opAddOwnFirst}},
        {"removes and refills", {opAdd, opAdd, opAdd, opDelete, opDelete, opAdd, opInsertFront, opMove}},
        {"cleared and filled again", {opAdd, opAdd, opAdd, opAdd, opClear, opAdd, opInsertFront, opAdd}},
        {"moves", {opAdd, opAdd, opAdd, opMove, opInsertMiddle, opMove, opDelete, opMove}},
    };
    for (const Case& c : cases) {
        TDztInfo list;
        std::vector<TDztInfoItem> model;
        int next = 0;
        // Each entry gets its own number, and the other two fields follow from it: the third entry
        // has 2, 2 and 1.0. Wrong order and an entry copied only in part both show up in the
        // comparison.
        const auto entry = [&next] {
            TDztInfoItem e;
            e.ObjectNumber = next;
            e.Count = static_cast<int16_t>(next % 7);
            e.Preset1 = next * 0.5;
            ++next;
            return e;
        };
        for (TOp op : c.Ops) {
            // Taken before the step, so that the list and the model use the same positions. The
            // steps that copy, delete or move an entry need a list that is not empty; the scripts
            // above keep to that, since front() of an empty vector is undefined.
            const int n = list.Count();
            switch (op) {
            case opAdd: {
                const TDztInfoItem e = entry();
                ASSERT_TRUE(list.Add(e));
                model.push_back(e);
                break;
            }
            case opInsertFront: {
                const TDztInfoItem e = entry();
                ASSERT_TRUE(list.Insert(0, e));
                model.insert(model.begin(), e);
                break;
            }
            case opInsertMiddle: {
                const TDztInfoItem e = entry();
                ASSERT_TRUE(list.Insert(n / 2, e));
                model.insert(model.begin() + n / 2, e);
                break;
            }
            case opAddOwnFirst:
                // The entry is passed straight from the list, without the local copy the other
                // steps make, so Add must cope with an argument that lives in its own storage.
                ASSERT_TRUE(list.Add(list[0]));
                model.push_back(model.front());
                break;
            case opDelete:
                list.Delete(n / 2);
                model.erase(model.begin() + n / 2);
                break;
            case opMove: {
                // Moving the front entry to the last index equals taking it out and appending it,
                // which is how the model does it.
                list.Move(0, n - 1);
                const TDztInfoItem e = model.front();
                model.erase(model.begin());
                model.push_back(e);
                break;
            }
            case opClear:
                list.Clear();
                model.clear();
                break;
            }
            // This has to stop the test on a mismatch, because the loop below indexes both sides
            // with the count of the list.
            ASSERT_EQ(list.Count(), static_cast<int>(model.size())) << c.Name;
            for (int i = 0; i < list.Count(); ++i) {
                EXPECT_EQ(list[i].ObjectNumber, model[static_cast<size_t>(i)].ObjectNumber) << c.Name << " at " << i;
                EXPECT_EQ(list[i].Count, model[static_cast<size_t>(i)].Count) << c.Name << " at " << i;
                EXPECT_EQ(list[i].Preset1, model[static_cast<size_t>(i)].Preset1) << c.Name << " at " << i;
            }
        }
        EXPECT_THROW(list[list.Count()], std::out_of_range) << c.Name;
        EXPECT_THROW(list[-1], std::out_of_range) << c.Name;
    }
}

TEST(DztInfoList, MoveTakesTheEntryOutAndPutsItAtTheTarget)
{
    struct Case {
        int From;
        int To;
        std::vector<int> Order;
    } cases[] = {{3, 0, {3, 0, 1, 2, 4}}, {0, 3, {1, 2, 3, 0, 4}}, {2, 2, {0, 1, 2, 3, 4}}, {4, 9, {0, 1, 2, 3, 4}}};
    for (const Case& c : cases) {
        TDztInfo list;
        TDztInfoItem entry;
        for (int i = 0; i < 5; ++i) {
            entry.ObjectNumber = i;
            list.Add(entry);
        }
        list.Move(c.From, c.To);
        std::vector<int> order;
        for (int i = 0; i < list.Count(); ++i) order.push_back(list[i].ObjectNumber);
        EXPECT_EQ(order, c.Order) << c.From << " " << c.To;
    }
}

TEST(DztInfoList, StoredEntriesFindTheirItemsAgain)
{
    // The catalog item stands in the list itself when it makes no placement data.
    class TPlain : public TDKDzt {
    public:
        uint16_t GetRegistrationCode() const override { return 9398; }
    } plain;
    plain.Symbol = "PLAIN";
    TFamMaker placed;
    placed.Symbol = "PLACED";
    int lookedUpSlot = -1;
    // Records the slot it is asked for and answers with the test's own objects. It captures locals
    // by reference, so it must be cleared before they go out of scope.
    DztHolder.FindListFitting = [&](uint8_t slot, const std::string& symbol, bool) -> TDKDzt0* {
        lookedUpSlot = slot;
        if (symbol == "PLAIN") return &plain;
        return symbol == "PLACED" ? &placed : nullptr;
    };
    // KvFactor is global, so its value is kept for the tests that follow. The list is written
    // under 1.0 and read under 2.0, and the Kv must still come back as 2.5.
    const double savedFactor = KvFactor;
    KvFactor = 1.0;
    TDztInfo list;
    TDztInfoItem entry;
    entry.Item = &plain;
    entry.ObjectNumber = 77;
    entry.Count = 2;
    entry.Always = 1;
    list.Add(entry);
    auto* kvSet = new TDKSetKVDztDat(2.5);
    kvSet->Authority = 0.4;
    entry.Item = kvSet;
    entry.Always = 0;
    list.Add(entry);

    TObjectStream16 s;
    list.Store(s, 4);
    s.SetPosition(0);
    // A Kv set is read back with the Kv of its state, not of its symbol.
    KvFactor = 2.0;
    TDztInfo back;
    back.Load(s);
    // Both globals are put back before the checks, because a failing ASSERT leaves the function at
    // once and would skip a later restore.
    KvFactor = savedFactor;
    DztHolder.FindListFitting = nullptr;
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    // The lookup is asked for the slot given to Store plus 18, here 22.
    EXPECT_EQ(lookedUpSlot, 4 + 18);
    ASSERT_EQ(back.Count(), 2);
    // The loaded entry points to the catalog object itself, not to a copy, so that object has to
    // outlive the list.
    EXPECT_EQ(back[0].Item, &plain);
    EXPECT_EQ(back[0].ObjectNumber, 77);
    EXPECT_EQ(back[0].Count, 2);
    EXPECT_EQ(back[0].Always, 1);
    auto* kv = dynamic_cast<TDKSetKVDztDat*>(back[1].Item);
    ASSERT_NE(kv, nullptr);
    EXPECT_NEAR(kv->KvValue, 2.5, 1e-9);
    EXPECT_NEAR(kv->Authority, 0.4, 1e-9);
    EXPECT_EQ(kv->FromResults, 1);
    // Unlike the plain item, the Kv set was created by Load, and the list must free it.
    EXPECT_TRUE(back[1].OwnsItem());
    EXPECT_EQ(back.Capacity(), 10);
}

TEST(DztInfoList, AnUnknownSymbolEndsTheReadWithTheStreamError)
{
    TFamMaker placed;
    placed.Symbol = "PLACED";
    DztHolder.FindListFitting = [&](uint8_t, const std::string& symbol, bool) -> TDKDzt0* {
        return symbol == "PLACED" ? &placed : nullptr;
    };
    TDztInfo list;
    TDztInfoItem entry;
    auto* first = new TFamData;
    first->Symbol = "PLACED";
    first->State = 7;
    entry.Item = first;
    list.Add(entry);
    // The unknown symbol stands between two other entries, so the test shows that the first
    // survives and that reading does not go on to the third.
    auto* unknown = new TFamData;
    unknown->Symbol = "NOWHERE";
    unknown->State = 9;
    entry.Item = unknown;
    list.Add(entry);
    entry.Item = new TFamData;
    list.Add(entry);

    TObjectStream16 s;
    list.Store(s, 0);
    s.SetPosition(0);
    // The log text gathers over the whole run, so the search below starts where this test began.
    const size_t logStart = SilentLogText().size();
    TDztInfo back;
    EXPECT_THROW(back.Load(s), EReadError);
    DztHolder.FindListFitting = nullptr;
    EXPECT_NE(SilentLogText().find("NOWHERE", logStart), std::string::npos);
    // What was read before the unknown entry stays with the list, which frees it.
    ASSERT_EQ(back.Count(), 1);
    ASSERT_NE(back[0].Item, nullptr);
    EXPECT_EQ(back[0].Item->GetSymbol(), "PLACED");
}

TEST(DztInfoList, FuzzedListsNeverBreakTheReader)
{
    TFamMaker placed;
    placed.Symbol = "PLACED";
    DztHolder.FindListFitting = [&](uint8_t, const std::string& symbol, bool) -> TDKDzt0* {
        return symbol == "PLACED" ? &placed : nullptr;
    };
    TDztInfo list;
    TDztInfoItem entry;
    // Every third entry is a Kv set (2, 5, 8 and 11, with Kv 3, 6, 9 and 12). The others are
    // placements the lookup can find, so both kinds of stored entry get damaged.
    for (int i = 0; i < 12; ++i) {
        auto* data = i % 3 == 2 ? static_cast<TDKDzt0*>(new TDKSetKVDztDat(1.0 + i)) : new TFamData;
        if (auto* fam = dynamic_cast<TFamData*>(data)) {
            fam->Symbol = "PLACED";
            fam->State = static_cast<uint8_t>(i);
        }
        entry.Item = data;
        list.Add(entry);
    }
    TObjectStream16 good;
    list.Store(good, 1);
    std::string bytes(static_cast<size_t>(good.GetSize()), '\0');
    good.SetPosition(0);
    good.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    // A fixed seed and unsigned arithmetic, which wraps by definition, give the same mutations on
    // every run, so a failure can be repeated. The shift drops the low bits, which vary least in
    // such a generator.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    int failures = 0;
    for (int round = 0; round < 2000; ++round) {
        std::string mutated = bytes;
        const int edits = 1 + static_cast<int>(next() % 4);
        for (int e = 0; e < edits; ++e)
            mutated[next() % mutated.size()] = static_cast<char>(next() & 0xFF);
        // Every fifth round also cuts the bytes to a random shorter length, possibly 0, to cover
        // streams that end in the middle of an entry.
        if (round % 5 == 0) mutated.resize(next() % mutated.size());
        TObjectStream16 s;
        s.Write(mutated.data(), static_cast<int32_t>(mutated.size()));
        s.SetPosition(0);
        TDztInfo back;
        // A damaged list may load or may end with EReadError. Any other exception escapes this
        // handler and fails the test. In both accepted cases the list must stay within its limit
        // and be destroyed cleanly with whatever it holds by then.
        try {
            back.Load(s);
            EXPECT_LE(s.GetPosition(), s.GetSize());
        } catch (const EReadError&) {
            ++failures;
        }
        EXPECT_LE(back.Count(), TDztInfo::MaxEntries);
    }
    DztHolder.FindListFitting = nullptr;
    // Guards the test itself: without one rejected stream the error path would not have been tried
    // at all.
    EXPECT_GT(failures, 0);
}

// A table's real reads the six bytes of its cell as the stream routines convert them, to the bit.
TEST(DztFamilies, TableRealsReadAsTheStreamConvertsThem)
{
    const std::vector<std::vector<uint8_t>> cells = {
        {0, 0, 0, 0, 0, 0},
        {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0x81, 0, 0, 0, 0, 0},
        {0x81, 0, 0, 0, 0, 0x80},
        {0x01, 0x12, 0x34, 0x56, 0x78, 0x1A},
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0x80, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C},
        {0x90, 0x01, 0x00, 0x00, 0x00, 0xC0},
    };
    TDynArray16 table;
    table.ElementSize = 12;
    table.RowCount = table.Capacity = static_cast<uint16_t>(cells.size());
    table.Data.assign(cells.size() * 12, 0);
    // Each cell goes into the second real of a 12-byte row, at r * 12 + 6, so row 1 uses bytes 18
    // to 23. The first real stays zero, and a wrong column offset would read that instead.
    for (size_t r = 0; r < cells.size(); ++r) std::copy(cells[r].begin(), cells[r].end(), table.Data.begin() + r * 12 + 6);
    for (size_t r = 0; r < cells.size(); ++r) {
        const double expected = Real48ToDouble(cells[r].data());
        const double read = table.Real(static_cast<int>(r), 1);
        // Compares bit patterns because comparing doubles would accept 0.0 for -0.0.
        EXPECT_EQ(std::bit_cast<uint64_t>(read), std::bit_cast<uint64_t>(expected)) << "row " << r;
    }
    // A cell past the data is empty.
    EXPECT_EQ(table.Real(static_cast<int>(cells.size()), 0), EmptyReal);
}
