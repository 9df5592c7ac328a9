// A fresh start over the catalogs the build makes: the start-up, the main window included,
// reports no catalog it could not find or read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Fmain.h"
#include "app/StartProgram.h"
#include "catalog16/DaneKat.h"
#include "common/TestUtil.h"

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

}  // namespace

TEST(CatalogStartUpDeathTest, AFreshStartReportsNoMissingCatalog)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::setenv("HV_TEST_NO_STARTUP", "1", 1);
    EXPECT_EXIT(StartAndCheckTheLog(), testing::ExitedWithCode(0), "");
    ::unsetenv("HV_TEST_NO_STARTUP");
}
