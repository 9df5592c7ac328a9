#include <gtest/gtest.h>

#include "app/Units.h"
#include "controls/ApplProgress.h"
#include "controls/JwClipboard.h"
#include "datafw/JwHint.h"
#include "platform/gui/Bars.h"
#include "tables/Flibres.h"

#include <cstdlib>
#include <iostream>
#include <vector>

namespace {

// The shared objects that the controls, datafw and tables units make at start-up.
struct SharedObject {
    const char* Name;
    bool (*Held)();
};

const std::vector<SharedObject>& SharedObjects()
{
    static const std::vector<SharedObject> objects{
        {"ApplProgress", [] { return ApplProgress != nullptr; }},
        {"GaugePanel16", [] { return GaugePanel16 != nullptr; }},
        {"TheClipboard", [] { return TheClipboard != nullptr; }},
        {"SharedCatItemHint", [] { return SharedCatItemHint != nullptr; }},
        {"BarHintWindowClass", [] { return BarHintWindowClass != nullptr; }},
        {"F_LibRes", [] { return F_LibRes != nullptr; }},
    };
    return objects;
}

// Starts and ends the program's units and ends the process: 0 when every shared object was
// made by the start and let go by the end.
[[noreturn]] void StartAndEndTheUnitsAndExit()
{
    bool ok = true;
    InitProgramUnits();
    for (const SharedObject& o : SharedObjects())
        if (!o.Held()) {
            std::cerr << "not made at start-up: " << o.Name << '\n';
            ok = false;
        }
    DoneProgramUnits();
    for (const SharedObject& o : SharedObjects())
        if (o.Held()) {
            std::cerr << "kept after shut-down: " << o.Name << '\n';
            ok = false;
        }
    std::_Exit(ok ? 0 : 1);
}

TEST(ProgramUnitsDeathTest, EachFolderMakesItsSharedObjectsAndLetsThemGo)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fresh process that skips the test start-up, so that the units start and end there.
    ::setenv("HV_TEST_NO_STARTUP", "1", 1);
    EXPECT_EXIT(StartAndEndTheUnitsAndExit(), testing::ExitedWithCode(0), "");
    ::unsetenv("HV_TEST_NO_STARTUP");
}

}  // namespace
