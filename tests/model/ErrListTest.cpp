// The error list: the windows of records it holds, its synthetic entries, the moves of its keys,
// opening an entry, the red numbers of errors proper and its print lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "calc/ErrList16.h"
#include "calc/FListaBledow.h"
#include "common/TestUtil.h"
#include "foundation/Errors16.h"
#include "foundation/MsgBox16.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Utf8.h"

namespace fs = std::filesystem;

namespace {

// Writes an errors file of `count` records; record k carries message id ids[k % ids.size()] and
// k as its object number.
std::string ErrListWriteFile(const std::string& folder, int count, const std::vector<uint16_t>& ids = {60117})
{
    const std::string dir = TempPath(folder);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string name = dir + "/x.gre";
    SetErrorsMode(ErrorsCalculationMode);
    Errors16().OpenFile(name);
    for (int k = 0; k < count; ++k) Errors16().AddError(5, k, 0, 0, ids[static_cast<size_t>(k) % ids.size()]);
    Errors16().CloseFile();
    SetErrorsMode(0);
    return name;
}

// The error list form as the main window's errors command builds it, shown offscreen.
struct ErrListFixture {
    explicit ErrListFixture(const std::string& fileName)
    {
        Data = std::make_unique<TErrListData16>(nullptr);
        Data->SetFilename(fileName);
        Form = std::make_unique<TFListaBledow>(nullptr, false);
        Form->SetBounds(0, 0, 400, 300);
        List = Form->EL_ListaBledow;
        List->SetErrListData(Data.get());
        Data->OnShowError = [this](TObject* sender, TErrorItem16& item) {
            Shown.push_back(item.ObjectNo);
            Sender = sender;
        };
        Data->OnRowEnter = [this](TObject*, TErrorItem16& item) { Entered.push_back(item.ObjectNo); };
        Form->Show();
        List->SetFocus();
    }
    std::unique_ptr<TErrListData16> Data;
    std::unique_ptr<TFListaBledow> Form;
    TErrList16* List = nullptr;
    std::vector<int32_t> Shown, Entered;
    TObject* Sender = nullptr;
};

} // namespace

// A list without records says why: no errors in a whole file, no file, or a file that is there but
// damaged (named, with the advice to calculate again), so that a cut list never passes for an
// empty one.
TEST(ErrListDataTest, SyntheticEntries)
{
    const std::string empty = ErrListWriteFile("errlist-empty", 0);
    const std::string whole = ReadAll(ErrListWriteFile("errlist-one", 1));
    const auto write = [](const std::string& name, const std::string& bytes) {
        const std::string path = TempPath(name);
        WriteFileAtomic(path, bytes);
        return path;
    };
    std::string random(4000, '\0');
    for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 7919 + 13) % 251);
    const std::string foreign = write("errlist-foreign.gre", "NOT-AN-ERR-F" + std::string(245, '\0'));
    const std::string cut = write("errlist-cut.gre", whole.substr(0, 100));
    const std::string stub = write("errlist-stub.gre", whole.substr(0, 7));
    const std::string noise = write("errlist-random.gre", random);
    struct {
        const char* Label;
        std::string Name;
        uint16_t Message;
        bool Named;
    } cases[] = {
        {"blank name", "   ", 50665, false},
        {"no records", empty, 50665, false},
        {"missing file", TempPath("errlist-none/x.gre"), 50664, false},
        {"foreign signature", foreign, 50811, true},
        {"cut inside its record", cut, 50811, true},
        {"cut inside its signature", stub, 50811, true},
        {"random bytes", noise, 50811, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        TErrListData16 data(nullptr);
        data.SetFilename(c.Name);
        ASSERT_EQ(data.Count, 1);
        TErrorItem16& item = data.Entry(0);
        EXPECT_EQ(item.MessageId, c.Message);
        EXPECT_EQ(item.Place, 0);
        EXPECT_EQ(item.ObjectNo, static_cast<int32_t>(0x80000001u));
        EXPECT_EQ(item.Row, static_cast<int32_t>(0x80000001u));
        EXPECT_EQ(item.Column, 255);
        const std::string text = data.EntryText(0);
        if (c.Named) {
            EXPECT_NE(text.find("поврежден"), std::string::npos) << text;
            EXPECT_NE(text.find(c.Name), std::string::npos) << "the whole name: " << text;
            EXPECT_NE(text.find("расчеты"), std::string::npos) << text;
        } else {
            EXPECT_EQ(text, LoadResStr16(c.Message));
        }
        EXPECT_EQ(data.EntryText(1), "") << "beyond Count";
    }
    // A whole file of one record lists it.
    TErrListData16 data(nullptr);
    data.SetFilename(write("errlist-whole.gre", whole));
    ASSERT_EQ(data.Count, 1);
    EXPECT_EQ(data.Entry(0).MessageId, 60117);
}

TEST(ErrListDataTest, WindowOfFiftyRecordsFollowsTheEntry)
{
    const std::string name = ErrListWriteFile("errlist-120", 120);
    // A partial record at the end is no entry: the file was cut, and the last entry says so.
    {
        std::FILE* f = std::fopen(name.c_str(), "ab");
        const std::string part(100, '\x01');
        std::fwrite(part.data(), 1, part.size(), f);
        std::fclose(f);
    }
    TErrListData16 data(nullptr);
    data.SetFilename(name);
    EXPECT_EQ(data.Count, 121);
    EXPECT_EQ(data.WindowStart, 0);
    EXPECT_EQ(data.CachedCount(), 50);
    struct {
        int32_t Entry, Start, Cached;
    } steps[] = {{100, 75, 46}, {119, 75, 46}, {10, 0, 50}, {49, 0, 50}, {50, 25, 50}, {120, 95, 26}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.Entry);
        if (s.Entry < 120) EXPECT_EQ(data.Entry(s.Entry).ObjectNo, s.Entry);
        else EXPECT_EQ(data.Entry(s.Entry).MessageId, 50811);
        EXPECT_EQ(data.WindowStart, s.Start);
        EXPECT_EQ(data.CachedCount(), s.Cached);
    }
    EXPECT_NE(data.EntryText(120).find(name), std::string::npos) << data.EntryText(120);
    data.Selected = 30;
    data.SetFilename(name);
    EXPECT_EQ(data.Selected, 0) << "a new file starts at the first entry";
    EXPECT_EQ(data.WindowStart, 0);
}

TEST(ErrListDataTest, PrintLines)
{
    std::string text;
    for (int k = 0; k < 30; ++k) text += "слово ";
    struct {
        const char* Label;
        int32_t Width, CharWidth, Chars;
    } cases[] = {{"no width", 0, 8, 80}, {"no char width", 500, 0, 80}, {"measured", 400, 10, 40 - 2 - 1}};
    TErrListData16 data(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        const int32_t chars = data.PrintLineChars(0, c.Width, c.CharWidth);
        EXPECT_EQ(chars, c.Chars);
        const std::vector<std::string> pieces = ErrListPrintPieces(text, chars);
        std::string joined;
        for (const std::string& p : pieces) {
            EXPECT_LE(Utf8Decode(p).size(), static_cast<size_t>(chars));
            EXPECT_NE(p.front(), ' ');
            EXPECT_NE(p.back(), ' ');
            joined += p + " ";
        }
        EXPECT_EQ(joined, text) << "no word is lost or cut";
    }
    EXPECT_EQ(ErrListPrintPieces(std::string(25, 'x'), 10),
              (std::vector<std::string>{std::string(10, 'x'), std::string(10, 'x'), std::string(5, 'x')}));
    EXPECT_EQ(data.GetRowPrnLines(0, 0, 0, 0, 0), 1) << "the synthetic entry in 80 characters";
}

TEST(ErrListWindowTest, KeysMoveTheSelection)
{
    ErrListFixture f(ErrListWriteFile("errlist-keys", 120));
    TErrListData16& d = *f.Data;
    SendKeyEvent(f.List, VK_UP);
    EXPECT_EQ(d.Selected, 0) << "Up on the first entry";
    SendKeyEvent(f.List, VK_DOWN);
    EXPECT_EQ(d.Selected, 1);
    SendKeyEvent(f.List, VK_END, ssCtrl);
    EXPECT_EQ(d.Selected, 119);
    EXPECT_EQ(d.WindowStart, 119 - 25);
    EXPECT_GT(f.List->FirstVisible(), 100) << "the last entry scrolled into view";
    SendKeyEvent(f.List, VK_DOWN);
    EXPECT_EQ(d.Selected, 119) << "Down on the last entry";
    SendKeyEvent(f.List, VK_HOME);
    EXPECT_EQ(d.Selected, 119) << "Home alone does nothing";
    SendKeyEvent(f.List, VK_HOME, ssCtrl);
    EXPECT_EQ(d.Selected, 0);
    EXPECT_EQ(f.List->FirstVisible(), 0);
    SendKeyEvent(f.List, VK_NEXT);
    const int32_t page = d.Selected;
    EXPECT_GT(page, 1) << "Page Down passes the entries that fill the window";
    EXPECT_EQ(f.List->FirstVisible(), page) << "and scrolls the selection to the top";
    SendKeyEvent(f.List, VK_PRIOR);
    EXPECT_LT(d.Selected, page);
    SendKeyEvent(f.List, VK_PRIOR, ssCtrl);
    EXPECT_EQ(d.Selected, 0);
    SendKeyEvent(f.List, VK_NEXT, ssCtrl);
    EXPECT_EQ(d.Selected, 119);
    EXPECT_EQ(f.Entered.back(), 119) << "each move reports the entry";

    ASSERT_TRUE(f.Shown.empty());
    SendKeyEvent(f.List, VK_RETURN);
    ASSERT_EQ(f.Shown.size(), 1u);
    EXPECT_EQ(f.Shown[0], 119);
    EXPECT_EQ(f.Sender, f.List);
    EXPECT_EQ(d.Selected, 119);
}

TEST(ErrListWindowTest, ClickSelectsAndDoubleClickOpens)
{
    ErrListFixture f(ErrListWriteFile("errlist-mouse", 5));
    const int32_t h = f.Data->EntryHeight(0);
    ASSERT_GT(h, 0);
    SendMouseEvent(f.List, WM_LBUTTONDOWN, {10, h + h / 2}, ssLeft);
    SendMouseEvent(f.List, WM_LBUTTONUP, {10, h + h / 2});
    EXPECT_EQ(f.Data->Selected, 1);
    EXPECT_EQ(f.Entered.back(), 1);
    SendMouseEvent(f.List, WM_LBUTTONDBLCLK, {10, h + h / 2}, ssLeft);
    SendMouseEvent(f.List, WM_LBUTTONUP, {10, h + h / 2});
    ASSERT_FALSE(f.Shown.empty());
    EXPECT_EQ(f.Shown.back(), 1);
}

TEST(ErrListWindowTest, ErrorsProperHaveRedNumbers)
{
    ErrListFixture f(ErrListWriteFile("errlist-red", 2, {59001, 59000}));
    f.List->SetFocus();
    TBitmap shot;
    shot.SetSize(f.List->ClientWidth(), f.List->ClientHeight());
    f.List->PaintTo(shot);
    const int32_t h0 = f.Data->EntryHeight(0), h1 = f.Data->EntryHeight(1);
    const int left = f.Data->Entry(0).TextLeft;
    EXPECT_GT(CountColor(shot, TRect{0, 0, left, h0}, clRed), 0) << "59001";
    EXPECT_EQ(CountColor(shot, TRect{0, h0, left, h0 + h1}, clRed), 0) << "59000";
    shot.SaveToFile(ScreenshotPath("errlist-window.png"));
}
