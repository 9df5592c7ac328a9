#pragma once
// A pipe section's last heat emission together with everything it was worked out from.
#include <array>

struct TKeptHeatEmission {
    std::array<double, 13> Key{};
    double Value = 0;
    bool Used = false;
};
