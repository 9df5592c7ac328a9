/*
 * Turns pressure values, flows and settings of regulators into one another. Size indexes 0 to 6
 * are answered from measured tables, in which each row is taken as a straight line of value over
 * flow, and indexes from 7 on from fitted curves in the setting. A size without data gives a null
 * table or the empty real inside the helpers, and the public functions pass that on instead of
 * failing. Apart from the tables, which are constant, nothing is shared, so the functions may be
 * called in any order.
 */
#include "catalog16/DztCurves.h"

#include <cmath>
#include <cstring>

#include "catalog16/Dzt0.h"
#include "foundation/EmptyValues.h"

namespace {

// Runs from coarse to fine, because the search in CurveInterpolate takes the first step that fits;
// another order would give less round settings.
const double CurveSteps[] = {100, 50, 25, 20, 10, 5, 2.5, 2, 1, 0.5, 0.25, 0.2, 0.1, 0.05};

// Expects a positive y, since the deviations are divided by it. For y = 13 between (0, 0) and (10,
// 20) with tolerance 0.1 the exact x is 6.5. Rounding up, step 2.5 gives 7.5 with value 15 (15 %
// off), step 2 gives 8 with 16, and step 1 gives 7 with 14 (7.7 % off), so 7 is returned and y
// becomes 14. With exchanged set, step 2 already fits: 6 with value 12.
double CurveInterpolate(double& y, double y1, double y2, double x1, double x2, double tolerance, bool exchanged)
{
    // Without a slope there is nothing to interpolate and the divisions below would be by zero; y
    // stays as it was.
    if (x1 == x2 || y1 == y2) return x2;
    const double x = x1 + (x2 - x1) * (y - y1) / (y2 - y1);
    // The point of the larger value is taken as it is, unrounded, when y is just below it or
    // anywhere above it. The exchanged flag has no part in this.
    if (y1 < y2 && (y2 - y) / y <= tolerance) {
        y = y2;
        return x2;
    }
    if (y1 >= y2 && (y1 - y) / y <= tolerance) {
        y = y1;
        return x1;
    }
    // On a rising line a larger x gives the larger value, on a falling line a smaller x does;
    // hence the comparison of both directions.
    bool up = (y1 < y2 && x1 < x2) || (y1 >= y2 && x1 >= x2);
    if (exchanged) up = !up;
    double xr = x;
    double yr = y;
    // When no step meets the tolerance, the result of the last one, 0.05, stands.
    for (double step : CurveSteps) {
        xr = up ? CeilToStep(x, step) : FloorToStep(x, step);
        yr = y1 + (y2 - y1) * (xr - x1) / (x2 - x1);
        if (std::fabs(yr - y) / y <= tolerance) break;
    }
    y = yr;
    return xr;
}

// Columns of a curve table row.
enum CurveColumn { CurveSetting, CurveUpperValue, CurveLowerValue, CurveLowerFlow, CurveUpperFlow };

// Upper and lower refer to the flow, not the value: the first row falls from 7.41 at flow 0.048 to
// 3.431 at 0.5005. Both value columns must rise from row to row, as the searches stop at the first
// row that is large enough. The flow columns are only interpolated and may repeat, as 0.1097 does
// here.
const TRegCurveTable CurveTableA = {{5, 3.431, 7.41, 0.048, 0.5005},     {10, 9.262, 12.83, 0.0768, 0.6101},
                                    {15, 13.448, 17.839, 0.1097, 0.8282}, {20, 18.525, 23.053, 0.1097, 0.957},
                                    {25, 22.642, 27.925, 0.1179, 1.1024}, {30, 27.719, 32.864, 0.1179, 1.1956}};
const TRegCurveTable CurveTableB = {{5, 4.171, 6.427, 0.1686, 1.7811},   {10, 9.641, 12.855, 0.2427, 2.4557},
                                    {15, 14.974, 17.915, 0.2838, 2.9986}, {20, 18.94, 24.342, 0.3414, 3.4922},
                                    {25, 24.41, 29.675, 0.399, 3.8953},   {30, 29.47, 36.308, 0.3784, 4.138}};
const TRegCurveTable CurveTableC = {{5, 3.973, 7.808, 0.1525, 1.5742},  {10, 7.808, 12.877, 0.2184, 2.2459},
                                    {15, 12.74, 17.945, 0.239, 2.8516},  {20, 18.904, 24.384, 0.2637, 3.408},
                                    {25, 24.384, 29.726, 0.3379, 3.8407}, {30, 29.178, 35.959, 0.3709, 4.1786}};
const TRegCurveTable CurveTableD = {{5, 3.214, 9.223, 0.1647, 1.8778},   {10, 8.314, 14.009, 0.2649, 3.0951},
                                    {15, 13.24, 19.109, 0.3396, 3.9134},  {20, 18.026, 24.175, 0.4448, 4.618},
                                    {25, 23.022, 29.31, 0.5161, 5.2122},  {30, 27.913, 33.956, 0.5535, 5.7301}};
const TRegCurveTable CurveTableE = {{5, 4.869, 8.827, 0.6828, 3.4892},   {10, 8.897, 14.151, 0.7984, 4.793},
                                    {15, 13.73, 20.665, 0.8441, 6.078},   {20, 18.634, 25.569, 0.9005, 7.0081},
                                    {25, 24.588, 32.084, 0.9435, 8.2124}, {30, 30.473, 38.284, 1.0188, 8.9866}};

const TRegCurveTable* CurveTableOf(int sizeIndex)
{
    // The three smallest sizes share one table.
    static const TRegCurveTable* const tables[] = {&CurveTableA, &CurveTableA, &CurveTableA, &CurveTableB,
                                                   &CurveTableC, &CurveTableD, &CurveTableE};
    return sizeIndex >= 0 && sizeIndex <= 6 ? tables[sizeIndex] : nullptr;
}

// Flows outside the row's two measured points are extrapolated along the same line.
double CurveRowLine(const double* row, double flow)
{
    return row[CurveLowerValue] + (row[CurveUpperValue] - row[CurveLowerValue]) * (flow - row[CurveLowerFlow]) /
                                      (row[CurveUpperFlow] - row[CurveLowerFlow]);
}

// Here x and y are column numbers: x is searched for the value, y supplies the flow. For size 0
// and value 10 on the lower point, 10 lies between 7.41 and 12.83, giving 0.048 + 0.0288 · 2.59 /
// 5.42 = 0.0618. Values outside the table get the flow of the first or last row.
double CurveFlowForValue(int sizeIndex, double value, int x, int y)
{
    const TRegCurveTable* table = CurveTableOf(sizeIndex);
    if (!table) return EmptyReal;
    const TRegCurveTable& t = *table;
    int k = 0;
    while (k < RegCurveRows && t[k][x] < value - 0.001) ++k;
    if (k == 0) return t[0][y];
    if (k == RegCurveRows) return t[RegCurveRows - 1][y];
    return t[k - 1][y] + (t[k][y] - t[k - 1][y]) * (value - t[k - 1][x]) / (t[k][x] - t[k - 1][x]);
}

// A, B, C of y = A·√x + B·x + C per size index from 7 on.
struct CurveCoefficients {
    double A, B, C;
};
const CurveCoefficients CurveLowA[] = {{-2.7211e-05, 0.013197199, 0.485983456},
                                       {-2.9763e-05, 0.017133133, 0.344480258},
                                       {-3.1458e-05, 0.020696413, 0.673374613},
                                       {-7.2378e-05, 0.035202, 0.109224898},
                                       {-6.239e-06, 0.027326683, 0.252886201}};
const CurveCoefficients CurveMidA[] = {{-0.0004739, 0.2473863, 7.6499311},
                                       {-0.0006871, 0.3758702, 12.2286175},
                                       {-0.001249, 0.667977, 22.2609219},
                                       {-0.001673, 0.8738165, 29.4078168},
                                       {-0.0019511, 1.0297383, 34.8759048}};
const CurveCoefficients CurveHighA[] = {{-0.0006639, 0.3544967, 11.4447381},
                                        {-0.0010442, 0.5503005, 17.4795672},
                                        {-0.0017564, 0.9439488, 33.2155143},
                                        {-0.0023881, 1.2644392, 42.9714436},
                                        {-0.0030432, 1.5274659, 49.7448232}};
const CurveCoefficients CurveLowB[] = {{-3.0621e-05, 0.015371117, 0.277789894},
                                       {-2.2033e-05, 0.015512342, 0.67641344},
                                       {-3.2141e-05, 0.021112324, 0.770664243}};
const CurveCoefficients CurveMidB[] = {{-0.0004174, 0.2341245, 8.2577658},
                                       {-7.7e-06, 0.2516008, 18.6393631},
                                       {-0.001057, 0.6209871, 25.0296334}};
const CurveCoefficients CurveHighB[] = {{-0.0005743, 0.334775, 12.2498331},
                                        {-0.0008983, 0.512394, 19.7761249},
                                        {-0.0014411, 0.8654726, 37.781399}};

template <size_t N>
double CurveFitted(const CurveCoefficients (&curve)[N], int sizeIndex, double setting, double emptySetting)
{
    // Row 0 belongs to size index 7; the array length N sets the last size, so a family grows by
    // adding rows to its low, middle and high arrays alike.
    const int at = sizeIndex - 7;
    if (at < 0 || at >= static_cast<int>(N)) return EmptyReal;
    const double x = setting == EmptyReal ? emptySetting : setting;
    const CurveCoefficients& c = curve[at];
    return c.A * std::sqrt(x) + c.B * x + c.C;
}

// Expects a ≤ b ≤ c. The result is not limited to ±12.5: a value below the low curve gives more
// than 12.5. Where two curves coincide, the full 12.5 replaces a division by zero.
double CurvePosition(double a, double b, double c, double value)
{
    if (a == EmptyReal || b == EmptyReal || c == EmptyReal) return EmptyReal;
    if (value < b) return b == a ? 12.5 : 12.5 * (b - value) / (b - a);
    if (value > b) return c == b ? -12.5 : 12.5 * (b - value) / (c - b);
    return 0;
}

}  // namespace

double InterpolateSetting(double& y, double y1, double y2, double x1, double x2, double tolerance)
{
    return CurveInterpolate(y, y1, y2, x1, x2, tolerance, false);
}

double InterpolateSetting2(double& y, double y1, double y2, double x1, double x2, double tolerance)
{
    return CurveInterpolate(y, y1, y2, x1, x2, tolerance, true);
}

double EvalPolynomial4(double x, double c0, double c1, double c2, double c3, double c4)
{
    if (x == EmptyReal || c0 == EmptyReal) return EmptyReal;
    double sum = c0;
    double power = 1;
    for (double c : {c1, c2, c3, c4}) {
        // The power advances for an empty coefficient too, so that the later ones keep their
        // exponent: x = 2, c0 = 1, c1 empty and c2 = 3 give 1 + 3 · 4 = 13.
        power *= x;
        if (c != EmptyReal) sum += c * power;
    }
    return sum;
}

void GetRegCurveTable(int sizeIndex, TRegCurveTable& table)
{
    if (const TRegCurveTable* source = CurveTableOf(sizeIndex)) std::memcpy(table, *source, sizeof(TRegCurveTable));
}

double RegLowFlowForValue(int sizeIndex, double value)
{
    return CurveFlowForValue(sizeIndex, value, CurveLowerValue, CurveLowerFlow);
}

double RegHighFlowForValue(int sizeIndex, double value)
{
    return CurveFlowForValue(sizeIndex, value, CurveUpperValue, CurveUpperFlow);
}

// Evaluates every row's line at the flow and interpolates between the two rows around the value.
// For size 0, flow 0.048 and value 10, the rows for 5 and 10 give 7.41 and 13.02, hence a setting
// of 7.31. The answer stays within 5 to 30.
double RegSettingFor(int sizeIndex, double value, double flow)
{
    const TRegCurveTable* table = CurveTableOf(sizeIndex);
    if (!table) return EmptyReal;
    const TRegCurveTable& t = *table;
    int k = 0;
    while (k < RegCurveRows && CurveRowLine(t[k], flow) < value - 0.001) ++k;
    if (k == 0) return t[0][CurveSetting];
    if (k == RegCurveRows) return t[RegCurveRows - 1][CurveSetting];
    const double before = CurveRowLine(t[k - 1], flow);
    const double at = CurveRowLine(t[k], flow);
    return t[k - 1][CurveSetting] + (t[k][CurveSetting] - t[k - 1][CurveSetting]) * (value - before) / (at - before);
}

// With RegMaxSettingValue this gives the range of values, at one flow, inside which RegSettingFor
// interpolates.
double RegMinSettingValue(int sizeIndex, double flow)
{
    const TRegCurveTable* table = CurveTableOf(sizeIndex);
    return table ? CurveRowLine((*table)[0], flow) : EmptyReal;
}

double RegMaxSettingValue(int sizeIndex, double flow)
{
    const TRegCurveTable* table = CurveTableOf(sizeIndex);
    return table ? CurveRowLine((*table)[RegCurveRows - 1], flow) : EmptyReal;
}

// The low, middle and high curve of a family must use the same substitute for an empty setting, as
// the position functions compare all three at one setting.
double RegCurveLowA(int sizeIndex, double setting) { return CurveFitted(CurveLowA, sizeIndex, setting, 20); }
double RegCurveMidA(int sizeIndex, double setting) { return CurveFitted(CurveMidA, sizeIndex, setting, 20); }
double RegCurveHighA(int sizeIndex, double setting) { return CurveFitted(CurveHighA, sizeIndex, setting, 20); }
double RegCurveLowB(int sizeIndex, double setting) { return CurveFitted(CurveLowB, sizeIndex, setting, 40); }
double RegCurveMidB(int sizeIndex, double setting) { return CurveFitted(CurveMidB, sizeIndex, setting, 40); }
double RegCurveHighB(int sizeIndex, double setting) { return CurveFitted(CurveHighB, sizeIndex, setting, 40); }

// For size 7 and an empty setting the curves give 0.75, 12.60 and 18.53, so a value of 15 lies at
// 12.5 · (12.60 - 15) / (18.53 - 12.60), about -5.06.
double RegPositionA(int sizeIndex, double setting, double value)
{
    return CurvePosition(RegCurveLowA(sizeIndex, setting), RegCurveMidA(sizeIndex, setting),
                         RegCurveHighA(sizeIndex, setting), value);
}

double RegPositionB(int sizeIndex, double setting, double value)
{
    return CurvePosition(RegCurveLowB(sizeIndex, setting), RegCurveMidB(sizeIndex, setting),
                         RegCurveHighB(sizeIndex, setting), value);
}
