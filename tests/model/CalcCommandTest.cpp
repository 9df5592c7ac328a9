// The calculation command's file and mode steps on a saved project: the run with the silent
// reporter, the errors and results files it leaves, a read-only results file, a run that ends
// before it began (a failed save, a full disk, too many pipes), and what an exception of the run
// leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "calc/CalcCommand.h"
#include "calc/CalcRun.h"
#include "common/CheckedGeneralData.h"
#include "common/TestUtil.h"
#include "foundation/Errors16.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/ShellServices.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrTables.h"

namespace fs = std::filesystem;

namespace {

// The run of an empty project: no drawing to trace, so the connection check passes. Pipes, when
// set, is the count the guard sees.
class TCmdEmptyDrawingCalc : public TCalcObject {
public:
    using TCalcObject::TCalcObject;
    bool CheckConnections() override { return true; }
    int64_t PipeCount() const override { return Pipes >= 0 ? Pipes : TCalcObject::PipeCount(); }
    int64_t Pipes = -1;
};

// The command's run done by the stand-in above, with the command's start of the run; the command
// hears how it ended.
void CmdRunSilently(TCalcObject& given, bool saveFirst, int64_t pipes = -1)
{
    TSilentCalcReporter reporter;
    TCmdEmptyDrawingCalc calc(given.Document, reporter);
    calc.SaveFirst = saveFirst;
    calc.OnRunStart = given.OnRunStart;
    calc.Pipes = pipes;
    calc.Tick();
    given.Outcome = calc.Outcome;
}

// The document's run as the test says, noting the program mode it ended in.
class TCmdCalcReporter : public TSilentCalcReporter {
public:
    void Run(TCalcObject& calc) override
    {
        ++Runs;
        Body(calc);
        ModeSeen = ErrorsMode();
    }
    std::function<void(TCalcObject&)> Body;
    int Runs = 0;
    int ModeSeen = -1;
};

class CalcCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Reporter.Body = [](TCalcObject& c) { CmdRunSilently(c, true); };
        // No form of the document opens while the command runs.
        FSaved = SetShellServices(nullptr);
        const std::string dir = TempPath("calc-command");
        fs::remove_all(dir);
        fs::create_directories(dir);
        Doc.SetFileName(dir + "/house.grd");
        SetCheckedGeneralData(Doc);
        ASSERT_TRUE(Doc.SaveProject());
    }
    void TearDown() override { SetShellServices(FSaved); }
    std::string Project() const { return Doc.FileName(); }
    std::string Results() const { return ChangeFileExt(Doc.FileName(), ".grr"); }
    std::string ErrorsFile() const { return ChangeFileExt(Doc.FileName(), ".gre"); }

    TCmdCalcReporter Reporter;
    TDane Doc;

private:
    TShellServices* FSaved = nullptr;
};

TEST_F(CalcCommandTest, ASavedProjectIsCalculatedAndItsFilesReadBack)
{
    ASSERT_EQ(CalculateProject(Doc, Reporter), roFinished);
    EXPECT_EQ(Reporter.Runs, 1);
    EXPECT_EQ(Reporter.ModeSeen, ErrorsCalculationMode);
    EXPECT_EQ(ErrorsMode(), 0);
    EXPECT_EQ(ReadAll(Results()).substr(0, 12), "G_HV-RES3.80");
    EXPECT_EQ(ErrorsFileRecordCount(ErrorsFile()), 0);
    EXPECT_EQ(ReadAll(ErrorsFile()), "G_HV-ERR3.80");

    // An aborted run replaces the errors file with what it posted.
    Reporter.Body = [](TCalcObject& c) { c.Tick(); };
    Reporter.Abort = true;
    ASSERT_EQ(CalculateProject(Doc, Reporter), roAborted);
    ASSERT_EQ(ErrorsFileRecordCount(ErrorsFile()), 1);
    EXPECT_EQ(ReadErrorsFileRecord(ErrorsFile(), 0)->MessageId, 50663);
    EXPECT_FALSE(FileExists(Results())) << "the old results went before the run";
}

TEST_F(CalcCommandTest, AReadOnlyFileStopsTheCommandBeforeAnythingChanges)
{
    for (const std::string& file : {Results(), ErrorsFile()}) {
        SCOPED_TRACE(file);
        WriteFileAtomic(Results(), "old results");
        WriteFileAtomic(ErrorsFile(), "old errors");
        fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        const size_t before = SilentLogText().size();
        EXPECT_EQ(CalculateProject(Doc, Reporter), roNotStarted);
        const std::string log = SilentLogText().substr(before);
        EXPECT_NE(log.find("невозможно записать"), std::string::npos) << log;
        EXPECT_NE(log.find(file), std::string::npos) << log;
        EXPECT_EQ(Reporter.Runs, 0);
        EXPECT_EQ(ReadAll(Results()), "old results");
        EXPECT_EQ(ReadAll(ErrorsFile()), "old errors");
        fs::permissions(file, fs::perms::owner_all);
    }
}

TEST_F(CalcCommandTest, ARunEndsInEditingModeWithAPositiveDifference)
{
    struct {
        const char* Label;
        bool Throws;
    } cases[] = {{"cooling run", false}, {"cooling run that raises", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        Doc.General->SupplyTemperature = 7;
        Doc.General->TemperatureDifference = 5;
        Reporter.Body = [&](TCalcObject& calc) {
            CmdRunSilently(calc, false);
            EXPECT_EQ(calc.Document.General->TemperatureDifference, -5) << "negated for the run";
            Errors16().AddMessage(60117);
            if (c.Throws) throw EInvalidOp("beyond the run");
        };
        if (c.Throws)
            EXPECT_THROW(CalculateProject(Doc, Reporter), EInvalidOp);
        else
            EXPECT_NE(CalculateProject(Doc, Reporter), roNotStarted);
        EXPECT_EQ(ErrorsMode(), 0);
        EXPECT_EQ(Doc.General->TemperatureDifference, 5);
        EXPECT_EQ(ErrorsFileRecordCount(ErrorsFile()), 1) << "the file was closed and put in place";
        const size_t before = SilentLogText().size();
        Errors16().AddMessage(60117);
        EXPECT_NE(SilentLogText().find("насоса", before), std::string::npos) << "a later Add is a box again";
    }
}

// A run that ends before it began (its save failed, or the project has too many pipes) tells why
// once, and leaves the results and errors of the last run as they were: they still belong to
// the project on disk. A save that failed also leaves the project's changes.
TEST_F(CalcCommandTest, ARunThatEndsBeforeItBeganLeavesTheLastRunsFiles)
{
    ASSERT_EQ(CalculateProject(Doc, Reporter), roFinished);
    const std::string oldResults = ReadAll(Results()), oldErrors = ReadAll(ErrorsFile());
    const std::string before = ReadAll(Project());
    const auto Listing = [this] {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(fs::path(Project()).parent_path()))
            names.insert(e.path().filename().string());
        return names;
    };
    const std::set<std::string> files = Listing();
    struct {
        const char* Label;
        std::function<void(TCalcObject&)> Body;
        bool ReadOnlyProject;
        const char* Told;
    } cases[] = {
        {"save failed", [](TCalcObject& c) { CmdRunSilently(c, true); }, true, "невозможно записать"},
        {"too many pipes", [](TCalcObject& c) { CmdRunSilently(c, true, CalcMaxPipes + 1); }, false,
         "слишком много трубопроводов"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        Doc.General->ProjectName = "Changed";
        Doc.General->Modified = true;
        Reporter.Body = c.Body;
        if (c.ReadOnlyProject)
            fs::permissions(Project(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        const size_t mark = SilentLogText().size();
        EXPECT_EQ(CalculateProject(Doc, Reporter, true), roNotStarted);
        fs::permissions(Project(), fs::perms::owner_write, fs::perm_options::add);
        const std::string log = SilentLogText().substr(mark);
        EXPECT_NE(log.find(c.Told), std::string::npos) << log;
        EXPECT_EQ(Reporter.ModeSeen, 0) << "no errors file was opened";
        EXPECT_EQ(ReadAll(Results()), oldResults);
        EXPECT_EQ(ReadAll(ErrorsFile()), oldErrors);
        EXPECT_EQ(ReadAll(Project()), before);
        EXPECT_TRUE(Doc.IsModified());
        EXPECT_EQ(Listing(), files) << "nothing left behind";
    }
}

// On a full disk the save before the run says so, the run does not begin, and the last run's
// results and errors stay beside the project.
TEST_F(CalcCommandTest, OnAFullDiskTheRunEndsAtItsSave)
{
    ASSERT_EQ(CalculateProject(Doc, Reporter), roFinished);
    const std::string oldResults = ReadAll(Results()), oldErrors = ReadAll(ErrorsFile());
    const std::string disk = TempPath("calc-command-disk");
    fs::remove_all(disk);
    fs::create_directories(disk);
    const int status = RunWithSmallDisk(disk, 512, [&] {
        Doc.SetFileName(disk + "/house.grd");
        if (!Doc.SaveProject()) return 1;
        WriteFileAtomic(Results(), oldResults);
        WriteFileAtomic(ErrorsFile(), oldErrors);
        const std::string before = ReadAll(Project());
        Doc.General->ProjectName = "Changed";
        Doc.General->Modified = true;
        FillDisk(disk);
        const size_t mark = SilentLogText().size();
        // The program's own run, saving first.
        TSilentCalcReporter reporter;
        if (CalculateProject(Doc, reporter, true) != roNotStarted) return 2;
        const std::string log = SilentLogText().substr(mark);
        if (log.find(LoadStr(50757)) == std::string::npos || log.find(Project()) == std::string::npos) return 3;
        if (ReadAll(Results()) != oldResults || ReadAll(ErrorsFile()) != oldErrors) return 4;
        if (ReadAll(Project()) != before || !Doc.IsModified()) return 5;
        if (ErrorsMode() != 0) return 6;
        return 0;
    });
    if (status != SkipStatus) { EXPECT_EQ(status, 0); }
}

}  // namespace
