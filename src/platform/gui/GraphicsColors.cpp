// Colours: the fixed system colour scheme, conversions to and from the toolkit's colours, and
// colour masks on bitmaps.
#include "platform/gui/Graphics.h"

#include <QColor>

#include "platform/gui/GuiInternal.h"

namespace {

// The classic desktop's colour scheme, fixed so that the program looks and measures the same
// on every machine.
int32_t SysColorTable(int32_t index)
{
    switch (index) {
    case COLOR_SCROLLBAR: return RGB(200, 200, 200);
    case COLOR_BACKGROUND: return RGB(0, 0, 0);
    case COLOR_ACTIVECAPTION: return RGB(153, 180, 209);
    case COLOR_INACTIVECAPTION: return RGB(191, 205, 219);
    case COLOR_MENU: return RGB(240, 240, 240);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(100, 100, 100);
    case COLOR_MENUTEXT: return RGB(0, 0, 0);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT: return RGB(0, 0, 0);
    case COLOR_ACTIVEBORDER: return RGB(180, 180, 180);
    case COLOR_INACTIVEBORDER: return RGB(244, 247, 252);
    case COLOR_APPWORKSPACE: return RGB(171, 171, 171);
    case COLOR_HIGHLIGHT: return RGB(51, 153, 255);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_INACTIVECAPTIONTEXT: return RGB(67, 78, 84);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(105, 105, 105);
    case COLOR_3DLIGHT: return RGB(227, 227, 227);
    case COLOR_INFOTEXT: return RGB(0, 0, 0);
    case COLOR_INFOBK: return RGB(255, 255, 225);
    case COLOR_HOTLIGHT: return RGB(0, 102, 204);
    case COLOR_GRADIENTACTIVECAPTION: return RGB(185, 209, 234);
    case COLOR_GRADIENTINACTIVECAPTION: return RGB(215, 228, 242);
    case COLOR_MENUHILIGHT: return RGB(51, 153, 255);
    case COLOR_MENUBAR: return RGB(240, 240, 240);
    // An index without a case gives 0, the same value as black, so a caller can't tell an unknown
    // index from a black entry such as COLOR_WINDOWTEXT.
    default: return 0;
    }
}

} // namespace

int32_t GetSysColor(int32_t index) { return SysColorTable(index); }

int32_t ColorToRGB(TColor color)
{
    // A negative value stands for a system colour with its index in the low byte: 0x8000000F looks
    // up index 15. Other values are returned unchanged.
    if (color < 0) return GetSysColor(color & 0xFF);
    return color;
}

int32_t GetNearestColor(int32_t rgb) { return rgb & 0xFFFFFF; }

unsigned int ToQRgb(TColor color)
{
    // The system colour must be resolved first, or its index byte would be read as the red
    // channel.
    const int32_t c = ColorToRGB(color);
    // The channels are repacked because RGB keeps red in the low byte and qRgb keeps blue there:
    // RGB(51, 153, 255) is 0xFF9933 and becomes 0xFF3399FF, with full alpha.
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Alpha is dropped, and a system colour that went through ToQRgb comes back as plain RGB, not as
// its index.
TColor FromQRgb(unsigned int rgb) { return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb)); }

void MaskBitmapWithColor(TBitmap& Bitmap, TColor Color)
{
    // Resolved once before the loop. Each pixel is then ANDed with it in place, bit by bit:
    // 0xC8C8C8 under the mask 0x0000FF becomes 0x0000C8, a white mask keeps the pixel and a black
    // one clears it.
    const uint32_t c = static_cast<uint32_t>(ColorToRGB(Color)) & 0xFFFFFF;
    for (int y = 0; y < Bitmap.GetHeight(); ++y)
        for (int x = 0; x < Bitmap.GetWidth(); ++x)
            Bitmap.SetPixel(x, y, static_cast<TColor>((static_cast<uint32_t>(Bitmap.GetPixel(x, y)) & 0xFFFFFF) & c));
}
