// Raster pictures: loading by extension, conversion, saving, the reduced copy and drawing in
// the colour modes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "foundation/ObjStream.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/PictureObject.h"
#include "graph/RIPImage.h"
#include "graph/Units.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/RasterLib.h"
#include "platform/rtl/Exceptions.h"

namespace {

// A picture file of the format: a w x h image, red (or the colour) on its left half, white on
// its right.
std::string WriteSample(const std::string& Name, const char* Format, int32_t W = 8, int32_t H = 4,
                        uint32_t Colour = 0xFF0000)
{
    TRasterImage& img = RIPCurrentImage();
    img.Reset(W, H);
    img.Bpp = 24;
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W / 2; ++x) img.At(x, y) = Colour;
    const uint8_t* data = nullptr;
    int32_t size = 0;
    EXPECT_TRUE(RIPSaveMemory(&data, &size, Format));
    const std::string path = TempPath(Name);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    return path;
}

struct TConvertOption {
    bool Saved = RIPConvertBMPICOtoTIF;
    explicit TConvertOption(bool On) { RIPConvertBMPICOtoTIF = On; }
    ~TConvertOption() { RIPConvertBMPICOtoTIF = Saved; }
};

}  // namespace

TEST(RasterPicture, FormatFromTheExtension)
{
    struct Case {
        const char* Name;
        const char* Written;
        uint8_t Format;
    } cases[] = {{"a.jpeg", "JPG", 6}, {"a.tiff", "TIF", 5}, {"a.TIF", "TIF", 5}, {"a.png", "PNG", 8}};
    for (const Case& c : cases) {
        TRIPImage r;
        r.LoadFromFile(WriteSample(c.Name, c.Written));
        EXPECT_EQ(r.Format, c.Format) << c.Name;
        EXPECT_EQ(r.GetWidth(), 8) << c.Name;
        EXPECT_EQ(r.GetHeight(), 4) << c.Name;
        EXPECT_EQ(r.GetPicFormatStr(), c.Written) << c.Name;
    }
    // An extension not in the table: format 0, and the bytes do not decode as it.
    TRIPImage r;
    r.SetFileName("kept");
    try {
        r.LoadFromFile(WriteSample("a.xyz", "PNG"));
        ADD_FAILURE() << "loaded";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message, "Неправильный файл с рисунком.");
    }
    EXPECT_EQ(r.Format, 0);
    EXPECT_TRUE(r.GetEmpty());
    EXPECT_EQ(r.GetWidth(), 10);
    r.SetPicFormatStr("tif");
    EXPECT_EQ(r.Format, 5);
    r.SetPicFormatStr("TIFF");
    EXPECT_EQ(r.Format, 0);
}

TEST(RasterPicture, BmpBecomesTifKeepingItsName)
{
    const std::string bmp = WriteSample("scan.bmp", "BMP");
    {
        TConvertOption on(true);
        TRIPImage r;
        r.LoadFromFile(bmp);
        EXPECT_EQ(r.Format, 5);
        EXPECT_EQ(r.GetFileName(), bmp);
        EXPECT_EQ(r.GetWidth(), 8);
        ASSERT_TRUE(r.SelectInLibrary());
        EXPECT_EQ(RIPCurrentImage().At(0, 0), 0xFF0000u);
    }
    TConvertOption off(false);
    TRIPImage r;
    r.LoadFromFile(bmp);
    EXPECT_EQ(r.Format, 3);
}

TEST(RasterPicture, ConvertAndSave)
{
    const std::string jpg = WriteSample("photo.jpg", "JPG");
    TRIPImage r;
    r.LoadFromFile(jpg);
    const std::vector<uint8_t> before(r.GetData(), r.GetData() + r.GetDataSize());
    // Its own code: nothing happens.
    r.ConvertTo(6);
    EXPECT_EQ(std::vector<uint8_t>(r.GetData(), r.GetData() + r.GetDataSize()), before);
    // Saved, the bytes are the file's own.
    const std::string copy = TempPath("copy.jpg");
    r.SaveToFile(copy);
    EXPECT_EQ(ReadAll(copy), ReadAll(jpg));
    // Saving over a folder fails and leaves no temporary file behind.
    const std::string folder = TempPath("folder.jpg");
    std::filesystem::create_directories(folder + "/inside");
    EXPECT_THROW(r.SaveToFile(folder), Exception);
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/inside"));
    EXPECT_FALSE(std::filesystem::exists(folder + ".tmp~"));
    // Another code re-encodes, keeping the name and the size.
    r.ConvertTo(255);
    EXPECT_EQ(r.Format, 5);
    EXPECT_EQ(r.GetFileName(), jpg);
    EXPECT_EQ(r.GetWidth(), 8);
    EXPECT_NE(r.GetData()[0], before[0]);
}

TEST(RasterPicture, RecordAndAssign)
{
    TRIPImage r;
    r.LoadFromFile(WriteSample("rec.png", "PNG"));
    r.SpareInt = 77;
    r.SpareReal = 1.5;
    TObjectStream s;
    r.Store(s);
    s.SetPosition(0);
    TRIPImage back;
    back.Load(s);
    EXPECT_EQ(back.SpareInt, 77);
    EXPECT_EQ(back.SpareReal, 1.5);
    EXPECT_EQ(back.Format, 8);
    EXPECT_FALSE(back.FullImage);
    TRIPImage assigned;
    assigned.Assign(back);
    EXPECT_EQ(assigned.GetDataSize(), r.GetDataSize());
    EXPECT_EQ(assigned.SpareInt, 77);
    TBitmap bitmap(3, 2);
    TConvertOption off(false);
    assigned.Assign(bitmap);
    EXPECT_EQ(assigned.Format, 3);
    EXPECT_EQ(assigned.GetWidth(), 3);
}

TEST(RasterPicture, ReducedCopyOnlyForLargePicturesZoomedOut)
{
    struct Case {
        int32_t W, H;
        double Zoom;
        bool Reduced;
    } cases[] = {{400, 300, 4, false}, {1000, 600, 4, true}, {1000, 600, 1, false}, {1000, 600, 1.3, false}};
    for (const Case& c : cases) {
        TRIPImage r;
        r.LoadFromFile(WriteSample("big.tif", "TIF", c.W, c.H));
        r.FullImage = false;
        TBitmap b(120, 80);
        r.DrawScaled(*b.GetCanvas(), 0, 0, c.Zoom, 100, 60);
        EXPECT_EQ(r.GetReducedCopy() != nullptr, c.Reduced) << c.W << " " << c.Zoom;
        if (c.Reduced) {
            // Half the size it was drawn at.
            EXPECT_EQ(r.GetReducedCopy()->GetWidth(), 50);
            EXPECT_EQ(r.GetReducedCopy()->GetHeight(), 30);
            EXPECT_EQ(b.GetPixel(10, 10), clRed);
            EXPECT_EQ(b.GetPixel(90, 10), clWhite);
        }
    }
}

TEST(RasterPicture, DrawsMirroredAndInEveryColourMode)
{
    TRIPImage r;
    r.LoadFromFile(WriteSample("modes.png", "PNG"));
    const TRasterPaintState saved = RasterPaintState;
    // Negative sizes mirror: the red half ends on the right, the lower half of a flip.
    {
        TBitmap b(16, 8);
        b.GetCanvas()->Brush->SetColor(clBlack);
        b.GetCanvas()->FillRect(Rect(0, 0, 16, 8));
        RasterPaintState = {1, true, false, 1, clBlack};
        r.DrawScaled(*b.GetCanvas(), 16, 0, 1, -16, 8);
        EXPECT_EQ(b.GetPixel(15, 2), clRed);
        EXPECT_EQ(b.GetPixel(1, 2), clWhite);
        r.DrawScaled(*b.GetCanvas(), 0, 0, 1, 0, 8);  // no size: nothing, no failure
    }
    ASSERT_NE(GlobalDrawConfig, nullptr);
    const TColor light = GlobalDrawConfig->GetLightGrayColor();
    // The one-bit modes are shown on a black and white picture (red would be dithered).
    TRIPImage mono;
    mono.LoadFromFile(WriteSample("modes-mono.png", "PNG", 8, 4, 0));
    struct Case {
        int32_t Mode;
        bool Filled;
        TColor Red, White;
    } cases[] = {
        {1, true, clRed, clWhite},
        {1, false, clRed, clBlack},  // white left out: the background shows
        {2, true, RGB(76, 76, 76), clWhite},
        {4, true, clBlack, clWhite},
        {5, true, light, clWhite},
        {7, true, clBlue, clWhite},
        {8, false, clBlue, clBlack},
    };
    for (const Case& c : cases) {
        const TRIPImage& pic = c.Mode >= 4 ? mono : r;
        TBitmap b(16, 8);
        b.GetCanvas()->Brush->SetColor(clBlack);
        b.GetCanvas()->FillRect(Rect(0, 0, 16, 8));
        RasterPaintState = {c.Mode, c.Filled, false, 1, clBlue};
        pic.DrawScaled(*b.GetCanvas(), 0, 0, 1, 16, 8);
        EXPECT_EQ(b.GetPixel(2, 2), c.Red) << c.Mode;
        EXPECT_EQ(b.GetPixel(13, 2), c.White) << c.Mode;
    }
    RasterPaintState = saved;
}

TEST(RasterPicture, ScanInModesOneFourAndSeven)
{
    // A small "scan": a grey ramp with dark plan lines.
    TRasterImage& img = RIPCurrentImage();
    img.Reset(160, 120);
    img.Bpp = 24;
    for (int32_t y = 0; y < 120; ++y)
        for (int32_t x = 0; x < 160; ++x) {
            const uint32_t v = static_cast<uint32_t>(255 - x);
            img.At(x, y) = x % 40 < 3 || y % 40 < 3 ? 0x202060u : (v << 16) | (v << 8) | v;
        }
    TRIPImage scan;
    scan.Format = 5;
    scan.StoreFromLibrary();
    ASSERT_EQ(scan.GetWidth(), 160);
    const TRasterPaintState saved = RasterPaintState;
    TBitmap sheet(3 * 170, 130);
    sheet.GetCanvas()->Brush->SetColor(clWhite);
    sheet.GetCanvas()->FillRect(Rect(0, 0, 3 * 170, 130));
    const int32_t modes[3] = {1, 4, 7};
    for (int i = 0; i < 3; ++i) {
        RasterPaintState = {modes[i], true, false, 1, clBlue};
        scan.DrawScaled(*sheet.GetCanvas(), 5 + i * 170, 5, 1, 160, 120);
    }
    RasterPaintState = saved;
    sheet.SaveToFile(ScreenshotPath("raster-scan-modes-1-4-7.png"));
    // Mode 1 keeps the colour of the lines, mode 4 makes them black, mode 7 draws them in the
    // picture's mono colour.
    EXPECT_EQ(sheet.GetPixel(6, 50), RGB(0x20, 0x20, 0x60));
    EXPECT_EQ(sheet.GetPixel(176, 50), clBlack);
    EXPECT_EQ(sheet.GetPixel(346, 50), clBlue);
}

// A plan far larger than it is drawn: the colour modes work on the part at the size drawn, which
// is sampled once and kept, so later draws at that size do not go through the whole picture
// again; a one-pixel line still shows, and no colour mode changes what the next one starts from.
TEST(RasterPicture, ALargePictureDrawnSmallIsSampledOnceAtTheSizeDrawn)
{
    TRasterImage& img = RIPCurrentImage();
    ASSERT_TRUE(img.Reset(3000, 2000));
    img.Bpp = 1;
    for (int32_t y = 0; y < 2000; ++y) img.At(1500, y) = 0;
    for (int32_t x = 0; x < 3000; ++x) img.At(x, 1000) = 0;
    TRIPImage plan;
    plan.Format = 5;
    plan.StoreFromLibrary();
    ASSERT_EQ(plan.GetWidth(), 3000);
    const TRasterPaintState saved = RasterPaintState;
    const int32_t modes[] = {1, 2, 4, 5, 7, 9, 1, 7, 4};
    std::vector<TColor> lines;
    std::vector<double> seconds;
    for (const int32_t mode : modes) {
        TBitmap b(60, 40);
        b.GetCanvas()->Brush->SetColor(clWhite);
        b.GetCanvas()->FillRect(Rect(0, 0, 60, 40));
        RasterPaintState = {mode, true, false, 2, clBlue};
        const auto start = std::chrono::steady_clock::now();
        plan.DrawScaled(*b.GetCanvas(), 0, 0, 1, 60, 40);
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        lines.push_back(static_cast<TColor>(b.GetPixel(30, 10) & 0xFFFFFF));
        EXPECT_EQ(b.GetPixel(10, 10) & 0xFFFFFF, clWhite) << mode;
    }
    RasterPaintState = saved;
    const TColor light = GlobalDrawConfig ? GlobalDrawConfig->GetLightGrayColor() : clSilver;
    const std::vector<TColor> expected = {clBlack, clBlack, clBlack, light, clBlue, lines[5], clBlack, clBlue, clBlack};
    EXPECT_EQ(lines, expected);
    EXPECT_NE(lines[5], clWhite) << "mode 9 draws the line in the inactive colour";
    double later = 0;
    for (size_t i = 1; i < seconds.size(); ++i) later += seconds[i];
    EXPECT_LT(later, seconds[0]) << "each later draw went through the whole picture again";
}
