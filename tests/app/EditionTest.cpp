#include <gtest/gtest.h>

#include "app/DMFirms.h"
#include "app/DMLanguages.h"
#include "app/Edition.h"
#include "foundation/EmptyValues.h"
#include "catalogs/EquipmentData.h"
#include "common/TestUtil.h"
#include "foundation/FileVerInfo.h"
#include "foundation/MsgBox.h"
#include "foundation/ObjStream.h"
#include "foundation/Settings.h"
#include "platform/rtl/Files.h"

#include <cstdlib>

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
        {{"project.grd", "/s"}, true, IncludeTrailingPathDelimiter(TempFolder()) + "test.log"},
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

TEST(Edition, DataFoldersAreMadeUnderTheUsersDataFolder)
{
    TEditionFolders f;
    std::string failed;
    ASSERT_TRUE(MakeEditionFolders("/opt/Hv/RUS", f, failed));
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

    // A data folder that cannot be made is named, and the start-up is told.
    const std::string blocker = data + "Blocked";
    WriteFileAtomic(blocker, "a file where a folder belongs");
    ASSERT_FALSE(MakeEditionFolders("/opt/Blocked", f, failed));
    EXPECT_EQ(failed, blocker + "/");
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
    EXPECT_NE(logged.find("Firm TDQ not found."), std::string::npos) << logged;
    EXPECT_EQ(logged.find("not found", logged.find("not found") + 1), std::string::npos) << logged;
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
