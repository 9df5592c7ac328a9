// The presets of a circulation run: the fittings share the pressure that the run has to absorb.
#include "model/NastDzt.h"

#include <algorithm>
#include <typeinfo>

#include "foundation/HeatCarrier.h"
#include "catalog16/DztData.h"
#include "catalog16/DztPreset.h"
#include "catalog16/DztInfo.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/Dzialka.h"
#include "model/Odbior.h"
#include "model/Przew.h"
#include "model/PrzewCalc.h"
#include "foundation/CachedCast.h"

bool PresetRunEndsAtOneReceiver = false;

namespace {

// Whether the data are of exactly the type T, told by the address of the type's record (no
// comparison of names): where a type's record were not the one record, "not T" is the careful
// answer everywhere it is asked here, and costs a kept range only.
template <class T>
bool NastExactly(const TDKDzt0& data)
{
    return &typeid(data) == &typeid(T);
}

// The calculation marks the supply sections with state bit 0.
bool NastOnSupply(const TDztCollItem& item) { return item.Section && (item.Section->StateFlags & 1u); }

double NastFlow(const TDztCollItem& item)
{
    return item.Section && item.Section->VolumeFlow > 0 ? item.Section->VolumeFlow : 0;
}

// What the fitting can take up at its size, mode and flow (Pa).
double NastRange(const TDztCollItem& item, int size, int mode, double flow)
{
    return std::max(item.Data->PresetLoss(size, mode, flow), 0.0);
}

// The pipes below a section that the surplus of a regulator reaches stop at state bit 6.
constexpr uint32_t NastSurplusStop = 0x40;

// The receivers below the section, reached down through supply and return pipes.
void NastReceiversBelow(TDzialka& section, std::vector<TOdbiornik*>& found, std::vector<TDzialka*>& seen)
{
    for (TDzialka* child : section.Children) {
        if (!child || std::find(seen.begin(), seen.end(), child) != seen.end()) continue;
        seen.push_back(child);
        if (auto* receiver = CachedCast<TOdbiornik>(child)) {
            found.push_back(receiver);
        } else if (auto* pipe = CachedCast<TPrzewod>(child);
                   pipe && (pipe->IsSupply() || pipe->IsReturn()) && !(pipe->StateFlags & NastSurplusStop)) {
            NastReceiversBelow(*pipe, found, seen);
        }
    }
}

// The section's general data ask for the thermostatic valves' required authority.
bool NastAuthorityOption(const TDzialka& section)
{
    const TDOgol* general = GeneralDataOf(section);
    return general && general->Params.RequiredAuthority != 0;
}

} // namespace

int TDztCollItem::Size() const
{
    if (SizeIndex != 255 || !Section || !Data) return SizeIndex;
    // A pipe's entry keeps the size its fitting was last asked at.
    if (Entry && Entry->Item == Data && Entry->EntrySize == 255) return SectionFittingSize(*Section, *Entry);
    return Section->FittingSizeFor(*Data);
}

void TDztCollItem::Replace(TDKDzt0* chosen)
{
    if (!chosen) return;
    if (chosen != Data) OwnData = DztOwnDataKind(chosen->GetTypeCode());
    Data = chosen;
    TDKDzt0*& place = Entry ? Entry->Item : *Slot;
    TDKDzt0* old = place;
    if (chosen == old) return;
    const bool owned = Entry ? Entry->OwnsItem() : SlotOwned && *SlotOwned;
    place = chosen;
    // What the entry kept was worked out for the data it held (whose place a later one may take).
    if (Entry) Entry->KeptKv = {};
    if (SlotOwned) *SlotOwned = chosen->IsPlacementData();
    if (owned) delete old;
}

TDztCollItem* TNastDztItems::NewItem()
{
    if (Used == Store.size()) {
        Store.push_back(std::make_unique<TDztCollItem>());
        return Store[Used++].get();
    }
    TDztCollItem* item = Store[Used++].get();
    *item = TDztCollItem();
    return item;
}

void TNastDztItems::Clear()
{
    SupplyItems.clear();
    ReturnItems.clear();
    Used = 0;
    SupplyFlags = ReturnFlags = 0;
    SharedData = false;
    Regulator = nullptr;
    Total = Reached = 0;
    Mode = 1;
}

void TNastDztItems::AddItem(TDztInfoItem& entry, TDzialka* section)
{
    TDztCollItem* item = NewItem();
    item->Entry = &entry;
    item->Data = entry.Item;
    item->Tag = entry.Count;
    item->SizeIndex = entry.EntrySize;
    item->R1 = entry.Preset1;
    item->R2 = entry.Preset2;
    item->Section = section;
    Add(item);
}

void TNastDztItems::AddItem(TDKDzt0* data, int32_t tag, TDzialka* section, double r1, double r2, int sizeIndex,
                            TDKDzt0** slot, bool* owned)
{
    TDztCollItem* item = NewItem();
    item->Data = data;
    item->Slot = slot ? slot : &item->Data;
    item->SlotOwned = slot ? owned : nullptr;
    item->Tag = tag;
    item->SizeIndex = sizeIndex;
    item->R1 = r1;
    item->R2 = r2;
    item->Section = section;
    Add(item);
}

void TNastDztItems::Add(TDztCollItem* item)
{
    if (!item->Data) {
        --Used;
        return;
    }
    if (!SharedData && !NastExactly<TDKKvDzt>(*item->Data))
        for (const TItemList* list : {&SupplyItems, &ReturnItems})
            for (const auto& other : *list) SharedData = SharedData || other->Data == item->Data;
    item->OwnData = DztOwnDataKind(item->Data->GetTypeCode());
    if (item->OwnData) Regulator = item;
    if (NastOnSupply(*item)) {
        SupplyFlags |= item->Data->GetFlags();
        SupplyItems.push_back(item);
    } else {
        ReturnFlags |= item->Data->GetFlags();
        ReturnItems.push_back(item);
    }
}

double TNastDztItems::Range(TDztCollItem& item, int mode)
{
    const int size = item.Size();
    const double range = NastRange(item, size, mode, NastFlow(item));
    const size_t m = mode == 2 ? 1 : 0;
    item.KeptRange[m] = range;
    item.KeptIn[m] = TotalsNumber;
    item.KeptData = item.Data;
    item.KeptSize = size;
    return range;
}

inline bool TNastDztItems::KeptRangeHolds(const TDztCollItem& item) const
{
    const size_t m = Mode == 2 ? 1 : 0;
    return !RangesStale && !SharedData && item.KeptIn[m] == TotalsNumber && item.KeptData == item.Data &&
           std::find(Selected.begin(), Selected.end(), item.Data) == Selected.end();
}

void TNastDztItems::NoteSelected(TDKDzt0* data, const TDKDzt0* chosen)
{
    // A plain catalog Kv fitting presets nothing; a preset valve changes itself only, and stays.
    // Any other fitting may change what it likes.
    if (NastExactly<TDKKvDzt>(*data)) return;
    if (NastExactly<TDKRKvDztDat>(*data) && chosen == data) {
        Selected.push_back(data);
        return;
    }
    RangesStale = true;
}

bool TNastDztItems::StopsFirstPhase(const TDztCollItem& item, const TItemList& list) const
{
    const uint32_t flags = item.Data->GetFlags();
    if (flags & SelfActingRegulator) return true;
    const bool regulatorList = (&list == &SupplyItems) == ((SupplyFlags & SelfActingRegulator) != 0);
    return !regulatorList && (flags & LikeRegulator);
}

bool TNastDztItems::SkippedInFirstPhase(const TDztCollItem& item) const
{
    const uint32_t flags = item.Data->GetFlags();
    return NastOnSupply(item) ? (flags & NotOnSupply) != 0 : (flags & NotOnReturn) != 0;
}

void TNastDztItems::TotalsOf(const TItemList& list, int mode, bool firstPhase)
{
    for (const auto& item : list) {
        if (!firstPhase || !SkippedInFirstPhase(*item)) Total += Range(*item, mode);
        if (firstPhase && StopsFirstPhase(*item, list)) break;
    }
}

void TNastDztItems::Totals(double pressure, bool firstPhase)
{
    ++TotalsNumber;
    RangesStale = false;
    Selected.clear();
    for (Mode = 1; Mode <= 2; ++Mode) {
        Total = 0;
        TotalsOf(SupplyItems, Mode, firstPhase);
        TotalsOf(ReturnItems, Mode, firstPhase);
        if (Total >= pressure) break;
    }
    if (Mode > 2) Mode = 2;
}

double TNastDztItems::ComputeTotal(double pressure)
{
    Totals(pressure, false);
    return Total;
}

size_t TNastDztItems::Distribute(TItemList& list, double pressure, bool firstPhase, double& rest, double& fixed)
{
    size_t handled = 0;
    for (TDztCollItem* listed : list) {
        TDztCollItem& item = *listed;
        ++handled;
        const bool stops = firstPhase && StopsFirstPhase(item, list);
        RegulatorPressureShift = 0;
        if (!(firstPhase && SkippedInFirstPhase(item))) {
            // The size and the range are those the totals worked out while nothing since changed
            // them; else they are looked up once for the range and the choice.
            const bool kept = KeptRangeHolds(item);
            const int size = kept ? item.KeptSize : item.Size();
            const double flow = NastFlow(item);
            const double range = kept ? item.KeptRange[Mode == 2 ? 1 : 0] : NastRange(item, size, Mode, flow);
            double wanted;
            if (firstPhase && (item.Data->GetFlags() & SelfActingRegulator))
                wanted = pressure - std::max(rest, 0.0);
            else if (item.OwnData)
                wanted = pressure - rest;
            else
                wanted = Total > 0 ? pressure * range / Total : 0;
            if (wanted < 0) wanted = 0;
            if (firstPhase) fixed += item.Data->PressureLoss(size, flow);
            // The fitting answers with what it could not take up of the wanted drop.
            double left = wanted;
            TDKDzt0* preset = item.Data;
            TDKDzt0* chosen = preset->Select(size, left, Mode, flow);
            NoteSelected(preset, chosen);
            item.Replace(chosen);
            const double reached = wanted - left;
            Reached += reached;
            rest += wanted - reached;
            if (RegulatorPressureShift > 0.1 && item.Section && NastAuthorityOption(*item.Section)) {
                const double adjust = RegulatorPressureShift * PresetSurplusFactor;
                std::vector<TOdbiornik*> receivers;
                std::vector<TDzialka*> seen;
                NastReceiversBelow(*item.Section, receivers, seen);
                for (TOdbiornik* r : receivers)
                    if (TDKDzt0* valve = r->RegulatingValve()) valve->SetExtraValue(valve->ExtraValue() + adjust);
                RangesStale = true;
                rest += adjust;
            }
        }
        if (stops) break;
    }
    return handled;
}

void TNastDztItems::UpdateItems(double& pressure)
{
    const double p0 = pressure;
    if (pressure < 0) pressure = 0;
    double rest = 0, fixed = 0;
    if ((SupplyFlags | ReturnFlags) & SelfActingRegulator) {
        Totals(pressure, true);
        const bool regulatorOnSupply = (SupplyFlags & SelfActingRegulator) != 0;
        TItemList& first = regulatorOnSupply ? ReturnItems : SupplyItems;
        TItemList& second = regulatorOnSupply ? SupplyItems : ReturnItems;
        for (TItemList* list : {&first, &second}) {
            const size_t handled = Distribute(*list, pressure, true, rest, fixed);
            if (Regulator)
                for (size_t i = 0; i < handled; ++i)
                    if ((*list)[i] == Regulator) Regulator = nullptr;
            list->erase(list->begin(), list->begin() + static_cast<std::ptrdiff_t>(handled));
        }
        pressure = fixed + (pressure - rest);
        rest = 0;
        Totals(pressure, false);
    } else {
        Totals(pressure, false);
        if (Regulator) {
            for (TItemList* list : {&SupplyItems, &ReturnItems}) {
                auto at = std::find(list->begin(), list->end(), Regulator);
                if (at == list->end()) continue;
                TDztCollItem* moved = *at;
                list->erase(at);
                SupplyItems.push_back(moved);
                break;
            }
        }
    }
    Distribute(ReturnItems, pressure, false, rest, fixed);
    Distribute(SupplyItems, pressure, false, rest, fixed);
    pressure -= std::max(rest, 0.0);
    if (p0 < 0) pressure += p0;
}
