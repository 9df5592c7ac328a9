// Test main shared by every module: each run gets its own HOME and XDG folders, so no test
// sees or changes the user's settings, and Qt draws offscreen.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/Units.h"

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    std::string tmpl = (fs::temp_directory_path() / "hvtest-XXXXXX").string();
    const char* home = ::mkdtemp(tmpl.data());
    if (!home) return 2;
    const std::string h = home;
    for (const char* sub : {"config", "data", "cache"}) fs::create_directories(h + "/" + sub);
    ::setenv("HOME", h.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (h + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (h + "/data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (h + "/cache").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Numbers and dates are formatted the same whatever the developer's locale.
    ::setenv("LC_ALL", "C.UTF-8", 1);

    testing::InitGoogleTest(&argc, argv);
    InitProgramUnits();
    const int rc = RUN_ALL_TESTS();
    DoneProgramUnits();
    std::error_code ec;
    fs::remove_all(h, ec);
    return rc;
}
