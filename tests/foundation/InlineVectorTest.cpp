// The vector that keeps its first values in place answers as std::vector does, in place, past it
// on the heap and on the way back; copies and moves keep what they should.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "foundation/InlineVector.h"

namespace {

using TVec = TInlineVector<int*, 2>;

int Cells[64];

void ExpectSame(const TVec& v, const std::vector<int*>& model, int step)
{
    ASSERT_EQ(v.size(), model.size()) << "step " << step;
    EXPECT_TRUE(v == model) << "step " << step;
    EXPECT_EQ(v.empty(), model.empty());
    if (!model.empty()) {
        EXPECT_EQ(v.front(), model.front());
        EXPECT_EQ(v.back(), model.back());
    }
    EXPECT_TRUE(std::equal(v.rbegin(), v.rend(), model.rbegin(), model.rend()));
}

TEST(InlineVector, EveryOperationAnswersAsStdVectorDoes)
{
    // Sizes wander between empty, in place and well past it; every operation is compared.
    std::mt19937 random(7);
    TVec v;
    std::vector<int*> model;
    for (int step = 0; step < 4000; ++step) {
        int* value = &Cells[random() % 64];
        switch (random() % 8) {
        case 0:
        case 1:
        case 2:
            v.push_back(value);
            model.push_back(value);
            break;
        case 3: {
            const size_t at = model.empty() ? 0 : random() % (model.size() + 1);
            EXPECT_EQ(*v.insert(v.begin() + at, value), value);
            model.insert(model.begin() + static_cast<long>(at), value);
            break;
        }
        case 4:
            if (!model.empty()) {
                const size_t at = random() % model.size();
                v.erase(v.begin() + at);
                model.erase(model.begin() + static_cast<long>(at));
            }
            break;
        case 5:
            if (!model.empty()) {
                // Removing every copy of one value: the erase-remove of a section's children.
                int* gone = model[random() % model.size()];
                v.erase(std::remove(v.begin(), v.end(), gone), v.end());
                model.erase(std::remove(model.begin(), model.end(), gone), model.end());
            }
            break;
        case 6:
            if (random() % 10 == 0) {
                v.clear();
                model.clear();
            }
            break;
        case 7:
            if (!model.empty() && v.capacity() < 64) {
                // A value of the vector itself pushed at the moment it has to grow.
                while (v.size() != v.capacity()) {
                    v.push_back(value);
                    model.push_back(value);
                }
                v.push_back(v[0]);
                model.push_back(model[0]);
            }
            break;
        }
        ExpectSame(v, model, step);
        if (HasFatalFailure()) return;
    }
}

TEST(InlineVector, CopiesAndMovesInPlaceAndOnTheHeap)
{
    for (const size_t n : {0u, 1u, 2u, 3u, 9u}) {
        SCOPED_TRACE(n);
        std::vector<int*> model;
        TVec source;
        for (size_t i = 0; i < n; ++i) {
            model.push_back(&Cells[i]);
            source.push_back(&Cells[i]);
        }

        TVec copied(source);
        ExpectSame(copied, model, 0);
        TVec assigned{&Cells[40], &Cells[41], &Cells[42]};
        assigned = source;
        ExpectSame(assigned, model, 1);
        ExpectSame(source, model, 2);

        // A move leaves the source empty and usable.
        TVec moved(std::move(copied));
        ExpectSame(moved, model, 3);
        EXPECT_TRUE(copied.empty());
        copied.push_back(&Cells[50]);
        EXPECT_EQ(copied.size(), 1u);
        TVec moveAssigned{&Cells[43]};
        moveAssigned = std::move(moved);
        ExpectSame(moveAssigned, model, 4);
        EXPECT_TRUE(moved.empty());

        // Cleared, it keeps its room, and an index past the end is refused.
        const size_t room = moveAssigned.capacity();
        moveAssigned.clear();
        EXPECT_EQ(moveAssigned.capacity(), room);
        EXPECT_THROW(moveAssigned.at(0), std::out_of_range);
    }
}

}  // namespace
