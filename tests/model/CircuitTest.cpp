// Circuits of a calculation run: the results record each writes, the collection's record in the
// results file, the gravitational pressure difference between the highest and the lowest circuit
// and what it leaves each receiver over the losses of its own runs.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "calc/Obieg.h"
#include "foundation/ObjStream16.h"
#include "foundation/StreamValues16.h"
#include "model/DOgol.h"
#include "model/Dzialka.h"
#include "model/OdbInny.h"
#include "model/WObieg.h"

namespace {

std::string CircuitBytes(TObjectStream16& s)
{
    const int64_t n = s.GetPosition();
    std::string bytes(static_cast<size_t>(n), '\0');
    s.SetPosition(0);
    s.ReadBuffer(bytes.data(), static_cast<int32_t>(n));
    s.SetPosition(0);
    return bytes;
}

// A receiver whose own loss is `loss` Pa.
std::unique_ptr<TOdbInny> CircuitReceiver(int32_t number, double loss)
{
    auto r = std::make_unique<TOdbInny>(0, 0);
    r->ObjectNumber = number;
    r->ResistanceCoef = loss;
    r->Flow = 1;
    return r;
}

std::unique_ptr<TDzialka> CircuitSection(uint8_t kind, double loss)
{
    auto s = std::make_unique<TDzialka>(0, 0, 10, 0);
    s->ObjectKind = kind;
    s->PressureLossValue = loss;
    return s;
}

TEST(Circuit, ResultsRecordTakesTheReceiversGravityPressureAndLeavesTheSecondResultOut)
{
    auto receiver = CircuitReceiver(4711, 0);
    receiver->CalcValues[2] = 123.25;
    TObieg circuit(receiver.get(), 1.5);
    circuit.CircuitPressureDrop = 2500;
    circuit.SecondResult = 77;
    circuit.FlowChange = -3.5;
    TObjectStream16 s;
    circuit.StoreResults(s);
    EXPECT_EQ(s.GetPosition(), 28);
    EXPECT_DOUBLE_EQ(circuit.GravityPressure, 123.25) << "copied when stored";
    s.SetPosition(0);
    EXPECT_EQ(ReadValue16<int32_t>(s), 4711);
    const double expected[] = {1.5, 2500, 123.25, -3.5};
    for (double v : expected) EXPECT_DOUBLE_EQ(ReadReal48Value16(s), v);

    // Byte by byte: the 32-bit number, then each value as a 6-byte real (exponent byte first,
    // sign in the top bit of the last byte).
    receiver->CalcValues[2] = 0.5;
    circuit.CircuitPressureDrop = 2.0;
    circuit.FlowChange = -3.0;
    TObjectStream16 exact;
    circuit.StoreResults(exact);
    const unsigned char expectedBytes[28] = {0x67, 0x12, 0, 0,                 // 4711
                                             0x81, 0, 0, 0, 0, 0x40,          // dH 1.5
                                             0x82, 0, 0, 0, 0, 0x00,          // drop 2.0
                                             0x80, 0, 0, 0, 0, 0x00,          // gravity 0.5
                                             0x82, 0, 0, 0, 0, 0xC0};         // flow change -3.0
    EXPECT_EQ(CircuitBytes(exact), std::string(reinterpret_cast<const char*>(expectedBytes), 28));

    TObieg fresh(receiver.get(), 2.0);
    EXPECT_EQ(fresh.CircuitPressureDrop, -1e17);
    EXPECT_EQ(fresh.SecondResult, -1e17);
    EXPECT_EQ(fresh.FlowChange, -1e17);
}

TEST(Circuit, CollectionRecordHoldsEachCircuitUnderTheResultsCode)
{
    InitObiegUnit();
    auto a = CircuitReceiver(1, 0);
    auto b = CircuitReceiver(2, 0);
    TObiegi circuits;
    circuits.Insert(new TObieg(a.get(), 0.5));
    circuits.Insert(new TObieg(b.get(), 3.0));
    TObjectStream16 s;
    circuits.StoreResults(s);
    const std::string bytes = CircuitBytes(s);
    ASSERT_EQ(bytes.size(), 6u + 2 * (2 + 28) + 2);
    const int16_t header[3] = {2, 100, 10};
    EXPECT_EQ(bytes.substr(0, 6), std::string(reinterpret_cast<const char*>(header), 6));
    uint16_t code = 0;
    std::memcpy(&code, bytes.data() + 6, 2);
    EXPECT_EQ(code, 10811);
    int32_t second = 0;
    std::memcpy(&second, bytes.data() + 6 + 30 + 2, 4);
    EXPECT_EQ(second, 2) << "in the order added";
    EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string("\x01\x00", 2)) << "duplicates on, sorted";

    // Outside a run the results file still gets a whole, empty collection.
    TObjectStream16 empty;
    StoreCircuitResults(empty);
    const int16_t none[3] = {0, 100, 10};
    EXPECT_EQ(CircuitBytes(empty), std::string(reinterpret_cast<const char*>(none), 6) + std::string("\x01\x00", 2));
}

TEST(Circuit, GravityPressureDifference)
{
    TDOgol general;
    general.SupplyTemperature = 70;
    general.TemperatureDifference = 20;
    general.Params.SkipMinPresetLoss = 0;
    std::vector<std::unique_ptr<TOdbInny>> receivers;
    const auto make = [&](std::vector<double> heights) {
        auto circuits = std::make_unique<TObiegi>();
        for (double h : heights) {
            receivers.push_back(CircuitReceiver(static_cast<int32_t>(receivers.size()) + 1, 0));
            circuits->Insert(new TObieg(receivers.back().get(), h));
        }
        return circuits;
    };
    // (987.67 - 977.598) x 9.81 = 98.8063 Pa per metre between the return and the supply water.
    EXPECT_NEAR(make({1.0, 7.0})->GravityPressureDifference(general), 592.838, 0.01);
    EXPECT_NEAR(make({7.0, 1.0, 4.0})->GravityPressureDifference(general), 592.838, 0.01);
    EXPECT_EQ(make({4.0})->GravityPressureDifference(general), 0) << "one circuit";
    EXPECT_EQ(make({2.0, 2.0})->GravityPressureDifference(general), 0) << "one height";
    general.Params.SkipMinPresetLoss = 1;
    EXPECT_EQ(make({1.0, 7.0})->GravityPressureDifference(general), 0) << "option off";
}

TEST(Circuit, SurplusIsTheDifferenceLessTheLossesOfTheReceiversOwnRuns)
{
    // supply: main (branches) -> riser -> branch -> receiver; return: receiver -> back -> riser.
    auto main = CircuitSection(58, 1000);
    auto riser = CircuitSection(58, 30);
    auto branch = CircuitSection(58, 20);
    auto other = CircuitSection(58, 5);
    auto back = CircuitSection(59, 15);
    auto backRiser = CircuitSection(59, 25);
    auto receiver = CircuitReceiver(1, 10);
    main->AddChild(riser.get());
    main->AddChild(other.get());
    riser->AddChild(branch.get());
    branch->AddChild(receiver.get());
    backRiser->AddChild(back.get());
    receiver->Children.push_back(back.get());

    TObiegi circuits;
    circuits.Insert(new TObieg(receiver.get(), 1));
    struct Case {
        const char* Label;
        double Difference;
        double Surplus;
    } cases[] = {
        // receiver 10 + branch 20 + riser 30 (main branches) + back 15 + back riser 25 = 100
        {"above the losses", 180, 80},
        {"equal to the losses", 100, 0},
        {"below the losses", 40, 0},
    };
    for (const Case& c : cases) {
        circuits.GravitySurplus(c.Difference);
        EXPECT_DOUBLE_EQ(receiver->GravitySurplus(), c.Surplus) << c.Label;
    }

    // A supply section that branches at once: only the receiver counts on the supply side.
    auto second = CircuitReceiver(2, 10);
    branch->AddChild(second.get());
    circuits.GravitySurplus(180);
    EXPECT_DOUBLE_EQ(receiver->GravitySurplus(), 180 - (10 + 15 + 25));

    // An equipment connection ends the run.
    branch->RemoveChild(second.get());
    riser->StateFlags |= sfEquipmentConnection;
    circuits.GravitySurplus(180);
    EXPECT_DOUBLE_EQ(receiver->GravitySurplus(), 180 - (10 + 20 + 15 + 25));
}

TEST(Circuit, ResultsFileCollectionReadsBackAsResultCircuits)
{
    InitObiegUnit();
    auto a = CircuitReceiver(11, 0);
    auto b = CircuitReceiver(12, 0);
    a->CalcValues[2] = 40.5;
    TObiegi circuits;
    circuits.Insert(new TObieg(a.get(), 0.5));
    circuits.Insert(new TObieg(b.get(), 3.0));
    circuits.Circuit(0)->CircuitPressureDrop = 2500;
    circuits.Circuit(0)->FlowChange = -3.5;
    circuits.Circuit(0)->SecondResult = 99;
    TObjectStream16 s;
    circuits.StoreResults(s);
    const int64_t size = s.GetPosition();
    s.SetPosition(0);
    TLinesColl16 read;
    read.Load(s);
    EXPECT_EQ(s.GetPosition(), size);
    ASSERT_EQ(read.GetCount(), 2);
    auto* first = dynamic_cast<TWObieg*>(read.At(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ReceiverNumber, 11);
    EXPECT_EQ(first->Receiver, nullptr);
    EXPECT_DOUBLE_EQ(first->Height, 0.5);
    EXPECT_DOUBLE_EQ(first->CircuitPressureDrop, 2500);
    EXPECT_DOUBLE_EQ(first->GravityPressure, 40.5);
    EXPECT_DOUBLE_EQ(first->FlowChange, -3.5);
    EXPECT_EQ(first->SecondResult, -1e17) << "not in the results";
    EXPECT_EQ(dynamic_cast<TWObieg*>(read.At(1))->ReceiverNumber, 12);

    // A result circuit saved again writes the record it read.
    TObjectStream16 again;
    first->Store(again);
    const std::string bytes = CircuitBytes(again);
    EXPECT_EQ(bytes, CircuitBytes(s).substr(8, 28));
}

}  // namespace
