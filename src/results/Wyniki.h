#pragma once
// The results as the network hands them over after a run. Only the settings of regulating
// fittings so far; the results reader completes the class.
#include <vector>

class TDKDzt0;
class TPrzewod;

class TWyniki {
public:
    struct TSettingEntry {
        const TDKDzt0* Item;
        const TPrzewod* Pipe;
        bool operator==(const TSettingEntry&) const = default;
    };
    // The setting of a regulating item (kinds 31 to 33, 181 to 183, 188) on the pipe.
    void AddSettingItem(const TDKDzt0* item, const TPrzewod* pipe) { Settings.push_back({item, pipe}); }
    std::vector<TSettingEntry> Settings;
};
