#include "model/WPompa.h"

#include <algorithm>
#include <cmath>

#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/HeatCarrier.h"
#include "foundation/Symbols16.h"
#include "model/ArmAkces.h"

namespace {

constexpr double WPompaG = 9.81;

bool WPompaSet(double v) { return v != EmptyReal; }

}  // namespace

TWPompa::TWPompa(TAkcesObject& pump) : Station(&pump)
{
    pump.InResults = 1;
    pump.PumpResult = this;
}

TWPompa::TMixingPumpSide TWPompa::MixingPumpSide(int subtype, double g1, double g2)
{
    switch (subtype) {
    case 7: case 8: case 16: return {1, g1, true};
    case 0: case 1: case 2: case 9: case 10: case 12: case 13: return {1, g2, true};
    case 6: case 11: return {2, g2, true};
    case 3: case 4:
        // The pump of a mixing loop always moves at least a fifth of the loop's flow.
        if (!WPompaSet(g1) || !WPompaSet(g2)) return {2, EmptyReal, false};
        return {2, std::max(g2 - g1, 0.2 * g2), false};
    default: return {0, EmptyReal, false};
    }
}

void TWPompa::ComputeValues()
{
    if (WPompaSet(T)) {
        Ro = HeatCarrierDensity(T);
        RoWater = WaterDensity(T);
        DPWater = WPompaSet(DP)
                      ? DP / (1.4 - 0.4 * std::pow(HeatCarrierViscosity(T) / WaterViscosity(T), 0.1))
                      : EmptyReal;
    } else {
        Ro = RoWater = DPWater = EmptyReal;
    }
    Head = WPompaSet(DP) && WPompaSet(Ro) ? DP / Ro / WPompaG : EmptyReal;
    HeadWater = WPompaSet(DPWater) && WPompaSet(RoWater) ? DPWater / RoWater / WPompaG : EmptyReal;
    VolumeFlow = WPompaSet(G) && WPompaSet(Ro) ? G * 3600 / Ro : EmptyReal;
}

std::string TWPompa::GetLine() const
{
    const int32_t prefix = Section.Prefix < 0 ? EmptyInt : Section.Prefix;
    // The number's sign only tells the side.
    const int32_t number = Section.Number == EmptyInt ? EmptyInt : std::abs(Section.Number);
    return IntToSymbol16(prefix, 5) + "¦ " + IntToSymbol16(number, 6) + "¦" + RealToText(7, 0, DP) + "¦" +
           RealToText(7, 3, G) + "¦" + RealToText(6, 2, Head) + "¦" + RealToText(7, 2, VolumeFlow) + "¦" +
           RealToText(5, 1, T) + "¦" + RealToText(5, 0, Ro) + "¦" + RealToText(7, 0, DPWater) + "¦" +
           RealToText(6, 2, HeadWater);
}
