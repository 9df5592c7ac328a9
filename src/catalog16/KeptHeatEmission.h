#pragma once
// A pipe section's last two heat emissions together with everything each was worked out from.
#include <array>
#include <cstdint>

struct TKeptHeatEmission {
    struct TEntry {
        std::array<double, 13> Key{};
        double Value = 0;
        bool Used = false;
    };
    // The passes of a run ask a section at two states in turn (a return section's inlet mixed by
    // the flows, then by the base flows): the answer of each is kept. A new answer takes the place
    // of the older one.
    std::array<TEntry, 2> Entries{};
    uint8_t Older = 0;
};
