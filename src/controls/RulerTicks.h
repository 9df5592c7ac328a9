#pragma once
// Tick lengths and steps that the rulers share.
#include <cstdint>

constexpr int RulerMajorTick = 8, RulerHalfTick = 5, RulerMinorTick = 3;

// The major step, in tick units, for a scale of pixels per tick unit.
inline int32_t RulerMajorStep(double scale)
{
    if (scale >= 0.25) return 100;
    if (scale >= 0.1) return 200;
    if (scale >= 0.05) return 500;
    if (scale >= 0.025) return 1000;
    if (scale >= 0.01) return 2000;
    return 5000;
}

// The length of the tick at v on a ruler of these major and half steps.
inline int RulerTickLength(int64_t v, int32_t major, int32_t half)
{
    if (v % major == 0) return RulerMajorTick;
    if (v % half == 0) return RulerHalfTick;
    return RulerMinorTick;
}
