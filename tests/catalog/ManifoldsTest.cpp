// Manifolds: outlet counts, built-in fittings by symbol and the assembled top and bottom pair.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "datafw/CustomCat.h"
#include "catalogs/CatDzt.h"
#include "catalogs/CatManifolds.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"

namespace {

TCatDztKvItem* ManifoldsFitting(TCat& Cat, const std::string& Symbol, int Rows)
{
    auto* f = new TCatDztKvItem;
    f->SetProdSymbol(Symbol);
    for (int i = 0; i < Rows; ++i) static_cast<TDztKvDNItem*>(f->InsertRow(i))->Kv = 1;
    f->Pack();
    Cat.AddItem(f, true);
    return f;
}

}  // namespace

TEST(Manifolds, RowsGiveOutletCountsWithDefaults)
{
    struct Case {
        double Kv;
        int32_t Nmin, Nmax;
        int32_t WantMin, WantMax;
    };
    const Case cases[] = {
        {1.5, EmptyInt, EmptyInt, 2, 64},
        {1.5, EmptyInt, 12, 2, 12},
        {EmptyReal, 3, EmptyInt, 3, 64},
        {EmptyReal, EmptyInt, EmptyInt, EmptyInt, EmptyInt},
    };
    for (const Case& c : cases) {
        TDztManifoldDNItem row;
        row.Kv = c.Kv;
        row.D_Nmin = c.Nmin;
        row.D_Nmax = c.Nmax;
        EXPECT_EQ(row.Nmin(), c.WantMin) << c.Nmax;
        EXPECT_EQ(row.Nmax(), c.WantMax) << c.Nmax;
    }
}

TEST(Manifolds, PackMarksTheBuiltInFittingsFound)
{
    TDM_CatDzt module;
    TCat cat(nullptr);
    module.Fittings = &cat;
    TCatDztKvItem* valve = ManifoldsFitting(cat, "ZV 15", 1);

    TCatDztManifoldItem m;
    auto* row = m.GetManifoldRow(m.IndexOfRow(m.InsertRow(0)));
    row->Kv = 2;
    row->D_Nmax = 12;
    for (const char* symbol : {"ZV 15", "NONE"}) {
        auto* link = new TSymbolAndDztCatItem;
        link->SetSymbol(symbol);
        m.InsertLink(m.GetLinkCount(), link);
    }
    EXPECT_FALSE(valve->HasOption2(coBuildInManifold));
    m.Pack();
    EXPECT_TRUE(valve->HasOption2(coBuildInManifold));
    EXPECT_EQ(m.GetLink(1)->GetFitting(), nullptr);

    // The current record keeps the counts and the links; a copy too.
    TObjectStream s;
    m.Store(s);
    s.SetPosition(0);
    TCatDztManifoldItem back(s);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    ASSERT_EQ(back.GetDnCount(), 1);
    EXPECT_EQ(back.GetManifoldRow(0)->Nmax(), 12);
    ASSERT_EQ(back.GetLinkCount(), 2);
    EXPECT_EQ(back.GetLink(0)->GetFitting(), valve);
    EXPECT_EQ(back.GetLink(1)->GetProdSymbol(), "NONE");
    TStreamableObject* copy = nullptr;
    back.GetCopy(copy);
    std::unique_ptr<TCatDztManifoldItem> owned(dynamic_cast<TCatDztManifoldItem*>(copy));
    ASSERT_TRUE(owned);
    EXPECT_EQ(owned->GetLinkCount(), 2);
    EXPECT_EQ(owned->GetManifoldRow(0)->D_Nmax, 12);

    // An unresolved link finds the fitting once it is there.
    ManifoldsFitting(cat, "NONE", 1);
    EXPECT_NE(back.GetLink(1)->GetFitting(), nullptr);
}

TEST(Manifolds, AssembledPairAnswersThroughItsParts)
{
    TDM_CatDzt module;
    TCat cat(nullptr);
    module.Fittings = &cat;

    TCatDztManifold2Item pair;
    EXPECT_DOUBLE_EQ(pair.TopBoottomDist(), 0.3);
    pair.SetTopManifoldSymbol("  top a ");
    EXPECT_EQ(pair.GetTopManifoldSymbol(), "TOP A");
    pair.SetBottomManifoldSymbol("bot\tnote");
    // Nothing found: every size index, size 0, the stored texts.
    EXPECT_EQ(pair.GetDnSet(), AllDnIndexes);
    EXPECT_EQ(pair.GetDnSize(5), 0);
    EXPECT_EQ(pair.GetTopManifoldDisplaySymbol(), "TOP A");

    // The next look-up searches again; the bottom symbol is cut at its tab.
    TCatDztKvItem* bottom = ManifoldsFitting(cat, "BOT", 3);
    EXPECT_EQ(pair.GetBottomManifold(), bottom);
    EXPECT_EQ(pair.GetDnSet(), 0b111u);
    TCatDztKvItem* top = ManifoldsFitting(cat, "TOP A", 2);
    EXPECT_EQ(pair.GetTopManifold(), top);
    EXPECT_EQ(pair.GetDnSet(), 0b11u);
    EXPECT_EQ(pair.GetDnSize(1), top->GetDnSize(1));

    pair.D_TopBoottomDist = 0.45;
    TObjectStream s;
    pair.Store(s);
    s.SetPosition(0);
    TCatDztManifold2Item back(s);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    EXPECT_EQ(back.GetTopManifoldSymbol(), "TOP A");
    EXPECT_EQ(back.GetBottomManifoldSymbol(), "BOT\tNOTE");
    EXPECT_DOUBLE_EQ(back.TopBoottomDist(), 0.45);
    module.Fittings = nullptr;
    EXPECT_EQ(back.GetTopManifold(), nullptr);
}
