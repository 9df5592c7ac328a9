/*
 * Loads, stores, copies and empties a line item's data model; the loading constructor and Store
 * must keep the same order: base record, integer, presence flag with the optional data object,
 * symbol.
 */
#include "foundation/DatModel.h"

TCustomDatModel::TCustomDatModel(TObjectStream& S, const TDataReader& Reader) : TLinesItem(S)
{
    Value = S.ReadInteger();
    if (S.ReadBoolean()) {
        if (!Reader) throw EObjectStream("Class mismatch.");
        FData = Reader(S);
    }
    FSymbol = S.ReadStr();
}

void TCustomDatModel::Store(TObjectStream& S)
{
    TLinesItem::Store(S);
    S.WriteInteger(Value);
    S.WriteByte(FData ? 1 : 0);
    if (FData) FData->Store(S);
    S.WriteStr(FSymbol);
}

bool TCustomDatModel::IsEmpty() const
{
    return TLinesItem::IsEmpty() && Value == 0 && FSymbol.empty() && (!FData || FData->IsEmpty());
}

void TCustomDatModel::GetCopy(TStreamableObject*& Target) const
{
    TLinesItem::GetCopy(Target);
    auto& t = static_cast<TCustomDatModel&>(*Target);
    t.Value = Value;
    t.FSymbol = FSymbol;
    if (FData) {
        // The nested GetCopy may fill the existing object or put a new one in the pointer; only a
        // changed pointer is handed to FData, so nothing is freed twice.
        TStreamableObject* copy = t.FData.get();
        FData->GetCopy(copy);
        if (copy != t.FData.get()) t.FData.reset(static_cast<TLinesItem*>(copy));
    } else {
        t.FData.reset();
    }
}

void TCustomDatModel::SetHasData(bool On)
{
    if (On && !FData)
        FData = NewData();
    else if (!On)
        FData.reset();
}
