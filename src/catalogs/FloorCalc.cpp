/*
 * Multiplies factors, taken from closed formulas or from spline interpolation in constant tables,
 * into a floor heat flux and its limit curve. Each factor routine checks its own arguments and
 * hands back a code; the heat-flux routines chain them with code == 0 tests, so a later step runs
 * only on valid earlier values. For types A, B and C the pipe wall enters through CalcPipeFactorB,
 * which type B calls inside an iteration because its covering and pipe factors depend on each
 * other. No state survives a call: the shared data are constants. Products are formed in long
 * double before being narrowed to double.
 */
#include "catalogs/FloorCalc.h"

#include <cmath>
#include <iterator>

#include "catalogs/NRSplineInterpolation.h"
#include "foundation/EmptyValues.h"

namespace {

using ext = long double;

// True unless lo <= v <= hi; a NaN never passes.
bool Outside(double v, double lo, double hi) { return !(v >= lo && v <= hi); }
// The negated comparison puts a NaN on the failing side as well; a plain v < limit would let it
// pass the check.
bool Below(double v, double limit) { return !(v >= limit); }

// Overwrites the output before handing back the code, so a failed factor cannot be mistaken for a
// number left over from an earlier call.
int32_t Fail(double& out, int32_t code)
{
    out = EmptyReal;
    return code;
}

// --- tables

constexpr double GridT8[] = {0.05, 0.075, 0.1, 0.15, 0.2, 0.225, 0.3, 0.375};
constexpr double GridRlB[] = {0, 0.05, 0.1, 0.15};

// Stored row by row, one row per spacing in GridT8 and one column per resistance in GridRlB. T
// 0.15 with RlB 0.05 is the second entry of the fourth row, 1.046. TableAD has the same layout,
// which lets CoveringTableAC serve both.
constexpr double TableAU[] = {
    1.069, 1.056, 1.043, 1.037,  1.066,  1.053, 1.041, 1.035,  1.063, 1.05,  1.039,  1.0335,
    1.057, 1.046, 1.035, 1.0305, 1.051,  1.041, 1.0315, 1.0275, 1.048, 1.038, 1.0295, 1.026,
    1.0395, 1.031, 1.024, 1.021, 1.03,   1.024, 1.018, 1.016};

constexpr double TableAD[] = {
    1.013, 1.013, 1.012, 1.011, 1.021, 1.019, 1.016, 1.014, 1.029, 1.025, 1.022, 1.018,
    1.04,  1.034, 1.029, 1.024, 1.046, 1.04,  1.035, 1.03,  1.049, 1.043, 1.038, 1.033,
    1.053, 1.049, 1.044, 1.039, 1.056, 1.051, 1.046, 1.042};

constexpr double GridSuLambda[] = {0.020833333, 0.029166667, 0.0375, 0.045833333, 0.054166667};

// Eight rows over GridT8 by five columns over GridSuLambda.
constexpr double TableBG_AC[] = {
    91.5, 96.8, 100,  100,  100,   83.5, 89.9, 96.3, 99.5, 100,  75.4, 82.9, 89.3, 95.5,
    98.8, 61.3, 69.2, 76.3, 82.8,  87.8, 48.2, 56.2, 63.1, 69.1, 74.5, 42.5, 49.5, 56.5,
    62,   67.1, 26.8, 31.6, 36.4,  41.5, 46,   13.4, 15.5, 18.2, 21.1, 24.1};

// Has two spacings more than GridT8, 0.2625 and 0.3375, so TableNG_AC must be read with this grid
// and a row count of 10, while TableBG_AC needs GridT8 and 8.
constexpr double GridT10[] = {0.05, 0.075, 0.1, 0.15, 0.2, 0.225, 0.2625, 0.3, 0.3375, 0.375};

constexpr double TableNG_AC[] = {
    0.005, 0.002, 0,     0,     0,     0.021, 0.018, 0.011, 0.002, 0,     0.043, 0.041, 0.033,
    0.014, 0.005, 0.085, 0.082, 0.076, 0.055, 0.038, 0.13,  0.129, 0.123, 0.105, 0.083, 0.154,
    0.153, 0.146, 0.13,  0.11,  0.196, 0.196, 0.19,  0.173, 0.15,  0.253, 0.253, 0.245, 0.225,
    0.2,   0.321, 0.321, 0.31,  0.293, 0.265, 0.421, 0.421, 0.405, 0.385, 0.354};

constexpr double GridT9[] = {0.05, 0.075, 0.1, 0.15, 0.2, 0.225, 0.3, 0.375, 0.45};
constexpr double GridDa[] = {0.014, 0.016, 0.018, 0.02, 0.022};
constexpr double GridKLow[] = {0, 0.1, 0.2, 0.3, 0.4, 0.5};

// Six slices over K_WL, each 9 rows of T by 5 columns of d_a.
constexpr double TableWLLow[] = {
    // K_WL 0
    0.82, 0.86, 0.9, 0.93, 0.96, 0.59, 0.644, 0.7, 0.754, 0.8, 0.488, 0.533, 0.576, 0.617, 0.658,
    0.387, 0.415, 0.444, 0.47, 0.505, 0.337, 0.357, 0.379, 0.4, 0.422, 0.32, 0.34, 0.357, 0.376, 0.396,
    0.288, 0.3, 0.315, 0.33, 0.344, 0.266, 0.278, 0.29, 0.3, 0.312, 0.25, 0.264, 0.28, 0.29, 0.3,
    // K_WL 0.1
    0.88, 0.905, 0.93, 0.955, 0.975, 0.74, 0.776, 0.812, 0.836, 0.859, 0.66, 0.693, 0.726, 0.76, 0.77,
    0.561, 0.58, 0.6, 0.621, 0.642, 0.49, 0.51, 0.53, 0.55, 0.57, 0.467, 0.485, 0.504, 0.522, 0.54,
    0.435, 0.444, 0.453, 0.462, 0.472, 0.411, 0.421, 0.434, 0.446, 0.46, 0.41, 0.42, 0.43, 0.44, 0.45,
    // K_WL 0.2
    0.92, 0.937, 0.955, 0.97, 0.985, 0.845, 0.865, 0.885, 0.893, 0.902, 0.81, 0.821, 0.832, 0.843, 0.855,
    0.735, 0.745, 0.755, 0.765, 0.775, 0.68, 0.688, 0.695, 0.703, 0.71, 0.655, 0.663, 0.67, 0.678, 0.685,
    0.585, 0.592, 0.6, 0.608, 0.615, 0.55, 0.558, 0.565, 0.573, 0.58, 0.55, 0.555, 0.56, 0.565, 0.57,
    // K_WL 0.3
    0.95, 0.96, 0.97, 0.98, 0.99, 0.92, 0.925, 0.93, 0.935, 0.94, 0.9, 0.905, 0.91, 0.915, 0.92,
    0.855, 0.855, 0.855, 0.855, 0.855, 0.8, 0.8, 0.8, 0.8, 0.8, 0.79, 0.79, 0.79, 0.79, 0.79,
    0.72, 0.72, 0.72, 0.72, 0.72, 0.69, 0.69, 0.69, 0.69, 0.69, 0.68, 0.68, 0.68, 0.68, 0.68,
    // K_WL 0.4
    0.97, 0.978, 0.985, 0.99, 0.995, 0.965, 0.964, 0.963, 0.962, 0.96, 0.94, 0.94, 0.94, 0.94, 0.94,
    0.895, 0.895, 0.895, 0.895, 0.895, 0.86, 0.86, 0.86, 0.86, 0.86, 0.84, 0.84, 0.84, 0.84, 0.84,
    0.78, 0.78, 0.78, 0.78, 0.78, 0.76, 0.76, 0.76, 0.76, 0.76, 0.75, 0.75, 0.75, 0.75, 0.75,
    // K_WL 0.5
    0.995, 0.995, 0.995, 0.995, 0.995, 0.979, 0.979, 0.979, 0.979, 0.979, 0.963, 0.963, 0.963, 0.963, 0.963,
    0.924, 0.924, 0.924, 0.924, 0.924, 0.894, 0.894, 0.894, 0.894, 0.894, 0.88, 0.88, 0.88, 0.88, 0.88,
    0.83, 0.83, 0.83, 0.83, 0.83, 0.815, 0.815, 0.815, 0.815, 0.815, 0.81, 0.81, 0.81, 0.81, 0.81};

constexpr double GridKMid[] = {0.5, 0.6, 0.7, 0.8, 0.9, 1};

// Nine rows of T by six columns of K_WL. The first column repeats the K_WL 0.5 slice of
// TableWLLow, which does not vary with d_a, and the last column is 1 throughout. Keep both when
// editing, or CalcFactorWL jumps where its ranges meet.
constexpr double TableWLMid[] = {
    0.995, 0.998, 1,     1,     1,     1, 0.979, 0.984, 0.99,  0.995, 0.998, 1, 0.963, 0.972, 0.98,
    0.988, 0.995, 1,     0.924, 0.945, 0.96, 0.974, 0.99,  1, 0.894, 0.921, 0.943, 0.961, 0.98,
    1,     0.88,  0.908, 0.934, 0.955, 0.975, 1, 0.83,  0.87,  0.91,  0.94,  0.97,  1, 0.815,
    0.86,  0.9,   0.93,  0.97,  1,     0.81,  0.86,  0.9,   0.93,  0.97,  1};

constexpr double GridKB[] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1, 1.1, 1.2, 1.3, 1.4, 1.5};

// K_WL runs down the fifteen rows and spacing across the nine columns, the reverse of TableWLMid.
// TableNG_B shares this layout.
constexpr double TableBG_B[] = {
    92,   86.7, 79.4, 64.8, 50.8, 45.8, 27.5, 9.9,  0,    93.1, 88,   81.3, 67.5, 54.2, 49,   31.8,
    15.8, 2.4,  94.2, 89.5, 83.3, 70.2, 57.6, 52.5, 36,   21.3, 7,    95.4, 90.7, 85.2, 72.9, 60.8,
    56,   40.2, 25.7, 11.9, 96.6, 92.1, 87.2, 75.6, 64.1, 59.3, 44.4, 30,   16.6, 97.8, 93.7, 89.2,
    78.3, 67.3, 62.6, 48.6, 34.1, 21.1, 98.7, 95,   91,   81,   70.6, 66.3, 52.8, 38.5, 25.5, 99.3,
    96.3, 93,   83.7, 74,   69.7, 57,   42.8, 29.6, 99.8, 97.7, 95,   86.3, 77.2, 73,   61.2, 47,
    33.6, 100,  98.5, 96.5, 89,   80.7, 76.6, 65.4, 51.4, 37.3, 100,  99.3, 97.8, 91.5, 84,   80,
    69.4, 55.6, 40.9, 100,  99.6, 98.5, 93.8, 87.2, 83.3, 73.2, 59.8, 44.3, 100,  99.8, 99.3, 95.8,
    90,   86.3, 76.6, 63.8, 47.5, 100,  100,  99.8, 97.5, 92.5, 89,   80,   67.3, 50.5, 100,  100,
    100,  98.6, 94.8, 91.7, 83,   71,   53.4};

constexpr double TableNG_B[] = {
    0.0029, 0.017,  0.032, 0.067, 0.122, 0.151, 0.235, 0.333, 1,     0.0024, 0.015,  0.027, 0.055, 0.097,
    0.12,   0.184,  0.288, 0.725, 0.0021, 0.013, 0.024, 0.048, 0.086, 0.104,  0.169,  0.256, 0.482, 0.0018,
    0.012,  0.022,  0.044, 0.08,  0.095, 0.156, 0.228, 0.38,  0.0015, 0.011,  0.02,   0.04,  0.074, 0.088,
    0.143,  0.204,  0.31,  0.0012, 0.0099, 0.018, 0.037, 0.067, 0.082, 0.131,  0.183,  0.25,  0.0009, 0.0087,
    0.016,  0.033,  0.061, 0.074, 0.118, 0.162, 0.21,  0.0006, 0.0074, 0.014,  0.03,   0.055, 0.067, 0.106,
    0.144,  0.187,  0.0003, 0.0062, 0.012, 0.027, 0.049, 0.06,  0.095, 0.126,  0.165,  0,     0.005, 0.01,
    0.024,  0.044,  0.053, 0.083, 0.11,  0.143, 0,     0.0038, 0.008, 0.021,  0.038,  0.046, 0.072, 0.096,
    0.121,  0,      0.0025, 0.006, 0.018, 0.032, 0.038, 0.063, 0.084, 0.107,  0,      0.0012, 0.004, 0.015,
    0.027,  0.034,  0.054, 0.073, 0.093, 0,     0,     0.002, 0.012, 0.022,  0.029,  0.047, 0.063, 0.08,
    0,      0,      0,     0.009, 0.02,  0.025, 0.04,  0.055, 0.07};

// Starts at 0.1 because CalcFactorBU_B answers smaller spacings with a constant 1 and never
// reaches the spline there.
constexpr double GridTBU[] = {0.1, 0.15, 0.2, 0.225, 0.3, 0.375, 0.45};
constexpr double TableBU[] = {1, 0.7, 0.5, 0.43, 0.25, 0.1, 0};
// A ninth point (0.45, 1.1) belongs to the stored table but the spline runs over the first eight.
constexpr double TableWLInf[] = {1, 1.01, 1.02, 1.04, 1.06, 1.07, 1.09, 1.1};
constexpr double TableAK[] = {1, 0.99, 0.98, 0.95, 0.92, 0.9, 0.82, 0.72, 0.6};

// The interpolation calls receive bare pointers and hand-written counts, so a dropped or extra
// table entry would shift values silently. These checks stop the build instead.
static_assert(std::size(TableAU) == 8 * 4 && std::size(TableAD) == 8 * 4);
static_assert(std::size(TableBG_AC) == 8 * 5 && std::size(TableNG_AC) == 10 * 5);
static_assert(std::size(TableWLLow) == 6 * 9 * 5 && std::size(TableWLMid) == 9 * 6);
static_assert(std::size(TableBG_B) == 15 * 9 && std::size(TableNG_B) == 15 * 9);
static_assert(std::size(TableBU) == std::size(GridTBU) && std::size(TableWLInf) == 8 && std::size(TableAK) == 9);

// A grid interpolation failing only on a zero-width interval (code 2).
int32_t Table2D(double& out, const double* rows, int32_t m, const double* columns, int32_t n, const double* grid,
                double u, double v)
{
    int32_t code = 0;
    const double value = SplineValue2D(m, n, rows, columns, grid, u, v, code);
    // Whatever nonzero code the spline gives, callers see 2, a code that FloorCalcErrorText has a
    // message for.
    return code != 0 ? Fail(out, 2) : (out = value, 0);
}

int32_t Table1D(double& out, const double* x, const double* y, int32_t n, double StartDerivative,
                double EndDerivative, double at)
{
    // Scratch space for one second derivative per point, so n must not exceed 16. The longest
    // curve passed in has nine points.
    double y2[16];
    SplineSecondDerivatives(x, y, n, StartDerivative, EndDerivative, y2);
    int32_t code = 0;
    const double value = SplineValue(x, y, y2, n, at, code);
    return code != 0 ? Fail(out, 2) : (out = value, 0);
}

// Equal to CoverAir plus 0.045. A factor built as CoverBase / (CoverAir + x) is therefore 1 at x =
// 0.045, above 1 for less resistance and below 1 for more.
constexpr double CoverBase = 0.1375925926;    // 1/10.8 + 0.045
constexpr double CoverAir = 0.0925925926;     // 1/10.8
// The value is 1.1 / pi, about 0.350, and not 1 / (1.1 pi), which would be about 0.289.
constexpr double OneOverPiTimes1_1 = 0.35014087480216977;
constexpr double OneOverTwiceRefLambda = 1.4285714285714286;  // 1/(2*0.35)

}  // namespace

// Divides the drop from Tv to Tr by the logarithm of the ratio of their excesses over Ti. With 40,
// 30 and 20 degrees the ratio is 20 / 10 = 2 and the result 10 / ln 2, about 14.43. Swapping Tv
// and Tr gives the same value, and two temperatures below Ti give a negative one.
int32_t CalcDeltaTheta(double& DeltaTheta, double Tv, double Tr, double Ti)
{
    // The three equality checks must come before the ratio: Tr equal to Ti would divide by zero,
    // and Tv equal to Tr would make the logarithm zero. A NaN temperature also ends in one of
    // these codes.
    if (Below(std::fabs(Tv - Ti), 1e-7)) return Fail(DeltaTheta, 11);
    if (Below(std::fabs(Tr - Ti), 1e-7)) return Fail(DeltaTheta, 12);
    if (Below(std::fabs(Tv - Tr), 1e-7)) return Fail(DeltaTheta, 13);
    const ext ratio = (static_cast<ext>(Tv) - Ti) / (static_cast<ext>(Tr) - Ti);
    // A room temperature between supply and return makes the ratio negative, where the logarithm
    // has no value.
    if (!(ratio >= 1e-7L)) return Fail(DeltaTheta, 14);
    DeltaTheta = static_cast<double>((static_cast<ext>(Tv) - Tr) / std::log(ratio));
    return 0;
}

// --- types A and C

int32_t CalcFactorAB_AC(double& aB, double RlB, double LambdaE)
{
    // The upper bound carries a slack of 1e-7, as in the other range checks, so that an input
    // meant as 0.15 but rounded slightly above it is still accepted.
    if (Outside(RlB, 0, 0.1500001)) return Fail(aB, 3);
    if (Outside(LambdaE, 0.6, 2.0000001)) return Fail(aB, 2);
    // Bare floor with LambdaE 1 gives exactly the reference sum and so a factor of 1. RlB 0.1 with
    // the same screed gives 0.1376 / 0.2376, about 0.579.
    aB = static_cast<double>(CoverBase / (static_cast<ext>(RlB) + 0.045L / LambdaE + CoverAir));
    return 0;
}

int32_t CalcFactorAT_AC(double& aT, double RlB)
{
    if (Outside(RlB, 0, 0.1500001)) return Fail(aT, 3);
    const ext r = RlB;
    // Falls from 1.23 on a bare floor to 1.134 at RlB 0.15.
    aT = static_cast<double>(2 * r * r - 0.94L * r + 1.23L);
    return 0;
}

int32_t CalcExponentMT_AC(double& mT, double T)
{
    if (Outside(T, 0.05, 0.3750001)) return Fail(mT, 4);
    // Zero at T 0.075, where the factor raised to it drops out. It is 1/3 at T 0.05 and -1 at T
    // 0.15, so wider spacing turns a base above 1 into a reduction.
    mT = static_cast<double>(1 - static_cast<ext>(T) / 0.075L);
    return 0;
}

namespace {

// The tables of types A and C over spacing and covering resistance.
int32_t CoveringTableAC(double& out, double RlB, double T, const double* grid)
{
    // Resistance is tested before spacing, so code 3 wins when both are out of range.
    if (Outside(RlB, 0, 0.1500001)) return Fail(out, 3);
    if (Outside(T, 0.05, 0.3750001)) return Fail(out, 4);
    return Table2D(out, GridT8, 8, GridRlB, 4, grid, T, RlB);
}

}  // namespace

int32_t CalcFactorAUe_AC(double& aUe, double RlB, double T) { return CoveringTableAC(aUe, RlB, T, TableAU); }

int32_t CalcExponentMUe_AC(double& mUe, double su)
{
    if (Below(su, 0.0149999)) return Fail(mUe, 5);
    // Zero at a cover of 0.045, negative for thicker screed: su 0.065 gives -2. Only a lower limit
    // is checked.
    mUe = static_cast<double>(100 * (0.045L - su));
    return 0;
}

int32_t CalcFactorAD_AC(double& aD, double RlB, double T) { return CoveringTableAC(aD, RlB, T, TableAD); }

int32_t CalcExponentMD_AC(double& mD, double da)
{
    // The lower test comes first and also catches a NaN, which is why the upper one can be a plain
    // comparison. Too small and too large have separate codes, 7 and 8.
    if (Below(da, 0.01)) return Fail(mD, 7);
    if (da > 0.0300001) return Fail(mD, 8);
    // Zero at a diameter of 0.02; 0.016 gives -1.
    mD = static_cast<double>(250 * (static_cast<ext>(da) - 0.02L));
    return 0;
}

namespace {

// The checks shared by both limit tables of types A and C, then the table value.
int32_t LimitTableAC(double& out, double su, double LambdaE, double T, const double* rows, int32_t m,
                     const double* grid)
{
    // A zero conductivity is turned away before the division. The ratio is then tested against
    // bounds slightly wider than the ends of GridSuLambda, whose values are rounded fractions.
    if (LambdaE == 0) return Fail(out, 2);
    const double x = static_cast<double>(static_cast<ext>(su) / LambdaE);
    if (Outside(x, 0.0208, 0.0542001)) return Fail(out, 6);
    if (Outside(T, 0.05, 0.3750001)) return Fail(out, 4);
    // With su 0.045 and LambdaE 1.2 the ratio is 0.0375, the third column. At T 0.15 TableBG_AC
    // then gives 76.3 and TableNG_AC 0.076.
    return Table2D(out, rows, m, GridSuLambda, 5, grid, T, x);
}

}  // namespace

int32_t CalcLimitBG_AC(double& BG, double su, double LambdaE, double T)
{
    return LimitTableAC(BG, su, LambdaE, T, GridT8, 8, TableBG_AC);
}

int32_t CalcLimitNG_AC(double& nG, double su, double LambdaE, double T)
{
    const int32_t code = LimitTableAC(nG, su, LambdaE, T, GridT10, 10, TableNG_AC);
    // A cubic spline can swing below its points, and TableNG_AC has runs of zeros where that would
    // give a negative exponent.
    if (code == 0 && nG < 0) nG = 0;
    return code;
}

// --- type B and D

namespace {

// Returns the bare code and leaves the caller to pass it through Fail, because x is only an
// intermediate value and not the caller's output.
int32_t ScreedRatio(double& x, double su, double LambdaE)
{
    if (LambdaE == 0) return 2;
    x = static_cast<double>(static_cast<ext>(su) / LambdaE);
    return Outside(x, 0.02, 0.1500001) ? 6 : 0;
}

bool SpacingOutsideB(double T) { return Outside(T, 0.05, 0.4500001); }

}  // namespace

int32_t CalcFactorAT_B(double& aT, double su, double LambdaE)
{
    double x = 0;
    if (const int32_t code = ScreedRatio(x, su, LambdaE)) return Fail(aT, code);
    const ext e = x;
    // A quadratic in the screed ratio: 0.0375 gives about 1.094.
    aT = static_cast<double>(0.433451313903977L * e * e - 0.353932952483072L * e + 1.1071026403954L);
    return 0;
}

int32_t CalcExponentMT_B(double& mT, double T)
{
    // Same line as for types A and C, but spacing may go up to 0.45, where the exponent reaches
    // -5.
    if (SpacingOutsideB(T)) return Fail(mT, 4);
    mT = static_cast<double>(1 - static_cast<ext>(T) / 0.075L);
    return 0;
}

int32_t CalcFactorAU_BD(double& aU, double su, double LambdaE)
{
    double x = 0;
    if (const int32_t code = ScreedRatio(x, su, LambdaE)) return Fail(aU, code);
    // The division by LambdaE relies on ScreedRatio having refused a zero. A ratio of 0.045 gives
    // 1, and 0.0375 gives about 1.058.
    aU = static_cast<double>(CoverBase / (CoverAir + static_cast<ext>(su) / LambdaE));
    return 0;
}

int32_t CalcFactorBU_B(double& bu, double T)
{
    if (SpacingOutsideB(T)) return Fail(bu, 4);
    // The curve is constant up to 0.1. The spline below starts with slope 0 at that point, so the
    // two pieces join without a kink.
    if (T <= 0.1) {
        bu = 1;
        return 0;
    }
    return Table1D(bu, GridTBU, TableBU, 7, 0, SplineNaturalEnd, T);
}

// Adds the conductance of the element to the share bu of the screed's and relates the sum to
// 0.125. An element of 0.0005 with conductivity 200 contributes 0.1; bu 0.7, su 0.045 and LambdaE
// 1.2 contribute 0.0378, giving 0.1378 / 0.125, about 1.10. Nothing is checked here, so bu has to
// come from a successful CalcFactorBU_B.
double CalcKWL(double sWL, double LambdaWL, double bu, double su, double LambdaE)
{
    return static_cast<double>((static_cast<ext>(sWL) * LambdaWL + static_cast<ext>(bu) * su * LambdaE) / 0.125L);
}

int32_t CalcFactorAK_B(double& aK, double T)
{
    if (SpacingOutsideB(T)) return Fail(aK, 4);
    return Table1D(aK, GridT9, TableAK, 9, 0, SplineNaturalEnd, T);
}

int32_t CalcFactorAWLInf_B(double& aWLInf, double T)
{
    if (SpacingOutsideB(T)) return Fail(aWLInf, 4);
    // Beyond 0.375 the value stays at 1.1, and the spline ends with slope 0 to meet that constant
    // smoothly.
    if (T > 0.375) {
        aWLInf = 1.1;
        return 0;
    }
    return Table1D(aWLInf, GridT8, TableWLInf, 8, SplineNaturalEnd, 0, T);
}

namespace {

// Interpolates over spacing, diameter and K_WL together. CalcFactorWL uses it for small K_WL and
// also calls it with K_WL 0 to get the starting value of its power law, so spacing and diameter
// are checked here for both uses.
int32_t FactorWLLow(double& aWL, double KWL, double da, double T)
{
    if (SpacingOutsideB(T)) return Fail(aWL, 4);
    if (Below(da, 0.014)) return Fail(aWL, 7);
    if (da > 0.0220001) return Fail(aWL, 8);
    if (Outside(KWL, 0, 0.5000001)) return Fail(aWL, 9);
    int32_t code = 0;
    const double value = SplineValue3D(9, 5, 6, GridT9, GridDa, GridKLow, TableWLLow, T, da, KWL, code);
    return code != 0 ? Fail(aWL, 2) : (aWL = value, 0);
}

}  // namespace

// Works in three ranges of K_WL: the three-way table below 0.5, a table without d_a up to 1, and a
// power law above that. In the middle range da is neither used nor checked, so a diameter refused
// elsewhere passes there.
int32_t CalcFactorWL(double& aWL, double KWL, double da, double T)
{
    if (Below(KWL, 0)) return Fail(aWL, 9);
    if (KWL < 0.5) return FactorWLLow(aWL, KWL, da, T);
    if (KWL <= 1) {
        if (SpacingOutsideB(T)) return Fail(aWL, 4);
        if (Outside(KWL, 0.5, 1.0000001)) return Fail(aWL, 9);
        return Table2D(aWL, GridT9, 9, GridKMid, 6, TableWLMid, T, KWL);
    }
    double a0 = 0, aInf = 0;
    if (const int32_t code = FactorWLLow(a0, 0, da, T)) return Fail(aWL, code);
    if (const int32_t code = CalcFactorAWLInf_B(aInf, T)) return Fail(aWL, code);
    const ext inf = aInf, low = a0;
    // Equals 1 at K_WL 1, where the last column of TableWLMid ends, and then approaches aInf. For
    // T 0.15 and da 0.018, a0 is 0.444 and aInf 1.04; K_WL 2 gives 1.04 - 0.596 * (0.04 /
    // 0.596)^2, about 1.037.
    aWL = static_cast<double>(inf - (inf - low) * std::pow((inf - 1) / (inf - low), static_cast<ext>(KWL)));
    return 0;
}

int32_t CalcConductionFactorWL(double& aWL, double KWL, double da, double T, double L, double LambdaWL, double bu,
                               double su, double LambdaE)
{
    (void)LambdaWL;  // enters through K_WL
    if (Below(L, 0) || L > T) return Fail(aWL, 10);
    double aT = 0;
    if (const int32_t code = CalcFactorWL(aT, KWL, da, T)) return Fail(aWL, code);
    // An element as wide as the spacing needs no correction, so the second table lookup is
    // skipped.
    if (L >= T) {
        aWL = aT;
        return 0;
    }
    double a0 = 0;
    // Zero thickness and conductivity leave only the screed's part of K_WL, which stands for a
    // floor without the element.
    const double KWL0 = CalcKWL(0, 0, bu, su, LambdaE);
    if (const int32_t code = CalcFactorWL(a0, KWL0, da, T)) return Fail(aWL, code);
    const ext x = static_cast<ext>(L) / T;
    const ext top = aT;
    // The cubic is 1 at L = 0, giving a0, and 0 at L = T, giving aT. At half the spacing it is 1 -
    // 1.6 + 0.85 - 0.15 = 0.1, so nine tenths of the gain is already there.
    aWL = static_cast<double>(top - (top - a0) * (1 - 3.2L * x + 3.4L * x * x - 1.2L * x * x * x));
    return 0;
}

namespace {

int32_t LimitTableB(double& out, double KWL, double T, const double* grid)
{
    if (Outside(KWL, 0.1, 1.5000001)) return Fail(out, 9);
    if (SpacingOutsideB(T)) return Fail(out, 4);
    // K_WL is passed as the row value and T as the column value, matching the layout of both
    // tables; swapping them would read the wrong cells.
    return Table2D(out, GridKB, 15, GridT9, 9, grid, KWL, T);
}

}  // namespace

int32_t CalcLimitBG_B(double& BG, double KWL, double T) { return LimitTableB(BG, KWL, T, TableBG_B); }

int32_t CalcLimitNG_B(double& nG, double KWL, double T) { return LimitTableB(nG, KWL, T, TableNG_B); }

// Corrects B0 for the pipe's resistance relative to a reference wall of 0.002 with conductivity
// 0.35. A pipe equal to the reference gives sum 0 and returns B0. With da 0.016, sR 0.002, LambdaR
// 0.22, P 1, T 0.15 and B0 6.7, sum is about 0.243, and B comes out near 6.17.
int32_t CalcPipeFactorB(double& B, double P, double T, double da, double sR, double LambdaR, double dM,
                        double LambdaM, double B0)
{
    const bool sheath = dM > da;
    if (Below(da, 1e-7)) return Fail(B, 7);
    // Reached with a sheath that is less than 1e-7 larger than the pipe.
    if (sheath && da + 1e-7 > dM) return Fail(B, 19);
    if (Below(LambdaR, 1e-7)) return Fail(B, 16);
    if (sheath && Below(LambdaM, 1e-7)) return Fail(B, 17);
    // The wall must have a thickness and leave a bore, otherwise the logarithm below has no finite
    // value.
    if (Below(da - 2 * sR, 1e-7) || Below(sR, 1e-7)) return Fail(B, 18);
    const ext a = da;
    const ext wall = std::log(a / (a - 2 * static_cast<ext>(sR))) / (2 * static_cast<ext>(LambdaR));
    ext sum = 0;
    if (sheath) {
        const ext m = dM;
        // With a sheath, its own resistance is added to that of the pipe, and the reference wall
        // is measured inwards from the outer diameter dM instead of da.
        sum = std::log(m / a) / (2 * static_cast<ext>(LambdaM)) + wall -
              std::log(m / (m - 0.004L)) * OneOverTwiceRefLambda;
    } else {
        sum = wall - std::log(a / (a - 0.004L)) * OneOverTwiceRefLambda;
    }
    const ext X = OneOverPiTimes1_1 * static_cast<ext>(P) * T * sum + 1 / static_cast<ext>(B0);
    // A pipe thinner than the reference wall leaves the relation without a value.
    if (!std::isfinite(X) || !(std::fabs(X) > 1e-7L)) return Fail(B, 15);
    B = static_cast<double>(1 / X);
    return 0;
}

namespace {

int32_t CoveringFactorB(double& aB, double B, double RlB, double T, double aTmT, double aU, double aWL, double aK)
{
    // Only the lower limit is tested here; it also keeps the square root away from negative
    // spacing.
    if (Below(T, 0.05)) return Fail(aB, 4);
    // RlB 0 makes Y zero and the factor 1. With B 6.5, RlB 0.1, T 0.25 and the other factors 1, Y
    // is 0.65 * 1.22 = 0.793 and aB about 0.558.
    const ext Y = static_cast<ext>(aTmT) * B * aU * aWL * aK * RlB * (1 + 0.44L * std::sqrt(static_cast<ext>(T)));
    aB = static_cast<double>(1 / (1 + Y));
    return 0;
}

constexpr double B0TypeB = 6.5;

}  // namespace

// Alternates between the two factors: aB goes into the product that determines B, and the new B
// gives the next aB. It stops once aB moves by no more than 0.001, or after ten rounds, which
// still returns 0. If the pipe factor fails, B holds the empty real and aB the value of the round
// before.
int32_t CalcCoveringIterationB(double& aB, double& B, int32_t& Rounds, double RlB, double T, double aTmT, double aU,
                               double aWL, double aK, double da, double sR, double LambdaR, double dM,
                               double LambdaM)
{
    Rounds = 0;
    B = B0TypeB;
    int32_t code = CoveringFactorB(aB, B, RlB, T, aTmT, aU, aWL, aK);
    // Lies far enough from any aB between 0 and 1 to force a first round. Without that round B
    // would stay at 6.5 with no account of the pipe, even on a bare floor where aB is 1 from the
    // start.
    double previous = -1;
    while (code == 0 && std::fabs(aB - previous) > 0.001 && Rounds < 10) {
        ++Rounds;
        const ext P = static_cast<ext>(aB) * aTmT * aU * aWL * aK;
        code = CalcPipeFactorB(B, static_cast<double>(P), T, da, sR, LambdaR, dM, LambdaM, B0TypeB);
        previous = aB;
        if (code == 0) code = CoveringFactorB(aB, B, RlB, T, aTmT, aU, aWL, aK);
    }
    return code;
}

// --- heat flux

int32_t CalcHeatFluxAC(double& q, double Tv, double Tr, double Ti, double RlB, double LambdaE, double T, double su,
                       double da, double sR, double LambdaR, double dM, double LambdaM)
{
    // The tables and formulas end at 0.375, so wider spacing is calculated at that limit and the
    // result is scaled down by 0.375 / T at the end. T 0.5 keeps three quarters of the flux.
    const double Tc = T > 0.375 ? 0.375 : T;
    double dTh = 0, aB = 0, aT = 0, mT = 0, aUe = 0, mUe = 0, aD = 0, mD = 0, B = 0;
    int32_t code = CalcDeltaTheta(dTh, Tv, Tr, Ti);
    if (code == 0) code = CalcFactorAB_AC(aB, RlB, LambdaE);
    if (code == 0) code = CalcFactorAT_AC(aT, RlB);
    if (code == 0) code = CalcExponentMT_AC(mT, Tc);
    if (code == 0) code = CalcFactorAUe_AC(aUe, RlB, Tc);
    if (code == 0) code = CalcExponentMUe_AC(mUe, su);
    if (code == 0) code = CalcFactorAD_AC(aD, RlB, Tc);
    if (code == 0) code = CalcExponentMD_AC(mD, da);
    if (code != 0) return code;
    const ext P = static_cast<ext>(aB) * std::pow(static_cast<ext>(aT), static_cast<ext>(mT)) *
                  std::pow(static_cast<ext>(aUe), static_cast<ext>(mUe)) *
                  std::pow(static_cast<ext>(aD), static_cast<ext>(mD));
    // P already contains aB and is used twice: here to weigh the pipe's resistance, and below as a
    // factor of the flux.
    code = CalcPipeFactorB(B, static_cast<double>(P), Tc, da, sR, LambdaR, dM, LambdaM, 6.7);
    if (code != 0) return code;
    ext value = static_cast<ext>(B) * P * dTh;
    if (T > 0.375) value = value * 0.375L / T;
    q = static_cast<double>(value);
    return 0;
}

int32_t CalcHeatFluxB(double& q, double Tv, double Tr, double Ti, double RlB, double LambdaE, double T, double su,
                      double da, double L, double sWL, double LambdaWL, double sR, double LambdaR, double dM,
                      double LambdaM)
{
    double dTh = 0, aT = 0, mT = 0, aU = 0, bu = 0, aWL = 0, aK = 0;
    int32_t code = CalcDeltaTheta(dTh, Tv, Tr, Ti);
    if (code == 0) code = CalcFactorAT_B(aT, su, LambdaE);
    if (code == 0) code = CalcExponentMT_B(mT, T);
    if (code == 0) code = CalcFactorAU_BD(aU, su, LambdaE);
    // Has to precede the next step, whose K_WL argument is computed from bu. Spacing above 0.45 is
    // refused with code 4 and not scaled as for types A and C.
    if (code == 0) code = CalcFactorBU_B(bu, T);
    if (code == 0)
        code = CalcConductionFactorWL(aWL, CalcKWL(sWL, LambdaWL, bu, su, LambdaE), da, T, L, LambdaWL, bu, su,
                                      LambdaE);
    if (code == 0) code = CalcFactorAK_B(aK, T);
    if (code != 0) return code;
    const ext aTmT = std::pow(static_cast<ext>(aT), static_cast<ext>(mT));
    double aB = 0, B = 0;
    int32_t rounds = 0;
    code = CalcCoveringIterationB(aB, B, rounds, RlB, T, static_cast<double>(aTmT), aU, aWL, aK, da, sR, LambdaR,
                                  dM, LambdaM);
    if (code != 0) return code;
    // B and aB are the pair left by the last round of the iteration, so the pipe is already
    // accounted for.
    q = static_cast<double>(aTmT * B * aB * aU * aWL * aK * dTh);
    return 0;
}

int32_t CalcHeatFluxD(double& q, double Tv, double Tr, double Ti, double RlB, double LambdaE, double T, double su,
                      double da, double sR, double LambdaR, double dM, double LambdaM)
{
    (void)T, (void)da, (void)sR, (void)LambdaR, (void)dM, (void)LambdaM;
    constexpr double BaseB = 6.5;
    constexpr double ATmT = 1.06;
    double dTh = 0, aU = 0;
    int32_t code = CalcDeltaTheta(dTh, Tv, Tr, Ti);
    if (code == 0) code = CalcFactorAU_BD(aU, su, LambdaE);
    // Comes after the screed factor, so a bad screed ratio is reported before a bad covering
    // resistance.
    if (code == 0 && Outside(RlB, 0, 0.1500001)) code = 3;
    if (code == 0 && BaseB < 1e-7) code = 20;
    if (code == 0 && Below(aU, 1e-7)) code = 21;
    if (code == 0 && ATmT < 1e-7) code = 22;
    if (code != 0) return code;
    // Same form as the type B covering factor but without the spacing term and with no iteration,
    // since B is fixed. On a bare floor with aU 1 and a mean excess of 10 the flux is 6.5 * 1.06 *
    // 10 = 68.9.
    const ext aB = 1 / (1 + static_cast<ext>(BaseB) * aU * ATmT * RlB);
    q = static_cast<double>(static_cast<ext>(BaseB) * ATmT * aB * aU * dTh);
    return 0;
}

int32_t CalcEffectiveLambdaE(double& LambdaEEff, double LambdaE, double LambdaW, double Psi)
{
    if (Outside(Psi, 0, 0.1500001)) return Fail(LambdaEEff, 24);
    if (Below(LambdaW, 0)) return Fail(LambdaEEff, 25);
    // A mean weighted by volume: LambdaE 1.2, LambdaW 0.2 and Psi 0.1 give 1.08 + 0.02 = 1.1.
    LambdaEEff = static_cast<double>((1 - static_cast<ext>(Psi)) * LambdaE + static_cast<ext>(Psi) * LambdaW);
    return 0;
}

int32_t CalcLimitFactorPhi(double& Phi, double TFmax, double Ti)
{
    if (Below(TFmax - Ti, 1e-7)) return Fail(Phi, 23);
    // A surface 9 degrees above the room gives 1, and 15 degrees give about 1.754. The check above
    // keeps the result positive, which LimitCurve needs because it divides by it.
    Phi = static_cast<double>(std::pow((static_cast<ext>(TFmax) - Ti) / 9, 1.1L));
    return 0;
}

namespace {

// With an exponent of 0 the excess temperature drops out and Phi * BG remains. Phi 1, BG 76.3, nG
// 0.076 and an excess of 10 give about 90.9.
double LimitCurve(double Phi, double BG, double nG, double DeltaTheta)
{
    return static_cast<double>(static_cast<ext>(Phi) * BG *
                               std::pow(static_cast<ext>(DeltaTheta) / Phi, static_cast<ext>(nG)));
}

}  // namespace

int32_t CalcLimitHeatFluxAC(double& qG, double su, double LambdaE, double T, double TFmax, double Ti,
                            double DeltaTheta)
{
    // Same treatment of wide spacing as in CalcHeatFluxAC, so the flux and its limit are scaled
    // alike.
    const double Tc = T > 0.375 ? 0.375 : T;
    double BG = 0, nG = 0, phi = 0;
    int32_t code = CalcLimitBG_AC(BG, su, LambdaE, Tc);
    if (code == 0) code = CalcLimitNG_AC(nG, su, LambdaE, Tc);
    if (code == 0) code = CalcLimitFactorPhi(phi, TFmax, Ti);
    if (code != 0) return Fail(qG, code);
    qG = LimitCurve(phi, BG, nG, DeltaTheta);
    if (T > 0.375) qG = static_cast<double>(static_cast<ext>(qG) * 0.375L / T);
    return 0;
}

int32_t CalcLimitHeatFluxB(double& qG, double su, double LambdaE, double sWL, double LambdaWL, double L, double da,
                           double T, double TFmax, double Ti, double DeltaTheta)
{
    double bu = 0, aWL = 0, aWLT = 0, BG = 0, nG = 0, phi = 0;
    int32_t code = CalcFactorBU_B(bu, T);
    // The 0 is only a filler: after a failed bu the following steps are skipped and K_WL is not
    // read.
    const double KWL = code == 0 ? CalcKWL(sWL, LambdaWL, bu, su, LambdaE) : 0;
    if (code == 0) code = CalcConductionFactorWL(aWL, KWL, da, T, L, LambdaWL, bu, su, LambdaE);
    // Passing T as the width gives the factor of a full-width element. The limit is then scaled by
    // aWL / aWLT, which is 1 when L equals T.
    if (code == 0) code = CalcConductionFactorWL(aWLT, KWL, da, T, T, LambdaWL, bu, su, LambdaE);
    // The limit tables cover K_WL from 0.1 to 1.5 only, so a value that CalcFactorWL accepts can
    // still end here with code 9.
    if (code == 0) code = CalcLimitBG_B(BG, KWL, T);
    if (code == 0) code = CalcLimitNG_B(nG, KWL, T);
    if (code == 0) code = CalcLimitFactorPhi(phi, TFmax, Ti);
    if (code != 0) return Fail(qG, code);
    qG = static_cast<double>(static_cast<ext>(LimitCurve(phi, BG, nG, DeltaTheta)) * aWL / aWLT);
    return 0;
}

int32_t CalcLimitHeatFluxD(double& qG, double TFmax, double Ti, double DeltaTheta)
{
    (void)DeltaTheta;  // the exponent of surface elements is 0
    double phi = 0;
    if (const int32_t code = CalcLimitFactorPhi(phi, TFmax, Ti)) return Fail(qG, code);
    qG = 100 * phi;
    return 0;
}

std::string FloorCalcErrorText(int32_t Code)
{
    // The position in the list is the code itself, from 0 to 25. Add new messages at the end;
    // inserting one would shift the text of every later code.
    static const char* const Texts[] = {
        "Obliczenia zakończone sukcesem.",
        "Argument spoza dopuszczalnego zakresu.",
        "Lambda jastrychu wykracza poza dopuszczalny przedział.",
        "Opór warstwy wykończeniowej wykracza poza dopuszczalny przedział.",
        "Rozstaw rur wykracza poza dopuszczalny przedział.",
        "Zbyt mała grubość jastrychu nad rurami.",
        "Stosunek grubości jastrychu nad rurami do współczynnika przewodzenia ciepła jastrychu wykracza poza "
        "dopuszczalny przedział.",
        "Zbyt mała średnica rury grzjenej.",
        "Zbyt duża średnica rury grzjenej.",
        "Wartość KWL spoza dopuszczalnego zakresu.",
        "Wartość L spoza dopuszczalnego zakresu (0..T).",
        "Temperatura zasilania nie może równać się temperaturze wewnętrznej.",
        "Temperatura powrotu nie może równać się temperaturze wewnętrznej.",
        "Temperatura zasilania nie może równać się temperaturze powrotu.",
        "Błędny zestaw temperatur Tz, Tp i Ti.",
        "Błąd w określeniu współczynnika B.",
        "Lambda rury musi być większa od zera.",
        "Lambda płaszcza musi być większa od zera.",
        "Błędna grubość ścianki.",
        "Zbyt mała średnica płaszcza.",
        "Współczynnik B musi być większy od zera.",
        "Współczynnik aU musi być większy od zera.",
        "Wartość aT^mT musi być większa od zera.",
        "Wartość TFmax musi być większa od Ti.",
        "Udział objętościowy \"Noppen\"??? spoza dopuszczalnego zakresu.",
        "Wartość LambdaW spoza dopuszczalnego zakresu.",
    };
    // Tested before indexing, so a negative or too large code cannot read outside the list.
    if (Code < 0 || Code >= static_cast<int32_t>(std::size(Texts))) return "Błąd nieznany.";
    return Texts[Code];
}
