#pragma once
// The item slots of a collection: an array indexed from 0 whose inserts and removals in the
// middle move at most one block's worth of slots. The slots lie in blocks of 1024 that are all
// full except the last, each a ring, so an index finds its slot directly and an insert shifts
// within one block and passes one slot along each later block.
#include <cstdint>
#include <memory>
#include <vector>

class TObject;

class TSlotArray {
public:
    static constexpr int kShift = 10;
    static constexpr int32_t kBlock = int32_t{1} << kShift;

    TSlotArray() = default;
    TSlotArray(const TSlotArray&) = delete;
    TSlotArray& operator=(const TSlotArray&) = delete;

    int32_t Count() const { return FCount; }
    // Index from 0 to Count() - 1; not checked.
    TObject*& operator[](int32_t i) { return FBlocks[static_cast<size_t>(i >> kShift)].At(i & (kBlock - 1)); }
    TObject* operator[](int32_t i) const
    {
        return FBlocks[static_cast<size_t>(i >> kShift)].At(i & (kBlock - 1));
    }

    void PushBack(TObject* v);
    // Index from 0 to Count(); the later slots move up by one.
    void Insert(int32_t i, TObject* v);
    // Removes the slot; the later ones move down by one.
    TObject* Erase(int32_t i);
    // Grows with nil slots or drops slots from the end.
    void Resize(int32_t n);
    void Clear();

private:
    struct TBlock {
        std::unique_ptr<TObject*[]> Slots;
        int32_t Cap = 0;  // a power of two; kBlock for every block but the last
        int32_t Head = 0;
        int32_t Count = 0;

        TObject*& At(int32_t off) { return Slots[static_cast<size_t>((Head + off) & (Cap - 1))]; }
        TObject* At(int32_t off) const { return Slots[static_cast<size_t>((Head + off) & (Cap - 1))]; }
        void Grow(int32_t newCap);
        void PushBack(TObject* v) { At(Count++) = v; }
        void PushFront(TObject* v);
        TObject* PopBack() { return At(--Count); }
        TObject* PopFront();
        void InsertAt(int32_t off, TObject* v);
        TObject* EraseAt(int32_t off);
    };

    // Room for one more slot at the end.
    void MakeRoom();

    std::vector<TBlock> FBlocks;
    int32_t FCount = 0;
};
