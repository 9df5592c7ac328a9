// Water and glycol properties: the water formulas, the glycol tables with their interpolation,
// the freezing points and the carrier choice from values read from a project.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "drawing16/Basgrobj.h"
#include "foundation/HeatCarrier.h"
#include "foundation/ObjStream.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Leaves water active after each test, as the process starts.
class HeatCarrierTest : public ::testing::Test {
protected:
    void TearDown() override { SetHeatCarrier(0, 0); }
};

void HeatCarrierExpectRelative(double actual, double expected, double relative, const char* what)
{
    EXPECT_NEAR(actual, expected, std::fabs(expected) * relative) << what;
}

TEST_F(HeatCarrierTest, WaterFormulasOnBothSidesOf20Degrees)
{
    struct Case {
        double (*Property)(double);
        double T, Expected, Tolerance;
        const char* What;
    };
    const Case cases[] = {
        {WaterDensity, 20, 998.2, 1e-9, "density: the branch t <= 20 includes 20"},
        {WaterDensity, 20.5, 998.583525, 1e-9, "density just above 20"},
        {WaterDensity, 80, 971.752, 1e-9, "density at 80"},
        {WaterViscosity, 10, 1.306e-6, 1e-15, "viscosity at 10"},
        {WaterViscosity, 80, 3.5771e-7, 1e-15, "viscosity at 80"},
        {WaterSpecificHeat, 10, 4191, 1e-9, "specific heat at 10"},
        {WaterSpecificHeat, 80, 4194.816, 1e-9, "specific heat at 80"},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.Property(c.T), c.Expected, c.Tolerance) << c.What;
    EXPECT_EQ(HeatCarrierDensity(80), WaterDensity(80)) << "water is active at the start";
}

TEST_F(HeatCarrierTest, GlycolTablesAndTheirInterpolation)
{
    struct Case {
        uint8_t Kind;
        double Concentration, T;
        double (*Property)(double);
        double Expected;
        const char* What;
    };
    const Case cases[] = {
        {1, 30, 60, HeatCarrierDensity, 1026.36105493, "ethylene 30 % density, the row alone"},
        {1, 30, 60, HeatCarrierSpecificHeat, 3758.8058, "ethylene 30 % specific heat"},
        {1, 30, 60, HeatCarrierViscosity, 8.98909e-7, "ethylene 30 % viscosity"},
        {1, 25, 60, HeatCarrierDensity, 1019.1775, "halfway between the 20 % and 30 % rows"},
        {1, 5, 20, HeatCarrierDensity, 1005.771, "halfway between water and the 10 % row"},
        {1, 24.6, 60, HeatCarrierDensity, 1019.1775, "the concentration is rounded to a whole percent"},
        {2, 30, 60, HeatCarrierDensity, 1006.4430, "propylene 30 % density"},
    };
    for (const Case& c : cases) {
        SetHeatCarrier(c.Kind, c.Concentration);
        HeatCarrierExpectRelative(c.Property(c.T), c.Expected, 1e-6, c.What);
    }
    // The 60 % row stands for anything above it.
    SetHeatCarrier(1, 60);
    const double row60 = HeatCarrierDensity(50);
    SetHeatCarrier(1, 75);
    EXPECT_EQ(HeatCarrierDensity(50), row60);
    EXPECT_EQ(HeatCarrierKind(), 1);
}

TEST_F(HeatCarrierTest, FreezingPointsAndWaterStandingIn)
{
    SetHeatCarrier(1, 30);
    EXPECT_NEAR(HeatCarrierFreezingPoint(30), -15.7073, 1e-4);
    SetHeatCarrier(2, 30);
    EXPECT_NEAR(HeatCarrierFreezingPoint(30), -13.0816, 1e-4);

    // A concentration of nothing, below nothing or empty, and a kind no project knows, are water.
    struct Case {
        uint8_t Kind;
        double Concentration;
    };
    for (const Case& c : {Case{1, 0}, Case{2, -5}, Case{1, -1e17}, Case{3, 30}, Case{255, 30}}) {
        SetHeatCarrier(c.Kind, c.Concentration);
        EXPECT_EQ(HeatCarrierKind(), 0) << int(c.Kind) << " " << c.Concentration;
        EXPECT_EQ(HeatCarrierFreezingPoint(30), 0);
        EXPECT_EQ(HeatCarrierDensity(60), WaterDensity(60));
        EXPECT_EQ(HeatCarrierViscosity(60), WaterViscosity(60));
        EXPECT_EQ(HeatCarrierSpecificHeat(60), WaterSpecificHeat(60));
    }
}

// The properties are kept by temperature: asked again, among many other temperatures, and after
// the carrier changed and came back, each answers as it was worked out.
TEST_F(HeatCarrierTest, KeptPropertiesAnswerAsWorkedOut)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> temperature(-10, 110);
    std::vector<double> ts(3000);
    for (double& t : ts) t = temperature(random);
    for (int round = 0; round < 2; ++round)
        for (double t : ts) {
            EXPECT_EQ(HeatCarrierDensity(t), WaterDensity(t)) << t;
            EXPECT_EQ(HeatCarrierViscosity(t), WaterViscosity(t)) << t;
            EXPECT_EQ(HeatCarrierSpecificHeat(t), WaterSpecificHeat(t)) << t;
        }
    SetHeatCarrier(1, 30);
    std::vector<double> glycol;
    for (double t : ts) glycol.push_back(HeatCarrierDensity(t));
    EXPECT_NE(glycol[0], WaterDensity(ts[0]));
    SetHeatCarrier(0, 0);
    EXPECT_EQ(HeatCarrierDensity(ts[0]), WaterDensity(ts[0]));
    SetHeatCarrier(1, 30);
    for (size_t i = 0; i < ts.size(); ++i) EXPECT_EQ(HeatCarrierDensity(ts[i]), glycol[i]) << ts[i];
}

TEST_F(HeatCarrierTest, PolynomialRoundsEveryStepToA6ByteReal)
{
    // 1/3 is not a 6-byte real: each product and sum is cut to one.
    const double third = 1.0 / 3;
    const double coefficients[] = {third, third, third};
    const double x = 3;
    const double r = RoundToReal48(third);
    const double expected = RoundToReal48(RoundToReal48(r + RoundToReal48(r * 3)) + RoundToReal48(r * 9));
    EXPECT_EQ(EvaluatePolynomial(2, coefficients, x), expected);
    EXPECT_NE(EvaluatePolynomial(2, coefficients, x), third * 9 + third * 3 + third);
    EXPECT_EQ(EvaluatePolynomial(0, coefficients, 1e6), r) << "degree 0 is the constant term";
}

// A value rounded to a 6-byte real is the value its six bytes read back as, near the ends of the
// 6-byte range, at halves and where the rounding carries into the exponent; past the range it
// fails as writing the bytes does.
TEST(RoundToReal48, EqualsTheValueItsBytesReadBackAs)
{
    const auto viaBytes = [](double v) {
        uint8_t bytes[6];
        DoubleToReal48(v, bytes);
        return Real48ToDouble(bytes);
    };
    const auto withBits = [](uint64_t exponent, uint64_t fraction, bool negative) {
        return std::bit_cast<double>((uint64_t{negative} << 63) | (exponent << 52) | fraction);
    };
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 1.0 / 3, -2.0 / 3, 70.0, 985.3545, 1e-9, 1e17, -1e17,
                                  std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                                  1.7e38, -1.7e38};
    for (bool negative : {false, true})
        for (uint64_t exponent : {893, 894, 895, 896, 1023, 1147, 1148})
            for (uint64_t fraction : {uint64_t{0}, uint64_t{0x1000}, uint64_t{0x1001}, uint64_t{0x3000},
                                      uint64_t{0x2FFF}, (uint64_t{1} << 52) - 1, (uint64_t{1} << 52) - 0x1000,
                                      (uint64_t{1} << 52) - 0x1001})
                values.push_back(withBits(exponent, fraction, negative));
    std::mt19937_64 random(48);
    for (int i = 0; i < 20000; ++i) values.push_back(withBits(890 + random() % 259, random() >> 12, random() & 1));
    for (double v : values) {
        const double expected = viaBytes(v);
        const double rounded = RoundToReal48(v);
        EXPECT_EQ(std::bit_cast<uint64_t>(rounded), std::bit_cast<uint64_t>(expected)) << v;
    }
    // The largest exponent takes a fraction that does not carry; one that carries overflows.
    EXPECT_EQ(RoundToReal48(withBits(1149, 0x1000, false)), viaBytes(withBits(1149, 0x1000, false)));
    for (double v : {withBits(1149, (uint64_t{1} << 52) - 1, false), withBits(1150, 0, true),
                     std::numeric_limits<double>::infinity()})
        EXPECT_THROW(RoundToReal48(v), EOverflow) << v;
    EXPECT_THROW(RoundToReal48(std::nan("")), EInvalidOp);
}

}  // namespace
