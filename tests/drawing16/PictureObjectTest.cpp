// Picture objects: the size rules of their handles, their stored graphics read back, the
// recolouring of metafile pictures, files refused, and pictures exported as metafiles.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "datafw/ViewFormat.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/GraphCon.h"
#include "drawing16/GrobjPicture.h"
#include "drawing16/GrobjShapes.h"
#include "drawing16/Layer16.h"
#include "drawing16/PictureExport16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/GrayColors16.h"
#include "foundation/ObjStream16.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Printers.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/Metafile.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/gui/Bars.h"
#include "results/FPlotPrevcurrent16.h"
#include "printing/PrintPrev.h"
#include "printing/VectPlotData16.h"
#include "results/DMHv16_32Server.h"

using v16::TWinPictureObject;

namespace {

// 40 x 20 units: a red line across the top, a white box with a green frame below it.
void PicSample(TMetafile& mf, int w = 40, int h = 20)
{
    // The size sets the frame alone: the shapes below keep their coordinates, so a larger sample
    // has the same small drawing in its upper left part.
    mf.SetWidth(w);
    mf.SetHeight(h);
    // The canvas records into the metafile and is a local, so the recording has ended by the time
    // the caller uses the metafile.
    TMetafileCanvas c(mf, nullptr);
    c.Pen->SetColor(clRed);
    c.MoveTo(2, 4);
    c.LineTo(38, 4);
    c.Pen->SetColor(clGreen);
    c.Brush->SetColor(clWhite);
    c.Rectangle(0, 10, 40, 20);
}

// The grey ground differs from the colours in the sample, so a pixel that was never painted can be
// told from a white fill.
std::unique_ptr<TBitmap> PicGrey(int w, int h)
{
    auto b = std::make_unique<TBitmap>(w, h);
    b->GetCanvas()->Brush->SetColor(clGray);
    b->GetCanvas()->FillRect({0, 0, w, h});
    return b;
}

std::unique_ptr<TWinPictureObject> PicReadBack(TWinPictureObject& p)
{
    TObjectStream16 s;
    s.Put(p);
    s.SetPosition(0);
    std::unique_ptr<TStreamableObject16> o = s.Get();
    auto* read = dynamic_cast<TWinPictureObject*>(o.get());
    // Ownership passes to the returned pointer only after the cast succeeds. For an object of
    // another type the first pointer still deletes it and the caller gets null.
    if (read) o.release();
    return std::unique_ptr<TWinPictureObject>(read);
}

// Saves and puts back the engine's recolouring settings.
struct PicColourSettings {
    uint8_t Mode = PictureColourMode;
    bool Brushes = RecolourBrushes;
    TColor Custom = PictureCustomColour, Shade = PictureShade;
    // The values are captured when the struct is created and put back when it leaves its scope, so
    // an assertion that ends a test early does not leak changed settings into the next one.
    ~PicColourSettings()
    {
        PictureColourMode = Mode;
        RecolourBrushes = Brushes;
        PictureCustomColour = Custom;
        PictureShade = Shade;
    }
};

} // namespace

TEST(PictureObjects16, CornerDragsKeepTheProportionSideDragsFreeIt)
{
    TWinPictureObject p(0, 0, 200, 100);
    TMetafile mf;
    PicSample(mf, 200, 100);
    p.SetGraphic(&mf);
    // Two to one, matching the sample of 200 by 100; corner drags divide the width by this to get
    // the height.
    p.Aspect = 2.0;
    ASSERT_TRUE(p.HasGraphic());

    // The end corner dragged to (300, 100): the height follows the width.
    p.MoveHandle(2, 300, 100, 100, 0);
    // The pointer's X gives a width of 300, and the height becomes 300 / 2 = 150 although the
    // pointer was at Y 100.
    EXPECT_EQ(std::vector<int32_t>({p.X, p.Y, p.DX, p.DY}), std::vector<int32_t>({0, 0, 300, 150}));
    EXPECT_FALSE(p.FreeAspect);
    // The start corner dragged: the far corner stays at (300, 150).
    p.MoveHandle(1, 100, 140, 0, 0);
    // The width is 300 - 100 = 200, so the height is 100 and the top lands at 150 - 100 = 50, not
    // at the pointer's 140.
    EXPECT_EQ(std::vector<int32_t>({p.X, p.Y, p.DX, p.DY}), std::vector<int32_t>({100, 50, 200, 100}));
    EXPECT_EQ(p.X + p.DX, 300);
    EXPECT_EQ(p.Y + p.DY, 150);

    // The right side: any proportion, and the object remembers it.
    p.MoveHandle(8, 0, 0, 50, 0);
    EXPECT_EQ(p.DX, 250);
    EXPECT_EQ(p.DY, 100);
    EXPECT_TRUE(p.FreeAspect);

    // With the natural size set, a side drag snaps back to the picture's own size.
    p.NaturalSize = true;
    // The drag alone would make the height 100 + 70 = 170. The natural size wins and also undoes
    // the earlier widening to 250.
    p.MoveHandle(6, 0, 0, 0, 70);
    EXPECT_EQ(p.DX, 200);
    EXPECT_EQ(p.DY, 100);

    std::string text;
    p.GetDescription(text);
    // Coordinates are written in hundredths with Y turned upwards, so a top at 50 reads -0.50. The
    // scale is 100% because the object again has the picture's own size.
    EXPECT_NE(text.find("Векторный рисунок WMF.  X=1.00  Y=-0.50  dX=2.00  dY=1.00  SX=100.00%  SY=100.00%"),
              std::string::npos)
        << text;

    // Without a graphic the handles move as a rectangle's.
    TWinPictureObject empty(0, 0, 100, 100);
    empty.MoveHandle(2, 0, 0, 50, -30);
    EXPECT_EQ(empty.DX, 150);
    EXPECT_EQ(empty.DY, 70);
}

TEST(PictureObjects16, StoredMetafilesAndBitmapsReadBackEqual)
{
    TMetafile enhanced, old;
    PicSample(enhanced);
    PicSample(old);
    // The drawing is the same as in the first metafile; this flag alone makes it the old kind when
    // it is stored.
    old.SetEnhanced(false);
    TBitmap bmp(3, 2);
    bmp.SetPixel(1, 1, clRed);
    struct Case {
        const char* what;
        const TGraphic* graphic;
        uint8_t kind;
        int w, h;
    };
    const Case cases[] = {{"enhanced metafile", &enhanced, v16::pkEnhMetafile16, 40, 20},
                          {"old metafile", &old, v16::pkMetafile16, 40, 20},
                          {"bitmap", &bmp, v16::pkBitmap16, 3, 2}};
    for (const Case& c : cases) {
        TWinPictureObject p(10, 20, 50, 40);
        p.SetGraphic(c.graphic);
        p.Filled = false;
        EXPECT_EQ(p.GetKind(), c.kind) << c.what;
        auto back = PicReadBack(p);
        ASSERT_TRUE(back) << c.what;
        EXPECT_EQ(back->GetKind(), c.kind) << c.what;
        // The stored bytes are compared as well as the kind, so the encoding must come back
        // unchanged and not merely decode to a similar picture.
        EXPECT_EQ(back->GraphicData, p.GraphicData) << c.what;
        EXPECT_FALSE(back->Filled) << c.what;
        EXPECT_EQ(back->GraphicWidth(), c.w) << c.what;
        EXPECT_EQ(back->GraphicHeight(), c.h) << c.what;
        EXPECT_DOUBLE_EQ(back->Aspect, double(c.w) / c.h) << c.what;
        // The stored rectangle stands after reading.
        EXPECT_EQ(std::vector<int32_t>({back->X, back->Y, back->DX, back->DY}),
                  std::vector<int32_t>({p.X, p.Y, p.DX, p.DY}))
            << c.what;
    }
    // Bytes that do not decode are kept and written back as they were.
    TWinPictureObject damaged(0, 0, 10, 10);
    damaged.Kind = v16::pkBitmap16;
    damaged.GraphicData = {4, 0, 0, 0, 1, 2, 3, 4};
    auto back = PicReadBack(damaged);
    ASSERT_TRUE(back);
    // Nothing can be drawn from these bytes, yet reading does not fail and the object still
    // exists. A document with such a picture can be saved again without losing the data.
    EXPECT_FALSE(back->HasGraphic());
    EXPECT_EQ(back->GraphicData, damaged.GraphicData);
}

TEST(PictureObjects16, ColourModesRecolourLinesAndFills)
{
    PicColourSettings keep;
    PictureCustomColour = clTeal;
    PictureShade = clOlive;
    RecolourBrushes = true;
    TMetafile mf;
    PicSample(mf);
    struct Case {
        uint8_t mode;
        bool filled;
        TColor line, fill;
    };
    // Mode 2 fits weights of 0.30, 0.59 and 0.11. Red gives 76.5, which rounds to 76; white gives
    // 76 + 150 + 28 = 254 and not 255, because the parts are rounded before they are added.
    const Case cases[] = {
        {1, true, clRed, clWhite},
        {2, true, RGB(76, 76, 76), RGB(254, 254, 254)},  // each part rounded, halves to even
        {3, true, StdColorToGray16(clRed), clWhite},
        {4, true, clBlack, clWhite},
        {5, true, WashedGray16(clRed), WashedGray16(clWhite)},
        {6, true, clOlive, clOlive},
        {7, true, clTeal, clWhite},
        {8, true, clTeal, clTeal},
        {1, false, clRed, clGray},  // hollow: the ground shows through
        {4, false, clBlack, clGray},
        {8, false, clTeal, clGray},
    };
    for (const Case& c : cases) {
        PictureColourMode = c.mode;
        v16::PictureFilled16 = c.filled;
        auto b = PicGrey(40, 20);
        // The vertical edges are passed as 20 and then 0, and the picture still comes out upright:
        // the red line is found at Y 4 and the inside of the box at Y 15.
        v16::DrawMetafileInRect16(mf, *b->GetCanvas(), 0, 20, 40, 0);
        EXPECT_EQ(b->GetPixel(20, 4), c.line) << int(c.mode) << " " << c.filled;
        EXPECT_EQ(b->GetPixel(20, 15), c.fill) << int(c.mode) << " " << c.filled;
    }
    // This setting is not among those that PicColourSettings restores, so it is put back by hand
    // for the tests that follow.
    v16::PictureFilled16 = true;
}

TEST(PictureObjects16, PictureFilesOutsideTheListOrDamagedAreRefused)
{
    const std::string jpeg = TempPath("photo.jpeg"), text = TempPath("notes.txt"), bad = TempPath("bad.emf"),
                      good = TempPath("good.emf");
    // The three files hold the same text. The first two are refused for their extension; the last
    // has an accepted one and fails on its content.
    for (const std::string& name : {jpeg, text, bad}) {
        TFileStream f(name, fmCreate);
        f.WriteBuffer("not a picture at all", 20);
    }
    TMetafile sample;
    PicSample(sample);
    sample.SaveToFile(good);
    for (const std::string& name : {jpeg, text, bad}) {
        TWinPictureObject p(0, 0, 10, 10);
        EXPECT_THROW(p.LoadPictureFile(name), EInvalidGraphic) << name;
        EXPECT_FALSE(p.HasGraphic()) << name;
    }
    // The interactive load reports the file and returns the tool to selection.
    SetFileDialogRunner([&](TOpenDialog& d) {
        // The hook stands in for the dialog: it fills in the name and returns true, as if the user
        // had confirmed the choice.
        d.FileName = bad;
        return true;
    });
    // Starting from a value other than 1 makes the return to the selection tool visible.
    SelMode = 5;
    TWinPictureObject p(0, 0, 10, 10);
    EXPECT_FALSE(p.LoadPictureInteractive());
    EXPECT_EQ(SelMode, 1);
    EXPECT_NE(SilentLogText().find("не содержит рисунка"), std::string::npos);

    SetFileDialogRunner([&](TOpenDialog& d) {
        d.FileName = good;
        return true;
    });
    EXPECT_TRUE(p.LoadPictureInteractive());
    // The hook is global and its lambdas capture locals of this test by reference, so it is
    // removed before they go away.
    SetFileDialogRunner(nullptr);
    EXPECT_EQ(p.GetKind(), v16::pkEnhMetafile16);
    // A successful load resizes the object from 10 by 10 to the picture's own 40 by 20.
    EXPECT_EQ(p.DX, 40);
    EXPECT_EQ(p.DY, 20);
    EXPECT_FALSE(p.Filled);  // the question's first answer asks for no fills
    EXPECT_EQ(v16::LastPictureFileName16, good);
}

// A picture with a printable layer and one that is not printed.
class PictureExport16Test : public testing::Test {
protected:
    void SetUp() override
    {
        NextObjectId = 0;
        Picture = std::make_unique<TVectPicture16>(nullptr);
        for (const char* name : {"Rysunek", "Pomocnicza"}) {
            auto layer = std::make_unique<TLayer16>(nullptr);
            layer->NameStr = name;
            Picture->AddLayer(std::move(layer));
        }
        // Both pointers are borrowed from the picture, which owns the layers, and are valid as
        // long as it lives. The first layer keeps its initial printable state, which the tests
        // rely on.
        Printed = Picture->GetLayer(0);
        NotPrinted = Picture->GetLayer(1);
        NotPrinted->Printable = false;
    }
    // Loads the exported file into a fresh metafile, so the checks see what was written to disk
    // and not what the exporter had in memory.
    std::unique_ptr<TMetafile> Read(const std::string& name)
    {
        auto mf = std::make_unique<TMetafile>();
        mf->LoadFromFile(name);
        return mf;
    }
    std::unique_ptr<TVectPicture16> Picture;
    TLayer16* Printed = nullptr;
    TLayer16* NotPrinted = nullptr;
};

TEST_F(PictureExport16Test, NamesFormatsAndSizes)
{
    // The name has to be a variable because the export changes it: without an extension it gets
    // ".emf", and the caller learns the real file name that way.
    std::string name = TempPath("empty");
    ASSERT_TRUE(ExportToMetafile16(*Picture, name, false));
    EXPECT_EQ(name, TempPath("empty.emf"));
    const auto empty = Read(name);
    EXPECT_TRUE(empty->GetEnhanced());
    // An empty picture has no bounds to measure, yet the export succeeds with a small metafile of
    // 2 by 2.
    EXPECT_EQ(empty->GetWidth(), 2);
    EXPECT_EQ(empty->GetHeight(), 2);

    Printed->AddObject(new v16::TFillRectangleObject(100, 100, 300, 200));
    struct Case {
        std::string file;
        bool enhanced;
    };
    // The extension picks the format without regard to case. "wmf" gives the old kind; an unknown
    // one such as "pic" keeps its name and gets an enhanced metafile.
    const Case cases[] = {{"plan.WMF", false}, {"plan.wMf", false}, {"plan.emf", true}, {"plan.pic", true}};
    for (const Case& c : cases) {
        std::string file = TempPath(c.file);
        ASSERT_TRUE(ExportToMetafile16(*Picture, file, false)) << c.file;
        EXPECT_EQ(file, TempPath(c.file));
        const auto mf = Read(file);
        EXPECT_EQ(mf->GetEnhanced(), c.enhanced) << c.file;
        // The bounds grown by 7 on each side.
        EXPECT_EQ(mf->GetWidth(), 215) << c.file;
        // Edges count inclusively, so the height is 200 - 100 + 1 = 101 plus 2 * 7 = 115, and the
        // width in the same way 201 + 14 = 215.
        EXPECT_EQ(mf->GetHeight(), 115) << c.file;
    }
}

TEST_F(PictureExport16Test, OnlyPrintableLayersAppearHiddenOnesToo)
{
    Printed->SetPenColor(clBlue);
    Printed->SetBrushColor(clBlue);
    NotPrinted->SetPenColor(clRed);
    NotPrinted->SetBrushColor(clRed);
    Printed->AddObject(new v16::TFillRectangleObject(0, 0, 100, 100));
    // The red rectangle covers exactly the same area as the blue one and sits on a later layer, so
    // it would hide the blue if its layer were exported.
    NotPrinted->AddObject(new v16::TFillRectangleObject(0, 0, 100, 100));
    auto* third = new TLayer16(nullptr);
    third->NameStr = "Ukryta";
    // The picture takes ownership here; the plain pointer stays usable because the layer lives as
    // long as the picture.
    Picture->AddLayer(std::unique_ptr<TLayer16>(third));
    third->SetPenColor(clLime);
    third->SetBrushColor(clLime);
    third->AddObject(new v16::TFillTraingleObject(50, 50));
    third->SetVisible(false);

    std::string name = TempPath("layers.emf");
    ASSERT_TRUE(ExportToMetafile16(*Picture, name, false));
    const auto mf = Read(name);
    auto b = PicGrey(mf->GetWidth(), mf->GetHeight());
    // Played at its own size onto a bitmap of the same size, so that pixel counts correspond to
    // drawing units.
    PlayEnhMetaFile(*b->GetCanvas(), *mf, {0, 0, mf->GetWidth(), mf->GetHeight()});
    b->SaveToFile(ScreenshotPath("drawing16-exported-layers.png"));
    EXPECT_GT(CountColor(*b, {0, 0, b->GetWidth(), b->GetHeight()}, clBlue), 80 * 80);
    EXPECT_EQ(CountColor(*b, {0, 0, b->GetWidth(), b->GetHeight()}, clRed), 0);
    EXPECT_GT(CountColor(*b, {0, 0, b->GetWidth(), b->GetHeight()}, clLime), 0);
}

TEST_F(PictureExport16Test, BackupReadOnlyTargetAndClipboard)
{
    Printed->AddObject(new v16::TFillRectangleObject(0, 0, 10, 10));
    std::string name = TempPath("kept.emf");
    {
        TFileStream f(name, fmCreate);
        f.WriteBuffer("old", 3);
    }
    ASSERT_TRUE(ExportToMetafile16(*Picture, name, true));
    // With the last argument true, the previous file is kept under an extension with a tilde in
    // front, and the new metafile takes the original name.
    EXPECT_EQ(ReadAll(TempPath("kept.~emf")), "old");
    EXPECT_EQ(Read(name)->GetWidth(), 25);

    std::string locked = TempPath("locked.emf");
    {
        TFileStream f(locked, fmCreate);
        f.WriteBuffer("old", 3);
    }
    ASSERT_TRUE(FileSetReadOnly(locked, true));
    // A target that cannot be written makes the export return false and report the file, with the
    // old content left untouched.
    EXPECT_FALSE(ExportToMetafile16(*Picture, locked, false));
    EXPECT_EQ(ReadAll(locked), "old");
    EXPECT_NE(SilentLogText().find("Информацию невозможно записать в файл"), std::string::npos);
    // The flag is cleared so that the file can be replaced or deleted afterwards.
    FileSetReadOnly(locked, false);

    // Nothing selected: a metafile of 2 x 2 units.
    CopyAsMetafile16(*Picture, true);
    TMetafile copied;
    ASSERT_TRUE(TakeMetafileFromClipboard(copied));
    EXPECT_EQ(copied.GetWidth(), 2);
    EXPECT_EQ(copied.GetHeight(), 2);
    // The flag limits the copy to selected objects. With false the whole picture is copied: 10 + 1
    // + 14 = 25 units wide, the same as in the file.
    CopyAsMetafile16(*Picture, false);
    ASSERT_TRUE(TakeMetafileFromClipboard(copied));
    EXPECT_EQ(copied.GetWidth(), 25);
}

TEST_F(PictureExport16Test, PlotPreviewIsRefusedWithoutAPrinter)
{
    const bool keep = NoPrinter;
    // The flag is global. It is forced on so that the result does not depend on the printers of
    // the machine, and put back right after the call.
    NoPrinter = true;
    EXPECT_FALSE(ShowPlotPreview16(*Picture));
    NoPrinter = keep;
    EXPECT_NE(SilentLogText().find("не установлен ни один драйвер"), std::string::npos);
}

TEST_F(PictureExport16Test, PlotPreviewShowsThePictureAloneAndPutsItsPlotDataBack)
{
    const bool keep = NoPrinter;
    NoPrinter = false;
    Printed->SetPenColor(clBlue);
    Printed->SetBrushColor(clBlue);
    Printed->AddObject(new v16::TFillRectangleObject(0, 0, 200, 100));
    // The picture belongs to a plot data of its own, which lets the preview open.
    TVectPicturesPlotData16 own;
    // The preview has to borrow the picture from this plot data and hand it back. While it is open
    // the picture belongs to the shared one below.
    own.AddPicture(Picture.get());
    int asked = 0;
    own.OnBeforePreview = [&](TVectPicture16* p, bool& allow) {
        EXPECT_EQ(p, Picture.get());
        EXPECT_TRUE(allow);
        ++asked;
    };
    // This is a reference to an object that outlives the test, so the changed scale is saved first
    // and restored after the preview.
    TVectPicturesPlotData16& current = DM_Hv16_32Server().currentPicturePlotData();
    // The drawing fitted to the sheet, so that it fills the previewed page.
    TPictureLayOut& layout = *current.GetPictureLayOut();
    const int32_t standardScale = layout.StandardScale;
    layout.StandardScale = -2;
    bool shown = false;
    TTimer timer(nullptr);
    timer.SetInterval(30);
    // ShowPlotPreview16 does not return until its window is closed, so the checks run from a timer
    // inside that wait. Ticks before the window is active do nothing, and the flag keeps the
    // checks from running twice.
    timer.OnTimer = [&](TObject*) {
        auto* form = dynamic_cast<TF_PlotPrevcurrent16*>(Screen->ActiveForm());
        if (!form || shown) return;
        shown = true;
        EXPECT_EQ(form->GetCaption(), "Предварительный просмотр рисунка ");
        EXPECT_EQ(form->PlotData, &current);
        EXPECT_EQ(form->PlotPrev->GetPlotData(), &current) << "the plotted sheets of the drawing";
        EXPECT_EQ(current.Pictures(), std::vector<TVectPicture16*>{Picture.get()});
        EXPECT_EQ(Picture->PlotData, &current);
        EXPECT_EQ(CurrentPreviewPicture16, Picture.get());
        TBitmap shot;
        form->PaintTo(shot);
        shot.SaveToFile(ScreenshotPath("drawing16-plot-preview.png"));
        EXPECT_GT(CountColor(shot, {0, 0, shot.GetWidth(), shot.GetHeight()}, clBlue), 10000);
        // Without this click the preview would stay open and the call under test would never
        // return.
        EXPECT_TRUE(ClickBarItem(form->B_Close));
    };
    EXPECT_TRUE(ShowPlotPreview16(*Picture));
    timer.SetEnabled(false);
    layout.StandardScale = standardScale;
    EXPECT_TRUE(shown);
    EXPECT_EQ(asked, 1);
    // After closing, the picture is back with its own plot data, the shared one is empty and the
    // global pointer is null, so nothing refers to the picture any longer from the preview.
    EXPECT_EQ(Picture->PlotData, &own);
    EXPECT_EQ(CurrentPreviewPicture16, nullptr);
    EXPECT_TRUE(current.Pictures().empty());

    // A plot data that refuses keeps the preview shut.
    own.OnBeforePreview = [](TVectPicture16*, bool& allow) { allow = false; };
    shown = false;
    // The timer runs again so that a preview opened by mistake would be noticed through the flag,
    // and also closed.
    timer.SetEnabled(true);
    EXPECT_FALSE(ShowPlotPreview16(*Picture));
    EXPECT_FALSE(shown);
    timer.SetEnabled(false);
    NoPrinter = keep;
    // Clearing unbinds the picture, so that it can be added again below.
    own.Clear();

    // A picture is bound to one plot data at a time.
    TVectPicturesPlotData16 other;
    own.AddPicture(Picture.get());
    try {
        other.AddPicture(Picture.get());
        // Reached only if the second binding does not throw. The exception must leave the first
        // binding as it was, which is checked after the handler.
        ADD_FAILURE() << "bound twice";
    } catch (const EPrinter& e) {
        EXPECT_NE(e.Message.find("уже подключен в другом месте"), std::string::npos) << e.Message;
    }
    EXPECT_EQ(Picture->PlotData, &own);
    // The picture is a member of the fixture and outlives this local plot data, so the link is cut
    // before the plot data is destroyed.
    own.Clear();
    EXPECT_EQ(Picture->PlotData, nullptr);
}

TEST_F(PictureExport16Test, ScreenshotOfMetafileBitmapArcsAndTriangles)
{
    Printed->SetPenColor(clNavy);
    Printed->SetBrushColor(clYellow);
    auto* meta = new TWinPictureObject(10, 10, 170, 90);
    TMetafile mf;
    PicSample(mf);
    meta->SetGraphic(&mf);
    meta->FreeAspect = true;
    meta->ShowFrame = true;
    Printed->AddObject(meta);
    TBitmap bmp(4, 2);
    bmp.GetCanvas()->Brush->SetColor(clFuchsia);
    // The bitmap's left half is one colour and its right half the other. Stretched to 160 by 80,
    // each half becomes a square of 80 by 80; the checks ask for 70 * 70 to leave room at the
    // edges.
    bmp.GetCanvas()->FillRect({0, 0, 2, 2});
    bmp.GetCanvas()->Brush->SetColor(clAqua);
    bmp.GetCanvas()->FillRect({2, 0, 4, 2});
    auto* photo = new TWinPictureObject(190, 10, 350, 90);
    photo->SetGraphic(&bmp);
    Printed->AddObject(photo);
    Printed->AddObject(new v16::TArcObject(60, 190, 160, 110));
    Printed->AddObject(new v16::TFillArcObject(200, 110, 280, 190));
    auto* tri = new v16::TFillTraingleObject(300, 110);
    tri->SetGeometry(300, 110, 80, 80);
    tri->DX3 = -40;
    tri->DY3 = 80;
    Printed->AddObject(tri);

    TBitmap b(400, 200);
    TCanvas& dc = *b.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, 400, 200});
    Picture->Paint(dc, {-64000, -64000, 64000, 64000}, 1.0);
    b.SaveToFile(ScreenshotPath("drawing16-pictures-and-shapes.png"));
    // The line is 36 units long and the picture is enlarged four times, from 40 to 160, which
    // gives about 144 pixels in length.
    EXPECT_GT(CountColor(b, {10, 10, 170, 90}, clRed), 100);  // the metafile's line, stretched
    EXPECT_GT(CountColor(b, {190, 10, 270, 90}, clFuchsia), 70 * 70);
    EXPECT_GT(CountColor(b, {270, 10, 350, 90}, clAqua), 70 * 70);
    EXPECT_GT(CountColor(b, {300, 110, 400, 200}, clYellow), 500);
}
