#include "catalogs/Edition.h"

#include <string>

#include "foundation/DMFirms.h"
#include "foundation/DMLanguages.h"
#include "foundation/EmptyValues.h"
#include "foundation/FileVerInfo.h"
#include "foundation/Internet.h"
#include "foundation/MsgBox.h"
#include "foundation/Settings.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

constexpr uint32_t kFirmName = 700;
constexpr uint32_t kVersionText = 721;
constexpr size_t kVersionInfoWidth = 15;
constexpr uint32_t kCatalogFolderName = 757;
constexpr uint32_t kDocFolderName = 760;
constexpr uint32_t kFormatsFolderName = 761;
// A user's folder that cannot be made or used: the program's own catalogs serve instead.
constexpr uint32_t kUserFolderRefused = 50856;
constexpr uint32_t kFileInFoldersPlace = 50857;
constexpr uint32_t kLanguageNotFound = 50681, kFirmNotFound = 50682, kProgramNotFound = 50683;

std::string VersionInfoText(const std::string& text)
{
    std::string s = AnsiUpperCase(text);
    for (size_t n = Utf8Length(s); n < kVersionInfoWidth; ++n) s += ' ';
    return s;
}

}  // namespace

TEditionFolders EditionFolders;

std::string EditionSubFolderName(const std::string& programFolder)
{
    const std::string folder = ExcludeTrailingPathDelimiter(programFolder);
    for (size_t i = folder.size(); i-- > 0;) {
        if (folder[i] != PathDelim) continue;
        const std::string name = folder.substr(i + 1);
        if (!SameText(name, "RUS")) return name;
    }
    return {};
}

bool MakeEditionFolders(const std::string& programFolder, TEditionFolders& folders, std::string& failed,
                        std::string& reason)
{
    const std::string sub = EditionSubFolderName(programFolder);
    const std::string catalogSub = LoadStr(kCatalogFolderName) + " Hv";
    const auto join = [](const std::string& a, const std::string& b) {
        return IncludeTrailingPathDelimiter(IncludeTrailingPathDelimiter(a) + b);
    };
    folders.LocalData = join(UserDataFolder(), sub);
    folders.CommonData = join(UserDataFolder() + "Shared", sub);
    folders.LocalCatalog = join(folders.LocalData, catalogSub);
    folders.CommonCatalog = join(folders.CommonData, catalogSub);
    folders.Catalog = join(programFolder, catalogSub);
    folders.CatalogDoc = join(folders.Catalog, LoadStr(kDocFolderName));
    folders.Formats = join(folders.Catalog, LoadStr(kFormatsFolderName));
    folders.LocalFormats = join(folders.LocalCatalog, LoadStr(kFormatsFolderName));
    for (const std::string* f : {&folders.LocalData, &folders.CommonData, &folders.LocalCatalog,
                                 &folders.CommonCatalog, &folders.LocalFormats})
        if (const int code = ForceUsableFolder(*f)) {
            failed = *f;
            reason = FileExists(ExcludeTrailingPathDelimiter(*f)) ? LoadStr(kFileInFoldersPlace) : SysErrorMessage(code);
            return false;
        }
    return true;
}

TEditionFolders UserFolders()
{
    if (!EditionFolders.LocalData.empty()) return EditionFolders;
    TEditionFolders folders;
    std::string failed, reason;
    MakeEditionFolders(ExcludeTrailingPathDelimiter(ExecutableFolder()), folders, failed, reason);
    return folders;
}

std::string UserSettingsFile(const std::string& name)
{
    const std::string folder = IncludeTrailingPathDelimiter(UserConfigFolder()) + "hv";
    ForceDirectories(folder);
    return IncludeTrailingPathDelimiter(folder) + name;
}

std::string UserOrDefaultFile(const std::string& userFile, const std::string& defaultFile)
{
    for (const std::string* name : {&userFile, &defaultFile})
        if (std::string found = FindFileNoCase(*name); !found.empty()) return found;
    return defaultFile;
}

void ApplySilentSwitch(const std::vector<std::string>& args)
{
    std::string logPath;
    if (!FindCommandLineSwitch("/S", logPath, args)) return;
    SilentMode = true;
    SilentLogEnabled = true;
    SilentLogFileName = logPath.empty() ? UserFolders().LocalData + "test.log" : logPath;
}

bool IsMessagesTestSwitch(const std::string& arg) { return SameText(arg, "msgtest"); }

std::vector<std::string> ProjectArguments(const std::vector<std::string>& args)
{
    std::vector<std::string> project;
    if (IsAppDataCommandLine(false, args)) return project;
    for (const std::string& arg : args) {
        std::string log;
        if (!FindCommandLineSwitch("/S", log, {arg}) && !IsMessagesTestSwitch(arg)) project.push_back(arg);
    }
    return project;
}

bool InitEdition(bool readProgramFolder, const std::vector<std::string>& args)
{
    ApplySilentSwitch(args);
    EditionKey = "Hv_3_8_Talden_RUS";
    VersionKey = "Hv_3_8_RUS";

    VersionInfoProgramId = VersionInfoText("Hv_3_8");
    VersionInfoLanguage = VersionInfoText("RUSSIAN");
    VersionInfoBaseLanguage = VersionInfoText("POLISH");
    VersionInfoEdition = VersionInfoText(LoadStr(kFirmName) + " " + LoadStr(kVersionText));
    VersionInfoVersion = 3;
    // The edition's own flat-station system; projects cannot choose another.
    ForcedFlatStationSystem = 36;
    if (!readProgramFolder) return true;
    ProgramFolder = ExcludeTrailingPathDelimiter(ExecutableFolder());
    std::string failed, reason;
    // A user's folder that cannot be used leaves the user's own catalogs unread: the program
    // starts on its own, and says so once.
    if (!MakeEditionFolders(ProgramFolder, EditionFolders, failed, reason))
        ShowErrorFmtById(kUserFolderRefused, {failed, reason, EditionFolders.Catalog});
    return true;
}

int32_t ForcedFlatStationSystem = EmptyInt;
int32_t EditionLanguageId = EmptyInt, EditionFirmId = EmptyInt, EditionProgramId = EmptyInt;

void ResolveEditionIds()
{
    const auto resolve = [](int32_t id, uint32_t notFound, const std::string& code) {
        if (id == EmptyInt) ShowErrorFmtById(notFound, {code});
        return id;
    };
    EditionLanguageId = resolve(TDM_Languages::FindLanguageByCode("RUS"), kLanguageNotFound, "RUS");
    EditionFirmId = resolve(DM_Firms ? FindCodedItemId(DM_Firms->LUp_Firms, "TDQ") : EmptyInt, kFirmNotFound, "TDQ");
    EditionProgramId = resolve(DM_Programs ? FindCodedItemId(DM_Programs->LUp_Programs, "Hv 3.8") : EmptyInt,
                               kProgramNotFound, "Hv 3.8");
}
