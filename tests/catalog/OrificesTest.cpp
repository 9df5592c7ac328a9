// Orifices: the plate loss, the plate chosen for the most closed and the realised loss, the
// item's options and both record forms.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "datafw/CustomCat.h"
#include "catalogs/CatDzt.h"
#include "catalogs/CatPipeItem.h"
#include "catalogs/DztOrifices.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/ObjStream.h"

namespace {

TOrificeItem* OrificeRow(TCatDztOrificeItem& Item, double Bore)
{
    auto* row = new TOrificeItem;
    row->Dins = Bore;
    Item.PutOrificeRow(Item.GetDnCount(), row);
    return row;
}

// A steel series with one 21.6 mm bore whose fittings catalog holds the orifice.
struct OrificeOnPipe {
    TCatPipeItem Pipe;
    TCatDztOrificeItem* Orifice = new TCatDztOrificeItem;
    OrificeOnPipe()
    {
        Pipe.InsertDn(0, new TPipeDnItem(20, 0.0269, 0.0216));
        Orifice->SetProdSymbol("KRYZA");
        Pipe.GetFittingsCat()->AddItem(Orifice, true);
    }
};

}  // namespace

TEST(Orifices, PlateLossAtTheFlow)
{
    EXPECT_NEAR(OrificePlateLoss(0.01, 0.0216, 1), 10925.45, 0.01);
    EXPECT_NEAR(OrificePlateLoss(0.01, 0.0216, 2), 43695.75, 0.01);

    OrificeOnPipe o;
    ASSERT_EQ(o.Orifice->GetOwnerPipe(), &o.Pipe);
    OrificeRow(*o.Orifice, 0.01);
    EXPECT_EQ(o.Orifice->GetdPFullOpen(0, 0, 1), 0);
    EXPECT_NEAR(o.Orifice->GetdPMostClosed(0, 0, 1, 0, 0), 10925.45, 0.01);
    EXPECT_TRUE(IsEmptyReal(o.Orifice->GetdPMostClosed(1, 0, 1, 0, 0))) << "no such DN row";
    EXPECT_TRUE(IsEmptyReal(o.Orifice->GetdPRealised(1, 0, 100, 1, 0)));
}

TEST(Orifices, RealisedLossWalksThePlatesFromTheLast)
{
    OrificeOnPipe o;
    EXPECT_TRUE(IsEmptyReal(o.Orifice->GetdPRealised(0, 0, 100, 1, 0))) << "no plates";
    OrificeRow(*o.Orifice, 0.008);
    OrificeRow(*o.Orifice, 0.012);
    OrificeRow(*o.Orifice, 0.025);  // not smaller than the pipe: no loss
    const double small = OrificePlateLoss(0.008, 0.0216, 1);
    const double middle = OrificePlateLoss(0.012, 0.0216, 1);
    struct Case {
        const char* Label;
        double Required, Loss;
    };
    for (const Case& c : {Case{"the wide plate is enough for nothing", 0, 0},
                          Case{"the middle plate reaches it", middle - 1, middle},
                          Case{"only the smallest reaches it", middle + 1, small},
                          Case{"none reaches it: the first plate's loss", small * 2, small}}) {
        SCOPED_TRACE(c.Label);
        EXPECT_NEAR(o.Orifice->GetdPRealised(0, 0, c.Required, 1, 0), c.Loss, 1e-9);
    }
}

TEST(Orifices, MostClosedTakesTheFirstSelectablePlate)
{
    OrificeOnPipe o;
    TOrificeItem* first = OrificeRow(*o.Orifice, 0.008);
    OrificeRow(*o.Orifice, 0.012);
    EXPECT_NEAR(o.Orifice->GetdPMostClosed(0, 0, 1, 0, 0), OrificePlateLoss(0.008, 0.0216, 1), 1e-9);
    first->SetRemoved(true);
    EXPECT_NEAR(o.Orifice->GetdPMostClosed(0, 0, 1, 0, 0), OrificePlateLoss(0.012, 0.0216, 1), 1e-9);
    o.Orifice->GetOrificeRow(1)->SetRemoved(true);
    EXPECT_NEAR(o.Orifice->GetdPMostClosed(0, 0, 1, 0, 0), OrificePlateLoss(0.008, 0.0216, 1), 1e-9)
        << "no selectable plate: the first";
}

TEST(Orifices, WithoutAnOwningSeriesThereIsNoPipeDiameter)
{
    TCatDztOrificeItem item;
    OrificeRow(item, 0.01);
    EXPECT_EQ(item.GetOwnerPipe(), nullptr);
    EXPECT_TRUE(IsEmptyReal(item.GetdPMostClosed(0, 0, 1, 0, 0)));
    EXPECT_TRUE(IsEmptyReal(item.GetdPRealised(0, 0, 100, 1, 0)));
}

TEST(Orifices, OptionsTypeRowsAndPack)
{
    TCatDztOrificeItem item;
    EXPECT_EQ(item.GetTyp(), 105);
    EXPECT_EQ(item.GetOptions(), coCHSupply | coCHReturn | coDNDown | coNeedMatInfo | coInsertInRes | coDNUp);
    EXPECT_EQ(item.GetOptions2(), coH2OCW | coH2OHW | coH2OCyr | coGlicolEtyl | coGlicolProp);
    EXPECT_EQ(item.GetDnSet(), AllDnIndexes);

    TOrificeItem* a = OrificeRow(item, 0.01);
    a->SetCatSymbol("K-10");
    a->SetItemPrice(3);
    auto* b = new TOrificeItem;
    b->Dins = 0.005;
    item.PutOrificeRow(0, b);  // moves the others one place back
    item.PutOrificeRow(1, new TOrificeItem);
    ASSERT_EQ(item.GetDnCount(), 3);
    EXPECT_EQ(item.GetOrificeRow(0), b);
    EXPECT_FALSE(item.GetOrificeRow(1)->IsSelectable()) << "no bore";
    std::string symbol;
    item.GetDnCatSymbol(2, symbol);
    EXPECT_EQ(symbol, "K-10");
    EXPECT_DOUBLE_EQ(item.GetDnPrice(2), 3);
    item.GetDnCatSymbol(9, symbol);
    EXPECT_EQ(symbol, "");

    item.SetTyp(11);
    item.Pack();
    EXPECT_EQ(item.GetTyp(), 105);
    EXPECT_TRUE(item.HasOption(coCHSupplyOrReturn | coNeedMatInfo));
    ASSERT_EQ(item.GetDnCount(), 2) << "the empty row is dropped";
    EXPECT_EQ(item.GetOrificeRow(1), a);
    item.DeleteOrificeRow(0);
    item.DeleteOrificeRow(5);
    EXPECT_EQ(item.GetDnCount(), 1);
    EXPECT_DOUBLE_EQ(a->GetDinsmm(), 10);
    a->SetDinsmm(EmptyReal);
    EXPECT_TRUE(IsEmptyReal(a->Dins));
}

TEST(Orifices, RecordsKeepTheBoresAndReadAsOrifices)
{
    InitCatDztUnit();
    TCatDztOrificeItem item;
    item.SetProdSymbol("KRYZA");
    OrificeRow(item, 0.0075)->SetCatSymbol("K-7.5");
    OrificeRow(item, 0.012);

    TObjectStream s;
    s.Put(item);
    s.SetPosition(0);
    std::unique_ptr<TStreamableObject> obj = s.Get();
    auto* back = dynamic_cast<TCatDztOrificeItem*>(obj.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    ASSERT_EQ(back->GetDnCount(), 2);
    EXPECT_DOUBLE_EQ(back->GetOrificeRow(0)->Dins, 0.0075);
    EXPECT_EQ(back->GetOrificeRow(0)->GetCatSymbol(), "K-7.5");
    EXPECT_EQ(back->GetOrificeRow(0)->Owner, back);

    // A record whose stored type is another reads as an orifice.
    item.SetTyp(11);
    TObjectStream t;
    item.Store(t);
    t.SetPosition(0);
    TCatDztOrificeItem retyped(t);
    EXPECT_EQ(retyped.GetTyp(), 105);

    // The older record holds the bores in mm after a block header of 6-byte records.
    TObjectStream o;
    item.Store16(o);
    TObjectStream common;
    item.TCatDztItem::Store16(common);
    std::vector<uint8_t> bytes(static_cast<size_t>(o.GetSize()));
    o.SetPosition(0);
    o.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    ASSERT_EQ(bytes.size(), static_cast<size_t>(common.GetSize()) + 6 + 2 * 6);
    const uint8_t* tail = bytes.data() + common.GetSize();
    EXPECT_EQ(tail[0] | tail[1] << 8, 2);
    EXPECT_EQ(tail[2] | tail[3] << 8, 2);
    EXPECT_EQ(tail[4] | tail[5] << 8, 6);
    EXPECT_NEAR(Real48ToDouble(tail + 6), 7.5, 1e-9);
    EXPECT_NEAR(Real48ToDouble(tail + 12), 12, 1e-9);
    o.SetPosition(0);
    TCatDztOrificeItem older(o, TLoad16{});
    EXPECT_EQ(o.GetPosition(), o.GetSize());
    EXPECT_EQ(older.GetTyp(), 105);
    ASSERT_EQ(older.GetDnCount(), 2);
    EXPECT_NEAR(older.GetOrificeRow(0)->Dins, 0.0075, 1e-12);
    EXPECT_TRUE(older.HasOption(coCHSupply | coCHReturn | coDNDown | coDNUp));
    EXPECT_TRUE(older.HasOption2(coH2OCW | coH2OHW | coH2OCyr | coGlicolEtyl | coGlicolProp));
    DoneCatDztUnit();
}
