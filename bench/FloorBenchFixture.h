#pragma once
// The floor of the floor-heating benchmarks: screed over polystyrene and a concrete slab, between
// storeys, on a catalog holder that finds no files.
#include <memory>
#include <tuple>
#include <utility>

#include "catalog16/DKGrzPodl.h"
#include "catalog16/DaneKat.h"
#include "catalog16/KatMat.h"
#include "catalog16/Warstwa.h"
#include "foundation/Lines16.h"
#include "foundation/MsgBox.h"

// A holder with the floor's three materials; it becomes the program's holder.
inline std::unique_ptr<TDaneKat> BenchFloorHolder()
{
    // The holder finds no catalog files here: their error boxes go nowhere.
    MessagesEnabled = false;
    SilentMode = true;
    auto holder = std::make_unique<TDaneKat>("");
    DaneKat = holder.get();
    const std::pair<const char*, double> materials[] = {{"JASTR", 1.2}, {"STYRO", 0.04}, {"BETON", 1.7}};
    for (const auto& [symbol, lambda] : materials) {
        auto* m = new TMatLam;
        m->SetSymbol(symbol);
        m->LamNormal = lambda;
        holder->KatMatLam->Insert(m);
    }
    return holder;
}

inline void BenchFloorLayers(TDKGrzPodl& construction)
{
    construction.Location = FloorBetweenStoreys;
    const std::tuple<TLinesColl16*, const char*, double> layers[] = {
        {construction.LayersAbove.get(), "JASTR", 0.065},
        {construction.LayersBelow.get(), "STYRO", 0.05},
        {construction.LayersBelow.get(), "BETON", 0.15}};
    for (const auto& [side, symbol, thickness] : layers) {
        auto* layer = new TWarstwa;
        layer->SetSymbol(symbol);
        layer->Thickness = thickness;
        side->AtInsert(side->GetCount(), layer);
    }
}
