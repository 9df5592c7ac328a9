// The catalog modules of pipe insulation and of water sources: what their records show of an
// item and its sizes, and the blocks a water source is drawn with.
#include <gtest/gtest.h>

#include <string>

#include "catalog/CatSeriesItems.h"
#include "datafw/CustomCat.h"
#include "catalogs/CatInsulations.h"
#include "catalogs/CatWaterSources.h"
#include "catalogs/DMCatInsulations.h"
#include "catalogs/DMCatWaterSources.h"
#include "datafw/JwDB.h"
#include "foundation/EmptyValues.h"
#include "graph/VectPicture.h"
#include "tables/TabRecord.h"

namespace {

double FieldValue(TJwDBRecord* Record, const char* Name) { return Record->FieldByName(Name)->GetAsFloat(); }

TCatBlockItem* SourceBlock(TCustomCat& Blocks, const std::string& Symbol, int32_t Flags)
{
    auto* block = new TCatBlockItem;
    block->SetProdSymbol(Symbol);
    block->Flags = Flags;
    Blocks.AddItem(block, true);
    return block;
}

}  // namespace

TEST(InsulationModule, ItemAndSizeRecordsShowTheLayersAndTheWholeSize)
{
    TDM_CatInsulations module(nullptr);
    ASSERT_EQ(DM_CatInsulations, &module);
    auto* item = new TCatInsulItem;
    item->SetProdSymbol("SHELL-1");
    item->SetTyp(insShell);
    item->A[0][0] = 0.035;
    item->A[0][1] = 0.0001;
    item->A[0][2] = 0.000001;
    // Layer 2 has only A0: a conductivity that does not change with the temperature.
    item->A[1][0] = 0.04;
    auto* size = new TInsulDnItem;
    size->SetDinsmm(22);
    size->G1 = 0.009;
    size->G2 = 0.004;
    item->InsertSize(0, size);
    module.Cat->AddItem(item, true);

    module.R_CatItem->LinkObject(item);
    EXPECT_NEAR(FieldValue(module.R_CatItem, "PF_Lambda5_L1"), 0.035525, 1e-12);
    EXPECT_NEAR(FieldValue(module.R_CatItem, "PF_Lambda55_L1"), 0.043525, 1e-12);
    EXPECT_DOUBLE_EQ(FieldValue(module.R_CatItem, "PF_Lambda55_L2"), 0.04);
    EXPECT_EQ(FieldValue(module.R_CatItem, "PF_Lambda5_L3"), EmptyReal) << "no A0: no conductivity";
    EXPECT_TRUE(module.R_CatItem->FieldByName("PF_Lambda5_L1")->GetReadOnly());

    // Edits reach the item.
    module.R_CatItem->FieldByName("PF_FloorInst")->SetAsBoolean(true);
    EXPECT_EQ(item->InstFlags, piFloorInst);
    module.R_CatItem->FieldByName("PF_MaterialL2")->SetAsString("  PE  ");
    EXPECT_EQ(item->GetMaterial(2), "PE");
    module.R_CatItem->FieldByName("PF_TRmax")->SetAsInteger(95);
    EXPECT_EQ(item->TRmax, 95);

    int32_t rows = 0;
    module.TD_InsulSizes->OnGetCount(nullptr, rows);
    ASSERT_EQ(rows, 1);
    TObject* row = nullptr;
    module.TD_InsulSizes->OnGetRecordLinkedObject(nullptr, 0, row);
    ASSERT_EQ(row, size);
    module.R_InsulSize->LinkObject(size);
    EXPECT_NEAR(FieldValue(module.R_InsulSize, "PF_Dout"), 0.048, 1e-12);
    EXPECT_NEAR(FieldValue(module.R_InsulSize, "PF_Thickness"), 0.013, 1e-12);
    module.R_InsulSize->FieldByName("PF_SizeRemoved")->SetAsBoolean(true);
    EXPECT_EQ(size->Flags, ifRemoved);
    // A mat has no inner diameter, so no outer one either.
    size->Dins = EmptyReal;
    EXPECT_EQ(FieldValue(module.R_InsulSize, "PF_Dout"), EmptyReal);

    // Rows are added and taken away only while the catalog is edited.
    bool ok = true;
    module.TD_InsulSizes->OnInsRow(nullptr, 5, ok);
    EXPECT_FALSE(ok);
    module.Cat->DisplayMode = cdmEditItems;
    module.TD_InsulSizes->OnInsRow(nullptr, 5, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(item->GetSizeCount(), 2);
    EXPECT_EQ(item->GetSizeRow(0), size);
    module.TD_InsulSizes->OnDelRow(nullptr, 0, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(item->GetSizeCount(), 1);
    module.R_CatItem->LinkObject(nullptr);
}

// A source drawn with a block of its own where it names one (with the caller's suffix), else
// with the blocks named after its type; nothing without the module.
TEST(WaterSourcesModule, ASourceIsDrawnWithItsOwnBlockElseWithItsTypesBlock)
{
    TCatWaterSourItem source;
    source.SetProdSymbol("WS-1");
    source.SetTyp(wsColdWater);
    EXPECT_EQ(source.GetDiagramBlockItem(), nullptr);

    TDM_CatWaterSources module(nullptr);
    ASSERT_EQ(DM_CatWaterSources, &module);
    TCustomCat& blocks = *module.CatBlocks;
    const int32_t diagram = TCatBlockItem::bfForDiagram;
    const int32_t plan = TCatBlockItem::bfForPlan;
    TCatBlockItem* coldDiagram = SourceBlock(blocks, "ZW_D", diagram);
    TCatBlockItem* coldPlan = SourceBlock(blocks, "ZW_P", plan);
    TCatBlockItem* bothDiagram = SourceBlock(blocks, "ZWCW_D", diagram);
    TCatBlockItem* own = SourceBlock(blocks, "TAP_UP", diagram | plan);
    TCatBlockItem* picture = SourceBlock(blocks, "TAP-PIC", diagram);
    module.AttachTypeBlocks();

    EXPECT_EQ(source.GetDiagramBlockItem(), coldDiagram);
    EXPECT_EQ(source.GetPlanBlockItem(), coldPlan);
    // The offset moves to another type row: 3 + 1 is cold and hot water.
    EXPECT_EQ(source.GetDiagramBlock(false, false, "", wsCirculation), bothDiagram);
    source.SetBlockForDiagramSymbol("TAP");
    EXPECT_EQ(source.GetDiagramBlockItem("_UP"), own);
    EXPECT_EQ(source.GetDiagramBlockItem("_DOWN"), coldDiagram) << "a missing block falls back to the type's";
    source.SetBlockForPlanSymbol("tap_up");
    EXPECT_EQ(source.GetPlanBlockItem(), own) << "case is ignored";
    source.SetBlockForDiagramSymbol("");
    EXPECT_EQ(source.GetDiagramBlock(false, false, "", 1000), nullptr) << "no type row";

    EXPECT_EQ(source.GetBlockItem(), nullptr);
    source.SetPictureSymbol("TAP-PIC");
    EXPECT_EQ(source.GetBlockItem(), picture);
}

TEST(WaterSourcesModule, TheSeriesTableListsTheEntriesOfTheShownSeries)
{
    TDM_CatWaterSources module(nullptr);
    auto* series = new TCatWaterSourSeriesItem;
    series->SetProdSymbol("SERIES");
    module.Cat->AddItem(series, true);
    module.R_CatItem->LinkObject(series);
    module.Cat->DisplayMode = cdmEditItems;
    bool ok = false;
    module.TD_Series->OnInsRow(nullptr, 0, ok);
    ASSERT_TRUE(ok);
    series->GetEntry(0)->SetSymbol("B");
    module.TD_Series->OnInsRow(nullptr, 0, ok);
    series->GetEntry(0)->SetSymbol("A");
    int32_t rows = 0;
    module.TD_Series->OnGetCount(nullptr, rows);
    ASSERT_EQ(rows, 2);
    TObject* row = nullptr;
    module.TD_Series->OnGetRecordLinkedObject(nullptr, 1, row);
    EXPECT_EQ(static_cast<TSeriesItem*>(row)->GetProdSymbol(), "B");
    module.TD_Series->OnDelRow(nullptr, 0, ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(series->GetEntryCount(), 1);
    EXPECT_EQ(series->GetEntry(0)->GetProdSymbol(), "B");
    module.R_CatItem->LinkObject(nullptr);
}
