/*
 * Holds the boiler-side and installation-side connections of equipment as integer codes and
 * converts them to and from text through the connection parser and formatter. A code has the type
 * in its high word and the size in its low word, 0xFFFF marking a missing half, while EmptyInt
 * means no code at all. A single-size item keeps two codes itself; a multi-size item owns rows
 * with codes of their own. Each row added to an item points back to it through Owner, and that
 * link supplies the connection type when the row has none, so every path that adds a row must set
 * it.
 */
#include "catalogs/CatDnConnData.h"

#include <algorithm>

#include "catalogs/Connections.h"
#include "foundation/ObjStream.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

int32_t ConnCodeDn(int32_t Code)
{
    // Caught before the masking, because the low word of the empty integer would otherwise pass
    // for a size. A code of 0x00030032 gives size 50, its type 3 being masked off.
    if (Code == EmptyInt) return EmptyInt;
    const int32_t size = Code & 0xFFFF;
    return size == NoConnSize ? EmptyInt : size;
}

int32_t ConnCodeDnIndex(int32_t Code)
{
    if (Code == EmptyInt) return EmptyInt;
    const uint8_t index = ConnectionDnIndex(nullptr, Code);
    // The index arrives as a byte with its own empty value, translated here so that callers test
    // for EmptyInt alone.
    return index == EmptyByte ? EmptyInt : index;
}

std::string ConnTextWithType(int32_t Type, const std::string& Text)
{
    std::string name, completed;
    ConnectionTypeName(Type, name);
    PrefixIfDigit(name, Text, completed);
    return completed;
}

namespace {

// A half of a code takes a word: the empty integer and negative values clear it.
int32_t ConnHalfChecked(int32_t Value)
{
    // 65536 raises, since it would spill into the other half of the code. 65535 passes but is the
    // pattern of a cleared half, so it reads back as empty.
    if (Value != EmptyInt && Value >= 0x10000) throw ERangeError(LoadStr(SRangeError));
    return Value;
}

std::string ConnCodeText(int32_t Code)
{
    std::string text;
    FormatConnection(Code, nullptr, true, text);
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TCatDnConnDataItemCommon

TCatDnConnDataItemCommon::TCatDnConnDataItemCommon(TObjectStream& S)
    : TSDPPicBloCatSymbolCatItem(S), FBoilerSideCode(S.ReadInteger()), FInstallationSideCode(S.ReadInteger())
{
}

void TCatDnConnDataItemCommon::Store(TObjectStream& S)
{
    TSDPPicBloCatSymbolCatItem::Store(S);
    // The stream constructor reads the codes in its initialiser list, which runs in the order the
    // members are declared. That declaration order and these two writes must therefore stay the
    // same.
    S.WriteInteger(FBoilerSideCode);
    S.WriteInteger(FInstallationSideCode);
}

void TCatDnConnDataItemCommon::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatDnConnDataItemCommon;
    TSDPPicBloCatSymbolCatItem::GetCopy(Target);
    // The cast is unchecked: a target passed in must be of this class or derived from it.
    auto& t = static_cast<TCatDnConnDataItemCommon&>(*Target);
    t.FBoilerSideCode = FBoilerSideCode;
    t.FInstallationSideCode = FInstallationSideCode;
}

bool TCatDnConnDataItemCommon::IsEmpty() const
{
    // Only EmptyInt counts as empty; a code with 0xFFFF in both halves still makes the item
    // non-empty.
    return TSDPPicBloCatSymbolCatItem::IsEmpty() && FBoilerSideCode == EmptyInt && FInstallationSideCode == EmptyInt;
}

int32_t TCatDnConnDataItemCommon::GetConnCode(int32_t Side) const
{
    // There is no range check: any side other than csBoilerSide means the installation side, here
    // and in SetConnCode.
    return Side == csBoilerSide ? FBoilerSideCode : FInstallationSideCode;
}

void TCatDnConnDataItemCommon::SetConnCode(int32_t Side, int32_t Code)
{
    (Side == csBoilerSide ? FBoilerSideCode : FInstallationSideCode) = Code;
}

std::string TCatDnConnDataItemCommon::GetConnText(int32_t Side) const { return ConnCodeText(GetConnCode(Side)); }

void TCatDnConnDataItemCommon::SetConnText(int32_t Side, const std::string& Text)
{
    SetConnCode(Side, ParseConnection(Text, nullptr));
}

bool TCatDnConnDataItemCommon::CheckConnText(int32_t Side, const std::string& Text, bool ShowMessages) const
{
    // Judges the text as completed with the type stored for that side now; the item is not
    // changed.
    return CheckConnectionText(ConnTextWithType(GetConnType(Side), Text), nullptr, ShowMessages, false);
}

int32_t TCatDnConnDataItemCommon::GetConnType(int32_t Side) const { return ConnectionTypeOf(GetConnCode(Side)); }

TBitmap* TCatDnConnDataItemCommon::GetConnTypeGlyph(int32_t Side) const
{
    return ConnectionTypeGlyph(GetConnType(Side));
}

// ---------------------------------------------------------------------------------------------
// TCatMultiSize2ConnItemCommon

TCatMultiSize2ConnItemCommon::TCatMultiSize2ConnItemCommon(TObjectStream& S, TItemSizeReader ReadSize)
    : TConnTypesSDPPicBloCatItem(S)
{
    const int32_t count = S.ReadInteger();
    // A row takes at least its connection count byte, two lengths and two reals.
    constexpr int64_t rowBytes = 1 + 2 + 8 + 8 + 2;
    // Bounds the count by the bytes left before memory is reserved, so a damaged count cannot ask
    // for a huge list. A row needs at least 21 bytes, so with 100 bytes left a count of 4 passes
    // and 5 raises.
    if (count < 0 || count > (S.GetSize() - S.GetPosition()) / rowBytes)
        throw EReadError(LoadStr(SDataDamaged));
    FSizes.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        FSizes.push_back(ReadSize(S));
        // Set after the row is read, so a row reader cannot use GetItem yet.
        FSizes.back()->Owner = this;
    }
}

// Defined here because unique_ptr needs the complete row class to delete the rows, and the item
// class is declared before it.
TCatMultiSize2ConnItemCommon::~TCatMultiSize2ConnItemCommon() = default;

void TCatMultiSize2ConnItemCommon::Store(TObjectStream& S)
{
    TConnTypesSDPPicBloCatItem::Store(S);
    // The count comes first because the constructor needs it to read the rows. Each row writes its
    // own record, which the kind's ReadSize must match.
    S.WriteInteger(GetItemSizesCount());
    for (const auto& row : FSizes) row->Store(S);
}

void TCatMultiSize2ConnItemCommon::GetCopy(TStreamableObject*& Target) const
{
    // The kind's own GetCopy makes the target.
    TConnTypesSDPPicBloCatItem::GetCopy(Target);
    auto& t = static_cast<TCatMultiSize2ConnItemCommon&>(*Target);
    t.FSizes.clear();
    for (const auto& row : FSizes) {
        // Starting from null lets the row's GetCopy make the object, so a derived row class that
        // overrides it keeps its class in the copy.
        TStreamableObject* copy = nullptr;
        row->GetCopy(copy);
        t.FSizes.emplace_back(static_cast<TItemSize2DnConnDataCommon*>(copy));
        // The copy must point to its new item; with the source as owner it would take missing
        // types from there.
        t.FSizes.back()->Owner = &t;
    }
}

bool TCatMultiSize2ConnItemCommon::IsEmpty() const
{
    // Connection types do not count: an item that has nothing but types set is still empty.
    if (!TSDPPicBloCatItem::IsEmpty()) return false;
    for (const auto& row : FSizes)
        if (!row->IsEmpty()) return false;
    return true;
}

void TCatMultiSize2ConnItemCommon::Pack()
{
    TConnTypesSDPPicBloCatItem::Pack();
    for (const auto& row : FSizes) row->Pack();
}

TItemSize2DnConnDataCommon* TCatMultiSize2ConnItemCommon::GetItemSize(int32_t Index) const
{
    return Index >= 0 && Index < GetItemSizesCount() ? FSizes[static_cast<size_t>(Index)].get() : nullptr;
}

TItemSize2DnConnDataCommon* TCatMultiSize2ConnItemCommon::InsertItemSize(int32_t Index)
{
    std::unique_ptr<TItemSize2DnConnDataCommon> row = NewItemSize();
    // Taken before the move, which leaves row null. The pointer stays valid when the list grows,
    // since only the owning pointers move, and ends with DeleteItemSize.
    TItemSize2DnConnDataCommon* result = row.get();
    InsertItemSize(Index, std::move(row));
    return result;
}

void TCatMultiSize2ConnItemCommon::InsertItemSize(int32_t Index, std::unique_ptr<TItemSize2DnConnDataCommon> Row)
{
    Row->Owner = this;
    // Negative numbers are handled before the cast, which would turn them into huge ones and
    // append. With three rows, -1 inserts at 0 and 7 appends at 3.
    const size_t at = Index < 0 ? 0 : std::min(static_cast<size_t>(Index), FSizes.size());
    FSizes.insert(FSizes.begin() + static_cast<std::ptrdiff_t>(at), std::move(Row));
}

void TCatMultiSize2ConnItemCommon::DeleteItemSize(int32_t Index)
{
    if (Index >= 0 && Index < GetItemSizesCount()) FSizes.erase(FSizes.begin() + Index);
}

TItemSize2DnConnDataCommon* TCatMultiSize2ConnItemCommon::FindSize(const std::string& Text) const
{
    // Case is folded but blanks are not trimmed, and an empty text finds a row whose size is
    // empty.
    const std::string upper = AnsiUpperCase(Text);
    for (const auto& row : FSizes)
        if (AnsiUpperCase(row->Size) == upper) return row.get();
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// TItemSize2DnConnDataCommon

TItemSize2DnConnDataCommon::TItemSize2DnConnDataCommon(TObjectStream& S) : TConnDataItemCommon(S)
{
    Size = S.ReadStr();
    KvBoiler = S.ReadDouble();
    KvInstallation = S.ReadDouble();
    CatSymbol = S.ReadStr();
}

void TItemSize2DnConnDataCommon::Store(TObjectStream& S)
{
    TConnDataItemCommon::Store(S);
    // The stream constructor reads these fields in the same order. Removing one would make the
    // minimum row size in the item's constructor too large, and valid records could then be
    // refused.
    S.WriteStr(Size);
    S.WriteDouble(KvBoiler);
    S.WriteDouble(KvInstallation);
    S.WriteStr(CatSymbol);
}

void TItemSize2DnConnDataCommon::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TItemSize2DnConnDataCommon;
    TConnDataItemCommon::GetCopy(Target);
    auto& t = static_cast<TItemSize2DnConnDataCommon&>(*Target);
    t.Size = Size;
    t.KvBoiler = KvBoiler;
    t.KvInstallation = KvInstallation;
    t.CatSymbol = CatSymbol;
}

bool TItemSize2DnConnDataCommon::IsEmpty() const
{
    // Blank texts count as empty, while a Kv value counts as missing only when it equals
    // EmptyReal.
    return TConnDataItemCommon::IsEmpty() && Trim(Size).empty() && Trim(CatSymbol).empty() && KvBoiler == EmptyReal &&
           KvInstallation == EmptyReal;
}

int32_t TItemSize2DnConnDataCommon::GetEffConnType(int32_t Side) const
{
    const int32_t own = GetD_ConnType(Side);
    if (own != EmptyInt) return own;
    const TCatMultiSize2ConnItemCommon* item = GetItem();
    // A row that belongs to no item has no type to fall back on and stays without one.
    return item ? item->GetConnType(Side) : EmptyInt;
}

void TItemSize2DnConnDataCommon::SetD_ConnType(int32_t Side, int32_t Value) { SetType(Side, ConnHalfChecked(Value)); }

void TItemSize2DnConnDataCommon::SetD_Dn(int32_t Side, int32_t Value) { SetSize(Side, ConnHalfChecked(Value)); }

std::string TItemSize2DnConnDataCommon::GetD_ConnText(int32_t Side) const { return ConnCodeText(GetCode(Side)); }

int32_t TItemSize2DnConnDataCommon::GetEffConnCode(int32_t Side) const
{
    const int32_t code = GetCode(Side);
    // Kept unsigned so that a type of 0x8000 or more can be shifted into the top bit. With type 5
    // from the item, a row code of 0xFFFF0032 becomes 0x00050032.
    const auto type = static_cast<uint32_t>(GetEffConnType(Side) == EmptyInt ? 0xFFFF : GetEffConnType(Side));
    // EmptyInt is not made of two halves, so the test below would miss it. Type 5 gives
    // 0x0005FFFF, and no type at all gives 0xFFFFFFFF, not EmptyInt.
    if (code == EmptyInt) return static_cast<int32_t>(type << 16 | 0xFFFFu);
    if ((static_cast<uint32_t>(code) >> 16) == 0xFFFF)
        return static_cast<int32_t>(type << 16 | (static_cast<uint32_t>(code) & 0xFFFFu));
    return code;
}

std::string TItemSize2DnConnDataCommon::GetConnText(int32_t Side) const { return ConnCodeText(GetEffConnCode(Side)); }

void TItemSize2DnConnDataCommon::SetD_ConnText(int32_t Side, const std::string& Text)
{
    // The completing type may be the item's, so a bare size can be entered in a row that has no
    // type of its own.
    SetCode(Side, ParseConnection(ConnTextWithType(GetEffConnType(Side), Text), nullptr));
}

bool TItemSize2DnConnDataCommon::CheckConnText(int32_t Side, const std::string& Text, bool ShowMessages) const
{
    return CheckConnectionText(ConnTextWithType(GetEffConnType(Side), Text), nullptr, ShowMessages, false);
}

TBitmap* TItemSize2DnConnDataCommon::GetConnTypeGlyph(int32_t Side) const
{
    // Uses the effective type, so a row without its own type shows the glyph of the item's type.
    return ConnectionTypeGlyph(GetEffConnType(Side));
}
