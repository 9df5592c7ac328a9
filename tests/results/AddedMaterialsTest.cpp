// The module of other equipment gathers reported instances into products and rows.
#include <gtest/gtest.h>

#include <string>

#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "results/DMResAddMatItems.h"

namespace {

TEST(AddedMaterials, InstancesGatherIntoProductsAndRows)
{
    TDM_ResAddMatItems module;
    module.AddItem("PUMP-B", "Pump", 100, "N-1", "DN25", "Maker");
    module.AddItem("PUMP-B", "Pump", 150, "N-1", "DN25", "Maker");
    module.AddItem("PUMP-B", "Pump", EmptyReal, "N-2", "DN32", "Maker");
    module.AddItem("HEADER-A", "Header", EmptyReal, "H-1", "", "Other");
    module.AddItem("   ", "Nothing", 10, "X", "Y", "Z");
    module.AddItem("", "Nothing", 10, "X", "Y", "Z");

    ASSERT_EQ(module.Items.size(), 2u) << "a blank symbol is ignored";
    const TMatAddItem& header = *module.Items[0];
    EXPECT_EQ(header.Symbol, "HEADER-A") << "products in symbol order";
    EXPECT_EQ(header.CountPro, 1);
    EXPECT_TRUE(IsEmptyReal(header.PricePro));
    ASSERT_EQ(header.Rows.size(), 1u);
    EXPECT_TRUE(IsEmptyReal(header.Rows[0]->GetPricePro())) << "an empty price stays empty";

    const TMatAddItem& pump = *module.Items[1];
    EXPECT_EQ(pump.CountPro, 3);
    EXPECT_DOUBLE_EQ(pump.PricePro, 250) << "empty prices are left out of the sum";
    ASSERT_EQ(pump.Rows.size(), 2u) << "two sizes of one symbol are two rows";
    struct Row {
        const char* size;
        const char* number;
        int32_t count;
    } rows[] = {{"DN25", "N-1", 2}, {"DN32", "N-2", 1}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(rows[i].size);
        EXPECT_EQ(pump.Rows[i]->Size, rows[i].size);
        EXPECT_EQ(pump.Rows[i]->CatSymbol, rows[i].number);
        EXPECT_EQ(pump.Rows[i]->CountPro, rows[i].count);
    }
    EXPECT_DOUBLE_EQ(pump.Rows[0]->GetPricePro(), 200) << "the row's first price for every piece";

    module.Clear();
    EXPECT_TRUE(module.Items.empty());
}

}  // namespace
