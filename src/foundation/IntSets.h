#pragma once
// Containers of 32-bit integers: a vector with a fixed growth step, a list on the pointer list
// with an optional duplicate check, and a set of integers of any range.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/SortedColl.h"
#include "platform/rtl/Classes.h"

class TStream;

HV_DECLARE_EXCEPTION(EIntListError, EListError)
HV_DECLARE_EXCEPTION(EIntSetError, Exception)

// 256 bits: member v is bit v mod 8 of byte v div 8.
using TByteSet = std::array<uint8_t, 32>;

class TIntVector : public TObject {
public:
    TIntVector(uint32_t InitialCapacity, uint32_t GrowthStep);

    void Add(int32_t Value);
    // An index at or above the count (negative ones too) raises EListError 2643.
    int32_t GetItem(int32_t Index) const;
    void SetItem(int32_t Index, int32_t Value);
    int32_t Count() const { return static_cast<int32_t>(FCount); }
    uint32_t Capacity() const { return static_cast<uint32_t>(FItems.size()); }

private:
    void CheckIndex(int32_t Index) const;

    std::vector<int32_t> FItems;  // size() is the capacity
    uint32_t FStep;
    uint32_t FCount = 0;
};

class TIntList : public TList {
public:
    uint8_t Sorted = 0;
    uint8_t Duplicates = 0;  // 0 ignore, 1 accept, 2 error

    // Appends, or with Sorted on puts the value before an equal one; see the duplicates mode.
    // Answers where the value stands.
    int Add(int32_t Value);
    int IndexOf(int32_t Value) const;
    bool Find(int32_t Value, int& Index) const;
    void Sort();
    void SetSorted(bool On);
    int32_t GetItem(int Index) const { return static_cast<int32_t>(reinterpret_cast<intptr_t>(Get(Index))); }
    [[noreturn]] static void Error(const std::string& Message, int Data);
};

// 256 members of one range: value v belongs to range v div 256 (truncated) at bit
// |v - range * 256|.
class TIntSetByteSubSet : public TObject {
public:
    TByteSet Bits{};
    int32_t Range = static_cast<int32_t>(0x80000001u);  // unset until the first value

    void AssignTo(TIntSetByteSubSet*& Dest) const;
    // A value of another range raises EIntSetError.
    void Include(int32_t Value);
    void Exclude(int32_t Value);
    bool Contains(int32_t Value) const;
    bool IsEmpty() const;
};

// The sub-sets by range, without duplicates; owns them.
class TByteSetsCollection : public TCustomSortedCollection {
public:
    TByteSetsCollection();
    int32_t Compare(const void* Key1, const void* Key2) override;
    TIntSetByteSubSet* FindRange(int32_t Value);
    TIntSetByteSubSet* At(int32_t Index) const { return static_cast<TIntSetByteSubSet*>(Get(Index)); }
};

// The shared search key of range look-ups.
extern TIntSetByteSubSet* IntSetSearchKey;
void CreateIntSetSearchKey();
void FreeIntSetSearchKey();

class TIntSet : public TObject {
public:
    TIntSet() = default;
    explicit TIntSet(const TByteSet& Low) : LowBits(Low) {}
    ~TIntSet() override { Clear(); }
    TIntSet(const TIntSet&) = delete;
    TIntSet& operator=(const TIntSet&) = delete;

    uint8_t EmptyFlag = 0;  // the empty integer is a member
    TByteSet LowBits{};
    std::unique_ptr<TByteSetsCollection> SubSets;

    void Clear();
    // Clears Dest (creating it when none) and makes it a copy of this set.
    void AssignTo(TIntSet*& Dest) const;
    void Include(int32_t Value);
    void Exclude(int32_t Value);
    bool Contains(int32_t Value) const;
    bool IsEmpty() const;
    // The members but the empty integer, ascending; as many steps as members, whatever their spread.
    std::vector<int32_t> Members() const;
    // Bounds that enclose every member but the empty integer.
    int32_t LowBound() const;
    int32_t HighBound() const;
    void AddSmallSet(const TByteSet& Set);
    void SubtractSmallSet(const TByteSet& Set);

    // The binary property value: the binary marker, the length, the low bits and, in the long
    // form, the empty flag and the sub-sets. A value that does not fit its stream raises
    // EReadError.
    void ReadData(TStream& Reader);
    void WriteData(TStream& Writer) const;

    // The bits of the range-1 sub-set, or none.
    const TIntSetByteSubSet* Range1Cache() const { return FRange1; }

private:
    void InsertSubSet(TIntSetByteSubSet* Sub);

    TIntSetByteSubSet* FRange1 = nullptr;
};
