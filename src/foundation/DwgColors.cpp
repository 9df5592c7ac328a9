#include "foundation/DwgColors.h"

#include <cmath>

namespace {

TColor DwgColorRGB(double r, double g, double b)
{
    auto byte = [](double v) { return static_cast<int>(std::nearbyint(std::fmin(1.0, std::fmax(0.0, v)) * 255)); };
    return static_cast<TColor>(byte(r) | (byte(g) << 8) | (byte(b) << 16));
}

// The drawing palette: ten named colours, 24 hues in ten shades each, then six greys.
std::array<TColor, 256> MakeDwgColorTable()
{
    std::array<TColor, 256> t{};
    const TColor named[10] = {0x000000, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00,
                              0xFF0000, 0xFF00FF, 0xFFFFFF, 0x989898, 0xC0C0C0};
    for (int i = 0; i < 10; ++i) t[static_cast<size_t>(i)] = named[i];
    const double values[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
    for (int i = 10; i < 250; ++i) {
        const double hue = ((i - 10) / 10) * 15.0;
        const int shade = (i - 10) % 10;
        const double v = values[shade / 2];
        const double s = shade % 2 == 0 ? 1.0 : 0.5;
        const double c = v * s, h = hue / 60.0;
        const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
        double r = 0, g = 0, b = 0;
        switch (static_cast<int>(h)) {
        case 0: r = c, g = x; break;
        case 1: r = x, g = c; break;
        case 2: g = c, b = x; break;
        case 3: g = x, b = c; break;
        case 4: r = x, b = c; break;
        default: r = c, b = x; break;
        }
        const double m = v - c;
        t[static_cast<size_t>(i)] = DwgColorRGB(r + m, g + m, b + m);
    }
    const int greys[6] = {84, 118, 152, 187, 221, 255};
    for (int i = 0; i < 6; ++i) t[static_cast<size_t>(250 + i)] = static_cast<TColor>(greys[i] * 0x010101);
    return t;
}

} // namespace

const std::array<TColor, 256>& DwgColorTable()
{
    static const std::array<TColor, 256> table = MakeDwgColorTable();
    return table;
}
