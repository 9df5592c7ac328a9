// Action glyphs, cursors and icons built from pictures, and the file dialog set-up with its
// retry, answered by a runner instead of the system dialog.
#include <gtest/gtest.h>

#include "common/TestUtil.h"
#include "foundation/DrawRoutines.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/ImgList.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StringList.h"

namespace {

std::unique_ptr<TImageList> GreenDotList()
{
    auto list = std::make_unique<TImageList>(nullptr, 3, 3);
    TBitmap image(3, 3);
    image.GetCanvas()->Brush->SetColor(clWhite);
    image.GetCanvas()->FillRect({0, 0, 3, 3});
    image.SetPixel(1, 1, clLime);
    list->AddMasked(image, clWhite);
    return list;
}

TEST(ActionGlyph, ComesFromTheListImagesWhileTheyLive)
{
    auto images = GreenDotList();
    TActionList list(nullptr);
    TAction action(nullptr);
    action.ImageIndex = 0;
    EXPECT_EQ(ActionGlyph(nullptr), nullptr);
    EXPECT_EQ(ActionGlyph(&action), nullptr);  // in no list
    action.SetActionList(&list);
    EXPECT_EQ(ActionGlyph(&action), nullptr);  // a list without images
    list.SetImages(images.get());
    TBitmap* glyph = ActionGlyph(&action);
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->GetPixel(1, 1), clLime);
    EXPECT_EQ(glyph->GetPixel(0, 0), clFuchsia);
    action.ImageIndex = 1;
    EXPECT_EQ(ActionGlyph(&action), nullptr);
    action.ImageIndex = 0;

    // Freed images or a freed list leave nothing dangling.
    images.reset();
    EXPECT_EQ(list.GetImages(), nullptr);
    EXPECT_EQ(ActionGlyph(&action), nullptr);
    {
        TActionList shortLived(nullptr);
        action.SetActionList(&shortLived);
        EXPECT_EQ(list.ActionCount(), 0);
        EXPECT_EQ(shortLived.ActionCount(), 1);
    }
    EXPECT_EQ(action.GetActionList(), nullptr);
    {
        TAction second(nullptr);
        second.SetActionList(&list);
        EXPECT_EQ(list.ActionCount(), 1);
    }
    EXPECT_EQ(list.ActionCount(), 0);
}

TEST(BuildCursor, OverlaysHatchingAndCrosshair)
{
    // A red picture with one blue pixel at its top-left; it lands in the cursor's bottom-right.
    TBitmap picture(4, 4);
    picture.GetCanvas()->Brush->SetColor(clRed);
    picture.GetCanvas()->FillRect({0, 0, 4, 4});
    picture.SetPixel(0, 0, clBlue);
    const int red = IndexOfStandardColor(clRed), blue = IndexOfStandardColor(clBlue);

    struct Case {
        uint32_t Overlays;
        bool Crosshair;
        TPoint At;
        TCursorPixel Expected;
    };
    const Case cases[] = {
        {1u << red, false, {29, 28}, cpInverted},
        {1u << red, false, {31, 31}, cpInverted},
        {1u << red, false, {28, 28}, cpTransparent},  // the blue pixel
        {1u << red, false, {27, 31}, cpTransparent},  // left of the picture
        {1u << blue, false, {28, 28}, cpInverted},
        {1u << blue, false, {29, 28}, cpTransparent},
        {(1u << red) | (1u << blue), false, {28, 28}, cpInverted},
        {1u << (16 + red), false, {29, 29}, cpInverted},  // hatched: every other pixel
        {1u << (16 + red), false, {29, 28}, cpTransparent},
        {1u << (16 + red), false, {30, 28}, cpInverted},
        {0, false, {30, 30}, cpTransparent},
        {0, true, {7, 7}, cpTransparent},  // the hot spot stays open
        {0, true, {1, 7}, cpBlack},
        {0, true, {4, 7}, cpBlack},
        {0, true, {5, 7}, cpTransparent},  // line ends are left out
        {0, true, {9, 7}, cpBlack},
        {0, true, {7, 12}, cpBlack},
        {0, true, {7, 13}, cpTransparent},
        {0, true, {0, 7}, cpWhite},  // the plus sign's outline
        {0, true, {7, 0}, cpWhite},
        {0, true, {14, 7}, cpWhite},
        {0, true, {6, 6}, cpWhite},
        {0, true, {5, 5}, cpTransparent},  // between the arms
        {0, true, {15, 7}, cpTransparent},
    };
    for (const auto& c : cases) {
        const auto cursor = BuildCursor(7, 7, picture, c.Overlays, c.Crosshair);
        ASSERT_EQ(cursor->Width(), 32);
        ASSERT_EQ(cursor->Height(), 32);
        EXPECT_EQ(cursor->HotSpot().X, 7);
        EXPECT_EQ(cursor->HotSpot().Y, 7);
        EXPECT_EQ(cursor->Pixel(c.At.X, c.At.Y), c.Expected)
            << std::hex << c.Overlays << " crosshair " << c.Crosshair << " at " << std::dec << c.At.X << "," << c.At.Y;
    }

    // A picture larger than the cursor is cut at its top-left.
    TBitmap large(40, 40);
    large.GetCanvas()->Brush->SetColor(clRed);
    large.GetCanvas()->FillRect({0, 0, 40, 40});
    large.SetPixel(8, 8, clWhite);
    const auto cursor = BuildCursor(7, 7, large, 1u << red, false);
    EXPECT_EQ(cursor->Pixel(0, 0), cpTransparent);  // picture pixel (8, 8)
    EXPECT_EQ(cursor->Pixel(1, 0), cpInverted);
}

TEST(BitmapToIcon, StretchedWithTheTransparentColourMasked)
{
    TBitmap bitmap(2, 2);
    bitmap.GetCanvas()->Brush->SetColor(clWhite);  // bottom-left: transparent
    bitmap.GetCanvas()->FillRect({0, 0, 2, 2});
    bitmap.SetPixel(0, 0, clRed);
    bitmap.SetPixel(1, 0, clBlue);
    const auto icon = BitmapToIcon(bitmap);
    ASSERT_EQ(icon->Width(), 32);
    ASSERT_EQ(icon->Height(), 32);
    EXPECT_EQ(icon->GetPixel(0, 0), clRed);
    EXPECT_EQ(icon->GetPixel(15, 15), clRed);
    EXPECT_EQ(icon->GetPixel(31, 0), clBlue);
    EXPECT_EQ(icon->GetPixel(0, 31), clNone);
    EXPECT_EQ(icon->GetPixel(31, 31), clNone);

    // A fixed transparent colour wins over the bottom-left pixel.
    bitmap.SetTransparentColor(clRed);
    const auto second = BitmapToIcon(bitmap);
    EXPECT_EQ(second->GetPixel(0, 0), clNone);
    EXPECT_EQ(second->GetPixel(0, 31), clWhite);
}

// One scripted answer of the dialog runner.
struct Answer {
    bool Notify;              // sends a folder notification first
    bool Ok;
    std::vector<std::string> Files;
};

// What the dialog looked like each time it ran.
struct Seen {
    std::string FileName, InitialDir, Filter, DefaultExt, Title;
    TOpenOptions Options;
    int HelpContext;
    TFileEditStyle EditStyle;
};

class FileDialogTest : public ::testing::Test {
protected:
    void Script(std::vector<Answer> answers)
    {
        FAnswers = std::move(answers);
        FSeen.clear();
        SetFileDialogRunner([this](TOpenDialog& d) {
            FSeen.push_back({d.FileName, d.InitialDir, d.Filter, d.DefaultExt, d.Title, d.Options, d.HelpContext,
                             d.FileEditStyle});
            const Answer a = FSeen.size() <= FAnswers.size() ? FAnswers[FSeen.size() - 1] : Answer{false, false, {}};
            if (a.Notify) d.DoFolderChange();
            if (!a.Ok) return false;
            for (const auto& f : a.Files) d.GetFiles()->Add(f);
            if (!a.Files.empty()) d.FileName = a.Files.front();
            return true;
        });
    }
    void TearDown() override { SetFileDialogRunner(nullptr); }

    std::vector<Answer> FAnswers;
    std::vector<Seen> FSeen;
};

constexpr TOpenOptions AlwaysOn = 0x80016;

TEST_F(FileDialogTest, SetUpRetryAndResult)
{
    const std::string folder = IncludeTrailingPathDelimiter(TempPath("projects"));
    ASSERT_TRUE(ForceDirectories(folder));
    const std::string chosen = folder + "b.grd";
    // Where a dialog given no folder starts, without a document open.
    const std::string home = GetEnvironmentVariable("HOME");
    struct Case {
        std::string Name;
        std::vector<Answer> Answers;
        bool Result;
        std::string NameAfter;
        std::vector<std::string> StartNames;  // the dialog's file name at each run
        std::vector<std::string> StartDirs;
    };
    const Case cases[] = {
        // A folder starts with the pattern of the default extension, in that folder.
        {folder, {{true, true, {chosen}}}, true, chosen, {"*.grd"}, {folder}},
        {folder + "a.grd", {{true, true, {chosen}}}, true, chosen, {folder + "a.grd"}, {folder}},
        // A folder that does not exist is not offered: the dialog starts in the home folder.
        {folder + "missing/a.grd", {{true, true, {chosen}}}, true, chosen, {folder + "missing/a.grd"}, {home}},
        // Cancelled after the dialog had started: no retry.
        {folder + "a.grd", {{true, false, {}}}, false, folder + "a.grd", {folder + "a.grd"}, {folder}},
        // Failed to start: once more without name, in the home folder.
        {folder + "a.grd", {{false, false, {}}, {true, true, {chosen}}}, true, chosen, {folder + "a.grd", ""},
         {folder, home}},
        {folder + "a.grd", {{false, false, {}}, {false, false, {}}}, false, folder + "a.grd", {folder + "a.grd", ""},
         {folder, home}},
    };
    for (const auto& c : cases) {
        Script(c.Answers);
        TSaveDialog dialog(nullptr);
        dialog.GetHistoryList()->Add("old.grd");
        dialog.GetHistoryList()->Add(chosen);
        std::string name = c.Name;
        const bool ok = ExecuteFileDialog(name, dialog, 77, OpenOptionBit(ofNoChangeDir), "Projects|*.grd", "grd",
                                          "Save as");
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ok, c.Result);
        EXPECT_EQ(name, c.NameAfter);
        ASSERT_EQ(FSeen.size(), c.StartNames.size());
        for (size_t i = 0; i < FSeen.size(); ++i) {
            EXPECT_EQ(FSeen[i].FileName, c.StartNames[i]);
            EXPECT_EQ(FSeen[i].InitialDir, c.StartDirs[i]);
            EXPECT_EQ(FSeen[i].Options, AlwaysOn | OpenOptionBit(ofNoChangeDir));
            EXPECT_EQ(FSeen[i].HelpContext, 77);
            EXPECT_EQ(FSeen[i].Filter, "Projects|*.grd");
            EXPECT_EQ(FSeen[i].DefaultExt, "grd");
            EXPECT_EQ(FSeen[i].Title, "Save as");
            EXPECT_EQ(FSeen[i].EditStyle, fsComboBox);
        }
        // The chosen name moves to the top of the history; a failure leaves it alone.
        EXPECT_EQ(dialog.GetHistoryList()->Get(0), ok ? chosen : "old.grd");
        EXPECT_EQ(dialog.GetHistoryList()->Count(), 2);
    }
}

TEST_F(FileDialogTest, CallersHandlersStillHearAndAreKept)
{
    Script({{true, false, {}}});
    TOpenDialog dialog(nullptr);
    int heard = 0;
    dialog.OnFolderChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &dialog);
        ++heard;
    };
    std::string name = "x.grd";
    EXPECT_FALSE(ExecuteFileDialog(name, dialog, 0, 0, "", "grd", ""));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(FSeen.size(), 1u);  // the caller's notification counts as the dialog having started
    dialog.DoFolderChange();
    EXPECT_EQ(heard, 2);
    EXPECT_FALSE(dialog.OnSelectionChange);
}

TEST_F(FileDialogTest, MultipleFiles)
{
    const std::string folder = IncludeTrailingPathDelimiter(TempPath("pictures"));
    ASSERT_TRUE(ForceDirectories(folder));
    TStringList list;
    list.Add("stale");

    // Failing without a start, then choosing two pictures.
    Script({{false, false, {}}, {true, true, {folder + "a.png", folder + "b.png"}}});
    TOpenPictureDialog dialog(nullptr);
    EXPECT_TRUE(ExecuteMultiFileDialog(folder, list, dialog, 0, "Pictures|*.png;*.bmp", "png", "Pictures", 5));
    ASSERT_EQ(FSeen.size(), 2u);
    EXPECT_EQ(FSeen[0].FileName, "*.png");
    EXPECT_EQ(FSeen[0].InitialDir, folder);
    EXPECT_NE(FSeen[0].Options & OpenOptionBit(ofAllowMultiSelect), 0u);
    EXPECT_EQ(FSeen[1].FileName, "");
    EXPECT_EQ(FSeen[1].InitialDir, GetEnvironmentVariable("HOME"));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0], folder + "a.png");
    EXPECT_EQ(list[1], folder + "b.png");
    EXPECT_EQ(dialog.GetHistoryList()->Get(0), folder);

    // Cancelled: the list keeps what it had.
    Script({{true, false, {}}});
    EXPECT_FALSE(ExecuteMultiFileDialog(folder, list, dialog, 0, "", "png", "", 0));
    EXPECT_EQ(list.Count(), 2);
}

}  // namespace
