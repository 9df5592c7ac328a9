#pragma once
// The bill of materials as the network sees it: pipe lengths by series and size row, and
// fittings by series, row and catalog item, kept in the order they were added.
#include <cstdint>
#include <string>
#include <vector>

class TDKDzt0;

class TMaterialy {
public:
    struct TPipeEntry {
        uint8_t Series;
        uint8_t Row;
        double Length;
        bool operator==(const TPipeEntry&) const = default;
    };
    struct TFittingEntry {
        uint8_t Series;
        uint8_t Row;
        const TDKDzt0* Item;
        int Count;
        // -1e17 for none.
        double Length;
        std::string Text;
        bool operator==(const TFittingEntry&) const = default;
    };
    void AddPipe(uint8_t series, uint8_t row, double length) { Pipes.push_back({series, row, length}); }
    void AddFitting(uint8_t series, uint8_t& row, const TDKDzt0* item, int count, double length,
                    const std::string& text = {})
    {
        Fittings.push_back({series, row, item, count, length, text});
    }
    std::vector<TPipeEntry> Pipes;
    std::vector<TFittingEntry> Fittings;
};
