// The start-up project the build writes beside the program: a new project starts with the wet
// floor-heating constructions of tools/catalogs/data/floor_constructions.csv, and they heat.
#include <gtest/gtest.h>

#include <string>

#include "app/Fmain.h"
#include "foundation/Errors16.h"
#include "catalog16/CatalogFolders.h"
#include "catalog16/DKGrzPodl.h"
#include "catalog16/DKRur.h"
#include "catalog16/DKRur0.h"
#include "catalog16/DaneKat.h"
#include "foundation/EmptyValues.h"
#include "common/TestUtil.h"
#include "model/Dane.h"

namespace {

// The heat flux up of the construction's loop at 40/35 °C in a 20 °C room over a 20 °C room.
double FluxUp(TDKGrzPodl& c, double spacing)
{
    EXPECT_TRUE(c.ResolvePipe());
    const int row = c.Pipe->RowOfDn(c.DnMin);
    TFloorHeatFlux r{};
    FloorHeatFlux(c, row, 40, 5, 20, 20, spacing, r);
    return r.QUp;
}

}  // namespace

TEST(StarterStartUpProject, ANewProjectHoldsWetFloorConstructionsThatCheckClean)
{
    TDaneKat holder(CatalogDataFolder());
    holder.OpenFiles();
    TDaneKat* const before = DaneKat;
    DaneKat = &holder;
    const size_t logged = SilentLogText().size();
    {
        // The start-up project a new project starts from (the tests' user has none of his own).
        TDane project(TDane::TLoadFromFile{}, StartUpProjectFile(), true);
        ASSERT_EQ(project.FloorConstructions->GetCount(), 4) << SilentLogText().substr(logged);
        for (const char* symbol : {"WP-PL-M", "WP-PR-M", "WP-PL-G", "WP-PR-G"}) {
            SCOPED_TRACE(symbol);
            TDKGrzPodl* c = project.FindFloorConstruction(symbol);
            ASSERT_NE(c, nullptr);
            c->Check(project.GlobalVars.get());
            CheckFloorInsulation(*c);
            EXPECT_EQ(c->PipeSymbol, "PEX");
        }
        // Tiles give more than parquet, a closer spacing more than a wider one, and a 45 mm screed
        // with tiles at 15 cm and a 17.4 K mean excess gives what such floors usually give.
        TDKGrzPodl& tiles = *project.FindFloorConstruction("WP-PL-M");
        TDKGrzPodl& parquet = *project.FindFloorConstruction("WP-PR-M");
        const double q = FluxUp(tiles, 0.15);
        EXPECT_GT(q, 60);
        EXPECT_LT(q, 110);
        EXPECT_GT(q, FluxUp(parquet, 0.15));
        EXPECT_GT(FluxUp(tiles, 0.10), q);
        EXPECT_LT(FluxUp(tiles, 0.30), q);
    }
    EXPECT_EQ(SilentLogText().substr(logged), "") << "no message opening or checking it";
    DaneKat = before;
}
