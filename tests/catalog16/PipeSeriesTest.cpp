// Pipe series: the stored record, the size table and the hydraulic and thermal formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <functional>

#include "foundation/HeatCarrier.h"
#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "PipeFixtures.h"

namespace {

// Sets the mean design temperature for one test, with the carrier's specific heat there that
// the run keeps beside it.
class TPipeMeanTemperature {
public:
    explicit TPipeMeanTemperature(double t) : FBefore(CalcMeanTemperature), FHeatBefore(CalcSpecificHeat)
    {
        CalcMeanTemperature = t;
        CalcSpecificHeat = HeatCarrierSpecificHeat(t);
    }
    ~TPipeMeanTemperature()
    {
        CalcMeanTemperature = FBefore;
        CalcSpecificHeat = FHeatBefore;
    }

private:
    double FBefore, FHeatBefore;
};

struct TEmissionArgs {
    int Row = 1;
    double Insulation = 0, TWater = 80, TAmbient = 20, Flow = 0.05, Length = 10, Vertical = 4;
};

// The emission worked out from its formula with the specific heat c, without any kept answer.
double WorkedEmission(const TDKRur0& pipe, const TEmissionArgs& a, double c)
{
    const double d = pipe.RowOuterDiameter(a.Row);
    const double dt = a.TWater - a.TAmbient;
    const double lv = std::min(std::fabs(a.Vertical), a.Length);
    const double cg = c * a.Flow;
    const auto emitted = [&](double c1, double c2, double m) {
        const double perKelvin = c1 * std::pow(d, c2) * a.Length;
        if (m == 0) return cg * dt * (1 - std::exp(-perKelvin / cg));
        return cg * dt * (1 - std::pow(1 + m * perKelvin * std::pow(dt, m) / cg, -1 / m));
    };
    const auto& e = pipe.Emission;
    return (emitted(e[0], e[1], e[2]) * lv / a.Length + emitted(e[3], e[4], e[5]) * (a.Length - lv) / a.Length) *
           (1 - a.Insulation / 100);
}

void ExpectRelative(double actual, double expected, double tolerance, const char* what)
{
    EXPECT_NEAR(actual, expected, std::fabs(expected) * tolerance) << what;
}

std::unique_ptr<TDKRur0> PipeReadBack(TDKRur0& pipe)
{
    TObjectStream16 s;
    pipe.TDKRur0::Store(s);
    s.SetPosition(0);
    auto back = std::make_unique<TDKRur0>();
    back->Load(s);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    return back;
}

}  // namespace

TEST(PipeSeries, RecordKeepsItsFieldsRowsAndOuterDiameterFlag)
{
    auto pipe = MakePipeSeries("CU 15", 3, {{15, 0.015, 0.013, 0.5}, {18, 0.018, 0.016, 0.6}});
    pipe->SeriesGroup = "copper";
    pipe->DefaultDn = 18;
    pipe->Emission = {1, 2, 3, 4, 5, 6};
    pipe->Flags = 0x4000 | 0x0001;
    pipe->Connections[3].Texts = {"a", "b", "c", "d"};
    auto back = PipeReadBack(*pipe);
    EXPECT_EQ(back->GetSymbol(), "CU 15");
    EXPECT_EQ(back->GetTypeCode(), 3);
    EXPECT_EQ(back->DnIsOuter, 1);
    EXPECT_EQ(back->Flags, 0x0001);
    EXPECT_EQ(back->DefaultDn, 18);
    EXPECT_EQ(back->SeriesGroup, "copper");
    EXPECT_EQ(back->Emission[5], 6);
    EXPECT_EQ(back->Connections[3].Texts[2], "c");
    ASSERT_EQ(back->RowCount(), 2);
    EXPECT_EQ(back->Rows[1].Dn, 18);
    EXPECT_NEAR(back->Rows[1].InnerDiameter, 0.016, 1e-12);
    EXPECT_EQ(back->Rows[1].Text, "DN18");
    // Written again from what was read, the series reads the same.
    auto again = PipeReadBack(*back);
    EXPECT_EQ(again->DnIsOuter, 1);
    EXPECT_EQ(again->Flags, 0x0001);
    EXPECT_EQ(again->Rows[0].Dn, 15);
}

TEST(PipeSeries, RefusesSizeTablesItCannotHold)
{
    auto pipe = MakeSteelSeries();
    TObjectStream16 s;
    pipe->TDKRur0::Store(s);
    std::vector<uint8_t> bytes(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    s.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    // The table header follows the group text: count, capacity, element size.
    const size_t table = 2 + (2 + 4) + (2 + std::string("series STAL").size()) + 2 + 6 + 2 + 6 + 6 + 4 + 36 + 2 + 2 + 2;
    ASSERT_EQ(bytes[table], 4);
    ASSERT_EQ(bytes[table + 4], 55);
    struct {
        const char* Case;
        size_t Offset;
        uint8_t Value;
    } cases[] = {{"element size below a row", table + 4, 54}, {"count beyond the record", table, 0x7F}};
    for (const auto& c : cases) {
        std::vector<uint8_t> bad = bytes;
        bad[c.Offset] = c.Value;
        TObjectStream16 in;
        in.WriteBuffer(bad.data(), static_cast<int32_t>(bad.size()));
        in.SetPosition(0);
        TDKRur0 item;
        EXPECT_THROW(item.Load(in), Exception) << c.Case;
    }
}

TEST(PipeSeries, SizesAndSizeTexts)
{
    auto steel = MakeSteelSeries();
    TDKRur0 empty;
    EXPECT_EQ(empty.RowOfDn(0), PipeNoRow);
    EXPECT_EQ(empty.RowOfDn(20), PipeRowNotFound);
    EXPECT_EQ(steel->RowOfDn(0), PipeNoRow);
    EXPECT_EQ(steel->RowOfDn(25), 2);
    EXPECT_EQ(steel->RowOfDn(17), PipeRowNotFound);
    EXPECT_TRUE(steel->HasDn(32));
    EXPECT_FALSE(steel->HasDn(31.5));
    EXPECT_EQ(steel->GetRowDn(7), EmptySmallInt);
    EXPECT_EQ(steel->ClampSizeIndex(254), 254);
    EXPECT_EQ(steel->ClampSizeIndex(9), 3);
    EXPECT_EQ(steel->GetSizeCode(9), 3);
    EXPECT_EQ(steel->RowOfSizeCode(2), 2);
    EXPECT_EQ(steel->RowOfSizeCode(40), 3);
    uint32_t rows = 0xFF;
    steel->MaskAvailableSizes(rows, 0b0110, true);
    EXPECT_EQ(rows, 0b0110u);
    rows = 0xFF;
    steel->MaskAvailableSizes(rows, 0b1000000, false);
    EXPECT_EQ(rows, 0b1000000u);
    // A steel series shows the DN only, whatever the wall.
    EXPECT_EQ(steel->SizeText(1, true), "20");
    EXPECT_EQ(steel->SizeText(4, true), "");

    auto copper = MakePipeSeries("CU", 3, {{15, 0.0, 0.013, 0.5}, {-32768, 0.0, 0.01, 0.5}});
    copper->DnIsOuter = 1;
    EXPECT_EQ(copper->SizeText(0, true), "15x1");
    EXPECT_EQ(copper->SizeText(0, false), "15");
    EXPECT_EQ(copper->SizeText(1, true), "");
    auto plastic = MakePipeSeries("PE", 2, {{20, 0.020, 0.0162, 0.5}});
    EXPECT_EQ(plastic->SizeText(0, true), "20x1.9");
    EXPECT_EQ(plastic->GetKindName(), "Трубы полимерные");
    EXPECT_EQ(plastic->GetGlyphName(), "gl_RuryPlast");
    EXPECT_EQ(steel->GetGlyphName(), "gl_RuryStal");
    plastic->TypeCode = 7;
    EXPECT_EQ(plastic->GetKindName(), "Другие");
}

TEST(PipeHydraulics, VelocityFrictionAndLossesMatchWorkedValues)
{
    auto pipe = MakeSteelSeries();
    const double t = 70;
    const double v = pipe->Velocity(1, 0.0002, 0);
    ExpectRelative(v, 0.545798844622412, 1e-12, "velocity");
    ExpectRelative(pipe->FrictionFactor(1, v, t, 0.0002), 0.03894717918906837, 1e-4, "turbulent friction factor");
    ExpectRelative(pipe->UnitPressureLoss(1, 0.0002, t, 0.0002, 0), 262.5534868164026, 1e-4, "unit loss");
    ExpectRelative(pipe->SectionPressureLoss(1, 0.0002, t, 10, 5, 0.0002, 0), 4699.134868164027, 1e-4, "section loss");
    // The friction correction of the series multiplies the unit loss.
    pipe->FrictionCorrection = 1.5;
    ExpectRelative(pipe->UnitPressureLoss(1, 0.0002, t, 0.0002, 0), 1.5 * 262.5534868164026, 1e-4, "corrected loss");
    // A scale layer narrows the bore.
    EXPECT_GT(pipe->Velocity(1, 0.0002, 0.001), v);
    EXPECT_EQ(pipe->Velocity(1, 0.0002, 0.011), 0);
    for (double flow : {0.0, -0.0001}) {
        EXPECT_EQ(pipe->UnitPressureLoss(1, flow, t, 0.0002, 0), 0);
        EXPECT_EQ(pipe->DynamicPressure(1, 0, t, 0), 0);
    }
    EXPECT_EQ(pipe->Velocity(1, 0, 0), 0);
    EXPECT_EQ(pipe->SectionPressureLoss(1, 0, t, 10, 5, 0.0002, 0), 0);
    ExpectRelative(pipe->DynamicPressure(1, 0.0002, t, 0), v * v * HeatCarrierDensity(t) / 2, 1e-12, "dynamic");
}

// The unit loss keeps its answers; each answer must follow every input it is worked from, asked
// again with all else the same (a key missing one of them would give the earlier answer).
TEST(PipeHydraulics, KeptUnitLossesFollowEveryInput)
{
    auto pipe = MakeSteelSeries();
    struct TArgs {
        int Row = 1;
        double Flow = 0.0002, T = 70, Roughness = 0.0002, Scale = 0;
    } a;
    const auto worked = [&] {
        const double d = pipe->RowInnerDiameter(a.Row) - 2 * a.Scale;
        const double v = pipe->Velocity(a.Row, a.Flow, a.Scale);
        const double lambda = pipe->FrictionFactor(a.Row, v, a.T, a.Roughness);
        return lambda * pipe->FrictionCorrection / d * HeatCarrierDensity(a.T) * v * v / 2;
    };
    struct {
        const char* Case;
        std::function<void()> Change;
    } steps[] = {
        {"first asked", [] {}},
        {"another flow", [&] { a.Flow = 0.0003; }},
        {"laminar flow", [&] { a.Flow = 0.000005; }},
        {"the first flow again", [&] { a.Flow = 0.0002; }},
        {"another temperature", [&] { a.Flow = 0.0003, a.T = 55; }},
        {"the first temperature again", [&] { a.T = 70; }},
        {"the first flow and temperature once more", [&] { a.Flow = 0.0002; }},
        {"the temperature before again", [&] { a.T = 55; }},
        {"a rougher wall", [&] { a.Roughness = 0.001; }},
        {"a scale layer", [&] { a.Scale = 0.001; }},
        {"another row", [&] { a.Row = 2; }},
        {"the friction correction", [&] { pipe->FrictionCorrection = 1.5; }},
        {"the row's bore changed in place", [&] { pipe->Rows[2].InnerDiameter = 0.025; }},
        {"a glycol carrier", [] { SetHeatCarrier(1, 30); }},
        {"another concentration", [] { SetHeatCarrier(1, 40); }},
        {"water again", [] { SetHeatCarrier(0, 0); }},
    };
    // A section keeps its own last answers besides the shared ones.
    TKeptUnitLoss kept;
    double before = 0;
    for (const auto& step : steps) {
        step.Change();
        const double expected = worked();
        for (int ask = 0; ask < 2; ++ask) {
            EXPECT_DOUBLE_EQ(pipe->UnitPressureLoss(a.Row, a.Flow, a.T, a.Roughness, a.Scale), expected)
                << step.Case << ", asked " << ask + 1 << " times";
            EXPECT_DOUBLE_EQ(pipe->UnitPressureLoss(kept, a.Row, a.Flow, a.T, a.Roughness, a.Scale), expected)
                << step.Case << ", asked the section " << ask + 1 << " times";
        }
        const double local = 100000 * (3600 * a.Flow / 5) * (3600 * a.Flow / 5);
        EXPECT_DOUBLE_EQ(pipe->SectionPressureLoss(a.Row, a.Flow, a.T, 10, 5, a.Roughness, a.Scale),
                         local + expected * 10)
            << step.Case;
        EXPECT_DOUBLE_EQ(pipe->SectionPressureLoss(kept, a.Row, a.Flow, a.T, 10, 5, a.Roughness, a.Scale),
                         local + expected * 10)
            << step.Case;
        // Each change moves the loss, so an answer kept from the step before would show.
        if (before != 0) { EXPECT_NE(expected, before) << step.Case; }
        before = expected;
    }
    SetHeatCarrier(0, 0);
}

// A temperature the carrier's formulas refuse (no number; an empty one, far beyond a glycol's
// polynomials) is refused every time a section asks at it, whatever it kept before, and leaves
// nothing kept that a later question could take.
TEST(PipeHydraulics, KeptUnitLossRefusesEachTimeWhatTheCarrierRefuses)
{
    auto pipe = MakeSteelSeries();
    struct {
        const char* Case;
        uint8_t Carrier;
        double Concentration;
        double Refused;
    } cases[] = {
        {"water, no number", 0, 0, std::nan("")},
        {"glycol, an empty temperature", 1, 30, EmptyReal},
    };
    for (const auto& c : cases) {
        SetHeatCarrier(c.Carrier, c.Concentration);
        TKeptUnitLoss kept;
        const double fine = pipe->UnitPressureLoss(kept, 1, 0.0002, 70, 0.0002, 0);
        for (int ask = 0; ask < 2; ++ask)
            for (double flow : {0.0003, 0.0004})
                EXPECT_ANY_THROW(pipe->UnitPressureLoss(kept, 1, flow, c.Refused, 0.0002, 0))
                    << c.Case << ", flow " << flow << ", asked " << ask + 1 << " times";
        EXPECT_EQ(pipe->UnitPressureLoss(kept, 1, 0.0002, 70, 0.0002, 0), fine) << c.Case;
        EXPECT_EQ(pipe->UnitPressureLoss(kept, 1, 0.0003, 70, 0.0002, 0),
                  pipe->UnitPressureLoss(1, 0.0003, 70, 0.0002, 0))
            << c.Case;
    }
    SetHeatCarrier(0, 0);
}

TEST(PipeHydraulics, FrictionFactorAcrossTheFlowRegimes)
{
    auto pipe = MakeSteelSeries();
    const double d = 0.0216;
    const double t = 70;
    const double nu = HeatCarrierViscosity(t);
    const auto at = [&](double re) { return pipe->FrictionFactor(1, re * nu / d, t, 0.0002); };
    struct {
        const char* Case;
        double Re;
        double Lambda;
    } cases[] = {
        {"laminar", 1000, 0.064},
        {"at 2300 still laminar", 2300, 64.0 / 2300},
        {"in the blend", 3000, 0.03387626927181532},
        {"at 4000 the turbulent value", 4000, 0.04841371283013149},
        {"turbulent", 100000, 0.0375019869408104},
    };
    for (const auto& c : cases) ExpectRelative(at(c.Re), c.Lambda, 1e-4, c.Case);
    EXPECT_EQ(pipe->FrictionFactor(1, 0, t, 0.0002), 0);
    ExpectRelative(TurbulentFrictionFactor(100000, 0.0002 / d), 0.0375019869408104, 1e-4, "free function");
}

TEST(PipeHydraulics, LossCoefficientVolumeAndQuantities)
{
    auto pipe = MakeSteelSeries();
    ExpectRelative(pipe->LossCoefficient(1, 4), 21.75253028046421, 1e-9, "zeta");
    EXPECT_EQ(pipe->LossCoefficient(1, 1000000), 0);
    EXPECT_EQ(pipe->LossCoefficient(1, 5e6), 0);
    EXPECT_EQ(pipe->LossCoefficient(1, 0), EmptyReal);
    EXPECT_EQ(pipe->LossCoefficient(1, EmptyReal), EmptyReal);
    ExpectRelative(pipe->WaterVolume(1, 10), 3.6643536711471345, 1e-12, "volume");
    double volume = 0, amount = 0, mass = 0;
    pipe->Quantities(1, 10, volume, amount, mass);
    ExpectRelative(volume, 3.6643536711471345, 1e-12, "volume");
    ExpectRelative(mass, 15.848097935253149, 1e-9, "mass");
    EXPECT_DOUBLE_EQ(amount, 10);
    pipe->Quantities(1, -1, volume, amount, mass);
    EXPECT_EQ(volume, EmptyReal);
    EXPECT_EQ(amount, EmptyReal);
    EXPECT_EQ(mass, EmptyReal);
}

TEST(PipeHydraulics, HeatEmissionOfPartlyVerticalAndInsulatedSections)
{
    TPipeMeanTemperature mean(0);
    auto pipe = MakeSteelSeries();
    pipe->Emission = {8.0, 0.9, 0.25, 9.0, 0.9, 0.25};
    const double qv = 502.9889596276776;
    const double qh = 564.0894788971688;
    ExpectRelative(pipe->HeatEmission(1, 0, 80, 20, 0.05, 10, 4), qv * 0.4 + qh * 0.6, 1e-9, "mixed");
    ExpectRelative(pipe->HeatEmission(1, 0, 80, 20, 0.05, 10, -4), qv * 0.4 + qh * 0.6, 1e-9, "downwards");
    ExpectRelative(pipe->HeatEmission(1, 50, 80, 20, 0.05, 10, 15), qv * 0.5, 1e-9, "vertical beyond the length");
    EXPECT_EQ(pipe->HeatEmission(1, 100, 80, 20, 0.05, 10, 4), 0);
    EXPECT_EQ(pipe->HeatEmission(1, 0, 20, 20, 0.05, 10, 4), 0);
    EXPECT_EQ(pipe->HeatEmission(1, 0, 80, 20, 0, 10, 4), 0);
    EXPECT_EQ(pipe->HeatEmission(1, 0, 80, 20, 0.05, 0, 4), 0);
    // Without an exponent the emission is the exponential cooling's, not a division by zero.
    pipe->Emission = {8.0, 0.9, 0, 8.0, 0.9, 0};
    const double cg = HeatCarrierSpecificHeat(0) * 0.05;
    const double expected = cg * 60 * (1 - std::exp(-8.0 * std::pow(0.0269, 0.9) * 10 / cg));
    ExpectRelative(pipe->HeatEmission(1, 0, 80, 20, 0.05, 10, 0), expected, 1e-12, "no exponent");
}

TEST(PipeHydraulics, HeatEmissionOfWhollyVerticalOrLevelSections)
{
    // A section that is all vertical or all level takes nothing from the other part's formula,
    // unless that formula fails: then the section's emission fails as the formula's would.
    TPipeMeanTemperature mean(70);
    auto pipe = MakeSteelSeries();
    const std::array<double, 6> usual{8.0, 0.9, 0.25, 9.0, 0.9, 0.25};
    struct {
        const char* Case;
        std::array<double, 6> Emission;
        double Vertical;
        bool Fails;
    } cases[] = {
        {"all level", usual, 0, false},
        {"all vertical", usual, 10, false},
        {"vertical beyond the length", usual, 15, false},
        {"all level, the vertical part without an exponent", {8.0, 0.9, 0, 9.0, 0.9, 0.25}, 0, false},
        {"all vertical, the level part without an exponent", {8.0, 0.9, 0.25, 9.0, 0.9, 0}, 10, false},
        {"all level, a large vertical exponent", {8.0, 0.9, 120, 9.0, 0.9, 0.25}, 0, false},
        {"all level, the vertical part's root of a negative", {8e5, 0.9, -0.3, 9.0, 0.9, 0.25}, 0, true},
        {"all vertical, the level part's root of a negative", {8.0, 0.9, 0.25, 8e5, 0.9, -0.3}, 10, true},
        {"all level, a negative vertical constant", {-8e5, 0.9, 0.3, 9.0, 0.9, 0.25}, 0, true},
    };
    for (const auto& c : cases) {
        pipe->Emission = c.Emission;
        TEmissionArgs a;
        a.Vertical = c.Vertical;
        const double expected = WorkedEmission(*pipe, a, CalcSpecificHeat);
        ASSERT_EQ(std::isnan(expected), c.Fails) << c.Case;
        const double plain =
            pipe->HeatEmission(a.Row, a.Insulation, a.TWater, a.TAmbient, a.Flow, a.Length, a.Vertical);
        TKeptHeatEmission kept;
        const double section =
            pipe->HeatEmission(kept, a.Row, a.Insulation, a.TWater, a.TAmbient, a.Flow, a.Length, a.Vertical);
        // Bit for bit: the results of a run must not move.
        EXPECT_EQ(std::bit_cast<uint64_t>(plain), std::bit_cast<uint64_t>(expected)) << c.Case;
        EXPECT_EQ(std::bit_cast<uint64_t>(section), std::bit_cast<uint64_t>(expected)) << c.Case;
    }
}

TEST(PipeHydraulics, HeatEmissionTakesTheSpecificHeatTheRunHolds)
{
    // The water cools by the one specific heat the run keeps, as in the receivers, whatever the
    // carrier's functions would give at the mean temperature.
    struct {
        const char* Case;
        std::function<void()> Set;
    } cases[] = {
        {"water at the run's mean", [] {}},
        {"a one-pipe loop's own value", [] { CalcSpecificHeat = 4100; }},
        {"a carrier chosen after the run set its value", [] { SetHeatCarrier(2, 40); }},
    };
    auto pipe = MakeSteelSeries();
    pipe->Emission = {8.0, 0.9, 0.25, 9.0, 0.9, 0.25};
    const TEmissionArgs a;
    for (const auto& c : cases) {
        const TPipeMeanTemperature mean(70);
        c.Set();
        ExpectRelative(pipe->HeatEmission(a.Row, a.Insulation, a.TWater, a.TAmbient, a.Flow, a.Length, a.Vertical),
                       WorkedEmission(*pipe, a, CalcSpecificHeat), 1e-12, c.Case);
        SetHeatCarrier(0, 0);
    }
}

TEST(PipeHydraulics, KeptHeatEmissionsFollowEveryInput)
{
    TPipeMeanTemperature mean(70);
    auto pipe = MakeSteelSeries();
    pipe->Emission = {8.0, 0.9, 0.25, 9.0, 0.9, 0.25};
    TEmissionArgs a;
    struct {
        const char* Case;
        std::function<void()> Change;
    } steps[] = {
        {"first asked", [] {}},
        {"another flow", [&] { a.Flow = 0.08; }},
        {"the first flow again", [&] { a.Flow = 0.05; }},
        {"the flow before again", [&] { a.Flow = 0.08; }},
        {"a warmer water", [&] { a.TWater = 85; }},
        {"a warmer room", [&] { a.TAmbient = 24; }},
        {"a longer pipe", [&] { a.Length = 12; }},
        {"more of it vertical", [&] { a.Vertical = 7; }},
        {"insulated", [&] { a.Insulation = 40; }},
        {"another row", [&] { a.Row = 2; }},
        {"the row's outside changed in place", [&] { pipe->Rows[2].OuterDiameter = 0.036; }},
        {"another vertical constant", [&] { pipe->Emission[0] = 8.5; }},
        {"another horizontal exponent", [&] { pipe->Emission[5] = 0.3; }},
        {"another specific heat of the run", [] { CalcSpecificHeat = 4190; }},
        {"a glycol's specific heat", [] { CalcSpecificHeat = 3600; }},
    };
    // A section keeps its own last two answers.
    TKeptHeatEmission kept;
    double before = 0;
    for (const auto& step : steps) {
        step.Change();
        const double expected = WorkedEmission(*pipe, a, CalcSpecificHeat);
        ASSERT_GT(expected, 0) << step.Case;
        for (int ask = 0; ask < 2; ++ask) {
            EXPECT_DOUBLE_EQ(
                pipe->HeatEmission(a.Row, a.Insulation, a.TWater, a.TAmbient, a.Flow, a.Length, a.Vertical), expected)
                << step.Case << ", asked " << ask + 1 << " times";
            EXPECT_DOUBLE_EQ(pipe->HeatEmission(kept, a.Row, a.Insulation, a.TWater, a.TAmbient, a.Flow, a.Length,
                                                a.Vertical),
                             expected)
                << step.Case << ", asked the section " << ask + 1 << " times";
        }
        // Each change moves the emission, so an answer kept from the step before would show.
        if (before != 0) { EXPECT_NE(expected, before) << step.Case; }
        before = expected;
    }
}

TEST(PipeHydraulics, SelectSizeInBothPasses)
{
    TPipeMeanTemperature mean(70);
    auto pipe = MakeSteelSeries();
    struct {
        const char* Case;
        uint32_t Mask;
        int Lowest;
        double Flow;
        double Factor;
        double RMax;
        int Highest;
        int Row;
    } cases[] = {
        {"first row under both limits", 0xF, 0, 0.0002, 1, 300, 3, 1},
        {"a row left out of the mask", 0b1101, 0, 0.0002, 1, 300, 3, 2},
        {"the lowest row", 0xF, 3, 0.0002, 1, 300, 3, 3},
        {"the highest row reached", 0xF, 0, 0.0002, 1, 300, 0, 0},
        {"no allowed row: second pass", 0, 0, 0.0002, 1, 300, 3, 1},
        {"last allowed row within the limits stands", 0b0001, 0, 0.0002, 1, 300, 3, 0},
        {"last allowed row below the lowest: second pass", 0b0001, 1, 0.0002, 1, 300, 3, 1},
        {"nothing passes: the last row", 0, 0, 0.0006, 1, 100, 255, 3},
        {"equal limits pass", 0xF, 0, 0.0002, 1, pipe->UnitPressureLoss(1, 0.0002, 70, 0.0002, 0), 3, 1},
        {"the velocity cap holds against a large factor", 0xF, 0, 0.0004, 10, 1e9, 3, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pipe->SelectSize(c.Mask, c.Lowest, c.Flow, 0.0002, 0, c.Factor, c.RMax, c.Highest), c.Row) << c.Case;
    TDKRur0 empty;
    EXPECT_EQ(empty.SelectSize(0xF, 0, 0.0002, 0.0002, 0, 1, 300, 3), PipeNoRow);
}
