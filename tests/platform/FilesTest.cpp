#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "common/TestUtil.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrTables.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder under the test's temporary folder.
std::string Folder(const std::string& name)
{
    const std::string dir = TempPath(name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir + "/";
}

void Write(const std::string& path, const std::string& data)
{
    std::ofstream(path, std::ios::binary) << data;
}

std::string Read(const std::string& path)
{
    std::string d;
    return ReadFileBytes(path, d) ? d : "<unreadable>";
}

TEST(FileNames, PartsOfANameTable)
{
    const struct { const char* name; const char* path; const char* dir; const char* file; const char* ext; const char* changed; } cases[] = {
        {"/a/b.c/file.grd", "/a/b.c/", "/a/b.c", "file.grd", ".grd", "/a/b.c/file.bak"},
        {"/a/b.c/file", "/a/b.c/", "/a/b.c", "file", "", "/a/b.c/file.bak"},
        {"file.tar.gz", "", "", "file.tar.gz", ".gz", "file.tar.bak"},
        {"/file", "/", "/", "file", "", "/file.bak"},
        {"dir/", "dir/", "dir", "", "", "dir/.bak"},
        {"x/.hidden", "x/", "x", ".hidden", ".hidden", "x/.bak"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
        EXPECT_EQ(ExtractFileDir(c.name), c.dir) << c.name;
        EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
        EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
        EXPECT_EQ(ChangeFileExt(c.name, ".bak"), c.changed) << c.name;
    }
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
    EXPECT_EQ(NativePath("Blocks\\System\\a.blk"), "Blocks/System/a.blk");
}

TEST(FileNames, ExpandFileName)
{
    const std::string cwd = GetCurrentDir();
    ASSERT_TRUE(SetCurrentDir(TestTempDir()));
    const std::string here = GetCurrentDir();
    const struct { std::string in, out; } cases[] = {
        {"/a/./b/../c", "/a/c"},
        {"/a//b/", "/a/b/"},
        {"/..", "/"},
        {"x/../y", here + "/y"},
        {".", here},
    };
    for (const auto& c : cases) EXPECT_EQ(ExpandFileName(c.in), c.out) << c.in;
    SetCurrentDir(cwd);
}

TEST(Files, QueriesOnFilesFoldersAndMissingNames)
{
    const std::string dir = Folder("queries");
    Write(dir + "f.txt", "12345");
    Write(dir + ".hidden", "");
    EXPECT_TRUE(FileExists(dir + "f.txt"));
    EXPECT_FALSE(FileExists(dir));
    EXPECT_FALSE(FileExists(dir + "none"));
    EXPECT_FALSE(FileExists(""));
    EXPECT_TRUE(DirectoryExists(dir));
    EXPECT_FALSE(DirectoryExists(dir + "f.txt"));
    EXPECT_EQ(FileSize(dir + "f.txt"), 5);
    EXPECT_EQ(FileSize(dir + "none"), -1);

    EXPECT_EQ(FileGetAttr(dir + "f.txt"), faArchive);
    EXPECT_EQ(FileGetAttr(dir + ".hidden"), faArchive | faHidden);
    EXPECT_EQ(FileGetAttr(dir), faDirectory);
    EXPECT_EQ(FileGetAttr(dir + "none"), -1);
    EXPECT_FALSE(FileIsReadOnly(dir + "f.txt"));
    ASSERT_TRUE(FileSetReadOnly(dir + "f.txt", true));
    EXPECT_TRUE(FileIsReadOnly(dir + "f.txt"));
    EXPECT_EQ(FileGetAttr(dir + "f.txt"), faArchive | faReadOnly);
    ASSERT_TRUE(FileSetReadOnly(dir + "f.txt", false));
    EXPECT_FALSE(FileIsReadOnly(dir + "f.txt"));
    EXPECT_FALSE(FileIsReadOnly(dir + "none"));
}

TEST(Files, SizeBeyondFourGigabytes)
{
    const std::string path = Folder("big") + "sparse.bin";
    Write(path, "");
    ASSERT_EQ(::truncate(path.c_str(), 5LL << 30), 0);
    EXPECT_EQ(FileSize(path), 5LL << 30);
    std::remove(path.c_str());
}

TEST(Files, AgeIsLocalTime)
{
    const std::string path = Folder("age") + "f";
    Write(path, "x");
    const struct timespec times[2] = {{86400, 0}, {86400 + 43200, 0}};  // 1970-01-02 12:00 UTC
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    const char* oldTz = std::getenv("TZ");
    const std::string saved = oldTz ? oldTz : "";
    for (const auto& [tz, expected] : {std::pair{"UTC0", 25570.5}, std::pair{"XYZ-3", 25570.625}}) {
        ::setenv("TZ", tz, 1);
        ::tzset();
        double age = 0;
        ASSERT_TRUE(FileAge(path, age));
        EXPECT_DOUBLE_EQ(age, expected) << tz;
    }
    if (oldTz) ::setenv("TZ", saved.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
    double age = 0;
    EXPECT_FALSE(FileAge(path + "none", age));
}

TEST(Files, FindFileIgnoringCase)
{
    const std::string dir = Folder("nocase");
    fs::create_directories(dir + "Blocks/System");
    Write(dir + "Blocks/System/Valve.BLK", "");
    Write(dir + "Blocks/System/valve.blk", "");
    EXPECT_EQ(FindFileNoCase(dir + "blocks/SYSTEM/VALVE.blk"), dir + "Blocks/System/Valve.BLK");
    EXPECT_EQ(FindFileNoCase(dir + "blocks/system/valve.blk"), dir + "Blocks/System/valve.blk");  // exact wins
    EXPECT_EQ(FindFileNoCase(dir + "BLOCKS/system/"), dir + "Blocks/System/");
    EXPECT_EQ(FindFileNoCase(dir + "blocks/missing/valve.blk"), "");
    EXPECT_EQ(FindFileNoCase(""), "");
    const std::string cwd = GetCurrentDir();
    ASSERT_TRUE(SetCurrentDir(dir));
    EXPECT_EQ(FindFileNoCase("BLOCKS/system"), "Blocks/System");
    SetCurrentDir(cwd);
}

TEST(Files, DeleteRenameAndFolders)
{
    const std::string dir = Folder("changes");
    Write(dir + "a", "A");
    Write(dir + "b", "B");
    EXPECT_FALSE(RenameFile(dir + "a", dir + "b"));  // never over an existing file
    EXPECT_EQ(Read(dir + "b"), "B");
    EXPECT_TRUE(RenameFile(dir + "a", dir + "c"));
    EXPECT_FALSE(FileExists(dir + "a"));
    EXPECT_EQ(Read(dir + "c"), "A");
    EXPECT_FALSE(RenameFile(dir + "none", dir + "d"));

    FileSetReadOnly(dir + "c", true);
    EXPECT_FALSE(DeleteFile(dir + "c"));
    EXPECT_TRUE(FileExists(dir + "c"));
    FileSetReadOnly(dir + "c", false);
    EXPECT_TRUE(DeleteFile(dir + "c"));
    EXPECT_FALSE(FileExists(dir + "c"));
    EXPECT_FALSE(DeleteFile(dir + "c"));
    EXPECT_FALSE(DeleteFile(ExcludeTrailingPathDelimiter(dir)));

    EXPECT_TRUE(ForceDirectories(dir + "x/y/z/"));
    EXPECT_TRUE(DirectoryExists(dir + "x/y/z"));
    EXPECT_TRUE(ForceDirectories(dir + "x/y"));
    EXPECT_FALSE(ForceDirectories(dir + "b/sub"));  // a file stands in the way
    EXPECT_THROW(ForceDirectories(""), EInOutError);
    EXPECT_TRUE(RemoveDir(dir + "x/y/z"));
    EXPECT_FALSE(RemoveDir(dir + "x"));  // not empty

    std::string data;
    EXPECT_FALSE(ReadFileBytes(dir + "none", data));
    EXPECT_FALSE(ReadFileBytes(dir, data));
}

size_t EntryCount(const std::string& dir)
{
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(AtomicWrite, ReplacesWholeOrNotAtAll)
{
    const std::string dir = Folder("atomic");
    const std::string path = dir + "data.grd";
    WriteFileAtomic(path, "first");
    EXPECT_EQ(Read(path), "first");
    ::chmod(path.c_str(), 0640);
    WriteFileAtomic(path, "second");
    EXPECT_EQ(Read(path), "second");
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "permissions kept";
    EXPECT_EQ(EntryCount(dir), 1u) << "no temporary file left";

    FileSetReadOnly(path, true);
    EXPECT_THROW(WriteFileAtomic(path, "third"), EFCreateError);
    EXPECT_EQ(Read(path), "second");
    FileSetReadOnly(path, false);
    EXPECT_THROW(WriteFileAtomic(dir + "no/such/folder/x", "x"), EFCreateError);
    EXPECT_THROW(WriteFileAtomic(ExcludeTrailingPathDelimiter(dir), "x"), EFCreateError);
    EXPECT_EQ(EntryCount(dir), 1u);

    // Through a link the target is replaced and the link stays.
    ASSERT_EQ(::symlink(path.c_str(), (dir + "link").c_str()), 0);
    WriteFileAtomic(dir + "link", "via link");
    EXPECT_TRUE(fs::is_symlink(dir + "link"));
    EXPECT_EQ(Read(path), "via link");
}

TEST(AtomicWrite, AReplacementNotCommittedLeavesTheTarget)
{
    const std::string dir = Folder("atomicstream");
    const std::string path = dir + "f.bin";
    Write(path, "old");
    {
        TFileReplacement file(path);
        Write(file.TempName(), "new data");
        EXPECT_EQ(Read(path), "old");  // nothing visible before the commit
    }
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(EntryCount(dir), 1u);
    {
        TFileReplacement file(path);
        Write(file.TempName(), "new data");
        file.Commit();
    }
    EXPECT_EQ(Read(path), "new data");
    EXPECT_EQ(EntryCount(dir), 1u);

    // The file turns read-only while the new content is written: it is not replaced.
    TFileReplacement file(path);
    Write(file.TempName(), "newer");
    FileSetReadOnly(path, true);
    try {
        file.Commit();
        ADD_FAILURE() << "a read-only file was replaced";
    } catch (const EFileReplaceError& e) {
        EXPECT_TRUE(e.ReadOnly());
        EXPECT_NE(e.Message.find(path), std::string::npos) << e.Message;
    }
    FileSetReadOnly(path, false);
    EXPECT_EQ(Read(path), "new data");
    EXPECT_EQ(EntryCount(dir), 1u);
}

TEST(AtomicWrite, TemporaryNamesAreTheFirstFreeOnes)
{
    const std::string dir = Folder("tempnames");
    const std::string target = dir + "b.grd";
    const struct {
        const char* Label;
        std::vector<std::string> Taken;
        std::string Expected;
    } cases[] = {
        {"free", {}, "b.TMP"},
        {"x.TMP taken", {"b.TMP"}, "b.TM1"},
        {"up to x.TM9 taken", {"b.TMP", "b.TM1", "b.TM2", "b.TM3", "b.TM4", "b.TM5", "b.TM6", "b.TM7", "b.TM8", "b.TM9"},
         "b.T10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        for (const auto& name : c.Taken) Write(dir + name, "someone's");
        {
            TFileReplacement file(target);
            EXPECT_EQ(file.TempName(), dir + c.Expected);
            file.Commit();
        }
        for (const auto& name : c.Taken) EXPECT_EQ(Read(dir + name), "someone's");
    }
    // A target whose own name is the first temporary name takes the next one.
    EXPECT_EQ(TFileReplacement(dir + "a.TMP").TempName(), dir + "a.TM1");
    EXPECT_EQ(TemporaryFileName("/x/ab", 1000), "/x/ab1000") << "the last characters give way to the number";
    EXPECT_EQ(TemporaryFileName("/x/ab", 100000), "") << "no name left";
}

// What a save must keep of the file it replaces: the file a link refers to (the link stays a
// link), the other names of a file with hard links, the mode and group.
TEST(AtomicWrite, TheFileKeepsItsLinksModeAndGroup)
{
    const std::string dir = Folder("keeps");
    const std::string real = dir + "real.grd";
    Write(real, "old");
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    // A group of its own (root may give any; an ordinary user keeps its own).
    const gid_t group = ::geteuid() == 0 ? 65534 : ::getegid();
    ASSERT_EQ(::chown(real.c_str(), static_cast<uid_t>(-1), group), 0);
    ASSERT_EQ(::symlink("real.grd", (dir + "link.grd").c_str()), 0);
    ASSERT_EQ(::link(real.c_str(), (dir + "other-name.grd").c_str()), 0);

    WriteFileAtomic(dir + "link.grd", "through the link", {dir + "link.~grd"});
    EXPECT_TRUE(fs::is_symlink(dir + "link.grd"));
    EXPECT_EQ(Read(real), "through the link");
    EXPECT_EQ(Read(dir + "other-name.grd"), "through the link") << "the hard link still shares the file";
    EXPECT_EQ(Read(dir + "link.~grd"), "old");
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "a private file stays private";
    EXPECT_EQ(st.st_gid, group);
    EXPECT_EQ(st.st_nlink, 2u);

    // A single file: replaced by a new one, the backup being the old file itself.
    const std::string single = dir + "single.grd";
    Write(single, "first");
    ASSERT_EQ(::chmod(single.c_str(), 0640), 0);
    WriteFileAtomic(single, "second", {dir + "single.~grd"});
    WriteFileAtomic(single, "third", {dir + "single.~grd"});
    EXPECT_EQ(Read(single), "third");
    EXPECT_EQ(Read(dir + "single.~grd"), "second");
    ASSERT_EQ(::stat((dir + "single.~grd").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().string().find(".TM"), std::string::npos) << e.path() << " left behind";
}

TEST(AtomicWrite, StaleTemporariesGoUnlessInUseOrSomeoneElses)
{
    const std::string dir = Folder("stale");
    const std::string target = dir + "p.grd";
    Write(target, "G_HV-DAT3.80 project");
    Write(dir + "p.TMP", "G_HV-DAT3.80 cut sh");   // a killed save's
    Write(dir + "p.TM2", "");                      // killed before it wrote anything
    Write(dir + "p.TM3", "someone's notes");
    TFileReplacement busy(dir + "p.grr");          // a save under way takes p.TM1
    ASSERT_EQ(busy.TempName(), dir + "p.TM1");
    Write(busy.TempName(), "G_HV-RES3.80 half");
    RemoveStaleTemporaries(target, [](const std::string& head) { return head.empty() || head.rfind("G_HV-", 0) == 0; });
    EXPECT_FALSE(fs::exists(dir + "p.TMP"));
    EXPECT_FALSE(fs::exists(dir + "p.TM2"));
    EXPECT_TRUE(fs::exists(dir + "p.TM1")) << "a running save keeps its file";
    EXPECT_EQ(Read(dir + "p.TM3"), "someone's notes");
    EXPECT_EQ(Read(target), "G_HV-DAT3.80 project");
}

TEST(AtomicWrite, AFullDiskIsSaidSoWithTheFileName)
{
    const std::string dir = Folder("full");
    const std::string target = dir + "plan.grd";
    const int status = RunWithSmallDisk(dir, 64, [&] {
        Write(target, "old");
        FillDisk(dir);
        try {
            WriteFileAtomic(target, std::string(32768, 'x'), {dir + "plan.~grd"});
            return 1;
        } catch (const EFileReplaceError& e) {
            if (e.ErrorCode != ENOSPC) return 2;
            if (e.Message.find(LoadStr(50757)) == std::string::npos || e.Message.find(target) == std::string::npos)
                return 3;
        }
        if (Read(target) != "old") return 4;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".TMP") return 5;
        return 0;
    });
    if (status == SkipStatus) GTEST_SKIP() << "no private file system can be made here";
    EXPECT_EQ(status, 0);
}

TEST(ProcessFolders, FromTheEnvironment)
{
    EXPECT_EQ(UserConfigFolder(), std::string(std::getenv("XDG_CONFIG_HOME")) + "/");
    EXPECT_EQ(UserDataFolder(), std::string(std::getenv("XDG_DATA_HOME")) + "/");
    const std::string saved = std::getenv("XDG_DATA_HOME");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(UserDataFolder(), std::string(std::getenv("HOME")) + "/.local/share/");
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    EXPECT_EQ(TempFolder().back(), '/');
    EXPECT_EQ(GetEnvironmentVariable("HV_SURELY_UNDEFINED"), "");

    EXPECT_EQ(ExtractFileName(ExecutablePath()), "test_platform");
    EXPECT_EQ(ExecutableFolder(), ExtractFilePath(ExecutablePath()));
    EXPECT_EQ(ParamStr(0), ExecutablePath());
    EXPECT_GE(ParamCount(), 0);
    EXPECT_EQ(ParamStr(ParamCount() + 1), "");
}

}  // namespace
