#pragma once
// Heat flux density of an underfloor heating surface after EN 1264-2: systems of type A and C
// (pipes in the screed), type B (pipes below the screed with heat-conducting elements) and D
// (surface elements), their limit heat flux, and the mean excess temperature of the water.
//
// Every routine returns a result code (0 success, see FloorCalcErrorText) and delivers its
// value through the first parameter. Checks run in a fixed order; the first failing one decides
// the code. The factor and limit routines write the empty real on failure; the three heat-flux
// routines leave their output as it was. Lengths in metres, temperatures in degrees Celsius.
#include <cstdint>
#include <string>

// Logarithmic mean excess temperature of the water over the room.
int32_t CalcDeltaTheta(double& DeltaTheta, double Tv, double Tr, double Ti);

// Factors of types A and C.
int32_t CalcFactorAB_AC(double& aB, double RlB, double LambdaE);
int32_t CalcFactorAT_AC(double& aT, double RlB);
int32_t CalcExponentMT_AC(double& mT, double T);
int32_t CalcFactorAUe_AC(double& aUe, double RlB, double T);
int32_t CalcExponentMUe_AC(double& mUe, double su);
int32_t CalcFactorAD_AC(double& aD, double RlB, double T);
int32_t CalcExponentMD_AC(double& mD, double da);
// Limit curve of types A and C; a negative exponent from the spline is taken as 0.
int32_t CalcLimitBG_AC(double& BG, double su, double LambdaE, double T);
int32_t CalcLimitNG_AC(double& nG, double su, double LambdaE, double T);

// Factors of type B (a_U also of type D).
int32_t CalcFactorAT_B(double& aT, double su, double LambdaE);
int32_t CalcExponentMT_B(double& mT, double T);
int32_t CalcFactorAU_BD(double& aU, double su, double LambdaE);
int32_t CalcFactorBU_B(double& bu, double T);
double CalcKWL(double sWL, double LambdaWL, double bu, double su, double LambdaE);
int32_t CalcFactorAK_B(double& aK, double T);
int32_t CalcFactorAWLInf_B(double& aWLInf, double T);
// a_WL of the heat-conducting element for K_WL, d_a and T.
int32_t CalcFactorWL(double& aWL, double KWL, double da, double T);
// a_WL corrected for the element width L (0 .. T).
int32_t CalcConductionFactorWL(double& aWL, double KWL, double da, double T, double L, double LambdaWL, double bu,
                               double su, double LambdaE);
int32_t CalcLimitBG_B(double& BG, double KWL, double T);
int32_t CalcLimitNG_B(double& nG, double KWL, double T);

// The pipe factor B for the product P of the other factors; B0 is 6.7 for types A and C and 6.5
// for type B. A sheath counts when dM exceeds da.
int32_t CalcPipeFactorB(double& B, double P, double T, double da, double sR, double LambdaR, double dM,
                        double LambdaM, double B0);
// The covering iteration of type B: at most 10 rounds; Rounds tells how many ran.
int32_t CalcCoveringIterationB(double& aB, double& B, int32_t& Rounds, double RlB, double T, double aTmT, double aU,
                               double aWL, double aK, double da, double sR, double LambdaR, double dM,
                               double LambdaM);

int32_t CalcHeatFluxAC(double& q, double Tv, double Tr, double Ti, double RlB, double LambdaE, double T, double su,
                       double da, double sR, double LambdaR, double dM, double LambdaM);
int32_t CalcHeatFluxB(double& q, double Tv, double Tr, double Ti, double RlB, double LambdaE, double T, double su,
                      double da, double L, double sWL, double LambdaWL, double sR, double LambdaR, double dM,
                      double LambdaM);
// Only Tv, Tr, Ti, RlB, LambdaE and su are used.
int32_t CalcHeatFluxD(double& q, double Tv, double Tr, double Ti, double RlB, double LambdaE, double T, double su,
                      double da, double sR, double LambdaR, double dM, double LambdaM);

// Screed conductivity with a volume share Psi of studs of conductivity LambdaW.
int32_t CalcEffectiveLambdaE(double& LambdaEEff, double LambdaE, double LambdaW, double Psi);
int32_t CalcLimitFactorPhi(double& Phi, double TFmax, double Ti);
int32_t CalcLimitHeatFluxAC(double& qG, double su, double LambdaE, double T, double TFmax, double Ti,
                            double DeltaTheta);
int32_t CalcLimitHeatFluxB(double& qG, double su, double LambdaE, double sWL, double LambdaWL, double L, double da,
                           double T, double TFmax, double Ti, double DeltaTheta);
int32_t CalcLimitHeatFluxD(double& qG, double TFmax, double Ti, double DeltaTheta);

// The message of a result code; an unknown code gives the text of an unknown error.
std::string FloorCalcErrorText(int32_t Code);
