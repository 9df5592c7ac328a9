#pragma once
// Raster pictures for the correction tests, made by the raster library from a pixel rule.
#include <cstdint>
#include <functional>
#include <memory>

#include "graph/RIPImage.h"
#include "platform/gui/RasterLib.h"

// A W x H picture encoded as the format (5 TIF, 6 JPG) whose pixels come from Pixel(x, y).
inline std::unique_ptr<TRIPImage> RasterFromPixels(int32_t W, int32_t H, const std::function<uint32_t(int, int)>& Pixel,
                                                   uint8_t Format = 5)
{
    TRasterImage& img = RIPCurrentImage();
    img.Reset(W, H);
    img.Bpp = 24;
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) img.At(x, y) = Pixel(x, y);
    auto r = std::make_unique<TRIPImage>();
    r->Format = Format;
    r->StoreFromLibrary();
    return r;
}
