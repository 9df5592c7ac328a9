// The settings stores by number: every value kind written and read back in every store, the
// way values lie in the registry, writers that never raise, and two running copies that share
// a store.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "common/TestUtil.h"
#include "foundation/Settings.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"

namespace fs = std::filesystem;

namespace {

class Settings : public testing::Test {
protected:
    void SetUp() override
    {
        EditionKey = "Edition_Test";
        VersionKey = "Version_Test";
        OpenSettingsStores();
        OpenIniSettingsStore(TempPath("settings-test.ini"));
    }
    void TearDown() override
    {
        fs::remove(TempPath("settings-test.ini"));
        for (const char* key : {"Software\\Vexlan\\Edition_Test", "Software\\Vexlan\\Version_Test"}) {
            TRegistry user(HKEY_CURRENT_USER), machine(HKEY_LOCAL_MACHINE);
            user.DeleteKey(std::string("\\") + key);
            machine.DeleteKey(std::string("\\") + key);
        }
        EditionKey.clear();
        VersionKey.clear();
        OpenSettingsStores();
    }
};

// Two running copies of the program write 300 values each into the same store at once;
// answers how many of the 600 values the store keeps.
int ValuesKeptByTwoWriters(uint8_t store)
{
    constexpr int kEach = 300;
    auto name = [](int writer, int i) { return "V" + std::to_string(writer) + "_" + std::to_string(i); };
    int start[2];
    if (::pipe(start) != 0) return -1;
    std::vector<pid_t> writers;
    for (int w = 0; w < 2; ++w) {
        const pid_t pid = ::fork();
        if (pid < 0) break;
        writers.push_back(pid);
        if (pid == 0) {
            // Both begin when the parent closes the pipe, so their writes interleave.
            ::close(start[1]);
            char c;
            while (::read(start[0], &c, 1) < 0 && errno == EINTR) {
            }
            for (int i = 0; i < kEach; ++i) SettingsWriteInteger(i, "Shared", name(w, i), store);
            ::_exit(0);
        }
    }
    ::close(start[0]);
    ::close(start[1]);
    for (pid_t pid : writers) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    if (writers.size() < 2) return -1;
    int kept = 0;
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < kEach; ++i) kept += SettingsReadInteger("Shared", name(w, i), store, -1) == i;
    return kept;
}

TEST_F(Settings, TwoRunningCopiesKeepEachOthersValues)
{
    for (uint8_t store : {ssUserVersion, ssIniFile}) {
        SCOPED_TRACE(int(store));
        EXPECT_EQ(ValuesKeptByTwoWriters(store), 600);
    }
}

TEST_F(Settings, EveryKindReadsBackFromEveryStore)
{
    for (uint8_t store = 0; store <= 3; ++store) {
        SCOPED_TRACE(int(store));
        const std::string sec = "Kinds\\Sub";
        SettingsWriteString("Łódź текст", sec, "S", store);
        SettingsWriteInteger(-123456, sec, "I", store);
        SettingsWriteWord(65535, sec, "W", store);
        SettingsWriteByte(200, sec, "B", store);
        SettingsWriteInt64(-9000000000123LL, sec, "L", store);
        SettingsWriteFloat(0.1 + 0.2, sec, "F", store);
        SettingsWriteBool(true, sec, "T", store);
        SettingsWriteBool(false, sec, "N", store);

        EXPECT_EQ(SettingsReadString(sec, "S", store, ""), "Łódź текст");
        EXPECT_EQ(SettingsReadInteger(sec, "I", store, 0), -123456);
        EXPECT_EQ(SettingsReadWord(sec, "W", store, 0), 65535);
        EXPECT_EQ(SettingsReadByte(sec, "B", store, 0), 200);
        EXPECT_EQ(SettingsReadInt64(sec, "L", store, 0), -9000000000123LL);
        EXPECT_DOUBLE_EQ(SettingsReadFloat(sec, "F", store, 0), 0.1 + 0.2);
        EXPECT_TRUE(SettingsReadBool(sec, "T", store, false));
        EXPECT_FALSE(SettingsReadBool(sec, "N", store, true));

        // Missing values give the defaults.
        EXPECT_EQ(SettingsReadString(sec, "none", store, "d"), "d");
        EXPECT_EQ(SettingsReadInteger("No\\Such", "I", store, 42), 42);
        EXPECT_DOUBLE_EQ(SettingsReadFloat(sec, "none", store, 2.5), 2.5);
        EXPECT_TRUE(SettingsReadBool(sec, "none", store, true));
    }
}

TEST_F(Settings, RegistryStoresFloatsExactlyAndSeparately)
{
    // Stores 1 and 2 are different keys; store 0 is the machine root.
    SettingsWriteInteger(1, "Sep", "V", 0);
    SettingsWriteInteger(2, "Sep", "V", 1);
    SettingsWriteInteger(3, "Sep", "V", 2);
    EXPECT_EQ(SettingsReadInteger("Sep", "V", 0, 0), 1);
    EXPECT_EQ(SettingsReadInteger("Sep", "V", 1, 0), 2);
    EXPECT_EQ(SettingsReadInteger("Sep", "V", 2, 0), 3);

    // A real keeps every bit in the registry (eight binary bytes), unlike a text.
    const double third = 1.0 / 3.0;
    SettingsWriteFloat(third, "Sep", "F", 1);
    EXPECT_EQ(SettingsReadFloat("Sep", "F", 1, 0), third);
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Vexlan\\Version_Test\\Sep", false));
    EXPECT_EQ(reg.GetDataType("F"), rdBinary);
    EXPECT_EQ(reg.GetDataType("V"), rdInteger);
}

TEST_F(Settings, BooleansLieAsTextAndReadAsIntegers)
{
    SettingsWriteBool(true, "Bool", "On", 1);
    SettingsWriteBool(false, "Bool", "Off", 1);
    EXPECT_EQ(SettingsReadString("Bool", "On", 1, ""), "1");
    EXPECT_EQ(SettingsReadString("Bool", "Off", 1, ""), "0");

    // A DWORD written by hand, of any non-zero value, is true.
    SettingsWriteInteger(5, "Bool", "Five", 1);
    EXPECT_TRUE(SettingsReadBool("Bool", "Five", 1, false));
    SettingsWriteInteger(0, "Bool", "Zero", 1);
    EXPECT_FALSE(SettingsReadBool("Bool", "Zero", 1, true));
}

TEST_F(Settings, IntegerWrittenOverATextStaysText)
{
    SettingsWriteString("7", "Int", "V", 2);
    SettingsWriteInteger(9, "Int", "V", 2);
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Vexlan\\Edition_Test\\Int", false));
    EXPECT_EQ(reg.GetDataType("V"), rdString);
    EXPECT_EQ(SettingsReadInteger("Int", "V", 2, 0), 9);
    // A text that is no number reads as the default.
    SettingsWriteString("abc", "Int", "Bad", 2);
    EXPECT_EQ(SettingsReadInteger("Int", "Bad", 2, -1), -1);
}

TEST_F(Settings, Int64ReadsDecimalAndHexadecimalText)
{
    struct Case {
        const char* Stored;
        int64_t Expected;
    };
    const Case cases[] = {
        {"0x1F", 31}, {"0X1f", 31}, {"$10", 16}, {"123", 123}, {"-5", -5},
        {"0x", -1}, {"", -1}, {"12a", -1}, {"99999999999999999999", -1},
    };
    for (uint8_t store : {uint8_t(1), uint8_t(3)})
        for (const auto& c : cases) {
            SettingsWriteString(c.Stored, "I64", "V", store);
            EXPECT_EQ(SettingsReadInt64("I64", "V", store, -1), c.Expected) << c.Stored << " store " << int(store);
        }
}

TEST_F(Settings, ByteAndWordOutsideTheirRangeReadAsDefault)
{
    struct Case {
        int32_t Stored;
        int ByteExpected;
        int WordExpected;
    };
    const Case cases[] = {
        {300, 7, 300}, {-1, 7, 7}, {255, 255, 255}, {0, 0, 0}, {70000, 7, 7}, {65535, 7, 65535},
    };
    for (const auto& c : cases) {
        SettingsWriteInteger(c.Stored, "Range", "V", 1);
        EXPECT_EQ(SettingsReadByte("Range", "V", 1, 7), c.ByteExpected) << c.Stored;
        EXPECT_EQ(SettingsReadWord("Range", "V", 1, 7), c.WordExpected) << c.Stored;
    }
}

TEST_F(Settings, IniStoreWritesTextLines)
{
    SettingsWriteInteger(42, "Main", "Count", 3);
    SettingsWriteBool(true, "Main", "Flag", 3);
    SettingsWriteString("x", "Other", "Name", 3);
    EXPECT_EQ(ReadAll(TempPath("settings-test.ini")), "[Main]\r\nCount=42\r\nFlag=1\r\n\r\n[Other]\r\nName=x\r\n");
}

TEST_F(Settings, StoreNumbersAndTheClosedIniStore)
{
    EXPECT_NE(SettingsStore(0), nullptr);
    EXPECT_NE(SettingsStore(3), nullptr);
    EXPECT_EQ(SettingsStore(4), nullptr);
    EXPECT_EQ(SettingsStore(255), nullptr);
    CloseIniSettingsStore();
    EXPECT_EQ(SettingsStore(3), nullptr);
    // Writing to an absent store does nothing and does not raise; reading gives the default.
    SettingsWriteInteger(1, "S", "V", 3);
    SettingsWriteInteger(1, "S", "V", 9);
    EXPECT_EQ(SettingsReadInteger("S", "V", 3, 5), 5);
    // Reopening the registry stores closes an open INI store.
    OpenIniSettingsStore(TempPath("settings-test.ini"));
    OpenSettingsStores();
    EXPECT_EQ(SettingsStore(3), nullptr);
}

TEST_F(Settings, WritersSwallowFailuresAndLeaveTheOldFile)
{
    // A file whose folder is a plain file cannot be written, even by root.
    const std::string blocker = TempPath("blocker");
    std::ofstream(blocker) << "x";
    OpenIniSettingsStore(blocker + "/settings.ini");
    EXPECT_NO_THROW(SettingsWriteString("v", "S", "V", 3));
    EXPECT_NO_THROW(SettingsWriteFloat(1.5, "S", "F", 3));
    EXPECT_EQ(SettingsReadString("S", "V", 3, "default"), "default");

    // The registry file: point the configuration at a folder that cannot be made.
    SettingsWriteInteger(11, "Keep", "V", 1);
    const std::string registryFile = RegistryFileName(HKEY_CURRENT_USER);
    const std::string before = ReadAll(registryFile);
    const std::string saved = std::getenv("XDG_CONFIG_HOME");
    ::setenv("XDG_CONFIG_HOME", (blocker + "/config").c_str(), 1);
    OpenSettingsStores();
    EXPECT_NO_THROW(SettingsWriteInteger(12, "Keep", "V", 1));
    EXPECT_EQ(SettingsReadInteger("Keep", "V", 1, -1), -1);
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    OpenSettingsStores();
    EXPECT_EQ(ReadAll(registryFile), before);
    EXPECT_EQ(SettingsReadInteger("Keep", "V", 1, -1), 11);
}

}  // namespace
