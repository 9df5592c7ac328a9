// A fresh start over the catalogs the build makes: the start-up, the main window included,
// reports no catalog it could not find or read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "app/Fmain.h"
#include "app/StartProgram.h"
#include "catalog16/CatalogFolders.h"
#include "catalog16/DaneKat.h"
#include "catalogs/DMCatBCMat.h"
#include "catalogs/DMCatPipes.h"
#include "common/TestUtil.h"
#include "datafw/CustomCat.h"
#include "platform/rtl/Files.h"

namespace {

// The catalogs another part of the starter set brings: their messages are left out until those
// files are made with the others. Empty once every part is in.
const std::vector<std::string> CatalogsMadeElsewhere = {};

bool Names(const std::string& Line, const std::vector<std::string>& Names)
{
    for (const std::string& name : Names)
        if (Line.find(name) != std::string::npos) return true;
    return false;
}

// Starts the program as its entry point does; ends the process with 0 when the log of the
// start holds no message but those left out above (the others go to the error stream).
[[noreturn]] void StartAndCheckTheLog()
{
    TF_MainForm* form = StartProgram();
    bool clean = form != nullptr && DaneKat != nullptr;
    std::istringstream log(SilentLogText());
    for (std::string line; std::getline(log, line);) {
        if (line.empty() || Names(line, CatalogsMadeElsewhere)) continue;
        std::cerr << line << '\n';
        clean = false;
    }
    std::_Exit(clean ? 0 : 1);
}

// The checks of a start in a death test's child: each one that does not hold is named on the
// error stream.
struct TStartChecks {
    bool Ok = true;
    void operator()(bool holds, const char* what)
    {
        if (!holds) std::cerr << "not so: " << what << '\n';
        Ok = Ok && holds;
    }
};

// Starts the program as its entry point does; ends the process with 1 unless it started.
TStartChecks StartOrExit()
{
    TStartChecks check;
    TF_MainForm* form = StartProgram();
    check(form != nullptr && DaneKat != nullptr, "started");
    if (!check.Ok) std::_Exit(1);
    return check;
}

// The program's catalog file of the name, cut in half, written as the file To.
void WriteCutCatalog(const std::string& name, const std::string& to)
{
    const std::string whole = ReadAll(FileInFolder(CatalogDataFolder(), name));
    WriteFileAtomic(to, whole.substr(0, whole.size() / 2));
}

}  // namespace

TEST(CatalogStartUpDeathTest, AFreshStartReportsNoMissingCatalog)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::setenv("HV_TEST_NO_STARTUP", "1", 1);
    EXPECT_EXIT(StartAndCheckTheLog(), testing::ExitedWithCode(0), "");
    ::unsetenv("HV_TEST_NO_STARTUP");
}

namespace {

// Starts the program with the user's own pipes, radiators and materials catalogs cut in half
// (both materials catalogs: the building materials' and the one the materials window shows):
// each is refused, the program's catalog of the name is read instead, and the user is told once
// per file; nothing else is said. Ends the process with 0 when all that holds.
[[noreturn]] void StartOnCutUserCatalogs()
{
    const std::string user = UserCatalogDataFolder();
    ForceDirectories(user);
    const std::vector<std::string> names = {"Rury.rur", "GRZEJNIK.GRZ", "Materialy_Lambda.mla", "MatLam.MLA"};
    for (const std::string& name : names) WriteCutCatalog(name, user + name);
    TStartChecks check = StartOrExit();
    // The catalogs read are the program's: as many pipe series and radiators as its files list.
    const std::string copy = IncludeTrailingPathDelimiter(TempPath("program-catalogs"));
    ForceDirectories(copy);
    for (const char* name : {"Rury.rur", "GRZEJNIK.GRZ", "MatLam.MLA", "MatR.MR", "PRODUC.PRO"})
        WriteFileAtomic(copy + name, ReadAll(FileInFolder(CatalogDataFolder(), name)));
    TDaneKat own(copy);
    own.OpenFiles();
    // The materials window lists the program's materials, all of them.
    check(DaneKat->KatMatLam->GetCount() == own.KatMatLam->GetCount() && own.KatMatLam->GetCount() > 3,
          "all the program's materials in the materials window's catalog");
    const TIndKatItem* lastPipe = own.PipeIndex->Entry(own.PipeIndex->GetCount() - 1);
    const TIndKatItem* lastRadiator = own.RadiatorIndex->Entry(own.RadiatorIndex->GetCount() - 1);
    check(DaneKat->FindPipe(lastPipe->GetSymbol()) != nullptr, "the last pipe series of the program's catalog");
    check(DaneKat->RadiatorIndex->GetCount() == own.RadiatorIndex->GetCount() &&
              DaneKat->RadiatorIndex->FindBySymbol(lastRadiator->GetSymbol()) != nullptr,
          "all the program's radiators");
    check(DM_CatPipes != nullptr && DM_CatPipes->IndCat()->FindBySymbol(lastPipe->GetSymbol(), false) != nullptr,
          "the pipes window's catalog");
    DM_CatBCMat->EnsureLoaded();
    check(DM_CatBCMat->FindBySymbol("BET2400") != nullptr, "a material of the program's catalog");
    // Read again (a project opened, a calculation): not told again.
    DaneKat->OpenFiles();
    const std::string log = SilentLogText();
    for (const std::string& name : names) {
        const std::string told = "Файл каталога \"" + user + name + "\" поврежден";
        size_t times = 0;
        for (size_t at = log.find(told); at != std::string::npos; at = log.find(told, at + 1)) ++times;
        if (times != 1) std::cerr << name << " told " << times << " times\n";
        check(times == 1, "told once");
    }
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        // The copy holds only the files the comparison needs.
        if (line.empty() || line.find("Файл каталога \"" + user) != std::string::npos || line.find(copy) != std::string::npos)
            continue;
        std::cerr << line << '\n';
        check.Ok = false;
    }
    std::_Exit(check.Ok ? 0 : 1);
}

}  // namespace

TEST(CatalogStartUpDeathTest, CutUserCatalogsGiveWayToTheProgramsOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::setenv("HV_TEST_NO_STARTUP", "1", 1);
    EXPECT_EXIT(StartOnCutUserCatalogs(), testing::ExitedWithCode(0), "");
    ::unsetenv("HV_TEST_NO_STARTUP");
}

namespace {

// Everything below the test's home folder becomes the ordinary user's, so that the start-up as
// that user reaches its settings, data folders and log as a user reaches his own.
void GiveTheHomeToTheOrdinaryUser()
{
    if (::geteuid() != 0) return;
    const std::string home = std::getenv("HOME");
    std::error_code ec;
    ::chown(home.c_str(), 65534, 65534);
    for (const auto& e : std::filesystem::recursive_directory_iterator(home, ec))
        ::lchown(e.path().c_str(), 65534, 65534);
}

// Starts the program as an ordinary user whose catalog folder cannot be used: unreadable, or a
// file in its place. The program starts on its own catalogs, and the user is told once which
// folder cannot be used and why. Ends the process with 0 when all that holds.
[[noreturn]] void StartWithAnUnusableUserCatalogFolder(bool fileInItsPlace)
{
    const std::string user = UserCatalogDataFolder();
    const std::string folder = ExcludeTrailingPathDelimiter(user);
    GiveTheHomeToTheOrdinaryUser();
    if (!BecomeOrdinaryUser()) std::_Exit(2);
    if (fileInItsPlace) {
        ForceDirectories(ExtractFileDir(folder));
        WriteFileAtomic(folder, "a file where the user's catalogs belong");
    } else {
        ForceDirectories(user);
        // A cut pipes catalog of the user's that must not be reached.
        WriteCutCatalog("Rury.rur", user + "Rury.rur");
        ::chmod(folder.c_str(), 0);
    }
    TStartChecks check = StartOrExit();
    check(DaneKat->PipeIndex->GetCount() > 0 && DM_CatPipes != nullptr && DM_CatPipes->IndCat()->GetCount() > 0,
          "the program's pipes");
    DM_CatBCMat->EnsureLoaded();
    check(DM_CatBCMat->FindBySymbol("BET2400") != nullptr, "the program's materials");
    const std::string told = "Не удается использовать папку \"" + user + "\". " +
                             (fileInItsPlace ? "На ее месте находится файл." : "Отказано в доступе.") +
                             " Программа работает с каталогами из своей папки \"" + CatalogDataFolder() + "\".";
    std::istringstream lines(SilentLogText());
    int toldTimes = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        if (line.find(told) != std::string::npos) {
            ++toldTimes;
            continue;
        }
        std::cerr << line << '\n';
        check.Ok = false;
    }
    check(toldTimes == 1, "told once");
    std::_Exit(check.Ok ? 0 : 1);
}

}  // namespace

TEST(CatalogStartUpDeathTest, AnUnusableUserCatalogFolderLeavesTheProgramsCatalogs)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::setenv("HV_TEST_NO_STARTUP", "1", 1);
    EXPECT_EXIT(StartWithAnUnusableUserCatalogFolder(false), testing::ExitedWithCode(0), "") << "unreadable";
    EXPECT_EXIT(StartWithAnUnusableUserCatalogFolder(true), testing::ExitedWithCode(0), "") << "a file in its place";
    ::unsetenv("HV_TEST_NO_STARTUP");
}
