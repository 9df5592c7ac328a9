// Radiators of the older catalog: heat output, size choice, the flow for an output, the Kv of
// the radiator body, the size table as read, series and the radiator file through the holder.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/HeatCarrier.h"
#include "catalog16/DKGrz.h"
#include "catalog16/DaneKat.h"
#include "catalog16/DztData.h"
#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox16.h"
#include "foundation/ObjStream16.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "DztFixtures.h"
#include "PipeFixtures.h"

namespace {

// A radiator with one row per element count: K = 5 · n, exponent 0.3, flow exponent 0.5 · G^0.1.
std::unique_ptr<TCDKGrz> GrzTestRadiator(const std::vector<int16_t>& counts, double perElement = 0.05)
{
    auto r = std::make_unique<TCDKGrz>();
    r->Symbol = "R1";
    r->TypeCode = 2;
    r->A0 = 5;
    r->A1 = 1;
    r->A2 = 0.3;
    r->A3 = 0.5;
    r->A4 = 0.1;
    r->SizeBase = 0;
    r->SizePerElement = 1;
    r->LengthBase = 0;
    r->LengthPerElement = perElement;
    std::fill(std::begin(r->HeatFactors), std::end(r->HeatFactors), 255);
    std::fill(std::begin(r->KvFactors), std::end(r->KvFactors), 255);
    for (auto& pair : r->KvPair) pair[0] = pair[1] = EmptyReal;
    for (int16_t n : counts) r->Rows.push_back({n, 1, 0, EmptyReal});
    return r;
}

class Radiators : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSaved[0] = CalcSpecificHeat;
        FSaved[1] = RadiatorMinCooling;
        FSaved[2] = RadiatorMaxCooling;
        CalcSpecificHeat = 4190;
        RadiatorMinCooling = 5;
        RadiatorMaxCooling = 20;
    }
    void TearDown() override
    {
        CalcSpecificHeat = FSaved[0];
        RadiatorMinCooling = FSaved[1];
        RadiatorMaxCooling = FSaved[2];
    }
    double FSaved[3] = {};
};

// A one-row radiator whose output at 70/20 °C and 0.02 kg/s rounds to the given watts.
std::unique_ptr<TCDKGrz> GrzTestGiving(double watts)
{
    auto r = GrzTestRadiator({10});
    double low = std::log(1e-4), high = std::log(1e4);
    for (int i = 0; i < 200; ++i) {
        r->A0 = std::exp((low + high) / 2);
        const double q = std::nearbyint(r->GetHeatOutput(0, 0, 70, 20, 0.02, 1));
        if (q == watts) break;
        (q < watts ? low : high) = std::log(r->A0);
    }
    return r;
}

TEST_F(Radiators, HeatOutputFollowsTheStoredModel)
{
    auto stored = GrzTestRadiator({10});
    // The catalog gives the exponent n; reading keeps n - 1.
    stored->A2 = 1.3;
    auto r = ReloadedByCode(*stored);
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(r->A2, 0.3, 1e-9);
    EXPECT_NEAR(r->GetHeatOutput(0, 0, 70, 20, 0.02, 1), 1592.16, 0.01);
    EXPECT_EQ(r->GetHeatOutput(0, 0, 20, 20, 0.02, 1), 0) << "supply equal to room temperature";
    EXPECT_EQ(r->GetHeatOutput(0, 0, 15, 20, 0.02, 1), 0);
    // A row's output factor scales the heat coefficient, as a smaller correction factor does.
    r->Rows[0].OutputFactor = 2;
    EXPECT_NEAR(r->GetHeatOutput(0, 0, 70, 20, 0.02, 1), r->GetHeatOutput(0, -32768, 70, 20, 0.02, 1), 1e-9);
    const double doubled = r->GetHeatOutput(0, 0, 70, 20, 0.02, 1);
    r->Rows[0].OutputFactor = EmptyReal;
    EXPECT_NEAR(doubled, r->GetHeatOutput(0, 0, 70, 20, 0.02, 0.5), 1e-9);
    // Arithmetic errors reach the caller: no flow, no correction factor, a row beyond the table.
    EXPECT_THROW(r->GetHeatOutput(0, 0, 70, 20, 0, 1), EZeroDivide);
    EXPECT_THROW(r->GetHeatOutput(0, 0, 70, 20, 0.02, 0), EZeroDivide);
    EXPECT_THROW(r->GetHeatOutput(0, 1, 70, 20, 0.02, 1), EListError);
}

// The last outputs are kept by what they were worked out from: asked again after any of those
// changed, the radiator answers the new output, not the one kept.
TEST_F(Radiators, HeatOutputAskedAgainFollowsEverythingItDependsOn)
{
    struct TAsk {
        double Supply = 70, Room = 20, Flow = 0.02, Factor = 1;
    };
    const auto formula = [](const TCDKGrz& r, const TAsk& a) {
        const TGrzSizeRow& row = r.Rows[0];
        const double c = CalcSpecificHeat, dt = a.Supply - a.Room;
        double beta = r.A0 * std::pow(r.SizeBase + r.SizePerElement * row.Count, r.A1) / (c * a.Factor);
        if (row.OutputFactor != EmptyReal) beta *= row.OutputFactor;
        const double e = r.A3 * std::pow(a.Flow, r.A4);
        return c * a.Flow * dt * (1 - std::pow(1 + beta * r.A2 * std::pow(dt, r.A2) * std::pow(a.Flow, e - 1), -1 / r.A2));
    };
    const std::vector<std::pair<const char*, std::function<void(TCDKGrz&, TAsk&)>>> changes = {
        {"A0", [](TCDKGrz& r, TAsk&) { r.A0 = 6; }},
        {"A1", [](TCDKGrz& r, TAsk&) { r.A1 = 1.1; }},
        {"A2", [](TCDKGrz& r, TAsk&) { r.A2 = 0.33; }},
        {"A3", [](TCDKGrz& r, TAsk&) { r.A3 = 0.6; }},
        {"A4", [](TCDKGrz& r, TAsk&) { r.A4 = 0.2; }},
        {"size base", [](TCDKGrz& r, TAsk&) { r.SizeBase = 1; }},
        {"size per element", [](TCDKGrz& r, TAsk&) { r.SizePerElement = 1.2; }},
        {"element count", [](TCDKGrz& r, TAsk&) { r.Rows[0].Count = 12; }},
        {"row's output factor", [](TCDKGrz& r, TAsk&) { r.Rows[0].OutputFactor = 1.5; }},
        {"specific heat", [](TCDKGrz&, TAsk&) { CalcSpecificHeat = 4180; }},
        {"supply", [](TCDKGrz&, TAsk& a) { a.Supply = 71; }},
        {"room", [](TCDKGrz&, TAsk& a) { a.Room = 21; }},
        {"flow", [](TCDKGrz&, TAsk& a) { a.Flow = 0.021; }},
        {"correction factor", [](TCDKGrz&, TAsk& a) { a.Factor = 0.9; }},
    };
    for (const auto& [name, change] : changes) {
        CalcSpecificHeat = 4190;
        auto r = GrzTestRadiator({10});
        TAsk ask;
        // A radiator's own kept answer follows the same inputs as the shared table.
        TKeptHeatOutput kept;
        const double before = r->GetHeatOutput(0, 0, ask.Supply, ask.Room, ask.Flow, ask.Factor);
        EXPECT_EQ(before, r->GetHeatOutput(0, 0, ask.Supply, ask.Room, ask.Flow, ask.Factor)) << name;
        EXPECT_EQ(before, r->KeptHeatOutput(kept, 0, 0, ask.Supply, ask.Room, ask.Flow, ask.Factor)) << name;
        change(*r, ask);
        const double after = r->GetHeatOutput(0, 0, ask.Supply, ask.Room, ask.Flow, ask.Factor);
        EXPECT_NE(after, before) << name;
        EXPECT_NEAR(after, formula(*r, ask), 1e-9 * after) << name;
        EXPECT_EQ(r->KeptHeatOutput(kept, 0, 0, ask.Supply, ask.Room, ask.Flow, ask.Factor), after) << name;
    }
}

TEST_F(Radiators, SizeChoiceAcceptsWithin20WattsAnd97Percent)
{
    const struct {
        double Output;
        double Required;
        bool Accepted;
    } cases[] = {
        {980, 1000, true},   // 20 W short and above 97 %
        {975, 1000, false},  // above 97 % but 25 W short
        {97, 100, true},     // exactly 97 %
        {96, 100, false},
        {581, 600, false},   // 19 W short but below 97 %
        {1020, 1000, true},
    };
    for (const auto& c : cases) {
        auto r = GrzTestGiving(c.Output);
        int row = 7;
        double q = 0;
        uint8_t status = 99;
        EXPECT_EQ(r->ChooseSize(row, q, 70, 20, 0.02, c.Required, 1, 0, status), r.get());
        EXPECT_EQ(q, c.Output) << c.Output;
        EXPECT_EQ(row, 0);
        EXPECT_EQ(status, c.Accepted ? GrzStatusOk : GrzStatusTooSmall) << c.Output << " for " << c.Required;
    }
}

TEST_F(Radiators, SizeChoiceStatuses)
{
    // Rows of 10, 20 and 30 elements give 1592, 2480 and 3010 W; 0.05 m per element.
    auto r = GrzTestRadiator({10, 20, 30});
    const struct {
        const char* Name;
        double Supply;
        double Required;
        double MaxLength;
        int Row;
        double Output;
        uint8_t Status;
    } cases[] = {
        {"first row covers", 70, 1500, 0, 0, 1592, GrzStatusOk},
        {"second row covers", 70, 2400, 0, 1, 2480, GrzStatusOk},
        {"second row too long", 70, 2400, 0.8, 1, 2480, GrzStatusTooLong},
        {"length within the limit", 70, 2400, 1.0, 1, 2480, GrzStatusOk},
        {"no row covers", 70, 5000, 0, 2, 3010, GrzStatusTooSmall},
        {"no temperature difference", 20, 1500, 0, 0, 0.01, GrzStatusNoTemperatureDifference},
        {"no required output", 70, 0, 0, 0, 1592, GrzStatusNoRequiredOutput},
    };
    for (const auto& c : cases) {
        int row = 9;
        double q = 0;
        uint8_t status = 99;
        r->ChooseSize(row, q, c.Supply, 20, 0.02, c.Required, 1, c.MaxLength, status);
        EXPECT_EQ(row, c.Row) << c.Name;
        EXPECT_EQ(q, c.Output) << c.Name;
        EXPECT_EQ(status, c.Status) << c.Name;
    }
}

TEST_F(Radiators, FlowForOutputInEachRange)
{
    auto r = GrzTestRadiator({10});
    const double c = 4190;
    const auto output = [&](double g) { return r->GetHeatOutput(0, 0, 70, 20, g, 1); };
    double q = 0, g = 0;
    uint8_t status = 99;

    // Inside the range of flows: the flow that gives the output within 0.5 %.
    r->FlowForOutput(0, q, 70, 20, 2000, 1, status, g);
    EXPECT_EQ(status, GrzStatusOk);
    EXPECT_GT(g, 2000 / (c * 20));
    EXPECT_LT(g, 2000 / (c * 5));
    EXPECT_LT(std::fabs(q - 2000) / 2000, 0.005);
    EXPECT_DOUBLE_EQ(q, output(g));

    // Even the least flow gives more: the water cools by the greatest cooling.
    r->FlowForOutput(0, q, 70, 20, 200, 1, status, g);
    EXPECT_EQ(status, GrzStatusOk);
    EXPECT_GT(q, 200);
    EXPECT_NEAR(g * c * 20, q, q * 0.01);
    EXPECT_DOUBLE_EQ(q, output(g));

    // Even the greatest flow gives too little: the water cools by the least cooling (below
    // 0.75 of the temperature difference here).
    r->FlowForOutput(0, q, 70, 20, 9000, 1, status, g);
    EXPECT_EQ(status, GrzStatusOk);
    EXPECT_LT(q, 9000);
    EXPECT_NEAR(g * c * 5, q, q * 0.01);

    // 0.75 of a small temperature difference is below the least cooling.
    r->FlowForOutput(0, q, 24, 20, 9000, 1, status, g);
    EXPECT_NEAR(g * c * 3, q, q * 0.01);

    r->FlowForOutput(0, q, 20, 20, 1500, 1, status, g);
    EXPECT_EQ(status, GrzStatusNoTemperatureDifference);
    EXPECT_EQ(q, 0.01);
    EXPECT_DOUBLE_EQ(g, 1500 / (c * 5));

    // No required output: 100 W is searched for.
    r->FlowForOutput(0, q, 70, 20, 0, 1, status, g);
    EXPECT_EQ(status, GrzStatusNoRequiredOutput);
    double q100 = 0, g100 = 0;
    r->FlowForOutput(0, q100, 70, 20, 100, 1, status, g100);
    EXPECT_EQ(g, g100);
}

TEST_F(Radiators, RadiatorKv)
{
    // Length 1.0 m at row 0 (20 elements of 0.05 m), 4.0 m at row 1.
    // A resistance fitting made in the sizes 0 and 1.
    const auto fitting = KvTestValve(5, {{0, 1.0}, {1, 1.0}});
    const struct {
        const char* Name;
        uint32_t Mask;
        double C;
        double M;
        bool Fitting;
        int Size;
        int Row;
        int Connection;
        uint8_t Factor;
        double Kv;
    } cases[] = {
        {"pair of the size", 0b10, 2, 0.5, false, 1, 1, 0, 255, 4.0},
        {"no size chosen takes the lowest", 0b10, 2, 0.5, false, 254, 1, 0, 255, 4.0},
        {"size not offered takes the nearest", 0b10, 2, 0.5, false, 4, 0, 0, 255, 2.0},
        {"factor byte in percent", 0b10, 2, 0.5, false, 1, 1, 3, 50, 2.0},
        {"no factor for connection 15", 0b10, 2, 0.5, false, 1, 1, 15, 50, 4.0},
        {"C too small", 0b10, 0.01, 0.5, false, 1, 1, 0, 255, 5.0},
        {"exponent empty", 0b10, 2, EmptyReal, false, 1, 1, 0, 255, 5.0},
        {"empty pair", 0b10, EmptyReal, EmptyReal, false, 1, 1, 0, 255, 1000000.0},
        {"resistance fitting", 0b10, 0, 0.5, true, 1, 1, 0, 255, 1000000.0},
        // No size is offered, so there is no pair to take.
        {"no valve sizes", 0, 2, 0.5, false, 1, 1, 0, 255, 1000000.0},
        {"bit 31 set", 0x80000002u, 2, 0.5, false, 1, 1, 0, 255, 5.0},
        {"size above 6 has no pair", 0b10000000, 2, 0.5, false, 7, 1, 0, 255, 1000000.0},
        {"factor of 1e6", 0, EmptyReal, EmptyReal, false, 1, 1, 2, 10, 100000.0},
    };
    for (const auto& c : cases) {
        auto r = GrzTestRadiator({20, 80});
        r->ValveSizeMask = c.Mask;
        r->KvPair[1][0] = c.C;
        r->KvPair[1][1] = c.M;
        r->KvPair[7 - 1][0] = 3;
        r->KvPair[7 - 1][1] = 1;
        if (c.Fitting) r->ResistanceFitting = fitting.get();
        if (c.Connection < 15) r->KvFactors[c.Connection] = c.Factor;
        EXPECT_NEAR(r->GetRadiatorKv(c.Size, c.Row, c.Connection), c.Kv, 1e-9) << c.Name;
        EXPECT_EQ(r->GetValveSizes(), c.Fitting ? 0x3u : c.Mask) << c.Name;
    }
}

TEST(RadiatorSizes, NearestValveSize)
{
    const struct {
        int Size;
        uint32_t Mask;
        int Nearest;
    } cases[] = {
        {3, (1u << 1) | (1u << 5), 1}, {0, 1u << 5, 5}, {5, (1u << 1) | (1u << 5), 5},
        {40, 1u << 31, 31},            {2, 1u << 31, 255}, {2, 0, 255},
    };
    for (const auto& c : cases) EXPECT_EQ(TDKGrz0::NearestValveSize(c.Size, c.Mask), c.Nearest) << c.Size << " " << c.Mask;
}

TEST_F(Radiators, SizeTableFixUpsWhenRead)
{
    const struct {
        const char* Name;
        std::vector<TGrzSizeRow> Stored;
        std::vector<int16_t> Counts;
        std::vector<uint8_t> Variants;
    } cases[] = {
        {"range", {{3, 1, 7, 1.5}, {-1, 255, 0, EmptyReal}, {10, 255, 0, EmptyReal}},
         {3, 4, 5, 6, 7, 8, 9, 10}, {1, 255, 255, 255, 255, 255, 255, 255}},
        {"variants from 0", {{4, 0, 0, EmptyReal}, {6, 0, 0, EmptyReal}, {8, 1, 0, EmptyReal}, {9, 255, 0, EmptyReal}},
         {4, 6, 8, 9}, {1, 1, 2, 255}},
        {"range without rows", {{3, 1, 0, EmptyReal}, {-1, 1, 0, EmptyReal}, {1, 1, 0, EmptyReal}}, {3, -1, 1}, {1, 1, 1}},
        {"range beyond a table", {{0, 1, 0, EmptyReal}, {-1, 1, 0, EmptyReal}, {32767, 1, 0, EmptyReal}},
         {0, -1, 32767}, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        auto stored = GrzTestRadiator({});
        stored->Rows = c.Stored;
        auto r = ReloadedByCode(*stored);
        ASSERT_NE(r, nullptr) << c.Name;
        std::vector<int16_t> counts;
        std::vector<uint8_t> variants;
        for (const TGrzSizeRow& row : r->Rows) {
            counts.push_back(row.Count);
            variants.push_back(row.Variant);
        }
        EXPECT_EQ(counts, c.Counts) << c.Name;
        EXPECT_EQ(variants, c.Variants) << c.Name;
    }
    // Expanded rows carry no output factor; the first keeps its own and its spare byte.
    auto stored = GrzTestRadiator({});
    stored->Rows = cases[0].Stored;
    auto r = ReloadedByCode(*stored);
    EXPECT_EQ(r->Rows[0].OutputFactor, 1.5);
    EXPECT_EQ(r->Rows[0].Spare, 7);
    EXPECT_EQ(r->Rows[5].OutputFactor, EmptyReal);
    EXPECT_NEAR(r->GetSizeLength(-32768), 0.5, 1e-12);
}

TEST_F(Radiators, RecordKeepsItsFieldsAndTextList)
{
    auto stored = GrzTestRadiator({10, 12});
    stored->Description = "-Panel";
    stored->Producer = "PR";
    stored->CatalogText = "Catalog";
    stored->TextList = std::vector<std::string>{"first", "", "third", ""};
    stored->ConnectionMask = 0x00C0;
    stored->ValveSizeMask = 0x6;
    stored->HeatFactors[6] = 90;
    stored->KvPair[2][0] = 1.25;
    stored->ResistanceSymbol = "RADV";
    stored->CapacityBase = 1;
    stored->CapacityPerElement = 0.5;
    stored->AmountBase = -10;
    auto r = ReloadedByCode(*stored);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Description, " Panel");
    EXPECT_EQ(r->GetCatalogText(), "Catalog");
    ASSERT_TRUE(r->TextList.has_value());
    EXPECT_EQ(*r->TextList, (std::vector<std::string>{"first", "", "third", ""}));
    std::string text;
    r->GetListText(2, text);
    EXPECT_EQ(text, "third");
    r->GetListText(4, text);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(r->IsConnectionAllowed(7));
    EXPECT_FALSE(r->IsConnectionAllowed(5));
    EXPECT_DOUBLE_EQ(r->GetConnectionFactor(6), 0.9);
    EXPECT_DOUBLE_EQ(r->GetConnectionFactor(0), 1.0);
    EXPECT_EQ(r->KvPair[2][0], 1.25);
    EXPECT_EQ(r->GetResistanceSymbol(), "RADV");
    double capacity = 0, amount = 0, third = 0;
    r->GetQuantities(1, 2, capacity, amount, third);
    EXPECT_DOUBLE_EQ(capacity, 2 * (1 + 0.5 * 12));
    EXPECT_EQ(amount, EmptyReal) << "a negative amount";
    EXPECT_EQ(third, EmptyReal);

    // Without character 1 there is no list; a catalog text that begins with it is empty.
    stored->CatalogText = "";
    stored->TextList = std::vector<std::string>{"only"};
    r = ReloadedByCode(*stored);
    EXPECT_EQ(r->GetCatalogText(), "");
    EXPECT_EQ(*r->TextList, std::vector<std::string>{"only"});
    stored->TextList.reset();
    r = ReloadedByCode(*stored);
    EXPECT_FALSE(r->TextList.has_value());
    r->GetListText(0, text);
    EXPECT_EQ(text, "");
}

TEST_F(Radiators, SizeRowsAndValues)
{
    auto r = GrzTestRadiator({10, 12, 12});
    int row = 5;
    EXPECT_TRUE(r->FindSizeRow(row, 12));
    EXPECT_EQ(row, 1);
    EXPECT_FALSE(r->FindSizeRow(row, 11));
    EXPECT_EQ(row, 2) << "the last row when none matches";
    EXPECT_TRUE(r->IsSizeValue(10.005));
    EXPECT_FALSE(r->IsSizeValue(11));
    r->SizeKind = 1;
    EXPECT_TRUE(r->IsSizeValue(0.6));
    EXPECT_TRUE(r->FindSizeRow(row, 0.505));
    EXPECT_EQ(row, 0);
    r->SizeKind = 2;
    EXPECT_FALSE(r->IsSizeValue(10));
    auto empty = GrzTestRadiator({});
    row = 5;
    EXPECT_FALSE(empty->FindSizeRow(row, 10));
    EXPECT_EQ(row, 5);
}

TEST_F(Radiators, BadSizeTableRefusesTheRecord)
{
    auto stored = GrzTestRadiator({10});
    TObjectStream16 s;
    stored->Store(s);
    // The row size of the table is the last 16-bit value before the rows.
    s.SetPosition(s.GetSize() - 10 - 2);
    WriteValue16<uint16_t>(s, 11);
    s.SetPosition(0);
    TCDKGrz read;
    EXPECT_THROW(read.Load(s), EReadError);
}

TEST_F(Radiators, SeriesChoiceRules)
{
    struct TMember {
        int16_t Count;
        double PerElement;
    };
    const struct {
        const char* Name;
        std::vector<TMember> Members;
        double Required;
        double MaxLength;
        int Chosen;
        uint8_t Status;
    } cases[] = {
        {"first fitting member at once", {{10, 0.05}, {20, 0.05}}, 1500, 0, 0, GrzStatusOk},
        {"smaller shortfall", {{10, 0.05}, {20, 0.05}}, 5000, 0, 1, GrzStatusTooSmall},
        {"a surplus beats a shortfall", {{20, 0.05}, {30, 0.05}}, 2600, 1.0, 1, GrzStatusTooLong},
        {"smaller surplus", {{20, 0.05}, {10, 0.05}}, 1000, 0.1, 1, GrzStatusTooLong},
        {"shorter with a surplus", {{10, 0.1}, {20, 0.02}}, 1000, 0.1, 1, GrzStatusTooLong},
        {"shorter within 5 % short", {{20, 0.05}, {20, 0.01}}, 2600, 0, 1, GrzStatusTooSmall},
        {"longer within 5 % short", {{20, 0.01}, {20, 0.05}}, 2600, 0, 0, GrzStatusTooSmall},
    };
    for (const auto& c : cases) {
        std::vector<std::unique_ptr<TCDKGrz>> members;
        TGrzTsz series;
        for (const TMember& m : c.Members) {
            members.push_back(GrzTestRadiator({m.Count}, m.PerElement));
            series.Members.push_back(members.back().get());
        }
        int row = 3;
        double q = 0;
        uint8_t status = 99;
        TDKGrz0* chosen = series.ChooseSize(row, q, 70, 20, 0.02, c.Required, 1, c.MaxLength, status);
        EXPECT_EQ(chosen, members[static_cast<size_t>(c.Chosen)].get()) << c.Name;
        EXPECT_EQ(row, 0) << c.Name;
        EXPECT_EQ(status, c.Status) << c.Name;
        EXPECT_EQ(q, std::nearbyint(members[static_cast<size_t>(c.Chosen)]->GetHeatOutput(0, 0, 70, 20, 0.02, 1))) << c.Name;
    }
}

TEST(RadiatorTexts, TypesKindsAndMasks)
{
    EXPECT_EQ(RadiatorTypeText(0), "Другие");
    EXPECT_EQ(RadiatorTypeText(22), "Стена нагревательная");
    EXPECT_EQ(RadiatorTypeText(24), "Отопительный прибор секционный VK с вентилем снизу");
    EXPECT_EQ(RadiatorTypeText(25), "");
    EXPECT_EQ(HeatSourceKindText(2), "Теплообменник ");
    EXPECT_EQ(ReceiverKindText(4), "Трубопровод подающий");
    const struct {
        int Type;
        const char* Glyph;
        uint16_t Mask;
    } cases[] = {
        {0, "gl_Grz", 0x003F},         {1, "gl_GrzCzlonowy", 0x003F},   {3, "gl_GrzPlytowyVK", 0x00C0},
        {6, "gl_GrzKLazienkowy", 0x7E3F}, {11, "gl_GrzRuraGlad1", 0x0030}, {13, "gl_GrzRuraGlad3", 0x000A},
        {15, "gl_Grz", 0x6000},        {16, "gl_Grz", 0x1794},          {17, "gl_Grz", 0x1800},
        {21, "gl_GrzKLazienkowyVKDol", 0x0300}, {22, "gl_Sciana", 0x003F}, {24, "gl_GrzCzlonowyVkDol", 0x003F},
        {25, "gl_Grz", 0x003F},        {-1, "gl_Grz", 0x003F},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RadiatorTypeGlyphName(c.Type), c.Glyph) << c.Type;
        EXPECT_EQ(ConnectionMaskOfType(c.Type), c.Mask) << c.Type;
    }
}

// A radiator file with two radiators and a series, read through the holder.
class RadiatorFiles : public Radiators {
protected:
    void SetUp() override
    {
        Radiators::SetUp();
        RegisterPipeTestFitting();
        static int folders = 0;
        FFolder = IncludeTrailingPathDelimiter(TempPath("radiators-" + std::to_string(++folders)));
        ForceDirectories(FFolder);
        TKatalog fittings(1, 3, nullptr);
        AddPipeTestFitting(fittings, "RADV", 0x5);
        FileSignatureTable16 fittingTable;
        fittingTable.Signatures[0] = "DQDZTGRZ3.00";
        TKat0::SaveToFile(fittings, FFolder + "GRZEJNIK.DZT", fittingTable);

        auto a = GrzTestRadiator({10});
        a->Symbol = "RA";
        a->TypeCode = 3;
        a->Height = 0.6;
        a->ResistanceSymbol = "RADV";
        auto b = GrzTestRadiator({20});
        b->Symbol = "RB";
        b->ResistanceSymbol = "NOPE";
        TGrzTsz series;
        series.Symbol = "SER";
        series.Description = "~Series";
        series.Producer = "-PRODUCER-NAME-LONG";
        series.MemberSymbols = {"RA", "MISSING", "RB", "SER"};
        FileSignatureTable16 table;
        table.Signatures[0] = "TDQDKGRZ3.00";
        WriteCatalogFile(FFolder + "GRZEJNIK.GRZ", table,
                         {[&](TObjectStream16& s) { s.Put(*a); }, [&](TObjectStream16& s) { s.Put(*b); },
                          [&](TObjectStream16& s) { s.Put(series); }});
        FHolder = std::make_unique<TDaneKat>(FFolder);
        FHolder->OpenFiles();
        FSavedHolder = DaneKat;
        DaneKat = FHolder.get();
    }
    void TearDown() override
    {
        DaneKat = FSavedHolder;
        FHolder.reset();
        Radiators::TearDown();
    }
    std::string FFolder;
    std::unique_ptr<TDaneKat> FHolder;
    TDaneKat* FSavedHolder = nullptr;
};

TEST_F(RadiatorFiles, SeriesLinksItsMembersAndAnswersThroughTheFirst)
{
    TKvTestErrors errors;
    auto* series = dynamic_cast<TGrzTsz*>(FHolder->FindRadiator("SER"));
    ASSERT_NE(series, nullptr);
    EXPECT_TRUE(series->IsSeries());
    EXPECT_TRUE(series->Marker1) << "producer '-'";
    EXPECT_TRUE(series->Marker2) << "description '~'";
    EXPECT_EQ(series->GetDescription(), " Series");
    EXPECT_EQ(series->GetProducer(), "PRODUCER-NA");
    // Unknown symbols and the series itself are dropped; the rest keep their order.
    ASSERT_EQ(series->MemberCount(), 2);
    auto* a = dynamic_cast<TCDKGrz*>(series->Member(0));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetSymbol(), "RA");
    EXPECT_EQ(series->Member(1)->GetSymbol(), "RB");
    EXPECT_EQ(a->GetSeries(), series);
    EXPECT_EQ(series->Member(1)->GetSeries(), series);
    EXPECT_TRUE(series->MemberSymbols.empty());

    EXPECT_NEAR(series->GetHeight(), 0.6, 1e-9);
    EXPECT_EQ(series->GetTypeName(), RadiatorTypeText(3));
    EXPECT_EQ(series->GlyphName(), "gl_GrzPlytowyVK");
    EXPECT_EQ(series->GetConnectionMask(), a->GetConnectionMask());
    EXPECT_TRUE(series->IsSizeValue(0));
    EXPECT_FALSE(series->IsSizeValue(10));
    EXPECT_THROW(series->GetSizeLength(0), Exception) << "asked of the chosen member only";
    EXPECT_EQ(series->PickSize(nullptr, true), std::optional<std::string>("0"));

    // The resistance fitting of the radiator fittings file; an unknown one goes to the error list.
    ASSERT_NE(a->GetResistanceFitting(), nullptr);
    EXPECT_EQ(a->GetResistanceFitting()->GetSymbol(), "RADV");
    EXPECT_EQ(series->GetValveSizes(), 0x5u);
    EXPECT_EQ(series->Member(1)->GetResistanceFitting(), nullptr);
    const auto items = errors.Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->MessageId, 59017);
    EXPECT_EQ(items[0]->Name1, "RB");

    // The series writes the record it reads.
    auto again = ReloadedByCode(*series);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->MemberSymbols, (std::vector<std::string>{"RA", "RB"}));
    EXPECT_EQ(again->GetProducer(), "PRODUCER-NA");
    EXPECT_TRUE(again->Marker1);
}

}  // namespace
