// CAD drawings placed as pictures: loading with units and references, the size and scale they
// give, painting (mirrored, culled, in the colour modes), the layer settings, saving back through
// a temporary file with a backup, the stored record, DWG drawings refused or kept, and the units
// window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "controls/ApplProgress.h"
#include "datafw/JwDB.h"
#include "foundation/ObjStream.h"
#include "foundation/Settings.h"
#include "foundation/SharedBuffers.h"
#include "graph/DxfReader.h"
#include "graph/EngineDrawing.h"
#include "graph/FLayers.h"
#include "graph/FPictureUnits.h"
#include "graph/Layer.h"
#include "graph/PictureObject.h"
#include "graph/Units.h"
#include "graph/VIPImage.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Files.h"
#include "tables/Tab.h"
#include "tables/TabRecord.h"
#include "foundation/TestSeam.h"

namespace {

namespace fs = std::filesystem;

void WriteText(const std::string& Name, const std::string& Text) { std::ofstream(Name, std::ios::binary) << Text; }

std::string Drawing(const std::string& Entities, const std::string& Version = "AC1009")
{
    return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n" + Version +
           "\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n"
           "0\nLAYER\n2\n0\n70\n0\n62\n7\n6\nCONTINUOUS\n"
           "0\nLAYER\n2\nWalls\n70\n0\n62\n1\n6\nCONTINUOUS\n0\nENDTAB\n0\nENDSEC\n"
           "0\nSECTION\n2\nENTITIES\n" + Entities + "0\nENDSEC\n0\nEOF\n";
}

// A rectangle outline of the width and height (its own units) on the layer Walls.
std::string Frame(double W, double H, const std::string& Version = "AC1009")
{
    auto line = [](double x1, double y1, double x2, double y2) {
        return "0\nLINE\n8\nWalls\n10\n" + std::to_string(x1) + "\n20\n" + std::to_string(y1) + "\n11\n" +
               std::to_string(x2) + "\n21\n" + std::to_string(y2) + "\n";
    };
    return Drawing(line(0, 0, W, 0) + line(W, 0, W, H) + line(W, H, 0, H) + line(0, H, 0, 0), Version);
}

// Answers the units question with the unit given and counts the questions.
struct UnitsAnswer {
    int Asked = 0;
    explicit UnitsAnswer(int Unit)
    {
        TestSeam().VIPAskUnits = [this, Unit](uint8_t& U, double, double) {
            ++Asked;
            if (Unit < 0) return false;
            U = static_cast<uint8_t>(Unit);
            return true;
        };
    }
    ~UnitsAnswer() { TestSeam().VIPAskUnits = nullptr; }
};

std::unique_ptr<TVIPImage> Loaded(const std::string& Name, int Unit)
{
    UnitsAnswer answer(Unit);
    auto image = std::make_unique<TVIPImage>();
    image->LoadFromFile(Name);
    return image;
}

// Loading and preparing the drawing are shown on the program's status line, which is empty again
// afterwards (also after a failed load).
TEST(VIPImage, LoadingAndPreparingShowTheirStatusTexts)
{
    ASSERT_NE(ApplProgress, nullptr);
    TForm form(nullptr);
    TLabel label(&form);
    label.SetParent(&form);
    std::vector<std::string> texts;
    ApplProgress->SetControls(&form, &label, nullptr, nullptr, nullptr, nullptr);
    ApplProgress->OnText = [&](TApplProgress*, const std::string& Text) { texts.push_back(Text); };
    const std::string name = TempPath("status.dxf");
    WriteText(name, Frame(100, 50));
    auto image = Loaded(name, 2);
    const std::vector<std::string> loaded = texts;
    texts.clear();
    const std::string bad = TempPath("status-bad.dxf");
    WriteText(bad, "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
    EXPECT_ANY_THROW(Loaded(bad, 2));
    const std::vector<std::string> failed = texts;
    ApplProgress->OnText = nullptr;
    ApplProgress->SetControls(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);

    EXPECT_EQ(loaded, (std::vector<std::string>{"Загрузка рисунка DXF или DWG.", "", "Подготовка рисунка DXF или DWG.",
                                                ""}));
    EXPECT_EQ(failed, (std::vector<std::string>{"Загрузка рисунка DXF или DWG.", ""}));
    EXPECT_EQ(label.GetCaption(), "");
}

TEST(VIPImage, SizeAndScaleFollowTheUnits)
{
    const std::string name = TempPath("hall.dxf");
    WriteText(name, Frame(100, 50));
    auto image = Loaded(name, 2);
    EXPECT_EQ(image->Units, 2);
    EXPECT_DOUBLE_EQ(image->Scale, 0.3125);
    EXPECT_EQ(image->GetWidth(), 32000);
    EXPECT_EQ(image->GetHeight(), 16000);
    EXPECT_EQ(image->LogicalWidth, 32000);
    EXPECT_EQ(image->LogicalHeight, 16000);
    // What the picture object takes as its size in centimetres.
    EXPECT_EQ(std::lround(image->GetWidth() * image->Scale), 10000);
    EXPECT_EQ(std::lround(image->GetHeight() * image->Scale), 5000);
    EXPECT_EQ(image->Format, 9);
    EXPECT_EQ(image->Version, 1009);
    ASSERT_NE(image->CachedMetafile(), nullptr) << "the drawing is rendered once on loading";

    // A drawing with no height: ratio 1, a square logical size and a height of 1.
    const std::string flat = TempPath("flat.dxf");
    WriteText(flat, Drawing("0\nLINE\n8\nWalls\n10\n0\n20\n0\n11\n800\n21\n0\n"));
    auto line = Loaded(flat, 1);
    EXPECT_EQ(line->LogicalWidth, 32000);
    EXPECT_EQ(line->LogicalHeight, 32000);
    EXPECT_EQ(line->GetHeight(), 1);
    EXPECT_EQ(line->GetWidth(), 32000);

    // Changing the units sizes the picture again.
    image->SetUnits(0);
    EXPECT_DOUBLE_EQ(image->Scale, 10.0 / 32000);
}

TEST(VIPImage, LoadingRefusesWhatItCannotShow)
{
    struct Case {
        const char* What;
        const char* File;
        std::string Text;
        bool BadPicture;  // 2256 rather than 2255
    };
    const Case cases[] = {
        {"a DWG file by its name", "plan.dwg", Frame(10, 10), false},
        {"DWG bytes under a DXF name", "disguised.dxf", std::string("AC1015\0\0\0\0", 10), false},
        {"a damaged file", "broken.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nten\n", false},
        {"no entities", "empty.dxf", Drawing(""), true},
        {"a single point: no extents", "point.dxf", Drawing("0\nPOINT\n10\n5\n20\n5\n"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string name = TempPath(c.File);
        WriteText(name, c.Text);
        UnitsAnswer answer(1);
        TVIPImage image;
        try {
            image.LoadFromFile(name);
            ADD_FAILURE() << "loaded";
        } catch (const EInvalidGraphic& e) {
            EXPECT_TRUE(c.BadPicture) << e.Message;
            EXPECT_EQ(e.Message, "Неправильный файл с рисунком.");
        } catch (const Exception& e) {
            EXPECT_FALSE(c.BadPicture) << e.Message;
            EXPECT_NE(e.Message.find(name), std::string::npos) << e.Message;
            EXPECT_NE(e.Message.find("Рисунок не был загружен"), std::string::npos) << e.Message;
        }
        EXPECT_TRUE(image.GetEmpty());
        EXPECT_EQ(answer.Asked, 0);
    }
    // A DWG file is told to be saved as DXF.
    TVIPImage dwg;
    try {
        dwg.LoadFromFile(TempPath("plan.dwg"));
    } catch (const Exception& e) {
        EXPECT_NE(e.Message.find("в формате DXF"), std::string::npos) << e.Message;
    }
}

TEST(VIPImage, CancelledUnitsQuestionEndsTheLoadSilently)
{
    const std::string name = TempPath("cancel.dxf");
    WriteText(name, Frame(10, 10));
    UnitsAnswer answer(-1);
    TVIPImage image;
    EXPECT_THROW(image.LoadFromFile(name), ECancelOperation);
    EXPECT_EQ(answer.Asked, 1);
    EXPECT_TRUE(image.GetEmpty());
}

TEST(VIPImage, ReferencesResolveBesideTheDrawingAndTheCurrentFolderStays)
{
    const std::string dir = TempPath("xref");
    fs::create_directories(dir);
    fs::copy_file(BuiltTestDataPath("dxf/with_xref.dxf"), dir + "/with_xref.dxf", fs::copy_options::overwrite_existing);
    fs::copy_file(BuiltTestDataPath("dxf/part.dxf"), dir + "/part.dxf", fs::copy_options::overwrite_existing);
    const fs::path before = fs::current_path();
    auto image = Loaded(dir + "/with_xref.dxf", 1);
    EXPECT_EQ(fs::current_path(), before);
    ASSERT_EQ(image->DependentFiles.size(), 1u);
    EXPECT_EQ(image->DependentFiles[0]->Name, dir + "/part.dxf");
    EXPECT_DOUBLE_EQ(image->XMax, 140) << "the referenced circle counts in the extents";

    // Saved elsewhere, the reference goes beside it; the source files are not touched.
    const std::string out = TempPath("xref_out");
    fs::create_directories(out);
    ASSERT_TRUE(image->SaveAs(out + "/copy.dxf", -1, false));
    EXPECT_EQ(ReadAll(out + "/part.dxf"), ReadAll(dir + "/part.dxf"));
    EXPECT_EQ(ReadAll(out + "/copy.dxf"), ReadAll(dir + "/with_xref.dxf"));
}

TEST(VIPImage, SaveAsGoesThroughATemporaryFileAndKeepsTheRelease)
{
    const std::string dir = TempPath("saveas");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string source = dir + "/source.dxf";
    WriteText(source, Frame(100, 50, "AC1015"));
    auto image = Loaded(source, 2);
    const std::string target = dir + "/plan.dxf";
    WriteText(target, "old plan");
    // A file of the first temporary name makes the next one be taken; it stays as it was.
    WriteText(dir + "/plan.TMP", "someone else's");
    ASSERT_TRUE(image->SaveAs(target, -1, true));
    EXPECT_EQ(ReadAll(target), ReadAll(source));
    EXPECT_EQ(ReadAll(dir + "/plan.~dxf"), "old plan");
    EXPECT_EQ(ReadAll(dir + "/plan.TMP"), "someone else's");
    EXPECT_FALSE(fs::exists(dir + "/plan.TM1.dxf")) << "the temporary file became the target";
    EXPECT_FALSE(fs::exists(dir + "/plan.TMP.dxf"));
    EXPECT_EQ(image->Version, 1015);
    EXPECT_EQ(ReadDxf([&] {
                  const std::string t = ReadAll(target);
                  return std::vector<uint8_t>(t.begin(), t.end());
              }())
                  .Version,
              "AC1015");

    // A target that cannot be replaced (a folder of that name) keeps what it is; no temporary
    // file is left and the failure is reported.
    const std::string blocked = dir + "/blocked.dxf";
    fs::create_directories(blocked + "/inside");
    const size_t log = SilentLogText().size();
    EXPECT_FALSE(image->SaveAs(blocked, -1, false));
    EXPECT_TRUE(fs::is_directory(blocked + "/inside"));
    EXPECT_GT(SilentLogText().size(), log);
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".TM1"), std::string::npos) << e.path();
}

TEST(VIPImage, LayerSettingsDrawSaveAndDropWhenUnchanged)
{
    const std::string source = TempPath("layers.dxf");
    WriteText(source, Frame(100, 50, "AC1015"));
    auto image = Loaded(source, 2);
    ASSERT_EQ(image->Layers.size(), 2u);
    TCustomLayer* own = image->Layers[1].get();
    EXPECT_EQ(own->GetName(), "Walls");
    EXPECT_EQ(own->GetPenColor(), 1);
    EXPECT_FALSE(own->GetCanRemove());
    EXPECT_EQ(own->EditOptions, 4062);

    // Through the layers window: the walls turned blue.
    TestSeam().VIPEditLayers = [](std::vector<std::unique_ptr<TCustomLayer>>& Edited, const auto& Standard) {
        EXPECT_EQ(Edited.size(), Standard.size());
        for (auto& l : Edited)
            if (l->GetName() == "Walls") l->SetPenColor(5);
        return true;
    };
    ASSERT_TRUE(image->EditLayers());
    ASSERT_FALSE(image->EditedLayers.empty());
    TBitmap shot(220, 120);
    shot.GetCanvas()->Brush->SetColor(clWhite);
    shot.GetCanvas()->FillRect(TRect(0, 0, 220, 120));
    image->Draw(*shot.GetCanvas(), TRect(10, 10, 210, 110));
    EXPECT_GT(CountColor(shot, TRect(0, 0, 220, 120), ColorIndexToRGB(5)), 100);
    EXPECT_EQ(CountColor(shot, TRect(0, 0, 220, 120), ColorIndexToRGB(1)), 0);

    const std::string target = TempPath("layers_out.dxf");
    ASSERT_TRUE(image->SaveAs(target, -1, false));
    const std::string saved = ReadAll(target);
    EXPECT_EQ(ReadDxf(std::vector<uint8_t>(saved.begin(), saved.end())).FindLayer("Walls")->Color, 5);
    if (std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") == 0) {
        const std::string cmd = "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
                                "print(d.layers.get('Walls').dxf.color, len(d.modelspace()))\" " +
                                target + " > " + TempPath("layers_out.txt");
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        EXPECT_EQ(ReadAll(TempPath("layers_out.txt")), "5 4\n");
    }

    // Set back to the drawing's own values, the settings are dropped.
    TestSeam().VIPEditLayers = [](std::vector<std::unique_ptr<TCustomLayer>>& Edited, const auto&) {
        for (auto& l : Edited)
            if (l->GetName() == "Walls") l->SetPenColor(1);
        return true;
    };
    ASSERT_TRUE(image->EditLayers());
    EXPECT_TRUE(image->EditedLayers.empty());
    // Cancelled, nothing changes.
    TestSeam().VIPEditLayers = [](auto&, const auto&) { return false; };
    EXPECT_FALSE(image->EditLayers());
    TestSeam().VIPEditLayers = nullptr;
}

TEST(VIPImage, PaintingMirrorsCullsAndSkipsEmptyRectangles)
{
    // A filled square in the left quarter of a 400 x 100 drawing.
    const std::string name = TempPath("paint.dxf");
    WriteText(name, Drawing("0\nLINE\n8\nWalls\n10\n0\n20\n0\n11\n400\n21\n100\n"
                            "0\nSOLID\n8\n0\n62\n5\n10\n0\n20\n0\n11\n100\n21\n0\n12\n0\n22\n100\n13\n100\n23\n100\n"));
    auto image = Loaded(name, 1);
    auto paint = [&](int x, int y, int w, int h) {
        auto b = std::make_unique<TBitmap>(400, 100);
        b->GetCanvas()->Brush->SetColor(clWhite);
        b->GetCanvas()->FillRect(TRect(0, 0, 400, 100));
        image->DrawInRect(*b->GetCanvas(), x, y, w, h);
        return b;
    };
    const TColor blue = ColorIndexToRGB(5);
    auto plain = paint(0, 0, 400, 100);
    EXPECT_GT(CountColor(*plain, TRect(0, 0, 100, 100), blue), 8000);
    EXPECT_EQ(CountColor(*plain, TRect(300, 0, 400, 100), blue), 0);
    auto mirrored = paint(400, 0, -400, 100);
    EXPECT_EQ(CountColor(*mirrored, TRect(0, 0, 100, 100), blue), 0);
    EXPECT_GT(CountColor(*mirrored, TRect(300, 0, 400, 100), blue), 8000);
    for (auto [w, h] : {std::pair{0, 100}, std::pair{400, 0}}) {
        auto none = paint(0, 0, w, h);
        EXPECT_EQ(CountColor(*none, TRect(0, 0, 400, 100), clWhite), 400 * 100);
    }
    // Only what lies in the clip rectangle is drawn: the square is skipped to the right of it.
    const TRect keep = EngineClipRect;
    EngineClipRect = TRect(200, 0, 400, 100);
    auto culled = paint(0, 0, 400, 100);
    EngineClipRect = keep;
    EXPECT_EQ(CountColor(*culled, TRect(0, 0, 100, 100), blue), 0);
    EXPECT_GT(CountColor(*culled, TRect(200, 0, 400, 100), ColorIndexToRGB(1)), 50) << "the diagonal crosses it";
}

TEST(VIPImage, PictureObjectStoresTheDrawingAndShowsItInTheColourModes)
{
    auto image = Loaded(BuiltTestDataPath("dxf/plan_2000.dxf"), 0);
    TPictureObject pic(0, 0, 600, 320);
    pic.SetGraphic(image.get());
    EXPECT_EQ(pic.GetPicFormat(), 9);
    TObjectStream out;
    pic.Store(out);
    out.SetPosition(0);
    TPictureObject back(out);
    auto* vip = dynamic_cast<TVIPImage*>(back.GetGraphic());
    ASSERT_NE(vip, nullptr);
    EXPECT_EQ(vip->GetDataSize(), image->GetDataSize());
    EXPECT_EQ(vip->Layers.size(), image->Layers.size());
    EXPECT_EQ(vip->Units, 0);
    EXPECT_EQ(vip->Version, 1015);
    EXPECT_EQ(vip->CachedMetafile(), nullptr) << "rendered when first painted";
    // Shown smaller than its own size, in a frame of the drawing's proportions.
    back.DX = 600;
    back.DY = 330;
    for (int mode : {1, 2, 4, 7}) {
        TBitmap shot(620, 340);
        shot.GetCanvas()->Brush->SetColor(clWhite);
        shot.GetCanvas()->FillRect(TRect(0, 0, 620, 340));
        back.SetColorMode(mode);
        EngineTextDC = shot.GetCanvas();
        back.Draw(*shot.GetCanvas(), 1.0);
        RestoreGDIObjects(*shot.GetCanvas());
        EngineTextDC = nullptr;
        ASSERT_NE(vip->CachedMetafile(), nullptr);
        shot.SaveToFile(ScreenshotPath("dxf_picture_mode" + std::to_string(mode) + ".png"));
        const int red = CountColor(shot, TRect(0, 0, 620, 340), ColorIndexToRGB(1));
        if (mode == 1) EXPECT_GT(red, 50) << "the walls in their own colour";
        else EXPECT_EQ(red, 0) << "mode " << mode;
    }
}

TEST(VIPImage, APictureObjectLoadsADrawingThroughTheDialogAtItsSizeInCentimetres)
{
    const std::string name = TempPath("hall-object.dxf");
    WriteText(name, Frame(100, 50));
    SetFileDialogRunner([&](TOpenDialog& d) {
        d.FileName = name;
        return true;
    });
    {
        UnitsAnswer metres(2);
        TPictureObject o(300, 400, 10, 10);
        ASSERT_TRUE(o.LoadViaDialog("hall-object.dxf", false));
        auto* image = dynamic_cast<TVIPImage*>(o.GetGraphic());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(o.GetPicFormat(), 9);
        EXPECT_EQ(o.X, 300);
        EXPECT_EQ(o.Y, 400);
        EXPECT_EQ(o.DX, 10000);  // 100 m
        EXPECT_EQ(o.DY, 5000);
        EXPECT_NE(o.DateTime, 0);
        EXPECT_EQ(o.GetFileName(), name);
    }
    {
        // A cancelled units question loads nothing and says nothing.
        UnitsAnswer cancelled(-1);
        TPictureObject o(0, 0, 10, 10);
        const std::string before = SilentLogText();
        EXPECT_FALSE(o.LoadViaDialog("hall-object.dxf", false));
        EXPECT_EQ(o.GetGraphic(), nullptr);
        EXPECT_EQ(SilentLogText(), before);
    }
    SetFileDialogRunner(nullptr);
}

TEST(VIPImage, RecordsWithCountsBeyondTheBytesAreRefused)
{
    auto image = Loaded(BuiltTestDataPath("dxf/plan_r12.dxf"), 0);
    TObjectStream s;
    image->Store(s);
    const int64_t size = s.GetSize();
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    s.SetPosition(0);
    s.Read(bytes.data(), static_cast<int32_t>(size));
    // Offsets: units 1, extents 32, sizes 16, format 1, version 4, then the data size.
    for (size_t at : {size_t{54}}) {
        std::vector<uint8_t> bad = bytes;
        bad[at + 3] = 0x7F;
        TObjectStream in;
        in.Write(bad.data(), static_cast<int32_t>(bad.size()));
        in.SetPosition(0);
        TVIPImage back;
        EXPECT_THROW(back.Load(in), EReadError);
    }
    // Cut anywhere, the record never reads past its end.
    for (int64_t cut : {int64_t{10}, size / 2, size - 3}) {
        TObjectStream in;
        in.Write(bytes.data(), static_cast<int32_t>(cut));
        in.SetPosition(0);
        TVIPImage back;
        EXPECT_ANY_THROW(back.Load(in)) << cut;
    }
    TObjectStream in;
    in.Write(bytes.data(), static_cast<int32_t>(size));
    in.SetPosition(0);
    TVIPImage back;
    back.Load(in);
    EXPECT_EQ(back.GetDataSize(), image->GetDataSize());
    EXPECT_DOUBLE_EQ(back.Scale, 1.0);
}

TEST(VIPImage, StoredDwgDrawingKeepsItsBytesAndIsNotSaved)
{
    // A stored picture of the other CAD format: its bytes kept as they are.
    auto image = Loaded(BuiltTestDataPath("dxf/plan_r12.dxf"), 0);
    TObjectStream s;
    image->Store(s);
    std::vector<uint8_t> bytes(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    s.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    // The data begin after units, extents, sizes, format and version, and the data size.
    const size_t data = 1 + 32 + 16 + 1 + 4 + 4;
    bytes[data] = 'A', bytes[data + 1] = 'C', bytes[data + 2] = '1', bytes[data + 3] = '0';
    bytes[49] = 10;
    TObjectStream in;
    in.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    in.SetPosition(0);
    TVIPImage dwg;
    dwg.Load(in);
    EXPECT_TRUE(dwg.IsDwg());
    EXPECT_EQ(dwg.GetDataSize(), image->GetDataSize());
    const size_t log = SilentLogText().size();
    EXPECT_FALSE(dwg.SaveAs(TempPath("kept.dxf"), -1, false));
    EXPECT_FALSE(fs::exists(TempPath("kept.dxf")));
    EXPECT_NE(SilentLogText().find("DWG", log), std::string::npos);
    TObjectStream again;
    dwg.Store(again);
    EXPECT_EQ(again.GetSize(), static_cast<int64_t>(bytes.size()));
    // On a drawing it shows its frame only.
    TPictureObject pic(0, 0, 100, 60);
    pic.SetGraphic(&dwg);
    EXPECT_EQ(pic.GetPicFormat(), 10);
    TBitmap shot(120, 80);
    shot.GetCanvas()->Brush->SetColor(clWhite);
    shot.GetCanvas()->FillRect(TRect(0, 0, 120, 80));
    EngineTextDC = shot.GetCanvas();
    pic.Draw(*shot.GetCanvas(), 1.0);
    RestoreGDIObjects(*shot.GetCanvas());
    EngineTextDC = nullptr;
    EXPECT_LT(CountColor(shot, TRect(0, 0, 120, 80), clWhite), 120 * 80);
    EXPECT_EQ(CountColor(shot, TRect(20, 20, 80, 40), clWhite), 60 * 20) << "nothing inside the frame";
}

// Runs a modal form; the steps run inside its message loop, one a tick.
int RunModal(const std::function<int()>& Show, const std::vector<std::function<void()>>& Steps)
{
    size_t next = 0;
    TTimer timer(nullptr);
    timer.SetInterval(5);
    timer.OnTimer = [&](TObject*) {
        if (next < Steps.size()) Steps[next++]();
        else timer.SetEnabled(false);
    };
    return Show();
}

TEST(PictureUnitsWindow, SizeTextColourAndTheMissingUnit)
{
    TF_PictureUnits form(nullptr);
    form.DrawingWidth = 12000;
    form.DrawingHeight = 5000;
    form.CB_Units->SetItemIndex(0);
    form.CB_UnitsChange();
    EXPECT_EQ(form.L_Dim2->GetText(), "12.0 X 5.0 [м]");
    EXPECT_EQ(form.L_Dim2->Font->GetColor(), clWindowText);
    form.CB_Units->SetItemIndex(2);
    form.CB_UnitsChange();
    EXPECT_EQ(form.L_Dim2->GetText(), "12000.0 X 5000.0 [м]");
    EXPECT_EQ(form.L_Dim2->Font->GetColor(), clRed);
    EXPECT_EQ(form.CB_Units->Items->Get(3), "Дюймы [\"]");

    const size_t log = SilentLogText().size();
    const int result = RunModal([&] { return form.ShowModal(); },
                                {[&] {
                                     TBitmap shot;
                                     form.PaintTo(shot);
                                     shot.SaveToFile(ScreenshotPath("picture_units_window.png"));
                                     form.CB_Units->SetItemIndex(-1);
                                     form.Btn_Ok->Click();
                                 },
                                 [&] {
                                     EXPECT_TRUE(form.GetVisible()) << "no unit keeps the window open";
                                     EXPECT_NE(SilentLogText().find("Не выбрано ни одной единицы измерения.", log),
                                               std::string::npos);
                                     form.Btn_Cancel->Click();
                                 }});
    EXPECT_EQ(result, mrCancel);
}

TEST(PictureUnitsWindow, LoadingAsksWithTheLastUnitAndRemembersTheChoice)
{
    SettingsWriteByte(2, "Picture", "DWGUnits", 1);
    const std::string name = TempPath("asked.dxf");
    WriteText(name, Frame(12000, 5000));
    int shownWith = -1;
    std::string size;
    TTimer timer(nullptr);
    timer.SetInterval(5);
    timer.OnTimer = [&](TObject*) {
        auto* form = dynamic_cast<TF_PictureUnits*>(Screen->ActiveForm());
        if (!form) return;
        timer.SetEnabled(false);
        shownWith = form->CB_Units->GetItemIndex();
        size = form->L_Dim2->GetText();
        form->CB_Units->SetItemIndex(0);
        form->CB_Units->OnChange(form->CB_Units);
        form->Btn_Ok->Click();
    };
    TVIPImage image;
    image.LoadFromFile(name);
    EXPECT_EQ(shownWith, 2) << "metres, the unit chosen last";
    EXPECT_EQ(size, "12000.0 X 5000.0 [м]");
    EXPECT_EQ(image.Units, 0);
    EXPECT_EQ(SettingsReadByte("Picture", "DWGUnits", 1, 9), 0);
    EXPECT_EQ(image.GetWidth(), 32000);
    EXPECT_DOUBLE_EQ(image.Scale, 1200.0 / 32000);

    // Cancel through the window's own button: the load ends without a message.
    TTimer cancel(nullptr);
    cancel.SetInterval(5);
    cancel.OnTimer = [&](TObject*) {
        auto* form = dynamic_cast<TF_PictureUnits*>(Screen->ActiveForm());
        if (!form) return;
        cancel.SetEnabled(false);
        form->Btn_Cancel->Click();
    };
    TVIPImage again;
    const size_t log = SilentLogText().size();
    EXPECT_THROW(again.LoadFromFile(name), ECancelOperation);
    EXPECT_EQ(SilentLogText().size(), log);
}

TEST(PictureUnitsWindow, WaitNoticeShowsWhileLoading)
{
    const std::string name = TempPath("wait.dxf");
    WriteText(name, Frame(100, 50));
    bool seen = false;
    int shown = 0;
    TestSeam().VIPWaitNotice = [&](bool Show) {
        ShowLoadDWGWait(Show);
        if (!Show) return;
        ++shown;
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (auto* w = dynamic_cast<TF_LoadDWGWait*>(Screen->Forms(i)); w && w->GetVisible()) {
                seen = true;
                TBitmap shot;
                w->PaintTo(shot);
                shot.SaveToFile(ScreenshotPath("picture_wait_notice.png"));
            }
    };
    UnitsAnswer answer(1);
    TVIPImage image;
    image.ShowWaitWindow = true;
    image.LoadFromFile(name);
    TestSeam().VIPWaitNotice = nullptr;
    EXPECT_TRUE(seen);
    EXPECT_GE(shown, 2) << "while reading and while rendering";
    EXPECT_FALSE(image.ShowWaitWindow);
    for (int i = 0; i < Screen->FormCount(); ++i) EXPECT_EQ(dynamic_cast<TF_LoadDWGWait*>(Screen->Forms(i)), nullptr);
}

TEST(LayersWindow, DrawingLayersEditedAndPutBackToTheirOwnSettings)
{
    const std::string source = TempPath("layers_window.dxf");
    WriteText(source, Frame(100, 50, "AC1015"));
    auto image = Loaded(source, 2);
    // Through the window: the walls chosen, coloured 5 and hidden from plotting, then OK.
    int rows = -1;
    bool noAdding = false;
    RunModal([&] { return image->EditLayers() ? mrOk : mrCancel; },
             {[&] {
                  auto* f = dynamic_cast<TF_Layers*>(Screen->ActiveForm());
                  ASSERT_NE(f, nullptr);
                  rows = f->Tab1->GetRowCount();
                  noAdding = !f->Btn_Add->GetVisible() && !f->Btn_Remove->GetVisible() && !f->SBtn_Up->GetVisible() &&
                             !f->SBtn_Down->GetVisible() && f->Btn_Ok->GetVisible() && f->Btn_Cancel->GetVisible();
                  // Name, width, colour index, visible, printed.
                  std::vector<std::string> columns;
                  TCustomJwDBRecord* record = f->TD_Layers->GetJwDBRecord();
                  for (int i = 0; i < record->GetViewFieldCount(); ++i)
                      if (f->TD_Layers->IsFieldColumnShown(i)) columns.push_back(record->GetViewField(i)->GetName());
                  EXPECT_EQ(columns, (std::vector<std::string>{"PF_LName", "PF_LPenWidth", "PF_LPenColor",
                                                                "PF_LVisible", "PF_LPrintable"}));
                  f->Tab1->SetRow(1);
                  std::string colour;
                  f->Tab1->GetCellText(1, 2, colour);
                  EXPECT_EQ(colour, "1") << "the walls' own colour 1";
                  EXPECT_TRUE(f->Tab1->PutCellText(1, 2, false, "5"));
                  EXPECT_TRUE(f->Tab1->PutCellText(1, 4, false, "N"));
                  // The drawing's entities name their layers: a name typed in is not taken.
                  f->Tab1->PutCellText(1, 0, false, "Renamed");
                  TBitmap shot;
                  f->PaintTo(shot);
                  shot.SaveToFile(ScreenshotPath("layers_window_drawing.png"));
                  f->Btn_Ok->Click();
              }});
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(noAdding);
    ASSERT_EQ(image->EditedLayers.size(), 2u);
    EXPECT_EQ(image->EditedLayers[1]->GetPenColor(), 5);
    EXPECT_FALSE(image->EditedLayers[1]->GetPrintable());
    EXPECT_EQ(image->EditedLayers[1]->GetName(), image->Layers[1]->GetName());

    // Closed without OK, nothing changes.
    RunModal([&] { return image->EditLayers() ? mrOk : mrCancel; },
             {[&] {
                  auto* f = dynamic_cast<TF_Layers*>(Screen->ActiveForm());
                  ASSERT_NE(f, nullptr);
                  EXPECT_TRUE(f->Tab1->PutCellText(1, 2, false, "3"));
                  f->Btn_Cancel->Click();
              }});
    EXPECT_EQ(image->EditedLayers[1]->GetPenColor(), 5);

    // "Стандартные" (the question answered Yes) puts the drawing's own settings back; with
    // nothing changed left, the settings are dropped.
    const size_t log = SilentLogText().size();
    RunModal([&] { return image->EditLayers() ? mrOk : mrCancel; },
             {[&] {
                  auto* f = dynamic_cast<TF_Layers*>(Screen->ActiveForm());
                  ASSERT_NE(f, nullptr);
                  f->Btn_StandardLayers->Click();
                  f->Btn_Ok->Click();
              }});
    EXPECT_NE(SilentLogText().find("восстановлению стандартных настроек", log), std::string::npos);
    EXPECT_TRUE(image->EditedLayers.empty());
}

}  // namespace
