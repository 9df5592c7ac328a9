#pragma once
// A radiator's last heat output together with everything it was worked out from.
#include <array>

struct TKeptHeatOutput {
    std::array<double, 12> Key{};
    double Value = 0;
    bool Used = false;
};
