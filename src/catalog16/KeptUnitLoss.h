#pragma once
// A pipe section's last unit pressure losses together with everything they were worked out from.
#include <array>
#include <bit>
#include <cstdint>
#include "foundation/SameBits.h"

struct TKeptUnitLoss {
    // The carrier's viscosity and density at the temperature of the last answer worked out
    // (PropertiesKept): the passes ask a section at new flows far more often than at a new
    // temperature.
    double PropertiesTemperature = 0;
    double Viscosity = 0;
    double Density = 0;
    struct TEntry {
        double Flow = 0;
        double Temperature = 0;
        double Value = 0;
    };
    // The passes of a run ask a section at a few flows and temperatures in turn: the last four
    // answers are kept, a new one taking the place of the oldest.
    static constexpr uint8_t Size = 4;
    std::array<TEntry, Size> Entries{};
    // What every answer of the section shares, bit for bit: the bore, the series' friction
    // correction, the wall's roughness and scale layer (Shared), and the carrier's change count
    // (Carrier). Another of them forgets all.
    std::array<uint64_t, 4> Shared{};
    // Read first, and last in the block: a pipe holds the fittings' Kv it has just written behind it.
    uint32_t Carrier = 0;
    uint8_t Count = 0;
    uint8_t Next = 0;
    bool PropertiesKept = false;

    bool SharedHolds(double inner, double correction, double roughness, double scale, uint32_t carrier) const
    {
        return Carrier == carrier && Shared[0] == std::bit_cast<uint64_t>(inner) &&
               Shared[1] == std::bit_cast<uint64_t>(correction) && Shared[2] == std::bit_cast<uint64_t>(roughness) &&
               Shared[3] == std::bit_cast<uint64_t>(scale);
    }
    // The kept answer at the flow and temperature, or null.
    const double* Find(double flow, double t) const
    {
        for (uint8_t i = 0; i < Count; ++i)
            if (SameBits(Entries[i].Flow, flow) && SameBits(Entries[i].Temperature, t)) return &Entries[i].Value;
        return nullptr;
    }
};
