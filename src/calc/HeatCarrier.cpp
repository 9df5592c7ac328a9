/*
 * Evaluates water properties as polynomials in temperature, with separate fits up to and above 20,
 * and holds values shared across the calculation. SetHeatCarrier has to run before
 * HeatCarrierFreezingPoint, which picks its coefficients by the stored kind.
 */
#include "calc/HeatCarrier.h"

double CalcMeanTemperature = 0.0;
double CalcSpecificHeat = 4212.0;
double CalcDensity = 1000.0;
double KvFactor = 1.0;
double KvFactorCopy = 1.0;
double CalcUnitFactor = 1.0;
uint8_t CalcFlagByte = 0;
double CalcMinCooling = 0;
double CalcMaxCooling = 0;
double CalcLargestChange = 0;
double ResultsKvFactor = 1.0;
uint8_t BypassSizingSwitch = 0;
uint8_t RegulatorSwitch = 0;
double RegulatorPressureShift = 0.0;
double MinRegulatorDrop = -1e17;
int32_t ReceiverTemperatureSetting = 10;
int32_t CalcIterationCounter = 0;
uint8_t PresetMark = 0;
bool FlowAnalysisRunning = false;
double PresetSurplusFactor = 1.0;

double WaterDensity(double t)
{
    // Exactly 20 belongs to this fit: 999.9 + 0.9 - 2.6 = 998.2.
    if (t <= 20) return 999.9 + 0.045 * t - 0.0065 * t * t;
    return 1003.4 - 0.1796 * t - 0.0027 * t * t;
}

double WaterViscosity(double t)
{
    // Kinematic viscosity in m²/s; at 20 this gives about 1.006e-6.
    if (t <= 20) return 1.789e-6 - 5.745e-8 * t + 9.15e-10 * t * t;
    return 1.46467e-6 - 2.7929e-8 * t + 2.3039e-10 * t * t - 6.78e-13 * t * t * t;
}

double WaterSpecificHeat(double t)
{
    if (t <= 20) return 4212 - 2.75 * t + 0.065 * t * t;
    return 4190.2 - 0.7983 * t + 0.0107 * t * t;
}

double HeatCarrierDensity(double t) { return WaterDensity(t); }

double HeatCarrierViscosity(double t) { return WaterViscosity(t); }

double HeatCarrierSpecificHeat(double t) { return WaterSpecificHeat(t); }

namespace {
uint8_t HeatCarrierActiveKind = 0;
double HeatCarrierActiveConcentration = 0;
}  // namespace

void SetHeatCarrier(uint8_t kind, double concentration)
{
    // A glycol kind without a positive concentration counts as water, kind 0.
    const bool glycol = (kind == 1 || kind == 2) && concentration > 0;
    // Keeps the stored kind within 0 to 2, which the freezing table's row index relies on.
    HeatCarrierActiveKind = glycol ? kind : 0;
    HeatCarrierActiveConcentration = glycol ? concentration : 0;
}

uint8_t HeatCarrierKind() { return HeatCarrierActiveKind; }

double HeatCarrierFreezingPoint(double c)
{
    // Coefficients from the highest power down.
    static constexpr double freezing[2][4] = {{-0.0001004, -0.0026851, -0.3567856, 0.1237065},
                                              {-0.0001849, 0.0029006, -0.3582284, 0.0470509}};
    // Water has no row; kind - 1 would index before the table.
    if (HeatCarrierActiveKind == 0) return 0.0;
    const double* a = freezing[HeatCarrierActiveKind - 1];
    // Horner's scheme: kind 1 with c = 30 gives about -15.7.
    return ((a[0] * c + a[1]) * c + a[2]) * c + a[3];
}
