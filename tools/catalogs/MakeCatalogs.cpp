// Writes the starter catalogs into the program's catalog data folder.
// Usage: MakeCatalogs <tables folder> <catalog folder>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "StarterCatalogs.h"
#include "StarterWriters.h"
#include "app/Units.h"
#include "foundation/MsgBox.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/CodePages.h"

namespace fs = std::filesystem;

namespace {

const TStarterCatalogTopic Topics[] = {
    {"producers", WriteStarterProducers},
    {"pipes", WriteStarterPipes},
    {"fittings", WriteStarterFittings},
    {"radiators", WriteStarterRadiators},
    {"pumps", WriteStarterPumps},
    {"materials", WriteStarterMaterials},
    {"equipment", WriteStarterEquipment},
    {"curves", WriteStarterCurves},
    {"block catalogs", WriteStarterBlockCatalogs},
    {"start-up project", WriteStarterStartUpProject},
};

// The messages the program logged since the log was Size bytes long, in UTF-8.
std::string LoggedSince(size_t Size)
{
    std::string text;
    if (!ReadFileBytes(SilentLogFileName, text) || text.size() <= Size) return {};
    return AnsiToUtf8(text.substr(Size));
}

} // namespace

const TStarterCatalogTopic* StarterCatalogTopics(int& Count)
{
    Count = 0;
    for (const TStarterCatalogTopic& t : Topics)
        if (t.Write) ++Count;
    return Topics;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: MakeCatalogs <tables folder> <catalog folder>\n");
        return 2;
    }
    TStarterCatalogs out;
    out.DataFolder = argv[1];
    out.CatalogFolder = argv[2];
    // The units read the settings stores: a private home keeps the builder's own untouched.
    std::string tmpl = (fs::temp_directory_path() / "hvcatalogs-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return 2;
    ::setenv("HOME", tmpl.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", tmpl.c_str(), 1);
    ::setenv("XDG_DATA_HOME", tmpl.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", tmpl.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A message box of a writer (a file that could not be written) fails the build: the
    // messages go to a log, and what a topic logged is reported.
    SilentMode = true;
    SilentLogEnabled = true;
    SilentLogFileName = tmpl + "/messages.log";
    std::error_code ec;
    fs::create_directories(out.CatalogFolder, ec);
    InitProgramUnits();
    int rc = 0;
    for (const TStarterCatalogTopic& t : Topics) {
        if (!t.Write) continue;
        const size_t logged = fs::exists(SilentLogFileName, ec) ? fs::file_size(SilentLogFileName, ec) : 0;
        try {
            t.Write(out);
        } catch (const Exception& e) {
            std::fprintf(stderr, "MakeCatalogs: %s: %s\n", t.Name, e.Message.c_str());
            rc = 1;
        }
        if (const std::string messages = LoggedSince(logged); !messages.empty()) {
            std::fprintf(stderr, "MakeCatalogs: %s:\n%s\n", t.Name, messages.c_str());
            rc = 1;
        }
    }
    DoneProgramUnits();
    fs::remove_all(tmpl, ec);
    return rc;
}
