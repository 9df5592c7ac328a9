// Fitting series: linking the members, the member that answers for a size or a flow, sizing for
// the pressure left over, and the placements that keep their size and member.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "foundation/HeatCarrier.h"
#include "catalog16/DztRegulators.h"
#include "catalog16/DztSeries.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream16.h"
#include "DztFixtures.h"

namespace {

// A series over the given members, linked through the holder's fitting look-up.
class FittingSeries : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSavedLinks = DztHolder;
        FSavedFactor = KvFactor;
        KvFactor = 1.0;
        DztHolder = TDztHolderLinks();
        DztHolder.FindFitting = [this](const std::string& symbol) -> TDKDzt0* {
            const auto it = FCatalog.find(symbol);
            return it == FCatalog.end() ? nullptr : it->second;
        };
    }
    void TearDown() override
    {
        DztHolder = FSavedLinks;
        KvFactor = FSavedFactor;
    }

    TDKDzt0* Add(std::unique_ptr<TDKDzt0> item)
    {
        TDKDzt0* raw = item.get();
        FCatalog[item->GetSymbol()] = raw;
        FItems.push_back(std::move(item));
        return raw;
    }

    std::unique_ptr<TDztTsz> Series(const std::vector<std::string>& symbols)
    {
        auto series = std::make_unique<TDztTsz>();
        series->Symbol = "TSZ";
        series->MemberSymbols = symbols;
        series->AttachToCatalog(nullptr);
        return series;
    }

    std::map<std::string, TDKDzt0*> FCatalog;
    std::vector<std::unique_ptr<TDKDzt0>> FItems;
    TDztHolderLinks FSavedLinks;
    double FSavedFactor = 1.0;
};

// A flow regulator with one size whose largest flow is given (m³/h).
std::unique_ptr<TDKRG> SeriesTestRegulator(const std::string& symbol, double largestFlow)
{
    auto regulator = std::make_unique<TDKRG>();
    regulator->Symbol = symbol;
    regulator->TypeCode = 9;
    regulator->SizeMask = 1;
    TRGDNItem size;
    size.Table.ElementSize = 19;
    size.Table.RowCount = size.Table.Capacity = 2;
    size.Table.Data.assign(2 * 19, 0);
    for (int row = 0; row < 2; ++row) {
        size.Table.SetReal(row, 0, row + 1.0);
        size.Table.SetReal(row, 1, largestFlow * (row + 1) / 2);
        size.Table.SetReal(row, 2, 1.0);
        size.Table.Data[static_cast<size_t>(row) * 19 + 18] = 2;
    }
    regulator->DnItems.push_back(size);
    return regulator;
}

TEST_F(FittingSeries, LinkingTakesTheMembersSizesKindAndFlags)
{
    TDKDzt0* a = Add(KvTestValve(14, {{0, 1.0}, {1, 1.0}, {2, 1.0}, {3, 1.0}}, "A"));
    auto b = KvTestValve(17, {{2, 2.0}, {3, 2.0}, {4, 2.0}, {5, 2.0}, {6, 2.0}}, "B");
    b->FittingFlags = 0x10;
    Add(std::move(b));
    auto apart = KvTestValve(3, {{9, 1.0}}, "C");
    apart->Flags |= 1;
    Add(std::move(apart));

    TDztTsz stored;
    stored.Symbol = "TSZ";
    stored.Description = "#CU series";
    stored.Producer = "PROD";
    stored.MemberSymbols = {"A", "MISSING", "B", "TSZ", "C"};
    TObjectStream16 s;
    s.Put(stored);
    s.SetPosition(0);
    std::unique_ptr<TStreamableObject16> read = s.Get();
    auto* series = dynamic_cast<TDztTsz*>(read.get());
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->MemberSymbols, (std::vector<std::string>{"A", "MISSING", "B", "TSZ", "C"}));
    EXPECT_TRUE(series->GetOptions() & 2) << "#CU";
    EXPECT_EQ(series->GetDescription(), "#CU series");
    EXPECT_EQ(series->FixedSize, NoSize);

    FCatalog["TSZ"] = series;
    series->AttachToCatalog(nullptr);
    ASSERT_EQ(series->MemberCount(), 3);
    EXPECT_EQ(series->Member(0), a);
    EXPECT_EQ(series->Member(2)->GetSymbol(), "C");
    EXPECT_TRUE(series->MemberSymbols.empty());
    // The member apart lends neither its sizes nor its kind.
    EXPECT_EQ(series->SizeMask, 0x7Fu);
    EXPECT_EQ(series->GetTypeCode(), 17);
    EXPECT_EQ(series->GetFlags(), 0x10u);
    EXPECT_EQ(series->GetSizeMask(), 0x27Fu);
    EXPECT_TRUE(series->OffersDn(50));
    EXPECT_TRUE(series->OffersDn(100)) << "the member apart still offers its DN";
    EXPECT_FALSE(series->OffersDn(65));

    // Linking runs once; a series written reads back with the members' symbols.
    series->AttachToCatalog(nullptr);
    EXPECT_EQ(series->MemberCount(), 3);
    TObjectStream16 t;
    t.Put(*series);
    t.SetPosition(0);
    std::unique_ptr<TStreamableObject16> again = t.Get();
    EXPECT_EQ(dynamic_cast<TDztTsz&>(*again).MemberSymbols, (std::vector<std::string>{"A", "B", "C"}));

    auto none = Series({"X", "Y"});
    EXPECT_EQ(none->MemberCount(), 0);
    EXPECT_EQ(none->SizeMask, 0u);
}

TEST_F(FittingSeries, MembersAnswerBySize)
{
    Add(KvTestValve(0, {{0, 1.0}, {1, 1.0}, {2, 1.0}, {3, 1.0}}, "A"));
    Add(KvTestValve(0, {{2, 2.0}, {3, 2.0}, {4, 2.0}, {5, 2.0}, {6, 2.0}}, "B"));
    auto series = Series({"A", "B"});
    const double q = 0.1;
    // Size 2: the first covering member for the Kv and loss, the last for the loss at a setting.
    EXPECT_DOUBLE_EQ(series->Kv(2, q), 1.0);
    EXPECT_DOUBLE_EQ(series->PressureLoss(2, q), 1000);
    EXPECT_DOUBLE_EQ(series->PressureLossAtSetting(2, 1, q), 250);
    EXPECT_DOUBLE_EQ(series->Kv(5, q), 2.0);
    EXPECT_DOUBLE_EQ(series->PressureLossAtSetting(1, 1, q), 1000);
    EXPECT_EQ(series->MemberFor(9)->GetSymbol(), "A") << "none covers: the first";
    EXPECT_EQ(series->LastMemberFor(9)->GetSymbol(), "B") << "none covers: the last";
    // Members in order until one takes the required pressure.
    EXPECT_DOUBLE_EQ(series->PressureLossFor(2, 0, q, 500), 1000);
    EXPECT_DOUBLE_EQ(series->PressureLossFor(2, 0, q, 5000), 250);
    EXPECT_EQ(series->CreateData(false), series.get()) << "kind 0 answers for itself";
}

TEST_F(FittingSeries, MemberForFlowByTheLargestFlow)
{
    Add(SeriesTestRegulator("R1", 0.5));
    Add(SeriesTestRegulator("R2", 1.0));
    auto series = Series({"R1", "R2"});
    const struct {
        double Flow;
        const char* Member;
    } cases[] = {{0.3, "R1"}, {0.5, "R1"}, {0.7, "R2"}, {2.0, "R2"}};
    for (const auto& c : cases) {
        std::unique_ptr<TDKDzt0> data(series->GetMemberForFlow(0, c.Flow));
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(data->IsPlacementData());
        EXPECT_EQ(data->GetSymbol(), c.Member) << c.Flow;
    }
}

TEST_F(FittingSeries, SelectWalksFromTheLastMember)
{
    // Both offer size 2; L0 is the first member's loss (250 Pa at 0.1 m³/h).
    Add(KvTestValve(0, {{2, 2.0}}, "A"));
    Add(KvTestValve(0, {{2, 1.0}}, "B"));
    auto series = Series({"A", "B"});
    const struct {
        double Pressure;
        const char* Member;
        double Left;
    } cases[] = {{1000, "B", 250}, {760, "B", 10}, {740, "A", 740}};
    for (const auto& c : cases) {
        double pressure = c.Pressure;
        TDKDzt0* answer = series->Select(2, pressure, 0, 0.1);
        EXPECT_EQ(answer->GetSymbol(), c.Member) << c.Pressure;
        EXPECT_NEAR(pressure, c.Left, 1e-6) << c.Pressure;
    }
}

TEST_F(FittingSeries, SelectWalksAgainAtTheNearestSizes)
{
    // Size 4 is offered by nobody; the first member has a Kv for it but does not offer it.
    auto a = KvTestValve(0, {{0, 2.0}, {1, 2.0}, {4, 2.0}}, "A");
    a->SizeMask = 0b11;
    Add(std::move(a));
    Add(KvTestValve(0, {{5, 1.0}}, "B"));
    auto series = Series({"A", "B"});
    const struct {
        double Pressure;
        const char* Member;
        double Left;
    } cases[] = {
        {1000, "B", 250},  // B at size 5: 750 Pa more than L0
        {100, "A", 100},   // A at size 1
        {-10, "A", -10},   // nobody passes: the first member at size 4
    };
    for (const auto& c : cases) {
        double pressure = c.Pressure;
        TDKDzt0* answer = series->Select(4, pressure, 0, 0.1);
        EXPECT_EQ(answer->GetSymbol(), c.Member) << c.Pressure;
        EXPECT_NEAR(pressure, c.Left, 1e-6) << c.Pressure;
    }
}

TEST_F(FittingSeries, PlacementKeepsItsSizeAndChosenMember)
{
    Add(KvTestValve(14, {{1, 2.0}, {2, 2.0}}, "A"));
    Add(KvTestValve(14, {{2, 1.0}, {3, 1.0}}, "B"));
    auto series = Series({"A", "B"});
    std::unique_ptr<TDKDzt0> data(series->CreateData(false));
    auto* placement = dynamic_cast<TDKZTTszDat*>(data.get());
    ASSERT_NE(placement, nullptr) << "kind 14 gives each use its own data";
    EXPECT_TRUE(placement->IsPlacementData());
    EXPECT_EQ(placement->SelectedSize(7), 7);
    // Size 5 is not offered: the nearest below it.
    EXPECT_DOUBLE_EQ(placement->Kv(5, 0.1), 1.0);
    EXPECT_EQ(placement->SelectedSize(7), 3);
    placement->FixedSize = 1;
    EXPECT_DOUBLE_EQ(placement->Kv(5, 0.1), 2.0);
    placement->SetLossOffset(0.4);
    EXPECT_EQ(placement->LossOffset(), 0.4);
    placement->SetExtraValue(100);
    EXPECT_DOUBLE_EQ(placement->PressureLossAtSetting(1, 0, 0.1), 250 - 100);

    // Sizing at size 2: the own loss is A's (250 Pa); B takes 1000 Pa.
    placement->FixedSize = NoSize;
    placement->SetExtraValue(0);
    double pressure = 900;
    TDKDzt0* chosen = placement->Select(2, pressure, 0, 0.1);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen, placement->ChosenMember);
    EXPECT_EQ(chosen->GetSymbol(), "B");
    EXPECT_TRUE(chosen->IsPlacementData()) << "owned by the placement";
    EXPECT_NEAR(pressure, 150, 1e-6);
    pressure = 100;
    chosen = placement->Select(2, pressure, 0, 0.1);
    EXPECT_EQ(chosen->GetSymbol(), "A");

    auto plain = Series({});
    EXPECT_EQ(plain->CreateData(false), plain.get());
}

}  // namespace
