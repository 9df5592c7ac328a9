// The flat-station catalog's tables, the simultaneity factor over the variants' curves and the
// least-squares fit of the exchanger's characteristics.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogs/DMCatFlatStations.h"
#include "catalogs/Interpolation.h"
#include "catalogs/Simultaneity.h"
#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox.h"

namespace {

// A curve through its points, straight between them.
class FscLineCurve : public TSimultaneityCurve {
public:
    FscLineCurve(std::vector<double> x, std::vector<double> y) : X(std::move(x)), Y(std::move(y)) {}
    double FirstX() const override { return X.front(); }
    double LastX() const override { return X.back(); }
    double Value(double x) const override
    {
        if (x < X.front() || x > X.back()) return EmptyReal;
        for (size_t i = 1; i < X.size(); ++i)
            if (x <= X[i]) return Y[i - 1] + (Y[i] - Y[i - 1]) * (x - X[i - 1]) / (X[i] - X[i - 1]);
        return Y.back();
    }

private:
    std::vector<double> X, Y;
};

// A curve catalog holding every variant's curve but the named ones.
struct FscCurves {
    std::map<std::string, std::unique_ptr<FscLineCurve>> Curves;
    explicit FscCurves(const std::vector<std::string>& missing = {})
    {
        // Each variant's curve gives the variant's own slope, so the tests see which was used.
        const std::pair<const char*, double> slopes[] = {
            {"DANFOSS_REDAN", 0.5}, {"DS439", 0.25}, {"DANISH_TI", 0.2}, {"TU_DRESDEN", 0.3}, {"SWEDISH_DHA", 0.4}};
        for (const auto& [code, slope] : slopes) {
            bool skip = false;
            for (const std::string& m : missing) skip = skip || m == code;
            if (!skip)
                Curves[code] = std::make_unique<FscLineCurve>(std::vector<double>{2, 100},
                                                              std::vector<double>{2 * slope, 100 * slope});
        }
    }
    TFindSimultaneityCurve Finder()
    {
        return [this](const std::string& symbol) -> const TSimultaneityCurve* {
            const auto it = Curves.find(symbol);
            return it == Curves.end() ? nullptr : it->second.get();
        };
    }
};

std::vector<int32_t> FscIds(const std::vector<TFlatStationLookUpRow>& rows)
{
    std::vector<int32_t> ids;
    for (const TFlatStationLookUpRow& row : rows) ids.push_back(row.Id);
    return ids;
}

} // namespace

TEST(FlatStationCatalog, SimultaneityFactorAcrossSystemsAndVariants)
{
    FscCurves curves;
    TFlatStationTables catalog;
    catalog.DataModuleCreate(curves.Finder());
    struct TCase {
        const char* Name;
        int32_t N, System, Variant;
        double Factor;
    };
    const TCase cases[] = {
        {"no flats", 0, 0, 0, 0},
        {"negative count", -3, 17, 1, 0},
        {"first class", 1, 0, 0, 1},
        {"second class", 2, 0, 0, 2},
        {"third class, upper bound", 15, 0, 0, 3},
        {"fourth class", 16, 0, 0, 4},
        {"last class", 1059, 0, 0, 18},
        {"beyond the table", 1060, 0, 0, 19},
        {"other systems take the classes", 16, 36, 2, 4},
        {"system 17 on its variant's curve", 50, 17, 2, 10},
        {"system 17 beyond the curve, variant 2", 200, 17, 2, 20},
        {"system 17 beyond the curve, variant 0", 200, 17, 0, 12},
        {"system 17 beyond the curve, variant 4", 200, 17, 4, 8},
        {"unknown variant takes variant 1", 50, 17, 7, 12.5},
        {"unknown variant beyond the curve", 200, 17, -1, 12},
        {"system 3 reads variant 3 whatever is chosen", 50, 3, 0, 15},
        {"system 3 beyond its curve", 200, 3, 1, 8},
        {"below the curve's first point takes its first value", 1, 17, 2, 0.4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_NEAR(SimultaneityFactor(c.N, c.System, c.Variant, catalog), c.Factor, 1e-12);
    }
}

TEST(FlatStationCatalog, AMissingCurveIsNamedWhereItIsNeededAndTheClassesStandIn)
{
    FscCurves curves({"DS439", "TU_DRESDEN"});
    TFlatStationTables catalog;
    EXPECT_TRUE(AnswerMessageBoxes(mbrOk, [&] { catalog.DataModuleCreate(curves.Finder()); }).empty())
        << "the catalog's creation names no curve";
    EXPECT_EQ(catalog.VariantCurve(1), nullptr);
    EXPECT_NE(catalog.VariantCurve(2), nullptr);
    EXPECT_EQ(catalog.VariantCurve(EmptyInt), nullptr) << "the default row has no curve";

    struct TCase {
        const char* Name;
        int32_t System, Variant;
        const char* Missing;
    };
    const TCase cases[] = {
        {"variant 1 of system 17", 17, 1, "DS439"},
        {"an unknown variant means variant 1", 17, 9, "DS439"},
        {"system 3 reads variant 3 whatever is chosen", 3, 2, "TU_DRESDEN"},
        {"a variant with its curve", 17, 2, nullptr},
        {"a system of the classes needs no curve", 0, 1, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        bool found = false;
        const std::vector<std::string> boxes =
            AnswerMessageBoxes(mbrOk, [&] { found = CheckSimultaneityCurve(c.System, c.Variant, catalog); });
        EXPECT_EQ(found, c.Missing == nullptr);
        ASSERT_EQ(boxes.size(), c.Missing ? 1u : 0u);
        if (c.Missing) {
            EXPECT_NE(boxes[0].find("Кривая интерполяции (кубический сплайн) " + std::string(c.Missing) +
                                    " не найдена в каталоге."),
                      std::string::npos)
                << boxes[0];
        }
    }
    // Without their curves the classes give the numbers.
    EXPECT_DOUBLE_EQ(SimultaneityFactor(50, 17, 1, catalog), 4);
    EXPECT_DOUBLE_EQ(SimultaneityFactor(50, 17, 9, catalog), 4);
    EXPECT_DOUBLE_EQ(SimultaneityFactor(50, 3, 2, catalog), 4);
    EXPECT_DOUBLE_EQ(SimultaneityFactor(50, 17, 2, catalog), 10);
}

TEST(FlatStationCatalog, SystemsAndTheirTemperatures)
{
    TFlatStationTables catalog;
    EXPECT_EQ(FscIds(catalog.LUp_Systems), (std::vector<int32_t>{0, 17, 36, 3, 11}));
    catalog.DataModuleCreate(nullptr);
    EXPECT_EQ(FscIds(catalog.LUp_Systems), (std::vector<int32_t>{0, 36, 3, 11}));
    EXPECT_EQ(FscIds(FlatStationTables().LUp_Systems), (std::vector<int32_t>{0, 36, 3, 11}))
        << "the program's catalog after its creation";
    EXPECT_EQ(FscIds(catalog.LUp_Types), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(catalog.TypeName(4), "Квартирная станция H.V. со смесительной установкой и H!-2!=O");

    double t[9] = {};
    ASSERT_TRUE(catalog.SystemTemperatures(3, t));
    EXPECT_EQ(std::vector<double>(t, t + 9), (std::vector<double>{10, 10, 10, 45, 55, 55, 50, 60, 85}));
    ASSERT_TRUE(catalog.SystemTemperatures(11, t));
    EXPECT_EQ(std::vector<double>(t, t + 9), (std::vector<double>{5, 10, 15, 45, 55, 55, 50, 65, 90}));
    std::fill(std::begin(t), std::end(t), -1.0);
    EXPECT_FALSE(catalog.SystemTemperatures(17, t)) << "taken out at creation";
    EXPECT_FALSE(catalog.SystemTemperatures(EmptyInt, t));
    EXPECT_EQ(t[0], -1.0) << "nothing written for a system the table lacks";

    for (int32_t id : {0, 36}) EXPECT_TRUE(catalog.IsHWPrioritySystem(id)) << id;
    for (int32_t id : {3, 11, 17, EmptyInt}) EXPECT_FALSE(catalog.IsHWPrioritySystem(id)) << id;
    for (int32_t id : {11, 17}) EXPECT_TRUE(catalog.IsLeftSupplySystem(id)) << id;
    for (int32_t id : {0, 3, 36}) EXPECT_FALSE(catalog.IsLeftSupplySystem(id)) << id;
}

TEST(FlatStationCatalog, LeastSquaresFitThroughTheOrigin)
{
    // Two points and the origin determine a parabola exactly.
    TInterpolation exact;
    exact.Degree = 2;
    exact.AddPoint(1, 3);   // 1 + 2
    exact.AddPoint(2, 10);  // 2 + 8
    ASSERT_TRUE(exact.Approximate());
    ASSERT_EQ(exact.Coefficients.size(), 3u);
    EXPECT_NEAR(exact.Coefficients[0], 0, 1e-9);
    EXPECT_NEAR(exact.Coefficients[1], 1, 1e-9);
    EXPECT_NEAR(exact.Coefficients[2], 2, 1e-9);

    // A degree above the number of points falls to it; the coefficients above stay 0.
    TInterpolation high;
    high.Degree = 6;
    high.AddPoint(1, 3);
    ASSERT_TRUE(high.Approximate());
    EXPECT_EQ(high.Coefficients.size(), 7u);
    EXPECT_NEAR(high.Coefficients[1], 3, 1e-9);
    for (size_t k = 2; k < 7; ++k) EXPECT_EQ(high.Coefficients[k], 0) << k;

    // A line through measured points that miss the origin: least squares over all of them.
    TInterpolation line;
    line.Degree = 1;
    for (auto [x, y] : {std::pair{1.f, 2.f}, {2.f, 4.f}, {3.f, 5.f}}) line.AddPoint(x, y);
    ASSERT_TRUE(line.Approximate());
    // Points (0,0), (1,2), (2,4), (3,5): slope 1.7, intercept 0.2.
    EXPECT_NEAR(line.Coefficients[1], 1.7, 1e-9);
    EXPECT_NEAR(line.Coefficients[0], 0.2, 1e-9);

    // Points that do not determine the polynomial end with no coefficients.
    TInterpolation flat;
    flat.Degree = 2;
    flat.AddPoint(0, 1);
    flat.AddPoint(0, 2);
    EXPECT_FALSE(flat.Approximate());
    EXPECT_TRUE(flat.Coefficients.empty());

    line.Clear();
    EXPECT_EQ(line.PointCount(), 0);
    EXPECT_TRUE(line.Coefficients.empty());
}

TEST(FlatStationCatalog, CoefficientsAreEditedInExponentForm)
{
    const std::pair<double, const char*> cases[] = {
        {62.2076192, " 6.220762E+0001"},  {-0.169510474, "-1.695105E-0001"}, {0, " 0.000000E+0000"},
        {-7.415858765, "-7.415859E+0000"}, {1.5e-12, " 1.500000E-0012"},   {EmptyReal, ""},
    };
    for (const auto& [value, text] : cases) {
        const std::string shown = TFlatStationTables::CoefficientEditText(value);
        EXPECT_EQ(shown, text) << value;
        if (value != EmptyReal) { EXPECT_EQ(shown.size(), 15u) << value; }
    }
}
