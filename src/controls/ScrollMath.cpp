#include "controls/ScrollMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/gui/Scrolling.h"

int32_t ClampToInt32(double v)
{
    if (std::isnan(v)) return 0;
    v = std::nearbyint(v);
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

int32_t PageOf(int clientSize, int32_t unit)
{
    return std::max<int32_t>(clientSize / unit - 1, 1);
}

int PixelShift(int64_t units, int32_t unitSize)
{
    constexpr int64_t limit = int64_t{1} << 30;
    return static_cast<int>(std::clamp<int64_t>(units * unitSize, -limit, limit));
}

int32_t AutoScrollStep(int coord, int size)
{
    auto step = [](int64_t d) {
        const double x = 0.08 * static_cast<double>(d) * static_cast<double>(d);
        return ClampToInt32(x) == std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                                        : ClampToInt32(x) + 1;
    };
    if (coord < 0) return -step(-static_cast<int64_t>(coord));
    if (coord > size) return step(static_cast<int64_t>(coord) - size);
    return 0;
}

int32_t LineHeightOf(int charHeight, int leading, double multiplier)
{
    return static_cast<int32_t>(std::trunc((charHeight + leading) * multiplier));
}

uint32_t ScrollBarStyle(int setting)
{
    uint32_t style = 0;
    if (setting == 1 || setting == 3) style |= WS_HSCROLL;
    if (setting == 2 || setting == 3) style |= WS_VSCROLL;
    return style;
}

int TAutoScrollPace::WaitMs() const
{
    using namespace std::chrono;
    const auto left = duration_cast<milliseconds>(FNext - steady_clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 1, AutoScrollInterval));
}

void KeepSpanInside(double& lo, double& hi, double size)
{
    if (lo < 0) {
        hi -= lo;
        lo = 0;
    }
    if (hi > size) {
        lo -= hi - size;
        hi = size;
    }
}
