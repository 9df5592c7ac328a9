// Metafiles: what a metafile canvas records plays back at the same places, through enhanced and
// old placeable files and the stored form; negative extents mirror; a per-record callback may
// change or skip records; damaged files and bitmaps are refused, never read beyond their bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "platform/gui/DeviceContext.h"
#include "platform/gui/Metafile.h"
#include "platform/rtl/Streams.h"

namespace {

// 100 x 50 units: a blue filled box on the left, a red line across the right half.
void MetaDrawSample(TMetafile& mf)
{
    mf.SetWidth(100);
    mf.SetHeight(50);
    TMetafileCanvas c(mf, nullptr, "Maker", "Sample");
    c.Pen->SetColor(clBlue);
    c.Brush->SetColor(clBlue);
    c.Rectangle(5, 5, 40, 45);
    c.Pen->SetColor(clRed);
    c.Pen->SetWidth(1);
    c.MoveTo(60, 25);
    c.LineTo(95, 25);
}

std::unique_ptr<TBitmap> MetaWhite(int w, int h)
{
    auto b = std::make_unique<TBitmap>(w, h);
    b->GetCanvas()->Brush->SetColor(clWhite);
    b->GetCanvas()->FillRect({0, 0, w, h});
    return b;
}

// Blue on the left third and red on the right half of a picture of w x h, or mirrored.
void MetaExpectSample(const TBitmap& b, bool mirrored, const std::string& what)
{
    const int w = b.GetWidth(), h = b.GetHeight();
    const TRect left{0, 0, w / 2, h}, right{w / 2, 0, w, h};
    EXPECT_GT(CountColor(b, mirrored ? right : left, clBlue), w * h / 8) << what;
    EXPECT_EQ(CountColor(b, mirrored ? left : right, clBlue), 0) << what;
    EXPECT_GT(CountColor(b, mirrored ? left : right, clRed), w / 4) << what;
    EXPECT_EQ(CountColor(b, mirrored ? right : left, clRed), 0) << what;
}

std::vector<uint8_t> MetaStreamBytes(TMemoryStream& s)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    if (!bytes.empty()) s.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

void MetaPut32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

// A bitmap file of 2 x 2 pixels at the depth: top row red and white, bottom row blue and black.
std::vector<uint8_t> MetaBmp(int bpp)
{
    std::vector<uint32_t> palette;
    const uint32_t red = 0xFF0000, white = 0xFFFFFF, blue = 0x0000FF, black = 0;
    if (bpp <= 8) palette = bpp == 1 ? std::vector<uint32_t>{black, white} : std::vector<uint32_t>{red, white, blue, black};
    const uint32_t stride = ((2 * uint32_t(bpp) + 31) / 32) * 4;
    std::vector<uint8_t> b(14 + 40 + palette.size() * 4 + stride * 2, 0);
    b[0] = 'B', b[1] = 'M';
    MetaPut32(b, 2, static_cast<uint32_t>(b.size()));
    MetaPut32(b, 10, static_cast<uint32_t>(14 + 40 + palette.size() * 4));
    MetaPut32(b, 14, 40);
    MetaPut32(b, 18, 2);
    MetaPut32(b, 22, 2);
    b[26] = 1;
    b[28] = static_cast<uint8_t>(bpp);
    MetaPut32(b, 46, static_cast<uint32_t>(palette.size()));
    for (size_t i = 0; i < palette.size(); ++i) MetaPut32(b, 54 + 4 * i, palette[i]);
    uint8_t* bits = &b[14 + 40 + palette.size() * 4];
    // Rows bottom up: blue, black; then red, white.
    const uint32_t rows[2][2] = {{blue, black}, {red, white}};
    const int index[2][2] = {{2, 3}, {0, 1}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            uint8_t* row = bits + y * stride;
            const uint32_t c = rows[y][x];
            switch (bpp) {
            case 1: row[0] |= static_cast<uint8_t>((c == white ? 1 : 0) << (7 - x)); break;
            case 4: row[0] |= static_cast<uint8_t>(index[y][x] << (x ? 0 : 4)); break;
            case 8: row[x] = static_cast<uint8_t>(index[y][x]); break;
            case 16: {
                const uint16_t v = static_cast<uint16_t>(((c >> 19) & 31) << 10 | ((c >> 11) & 31) << 5 | ((c >> 3) & 31));
                std::memcpy(row + 2 * x, &v, 2);
                break;
            }
            default:
                row[x * (bpp / 8)] = static_cast<uint8_t>(c);
                row[x * (bpp / 8) + 1] = static_cast<uint8_t>(c >> 8);
                row[x * (bpp / 8) + 2] = static_cast<uint8_t>(c >> 16);
            }
        }
    return b;
}

} // namespace

TEST(Metafiles, RecordedDrawingPlaysBackScaledAndMirrored)
{
    TMetafile mf;
    MetaDrawSample(mf);
    ASSERT_FALSE(mf.GetEmpty());
    EXPECT_EQ(mf.GetWidth(), 100);
    EXPECT_EQ(mf.GetHeight(), 50);

    auto b = MetaWhite(200, 100);
    b->GetCanvas()->StretchDraw({0, 0, 200, 100}, mf);
    MetaExpectSample(*b, false, "twice the size");
    // The box from 5 to 40 lands at 10 to 80 (its one-pixel frame stays one pixel wide).
    EXPECT_EQ(b->GetPixel(9, 50), clWhite);
    EXPECT_EQ(b->GetPixel(10, 50), clBlue);
    EXPECT_EQ(b->GetPixel(40, 50), clBlue);
    EXPECT_EQ(b->GetPixel(76, 50), clBlue);
    EXPECT_EQ(b->GetPixel(79, 50), clBlue);
    EXPECT_EQ(b->GetPixel(81, 50), clWhite);

    auto m = MetaWhite(200, 100);
    PlayEnhMetaFile(*m->GetCanvas(), mf, {200, 0, 0, 100});
    MetaExpectSample(*m, true, "negative width");
    b->SaveToFile(ScreenshotPath("platform-metafile.png"));
}

TEST(Metafiles, EnhancedAndOldFilesAndTheStoredFormReadBack)
{
    TMetafile mf;
    MetaDrawSample(mf);
    struct Case {
        const char* what;
        bool enhanced;
        std::string file;
    };
    const Case cases[] = {{"enhanced", true, TempPath("sample.emf")}, {"old placeable", false, TempPath("sample.wmf")}};
    for (const Case& c : cases) {
        mf.SetEnhanced(c.enhanced);
        mf.SaveToFile(c.file);
        const std::string bytes = ReadAll(c.file);
        ASSERT_GT(bytes.size(), 40u) << c.what;
        if (c.enhanced) EXPECT_EQ(bytes.substr(40, 4), " EMF") << c.what;
        else EXPECT_EQ(HexBytes(bytes.data(), 4), "D7 CD C6 9A") << c.what;

        TMetafile back;
        back.LoadFromFile(c.file);
        EXPECT_EQ(back.GetEnhanced(), c.enhanced) << c.what;
        EXPECT_EQ(back.GetWidth(), 100) << c.what;
        EXPECT_EQ(back.GetHeight(), 50) << c.what;
        if (c.enhanced) { EXPECT_EQ(back.CreatedBy, "Maker"); }
        auto b = MetaWhite(100, 50);
        PlayEnhMetaFile(*b->GetCanvas(), back, {0, 0, 100, 50});
        MetaExpectSample(*b, false, c.what);

        // The stored form: a length that counts itself, then the file; read back the same.
        TMemoryStream s;
        back.WriteData(s);
        const std::vector<uint8_t> stored = MetaStreamBytes(s);
        uint32_t length = 0;
        std::memcpy(&length, stored.data(), 4);
        EXPECT_EQ(length, stored.size()) << c.what;
        s.SetPosition(0);
        TMetafile again;
        again.ReadData(s);
        EXPECT_EQ(again.GetEnhanced(), c.enhanced);
        EXPECT_EQ(again.Records().size(), back.Records().size()) << c.what;
        TMemoryStream s2;
        again.WriteData(s2);
        EXPECT_EQ(MetaStreamBytes(s2), stored) << c.what;
    }
}

TEST(Metafiles, LargeOldMetafilesScaleIntoSixteenBits)
{
    TMetafile mf;
    mf.SetWidth(128000);
    mf.SetHeight(64000);
    {
        TMetafileCanvas c(mf, nullptr);
        c.Pen->SetColor(clRed);
        c.MoveTo(100000, 60000);
        c.LineTo(127000, 60000);
    }
    mf.SetEnhanced(false);
    TMetafile back;
    back.LoadFromBytes(mf.SaveToBytes());
    auto b = MetaWhite(128, 64);
    PlayEnhMetaFile(*b->GetCanvas(), back, {0, 0, 128, 64});
    // The line stays near the bottom right instead of wrapping round.
    EXPECT_GT(CountColor(*b, {95, 55, 128, 64}, clRed), 20);
    EXPECT_EQ(CountColor(*b, {0, 0, 95, 64}, clRed), 0);
}

TEST(Metafiles, CallbackChangesAndSkipsRecords)
{
    TMetafile mf;
    MetaDrawSample(mf);
    auto b = MetaWhite(100, 50);
    int seen = 0;
    EnumEnhMetaFile(*b->GetCanvas(), mf, {0, 0, 100, 50}, [&](TEnhMetaPlayer& player, TEnhMetaRecord& r) {
        ++seen;
        if (r.Type() == EMR_RECTANGLE) return;                                 // skipped
        if (r.Type() == EMR_CREATEPEN && r.U32(24) == 0x0000FF) r.SetU32(24, 0x008000);  // red pens turn green
        player.Play(r);
    });
    EXPECT_EQ(seen, static_cast<int>(mf.Records().size()));
    EXPECT_EQ(CountColor(*b, {0, 0, 100, 50}, clBlue), 0);
    EXPECT_EQ(CountColor(*b, {0, 0, 100, 50}, clRed), 0);
    EXPECT_GT(CountColor(*b, {50, 0, 100, 50}, clGreen), 20);
    // The canvas's own tools are put back after the playback.
    EXPECT_EQ(b->GetCanvas()->Pen->GetColor(), clBlack);
}

TEST(Metafiles, DamagedFilesRaiseTheInvalidGraphicError)
{
    TMetafile mf;
    MetaDrawSample(mf);
    mf.SetEnhanced(true);
    const std::vector<uint8_t> emf = mf.SaveToBytes();
    mf.SetEnhanced(false);
    const std::vector<uint8_t> wmf = mf.SaveToBytes();
    auto patched = [](std::vector<uint8_t> b, size_t at, uint32_t v) {
        MetaPut32(b, at, v);
        return b;
    };
    auto cut = [](std::vector<uint8_t> b, size_t n) {
        b.resize(n);
        return b;
    };
    const size_t firstRecord = 88 + ((emf[60] * 2 + 3) & ~3u);
    // The old file's first record after the headers, and the first selected object.
    const size_t wmfFirst = 22 + 18;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"header cut short", cut(emf, 60)},
        {"no signature", patched(emf, 40, 0)},
        {"record of size 0", patched(emf, firstRecord + 4, 0)},
        {"record size beyond the file", patched(emf, firstRecord + 4, 0x7FFFFFF0)},
        {"record size not a multiple of four", patched(emf, firstRecord + 4, 13)},
        {"last record cut short", cut(emf, emf.size() - 6)},
        {"no reference device", patched(emf, 72, 0)},
        {"old: header cut short", cut(wmf, 30)},
        {"old: empty box", patched(wmf, 10, 0)},
        {"old: record size beyond the file", patched(wmf, wmfFirst, 0x7FFFFFFF)},
        {"old: no end record", cut(wmf, wmf.size() - 6)},
        {"neither kind", std::vector<uint8_t>(100, 0x41)},
    };
    for (const Case& c : cases) {
        TMetafile back;
        EXPECT_THROW(back.LoadFromBytes(c.bytes), EInvalidGraphic) << c.what;
    }
    // A stored length beyond the stream.
    TMemoryStream s;
    const int32_t length = 1000;
    s.WriteBuffer(&length, 4);
    s.WriteBuffer(emf.data(), 100);
    s.SetPosition(0);
    TMetafile back;
    EXPECT_THROW(back.ReadData(s), EInvalidGraphic);
}

TEST(Metafiles, RecordsClaimingMoreThanTheyHoldDrawNothing)
{
    // Well-formed files whose records claim more points or characters than they hold.
    TMetafile mf;
    mf.SetWidth(10);
    mf.SetHeight(10);
    {
        TMetafileCanvas c(mf, nullptr);
        c.Brush->SetColor(clBlue);
        c.Polygon({{1, 1}, {8, 1}, {8, 8}});
        c.Brush->SetStyle(bsClear);
        c.TextOut(0, 0, "ab");
    }
    std::vector<TEnhMetaRecord> records = mf.Records();
    int changed = 0;
    for (TEnhMetaRecord& r : records) {
        if (r.Type() == EMR_POLYGON16 || r.Type() == EMR_POLYGON) r.SetU32(24, 0x40000000), ++changed;
        if (r.Type() == EMR_EXTTEXTOUTW) r.SetU32(44, 0x7FFFFFFF), ++changed;
        if (r.Type() == EMR_POLYPOLYGON) r.SetU32(24, 0x7FFFFFFF), ++changed;
    }
    EXPECT_GE(changed, 2);
    mf.SetRecords(records);
    TMetafile back;
    back.LoadFromBytes(mf.SaveToBytes());
    auto b = MetaWhite(10, 10);
    PlayEnhMetaFile(*b->GetCanvas(), back, {0, 0, 10, 10});
    EXPECT_EQ(CountColor(*b, {0, 0, 10, 10}, clWhite), 100);
}

TEST(Bitmaps, EveryDepthReadsAndDamagedFilesAreRefused)
{
    for (int bpp : {1, 4, 8, 16, 24, 32}) {
        TBitmap b;
        LoadBitmapBytes(b, MetaBmp(bpp));
        ASSERT_EQ(b.GetWidth(), 2) << bpp;
        // Five bits a part keep the top five of each.
        EXPECT_EQ(b.GetPixel(0, 0), bpp == 1 ? clBlack : bpp == 16 ? RGB(248, 0, 0) : clRed) << bpp;
        EXPECT_EQ(b.GetPixel(1, 0), bpp == 16 ? RGB(248, 248, 248) : clWhite) << bpp;
        EXPECT_EQ(b.GetPixel(1, 1), clBlack) << bpp;
    }
    const std::vector<uint8_t> good = MetaBmp(8);
    auto patched = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> b = good;
        MetaPut32(b, at, v);
        return b;
    };
    std::vector<uint8_t> cut = good;
    cut.resize(cut.size() - 3);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"pixel data cut short", cut},
        {"huge width", patched(18, 0x7FFFFFFF)},
        {"zero height", patched(22, 0)},
        {"palette larger than the depth allows", patched(46, 300)},
        {"header size beyond the file", patched(14, 5000)},
        {"pixels beyond the file", patched(10, 100000)},
        {"depth 7", patched(28, 7)},
        {"no signature", patched(0, 0)},
    };
    for (const Case& c : cases) {
        TBitmap b;
        EXPECT_THROW(LoadBitmapBytes(b, c.bytes), EInvalidGraphic) << c.what;
        EXPECT_FALSE(LoadBitmapFromBytes(b, c.bytes)) << c.what;
    }
}

TEST(Metafiles, ClipboardPutTestTake)
{
    TMetafile mf;
    MetaDrawSample(mf);
    mf.SetEnhanced(false);
    PutMetafileOnClipboard(mf);
    ASSERT_TRUE(ClipboardHasMetafile());
    TMetafile back;
    ASSERT_TRUE(TakeMetafileFromClipboard(back));
    EXPECT_TRUE(back.GetEnhanced());
    EXPECT_EQ(back.GetWidth(), 100);

    TBitmap bmp(3, 2);
    bmp.SetPixel(2, 1, clRed);
    PutBitmapOnClipboard(bmp);
    EXPECT_TRUE(ClipboardHasBitmap());
    EXPECT_FALSE(ClipboardHasMetafile());
    TBitmap taken;
    ASSERT_TRUE(TakeBitmapFromClipboard(taken));
    EXPECT_EQ(taken.GetWidth(), 3);
    EXPECT_EQ(taken.GetPixel(2, 1), clRed);
}
