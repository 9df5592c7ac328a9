// The catalog of named curves: an item's record with its curve, its copy, and the catalog
// module that finds curves by symbol.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "datafw/CustomCat.h"
#include "catalogs/CatCubicSplines.h"
#include "catalogs/DMCatFlatStations.h"
#include "catalogs/Simultaneity.h"
#include "catalogs/DMDatXYPoints.h"
#include "common/TestUtil.h"
#include "platform/gui/Chart.h"
#include "platform/gui/Graphics.h"
#include "controls/JwChart.h"
#include "tables/TabRecord.h"
#include "foundation/FileVerInfo.h"
#include "foundation/MsgBox.h"
#include "foundation/ObjStream.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

namespace {

class CubicSplineCatalog : public testing::Test {
protected:
    void SetUp() override { InitCatCubicSplinesUnit(); }
    void TearDown() override { DoneCatCubicSplinesUnit(); }
};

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

TEST_F(CubicSplineCatalog, SelectingACurveShowsItsPointsWhereEditsRebuildIt)
{
    TDM_CatCubicSplines module(nullptr);
    auto* item = static_cast<TCatCubicSplineItem*>(module.Cat->NewItemClass());
    item->SetSymbol("K1");
    const double xs[] = {0, 1, 2}, ys[] = {0, 1, 0};
    item->Curve().SetPoints(xs, ys, 0, SplineNaturalEnd, 3);
    module.Cat->AddItem(item, true);
    TF_CatCubicSplineItem form(nullptr, &module);
    form.SetBounds(0, 0, 717, 420);
    TDM_DatXYSplinePoints& points = *module.DM_DatXYSplinePoints;
    ASSERT_NE(form.ChartForm, nullptr);
    EXPECT_EQ(points.PointSeries, form.ChartForm->PointsSeries);

    module.Cat->OnItemSelChange(module.Cat, item, false);
    ASSERT_EQ(points.PointCount(), 3);
    EXPECT_EQ(points.Point(1)->X, 1);
    EXPECT_EQ(form.ChartForm->PointsSeries->Count(), 3);
    const int width = form.ChartForm->Chart->GetWidth();
    EXPECT_EQ(form.ChartForm->SplineSeries->Count(), std::max(1, static_cast<int>(std::nearbyint(width / 5.0))) + 1);
    TBitmap shot;
    form.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("cubic_spline_item_form.png"));

    TDBTabData* table = points.TD_R_XYPoints;
    ASSERT_TRUE(table->DoInsRow(3));
    ASSERT_TRUE(table->SetCellText(3, 0, "3", "3"));
    EXPECT_EQ(item->Curve().Capacity, 3) << "a point without Y is left out";
    ASSERT_TRUE(table->SetCellText(3, 1, "2", "2"));
    EXPECT_EQ(item->Curve().X, (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(item->Curve().StartDerivative, SplineNaturalEnd) << "rebuilt with natural ends";
    EXPECT_EQ(form.ChartForm->PointsSeries->Count(), 4);

    module.Cat->OnItemSelChange(module.Cat, nullptr, false);
    EXPECT_EQ(points.PointCount(), 0);
    EXPECT_EQ(form.ChartForm->PointsSeries->Count(), 0);
    EXPECT_EQ(form.ChartForm->SplineSeries->Count(), 0);
    EXPECT_EQ(item->Curve().Capacity, 4) << "the curve left is the item's own";
}

TEST_F(CubicSplineCatalog, LoadedCurvesServeTheFlatStationsUntilTheyGo)
{
    const std::string folder = TempPath("cubic-spline-catalog-curves");
    ForceDirectories(folder);
    ASSERT_TRUE(FindSimultaneityCurve);
    const TSimultaneityCurve* startUpCurve = FindSimultaneityCurve("DS439");
    {
        TDM_CatCubicSplines module(nullptr);
        module.DataFolder = folder;
        module.SharedDataFolder = IncludeTrailingPathDelimiter(folder) + "shared";
        {
            // Straight curves n * slope through 2, 50 and 100 flats; the one for TU_DRESDEN has no
            // points, so no curve to evaluate.
            TCat file(nullptr);
            const std::pair<const char*, double> slopes[] = {
                {"DANFOSS_REDAN", 0.5}, {"DS439", 0.25}, {"DANISH_TI", 0.2}, {"TU_DRESDEN", 0}, {"SWEDISH_DHA", 0.4}};
            for (const auto& [symbol, slope] : slopes) {
                auto* item = new TCatCubicSplineItem;
                item->SetSymbol(symbol);
                const double xs[] = {2, 50, 100}, ys[] = {2 * slope, 50 * slope, 100 * slope};
                if (slope > 0) item->Curve().SetPoints(xs, ys, SplineNaturalEnd, SplineNaturalEnd, 3);
                file.AddItem(item, true);
            }
            ASSERT_TRUE(file.SaveToFile(IncludeTrailingPathDelimiter(folder) + module.FileName, module.GetFileVerInfo()));
        }
        // The curve without points is named where a variant needs it, not on loading.
        EXPECT_TRUE(AnswerMessageBoxes(mbrOk, [&] { module.LoadFullCatalog(0, false, false, false); }).empty());
        EXPECT_EQ(FlatStationTables().VariantCurve(3), nullptr);
        ASSERT_TRUE(FindSimultaneityCurve);
        EXPECT_EQ(FindSimultaneityCurve("ds439"), FlatStationTables().VariantCurve(1));
        struct Case {
            const char* What;
            int32_t N, System, Variant;
            double Factor;
        } cases[] = {
            {"on the curve", 50, 17, 1, 12.5},
            {"between its points", 75, 17, 0, 37.5},
            {"an unknown variant takes variant 1", 20, 17, 9, 5},
            {"below the curve: its first value", 1, 17, 4, 0.8},
            {"beyond the curve", 150, 17, 2, 15},
            {"the curve without points: the classes", 50, 3, 0, 4},
            {"other systems keep the classes", 50, 0, 1, 4},
        };
        for (const Case& c : cases)
            EXPECT_NEAR(SimultaneityFactor(c.N, c.System, c.Variant), c.Factor, 1e-9) << c.What;
    }
    // The items are gone with the module: nothing of them is left to evaluate; the start-up
    // catalog's curves serve again.
    ASSERT_TRUE(FindSimultaneityCurve);
    EXPECT_EQ(FindSimultaneityCurve("DS439"), startUpCurve);
    EXPECT_EQ(FlatStationTables().VariantCurve(1), startUpCurve);
}

}  // namespace
