#include <gtest/gtest.h>

#include "foundation/DMFirms.h"
#include "foundation/DMLanguages.h"
#include "catalogs/Edition.h"
#include "foundation/FAbout.h"
#include "app/Fmain.h"
#include "app/StartProgram.h"
#include "app/Units.h"
#include "datafw/JwHint.h"
#include "platform/gui/Forms.h"
#include "foundation/EmptyValues.h"
#include "common/TestUtil.h"
#include "foundation/FileVerInfo.h"
#include "foundation/MsgBox.h"
#include "foundation/ObjStream.h"
#include "foundation/Settings.h"
#include "platform/rtl/Files.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

TEST(Edition, KeysAndVersionInfo)
{
    const std::string keys[] = {EditionKey, VersionKey};
    const std::string texts[] = {VersionInfoProgramId, VersionInfoLanguage, VersionInfoBaseLanguage, VersionInfoEdition};
    const uint16_t version = VersionInfoVersion;
    const int32_t forcedSystem = ForcedFlatStationSystem;

    InitEdition(false);
    EXPECT_EQ(EditionKey, "Hv_3_8_Talden_RUS");
    EXPECT_EQ(VersionKey, "Hv_3_8_RUS");
    EXPECT_EQ(VersionInfoProgramId, "HV_3_8         ");
    EXPECT_EQ(VersionInfoLanguage, "RUSSIAN        ");
    EXPECT_EQ(VersionInfoBaseLanguage, "POLISH         ");
    EXPECT_EQ(VersionInfoEdition, "TALDEN 3.8     ");
    EXPECT_EQ(VersionInfoVersion, 3);
    EXPECT_EQ(ForcedFlatStationSystem, 36);

    // Files written from now on carry the version-3 block with these texts.
    const std::string path = TempPath("edition.dat");
    {
        TObjectStream s(0, path, StandardSignatures.get(), fmCreate, false);
        EXPECT_EQ(s.GetPosition(), 112);
        EXPECT_EQ(s.GetProgramId(), "HV_3_8         ");
        EXPECT_EQ(s.GetLanguage(), "RUSSIAN        ");
    }
    TObjectStream r(0, path, StandardSignatures.get(), fmOpenRead, false);
    EXPECT_EQ(r.GetPosition(), 112);

    ForcedFlatStationSystem = forcedSystem;
    EditionKey = keys[0];
    VersionKey = keys[1];
    VersionInfoProgramId = texts[0];
    VersionInfoLanguage = texts[1];
    VersionInfoBaseLanguage = texts[2];
    VersionInfoEdition = texts[3];
    VersionInfoVersion = version;
}

TEST(Edition, SubFolderNameFromProgramFolder)
{
    const struct {
        const char* folder;
        const char* name;
    } cases[] = {
        {"/opt/Hv/RUS", "Hv/RUS"},  {"/opt/Hv", "Hv"},       {"/opt/rus", "opt/rus"},
        {"/opt/Hv/RUS/", "Hv/RUS"}, {"/opt/RUS/rus", "RUS/rus"}, {"Hv", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(EditionSubFolderName(c.folder), c.name) << c.folder;
}

TEST(Edition, SilentSwitchAndLog)
{
    const bool silent = SilentMode, logOn = SilentLogEnabled;
    const std::string log = SilentLogFileName;
    const struct {
        std::vector<std::string> args;
        bool silent;
        std::string log;
    } cases[] = {
        {{"/S:/data/logs/run.log"}, true, "/data/logs/run.log"},
        // The log goes to the user's data folder, never to a folder other users share.
        {{"project.grd", "/s"}, true, UserFolders().LocalData + "test.log"},
        // A path that merely contains "/s" is a project, not the switch.
        {{"/data/s/p.grd"}, false, ""},
        {{"/srv/project.grd"}, false, ""},
        {{}, false, ""},
    };
    for (const auto& c : cases) {
        SilentMode = false;
        SilentLogEnabled = false;
        SilentLogFileName.clear();
        ApplySilentSwitch(c.args);
        EXPECT_EQ(SilentMode, c.silent) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(SilentLogEnabled, c.silent);
        EXPECT_EQ(SilentLogFileName, c.log);
    }
    SilentMode = silent;
    SilentLogEnabled = logOn;
    SilentLogFileName = log;
}

TEST(Edition, TheProgramsSwitchesDoNotNameTheProject)
{
    using Args = std::vector<std::string>;
    const struct {
        Args args;
        Args project;
    } cases[] = {
        {{"/S:/data/logs/run.log"}, {}},
        {{"/s", "/data/my", "project.grd"}, {"/data/my", "project.grd"}},
        {{"/data/p.grd", "MsgTest"}, {"/data/p.grd"}},
        {{"/srv/project.grd", "/data/msgtest.grd"}, {"/srv/project.grd", "/data/msgtest.grd"}},
        // Usage-data mode: the further arguments are the collector's.
        {{"getappdata", "/data/p.grd"}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ProjectArguments(c.args), c.project) << c.args[0];
    EXPECT_TRUE(IsMessagesTestSwitch("msgtest"));
    EXPECT_FALSE(IsMessagesTestSwitch("/data/msgtest.grd"));
}

TEST(Edition, DataFoldersAreMadeUnderTheUsersDataFolder)
{
    TEditionFolders f;
    std::string failed, reason;
    ASSERT_TRUE(MakeEditionFolders("/opt/Hv/RUS", f, failed, reason));
    const std::string data = UserDataFolder();
    EXPECT_EQ(f.LocalData, data + "Hv/RUS/");
    EXPECT_EQ(f.CommonData, data + "Shared/Hv/RUS/");
    EXPECT_EQ(f.LocalCatalog, data + "Hv/RUS/Dane katalogowe Hv/");
    EXPECT_EQ(f.LocalFormats, data + "Hv/RUS/Dane katalogowe Hv/Formaty/");
    EXPECT_EQ(f.Catalog, "/opt/Hv/RUS/Dane katalogowe Hv/");
    EXPECT_EQ(f.CatalogDoc, "/opt/Hv/RUS/Dane katalogowe Hv/Dokumentacja/");
    for (const auto& made : {f.LocalData, f.CommonData, f.LocalCatalog, f.CommonCatalog, f.LocalFormats})
        EXPECT_TRUE(DirectoryExists(made)) << made;
    EXPECT_FALSE(DirectoryExists(f.Catalog));

    // A data folder that cannot be made is named with the reason.
    const std::string blocker = data + "Blocked";
    WriteFileAtomic(blocker, "a file where a folder belongs");
    ASSERT_FALSE(MakeEditionFolders("/opt/Blocked", f, failed, reason));
    EXPECT_EQ(failed, blocker + "/");
    EXPECT_EQ(reason, "На ее месте находится файл.");
}

TEST(Edition, EditionIdsAndAMissingFirm)
{
    ResolveEditionIds();
    EXPECT_EQ(EditionLanguageId, 2);
    EXPECT_EQ(EditionFirmId, 36);
    EXPECT_EQ(EditionProgramId, 19);

    // Without the firm the start-up goes on with its id empty, after one report.
    TDM_Firms noFirms;
    noFirms.LUp_Firms.clear();
    TGlobalOverride<TDM_Firms> firms(DM_Firms, &noFirms);
    const std::string before = SilentLogText();
    ResolveEditionIds();
    const std::string logged = SilentLogText().substr(before.size());
    EXPECT_EQ(EditionFirmId, EmptyInt);
    EXPECT_EQ(EditionLanguageId, 2);
    EXPECT_EQ(EditionProgramId, 19);
    EXPECT_NE(logged.find("Фирма TDQ не найдена."), std::string::npos) << logged;
    EXPECT_EQ(logged.find("не найден", logged.find("не найден") + 1), std::string::npos) << logged;
}

// Starts the program as its entry point does and ends the process: 0 when it started in its
// fixed order, with the program's hint window and without the splash.
[[noreturn]] void StartTheProgramAndExit()
{
    // The edition set-up and the splash, the edition's modules, the ids, the update gate, the
    // program's modules, the deferred links, then the main window.
    const std::vector<std::string> expected{
        "InitEdition", "Splash", "TDM_Languages", "TDM_Firms", "TDM_Programs", "TDM_Glyphs",
        "TDM_Actions", "TDM_System", "TDM_Styles", "TDM_dxBarPopUpMenus", "ResolveEditionIds",
        "TDM_AutoUpdate", "TDM_Graph", "TDM_Blocks", "TDM_Errors", "TDM_Printing", "TDM_DatXYPumpSplinePoints",
        "TDM_DatStandards", "TDM_CatProducers", "TFGlyphsRes", "TDM_CatCubicSplines", "TDM_CatPipes", "TDM_CatDzt",
        "TDM_CatRadiators", "TDM_DocItem", "TDM_CatDoc", "TDM_DataCommon", "TDM_CatBCMatLam", "TDM_CatBCMatR",
        "TDM_CatBCMat", "TDM_CatUFRadiators", "TDM_CatFlatStations", "TDM_CatPumps",
        "TDM_CatPumpModules", "TDM_CatHotWaterTanks", "TDM_CatHeatBuffers", "TDM_CatLowLossHeaders",
        "TDM_PumpSelection", "TDM_Hv16_32Server", "TDM_CatMessages", "TDM_DatEquipment", "TDM_ResAddMatItems",
        "SystemBlocks", "DeferredLinks",
        "TF_MainForm", "TFResource", "AppDataCollector"};
    TF_MainForm* form = StartProgram();
    bool ok = form != nullptr && StartUpSteps == expected;
    for (const std::string& step : StartUpSteps) std::cerr << step << ' ';
    ok = ok && Application->HintWindowClass == &CreateJwHintWindow;
    ok = ok && SplashWindow == nullptr;
    std::_Exit(ok ? 0 : 1);
}

TEST(StartUpDeathTest, TheProgramStartsInItsFixedOrder)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fresh process that skips the test start-up: the program's own start runs there.
    ::setenv("HV_TEST_NO_STARTUP", "1", 1);
    EXPECT_EXIT(StartTheProgramAndExit(), testing::ExitedWithCode(0), "");
    ::unsetenv("HV_TEST_NO_STARTUP");
}

TEST(Edition, CodePagesAndProgramCaptions)
{
    EXPECT_EQ(TDM_Languages::GetCodePage(EmptyInt), 1251);
    EXPECT_EQ(TDM_Languages::GetCodePage(TDM_Languages::FindLanguageByCode("RUS")), 1251);
    EXPECT_EQ(TDM_Languages::GetCodePage(TDM_Languages::FindLanguageByCode("CHI")), 936);
    EXPECT_EQ(TDM_Languages::FindLanguageByCode("XYZ"), EmptyInt);

    TCodedItem item{"", "", "", 0, "stored key"};
    TDM_Programs::SplitCaption(item, "H.V. 3.8|Hv 3.8|x");
    EXPECT_EQ(item.Caption, "H.V. 3.8");
    EXPECT_EQ(item.Key, "Hv 3.8|x");
    TDM_Programs::SplitCaption(item, "Plain");
    EXPECT_EQ(item.Caption, "Plain");
    EXPECT_EQ(item.Key, "Hv 3.8|x");
}

}  // namespace
