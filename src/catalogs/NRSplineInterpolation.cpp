/*
 * Fits cubic splines through point tables and evaluates them, for plain arrays, for grids of two
 * or three axes and for an engine object that owns its table. SplineSecondDerivatives solves for
 * the curvature at the points, then SplineValue applies it in the bracketing interval. The grid
 * routines reduce one axis at a time, solving again on each call, while the engine solves in
 * Compute and keeps the result in Y2. An engine is therefore filled in the order Init, AddPoint up
 * to Capacity, Compute, and only then evaluated; Load and SetPoints run that whole sequence.
 */
#include "catalogs/NRSplineInterpolation.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"

namespace {

constexpr double SplineRangeSlack = 1e-7;
// Every point of the stored table: x then y.
constexpr int64_t SplinePointBytes = 16;

// The threshold lies below SplineNaturalEnd (1e30), so the test does not depend on exact equality.
bool SplineIsNatural(double derivative) { return derivative > 0.99e30; }

}  // namespace

void SplineSecondDerivatives(const double* x, const double* y, int32_t n, double StartDerivative,
                             double EndDerivative, double* y2)
{
    // A single point has no interval to divide by; std::max keeps the fill range valid for a
    // negative n.
    if (n < 2) {
        std::fill(y2, y2 + std::max(n, 0), 0.0);
        return;
    }
    std::vector<double> u(static_cast<size_t>(n));
    if (SplineIsNatural(StartDerivative)) {
        y2[0] = u[0] = 0;
    } else {
        y2[0] = -0.5;
        u[0] = (3 / (x[1] - x[0])) * ((y[1] - y[0]) / (x[1] - x[0]) - StartDerivative);
    }
    // Forward sweep of the tridiagonal system: y2 temporarily holds the elimination coefficients
    // and u the right-hand sides. Neighbouring abscissae must differ, since their gaps are
    // divisors. For (0,0), (1,1), (2,0) with natural ends, sig is 0.5, p is 2, y2[1] becomes -0.25
    // and u[1] becomes -3.
    for (int32_t i = 1; i < n - 1; ++i) {
        const double sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
        const double p = sig * y2[i - 1] + 2;
        y2[i] = (sig - 1) / p;
        u[i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
        u[i] = (6 * u[i] / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p;
    }
    double qn = 0, un = 0;
    if (!SplineIsNatural(EndDerivative)) {
        qn = 0.5;
        un = (3 / (x[n - 1] - x[n - 2])) * (EndDerivative - (y[n - 1] - y[n - 2]) / (x[n - 1] - x[n - 2]));
    }
    y2[n - 1] = (un - qn * u[n - 2]) / (qn * y2[n - 2] + 1);
    // Back substitution runs downwards because y2[k] still holds a sweep coefficient and needs the
    // finished y2[k + 1]. In the example y2[1] = -0.25 * 0 - 3 = -3.
    for (int32_t k = n - 2; k >= 0; --k) y2[k] = y2[k] * y2[k + 1] + u[k];
}

double SplineValue(const double* x, const double* y, const double* y2, int32_t n, double at, int32_t& Code)
{
    if (n < 1) {
        Code = 2;
        return EmptyReal;
    }
    int32_t lo = 0, hi = n - 1;
    // Bisection keeps lo and hi as neighbours at the end. A point equal to an inner abscissa falls
    // in the interval that starts there; one outside the table ends in the first or last interval.
    while (hi - lo > 1) {
        const int32_t k = (hi + lo) / 2;
        if (x[k] > at)
            hi = k;
        else
            lo = k;
    }
    const double h = x[hi] - x[lo];
    Code = h == 0 ? 2 : 0;
    const double a = (x[hi] - at) / h;
    const double b = (at - x[lo]) / h;
    // The straight line between the two points plus a cubic correction that vanishes at both. With
    // the points (0,0), (1,1), (2,0) and y2[1] = -3, at 0.5 gives 0.5 + 0.375 * 3 / 6 = 0.6875.
    return a * y[lo] + b * y[hi] + ((a * a * a - a) * y2[lo] + (b * b * b - b) * y2[hi]) * (h * h) / 6;
}

namespace {

// The natural spline through (x[i], y[i]) evaluated at `at`.
double SplineNaturalValue(const double* x, const double* y, int32_t n, double at, int32_t& Code)
{
    std::vector<double> y2(static_cast<size_t>(std::max(n, 0)));
    SplineSecondDerivatives(x, y, n, SplineNaturalEnd, SplineNaturalEnd, y2.data());
    return SplineValue(x, y, y2.data(), n, at, Code);
}

}  // namespace

double SplineValue2D(int32_t m, int32_t n, const double* first, const double* second, const double* grid,
                     double u, double v, int32_t& Code)
{
    Code = 0;
    if (m < 1 || n < 1) {
        Code = 2;
        return EmptyReal;
    }
    std::vector<double> column(static_cast<size_t>(m));
    std::vector<double> c(static_cast<size_t>(n));
    // Collapses the first axis: each grid column becomes one value at u, and the spline through
    // those values is then taken at v. With m = 2 and n = 3, column 1 is grid[1] and grid[4]. An
    // axis of one point ends in Code 2, its interval having no width.
    for (int32_t j = 0; j < n; ++j) {
        for (int32_t i = 0; i < m; ++i) column[static_cast<size_t>(i)] = grid[i * n + j];
        c[static_cast<size_t>(j)] = SplineNaturalValue(first, column.data(), m, u, Code);
        if (Code != 0) return EmptyReal;
    }
    return SplineNaturalValue(second, c.data(), n, v, Code);
}

double SplineValue3D(int32_t m, int32_t n, int32_t p, const double* first, const double* second,
                     const double* third, const double* grid, double u, double v, double w, int32_t& Code)
{
    Code = 0;
    if (p < 1) {
        Code = 2;
        return EmptyReal;
    }
    std::vector<double> layers(static_cast<size_t>(p));
    for (int32_t k = 0; k < p; ++k) {
        layers[static_cast<size_t>(k)] =
            SplineValue2D(m, n, first, second, grid + static_cast<ptrdiff_t>(k) * m * n, u, v, Code);
        if (Code != 0) return EmptyReal;
    }
    return SplineNaturalValue(third, layers.data(), p, w, Code);
}

double SplineGridValue(const double* grid, int32_t m, int32_t n, int32_t row, int32_t column)
{
    if (row < 0 || row >= m || column < 0 || column >= n) return EmptyReal;
    return grid[row * n + column];
}

int32_t ReadCurveRecordCount(TObjectStream& S, int64_t MinBytes)
{
    const int32_t count = S.ReadInteger();
    // The product is formed in 64 bits so that a huge count cannot wrap past the test, and a
    // MinBytes below 1 still counts as one byte per record.
    const int64_t left = std::max<int64_t>(S.GetSize() - S.GetPosition(), 0);
    if (count < 0 || static_cast<int64_t>(count) * std::max<int64_t>(MinBytes, 1) > left)
        throw EReadError(LoadStr(SReadError));
    return count;
}

// --- the spline object

void TCubicSplineInterpolationEngine::Load(TObjectStream& S)
{
    Clear();
    const int32_t n = S.ReadInteger();
    const double start = S.ReadDouble();
    const double end = S.ReadDouble();
    // Measured after the derivatives are read, so it covers the points alone, and tested before
    // Init allocates for them.
    const int64_t left = std::max<int64_t>(S.GetSize() - S.GetPosition(), 0);
    if (n < 0 || static_cast<int64_t>(n) * SplinePointBytes > left) throw EReadError(LoadStr(SReadError));
    Init(n);
    for (int32_t i = 0; i < n; ++i) {
        const double x = S.ReadDouble();
        const double y = S.ReadDouble();
        AddPoint(x, y);
    }
    Compute(start, end);
}

void TCubicSplineInterpolationEngine::Store(TObjectStream& S)
{
    // The order must match Load: count, both end derivatives, then x and y in pairs.
    S.WriteInteger(Capacity);
    S.WriteDouble(StartDerivative);
    S.WriteDouble(EndDerivative);
    for (int32_t i = 0; i < Capacity; ++i) {
        S.WriteDouble(X[static_cast<size_t>(i)]);
        S.WriteDouble(Y[static_cast<size_t>(i)]);
    }
}

void TCubicSplineInterpolationEngine::CopyEngineTo(TCubicSplineInterpolationEngine& Target) const
{
    Target.Clear();
    Target.SetPoints(X.data(), Y.data(), StartDerivative, EndDerivative, Capacity);
}

void TCubicSplineInterpolationEngine::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCubicSplineInterpolationEngine;
    auto* t = dynamic_cast<TCubicSplineInterpolationEngine*>(Target);
    if (!t) throw EObjectStream("Class mismatch.");
    CopyEngineTo(*t);
}

// Init and Clear leave Capacity at 0 or more, so the second condition fails and the engine does
// not report itself empty.
bool TCubicSplineInterpolationEngine::IsEmpty() const { return TLinesItem::IsEmpty() && Capacity < 0; }

void TCubicSplineInterpolationEngine::Clear()
{
    X.clear();
    Y.clear();
    Y2.clear();
    Capacity = 0;
    PointCount = 0;
    MinX = EmptyReal;
    MaxX = EmptyReal;
    StartDerivative = SplineNaturalEnd;
    EndDerivative = SplineNaturalEnd;
    Computed = false;
}

void TCubicSplineInterpolationEngine::Init(int32_t n)
{
    n = std::max(n, 0);
    X.assign(static_cast<size_t>(n), 0.0);
    Y.assign(static_cast<size_t>(n), 0.0);
    Y2.assign(static_cast<size_t>(n), 0.0);
    Capacity = n;
    PointCount = 0;
    Computed = false;
    // Reversed bounds, so that the first point added replaces both: after x = 5, MinX and MaxX are
    // both 5.
    MinX = 1.1e17;
    MaxX = -1.1e17;
}

bool TCubicSplineInterpolationEngine::AddPoint(double x, double y)
{
    if (PointCount >= Capacity) return false;
    const auto end = X.begin() + PointCount;
    // Searches only the filled part, then shifts the tail of X and Y by the same index so the
    // pairs stay together. Adding 2 to {1, 3} gives i = 1 and {1, 2, 3}.
    const auto at = std::upper_bound(X.begin(), end, x);
    const auto i = at - X.begin();
    std::copy_backward(at, end, end + 1);
    std::copy_backward(Y.begin() + i, Y.begin() + PointCount, Y.begin() + PointCount + 1);
    X[static_cast<size_t>(i)] = x;
    Y[static_cast<size_t>(i)] = y;
    if (x < MinX || MinX == EmptyReal) MinX = x;
    if (x > MaxX) MaxX = x;
    ++PointCount;
    return true;
}

void TCubicSplineInterpolationEngine::Compute(double AStartDerivative, double AEndDerivative)
{
    StartDerivative = AStartDerivative;
    EndDerivative = AEndDerivative;
    if (Capacity < 2) return;
    SplineSecondDerivatives(X.data(), Y.data(), Capacity, StartDerivative, EndDerivative, Y2.data());
    Computed = true;
}

void TCubicSplineInterpolationEngine::SetPoints(const double* xs, const double* ys, double AStartDerivative,
                                                double AEndDerivative, int32_t n)
{
    // Init zeroes this engine's vectors first, so xs and ys must not point into them.
    Init(n);
    for (int32_t i = 0; i < n; ++i) AddPoint(xs[i], ys[i]);
    Compute(AStartDerivative, AEndDerivative);
}

double TCubicSplineInterpolationEngine::ValueAt(double x, bool Clamped)
{
    if (Capacity < 1) return EmptyReal;
    int32_t code = 0;
    const double value = SplineValue(X.data(), Y.data(), Y2.data(), Capacity, x, code);
    // Repeated abscissae give a zero-width interval and a result that is not finite, which is
    // turned into the empty real here.
    if (!std::isfinite(value)) {
        LastStatus = 1;
        return EmptyReal;
    }
    LastStatus = Clamped ? 1 : 0;
    return value;
}

double TCubicSplineInterpolationEngine::Evaluate(double x)
{
    if (Computed && MinX - SplineRangeSlack <= x && x <= MaxX + SplineRangeSlack) return ValueAt(x, false);
    LastStatus = 1;
    return EmptyReal;
}

double TCubicSplineInterpolationEngine::EvaluateClamped(double x)
{
    if (Computed && MinX - SplineRangeSlack <= x && x <= MaxX + SplineRangeSlack) return ValueAt(x, false);
    // The bound includes the slack: with MaxX = 10, an x of 12 is evaluated at 10.0000001.
    if (x < MinX - SplineRangeSlack)
        x = MinX - SplineRangeSlack;
    else if (x > MaxX + SplineRangeSlack)
        x = MaxX + SplineRangeSlack;
    LastStatus = 1;
    const double value = ValueAt(x, true);
    LastStatus = 1;
    return value;
}
