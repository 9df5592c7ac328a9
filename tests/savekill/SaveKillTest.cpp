// A project of about two megabytes saved again and again while the saving process is killed at
// random moments: the project file and its backup are whole at every moment, and the next save
// that runs to its end leaves no temporary file behind.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "common/TestUtil.h"
#include "drawing16/BasgrobjText.h"
#include "drawing16/Config.h"
#include "drawing16/Layer16.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "platform/rtl/Files.h"

namespace fs = std::filesystem;

namespace {

// As many kills as the time allows, up to 200: a sanitizer build saves several times slower.
constexpr int Kills = 200;
constexpr int LeastKills = 40;
constexpr auto KillTime = std::chrono::seconds(45);
constexpr size_t ProjectSize = 2 << 20;

// Saves the document under the name with the project name given; the file's bytes.
std::string SaveAs(TDane& doc, const std::string& name, const std::string& projectName)
{
    doc.SetFileName(name);
    doc.General->ProjectName = projectName;
    doc.DiskFile = TFileIdentity::Of(name);
    const size_t mark = SilentLogText().size();
    EXPECT_TRUE(doc.SaveProject()) << SilentLogText().substr(mark);
    return ReadAll(name);
}

}  // namespace

TEST(SaveKill, ProjectAndBackupStayWholeWhateverMomentASaveIsKilled)
{
    const std::string dir = TempPath("savekill");
    fs::remove_all(dir);
    fs::create_directories(dir + "/versions");
    WriteFileAtomic(dir + "/flat.grd", ReadAll(TestDataPath("flat/five-radiators.grd")));
    TDane doc(TDane::TLoadFromFile{}, dir + "/flat.grd", true);
    // Texts enough for the size wanted: long ones, so that a save spends its time on the file
    // rather than on many small records.
    TLayer16& layer = *doc.Picture(0)->GetLayer(0);
    for (int i = 0; i < 7700; ++i) {
        auto* text = new v16::TTextObject(i % 100 * 50, i / 100 * 50);
        text->Text = std::to_string(i) + std::string(240, static_cast<char>('a' + i % 26));
        layer.AddObject(text);
    }
    const bool backups = Config().BackupData;
    Config().BackupData = true;

    // The versions a file may hold: the first, and the two the killed saves alternate between.
    std::set<std::string> versions;
    const auto start = std::chrono::steady_clock::now();
    for (const char* name : {"A", "B"}) versions.insert(SaveAs(doc, dir + "/versions/" + name + ".grd", name));
    const auto oneSave = (std::chrono::steady_clock::now() - start) / 2;
    const std::string target = dir + "/project.grd";
    versions.insert(SaveAs(doc, target, "first"));
    ASSERT_GE(ReadAll(target).size(), ProjectSize);

    std::mt19937 random(20240611);
    // The kill moments spread over one save's time and a little past it. The first saves are not a
    // good measure (they start things up once, and the machine's load changes): a save that ends
    // before its kill brings the range down to the moment it outlived.
    long longest = std::max<long>(std::chrono::duration_cast<std::chrono::microseconds>(oneSave * 5 / 4).count(), 1000);
    int cut = 0, kills = 0, failed = 0;
    const auto deadline = std::chrono::steady_clock::now() + KillTime;
    for (int i = 0; i < Kills && (i < LeastKills || std::chrono::steady_clock::now() < deadline); ++i, ++kills) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            doc.SetFileName(target);
            doc.DiskFile = TFileIdentity::Of(target);
            doc.General->ProjectName = i % 2 ? "A" : "B";
            ::_exit(doc.SaveProject() ? 0 : 1);
        }
        const long at = std::uniform_int_distribution<long>(0, longest)(random);
        ::usleep(static_cast<useconds_t>(at));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (WIFSIGNALED(status)) ++cut;
        else if (WEXITSTATUS(status) != 0) ++failed;
        else longest = std::max<long>(at * 11 / 10, 1000);
        const std::string project = ReadAll(target);
        const std::string backup = ReadAll(dir + "/project.~grd");
        ASSERT_TRUE(versions.count(project)) << "kill " << i << ": the project is " << project.size() << " bytes";
        ASSERT_TRUE(backup.empty() || versions.count(backup)) << "kill " << i << ": the backup is " << backup.size() << " bytes";
    }
    EXPECT_EQ(failed, 0) << "saves that were not killed failed";
    EXPECT_GT(cut, kills / 2) << "most saves were cut short";

    // The next whole save clears what the killed ones left; both files open as projects.
    SaveAs(doc, target, "last");
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name == "project.grd" || name == "project.~grd" || name == "flat.grd" || name == "flat.~grd" || name == "versions") << name;
    }
    Config().BackupData = backups;
    for (const std::string& name : {target, dir + "/project.~grd"}) {
        SCOPED_TRACE(name);
        const size_t mark = SilentLogText().size();
        TDane read(TDane::TLoadFromFile{}, name, true);
        EXPECT_EQ(SilentLogText().size(), mark) << SilentLogText().substr(mark);
        EXPECT_EQ(read.PictureCount(), doc.PictureCount());
    }
}
