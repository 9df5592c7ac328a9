#pragma once
// What the picture-object fuzz target does with one input: the first byte sets the drawing
// module's raster option, the rest is read as one picture object record with its graphic
// (metafile, bitmap or raster bytes). An object that reads is painted in every colour mode and
// its raster decoded; stored and read twice, the last two stored forms must be the same.
// Refusals are what a reader must do with a bad record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ObjStream.h"
#include "graph/EngineDrawing.h"
#include "graph/PictureObject.h"
#include "graph/Units.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Exceptions.h"

namespace fuzzpictureobject {

inline std::vector<uint8_t> StoredBytes(TPictureObject& P)
{
    TObjectStream out;
    out.Put(P);
    std::vector<uint8_t> bytes(static_cast<size_t>(out.GetSize()));
    out.SetPosition(0);
    if (!bytes.empty()) out.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

inline std::unique_ptr<TPictureObject> ReadObject(const uint8_t* data, size_t size)
{
    TObjectStream s;
    if (size) s.Write(data, static_cast<int32_t>(size));
    s.SetPosition(0);
    std::unique_ptr<TStreamableObject> o = s.Get();
    auto* p = dynamic_cast<TPictureObject*>(o.get());
    if (!p) return nullptr;
    o.release();
    return std::unique_ptr<TPictureObject>(p);
}

inline void Setup(const std::string&) { InitGraphUnits(); }

inline void RunInput(const uint8_t* data, size_t size)
{
    if (size == 0) return;
    RIPConvertBMPICOtoTIF = (data[0] & 1) != 0;
    std::unique_ptr<TPictureObject> p;
    try {
        p = ReadObject(data + 1, size - 1);
    } catch (const Exception&) {
        return;
    }
    if (!p) return;
    // Painted into a small frame: the graphic's own size does not count.
    p->X = 0;
    p->Y = 0;
    p->DX = 24;
    p->DY = 16;
    TBitmap b(32, 24);
    for (int32_t mode = 0; mode <= 9; ++mode) {
        p->SetColorMode(mode % 9);
        const int32_t saved = DrawModeOverride;
        DrawModeOverride = mode == 9 ? 9 : 1;
        p->PaintObject(*b.GetCanvas(), 1);
        RestoreGDIObjects(*b.GetCanvas());
        DrawModeOverride = saved;
    }
    if (auto* r = dynamic_cast<TRIPImage*>(p->GetGraphic())) r->Decode();
    std::vector<uint8_t> first;
    try {
        first = StoredBytes(*p);
    } catch (const Exception&) {
        return;
    }
    // A graphic read from foreign bytes is written in the program's own form; from then on the
    // stored form stays as it is.
    auto again = ReadObject(first.data(), first.size());
    if (!again) std::abort();
    const std::vector<uint8_t> second = StoredBytes(*again);
    auto third = ReadObject(second.data(), second.size());
    if (!third || StoredBytes(*third) != second) std::abort();
}

}  // namespace fuzzpictureobject
