// Differential-pressure regulators and compensators: their catalog records in both forms, the
// sizing and setting of a placement for the branch's flow and pressure, the operating-point
// checks and the lines they write into the results tables.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "DztFixtures.h"
#include "catalog16/DztPreset.h"
#include "catalog16/DztPressureRegulators.h"
#include "foundation/Collections16.h"
#include "foundation/EmptyValues.h"
#include "foundation/HeatCarrier.h"
#include "foundation/StreamValues16.h"
#include "platform/rtl/Exceptions.h"

namespace {

TNastDPItem SdpTestRow(double setting, double dpst, double qmin = EmptyReal, double qmax = EmptyReal)
{
    TNastDPItem row;
    row.Setting = setting;
    row.DPst = dpst;
    row.QMin = qmin;
    row.QMax = qmax;
    return row;
}

TSDPDNItem SdpTestSize(double kvMin, double kvs, std::vector<TNastDPItem> rows = {})
{
    TSDPDNItem item;
    item.KvMin = kvMin;
    item.Kvs = kvs;
    item.SizeName = "S";
    item.Settings = std::move(rows);
    return item;
}

// A regulator offering the given sizes at their indexes (the others stay empty, not offered).
template <class T = TDKSDP>
std::unique_ptr<T> SdpTestRegulator(const std::string& symbol, const std::vector<std::pair<int, TSDPDNItem>>& sizes,
                                    uint32_t flags = 0, const std::string& producer = "P")
{
    auto item = std::make_unique<T>();
    item->Symbol = symbol;
    item->Producer = producer;
    item->TypeCode = 36;
    item->FittingFlags = flags;
    for (const auto& [index, size] : sizes) {
        if (static_cast<int>(item->SizeItems.size()) <= index) item->SizeItems.resize(static_cast<size_t>(index) + 1);
        item->SizeItems[static_cast<size_t>(index)] = size;
        item->SizeMask |= 1u << index;
    }
    return item;
}

class PressureRegulators : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSavedFactor = KvFactor;
        FSavedDrop = MinRegulatorDrop;
        KvFactor = 1.0;
        MinRegulatorDrop = EmptyReal;
        RegulatorPressureShift = 0;
    }
    void TearDown() override
    {
        KvFactor = FSavedFactor;
        MinRegulatorDrop = FSavedDrop;
        RegulatorPressureShift = 0;
    }
    TKvTestErrors Errors;

private:
    double FSavedFactor = 1.0;
    double FSavedDrop = EmptyReal;
};

// The three rows 10, 20 and 30 kPa with the settings 1, 2 and 3.
std::vector<TNastDPItem> SdpTestThreeRows(double qmin = EmptyReal, double qmax = EmptyReal)
{
    return {SdpTestRow(1, 10, qmin, qmax), SdpTestRow(2, 20, qmin, qmax), SdpTestRow(3, 30, qmin, qmax)};
}

TEST_F(PressureRegulators, FixedLossGivesKvAndLossOfThatLoss)
{
    TSDPDNItem size = SdpTestSize(0.5, 10);
    size.KvPart = -10;
    auto regulator = SdpTestRegulator("R", {{2, size}});
    regulator->HasFixedLoss = true;
    TDKSDPDat data(*regulator);
    EXPECT_NEAR(data.Kv(2, 1.0), 1 / std::sqrt(0.1), 1e-12);
    EXPECT_EQ(data.SizeIndex, 2);
    EXPECT_NEAR(data.PressureLoss(2, 1.0), 10000, 1e-6);
}

TEST_F(PressureRegulators, LeastRegulatorDropThrottlesAnOpenRegulator)
{
    struct Case {
        double Drop;
        double Kv;
        double Extra;
    } cases[] = {
        // Open, the regulator loses 1000 Pa at 1 m³/h: a least drop of 5000 Pa throttles it by 4000.
        {5000, 1 / std::sqrt(0.05), 4000},
        {500, 10, 0},
        {EmptyReal, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Drop);
        MinRegulatorDrop = c.Drop;
        auto regulator = SdpTestRegulator("R", {{2, SdpTestSize(0.5, 10)}});
        TDKSDPDat data(*regulator);
        data.SetExtraValue(123);
        EXPECT_NEAR(data.Kv(2, 1.0), c.Kv, 1e-9);
        EXPECT_NEAR(data.ExtraValue(), c.Drop == EmptyReal ? 123 : c.Extra, 1e-6);
    }
}

TEST_F(PressureRegulators, FixedLossRegulatorLimitsFlowInPercentOfTheRow)
{
    struct Case {
        double Flow;
        double Setting2;
    } cases[] = {{0.33, 35}, {1.2, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Flow);
        TSDPDNItem size = SdpTestSize(0.5, 10, {SdpTestRow(20, 20, 0.1, 1.0)});
        size.KvPart = -10;
        auto regulator = SdpTestRegulator("R", {{2, size}});
        regulator->HasFixedLoss = true;
        TDKSDPDat data(*regulator);
        data.DPst = 20;
        double surplus = 5000;
        data.Select(2, surplus, 0, c.Flow);
        EXPECT_DOUBLE_EQ(data.Setting2, c.Setting2);
        EXPECT_DOUBLE_EQ(data.QMinOverride, 0.1);
        EXPECT_DOUBLE_EQ(data.QMaxOverride, 1.0);
        std::string line;
        data.DescriptionLine3(line);
        EXPECT_EQ(line, "n " + FormatSettingValue(0, c.Setting2) + "% 20");
    }
}

TEST_F(PressureRegulators, FitSetPressureTakesTheRowTheBranchNeeds)
{
    struct Case {
        const char* Name;
        bool FixedLoss;
        uint32_t Flags;
        double Required;
        double DPst;
        double DPstUsed;
        double Surplus;
    } cases[] = {
        {"fixed loss: the next row up", true, 0, 15000, 20, EmptyReal, 5000},
        {"fixed loss: beyond every row the need itself", true, 0, 35000, 35, EmptyReal, 0},
        {"row reached", false, 0, 15000, 20, 20, 5000},
        {"bit 19 sets the need between rows", false, 1u << 19, 15000, 15, 15, 0},
        {"bit 19 keeps the first row", false, 1u << 19, 5000, 10, 10, 5000},
        {"above the last row", false, 0, 45000, 45, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TSDPDNItem size = SdpTestSize(0.5, 10, SdpTestThreeRows(0.1, 1.0));
        if (c.FixedLoss) size.KvPart = -10;
        auto regulator = SdpTestRegulator("R", {{2, size}}, c.Flags);
        regulator->HasFixedLoss = c.FixedLoss;
        TDKSDPDat data(*regulator);
        EXPECT_DOUBLE_EQ(data.FitSetPressure(c.Required, 0.5), c.Surplus);
        EXPECT_DOUBLE_EQ(data.DPst, c.DPst);
        EXPECT_DOUBLE_EQ(data.DPstUsed, c.DPstUsed);
        EXPECT_DOUBLE_EQ(data.SetPressureSurplus(), c.Surplus);
        EXPECT_DOUBLE_EQ(data.SetPressure(), c.DPst);
    }
}

TEST_F(PressureRegulators, SelectThrottlesTheSurplusOverTheSetPressure)
{
    struct Case {
        const char* Name;
        uint32_t Flags;
        double Kv;
        double Setting;
        double DPst;
        double Surplus;
        double Shift;
    } cases[] = {
        // Closed at KvMin the loss is far too high: the Kv is halved down to the one whose loss
        // takes 15000 Pa; the rest of the surplus raises the set pressure by 5 kPa.
        {"without bit 19", 0, 2.5, 2, 20, 5000, 5000},
        // The Kv the surplus asks for; the set pressure 15 kPa lies half way between the rows.
        {"with bit 19", 1u << 19, 1 / std::sqrt(0.21), 1.5, 15, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto regulator = SdpTestRegulator("R", {{2, SdpTestSize(0.5, 10, SdpTestThreeRows())}}, c.Flags);
        TDKSDPDat data(*regulator);
        data.DPst = 15;
        double surplus = 20000;
        EXPECT_EQ(data.Select(2, surplus, 0, 1.0), &data);
        EXPECT_NEAR(data.KvValue, c.Kv, 1e-4);
        EXPECT_DOUBLE_EQ(data.Setting, c.Setting);
        EXPECT_NEAR(data.DPst, c.DPst, 2e-3);
        EXPECT_NEAR(surplus, c.Surplus, 1.5);
        EXPECT_NEAR(RegulatorPressureShift, c.Shift, 1.0);
        EXPECT_EQ(data.Setting2, EmptyReal);
        EXPECT_EQ(data.SizeIndex, 2);
    }
    // A placement whose Kv is set keeps every value and the surplus.
    auto regulator = SdpTestRegulator("R", {{2, SdpTestSize(0.5, 10, SdpTestThreeRows())}});
    TDKSDPDat data(*regulator);
    data.KvValue = 3;
    data.DPst = 15;
    double surplus = 20000;
    data.Select(2, surplus, 0, 1.0);
    EXPECT_EQ(data.KvValue, 3);
    EXPECT_EQ(data.DPst, 15);
    EXPECT_EQ(data.Setting, EmptyReal);
    EXPECT_EQ(data.SizeIndex, NoSize);
    EXPECT_EQ(surplus, 20000);
}

TEST_F(PressureRegulators, SelectSearchesTheSizeWhoseKvsTakesTheFlow)
{
    // Bit 6: the first size open enough for the Kv the branch asks for (1/√0.21 ≈ 2.18).
    auto regulator = SdpTestRegulator("R",
                                      {{1, SdpTestSize(0.05, 1, SdpTestThreeRows())},
                                       {2, SdpTestSize(0.1, 2, SdpTestThreeRows())},
                                       {3, SdpTestSize(0.5, 10, SdpTestThreeRows())}},
                                      1u << 6);
    TDKSDPDat data(*regulator);
    data.DPst = 15;
    double surplus = 21000 - DztLossOfKv(1.0, 1.0);
    data.Select(1, surplus, 0, 1.0);
    EXPECT_EQ(data.SizeIndex, 3);
}

TEST_F(PressureRegulators, ListedSeriesSettingFromTheSizeCoefficients)
{
    struct Case {
        double A3;
        double Setting;
        bool Reported;
    } cases[] = {{-1.00005, 0, false}, {-1.0002, EmptyReal, true}, {1.26, 2.3, false}, {9, 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.A3);
        TSDPDNItem size = SdpTestSize(0.5, 10, {SdpTestRow(0, 10)});
        size.QMin = 0.1;
        size.QMax = 10;
        size.A1 = 0.001;
        size.A2 = 0;
        size.A3 = c.A3;
        size.A4 = 5;
        auto regulator = SdpTestRegulator("PVC-30", {{2, size}});
        TDKSDPDat data(*regulator);
        data.DPst = 10;
        // Nothing to spare: the set pressure stays where it is.
        double surplus = 0;
        data.Select(2, surplus, 0, 1.0);
        EXPECT_DOUBLE_EQ(data.Setting, c.Setting);
        EXPECT_EQ(data.Setting2, EmptyReal);
        TCheckContext context;
        data.CheckResult(2, context, 1.0);
        const auto posted = Errors.Items();
        ASSERT_EQ(posted.size(), c.Reported ? 1u : 0u);
        if (c.Reported) {
            EXPECT_EQ(posted[0]->MessageId, 60125);
            EXPECT_EQ(posted[0]->Name1, "PVC-30");
        }
    }
}

TEST_F(PressureRegulators, PolynomialReserveDividesByTheCarriersKv)
{
    struct Case {
        double DPst0;
        std::vector<TNastDPItem> Rows;
        double DPst;
        double Setting;
        double Reserve;
        double Kv;
    } cases[] = {
        // Reserve 50 - (2 / (10 · 0.5))² · 100 = 34 kPa.
        {0, SdpTestThreeRows(), 10, 1, 34, 2 / std::sqrt(0.4)},
        {25, SdpTestThreeRows(), 30, 3, 34, 2 / std::sqrt(0.2)},
        // Above every row: the last row, short by 10 kPa.
        {40, SdpTestThreeRows(), 30, 3, -10, 2 / std::sqrt(0.2)},
        // The row of 40 kPa lies above the reserve: the row before it.
        {35, {SdpTestRow(1, 10), SdpTestRow(2, 20), SdpTestRow(4, 40)}, 20, 2, -15, 2 / std::sqrt(0.3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.DPst0);
        KvFactor = 0.5;
        TSDPDNItem size = SdpTestSize(0.5, 10, c.Rows);
        size.A0 = 50;
        auto regulator = SdpTestRegulator("FRESE X", {{2, size}}, 0, "FRESE");
        ASSERT_TRUE(regulator->IsPolynomialType());
        TDKSDPDat data(*regulator);
        data.DPst = c.DPst0;
        double surplus = 0;
        data.Select(2, surplus, 0, 2.0);
        EXPECT_DOUBLE_EQ(data.DPst, c.DPst);
        EXPECT_DOUBLE_EQ(data.DPstUsed, c.DPst);
        EXPECT_DOUBLE_EQ(data.Setting, c.Setting);
        EXPECT_NEAR(data.SizeReserve, c.Reserve, 1e-9);
        EXPECT_NEAR(data.KvValue, c.Kv, 1e-9);
        EXPECT_EQ(data.Setting2, 0);
        EXPECT_DOUBLE_EQ(RegulatorPressureShift, (c.DPst - c.DPst0) * 1000);
    }
}

TEST_F(PressureRegulators, FlowRangeFromTheCoefficients)
{
    struct Case {
        const char* Name;
        double A0, A1, A2, A4;
        double Max;
        double Min;
    } cases[] = {
        // Kvs · √(0.1 / A1) at the default set pressure 10 kPa.
        {"A1 with A4", EmptyReal, 0.001, EmptyReal, 5, 100, 20},
        {"A1 without A4", EmptyReal, 0.001, EmptyReal, EmptyReal, 100, EmptyReal},
        {"A1 with A4 0", EmptyReal, 0.001, EmptyReal, 0, 100, EmptyReal},
        {"A2 alone", EmptyReal, EmptyReal, 0.5, EmptyReal, 10 * std::sqrt(0.1) / 0.5, 10 * std::sqrt(0.1) / 0.5 / 50},
        {"A0 set", 1, 0.001, EmptyReal, 5, EmptyReal, EmptyReal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TSDPDNItem size = SdpTestSize(0.5, 10);
        size.A0 = c.A0;
        size.A1 = c.A1;
        size.A2 = c.A2;
        size.A4 = c.A4;
        auto regulator = SdpTestRegulator("R", {{2, size}});
        TDKSDPDat data(*regulator);
        EXPECT_NEAR(data.MaxFlow(2), c.Max, 1e-9);
        EXPECT_NEAR(data.MinFlow(2), c.Min, 1e-9);
        // A flow far below any range posts nothing where no lower limit exists.
        TCheckContext context;
        data.KvValue = 10;
        data.CheckResult(2, context, 0.001);
        EXPECT_EQ(Errors.Items().size(), c.Min == EmptyReal ? 0u : 1u);
    }
}

TEST_F(PressureRegulators, OperatingPointChecks)
{
    struct Case {
        const char* Name;
        double LossMax;
        double DPst;
        double Reserve;
        double Flow;
        double Kv;
        int Message;
        double Value1;
        double Value2;
    } cases[] = {
        {"loss above its limit", 5, 20, 0, 1.0, 1.0, 60127, 100, 5},
        {"set pressure above the last row", EmptyReal, 40, 0, 1.0, 10, 60133, 40, 30},
        {"reserve short", EmptyReal, 20, -5, 1.0, 10, 60133, 25, 20},
        {"flow above the range", EmptyReal, 20, 0, 3.0, 10, 60135, 3, 2},
        {"flow below the range", EmptyReal, 20, 0, 0.2, 10, 60136, 0.2, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TSDPDNItem size = SdpTestSize(0.5, 10, SdpTestThreeRows());
        size.LossMax = c.LossMax;
        size.QMin = 0.5;
        size.QMax = 2;
        auto regulator = SdpTestRegulator("R", {{2, size}});
        TDKSDPDat data(*regulator);
        data.SizeIndex = 2;
        data.KvValue = c.Kv;
        data.DPst = c.DPst;
        data.SizeReserve = c.Reserve;
        TCheckContext context;
        context.Place = 40;
        data.CheckResult(2, context, c.Flow);
        const auto posted = Errors.Items();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0]->MessageId, c.Message);
        EXPECT_EQ(posted[0]->Name1, "R");
        EXPECT_NEAR(posted[0]->Value1, c.Value1, 1e-9);
        EXPECT_NEAR(posted[0]->Value2, c.Value2, 1e-9);
        EXPECT_EQ(posted[0]->Place, 40);
    }
}

TEST_F(PressureRegulators, CurveRegulatorsCheckAgainstTheirMeasuredCurves)
{
    struct Case {
        double DPst;
        double Flow;
        int Message;
        double Value1;
        double Value2;
    } cases[] = {
        // DN 20 at 0.5 m³/h: the line of the setting 30 gives at most 31.04 kPa.
        {40, 0.5, 60133, 40, 31.0398},
        // At 25 kPa the measured flows run from 0.11298 to 1.14569 m³/h.
        {25, 1.5, 60135, 1.5, 1.14569},
        {25, 0.05, 60136, 0.05, 0.11298},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        auto regulator = SdpTestRegulator("RP-4007 20", {{2, SdpTestSize(0.5, 10)}});
        ASSERT_TRUE(regulator->IsCurveType());
        TDKSDPDat data(*regulator);
        data.SizeIndex = 2;
        data.KvValue = 10;
        data.DPst = c.DPst;
        TCheckContext context;
        data.CheckResult(2, context, c.Flow);
        const auto posted = Errors.Items();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0]->MessageId, c.Message);
        EXPECT_NEAR(posted[0]->Value1, c.Value1, 1e-4);
        EXPECT_NEAR(posted[0]->Value2, c.Value2, 1e-4);
    }
    // The set pressure starts from the lowest setting's line, raised to what the branch needs.
    auto regulator = SdpTestRegulator("RP-4007 20", {{2, SdpTestSize(0.5, 10)}});
    TDKSDPDat data(*regulator);
    data.SizeIndex = 2;
    EXPECT_NEAR(data.FitSetPressure(2000, 0.5), (3.4354 - 2) * 1000, 0.1);
    EXPECT_NEAR(data.DPstUsed, 3.4354, 1e-4);
    EXPECT_NEAR(data.FitSetPressure(5000, 0.5), 0, 1e-9);
    EXPECT_DOUBLE_EQ(data.DPst, 5);
}

TEST_F(PressureRegulators, PartnerOutsideTheLinkListIsReported)
{
    auto regulator = SdpTestRegulator("R", {{2, SdpTestSize(0.5, 10, SdpTestThreeRows())}});
    regulator->LinkList = {"V1", "V2"};
    auto good = KvTestValve(15, {{2, 1.0}}, "v1");
    auto wrong = KvTestValve(15, {{2, 1.0}}, "V9");
    auto kind39 = KvTestValve(39, {{2, 1.0}}, "V9");
    TDKSDPDat data(*regulator);
    data.SizeIndex = 2;
    data.KvValue = 10;
    data.DPst = 20;
    TCheckContext context;

    data.AttachPartner(good.get());
    EXPECT_EQ(data.PartnerSymbol, "");
    data.AttachPartner(kind39.get());
    EXPECT_EQ(data.PartnerSymbol, "");
    data.AttachPartner(wrong.get());
    EXPECT_EQ(data.PartnerSymbol, "V9");
    data.CheckResult(2, context, 1.0);
    const auto posted = Errors.Items();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]->MessageId, 60222);
    EXPECT_EQ(posted[0]->Name1, "V9");
    EXPECT_EQ(posted[0]->Name2, "V1, V2");
}

TEST_F(PressureRegulators, PairingHandsTheFixedLossFlagToTheValve)
{
    for (bool fixedLoss : {false, true}) {
        auto regulator = SdpTestRegulator("R", {{2, SdpTestSize(0.5, 10)}});
        regulator->HasFixedLoss = fixedLoss;
        TDKSDPDat data(*regulator);
        auto valveItem = KvTestValve(15, {{2, 1.0}});
        TDKKvDztDat valve(*valveItem);
        data.AttachPartner(&valve);
        EXPECT_EQ(valve.Paired, 1);
        EXPECT_EQ(valve.PairedSignal, fixedLoss ? 1 : 0);
    }
}

// --- records

// The common part of a regulator record, then the older form: common rows of setting, set
// pressure and largest flow, and sizes without rows.
void SdpTestWriteOlder(TObjectStream16& s, TDKSDP& head, const std::vector<TNastDPItem>& common,
                       const std::vector<TSDPDNItem>& sizes, int16_t commonCount)
{
    head.TDKDzt::Store(s);
    for (int16_t v : {commonCount, commonCount, int16_t(10)}) WriteValue16<int16_t>(s, v);
    for (const TNastDPItem& row : common)
        for (double v : {row.Setting, row.DPst, row.QMax}) WriteReal48Value16(s, v);
    const auto count = static_cast<int16_t>(sizes.size());
    for (int16_t v : {count, count, int16_t(10)}) WriteValue16<int16_t>(s, v);
    for (const TSDPDNItem& item : sizes) {
        for (double v : {item.KvMin, item.Kvs, item.KvPart, item.QMin, item.QMax, item.LossMax, item.Value5})
            WriteReal48Value16(s, v);
        WriteName21(s, item.SizeName);
        for (double v : {item.A0, item.A1, item.A2, item.A3, item.A4}) WriteReal48Value16(s, v);
    }
}

TEST_F(PressureRegulators, OlderRecordCopiesTheCommonRowsIntoSizesWithKvs)
{
    TSDPDNItem first = SdpTestSize(0.5, 4);
    first.QMin = 0.2;
    first.KvPart = -10;
    TSDPDNItem empty = SdpTestSize(0.1, EmptyReal);
    TSDPDNItem third = SdpTestSize(1.0, 10);
    third.QMin = 0.7;
    TDKSDP head;
    head.Symbol = "OLD";
    TObjectStream16 s;
    SdpTestWriteOlder(s, head, {SdpTestRow(10, 10, EmptyReal, 1.5), SdpTestRow(20, 20, EmptyReal, 2.5)},
                      {first, empty, third}, 2);
    s.SetPosition(0);
    TDKSDP read;
    read.Load(s);
    EXPECT_EQ(s.Remaining(), 0);
    ASSERT_EQ(read.SizeItems.size(), 3u);
    EXPECT_TRUE(read.SizeItems[1].Settings.empty());
    for (size_t i : {0u, 2u}) {
        const TSDPDNItem& size = read.SizeItems[i];
        ASSERT_EQ(size.Settings.size(), 2u);
        EXPECT_EQ(size.Settings[1].Setting, 20);
        EXPECT_EQ(size.Settings[1].DPst, 20);
        EXPECT_EQ(size.Settings[1].QMax, 2.5);
        EXPECT_EQ(size.Settings[0].QMin, size.QMin);
    }
    // The older form keeps KvMin as it stands; the first size with KvMin has a fixed loss.
    EXPECT_EQ(read.SizeItems[2].KvMin, 1.0);
    EXPECT_TRUE(read.HasFixedLoss);
    EXPECT_TRUE(read.SettingIsPressure);
}

TEST_F(PressureRegulators, CurrentRecordDerivesItsFlags)
{
    struct Case {
        const char* Name;
        const char* Symbol;
        double FirstKvPart;
        double SecondKvPart;
        std::vector<TNastDPItem> Rows;
        bool FixedLoss;
        bool SettingIsPressure;
    } cases[] = {
        {"settings are pressures", "R", 1, -10, {SdpTestRow(10, 10), SdpTestRow(20, 20)}, false, true},
        {"a listed series never", "PVC-30", 1, -10, {SdpTestRow(10, 10), SdpTestRow(20, 20)}, false, false},
        {"second row differs", "R", -10, 1, {SdpTestRow(10, 10), SdpTestRow(2, 20)}, true, false},
        {"one row", "R", -10, -10, {SdpTestRow(10, 10)}, true, true},
        {"no rows", "R", EmptyReal, -10, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TSDPDNItem first = SdpTestSize(1.0, 10, c.Rows);
        first.KvPart = c.FirstKvPart;
        first.QMin = 0.3;
        TSDPDNItem second = SdpTestSize(0.1, 20, c.Rows);
        second.KvPart = c.SecondKvPart;
        auto regulator = SdpTestRegulator(c.Symbol, {{1, first}, {3, second}});
        regulator->SizeItems[0] = SdpTestSize(EmptyReal, 5);
        regulator->SizeItems[0].KvPart = -10;
        auto read = ReloadedByCode(*regulator);
        ASSERT_TRUE(read);
        ASSERT_EQ(read->SizeItems.size(), 4u);
        EXPECT_EQ(read->HasFixedLoss, c.FixedLoss);
        EXPECT_EQ(read->SettingIsPressure, c.SettingIsPressure);
        // KvMin at most 2 % of Kvs.
        EXPECT_NEAR(read->SizeItems[1].KvMin, 0.2, 1e-9);
        EXPECT_NEAR(read->SizeItems[3].KvMin, 0.1, 1e-9);
        EXPECT_EQ(read->SizeItems[1].Settings.size(), c.Rows.size());
        if (!c.Rows.empty()) {
            EXPECT_NEAR(read->SizeItems[1].Settings[0].QMin, 0.3, 1e-9);
        }
        EXPECT_EQ(read->SizeText(1), "S");
        EXPECT_EQ(read->Symbol, c.Symbol);
    }
}

TEST_F(PressureRegulators, RecordsThatDoNotFitTheStreamAreStreamErrors)
{
    struct Case {
        const char* Name;
        std::vector<int16_t> Tail;
    } cases[] = {
        {"current form, more sizes than bytes", {10003}},
        {"current form, more rows than bytes", {}},
        {"a count of neither form", {-2, 0, 10}},
        {"older form, more common rows than bytes", {200, 200, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TDKSDP head;
        head.Symbol = "BAD";
        TObjectStream16 s;
        if (c.Tail.empty()) {
            TSDPDNItem size = SdpTestSize(0.1, 10, {SdpTestRow(1, 10)});
            head.SizeItems.push_back(size);
            head.Store(s);
            // The row count of the one size, raised past what follows.
            s.SetPosition(s.GetPosition() - 54 - 2);
            WriteValue16<uint16_t>(s, 3);
        } else {
            head.TDKDzt::Store(s);
            for (int16_t v : c.Tail) WriteValue16<int16_t>(s, v);
            for (int i = 0; i < 20; ++i) WriteValue16<int16_t>(s, 0);
        }
        s.SetPosition(0);
        TDKSDP read;
        EXPECT_THROW(read.Load(s), EReadError);
    }
}

TEST_F(PressureRegulators, PartnerValveRecordAndSetting)
{
    auto regulator = SdpTestRegulator<TDKSDPV>("RV", {{2, SdpTestSize(0.5, 10, SdpTestThreeRows())}}, 1u << 19);
    TRDztDNItem valve;
    valve.Table.ElementSize = 12;
    valve.Table.RowCount = valve.Table.Capacity = 3;
    valve.Table.Data.assign(36, 0);
    const double rows[3][2] = {{1, 4.0}, {2, 3.0}, {3, 2.0}};
    for (int r = 0; r < 3; ++r) {
        valve.Table.SetReal(r, 0, rows[r][0]);
        valve.Table.SetReal(r, 1, rows[r][1]);
    }
    regulator->ValveItems.assign(3, TRDztDNItem());
    regulator->ValveItems[2] = valve;
    auto read = ReloadedByCode(*regulator);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->ValveItems.size(), 3u);
    EXPECT_EQ(read->ValveItems[2].Table.Real(1, 1), 3.0);

    // A valve table whose rows are too short for a setting and a Kv is no valve table.
    auto broken = SdpTestRegulator<TDKSDPV>("RV", {});
    broken->ValveItems.assign(1, valve);
    broken->ValveItems[0].Table.ElementSize = 6;
    broken->ValveItems[0].Table.Data.resize(18);
    TObjectStream16 bad;
    broken->Store(bad);
    bad.SetPosition(0);
    TDKSDPV badRead;
    EXPECT_THROW(badRead.Load(bad), EReadError);

    std::unique_ptr<TDKDzt0> made(read->CreateData(true));
    auto* data = dynamic_cast<TDKSDPVDat*>(made.get());
    ASSERT_TRUE(data);
    data->DPst = 15;
    double surplus = 20000;
    data->Select(2, surplus, 0, 1.0);
    // Kv 1/√0.21 ≈ 2.18 lies between the valve rows of Kv 3 and 2: 2.82 rounds down to 2.75,
    // whose Kv 2.25 is within 5 %.
    EXPECT_NEAR(data->KvValue, 1 / std::sqrt(0.21), 1e-9);
    EXPECT_DOUBLE_EQ(data->ValveSetting, 2.75);

    TObjectStream16 s;
    data->StorePlacementState(s);
    EXPECT_EQ(s.GetPosition(), 5 * 6 + 1);
    s.SetPosition(0);
    TDKSDPVDat back(*read);
    back.LoadPlacementState(s);
    EXPECT_NEAR(back.KvValue, data->KvValue, 1e-9);
    EXPECT_EQ(back.Setting, 1.5);
    EXPECT_EQ(back.SizeIndex, 2);
    EXPECT_EQ(back.ValveSetting, 2.75);
    EXPECT_NEAR(back.DPst, data->DPst, 1e-9);
}

// --- result lines

TEST_F(PressureRegulators, DescriptionLines)
{
    const std::string start = std::string(21, ' ') + "¦";
    const std::string end = "¦        ";
    const std::string head = start + "%B R1" + std::string(12, ' ') + "настройка ";
    const std::string dn = " dn  20 мм        " + end;
    const std::string dpst = start + " dPst =  20.00 кПа" + std::string(17, ' ') + "Kv =  2.500 м3/ч   " + end;
    struct Case {
        const char* Name;
        bool FixedLoss;
        bool SettingIsPressure;
        double Setting2;
        std::string Line0;
        std::string Line1;
        std::string Line2;
        std::string Line3;
    } cases[] = {
        {"plain", false, false, EmptyReal, head + "2" + std::string(10, ' ') + dn, dpst, "R1          ¦    2    ",
         "n 2 (20.00кПа)"},
        {"second setting", false, false, 4500, head + "2" + std::string(10, ' ') + dn,
         start + " dPst/Xp =  20.00/  4.50 кПа" + std::string(7, ' ') + "Kv =  2.500 м3/ч   " + end,
         "R1          ¦    2    ", "n 2 (20.00кПа)"},
        {"fixed loss", true, false, 35, head + "35% 2" + std::string(6, ' ') + dn, dpst, "R1          ¦  35%2   ",
         "n 35% 2"},
        {"settings in kPa", false, true, EmptyReal, head + "2 кПа" + std::string(6, ' ') + dn, dpst,
         "R1          ¦  2кПа   ", "n 2 кПа"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto regulator = SdpTestRegulator("R1", {{2, SdpTestSize(0.5, 10, SdpTestThreeRows())}}, 1u << 8);
        regulator->HasFixedLoss = c.FixedLoss;
        regulator->SettingIsPressure = c.SettingIsPressure;
        TDKSDPDat data(*regulator);
        data.SizeIndex = 2;
        data.Setting = 2;
        data.Setting2 = c.Setting2;
        data.DPst = 20;
        data.KvValue = 2.5;
        std::string line;
        data.DescriptionLine(0, line);
        EXPECT_EQ(line, c.Line0);
        data.DescriptionLine(1, line);
        EXPECT_EQ(line, c.Line1);
        data.DescriptionLine2(line);
        EXPECT_EQ(line, c.Line2);
        data.DescriptionLine3(line);
        EXPECT_EQ(line, c.Line3);
        data.DescriptionLine4(0, line);
        EXPECT_EQ(line, "Настройка 2.00");
    }
}

TEST_F(PressureRegulators, PartnerValveDescriptionLines)
{
    const std::string start = std::string(21, ' ') + "¦";
    auto regulator = SdpTestRegulator<TDKSDPV>("RV", {{2, SdpTestSize(0.5, 10, SdpTestThreeRows())}});
    TDKSDPVDat data(*regulator);
    data.Setting = 2;
    data.ValveSetting = 2.5;
    data.DPst = 20;
    std::string line;
    data.DescriptionLine(0, line);
    EXPECT_EQ(line, start + "%B RV" + std::string(10, ' ') + "настройка2     /2.5     dn ??? мм        ¦        ");
    data.DescriptionLine(1, line);
    EXPECT_EQ(line, start + " dPst/Xp =  20.00/" + std::string(7, ' ') + "кПа" + std::string(7, ' ') + "Kv =" +
                        std::string(7, ' ') + " м3/ч   ¦        ");
    data.DescriptionLine2(line);
    EXPECT_EQ(line, "RV          ¦  2/2.5  ");
    data.DescriptionLine3(line);
    EXPECT_EQ(line, "n 2/2.5");
}

// --- compensators

TEST_F(PressureRegulators, CompensatorShowsItsElongation)
{
    auto item = std::make_unique<TDKCompensatorDzt>();
    item->Symbol = "K1";
    std::unique_ptr<TDKDzt0> made(item->CreateData(true));
    auto* data = dynamic_cast<TDKCompensatorDztDat*>(made.get());
    ASSERT_TRUE(data);

    // A new placement: Kv state, then the empty extra and the elongation 0.
    TObjectStream16 s;
    data->StorePlacementState(s);
    s.SetPosition(0);
    EXPECT_EQ(ReadReal48Value16(s), EmptyReal);
    EXPECT_EQ(ReadValue16<uint8_t>(s), NoSize);
    EXPECT_EQ(ReadValue16<uint8_t>(s), 0);
    EXPECT_EQ(ReadReal48Value16(s), EmptyReal);
    EXPECT_EQ(ReadReal48Value16(s), 0);
    EXPECT_EQ(s.Remaining(), 0);

    struct Case {
        double Extra;
        std::string Line2;
        std::string Line3;
    } cases[] = {
        {EmptyReal, "K1          ¦  25 мм  ", "dL 25 мм"},
        {10, "K1          ¦25/+10мм ", "dL 25/+10 мм"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line3);
        data->Elongation = 25;
        data->ElongationExtra = c.Extra;
        TObjectStream16 state;
        data->StorePlacementState(state);
        state.SetPosition(0);
        TDKCompensatorDztDat back(*item);
        back.LoadPlacementState(state);
        std::string line;
        back.DescriptionLine2(line);
        EXPECT_EQ(line, c.Line2);
        back.DescriptionLine3(line);
        EXPECT_EQ(line, c.Line3);
    }
}

}  // namespace
