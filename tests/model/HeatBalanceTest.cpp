// The section totals of the heat balance (summed loads, design values with the flat stations'
// simultaneity, hot-water priority and the heat buffers' extra load), the flat stations' pipe
// volumes, and the result checks of the run (pump, available pressure, misplaced pumps).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "RiserFixture.h"
#include "calc/CalcRun.h"
#include "catalogs/Simultaneity.h"
#include "common/TestUtil.h"
#include "foundation/ErrorItem16.h"
#include "foundation/Errors16.h"
#include "model/ArmAkces.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/Dzialka.h"
#include "model/EquipmentData.h"
#include "model/Odbior.h"
#include "model/Przew.h"
#include "model/Zmiesz.h"

namespace {

constexpr uint8_t HbtSupply = 58, HbtReturn = 59, HbtStation = 73;

// A pipe of the calculated tree holding the water the test gives it (litres).
class THbtPipe : public TDzialka {
public:
    explicit THbtPipe(uint8_t kind, double litres = 0) : Litres(litres) { ObjectKind = kind; }
    double WaterVolume() override { return Litres; }
    double Litres;
};

// A receiver designed for the heat the test gives it.
class THbtReceiver : public TOdbiornik {
public:
    explicit THbtReceiver(double heat)
    {
        ObjectKind = 60;
        DesignHeat = heat;
    }
};

// A flat station with its hot-water output (its design value) and its heating circuit's load.
class THbtStation : public TDzialka {
public:
    THbtStation(double hotWater, double heating) : HotWater(hotWater), Heating(heating)
    {
        ObjectKind = HbtStation;
        DesignHeat = hotWater;
    }
    double StationHeatMax() const override { return HotWater; }
    double StationHeatSum() const override { return HotWater; }
    double CircuitHeatMax() const override { return Heating; }
    double CircuitHeatSum() const override { return Heating; }
    double HotWater, Heating;
};

class HeatBalanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Doc.General->SupplyTemperature = 70;
        Doc.General->TemperatureDifference = 20;
        SetErrorsMode(ErrorsCalculationMode);
        Errors16().OpenFile(TempPath("heat-balance.gre"));
        Calc = std::make_unique<TCalcObject>(Doc, Reporter);
    }
    void TearDown() override
    {
        Calc.reset();
        Errors16().CloseFile();
        SetErrorsMode(0);
        EquipmentData().FlatStations.Settings.System = static_cast<int32_t>(0x80000001u);
        EquipmentData().FlatStations.Settings.HWPriority = -1;
    }
    template <class T, class... A>
    T* Add(TDzialka* parent, A... args)
    {
        auto s = std::make_unique<T>(args...);
        // Whatever an earlier pass left must not survive the totals.
        s->AccumulatedValue = s->BaseHeat = 99999;
        if (parent) parent->AddChild(s.get());
        Sections.push_back(std::move(s));
        return static_cast<T*>(Sections.back().get());
    }
    std::vector<std::unique_ptr<TErrorItem16>> Posted()
    {
        Errors16().CloseFile();
        std::vector<std::unique_ptr<TErrorItem16>> items;
        const std::string name = TempPath("heat-balance.gre");
        for (int i = 0; i < ErrorsFileRecordCount(name); ++i) items.push_back(ReadErrorsFileRecord(name, i));
        Errors16().OpenFile(TempPath("heat-balance.gre"));
        return items;
    }

    TDane Doc;
    TSilentCalcReporter Reporter;
    std::unique_ptr<TCalcObject> Calc;
    std::vector<std::unique_ptr<TDzialka>> Sections;
};

TEST_F(HeatBalanceTest, WithoutFlatStationsTheDesignValuesAreTheSummedLoads)
{
    auto* main = Add<THbtPipe>(nullptr, HbtSupply, 10.0);
    auto* left = Add<THbtPipe>(main, HbtSupply, 2.0);
    Add<THbtReceiver>(left, 1000.0);
    Add<THbtReceiver>(left, 500.0);
    auto* right = Add<THbtPipe>(main, HbtSupply, 2.0);
    Add<THbtReceiver>(right, 700.0);
    auto* ret = Add<THbtPipe>(nullptr, HbtReturn, 10.0);
    Add<THbtReceiver>(ret, 400.0);
    Calc->MainSupply = main;
    Calc->MainReturn = ret;
    ASSERT_TRUE(Calc->CheckTrees());
    Calc->SectionTotals();
    for (const auto& [pipe, load] : {std::pair{main, 2200.0}, {left, 1500.0}, {right, 700.0}, {ret, 400.0}}) {
        EXPECT_DOUBLE_EQ(pipe->BaseHeat, load);
        EXPECT_DOUBLE_EQ(pipe->AccumulatedValue, load);
    }
    Calc->ReceiverResults();
    EXPECT_EQ(CalcNearestStationPipeVolume, 0) << "no flat station";
    EXPECT_EQ(CalcAllStationPipeVolume, 0);
}

TEST_F(HeatBalanceTest, FlatStationsBehindAPipeRaiseItsDesignValue)
{
    // main: a branch to one station, a branch to two, and a radiator of 2000 W.
    auto* main = Add<THbtPipe>(nullptr, HbtSupply, 10.0);
    auto* toOne = Add<THbtPipe>(main, HbtSupply, 2.0);
    auto* only = Add<THbtStation>(toOne, 30000.0, 5000.0);
    auto* toTwo = Add<THbtPipe>(main, HbtSupply, 3.0);
    auto* second = Add<THbtStation>(toTwo, 20000.0, 6000.0);
    auto* third = Add<THbtStation>(toTwo, 25000.0, 7000.0);
    auto* toRadiator = Add<THbtPipe>(main, HbtSupply, 1.0);
    Add<THbtReceiver>(toRadiator, 2000.0);
    Calc->MainSupply = main;
    ASSERT_TRUE(Calc->CheckTrees());
    ASSERT_EQ(main->FlatStationCount(), 3);
    const TDM_DatFlatStation& stations = EquipmentData().FlatStations;
    const double f2 = SimultaneityFactor(2, stations.SystemKind(), stations.Settings.SimultaneityVariant);
    const double f3 = SimultaneityFactor(3, stations.SystemKind(), stations.Settings.SimultaneityVariant);
    ASSERT_GT(f3, 0);

    struct TCase {
        const char* Label;
        int32_t Priority;
        double Heating;  // the third station's heating circuit
        double Main;
    } cases[] = {
        {"no priority", 0, 7000, 2000 + std::max(30000.0, 25000 * f3)},
        {"priority takes the heating off", 1, 7000, 2000 + std::max(30000.0, 25000 * f3) - f3 * 6000},
        {"never below the summed load", 1, 700000, 2000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        EquipmentData().FlatStations.Settings.HWPriority = c.Priority;
        third->Heating = c.Heating;
        Calc->SectionTotals();
        EXPECT_DOUBLE_EQ(toOne->AccumulatedValue, only->DesignHeat) << "one station: its own value";
        EXPECT_DOUBLE_EQ(toOne->BaseHeat, 0) << "a station adds nothing to the summed load";
        EXPECT_DOUBLE_EQ(main->BaseHeat, 2000);
        EXPECT_NEAR(main->AccumulatedValue, c.Main, 1e-6);
        EXPECT_DOUBLE_EQ(main->StationHeatMax(), 30000);
        EXPECT_DOUBLE_EQ(main->StationHeatSum(), 75000);
    }
    EquipmentData().FlatStations.Settings.HWPriority = 0;
    Calc->SectionTotals();
    EXPECT_NEAR(toTwo->AccumulatedValue, std::max(25000.0, 22500 * f2), 1e-6);
    EXPECT_DOUBLE_EQ(second->AccumulatedValue, 20000) << "a station keeps its own value";

    // The water of the pipes up to each station: a pipe serving several counts once in the total.
    Calc->FlatStations = {only, second, third};
    Calc->ReceiverResults();
    EXPECT_NEAR(CalcNearestStationPipeVolume, 0.012, 1e-12);
    EXPECT_NEAR(CalcAllStationPipeVolume, 0.015, 1e-12);
    EXPECT_TRUE(main->StateFlags & (1u << 29));
    EXPECT_FALSE(toRadiator->StateFlags & (1u << 29));
    Calc->FlatStations.clear();
}

TEST_F(HeatBalanceTest, HeatBuffersLoadTheirConnectionRunsInTheirSystem)
{
    auto* main = Add<THbtPipe>(nullptr, HbtSupply);
    auto* toBuffer = Add<THbtPipe>(main, HbtSupply);
    Add<THbtReceiver>(toBuffer, 1000.0);
    auto* other = Add<THbtPipe>(main, HbtSupply);
    Add<THbtReceiver>(other, 300.0);
    auto* ret = Add<THbtPipe>(nullptr, HbtReturn);
    auto* fromBuffer = Add<THbtPipe>(ret, HbtReturn);
    Add<THbtReceiver>(fromBuffer, 1000.0);
    THeatBufferObject buffer;
    buffer.AssignedSections[0] = toBuffer;
    buffer.AssignedSections[2] = fromBuffer;
    Calc->MainSupply = main;
    Calc->MainReturn = ret;
    Calc->HeatBuffers = {&buffer};
    ASSERT_TRUE(Calc->CheckTrees());
    struct TCase {
        const char* Label;
        int32_t System;
        double Load, Extra;
    } cases[] = {{"system 17", 17, 5000, 5000}, {"a negative load adds nothing", 17, -50, 0},
                 {"another system", 16, 5000, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        EquipmentData().FlatStations.Settings.System = c.System;
        buffer.HeatLoad = c.Load;
        Calc->SectionTotals();
        EXPECT_DOUBLE_EQ(toBuffer->AccumulatedValue, 1000 + c.Extra);
        EXPECT_DOUBLE_EQ(main->AccumulatedValue, 1300 + c.Extra) << "up through the parents";
        EXPECT_DOUBLE_EQ(fromBuffer->AccumulatedValue, 1000 + c.Extra);
        EXPECT_DOUBLE_EQ(ret->AccumulatedValue, 1000 + c.Extra);
        EXPECT_DOUBLE_EQ(other->AccumulatedValue, 300) << "off the runs";
    }
    Calc->HeatBuffers.clear();
}

// The sections whose losses the final pass asked for, in its order (by their litres).
std::vector<double> HbtLossesAsked;

// A pipe and a receiver whose losses follow from their litres, noting each time they are asked.
class THbtLossPipe : public THbtPipe {
public:
    using THbtPipe::THbtPipe;
    double PressureLoss() override
    {
        HbtLossesAsked.push_back(Litres);
        return Litres * 100;
    }
};
class THbtLossReceiver : public THbtReceiver {
public:
    THbtLossReceiver(double heat, double litres) : THbtReceiver(heat), Litres(litres) {}
    double PressureLoss() override
    {
        HbtLossesAsked.push_back(Litres);
        return Litres * 100;
    }
    double Litres;
};

// After the result passes the run's last totals and its final losses go in one walk over the
// trees where nothing comes between them; they leave what the two stages leave one after the other.
TEST_F(HeatBalanceTest, TheLastTotalsAndTheFinalLossesInOneWalkLeaveWhatTheStagesLeave)
{
    struct TCase {
        const char* Label;
        bool Station;
        bool Buffer;
    } cases[] = {{"no flat station", false, false},
                 {"a flat station ends the one walk", true, false},
                 {"a charged buffer keeps the stages separate", false, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        std::vector<std::vector<double>> left[2];
        std::vector<double> asked[2];
        for (int joined = 0; joined < 2; ++joined) {
            Sections.clear();
            HbtLossesAsked.clear();
            auto* main = Add<THbtLossPipe>(nullptr, HbtSupply, 1.0);
            auto* a = Add<THbtLossPipe>(main, HbtSupply, 2.0);
            Add<THbtLossReceiver>(a, 1000.0, 3.0)->StateFlags |= 1;
            Add<THbtLossReceiver>(a, 500.0, 4.0);
            auto* b = Add<THbtLossPipe>(main, HbtSupply, 5.0);
            Add<THbtLossReceiver>(b, 700.0, 6.0)->StateFlags |= 1;
            if (c.Station) Add<THbtStation>(b, 30000.0, 5000.0);
            auto* ret = Add<THbtLossPipe>(nullptr, HbtReturn, 7.0);
            Add<THbtLossReceiver>(ret, 400.0, 8.0)->StateFlags |= 1;
            THeatBufferObject buffer;
            buffer.AssignedSections[0] = a;
            buffer.AssignedSections[2] = ret;
            buffer.HeatLoad = 3000;
            if (c.Buffer) {
                EquipmentData().FlatStations.Settings.System = 17;
                Calc->HeatBuffers = {&buffer};
            }
            Calc->MainSupply = main;
            Calc->MainReturn = ret;
            ASSERT_TRUE(Calc->CheckTrees());
            if (joined) {
                Calc->ResultPasses();
                EXPECT_EQ(Calc->FinalTotals, c.Buffer ? TCalcObject::TFinalTotals::Separate : TCalcObject::TFinalTotals::Armed);
            }
            Calc->SectionTotals();
            Calc->FinalSectionResults();
            for (const auto& s : Sections)
                left[joined].push_back({s->BaseHeat, s->AccumulatedValue, s->DesignHeat, s->PressureLossValue,
                                        s->ShownValue, s->StationHeatSum(), s->CircuitHeatMax()});
            asked[joined] = HbtLossesAsked;
            Calc->HeatBuffers.clear();
            EquipmentData().FlatStations.Settings.System = static_cast<int32_t>(0x80000001u);
        }
        EXPECT_EQ(left[1], left[0]);
        // Where the one walk stops at a flat station the losses it took are asked again.
        if (!c.Station) { EXPECT_EQ(asked[1], asked[0]) << "the losses in the final pass' order"; }
        EXPECT_EQ(Calc->FinalTotals, TCalcObject::TFinalTotals::Separate) << "each run arms it anew";
    }
}

TEST_F(HeatBalanceTest, AvailablePressureAgainstTheSourcePressure)
{
    TDOgol& general = *Doc.General;
    general.SourcePressureLoss = 10000.4;
    struct TCase {
        const char* Label;
        double Available;
        bool Reported;
    } cases[] = {{"96 %", 9600, false}, {"94 %", 9400, true}, {"not given", -1e17, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        general.AvailablePressure = c.Available;
        EXPECT_TRUE(Calc->ResultChecks());
        const auto posted = Posted();
        ASSERT_EQ(posted.size(), c.Reported ? 1u : 0u);
        if (!c.Reported) continue;
        EXPECT_EQ(posted[0]->MessageId, 59042);
        EXPECT_EQ(posted[0]->Place, 10);
        EXPECT_EQ(posted[0]->Column, 20);
        EXPECT_DOUBLE_EQ(posted[0]->Value1, 9400);
        EXPECT_DOUBLE_EQ(posted[0]->Value2, 10000) << "the need rounded";
        std::string text;
        posted[0]->GetText(text);
        EXPECT_NE(text.find("9400 Па меньше"), std::string::npos) << text;
        EXPECT_NE(text.find("в системе 10000 Па"), std::string::npos) << text;
    }
}

TEST_F(HeatBalanceTest, APumpIsNeededWhenTheSourceGivesNoPressure)
{
    THbtPipe pumpPipe(HbtSupply);
    struct TCase {
        const char* Label;
        uint8_t UseSource;
        bool Pump;
        double Available;
        bool Reported;
    } cases[] = {{"no pump, nothing available", 1, false, -1e17, true},
                 {"a pump", 1, true, -1e17, false},
                 {"pressure available", 1, false, 1e9, false},
                 {"the source's pressure not used", 0, false, -1e17, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        Calc->UseSourcePressure = c.UseSource;
        Calc->PumpSection = c.Pump ? &pumpPipe : nullptr;
        Doc.General->AvailablePressure = c.Available;
        Calc->ResultChecks();
        const auto posted = Posted();
        ASSERT_EQ(posted.size(), c.Reported ? 1u : 0u);
        if (c.Reported) {
            EXPECT_EQ(posted[0]->MessageId, 57035);
            EXPECT_EQ(posted[0]->Place, 0);
            EXPECT_EQ(posted[0]->ObjectNo, 0);
        }
    }
    Calc->PumpSection = nullptr;
}

class HeatBalancePumps : public RiserDocument {};

TEST_F(HeatBalancePumps, APumpOffTheMainRunIsReported)
{
    auto* main = new TPrzewodZ(0, 0, 0, 200);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::SupplyPipes)->AddObject(main));
    auto* branch = new TPrzewodZ(0, 200, 300, 200);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::SupplyPipes)->AddObject(branch));
    const auto pump = [this](int32_t x, int32_t y, int32_t number) {
        auto* a = new TAkcesObject(x, y);
        a->SetStyle(0);
        EXPECT_TRUE(picture->TypedLayer(hvlayer::Equipment)->AddObject(a));
        a->ConnectWithOthers();
        a->ObjectNumber = number;
        return a;
    };
    ASSERT_EQ(pump(0, 100, 5)->Owner, main);
    ASSERT_EQ(pump(150, 200, 6)->Owner, branch);
    SetErrorsMode(ErrorsCalculationMode);
    Errors16().OpenFile(TempPath("heat-balance-pumps.gre"));
    TSilentCalcReporter reporter;
    TCalcObject calc(*doc, reporter);
    calc.PumpSection = main;
    calc.ResultChecks();
    Errors16().CloseFile();
    SetErrorsMode(0);
    const std::string name = TempPath("heat-balance-pumps.gre");
    ASSERT_EQ(ErrorsFileRecordCount(name), 1);
    const auto item = ReadErrorsFileRecord(name, 0);
    EXPECT_EQ(item->MessageId, 60116);
    EXPECT_EQ(item->ObjectNo, 6) << "the pump on the branch";
    EXPECT_EQ(MainPumpPipe, nullptr);
}

}  // namespace
