// Rows of fitting items: preset symbols, Kv limits, the polynomial Kv, and both record forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "catalogs/CatDzt.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBNumeric.h"
#include "catalogs/DztRows.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/ObjStream.h"
#include "foundation/UndoBase.h"

namespace {

// The caller owns the returned preset until it passes it to PutPreset. The symbol goes in through
// SetSymbol, so it is trimmed and a decimal comma becomes a point, while Kv is assigned directly.
TKvPresetItem* FittingRowsPreset(const std::string& Symbol, double Kv, uint16_t Flags = 0)
{
    auto* p = new TKvPresetItem;
    p->SetSymbol(Symbol);
    p->Kv = Kv;
    p->SetRowFlags(Flags);
    return p;
}

}  // namespace

TEST(FittingRows, PresetSymbolsPackIntoNumbersAndBack)
{
    struct Case {
        std::string Text;
        double Number;
        std::string Back;  // width 6
    };
    // Numeric text keeps its value, while other text packs into a negative number, so the sign
    // tells the two apart. Each character takes two decimal digits, its code less 32, with the
    // first character lowest: "AB" gives 33 + 34 * 100 = 3433, stored as -3433. Blank text gives
    // EmptyReal.
    const Case cases[] = {
        {"12", 12, "12    "},     {"N", -46, "N     "},      {"AB", -3433, "AB    "}, {"2.5", 2.5, "2.5   "},
        {"3", 3, "3     "},       {" 0.75 ", 0.75, "0.75  "}, {"", EmptyReal, "      "}, {"   ", EmptyReal, "      "},
        {"1000", 1000, "1000  "}, {"Ab", -6633, "Ab    "},
    };
    for (const Case& c : cases) {
        double n = 0;
        TextToPresetNumber(c.Text, n);
        EXPECT_DOUBLE_EQ(n, c.Number) << c.Text;
        // The way back pads with spaces to the width asked for, and outer spaces of the typed text
        // are lost, so " 0.75 " returns as "0.75" and two blanks.
        EXPECT_EQ(PresetNumberToText(6, n), c.Back) << c.Text;
    }
    // Characters beyond code 131 pack as 99; "inf" is a symbol, no number.
    double n = 0;
    TextToPresetNumber("Я", n);
    // The letter counts as one character although UTF-8 gives it two bytes; packing both bytes
    // would give -9999.
    EXPECT_DOUBLE_EQ(n, -99);
    TextToPresetNumber("inf", n);
    // Parsed as a number this text would be positive infinity, so a negative result shows that it
    // was packed as characters.
    EXPECT_LT(n, 0);
    EXPECT_EQ(PresetNumberToText(6, n), "inf   ");
    // Numbers with no whole-number unpacking give blanks instead of an undefined conversion.
    for (const double bad : {-1e30, std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()})
        EXPECT_EQ(PresetNumberToText(6, bad), "      ");
    EXPECT_EQ(PresetNumberToText(2, -3433), "AB");
}

TEST(FittingRows, SymbolSetterTakesCommaDecimalsOnlyWhenNumeric)
{
    // The comma is replaced when the whole text then reads as a number. "1,2,3" does not, so it
    // keeps its commas.
    const std::pair<std::string, std::string> cases[] = {
        {"2,5", "2.5"}, {"N", "N"}, {"2,a", "2,a"}, {" 7 ", "7"}, {"1,2,3", "1,2,3"}};
    for (const auto& [typed, stored] : cases) {
        TKvPresetItem p;
        p.SetSymbol(typed);
        EXPECT_EQ(p.GetSymbol(), stored) << typed;
    }
    TKvPresetItem p;
    p.SetSymbol("2,5");
    EXPECT_DOUBLE_EQ(p.GetNumSymbol(), 2.5);
}

TEST(FittingRows, KvLimitsOfPresetsFollowTheSelectionSwitches)
{
    // The row is never handed the module, yet the switches set on it below change the row's
    // answers.
    TDM_CatDzt module;
    TDztDNPresetItem row;
    EXPECT_TRUE(IsEmptyReal(row.GetKvmax()));
    EXPECT_TRUE(IsEmptyReal(row.GetKvmin()));
    EXPECT_TRUE(IsEmptyReal(row.GetKv()));

    row.PutPreset(0, FittingRowsPreset("1", 3.0, rfRemoved));
    // Index 9 is past the end, so each of these puts appends and the presets stay in the order 1,
    // 2, 3, 4.
    row.PutPreset(9, FittingRowsPreset("2", 2.0));
    row.PutPreset(9, FittingRowsPreset("3", 1.0));
    row.PutPreset(9, FittingRowsPreset("4", EmptyReal));
    // The switches start on, so the removed preset with Kv 3 is passed over and 2 is the largest
    // left.
    EXPECT_DOUBLE_EQ(row.GetKvmax(), 2.0);
    EXPECT_DOUBLE_EQ(row.GetKv(), 2.0);
    EXPECT_DOUBLE_EQ(row.GetKvmin(), 1.0);  // the last preset has no Kv

    module.PF_NoSelRemoved->SetAsBoolean(false);
    EXPECT_DOUBLE_EQ(row.GetKvmax(), 3.0);

    // Every preset excluded: the first one answers both.
    module.PF_NoSelRemoved->SetAsBoolean(true);
    module.PF_NoSelNeedOrder->SetAsBoolean(true);
    // The loop starts at 1 because preset 0 is already excluded by its removed flag.
    for (int i = 1; i < row.GetPresetCount(); ++i) row.GetPreset(i)->SetNeedOrder(true);
    EXPECT_DOUBLE_EQ(row.GetKvmax(), 3.0);
    // The fallback ignores size: 3 is returned as the minimum too, although a later preset holds
    // 1.
    EXPECT_DOUBLE_EQ(row.GetKvmin(), 3.0);

    // A put inside the list inserts; the empty preset goes with Pack.
    row.PutPreset(1, FittingRowsPreset("X", 9));
    EXPECT_EQ(row.GetPreset(1)->GetSymbol(), "X");
    EXPECT_EQ(row.IndexOfPreset(row.GetPreset(2)), 2);
    row.Pack();
    // Preset "4" has no Kv but still has a symbol and a flag, so Pack keeps it. Once both are
    // cleared below, the next Pack drops it and leaves four.
    EXPECT_EQ(row.GetPresetCount(), 5);
    row.GetPreset(4)->SetNeedOrder(false);
    row.GetPreset(4)->SetSymbol("");
    row.Pack();
    EXPECT_EQ(row.GetPresetCount(), 4);
}

TEST(FittingRows, SelectabilityAndXpLimit)
{
    TDM_CatDzt module;
    TKvPresetItem p;
    struct Case {
        uint16_t Flags;
        bool Selectable;
    };
    for (const Case c : {Case{0, true}, Case{rfNeedOrder, false}, Case{rfRemoved, false}, Case{rfNotRecommend, false}}) {
        p.SetRowFlags(c.Flags);
        EXPECT_EQ(p.IsSelectable(), c.Selectable) << c.Flags;
    }
    module.PF_NoSelNotRecommend->SetAsBoolean(false);
    // The item still carries rfNotRecommend from the last case of the loop, so the order of the
    // cases matters here.
    EXPECT_TRUE(p.IsSelectable());

    module.PF_XpTvcyrMax->SetAsFloat(2.0);
    // The limit is inclusive, so 2 fits and 2.5 does not. "N" is no number and is not held to the
    // limit.
    const std::pair<std::string, bool> limits[] = {{"2", true}, {"2.5", false}, {"N", true}};
    for (const auto& [symbol, fits] : limits) {
        p.SetSymbol(symbol);
        EXPECT_EQ(p.FitsXpTvcyrMax(), fits) << symbol;
    }
}

TEST(FittingRows, PolynomialKvIsCutAtQmaxAndSkipsEmptyCoefficients)
{
    TDztKvFQDNItem row;
    // A[i] is the coefficient of the flow to the power i. A[2] stays empty and must add nothing.
    row.A[0] = 1;
    row.A[1] = 2;
    row.A[3] = 1;
    EXPECT_DOUBLE_EQ(row.KvAtFlow(3), 1 + 6 + 27);
    row.D_Qmax = 2;
    // The flow 3 is cut to D_Qmax before the powers are taken: 1 + 2 * 2 + 2 * 2 * 2 = 13.
    EXPECT_DOUBLE_EQ(row.KvAtFlow(3), 1 + 4 + 8);
    EXPECT_DOUBLE_EQ(row.KvAtFlow(1), 4);
    row.A[0] = EmptyReal;
    EXPECT_DOUBLE_EQ(row.KvAtFlow(1), 3);
}

TEST(FittingRows, CapacityInLitresAndDataTests)
{
    TDztKvDNItem row;
    EXPECT_TRUE(IsEmptyReal(row.GetCapacityL()));
    row.SetCapacityL(5);
    EXPECT_DOUBLE_EQ(row.Capacity, 0.005);
    EXPECT_DOUBLE_EQ(row.GetCapacityL(), 5);
    EXPECT_FALSE(row.IsEmpty());
    // Capacity alone makes the row non-empty, but HasData also waits for the Kv, so the two tests
    // are not opposites.
    EXPECT_FALSE(row.HasData());  // a Kv row needs its Kv
    row.Kv = 1.6;
    EXPECT_TRUE(row.HasData());
    EXPECT_DOUBLE_EQ(row.GetKvmin(), 1.6);
    // The empty value must pass through unscaled; divided by 1000 it would no longer be recognised
    // as empty.
    row.SetCapacityL(EmptyReal);
    EXPECT_TRUE(IsEmptyReal(row.Capacity));
}

TEST(FittingRows, CurrentRecordsRoundTripAndDropUnknownFlags)
{
    TDztDNPresetItem row;
    row.SetSymbol("DN15");
    row.SetCatSymbol(" 123-45 ");
    row.SetItemPrice(12.5);
    row.SetRowFlags(rfNeedOrder | rfNotRecommend);
    row.D_dPmin = 1000;
    row.D_dPmax = 20000;
    row.D_Qmin = 0.1;
    row.D_Qmax = 2;
    // One integer holds two numbers, 105 in the high 16 bits and 15 in the low 16.
    row.ConnCode1 = 105 * 65536 + 15;
    row.Pmin = 1;
    row.Pmax = 10;
    row.Weight = 0.3;
    row.Capacity = 0.0001;
    row.PutPreset(0, FittingRowsPreset("N", 0.5));
    row.PutPreset(1, FittingRowsPreset("2.5", 1.25, rfRemoved));

    TObjectStream s;
    row.Store(s);
    // The row: texts, flags and price 24, four reals, codes and four reals, count; the presets:
    // texts, flags and price, four reals and the Kv.
    EXPECT_EQ(s.GetSize(), (24 + 32 + 40 + 4) + (15 + 32 + 8) + (17 + 32 + 8));
    s.SetPosition(0);
    TDztDNPresetItem back(s);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    EXPECT_EQ(back.GetSymbol(), "DN15");
    EXPECT_EQ(back.GetCatSymbol(), "123-45");
    EXPECT_DOUBLE_EQ(back.GetItemPrice(), 12.5);
    EXPECT_EQ(back.GetRowFlags(), rfNeedOrder | rfNotRecommend);
    EXPECT_DOUBLE_EQ(back.D_dPmax, 20000);
    EXPECT_DOUBLE_EQ(back.D_Qmin, 0.1);
    EXPECT_EQ(back.ConnCode1, 105 * 65536 + 15);
    EXPECT_EQ(back.ConnCode2, EmptyInt);
    EXPECT_DOUBLE_EQ(back.Capacity, 0.0001);
    ASSERT_EQ(back.GetPresetCount(), 2);
    EXPECT_EQ(back.GetPreset(1)->GetSymbol(), "2.5");
    EXPECT_DOUBLE_EQ(back.GetPreset(1)->Kv, 1.25);
    EXPECT_TRUE(back.GetPreset(1)->GetRemoved());

    // Flag bits above bit 2 are dropped on reading.
    TKvPresetItem p;
    p.SetRowFlags(0xFFFF);
    TObjectStream ps;
    p.Store(ps);
    ps.SetPosition(0);
    EXPECT_EQ(TKvPresetItem(ps).GetRowFlags(), rfStoredMask);

    // A copy is deep and carries every stored field.
    TStreamableObject* copy = nullptr;
    back.GetCopy(copy);
    // GetCopy hands over a new object through its reference argument, and the caller must delete
    // it.
    std::unique_ptr<TDztDNPresetItem> owned(dynamic_cast<TDztDNPresetItem*>(copy));
    ASSERT_TRUE(owned);
    EXPECT_EQ(owned->GetPresetCount(), 2);
    // Two rows sharing a preset would both answer for its lifetime, so the pointers must differ.
    EXPECT_NE(owned->GetPreset(0), back.GetPreset(0));
    EXPECT_EQ(owned->GetCatSymbol(), "123-45");
    EXPECT_EQ(owned->ConnCode1, back.ConnCode1);
}

TEST(FittingRows, OlderPresetRecordHoldsPressureInKPa)
{
    TDztDNPresetItem row;
    // The older field keeps 20 characters and a closing zero. Spaces are removed before the cut,
    // which is why "Averylongcatalogsymb" comes back below.
    row.SetCatSymbol("A very long catalog symbol-1/2");
    row.SetItemPrice(7);
    auto* p = FittingRowsPreset("N", 1.5);
    p->D_dPmax = 25000;
    row.PutPreset(0, p);
    row.PutPreset(1, FittingRowsPreset("2.5", 3));

    TObjectStream s;
    row.Store16(s);
    // The price takes 6 bytes, the symbol field 21, the block header 6, and each preset three
    // 6-byte reals: 69 bytes for two presets.
    EXPECT_EQ(s.GetSize(), 6 + 21 + 6 + 2 * 18);
    // Skips the 33 bytes before the presets, then the symbol and Kv of the first one, to land on
    // its pressure limit. 25000 in memory is 25 in the record.
    s.SetPosition(6 + 21 + 6 + 12);
    EXPECT_DOUBLE_EQ(s.ReadReal48(), 25);  // kPa
    s.SetPosition(0);
    TDztDNPresetItem back(s, TLoad16{});
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    EXPECT_DOUBLE_EQ(back.GetItemPrice(), 7);
    EXPECT_EQ(back.GetCatSymbol(), "Averylongcatalogsymb");
    ASSERT_EQ(back.GetPresetCount(), 2);
    EXPECT_EQ(back.GetPreset(0)->GetSymbol(), "N");
    EXPECT_DOUBLE_EQ(back.GetPreset(0)->Kv, 1.5);
    EXPECT_DOUBLE_EQ(back.GetPreset(0)->D_dPmax, 25000);
    EXPECT_EQ(back.GetPreset(1)->GetSymbol(), "2.5");
    // An empty limit must survive the conversion in both directions without being scaled.
    EXPECT_TRUE(IsEmptyReal(back.GetPreset(1)->D_dPmax));

    // Reading into a used row starts from empty values.
    back.D_Qmax = 4;
    s.SetPosition(0);
    back.Load16(s);
    // The older record has no flow limit, so the 4 would remain if loading did not clear the row
    // first. The count of two shows that the presets are replaced, not added to.
    EXPECT_TRUE(IsEmptyReal(back.D_Qmax));
    EXPECT_EQ(back.GetPresetCount(), 2);
}

TEST(FittingRows, OlderRecordsStopAtTheTerminatorAndTheBytesLeft)
{
    // A symbol field with bytes after its zero, a header claiming 30000 presets, data for one.
    TObjectStream s;
    s.WriteReal48(1);
    const char field[21] = {'A', 'B', 'C', 0, 'X', 'Y', 'Z'};
    s.Write(field, 21);
    // The header promises 30000 presets of 18 bytes but 18 bytes follow in all, so reading must
    // stop at the end of the data.
    WriteBlockHeader(s, 30000, 18);
    // This is the packed form of "N": code 78 less 32, negated. Its Kv and its pressure limit
    // follow.
    s.WriteReal48(-46);
    s.WriteReal48(2);
    s.WriteReal48(10);
    s.SetPosition(0);
    TDztDNPresetItem row(s, TLoad16{});
    EXPECT_EQ(row.GetCatSymbol(), "ABC");
    ASSERT_EQ(row.GetPresetCount(), 1);
    EXPECT_EQ(row.GetPreset(0)->GetSymbol(), "N");

    // The short form has a 15-byte symbol field.
    TObjectStream t;
    t.WriteReal48(EmptyReal);
    const char shortField[15] = {'D', 'P', '1'};
    t.Write(shortField, 15);
    WriteBlockHeader(t, 0, 18);
    t.SetPosition(0);
    TDztDNPresetItem shortRow;
    shortRow.Load16Short(t);
    EXPECT_EQ(t.GetPosition(), t.GetSize());
    EXPECT_EQ(shortRow.GetCatSymbol(), "DP1");

    // Other rows read nothing of the older form.
    TObjectStream empty;
    // The stream holds no bytes, so a row that tried to read a record here would run past its end.
    TDztKvDNItem plain(empty, TLoad16{});
    EXPECT_TRUE(plain.IsEmpty());
}
