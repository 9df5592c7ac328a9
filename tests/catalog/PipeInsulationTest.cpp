// Pipe insulation products: the size texts, which pipes an item fits, and the stored record.
#include <gtest/gtest.h>

#include <memory>

#include "datafw/CustomCat.h"
#include "catalogs/CatInsulations.h"
#include "foundation/EmptyValues.h"
#include "foundation/FileVerInfo.h"
#include "foundation/ObjStream.h"

namespace {

TInsulDnItem* InsulSize(double DinsMm, double G1Mm, double G2Mm)
{
    auto* size = new TInsulDnItem;
    if (DinsMm >= 0) size->SetDinsmm(DinsMm);
    if (G1Mm >= 0) size->G1 = G1Mm / 1000;
    if (G2Mm >= 0) size->G2 = G2Mm / 1000;
    return size;
}

}  // namespace

TEST(PipeInsulation, SizeTextsAndWhichPipesAnItemFits)
{
    struct Case {
        double Dins, G1, G2;
        const char* Text;
    };
    for (const Case c : {Case{22, 9, 4, "22x13"}, Case{-1, 20, -1, "20"}, Case{18, 6.5, -1, "18x6.5"}, Case{-1, -1, -1, "0"}}) {
        std::unique_ptr<TInsulDnItem> size(InsulSize(c.Dins, c.G1, c.G2));
        EXPECT_EQ(size->GetSize(), c.Text);
    }

    TCatInsulItem shells;
    shells.SetTyp(insShell);
    EXPECT_FALSE(shells.AnyDiAvaiable()) << "no sizes";
    shells.InsertSize(0, InsulSize(-1, 20, -1));
    EXPECT_TRUE(shells.AnyDiAvaiable());
    shells.GetSizeRow(0)->SetDinsmm(22);
    EXPECT_FALSE(shells.AnyDiAvaiable());
    TCatInsulItem mat;
    mat.SetTyp(insMat);
    EXPECT_TRUE(mat.AnyDiAvaiable());
}

TEST(PipeInsulation, AnItemKeepsEveryFieldThroughItsRecordAndCopy)
{
    TCatInsulItem item;
    item.SetSymbol("INS-1");
    for (int l = 0; l < 3; ++l) {
        for (int k = 0; k < 3; ++k) item.A[l][k] = 0.03 + l + k / 10.0;
        item.Ro[l] = 30 + l;
        item.SetMaterial(l + 1, "  foam " + std::to_string(l) + " ");
    }
    item.TRmax = 105;
    item.Tmax = 120;
    item.TRmin = -40;
    item.Tmin = -50;
    item.InstFlags = piCHInst | piFloorInst;
    TInsulDnItem* size = InsulSize(28, 9, 4);
    size->G3 = 0.002;
    size->SetSymbol(" S28 ");
    size->SetCatSymbol(" 1234 ");
    size->ItemPrice = 3.5;
    size->LRollMax = 10;
    size->LBarMax = 2;
    size->Flags = ifNeedOrder | ifNotRecommend;
    item.InsertSize(0, size);
    item.InsertSize(1, new TInsulDnItem);

    TObjectStream s;
    item.Store(s);
    s.SetPosition(0);
    TCatInsulItem back(s);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    TStreamableObject* copied = nullptr;
    item.GetCopy(copied);
    std::unique_ptr<TStreamableObject> copy(copied);
    for (TCatInsulItem* b : {&back, static_cast<TCatInsulItem*>(copy.get())}) {
        for (int l = 0; l < 3; ++l) {
            for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(b->A[l][k], item.A[l][k]);
            EXPECT_DOUBLE_EQ(b->Ro[l], item.Ro[l]);
            EXPECT_EQ(b->GetMaterial(l + 1), "foam " + std::to_string(l));
        }
        EXPECT_EQ(b->TRmax, 105);
        EXPECT_EQ(b->Tmax, 120);
        EXPECT_EQ(b->TRmin, -40);
        EXPECT_EQ(b->Tmin, -50);
        EXPECT_EQ(b->InstFlags, piCHInst | piFloorInst);
        ASSERT_EQ(b->GetSizeCount(), 2);
        TInsulDnItem& r = *b->GetSizeRow(0);
        EXPECT_EQ(r.GetSymbol(), "S28");
        EXPECT_EQ(r.GetCatSymbol(), "1234");
        EXPECT_DOUBLE_EQ(r.Dins, 0.028);
        EXPECT_DOUBLE_EQ(r.G3, 0.002);
        EXPECT_DOUBLE_EQ(r.ItemPrice, 3.5);
        EXPECT_DOUBLE_EQ(r.LRollMax, 10);
        EXPECT_DOUBLE_EQ(r.LBarMax, 2);
        EXPECT_EQ(r.Flags, ifNeedOrder | ifNotRecommend);
        EXPECT_NE(b->GetSizeRow(0), item.GetSizeRow(0));
    }
    back.Pack();
    EXPECT_EQ(back.GetSizeCount(), 1) << "an empty size goes on packing";

    // A count beyond the stored sizes raises instead of reading past the record.
    TObjectStream cut;
    item.Store(cut);
    const int64_t whole = cut.GetSize();
    TObjectStream t;
    std::string bytes(static_cast<size_t>(whole - 10), '\0');
    cut.SetPosition(0);
    cut.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    t.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    t.SetPosition(0);
    EXPECT_ANY_THROW(TCatInsulItem{t});
}

TEST(PipeInsulation, TheUnitRegistersTheItemAndNamesTheFileSignatures)
{
    InitCatInsulationsUnit();
    ASSERT_NE(InsulFileVerInfo(), nullptr);
    EXPECT_EQ(InsulFileVerInfo()->Signatures[0], "TDQCDINS1.61");
    EXPECT_EQ(InsulFileVerInfo()->Signatures[1], "TDQCDINS1.60");
    TCatInsulItem item;
    item.InsertSize(0, InsulSize(15, 9, -1));
    TObjectStream s;
    s.Put(item);
    s.SetPosition(0);
    auto back = s.Get();
    auto* insul = dynamic_cast<TCatInsulItem*>(back.get());
    ASSERT_NE(insul, nullptr);
    EXPECT_EQ(insul->GetSizeRow(0)->GetSize(), "15x9");
    DoneCatInsulationsUnit();
}

// The catalog's search finds an insulation by a size's catalog number only when the search
// covers sub-item numbers (field bit 8).
TEST(PipeInsulation, TheSearchFindsAnItemByTheCatalogNumberOfASize)
{
    TCat cat(nullptr);
    auto* item = new TCatInsulItem;
    item->SetProdSymbol("IZO-1");
    for (const char* number : {"K-22", "K-28"}) {
        TInsulDnItem* size = InsulSize(22, 9, -1);
        size->SetCatSymbol(number);
        item->InsertSize(item->GetSizeCount(), size);
    }
    cat.AddItem(item, false);
    struct Case {
        const char* Text;
        uint32_t Fields;
        bool Found;
    };
    for (const Case& c : {Case{"k-28", 8, true}, Case{"K-22", 9, true}, Case{"K-28", 1, false}, Case{"K-35", 8, false},
                          Case{"izo", 1, true}}) {
        EXPECT_EQ(cat.AnyMatches(c.Text, 0, c.Fields), c.Found) << c.Text << " " << c.Fields;
    }
}
