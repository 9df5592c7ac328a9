// Writes the data files the program ships and makes itself, through its own catalog streams:
// the standard colours of the drawings ("SystemKolory.col") and the system blocks the drawings
// draw their special points with ("System.sbl"). Usage: MakeSystemData <folder>.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/Services.h"
#include "datafw/CustomCat.h"
#include "catalog/Units.h"
#include "controls/Units.h"
#include "datafw/Units.h"
#include "foundation/MsgBox.h"
#include "foundation/Units.h"
#include "graph/DMGraph.h"
#include "graph/JwColor.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "graph/VectPicture.h"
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

// The shapes of the system blocks, drawn around their insertion point.
enum TShape { shCross, shBox, shCrossBox, shHArrow, shVArrow, shTurn, shDiamond, shHBar, shVBar, shDot, shEmptyBox };

struct TSystemBlock {
    const char* Symbol;
    TShape Shape;
    const char* Description;
};

const TSystemBlock SystemBlocks[] = {
    {"HALIGN", shHBar, "Wyrownanie poziome"},
    {"VALIGN", shVBar, "Wyrownanie pionowe"},
    {"SCALE", shCross, "Skala"},
    {"SCALEEND", shBox, "Koniec skali"},
    {"GLUE1", shHArrow, "Linia klejenia 1"},
    {"GLUE2", shVArrow, "Linia klejenia 2"},
    {"GLUEEND", shDot, "Koniec linii klejenia"},
    {"INSERTIONPOINT", shCross, "Punkt wstawienia"},
    {"CONNECTIONPOINT", shBox, "Punkt polaczenia"},
    {"RELATIVEINSERTIONPOINT", shCrossBox, "Punkt przylaczenia"},
    {"MIRRORHPOINT", shHArrow, "Punkt odbicia poziomego"},
    {"MIRRORVPOINT", shVArrow, "Punkt odbicia pionowego"},
    {"ROTATEPOINT", shTurn, "Punkt obrotu"},
    {"ALIGNPOINT", shDiamond, "Punkt wyrownania"},
    {"HMOVEONLYPOINT", shHBar, "Punkt przesuwany poziomo"},
    {"VMOVEONLYPOINT", shVBar, "Punkt przesuwany pionowo"},
    {"STANDARDPOINT", shDot, "Punkt"},
    {"NOBLOCK", shEmptyBox, "Brak bloku"},
};

void DrawShape(TLayer& L, TShape Shape)
{
    constexpr int32_t r = 5;
    const auto line = [&L](int32_t x1, int32_t y1, int32_t x2, int32_t y2) { L.Add(new TLineObject(x1, y1, x2, y2)); };
    switch (Shape) {
    case shCross: line(-r, 0, r, 0); line(0, -r, 0, r); break;
    case shBox: L.Add(new TRectangleObject(-r, -r, r, r)); break;
    case shCrossBox: L.Add(new TRectangleObject(-r, -r, r, r)); line(-r, 0, r, 0); line(0, -r, 0, r); break;
    case shHArrow: line(-r, 0, r, 0); line(r - 2, -2, r, 0); line(r - 2, 2, r, 0); line(-r + 2, -2, -r, 0); line(-r + 2, 2, -r, 0); break;
    case shVArrow: line(0, -r, 0, r); line(-2, r - 2, 0, r); line(2, r - 2, 0, r); line(-2, -r + 2, 0, -r); line(2, -r + 2, 0, -r); break;
    case shTurn: line(-r, 0, 0, -r); line(0, -r, r, 0); line(r, 0, 0, r); line(r, 0, r - 2, -2); break;
    case shDiamond: line(-r, 0, 0, -r); line(0, -r, r, 0); line(r, 0, 0, r); line(0, r, -r, 0); break;
    case shHBar: line(-r, 0, r, 0); line(-r, -2, -r, 2); line(r, -2, r, 2); break;
    case shVBar: line(0, -r, 0, r); line(-2, -r, 2, -r); line(-2, r, 2, r); break;
    case shDot: L.Add(new TRectangleObject(-1, -1, 1, 1)); break;
    case shEmptyBox: L.Add(new TRectangleObject(-10, -10, 10, 10)); line(-10, -10, 10, 10); line(-10, 10, 10, -10); break;
    }
}

bool WriteSystemBlocks(const std::string& FileName)
{
    TCat cat(nullptr);
    cat.SetSortMode(0);
    for (const TSystemBlock& b : SystemBlocks) {
        auto* item = new TCatBlockItem(uint8_t{0});
        item->SetProdSymbol(b.Symbol);
        item->SetDescription(b.Description);
        item->Flags = TCatBlockItem::bfSystem | TCatBlockItem::bfForDiagram | TCatBlockItem::bfForPlan;
        item->Picture->EnsureDefaultLayer();
        DrawShape(*item->Picture->GetDefaultLayer(), b.Shape);
        item->ExtractPoints();
        cat.AddItem(item, false);
    }
    return cat.SaveToFile(FileName, SystemBlocksFileSignatures);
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
    InstallServices();
    InitControlsUnits();
    InitDatafwUnits();
    InitCatalogUnits();
    InitGraphUnits();
    std::error_code ec;
    fs::create_directories(folder, ec);
    const bool ok = WriteColors((folder / "SystemKolory.col").string()) &&
                    WriteSystemBlocks((folder / "System.sbl").string());
    DoneGraphUnits();
    DoneCatalogUnits();
    DoneDatafwUnits();
    DoneControlsUnits();
    DoneFoundationUnits();
    DonePlatformGui();
    fs::remove_all(tmpl, ec);
    return ok ? 0 : 1;
}
