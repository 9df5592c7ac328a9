// The floor heater: its riser symbol and texts, connection points and copies, and its part in
// the calculation (checks, design of the loop, output at a flow, pressure loss, warnings).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "foundation/HeatCarrier.h"
#include "catalog16/DKGrzPodl.h"
#include "catalog16/DaneKat.h"
#include "catalog16/DztFixtures.h"
#include "catalog16/FloorFixtures.h"
#include "catalog16/PipeFixtures.h"
#include "common/TestUtil.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/Layer16.h"
#include "model/GrzPodl.h"
#include "model/GrzPodlDesign.h"
#include "model/Pom.h"
#include "model/Przew.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Files.h"
#include "RiserFixture.h"

namespace {

// A project whose construction "P1" lies between storeys: screed over polystyrene and concrete,
// loops of the PEX series (DN 16 and 20), spacings 0.1 to 0.3 m in 0.05 m steps, loops of 100 m.
class FloorHeaterDocument : public RiserDocument {
protected:
    void SetUp() override
    {
        static int folders = 0;
        const std::string folder = IncludeTrailingPathDelimiter(TempPath("floorheater-" + std::to_string(++folders)));
        ForceDirectories(folder);
        ASSERT_TRUE(WriteFloorCatalogFiles(folder));
        holder = std::make_unique<TDaneKat>(folder);
        holder->OpenFiles();
        saved = DaneKat;
        DaneKat = holder.get();
        RiserDocument::SetUp();
        CalcSpecificHeat = 4190;

        auto c = MakeFloorConstruction();
        ASSERT_TRUE(c->ResolvePipe());
        construction = c.get();
        ASSERT_TRUE(doc->FloorConstructions->Insert(c.release()));
        // What opening the catalogs reported is not the heater's.
        errors.Items();
    }
    void TearDown() override
    {
        RiserDocument::TearDown();
        DaneKat = saved;
        holder.reset();
    }

    TGrzPodl* AddHeater(int32_t x = 100, int32_t y = 300)
    {
        auto* h = new TGrzPodl(x, y);
        EXPECT_TRUE(picture->TypedLayer(hvlayer::FloorHeating)->AddObject(h));
        h->ConstructionSymbol = "P1";
        h->SharePercent = 100;
        h->TotalArea = 20;
        return h;
    }
    TPom* AddRoom(const std::string& symbol, int16_t temperature, int32_t loss)
    {
        auto* rect = AddTo<TPomObject>(hvlayer::Rooms, 0, 0, 10, 10);
        rect->EnsureRoom();
        rect->Room->Symbol = symbol;
        rect->Room->DesignTemperature = temperature;
        rect->Room->HeatLoss = loss;
        return rect->Room;
    }
    // A heater checked and given its flow with water of the inlet temperature.
    void Prepare(TGrzPodl& h, TPom* room, double inlet)
    {
        h.Room = room;
        h.CheckDataForCalculation();
        h.RoomTemperature = room->DesignTemperature;
        h.TemperatureBelow = room->DesignTemperature;
        h.SetInletTemperature(inlet);
        h.CalculateFlow(0, 0);
    }
    std::vector<int> Messages()
    {
        std::vector<int> ids;
        for (auto& item : errors.Items()) ids.push_back(item->MessageId);
        return ids;
    }

    std::unique_ptr<TDaneKat> holder;
    TDaneKat* saved = nullptr;
    TDKGrzPodl* construction = nullptr;
    TKvTestErrors errors;
};

// ---------------------------------------------------------------- the riser symbol

TEST_F(FloorHeaterDocument, NewHeaterDrawsBoxMarksAndThreeLines)
{
    TGrzPodl* h = AddHeater(20, 80);
    EXPECT_EQ(h->DX, 200);
    EXPECT_EQ(h->DY, -20);
    EXPECT_FALSE(h->CorrectsArea());
    TBitmap b(260, 120);
    TCanvas& dc = *b.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, 260, 120});
    h->PrepareDrawTools(dc);
    h->Draw(dc, &dc, 1.0);
    for (int32_t q = 10; q < 200; q += 20)
        EXPECT_LT(CountColor(b, {19 + q, 69, 22 + q, 72}, clWhite), 9) << "mark at " << q;
    const int32_t line = TextHeight16(dc, "W");
    EXPECT_EQ(h->TextHeight, 3 * line);
    EXPECT_GE(h->SymbolWidth, 200);
    std::string text;
    h->GetTextLine(0, text);
    EXPECT_EQ(text, "P1 dn =");
    h->LoopDiameter = 16;
    h->GetTextLine(0, text);
    EXPECT_EQ(text, "P1 dn =16");
    h->GetTextLine(1, text);
    EXPECT_EQ(text, "Fо=20.0 Lо= B=");
    b.SaveToFile(ScreenshotPath("model-floor-heater.png"));

    // Far out, or dragged, only the box and its marks.
    h->TextHeight = 7;
    h->Draw(dc, &dc, 19);
    EXPECT_EQ(h->TextHeight, 7);
    EXPECT_EQ(h->SymbolWidth, 200);
}

TEST_F(FloorHeaterDocument, ResultWithoutBorderHasTwoLines)
{
    TGrzPodl* h = AddHeater();
    EXPECT_EQ(h->GetTextLineCount(), 3);
    h->IsResult = true;
    h->BorderArea = 0;
    EXPECT_EQ(h->GetTextLineCount(), 2);
    TBitmap b(300, 400);
    h->Draw(*b.GetCanvas(), b.GetCanvas(), 1.0);
    EXPECT_EQ(h->TextHeight, 2 * TextHeight16(*b.GetCanvas(), "W"));
    h->BorderArea = 3;
    EXPECT_EQ(h->GetTextLineCount(), 3);
}

TEST_F(FloorHeaterDocument, TableLineAndCorrectionSwitch)
{
    TGrzPodl* h = AddHeater();
    h->RoomSymbol = "11";
    std::string line;
    h->GetTableLine(line);
    EXPECT_EQ(line, "P1            ¦100.0¦ 20.0¦     ¦     ¦     ¦    ¦    ¦      11¦        ¦%PНет  ");
    h->SetStateBit(true);
    EXPECT_TRUE(h->CorrectsArea());
    h->GetTableLine(line);
    EXPECT_EQ(line.substr(line.size() - std::string("%PДа   ").size()), "%PДа   ");
    // A linked plan area makes both area cells read-only.
    auto* area = new TGrzPodlRzut(0, 0, 500, 400);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::FloorHeating)->AddObject(area));
    area->SetLinkedObject(h);
    h->GetTableLine(line);
    EXPECT_NE(line.find("¦%R 20.0¦"), std::string::npos) << line;
}

TEST_F(FloorHeaterDocument, AnchorPointsAndRefusals)
{
    TGrzPodl* h = AddHeater(100, 300);
    struct Case {
        int32_t X, Y;
        int16_t Kind;
        uint8_t Result;
        int32_t AX, AY;
    } const cases[] = {
        {90, 290, 58, 1, 100, 295},   // the first candidate: left end, 5 in from Y
        {95, 260, 59, 2, 100, 285},   // left end near Y + DY
        {320, 300, 58, 2, 300, 295},  // right end
        {200, 285, 58, 1, 100, 295},  // between left and right: the earlier one wins
    };
    for (const Case& c : cases) {
        int32_t x = c.X, y = c.Y;
        EXPECT_EQ(h->GetAnchorPosition(x, y, c.Kind), c.Result) << c.X << "," << c.Y;
        EXPECT_EQ(x, c.AX);
        EXPECT_EQ(y, c.AY);
    }
    v16::TConnector node(100, 295);
    h->StartNode = &node;
    int32_t x = 0, y = 0;
    EXPECT_EQ(h->GetAnchorPosition(x, y, 58), 255) << "the supply slot is taken";
    EXPECT_EQ(h->GetAnchorPosition(x, y, 59), 2);
    h->StartNode = nullptr;
    h->OnValveSet = 1;
    EXPECT_EQ(h->GetAnchorPosition(x, y, 59), 255);
}

TEST_F(FloorHeaterDocument, CopyKeepsTheDesignersValues)
{
    TGrzPodl* h = AddHeater();
    h->DesignCooling = 7;
    h->GivenSpacing = 0.15;
    h->LoopDiameter = 20;
    h->RoomSymbol = "101";
    h->RoomBelowSymbol = "1";
    for (size_t i = 0; i < h->SpareTexts.size(); ++i) h->SpareTexts[i] = "S" + std::to_string(i);
    TGraphObject16* copy = nullptr;
    h->CopyTo(nullptr, nullptr, copy);
    std::unique_ptr<TGraphObject16> owned(copy);
    auto* c = dynamic_cast<TGrzPodl*>(copy);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->DesignCooling, 7);
    EXPECT_EQ(c->GivenSpacing, 0.15);
    EXPECT_EQ(c->LoopDiameter, 20);
    EXPECT_EQ(c->SpareTexts, h->SpareTexts);
    EXPECT_EQ(c->ConstructionSymbol, "P1");
    // The next storey's copy steps both rooms.
    c->RoundSize();
    EXPECT_EQ(c->RoomSymbol, "1101");
    EXPECT_EQ(c->RoomBelowSymbol, "1001");
}

// ---------------------------------------------------------------- the sums of the design

TEST(FloorHeatingDesign, BorderZoneSizedForTheHeat)
{
    // 1000 W from 80 W/m2 in the main zone and 120 W/m2 in the border: 20 m2 with 4 m2 of border.
    const TFloorBorderDesign d = FloorBorderDesign(1000, 80, 120, 20, 4, 0.2, 0.1, true, 100);
    EXPECT_NEAR(d.BorderArea, 2.2727, 1e-4);
    EXPECT_NEAR(d.Area, 11.3636, 1e-4);
    EXPECT_NEAR(d.Length, 68.18, 1e-2);
    EXPECT_NEAR(d.Output, 1000, 1e-9);
    EXPECT_FALSE(d.Limited);
    // Without correction the whole floor is used.
    const TFloorBorderDesign whole = FloorBorderDesign(1000, 80, 120, 20, 4, 0.2, 0.1, false, 100);
    EXPECT_DOUBLE_EQ(whole.Area, 20);
    EXPECT_DOUBLE_EQ(whole.BorderArea, 4);
    // A loop longer than allowed is cut, the border keeping its share of the length.
    const TFloorBorderDesign cut = FloorBorderDesign(1000, 80, 120, 20, 4, 0.2, 0.1, true, 50);
    EXPECT_TRUE(cut.Limited);
    EXPECT_DOUBLE_EQ(cut.Length, 50);
    EXPECT_NEAR(cut.BorderLength / cut.Length, 22.727 / 68.18, 1e-3);
}

TEST(FloorHeatingDesign, BorderSpacingsAndBends)
{
    EXPECT_NEAR(FloorBorderSpacingFor(0.3, 0.05, 0.1), 0.2, 1e-12);
    EXPECT_NEAR(FloorBorderSpacingFor(0.25, 0.05, 0.1), 0.15, 1e-12);
    EXPECT_NEAR(FloorBorderSpacingFor(0.1, 0.05, 0.1), 0.1, 1e-12) << "raised to the minimum";
    EXPECT_EQ(FloorLoopBends(20, EmptyReal, 0.2, EmptyReal), 45);
    EXPECT_NEAR(FloorLocalLoss(990, 45, 0.3), 601.4, 0.05);
}

TEST(FloorHeatingDesign, RegulationCooling)
{
    EXPECT_NEAR(FloorRegulationCooling(7, 600, 800, EmptyReal), 9.0924, 1e-4);
    EXPECT_DOUBLE_EQ(FloorRegulationCooling(5, 600, 800, EmptyReal), 7.5) << "the lower limit";
    EXPECT_DOUBLE_EQ(FloorRegulationCooling(20, 600, 800, EmptyReal), 15);
    EXPECT_DOUBLE_EQ(FloorRegulationCooling(20, 600, 800, 8), 12);
}

TEST(FloorHeatingDesign, SurfaceLimitsAndResistanceBelow)
{
    struct Limits {
        double Room, Main, Border;
    } const limits[] = {{18, 29, 34}, {20, 29, 34}, {24, 33, 38}, {30, 36, 41}};
    for (const Limits& l : limits) {
        double main = 0, border = 0;
        FloorSurfaceLimits(l.Room, main, border);
        EXPECT_EQ(main, l.Main) << l.Room;
        EXPECT_EQ(border, l.Border) << l.Room;
    }
    struct Resistance {
        int16_t Location;
        double Room, Below, R, Rmin;
    } const cases[] = {
        {FloorBetweenStoreys, 20, 20, 0.72, 0.75}, {FloorBetweenStoreys, 20, 20, 0.73, 0},
        {FloorBetweenStoreys, 20, 12, 1.2, 1.25},  {FloorBetweenStoreys, 20, 15.02, 0.74, 0},
        {FloorBetweenStoreys, 20, 5, 1.9, 2.0},    {FloorAboveOpenPassage, 20, -20, 1.97, 2.0},
        {FloorOnGround, 20, 8, 1.98, 0},
    };
    for (const Resistance& c : cases)
        EXPECT_EQ(FloorRequiredResistance(c.Location, c.Room, c.Below, c.R), c.Rmin)
            << c.Location << " " << c.Room - c.Below << " " << c.R;
}

// ---------------------------------------------------------------- the heater in a run

TEST_F(FloorHeaterDocument, DataChecks)
{
    struct Case {
        const char* Name;
        void (*Set)(TGrzPodl&);
        std::vector<int> Messages;
    } const cases[] = {
        {"all given", [](TGrzPodl&) {}, {}},
        {"no construction", [](TGrzPodl& h) { h.ConstructionSymbol.clear(); }, {60015}},
        {"unknown construction", [](TGrzPodl& h) { h.ConstructionSymbol = "XX"; }, {60016}},
        {"DN not in the series", [](TGrzPodl& h) { h.LoopDiameter = 25; }, {60025}},
        {"no share", [](TGrzPodl& h) { h.SharePercent = EmptyReal; }, {60018}},
        {"no area", [](TGrzPodl& h) { h.TotalArea = EmptyReal; }, {60019}},
        {"border over half", [](TGrzPodl& h) { h.GivenBorderArea = 12; }, {60020}},
        {"border spacing wider", [](TGrzPodl& h) {
             h.GivenSpacing = 0.15;
             h.GivenBorderSpacing = 0.2;
         }, {60021}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TGrzPodl* h = AddHeater();
        c.Set(*h);
        h->CheckDataForCalculation();
        EXPECT_EQ(Messages(), c.Messages);
    }
    TGrzPodl* h = AddHeater();
    h->GivenBorderArea = 12;
    h->CheckDataForCalculation();
    std::vector<std::unique_ptr<TErrorItem16>> items = errors.Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_DOUBLE_EQ(items[0]->Value1, 60);
    EXPECT_EQ(items[0]->Place, 45);
    EXPECT_EQ(items[0]->Column, 4);
}

// The data check puts each heater once on its room's list of receivers, so that the room's share
// check and output passes count it.
TEST_F(FloorHeaterDocument, DataCheckPutsTheHeaterOnItsRoomsReceivers)
{
    TPom* room = AddRoom("1", 20, 1000);
    TGrzPodl* a = AddHeater();
    TGrzPodl* b = AddHeater(300, 300);
    a->SharePercent = 60;
    b->SharePercent = 40;
    a->Room = b->Room = room;
    for (int pass = 0; pass < 2; ++pass) {
        a->CheckDataForCalculation();
        b->CheckDataForCalculation();
    }
    EXPECT_EQ(room->Receivers, (std::vector<TOdbiornik*>{a, b}));
    EXPECT_DOUBLE_EQ(a->HeatOutput, 600);
    room->CheckShares();
    EXPECT_TRUE(Messages().empty());
    b->SharePercent = 30;
    room->CheckShares();
    EXPECT_EQ(Messages(), (std::vector<int>{59050, 59051, 59051}));

    // Without a room it joins none.
    TGrzPodl* loose = AddHeater(600, 300);
    loose->CheckDataForCalculation();
    EXPECT_EQ(room->Receivers.size(), 2u);
}

TEST_F(FloorHeaterDocument, RoomsFromTheZones)
{
    TPom* a = AddRoom("1", 20, 1000);
    TPom* below = AddRoom("2", 16, 500);
    // Zones: room 1 around the heater at (100, 300), room 2 under it.
    auto* zone = AddTo<TPomObject>(hvlayer::Rooms, 50, 200, 400, 320);
    a->AddRoomObject(zone);
    auto* zoneBelow = AddTo<TPomObject>(hvlayer::Rooms, 50, 320, 400, 450);
    below->AddRoomObject(zoneBelow);
    TGrzPodl* h = AddHeater(100, 300);
    h->CheckDataForCalculation();
    h->CheckDrawingForCalculation(0);
    EXPECT_EQ(h->Room, a);
    EXPECT_EQ(h->RoomTemperature, 20);
    EXPECT_EQ(h->TemperatureBelow, 16);
    EXPECT_EQ(Messages(), (std::vector<int>{60007}));

    // A heater outside every zone, and one over two rooms.
    TGrzPodl* outside = AddHeater(600, 300);
    outside->CheckDrawingForCalculation(1);
    std::vector<int> ids = Messages();
    EXPECT_NE(std::find(ids.begin(), ids.end(), 60011), ids.end());
    TGrzPodl* across = AddHeater(300, 300);
    auto* other = AddTo<TPomObject>(hvlayer::Rooms, 400, 200, 700, 320);
    AddRoom("3", 22, 100)->AddRoomObject(other);
    across->CheckDrawingForCalculation(2);
    ids = Messages();
    EXPECT_NE(std::find(ids.begin(), ids.end(), 60010), ids.end());

    // Named rooms that do not exist.
    TGrzPodl* named = AddHeater(100, 300);
    named->RoomSymbol = "99";
    named->RoomBelowSymbol = "98";
    named->CheckDrawingForCalculation(3);
    ids = Messages();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 60012), 2);
}

TEST_F(FloorHeaterDocument, DesignMeetsTheDemand)
{
    TPom* room = AddRoom("1", 20, 1000);
    TGrzPodl* h = AddHeater();
    h->SetStateBit(true);
    Prepare(*h, room, 45);
    EXPECT_NEAR(h->Flow, 1000 / (4190.0 * 10), 1e-12);
    const double q = h->CalculateDesignOutput(1000);
    EXPECT_TRUE(h->OutputDone);
    EXPECT_EQ(q, h->HeatOutput);
    EXPECT_GE(h->HeatOutput, 970);
    EXPECT_LE(h->Area, 20 + 1e-9);
    EXPECT_NEAR(h->LoopLength, h->Area / h->Spacing, 1e-9);
    EXPECT_NEAR(h->HeatOutput, h->HeatFluxUp * h->Area, 1e-6);
    EXPECT_GT(h->SurfaceTemp, 20);
    EXPECT_GE(h->Spacing, 0.1 - 1e-9);
    EXPECT_LE(h->Spacing, 0.3 + 1e-9);
    EXPECT_GT(h->PressureLoss(), 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FloorHeaterDocument, DesignWithBorderZone)
{
    TPom* room = AddRoom("1", 20, 1200);
    TGrzPodl* h = AddHeater();
    h->GivenBorderArea = 4;
    h->SetStateBit(true);
    Prepare(*h, room, 45);
    h->CalculateDesignOutput(1200);
    EXPECT_NEAR(h->BorderArea / h->Area, 0.2, 1e-9) << "the border keeps its share";
    EXPECT_LE(h->BorderSpacing, 2.0 / 3.0 * h->Spacing + 1e-9);
    EXPECT_NEAR(h->HeatOutput, h->HeatFluxUp * (h->Area - h->BorderArea) + h->BorderHeatFluxUp * h->BorderArea,
                1e-6);
    EXPECT_NEAR(h->LoopLength, h->BorderLoopLength + (h->Area - h->BorderArea) / h->Spacing, 1e-9);
}

TEST_F(FloorHeaterDocument, DesignStopsOnColdWaterAndUnknownSizes)
{
    TPom* room = AddRoom("1", 20, 1000);
    TGrzPodl* h = AddHeater();
    Prepare(*h, room, 30);
    construction->BStep = 0;
    h->CalculateDesignOutput(1000);
    std::vector<std::unique_ptr<TErrorItem16>> items = errors.Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->MessageId, 60123);
    EXPECT_EQ(items[0]->Value1, 20);
    EXPECT_EQ(items[0]->Value2, 20);
    EXPECT_FALSE(h->OutputDone);
    EXPECT_EQ(h->Spacing, EmptyReal);
    EXPECT_EQ(construction->BStep, 0.005) << "a step of 0 is raised first";

    // A DN the series lacks was reported with the data; the design leaves at once.
    TGrzPodl* odd = AddHeater();
    odd->LoopDiameter = 25;
    Prepare(*odd, room, 45);
    EXPECT_EQ(odd->DiameterIndex, 255);
    const double before = odd->HeatOutput;
    EXPECT_EQ(odd->CalculateDesignOutput(1000), before);
    EXPECT_EQ(odd->Spacing, EmptyReal);
    EXPECT_FALSE(odd->OutputDone);
}

TEST_F(FloorHeaterDocument, LossWithoutAreaIsNothing)
{
    TGrzPodl* h = AddHeater();
    h->Area = EmptyReal;
    h->Spacing = 0.2;
    EXPECT_EQ(h->PressureLoss(), 0);
    EXPECT_EQ(h->PressureLossValue, 0);
    h->Area = 20;
    h->Spacing = EmptyReal;
    EXPECT_EQ(h->PressureLoss(), 0);
}

TEST_F(FloorHeaterDocument, ActualOutputAtTheFlow)
{
    TPom* room = AddRoom("1", 20, 1000);
    TGrzPodl* h = AddHeater();
    h->GivenSpacing = 0.2;
    h->LoopDiameter = 16;
    Prepare(*h, room, 45);
    CalcIterationCounter = 0;
    CalcLargestChange = 0;
    const double q = h->CalculateActualOutput(1000);
    EXPECT_GT(q, 0);
    EXPECT_TRUE(h->OutputDone);
    EXPECT_NEAR(h->Flow, h->FlowAccumulator, 1e-12);
    EXPECT_GE(CalcLargestChange, 0);
    EXPECT_TRUE(std::isfinite(CalcLargestChange));

    // Water no warmer than the room gives no output: the flow stays and nothing changes.
    TGrzPodl* cold = AddHeater();
    cold->GivenSpacing = 0.2;
    cold->LoopDiameter = 16;
    Prepare(*cold, room, 20);
    const double flow = cold->Flow;
    CalcLargestChange = 0;
    EXPECT_EQ(cold->CalculateActualOutput(1000), 0);
    EXPECT_DOUBLE_EQ(cold->Flow, (cold->FlowAccumulator));
    EXPECT_DOUBLE_EQ(cold->Flow, 2 * flow);
    EXPECT_EQ(CalcLargestChange, 0);
}

TEST_F(FloorHeaterDocument, WarningsAfterTheDesign)
{
    TPom* room = AddRoom("1", 20, 1000);
    TGrzPodl* h = AddHeater();
    h->SetStateBit(true);
    Prepare(*h, room, 45);
    h->CalculateDesignOutput(1000);
    Messages();
    // The supply pipe of another series, the return pipe of another size.
    auto steel = MakeSteelSeries();
    holder->SetSlotSeries(0, construction->Pipe);
    holder->SetSlotSeries(1, steel.get());
    TPrzewodZ supply(0, 0, 100, 0);
    supply.SeriesIndex = 1;
    TPrzewodP back(0, 0, 100, 0);
    back.SeriesIndex = 0;
    back.DiameterIndex = h->DiameterIndex == 0 ? 1 : 0;
    supply.AddChild(h);
    h->AddChild(&back);
    h->SetRoomHeatDemand(1000);
    std::vector<int> ids = Messages();
    EXPECT_NE(std::find(ids.begin(), ids.end(), 60054), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), 60057), ids.end());
    h->RemoveChild(&back);
    supply.RemoveChild(h);

    h->ReportFlowDeviation(15);
    h->ReportFlowDeviation(-15);
    h->CalcValues[0] = -300;
    h->ReportFlowDeviation(-15);
    h->ReportFlowDeviation(5);
    h->CalcValues[0] = 3000;
    h->ReportPressureExcess(10000);
    h->ReportPressureExcess(0);
    EXPECT_EQ(Messages(), (std::vector<int>{60003, 60005, 60004, 60122}));
}

} // namespace
