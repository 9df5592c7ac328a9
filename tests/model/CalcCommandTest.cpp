// The calculation command's file and mode steps on a saved project: the run with the silent
// reporter, the errors and results files it leaves, a read-only results file, and what an
// exception of the run leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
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

namespace fs = std::filesystem;

namespace {

// The run of an empty project: no drawing to trace, so the connection check passes.
class TCmdEmptyDrawingCalc : public TCalcObject {
public:
    using TCalcObject::TCalcObject;
    bool CheckConnections() override { return true; }
};

void CmdRunSilently(TDane& d, bool saveFirst)
{
    TSilentCalcReporter reporter;
    TCmdEmptyDrawingCalc calc(d, reporter);
    calc.SaveFirst = saveFirst;
    calc.Tick();
}

// The document's run as the test says, noting the program mode it ran in.
class TCmdCalcReporter : public TSilentCalcReporter {
public:
    void Run(TCalcObject& calc) override
    {
        ++Runs;
        ModeSeen = ErrorsMode();
        Body(calc.Document);
    }
    std::function<void(TDane&)> Body;
    int Runs = 0;
    int ModeSeen = -1;
};

class CalcCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Reporter.Body = [](TDane& d) { CmdRunSilently(d, true); };
        // No form of the document opens while the command runs.
        FSaved = SetShellServices(nullptr);
        const std::string dir = TempPath("calc-command");
        fs::remove_all(dir);
        fs::create_directories(dir);
        ProjectFileName = dir + "/house.grd";
        SetCheckedGeneralData(Doc);
        ASSERT_TRUE(Doc.SaveProject());
    }
    void TearDown() override { SetShellServices(FSaved); }
    static std::string Project() { return ProjectFileName; }
    static std::string Results() { return ChangeFileExt(ProjectFileName, ".grr"); }
    static std::string ErrorsFile() { return ChangeFileExt(ProjectFileName, ".gre"); }

    TCmdCalcReporter Reporter;
    TDane Doc;

private:
    TShellServices* FSaved = nullptr;
};

TEST_F(CalcCommandTest, ASavedProjectIsCalculatedAndItsFilesReadBack)
{
    ASSERT_TRUE(CalculateProject(Doc, Reporter));
    EXPECT_EQ(Reporter.Runs, 1);
    EXPECT_EQ(Reporter.ModeSeen, ErrorsCalculationMode);
    EXPECT_EQ(ErrorsMode(), 0);
    EXPECT_EQ(Doc.RunOutcome, roFinished);
    EXPECT_EQ(ReadAll(Results()).substr(0, 12), "G_HV-RES3.80");
    EXPECT_EQ(ErrorsFileRecordCount(ErrorsFile()), 0);
    EXPECT_EQ(ReadAll(ErrorsFile()), "G_HV-ERR3.80");

    // An aborted run replaces the errors file with what it posted.
    Reporter.Body = [](TDane& d) {
        TSilentCalcReporter reporter;
        reporter.Abort = true;
        TCalcObject calc(d, reporter);
        calc.Tick();
    };
    ASSERT_TRUE(CalculateProject(Doc, Reporter));
    EXPECT_EQ(Doc.RunOutcome, roAborted);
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
        EXPECT_FALSE(CalculateProject(Doc, Reporter));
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
        Reporter.Body = [&](TDane& d) {
            CmdRunSilently(d, false);
            EXPECT_EQ(d.General->TemperatureDifference, -5) << "negated for the run";
            Errors16().AddMessage(60117);
            if (c.Throws) throw EInvalidOp("beyond the run");
        };
        if (c.Throws)
            EXPECT_THROW(CalculateProject(Doc, Reporter), EInvalidOp);
        else
            EXPECT_TRUE(CalculateProject(Doc, Reporter));
        EXPECT_EQ(ErrorsMode(), 0);
        EXPECT_EQ(Doc.General->TemperatureDifference, 5);
        EXPECT_EQ(ErrorsFileRecordCount(ErrorsFile()), 1) << "the file was closed and put in place";
        const size_t before = SilentLogText().size();
        Errors16().AddMessage(60117);
        EXPECT_NE(SilentLogText().find("насоса", before), std::string::npos) << "a later Add is a box again";
    }
}

// A run that starts by saving the project stops when the save fails: it leaves no results for a
// project that is not on disk, and the project keeps its changes.
TEST_F(CalcCommandTest, ARunWhoseSaveFailsStops)
{
    Doc.General->ProjectName = "Changed";
    Doc.General->Modified = true;
    const std::string before = ReadAll(Project());
    fs::permissions(Project(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const size_t mark = SilentLogText().size();
    CalculateProject(Doc, Reporter, true);
    fs::permissions(Project(), fs::perms::owner_write, fs::perm_options::add);
    const std::string log = SilentLogText().substr(mark);
    EXPECT_NE(log.find("невозможно записать"), std::string::npos) << log;
    EXPECT_NE(log.find(Project()), std::string::npos) << log;
    EXPECT_EQ(Reporter.Runs, 1);
    EXPECT_NE(Doc.RunOutcome, roFinished);
    EXPECT_FALSE(FileExists(Results()));
    EXPECT_EQ(ReadAll(Project()), before);
    EXPECT_TRUE(Doc.IsModified());
}

}  // namespace
