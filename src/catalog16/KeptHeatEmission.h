#pragma once
// A pipe section's last two heat emissions together with everything each was worked out from.
#include <array>
#include <cstdint>

struct TKeptHeatEmission {
    struct TEntry {
        std::array<double, 13> Key{};
        double Value = 0;
    };
    // Bit i set: entry i holds an answer. Read before the entries, in the line they start in.
    uint8_t Used = 0;
    // The passes of a run ask a section at two states in turn (a return section's inlet mixed by
    // the flows, then by the base flows): the answer of each is kept. A new answer takes the place
    // of the older one.
    uint8_t Older = 0;
    std::array<TEntry, 2> Entries{};
};
