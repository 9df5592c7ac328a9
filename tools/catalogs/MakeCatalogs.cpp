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

namespace fs = std::filesystem;

namespace {

const TStarterCatalogTopic Topics[] = {
    {"radiators", WriteStarterRadiators},
    {"pumps", WriteStarterPumps},
    {"materials", WriteStarterMaterials},
    {"equipment", WriteStarterEquipment},
};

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
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    SilentMode = true;
    std::error_code ec;
    fs::create_directories(out.CatalogFolder, ec);
    InitProgramUnits();
    int rc = 0;
    for (const TStarterCatalogTopic& t : Topics) {
        if (!t.Write) continue;
        try {
            t.Write(out);
        } catch (const Exception& e) {
            std::fprintf(stderr, "MakeCatalogs: %s: %s\n", t.Name, e.Message.c_str());
            rc = 1;
        }
    }
    DoneProgramUnits();
    fs::remove_all(tmpl, ec);
    return rc;
}
