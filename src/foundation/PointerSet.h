#pragma once
// A set of object addresses in one open-addressed table. Adding a member allocates only when the
// table grows, so a walk that marks every object it meets costs no allocation per object.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

class TPointerSet {
public:
    // True when p was not a member yet.
    bool Insert(const void* p)
    {
        if (!p) {
            const bool added = !HasNull;
            HasNull = true;
            return added;
        }
        if ((Count + 1) * 2 > Slots.size()) Grow();
        const size_t i = Place(p);
        if (Slots[i]) return false;
        Slots[i] = p;
        ++Count;
        return true;
    }

    bool Contains(const void* p) const
    {
        if (!p) return HasNull;
        return !Slots.empty() && Slots[Place(p)];
    }

    size_t Size() const { return Count + (HasNull ? 1 : 0); }

    // Room for n members in all, so that adding them does not grow the table step by step.
    void Reserve(size_t n)
    {
        size_t size = Slots.empty() ? 64 : Slots.size();
        while ((n + 1) * 2 > size) size *= 2;
        if (size != Slots.size()) Rehash(size);
    }

private:
    // The member's slot, or the empty slot where it would go.
    size_t Place(const void* p) const
    {
        const size_t mask = Slots.size() - 1;
        // Fibonacci hashing: the product's top bits index the table.
        size_t i = static_cast<size_t>((reinterpret_cast<uintptr_t>(p) * 0x9E3779B97F4A7C15ull) >> Shift);
        while (Slots[i] && Slots[i] != p) i = (i + 1) & mask;
        return i;
    }

    void Grow() { Rehash(Slots.empty() ? 64 : Slots.size() * 2); }

    // The members into a table of the given size, a power of two.
    void Rehash(size_t size)
    {
        std::vector<const void*> old(size, nullptr);
        old.swap(Slots);
        Shift = 64 - std::countr_zero(size);
        for (const void* p : old)
            if (p) Slots[Place(p)] = p;
    }

    std::vector<const void*> Slots;  // a power of two long; null marks an empty slot
    int Shift = 64;                  // 64 less the table's bits
    size_t Count = 0;                // members in Slots
    bool HasNull = false;
};
