// Saving a project when things go wrong around it: a folder the user may not write, a full disk,
// a project reached through a link, and another copy of the program that saved the same file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/TestUtil.h"
#include "drawing16/Config.h"
#include "foundation/MsgBox.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrTables.h"
#include "tables/Katalog.h"
#include "tables/VarKat.h"

namespace fs = std::filesystem;

namespace {

const std::string& Sample()
{
    static const std::string bytes = ReadAll(TestDataPath("flat/five-radiators.grd"));
    return bytes;
}

// A folder outside the test's private one, so that an ordinary user's child can reach it.
std::string SharedFolder(const std::string& name)
{
    std::string tmpl = fs::temp_directory_path().string() + "/hvsave-" + name + "-XXXXXX";
    if (!::mkdtemp(tmpl.data())) return {};
    ::chmod(tmpl.c_str(), 0755);
    return tmpl;
}

// The sample project copied to the name and opened.
std::unique_ptr<TDane> OpenCopy(const std::string& name)
{
    WriteFileAtomic(name, Sample());
    auto doc = std::make_unique<TDane>(TDane::TLoadFromFile{}, name, true);
    EXPECT_FALSE(doc->IsModified());
    return doc;
}

std::string LogSince(size_t& mark)
{
    const std::string log = SilentLogText();
    const std::string since = log.substr(std::min(mark, log.size()));
    mark = log.size();
    return since;
}

}  // namespace

// A save that fails keeps every changed mark: the project still asks to be saved, whichever part
// was changed and whatever stopped the save.
TEST(ProjectSave, AFailedSaveLeavesEveryChangedPartChanged)
{
    struct TPart {
        const char* What;
        std::function<void(TDane&)> Change;
    };
    const std::vector<TPart> parts = {
        {"general data",
         [](TDane& d) {
             d.General->ProjectName = "Changed";
             d.General->Modified = true;
         }},
        {"a picture",
         [](TDane& d) {
             d.Picture(0)->NameStr = "Changed";
             d.Picture(0)->Modified = true;
         }},
        {"a catalog",
         [](TDane& d) {
             d.GlobalVars->Add("ZZ", 1.5);
             d.GlobalVars->Modified = true;
         }},
    };
    const std::string base = SharedFolder("failed");
    ASSERT_FALSE(base.empty());
    for (const TPart& part : parts) {
        SCOPED_TRACE(part.What);
        // A folder the user may not write: an ordinary user's child tries the save.
        const std::string folder = base + "/readonly";
        fs::remove_all(folder);
        fs::create_directories(folder);
        auto doc = OpenCopy(folder + "/flat.grd");
        ::chmod((folder + "/flat.grd").c_str(), 0666);
        ::chmod(folder.c_str(), ::geteuid() == 0 ? 0755 : 0555);
        part.Change(*doc);
        int status = RunAsOrdinaryUser([&] {
            if (doc->SaveProject()) return 1;
            if (!doc->IsModified()) return 2;
            if (ReadAll(folder + "/flat.grd") != Sample()) return 3;
            return 0;
        });
        ::chmod(folder.c_str(), 0755);
        EXPECT_EQ(status, 0) << "read-only folder";
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "nothing but the project";

        // A full disk: the message says so and names the project.
        const std::string disk = base + "/disk";
        fs::create_directories(disk);
        status = RunWithSmallDisk(disk, 256, [&] {
            const std::string name = disk + "/flat.grd";
            WriteFileAtomic(name, Sample());
            doc->SetFileName(name);
            FillDisk(disk);
            size_t mark = SilentLogText().size();
            if (doc->SaveProject()) return 1;
            if (!doc->IsModified()) return 2;
            if (ReadAll(name) != Sample()) return 3;
            const std::string log = LogSince(mark);
            if (log.find(LoadStr(50757)) == std::string::npos || log.find(name) == std::string::npos) return 4;
            for (const auto& e : fs::directory_iterator(disk))
                if (e.path().filename() != "flat.grd" && e.path().filename() != "filler") return 5;
            return 0;
        });
        if (status != SkipStatus) { EXPECT_EQ(status, 0) << "full disk"; }
        doc.reset();
    }
    fs::remove_all(base);
}

// A project opened through a symbolic link is saved into the file the link names, which keeps
// its mode (a private project stays private) and gets its backup beside it.
TEST(ProjectSave, ALinkedPrivateProjectIsSavedInItsOwnFile)
{
    const std::string dir = TempPath("linked");
    fs::remove_all(dir);
    fs::create_directories(dir + "/real");
    const std::string real = dir + "/real/flat.grd";
    WriteFileAtomic(real, Sample());
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    fs::create_symlink("real/flat.grd", dir + "/flat.grd");
    auto doc = OpenCopy(dir + "/flat.grd");
    const bool backups = Config().BackupData;
    Config().BackupData = true;
    doc->General->ProjectName = "Private";
    doc->General->Modified = true;
    EXPECT_TRUE(doc->SaveProject());
    Config().BackupData = backups;
    EXPECT_TRUE(fs::is_symlink(dir + "/flat.grd"));
    EXPECT_NE(ReadAll(real), Sample());
    EXPECT_EQ(ReadAll(dir + "/real/flat.~grd"), Sample());
    EXPECT_FALSE(fs::exists(dir + "/flat.~grd"));
    for (const std::string& name : {real, dir + "/real/flat.~grd"}) {
        struct stat st {};
        ASSERT_EQ(::stat(name.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }
    doc.reset();
    TDane again(TDane::TLoadFromFile{}, dir + "/flat.grd", true);
    EXPECT_EQ(again.General->ProjectName, "Private");
}

// Two copies of the program on one project: the one that saves second is asked before it writes
// over the other's work; the answer that comes first (and a silent run's) keeps that work.
TEST(ProjectSave, AFileAnotherCopySavedIsNotWrittenOverUnasked)
{
    const std::string dir = TempPath("twocopies");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string name = dir + "/flat.grd";
    auto doc = OpenCopy(name);
    doc->General->ProjectName = "Mine";
    doc->General->Modified = true;
    // An unchanged file is saved without a question, and so is the file this copy wrote last.
    EXPECT_TRUE(AnswerMessageBoxes(mbrNo, [&] { EXPECT_TRUE(doc->SaveProject()); }).empty());
    doc->Modified = true;
    EXPECT_TRUE(AnswerMessageBoxes(mbrNo, [&] { EXPECT_TRUE(doc->SaveProject()); }).empty());

    const struct {
        const char* Label;
        int Answer;
        bool Saved, SaveAs;
    } cases[] = {
        {"save under another name", mbrYes, false, true},
        {"box closed", mbrClose, false, false},
        {"write over", mbrNo, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        // The other copy saves: a file of another size and time.
        const std::string theirs = Sample() + std::string(16, '\0');
        WriteFileAtomic(name, theirs);
        doc->Modified = true;
        bool saved = !c.Saved;
        const auto boxes = AnswerMessageBoxes(c.Answer, [&] { saved = doc->SaveProject(); });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(name), std::string::npos) << boxes[0];
        EXPECT_EQ(saved, c.Saved);
        EXPECT_EQ(doc->SaveAsWanted, c.SaveAs);
        EXPECT_EQ(doc->IsModified(), !c.Saved);
        EXPECT_EQ(ReadAll(name) == theirs, !c.Saved);
    }
    // Silent runs answer the first button: the other copy's work stays.
    WriteFileAtomic(name, Sample());
    size_t mark = SilentLogText().size();
    EXPECT_FALSE(doc->SaveProject());
    EXPECT_NE(LogSince(mark).find(name), std::string::npos);
    EXPECT_EQ(ReadAll(name), Sample());
}

// A save that cannot be written says why: a read-only project file, a folder this user may not
// write, a disk mounted read-only. Only the first is told as a read-only file; the others name
// the folder or the disk, whether the project is saved over or under a new name.
TEST(ProjectSave, AnUnwritableFolderOrDiskIsToldForWhatItIs)
{
    const std::string readOnlyFile = "Информацию невозможно записать в файл";
    const std::string folderRefused = "Нет прав на запись в папку";
    const std::string diskRefused = LoadStr(50756);
    const std::string base = SharedFolder("unwritable");
    ASSERT_FALSE(base.empty());
    auto doc = OpenCopy(base + "/opened.grd");
    const bool root = ::geteuid() == 0;
    // The ordinary user's messages go to a log he may write.
    const std::string log = base + "/silent.log";
    WriteFileAtomic(log, "");
    ::chmod(log.c_str(), 0666);

    // The save as the user does it, told in the log; 0 when the message says Told (and names
    // the project), none of the other reasons, and the file on disk is what it was.
    const auto saveAndCheck = [&](const std::string& name, const std::string& told, const std::string& folder) {
        SilentLogFileName = log;
        const std::string before = ReadAll(name);
        doc->SetFileName(name);
        doc->Modified = true;
        size_t mark = SilentLogText().size();
        if (doc->SaveProject()) return 1;
        const std::string log = LogSince(mark);
        if (log.find(told) == std::string::npos || log.find(name) == std::string::npos) return 2;
        for (const std::string* other : {&readOnlyFile, &folderRefused, &diskRefused})
            if (*other != told && log.find(*other) != std::string::npos) return 3;
        if (!folder.empty() && log.find("\"" + folder + "\"") == std::string::npos) return 4;
        if (ReadAll(name) != before || !doc->IsModified()) return 5;
        return 0;
    };
    const struct {
        const char* What;
        bool Exists;
    } names[] = {{"saved over", true}, {"saved under a new name", false}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.What);
        // A read-only project file in a folder the user may write.
        const std::string open = base + "/open";
        fs::create_directories(open);
        const std::string file = open + "/flat.grd";
        if (n.Exists) {
            WriteFileAtomic(file, Sample());
            ::chmod(file.c_str(), 0444);
            EXPECT_EQ(RunAsOrdinaryUser([&] { return saveAndCheck(file, readOnlyFile, ""); }), 0) << "read-only file";
            ::chmod(file.c_str(), 0666);
        }

        // A folder the user may not write (its file is writable).
        const std::string closed = base + "/closed";
        fs::create_directories(closed);
        const std::string inClosed = closed + "/flat.grd";
        if (n.Exists) {
            WriteFileAtomic(inClosed, Sample());
            ::chmod(inClosed.c_str(), 0666);
        }
        ::chmod(closed.c_str(), 0555);
        EXPECT_EQ(RunAsOrdinaryUser([&] { return saveAndCheck(inClosed, folderRefused, closed); }), 0)
            << "read-only folder";
        ::chmod(closed.c_str(), 0755);
        fs::remove_all(closed);

        // A disk mounted read-only.
        const std::string disk = base + "/disk";
        fs::create_directories(disk);
        const int status = RunWithSmallDisk(disk, 1024, [&] {
            const std::string name = disk + "/flat.grd";
            if (n.Exists) WriteFileAtomic(name, Sample());
            if (!RemountReadOnly(disk)) return SkipStatus;
            if (root && !BecomeOrdinaryUser()) return SkipStatus;
            return saveAndCheck(name, diskRefused, "");
        });
        if (status != SkipStatus) { EXPECT_EQ(status, 0) << "read-only disk"; }
    }
    doc.reset();
    fs::remove_all(base);
}
