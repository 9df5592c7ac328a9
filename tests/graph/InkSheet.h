#pragma once
// A white sheet to paint shapes on, black pen, a brush of the given colour and a plain font,
// with questions about where ink landed.
#include <algorithm>
#include <vector>

#include "platform/gui/Graphics.h"

struct TInkSheet {
    TBitmap Bitmap;
    TCanvas& Dc;
    explicit TInkSheet(int w = 200, int h = 200, TColor brush = clRed) : Bitmap(w, h), Dc(*Bitmap.GetCanvas())
    {
        Dc.Brush->SetColor(clWhite);
        Dc.FillRect({0, 0, w, h});
        Dc.Pen->SetColor(clBlack);
        Dc.Brush->SetColor(brush);
        Dc.Font->SetName("DejaVu Sans");
        Dc.Font->SetSize(10);
    }
    bool Ink(int x, int y) { return Dc.GetPixel(x, y) != clWhite; }
    // Inked pixels of the rectangle, edges included.
    int InkCount(int l, int t, int r, int b)
    {
        int n = 0;
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x)
                if (Ink(x, y)) ++n;
        return n;
    }
    int InkCount(const TRect& r) { return InkCount(r.Left, r.Top, r.Right, r.Bottom); }
    bool InkIn(int l, int t, int r, int b) { return InkCount(l, t, r, b) > 0; }
    // The inked box: left, top, right, bottom (right below left without ink).
    std::vector<int> InkBox()
    {
        int l = 1 << 20, t = 1 << 20, r = -1, b = -1;
        for (int y = 0; y < Bitmap.GetHeight(); ++y)
            for (int x = 0; x < Bitmap.GetWidth(); ++x)
                if (Ink(x, y)) l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
        return {l, t, r, b};
    }
};
