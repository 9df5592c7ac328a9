// Kv valves, compensators and Kv sets: losses, checks after the calculation and the sizing of
// control valves for the pressure left over.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "foundation/Errors16.h"
#include "foundation/HeatCarrier.h"
#include "catalog16/DztData.h"
#include "catalog16/DztOrifice.h"
#include "catalog16/DztSets.h"
#include "foundation/EmptyValues.h"
#include "foundation/ErrorItem16.h"
#include "foundation/HvFileStream.h"
#include "foundation/ObjStream16.h"
#include "platform/rtl/Exceptions.h"
#include "DztFixtures.h"

namespace {

class KvValves : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSavedFactor = KvFactor;
        KvFactor = 1.0;
    }
    void TearDown() override
    {
        KvFactor = FSavedFactor;
        BypassSizingSwitch = 0;
    }
    double FSavedFactor = 1.0;
};

TEST_F(KvValves, LossesFollowTheKvAndTheFactor)
{
    auto valve = KvTestValve(1, {{2, 2.5, EmptyReal, 0.7}});
    EXPECT_NEAR(valve->PressureLoss(2, 1.0), 16000.0, 1e-6);
    EXPECT_NEAR(valve->PressureLoss(2, 2.0), 64000.0, 1e-6);
    EXPECT_NEAR(valve->PresetLoss(2, 3.0, 2.0), 0.0, 1e-9);
    EXPECT_NEAR(valve->SizeLimit(2), 0.7, 1e-9);
    EXPECT_EQ(valve->SizeLimit(0), EmptyReal);
    EXPECT_EQ(valve->SizeLimit(9), EmptyReal);
    EXPECT_THROW(valve->Kv(9, 1.0), EListError);
    KvFactor = 2.0;
    EXPECT_NEAR(valve->Kv(2, 1.0), 5.0, 1e-9);

    KvFactor = 1.1;
    TDKSetKVDztDat typed(4.0);
    EXPECT_NEAR(typed.Kv(0, 1.0), 4.4, 1e-9);
    EXPECT_EQ(typed.GetSymbol(), "KV=4");
    EXPECT_EQ(typed.GetTypeCode(), 106);
    EXPECT_EQ(typed.GetFlags(), 0x8003u);
    EXPECT_FALSE(typed.IsListedPart());
    typed.SetExtraValue(-5.0);
    EXPECT_EQ(typed.ExtraValue(), 0.0);
}

TEST_F(KvValves, MakingDataFollowsFlagsAndKinds)
{
    struct Case {
        uint16_t Kind;
        uint32_t Flags;
        bool Always;
        bool MakesData;
    } cases[] = {
        {1, 0, false, false}, {1, 0, true, true},  {1, 1u << 6, false, true}, {1, 1u << 26, false, true},
        {14, 0, false, true}, {15, 0, false, false}, {56, 0, false, true},    {71, 0, false, true},
    };
    for (const Case& c : cases) {
        auto valve = KvTestValve(c.Kind, {{2, 2.5}});
        valve->FittingFlags = c.Flags;
        TDKDzt0* data = valve->CreateData(c.Always);
        EXPECT_EQ(data != valve.get(), c.MakesData) << c.Kind << " " << c.Flags;
        if (data == valve.get()) continue;
        EXPECT_EQ(data->GetSymbol(), "V1");
        EXPECT_EQ(data->GetTypeCode(), c.Kind);
        EXPECT_TRUE(data->IsPlacementData());
        delete data;
    }
}

TEST_F(KvValves, ChecksReportLossesAboveTheirLimits)
{
    TKvTestErrors errors;
    TCheckContext context;
    context.Place = 3;
    context.ObjectNo = 42;
    // Kv 1.0: 1.0 m³/h loses 100 kPa, 0.5 m³/h 25 kPa.
    struct Case {
        uint16_t Kind;
        const char* Symbol;
        double DpMax;
        double Flow;
        double ReportedLimit;  // empty: nothing reported
    } cases[] = {
        {1, "V1", 40.0, 0.5, EmptyReal},        {1, "V1", 20.0, 0.5, 20.0},      {1, "V1", 25.0, 0.5, EmptyReal},
        {1, "V1", EmptyReal, 1.0, EmptyReal},   {14, "V1", EmptyReal, 0.6, 35.0}, {14, "V1", 60.0, 0.6, 35.0},
        {14, "DANFOSS", EmptyReal, 1.0, EmptyReal}, {14, "V1", 30.0, 0.6, 30.0},
    };
    for (const Case& c : cases) {
        auto valve = KvTestValve(c.Kind, {{0, 1.0, c.DpMax}}, c.Symbol);
        valve->CheckResult(0, context, c.Flow);
        const auto items = errors.Items();
        if (c.ReportedLimit == EmptyReal) {
            EXPECT_TRUE(items.empty()) << c.Kind << " " << c.DpMax << " " << c.Flow;
            continue;
        }
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0]->MessageId, 60127);
        EXPECT_EQ(items[0]->Place, 3);
        EXPECT_EQ(items[0]->ObjectNo, 42);
        EXPECT_EQ(items[0]->Name1, c.Symbol);
        EXPECT_NEAR(items[0]->Value1, 100.0 * c.Flow * c.Flow, 1e-6);
        EXPECT_NEAR(items[0]->Value2, c.ReportedLimit, 1e-6);
    }

    // Placement data: 50 kPa, 35 for thermostatic kinds; a valve that wants a regulator says so.
    auto valve = KvTestValve(56, {{0, 1.0}});
    valve->FittingFlags = 0x4000;
    std::unique_ptr<TDKDzt0> data(valve->CreateData(true));
    data->CheckResult(0, context, 0.7);
    auto items = errors.Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->MessageId, 60221);
    data->CheckResult(0, context, 0.75);
    items = errors.Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->MessageId, 60127);
    EXPECT_NEAR(items[0]->Value2, 50.0, 1e-9);
    static_cast<TDKDztDat0&>(*data).Paired = 1;
    data->CheckResult(0, context, 0.7);
    EXPECT_TRUE(errors.Items().empty());

    // Kv sets: 25 kPa exactly passes, above it 60128.
    TDKSetKVDztDat kvSet(1.0);
    kvSet.CheckResult(0, context, 0.5);
    EXPECT_TRUE(errors.Items().empty());
    kvSet.CheckResult(0, context, 0.51);
    items = errors.Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->MessageId, 60128);
    EXPECT_EQ(items[0]->Name1, "KV=1");
}

TEST_F(KvValves, ControlValvesWalkDownTheOfferedSizes)
{
    // Two-way control valve asked for size 5, offering sizes 2, 3 and 5.
    auto valve = KvTestValve(60, {{2, 1.0}, {3, 2.0}, {5, 4.0}});
    struct Case {
        double Pressure;  // left over at the valve, Pa
        bool Bypass;
        int Size;
        double Kv;
    } cases[] = {
        // KvReq 2.0: size 3 matches.
        {25000.0 - 6250.0, false, 3, 2.0},
        // KvReq 1.5: size 2 (Kv 1.0) lies below it, so the walk goes back to size 3.
        {100000.0 / 2.25 - 6250.0, false, 3, 2.0},
        // ... unless the one-pipe bypass is being sized.
        {100000.0 / 2.25 - 6250.0, true, 2, 1.0},
        // KvReq 5.0: the walk stops at once and stays at the size asked for.
        {4000.0 - 6250.0, false, 5, 4.0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TDKDzt0> data(valve->CreateData(true));
        BypassSizingSwitch = c.Bypass;
        double h = c.Pressure;
        // Flow 1 m³/h; the open valve at size 5 loses 6250 Pa.
        EXPECT_EQ(data->Select(5, h, 0, 1.0), data.get());
        EXPECT_EQ(data->SelectedSize(5), c.Size) << c.Pressure;
        EXPECT_NEAR(h, c.Pressure + 6250.0 - DztLossOfKv(1.0, c.Kv), 1e-6) << c.Pressure;
        EXPECT_EQ(data->Kv(5, 1.0), c.Kv);
    }
}

TEST_F(KvValves, ValvesWithoutFlowOrPressureKeepTheirSize)
{
    auto valve = KvTestValve(60, {{2, 1.0}, {3, 2.0}, {5, 4.0}});
    struct Case {
        double Pressure;
        double Flow;
    } cases[] = {{1000.0, 0.0}, {-6550.0, 1.0}, {-9000.0, 1.0}};
    for (const Case& c : cases) {
        std::unique_ptr<TDKDzt0> data(valve->CreateData(true));
        data->SetExtraValue(300.0);
        double h = c.Pressure;
        data->Select(5, h, 0, c.Flow);
        EXPECT_EQ(data->SelectedSize(5), 5);
        EXPECT_EQ(h, c.Pressure + 300.0);
    }
}

TEST_F(KvValves, PlacementStateSurvivesTheResultsFile)
{
    auto valve = KvTestValve(60, {{2, 1.0}, {3, 2.0}});
    TDKKvDztDat data(*valve);
    EXPECT_EQ(data.DescriptionLineCount(), 0);
    data.ChooseSize(5);
    data.SetLossOffset(0.35);
    EXPECT_EQ(data.DescriptionLineCount(), -1);
    TObjectStream16 s;
    data.StorePlacementState(s);
    EXPECT_EQ(s.GetSize(), 8);
    s.SetPosition(0);
    TDKKvDztDat back(*valve);
    back.LoadPlacementState(s);
    EXPECT_EQ(back.ChosenSize, 3);
    EXPECT_EQ(back.SizeChanged, 1);
    EXPECT_NEAR(back.LossOffset(), 0.35, 1e-9);
    // Control valves take the loss at each offered size down from the chosen one until one reaches the pressure asked.
    EXPECT_NEAR(back.PressureLossFor(3, 0, 1.0, 20000.0), 25000.0, 1e-6);
    EXPECT_NEAR(back.PressureLossFor(3, 0, 1.0, 200000.0), 100000.0, 1e-6);
}

TEST_F(KvValves, DataLeaveDn10OutWhileTheFlatStationsAskIt)
{
    auto valve = KvTestValve(14, {{0, 1.0}, {1, 2.0}});
    TDKKvDztDat data(*valve);
    EXPECT_EQ(data.GetSizeMask(), 3u);
    DontSelectDN1 = 1;
    EXPECT_EQ(data.GetSizeMask(), 2u);
    EXPECT_EQ(valve->GetSizeMask(), 3u);
    DontSelectDN1 = 0;
}

// An orifice in a pipe of inner diameter 20 mm at every size, with these catalog bores.
struct TOrificeTest {
    explicit TOrificeTest(std::vector<double> bores)
    {
        Orifice.Symbol = "SH";
        Orifice.TypeCode = 105;
        Orifice.PipeSeries = &Orifice;
        Orifice.Rows.ElementSize = 6;
        Orifice.Rows.RowCount = Orifice.Rows.Capacity = static_cast<uint16_t>(bores.size());
        Orifice.Rows.Data.assign(bores.size() * 6, 0);
        for (size_t i = 0; i < bores.size(); ++i) Orifice.Rows.SetReal(static_cast<int>(i), 0, bores[i]);
        DztHolder.SeriesRowInnerDiameter = [](TObject*, int) { return 0.02; };
    }
    ~TOrificeTest() { DztHolder.SeriesRowInnerDiameter = nullptr; }
    TDKKryza Orifice;
};

TEST_F(KvValves, OrificeBoresForThePressureLeftOver)
{
    EXPECT_NEAR(OrificeBore(0.02, 0.1, 10000.0), 3.957, 0.001);
    struct Case {
        double Pressure;
        bool Bypass;
        double Bore;
    } cases[] = {
        {10000.0, true, 3.5},
        {10000.0, false, 4.0},
        {OrificePressure(0.02, 0.1, 3.999), false, 4.0},
        {OrificePressure(0.02, 0.1, 5.5), false, 5.0},
        {OrificePressure(0.02, 0.1, 2.0), false, 3.0},
    };
    TOrificeTest t({3, 4, 5});
    for (const Case& c : cases) {
        std::unique_ptr<TDKDzt0> made(t.Orifice.CreateData(false));
        auto& data = dynamic_cast<TDKKryzaDat&>(*made);
        BypassSizingSwitch = c.Bypass;
        double h = c.Pressure;
        data.Select(4, h, 0, 0.1);
        EXPECT_EQ(data.Diameter, c.Bore) << c.Pressure;
        const double throttled = OrificePressure(0.02, 0.1, c.Bore);
        EXPECT_NEAR(h, c.Pressure - throttled, 1e-6);
        EXPECT_NEAR(data.Kv(4, 0.1), 0.1 / std::sqrt(throttled / 100000.0), 1e-9);
        EXPECT_TRUE(data.IsListedPart());
    }
}

TEST_F(KvValves, OrificeChecksAndBadInput)
{
    TKvTestErrors errors;
    TCheckContext context;
    TOrificeTest t({3, 4, 5});
    struct Case {
        double Pressure;
        double Flow;
    } cases[] = {{0.0, 0.1}, {-5.0, 0.1}, {10000.0, 0.0}, {1.0, 1000.0}};
    for (const Case& c : cases) {
        TDKKryzaDat data(t.Orifice);
        double h = c.Pressure;
        data.Select(2, h, 0, c.Flow);
        EXPECT_EQ(data.Diameter, EmptyReal) << c.Pressure << " " << c.Flow;
        EXPECT_EQ(h, c.Pressure);
        EXPECT_FALSE(data.IsListedPart());
        EXPECT_EQ(data.DescriptionLineCount(), 0);
        data.CheckResult(2, context, c.Flow);
        const auto items = errors.Items();
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0]->MessageId, 60137);
    }
    TDKKryzaDat data(t.Orifice);
    struct Check {
        double Diameter;
        int Message;
    } checks[] = {{17.0, 60139}, {16.9, 0}, {20.0, 60138}, {25.0, 60138}};
    for (const Check& c : checks) {
        data.Diameter = c.Diameter;
        data.CheckResult(2, context, 0.1);
        const auto items = errors.Items();
        if (!c.Message) {
            EXPECT_TRUE(items.empty());
            continue;
        }
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0]->MessageId, c.Message);
        if (c.Message == 60138) {
            EXPECT_EQ(data.Diameter, 20.0);
        } else {
            EXPECT_NEAR(items[0]->Value2, 20.0, 1e-9);
        }
    }

    data.KvValue = 1.25;
    data.Diameter = 4.0;
    TObjectStream16 s;
    data.StorePlacementState(s);
    s.SetPosition(0);
    TDKKryzaDat back(t.Orifice);
    back.LoadPlacementState(s);
    EXPECT_EQ(back.KvValue, 1.25);
    EXPECT_EQ(back.Diameter, 4.0);
    // Sized once per calculation: a second sizing leaves no bore and the Kv as it was.
    double h = 10000.0;
    back.Select(2, h, 0, 0.1);
    EXPECT_EQ(back.Diameter, EmptyReal);
    EXPECT_EQ(back.KvValue, 1.25);
    EXPECT_EQ(h, 10000.0);
}

TEST_F(KvValves, ValvesAndOrificesWriteTheirResultsLines)
{
    const std::string start = std::string(21, ' ') + "¦";
    const std::string end = "¦        ";
    auto valve = KvTestValve(1, {{2, 2.5}});
    struct Case {
        bool Chosen;
        double Authority;
        const char* Line;
    } cases[] = {
        {true, EmptyReal, " V1          dn  20 мм             Kv=  2.500 м3/ч    "},
        {true, 0.42, " V1          dn  20 мм авт.= 0.42  Kv=  2.500 м3/ч    "},
        // Read back before a size was chosen: neither DN nor Kv.
        {false, 0.42, " V1          dn     мм авт.= 0.42  Kv=        м3/ч    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        std::unique_ptr<TDKDzt0> made(valve->CreateData(true));
        if (c.Chosen) made->ChooseSize(2);
        made->SetLossOffset(c.Authority);
        std::string text;
        made->DescriptionLine(0, text);
        EXPECT_EQ(text, start + c.Line + end);
        EXPECT_EQ(made->DescriptionLineCount(), c.Authority != EmptyReal ? -1 : 0);
    }

    TOrificeTest t({3, 4, 5});
    std::unique_ptr<TDKDzt0> made(t.Orifice.CreateData(false));
    double h = 10000.0;
    made->Select(4, h, 0, 0.1);
    std::string text;
    made->DescriptionLine(0, text);
    EXPECT_EQ(text, start + " Шайба          dkr= 4 мм          Kv =  0.325 м3/ч   " + end);
    made->DescriptionLine2(text);
    EXPECT_EQ(text, "Шайба       ¦dk=  4   ");
    made->DescriptionLine3(text);
    EXPECT_EQ(text, "K 4");
    made->DescriptionLine4(0, text);
    EXPECT_EQ(text, " dk =   4.0 мм");
    EXPECT_EQ(made->SettingResult(), 4.0);
    // An orifice of another kind shows its symbol.
    t.Orifice.TypeCode = 0;
    made->DescriptionLine2(text);
    EXPECT_EQ(text, "SH          ¦dk=  4   ");
}

TEST_F(KvValves, SizeNamesOfTheRowsAndTheSettingOfPlainItems)
{
    auto valve = KvTestValve(1, {{2, 2.5}});
    const std::string name = "DN 20 \"";
    const size_t at = 2 * 39 + 18;
    valve->Rows.Data[at] = static_cast<uint8_t>(name.size());
    std::copy(name.begin(), name.end(), valve->Rows.Data.begin() + static_cast<std::ptrdiff_t>(at) + 1);
    std::unique_ptr<TDKDzt0> made(valve->CreateData(true));
    for (TDKDzt0* item : {static_cast<TDKDzt0*>(valve.get()), made.get()}) {
        EXPECT_EQ(item->SizeText(2), name);
        EXPECT_EQ(item->SizeText(0), "");
        EXPECT_EQ(item->SizeText(3), "");
        EXPECT_EQ(item->SettingResult(), EmptyReal);
    }
}

// The symbol written to the results file without a copy must be the one GetSymbol answers, for
// items that keep their symbol, for placement data that take it from their item, and for items
// that build it; and it must follow a change of what it is made from.
TEST_F(KvValves, SymbolTextAnswersWhatGetSymbolAnswers)
{
    auto valve = KvTestValve(60, {{2, 1.0}});
    TDKKvDztDat data(*valve);
    TDKSetKVDzt anyKv;
    TDKSetKVDztDat typed(4.0);
    TDztPolacz joint;
    joint.SetSymbol("J1");
    struct TCase {
        const char* name;
        TKatItem& item;
        bool kept;
    };
    const TCase cases[] = {
        {"valve", *valve, true}, {"placement data", data, true}, {"any kv", anyKv, false},
        {"typed kv", typed, false}, {"joint", joint, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string spare = "left over";
        const std::string& text = c.item.SymbolText(spare);
        EXPECT_EQ(text, c.item.GetSymbol());
        EXPECT_EQ(&text == &spare, !c.kept);
    }

    // The data answer the item's symbol as it is now, the typed valve its Kv as the factor shows it.
    valve->SetSymbol("V2");
    std::string spare;
    EXPECT_EQ(data.SymbolText(spare), "V2");
    KvFactor = 2.0;
    EXPECT_EQ(typed.SymbolText(spare), typed.GetSymbol());
    EXPECT_EQ(typed.SymbolText(spare), "KV=2");
}

}  // namespace
