/*
 * Treats several fittings as one: a question about a size goes to a member that covers it, and
 * sizing walks the members until one fits the pressure left. Load leaves the members as symbols
 * only, so AttachToCatalog has to run before the series can answer through them. CreateData yields
 * either an item itself or an object made for the question; the helpers at the top free the second
 * and spare the first. A placement settles its size first and then puts the same questions to its
 * series.
 */
#include "catalog16/DztSeries.h"

#include "catalog16/DztRegulators.h"
#include "foundation/EmptyValues.h"
#include "foundation/Utils16.h"

namespace {

constexpr size_t SeriesProducerLength = 11;
constexpr uint32_t SeriesByFlowFlag = 0x2000;
// The flags-word values: linked, a member that does not lend its sizes, the value handed on.
constexpr uint32_t SeriesLinkedFlag = 4;
constexpr uint32_t SeriesMemberApartFlag = 1;
constexpr uint32_t SeriesHandedOnFlag = 2;

// The range test guards the shift, which is undefined for a negative count or one of 32 and more.
// Mask 0x0C offers sizes 2 and 3.
bool SeriesOffers(uint32_t mask, int size) { return size >= 0 && size < 32 && (mask & (1u << size)); }

// Placement data made for a question and not kept: freed unless it is what stays.
void SeriesRelease(TDKDzt0* data, const TDKDzt0* keep)
{
    if (data && data != keep && data->IsPlacementData()) delete data;
}

// Asks the placement data of a member and lets it go.
template <class F>
auto SeriesAsk(TDKDzt0* member, F question)
{
    TDKDzt0* data = member->CreateData(false);
    // The destructor runs after the answer has been computed and also when the question throws, so
    // made data is freed either way.
    struct TRelease {
        TDKDzt0* Data;
        ~TRelease() { SeriesRelease(Data, nullptr); }
    } release{data};
    return question(*data);
}

// A question of a size for the series: to the member chosen by flow when the series is, else to
// the member given; without members, the answer of a fitting without resistance.
template <class F>
double SeriesAnswer(TDztTsz& series, int size, double flow, TDKDzt0* member, F question, double none)
{
    // A series chosen by flow ignores the member passed in. GetMemberForFlow gives null only for a
    // series without members, and then the fallback value is the answer.
    if (series.FittingFlags & SeriesByFlowFlag) {
        TDKDzt0* data = series.GetMemberForFlow(size, flow);
        const double answer = data ? question(*data) : none;
        SeriesRelease(data, nullptr);
        return answer;
    }
    return member ? SeriesAsk(member, question) : none;
}

}  // namespace

void RegisterDztSeriesClasses() { RegisterStreamClass16(StreamClass16<TDztTsz>()); }

// --- record

void TDztTsz::Load(TObjectStream16& s)
{
    FilePosition = static_cast<int32_t>(s.GetPosition());
    TDKDzt0::Load(s);
    Symbol = ReadKatSymbol16(s);
    Description = s.ReadStr();
    Producer = ApplyProducerMarker(s.ReadStr(), SeriesProducerLength);
    Text4 = s.ReadStr();
    MemberSymbols = ReadSymbolTexts(s);
    if (Description.compare(0, 3, "#CU") == 0) Options |= 2;
    FixedSize = NoSize;
    ChosenSize = NoSize;
}

void TDztTsz::Store(TObjectStream16& s)
{
    TDKDzt0::Store(s);
    s.WriteStr(Symbol);
    s.WriteStr(Description);
    const char* marker = Marker1 ? "-" : Marker2 ? "~" : Marker3 ? "^" : !Visible ? ">" : "";
    s.WriteStr(marker + Producer);
    s.WriteStr(Text4);
    // Before linking the names sit in MemberSymbols, afterwards in Members. AttachToCatalog
    // empties the first list, so a linked member is not written twice.
    std::vector<std::string> symbols = MemberSymbols;
    for (TDKDzt0* member : Members) symbols.push_back(member->GetSymbol());
    WriteSymbolTexts(s, symbols);
}

void TDztTsz::AttachToCatalog(TKat0* catalog)
{
    // A second run would find MemberSymbols already emptied and leave SizeMask at 0, so either
    // mark ends the call here.
    if (FLinked || (Flags & SeriesLinkedFlag)) return;
    FLinked = true;
    Flags |= SeriesLinkedFlag;
    PipeSeries = DztHolder.SeriesBeingLoaded ? DztHolder.SeriesBeingLoaded() : nullptr;
    SizeMask = 0;
    const bool local = PipeSeries || (DztHolder.RadiatorFileLoading && DztHolder.RadiatorFileLoading());
    for (const std::string& symbol : MemberSymbols) {
        TDKDzt0* member = nullptr;
        if (local)
            member = catalog ? dynamic_cast<TDKDzt0*>(catalog->FindBySymbol(symbol)) : nullptr;
        else if (DztHolder.FindFitting)
            member = DztHolder.FindFitting(symbol);
        // A series among its own members would answer through itself.
        if (!member || member == this) continue;
        Members.push_back(member);
        // FullType comes from the last member found, TypeCode from the last one whose apart flag
        // is clear. SizeMask is a union: members offering 0x06 and 0x18 give 0x1E.
        FullType = member->FullType;
        if (!(member->Flags & SeriesMemberApartFlag)) {
            SizeMask |= member->ConnectableSizes();
            TypeCode = member->TypeCode;
            FittingFlags |= member->GetFlags();
        }
        member->Flags = (member->Flags & ~SeriesHandedOnFlag) | (Flags & SeriesHandedOnFlag);
    }
    MemberSymbols.clear();
}

// --- members

TDKDzt0* TDztTsz::MemberFor(int size) const
{
    for (TDKDzt0* member : Members)
        if (SeriesOffers(member->ConnectableSizes(), size)) return member;
    return Members.empty() ? nullptr : Members.front();
}

TDKDzt0* TDztTsz::LastMemberFor(int size) const
{
    for (auto it = Members.rbegin(); it != Members.rend(); ++it)
        if (SeriesOffers((*it)->ConnectableSizes(), size)) return *it;
    return Members.empty() ? nullptr : Members.back();
}

TDKDzt0* TDztTsz::GetMemberForFlow(int, double flow)
{
    TDKDzt0* data = nullptr;
    for (TDKDzt0* member : Members) {
        // The previous candidate is freed at the start of the next pass, not at the end of its
        // own, so the last one survives the loop as the fallback. With largest flows of 100, 200
        // and 300, a flow of 150 gets the second member and 500 the third.
        SeriesRelease(data, nullptr);
        data = member->CreateData(false);
        auto* regulator = dynamic_cast<TDKRGDat*>(data);
        const double most = regulator ? regulator->RegulatorMaxFlow() : EmptyReal;
        if (most >= flow) return data;
    }
    return data;
}

// Depending on the kind, the caller gets a new object to free or the series itself, so it must
// test IsPlacementData before deleting. The new object holds a reference to this series, which
// must outlive it.
TDKDzt0* TDztTsz::CreateData(bool)
{
    if (DztOwnDataKind(GetTypeCode())) return new TDKZTTszDat(*this);
    return this;
}

void TDztTsz::ShowInfo()
{
    if (!Members.empty()) Members.front()->ShowInfo();
}

uint32_t TDztTsz::GetSizeMask() const
{
    uint32_t mask = 0;
    for (TDKDzt0* member : Members) mask |= member->GetSizeMask();
    return mask;
}

uint32_t TDztTsz::ConnectableSizes() const
{
    uint32_t mask = 0;
    for (TDKDzt0* member : Members) mask |= SeriesAsk(member, [](TDKDzt0& d) { return d.ConnectableSizes(); });
    return mask;
}

bool TDztTsz::OffersDn(double dn) const
{
    for (TDKDzt0* member : Members)
        if (SeriesAsk(member, [dn](TDKDzt0& d) { return d.OffersDn(dn); })) return true;
    return false;
}

// --- losses

double TDztTsz::Kv(int size, double flow)
{
    return SeriesAnswer(*this, size, flow, MemberFor(size), [&](TDKDzt0& d) { return d.Kv(size, flow); }, 1000000.0);
}

double TDztTsz::PressureLoss(int size, double flow)
{
    return SeriesAnswer(*this, size, flow, MemberFor(size), [&](TDKDzt0& d) { return d.PressureLoss(size, flow); },
                        DztLossOfKv(flow, 1000000.0));
}

// Unless the series chooses by flow, this asks the last member offering the size where Kv and
// PressureLoss ask the first, so with overlapping members the answers can come from different
// ones.
double TDztTsz::PressureLossAtSetting(int size, double setting, double flow)
{
    return SeriesAnswer(*this, size, flow, LastMemberFor(size),
                        [&](TDKDzt0& d) { return d.PressureLossAtSetting(size, setting, flow); },
                        DztLossOfKv(flow, 1000000.0));
}

// Members not offering the size are passed over, and with none left the answer stays 0. With a
// limit of 5000 and answers of 3000, 6000 and 8000, the result is 6000 and the third member is not
// asked.
double TDztTsz::PressureLossFor(int size, double setting, double flow, double limit)
{
    double answer = 0;
    for (TDKDzt0* member : Members) {
        if (!SeriesOffers(member->GetSizeMask(), size)) continue;
        answer = SeriesAsk(member, [&](TDKDzt0& d) { return d.PressureLossFor(size, setting, flow, limit); });
        if (answer >= limit) break;
    }
    return answer;
}

// --- sizing for the pressure left over

TDKDzt0* TDztTsz::Select(int size, double& pressure, int mode, double flow)
{
    if (Members.empty()) return this;
    const double own = PressureLoss(size, flow);
    TDKDzt0* held = nullptr;
    if (FittingFlags & SeriesByFlowFlag) {
        held = GetMemberForFlow(size, flow);
    } else {
        // From the last member to the first: the first whose extra loss the pressure covers.
        for (int k = MemberCount() - 1; k >= 0 && !held; --k) {
            TDKDzt0* member = Member(k);
            if (!SeriesOffers(member->ConnectableSizes(), size)) continue;
            TDKDzt0* data = member->CreateData(false);
            const double extra = data->PressureLoss(size, flow) - own;
            // With own 2000 and pressure 5000, a member losing 9000 needs 7000 more and is passed
            // over; the one before it, losing 6000, needs 4000, is held and leaves 1000. Member 0
            // is held even when it costs too much, and pressure then stays as it was.
            if (extra <= pressure) {
                pressure -= extra;
                held = data;
            } else if (k == 0) {
                held = data;
            } else {
                SeriesRelease(data, nullptr);
            }
        }
        // Nobody offers the size: each member again at the nearest size it offers.
        for (int k = MemberCount() - 1; k >= 0 && !held; --k) {
            TDKDzt0* member = Member(k);
            TDKDzt0* data = member->CreateData(false);
            const int nearest = NearestSetBit(static_cast<uint16_t>(member->ConnectableSizes() & 0xFFFF), std::max(size, 0));
            const double extra = nearest == NoSize ? 0 : data->PressureLoss(nearest, flow) - own;
            if (nearest != NoSize && extra <= pressure) {
                pressure -= extra;
                size = nearest;
                held = data;
            } else if (k == 0) {
                held = data;
            } else {
                SeriesRelease(data, nullptr);
            }
        }
    }
    TDKDzt0* answer = held->Select(size, pressure, mode, flow);
    // Passing the answer as the one to keep stops held from being freed when Select returned held
    // itself.
    SeriesRelease(held, answer);
    return answer;
}

// --- placement

bool TDKZTTszDat::ChooseSize(int size)
{
    ChosenSize = static_cast<uint8_t>(FixedSize != NoSize ? FixedSize : Series.NearestSize(size));
    return ChosenSize != size;
}

double TDKZTTszDat::Kv(int size, double flow)
{
    ChooseSize(size);
    return Series.Kv(ChosenSize, flow);
}

double TDKZTTszDat::PressureLoss(int size, double flow)
{
    ChooseSize(size);
    return Series.PressureLoss(ChosenSize, flow);
}

double TDKZTTszDat::PressureLossAtSetting(int size, double setting, double flow)
{
    ChooseSize(size);
    return Series.PressureLossAtSetting(ChosenSize, setting, flow) - ExtraValue();
}

double TDKZTTszDat::PressureLossFor(int size, double setting, double flow, double limit)
{
    ChooseSize(size);
    return Series.PressureLossFor(ChosenSize, setting, flow, limit);
}

TDKDzt0* TDKZTTszDat::Select(int size, double& pressure, int mode, double flow)
{
    pressure += ExtraValue();
    ChooseSize(size);
    // PressureLoss runs ChooseSize again and may rewrite ChosenSize, so the size for the search is
    // kept in a local.
    const int chosen = ChosenSize;
    const double own = PressureLoss(chosen, flow);
    TDKDzt0* held = nullptr;
    for (int k = Series.MemberCount() - 1; k >= 0 && !held; --k) {
        TDKDzt0* member = Series.Member(k);
        const uint32_t sizes = FixedSize != NoSize ? member->ConnectableSizes() : member->GetSizeMask();
        if (!SeriesOffers(sizes, chosen)) continue;
        TDKDzt0* data = member->CreateData(false);
        const double extra = data->PressureLoss(chosen, flow) - own;
        if (extra <= pressure) {
            pressure -= extra;
            held = data;
        } else if (k == 0) {
            held = data;
        } else {
            SeriesRelease(data, nullptr);
        }
    }
    // No member offers the size: nothing to size.
    if (!held) return this;
    held->SetLossOffset(0);
    held->FixedSize = FixedSize;
    TDKDzt0* answer = held->Select(chosen, pressure, mode, flow);
    SeriesRelease(held, answer);
    ChosenMember = answer;
    // Chosen placement data belongs to this object until the next successful sizing replaces it,
    // so callers must not delete it. A catalogue item or this placement itself is not taken over,
    // since neither is this pointer's to delete.
    FOwnedMember.reset(answer && answer->IsPlacementData() && answer != this ? answer : nullptr);
    return ChosenMember;
}
