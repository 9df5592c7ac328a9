/*
 * Holds catalog fittings as a table with one row per nominal size, where a row's index is also its
 * bit in the DN set. A constructor reads the item part from the stream, then the rows in the
 * current form or in the fixed-size records of the older one, and AttachSubItems ties the rows to
 * the item and trims the DN set. After edits, Pack drops trailing empty rows and rebuilds the set
 * and the per-size connection options from what is left. Queries by Dn go to the row, and several
 * fall back to the item's own value where the row has none. Derived kinds supply their row class
 * through GetRowClass and cast rows back to it, so the class made and the class cast to must
 * agree.
 */
#include "catalogs/DztKinds.h"

#include <algorithm>
#include <array>

#include "controls/DMStyles.h"
#include "foundation/ErrorsWriter.h"
#include "catalogs/CatPipeItem.h"
#include "catalogs/Connections.h"
#include "foundation/Formatting.h"
#include "foundation/ObjCollection.h"
#include "foundation/TextToValue.h"
#include "foundation/UndoBase.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Smallest current row record: two empty strings, the flags and the reals of a plain DN row.
constexpr int64_t kDztKindsRowMinBytes = 2 + 2 + 2 + 4 * 8;
// Record sizes of the older form, with 6 bytes to a Real48. A Kv record is three reals and the
// symbol, 3 * 6 + 21 = 39; a summary is a price, the symbol and 20 filler bytes, 47; a flow entry
// is three reals, 18; a compensator record is five reals and the symbol, 51. A change to the
// fields read or written must change the matching size.
constexpr int32_t kDztKindsSymbolBytes = 21;
constexpr int32_t kDztKindsKvBytes = 39;
constexpr int32_t kDztKindsSummaryBytes = 47;
constexpr int32_t kDztKindsFlowBytes = 18;
constexpr int32_t kDztKindsCompensatorBytes = 51;
// In the low word of a row's connection code this means that the row has no size of its own and
// takes the connection's size for that DN.
constexpr uint16_t kDztKindsOwnSize = 0xFFFF;
constexpr int32_t kDztKindsThread = 100;
// Connection type in older records for a thread one size up; ExpandConnTypes16 turns it into type
// 100 with a size in the rows.
constexpr int32_t kDztKindsOlderThread = 254;
constexpr int32_t kDztKindsMsgNoKv = 1854;
constexpr int32_t kDztKindsMsgFlowLabel = 1785;
constexpr int32_t kDztKindsMsgKvLabel = 1786;
constexpr int32_t kDztKindsMsgFlowUnit = 3095;
// The message code of an entry whose first text is its own pattern.
constexpr int32_t kDztKindsPatternIsText = 12;
// Catalog data errors are errors of the list.
constexpr uint8_t kDztKindsErrorKind = 3;

struct TDztKindsFlowLimit {
    double Qmin, Qmax;
};
// The fixed flow limits of rows 2 to 14 of the one product series the older records leave out.
constexpr std::array<TDztKindsFlowLimit, 13> kDztKindsZeparoLimits{{{0.03, 1.3}, {0.8, 2.1}, {1.4, 3.7}, {2.7, 5},
    {4.5, 11}, {10, 19}, {16, 26}, {22, 44}, {38, 67}, {60, 95}, {85, 170}, {160, 306}, {250, 435}}};

// True when a connection code names its own size. The type sits in the high word and the size in
// the low one: type 100 with size 25 is 100 * 65536 + 25 = 6553625 and gives true, while type 100
// with 0xFFFF gives false, as does an empty code.
bool DztKindsOwnSize(int32_t Code)
{
    return Code != EmptyInt && (static_cast<uint32_t>(Code) & 0xFFFFu) != kDztKindsOwnSize;
}

}  // namespace

// Kv is the flow at a loss of 1 bar, or 100000 Pa, and the loss grows with the square of the flow.
// Q = 2 through Kv = 4 gives 100000 * 0.5 * 0.5 = 25000. A missing value or a Kv of zero or less
// gives an empty result, which also keeps the division away from zero.
double DztLossAtKv(double Q, double Kv)
{
    if (IsEmptyReal(Q) || IsEmptyReal(Kv) || Kv <= 0) return EmptyReal;
    const double ratio = Q / Kv;
    return 100000 * ratio * ratio;
}

// Writes the block that precedes the full rows in some older records. Count must not exceed the
// item's row count, since rows are fetched by index without a check. DztSkipRowSummaries is its
// reading counterpart and relies on the 47 bytes written per row.
void DztWriteRowSummaries(TObjectStream& S, TCatDztDnItemsItem& Item, int32_t Count, char Filler)
{
    WriteBlockHeader(S, Count, kDztKindsSummaryBytes);
    const std::string blanks(20, Filler);
    for (int32_t i = 0; i < Count; ++i) {
        TDztDNItem0& row = *Item.GetRow(i);
        S.WriteReal48(row.GetItemPrice());
        DztRowWriteFixedText(S, MakeShortSymbol(row.GetCatSymbol()), kDztKindsSymbolBytes);
        S.Write(blanks.data(), static_cast<int32_t>(blanks.size()));
    }
}

// Passes over the summaries but hands back their count, because callers use it as the number of
// full rows that follow. The count is returned as read, even if negative, so callers bound it
// themselves. The product is formed in 64 bits, as a large count times 47 would overflow 32.
int32_t DztSkipRowSummaries(TObjectStream& S)
{
    const int32_t count = ReadBlockHeader(S);
    // A count beyond the bytes left ends at the end: the next read then fails.
    const int64_t skip = static_cast<int64_t>(std::max(count, 0)) * kDztKindsSummaryBytes;
    S.SetPosition(std::min(S.GetPosition() + skip, S.GetSize()));
    return count;
}

// ---------------------------------------------------------------------------------------------
// Rows

TDztFMDNItem::TDztFMDNItem(TObjectStream& S) : TDztKvDNItem(S)
{
    Qt = S.ReadDouble();
    Qn = S.ReadDouble();
}

void TDztFMDNItem::Store(TObjectStream& S)
{
    TDztKvDNItem::Store(S);
    S.WriteDouble(Qt);
    S.WriteDouble(Qn);
}

// The copying pattern of the row classes here: the outermost class creates the target if there is
// none, then the base fills its share of that same object. A target passed in must already be of
// this class or derived from it, because the cast is unchecked.
void TDztFMDNItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TDztFMDNItem;
    TDztKvDNItem::GetCopy(Target);
    auto& t = static_cast<TDztFMDNItem&>(*Target);
    t.Qt = Qt;
    t.Qn = Qn;
}

// Has to name every field the class adds. Pack removes trailing rows that report themselves empty,
// so a field left out here would be lost when it is the one value a row holds.
bool TDztFMDNItem::IsEmpty() const { return TDztKvDNItem::IsEmpty() && IsEmptyReal(Qt) && IsEmptyReal(Qn); }

TDztCompensatorDNItem::TDztCompensatorDNItem(TObjectStream& S) : TDztKvDNItem(S)
{
    dLplus = S.ReadDouble();
    dLminus = S.ReadDouble();
}

void TDztCompensatorDNItem::Store(TObjectStream& S)
{
    TDztKvDNItem::Store(S);
    S.WriteDouble(dLplus);
    S.WriteDouble(dLminus);
}

void TDztCompensatorDNItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TDztCompensatorDNItem;
    TDztKvDNItem::GetCopy(Target);
    auto& t = static_cast<TDztCompensatorDNItem&>(*Target);
    t.dLplus = dLplus;
    t.dLminus = dLminus;
}

bool TDztCompensatorDNItem::IsEmpty() const
{
    return TDztKvDNItem::IsEmpty() && IsEmptyReal(dLplus) && IsEmptyReal(dLminus);
}

// The total travel counts a missing side as zero, so 30 and an empty value give 30. The result is
// empty when both sides are missing, which keeps "unknown" apart from a real zero.
double TDztCompensatorDNItem::dL() const
{
    if (IsEmptyReal(dLplus) && IsEmptyReal(dLminus)) return EmptyReal;
    return (IsEmptyReal(dLplus) ? 0 : dLplus) + (IsEmptyReal(dLminus) ? 0 : dLminus);
}

TDztPRegDNItem::TDztPRegDNItem(TObjectStream& S) : TDztKvDNItem(S)
{
    QmaxIndustry = S.ReadDouble();
    Poutmin = S.ReadDouble();
    Poutmax = S.ReadDouble();
}

void TDztPRegDNItem::Store(TObjectStream& S)
{
    TDztKvDNItem::Store(S);
    S.WriteDouble(QmaxIndustry);
    S.WriteDouble(Poutmin);
    S.WriteDouble(Poutmax);
}

void TDztPRegDNItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TDztPRegDNItem;
    TDztKvDNItem::GetCopy(Target);
    auto& t = static_cast<TDztPRegDNItem&>(*Target);
    t.QmaxIndustry = QmaxIndustry;
    t.Poutmin = Poutmin;
    t.Poutmax = Poutmax;
}

bool TDztPRegDNItem::IsEmpty() const
{
    return TDztKvDNItem::IsEmpty() && IsEmptyReal(QmaxIndustry) && IsEmptyReal(Poutmin) && IsEmptyReal(Poutmax);
}

TTcyrItem::TTcyrItem(TObjectStream& S) : TDztDNOrPresetOrTcyrItem0(S) { Tcyr = S.ReadDouble(); }

void TTcyrItem::Store(TObjectStream& S)
{
    TDztDNOrPresetOrTcyrItem0::Store(S);
    S.WriteDouble(Tcyr);
}

void TTcyrItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TTcyrItem;
    TDztDNOrPresetOrTcyrItem0::GetCopy(Target);
    static_cast<TTcyrItem&>(*Target).Tcyr = Tcyr;
}

bool TTcyrItem::IsEmpty() const { return TDztDNOrPresetOrTcyrItem0::IsEmpty() && IsEmptyReal(Tcyr); }

TTmixItem::TTmixItem(TObjectStream& S) : TDztDNOrPresetOrTcyrItem0(S) { Tmix = S.ReadDouble(); }

void TTmixItem::Store(TObjectStream& S)
{
    TDztDNOrPresetOrTcyrItem0::Store(S);
    S.WriteDouble(Tmix);
}

void TTmixItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TTmixItem;
    TDztDNOrPresetOrTcyrItem0::GetCopy(Target);
    static_cast<TTmixItem&>(*Target).Tmix = Tmix;
}

bool TTmixItem::IsEmpty() const { return TDztDNOrPresetOrTcyrItem0::IsEmpty() && IsEmptyReal(Tmix); }

TTVCyrDztDNItem::TTVCyrDztDNItem(TObjectStream& S) : TDztDNPresetItem(S)
{
    Kvdismin = S.ReadDouble();
    Kvdis = S.ReadDouble();
}

void TTVCyrDztDNItem::Store(TObjectStream& S)
{
    TDztDNPresetItem::Store(S);
    S.WriteDouble(Kvdismin);
    S.WriteDouble(Kvdis);
}

void TTVCyrDztDNItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TTVCyrDztDNItem;
    TDztDNPresetItem::GetCopy(Target);
    auto& t = static_cast<TTVCyrDztDNItem&>(*Target);
    t.Kvdismin = Kvdismin;
    t.Kvdis = Kvdis;
}

bool TTVCyrDztDNItem::IsEmpty() const
{
    return TDztDNPresetItem::IsEmpty() && IsEmptyReal(Kvdismin) && IsEmptyReal(Kvdis);
}

// ---------------------------------------------------------------------------------------------
// Temperature rows

TDztTempRows::TDztTempRows() : FRows(std::make_unique<TObjectCollection>(2)) {}

TDztTempRows::~TDztTempRows() = default;

int32_t TDztTempRows::Count() const { return FRows->Count(); }

TDztDNOrPresetOrTcyrItem0* TDztTempRows::At(int32_t Index) const
{
    return static_cast<TDztDNOrPresetOrTcyrItem0*>(FRows->At(Index));
}

// An index below zero or at or past the end appends. The list takes the row over, and Delete and
// Pack free it later.
void TDztTempRows::Insert(int32_t Index, TDztDNOrPresetOrTcyrItem0* Row)
{
    if (Index >= 0 && Index < Count())
        FRows->AtInsert(Index, Row);
    else
        FRows->Add(Row);
}

void TDztTempRows::Delete(int32_t Index) { FRows->AtFree(Index); }

// Runs from the end so that removing a row does not shift the ones still to be looked at.
void TDztTempRows::Pack()
{
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (At(i)->IsEmpty()) FRows->AtFree(i);
}

// Replaces the target's rows with copies of its own. The target's rows are freed first, so it must
// be a different object.
void TDztTempRows::CopyTo(TDztTempRows& Target) const
{
    Target.FRows->FreeAll();
    for (int32_t i = 0; i < Count(); ++i) {
        TStreamableObject* copy = nullptr;
        At(i)->GetCopy(copy);
        Target.FRows->Add(copy);
    }
}

void TDztTempRows::Store(TObjectStream& S) const
{
    S.WriteInteger(Count());
    for (int32_t i = 0; i < Count(); ++i) At(i)->Store(S);
}

// Row must be the class whose Store wrote the list, since the constructor reads its fields
// straight from the stream. Rows are appended, so this belongs in a constructor, where the list is
// still empty.
template <class Row>
void TDztTempRows::Load(TObjectStream& S)
{
    const int32_t count = S.ReadInteger();
    for (int32_t i = 0; i < count; ++i) FRows->Add(new Row(S));
}

// ---------------------------------------------------------------------------------------------
// TCatDztDnItemsItem

TCatDztDnItemsItem::TCatDztDnItemsItem() : FRows(std::make_unique<TObjectCollection>(4)) {}

// The row maker comes in as an argument because a virtual call made while the base is being
// constructed would not reach the derived class's GetRowClass.
TCatDztDnItemsItem::TCatDztDnItemsItem(TObjectStream& S, TDztRowMaker Make) : TCatDztItem(S)
{
    const int32_t count = S.ReadInteger();
    // The bounded count is used just to set up the list, so that a damaged count does not ask for
    // room for more rows than the remaining bytes could hold.
    FRows = std::make_unique<TObjectCollection>(DztRowBoundedCount(S, count, kDztKindsRowMinBytes));
    for (int32_t i = 0; i < count; ++i) AddRow(Make(&S));
    AttachSubItems();
}

// Reads the item part and leaves the row list empty: row records differ by kind, so the derived
// constructors read them. Those that do so then call ExpandConnTypes16 and AttachSubItems, both of
// which need the rows in place.
TCatDztDnItemsItem::TCatDztDnItemsItem(TObjectStream& S, TLoad16 t)
    : TCatDztItem(S, t), FRows(std::make_unique<TObjectCollection>(4))
{
}

TCatDztDnItemsItem::~TCatDztDnItemsItem() = default;

// Takes the row over. Owner is a plain back pointer, so a row moved to another item has to be
// given its new owner, as happens here.
void TCatDztDnItemsItem::AddRow(TDztDNItem0* Row)
{
    Row->Owner = this;
    FRows->Add(Row);
}

void TCatDztDnItemsItem::Store(TObjectStream& S)
{
    TCatDztItem::Store(S);
    S.WriteInteger(GetDnCount());
    for (int32_t i = 0; i < GetDnCount(); ++i) GetRow(i)->Store(S);
}

void TCatDztDnItemsItem::Store16(TObjectStream& S)
{
    // The older record holds threaded connections one size up as a type of their own; the
    // base writer picks that code from the row sizes and leaves the item's types as they are.
    const std::string srSymbol = GetSRSymbol();
    const int32_t conn1 = GetConn1Type();
    const int32_t conn2 = GetConn2Type();
    TCatDztItem::Store16(S);
    // Puts the three values back after the base write, so that storing in the older form does not
    // alter the item in memory. Derived Store16 methods call this first and then append their
    // rows.
    SetSRSymbol(srSymbol);
    SetConn1Type(conn1);
    SetConn2Type(conn2);
}

// This level cannot tell which kind to create, so a missing target is an error; the derived
// GetCopy makes the object before calling down.
void TCatDztDnItemsItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) throw EObjectStream("Class mismatch.");
    TCatDztItem::GetCopy(Target);
    auto& t = static_cast<TCatDztDnItemsItem&>(*Target);
    t.FRows->FreeAll();
    for (int32_t i = 0; i < FRows->Count(); ++i) {
        TStreamableObject* copy = nullptr;
        GetRow(i)->GetCopy(copy);
        // AddRow makes the target the copy's owner; otherwise the copy could still point at the
        // source item.
        t.AddRow(static_cast<TDztDNItem0*>(copy));
    }
}

void TCatDztDnItemsItem::AttachSubItems()
{
    for (int32_t i = 0; i < FRows->Count(); ++i) GetRow(i)->Owner = this;
    // A stored set never offers a size the table lacks.
    const int32_t count = std::min(FRows->Count(), 31);
    // With 5 rows the mask is 2^5 - 1 = 31, so bits 0 to 4 survive and higher ones are cleared.
    // The count is capped at 31, the number of sizes the set handling in this class covers.
    SetDnSet(TCatDztItem::GetDnSet() & static_cast<TDnSet>((uint64_t{1} << count) - 1));
}

// Empty rows go just at the end of the table. An empty row in the middle stays, because removing
// it would move the later rows to the wrong DN. The DN set is then built anew from the rows with
// data: data in rows 0 and 2 and none in row 1 gives 1 + 4 = 5.
void TCatDztDnItemsItem::Pack()
{
    TCatDztItem::Pack();
    while (FRows->Count() > 0 && GetRow(FRows->Count() - 1)->IsEmpty()) FRows->AtFree(FRows->Count() - 1);
    TDnSet set = 0;
    bool own1 = false, own2 = false;
    for (int32_t i = 0; i < FRows->Count(); ++i) {
        TDztDNItem0& row = *GetRow(i);
        // The row is packed before it is asked for data, so the answer reflects what remains after
        // packing.
        row.Pack();
        if (!row.HasData()) continue;
        if (i < 31) set |= TDnSet{1} << i;
        own1 = own1 || DztKindsOwnSize(row.ConnCode1);
        own2 = own2 || DztKindsOwnSize(row.ConnCode2);
    }
    // These results replace the earlier set and options outright. The two options decide whether
    // GetConn1SizeSet and GetConn2SizeSet look at the rows or leave the answer to the base class,
    // and one row with its own size is enough to set them.
    SetDnSet(set);
    SetOption2(coConn1SizePerDn, own1);
    SetOption2(coConn2SizePerDn, own2);
}

int32_t TCatDztDnItemsItem::GetDnCount() { return FRows->Count(); }

TDztDNItem0* TCatDztDnItemsItem::GetRow(int32_t Index) const { return static_cast<TDztDNItem0*>(FRows->At(Index)); }

// EmptyByte stands for "not found", so an index that would reach that value is reported as not
// found too, rather than being cut to a byte and naming another row.
uint8_t TCatDztDnItemsItem::IndexOfRow(const TDztDNItem0* Row) const
{
    const int32_t index = FRows->IndexOf(Row);
    return index < 0 || index >= EmptyByte ? EmptyByte : static_cast<uint8_t>(index);
}

// Makes an empty row of the item's own kind. Inserting before the end moves the later rows up one
// DN, while the stored DN set stays as it was until Pack rebuilds it. The item owns the returned
// row.
TDztDNItem0* TCatDztDnItemsItem::InsertRow(int32_t Index)
{
    TDztDNItem0* row = GetRowClass()(nullptr);
    row->Owner = this;
    if (Index >= 0 && Index < FRows->Count())
        FRows->AtInsert(Index, row);
    else
        FRows->Add(row);
    return row;
}

std::string TCatDztDnItemsItem::GetSubItemSymbol(int32_t N) const { return GetRow(N)->GetCatSymbol(); }

// Takes sizes whose row is not selectable out of the stored set. If that would leave nothing, the
// stored set is returned unchanged: from sizes 1 and 2 with size 1 not selectable, 2 remains; with
// neither selectable, both are returned.
TDnSet TCatDztDnItemsItem::GetDnSet()
{
    const TDnSet stored = TCatDztItem::GetDnSet();
    TDnSet set = stored;
    for (int32_t i = 0; i < std::min(FRows->Count(), 31); ++i)
        if (DnSetHas(set, i) && !GetRow(i)->IsSelectable()) set &= ~(TDnSet{1} << i);
    return set ? set : stored;
}

// The row's own limit wins over the item's. Dn must be below the row count, as the row is fetched
// before anything is tested.
double TCatDztDnItemsItem::GetPminAt(uint8_t Dn)
{
    const double v = GetRow(Dn)->Pmin;
    return IsEmptyReal(v) ? TCatDztItem::GetPminAt(Dn) : v;
}

double TCatDztDnItemsItem::GetPmaxAt(uint8_t Dn)
{
    const double v = GetRow(Dn)->Pmax;
    return IsEmptyReal(v) ? TCatDztItem::GetPmaxAt(Dn) : v;
}

double TCatDztDnItemsItem::GetQminAt(uint8_t Dn) { return GetRow(Dn)->GetC_Qmin(); }

double TCatDztDnItemsItem::GetQmaxAt(uint8_t Dn) { return GetRow(Dn)->GetQmax(); }

double TCatDztDnItemsItem::GetWeightAt(uint8_t Dn) { return GetRow(Dn)->Weight; }

double TCatDztDnItemsItem::GetCapacityAt(uint8_t Dn) { return GetRow(Dn)->Capacity; }

void TCatDztDnItemsItem::GetDnCatSymbol(uint8_t Dn, std::string& Text)
{
    Text = Dn < FRows->Count() ? GetRow(Dn)->GetCatSymbol() : std::string();
}

double TCatDztDnItemsItem::GetDnPrice(uint8_t Dn) { return Dn < FRows->Count() ? GetRow(Dn)->GetItemPrice() : EmptyReal; }

// Collects the connection sizes of the offered DNs; DNs that share a size set the same bit once.
// An index of 31 or more has no bit in the set and is left out.
TDnSet TCatDztDnItemsItem::GetConn1SizeSet(uint8_t A, uint8_t B)
{
    if (!HasOption2(coConn1SizePerDn)) return TCatDztItem::GetConn1SizeSet(A, B);
    const TDnSet offered = GetDnSet();
    TDnSet set = 0;
    for (int32_t i = 0; i < 31; ++i) {
        if (!DnSetHas(offered, i)) continue;
        const uint8_t size = GetConn1SizeIndex(i);
        if (size < 31) set |= TDnSet{1} << size;
    }
    return set;
}

// Lists the second sizes that go with first size A; B matters just for the base class's answer. If
// three offered DNs have the size pairs 3 and 4, 3 and 5, 4 and 6, then A = 3 gives bits 4 and 5,
// or 16 + 32 = 48.
TDnSet TCatDztDnItemsItem::GetConn2SizeSet(uint8_t A, uint8_t B)
{
    if (!HasOption2(coConn2SizePerDn)) return TCatDztItem::GetConn2SizeSet(A, B);
    const TDnSet offered = GetDnSet();
    TDnSet set = 0;
    for (int32_t i = 0; i < 31; ++i) {
        if (!DnSetHas(offered, i) || GetConn1SizeIndex(i) != A) continue;
        const uint8_t size = GetConn2SizeIndex(i);
        if (size < 31) set |= TDnSet{1} << size;
    }
    return set;
}

// N = 1 asks for the first connection, another N for the second. A row without a code leaves the
// answer to the item, and a code with a real size is returned as it is. Where the low word is the
// 0xFFFF marker, the type is kept and the connection's size filled in: 0x0064FFFF with size 25
// becomes 0x00640019.
int32_t TCatDztDnItemsItem::GetConnCode(int32_t N, uint8_t Dn)
{
    if (Dn == EmptyByte) return EmptyInt;
    // A size without its row has no code of its own.
    if (Dn >= FRows->Count()) return TCatDztItem::GetConnCode(N, Dn);
    const TDztDNItem0& row = *GetRow(Dn);
    const int32_t code = N == 1 ? row.ConnCode1 : row.ConnCode2;
    if (code == EmptyInt) return TCatDztItem::GetConnCode(N, Dn);
    if ((static_cast<uint32_t>(code) & 0xFFFFu) != kDztKindsOwnSize) return code;
    const uint16_t size = IntToWord(N == 1 ? GetConn1Size(Dn) : GetConn2Size(Dn));
    return static_cast<int32_t>((static_cast<uint32_t>(code) & 0xFFFF0000u) | size);
}

// The largest flow as DnForFlow and GetQmaxOverall see it. A kind that judges sizes by another
// flow overrides this one method and both follow.
double TCatDztDnItemsItem::RowQmax(int32_t Index) const { return GetRow(Index)->GetC_Qmax(); }

// Adds the flow range or the Kv to the base text, taking the first that applies: the flow limits
// if the item checks its flow range, a Kv range if its ends are known and differ, or a single Kv.
// Without one of these the base text stands.
void TCatDztDnItemsItem::GetDnText(uint8_t Dn, std::string& Text)
{
    TCatDztItem::GetDnText(Dn, Text);
    // Leaves before the row is fetched when the base class has no text for this size.
    if (Trim(Text).empty()) return;
    TDztDNItem0& row = *GetRow(Dn);
    int32_t label = kDztKindsMsgKvLabel;
    double low = EmptyReal;
    double high = EmptyReal;
    if (HasOption(coCheckQrange)) {
        label = kDztKindsMsgFlowLabel;
        low = row.GetC_Qmin();
        high = row.GetC_Qmax();
    } else if (!IsEmptyReal(row.GetKvmin()) && !IsEmptyReal(row.GetKvmax()) && row.GetKvmin() != row.GetKvmax()) {
        low = row.GetKvmin();
        high = row.GetKvmax();
    } else if (!IsEmptyReal(row.GetKv())) {
        low = row.GetKv();
    } else {
        return;
    }
    std::string value = RealToText(0, 3, low);
    if (!IsEmptyReal(high)) value += " .. " + RealToText(0, 3, high);
    // The same unit text serves flows and Kv values, since a Kv is itself a flow. The addition is
    // enclosed between the colour mark with the style's number and the closing mark.
    Text += "!C" + std::to_string(DM_Styles()->St_LookUpIrtemAddText.TextColor) + "¤  " + LoadStr(label) + ": " +
            value + " " + LoadStr(kDztKindsMsgFlowUnit) + "!c";
}

// Takes the highest offered row that is selectable; the rows' flows are not compared, so the table
// is expected to rise with DN. The highest offered row is remembered for the case where GetDnSet
// fell back to the stored set because no offered size is selectable.
double TCatDztDnItemsItem::GetQmaxOverall()
{
    const TDnSet offered = GetDnSet();
    int32_t lastOffered = -1;
    for (int32_t i = std::min(FRows->Count(), 31) - 1; i >= 0; --i) {
        if (!DnSetHas(offered, i)) continue;
        if (lastOffered < 0) lastOffered = i;
        if (GetRow(i)->IsSelectable()) return RowQmax(i);
    }
    return lastOffered < 0 ? EmptyReal : RowQmax(lastOffered);
}

// Picks the smallest offered size that carries Q. With largest flows of 1.3, 2.1 and 3.7, Q = 2
// gives index 1. If none is enough the last row is returned, offered or not, so a caller that must
// know whether the flow fits has to compare it again. Dn counts just when there are no rows.
uint8_t TCatDztDnItemsItem::DnForFlow(uint8_t Dn, double Q)
{
    const TDnSet offered = GetDnSet();
    for (int32_t i = 0; i < std::min(FRows->Count(), 31); ++i)
        if (DnSetHas(offered, i) && RowQmax(i) >= Q) return static_cast<uint8_t>(i);
    if (FRows->Count() == 0) return TCatDztItem::DnForFlow(Dn, Q);
    // The cap at 254 keeps the result from wrapping round in a byte or reaching 255.
    return static_cast<uint8_t>(std::min(FRows->Count() - 1, 254));
}

// Gives the offered rows the next larger standard size as their thread size. It reads the stored
// set directly, so sizes that are not selectable are converted as well. The rows must have been
// read before this is called.
void TCatDztDnItemsItem::ExpandConnTypes16()
{
    const TDnSet offered = TCatDztItem::GetDnSet();
    for (int32_t n = 1; n <= 2; ++n) {
        if (GetConnType(n) != kDztKindsOlderThread) continue;
        SetConnType(n, kDztKindsThread);
        for (int32_t i = 0; i < std::min(FRows->Count(), 31); ++i) {
            if (!DnSetHas(offered, i)) continue;
            // The largest standard size has no larger one: the row keeps the connection's own size.
            const uint32_t size = i + 1 < StandardDnCount ? static_cast<uint32_t>(StandardDn(i + 1)) : kDztKindsOwnSize;
            // Type in the high word, size in the low one: if the next standard size is 25, the
            // code is 100 * 65536 + 25 = 6553625.
            const int32_t code = static_cast<int32_t>((uint32_t{kDztKindsThread} << 16) | size);
            (n == 1 ? GetRow(i)->ConnCode1 : GetRow(i)->ConnCode2) = code;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// TCatDztKvItem

TDztRowMaker TCatDztKvItem::GetRowClassOf() { return &DztMakeRow<TDztKvDNItem>; }

TCatDztKvItem::TCatDztKvItem(TObjectStream& S, TLoad16 t) : TCatDztDnItemsItem(S, t)
{
    const int32_t count = DztRowBoundedCount(S, ReadBlockHeader(S), kDztKindsKvBytes);
    for (int32_t i = 0; i < count; ++i) {
        auto row = std::make_unique<TDztKvDNItem>();
        row->Kv = S.ReadReal48();
        // The older record holds this value in units a thousand times larger, so 1.5 is read as
        // 1500; Store16 multiplies by 0.001 on the way back.
        row->D_dPmax = ScaleValue(1000, S.ReadReal48());
        row->SetItemPrice(S.ReadReal48());
        row->SetCatSymbol(DztRowReadFixedText(S, kDztKindsSymbolBytes));
        AddRow(row.release());
    }
    ExpandConnTypes16();
    // Limit i belongs to row i + 2: row 2 gets 0.03 to 1.3 and row 14 gets 250 to 435. A shorter
    // table ends the loop early. The records carry no flow limits, so for this series they are
    // filled in on reading.
    if (GetProdSymbol() == DztZeparoSymbol)
        for (int32_t i = 0; i < static_cast<int32_t>(kDztKindsZeparoLimits.size()) && i + 2 < GetDnCount(); ++i) {
            auto& row = *GetRow(i + 2);
            row.D_Qmin = kDztKindsZeparoLimits[static_cast<size_t>(i)].Qmin;
            row.D_Qmax = kDztKindsZeparoLimits[static_cast<size_t>(i)].Qmax;
        }
    AttachSubItems();
}

// Must keep the field order and scaling of the reading constructor. The symbol is shortened to fit
// its fixed field.
void TCatDztKvItem::Store16(TObjectStream& S)
{
    TCatDztDnItemsItem::Store16(S);
    WriteBlockHeader(S, GetDnCount(), kDztKindsKvBytes);
    for (int32_t i = 0; i < GetDnCount(); ++i) {
        TDztDNItem0& row = *GetRow(i);
        S.WriteReal48(row.GetKv());
        S.WriteReal48(ScaleValue(0.001, row.D_dPmax));
        S.WriteReal48(row.GetItemPrice());
        DztRowWriteFixedText(S, MakeShortSymbol(row.GetCatSymbol()), kDztKindsSymbolBytes);
    }
}

void TCatDztKvItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatDztKvItem;
    TCatDztDnItemsItem::GetCopy(Target);
}

double TCatDztKvItem::GetKvAt(uint8_t Dn, double) { return GetRow(Dn)->GetKv(); }

// Checks that the fitting has a Kv for each size of the pipe it belongs to, and does nothing
// without a pipe. A size past the last row counts as missing: with 8 pipe sizes and 6 complete
// rows, index 6 raises the error. It stops at the first gap, so one call posts at most one such
// entry.
void TCatDztKvItem::DrawExtra(uint32_t Flags, TCustomErrorsWriter& Writer)
{
    TCatDztDnItemsItem::DrawExtra(Flags, Writer);
    TCatPipeItem* pipe = GetOwnerPipe();
    if (!pipe) return;
    for (int32_t i = 0; i < pipe->DnCount(); ++i) {
        if (i < GetDnCount() && !IsEmptyReal(GetRow(i)->GetKv())) continue;
        auto entry = std::make_unique<TErrorItem>(kDztKindsPatternIsText);
        entry->Kind = kDztKindsErrorKind;
        // The first text is the message pattern; the pipe's and the product's symbols follow as
        // its values, so their order matters.
        entry->AddText(LoadStr(kDztKindsMsgNoKv));
        entry->AddText(pipe->GetSymbol());
        entry->AddText(GetProdSymbol());
        Writer.PostEntry(std::move(entry));
        return;
    }
}

// The cast is checked, so a row of another class gives null.
TDztKvDNItem* TCatDztKvItem::GetKvRow(int32_t Index) const { return dynamic_cast<TDztKvDNItem*>(GetRow(Index)); }

// ---------------------------------------------------------------------------------------------
// TCatDztKvFQItem

TCatDztKvFQItem::TCatDztKvFQItem(TObjectStream& S) : TCatDztDnItemsItem(S, &DztMakeRow<TDztKvFQDNItem>) {}

TDztRowMaker TCatDztKvFQItem::GetRowClass() const { return &DztMakeRow<TDztKvFQDNItem>; }

void TCatDztKvFQItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatDztKvFQItem;
    TCatDztDnItemsItem::GetCopy(Target);
}

// Here the Kv depends on the flow, so Q is passed on to the row; the plain Kv kinds ignore it.
double TCatDztKvFQItem::GetKvAt(uint8_t Dn, double Q) { return GetKvFQRow(Dn)->KvAtFlow(Q); }

TDztKvFQDNItem* TCatDztKvFQItem::GetKvFQRow(int32_t Index) const { return static_cast<TDztKvFQDNItem*>(GetRow(Index)); }

// ---------------------------------------------------------------------------------------------
// TCatDztRKvItem

TCatDztRKvItem::TCatDztRKvItem() { SetOption(coRegKv, true); }

TCatDztRKvItem::TCatDztRKvItem(TObjectStream& S) : TCatDztDnItemsItem(S, &DztMakeRow<TDztDNPresetItem>) {}

// The regulation byte comes first, then the summaries, of which just the count is used, then the
// full rows. Store16 writes the same sequence.
TCatDztRKvItem::TCatDztRKvItem(TObjectStream& S, TLoad16 t) : TCatDztDnItemsItem(S, t)
{
    SetOption(coSmoothKvReg, S.ReadByte() != 0);
    const int32_t count = DztRowBoundedCount(S, DztSkipRowSummaries(S), kDztKindsSymbolBytes + 9);
    for (int32_t i = 0; i < count; ++i) AddRow(new TDztDNPresetItem(S, TLoad16{}));
    ExpandConnTypes16();
    AttachSubItems();
}

void TCatDztRKvItem::Store16(TObjectStream& S)
{
    TCatDztDnItemsItem::Store16(S);
    S.WriteByte(HasOption(coSmoothKvReg) ? 1 : 0);
    DztWriteRowSummaries(S, *this, GetDnCount(), ' ');
    for (int32_t i = 0; i < GetDnCount(); ++i) GetPresetRow(i)->Store16(S);
}

void TCatDztRKvItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatDztRKvItem;
    TCatDztDnItemsItem::GetCopy(Target);
}

TDztRowMaker TCatDztRKvItem::GetRowClass() const { return &DztMakeRow<TDztDNPresetItem>; }

TDztDNPresetItem* TCatDztRKvItem::GetPresetRow(int32_t Index) const
{
    return static_cast<TDztDNPresetItem*>(GetRow(Index));
}

double TCatDztRKvItem::GetKvminAt(uint8_t Dn) { return GetPresetRow(Dn)->GetKvmin(); }

double TCatDztRKvItem::GetKvmaxAt(uint8_t Dn) { return GetPresetRow(Dn)->GetKvmax(); }

// Presets run from open to closed, so the first selectable one gives the loss of the open valve.
// If none is selectable, the first preset is used all the same; a row without presets gives an
// empty result.
double TCatDztRKvItem::GetdPFullOpen(uint8_t Dn, uint8_t, double Q)
{
    const TDztDNPresetItem& row = *GetPresetRow(Dn);
    const int32_t n = row.GetPresetCount();
    if (n == 0) return EmptyReal;
    for (int32_t p = 0; p < n; ++p)
        if (row.GetPreset(p)->IsSelectable()) return DztLossAtKv(Q, row.GetPreset(p)->Kv);
    return DztLossAtKv(Q, row.GetPreset(0)->Kv);
}

// The counterpart of GetdPFullOpen, searching from the last preset. The row is that of the DN
// GetRegulatingDn names, which may differ from Dn; if it names none, the result is empty.
double TCatDztRKvItem::GetdPMostClosed(uint8_t Dn, uint8_t Mode, double Q, uint8_t, int32_t)
{
    const uint8_t dn = GetRegulatingDn(Dn, Mode);
    if (dn == EmptyByte) return EmptyReal;
    const TDztDNPresetItem& row = *GetPresetRow(dn);
    const int32_t n = row.GetPresetCount();
    if (n == 0) return EmptyReal;
    for (int32_t p = n - 1; p >= 0; --p)
        if (row.GetPreset(p)->IsSelectable()) return DztLossAtKv(Q, row.GetPreset(p)->Kv);
    return DztLossAtKv(Q, row.GetPreset(n - 1)->Kv);
}

// Limits the required loss to what the valve can set. With 2500 open and 40000 closed, a required
// 10000 is returned as it is, 1000 becomes 2500 and 60000 becomes 40000. The closed end is tested
// first and wins if the two ends cross.
double TCatDztRKvItem::GetdPRealised(uint8_t Dn, uint8_t Mode, double Required, double Q, uint8_t B)
{
    const double closed = GetdPMostClosed(Dn, Mode, Q, B, 0);
    if (Required >= closed) return closed;
    const double open = GetdPFullOpen(Dn, B, Q);
    return Required <= open ? open : Required;
}

// ---------------------------------------------------------------------------------------------
// TCatDztTVCyrKvItem

namespace {
constexpr int32_t kDztTVCyrType = 117;
constexpr int32_t kDztTVMixType = 78;
}  // namespace

TCatDztTVCyrKvItem::TCatDztTVCyrKvItem()
{
    SetTyp(kDztTVCyrType);
    SetOption(coRegKv, true);
}

// The three values and the Tcyr rows follow the size rows, in the order Store writes them.
TCatDztTVCyrKvItem::TCatDztTVCyrKvItem(TObjectStream& S)
    : TCatDztDnItemsItem(S, &DztMakeRow<TTVCyrDztDNItem>)
{
    Xpo = S.ReadDouble();
    TdisStart = S.ReadDouble();
    Tdis = S.ReadDouble();
    FTcyr.Load<TTcyrItem>(S);
}

TCatDztTVCyrKvItem::TCatDztTVCyrKvItem(TObjectStream& S, TLoad16 t) : TCatDztDnItemsItem(S, t) {}

void TCatDztTVCyrKvItem::Store(TObjectStream& S)
{
    TCatDztDnItemsItem::Store(S);
    S.WriteDouble(Xpo);
    S.WriteDouble(TdisStart);
    S.WriteDouble(Tdis);
    FTcyr.Store(S);
}

void TCatDztTVCyrKvItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatDztTVCyrKvItem;
    TCatDztDnItemsItem::GetCopy(Target);
    auto& t = static_cast<TCatDztTVCyrKvItem&>(*Target);
    t.Xpo = Xpo;
    t.TdisStart = TdisStart;
    t.Tdis = Tdis;
    FTcyr.CopyTo(t.FTcyr);
}

void TCatDztTVCyrKvItem::Pack()
{
    TCatDztDnItemsItem::Pack();
    FTcyr.Pack();
}

TDztRowMaker TCatDztTVCyrKvItem::GetRowClass() const { return &DztMakeRow<TTVCyrDztDNItem>; }

TTVCyrDztDNItem* TCatDztTVCyrKvItem::GetTVCyrRow(int32_t Index) const
{
    return static_cast<TTVCyrDztDNItem*>(GetRow(Index));
}

// Finds the first selectable preset from the open end, or from the closed end with FromBack. If
// coRegXp is set, the first pass also demands that the preset fit the Xp limit, and the second
// drops that demand, so a selectable preset outside the limit is still better than none. Without
// the option both passes test the same thing. Null means that no preset is selectable.
TKvPresetItem* TCatDztTVCyrKvItem::UsablePreset(const TDztDNPresetItem& Row, bool FromBack)
{
    const int32_t n = Row.GetPresetCount();
    for (const bool withinXp : {HasOption(coRegXp), false}) {
        for (int32_t k = 0; k < n; ++k) {
            // From the back, k = 0 of 4 presets is index 3 and k = 3 is index 0.
            TKvPresetItem* preset = Row.GetPreset(FromBack ? n - 1 - k : k);
            if (preset->IsSelectable() && (!withinXp || preset->FitsXpTvcyrMax())) return preset;
        }
    }
    return nullptr;
}

// The first usable preset is the most open one, so its Kv is taken as the largest; GetdPFullOpen
// uses the same preset, which keeps the two answers consistent. GetKvminAt works likewise from the
// other end.
double TCatDztTVCyrKvItem::GetKvmaxAt(uint8_t Dn)
{
    const TKvPresetItem* preset = UsablePreset(*GetTVCyrRow(Dn), false);
    return preset ? preset->Kv : EmptyReal;
}

double TCatDztTVCyrKvItem::GetKvminAt(uint8_t Dn)
{
    const TKvPresetItem* preset = UsablePreset(*GetTVCyrRow(Dn), true);
    return preset ? preset->Kv : EmptyReal;
}

double TCatDztTVCyrKvItem::GetdPFullOpen(uint8_t Dn, uint8_t, double Q)
{
    const TKvPresetItem* preset = UsablePreset(*GetTVCyrRow(Dn), false);
    return preset ? DztLossAtKv(Q, preset->Kv) : EmptyReal;
}

double TCatDztTVCyrKvItem::GetdPMostClosed(uint8_t Dn, uint8_t Mode, double Q, uint8_t, int32_t)
{
    const uint8_t dn = GetRegulatingDn(Dn, Mode);
    if (dn == EmptyByte) return EmptyReal;
    const TKvPresetItem* preset = UsablePreset(*GetTVCyrRow(dn), true);
    return preset ? DztLossAtKv(Q, preset->Kv) : EmptyReal;
}

TTcyrItem* TCatDztTVCyrKvItem::GetTcyrRow(int32_t Index) const { return static_cast<TTcyrItem*>(FTcyr.At(Index)); }

// The new row is empty and belongs to the list; Pack removes it if no value is entered.
TTcyrItem* TCatDztTVCyrKvItem::InsertTcyrRow(int32_t Index)
{
    auto* row = new TTcyrItem;
    FTcyr.Insert(Index, row);
    return row;
}

// Reads the first row and does not search, as Tcyrmax reads the last, so rows have to be kept in
// rising order when they are inserted.
double TCatDztTVCyrKvItem::Tcyrmin() const { return GetTcyrCount() ? GetTcyrRow(0)->Tcyr : EmptyReal; }

double TCatDztTVCyrKvItem::Tcyrmax() const { return GetTcyrCount() ? GetTcyrRow(GetTcyrCount() - 1)->Tcyr : EmptyReal; }

// ---------------------------------------------------------------------------------------------
// TCatDztTVMixCWUKvItem

TCatDztTVMixCWUKvItem::TCatDztTVMixCWUKvItem()
{
    SetTyp(kDztTVMixType);
    SetOption(coCheckQrange, true);
}

// Uses the row maker of the plain Kv item, then reads the values this kind adds in the order of
// Store.
TCatDztTVMixCWUKvItem::TCatDztTVMixCWUKvItem(TObjectStream& S) : TCatDztKvItem(S, GetRowClassOf())
{
    dPcwhwmax = S.ReadDouble();
    FTmix.Load<TTmixItem>(S);
}

void TCatDztTVMixCWUKvItem::Store(TObjectStream& S)
{
    TCatDztKvItem::Store(S);
    S.WriteDouble(dPcwhwmax);
    FTmix.Store(S);
}

void TCatDztTVMixCWUKvItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatDztTVMixCWUKvItem;
    TCatDztKvItem::GetCopy(Target);
    auto& t = static_cast<TCatDztTVMixCWUKvItem&>(*Target);
    t.dPcwhwmax = dPcwhwmax;
    FTmix.CopyTo(t.FTmix);
}

void TCatDztTVMixCWUKvItem::Pack()
{
    TCatDztKvItem::Pack();
    FTmix.Pack();
}

TTmixItem* TCatDztTVMixCWUKvItem::GetTmixRow(int32_t Index) const { return static_cast<TTmixItem*>(FTmix.At(Index)); }

TTmixItem* TCatDztTVMixCWUKvItem::InsertTmixRow(int32_t Index)
{
    auto* row = new TTmixItem;
    FTmix.Insert(Index, row);
    return row;
}

// Depends, as TMixmax does, on the temperature rows being in rising order, and is empty when there
// are none.
double TCatDztTVMixCWUKvItem::TMixmin() const { return GetTmixCount() ? GetTmixRow(0)->Tmix : EmptyReal; }

double TCatDztTVMixCWUKvItem::TMixmax() const { return GetTmixCount() ? GetTmixRow(GetTmixCount() - 1)->Tmix : EmptyReal; }

// ---------------------------------------------------------------------------------------------
// TCatDztFMItem

TCatDztFMItem::TCatDztFMItem()
{
    SetTyp(11);
    SetOptions(GetOptions() | coFlowmeter | coSmoothQReg | coCheckQrange);
}

TCatDztFMItem::TCatDztFMItem(TObjectStream& S) : TCatDztDnItemsItem(S, &DztMakeRow<TDztFMDNItem>)
{
    SetOption(coFlowmeter, true);
}

// A row here is a block of flow entries followed by price and symbol. The smallest has no entries,
// which is why the bound counts just a block header, a price and the symbol.
TCatDztFMItem::TCatDztFMItem(TObjectStream& S, TLoad16 t) : TCatDztDnItemsItem(S, t)
{
    // Store16 writes a byte here; its value is not used, but it must be read for the summaries to
    // start at the right place.
    S.ReadByte();
    const int32_t count = DztRowBoundedCount(S, DztSkipRowSummaries(S), 6 + kDztKindsSymbolBytes + 6);
    for (int32_t i = 0; i < count; ++i) {
        auto row = std::make_unique<TDztFMDNItem>();
        const int32_t entries = DztRowBoundedCount(S, ReadBlockHeader(S), kDztKindsFlowBytes);
        for (int32_t e = 0; e < entries; ++e) {
            // The first real of an entry is read to move on and then dropped. Entries past the
            // second are read in full as well, so that the price is found where it is expected.
            S.ReadReal48();
            const double q = S.ReadReal48();
            const double kv = S.ReadReal48();
            if (e == 0) {
                row->D_Qmin = q;
                row->Kv = kv;
            } else if (e == 1) {
                row->Qn = q;
                // The older form has no largest flow, so twice the nominal one is taken: entries
                // with flows 0.6 and 3.5 give D_Qmin 0.6, Qn 3.5 and D_Qmax 7. The Kv of the
                // second entry replaces that of the first.
                row->D_Qmax = ScaleValue(2, q);
                row->Kv = kv;
            }
        }
        row->SetItemPrice(S.ReadReal48());
        row->SetCatSymbol(DztRowReadFixedText(S, kDztKindsSymbolBytes));
        AddRow(row.release());
    }
    SetOptions((GetOptions() & ~coRegQ) | coFlowmeter | coSmoothQReg | coCheckQrange);
    ExpandConnTypes16();
    AttachSubItems();
}

// Writes two entries, smallest and nominal flow, if Qn is known, and an empty block if not. The
// flow fills both of an entry's first two reals. D_Qmax has no place in the record and is derived
// from Qn again on reading.
void TCatDztFMItem::Store16(TObjectStream& S)
{
    TCatDztDnItemsItem::Store16(S);
    S.WriteByte(1);
    DztWriteRowSummaries(S, *this, GetDnCount(), ' ');
    for (int32_t i = 0; i < GetDnCount(); ++i) {
        TDztFMDNItem& row = *GetFMRow(i);
        const bool flows = !IsEmptyReal(row.Qn);
        WriteBlockHeader(S, flows ? 2 : 0, kDztKindsFlowBytes);
        if (flows)
            for (const double q : {row.GetQmin(), row.Qn}) {
                S.WriteReal48(q);
                S.WriteReal48(q);
                S.WriteReal48(row.Kv);
            }
        S.WriteReal48(row.GetItemPrice());
        DztRowWriteFixedText(S, MakeShortSymbol(row.GetCatSymbol()), kDztKindsSymbolBytes);
    }
}

void TCatDztFMItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatDztFMItem;
    TCatDztDnItemsItem::GetCopy(Target);
}

TDztRowMaker TCatDztFMItem::GetRowClass() const { return &DztMakeRow<TDztFMDNItem>; }

double TCatDztFMItem::GetKvAt(uint8_t Dn, double) { return GetFMRow(Dn)->Kv; }

TDztFMDNItem* TCatDztFMItem::GetFMRow(int32_t Index) const { return static_cast<TDztFMDNItem*>(GetRow(Index)); }

// ---------------------------------------------------------------------------------------------
// TCatDztCompensatorItem

constexpr int32_t kDztCompensatorType = 184;

TCatDztCompensatorItem::TCatDztCompensatorItem() { SetTyp(kDztCompensatorType); }

TCatDztCompensatorItem::TCatDztCompensatorItem(TObjectStream& S)
    : TCatDztDnItemsItem(S, &DztMakeRow<TDztCompensatorDNItem>)
{
    // Set after the stored part is read, so the type is 184 whatever the record held.
    SetTyp(kDztCompensatorType);
}

// Reads five reals and the symbol per row, 51 bytes, in the order Store16 writes them; the fourth
// real is scaled by 1000 here and by 0.001 there.
TCatDztCompensatorItem::TCatDztCompensatorItem(TObjectStream& S, TLoad16 t) : TCatDztDnItemsItem(S, t)
{
    const int32_t count = DztRowBoundedCount(S, ReadBlockHeader(S), kDztKindsCompensatorBytes);
    for (int32_t i = 0; i < count; ++i) {
        auto row = std::make_unique<TDztCompensatorDNItem>();
        row->Kv = S.ReadReal48();
        row->dLplus = S.ReadReal48();
        row->dLminus = S.ReadReal48();
        row->D_dPmax = ScaleValue(1000, S.ReadReal48());
        row->SetItemPrice(S.ReadReal48());
        row->SetCatSymbol(DztRowReadFixedText(S, kDztKindsSymbolBytes));
        AddRow(row.release());
    }
    ExpandConnTypes16();
    AttachSubItems();
}

void TCatDztCompensatorItem::Store16(TObjectStream& S)
{
    TCatDztDnItemsItem::Store16(S);
    WriteBlockHeader(S, GetDnCount(), kDztKindsCompensatorBytes);
    for (int32_t i = 0; i < GetDnCount(); ++i) {
        TDztCompensatorDNItem& row = *GetCompensatorRow(i);
        S.WriteReal48(row.Kv);
        S.WriteReal48(row.dLplus);
        S.WriteReal48(row.dLminus);
        S.WriteReal48(ScaleValue(0.001, row.D_dPmax));
        S.WriteReal48(row.GetItemPrice());
        DztRowWriteFixedText(S, MakeShortSymbol(row.GetCatSymbol()), kDztKindsSymbolBytes);
    }
}

void TCatDztCompensatorItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatDztCompensatorItem;
    TCatDztDnItemsItem::GetCopy(Target);
}

TDztRowMaker TCatDztCompensatorItem::GetRowClass() const { return &DztMakeRow<TDztCompensatorDNItem>; }

double TCatDztCompensatorItem::GetKvAt(uint8_t Dn, double) { return GetCompensatorRow(Dn)->Kv; }

TDztCompensatorDNItem* TCatDztCompensatorItem::GetCompensatorRow(int32_t Index) const
{
    return static_cast<TDztCompensatorDNItem*>(GetRow(Index));
}

// ---------------------------------------------------------------------------------------------
// TCatDztPRegItem

TCatDztPRegItem::TCatDztPRegItem()
{
    SetTyp(160);
    SetOption(coCheckQrange, true);
}

TCatDztPRegItem::TCatDztPRegItem(TObjectStream& S) : TCatDztDnItemsItem(S, &DztMakeRow<TDztPRegDNItem>) {}

void TCatDztPRegItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatDztPRegItem;
    TCatDztDnItemsItem::GetCopy(Target);
}

TDztRowMaker TCatDztPRegItem::GetRowClass() const { return &DztMakeRow<TDztPRegDNItem>; }

double TCatDztPRegItem::GetKvAt(uint8_t Dn, double) { return GetPRegRow(Dn)->Kv; }

// The row's own outlet pressure limit comes first, then the item's, as with GetPminAt.
double TCatDztPRegItem::GetPoutminAt(uint8_t Dn)
{
    const double v = GetPRegRow(Dn)->Poutmin;
    return IsEmptyReal(v) ? TCatDztDnItemsItem::GetPoutminAt(Dn) : v;
}

double TCatDztPRegItem::GetPoutmaxAt(uint8_t Dn)
{
    const double v = GetPRegRow(Dn)->Poutmax;
    return IsEmptyReal(v) ? TCatDztDnItemsItem::GetPoutmaxAt(Dn) : v;
}

// Overridden together with RowQmax because the base GetQmaxAt asks the row directly and does not
// go through RowQmax. With both in place, the flow reported for a size and the one used to choose
// a size are the same QmaxHouse value, not QmaxIndustry.
double TCatDztPRegItem::GetQmaxAt(uint8_t Dn) { return GetPRegRow(Dn)->QmaxHouse(); }

double TCatDztPRegItem::RowQmax(int32_t Index) const { return GetPRegRow(Index)->QmaxHouse(); }

TDztPRegDNItem* TCatDztPRegItem::GetPRegRow(int32_t Index) const { return static_cast<TDztPRegDNItem*>(GetRow(Index)); }
