// A pipe's fitting list in the calculation: collecting the fittings that act on its flow,
// checking them, and the values derived from the list; angles between pipes and the branch and
// bend code tables.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "foundation/Errors16.h"
#include "foundation/HeatCarrier.h"
#include "catalog16/DKRur.h"
#include "catalog16/DaneKat.h"
#include "catalog16/DztData.h"
#include "catalog16/DztInfo.h"
#include "catalog16/DztOnePipe.h"
#include "foundation/CachedCast.h"
#include "foundation/EmptyValues.h"
#include "model/ArmAkces.h"
#include "model/Dzialka.h"
#include "model/Armakce2.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/NastDzt.h"
#include "foundation/MsgBox16.h"
#include "model/PrzewCalc.h"
#include "model/Przew.h"

namespace {

constexpr uint32_t FitFlagOnSupply = 1, FitFlagOnReturn = 2, FitFlagOnBoth = 4;
constexpr uint32_t FitFlagListOnly = 0x800000;
constexpr uint8_t FitLevel = 50;
constexpr int FitMsgBlankSymbol = 59140, FitMsgNoKv = 59162, FitMsgKvRange = 59164, FitMsgListFull = 59174;
constexpr int FitMsgCopperOnly = 60218, FitMsgNoDn = 59145, FitMsgNotOnSupply = 59142, FitMsgNotOnReturn = 59141;
constexpr int FitMsgNotOnOnePipe = 59143, FitMsgSize = 59169, FitMsgUnknown = 59144;
constexpr int FitMsgThermoSupply = 60167, FitMsgThermoReturn = 60168, FitMsgValveSupply = 60169,
              FitMsgValveReturn = 60170;
// Bit 14 of a placed fitting's flags: take the nearest size when its DN is not offered.
constexpr uint32_t FitPlacedNearest = 0x4000;
// The second valve of a lower valve set carries this flag.
constexpr uint32_t FitSecondValveFlag = 8;

bool FitKindIn(int kind, std::initializer_list<int> kinds)
{
    for (int k : kinds)
        if (k == kind) return true;
    return false;
}

bool FitThermostaticKind(int kind)
{
    return FitKindIn(kind, {14, 17, 41, 42, 65, 68, 69, 71}) || (kind >= 56 && kind <= 62);
}

bool FitRegulatorKind(int kind) { return (kind >= 31 && kind <= 33) || (kind >= 181 && kind <= 183) || kind == 188; }

bool FitFrontKind(int kind)
{
    return (kind >= 21 && kind <= 24) || (kind >= 31 && kind <= 38) || (kind >= 181 && kind <= 183) || kind == 188;
}

// A coupling that is not in the catalog is no fault of the drawing.
bool FitIsCoupling(const std::string& symbol) { return symbol == "ЊRUBUNEK-P" || symbol == "ЊRUBUNEK-K"; }

std::string FitTrim(const std::string& s)
{
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The section's general data ask for the full fittings list.
bool FitFullList(const TDzialka& section)
{
    const TDOgol* general = GeneralDataOf(section);
    return general && general->Params.FullFittingsList != 0;
}

const TDKRur* FitSeries(uint8_t series) { return DaneKat && series < 37 ? DaneKat->SlotSeries(series) : nullptr; }

constexpr int FitMsgFirstBend = 56086, FitMsgFirstBranch = 56088;
constexpr size_t FitCodeChars = 4;

// Whether the entry's kept size was worked out for its fitting on a section of that series and row.
inline bool FitKeptSizeHolds(const TDztKeptKv& kept, const TDztInfoItem& entry, const TDKRur* series, uint8_t row)
{
    return kept.Item == entry.Item && kept.Series == series && kept.Row == row && kept.EntrySize == entry.EntrySize &&
           kept.Dn1Option == DontSelectDN1;
}

// The Kv of one fitting entry of the pipe at the flow; size learns the size it was asked at. The
// run asks every pipe's fittings in each of its passes: the size is kept in the entry and taken
// again while nothing it was worked out from changed, and so is a Kv that follows from the size
// alone. Any other Kv (a preset valve's) is asked every time.
// The Kv of a fitting that takes nothing from the flow.
constexpr double FitOpenKv = 1000000.0;

inline double FitEntryKv(TPrzewod& pipe, TDztInfoItem& entry, int& size, double flow)
{
    TDKDzt0* item = entry.Item;
    const TDKRur* series = DaneKat ? DaneKat->SlotSeries(pipe.SeriesIndex) : nullptr;
    TDztKeptKv& kept = entry.KeptKv;
    const bool sameSize = FitKeptSizeHolds(kept, entry, series, pipe.DiameterIndex);
    if (sameSize && kept.KvKept && std::bit_cast<uint64_t>(kept.Factor) == std::bit_cast<uint64_t>(KvFactor)) {
        size = kept.Size;
        return kept.Kv;
    }
    if (entry.EntrySize == 255) {
        size = sameSize ? kept.Size : pipe.FittingSizeFor(*item);
    } else {
        size = entry.EntrySize;
        if (item->IsPlacementData()) item->FixedSize = static_cast<uint8_t>(entry.EntrySize);
    }
    // A Kv given by size rows has none without a size of the pipe's: the size check names the
    // fitting, and it is not asked for a row it lacks (it counts as open meanwhile).
    const double kv = size == NoSize && item->KvFollowsSize() ? FitOpenKv : item->Kv(size, flow);
    kept = {item, series, pipe.DiameterIndex, DontSelectDN1, item->KvFollowsSize(), entry.EntrySize, KvFactor, size, kv};
    return kv;
}

// The Kv of the pipe's reducer (expansion: expander) at its row, as the series gives it. The
// fittings' Kv is asked for in every pass of the run, and a pipe keeps its row through most of
// them: the pipe keeps the last answer with the series, row and Kv factor it was taken for.
inline double FitSizeChangeKv(TPrzewod& pipe, bool expansion)
{
    const TDKRur* series = DaneKat->SlotSeries(pipe.SeriesIndex);
    TPrzewod::TKeptSizeChangeKv& kept = pipe.KeptSizeChangeKv;
    if (kept.Series == series && series && kept.Row == pipe.DiameterIndex && kept.Expansion == expansion &&
        std::bit_cast<uint64_t>(kept.Factor) == std::bit_cast<uint64_t>(KvFactor))
        return kept.Kv;
    const double kv = expansion ? DaneKat->PipeLinkedValue2(pipe.SeriesIndex, pipe.DiameterIndex)
                                : DaneKat->PipeLinkedValue(pipe.SeriesIndex, pipe.DiameterIndex);
    kept = {series, pipe.DiameterIndex, expansion, KvFactor, kv};
    return kv;
}

} // namespace

TCheckContext PipeCheckContext(const TPrzewod& pipe, uint8_t level, int32_t objectNo, uint8_t code)
{
    TCheckContext c;
    c.Place = level;
    c.ObjectNo = objectNo;
    c.Section1 = pipe.Designation;
    c.Column = code;
    return c;
}

void TPrzewod::ResetCalculation()
{
    Parent = nullptr;
    Children.clear();
    Partner = nullptr;
    PartnerMismatch = false;
    LevelValue = 0;
    FedManifold = nullptr;
    AutoBendCode = 0;
    StateFlags &= ~(MarkReduction | MarkExpansion);
    AdmissibleMask = 0x0FFFFFFF;
    DiameterIndex = 255;
    FHeightDifference = 0;
    HeatGain = 0;
    FittingsKvValue = 0;
    AdditionalKv = 0;
    KeptSizeChangeKv = {};
    // The receivers take the pipe type of their supply pipes when they are linked, before the
    // pipes' data check: it must be the letter's, not what the last run or the file left.
    if (const uint8_t series = SeriesFromTypeLetter(); series != 255) SeriesIndex = series;
    // The list is filled again in the room the last run's list took.
    if (FittingList)
        FittingList->Clear();
    else
        FittingList.emplace();
}

void TPrzewod::FillFittingList()
{
    if (!FittingList) FittingList.emplace();
    const bool collect = FitSeries(SeriesIndex) != nullptr;
    // The fittings are collected from a copy of the list as it was. Most pipes carry no fitting
    // and are not copied; a short list is copied onto the stack.
    const auto isFitting = [](const TGraphObject16* obj) { return obj->ObjectKind == okFitting; };
    if (std::any_of(Attached.begin(), Attached.end(), isFitting)) {
        const auto collectFrom = [&](TGraphObject16* const* first, TGraphObject16* const* last) {
            for (; first != last; ++first)
                if (isFitting(*first))
                    if (auto* fitting = CachedCast<TArmObject>(*first)) CollectFitting(*fitting, collect);
        };
        constexpr size_t shortList = 8;
        if (Attached.size() <= shortList) {
            std::array<TGraphObject16*, shortList> copy;
            std::copy(Attached.begin(), Attached.end(), copy.begin());
            collectFrom(copy.data(), copy.data() + Attached.size());
        } else {
            const std::vector<TGraphObject16*> copy(Attached);
            collectFrom(copy.data(), copy.data() + copy.size());
        }
    }
    if (ObjectKind == okSupplyPipe || ObjectKind == okOnePipe) CollectValveSets(collect);
    if (!FedManifold) return;
    // The manifold acts on the flow of each of its outlets' pipes.
    for (TDzialka* child : Children)
        if (auto* pipe = dynamic_cast<TPrzewod*>(child); pipe && CheckPipeSeries(*pipe))
            pipe->CollectFitting(*FedManifold, true);
}

void TPrzewod::CollectValveSets(bool collect)
{
    // The kind first: most of what meets at a node is no valve set.
    const auto setKind = [](const TGraphObject16* obj) { return obj->ObjectKind >= okValveSet && obj->ObjectKind <= okLastValveSet; };
    for (v16::TConnector* node : {StartNode, EndNode}) {
        // A node without valve sets is left without copying its list.
        if (!node || std::none_of(node->Attached.begin(), node->Attached.end(), setKind)) continue;
        for (TGraphObject16* obj : std::vector<TGraphObject16*>(node->Attached)) {
            if (!setKind(obj)) continue;
            auto* set = dynamic_cast<TZawZespObject*>(obj);
            if (!set || set->SupplyNode != node) continue;
            // A one-pipe set's valves belong to the loop pipe before its bypass.
            if (set->IsOnePipeStyle()) continue;
            CollectValveSet(*set, collect);
        }
    }
}

void TPrzewod::CollectValveSet(TZawZespObject& set, bool collect)
{
    CollectFitting(set, collect);
    if (set.ObjectKind != okBottomValveSet) return;
    for (TGraphObject16* part : set.Attached)
        if (auto* second = dynamic_cast<TArmObject*>(part); second && (second->Flags & FitSecondValveFlag))
            CollectFitting(*second, collect);
}

void TPrzewod::TakeValveSet(TZawZespObject& set)
{
    if (!FittingList) FittingList.emplace();
    for (int i = 0; i < FittingList->Count(); ++i)
        if ((*FittingList)[i].PlacedObject == &set) return;
    CollectValveSet(set, FitSeries(SeriesIndex) != nullptr);
}

void TPrzewod::CollectFitting(TArmObject& fitting, bool collect)
{
    if (fitting.ObjectSubtype == 82) return;
    TErrors& errors = Errors16();
    const int32_t number = fitting.ObjectNumber;
    if (fitting.Symbol.find_first_not_of(' ') == std::string::npos) {
        errors.AddErrorNameObject(PipeCheckContext(*this, FitLevel, number), FitMsgBlankSymbol, fitting.Symbol);
        return;
    }
    if (!collect) return;
    TDztInfoItem entry;
    entry.Count = 1;
    entry.ObjectNumber = number;
    entry.PlacedObject = &fitting;
    if (fitting.Flags & FitPlacedNearest) entry.EntryFlags = 0x140;

    if (fitting.Symbol.compare(0, 3, "KV=") == 0) {
        double kv = EmptyReal;
        ParseKvSymbol(fitting.Symbol, kv);
        if (kv == EmptyReal)
            errors.AddErrorNameObject(PipeCheckContext(*this, FitLevel, number), FitMsgNoKv, fitting.Symbol);
        else if (kv < 0.01 * (1 - 1e-9) || kv > 1000000.0 * (1 + 1e-9))
            errors.AddErrorNameObject(PipeCheckContext(*this, FitLevel, number), FitMsgKvRange, fitting.Symbol);
        entry.Item = new TDKSetKVDztDat(kv == EmptyReal ? 0 : kv);
        if (!FittingList->Add(entry)) {
            delete entry.Item;
            errors.AddErrorNameObject(PipeCheckContext(*this, FitLevel, number), FitMsgListFull, fitting.Symbol);
        }
        return;
    }

    TDKDzt0* item = DaneKat ? DaneKat->FindPipeFittingOrKvData(SeriesIndex, fitting.Symbol) : nullptr;
    if (!item) {
        if (!FitIsCoupling(fitting.Symbol))
            errors.AddErrorNameObject(PipeCheckContext(*this, FitLevel, number), FitMsgUnknown, fitting.Symbol);
        return;
    }
    if (fitting.Symbol != item->GetSymbol()) fitting.Symbol = item->GetSymbol();
    entry.Item = item;
    entry.Preset1 = fitting.EntryValue1;
    entry.Preset2 = fitting.EntryValue2;
    const TDKRur* series = FitSeries(SeriesIndex);
    if ((item->GetOptions() & 2) && series && series->TypeCode != 3)
        errors.AddErrorNameObject(PipeCheckContext(*this, FitLevel, number), FitMsgCopperOnly, fitting.Symbol);
    if (fitting.Dn != -32768) {
        int index = NoSize;
        if (item->FindDnIndex(index, fitting.Dn))
            entry.EntrySize = static_cast<int16_t>(index);
        else if (fitting.Flags & FitPlacedNearest)
            entry.EntrySize = static_cast<int16_t>(item->NearestSize(0));
        else
            errors.AddErrorNameObject(PipeCheckContext(*this, FitLevel, number, 1), FitMsgNoDn, fitting.Symbol);
    } else if (auto* owner = fitting.Owner && fitting.Owner->ObjectKind == okBottomValveSet
                                 ? dynamic_cast<TArmObject*>(fitting.Owner)
                                 : nullptr) {
        if (TDKDzt0* ownerItem = DaneKat->FindPipeFitting(SeriesIndex, owner->Symbol)) {
            int s = NoSize;
            if (owner->Dn == -32768 || owner->Dn == 0 || !ownerItem->FindDnIndex(s, owner->Dn))
                s = ownerItem->NearestSize(1);
            entry.EntrySize = static_cast<int16_t>(item->NearestSize(s));
        }
    }
    TakeFitting(entry);
    CheckFittingPlacement(*this, *item, number, entry.EntrySize);
    fitting.ObjectSubtype = static_cast<uint8_t>(item->GetTypeCode());
}

void TPrzewod::MatchFittingDn(TArmObject& fitting, int32_t dn)
{
    if (!FittingList) FittingList.emplace();
    const TDKRur* series = FitSeries(SeriesIndex);
    if (dn > 0 && dn <= INT16_MAX) {
        fitting.Dn = static_cast<int16_t>(dn);
    } else if (series && DiameterIndex != 255 && DiameterIndex != 254) {
        const int16_t dn = static_cast<int16_t>(series->GetRowDn(DiameterIndex));
        if (dn > 0) fitting.Dn = dn;
    }
    CollectFitting(fitting, series != nullptr);
    fitting.Section = this;
    fitting.AssignedItem = nullptr;
    for (int i = 0; i < FittingList->Count(); ++i)
        if ((*FittingList)[i].PlacedObject == &fitting) fitting.AssignedItem = (*FittingList)[i].Item;
}

void ReportFittingWithoutSize(const TPrzewod& pipe, const TDKDzt0& item, int32_t number)
{
    const TDKRur* series = FitSeries(pipe.SeriesIndex);
    Errors16().AddErrorObjectIntName(PipeCheckContext(pipe, FitLevel, number, 1), FitMsgSize, item.GetSymbol(),
                                     series ? series->GetRowDn(pipe.DiameterIndex) : 0);
}

// The checks of a taken fitting that do not depend on where it was placed: the pipe kinds it
// may sit on and the pipe sizes it can be joined to.
void CheckFittingPlacement(TPrzewod& pipe, TDKDzt0& item, int32_t number, int entrySize)
{
    TErrors& errors = Errors16();
    const uint32_t flags = item.GetFlags();
    // The symbol only for a message.
    const auto symbol = [&item] { return item.GetSymbol(); };
    const int kind = item.GetTypeCode();
    if (pipe.ObjectKind == okSupplyPipe && !(flags & (FitFlagOnSupply | FitFlagOnBoth)))
        errors.AddErrorNameObject(PipeCheckContext(pipe, FitLevel, number), FitMsgNotOnSupply, symbol());
    if (pipe.ObjectKind == okReturnPipe && !(flags & (FitFlagOnReturn | FitFlagOnBoth)))
        errors.AddErrorNameObject(PipeCheckContext(pipe, FitLevel, number), FitMsgNotOnReturn, symbol());
    if ((pipe.ObjectKind == okOnePipe || pipe.ObjectKind == okBypassV ||
         pipe.ObjectKind == okBypassH) &&
        ((kind >= 7 && kind <= 11) || kind == 14 || kind == 39 || (kind >= 56 && kind <= 62)))
        errors.AddErrorNameObject(PipeCheckContext(pipe, FitLevel, number), FitMsgNotOnOnePipe, symbol());
    const TDKRur* series = FitSeries(pipe.SeriesIndex);
    if (!series || pipe.DiameterIndex == 255 || pipe.DiameterIndex == 254) return;
    const int size = item.UsesStandardDns() ? series->GetSizeCode(pipe.DiameterIndex) : pipe.DiameterIndex;
    // Only entries that follow the pipe's size are checked.
    if (entrySize != 255) return;
    if (size < 0 || size > 31 || !(item.ConnectableSizes() & (1u << size)))
        ReportFittingWithoutSize(pipe, item, number);
}

void TPrzewod::CheckFittingsFitSize()
{
    for (int i = 0; FittingList && i < FittingList->Count(); ++i) {
        const TDztInfoItem& entry = (*FittingList)[i];
        // Placement data take their nearest size themselves; a catalog item has only its own.
        if (entry.EntrySize == 255 && !(entry.EntryFlags & 0x40) && !entry.Item->IsPlacementData() &&
            FittingSizeFor(*entry.Item) == NoSize)
            ReportFittingWithoutSize(*this, *entry.Item, entry.ObjectNumber);
    }
}

void TPrzewod::AddFittingBySymbol(const std::string& text)
{
    // A text without blanks at its ends (the run's own pieces) is the symbol as it stands.
    const bool padded = !text.empty() && (text.front() == ' ' || text.back() == ' ');
    const std::string trimmed = padded ? FitTrim(text) : std::string();
    const std::string& symbol = padded ? trimmed : text;
    if (symbol.empty()) return;
    AddFoundFitting(DaneKat ? DaneKat->FindPipeFitting(SeriesIndex, symbol) : nullptr, symbol);
}

void TPrzewod::AddFoundFitting(TDKDzt0* item, const std::string& symbol)
{
    if (!FittingList) FittingList.emplace();
    if (!item) {
        Errors16().AddErrorNameObject(PipeCheckContext(*this, FitLevel, -1), FitMsgUnknown, symbol);
        return;
    }
    TDztInfoItem entry;
    entry.Count = 1;
    entry.Item = item;
    TakeFitting(entry);
    const TDKRur* series = FitSeries(SeriesIndex);
    if ((item->GetOptions() & 2) && series && series->TypeCode != 3)
        Errors16().AddErrorNameObject(PipeCheckContext(*this, FitLevel, -1), FitMsgCopperOnly, symbol);
    CheckFittingPlacement(*this, *item, -1, entry.EntrySize);
}

void TPrzewod::AddKvFitting(double kv, bool first)
{
    if (!FittingList) FittingList.emplace();
    TDztInfoItem entry;
    entry.Count = 1;
    entry.ObjectNumber = -1;
    entry.Item = new TDKSetKVDztDat(kv);
    const bool added = first ? FittingList->Insert(0, entry) : FittingList->Add(entry);
    if (!added) delete entry.Item;
}

TDKSetKVDztDat* TPrzewod::AddSetKvItem(bool front, double kv)
{
    if (!FittingList) FittingList.emplace();
    TDztInfoItem entry;
    entry.Count = 1;
    entry.ObjectNumber = -1;
    auto* item = new TDKSetKVDztDat(kv);
    entry.Item = item;
    if (front ? FittingList->Insert(0, entry) : FittingList->Add(entry)) return item;
    delete item;
    return nullptr;
}

void SetKvResistance(TDzialka* section, double kv, TDKSetKVDztDat*& item, bool front)
{
    // A Kv this large takes no measurable pressure.
    constexpr double openKv = 1000000;
    if (kv == EmptyReal) {
        if (item) item->KvValue = openKv;
        return;
    }
    if (item) {
        item->KvValue = kv * KvFactor;
        return;
    }
    if (auto* pipe = dynamic_cast<TPrzewod*>(section)) item = pipe->AddSetKvItem(front, kv);
}

double SetKvLossTerm(const TDzialka* section, const TDKSetKVDztDat* item)
{
    if (!section || !item || section->VolumeFlow == EmptyReal || item->KvValue <= 0) return 0;
    const double ratio = section->VolumeFlow / item->KvValue;
    return ratio * ratio;
}

bool TPrzewod::TakeFitting(TDztInfoItem& entry)
{
    TDKDzt0* item = entry.Item;
    const uint32_t flags = item->GetFlags();
    if ((flags & FitFlagListOnly) && !FitFullList(*this)) return false;
    const int kind = item->GetTypeCode();
    if (flags & 0x1000) StateFlags |= 0x10;
    if (flags & 0x20) StateFlags |= kind == 39 ? 0x04000008u : 0x8u;
    if (FitThermostaticKind(kind) || item->FullTypeCode() == 10009) StateFlags |= 0x200;
    if (kind == 34 || kind == 37) StateFlags |= 0x1000;
    if (kind == 35 || kind == 38) StateFlags |= 0x2000;
    if (kind == 36) StateFlags |= MarkKind36;
    if (FitRegulatorKind(kind)) StateFlags |= MarkRegulator;
    if (!(flags & FitFlagListOnly)) entry.Item = item->CreateData(false);
    // A piece that goes in front is placed there at once, not added at the end and moved.
    const bool front = FitFrontKind(kind);
    if (!(front ? FittingList->Insert(0, entry) : FittingList->Add(entry))) {
        if (entry.OwnsItem() && entry.Item != item) delete entry.Item;
        entry.Item = item;
        Errors16().AddErrorNameObject(PipeCheckContext(*this, FitLevel, entry.ObjectNumber), FitMsgListFull,
                                      item->GetSymbol());
        return false;
    }
    return true;
}

double TPrzewod::FittingsKv(double volumeFlow)
{
    double sum = AdditionalKv > 1e-9 ? 1.0 / (AdditionalKv * AdditionalKv) : 0.0;
    uint32_t flags = 0;
    const int count = FittingList ? FittingList->Count() : 0;
    for (int i = 0; i < count; ++i) {
        TDztInfoItem& entry = (*FittingList)[i];
        const uint32_t itemFlags = entry.Item->GetFlags();
        if (itemFlags & FitFlagListOnly) continue;
        flags |= itemFlags;
        int size = NoSize;
        const double kv = FitEntryKv(*this, entry, size, volumeFlow);
        // A Kv not above 0 was reported when the fitting was collected; it resists nothing here.
        if (kv > 0) sum += entry.Count / (kv * kv);
    }
    StateFlags &= ~(MarkReduction | MarkExpansion);
    if (Parent && Parent->DiameterIndex != DiameterIndex && !(StateFlags & MarkRegulator) && DaneKat) {
        const bool parentSmaller = Parent->DiameterIndex < DiameterIndex;
        const bool supply = (StateFlags & 1) != 0;
        const bool expansion = supply == parentSmaller;
        // Only the fitting of the change the pipe makes is looked up.
        if (expansion && !(flags & 0x10)) {
            const double r2 = FitSizeChangeKv(*this, true);
            if (r2 > 0) {
                sum += 1.0 / (r2 * r2);
                StateFlags |= MarkExpansion;
            }
        } else if (!expansion && !(flags & 8)) {
            const double r1 = FitSizeChangeKv(*this, false);
            if (r1 > 0) {
                sum += 1.0 / (r1 * r1);
                StateFlags |= MarkReduction;
            }
        }
    }
    return sum > 0 ? 1.0 / std::sqrt(sum) : 1000000.0;
}

double SectionFittingValue(TPrzewod& pipe, int index, int& size, double flow)
{
    return FitEntryKv(pipe, (*pipe.FittingList)[index], size, flow);
}

int SectionFittingSize(const TDzialka& section, TDztInfoItem& entry)
{
    if (entry.EntrySize != 255) return entry.EntrySize;
    const TDKRur* series = DaneKat ? DaneKat->SlotSeries(section.SeriesIndex) : nullptr;
    TDztKeptKv& kept = entry.KeptKv;
    if (FitKeptSizeHolds(kept, entry, series, section.DiameterIndex)) return kept.Size;
    const int size = section.FittingSizeFor(*entry.Item);
    // Only the size is kept: the Kv is asked afresh.
    kept = {entry.Item, series, section.DiameterIndex, DontSelectDN1, false, entry.EntrySize, KvFactor, size, 0};
    return size;
}

namespace {

// How many TAdmissibleSizesKept live, and the number of the time they live in (each first of them
// starts a new one): a pipe's sizes are kept on it with that number.
[[gnu::tls_model("initial-exec")]] thread_local int SizesKeepers = 0;
[[gnu::tls_model("initial-exec")]] thread_local uint64_t SizesKeptTime = 0;

// While sizes are kept, the rows of a series that a fitting's sizes allow, as last worked out for
// a few fittings: the pipes ask it for the same few pieces of one series over and over (a pipe's
// plain fitting and its valve in turn), and nothing changes a series' rows while sizes are kept.
struct TKeptRows {
    const TDKRur* Series = nullptr;
    uint32_t Sizes = 0;
    bool ByCode = false;
    uint32_t Rows = 0;
};
constexpr size_t KeptRowsSlots = 4;
[[gnu::tls_model("initial-exec")]] thread_local std::array<TKeptRows, KeptRowsSlots> KeptRows;
// The slot the next rows worked out take.
[[gnu::tls_model("initial-exec")]] thread_local size_t KeptRowsNext = 0;

// While sizes are kept, the rows chosen for the flows asked: many pipes carry the same flow in
// the same series under the same limits (the same flats and risers over and over). An answer is
// taken only for the very same inputs, the carrier's state and mean temperature among them.
struct TKeptSizeChoice {
    const TDKRur* Series = nullptr;
    uint32_t Rows = 0;
    int Lowest = 0;
    int Highest = 0;
    uint32_t Carrier = 0;
    // Flow, supply temperature, roughness, scale, velocity factor, unit loss limit and the mean
    // temperature, compared by their bits.
    std::array<uint64_t, 7> Values{};
    uint64_t Hash = 0;
    bool Used = false;
    TSizeChoice Choice{};
};
[[gnu::tls_model("initial-exec")]] thread_local std::vector<TKeptSizeChoice>* KeptChoices = nullptr;
[[gnu::tls_model("initial-exec")]] thread_local size_t KeptChoicesUsed = 0;

uint32_t FitRowsAllowed(const TDKRur& series, uint32_t sizes, bool byCode)
{
    uint32_t rows = 0xFFFFFFFFu;
    series.MaskAvailableSizes(rows, sizes, byCode);
    return rows;
}

}  // namespace

TAdmissibleSizesKept::TAdmissibleSizesKept()
{
    if (SizesKeepers++ == 0) {
        ++SizesKeptTime;
        KeptRows = {};
        KeptRowsNext = 0;
        KeptChoices = new std::vector<TKeptSizeChoice>;
        KeptChoicesUsed = 0;
    }
}

TAdmissibleSizesKept::~TAdmissibleSizesKept()
{
    if (--SizesKeepers > 0) return;
    delete KeptChoices;
    KeptChoices = nullptr;
    KeptChoicesUsed = 0;
}

namespace {

TSizeChoice WorkSizeChoice(const TDKRur& series, uint32_t rows, int lowest, double flow, double t, double roughness,
                           double scale, double maxFactor, double rMax, int highest)
{
    const double volume = flow / HeatCarrierDensity(t);
    return {series.SelectSize(rows, lowest, volume, roughness, scale, maxFactor, rMax, highest), volume};
}

// The table is kept at most half full, a power of two in size; it grows as choices come.
[[gnu::noinline]] void GrowKeptChoices(std::vector<TKeptSizeChoice>& table)
{
    std::vector<TKeptSizeChoice> old(std::max<size_t>(256, 2 * table.size()));
    old.swap(table);
    const size_t mask = table.size() - 1;
    for (const TKeptSizeChoice& e : old)
        if (e.Used) {
            size_t i = e.Hash & mask;
            while (table[i].Used) i = (i + 1) & mask;
            table[i] = e;
        }
}

}  // namespace

TSizeChoice ChooseSize(const TDKRur& series, uint32_t rows, int lowest, double flow, double t, double roughness,
                       double scale, double maxFactor, double rMax, int highest)
{
    std::vector<TKeptSizeChoice>* table = KeptChoices;
    if (!table) return WorkSizeChoice(series, rows, lowest, flow, t, roughness, scale, maxFactor, rMax, highest);
    if (2 * (KeptChoicesUsed + 1) > table->size()) GrowKeptChoices(*table);
    const std::array<uint64_t, 7> values{std::bit_cast<uint64_t>(flow),      std::bit_cast<uint64_t>(t),
                                         std::bit_cast<uint64_t>(roughness), std::bit_cast<uint64_t>(scale),
                                         std::bit_cast<uint64_t>(maxFactor), std::bit_cast<uint64_t>(rMax),
                                         std::bit_cast<uint64_t>(CalcMeanTemperature)};
    const uint32_t carrier = HeatCarrierChangeCount();
    // The flow and the rows tell most questions apart; the rest are only compared.
    uint64_t h = (values[0] ^ (uint64_t{rows} << 32) ^ static_cast<uint64_t>(lowest)) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    const size_t mask = table->size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
        TKeptSizeChoice& slot = (*table)[i];
        if (!slot.Used) {
            const TSizeChoice choice =
                WorkSizeChoice(series, rows, lowest, flow, t, roughness, scale, maxFactor, rMax, highest);
            slot = {&series, rows, lowest, highest, carrier, values, h, true, choice};
            ++KeptChoicesUsed;
            return choice;
        }
        if (slot.Hash == h && slot.Values == values && slot.Series == &series && slot.Rows == rows &&
            slot.Lowest == lowest && slot.Highest == highest && slot.Carrier == carrier)
            return slot.Choice;
    }
}

uint32_t TPrzewod::AdmissibleSizes()
{
    const bool kept = SizesKeepers > 0;
    if (kept && KeptAdmissibleIn == SizesKeptTime && KeptAdmissibleFor == this) return KeptAdmissibleSizes;
    const TDKRur* series = FitSeries(SeriesIndex);
    uint32_t set = series ? (series->RowCount() >= 32 ? 0xFFFFFFFFu : (1u << series->RowCount()) - 1) : 0;
    set &= AdmissibleMask;
    const int count = FittingList ? FittingList->Count() : 0;
    for (int i = 0; series && i < count; ++i) {
        TDztInfoItem& entry = (*FittingList)[i];
        if (entry.EntrySize != 255 || (entry.EntryFlags & 0x40)) continue;
        const uint32_t sizes = entry.Item->ConnectableSizes();
        const bool byCode = entry.Item->UsesStandardDns();
        if (!kept) {
            set &= FitRowsAllowed(*series, sizes, byCode);
            continue;
        }
        const TKeptRows* found = nullptr;
        for (const TKeptRows& k : KeptRows)
            if (k.Series == series && k.Sizes == sizes && k.ByCode == byCode) {
                found = &k;
                break;
            }
        if (!found) {
            TKeptRows& slot = KeptRows[KeptRowsNext];
            KeptRowsNext = (KeptRowsNext + 1) % KeptRowsSlots;
            slot = {series, sizes, byCode, FitRowsAllowed(*series, sizes, byCode)};
            found = &slot;
        }
        set &= found->Rows;
    }
    if (kept) {
        KeptAdmissibleSizes = set;
        KeptAdmissibleIn = SizesKeptTime;
        KeptAdmissibleFor = this;
    }
    return set;
}

TDKDzt0* TPrzewod::FindFittingOfKinds(const TFittingKindSet& kinds, int& count, int32_t& objectNo,
                                      uint16_t messageId, int limit)
{
    TDKDzt0* result = nullptr;
    const int n = FittingList ? FittingList->Count() : 0;
    for (int i = 0; i < n; ++i) {
        TDztInfoItem& entry = (*FittingList)[i];
        const int kind = entry.Item->GetTypeCode();
        if (kind < 0 || kind > 255 || !kinds.test(static_cast<size_t>(kind))) continue;
        count += entry.Count;
        objectNo = entry.ObjectNumber;
        if (count > limit)
            Errors16().AddErrorNameObject(PipeCheckContext(*this, GetErrorLevel(), entry.ObjectNumber), messageId,
                                          entry.Item->GetSymbol());
        else
            result = entry.Item;
    }
    return result;
}

void TPrzewod::CheckValves()
{
    const int n = FittingList ? FittingList->Count() : 0;
    // The children are counted only for a thermostatic valve: most pipes carry none.
    int consumers = -1;
    const auto manyConsumers = [this, &consumers] {
        if (consumers < 0) {
            consumers = 0;
            for (TDzialka* child : Children)
                if (!child->IsEquipmentConnection()) ++consumers;
        }
        return consumers > 1;
    };
    const bool supplySide = (StateFlags & 1) != 0;
    const double flow = CalcVolumeFlow();
    for (int i = 0; i < n; ++i) {
        TDztInfoItem& entry = (*FittingList)[i];
        const int kind = entry.Item->GetTypeCode();
        const TCheckContext context = PipeCheckContext(*this, GetErrorLevel(), entry.ObjectNumber);
        // The symbol is copied only for a message.
        if (!IsEquipmentConnection() && FitThermostaticKind(kind) && manyConsumers())
            Errors16().AddErrorNameObject(context, supplySide ? FitMsgThermoSupply : FitMsgThermoReturn,
                                          entry.Item->GetSymbol());
        else if ((kind == 15 || kind == 16) && ChildCount() > 1)
            Errors16().AddErrorNameObject(context, supplySide ? FitMsgValveSupply : FitMsgValveReturn,
                                          entry.Item->GetSymbol());
        // The size the passes' Kv took, kept in the entry while its series and row stand.
        const int size = SectionFittingSize(*this, entry);
        entry.Item->CheckResult(size, context, flow);
        auto* placed = CachedCast<TArmObject>(entry.PlacedObject);
        if (!placed) continue;
        // A symbol of more than blanks names the room (looked at in place, not trimmed into a copy).
        if (RoomSymbol.find_first_not_of(' ') != std::string::npos) placed->RoomName = RoomSymbol;
        placed->Kv = entry.Item->Kv(size, flow);
        placed->PressureLoss = placed->Kv > 0 ? (flow / placed->Kv) * (flow / placed->Kv) * 100000.0 : EmptyReal;
        // A one-pipe valve shows the Kv of its two ports together, once its preset gave them.
        auto* onePipe = kind == 71 ? dynamic_cast<TDKRKvDzt1RurDat*>(entry.Item) : nullptr;
        if (onePipe && onePipe->RadiatorPortKv != EmptyReal && onePipe->BypassPortKv != EmptyReal)
            placed->Kv = onePipe->RadiatorPortKv + onePipe->BypassPortKv;
    }
}

namespace {

constexpr uint32_t FitFlagReplacesPipe = 0x10000000;
constexpr uint32_t FitMarkMoved = 0x20000;
constexpr uint16_t FitEntryChecksEnds = 0x40;

bool FitMarksMove(int kind) { return kind >= 21 && kind <= 24; }

// A fitting that stands in for a length of pipe: a length drawn only is not counted.
void FitZeroDrawnLength(TDzialka* section)
{
    auto* pipe = dynamic_cast<TPrzewod*>(section);
    if (pipe && pipe->EnteredLength == EmptyReal && pipe->CalculatedLength != EmptyReal) pipe->CalculatedLength = 0;
}

} // namespace

void TPrzewod::CheckFittingSides()
{
    if (!FittingList) return;
    const int side = (StateFlags & 1) ? 1 : 2;
    for (int i = 0; i < FittingList->Count();) {
        TDztInfoItem& entry = (*FittingList)[i];
        if (entry.Item->GetFlags() & FitFlagReplacesPipe) {
            FitZeroDrawnLength(this);
            FitZeroDrawnLength(TDzialka::LastSectionOfRun(FirstSectionOfRun()));
        }
        if (entry.EntryFlags & FitEntryChecksEnds) {
            TDKDzt0* before = entry.Item;
            const bool owned = entry.OwnsItem();
            const int answer = before->MemberForEnd(entry.Item, side);
            // The member stands in for the data it came from.
            if (entry.Item != before) entry.KeptKv = {};
            if (entry.Item != before && owned) delete before;
            if (answer == 1 || answer == 2) {
                if (MoveFittingToCounterpart(i)) continue;
                Errors16().AddErrorNameObject(PipeCheckContext(*this, GetErrorLevel(), entry.ObjectNumber),
                                              answer == 1 ? FitMsgNotOnSupply : FitMsgNotOnReturn,
                                              entry.Item->GetSymbol());
                ++i;
                continue;
            }
        }
        if (FitMarksMove(entry.Item->GetTypeCode())) StateFlags |= FitMarkMoved;
        ++i;
    }
}

bool TPrzewod::MoveFittingToCounterpart(int index)
{
    TDzialka* top = FirstSectionOfRun();
    if (!top->Partner || top->PartnerMismatch) return false;
    auto* target = dynamic_cast<TPrzewod*>(TDzialka::LastSectionOfRun(top->Partner));
    if (!target || target == this) return false;
    if (!target->FittingList) target->FittingList.emplace();
    const TDztInfoItem entry = (*FittingList)[index];
    if (!target->FittingList->Add(entry)) return false;
    FittingList->Delete(index);
    if (FitMarksMove(entry.Item->GetTypeCode())) target->StateFlags |= FitMarkMoved;
    return true;
}

TDKDzt0* TPrzewod::FindFittingByFlags(uint32_t selection, double& loss)
{
    const double v = CalcVolumeFlow();
    const int n = FittingList ? FittingList->Count() : 0;
    auto term = [&](TDztInfoItem& entry) {
        const double k = entry.Item->Kv(FittingSizeFor(*entry.Item), v);
        return k > 0 ? entry.Count / (k * k) : 0.0;
    };
    auto sizeTerms = [&]() {
        double s = 0;
        auto add = [&s](double k) {
            if (k > 0) s += 1.0 / (k * k);
        };
        if (DaneKat && (StateFlags & MarkReduction)) add(DaneKat->PipeLinkedValue(SeriesIndex, DiameterIndex));
        if (DaneKat && (StateFlags & MarkExpansion)) add(DaneKat->PipeLinkedValue2(SeriesIndex, DiameterIndex));
        return s;
    };
    auto ownTermOff = [&](const TDKDzt0& item) {
        const uint32_t f = item.GetFlags();
        return (IsSupply() && (f & 0x80)) || (IsReturn() && (f & 0x10000000));
    };
    TDKDzt0* result = nullptr;
    double s = 0;
    if (selection & 0x20) {
        s = sizeTerms();
        for (int i = 0; i < n; ++i) {
            TDztInfoItem& entry = (*FittingList)[i];
            const double t = term(entry);
            s += t;
            if ((entry.Item->GetFlags() & selection) && entry.Item->GetTypeCode() == 39) {
                result = entry.Item;
                if (ownTermOff(*entry.Item)) s -= t;
                break;
            }
        }
    }
    if (!result) {
        s = sizeTerms();
        for (int i = 0; i < n; ++i) {
            TDztInfoItem& entry = (*FittingList)[i];
            const double t = term(entry);
            s += t;
            if (entry.Item->GetFlags() & selection) {
                result = entry.Item;
                if ((selection & (0x1000 | 0x20)) && ownTermOff(*entry.Item)) s -= t;
                break;
            }
        }
    }
    loss = v * v * 100000.0 * s;
    if (loss < 1e-6) loss = 0;
    return result;
}

void TPrzewod::AddPresetItems(TNastDztItems& presets)
{
    const int32_t mask = presets.WantedFlags;
    const int n = FittingList ? FittingList->Count() : 0;
    for (int i = 0; i < n; ++i) {
        TDztInfoItem& entry = (*FittingList)[i];
        const uint32_t f = entry.Item->GetFlags();
        if (f & (0x80000000u | FitFlagListOnly)) continue;
        if (mask != -1 && !(f & static_cast<uint32_t>(mask))) continue;
        presets.AddItem(entry, this);
    }
}

double TPrzewod::AddedPressure()
{
    double sum = 0;
    const int n = FittingList ? FittingList->Count() : 0;
    for (int i = 0; i < n; ++i) sum += (*FittingList)[i].Item->SetPressureSurplus() * (*FittingList)[i].Count;
    return sum;
}

int32_t TPrzewod::FittingIdOf(const TDKDzt0* item)
{
    const int n = FittingList ? FittingList->Count() : 0;
    for (int i = 0; i < n; ++i)
        if ((*FittingList)[i].Item == item) return (*FittingList)[i].ObjectNumber;
    return 0;
}

int TPrzewod::FindFittingOfKinds(const TFittingKindSet& kinds)
{
    const int n = FittingList ? FittingList->Count() : 0;
    for (int i = 0; i < n; ++i) {
        const int kind = (*FittingList)[i].Item->GetTypeCode();
        if (kind >= 0 && kind < 256 && kinds.test(static_cast<size_t>(kind))) return i;
    }
    return -1;
}

namespace {

constexpr int32_t FitNoNumber = static_cast<int32_t>(0x80000001u);

bool FitHasNumber(int32_t n) { return n != FitNoNumber && n != 0x7FFFFFFF && n != -0x7FFFFFFF; }

void FitCopyMissing(TPrzewod& pipe, const TPrzewod& from, bool negateNumber)
{
    if (static_cast<uint16_t>(pipe.Designation.Prefix) == 0xFFFF) pipe.Designation.Prefix = from.Designation.Prefix;
    if (!FitHasNumber(pipe.Designation.Number)) {
        if (!negateNumber)
            pipe.Designation.Number = from.Designation.Number;
        else if (FitHasNumber(from.Designation.Number))
            pipe.Designation.Number = -from.Designation.Number;
    }
    if (pipe.InsulationSoundness == static_cast<int16_t>(0x8000)) pipe.InsulationSoundness = from.InsulationSoundness;
    if (pipe.BendCode == 255) pipe.BendCode = from.BendCode;
    if (pipe.TypeLetter == ' ') pipe.TypeLetter = from.TypeLetter;
    // The series (which ask whether the pipes are locked) only where a size could be taken.
    if (from.Dn <= 0 || (pipe.Dn != static_cast<int16_t>(0x8000) && pipe.Dn != 0)) return;
    const uint8_t a = pipe.SeriesFromTypeLetter(), b = from.SeriesFromTypeLetter();
    if (a != 255 && b != 255 && DaneKat && DaneKat->SameSeries(a, b)) pipe.Dn = from.Dn;
}

} // namespace

void TPrzewod::CopyMissingFrom(const TPrzewod& neighbour) { FitCopyMissing(*this, neighbour, false); }

void TPrzewod::CopyMissingFromReturn(const TPrzewod& neighbour) { FitCopyMissing(*this, neighbour, true); }

double DirectionAngleByArcTangent(double dx, double dy)
{
    if (dx == 0) return dy < 0 ? 270.0 : 90.0;
    double a = std::atan(dy / dx) * 180.0 / std::numbers::pi;
    if (dx < 0)
        a += 180.0;
    else if (dy < 0)
        a += 360.0;
    return a;
}

double DirectionAngle(double dx, double dy)
{
    // Along the x axis the arc tangent gives 0 (dy with its sign) or exactly 180.
    if (dy == 0 && dx > 0) return dy;
    if (dy == 0 && dx < 0) return 180.0;
    return DirectionAngleByArcTangent(dx, dy);
}

double AngleBetweenPipes(const TPrzewod& a, const TPrzewod& b)
{
    const int64_t ax1 = a.X, ay1 = a.Y, ax2 = int64_t(a.X) + a.DX, ay2 = int64_t(a.Y) + a.DY;
    const int64_t bx1 = b.X, by1 = b.Y, bx2 = int64_t(b.X) + b.DX, by2 = int64_t(b.Y) + b.DY;
    int64_t sx, sy, fax, fay, fbx, fby;
    if (ax1 == bx1 && ay1 == by1) {
        sx = ax1, sy = ay1, fax = ax2, fay = ay2, fbx = bx2, fby = by2;
    } else if (ax2 == bx2 && ay2 == by2) {
        sx = ax2, sy = ay2, fax = ax1, fay = ay1, fbx = bx1, fby = by1;
    } else if (ax1 == bx2 && ay1 == by2) {
        sx = ax1, sy = ay1, fax = ax2, fay = ay2, fbx = bx1, fby = by1;
    } else if (ax2 == bx1 && ay2 == by1) {
        sx = ax2, sy = ay2, fax = ax1, fay = ay1, fbx = bx2, fby = by2;
    } else {
        return 180.0;
    }
    double d = std::fabs(DirectionAngle(double(fbx - sx), double(fby - sy)) -
                         DirectionAngle(double(fax - sx), double(fay - sy)));
    if (d > 180) d = 360 - d;
    return d;
}

std::array<std::string, 5> PipeBranchCodes;
std::array<std::string, 2> PipeBendCodes;

void FillPipeCodeTables()
{
    const auto code = [](int id) {
        std::string text = FitTrim(LoadResStr16(id));
        // A slot holds four characters; a longer text of another language is cut.
        size_t chars = 0, cut = text.size();
        for (size_t i = 0; i < text.size(); ++i)
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == FitCodeChars) {
                cut = i;
                break;
            }
        return text.substr(0, cut);
    };
    for (size_t i = 0; i < PipeBranchCodes.size(); ++i) PipeBranchCodes[i] = code(FitMsgFirstBranch + int(i));
    for (size_t i = 0; i < PipeBendCodes.size(); ++i) PipeBendCodes[i] = code(FitMsgFirstBend + int(i));
}

int BranchCodeIndex(const std::string& text)
{
    const std::string t = FitTrim(text);
    if (t.empty()) return 255;
    for (size_t i = 0; i < PipeBranchCodes.size(); ++i)
        if (t == PipeBranchCodes[i]) return int(i);
    return -1;
}

int BendCodeIndex(const std::string& text)
{
    const std::string t = FitTrim(text);
    if (t.empty()) return 255;
    for (size_t i = 0; i < PipeBendCodes.size(); ++i)
        if (t == PipeBendCodes[i]) return int(i);
    return -1;
}

namespace {
std::string FitPad(std::string s, size_t width)
{
    // The codes are Cyrillic in part: width counts characters, not bytes.
    size_t chars = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++chars;
    if (chars < width) s.append(width - chars, ' ');
    return s;
}
} // namespace

std::string BranchCodeText(int index)
{
    return FitPad(index >= 0 && index < 5 ? PipeBranchCodes[size_t(index)] : "", 4);
}

std::string BendCodeText(int index) { return FitPad(index >= 0 && index < 2 ? PipeBendCodes[size_t(index)] : "", 5); }

TPrzewod* FirstAttachedPipe(TGraphObject16& obj)
{
    for (TGraphObject16* a : obj.Attached)
        if (auto* pipe = dynamic_cast<TPrzewod*>(a)) return pipe;
    return nullptr;
}
