#include <gtest/gtest.h>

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
            a[at] = P(-next);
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
        if (step % 500 == 0)
            for (size_t i = 0; i < v.size(); ++i) ASSERT_EQ(a[static_cast<int32_t>(i)], v[i]) << step << " @" << i;
    }
    for (size_t i = 0; i < v.size(); ++i) ASSERT_EQ(a[static_cast<int32_t>(i)], v[i]);
    a.Clear();
    EXPECT_EQ(a.Count(), 0);
}
