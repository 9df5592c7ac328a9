// Fitting series: members resolved by symbol, the member chosen by size or flow, the answers
// taken from it and the size checks over all members.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "datafw/CatCollection.h"
#include "catalog/CatSeriesItems.h"
#include "datafw/CustomCat.h"
#include "catalogs/CatDzt.h"
#include "catalogs/DztKinds.h"
#include "catalogs/DztSeries.h"
#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "foundation/FileVerInfo.h"
#include "foundation/Formatting.h"
#include "foundation/ObjStream.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/Files.h"

namespace {

// A fixed-Kv fitting whose rows stand for the DN indexes given (the others stay empty).
TCatDztKvItem* SeriesFitting(TCat& Cat, const std::string& Symbol, const std::vector<int>& Dns, double Qmax, int Type = 0)
{
    auto* f = new TCatDztKvItem;
    f->SetProdSymbol(Symbol);
    if (Type) f->SetTyp(Type);
    int last = -1;
    for (int dn : Dns) last = std::max(last, dn);
    for (int i = 0; i <= last; ++i) f->InsertRow(i);
    for (int dn : Dns) {
        auto* row = f->GetKvRow(dn);
        row->Kv = 1.0 + dn;
        row->D_Qmax = Qmax;
    }
    f->Pack();
    Cat.AddItem(f, true);
    return f;
}

void SeriesAddMember(TCatDztSeriesItem& Series, const std::string& Symbol)
{
    auto* entry = new TSeriesItem;
    entry->SetSymbol(Symbol);
    Series.InsertMember(Series.GetSubItemCount(), entry);
}

// Small: DN 0-4; large: DN 5 and 6.
struct SeriesFixture {
    TDM_CatDzt Module;
    TCat Cat{nullptr};
    TCatDztKvItem* Small;
    TCatDztKvItem* Large;
    TCatDztSeriesItem* Series;

    SeriesFixture()
    {
        Module.Fittings = &Cat;
        Small = SeriesFitting(Cat, "S 1", {0, 1, 2, 3, 4}, 3, 42);
        Large = SeriesFitting(Cat, "S 2", {5, 6}, 7);
        Series = new TCatDztSeriesItem;
        Series->SetProdSymbol("SER");
        SeriesAddMember(*Series, "S 1");
        SeriesAddMember(*Series, "S 2");
        SeriesAddMember(*Series, "GONE");
        Cat.AddItem(Series, true);
    }
    ~SeriesFixture() { Module.Fittings = nullptr; }
};

}  // namespace

TEST(FittingSeries, AddingResolvesMembersTakesTypeAndDropsUnresolved)
{
    SeriesFixture f;
    ASSERT_EQ(f.Series->GetSubItemCount(), 2);
    EXPECT_EQ(f.Series->GetMemberItem(0), f.Small);
    EXPECT_EQ(f.Series->GetMemberItem(1), f.Large);
    EXPECT_EQ(f.Series->GetTyp(), 42);
    // Joining a series leaves the members' own state as it was.
    EXPECT_EQ(f.Small->GetState(), 0);
    EXPECT_EQ(f.Large->GetState(), 0);
    EXPECT_EQ(f.Series->GetDnSet(), 0b1111111u);
}

TEST(FittingSeries, MemberChosenBySize)
{
    SeriesFixture f;
    struct Case {
        uint8_t Dn;
        int32_t First, Last;
        TCatDztKvItem* SeriesFixture::*Found;
        uint8_t FoundDn;
    };
    const Case cases[] = {
        {2, 0, 0, &SeriesFixture::Small, 2},
        {5, 1, 1, &SeriesFixture::Large, 5},
        // No member has DN 8: first and last fall back to the ends, the nearest size is taken.
        {8, 0, 1, &SeriesFixture::Large, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.Series->FirstMemberForDN(c.Dn), c.First) << int(c.Dn);
        EXPECT_EQ(f.Series->LastMemberForDN(c.Dn), c.Last) << int(c.Dn);
        uint8_t dn = 0;
        EXPECT_EQ(f.Series->FindMemberForDN(c.Dn, dn), f.*c.Found) << int(c.Dn);
        EXPECT_EQ(dn, c.FoundDn) << int(c.Dn);
        EXPECT_EQ(f.Series->GetMemberForDN(c.Dn), f.*c.Found) << int(c.Dn);
    }
    EXPECT_DOUBLE_EQ(f.Series->GetKvAt(5, EmptyReal), 6.0);
    EXPECT_DOUBLE_EQ(f.Series->GetKvAt(1, EmptyReal), 2.0);
    EXPECT_EQ(f.Series->GetDnSize(5), f.Large->GetDnSize(5));
}

TEST(FittingSeries, MemberChosenByFlow)
{
    SeriesFixture f;
    struct Case {
        double Q;
        TCatDztKvItem* SeriesFixture::*Want;
    };
    const Case cases[] = {{2, &SeriesFixture::Small}, {3, &SeriesFixture::Small}, {5, &SeriesFixture::Large},
                          {7, &SeriesFixture::Large}, {50, &SeriesFixture::Large}};
    for (const Case& c : cases) {
        uint8_t dn = 0;
        TCatDztOrFittItem0* m = f.Series->SelectMemberForFlow(dn, c.Q);
        EXPECT_EQ(m, f.*c.Want) << c.Q;
        EXPECT_TRUE(DnSetHas(m->GetDnSet(), dn)) << c.Q;
    }
    // With the flow range checked, the Kv comes from the member chosen by flow at its DN.
    f.Series->SetOption(coCheckQrange, true);
    EXPECT_DOUBLE_EQ(f.Series->GetKvAt(1, 2), 1.0);
    EXPECT_DOUBLE_EQ(f.Series->GetKvAt(1, 5), 6.0);
    EXPECT_DOUBLE_EQ(f.Series->GetKvAt(1, 50), 7.0);
}

TEST(FittingSeries, WithoutMembersAnswersAsItself)
{
    TCatDztSeriesItem s;
    uint8_t dn = 4;
    EXPECT_EQ(s.FirstMemberForDN(4), 0);
    EXPECT_EQ(s.LastMemberForDN(4), 0);
    EXPECT_EQ(s.FindMemberForDN(4, dn), nullptr);
    EXPECT_EQ(dn, 4);
    EXPECT_EQ(s.GetMemberForDN(4), &s);
    EXPECT_EQ(s.SelectMemberForFlow(dn, 1), &s);
    EXPECT_EQ(s.GetDnSet(), 0u);
    EXPECT_TRUE(IsEmptyReal(s.GetKvAt(4, 1)));
    EXPECT_TRUE(IsEmptyReal(s.GetdPFullOpen(4, 0, 1)));
    EXPECT_TRUE(IsEmptyReal(s.GetdPMostClosed(4, 0, 1, 0, 0)));
    EXPECT_EQ(s.GetDnSize(4), EmptyInt);
}

TEST(FittingSeries, SizeCheckAcceptsAnyMemberAndReportsOnce)
{
    SeriesFixture f;
    CheckResult->Reset();
    EXPECT_TRUE(f.Series->CheckConn1Size(true, false, f.Large->GetDnSize(6)));
    EXPECT_TRUE(f.Series->CheckConn1Size(true, false, f.Small->GetDnSize(0)));
    EXPECT_EQ(CheckResult->Kind(), ckNone);
    EXPECT_FALSE(f.Series->CheckConn1Size(true, false, 17.5));
    EXPECT_EQ(CheckResult->Texts, std::vector<std::string>{"17.5"});
    EXPECT_NE(CheckResult->MessageText.find("Неправильно задан номинальный диаметр"), std::string::npos);
    // A message already held stays.
    EXPECT_FALSE(f.Series->CheckConn1Size(true, false, 18.5));
    EXPECT_EQ(CheckResult->Texts, std::vector<std::string>{"17.5"});
    CheckResult->Reset();
    EXPECT_FALSE(f.Series->CheckConn1Size(false, false, 17.5));
    EXPECT_EQ(CheckResult->Kind(), ckNone);
}

TEST(FittingSeries, RecordAndCopyKeepMembersAndResolveAgain)
{
    SeriesFixture f;
    TObjectStream s;
    f.Series->Store(s);
    s.SetPosition(0);
    auto back = std::make_unique<TCatDztSeriesItem>(s);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    ASSERT_EQ(back->GetSubItemCount(), 2);
    EXPECT_EQ(back->GetSeriesMember(1)->GetProdSymbol(), "S 2");

    TStreamableObject* copy = nullptr;
    f.Series->GetCopy(copy);
    std::unique_ptr<TCatDztSeriesItem> owned(dynamic_cast<TCatDztSeriesItem*>(copy));
    ASSERT_TRUE(owned);
    ASSERT_EQ(owned->GetSubItemCount(), 2);
    EXPECT_NE(owned->GetSeriesMember(0), f.Series->GetSeriesMember(0));

    // Read back outside any catalog, the members resolve once it is given.
    back->SetCat(&f.Cat);
    EXPECT_EQ(back->GetMemberItem(0), f.Small);
    EXPECT_EQ(back->GetMemberItem(1), f.Large);

    // A member naming nothing goes on packing; the type comes from the first member again.
    SeriesAddMember(*f.Series, "NOWHERE");
    f.Series->Pack();
    EXPECT_EQ(f.Series->GetSubItemCount(), 2);
    EXPECT_EQ(f.Series->GetTyp(), 42);

    // A count past the stream's end raises.
    TObjectStream whole;
    f.Series->Store(whole);
    whole.SetPosition(0);
    std::string bytes(static_cast<size_t>(whole.GetSize() - 3), '\0');
    whole.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    TObjectStream cut;
    cut.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    cut.SetPosition(0);
    EXPECT_ANY_THROW(TCatDztSeriesItem{cut});
}

// Members found only in an index catalog are read in full into the series' full catalog; a
// replacement entry gives the fitting its producer names.
TEST(FittingSeries, MembersOfAnIndexCatalogAreReadInFull)
{
    InitCatDztUnit();
    struct Done {
        ~Done() { DoneCatDztUnit(); }
    } done;
    const std::string file = TempPath("series-members.dzt");
    {
        TCat full(nullptr);
        SeriesFitting(full, "IDX 1", {0, 1}, 2);
        SeriesFitting(full, "IDX 2", {2, 3}, 2);
        auto* replacement = new TCatDztKvItem;
        replacement->SetProdSymbol("OLD 2");
        replacement->SetTyp(255);
        replacement->SetProducer("IDX 2");
        full.AddItem(replacement, true);
        ASSERT_TRUE(full.SaveToFile(file, DztFileVerInfo()));
    }
    TIndCat index(nullptr);
    ASSERT_TRUE(index.LoadFromFile(file, DztFileVerInfo(), 1, false));
    ASSERT_EQ(index.GetCount(), 3);

    TCat cat(nullptr);
    auto* series = new TCatDztSeriesItem;
    series->SetProdSymbol("SER");
    cat.AddItem(series, true);
    for (const char* member : {"idx 1", "OLD 2", "NONE"}) SeriesAddMember(*series, member);
    series->SetCat(&index);
    ASSERT_EQ(series->GetSubItemCount(), 2);
    for (int32_t n = 0; n < 2; ++n) {
        TCatDztOrFittItem0* member = series->GetMemberItem(n);
        ASSERT_NE(member, nullptr) << n;
        EXPECT_EQ(member->GetProdSymbol(), n == 0 ? "IDX 1" : "IDX 2");
        EXPECT_EQ(member->GetCat(), &cat);
        EXPECT_GE(cat.GetCollection()->IndexOf(member), 0);
    }
    EXPECT_EQ(series->GetDnSet(), 0b1111u);

    // A series of no full catalog takes no index entry.
    TCatDztSeriesItem loose;
    SeriesAddMember(loose, "IDX 1");
    loose.SetCat(&index);
    EXPECT_EQ(loose.GetSubItemCount(), 0);
    DeleteFile(file);
}
