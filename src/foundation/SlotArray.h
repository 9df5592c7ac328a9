#pragma once
// The item slots of a collection: an array indexed from 0 kept in blocks of at most kBlock
// slots. A full block splits in two and a block that falls under a quarter joins or evens out
// with a neighbour, so an insert or a removal in the middle shifts the slots of one block only.
// The start of each block is kept in two levels, the start of its group of blocks and its offset
// in the group, so finding the block of an index is a bisection and a change in one block adjusts
// only the rest of its group and the later group starts. Each block also keeps every
// kSubStride-th slot in a small array of its own, so an ordered search reads a few lines of a
// block, not one per probe. An array may keep a 32-bit number key beside each slot, so an
// ordered search by that number reads no item.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

class TObject;

class TSlotArray {
public:
    static constexpr int32_t kBlock = 512;
    // The number key of a slot's item; nil slots have key 0.
    using TKeyOf = uint32_t (*)(const void* Item);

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

    // From now on keeps keyOf of every slot beside it, the present slots included.
    void KeepKeys(TKeyOf keyOf);
    bool KeepsKeys() const { return FKeyOf != nullptr; }

    // The bisection of the sorted collections over the whole array: lo := 0, hi := Count() - 1;
    // while lo <= hi, Probe(slot at mid = lo + (hi - lo) / 2) < 0 sets lo := mid + 1, else
    // hi := mid - 1, and a 0 answers true and, when StopAtEqual, sets lo := mid. Index is lo. The
    // probes are those of a plain array, so the answer is the same for any comparison; the probe
    // must not change the array.
    template <class Probe>
    bool Bisect(bool StopAtEqual, int32_t& Index, Probe&& probe) const;
    // The same answer as Bisect for a probe that follows the order of the slots (below 0 for a
    // first run of slots, then 0, then above 0), found with fewer block look-ups: the first slot
    // of each block is bisected first, then every kSubStride-th slot of one block, then the
    // slots between two of those. Among equal slots
    // StopAtEqual answers the one Bisect meets first.
    template <class Probe>
    bool BisectInOrder(bool StopAtEqual, int32_t& Index, Probe&& probe) const;
    // BisectInOrder for the probe that compares the kept key of a slot with Key as unsigned
    // numbers; only for an array that keeps keys.
    bool BisectKey(uint32_t Key, bool StopAtEqual, int32_t& Index) const;

private:
    // One step of a bisection: the answer c of slot mid narrows [lo, hi].
    static void BisectStep(int32_t c, int32_t mid, bool StopAtEqual, int32_t& lo, int32_t& hi, bool& found)
    {
        if (c < 0) {
            lo = mid + 1;
            return;
        }
        hi = mid - 1;
        if (c == 0) {
            found = true;
            if (StopAtEqual) lo = mid;
        }
    }
    static constexpr int kSubShift = 4;
    static constexpr int32_t kSubStride = 1 << kSubShift;
    struct TBlock {
        std::unique_ptr<TObject*[]> Slots;
        std::unique_ptr<uint32_t[]> Keys;  // only while the array keeps keys
        // Slot k * kSubStride for each k below SubCount().
        std::unique_ptr<TObject*[]> Sub;
        int32_t Count = 0;
        int32_t Cap = 0;  // kBlock for every block but a lone first one, which grows by doubling

        TBlock() = default;
        TBlock(int32_t cap, bool keyed);
        void Grow(int32_t newCap);
        // Moves n slots (and their keys) from slot from of block src to slot to of this one.
        void MoveFrom(int32_t to, const TBlock& src, int32_t from, int32_t n);
        int32_t SubCount() const { return (Count + kSubStride - 1) >> kSubShift; }
        // Takes the kept slots again from slot from on.
        void RefreshSub(int32_t from)
        {
            for (int32_t k = from >> kSubShift, n = SubCount(); k < n; ++k)
                Sub[static_cast<size_t>(k)] = Slots[static_cast<size_t>(k) << kSubShift];
        }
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
    void Split(size_t b);
    // Block b fell under a quarter: it joins a neighbour, or the two share their slots evenly.
    void Rebalance(size_t b);
    uint32_t KeyFor(TObject* v) const { return v ? FKeyOf(v) : 0; }
    // Slot off of block b becomes v.
    void Put(size_t b, int32_t off, TObject* v);
    void RefreshFirst(size_t b);
    // The offset a bisection of lo..hi in block b probes first, or -1 when it is not one the
    // ordered search reads (the block's first slot is known from the fences).
    int32_t ProbedOffset(size_t b, int32_t lo, int32_t hi) const
    {
        const int32_t mid = lo + (hi - lo) / 2;
        return lo <= hi && mid > 0 && mid < FBlocks[b].Count ? mid : -1;
    }
    // The ordered search with probes first(b) of the first slot of block b and at(b, off) of a
    // slot; hintFirst(b) is told of the slots the next step may probe, so their reads start while
    // this step's probe waits for its own. With sub(b, k), the probe of kept slot k of block b,
    // hintSub(b, k) and hint(b, off) are told of every kept slot and every slot the search may
    // read in the block; without (nullptr) hint(b, lo, hi) is told of the two ranges of offsets
    // the next step may bisect.
    template <class First, class Sub, class At, class HintFirst, class HintSub, class Hint>
    bool BisectBlocksFirst(bool StopAtEqual, int32_t& Index, First&& first, Sub&& sub, At&& at,
                           HintFirst&& hintFirst, HintSub&& hintSub, Hint&& hint) const;

    std::vector<TBlock> FBlocks;
    std::vector<int32_t> FGroupStart;  // per group of 1 << kGroupShift blocks
    std::vector<int32_t> FBlockStart;  // per block, from the start of its group
    // The first slot of each block, so a search among blocks reads no block.
    std::vector<TObject*> FFirst;
    std::vector<uint32_t> FFirstKey;  // the key of each first slot, while keys are kept
    TKeyOf FKeyOf = nullptr;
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
            BisectStep(c, mid, StopAtEqual, lo, hi, found);
            if (c < 0) bl = lo < start + FBlocks[b].Count ? b : b + 1;
            else bh = mid > start ? b : b - (b > 0);
        }
        if (lo <= hi) {
            TObject* const* slots = FBlocks[bl].Slots.get();
            const int32_t start = StartOf(bl);
            while (lo <= hi) {
                const int32_t mid = lo + (hi - lo) / 2;
                BisectStep(probe(slots[mid - start]), mid, StopAtEqual, lo, hi, found);
            }
        }
    }
    // The caller's next step is most often an insert or a removal at Index.
    if (!FBlocks.empty()) FCursor = std::min(bl, FBlocks.size() - 1);
    Index = lo;
    return found;
}

template <class Probe>
bool TSlotArray::BisectInOrder(bool StopAtEqual, int32_t& Index, Probe&& probe) const
{
    return BisectBlocksFirst(
        StopAtEqual, Index, [&](size_t b) { return probe(FFirst[b]); },
        [&](size_t b, int32_t k) { return probe(FBlocks[b].Sub[static_cast<size_t>(k)]); },
        [&](size_t b, int32_t off) { return probe(FBlocks[b].Slots[static_cast<size_t>(off)]); },
        [&](size_t b) { __builtin_prefetch(FFirst[b]); },
        [&](size_t b, int32_t k) { __builtin_prefetch(FBlocks[b].Sub[static_cast<size_t>(k)]); },
        [&](size_t b, int32_t off) { __builtin_prefetch(FBlocks[b].Slots[static_cast<size_t>(off)]); });
}

template <class First, class Sub, class At, class HintFirst, class HintSub, class Hint>
bool TSlotArray::BisectBlocksFirst(bool StopAtEqual, int32_t& Index, First&& first, Sub&& sub, At&& at,
                                   HintFirst&& hintFirst, HintSub&& hintSub, Hint&& hint) const
{
    // f: the first block whose first slot answers 0 or more, cf what it answered.
    const size_t n = FBlocks.size();
    size_t f = n;
    int32_t cf = 1;
    for (size_t lo = 0; lo < f;) {
        const size_t mid = lo + (f - lo) / 2;
        if (mid > lo) hintFirst(lo + (mid - lo) / 2);
        if (mid + 1 < f) hintFirst(mid + 1 + (f - mid - 1) / 2);
        const int32_t c = first(mid);
        if (c < 0) {
            lo = mid + 1;
        } else {
            f = mid;
            cf = c;
        }
    }
    // The order implies the answer for the slots up to the first of block f - 1 (below 0) and,
    // when cf is above 0, for those of block f on; only the other slots are probed, so the
    // bisection takes the path it takes over the whole array.
    int32_t inStart = f > 0 ? StartOf(f - 1) : 0;
    int32_t fStart = f < n ? StartOf(f) : FCount;
    const size_t in = f - 1;  // the block probed slot by slot
    int32_t inOff = 0;        // the offset of inStart in it
    constexpr bool kSubs = !std::is_null_pointer_v<std::remove_cvref_t<Sub>>;
    if constexpr (kSubs) {
        if (f > 0) {
            // The same among the kept slots of block f - 1, whose first one answered below 0:
            // g is the first that answers 0 or more, and the range narrows to the slots before it.
            const int32_t subs = FBlocks[in].SubCount();
            // The kept slots and then the slots between two of them lie in a few lines, so all
            // their items are asked for at once: the probes then wait for one read, not one each.
            for (int32_t k = 1; k < subs; ++k) hintSub(in, k);
            int32_t g = subs;
            for (int32_t lo = 1; lo < g;) {
                const int32_t mid = lo + (g - lo) / 2;
                const int32_t c = sub(in, mid);
                if (c < 0) {
                    lo = mid + 1;
                } else {
                    g = mid;
                    cf = c;
                }
            }
            inOff = (g - 1) << kSubShift;
            inStart += inOff;
            if (g < subs) fStart = inStart + kSubStride;
            for (int32_t off = inOff + 1, end = std::min(inOff + kSubStride, FBlocks[in].Count); off < end; ++off)
                hint(in, off);
        }
    }
    bool found = false;
    int32_t lo = 0, hi = FCount - 1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        int32_t c;
        if (mid <= inStart && f > 0) {
            c = -1;
        } else if (mid < fStart) {
            if constexpr (!kSubs) {
                hint(in, lo - inStart, mid - 1 - inStart);
                hint(in, mid + 1 - inStart, hi - inStart);
            }
            c = at(in, inOff + mid - inStart);
        } else if (mid == fStart || cf > 0) {
            c = cf;
        } else {
            // A run of equal slots from fStart on.
            const size_t b = Locate(mid);
            c = at(b, mid - StartOf(b));
        }
        BisectStep(c, mid, StopAtEqual, lo, hi, found);
    }
    FCursor = f > 0 ? f - 1 : 0;
    Index = lo;
    return found;
}
