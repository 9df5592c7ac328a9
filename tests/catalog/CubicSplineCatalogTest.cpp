// The catalog of named curves: an item's record with its curve, its copy, and the catalog
// module that finds curves by symbol.
#include <gtest/gtest.h>

#include <memory>

#include "catalog/CustomCat.h"
#include "catalogs/CatCubicSplines.h"
#include "foundation/FileVerInfo.h"
#include "foundation/ObjStream.h"

namespace {

class CubicSplineCatalog : public testing::Test {
protected:
    void SetUp() override { InitCatCubicSplinesUnit(); }
    void TearDown() override { DoneCatCubicSplinesUnit(); }
};

}  // namespace

TEST_F(CubicSplineCatalog, ItemKeepsItsClampedStartAndNaturalEnd)
{
    TCatCubicSplineItem item;
    item.SetSymbol("SIM-1");
    const double xs[] = {0, 1, 2}, ys[] = {0, 1, 0};
    item.Curve().SetPoints(xs, ys, 0, SplineNaturalEnd, 3);
    EXPECT_FALSE(item.IsEmpty());

    TObjectStream s;
    s.Put(item);
    s.SetPosition(0);
    std::unique_ptr<TStreamableObject> read = s.Get();
    auto* back = dynamic_cast<TCatCubicSplineItem*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSymbol(), "SIM-1");
    EXPECT_EQ(back->Curve().X, item.Curve().X);
    EXPECT_EQ(back->Curve().StartDerivative, 0);
    EXPECT_EQ(back->Curve().EndDerivative, SplineNaturalEnd);
    EXPECT_NEAR(back->Curve().Evaluate(0.5), 0.446429, 1e-6);

    TStreamableObject* copy = nullptr;
    item.GetCopy(copy);
    std::unique_ptr<TStreamableObject> owned(copy);
    auto* c = dynamic_cast<TCatCubicSplineItem*>(copy);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(&c->Curve(), &item.Curve());
    EXPECT_DOUBLE_EQ(c->Curve().Evaluate(1.5), item.Curve().Evaluate(1.5));
}

TEST_F(CubicSplineCatalog, ModuleFindsCurvesBySymbol)
{
    TDM_CatCubicSplines module(nullptr);
    EXPECT_EQ(DM_CatCubicSplines, &module);
    EXPECT_EQ(module.GetFileVerInfo()->Signatures[0], "VORCDSPL1.61");
    TCatItem* made = module.Cat->NewItemClass();
    ASSERT_NE(dynamic_cast<TCatCubicSplineItem*>(made), nullptr);
    made->SetSymbol("K1");
    module.Cat->AddItem(made, true);
    TCatItem* found = nullptr;
    EXPECT_TRUE(module.FindCatItem("k1", found));
    EXPECT_EQ(found, made);
    EXPECT_FALSE(module.FindCatItem("K2", found));
}
