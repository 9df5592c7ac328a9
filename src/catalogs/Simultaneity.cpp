#include "catalogs/Simultaneity.h"

#include "catalogs/DMCatFlatStations.h"

namespace {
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
} // namespace

double SimultaneityFactor(int32_t n, int32_t system, int32_t variant, const TFlatStationTables& catalog)
{
    if (n < 1) return 0;
    if (system == 3) {
        if (const TSimultaneityCurve* curve = catalog.VariantCurve(3)) return SimCurve(*curve, n, 0.04);
    } else if (system == 17) {
        if (variant < 0 || variant > 4) variant = 1;
        if (const TSimultaneityCurve* curve = catalog.VariantCurve(variant))
            return SimCurve(*curve, n, variant <= 1 ? 0.06 : variant == 2 ? 0.1 : 0.04);
    }
    return SimClass(n);
}

double SimultaneityFactor(int32_t n, int32_t system, int32_t variant)
{
    return SimultaneityFactor(n, system, variant, FlatStationTables());
}
