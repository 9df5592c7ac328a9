#pragma once
// Cubic spline interpolation: the routines over point tables (a given first derivative at
// either end, or a natural end), their extensions over rectangular grids of two and three
// axes, and the spline object that owns a sorted point table and is stored with the catalog
// items that carry curves (pump curves, named curves).
#include <cstdint>
#include <vector>

#include "foundation/LinesItem.h"

// An end derivative above 0.99e30 asks for a natural end (second derivative 0).
inline constexpr double SplineNaturalEnd = 1e30;

// Fills y2[0..n-1] with the second derivatives of the spline through (x[i], y[i]), x ascending.
void SplineSecondDerivatives(const double* x, const double* y, int32_t n, double StartDerivative,
                             double EndDerivative, double* y2);
// The spline's value at `at` (the end cubics are continued outside the table); Code is 2 when
// the bracketing interval has zero width (or there are no points), else 0.
double SplineValue(const double* x, const double* y, const double* y2, int32_t n, double at, int32_t& Code);
// Natural splines along both axes of an m x n grid stored row by row (first axis major).
double SplineValue2D(int32_t m, int32_t n, const double* first, const double* second, const double* grid,
                     double u, double v, int32_t& Code);
// p layers of m x n values, natural on every axis.
double SplineValue3D(int32_t m, int32_t n, int32_t p, const double* first, const double* second,
                     const double* third, const double* grid, double u, double v, double w, int32_t& Code);
// The element at (row, column) of an m x n grid; the empty real outside it.
double SplineGridValue(const double* grid, int32_t m, int32_t n, int32_t row, int32_t column);

// A count of records read from S, each at least MinBytes long; a negative count or one the rest
// of the stream cannot hold raises EReadError.
int32_t ReadCurveRecordCount(TObjectStream& S, int64_t MinBytes);

class TCubicSplineInterpolationEngine : public TLinesItem {
public:
    TCubicSplineInterpolationEngine() = default;
    explicit TCubicSplineInterpolationEngine(TObjectStream& S) { Load(S); }

    // Clears the engine, reads its record and computes it. A negative point count, or one the
    // rest of the stream cannot hold, raises EReadError.
    void Load(TObjectStream& S);
    void Store(TObjectStream& S) override;
    // Sizes the target with this engine's points and end derivatives and computes it.
    void GetCopy(TStreamableObject*& Target) const override;
    // An engine is always kept, even without points.
    bool IsEmpty() const override;
    void Clear() override;

    // Room for n points; the points added before are gone.
    void Init(int32_t n);
    // Keeps X ascending; an equal abscissa goes after those present. False when the engine is
    // full (nothing added).
    bool AddPoint(double x, double y);
    // The second derivatives over the engine's Capacity points; fewer than 2 leave it uncomputed.
    void Compute(double AStartDerivative, double AEndDerivative);
    void SetPoints(const double* xs, const double* ys, double AStartDerivative, double AEndDerivative, int32_t n);
    // The spline's value within [MinX - 1e-7, MaxX + 1e-7] of a computed engine (LastStatus 0);
    // otherwise, and where the spline has no finite value (repeated abscissae), the empty real
    // with LastStatus 1.
    double Evaluate(double x);
    // As Evaluate inside that range; outside it the value at the nearer bound, LastStatus 1.
    double EvaluateClamped(double x);

    std::vector<double> X;
    std::vector<double> Y;
    std::vector<double> Y2;
    int32_t Capacity = 0;
    int32_t PointCount = 0;
    double MinX = EmptyReal;
    double MaxX = EmptyReal;
    double StartDerivative = SplineNaturalEnd;
    double EndDerivative = SplineNaturalEnd;
    bool Computed = false;
    int32_t LastStatus = 0;

protected:
    // The engine's own part of a copy, into a target of the copying class.
    void CopyEngineTo(TCubicSplineInterpolationEngine& Target) const;

private:
    double ValueAt(double x, bool Clamped);
};
