#include "foundation/IntSets.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/EmptyValues.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/Streams.h"

namespace {

constexpr uint8_t kBinaryMarker = 10;  // the component stream's marker of a binary value
constexpr int32_t kRangeBytes = 36;    // range and 256 bits of one stored sub-set

bool BitOf(const TByteSet& s, int v) { return (s[static_cast<size_t>(v / 8)] >> (v % 8)) & 1; }
void SetBit(TByteSet& s, int v) { s[static_cast<size_t>(v / 8)] |= static_cast<uint8_t>(1u << (v % 8)); }
void ClearBit(TByteSet& s, int v) { s[static_cast<size_t>(v / 8)] &= static_cast<uint8_t>(~(1u << (v % 8))); }
bool NoBits(const TByteSet& s)
{
    return std::all_of(s.begin(), s.end(), [](uint8_t b) { return b == 0; });
}

// The bit of a value within the sub-set of its range.
int BitInRange(int32_t value, int32_t range)
{
    return static_cast<int>(std::llabs(static_cast<int64_t>(value) - static_cast<int64_t>(range) * 256));
}

void ReadExact(TStream& s, void* buffer, int32_t count)
{
    s.ReadBuffer(buffer, count);
}

int32_t ClampToInt32(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

// ---------------------------------------------------------------- TIntVector

TIntVector::TIntVector(uint32_t InitialCapacity, uint32_t GrowthStep)
    : FItems(InitialCapacity), FStep(std::max<uint32_t>(GrowthStep, 1))
{
}

void TIntVector::Add(int32_t Value)
{
    if (FCount == FItems.size()) FItems.resize(FItems.size() + FStep);
    FItems[FCount++] = Value;
}

void TIntVector::CheckIndex(int32_t Index) const
{
    if (static_cast<uint32_t>(Index) >= FCount) throw EListError(FmtLoadStr(2643, {ClassName()}));
}

int32_t TIntVector::GetItem(int32_t Index) const
{
    CheckIndex(Index);
    return FItems[static_cast<size_t>(Index)];
}

void TIntVector::SetItem(int32_t Index, int32_t Value)
{
    CheckIndex(Index);
    FItems[static_cast<size_t>(Index)] = Value;
}

// ---------------------------------------------------------------- TIntList

void TIntList::Error(const std::string& Message, int Data)
{
    throw EIntListError(Format(Message, {Data}));
}

int TIntList::IndexOf(int32_t Value) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i) == Value) return i;
    return -1;
}

bool TIntList::Find(int32_t Value, int& Index) const
{
    Index = IndexOf(Value);
    return Index >= 0;
}

int TIntList::Add(int32_t Value)
{
    int index = Count();
    if (Sorted) {
        index = -1;
        if (Count() > 0) {
            int found;
            if (Find(Value, found)) {
                if (Duplicates == 0) return found;
                if (Duplicates == 2) Error("Int list does not allow duplicates", 0);
                index = found;
            }
        }
    }
    void* p = reinterpret_cast<void*>(static_cast<intptr_t>(Value));
    if (index >= 0 && index <= Count() - 1) {
        Insert(index, p);
        return index;
    }
    return TList::Add(p);
}

void TIntList::Sort()
{
    TList::Sort([](void* a, void* b) {
        const auto x = static_cast<int32_t>(reinterpret_cast<intptr_t>(a));
        const auto y = static_cast<int32_t>(reinterpret_cast<intptr_t>(b));
        return x > y ? 1 : (x < y ? -1 : 0);
    });
}

void TIntList::SetSorted(bool On)
{
    if (On) Sort();
    Sorted = On;
}

// ---------------------------------------------------------------- sub-sets

void TIntSetByteSubSet::AssignTo(TIntSetByteSubSet*& Dest) const
{
    if (!Dest) Dest = new TIntSetByteSubSet;
    Dest->Bits = Bits;
    Dest->Range = Range;
}

void TIntSetByteSubSet::Include(int32_t Value)
{
    const int32_t range = Value / 256;
    if (Range == EmptyInt) Range = range;
    if (Range != range) throw EIntSetError(Format("Item value %d not in ByteSet range.", {Value}));
    SetBit(Bits, BitInRange(Value, range));
}

void TIntSetByteSubSet::Exclude(int32_t Value)
{
    const int32_t range = Value / 256;
    if (Range != range) throw EIntSetError(Format("Item value %d not in ByteSet range.", {Value}));
    ClearBit(Bits, BitInRange(Value, range));
}

bool TIntSetByteSubSet::Contains(int32_t Value) const
{
    return Range == Value / 256 && BitOf(Bits, BitInRange(Value, Range));
}

bool TIntSetByteSubSet::IsEmpty() const
{
    return NoBits(Bits);
}

TIntSetByteSubSet* IntSetSearchKey = nullptr;

void CreateIntSetSearchKey()
{
    if (!IntSetSearchKey) IntSetSearchKey = new TIntSetByteSubSet;
}

void FreeIntSetSearchKey()
{
    delete IntSetSearchKey;
    IntSetSearchKey = nullptr;
}

namespace {

// The range as an unsigned number in the order of Compare's signed ranges, kept beside each
// sub-set.
uint32_t RangeNumber(const void* Sub)
{
    return static_cast<uint32_t>(static_cast<const TIntSetByteSubSet*>(Sub)->Range) ^ 0x80000000u;
}

} // namespace

TByteSetsCollection::TByteSetsCollection()
{
    Duplicates = 0;
    OrderByNumber(RangeNumber);
}

int32_t TByteSetsCollection::Compare(const void* Key1, const void* Key2)
{
    const int32_t a = static_cast<const TIntSetByteSubSet*>(Key1)->Range;
    const int32_t b = static_cast<const TIntSetByteSubSet*>(Key2)->Range;
    return a < b ? -1 : (a > b ? 1 : 0);
}

TIntSetByteSubSet* TByteSetsCollection::FindRange(int32_t Value)
{
    TIntSetByteSubSet local;
    TIntSetByteSubSet* key = IntSetSearchKey ? IntSetSearchKey : &local;
    key->Range = Value / 256;
    int32_t index;
    return Search(key, index) ? At(index) : nullptr;
}

// ---------------------------------------------------------------- TIntSet

void TIntSet::Clear()
{
    EmptyFlag = 0;
    SubSets.reset();
    FRange1 = nullptr;
    LowBits.fill(0);
}

void TIntSet::InsertSubSet(TIntSetByteSubSet* Sub)
{
    if (!SubSets) SubSets = std::make_unique<TByteSetsCollection>();
    // A range already held (only a broken stream holds one twice) keeps the first sub-set.
    if (SubSets->Insert(Sub) < 0) delete Sub;
}

void TIntSet::AssignTo(TIntSet*& Dest) const
{
    if (!Dest)
        Dest = new TIntSet;
    else
        Dest->Clear();
    Dest->EmptyFlag = EmptyFlag;
    Dest->LowBits = LowBits;
    if (!SubSets) return;
    Dest->SubSets = std::make_unique<TByteSetsCollection>();
    for (int32_t i = 0; i < SubSets->Count(); ++i) {
        TIntSetByteSubSet* copy = nullptr;
        SubSets->At(i)->AssignTo(copy);
        Dest->SubSets->Insert(copy);
        if (copy->Range == 1) Dest->FRange1 = copy;
    }
}

void TIntSet::Include(int32_t Value)
{
    if (Contains(Value)) return;
    if (Value >= 0 && Value <= 255) {
        SetBit(LowBits, Value);
        return;
    }
    if (Value == EmptyInt) {
        EmptyFlag = 1;
        return;
    }
    if (!SubSets) SubSets = std::make_unique<TByteSetsCollection>();
    TIntSetByteSubSet* sub = SubSets->FindRange(Value);
    if (sub) {
        sub->Include(Value);
    } else {
        auto fresh = std::make_unique<TIntSetByteSubSet>();
        fresh->Include(Value);
        sub = fresh.release();
        SubSets->Insert(sub);
    }
    if (!FRange1 && sub->Range == 1) FRange1 = sub;
}

void TIntSet::Exclude(int32_t Value)
{
    if (!Contains(Value)) return;
    if (Value >= 0 && Value <= 255) {
        ClearBit(LowBits, Value);
        return;
    }
    if (Value == EmptyInt) {
        EmptyFlag = 0;
        return;
    }
    if (!SubSets) return;
    TIntSetByteSubSet* sub = SubSets->FindRange(Value);
    if (!sub) return;
    sub->Exclude(Value);
    if (FRange1 && sub->Range == 1 && sub->IsEmpty()) {
        SubSets->Free(sub);
        FRange1 = nullptr;
        if (SubSets->Count() == 0) SubSets.reset();
    }
}

bool TIntSet::Contains(int32_t Value) const
{
    if (Value >= 0 && Value <= 255) return BitOf(LowBits, Value);
    if (Value >= 256 && Value <= 511 && FRange1) return BitOf(FRange1->Bits, Value - 256);
    if (Value == EmptyInt) return EmptyFlag != 0;
    if (!SubSets) return false;
    const TIntSetByteSubSet* sub = SubSets->FindRange(Value);
    return sub && BitOf(sub->Bits, BitInRange(Value, sub->Range));
}

bool TIntSet::IsEmpty() const
{
    if (!NoBits(LowBits) || EmptyFlag) return false;
    if (SubSets)
        for (int32_t i = 0; i < SubSets->Count(); ++i)
            if (!SubSets->At(i)->IsEmpty()) return false;
    return true;
}

std::vector<int32_t> TIntSet::Members() const
{
    std::vector<int32_t> out;
    for (int v = 0; v < 256; ++v)
        if (BitOf(LowBits, v)) out.push_back(v);
    if (SubSets)
        for (int32_t i = 0; i < SubSets->Count(); ++i) {
            const TIntSetByteSubSet* sub = SubSets->At(i);
            for (int b = 0; b < 256; ++b) {
                if (!BitOf(sub->Bits, b)) continue;
                // The bit is the distance from range * 256, on the side of the range's sign.
                const int64_t base = static_cast<int64_t>(sub->Range) * 256;
                const int64_t v = sub->Range > 0 ? base + b : base - b;
                if (v >= INT32_MIN && v <= INT32_MAX && v != EmptyInt && Contains(static_cast<int32_t>(v)))
                    out.push_back(static_cast<int32_t>(v));
            }
        }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

int32_t TIntSet::LowBound() const
{
    if (!SubSets || SubSets->Count() == 0) return 0;
    return ClampToInt32(std::min<int64_t>(0, (static_cast<int64_t>(SubSets->At(0)->Range) - 1) * 256 - 1));
}

int32_t TIntSet::HighBound() const
{
    if (!SubSets || SubSets->Count() == 0) return 255;
    const int64_t last = SubSets->At(SubSets->Count() - 1)->Range;
    return ClampToInt32(std::max<int64_t>(255, (last + 1) * 256 - 1));
}

void TIntSet::AddSmallSet(const TByteSet& Set)
{
    for (size_t i = 0; i < LowBits.size(); ++i) LowBits[i] |= Set[i];
}

void TIntSet::SubtractSmallSet(const TByteSet& Set)
{
    for (size_t i = 0; i < LowBits.size(); ++i) LowBits[i] &= static_cast<uint8_t>(~Set[i]);
}

void TIntSet::WriteData(TStream& Writer) const
{
    const int32_t n = SubSets ? SubSets->Count() : 0;
    const bool shortForm = n == 0 && !EmptyFlag;
    const int32_t length = shortForm ? 32 : 37 + kRangeBytes * n;
    Writer.WriteBuffer(&kBinaryMarker, 1);
    Writer.WriteBuffer(&length, 4);
    Writer.WriteBuffer(LowBits.data(), 32);
    if (shortForm) return;
    Writer.WriteBuffer(&EmptyFlag, 1);
    Writer.WriteBuffer(&n, 4);
    for (int32_t i = 0; i < n; ++i) {
        const TIntSetByteSubSet* sub = SubSets->At(i);
        Writer.WriteBuffer(&sub->Range, 4);
        Writer.WriteBuffer(sub->Bits.data(), 32);
    }
}

void TIntSet::ReadData(TStream& Reader)
{
    uint8_t marker = 0;
    ReadExact(Reader, &marker, 1);
    if (marker != kBinaryMarker) throw EReadError(LoadStr(SInvalidPropertyValue));
    int32_t length = 0;
    ReadExact(Reader, &length, 4);
    Clear();
    ReadExact(Reader, LowBits.data(), 32);
    if (length >= 1 && length <= 32) return;
    ReadExact(Reader, &EmptyFlag, 1);
    int64_t n;
    if (length > 32) {
        int32_t stored = 0;
        ReadExact(Reader, &stored, 4);
        n = stored;
    } else {
        n = -static_cast<int64_t>(length);  // a form without the count: |L| sub-sets
    }
    if (n <= 0) return;
    // The count must fit what is left, so a broken count never allocates.
    if (n * kRangeBytes > Reader.Remaining()) throw EReadError(LoadStr(SReadError));
    SubSets = std::make_unique<TByteSetsCollection>();
    SubSets->SetCapacity(static_cast<int32_t>(n));
    for (int64_t i = 0; i < n; ++i) {
        auto sub = std::make_unique<TIntSetByteSubSet>();
        ReadExact(Reader, &sub->Range, 4);
        ReadExact(Reader, sub->Bits.data(), 32);
        InsertSubSet(sub.release());
    }
}
