// The equipment result modules list the reader's objects and report them as material instances.
#include <gtest/gtest.h>

#include <string>

#include "catalog/CatConnItems.h"
#include "catalogs/EquipmentItems.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "model/ArmAkces.h"
#include "model/HotWaterTank.h"
#include "model/WFlatStation.h"
#include "model/Zmiesz.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/Variants.h"
#include "results/DMResAddMatItems.h"
#include "results/DMResEquipment.h"

namespace {

const TMatAddItem* EquipmentMaterial(const TDM_ResAddMatItems& m, const std::string& symbol)
{
    for (const auto& item : m.Items)
        if (item->Symbol == symbol) return item.get();
    return nullptr;
}

TEST(EquipmentResults, EmptyModulesReportNothingAndRowsOutsideAreEmpty)
{
    TDM_ResFlatStation stations;
    TDM_ResAddMatItems materials;
    stations.ReportMaterials(materials);
    EXPECT_EQ(stations.Count(), 0);
    EXPECT_TRUE(materials.Items.empty()) << "no flat stations, no material";
    EXPECT_EQ(stations.Item(0), nullptr);

    TDM_ResEquipment equipment;
    TAkcesObject a, b;
    equipment.Add(&b);
    equipment.Add(&a);
    EXPECT_EQ(equipment.Item(0), &b) << "reading order is kept";
    EXPECT_EQ(equipment.Item(1), &a);
    for (int32_t n : {-1, 2}) EXPECT_EQ(equipment.Item(n), nullptr) << n;
    equipment.Clear();
    EXPECT_EQ(equipment.Count(), 0);
}

TEST(EquipmentResults, EachKindReportsItsInstance)
{
    TWLowLossHeaderObject header;
    header.Symbol = "HDR-1";
    header.D_Size = "DN50";
    header.CatSymbol = "H-50";
    TWHeatBufferObject buffer;
    buffer.Symbol = "BUF-1";
    buffer.CatSymbol = "B-1";
    TWPumpModuleObject pumpModule;
    pumpModule.Symbol = "PM-1";
    pumpModule.CatSymbol = "P-1";
    TSDPPicBloCatSymbolCatItem pumpItem;
    pumpItem.SetItemPrice(120.5);
    pumpModule.CatItem = &pumpItem;
    TAkcesObject accessory;
    accessory.Symbol = "ACC-1";
    accessory.Size = "1/2";
    accessory.CatSymbol = "A-1";
    accessory.Producer = "Maker";
    TWHotWaterTank tank;

    TDM_ResLowLossHeader headers;
    headers.Add(&header);
    TDM_ResHeatBuffer buffers;
    buffers.Add(&buffer);
    TDM_ResPumpModule modules;
    modules.Add(&pumpModule);
    modules.Add(&pumpModule);
    TDM_ResEquipment equipment;
    equipment.Add(&accessory);
    TDM_ResHotWaterTank tanks;
    tanks.Add(&tank);

    TDM_ResAddMatItems materials;
    headers.ReportMaterials(materials);
    buffers.ReportMaterials(materials);
    modules.ReportMaterials(materials);
    equipment.ReportMaterials(materials);
    tanks.ReportMaterials(materials);
    EXPECT_EQ(tanks.Count(), 1) << "a tank is listed in its table";
    ASSERT_EQ(materials.Items.size(), 4u) << "but never reaches the materials";

    const struct {
        const char* symbol;
        const char* size;
        const char* number;
        int32_t count;
        double price;
        const char* producer;
    } cases[] = {
        {"HDR-1", "DN50", "H-50", 1, EmptyReal, ""},
        // A buffer without a typed size reports the text that leaves it to the program.
        {"BUF-1", PickSizeText, "B-1", 1, EmptyReal, ""},
        {"PM-1", "", "P-1", 2, 241, ""},
        {"ACC-1", "1/2", "A-1", 1, EmptyReal, "Maker"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        const TMatAddItem* item = EquipmentMaterial(materials, c.symbol);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Producer, c.producer);
        EXPECT_EQ(item->CountPro, c.count);
        if (IsEmptyReal(c.price))
            EXPECT_TRUE(IsEmptyReal(item->PricePro));
        else
            EXPECT_DOUBLE_EQ(item->PricePro, c.price) << "the pump module reports its price";
        ASSERT_EQ(item->Rows.size(), 1u);
        EXPECT_EQ(item->Rows[0]->Size, c.size);
        EXPECT_EQ(item->Rows[0]->CatSymbol, c.number);
        EXPECT_EQ(item->Rows[0]->CountPro, c.count);
    }
}

TEST(EquipmentResults, SizedResultsBindTheirColumnsByName)
{
    TWLowLossHeaderObject header;
    header.Symbol = "HDR-1";
    header.G1 = 0.25;
    header.G2 = 0.5;
    header.Gmax = 1.5;
    header.dPBoilerSide = 1200;
    TWHeatBufferObject buffer;
    buffer.D_Size = "500";
    buffer.Vmin = 0.3;
    buffer.V = 0.5;
    buffer.PowerReserve = 2000;
    buffer.dPInstallationSide = 800;

    const struct {
        const TObject* object;
        const char* name;
        const char* text;
    } texts[] = {{&header, "Symbol", "HDR-1"}, {&header, "D_Size", ""}, {&header, "Size", PickSizeText},
                 {&buffer, "D_Size", "500"}, {&buffer, "Size", "500"}};
    for (const auto& c : texts) EXPECT_EQ(VarToStr(GetPropValue(c.object, c.name)), c.text) << c.name;
    const struct {
        const TObject* object;
        const char* name;
        double value;
    } values[] = {{&header, "G1", 0.25}, {&header, "G2", 0.5},     {&header, "Gmax", 1.5},
                  {&header, "dPBoilerSide", 1200}, {&buffer, "Vmin", 0.3}, {&buffer, "V", 0.5},
                  {&buffer, "PowerReserve", 2000}, {&buffer, "dPInstallationSide", 800}};
    for (const auto& c : values) EXPECT_DOUBLE_EQ(GetPropValue(c.object, c.name).AsDouble(), c.value) << c.name;
    EXPECT_FALSE(IsPublishedProp(&header, "Vmin")) << "a header has no buffer column";
}

}  // namespace
