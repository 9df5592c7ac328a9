#include "foundation/SlotArray.h"

#include <algorithm>

void TSlotArray::TBlock::Grow(int32_t newCap)
{
    auto slots = std::make_unique<TObject*[]>(static_cast<size_t>(newCap));
    for (int32_t k = 0; k < Count; ++k) slots[static_cast<size_t>(k)] = At(k);
    Slots = std::move(slots);
    Cap = newCap;
    Head = 0;
}

void TSlotArray::TBlock::PushFront(TObject* v)
{
    Head = (Head - 1) & (Cap - 1);
    ++Count;
    At(0) = v;
}

TObject* TSlotArray::TBlock::PopFront()
{
    TObject* v = At(0);
    Head = (Head + 1) & (Cap - 1);
    --Count;
    return v;
}

void TSlotArray::TBlock::InsertAt(int32_t off, TObject* v)
{
    // The shorter side moves: the front part one step back, or the rear part one step on.
    if (off < Count / 2) {
        Head = (Head - 1) & (Cap - 1);
        for (int32_t k = 0; k < off; ++k) At(k) = At(k + 1);
    } else {
        for (int32_t k = Count; k > off; --k) At(k) = At(k - 1);
    }
    At(off) = v;
    ++Count;
}

TObject* TSlotArray::TBlock::EraseAt(int32_t off)
{
    TObject* v = At(off);
    if (off < Count / 2) {
        for (int32_t k = off; k > 0; --k) At(k) = At(k - 1);
        Head = (Head + 1) & (Cap - 1);
    } else {
        for (int32_t k = off; k < Count - 1; ++k) At(k) = At(k + 1);
    }
    --Count;
    return v;
}

void TSlotArray::MakeRoom()
{
    if (FBlocks.empty() || FBlocks.back().Count == kBlock) {
        FBlocks.emplace_back();
        FBlocks.back().Grow(4);
    } else if (FBlocks.back().Count == FBlocks.back().Cap) {
        FBlocks.back().Grow(std::min(FBlocks.back().Cap * 2, kBlock));
    }
}

void TSlotArray::PushBack(TObject* v)
{
    MakeRoom();
    FBlocks.back().PushBack(v);
    ++FCount;
}

void TSlotArray::Insert(int32_t i, TObject* v)
{
    if (i >= FCount) {
        PushBack(v);
        return;
    }
    MakeRoom();
    const size_t b = static_cast<size_t>(i >> kShift);
    // Each later block takes the last slot of the block before it.
    for (size_t j = FBlocks.size() - 1; j > b; --j) FBlocks[j].PushFront(FBlocks[j - 1].PopBack());
    FBlocks[b].InsertAt(i & (kBlock - 1), v);
    ++FCount;
}

TObject* TSlotArray::Erase(int32_t i)
{
    const size_t b = static_cast<size_t>(i >> kShift);
    TObject* v = FBlocks[b].EraseAt(i & (kBlock - 1));
    for (size_t j = b + 1; j < FBlocks.size(); ++j) FBlocks[j - 1].PushBack(FBlocks[j].PopFront());
    if (FBlocks.back().Count == 0) FBlocks.pop_back();
    --FCount;
    return v;
}

void TSlotArray::Resize(int32_t n)
{
    while (FCount < n) PushBack(nullptr);
    while (FCount > n) {
        FBlocks.back().PopBack();
        if (FBlocks.back().Count == 0) FBlocks.pop_back();
        --FCount;
    }
}

void TSlotArray::Clear()
{
    std::vector<TBlock>().swap(FBlocks);
    FCount = 0;
}
