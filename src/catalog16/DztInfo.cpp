#include "catalog16/DztInfo.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "calc/Errors16.h"
#include "catalog16/DztData.h"
#include "foundation/ObjStream16.h"
#include "foundation/StreamValues16.h"

namespace {
constexpr int DztInfoMsgUnknownSymbol = 54184;
constexpr int DztInfoStep = 10;
// The results file keeps the series byte 18 below the pipe-series slot it names.
constexpr int DztInfoSlotShift = 18;
}  // namespace

bool TDztInfoItem::OwnsItem() const { return Item && Item->IsPlacementData() && !(EntryFlags & 16); }

TDztInfo::~TDztInfo() { Clear(); }

void TDztInfo::FitCapacity() { FCapacity = (Count() + DztInfoStep - 1) / DztInfoStep * DztInfoStep; }

bool TDztInfo::Add(const TDztInfoItem& entry)
{
    if (FCount == FRoom || FCount >= MaxEntries) return Insert(Count(), entry);
    Entries()[FCount++] = entry;
    FitCapacity();
    return true;
}

void TDztInfo::NoEntry(int index) { throw std::out_of_range("TDztInfo: no entry " + std::to_string(index)); }

void TDztInfo::MakeRoom()
{
    if (FCount < FRoom) return;
    const int room = FRoom * 2;
    auto grown = std::make_unique<TDztInfoItem[]>(static_cast<size_t>(room));
    std::copy(begin(), end(), grown.get());
    FHeap = std::move(grown);
    FRoom = room;
}

bool TDztInfo::Insert(int position, const TDztInfoItem& entry)
{
    if (Count() >= MaxEntries || position < 0 || position > Count()) return false;
    // The entry may be one of the list's own: copied before the list moves.
    const TDztInfoItem copy = entry;
    MakeRoom();
    TDztInfoItem* e = Entries();
    std::copy_backward(e + position, e + FCount, e + FCount + 1);
    e[position] = copy;
    ++FCount;
    FitCapacity();
    return true;
}

void TDztInfo::Delete(int index)
{
    if (index < 0 || index >= Count()) return;
    std::copy(begin() + index + 1, end(), begin() + index);
    --FCount;
    FitCapacity();
}

void TDztInfo::FreeEntry(int index)
{
    if (index < 0 || index >= Count()) return;
    TDztInfoItem& entry = Entries()[index];
    if (entry.OwnsItem()) delete entry.Item;
    Delete(index);
}

void TDztInfo::Move(int from, int to)
{
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
    // The entry taken out and put in at the target, the entries between closing up.
    TDztInfoItem* e = Entries();
    if (from < to)
        std::rotate(e + from, e + from + 1, e + to + 1);
    else
        std::rotate(e + to, e + from, e + from + 1);
}

void TDztInfo::Clear()
{
    for (TDztInfoItem& entry : *this)
        if (entry.OwnsItem()) delete entry.Item;
    FCount = 0;
    FitCapacity();
}

void TDztInfo::Store(TObjectStream16& s, uint8_t catalogCode)
{
    TRecordWriter16<2> head(s);
    head.Value<uint8_t>(static_cast<uint8_t>(Count()));
    head.Value<uint8_t>(catalogCode);
    head.Done();
    for (TDztInfoItem& entry : *this) {
        TRecordWriter16<7> w(s);
        w.Str(entry.Item ? entry.Item->GetSymbol() : std::string());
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
        MakeRoom();
        Entries()[FCount++] = entry;
        FitCapacity();
        entry.Item->LoadPlacementState(s);
    }
}
