#pragma once
// Sets and maps of object addresses in one open-addressed table. Adding a member allocates only
// when the table grows, so a walk that marks every object it meets costs no allocation per object.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// A value for each of a set of non-null addresses.
template <class V>
class TPointerMap {
public:
    // The value kept for p, or null (always null for a null p).
    V* Find(const void* p)
    {
        if (!p || Slots.empty()) return nullptr;
        TSlot& s = Slots[Place(p)];
        return s.Key ? &s.Value : nullptr;
    }
    const V* Find(const void* p) const { return const_cast<TPointerMap*>(this)->Find(p); }

    // Keeps value for p unless p has one already; true when p was added. A null p is not kept.
    bool Insert(const void* p, const V& value)
    {
        if (!p) return false;
        const auto [kept, added] = Emplace(p);
        if (added) *kept = value;
        return added;
    }

    // The value of p (not null), made a member with V{} when it was none (then second is true).
    // The reference holds until the next member is added.
    std::pair<V*, bool> Emplace(const void* p)
    {
        if ((Count + 1) * 2 > Slots.size()) Grow();
        TSlot& s = Slots[Place(p)];
        if (s.Key) return {&s.Value, false};
        s.Key = p;
        ++Count;
        return {&s.Value, true};
    }

    // Forgets every member; the table keeps its storage.
    void Clear()
    {
        if (Count) std::fill(Slots.begin(), Slots.end(), TSlot{});
        Count = 0;
    }

    size_t Size() const { return Count; }

    // Room for n members in all, so that adding them does not grow the table step by step.
    void Reserve(size_t n)
    {
        size_t size = Slots.empty() ? 64 : Slots.size();
        while ((n + 1) * 2 > size) size *= 2;
        if (size != Slots.size()) Rehash(size);
    }

private:
    struct TSlot {
        const void* Key = nullptr;  // null marks an empty slot
        V Value{};
    };

    // The member's slot, or the empty slot where it would go.
    size_t Place(const void* p) const
    {
        const size_t mask = Slots.size() - 1;
        // Fibonacci hashing: the product's top bits index the table.
        size_t i = static_cast<size_t>((reinterpret_cast<uintptr_t>(p) * 0x9E3779B97F4A7C15ull) >> Shift);
        while (Slots[i].Key && Slots[i].Key != p) i = (i + 1) & mask;
        return i;
    }

    void Grow() { Rehash(Slots.empty() ? 64 : Slots.size() * 2); }

    // The members into a table of the given size, a power of two.
    void Rehash(size_t size)
    {
        std::vector<TSlot> old(size);
        old.swap(Slots);
        Shift = 64 - std::countr_zero(size);
        for (const TSlot& s : old)
            if (s.Key) Slots[Place(s.Key)] = s;
    }

    std::vector<TSlot> Slots;  // a power of two long
    int Shift = 64;            // 64 less the table's bits
    size_t Count = 0;          // members in Slots
};

class TPointerSet {
public:
    // True when p was not a member yet.
    bool Insert(const void* p)
    {
        if (p) return Members.Insert(p, 0);
        const bool added = !HasNull;
        HasNull = true;
        return added;
    }

    bool Contains(const void* p) const { return p ? Members.Find(p) != nullptr : HasNull; }

    size_t Size() const { return Members.Size() + (HasNull ? 1 : 0); }

    // Room for n members in all.
    void Reserve(size_t n) { Members.Reserve(n); }

private:
    TPointerMap<char> Members;
    bool HasNull = false;
};
