// CAD images of picture objects: their rendering played with what lies outside the painted area
// skipped, the vector engine's colour settings, the record with the server's drawing block, and
// the image inside a picture object (editing, DXF insert), and DXF files read into picture objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "graph/VIPImage.h"
#include "platform/rtl/Files.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/DxfRead16.h"
#include "drawing16/GraphCon.h"
#include "drawing16/GrobjPicture.h"
#include "drawing16/GrobjShapes.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "drawing16/Vip16.h"
#include "foundation/FileRoutines.h"
#include "foundation/GrayColors16.h"
#include "graph/FPictureUnits.h"
#include "foundation/GlobalDrawConfig.h"
#include "foundation/ObjStream16.h"
#include "graph/VectorSettings.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/Metafile.h"
#include "platform/rtl/Streams.h"
#include "results/DXFExport.h"
#include "results/DMHv16_32Server.h"
#include "foundation/TestSeam.h"

using v16::TVIPImage16;
using v16::TWinPictureObject;

namespace {

// Shapes of a rendering of 100 x 100 units: a black line (2, 20)-(30, 20) and a blue
// triangle (2, 60), (20, 60), (10, 80) at the left; a black line from (40, 95) to (95, 40)
// across the lower right; a green triangle (50, 50), (99, 50), (50, 99) whose corners all lie
// outside the square (60, 60)-(90, 90) but which covers part of it.
void VipShapes(TCanvas& c)
{
    c.Pen->SetColor(clBlack);
    c.MoveTo(2, 20);
    c.LineTo(30, 20);
    c.Brush->SetColor(clBlue);
    c.Pen->SetColor(clBlue);
    c.Polygon({{2, 60}, {20, 60}, {10, 80}});
    c.Pen->SetColor(clBlack);
    c.MoveTo(40, 95);
    c.LineTo(95, 40);
    c.Brush->SetColor(clGreen);
    c.Pen->SetColor(clGreen);
    c.Polygon({{50, 50}, {99, 50}, {50, 99}});
}

// A set-pixel record, as CAD renderings hold them.
TEnhMetaRecord VipPixel(int32_t x, int32_t y, TColor colour)
{
    TEnhMetaRecord r;
    for (const uint32_t v : {uint32_t(EMR_SETPIXELV), 20u, uint32_t(x), uint32_t(y), uint32_t(colour)})
        for (int k = 0; k < 4; ++k) r.Bytes.push_back(static_cast<uint8_t>(v >> (8 * k)));
    return r;
}

// The shapes and a red pixel at (5, 5).
void VipSample(TMetafile& mf)
{
    mf.SetWidth(100);
    mf.SetHeight(100);
    {
        TMetafileCanvas c(mf, nullptr);
        VipShapes(c);
    }
    std::vector<TEnhMetaRecord> records = mf.Records();
    records.insert(records.begin(), VipPixel(5, 5, clRed));
    mf.SetRecords(std::move(records));
}

void VipSetSample(TVIPImage16& image)
{
    TMetafile mf;
    VipSample(mf);
    image.SetMetafile(&mf);
    image.MetafileWidth = 100;
    image.MetafileHeight = 100;
    image.Width = 100;
    image.Height = 100;
}

std::unique_ptr<TBitmap> VipWhite(int w = 100, int h = 100)
{
    auto b = std::make_unique<TBitmap>(w, h);
    b->GetCanvas()->Brush->SetColor(clWhite);
    b->GetCanvas()->FillRect({0, 0, w, h});
    return b;
}

// Puts back the painted area and the vector engine's colour settings.
struct VipSettings {
    TDrawClipRect16 Clip = DrawClipRect16;
    uint8_t Mode = DrawModeOverride;
    bool Fills = DrawPictureFills;
    TColor Custom = DrawMonoColor;
    ~VipSettings()
    {
        DrawClipRect16 = Clip;
        DrawModeOverride = Mode;
        DrawPictureFills = Fills;
        DrawMonoColor = Custom;
    }
};

std::vector<uint8_t> VipStored(TStreamableObject16& obj)
{
    TObjectStream16 s;
    s.Put(obj);
    std::vector<uint8_t> bytes(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    if (!bytes.empty()) s.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

std::unique_ptr<TStreamableObject16> VipReadBack(TStreamableObject16& obj)
{
    TObjectStream16 s;
    s.Put(obj);
    s.SetPosition(0);
    return s.Get();
}

} // namespace

TEST(VectorImage16, PlaneTestsOfTheClipping)
{
    const TRect box{10, 10, 20, 20};
    struct LineCase {
        const char* What;
        double X0, Y0, DX, DY;
        bool Crosses;
    };
    const LineCase lines[] = {
        {"diagonal through the box", 0, 0, 1, 1, true},
        {"diagonal beside it", 0, 30, 1, 1, false},
        {"flat through it", -100, 15, 1, 0, true},
        {"flat above it", -100, 5, 1, 0, false},
        {"upright through it", 15, -100, 0, 1, true},
        {"upright beside it", 25, -100, 0, -1, false},
        {"steep, meeting neither upright edge inside", 15, 0, 0.01, 1, true},
        {"through a corner only", 0, 20, 1, -1, true},
        {"no direction: taken as an upright line", 15, 15, 0, 0, true},
    };
    for (const LineCase& c : lines) EXPECT_EQ(LineCrossesRect(c.X0, c.Y0, c.DX, c.DY, box), c.Crosses) << c.What;
    // Corners in any order; edges count.
    EXPECT_TRUE(PointInRect(10, 20, 20, 10, 10, 20));
    EXPECT_TRUE(PointInRect(15, 15, 10, 20, 20, 10));
    EXPECT_FALSE(PointInRect(21, 15, 10, 10, 20, 20));
    EXPECT_TRUE(RectsOverlap(0, 0, 10, 10, 10, 10, 20, 20));
    EXPECT_TRUE(RectsOverlap(20, 20, 0, 0, 5, 5, 6, 6));
    EXPECT_FALSE(RectsOverlap(0, 0, 10, 10, 11, 0, 20, 10));
    EXPECT_FALSE(RectsOverlap(0, 0, 10, 10, 0, 11, 10, 20));

    TUpdateRegion region;
    EXPECT_TRUE(region.IsEmpty());
    EXPECT_EQ(region.MinX, INT32_MAX);
    EXPECT_EQ(region.MaxX, static_cast<int32_t>(0x80000002u));
    region.AddPoint(-5, 7);
    EXPECT_EQ(region.MinX, -5);
    EXPECT_EQ(region.MaxX, -5);
    region.AddPoint(3, -2);
    EXPECT_EQ(region.MinY, -2);
    EXPECT_EQ(region.MaxY, 7);
    EXPECT_EQ(region.MaxX, 3);
    region.Clear();
    EXPECT_TRUE(region.IsEmpty());

    VipSettings keep;
    const uint8_t level = GlobalDrawConfig->GetD_LightGrayLevel();
    GlobalDrawConfig->SetD_LightGrayLevel(0);
    EXPECT_EQ(GrayedColor(clWhite), clWhite);
    EXPECT_EQ(GrayedColor(clBlack), clBlack);
    EXPECT_EQ(GrayedColor(clBlue), RGB(28, 28, 28));  // 0.11 x 255
    GlobalDrawConfig->SetD_LightGrayLevel(100);
    EXPECT_EQ(GrayedColor(clBlack), RGB(253, 253, 253));  // the level's grey counts 253, not 255
    GlobalDrawConfig->SetD_LightGrayLevel(level);
}

TEST(VectorImage16, RecordsOutsideThePaintedAreaAreSkippedCrossingLinesDrawn)
{
    VipSettings keep;
    DrawModeOverride = 1;
    TVIPImage16 image;
    VipSetSample(image);
    struct Case {
        const char* What;
        TDrawClipRect16 Area;
        bool Pixel, LeftLine, LeftTriangle, CrossingLine, CoveringTriangle;
    };
    const Case cases[] = {
        {"whole picture", {-1000, -1000, 1000, 1000}, true, true, true, true, true},
        // Both ends of the crossing line and every corner of the green triangle lie outside.
        {"lower right square", {60, 60, 90, 90}, false, false, false, true, true},
        {"far away", {300, 300, 400, 400}, false, false, false, false, false},
        {"top left corner", {0, 0, 8, 8}, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        DrawClipRect16 = c.Area;
        auto b = VipWhite();
        v16::DrawVIPImage16(image, *b->GetCanvas(), 0, 0, 100, 100);
        EXPECT_EQ(b->GetPixel(5, 5) == clRed, c.Pixel) << c.What;
        EXPECT_EQ(b->GetPixel(15, 20) == clBlack, c.LeftLine) << c.What;
        EXPECT_EQ(b->GetPixel(10, 65) == clBlue, c.LeftTriangle) << c.What;
        // (45, 90) lies on the crossing line, outside the lower right square.
        EXPECT_EQ(CountColor(*b, {43, 88, 48, 93}, clBlack) > 0, c.CrossingLine) << c.What;
        EXPECT_EQ(b->GetPixel(55, 55) == clGreen, c.CoveringTriangle) << c.What;
        if (!c.Pixel && !c.CrossingLine && !c.CoveringTriangle) {
            EXPECT_EQ(CountColor(*b, {0, 0, 100, 100}, clWhite), 100 * 100) << c.What;
        }
    }
}

TEST(VectorImage16, ZeroExtentsDrawNothingNegativeOnesMirror)
{
    VipSettings keep;
    DrawModeOverride = 1;
    DrawClipRect16 = {-1000, -1000, 1000, 1000};
    TVIPImage16 image;
    VipSetSample(image);
    for (const auto& [dx, dy] : {std::pair{0, 100}, std::pair{100, 0}}) {
        auto b = VipWhite();
        v16::DrawVIPImage16(image, *b->GetCanvas(), 0, 0, dx, dy);
        EXPECT_EQ(CountColor(*b, {0, 0, 100, 100}, clWhite), 100 * 100) << dx << " " << dy;
    }
    // Mirrored left to right: the red pixel moves to the right edge, the blue triangle with it.
    auto b = VipWhite();
    v16::DrawVIPImage16(image, *b->GetCanvas(), 100, 0, -100, 100);
    EXPECT_EQ(CountColor(*b, {93, 3, 97, 7}, clRed), 1);
    EXPECT_EQ(b->GetPixel(5, 5), clWhite);
    EXPECT_EQ(b->GetPixel(89, 65), clBlue);
    b->SaveToFile(ScreenshotPath("drawing16-vector-image-mirrored.png"));
    // No rendering: nothing.
    TVIPImage16 none;
    auto empty = VipWhite();
    v16::DrawVIPImage16(none, *empty->GetCanvas(), 0, 0, 100, 100);
    EXPECT_EQ(CountColor(*empty, {0, 0, 100, 100}, clWhite), 100 * 100);
}

TEST(VectorImage16, ColourModesAndTheFillSwitch)
{
    VipSettings keep;
    DrawClipRect16 = {-1000, -1000, 1000, 1000};
    DrawMonoColor = clTeal;
    TVIPImage16 image;
    VipSetSample(image);
    struct Case {
        uint8_t Mode;
        bool Fills;
        TColor Line, Fill, Pixel;
    };
    const Case cases[] = {
        {1, true, clBlack, clBlue, clRed},
        {2, true, clBlack, ColorToLumaGray16(clBlue), ColorToLumaGray16(clRed)},
        {4, true, clBlack, clBlack, clBlack},
        {5, true, GrayedColor(clBlack), GrayedColor(clBlue), GrayedColor(clRed)},
        {7, true, clTeal, clWhite, clTeal},
        {8, true, clTeal, clTeal, clTeal},
        {9, true, clBlack, clBlue, clRed},  // outside 2 to 8: colours kept
        {1, false, clBlack, clWhite, clRed},  // hollow: the paper shows through
        {7, false, clTeal, clWhite, clTeal},
        {8, false, clTeal, clWhite, clTeal},
    };
    for (const Case& c : cases) {
        DrawModeOverride = c.Mode;
        DrawPictureFills = c.Fills;
        auto b = VipWhite();
        v16::DrawVIPImage16(image, *b->GetCanvas(), 0, 0, 100, 100);
        EXPECT_EQ(b->GetPixel(15, 20), c.Line) << int(c.Mode) << " " << c.Fills;
        EXPECT_EQ(b->GetPixel(10, 65), c.Fill) << int(c.Mode) << " " << c.Fills;
        EXPECT_EQ(b->GetPixel(5, 5), c.Pixel) << int(c.Mode) << " " << c.Fills;
    }
    // The rendering itself keeps its colours.
    DrawModeOverride = 1;
    DrawPictureFills = true;
    auto b = VipWhite();
    v16::DrawVIPImage16(image, *b->GetCanvas(), 0, 0, 100, 100);
    EXPECT_EQ(b->GetPixel(5, 5), clRed);
    EXPECT_EQ(b->GetPixel(10, 65), clBlue);
}

TEST(VectorImage16, ReleaseAssignAndTheServersDrawing)
{
    TVIPImage16 image;
    EXPECT_EQ(image.Units, 255);
    image.FileName = "C:\\plans\\floor.dxf";
    VipSetSample(image);
    image.Extents = {-5, -10, 195, 90};
    image.MetafileFactor = 2.5;
    image.PicFormat = 12;

    // Read with a drawing block: the server keeps it and writes it back unchanged.
    TObjectStream16 s;
    image.Store(s);
    const int64_t withoutBlock = s.GetSize();
    const std::vector<uint8_t> block = {1, 2, 3, 4, 5, 6, 7};
    s.SetPosition(withoutBlock - 4);
    const int32_t length = 7;
    s.WriteBuffer(&length, 4);
    s.WriteBuffer(block.data(), 7);
    s.SetPosition(0);
    TVIPImage16 read;
    read.Load(s);
    EXPECT_EQ(s.Remaining(), 0);
    ASSERT_NE(read.PictureObject, nullptr);
    EXPECT_TRUE(DM_Hv16_32Server().HasPictureObject(read.PictureObject));
    EXPECT_EQ(read.PictureObject->Block, block);
    EXPECT_EQ(read.FileName, image.FileName);
    EXPECT_EQ(read.Extents, image.Extents);
    EXPECT_EQ(read.MetafileFactor, 2.5);
    EXPECT_EQ(read.PicFormat, 12);
    ASSERT_TRUE(read.Metafile);
    EXPECT_EQ(read.MetafileData, image.MetafileData);
    TObjectStream16 again;
    read.Store(again);
    EXPECT_EQ(again.GetSize(), withoutBlock + 7);

    // A copy gets a drawing of its own; a bitmap is no source.
    TVIPImage16 copy;
    copy.Assign(read);
    ASSERT_NE(copy.PictureObject, nullptr);
    EXPECT_NE(copy.PictureObject, read.PictureObject);
    EXPECT_EQ(copy.PictureObject->Block, block);
    EXPECT_EQ(copy.FileName, read.FileName);
    TBitmap bitmap(4, 4);
    copy.Assign(bitmap);
    EXPECT_EQ(copy.FileName, read.FileName);
    EXPECT_NE(copy.PictureObject, nullptr);

    // Editing without the editor gives the drawing back as it was, with the host's placement.
    read.PlaceX = 30;
    read.PlaceDX = 200;
    read.Filled = false;
    EXPECT_TRUE(read.Edit());
    EXPECT_EQ(read.PlaceX, 30);
    EXPECT_EQ(read.PlaceDX, 200);
    EXPECT_FALSE(read.Filled);
    ASSERT_TRUE(read.Metafile);
    EXPECT_FALSE(read.Metafile->GetEnhanced());

    // Released: 10 x 10, no file, no drawing; stored with no block and edited no more.
    TPictureObject3216* gone = read.PictureObject;
    read.Release();
    EXPECT_FALSE(DM_Hv16_32Server().HasPictureObject(gone));
    EXPECT_EQ(read.Width, 10);
    EXPECT_EQ(read.Height, 10);
    EXPECT_EQ(read.FileName, "");
    EXPECT_FALSE(read.Edit());
    TObjectStream16 released;
    read.Store(released);
    released.SetPosition(released.GetSize() - 4);
    int32_t stored = -1;
    released.ReadBuffer(&stored, 4);
    EXPECT_EQ(stored, 0);
}

TEST(VectorImage16, DamagedRenderingIsKeptAndIgnored)
{
    TVIPImage16 image;
    image.FileName = "a.dwg";
    image.MetafileData = {10, 0, 0, 0, 1, 2, 3, 4, 5, 6};
    TObjectStream16 s;
    image.Store(s);
    s.SetPosition(0);
    TVIPImage16 read;
    read.Load(s);
    EXPECT_EQ(s.Remaining(), 0);
    EXPECT_FALSE(read.Metafile);
    EXPECT_EQ(read.MetafileData, image.MetafileData);
    EXPECT_EQ(read.FileName, "a.dwg");
}

// A picture object holding a CAD drawing read from a project.
class CadPicture16Test : public testing::Test {
protected:
    void SetUp() override
    {
        Picture = std::make_unique<TVectPicture16>(nullptr);
        auto layer = std::make_unique<TLayer16>(nullptr);
        layer->NameStr = "Rysunek";
        Picture->AddLayer(std::move(layer));
        TWinPictureObject p(100, 50, 300, 150);
        p.Kind = v16::pkCad16;
        p.Image.FileName = "C:\\Plany\\parter.dxf";
        VipSetSample(p.Image);
        p.Image.Width = 200;
        p.Image.Height = 100;
        p.Image.Extents = {-5, -10, 195, 90};
        p.Aspect = 2;
        // As a project holds it: the image's record ends with the drawing's block of 3 bytes.
        TObjectStream16 s;
        s.Put(p);
        s.SetPosition(s.GetSize() - 4);
        const uint8_t block[] = {3, 0, 0, 0, 7, 8, 9};
        s.WriteBuffer(block, sizeof block);
        s.SetPosition(0);
        Object = dynamic_cast<TWinPictureObject*>(s.Get().release());
        ASSERT_NE(Object, nullptr);
        Picture->GetLayer(0)->AddObject(Object);
    }
    std::unique_ptr<TVectPicture16> Picture;
    TWinPictureObject* Object = nullptr;
};

TEST_F(CadPicture16Test, DoubleClickEditsOutsideResultsPictures)
{
    ASSERT_EQ(Object->GetKind(), v16::pkCad16);
    ASSERT_NE(Object->Image.PictureObject, nullptr);
    EXPECT_EQ(Object->Image.PictureObject->Block, (std::vector<uint8_t>{7, 8, 9}));
    Picture->Modified = false;
    Object->DX = 400;
    Object->DY = 100;
    Object->FreeAspect = false;
    Object->DoubleClick(nullptr);
    EXPECT_TRUE(Picture->Modified);
    EXPECT_EQ(Object->X, 100);
    EXPECT_EQ(Object->DX, 400);
    EXPECT_EQ(Object->DY, 100);
    // 400 x 100 is not the drawing's own 200 x 100.
    EXPECT_TRUE(Object->FreeAspect);

    Picture->Modified = false;
    Picture->ResultsPicture = true;
    Object->DoubleClick(nullptr);
    EXPECT_FALSE(Picture->Modified);

    // A drawing that has left the server's list is edited no more.
    Picture->ResultsPicture = false;
    DM_Hv16_32Server().Remove(Object->Image.PictureObject);
    Object->DX = 300;
    Object->DoubleClick(nullptr);
    EXPECT_FALSE(Picture->Modified);
    EXPECT_EQ(Object->DX, 300);
}

TEST_F(CadPicture16Test, DxfInsertOfTheDrawingAndTheRenderingOnScreen)
{
    const auto inserts = DxfOfKind16(DxfEntities16(*Object, nullptr), "INSERT");
    ASSERT_EQ(inserts.size(), 1u);
    const TDxfEntity16& e = inserts[0];
    EXPECT_EQ(e.Text(8), "0");
    EXPECT_EQ(e.Text(2), "PARTER.DXF");
    // 200 x 100 units for extents 200 x 100: scale 1; the least x and the greatest y land on
    // the object's corner.
    EXPECT_DOUBLE_EQ(e.Real(41), 1.0);
    EXPECT_DOUBLE_EQ(e.Real(42), 1.0);
    EXPECT_DOUBLE_EQ(e.Real(10), 100 + 5);
    EXPECT_DOUBLE_EQ(e.Real(20), -50 - 90);
    EXPECT_EQ(e.Text(30), "0.0");

    // A drawing without width or height would give endless scales: nothing is inserted.
    for (const std::array<double, 4>& flat : {std::array<double, 4>{0, 0, 0, 0}, std::array<double, 4>{1, 5, 1, 9}}) {
        const std::array<double, 4> kept = Object->Image.Extents;
        Object->Image.Extents = flat;
        EXPECT_TRUE(DxfEntities16(*Object, nullptr).empty());
        Object->Image.Extents = kept;
    }

    // Metafile pictures write nothing.
    TWinPictureObject meta(0, 0, 10, 10);
    TMetafile mf;
    VipSample(mf);
    meta.SetGraphic(&mf);
    EXPECT_TRUE(DxfEntities16(meta, nullptr).empty());

    VipSettings keep;
    DrawModeOverride = 1;
    TBitmap b(400, 200);
    b.GetCanvas()->Brush->SetColor(clWhite);
    b.GetCanvas()->FillRect({0, 0, 400, 200});
    Picture->Paint(*b.GetCanvas(), {-64000, -64000, 64000, 64000}, 1.0);
    b.SaveToFile(ScreenshotPath("drawing16-cad-picture.png"));
    EXPECT_GT(CountColor(b, {100, 50, 300, 150}, clBlue), 100);
}

TEST(PictureObjects16, IconsAreDrawnAndStoredAsTheirBitmap)
{
    TIcon icon;
    TBitmap pixels(16, 8);
    pixels.GetCanvas()->Brush->SetColor(clRed);
    pixels.GetCanvas()->FillRect({0, 0, 16, 8});
    icon.SetImage(pixels);
    TWinPictureObject p(10, 10, 42, 26);
    p.SetGraphic(&icon);
    EXPECT_EQ(p.GetKind(), v16::pkIcon16);
    std::string text;
    p.GetDescription(text);
    EXPECT_EQ(text.rfind("Ярлык Битовая карта ICO.", 0), 0u) << text;
    EXPECT_EQ(p.DX, 32);
    EXPECT_EQ(p.DY, 16);
    TBitmap shot(60, 40);
    shot.GetCanvas()->Brush->SetColor(clWhite);
    shot.GetCanvas()->FillRect({0, 0, 60, 40});
    p.Draw(*shot.GetCanvas(), shot.GetCanvas(), 1.0);
    EXPECT_EQ(CountColor(shot, {12, 12, 40, 24}, clRed), 28 * 12);
    // Written as a bitmap of the same pixels: the record of a bitmap picture object.
    TWinPictureObject bitmap(10, 10, 42, 26);
    bitmap.SetGraphic(&pixels);
    EXPECT_EQ(VipStored(p), VipStored(bitmap));
    auto back = VipReadBack(p);
    auto* read = dynamic_cast<TWinPictureObject*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetKind(), v16::pkBitmap16);
    EXPECT_EQ(read->GraphicWidth(), 16);
    EXPECT_EQ(read->GraphicHeight(), 8);
    TBitmap again(60, 40);
    read->Draw(*again.GetCanvas(), again.GetCanvas(), 1.0);
    EXPECT_EQ(CountColor(again, {12, 12, 40, 24}, clRed), 28 * 12);
}

namespace {

// A DXF drawing of a red rectangle outline of the width and height (in its own units), from
// (Left, Bottom), and its diagonal up to the right, on the layer "Walls" (colour 1).
std::string CadFrameDxf(double W, double H, double Left = 0, double Bottom = 0)
{
    auto line = [](double x1, double y1, double x2, double y2) {
        return "0\nLINE\n8\nWalls\n10\n" + std::to_string(x1) + "\n20\n" + std::to_string(y1) + "\n11\n" +
               std::to_string(x2) + "\n21\n" + std::to_string(y2) + "\n";
    };
    const double r = Left + W, t = Bottom + H;
    return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n0\nTABLE\n2\n"
           "LAYER\n0\nLAYER\n2\n0\n70\n0\n62\n7\n6\nCONTINUOUS\n0\nLAYER\n2\nWalls\n70\n0\n62\n1\n6\n"
           "CONTINUOUS\n0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" +
           line(Left, Bottom, r, Bottom) + line(r, Bottom, r, t) + line(r, t, Left, t) + line(Left, t, Left, Bottom) +
           line(Left, Bottom, r, t) + "0\nENDSEC\n0\nEOF\n";
}

std::string CadWrite(const std::string& Name, const std::string& Text)
{
    const std::string path = TempPath(Name);
    TFileStream f(path, fmCreate);
    if (!Text.empty()) f.WriteBuffer(Text.data(), static_cast<int32_t>(Text.size()));
    return path;
}

// Answers the drawing-units question with the unit given (-1 cancels) and counts the questions.
struct CadUnits {
    int Asked = 0;
    explicit CadUnits(int Unit)
    {
        TestSeam().VIPAskUnits = [this, Unit](uint8_t& U, double, double) {
            ++Asked;
            if (Unit < 0) return false;
            U = static_cast<uint8_t>(Unit);
            return true;
        };
    }
    ~CadUnits() { TestSeam().VIPAskUnits = nullptr; }
};

std::vector<uint8_t> CadBytes(const std::string& Text) { return std::vector<uint8_t>(Text.begin(), Text.end()); }

} // namespace

TEST(CadPictureFiles16, DxfFileGivesTheDrawingAtItsOwnSizeKeptThroughTheStoredRecord)
{
    // 4000 x 2000 mm, drawn from (1000, 500): 400 x 200 drawing units.
    const std::string text = CadFrameDxf(4000, 2000, 1000, 500);
    const std::string file = CadWrite("plan-parter.dxf", text);
    TWinPictureObject p(0, 0, 10, 10);
    p.FreeAspect = false;
    {
        CadUnits mm(0);
        p.LoadPictureFile(file);
        EXPECT_EQ(mm.Asked, 1);
    }
    ASSERT_EQ(p.GetKind(), v16::pkCad16);
    EXPECT_EQ(p.DX, 400);
    EXPECT_EQ(p.DY, 200);
    EXPECT_EQ(p.GraphicWidth(), 400);
    EXPECT_EQ(p.GraphicHeight(), 200);
    EXPECT_FALSE(p.FreeAspect);
    EXPECT_DOUBLE_EQ(p.Aspect, 2.0);
    EXPECT_TRUE(p.Filled);
    EXPECT_EQ(p.Image.FileName, file);
    EXPECT_EQ(p.Image.PicFormat, 1015);
    EXPECT_EQ(p.Image.Units, 0);
    EXPECT_EQ(p.Image.Extents, (std::array<double, 4>{1000, 500, 5000, 2500}));
    EXPECT_GT(p.Image.MetafileWidth, p.Image.MetafileHeight);
    ASSERT_NE(p.Image.Metafile, nullptr);
    EXPECT_FALSE(p.Image.Metafile->GetEnhanced());
    ASSERT_TRUE(DM_Hv16_32Server().HasPictureObject(p.Image.PictureObject));
    EXPECT_TRUE(p.Image.PictureObject->Parsed);
    EXPECT_EQ(p.Image.PictureObject->DrawingFile, CadBytes(text));
    EXPECT_EQ(p.Image.PictureObject->DrawingName, file);
    EXPECT_NE(std::find(p.Image.PictureObject->LayerNames.begin(), p.Image.PictureObject->LayerNames.end(), "Walls"),
              p.Image.PictureObject->LayerNames.end());

    // Stored and read back: the same drawing, size and place; the drawing file still writable.
    p.X = 300;
    p.Y = 150;
    std::unique_ptr<TStreamableObject16> o = VipReadBack(p);
    auto* read = dynamic_cast<TWinPictureObject*>(o.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetKind(), v16::pkCad16);
    EXPECT_EQ(read->X, 300);
    EXPECT_EQ(read->DX, 400);
    EXPECT_EQ(read->DY, 200);
    EXPECT_EQ(read->Image.FileName, file);
    EXPECT_EQ(read->Image.Extents, p.Image.Extents);
    ASSERT_NE(read->Image.Metafile, nullptr);
    EXPECT_EQ(read->Image.MetafileData, p.Image.MetafileData);
    ASSERT_TRUE(DM_Hv16_32Server().HasPictureObject(read->Image.PictureObject));
    EXPECT_NE(read->Image.PictureObject, p.Image.PictureObject);
    EXPECT_EQ(read->Image.PictureObject->Block, p.Image.PictureObject->Block);
    EXPECT_EQ(read->Image.PictureObject->DrawingFile, CadBytes(text));
    const std::string copy = TempPath("plan-copy.dxf");
    std::remove(copy.c_str());
    EXPECT_TRUE(DM_Hv16_32Server().SavePictureAs(copy, read->Image, -1, false));
    EXPECT_EQ(ReadAll(copy), text);

    // On screen: the red outline fills the object's rectangle.
    VipSettings keep;
    DrawModeOverride = 1;
    TVectPicture16 picture(nullptr);
    auto layer = std::make_unique<TLayer16>(nullptr);
    layer->NameStr = "Plan";
    picture.AddLayer(std::move(layer));
    read->X = 50;
    read->Y = 50;
    o.release();
    ASSERT_TRUE(picture.GetLayer(0)->AddObject(read));
    TBitmap b(500, 300);
    b.GetCanvas()->Brush->SetColor(clWhite);
    b.GetCanvas()->FillRect({0, 0, 500, 300});
    picture.Paint(*b.GetCanvas(), {-64000, -64000, 64000, 64000}, 1.0);
    b.SaveToFile(ScreenshotPath("drawing16-dxf-picture.png"));
    // The diagonal runs from the bottom-left corner (50, 250) to the top-right one (450, 50).
    EXPECT_GT(CountColor(b, {60, 60, 440, 240}, clRed), 300);
    EXPECT_GT(CountColor(b, {60, 200, 150, 240}, clRed), 50) << "bottom left";
    EXPECT_EQ(CountColor(b, {60, 60, 150, 100}, clRed), 0) << "top left";
    EXPECT_EQ(CountColor(b, {350, 200, 440, 240}, clRed), 0) << "bottom right";
}

TEST(CadPictureFiles16, FailedDrawingsLeaveThePictureAsItWasAndSayWhy)
{
    const std::string good = CadWrite("plan-good.dxf", CadFrameDxf(300, 100));
    // A whole drawing of the release with a coordinate that is no number.
    const auto damaged = [&](const char* release) {
        std::string text = CadFrameDxf(300, 100);
        text.replace(text.find("AC1015"), 6, release);
        const size_t x = text.find("10\n", text.find("LINE\n8\nWalls")) + 3;
        text.replace(x, text.find('\n', x) - x, "abc");
        return text;
    };
    const char* newer = "Программа не загружает файлов AutoCAD в версии новее, чем 2000";
    const std::string whole = CadFrameDxf(300, 100);
    const std::string early = whole.substr(0, whole.find("ENTITIES") + 4);
    struct Case {
        const char* Label;
        std::string File;
        int Unit;             // the answer to the units question; -1 cancels it
        const char* Message;  // a part of the message shown; empty: none
        const char* NotSaid;  // a part that must not be shown; empty: none
    } cases[] = {
        {"units question cancelled", good, -1, "", ""},
        {"no entities", CadWrite("plan-empty.dxf", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n"), 1,
         "Возможно файл не содержит рисунка", ""},
        {"damaged, release 12", CadWrite("plan-bad-r12.dxf", damaged("AC1009")), 1, "группа 10 не содержит числа: abc", newer},
        {"damaged, release 2000", CadWrite("plan-bad-2000.dxf", damaged("AC1015")), 1, "Рисунок не был загружен.", newer},
        {"damaged, release 2004", CadWrite("plan-bad-2004.dxf", damaged("AC1018")), 1, newer, ""},
        {"damaged, no release given", CadWrite("plan-bad.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nabc\n0\nENDSEC\n0\nEOF\n"),
         1, "не содержит числа", newer},
        {"cut before its entities", CadWrite("plan-cut-early.dxf", early), 1,
         "файл оборван раньше, чем начинаются объекты рисунка", newer},
        {"DWG drawing", CadWrite("plan.dwg", "AC1015 binary drawing"), 1, "не читает рисунков в формате DWG", newer},
    };
    TMetafile mf;
    VipSample(mf);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        TWinPictureObject p(0, 0, 10, 10);
        p.SetGraphic(&mf);
        p.DX = 100;
        p.DY = 100;
        const std::string before = SilentLogText();
        CadUnits units(c.Unit);
        EXPECT_THROW(p.LoadPictureFile(c.File), EAbort);
        const std::string shown = SilentLogText().substr(before.size());
        if (*c.Message) {
            EXPECT_NE(shown.find(c.Message), std::string::npos) << shown;
        } else {
            EXPECT_EQ(shown, "");
        }
        if (*c.NotSaid) { EXPECT_EQ(shown.find(c.NotSaid), std::string::npos) << shown; }
        EXPECT_EQ(p.GetKind(), v16::pkEnhMetafile16);
        EXPECT_EQ(p.DX, 100);
        EXPECT_NE(p.Picture->GetGraphic(), nullptr);
    }
}

// A drawing whose file ends inside its entities is offered with the entities read whole, and the
// user is told that the file ends early and how many were read. Its last record, which may have
// lost groups, is not taken, wherever in it the file ends.
TEST(CadPictureFiles16, ADrawingCutShortIsOfferedWithWhatWasReadAndSaysSo)
{
    const std::string whole = CadFrameDxf(300, 100);
    // The fourth of the five lines: the first three are read whole before it.
    const size_t fourth = whole.find("0\nLINE", whole.find("0\nLINE", whole.find("0\nLINE", whole.find("0\nLINE") + 1) + 1) + 1);
    const size_t fifth = whole.find("0\nLINE", fourth + 1);
    const struct {
        const char* Label;
        size_t Length;
    } cuts[] = {
        {"after the fourth line's last group", fifth},
        {"inside a number of the fourth line", whole.find("\n11\n", fourth) + 6},
        {"inside a group code of the fourth line", whole.find("\n21\n", fourth) + 2},
        {"inside the end of the entities", whole.rfind("ENDSEC") + 3},
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.Label);
        const std::string file = CadWrite("plan-cut.dxf", whole.substr(0, c.Length));
        TWinPictureObject p(0, 0, 10, 10);
        const size_t before = SilentLogText().size();
        {
            CadUnits mm(0);
            p.LoadPictureFile(file);
            EXPECT_EQ(mm.Asked, 1);
        }
        const std::string shown = SilentLogText().substr(before);
        EXPECT_EQ(p.GetKind(), v16::pkCad16);
        EXPECT_NE(shown.find("Файл '" + file + "' оборван"), std::string::npos) << shown;
        const int read = c.Length <= fifth ? 3 : 5;
        EXPECT_NE(shown.find("Считано объектов рисунка: " + std::to_string(read) + ";"), std::string::npos) << shown;
    }
    // A whole drawing says nothing.
    TWinPictureObject p(0, 0, 10, 10);
    const size_t before = SilentLogText().size();
    CadUnits mm(0);
    p.LoadPictureFile(CadWrite("plan-whole.dxf", whole));
    EXPECT_EQ(SilentLogText().size(), before);
}

// The picture tool's load: the file chosen in the open dialog; a drawing that holds nothing is
// told and the tool goes back to selection; a one-line drawing asks its units in the units
// window (answered by clicks on its button) and is taken at its own size.
TEST(CadPictureFiles16, TheOpenDialogsDrawingIsLoadedOrRefused)
{
    const std::string empty = CadWrite("plan-nothing.dxf", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
    const std::string line = CadWrite("plan-line.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n"
                                                       "2500\n21\n500\n0\nENDSEC\n0\nEOF\n");
    std::string chosen;
    SetFileDialogRunner([&](TOpenDialog& d) {
        d.FileName = chosen;
        return true;
    });
    TWinPictureObject p(0, 0, 10, 10);

    chosen = empty;
    SelMode = 5;
    const std::string before = SilentLogText();
    EXPECT_FALSE(p.LoadPictureInteractive());
    EXPECT_EQ(SelMode, 1);
    EXPECT_NE(SilentLogText().substr(before.size()).find("Возможно файл не содержит рисунка"), std::string::npos);
    EXPECT_FALSE(p.HasGraphic());

    // The units window waits for its answer: millimetres, then a click on its OK button.
    int asked = 0;
    TTimer answer(nullptr);
    answer.SetInterval(5);
    answer.OnTimer = [&](TObject*) {
        auto* form = dynamic_cast<TF_PictureUnits*>(Screen->ActiveForm());
        if (!form) return;
        answer.SetEnabled(false);
        ++asked;
        form->CB_Units->SetItemIndex(0);
        form->CB_Units->OnChange(form->CB_Units);
        const TPoint mid{form->Btn_Ok->GetWidth() / 2, form->Btn_Ok->GetHeight() / 2};
        SendMouseEvent(form->Btn_Ok, WM_LBUTTONDOWN, mid, ssLeft);
        SendMouseEvent(form->Btn_Ok, WM_LBUTTONUP, mid);
    };
    chosen = line;
    EXPECT_TRUE(p.LoadPictureInteractive());
    SetFileDialogRunner(nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(p.GetKind(), v16::pkCad16);
    EXPECT_EQ(p.DX, 250);
    EXPECT_EQ(p.DY, 50);
    EXPECT_EQ(p.Image.Units, 0);
    EXPECT_EQ(p.Image.FileName, line);
    EXPECT_TRUE(DM_Hv16_32Server().HasPictureObject(p.Image.PictureObject));
    EXPECT_EQ(v16::LastPictureFileName16, line);
}

namespace {

// The groups of the DXF entity of that kind whose block name (2) is Name: code -> value.
std::map<int, std::string> DxfGroupsOf(const std::string& Text, const std::string& Kind, const std::string& Name)
{
    std::vector<std::string> lines;
    for (size_t start = 0; start < Text.size();) {
        size_t end = Text.find("\r\n", start);
        if (end == std::string::npos) end = Text.size();
        lines.push_back(Text.substr(start, end - start));
        start = end + 2;
    }
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        if (lines[i] != "0" || lines[i + 1] != Kind) continue;
        std::map<int, std::string> groups;
        for (size_t j = i + 2; j + 1 < lines.size() && lines[j] != "0"; j += 2) groups[std::stoi(lines[j])] = lines[j + 1];
        if (groups[2] == Name) return groups;
    }
    return {};
}

} // namespace

TEST(CadPictureFiles16, DxfExportRefersToThePictureAndWritesItsDrawingBeside)
{
    // 4000 x 2000 mm from (1000, 500): a 400 x 200 object at (300, 150).
    const std::string text = CadFrameDxf(4000, 2000, 1000, 500);
    const std::string file = CadWrite("plan-export.dxf", text);
    TVectPicture16 picture(nullptr);
    auto layer = std::make_unique<TLayer16>(nullptr);
    layer->NameStr = "Plan";
    auto* p = new TWinPictureObject(0, 0, 10, 10);
    {
        CadUnits mm(0);
        p->LoadPictureFile(file);
    }
    ASSERT_EQ(p->GetKind(), v16::pkCad16);
    p->X = 300;
    p->Y = 150;
    ASSERT_TRUE(layer->AddObject(p));
    picture.AddLayer(std::move(layer));

    const std::string folder = TempPath("cad-export/");
    ASSERT_TRUE(ForceDirectories(folder));
    const std::string target = folder + "installation.dxf";
    const std::string beside = folder + "plan-export.dxf";
    std::remove(beside.c_str());
    size_t log = SilentLogText().size();
    ASSERT_TRUE(ExportPictureToDXF(target, picture, false));
    EXPECT_EQ(SilentLogText().substr(log), "");
    EXPECT_EQ(ReadAll(beside), text) << "the drawing the export refers to lies beside it";
    const std::string exported = ReadAll(target);
    const auto block = DxfGroupsOf(exported, "BLOCK", "PLAN-EXPORT.DXF");
    EXPECT_EQ(block.count(70) ? block.at(70) : "", "68") << "an external reference";
    // The block's name in capitals, its path the file beside as written (found also where file
    // names are case-sensitive).
    EXPECT_EQ(block.count(1) ? block.at(1) : "", "plan-export.dxf");
    EXPECT_TRUE(FileExists(folder + (block.count(1) ? block.at(1) : "")));
    const auto insert = DxfGroupsOf(exported, "INSERT", "PLAN-EXPORT.DXF");
    ASSERT_FALSE(insert.empty());
    EXPECT_EQ(insert.at(8), "0");
    // Scale 400 / 4000; the drawing's least x and greatest y on the object's top-left corner.
    EXPECT_DOUBLE_EQ(std::stod(insert.at(41)), 0.1);
    EXPECT_DOUBLE_EQ(std::stod(insert.at(42)), 0.1);
    EXPECT_DOUBLE_EQ(std::stod(insert.at(10)), 300 - 1000 * 0.1);
    EXPECT_DOUBLE_EQ(std::stod(insert.at(20)), -150 - 2500 * 0.1);

    // Asked for backups, the file found beside is kept as one.
    WriteFileAtomic(beside, "an older plan");
    ASSERT_TRUE(ExportPictureToDXF(target, picture, true));
    EXPECT_EQ(ReadAll(beside), text);
    EXPECT_EQ(ReadAll(BackupFileName(beside)), "an older plan");

    // A drawing that cannot be written beside is named; the export itself stands.
    std::remove(beside.c_str());
    ASSERT_TRUE(ForceDirectories(beside));
    log = SilentLogText().size();
    EXPECT_TRUE(ExportPictureToDXF(target, picture, false));
    const std::string shown = SilentLogText().substr(log);
    EXPECT_NE(shown.find("не может быть сохранена в файл '" + beside), std::string::npos) << shown;
    EXPECT_FALSE(ReadAll(target).empty());
}
