// Radiators of the radiator catalog: catalog numbers, sizes, both record forms (and the older
// holder reading what they write), heat output, size selection, required flow and series.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "catalog/CatSeriesItems.h"
#include "catalog16/DKGrz.h"
#include "catalogs/CatRadiators.h"
#include "foundation/EmptyValues.h"
#include "foundation/FileVerInfo.h"
#include "foundation/ObjStream.h"
#include "foundation/ObjStream16.h"
#include "foundation/UndoBase.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

// C1 6, C2 1, m 0.3, no flow term, 0.1 m2 per element, 0.05 m per element, 0.6 m high.
std::unique_ptr<TCatRadiatorItem> RadTestRadiator(const std::vector<int32_t>& Nels)
{
    auto r = std::make_unique<TCatRadiatorItem>();
    r->SetProdSymbol("R1");
    r->C1 = 6;
    r->C2 = 1;
    r->MC = 0.3;
    r->A0 = 0;
    r->A1 = 0;
    r->F0 = 0;
    r->Fel = 0.1;
    r->L0 = 0;
    r->Lel = 0.05;
    r->H = 0.6;
    r->H0 = 0.5;
    r->Hel = 0;
    r->G0 = 0.1;
    r->Gel = 0;
    for (int32_t n : Nels) {
        auto row = std::make_unique<TRadNItem>();
        row->Nel = n;
        r->InsertSizeRow(r->GetSizeCount(), std::move(row));
    }
    return r;
}

void RadMoveBytes(TObjectStream16& From, TObjectStream& To)
{
    From.SetPosition(0);
    std::string bytes(static_cast<size_t>(From.GetSize()), '\0');
    From.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    To.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    To.SetPosition(0);
}

void RadMoveBytes(TObjectStream& From, TObjectStream16& To)
{
    From.SetPosition(0);
    std::string bytes(static_cast<size_t>(From.GetSize()), '\0');
    From.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    To.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    To.SetPosition(0);
}

// An older holder's radiator with the given size rows.
std::unique_ptr<TCDKGrz> RadTestOlder(const std::vector<int16_t>& Nels)
{
    auto r = std::make_unique<TCDKGrz>();
    r->Symbol = "OLD";
    r->Description = "Panel";
    r->Producer = "PROD";
    r->SizeKind = 0;
    r->A0 = 6, r->A1 = 1, r->A2 = 1.3, r->A3 = 0.01, r->A4 = 0.2;
    r->Height = 0.6, r->SecondDimension = 0.5;
    r->Unused[0] = 0.001, r->Unused[1] = 0.1, r->Unused[2] = 0.002;
    r->LengthBase = 0.02, r->LengthPerElement = 0.05, r->SizeBase = 0.01, r->SizePerElement = 0.1;
    r->CapacityBase = 0.5, r->CapacityPerElement = 0.25, r->AmountBase = 1, r->AmountPerElement = 0.75;
    r->ConnectionMask = 0x0005;
    r->ValveSizeMask = 0x3;
    std::fill(std::begin(r->HeatFactors), std::end(r->HeatFactors), 255);
    std::fill(std::begin(r->KvFactors), std::end(r->KvFactors), 255);
    r->HeatFactors[0] = 105;
    r->HeatFactors[2] = 100;
    r->KvFactors[2] = 80;
    for (auto& pair : r->KvPair) pair[0] = pair[1] = EmptyReal;
    r->KvPair[0][0] = -2.5, r->KvPair[0][1] = 0.5;
    r->KvPair[1][0] = 3, r->KvPair[1][1] = 0.25;
    r->ResistanceSymbol = "DZT";
    for (int16_t n : Nels) r->Rows.push_back({n, 255, 0, EmptyReal});
    return r;
}

std::unique_ptr<TCatRadiatorItem> RadReadOlder(TCDKGrz& Older)
{
    TObjectStream16 s16;
    Older.Store(s16);
    TObjectStream s;
    RadMoveBytes(s16, s);
    auto item = std::make_unique<TCatRadiatorItem>(s, TLoad16{});
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    return item;
}

// Four members of first heights 300, 500, 500 and 600 mm, each of one size of 10 elements
// with the output factor C1 given.
struct RadTestSeries {
    explicit RadTestSeries(std::array<double, 4> C1)
    {
        const double heights[4] = {0.3, 0.5, 0.5, 0.6};
        for (int k = 0; k < 4; ++k) {
            Members[k] = RadTestRadiator({10});
            Members[k]->H = heights[k];
            Members[k]->C1 = C1[k];
            auto* entry = new TSeriesItem;
            Members[k]->SetProdSymbol("M" + std::to_string(k));
            entry->SetSymbol("M" + std::to_string(k));
            entry->SetCatItem(Members[k].get());
            Series.InsertMember(k, entry);
        }
    }
    std::unique_ptr<TCatRadiatorItem> Members[4];
    TCatRadiatorsSeriesItem Series;
};

}  // namespace

TEST(RadiatorItems, CatalogNumbersFollowTheTemplate)
{
    struct Case {
        const char* Template;
        int32_t Nel;
        const char* Expected;
    };
    const Case cases[] = {
        {"R-%N3", 7, "R-007"},
        {"R-%N3x", 7, "R-N3x"},           // three characters after "%": only the "%" goes
        {"R-%N3-ABC", 7, "R-"},           // a group of six of no known letter is skipped
        {"%L4,1CM", 12, "60,0"},          // 0.6 m
        {"%L4#1CM", 12, "600"},
        {"%h3.0mm", 12, "600"},           // the height, 0.6 m; letters in any case
        {"A%%12345", 12, "A%12345"},
        {"A%%1", 12, "A1"},               // "%1" is too short a group: each "%" is dropped
        {"PLAIN", 3, "PLAIN"},
        {"R-%N3", EmptyInt, ""},
    };
    for (const Case& c : cases) {
        auto r = RadTestRadiator({c.Nel});
        r->CatSymbolTemplate = c.Template;
        EXPECT_EQ(r->GetCatSymbol(0), c.Expected) << c.Template;
        EXPECT_EQ(r->GetSizeRow(0).GetCatSymbol(), c.Expected) << c.Template;
    }
    auto r = RadTestRadiator({7, 8});
    r->CatSymbolTemplate = "R-%N3";
    r->GetSizeRow(1).SetD_CatSymbol("  OWN-8 ");
    EXPECT_EQ(r->GetCatSymbol(1), "OWN-8");
    EXPECT_EQ(r->GetCatSymbol(2), "");
    EXPECT_EQ(r->GetCatSymbol(-1), "");
}

TEST(RadiatorItems, SizesClampTheirIndexAndAnswerTheGeometry)
{
    auto r = RadTestRadiator({1, 4, 12});
    EXPECT_NEAR(r->GetLength(-5), 0.05, 1e-12);
    EXPECT_NEAR(r->GetLength(99), 0.6, 1e-12);
    EXPECT_EQ(r->GetNel(99), 12);
    EXPECT_NEAR(r->GetConnSpacing(1), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(r->GetReducedLength(0), 0) << "0.05 m less 0.1 m";
    EXPECT_NEAR(r->GetReducedLength(2), 0.5, 1e-12);
    EXPECT_NEAR(r->GetMinLength(), 0.05, 1e-12);
    EXPECT_NEAR(r->GetMaxLength(), 0.6, 1e-12);
    EXPECT_THROW(r->GetDztInSeriesIndex(3), EListError) << "not clamped";

    int32_t i = 0;
    EXPECT_TRUE(r->FindSize(4, i));
    EXPECT_EQ(i, 1);
    EXPECT_FALSE(r->FindSize(5, i));
    EXPECT_EQ(i, EmptyInt);
    r->SetRadFlag(TCatRadiatorItem0::rfPrefL, true);
    EXPECT_TRUE(r->FindSize(0.2, i));
    EXPECT_EQ(i, 1);
    EXPECT_TRUE(r->HasSize(0.605));

    auto empty = RadTestRadiator({});
    EXPECT_EQ(empty->GetMinLength(), EmptyReal);
    EXPECT_THROW(empty->GetLength(0), EListError);
    EXPECT_FALSE(empty->FindSize(1, i));

    r->V0 = 0.001, r->Vel = 0.0005, r->M0 = 2, r->Mel = 1;
    double v = 0, m = 0, third = 0;
    r->GetVolumeAndMass(1, 2, v, m, third);
    EXPECT_NEAR(v, 0.006, 1e-12);
    EXPECT_NEAR(m, 12, 1e-12);
    EXPECT_EQ(third, EmptyReal);
}

TEST(RadiatorItems, ConnectionVariantsAndTheirFactors)
{
    auto r = RadTestRadiator({10});
    EXPECT_EQ(r->GetConnCount(), 30);
    EXPECT_EQ(r->GetDefConn(), EmptyInt);
    r->GetConnRow(0).Beta3 = 255;   // AB
    r->GetConnRow(6).Beta3 = 1.1;   // EF
    r->GetConnRow(20).Beta3 = 1.2;  // DC
    r->Pack();
    EXPECT_EQ(r->ConnVariants, (1u << 0) | (1u << 6) | (1u << 20));
    EXPECT_EQ(r->GetDefConn(), 6) << "EF stands before AB and DC";
    r->GetConnRow(8).Beta3 = 1;  // IJ, the first of all
    r->Pack();
    EXPECT_EQ(r->GetDefConn(), 8);
    EXPECT_TRUE(r->HasConnVariant(20));
    EXPECT_FALSE(r->HasConnVariant(1));
    EXPECT_DOUBLE_EQ(r->GetConnBeta3(0), 1) << "a stored 255 stands for 1";
    EXPECT_DOUBLE_EQ(r->GetConnBeta3(6), 1.1);
    EXPECT_EQ(r->GetConnBeta3(1), EmptyReal);
}

TEST(RadiatorItems, PackDropsEmptyRowsAndSetsTheBitSets)
{
    auto r = RadTestRadiator({4, EmptyInt, 6});
    for (double b0 : {1.5, EmptyReal, 2.0, EmptyReal}) {
        auto row = std::make_unique<TRadKvDnItem>();
        row->b0 = b0;
        row->b1 = b0 == 2.0 ? 0.5 : EmptyReal;
        r->InsertKvDnRow(r->GetKvDnCount(), std::move(row));
    }
    r->Pack();
    EXPECT_EQ(r->GetKvDnCount(), 3) << "only the empty rows at the end go";
    EXPECT_EQ(r->KvDnSet, 1u << 2) << "a row needs both values";
    ASSERT_EQ(r->GetSizeCount(), 2);
    EXPECT_EQ(r->GetSizeRow(1).Nel, 6);
    EXPECT_EQ(r->GetSizeRow(1).RadiatorItem, r.get());

    TStreamableObject* copy = nullptr;
    r->GetCopy(copy);
    std::unique_ptr<TCatRadiatorItem> owned(static_cast<TCatRadiatorItem*>(copy));
    EXPECT_EQ(owned->GetSizeRow(0).RadiatorItem, owned.get()) << "the copy's rows know the copy";
    EXPECT_EQ(owned->GetKvDnCount(), 3);
    EXPECT_DOUBLE_EQ(owned->C1, 6);
}

TEST(RadiatorItems, CurrentRecordHoldsEveryValue)
{
    auto r = RadTestRadiator({4, 6});
    r->RadFlags = TCatRadiatorItem0::rfKvPerItem | (1u << 9);
    const double values[18] = {6, 1.1, 0.3, 0.01, 0.2, 0.6, 0.5, 0.001, 0.1, 0.002,
                               0.02, 0.05, 0.01, 0.1, 0.0005, 0.00025, 1, 0.75};
    double* fields[18] = {&r->C1, &r->C2, &r->MC, &r->A0, &r->A1, &r->H, &r->H0, &r->Hel, &r->G0,
                          &r->Gel, &r->L0, &r->Lel, &r->F0, &r->Fel, &r->V0, &r->Vel, &r->M0, &r->Mel};
    for (int k = 0; k < 18; ++k) *fields[k] = values[k];
    r->SetDztSymbol(" V1 ");
    r->CatSymbolTemplate = "R-%N3";
    auto kv = std::make_unique<TRadKvDnItem>();
    kv->b0 = 2, kv->b1 = 0.4;
    r->InsertKvDnRow(0, std::move(kv));
    r->GetConnRow(3).Beta3 = 1.05;
    r->GetConnRow(3).KvCor = 0.9;
    r->GetSizeRow(1).SetSymbol("S6");
    r->GetSizeRow(1).Qcor = 1.02;
    r->GetSizeRow(1).DztInSeriesIndex = 2;
    r->GetSizeRow(1).SetFlag(TRadNItem::rnRemoved, true);
    r->Pack();

    TObjectStream s;
    r->Store(s);
    TObjectStream base;
    r->TSDPPicBloCatItem::Store(base);
    s.SetPosition(base.GetSize());
    EXPECT_EQ(s.ReadLongWord(), r->RadFlags);
    // The first five repeat C1, C2, MC, A0, A1; the eighteen follow.
    for (int k = 0; k < 5; ++k) EXPECT_DOUBLE_EQ(s.ReadDouble(), values[k]) << k;
    for (int k = 0; k < 18; ++k) EXPECT_DOUBLE_EQ(s.ReadDouble(), values[k]) << k;

    s.SetPosition(0);
    TCatRadiatorItem back(s);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    EXPECT_EQ(back.GetProdSymbol(), "R1");
    EXPECT_EQ(back.RadFlags, r->RadFlags);
    for (int k = 0; k < 18; ++k) {
        TCatRadiatorItem* b = &back;
        double* backFields[18] = {&b->C1, &b->C2, &b->MC, &b->A0, &b->A1, &b->H, &b->H0, &b->Hel, &b->G0,
                                  &b->Gel, &b->L0, &b->Lel, &b->F0, &b->Fel, &b->V0, &b->Vel, &b->M0, &b->Mel};
        EXPECT_DOUBLE_EQ(*backFields[k], values[k]) << k;
    }
    EXPECT_EQ(back.GetDztSymbol(), "V1");
    EXPECT_EQ(back.CatSymbolTemplate, "R-%N3");
    EXPECT_EQ(back.ConnVariants, 1u << 3);
    EXPECT_EQ(back.KvDnSet, 1u);
    EXPECT_DOUBLE_EQ(back.GetKvDnRow(0).b1, 0.4);
    EXPECT_EQ(back.GetConnCount(), 30);
    EXPECT_DOUBLE_EQ(back.GetConnRow(3).KvCor, 0.9);
    ASSERT_EQ(back.GetSizeCount(), 2);
    const TRadNItem& row = back.GetSizeRow(1);
    EXPECT_EQ(row.GetSymbol(), "S6");
    EXPECT_EQ(row.Nel, 6);
    EXPECT_DOUBLE_EQ(row.Qcor, 1.02);
    EXPECT_EQ(row.DztInSeriesIndex, 2);
    EXPECT_TRUE(row.Flag(TRadNItem::rnRemoved));
    EXPECT_EQ(row.RadiatorItem, &back);
    EXPECT_EQ(back.GetCatSymbol(0), "R-004");
}

TEST(RadiatorItems, CurrentRecordWithFewRowsGetsThirtyConnectionRows)
{
    TCatRadiatorItem plain;
    TObjectStream s;
    plain.TSDPPicBloCatItem::Store(s);
    s.WriteLongWord(0);
    for (int k = 0; k < 23; ++k) s.WriteDouble(EmptyReal);
    s.WriteLongWord(0);
    s.WriteLongWord(0);
    s.WriteStr("");
    s.WriteStr("");
    s.WriteInteger(0);  // KvDn rows
    s.WriteInteger(2);  // connection rows
    for (double v : {1.1, 0.5, 1.2, 0.6}) s.WriteDouble(v);
    s.WriteInteger(1000000);  // sizes: far more than the bytes left
    s.SetPosition(0);
    TCatRadiatorItem back(s);
    EXPECT_EQ(back.GetConnCount(), 30);
    EXPECT_DOUBLE_EQ(back.GetConnRow(1).Beta3, 1.2);
    EXPECT_EQ(back.GetSizeCount(), 0);
}

TEST(RadiatorItems, OlderRecordOfTheOlderHolderIsRead)
{
    auto older = RadTestOlder({4, -2, 10});
    auto r = RadReadOlder(*older);
    EXPECT_EQ(r->GetProdSymbol(), "OLD");
    EXPECT_EQ(r->GetProducer(), "PROD");
    ASSERT_EQ(r->GetSizeCount(), 4);
    for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(r->GetSizeRow(k).Nel, 4 + 2 * k);
    EXPECT_EQ(r->GetSizeRow(3).RadiatorItem, r.get());
    EXPECT_NEAR(r->MC, 0.3, 1e-9) << "n 1.3 read as m";
    EXPECT_NEAR(r->V0, 0.0005, 1e-12) << "litres";
    EXPECT_NEAR(r->Mel, 0.75, 1e-9);
    EXPECT_EQ(r->RadFlags, static_cast<uint32_t>(TCatRadiatorItem0::rfKvPerItem));
    EXPECT_NEAR(r->GetKvDnRow(0).b0, 2.5, 1e-9) << "made positive";
    EXPECT_EQ(r->GetKvDnCount(), 2) << "empty rows at the end dropped";
    EXPECT_NEAR(r->GetConnRow(0).Beta3, 1.05, 1e-12);
    EXPECT_NEAR(r->GetConnRow(2).KvCor, 0.8, 1e-12);
    EXPECT_EQ(r->GetConnRow(1).Beta3, EmptyReal);
    EXPECT_EQ(r->GetConnCount(), 30);
    EXPECT_EQ(r->ConnVariants, 0b101u);
    EXPECT_EQ(r->KvDnSet, 0b11u);
    EXPECT_EQ(r->GetDztSymbol(), "DZT");

    older->A2 = 0.3;
    older->SizeKind = 1;
    EXPECT_NEAR(RadReadOlder(*older)->MC, 0.3, 1e-9);
    EXPECT_EQ(RadReadOlder(*older)->RadFlags, static_cast<uint32_t>(TCatRadiatorItem0::rfPrefL | TCatRadiatorItem0::rfKvPerItem));

    // A range whose sizes leave the 16-bit values stays as read; a seventh pair is never kept.
    auto wide = RadTestOlder({32000, -500, 32767});
    wide->KvPair[6][0] = 4, wide->KvPair[6][1] = 1;
    auto w = RadReadOlder(*wide);
    ASSERT_EQ(w->GetSizeCount(), 3);
    EXPECT_EQ(w->GetSizeRow(1).Nel, -500);
    EXPECT_EQ(w->GetKvDnCount(), 2);
}

TEST(RadiatorItems, OlderRecordWrittenHereReadsBackInBothGenerations)
{
    auto r = RadReadOlder(*RadTestOlder({4, -2, 10}));
    r->GetSizeRow(1).SetSymbol("S6");
    r->GetSizeRow(3).SetSymbol("S10");
    r->GetSizeRow(2).Qcor = 1.1;
    r->GetSizeRow(2).DztInSeriesIndex = 3;
    TObjectStream s;
    r->Store16(s);
    s.SetPosition(0);
    TCatRadiatorItem again(s, TLoad16{});
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    EXPECT_NEAR(again.MC, r->MC, 1e-9);
    EXPECT_NEAR(again.V0, r->V0, 1e-12);
    EXPECT_EQ(again.RadFlags, r->RadFlags);
    EXPECT_NEAR(again.GetKvDnRow(0).b0, 2.5, 1e-9);
    EXPECT_NEAR(again.GetConnRow(0).Beta3, 1.05, 1e-12);
    ASSERT_EQ(again.GetSizeCount(), 4);
    EXPECT_NEAR(again.GetSizeRow(2).Qcor, 1.1, 1e-9);
    EXPECT_EQ(again.GetSizeRow(2).DztInSeriesIndex, 3);

    // The older holder reads the same record, the size symbols in its list.
    TObjectStream16 s16;
    RadMoveBytes(s, s16);
    TCDKGrz holder;
    holder.Load(s16);
    EXPECT_EQ(s16.GetPosition(), s16.GetSize());
    EXPECT_EQ(holder.Description, "Panel");
    EXPECT_EQ(holder.CatalogText, "");
    ASSERT_TRUE(holder.TextList.has_value());
    EXPECT_EQ(*holder.TextList, (std::vector<std::string>{"S6", "", "S10"}));
    EXPECT_NEAR(holder.A2, 0.3, 1e-9);
    EXPECT_NEAR(holder.CapacityBase, 0.5, 1e-9);
    EXPECT_NEAR(holder.KvPair[0][0], -2.5, 1e-9);
    EXPECT_EQ(holder.HeatFactors[0], 105);
    EXPECT_EQ(holder.KvFactors[2], 80);
    EXPECT_EQ(holder.ValveSizeMask, 0b11u);
    EXPECT_EQ(holder.ResistanceSymbol, "DZT");
    ASSERT_EQ(holder.Rows.size(), 4u);
    EXPECT_EQ(holder.Rows[3].Count, 10);
    EXPECT_NEAR(holder.Rows[2].OutputFactor, 1.1, 1e-9);
}

TEST(RadiatorItems, OlderSizeCountBeyondTheBytesEndsTheItem)
{
    auto r = RadReadOlder(*RadTestOlder({4, 6}));
    TObjectStream s;
    r->Store16(s);
    // The size header sits 26 bytes from the end: three words, two rows of ten bytes.
    s.SetPosition(s.GetSize() - 26);
    WriteBlockHeader(s, 30000, 10);
    s.SetPosition(0);
    TCatRadiatorItem bounded(s, TLoad16{});
    EXPECT_EQ(bounded.GetSizeCount(), 2);
}

TEST(RadiatorOutput, OutputOfTheSizes)
{
    auto r = RadTestRadiator({4, 6, 8, 10, 12, 14});
    const double expected[] = {428.55, 635.05, 836.58, 1033.28, 1225.30, 1412.77};
    for (int32_t i = 0; i < 6; ++i) EXPECT_NEAR(r->GetOutput(i, 75, 20, 0.05, 1), expected[i], 0.01) << i;
    EXPECT_EQ(r->GetOutput(0, 20, 20, 0.05, 1), 0);
    EXPECT_THROW(r->GetOutput(6, 75, 20, 0.05, 1), EListError);
    r->GetSizeRow(0).Qcor = 2;
    EXPECT_GT(r->GetOutput(0, 75, 20, 0.05, 1), expected[1]);
}

TEST(RadiatorOutput, SelectSizeTakesTheSmallestThatCovers)
{
    auto r = RadTestRadiator({4, 6, 8, 10, 12, 14});
    struct Case {
        double Qreq;
        double Lmax;
        int32_t Nel;
        uint8_t Status;
    };
    const Case cases[] = {
        {1000, 0, 10, rssFound},
        {1050, 0, 10, rssFound},  // 17 W short
        {1060, 0, 12, rssFound},
        {0, 0, 4, rssNoRequiredOutput},
        {1000, 0.4, 10, rssTooLong},
        {5000, 0, 14, rssTooSmall},
    };
    for (const Case& c : cases) {
        int32_t i = -1;
        double q = 0;
        uint8_t status = 99;
        EXPECT_EQ(r->SelectSize(i, q, 75, 20, 0.05, c.Qreq, 1, c.Lmax, 0, status), r.get());
        EXPECT_EQ(r->GetNel(i), c.Nel) << c.Qreq;
        EXPECT_EQ(status, c.Status) << c.Qreq;
        EXPECT_EQ(q, std::nearbyint(r->GetOutput(i, 75, 20, 0.05, 1))) << c.Qreq;
    }
    int32_t i = -1;
    double q = 0;
    uint8_t status = 99;
    r->SelectSize(i, q, 20, 20, 0.05, 1000, 1, 0, 0, status);
    EXPECT_EQ(status, rssNoTemperatureDifference);
    EXPECT_EQ(i, 0);
    EXPECT_DOUBLE_EQ(q, 0.01);
    EXPECT_THROW(RadTestRadiator({})->SelectSize(i, q, 75, 20, 0.05, 1000, 1, 0, 0, status), EListError);

    struct Cover {
        double Q, Qreq;
        bool Accepted;
    };
    const Cover covers[] = {{980, 1000, true}, {979, 1000, false}, {388, 400, true}, {387, 400, false}, {0, 0, true}};
    for (const Cover& c : covers) EXPECT_EQ(TCatRadiatorItem0::OutputCovers(c.Q, c.Qreq), c.Accepted) << c.Q;
}

TEST(RadiatorOutput, RequiredFlowGivesTheOutput)
{
    auto r = RadTestRadiator({10});
    r->A0 = 0.05;
    // Enough at the greater cooling, between the two, too little at the smaller.
    for (double qreq : {300.0, 600.0, 1500.0}) {
        double q = 0, w = 0;
        uint8_t status = 99;
        r->GetRequiredFlow(0, q, 75, 20, qreq, 1, status, w);
        EXPECT_EQ(status, rssFound) << qreq;
        EXPECT_GT(w, 0) << qreq;
        EXPECT_NEAR(q, r->GetOutput(0, 75, 20, w, 1), 1e-9) << qreq;
    }
    // Between the two coolings the flow is searched until the output meets the requirement.
    double q = 0, w = 0;
    uint8_t status = 99;
    r->GetRequiredFlow(0, q, 75, 20, 600, 1, status, w);
    EXPECT_LT(std::fabs(q - 600) / 600, 0.005);

    r->GetRequiredFlow(0, q, 20, 20, 500, 1, status, w);
    EXPECT_EQ(status, rssNoTemperatureDifference);
    EXPECT_DOUBLE_EQ(w, 500 / (4186.0 * 10));
    EXPECT_DOUBLE_EQ(q, 0.01);
    r->GetRequiredFlow(0, q, 75, 20, 0, 1, status, w);
    EXPECT_EQ(status, rssNoRequiredOutput);

    // An output that is no number ends the search instead of running for ever.
    r->A0 = std::nan("");
    r->GetRequiredFlow(0, q, 75, 20, 900, 1, status, w);
    EXPECT_TRUE(std::isnan(q));
}

TEST(RadiatorOutput, OutputAtSupplyReturnAndRoom)
{
    EXPECT_NEAR(TempDifferenceFactor(75, 65, 20, 0.3), 0.995006, 1e-6);
    EXPECT_DOUBLE_EQ(TempDifferenceFactor(75, 20, 20, 0.3), 0);
    EXPECT_NEAR(CalcRadiatorOutput(75, 65, 20, 6, 1, 0.3, 0, 0, 10, 0, 0.1), 965.246, 1e-3);
    EXPECT_NEAR(CalcRadiatorOutput(75, 65, 20, 6, 1, 0.3, 0.05, 0, 10, 0, 0.1), 791.530, 1e-3);
    struct Case {
        const char* Why;
        double C, A0, A1, N, F0;
    };
    const Case empties[] = {
        {"C not above 1e-9", 1e-9, 0, 0, 10, 0},
        {"negative area", 6, 0, 0, 10, -2},
        {"missing A1", 6, 0, EmptyReal, 10, 0},
        {"no finite output", 6, -1, -1e3, 10, 0},
    };
    for (const Case& c : empties)
        EXPECT_EQ(CalcRadiatorOutput(75, 65, 20, c.C, 1, 0.3, c.A0, c.A1, c.N, c.F0, 0.1), EmptyReal) << c.Why;
}

TEST(RadiatorSeries, HeightLimitChoosesWhereTheSearchStarts)
{
    // Only the 300 mm member covers 1000 W.
    {
        RadTestSeries s(std::array<double, 4>{6, 1, 1, 1});
        s.Series.SetTyp(2);
        int32_t i = 0;
        double q = 0;
        uint8_t status = 99;
        TCatRadiatorItem0* chosen = s.Series.SelectSize(i, q, 75, 20, 0.05, 1000, 1, 0, 0.55, status);
        EXPECT_NE(chosen, s.Members[0].get()) << "a panel series starts at the tallest height that fits";
        EXPECT_EQ(status, rssTooSmall);
        s.Series.SetTyp(6);
        chosen = s.Series.SelectSize(i, q, 75, 20, 0.05, 1000, 1, 0, 0.55, status);
        EXPECT_EQ(chosen, s.Members[0].get()) << "a towel rail starts at the first";
        EXPECT_EQ(status, rssFound);
    }
    // Only the second 500 mm member covers; the 600 mm one is never tried.
    for (const double c3 : {1.0, 60.0}) {
        RadTestSeries s(std::array<double, 4>{1, 1, 6, c3});
        s.Series.SetTyp(2);
        int32_t i = 0;
        double q = 0;
        uint8_t status = 99;
        EXPECT_EQ(s.Series.SelectSize(i, q, 75, 20, 0.05, 1000, 1, 0, 0.55, status), s.Members[2].get());
        EXPECT_EQ(status, rssFound);
        EXPECT_NEAR(q, 1033, 1);
    }
}

TEST(RadiatorSeries, NoMemberCoversAnswersTheBestCandidate)
{
    // Members 1 and 2 are tried; the first gives the most, the second is the last tried.
    RadTestSeries s(std::array<double, 4>{1, 5, 1, 1});
    s.Series.SetTyp(2);
    int32_t i = 0;
    double q = 0;
    uint8_t status = 99;
    TCatRadiatorItem0* chosen = s.Series.SelectSize(i, q, 75, 20, 0.05, 1000, 1, 0, 0.55, status);
    EXPECT_EQ(chosen, s.Members[1].get());
    EXPECT_EQ(status, rssTooSmall);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(q, std::nearbyint(s.Members[1]->GetOutput(0, 75, 20, 0.05, 1)));
}

TEST(RadiatorSeries, AnswersThroughItsMembers)
{
    RadTestSeries s(std::array<double, 4>{6, 6, 6, 6});
    s.Members[0]->GetConnRow(8).Beta3 = 1;
    s.Members[0]->Pack();
    s.Members[0]->SetDztSymbol("V1");
    EXPECT_TRUE(s.Series.GetIsSeries());
    EXPECT_EQ(s.Series.GetDefConn(), 8);
    EXPECT_EQ(s.Series.GetDztSymbol(), "V1");
    EXPECT_NEAR(s.Series.GetMinHeight(), 0.3, 1e-12);
    EXPECT_NEAR(s.Series.GetMaxHeight(), 0.6, 1e-12);
    EXPECT_NEAR(s.Series.GetLength(0), 0.5, 1e-12);
    EXPECT_TRUE(s.Series.HasSize(0));
    EXPECT_FALSE(s.Series.HasSize(10));
}

TEST(RadiatorItems, TheUnitRegistersBothKindsAndTheFileSignatures)
{
    InitCatRadiatorsUnit();
    ASSERT_NE(RadiatorFileVerInfo(), nullptr);
    EXPECT_EQ(RadiatorFileVerInfo()->Signatures[0], "TDQCDRAD1.61");
    EXPECT_EQ(RadiatorFileVerInfo()->Signatures[1], "TDQCDRAD1.60");
    ASSERT_NE(RadiatorFileVerInfo()->OlderSet, nullptr);
    EXPECT_EQ(RadiatorFileVerInfo()->OlderSet->Signatures[0], "TDQDKGRZ3.00");

    RadTestSeries s(std::array<double, 4>{6, 6, 6, 6});
    s.Series.SetProdSymbol("SER");
    for (const bool older : {false, true}) {
        TObjectStream st;
        older ? st.Put16(*s.Members[0]) : st.Put(*s.Members[0]);
        older ? st.Put16(s.Series) : st.Put(s.Series);
        st.SetPosition(0);
        auto radiator = older ? st.Get16() : st.Get();
        auto series = older ? st.Get16() : st.Get();
        ASSERT_NE(dynamic_cast<TCatRadiatorItem*>(radiator.get()), nullptr) << older;
        auto* back = dynamic_cast<TCatRadiatorsSeriesItem*>(series.get());
        ASSERT_NE(back, nullptr) << older;
        ASSERT_EQ(back->GetSubItemCount(), 4) << older;
        EXPECT_EQ(Trim(back->GetMember(3)->GetProdSymbol()), "M3") << older;
    }
    DoneCatRadiatorsUnit();
    EXPECT_NE(RadiatorFileVerInfo(), nullptr) << "the start-up module still holds the unit";
}

TEST(RadiatorItems, SearchLooksAtTheValveAndTheCatalogNumbers)
{
    auto r = RadTestRadiator({4, 10});
    r->SetDztSymbol("V-15");
    r->CatSymbolTemplate = "R-%N3";
    struct Case {
        const char* Word;
        uint64_t Fields;
        bool Found;
    };
    const Case cases[] = {
        {"V-15", 1u << 20, true},
        {"V-15", 1, false},  // the symbol field alone
        {"R-010", 1u << 3, true},
        {"R-011", 1u << 3, false},
        {"R-010", 1u << 20, false},
        {"R1", 1, true},
    };
    for (const Case& c : cases) EXPECT_EQ(r->MatchesText(c.Word, 0, c.Fields), c.Found) << c.Word << " " << c.Fields;
}

TEST(RadiatorItems, CopyIntoAnotherKindIsRefused)
{
    auto r = RadTestRadiator({4});
    TStreamableObject* target = new TCatRadiatorsSeriesItem;
    EXPECT_THROW(r->GetCopy(target), EObjectStream);
    delete target;
}
