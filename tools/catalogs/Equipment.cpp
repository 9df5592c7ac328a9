// The starter equipment between heat source and installation: hot-water cylinders, heat
// buffers, low-loss headers (items made in several sizes) and flat stations.
#include <cmath>
#include <functional>
#include <utility>
#include <numbers>
#include <string>
#include <vector>

#include "StarterCatalogs.h"
#include "StarterTables.h"
#include "StarterWriters.h"
#include "datafw/CustomCat.h"
#include "catalogs/CatHotWaterTanks.h"
#include "catalogs/CatLowLossHeaders.h"
#include "catalogs/DMCatLowLossHeaders.h"
#include "catalogs/FlatStationItem.h"

namespace {

// The largest velocity in a low-loss header, m/s.
constexpr double HeaderVelocity = 0.2;

// One item per symbol, one size per row; SetSize fills a size row from its table row and
// answers the DN of its boiler side and of its installation side.
using TSizeFiller = std::function<std::pair<int, int>(TItemSize2DnConnDataCommon& Size, int Row)>;

// Whether a table also gives each item's variant with a pump (columns pump_symbol and
// pump_description).
enum class TPumpVariant { None, FromTable };

void WriteMultiSizeCatalog(const TStarterCatalogs& Out, const TStarterTable& Table, const char* File,
                           TFileVerInfo* Signatures, const std::function<TCatMultiSize2ConnItemCommon*()>& NewItem,
                           const TSizeFiller& SetSize, TPumpVariant Variants = TPumpVariant::None)
{
    TCat catalog(nullptr);
    const auto add = [&](const std::vector<int>& Rows, const std::string& Symbol, const std::string& Description,
                         int32_t Type) {
        TCatMultiSize2ConnItemCommon* item = NewItem();
        SetStarterItem(*item, Symbol, Description);
        item->SetTyp(Type);
        item->SetBoilerSideConnType(StarterInchThreadType);
        item->SetInstallationSideConnType(StarterInchThreadType);
        for (const int row : Rows) {
            TItemSize2DnConnDataCommon* size = item->InsertItemSize(item->GetItemSizesCount());
            size->Size = Table.Text(row, "size");
            const auto [boiler, installation] = SetSize(*size, row);
            size->SetCode(csBoilerSide, StarterInchThread(boiler));
            size->SetCode(csInstallationSide, StarterInchThread(installation));
        }
        catalog.AddItem(item, true);
    };
    for (const std::vector<int>& rows : Table.Groups("symbol")) {
        const int first = rows.front();
        add(rows, Table.Text(first, "symbol"), Table.Text(first, "description"), 0);
        // The pump itself is the pump catalog's, chosen where the piece is drawn: the variant
        // differs by its type alone.
        if (Variants == TPumpVariant::FromTable && !Table.Text(first, "pump_symbol").empty())
            add(rows, Table.Text(first, "pump_symbol"), Table.Text(first, "pump_description"), SizeValueTypePump);
    }
    WriteStarterCat(catalog, Out, File, Signatures);
}

void WriteHotWaterTanks(const TStarterCatalogs& Out)
{
    const TStarterTable table(Out, "hot_water_tanks.csv");
    WriteMultiSizeCatalog(
        Out, table, "Zasobniki CWU.hwt", HotWaterTanksFileVerInfo(),
        [] { return new TCatHotWaterTankItem; },
        [&table](TItemSize2DnConnDataCommon& Size, int Row) {
            auto& tank = dynamic_cast<THotWaterTankItemSize&>(Size);
            tank.V = table.Real(Row, "v");
            tank.F = table.Real(Row, "f");
            tank.Vncoil = table.Real(Row, "vncoil");
            tank.dPncoil = table.Real(Row, "dpncoil");
            return std::pair{table.Integer(Row, "dn_coil"), table.Integer(Row, "dn_water")};
        });
}

void WriteHeatBuffers(const TStarterCatalogs& Out)
{
    const TStarterTable table(Out, "heat_buffers.csv");
    WriteMultiSizeCatalog(
        Out, table, "Bufory cieplne.hbuf", HeatBuffersFileVerInfo(),
        [] { return new TCatHeatBufferItem; },
        [&table](TItemSize2DnConnDataCommon& Size, int Row) {
            dynamic_cast<THeatBufferItemSize&>(Size).V = table.Real(Row, "v");
            return std::pair{table.Integer(Row, "dn"), table.Integer(Row, "dn")};
        },
        TPumpVariant::FromTable);
}

void WriteLowLossHeaders(const TStarterCatalogs& Out)
{
    const TStarterTable table(Out, "low_loss_headers.csv");
    WriteMultiSizeCatalog(
        Out, table, "Sprzegla hydrauliczne.sph", LowLossHeadersFileVerInfo(),
        [] { return new TCatLowLossHeaderItem; },
        [&table](TItemSize2DnConnDataCommon& Size, int Row) {
            const double d = table.Real(Row, "d");
            dynamic_cast<TLowLossHeaderItemSize&>(Size).Vmax = HeaderVelocity * 3600 * std::numbers::pi * d * d / 4;
            return std::pair{table.Integer(Row, "dn"), table.Integer(Row, "dn")};
        },
        TPumpVariant::FromTable);
}

void WriteFlatStations(const TStarterCatalogs& Out)
{
    const TStarterTable table(Out, "flat_stations.csv");
    TCat catalog(nullptr);
    for (int row = 0; row < table.RowCount(); ++row) {
        auto* station = new TCatFlatStationItem;
        SetStarterEquipmentItem(*station, table, row);
        station->QHWmax_ls = table.Real(row, "qhw_max");
        station->KvH2O = table.Real(row, "kv_h2o");
        station->KvHv = table.Real(row, "kv_hv", EmptyReal);
        const double approach = table.Real(row, "approach");
        for (const double tcw : table.RealList(row, "tcw"))
            for (const double thw : table.RealList(row, "thw"))
                for (const double ts : table.RealList(row, "ts")) {
                    if (ts <= thw) table.Fail(row, "ts: a supply not above the hot water");
                    THeatExchangerCharItem* c = station->InsertHeatExchangerCharItem(station->HeatExchangerCharItemCount());
                    c->TCW = tcw;
                    c->THW = thw;
                    c->TS = ts;
                    c->A[0] = 0;
                    c->A[1] = 60 * (thw - tcw) / (ts - tcw - approach);
                }
        station->Pack();
        catalog.AddItem(station, true);
    }
    WriteStarterCat(catalog, Out, "Wezly mieszkaniowe.fst", FlatStationsFileVerInfo());
}

}  // namespace

void WriteStarterEquipment(const TStarterCatalogs& Out)
{
    WriteHotWaterTanks(Out);
    WriteHeatBuffers(Out);
    WriteLowLossHeaders(Out);
    WriteFlatStations(Out);
}
