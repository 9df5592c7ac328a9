#pragma once
// What the raster fuzz target does with one input. The first byte chooses the reader: 0 to 5
// the raster decoders (TIF, JPG, PNG, GIF, BMP, ICO) on the rest, each image that decodes then
// encoded again and decoded; 6 a raster picture record, drawn scaled; 7 a block item record;
// 8 a placed block record. Refusals are what a reader must do with bad data; a crash, a leak
// or a sanitizer report is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "catalog/Units.h"
#include "controls/Units.h"
#include "datafw/Units.h"
#include "foundation/ObjStream.h"
#include "graph/Blocks.h"
#include "graph/RIPImage.h"
#include "graph/Units.h"
#include "graph/VectPicture.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/RasterLib.h"
#include "platform/rtl/Exceptions.h"

namespace fuzzraster {

inline void Setup(const std::string&)
{
    InitControlsUnits();
    InitDatafwUnits();
    InitCatalogUnits();
    InitGraphUnits();
}

inline void Decode(const uint8_t* data, size_t size, const char* format)
{
    if (!RIPReadMemory(data, static_cast<int32_t>(size), format)) return;
    const TRasterImage& img = RIPCurrentImage();
    if (img.Empty() || int64_t{img.Width} * img.Height > RasterMaxPixels) std::abort();
    // Small images only go round again: the encoders are not what is fuzzed.
    if (int64_t{img.Width} * img.Height > 4096) return;
    const uint8_t* out = nullptr;
    int32_t n = 0;
    const int32_t w = img.Width, h = img.Height;
    if (RIPSaveMemory(&out, &n, "TIF")) {
        const std::string copy(reinterpret_cast<const char*>(out), static_cast<size_t>(n));
        if (!RIPReadMemory(reinterpret_cast<const uint8_t*>(copy.data()), n, "TIF")) std::abort();
        if (RIPGetWidth() != w || RIPGetHeight() != h) std::abort();
    }
}

template <class T>
std::unique_ptr<T> Read(const uint8_t* data, size_t size)
{
    TObjectStream s;
    if (size) s.Write(data, static_cast<int32_t>(size));
    s.SetPosition(0);
    std::unique_ptr<TStreamableObject> o = s.Get();
    auto* t = dynamic_cast<T*>(o.get());
    if (!t) return nullptr;
    o.release();
    return std::unique_ptr<T>(t);
}

inline void RunInput(const uint8_t* data, size_t size)
{
    if (size == 0) return;
    static const char* const formats[] = {"TIF", "JPG", "PNG", "GIF", "BMP", "ICO"};
    const uint8_t kind = data[0] % 9;
    ++data;
    --size;
    if (kind < 6) {
        Decode(data, size, formats[kind]);
        return;
    }
    try {
        if (kind == 6) {
            TObjectStream s;
            if (size) s.Write(data, static_cast<int32_t>(size));
            s.SetPosition(0);
            TRIPImage r;
            r.Load(s);
            TBitmap b(40, 30);
            r.DrawScaled(*b.GetCanvas(), 0, 0, 2, 40, 30);
            r.DrawScaled(*b.GetCanvas(), 40, 30, 1, -40, -30);
        } else if (kind == 7) {
            if (auto item = Read<TCatBlockItem>(data, size)) {
                TObjectStream again;
                item->Store(again);
            }
        } else if (auto block = Read<TBlockObject>(data, size)) {
            TObjectStream again;
            block->Store(again);
        }
    } catch (const Exception&) {
    }
}

}  // namespace fuzzraster
