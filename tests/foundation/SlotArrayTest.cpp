#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "foundation/SlotArray.h"

namespace {

TObject* P(intptr_t v) { return reinterpret_cast<TObject*>(v); }

} // namespace

// Random inserts, removals and resizes agree with a plain vector at every size, across many
// block boundaries.
TEST(SlotArray, AgreesWithAPlainArray)
{
    std::mt19937 rng(7);
    TSlotArray a;
    std::vector<TObject*> v;
    intptr_t next = 1;
    for (int step = 0; step < 40000; ++step) {
        const int op = static_cast<int>(rng() % 10);
        if (op < 5 || v.empty()) {
            const auto at = static_cast<int32_t>(rng() % (v.size() + 1));
            a.Insert(at, P(next));
            v.insert(v.begin() + at, P(next));
            ++next;
        } else if (op < 8) {
            const auto at = static_cast<int32_t>(rng() % v.size());
            ASSERT_EQ(a.Erase(at), v[static_cast<size_t>(at)]) << step;
            v.erase(v.begin() + at);
        } else if (op == 8) {
            const auto at = static_cast<int32_t>(rng() % v.size());
            a.Set(at, P(-next));
            v[static_cast<size_t>(at)] = P(-next);
        } else if (step % 97 == 0) {
            const auto n = static_cast<int32_t>(rng() % 3000);
            a.Resize(n);
            v.resize(static_cast<size_t>(n), nullptr);
        } else {
            a.PushBack(P(next));
            v.push_back(P(next++));
        }
        ASSERT_EQ(a.Count(), static_cast<int32_t>(v.size())) << step;
        if (step % 500 == 0) {
            for (size_t i = 0; i < v.size(); ++i) ASSERT_EQ(a[static_cast<int32_t>(i)], v[i]) << step << " @" << i;
        }
    }
    for (size_t i = 0; i < v.size(); ++i) ASSERT_EQ(a[static_cast<int32_t>(i)], v[i]);
    a.Clear();
    EXPECT_EQ(a.Count(), 0);
}

namespace {

// Applies the same insert or removal to the array and to a plain vector.
struct TMirror {
    TSlotArray a;
    std::vector<TObject*> v;
    intptr_t next = 1;

    void Insert(int32_t at)
    {
        a.Insert(at, P(next));
        v.insert(v.begin() + at, P(next++));
    }
    void Erase(int32_t at)
    {
        ASSERT_EQ(a.Erase(at), v[static_cast<size_t>(at)]);
        v.erase(v.begin() + at);
    }
    void Check(const char* label) const
    {
        ASSERT_EQ(a.Count(), static_cast<int32_t>(v.size())) << label;
        for (size_t i = 0; i < v.size(); ++i) ASSERT_EQ(a[static_cast<int32_t>(i)], v[i]) << label << " @" << i;
        // Backwards too: every step leaves the remembered block.
        for (size_t i = v.size(); i-- > 0;) ASSERT_EQ(a[static_cast<int32_t>(i)], v[i]) << label << " @" << i;
    }
};

constexpr int32_t kB = TSlotArray::kBlock;

} // namespace

// Full blocks split when an insert reaches them, at the first, middle and last slot of a block
// and on the border between two; blocks that fall under a quarter join a neighbour or share with
// it, the last block with the one before it.
TEST(SlotArray, BlocksSplitWhenFullAndJoinUnderAQuarter)
{
    TMirror m;
    for (int32_t i = 0; i < 3 * kB; ++i) {
        m.a.PushBack(P(m.next));
        m.v.push_back(P(m.next++));
    }
    EXPECT_EQ(m.a.BlockCount(), 3);  // appends fill each block
    m.Check("appended");
    // Into the middle of the second block: it splits, the others stay full.
    m.Insert(kB + kB / 2);
    EXPECT_EQ(m.a.BlockCount(), 4);
    m.Check("middle split");
    for (int32_t at : {0, kB - 1, 3 * kB, static_cast<int32_t>(m.v.size()) - 1, kB}) {
        m.Insert(at);
        m.Check("edge insert");
    }
    EXPECT_GE(m.a.BlockCount(), 5);
    // Removing the front until the first block falls under a quarter: it joins or shares.
    while (m.v.size() > static_cast<size_t>(2 * kB)) {
        m.Erase(0);
        if (m.v.size() % 97 == 0) m.Check("front removal");
    }
    m.Check("front removed");
    // Then from the end, so the last block meets its neighbour.
    while (m.v.size() > static_cast<size_t>(kB / 8)) {
        m.Erase(static_cast<int32_t>(m.v.size()) - 1);
        if (m.v.size() % 89 == 0) m.Check("back removal");
    }
    m.Check("back removed");
    EXPECT_EQ(m.a.BlockCount(), 1);
    while (!m.v.empty()) m.Erase(static_cast<int32_t>(m.v.size() / 2));
    EXPECT_EQ(m.a.BlockCount(), 0);
    // A hole kept open in the middle of many blocks: merges and splits alternate around it.
    for (int32_t i = 0; i < 6 * kB; ++i) m.Insert(i);
    std::mt19937 rng(3);
    for (int step = 0; step < 20000; ++step) {
        const auto at = static_cast<int32_t>(3 * kB + static_cast<int32_t>(rng() % 64) - 32);
        if (rng() % 2) m.Insert(at);
        else m.Erase(at);
    }
    m.Check("hole");
    m.a.Resize(kB + 3);
    m.v.resize(static_cast<size_t>(kB + 3));
    m.Check("cut");
    m.Insert(kB);
    m.Check("after cut");
}

// The bisection answers exactly what the same loop over a plain array answers, even for a
// comparison that does not follow the order of the slots.
TEST(SlotArray, BisectionProbesAsOverAPlainArray)
{
    std::mt19937 rng(11);
    for (int32_t n : {0, 1, 2, kB - 1, kB, kB + 1, 5 * kB + 17}) {
        TMirror m;
        for (int32_t i = 0; i < n; ++i) m.Insert(static_cast<int32_t>(rng() % (m.v.size() + 1)));
        for (int trial = 0; trial < 200; ++trial) {
            const uint32_t salt = rng();
            const bool sorted = trial % 2 == 0;
            const intptr_t pivot = static_cast<intptr_t>(rng() % static_cast<uint32_t>(n + 2));
            // Sorted trials compare the slot's position with a pivot; the others answer noise.
            auto probe = [&](TObject* o) -> int32_t {
                const auto x = reinterpret_cast<intptr_t>(o);
                if (sorted) {
                    const intptr_t pos = std::find(m.v.begin(), m.v.end(), o) - m.v.begin();
                    return pos < pivot ? -1 : (pos > pivot ? 1 : 0);
                }
                return static_cast<int32_t>((static_cast<uint32_t>(x) * 2654435761u ^ salt) % 3) - 1;
            };
            for (bool stop : {false, true}) {
                bool found = false;
                int32_t lo = 0, hi = n - 1;
                while (lo <= hi) {
                    const int32_t mid = lo + (hi - lo) / 2;
                    const int32_t c = probe(m.v[static_cast<size_t>(mid)]);
                    if (c < 0) {
                        lo = mid + 1;
                    } else {
                        hi = mid - 1;
                        if (c == 0) {
                            found = true;
                            if (stop) lo = mid;
                        }
                    }
                }
                int32_t index = -7;
                ASSERT_EQ(m.a.Bisect(stop, index, probe), found) << n << " " << trial;
                ASSERT_EQ(index, lo) << n << " " << trial;
            }
        }
    }
}

// For a probe that follows the order of the slots, the block-first search answers what the plain
// bisection answers: the first of equal slots, or the one the bisection meets first when it stops
// at an equal one; runs of equal slots cross block borders, and blocks are of every fill.
namespace {

// The plain bisection over a sorted vector of keys: the answer and the index.
std::pair<bool, int32_t> SlotKeyPlainBisect(const std::vector<intptr_t>& v, intptr_t q, bool stop)
{
    bool found = false;
    int32_t lo = 0, hi = static_cast<int32_t>(v.size()) - 1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const intptr_t x = v[static_cast<size_t>(mid)];
        if (x < q) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (x == q) {
                found = true;
                if (stop) lo = mid;
            }
        }
    }
    return {found, lo};
}

}  // namespace

TEST(SlotArray, OrderedSearchAnswersAsThePlainBisection)
{
    std::mt19937 rng(23);
    for (int32_t n : {0, 1, 2, 3, 15, 16, 17, 33, kB - 1, kB, kB + 1, 3 * kB, 9 * kB + 5}) {
        for (int32_t spread : {2, 7, 1000000}) {
            TSlotArray a;
            std::vector<intptr_t> v;
            // Each key goes to a random place among its equals, so blocks split at random.
            for (int32_t i = 0; i < n + n / 3; ++i) {
                const intptr_t key = 1000 + static_cast<intptr_t>(rng() % static_cast<uint32_t>(spread));
                const auto lo = std::lower_bound(v.begin(), v.end(), key);
                const auto hi = std::upper_bound(v.begin(), v.end(), key);
                const auto at = lo + static_cast<ptrdiff_t>(rng() % static_cast<uint32_t>(hi - lo + 1));
                a.Insert(static_cast<int32_t>(at - v.begin()), P(key));
                v.insert(at, key);
            }
            // Then a third removed, so blocks join and even out.
            while (static_cast<int32_t>(v.size()) > n) {
                const auto at = static_cast<int32_t>(rng() % v.size());
                a.Erase(at);
                v.erase(v.begin() + at);
            }
            // Then the end cut off and grown again, so the slots every search step of a block
            // starts from are taken again past the cut.
            const auto cut = static_cast<int32_t>(std::min<size_t>(v.size(), 21));
            a.Resize(n - cut);
            v.resize(v.size() - static_cast<size_t>(cut));
            for (int32_t i = 0; i < cut; ++i) {
                const intptr_t key = (v.empty() ? 1000 : v.back()) + static_cast<intptr_t>(rng() % 2);
                a.Insert(a.Count(), P(key));
                v.push_back(key);
            }
            // And some slots replaced by a smaller key that keeps the order, first slots of
            // blocks among them.
            std::vector<intptr_t> queries = {999, 1000 + spread};
            for (size_t i = 0; i < v.size(); i += 1 + rng() % 7)
                if (i == 0 || v[i - 1] < v[i] - 1) {
                    a.Set(static_cast<int32_t>(i), P(--v[i]));
                    queries.push_back(v[i]);
                }
            for (int q = 0; q < 300; ++q) queries.push_back(1000 + static_cast<intptr_t>(rng() % static_cast<uint32_t>(spread)));
            for (intptr_t q : queries) {
                auto probe = [q](TObject* o) -> int32_t {
                    const auto x = reinterpret_cast<intptr_t>(o);
                    return x < q ? -1 : (x > q ? 1 : 0);
                };
                for (bool stop : {false, true}) {
                    const auto [found, lo] = SlotKeyPlainBisect(v, q, stop);
                    int32_t index = -7;
                    ASSERT_EQ(a.BisectInOrder(stop, index, probe), found) << n << " " << spread << " " << q;
                    ASSERT_EQ(index, lo) << n << " " << spread << " " << q << " " << stop;
                }
            }
        }
    }
}

namespace {

uint32_t SlotKeyOfValue(const void* item)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item));
}


} // namespace

// An array that keeps number keys beside its slots answers the search by key as the plain
// bisection answers, while inserts, removals, replaced slots, splits, joins and cuts move the
// keys with their slots; keys are taken for the slots present when keeping starts.
TEST(SlotArray, KeptKeysMoveWithTheirSlots)
{
    std::mt19937 rng(29);
    for (int32_t n : {1, 3, 5, kB, kB + 1, 4 * kB + 9}) {
        for (int32_t spread : {3, 1000000}) {
            TSlotArray a;
            std::vector<intptr_t> v;
            auto check = [&](const char* label) {
                ASSERT_EQ(a.Count(), static_cast<int32_t>(v.size())) << label;
                std::vector<intptr_t> queries = {999, 1000 + spread};
                for (int q = 0; q < 60; ++q)
                    queries.push_back(1000 + static_cast<intptr_t>(rng() % static_cast<uint32_t>(spread)));
                for (size_t i = 0; i < v.size(); i += 1 + v.size() / 40) queries.push_back(v[i]);
                for (intptr_t q : queries)
                    for (bool stop : {false, true}) {
                        const auto [found, lo] = SlotKeyPlainBisect(v, q, stop);
                        int32_t index = -7;
                        ASSERT_EQ(a.BisectKey(static_cast<uint32_t>(q), stop, index), found)
                            << label << " " << n << " " << spread << " " << q;
                        ASSERT_EQ(index, lo) << label << " " << n << " " << spread << " " << q << " " << stop;
                    }
            };
            auto insert = [&] {
                const intptr_t key = 1000 + static_cast<intptr_t>(rng() % static_cast<uint32_t>(spread));
                const auto lo = std::lower_bound(v.begin(), v.end(), key);
                const auto hi = std::upper_bound(v.begin(), v.end(), key);
                const auto at = lo + static_cast<ptrdiff_t>(rng() % static_cast<uint32_t>(hi - lo + 1));
                a.Insert(static_cast<int32_t>(at - v.begin()), P(key));
                v.insert(at, key);
            };
            for (int32_t i = 0; i < n; ++i) insert();
            a.KeepKeys(SlotKeyOfValue);
            ASSERT_TRUE(a.KeepsKeys());
            check("kept after filling");
            for (int32_t i = 0; i < n; ++i) insert();
            check("grown");
            for (size_t i = 0; i < v.size(); i += 1 + rng() % 5)
                if (i == 0 || v[i - 1] < v[i] - 1) a.Set(static_cast<int32_t>(i), P(--v[i]));
            check("replaced");
            while (v.size() > static_cast<size_t>(n / 3)) {
                const auto at = static_cast<int32_t>(rng() % v.size());
                a.Erase(at);
                v.erase(v.begin() + at);
            }
            check("shrunk");
            a.Resize(static_cast<int32_t>(v.size() / 2));
            v.resize(v.size() / 2);
            check("cut");
            for (int32_t i = 0; i < n; ++i) insert();
            check("grown again");
            a.Clear();
            v.clear();
            check("cleared");
            insert();
            check("after clear");
        }
    }
}
