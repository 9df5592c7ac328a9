#include "catalog16/DKRur.h"

#include <string>
#include <utility>

#include "catalog16/Dzt0.h"
#include "foundation/CachedCast.h"
#include "foundation/Errors16.h"
#include "foundation/ValueScope.h"
#include "tables/Katalog.h"

TDKRur* PipeBeingLinked = nullptr;

namespace {

constexpr uint16_t RurMsgNoReducer = 59011;
constexpr uint16_t RurMsgNoExpansion = 59012;
constexpr uint8_t RurFittingType = 3;

bool RurHolds(const TKatalog& catalog, std::initializer_list<const char*> symbols)
{
    for (const char* symbol : symbols)
        if (const_cast<TKatalog&>(catalog).FindBySymbol(symbol)) return true;
    return false;
}

void RurLinkItems(TKatalog& catalog, TKat0* linked)
{
    for (int32_t i = 0; i < catalog.GetCount(); ++i) {
        TKatItem* item = catalog.Item(i);
        item->AttachToCatalog(linked);
        if (auto* fitting = CachedCast<TDKDzt0>(item)) fitting->ResolveSecondLink(linked);
    }
}

}  // namespace

TDKRur::TDKRur()
    : FittingsCatalog(std::make_unique<TKatalog>(0, RurFittingType, nullptr)),
      KvDataCatalog(std::make_unique<TKatalog>(0, RurFittingType, nullptr)),
      LinkedCatalog(std::make_unique<TKatalog>(0, RurFittingType, nullptr))
{
}

TDKRur::~TDKRur() = default;

void TDKRur::Load(TObjectStream16& s)
{
    TDKRur0::Load(s);
    {
        TValueScope<TDKRur*> linking(PipeBeingLinked, this);
        LinkedCatalog->Load(s);
        KvDataCatalog->Load(s);
        FittingsCatalog->Load(s);
    }
    Reducer = CachedCast<TDKDzt0>(FittingsCatalog->FindBySymbol("REDUKCJA"));
    Expansion = CachedCast<TDKDzt0>(FittingsCatalog->FindBySymbol("ROZSZERZENIE"));
    if (!Reducer) Errors16().AddMessageName(RurMsgNoReducer, GetSymbol());
    if (!Expansion) Errors16().AddMessageName(RurMsgNoExpansion, GetSymbol());
    HasTee = RurHolds(*FittingsCatalog, {"CZWP"});
    HasBend45 = RurHolds(*FittingsCatalog, {"ŁUK45", "ЈUK45"});
    HasBend90 = RurHolds(*FittingsCatalog, {"ŁUK90", "ЈUK90"});
    HasElbow45 = RurHolds(*FittingsCatalog, {"KOLANO45"});
    HasElbow90 = RurHolds(*FittingsCatalog, {"KOLANO90"});
    HasCopperTransition = RurHolds(*FittingsCatalog, {"TRPP CU"});
    HasCopperTransitionM = RurHolds(*FittingsCatalog, {"TRPP CUM"});
}

void TDKRur::Store(TObjectStream16& s) { s.WriteStr(GetSymbol()); }

void TDKRur::Link()
{
    if (FLinked) return;
    FLinked = true;
    {
        TValueScope<TDKRur*> linking(PipeBeingLinked, this);
        RurLinkItems(*KvDataCatalog, LinkedCatalog.get());
        RurLinkItems(*LinkedCatalog, LinkedCatalog.get());
        RurLinkItems(*FittingsCatalog, LinkedCatalog.get());
    }
    DefaultRow = RowOfDn(DefaultDn);
    for (TPipeConnection& c : Connections) {
        c.Count = 0;
        for (std::string& text : c.Texts) text.clear();
    }
    HasConnectionData = false;
}

TDKDzt0* TDKRur::FindFitting(const std::string& symbol) const
{
    if (auto* fitting = CachedCast<TDKDzt0>(FittingsCatalog->FindBySymbol(symbol))) return fitting;
    // An arc's first letter is the same byte in the catalog's older texts: "Ј" where "Ł" was meant.
    for (const auto& [a, b] : {std::pair<std::string, std::string>{"ЈUK", "ŁUK"}, {"ŁUK", "ЈUK"}})
        if (symbol.starts_with(a))
            if (auto* fitting = CachedCast<TDKDzt0>(FittingsCatalog->FindBySymbol(b + symbol.substr(a.size()))))
                return fitting;
    if (symbol == "KOLANO45") return CachedCast<TDKDzt0>(FittingsCatalog->FindBySymbol("ЈUK45"));
    if (symbol == "KOLANO90") return CachedCast<TDKDzt0>(FittingsCatalog->FindBySymbol("ЈUK90"));
    return nullptr;
}

double TDKRur::ReducerKv(int row) const
{
    if (!Reducer) return 1000000.0;
    return Reducer->Kv(Reducer->NearestSize(row), 0);
}

double TDKRur::ExpansionKv(int row) const
{
    if (!Expansion) return 1000000.0;
    // The row goes to the fitting's size through the reducer; without one, through the expansion.
    const int size = Reducer ? Reducer->NearestSize(row) : Expansion->NearestSize(row);
    return Expansion->Kv(size, 0);
}
