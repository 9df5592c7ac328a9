// The radiator in a calculation run: data checks, design flow, output passes, equivalent Kv,
// warnings and the results record.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RadiatorFixture.h"
#include "ReceiverCalcFixtures.h"
#include "catalog16/DKRur.h"
#include "catalog16/DztInfo.h"
#include "catalog16/OnePipeValveFixture.h"
#include "catalog16/PipeFixtures.h"
#include "catalog16/PresetValveFixture.h"
#include "foundation/HeatCarrier.h"
#include "foundation/HvFileStream.h"
#include "foundation/StreamValues16.h"
#include "model/ArmAkces.h"
#include "model/Armakce2.h"
#include "model/DOgol.h"
#include "model/NastDzt.h"
#include "model/OdbInny.h"
#include "model/Pipe1.h"
#include "model/Pom.h"
#include "model/Przew.h"
#include "model/WGrzejnik.h"
#include "OnDocument.h"

namespace {

// A radiator item whose output is 1000 W per kg/s of flow times the output factor, and whose
// flow search answers the flow of the required heat.
class TRadCalcItem : public TCDKGrz {
public:
    double GetHeatOutput(int, int, double, double, double massFlow, double factor) const override
    {
        return massFlow * 1000 * factor;
    }
    double KeptHeatOutput(TKeptHeatOutput&, int connection, int row, double supply, double room, double massFlow,
                          double factor) const override
    {
        return GetHeatOutput(connection, row, supply, room, massFlow, factor);
    }
    void FlowForOutput(int, double& output, double, double, double required, double factor, uint8_t&,
                       double& massFlow) override
    {
        massFlow = required / (1000 * factor);
        output = required;
    }
};

// Keeps the run values a test changes.
class RadCalcRunValues {
public:
    RadCalcRunValues() : FHeat(CalcSpecificHeat), FStep(CalcIterationCounter), FChange(CalcLargestChange) {}
    ~RadCalcRunValues()
    {
        CalcSpecificHeat = FHeat;
        CalcIterationCounter = FStep;
        CalcLargestChange = FChange;
    }

private:
    double FHeat;
    int32_t FStep;
    double FChange;
};

class RadiatorCalc : public RadiatorDocument {
protected:
    // A supply pipe ending at (0, -5) and a return pipe starting at (140, -5) join the radiator
    // there, on nodes as the joining leaves them.
    void JoinAtTop(TGrzejnik& r, TDzialka& supply, TDzialka& ret)
    {
        const auto join = [&](TDzialka& pipe, bool atPipeStart, v16::TConnector*& slot, int32_t x) {
            auto* node = new v16::TConnector(x, -5);
            picture->AddToConnectorsLayer(node);
            node->AttachObject(&pipe);
            node->AttachObject(&r);
            (atPipeStart ? pipe.StartNode : pipe.EndNode) = node;
            slot = node;
        };
        join(supply, false, r.StartNode, 0);
        join(ret, true, r.EndNode, 140);
    }
    // A catalog radiator with rows of the element counts given, 0.1 m per element, factors 100 %
    // and a Kv of kv at every valve size.
    TCDKGrz* Catalog(const std::string& symbol, std::vector<int16_t> counts = {10, 20}, double kv = 2.0)
    {
        auto item = std::make_unique<TRadCalcItem>();
        item->Symbol = symbol;
        item->TypeCode = 2;
        item->Height = 0.6;
        item->ConnectionMask = 0x3F;
        item->LengthPerElement = 0.1;
        for (int16_t c : counts) {
            TGrzSizeRow row;
            row.Count = c;
            item->Rows.push_back(row);
        }
        std::fill(std::begin(item->HeatFactors), std::end(item->HeatFactors), uint8_t(100));
        std::fill(std::begin(item->KvFactors), std::end(item->KvFactors), uint8_t(100));
        item->ValveSizeMask = 0x7F;
        for (auto& pair : item->KvPair) {
            pair[0] = kv;
            pair[1] = 0;
        }
        TCDKGrz* raw = item.get();
        EXPECT_TRUE(holder->RadiatorCache->Insert(item.release()));
        return raw;
    }
    // A model of the formula's coefficients (5, 1, 0.3, 0.5, 0.1) with rows of 10, 20 and 30
    // elements of size 1 each; a length per element when given.
    TCDKGrz* ThreeRowModel(const std::string& symbol, std::optional<double> lengthPerElement = std::nullopt)
    {
        TCDKGrz* item = AddItem(symbol, 2, 0.6);
        item->A0 = 5;
        item->A1 = 1;
        item->A2 = 0.3;
        item->A3 = 0.5;
        item->A4 = 0.1;
        item->SizePerElement = 1;
        if (lengthPerElement) item->LengthPerElement = *lengthPerElement;
        for (int16_t n : {10, 20, 30}) item->Rows.push_back({n, 1, 0, EmptyReal});
        return item;
    }
    TPom* Room(int32_t loss, int32_t gains = static_cast<int32_t>(0x80000001u))
    {
        auto* room = new TPom;
        room->Symbol = "101";
        room->DesignTemperature = 20;
        room->HeatLoss = loss;
        room->HeatGains = gains;
        picture->RoomList->Insert(room);
        return room;
    }

    RadCalcRunValues runValues;
    TCalcErrors errors;
};

struct TRadEntry {
    int Message;
    int Column;
    bool operator==(const TRadEntry&) const = default;
};

std::vector<uint8_t> RadBytes(TObjectStream16& s)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    if (!bytes.empty()) s.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

std::vector<TRadEntry> RadEntries(TCalcErrors& errors)
{
    std::vector<TRadEntry> found;
    for (auto& item : errors.Items()) found.push_back({item->MessageId, item->Column});
    return found;
}

TEST_F(RadiatorCalc, DataCheckEntriesAndTheFixedSize)
{
    Catalog("R1");
    auto series = std::make_unique<TGrzTsz>();
    series->Symbol = "SERIES";
    ASSERT_TRUE(holder->RadiatorCache->Insert(series.release()));
    struct TCase {
        const char* Name;
        std::string Symbol;
        double Size;
        int16_t Variant;
        std::vector<TRadEntry> Entries;
        bool SizeFixed;
    };
    const TCase cases[] = {
        {"a row of the catalog", "R1", 20, 0, {}, true},
        {"size 0 chooses", "R1", 0, 0, {}, false},
        {"no symbol", "", 20, 0, {{59058, 0}}, false},
        {"an unknown symbol", "NONE", 20, 0, {{59060, 0}}, false},
        {"no size", "R1", EmptyReal, 0, {{59059, 1}}, true},
        {"a size no row has", "R1", 15, 0, {{59075, 1}}, true},
        {"size 0 in the regulation of equipment", "R1", 0, 1, {{59077, 1}}, false},
        {"a series in the regulation of equipment", "SERIES", 0, 1, {{59076, 0}}, false},
        {"a series with a size", "SERIES", 10, 0, {{59074, 1}}, true},
        {"a series without size reports that alone", "SERIES", EmptyReal, 0, {{59059, 1}}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        doc->General->Variant = c.Variant;
        TGrzejnik r(0, 0);
        TOnDocument on(*doc, r);
        r.Symbol = c.Symbol;
        r.Size = c.Size;
        r.CheckData();
        EXPECT_EQ(RadEntries(errors), c.Entries);
        EXPECT_EQ(r.SizeFixed != 0, c.SizeFixed);
        if (c.Name == cases[0].Name) {
            EXPECT_EQ(r.SizeRow, 1);
        }
    }
}

TEST_F(RadiatorCalc, EmptyCoefficientsAreReportedInTheirColumns)
{
    Catalog("R1");
    TGrzejnik r(0, 0);
    r.Symbol = "R1";
    r.Size = 10;
    r.SharePercent = r.PlacementCoef = r.ShieldingCoef = r.MaxLength = EmptyReal;
    r.CheckData();
    const std::vector<TRadEntry> expected{{59061, 2}, {59062, 3}, {59063, 4}, {59064, 5}};
    EXPECT_EQ(RadEntries(errors), expected);
}

TEST_F(RadiatorCalc, RoomShareGivesTheHeatAndJoinsTheRoom)
{
    Catalog("R1");
    TPom* room = Room(2000, 400);
    TGrzejnik r(0, 0);
    r.Symbol = "R1";
    r.Room = room;
    r.SharePercent = 25;
    r.CheckData();
    r.CheckData();
    EXPECT_DOUBLE_EQ(r.HeatOutput, 400);
    EXPECT_EQ(r.RoomName, "101");
    ASSERT_EQ(room->Receivers.size(), 1u) << "joins once";
    EXPECT_EQ(room->Receivers[0], &r);
    room->HeatGains = 2500;
    r.CheckData();
    EXPECT_DOUBLE_EQ(r.HeatOutput, 0) << "a negative demand gives nothing";
}

// The design passes take a radiator's last size choice again only while all it was made from is
// the same: each input changed gives the catalog's own choice at the new inputs.
TEST_F(RadiatorCalc, KeptSizeChoiceFollowsEveryInput)
{
    CalcSpecificHeat = 4190;
    // Rows of 10, 20 and 30 elements give 1592, 2480 and 3010 W at 70/20 °C and 0.02 kg/s.
    const auto model = [this](const std::string& symbol, double perElement) { return ThreeRowModel(symbol, perElement); };
    TCDKGrz* item = model("R1", 0.1);
    TCDKGrz* other = model("R2", 0.1);
    other->A0 = 6;
    // A series of a long and a short member: a length limit passes the long one over.
    TCDKGrz* shortMember = model("R3", 0.01);
    TGrzTsz series;
    series.Members = {item, shortMember};
    TGrzTsz empty;
    TPom* room = Room(4000);
    struct TAnswer {
        TDKGrz0* Item;
        uint16_t Row;
        double Output;
        bool operator==(const TAnswer&) const = default;
    };
    struct TCase {
        const char* Name;
        TDKGrz0* Item;
        std::function<void(TGrzejnik&, double&)> Change;
    };
    const TCase cases[] = {
        {"inlet", item, [](TGrzejnik& r, double&) { r.FInletTemperature = 60; }},
        {"room temperature", item, [room](TGrzejnik&, double&) { room->DesignTemperature = 24; }},
        {"flow", item, [](TGrzejnik& r, double&) { r.Flow = 0.03; }},
        {"heat", item, [](TGrzejnik&, double& heat) { heat = 2600; }},
        {"output factor", item, [](TGrzejnik& r, double&) { r.OutputFactor = 0.9; }},
        {"specific heat", item, [](TGrzejnik&, double&) { CalcSpecificHeat = 4000; }},
        {"catalog item", item, [other](TGrzejnik& r, double&) { r.SavedCatItem = other; }},
        {"length limit", &series, [](TGrzejnik& r, double&) { r.MaxLength = 1.5; }},
        {"row before, for a series that leaves it", &empty, [](TGrzejnik& r, double&) { r.SizeRow = 2; }},
        {"output before, for a series that leaves it", &empty, [](TGrzejnik& r, double&) { r.HeatOutput = 7; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        CalcSpecificHeat = 4190;
        room->DesignTemperature = 20;
        TGrzejnik r(0, 0);
        r.Room = room;
        r.FInletTemperature = 70;
        r.Flow = 0.02;
        r.OutputFactor = 1;
        r.SavedCatItem = c.Item;
        double heat = 2400;
        const auto ask = [&] {
            // Each pass starts from the item of the data, as the passes clear the receivers.
            r.ClearOutputDone();
            r.CalculateDesignOutput(heat);
            return TAnswer{r.CatItem, r.SizeRow, r.HeatOutput};
        };
        const TAnswer before = ask();
        EXPECT_EQ(ask(), before) << "the same inputs give the same choice";
        c.Change(r, heat);
        int row = r.SizeRow;
        double output = r.HeatOutput;
        uint8_t status = 0;
        TDKGrz0* chosen = r.SavedCatItem->ChooseSize(row, output, r.FInletTemperature, room->DesignTemperature, r.Flow,
                                                     heat, r.OutputFactor, r.MaxLength, status);
        const TAnswer expected{chosen, static_cast<uint16_t>(row), output};
        EXPECT_NE(expected, before) << "the change matters";
        EXPECT_EQ(ask(), expected);
    }
    // A catalog item changed between runs is asked again once the run starts.
    TGrzejnik r(0, 0);
    r.Symbol = "R1";
    r.Room = room;
    room->DesignTemperature = 20;
    const auto ask = [&r] {
        r.FInletTemperature = 70;
        r.Flow = 0.02;
        r.OutputFactor = 1;
        r.SavedCatItem = r.CatItem;
        r.CalculateDesignOutput(2400);
        return r.HeatOutput;
    };
    r.ResetState();
    EXPECT_EQ(ask(), 2480);
    item->A0 = 6;
    r.ResetState();
    EXPECT_EQ(ask(), std::nearbyint(item->GetHeatOutput(0, 1, 70, 20, 0.02, 1)));
    EXPECT_NE(r.HeatOutput, 2480);
}

// The output asked at one state, at another, then at the first again, and at the first with
// one input changed: each answer and the output the radiator is left with are those of a
// radiator asked once at those inputs, and a changed input is never answered from the outputs
// kept before.
TEST_F(RadiatorCalc, ActualOutputAtEarlierStatesFollowsEveryInput)
{
    CalcSpecificHeat = 4190;
    TCDKGrz* item = ThreeRowModel("R1");
    TCDKGrz* other = AddItem("R2", 2, 0.6);
    *other = *item;
    other->Symbol = "R2";
    other->A0 = 6;
    TPom* room = Room(4000);
    struct TCase {
        const char* Name;
        std::function<void(TGrzejnik&)> Change;
    };
    const TCase cases[] = {
        {"inlet", [](TGrzejnik& r) { r.FInletTemperature = 60; }},
        {"room temperature", [room](TGrzejnik&) { room->DesignTemperature = 24; }},
        {"flow", [](TGrzejnik& r) { r.Flow = 0.03; }},
        {"output factor", [](TGrzejnik& r) { r.OutputFactor = 0.9; }},
        {"size row", [](TGrzejnik& r) { r.SizeRow = 2; }},
        {"specific heat", [](TGrzejnik&) { CalcSpecificHeat = 4000; }},
        {"catalog item", [other](TGrzejnik& r) { r.CatItem = other; }},
        {"model coefficient", [item](TGrzejnik&) { item->A2 = 0.35; }},
    };
    // Inputs of the first state; the second differs in its flow and inlet.
    const auto first = [&](TGrzejnik& r) {
        CalcSpecificHeat = 4190;
        room->DesignTemperature = 20;
        item->A2 = 0.3;
        r.Room = room;
        r.CatItem = item;
        r.SizeRow = 1;
        r.FInletTemperature = 70;
        r.Flow = 0.02;
        r.OutputFactor = 1;
    };
    // A radiator asked once at the inputs r holds now.
    const auto fresh = [&](const TGrzejnik& r) {
        TGrzejnik once(0, 0);
        once.Room = r.Room;
        once.CatItem = r.CatItem;
        once.SizeRow = r.SizeRow;
        once.FInletTemperature = r.FInletTemperature;
        once.Flow = r.Flow;
        once.OutputFactor = r.OutputFactor;
        once.HeatOutput = -1;
        const double answer = once.ActualEmittedHeat();
        EXPECT_EQ(answer, once.HeatOutput);
        return answer;
    };
    const auto ask = [&](TGrzejnik& r, const char* when) {
        SCOPED_TRACE(when);
        r.HeatOutput = -1;
        const double expected = fresh(r);
        EXPECT_EQ(r.ActualEmittedHeat(), expected);
        EXPECT_EQ(r.HeatOutput, expected);
        return expected;
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TGrzejnik r(0, 0);
        first(r);
        const double atFirst = ask(r, "first state");
        r.Flow = 0.025;
        r.FInletTemperature = 65;
        EXPECT_NE(ask(r, "second state"), atFirst);
        first(r);
        EXPECT_EQ(ask(r, "first state again"), atFirst);
        r.Flow = 0.025;
        r.FInletTemperature = 65;
        ask(r, "second state again");
        first(r);
        c.Change(r);
        EXPECT_NE(ask(r, "first state changed"), atFirst) << "the change matters";
    }
    CalcSpecificHeat = 4190;
    item->A2 = 0.3;
}

// A run takes the room's values when it checks the radiator's data: whatever changed in the room
// or whichever room the drawing check finds, the next run's outputs and design heat are those
// of the room as it is, and so are the answers between the reset and the data check.
TEST_F(RadiatorCalc, RoomValuesOfTheRunFollowTheRoomAtTheNextRun)
{
    CalcSpecificHeat = 4190;
    ThreeRowModel("R1");
    TPom* room = Room(4000, 500);
    TPom* other = Room(2500, 100);
    other->Symbol = "102";
    other->DesignTemperature = 16;
    struct TCase {
        const char* Name;
        std::function<void(TGrzejnik&)> Change;
    };
    const TCase cases[] = {
        {"room temperature", [room](TGrzejnik&) { room->DesignTemperature = 24; }},
        {"heat loss", [room](TGrzejnik&) { room->HeatLoss = 3000; }},
        {"heat gains", [room](TGrzejnik&) { room->HeatGains = 900; }},
        {"room without a temperature", [room](TGrzejnik&) { room->DesignTemperature = -32768; }},
        {"room without a loss", [room](TGrzejnik&) { room->HeatLoss = static_cast<int32_t>(0x80000001u); }},
        {"another room", [](TGrzejnik& r) { r.RoomSymbol = "102"; }},
    };
    // The state the output passes ask at.
    const auto inputs = [](TGrzejnik& r) {
        r.SizeRow = 1;
        r.FInletTemperature = 70;
        r.Flow = 0.02;
        r.OutputFactor = 1;
    };
    // The answers of a radiator that asks the room itself.
    const auto check = [&](TGrzejnik& r, const char* when) {
        SCOPED_TRACE(when);
        TGrzejnik once(0, 0);
        once.Room = r.Room;
        once.CatItem = r.CatItem;
        once.SharePercent = r.SharePercent;
        once.DesignHeat = r.DesignHeat;
        inputs(once);
        inputs(r);
        EXPECT_EQ(r.ActualEmittedHeat(), once.ActualEmittedHeat());
        EXPECT_EQ(r.DesignHeatOutput(), once.DesignHeatOutput());
        return std::pair{r.ActualEmittedHeat(), r.DesignHeatOutput()};
    };
    const auto runStart = [](TGrzejnik& r) {
        r.ResetState();
        r.CheckConnections(0);
        r.CheckData();
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        room->DesignTemperature = 22;
        room->HeatLoss = 4000;
        room->HeatGains = 500;
        TGrzejnik& r = *AddRadiator(0, 0);
        r.Symbol = "R1";
        r.RoomSymbol = "101";
        r.SharePercent = 50;
        r.DesignHeat = 700;
        runStart(r);
        ASSERT_EQ(r.Room, room);
        const auto before = check(r, "first run");
        // The run's end forgets them: between runs the room is asked again.
        r.ResetStatePartly();
        c.Change(r);
        check(r, "after the run's end");
        r.ResetState();
        check(r, "after the reset");
        r.CheckConnections(0);
        check(r, "after the drawing check");
        r.CheckData();
        EXPECT_NE(check(r, "after the data check"), before) << "the change matters";
    }
}

TEST_F(RadiatorCalc, DesignFlowOfTheShareAtLeastHundredWatts)
{
    CalcSpecificHeat = 4190;
    struct TCase {
        const char* Name;
        int32_t Loss, Gains;
        double Flow, Heat;
    };
    const TCase cases[] = {
        {"800 W over 15 K", 1000, 200, 800 / (15 * 4190.0), 800},
        {"a negative demand flows 100 W worth", 100, 300, 100 / (15 * 4190.0), -200},
        {"50 W flows 100 W worth", 50, 0, 100 / (15 * 4190.0), 50},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TGrzejnik r(0, 0);
        r.Room = Room(c.Loss, c.Gains);
        EXPECT_NEAR(r.ComputeFlow(70, 55), c.Flow, 1e-12);
        EXPECT_NEAR(r.Flow, c.Flow, 1e-12);
        EXPECT_NEAR(r.CalcFlow, c.Flow, 1e-12);
        EXPECT_NEAR(r.BaseFlow, c.Flow, 1e-12);
        EXPECT_DOUBLE_EQ(r.HeatOutput, c.Heat);
        r.Room = Room(10000, 0);
        EXPECT_NEAR(r.ComputeFlow(70, 55), c.Flow, 1e-12) << "a design flow once set stays";
    }
    EXPECT_NEAR(800 / (15 * 4190.0), 0.012729, 1e-6);
}

TEST_F(RadiatorCalc, OutputFactorAndTheThermostaticSurcharge)
{
    Catalog("R1");
    doc->General->Params.IncreaseRadiatorOutput = 1;
    doc->General->OutputIncrease = 15;
    struct TCase {
        const char* Name;
        uint32_t ParentFlags;
        uint8_t Type;
        uint8_t Switch;
        double Factor;
    };
    const TCase cases[] = {
        {"a pipe with a thermostatic valve above", 0x200, 2, 1, 0.9 * 1.1 * 1.15},
        {"no such pipe", 0, 2, 1, 0.9 * 1.1},
        {"a valve in the body", 0, 3, 1, 0.9 * 1.1 * 1.15},
        {"the switch off", 0x200, 2, 0, 0.9 * 1.1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        doc->General->Params.IncreaseRadiatorOutput = c.Switch;
        TPrzewodZ parent(0, 0, 10, 0);
        parent.StateFlags = c.ParentFlags;
        TGrzejnik r(0, 0);
        TOnDocument on(*doc, r);
        r.Symbol = "R1";
        r.SetStyle(c.Type);
        r.ConnectionVariant = 0;
        r.PlacementCoef = 0.9;
        r.ShieldingCoef = 1.1;
        parent.AddChild(&r);
        r.AfterNumbering();
        EXPECT_NEAR(r.OutputFactor, c.Factor, 1e-12);
        parent.RemoveChild(&r);
    }
    TGrzejnik r(0, 0);
    TOnDocument on(*doc, r);
    r.Symbol = "R1";
    r.PlacementCoef = EmptyReal;
    r.AfterNumbering();
    EXPECT_DOUBLE_EQ(r.OutputFactor, 1.0) << "an empty coefficient gives 1";
}

TEST_F(RadiatorCalc, ActualOutputAveragesTheFlowOverTheSteps)
{
    Catalog("R1");
    struct TCase {
        const char* Name;
        double Flow, BaseFlow, Heat;
        int32_t Step;
        double FlowChange, MeanFlow, Output, Largest;
    };
    const TCase cases[] = {
        {"half the heat in the second step", 0.1, 0.1, 50, 1, -1, 0.075, 75, 1 / 3.0},
        {"a new flow of 0 tells no change", 0.1, 0.1, 0, 1, 0, 0.05, 50, 1},
        {"an output of 0 raises nothing", 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TGrzejnik r(0, 0);
        r.Symbol = "R1";
        r.OutputFactor = 1;
        r.Flow = c.Flow;
        r.BaseFlow = c.BaseFlow;
        CalcIterationCounter = c.Step;
        CalcLargestChange = 0;
        EXPECT_NEAR(r.CalculateActualOutput(c.Heat), c.Output, 1e-9);
        EXPECT_EQ(r.OutputDone, 1);
        EXPECT_NEAR(r.FlowChange, c.FlowChange, 1e-12);
        EXPECT_NEAR(r.Flow, c.MeanFlow, 1e-12);
        EXPECT_NEAR(CalcLargestChange, c.Largest, 1e-12);
        TObjectStream16 s;
        EXPECT_NO_THROW(r.StoreResults(s)) << "every value fits the results record";
    }
}

// Reducing 5 from the larger parent, the valve 1.5 and the radiator 2.0 make 1.16686, which
// loses 734.4 Pa at 0.1 m3/h.
TEST_F(RadiatorCalc, EquivalentKvOfTheBranch)
{
    Catalog("R1");
    auto series = MakePipeSeries("STAL", 1, {{15, 0.0213, 0.016, 0.5}, {20, 0.0269, 0.0216, 0.6}, {25, 0.0337, 0.0273, 0.8}});
    TCalcTestFitting reducer(1, 0, 0);
    reducer.KvValue = 5;
    series->Reducer = &reducer;
    holder->SetSlotSeries(0, series.get());
    TCalcTestFitting valve(14, 0, 0);
    valve.KvValue = 1.5;

    TPrzewodZ parent(0, 0, 10, 0);
    parent.DiameterIndex = 2;
    TGrzejnik r(0, 0);
    r.Symbol = "R1";
    r.ConnectionVariant = 0;
    r.DiameterIndex = 1;
    r.VolumeFlow = 0.1;
    parent.AddChild(&r);
    r.ValveItem = &valve;
    EXPECT_NEAR(r.ConnectionResistance(), 1.16686, 1e-5);
    EXPECT_NEAR(r.PressureLoss(), 734.4, 0.05);
    EXPECT_EQ(r.RegulatingValve(), &valve) << "a thermostatic valve regulates the circuit";

    v16::TLineObject set(0, 0, 10, 0);
    for (uint8_t code : {83, 84}) {
        set.ObjectSubtype = code;
        r.ValveSet = &set;
        r.OnValveSet = 1;
        EXPECT_DOUBLE_EQ(r.ConnectionResistance(), 2.0) << "the catalog Kv alone with valve set " << int(code);
    }
    r.ValveSet = nullptr;
    r.OnValveSet = 0;
    r.ValveItem = nullptr;
    parent.DiameterIndex = 1;
    EXPECT_DOUBLE_EQ(r.ConnectionResistance(), 2.0) << "no change of diameter, no valve";
    parent.RemoveChild(&r);
    series->Reducer = nullptr;
    holder->SetSlotSeries(0, nullptr);
}

TEST_F(RadiatorCalc, RoomDemandChecksLengthAndTemperatures)
{
    Catalog("SHORT", {2003})->LengthPerElement = 0.001;
    Catalog("LONG", {2010})->LengthPerElement = 0.001;
    doc->General->Variant = 0;
    doc->General->TemperatureDifference = 20;
    struct TCase {
        const char* Name;
        std::string Symbol;
        double Inlet, Output;
        std::vector<int> Messages;
        double Value;
    };
    const TCase cases[] = {
        {"2.003 m within 2 m", "SHORT", 70, 1000, {}, EmptyReal},
        {"2.01 m over 2 m", "LONG", 70, 1000, {59069}, 0.01},
        {"water no warmer than the room", "SHORT", 20, 1000, {59065}, 20},
        {"too little output near the room temperature", "SHORT", 35, 900, {59066}, 35},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TGrzejnik r(0, 0);
        TOnDocument on(*doc, r);
        r.Symbol = c.Symbol;
        r.Room = Room(1000);
        r.MaxLength = 2.0;
        r.FInletTemperature = c.Inlet;
        r.HeatOutput = c.Output;
        r.SetRoomHeatDemand(1000);
        auto items = errors.Items();
        std::vector<int> ids;
        for (auto& item : items) ids.push_back(item->MessageId);
        EXPECT_EQ(ids, c.Messages);
        if (!items.empty()) {
            EXPECT_NEAR(items[0]->Value1, c.Value, 1e-9);
        }
    }
}

TEST_F(RadiatorCalc, FlowAndPressureWarnings)
{
    struct TCase {
        const char* Name;
        double Percent, Excess;
        int Message;
        double V1, V2;
    };
    const TCase cases[] = {
        {"exactly +10 % is silent", 10, 500, 0, 0, 0},
        {"above +10 % with an excess", 10.5, 500, 59071, 500, 10.5},
        {"above +10 % with little excess", 10.5, 100, 0, 0, 0},
        {"exactly -10 % is silent", -10, -500, 0, 0, 0},
        {"below -10 % short of pressure", -12, -500, 59072, 500, 12},
        {"below -10 % through the neighbours", -12, 0, 59073, 12, EmptyReal},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TGrzejnik r(0, 0);
        r.CalcValues[0] = c.Excess;
        r.ReportFlowDeviation(c.Percent);
        auto items = errors.Items();
        ASSERT_EQ(items.size(), c.Message ? 1u : 0u);
        if (!c.Message) continue;
        EXPECT_EQ(items[0]->MessageId, c.Message);
        EXPECT_EQ(items[0]->Place, 40);
        EXPECT_DOUBLE_EQ(items[0]->Value1, c.V1);
        EXPECT_DOUBLE_EQ(items[0]->Value2, c.V2);
    }
    struct TExcess {
        double Excess, Available;
        bool Reported;
    };
    for (const TExcess& c : {TExcess{300, 1000, true}, TExcess{200, 1000, false}, TExcess{300, 0, false},
                             TExcess{300, -50, false}}) {
        SCOPED_TRACE(c.Available);
        TGrzejnik r(0, 0);
        r.CalcValues[0] = c.Excess;
        r.ReportPressureExcess(c.Available);
        auto items = errors.Items();
        ASSERT_EQ(items.size(), c.Reported ? 1u : 0u);
        if (!c.Reported) continue;
        EXPECT_EQ(items[0]->MessageId, 60118);
        EXPECT_DOUBLE_EQ(items[0]->Value2, 30);
    }
}

TEST_F(RadiatorCalc, ValveGoesToThePresetsAndIsCounted)
{
    TCalcTestFitting valve(14, 0x4, 0);
    valve.SetSymbol("ZT");
    TGrzejnik r(0, 0);
    r.ValveItem = &valve;
    TNastDztItems wanted(0x4), other(0x8);
    r.AddPresetItems(wanted);
    r.AddPresetItems(other);
    EXPECT_EQ(wanted.ReturnItems.size(), 1u);
    EXPECT_TRUE(other.ReturnItems.empty()) << "no flag in common";

    int count = 0;
    int32_t id = -1;
    r.ObjectNumber = 7;
    EXPECT_EQ(r.FindFittingOfKinds(FittingKinds({14, 17}), count, id, 60300, 1), &valve);
    EXPECT_EQ(r.FindFittingOfKinds(FittingKinds({14, 17}), count, id, 60300, 1), nullptr) << "past the count allowed";
    EXPECT_EQ(count, 2);
    EXPECT_EQ(id, 7);
    EXPECT_EQ(CalcMessages(errors), std::vector<int>{60300});
    EXPECT_EQ(r.FindFittingOfKinds(FittingKinds({56}), count, id, 60300, 5), nullptr);
    r.ValveItem = nullptr;
}

// A size row naming a variant of the built-in valve puts that preset of the valve into the
// branch; the valve then regulates the circuit when it is a thermostatic one.
TEST_F(RadiatorCalc, SizeRowsChooseTheVariantOfTheBuiltInValve)
{
    const double savedFactor = KvFactor;
    KvFactor = 1.0;
    TCDKGrz* item = Catalog("RV1", {10, 20, 30});
    item->Rows[0].Variant = 2;
    item->Rows[1].Variant = 255;
    item->Rows[2].Variant = 3;
    struct TCase {
        const char* Name;
        uint16_t Kind;
        uint16_t Row;
        double ValveKv;
        bool Swapped, Regulates;
    };
    const TCase cases[] = {
        {"the second preset", 14, 0, 1.0, true, true},
        {"no variant named: the valve stays as placed", 14, 1, 2.0, false, true},
        {"the third preset", 14, 2, 0.5, true, true},
        {"a shut-off valve does not regulate", 1, 0, 1.0, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto valve = PresetTestSizes(c.Kind, {{{1, 2.0}, {2, 1.0}, {3, 0.5}}}, false);
        TGrzejnik r(0, 0);
        r.Symbol = "RV1";
        r.SizeRow = c.Row;
        r.VolumeFlow = 0.1;
        r.ValveItem = valve->CreateData(true);
        r.ValveItemIsCopy = true;
        const TDKDzt0* placed = r.ValveItem;
        EXPECT_NEAR(r.ConnectionResistance(), 1 / std::sqrt(1 / 4.0 + 1 / (c.ValveKv * c.ValveKv)), 1e-9);
        EXPECT_EQ(r.ValveItem != placed, c.Swapped);
        const TDKDzt0* taken = r.ValveItem;
        r.ConnectionResistance();
        EXPECT_EQ(r.ValveItem, taken) << "the variant taken stays";
        EXPECT_EQ(r.RegulatingValve(), c.Regulates ? taken : nullptr);
        r.SetCircuit(nullptr);
    }
    KvFactor = savedFactor;
}

// A one-pipe valve step presets the radiator's valve along with the radiator's share; the next
// step starts from fresh valve data (a preset valve keeps its setting), and a catalog without a
// valve leaves none.
TEST_F(RadiatorCalc, EveryOnePipeValveStepPresetsAFreshRadiatorValve)
{
    const double savedFactor = KvFactor;
    KvFactor = 1.0;
    CalcSpecificHeat = 4200;
    TCDKGrz* item = Catalog("RV1");
    auto builtIn = PresetTestSizes(14, {{{1, 2.0}, {2, 1.0}, {3, 0.5}}}, true);
    item->ResistanceFitting = builtIn.get();
    auto onePipeValve = OnePipeTestValve(62, OnePipeRows);
    auto onePipeData = OnePipeData(*onePipeValve);
    TArmObject valve(100, 50);
    valve.Dn = 15;
    TOnePipeOdb loop;
    TPipe1Pipe pipe(0, 0, 100, 0);
    TByPass1PipeV bypass(100, 0, 100, 100);
    pipe.SeriesIndex = bypass.SeriesIndex = 255;
    pipe.DiameterIndex = 1;
    bypass.OnePipeValve = &valve;
    bypass.FittingList.emplace();
    TDztInfoItem entry;
    entry.Item = onePipeData.get();
    entry.EntryFlags = 16;
    entry.PlacedObject = &valve;
    bypass.FittingList->Add(entry);
    loop.Elements = {&pipe, &bypass};
    loop.Bypasses = {&bypass};
    loop.Flow = 0.1;
    loop.FInletTemperature = 80;
    const auto radiator = [&](double heat) {
        auto r = std::make_unique<TGrzejnik>(120, 50);
        r->Symbol = "RV1";
        r->CatItem = item;
        r->ValveItem = builtIn->CreateData(true);
        r->ValveItemIsCopy = true;
        r->DesignHeat = heat;
        return r;
    };
    const auto presetKv = [](TGrzejnik& r) {
        auto* data = dynamic_cast<TDKRKvDztDat*>(r.ValveItem);
        return data && data->Adjusted ? data->PresetKv : EmptyReal;
    };
    const auto step = [&](TGrzejnik& r) {
        bypass.SetReceiver1(&r);
        loop.ComputeShares(80, 60);
    };

    // 1176 W and 588 W out of 0.1 kg/s cooled by 7 K: shares of 0.4 and 0.2.
    auto r = radiator(1176);
    const TDKDzt0* placed = r->ValveItem;
    step(*r);
    EXPECT_EQ(r->ValveItem, placed) << "valve data not yet preset are kept";
    const double first = presetKv(*r);
    EXPECT_NEAR(first, 1.0, 1e-9);
    r->DesignHeat = 588;
    step(*r);
    auto fresh = radiator(588);
    step(*fresh);
    EXPECT_NEAR(presetKv(*fresh), 1.376, 5e-4);
    EXPECT_NEAR(presetKv(*r), presetKv(*fresh), 1e-12) << "preset anew, not kept at " << first;
    EXPECT_EQ(r->RegulatingValve(), r->ValveItem);

    item->ResistanceFitting = nullptr;
    step(*r);
    EXPECT_EQ(r->ValveItem, nullptr);
    EXPECT_EQ(r->RegulatingValve(), nullptr);
    KvFactor = savedFactor;
}

TEST_F(RadiatorCalc, RoomDemandRegistersTheFlowWithTheValve)
{
    Catalog("R1");
    auto valve = PresetTestSizes(14, {{{1, 2.0}}}, false);
    TGrzejnik r(0, 0);
    r.Symbol = "R1";
    r.ObjectNumber = 9;
    r.Designation = {1, 23};
    r.VolumeFlow = 0.125;
    r.FInletTemperature = 70;
    r.Room = Room(1000);
    r.HeatOutput = 1000;
    r.ValveItem = valve->CreateData(true);
    r.ValveItemIsCopy = true;
    r.SetRoomHeatDemand(1000);
    auto* data = dynamic_cast<TDKDztDat0*>(r.ValveItem);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->UseKind, 40);
    EXPECT_EQ(data->UseId, 9);
    EXPECT_EQ(data->UseDesignation.Prefix, 1);
    EXPECT_EQ(data->UseDesignation.Number, 23);
    EXPECT_DOUBLE_EQ(data->UseFlow, 0.125);
}

TEST_F(RadiatorCalc, CleanUpEmptiesBetaOfOne)
{
    for (double beta : {1.0, 0.5}) {
        TGrzejnik r(0, 0);
        r.Beta = beta;
        r.ValveItemFromSet = 1;
        r.ResetStatePartly();
        EXPECT_EQ(r.Beta, beta == 1.0 ? EmptyReal : 0.5);
        EXPECT_EQ(r.ValveItemFromSet, 0);
    }
}

TEST_F(RadiatorCalc, ResultsRecordByteByByteAndBack)
{
    Catalog("R1");
    TGrzejnik r(10, 20);
    r.Symbol = "R1";
    r.RoomName = "101";
    r.PressureLossValue = 1200;
    r.CalcValues[0] = 300;
    r.PressureLimit = 5000;
    r.Flow = 0.02;
    r.CalcFlow = 0.025;
    r.OutputFactor = 1.1;
    r.SizeRow = 1;
    r.FInletTemperature = 70;
    r.EndTemperature = 55;
    r.HeatOutput = 900;
    r.FlowChange = 0.05;
    r.DiameterIndex = 3;
    r.SeriesIndex = 2;
    r.ConnectionVariant = 4;
    r.ResultValue = 0.4;
    r.BetaLimit = 0.6;

    TObjectStream16 expected;
    r.Store(expected);
    for (double v : {1200.0, 300.0, 5000.0, 0.02, 0.025}) WriteReal48Value16(expected, v);
    expected.WriteShortStr("101");
    WriteReal48Value16(expected, 1.1);
    WriteValue16<uint16_t>(expected, 1);
    WriteReal48Value16(expected, 70);
    WriteReal48Value16(expected, 900);
    WriteReal48Value16(expected, 0.05);
    WriteValue16<int16_t>(expected, 20);
    WriteReal48Value16(expected, 2.0);
    WriteValue16<uint8_t>(expected, 3);
    WriteValue16<uint8_t>(expected, 2);
    WriteReal48Value16(expected, 15);
    WriteValue16<uint8_t>(expected, 4);
    WriteReal48Value16(expected, 0.4);
    WriteReal48Value16(expected, 0.6);
    expected.WriteStr("R1");
    WriteValue16<int32_t>(expected, 0);
    TObjectStream16 written;
    r.StoreResults(written);
    EXPECT_EQ(RadBytes(written), RadBytes(expected));

    TObjectStream16 results;
    results.PutResults(r);
    results.SetPosition(0);
    std::unique_ptr<TStreamableObject16> read = results.Get();
    auto* back = dynamic_cast<TWGrzejnik*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsResult);
    EXPECT_EQ(results.Remaining(), 0);
    EXPECT_EQ(back->Symbol, "R1");
    EXPECT_EQ(back->RoomName, "101");
    EXPECT_DOUBLE_EQ(back->PressureLossValue, 1200);
    EXPECT_DOUBLE_EQ(back->PressureExcess(), 300);
    EXPECT_NEAR(back->CalcFlow, 0.025, 1e-12) << "6-byte reals";
    EXPECT_EQ(back->SizeRow, 1);
    EXPECT_DOUBLE_EQ(back->HeatOutput, 900);
    EXPECT_DOUBLE_EQ(back->ResultSizeValue, 20);
    EXPECT_DOUBLE_EQ(back->ResultLength, 2.0);
    EXPECT_DOUBLE_EQ(back->OutletTemperature(), 55);
    EXPECT_EQ(back->ConnectionVariant, 4);
    EXPECT_NEAR(back->ResultValue, 0.4, 1e-12);
    EXPECT_NEAR(back->BetaLimit, 0.6, 1e-12);
    EXPECT_EQ(back->ResultItemSymbol, "R1");
    EXPECT_FALSE(back->ResultHasValve);
}

TEST_F(RadiatorCalc, HighLossIsReportedOnTheSection)
{
    TGrzejnik r(0, 0);
    r.PressureLossValue = 60000;
    TObjectStream16 s;
    r.StoreResults(s);
    auto items = errors.Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->MessageId, 60162);
    EXPECT_EQ(items[0]->Place, 70);
    EXPECT_DOUBLE_EQ(items[0]->Value1, 60);
}

// Before a run the radiator takes its catalog item's built-in valve for the run; after it the
// valve is gone again and loose nodes stay freed.
TEST_F(RadiatorCalc, RunValveComesAndGoes)
{
    TCDKGrz* item = Catalog("R1");
    TCalcTestFitting builtIn(14, 0x4, 0);
    item->ResistanceFitting = &builtIn;
    TGrzejnik* r = AddRadiator(0, 0);
    r->Symbol = "R1";
    r->HeatOutput = 500;
    r->SizeRow = 1;
    r->ResultValue = 0.3;
    r->ResetState();
    EXPECT_EQ(r->ValveItem, &builtIn);
    EXPECT_EQ(r->CatItem, item);
    EXPECT_DOUBLE_EQ(r->HeatOutput, 0);
    EXPECT_EQ(r->SizeRow, 0);
    EXPECT_EQ(r->DiameterIndex, 254);
    EXPECT_EQ(r->ResultValue, EmptyReal);
    r->ResetStatePartly();
    EXPECT_EQ(r->ValveItem, nullptr);
    item->ResistanceFitting = nullptr;
}

// A radiator on a one-pipe loop gets a bypass between its two connections for the run; the run's
// end takes it away and leaves the nodes as they were.
TEST_F(RadiatorCalc, OnePipeBypassForTheRun)
{
    struct TCase {
        const char* Name;
        bool OnePipeSupply;
        bool Made;
    } cases[] = {{"on a one-pipe loop", true, true}, {"on two-pipe pipes", false, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        TGrzejnik* r = AddRadiator(0, 0);
        r->Id = 41;
        TDzialka* supply = c.OnePipeSupply ? static_cast<TDzialka*>(AddTo<TPipe1Pipe>(hvlayer::OnePipePipes, -50, -5, 0, -5))
                                           : AddTo<TPrzewodZ>(hvlayer::SupplyPipes, -50, -5, 0, -5);
        auto* ret = AddTo<TPrzewodP>(hvlayer::ReturnPipes, 140, -5, 200, -5);
        JoinAtTop(*r, *supply, *ret);
        TLayer16* onePipe = picture->TypedLayer(hvlayer::OnePipePipes);
        const int32_t pipesBefore = onePipe->Count();

        r->ResetState();
        r->ResetState();
        EXPECT_EQ(onePipe->Count(), pipesBefore + (c.Made ? 1 : 0)) << "one bypass however often a run begins";
        auto* bypass = dynamic_cast<TByPass1PipeZZ*>(r->ZZBypass);
        ASSERT_EQ(bypass != nullptr, c.Made);
        EXPECT_EQ((r->StateFlags & 0x200000) != 0, c.Made);
        if (bypass) {
            EXPECT_EQ(bypass->Layer, onePipe);
            EXPECT_EQ(bypass->DirectRadiator, r);
            EXPECT_EQ(bypass->Id, 41);
            EXPECT_EQ(bypass->StartNode, r->StartNode);
            EXPECT_EQ(bypass->EndNode, r->EndNode);
            EXPECT_EQ(std::make_pair(bypass->X, bypass->Y), std::make_pair(0, -5));
            EXPECT_EQ(std::make_pair(bypass->X + bypass->DX, bypass->Y + bypass->DY), std::make_pair(140, -5));
            EXPECT_EQ(r->StartNode->AttachedCount(), 3);
        }

        r->ResetStatePartly();
        EXPECT_EQ(r->ZZBypass, nullptr);
        EXPECT_EQ(r->StateFlags & 0x200000, 0u);
        EXPECT_EQ(onePipe->Count(), pipesBefore);
        ASSERT_NE(r->StartNode, nullptr);
        EXPECT_EQ(r->StartNode->AttachedCount(), 2);
        EXPECT_EQ(r->EndNode->AttachedCount(), 2);
        EXPECT_EQ(supply->EndNode, r->StartNode);
    }
}

// A built-in valve standing for a whole valve set becomes a valve set between the radiator and
// its pipes for the run; after the run the pipes hold the radiator again and the set is gone.
TEST_F(RadiatorCalc, WholeSetValveBecomesAValveSetForTheRun)
{
    TCDKGrz* item = Catalog("R1");
    TCalcTestFitting builtIn(83, 0x4, 0);
    builtIn.SetSymbol("ZS83");
    item->ResistanceFitting = &builtIn;
    TGrzejnik* r = AddRadiator(0, 0);
    r->Symbol = "R1";
    auto* supply = AddTo<TPrzewodZ>(hvlayer::SupplyPipes, -50, -5, 0, -5);
    auto* ret = AddTo<TPrzewodP>(hvlayer::ReturnPipes, 140, -5, 200, -5);
    JoinAtTop(*r, *supply, *ret);
    v16::TConnector* supplyNode = r->StartNode;
    v16::TConnector* returnNode = r->EndNode;
    TLayer16* fittings = picture->TypedLayer(hvlayer::Fittings);
    const int32_t connectors = picture->ConnectorsLayer->Count();

    r->ResetState();
    auto* set = dynamic_cast<TZawZespObject*>(r->ValveSet);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->Layer, fittings);
    EXPECT_EQ(set->ObjectSubtype, 83);
    EXPECT_EQ(set->Symbol, "ZS83");
    EXPECT_EQ(set->Owner, r);
    EXPECT_EQ(set->Radiator, r);
    EXPECT_EQ(std::make_pair(set->X, set->Y), std::make_pair(140 - 25, 15));
    EXPECT_EQ(r->OnValveSet, 1);
    EXPECT_EQ(r->ValveItemFromSet, 1);
    EXPECT_EQ(r->ValveItem, nullptr);
    // The pipes' nodes now hold the set; the radiator hangs on new nodes at the same places.
    EXPECT_EQ(set->SupplyNode, supplyNode);
    EXPECT_EQ(set->ReturnNode, returnNode);
    ASSERT_NE(r->StartNode, supplyNode);
    EXPECT_EQ(set->RadiatorSupplyPoint, r->StartNode);
    EXPECT_EQ(std::make_pair(r->StartNode->X, r->StartNode->Y), std::make_pair(0, -5));
    EXPECT_EQ(supplyNode->Attached, (std::vector<TGraphObject16*>{supply, set}));
    EXPECT_EQ(r->GetSupplySection(), supply);
    EXPECT_EQ(r->GetReturnSection(), ret);
    EXPECT_EQ(r->ZZBypass, nullptr) << "a whole set brings no bypass";

    // A run begun again does not stack a second set.
    r->ResetState();
    EXPECT_EQ(fittings->Count(), 1);

    r->ResetStatePartly();
    EXPECT_EQ(fittings->Count(), 0);
    EXPECT_EQ(r->ValveSet, nullptr);
    EXPECT_EQ(r->OnValveSet, 0);
    EXPECT_EQ(r->StartNode, supplyNode);
    EXPECT_EQ(r->EndNode, returnNode);
    EXPECT_EQ(supplyNode->Attached, (std::vector<TGraphObject16*>{supply, r}));
    EXPECT_EQ(returnNode->Attached, (std::vector<TGraphObject16*>{ret, r}));
    EXPECT_EQ(picture->ConnectorsLayer->Count(), connectors);
    EXPECT_TRUE(std::none_of(r->Attached.begin(), r->Attached.end(),
                             [](TGraphObject16* a) { return IsValveSetKind(a->ObjectKind); }));
    item->ResistanceFitting = nullptr;
}

// The drawing check: the room from the zones under the corners or from the symbol given, overlaps
// with later radiators, missing pipes.
// The drawing check of a run takes the catalog item its reset looked up only while the symbol,
// the catalogs and the item's own symbol are the same: each changed, the item is the one the
// catalogs answer now.
TEST_F(RadiatorCalc, DrawingCheckTakesTheItemOfTheResetWhileItsLookUpHolds)
{
    TCDKGrz* first = AddItem("R1", 2, 0.6);
    AddItem("R2", 2, 0.6);
    TDaneKat* const ours = DaneKat;
    const std::string folder = IncludeTrailingPathDelimiter(TempPath("radiators-other"));
    ForceDirectories(folder);
    TDaneKat others(folder);
    others.OpenFiles();
    auto own = std::make_unique<TCDKGrz>(*first);
    ASSERT_TRUE(others.RadiatorCache->Insert(own.release()));
    struct TCase {
        const char* Name;
        std::function<void(TGrzejnik&)> Change;
        bool Matters;
    };
    const TCase cases[] = {
        {"nothing changed", [](TGrzejnik&) {}, false},
        {"another symbol", [](TGrzejnik& r) { r.Symbol = "R2"; }, true},
        {"other catalogs", [&](TGrzejnik&) { DaneKat = &others; }, true},
        {"the item renamed", [&](TGrzejnik&) { first->Symbol = "R9"; }, true},
    };
    int32_t x = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        DaneKat = ours;
        first->Symbol = "R1";
        // Each radiator on pipes of its own, far from the others.
        x += 1000;
        TGrzejnik* r = AddRadiator(x, 0);
        r->Symbol = "R1";
        auto* supply = AddTo<TPrzewodZ>(hvlayer::SupplyPipes, x - 50, -5, x, -5);
        auto* ret = AddTo<TPrzewodP>(hvlayer::ReturnPipes, x + 140, -5, x + 200, -5);
        JoinAtTop(*r, *supply, *ret);
        r->ResetState();
        ASSERT_EQ(r->CatItem, first);
        c.Change(*r);
        auto* now = dynamic_cast<TDKGrz0*>(DaneKat->FindRadiator(r->Symbol));
        EXPECT_EQ(now != first, c.Matters);
        r->CheckConnections(0);
        EXPECT_EQ(r->CatItem, now);
    }
    DaneKat = ours;
    first->Symbol = "R1";
}

TEST_F(RadiatorCalc, DrawingCheckEntries)
{
    struct TCase {
        const char* Name;
        bool Cooling;
        std::string RoomSymbol;
        std::vector<std::array<int32_t, 4>> Zones;
        bool Overlapping;
        std::vector<int> Messages;
        const char* Room;
    };
    const TCase cases[] = {
        {"in one zone, no pipes", false, "", {{-10, -100, 200, 10}}, false, {59078}, "Z0"},
        {"outside every zone", false, "", {}, false, {59083, 59078}, ""},
        {"across two zones", false, "", {{-10, -100, 70, 10}, {70, -100, 200, 10}}, false, {59082, 59078}, "Z1"},
        {"a room given that does not exist", false, "NONE", {}, false, {59085, 59078}, ""},
        {"a room given by its symbol", false, "Z0", {{500, 500, 600, 600}}, false, {59078}, "Z0"},
        {"over a later radiator", false, "", {{-10, -100, 400, 10}}, true, {59084, 59078}, "Z0"},
        {"in a cooling system", true, "", {}, false, {59057}, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        doc->CoolingMode = c.Cooling;
        for (size_t i = 0; i < c.Zones.size(); ++i) {
            const auto& z = c.Zones[i];
            auto* rect = AddTo<TPomObject>(hvlayer::Rooms, z[0], z[1], z[2], z[3]);
            rect->EnsureRoom();
            rect->Room->Symbol = "Z" + std::to_string(i);
        }
        TGrzejnik* r = AddRadiator(0, 0);
        r->RoomSymbol = c.RoomSymbol;
        if (c.Overlapping) AddRadiator(100, -30);
        r->CheckConnections(picture->TypedLayer(hvlayer::Radiators)->IndexOf(r));
        EXPECT_EQ(CalcMessages(errors), c.Messages);
        EXPECT_EQ(r->RoomName, c.Room);
    }
}

// The drawing check finds a radiator over a later one through the grid of the radiators' layer as
// the walk over the whole layer does: overlapping, only touching along an edge, across the grid's
// cells, drawn upwards below the origin, inside one too large for the cells, alone.
TEST_F(RadiatorCalc, OverlapsFoundThroughTheGridAreThoseOfTheWholeWalk)
{
    const std::array<int32_t, 4> shapes[] = {
        {0, 0, 100, 30},        {50, 10, 100, 30},              // overlapping
        {1000, 0, 100, 30},     {1100, 0, 100, 30},             // side by side, touching
        {2000, 0, 100, 30},     {2000, 30, 100, 30},            // one on the other, touching
        {250, 250, 20, 20},     {262, 262, 40, 40},             // across a cell boundary
        {-600, -600, 40, -30},  {-570, -610, 40, 40},           // drawn upwards, below the origin
        {30000, 30000, 10, 10}, {20000, 20000, 30000, 30000},  // inside a very large one
        {9000, 9000, 50, 50},                                   // alone
    };
    TLayer16* layer = picture->TypedLayer(hvlayer::Radiators);
    std::vector<TGrzejnik*> radiators;
    for (const auto& s : shapes) {
        TGrzejnik* r = AddRadiator(0, 0);
        r->SetGeometry(s[0], s[1], s[2], s[3]);
        radiators.push_back(r);
    }
    const auto overlaps = [&] {
        std::vector<bool> found;
        for (TGrzejnik* r : radiators) {
            const auto posted = [&] {
                const std::vector<int> ids = CalcMessages(errors);
                return std::count(ids.begin(), ids.end(), 59084);
            };
            const auto before = posted();
            r->CheckConnections(layer->IndexOf(r));
            found.push_back(posted() > before);
        }
        return found;
    };
    const std::vector<bool> walked = overlaps();
    EXPECT_EQ(walked, (std::vector<bool>{true, false, false, false, false, false, true, false, true, false, true, false,
                                          false}));
    const TReceiverOverlapGrid grid{layer};
    EXPECT_EQ(overlaps(), walked);
}

} // namespace
