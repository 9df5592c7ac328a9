#pragma once
// The bill of materials as the network sees it: pipe lengths by series and size row, kept in
// the order they were added.
#include <cstdint>
#include <vector>

class TMaterialy {
public:
    struct TPipeEntry {
        uint8_t Series;
        uint8_t Row;
        double Length;
        bool operator==(const TPipeEntry&) const = default;
    };
    void AddPipe(uint8_t series, uint8_t row, double length) { Pipes.push_back({series, row, length}); }
    std::vector<TPipeEntry> Pipes;
};
