/*
 * Fits a polynomial to collected points by least squares. AddPoint gathers the data, and
 * Approximate solves the normal equations by elimination and back substitution, leaving the
 * coefficients in ascending powers. It returns false with no coefficients when a pivot is zero or
 * a number is not finite.
 */
#include "catalogs/Interpolation.h"

#include <cmath>

void TInterpolation::AddPoint(float x, float y)
{
    X.push_back(x);
    Y.push_back(y);
}

void TInterpolation::Clear()
{
    X.clear();
    Y.clear();
    Coefficients.clear();
}

bool TInterpolation::Approximate()
{
    const int32_t n = PointCount();
    int32_t m = Degree < 0 ? 0 : Degree;
    Coefficients.assign(static_cast<size_t>(m) + 1, 0.0);
    // Lowers the degree to the number of points. The vector keeps its requested length, with zeros
    // in the unused high powers.
    while (n < m) {
        Coefficients[static_cast<size_t>(m)] = 0;
        --m;
    }
    std::vector<double> xs = X, ys = Y;
    // The origin joins the fit as one more point, in copies that leave X and Y unchanged. One
    // stored point thus still determines a straight line.
    xs.push_back(0);
    ys.push_back(0);
    const size_t size = static_cast<size_t>(m) + 1;
    // Normal equations; only the upper triangle is filled and used.
    std::vector<std::vector<double>> a(size, std::vector<double>(size, 0.0));
    std::vector<double> b(size, 0.0);
    for (size_t r = 0; r < xs.size(); ++r) {
        std::vector<double> powers(2 * size - 1);
        double p = 1;
        for (double& power : powers) {
            power = p;
            p *= xs[r];
        }
        for (size_t i = 0; i < size; ++i) {
            for (size_t j = i; j < size; ++j) a[i][j] += powers[i + j];
            b[i] += powers[i] * ys[r];
        }
    }
    for (size_t g = 0; g + 1 < size; ++g) {
        if (a[g][g] == 0 || !std::isfinite(a[g][g])) break;
        for (size_t r = g + 1; r < size; ++r) {
            const double h = a[g][r] / a[g][g];
            for (size_t c = r; c < size; ++c) a[r][c] -= h * a[g][c];
            b[r] -= h * b[g];
        }
    }
    for (size_t g = size; g-- > 0;) {
        if (a[g][g] == 0 || !std::isfinite(a[g][g])) {
            Coefficients.clear();
            return false;
        }
        double sum = b[g];
        for (size_t c = g + 1; c < size; ++c) sum -= a[g][c] * Coefficients[c];
        Coefficients[g] = sum / a[g][g];
    }
    for (double c : Coefficients)
        if (!std::isfinite(c)) {
            Coefficients.clear();
            return false;
        }
    return true;
}
