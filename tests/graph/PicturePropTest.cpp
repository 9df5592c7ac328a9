// The properties window of a placed picture: a CAD drawing shown at its origin with the origin
// mark (or where it is when the origin is far), OK keeping the drawing's origin in place after
// the units changed, Cancel leaving the object, and the clipboard menu following the clipboard.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/FormSteps.h"
#include "common/TestUtil.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwDBCombo.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBLabels.h"
#include "drawing16/GrobjPicture.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "drawing16/Vip16.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream16.h"
#include "datafw/LookUp.h"
#include "graph/DMGraph.h"
#include "graph/FPictureProp.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Layer.h"
#include "graph/PicturePropRecord.h"
#include "graph/RIPImage.h"
#include "graph/PictureObject.h"
#include "graph/VIPImage.h"
#include "graph/VectPicture.h"
#include "model/Dane.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Metafile.h"
#include "platform/gui/StdCtrls.h"
#include "results/DMHv16_32Server.h"
#include "foundation/TestSeam.h"

namespace {

// A rectangle outline from (X1, Y1) to (X2, Y2) in the drawing's own units.
std::string PicPropFrameDrawing(double X1, double Y1, double X2, double Y2)
{
    auto line = [](double a, double b, double c, double d) {
        return "0\nLINE\n8\nWalls\n10\n" + std::to_string(a) + "\n20\n" + std::to_string(b) + "\n11\n" +
               std::to_string(c) + "\n21\n" + std::to_string(d) + "\n";
    };
    return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n"
           "0\nLAYER\n2\n0\n70\n0\n62\n7\n6\nCONTINUOUS\n"
           "0\nLAYER\n2\nWalls\n70\n0\n62\n1\n6\nCONTINUOUS\n0\nENDTAB\n0\nENDSEC\n"
           "0\nSECTION\n2\nENTITIES\n" +
           line(X1, Y1, X2, Y1) + line(X2, Y1, X2, Y2) + line(X2, Y2, X1, Y2) + line(X1, Y2, X1, Y1) +
           "0\nENDSEC\n0\nEOF\n";
}

struct TPicPropUnits {
    explicit TPicPropUnits(uint8_t Unit)
    {
        TestSeam().VIPAskUnits = [Unit](uint8_t& U, double, double) {
            U = Unit;
            return true;
        };
    }
    ~TPicPropUnits() { TestSeam().VIPAskUnits = nullptr; }
};

// A picture object at (300, 400) showing the drawing, in metres.
std::unique_ptr<TPictureObject> PicPropDrawingObject(const std::string& Name, double X1, double Y1, double X2, double Y2)
{
    const std::string file = TempPath(Name);
    std::ofstream(file, std::ios::binary) << PicPropFrameDrawing(X1, Y1, X2, Y2);
    TPicPropUnits metres(2);
    auto o = std::make_unique<TPictureObject>(300, 400, 310, 410);
    EXPECT_TRUE(o->LoadVectorFile(file, true, true));
    o->X = 300;
    o->Y = 400;
    return o;
}

// Where the drawing's origin lies on the object.
TPoint PicPropOriginOn(const TPictureObject& o)
{
    auto* vip = dynamic_cast<TVIPImage*>(o.GetGraphic());
    return {static_cast<int32_t>(std::lround(o.X + -vip->XMin / (vip->XMax - vip->XMin) * o.DX)),
            static_cast<int32_t>(std::lround(o.Y + vip->YMax / (vip->YMax - vip->YMin) * o.DY))};
}

TEST(PicturePropWindow, DrawingNearItsOriginIsMarkedAndPlacedThere)
{
    const struct {
        const char* What;
        double X1, Y1, X2, Y2;
        bool Marked;
    } cases[] = {
        {"origin inside", -20, -10, 80, 40, true},
        {"origin 14 m away", 10, 10, 110, 60, true},
        {"origin 1.4 km away", 1000, 1000, 1100, 1050, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        auto object = PicPropDrawingObject("near.dxf", c.X1, c.Y1, c.X2, c.Y2);
        TF_PictureProp form(nullptr, object.get());
        TPictureObject* copy = form.GetCopy();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(form.HasOriginMark(), c.Marked);
        EXPECT_EQ(form.GetPreviewLayer()->Count(), c.Marked ? 7 : 1);
        EXPECT_TRUE(form.GetPreviewLayer()->Contains(copy));
        if (c.Marked) {
            // The drawing's origin falls on the preview's origin.
            const TPoint o = PicPropOriginOn(*copy);
            EXPECT_NEAR(o.X, form.VectPicture->ZeroX, 1);
            EXPECT_NEAR(o.Y, form.VectPicture->ZeroY, 1);
        } else {
            // Where holding the copy inside the drawing limits put it.
            TGraphObject* held = nullptr;
            object->CopyTo(nullptr, nullptr, held);
            std::unique_ptr<TPictureObject> expected(static_cast<TPictureObject*>(held));
            expected->ClampPictureToLimits();
            EXPECT_EQ(copy->X, expected->X);
            EXPECT_EQ(copy->Y, expected->Y);
        }
        EXPECT_TRUE(form.Btn_EditLayers->GetEnabled());
        EXPECT_TRUE(form.Btn_Update->GetEnabled());
        EXPECT_FALSE(form.L_FormScaner->GetVisible());
    }
}

TEST(PicturePropWindow, OkKeepsTheDrawingOriginWhenTheUnitsChange)
{
    auto object = PicPropDrawingObject("units.dxf", 10, 10, 110, 60);
    const TPoint before = PicPropOriginOn(*object);
    const int32_t width = object->DX;
    bool confirmed = false;
    RunFormSteps<TF_PictureProp>({[](TF_PictureProp& f) {
                                     // The drawing turns out to be in centimetres: a hundredth of the size.
                                     auto* vip = dynamic_cast<TVIPImage*>(f.GetCopy()->GetGraphic());
                                     vip->SetUnits(1);
                                     f.GetCopy()->DX = static_cast<int32_t>(std::lround(vip->GetWidth() * vip->Scale));
                                     f.GetCopy()->DY = static_cast<int32_t>(std::lround(vip->GetHeight() * vip->Scale));
                                     ClickControl(f.Btn_Ok);
                                 }},
                                 [](TF_PictureProp& f) { ClickControl(f.Btn_Close); },
                                 [&] { confirmed = EditPictureProperties(object.get()); });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(object->DX, width / 100);
    const TPoint after = PicPropOriginOn(*object);
    EXPECT_NEAR(after.X, before.X, 1);
    EXPECT_NEAR(after.Y, before.Y, 1);
}

TEST(PicturePropWindow, CancelLeavesTheObject)
{
    auto object = PicPropDrawingObject("cancel.dxf", 10, 10, 110, 60);
    const int32_t x = object->X, y = object->Y, dx = object->DX, dy = object->DY;
    const bool filled = object->GetFilled();
    const int32_t mode = object->GetColorModeF();
    bool confirmed = true;
    RunFormSteps<TF_PictureProp>({[&](TF_PictureProp& f) {
                                     ClickControl(f.CB_PctureFilled);
                                     EXPECT_NE(f.GetCopy()->GetFilled(), filled);
                                     // The drawing module's colour modes, grey ones by their names.
                                     ASSERT_EQ(f.CB_PictureColorMode->Items->Count(), 7);
                                     EXPECT_EQ((*f.CB_PictureColorMode->Items)[3], "С оттенками серого темнее");
                                     f.CB_PictureColorMode->ItemChosen(4);
                                     EXPECT_EQ(f.GetCopy()->GetColorModeF(), 4);
                                     // A CAD drawing has no raster paint mode.
                                     EXPECT_FALSE(f.CB_RipPaintMode->GetVisible());
                                     ClickControl(f.Btn_Close);
                                 }},
                                 [](TF_PictureProp& f) { ClickControl(f.Btn_Close); },
                                 [&] { confirmed = EditPictureProperties(object.get()); });
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(object->X, x);
    EXPECT_EQ(object->Y, y);
    EXPECT_EQ(object->DX, dx);
    EXPECT_EQ(object->DY, dy);
    EXPECT_EQ(object->GetFilled(), filled);
    EXPECT_EQ(object->GetColorModeF(), mode);
}

// The window's controls are bound to the drawing module's picture record, linked to the copy:
// the raster paint mode shows for a raster, the mono colour for the monochrome modes (its empty
// value named "По умолчанию"), and what is chosen and typed reaches the object on OK.
TEST(PicturePropWindow, ControlsEditThePictureThroughItsRecord)
{
    TBitmap bitmap;
    bitmap.SetWidth(8);
    bitmap.SetHeight(8);
    bitmap.SaveToFile(TempPath("picture-record.png"));
    TRIPImage raster;
    raster.LoadFromFile(TempPath("picture-record.png"));
    TPictureObject object(0, 0, 100, 100);
    object.SetGraphic(&raster);
    object.SetColorMode(1);
    object.SetMonoColor(EmptyInt);
    const bool filled = object.GetFilled();
    bool confirmed = false;
    RunFormSteps<TF_PictureProp>(
        {[](TF_PictureProp& f) {
             TJwDBRecord* record = PicturePropRecord();
             ASSERT_NE(record, nullptr);
             EXPECT_EQ(record->GetLinkedObject(), f.GetCopy());
             EXPECT_EQ(f.L_PicFormatName->GetJwField(), record->FieldByName("PF_PicFormatName"));
             EXPECT_EQ(record->FieldByName("PF_PicFormatName")->GetDisplayText(), f.GetCopy()->GetPicFormatName());
             EXPECT_TRUE(f.CB_RipPaintMode->GetVisible());
             EXPECT_EQ(f.CB_RipPaintMode->Items->Count(), 4);
             EXPECT_EQ(f.CB_PictureColorMode->GetItemIndex(), 1) << "mode 1 shown as its entry";
             EXPECT_FALSE(f.ED_MonoColor->GetVisible());
             // "Монохромный": the mono colour appears, empty, under the default's name.
             f.CB_PictureColorMode->ItemChosen(5);
             EXPECT_EQ(f.GetCopy()->GetColorModeF(), 7);
             EXPECT_TRUE(f.ED_MonoColor->GetVisible());
             EXPECT_EQ(record->FieldByName("PF_MonoColor")->GetDisplayText(), "По умолчанию");
             TypeOver(f.ED_MonoColor, "255");
             EXPECT_EQ(f.GetCopy()->GetMonoColorF(), 255);
             f.CB_RipPaintMode->ItemChosen(2);
             EXPECT_EQ(f.GetCopy()->GetRipPaintModeF(), 2);
             ClickControl(f.CB_PctureFilled);
             ClickControl(f.Btn_Ok);
         }},
        [](TF_PictureProp& f) { ClickControl(f.Btn_Close); }, [&] { confirmed = EditPictureProperties(&object); });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(object.GetColorModeF(), 7);
    EXPECT_EQ(object.GetMonoColorF(), 255);
    EXPECT_EQ(object.GetRipPaintModeF(), 2);
    EXPECT_NE(object.GetFilled(), filled);
    EXPECT_EQ(PicturePropRecord()->GetLinkedObject(), nullptr) << "the record is free once the window closed";
}

TEST(PicturePropWindow, ClipboardItemsFollowTheClipboard)
{
    TBitmap bitmap;
    bitmap.SetWidth(8);
    bitmap.SetHeight(8);
    TPictureObject object(0, 0, 100, 100);
    object.SetGraphic(&bitmap);
    TF_PictureProp form(nullptr, &object);
    Clipboard()->Clear();
    PutBitmapOnClipboard(bitmap);
    form.M_PictureFomClipbord->OnPopup(form.M_PictureFomClipbord);
    EXPECT_FALSE(form.M_DrawCipboardWMFPicture->Enabled);
    EXPECT_FALSE(form.M_DrawCipboardEMFPicture->Enabled);
    EXPECT_TRUE(form.M_DrawCipboardTIFPicture->Enabled);
    Clipboard()->Clear();
    form.M_PictureFomClipbord->OnPopup(form.M_PictureFomClipbord);
    EXPECT_FALSE(form.M_DrawCipboardTIFPicture->Enabled);
    // A picture that came from no file: a scan.
    EXPECT_FALSE(form.Btn_Update->GetEnabled());
    EXPECT_TRUE(form.L_FormScaner->GetVisible());
    EXPECT_FALSE(form.Btn_EditLayers->GetEnabled());
}

TEST(PicturePropWindow, Screenshots)
{
    auto object = PicPropDrawingObject("shot.dxf", -20, -10, 80, 40);
    {
        TF_PictureProp form(nullptr, object.get());
        form.Show();
        Application->ProcessMessages();
        TBitmap shot;
        form.PaintTo(shot);
        shot.SaveToFile(ScreenshotPath("picture-properties-dxf.png"));
    }
    TBitmap scan;
    scan.SetWidth(64);
    scan.SetHeight(48);
    scan.GetCanvas()->Brush->SetColor(clNavy);
    scan.GetCanvas()->FillRect(TRect{8, 8, 56, 40});
    TPictureObject picture(0, 0, 640, 480);
    picture.SetGraphic(&scan);
    TF_PictureProp form(nullptr, &picture);
    form.Show();
    Application->ProcessMessages();
    TBitmap shot;
    form.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("picture-properties-scan.png"));
}

}  // namespace

// A double click on a CAD picture of an older drawing opens this window over its drawing: OK takes
// the edited drawing (here its units) into the picture and its stored block, Cancel leaves all.
TEST(PicturePropWindow, DoubleClickOnAnOlderDrawingsCadPictureEditsItsDrawing)
{
    // 4000 x 2000 mm from (1000, 500): a 400 x 200 picture.
    const std::string text = PicPropFrameDrawing(1000, 500, 5000, 2500);
    const std::string file = TempPath("plan-edited.dxf");
    std::ofstream(file, std::ios::binary) << text;
    TVectPicture16 picture(nullptr);
    auto layer = std::make_unique<TLayer16>(nullptr);
    layer->NameStr = "Plan";
    auto* p = new v16::TWinPictureObject(0, 0, 10, 10);
    {
        TPicPropUnits mm(0);
        p->LoadPictureFile(file);
    }
    ASSERT_EQ(p->GetKind(), v16::pkCad16);
    p->X = 300;
    p->Y = 150;
    ASSERT_TRUE(layer->AddObject(p));
    picture.AddLayer(std::move(layer));
    ASSERT_EQ(p->DX, 400);

    // Cancel: nothing changes.
    picture.Modified = false;
    const std::vector<uint8_t> block = p->Image.PictureObject->Block;
    RunFormSteps<TF_PictureProp>({[](TF_PictureProp& f) {
                                     ASSERT_NE(dynamic_cast<TVIPImage*>(f.GetCopy()->GetGraphic()), nullptr);
                                     EXPECT_EQ(f.GetCopy()->DX, 400) << "the drawing as the picture places it";
                                     ClickControl(f.Btn_Close);
                                 }},
                                 [](TF_PictureProp& f) { ClickControl(f.Btn_Close); },
                                 [&] { p->DoubleClick(nullptr); });
    EXPECT_FALSE(picture.Modified);
    EXPECT_EQ(p->DX, 400);
    EXPECT_EQ(p->Image.Units, 0);
    EXPECT_EQ(p->Image.PictureObject->Block, block);

    // The drawing turns out to be in centimetres: ten times the size.
    RunFormSteps<TF_PictureProp>({[](TF_PictureProp& f) {
                                     auto* vip = dynamic_cast<TVIPImage*>(f.GetCopy()->GetGraphic());
                                     ASSERT_NE(vip, nullptr);
                                     vip->SetUnits(1);
                                     f.GetCopy()->DX = static_cast<int32_t>(std::lround(vip->GetWidth() * vip->Scale));
                                     f.GetCopy()->DY = static_cast<int32_t>(std::lround(vip->GetHeight() * vip->Scale));
                                     ClickControl(f.Btn_Ok);
                                 }},
                                 [](TF_PictureProp& f) { ClickControl(f.Btn_Close); },
                                 [&] { p->DoubleClick(nullptr); });
    EXPECT_TRUE(picture.Modified);
    EXPECT_EQ(p->DX, 4000);
    EXPECT_EQ(p->DY, 2000);
    EXPECT_EQ(p->Image.Units, 1);
    EXPECT_EQ(p->Image.Width, 4000);
    ASSERT_NE(p->Image.Metafile, nullptr);
    EXPECT_NE(p->Image.PictureObject->Block, block) << "the block holds the edited drawing";

    // Stored and read back, the picture keeps the edited drawing.
    TObjectStream16 s;
    s.Put(*p);
    s.SetPosition(0);
    std::unique_ptr<TStreamableObject16> o = s.Get();
    auto* read = dynamic_cast<v16::TWinPictureObject*>(o.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->DX, 4000);
    ASSERT_TRUE(DM_Hv16_32Server().HasPictureObject(read->Image.PictureObject));
    EXPECT_EQ(read->Image.PictureObject->Block, p->Image.PictureObject->Block);
    EXPECT_TRUE(read->Image.PictureObject->Parsed);
    EXPECT_EQ(read->Image.PictureObject->DrawingFile, std::vector<uint8_t>(text.begin(), text.end()));
}

// The window's update of an older drawing's CAD picture re-reads the drawing's file; a name
// without a folder is found in the project's folder (not the current one), the drawing keeps its
// units, and a missing file is asked about (Yes: another file is chosen).
TEST(PicturePropWindow, AnOlderDrawingsCadPictureIsUpdatedFromTheProjectsFolder)
{
    namespace fs = std::filesystem;
    const std::string elsewhere = TempPath("plan-first-place"), project = TempPath("plan-project");
    fs::create_directories(elsewhere);
    fs::create_directories(project);
    const std::string first = PicPropFrameDrawing(0, 0, 4000, 2000), later = PicPropFrameDrawing(0, 0, 8000, 2000),
                      other = PicPropFrameDrawing(0, 0, 1000, 1000);
    std::ofstream(elsewhere + "/plan-moved.dxf", std::ios::binary) << first;
    std::ofstream(project + "/plan-moved.dxf", std::ios::binary) << later;
    const std::string otherFile = TempPath("plan-other.dxf");
    std::ofstream(otherFile, std::ios::binary) << other;

    // The picture names its drawing without a folder, as read in another folder.
    v16::TWinPictureObject p(0, 0, 10, 10);
    const fs::path keep = fs::current_path();
    fs::current_path(elsewhere);
    {
        TPicPropUnits mm(0);
        p.LoadPictureFile("plan-moved.dxf");
    }
    fs::current_path(keep);
    ASSERT_EQ(p.GetKind(), v16::pkCad16);
    ASSERT_EQ(p.DX, 400);
    // The open project, whose folder the drawing's file is looked for in.
    TDane house;
    house.SetFileName(project + "/house.grd");

    // The units are not asked again: the drawing keeps millimetres.
    int unitsAsked = 0;
    TestSeam().VIPAskUnits = [&](uint8_t&, double, double) {
        ++unitsAsked;
        return false;
    };
    RunFormSteps<TF_PictureProp>({[](TF_PictureProp& f) {
                                     ClickControl(f.Btn_Update);
                                     EXPECT_EQ(f.GetCopy()->DX, 800);
                                     ClickControl(f.Btn_Ok);
                                 }},
                                 [](TF_PictureProp& f) { ClickControl(f.Btn_Close); },
                                 [&] { p.DoubleClick(nullptr); });
    EXPECT_EQ(unitsAsked, 0);
    EXPECT_EQ(p.DX, 800);
    EXPECT_EQ(p.Image.Units, 0);
    EXPECT_EQ(p.Image.PictureObject->DrawingFile, std::vector<uint8_t>(later.begin(), later.end()));

    // The file gone from the project's folder: No leaves the drawing, Yes reads the file chosen.
    fs::remove(project + "/plan-moved.dxf");
    std::vector<std::string> asked;
    RunFormSteps<TF_PictureProp>({[&](TF_PictureProp& f) {
                                     asked = AnswerMessageBoxes(IDNO, [&] { ClickControl(f.Btn_Update); });
                                     EXPECT_EQ(f.GetCopy()->DX, 800);
                                     ClickControl(f.Btn_Close);
                                 }},
                                 [](TF_PictureProp& f) { ClickControl(f.Btn_Close); },
                                 [&] { p.DoubleClick(nullptr); });
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("Файл '" + project + "/plan-moved.dxf' не найден в данной папке"), std::string::npos)
        << asked[0];
    EXPECT_EQ(p.DX, 800);

    TestSeam().VIPAskUnits = [&](uint8_t& U, double, double) {
        U = 0;
        return true;
    };
    SetFileDialogRunner([&](TOpenDialog& d) {
        d.FileName = otherFile;
        return true;
    });
    RunFormSteps<TF_PictureProp>({[&](TF_PictureProp& f) {
                                     asked = AnswerMessageBoxes(IDYES, [&] { ClickControl(f.Btn_Update); });
                                     EXPECT_EQ(f.GetCopy()->DX, 100);
                                     ClickControl(f.Btn_Ok);
                                 }},
                                 [](TF_PictureProp& f) { ClickControl(f.Btn_Close); },
                                 [&] { p.DoubleClick(nullptr); });
    SetFileDialogRunner(nullptr);
    TestSeam().VIPAskUnits = nullptr;
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(p.DX, 100);
    EXPECT_EQ(p.Image.PictureObject->DrawingFile, std::vector<uint8_t>(other.begin(), other.end()));
}

// "По умолчанию" (0) of the colour and raster paint modes shows the picture of the engine's default
// mode; any other value its own.
TEST(PicturePropRecordGlyphs, ValueZeroShowsTheDefaultModesGlyph)
{
    TJwDBRecord* record = PicturePropRecord();
    ASSERT_NE(record, nullptr);
    ASSERT_NE(GlobalDrawConfig, nullptr);
    TCustomLookUp* colorModes = DM_Graph->LUp_ColorMode.get();
    TCustomLookUp* paintModes = RipPaintModeLookUp();
    // Each mode gets a picture of its own width, so that the one shown tells its mode.
    for (TCustomLookUp* lookUp : {colorModes, paintModes})
        for (int i = 0; i < lookUp->Count(); ++i) {
            TBitmap glyph;
            glyph.SetWidth(10 + lookUp->GetItem(i)->GetId());
            glyph.SetHeight(16);
            lookUp->GetItem(i)->SetGlyph(&glyph);
        }
    TPictureObject object(0, 0, 100, 100);
    record->LinkObjectQuiet(&object);
    const int32_t keptColorMode = GlobalDrawConfig->DefColorMode, keptPaintMode = GlobalDrawConfig->DefRipPaintMode;
    const struct {
        const char* Field;
        int32_t Value;
        int32_t Default;
        int32_t Shown;
    } cases[] = {
        {"PF_PictureColorMode", 0, 4, 4}, {"PF_PictureColorMode", 0, 2, 2}, {"PF_PictureColorMode", 7, 4, 7},
        {"PF_PictureColorMode", 1, 8, 1}, {"PF_RipPaintMode", 0, 3, 3},     {"PF_RipPaintMode", 0, 1, 1},
        {"PF_RipPaintMode", 2, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Field) + " " + std::to_string(c.Value));
        GlobalDrawConfig->DefColorMode = c.Default;
        GlobalDrawConfig->DefRipPaintMode = c.Default;
        TCustomJwField* f = record->FieldByName(c.Field);
        f->SetAsInteger(c.Value);
        ASSERT_EQ(f->GetAsInteger(), c.Value);
        TCustomLookUp* lookUp = f->GetLookUp();
        EXPECT_EQ(f->GetGlyphId(), c.Shown);
        ASSERT_NE(f->GetGlyph(), nullptr);
        EXPECT_EQ(f->GetGlyph(), lookUp->GetItem(lookUp->IndexOfId(c.Shown))->GetGlyph());
        EXPECT_EQ(f->GetGlyph()->GetWidth(), 10 + c.Shown);
    }
    GlobalDrawConfig->DefColorMode = keptColorMode;
    GlobalDrawConfig->DefRipPaintMode = keptPaintMode;
    record->LinkObjectQuiet(nullptr);
    for (TCustomLookUp* lookUp : {colorModes, paintModes})
        for (int i = 0; i < lookUp->Count(); ++i) lookUp->GetItem(i)->SetGlyph(nullptr);
}
