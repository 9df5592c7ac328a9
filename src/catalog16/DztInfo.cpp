#include "catalog16/DztInfo.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <type_traits>

#include "catalog16/DztData.h"
#include "foundation/Errors16.h"
#include "foundation/ObjStream16.h"
#include "foundation/StreamValues16.h"

namespace {
constexpr int DztInfoMsgUnknownSymbol = 54184;
constexpr int DztInfoStep = 10;
// The results file keeps the series byte 18 below the pipe-series slot it names.
constexpr int DztInfoSlotShift = 18;
}  // namespace

bool TDztInfoItem::OwnsItem() const { return Item && Item->IsPlacementData() && !(EntryFlags & 16); }

// The entries are moved by plain copies.
static_assert(std::is_trivially_copyable_v<TDztInfoItem>);

TDztInfo::~TDztInfo() { Clear(); }

void TDztInfo::IndexError() { throw std::out_of_range("fitting list index out of range"); }

void TDztInfo::FitCapacity() { FCapacity = (Count() + DztInfoStep - 1) / DztInfoStep * DztInfoStep; }

void TDztInfo::Place(int position, const TDztInfoItem& entry)
{
    // An entry that lies in the room about to be replaced or moved is copied out first; any
    // other is copied once, straight into its place.
    const auto at = reinterpret_cast<uintptr_t>(&entry);
    if (at >= reinterpret_cast<uintptr_t>(FData) && at < reinterpret_cast<uintptr_t>(FData + FRoom)) {
        const TDztInfoItem placed = entry;
        Place(position, placed);
        return;
    }
    if (FCount == FRoom) {
        const int room = FRoom * 2;
        auto heap = std::make_unique<TDztInfoItem[]>(static_cast<size_t>(room));
        std::copy(FData, FData + FCount, heap.get());
        FHeap = std::move(heap);
        FData = FHeap.get();
        FRoom = room;
    }
    std::copy_backward(FData + position, FData + FCount, FData + FCount + 1);
    FData[position] = entry;
    ++FCount;
}

void TDztInfo::Remove(int index)
{
    std::copy(FData + index + 1, FData + FCount, FData + index);
    --FCount;
}

bool TDztInfo::Add(const TDztInfoItem& entry) { return Insert(Count(), entry); }

bool TDztInfo::Insert(int position, const TDztInfoItem& entry)
{
    if (Count() >= MaxEntries || position < 0 || position > Count()) return false;
    Place(position, entry);
    FitCapacity();
    return true;
}

void TDztInfo::Delete(int index)
{
    if (index < 0 || index >= Count()) return;
    Remove(index);
    FitCapacity();
}

void TDztInfo::FreeEntry(int index)
{
    if (index < 0 || index >= Count()) return;
    TDztInfoItem& entry = FData[index];
    if (entry.OwnsItem()) delete entry.Item;
    Delete(index);
}

void TDztInfo::Move(int from, int to)
{
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
    const TDztInfoItem entry = FData[from];
    Remove(from);
    Place(to, entry);
}

void TDztInfo::Clear()
{
    for (int i = 0; i < FCount; ++i)
        if (FData[i].OwnsItem()) delete FData[i].Item;
    FCount = 0;
    FitCapacity();
}

void TDztInfo::Store(TObjectStream16& s, uint8_t catalogCode)
{
    TRecordWriter16<2> head(s);
    head.Value<uint8_t>(static_cast<uint8_t>(Count()));
    head.Value<uint8_t>(catalogCode);
    head.Done();
    StoreEntries(s);
}

void TDztInfo::StoreEntries(TObjectStream16& s)
{
    std::string spare;
    for (int i = 0; i < FCount; ++i) {
        TDztInfoItem& entry = FData[i];
        TRecordWriter16<7> w(s);
        w.Str(entry.Item ? std::string_view(entry.Item->SymbolText(spare)) : std::string_view());
        w.Value<int32_t>(entry.ObjectNumber);
        w.Value<int16_t>(entry.Count);
        const bool isSet = entry.Item && entry.Item->IsSet();
        w.Value<uint8_t>(static_cast<uint8_t>((entry.Always & 1) | (isSet ? 2 : 0)));
        w.Done();
        if (entry.Item) entry.Item->StorePlacementState(s);
    }
}

void TDztInfo::Load(TObjectStream16& s)
{
    Clear();
    const int count = ReadValue16<uint8_t>(s);
    const uint8_t slot = static_cast<uint8_t>(ReadValue16<uint8_t>(s) + DztInfoSlotShift);
    for (int i = 0; i < count; ++i) {
        TDztInfoItem entry;
        const std::string symbol = s.ReadStr();
        entry.ObjectNumber = ReadValue16<int32_t>(s);
        entry.Count = ReadValue16<int16_t>(s);
        const uint8_t flags = ReadValue16<uint8_t>(s);
        entry.Always = flags & 1;
        TDKDzt0* item = DztHolder.FindListFitting ? DztHolder.FindListFitting(slot, symbol, (flags & 2) != 0) : nullptr;
        double kv = 0;
        if (item)
            entry.Item = item->CreateData(entry.Always != 0);
        else if (ParseKvSymbol(symbol, kv))
            entry.Item = new TDKSetKVDztDat(0);
        if (!entry.Item) {
            // The state that follows has the length of the class the symbol named: nothing
            // behind it can be read.
            Errors16().AddMessageName(DztInfoMsgUnknownSymbol, symbol);
            s.RaiseCorrupt();
        }
        Place(FCount, entry);
        FitCapacity();
        entry.Item->LoadPlacementState(s);
    }
}
