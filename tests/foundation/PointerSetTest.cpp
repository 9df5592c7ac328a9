#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/PointerSet.h"

namespace {

const void* Address(uintptr_t v) { return reinterpret_cast<const void*>(v); }

}  // namespace

// The set answers as the library's hash set over the same inserts and questions: addresses spaced
// as objects, as pages and as large blocks (whose low bits all agree), repeated, null, and enough
// of them for the table to grow many times.
TEST(PointerSet, AnswersAsAHashSetOfTheSameAddresses)
{
    struct TCase {
        uintptr_t Stride;
        int Count;
        // Room asked for first (before the inserts and again after a third of them), or none.
        size_t Reserve = 0;
    };
    const TCase cases[] = {{8, 0},       {8, 1},          {8, 31},       {8, 32},
                           {8, 33},      {16, 1000},      {48, 5000},    {4096, 3000},
                           {uintptr_t(1) << 20, 2000},    {uintptr_t(1) << 32, 700},
                           {8, 33, 33},  {16, 1000, 100}, {48, 5000, 5000}, {4096, 3000, 1 << 14}};
    std::mt19937 random(7);
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Stride) + " x " + std::to_string(c.Count) + " room " + std::to_string(c.Reserve));
        std::vector<const void*> addresses;
        for (int i = 0; i < c.Count; ++i) addresses.push_back(Address(0x10000 + uintptr_t(i) * c.Stride));
        addresses.push_back(nullptr);
        std::shuffle(addresses.begin(), addresses.end(), random);
        TPointerSet set;
        if (c.Reserve) set.Reserve(c.Reserve);
        std::unordered_set<const void*> plain;
        // Every address asked before and after it goes in, then again (already a member), and the
        // neighbours between the addresses, which never go in.
        for (size_t i = 0; i < addresses.size(); ++i) {
            const void* p = addresses[i];
            if (c.Reserve && i == addresses.size() / 3) set.Reserve(c.Reserve);
            ASSERT_EQ(set.Contains(p), plain.count(p) != 0) << i;
            ASSERT_EQ(set.Insert(p), plain.insert(p).second) << i;
            ASSERT_EQ(set.Insert(p), plain.insert(p).second) << i;
            ASSERT_TRUE(set.Contains(p));
            ASSERT_EQ(set.Size(), plain.size());
        }
        for (const void* p : addresses) {
            EXPECT_TRUE(set.Contains(p));
            if (p) { EXPECT_FALSE(set.Contains(Address(reinterpret_cast<uintptr_t>(p) + 4))); }
        }
        EXPECT_EQ(set.Size(), size_t(c.Count) + 1);
    }
}
