// The parameters file: its bytes, what reading forces or clamps, damaged files, and the way it
// is written over the old one.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "drawing16/Config.h"
#include "platform/gui/Printers.h"
#include "common/TestUtil.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/GraphCon.h"
#include "foundation/Boxes16.h"
#include "foundation/MsgBox16.h"
#include "foundation/ObjStream16.h"
#include "foundation/Tools.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "foundation/TestSeam.h"

namespace {

// The parameters in effect, the drawing editor's switch and the program-wide table font are
// put back after each test.
class ProgramParamsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSaved = Config();
        FOrtho = OrthoMode;
        FFont.Assign(*TableFont);
        Config().SetDefaults();
        OrthoMode = false;
        FFolder = TempPath(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ForceDirectories(FFolder);
    }
    void TearDown() override
    {
        Config() = FSaved;
        Config().SetConnectionHelp(FSaved.GetConnectionHelp());
        OrthoMode = FOrtho;
        TableFont->Assign(FFont);
    }
    std::string Path(const std::string& name) const { return FFolder + "/" + name; }

    TConfig FSaved;
    bool FOrtho = false;
    TFont FFont;
    std::string FFolder;
};

std::string LayoutBytes(const TConfig& config)
{
    TObjectStream16 s;
    config.WriteLayout(s);
    std::string bytes(static_cast<size_t>(s.GetSize()), '\0');
    s.SetPosition(0);
    s.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

std::string Hex(const std::string& bytes) { return HexBytes(bytes.data(), bytes.size()); }

// The 73 bytes before the layout section with every value at its default.
std::string DefaultHead()
{
    std::string font = "\x0b" "Courier New" + std::string(20, '\0') + std::string("\x0a\x00\x01", 3);
    std::string head = "G_HV-PAR3.00" + font;
    head += std::string("\x01\x01\x01\x01\x01\x01\x0f\x01\x01\x01\x01", 11);
    head += std::string("\x00\xff\x00\x00" "\x00\xff\xff\x00" "\x00\x80\x00\x00", 12);
    head += std::string("\x01\x01\x00", 3);
    return head;
}

constexpr size_t TableFontSizeAt = 12 + 32;
constexpr size_t SwitchesAt = 12 + 35 + 11 + 12;
constexpr size_t LayoutAt = 73;
constexpr size_t PrintFontSizeAt = LayoutAt + 4 + 32;

void Patch(std::string& bytes, size_t at, const std::string& with) { bytes.replace(at, with.size(), with); }

TEST_F(ProgramParamsTest, DefaultFileByteByByteAndReadBackTheSame)
{
    const std::string file = Path("Hv.GRP");
    ASSERT_TRUE(Config().WriteFile(file));
    const std::string bytes = ReadAll(file);
    ASSERT_EQ(bytes.size(), 466u);
    EXPECT_EQ(Hex(bytes.substr(0, LayoutAt)), Hex(DefaultHead()));
    EXPECT_EQ(Hex(bytes.substr(LayoutAt)), Hex(LayoutBytes(TConfig())));
    // The default printer is stored as a single blank after the page layout's first 56 bytes.
    EXPECT_EQ(Hex(bytes.substr(LayoutAt + 4 + 35 + 56, 3)), "01 00 20");

    // Other values first, so that the read has something to change.
    Config().ShowHints = false;
    Config().TableFont.Size = 20;
    ASSERT_TRUE(Config().ReadFile(file, true));
    EXPECT_TRUE(Config().ShowHints);
    EXPECT_EQ(Config().TableFont, TConfig().TableFont);
    ASSERT_TRUE(Config().WriteFile(Path("again.grp")));
    EXPECT_EQ(Hex(ReadAll(Path("again.grp"))), Hex(bytes));
}

TEST_F(ProgramParamsTest, ChangedValuesComeBackAndBecomeTheProgramsOwn)
{
    TConfig& c = Config();
    c.TableFont = {"Arial", 12, fsItalic};
    c.SaveDataOnExit = false;
    c.BackupData = false;
    c.SaveBeforeCalculation = false;
    c.AutoSaveInterval = 30;
    c.ShowStatusLine = false;
    c.HighlightColor = clRed;
    c.SelectionColor = clBlue;
    c.Layout.RoomStep100 = 0;
    c.Layout.RoomStep1000 = 1;
    c.Layout.Panes[2].SnapOn = 0;
    c.Layout.Panes[3].GridStep = 25;
    OrthoMode = true;
    const std::string file = Path("mine.grp");
    ASSERT_TRUE(c.WriteFile(file));

    c.SetDefaults();
    OrthoMode = false;
    ASSERT_TRUE(c.ReadFile(file, false));
    EXPECT_EQ(c.TableFont, (TConfigFont{"Arial", 12, fsItalic}));
    EXPECT_FALSE(c.SaveDataOnExit);
    EXPECT_FALSE(c.BackupData);
    EXPECT_FALSE(c.SaveBeforeCalculation);
    EXPECT_TRUE(c.SaveParamsOnExit);
    EXPECT_EQ(c.AutoSaveInterval, 30);
    EXPECT_FALSE(c.ShowStatusLine);
    EXPECT_EQ(c.HighlightColor, clRed);
    EXPECT_EQ(c.SelectionColor, clBlue);
    EXPECT_EQ(c.SelHighlightColor, clAqua);
    EXPECT_TRUE(OrthoMode);
    EXPECT_EQ(c.Layout.RoomStep1000, 1);
    EXPECT_EQ(c.Layout.Panes[2].SnapOn, 0) << "results panes keep their snap";
    EXPECT_EQ(c.Layout.Panes[3].GridStep, 25);
    // The table font is the program's.
    EXPECT_EQ(TableFont->GetName(), "Arial");
    EXPECT_EQ(TableFont->GetSize(), 12);
    EXPECT_EQ(TableFont->GetStyle(), fsItalic);
}

TEST_F(ProgramParamsTest, ReadingClampsFontSizesAndForcesTheSwitches)
{
    ASSERT_TRUE(Config().WriteFile(Path("base.grp")));
    const std::string base = ReadAll(Path("base.grp"));
    const struct {
        int16_t stored;
        int16_t read;
    } sizes[] = {{100, 72}, {2, 4}, {0, 10}, {-5, 10}, {4, 4}, {72, 72}};
    for (const auto& s : sizes) {
        std::string bytes = base;
        const std::string size(reinterpret_cast<const char*>(&s.stored), 2);
        Patch(bytes, TableFontSizeAt, size);
        Patch(bytes, PrintFontSizeAt, size);
        WriteFileAtomic(Path("sized.grp"), bytes);
        ASSERT_TRUE(Config().ReadFile(Path("sized.grp"), false)) << s.stored;
        EXPECT_EQ(Config().TableFont.Size, s.read) << s.stored;
        EXPECT_EQ(Config().Layout.PrintFont.Size, s.read) << s.stored;
    }

    // Selection mode and connection help stored off, the data panes without snap: read on.
    std::string bytes = base;
    Patch(bytes, SwitchesAt, std::string("\x00\x00\x01", 3));
    const size_t panesAt = bytes.size() - 56;
    // Snap step at byte 8 of a pane record, snap on at byte 11.
    for (size_t pane : {0u, 1u, 2u}) {
        Patch(bytes, panesAt + 14 * pane + 8, std::string("\x07\x00", 2));
        Patch(bytes, panesAt + 14 * pane + 11, std::string("\x00", 1));
    }
    WriteFileAtomic(Path("off.grp"), bytes);
    Config().SelectInWindow = false;
    Config().SetConnectionHelp(false);
    ASSERT_TRUE(Config().ReadFile(Path("off.grp"), false));
    EXPECT_TRUE(Config().SelectInWindow);
    EXPECT_TRUE(Config().GetConnectionHelp());
    EXPECT_EQ(ConnectionCatchDistance, 6);
    EXPECT_TRUE(OrthoMode);
    for (size_t i : {0u, 1u}) {
        EXPECT_EQ(Config().Layout.Panes[i].SnapStep, 5) << i;
        EXPECT_EQ(Config().Layout.Panes[i].SnapOn, 1) << i;
    }
    EXPECT_EQ(Config().Layout.Panes[2].SnapStep, 7);
    EXPECT_EQ(Config().Layout.Panes[2].SnapOn, 0);
}

// Damaged or foreign files give the defaults, shown only when asked, and stay where they are.
TEST_F(ProgramParamsTest, DamagedFilesGiveTheDefaultsAndAreKept)
{
    ASSERT_TRUE(Config().WriteFile(Path("base.grp")));
    const std::string base = ReadAll(Path("base.grp"));
    std::string longName = base;
    Patch(longName, 12, "\xff");
    std::string longPrinter = base;
    Patch(longPrinter, LayoutAt + 4 + 35 + 56, std::string("\xff\xff", 2));
    std::string printerBeyondEnd = base;
    Patch(printerBeyondEnd, LayoutAt + 4 + 35 + 56, std::string("\x00\x02", 2));
    std::string otherSignature = base;
    Patch(otherSignature, 0, "G_HV-PAR2.00");
    const struct {
        const char* name;
        std::string bytes;
        bool reads;
    } cases[] = {
        {"empty", "", false},
        {"signature only", base.substr(0, 12), false},
        {"other signature", otherSignature, false},
        {"cut in the head", base.substr(0, 60), false},
        {"cut in the layout", base.substr(0, 300), false},
        {"cut in the panes", base.substr(0, base.size() - 1), false},
        {"printer name longer than the file", longPrinter, false},
        {"printer name of 512", printerBeyondEnd, false},
        {"font name longer than its field", longName, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = Path("bad.grp");
        WriteFileAtomic(file, c.bytes);
        Config().AutoSaveInterval = 99;
        Config().TableFont.Name = "X";
        OrthoMode = true;
        TBoxRecorder16 boxes;
        EXPECT_EQ(Config().ReadFile(file, true), c.reads);
        EXPECT_EQ(Config().AutoSaveInterval, 15);
        EXPECT_FALSE(OrthoMode);
        EXPECT_EQ(ReadAll(file), c.bytes) << "the file is kept as it was";
        if (c.reads) {
            EXPECT_TRUE(TBoxRecorder16::Shown().empty());
            EXPECT_EQ(Config().TableFont.Name, "Courier New") << "the zeros filling the field are not the name's";
        } else {
            EXPECT_EQ(Config().TableFont.Name, "Courier New");
            ASSERT_EQ(TBoxRecorder16::Shown().size(), 1u);
            EXPECT_EQ(TBoxRecorder16::Shown()[0].Caption, LoadResStr16(50582));
            EXPECT_EQ(TableFont->GetName(), "Courier New");
        }
    }

    // The start-up read of a missing file is silent.
    TBoxRecorder16 boxes;
    EXPECT_FALSE(Config().ReadFile(Path("Hv.GRP"), false));
    EXPECT_TRUE(TBoxRecorder16::Shown().empty());
}

TEST_F(ProgramParamsTest, WritingGoesThroughAFreeTemporaryName)
{
    const std::string file = Path("Hv.GRP");
    WriteFileAtomic(Path("Hv.TMP"), "someone's");
    WriteFileAtomic(file, "old");
    TBoxRecorder16 boxes;
    ASSERT_TRUE(Config().WriteFile(file));
    EXPECT_EQ(ReadAll(file).size(), 466u);
    EXPECT_EQ(ReadAll(Path("Hv.TMP")), "someone's");
    EXPECT_FALSE(FileExists(Path("Hv.TM1")));
    EXPECT_TRUE(TBoxRecorder16::Shown().empty());

    // The open drawing windows store their panes first.
    TestSeam().ConfigStorePanes = [](TConfigLayout& layout) { layout.Panes[1].GridStep = 40; };
    const bool written = Config().WriteFile(file);
    TestSeam().ConfigStorePanes = nullptr;
    ASSERT_TRUE(written);
    Config().SetDefaults();
    ASSERT_TRUE(Config().ReadFile(file, false));
    EXPECT_EQ(Config().Layout.Panes[1].GridStep, 40);
}

TEST_F(ProgramParamsTest, AFileThatCannotBeReplacedStaysAsItWas)
{
    // A read-only parameters file: message 50661, nothing written.
    const std::string file = Path("Hv.GRP");
    WriteFileAtomic(file, "old");
    ::chmod(file.c_str(), 0444);
    {
        TBoxRecorder16 boxes;
        EXPECT_FALSE(Config().WriteFile(file));
        ASSERT_EQ(TBoxRecorder16::Shown().size(), 1u);
        EXPECT_NE(TBoxRecorder16::Shown()[0].Text.find("'" + file + "'"), std::string::npos);
    }
    ::chmod(file.c_str(), 0644);
    EXPECT_EQ(ReadAll(file), "old");
    EXPECT_FALSE(FileExists(Path("Hv.TMP")));

    // The move fails (a folder holds the name): the folder stays and the temporary file goes.
    const std::string folder = Path("Taken.GRP");
    ForceDirectories(folder + "/inside");
    {
        TBoxRecorder16 boxes;
        EXPECT_FALSE(Config().WriteFile(folder));
        ASSERT_EQ(TBoxRecorder16::Shown().size(), 1u);
    }
    EXPECT_TRUE(DirectoryExists(folder + "/inside"));
    EXPECT_FALSE(FileExists(Path("Taken.TMP")));

    // The temporary file cannot be made (its folder is missing): the writing error is shown.
    {
        TBoxRecorder16 boxes;
        EXPECT_FALSE(Config().WriteFile(Path("missing/Hv.GRP")));
        ASSERT_EQ(TBoxRecorder16::Shown().size(), 1u);
        EXPECT_EQ(TBoxRecorder16::Shown()[0].Caption, LoadResStr16(50583));
    }
}

class TwoPrinters : public TPrinterSystem {
public:
    std::vector<std::string> PrinterNames() override { return {"Office", "Lab"}; }
    std::vector<TPrinterPaper> Papers(int) override { return {{"A4", 9}}; }
    std::vector<TPrinterPaper> Bins(int) override { return {{"Upper", 1}}; }
};

// The table print layout goes through the stored page layout of the print tables: the printer is
// written back under the name read, installed here or not, so a project's bytes stay as they were.
TEST_F(ProgramParamsTest, TheLayoutSectionFailsUntouchedWithoutThePrintLayoutsRecords)
{
    TConfig written;
    written.Layout.RoomStep100 = 7;
    const std::string bytes = LayoutBytes(written);
    TLayoutRecordServices* installed = SetLayoutRecordServices(nullptr);
    TObjectStream16 out;
    EXPECT_THROW(written.WriteLayout(out), EInvalidOperation);
    EXPECT_EQ(out.GetSize(), 0);
    TObjectStream16 in;
    in.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    in.SetPosition(0);
    TConfig read;
    read.Layout.PipeStep1000 = 3;
    EXPECT_THROW(read.ReadLayout(in), EInvalidOperation);
    EXPECT_EQ(read.Layout.PipeStep1000, 3) << "the layout held stays";
    EXPECT_EQ(in.GetPosition(), 0);
    SetLayoutRecordServices(installed);
    read.ReadLayout(in);
    EXPECT_EQ(read.Layout, written.Layout);
}

TEST_F(ProgramParamsTest, TheTablePrinterIsKeptByNameWhetherInstalledOrNot)
{
    SetPrinterSystem(std::make_unique<TwoPrinters>());
    for (const std::string name : {"Lab", "Elsewhere", " "}) {
        SCOPED_TRACE(name);
        TConfig c;
        c.Layout.PageLayout.PrinterName = name;
        c.Layout.PageLayout.MargL = 1.5;
        c.Layout.PageLayout.StartPageNo = 4;
        const std::string bytes = LayoutBytes(c);
        EXPECT_EQ(bytes.substr(4 + 35 + 56, 2 + name.size()),
                  std::string(1, static_cast<char>(name.size())) + std::string(1, '\0') + name);
        TObjectStream16 s;
        s.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
        s.SetPosition(0);
        TConfig back;
        back.ReadLayout(s);
        EXPECT_EQ(back.Layout.PageLayout, c.Layout.PageLayout);
        EXPECT_EQ(Hex(LayoutBytes(back)), Hex(bytes));
    }
    SetPrinterSystem(nullptr);
}

}  // namespace
