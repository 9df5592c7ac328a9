#pragma once
// Picture objects: a metafile, bitmap or CAD drawing shown in a filled rectangle. For now the
// graphic is kept as the bytes of its record and written back unchanged, and the object
// otherwise behaves as a filled rectangle.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "drawing16/BasgrobjShapes.h"

namespace v16 {

enum : uint8_t { okWinPicture16 = 23 };
// Picture kinds.
enum : uint8_t {
    pkNone16 = 0, pkMetafile16 = 1, pkBitmap16 = 2, pkCadRead16 = 3, pkCad16 = 4, pkIcon16 = 5, pkEnhMetafile16 = 6
};

// The record of a CAD drawing's graphic: its measures and format as they were read, the name
// of its file, the rendering and the drawing's own block.
struct TVIPImageRecord16 {
    // Extents, metafile factor, sizes, the factor again and the format: 68 bytes.
    std::array<uint8_t, 68> Head{};
    std::string FileName;
    bool HasMetafile = false;
    // The metafile as stored: its length (counting itself) and its data.
    std::vector<uint8_t> Metafile;
    // The drawing's block; empty when the image has no drawing.
    std::vector<uint8_t> Drawing;

    void Load(TObjectStream16& s);
    void Store(TObjectStream16& s) const;
    bool operator==(const TVIPImageRecord16&) const = default;
};

class TWinPictureObject : public TFillRectangleObject {
public:
    static constexpr uint16_t ClassCode = 717;
    TWinPictureObject() { ObjectKind = okWinPicture16; }
    TWinPictureObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TFillRectangleObject(X1, Y1, X2, Y2)
    {
        ObjectKind = okWinPicture16;
    }

    bool NaturalSize = false;
    bool FreeAspect = false;
    bool ShowFrame = false;
    double Aspect = 1.0;
    bool Filled = true;
    // The graphic's kind as written: none, metafile, bitmap, CAD drawing, enhanced metafile.
    uint8_t Kind = pkNone16;
    // Metafiles and bitmaps: their data as stored (the length first; a metafile's counts itself).
    std::vector<uint8_t> GraphicData;
    TVIPImageRecord16 Image;

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    uint8_t GetKind() const { return Kind; }
};

void RegisterGrobjPicture();

} // namespace v16
