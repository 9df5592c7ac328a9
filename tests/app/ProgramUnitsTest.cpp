#include <gtest/gtest.h>

#include "app/Units.h"
#include "calc/ErrorListPullDown.h"
#include "catalog/BlockItemHost.h"
#include "catalog/ItemChecks.h"
#include "catalog16/FGrzKons.h"
#include "catalog16/PipeChooser.h"
#include "controls/ApplProgress.h"
#include "controls/JwClipboard.h"
#include "datafw/CustomCat.h"
#include "datafw/DMSystem.h"
#include "datafw/JwHint.h"
#include "datafw/LookUpKinds.h"
#include "drawing16/Config.h"
#include "drawing16/CopyHook16.h"
#include "drawing16/PictureObjectKeeper16.h"
#include "foundation/MsgBox.h"
#include "foundation/SharedUtils.h"
#include "graph/FCatBlockItem.h"
#include "graph/VectPicture.h"
#include "model/ShellServices.h"
#include "platform/gui/Bars.h"
#include "results/ResultsShellServices.h"
#include "tables/Flibres.h"
#include "tables/Tab16Export.h"
#include "tables/TabPrintForms.h"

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

namespace {

// Whether the setter's slot holds an installed answer (put back as it was).
template <class T>
bool Installed(T* (*Set)(T*))
{
    T* installed = Set(nullptr);
    Set(installed);
    return installed != nullptr;
}

}  // namespace

// Every interface through which a lower folder asks a higher one holds the program's answer once
// the start-up has run, not the do-nothing default.
TEST(ProgramUnits, TheStartUpInstallsEveryUpwardService)
{
    const struct {
        const char* Name;
        bool Installed;
    } services[] = {
        {"messages", Installed(SetMessageServices)},
        {"texts", Installed(SetTextServices)},
        {"catalogs", Installed(SetCatalogServices)},
        {"system module", Installed(SetSystemModuleServices)},
        {"paper sizes", Installed(SetPaperSizeServices)},
        {"item references", Installed(SetItemReferenceServices)},
        {"table print", Installed(SetTablePrintServices)},
        {"older table export", Installed(SetTab16ExportServices)},
        {"pipe chooser", Installed(SetPipeChooserServices)},
        {"floor constructions", Installed(SetFloorConstructionServices)},
        {"floor pre-calculation", Installed(SetFloorPreCalcServices)},
        {"picture objects", Installed(SetPictureObjectKeeper16)},
        {"layout records", Installed(SetLayoutRecordServices)},
        {"copies", Installed(SetCopyServices)},
        {"block items", Installed(SetBlockItemHost)},
        {"item checks", Installed(SetItemChecks)},
        {"block form", Installed(SetBlockFormServices)},
        {"plot preview", Installed(SetPlotPreviewServices)},
        {"shell", Installed(SetShellServices)},
        {"results shell", Installed(SetResultsShellServices)},
    };
    for (const auto& s : services) EXPECT_TRUE(s.Installed) << s.Name;
}
