// The heat output of radiator sizes, the size that covers a required output, the flow a size
// needs for it, and the radiator series that choose among their members.
#include <algorithm>
#include <cmath>

#include "datafw/CatCollection.h"
#include "catalog/CatSeriesItems.h"
#include "datafw/CustomCat.h"
#include "catalogs/CatRadiators.h"
#include "foundation/HeatCarrier.h"
#include "foundation/ObjCollection.h"
#include "foundation/ObjStream.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"

namespace {

// Iterations that settle on a small change also stop after so many passes.
constexpr int kRadMaxPasses = 100;
// Series types that search from the first member whatever the height limit: towel rails,
// vertical smooth pipes and the heating wall.
constexpr int32_t kRadFromFirstTypes[] = {6, 15, 16, 17, 18, 21, 22};

// The comparison is exact, so it recognises the sentinel only when it has been passed on
// unchanged.
bool RadIsEmpty(double v) { return v == EmptyReal; }

}  // namespace

// --- output of a radiator

double TCatRadiatorItem::NominalOutput(int32_t i) const
{
    // The size's surface is a fixed part plus one share per element: F0 0.1, Nel 10 and Fel 0.2
    // give 2.1, which is raised to C2 and scaled by C1 and the corrected factor.
    const TRadNItem& row = GetSizeRow(i);
    const double area = F0 + row.Nel * Fel;
    return C1 * row.EffectiveQcor() * std::pow(area, C2);
}

double TCatRadiatorItem::GetOutput(int32_t i, double tz, double ti, double w, double b)
{
    // This is the closed solution for water that cools on its way through the radiator, so no
    // iteration is needed. The power term is the share of the supply excess d left at the outlet.
    // With m 0.25 and q0 * k 0.25 it is 1.25^-4 = 0.41, so the size gives 59 % of w * c * d, the
    // limit it cannot pass.
    const double q0 = NominalOutput(i);
    const double d = tz - ti;
    // Written as a negation so that a NaN difference also ends here, before pow gets a base that
    // is not positive.
    if (!(d > 0)) return 0;
    const double m = MC;
    const double c = WaterSpecificHeat;
    const double k = m * std::pow(d, m) * std::pow(w, A0 * std::pow(w, A1) - 1) / (c * b);
    return w * c * d * (1 - std::pow(1 + q0 * k, -1 / m));
}

// Tries the sizes in index order and stops at the first one that covers Qreq, so the result is the
// smallest size only if the sizes are ordered by rising output. The unnamed parameter is the
// height limit, which a single radiator ignores.
TCatRadiatorItem0* TCatRadiatorItem::SelectSize(int32_t& i, double& Q, double tz, double ti, double w, double Qreq,
                                                double b, double Lmax, double, uint8_t& status)
{
    status = rssFound;
    if (!(tz > ti)) {
        status = rssNoTemperatureDifference;
        i = 0;
        Q = 0.01;
        return this;
    }
    // The search still runs without a requirement; this status stays in place unless the size
    // found is too long or no size covers.
    if (!(Qreq > 0)) status = rssNoRequiredOutput;
    i = 0;
    // Size 0 is computed before the count is compared, so the item must have at least one size.
    do {
        Q = std::nearbyint(GetOutput(i, tz, ti, w, b));
        if (OutputCovers(Q, Qreq)) {
            // A covering size that is too long still ends the search and is returned with its
            // index and output; only the status tells the caller. An Lmax of zero means no limit.
            if (Lmax > 1e-11 && GetLength(i) > Lmax) status = rssTooLong;
            return this;
        }
    } while (++i < GetSizeCount());
    // Q still holds the output of the last size tried, so the index is set back to that size to
    // match it.
    status = rssTooSmall;
    i = GetSizeCount() - 1;
    return this;
}

// Inverts GetOutput numerically: the two cooling limits give a low and a high trial flow, and the
// output at these decides whether to settle at one limit or to bisect between them.
void TCatRadiatorItem::GetRequiredFlow(int32_t i, double& Q, double tz, double ti, double Qreq, double b,
                                       uint8_t& status, double& w)
{
    const double c = WaterSpecificHeat;
    const double dTa = RequiredFlowMaxCooling;
    const double dTb = RequiredFlowMinCooling;
    status = rssFound;
    if (!(Qreq > 0)) {
        status = rssNoRequiredOutput;
        Qreq = 100;
    }
    if (!(tz > ti)) {
        // This status replaces a missing requirement set above. The flow then comes from the
        // smaller cooling alone, since the radiator's output cannot guide it.
        status = rssNoTemperatureDifference;
        w = Qreq / (c * dTb);
        Q = 0.01;
        return;
    }
    const auto output = [&](double flow) { return GetOutput(i, tz, ti, flow, b); };
    // Repeats w = Q / (c x cooling) until Q changes little, a value is no number or the passes run out.
    const auto settle = [&](double start, double cooling) {
        w = start;
        Q = output(w);
        for (int pass = 0; pass < kRadMaxPasses && std::isfinite(Q) && Q != 0; ++pass) {
            w = Q / (c * cooling);
            const double next = output(w);
            // The change is measured against the new output, so 1000 after 996 counts as settled,
            // being 0.4 %.
            const bool small = std::fabs(next - Q) / next < 0.005;
            Q = next;
            if (small || !std::isfinite(Q)) break;
        }
    };
    const double w1 = Qreq / (c * dTa);
    const double w2 = Qreq / (c * dTb);
    // Even the low flow gives enough, so the output will exceed Qreq; the flow is settled to the
    // one at which the water cools by exactly dTa.
    if (output(w1) >= Qreq) {
        settle(w1, dTa);
    } else if (output(w2) > Qreq) {
        // The bisection relies on the output rising with the flow: low stays at or below Qreq and
        // high above it. It stops within 0.5 %, so for 1000 any output between 995 and 1005 will
        // do.
        double low = w1;
        double high = w2;
        for (int pass = 0; pass < kRadMaxPasses; ++pass) {
            w = (low + high) / 2;
            Q = output(w);
            if (!std::isfinite(Q) || std::fabs(Qreq - Q) / Qreq < 0.005) break;
            (Q > Qreq ? high : low) = w;
        }
    } else {
        // Not even the high flow exceeds the requirement. The cooling is held to three quarters of
        // the supply excess, so with tz 4 K above ti it is at most 3 K and the return stays warmer
        // than the room.
        settle(w2, std::min(dTb, 0.75 * (tz - ti)));
    }
    Q = output(w);
}

// Corrects an output computed from the arithmetic mean excess to that of water cooling along the
// radiator. For tz 60, tr 40, ti 20 and m 1, r is 0.5 and the factor 0.5 / 0.5625 = 0.89. Equal tz
// and tr give 0 / 0, a NaN the caller must catch.
double TempDifferenceFactor(double tz, double tr, double ti, double m)
{
    const double r = (tr - ti) / (tz - ti);
    return m * (1 - r) / ((std::pow(r, -m) - 1) * std::pow((1 + r) / 2, 1 + m));
}

// The output depends on the flow and the flow on the output, so both are found by repetition from
// a first guess of 100. After the last allowed pass the latest value is returned even if it still
// moves.
double CalcRadiatorOutput(double tz, double tr, double ti, double C, double C2, double m, double A0, double A1,
                          double N, double F0, double Fel)
{
    for (double v : {tz, tr, ti, C, C2, m, A0, A1, F0, Fel})
        if (RadIsEmpty(v)) return EmptyReal;
    if (!(C > 1e-9)) return EmptyReal;
    try {
        const double cp = HeatCarrierSpecificHeat((tz + tr) / 2);
        // Depends on the temperatures alone, so it is computed once ahead of the loop.
        const double f = TempDifferenceFactor(tz, tr, ti, m);
        const double da = (tz + tr) / 2 - ti;
        double q = 100;
        for (int pass = 0; pass < kRadMaxPasses; ++pass) {
            const double previous = q;
            const double w = q / ((tz - tr) * cp);
            const double area = F0 + N * Fel;
            if (area < 0) return EmptyReal;
            q = C * std::pow(da, 1 + m) * std::pow(area, C2) * f * std::pow(w, A0 * std::pow(w, A1));
            // Catches the NaN of equal supply and return temperatures as well as a diverging flow.
            if (!std::isfinite(q)) return EmptyReal;
            if (std::fabs(previous - q) < 0.01) break;
        }
        return q;
    } catch (const Exception&) {
        // An Exception thrown by a call above becomes the same empty result as unusable input.
        return EmptyReal;
    }
}

// --- TCatRadiatorsSeriesItem

TCatRadiatorsSeriesItem::TCatRadiatorsSeriesItem() : FMembers(std::make_unique<TObjectCollection>(2)) {}

TCatRadiatorsSeriesItem::TCatRadiatorsSeriesItem(TObjectStream& S) : TCatRadiatorItem0(S)
{
    std::unique_ptr<TStreamableObject> members = S.Get();
    auto* collection = dynamic_cast<TObjectCollection*>(members.get());
    if (!collection) throw EReadError(LoadStr(SDataDamaged));
    // Ownership is given up only after the cast has succeeded; on the throw above, the object read
    // is still freed.
    members.release();
    FMembers.reset(collection);
    // Runs backwards because AtFree moves the later entries down. Once other types are gone,
    // GetMember can cast without a check.
    for (int32_t i = FMembers->Count() - 1; i >= 0; --i)
        if (!dynamic_cast<TSeriesItem*>(FMembers->At(i))) FMembers->AtFree(i);
}

// In this format the collection reads itself straight after the base part, with no object lookup
// in between, just as Store16 writes it.
TCatRadiatorsSeriesItem::TCatRadiatorsSeriesItem(TObjectStream& S, TLoad16 t) : TCatRadiatorItem0(S, t)
{
    FMembers = std::make_unique<TObjectCollection>(S, t);
    for (int32_t i = FMembers->Count() - 1; i >= 0; --i)
        if (!dynamic_cast<TSeriesItem*>(FMembers->At(i))) FMembers->AtFree(i);
}

TCatRadiatorsSeriesItem::~TCatRadiatorsSeriesItem() = default;

void TCatRadiatorsSeriesItem::Store(TObjectStream& S)
{
    // The base part goes first and the members follow as one object, the order in which the stream
    // constructor reads them.
    TCatRadiatorItem0::Store(S);
    S.Put(*FMembers);
}

void TCatRadiatorsSeriesItem::Store16(TObjectStream& S)
{
    TCatRadiatorItem0::Store16(S);
    FMembers->Store16(S);
}

void TCatRadiatorsSeriesItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatRadiatorsSeriesItem;
    auto& t = RadCopyTarget<TCatRadiatorsSeriesItem>(Target);
    TCatRadiatorItem0::GetCopy(Target);
    // A new collection replaces whatever the target held, and each member is copied, so the two
    // series do not share member objects.
    t.FMembers = std::make_unique<TObjectCollection>(2);
    for (int32_t i = 0; i < FMembers->Count(); ++i) {
        TStreamableObject* copy = nullptr;
        GetMember(i)->GetCopy(copy);
        t.FMembers->Insert(copy);
    }
}

void TCatRadiatorsSeriesItem::Pack()
{
    TCatRadiatorItem0::Pack();
    FMembers->Pack();
    // The type is cleared first because SetCat takes one from the members only while it is zero.
    SetTyp(0);
    SetCat(GetCat());
    AfterAddToCat(GetCat());
}

// Finds the catalog item of each member by its symbol, takes type, producer and flags from these
// items, and removes the members that remain without one.
void TCatRadiatorsSeriesItem::SetCat(TCustomCat* Cat)
{
    // A catalog once set is kept; a later Cat only takes part in resolving the members.
    if (!GetCat()) TCatRadiatorItem0::SetCat(Cat);
    if (!GetCat()) return;
    for (int32_t i = 0; i < FMembers->Count(); ++i) {
        TSeriesItem* member = GetMember(i);
        TCatItem* item = ResolveSeriesMember(GetCat(), Cat, member->GetProdSymbol());
        if (!dynamic_cast<TCatRadiatorItem0*>(item) && !dynamic_cast<TIndCatItem*>(item)) item = nullptr;
        member->SetCatItem(item);
        // An item with flag bit 1 stays a member but passes nothing on to the series.
        if (!item || (item->Flags & 1)) continue;
        // The first member with a type decides it, whereas the producer below is overwritten by
        // each further member.
        if (GetTyp() == 0) SetTyp(item->GetTyp());
        SetProducer(item->GetProducer());
        if (auto* radiator = dynamic_cast<TCatRadiatorItem0*>(item)) {
            RadFlags |= radiator->RadFlags;
            // Bit 2 travels the other way, from the series down to its radiators.
            radiator->Flags |= Flags & 2;
        }
    }
    for (int32_t i = FMembers->Count() - 1; i >= 0; --i)
        if (!GetMember(i)->GetCatItem()) FMembers->AtFree(i);
}

int32_t TCatRadiatorsSeriesItem::GetSubItemCount() { return FMembers->Count(); }

TCatItem* TCatRadiatorsSeriesItem::GetSubItem(int32_t Index)
{
    TSeriesItem* member = GetMember(Index);
    return member ? member->GetCatItem() : nullptr;
}

TSeriesItem* TCatRadiatorsSeriesItem::GetMember(int32_t Index) const
{
    return Index >= 0 && Index < FMembers->Count() ? static_cast<TSeriesItem*>(FMembers->At(Index)) : nullptr;
}

void TCatRadiatorsSeriesItem::InsertMember(int32_t Index, TSeriesItem* Member)
{
    // An index outside the present members, such as -1 or the count itself, goes to Insert
    // instead.
    if (Index >= 0 && Index < FMembers->Count())
        FMembers->AtInsert(Index, Member);
    else
        FMembers->Insert(Member);
}

void TCatRadiatorsSeriesItem::DeleteMember(int32_t Index)
{
    if (Index >= 0 && Index < FMembers->Count()) FMembers->AtFree(Index);
}

TCatRadiatorItem0* TCatRadiatorsSeriesItem::GetMemberItem(int32_t k) const
{
    TSeriesItem* member = GetMember(k);
    // Null also when the member's item is not a radiator, for instance a plain TIndCatItem, so
    // callers must test the result.
    return member ? dynamic_cast<TCatRadiatorItem0*>(member->GetCatItem()) : nullptr;
}

// Follows only the first member at each level of nested series; if that is no radiator, the second
// member is not tried.
TCatRadiatorItem* TCatRadiatorsSeriesItem::FirstRadiator() const
{
    const TCatRadiatorsSeriesItem* series = this;
    // A series that holds itself, directly or not, would never end.
    for (int depth = 0; series && depth < 32; ++depth) {
        TCatRadiatorItem0* first = series->GetMemberItem(0);
        if (auto* radiator = dynamic_cast<TCatRadiatorItem*>(first)) return radiator;
        series = dynamic_cast<TCatRadiatorsSeriesItem*>(first);
    }
    return nullptr;
}

int32_t TCatRadiatorsSeriesItem::GetDefConn()
{
    TCatRadiatorItem0* first = GetMemberItem(0);
    return first ? first->GetDefConn() : EmptyInt;
}

bool TCatRadiatorsSeriesItem::GetMirrorDZT()
{
    if (FMembers->Count() == 0) return RadFlag(rfMirrorDZT);
    TCatRadiatorItem0* first = GetMemberItem(0);
    return first ? first->GetMirrorDZT() : RadFlag(rfMirrorDZT);
}

uint32_t TCatRadiatorsSeriesItem::GetConnVariants()
{
    TCatRadiatorItem0* first = GetMemberItem(0);
    return first ? first->GetConnVariants() : 0;
}

bool TCatRadiatorsSeriesItem::HasConnVariant(uint8_t Variant)
{
    TCatRadiatorItem0* first = GetMemberItem(0);
    return first && first->HasConnVariant(Variant);
}

double TCatRadiatorsSeriesItem::GetConnBeta3(uint8_t Variant)
{
    TCatRadiatorItem0* first = GetMemberItem(0);
    return first ? first->GetConnBeta3(Variant) : EmptyReal;
}

std::string TCatRadiatorsSeriesItem::GetDztSymbol()
{
    TCatRadiatorItem* first = FirstRadiator();
    return first ? first->GetDztSymbol() : std::string();
}

double TCatRadiatorsSeriesItem::GetLength(int32_t i) { return FirstValue(&TCatRadiatorItem0::GetLength, i); }

double TCatRadiatorsSeriesItem::GetDepth(int32_t i) { return FirstValue(&TCatRadiatorItem0::GetDepth, i); }

double TCatRadiatorsSeriesItem::GetHeight(int32_t i) { return FirstValue(&TCatRadiatorItem0::GetHeight, i); }

double TCatRadiatorsSeriesItem::GetReducedLength(int32_t i) { return FirstValue(&TCatRadiatorItem0::GetReducedLength, i); }

double TCatRadiatorsSeriesItem::GetConnSpacing(int32_t i) { return FirstValue(&TCatRadiatorItem0::GetConnSpacing, i); }

double TCatRadiatorsSeriesItem::FirstValue(double (TCatRadiatorItem0::*Get)(int32_t), int32_t i)
{
    // FirstRadiator never returns a series, so the call through the pointer cannot lead back here.
    TCatRadiatorItem* first = FirstRadiator();
    return first ? (first->*Get)(i) : EmptyReal;
}

double TCatRadiatorsSeriesItem::MemberMin(double (TCatRadiatorItem0::*Get)())
{
    double result = EmptyReal;
    for (int32_t k = 0; k < FMembers->Count(); ++k) {
        TCatRadiatorItem0* item = GetMemberItem(k);
        const double v = item ? (item->*Get)() : EmptyReal;
        if (RadIsEmpty(v)) continue;
        // The first value is taken as it is, which keeps the sentinel out of the minimum: 0.6,
        // empty, 0.4 gives 0.4.
        result = RadIsEmpty(result) ? v : std::min(std::fabs(result), v);
    }
    return result;
}

double TCatRadiatorsSeriesItem::MemberMax(double (TCatRadiatorItem0::*Get)())
{
    // Starting at the sentinel works only while EmptyReal lies below the real values.
    double result = EmptyReal;
    for (int32_t k = 0; k < FMembers->Count(); ++k) {
        TCatRadiatorItem0* item = GetMemberItem(k);
        const double v = item ? (item->*Get)() : EmptyReal;
        if (!RadIsEmpty(v)) result = std::max(result, v);
    }
    return result;
}

// Narrows the start by height, then asks the members in order. The first that fits ends the
// search; otherwise the nearest miss is returned with its own status.
TCatRadiatorItem0* TCatRadiatorsSeriesItem::SelectSize(int32_t& i, double& Q, double tz, double ti, double w,
                                                       double Qreq, double b, double Lmax, double Hmax,
                                                       uint8_t& status)
{
    const int32_t count = FMembers->Count();
    const bool heightSet = !RadIsEmpty(Hmax) && Hmax > 0;
    // Heights are compared in whole millimetres, so rounding noise in 0.6 does not shut out a 600
    // mm member.
    const double hm = heightSet ? std::nearbyint(Hmax * 1000) : 0;
    const auto height = [&](int32_t k) {
        TCatRadiatorItem0* item = GetMemberItem(k);
        return item ? std::nearbyint(1000 * item->GetHeight(0)) : -1.0;
    };
    int32_t start = 0;
    const int32_t type = GetTyp();
    if (heightSet && std::find(std::begin(kRadFromFirstTypes), std::end(kRadFromFirstTypes), type) ==
                         std::end(kRadFromFirstTypes)) {
        // The first member of the tallest height that fits, with the members ordered by height.
        double fixed = -1;
        // Heights 300, 500, 500, 900 with a limit of 600 skip the 900, settle on 500 and stop at
        // 300, giving start 1. The lower members before it are not tried.
        for (int32_t k = count - 1; k >= 0; --k) {
            const double h = height(k);
            if (h < 0 || h > hm) continue;
            if (fixed < 0 || h == fixed) {
                fixed = h;
                start = k;
            } else {
                break;
            }
        }
    }

    TCatRadiatorItem0* best = nullptr;
    int32_t bestI = 0;
    double bestQ = 0;
    uint8_t bestStatus = rssTooSmall;
    double bestDQ = 0;
    double bestDL = 0;
    // Answers true when the member is chosen.
    const auto tryMember = [&](TCatRadiatorItem0* item) {
        int32_t memberI = 0;
        double memberQ = 0;
        uint8_t memberStatus = rssTooSmall;
        // A nested series picks among its own members, so chosen may differ from item, or be null
        // if it has none to offer.
        TCatRadiatorItem0* chosen = item->SelectSize(memberI, memberQ, tz, ti, w, Qreq, b, Lmax, Hmax, memberStatus);
        if (!chosen) return false;
        if (memberStatus == rssFound || memberStatus == rssNoRequiredOutput) {
            best = chosen, bestI = memberI, bestQ = memberQ, bestStatus = memberStatus;
            return true;
        }
        const double dQ = memberQ - Qreq;
        const double dL = chosen->GetLength(memberI) - Lmax;
        bool better = !best;
        // Still short of Qreq: the smaller shortfall wins, or a smaller overlength within 5 %. For
        // 1000, a miss of -45 with 0.1 over beats -40 with 0.3 over.
        if (best && dQ < 0) better = dQ > bestDQ || (std::fabs(dQ) / Qreq < 0.05 && dL < bestDL);
        // Covers but was not accepted: it beats a best that falls short, one with more surplus, or
        // one with more overlength.
        if (best && dQ >= 0) better = dQ < bestDQ || bestDQ < 0 || (dQ > 0 && dL < bestDL);
        if (better) {
            best = chosen, bestI = memberI, bestQ = memberQ, bestStatus = memberStatus;
            bestDQ = dQ, bestDL = dL;
        }
        return false;
    };
    const auto finish = [&] {
        i = bestI;
        Q = bestQ;
        status = bestStatus;
        return best;
    };

    bool tried = false;
    if (hm > 0)
        for (int32_t k = start; k < count; ++k) {
            TCatRadiatorItem0* item = GetMemberItem(k);
            if (!item || height(k) > hm) continue;
            tried = true;
            if (tryMember(item)) return finish();
        }
    // Without a limit, or when it ruled out all members, the height is ignored here, so the result
    // may be taller than Hmax.
    if (!tried)
        for (int32_t k = start; k < count; ++k)
            if (TCatRadiatorItem0* item = GetMemberItem(k); item && tryMember(item)) return finish();
    // If no member offered anything this returns null with index 0, output 0 and rssTooSmall.
    return finish();
}
