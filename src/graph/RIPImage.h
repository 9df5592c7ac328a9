#pragma once
// A raster picture kept as its encoded file bytes (TIF, JPG, BMP ...): the raster library
// decodes them whenever pixels are needed, and large pictures are drawn zoomed out through a
// reduced copy made once.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/EmptyValues.h"
#include "platform/gui/Graphics.h"

class TObjectStream;
class TSharedBufferWithNameTimeDate;
struct TRasterImage;

class TRIPImage : public TGraphic {
public:
    TRIPImage();
    ~TRIPImage() override;
    // Its stream form: width, height, two spare values, the format code and the bytes with
    // their file name and time stamp. Counts beyond the bytes left raise EObjectStream.
    void Load(TObjectStream& S);
    void Store(TObjectStream& S) const;
    // Whether a raster record of a sound shape starts at the stream's position (kept there),
    // holding the format given (any raster format for -1).
    static bool RecordFits(TObjectStream& S, int32_t Format = -1);

    int GetWidth() const override { return FWidth; }
    int GetHeight() const override { return FHeight; }
    void SetWidth(int v) override { FWidth = v; }
    void SetHeight(int v) override { FHeight = v; }
    bool GetEmpty() const override;
    // DrawScaled at zoom 1 into the rectangle.
    void Draw(TCanvas& Canvas, const TRect& Rect) const override;
    // The format from the name's extension ("TIFF" is TIF, "JPEG" JPG); the bytes must decode
    // (else EInvalidGraphic 2256, the picture cleared). BMP and ICO become TIF when the
    // drawing settings ask for it, keeping the file name.
    void LoadFromFile(const std::string& Name) override;
    // The bytes as they are, into a new file that replaces the old one only when complete.
    void SaveToFile(const std::string& Name) const override;
    std::unique_ptr<TGraphic> Clone() const override;

    uint8_t Format = 0;
    int32_t SpareInt = static_cast<int32_t>(0x80000001u);
    double SpareReal = EmptyReal;
    // Drawn always from the full picture, never through a reduced copy.
    mutable bool FullImage = true;
    bool UpdateMark = false;
    std::string GetFileName() const;
    void SetFileName(const std::string& Value);
    int32_t GetDataSize() const;
    const uint8_t* GetData() const;
    void SetBytes(const std::vector<uint8_t>& Value);
    // The data let go, 10 x 10, the spare values empty, no reduced copy; format and file name
    // stay.
    void Clear();
    void FreeReducedCopy();
    const TRIPImage* GetReducedCopy() const { return FReduced.get(); }
    // The format table's text of the code; set: the code of the text (0 when none).
    std::string GetPicFormatStr() const;
    void SetPicFormatStr(const std::string& Value);
    // The decoded pixels; nil when the bytes do not decode (or decode beyond the size bound).
    std::unique_ptr<TBitmap> Decode() const;

    // Makes the picture the library's current image; false when it does not decode.
    bool SelectInLibrary() const;
    // Replaces the picture by the library's current image (JPG stays JPG, else TIF).
    void StoreFromLibrary();
    // Replaces the picture by the bitmap (TIF or BMP by the drawing settings).
    void LoadFromBitmapHandle(const TBitmap& Bitmap);
    // Encodes the picture in another format (255: TIF); unchanged on failure.
    void ConvertTo(uint8_t Code);
    // From another raster picture or a bitmap; anything else changes nothing.
    void Assign(const TGraphic& Source);
    // Draws the picture into Width x Height at (X, Y) (negative sizes mirror) by the raster
    // paint state; nothing when empty or either size is 0. Failures are swallowed.
    void DrawScaled(TCanvas& DC, int32_t X, int32_t Y, double Zoom, int32_t Width, int32_t Height) const;

private:
    // The size from the library's current image; EInvalidGraphic 2256 unless both are positive.
    void TakeSize();
    void StoreLibraryAs(uint8_t Code);
    // Makes the library's current image the part to draw: the whole picture, or the part sampled
    // at the size drawn when that is smaller, kept for the next draw of the same part and size.
    // Answers the source rectangle to draw from; false when the picture does not decode.
    struct TDrawnPart;
    bool SelectPartToDraw(int32_t Vx0, int32_t Vy0, int32_t Vx1, int32_t Vy1, int32_t Width, int32_t Height,
                          int32_t Stretch, TRect& Source) const;
    int32_t FWidth = 10, FHeight = 10;
    std::unique_ptr<TSharedBufferWithNameTimeDate> FData;
    mutable std::unique_ptr<TRIPImage> FReduced;
    mutable std::unique_ptr<TDrawnPart> FDrawn;
};

// What the picture object tells its raster before drawing it: the colour mode (1 to 9), its
// fill, whether the window paints its upper pass, its raster paint mode and its mono colour.
struct TRasterPaintState {
    int32_t ColorMode = 1;
    bool Filled = false;
    bool UpperPass = false;
    int32_t PaintMode = 1;
    TColor MonoColor = clBlack;
};
extern TRasterPaintState RasterPaintState;
