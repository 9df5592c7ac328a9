#pragma once
// Properties of the heat carrier and the run-wide values of the hydraulic calculation that the
// catalog formulas read. Arguments are taken as 6-byte reals, as the stored values are.
#include <cstdint>

// The polynomial of the degree whose degree + 1 coefficients are stored highest power first, at
// x; every intermediate is rounded to a 6-byte real.
double EvaluatePolynomial(int degree, const double* coefficients, double x);

// Pure water, t in °C: density kg/m³, kinematic viscosity m²/s, specific heat J/(kg·K).
double WaterDensity(double t);
double WaterViscosity(double t);
double WaterSpecificHeat(double t);

// The active carrier's properties (water until a carrier is chosen).
double HeatCarrierDensity(double t);
double HeatCarrierViscosity(double t);
double HeatCarrierSpecificHeat(double t);

// The carrier of the next check or run: 0 water, 1 ethylene glycol, 2 propylene glycol, with its
// concentration in percent (0 or less, or an unknown kind, behaves as water). Glycol properties are
// interpolated between the two table concentrations around it; above 60 % the 60 % row stands.
void SetHeatCarrier(uint8_t kind, double concentration);
uint8_t HeatCarrierKind();
// Changes with every SetHeatCarrier: a value worked out from the carrier's properties and kept
// with this number is the carrier's still while the number is the same.
extern uint32_t HeatCarrierGeneration;
inline uint32_t HeatCarrierChangeCount() { return HeatCarrierGeneration; }
// The freezing point (°C) of the active carrier at the concentration; 0 for water.
double HeatCarrierFreezingPoint(double concentration);

// The installation's mean design temperature (°C) of the current run.
extern double CalcMeanTemperature;
// The carrier's specific heat (J/(kg·K)) at that temperature, kept with it by the calculation.
extern double CalcSpecificHeat;
// The carrier's density (kg/m³) at that temperature.
extern double CalcDensity;
// Multiplier of every catalog Kv, set at the start of a run from the carrier's viscosity: the
// water's kinematic viscosity over the carrier's, to the power 0.125. A copy of it, the run's
// unit factor (1) and its flag byte are set with it.
extern double KvFactor;
extern double KvFactorCopy;
extern double CalcUnitFactor;
extern uint8_t CalcFlagByte;
// The general data's least and greatest cooling of the carrier in receivers (K).
extern double CalcMinCooling;
extern double CalcMaxCooling;
// The largest relative change of a receiver's result in the current pass; each receiver
// calculation raises it to |new - old| / old when that is larger.
extern double CalcLargestChange;
// The Kv factor stored with the results being read.
extern double ResultsKvFactor;
// On while the one-pipe bypass sizing sizes its valves.
extern uint8_t BypassSizingSwitch;
// On while a circuit whose flow regulators take up surplus pressure is processed.
extern uint8_t RegulatorSwitch;
// The change of a differential-pressure regulator's set pressure (Pa) that its selection made;
// the sections' preset update reads it.
extern double RegulatorPressureShift;
// The general data's least pressure drop over differential-pressure regulators (Pa), taken over
// at the start of a run; empty while none is given.
extern double MinRegulatorDrop;
// The receivers' temperature setting taken from the general data (10 by default; 7 while a
// one-pipe loop computes its flow), the run's iteration counter, and the preset mark, on while a
// bypass's presets take its required resistance.
extern int32_t ReceiverTemperatureSetting;
extern int32_t CalcIterationCounter;
extern uint8_t PresetMark;
// On while the water-flow analysis in equipment runs.
extern bool FlowAnalysisRunning;
// The presets' surplus factor: what one pascal of a differential-pressure regulator's surplus adds
// to the regulating valves below it (set with the carrier).
extern double PresetSurplusFactor;
