// The pump catalog module: what linking a pump makes current, the curve tabs, edits of the
// curve points written into the pump's curve, and the tables without a pump.
#include <gtest/gtest.h>

#include <memory>

#include "catalog/CustomCat.h"
#include "catalogs/CatPumps.h"
#include "catalogs/DMCatPumps.h"
#include "catalogs/DMDatXYPoints.h"
#include "datafw/JwDB.h"
#include "tables/TabRecord.h"

namespace {

class PumpCatalogModule : public testing::Test {
protected:
    void SetUp() override
    {
        InitCatPumpsUnit();
        Points = std::make_unique<TDM_DatXYPumpSplinePoints>(nullptr);
        Module = std::make_unique<TDM_CatPumps>(nullptr);
    }
    void TearDown() override
    {
        Module.reset();
        Points.reset();
        DoneCatPumpsUnit();
    }
    // The pump chosen in the catalog, as the catalog window tells the module.
    TCatPumpItem* Choose(TCatPumpItem* Pump)
    {
        if (Pump && !Pump->GetCat()) Module->Cat->AddItem(Pump, true);
        Module->CatItemSelChange(Module->Cat, Pump, false);
        return Pump;
    }
    int32_t Rows(TDBTabData* Table)
    {
        int32_t n = -1;
        Table->OnGetCount(Table, n);
        return n;
    }
    std::unique_ptr<TDM_DatXYPumpSplinePoints> Points;
    std::unique_ptr<TDM_CatPumps> Module;
};

}  // namespace

TEST_F(PumpCatalogModule, NewPumpGetsACharacteristicASpeedAndACurve)
{
    TCatPumpItem* pump = Choose(new TCatPumpItem);
    ASSERT_EQ(Module->CurrentPump(), pump);
    ASSERT_EQ(pump->CharacteristicCount(), 1);
    TPumpCharacteristic* c = pump->GetCharacteristic(0);
    ASSERT_EQ(c->SpeedCount(), 1);
    ASSERT_EQ(c->GetSpeed(0)->CurveCount(), 1);
    EXPECT_EQ(Module->CurrentCharacteristic(), c);
    EXPECT_EQ(Module->CurrentSpeed(), c->GetSpeed(0));
    EXPECT_EQ(Module->CurrentCurve(), c->GetSpeed(0)->MainCurve());
    EXPECT_EQ(Module->PF_CurrentCubicSpline->GetAsInteger(), 0);
    EXPECT_EQ(Rows(Module->TD_PumpCharacteristic), 1);
    EXPECT_EQ(Rows(Module->TD_PumpSpeedCharacteristic), 1);
    EXPECT_EQ(Points->PointCount(), 0);
    EXPECT_EQ(Points->PF_X->GetCaption(), "Q");
    EXPECT_EQ(Points->PF_Y->GetCaption(), "H");
}

TEST_F(PumpCatalogModule, CurveTabsAndPointEditsReachThePump)
{
    TCatPumpItem* pump = Choose(new TCatPumpItem);
    TPumpSpeedCharacteristic* speed = pump->GetCharacteristic(0)->GetSpeed(0);
    Module->PF_CurrentCubicSpline->SetAsString("3");
    ASSERT_EQ(speed->CurveCount(), 4);
    EXPECT_EQ(Module->CurrentCurve(), speed->GetCurve(3));

    Module->PF_CurrentCubicSpline->SetAsInteger(0);
    TDBTabData* table = Points->TD_R_XYPoints;
    ASSERT_TRUE(table->DoInsRow(0));
    ASSERT_TRUE(table->DoInsRow(1));
    const struct {
        int32_t Row, Col;
        const char* Text;
    } cells[] = {{0, 0, "0"}, {0, 1, "6"}, {1, 0, "3"}, {1, 1, "2,4"}};
    for (const auto& c : cells) ASSERT_TRUE(table->SetCellText(c.Row, c.Col, c.Text, c.Text)) << c.Row << c.Col;
    TPumpCharacteristicCubicSpline* main = speed->MainCurve();
    EXPECT_EQ(main->X, (std::vector<double>{0, 3}));
    EXPECT_EQ(main->Y, (std::vector<double>{6, 2.4}));
    EXPECT_TRUE(main->Computed);
    EXPECT_NEAR(main->Evaluate(1.5), 4.2, 1e-12);

    // Deleting a row rebuilds the curve as well.
    ASSERT_TRUE(table->DoDelRow(0));
    EXPECT_EQ(main->X, (std::vector<double>{3}));
    EXPECT_FALSE(main->Computed);
}

TEST_F(PumpCatalogModule, NoPumpNoRows)
{
    Choose(nullptr);
    EXPECT_EQ(Module->CurrentPump(), nullptr);
    EXPECT_EQ(Module->CurrentCharacteristic(), nullptr);
    EXPECT_EQ(Module->CurrentSpeed(), nullptr);
    EXPECT_EQ(Rows(Module->TD_PumpCharacteristic), 0);
    EXPECT_EQ(Rows(Module->TD_PumpSpeedCharacteristic), 0);
    EXPECT_FALSE(Module->TD_PumpCharacteristic->DoInsRow(0));
    EXPECT_FALSE(Module->TD_PumpSpeedCharacteristic->DoInsRow(0));
}

TEST(XYPointTables, PlainTablesRefuseNewRows)
{
    TDM_DatXYPoints points(nullptr);
    EXPECT_FALSE(points.TD_R_XYPoints->DoInsRow(0));
    EXPECT_EQ(points.PointCount(), 0);
    TXYPoint a(1, 2), b(1, 3), c(0, 9);
    EXPECT_EQ(TDM_DatXYPoints::ComparePoints(a, b), -1);
    EXPECT_EQ(TDM_DatXYPoints::ComparePoints(a, c), 1);
    EXPECT_EQ(TDM_DatXYPoints::ComparePoints(a, a), 0);
    EXPECT_TRUE(TXYPoint().IsEmpty());
    EXPECT_FALSE(TXYPoint(EmptyReal, EmptyReal, "A").IsEmpty());
}
