#pragma once
// The flat-station catalog of a test: a module made for it that serves while it lives, and
// stations added by symbol and type.
#include <cstdint>
#include <memory>

#include "catalogs/DMCatFlatStations.h"
#include "common/TestCatalogModule.h"

class TTestFlatStations : public TTestCatalogModule<TDM_CatFlatStations, TCatFlatStationItem> {
public:
    using TTestCatalogModule::Add;
    TCatFlatStationItem& Add(const char* Symbol, uint8_t Type)
    {
        auto item = std::make_unique<TCatFlatStationItem>();
        item->SetSymbol(Symbol);
        item->SetTyp(Type);
        return Add(std::move(item));
    }
};

// Appends the characteristic to the station.
inline THeatExchangerCharItem& AddTestCharacteristic(TCatFlatStationItem& Item, const THeatExchangerCharItem& C)
{
    THeatExchangerCharItem& added = *Item.InsertHeatExchangerCharItem(Item.HeatExchangerCharItemCount());
    added = C;
    return added;
}
