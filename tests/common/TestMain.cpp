// Test main shared by every module: each run gets its own HOME and XDG folders, so no test
// sees or changes the user's settings, and Qt draws offscreen.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/Units.h"
#include "common/TestUtil.h"
#include "foundation/MsgBox.h"

namespace fs = std::filesystem;

// Leaks inside system libraries that the program cannot free (font configuration, bus), so
// that a sanitizer build passes under plain ctest as well as under scripts/test.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libdbus\n";
}
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

int main(int argc, char** argv)
{
    std::string tmpl = (fs::temp_directory_path() / "hvtest-XXXXXX").string();
    const char* home = ::mkdtemp(tmpl.data());
    if (!home) return 2;
    const std::string h = home;
    for (const char* sub : {"config", "data", "cache", "runtime"}) fs::create_directories(h + "/" + sub);
    fs::permissions(h + "/runtime", fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("HOME", h.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (h + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (h + "/data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (h + "/cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (h + "/runtime").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Numbers and dates are formatted the same whatever the developer's locale.
    ::setenv("LC_ALL", "C.UTF-8", 1);

    testing::InitGoogleTest(&argc, argv);
    // A death test's child that checks the start-up itself asks for none.
    const bool startUp = std::getenv("HV_TEST_NO_STARTUP") == nullptr;
    // A message box would wait for a user: tests see messages in the silent-mode log instead,
    // also those of the start-up (a catalog file the test folder lacks).
    SilentMode = true;
    SilentLogEnabled = true;
    SilentLogFileName = TempPath("silent.log");
    if (startUp) InitProgramUnits();
    const int rc = RUN_ALL_TESTS();
    if (startUp) DoneProgramUnits();
    std::error_code ec;
    fs::remove_all(h, ec);
    return rc;
}
