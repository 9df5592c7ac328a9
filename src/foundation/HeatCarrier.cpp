#include "foundation/HeatCarrier.h"

#include <bit>
#include <cstddef>
#include <cstdint>

#include "foundation/EmptyValues.h"
#include "foundation/Real48.h"
#include "platform/rtl/RtlMath.h"

double CalcMeanTemperature = 0.0;
double CalcSpecificHeat = 4212.0;
double CalcDensity = 1000.0;
double KvFactor = 1.0;
double KvFactorCopy = 1.0;
double CalcUnitFactor = 1.0;
uint8_t CalcFlagByte = 0;
double CalcMinCooling = 0;
double CalcMaxCooling = 0;
double CalcLargestChange = 0;
double ResultsKvFactor = 1.0;
uint8_t BypassSizingSwitch = 0;
uint8_t RegulatorSwitch = 0;
double RegulatorPressureShift = 0.0;
double MinRegulatorDrop = EmptyReal;
int32_t ReceiverTemperatureSetting = 10;
int32_t CalcIterationCounter = 0;
uint8_t PresetMark = 0;
bool FlowAnalysisRunning = false;
double PresetSurplusFactor = 1.0;

// Counts the carrier's changes; an answer kept from before a change is not given again.
uint32_t HeatCarrierGeneration = 1;

namespace {
// The property tables of both glycols, coefficients highest power first.
constexpr int HeatCarrierRows = 6;
constexpr uint8_t HeatCarrierConcentrations[HeatCarrierRows] = {10, 20, 30, 40, 50, 60};
constexpr double HeatCarrierFreezing[2][4] = {{-0.0001004, -0.0026851, -0.3567856, 0.1237065},
                                              {-0.0001849, 0.0029006, -0.3582284, 0.0470509}};
constexpr double HeatCarrierDensities[2][HeatCarrierRows][3] = {
    {{-0.00243211, -0.22085844, 1018.73194139},
     {-0.00243197, -0.24864141, 1035.66760305},
     {-0.00243085, -0.2778038, 1051.78034293},
     {-0.00243244, -0.30735245, 1066.80363543},
     {-0.00243244, -0.33810128, 1081.08135689},
     {-0.00243204, -0.36988407, 1094.63834165}},
    {{-0.00244618, -0.23711114, 1013.85438339},
     {-0.00251351, -0.29146089, 1025.84398973},
     {-0.00255432, -0.34334596, 1036.23933666},
     {-0.00257182, -0.39263854, 1045.12077155},
     {-0.00256741, -0.44033159, 1052.70385594},
     {-0.00253872, -0.48673875, 1058.99884931}}};
constexpr double HeatCarrierSpecificHeats[2][HeatCarrierRows][2] = {
    {{1.74715, 3936.88034}, {2.3, 3768.74074}, {2.83667, 3588.60564}, {3.35512, 3400.93788},
     {3.8613, 3203.40367}, {4.36032, 2996.60317}},
    {{1.6047, 4042.5897}, {2.1838, 3928.9373}, {2.751, 3792.8199}, {3.3011, 3635.7228},
     {3.8591, 3454.6724}, {4.4133, 3250.3424}}};
constexpr double HeatCarrierViscosities[2][HeatCarrierRows][7] = {
    {{1.9094e-18, -8.861053e-16, 1.727412489e-13, -1.88542018479e-11, 1.31416526412e-09,
      -6.33822389724e-08, 2.07887750358e-06},
     {6.2457e-18, -2.7254276e-15, 4.856187476e-13, -4.65392819769e-11, 2.72228148417e-09,
      -1.08329755994e-07, 3.02797592855e-06},
     {8.783e-18, -3.8712329e-15, 6.935151248e-13, -6.6541937563e-11, 3.89579469558e-09,
      -1.55061936468e-07, 4.16335807614e-06},
     {1.78508e-17, -7.6998105e-15, 1.3354072666e-12, -1.21779726666e-10, 6.59620219898e-09,
      -2.38113119862e-07, 5.85218937079e-06},
     {2.49454e-17, -1.07711177e-14, 1.875194057e-12, -1.72468084486e-10, 9.4698286116e-09,
      -3.43883239779e-07, 8.12286974183e-06},
     {3.89038e-17, -1.69775881e-14, 2.9980440486e-12, -2.80681447759e-10, 1.56391098807e-08,
      -5.59387734028e-07, 1.2095326682e-05}},
    {{4.9375e-18, -2.2288612e-15, 4.117431387e-13, -4.09254309932e-11, 2.46731099581e-09,
      -9.88855061932e-08, 2.6746962552e-06},
     {7.3182e-18, -3.3659266e-15, 6.352777967e-13, -6.47425880959e-11, 4.00386305863e-09,
      -1.61105446076e-07, 4.05901590571e-06},
     {2.7324e-17, -1.18551044e-14, 2.0734205085e-12, -1.90764215153e-10, 1.02872262514e-08,
      -3.47834605816e-07, 7.11089417727e-06},
     {8.41383e-17, -3.57406065e-14, 6.0440633061e-12, -5.25615929757e-10, 2.57456633717e-08,
      -7.47443014427e-07, 1.24879627999e-05},
     {1.260657e-16, -5.35557009e-14, 9.0593499919e-12, -7.88389950059e-10, 3.86686119784e-08,
      -1.12425191061e-06, 1.85747976313e-05},
     {2.602091e-16, -1.102495425e-13, 1.85569753637e-11, -1.59846224727e-09, 7.66431605075e-08,
      -2.11945024379e-06, 3.16876852084e-05}}};

// The carrier state: the active kind, the brackets' polynomials (null where a bracket is none)
// and the interpolation fraction between them.
struct THeatCarrierState {
    uint8_t Kind = 0;
    const double* Freezing = nullptr;
    const double* DensityLow = nullptr;
    const double* DensityHigh = nullptr;
    const double* SpecificHeatLow = nullptr;
    const double* SpecificHeatHigh = nullptr;
    const double* ViscosityLow = nullptr;
    const double* ViscosityHigh = nullptr;
    double Fraction = 0;
};
THeatCarrierState HeatCarrierState;

double HeatCarrierReal(double x) { return RoundToReal48(x); }

// A run asks for the carrier's properties at the same temperatures many times over (every pipe in
// every pass): each property keeps its answers by the exact temperature, per thread.
class THeatCarrierMemo {
public:
    template <class F>
    double Get(double t, F&& compute)
    {
        const uint64_t key = std::bit_cast<uint64_t>(t);
        TEntry& e = Entries[(key * 0x9E3779B97F4A7C15ull) >> (64 - Bits)];
        if (e.Generation != HeatCarrierGeneration || e.Key != key) e = {key, HeatCarrierGeneration, compute()};
        return e.Value;
    }

private:
    static constexpr int Bits = 8;
    struct TEntry {
        uint64_t Key = 0;
        uint32_t Generation = 0;
        double Value = 0;
    };
    TEntry Entries[size_t{1} << Bits];
};

// The active carrier's property from its brackets' polynomials, water's formula standing in for a
// missing lower bracket.
double HeatCarrierProperty(double t, const double* low, const double* high, int degree, double (*water)(double))
{
    if (HeatCarrierState.Kind == 0) return water(t);
    if (!high) return EvaluatePolynomial(degree, low, t);
    const double lower = low ? EvaluatePolynomial(degree, low, t) : water(t);
    const double upper = EvaluatePolynomial(degree, high, t);
    return lower + (upper - lower) * HeatCarrierState.Fraction;
}
}  // namespace

double EvaluatePolynomial(int degree, const double* coefficients, double x)
{
    x = HeatCarrierReal(x);
    double value = HeatCarrierReal(coefficients[degree]);
    double power = x;
    for (int i = degree - 1; i >= 0; --i) {
        value = HeatCarrierReal(value + HeatCarrierReal(HeatCarrierReal(coefficients[i]) * power));
        power = HeatCarrierReal(power * x);
    }
    return value;
}

double WaterDensity(double t)
{
    t = HeatCarrierReal(t);
    if (t <= 20) return 999.9 + 0.045 * t - 0.0065 * t * t;
    return 1003.4 - 0.1796 * t - 0.0027 * t * t;
}

double WaterViscosity(double t)
{
    t = HeatCarrierReal(t);
    if (t <= 20) return 1.789e-6 - 5.745e-8 * t + 9.15e-10 * t * t;
    return 1.46467e-6 - 2.7929e-8 * t + 2.3039e-10 * t * t - 6.78e-13 * t * t * t;
}

double WaterSpecificHeat(double t)
{
    t = HeatCarrierReal(t);
    if (t <= 20) return 4212 - 2.75 * t + 0.065 * t * t;
    return 4190.2 - 0.7983 * t + 0.0107 * t * t;
}

namespace {

// A glycol's properties come from its brackets' polynomials, kept by the exact temperature.
[[gnu::noinline]] double GlycolDensity(double t)
{
    [[gnu::tls_model("initial-exec")]] thread_local THeatCarrierMemo memo;
    return memo.Get(t, [t] {
        return HeatCarrierProperty(t, HeatCarrierState.DensityLow, HeatCarrierState.DensityHigh, 2, WaterDensity);
    });
}

[[gnu::noinline]] double GlycolViscosity(double t)
{
    [[gnu::tls_model("initial-exec")]] thread_local THeatCarrierMemo memo;
    return memo.Get(t, [t] {
        return HeatCarrierProperty(t, HeatCarrierState.ViscosityLow, HeatCarrierState.ViscosityHigh, 6,
                                   WaterViscosity);
    });
}

[[gnu::noinline]] double GlycolSpecificHeat(double t)
{
    [[gnu::tls_model("initial-exec")]] thread_local THeatCarrierMemo memo;
    return memo.Get(t, [t] {
        return HeatCarrierProperty(t, HeatCarrierState.SpecificHeatLow, HeatCarrierState.SpecificHeatHigh, 1,
                                   WaterSpecificHeat);
    });
}
}  // namespace

// Water's own formulas cost less than a look-up: only a glycol's polynomials are kept.
double HeatCarrierDensity(double t) { return HeatCarrierState.Kind == 0 ? WaterDensity(t) : GlycolDensity(t); }

double HeatCarrierViscosity(double t) { return HeatCarrierState.Kind == 0 ? WaterViscosity(t) : GlycolViscosity(t); }

double HeatCarrierSpecificHeat(double t)
{
    return HeatCarrierState.Kind == 0 ? WaterSpecificHeat(t) : GlycolSpecificHeat(t);
}

void SetHeatCarrier(uint8_t kind, double concentration)
{
    concentration = HeatCarrierReal(concentration);
    THeatCarrierState state;
    // A kind read from a project outside the known ones is taken as water.
    state.Kind = (kind == 1 || kind == 2) && concentration > 0 ? kind : 0;
    if (state.Kind != 0) {
        const int64_t c = Round(concentration);
        const int g = state.Kind - 1;
        // Above the table the last row stands alone.
        int low = HeatCarrierRows - 1, high = -1;
        for (int i = 0; i < HeatCarrierRows; ++i) {
            if (HeatCarrierConcentrations[i] < c) continue;
            if (HeatCarrierConcentrations[i] == c) {
                low = i;
            } else if (i == 0) {
                low = -1;
                high = 0;
                state.Fraction = HeatCarrierReal(double(c) / HeatCarrierConcentrations[0]);
            } else {
                low = i - 1;
                high = i;
                state.Fraction = HeatCarrierReal(double(c - HeatCarrierConcentrations[low]) /
                                                 (HeatCarrierConcentrations[high] - HeatCarrierConcentrations[low]));
            }
            break;
        }
        state.Freezing = HeatCarrierFreezing[g];
        if (low >= 0) {
            state.DensityLow = HeatCarrierDensities[g][low];
            state.SpecificHeatLow = HeatCarrierSpecificHeats[g][low];
            state.ViscosityLow = HeatCarrierViscosities[g][low];
        }
        if (high >= 0) {
            state.DensityHigh = HeatCarrierDensities[g][high];
            state.SpecificHeatHigh = HeatCarrierSpecificHeats[g][high];
            state.ViscosityHigh = HeatCarrierViscosities[g][high];
        }
    }
    HeatCarrierState = state;
    if (++HeatCarrierGeneration == 0) HeatCarrierGeneration = 1;
}

uint8_t HeatCarrierKind() { return HeatCarrierState.Kind; }

double HeatCarrierFreezingPoint(double c)
{
    if (HeatCarrierState.Kind == 0) return 0.0;
    return EvaluatePolynomial(3, HeatCarrierState.Freezing, c);
}
