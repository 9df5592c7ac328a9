#include "catalogs/Simultaneity.h"

#include "catalogs/DMCatFlatStations.h"
#include "foundation/MsgBox.h"

namespace {
// A variant's curve is missing from the cubic-spline catalog.
constexpr uint32_t SimMsgNoCurve = 50680;

constexpr int32_t SimThresholds[18] = {1, 4, 15, 51, 76, 99, 123, 148, 180, 220, 268, 326, 397, 483, 588, 715, 870, 1059};

double SimClass(int32_t n)
{
    for (int i = 0; i < 18; ++i)
        if (n <= SimThresholds[i]) return i + 1;
    return 19;
}

// The curve's value, its share per flat beyond its last point, and its first value below its
// first point (the loads multiply the answer: an empty value would spoil them).
double SimCurve(const TSimultaneityCurve& curve, int32_t n, double beyond)
{
    if (n > curve.LastX()) return beyond * n;
    if (n < curve.FirstX()) return curve.Value(curve.FirstX());
    return curve.Value(n);
}

// The share per flat beyond the curve of the variant.
double SimBeyond(int32_t variant) { return variant <= 1 ? 0.06 : variant == 2 ? 0.1 : 0.04; }
} // namespace

int32_t SimultaneityCurveVariant(int32_t system, int32_t variant)
{
    if (system == 3) return 3;
    if (system == 17) return variant < 0 || variant > 4 ? 1 : variant;
    return -1;
}

double SimultaneityFactor(int32_t n, int32_t system, int32_t variant, const TFlatStationTables& catalog)
{
    if (n < 1) return 0;
    const int32_t curveVariant = SimultaneityCurveVariant(system, variant);
    if (curveVariant >= 0)
        if (const TSimultaneityCurve* curve = catalog.VariantCurve(curveVariant))
            return SimCurve(*curve, n, SimBeyond(curveVariant));
    return SimClass(n);
}

double SimultaneityFactor(int32_t n, int32_t system, int32_t variant)
{
    return SimultaneityFactor(n, system, variant, FlatStationTables());
}

bool CheckSimultaneityCurve(int32_t system, int32_t variant, const TFlatStationTables& catalog)
{
    const int32_t curveVariant = SimultaneityCurveVariant(system, variant);
    if (curveVariant < 0 || catalog.VariantCurve(curveVariant)) return true;
    ShowErrorFmtById(SimMsgNoCurve, {catalog.VariantCode(curveVariant)});
    return false;
}

bool CheckSimultaneityCurve(int32_t system, int32_t variant)
{
    return CheckSimultaneityCurve(system, variant, FlatStationTables());
}
