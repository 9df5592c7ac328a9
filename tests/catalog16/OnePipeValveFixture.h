#pragma once
// One-pipe valves with preset rows given by the test, and their placement data.
#include <memory>
#include <vector>

#include "catalog16/DztOnePipe.h"
#include "foundation/EmptyValues.h"

struct TOnePipeRow {
    double Preset;
    double Bypass;
    double Radiator;
};

// A one-pipe valve of that kind offering size 1 (DN 15) with these preset rows.
inline std::unique_ptr<TDKRKvDzt1Rur> OnePipeTestValve(uint16_t kind, const std::vector<TOnePipeRow>& rows,
                                                       uint32_t flags = 0)
{
    auto valve = std::make_unique<TDKRKvDzt1Rur>();
    valve->Symbol = "OPV";
    valve->TypeCode = kind;
    valve->FittingFlags = flags;
    valve->SizeMask = 1u << 1;
    valve->DnItems.resize(2);
    valve->DnItems[1].Dn = 15;
    valve->DnItems[1].DnName = "DN15";
    TDynArray16& table = valve->DnItems[1].Table;
    table.ElementSize = 30;
    table.RowCount = table.Capacity = static_cast<uint16_t>(rows.size());
    table.Data.assign(rows.size() * 30, 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i);
        table.SetReal(r, 0, rows[i].Preset);
        table.SetReal(r, 1, EmptyReal);
        table.SetReal(r, 2, rows[i].Bypass);
        table.SetReal(r, 3, rows[i].Radiator);
        table.SetReal(r, 4, EmptyReal);
    }
    return valve;
}

// Radiator shares 0.25, 0.5 and 0.75 with an open radiator path and no bypass valve.
inline const std::vector<TOnePipeRow> OnePipeRows = {{1, 3.0, 1.0}, {2, 1.0, 1.0}, {3, 1.0, 3.0}};

inline std::unique_ptr<TDKRKvDzt1RurDat> OnePipeData(TDKRKvDzt1Rur& valve)
{
    std::unique_ptr<TDKRKvDzt1RurDat> data(dynamic_cast<TDKRKvDzt1RurDat*>(valve.CreateData(false)));
    data->ChooseSize(1);
    return data;
}
