#pragma once
// The catalog files of the floor-heating tests: screed, polystyrene and concrete, and the PEX
// series of the loops (DN 16 and 20), and a layer added to a construction.
#include <memory>
#include <string>

#include "MaterialFixtures.h"
#include "PipeFixtures.h"
#include "catalog16/DKGrzPodl.h"
#include "catalog16/Warstwa.h"
#include "foundation/Lines16.h"
#include "tables/Katalog.h"

// False when a file could not be written.
inline bool WriteFloorCatalogFiles(const std::string& folder)
{
    TKatalog lam(0, 9, nullptr);
    for (auto [symbol, lambda] : {std::pair{"JASTR", 1.2}, {"STYRO", 0.04}, {"BETON", 1.7}})
        lam.Insert(MakeLamMaterial(symbol, lambda, 1).release());
    FileSignatureTable16 lamTable;
    lamTable.Signatures[0] = "DKMATLAM3.50";
    if (!TKat0::SaveToFile(lam, folder + "MatLam.MLA", lamTable)) return false;
    FileSignatureTable16 pipeTable;
    pipeTable.Signatures[0] = "TDQDKRUR3.00";
    auto pex = MakePipeSeries("PEX", 2, {{16, 0.016, 0.012, 1.0}, {20, 0.02, 0.016, 1.0}});
    pex->Value2 = 0.35;
    WriteCatalogFile(folder + "RURY.RUR", pipeTable, {PipeRecordOf(*pex)});
    return true;
}

inline TWarstwa* FloorAddLayer(TLinesColl16& layers, const std::string& symbol, double thickness)
{
    auto* layer = new TWarstwa;
    layer->SetSymbol(symbol);
    layer->Thickness = thickness;
    layers.AtInsert(layers.GetCount(), layer);
    return layer;
}

// The construction "P1" between storeys: 65 mm of screed over the pipes, polystyrene (thickness in
// m) and 150 mm of concrete under them; loops of the PEX series, DN 16 and 20, laid 0.1 to 0.3 m
// apart in 0.05 m steps and at most 100 m long.
inline std::unique_ptr<TDKGrzPodl> MakeFloorConstruction(double polystyrene = 0.05)
{
    auto c = std::make_unique<TDKGrzPodl>();
    c->SetSymbol("P1");
    c->Location = FloorBetweenStoreys;
    c->PipeSymbol = "PEX";
    c->BMin = 0.1;
    c->BMax = 0.3;
    c->BStep = 0.05;
    c->DnMin = 16;
    c->DnMax = 20;
    c->LMax = 100;
    FloorAddLayer(*c->LayersAbove, "JASTR", 0.065);
    FloorAddLayer(*c->LayersBelow, "STYRO", polystyrene);
    FloorAddLayer(*c->LayersBelow, "BETON", 0.15);
    return c;
}
