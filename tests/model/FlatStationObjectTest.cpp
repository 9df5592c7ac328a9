// The flat station on the drawing: where pipes join it, its style and catalog link, and its symbol
// on screen and in DXF.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FlatStationFixture.h"
#include "RiserFixture.h"
#include "model/EquipmentData.h"
#include "catalogs/DMCatFlatStations.h"
#include "common/TestUtil.h"
#include "drawing16/DxfRead16.h"
#include "foundation/MsgBox.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "model/FlatStation.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "platform/gui/Graphics.h"

namespace {

using FlatFig = TFlatStationFigure;

class FlatStationObject : public FlatStationDocument {
protected:
    TCatFlatStationItem& Item(const char* symbol, uint8_t type)
    {
        auto item = std::make_unique<TCatFlatStationItem>();
        item->SetSymbol(symbol);
        item->SetTyp(type);
        return Stations->Add(std::move(item));
    }
    // A station at (400, 600) of that style on the other receivers' layer.
    TFlatStation* Station(uint8_t style, bool mirrored = false, const char* symbol = "")
    {
        auto* s = new TFlatStation(400, 600);
        s->SetSymbol(symbol);
        s->ObjectSubtype = style;
        s->Mirrored = mirrored;
        EXPECT_TRUE(picture->TypedLayer(hvlayer::OtherReceivers)->AddObject(s));
        return s;
    }
    void LeftSupplySystem(bool left) { EquipmentData().FlatStations.Settings.System = left ? 11 : 0; }
};

std::vector<FlatFig> FlatFigOn(const std::vector<FlatFig>& all, const std::string& layer, bool inner = false)
{
    std::vector<FlatFig> out;
    for (const FlatFig& f : all)
        if (f.Layer == layer && f.Inner == inner) out.push_back(f);
    return out;
}

// The x of each connector stub in drawing order.
std::vector<int32_t> FlatStubXs(const std::vector<FlatFig>& all)
{
    std::vector<int32_t> xs;
    for (const FlatFig& f : all)
        if (f.Kind == FlatFig::Line && !f.Inner && (f.Layer == hvlayer::SupplyPipes || f.Layer == hvlayer::ReturnPipes))
            xs.push_back(f.V[0]);
    return xs;
}

TEST_F(FlatStationObject, ConnectorOffsetsFollowMirroringAndTheSupplySide)
{
    struct Case {
        bool Mirrored, Left;
        int32_t A[4];
    } cases[] = {
        {true, true, {35, 25, 15, 5}},
        {true, false, {25, 35, 5, 15}},
        {false, true, {70 - 35, 70 - 25, 70 - 15, 70 - 5}},
        {false, false, {70 - 25, 70 - 35, 70 - 5, 70 - 15}},
    };
    for (const Case& c : cases) {
        LeftSupplySystem(c.Left);
        TFlatStation* s = Station(0, c.Mirrored);
        ASSERT_EQ(s->LeftSupplied(), c.Left);
        for (int k = 1; k <= 4; ++k) {
            // Just beside the connector, on the pipe's side: that connector, and the point on it.
            int32_t x = 400 + c.A[k - 1] + 1, y = 603;
            EXPECT_EQ(s->GetAnchorPosition(x, y, k % 2 ? 58 : 59), k) << c.Mirrored << c.Left << k;
            EXPECT_EQ(x, 400 + c.A[k - 1]);
            EXPECT_EQ(y, 600);
        }
        // The stubs stand at the same offsets, drawn in the order of the supply side.
        const std::vector<int32_t> order = c.Left ? std::vector<int32_t>{2, 1, 4, 3} : std::vector<int32_t>{1, 2, 3, 4};
        std::vector<int32_t> expected;
        for (int32_t k : order) expected.push_back(400 + c.A[k - 1]);
        EXPECT_EQ(FlatStubXs(s->SymbolFigures(false)), expected);
        int32_t x = 0, y = 0;
        EXPECT_EQ(s->GetAnchorPosition(x, y, 10), 0) << "a label";
        EXPECT_EQ(s->GetAnchorPosition(x, y, 60), 255) << "no pipe kind";
        picture->FreeGraphObject(s);
    }
}

TEST_F(FlatStationObject, SupplySideComesFromTheItemBeforeTheProjectSystem)
{
    LeftSupplySystem(true);
    TCatFlatStationItem& item = Item("FS-R", 1);
    item.SetProducer("OTHER");
    TFlatStation* s = Station(1, true, "fs-r");
    EXPECT_FALSE(s->LeftSupplied()) << "the item's producer decides";
    int32_t x = 426, y = 600;
    EXPECT_EQ(s->GetAnchorPosition(x, y, 58), 1);
    EXPECT_EQ(x, 425);
    EXPECT_TRUE(Station(1, true, "unknown")->LeftSupplied()) << "without an item the system decides";
}

TEST_F(FlatStationObject, StylesWithoutTheHeatingZoneHaveTwoConnectors)
{
    for (uint8_t style : {1, 2, 3}) {
        TFlatStation* s = Station(style);
        EXPECT_FALSE(s->HasSecondConnectorPair());
        // Right at connectors 3 and 4 the nearer of 1 and 2 answers.
        int32_t x = 465, y = 600;
        EXPECT_EQ(s->GetAnchorPosition(x, y, 58), 1) << int(style);
        x = 455;
        EXPECT_EQ(s->GetAnchorPosition(x, y, 59), 2) << int(style);
        EXPECT_EQ(FlatStubXs(s->SymbolFigures(false)).size(), 2u);
        EXPECT_EQ(s->GetSupplyPipe(), nullptr);
        EXPECT_EQ(s->GetReturnPipe(), nullptr);
    }
}

TEST_F(FlatStationObject, SymbolTakesTheItemsTypeAsStyle)
{
    Item("FS-MIX", TCatFlatStationItem::HvMIXH2O);
    auto s = std::make_unique<TFlatStation>(0, 0);
    s->SetSymbol(" fs-mix ");
    EXPECT_EQ(s->Symbol, " FS-MIX ");
    EXPECT_EQ(s->ObjectSubtype, TCatFlatStationItem::HvMIXH2O) << "found in spite of blanks and case";
    EXPECT_NE(s->GetCatalogItem(), nullptr);
    s->SetSymbol("NONE");
    EXPECT_EQ(s->GetCatalogItem(), nullptr);
    EXPECT_EQ(s->ObjectSubtype, TCatFlatStationItem::HvMIXH2O) << "an unknown symbol keeps the style";
}

TEST_F(FlatStationObject, TypeWithoutTheZoneLetsTheSecondPairGo)
{
    TFlatStation* s = Station(0);
    // Pipes ending at the four connectors: 1 supply at 445, 2 return at 435, 3 at 465, 4 at 455.
    auto* s1 = AddTo<TPrzewodZ>(hvlayer::SupplyPipes, 445, 603, 445, 750);
    auto* r2 = AddTo<TPrzewodP>(hvlayer::ReturnPipes, 435, 603, 435, 750);
    auto* s3 = AddTo<TPrzewodZ>(hvlayer::SupplyPipes, 465, 603, 465, 750);
    auto* r4 = AddTo<TPrzewodP>(hvlayer::ReturnPipes, 455, 603, 455, 750);
    ASSERT_TRUE(s->ConnectWithOthers());
    ASSERT_NE(s->SecondSupplyNode, nullptr);
    ASSERT_NE(s->SecondReturnNode, nullptr);
    EXPECT_EQ(s->GetSupplyPipe(), s3);
    EXPECT_EQ(s->GetReturnPipe(), r4);

    s->SetStyle(2);
    EXPECT_EQ(s->ObjectSubtype, 2);
    EXPECT_EQ(s->SecondSupplyNode, nullptr);
    EXPECT_EQ(s->SecondReturnNode, nullptr);
    EXPECT_NE(s->StartNode, nullptr) << "the primary pair stays";
    EXPECT_EQ(s->StartNode, s1->StartNode);
    EXPECT_EQ(s->EndNode, r2->StartNode);
    // The circuit pipes no longer reach the station.
    for (TPrzewod* pipe : {static_cast<TPrzewod*>(s3), static_cast<TPrzewod*>(r4)})
        if (pipe->StartNode) {
            const auto& on = pipe->StartNode->Attached;
            EXPECT_EQ(std::find(on.begin(), on.end(), s), on.end());
        }

    s->SetStyle(0);
    EXPECT_EQ(s->SecondSupplyNode, nullptr) << "going back brings nothing back";
    EXPECT_EQ(s->SecondReturnNode, nullptr);
    // Saved and read back with the second pair empty.
    EXPECT_EQ(s->GetSupplyPipe(), nullptr);
}

TEST_F(FlatStationObject, EmptyPumpSymbolsAreChosenByTheCalculation)
{
    TFlatStation s(0, 0);
    EXPECT_EQ(s.SymbolPumpHv(), "Подобрать");
    EXPECT_EQ(s.SymbolPumpHWcir(), "Подобрать");
    s.D_SymbolPumpHv = "P-25";
    s.D_SymbolPumpHWcir = "C-15";
    EXPECT_EQ(s.SymbolPumpHv(), "P-25");
    EXPECT_EQ(s.SymbolPumpHWcir(), "C-15");
}

TEST_F(FlatStationObject, SymbolElementsByStyleAndState)
{
    struct Case {
        const char* What;
        uint8_t Style;
        bool Result, Dragged;
        size_t Stubs, ExchangerMarks, CircuitMarks;
    } cases[] = {
        {"style 0: four stubs and both inner marks", 0, false, false, 4, 3, 2},
        {"style 4 as 0", 4, false, false, 4, 3, 2},
        {"style 2: two stubs, no circuit mark", 2, false, false, 2, 3, 0},
        {"results picture: no inner marks", 0, true, false, 4, 0, 0},
        {"dragged: no inner marks", 0, false, true, 4, 0, 0},
    };
    for (const Case& c : cases) {
        TFlatStation* s = Station(c.Style);
        s->IsResult = c.Result;
        const auto figures = s->SymbolFigures(c.Dragged);
        EXPECT_EQ(FlatStubXs(figures).size(), c.Stubs) << c.What;
        const size_t exchanger =
            FlatFigOn(figures, hvlayer::SupplyPipes, true).size() + FlatFigOn(figures, hvlayer::ReturnPipes, true).size();
        EXPECT_EQ(exchanger, c.ExchangerMarks) << c.What;
        EXPECT_EQ(FlatFigOn(figures, hvlayer::Radiators, true).size(), c.CircuitMarks) << c.What;
        // The box spans from 8 above the connectors to the top.
        const auto box = FlatFigOn(figures, "");
        ASSERT_EQ(box.size(), 1u) << c.What;
        EXPECT_EQ(box[0].V, (std::vector<int32_t>{400, 592, 470, 500})) << c.What;
        picture->FreeGraphObject(s);
    }
}

TEST_F(FlatStationObject, PumpAndZoneValvesStandAboveTheBox)
{
    // Fittings catalog absent: the zone valves are of the ordinary kind.
    TCatFlatStationItem& mix = Item("MIX", TCatFlatStationItem::HvMIXH2O);
    mix.SetZoneHvValveSymbol("ZV");
    TCatFlatStationItem& pump = Item("PUMP", TCatFlatStationItem::H2OPumpHv);
    pump.AddHeatingPump("P1");
    TCatFlatStationItem& plain = Item("PLAIN", TCatFlatStationItem::HvH2O);
    plain.SetZoneHvValveAddSymbol("ZVA");
    plain.SetBallValveSymbol("BV");
    struct Case {
        const char* Symbol;
        bool Mirrored;
        bool Pump;
        int32_t PumpX, ValveX, ValveY;
        size_t BallMarkers;
    } cases[] = {
        // Middle of the box at 435; the pump moves aside only beside a mixing module.
        {"MIX", false, true, 457, 457, 540, 0},
        {"MIX", true, true, 410, 410, 540, 0},
        {"PUMP", false, true, 435, 0, 0, 0},
        {"PLAIN", false, false, 0, 457, 560, 4},
        {"PLAIN", true, false, 0, 410, 560, 4},
    };
    for (const Case& c : cases) {
        TFlatStation* s = Station(0, c.Mirrored, c.Symbol);
        const auto figures = s->SymbolFigures(false);
        const auto equipment = FlatFigOn(figures, hvlayer::Equipment);
        if (c.Pump) {
            ASSERT_EQ(equipment.size(), 2u) << c.Symbol;
            EXPECT_EQ(equipment[0].V, (std::vector<int32_t>{c.PumpX, 560, 8})) << c.Symbol;
            EXPECT_EQ(equipment[1].Kind, FlatFig::Triangle);
            EXPECT_EQ(equipment[1].V, (std::vector<int32_t>{c.PumpX, 553, c.PumpX - 7, 564, c.PumpX + 7, 564}));
        } else {
            EXPECT_TRUE(equipment.empty()) << c.Symbol;
        }
        std::vector<FlatFig> markers;
        for (const FlatFig& f : FlatFigOn(figures, hvlayer::Fittings))
            if (f.Kind == FlatFig::Marker) markers.push_back(f);
        const size_t valves = c.ValveX ? 1 : 0;
        ASSERT_EQ(markers.size(), c.BallMarkers + valves) << c.Symbol;
        if (valves) { EXPECT_EQ(markers.back().V, (std::vector<int32_t>{c.ValveX, c.ValveY, 4})) << c.Symbol; }
        for (size_t i = 0; i < c.BallMarkers; ++i) {
            EXPECT_EQ(markers[i].V[1], 594);
            EXPECT_TRUE(markers[i].Filled);
        }
        picture->FreeGraphObject(s);
    }
}

TEST_F(FlatStationObject, DxfLeavesTheInnerMarksOut)
{
    TCatFlatStationItem& item = Item("MIX", TCatFlatStationItem::HvMIXH2O);
    item.SetZoneHvValveSymbol("ZV");
    TFlatStation* s = Station(0, false, "MIX");
    const auto entities = DxfEntities16(*s, nullptr);
    int lines = 0, circles = 0, polylines = 0;
    for (const auto& e : entities) {
        if (e.Kind == "LINE") ++lines;
        if (e.Kind == "CIRCLE") ++circles;
        if (e.Kind == "POLYLINE") ++polylines;
    }
    // Four stubs, the box's four sides and the valve's two strokes; the exchanger's three strokes
    // and the circuit's frame stay on screen.
    EXPECT_EQ(lines, 4 + 4 + 2);
    EXPECT_EQ(circles, 2) << "the pump and the zone valve";
    EXPECT_EQ(polylines, 1) << "the pump's triangle";
}

TEST_F(FlatStationObject, EveryStyleDraws)
{
    TCatFlatStationItem& mix = Item("MIX", TCatFlatStationItem::HvMIXH2O);
    mix.SetZoneHvValveSymbol("ZV");
    mix.SetBallValveSymbol("BV");
    Item("PUMP", TCatFlatStationItem::H2OPumpHv).AddHeatingPump("P1");
    Item("PLAIN", TCatFlatStationItem::HvH2O).SetZoneHvValveAddSymbol("ZVA");
    Item("HW", TCatFlatStationItem::H2O);
    TBitmap b(760, 420);
    TCanvas& dc = *b.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, 760, 420});
    const char* symbols[] = {"PLAIN", "HW", "PUMP", "PUMP", "MIX"};
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 5; ++i) {
            auto* s = new TFlatStation(20 + i * 150, 170 + row * 200);
            s->SetSymbol(symbols[i]);
            s->ObjectSubtype = static_cast<uint8_t>(i);
            s->Mirrored = row == 1;
            ASSERT_TRUE(picture->TypedLayer(hvlayer::OtherReceivers)->AddObject(s));
            GraphPen16().SetColor(clBlack);
            GraphPen16().SetWidth(1);
            GraphBrush16().SetColor(clWhite);
            SelectPen16(dc);
            SelectBrush16(dc);
            s->Draw(dc, nullptr, 1.0);
            EXPECT_EQ(s->SymbolWidth, 70);
        }
    }
    b.SaveToFile(ScreenshotPath("model-flat-stations.png"));
    // The layers' colours reach the picture: more than black on white.
    EXPECT_LT(CountColor(b, {0, 0, 760, 420}, clWhite) + CountColor(b, {0, 0, 760, 420}, clBlack), 760 * 420);
}

// The station's label: its symbol and draw-off, the entered one or the item's maximum.
TEST_F(FlatStationObject, LabelTextShowsTheDrawOff)
{
    Stations->Add("FS-L", TCatFlatStationItem::H2O).QHWmax_ls = 0.2;
    TFlatStation* s = Station(1, false, "FS-L");
    std::string text;
    s->GetLabelText(text);
    EXPECT_EQ(text, "FS-L QГВ=12.0л/мин") << "the item's maximum";
    s->D_QHW_lmin = 8.25;
    s->GetLabelText(text);
    EXPECT_EQ(text, "FS-L QГВ=8.3л/мин") << "the entered draw-off, one decimal";
    s = Station(1, false, "UNKNOWN");
    s->GetLabelText(text);
    EXPECT_EQ(text, "UNKNOWN QГВ=л/мин") << "no item, no value";
}

// Without a catalog item the pump lists say so and open nothing.
TEST_F(FlatStationObject, PumpListsWithoutAnItemReport1152)
{
    TFlatStation* s = Station(2, false, "UNKNOWN");
    bool opened = true;
    const std::vector<std::string> boxes = AnswerMessageBoxes(mbrOk, [&] { opened = s->FillPumpHvList(nullptr, "", nullptr); });
    EXPECT_FALSE(opened);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Не указан символ квартирной станции."), std::string::npos) << boxes[0];
    EXPECT_EQ(AnswerMessageBoxes(mbrOk, [&] { opened = s->FillPumpHWcirList(nullptr, "", nullptr); }).size(), 1u);
    EXPECT_FALSE(opened);
    Stations->Add("FS-P", TCatFlatStationItem::H2OPumpHv);
    s = Station(2, false, "FS-P");
    EXPECT_TRUE(AnswerMessageBoxes(mbrOk, [&] { opened = s->FillPumpHvList(nullptr, "", nullptr); }).empty());
    EXPECT_TRUE(opened) << "with an item its list is filled";
}

} // namespace
