#pragma once
// The result line of a pump: its section, the pressure it gives and the flow through it, the
// carrier's density at its temperature and the same figures for water.
#include <cstdint>
#include <string>

#include "foundation/EmptyValues.h"
#include "foundation/ErrorItem16.h"

class TAkcesObject;

class TWPompa {
public:
    TWPompa() = default;
    // The pump shows this line on its result picture.
    explicit TWPompa(TAkcesObject& pump);

    // Which section of a mixing system carries its pump and the flow through it: 1 the first
    // section, 2 the second, 0 none (the flow then stays empty). counted answers whether the
    // pump counts as one of the mixing pumps.
    struct TMixingPumpSide {
        int Section = 0;
        double Flow = EmptyReal;
        bool Counted = false;
    };
    static TMixingPumpSide MixingPumpSide(int subtype, double g1, double g2);

    // With the temperature known, the carrier's and the water's densities and the pressure for
    // water; then the heads and the volume flow, each empty while an operand is.
    void ComputeValues();
    // The prefix and the number of the section, then DP, G, H, V, T, Ro, DPWater and the head
    // for water; an empty value shows as blanks of its width.
    std::string GetLine() const;

    TSectionId16 Section;
    // Pa.
    double DP = EmptyReal;
    double DPWater = EmptyReal;
    // kg/s.
    double G = EmptyReal;
    // °C.
    double T = EmptyReal;
    // kg/m³.
    double Ro = EmptyReal;
    double RoWater = EmptyReal;
    // m; the empty value when unknown.
    double Head = EmptyReal;
    double HeadWater = EmptyReal;
    // m3/h; the empty value when unknown.
    double VolumeFlow = EmptyReal;
    // The pump on the results picture whose line this is (not owned); nil for a line made without one.
    TAkcesObject* Station = nullptr;
};
