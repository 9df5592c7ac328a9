// Fitting series: the member chosen by DN, by flow and by nearest DN, the answers through the
// members, and the resolution of the members in a catalog.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalog/CatSeriesItems.h"
#include "catalog/CustomCat.h"
#include "catalogs/DztKinds.h"
#include "catalogs/DztSeries.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/ObjStream.h"
#include "foundation/TextToValue.h"

namespace {

// A fixed-Kv fitting offering DN indexes First..Last, the largest with flow Qmax.
TCatDztKvItem* FittingSeriesMember(TCat& Cat, const std::string& Symbol, int First, int Last, double Qmax, int Type = 1)
{
    auto* f = new TCatDztKvItem;
    f->SetProdSymbol(Symbol);
    f->SetTyp(Type);
    for (int i = 0; i <= Last; ++i) {
        auto* row = static_cast<TDztKvDNItem*>(f->InsertRow(i));
        if (i < First) continue;
        row->Kv = 10.0 * (i + 1);
        row->D_Qmax = Qmax * (i + 1) / (Last + 1);
    }
    f->Pack();
    Cat.AddItem(f, true);
    return f;
}

TCatDztSeriesItem* FittingSeriesOf(TCat& Cat, const std::vector<std::string>& Symbols, uint32_t Options = 0)
{
    auto* s = new TCatDztSeriesItem;
    s->SetProdSymbol("SERIES");
    s->SetOptions(Options);
    for (const std::string& symbol : Symbols) {
        auto* entry = new TSeriesItem;
        entry->SetSymbol(symbol);
        s->InsertMember(s->GetSubItemCount(), entry);
    }
    Cat.AddItem(s, true);
    return s;
}

}  // namespace

TEST(FittingSeries, MembersForADn)
{
    TCat cat(nullptr);
    TCatDztKvItem* a = FittingSeriesMember(cat, "A", 1, 3, 2);
    TCatDztKvItem* b = FittingSeriesMember(cat, "B", 4, 6, 5);
    struct Case {
        uint32_t Options;
        uint8_t Dn;
        TCatDztOrFittItem0* Member;
        uint8_t MemberDn;
    };
    const Case cases[] = {
        {coDNDown, 8, b, 6}, {0, 8, b, 6}, {0, 2, a, 2}, {0, 5, b, 5}, {coDNUp, 0, a, 1},
    };
    for (const Case& c : cases) {
        TCatDztSeriesItem* s = FittingSeriesOf(cat, {"A", "B"}, c.Options);
        uint8_t dn = 0;
        EXPECT_EQ(s->FindMemberForDN(c.Dn, dn), c.Member) << int(c.Dn) << " " << c.Options;
        EXPECT_EQ(dn, c.MemberDn) << int(c.Dn) << " " << c.Options;
    }
    TCatDztSeriesItem* s = FittingSeriesOf(cat, {"A", "B"});
    EXPECT_EQ(s->FirstMemberForDN(5), 1);
    EXPECT_EQ(s->FirstMemberForDN(8), 0);
    EXPECT_EQ(s->LastMemberForDN(8), 1);
    EXPECT_EQ(s->LastMemberForDN(2), 0);
    EXPECT_EQ(s->GetDnSet(), 0b1111110u);
    EXPECT_EQ(s->GetDnSize(5), b->GetDnSize(5));
    EXPECT_EQ(s->GetDnSize(9), EmptyInt);
    // Members that are not selectable count only when no member is.
    b->SetRemoved(true);
    EXPECT_EQ(s->FirstMemberForDN(5), 0);
    EXPECT_EQ(s->GetDnSet(), 0b1110u);
    a->SetRemoved(true);
    EXPECT_EQ(s->FirstMemberForDN(5), 1);
    EXPECT_EQ(s->GetDnSet(), 0b1111110u);
}

TEST(FittingSeries, MembersForAFlow)
{
    TCat cat(nullptr);
    FittingSeriesMember(cat, "A", 0, 1, 2);
    TCatDztKvItem* b = FittingSeriesMember(cat, "B", 0, 3, 5);
    TCatDztSeriesItem* s = FittingSeriesOf(cat, {"A", "B"}, coCheckQrange);
    for (const double q : {3.0, 7.0}) {
        uint8_t dn = 0;
        EXPECT_EQ(s->SelectMemberForFlow(dn, q), b) << q;
        EXPECT_EQ(dn, b->DnForFlow(0, q)) << q;
        EXPECT_DOUBLE_EQ(s->GetKvAt(0, q), b->GetKvAt(dn, q)) << q;
    }
    uint8_t dn = 0;
    EXPECT_NE(s->SelectMemberForFlow(dn, 1), b);
}

TEST(FittingSeries, ResolvingMembersInTheCatalog)
{
    TCat cat(nullptr);
    FittingSeriesMember(cat, "A", 0, 1, 2, 42);
    TCatDztKvItem* b = FittingSeriesMember(cat, "B", 0, 1, 2, 7);
    b->SetOption(coRegKv, true);
    TCatDztSeriesItem* s = FittingSeriesOf(cat, {"A", "MISSING", "B"});
    ASSERT_EQ(s->GetSubItemCount(), 2);
    EXPECT_EQ(s->GetSeriesMember(1)->GetProdSymbol(), "B");
    EXPECT_EQ(s->GetTyp(), 42);
    EXPECT_TRUE(s->HasOption(coRegKv));
    s->Pack();
    EXPECT_EQ(s->GetTyp(), 42);
    EXPECT_EQ(s->GetSubItemCount(), 2);

    // The current record keeps the members by symbol.
    RegisterStreamClass<TSeriesItem>();
    TObjectStream st;
    s->Store(st);
    st.SetPosition(0);
    TCatDztSeriesItem back(st);
    EXPECT_EQ(st.GetPosition(), st.GetSize());
    ASSERT_EQ(back.GetSubItemCount(), 2);
    EXPECT_EQ(back.GetSeriesMember(0)->GetProdSymbol(), "A");

    // A series without members answers for itself.
    TCatDztSeriesItem empty;
    uint8_t dn = 3;
    EXPECT_EQ(empty.GetMemberForDN(3), &empty);
    EXPECT_EQ(empty.SelectMemberForFlow(dn, 1), &empty);
    EXPECT_EQ(dn, 3);
    EXPECT_EQ(empty.FindMemberForDN(3, dn), nullptr);
    EXPECT_TRUE(IsEmptyReal(empty.GetKvAt(3, 1)));
}

TEST(FittingSeries, SizeCheckReportsOnceWhenNoMemberAccepts)
{
    TCat cat(nullptr);
    FittingSeriesMember(cat, "A", 0, 2, 2);
    TCatDztSeriesItem* s = FittingSeriesOf(cat, {"A"});
    CheckResult->Reset();
    EXPECT_TRUE(s->CheckConn1Size(true, false, 15));
    EXPECT_EQ(CheckResult->Kind(), ckNone);
    EXPECT_FALSE(s->CheckConn1Size(true, false, 17.5));
    EXPECT_EQ(CheckResult->Texts, std::vector<std::string>{"17.5"});
    EXPECT_FALSE(s->CheckConn1Size(true, false, 300));
    EXPECT_EQ(CheckResult->Texts, std::vector<std::string>{"17.5"});
    CheckResult->Reset();
}
