// Presettable valves and flow regulators: presetting for the pressure left over, the working
// point of a regulator, their checks and the state they keep in the results file.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "catalog16/DaneKat.h"
#include "catalog16/DztPreset.h"
#include "catalog16/DztRegulators.h"
#include "catalog16/PresetValveFixture.h"
#include "foundation/EmptyValues.h"
#include "foundation/ErrorItem16.h"
#include "foundation/Errors16.h"
#include "foundation/HeatCarrier.h"
#include "foundation/HvFileStream.h"
#include "foundation/ObjStream16.h"
#include "foundation/Utils16.h"

namespace {

// A presettable valve of that kind offering size 2 with these presets.
std::unique_ptr<TDKRKvDzt> PresetTestValve(uint16_t kind, const std::vector<TPresetTestRow>& rows, bool continuous,
                                           uint32_t flags = 0)
{
    return PresetTestSizes(kind, {{}, {}, rows}, continuous, flags);
}

struct TRegTestRow {
    double Setting;
    double Flow;
    double Kv;
    uint8_t Unit = 2;
};

// A flow regulator whose sizes are given by their rows; the sizes with rows are offered.
template <class T>
std::unique_ptr<T> RegTestItem(const std::vector<std::vector<TRegTestRow>>& sizes, uint32_t flags = 0)
{
    auto item = std::make_unique<T>();
    item->Symbol = "RG";
    item->TypeCode = 9;
    item->FittingFlags = flags;
    for (size_t s = 0; s < sizes.size(); ++s) {
        TRGDNItem dn;
        dn.Table.ElementSize = 19;
        dn.Table.RowCount = dn.Table.Capacity = static_cast<uint16_t>(sizes[s].size());
        dn.Table.Data.assign(sizes[s].size() * 19, 0);
        for (size_t r = 0; r < sizes[s].size(); ++r) {
            const TRegTestRow& row = sizes[s][r];
            dn.Table.SetReal(static_cast<int>(r), 0, row.Setting);
            dn.Table.SetReal(static_cast<int>(r), 1, row.Flow);
            dn.Table.SetReal(static_cast<int>(r), 2, row.Kv);
            dn.Table.Data[r * 19 + 18] = row.Unit;
        }
        if (!sizes[s].empty()) item->SizeMask |= 1u << s;
        item->DnItems.push_back(dn);
    }
    return item;
}

class PresetValves : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSavedFactor = KvFactor;
        KvFactor = 1.0;
        CurrentActivity16 = 1;
        Errors16().Stream = &FErrors;
    }
    void TearDown() override
    {
        KvFactor = FSavedFactor;
        BypassSizingSwitch = 0;
        RegulatorSwitch = 0;
        Errors16().Stream = nullptr;
        CurrentActivity16 = FSavedActivity;
    }
    // The message numbers posted since the last call.
    std::vector<int> Posted()
    {
        std::vector<int> ids;
        const int64_t end = FErrors.GetPosition();
        FErrors.SetPosition(FRead);
        while (FErrors.GetPosition() < end) {
            TErrorItem16 item;
            item.Load(FErrors);
            ids.push_back(item.MessageId);
        }
        FRead = end;
        return ids;
    }
    double FSavedFactor = 1.0;
    int FSavedActivity = CurrentActivity16;
    TObjectStream16 FErrors;
    int64_t FRead = 0;
};

// The pressure left over that asks a valve of open Kv 2.0 for KvReq 1.5 at 1 m³/h.
constexpr double PresetTestPressure = 100000.0 / 2.25 - 25000.0;

TEST_F(PresetValves, PresetsBetweenTwoRows)
{
    struct Case {
        bool Continuous;
        uint32_t Flags;
        bool Bypass;
        double Setting;
        double Kv;
    } cases[] = {
        {true, 1u << 10, false, 1.5, 1.5},
        {false, 0, false, 1.0, 2.0},
        {false, 0, true, 2.0, 1.0},
        // Continuous without bit 10: the setting rounds to a step within 10 % of KvReq.
        {true, 0, false, 1.5, 1.5},
    };
    for (const Case& c : cases) {
        auto valve = PresetTestValve(1, {{1, 2.0, 40}, {2, 1.0, 60}}, c.Continuous, c.Flags);
        TDKRKvDztDat data(*valve);
        BypassSizingSwitch = c.Bypass;
        double h = PresetTestPressure;
        EXPECT_EQ(data.Select(2, h, 0, 1.0), &data);
        EXPECT_NEAR(data.Setting, c.Setting, 1e-9) << c.Continuous << c.Bypass;
        EXPECT_NEAR(data.PresetKv, c.Kv, 1e-9) << c.Continuous << c.Bypass;
        EXPECT_NEAR(h, 100000.0 / 2.25 - DztLossOfKv(1.0, c.Kv), 1e-6);
        EXPECT_EQ(data.Kv(2, 1.0), data.PresetKv);
        // Presetting happens once.
        double again = 5000.0;
        data.Select(2, again, 0, 1.0);
        EXPECT_EQ(again, 5000.0);
    }
    // Continuous presets interpolate dPmax too.
    auto valve = PresetTestValve(1, {{1, 2.0, 40}, {2, 1.0, 60}}, true, 1u << 10);
    TDKRKvDztDat data(*valve);
    double h = PresetTestPressure;
    data.Select(2, h, 0, 1.0);
    EXPECT_NEAR(data.PresetDpMax, 50.0, 1e-9);
}

TEST_F(PresetValves, OpenValvesAndValvesWithoutFlowStayFullyOpen)
{
    struct Case {
        double Pressure;
        double Flow;
    } cases[] = {
        // The open valve passes less than KvReq already.
        {-20000.0, 1.0},
        // No flow, and no pressure to take up: the required Kv has no value.
        {0.0, 0.0},
        {-25000.0, 1.0},
        {-90000.0, 1.0},
    };
    for (const Case& c : cases) {
        auto valve = PresetTestValve(14, {{1, 2.0, 40}, {2, 1.0, 60}}, true);
        TDKRKvDztDat data(*valve);
        data.SetExtraValue(100.0);
        double h = c.Pressure;
        data.Select(2, h, 0, c.Flow);
        EXPECT_EQ(data.Setting, 1.0) << c.Pressure;
        EXPECT_EQ(data.PresetKv, 2.0) << c.Pressure;
        EXPECT_EQ(data.PresetDpMax, 40.0) << c.Pressure;
        EXPECT_NEAR(h, c.Pressure + 100.0, 1e-6) << c.Pressure;
    }
    // The check presets a valve nothing has preset: without flow that no longer fails.
    auto valve = PresetTestValve(14, {{1, 2.0, 40}, {2, 1.0, 60}}, true, 0x4000);
    TDKRKvDztDat data(*valve);
    TCheckContext context;
    data.CheckResult(2, context, 0.0);
    EXPECT_EQ(data.Adjusted, 1);
    EXPECT_EQ(data.PresetKv, 2.0);
    EXPECT_EQ(Posted(), std::vector<int>{60221});
}

TEST_F(PresetValves, LossesChecksAndStoredState)
{
    auto valve = PresetTestValve(15, {{1, 2.0, 40}, {2, 1.0, 60}}, true);
    TDKRKvDztDat data(*valve);
    EXPECT_NEAR(data.PressureLoss(2, 1.0), 25000.0, 1e-6);
    EXPECT_NEAR(data.PressureLossAtSetting(2, 0, 1.0), 100000.0, 1e-6);
    EXPECT_NEAR(data.PresetLoss(2, 0, 1.0), 75000.0, 1e-6);
    EXPECT_NEAR(data.PressureLossFor(2, 0, 1.0, 50000.0), 50000.0, 1e-9);
    EXPECT_NEAR(data.PressureLossFor(2, 0, 1.0, 10.0), 25000.0, 1e-6);
    EXPECT_NEAR(data.PressureLossFor(2, 0, 1.0, 1e6), 100000.0, 1e-6);
    data.PairedSignal = 1;
    EXPECT_EQ(data.PresetLoss(2, 0, 1.0), 0.0);

    // Thermostatic kind: dPmax 40 falls to 35 kPa; 1.9 m³/h through Kv 2.0 loses 90.25 kPa.
    TCheckContext context;
    double h = -1000;
    data.Select(2, h, 0, 1.9);
    data.CheckResult(2, context, 1.9);
    EXPECT_EQ(Posted(), std::vector<int>{60127});
    data.CheckResult(2, context, 1.1);
    EXPECT_TRUE(Posted().empty());

    data.SetLossOffset(0.42);
    TObjectStream16 s;
    data.StorePlacementState(s);
    EXPECT_EQ(s.GetSize(), 19);
    s.SetPosition(0);
    TDKRKvDztDat back(*valve);
    back.LoadPlacementState(s);
    EXPECT_EQ(back.PresetKv, 2.0);
    EXPECT_EQ(back.Setting, 1.0);
    EXPECT_NEAR(back.LossOffset(), 0.42, 1e-9);
    EXPECT_EQ(back.ChosenSize, 2);
    std::unique_ptr<TDKDzt0> made(valve->CreateData(false));
    EXPECT_NE(dynamic_cast<TDKRKvDztDat*>(made.get()), nullptr);
}

TEST_F(PresetValves, RegulatorWorkingPoints)
{
    const std::vector<std::vector<TRegTestRow>> rows = {{{1, 0.125, 0.5, 1}, {2, 0.25, 1.0, 2}}};
    struct Case {
        uint32_t Flags;
        const char* Producer;
        double Flow;
        double Kv;
        double Setting;
        uint8_t Unit;
    } cases[] = {
        {1u << 19, "", 0.1875, 0.75, 1.5, 1},
        {0, "", 0.1875, 1.0, 2, 1},
        {0, "", 0.125, 0.5, 1, 1},
        // The maker whose Kv is given at the row's flow: scaled to the working flow.
        {0, "FLOWCON", 0.1875, 0.75, 2, 1},
        // Beyond the largest flow: the last row.
        {0, "", 0.5, 1.0, 2, 2},
    };
    for (const Case& c : cases) {
        auto item = RegTestItem<TDKRG>(rows, c.Flags);
        item->Producer = c.Producer;
        std::unique_ptr<TDKDzt0> made(item->CreateData(false));
        auto& data = dynamic_cast<TDKRGDat&>(*made);
        EXPECT_NEAR(data.Kv(0, c.Flow), c.Kv, 1e-9) << c.Flow << c.Producer;
        EXPECT_NEAR(data.Setting, c.Setting, 1e-9) << c.Flow << c.Producer;
        EXPECT_EQ(data.SettingUnit, c.Unit) << c.Flow << c.Producer;
        EXPECT_NEAR(data.WorkingFlow, c.Flow, 1e-12);
        EXPECT_NEAR(data.QminAll, 0.125, 1e-9);
        EXPECT_NEAR(data.QmaxAll, 0.25, 1e-9);
    }

    // Surplus pressure: at most 3 bar is taken, and only while the switch is on.
    auto item = RegTestItem<TDKRG>(rows, 1u << 19);
    TDKRGDat data(*item, item->DnItems);
    double h = 500000.0;
    data.Select(0, h, 0, 0.1875);
    EXPECT_EQ(h, 500000.0);
    EXPECT_NEAR(data.KvValue, 0.75, 1e-9);
    RegulatorSwitch = 1;
    data.Select(0, h, 0, 0.1875);
    EXPECT_EQ(h, 200000.0);
    EXPECT_NEAR(data.KvValue, 0.1875 / std::sqrt(0.0625 + 3.0), 1e-9);
    EXPECT_NEAR(data.PressureLossAtSetting(0, 0, 0.1875) - data.PressureLoss(0, 0.1875), 300000.0, 1e-6);
}

TEST_F(PresetValves, RegulatorSizesAndChecks)
{
    // Sizes 1 and 3 offered, ranges 0.1-0.2 and 0.3-0.6 m³/h.
    auto item = RegTestItem<TDKRG>({{}, {{1, 0.1, 0.5}, {2, 0.2, 1.0}}, {}, {{1, 0.3, 2.0}, {2, 0.6, 4.0}}});
    struct Case {
        int Size;
        double Flow;
        int Chosen;
        std::vector<int> Messages;
    } cases[] = {
        {3, 0.15, 1, {}},
        {3, 0.4, 3, {}},
        {1, 0.4, 3, {}},
        {3, 0.05, 1, {60129}},
        {3, 0.9, 3, {60130}},
    };
    TCheckContext context;
    for (const Case& c : cases) {
        TDKRGDat data(*item, item->DnItems);
        data.CheckResult(c.Size, context, c.Flow);
        EXPECT_EQ(data.ChosenSize, c.Chosen) << c.Flow;
        EXPECT_EQ(Posted(), c.Messages) << c.Flow;
        EXPECT_NEAR(data.RegulatorMaxFlow(), 0.6, 1e-9);
    }
    // Meters report their own range messages and no loss.
    auto meter = RegTestItem<TDKLC>({{{1, 0.1, 0.05}, {2, 0.2, 0.1}}});
    std::unique_ptr<TDKDzt0> made(meter->CreateData(false));
    made->CheckResult(0, context, 0.3);
    EXPECT_EQ(Posted(), std::vector<int>{60132});
    EXPECT_EQ(made->DescriptionLineCount(), -2);
}

TEST_F(PresetValves, RegulatorUnitsTravelInTheSigns)
{
    auto item = RegTestItem<TDKRG>({{{1, 0.1, 0.5}, {2, 0.2, 1.0}}});
    for (uint8_t unit = 0; unit <= 5; ++unit) {
        for (bool empty : {false, true}) {
            TDKRGDat data(*item, item->DnItems);
            if (!empty) {
                data.Kv(0, 0.1875);
                data.Setting = 1.25;
            }
            data.SettingUnit = unit;
            data.ChosenSize = 0;
            TObjectStream16 s;
            data.StorePlacementState(s);
            EXPECT_EQ(s.GetSize(), 25);
            s.SetPosition(0);
            TDKRGDat back(*item, item->DnItems);
            back.LoadPlacementState(s);
            EXPECT_EQ(back.SettingUnit, unit) << int(unit) << empty;
            EXPECT_NEAR(back.KvValue, data.KvValue, 1e-9) << int(unit) << empty;
            EXPECT_NEAR(back.WorkingFlow, data.WorkingFlow, 1e-9) << int(unit) << empty;
            EXPECT_NEAR(back.QmaxAll, data.QmaxAll, 1e-9) << int(unit) << empty;
            EXPECT_EQ(back.Setting, data.Setting);
            EXPECT_EQ(back.ChosenSize, 0);
        }
    }
}

TEST_F(PresetValves, ShutOffValvesPresetThemselvesToTheMinimumLoss)
{
    TDaneKat holder("");
    TDaneKat* const saved = DaneKat;
    DaneKat = &holder;
    // At 1 m³/h the open valve (Kv 2.0) loses 25000 Pa, the closed one (Kv 1.0) 100000 Pa.
    struct Case {
        uint16_t Kind;
        bool Continuous;
        double MinLoss;
        double Kv;
        double Extra;
    } cases[] = {
        // KvReq 1.5 lies between the presets: continuous valves reach it.
        {1, true, 100000.0 / 2.25, 1.5, 100000.0 / 2.25 - 25000.0},
        // The others take the first preset at or below 0.995 · KvReq.
        {1, false, 100000.0 / 2.25, 1.0, 75000.0},
        {6, false, 100000.0 / 2.25, 1.0, 75000.0},
        // The minimum caps at the closed loss.
        {5, true, 200000.0, 1.0, 75000.0},
        // The open valve loses enough already.
        {1, true, 20000.0, 2.0, 0.0},
        // No minimum set, and kinds that are no shut-off valves.
        {1, true, 0.1, 2.0, 100.0},
        {14, true, 100000.0 / 2.25, 2.0, 100.0},
        {7, false, 100000.0 / 2.25, 2.0, 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Kind << " " << c.Continuous << " " << c.MinLoss);
        holder.MinPresetLoss = c.MinLoss;
        auto valve = PresetTestValve(c.Kind, {{1, 2.0, 40}, {2, 1.0, 60}}, c.Continuous);
        TDKRKvDztDat data(*valve);
        data.SetExtraValue(100.0);
        EXPECT_NEAR(data.Kv(2, 1.0), c.Kv, 1e-9);
        EXPECT_NEAR(data.LastKv, c.Kv, 1e-9);
        EXPECT_NEAR(data.ExtraValue(), c.Extra, 1e-6);
        EXPECT_EQ(data.MinLossSize, NoSize);
    }

    // Valves that fit every size (flag bit 6) first look for the smallest size whose open Kv is
    // ample: 0.75 · Kv above KvReq.
    const std::vector<std::vector<TPresetTestRow>> sizes = {
        {}, {{1, 1.0}, {2, 0.25}}, {{1, 2.0}, {2, 0.5}}, {{1, 4.0}, {2, 1.0}}};
    struct Walk {
        uint32_t Flags;
        double MinLoss;
        int MinLossSize;
        int Chosen;
        double Kv;
    } walks[] = {
        // KvReq 1.2: sizes 1 (0.75) and 2 (1.5 > 1.2) are tried; at size 2 the closed preset.
        {1u << 6, 100000.0 / 1.44, 2, 2, 0.5},
        // KvReq 3.16: no size is ample, the walk ends at the size asked for.
        {1u << 6, 10000.0, 3, 3, 1.0},
        // Without the flag the size stays.
        {0, 100000.0 / 1.44, NoSize, 3, 1.0},
    };
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.MinLoss);
        holder.MinPresetLoss = w.MinLoss;
        auto valve = PresetTestSizes(1, sizes, false, w.Flags);
        TDKRKvDztDat data(*valve);
        EXPECT_NEAR(data.Kv(3, 1.0), w.Kv, 1e-9);
        EXPECT_EQ(data.MinLossSize, w.MinLossSize);
        EXPECT_EQ(data.ChosenSize, w.Chosen);
        // The extra loss counts from the open valve of the size asked for (Kv 4.0: 6250 Pa).
        EXPECT_NEAR(data.ExtraValue(), DztLossOfKv(1.0, w.Kv) - 6250.0, 1e-6);
    }
    // A fixed size is never walked.
    holder.MinPresetLoss = 100000.0 / 1.44;
    auto valve = PresetTestSizes(1, sizes, false, 1u << 6);
    TDKRKvDztDat fixed(*valve);
    fixed.FixedSize = 3;
    fixed.Kv(3, 1.0);
    EXPECT_EQ(fixed.MinLossSize, NoSize);
    EXPECT_EQ(fixed.ChosenSize, 3);
    DaneKat = saved;
}

TEST_F(PresetValves, ValvesForEverySizeMoveDownToTheSizeThatCanTakeThePressure)
{
    // Open and closed Kv: size 1 1.0/0.5, size 2 1.8/1.0, size 3 4.0/2.0.
    const std::vector<std::vector<TPresetTestRow>> sizes = {
        {}, {{1, 1.0}, {2, 0.5}}, {{1, 1.8}, {2, 1.0}}, {{1, 4.0}, {2, 2.0}}};
    struct Case {
        uint32_t Flags;
        uint8_t Fixed;
        double KvReq;
        int Chosen;
        double PresetKv;
    } cases[] = {
        // Size 3 cannot close to 1.5; size 2 opens to 1.8 and closes to 1.0.
        {1u << 6, NoSize, 1.5, 2, 1.8},
        // Down to size 1, whose closed preset 0.5 lies below 0.6.
        {1u << 6, NoSize, 0.6, 1, 1.0},
        // Size 3 closes to 2.0 already.
        {1u << 6, NoSize, 2.5, 3, 4.0},
        // Size 2 would not open to 1.9: the walk stops at size 3, closed.
        {1u << 6, NoSize, 1.9, 3, 2.0},
        // Without the flag, or with a fixed size, the size stays.
        {0, NoSize, 0.6, 3, 2.0},
        {1u << 6, 3, 0.6, 3, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Flags << " " << c.KvReq);
        auto valve = PresetTestSizes(1, sizes, false, c.Flags);
        TDKRKvDztDat data(*valve);
        data.FixedSize = c.Fixed;
        // The pressure that, with the open loss at size 3 (6250 Pa), asks for KvReq at 1 m³/h.
        double h = DztLossOfKv(1.0, c.KvReq) - 6250.0;
        data.Select(3, h, 0, 1.0);
        EXPECT_EQ(data.ChosenSize, c.Chosen);
        EXPECT_NEAR(data.PresetKv, c.PresetKv, 1e-9);
    }
}

// A differential-pressure regulator item as its family answers the pairing.
class TPresetTestRegulator : public TDKDzt, public TDztPressureRegulatorItem {
public:
    uint16_t GetRegistrationCode() const override { return 314; }
    bool SignalFlag() const override { return Signal; }
    bool Signal = false;
};

TEST_F(PresetValves, RegulatorsPairWithTheValvesTheyServe)
{
    struct Case {
        const char* Symbol;
        bool Signal;
        bool Listed;
    } cases[] = {{"PVC-30", true, true}, {"FRESE PV60ИН", false, true}, {"PVC-30 ", true, false}, {"pvc-30", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Symbol);
        TPresetTestRegulator regulator;
        regulator.Symbol = c.Symbol;
        regulator.Signal = c.Signal;
        TDKDztDat0 regulatorData(regulator);
        EXPECT_EQ(regulatorData.IsListedFlowPressureRegulator(), c.Listed);
        EXPECT_EQ(regulatorData.HasRegulatorSignalFlag(), c.Signal);

        auto valve = PresetTestValve(15, {{1, 2.0, 40}, {2, 1.0, 60}}, true, 0x4000);
        TDKRKvDztDat data(*valve);
        regulatorData.AttachPartner(&data);
        EXPECT_EQ(data.Paired, 1);
        EXPECT_EQ(data.PairedSignal, c.Signal ? 1 : 0);
        // A signal makes the setting free of loss; a paired valve wants no regulator.
        EXPECT_NEAR(data.PresetLoss(2, 0, 1.0), c.Signal ? 0.0 : 75000.0, 1e-6);
        TCheckContext context;
        data.CheckResult(2, context, 0.1);
        EXPECT_TRUE(Posted().empty());
    }
    // Other placements pair nothing; a valve is no regulator.
    auto valve = PresetTestValve(15, {{1, 2.0, 40}, {2, 1.0, 60}}, true, 0x4000);
    TDKRKvDztDat first(*valve);
    TDKRKvDztDat second(*valve);
    first.AttachPartner(&second);
    EXPECT_EQ(second.Paired, 0);
    EXPECT_FALSE(first.IsListedFlowPressureRegulator());
    EXPECT_FALSE(first.HasRegulatorSignalFlag());
    TPresetTestRegulator regulator;
    regulator.Signal = true;
    TDKDztDat0 regulatorData(regulator);
    regulatorData.AttachPartner(valve.get());
    regulatorData.AttachPartner(nullptr);
}

// The start and the end of every results-table line of a fitting.
const std::string PresetLineStart = std::string(21, ' ') + "¦";
const std::string PresetLineEnd = "¦        ";

TEST_F(PresetValves, PresettableValvesWriteTheirResultsLines)
{
    struct Case {
        uint32_t Flags;
        double Authority;
        const char* Line0;
        const char* Line1;
        const char* Columns;
        const char* Preset;
        const char* Xp;
    } cases[] = {
        {0, EmptyReal, "%B RV            настройка 1.5         dn  20 мм        ",
         "                                   Kv =  1.500 м3/ч   ", "RV          ¦    1.5  ", "n 1.5", ""},
        {(1u << 10) | (1u << 8), 0.5, "%B RV             Xp = 1.5    K        dn  20 мм        ",
         "                авторитет  0.50    Kv =  1.500 м3/ч   ", "RV          ¦Xp= 1.5  ", "", "    Xp =  1.50"},
        {(1u << 22) | (1u << 8), EmptyReal, "%B Вент.отоп.пр  настройка 1.5         dn  20 мм        ",
         "                                   Kv =  1.500 м3/ч   ", "Вент.от.пр  ¦    1.5  ", "n 1.5", "n  1.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Flags);
        auto valve = PresetTestValve(1, {{1, 2.0, 40}, {2, 1.0, 60}}, true, c.Flags);
        std::unique_ptr<TDKDzt0> made(valve->CreateData(false));
        double h = PresetTestPressure;
        made->Select(2, h, 0, 1.0);
        made->SetLossOffset(c.Authority);
        EXPECT_EQ(made->DescriptionLineCount(), 2);
        std::string text;
        made->DescriptionLine(0, text);
        EXPECT_EQ(text, PresetLineStart + c.Line0 + PresetLineEnd);
        made->DescriptionLine(1, text);
        EXPECT_EQ(text, PresetLineStart + c.Line1 + PresetLineEnd);
        made->DescriptionLine2(text);
        EXPECT_EQ(text, c.Columns);
        made->DescriptionLine3(text);
        EXPECT_EQ(text, c.Preset);
        made->DescriptionLine4(0, text);
        EXPECT_EQ(text, c.Xp);
        EXPECT_NEAR(made->SettingResult(), 1.5, 1e-9);
    }
}

TEST_F(PresetValves, RegulatorsAndMetersWriteTheirResultsLines)
{
    const std::vector<std::vector<TRegTestRow>> rows = {{{1, 0.125, 0.5, 1}, {2, 0.25, 1.0, 2}}};
    struct Case {
        uint8_t Unit;
        double Setting;
        const char* Line0;
        const char* Columns;
        const char* Preset;
    } cases[] = {
        {2, 2, "%B RG            настройка 2 м3/ч      dn  10 мм        ", "RG          ¦  2м3/ч  ", "n 2 м3/ч"},
        // A text wider than its column stays whole.
        {4, 12.5, "%B RG            настройка 12.5 л/мин  dn  10 мм        ", "RG          ¦12.5л/мин",
         "n 12.5 л/мин"},
        {5, 50, "%B RG            настройка  50%        dn  10 мм        ", "RG          ¦   50%   ", " 50%"},
        {0, -6665, "%B RG            настройка   ab        dn  10 мм        ", "RG          ¦   ab    ", "n ab    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Unit));
        auto item = RegTestItem<TDKRG>(rows, 1u << 8);
        std::unique_ptr<TDKDzt0> made(item->CreateData(false));
        auto& data = dynamic_cast<TDKRGDat&>(*made);
        data.Kv(0, 0.25);
        data.SettingUnit = c.Unit;
        data.Setting = c.Setting;
        std::string text;
        made->DescriptionLine(0, text);
        EXPECT_EQ(text, PresetLineStart + c.Line0 + PresetLineEnd);
        made->DescriptionLine(1, text);
        EXPECT_EQ(text, PresetLineStart + "                Q =   0.250 м3/ч   Kv =  1.000 м3/ч   " + PresetLineEnd);
        made->DescriptionLine2(text);
        EXPECT_EQ(text, c.Columns);
        made->DescriptionLine3(text);
        EXPECT_EQ(text, c.Preset);
        made->DescriptionLine4(0, text);
        EXPECT_EQ(text, "настройка" + FloatToStrW(5, 2, c.Setting));
        EXPECT_EQ(made->SettingResult(), c.Setting);
    }
    // Without flag bit 8 there is no Xp text.
    auto item = RegTestItem<TDKRG>(rows);
    TDKRGDat plain(*item, item->DnItems);
    std::string text = "x";
    plain.DescriptionLine4(0, text);
    EXPECT_EQ(text, "");

    auto meter = RegTestItem<TDKLC>({{{1, 0.1, 0.05}, {2, 0.2, 0.1}}});
    std::unique_ptr<TDKDzt0> made(meter->CreateData(false));
    made->Kv(0, 0.2);
    made->DescriptionLine(0, text);
    EXPECT_EQ(text, PresetLineStart + "%B RG             Qn =  0.200 м3/ч     dn  10 мм        " + PresetLineEnd);
    made->DescriptionLine(1, text);
    EXPECT_EQ(text, PresetLineStart + "                Q  =  0.200 м3/ч   Kv =  0.100 м3/ч   " + PresetLineEnd);
    made->DescriptionLine2(text);
    EXPECT_EQ(text, "RG          ¦         ");
    made->DescriptionLine3(text);
    EXPECT_EQ(text, "");
    // A meter read back from results has no size yet: no DN.
    TDKLCDat back(*meter, meter->DnItems);
    back.DescriptionLine(0, text);
    EXPECT_EQ(text, PresetLineStart + "%B RG             Qn =        м3/ч     dn     мм        " + PresetLineEnd);
}

TEST_F(PresetValves, SizeNamesAnswerThroughThePlacements)
{
    auto valve = PresetTestValve(1, {{1, 2.0, 40}, {2, 1.0, 60}}, true);
    valve->DnItems[2].DnName = "DN 20 1/2";
    auto regulator = RegTestItem<TDKRG>({{{1, 0.1, 0.5}}});
    regulator->DnItems[0].DnName = "R 10";
    auto second = RegTestItem<TDKRQT>({{{1, 0.1, 0.5}}});
    second->DnItems[0].DnName = "Q 10";
    struct Case {
        TDKDzt0* Item;
        int Size;
        const char* Name;
    } cases[] = {{valve.get(), 2, "DN 20 1/2"}, {valve.get(), 3, ""}, {valve.get(), -1, ""},
                 {regulator.get(), 0, "R 10"},  {regulator.get(), 1, ""}, {second.get(), 0, "Q 10"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Item->SizeText(c.Size), c.Name);
        std::unique_ptr<TDKDzt0> made(c.Item->CreateData(true));
        EXPECT_EQ(made->SizeText(c.Size), c.Name);
    }
}

// Each preset of a presettable valve is a variant: a copy fixed at that preset in whatever size
// it is asked for, the last preset standing in where a size has fewer.
TEST_F(PresetValves, PresetsStandAsVariantsOfTheValve)
{
    auto valve = PresetTestSizes(14, {{{1, 2.0, 40}, {2, 1.0, 50}, {3, 0.5, 60}}, {{1, 4.0, 40}, {2, 3.0, 50}}}, false);
    EXPECT_TRUE(valve->HasPresetVariants());
    EXPECT_FALSE(PresetTestSizes(14, {{}, {}}, false)->HasPresetVariants()) << "no presets in any size";
    std::unique_ptr<TDKDzt0> placed(valve->CreateData(true));
    EXPECT_TRUE(placed->HasPresetVariants()) << "a placement answers for its catalog item";

    struct Case {
        int Index, Size;
        double Kv, Setting;
    } cases[] = {
        {0, 0, 2.0, 1}, {1, 0, 1.0, 2}, {2, 0, 0.5, 3}, {1, 1, 3.0, 2}, {2, 1, 3.0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("variant " + std::to_string(c.Index) + " size " + std::to_string(c.Size));
        std::unique_ptr<TDKDzt0> variant(placed->Variant(c.Index));
        ASSERT_NE(variant, nullptr);
        auto* data = dynamic_cast<TDKRKvDztDat*>(variant.get());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(&data->Item, valve.get()) << "a variant of a placement is made from the catalog item";
        EXPECT_DOUBLE_EQ(variant->Kv(c.Size, 0.5), c.Kv);
        EXPECT_DOUBLE_EQ(data->Setting, c.Setting);
        // The fixed preset is never preset again for the pressure left over.
        double pressure = 30000;
        EXPECT_EQ(variant->Select(c.Size, pressure, 0, 0.5), variant.get());
        EXPECT_DOUBLE_EQ(pressure, 30000);
        EXPECT_DOUBLE_EQ(data->PresetKv, c.Kv);
    }
    EXPECT_EQ(valve->Variant(3), nullptr) << "no size has a fourth preset";
    EXPECT_EQ(valve->Variant(-1), nullptr);
}

TEST_F(PresetValves, PlacementsKeepTheUseRegistered)
{
    auto valve = PresetTestValve(14, {{1, 2.0, 40}}, false);
    TDKRKvDztDat data(*valve);
    const TSectionId16 designation{3, 17};
    data.RecordUse(0, 40, 5, designation, 0.2);
    EXPECT_EQ(data.UseFlow, EmptyReal) << "only mode 1 registers";
    data.RecordUse(1, 40, 5, designation, 0.2);
    EXPECT_EQ(data.UseKind, 40);
    EXPECT_EQ(data.UseId, 5);
    EXPECT_EQ(data.UseDesignation.Prefix, 3);
    EXPECT_EQ(data.UseDesignation.Number, 17);
    EXPECT_DOUBLE_EQ(data.UseFlow, 0.2);
    valve->RecordUse(1, 40, 6, designation, 0.3);  // a catalog item keeps nothing and does not fail
}

}  // namespace
