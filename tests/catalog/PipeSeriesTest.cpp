// Pipe series: the DN rows and their velocity limits, the size texts, the hydraulic and heat
// formulas, both record forms, and the fittings catalog a series keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ErrorsWriter.h"
#include "foundation/HeatCarrier.h"
#include "datafw/CustomCat.h"
#include "catalogs/CatDzt.h"
#include "catalogs/CatPipeItem.h"
#include "catalogs/DztKinds.h"
#include "CatalogRecordBytes.h"
#include "foundation/EmptyValues.h"
#include "foundation/FileVerInfo.h"
#include "foundation/Formatting.h"
#include "foundation/ObjStream.h"
#include "platform/rtl/Exceptions.h"

namespace {

struct PipeSeriesUnits {
    PipeSeriesUnits()
    {
        InitCatDztUnit();
        InitCatPipeUnit();
    }
    ~PipeSeriesUnits()
    {
        DoneCatPipeUnit();
        DoneCatDztUnit();
    }
};

std::unique_ptr<TCatPipeItem> PipeSeries(int32_t Typ, std::initializer_list<TPipeDnItem> Rows)
{
    auto pipe = std::make_unique<TCatPipeItem>();
    pipe->SetTyp(Typ);
    for (const TPipeDnItem& r : Rows) pipe->InsertDn(pipe->DnCount(), new TPipeDnItem(r.Dnom, r.Dout, r.Dins));
    return pipe;
}

using PipeRecord = EqRecord;

std::vector<uint8_t> PipeBytes(TObjectStream& S) { return EqStreamBytes(S); }

TCatDztKvItem* PipeFitting(TCatPipeItem& Pipe, const std::string& Symbol, int32_t Typ, const std::string& Description)
{
    auto* f = new TCatDztKvItem;
    f->SetProdSymbol(Symbol);
    f->SetTyp(Typ);
    f->SetDescription(Description);
    Pipe.GetFittingsCat()->AddItem(f, false);
    return f;
}

}  // namespace

TEST(PipeSeries, VelocityLimitsFollowTheSeriesKindWhenNoneIsStored)
{
    struct Case {
        const char* Label;
        int32_t Typ;
        double Dins;
        double WminCH, WmaxCH, WminH2O, WmaxH2O;
    };
    const Case cases[] = {
        {"copper below 30 mm", ptCopper, 0.02, 0.02, 0.3, 0.2, 1.5},
        {"copper from 30 mm", ptCopper, 0.032, 0.032, 0.5, 0.2, 1.5},
        {"steel", ptSteel, 0.0216, 0.0216, 0.216, 0.2, 1.5},
        {"steel from 50 mm", ptSteel, 0.0545, 0.0545, 0.545, 0.2, 1.0},
        {"plastic below 40 mm", ptPlastic, 0.0204, 0.0204, 0.204, 0.2, 2.0},
        {"plastic from 40 mm", ptPlastic, 0.0408, 0.0408, 0.408, 0.2, 1.5},
        {"other kind", ptOther, 0.8, 0.5, 8.0, 0.2, 1.0},  // the minimum is held at 0.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        auto pipe = PipeSeries(c.Typ, {{20, c.Dins + 0.002, c.Dins}});
        const TPipeDnItem& row = *pipe->DnItem(0);
        EXPECT_DOUBLE_EQ(row.GetWminCH(), c.WminCH);
        EXPECT_DOUBLE_EQ(row.GetWmaxCH(), c.WmaxCH);
        EXPECT_DOUBLE_EQ(row.GetWminH2O(), c.WminH2O);
        EXPECT_DOUBLE_EQ(row.GetWmaxH2O(), c.WmaxH2O);
        EXPECT_DOUBLE_EQ(row.GetWminCyr(), 0.2);
        EXPECT_DOUBLE_EQ(row.GetWmaxCyr(), 1.0);
        EXPECT_EQ(row.GetRmaxH2O(), 3500);
        EXPECT_EQ(row.GetRmaxCyr(), 500);
    }

    auto pipe = PipeSeries(ptSteel, {{20, 0.0269, 0.0216}, {25, EmptyReal, EmptyReal}});
    TPipeDnItem& row = *pipe->DnItem(0);
    row.D_WminCH = 0.8;
    row.D_WmaxH2O = 0.7;
    row.D_RmaxCyr = 250;
    EXPECT_DOUBLE_EQ(row.GetWminCH(), 0.5) << "a stored minimum is held at 0.5 too";
    EXPECT_DOUBLE_EQ(row.GetWmaxH2O(), 0.7);
    EXPECT_EQ(row.GetRmaxCyr(), 250);
    // Without a bore the defaults that depend on it are empty.
    const TPipeDnItem& bare = *pipe->DnItem(1);
    EXPECT_TRUE(IsEmptyReal(bare.GetWminCH()));
    EXPECT_TRUE(IsEmptyReal(bare.GetWmaxCH()));
    EXPECT_TRUE(IsEmptyReal(bare.GetWminH2O()));
    EXPECT_TRUE(IsEmptyReal(bare.GetWmaxH2O()));
}

TEST(PipeSeries, RowQueriesSizeTextsAndDerivedValues)
{
    auto steel = PipeSeries(ptSteel, {{15, 0.0213, 0.0173}, {20, 0.0269, 0.0216}, {25, 0.0337, 0.0273}});
    EXPECT_EQ(steel->DnIndexOf(20), 1);
    EXPECT_EQ(steel->DnIndexOf(0), 255);
    EXPECT_EQ(steel->DnIndexOf(32), 255);
    EXPECT_EQ(steel->DnIndexOf(EmptyInt), 255);
    EXPECT_EQ(steel->DnOfIndex(3), EmptyInt);
    EXPECT_TRUE(IsEmptyReal(steel->ZetaFromKv(3, 5)));
    EXPECT_DOUBLE_EQ(steel->KvFromZeta(0, 0), 1000000);
    EXPECT_DOUBLE_EQ(steel->ZetaFromKv(0, 1000000), 0);
    std::string text = "old";
    steel->DnText(3, true, text);
    EXPECT_EQ(text, "");
    steel->DnText(1, true, text);
    EXPECT_EQ(text, "20") << "a steel series shows no wall";

    auto plastic = PipeSeries(ptPlastic, {{16, 0.016, 0.012}, {20, 0.020, 0.0162}});
    plastic->DnText(0, true, text);
    EXPECT_EQ(text, "16x2");
    plastic->DnText(1, true, text);
    EXPECT_EQ(text, "20x1.9");
    plastic->DnText(0, false, text);
    EXPECT_EQ(text, "16");
    EXPECT_EQ(plastic->DnItem(0)->GetSize(), "16x2");
    // With the DN taken as the outer diameter the wall follows the DN, not the stored outside.
    plastic->DnItem(1)->Dout = 0.025;
    plastic->SetPipeFlag(ppG_DN_DW, true);
    plastic->DnText(1, true, text);
    EXPECT_EQ(text, "20x1.9");

    TPipeDnItem& row = *plastic->DnItem(0);
    EXPECT_DOUBLE_EQ(row.GetDoutmm(), 16);
    row.SetDinsmm(EmptyReal);
    EXPECT_TRUE(IsEmptyReal(row.Dins));
    EXPECT_TRUE(IsEmptyReal(row.GetCapacityL()));
    row.SetDinsmm(12);
    EXPECT_NEAR(row.GetCapacityL(), 0.113097, 1e-6);
    EXPECT_TRUE(IsEmptyReal(row.GetWeight())) << "no density";
    plastic->Ro = 950;
    EXPECT_NEAR(row.GetWeight(), std::acos(-1.0) * (0.016 * 0.016 - 0.012 * 0.012) / 4 * 950, 1e-12);
    row.LRollMax = 200;
    EXPECT_DOUBLE_EQ(row.GetLOPMax(), 200);
    row.LBarMax = 6;
    EXPECT_DOUBLE_EQ(row.GetLMax(), 200);
    row.D_LOPMax = 80;
    EXPECT_DOUBLE_EQ(row.GetLOPMax(), 80);
    row.SetAddLayType(EmptyInt);
    EXPECT_EQ(row.AddLayType, 255);
    EXPECT_EQ(row.GetAddLayType(), EmptyInt);
}

TEST(PipeSeries, HydraulicsOfWaterAt65Degrees)
{
    ASSERT_NEAR(HeatCarrierDensity(65), 980.3185, 1e-3);
    ASSERT_NEAR(HeatCarrierViscosity(65), 4.36487e-7, 1e-11);
    auto pipe = PipeSeries(ptSteel, {{20, 0.025, 0.02}});
    pipe->BetaConn = 1;
    const double q = 0.0002, k = 1e-5;
    const double v = pipe->Velocity(0, q, 0);
    EXPECT_NEAR(v, 0.636620, 1e-6);
    EXPECT_NEAR(v * 0.02 / HeatCarrierViscosity(65), 29170.16, 0.01);
    EXPECT_NEAR(pipe->FrictionFactor(0, v, 65, k), 0.0249140, 1e-7);
    EXPECT_NEAR(pipe->DynamicPressure(0, q, 65, 0), 198.654, 1e-3);
    EXPECT_NEAR(pipe->UnitPressureLoss(0, q, 65, k, 0), 247.463, 1e-3);
    EXPECT_NEAR(pipe->PressureLoss(0, q, 65, 10, 1e6, k, 0), 2474.63, 0.01);
    pipe->BetaConn = 1.1;
    EXPECT_NEAR(pipe->UnitPressureLoss(0, q, 65, k, 0), 272.210, 1e-3);

    // A scale layer narrows the bore for the velocity: 1 mm on each side of a 20 mm bore.
    EXPECT_NEAR(pipe->Velocity(0, q, 0.001), 4 * q / (std::acos(-1.0) * 0.018 * 0.018), 1e-12);
    // The Kv part alone: 1 m3/h (1/3600 m3/s) through Kv 1 loses 1 bar.
    EXPECT_NEAR(pipe->PressureLoss(0, 1.0 / 3600, 65, 0, 1, k, 0), 100000, 1e-6);
    for (double zero : {pipe->Velocity(0, 0, 0), pipe->DynamicPressure(0, 0, 65, 0),
                        pipe->UnitPressureLoss(0, 0, 65, k, 0), pipe->PressureLoss(0, 0, 65, 10, 1, k, 0),
                        pipe->FrictionFactor(0, 0, 65, k)})
        EXPECT_EQ(zero, 0);
}

TEST(PipeSeries, FrictionFactorAcrossTheFlowRegimes)
{
    auto pipe = PipeSeries(ptSteel, {{20, 0.025, 0.02}});
    const double nu = HeatCarrierViscosity(65);
    auto atRe = [&](double Re, double R) { return pipe->FrictionFactor(0, Re * nu / 0.02, 65, R * 0.02); };
    EXPECT_NEAR(atRe(2300, 0.002), 64.0 / 2300, 1e-12) << "laminar up to 2300";
    EXPECT_NEAR(atRe(3000, 0.002), 0.0328643, 1e-7) << "the blend between 2300 and 4000";
    EXPECT_NEAR(atRe(4000, 0.002), ColebrookFactor(0.002, 4000), 1e-12) << "the blend's weight is 1 at 4000";
    EXPECT_NEAR(atRe(20000, 1e-4), ColebrookFactor(1e-4, 20000), 1e-12);

    // Start value and the rounds until the change is below 0.1 %.
    const double start = std::pow(1 / (-2 * std::log10(6.1 * std::pow(20000.0, -0.915) + 0.268 * 1e-4)), 2);
    EXPECT_NEAR(start, 0.0254536, 1e-7);
    double lambda = start, previous = 0;
    int rounds = 0;
    do {
        previous = lambda;
        lambda = std::pow(1 / (-2 * std::log10(2.51 / (20000 * std::sqrt(previous)) + 1e-4 / 3.72)), 2);
        ++rounds;
    } while (std::fabs(lambda - previous) / lambda >= 0.001);
    EXPECT_EQ(rounds, 3);
    EXPECT_NEAR(ColebrookFactor(1e-4, 20000), 0.0261019, 1e-7);
    EXPECT_DOUBLE_EQ(ColebrookFactor(1e-4, 20000), lambda);
    // Input that gives no finite value ends the rounds instead of looping.
    EXPECT_FALSE(std::isfinite(ColebrookFactor(-1, 20000)));
}

TEST(PipeSeries, HeatOutputOfARun)
{
    auto pipe = PipeSeries(ptSteel, {{20, 0.0269, 0.0216}});
    pipe->C1H = 8;
    pipe->C2H = 0.8;
    pipe->MH = 0.25;
    const double horizontal = pipe->HeatOutput(0, 70, 20, 0.05, 10, 0, 0);
    EXPECT_NEAR(horizontal, 569.469, 1e-3) << "no vertical part: empty C1V is not read";
    EXPECT_NEAR(pipe->HeatOutput(0, 70, 20, 0.05, 10, 0, 40), 0.6 * 569.469, 1e-3);
    EXPECT_EQ(pipe->HeatOutput(0, 70, 20, 0.05, 10, 0, 100), 0);
    EXPECT_EQ(pipe->HeatOutput(0, 70, 20, 0, 10, 0, 0), 0);
    EXPECT_EQ(pipe->HeatOutput(0, 70, 20, 0.05, 0, 0, 0), 0);
    EXPECT_EQ(pipe->HeatOutput(255, 70, 20, 0.05, 10, 0, 0), 0);
    // A run colder than its surroundings takes heat up.
    EXPECT_LT(pipe->HeatOutput(0, 5, 20, 0.05, 10, 0, 0), 0);

    pipe->C1V = 10;
    pipe->C2V = 0.8;
    pipe->MV = 0.3;
    const double vertical = pipe->HeatOutput(0, 70, 20, 0.05, 10, 10, 0);
    EXPECT_GT(vertical, horizontal);
    EXPECT_DOUBLE_EQ(pipe->HeatOutput(0, 70, 20, 0.05, 10, 25, 0), vertical) << "limited to the length";
    EXPECT_DOUBLE_EQ(pipe->HeatOutput(0, 70, 20, 0.05, 10, -10, 0), vertical);
    EXPECT_NEAR(pipe->HeatOutput(0, 70, 20, 0.05, 10, 4, 0), 0.4 * vertical + 0.6 * horizontal, 1e-9);
}

TEST(PipeSeries, CurrentRowRecordIsByteExactAndEveryFieldComesBack)
{
    TPipeDnItem row(20, 0.0269, 0.0216);
    row.SetSymbol("  DN20 ");
    row.SetCatSymbol("ST-20");
    row.DngInd = 5;
    row.ItemPrice = 12.5;
    row.D_WminCH = 0.1;
    row.D_WminH2O = 0.15;
    row.D_WmaxCH = 0.9;
    row.D_WmaxH2O = 1.2;
    row.D_WmaxH2ODIN = 2.1;
    row.D_LOPMax = 90;
    row.D_WminCyr = 0.25;
    row.D_WmaxCyr = 0.8;
    row.D_RmaxH2O = 3000;
    row.D_RmaxCyr = 400;
    row.LRollMax = 200;
    row.LBarMax = 6;
    row.RowFlags = pdNeedOrder | pdNotRecommend;
    row.AddLayType = 1;  // not stored
    row.DaddLay = 0.03;

    TObjectStream s;
    row.Store(s);
    PipeRecord want;
    want.Str("DN20");
    want.Str("ST-20");
    want.Put<uint8_t>(5);
    want.Put<int32_t>(20);
    for (double v : {0.0269, 0.0216, 12.5, 0.1, 0.15, 0.9, 1.2, 2.1, 90.0, 0.25, 0.8}) want.Put(v);
    want.Put<int32_t>(3000);
    want.Put<int32_t>(400);
    want.Put(200.0);
    want.Put(6.0);
    want.Put<uint16_t>(0x101);
    EXPECT_EQ(PipeBytes(s), want.Bytes);

    s.SetPosition(0);
    TPipeDnItem back(s);
    TObjectStream again;
    back.Store(again);
    EXPECT_EQ(PipeBytes(again), want.Bytes);
    EXPECT_EQ(back.GetSymbol(), "DN20");
    EXPECT_EQ(back.AddLayType, 255) << "the additional layer is not stored";
    EXPECT_TRUE(IsEmptyReal(back.DaddLay));
}

TEST(PipeSeries, CurrentSeriesRecordRoundTripsWithItsRowsAndFittings)
{
    PipeSeriesUnits units;
    auto pipe = PipeSeries(ptCopper, {{15, 0.015, 0.013}, {10, 0.012, 0.010}});
    pipe->SetProdSymbol("CU");
    pipe->SetFamily(" Медь ");
    pipe->SetMaterial("Cu");
    pipe->TRmax = 110;
    pipe->Pmax = 16e5;
    pipe->C1H = 8;
    pipe->k = 1e-6;
    pipe->Ro = 8900;
    pipe->BetaConn = 1.1;
    pipe->PipesConn = 6;
    pipe->DnCollarMin = 15;
    pipe->PipeFlags = ppCHInst | ppG_DN_DW;
    pipe->DnItem(0)->DngInd = 0;  // Dnom 15 with DngInd 0 reads as 1
    pipe->DnItem(1)->DngInd = 0;  // Dnom 10 keeps 0
    pipe->DnItem(0)->D_RmaxCyr = 300;
    pipe->ReservedTexts[19][3] = "kept";
    PipeFitting(*pipe, "KOLANO90", 21, "Kolano 90 stopni.");
    PipeFitting(*pipe, "REDUKCJA", 27, "Redukcja.");

    TObjectStream s;
    s.Put(*pipe);
    s.SetPosition(0);
    std::unique_ptr<TStreamableObject> obj = s.Get();
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    auto* back = dynamic_cast<TCatPipeItem*>(obj.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetProdSymbol(), "CU");
    EXPECT_EQ(back->GetFamily(), "Медь");
    EXPECT_EQ(back->GetMaterial(), "Cu");
    EXPECT_EQ(back->TRmax, 110);
    EXPECT_EQ(back->Tmax, EmptyInt);
    EXPECT_DOUBLE_EQ(back->Pmax, 16e5);
    EXPECT_DOUBLE_EQ(back->k, 1e-6);
    EXPECT_EQ(back->Ro, 8900);
    EXPECT_DOUBLE_EQ(back->BetaConn, 1.1);
    EXPECT_EQ(back->PipesConn, 6);
    EXPECT_EQ(back->DnCollarMin, 15);
    EXPECT_EQ(back->PipeFlags, ppCHInst | ppG_DN_DW);
    EXPECT_EQ(back->ReservedTexts[19][3], "kept");
    ASSERT_EQ(back->DnCount(), 2);
    EXPECT_EQ(back->DnItem(0)->Owner, back);
    EXPECT_EQ(back->DnItem(0)->DngInd, 1);
    EXPECT_EQ(back->DnItem(1)->DngInd, 0);
    EXPECT_EQ(back->DnItem(0)->D_RmaxCyr, 300);

    // The missing 45-degree elbow is made from the 90-degree one.
    TCat& fittings = *back->GetFittingsCat();
    EXPECT_EQ(fittings.OwnerItem, back);
    EXPECT_EQ(fittings.Id, 12);
    EXPECT_EQ(fittings.GetSortMode(), 0);
    ASSERT_EQ(fittings.GetCount(), 3);
    TCatItem* elbow45 = back->FindFitting("KOLANO45");
    ASSERT_NE(elbow45, nullptr);
    EXPECT_EQ(elbow45->GetDescription(), "Kolano 45 stopni.");
    EXPECT_NE(back->FindFitting("KOLANO90"), nullptr);
    EXPECT_EQ(back->GetCouplingsCat()->Id, 36);
    EXPECT_EQ(back->GetConnectionsCat()->Id, 8);
    EXPECT_EQ(back->GetSetsCat()->Id, 9);
    EXPECT_FALSE(back->GetFittingsCat()->Caption.empty());

    // A copy is deep: its rows and fittings are its own.
    TStreamableObject* copy = nullptr;
    back->GetCopy(copy);
    std::unique_ptr<TCatPipeItem> twin(static_cast<TCatPipeItem*>(copy));
    EXPECT_EQ(twin->DnItem(0)->Owner, twin.get());
    EXPECT_NE(twin->DnItem(0), back->DnItem(0));
    EXPECT_EQ(twin->GetFittingsCat()->GetCount(), 3);
    EXPECT_NE(twin->FindFitting("KOLANO45"), elbow45);
    EXPECT_EQ(twin->GetFittingsCat()->OwnerItem, twin.get());
    EXPECT_EQ(twin->ReservedTexts[19][3], "kept");
}

TEST(PipeSeries, OlderJointingWordsInBothDirections)
{
    struct Read {
        uint16_t Word;
        int32_t PipesConn;
        bool Outer;
    };
    for (const Read& r : {Read{0xFFFF, EmptyInt, false}, Read{0x4001, 2, true}, Read{0, 0, false},
                          Read{1, 2, false}, Read{2, 1, false}, Read{3, 4, false}, Read{4, 7, false},
                          Read{5, 6, false}, Read{0x4009, 9, true}}) {
        bool outer = !r.Outer;
        EXPECT_EQ(PipesConnFromOlder(r.Word, outer), r.PipesConn) << std::hex << r.Word;
        EXPECT_EQ(outer, r.Outer) << std::hex << r.Word;
    }
    const uint16_t written[] = {0, 2, 1, 1, 3, 3, 5, 4, 3, 3};
    for (int32_t conn = 0; conn < 10; ++conn) EXPECT_EQ(PipesConnToOlder(conn, false), written[conn]) << conn;
    EXPECT_EQ(PipesConnToOlder(1, true), 0x4002);
    EXPECT_EQ(PipesConnToOlder(EmptyInt, true), 0xFFFF);
    EXPECT_EQ(PipesConnToOlder(10, false), 0xFFFF);
}

TEST(PipeSeries, OlderRecordWritesItsRowsAs55BytesWithTheLimitsInUse)
{
    PipeSeriesUnits units;
    auto pipe = PipeSeries(ptCopper, {{15, 0.015, 0.013}, {70000, 0.1, 0.09}});
    pipe->SetProdSymbol("CU");
    pipe->SetFamily("Rodzina");
    pipe->k = 0.0015e-3;
    pipe->Ro = 8900;
    pipe->Lambda = 380;
    pipe->BetaConn = 1.1;
    pipe->UsedRows = 3;
    pipe->C1H = 8;
    pipe->PipesConn = 1;
    pipe->SetPipeFlag(ppG_DN_DW, true);
    pipe->SetPipeFlag(ppCHInst, true);  // the older form keeps only the outer-DN bit
    pipe->DnCollarMin = 15;
    pipe->DnItem(0)->SetCatSymbol("CU-15");
    pipe->DnItem(0)->ItemPrice = 4.5;
    pipe->DnItem(0)->DngInd = 255;

    TObjectStream s;
    pipe->Store16(s);
    TObjectStream base;
    pipe->TSDPPicCatItem::Store16(base);
    const std::vector<uint8_t> all = PipeBytes(s);
    const std::vector<uint8_t> head = PipeBytes(base);
    ASSERT_GT(all.size(), head.size());
    ASSERT_TRUE(std::equal(head.begin(), head.end(), all.begin()));

    PipeRecord want;
    want.Real48(0.0015e-3);
    want.Put<int16_t>(8900);
    want.Real48(380);
    want.Real48(1.1);
    want.Put<uint32_t>(3);
    for (double v : {EmptyReal, EmptyReal, EmptyReal, 8.0, EmptyReal, EmptyReal}) want.Real48(v);
    want.Put<uint16_t>(0x4002);
    want.Put<int16_t>(15);
    want.Str("Rodzina");
    for (uint16_t w : {2, 2, 55}) want.Put(w);
    // Row 1: no standard DN, the limits in use (copper below 30 mm: 0.013 and 0.3).
    want.Put<int16_t>(static_cast<int16_t>(0x8000));
    want.Put<int16_t>(15);
    for (double v : {0.015, 0.013, 4.5, 0.013, 0.3}) want.Real48(v);
    std::string symbol = "CU-15";
    symbol.resize(21, '\0');
    want.Bytes.insert(want.Bytes.end(), symbol.begin(), symbol.end());
    // Row 2: a DN beyond 16 bits is written as empty.
    want.Put<int16_t>(static_cast<int16_t>(0x8000));
    want.Put<int16_t>(static_cast<int16_t>(0x8000));
    for (double v : {0.1, 0.09, EmptyReal, 0.09, 0.5}) want.Real48(v);
    want.Bytes.insert(want.Bytes.end(), 21, 0);
    for (int i = 0; i < 80; ++i) want.Put<uint16_t>(0);
    const std::vector<uint8_t> tail(all.begin() + static_cast<std::ptrdiff_t>(head.size()),
                                    all.begin() + static_cast<std::ptrdiff_t>(head.size() + want.Bytes.size()));
    EXPECT_EQ(tail, want.Bytes);

    s.SetPosition(0);
    TCatPipeItem back(s, TLoad16{});
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    EXPECT_EQ(back.GetProdSymbol(), "CU") << "the symbol line's tab stays out of the symbol";
    EXPECT_EQ(back.PipesConn, 1);
    EXPECT_EQ(back.PipeFlags, ppG_DN_DW);
    EXPECT_EQ(back.DnCollarMin, 15);
    EXPECT_EQ(back.GetFamily(), "Rodzina");
    EXPECT_NEAR(back.BetaConn, 1.1, 1e-11);
    ASSERT_EQ(back.DnCount(), 2);
    TPipeDnItem& row = *back.DnItem(0);
    EXPECT_EQ(row.Owner, &back);
    EXPECT_EQ(row.DngInd, 255);
    EXPECT_EQ(row.Dnom, 15);
    EXPECT_EQ(row.GetCatSymbol(), "CU-15");
    EXPECT_NEAR(row.D_WminCH, 0.013, 1e-12) << "the default came back as a stored number";
    EXPECT_NEAR(row.D_WmaxCH, 0.3, 1e-12);
    EXPECT_EQ(back.DnItem(1)->Dnom, EmptyInt);
    EXPECT_TRUE(IsEmptyReal(back.DnItem(1)->D_WmaxH2O));
}

TEST(PipeSeries, OlderRecordWithACountBeyondItsBytesRaisesWithoutReadingPastTheEnd)
{
    PipeSeriesUnits units;
    auto pipe = PipeSeries(ptSteel, {{15, 0.0213, 0.0173}});
    TObjectStream s;
    pipe->Store16(s);
    const std::vector<uint8_t> bytes = PipeBytes(s);
    TObjectStream base;
    pipe->TSDPPicCatItem::Store16(base);
    // The DN block header follows the base, the reals, the mask, the words and the family.
    const size_t header = static_cast<size_t>(base.GetSize()) + 6 + 2 + 6 + 6 + 4 + 36 + 2 + 2 + 2;
    std::vector<uint8_t> bad(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(header + 6 + 55));
    bad[header] = bad[header + 2] = 0xFF;
    bad[header + 1] = bad[header + 3] = 0x7F;  // 32767 rows announced, one there
    TObjectStream t;
    t.Write(bad.data(), static_cast<int32_t>(bad.size()));
    t.SetPosition(0);
    // The record ends early: the catalog loader skips it.
    EXPECT_THROW({ TCatPipeItem item(t, TLoad16{}); }, Exception);
}

TEST(PipeSeries, JoiningTheCatalogFindsReducerAndExpanderOrReportsThem)
{
    PipeSeriesUnits units;
    TErrorsListWriter writer;
    TCustomErrorsWriter* previous = SetErrorsWriter(&writer);
    TCat catalog(nullptr);
    auto* pipe = PipeSeries(ptSteel, {{15, 0.0213, 0.0173}, {20, 0.0269, 0.0216}}).release();
    pipe->SetProdSymbol("ST");
    pipe->DnCollarMin = 20;
    TCatItem* reducer = PipeFitting(*pipe, "REDUKCJA", 27, "Redukcja.");
    PipeFitting(*pipe, "ŁUK90", 22, "Łuk.");
    PipeFitting(*pipe, "CZWP", 1, "Czwórnik.");
    catalog.AddItem(pipe, true);
    SetErrorsWriter(previous);

    EXPECT_EQ(pipe->Reducer, reducer);
    EXPECT_EQ(pipe->Expander, nullptr);
    ASSERT_EQ(writer.Count(), 1) << "told twice by the catalog, reported once";
    EXPECT_EQ(writer.Items(0).Code, 198458);
    EXPECT_TRUE(pipe->HasLuk90);
    EXPECT_TRUE(pipe->HasCZWP);
    EXPECT_FALSE(pipe->HasLuk45);
    EXPECT_FALSE(pipe->HasKolano90);
    EXPECT_EQ(pipe->FlangedDnIndex, 1);
    EXPECT_EQ(pipe->GetFittingsCat()->OwnerItem, pipe);
    EXPECT_EQ(pipe->FindSubItem("REDUKCJA"), reducer);

    // Without either fitting both entries are written, with the series' symbol.
    writer.Clear();
    previous = SetErrorsWriter(&writer);
    auto bare = PipeSeries(ptSteel, {});
    bare->SetProdSymbol("PE");
    bare->SetCat(&catalog);
    SetErrorsWriter(previous);
    ASSERT_EQ(writer.Count(), 2);
    EXPECT_EQ(writer.Items(0).Code, 198457);
    EXPECT_EQ(writer.Items(1).Code, 198458);
    std::string text;
    writer.Items(0).GetText(text);
    EXPECT_NE(text.find("PE"), std::string::npos) << text;
}

TEST(PipeSeries, PackDropsEmptyRowsAndRebuildsTheUsedRowsMask)
{
    auto pipe = PipeSeries(ptSteel, {{15, 0.0213, 0.0173}});
    pipe->InsertDn(0, new TPipeDnItem);
    for (int i = 0; i < 32; ++i) pipe->InsertDn(pipe->DnCount(), new TPipeDnItem(100 + i, 0.1, 0.09));
    EXPECT_TRUE(pipe->DnItem(0)->IsEmpty());
    pipe->UsedRows = 0xFFFFFFFF;
    pipe->Pack();
    ASSERT_EQ(pipe->DnCount(), 33);
    EXPECT_EQ(pipe->DnOfIndex(0), 15);
    EXPECT_EQ(pipe->UsedRows, 0xFFFFFFFFu) << "row 32 sets bit 0 again";
    pipe->DeleteDn(32);
    pipe->DeleteDn(40);
    EXPECT_EQ(pipe->DnCount(), 32);
}

TEST(PipeSeries, TheUnitRegistersTheSeriesAndNamesTheFileSignatures)
{
    PipeSeriesUnits units;
    ASSERT_NE(PipeFileVerInfo(), nullptr);
    EXPECT_EQ(PipeFileVerInfo()->Signatures[0], "TDQCDPIP1.61");
    EXPECT_EQ(PipeFileVerInfo()->Signatures[1], "TDQCDPIP1.60");
}
