// Fitting sets, manifolds, kits and connections: their records, the sizes a placement selects
// at each end and the codes of its DNs.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "catalog16/DaneKat.h"
#include "catalog16/DztSets.h"
#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox.h"
#include "foundation/ObjStream16.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "DztFixtures.h"
#include "PipeFixtures.h"

namespace {

// A one-size set offering the sizes of the mask, each row named "DN" and its index.
std::unique_ptr<TDztZesMat1DN> SetsTestOneSize(uint32_t mask)
{
    auto set = std::make_unique<TDztZesMat1DN>();
    set->Symbol = "Z1";
    set->SizeMask = mask;
    for (int i = 0; i < 16; ++i) set->Rows.push_back({"DN" + std::to_string(i), 0.5 * i});
    return set;
}

// A two-size set: row i offers the second sizes listed for it.
template <class T>
std::unique_ptr<T> SetsTestTwoSize(const std::vector<std::vector<std::pair<int, int>>>& rows)
{
    auto set = std::make_unique<T>();
    set->Symbol = "Z2";
    for (size_t i = 0; i < rows.size(); ++i) {
        TDztZesMat2DN::TSizeRow row;
        for (const auto& [second, third] : rows[i]) {
            row.Mask |= 1u << second;
            row.Entries.push_back({static_cast<int16_t>(second), static_cast<int16_t>(third),
                                   std::to_string(i) + "x" + std::to_string(second) + "x" + std::to_string(third), 1.0});
        }
        if (!row.Entries.empty()) set->SizeMask |= 1u << i;
        set->SizeRows.push_back(row);
    }
    return set;
}

}  // namespace

TEST(FittingSets, OneSizeSelectionTakesTheNearestAndNeverDecreases)
{
    auto set = SetsTestOneSize((1u << 3) | (1u << 5));
    const struct {
        std::vector<int> Requests;
        int Selected;
    } cases[] = {
        {{4}, 5},          // at equal distance the larger
        {{9}, 5},
        {{3}, 3},
        {{0}, 3},
        {{5, 3}, 5},       // never decreases
        {{3, 255}, 3},     // no size asked: unchanged
        {{40}, 255},       // nothing offered within reach
    };
    for (const auto& c : cases) {
        std::unique_ptr<TDKDzt0> data(set->CreateData(false));
        for (int request : c.Requests) data->MapSize(0, true, request);
        EXPECT_EQ(data->SelectedSizeAt(0, 0), c.Selected) << c.Requests.front();
    }
    std::unique_ptr<TDKDzt0> data(set->CreateData(false));
    data->MapSize(0, true, 4);
    EXPECT_EQ(dynamic_cast<TDztZesMat1DNDat&>(*data).SizeText(0), "DN5");
    EXPECT_EQ(data->SizeLimit(0), 2.5);
    EXPECT_EQ(data->DnCode(0), 40);
    EXPECT_TRUE(data->IsSet());
    EXPECT_EQ(data->DescriptionLineCount(), 0);
    data->PrepareSizes();
    EXPECT_EQ(data->SelectedSizeAt(0, 7), 255);
    EXPECT_THROW(data->SizeLimit(0), EListError) << "no size selected";
    EXPECT_TRUE(set->AcceptsSizes(3, 0));
    EXPECT_FALSE(set->AcceptsSizes(4, 0));
}

TEST(FittingSets, RequestsGoThroughThePipeUnlessRaw)
{
    // A series whose rows carry the size codes 2, 4 and 6.
    auto pipe = MakeSteelSeries("P");
    pipe->Rows.resize(3);
    for (int i = 0; i < 3; ++i) pipe->Rows[static_cast<size_t>(i)].Code = static_cast<int16_t>(2 * i + 2);
    auto set = SetsTestOneSize(0xFFFF);
    set->InletConnection = 3;
    set->PipeSeries = pipe.get();
    std::unique_ptr<TDKDzt0> data(set->CreateData(false));
    EXPECT_EQ(data->MapSize(0, false, 1), 4) << "row 1's size code";
    EXPECT_EQ(data->MapSize(0, false, 9), 6) << "the last row's";
    EXPECT_EQ(data->MapSize(0, true, 9), 9);
    set->InletConnection = 0;
    std::unique_ptr<TDKDzt0> rows(set->CreateData(false));
    EXPECT_EQ(rows->MapSize(0, false, 9), 2) << "pipe rows: clamped to the last row";
    set->PipeSeries = nullptr;
}

TEST(FittingSets, TwoAndThreeSizeSelectionsAndDnCodes)
{
    // First size 2 (DN 20) offers second size 1 (DN 15).
    auto two = SetsTestTwoSize<TDztZesMat2DN>({{}, {}, {{1, 0}, {2, 0}}});
    std::unique_ptr<TDKDzt0> data(two->CreateData(false));
    EXPECT_THROW(data->MapSize(1, true, 1), EListError) << "a second size before the first";
    EXPECT_EQ(data->MapSize(0, true, 2), 2);
    EXPECT_EQ(data->MapSize(1, true, 1), 1);
    EXPECT_EQ(data->DnCode(0), 20015);
    EXPECT_EQ(data->SizeAsMask(2), 0b110u);
    EXPECT_EQ(data->SelectedSizeAt(0, 0), 2);
    EXPECT_EQ(data->SelectedSizeAt(1, 0), 1);
    EXPECT_EQ(dynamic_cast<TDztZesMat2DNDat&>(*data).SizeName(0), "2x1x0");
    EXPECT_TRUE(two->AcceptsSizes(2, 1));
    EXPECT_FALSE(two->AcceptsSizes(2, 3));
    EXPECT_FALSE(two->AcceptsSizes(1, 1));
    // The name of a data object without a first size selects the size asked for; without a
    // second size there is no entry to name.
    std::unique_ptr<TDKDzt0> named(two->CreateData(false));
    EXPECT_EQ(dynamic_cast<TDztZesMat2DNDat&>(*named).SizeName(2), "");
    EXPECT_EQ(named->SelectedSizeAt(0, 0), 2);

    // 32 x 20 x 25: sizes 4, 2 and 3.
    auto three = SetsTestTwoSize<TDztZesMat3DN>({{}, {}, {}, {}, {{2, 3}}});
    std::unique_ptr<TDKDzt0> d3(three->CreateData(false));
    d3->MapSize(0, true, 4);
    d3->MapSize(1, true, 2);
    EXPECT_EQ(d3->DnCode(0), 32020020) << "no third size: taken as the second";
    EXPECT_EQ(d3->MapSize(2, true, 3), 3);
    EXPECT_EQ(d3->DnCode(0), 32025020);
    EXPECT_EQ(d3->SelectedSizeAt(2, 0), 3);
    EXPECT_EQ(dynamic_cast<TDztZesMat3DNDat&>(*d3).SizeName(0), "4x2x3");
}

TEST(FittingSets, ThirdSizeRaisesTheOtherSizesUntilItIsOffered)
{
    // Row 2 offers (2, 2) and (3, 3); row 3 offers (3, 4): a third size of 4 needs 3, 3.
    auto three = SetsTestTwoSize<TDztZesMat3DN>({{}, {}, {{2, 2}, {3, 3}}, {{3, 4}}});
    std::unique_ptr<TDKDzt0> data(three->CreateData(false));
    data->MapSize(0, true, 2);
    data->MapSize(1, true, 2);
    EXPECT_EQ(data->MapSize(2, true, 4), 4);
    EXPECT_EQ(data->SelectedSizeAt(0, 0), 3);
    EXPECT_EQ(data->SelectedSizeAt(1, 0), 3);

    // Nothing larger on offer: the passes end with the largest third size there is.
    auto capped = SetsTestTwoSize<TDztZesMat3DN>({{}, {}, {{2, 2}}});
    std::unique_ptr<TDKDzt0> d(capped->CreateData(false));
    d->MapSize(0, true, 2);
    d->MapSize(1, true, 2);
    EXPECT_EQ(d->MapSize(2, true, 6), 2);
    EXPECT_EQ(d->SelectedSizeAt(0, 0), 2);
}

TEST(FittingSets, ManifoldOutletsAndCode)
{
    TDztZesMatRozdz manifold;
    manifold.Symbol = "ROZ";
    manifold.SizeMask = 1u << 3;
    manifold.SecondMask = 1u << 2;
    for (int outlets : {2, 4, 6, 8}) manifold.OutletRows.push_back({static_cast<int16_t>(outlets), std::to_string(outlets) + " outl", {}});
    std::unique_ptr<TDKDzt0> data(manifold.CreateData(false));
    auto& d = dynamic_cast<TDztZesMatRozdzDat&>(*data);
    data->MapSize(0, true, 3);
    data->MapSize(1, true, 2);
    const struct {
        int Asked;
        int Outlets;
    } cases[] = {{5, 6}, {6, 6}, {1, 2}, {9, 8}};
    for (const auto& c : cases) {
        EXPECT_EQ(data->MapSize(3, true, c.Asked), c.Outlets) << c.Asked;
        EXPECT_EQ(d.GetOutletCount(), c.Outlets);
        EXPECT_EQ(data->SelectedSizeAt(3, 0), c.Outlets);
    }
    data->MapSize(3, true, 6);
    EXPECT_EQ(data->DnCode(0), 25020006);
    EXPECT_EQ(d.SizeText(0), "6 outl");
    EXPECT_EQ(data->SizeAsMask(9), 1u << 2);
    std::string text;
    d.DescriptionLine4(0, text);
    EXPECT_EQ(text, "dn1/dn2/N.ответвлен.");
    // The placement state travels in the results file.
    TObjectStream16 s;
    data->StorePlacementState(s);
    s.SetPosition(0);
    TDztZesMatRozdzDat again(manifold);
    again.LoadPlacementState(s);
    EXPECT_EQ(again.DnCode(0), 25020006);
    EXPECT_EQ(s.GetSize(), 12);
}

TEST(FittingSets, RecordsReadBack)
{
    auto three = SetsTestTwoSize<TDztZesMat3DN>({{}, {{0, 1}, {1, 1}}});
    three->ThirdConnection = 6;
    three->ElementSymbols = {"E1", "E2"};
    auto t = ReloadedByCode(*three);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->SizeMask, 0b10u);
    ASSERT_EQ(t->SizeRows.size(), 2u);
    EXPECT_EQ(t->SizeRows[1].Entries.size(), 2u);
    EXPECT_EQ(t->SizeRows[1].Entries[1].Text, "1x1x1");
    EXPECT_EQ(t->ThirdSizeMask(1, 1), 0b10u);
    EXPECT_EQ(t->RawConnectionKind(2), 6);
    EXPECT_EQ(t->ConnectionKind(2), 3);
    EXPECT_EQ(t->ElementSymbols[1], "E2");

    TDztZesMat plain;
    plain.Symbol = "ZM";
    plain.Value = 2.5;
    plain.SizeCaption = "1/2\"";
    auto p = ReloadedByCode(plain);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->SizeText(3), "1/2\"");
    EXPECT_EQ(p->SizeLimit(0), 2.5);
    EXPECT_EQ(p->GetSizeMask(), 0x0FFFFFFFu);
    EXPECT_EQ(p->GetHeadCode(), 0);
    EXPECT_TRUE(p->FittingFlags & 0x800000);
    EXPECT_EQ(p->CreateData(false), p.get());

    TDztZest kit;
    kit.Symbol = "KIT";
    kit.Kvs[0] = 1.0;
    kit.HelpTopic = 77;
    auto k = ReloadedByCode(kit);
    ASSERT_NE(k, nullptr);
    EXPECT_NEAR(k->PressureLoss(0, 0.5), 25000, 1e-6);
    EXPECT_NEAR(k->PressureLossAtSetting(0, 3, 0.5), 25000, 1e-6);
    EXPECT_EQ(k->Kv(19, 0.5), 1000000.0);
    EXPECT_EQ(k->HelpTopic, 77);
    EXPECT_TRUE(k->FittingFlags & 0x1000000);
    EXPECT_FALSE(k->IsListedPart());
    EXPECT_TRUE(k->IsSet());
}

TEST(FittingSets, BadTablesRefuseTheItem)
{
    // A one-size table of 22-byte rows.
    auto one = SetsTestOneSize(1);
    one->Rows.resize(1);
    TObjectStream16 s;
    one->Store(s);
    s.SetPosition(s.GetSize() - 21 - 2 - 4);
    WriteValue16<uint16_t>(s, 22);
    s.SetPosition(0);
    TDztZesMat1DN read1;
    EXPECT_THROW(read1.Load(s), EReadError);

    // A two-size row that claims 12 entries.
    auto two = SetsTestTwoSize<TDztZesMat2DN>({{{1, 0}}});
    TObjectStream16 t;
    two->Store(t);
    t.SetPosition(t.GetSize() - 258 - 4);
    WriteValue16<uint8_t>(t, 12);
    t.SetPosition(0);
    TDztZesMat2DN read2;
    EXPECT_THROW(read2.Load(t), EReadError);
}

TEST(FittingSets, ZeroMaskIsWarnedAndTheSetStillLoads)
{
    auto two = SetsTestTwoSize<TDztZesMat2DN>({{}});
    two->Symbol = "NOMASK";
    const std::string before = ReadAll(SilentLogFileName);
    auto read = ReloadedByCode(*two);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetSymbol(), "NOMASK");
    const std::string log = ReadAll(SilentLogFileName).substr(before.size());
    EXPECT_NE(log.find("Zerowa maska"), std::string::npos) << log;
    EXPECT_NE(log.find("NOMASK"), std::string::npos);
}

TEST(FittingSets, ConnectionsFindTheirElements)
{
    const std::string folder = IncludeTrailingPathDelimiter(TempPath("connections"));
    ForceDirectories(folder);
    RegisterPipeTestFitting();
    TDaneKat holder(folder);
    AddPipeTestFitting(*holder.KvData, "E1");
    TDaneKat* saved = DaneKat;
    DaneKat = &holder;

    TDztPolacz stored;
    stored.Symbol = "POL";
    stored.Description = "Connection";
    stored.ElementSymbols = {"E1", "MISSING", ""};
    auto connection = ReloadedByCode(stored);
    ASSERT_NE(connection, nullptr);
    connection->AttachToCatalog(nullptr);
    EXPECT_EQ(connection->Elements[0], holder.FindKvData("E1"));
    EXPECT_EQ(connection->Elements[1], nullptr);
    EXPECT_EQ(connection->Elements[2], nullptr);
    EXPECT_EQ(connection->GetSymbol(), "POL");
    EXPECT_EQ(connection->GetDescription(), "Connection");
    EXPECT_EQ(connection->GetTypeCode(), 107);
    EXPECT_EQ(connection->GetFlags(), 0u);
    // Written back with the symbols it was read with.
    auto again = ReloadedByCode(*connection);
    EXPECT_EQ(again->ElementSymbols, (std::array<std::string, 3>{"E1", "MISSING", ""}));
    DaneKat = saved;
}
