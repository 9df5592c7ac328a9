// Ordering of item-number texts.
#include <gtest/gtest.h>

#include "foundation/ItemNumbers.h"

namespace {

TEST(ItemNumbers, OrderByNumberLevelLengthAndText)
{
    struct Case {
        const char* A;
        const char* B;
        bool ByLength;
        int Expected;
    } cases[] = {
        {"9", "12", false, -1},
        {"P12", "P9", false, 1},
        {"-1.05", "3", false, -1},      // a lower level before every plain number
        {"-2", "-1", false, -1},
        {"O12", "5", false, -1},        // the ground level before the plain numbers
        {"012", "O12", false, -1},      // same number and level: the texts decide
        {"abc", "1", false, -1},        // no digits: the empty integer
        {" 7 ", "7", true, 1},          // equal numbers: the longer text with ByLength
        {"12a", "12a", true, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CompareItemNumbers(c.A, c.B, c.ByLength), c.Expected) << c.A << " " << c.B;
}

}  // namespace
