#include "foundation/GrayColors16.h"

#include <cmath>

TColor ColorToLumaGray16(TColor color)
{
    const int32_t c = ColorToRGB(color);
    const double luma = std::nearbyint(0.3 * GetRValue(c)) + std::nearbyint(0.59 * GetGValue(c)) +
                        std::nearbyint(0.11 * GetBValue(c));
    const int l = static_cast<int>(std::fmin(luma, 255));
    return RGB(l, l, l);
}

TColor StdColorToGray16(TColor color)
{
    // Greys spaced so that the standard colours stay apart from each other.
    static const struct {
        TColor Colour;
        int Grey;
    } table[] = {{clBlack, 0x00},   {clMaroon, 0x30}, {clGreen, 0x50},  {clOlive, 0x70},
                 {clNavy, 0x20},    {clPurple, 0x40}, {clTeal, 0x60},   {clGray, 0x80},
                 {clSilver, 0xC0},  {clRed, 0x90},    {clLime, 0xB0},   {clYellow, 0xE0},
                 {clBlue, 0x68},    {clFuchsia, 0xA0}, {clAqua, 0xD0},  {clWhite, 0xFF}};
    const int32_t c = ColorToRGB(color);
    for (const auto& e : table)
        if (e.Colour == c) return RGB(e.Grey, e.Grey, e.Grey);
    return ColorToLumaGray16(c);
}

TColor ColorToBlackWhite16(TColor color) { return ColorToRGB(color) == clWhite ? clWhite : clBlack; }

TColor LightenedGray16(TColor color, double level)
{
    const int32_t c = ColorToRGB(color);
    const double l = level / 255.0;
    const double y = (0.3 * GetRValue(c) + 0.59 * GetGValue(c) + 0.11 * GetBValue(c)) / 255.0;
    const int g = static_cast<int>(std::fmin(std::nearbyint((l + (1 - l) * y) * 255), 255));
    return RGB(g, g, g);
}
