// The fitting item base and the stored fitting: sizes, conversions, checks and both records.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "FittingRoundTrip.h"
#include "datafw/CatCollection.h"
#include "datafw/CustomCat.h"
#include "catalogs/CatDzt.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBNumeric.h"
#include "catalogs/CatManifolds.h"
#include "catalogs/CatPipeItem.h"
#include "catalogs/Connections.h"
#include "catalogs/DztItems.h"
#include "catalogs/DztKinds.h"
#include "common/TestUtil.h"
#include "foundation/FileVerInfo.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/ObjCollection.h"
#include "foundation/ObjStream.h"
#include "foundation/TextToValue.h"

namespace {

// A fitting with one Kv at every DN that remembers the DN it was asked for.
class FittingItemsKvFitting : public TCatDztItem {
public:
    // With the flow of 0.5 used below, the loss is (0.5 / 2.5)² = 0.04 bar, which is the 4000 Pa
    // the tests expect.
    double Kv = 2.5;
    // -1 lies outside uint8_t, so it means GetKvAt has not been called yet.
    int AskedDn = -1;
    double GetKvAt(uint8_t Dn, double) override
    {
        // Records the DN after the base class has picked it from the set, which is how a test sees
        // the choice.
        AskedDn = Dn;
        return Kv;
    }
};

// Bit i stands for DN index i, not for the nominal size: {2, 5} gives 4 + 32 = 36.
TDnSet FittingItemsSet(std::initializer_list<int> Indexes)
{
    TDnSet set = 0;
    for (const int i : Indexes) set |= 1u << i;
    return set;
}

// A plastic series with the rows 16/12 and 20/16 mm, its fittings catalog holding Item.
struct FittingItemsPipe {
    // Each row takes the nominal size, then the outer and inner diameters in metres. The wall is
    // half their difference, so 16/12 reads as "16x2" and 20/16 as "20x2".
    TCatPipeItem Pipe;
    FittingItemsPipe()
    {
        Pipe.SetTyp(2);
        Pipe.InsertDn(0, new TPipeDnItem(16, 0.016, 0.012));
        Pipe.InsertDn(1, new TPipeDnItem(20, 0.020, 0.016));
    }
};

}  // namespace

// Both conversions rest on Zeta = 1598875913 · d⁴ / Kv², with d the inner diameter in metres. The
// family of connection 1 decides which table d comes from.
TEST(FittingItemBase, ZetaAndKvConvertAtTheInnerDiameters)
{
    TCatDztItem copper;
    copper.SetConn1Type(220);
    // Copper row 5 is 22x1, so d is 0.020 m: 1598875913 · 1.6e-7 = 255.820146 at Kv 1.
    EXPECT_NEAR(copper.ZetaFromKv(5, 1), 255.820146, 1e-6);
    TCatDztItem dn;
    // Here d is 0.016 m: 1598875913 · 6.5536e-8 = 104.784, divided by Zeta 10 is 10.4784, and its
    // root is 3.237035.
    EXPECT_NEAR(dn.KvFromZeta(1, 10), 3.237035, 1e-6);
    struct Case {
        double Kv, Zeta;
    };
    // A Kv of zero gives an empty Zeta instead of a division by zero. From 1000000 upwards Kv
    // counts as no resistance, so Zeta is exactly 0.
    for (const Case c : {Case{0, EmptyReal}, Case{EmptyReal, EmptyReal}, Case{2000000, 0}, Case{1000000, 0}})
        EXPECT_DOUBLE_EQ(dn.ZetaFromKv(3, c.Kv), c.Zeta) << c.Kv;
    // The reverse of the rule above: Zeta 0 comes back as the limit 1000000, not as infinity.
    EXPECT_DOUBLE_EQ(dn.KvFromZeta(3, 0), 1000000);
    EXPECT_TRUE(IsEmptyReal(dn.KvFromZeta(3, EmptyReal)));
    EXPECT_TRUE(IsEmptyReal(dn.KvFromZeta(3, -4)));
    EXPECT_TRUE(IsEmptyReal(dn.ZetaFromKv(19, 1)));  // beyond the table
    // Steps by a factor of 9.7 from 0.1 to about 808000, staying below the limit where Zeta
    // becomes 0 and Kv could not be recovered. The tolerance grows with Kv, and the rows are the
    // first, a middle one and the last of 19.
    for (double kv = 0.1; kv < 1000000; kv *= 9.7)
        for (const uint8_t i : {0, 7, 18}) EXPECT_NEAR(dn.KvFromZeta(i, dn.ZetaFromKv(i, kv)), kv, kv * 1e-9) << kv;
    // Just under the limit the formula must still apply. The Zeta is tiny here, hence the wider
    // tolerance.
    EXPECT_NEAR(copper.KvFromZeta(17, copper.ZetaFromKv(17, 999999)), 999999, 1e-3);
}

// The requested DN is first moved to one the fitting has, then Kv is asked for that DN, and the
// loss follows from flow and Kv.
TEST(FittingItemBase, PressureLossFullyOpenUsesTheNearestDnOfTheSet)
{
    FittingItemsKvFitting f;
    f.SetDnSet(FittingItemsSet({2, 5}));
    EXPECT_DOUBLE_EQ(f.GetdPFullOpen(5, 0, 0.5), 4000);
    EXPECT_EQ(f.AskedDn, 5);
    // Index 4 is not in {2, 5}, so the next lower member, 2, is used.
    f.GetdPFullOpen(4, 0, 0.5);
    EXPECT_EQ(f.AskedDn, 2);
    // Nothing in the set lies below 1, so the smallest member is taken instead.
    f.GetdPFullOpen(1, 0, 0.5);
    EXPECT_EQ(f.AskedDn, 2);
    // For this plain fitting the realised loss equals the fully open one; the 123 passed in has no
    // effect.
    EXPECT_DOUBLE_EQ(f.GetdPRealised(5, 0, 123, 0.5, 0), 4000);
    f.Kv = 0;
    // A Kv of 0 must give an empty value, since the loss divides by it.
    EXPECT_TRUE(IsEmptyReal(f.GetdPFullOpen(5, 0, 0.5)));
    f.Kv = 2.5;
    EXPECT_DOUBLE_EQ(f.ZetaAt(5, 1), f.ZetaFromKv(5, 2.5));
    // 255 stands for "no DN" throughout these tests, so there is no diameter to convert with.
    EXPECT_TRUE(IsEmptyReal(f.ZetaAt(255, 1)));
}

TEST(FittingItemBase, ConnectableSetsAndNearestDns)
{
    TCatDztItem f;
    f.SetDnSet(FittingItemsSet({3, 4}));
    EXPECT_EQ(f.GetConnectableDnSet(), FittingItemsSet({3, 4}));
    f.SetOptions(coDNUp);
    // coDNUp adds the indexes below the set's own, so {3, 4} becomes {0, 1, 2, 3, 4}.
    EXPECT_EQ(f.GetConnectableDnSet(), FittingItemsSet({0, 1, 2, 3, 4}));
    f.SetOptions(coDNUpAndDown);
    EXPECT_EQ(f.GetConnectableDnSet(), AllDnIndexes);
    f.SetOptions(coDNUp);
    f.SetDnSet(0);
    // With no DN of its own the fitting does not become unconnectable: the result has bits 0 to 18
    // set, one for each of the 19 DN indexes.
    EXPECT_EQ(f.GetConnectableDnSet(), 0x7FFFFu);

    f.SetDnSet(FittingItemsSet({3, 6}));
    // Pairs of requested and expected index. The search takes the largest member not above the
    // request (5 gives 3) and falls back to the smallest when there is none (1 gives 3).
    const int down[][2] = {{5, 3}, {3, 3}, {1, 3}, {10, 6}, {255, 6}};
    for (const auto& c : down) EXPECT_EQ(f.NearestDnDown(static_cast<uint8_t>(c[0])), c[1]) << c[0];
    // The mirror image: the smallest member not below the request (4 gives 6), otherwise the
    // largest (7 gives 6).
    const int up[][2] = {{4, 6}, {6, 6}, {0, 3}, {7, 6}, {255, 6}};
    for (const auto& c : up) EXPECT_EQ(f.NearestDnUp(static_cast<uint8_t>(c[0])), c[1]) << c[0];
    f.SetDnSet(0);
    // An empty set has no member to fall back on, so the answer is the "no DN" index 255.
    EXPECT_EQ(f.NearestDnDown(4), 255);
}

TEST(FittingItemBase, ConnectionCodesAndSizeTextsByFamily)
{
    TCatDztItem f;
    f.SetConn1Type(105);
    f.SetConn2Type(220);
    f.SetConn3Type(100);
    f.SetDnSet(FittingItemsSet({5}));
    // A code packs the connection type into the high word and the size into the low word: 105 ·
    // 65536 + 40 = 6881320.
    EXPECT_EQ(f.GetConnCode(1, 5), 105 * 65536 + 40);
    EXPECT_EQ(f.GetConnCode(2, 5), 220 * 65536 + 22);
    EXPECT_EQ(f.GetConnCode(3, 5), 100 * 65536 + 22);  // connection 3's type, connection 2's size
    EXPECT_EQ(f.GetConnCode(4, 5), EmptyInt);
    // Index 4 is outside the set, so the type stays in the high word and the low word 0xFFFF marks
    // the missing size.
    EXPECT_EQ(f.GetConnCode(1, 4), 105 * 65536 + 0xFFFF);

    std::string text;
    f.GetDnText(5, text);
    EXPECT_EQ(text, "40");
    f.SizeText(5, 2, text, true);
    EXPECT_EQ(text, "22x1");
    f.SetConn1Type(200);
    // The last argument asks for the fuller text: type 200 gains its "M" prefix with it and shows
    // the bare number without it.
    f.SizeText(0, 1, text, true);
    EXPECT_EQ(text, "M14");
    f.SizeText(0, 1, text, false);
    EXPECT_EQ(text, "14");
    // The number of sizes depends on the type of connection 1. An empty type falls back to the
    // same 19 sizes as type 105.
    const std::pair<int32_t, int32_t> counts[] = {{105, 19}, {200, 10}, {225, 18}, {EmptyInt, 19}};
    for (const auto& [type, count] : counts) {
        f.SetConn1Type(type);
        EXPECT_EQ(f.SizeFamilyCount(), count) << type;
    }
}

// CheckResult is shared by all the checks, so it has to be reset before a case that looks at its
// contents. The first argument of a check decides whether a refusal prepares a message.
TEST(FittingItemBase, SizeChecksPrepareTheDnMessage)
{
    TCatDztItem f;
    f.SetDnSet(FittingItemsSet({2}));
    CheckResult->Reset();
    // Index 2 is DN 20. A typed 20.4 is accepted for it, while 21.6 below is refused and reported
    // as typed.
    EXPECT_TRUE(f.CheckConn1Size(true, false, 20.4));
    EXPECT_EQ(CheckResult->Kind(), ckNone);
    EXPECT_FALSE(f.CheckConn1Size(true, false, 21.6));
    EXPECT_EQ(CheckResult->Texts, std::vector<std::string>{"21.6"});
    EXPECT_NE(CheckResult->MessageText.find("Неправильно задан номинальный диаметр"), std::string::npos);
    // A message already held stays.
    EXPECT_FALSE(f.CheckDnSize(true, false, 25));
    EXPECT_EQ(CheckResult->Texts, std::vector<std::string>{"21.6"});
    CheckResult->Reset();
    // With the first argument false the size is still refused, but the shared result stays empty.
    EXPECT_FALSE(f.CheckDnSize(false, false, 25));
    EXPECT_EQ(CheckResult->Kind(), ckNone);
    // NaN matches no size and must be refused, not rounded to one.
    EXPECT_FALSE(f.CheckConn1Size(false, false, std::nan("")));

    // Connection 2 is checked against the one size belonging to the given DN index: copper row 5
    // is 22, so 20 fails, and index 255 has no size to match.
    f.SetConn2Type(225);
    EXPECT_TRUE(f.CheckConn2Size(5, false, false, 22));
    EXPECT_FALSE(f.CheckConn2Size(5, false, false, 20));
    EXPECT_FALSE(f.CheckConn2Size(255, false, false, 22));
}

// Pack cuts the connection list after the last typed connection: four entries with types on the
// first two become two. For a fitting outside a pipe series it also sets coGlobal.
TEST(FittingItemBase, PackDropsUntypedTrailingConnectionsAndSetsGlobal)
{
    TCatDztItem f;
    f.SetConnItemsCount(4);
    f.SetConn1Type(105);
    f.SetConn2Type(105);
    f.Pack();
    EXPECT_EQ(f.GetConnItemsCount(), 2);
    EXPECT_TRUE(f.HasOption(coGlobal));
    EXPECT_TRUE(f.GetcoGlobal());
    f.SetConn2Type(EmptyInt);
    f.Pack();
    EXPECT_EQ(f.GetConnItemsCount(), 1);
}

// Once in the fittings catalog of a pipe, a fitting reads sizes, inner diameters and media from
// that pipe's rows and flags for as long as connection 1 has no type of its own.
TEST(FittingItemBase, FittingsOfAPipeSeriesTakeItsSizes)
{
    FittingItemsPipe series;
    auto* f = new TCatDztItem;
    f->SetProdSymbol("KOLANO");
    f->SetDnSet(FittingItemsSet({0, 1}));
    // Set on purpose: GetcoGlobal must answer false for a fitting of a series even with the bit
    // stored, and Pack must clear the bit later on.
    f->SetOptions(coGlobal);
    series.Pipe.PipeFlags = ppH2OHWInst | ppGlicolEtyl;
    series.Pipe.GetFittingsCat()->AddItem(f, true);
    ASSERT_EQ(f->GetOwnerPipe(), &series.Pipe);
    EXPECT_FALSE(f->GetcoGlobal());
    EXPECT_EQ(f->SizeFamily(1), sfPipe);
    EXPECT_EQ(f->SizeFamilyCount(), 2);
    EXPECT_EQ(f->GetDnSize(1), 20);
    // The series has rows 0 and 1, so index 2 has no size.
    EXPECT_EQ(f->GetConn1Size(2), EmptyInt);
    std::string text;
    f->GetDnText(0, text);
    EXPECT_EQ(text, "16x2");
    // Row 1 has an inner diameter of 0.016 m, which gives a Zeta of about 104.784 at Kv 1.
    EXPECT_NEAR(f->ZetaFromKv(1, 1), 1598875913 * std::pow(0.016, 4), 1e-9);
    EXPECT_TRUE(IsEmptyReal(f->ZetaFromKv(2, 1)));
    EXPECT_TRUE(f->CheckConn1Size(false, false, 16));
    EXPECT_FALSE(f->CheckConn1Size(false, false, 25));
    // The media follow the series.
    EXPECT_EQ(f->GetOptions2(), coH2OHW | coH2OCyr | coGlicolEtyl);
    f->Pack();
    EXPECT_FALSE(f->HasOption(coGlobal));
    // A copper connection leaves the series' family.
    f->SetConn1Type(220);
    EXPECT_EQ(f->SizeFamily(1), sfCopper);
    EXPECT_EQ(f->GetPipeSymbol(), series.Pipe.GetProdSymbol());
}

TEST(FittingItemBase, SelectabilityIgnoresNotRecommended)
{
    // Must exist before the checks, because changing its PF_NoSelRemoved field changes what
    // IsSelectable answers for a removed fitting.
    TDM_CatDzt module;
    TCatDztItem f;
    EXPECT_TRUE(f.IsSelectable());
    f.SetRemoved(true);
    EXPECT_FALSE(f.IsSelectable());
    // With the field off, the same removed fitting can be selected again.
    module.PF_NoSelRemoved->SetAsBoolean(false);
    EXPECT_TRUE(f.IsSelectable());
    // Type 106 is the pseudo fitting with a given Kv, which stays out of the materials. An
    // ordinary type goes in unless coDontPutToMatSet is set.
    f.SetTyp(106);
    EXPECT_FALSE(f.GetAddToMat());
    f.SetTyp(1);
    EXPECT_TRUE(f.GetAddToMat());
    f.SetOption(coDontPutToMatSet, true);
    EXPECT_FALSE(f.GetAddToMat());
}

// Symbols and producers are trimmed and upper-cased, letters beyond ASCII included, while inner
// spaces stay.
TEST(FittingItems, SettersTidyTheTexts)
{
    TCatDztItem f;
    f.SetProdSymbol("  ab 1 ");
    EXPECT_EQ(f.GetProdSymbol(), "AB 1");
    f.SetProducer(" heRz ");
    EXPECT_EQ(f.GetProducer(), "HERZ");
    f.SetProducer("łódź");
    EXPECT_EQ(f.GetProducer(), "ŁÓDŹ");
    // A description keeps its first line, trimmed, and ends in exactly one period: a final comma
    // or colon is replaced, an existing period is not doubled, and an empty text stays empty.
    const std::pair<std::string, std::string> descriptions[] = {
        {"Zawór,", "Zawór."}, {"Zawór", "Zawór."}, {"Zawór.", "Zawór."}, {"a:", "a."}, {" b \r\nsecond", "b."}, {"", ""}};
    for (const auto& [typed, stored] : descriptions) {
        f.SetDescription(typed);
        EXPECT_EQ(f.GetD_Description(), stored) << typed;
    }
    EXPECT_EQ(EndWithPeriod("a\tb"), "a b.");
}

// SetSRSymbol splits its text at semicolons, trims the parts and drops empty ones. The first part
// is then looked up in the item's catalog.
TEST(FittingItems, RelatedSymbolsSplitAndTheFirstIsLookedUp)
{
    TCat cat(nullptr);
    auto* a = new TCatDztItem;
    a->SetProdSymbol("A");
    // A goes in before F, so that it is there to be found by F's lookup.
    cat.AddItem(a, true);
    auto* f = new TCatDztItem;
    f->SetProdSymbol("F");
    f->SetSRSymbol("A; B;;");
    ASSERT_NE(f->GetSRSymbolList(), nullptr);
    EXPECT_EQ(*f->GetSRSymbolList(), (std::vector<std::string>{"A", "B"}));
    cat.AddItem(f, true);
    EXPECT_EQ(f->GetSRItem(), a);

    auto* g = new TCatDztItem;
    g->SetProdSymbol("G");
    // The leading ">" stays part of the symbol, so the lookup does not find A although the list
    // keeps the text.
    g->SetSRSymbol(">A");
    cat.AddItem(g, true);
    EXPECT_EQ(g->GetSRItem(), nullptr);
    EXPECT_EQ(*g->GetSRSymbolList(), std::vector<std::string>{">A"});
    // An empty text removes the list altogether, so callers have to expect null and not an empty
    // list.
    g->SetSRSymbol("");
    EXPECT_EQ(g->GetSRSymbolList(), nullptr);
}

TEST(FittingItems, RulesOfSidesRegulationAndOlderConnectionCount)
{
    TCatDztItem f;
    f.SetOptions(coCHSupply);
    TCatDztOrFittItem0* item = nullptr;
    // A supply-only fitting answers for side 2 and hands itself back through item. Sides 1 and 3
    // give 0, and so does side 2 once the option is coCHSupplyOrReturn.
    EXPECT_EQ(f.GetSupplyReturnItem(item, 2), 2);
    EXPECT_EQ(item, &f);
    EXPECT_EQ(f.GetSupplyReturnItem(item, 1), 0);
    EXPECT_EQ(f.GetSupplyReturnItem(item, 3), 0);
    f.SetOptions(coCHSupplyOrReturn);
    EXPECT_EQ(f.GetSupplyReturnItem(item, 2), 0);

    f.SetTyp(56);
    f.SetOptions(coDNDown);
    f.SetDnSet(FittingItemsSet({4, 5}));
    // The result is 4, the smallest DN of the set, and not the nearest lower one, 5. With a second
    // argument of 1 the requested 7 is kept.
    EXPECT_EQ(f.GetRegulatingDn(7, 0), 4);
    EXPECT_EQ(f.GetRegulatingDn(7, 1), 7);
    f.SetTyp(19);
    // Types 19 and 1 keep the requested DN. For type 1, setting coRegKv brings in the rule of the
    // smallest DN.
    EXPECT_EQ(f.GetRegulatingDn(7, 0), 7);
    f.SetTyp(1);
    EXPECT_EQ(f.GetRegulatingDn(7, 0), 7);
    f.SetOption(coRegKv, true);
    EXPECT_EQ(f.GetRegulatingDn(7, 0), 4);

    // Type, stored count and expected count. A stored 255 means no count, so the type decides: 1
    // for types 15 and 117, 2 for type 1. A real stored count such as 3 wins over the type.
    const std::tuple<int32_t, uint8_t, int32_t> nconn[] = {{15, 255, 1}, {15, 3, 3}, {117, 255, 1}, {1, 255, 2}};
    for (const auto& [type, stored, count] : nconn) {
        f.SetTyp(type);
        f.D_NConn16 = stored;
        EXPECT_EQ(f.NConn16(), count) << type;
    }
    EXPECT_EQ(f.GetResultsListing(), 0);
    f.SetOption(coInsertInRes, true);
    EXPECT_EQ(f.GetResultsListing(), 1);
}

// Gives the fields distinct values, so that two swapped in the record would show. The second
// argument of FittingRoundTrip picks the layout: false for the current one, true for the older
// one.
TEST(FittingItems, CurrentRecordKeepsEveryField)
{
    TCatDztItem f;
    f.SetTypExt(10009);
    f.SetProdSymbol("ZT 15");
    f.SetDescription("Valve");
    f.SetD_AddDescription("more");
    f.SetProducer("Maker");
    f.SetPictureSymbol(" PIC ");
    f.SetBlockForDiagramSymbol("BD");
    f.SetBlockForPlanSymbol("BP");
    f.SetSRSymbol("S1;S2");
    f.SetMatSetSymbol("MS");
    // Uses the highest and the lowest bit, so a lost or sign-extended half of the 32-bit word
    // would be noticed.
    f.SetOptions(0x80000001u);
    f.SetOptions2(coOnCUPipeConn);
    f.SetDnSet(FittingItemsSet({1, 2}));
    f.SetConn1Type(105);
    // Connection 2 is left untyped: the gap must survive, with the count staying 3.
    f.SetConn3Type(220);
    f.StoredText = "stored";
    f.SetMaterial(" brass ");
    f.SetTRmax(90);
    f.SetTmax(110);
    f.SetTRmin(2);
    // An empty limit has to come back as empty and not as 0, which would be a real temperature.
    f.SetTmin(EmptyInt);
    f.SetPRmax(10);
    f.SetPmax(16);
    auto back = FittingRoundTrip(f, false);
    EXPECT_EQ(back->GetTypExt(), 10009);
    EXPECT_EQ(back->GetProdSymbol(), "ZT 15");
    EXPECT_EQ(back->GetD_Description(), "Valve.");
    EXPECT_EQ(back->GetD_AddDescription(), "more");
    EXPECT_EQ(back->GetProducer(), "MAKER");
    EXPECT_EQ(back->GetPictureSymbol(), "PIC");
    EXPECT_EQ(back->GetBlockForDiagramSymbol(), "BD");
    EXPECT_EQ(back->GetBlockForPlanSymbol(), "BP");
    EXPECT_EQ(back->GetSRSymbol(), "S1;S2");
    EXPECT_EQ(back->GetSRSymbolList()->size(), 2u);
    EXPECT_EQ(back->GetMatSetSymbol(), "MS");
    EXPECT_EQ(back->GetOptions(), 0x80000001u);
    EXPECT_EQ(back->GetOptions2(), coOnCUPipeConn);
    EXPECT_EQ(back->GetDnSet(), FittingItemsSet({1, 2}));
    EXPECT_EQ(back->GetConnItemsCount(), 3);
    EXPECT_EQ(back->GetConn1Type(), 105);
    EXPECT_EQ(back->GetConn2Type(), EmptyInt);
    EXPECT_EQ(back->GetConn3Type(), 220);
    EXPECT_EQ(back->StoredText, "stored");
    EXPECT_EQ(back->GetMaterial(), "brass");
    EXPECT_EQ(back->GetTRmax(), 90);
    EXPECT_EQ(back->GetTmax(), 110);
    EXPECT_EQ(back->GetTRmin(), 2);
    EXPECT_EQ(back->GetTmin(), EmptyInt);
    EXPECT_DOUBLE_EQ(back->GetPRmax(), 10);
    EXPECT_DOUBLE_EQ(back->GetPmax(), 16);

    // A copy carries the same.
    TStreamableObject* copy = nullptr;
    // GetCopy hands out a new object that the caller has to delete, hence the unique_ptr.
    back->GetCopy(copy);
    std::unique_ptr<TCatDztItem> owned(dynamic_cast<TCatDztItem*>(copy));
    ASSERT_TRUE(owned);
    EXPECT_EQ(owned->GetConn3Type(), 220);
    EXPECT_EQ(owned->GetOptions(), 0x80000001u);
    EXPECT_EQ(owned->GetMaterial(), "brass");
    EXPECT_EQ(owned->GetBlockForPlanSymbol(), "BP");

    // Other extended types read as their plain type; a count of 255 reads no types.
    f.SetTypExt(10117);
    f.SetConnItemsCount(255);
    back = FittingRoundTrip(f, false);
    EXPECT_EQ(back->GetD_TypExt(), EmptyInt);
    EXPECT_EQ(back->GetTyp(), 117);
    EXPECT_EQ(back->GetConnItemsCount(), 255);
    EXPECT_EQ(back->GetConn1Type(), EmptyInt);
    EXPECT_EQ(back->GetMaterial(), "brass");
}

// On reading, type 21 turns into 118 when the symbol ends in "CU". The mark in front, a longer
// last word, or another type such as 22 leaves the type alone.
TEST(FittingItems, CopperElbowsAreRecognisedOnReading)
{
    const std::tuple<int32_t, std::string, int32_t> cases[] = {
        {21, "KOLANO CU", 118}, {21, "KOLANO CUX", 21}, {21, "CU KOLANO", 21}, {22, "LUK CU", 22}};
    for (const auto& [type, symbol, read] : cases) {
        TCatDztItem f;
        f.SetTyp(type);
        f.SetProdSymbol(symbol);
        EXPECT_EQ(FittingRoundTrip(f, false)->GetTyp(), read) << symbol;
    }
}

TEST(FittingItems, OlderRecordsConvertTypesOptionsAndConnections)
{
    // Types written in their older codes and read back.
    const std::tuple<int32_t, int32_t, int32_t> types[] = {{110, 1, 1}, {117, 14, 117}, {118, 78, 118}, {26, 26, 26}};
    for (const auto& [type, written, read] : types) {
        TCatDztItem f;
        f.SetTyp(type);
        TObjectStream s;
        f.Store16(s);
        // Store16 writes converted codes but must leave the fitting itself unchanged.
        EXPECT_EQ(f.GetTyp(), type);
        s.SetPosition(0);
        EXPECT_EQ(s.ReadWord(), written) << type;
        EXPECT_EQ(FittingRoundTrip(f, true)->GetTyp(), read) << type;
    }
    TCatDztItem ext;
    ext.SetTypExt(10117);
    TObjectStream s;
    ext.Store16(s);
    s.SetPosition(0);
    // An extended type is converted beneath its offset: 117 is written as 14, so 10117 becomes
    // 10014.
    EXPECT_EQ(s.ReadWord(), 10014);
    EXPECT_EQ(ext.GetTypExt(), 10117);
    auto back = FittingRoundTrip(ext, true);
    EXPECT_EQ(back->GetTypExt(), 10117);
    EXPECT_EQ(back->GetTyp(), 117);

    // Both directions go out as bit 6 alone, which reads as both again; the flow-control bits go.
    TCatDztItem f;
    f.SetTyp(1);
    f.SetProdSymbol("ZODC 15");
    // In the older layout "#CU" at the start of a description marks copper: reading strips it and
    // sets connection 1 to 225, overriding the 100 set below.
    f.SetDescription("#CUКлапан");
    // A leading "-" on the producer is the older mark of a removed fitting. Reading takes it off
    // and sets the removed flag.
    f.SetProducer("-Maker");
    f.SetOptions(coDNUpAndDown | coSmoothQReg | coCheckQrange);
    f.SetOptions2(coOnCUPipeConn);
    f.SetSRSymbol("A;B");
    f.SetDnSet(FittingItemsSet({1}));
    f.SetConn1Type(100);
    f.SetConn2Type(105);
    back = FittingRoundTrip(f, true);
    EXPECT_EQ(back->GetOptions(), coDNDown | coDNUp);
    EXPECT_EQ(back->GetOptions2(), coOnCUPipeConn);
    EXPECT_EQ(back->GetConn1Type(), 225);  // from the "#CU" mark
    EXPECT_EQ(back->GetConn2Type(), 105);
    EXPECT_EQ(back->GetD_Description(), "Клапан.");
    EXPECT_TRUE(back->GetRemoved());
    EXPECT_EQ(back->GetProducer(), "MAKER");
    EXPECT_EQ(back->GetSRSymbolList()->size(), 2u);
    EXPECT_EQ(back->D_NConn16, 2);
    // Storing what was just read must give the same options again, so repeated saving does not
    // lose a direction.
    auto third = FittingRoundTrip(*back, true);
    EXPECT_EQ(third->GetOptions(), coDNDown | coDNUp);
    {
        // Bits 6 and 26 go out as bit 6 alone.
        TObjectStream t;
        back->Store16(t);
        t.SetPosition(0);
        // The options follow the type word and six strings, so these have to be read first to
        // reach them.
        t.ReadWord();
        for (int i = 0; i < 6; ++i) t.ReadStr();
        EXPECT_EQ(t.ReadLongWord(), coDNDown);
    }

    // Flow meters keep bit 13 and the control bit of their own; one connection for radiator valves.
    TCatDztItem reg;
    reg.SetTyp(7);
    reg.SetOptions(coCheckQrange);
    reg.SetConn1Type(225);
    TObjectStream r;
    reg.Store16(r);
    r.SetPosition(0);
    r.ReadWord();
    for (int i = 0; i < 6; ++i) r.ReadStr();
    // Type 7 keeps coCheckQrange, which the type 1 fitting above lost, and gains coRegQ although
    // it was not set on the fitting.
    EXPECT_EQ(r.ReadLongWord(), coCheckQrange | coRegQ);
    r.ReadInteger();
    EXPECT_EQ(r.ReadByte(), 1);    // copper type 225 is older kind 1
    EXPECT_EQ(r.ReadByte(), 255);  // no connection 2
    EXPECT_EQ(r.ReadByte(), 2);    // connections by type

    TCatDztItem valve;
    valve.SetTyp(15);
    valve.SetConn1Type(105);
    valve.SetConn2Type(105);
    // A type 15 fitting has one connection in the older layout, so the type given to connection 2
    // does not come back.
    back = FittingRoundTrip(valve, true);
    EXPECT_EQ(back->D_NConn16, 1);
    EXPECT_EQ(back->GetConn1Type(), 105);
    EXPECT_EQ(back->GetConn2Type(), EmptyInt);
}

// The constructor fills symbol, description, options, media and the full DN set from the type
// alone.
TEST(FittingItems, PseudoFittingsAnswerByType)
{
    const std::tuple<int32_t, std::string, std::string> cases[] = {
        {106, "KV=?", "Арматура с предопределенным коэффициентом расхода Kv [м3/ч]"},
        {121, "dP=?", "Арматура с предопределенным перепадом давления dP [Пa]"},
        {122, "Dzt=?", "Арматура с предопределенным коэффициентом Dzeta"}};
    FittingItemsPipe series;
    for (const auto& [type, symbol, description] : cases) {
        TCatDztSetKvItem item(type);
        EXPECT_EQ(item.GetProdSymbol(), symbol);
        EXPECT_EQ(item.GetD_Description(), description);
        EXPECT_EQ(item.GetProducer(), "");
        EXPECT_TRUE(item.HasOption(coDNUpAndDown | coGlobal | coCHSupplyAndReturn));
        EXPECT_EQ(item.GetOptions2(), coH2OCW | coH2OHW | coH2OCyr | coGlicolEtyl | coGlicolProp);
        EXPECT_EQ(item.GetDnSet(), AllDnIndexes);
        EXPECT_TRUE(item.GetcoGlobal());
        // Given a pipe, the same item belongs to that series and therefore no longer counts as
        // global.
        TCatDztSetKvItem onPipe(type, &series.Pipe);
        EXPECT_EQ(onPipe.GetOwnerPipe(), &series.Pipe);
        EXPECT_FALSE(onPipe.GetcoGlobal());
    }
}

TEST(FittingItemBase, PackMarksPresettableValvesAsRegulatingByKv)
{
    TCatDztRKvItem presettable;
    TCatDztKvItem plain;
    // The casts give both pointers one common type, without which the braced list would not
    // compile.
    for (TCatDztOrFittItem0* f : {static_cast<TCatDztOrFittItem0*>(&presettable), static_cast<TCatDztOrFittItem0*>(&plain)}) {
        f->SetOptions(coCHSupply);
        f->Pack();
    }
    // Compared as whole values, to show that Pack adds coRegKv for the presettable class and
    // nothing beyond coGlobal for the plain one.
    EXPECT_EQ(presettable.GetOptions(), coCHSupply | coGlobal | coRegKv);
    EXPECT_EQ(plain.GetOptions(), coCHSupply | coGlobal);
}

TEST(FittingItems, RowsShowTheSizeOfTheirDnAtConnectionOne)
{
    TCatDztKvItem f;
    // A row's position in the table is its DN index, so six rows are needed to reach index 5, DN
    // 40 or copper 22x1.
    for (int i = 0; i < 6; ++i) f.InsertRow(i);
    EXPECT_EQ(f.GetRow(0)->GetSize(), "10");
    EXPECT_EQ(f.GetRow(2)->GetSize(), "20");
    f.SetConn1Type(220);
    EXPECT_EQ(f.GetRow(5)->GetSize(), "22x1");
    // A row taken out of its table, and one never in a table, have no size.
    TDztDNItem0* row = f.GetRow(5);
    TStreamableObject* copy = nullptr;
    row->GetCopy(copy);
    std::unique_ptr<TStreamableObject> owned(copy);
    auto* loose = static_cast<TDztDNItem0*>(copy);
    // Even with Owner set the copy has no size: it is not among the owner's rows, so it has no
    // position to take a DN from.
    loose->Owner = &f;
    EXPECT_EQ(loose->GetSize(), "");
    EXPECT_EQ(TDztKvDNItem().GetSize(), "");
}

TEST(FittingItems, RelatedFittingIsFoundInTheGivenCatalogWhenTheOwnLacksIt)
{
    TCat own(nullptr), other(nullptr);
    auto* a = new TCatDztItem;
    a->SetProdSymbol("A");
    other.AddItem(a, true);
    auto* f = new TCatDztItem;
    f->SetSRSymbol("A;B");
    own.AddItem(f, true);
    EXPECT_EQ(f->GetSRItem(), nullptr);
    // The item keeps its catalog and looks the symbol up again, in the other catalog too.
    f->SetCat(&other);
    EXPECT_EQ(f->GetCat(), &own);
    EXPECT_EQ(f->GetSRItem(), a);
    // Something found that is no fitting is not taken.
    auto* g = new TCatDztItem;
    g->SetSRSymbol("P");
    auto* plain = new TCatItem;
    plain->SetProdSymbol("P");
    own.AddItem(plain, true);
    own.AddItem(g, true);
    EXPECT_EQ(g->GetSRItem(), nullptr);
}

TEST(FittingItems, RelatedFittingOfAnIndexCatalogIsReadInFullIntoAFullCatalog)
{
    InitCatDztUnit();
    // Calls DoneCatDztUnit on each way out, including the early return of a failed ASSERT. Being
    // declared before the catalogs, it is destroyed after them.
    struct Done {
        ~Done() { DoneCatDztUnit(); }
    } done;
    const std::string folder = TempPath("fittingitems-index");
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/sr.dzt";
    {
        TCat full(nullptr);
        auto* valve = new TCatDztKvItem;
        valve->SetProdSymbol("ZV 15");
        valve->SetDescription("Valve");
        full.AddItem(valve, true);
        ASSERT_TRUE(full.SaveToFile(file, DztFileVerInfo()));
    }
    TIndCat index(nullptr);
    ASSERT_TRUE(index.LoadFromFile(file, DztFileVerInfo(), 1, false));
    ASSERT_EQ(index.GetCount(), 1);

    // A full catalog holds the item read in full, told its catalog.
    TCat cat(nullptr);
    auto* f = new TCatDztItem;
    // Lower case on purpose: the stored symbol is "ZV 15" and must still be found.
    f->SetSRSymbol("zv 15");
    cat.AddItem(f, true);
    // Neither the item nor its catalog has the symbol, so it is taken from the index, read in full
    // and added to cat, which then holds it.
    f->SetCat(&index);
    auto* found = dynamic_cast<TCatDztKvItem*>(f->GetSRItem());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetCat(), &cat);
    EXPECT_EQ(found->GetD_Description(), "Valve.");
    EXPECT_GE(cat.GetCollection()->IndexOf(found), 0);

    // An item of no full catalog keeps the index entry.
    TCatDztItem loose;
    loose.SetSRSymbol("ZV 15");
    loose.SetCat(&index);
    EXPECT_NE(dynamic_cast<TIndCatItem*>(loose.GetSRItem()), nullptr);
    std::filesystem::remove_all(folder);
}

// A plain fitting ignores link calls and answers null or 0, so callers need not test the class
// first. A manifold item holds real links.
TEST(FittingItems, LinksLiveOnlyInItemsThatHoldThem)
{
    TCatDztItem plain;
    EXPECT_EQ(plain.InsertLink(0), nullptr);
    plain.InsertLink(0, new TSymbolAndDztCatItem);
    plain.DeleteLink(0);
    EXPECT_EQ(plain.GetLinkCount(), 0);
    EXPECT_EQ(plain.GetLink(0), nullptr);

    TCatDztManifoldItem m;
    EXPECT_TRUE(m.IsEmpty());
    // A position past the end is brought back to the end, so "B" lands at 0. After the next two
    // inserts the order is "A", an empty link, "B".
    m.InsertLink(5)->SetSymbol("B");
    m.InsertLink(0)->SetSymbol("A");
    m.InsertLink(1);
    ASSERT_EQ(m.GetLinkCount(), 3);
    EXPECT_EQ(m.GetLink(0)->GetProdSymbol(), "A");
    EXPECT_EQ(m.GetLink(2)->GetProdSymbol(), "B");
    EXPECT_EQ(m.GetLink(3), nullptr);
    EXPECT_FALSE(m.IsEmpty());
    // Position 3 is one past the last link, and deleting there changes nothing.
    m.DeleteLink(3);
    EXPECT_EQ(m.GetLinkCount(), 3);
    // Packing drops the empty link and keeps the order of the others.
    m.Pack();
    ASSERT_EQ(m.GetLinkCount(), 2);
    EXPECT_EQ(m.GetLink(1)->GetProdSymbol(), "B");
    m.DeleteLink(0);
    // Position 0 again, because the remaining link has moved down after the first deletion.
    m.DeleteLink(0);
    EXPECT_TRUE(m.IsEmpty());
}

TEST(FittingItemBase, PipeDnTextsFollowConnectionOnesFamily)
{
    struct Case {
        int32_t Type;
        uint8_t Dn;
        // Asks for the fuller text with pitch or wall, as in "14x1.5" against "14". Type 105 gives
        // the plain DN even with it set.
        bool Flag;
        const char* Text;
    };
    const Case cases[] = {{105, 2, true, "20"}, {200, 0, true, "14x1.5"}, {200, 0, false, "14"},
                          {220, 5, true, "22x1"}, {225, 5, false, "22"}};
    TCatDztItem f;
    for (const Case& c : cases) {
        f.SetConn1Type(c.Type);
        // Starts with other text, so a call that left its output untouched would fail.
        std::string text = "old";
        f.GetPipeDnText(c.Dn, c.Flag, text);
        EXPECT_EQ(text, c.Text) << c.Type << " " << int(c.Dn) << " " << c.Flag;
    }
    FittingItemsPipe series;
    auto* g = new TCatDztItem;
    series.Pipe.GetFittingsCat()->AddItem(g, true);
    std::string text;
    g->GetPipeDnText(1, true, text);
    // With no type on connection 1 the text comes from the pipe's row 1: (20 - 16) / 2 gives the
    // wall of 2.
    EXPECT_EQ(text, "20x2");
}
