#pragma once
// dynamic_cast with each answer kept per class. A dynamic_cast that fails walks the object's whole
// class chain comparing type names, and the calculation asks every section of a project several
// such questions on every pass; the answer depends only on the object's class (and on which base
// the pointer is), so it is worked out once and then read back by the object's virtual table.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace cached_cast_detail {

// One slot per virtual table seen: the distance from the asked pointer to the answer, or kNone.
struct TEntry {
    const void* Table = nullptr;
    std::ptrdiff_t Delta = 0;
};
inline constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
// Tables close together in memory (the classes of one file, such as the supply and the return
// pipe) can share a set, and a walk meeting them in turn would ask dynamic_cast at every object
// with one slot a set: each set keeps two, the newer first.
inline constexpr unsigned kSets = 32;
inline constexpr unsigned kWays = 2;
// How many questions this thread has put to dynamic_cast.
inline thread_local unsigned long Asks = 0;

inline unsigned SetOf(const void* table)
{
    const auto bits = reinterpret_cast<std::uintptr_t>(table) >> 3;
    return static_cast<unsigned>((bits * 0x9E3779B97F4A7C15ull) >> 59) & (kSets - 1);
}

// The first question of a class: asked of dynamic_cast and kept first in its set, the set's
// newer answer moving second (the older one goes). Out of line, so that the read-back stays small
// enough to be inlined where it is asked.
template <class To, class From>
[[gnu::noinline]] To* AskAndKeep(From* p, const void* table, TEntry* set)
{
    static_assert(kWays == 2, "the newer answer of a set goes first, the older second");
    ++Asks;
    To* answer = dynamic_cast<To*>(p);
    set[1] = set[0];
    set[0].Delta = answer ? static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(answer) -
                                                        reinterpret_cast<std::uintptr_t>(p))
                          : kNone;
    set[0].Table = table;
    return answer;
}

}  // namespace cached_cast_detail

// Same answer as dynamic_cast<To*>(p) for a pointer to a polymorphic class.
template <class To, class From>
[[gnu::always_inline]] inline To* CachedCast(From* p)
{
    static_assert(std::is_polymorphic_v<From>, "CachedCast asks a polymorphic class");
    if constexpr (std::is_base_of_v<std::remove_cv_t<To>, std::remove_cv_t<From>>) {
        return p;
    } else {
#if defined(__GXX_ABI_VERSION)
        using namespace cached_cast_detail;
        if (!p) return nullptr;
        // The object's first word is its virtual table: it names the class and the base p points to.
        const void* table;
        std::memcpy(&table, static_cast<const void*>(p), sizeof table);
        // Per thread: the slots are written without locks.
        [[gnu::tls_model("initial-exec")]] thread_local TEntry slots[kSets * kWays];
        TEntry* set = &slots[SetOf(table) * kWays];
        const TEntry* slot = set;
        if (slot->Table != table) [[unlikely]] {
            slot = set + 1;
            if (slot->Table != table) return AskAndKeep<To>(p, table, set);
        }
        if (slot->Delta == kNone) return nullptr;
        return reinterpret_cast<To*>(reinterpret_cast<std::uintptr_t>(p) + static_cast<std::uintptr_t>(slot->Delta));
#else
        return dynamic_cast<To*>(p);
#endif
    }
}
