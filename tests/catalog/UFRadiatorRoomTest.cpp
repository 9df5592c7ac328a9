// The room side of an underfloor radiator: completing a zone from the typed value, the bends of
// the loop, the temperature below the floor by its location, and the loop's flow and drop.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "catalogs/CatPipeItem.h"
#include "catalogs/UFRadiatorRoom.h"
#include "foundation/EmptyValues.h"
#include "foundation/HeatCarrier.h"

namespace {
constexpr double NoValue = EmptyReal;
}

TEST(UFRadiatorRoom, ZoneCompletedFromTheTypedValue)
{
    struct Case { const char* name; uint8_t mode; double qTop, Qo, F, L, expQo, expF, expL; };
    const Case cases[] = {
        {"area typed", uemF, 80, NoValue, 10, NoValue, 800, 10, 66.6667},
        {"output typed", uemQo, 80, 800, NoValue, NoValue, 800, 10, 66.6667},
        {"length typed", uemL, 80, NoValue, NoValue, 66.6667, 800, 10, 66.6667},
        {"no flux", uemF, NoValue, 5, 10, 7, NoValue, 10, NoValue},
        {"no area", uemF, 80, 5, 0, 7, NoValue, 0, NoValue},
        {"output without flux", uemQo, 0, 800, 3, 4, 800, NoValue, NoValue},
    };
    for (const auto& c : cases) {
        double Qo = c.Qo, F = c.F, L = c.L;
        CompleteUFZone(c.mode, c.qTop, 0.15, Qo, F, L);
        const double got[] = {Qo, F, L}, want[] = {c.expQo, c.expF, c.expL};
        for (int i = 0; i < 3; ++i) {
            if (want[i] == NoValue)
                EXPECT_EQ(got[i], NoValue) << c.name << " " << i;
            else
                EXPECT_NEAR(got[i], want[i], 1e-3) << c.name << " " << i;
        }
    }
}

TEST(UFRadiatorRoom, Bends)
{
    struct Case { const char* name; double F, B; bool border; double Fb, Bb, Lcon; int32_t expected; };
    const Case cases[] = {
        {"main zone", 10, 0.15, false, NoValue, NoValue, NoValue, 42},
        {"short connections add nothing", 10, 0.15, false, NoValue, NoValue, 0.005, 42},
        {"connections of 3 m", 10, 0.15, false, NoValue, NoValue, 3, 46},
        // round(0.5) + 2: halves go to the even neighbour.
        {"connections of 1 m", 10, 0.15, false, NoValue, NoValue, 1, 44},
        {"border zone", 10, 0.15, true, 4, 0.1, NoValue, 82},
        {"border zone unused", 10, 0.15, false, 4, 0.1, NoValue, 42},
        {"border zone without area", 10, 0.15, true, NoValue, 0.1, NoValue, 42},
    };
    for (const auto& c : cases) EXPECT_EQ(UFLoopBends(c.F, c.B, c.border, c.Fb, c.Bb, c.Lcon), c.expected) << c.name;
}

TEST(UFRadiatorRoom, TemperatureBelowByLocation)
{
    struct Case { const char* name; int32_t location; double project, common, ground, expected; };
    const Case cases[] = {
        {"between storeys", 0, -18, -16, 5, 21},
        {"passage, project's outside", 1, -18, -16, 5, -18},
        {"passage, common outside", 1, NoValue, -16, 5, -16},
        {"passage, nothing set", 1, NoValue, NoValue, NoValue, -20},
        {"ground", 2, -18, -16, 5, 5},
        {"ground, nothing set", 2, NoValue, NoValue, NoValue, 8},
        {"no location", 255, -18, -16, 5, 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UFRoomBelowTemperature(c.location, 21, c.project, c.common, c.ground, 12), c.expected) << c.name;
}

TEST(UFRadiatorRoom, LoopFlowAndDrop)
{
    TCatPipeItem pipe;
    pipe.k = 0.000007;
    pipe.InsertDn(0, new TPipeDnItem(17, 0.017, 0.013));
    double G = 0, dP = 0, dPBends = 0;
    ASSERT_TRUE(UFLoopHydraulics(pipe, 0, 800, 70, 0, 45, 10, G, dP));
    // The carrier's properties at the mean water temperature.
    EXPECT_NEAR(G, 800 / (HeatCarrierSpecificHeat(40) * 10), 1e-12);
    EXPECT_GT(dP, 0);
    ASSERT_TRUE(UFLoopHydraulics(pipe, 0, 800, 70, 42, 45, 10, G, dPBends));
    const double v = G / HeatCarrierDensity(40) / (std::numbers::pi * 0.013 * 0.013 / 4);
    EXPECT_NEAR(dPBends - dP, 42 * 0.3 * HeatCarrierDensity(40) * v * v / 2, 1e-6);
    // No such size, or nothing to carry: both emptied.
    EXPECT_FALSE(UFLoopHydraulics(pipe, 255, 800, 70, 42, 45, 10, G, dP));
    EXPECT_EQ(G, NoValue);
    EXPECT_EQ(dP, NoValue);
    EXPECT_FALSE(UFLoopHydraulics(pipe, 0, NoValue, 70, 42, 45, 10, G, dP));
    // A pipe without a roughness: the flow, but no drop.
    pipe.k = EmptyReal;
    EXPECT_FALSE(UFLoopHydraulics(pipe, 0, 800, 70, 42, 45, 10, G, dP));
    EXPECT_NEAR(G, 800 / (HeatCarrierSpecificHeat(40) * 10), 1e-12);
    EXPECT_EQ(dP, NoValue);
}
