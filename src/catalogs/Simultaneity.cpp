#include "catalogs/Simultaneity.h"

namespace {
constexpr int32_t SimThresholds[18] = {1, 4, 15, 51, 76, 99, 123, 148, 180, 220, 268, 326, 397, 483, 588, 715, 870, 1059};
} // namespace

double SimultaneityFactor(int32_t n, int32_t system, int32_t variant)
{
    if (n < 1) return 0;
    if (system == 3) return 0.04 * n;
    if (system == 17) {
        if (variant < 0 || variant > 4) variant = 1;
        return n * (variant <= 1 ? 0.06 : variant == 2 ? 0.1 : 0.04);
    }
    for (int i = 0; i < 18; ++i)
        if (n <= SimThresholds[i]) return i + 1;
    return 19;
}
