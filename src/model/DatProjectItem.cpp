#include "model/DatProjectItem.h"

#include "catalog/CatItems.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/SysUtils.h"

TDatCustomProjectItem::TDatCustomProjectItem(TObjectStream& S) : TDatObject(S)
{
    StoredSymbolLine = S.ReadStr();
    const size_t tab = StoredSymbolLine.find('\t');
    FDisplaySymbol = tab == std::string::npos ? StoredSymbolLine : StoredSymbolLine.substr(tab + 1);
}

void TDatCustomProjectItem::Store(TObjectStream& S)
{
    TDatObject::Store(S);
    TCatItem* item = GetCatItem();
    const std::string symbol = item ? item->GetProdSymbol() : std::string();
    if (item && !FDisplaySymbol.empty() && FDisplaySymbol != symbol)
        S.WriteStr(symbol + "\t" + FDisplaySymbol);
    else
        S.WriteStr(FDisplaySymbol);
}

void TDatCustomProjectItem::StoreVersioned(TObjectStream& S)
{
    TDatObject::StoreVersioned(S);
    S.WriteStr(GetR_DisplaySymbol());
    S.WriteDouble(R_Price);
}

bool TDatCustomProjectItem::IsEmpty() const { return TDatObject::IsEmpty() && Trim(FDisplaySymbol).empty(); }

void TDatCustomProjectItem::GetCopy(TStreamableObject*& Target) const
{
    TDatObject::GetCopy(Target);
    auto& t = static_cast<TDatCustomProjectItem&>(*Target);
    t.FDisplaySymbol = FDisplaySymbol;
    t.R_Price = R_Price;
}

void TDatCustomProjectItem::SetD_DisplaySymbol(const std::string& Value)
{
    const std::string v = Trim(Value);
    if (v == FDisplaySymbol) return;
    FDisplaySymbol = v;
    SetCatItem(nullptr);
    RefreshCatItem();
    Changed();
}

void TDatCustomProjectItem::AcquireCatItem(TCatItem* Item)
{
    if (Item) Item->AddUser(this);
}

void TDatCustomProjectItem::ReleaseCatItem(TCatItem* Item)
{
    if (Item) Item->RemoveUser(this);
}

TDatProjectItem::TDatProjectItem(TObjectStream& S) : TDatCustomProjectItem(S)
{
    FTyp = S.ReadInteger();
    FState = S.ReadByte();
    FRemarks = S.ReadStr();
}

void TDatProjectItem::Store(TObjectStream& S)
{
    TDatCustomProjectItem::Store(S);
    S.WriteInteger(FTyp);
    S.WriteByte(FState);
    S.WriteStr(FRemarks);
}

void TDatProjectItem::StoreVersioned(TObjectStream& S)
{
    TDatCustomProjectItem::StoreVersioned(S);
    S.WriteInteger(GetTyp());
    S.WriteByte(IntToByte(GetState()));
    S.WriteStr(GetRemarks());
    S.WriteStr(Trim(R_CatSymbol).empty() ? GetCatSymbol() : R_CatSymbol);
}

bool TDatProjectItem::IsEmpty() const { return TDatCustomProjectItem::IsEmpty() && Trim(FRemarks).empty(); }

void TDatProjectItem::GetCopy(TStreamableObject*& Target) const
{
    TDatCustomProjectItem::GetCopy(Target);
    auto& t = static_cast<TDatProjectItem&>(*Target);
    t.FTyp = FTyp;
    t.FState = FState;
    t.FRemarks = FRemarks;
    t.R_CatSymbol = R_CatSymbol;
}

void TDatProjectItem::SetD_State(int32_t Value) { FState = IntToByte(Value); }

int32_t TDatProjectItem::GetTyp()
{
    if (FTyp == EmptyInt)
        if (TCatItem* item = GetCatItem()) FTyp = item->GetTyp();
    return FTyp;
}

// --- result side ---

TResProjectItem::TResProjectItem(TObjectStream& S) : TResObject(S)
{
    DisplaySymbol = S.ReadStr();
    ItemPrice = S.ReadDouble();
    Typ = S.ReadInteger();
    State = S.ReadByte();
    Remarks = S.ReadStr();
    CatSymbol = S.ReadStr();
}

void TResProjectItem::Store(TObjectStream& S)
{
    TResObject::Store(S);
    S.WriteStr(DisplaySymbol);
    S.WriteDouble(ItemPrice);
    S.WriteInteger(Typ);
    S.WriteByte(State);
    S.WriteStr(Remarks);
    S.WriteStr(CatSymbol);
}

void TResProjectItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TResProjectItem;
    TResObject::GetCopy(Target);
    auto& t = static_cast<TResProjectItem&>(*Target);
    t.DisplaySymbol = DisplaySymbol;
    t.ItemPrice = ItemPrice;
    t.Typ = Typ;
    t.State = State;
    t.Remarks = Remarks;
    t.CatSymbol = CatSymbol;
}

bool TResProjectItem::IsEmpty() const
{
    return Trim(DisplaySymbol).empty() && ItemPrice == EmptyReal && Trim(Remarks).empty();
}

