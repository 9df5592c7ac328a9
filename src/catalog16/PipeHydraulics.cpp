// The hydraulic and thermal formulas of a pipe section of a series.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "catalog16/DKRur0.h"
#include "catalog16/FormulaMemo.h"
#include "foundation/EmptyValues.h"
#include "foundation/HeatCarrier.h"
#include "foundation/Real48.h"
#include "foundation/SameBits.h"

namespace {

constexpr double PipeLaminarLimit = 2300;
constexpr double PipeTurbulentLimit = 4000;
constexpr double PipeBlendSquare = 2890000;  // 1700²
constexpr double PipeNoResistanceKv = 1000000;
// 100 000 · 3600² · π² · 2 / 16 over a density of 1000 kg/m³.
constexpr double PipeZetaFactor = 1598875913;
constexpr int PipeMaxPasses = 100;

double PipeLog10Term(double x) { return 1 / (-2 * std::log10(x)); }

}  // namespace

// Worked out afresh: it is asked only when a unit loss is not kept (see UnitPressureLoss), and a
// table of its own found next to nothing more while each look-up missed the cache in a large run.
double TurbulentFrictionFactor(double re, double relativeRoughness)
{
    double t = PipeLog10Term(6.1 * std::pow(re, -0.915) + 0.268 * relativeRoughness);
    double lambda = RoundToReal48(t * t);
    // Bounded: a wall so rough that the logarithm turns the sign gives no fixed point.
    for (int pass = 0; pass < PipeMaxPasses && std::isfinite(lambda) && lambda > 0; ++pass) {
        t = PipeLog10Term(relativeRoughness / 3.72 + 2.51 / (re * std::sqrt(lambda)));
        const double next = RoundToReal48(t * t);
        const bool settled = std::fabs(next - lambda) / next < 0.001;
        lambda = next;
        if (settled) break;
    }
    return lambda;
}

double TDKRur0::Velocity(int row, double flow, double scale) const
{
    if (flow == 0) return 0;
    const double d = RowInnerDiameter(row) - 2 * scale;
    // No bore left (a missing row or a scale layer filling it) carries no flow.
    if (d <= 0) return 0;
    return 4 * flow / (std::numbers::pi * d * d);
}

double TDKRur0::FrictionFactor(int row, double velocity, double t, double roughness) const
{
    return FrictionFactorOf(RowInnerDiameter(row), velocity, HeatCarrierViscosity(t), roughness);
}

double TDKRur0::FrictionFactorOf(double d, double velocity, double nu, double roughness)
{
    if (d <= 0 || nu <= 0) return 0;
    const double re = RoundToReal48(velocity * d / nu);
    if (re == 0) return 0;
    if (re <= PipeLaminarLimit) return RoundToReal48(64 / re);
    const double lambdaT = TurbulentFrictionFactor(re, roughness / d);
    if (re > PipeTurbulentLimit) return lambdaT;
    const double lambdaP =
        0.27114857008 - 0.00024625733716 * re + 7.9979928298e-08 * re * re - 8.2172627165e-12 * re * re * re;
    const double x = re - PipeLaminarLimit;
    return RoundToReal48(lambdaP + (lambdaT - lambdaP) * (x * x / PipeBlendSquare));
}

double TDKRur0::DynamicPressure(int row, double flow, double t, double scale) const
{
    if (flow == 0) return 0;
    const double v = Velocity(row, flow, scale);
    return v * v * HeatCarrierDensity(t) / 2;
}

double TDKRur0::UnitPressureLoss(int row, double flow, double t, double roughness, double scale) const
{
    if (flow <= 0) return 0;
    const double inner = RowInnerDiameter(row);
    const double d = inner - 2 * scale;
    if (d <= 0) return 0;
    // The loss depends on the series only through the row's bore and the friction correction,
    // and on the carrier through its properties at t: with the carrier's change count these are
    // the whole key.
    // The flow, the temperature and the bore pick the slot; the rest are the same for a whole
    // series and run, and are only compared.
    const std::array<double, 7> key{flow, t, inner, FrictionCorrection, roughness, scale,
                                    static_cast<double>(HeatCarrierChangeCount())};
    [[gnu::tls_model("initial-exec")]] thread_local TFormulaMemo<7, 3> memo;
    return memo.Get(key, [&] {
        const double nu = HeatCarrierViscosity(t);
        return WorkedUnitPressureLoss(inner, d, flow, roughness, nu, HeatCarrierDensity(t));
    });
}

// The velocity in the bore left inside the scale layer, the friction factor in the row's bore.
double TDKRur0::WorkedUnitPressureLoss(double inner, double d, double flow, double roughness, double nu,
                                       double density) const
{
    const double v = 4 * flow / (std::numbers::pi * d * d);
    const double lambda = FrictionFactorOf(inner, v, nu, roughness);
    return lambda * FrictionCorrection / d * density * v * v / 2;
}

double TDKRur0::KeepUnitPressureLoss(TKeptUnitLoss& kept, double inner, double flow, double t, double roughness,
                                     double scale) const
{
    const double d = inner - 2 * scale;
    if (d <= 0) return 0;
    const uint32_t carrier = HeatCarrierChangeCount();
    if (!kept.SharedHolds(inner, FrictionCorrection, roughness, scale, carrier)) {
        kept.Shared = {std::bit_cast<uint64_t>(inner), std::bit_cast<uint64_t>(FrictionCorrection),
                       std::bit_cast<uint64_t>(roughness), std::bit_cast<uint64_t>(scale)};
        kept.Carrier = carrier;
        kept.Count = 0;
        kept.Next = 0;
        kept.PropertiesKept = false;
    }
    if (!kept.PropertiesKept || !SameBits(kept.PropertiesTemperature, t)) {
        // Both are asked before any is kept: a temperature the carrier's formulas refuse keeps
        // nothing, and is refused again when asked again.
        const double nu = HeatCarrierViscosity(t);
        const double density = HeatCarrierDensity(t);
        kept.PropertiesTemperature = t;
        kept.Viscosity = nu;
        kept.Density = density;
        kept.PropertiesKept = true;
    }
    // An answer the section has not kept is seldom another section's: it is worked out afresh.
    const double value = WorkedUnitPressureLoss(inner, d, flow, roughness, kept.Viscosity, kept.Density);
    kept.Entries[kept.Next] = {flow, t, value};
    kept.Next = kept.Next + 1 == TKeptUnitLoss::Size ? 0 : static_cast<uint8_t>(kept.Next + 1);
    if (kept.Count < TKeptUnitLoss::Size) ++kept.Count;
    return value;
}

double TDKRur0::SectionPressureLoss(int row, double flow, double t, double length, double kv, double roughness,
                                    double scale) const
{
    if (flow == 0) return 0;
    const double q = 3600 * flow / kv;
    double loss = 100000 * q * q;
    if (length > 0) loss += UnitPressureLoss(row, flow, t, roughness, scale) * length;
    return loss;
}

uint8_t TDKRur0::SelectSize(uint32_t allowedRows, int lowestRow, double flow, double roughness, double scale,
                            double maxVelocityFactor, double rMax, int highestRow) const
{
    const int rows = std::min(RowCount(), int(PipeNoRow));
    if (rows == 0) return PipeNoRow;
    const double t = CalcMeanTemperature;
    // The three conditions ask nothing but the row: the costly unit loss is asked last.
    const auto passes = [&](int i) {
        if (i < lowestRow) return false;
        const double vMax = std::min(RowMaxVelocity(i) * maxVelocityFactor, PipeVelocityCap);
        return Velocity(i, flow, scale) <= vMax && UnitPressureLoss(i, flow, t, roughness, scale) <= rMax;
    };
    int remembered = -1;
    for (int i = 0; i < rows && i < 32; ++i) {
        if (!(allowedRows & (1u << i))) continue;
        remembered = i;
        if (passes(i) || i >= highestRow) return static_cast<uint8_t>(i);
    }
    if (remembered >= 0 && remembered >= lowestRow && remembered <= highestRow) return static_cast<uint8_t>(remembered);
    for (int i = 0; i < rows; ++i)
        if (passes(i) || i >= highestRow) return static_cast<uint8_t>(i);
    return static_cast<uint8_t>(rows - 1);
}

double TDKRur0::LossCoefficient(int row, double kv) const
{
    if (kv == EmptyReal || kv == 0) return EmptyReal;
    if (kv >= PipeNoResistanceKv) return 0;
    const double d = RowInnerDiameter(row);
    return PipeZetaFactor * d * d * d * d / (kv * kv);
}

double TDKRur0::WaterVolume(int row, double length) const
{
    const double d = RowInnerDiameter(row);
    return 1000 * std::numbers::pi * d * d / 4 * length;
}

void TDKRur0::Quantities(int row, double length, double& volume, double& amount, double& mass) const
{
    const TPipeRow* r = Row(row);
    const double outer = r ? r->OuterDiameter : 0;
    const double inner = r ? r->InnerDiameter : 0;
    volume = WaterVolume(row, length);
    mass = std::numbers::pi * (outer * outer - inner * inner) / 4 * length * Density;
    amount = (r ? r->PerMetre : 0) * length;
    for (double* v : {&volume, &amount, &mass})
        if (*v < 0) *v = EmptyReal;
}

TDKRur0::THeatEmissionKey TDKRur0::HeatEmissionKey(int row, double insulationPercent, double dt, double massFlow,
                                                    double length, double verticalLength) const
{
    // The carrier's specific heat is the one the run holds, as for every receiver.
    return {RowOuterDiameter(row),
            dt,
            massFlow,
            length,
            std::min(std::fabs(verticalLength), length),
            insulationPercent,
            CalcSpecificHeat,
            Emission[0],
            Emission[1],
            Emission[2],
            Emission[3],
            Emission[4],
            Emission[5]};
}

// Worked out afresh: a section keeps its own last answer (KeepHeatEmission), and a table shared by
// all sections found next to nothing more in a run of any size (the temperatures differ from
// section to section) while each look-up missed the cache once the network outgrew it.
double TDKRur0::HeatEmissionOf(const THeatEmissionKey& key) const
{
    const double d = key[0], dt = key[1], massFlow = key[2], length = key[3], lv = key[4];
    const double insulationPercent = key[5];
    const double cg = key[6] * massFlow;
    // The bore's power is the same for every pipe of a row: a run asks it for few bores.
    [[gnu::tls_model("initial-exec")]] thread_local TFormulaMemo<2> borePowers;
    const auto emitted = [&](double c1, double c2, double m) {
        const double perKelvin = c1 * borePowers.Get({d, c2}, [&] { return std::pow(d, c2); }) * length;
        // Without an exponent the water cools exponentially along the pipe (the limit of m → 0).
        if (m == 0) return cg * dt * (1 - std::exp(-perKelvin / cg));
        return cg * dt * (1 - std::pow(1 + m * perKelvin * std::pow(dt, m) / cg, -1 / m));
    };
    // Whether a part's emission is sure to come out a finite amount of 0 or more: a section with
    // none of that part (all vertical, or all level) then takes 0 from it whatever the amount, so
    // it is not worked out.
    const auto surelyFinite = [&](double c1, double c2, double m) {
        if (!(cg > 0) || !(dt > 0) || !std::isfinite(cg * dt)) return false;
        const double perKelvin = c1 * borePowers.Get({d, c2}, [&] { return std::pow(d, c2); }) * length;
        if (!(perKelvin >= 0) || !std::isfinite(perKelvin)) return false;
        if (m == 0) return true;
        // The power of dt stays finite, so the base is a number from 1 up.
        return m > 0 && m <= 100 && dt <= 1000 && std::isfinite(m * perKelvin);
    };
    const double qVertical = lv == 0 && surelyFinite(Emission[0], Emission[1], Emission[2])
                                 ? 0
                                 : emitted(Emission[0], Emission[1], Emission[2]);
    const double qHorizontal = length - lv == 0 && surelyFinite(Emission[3], Emission[4], Emission[5])
                                   ? 0
                                   : emitted(Emission[3], Emission[4], Emission[5]);
    return (qVertical * lv / length + qHorizontal * (length - lv) / length) * (1 - insulationPercent / 100);
}

double TDKRur0::HeatEmission(int row, double insulationPercent, double tWater, double tAmbient, double massFlow,
                             double length, double verticalLength) const
{
    if (length == 0 || tWater <= tAmbient || massFlow == 0) return 0;
    return HeatEmissionOf(
        HeatEmissionKey(row, insulationPercent, tWater - tAmbient, massFlow, length, verticalLength));
}

double TDKRur0::KeepHeatEmission(TKeptHeatEmission& kept, int row, double insulationPercent, double dt,
                                 double massFlow, double length, double verticalLength) const
{
    TKeptHeatEmission::TEntry& e = kept.Entries[kept.Older];
    e.Key = HeatEmissionKey(row, insulationPercent, dt, massFlow, length, verticalLength);
    e.Value = HeatEmissionOf(e.Key);
    kept.Used |= static_cast<uint8_t>(1u << kept.Older);
    kept.Older ^= 1;
    return e.Value;
}
