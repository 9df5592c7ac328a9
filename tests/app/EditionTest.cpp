#include <gtest/gtest.h>

#include "app/Edition.h"
#include "catalogs/EquipmentData.h"
#include "common/TestUtil.h"
#include "foundation/FileVerInfo.h"
#include "foundation/ObjStream.h"
#include "foundation/Settings.h"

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

}  // namespace
