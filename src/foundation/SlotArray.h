#pragma once
// The item slots of a collection: an array indexed from 0 kept in blocks of at most kBlock
// slots. A full block splits in two and a block that falls under a quarter joins or evens out
// with a neighbour, so an insert or a removal in the middle shifts the slots of one block only.
// The start of each block is kept in two levels, the start of its group of blocks and its offset
// in the group, so finding the block of an index is a bisection and a change in one block adjusts
// only the rest of its group and the later group starts.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

class TObject;

class TSlotArray {
public:
    static constexpr int32_t kBlock = 512;

    TSlotArray() = default;
    TSlotArray(const TSlotArray&) = delete;
    TSlotArray& operator=(const TSlotArray&) = delete;

    int32_t Count() const { return FCount; }
    int32_t BlockCount() const { return static_cast<int32_t>(FBlocks.size()); }
    // Index from 0 to Count() - 1; not checked. Walking the indexes in order costs no search.
    TObject* operator[](int32_t i) const
    {
        const size_t b = Locate(i);
        return FBlocks[b].Slots[static_cast<size_t>(i - StartOf(b))];
    }
    void Set(int32_t i, TObject* v);

    void PushBack(TObject* v);
    // Index from 0 to Count(); the later slots move up by one.
    void Insert(int32_t i, TObject* v);
    // Removes the slot; the later ones move down by one.
    TObject* Erase(int32_t i);
    // Grows with nil slots or drops slots from the end.
    void Resize(int32_t n);
    void Clear();

    // The bisection of the sorted collections over the whole array: lo := 0, hi := Count() - 1;
    // while lo <= hi, Probe(slot at mid = lo + (hi - lo) / 2) < 0 sets lo := mid + 1, else
    // hi := mid - 1, and a 0 answers true and, when StopAtEqual, sets lo := mid. Index is lo. The
    // probes are those of a plain array, so the answer is the same for any comparison; the probe
    // must not change the array.
    template <class Probe>
    bool Bisect(bool StopAtEqual, int32_t& Index, Probe&& probe) const;
    // The same answer as Bisect for a probe that follows the order of the slots (below 0 for a
    // first run of slots, then 0, then above 0), found with fewer block look-ups: the first slot
    // of each block is bisected first, then the slots of one block. Among equal slots
    // StopAtEqual answers the one Bisect meets first.
    template <class Probe>
    bool BisectInOrder(bool StopAtEqual, int32_t& Index, Probe&& probe) const;

private:
    struct TBlock {
        std::unique_ptr<TObject*[]> Slots;
        int32_t Count = 0;
        int32_t Cap = 0;  // kBlock for every block but a lone first one, which grows by doubling

        void Grow(int32_t newCap);
    };
    static constexpr int kGroupShift = 6;

    int32_t StartOf(size_t b) const { return FGroupStart[b >> kGroupShift] + FBlockStart[b]; }
    // The block that holds index i, trying the last one used and the one after it first.
    size_t Locate(int32_t i) const;
    // The same among blocks lo..hi, the first of which starts at or before i.
    size_t LocateIn(int32_t i, size_t lo, size_t hi) const;
    // Adds d to the start of every block after b.
    void ShiftStarts(size_t b, int32_t d);
    void RebuildStarts();
    // The first index whose probe answers Threshold or more, for a probe that follows the order;
    // At is what the probe answered there (1 at Count()).
    template <class Probe>
    int32_t FirstAtLeast(int32_t Threshold, int32_t& At, Probe& probe) const;
    void Split(size_t b);
    // Block b fell under a quarter: it joins a neighbour, or the two share their slots evenly.
    void Rebalance(size_t b);

    std::vector<TBlock> FBlocks;
    std::vector<int32_t> FGroupStart;  // per group of 1 << kGroupShift blocks
    std::vector<int32_t> FBlockStart;  // per block, from the start of its group
    // The first slot of each block, so a search among blocks reads no block.
    std::vector<TObject*> FFirst;
    int32_t FCount = 0;
    mutable size_t FCursor = 0;
};

template <class Probe>
bool TSlotArray::Bisect(bool StopAtEqual, int32_t& Index, Probe&& probe) const
{
    bool found = false;
    int32_t lo = 0, hi = FCount - 1;
    size_t bl = 0;
    if (lo <= hi) {
        // bl and bh are the blocks of lo and hi; across blocks each probe finds its block
        // between them, within one block the slots are read directly.
        size_t bh = FBlocks.size() - 1;
        while (lo <= hi && bl != bh) {
            const int32_t mid = lo + (hi - lo) / 2;
            const size_t b = LocateIn(mid, bl, bh);
            const int32_t start = StartOf(b);
            const int32_t c = probe(FBlocks[b].Slots[static_cast<size_t>(mid - start)]);
            if (c < 0) {
                lo = mid + 1;
                bl = lo < start + FBlocks[b].Count ? b : b + 1;
            } else {
                hi = mid - 1;
                bh = mid > start ? b : b - (b > 0);
                if (c == 0) {
                    found = true;
                    if (StopAtEqual) lo = mid;
                }
            }
        }
        if (lo <= hi) {
            TObject* const* slots = FBlocks[bl].Slots.get();
            const int32_t start = StartOf(bl);
            while (lo <= hi) {
                const int32_t mid = lo + (hi - lo) / 2;
                const int32_t c = probe(slots[mid - start]);
                if (c < 0) {
                    lo = mid + 1;
                } else {
                    hi = mid - 1;
                    if (c == 0) {
                        found = true;
                        if (StopAtEqual) lo = mid;
                    }
                }
            }
        }
    }
    // The caller's next step is most often an insert or a removal at Index.
    if (!FBlocks.empty()) FCursor = std::min(bl, FBlocks.size() - 1);
    Index = lo;
    return found;
}

template <class Probe>
int32_t TSlotArray::FirstAtLeast(int32_t Threshold, int32_t& At, Probe& probe) const
{
    At = 1;
    const size_t n = FBlocks.size();
    if (n == 0) return 0;
    // f: the first block whose first slot answers Threshold or more.
    size_t lo = 0, f = n;
    while (lo < f) {
        const size_t mid = lo + (f - lo) / 2;
        const int32_t c = probe(FFirst[mid]);
        if (c < Threshold) {
            lo = mid + 1;
        } else {
            f = mid;
            At = c;
        }
    }
    if (f == 0) {
        FCursor = 0;
        return 0;
    }
    // The first slot of block f - 1 answers less; the answer is among its later slots or at the
    // start of block f.
    const size_t b = f - 1;
    TObject* const* slots = FBlocks[b].Slots.get();
    int32_t a = 1, e = FBlocks[b].Count;
    while (a < e) {
        const int32_t mid = a + (e - a) / 2;
        const int32_t c = probe(slots[mid]);
        if (c < Threshold) {
            a = mid + 1;
        } else {
            e = mid;
            At = c;
        }
    }
    FCursor = a < FBlocks[b].Count || f == n ? b : f;
    return StartOf(b) + a;
}

template <class Probe>
bool TSlotArray::BisectInOrder(bool StopAtEqual, int32_t& Index, Probe&& probe) const
{
    int32_t at;
    const int32_t first = FirstAtLeast(0, at, probe);
    Index = first;
    if (at != 0 || !StopAtEqual || first + 1 == FCount || probe((*this)[first + 1]) != 0) return at == 0;
    // Equal slots from first to end - 1: replay the plain bisection to the one it meets first.
    const int32_t end = FirstAtLeast(1, at, probe);
    int32_t lo = 0, hi = FCount - 1;
    for (;;) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (mid < first)
            lo = mid + 1;
        else if (mid >= end)
            hi = mid - 1;
        else {
            Index = mid;
            return true;
        }
    }
}
