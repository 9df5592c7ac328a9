#pragma once
// Presettable valves built in memory for tests.
#include <cstdint>
#include <memory>
#include <vector>

#include "catalog16/DztPreset.h"
#include "foundation/EmptyValues.h"

struct TPresetTestRow {
    double Setting;
    double Kv;
    double DpMax = EmptyReal;
};

// A presettable valve of that kind offering the sizes given, each with its presets.
inline std::unique_ptr<TDKRKvDzt> PresetTestSizes(uint16_t kind, const std::vector<std::vector<TPresetTestRow>>& sizes,
                                           bool continuous, uint32_t flags = 0)
{
    auto valve = std::make_unique<TDKRKvDzt>();
    valve->Symbol = "RV";
    valve->TypeCode = kind;
    valve->FittingFlags = flags;
    valve->CalcMode = continuous ? 1 : 0;
    valve->DnItems.resize(sizes.size());
    for (size_t s = 0; s < sizes.size(); ++s) {
        const std::vector<TPresetTestRow>& rows = sizes[s];
        if (rows.empty()) continue;
        valve->SizeMask |= 1u << s;
        TDynArray16& table = valve->DnItems[s].Table;
        table.ElementSize = 30;
        table.RowCount = table.Capacity = static_cast<uint16_t>(rows.size());
        table.Data.assign(rows.size() * 30, 0);
        for (size_t i = 0; i < rows.size(); ++i) {
            table.SetReal(static_cast<int>(i), 0, rows[i].Setting);
            table.SetReal(static_cast<int>(i), 1, rows[i].Kv);
            table.SetReal(static_cast<int>(i), 2, rows[i].DpMax);
        }
    }
    return valve;
}
