#pragma once
// The raster picture library: one current image that every call works on. Pictures come in
// and go out as encoded file bytes (TIF, JPG, BMP, PNG, GIF, ICO); in between they are
// processed and drawn. Decoders refuse images beyond RasterMaxPixels.
#include <cstdint>
#include <vector>

#include "platform/gui/Graphics.h"

// The image as the processing sees it: pixels 0x00RRGGBB row by row, the depth it stands for
// (1: only black and white, 8: grey, 24 or 32: colour) and its resolution in dots per inch.
struct TRasterImage {
    int32_t Width = 0, Height = 0;
    uint16_t Bpp = 24;
    int32_t XDpi = 96, YDpi = 96;
    std::vector<uint32_t> Pixels;

    bool Empty() const { return Width <= 0 || Height <= 0; }
    uint32_t& At(int32_t X, int32_t Y) { return Pixels[static_cast<size_t>(Y) * static_cast<size_t>(Width) + X]; }
    uint32_t At(int32_t X, int32_t Y) const { return Pixels[static_cast<size_t>(Y) * static_cast<size_t>(Width) + X]; }
    // A new image of the size, every pixel Fill; false (nothing changed) beyond the bound.
    bool Reset(int32_t W, int32_t H, uint32_t Fill = 0xFFFFFF);
};

// The largest image a decoder or a processing step makes, in pixels.
constexpr int64_t RasterMaxPixels = 72LL * 1000 * 1000;

// Whether BMP data hold every row of their stated size, padding included (the toolkit's reader
// makes up a row it cannot read whole); compressed BMPs and other data are left to their reader.
bool BmpHoldsItsRows(const uint8_t* Data, int32_t Size);

// The grey level (0..255) of a 0x00RRGGBB pixel.
uint8_t RasterGrey(uint32_t Pixel);

// --- the calls; each answers non-zero on success
int RIPReadMemory(const uint8_t* Data, int32_t Size, const char* Format);
// The bytes stay valid until the next encode or a new current image.
int RIPSaveMemory(const uint8_t** Data, int32_t* Size, const char* Format);
int RIPCreateFromHBITMAP(const TBitmap& Bitmap);
int32_t RIPGetWidth();
int32_t RIPGetHeight();
int16_t RIPGetBpp();
int32_t RIPGetSize();
int32_t RIPGetYDPI();
int32_t RIPGetXDPI();
void RIPSetXDPI(int32_t Dpi);
void RIPSetYDPI(int32_t Dpi);
// Stretches the source part (0, 0, 0, 0: the whole image) into the destination; a negative
// destination width or height mirrors. Modes: 1 keeps dark pixels when shrinking, 3 drops
// pixels, 4 averages.
int RIPDraw(TCanvas& DC, int32_t X, int32_t Y, int32_t W, int32_t H, int32_t SX, int32_t SY, int32_t SW, int32_t SH,
            int32_t Mode);
// Replaces the image by its source part (0, 0, 0, 0: the whole image) sampled at W x H the way
// RIPDraw samples it in that mode; the depth stays, so drawing the result 1:1 paints what drawing
// the part at that size would.
int RIPScale(int32_t SX, int32_t SY, int32_t SW, int32_t SH, int32_t W, int32_t H, int32_t Mode);
// For the next draw only: that colour is not painted.
void RIPSetTransparency(TColor Color);
// 1-bit images are painted in that colour (black until set).
void RIPSetMonoColor(TColor Color);
// Keeps the rectangle (right and bottom excluded) cut to the image; an empty one changes
// nothing.
int RIPCrop(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, int32_t Reserved);
// Mode 0 takes the nearest pixel, 1 averages.
int RIPResample(int32_t Width, int32_t Height, int32_t Mode);
// Turned counter-clockwise by the angle (degrees) within a bounding image of the background.
int RIPRotate(float Angle, TColor Background, int32_t Reserved);
int RIPFlip();
int RIPMirror();
int RIPNegative();
int RIPGrayScale();
// 0 error diffusion, 1 ordered: a 1-bit image.
int RIPDither(int32_t Method);
// Grey levels from the level up become white, below it black.
int RIPThreshold(int32_t Level);
double RIPMean();
// Brightness -255..255 added; contrast in percent about the middle grey (100 unchanged).
int RIPLight(int32_t Brightness, int32_t Contrast);
// Darkest (erode) or lightest (dilate) pixel of the square of that size around each pixel.
int RIPErode(int32_t Size);
int RIPDilate(int32_t Size);
int RIPFilter(const int32_t* Kernel, int32_t Size, int32_t Divisor, int32_t Reserved);
int RIPDecreaseBpp(int32_t Bpp, int32_t Dither);
int RIPIncreaseBpp(int32_t Bpp);

// The current image itself.
TRasterImage& RIPCurrentImage();
