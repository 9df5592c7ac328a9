#pragma once
// The metafile and bitmap readers: the first byte picks a metafile file (enhanced or old
// placeable), the stored form of a metafile graphic, or a bitmap file; the rest is the input.
// A metafile read is played into a small bitmap (plainly and with every record's colours and
// counts left as read), as a CAD image's rendering with part of it painted and recoloured,
// written in both formats and must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "drawing16/GraphCon.h"
#include "drawing16/Vip16.h"
#include "graph/VectorSettings.h"
#include "platform/gui/Metafile.h"
#include "platform/rtl/Streams.h"

namespace fuzzmetafile {

inline void Setup(const std::string&) {}

inline void Require(bool ok)
{
    if (!ok) std::abort();
}

inline void Exercise(const TMetafile& mf)
{
    TBitmap b(32, 32);
    PlayEnhMetaFile(*b.GetCanvas(), mf, {0, 0, 32, 32});
    int records = 0;
    EnumEnhMetaFile(*b.GetCanvas(), mf, {32, 32, 0, 0}, [&](TEnhMetaPlayer& player, TEnhMetaRecord& r) {
        ++records;
        if (r.Type() == EMR_CREATEPEN) r.SetU32(24, 0);
        player.Play(r);
    });
    Require(records == static_cast<int>(mf.Records().size()));
    {
        v16::TVIPImage16 image;
        image.SetMetafile(&mf);
        image.MetafileWidth = mf.GetWidth();
        image.MetafileHeight = mf.GetHeight();
        const TDrawClipRect16 clip = DrawClipRect16;
        const uint8_t mode = DrawModeOverride;
        DrawClipRect16 = {8, 8, 24, 24};
        DrawModeOverride = static_cast<uint8_t>(1 + mf.Records().size() % 9);
        v16::DrawVIPImage16(image, *b.GetCanvas(), 0, 32, 32, -32);
        DrawClipRect16 = clip;
        DrawModeOverride = mode;
    }
    for (bool enhanced : {true, false}) {
        TMetafile copy;
        copy.Assign(mf);
        copy.SetEnhanced(enhanced);
        TMetafile back;
        back.LoadFromBytes(copy.SaveToBytes());
        Require(back.GetEnhanced() == enhanced);
    }
}

inline void RunInput(const uint8_t* data, size_t size)
{
    if (size < 1) return;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    try {
        switch (data[0] % 3) {
        case 0: {
            TMetafile mf;
            mf.LoadFromBytes(bytes);
            Exercise(mf);
            break;
        }
        case 1: {
            TMemoryStream s;
            if (!bytes.empty()) s.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
            s.SetPosition(0);
            TMetafile mf;
            mf.ReadData(s);
            Exercise(mf);
            break;
        }
        default: {
            TBitmap b;
            if (LoadBitmapFromBytes(b, bytes)) Require(b.GetWidth() > 0 && b.GetHeight() > 0);
        }
        }
    } catch (const EInvalidGraphic&) {
    } catch (const EStreamError&) {
    }
}

}  // namespace fuzzmetafile
