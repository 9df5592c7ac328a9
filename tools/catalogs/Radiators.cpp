// The starter radiators: GRZEJNIK.GRZ in the older catalog form, which both the radiator catalog
// window and the installation model read, and GRZEJNIK.DZT with the valves built into radiators.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "StarterCatalogs.h"
#include "StarterTables.h"
#include "StarterWriters.h"
#include "catalog16/DKGrz.h"
#include "catalog16/DztFamilies.h"
#include "catalog16/DztPreset.h"
#include "catalogs/CatRadiators.h"
#include "foundation/EmptyValues.h"
#include "tables/Katalog.h"

namespace {

constexpr uint8_t RadiatorItemType = 2;
constexpr uint8_t FittingItemType = 3;
// The standard size indexes of DN 10, 15 and 20: the valve sizes a radiator connection takes.
constexpr uint32_t RadiatorValveSizes = 0x7;
// The kind of a valve built into a radiator.
constexpr uint16_t BuiltInValveKind = 43;
// Factor bytes in hundredths; 255 means none.
constexpr uint8_t FullOutputFactor = 100;
constexpr uint8_t NoFactor = 255;
// Rows of a presettable valve's table: the setting, Kv, dPmax and two reals it does not use.
constexpr uint16_t PresetRowBytes = 30;

struct TRadiatorKind {
    const char* Name;
    uint16_t Type;
    const char* Caption;
    bool ByLength;
};

const TRadiatorKind RadiatorKinds[] = {
    {"panel", 2, "Стальной панельный радиатор тип ", true},
    {"panel-vk", 3, "Стальной панельный радиатор VK со встроенным клапаном, тип ", true},
    {"sectional", 1, "Чугунный секционный радиатор", false},
    {"towel", 6, "Полотенцесушитель лестничный", true},
};

const TRadiatorKind& KindOf(const TStarterTable& Table, int Row)
{
    for (const TRadiatorKind& kind : RadiatorKinds)
        if (Table.Text(Row, "kind") == kind.Name) return kind;
    Table.Fail(Row, "unknown kind \"" + Table.Text(Row, "kind") + "\"");
}

std::string RadiatorCaption(const TStarterTable& Table, int Row)
{
    const TRadiatorKind& kind = KindOf(Table, Row);
    std::string caption = kind.Caption + Table.Text(Row, "panel");
    return caption + ", H=" + Table.Text(Row, "height") + " мм";
}

std::unique_ptr<TCDKGrz> MakeRadiator(const TStarterTable& Table, int Row)
{
    const TRadiatorKind& kind = KindOf(Table, Row);
    auto r = std::make_unique<TCDKGrz>();
    r->TypeCode = kind.Type;
    r->Symbol = Table.Text(Row, "series") + "-" + Table.Text(Row, "height");
    r->Description = RadiatorCaption(Table, Row);
    r->Producer = StarterProducer;
    r->SizeKind = kind.ByLength ? 1 : 0;
    // Sizes by length count millimetres; a sectional radiator counts sections of the table's width.
    const double element = kind.ByLength ? 0.001 : Table.Real(Row, "section") / 1000;
    const double area = kind.ByLength ? 0.001 : 1.0;
    const double n = Table.Real(Row, "n");
    r->A0 = StarterRadiatorC1(Table.Real(Row, "q50"), n);
    r->A1 = 1;
    // The catalog gives the exponent n; the reader keeps n - 1.
    r->A2 = n;
    r->A3 = 0;
    r->A4 = 1;
    r->Height = Table.Real(Row, "height") / 1000;
    const double spacing = Table.Real(Row, "spacing", EmptyReal);
    r->SecondDimension = spacing == EmptyReal ? EmptyReal : spacing / 1000;
    // The newer reader takes these as the height per element, the depth and the depth per element.
    r->Unused[0] = 0;
    r->Unused[1] = Table.Real(Row, "depth") / 1000;
    r->Unused[2] = 0;
    r->LengthBase = 0;
    r->LengthPerElement = element;
    r->SizeBase = 0;
    r->SizePerElement = area;
    r->CapacityBase = r->CapacityPerElement = EmptyReal;
    r->AmountBase = r->AmountPerElement = EmptyReal;
    r->ConnectionMask = ConnectionMaskOfType(kind.Type);
    r->ValveSizeMask = RadiatorValveSizes;
    // Every connection the type allows gives the full output; the newer reader takes a variant
    // without a factor for one the radiator does not offer.
    for (int i = 0; i < TDKGrz::ConnectionTypes; ++i)
        r->HeatFactors[i] = (r->ConnectionMask >> i & 1) ? FullOutputFactor : NoFactor;
    for (uint8_t& f : r->KvFactors) f = NoFactor;
    // No Kv pairs: the body's own resistance is left out beside the valves'.
    for (auto& pair : r->KvPair) pair[0] = pair[1] = EmptyReal;
    r->ResistanceSymbol = Table.Text(Row, "valve");
    for (const int size : Table.IntegerList(Row, "sizes")) {
        // The older size row keeps its count in 16 bits.
        if (size <= 0 || size > 32767) Table.Fail(Row, "sizes: " + std::to_string(size) + " is no size");
        TGrzSizeRow row;
        row.Count = static_cast<int16_t>(size);
        r->Rows.push_back(row);
    }
    r->RowCapacity = static_cast<uint16_t>(r->Rows.size());
    return r;
}

std::unique_ptr<TGrzTsz> MakeSeries(const std::string& Symbol, const std::string& Caption,
                                    std::vector<std::string> Members, uint16_t Type)
{
    auto s = std::make_unique<TGrzTsz>();
    s->TypeCode = Type;
    s->Symbol = Symbol;
    s->Description = Caption;
    s->Producer = StarterProducer;
    s->MemberSymbols = std::move(Members);
    return s;
}

void WriteRadiatorCatalog(const TStarterCatalogs& Out)
{
    const TStarterTable table(Out, "radiators.csv");
    TKatalog catalog(0, RadiatorItemType, nullptr);
    for (int row = 0; row < table.RowCount(); ++row) catalog.Insert(MakeRadiator(table, row).release());
    // A series of each table series of several heights, its members by rising height as the
    // series' size choice expects.
    for (const std::vector<int>& rows : table.Groups("series")) {
        if (rows.size() < 2) continue;
        const std::string& name = table.Text(rows.front(), "series");
        std::vector<std::string> members;
        for (const int row : rows) members.push_back(name + "-" + table.Text(row, "height"));
        std::string caption = RadiatorCaption(table, rows.front());
        caption = caption.substr(0, caption.find(", H="));
        catalog.Insert(MakeSeries(name, caption, members, KindOf(table, rows.front()).Type).release());
    }
    WriteStarterKatalog(catalog, Out, "GRZEJNIK.GRZ", "TDQDKGRZ3.00");
}

std::unique_ptr<TDKRKvDzt> MakeBuiltInValve(const TStarterTable& Table, const std::vector<int>& Rows)
{
    auto v = std::make_unique<TDKRKvDzt>();
    const int first = Rows.front();
    v->TypeCode = BuiltInValveKind;
    v->Symbol = Table.Text(first, "symbol");
    v->Description = Table.Text(first, "description");
    v->Producer = StarterProducer;
    v->FittingFlags = FittingHasSetting;
    TDynArray16 presets;
    presets.RowCount = presets.Capacity = static_cast<uint16_t>(Rows.size());
    presets.ElementSize = PresetRowBytes;
    presets.Data.assign(Rows.size() * PresetRowBytes, 0);
    for (size_t i = 0; i < Rows.size(); ++i) {
        const int row = Rows[i];
        const int r = static_cast<int>(i);
        presets.SetReal(r, 0, Table.Real(row, "setting"));
        presets.SetReal(r, 1, Table.Real(row, "kv"));
        presets.SetReal(r, 2, Table.Real(row, "dpmax"));
        presets.SetReal(r, 3, EmptyReal);
        presets.SetReal(r, 4, EmptyReal);
    }
    // One size item per standard size index up to the largest offered; those not offered stay empty.
    for (const int dn : Table.IntegerList(first, "sizes")) {
        const int index = v16::StandardDnIndex(dn);
        if (index == 255) Table.Fail(first, "sizes: " + std::to_string(dn) + " is no standard DN");
        v->SizeMask |= 1u << index;
        if (v->DnItems.size() <= static_cast<size_t>(index)) v->DnItems.resize(static_cast<size_t>(index) + 1);
        TRDztDNItem& item = v->DnItems[static_cast<size_t>(index)];
        item.Dn = dn;
        item.DnName = std::to_string(dn);
        item.Table = presets;
    }
    return v;
}

void WriteRadiatorValves(const TStarterCatalogs& Out)
{
    const TStarterTable table(Out, "radiator_valves.csv");
    TKatalog catalog(0, FittingItemType, nullptr);
    for (const std::vector<int>& rows : table.Groups("symbol")) catalog.Insert(MakeBuiltInValve(table, rows).release());
    WriteStarterKatalog(catalog, Out, "GRZEJNIK.DZT", "DQDZTGRZ3.00");
}

}  // namespace

double StarterRadiatorC1(double Q50, double N)
{
    // Q = C1 * F * Da^n * f at 75/65/20 °C, Da = 50 K and F = 1 (a metre, or one section).
    return Q50 / (std::pow(50.0, N) * TempDifferenceFactor(75, 65, 20, N - 1));
}

void WriteStarterRadiators(const TStarterCatalogs& Out)
{
    WriteRadiatorValves(Out);
    WriteRadiatorCatalog(Out);
}
