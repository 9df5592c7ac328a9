#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/FileKindDialogs.h"
#include "common/TestUtil.h"
#include "model/Dane.h"
#include "platform/gui/FileDialogs.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StringList.h"
#include "printing/PicturePlotData.h"
#include "printing/PrintData.h"

namespace {

struct TSeen {
    bool save = false;
    std::string title, filter, defaultExt, fileName;
    int helpContext = 0;
    TOpenOptions options = 0;
    TFileEditStyle editStyle = fsEdit;
};

// Answers every dialog with the given name (empty: the user cancels) and keeps what it saw.
struct TRunnerGuard {
    TSeen seen;
    // Dialogs run since the last reset of seen (a dialog that fails may be run once more).
    int runs = 0;
    std::string answer;
    std::vector<std::string> history;
    TRunnerGuard()
    {
        SetFileDialogRunner([this](TOpenDialog& d) {
            if (runs++ > 0) return false;
            seen = {d.IsSaveDialog(), d.Title, d.Filter, d.DefaultExt, d.FileName, d.HelpContext, d.Options,
                    d.FileEditStyle};
            history.clear();
            for (int i = 0; i < d.GetHistoryList()->Count(); ++i) history.push_back((*d.GetHistoryList())[i]);
            if (answer.empty()) return false;
            d.FileName = answer;
            return true;
        });
    }
    ~TRunnerGuard() { SetFileDialogRunner(nullptr); }
};

TEST(FileKindDialogs, EachKindHasItsTitleFilterExtensionAndHelp)
{
    const struct {
        bool (*entry)(std::string&);
        bool save;
        const char* title;
        const char* filterStart;
        const char* ext;
        int help;
    } cases[] = {
        {OpenDataFileDialog, false, "Открыть данные", "Файлы данных (*.grd)|*.grd", "grd", 60001},
        {OpenPictureFileDialog, false, "Открыть рисунок", "Все файлы (*.*)|*.wmf;*.bmp;*.dwg;*.dxf;|", "wmf;bmp;dwg;dxf", 60705},
        {OpenParamsFileDialog, false, "Открыть параметры программы", "Файлы параметров (*.grp)|*.grp", "grp", 60702},
        {OpenHeatLoadResultsDialog, false, "Открыть итоги расчетов из программы Talden TQV", "Файлы итогов TQV(*.tqr)|*.tqr", "tqd", 60704},
        {SaveDataFileDialog, true, "Сохранить данные", "Файлы данных (*.grd)|*.grd|Все файлы(*.*)", "grd", 60002},
        {OpenBlocksFileDialog, false, "Открыть блоки", "Файлы с блоками(*.blo)|*.blo", "blo", 60013},
        {SaveBlocksFileDialog, true, "Сохранить блоки", "Файлы с блоками (*.blo)|*.blo", "blo", 60014},
        {SaveDwgFileDialog, true, "Сохранить в файле DXF", "Файлы DXF (*.dxf)|*.dxf|Файлы DWG (*.dwg)|*.dwg", "dxf", 60011},
        {SaveWmfFileDialog, true, "Сохранить в файле WMF", "Файлы WMF (*.wmf)|*.wmf", "wmf", 60012},
        {SaveParamsFileDialog, true, "Сохранить параметры программы", "Файлы параметров (*.grp)|*.grp", "grp", 60703},
    };
    TRunnerGuard runner;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        std::string name = "/tmp/start.x";
        runner.answer.clear();
        runner.runs = 0;
        EXPECT_FALSE(c.entry(name));
        EXPECT_EQ(name, "/tmp/start.x") << "a cancelled dialog changes nothing";
        EXPECT_EQ(runner.seen.save, c.save);
        EXPECT_EQ(runner.seen.title, c.title);
        EXPECT_EQ(runner.seen.filter.rfind(c.filterStart, 0), 0u) << runner.seen.filter;
        EXPECT_EQ(runner.seen.defaultExt, c.ext);
        EXPECT_EQ(runner.seen.helpContext, c.help);
        EXPECT_EQ(runner.seen.fileName, "/tmp/start.x");
        EXPECT_EQ(runner.seen.editStyle, fsComboBox);
        for (auto o : {ofOverwritePrompt, ofHideReadOnly, ofShowHelp, ofPathMustExist})
            EXPECT_TRUE(runner.seen.options & OpenOptionBit(o)) << o;
    }
}

TEST(FileKindDialogs, ChosenNamesAreOfferedAgainOnceNewestFirst)
{
    TRunnerGuard runner;
    std::string name;
    for (const char* chosen : {"/tmp/a.blo", "/tmp/b.blo", "/tmp/a.blo"}) {
        runner.answer = chosen;
        runner.runs = 0;
        ASSERT_TRUE(OpenBlocksFileDialog(name));
        EXPECT_EQ(name, chosen);
    }
    runner.answer.clear();
    runner.runs = 0;
    EXPECT_FALSE(OpenBlocksFileDialog(name));
    EXPECT_EQ(runner.history, (std::vector<std::string>{"/tmp/a.blo", "/tmp/b.blo"}));
    EXPECT_EQ(name, "/tmp/a.blo");
}

}  // namespace

// A dialog given no folder of its own starts in the folder of the project open, or in the user's
// home while the project has no name; never in the program's working folder. A name with a
// folder starts there.
TEST(FileKindDialogs, ADialogGivenNoFolderStartsInTheProjectsFolderElseInTheHome)
{
    namespace fs = std::filesystem;
    const std::string project = TempPath("dialog-start"), other = TempPath("dialog-start-other");
    for (const std::string& d : {project, other}) {
        fs::remove_all(d);
        fs::create_directories(d);
    }
    const std::string home = GetEnvironmentVariable("HOME");
    ASSERT_FALSE(fs::equivalent(fs::current_path(), home)) << "the working folder must not pass for the home";
    TDane* const savedDocument = ProjectDocument;
    std::vector<std::string> started;
    SetFileDialogRunner([&](TOpenDialog& d) {
        started.push_back(d.InitialDir);
        return false;
    });
    {
        TDane document;
        ProjectDocument = &document;
        const struct {
            const char* What;
            bool (*Entry)(std::string&);
            bool Named;
            std::string Name;
            std::string Folder;
        } cases[] = {
            {"print into a file", &TPrintData::ExecutePrintFileDialog, true, "", project},
            {"plot into a file", &TCustomPicturePlotData::ExecutePlotFileDialog, true, "", project},
            {"open a project", OpenDataFileDialog, true, "house.grd", project},
            {"save an untitled project", SaveDataFileDialog, false, "*.GRD", home},
            {"plot an untitled project into a file", &TCustomPicturePlotData::ExecutePlotFileDialog, false, "", home},
            {"a name in a folder", SaveDwgFileDialog, true, other + "/plan.dxf", other},
        };
        for (const auto& c : cases) {
            document.Untitled = !c.Named;
            document.SetFileName(c.Named ? project + "/house.grd" : "Безымянный.grd");
            started.clear();
            std::string name = c.Name;
            EXPECT_FALSE(c.Entry(name)) << c.What;
            ASSERT_FALSE(started.empty()) << c.What;
            ASSERT_TRUE(DirectoryExists(started.front())) << c.What << ": \"" << started.front() << "\"";
            EXPECT_TRUE(fs::equivalent(started.front(), c.Folder)) << c.What << ": " << started.front();
        }
    }
    SetFileDialogRunner(nullptr);
    ProjectDocument = savedDocument;
}
