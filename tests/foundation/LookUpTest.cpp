#include <memory>

#include <gtest/gtest.h>

#include "datafw/DMSystem.h"
#include "datafw/LookUp.h"
#include "foundation/EmptyValues.h"
#include "platform/rtl/Exceptions.h"

TEST(UnitsLookUp, PiecesHaveId35)
{
    ASSERT_NE(DM_System, nullptr);
    const TCustomLookUpItem* item = DM_System->LUp_Units->FindItemById(35);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Caption, "szt.");
    EXPECT_EQ(DM_System->LUp_Units->FindItemById(36), nullptr);
}

TEST(UnitsLookUp, FindItemByIdTakesTheFirstMatch)
{
    TCustomLookUp lu;
    lu.Add(std::make_unique<TCustomLookUpItem>("none", EmptyInt));
    lu.Add(std::make_unique<TCustomLookUpItem>("two", 2));
    lu.Add(std::make_unique<TCustomLookUpItem>("two again", 2));
    EXPECT_EQ(lu.FindItemById(2)->Caption, "two");
    EXPECT_EQ(lu.FindItemById(EmptyInt)->Caption, "none");
    EXPECT_EQ(lu.FindItemById(0), nullptr);
    EXPECT_EQ(lu.GetItem(2)->Caption, "two again");
    EXPECT_THROW(lu.GetItem(3), EListError);
}
