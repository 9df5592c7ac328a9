#include "app/Edition.h"

#include <string>

#include "catalogs/EquipmentData.h"
#include "foundation/FileVerInfo.h"
#include "foundation/Settings.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

constexpr uint32_t kFirmName = 700;
constexpr uint32_t kVersionText = 721;
constexpr size_t kVersionInfoWidth = 15;

std::string VersionInfoText(const std::string& text)
{
    std::string s = AnsiUpperCase(text);
    for (size_t n = Utf8Length(s); n < kVersionInfoWidth; ++n) s += ' ';
    return s;
}

}  // namespace

void InitEdition(bool readProgramFolder)
{
    (void)readProgramFolder;
    EditionKey = "Hv_3_8_Talden_RUS";
    VersionKey = "Hv_3_8_RUS";
    // Still to come with the application shell: reopening the settings stores, the program folder, silent mode.

    VersionInfoProgramId = VersionInfoText("Hv_3_8");
    VersionInfoLanguage = VersionInfoText("RUSSIAN");
    VersionInfoBaseLanguage = VersionInfoText("POLISH");
    VersionInfoEdition = VersionInfoText(LoadStr(kFirmName) + " " + LoadStr(kVersionText));
    VersionInfoVersion = 3;
    // The edition's own flat-station system; projects cannot choose another.
    ForcedFlatStationSystem = 36;
}
