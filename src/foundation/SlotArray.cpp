#include "foundation/SlotArray.h"

#include <algorithm>
#include <cstring>

namespace {

template <class T>
void MoveSlots(T* to, const T* from, int32_t n)
{
    if (n > 0) std::memmove(to, from, static_cast<size_t>(n) * sizeof(T));
}

} // namespace

TSlotArray::TBlock::TBlock(int32_t cap, bool keyed)
    : Slots(std::make_unique<TObject*[]>(static_cast<size_t>(cap))),
      Keys(keyed ? std::make_unique<uint32_t[]>(static_cast<size_t>(cap)) : nullptr),
      Sub(std::make_unique<TObject*[]>(static_cast<size_t>((cap + kSubStride - 1) >> kSubShift))), Cap(cap)
{
}

void TSlotArray::TBlock::Grow(int32_t newCap)
{
    TBlock grown(newCap, Keys != nullptr);
    grown.MoveFrom(0, *this, 0, Count);
    Slots = std::move(grown.Slots);
    Keys = std::move(grown.Keys);
    Sub = std::move(grown.Sub);
    Cap = newCap;
    RefreshSub(0);
}

void TSlotArray::TBlock::MoveFrom(int32_t to, const TBlock& src, int32_t from, int32_t n)
{
    MoveSlots(Slots.get() + to, src.Slots.get() + from, n);
    if (Keys) MoveSlots(Keys.get() + to, src.Keys.get() + from, n);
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
    Put(b, i - StartOf(b), v);
}

void TSlotArray::Put(size_t b, int32_t off, TObject* v)
{
    TBlock& block = FBlocks[b];
    block.Slots[static_cast<size_t>(off)] = v;
    if (FKeyOf) block.Keys[static_cast<size_t>(off)] = KeyFor(v);
    if ((off & (kSubStride - 1)) == 0) block.Sub[static_cast<size_t>(off >> kSubShift)] = v;
    if (off == 0) RefreshFirst(b);
}

void TSlotArray::RefreshFirst(size_t b)
{
    FFirst[b] = FBlocks[b].Slots[0];
    if (FKeyOf) FFirstKey[b] = FBlocks[b].Keys[0];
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
    FFirstKey.resize(FKeyOf ? n : 0);
    int32_t start = 0;
    for (size_t b = 0; b < n; ++b) {
        RefreshFirst(b);
        if ((b & ((size_t{1} << kGroupShift) - 1)) == 0) FGroupStart[b >> kGroupShift] = start;
        FBlockStart[b] = start - FGroupStart[b >> kGroupShift];
        start += FBlocks[b].Count;
    }
}

void TSlotArray::Split(size_t b)
{
    TBlock right(kBlock, FKeyOf != nullptr);
    TBlock& left = FBlocks[b];
    right.Count = left.Count / 2;
    left.Count -= right.Count;
    right.MoveFrom(0, left, left.Count, right.Count);
    right.RefreshSub(0);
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
        left.MoveFrom(left.Count, right, 0, right.Count);
        left.Count = total;
        left.RefreshSub(0);
        FBlocks.erase(FBlocks.begin() + static_cast<ptrdiff_t>(l) + 1);
        return;
    }
    const int32_t half = total / 2;
    if (left.Count < half) {
        const int32_t n = half - left.Count;
        left.MoveFrom(left.Count, right, 0, n);
        right.MoveFrom(0, right, n, right.Count - n);
        left.Count += n;
        right.Count -= n;
    } else {
        const int32_t n = left.Count - half;
        right.MoveFrom(n, right, 0, right.Count);
        right.MoveFrom(0, left, half, n);
        left.Count -= n;
        right.Count += n;
    }
    left.RefreshSub(0);
    right.RefreshSub(0);
}

void TSlotArray::PushBack(TObject* v)
{
    if (FBlocks.empty() || FBlocks.back().Count == kBlock) {
        const size_t b = FBlocks.size();
        FBlocks.emplace_back(FBlocks.empty() ? 4 : kBlock, FKeyOf != nullptr);
        if ((b & ((size_t{1} << kGroupShift) - 1)) == 0) FGroupStart.push_back(FCount);
        FBlockStart.push_back(FCount - FGroupStart.back());
        FFirst.push_back(v);
        if (FKeyOf) FFirstKey.push_back(0);
    } else if (FBlocks.back().Count == FBlocks.back().Cap) {
        FBlocks.back().Grow(std::min(FBlocks.back().Cap * 2, kBlock));
    }
    Put(FBlocks.size() - 1, FBlocks.back().Count++, v);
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
    block.MoveFrom(off + 1, block, off, block.Count - off);
    ++block.Count;
    Put(b, off, v);
    block.RefreshSub(off);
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
    block.MoveFrom(off, block, off + 1, block.Count - off - 1);
    --block.Count;
    --FCount;
    block.RefreshSub(off);
    if (off == 0 && block.Count > 0) RefreshFirst(b);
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
    std::vector<uint32_t>().swap(FFirstKey);
    FCount = 0;
    FCursor = 0;
}

void TSlotArray::KeepKeys(TKeyOf keyOf)
{
    FKeyOf = keyOf;
    for (TBlock& block : FBlocks) {
        block.Keys = std::make_unique<uint32_t[]>(static_cast<size_t>(block.Cap));
        for (int32_t i = 0; i < block.Count; ++i) block.Keys[static_cast<size_t>(i)] = KeyFor(block.Slots[static_cast<size_t>(i)]);
    }
    RebuildStarts();
}

bool TSlotArray::BisectKey(uint32_t Key, bool StopAtEqual, int32_t& Index) const
{
    auto compare = [Key](uint32_t k) { return k < Key ? -1 : (k > Key ? 1 : 0); };
    return BisectBlocksFirst(
        StopAtEqual, Index, [&](size_t b) { return compare(FFirstKey[b]); }, nullptr,
        [&](size_t b, int32_t off) { return compare(FBlocks[b].Keys[static_cast<size_t>(off)]); },
        [](size_t) {},  // the first keys lie in one small array
        nullptr,
        [&](size_t b, int32_t lo, int32_t hi) {
            // Keys are read without a load before them, so the step after the next one starts too.
            const uint32_t* keys = FBlocks[b].Keys.get();
            const int32_t off = ProbedOffset(b, lo, hi);
            if (off < 0) return;
            __builtin_prefetch(keys + off);
            for (const int32_t next : {ProbedOffset(b, lo, off - 1), ProbedOffset(b, off + 1, hi)})
                if (next >= 0) __builtin_prefetch(keys + next);
        });
}
