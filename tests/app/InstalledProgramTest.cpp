// What the program tells the user about files it cannot read: the program as built, copied into a
// folder of its own as an installation would put it and started in silent mode (its log holds the
// reports), and a project damaged in place after place.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/MainWindowFixture.h"
#include "common/TestUtil.h"
#include "model/Dane.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Copies the program and its string tables into folder, starts it with the silent switch and a
// project that is not there, and ends it once its log holds the first paint's report of that
// project or after the time-out; answers the log in UTF-8.
std::string RunInstalledProgram(const std::string& folder, int timeoutMs)
{
    const fs::path bin = fs::path(HV_BUILD_DIR) / "bin";
    fs::copy_file(bin / "hv", fs::path(folder) / "hv", fs::copy_options::overwrite_existing);
    fs::copy(bin / "strings", fs::path(folder) / "strings",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const std::string program = folder + "/hv";
    const std::string log = folder + "/run.log";
    std::string logArg = "/S:" + log;
    std::string project = folder + "/none.grd";
    char* argv[] = {const_cast<char*>(program.c_str()), logArg.data(), project.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return {};
    const auto text = [&] { return AnsiToUtf8(ReadAll(log)); };
    const bool painted = WaitFor(
        [&] {
            if (::waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = 0;
                return true;
            }
            return text().find("Считывание данных:") != std::string::npos;
        },
        timeoutMs);
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    EXPECT_TRUE(painted) << "the program did not reach its first paint";
    return text();
}

TEST(InstalledProgram, FilesItCannotReadAreReportedInRussianNamingTheFile)
{
    const std::string folder = TempPath("installed");
    const std::string catalogs = folder + "/Dane katalogowe Hv/";
    ForceDirectories(catalogs);
    // Beside catalogs that are missing: one that is damaged and one that is a folder.
    WriteFileAtomic(catalogs + "Pompy.pum", "no catalog at all");
    ForceDirectories(catalogs + "Global.dzt");
    const std::string log = RunInstalledProgram(folder, 120000);

    const auto missing = [&](const std::string& name) {
        return "Загрузка каталожных данных из файла " + catalogs + name + ". Не удается открыть файл \"" + catalogs +
               name + "\". Файл или папка не найдены.";
    };
    const struct {
        const char* What;
        std::string Text;
    } reports[] = {
        {"a missing catalog", missing("Zasobniki CWU.hwt")},
        {"a missing cubic-spline catalog", missing("Katalog_Krzywych_Sklejanych.spl")},
        {"a folder in place of a catalog",
         "Загрузка каталожных данных из файла " + catalogs + "Global.dzt. Не удается открыть файл \"" + catalogs +
             "Global.dzt\". Указанное имя принадлежит папке."},
        {"a damaged catalog", "Загрузка каталожных данных из файла " + catalogs + "Pompy.pum. Неверная версия файла"},
        {"a missing block catalog",
         "Считывание каталожных данных : Не удается открыть файл \"" + catalogs + "BLOKI10.BLO\". Файл или папка не найдены."},
    };
    for (const auto& r : reports) EXPECT_NE(log.find(r.Text), std::string::npos) << r.What << "\n" << log;
    // The flat stations' curves the missing catalog would bring are named where a variant needs
    // them, not at start.
    EXPECT_EQ(log.find("Кривая интерполяции"), std::string::npos) << log;

    // Not a word of English: once the file names, the codes looked up and the program's name
    // are taken out, no line holds a run of small Latin letters.
    const std::string quotedFolder = std::regex_replace(folder, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
    const std::regex names(R"re("?()re" + quotedFolder + R"re(|/S:)[^"]*?\.[A-Za-z~]+"?)re");
    size_t lines = 0;
    for (size_t at = 0; at < log.size();) {
        const size_t end = std::min(log.find('\n', at), log.size());
        std::string line = log.substr(at, end - at);
        at = end + 1;
        ++lines;
        line = std::regex_replace(line, names, "");
        line = std::regex_replace(line, std::regex("Talden H\\.V\\."), "");
        EXPECT_FALSE(std::regex_search(line, std::regex("[a-z]{3,}"))) << line;
    }
    EXPECT_GT(lines, 10u);
}

// A project damaged anywhere: whatever the reader trips over, the report names the file and
// speaks Russian.
TEST(InstalledProgram, ReportsOfADamagedProjectNameItInRussian)
{
    const std::string whole = ReadAll(WriteProject("whole.grd"));
    const std::string damaged = TempPath("damaged.grd");
    TDane* current = ProjectDocument;
    int reports = 0;
    for (size_t at = 112; at + 8 < whole.size(); at += 293) {
        std::string bytes = whole;
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + 8), '\xFF');
        WriteFileAtomic(damaged, bytes);
        const size_t logStart = SilentLogText().size();
        { TDane project(TDane::TLoadFromFile{}, damaged, true); }
        std::string report = SilentLogText().substr(logStart);
        if (report.empty()) continue;
        ++reports;
        EXPECT_NE(report.find(damaged), std::string::npos) << "damage at " << at << ": " << report;
        for (size_t p; (p = report.find(damaged)) != std::string::npos;) report.erase(p, damaged.size());
        EXPECT_FALSE(std::regex_search(report, std::regex("[a-z]{3,}"))) << "damage at " << at << ": " << report;
    }
    ProjectDocument = current;
    EXPECT_GT(reports, 10);
}

}  // namespace
