// The raster correction window on a picture: the samples it shows, inserting, turning,
// moving and deleting commands by its buttons and keys, panning the sample by dragging the
// first box, and what Cancel and OK leave in the program and the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "app/FormSteps.h"
#include "datafw/CustomCat.h"
#include "common/TestUtil.h"
#include "graph/DMGraph.h"
#include "graph/FRip.h"
#include "graph/PictureObject.h"
#include "graph/RIPImage.h"
#include "graph/RasterSamples.h"
#include "graph/RipProgram.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Notebooks.h"
#include "platform/gui/RasterLib.h"
#include "platform/gui/StdCtrls.h"

namespace {

using TStep = TFormStep<TF_Rip>;

// A W x H picture, 10 drawing units a pixel, its pixels from Pixel(x, y).
std::unique_ptr<TPictureObject> PictureOf(int32_t W, int32_t H, const std::function<uint32_t(int, int)>& Pixel,
                                          uint8_t Format = 5)
{
    const auto r = RasterFromPixels(W, H, Pixel, Format);
    auto p = std::make_unique<TPictureObject>(0, 0, W * 10, H * 10);
    p->SetGraphic(r.get());
    // The extent follows the pixel count, so 240 x 200 pixels become 2400 x 2000 units. The sample
    // positions in the dragging test are worked out from this factor of 10.
    p->DX = W * 10;
    p->DY = H * 10;
    return p;
}

// Black and white stripes, 8 pixels wide.
std::unique_ptr<TPictureObject> Stripes(uint8_t Format = 5)
{
    // Columns 0 to 7 are black, 8 to 15 white and so on, the same in every row. Pure black and
    // white are the two colours that Shown counts.
    return PictureOf(240, 200, [](int x, int) { return (x / 8) % 2 ? 0xFFFFFFu : 0x000000u; }, Format);
}

// The catalog belongs to the shared data module and outlives a test, so the tests call SetProgram
// first to replace what an earlier one left.
TCat& Programs() { return *DM_Graph->Cat_RipProg; }

// The catalog holding one program of these commands (none: an empty catalog).
void SetProgram(const std::vector<std::pair<int32_t, int32_t>>& Commands)
{
    // The old programs go first, so the new one is item 0, where CurrentProgram looks for it. With
    // no commands the catalog stays empty, which is different from holding a program without
    // commands.
    Programs().FreeItems();
    if (Commands.empty()) return;
    auto* p = new TRipProgram;
    p->SetProdSymbol("P1");
    for (auto [id, param] : Commands) {
        // The pair's second number reaches IntParam only; DoubleParam keeps the value the command
        // was constructed with. Commands keep the order of the list, and the tests address them by
        // that position.
        auto c = std::make_unique<TRipCommand>(id);
        c->IntParam = param;
        p->AddCommand(std::move(c));
    }
    Programs().AddItem(p, true);
}

// Needs a program at index 0, since the cast's result is dereferenced at once. Tests that start
// from an empty catalog check the count before calling this.
TRipProgram& CurrentProgram() { return *dynamic_cast<TRipProgram*>(Programs().GetItem(0)); }

// Opens the window on the picture, runs the steps in it and then clicks the finishing button,
// Cancel unless the caller names another. The result is the answer of ProcessWithRasterProgram, so
// it tells OK from Cancel.
bool RunRip(TPictureObject& Picture, const std::vector<TStep>& Steps, TButton* TF_Rip::*Finish = &TF_Rip::Btn_Cancel)
{
    bool answer = false;
    RunFormSteps<TF_Rip>(Steps, [Finish](TF_Rip& f) { ClickControl(f.*Finish); },
                         [&] { answer = DM_Graph->ProcessWithRasterProgram(&Picture); });
    return answer;
}

// Chooses the command from the window's "add command" menu.
void AddCommand(TF_Rip& f, const std::string& Caption)
{
    // The handler must be in place before the click, because it answers for the user when the menu
    // pops up. It holds a reference to Caption, so it is removed again before this function
    // returns.
    SetPopupMenuHandler([&](TPopupMenu* Menu, TPoint) -> TMenuItem* { return Menu->Items->Find(Caption); });
    ClickControl(f.Btn_AddCommand);
    SetPopupMenuHandler(nullptr);
}

std::vector<uint8_t> RasterBytes(const TPictureObject& Picture)
{
    // The bytes are copied, so the result stays a snapshot of the picture after the window has
    // worked on it. A graphic that is not a TRIPImage gives an empty vector.
    auto* r = dynamic_cast<const TRIPImage*>(Picture.GetGraphic());
    return r ? std::vector<uint8_t>(r->GetData(), r->GetData() + r->GetDataSize()) : std::vector<uint8_t>{};
}

// Leaves out one pixel on each side, where a frame would be counted as picture. A box 160 wide at
// left 10 gives 11 to 169, which is 158 pixels.
TRect BoxRect(const TControl* Box)
{
    return {Box->GetLeft() + 1, Box->GetTop() + 1, Box->GetLeft() + Box->GetWidth() - 1,
            Box->GetTop() + Box->GetHeight() - 1};
}

// The pixels of the window's sample boxes that show picture: white or black.
struct TShown {
    // Counts of pure white and pure black pixels together. A sample in greys or colours can
    // therefore score low although it is visible.
    int Begin, Command, End;
};
TShown Shown(TF_Rip& f, const char* Png = nullptr)
{
    // The window is painted into a bitmap and the boxes are counted there, so the figures describe
    // what is drawn and not just what the samples hold. With a name given, the same bitmap is also
    // saved as a screenshot.
    TBitmap shot;
    f.PaintTo(shot);
    if (Png) shot.SaveToFile(ScreenshotPath(Png));
    auto count = [&](TControl* box) {
        return CountColor(shot, BoxRect(box), clWhite) + CountColor(shot, BoxRect(box), clBlack);
    };
    return {count(f.PB_Begin), count(f.PB_Command), count(f.PB_End)};
}

}  // namespace

TEST(RasterCorrectionForm, AnEmptyProgramShowsOnlyTheOriginalSample)
{
    SetProgram({});
    auto picture = Stripes();
    RunRip(*picture, {[&](TF_Rip& f) {
            EXPECT_EQ(f.GetCaption(), "Коррекция рисунка - " + picture->GetPicFormatName());
            EXPECT_EQ(f.LB_Commands->Count(), 0);
            // Without commands only the first box has anything to draw. The stripes fill it with
            // black and white, far above the limit of 1000, and the other two must not hold a
            // single such pixel.
            const TShown s = Shown(f);
            EXPECT_GT(s.Begin, 1000);
            EXPECT_EQ(s.Command, 0);
            EXPECT_EQ(s.End, 0);
        }});
    // The window made the program it edits.
    EXPECT_EQ(Programs().GetCount(), 1);
}

TEST(RasterCorrectionForm, TurningRightFrom350Gives80)
{
    SetProgram({});
    auto picture = Stripes();
    // Input and its check are placed in successive steps here: a step types or clicks, and the
    // next one reads the command's new value.
    RunRip(*picture, {[](TF_Rip& f) { AddCommand(f, "Поворот"); },
                   [](TF_Rip& f) {
                       ASSERT_NE(f.SelectedCommand(), nullptr);
                       // A newly added turn starts at 0 degrees. It offers the turning buttons,
                       // but not the button that calculates a parameter.
                       EXPECT_EQ(f.SelectedCommand()->DoubleParam, 0);
                       EXPECT_TRUE(f.BB_90Right->GetVisible());
                       EXPECT_FALSE(f.Btn_CalcParam->GetVisible());
                       TypeOver(f.ED_Param, "350");
                   },
                   [](TF_Rip& f) {
                       EXPECT_EQ(f.SelectedCommand()->DoubleParam, 350);
                       ClickControl(f.BB_90Right);
                   },
                   [](TF_Rip& f) {
                       // 350 + 90 = 440, brought back by a full turn to 80.
                       EXPECT_EQ(f.SelectedCommand()->DoubleParam, 80);
                       ClickControl(f.BB_180);
                   },
                   [](TF_Rip& f) {
                       // The half turn from 80 ends at -100, not at the equivalent 260, so
                       // negative angles are valid values of the parameter.
                       EXPECT_EQ(f.SelectedCommand()->DoubleParam, -100);
                       ClickControl(f.BB_90Left);
                   },
                   [](TF_Rip& f) { EXPECT_EQ(f.SelectedCommand()->DoubleParam, -190); }});
}

TEST(RasterCorrectionForm, ThresholdInsertedOnADarkSampleTakesItsMean)
{
    SetProgram({});
    // A dark middle (grey 30 and 50 in columns) in a white frame far outside the sample.
    auto picture = PictureOf(400, 400, [](int x, int y) {
        // The middle covers pixels 100 to 299 both ways. A centred sample of 158 pixels runs from
        // 121 to 278 and so never reaches the white frame, which would raise the mean.
        const bool middle = x >= 100 && x < 300 && y >= 100 && y < 300;
        return middle ? (x % 2 ? 0x323232u : 0x1E1E1Eu) : 0xFFFFFFu;
    });
    RunRip(*picture, {[](TF_Rip& f) { AddCommand(f, "Черно-белый (порог)"); },
                   [](TF_Rip& f) {
                       ASSERT_NE(f.SelectedCommand(), nullptr);
                       // The two greys fill alternate columns in equal number, so the mean is (30
                       // + 50) / 2 = 40. It is set on insertion and also appears in the edit
                       // field.
                       EXPECT_EQ(f.SelectedCommand()->IntParam, 40);
                       EXPECT_EQ(f.ED_Param->GetText(), "40");
                       EXPECT_TRUE(f.Btn_CalcParam->GetVisible());
                       // "Dobierz" finds the level again from the input.
                       TypeOver(f.ED_Param, "200");
                   },
                   [](TF_Rip& f) {
                       EXPECT_EQ(f.SelectedCommand()->IntParam, 200);
                       ClickControl(f.Btn_CalcParam);
                   },
                   [](TF_Rip& f) { EXPECT_EQ(f.SelectedCommand()->IntParam, 40); }});
}

TEST(RasterCorrectionForm, CancelStillStoresTheProgramAndLeavesThePicture)
{
    SetProgram({});
    auto picture = Stripes();
    // Taken before the window opens, to compare byte for byte at the end.
    const std::vector<uint8_t> before(RasterBytes(*picture));
    // False is the answer for Cancel. It covers the picture only: the two commands added here are
    // still in the catalog's program afterwards.
    EXPECT_FALSE(RunRip(*picture, {[](TF_Rip& f) { AddCommand(f, "Инвертировать"); },
                                [](TF_Rip& f) { AddCommand(f, "Яркость"); }}));
    ASSERT_EQ(Programs().GetCount(), 1);
    ASSERT_EQ(CurrentProgram().GetCommandCount(), 2);
    // The second command was placed after the first, so the program keeps the order in which they
    // were added. Brightness starts at 0.
    EXPECT_EQ(CurrentProgram().GetCommand(0)->GetCommand(), 1);
    EXPECT_EQ(CurrentProgram().GetCommand(1)->GetCommand(), 9);
    EXPECT_EQ(CurrentProgram().GetCommand(1)->IntParam, 0);
    EXPECT_EQ(RasterBytes(*picture), before);
}

TEST(RasterCorrectionForm, OkRunsTheProgramOnTheWholePictureInItsOwnFormat)
{
    SetProgram({{1, -1}});  // invert
    // Format 6 and colour mode 4 differ from the helper's default format and from the mode 1 used
    // inside the window, so a value that was not carried through would show up below.
    auto picture = Stripes(6);
    picture->SetColorMode(4);
    EXPECT_TRUE(RunRip(*picture, {[&](TF_Rip& f) {
                        EXPECT_EQ(f.LB_Commands->GetItemIndex(), 0);
                        // The window works on a copy, in colour while it is open.
                        EXPECT_NE(&f.GetPicture(), picture.get());
                        EXPECT_EQ(f.GetPicture().GetColorModeF(), 1);
                    }},
                    &TF_Rip::Btn_Ok));
    // The graphic is fetched from the picture after the window has closed, so the checks see what
    // OK left there.
    auto* r = dynamic_cast<TRIPImage*>(picture->GetGraphic());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Format, 6);
    EXPECT_EQ(picture->GetColorModeF(), 4);
    // Makes this image the library's current one. The size and pixel calls below take no image
    // argument and would otherwise read whichever was selected before.
    ASSERT_TRUE(r->SelectInLibrary());
    EXPECT_EQ(RIPGetWidth(), 240);
    EXPECT_EQ(RIPGetHeight(), 200);
    // Far from the picture's sample: the whole picture was inverted.
    EXPECT_GT(RasterGrey(RIPCurrentImage().At(2, 2)), 200);
    EXPECT_LT(RasterGrey(RIPCurrentImage().At(10, 190)), 60);
}

TEST(RasterCorrectionForm, AStoredProgramRunsWholeOnOpeningWithTheLastLineSelected)
{
    // Grey scale, a threshold at 128, mirrored.
    SetProgram({{8, -1}, {4, 128}, {6, -1}});
    // A checkerboard of 12-pixel squares in one light and one dark colour, which the threshold at
    // 128 can separate into white and black.
    auto picture = PictureOf(240, 200, [](int x, int y) { return ((x / 12 + y / 12) % 2) ? 0x30C0F0u : 0x402010u; });
    RunRip(*picture, {[](TF_Rip& f) {
                       ASSERT_EQ(f.LB_Commands->Count(), 3);
                       EXPECT_EQ(f.LB_Commands->GetItemIndex(), 2);
                       // Sample 0 is the original and sample n the result of command n, so three
                       // commands give four samples.
                       for (int step = 0; step <= 3; ++step) {
                           ASSERT_NE(f.Sample(step), nullptr);
                           EXPECT_FALSE(f.Sample(step)->GetEmpty()) << step;
                       }
                       // The threshold's result is the mirror's input.
                       ASSERT_TRUE(f.Sample(2)->SelectInLibrary());
                       // The corner has to be read before sample 3 is selected, because that
                       // replaces the current image. Mirroring puts the pixel from column 0 into
                       // the last column of the same row.
                       const uint32_t corner = RIPCurrentImage().At(0, 0);
                       ASSERT_TRUE(f.Sample(3)->SelectInLibrary());
                       EXPECT_EQ(RIPCurrentImage().At(RIPGetWidth() - 1, 0), corner);
                       f.LB_Commands->SetItemIndex(0);
                       // The list's handler is called directly after the index is set, as a click
                       // would do. What follows from the selection is checked in the next step.
                       f.LB_Commands->OnClick(f.LB_Commands);
                   },
                   [](TF_Rip& f) {
                       const TShown s = Shown(f, "raster_correction_form.png");
                       // The grey scale line is selected, yet the last box still shows the result
                       // of the whole program, which the threshold has reduced to black and white.
                       EXPECT_GT(s.End, 1000) << "the threshold's black and white end";
                       EXPECT_EQ(f.CB_Command->Items->Get(f.CB_Command->GetItemIndex()), "Оттенки серого");
                       // The property page.
                       const TRect tab = f.TS_Pages->TabRect(1);
                       // Aims at the middle of the second tab's rectangle, so the click does not
                       // depend on the tab's size or position.
                       const TPoint p{(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2};
                       SendMouseEvent(f.TS_Pages, WM_LBUTTONDOWN, p, ssLeft);
                       SendMouseEvent(f.TS_Pages, WM_LBUTTONUP, p);
                   },
                   [](TF_Rip& f) {
                       EXPECT_TRUE(f.P_Props->GetVisible());
                       Shown(f, "raster_correction_properties.png");
                       // Only the first line of the caption is compared, including its line break,
                       // so 240 would not pass for 24.
                       EXPECT_EQ(f.L_Props[0]->GetCaption().substr(0, 3), "24\n");
                   }});
}

TEST(RasterCorrectionForm, LinesMoveAndGoByKeysAndButtons)
{
    SetProgram({{1, -1}, {5, -1}, {6, -1}});
    auto picture = Stripes();
    RunRip(*picture, {[](TF_Rip& f) {
                       f.LB_Commands->SetItemIndex(0);
                       f.LB_Commands->SetFocus();
                       // Ctrl+Down swaps the selected line with the one below. The selection
                       // travels with the moved command, from 0 to 1, so the Up button in the next
                       // step acts on the same command.
                       SendKeyEvent(f.LB_Commands, VK_DOWN, ssCtrl);
                   },
                   [](TF_Rip& f) {
                       EXPECT_EQ(f.LB_Commands->Items->Get(0), "Перевернуть вертикально");
                       EXPECT_EQ(f.LB_Commands->Items->Get(1), "Инвертировать");
                       EXPECT_EQ(f.LB_Commands->GetItemIndex(), 1);
                       ClickControl(f.Btn_Up);
                   },
                   [](TF_Rip& f) {
                       EXPECT_EQ(f.LB_Commands->Items->Get(0), "Инвертировать");
                       EXPECT_EQ(f.LB_Commands->GetItemIndex(), 0);
                       f.LB_Commands->SetItemIndex(2);
                       // Deleting the last of three lines leaves no line at index 2, and the
                       // selection moves to the new last line.
                       ClickControl(f.Btn_Delete);
                   },
                   [](TF_Rip& f) {
                       ASSERT_EQ(f.LB_Commands->Count(), 2);
                       EXPECT_EQ(f.LB_Commands->GetItemIndex(), 1);
                       // The last sample is now the second command's.
                       EXPECT_EQ(f.Sample(2), &f.SelectedCommand()->GetResult());
                       // Another command on the line: the line's text follows.
                       f.CB_Command->SetItemIndex(f.CB_Command->Items->IndexOf("Оттенки серого"));
                       // The change handler is called directly after the new entry is chosen. The
                       // command is replaced on the same line, so the count stays at two.
                       f.CB_Command->OnChange(f.CB_Command);
                   },
                   [](TF_Rip& f) {
                       EXPECT_EQ(f.LB_Commands->Items->Get(1), "Оттенки серого");
                       EXPECT_EQ(f.SelectedCommand()->GetCommand(), 8);
                   }});
    // Read from the catalog after Cancel, so the edits made in the list have reached the stored
    // program.
    ASSERT_EQ(CurrentProgram().GetCommandCount(), 2);
    EXPECT_EQ(CurrentProgram().GetCommand(1)->GetCommand(), 8);
}

TEST(RasterCorrectionForm, DraggingTheOriginalPansTheSampleWithinThePicture)
{
    SetProgram({{1, -1}});
    auto picture = Stripes();
    int32_t startX = 0, startY = 0;
    RunRip(*picture, {[&](TF_Rip& f) {
                       // 158 pixels of the box at 100 %, 10 units each, centred on the 240 x 200 picture.
                       EXPECT_EQ(f.SampleW, 1580);
                       // 2400 - 1580 leaves 820, half on either side, so the sample starts at 410
                       // across. Down the picture it is (2000 - 1580) / 2 = 210.
                       EXPECT_EQ(f.SampleX, (2400 - 1580) / 2);
                       startX = f.SampleX;
                       startY = f.SampleY;
                       // The mouse events go to the form, so the box's own position is added to
                       // reach a point 80 pixels inside it.
                       const TPoint p{f.PB_Begin->GetLeft() + 80, f.PB_Begin->GetTop() + 80};
                       SendMouseEvent(&f, WM_LBUTTONDOWN, p, ssLeft);
                       // 4 pixels right and 2 down at 100 % are 40 and 20 units, which the next
                       // step finds subtracted from the start position.
                       SendMouseEvent(&f, WM_MOUSEMOVE, {p.X + 4, p.Y + 2}, ssLeft);
                       SendMouseEvent(&f, WM_LBUTTONUP, {p.X + 4, p.Y + 2});
                   },
                   [&](TF_Rip& f) {
                       // The picture moves with the hand: the window onto it goes the other way.
                       EXPECT_EQ(f.SampleX, startX - 40);
                       EXPECT_EQ(f.SampleY, startY - 20);
                       const TPoint p{f.PB_Begin->GetLeft() + 80, f.PB_Begin->GetTop() + 80};
                       SendMouseEvent(&f, WM_LBUTTONDOWN, p, ssLeft);
                       // 70 pixels are 700 units, more than there is room for: x would go from 370
                       // to -330 and y from 190 to 890. Both limits are therefore tested by one
                       // drag.
                       SendMouseEvent(&f, WM_MOUSEMOVE, {p.X + 70, p.Y - 70}, ssLeft);
                       SendMouseEvent(&f, WM_LBUTTONUP, {p.X + 70, p.Y - 70});
                   },
                   [&](TF_Rip& f) {
                       EXPECT_EQ(f.SampleX, 0) << "held at the picture's left";
                       EXPECT_EQ(f.SampleY, 2000 - 1580) << "held at the picture's far side";
                       // At 200 % the sample window is half as wide, not centred again.
                       f.CB_Zoom->SetItemIndex(4);
                       f.CB_Zoom->OnChange(f.CB_Zoom);
                       EXPECT_EQ(f.GetZoom(), 200);
                       // At 200 % the box shows 79 picture pixels, which is 790 units. Centring
                       // again would have put x at (2400 - 790) / 2 = 805.
                       EXPECT_EQ(f.SampleW, 790);
                       EXPECT_EQ(f.SampleX, 0);
                       // Neither dragging nor zooming changes which command is selected.
                       EXPECT_EQ(f.LB_Commands->GetItemIndex(), 0);
                   }});
}
