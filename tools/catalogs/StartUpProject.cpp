// The start-up project "hvini.grd" beside the program: the template of every new project, holding
// the floor-heating constructions a designer picks from. Written through the project's own writer
// after the catalogs, whose materials and pipes the constructions are checked against.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "StarterCatalogs.h"
#include "StarterTables.h"
#include "StarterWriters.h"
#include "foundation/Errors16.h"
#include "catalog16/DaneKat.h"
#include "catalog16/DKGrzPodl.h"
#include "catalog16/Warstwa.h"
#include "foundation/Lines16.h"
#include "model/Dane.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"

namespace {

// "material:thickness;..." into layers, in the order given.
void AddLayers(TLinesColl16& Layers, const TStarterTable& Table, int Row, const std::string& Column)
{
    for (const std::string& layer : Table.TextList(Row, Column)) {
        const size_t colon = layer.find(':');
        char* end = nullptr;
        const std::string thickness = colon == std::string::npos ? std::string() : layer.substr(colon + 1);
        const double d = std::strtod(thickness.c_str(), &end);
        if (thickness.empty() || *end != '\0' || !(d > 0)) Table.Fail(Row, Column + ": \"" + layer + "\" is not material:thickness");
        auto w = std::make_unique<TWarstwa>();
        w->SetSymbol(layer.substr(0, colon));
        w->Thickness = d;
        Layers.Insert(w.release());
    }
}

}  // namespace

void WriteStarterStartUpProject(const TStarterCatalogs& Out)
{
    const TStarterTable table(Out, "floor_constructions.csv");
    // The constructions find their pipes and materials in the catalogs just written.
    TDaneKat catalogs(Out.CatalogFolder);
    catalogs.OpenFiles();
    TDaneKat* const before = DaneKat;
    DaneKat = &catalogs;
    TDane project;
    for (int row = 0; row < table.RowCount(); ++row) {
        auto c = std::make_unique<TDKGrzPodl>();
        c->SetSymbol(table.Text(row, "symbol"));
        c->SetDescription(table.Text(row, "description"));
        c->SetProducer(StarterProducer);
        c->Number = row + 1;
        c->Location = static_cast<int16_t>(table.Integer(row, "location"));
        c->PipeSymbol = table.Text(row, "pipe");
        c->DnMin = static_cast<int16_t>(table.Integer(row, "dn_min"));
        c->DnMax = static_cast<int16_t>(table.Integer(row, "dn_max"));
        c->BMin = table.Real(row, "b_min");
        c->BMax = table.Real(row, "b_max");
        c->BStep = table.Real(row, "b_step");
        c->LMax = table.Real(row, "l_max");
        AddLayers(*c->LayersAbove, table, row, "above");
        AddLayers(*c->LayersBelow, table, row, "below");
        // What the calculation checks of a construction in use: a fault is logged, and the
        // generator fails on what it logged.
        c->Check(project.GlobalVars.get());
        CheckFloorInsulation(*c);
        project.FloorConstructions->Insert(c.release());
    }
    const std::string target = (std::filesystem::path(Out.CatalogFolder).parent_path() / "hvini.grd").string();
    if (FileExists(target) && !DeleteFile(target)) throw Exception(target + ": the old file cannot be removed");
    project.SetFileName(target);
    const bool written = project.SaveProject();
    DaneKat = before;
    if (!written) throw Exception(target + ": not written");
}
