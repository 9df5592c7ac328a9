#pragma once
// The mark-up engine: the first byte picks the alignment, the flags and the width; the rest is
// the marked text, measured and drawn on a small bitmap through each entry point. Shared with
// the test that replays the inputs found.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/MarkedText.h"
#include "platform/rtl/Exceptions.h"

namespace fuzzmarkup {

inline void Setup(const std::string&) {}

inline void RunInput(const uint8_t* data, size_t size)
{
    if (size < 1) return;
    const uint8_t mode = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    TBitmap bmp(48, 24);
    TCanvas& c = *bmp.GetCanvas();
    c.Font->SetName("Tahoma");
    c.Font->SetSize(8);
    if (mode & 0x40) c.Font->SetOrientation(900);
    const uint32_t flags = ((mode & 4) ? uint32_t(DT_WORDBREAK) : 0u) | ((mode & 8) ? uint32_t(DT_NOPREFIX) : 0u);
    const int width = 8 + (mode >> 4) * 8;
    try {
        TRect measured = Rect(0, 0, width, 0);
        DrawMarkedText(c, text, measured, mode % 3, flags | DT_CALCRECT, 1 + (mode & 0x80 ? 0.5 : 0));
        TRect drawn = Rect(0, 0, width, 24);
        DrawMarkedText(c, text, drawn, mode % 3, flags, 1);
        TextOutMarked(c, 1, 1, text);
        TextOutMarkedDC(c, 2, 2, text);
        MarkedTextExtentWidth(c, text);
        MarkedTextHeight(c, text);
        MarkedTextWidth(c, text, "|");
        int w = 0, h = 0;
        MarkedTextSize(c, text, w, width, (mode & 4) != 0, h);
        TRect r = Rect(0, 0, width, 24);
        DrawTextMarked(c, text, -1, flags, r);
    } catch (const Exception&) {
    }
}

}  // namespace fuzzmarkup
