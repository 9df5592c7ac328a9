// Heat flux of underfloor heating surfaces: the mean excess temperature, the factors and heat
// flux of types A/C, B and D with their checks and codes, the limit heat flux, the table
// interpolation between grid points, and the message texts.
#include <gtest/gtest.h>

#include <cmath>

#include "catalogs/FloorCalc.h"
#include "foundation/EmptyValues.h"

namespace {

// Type A floor of the examples: covering 0.1 m2K/W, screed 1.2 W/mK 0.045 m over the pipes,
// spacing 0.15 m, pipe 17 x 2 mm of conductivity 0.35, no sheath, water 55/45 in a 20 degree room.
struct Floor {
    double Tv = 55, Tr = 45, Ti = 20, RlB = 0.1, LambdaE = 1.2, T = 0.15, su = 0.045, da = 0.017, sR = 0.002,
           LambdaR = 0.35, dM = 0, LambdaM = 0;
};

int32_t FluxAC(double& q, const Floor& f)
{
    return CalcHeatFluxAC(q, f.Tv, f.Tr, f.Ti, f.RlB, f.LambdaE, f.T, f.su, f.da, f.sR, f.LambdaR, f.dM, f.LambdaM);
}

int32_t FluxD(double& q, const Floor& f)
{
    return CalcHeatFluxD(q, f.Tv, f.Tr, f.Ti, f.RlB, f.LambdaE, f.T, f.su, f.da, f.sR, f.LambdaR, f.dM, f.LambdaM);
}

}  // namespace

TEST(FloorCalc, DeltaThetaAndItsCodes)
{
    struct Case { double Tv, Tr, Ti; int32_t code; double expected; };
    const Case cases[] = {
        {55, 45, 20, 0, 29.7201},
        {20, 45, 20, 11, EmptyReal},
        {55, 20, 20, 12, EmptyReal},
        {55, 55, 20, 13, EmptyReal},
        {15, 25, 20, 14, EmptyReal},  // supply below the room, return above it
        {NAN, 45, 20, 11, EmptyReal},
    };
    for (const auto& c : cases) {
        double out = 0;
        EXPECT_EQ(CalcDeltaTheta(out, c.Tv, c.Tr, c.Ti), c.code) << c.Tv << "/" << c.Tr << "/" << c.Ti;
        EXPECT_NEAR(out, c.expected, 5e-5) << c.Tv << "/" << c.Tr << "/" << c.Ti;
    }
}

TEST(FloorCalc, FactorsOfTypeAAtAGridPoint)
{
    const Floor f;
    double aB, aT, mT, aUe, mUe, aD, mD;
    ASSERT_EQ(CalcFactorAB_AC(aB, f.RlB, f.LambdaE), 0);
    ASSERT_EQ(CalcFactorAT_AC(aT, f.RlB), 0);
    ASSERT_EQ(CalcExponentMT_AC(mT, f.T), 0);
    ASSERT_EQ(CalcFactorAUe_AC(aUe, f.RlB, f.T), 0);
    ASSERT_EQ(CalcExponentMUe_AC(mUe, f.su), 0);
    ASSERT_EQ(CalcFactorAD_AC(aD, f.RlB, f.T), 0);
    ASSERT_EQ(CalcExponentMD_AC(mD, f.da), 0);
    EXPECT_NEAR(aB, 0.597988, 1e-6);
    EXPECT_NEAR(aT, 1.156, 1e-12);
    EXPECT_NEAR(mT, -1, 1e-12);
    // Grid points give the stored values exactly.
    EXPECT_NEAR(aUe, 1.035, 1e-12);
    EXPECT_NEAR(mUe, 0, 1e-12);
    EXPECT_NEAR(aD, 1.029, 1e-12);
    EXPECT_NEAR(mD, -0.75, 1e-12);
    // Between the rows 0.1 and 0.15 the spline runs through the neighbouring rows as well.
    ASSERT_EQ(CalcFactorAUe_AC(aUe, f.RlB, 0.125), 0);
    EXPECT_NEAR(aUe, 1.03695, 5e-6);
}

TEST(FloorCalc, HeatFluxOfTypeA)
{
    struct Case { const char* name; double LambdaR, T, dM, LambdaM, expectedB, expectedQ; };
    const Case cases[] = {
        // The reference pipe wall leaves the pipe factor at its base.
        {"reference pipe", 0.35, 0.15, 0, 0, 6.7, 100.820},
        {"better pipe", 0.41, 0.15, 0, 0, 6.76762, 101.838},
        // Above 0.375 every factor is taken at 0.375 and the flux scaled down.
        {"wide spacing", 0.35, 0.45, 0, 0, EmptyReal, 53.7226},
    };
    for (const auto& c : cases) {
        Floor f;
        f.LambdaR = c.LambdaR;
        f.T = c.T;
        double q = EmptyReal;
        ASSERT_EQ(FluxAC(q, f), 0) << c.name;
        EXPECT_NEAR(q, c.expectedQ, 5e-4) << c.name;
        if (c.expectedB == EmptyReal) continue;
        double aB, B;
        CalcFactorAB_AC(aB, f.RlB, f.LambdaE);
        const double P = aB / 1.156 * std::pow(1.029, -0.75);
        ASSERT_EQ(CalcPipeFactorB(B, P, f.T, f.da, f.sR, f.LambdaR, f.dM, f.LambdaM, 6.7), 0) << c.name;
        EXPECT_NEAR(B, c.expectedB, 5e-6) << c.name;
    }
    // The wide spacing is the 0.375 flux scaled by 0.375/0.45.
    Floor narrow, wide;
    narrow.T = 0.375;
    wide.T = 0.45;
    double qn = 0, qw = 0;
    ASSERT_EQ(FluxAC(qn, narrow), 0);
    ASSERT_EQ(FluxAC(qw, wide), 0);
    EXPECT_NEAR(qw, qn * 0.375 / 0.45, 1e-9);
}

TEST(FloorCalc, CodesOfTypeAComeInCheckOrderAndKeepTheOutput)
{
    struct Case { const char* name; Floor f; int32_t code; };
    auto with = [](auto change) {
        Floor f;
        change(f);
        return f;
    };
    const Case cases[] = {
        {"spacing too small", with([](Floor& f) { f.T = 0.04; }), 4},
        {"screed too thin", with([](Floor& f) { f.su = 0.01; }), 5},
        {"pipe too thick", with([](Floor& f) { f.da = 0.032; }), 8},
        {"pipe too thin", with([](Floor& f) { f.da = 0.009; }), 7},
        {"screed conductivity", with([](Floor& f) { f.LambdaE = 0.5; }), 2},
        {"covering before screed", with([](Floor& f) { f.LambdaE = 0.5; f.RlB = 0.2; }), 3},
        {"room above the water", with([](Floor& f) { f.Ti = 50; }), 14},
        {"no wall", with([](Floor& f) { f.sR = 0; }), 18},
        {"no pipe conductivity", with([](Floor& f) { f.LambdaR = 0; }), 16},
        {"sheath without conductivity", with([](Floor& f) { f.dM = 0.02; }), 17},
    };
    for (const auto& c : cases) {
        double q = 12.5;
        EXPECT_EQ(FluxAC(q, c.f), c.code) << c.name;
        EXPECT_EQ(q, 12.5) << c.name;
    }
}

TEST(FloorCalc, PipeFactorChecks)
{
    struct Case { const char* name; double da, sR, LambdaR, dM, LambdaM; int32_t code; };
    const Case cases[] = {
        {"no diameter", 0, 0.002, 0.35, 0, 0, 7},
        {"sheath within a hair", 0.017, 0.002, 0.35, 0.01700005, 0.3, 19},
        {"pipe conductivity", 0.017, 0.002, 0, 0, 0, 16},
        {"sheath conductivity", 0.017, 0.002, 0.35, 0.02, 0, 17},
        {"wall fills the pipe", 0.017, 0.0085, 0.35, 0, 0, 18},
        {"no wall", 0.017, 0, 0.35, 0, 0, 18},
        // Thinner than the reference wall of 2 mm: the relation has no value.
        {"thinner than the reference wall", 0.003, 0.001, 0.35, 0, 0, 15},
        {"sheathed pipe", 0.017, 0.002, 0.35, 0.02, 0.3, 0},
    };
    for (const auto& c : cases) {
        double B = 0;
        EXPECT_EQ(CalcPipeFactorB(B, 0.5, 0.15, c.da, c.sR, c.LambdaR, c.dM, c.LambdaM, 6.7), c.code) << c.name;
        if (c.code != 0)
            EXPECT_EQ(B, EmptyReal) << c.name;
        else
            EXPECT_TRUE(std::isfinite(B) && B > 0) << c.name;
    }
}

TEST(FloorCalc, LimitHeatFlux)
{
    const Floor f;
    double BG, nG, phi, qG, dTh;
    CalcDeltaTheta(dTh, f.Tv, f.Tr, f.Ti);
    ASSERT_EQ(CalcLimitBG_AC(BG, f.su, f.LambdaE, f.T), 0);
    ASSERT_EQ(CalcLimitNG_AC(nG, f.su, f.LambdaE, f.T), 0);
    ASSERT_EQ(CalcLimitFactorPhi(phi, 29, 20), 0);
    ASSERT_EQ(CalcLimitHeatFluxAC(qG, f.su, f.LambdaE, f.T, 29, 20, dTh), 0);
    EXPECT_NEAR(BG, 76.3, 1e-9);
    EXPECT_NEAR(nG, 0.076, 1e-9);
    EXPECT_NEAR(phi, 1, 1e-12);
    EXPECT_NEAR(qG, 98.7362, 5e-5);

    // Surface elements: 100 times phi whatever the excess temperature.
    for (const double d : {5.0, 29.7201, 60.0}) {
        ASSERT_EQ(CalcLimitHeatFluxD(qG, 29, 20, d), 0);
        EXPECT_NEAR(qG, 100, 1e-9) << d;
    }
    struct Case { const char* name; double su, LambdaE, T, TFmax, Ti; int32_t code; };
    const Case cases[] = {
        {"room at the floor limit", 0.045, 1.2, 0.15, 29, 30, 23},
        {"no screed conductivity", 0.045, 0, 0.15, 29, 20, 2},
        {"thin screed ratio", 0.02, 1.2, 0.15, 29, 20, 6},
        {"spacing", 0.045, 1.2, 0.04, 29, 20, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CalcLimitHeatFluxAC(qG, c.su, c.LambdaE, c.T, c.TFmax, c.Ti, dTh), c.code) << c.name;
        EXPECT_EQ(qG, EmptyReal) << c.name;
    }
    EXPECT_EQ(CalcLimitHeatFluxD(qG, 29, 30, dTh), 23);
}

TEST(FloorCalc, LimitExponentNeverNegative)
{
    // Near the zero corner of the table the spline dips below 0 between grid points.
    for (double T = 0.05; T <= 0.375001; T += 0.0125)
        for (double x = 0.0208; x <= 0.0542; x += 0.0011) {
            double nG = -1;
            ASSERT_EQ(CalcLimitNG_AC(nG, x, 1, T), 0) << T << " " << x;
            EXPECT_GE(nG, 0) << T << " " << x;
        }
}

TEST(FloorCalc, TypeDUsesTheScreedOnly)
{
    Floor f;
    double aU = 0, q = EmptyReal;
    ASSERT_EQ(CalcFactorAU_BD(aU, f.su, f.LambdaE), 0);
    EXPECT_NEAR(aU, 1.05765, 5e-6);
    ASSERT_EQ(FluxD(q, f), 0);
    EXPECT_NEAR(q, 125.282, 5e-4);
    // Covering factor 1/(1 + 6.5 aU 1.06 R) of 0.578462 times the fixed factors.
    EXPECT_NEAR(q / (6.5 * 1.06 * aU * 29.72013412), 0.578462, 1e-6);
    // Pipe data do not enter.
    f.da = 0.5;
    f.T = 2;
    f.sR = 0;
    double q2 = EmptyReal;
    ASSERT_EQ(FluxD(q2, f), 0);
    EXPECT_EQ(q2, q);
    f.RlB = 0.2;
    EXPECT_EQ(FluxD(q2, f), 3);
}

TEST(FloorCalc, ConductionFactorOverKWL)
{
    struct Case { const char* name; double KWL, da, T; int32_t code; double expected; };
    const Case cases[] = {
        {"low table grid point", 0.1, 0.016, 0.15, 0, 0.58},
        {"low table at K 0", 0, 0.016, 0.15, 0, 0.415},
        {"middle table from 0.5", 0.5, 0.016, 0.15, 0, 0.924},
        {"middle table at 1", 1, 0.03, 0.3, 0, 1},  // the middle table does not look at d_a
        // Just above 1 the formula takes over where the middle table ends.
        {"formula at 1", 1.0000001, 0.016, 0.15, 0, 1},
        {"negative", -0.1, 0.016, 0.15, 9, EmptyReal},
        {"thin pipe in the low table", 0.2, 0.012, 0.15, 7, EmptyReal},
        {"thick pipe in the low table", 0.2, 0.025, 0.15, 8, EmptyReal},
        {"thick pipe above 1", 1.2, 0.025, 0.15, 8, EmptyReal},
        {"spacing", 0.7, 0.016, 0.5, 4, EmptyReal},
    };
    for (const auto& c : cases) {
        double a = 0;
        EXPECT_EQ(CalcFactorWL(a, c.KWL, c.da, c.T), c.code) << c.name;
        EXPECT_NEAR(a, c.expected, 1e-6) << c.name;
    }
    // Above 1 the factor rises from 1 towards its value for an infinite K_WL.
    double inf = 0, a12 = 0, a16 = 0;
    ASSERT_EQ(CalcFactorAWLInf_B(inf, 0.15), 0);
    EXPECT_NEAR(inf, 1.04, 1e-12);
    ASSERT_EQ(CalcFactorWL(a12, 1.2, 0.016, 0.15), 0);
    ASSERT_EQ(CalcFactorWL(a16, 1.6, 0.016, 0.15), 0);
    EXPECT_NEAR(a12, 1.04 - 0.625 * std::pow(0.04 / 0.625, 1.2), 1e-9);
    EXPECT_LT(1, a12);
    EXPECT_LT(a12, a16);
    EXPECT_LT(a16, inf);
    // The limit curve of type B ends at 1.5.
    double BG = 0;
    EXPECT_EQ(CalcLimitBG_B(BG, 1.6, 0.15), 9);
    EXPECT_EQ(CalcLimitBG_B(BG, 1, 0.15), 0);
    EXPECT_NEAR(BG, 89, 1e-9);
}

TEST(FloorCalc, ConductionFactorOverElementWidth)
{
    // Screed of 0.045 m at 1.2 over a 0.1 spacing (b_u 1): K_WL0 = 0.432; with the element 0.6.
    const double T = 0.1, su = 0.045, LambdaE = 1.2, bu = 1, da = 0.016;
    const double K0 = CalcKWL(0, 0, bu, su, LambdaE);
    const double K = CalcKWL(0.0005, 25.6, bu, su, LambdaE);
    ASSERT_NEAR(K0, 0.432, 1e-12);
    ASSERT_NEAR(K, 0.5344, 1e-12);
    double full = 0, none = 0, a = 0;
    ASSERT_EQ(CalcFactorWL(full, K, da, T), 0);
    ASSERT_EQ(CalcFactorWL(none, K0, da, T), 0);
    ASSERT_EQ(CalcConductionFactorWL(a, K, da, T, 0, 0, bu, su, LambdaE), 0);
    EXPECT_NEAR(a, none, 1e-12);
    ASSERT_EQ(CalcConductionFactorWL(a, K, da, T, T, 0, bu, su, LambdaE), 0);
    EXPECT_NEAR(a, full, 1e-12);
    ASSERT_EQ(CalcConductionFactorWL(a, K, da, T, T / 2, 0, bu, su, LambdaE), 0);
    EXPECT_GT(a, none);
    EXPECT_LT(a, full);
    EXPECT_EQ(CalcConductionFactorWL(a, K, da, T, T + 0.001, 0, bu, su, LambdaE), 10);
    EXPECT_EQ(a, EmptyReal);
    EXPECT_EQ(CalcConductionFactorWL(a, K, da, T, -0.001, 0, bu, su, LambdaE), 10);
}

TEST(FloorCalc, EffectiveScreedConductivity)
{
    struct Case { double LambdaE, LambdaW, Psi; int32_t code; double expected; };
    const Case cases[] = {
        {1.2, 1.0, 0, 0, 1.2}, {1.2, 0.2, 0.1, 0, 1.1}, {1.2, 0.2, 0.16, 24, EmptyReal},
        {1.2, -0.1, 0.1, 25, EmptyReal}, {1.2, 0.2, -0.01, 24, EmptyReal},
    };
    for (const auto& c : cases) {
        double out = 0;
        EXPECT_EQ(CalcEffectiveLambdaE(out, c.LambdaE, c.LambdaW, c.Psi), c.code) << c.Psi << " " << c.LambdaW;
        EXPECT_NEAR(out, c.expected, 1e-12) << c.Psi << " " << c.LambdaW;
    }
}

TEST(FloorCalc, Texts)
{
    struct Case { int32_t code; const char* text; };
    const Case cases[] = {
        {0, "Obliczenia zakończone sukcesem."},
        {7, "Zbyt mała średnica rury grzjenej."},
        {23, "Wartość TFmax musi być większa od Ti."},
        {24, "Udział objętościowy \"Noppen\"??? spoza dopuszczalnego zakresu."},
        {25, "Wartość LambdaW spoza dopuszczalnego zakresu."},
        {26, "Błąd nieznany."},
        {-1, "Błąd nieznany."},
    };
    for (const auto& c : cases) EXPECT_EQ(FloorCalcErrorText(c.code), c.text) << c.code;
}

TEST(FloorCalc, CoveringIterationOfTypeBStopsAfterTenRounds)
{
    struct Case { const char* name; double RlB, da, sR, LambdaR; int32_t rounds; double aB, B; };
    const Case cases[] = {
        // The reference wall keeps B at 6.5: the first round changes nothing.
        {"reference pipe", 0.15, 0.017, 0.002, 0.35, 1, 0.345522, 6.5},
        {"thick wall", 0.15, 0.02, 0.0095, 0.35, 6, 0.744910, 1.175124},
        // A thin pipe with a wall far better than the reference swings a_B up and down; the
        // tenth round's values stand.
        {"swinging", 0.05, 0.01, 0.0001, 300, 10, 0.443869, 12.898446},
    };
    for (const auto& c : cases) {
        double aB = 0, B = 0;
        int32_t rounds = -1;
        EXPECT_EQ(CalcCoveringIterationB(aB, B, rounds, c.RlB, 0.45, 1.5, 1, 1, 1, c.da, c.sR, c.LambdaR, 0, 0), 0)
            << c.name;
        EXPECT_EQ(rounds, c.rounds) << c.name;
        EXPECT_NEAR(aB, c.aB, 1e-5) << c.name;
        EXPECT_NEAR(B, c.B, 1e-5) << c.name;
    }
}

TEST(FloorCalc, HeatFluxOfTypeB)
{
    // Screed 0.045 m of 1.2 over pipes 16 x 2 at 0.15, elements 0.1 m wide, 0.5 mm of 200.
    const double Tv = 55, Tr = 45, Ti = 20, RlB = 0.1, LambdaE = 1.2, T = 0.15, su = 0.045, da = 0.016;
    double q = EmptyReal;
    ASSERT_EQ(CalcHeatFluxB(q, Tv, Tr, Ti, RlB, LambdaE, T, su, da, 0.1, 0.0005, 200, 0.002, 0.35, 0, 0), 0);
    EXPECT_GT(q, 40);
    EXPECT_LT(q, 120);
    // Wider elements conduct more.
    double qNarrow = EmptyReal;
    ASSERT_EQ(CalcHeatFluxB(qNarrow, Tv, Tr, Ti, RlB, LambdaE, T, su, da, 0.02, 0.0005, 200, 0.002, 0.35, 0, 0), 0);
    EXPECT_LT(qNarrow, q);
    // An element wider than the spacing; a screed ratio out of range.
    double kept = 7;
    EXPECT_EQ(CalcHeatFluxB(kept, Tv, Tr, Ti, RlB, LambdaE, T, su, da, 0.2, 0.0005, 200, 0.002, 0.35, 0, 0), 10);
    EXPECT_EQ(CalcHeatFluxB(kept, Tv, Tr, Ti, RlB, LambdaE, T, 0.2, da, 0.1, 0.0005, 200, 0.002, 0.35, 0, 0), 6);
    EXPECT_EQ(kept, 7);
    double qG = 0;
    EXPECT_EQ(CalcLimitHeatFluxB(qG, su, LambdaE, 0.0005, 200, 0.1, da, T, 29, 20, 29.72), 0);
    EXPECT_GT(qG, 0);
}
