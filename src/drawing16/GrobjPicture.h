#pragma once
// Picture objects: a metafile, bitmap or CAD drawing shown in a filled rectangle. The graphic's
// stored bytes are kept as read and written back unchanged until the graphic is replaced; the
// metafile or bitmap decoded from them is what the object draws. A CAD drawing is kept as its
// image record (the drawing's own bytes are kept by the server's picture object) and drawn from
// its rendering.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drawing16/BasgrobjShapes.h"
#include "drawing16/Vip16.h"

class TGraphic;
class TPicture;
class TMetafile;
class TBitmap;
class TEnhMetaPlayer;
struct TEnhMetaRecord;

namespace v16 {

// The fill switch of the picture being drawn (its Filled), read by the metafile playback.
extern bool PictureFilled16;
// Set while a picture is exported to a metafile: picture objects draw neither their graphic nor
// their screen frame.
extern bool MetafileExporting16;
// Set while the engine renders for the drawing clipboard: graphics are drawn whatever else holds.
extern bool RenderingForClipboard16;

// Picture kinds.
enum : uint8_t {
    pkNone16 = 0, pkMetafile16 = 1, pkBitmap16 = 2, pkCadRead16 = 3, pkCad16 = 4, pkIcon16 = 5, pkEnhMetafile16 = 6
};

class TWinPictureObject : public TFillRectangleObject {
public:
    static constexpr uint16_t ClassCode = 717;
    TWinPictureObject();
    TWinPictureObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    ~TWinPictureObject() override;

    bool NaturalSize = false;
    bool FreeAspect = false;
    bool ShowFrame = false;
    double Aspect = 1.0;
    bool Filled = true;
    // The graphic's kind: none, metafile, bitmap, CAD drawing, icon, enhanced metafile. An icon
    // is written as a bitmap.
    uint8_t Kind = pkNone16;
    // Metafiles, bitmaps and icons: their data as stored (the length first; a metafile's counts
    // itself).
    std::vector<uint8_t> GraphicData;
    // The CAD drawing of kinds 3 and 4.
    TVIPImage16 Image;
    // The decoded metafile or bitmap (empty for none, a CAD drawing, or bytes that do not decode);
    // its change event fits the rectangle to it and redraws the object.
    std::unique_ptr<TPicture> Picture;

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    // A CAD drawing is inserted as the block of its file name; other graphics write nothing.
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
    TSelector16* GetActiveSelector() override { return nullptr; }
    void GetDescription(std::string& text) override;
    void MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t DX, int32_t DY) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    // A CAD drawing outside results pictures is edited with the object's rectangle and fill
    // switch; what the editing gives back is taken over and the drawing marked modified.
    void DoubleClick(TDrawWnd16* window) override;
    uint8_t GetKind() const { return Kind; }

    // Whether there is a graphic to size by, and its own size.
    bool HasGraphic() const;
    int32_t GraphicWidth() const;
    int32_t GraphicHeight() const;
    void FitToPicture();
    // Takes a copy of the graphic (nullptr clears) and the bytes it is stored as.
    void SetGraphic(const TGraphic* graphic);
    // Raises the invalid-graphic error for a format outside the list or a damaged file; a CAD
    // drawing that is not read raises the cancel exception (the user has been told why).
    void LoadPictureFile(const std::string& fileName);
    bool LoadPictureInteractive();
    // kind 0: any; 1 or 6: a metafile; 2: a bitmap.
    bool PasteFromClipboard(uint8_t kind);

private:
    void BindPicture();
    // A DXF (or DWG) drawing in place of the graphic, at its own size.
    void LoadCadFile(const std::string& fileName);
    // No CAD drawing: the image released and its properties as created.
    void ClearImage();
    void DecodeGraphic();
};

// The colour function of a recolouring mode (2 to 8; others keep the colour): `fill` tells fills
// from lines and text, `custom` is the mode 7 and 8 colour, `washed` the mode 5 grey.
TColor RecolourByMode16(uint8_t mode, TColor c, bool fill, TColor custom, TColor (*washed)(TColor));
// Plays a fill record with a hollow brush, the brush put back afterwards.
void PlayHollow16(TEnhMetaPlayer& player, const TEnhMetaRecord& r);
// Plays the metafile into the rectangle (x, y)-(x + dx, y + dy) with the engine's recolouring
// settings; nothing for an empty metafile.
void DrawMetafileInRect16(const TMetafile& metafile, TCanvas& dc, int32_t x, int32_t dy, int32_t dx, int32_t y);
// Stretches the whole bitmap into the same kind of rectangle.
void StretchBitmapToRect16(const TBitmap& bitmap, TCanvas& dc, int32_t x, int32_t dy, int32_t dx, int32_t y);
// The last picture file chosen in this run.
extern std::string LastPictureFileName16;

void RegisterGrobjPicture();

} // namespace v16
