// The hot-water tank: its connectors, its answers to the calculation and its results record.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/ObjStream16.h"
#include "model/HotWaterTank.h"
#include "model/OdbInny.h"
#include "model/Przew.h"

TEST(HotWaterTank, ConnectorsFollowMirroringAndPipeKind)
{
    struct TCase {
        const char* Name;
        uint8_t Mirrored;
        int32_t PointX;
        int16_t Kind;
        uint8_t Connector;
        int32_t AnchorX;
    };
    // The tank stands at X 100 with DX 70.
    const TCase cases[] = {
        {"mirrored: connector 1 at 5", 1, 100, okSupplyPipe, 1, 105},
        {"mirrored: connector 4 at 35", 1, 200, okReturnPipe, 4, 135},
        {"mirrored: connector 3 at 25", 1, 124, okSupplyPipe, 3, 125},
        {"mirrored: connector 2 at 15", 1, 100, okReturnPipe, 2, 115},
        {"connector 1 at DX - 5", 0, 200, okSupplyPipe, 1, 165},
        {"connector 3 at DX - 25", 0, 100, okSupplyPipe, 3, 145},
        {"connector 2 at DX - 15", 0, 200, okReturnPipe, 2, 155},
        {"connector 4 at DX - 35", 0, 100, okReturnPipe, 4, 135},
        {"mirrored: a tie stays with connector 1", 1, 115, okSupplyPipe, 1, 105},
        {"a tie stays with connector 1", 0, 155, okSupplyPipe, 1, 165},
        {"no connector for another kind", 0, 100, 60, 255, 100},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        THotWaterTank tank(100, 300);
        tank.Mirrored = c.Mirrored;
        int32_t x = c.PointX, y = 280;
        EXPECT_EQ(tank.GetAnchorPosition(x, y, c.Kind), c.Connector);
        EXPECT_EQ(x, c.AnchorX);
        EXPECT_EQ(y, c.Connector == 255 ? 280 : 300);
        x = c.PointX;
        EXPECT_EQ(tank.GetAnchorPoint(x, y, c.Kind), c.Connector != 255);
    }
    THotWaterTank other(100, 300);
    other.ObjectSubtype = 1;
    for (int16_t kind : {okSupplyPipe, okReturnPipe}) {
        int32_t x = 165, y = 300;
        EXPECT_EQ(other.GetAnchorPosition(x, y, kind), 255) << "type 1 takes no pipe";
    }
}

TEST(HotWaterTank, TakesNoPartInTheCalculation)
{
    THotWaterTank tank(0, 0);
    EXPECT_EQ(tank.EmittedHeat(), EmptyReal);
    EXPECT_EQ(tank.ActualEmittedHeat(), EmptyReal);
    EXPECT_EQ(tank.PressureLoss(), EmptyReal);
    EXPECT_EQ(tank.ComputeFlow(70, 50), EmptyReal);
    EXPECT_EQ(tank.CalculateActualOutput(1000), 0) << "a room adds nothing for it";
    EXPECT_EQ(tank.CalculateDesignOutput(1000), 0);
    EXPECT_EQ(tank.ErrorElementKind(), 86);
    EXPECT_EQ(tank.AllowedDiameters(), 0x0FFFFFFFu);
    THotWaterTank parent(0, 0);
    parent.DiameterIndex = 4;
    tank.SelectDiameter();
    EXPECT_EQ(tank.DiameterIndex, 255);
    tank.Parent = &parent;
    tank.SelectDiameter();
    EXPECT_EQ(tank.DiameterIndex, 4);
}

TEST(HotWaterTank, ResultsFileWithATankReadsBack)
{
    THotWaterTank tank(100, 300);
    tank.Symbol = "ZB-200";
    TOdbInny after(400, 300);
    after.HeatOutput = 2500;
    TObjectStream16 results;
    results.PutResults(tank);
    EXPECT_EQ(results.GetPosition(), 2) << "only the code";
    results.PutResults(after);
    results.SetPosition(0);
    std::unique_ptr<TStreamableObject16> read = results.Get();
    auto* back = dynamic_cast<TWHotWaterTank*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsResult);
    EXPECT_TRUE(back->Hidden);
    std::unique_ptr<TStreamableObject16> next = results.Get();
    auto* receiver = dynamic_cast<TWOdbInny*>(next.get());
    ASSERT_NE(receiver, nullptr) << "the record after the tank stays in step";
    EXPECT_EQ(receiver->HeatOutput, 2500);
    EXPECT_EQ(results.Remaining(), 0);
}
