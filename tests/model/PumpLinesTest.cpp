// Pump lines of the results: which section of a mixing system carries the pump and the flow
// through it, the heads and the volume flow for the carrier and for water, and the line text.
#include <gtest/gtest.h>

#include <string>

#include "foundation/Formatting.h"
#include "foundation/HeatCarrier.h"
#include "foundation/Symbols16.h"
#include "model/WPompa.h"

namespace {

TEST(PumpLines, MixingSystemSubtypesChooseTheSectionAndTheFlow)
{
    struct Case {
        int subtype;
        double g1, g2;
        int section;
        double flow;
        bool counted;
    };
    const Case cases[] = {
        {7, 1.5, 2.0, 1, 1.5, true},   {16, 1.5, 2.0, 1, 1.5, true},  {0, 1.5, 2.0, 1, 2.0, true},
        {13, 1.5, 2.0, 1, 2.0, true},  {6, 1.5, 2.0, 2, 2.0, true},   {11, 1.5, 2.0, 2, 2.0, true},
        // The mixing loop's pump moves what the primary does not, but at least a fifth.
        {3, 9.5, 10.0, 2, 2.0, false}, {4, 4.0, 10.0, 2, 6.0, false}, {5, 1.5, 2.0, 0, -1e17, false},
        {14, 1.5, 2.0, 0, -1e17, false}, {15, 1.5, 2.0, 0, -1e17, false},
    };
    for (const Case& c : cases) {
        const TWPompa::TMixingPumpSide side = TWPompa::MixingPumpSide(c.subtype, c.g1, c.g2);
        EXPECT_EQ(side.Section, c.section) << c.subtype;
        EXPECT_DOUBLE_EQ(side.Flow, c.flow) << c.subtype;
        EXPECT_EQ(side.Counted, c.counted) << c.subtype;
    }
}

TEST(PumpLines, HeadsAndFlowForTheCarrierAndForWater)
{
    TWPompa water;
    water.DP = 30000;
    water.G = 0.5;
    water.T = 70;
    water.ComputeValues();
    EXPECT_NEAR(water.Head, 3.1282, 5e-5);
    EXPECT_NEAR(water.VolumeFlow, 1.84125, 5e-6);
    EXPECT_NEAR(water.DPWater, 30000, 1e-9);
    EXPECT_NEAR(water.HeadWater, water.Head, 1e-12);

    SetHeatCarrier(1, 30);
    TWPompa glycol;
    glycol.DP = 30000;
    glycol.G = 0.5;
    glycol.T = 70;
    glycol.ComputeValues();
    SetHeatCarrier(0, 0);
    EXPECT_NEAR(glycol.Ro, 1020.4229, 5e-5);
    EXPECT_NEAR(glycol.DPWater, 30784.2, 0.05);
    EXPECT_NEAR(glycol.Head, 2.9969, 5e-5);
    EXPECT_NEAR(glycol.HeadWater, 3.2100, 5e-5);
    EXPECT_NEAR(glycol.VolumeFlow, 1.76397, 5e-6);
}

TEST(PumpLines, APumpOffTheMainSectionShowsOnlyItsSection)
{
    TWPompa pump;
    pump.Section = {3, -1234};
    pump.G = 0.5;
    pump.ComputeValues();
    EXPECT_EQ(pump.Head, -1e17);
    EXPECT_EQ(pump.VolumeFlow, -1e17) << "no density without a temperature";
    pump.G = -1e17;
    const std::string line = pump.GetLine();
    EXPECT_EQ(line, IntToSymbol16(3, 5) + "¦ " + IntToSymbol16(1234, 6) + "¦" + std::string(7, ' ') + "¦" +
                        std::string(7, ' ') + "¦" + std::string(6, ' ') + "¦" + std::string(7, ' ') + "¦" +
                        std::string(5, ' ') + "¦" + std::string(5, ' ') + "¦" + std::string(7, ' ') + "¦" +
                        std::string(6, ' '));

    pump.DP = 30000;
    pump.G = 0.5;
    pump.T = 70;
    pump.ComputeValues();
    EXPECT_EQ(pump.GetLine(), IntToSymbol16(3, 5) + "¦ " + IntToSymbol16(1234, 6) + "¦" + RealToText(7, 0, 30000) +
                                  "¦" + RealToText(7, 3, 0.5) + "¦" + RealToText(6, 2, pump.Head) + "¦" +
                                  RealToText(7, 2, pump.VolumeFlow) + "¦" + RealToText(5, 1, 70) + "¦" +
                                  RealToText(5, 0, pump.Ro) + "¦" + RealToText(7, 0, 30000) + "¦" +
                                  RealToText(6, 2, pump.HeadWater));
}

}  // namespace
