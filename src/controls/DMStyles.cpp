#include "controls/DMStyles.h"

std::string TDM_Styles::DefaultValuePrefix() const { return "!C" + std::to_string(St_DefaultValue.TextColor) + "\xC2\xA4"; }

TBitmap* TDM_Styles::Wzorek(int Index)
{
    if (Index != 0) return nullptr;
    if (!FWzorek0) {
        FWzorek0 = std::make_unique<TBitmap>();
        FWzorek0->SetSize(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) FWzorek0->SetPixel(x, y, (x + y) % 4 == 0 ? clBlack : clWhite);
    }
    return FWzorek0.get();
}

TDM_Styles* DM_Styles()
{
    static TDM_Styles styles;
    return &styles;
}

