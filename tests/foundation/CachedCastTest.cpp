// The kept type answers give what dynamic_cast gives: from secondary bases, across, failing, for
// const objects and for more classes than there are slots.
#include <gtest/gtest.h>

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
