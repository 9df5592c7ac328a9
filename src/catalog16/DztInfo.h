#pragma once
// The fitting-info list of a pipe: one entry per fitting placed on it, holding the fitting's
// data object and what the network model and the calculation keep with it.
#include <cstdint>
#include <memory>

#include "catalog16/Dzt0.h"
#include "foundation/EmptyValues.h"

class TDKRur;

// The size an entry last asked its fitting at and the Kv it got, with everything the size and the
// Kv were worked out from: the fitting, the pipe's series and row, the entry's size, the DN 10
// option and the run's Kv factor. The Kv is given again only for a fitting whose Kv follows from
// its size alone; any other fitting is asked at the kept size.
struct TDztKeptKv {
    const TDKDzt0* Item = nullptr;
    const TDKRur* Series = nullptr;
    uint8_t Row = 0;
    uint8_t Dn1Option = 0;
    bool KvKept = false;
    int16_t EntrySize = 0;
    double Factor = 0;
    int Size = 0;
    double Kv = 0;
};

struct TDztInfoItem {
    // The fitting's data object: placement data (owned unless EntryFlags bit 4) or a catalog item.
    TDKDzt0* Item = nullptr;
    int16_t EntrySize = 255;
    int16_t EntrySize2 = 255;
    int16_t Count = 255;
    double Preset1 = EmptyReal;
    double Preset2 = EmptyReal;
    uint16_t EntryFlags = 0;
    uint8_t Always = 0;
    int32_t ObjectNumber = -1;
    TObject* PlacedObject = nullptr;
    TDztKeptKv KeptKv;

    void Init() { *this = TDztInfoItem(); }
    bool OwnsItem() const;
};

class TDztInfo {
public:
    // The count is stored as a byte.
    static constexpr int MaxEntries = 255;

    TDztInfo() = default;
    ~TDztInfo();
    TDztInfo(const TDztInfo&) = delete;
    TDztInfo& operator=(const TDztInfo&) = delete;

    // Appends; a full list refuses (false) and keeps its entries.
    bool Add(const TDztInfoItem& entry);
    bool Insert(int position, const TDztInfoItem& entry);
    // Removes the entry without freeing its item.
    void Delete(int index);
    // Frees an owned item and removes the entry.
    void FreeEntry(int index);
    void Move(int from, int to);
    // Frees the owned items and removes every entry.
    void Clear();

    // Count byte, catalog code byte, then each entry: its item's symbol, object number, count,
    // flag byte (bit 0 Always, bit 1 a fitting set) and the item's placement state.
    void Load(TObjectStream16& s);
    void Store(TObjectStream16& s, uint8_t catalogCode);
    // The entries as Store writes them, after the count and catalog code bytes a record wrote with
    // its own values.
    void StoreEntries(TObjectStream16& s);

    int Count() const { return FCount; }
    // The storage: the count rounded up to a multiple of 10.
    int Capacity() const { return FCapacity; }
    // An index out of range raises std::out_of_range.
    TDztInfoItem& operator[](int index)
    {
        if (static_cast<unsigned>(index) >= static_cast<unsigned>(FCount)) [[unlikely]]
            IndexError();
        return FData[index];
    }

private:
    // Most pipes carry one or two fittings, and a run fills the lists of thousands of pipes: that
    // many entries are kept in the list itself, more in room taken from the heap.
    static constexpr int InlineEntries = 2;

    [[noreturn, gnu::cold]] static void IndexError();
    void FitCapacity();
    // The entry goes in at the position, the later ones move up; the room grows when full.
    void Place(int position, const TDztInfoItem& entry);
    // The entry at the index goes, the later ones move down; the room stays.
    void Remove(int index);

    TDztInfoItem* FData = FInline;
    int FCount = 0;
    int FRoom = InlineEntries;
    int FCapacity = 0;
    std::unique_ptr<TDztInfoItem[]> FHeap;
    TDztInfoItem FInline[InlineEntries];
};
