#include "catalog16/DztInfo.h"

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

bool TDztInfo::Add(const TDztInfoItem& entry) { return Insert(Count(), entry); }

bool TDztInfo::Insert(int position, const TDztInfoItem& entry)
{
    if (Count() >= MaxEntries || position < 0 || position > Count()) return false;
    FEntries.insert(FEntries.begin() + position, entry);
    FitCapacity();
    return true;
}

void TDztInfo::Delete(int index)
{
    if (index < 0 || index >= Count()) return;
    FEntries.erase(FEntries.begin() + index);
    FitCapacity();
}

void TDztInfo::FreeEntry(int index)
{
    if (index < 0 || index >= Count()) return;
    TDztInfoItem& entry = FEntries[static_cast<size_t>(index)];
    if (entry.OwnsItem()) delete entry.Item;
    Delete(index);
}

void TDztInfo::Move(int from, int to)
{
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
    const TDztInfoItem entry = FEntries[static_cast<size_t>(from)];
    FEntries.erase(FEntries.begin() + from);
    FEntries.insert(FEntries.begin() + to, entry);
}

void TDztInfo::Clear()
{
    for (TDztInfoItem& entry : FEntries)
        if (entry.OwnsItem()) delete entry.Item;
    FEntries.clear();
    FitCapacity();
}

void TDztInfo::Store(TObjectStream16& s, uint8_t catalogCode)
{
    TRecordWriter16<2> head(s);
    head.Value<uint8_t>(static_cast<uint8_t>(Count()));
    head.Value<uint8_t>(catalogCode);
    head.Done();
    for (TDztInfoItem& entry : FEntries) {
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
        FEntries.push_back(entry);
        FitCapacity();
        entry.Item->LoadPlacementState(s);
    }
}
