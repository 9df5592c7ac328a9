#include "app/AppDataCollector.h"

#include <unistd.h>

#include "catalogs/Edition.h"
#include "foundation/FileRoutines.h"
#include "foundation/Internet.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The root of the maker's download area that the installer names parts of.
const std::string DownloadArea = "/ALL/www/download/";

const char* const AlwaysOff[] = {"HBTN", "HintsCopy", "LocalizationAdmin", "LocalizationTrans", "REP_PREV_EDIT",
                                 "REP", "RTFEd", "SCMD", "Trans", "TransDFM", "TRANSLATOR", "TransSDfm16",
                                 "TransTXT", "NDWB", "MSDEBUG", "DebugCheck", "SetsEditMode", "DEBUG"};

// Date and size facts of a file; "0" for both when its date cannot be read.
void FileFacts(const std::string& file, const std::string& dateKey, const std::string& sizeKey,
               std::vector<std::string>& facts)
{
    double age = 0;
    if (file.empty() || !FileAge(file, age)) {
        facts.push_back(dateKey + "=0");
        facts.push_back(sizeKey + "=0");
        return;
    }
    const int64_t size = FileSize(file);
    facts.push_back(dateKey + "=" + FormatDateTime("dd.mm.yyyy", age));
    facts.push_back(sizeKey + "=" + std::to_string(size < 0 ? 0u : static_cast<uint32_t>(size)));
}

// An argument used as one folder or name part: one that could leave the download area counts
// as naming no file.
bool SafePart(const std::string& part)
{
    return part.find('/') == std::string::npos && part.find('\\') == std::string::npos && part != "." && part != "..";
}

std::string SetupFile(const std::vector<std::string>& args, const std::string& kind)
{
    std::string parts[4];
    for (size_t i = 0; i < 4; ++i) {
        if (i + 1 < args.size()) parts[i] = args[i + 1];
        if (!SafePart(parts[i])) return {};
    }
    return DownloadArea + parts[0] + "/" + parts[1] + "/" + parts[2] + "/" + kind + "/Setup" + parts[3] + ".exe";
}

}  // namespace

std::vector<std::string> AppDataFacts(const std::vector<std::string>& args)
{
    std::vector<std::string> facts;
    facts.push_back("firm_id=" + std::to_string(EditionFirmId));
    facts.push_back("lang_id=" + std::to_string(EditionLanguageId));
    facts.push_back("program_id=" + std::to_string(EditionProgramId));
    FileFacts(ExecutablePath(), "exe_date", "exe_size", facts);
    facts.push_back("auto_update=1");
    facts.push_back("messages=1");
    facts.push_back("ifc=0");
    FileFacts(SetupFile(args, "full"), "full_setup_date", "full_setup_size", facts);
    FileFacts(SetupFile(args, "patch"), "patch_setup_date", "patch_setup_size", facts);
    std::string marker;
    try {
        VersionMarkerDate(EditionProgramId, EditionFirmId, EditionLanguageId, marker);
    } catch (...) {
        marker.clear();
    }
    facts.push_back("marker_date=" + marker);
    for (const char* key : AlwaysOff) facts.push_back(std::string(key) + "=0");
    return facts;
}

std::string AppDataRequestUrl(const std::vector<std::string>& facts)
{
    const std::string service = InternetServiceUrl("AppDataService");
    if (service.empty()) return {};
    std::string url = service + "/services/appdatacollector/collect.php?data";
    for (const auto& fact : facts) url += "&" + fact;
    return url;
}

bool RunAppDataCollector(const std::vector<std::string>& args, std::ostream& out)
{
    if (!IsAppDataCommandLine(false, args)) return false;
    const std::vector<std::string> facts = AppDataFacts(args);
    if (LowerCase(args[0]) == "getappdata") {
        for (const auto& fact : facts) out << fact << "\n";
        out.flush();
        return true;
    }
    try {
        const std::string result = InternetTempFolder() + "app_data_result.txt";
        ::unlink(result.c_str());
        const std::string url = AppDataRequestUrl(facts);
        if (!url.empty() && !IsInternetBlocked()) DownloadUrlToFile(url, result);
    } catch (...) {
        // A request that cannot be made leaves no result file; the program still ends.
    }
    return true;
}
