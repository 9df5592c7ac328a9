// The kept type answers give what dynamic_cast gives: from secondary bases, across, failing, for
// const objects and for more classes than there are slots.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/CachedCast.h"

namespace {

struct TCastA {
    virtual ~TCastA() = default;
    int A = 1;
};
struct TCastB {
    virtual ~TCastB() = default;
    int B = 2;
};
struct TCastBoth : TCastA, TCastB {
    int C = 3;
};
struct TCastLeaf : TCastBoth {};
struct TCastOther : TCastB {};

template <int N>
struct TCastNth : TCastA {};

template <class To, class From>
void ExpectSameAsDynamicCast(From* p, const char* what)
{
    // Twice: the first answer is worked out, the second read back.
    for (int pass = 0; pass < 2; ++pass) EXPECT_EQ(CachedCast<To>(p), dynamic_cast<To*>(p)) << what << " pass " << pass;
}

template <int... N>
std::vector<std::unique_ptr<TCastA>> CastMakeMany(std::integer_sequence<int, N...>)
{
    std::vector<std::unique_ptr<TCastA>> made;
    (made.push_back(std::make_unique<TCastNth<N>>()), ...);
    return made;
}

}  // namespace

TEST(CachedCast, AnswersAsDynamicCast)
{
    TCastBoth both;
    TCastLeaf leaf;
    TCastOther other;
    TCastB* bs[] = {&both, &leaf, &other};
    for (TCastB* b : bs) {
        ExpectSameAsDynamicCast<TCastBoth>(b, "down from the second base");
        ExpectSameAsDynamicCast<TCastLeaf>(b, "down two steps");
        ExpectSameAsDynamicCast<TCastA>(b, "across");
        ExpectSameAsDynamicCast<TCastOther>(b, "to a sibling");
    }
    // The answer from the second base lies before the pointer asked.
    EXPECT_EQ(CachedCast<TCastBoth>(static_cast<TCastB*>(&both)), &both);
    EXPECT_EQ(CachedCast<TCastA>(static_cast<TCastB*>(&leaf)), static_cast<TCastA*>(&leaf));
    const TCastB* constant = &leaf;
    EXPECT_EQ(CachedCast<const TCastLeaf>(constant), &leaf);
    EXPECT_EQ(CachedCast<TCastBoth>(static_cast<TCastB*>(nullptr)), nullptr);
    // Upward needs no question.
    EXPECT_EQ(CachedCast<TCastB>(&both), static_cast<TCastB*>(&both));
}

TEST(CachedCast, MoreClassesThanSlots)
{
    const auto many = CastMakeMany(std::make_integer_sequence<int, 80>{});
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < many.size(); ++i) {
            TCastA* a = many[i].get();
            EXPECT_EQ(CachedCast<TCastNth<7>>(a), dynamic_cast<TCastNth<7>*>(a)) << i;
            EXPECT_EQ(CachedCast<TCastNth<63>>(a), dynamic_cast<TCastNth<63>*>(a)) << i;
            EXPECT_EQ(CachedCast<TCastBoth>(a), nullptr) << i;
        }
}

// Objects of two classes whose tables share a set, met in turn (as a walk meets supply and return
// pipes), are answered from the set after the first question of each.
TEST(CachedCast, TwoClassesOfOneSetMetInTurn)
{
    using namespace cached_cast_detail;
    const auto many = CastMakeMany(std::make_integer_sequence<int, 80>{});
    const auto setOf = [](const TCastA* a) {
        const void* table;
        std::memcpy(&table, static_cast<const void*>(a), sizeof table);
        return SetOf(table);
    };
    // 80 classes in 32 sets: two share one.
    size_t first = 0, second = 0;
    for (size_t i = 0; i < many.size() && !second; ++i)
        for (size_t j = 0; j < i && !second; ++j)
            if (setOf(many[i].get()) == setOf(many[j].get())) first = j, second = i;
    ASSERT_NE(second, 0u);
    TCastA* pair[] = {many[first].get(), many[second].get()};
    for (TCastA* a : pair) ExpectSameAsDynamicCast<TCastLeaf>(a, "kept");
    const unsigned long asked = Asks;
    for (int round = 0; round < 50; ++round)
        for (TCastA* a : pair) EXPECT_EQ(CachedCast<TCastLeaf>(a), nullptr);
    EXPECT_EQ(Asks, asked);
}
