#pragma once
// The presets of one circulation run: the presettable fittings of the run's supply and return
// sections share the pressure the run has to absorb, and each takes the preset that throttles
// its share.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/EmptyValues.h"

class TDKDzt0;
class TDzialka;
struct TDztInfoItem;

// Set while the presets of a run are chosen: the run ends at a single receiver.
extern bool PresetRunEndsAtOneReceiver;

// One presettable fitting of the run.
class TDztCollItem {
public:
    // Where the fitting's data live: a fitting entry of a pipe, or a receiver's own valve (none:
    // the item keeps the chosen data only in Data).
    TDztInfoItem* Entry = nullptr;
    TDKDzt0** Slot = nullptr;
    // The holder of a receiver's valve: whether it owns the data in the slot.
    bool* SlotOwned = nullptr;
    // The data at the time the item was made; the chosen preset's data once preset.
    TDKDzt0* Data = nullptr;
    int32_t Tag = 0;
    // 255 takes the section's size.
    int SizeIndex = 255;
    double R1 = EmptyReal;
    double R2 = EmptyReal;
    TDzialka* Section = nullptr;
    // What the run's last totals worked out for the item at each mode, by the totals' number, with
    // the data and the size they asked; the preset step takes it while it holds.
    double KeptRange[2] = {0, 0};
    uint64_t KeptIn[2] = {0, 0};
    const TDKDzt0* KeptData = nullptr;
    int KeptSize = 255;
    // Whether Data are of a kind that keeps its own data (the regulator of the run): asked when
    // the item is listed and again when other data take their place.
    bool OwnData = false;

    // The size the fitting is asked at.
    int Size() const;
    // Puts the chosen data in the fitting's place; the old data go when their holder owned them.
    void Replace(TDKDzt0* chosen);
};

class TNastDztItems {
public:
    // Catalog flag bits read here.
    static constexpr uint32_t SelfActingRegulator = 0x1000;
    static constexpr uint32_t LikeRegulator = 0x20;
    static constexpr uint32_t NotOnSupply = 0x80;
    static constexpr uint32_t NotOnReturn = 0x10000000;

    // WantedFlags: the catalog flags the sections test before they add a fitting (-1 any).
    explicit TNastDztItems(int32_t wantedFlags = -1) : WantedFlags(wantedFlags) {}
    TNastDztItems(const TNastDztItems&) = delete;
    TNastDztItems& operator=(const TNastDztItems&) = delete;

    // A fitting entry of a pipe: its count is the tag, its two values and size come along.
    void AddItem(TDztInfoItem& entry, TDzialka* section);
    // A receiver's valve data; with a slot the chosen preset's data replace them there, and owned
    // tells (and learns) whether the receiver owns what the slot holds.
    void AddItem(TDKDzt0* data, int32_t tag, TDzialka* section, double r1, double r2, int sizeIndex,
                 TDKDzt0** slot = nullptr, bool* owned = nullptr);
    // The pressure (Pa) the fittings can take up together: their ranges at mode 1, at mode 2 when
    // those fall short of the pressure.
    double ComputeTotal(double pressure);
    // Shares the pressure among the fittings and presets them; the pressure ends as what is left.
    void UpdateItems(double& pressure);
    // Empties the lists for the next run, as a new object with the same wanted flags would be;
    // the items are kept for that run to fill again instead of being made anew.
    void Clear();

    int32_t WantedFlags;
    uint32_t SupplyFlags = 0;
    uint32_t ReturnFlags = 0;
    // The items live in the object's store until the next Clear.
    std::vector<TDztCollItem*> SupplyItems;
    std::vector<TDztCollItem*> ReturnItems;
    TDztCollItem* Regulator = nullptr;
    double Total = 0;
    // The drop the fittings' presets reached in all, by the last UpdateItems.
    double Reached = 0;

private:
    using TItemList = std::vector<TDztCollItem*>;
    // An empty item of the store: one left by an earlier run, or a new one.
    TDztCollItem* NewItem();
    // Lists the item NewItem handed out last (or gives it back when it holds no data).
    void Add(TDztCollItem* item);
    // What the item can take up beyond its least loss, at the mode; the item keeps it.
    double Range(TDztCollItem& item, int mode);
    // Whether the item's kept range at the current mode is what it can take up now: the last
    // totals worked it out, and no preset step since can have changed it.
    bool KeptRangeHolds(const TDztCollItem& item) const;
    // Notes what a preset step may have changed: the data it preset, or anything.
    void NoteSelected(TDKDzt0* data, const TDKDzt0* chosen);
    // The totals of both lists; the first phase stops each list at its regulator.
    void Totals(double pressure, bool firstPhase);
    void TotalsOf(const TItemList& list, int mode, bool firstPhase);
    // Presets the items of the list; answers how many it handled.
    size_t Distribute(TItemList& list, double pressure, bool firstPhase, double& rest, double& fixed);
    // Whether the first phase stops the list after this item.
    bool StopsFirstPhase(const TDztCollItem& item, const TItemList& list) const;
    // The first phase leaves this fitting unpreset.
    bool SkippedInFirstPhase(const TDztCollItem& item) const;
    int Mode = 1;
    // The number of the last totals (items keep their ranges by it), whether a step since may
    // have changed any item's range, and the data the steps since preset.
    uint64_t TotalsNumber = 0;
    bool RangesStale = false;
    // Two items hold the same data (other than a plain catalog Kv fitting, which keeps no state):
    // asking one may change what the other can take up, so no kept range is taken.
    bool SharedData = false;
    std::vector<const TDKDzt0*> Selected;
    // The items, in the order NewItem handed them out since the last Clear (the first Used of
    // them), and those left from earlier runs for NewItem to hand out again.
    std::vector<std::unique_ptr<TDztCollItem>> Store;
    size_t Used = 0;
};
