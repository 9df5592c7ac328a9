// The fittings catalogs: the generic valves, regulators, valve sets, mixing sets and manifolds,
// written to the current fittings catalog and, in the older form, to the older fittings index;
// and the older Kv data catalog.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "StarterCatalogs.h"
#include "StarterTables.h"
#include "StarterWriters.h"
#include "catalog/CatStartup.h"
#include "datafw/CustomCat.h"
#include "catalogs/CatDzt.h"
#include "catalogs/CatDztHv.h"
#include "catalogs/CatManifolds.h"
#include "catalogs/Connections.h"
#include "catalogs/DztItemBase.h"
#include "catalogs/DztKinds.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"

namespace {

// The catalog being written, its items by symbol in the order the tables give them.
class TStarterFittings {
public:
    TStarterFittings() : FCat(nullptr) { FCat.SetSortMode(0); }

    // The item of the row's symbol, made and described by the row on first sight.
    template <class TItem>
    TItem& Item(const TStarterTable& Table, int Row, uint32_t Options)
    {
        const std::string& symbol = Table.Text(Row, "symbol");
        auto found = FItems.find(symbol);
        if (found == FItems.end()) {
            auto* item = new TItem;
            SetStarterItem(*item, symbol, Table.Text(Row, "description"));
            item->SetTyp(Table.Integer(Row, "type"));
            item->SetOptions(item->GetOptions() | Options);
            FCat.AddItem(item, false);
            found = FItems.emplace(symbol, item).first;
        }
        auto* item = dynamic_cast<TItem*>(found->second);
        if (!item) Table.Fail(Row, symbol + " is described by two tables");
        return *item;
    }

    TCat& Cat() { return FCat; }

private:
    TCat FCat;
    std::map<std::string, TCatDztDnItemsItem*> FItems;
};

// The row of the item at the table row's DN (an index of the standard DN list); the rows before
// it are made empty, as the table keeps its place per DN.
template <class TRow>
TRow& RowAtDn(TCatDztDnItemsItem& Item, const TStarterTable& Table, int Row)
{
    const int dn = Table.Integer(Row, "dn");
    const uint8_t index = StandardDnIndex(dn);
    if (index == 255) Table.Fail(Row, "DN " + std::to_string(dn) + " is no standard DN");
    while (Item.GetDnCount() <= index) Item.InsertRow(Item.GetDnCount());
    return dynamic_cast<TRow&>(*Item.GetRow(index));
}

// The bore of the medium-series steel pipe of a DN (m), from the pipe sizes table.
double SteelBore(const TStarterTable& Sizes, int Dn)
{
    for (int r : Sizes.RowsWhere("series", "FE"))
        if (Sizes.Integer(r, "dn") == Dn) return (Sizes.Real(r, "outside_mm") - 2 * Sizes.Real(r, "wall_mm")) / 1000;
    throw Exception("pipe_sizes.csv: no steel pipe of DN " + std::to_string(Dn));
}

// The supply and return sides each kind of the tables may sit on.
uint32_t SidesOf(int32_t Type)
{
    switch (Type) {
    case 117: case 62: case 74: return coCHSupply;
    case 16: return coCHReturn;
    case 7: return coCHReturn | coPSignal;
    // Valve sets and distributors join a radiator to both pipes.
    case 17: case 42: case 43: case 65: case 69: case 70: return coCHSupplyAndReturn;
    default: return coCHSupplyOrReturn;
    }
}

// A manifold's DN is that of its bar: the branches leave its outlets in pipes of their own, smaller
// sizes, which its DN must not hold up.
uint32_t SizeOptionsOf(int32_t Type)
{
    const bool manifold = (Type >= 31 && Type <= 33) || (Type >= 181 && Type <= 183) || Type == 188;
    return manifold ? static_cast<uint32_t>(coDNUp) : 0u;
}

// In the older form a manifold is a fixed-Kv fitting: the older catalogs have no kind of their
// own for it.
void AddFixed(TStarterFittings& Out, const TStarterTable& T, const TStarterTable& Sizes, bool OlderForm)
{
    for (int r = 0; r < T.RowCount(); ++r) {
        const double kv = T.Text(r, "kv").empty()
                              ? KvFromZetaAtDiameter(SteelBore(Sizes, T.Integer(r, "dn")), T.Real(r, "zeta"))
                              : T.Real(r, "kv");
        const int32_t type = T.Integer(r, "type");
        if (T.Text(r, "nmin").empty() || OlderForm) {
            auto& item = Out.Item<TCatDztKvItem>(T, r, SidesOf(type) | SizeOptionsOf(type));
            RowAtDn<TDztKvDNItem>(item, T, r).Kv = kv;
            continue;
        }
        auto& item = Out.Item<TCatDztManifoldItem>(T, r, SidesOf(type) | SizeOptionsOf(type));
        auto& row = RowAtDn<TDztManifoldDNItem>(item, T, r);
        row.Kv = kv;
        row.D_Nmin = T.Integer(r, "nmin");
        row.D_Nmax = T.Integer(r, "nmax");
    }
}

// Each line of the table is a preset (or a setting) of the DN row of its item: Fill gives the
// preset, and the row where the table has values of it, their values.
template <class TItem, class TRow, class TPreset>
void AddPresets(TStarterFittings& Out, const TStarterTable& T, const char* PresetColumn,
                const std::function<void(TRow& Row, TPreset& Preset, int Line)>& Fill)
{
    for (int r = 0; r < T.RowCount(); ++r) {
        // A presettable valve passes its setting on: the older catalogs carry the option as the
        // flag the results read as "the fitting has a setting", whose presets make lines of the
        // presets table.
        auto& item = Out.Item<TItem>(T, r, SidesOf(T.Integer(r, "type")) | coInsertInRes | coNeedMatInfo);
        auto& row = RowAtDn<TRow>(item, T, r);
        auto preset = std::make_unique<TPreset>();
        preset->SetSymbol(T.Text(r, PresetColumn));
        Fill(row, *preset, r);
        row.PutPreset(row.GetPresetCount(), preset.release());
    }
}

// Every fitting of the tables, in the current or the older form.
void AddFittings(TStarterFittings& Fittings, const TStarterCatalogs& Out, bool OlderForm)
{
    AddFixed(Fittings, TStarterTable(Out, "valves_fixed.csv"), TStarterTable(Out, "pipe_sizes.csv"), OlderForm);
    const TStarterTable presettable(Out, "valves_preset.csv");
    AddPresets<TCatDztRKvItem, TDztDNPresetItem, TKvPresetItem>(
        Fittings, presettable, "preset",
        [&](TDztDNPresetItem&, TKvPresetItem& p, int r) { p.Kv = presettable.Real(r, "kv"); });
    const TStarterTable controllers(Out, "dp_controllers.csv");
    AddPresets<TCatDZTdPContrItem, TdPContrDnItem, TdPContrPresetItem>(
        Fittings, controllers, "setting", [&](TdPContrDnItem& row, TdPContrPresetItem& p, int r) {
            row.Kvmin = controllers.Real(r, "kvmin");
            row.Kvmax = controllers.Real(r, "kvmax");
            p.dPst = controllers.Real(r, "dpst");
            p.D_Qmin = controllers.Real(r, "qmin");
            p.D_Qmax = controllers.Real(r, "qmax");
        });
    const TStarterTable limiters(Out, "flow_limiters.csv");
    AddPresets<TCatDztRQItem, TRQDnItem, TRQPresetItem>(
        Fittings, limiters, "preset", [&](TRQDnItem&, TRQPresetItem& p, int r) {
            p.D_Qmax = limiters.Real(r, "qmax");
            p.Kv = limiters.Real(r, "kv");
        });
    const TStarterTable onePipe(Out, "one_pipe_valves.csv");
    AddPresets<TCatDzt1PipeKvItem, T1PipePresetDztDNItem, T1PipePresetDztItem>(
        Fittings, onePipe, "preset", [&](T1PipePresetDztDNItem&, T1PipePresetDztItem& p, int r) {
            p.Beta = onePipe.Real(r, "beta");
            p.Kvb = onePipe.Real(r, "kvb");
            p.Kvr = onePipe.Real(r, "kvr");
        });
    TCat& cat = Fittings.Cat();
    cat.Form16 = OlderForm;
    for (int32_t i = 0; i < cat.GetCount(); ++i) cat.GetItem(i)->Pack();
}

}  // namespace

void WriteStarterFittings(const TStarterCatalogs& Out)
{
    TStarterFittings current;
    AddFittings(current, Out, false);
    WriteStarterCat(current.Cat(), Out, "Global.dzt", DztFileVerInfo());
    TStarterFittings older;
    AddFittings(older, Out, true);
    WriteStarterCat(older.Cat(), Out, "GLOBAL.DZT", OldFittingsSignatures.get());
    // The older Kv data: the fittings above carry their own Kv; the catalog is there, empty.
    TCat kvData(nullptr);
    kvData.Form16 = true;
    WriteStarterCat(kvData, Out, "GLOBAL.DZL", OldFittingsSignatures.get());
}
