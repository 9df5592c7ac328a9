// The processing of the raster library's current image.
#include "platform/gui/RasterLib.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The one image behind the calls. Steps that change the size build a second image and move it in,
// so pointers and pixel references into Pixels do not outlive a crop, a resample or a turn.
TRasterImage Current;

// Channels are cut to 0..255 here, so callers such as RIPLight may pass overshooting sums: 272
// becomes 255 and -20 becomes 0. The top byte stays zero.
uint32_t Rgb(int R, int G, int B)
{
    return (static_cast<uint32_t>(std::clamp(R, 0, 255)) << 16) | (static_cast<uint32_t>(std::clamp(G, 0, 255)) << 8) |
           static_cast<uint32_t>(std::clamp(B, 0, 255));
}

int Red(uint32_t P) { return (P >> 16) & 0xFF; }
int Green(uint32_t P) { return (P >> 8) & 0xFF; }
int Blue(uint32_t P) { return P & 0xFF; }

uint32_t GreyPixel(int V) { return Rgb(V, V, V); }

// Every pixel through a function of its value.
template <class F>
void ForEachPixel(F&& Fn)
{
    // Only the pixels change; a caller whose function alters what the depth stands for must set
    // Bpp itself.
    for (uint32_t& p : Current.Pixels) p = Fn(p);
}

// The image made 1-bit by error diffusion (Floyd and Steinberg) over the grey levels.
void DiffuseToMono()
{
    const int32_t w = Current.Width, h = Current.Height;
    // Pixel x has its error at index x + 1. The spare cell at each end takes the shares that fall
    // beside the image, so the loop needs no border test.
    std::vector<int> row(static_cast<size_t>(w) + 2), next(static_cast<size_t>(w) + 2);
    for (int32_t y = 0; y < h; ++y) {
        // After the swap this buffer still holds the errors of a row already finished, which would
        // be counted twice.
        std::fill(next.begin(), next.end(), 0);
        for (int32_t x = 0; x < w; ++x) {
            // Errors are kept in sixteenths and divided only when used. Two neighbours of grey
            // 100: the first becomes black with error 100 and passes on 700, so the second counts
            // as 100 + 43 = 143, becomes white and leaves -112.
            const int v = RasterGrey(Current.At(x, y)) + row[static_cast<size_t>(x) + 1] / 16;
            const int out = v >= 128 ? 255 : 0;
            const int err = v - out;
            Current.At(x, y) = GreyPixel(out);
            // The shares 7, 3, 5 and 1 add up to the full sixteen sixteenths, so the mean
            // brightness is kept except for what falls off the borders.
            row[static_cast<size_t>(x) + 2] += err * 7;
            next[static_cast<size_t>(x)] += err * 3;
            next[static_cast<size_t>(x) + 1] += err * 5;
            next[static_cast<size_t>(x) + 2] += err;
        }
        row.swap(next);
    }
    Current.Bpp = 1;
}

// The image made 1-bit by the ordered 4 x 4 pattern.
void OrderedToMono()
{
    static constexpr int Bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int32_t y = 0; y < Current.Height; ++y)
        for (int32_t x = 0; x < Current.Width; ++x) {
            // The limits run from 8 to 248 in steps of 16, so 0 always turns black and 255 always
            // white. Grey 128 reaches the limits of the cells 0 to 7 and gives 8 white pixels out
            // of 16.
            const int limit = Bayer[y & 3][x & 3] * 16 + 8;
            Current.At(x, y) = GreyPixel(RasterGrey(Current.At(x, y)) >= limit ? 255 : 0);
        }
    Current.Bpp = 1;
}

// The darkest or lightest value of each channel in the square around each pixel (cut to the
// image). The square is taken as a row pass and a column pass, and a square wider than the
// image covers no more than the image, so a huge stored size costs no more than the image.
void MinMaxFilter(int32_t Size, bool Darkest)
{
    if (Size < 1) Size = 1;
    // The square reaches r pixels to each side, so an even size works like the next odd one: 2 and
    // 3 both give r = 1. Size 1 gives r = 0 and leaves the pixels as they are.
    const int32_t r = std::min(Size / 2, std::max(Current.Width, Current.Height));
    const auto pass = [&](bool Rows) {
        // Each pass reads from a copy. Reading the image being written would carry an extreme
        // value on from pixel to pixel, far beyond the square.
        const TRasterImage src = Current;
        for (int32_t y = 0; y < src.Height; ++y)
            for (int32_t x = 0; x < src.Width; ++x) {
                // The search starts at the opposite extreme, so the first pixel looked at replaces
                // it or equals it.
                int cr = Darkest ? 255 : 0, cg = cr, cb = cr;
                for (int32_t d = -r; d <= r; ++d) {
                    // Clamping reads a border pixel again instead of leaving the image. A repeated
                    // value cannot change a minimum or maximum, so this equals cutting the square.
                    const uint32_t p = Rows ? src.At(std::clamp(x + d, 0, src.Width - 1), y)
                                            : src.At(x, std::clamp(y + d, 0, src.Height - 1));
                    if (Darkest) {
                        cr = std::min(cr, Red(p));
                        cg = std::min(cg, Green(p));
                        cb = std::min(cb, Blue(p));
                    } else {
                        cr = std::max(cr, Red(p));
                        cg = std::max(cg, Green(p));
                        cb = std::max(cb, Blue(p));
                    }
                }
                Current.At(x, y) = Rgb(cr, cg, cb);
            }
    };
    // The extreme of the row extremes is the extreme of the square. For r = 2 this reads 5 + 5
    // pixels per target instead of 25.
    pass(true);
    pass(false);
}

}  // namespace

bool TRasterImage::Reset(int32_t W, int32_t H, uint32_t Fill)
{
    // The product is taken in 64 bits, as two large 32-bit sides would overflow. The test comes
    // before any assignment, so a refused size leaves the image whole.
    if (W <= 0 || H <= 0 || int64_t{W} * H > RasterMaxPixels) return false;
    // Depth and resolution are not reset, which is why the processing steps call this on a copy of
    // the current image.
    Width = W;
    Height = H;
    Pixels.assign(static_cast<size_t>(W) * static_cast<size_t>(H), Fill);
    return true;
}

// The weights add up to 1000 and the 500 rounds to nearest. A grey pixel maps to its own level, so
// taking the grey twice changes nothing; pure red gives 76745 / 1000 = 76.
uint8_t RasterGrey(uint32_t P) { return static_cast<uint8_t>((Red(P) * 299 + Green(P) * 587 + Blue(P) * 114 + 500) / 1000); }

TRasterImage& RIPCurrentImage() { return Current; }

int32_t RIPGetWidth() { return Current.Width; }
int32_t RIPGetHeight() { return Current.Height; }
int16_t RIPGetBpp() { return static_cast<int16_t>(Current.Bpp); }
int32_t RIPGetYDPI() { return Current.YDpi; }
int32_t RIPGetXDPI() { return Current.XDpi; }
void RIPSetXDPI(int32_t Dpi) { Current.XDpi = Dpi; }
void RIPSetYDPI(int32_t Dpi) { Current.YDpi = Dpi; }

int32_t RIPGetSize()
{
    // Rows are counted as padded to four bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32
    // = 8 words, 32 bytes.
    const int64_t row = (int64_t{Current.Width} * Current.Bpp + 31) / 32 * 4;
    return static_cast<int32_t>(std::min<int64_t>(row * Current.Height, INT32_MAX));
}

int RIPCrop(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, int32_t)
{
    if (Current.Empty()) return 0;
    // A rectangle partly outside is cut to the image; an empty one changes nothing.
    Left = std::max(Left, 0);
    Top = std::max(Top, 0);
    Right = std::min(Right, Current.Width);
    Bottom = std::min(Bottom, Current.Height);
    // A rectangle wholly outside ends here too: Left 50 in an image 40 wide has Right cut to 40.
    if (Right <= Left || Bottom <= Top) return 0;
    TRasterImage out = Current;
    out.Reset(Right - Left, Bottom - Top);
    for (int32_t y = Top; y < Bottom; ++y)
        std::copy_n(&Current.At(Left, y), out.Width, &out.At(0, y - Top));
    Current = std::move(out);
    return 1;
}

int RIPResample(int32_t Width, int32_t Height, int32_t Mode)
{
    if (Current.Empty()) return 0;
    // The copy brings the depth and resolution along, and the current image stays untouched if the
    // new size is refused.
    TRasterImage out = Current;
    if (!out.Reset(Width, Height)) return 0;
    // Source pixels per target pixel: above 1 the image shrinks, below 1 it grows.
    const double fx = static_cast<double>(Current.Width) / Width, fy = static_cast<double>(Current.Height) / Height;
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x) {
            if (Mode == 0) {
                // The half samples at the middle of the target pixel: from 4 to 2 pixels the
                // columns 1 and 3 are taken. The minimum guards the last column against rounding.
                const int32_t sx = std::min(static_cast<int32_t>((x + 0.5) * fx), Current.Width - 1);
                const int32_t sy = std::min(static_cast<int32_t>((y + 0.5) * fy), Current.Height - 1);
                out.At(x, y) = Current.At(sx, sy);
                continue;
            }
            // The mean of the source pixels the target pixel covers (at least the nearest one).
            const int32_t x0 = static_cast<int32_t>(x * fx), y0 = static_cast<int32_t>(y * fy);
            // Partly covered source pixels count in full. From 5 to 2 pixels the factor is 2.5, so
            // the targets average columns 0 to 2 and 2 to 4. When enlarging, x0 + 1 keeps the span
            // from being empty, and n from being zero.
            const int32_t x1 = std::clamp(static_cast<int32_t>(std::ceil((x + 1) * fx)), x0 + 1, Current.Width);
            const int32_t y1 = std::clamp(static_cast<int32_t>(std::ceil((y + 1) * fy)), y0 + 1, Current.Height);
            // One target pixel may cover millions of source pixels, whose sum does not fit 32
            // bits.
            int64_t r = 0, g = 0, b = 0, n = 0;
            for (int32_t sy = y0; sy < y1; ++sy)
                for (int32_t sx = x0; sx < x1; ++sx) {
                    const uint32_t p = Current.At(sx, sy);
                    r += Red(p);
                    g += Green(p);
                    b += Blue(p);
                    ++n;
                }
            // Adding n / 2 rounds to nearest: a sum of 7 over 2 pixels gives 4.
            out.At(x, y) = Rgb(static_cast<int>((r + n / 2) / n), static_cast<int>((g + n / 2) / n),
                               static_cast<int>((b + n / 2) / n));
        }
    // Averaged 1-bit pixels are grey.
    if (Mode != 0 && out.Bpp == 1) out.Bpp = 8;
    Current = std::move(out);
    return 1;
}

// The angle decides between three ways: no turn returns at once, quarter turns copy pixels to
// their new places, and other angles look up a source pixel for each target pixel.
int RIPRotate(float Angle, TColor Background, int32_t)
{
    if (Current.Empty() || !std::isfinite(Angle)) return 0;
    const uint32_t bg = static_cast<uint32_t>(Background) & 0xFFFFFF;
    // TColor is 0x00BBGGRR.
    const uint32_t fill = Rgb(static_cast<int>(bg & 0xFF), static_cast<int>((bg >> 8) & 0xFF), static_cast<int>(bg >> 16));
    // fmod keeps the sign, so a negative angle is brought round by a full turn: -90 becomes 270
    // and takes the exact path.
    double turns = std::fmod(static_cast<double>(Angle), 360.0);
    if (turns < 0) turns += 360;
    const int32_t w = Current.Width, h = Current.Height;
    TRasterImage out = Current;
    // Quarter turns move pixels exactly.
    if (turns == 90 || turns == 180 || turns == 270) {
        const bool swap = turns != 180;
        if (!out.Reset(swap ? h : w, swap ? w : h)) return 0;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t p = Current.At(x, y);
                // Turned by 90, the top right pixel (w - 1, 0) lands at (0, 0); turned by 270, the
                // bottom left one does.
                if (turns == 90)
                    out.At(y, w - 1 - x) = p;
                else if (turns == 180)
                    out.At(w - 1 - x, h - 1 - y) = p;
                else
                    out.At(h - 1 - y, x) = p;
            }
        Current = std::move(out);
        return 1;
    }
    if (turns == 0) return 1;
    const double a = turns * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    // The bounding box of the turned image: 100 x 50 at 30 degrees needs 86.6 + 25 = 111.6, so 112
    // wide, and 94 high. The small subtraction keeps rounding noise from adding an empty row or
    // column.
    const int32_t nw = static_cast<int32_t>(std::ceil(std::fabs(w * c) + std::fabs(h * s) - 1e-9));
    const int32_t nh = static_cast<int32_t>(std::ceil(std::fabs(w * s) + std::fabs(h * c) - 1e-9));
    if (!out.Reset(nw, nh, fill)) return 0;
    const double cx = w / 2.0, cy = h / 2.0, ncx = nw / 2.0, ncy = nh / 2.0;
    // Walking over the target rather than the source leaves no holes between turned pixels.
    for (int32_t y = 0; y < nh; ++y)
        for (int32_t x = 0; x < nw; ++x) {
            // Counter-clockwise on the screen (y down): back-map through the opposite turn.
            const double dx = x + 0.5 - ncx, dy = y + 0.5 - ncy;
            const double sx = dx * c - dy * s + cx, sy = dx * s + dy * c + cy;
            // floor, not a plain cast: -0.3 would be cut to 0 and smear the edge pixel outwards.
            const int32_t ix = static_cast<int32_t>(std::floor(sx)), iy = static_cast<int32_t>(std::floor(sy));
            if (ix >= 0 && iy >= 0 && ix < w && iy < h) out.At(x, y) = Current.At(ix, iy);
        }
    Current = std::move(out);
    return 1;
}

int RIPFlip()
{
    if (Current.Empty()) return 0;
    // Half the rows are swapped with their counterparts; with an odd height the middle row stays.
    for (int32_t y = 0; y < Current.Height / 2; ++y)
        std::swap_ranges(&Current.At(0, y), &Current.At(0, y) + Current.Width, &Current.At(0, Current.Height - 1 - y));
    return 1;
}

int RIPMirror()
{
    if (Current.Empty()) return 0;
    for (int32_t y = 0; y < Current.Height; ++y) std::reverse(&Current.At(0, y), &Current.At(0, y) + Current.Width);
    return 1;
}

int RIPNegative()
{
    if (Current.Empty()) return 0;
    // The mask keeps the unused top byte zero after the inversion.
    ForEachPixel([](uint32_t p) { return ~p & 0xFFFFFF; });
    return 1;
}

int RIPGrayScale()
{
    if (Current.Empty()) return 0;
    ForEachPixel([](uint32_t p) { return GreyPixel(RasterGrey(p)); });
    // The depth is only lowered: a 1-bit image keeps its black and white through the grey step and
    // stays 1-bit.
    if (Current.Bpp > 8) Current.Bpp = 8;
    return 1;
}

int RIPDither(int32_t Method)
{
    if (Current.Empty()) return 0;
    if (Method == 1)
        OrderedToMono();
    else
        DiffuseToMono();
    return 1;
}

int RIPThreshold(int32_t Level)
{
    // Levels outside 1..254 are refused with the image unchanged. At 128, grey 127 becomes black
    // and 128 white.
    if (Current.Empty() || Level < 1 || Level > 254) return 0;
    ForEachPixel([Level](uint32_t p) { return GreyPixel(RasterGrey(p) >= Level ? 255 : 0); });
    Current.Bpp = 1;
    return 1;
}

double RIPMean()
{
    if (Current.Empty()) return 0;
    uint64_t sum = 0;
    for (uint32_t p : Current.Pixels) sum += RasterGrey(p);
    return static_cast<double>(sum) / static_cast<double>(Current.Pixels.size());
}

int RIPLight(int32_t Brightness, int32_t Contrast)
{
    if (Current.Empty()) return 0;
    Brightness = std::clamp(Brightness, -255, 255);
    // Contrast scales the distance from 128, then brightness is added: value 200 at contrast 50
    // and brightness 10 gives 36 + 128 + 10 = 174. Contrast 0 flattens the channel to 128 plus the
    // brightness.
    const auto channel = [&](int v) { return static_cast<int>(std::lround((v - 128) * (Contrast / 100.0) + 128)) + Brightness; };
    ForEachPixel([&](uint32_t p) { return Rgb(channel(Red(p)), channel(Green(p)), channel(Blue(p))); });
    // Black and white may have become greys, which one bit cannot stand for.
    if (Current.Bpp == 1) Current.Bpp = 8;
    return 1;
}

int RIPErode(int32_t Size)
{
    if (Current.Empty()) return 0;
    MinMaxFilter(Size, true);
    return 1;
}

int RIPDilate(int32_t Size)
{
    if (Current.Empty()) return 0;
    MinMaxFilter(Size, false);
    return 1;
}

int RIPFilter(const int32_t* Kernel, int32_t Size, int32_t Divisor, int32_t)
{
    if (Current.Empty() || !Kernel || Size != 3) return 0;
    if (Divisor == 0) Divisor = 1;
    // The kernel must see the unfiltered neighbours, so it reads from a copy while the current
    // image is overwritten.
    const TRasterImage src = Current;
    for (int32_t y = 0; y < src.Height; ++y)
        for (int32_t x = 0; x < src.Width; ++x) {
            int64_t r = 0, g = 0, b = 0;
            for (int32_t ky = 0; ky < 3; ++ky)
                for (int32_t kx = 0; kx < 3; ++kx) {
                    // Beyond the border the nearest edge pixel is repeated, so an evenly coloured
                    // image gets the same result at its edges as inside.
                    const uint32_t p = src.At(std::clamp(x + kx - 1, 0, src.Width - 1), std::clamp(y + ky - 1, 0, src.Height - 1));
                    // The kernel lies row by row with its centre at index 4. With 5 there, -1 at
                    // its four direct neighbours and divisor 1, an even grey of 100 gives 500 -
                    // 400 = 100.
                    const int64_t k = Kernel[ky * 3 + kx];
                    r += k * Red(p);
                    g += k * Green(p);
                    b += k * Blue(p);
                }
            const auto clampDiv = [Divisor](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v / Divisor, 0, 255)); };
            Current.At(x, y) = Rgb(clampDiv(r), clampDiv(g), clampDiv(b));
        }
    if (Current.Bpp == 1) Current.Bpp = 8;
    return 1;
}

int RIPDecreaseBpp(int32_t Bpp, int32_t Dither)
{
    if (Current.Empty() || Bpp < 1) return 0;
    if (Bpp >= Current.Bpp) return 1;
    if (Bpp == 1) {
        if (Dither)
            DiffuseToMono();
        else
            RIPThreshold(128);
        return 1;
    }
    // Fewer bits keep grey levels: 2^Bpp of them, evenly spread.
    const int levels = 1 << std::min(Bpp, 8);
    ForEachPixel([levels](uint32_t p) {
        const int v = RasterGrey(p);
        // The grey is rounded to the nearest level and spread back over 0..255: at 4 bits there
        // are 16 levels, so 100 becomes step 6 and then 102. Black and white stay exact.
        const int step = static_cast<int>(std::lround(v * (levels - 1) / 255.0));
        return GreyPixel(static_cast<int>(std::lround(step * 255.0 / (levels - 1))));
    });
    Current.Bpp = static_cast<uint16_t>(Bpp);
    return 1;
}

int RIPIncreaseBpp(int32_t Bpp)
{
    if (Current.Empty() || Bpp < 1 || Bpp > 32) return 0;
    // Only the stated depth grows; the pixels already have room for full colour. A depth not above
    // the present one succeeds without change.
    if (Bpp > Current.Bpp) Current.Bpp = static_cast<uint16_t>(Bpp);
    return 1;
}
