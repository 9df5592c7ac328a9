// Writes the data files the program ships and makes itself, through its own catalog streams:
// the standard colours of the drawings ("SystemKolory.col"). Usage: MakeSystemData <folder>.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "catalog/CustomCat.h"
#include "catalog/Units.h"
#include "controls/Units.h"
#include "datafw/Units.h"
#include "foundation/MsgBox.h"
#include "foundation/Units.h"
#include "graph/DMGraph.h"
#include "graph/JwColor.h"
#include "graph/Units.h"
#include "platform/gui/Forms.h"

namespace fs = std::filesystem;

namespace {

struct TStandardColor {
    const char* Symbol;
    TColor Color;
    const char* Description;
};

// The sixteen colours of the classic palette.
const TStandardColor StandardColors[] = {
    {"0", RGB(0, 0, 0), "Czarny"},          {"1", RGB(128, 0, 0), "Bordowy"},
    {"2", RGB(0, 128, 0), "Zielony"},       {"3", RGB(128, 128, 0), "Oliwkowy"},
    {"4", RGB(0, 0, 128), "Granatowy"},     {"5", RGB(128, 0, 128), "Fioletowy"},
    {"6", RGB(0, 128, 128), "Morski"},      {"7", RGB(128, 128, 128), "Szary"},
    {"8", RGB(192, 192, 192), "Srebrny"},   {"9", RGB(255, 0, 0), "Czerwony"},
    {"10", RGB(0, 255, 0), "Limonkowy"},    {"11", RGB(255, 255, 0), "Zolty"},
    {"12", RGB(0, 0, 255), "Niebieski"},    {"13", RGB(255, 0, 255), "Purpurowy"},
    {"14", RGB(0, 255, 255), "Turkusowy"},  {"15", RGB(255, 255, 255), "Bialy"},
};

bool WriteColors(const std::string& FileName)
{
    TCat cat(nullptr);
    // The palette's order is the colours' numbering.
    cat.SetSortMode(0);
    for (const TStandardColor& c : StandardColors) {
        auto* item = new TJwColor;
        item->SetProdSymbol(c.Symbol);
        item->SetColor(c.Color);
        item->SetDescription(c.Description);
        cat.AddItem(item, false);
    }
    return cat.SaveToFile(FileName, SystemColorsFileSignatures);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    const fs::path folder = argv[1];
    // The units read the settings stores: a private home keeps the builder's own untouched.
    std::string tmpl = (fs::temp_directory_path() / "hvsysdata-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return 2;
    ::setenv("HOME", tmpl.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", tmpl.c_str(), 1);
    ::setenv("XDG_DATA_HOME", tmpl.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    SilentMode = true;
    InitPlatformGui();
    InitFoundationUnits();
    InitControlsUnits();
    InitDatafwUnits();
    InitCatalogUnits();
    InitGraphUnits();
    std::error_code ec;
    fs::create_directories(folder, ec);
    const bool ok = WriteColors((folder / "SystemKolory.col").string());
    DoneGraphUnits();
    DoneCatalogUnits();
    DoneDatafwUnits();
    DoneControlsUnits();
    DoneFoundationUnits();
    DonePlatformGui();
    fs::remove_all(tmpl, ec);
    return ok ? 0 : 1;
}
