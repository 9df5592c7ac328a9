// The raster library: codecs (with the resolution and the 1-bit forms of TIFF), each processing
// call on small images, the crop rules, hostile data and drawing.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/Graphics.h"
#include "platform/gui/RasterLib.h"

namespace {

constexpr uint32_t W = 0xFFFFFF, K = 0x000000;

// Makes the pixels (rows of equal length) the current image.
void Use(const std::vector<std::vector<uint32_t>>& Rows, uint16_t Bpp = 24)
{
    TRasterImage& img = RIPCurrentImage();
    img.Reset(static_cast<int32_t>(Rows[0].size()), static_cast<int32_t>(Rows.size()));
    for (size_t y = 0; y < Rows.size(); ++y)
        for (size_t x = 0; x < Rows[y].size(); ++x) img.At(static_cast<int32_t>(x), static_cast<int32_t>(y)) = Rows[y][x];
    img.Bpp = Bpp;
    img.XDpi = img.YDpi = 96;
}

std::vector<std::vector<uint32_t>> Rows()
{
    const TRasterImage& img = RIPCurrentImage();
    std::vector<std::vector<uint32_t>> out(static_cast<size_t>(img.Height));
    for (int32_t y = 0; y < img.Height; ++y)
        for (int32_t x = 0; x < img.Width; ++x) out[static_cast<size_t>(y)].push_back(img.At(x, y));
    return out;
}

std::vector<uint8_t> Encode(const char* Format)
{
    const uint8_t* data = nullptr;
    int32_t size = 0;
    EXPECT_TRUE(RIPSaveMemory(&data, &size, Format)) << Format;
    return data ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>{};
}

}  // namespace

TEST(RasterLib, CodecsRoundTrip)
{
    const std::vector<std::vector<uint32_t>> colour = {{0xFF0000, 0x00FF00, 0x0000FF}, {W, K, 0x808080}};
    struct Case {
        const char* Format;
        uint16_t Bpp;
        bool Exact;
    } cases[] = {{"TIF", 24, true}, {"BMP", 24, true}, {"PNG", 24, true}, {"TIF", 8, true},
                 {"JPG", 24, false}};
    for (const Case& c : cases) {
        Use(colour, c.Bpp);
        if (c.Bpp == 8) RIPGrayScale();
        const auto expected = Rows();
        const std::vector<uint8_t> bytes = Encode(c.Format);
        ASSERT_FALSE(bytes.empty()) << c.Format;
        Use({{W}});
        ASSERT_TRUE(RIPReadMemory(bytes.data(), static_cast<int32_t>(bytes.size()), c.Format)) << c.Format;
        EXPECT_EQ(RIPGetWidth(), 3) << c.Format;
        EXPECT_EQ(RIPGetHeight(), 2) << c.Format;
        if (c.Exact) { EXPECT_EQ(Rows(), expected) << c.Format; }
        if (c.Bpp == 8) { EXPECT_EQ(RIPGetBpp(), 8) << c.Format; }
    }
}

TEST(RasterLib, TiffKeepsResolutionAndOneBitForm)
{
    // A 600 dpi black and white scan: Group 4 compressed, read back at 600 dpi and 1 bit.
    std::vector<std::vector<uint32_t>> rows(120, std::vector<uint32_t>(210, W));
    for (int i = 0; i < 120; ++i) rows[static_cast<size_t>(i)][static_cast<size_t>(i)] = K;
    Use(rows, 1);
    RIPSetXDPI(600);
    RIPSetYDPI(600);
    const std::vector<uint8_t> bytes = Encode("TIF");
    // Group 4 packs the sparse line into far fewer bytes than one per pixel.
    EXPECT_LT(bytes.size(), 210u * 120u / 8u / 3u);
    Use({{W}});
    ASSERT_TRUE(RIPReadMemory(bytes.data(), static_cast<int32_t>(bytes.size()), "tiff"));
    EXPECT_EQ(RIPGetYDPI(), 600);
    EXPECT_EQ(RIPGetXDPI(), 600);
    EXPECT_EQ(RIPGetBpp(), 1);
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(RIPGetSize(), 28 * 120);  // rows padded to 32 bits: 210 bits take 28 bytes
}

TEST(RasterLib, HostileDataIsRefused)
{
    Use({{0x123456}});
    const std::vector<uint8_t> junk = {'I', 'I', 42, 0, 8, 0, 0, 0, 0xFF, 0xFF, 1, 2, 3};
    const std::string pngHead = "\x89PNG\r\n\x1a\n";
    for (const char* f : {"TIF", "JPG", "PNG", "GIF", "BMP", "ICO", "XYZ", ""})
        EXPECT_FALSE(RIPReadMemory(junk.data(), static_cast<int32_t>(junk.size()), f)) << f;
    EXPECT_FALSE(RIPReadMemory(reinterpret_cast<const uint8_t*>(pngHead.data()), 8, "PNG"));
    EXPECT_FALSE(RIPReadMemory(nullptr, 10, "TIF"));
    // A PNG header claiming 100000 x 100000 pixels is refused before anything is allocated.
    std::vector<uint8_t> huge(pngHead.begin(), pngHead.end());
    const uint8_t ihdr[] = {0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0, 8, 2, 0, 0, 0, 0x27, 0x30, 0x9C, 0x9F};
    huge.insert(huge.end(), std::begin(ihdr), std::end(ihdr));
    EXPECT_FALSE(RIPReadMemory(huge.data(), static_cast<int32_t>(huge.size()), "PNG"));
    // The current image is untouched by every refusal.
    EXPECT_EQ(Rows(), (std::vector<std::vector<uint32_t>>{{0x123456}}));
}

// Data cut short cannot hold the size the picture states: the readers would make up the rest
// (a blank or grey area the size of the whole picture), so the picture is refused.
TEST(RasterLib, DataTooShortForTheStatedSizeIsRefused)
{
    std::vector<std::vector<uint32_t>> pattern(48, std::vector<uint32_t>(64));
    for (uint32_t y = 0; y < 48; ++y)
        for (uint32_t x = 0; x < 64; ++x) pattern[y][x] = ((x * 37 + y * 91) ^ (x * y * 2654435761u)) & 0xFFFFFF;
    for (const char* f : {"BMP", "JPG", "TIF"}) {
        Use(pattern);
        const std::vector<uint8_t> whole = Encode(f);
        EXPECT_TRUE(RIPReadMemory(whole.data(), static_cast<int32_t>(whole.size()), f)) << f;
        Use({{0x123456}});
        EXPECT_FALSE(RIPReadMemory(whole.data(), static_cast<int32_t>(whole.size() * 2 / 3), f)) << f;
        EXPECT_TRUE(Rows() == (std::vector<std::vector<uint32_t>>{{0x123456}})) << f << ": the current image changed";
    }
    // Even a BMP short of only its last row's padding: the reader would make that row up.
    Use({{W, K, W}, {K, W, K}});
    const std::vector<uint8_t> bmp = Encode("BMP");
    EXPECT_TRUE(RIPReadMemory(bmp.data(), static_cast<int32_t>(bmp.size()), "BMP"));
    EXPECT_FALSE(RIPReadMemory(bmp.data(), static_cast<int32_t>(bmp.size()) - 3, "BMP"));
}

TEST(RasterLib, GeometryCalls)
{
    const std::vector<std::vector<uint32_t>> abc = {{1, 2, 3}, {4, 5, 6}};
    struct Case {
        const char* Name;
        int (*Call)();
        std::vector<std::vector<uint32_t>> Result;
    } cases[] = {
        {"flip", [] { return RIPFlip(); }, {{4, 5, 6}, {1, 2, 3}}},
        {"mirror", [] { return RIPMirror(); }, {{3, 2, 1}, {6, 5, 4}}},
        {"rotate 90", [] { return RIPRotate(90, clWhite, 0); }, {{3, 6}, {2, 5}, {1, 4}}},
        {"rotate 180", [] { return RIPRotate(180, clWhite, 0); }, {{6, 5, 4}, {3, 2, 1}}},
        {"rotate -90", [] { return RIPRotate(-90, clWhite, 0); }, {{4, 1}, {5, 2}, {6, 3}}},
        {"crop inside", [] { return RIPCrop(1, 0, 3, 1, 0); }, {{2, 3}}},
        // A rectangle partly outside is cut to the image.
        {"crop partly outside", [] { return RIPCrop(-5, 1, 2, 9, 0); }, {{4, 5}}},
        {"resample nearest", [] { return RIPResample(6, 2, 0); }, {{1, 1, 2, 2, 3, 3}, {4, 4, 5, 5, 6, 6}}},
    };
    for (const Case& c : cases) {
        Use(abc);
        EXPECT_TRUE(c.Call()) << c.Name;
        EXPECT_EQ(Rows(), c.Result) << c.Name;
    }
    // An empty crop, or one wholly outside, changes nothing.
    for (auto [l, t, r, b] : {std::array{1, 1, 1, 2}, std::array{5, 5, 9, 9}, std::array{2, 0, 1, 2}}) {
        Use(abc);
        EXPECT_FALSE(RIPCrop(l, t, r, b, 0));
        EXPECT_EQ(Rows(), abc);
    }
    // Turned by 45 degrees the image grows to hold its corners; the new corners are background.
    Use({{K, K}, {K, K}});
    EXPECT_TRUE(RIPRotate(45, clRed, 0));
    EXPECT_EQ(RIPGetWidth(), 3);
    EXPECT_EQ(RIPCurrentImage().At(0, 0), 0xFF0000u);
    EXPECT_EQ(RIPCurrentImage().At(1, 1), K);
    // Averaging four pixels into one.
    Use({{0x000000, 0x0000FF}, {0xFF0000, 0xFFFFFF}});
    EXPECT_TRUE(RIPResample(1, 1, 1));
    EXPECT_EQ(Rows(), (std::vector<std::vector<uint32_t>>{{0x804080}}));
    EXPECT_FALSE(RIPResample(0, 5, 1));
}

TEST(RasterLib, PixelCalls)
{
    const uint32_t grey40 = 0x282828, grey200 = 0xC8C8C8;
    struct Case {
        const char* Name;
        std::vector<std::vector<uint32_t>> In;
        int (*Call)();
        std::vector<std::vector<uint32_t>> Out;
        int Bpp;
    } cases[] = {
        {"negative", {{0x102030, W}}, [] { return RIPNegative(); }, {{0xEFDFCF, K}}, 24},
        {"grey", {{0xFF0000, 0x00FF00, 0x0000FF}}, [] { return RIPGrayScale(); }, {{0x4C4C4C, 0x969696, 0x1D1D1D}}, 8},
        {"threshold", {{grey40, grey200}}, [] { return RIPThreshold(128); }, {{K, W}}, 1},
        {"threshold low", {{grey40, grey200}}, [] { return RIPThreshold(40); }, {{W, W}}, 1},
        {"light", {{0x101010, 0xF0F0F0}}, [] { return RIPLight(20, 100); }, {{0x242424, W}}, 24},
        {"contrast", {{0x608080, 0xA0A0A0}}, [] { return RIPLight(0, 200); }, {{0x408080, 0xC0C0C0}}, 24},
        // Erosion spreads the dark line, dilation the light.
        {"erode", {{W, W, K, W, W}}, [] { return RIPErode(3); }, {{W, K, K, K, W}}, 24},
        {"dilate", {{K, K, W, K, K}}, [] { return RIPDilate(3); }, {{K, W, W, W, K}}, 24},
        {"filter identity",
         {{0x102030, 0x405060}},
         [] {
             static const int32_t k[9] = {0, 0, 0, 0, 2, 0, 0, 0, 0};
             return RIPFilter(k, 3, 2, 0);
         },
         {{0x102030, 0x405060}},
         24},
        {"filter blur",
         {{K, W, K}},
         [] {
             static const int32_t k[9] = {0, 0, 0, 1, 1, 1, 0, 0, 0};
             return RIPFilter(k, 3, 3, 0);
         },
         {{0x555555, 0x555555, 0x555555}},
         24},
        {"fewer bits", {{0x101010, 0x909090, 0xF0F0F0}}, [] { return RIPDecreaseBpp(2, 0); }, {{K, 0xAAAAAA, W}}, 2},
        {"one bit", {{grey40, grey200}}, [] { return RIPDecreaseBpp(1, 0); }, {{K, W}}, 1},
    };
    for (const Case& c : cases) {
        Use(c.In);
        EXPECT_TRUE(c.Call()) << c.Name;
        EXPECT_EQ(Rows(), c.Out) << c.Name;
        EXPECT_EQ(RIPGetBpp(), c.Bpp) << c.Name;
    }
    Use({{K, W}, {W, W}});
    EXPECT_DOUBLE_EQ(RIPMean(), 255.0 * 3 / 4);
    EXPECT_TRUE(RIPIncreaseBpp(32));
    EXPECT_EQ(RIPGetBpp(), 32);
    Use({{K}});
    EXPECT_FALSE(RIPThreshold(0));
    EXPECT_FALSE(RIPThreshold(255));
}

TEST(RasterLib, DitheringKeepsTheMeanBrightness)
{
    // A flat 25 % grey dithers to about a quarter white pixels, by either method.
    for (int method : {0, 1}) {
        Use(std::vector<std::vector<uint32_t>>(32, std::vector<uint32_t>(32, 0x404040)));
        EXPECT_TRUE(RIPDither(method));
        EXPECT_EQ(RIPGetBpp(), 1);
        int white = 0;
        for (uint32_t p : RIPCurrentImage().Pixels) {
            EXPECT_TRUE(p == W || p == K);
            white += p == W;
        }
        EXPECT_NEAR(white, 32 * 32 / 4, 32) << method;
    }
}

TEST(RasterLib, DrawingStretchesMirrorsAndLeavesOutTheTransparentColour)
{
    Use({{0xFF0000, 0x00FF00}, {0x0000FF, W}});
    TBitmap b(8, 8);
    b.GetCanvas()->Brush->SetColor(clBlack);
    b.GetCanvas()->FillRect(Rect(0, 0, 8, 8));
    RIPSetTransparency(clWhite);
    ASSERT_TRUE(RIPDraw(*b.GetCanvas(), 0, 0, 4, 4, 0, 0, 0, 0, 3));
    EXPECT_EQ(b.GetPixel(0, 0), clRed);
    EXPECT_EQ(b.GetPixel(3, 0), clLime);
    EXPECT_EQ(b.GetPixel(1, 3), clBlue);
    EXPECT_EQ(b.GetPixel(3, 3), clBlack);  // white left out
    // Mirrored left to right at (4, 4) to (8, 8); the transparency held for one draw only.
    ASSERT_TRUE(RIPDraw(*b.GetCanvas(), 8, 4, -4, 4, 0, 0, 0, 0, 3));
    EXPECT_EQ(b.GetPixel(7, 4), clRed);
    EXPECT_EQ(b.GetPixel(4, 4), clLime);
    EXPECT_EQ(b.GetPixel(7, 7), clBlue);
    EXPECT_EQ(b.GetPixel(4, 7), clWhite);
    // A 1-bit image is painted in the mono colour; mode 1 keeps a thin dark line when shrinking.
    Use({{W, K, W, W}}, 1);
    RIPSetMonoColor(clRed);
    ASSERT_TRUE(RIPDraw(*b.GetCanvas(), 0, 0, 2, 1, 0, 0, 0, 0, 1));
    EXPECT_EQ(b.GetPixel(0, 0), clRed);
    EXPECT_EQ(b.GetPixel(1, 0), clWhite);
    RIPSetMonoColor(clBlack);
    EXPECT_FALSE(RIPDraw(*b.GetCanvas(), 0, 0, 0, 5, 0, 0, 0, 0, 1));
}
