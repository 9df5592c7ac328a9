// Raster correction programs: what each command does with an unset or out-of-range
// parameter, the stored form of commands and programs, listing a program as the correction
// window lists it, and running a whole program on a picture.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "datafw/CustomCat.h"
#include "common/TestUtil.h"
#include "datafw/LookUp.h"
#include "foundation/FileVerInfo.h"
#include "foundation/ObjCollection.h"
#include "foundation/ObjStream.h"
#include "graph/DMGraph.h"
#include "graph/RIPImage.h"
#include "graph/RasterSamples.h"
#include "graph/RipProgram.h"
#include "platform/gui/RasterLib.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TypInfo.h"

namespace {

// Rewinds before reading, since a stream just written to stands at its end. The size is taken from
// the whole stream, so the result holds everything stored whatever the position was, and the
// stream is left at its end.
std::vector<uint8_t> Bytes(TObjectStream& S)
{
    std::vector<uint8_t> b(static_cast<size_t>(S.GetSize()));
    S.SetPosition(0);
    S.Read(b.data(), static_cast<int32_t>(b.size()));
    return b;
}

// Builds the pixels in the raster library's one current image and encodes them as TIF, the default
// format. Whatever the library held before is overwritten, so a test that needs an earlier picture
// there has to select it again.
std::unique_ptr<TRIPImage> Picture(int32_t W, int32_t H, const std::function<uint32_t(int, int)>& Pixel)
{
    return RasterFromPixels(W, H, Pixel);
}

// Left half black, right half white: mean brightness 127.5.
std::unique_ptr<TRIPImage> HalfBlack(int32_t W = 8, int32_t H = 4)
{
    // W / 2 is whole-number division: at width 8 columns 0 to 3 are black and 4 to 7 white. The
    // tests use even widths, which keeps the halves equal and the mean at 127.5.
    return Picture(W, H, [W](int x, int) { return x < W / 2 ? 0x000000u : 0xFFFFFFu; });
}

// The defaults -1 and -1e17 are the values that stand for an unset integer and real parameter, so
// Command(4) is a threshold whose level is still to be found.
std::unique_ptr<TRipCommand> Command(int32_t Id, int32_t Int = -1, double Real = -1e17)
{
    auto c = std::make_unique<TRipCommand>(Id);
    c->IntParam = Int;
    c->DoubleParam = Real;
    return c;
}

}  // namespace

// Each row gives a command's parameters before the run and the values it must hold after it, since
// Execute writes the value it really used back into the command. A row whose parameter comes out
// unchanged shows either a valid value or a parameter this command does not touch.
TEST(RipCommand, UnsetAndStrayParametersRunWithTheirDefaultsAndKeepThem)
{
    struct TCase {
        int32_t Id, Int;
        double Real;
        int32_t IntAfter;
        double RealAfter;
    } cases[] = {
        {4, -1, -1e17, 128, -1e17},    // the threshold takes the input's mean (127.5, halves to even)
        {15, 2, -1e17, 4, -1e17},      // a depth the library has no step for
        {16, 12, -1e17, 8, -1e17},
        {16, 24, -1e17, 24, -1e17},    // a valid one stays
        {7, -1, -1e17, -1, 0},         // an empty angle runs as no turn
        {9, -300, -1e17, 0, -1e17},    // brightness below its range
        {9, -200, -1e17, -200, -1e17}, // brightness may be negative
        {10, -1, -1e17, 100, -1e17},
        {11, -5, -1e17, 2, -1e17},
        {12, -1, -1e17, 2, -1e17},
        {17, 0, -1e17, 300, -1e17},
        {13, -1, -2, -1, 1.0},         // resampling by a factor not above 0 keeps the size
        {13, -1, std::nan(""), -1, 1.0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        // A fresh picture and a fresh command for each row, so that no default found in one row
        // carries over to the next.
        auto input = HalfBlack();
        auto cmd = Command(c.Id, c.Int, c.Real);
        // Execute takes no picture: it works on the image current in the library, so the input has
        // to be selected first.
        ASSERT_TRUE(input->SelectInLibrary());
        cmd->Execute();
        EXPECT_EQ(cmd->IntParam, c.IntAfter);
        EXPECT_EQ(cmd->DoubleParam, c.RealAfter);
        EXPECT_FALSE(cmd->GetResult().GetEmpty());
        // The size holds for all rows because the turn runs with angle 0 and the resampling with
        // factor 1. NaN is a row of its own as it fails every ordered comparison, so a test for
        // "<= 0" alone would let it through.
        EXPECT_EQ(cmd->GetResult().GetWidth(), 8);
        EXPECT_EQ(cmd->GetResult().GetHeight(), 4);
    }
}

TEST(RipCommand, ThresholdKeepsTheMeanOfItsFirstInput)
{
    auto cmd = Command(4);
    // One column of 255 and three of 16 give (255 + 3 * 16) / 4 = 75.75, which is stored as the
    // level 76.
    auto dark = Picture(4, 4, [](int x, int) { return x == 0 ? 0xFFFFFFu : 0x101010u; });  // mean 75.75
    ASSERT_TRUE(dark->SelectInLibrary());
    cmd->Execute();
    EXPECT_EQ(cmd->IntParam, 76);
    // The result is a picture held by the command; its pixels can be read only once it is
    // selected. Against level 76 the 255 column becomes white and the 16 columns black.
    ASSERT_TRUE(cmd->GetResult().SelectInLibrary());
    EXPECT_EQ(RIPCurrentImage().At(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(RIPCurrentImage().At(1, 0) & 0xFFFFFF, 0u);
    // Run again on a light input, the level found first stays.
    auto light = Picture(4, 4, [](int, int) { return 0xC0C0C0u; });
    // The light input has a mean of 192, so a level worked out anew would show as 192 instead of
    // 76. After the first run the parameter counts as set.
    ASSERT_TRUE(light->SelectInLibrary());
    cmd->Execute();
    EXPECT_EQ(cmd->IntParam, 76);
}

TEST(RipCommand, ResolutionChangesDotsPerInchNotPixels)
{
    auto input = HalfBlack(12, 6);
    auto cmd = Command(17, 600);
    ASSERT_TRUE(input->SelectInLibrary());
    cmd->Execute();
    ASSERT_TRUE(cmd->GetResult().SelectInLibrary());
    EXPECT_EQ(RIPGetYDPI(), 600);
    EXPECT_EQ(RIPGetXDPI(), 600);
    EXPECT_EQ(RIPGetWidth(), 12);
    EXPECT_EQ(RIPGetHeight(), 6);
}

// Follows the pixel at (0, 0) of a picture W = 4, H = 2. Upside down moves it to y = 1, mirroring
// to x = 3. A clockwise quarter turn takes (x, y) to (H - 1 - y, x), here (1, 0), the opposite
// turn to (y, W - 1 - x), here (0, 3), and both swap width and height.
TEST(RipCommand, GeometryCommandsChangeThePixelsAsNamed)
{
    // A single black pixel at the top left of a 4 x 2 white picture.
    struct TCase {
        int32_t Id;
        double Real;
        int32_t W, H, BlackX, BlackY;
    } cases[] = {
        {5, -1e17, 4, 2, 0, 1},  // upside down
        {6, -1e17, 4, 2, 3, 0},  // mirrored
        {7, 90, 2, 4, 1, 0},     // a quarter turn clockwise
        {7, -90, 2, 4, 0, 3},
        {13, 2.0, 8, 4, 0, 0},   // resampled to twice the size
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Id << " " << c.Real);
        auto input = Picture(4, 2, [](int x, int y) { return x == 0 && y == 0 ? 0u : 0xFFFFFFu; });
        auto cmd = Command(c.Id, -1, c.Real);
        ASSERT_TRUE(input->SelectInLibrary());
        cmd->Execute();
        ASSERT_TRUE(cmd->GetResult().SelectInLibrary());
        // The sizes are asserted, not just expected, so that a result of the wrong size ends the
        // test before a pixel outside it is read.
        ASSERT_EQ(RIPGetWidth(), c.W);
        ASSERT_EQ(RIPGetHeight(), c.H);
        EXPECT_EQ(RasterGrey(RIPCurrentImage().At(c.BlackX, c.BlackY)), 0);
    }
}

// The largest int32_t as the parameter: the time limit holds only if the work is bounded by the
// picture and not by the number. The corner checked lies 54 columns and 34 rows from the lone
// black pixel, and the parameter itself is kept as given.
TEST(RipCommand, ErosionFarBeyondThePictureFinishesAndDarkensItAll)
{
    auto input = Picture(60, 40, [](int x, int y) { return x == 5 && y == 5 ? 0u : 0xFFFFFFu; });
    auto cmd = Command(11, 2147483647);
    ASSERT_TRUE(input->SelectInLibrary());
    const auto start = std::chrono::steady_clock::now();
    cmd->Execute();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ASSERT_TRUE(cmd->GetResult().SelectInLibrary());
    EXPECT_EQ(RasterGrey(RIPCurrentImage().At(59, 39)), 0);
    EXPECT_EQ(cmd->IntParam, 2147483647);
}

// Setting the command it already has keeps the parameter, while a different one resets it to -1,
// because a threshold of 90 would mean something else to another command.
TEST(RipCommand, AnotherCommandDropsTheIntegerParameter)
{
    TRipCommand c(4);
    c.IntParam = 90;
    c.SetCommand(4);
    EXPECT_EQ(c.IntParam, 90);
    c.SetCommand(9);
    EXPECT_EQ(c.IntParam, -1);
    // The form's fields reach them by name.
    SetPropValue(&c, "Command", Variant(int32_t{17}));
    // Set after Command, since a change of command resets the integer parameter and would wipe the
    // 150.
    SetPropValue(&c, "IntParam", Variant(int32_t{150}));
    SetPropValue(&c, "DoubleParam", Variant(2.5));
    EXPECT_EQ(c.GetCommand(), 17);
    EXPECT_EQ(c.IntParam, 150);
    EXPECT_EQ(c.DoubleParam, 2.5);
}

TEST(RipProgram, StoredAndReadBack)
{
    TRipProgram p;
    p.SetProdSymbol("SCAN");
    p.SetDescription("Plans from the scanner");
    p.AddCommand(Command(4, 120));
    p.AddCommand(Command(7, -1, 12.5));
    p.AddCommand(Command(17, 300));
    TObjectStream s;
    // Put and Get carry the object's type along, so Get can create the program without being told
    // its class; the cast then checks that it did.
    s.Put(p);
    s.SetPosition(0);
    std::unique_ptr<TStreamableObject> o = s.Get();
    auto* q = dynamic_cast<TRipProgram*>(o.get());
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->GetProdSymbol(), "SCAN");
    EXPECT_EQ(q->GetD_Description(), "Plans from the scanner");
    ASSERT_EQ(q->GetCommandCount(), 3);
    EXPECT_EQ(q->GetCommand(0)->GetCommand(), 4);
    EXPECT_EQ(q->GetCommand(0)->IntParam, 120);
    EXPECT_EQ(q->GetCommand(1)->DoubleParam, 12.5);
    EXPECT_EQ(q->GetCommand(2)->IntParam, 300);
    EXPECT_TRUE(q->GetCommand(0)->GetResult().GetEmpty());

    // A command's own record: id, integer, real.
    TObjectStream c;
    // The whole stream is compared, so the record is exactly these 4 + 4 + 8 = 16 bytes in this
    // order. A field added or reordered would make stored programs unreadable.
    Command(9, -20, 1.5)->Store(c);
    std::vector<uint8_t> expected;
    Push<int32_t>(expected, 9);
    Push<int32_t>(expected, -20);
    Push<double>(expected, 1.5);
    EXPECT_EQ(HexBytes(Bytes(c)), HexBytes(expected));
}

TEST(RipProgram, CountBeyondTheBytesLeftIsRefused)
{
    TRipProgram p;
    p.SetProdSymbol("P");
    p.AddCommand(Command(1));
    TObjectStream s;
    p.Store(s);
    // Cut the last command's record short.
    std::vector<uint8_t> bytes = Bytes(s);
    // The stored count still says one command, but only 12 of its 16 bytes are left. The reading
    // constructor must throw rather than hand back a program with a half-read command.
    bytes.resize(bytes.size() - 4);
    TObjectStream cut;
    cut.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    cut.SetPosition(0);
    EXPECT_THROW(TRipProgram{cut}, Exception);
}

TEST(RipProgram, ListedWithoutCommandsTheMenuLacksAndWrittenBackInListOrder)
{
    TRipProgram p;
    p.AddCommand(Command(1));
    p.AddCommand(Command(99));  // unknown
    p.AddCommand(Command(13, -1, 0.5));  // run, but offered by no menu entry
    p.AddCommand(Command(4, 100));
    auto commands = MakeRipCommandsLookUp();
    TListBox list(nullptr);
    // A line left from before, which LoadToList has to clear: the count of 2 below would be 3 with
    // it.
    list.Items->AddObject("stale", new TRipCommand(8));
    p.LoadToList(list, *commands);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items->Get(0), "Инвертировать");
    EXPECT_EQ(list.Items->Get(1), "Черно-белый (порог)");
    // The lines hold copies.
    auto* line = dynamic_cast<TRipCommand*>(list.Items->Objects(1));
    ASSERT_NE(line, nullptr);
    // Being a copy, a line can be edited without changing the program until SaveFromList is
    // called.
    EXPECT_NE(line, p.GetCommand(3));
    EXPECT_EQ(line->IntParam, 100);

    list.Items->Move(1, 0);
    // A line with no command object attached, which SaveFromList must skip.
    list.Items->Add("no command");
    // Replaces the program's commands with those of the list. The unlisted 99 and 13 are therefore
    // gone, leaving 4 and then 1 after the move.
    p.SaveFromList(list);
    ASSERT_EQ(p.GetCommandCount(), 2);
    EXPECT_EQ(p.GetCommand(0)->GetCommand(), 4);
    EXPECT_EQ(p.GetCommand(1)->GetCommand(), 1);
    FreeRipCommandLines(list);
    EXPECT_EQ(list.Count(), 0);
}

TEST(RipProgram, MenuOffersEveryCommandButResampling)
{
    auto commands = MakeRipCommandsLookUp();
    ASSERT_EQ(commands->Count(), 16);
    // The menu's order is not that of the ids: 8 follows 4, and 13 is absent. Lookups by position
    // therefore differ from ids, as with position 15, which holds 17.
    const int32_t order[] = {1, 2, 3, 4, 8, 5, 6, 7, 9, 10, 11, 12, 14, 15, 16, 17};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(commands->GetItem(i)->GetId(), order[i]) << i;
    EXPECT_EQ(commands->GetItem(7)->Caption, "Поворот");
    EXPECT_EQ(commands->GetItem(15)->GetHint(), "Изменение разрешения.");
}

TEST(RipProgram, RunsOnThePictureAndStoresItBack)
{
    auto picture = HalfBlack(10, 6);
    TRipProgram p;
    p.AddCommand(Command(1));      // invert
    p.AddCommand(Command(6));      // mirror: the black half is on the left again
    p.AddCommand(Command(17, 150));
    // Columns 0 to 4 start black; inverting moves the black to 5 to 9 and mirroring brings it
    // back. Losing just one of the two steps would leave white at (0, 0), and the 150 dots per
    // inch shows that the last step reached the stored picture.
    p.Run(*picture);
    EXPECT_EQ(picture->Format, 5);
    ASSERT_TRUE(picture->SelectInLibrary());
    EXPECT_EQ(RIPGetWidth(), 10);
    EXPECT_EQ(RIPGetYDPI(), 150);
    EXPECT_EQ(RasterGrey(RIPCurrentImage().At(0, 0)), 0);
    EXPECT_EQ(RasterGrey(RIPCurrentImage().At(9, 0)), 255);

    // A picture without data is left alone, not filled with the library's last image.
    TRIPImage empty;
    // The library still holds the picture selected above, so storing back without checking for
    // data would fill the empty one with it.
    p.Run(empty);
    EXPECT_TRUE(empty.GetEmpty());
}

TEST(RipProgram, TheDrawingModuleKeepsTheProgramsForTheRun)
{
    ASSERT_NE(DM_Graph, nullptr);
    TCat& cat = *DM_Graph->Cat_RipProg;
    EXPECT_EQ(cat.Caption, "Programy korekcji rysunków");
    EXPECT_EQ(cat.DefaultExt, "pkr");
    EXPECT_EQ(cat.Filter, "Wszystkie pliki (*.*)|*.*|Programy korekcji (*.pkr)|*.pkr");
    EXPECT_EQ(cat.OpenTitle, "Otwórz program korekcji");
    EXPECT_EQ(cat.StoreTitle, "Zachowaj program korekcji");
    EXPECT_FALSE(cat.AllowDuplicates);
    EXPECT_FALSE(cat.AllowEmptySymbols);
    ASSERT_NE(RipProgramFileSignatures, nullptr);

    // Stored as a programs file and read back.
    const size_t before = static_cast<size_t>(cat.GetCount());
    auto* p = new TRipProgram;
    p->SetProdSymbol("FILEPROG");
    p->AddCommand(Command(8));
    cat.AddItem(p, true);
    const std::string file = TempPath("programs.pkr");
    ASSERT_TRUE(cat.SaveToFile(file, RipProgramFileSignatures));
    TCat read(nullptr);
    // Has to be set before loading: the plain catalogue gets each new item from this handler,
    // which decides that the records are read as programs.
    read.OnGetNewItem = [](TObject*, TCatItem*& Item) { Item = new TRipProgram; };
    ASSERT_TRUE(read.LoadFromFile(file, RipProgramFileSignatures, 0, false));
    ASSERT_EQ(static_cast<size_t>(read.GetCount()), before + 1);
    // Other programs of the run may sort before or after it.
    auto* back = dynamic_cast<TRipProgram*>(read.FindBySymbol("FILEPROG", false));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetProdSymbol(), "FILEPROG");
    ASSERT_EQ(back->GetCommandCount(), 1);
    EXPECT_EQ(back->GetCommand(0)->GetCommand(), 8);
    // Taken out of the shared catalogue before it is freed, so the catalogue is not left with a
    // dangling pointer and later tests do not meet this program.
    cat.Delete(p);
    delete p;
}
