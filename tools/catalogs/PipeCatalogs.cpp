// The pipes catalog: the starter series with their sizes and the shaped fittings of each series,
// written in the older form the program reads it in (both generations read the same file).
#include <cmath>
#include <memory>
#include <string>

#include "StarterCatalogs.h"
#include "StarterTables.h"
#include "StarterWriters.h"
#include "catalog/CatStartup.h"
#include "datafw/CustomCat.h"
#include "catalogs/CatPipeItem.h"
#include "catalogs/DztKinds.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "platform/rtl/Exceptions.h"

namespace {

// The loss of a sudden change of bore between the size and its neighbour, referred to the size.
double StepZeta(TCatPipeItem& Pipe, int32_t Row, bool Expansion)
{
    const int32_t other = Row + 1 < Pipe.DnCount() ? Row + 1 : Row - 1;
    if (other < 0) throw Exception(Pipe.GetProdSymbol() + ": a reducer needs two sizes");
    const double small = std::min(Pipe.DinsOf(Row), Pipe.DinsOf(other));
    const double large = std::max(Pipe.DinsOf(Row), Pipe.DinsOf(other));
    const double ratio = (small * small) / (large * large);
    return Expansion ? (1 - ratio) * (1 - ratio) : 0.5 * std::pow(1 - ratio, 0.75);
}

void AddSeriesFittings(TCatPipeItem& Pipe, const TStarterTable& Fittings)
{
    TCat& cat = *Pipe.GetFittingsCat();
    for (int f = 0; f < Fittings.RowCount(); ++f) {
        auto* item = new TCatDztKvItem;
        SetStarterItem(*item, Fittings.Text(f, "symbol"), Fittings.Text(f, "description"));
        item->SetTyp(Fittings.Integer(f, "type"));
        item->SetOptions(coCHSupplyOrReturn);
        cat.AddItem(item, false);
        const std::string& zeta = Fittings.Text(f, "zeta");
        for (int32_t row = 0; row < Pipe.DnCount(); ++row) {
            const double z = zeta == "contraction" ? StepZeta(Pipe, row, false)
                             : zeta == "expansion" ? StepZeta(Pipe, row, true)
                                                   : Fittings.Real(f, "zeta");
            static_cast<TDztKvDNItem*>(item->InsertRow(row))->Kv = Pipe.KvFromZeta(row, z);
        }
        item->Pack();
    }
}

std::unique_ptr<TCatPipeItem> MakeSeries(const TStarterTable& Series, int S, const TStarterTable& Sizes,
                                         const TStarterTable& Fittings)
{
    auto pipe = std::make_unique<TCatPipeItem>();
    const std::string symbol = Series.Text(S, "symbol");
    SetStarterItem(*pipe, symbol, Series.Text(S, "description"));
    pipe->SetTyp(Series.Integer(S, "type"));
    pipe->SetKmm(Series.Real(S, "roughness_mm"));
    // A series of no single material has no density.
    pipe->Ro = Series.Text(S, "density").empty() ? EmptyInt : Series.Integer(S, "density");
    pipe->Lambda = Series.Real(S, "lambda");
    pipe->BetaConn = Series.Real(S, "joints");
    pipe->C1V = Series.Real(S, "c1v");
    pipe->C2V = Series.Real(S, "c2v");
    pipe->MV = Series.Real(S, "mv");
    pipe->C1H = Series.Real(S, "c1h");
    pipe->C2H = Series.Real(S, "c2h");
    pipe->MH = Series.Real(S, "mh");
    for (int r : Sizes.RowsWhere("series", symbol)) {
        const double outside = Sizes.Real(r, "outside_mm");
        const double wall = Sizes.Real(r, "wall_mm");
        auto* row = new TPipeDnItem(Sizes.Integer(r, "dn"), outside / 1000, (outside - 2 * wall) / 1000);
        row->DngInd = static_cast<uint8_t>(Sizes.Integer(r, "dn_index"));
        // The size as the standard writes it; no article number of any maker.
        row->SetCatSymbol(RealToText(0, 1, outside) + "x" + RealToText(0, 1, wall));
        pipe->InsertDn(pipe->DnCount(), row);
    }
    if (pipe->DnCount() == 0) throw Exception(symbol + ": pipe_sizes.csv has no sizes of the series");
    AddSeriesFittings(*pipe, Fittings);
    pipe->Pack();
    return pipe;
}

}  // namespace

void WriteStarterPipes(const TStarterCatalogs& Out)
{
    const TStarterTable series(Out, "pipe_series.csv");
    const TStarterTable sizes(Out, "pipe_sizes.csv");
    const TStarterTable fittings(Out, "pipe_fittings.csv");
    TCat cat(nullptr);
    cat.SetSortMode(0);
    cat.Form16 = true;
    for (int s = 0; s < series.RowCount(); ++s) cat.AddItem(MakeSeries(series, s, sizes, fittings).release(), false);
    WriteStarterCat(cat, Out, "Rury.rur", OldPipeSeriesSignatures.get());
}
