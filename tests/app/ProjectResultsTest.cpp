// The results of a calculation belong to their project, through the main window's commands: the
// sample flat calculated with F9 in the calculation window, then another project opened or a new
// one made (the result tables, drawings, previews and the transfer into the data then work on the
// new project's files); F9 whose save fails (another copy saved the file, a full disk) ends at once
// and leaves the last run's files; and damaged results and errors files are said to be damaged by
// the commands that read them.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "app/Fmain.h"
#include "app/Fmainadd.h"
#include "app/MainResultTables.h"
#include "app/MainWindowFixture.h"
#include "calc/CalcCommand.h"
#include "calc/ErrList16.h"
#include "calc/FCalcDlg.h"
#include "calc/FListaBledow.h"
#include "common/CheckedGeneralData.h"
#include "common/EmptyDrawingCalc.h"
#include "common/TestUtil.h"
#include "foundation/Errors16.h"
#include "foundation/MsgBox.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/Wyniki.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "tables/Tab16.h"

namespace fs = std::filesystem;

namespace {

constexpr int PipesTag = 1009;

// A copy of the sample flat in a folder of its own.
std::string SampleFlat(const std::string& folder)
{
    const std::string dir = TempPath(folder);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string name = dir + "/five-radiators.grd";
    fs::copy_file(TestDataPath("flat/five-radiators.grd"), name);
    return name;
}

// A project of an empty drawing in a folder of its own, calculated when asked (its results hold
// no pipes).
std::string EmptyProject(const std::string& folder, bool calculate)
{
    const std::string dir = TempPath(folder);
    fs::remove_all(dir);
    fs::create_directories(dir);
    TDane* before = ProjectDocument;
    const std::string name = dir + "/empty.grd";
    {
        TDane d;
        d.SetFileName(name);
        SetCheckedGeneralData(d);
        EXPECT_TRUE(d.SaveProject());
        TEmptyDrawingCalcReporter reporter;
        if (calculate) { EXPECT_NE(CalculateProject(d, reporter), roNotStarted); }
    }
    ProjectDocument = before;
    return name;
}

// Runs the act with the boxes it shows answered in turn by the codes (the last one for any further
// box), the program's own boxes and the system's alike: their texts.
std::vector<std::string> Boxes(const std::vector<int>& codes, const std::function<void()>& act)
{
    std::vector<std::string> system;
    SetSystemMessageBoxHandler([&](const std::string& text, const std::string&, uint32_t) {
        system.push_back(text);
        return codes[std::min(system.size(), codes.size()) - 1];
    });
    std::vector<std::string> shown;
    try {
        shown = AnswerMessageBoxesInTurn(codes, act);
    } catch (...) {
        SetSystemMessageBoxHandler(nullptr);
        throw;
    }
    SetSystemMessageBoxHandler(nullptr);
    shown.insert(shown.end(), system.begin(), system.end());
    return shown;
}

// What one run of F9 did: the texts of the boxes it showed, answered in turn with the codes, and
// whether its window had to be closed by the watch (it stayed open with nothing running).
struct TF9Run {
    std::vector<std::string> Boxes;
    bool StayedOpen = false;
};

TF9Run PressF9(TF_MainForm& form, const std::vector<int>& codes)
{
    TF9Run run;
    TTimer watch(nullptr);
    watch.SetInterval(60000);
    watch.OnTimer = [&](TObject*) {
        watch.SetEnabled(false);
        // The run's window among the open ones.
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (auto* dialog = dynamic_cast<TFCalcDlg*>(Screen->Forms(i))) {
                run.StayedOpen = true;
                dialog->Btn_AbortCalc->Click();
                return;
            }
    };
    watch.SetEnabled(true);
    run.Boxes = Boxes(codes, [&] { EXPECT_TRUE(form.IsShortCut(VK_F9, 0)); });
    return run;
}

// The texts of the boxes a menu item's command showed, each answered with OK.
std::vector<std::string> MenuBoxes(TF_MainForm& form, const char* item)
{
    return Boxes({mbrOk}, [&] { form.MenuItem(item)->Click(); });
}

bool ResultWindowOpen(TF_MainForm& form)
{
    for (TCustomForm* c : form.Children())
        if (TF_MainForm::IsResultWindow(c)) return true;
    return false;
}

// The lines the pipes table shows.
int32_t PipeLines() { return MainResultTables ? MainResultTables->TD_WPrz->GetCount() : -1; }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Names the small disk to the F9 run on a full disk, in the process started for it alone.
constexpr const char* FullDiskVariable = "HV_TEST_F9_FULL_DISK";
constexpr const char* FullDiskRun = "ProjectResults.F9OnAFullDiskInAProcessOfItsOwn";
// Time enough for the start and two runs, on a loaded machine.
constexpr unsigned FullDiskSeconds = 300;

// A folder outside this process's private one, so that an ordinary user reaches it.
std::string SharedFolder(const std::string& name)
{
    std::string tmpl = fs::temp_directory_path().string() + "/hvresults-" + name + "-XXXXXX";
    if (!::mkdtemp(tmpl.data())) return {};
    ::chmod(tmpl.c_str(), 0755);
    return tmpl;
}

std::set<std::string> Listing(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

}  // namespace

// Results shown for one project go when another takes its place: the next project's result
// commands read its own files (its pipes, not the first project's) or say that it has none, and
// the transfer into the data does not run on the first project's results.
TEST(ProjectResults, TheResultsShownGoWithTheirProject)
{
    const std::string flat = SampleFlat("results-flat");
    const std::string bare = EmptyProject("results-bare", false);
    const std::string calculated = EmptyProject("results-calculated", true);
    const std::string broken = TempPath("results-broken.grd");
    WriteFileAtomic(broken, "G_HV-DAT3.80 not a project");
    TMainWindow w({flat});
    ASSERT_EQ(ProjectDocument->FileName(), flat);
    const TF9Run first = PressF9(*w.form, {mbrNo});
    EXPECT_FALSE(first.StayedOpen);
    ASSERT_TRUE(FileExists(ResultsFileNameOf(flat)));

    struct {
        const char* Label;
        std::function<void()> Replace;
        bool HasResults;
    } cases[] = {
        {"another project without results", [&] { w.form->OpenProject(bare, true); }, false},
        {"a new project", [&] { w.form->NewProject(); }, false},
        {"a project that cannot be read",
         [&] { Boxes({mbrOk}, [&] { w.form->OpenProject(broken, true); }); }, false},
        {"another project with results of its own", [&] { w.form->OpenProject(calculated, true); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        // The flat's results on the screen: its pipes in their window.
        ASSERT_TRUE(w.form->OpenProject(flat, true));
        EXPECT_TRUE(MenuBoxes(*w.form, "ResPrz").empty());
        ASSERT_NE(w.form->FindChild(PipesTag), nullptr);
        const int32_t flatPipes = PipeLines();
        ASSERT_GT(flatPipes, 0);

        c.Replace();
        EXPECT_FALSE(ResultWindowOpen(*w.form)) << "the flat's result windows closed";
        EXPECT_EQ(Wyniki, nullptr);
        const std::string results = ResultsFileNameOf(ProjectDocument->FileName());
        if (c.HasResults) {
            EXPECT_TRUE(MenuBoxes(*w.form, "ResPrz").empty());
            ASSERT_NE(w.form->FindChild(PipesTag), nullptr);
            EXPECT_EQ(PipeLines(), 0) << "the pipes of the project opened, which has none";
            continue;
        }
        for (const char* item : {"ResPrz", "ResRozw", "File_PrintPreviev", "M_ResToData"}) {
            SCOPED_TRACE(item);
            const auto boxes = MenuBoxes(*w.form, item);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_TRUE(Contains(boxes[0], "Нет файла '" + results + "'")) << boxes[0];
            EXPECT_FALSE(ResultWindowOpen(*w.form));
        }
        EXPECT_EQ(PipeLines(), 0);
    }
}

// F9 first saves the project. When that save fails the run ends there: its window closes, the
// save's own message is the only one (no question about errors), and the results and errors of
// the last run stay. Asked whether to save under another name because another copy of the program
// saved the file, Да opens the save dialog as the save command does. (A full disk: the test below.)
TEST(ProjectResults, F9WhoseSaveFailsEndsAndKeepsTheLastRun)
{
    const std::string flat = SampleFlat("results-save");
    TMainWindow w({flat});
    ASSERT_FALSE(PressF9(*w.form, {mbrNo}).StayedOpen);
    const std::string results = ResultsFileNameOf(flat), errors = ErrorsFileNameOf(flat);
    const std::string oldResults = ReadAll(results), oldErrors = ReadAll(errors);
    ASSERT_FALSE(oldResults.empty());
    ASSERT_FALSE(oldErrors.empty());
    const std::string theirs = ReadAll(flat) + std::string(16, '\0');

    struct {
        const char* Label;
        int Answer;
        int SaveDialogs;
    } cases[] = {{"box closed", mbrClose, 0}, {"save under another name", mbrYes, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        // The other copy saved the file after this one read it.
        WriteFileAtomic(flat, theirs);
        ProjectDocument->General->ProjectName = "Mine";
        ProjectDocument->General->Modified = true;
        int dialogs = 0;
        // The save dialog opens and is cancelled.
        SetFileDialogRunner([&](TOpenDialog& d) {
            ++dialogs;
            d.DoFolderChange();
            return false;
        });
        const TF9Run run = PressF9(*w.form, {c.Answer, mbrNo});
        SetFileDialogRunner(nullptr);
        EXPECT_FALSE(run.StayedOpen);
        ASSERT_EQ(run.Boxes.size(), 1u) << "the save's question alone";
        EXPECT_TRUE(Contains(run.Boxes[0], flat)) << run.Boxes[0];
        EXPECT_EQ(dialogs, c.SaveDialogs);
        EXPECT_EQ(ReadAll(flat), theirs);
        EXPECT_EQ(ReadAll(results), oldResults);
        EXPECT_EQ(ReadAll(errors), oldErrors);
        EXPECT_TRUE(ProjectDocument->IsModified());
        EXPECT_TRUE(LoadResults()) << "the last run's results are still there";
    }
}

// F9 on a full disk, as an ordinary user: the save before the run says that the disk is full and
// names the project, the calculation window closes, no question about errors comes, and the last
// run's results and errors stay with the project as it was saved. The program runs in a process
// of its own, started afresh on a small disk of its own: a window cannot be made in a forked copy
// of this process, whose toolkit threads did not come along.
TEST(ProjectResults, F9OnAFullDiskEndsAndKeepsTheLastRun)
{
    const std::string shared = SharedFolder("full-disk");
    ASSERT_FALSE(shared.empty());
    // The process started makes its home folders in "home", which is the ordinary user's.
    const std::string disk = shared + "/disk", home = shared + "/home", report = home + "/report.json";
    fs::create_directories(disk);
    fs::create_directories(home);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(home.c_str(), 65534, 65534), 0);
    }
    const std::string program = fs::read_symlink("/proc/self/exe").string();
    const std::string sample = TestDataPath("flat/five-radiators.grd");
    const int status = RunWithSmallDisk(disk, 1024, [&] {
        if (!BecomeOrdinaryUser()) return SkipStatus;
        std::error_code ec;
        fs::copy_file(sample, disk + "/five-radiators.grd", ec);
        if (ec) return 97;
        ::setenv(FullDiskVariable, disk.c_str(), 1);
        ::setenv("TMPDIR", home.c_str(), 1);
        // The one test runs whole, not a shard of it.
        ::unsetenv("GTEST_TOTAL_SHARDS");
        ::unsetenv("GTEST_SHARD_INDEX");
        // A run that hangs ends.
        ::alarm(FullDiskSeconds);
        const std::string filter = std::string("--gtest_filter=") + FullDiskRun;
        const std::string output = "--gtest_output=json:" + report;
        ::execl(program.c_str(), program.c_str(), filter.c_str(), output.c_str(), "--gtest_brief=1",
                static_cast<char*>(nullptr));
        return 98;
    });
    const std::string ran = ReadAll(report);
    fs::remove_all(shared);
    if (status == SkipStatus) GTEST_SKIP() << "no small disk could be mounted for an ordinary user";
    EXPECT_NE(status, 128 + SIGALRM) << "the run on the full disk did not end in " << FullDiskSeconds << " s";
    EXPECT_EQ(status, 0) << "the run on the full disk failed: its output is above";
    EXPECT_TRUE(Contains(ran, "\"result\": \"COMPLETED\"")) << "the run on the full disk did not run:\n" << ran;
}

// The run of the test above, in the process it started as an ordinary user on a small disk that
// holds a copy of the sample flat.
TEST(ProjectResults, F9OnAFullDiskInAProcessOfItsOwn)
{
    const char* disk = std::getenv(FullDiskVariable);
    if (!disk) GTEST_SKIP() << "run by ProjectResults.F9OnAFullDiskEndsAndKeepsTheLastRun";
    ASSERT_NE(::geteuid(), 0u) << "an ordinary user";
    struct statvfs space {};
    ASSERT_EQ(::statvfs(disk, &space), 0);
    ASSERT_LT(space.f_blocks * space.f_frsize, 16u << 20) << "only a small disk of its own is filled";
    const std::string flat = std::string(disk) + "/five-radiators.grd";
    TMainWindow w({flat});
    ASSERT_FALSE(PressF9(*w.form, {mbrNo}).StayedOpen);
    const std::string results = ResultsFileNameOf(flat), errors = ErrorsFileNameOf(flat);
    const std::string oldResults = ReadAll(results), oldErrors = ReadAll(errors), saved = ReadAll(flat);
    ASSERT_FALSE(oldResults.empty());
    ASSERT_FALSE(oldErrors.empty());
    ASSERT_FALSE(saved.empty());

    ProjectDocument->General->ProjectName = "Mine";
    ProjectDocument->General->Modified = true;
    FillDisk(disk);
    const std::set<std::string> files = Listing(disk);
    ASSERT_EQ(files.count("filler"), 1u);
    // No to any question: the errors list would be a window more.
    const TF9Run run = PressF9(*w.form, {mbrNo});
    EXPECT_FALSE(run.StayedOpen) << "the calculation window stayed open";
    const std::vector<std::string> told = {"Не удается записать файл \"" + flat + "\". Недостаточно места на диске."};
    EXPECT_EQ(run.Boxes, told) << "the save's message alone";
    // Compared whole, not printed: they are binary.
    EXPECT_TRUE(ReadAll(flat) == saved) << "the project as it was saved";
    EXPECT_TRUE(ReadAll(results) == oldResults) << "the last run's results";
    EXPECT_TRUE(ReadAll(errors) == oldErrors) << "the last run's errors";
    EXPECT_EQ(Listing(disk), files) << "nothing left behind";
    EXPECT_TRUE(ProjectDocument->IsModified());
    EXPECT_TRUE(LoadResults()) << "the last run's results are still there";
}

// Results and errors files that are there but damaged are said to be damaged, named, with the
// advice to calculate again; "no file" and "no errors" are said only when they hold.
TEST(ProjectResults, DamagedResultsAndErrorsFilesAreToldAsDamaged)
{
    const std::string flat = SampleFlat("results-damaged");
    TMainWindow w({flat});
    ASSERT_FALSE(PressF9(*w.form, {mbrNo}).StayedOpen);
    const std::string results = ResultsFileNameOf(flat), errors = ErrorsFileNameOf(flat);
    const std::string whole = ReadAll(results);
    ASSERT_GT(whole.size(), 4000u);
    std::string noise(6000, '\0');
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) % 251);

    struct {
        const char* Label;
        std::string Bytes;
        bool Missing;
    } damaged[] = {{"cut to 4000 bytes", whole.substr(0, 4000), false},
                   {"random bytes", noise, false},
                   {"no file", {}, true}};
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.Label);
        if (c.Missing)
            fs::remove(results);
        else
            WriteFileAtomic(results, c.Bytes);
        // Opened again, as the designer would after the file changed.
        ASSERT_TRUE(w.form->OpenProject(flat, true));
        for (const char* item : {"ResPrz", "ResRozw"}) {
            SCOPED_TRACE(item);
            const auto boxes = MenuBoxes(*w.form, item);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_TRUE(Contains(boxes[0], results)) << boxes[0];
            EXPECT_EQ(Contains(boxes[0], "поврежден"), !c.Missing) << boxes[0];
            EXPECT_EQ(Contains(boxes[0], "Нет файла"), c.Missing) << boxes[0];
            EXPECT_TRUE(Contains(boxes[0], "расчеты")) << boxes[0];
        }
    }

    // The errors file: a run's warning, then that file cut short and other damage.
    SetErrorsMode(ErrorsCalculationMode);
    Errors16().OpenFile(errors);
    Errors16().AddMessage(60117);
    Errors16().CloseFile();
    SetErrorsMode(0);
    const std::string warned = ReadAll(errors);
    ASSERT_EQ(warned.size(), 12u + 245u);
    struct {
        const char* Label;
        std::string Bytes;
        bool Missing;
        uint16_t Message;
    } lists[] = {{"one warning", warned, false, 60117},
                 {"cut short", warned.substr(0, 100), false, 50811},
                 {"random bytes", noise.substr(0, 500), false, 50811},
                 {"whole without errors", warned.substr(0, 12), false, 50665},
                 {"no file", {}, true, 50664}};
    for (const auto& c : lists) {
        SCOPED_TRACE(c.Label);
        if (c.Missing)
            fs::remove(errors);
        else
            WriteFileAtomic(errors, c.Bytes);
        EXPECT_TRUE(MenuBoxes(*w.form, "ResErrorsList").empty());
        auto* list = dynamic_cast<TFListaBledow*>(w.form->FindChild(1006));
        ASSERT_NE(list, nullptr);
        TErrListData16& data = *list->EL_ListaBledow->GetErrListData();
        ASSERT_EQ(data.Count, 1);
        EXPECT_EQ(data.EntryMessage(0), c.Message);
        const std::string text = data.EntryText(0);
        if (c.Message == 50811) {
            EXPECT_TRUE(Contains(text, errors)) << text;
            EXPECT_TRUE(Contains(text, "поврежден")) << text;
        }
    }
}

// F9 minimises the windows while it runs and brings every one back: with the data drawings and
// the result drawings open, the one underneath stayed an icon.
TEST(ProjectResults, F9BringsBackEveryWindowItMinimised)
{
    const std::string flat = SampleFlat("results-windows");
    TMainWindow w({flat});
    w.form->SetBounds(0, 0, 1400, 900);
    ASSERT_FALSE(PressF9(*w.form, {mbrNo}).StayedOpen);
    ASSERT_TRUE(MenuBoxes(*w.form, "ResRozw").empty());
    Pause(300);
    std::vector<std::pair<std::string, TWindowState>> before;
    for (TCustomForm* c : w.form->Children()) before.emplace_back(c->GetCaption(), c->GetWindowState());
    ASSERT_EQ(before.size(), 2u) << "the data drawings and the result drawings";
    for (const auto& [caption, state] : before) {
        EXPECT_EQ(state, wsNormal) << caption;
    }
    ASSERT_FALSE(PressF9(*w.form, {mbrNo}).StayedOpen);
    Pause(300);
    std::vector<std::pair<std::string, TWindowState>> after;
    for (TCustomForm* c : w.form->Children()) after.emplace_back(c->GetCaption(), c->GetWindowState());
    EXPECT_EQ(after, before);
}
