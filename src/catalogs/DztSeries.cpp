/*
 * Lets a series of fittings stand in for its members: it keeps an ordered list of entries and
 * answers questions about sizes, Kv and pressure loss by choosing a member and passing the
 * question on. SetCat must run first, because it turns the symbol of an entry into a catalog item,
 * and the choosing methods work on those items. Most choices prefer selectable members and turn to
 * the others only when that yields nothing. When no member can answer, the result is an empty
 * value, an empty set or zero.
 */
#include "catalogs/DztSeries.h"

#include <algorithm>
#include <cstdlib>

#include "datafw/CatCollection.h"
#include "catalog/CatSeriesItems.h"
#include "datafw/CustomCat.h"
#include "foundation/FileRoutines.h"
#include "foundation/Formatting.h"
#include "foundation/ObjCollection.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"

namespace {

constexpr int32_t kDztSeriesMsgWrongDn = 1853;
// The type of an entry that stands for another item.
constexpr int32_t ReplacementType = 255;

}  // namespace

TCatDztSeriesItem::TCatDztSeriesItem() : FMembers(std::make_unique<TObjectCollection>(2)) {}

TCatDztSeriesItem::TCatDztSeriesItem(TObjectStream& S)
    : TCatDztItemCommon(S), FMembers(std::make_unique<TObjectCollection>(2))
{
    FPictureSymbol = S.ReadStr();
    const int32_t count = S.ReadInteger();
    for (int32_t i = 0; i < count; ++i) {
        // Entries are stored as full objects, so their class is known only after reading. The
        // pointer is released after the check, which lets the unique_ptr free an object of the
        // wrong class when the error is thrown.
        std::unique_ptr<TStreamableObject> read = S.Get();
        auto* entry = dynamic_cast<TSeriesItem*>(read.get());
        if (!entry) throw EReadError(LoadStr(SDataDamaged));
        read.release();
        FMembers->Add(entry);
    }
}

TCatDztSeriesItem::~TCatDztSeriesItem() = default;

void TCatDztSeriesItem::Store(TObjectStream& S)
{
    TCatDztItemCommon::Store(S);
    S.WriteStr(FPictureSymbol);
    S.WriteInteger(FMembers->Count());
    // Put is the counterpart of the Get in the loading constructor; a plain Store of the entry
    // would not let Get find out its class.
    for (int32_t i = 0; i < FMembers->Count(); ++i) S.Put(*GetSeriesMember(i));
}

void TCatDztSeriesItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatDztSeriesItem;
    TCatDztItemCommon::GetCopy(Target);
    auto& t = static_cast<TCatDztSeriesItem&>(*Target);
    t.FPictureSymbol = FPictureSymbol;
    // The target's old entries are freed before the copying, so the target must not be this series
    // itself.
    t.FMembers->FreeAll();
    for (int32_t i = 0; i < FMembers->Count(); ++i) {
        TStreamableObject* copy = nullptr;
        GetSeriesMember(i)->GetCopy(copy);
        t.FMembers->Add(copy);
    }
}

int32_t TCatDztSeriesItem::GetSubItemCount() { return FMembers->Count(); }

TSeriesItem* TCatDztSeriesItem::GetSeriesMember(int32_t N) const { return static_cast<TSeriesItem*>(FMembers->At(N)); }

void TCatDztSeriesItem::InsertMember(int32_t N, TSeriesItem* Entry)
{
    if (N >= 0 && N < FMembers->Count())
        FMembers->AtInsert(N, Entry);
    else
        FMembers->Add(Entry);
}

void TCatDztSeriesItem::DeleteMember(int32_t N) { FMembers->AtFree(N); }

// Gives null for an entry without a catalog item or with one that is not a fitting, so callers
// have to test the result. N must be an existing index.
TCatDztOrFittItem0* TCatDztSeriesItem::GetMemberItem(int32_t N)
{
    return dynamic_cast<TCatDztOrFittItem0*>(GetSeriesMember(N)->GetCatItem());
}

// ---------------------------------------------------------------------------------------------
// Choosing a member

int32_t TCatDztSeriesItem::FirstMemberForDN(uint8_t Dn)
{
    bool anySelectable = false;
    for (int32_t n = 0; n < FMembers->Count(); ++n) {
        TCatDztOrFittItem0* m = GetMemberItem(n);
        if (!m || !m->IsSelectable()) continue;
        anySelectable = true;
        if (DnSetHas(m->GetDnSet(), Dn)) return n;
    }
    if (anySelectable) return 0;
    for (int32_t n = 0; n < FMembers->Count(); ++n)
        if (TCatDztOrFittItem0* m = GetMemberItem(n); m && DnSetHas(m->GetDnSet(), Dn)) return n;
    return 0;
}

// The mirror image of FirstMemberForDN, searching from the end and falling back to the last index.
// The loss when most closed is asked of this member and the loss when fully open of the first, so
// the order of the entries matters.
int32_t TCatDztSeriesItem::LastMemberForDN(uint8_t Dn)
{
    const int32_t last = std::max(FMembers->Count() - 1, 0);
    bool anySelectable = false;
    for (int32_t n = FMembers->Count() - 1; n >= 0; --n) {
        TCatDztOrFittItem0* m = GetMemberItem(n);
        if (!m || !m->IsSelectable()) continue;
        anySelectable = true;
        if (DnSetHas(m->GetDnSet(), Dn)) return n;
    }
    if (anySelectable) return last;
    for (int32_t n = FMembers->Count() - 1; n >= 0; --n)
        if (TCatDztOrFittItem0* m = GetMemberItem(n); m && DnSetHas(m->GetDnSet(), Dn)) return n;
    return last;
}

// Returns -1 when no member qualifies, and OutDn is then left untouched. With Directed, a larger
// size needs the coDNUp option and a smaller one coDNDown. If size 5 is asked and two members
// offer 3 and 7, coDNUp alone leaves the 7; with both options the distances are equal and the
// earlier member wins.
int32_t TCatDztSeriesItem::NearestMember(uint8_t Dn, bool SelectableOnly, bool Directed, uint8_t& OutDn)
{
    int32_t best = -1;
    int32_t bestDistance = 0;
    for (int32_t n = 0; n < FMembers->Count(); ++n) {
        TCatDztOrFittItem0* m = GetMemberItem(n);
        if (!m || (SelectableOnly && !m->IsSelectable())) continue;
        const uint8_t near = m->NearestDnDown(Dn);
        if (near == Dn) {
            OutDn = near;
            return n;
        }
        if (Directed && near != EmptyByte &&
            ((near > Dn && !HasOption(coDNUp)) || (near < Dn && !HasOption(coDNDown))))
            continue;
        // A member without any near size is not refused by the direction test; it competes with
        // this substitute distance, and OutDn may then become EmptyByte.
        const int32_t distance = near == EmptyByte ? EmptyByte - Dn : std::abs(near - Dn);
        if (best < 0 || distance < bestDistance) {
            best = n;
            bestDistance = distance;
            OutDn = near;
        }
    }
    return best;
}

// Works from strict to loose: a member having the size, then the nearest one in an allowed
// direction, first among selectable members and then among all, and at last the nearest in either
// direction. A selectable neighbour therefore beats an exact match that is not selectable. The
// answer is null only when no entry has a usable item.
TCatDztOrFittItem0* TCatDztSeriesItem::FindMemberForDN(uint8_t Dn, uint8_t& OutDn)
{
    OutDn = Dn;
    for (const bool selectableOnly : {true, false}) {
        for (int32_t n = 0; n < FMembers->Count(); ++n) {
            TCatDztOrFittItem0* m = GetMemberItem(n);
            if (m && (!selectableOnly || m->IsSelectable()) && DnSetHas(m->GetDnSet(), Dn)) return m;
        }
        uint8_t near = Dn;
        const int32_t n = NearestMember(Dn, selectableOnly, true, near);
        if (n >= 0) {
            OutDn = near;
            return GetMemberItem(n);
        }
    }
    uint8_t near = Dn;
    if (const int32_t n = NearestMember(Dn, false, false, near); n >= 0) {
        OutDn = near;
        return GetMemberItem(n);
    }
    for (int32_t n = 0; n < FMembers->Count(); ++n)
        if (TCatDztOrFittItem0* m = GetMemberItem(n)) {
            OutDn = m->NearestDnDown(Dn);
            return m;
        }
    return nullptr;
}

// The series itself stands for "no member". Callers must compare the result with this before
// passing the question on, or the method would call itself without end. The size found is not
// handed back, so the caller works with the one it asked for.
TCatDztOrFittItem0* TCatDztSeriesItem::GetMemberForDN(uint8_t Dn)
{
    uint8_t dn = Dn;
    TCatDztOrFittItem0* m = FindMemberForDN(Dn, dn);
    return m ? m : this;
}

// Dn goes in as the wanted size and comes out as the size for the flow; it is unchanged when the
// series answers for itself.
TCatDztOrFittItem0* TCatDztSeriesItem::SelectMemberForFlow(uint8_t& Dn, double Q)
{
    TCatDztOrFittItem0* candidate = nullptr;
    for (const bool selectableOnly : {true, false}) {
        for (int32_t n = 0; n < FMembers->Count(); ++n) {
            TCatDztOrFittItem0* m = GetMemberItem(n);
            if (!m || (selectableOnly && !m->IsSelectable())) continue;
            // The member is remembered before the test, so the last one tried remains when none is
            // large enough. With largest flows of 2, 5 and 10, a flow of 4 takes the second member
            // and a flow of 20 the third. This expects the entries in rising order of flow.
            candidate = m;
            if (m->GetQmaxOverall() >= Q) break;
        }
        if (candidate) break;
    }
    // Without members the series answers for itself.
    if (!candidate) return this;
    Dn = candidate->DnForFlow(Dn, Q);
    return candidate;
}

// ---------------------------------------------------------------------------------------------
// Answers through the members

TDnSet TCatDztSeriesItem::UniteSets(TDnSet (*Answer)(TCatDztOrFittItem0&))
{
    for (const bool selectableOnly : {true, false}) {
        TDnSet set = 0;
        for (int32_t n = 0; n < FMembers->Count(); ++n)
            if (TCatDztOrFittItem0* m = GetMemberItem(n); m && (!selectableOnly || m->IsSelectable())) set |= Answer(*m);
        if (set) return set;
    }
    return 0;
}

TDnSet TCatDztSeriesItem::GetDnSet()
{
    return UniteSets([](TCatDztOrFittItem0& m) { return m.GetDnSet(); });
}

TDnSet TCatDztSeriesItem::GetConnectableDnSet()
{
    const TDnSet set = UniteSets([](TCatDztOrFittItem0& m) { return m.GetConnectableDnSet(); });
    return set ? set : GetDnSet();
}

// The arguments are ignored; members are asked with EmptyByte for both, as no single pair of
// indexes would suit them all.
TDnSet TCatDztSeriesItem::GetConn1SizeSet(uint8_t, uint8_t)
{
    return UniteSets([](TCatDztOrFittItem0& m) { return m.GetConn1SizeSet(EmptyByte, EmptyByte); });
}

int32_t TCatDztSeriesItem::GetDnSize(uint8_t Dn)
{
    // The size is checked first because GetMemberForDN also returns a member that merely has a
    // near size.
    if (!DnSetHas(GetDnSet(), Dn)) return EmptyInt;
    TCatDztOrFittItem0* m = GetMemberForDN(Dn);
    return m == this ? EmptyInt : m->GetDnSize(Dn);
}

int32_t TCatDztSeriesItem::GetConn1Size(uint8_t Index)
{
    if (!DnSetHas(GetConn1SizeSet(EmptyByte, EmptyByte), Index)) return EmptyInt;
    TCatDztOrFittItem0* m = GetMemberForDN(Index);
    return m == this ? EmptyInt : m->GetConn1Size(Index);
}

int32_t TCatDztSeriesItem::GetConn2Size(uint8_t Index)
{
    TCatDztOrFittItem0* m = GetMemberForDN(Index);
    return m == this ? EmptyInt : m->GetConn2Size(Index);
}

double TCatDztSeriesItem::GetKvAt(uint8_t Dn, double Q)
{
    // With this option the flow decides both the member and the size, and Dn is changed for this
    // call only. Otherwise the size decides the member, and the nearest size of that member is
    // used.
    if (HasOption(coCheckQrange)) {
        TCatDztOrFittItem0* m = SelectMemberForFlow(Dn, Q);
        return m == this ? EmptyReal : m->GetKvAt(Dn, Q);
    }
    TCatDztOrFittItem0* m = GetMemberForDN(Dn);
    return m == this ? EmptyReal : m->GetKvAt(m->NearestDnDown(Dn), Q);
}

double TCatDztSeriesItem::GetdPFullOpen(uint8_t Dn, uint8_t B, double Q)
{
    // For an empty series FirstMemberForDN would give 0, an index without an entry. The member
    // found can still be null, which is tested below.
    if (FMembers->Count() == 0) return EmptyReal;
    TCatDztOrFittItem0* m = HasOption(coCheckQrange) ? SelectMemberForFlow(Dn, Q) : GetMemberItem(FirstMemberForDN(Dn));
    return m && m != this ? m->GetdPFullOpen(Dn, B, Q) : EmptyReal;
}

double TCatDztSeriesItem::GetdPMostClosed(uint8_t Dn, uint8_t Mode, double Q, uint8_t B, int32_t Reserved)
{
    if (FMembers->Count() == 0) return EmptyReal;
    TCatDztOrFittItem0* m = HasOption(coCheckQrange) ? SelectMemberForFlow(Dn, Q) : GetMemberItem(LastMemberForDN(Dn));
    return m && m != this ? m->GetdPMostClosed(Dn, Mode, Q, B, Reserved) : EmptyReal;
}

// Members are tried in order, whether selectable or not, and the first to reach the required loss
// answers. For 10000 Pa, members giving 4000 and 12000 yield 12000; members giving 8000 and then
// 4000 yield 4000, the last answer and not the largest. Without a fitting member the answer is 0.
// B selects which set of sizes is checked.
double TCatDztSeriesItem::GetdPRealised(uint8_t Dn, uint8_t Mode, double Required, double Q, uint8_t B)
{
    double answer = 0;
    for (int32_t n = 0; n < FMembers->Count(); ++n) {
        TCatDztOrFittItem0* m = GetMemberItem(n);
        if (!m || !DnSetHas(B ? m->GetDnSet() : m->GetConnectableDnSet(), Dn)) continue;
        answer = m->GetdPRealised(Dn, Mode, Required, Q, B);
        if (answer >= Required) return answer;
    }
    return answer;
}

// One accepting member is enough. The members are asked without reporting, since one refusal means
// nothing while another member may accept; the series reports once when all have refused. A result
// that already holds a finding is not overwritten.
bool TCatDztSeriesItem::CheckMembers(const std::function<bool(TCatDztOrFittItem0&)>& Accepts, bool Report, bool Show,
                                     double Size)
{
    for (int32_t n = 0; n < FMembers->Count(); ++n)
        if (TCatDztOrFittItem0* m = GetMemberItem(n); m && Accepts(*m)) return true;
    if (Report && CheckResult && CheckResult->Kind() == ckNone) {
        CheckResult->SetMessage(CheckResult->ValueType, kDztSeriesMsgWrongDn, {RealToShortText(14, Size)});
        if (Show) ShowCheckResult();
    }
    return false;
}

bool TCatDztSeriesItem::CheckConn1Size(bool Report, bool Show, double Size)
{
    return CheckMembers([Size](TCatDztOrFittItem0& m) { return m.CheckConn1Size(false, false, Size); }, Report, Show,
                        Size);
}

bool TCatDztSeriesItem::CheckConn2Size(uint8_t Conn1Size, bool Report, bool Show, double Size)
{
    return CheckMembers([=](TCatDztOrFittItem0& m) { return m.CheckConn2Size(Conn1Size, false, false, Size); }, Report,
                        Show, Size);
}

// Show comes before Report in this parameter list, the reverse of the other two checks and of
// CheckMembers.
bool TCatDztSeriesItem::CheckConn3Size(uint8_t A, uint8_t B, bool Show, bool Report, double Size)
{
    return CheckMembers([=](TCatDztOrFittItem0& m) { return m.CheckConn3Size(A, B, false, false, Size); }, Report,
                        Show, Size);
}

// ---------------------------------------------------------------------------------------------
// Adding to a catalog

TCatItem* TCatDztSeriesItem::Resolve(TCustomCat* Own, TCustomCat* Given, const std::string& Symbol)
{
    const auto lookUp = [&](const std::string& S) {
        TCatItem* item = Own ? Own->FindBySymbol(S, true) : nullptr;
        if (!item && Given && Given != Own) item = Given->FindBySymbol(S, true);
        return item;
    };
    // An index entry is read in full; a read that fails leaves the member unresolved.
    const auto readFull = [](TIndCatItem* Entry) -> std::unique_ptr<TCatItem> {
        try {
            return Entry->ReadFullItem();
        } catch (const Exception&) {
            return nullptr;
        }
    };
    TCatItem* found = lookUp(Symbol);
    if (auto* entry = dynamic_cast<TIndCatItem*>(found)) {
        if (!dynamic_cast<TCat*>(Own)) {
            // A replacement entry (type 255) names the item that stands for it by its producer.
            found = entry->GetTyp() == ReplacementType ? lookUp(entry->GetProducer()) : entry;
        } else {
            // A full catalog gets the item itself instead of the index entry. A replacement is
            // followed one step, to an index entry that is read in full or to an item already
            // present.
            std::unique_ptr<TCatItem> full = readFull(entry);
            found = nullptr;
            if (full && full->GetTyp() == ReplacementType) {
                TCatItem* other = lookUp(full->GetProducer());
                full.reset();
                if (auto* otherEntry = dynamic_cast<TIndCatItem*>(other))
                    full = readFull(otherEntry);
                else
                    found = other;
            }
            if (full) {
                TCatItem* item = full.get();
                Own->AddItem(full.release(), false);
                // AddItem receives a bare pointer, so the item counts as added only if the
                // collection now holds it. Otherwise it is deleted here and the entry stays
                // unresolved.
                if (Own->GetCollection()->IndexOf(item) < 0) {
                    delete item;
                } else {
                    item->SetCat(Own);
                    item->AfterAddToCat(Own);
                    found = item;
                }
            }
        }
    }
    return dynamic_cast<TCatDztOrFittItem0*>(found) ? found : nullptr;
}

void TCatDztSeriesItem::SetCat(TCustomCat* Cat)
{
    // The first catalog given stays the owner; a later call with another one uses it only as a
    // second place to look up symbols.
    if (!GetCat()) TCatDztItemCommon::SetCat(Cat);
    for (int32_t n = 0; n < FMembers->Count(); ++n) {
        TSeriesItem& entry = *GetSeriesMember(n);
        TCatItem* item = Resolve(GetCat(), Cat, entry.GetProdSymbol());
        entry.SetCatItem(item);
        // An item with the first state bit set stays linked but adds neither its type nor its
        // options to the series.
        if (!item || (item->GetState() & 1)) continue;
        // The first contributing member sets the type, and later ones find it filled. Options are
        // merged from all contributing members and are not cleared here.
        if (GetTyp() == 0) SetTyp(item->GetTyp());
        if (auto* fitting = dynamic_cast<TCatDztOrFittItem0*>(item)) {
            SetOptions(GetOptions() | fitting->GetOptions());
            SetOptions2(GetOptions2() | fitting->GetOptions2());
            // The member takes the series' second state bit; an item's state holds only 0 or 1,
            // so a bit the series does not have is never forced onto it.
            if (const int32_t bit = GetState() & 2) fitting->SetState(fitting->GetState() | bit);
        }
    }
    // Entries that found no item are removed for good, so the members must be in one of the two
    // catalogs before this call. Going backwards keeps the remaining indexes valid.
    for (int32_t n = FMembers->Count() - 1; n >= 0; --n)
        if (!GetSeriesMember(n)->GetCatItem()) FMembers->AtFree(n);
}

// The first entry's item overrides the type here, whereas SetCat fills it only while it is 0.
void TCatDztSeriesItem::AfterAddToCat(TCustomCat* Cat)
{
    TCatDztItemCommon::AfterAddToCat(Cat);
    if (FMembers->Count() > 0)
        if (TCatDztOrFittItem0* first = GetMemberItem(0)) SetTyp(first->GetTyp());
}

void TCatDztSeriesItem::Pack()
{
    TCatDztItemCommon::Pack();
    for (int32_t n = FMembers->Count() - 1; n >= 0; --n)
        if (GetSeriesMember(n)->IsEmpty()) FMembers->AtFree(n);
    // Clearing the type makes the calls below derive it from the entries that are left. SetCat has
    // to come first, because AfterAddToCat reads the item of the first entry.
    SetTyp(0);
    SetCat(GetCat());
    AfterAddToCat(GetCat());
}
