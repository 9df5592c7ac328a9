/*
 * Holds a product line of orifice plates as a list of rows, one bore per plate, and works out the
 * pressure loss a plate causes in a pipe of the owning series. The rows are read from the current
 * or the older record, pruned on packing and copied with the item. Both loss questions take the
 * pipe's bore from the owner pipe and feed it with a row's bore and the flow to one formula. They
 * rely on the rows standing from the smallest bore to the largest, since the first rows are taken
 * as the tightest.
 */
#include "catalogs/DztOrifices.h"

#include <cmath>

#include "catalogs/CatDzt.h"
#include "catalogs/CatPipeItem.h"
#include "foundation/Formatting.h"
#include "foundation/ObjCollection.h"
#include "foundation/UndoBase.h"

namespace {

constexpr uint32_t kOrificeOptions = coCHSupply | coCHReturn | coDNDown | coNeedMatInfo | coInsertInRes | coDNUp;
// Leaves out coNeedMatInfo and coInsertInRes; Pack later adds coNeedMatInfo.
constexpr uint32_t kOrificeOlderOptions = coCHSupply | coCHReturn | coDNDown | coDNUp;
constexpr uint32_t kOrificeMedia = coH2OCW | coH2OHW | coH2OCyr | coGlicolEtyl | coGlicolProp;
// One Real48, the bore in mm, is the whole older row.
constexpr uint16_t kOrificeOlderRowBytes = 6;
// Smallest current row record: two empty strings, the flags, four reals of the row and the bore.
constexpr int64_t kOrificeRowMinBytes = 2 + 2 + 2 + 5 * 8;

}  // namespace

double OrificePlateLoss(double d, double D, double q)
{
    // The negative power makes a smaller bore lose more: halving d multiplies the loss by about 31
    // (2^4.95). The flow acts almost squared (0.404 * 4.95 = 2.0), so doubling q gives about four
    // times the loss. A zero q gives 0 for a positive d.
    return std::pow(d / (0.137709 * std::pow(D, 0.194) * std::pow(q, 0.404)), -4.95);
}

// ---------------------------------------------------------------------------------------------
// TOrificeItem

TOrificeItem::TOrificeItem(TObjectStream& S) : TDztDNOrPresetItem0(S) { Dins = S.ReadDouble(); }

// The bore must follow the base fields, the order in which the stream constructor reads them.
void TOrificeItem::Store(TObjectStream& S)
{
    TDztDNOrPresetItem0::Store(S);
    S.WriteDouble(Dins);
}

// A Target passed in must already be a TOrificeItem, as the cast is unchecked.
void TOrificeItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TOrificeItem;
    TDztDNOrPresetItem0::GetCopy(Target);
    static_cast<TOrificeItem&>(*Target).Dins = Dins;
}

// A bore alone is enough to keep the row from counting as empty.
bool TOrificeItem::IsEmpty() const { return TDztDNOrPresetItem0::IsEmpty() && IsEmptyReal(Dins); }

bool TOrificeItem::IsSelectable() { return TDztDNOrPresetItem0::IsSelectable() && !IsEmptyReal(Dins); }

// Dins is kept in metres, so 0.0125 reads as 12.5 here; the empty mark passes unscaled both ways.
double TOrificeItem::GetDinsmm() const { return IsEmptyReal(Dins) ? EmptyReal : Dins * 1000; }

void TOrificeItem::SetDinsmm(double Value) { Dins = IsEmptyReal(Value) ? EmptyReal : Value / 1000; }

// ---------------------------------------------------------------------------------------------
// TCatDztOrificeItem

TCatDztOrificeItem::TCatDztOrificeItem() : FRows(std::make_unique<TObjectCollection>(2))
{
    SetOptions(GetOptions() | kOrificeOptions);
    SetOptions2(GetOptions2() | kOrificeMedia);
    SetTyp(dztOrifice);
}

TCatDztOrificeItem::TCatDztOrificeItem(TObjectStream& S) : TCatDztItem(S)
{
    const int32_t count = S.ReadInteger();
    // The bounded count only sizes the collection; the loop still runs to the stored count.
    FRows = std::make_unique<TObjectCollection>(DztRowBoundedCount(S, count, kOrificeRowMinBytes));
    for (int32_t i = 0; i < count; ++i) {
        auto* row = new TOrificeItem(S);
        row->Owner = this;
        FRows->Add(row);
    }
    // Set after the base has loaded, so the class decides the type whatever the record held.
    SetTyp(dztOrifice);
}

TCatDztOrificeItem::TCatDztOrificeItem(TObjectStream& S, TLoad16 t)
    : TCatDztItem(S, t), FRows(std::make_unique<TObjectCollection>(2))
{
    const int32_t count = DztRowBoundedCount(S, ReadBlockHeader(S), kOrificeOlderRowBytes);
    for (int32_t i = 0; i < count; ++i) {
        auto* row = new TOrificeItem;
        row->SetDinsmm(S.ReadReal48());
        row->Owner = this;
        FRows->Add(row);
    }
    SetOptions(GetOptions() | kOrificeOlderOptions);
    SetOptions2(GetOptions2() | kOrificeMedia);
    SetTyp(dztOrifice);
}

TCatDztOrificeItem::~TCatDztOrificeItem() = default;

void TCatDztOrificeItem::Store(TObjectStream& S)
{
    TCatDztItem::Store(S);
    S.WriteInteger(FRows->Count());
    for (int32_t i = 0; i < FRows->Count(); ++i) GetOrificeRow(i)->Store(S);
}

// Only the bores go out, in mm; nothing else of a row survives a round trip through this form.
void TCatDztOrificeItem::Store16(TObjectStream& S)
{
    TCatDztItem::Store16(S);
    WriteBlockHeader(S, FRows->Count(), kOrificeOlderRowBytes);
    for (int32_t i = 0; i < FRows->Count(); ++i) S.WriteReal48(GetOrificeRow(i)->GetDinsmm());
}

// The target's own rows are freed first, so Target must not be this item. Each row is cloned from
// a null pointer to get a fresh object, and PutOrificeRow then sets its owner to the target.
void TCatDztOrificeItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatDztOrificeItem;
    TCatDztItem::GetCopy(Target);
    auto& t = static_cast<TCatDztOrificeItem&>(*Target);
    t.FRows->FreeAll();
    for (int32_t i = 0; i < FRows->Count(); ++i) {
        TStreamableObject* copy = nullptr;
        GetOrificeRow(i)->GetCopy(copy);
        t.PutOrificeRow(t.FRows->Count(), static_cast<TOrificeItem*>(copy));
    }
}

void TCatDztOrificeItem::Pack()
{
    TCatDztItem::Pack();
    SetOptions(GetOptions() | coCHSupplyOrReturn | coNeedMatInfo);
    SetTyp(dztOrifice);
    // Runs backwards so that a removal does not shift rows still to be checked. Rows without data
    // go wherever they stand, which renumbers those after them.
    for (int32_t i = FRows->Count() - 1; i >= 0; --i)
        if (!GetOrificeRow(i)->HasData()) FRows->AtFree(i);
}

int32_t TCatDztOrificeItem::GetDnCount() { return FRows->Count(); }

TOrificeItem* TCatDztOrificeItem::GetOrificeRow(int32_t Index) const
{
    return static_cast<TOrificeItem*>(FRows->At(Index));
}

// The list takes over Row. An Index below zero or past the end appends, which GetCopy uses to keep
// the order.
void TCatDztOrificeItem::PutOrificeRow(int32_t Index, TOrificeItem* Row)
{
    Row->Owner = this;
    if (Index < 0 || Index >= FRows->Count())
        FRows->Add(Row);
    else
        FRows->AtInsert(Index, Row);
}

void TCatDztOrificeItem::DeleteOrificeRow(int32_t Index)
{
    if (Index >= 0 && Index < FRows->Count()) FRows->AtFree(Index);
}

// Dn counts plates here and in GetDnPrice, matching GetDnCount; in the loss methods it is a size
// of the owner pipe.
void TCatDztOrificeItem::GetDnCatSymbol(uint8_t Dn, std::string& Text)
{
    Text = Dn < FRows->Count() ? GetOrificeRow(Dn)->GetCatSymbol() : std::string();
}

double TCatDztOrificeItem::GetDnPrice(uint8_t Dn)
{
    return Dn < FRows->Count() ? GetOrificeRow(Dn)->GetItemPrice() : EmptyReal;
}

// Empty without an owner pipe or when Dn is not one of its sizes; the loss methods then answer
// empty too.
double TCatDztOrificeItem::PipeBore(uint8_t Dn) const
{
    const TCatPipeItem* pipe = GetOwnerPipe();
    if (!pipe || !pipe->IsDnIndex(Dn)) return EmptyReal;
    return pipe->DinsOf(Dn);
}

double TCatDztOrificeItem::GetdPMostClosed(uint8_t Dn, uint8_t, double Q, uint8_t, int32_t)
{
    const double D = PipeBore(Dn);
    if (IsEmptyReal(D) || FRows->Count() == 0) return EmptyReal;
    // Row 0 stands in when no row is selectable.
    TOrificeItem* plate = GetOrificeRow(0);
    for (int32_t i = 0; i < FRows->Count(); ++i)
        if (GetOrificeRow(i)->IsSelectable()) {
            plate = GetOrificeRow(i);
            break;
        }
    return OrificePlateLoss(plate->Dins, D, Q);
}

double TCatDztOrificeItem::GetdPRealised(uint8_t Dn, uint8_t, double Required, double Q, uint8_t)
{
    const double D = PipeBore(Dn);
    if (IsEmptyReal(D) || FRows->Count() == 0) return EmptyReal;
    double loss = 0;
    // Goes from the widest plate to the tightest and stops at the first that loses at least
    // Required. With losses of 40, 12 and 5 from first row to last and 10 required, it tries 5,
    // then 12, and answers 12. With 50 required it runs out of rows and answers 40, so the result
    // can fall short of Required.
    for (int32_t i = FRows->Count() - 1; i >= 0; --i) {
        const double d = GetOrificeRow(i)->Dins;
        // A plate no narrower than the pipe counts as no restriction; the formula alone would
        // still give it a loss.
        loss = D > d ? OrificePlateLoss(d, D, Q) : 0;
        if (loss >= Required) break;
    }
    return loss;
}
