/*
 * Computes the heat output of an underfloor radiator construction from its layers, pipe and
 * temperatures. CalcUFRadiator checks the inputs and picks the method: CalcMethod 0 sums the layer
 * resistances for CalcUFTrapezium, other values go to CalcEN1264. The trapezium method repeats its
 * estimate of fluxes, surface temperatures and alphas until the fluxes settle, while the other
 * calls the FloorCalc functions in turn. The output is reset before the checks, so a refused input
 * leaves it at its defaults. EmptyReal marks a value that is not set.
 */
#include <cmath>
#include <numbers>

#include "catalogs/CatUFRadiators.h"
#include "catalogs/FloorCalc.h"
#include "foundation/MsgBox.h"

// Without a floor temperature the fixed 11.63 starts the iteration. Afterwards the value follows
// the excess over the room: 29 over 20 gives 8.92 * 9^0.1, about 11.1. A floor colder than TiTop
// gives NaN, which AllFinite catches in CalcUFTrapezium.
double UFFloorAlpha(double tFloor, double TiTop)
{
    if (tFloor == EmptyReal) return 11.63;
    return 8.92 * std::pow(tFloor - TiTop, 0.1);
}

// Only Location 0 depends on the temperatures: a ceiling 5 degrees above a TiBottom of 20 gives
// about 7.26. An unlisted Location gives 0, which makes tCeiling NaN in CalcUFTrapezium and ends
// it before a round is finished.
double UFCeilingAlpha(int32_t Location, double tCeiling, double TiBottom)
{
    switch (Location) {
    case 0: {
        if (tCeiling == EmptyReal) return 8.32;
        const double d = tCeiling - TiBottom;
        return 1.163 * std::pow(d, 0.333) + 0.025 * d + 0.055 * TiBottom + 4.05;
    }
    case 1: return 25;
    case 2: return 4;
    default: return 0;
    }
}

namespace {

// Conduction resistance from the share `arc` of the pipe circumference through a layer of
// equivalent thickness s.
double ConductionResistance(double B, double arc, double s, double Lambda1)
{
    // The second logarithm below is the inverse hyperbolic sine of t. B 0.2, arc 0.03, s 0.05 and
    // Lambda1 1 give t = 1.7 and a result of about 0.73; arc equal to B gives 0 / 0, a NaN.
    const double t = (B - arc) / (2 * s);
    return std::log(B / arc) / (2 * Lambda1 * std::log(t + std::sqrt(t * t + 1)));
}

bool AllFinite(const TUFHeatOutput& o)
{
    for (const double v : {o.qTop, o.qBottom, o.alphaTop, o.alphaBottom, o.tFloor, o.tCeiling})
        if (!std::isfinite(v)) return false;
    return true;
}

constexpr int32_t MaxRounds = 100;

}  // namespace

int32_t CalcUFTrapezium(TUFHeatOutput& Out, double RTop, double RBottom, double Lambda1, int32_t Location, double da,
                        double di, double LambdaP, double Ts, double dT, double TiTop, double TiBottom, double B)
{
    Out = TUFHeatOutput();
    // The tests are negated so that NaN is refused along with zero and negative resistances.
    if (!(RTop > 0) || !(RBottom > 0)) return 0;
    const double pi = std::numbers::pi;
    // Each side is replaced by one layer of conductivity Lambda1 with the same resistance: R 0.1
    // at 1.2 counts as 0.12 thick.
    const double sT = RTop * Lambda1, sB = RBottom * Lambda1;
    const double hT = da / 2 + sT, hB = da / 2 + sB;
    const double rhoT = std::sqrt(hT * hT + B * B / 4), rhoB = std::sqrt(hB * hB + B * B / 4);
    TUFHeatOutput o;
    o.alphaTop = UFFloorAlpha(EmptyReal, TiTop);
    o.alphaBottom = UFCeilingAlpha(Location, EmptyReal, TiBottom);
    // The starting resistances serve every round's first estimate of the split.
    const double startT = (hT + rhoT) / (2 * Lambda1 * B) + 1 / (o.alphaTop * B);
    const double startB = (hB + rhoB) / (2 * Lambda1 * B) + 1 / (o.alphaBottom * B);
    o.qTop = o.qBottom = 0;
    const double mean = Ts - dT / 2;
    double twT = mean, twB = mean;
    TUFHeatOutput last = o;  // the outputs of the last finished round
    int32_t finished = 0;
    while (finished < MaxRounds) {
        const double previousTop = o.qTop, previousBottom = o.qBottom;
        const double dTT = twT - TiTop, dTB = twB - TiBottom;
        // A side less than 0.5 warmer than its room, or a NaN, ends the loop. If a round was
        // finished, its fluxes and temperatures stay and the alphas are emptied.
        if (!(dTT >= 0.5) || !(dTB >= 0.5)) {
            o.alphaTop = o.alphaBottom = EmptyReal;
            break;
        }
        o.qTop = dTT / startT;
        o.qBottom = dTB / startB;
        // The pipe circumference is shared out by the estimated fluxes: 60 up and 20 down give the
        // top side three quarters of it.
        const double m = pi * da * o.qTop / (o.qTop + o.qBottom);
        const double n = pi * da - m;
        const double rT = ConductionResistance(B, m, sT, Lambda1);
        const double rB = ConductionResistance(B, n, sB, Lambda1);
        // The quotient is heat per length of pipe; the last division by B turns it into heat per
        // floor area.
        o.qTop = dTT / (1 / (o.alphaTop * B) + rT) / B;
        o.qBottom = dTB / (1 / (o.alphaBottom * B) + rB) / B;
        o.tFloor = o.qTop / o.alphaTop + TiTop;
        o.tCeiling = Location == 2 ? EmptyReal : o.qBottom / o.alphaBottom + TiBottom;
        o.alphaTop = UFFloorAlpha(o.tFloor, TiTop);
        o.alphaBottom = UFCeilingAlpha(Location, o.tCeiling, TiBottom);
        // The pipe surface is cooler than the mean water temperature by the drop through the wall:
        // qTop 80, B 0.2, LambdaP 0.35 and da / di of 16 / 12 give about 2.1.
        twT = twB = mean - o.qTop * B / (2 * pi * LambdaP) * std::log(da / di);
        if (!AllFinite(o) || !std::isfinite(twT)) {
            // The whole round is dropped, so the results never mix values of two rounds.
            o = last;
            break;
        }
        last = o;
        ++finished;
        if (std::fabs(o.qTop - previousTop) < 0.1 && std::fabs(o.qBottom - previousBottom) < 0.1) break;
    }
    if (Location == 2) o.alphaBottom = EmptyReal;
    // A stop before any round leaves only the two fluxes at 0.
    if (finished == 0) o.alphaTop = o.alphaBottom = o.tFloor = o.tCeiling = EmptyReal;
    Out = o;
    return finished;
}

double UFLayerResistance(const std::vector<TUFLayerValues>& Layers)
{
    double sum = 0;
    bool any = false;
    for (const TUFLayerValues& l : Layers)
        if (l.R != EmptyReal) {
            sum += l.R;
            any = true;
        }
    // EmptyReal keeps "no layer has a resistance" apart from a real sum of 0; CalcUFRadiator stops
    // on it.
    return any ? sum : EmptyReal;
}

namespace {

// The conductivity the pipes lie in: the last top layer whose material resolves, whose thickness
// is set and which has a conductivity of its own.
bool EmbeddingLambda(const std::vector<TUFLayerValues>& Top, double& Lambda1)
{
    for (auto l = Top.rbegin(); l != Top.rend(); ++l) {
        if (l->Kind == TUFLayerValues::Unresolved || l->D == EmptyReal) continue;
        if (l->Kind == TUFLayerValues::LambdaMaterial) {
            Lambda1 = l->Lambda;
            return true;
        }
        if (l->Kind == TUFLayerValues::ResistanceMaterial) {
            Lambda1 = l->Lambdacor;
            return true;
        }
    }
    return false;
}

constexpr double FloorLimit = 29;

void CalcEN1264(const TUFConstructionValues& C, double da, double di, double& qTop, double Ts, double dT,
                double TiTop, double B)
{
    // Covering above the screed, then the screed; the thickest screed layer gives its conductivity.
    double RlB = 0, screed = 0, thickest = -1, LambdaE = 0;
    bool inScreed = false;
    for (const TUFLayerValues& l : C.Top) {
        if (l.R == EmptyReal) continue;
        // The first layer of 0.6 or more starts the screed, and from there on lower ones count as
        // screed too: 0.2, 1.4, 0.5 puts only the first into RlB.
        if (l.Lambda < 0.6 && !inScreed) {
            RlB += l.R;
            continue;
        }
        screed += l.R;
        inScreed = true;
        if (l.D >= thickest) {
            thickest = l.D;
            LambdaE = l.Lambda;
        }
    }
    // The screed thickness as if it were all of the thickest layer's material: a summed resistance
    // of 0.0625 at 1.2 gives 0.075.
    const double su = screed * LambdaE;
    const double T = B, sR = (da - di) / 2, LambdaR = C.LambdaP;
    const double dM = da, LambdaM = C.LambdaP;  // no sheath
    const double Tr = Ts - dT;
    double value = 0;
    int32_t code = CalcDeltaTheta(value, Ts, Tr, TiTop);
    if (code == 0) code = CalcLimitFactorPhi(value, FloorLimit, TiTop);
    if (code == 0) code = CalcEffectiveLambdaE(LambdaE, LambdaE, 1.0, 0.0);
    // The limit heat flux is only a check here; its value is not kept. It is handed the drop dT
    // as its excess temperature, which does not change whether it fails.
    switch (C.ENRadiatorType) {
    case 0:
    case 2:
        if (code == 0) code = CalcHeatFluxAC(qTop, Ts, Tr, TiTop, RlB, LambdaE, T, su, da, sR, LambdaR, dM, LambdaM);
        if (code == 0) code = CalcLimitHeatFluxAC(value, su, LambdaE, T, FloorLimit, TiTop, dT);
        if (code != 0) ShowMessageBoxExt(FloorCalcErrorText(code), MessageTitles[mtError], mbsOk | mbiError);
        break;
    case 1:
        if (code == 0)
            code = CalcHeatFluxB(qTop, Ts, Tr, TiTop, RlB, LambdaE, T, su, da, C.ENL, C.ENSWL, C.ENLambdaWL, sR,
                                 LambdaR, dM, LambdaM);
        if (code == 0)
            CalcLimitHeatFluxB(value, su, LambdaE, C.ENSWL, C.ENLambdaWL, C.ENL, da, T, FloorLimit, TiTop, dT);
        break;
    case 3:
        code = CalcHeatFluxD(qTop, Ts, Tr, TiTop, RlB, LambdaE, T, su, da, sR, LambdaR, dM, LambdaM);
        if (code == 0) CalcLimitHeatFluxD(value, FloorLimit, TiTop, dT);
        break;
    default: break;
    }
}

bool IsSet(double v) { return v != EmptyReal; }

}  // namespace

void CalcUFRadiator(const TUFConstructionValues& C, uint8_t DnIndex, TUFHeatOutput& Out, double Ts, double dT,
                    double TiTop, double TiBottom, double B)
{
    Out = TUFHeatOutput();
    double Lambda1 = 0;
    if (!C.PipeFound || !EmbeddingLambda(C.Top, Lambda1)) return;
    if (C.Location == EmptyInt || C.Location < 0) return;
    if (DnIndex >= C.Dout.size() || DnIndex >= C.Dins.size()) return;
    if (!IsSet(Ts) || !IsSet(dT) || !IsSet(TiTop) || !IsSet(TiBottom) || !IsSet(B) || !(B >= 0.01)) return;
    const double da = C.Dout[DnIndex], di = C.Dins[DnIndex];
    if (C.CalcMethod == 0) {
        const double RTop = UFLayerResistance(C.Top), RBottom = UFLayerResistance(C.Bottom);
        if (!IsSet(RTop) || !IsSet(RBottom)) return;
        CalcUFTrapezium(Out, RTop, RBottom, Lambda1, C.Location, da, di, C.LambdaP, Ts, dT, TiTop, TiBottom, B);
    } else {
        // This method fills in qTop alone; the other outputs keep their reset values.
        CalcEN1264(C, da, di, Out.qTop, Ts, dT, TiTop, B);
    }
}
