// The flat station in a calculation run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ReceiverCalcFixtures.h"
#include "FlatStationFixture.h"
#include "RiserFixture.h"
#include "model/EquipmentData.h"
#include "catalogs/DMCatFlatStations.h"
#include "model/DOgol.h"
#include "model/FlatStation.h"
#include "common/TestFlatStations.h"
#include "model/Przew.h"

namespace {

class FlatStationCalc : public FlatStationDocument {
protected:
    // A catalog item whose characteristic gives flow l/h at the project's default temperatures.
    TCatFlatStationItem& Item(const char* symbol, uint8_t type, double flow)
    {
        auto item = std::make_unique<TCatFlatStationItem>();
        item->SetSymbol(symbol);
        item->SetTyp(type);
        THeatExchangerCharItem c;
        c.TCW = 10;
        c.THW = 50;
        c.TS = 65;
        c.A[0] = flow;
        AddTestCharacteristic(*item, c);
        return Stations->Add(std::move(item));
    }
    TFlatStation* Station(const char* symbol, uint8_t subtype = 1)
    {
        auto* s = new TFlatStation(100, 200);
        s->Symbol = symbol;
        s->ObjectSubtype = subtype;
        EXPECT_TRUE(picture->TypedLayer(hvlayer::OtherReceivers)->AddObject(s));
        return s;
    }
    TCalcErrors errors;
};

TEST_F(FlatStationCalc, FlowAndHeatFollowTheCharacteristic)
{
    Item("FS", TCatFlatStationItem::H2O, 600);
    TFlatStation* s = Station("FS");
    s->D_QHW_lmin = 12;
    // Mean 65.6 °C: the carrier's density is 980 kg/m³.
    EXPECT_NEAR(s->ComputeFlow(75.6, 55.6), 0.163333, 1e-6);
    EXPECT_DOUBLE_EQ(s->VlhHv, 600);
    EXPECT_GT(s->QHW, 0);
    EXPECT_DOUBLE_EQ(s->DesignHeat, s->QHW);
    EXPECT_LT(s->TR, 65);
    EXPECT_DOUBLE_EQ(s->OutletTemperature(), s->TR);
    EXPECT_DOUBLE_EQ(s->EmittedHeat(), s->QHW);
    EXPECT_DOUBLE_EQ(s->CalculateActualOutput(0), s->Flow);

    struct TCase {
        const char* Name;
        const char* Symbol;
        double Supply;
    };
    for (const TCase& c : {TCase{"no catalog item", "NONE", 65}, TCase{"supply beyond the characteristic", "FS", 80}}) {
        SCOPED_TRACE(c.Name);
        EquipmentData().FlatStations.Settings.LowestSupply = c.Supply;
        s->Symbol = c.Symbol;
        EXPECT_EQ(s->ComputeFlow(75.6, 55.6), EmptyReal);
        EXPECT_EQ(s->Flow, EmptyReal) << "never the empty value multiplied into a flow";
        EXPECT_EQ(s->VlhHv, EmptyReal);
        EXPECT_EQ(s->EmittedHeat(), EmptyReal);
        EXPECT_DOUBLE_EQ(s->DesignHeat, s->QHW);
    }
}

TEST_F(FlatStationCalc, DrawOffFallsBackOnTheItemsMaximum)
{
    TCatFlatStationItem& item = Item("FS", TCatFlatStationItem::H2O, 600);
    TFlatStation* s = Station("FS");
    EXPECT_EQ(s->QHW_lmin(), EmptyReal);
    item.QHWmax_ls = 0.2;
    EXPECT_DOUBLE_EQ(s->QHW_lmin(), 12);
    s->D_QHW_lmin = 8;
    EXPECT_DOUBLE_EQ(s->QHW_lmin(), 8);
}

TEST_F(FlatStationCalc, SectionValuesComeFromTheStationAndItsCircuitPipe)
{
    TFlatStation* s = Station("FS", 0);
    s->QHW = 30000;
    s->Flow = 0.16;
    EXPECT_EQ(s->FlatStationCount(), 1);
    EXPECT_DOUBLE_EQ(s->StationHeatMax(), 30000);
    EXPECT_DOUBLE_EQ(s->StationHeatSum(), 30000);
    EXPECT_DOUBLE_EQ(s->StationFlowMax(), 0.16);
    EXPECT_DOUBLE_EQ(s->StationFlowSum(), 0.16);
    for (double v : {s->CircuitFlowMax(), s->CircuitFlowSum(), s->CircuitHeatMax(), s->CircuitHeatSum()})
        EXPECT_EQ(v, 0) << "no circuit pipe";

    // The pipe leaves the node when it goes, before the picture does.
    auto pipe = std::make_unique<TPrzewodZ>(170, 100, 400, 100);
    auto* node = new v16::TConnector(170, 100);
    picture->ConnectorsLayer->AddObject(node);
    node->AttachObject(pipe.get());
    node->AttachObject(s);
    pipe->StartNode = node;
    s->SecondSupplyNode = node;
    pipe->BaseFlow = 0.05;
    pipe->BaseHeat = 4000;
    EXPECT_DOUBLE_EQ(s->CircuitFlowMax(), 0.05);
    EXPECT_DOUBLE_EQ(s->CircuitFlowSum(), 0.05);
    EXPECT_DOUBLE_EQ(s->CircuitHeatMax(), 4000);
    EXPECT_DOUBLE_EQ(s->CircuitHeatSum(), 4000);
}

TEST_F(FlatStationCalc, PressureLossUsesThePrimaryKv)
{
    TCatFlatStationItem& item = Item("FS", TCatFlatStationItem::H2O, 600);
    item.A0KvH2O = 1;
    item.A1KvH2O = 0.5;
    TFlatStation* s = Station("FS");
    s->VolumeFlow = 0.6;
    EXPECT_NEAR(s->PressureLoss(), 21301.8, 0.05);
    item.KvH2O = 0.6;
    EXPECT_NEAR(s->PressureLoss(), 100000, 1e-6);
    s->VolumeFlow = 0;
    EXPECT_EQ(s->PressureLoss(), 0);
    // An item without a primary Kv (a new item's coefficients are 0, or they give none above 0)
    // puts no resistance in the way instead of an infinite loss that stopped the whole run.
    s->VolumeFlow = 0.6;
    item.KvH2O = EmptyReal;
    for (double a0 : {0.0, -0.3}) {
        item.A0KvH2O = a0;
        item.A1KvH2O = 0;
        EXPECT_EQ(s->PressureLoss(), 0) << a0;
    }
}

TEST_F(FlatStationCalc, DrawingCheckNamesTheMissingConnections)
{
    struct TCase {
        const char* Name;
        uint8_t Subtype;
        bool Cooling;
        std::vector<int> Messages;
    };
    const TCase cases[] = {
        {"hot water only: the primary pair", 1, false, {59090, 59091}},
        {"with a heating zone: all four", 0, false, {59090, 59091, 59092, 59093}},
        {"mixing type: all four", 4, false, {59090, 59091, 59092, 59093}},
        {"a cooling project", 0, true, {59086}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        doc->CoolingMode = c.Cooling;
        TFlatStation* s = Station("FS", c.Subtype);
        s->FHeightDifference = 3;
        s->CheckConnections(0);
        EXPECT_EQ(CalcMessages(errors), c.Messages);
        if (!c.Cooling) {
            EXPECT_EQ(s->HeightDifference(), 0);
        }
    }
}

TEST_F(FlatStationCalc, DataCheckOfSymbolDrawOffAndMixingTemperature)
{
    Item("FS", TCatFlatStationItem::H2O, 600);
    Item("MIX", TCatFlatStationItem::HvMIXH2O, 600);
    doc->General->SupplyTemperature = 70;
    struct TCase {
        const char* Name;
        const char* Symbol;
        double DrawOff;
        double Tmix;
        std::vector<std::pair<int, int>> Entries;
    };
    const TCase cases[] = {
        {"no symbol", "", 12, EmptyReal, {{60105, 0}}},
        {"unknown symbol", "XX", 12, EmptyReal, {{60106, 0}}},
        {"least draw-off", "FS", 1, EmptyReal, {}},
        {"greatest draw-off", "FS", 30, EmptyReal, {}},
        {"draw-off below", "FS", 0.9, EmptyReal, {{60107, 0}}},
        {"draw-off above", "FS", 30.1, EmptyReal, {{60107, 0}}},
        {"no draw-off at all", "FS", EmptyReal, EmptyReal, {{60107, 0}}},
        {"mixing without its temperature", "MIX", 12, EmptyReal, {{60109, 3}}},
        {"mixing at the supply temperature", "MIX", 12, 70, {}},
        {"mixing above the supply temperature", "MIX", 12, 70.0001, {{60110, 3}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFlatStation* s = Station(c.Symbol);
        s->D_QHW_lmin = c.DrawOff;
        s->Tmix = c.Tmix;
        s->CheckData();
        std::vector<std::pair<int, int>> found;
        for (auto& item : errors.Items()) {
            found.emplace_back(item->MessageId, item->Column);
            if (item->MessageId == 60107) {
                EXPECT_EQ(item->Value1, 1);
                EXPECT_EQ(item->Value2, 30);
            }
        }
        EXPECT_EQ(found, c.Entries);
    }
}

TEST_F(FlatStationCalc, FlowAnalysisReports)
{
    struct TCase {
        double Percent, Excess;
        int Message;
        double V1, V2;
    };
    for (const TCase& c : {TCase{12, 300, 59087, 300, 12}, TCase{-12, 0, 59089, 12, EmptyReal},
                           TCase{-12, -300, 59088, 300, 12}, TCase{10, 300, 0, 0, 0}, TCase{-10, -300, 0, 0, 0}}) {
        SCOPED_TRACE(c.Percent);
        TFlatStation* s = Station("FS");
        s->CalcValues[0] = c.Excess;
        s->ReportFlowDeviation(c.Percent);
        auto items = errors.Items();
        ASSERT_EQ(items.size(), c.Message ? 1u : 0u);
        if (!c.Message) continue;
        EXPECT_EQ(items[0]->MessageId, c.Message);
        EXPECT_EQ(items[0]->Place, 80);
        EXPECT_DOUBLE_EQ(items[0]->Value1, c.V1);
        EXPECT_DOUBLE_EQ(items[0]->Value2, c.V2);
    }

    TFlatStation* s = Station("FS");
    s->CalcValues[0] = 800;
    for (double available : {0.0, -10.0, 1000.0}) s->ReportPressureExcess(available);
    EXPECT_TRUE(errors.Items().empty()) << "no pressure to compare with, or exactly 80 %";
    s->ReportPressureExcess(900);
    auto items = errors.Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->MessageId, 60120);
    EXPECT_DOUBLE_EQ(items[0]->Value1, 800);
    EXPECT_NEAR(items[0]->Value2, 800.0 / 900 * 100, 1e-9);
}

} // namespace
