// The producers file, read by both generations: the generic producer the starter items name.
#include <string>

#include "StarterCatalogs.h"
#include "StarterTables.h"
#include "StarterWriters.h"
#include "catalog/CatProducers.h"
#include "catalog/CatStartup.h"
#include "datafw/CustomCat.h"
#include "platform/rtl/Exceptions.h"

void WriteStarterProducers(const TStarterCatalogs& Out)
{
    const TStarterTable producers(Out, "producers.csv");
    TCat cat(nullptr);
    cat.Form16 = true;
    for (int p = 0; p < producers.RowCount(); ++p) {
        auto* producer = new TCatProdItem;
        producer->SetProdSymbol(producers.Text(p, "symbol"));
        producer->SetDescription(producers.Text(p, "description"));
        cat.AddItem(producer, false);
    }
    if (!cat.FindBySymbol(StarterProducer, false))
        throw Exception(std::string("producers.csv lacks the producer the starter items name, ") + StarterProducer);
    WriteStarterCat(cat, Out, "Produc.pro", OldProducersSignatures.get());
}
