#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/TestUtil.h"
#include "platform/rtl/AtomicFile.h"

namespace fs = std::filesystem;

namespace {

struct AtomicFileTest : testing::Test {
    std::string Dir;
    std::string Target;

    void SetUp() override
    {
        Dir = TempPath("atomic");
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        Target = Dir + "/data.xml";
    }

    static void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string Get(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<none>";
    }
    // Every name in the folder: nothing else may be left behind.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(AtomicFileTest, ReplacesTheFileAndKeepsTheOldOneAsBackupWhenAsked)
{
    Put(Target, "old");
    EXPECT_EQ(TryWriteFileAtomic(Target, "new"), 0);
    EXPECT_EQ(Get(Target), "new");
    EXPECT_EQ(Names(), std::vector<std::string>{"data.xml"});

    EXPECT_EQ(TryWriteFileAtomic(Target, "newer", {Dir + "/data.part", Dir + "/data.~xm"}), 0);
    EXPECT_EQ(Get(Target), "newer");
    EXPECT_EQ(Get(Dir + "/data.~xm"), "new");
    EXPECT_EQ(Names(), (std::vector<std::string>{"data.xml", "data.~xm"}));

    // No old file: nothing to back up.
    fs::remove(Dir + "/data.~xm");
    const std::string fresh = Dir + "/fresh.xml";
    EXPECT_EQ(TryWriteFileAtomic(fresh, "first", {{}, Dir + "/fresh.~xm"}), 0);
    EXPECT_EQ(Get(fresh), "first");
    EXPECT_FALSE(fs::exists(Dir + "/fresh.~xm"));
}

TEST_F(AtomicFileTest, AFailedWriteLeavesTheOldFileWhole)
{
    const struct {
        const char* what;
        std::string temp, backup;
        bool keepTemp;
        std::vector<std::string> left;
    } cases[] = {
        {"temporary not writable", Dir + "/missing/data.tmp", {}, false, {"data.xml"}},
        {"backup not writable", {}, Dir + "/missing/data.~xm", false, {"data.xml"}},
        {"backup not writable, temporary kept", Dir + "/data.TMP", Dir + "/missing/data.~xm", true,
         {"data.TMP", "data.xml"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        Put(Target, "old");
        EXPECT_NE(TryWriteFileAtomic(Target, "new", {c.temp, c.backup, c.keepTemp}), 0);
        EXPECT_EQ(Get(Target), "old");
        EXPECT_EQ(Names(), c.left);
    }
}

TEST_F(AtomicFileTest, AWriterThatStopsBeforeCommitLeavesNoTrace)
{
    Put(Target, "old");
    {
        TAtomicFile file(Target, {Dir + "/data.part"});
        Put(file.TempName(), "half");
    }
    EXPECT_EQ(Get(Target), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"data.xml"});
}

}  // namespace
