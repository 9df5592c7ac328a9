/*
 * Keeps numbered per-connection values for catalog items, one-byte types in one class and 32-bit
 * codes in another, in a shared list counted from 1. Reading past the end gives the empty value
 * and writing past it grows the list, so callers needn't resize first. A code holds the size in
 * its low 16 bits and the type in its high 16, and each half is changed by rewriting the whole
 * code. Objects stream their base part first and their own data after it, so loading and storing
 * have to keep the same order.
 */
#include "catalogs/CatConnItems.h"

#include "catalogs/Connections.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {
// A count is one byte: 255 is the largest list.
constexpr int32_t MaxConnections = 255;

// Values that don't fit 16 bits become empty instead of wrapping: 70000 would otherwise turn into
// 4464.
uint16_t ConnHalf(int32_t Value)
{
    return Value == EmptyInt || Value < 0 || Value > 0xFFFF ? EmptyWord : static_cast<uint16_t>(Value);
}
int32_t ConnHalfValue(uint32_t Half) { return Half == EmptyWord ? EmptyInt : static_cast<int32_t>(Half); }
}  // namespace

// --- the entries

template <class T>
T TConnEntries<T>::Get(int32_t Index) const
{
    return Index >= 1 && Index <= Count() ? FItems[static_cast<size_t>(Index - 1)] : FEmpty;
}

// The range is checked before growing, so a bad number leaves the list untouched. Numbers skipped
// over are filled with the empty value: Set(5, v) on two entries makes 3 and 4 empty.
template <class T>
void TConnEntries<T>::Set(int32_t Index, T Value)
{
    if (Index < 1 || Index > MaxConnections) throw EListError("Connection number out of range: " + std::to_string(Index));
    if (Index > Count()) Resize(Index);
    FItems[static_cast<size_t>(Index - 1)] = Value;
}

// Shrinking discards the entries at the end.
template <class T>
void TConnEntries<T>::Resize(int32_t NewCount)
{
    if (NewCount < 0 || NewCount > MaxConnections)
        throw EListError("Connection count out of range: " + std::to_string(NewCount));
    FItems.resize(static_cast<size_t>(NewCount), FEmpty);
    if (NewCount == 0) FItems.shrink_to_fit();
}

// Entries are collected in a local list and moved in at the end, so a stream that throws halfway
// leaves the old entries in place.
template <class T>
void TConnEntries<T>::Read(TObjectStream& S)
{
    const uint8_t n = S.ReadByte();
    std::vector<T> items;
    items.reserve(n);
    for (int32_t i = 0; i < n; ++i) {
        if constexpr (sizeof(T) == 1) items.push_back(S.ReadByte());
        else items.push_back(S.ReadInteger());
    }
    FItems = std::move(items);
}

template <class T>
void TConnEntries<T>::Write(TObjectStream& S) const
{
    // The cast loses nothing, as Set and Resize stop at 255 and Read takes its count from a byte.
    S.WriteByte(static_cast<uint8_t>(Count()));
    for (T v : FItems) {
        if constexpr (sizeof(T) == 1) S.WriteByte(v);
        else S.WriteInteger(v);
    }
}

// The method bodies are in this source file, so an entry type used elsewhere needs an
// instantiation here to link.
template class TConnEntries<uint8_t>;
template class TConnEntries<int32_t>;

// --- connection types

TConnTypesSDPPicBloCatItem::TConnTypesSDPPicBloCatItem(TObjectStream& S) : TSDPPicBloCatItem(S) { FConnTypes.Read(S); }

void TConnTypesSDPPicBloCatItem::Store(TObjectStream& S)
{
    TSDPPicBloCatItem::Store(S);
    FConnTypes.Write(S);
}

// A null Target gets a new object. A derived class passes its own object in, so Target must be of
// this class or derived from it for the cast to hold.
void TConnTypesSDPPicBloCatItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TConnTypesSDPPicBloCatItem;
    TSDPPicBloCatItem::GetCopy(Target);
    static_cast<TConnTypesSDPPicBloCatItem&>(*Target).FConnTypes = FConnTypes;
}

int32_t TConnTypesSDPPicBloCatItem::GetConnType(int32_t Index) const
{
    const uint8_t t = FConnTypes.Get(Index);
    return t == EmptyByte ? EmptyInt : t;
}

// Anything outside 0 to 254, EmptyInt included, is stored as empty.
void TConnTypesSDPPicBloCatItem::SetConnType(int32_t Index, int32_t Value)
{
    FConnTypes.Set(Index, Value >= 0 && Value < 255 ? static_cast<uint8_t>(Value) : EmptyByte);
}

// --- catalog symbol and price

TSDPPicBloCatSymbolCatItem::TSDPPicBloCatSymbolCatItem(TObjectStream& S)
    : TSDPPicBloCatItem(S), FCatSymbol(S.ReadStr()), FItemPrice(S.ReadDouble())
{
}

// The constructor reads both in its initializer list, which runs in member declaration order, so
// FCatSymbol has to stay declared before FItemPrice.
void TSDPPicBloCatSymbolCatItem::Store(TObjectStream& S)
{
    TSDPPicBloCatItem::Store(S);
    S.WriteStr(FCatSymbol);
    S.WriteDouble(FItemPrice);
}

void TSDPPicBloCatSymbolCatItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TSDPPicBloCatSymbolCatItem;
    TSDPPicBloCatItem::GetCopy(Target);
    auto& t = static_cast<TSDPPicBloCatSymbolCatItem&>(*Target);
    t.FCatSymbol = FCatSymbol;
    t.FItemPrice = FItemPrice;
}

// The price doesn't count: an item with nothing but a price is empty.
bool TSDPPicBloCatSymbolCatItem::IsEmpty() const { return TSDPPicBloCatItem::IsEmpty() && Trim(FCatSymbol).empty(); }

void TSDPPicBloCatSymbolCatItem::SetCatSymbol(const std::string& Value) { FCatSymbol = Trim(Value); }

// --- connection codes

TConnDataItemCommon::TConnDataItemCommon(TObjectStream& S) : TDatOrResObject(S) { FCodes.Read(S); }

void TConnDataItemCommon::Store(TObjectStream& S)
{
    TDatOrResObject::Store(S);
    FCodes.Write(S);
}

void TConnDataItemCommon::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TConnDataItemCommon;
    TDatOrResObject::GetCopy(Target);
    static_cast<TConnDataItemCommon&>(*Target).FCodes = FCodes;
}

// Entries that exist but hold no type and no index don't count, so a list merely resized to 3 is
// still empty.
bool TConnDataItemCommon::IsEmpty() const
{
    if (!TDatOrResObject::IsEmpty()) return false;
    for (int32_t i = 1; i <= FCodes.Count(); ++i)
        if (GetType(i) != EmptyInt || GetDnIndex(i) != EmptyInt) return false;
    return true;
}

void TConnDataItemCommon::SetCodeText(int32_t Index, const std::string& Text)
{
    SetCode(Index, ParseConnection(Text, GetPipeItem()));
}

// An unset code gives all ones, so setting one half leaves the other at 0xFFFF: SetType(1, 3) on
// it stores 0x0003FFFF.
uint32_t TConnDataItemCommon::Halves(int32_t Index) const
{
    const int32_t code = FCodes.Get(Index);
    return code == EmptyInt ? 0xFFFFFFFFu : static_cast<uint32_t>(code);
}

int32_t TConnDataItemCommon::GetSize(int32_t Index) const { return ConnHalfValue(Halves(Index) & 0xFFFF); }

// For the code 0x00030010 the type is 3 and the size 16.
int32_t TConnDataItemCommon::GetType(int32_t Index) const { return ConnHalfValue(Halves(Index) >> 16); }

// The index isn't stored but looked up from the code and the current pipe item, so it can change
// with that item.
int32_t TConnDataItemCommon::GetDnIndex(int32_t Index) const
{
    const int32_t code = FCodes.Get(Index);
    if (code == EmptyInt) return EmptyInt;
    const uint8_t dn = ConnectionDnIndex(GetPipeItem(), code);
    return dn == EmptyByte ? EmptyInt : dn;
}

void TConnDataItemCommon::SetSize(int32_t Index, int32_t Value)
{
    SetCode(Index, static_cast<int32_t>((Halves(Index) & 0xFFFF0000u) | ConnHalf(Value)));
}

// The half is widened to 32 unsigned bits before the shift; as a promoted int, a type from 0x8000
// up would run into the sign bit.
void TConnDataItemCommon::SetType(int32_t Index, int32_t Value)
{
    SetCode(Index, static_cast<int32_t>((Halves(Index) & 0xFFFFu) | (uint32_t{ConnHalf(Value)} << 16)));
}
