#pragma once
// Whether two doubles are the very same value, bit for bit: what a kept answer is checked by
// (0 and -0 differ, a NaN equals itself).
#include <bit>
#include <cstdint>

[[gnu::always_inline]] inline bool SameBits(double a, double b)
{
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}
