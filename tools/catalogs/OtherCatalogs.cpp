// The catalogs the start-up reads besides pipes and fittings: the named curves and the block
// catalogs of the block wizards.
#include <string>
#include <vector>

#include "StarterCatalogs.h"
#include "StarterTables.h"
#include "StarterWriters.h"
#include "datafw/CustomCat.h"
#include "tables/Katalog.h"
#include "catalogs/CatCubicSplines.h"
#include "catalogs/NRSplineInterpolation.h"
#include "model/Wizards.h"
#include "foundation/HvFileStream.h"

void WriteStarterCurves(const TStarterCatalogs& Out)
{
    const TStarterTable points(Out, "curves.csv");
    TCat cat(nullptr);
    cat.SetSortMode(0);
    for (const std::vector<int>& rows : points.Groups("symbol")) {
        auto* curve = new TCatCubicSplineItem;
        SetStarterItem(*curve, points.Text(rows.front(), "symbol"), points.Text(rows.front(), "description"));
        std::vector<double> xs, ys;
        for (int r : rows) {
            xs.push_back(points.Real(r, "x"));
            ys.push_back(points.Real(r, "y"));
        }
        curve->Curve().SetPoints(xs.data(), ys.data(), SplineNaturalEnd, SplineNaturalEnd, static_cast<int32_t>(xs.size()));
        cat.AddItem(curve, false);
    }
    WriteStarterCat(cat, Out, "Katalog_Krzywych_Sklejanych.spl", CubicSplinesFileVerInfo());
}

void WriteStarterBlockCatalogs(const TStarterCatalogs& Out)
{
    // The wizards' catalogs start empty: the designer fills them with blocks of his own.
    for (int i = 0; i < TVizards::CatalogCount; ++i) {
        TKatalog catalog(10, 0, nullptr);
        WriteStarterKatalog(catalog, Out, "BLOKI" + std::to_string(i) + ".BLO", BlockCatalogTable16.Signatures[0].c_str());
    }
}
