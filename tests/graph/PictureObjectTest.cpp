// The picture object: its settings, record, proportions and limits, and its painting.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "common/TestUtil.h"
#include "foundation/DrawRoutines.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox.h"
#include "foundation/ObjStream.h"
#include "graph/EngineDrawing.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Layer.h"
#include "graph/PictureObject.h"
#include "graph/Selector.h"
#include "graph/Units.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Metafile.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Streams.h"

namespace {

// A 100 x 50 metafile: a red filled rectangle with a blue outline on a green background
// record, and a blue line.
std::unique_ptr<TNewMetaFile> SampleMetafile()
{
    auto mf = std::make_unique<TNewMetaFile>();
    mf->SetWidth(100);
    mf->SetHeight(50);
    {
        TMetafileCanvas c(*mf, nullptr);
        c.Pen->SetColor(clBlue);
        c.Brush->SetColor(clRed);
        c.Rectangle(10, 10, 60, 40);
        c.MoveTo(70, 5);
        c.LineTo(70, 45);
    }
    mf->FileName = "plan.emf";
    return mf;
}

std::unique_ptr<TNewBitmap> SampleBitmap()
{
    auto b = std::make_unique<TNewBitmap>();
    b->SetSize(8, 4);
    b->GetCanvas()->Brush->SetColor(clRed);
    b->GetCanvas()->FillRect(Rect(0, 0, 8, 4));
    b->FileName = "scan.bmp";
    return b;
}

std::unique_ptr<TRIPImage> SampleRaster()
{
    auto b = SampleBitmap();
    const std::string name = TempPath("raster.png");
    b->SaveToFile(name);
    auto r = std::make_unique<TRIPImage>();
    r->LoadFromFile(name);
    return r;
}

std::vector<uint8_t> StoredBytes(TStreamableObject& O)
{
    TObjectStream s;
    s.Put(O);
    std::vector<uint8_t> b(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    s.Read(b.data(), static_cast<int32_t>(b.size()));
    return b;
}

std::unique_ptr<TPictureObject> ReadBytes(const std::vector<uint8_t>& B)
{
    TObjectStream s;
    s.Write(B.data(), static_cast<int32_t>(B.size()));
    s.SetPosition(0);
    auto o = s.Get();
    return std::unique_ptr<TPictureObject>(dynamic_cast<TPictureObject*>(o.release()));
}

// The offset of the format byte in a stored picture object (after the rectangle's fields,
// the time stamp and three bytes).
size_t FormatByteOffset(TPictureObject& P)
{
    TPictureObject probe(P.X, P.Y, P.X + P.DX, P.Y + P.DY);
    const auto bytes = StoredBytes(probe);
    return bytes.size() - 1 - 1 - 1 - 4 - 1;
}

}  // namespace

TEST(PictureObject, SettingsTable)
{
    TPictureObject p(0, 0, 100, 100);
    EXPECT_EQ(p.ObjClass, 24);
    EXPECT_TRUE(p.GetFilled());
    EXPECT_EQ(p.LoadUnits, 255);
    p.SetGraphic(nullptr);
    EXPECT_EQ(p.DX, 10);
    EXPECT_EQ(p.DY, 10);
    EXPECT_EQ(p.AspectRatio, 1.0);
    EXPECT_EQ(p.GetPicFormat(), 0);

    struct TMode {
        int32_t Set, Raw;
    };
    for (const TMode m : {TMode{12, 8}, TMode{-3, 0}, TMode{5, 5}}) {
        p.SetColorMode(m.Set);
        EXPECT_EQ(p.GetColorModeF(), m.Raw) << m.Set;
    }
    GlobalDrawConfig->DefColorMode = 4;
    EXPECT_EQ(p.GetColorModeF(), 5);
    p.SetColorMode(0);
    EXPECT_EQ(p.GetColorMode(), 4);
    GlobalDrawConfig->DefColorMode = 1;
    for (const TMode m : {TMode{9, 3}, TMode{-1, 0}}) {
        p.SetRipPaintMode(m.Set);
        EXPECT_EQ(p.GetRipPaintModeF(), m.Raw);
    }
    const TColor savedMono = GlobalDrawConfig->GetDefMonoColor();
    GlobalDrawConfig->SetDefMonoColor(static_cast<TColor>(0x80000001u));
    EXPECT_EQ(p.GetMonoColor(), 8421504);
    GlobalDrawConfig->SetDefMonoColor(savedMono);
    p.SetMonoColor(0x123456);
    EXPECT_EQ(p.GetMonoColor(), 0x123456);

    auto mf = SampleMetafile();
    p.SetGraphic(mf.get());
    EXPECT_EQ(p.DX, 100);
    EXPECT_EQ(p.DY, 50);
    EXPECT_EQ(p.AspectRatio, 2.0);
    EXPECT_EQ(p.GetPicFormat(), 1);
    EXPECT_EQ(p.GetPicFormatStr(), "EMF");
    p.SetFileName("PLAN.EMF");  // the same name in other letters: kept
    EXPECT_EQ(p.GetFileName(), "plan.emf");
    p.SetFileName("other.emf");
    EXPECT_EQ(p.GetFileName(), "other.emf");
    const std::string hint = p.HintText();
    EXPECT_NE(hint.find("dX=1.00  dY=-0.50  SX=100.0%  SY=100.0%"), std::string::npos) << hint;
}

TEST(PictureObject, RecordsOfEachGraphicReadBack)
{
    struct TCase {
        const char* What;
        std::unique_ptr<TGraphic> Graphic;
        int32_t Format;
        bool Option;
    };
    std::vector<TCase> cases;
    cases.push_back({"metafile", SampleMetafile(), 1, false});
    cases.push_back({"bitmap, option off", SampleBitmap(), 3, false});
    cases.push_back({"bitmap, option on", SampleBitmap(), 3, true});
    cases.push_back({"raster, option on", SampleRaster(), 8, true});
    auto bmpRaster = SampleRaster();
    bmpRaster->Format = 3;  // a raster image holding BMP shares the bitmap's format byte
    cases.push_back({"raster BMP, option off", std::move(bmpRaster), 3, false});
    cases.push_back({"none", nullptr, 0, false});
    for (TCase& c : cases) {
        SCOPED_TRACE(c.What);
        RIPConvertBMPICOtoTIF = c.Option;
        TPictureObject p(5, 6, 7, 8);
        p.SetGraphic(c.Graphic.get());
        p.ShowFrame = true;
        p.FileReference = true;
        p.SetColorMode(7);
        p.SetMonoColor(0xFF);
        auto back = ReadBytes(StoredBytes(p));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetPicFormat(), c.Format);
        const auto kind = [](const TGraphic* g) { return g ? std::string(typeid(*g).name()) : std::string(); };
        EXPECT_EQ(kind(back->GetGraphic()), kind(p.GetGraphic()));
        EXPECT_TRUE(back->ShowFrame);
        EXPECT_TRUE(back->FileReference);
        EXPECT_EQ(back->GetColorModeF(), 7);
        EXPECT_EQ(back->GetMonoColorF(), 0xFF);
        EXPECT_EQ(back->GetFileName(), p.GetFileName());
        if (c.Graphic) {
            EXPECT_EQ(back->GetGraphic()->GetWidth(), c.Graphic->GetWidth());
            EXPECT_EQ(back->AspectRatio, p.AspectRatio);
        }
        // Written again, the same bytes.
        EXPECT_EQ(StoredBytes(*back), StoredBytes(p));
    }
    RIPConvertBMPICOtoTIF = false;
}

TEST(PictureObject, TimeStampAndFormatByte)
{
    TPictureObject p(0, 0, 10, 10);
    p.DateTime = EmptyReal;
    const double before = Now();
    auto back = ReadBytes(StoredBytes(p));
    EXPECT_GE(back->DateTime, before);

    // 0x83: a bitmap record with the file-reference bit.
    auto bm = SampleBitmap();
    TPictureObject q(0, 0, 10, 10);
    q.SetGraphic(bm.get());
    auto bytes = StoredBytes(q);
    const size_t at = FormatByteOffset(q);
    ASSERT_EQ(bytes[at], 3);
    bytes[at] = 0x83;
    auto r = ReadBytes(bytes);
    EXPECT_TRUE(r->FileReference);
    EXPECT_EQ(r->GetPicFormat(), 3);

    // 0x89: a drawing of a CAD format, which cannot be read here, has no length that tells
    // where the rest of the picture starts: the record is refused, never read on.
    bytes[at] = 0x89;
    EXPECT_THROW(ReadBytes(bytes), EStreamError);
}

TEST(PictureObject, DamagedGraphicIsSkippedAndReported)
{
    TVectPicture picture;
    auto* p = new TPictureObject(0, 0, 100, 50);
    auto mf = SampleMetafile();
    p->SetGraphic(mf.get());
    picture.GetDefaultLayer()->Add(p);
    picture.GetDefaultLayer()->Add(new TRectangleObject(1, 2, 3, 4));
    TObjectStream s;
    picture.Store(s);
    std::vector<uint8_t> b(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    s.Read(b.data(), static_cast<int32_t>(b.size()));
    // Spoil the metafile's header signature (" EMF" at 40 in the data).
    const uint8_t sig[4] = {0x20, 0x45, 0x4D, 0x46};
    auto it = std::search(b.begin(), b.end(), sig, sig + 4);
    ASSERT_NE(it, b.end());
    *it = 'X';
    TObjectStream in;
    in.Write(b.data(), static_cast<int32_t>(b.size()));
    in.SetPosition(0);
    std::unique_ptr<TVectPicture> back;
    const bool silent = SilentMode;
    SilentMode = false;
    const auto boxes = AnswerMessageBoxes(1, [&] { back = TVectPicture::Load(nullptr, in); });
    SilentMode = silent;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("plan.emf"), std::string::npos) << boxes[0];
    ASSERT_NE(back, nullptr);
    TLayer* l = back->GetDefaultLayer();
    ASSERT_EQ(l->Count(), 2);  // the rectangle after it is read from the right place
    auto* q = dynamic_cast<TPictureObject*>(l->Object(0));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->GetGraphic(), nullptr);
    EXPECT_EQ(q->DX, 10);
    EXPECT_EQ(l->Object(1)->X, 1);
    EXPECT_EQ(l->Object(1)->Y, 2);

    // A count beyond the bytes left: the picture is refused as damaged.
    std::vector<uint8_t> cut(b.begin(), b.begin() + static_cast<long>(it - b.begin()));
    TObjectStream short_;
    short_.Write(cut.data(), static_cast<int32_t>(cut.size()));
    short_.SetPosition(0);
    EXPECT_THROW(TVectPicture::Load(nullptr, short_), Exception);
}

TEST(PictureObject, GripsKeepProportionsAndLimits)
{
    auto mf = SampleMetafile();
    struct TCase {
        int32_t DX, DY, Grip, NX, NY;
        int32_t WantDX, WantDY;
        bool Free;
    };
    const TCase cases[] = {
        {400, -200, 2, 600, -150, 600, -300, false},      // corner: the larger factor wins
        {50000, 10000, 2, 50000, 10000, 32000, 6400, false},
        {40000, -80000, 2, 40000, -80000, 16000, -32000, false},
        {400, 200, 8, 700, 100, 700, 200, true},           // side grip: free proportions
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.DX * 10 + c.Grip);
        TPictureObject p(0, 0, 10, 10);
        p.SetGraphic(mf.get());
        p.AspectRatio = std::fabs(static_cast<double>(c.DX) / c.DY);
        p.DX = c.DX;
        p.DY = c.DY;
        // Side grips move by the pointer's step.
        p.MoveSelector(c.Grip, c.NX, c.NY, 0, c.NX - (p.X + p.DX), 0);
        EXPECT_EQ(p.DX, c.WantDX);
        EXPECT_EQ(p.DY, c.WantDY);
        EXPECT_EQ(p.FreeProportions, c.Free);
        if (c.Free) {
            p.FitToAspect();
            EXPECT_EQ(p.DX, c.WantDX);
            EXPECT_EQ(p.DY, c.WantDY);
        }
    }
    // The insertion corner moves, the opposite corner stays.
    TPictureObject p(0, 0, 10, 10);
    p.SetGraphic(mf.get());
    p.MoveSelector(1, -100, 0, 0, 0, 0);
    EXPECT_EQ(p.X + p.DX, 100);
    EXPECT_EQ(p.Y + p.DY, 50);
    EXPECT_EQ(p.DX, 200);
    EXPECT_EQ(p.DY, 100);
}

TEST(PictureObject, LimitsScalingAndTurning)
{
    struct TClamp {
        int32_t DX, WantX;
    };
    for (const TClamp c : {TClamp{20000, -4000}, TClamp{-5000, 5000}, TClamp{1000, 0}}) {
        TPictureObject p(700, 700, 800, 800);
        p.DX = c.DX;
        p.ClampPictureToLimits();
        EXPECT_EQ(p.X, c.WantX) << c.DX;
    }
    TPictureObject k(15950, -20000, 16050, -19900);
    k.KeepInLimits();
    EXPECT_EQ(k.X + k.DX, 16000);
    EXPECT_EQ(k.DX, 100);
    EXPECT_EQ(k.Y, -20000);  // only a far edge beyond the half limit moves the picture
    TPictureObject n(-15950, 0, -16050, 100);
    n.KeepInLimits();
    EXPECT_EQ(n.X + n.DX, -16000);

    TPictureObject s(100, 0, 300, 50);
    double shift = 0;
    s.ScaleWidthAbout(100, shift, 2);
    EXPECT_EQ(s.DX, 400);
    EXPECT_EQ(s.X, 100);
    s.ScaleWidthAbout(500, shift, 0.5);
    EXPECT_EQ(s.DX, 200);
    EXPECT_EQ(s.X, 300);
    EXPECT_EQ(shift, 200);

    TPictureObject r(0, 0, 200, 100);
    double sx = 0, sy = 0;
    EXPECT_TRUE(r.RotateAbout(100, 50, false, sy, sx, 90));
    EXPECT_EQ(r.DX, 100);
    EXPECT_EQ(r.DY, 200);
    EXPECT_EQ(r.X + r.DX / 2, 100);  // the centre stays
    EXPECT_EQ(r.Y + r.DY / 2, 50);
    EXPECT_FALSE(r.RotateAbout(0, 0, true, sy, sx, 90));  // turning the raster needs the raster processor
}

TEST(PictureObject, NoGripsOnCadDrawings)
{
    TVectPicture picture;
    auto* p = new TPictureObject(0, 0, 100, 50);
    picture.GetDefaultLayer()->Add(p);
    p->CreateSelectors();
    EXPECT_EQ(picture.SelectorCount(), 8);
    picture.ClearSelectors();
    auto cad = std::make_unique<TRIPImage>();
    cad->Format = 9;
    p->SetGraphic(cad.get());
    p->CreateSelectors();
    EXPECT_EQ(picture.SelectorCount(), 0);
}

TEST(PictureObject, CombinedColourModes)
{
    struct TCase {
        int32_t Current, Own, Want;
    };
    const TCase cases[] = {{0, 7, 7}, {2, 7, 2}, {7, 2, 2}, {4, 9, 9}, {5, 4, 6}, {9, 5, 5}, {8, 7, 8}, {10, 3, 10}};
    for (const TCase& c : cases) EXPECT_EQ(CombineColorModes(c.Current, c.Own), c.Want) << c.Current << " " << c.Own;
}

namespace {

struct TPainted {
    TBitmap B;
    explicit TPainted(TPictureObject& P, uint8_t DrawMode = dmNormal, int32_t EngineMode = 1)
    {
        B.SetSize(120, 70);
        TCanvas& dc = *B.GetCanvas();
        dc.Brush->SetColor(clWhite);
        dc.FillRect(Rect(0, 0, 120, 70));
        P.AssignDrawMode(DrawMode);
        const int32_t saved = DrawModeOverride;
        DrawModeOverride = EngineMode;
        P.PaintObject(dc, 1);
        RestoreGDIObjects(dc);
        DrawModeOverride = saved;
    }
    TColor At(int x, int y) { return static_cast<TColor>(B.GetCanvas()->GetPixel(x, y) & 0xFFFFFF); }
};

}  // namespace

TEST(PictureObjectPainting, ModesOnAMetafile)
{
    auto mf = SampleMetafile();
    TPictureObject p(0, 0, 100, 50);
    p.SetGraphic(mf.get());
    p.ShowFrame = true;
    p.SetMonoColor(0x00008000);

    // Plain: the red fill, the blue line.
    {
        TPainted t(p);
        EXPECT_EQ(t.At(35, 25), clRed);
        EXPECT_EQ(t.At(70, 25), clBlue);
    }
    // Mode 7: white fills, lines in the mono colour; mode 8: both in the mono colour.
    p.SetColorMode(7);
    {
        TPainted t(p);
        EXPECT_EQ(t.At(35, 25), clWhite);
        EXPECT_EQ(t.At(70, 25), static_cast<TColor>(0x008000));
    }
    p.SetColorMode(8);
    {
        TPainted t(p);
        EXPECT_EQ(t.At(35, 25), static_cast<TColor>(0x008000));
        EXPECT_EQ(t.At(70, 25), static_cast<TColor>(0x008000));
    }
    // Mode 7 under the engine's grey mode: still mode 7, with the grey of the mono colour.
    p.SetColorMode(7);
    {
        TPainted t(p, dmNormal, 2);
        EXPECT_EQ(t.At(70, 25), ColorToGray(static_cast<TColor>(0x008000)));
        EXPECT_EQ(t.At(35, 25), clWhite);
    }
    // Unfilled: the rectangle is hollow in every mode.
    p.SetFilled(false);
    for (int32_t mode : {1, 2, 8}) {
        p.SetColorMode(mode);
        TPainted t(p);
        EXPECT_EQ(t.At(35, 25), clWhite) << mode;
    }
    // Erased: the frame polygon alone, no graphic.
    p.SetFilled(true);
    p.SetColorMode(1);
    {
        TPainted t(p, dmErased);
        EXPECT_EQ(t.At(70, 25), t.At(35, 25));
    }
}

TEST(PictureObjectPainting, BackgroundRecordsLeaveNoTrace)
{
    // A metafile whose text sets a green background: in colour modes the background is skipped.
    auto mf = std::make_unique<TNewMetaFile>();
    mf->SetWidth(100);
    mf->SetHeight(50);
    {
        TMetafileCanvas c(*mf, nullptr);
        c.Brush->SetColor(clLime);
        c.Font->SetColor(clBlack);
        c.Font->SetSize(20);
        c.TextOut(5, 5, "WWW");
    }
    TPictureObject p(0, 0, 100, 50);
    p.SetGraphic(mf.get());
    p.SetColorMode(2);
    TPainted t(p);
    int32_t green = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) green += t.At(x, y) == clLime;
    EXPECT_EQ(green, 0);
}

TEST(PictureObjectPainting, PictureOfTheModes)
{
    auto mf = SampleMetafile();
    TBitmap all;
    all.SetSize(9 * 110, 60);
    all.GetCanvas()->Brush->SetColor(clWhite);
    all.GetCanvas()->FillRect(Rect(0, 0, 9 * 110, 60));
    std::vector<TColor> fills;
    for (int32_t mode = 1; mode <= 9; ++mode) {
        TPictureObject p(0, 0, 100, 50);
        p.SetGraphic(mf.get());
        p.SetMonoColor(0x00008000);
        const int32_t saved = DrawModeOverride;
        DrawModeOverride = mode <= 8 ? 1 : 9;
        p.SetColorMode(mode <= 8 ? mode : 1);
        p.X = (mode - 1) * 110;
        p.Y = 5;
        TCanvas& dc = *all.GetCanvas();
        p.PaintObject(dc, 1);
        RestoreGDIObjects(dc);
        DrawModeOverride = saved;
        fills.push_back(static_cast<TColor>(dc.GetPixel(p.X + 35, 30) & 0xFFFFFF));
    }
    all.SaveToFile(ScreenshotPath("graph-picture-modes.png"));
    EXPECT_EQ(fills[0], clRed);
    EXPECT_NE(fills[1], clRed);  // grey
    EXPECT_EQ(fills[6], clWhite);
}

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "../../fuzz/PictureObjectHarness.h"

TEST(PictureObjectFuzzReplay, SeedsReadWithTheirGraphics)
{
    namespace fs = std::filesystem;
    int replayed = 0;
    for (const fs::path& folder : {fs::path(TestDataPath("fuzz/pictureobject")),
                                   fs::path(TestDataPath("../../fuzz/seeds/pictureobject"))}) {
        if (!fs::is_directory(folder)) continue;
        for (const auto& e : fs::directory_iterator(folder)) {
            std::ifstream in(e.path(), std::ios::binary);
            const std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            SCOPED_TRACE(e.path().string());
            fuzzpictureobject::RunInput(data.data(), data.size());
            if (folder.filename() == "pictureobject" && folder.parent_path().filename() == "seeds") {
                RIPConvertBMPICOtoTIF = data[0] & 1;
                auto p = fuzzpictureobject::ReadObject(data.data() + 1, data.size() - 1);
                ASSERT_NE(p, nullptr);
                EXPECT_NE(p->GetGraphic(), nullptr);
            }
            ++replayed;
        }
    }
    RIPConvertBMPICOtoTIF = false;
    EXPECT_GE(replayed, 4);
}

// Records whose picture states millions of rows with data for a few: a raster (278 bytes, nearly
// three million by three pixels) is refused when it is decoded, a bitmap (175 bytes, six by
// nearly three million) when it is read, so painting them in every colour mode and storing them
// take no time.
TEST(PictureObjectFuzzReplay, APictureWhoseDataCannotHoldItsSizePaintsAtOnce)
{
    const struct {
        const char* File;
        size_t Size;
    } inputs[] = {{"picture-object-slow-paint.bin", 278}, {"bitmap-rows-beyond-its-data", 175}};
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.File);
        std::ifstream in(TestDataPath(std::string("fuzz/pictureobject/") + input.File), std::ios::binary);
        const std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_EQ(data.size(), input.Size);
        const auto start = std::chrono::steady_clock::now();
        fuzzpictureobject::RunInput(data.data(), data.size());
        RIPConvertBMPICOtoTIF = false;
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
    }
}
