#pragma once
// Least-squares polynomial fit of measured points, forced towards the origin: the origin counts
// as one more measured point.
#include <cstdint>
#include <vector>

using TParameters = std::vector<double>;

class TInterpolation {
public:
    // The requested degree; the fit lowers it to the number of points added.
    int32_t Degree = 0;
    TParameters Coefficients;  // c[k] multiplies x^k, after Approximate

    // The values carry single precision, as measured tables do.
    void AddPoint(float x, float y);
    void Clear();
    int32_t PointCount() const { return static_cast<int32_t>(X.size()); }
    // Fills Coefficients (Degree + 1 of them; those above the number of points are 0). False,
    // with the coefficients empty, when the points do not determine the polynomial (a pivot of
    // the elimination is 0 or not finite).
    bool Approximate();

private:
    std::vector<double> X;
    std::vector<double> Y;
};
