// The raster library's decoders and encoders (TIFF through libtiff, the other formats through
// the toolkit's image readers) and its drawing.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cstring>
#include <string>

#include <tiffio.h>

#include "platform/gui/DeviceContextInternal.h"
#include "platform/gui/GuiInternal.h"
#include "platform/gui/RasterLib.h"

namespace {

// The bytes of the last encode.
std::vector<uint8_t> Encoded;
TColor Transparency = clNone;
bool TransparencySet = false;
TColor MonoColor = clBlack;

std::string FormatOf(const char* Format)
{
    std::string f = Format ? Format : "";
    for (char& c : f) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    while (!f.empty() && f.back() == ' ') f.pop_back();
    if (f == "TIFF") f = "TIF";
    if (f == "JPEG") f = "JPG";
    return f;
}

// --- TIFF in memory

struct TTiffMemory {
    const uint8_t* Data = nullptr;
    std::vector<uint8_t>* Out = nullptr;
    toff_t Size = 0, Pos = 0;
};

tsize_t TiffRead(thandle_t H, tdata_t Buf, tsize_t N)
{
    auto* m = static_cast<TTiffMemory*>(H);
    if (!m->Data || m->Pos >= m->Size) return 0;
    const toff_t n = std::min<toff_t>(static_cast<toff_t>(N), m->Size - m->Pos);
    std::memcpy(Buf, m->Data + m->Pos, n);
    m->Pos += n;
    return static_cast<tsize_t>(n);
}

tsize_t TiffWrite(thandle_t H, tdata_t Buf, tsize_t N)
{
    auto* m = static_cast<TTiffMemory*>(H);
    if (!m->Out || N < 0) return 0;
    const size_t end = static_cast<size_t>(m->Pos) + static_cast<size_t>(N);
    if (m->Out->size() < end) m->Out->resize(end);
    std::memcpy(m->Out->data() + m->Pos, Buf, static_cast<size_t>(N));
    m->Pos = end;
    m->Size = std::max<toff_t>(m->Size, end);
    return N;
}

toff_t TiffSeek(thandle_t H, toff_t Off, int Whence)
{
    auto* m = static_cast<TTiffMemory*>(H);
    toff_t base = Whence == SEEK_CUR ? m->Pos : Whence == SEEK_END ? m->Size : 0;
    m->Pos = base + Off;
    return m->Pos;
}

int TiffClose(thandle_t) { return 0; }
toff_t TiffSize(thandle_t H) { return static_cast<TTiffMemory*>(H)->Size; }
int TiffMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void TiffUnmap(thandle_t, tdata_t, toff_t) {}

void QuietTiff(const char*, const char*, va_list) {}

struct TTiffQuiet {
    TIFFErrorHandler E = TIFFSetErrorHandler(QuietTiff), W = TIFFSetWarningHandler(QuietTiff);
    ~TTiffQuiet()
    {
        TIFFSetErrorHandler(E);
        TIFFSetWarningHandler(W);
    }
};

bool ReadTiff(const uint8_t* Data, int32_t Size, TRasterImage& Out)
{
    TTiffQuiet quiet;
    TTiffMemory m{Data, nullptr, static_cast<toff_t>(Size), 0};
    TIFF* tif = TIFFClientOpen("memory", "rm", &m, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize, TiffMap, TiffUnmap);
    if (!tif) return false;
    bool ok = false;
    uint32_t w = 0, h = 0;
    uint16_t bits = 1, samples = 1, unit = RESUNIT_INCH;
    float xres = 0, yres = 0;
    if (TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) && TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h) && w > 0 && h > 0 &&
        int64_t{w} * h <= RasterMaxPixels) {
        TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
        // Decoded straight into the image's own pixels, then turned into its layout.
        TRasterImage img;
        if (img.Reset(static_cast<int32_t>(w), static_cast<int32_t>(h)) &&
            // A strip the data do not hold refuses the picture instead of leaving a blank.
            TIFFReadRGBAImageOriented(tif, w, h, img.Pixels.data(), ORIENTATION_TOPLEFT, 1)) {
            for (uint32_t& p : img.Pixels) p = (TIFFGetR(p) << 16) | (TIFFGetG(p) << 8) | TIFFGetB(p);
            const int depth = bits * samples;
            img.Bpp = static_cast<uint16_t>(depth <= 1 ? 1 : depth <= 8 ? 8 : 24);
            TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
            const double toInch = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
            if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres) && xres > 0 && xres < 1e6)
                img.XDpi = static_cast<int32_t>(xres * toInch + 0.5);
            if (TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres) && yres > 0 && yres < 1e6)
                img.YDpi = static_cast<int32_t>(yres * toInch + 0.5);
            Out = std::move(img);
            ok = true;
        }
    }
    TIFFClose(tif);
    return ok;
}

// 1 bit: Group 4; grey and colour: LZW. The resolution goes with it.
bool WriteTiff(const TRasterImage& Img, std::vector<uint8_t>& Out)
{
    TTiffQuiet quiet;
    Out.clear();
    TTiffMemory m{nullptr, &Out, 0, 0};
    TIFF* tif = TIFFClientOpen("memory", "w", &m, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize, TiffMap, TiffUnmap);
    if (!tif) return false;
    const bool mono = Img.Bpp == 1, grey = Img.Bpp > 1 && Img.Bpp <= 8;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(Img.Width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(Img.Height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(mono ? 1 : 8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(mono || grey ? 1 : 3));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, mono ? PHOTOMETRIC_MINISWHITE : grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, mono ? COMPRESSION_CCITTFAX4 : COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(mono ? Img.Height : std::max(1, 65536 / std::max(1, Img.Width * 3))));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(Img.XDpi));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(Img.YDpi));
    const tmsize_t lineBytes = mono ? (Img.Width + 7) / 8 : grey ? Img.Width : Img.Width * 3;
    std::vector<uint8_t> line(static_cast<size_t>(lineBytes));
    bool ok = true;
    for (int32_t y = 0; ok && y < Img.Height; ++y) {
        std::fill(line.begin(), line.end(), 0);
        for (int32_t x = 0; x < Img.Width; ++x) {
            const uint32_t p = Img.At(x, y);
            if (mono) {
                if (RasterGrey(p) < 128) line[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
            } else if (grey) {
                line[static_cast<size_t>(x)] = RasterGrey(p);
            } else {
                line[static_cast<size_t>(x) * 3] = static_cast<uint8_t>(p >> 16);
                line[static_cast<size_t>(x) * 3 + 1] = static_cast<uint8_t>(p >> 8);
                line[static_cast<size_t>(x) * 3 + 2] = static_cast<uint8_t>(p);
            }
        }
        ok = TIFFWriteScanline(tif, line.data(), static_cast<uint32_t>(y), 0) >= 0;
    }
    TIFFClose(tif);
    return ok && !Out.empty();
}

// --- what the data of a picture must hold for the size it states

uint32_t LittleEndian(const uint8_t* P, int Bytes)
{
    uint32_t v = 0;
    for (int i = Bytes - 1; i >= 0; --i) v = (v << 8) | P[i];
    return v;
}

}  // namespace

bool BmpHoldsItsRows(const uint8_t* Data, int32_t Size)
{
    if (Size < 26 || Data[0] != 'B' || Data[1] != 'M') return true;
    const int64_t offset = LittleEndian(Data + 10, 4);
    const uint32_t header = LittleEndian(Data + 14, 4);
    int64_t w = 0, h = 0, bpp = 0;
    uint32_t compression = 0;
    if (header == 12) {
        w = LittleEndian(Data + 18, 2);
        h = LittleEndian(Data + 20, 2);
        bpp = LittleEndian(Data + 24, 2);
    } else {
        if (Size < 34) return false;
        w = static_cast<int32_t>(LittleEndian(Data + 18, 4));
        h = static_cast<int32_t>(LittleEndian(Data + 22, 4));
        bpp = LittleEndian(Data + 28, 2);
        compression = LittleEndian(Data + 30, 4);
    }
    // BI_RGB, BI_BITFIELDS and BI_ALPHABITFIELDS store plain rows.
    if (compression != 0 && compression != 3 && compression != 6) return true;
    if (w <= 0 || h == 0 || bpp <= 0) return false;
    const int64_t rows = h < 0 ? -h : h;
    const int64_t stride = (w * bpp + 31) / 32 * 4;
    // Divided, not multiplied: the stated sizes may be as large as their fields hold.
    return offset <= Size && stride <= (Size - offset) / rows;
}

namespace {

// A JPEG ends with its end-of-image marker after its scans: data cut short end inside a scan,
// where the reader would make up the rest of the picture.
bool JpegReachesItsEnd(const uint8_t* Data, int32_t Size)
{
    if (Size < 4 || Data[0] != 0xFF || Data[1] != 0xD8) return true;
    int64_t i = 2;
    bool scanned = false;
    while (i + 1 < Size) {
        if (Data[i] != 0xFF) {
            // Entropy-coded data of a scan (or stray bytes): on to the next marker; 0xFF00 and
            // the restart markers belong to the data.
            ++i;
            continue;
        }
        const uint8_t m = Data[i + 1];
        if (m == 0xFF || m == 0x00 || (m >= 0xD0 && m <= 0xD7) || m == 0x01) {
            i += m == 0xFF ? 1 : 2;
            continue;
        }
        if (m == 0xD9) return scanned;
        if (i + 3 >= Size) return false;
        const int64_t length = (int64_t{Data[i + 2]} << 8) | Data[i + 3];
        if (length < 2) return false;
        i += 2 + length;
        if (m == 0xDA) scanned = true;
    }
    return false;
}

// --- the toolkit's formats

const char* QtFormat(const std::string& F)
{
    if (F == "JPG") return "JPG";
    if (F == "BMP") return "BMP";
    if (F == "PNG") return "PNG";
    if (F == "GIF") return "GIF";
    if (F == "ICO") return "ICO";
    return nullptr;
}

bool ReadWithToolkit(const uint8_t* Data, int32_t Size, const char* Format, TRasterImage& Out)
{
    EnsureQtApplication();
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(Data), Size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, Format);
    QImageReader::setAllocationLimit(static_cast<int>(RasterMaxPixels * 4 / (1024 * 1024) + 1));
    const QSize size = reader.size();
    if (size.isValid() && int64_t{size.width()} * size.height() > RasterMaxPixels) return false;
    QImage img;
    if (!reader.read(&img) || img.isNull()) return false;
    if (int64_t{img.width()} * img.height() > RasterMaxPixels) return false;
    TRasterImage out;
    const bool mono = img.depth() == 1, grey = img.isGrayscale() && !mono;
    const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
    if (!out.Reset(rgb.width(), rgb.height())) return false;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) out.At(x, y) = line[x] & 0xFFFFFF;
    }
    out.Bpp = static_cast<uint16_t>(mono ? 1 : grey ? 8 : 24);
    if (img.dotsPerMeterX() > 0) out.XDpi = static_cast<int32_t>(img.dotsPerMeterX() * 0.0254 + 0.5);
    if (img.dotsPerMeterY() > 0) out.YDpi = static_cast<int32_t>(img.dotsPerMeterY() * 0.0254 + 0.5);
    Out = std::move(out);
    return true;
}

QImage ToQImage(const TRasterImage& Img)
{
    QImage q(Img.Width, Img.Height, QImage::Format_RGB32);
    for (int y = 0; y < Img.Height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(q.scanLine(y));
        for (int x = 0; x < Img.Width; ++x) line[x] = 0xFF000000u | Img.At(x, y);
    }
    q.setDotsPerMeterX(static_cast<int>(Img.XDpi / 0.0254 + 0.5));
    q.setDotsPerMeterY(static_cast<int>(Img.YDpi / 0.0254 + 0.5));
    return q;
}

bool WriteWithToolkit(const TRasterImage& Img, const char* Format, std::vector<uint8_t>& Out)
{
    EnsureQtApplication();
    QImage q = ToQImage(Img);
    if (Img.Bpp == 1 && std::strcmp(Format, "JPG") != 0)
        q = q.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    else if (Img.Bpp <= 8 && Img.Bpp > 1)
        q = q.convertToFormat(QImage::Format_Grayscale8);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, Format);
    if (!writer.write(q)) return false;
    Out.assign(bytes.begin(), bytes.end());
    return !Out.empty();
}

uint32_t FromColor(TColor C)
{
    const uint32_t v = ToQRgb(C);
    return v & 0xFFFFFF;
}

}  // namespace

int RIPReadMemory(const uint8_t* Data, int32_t Size, const char* Format)
{
    if (!Data || Size <= 0) return 0;
    const std::string f = FormatOf(Format);
    TRasterImage img;
    bool ok = false;
    try {
        if (f == "TIF")
            ok = ReadTiff(Data, Size, img);
        else if (f == "BMP" && !BmpHoldsItsRows(Data, Size))
            ok = false;
        else if (f == "JPG" && !JpegReachesItsEnd(Data, Size))
            ok = false;
        else if (const char* q = QtFormat(f))
            ok = ReadWithToolkit(Data, Size, q, img);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok) return 0;
    RIPCurrentImage() = std::move(img);
    return 1;
}

int RIPSaveMemory(const uint8_t** Data, int32_t* Size, const char* Format)
{
    const TRasterImage& img = RIPCurrentImage();
    if (img.Empty() || !Data || !Size) return 0;
    const std::string f = FormatOf(Format);
    bool ok = false;
    if (f == "TIF")
        ok = WriteTiff(img, Encoded);
    else if (const char* q = QtFormat(f))
        ok = WriteWithToolkit(img, q, Encoded);
    if (!ok || Encoded.size() > static_cast<size_t>(INT32_MAX)) return 0;
    *Data = Encoded.data();
    *Size = static_cast<int32_t>(Encoded.size());
    return 1;
}

int RIPCreateFromHBITMAP(const TBitmap& Bitmap)
{
    const int w = Bitmap.GetWidth(), h = Bitmap.GetHeight();
    TRasterImage img;
    if (Bitmap.GetEmpty() || !img.Reset(w, h)) return 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.At(x, y) = FromColor(Bitmap.GetPixel(x, y));
    img.Bpp = Bitmap.GetMonochrome() ? 1 : 24;
    RIPCurrentImage() = std::move(img);
    return 1;
}

void RIPSetTransparency(TColor Color)
{
    Transparency = Color;
    TransparencySet = true;
}

void RIPSetMonoColor(TColor Color) { MonoColor = Color; }

namespace {

// Samples the source part into a W x H grid, handing each cell's pixel to Put(x, y, pixel): mode
// 3 takes the cell's first pixel, 1 its darkest (thin dark lines survive shrinking), any other
// mode the mean of the cell. The part lies inside the image.
template <class Put>
void SamplePart(const TRasterImage& Img, int32_t SX, int32_t SY, int32_t SW, int32_t SH, int32_t W, int32_t H,
                int32_t Mode, Put&& Out)
{
    const double fx = static_cast<double>(SW) / W, fy = static_cast<double>(SH) / H;
    for (int32_t y = 0; y < H; ++y) {
        const int32_t y0 = SY + static_cast<int32_t>(y * fy);
        const int32_t y1 = std::max(y0 + 1, std::min(SY + static_cast<int32_t>((y + 1) * fy), SY + SH));
        for (int32_t x = 0; x < W; ++x) {
            const int32_t x0 = SX + static_cast<int32_t>(x * fx);
            const int32_t x1 = std::max(x0 + 1, std::min(SX + static_cast<int32_t>((x + 1) * fx), SX + SW));
            uint32_t p;
            if (Mode == 3 || (x1 - x0 == 1 && y1 - y0 == 1)) {
                p = Img.At(std::min(x0, SX + SW - 1), std::min(y0, SY + SH - 1));
            } else if (Mode == 1) {
                p = 0xFFFFFF;
                uint8_t best = 255;
                for (int32_t sy = y0; sy < y1; ++sy)
                    for (int32_t sx = x0; sx < x1; ++sx)
                        if (const uint8_t g = RasterGrey(Img.At(sx, sy)); g <= best) best = g, p = Img.At(sx, sy);
            } else {
                uint32_t r = 0, g = 0, b = 0, n = 0;
                for (int32_t sy = y0; sy < y1; ++sy)
                    for (int32_t sx = x0; sx < x1; ++sx) {
                        const uint32_t q = Img.At(sx, sy);
                        r += (q >> 16) & 0xFF, g += (q >> 8) & 0xFF, b += q & 0xFF, ++n;
                    }
                p = ((r / n) << 16) | ((g / n) << 8) | (b / n);
            }
            Out(x, y, p);
        }
    }
}

// The source part cut to the image (0, 0, 0, 0: the whole image); false when nothing is left.
bool ClampPart(const TRasterImage& Img, int32_t& SX, int32_t& SY, int32_t& SW, int32_t& SH)
{
    if (SX == 0 && SY == 0 && SW == 0 && SH == 0) SW = Img.Width, SH = Img.Height;
    SX = std::clamp(SX, 0, Img.Width);
    SY = std::clamp(SY, 0, Img.Height);
    SW = std::clamp(SW, 0, Img.Width - SX);
    SH = std::clamp(SH, 0, Img.Height - SY);
    return SW > 0 && SH > 0;
}

}  // namespace

int RIPDraw(TCanvas& DC, int32_t X, int32_t Y, int32_t W, int32_t H, int32_t SX, int32_t SY, int32_t SW, int32_t SH,
            int32_t Mode)
{
    // Under a mapping mode the picture is sampled at the size it takes on the device.
    if (DcMapped(DC)) {
        int result = 0;
        DcDrawImageRect(DC, X, Y, W, H, [&](int x, int y, int w, int h) {
            result = RIPDraw(DC, x, y, w, h, SX, SY, SW, SH, Mode);
        });
        return result;
    }
    const bool transparent = TransparencySet;
    TransparencySet = false;
    const TRasterImage& img = RIPCurrentImage();
    if (img.Empty() || W == 0 || H == 0) return 0;
    if (!ClampPart(img, SX, SY, SW, SH)) return 0;
    const int32_t aw = std::abs(W), ah = std::abs(H);
    if (int64_t{aw} * ah > RasterMaxPixels) return 0;
    const uint32_t key = transparent ? FromColor(Transparency) : 0;
    const uint32_t mono = FromColor(MonoColor);
    QImage out(aw, ah, QImage::Format_ARGB32);
    SamplePart(img, SX, SY, SW, SH, aw, ah, Mode, [&](int32_t x, int32_t y, uint32_t p) {
        if (img.Bpp == 1) p = RasterGrey(p) < 128 ? mono : 0xFFFFFF;
        const int32_t tx = W < 0 ? aw - 1 - x : x;
        auto* target = reinterpret_cast<QRgb*>(out.scanLine(H < 0 ? ah - 1 - y : y));
        target[tx] = transparent && p == key ? 0u : 0xFF000000u | p;
    });
    CanvasDrawImage(DC, W < 0 ? X + W : X, H < 0 ? Y + H : Y, out);
    return 1;
}

int RIPScale(int32_t SX, int32_t SY, int32_t SW, int32_t SH, int32_t W, int32_t H, int32_t Mode)
{
    TRasterImage& img = RIPCurrentImage();
    if (img.Empty() || W <= 0 || H <= 0 || !ClampPart(img, SX, SY, SW, SH)) return 0;
    TRasterImage out;
    out.Bpp = img.Bpp;
    out.XDpi = img.XDpi;
    out.YDpi = img.YDpi;
    if (!out.Reset(W, H)) return 0;
    SamplePart(img, SX, SY, SW, SH, W, H, Mode, [&out](int32_t x, int32_t y, uint32_t p) { out.At(x, y) = p; });
    img = std::move(out);
    return 1;
}
