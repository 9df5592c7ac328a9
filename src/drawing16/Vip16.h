#pragma once
// The graphic that carries a CAD drawing inside a picture object: a link to the drawing the
// 16/32 server holds for it, a copy of the drawing's properties and its rendering as a
// metafile, which is played into the picture object's rectangle with what lies outside the
// painted area skipped and the colours changed by the vector engine's settings.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Graphics.h"
#include "platform/rtl/Exceptions.h"

// The user gave up a question; nothing is to be reported.
HV_DECLARE_EXCEPTION(ECancelOperation, EAbort)

class TMetafile;
class TObjectStream16;
struct TPictureObject3216;

namespace v16 {

// What the image and the server's picture object copy between them.
struct TVIPImageProperties16 {
    // The host object's rectangle, handed over for editing and taken back (not stored).
    int32_t PlaceDX = 0, PlaceDY = 0, PlaceX = 0, PlaceY = 0;
    int32_t Height = 0;
    int32_t Width = 0;
    std::string FileName;
    int32_t PicFormat = 0;
    // Least X, least Y, greatest X, greatest Y in the drawing's own units.
    std::array<double, 4> Extents{};
    double MetafileFactor = 0;
    bool Filled = true;
    int32_t MetafileWidth = 0, MetafileHeight = 0;
    // 255: no unit chosen.
    uint8_t Units = 255;
};

class TVIPImage16 : public TGraphic, public TVIPImageProperties16 {
public:
    TVIPImage16();
    ~TVIPImage16() override;
    TVIPImage16(const TVIPImage16&) = delete;
    TVIPImage16& operator=(const TVIPImage16&) = delete;

    // The rendering; an old-format metafile as the server makes it.
    std::unique_ptr<TMetafile> Metafile;
    // The metafile as it was stored (its length counting itself first); written back as it
    // stands until the rendering is replaced, so a rendering that does not decode is kept.
    std::vector<uint8_t> MetafileData;
    // The server's picture object; its list owns it.
    TPictureObject3216* PictureObject = nullptr;

    int GetWidth() const override { return Width; }
    int GetHeight() const override { return Height; }
    void SetWidth(int v) override { Width = v; }
    void SetHeight(int v) override { Height = v; }
    bool GetEmpty() const override { return !Metafile; }
    void Draw(TCanvas& canvas, const TRect& rect) const override;
    // The server reads the CAD file (text DXF); when it answers false (it has told the user
    // why) the image is released and the cancel exception raised.
    void LoadFromFile(const std::string& fileName) override;
    void SaveToFile(const std::string& fileName) const override;
    std::unique_ptr<TGraphic> Clone() const override;

    // Drops the picture object from the server's list, frees the rendering; 10 x 10, no file.
    void Release();
    // Only from another image; a copy failing leaves this one released.
    void Assign(const TGraphic& source);
    // Writes the drawing through the server (DWG for a ".dwg" name, DXF otherwise; format -1
    // keeps the drawing's own), with a backup of an existing file when flag is set. False when
    // nothing was written (no drawing held, or one of another kind than the name asks).
    bool SaveAs(const std::string& fileName, int32_t format, bool flag) const;
    // The server edits the drawing with the placement set by the host; true when the picture
    // object is in its list and renders, the rendering and properties then taken back.
    bool Edit();
    void Load(TObjectStream16& s);
    void Store(TObjectStream16& s);
    // Replaces the rendering (and its stored form) by a copy of the metafile (nullptr: none).
    void SetMetafile(const TMetafile* metafile);
};

// Plays the image's rendering into (x, y)-(x + dx, y + dy) of the canvas, negative extents
// mirroring; pixels, lines and 16-bit polygons outside the painted area are skipped, and the
// vector engine's colour mode and fill switch apply.
void DrawVIPImage16(const TVIPImage16& image, TCanvas& dc, int32_t x, int32_t y, int32_t dx, int32_t dy);

} // namespace v16
