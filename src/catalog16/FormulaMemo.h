#pragma once
// A table of a costly formula's last values by the exact values they were worked from.
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

// Values of a costly formula worked out last, by the exact values it was worked from: a run asks
// for the same pipe or radiator at the same flow and temperatures many times over (every pass of
// the losses and temperatures, every size tried). One table per thread; a key is compared bit for
// bit. Only the first Hashed values pick the slot: the rest change seldom (a catalog item's
// constants, the carrier) and are only compared.
template <size_t N, size_t Hashed = N>
class TFormulaMemo {
public:
    static_assert(Hashed >= 1 && Hashed <= N);

    template <class F>
    double Get(const std::array<double, N>& values, F&& compute)
    {
        std::array<uint64_t, N> key;
        uint64_t hash = 0;
        for (size_t i = 0; i < N; ++i) {
            key[i] = std::bit_cast<uint64_t>(values[i]);
            if (i < Hashed) hash = (hash ^ key[i]) * 0x9E3779B97F4A7C15ull;
        }
        TEntry& e = Entries.get()[hash >> (64 - Bits)];
        bool same = e.Used;
        for (size_t i = 0; i < N; ++i) same &= e.Key[i] == key[i];
        if (!same) e = {key, compute(), true};
        return e.Value;
    }

private:
    static constexpr int Bits = 14;
    struct TEntry {
        std::array<uint64_t, N> Key{};
        double Value = 0;
        bool Used = false;
    };
    static_assert(std::is_trivially_copyable_v<TEntry> && std::is_trivially_destructible_v<TEntry>);
    struct TFree {
        void operator()(TEntry* p) const { std::free(p); }
    };
    // An empty entry is all zero bits: zeroed pages from the allocator are the empty table, so a
    // table that a run touches only in part is not written through first.
    static TEntry* EmptyTable()
    {
        auto* p = static_cast<TEntry*>(std::calloc(size_t{1} << Bits, sizeof(TEntry)));
        if (!p) throw std::bad_alloc();
        return p;
    }
    std::unique_ptr<TEntry, TFree> Entries{EmptyTable()};
};
