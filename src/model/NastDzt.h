#pragma once
// The fitting settings (presets) of a network section during a calculation: what the pipes hand
// over. The calculation completes it with the pressures its presets absorb.
#include <cstdint>
#include <vector>

class TDKDzt0;
class TDzialka;

class TNastDztItems {
public:
    struct TEntry {
        TDKDzt0* Item;
        int Count;
        int32_t ObjectNumber;
        int Size;
        double Preset1;
        double Preset2;
        TDzialka* Section;
    };
    // Item flags an entry must share to be taken; -1 takes every item.
    explicit TNastDztItems(int32_t mask = -1) : Mask(mask) {}
    void AddEntry(TDKDzt0* item, int count, int32_t objectNo, int size, double preset1, double preset2,
                  TDzialka* section)
    {
        Entries.push_back({item, count, objectNo, size, preset1, preset2, section});
    }
    // How much of the pressure (Pa) the presets can take up: presettable valves throttle any
    // pressure, other fittings none.
    double Absorbs(double pressure) const;
    // The presets take up the pressure (Pa), one after the other, each at its section's flow.
    void UpdateItems(double pressure);
    int32_t Mask;
    std::vector<TEntry> Entries;
};
