#include "foundation/SlotArray.h"

#include <algorithm>
#include <cstring>

namespace {

void MoveSlots(TObject** to, TObject* const* from, int32_t n)
{
    if (n > 0) std::memmove(to, from, static_cast<size_t>(n) * sizeof(TObject*));
}

} // namespace

void TSlotArray::TBlock::Grow(int32_t newCap)
{
    auto slots = std::make_unique<TObject*[]>(static_cast<size_t>(newCap));
    MoveSlots(slots.get(), Slots.get(), Count);
    Slots = std::move(slots);
    Cap = newCap;
}

size_t TSlotArray::Locate(int32_t i) const
{
    const size_t n = FBlocks.size();
    size_t b = FCursor;
    if (b < n) {
        const int32_t start = StartOf(b);
        if (i >= start) {
            const int32_t end = start + FBlocks[b].Count;
            if (i < end) return b;
            if (b + 1 < n && i < end + FBlocks[b + 1].Count) return FCursor = b + 1;
        }
    }
    return FCursor = LocateIn(i, 0, n - 1);
}

size_t TSlotArray::LocateIn(int32_t i, size_t lo, size_t hi) const
{
    // The last group whose start is at or before i, then the last block of it in lo..hi.
    const size_t glo = lo >> kGroupShift, ghi = hi >> kGroupShift;
    const auto gs = FGroupStart.begin();
    const size_t g = static_cast<size_t>(std::upper_bound(gs + static_cast<ptrdiff_t>(glo) + 1,
                                                          gs + static_cast<ptrdiff_t>(ghi) + 1, i) -
                                         gs) -
                     1;
    const size_t first = std::max(lo, g << kGroupShift);
    const size_t last = std::min(hi, ((g + 1) << kGroupShift) - 1);
    const auto bs = FBlockStart.begin();
    return static_cast<size_t>(std::upper_bound(bs + static_cast<ptrdiff_t>(first) + 1,
                                                bs + static_cast<ptrdiff_t>(last) + 1, i - FGroupStart[g]) -
                               bs) -
           1;
}

void TSlotArray::Set(int32_t i, TObject* v)
{
    const size_t b = Locate(i);
    const int32_t off = i - StartOf(b);
    FBlocks[b].Slots[static_cast<size_t>(off)] = v;
    if (off == 0) FFirst[b] = v;
}

void TSlotArray::ShiftStarts(size_t b, int32_t d)
{
    const size_t n = FBlocks.size();
    const size_t groupEnd = std::min(n, ((b >> kGroupShift) + 1) << kGroupShift);
    for (size_t k = b + 1; k < groupEnd; ++k) FBlockStart[k] += d;
    for (size_t g = (b >> kGroupShift) + 1; g < FGroupStart.size(); ++g) FGroupStart[g] += d;
}

void TSlotArray::RebuildStarts()
{
    const size_t n = FBlocks.size();
    FGroupStart.resize((n + (size_t{1} << kGroupShift) - 1) >> kGroupShift);
    FBlockStart.resize(n);
    FFirst.resize(n);
    int32_t start = 0;
    for (size_t b = 0; b < n; ++b) {
        FFirst[b] = FBlocks[b].Slots[0];
        if ((b & ((size_t{1} << kGroupShift) - 1)) == 0) FGroupStart[b >> kGroupShift] = start;
        FBlockStart[b] = start - FGroupStart[b >> kGroupShift];
        start += FBlocks[b].Count;
    }
}

void TSlotArray::Split(size_t b)
{
    TBlock right;
    right.Slots = std::make_unique<TObject*[]>(static_cast<size_t>(kBlock));
    right.Cap = kBlock;
    TBlock& left = FBlocks[b];
    right.Count = left.Count / 2;
    left.Count -= right.Count;
    MoveSlots(right.Slots.get(), left.Slots.get() + left.Count, right.Count);
    FBlocks.insert(FBlocks.begin() + static_cast<ptrdiff_t>(b) + 1, std::move(right));
}

void TSlotArray::Rebalance(size_t b)
{
    const size_t l = b + 1 < FBlocks.size() ? b : b - 1;
    TBlock& left = FBlocks[l];
    TBlock& right = FBlocks[l + 1];
    const int32_t total = left.Count + right.Count;
    if (total <= kBlock / 2 + kBlock / 4) {
        if (left.Cap < total) left.Grow(kBlock);
        MoveSlots(left.Slots.get() + left.Count, right.Slots.get(), right.Count);
        left.Count = total;
        FBlocks.erase(FBlocks.begin() + static_cast<ptrdiff_t>(l) + 1);
        return;
    }
    const int32_t half = total / 2;
    if (left.Count < half) {
        const int32_t n = half - left.Count;
        MoveSlots(left.Slots.get() + left.Count, right.Slots.get(), n);
        MoveSlots(right.Slots.get(), right.Slots.get() + n, right.Count - n);
        left.Count += n;
        right.Count -= n;
    } else {
        const int32_t n = left.Count - half;
        MoveSlots(right.Slots.get() + n, right.Slots.get(), right.Count);
        MoveSlots(right.Slots.get(), left.Slots.get() + half, n);
        left.Count -= n;
        right.Count += n;
    }
}

void TSlotArray::PushBack(TObject* v)
{
    if (FBlocks.empty() || FBlocks.back().Count == kBlock) {
        TBlock block;
        block.Cap = FBlocks.empty() ? 4 : kBlock;
        block.Slots = std::make_unique<TObject*[]>(static_cast<size_t>(block.Cap));
        const size_t b = FBlocks.size();
        FBlocks.push_back(std::move(block));
        if ((b & ((size_t{1} << kGroupShift) - 1)) == 0) FGroupStart.push_back(FCount);
        FBlockStart.push_back(FCount - FGroupStart.back());
        FFirst.push_back(v);
    } else if (FBlocks.back().Count == FBlocks.back().Cap) {
        FBlocks.back().Grow(std::min(FBlocks.back().Cap * 2, kBlock));
    }
    TBlock& last = FBlocks.back();
    last.Slots[static_cast<size_t>(last.Count++)] = v;
    ++FCount;
}

void TSlotArray::Insert(int32_t i, TObject* v)
{
    if (i >= FCount) {
        PushBack(v);
        return;
    }
    size_t b = Locate(i);
    int32_t off = i - StartOf(b);
    bool split = false;
    if (FBlocks[b].Count == FBlocks[b].Cap) {
        if (FBlocks[b].Cap < kBlock) {
            FBlocks[b].Grow(std::min(FBlocks[b].Cap * 2, kBlock));
        } else {
            Split(b);
            split = true;
            if (off > FBlocks[b].Count) {
                off -= FBlocks[b].Count;
                ++b;
            }
        }
    }
    TBlock& block = FBlocks[b];
    MoveSlots(block.Slots.get() + off + 1, block.Slots.get() + off, block.Count - off);
    block.Slots[static_cast<size_t>(off)] = v;
    ++block.Count;
    if (off == 0) FFirst[b] = v;
    ++FCount;
    if (split)
        RebuildStarts();
    else
        ShiftStarts(b, 1);
}

TObject* TSlotArray::Erase(int32_t i)
{
    const size_t b = Locate(i);
    TBlock& block = FBlocks[b];
    const int32_t off = i - StartOf(b);
    TObject* v = block.Slots[static_cast<size_t>(off)];
    MoveSlots(block.Slots.get() + off, block.Slots.get() + off + 1, block.Count - off - 1);
    --block.Count;
    --FCount;
    if (off == 0 && block.Count > 0) FFirst[b] = block.Slots[0];
    if (block.Count < kBlock / 4 && FBlocks.size() > 1) {
        Rebalance(b);
        RebuildStarts();
    } else if (block.Count == 0) {
        FBlocks.clear();
        RebuildStarts();
    } else {
        ShiftStarts(b, -1);
    }
    return v;
}

void TSlotArray::Resize(int32_t n)
{
    while (FCount < n) PushBack(nullptr);
    if (FCount <= n) return;
    while (FCount > n) {
        TBlock& last = FBlocks.back();
        const int32_t drop = std::min(last.Count, FCount - n);
        last.Count -= drop;
        FCount -= drop;
        if (last.Count == 0) FBlocks.pop_back();
    }
    RebuildStarts();
}

void TSlotArray::Clear()
{
    std::vector<TBlock>().swap(FBlocks);
    std::vector<int32_t>().swap(FGroupStart);
    std::vector<int32_t>().swap(FBlockStart);
    std::vector<TObject*>().swap(FFirst);
    FCount = 0;
    FCursor = 0;
}
