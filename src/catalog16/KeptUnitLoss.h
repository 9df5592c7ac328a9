#pragma once
// A pipe section's last unit pressure losses together with everything they were worked out from.
#include <array>
#include <cstdint>

struct TKeptUnitLoss {
    // What every answer of the section shares: the bore, the series' friction correction, the
    // wall's roughness and scale layer, the carrier's change count. Another of them forgets all.
    std::array<double, 5> Shared{};
    struct TEntry {
        double Flow = 0;
        double Temperature = 0;
        double Value = 0;
    };
    // The passes of a run ask a section at a few flows and temperatures in turn: the last four
    // answers are kept, a new one taking the place of the oldest.
    static constexpr uint8_t Size = 4;
    std::array<TEntry, Size> Entries{};
    uint8_t Count = 0;
    uint8_t Next = 0;
};
