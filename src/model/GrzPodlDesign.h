#pragma once
// The sums of a floor-heating loop's design, apart from the heater so that each rule can be
// checked on its own figures.
#include <cstdint>

// A loop with a border zone sized for the heat: areas in m2, lengths in m, output in W; Limited
// when the allowed loop length cut it.
struct TFloorBorderDesign {
    double Area = 0;
    double BorderArea = 0;
    double Length = 0;
    double BorderLength = 0;
    double Output = 0;
    bool Limited = false;
};

// The border zone keeps the given share of the total area; correct lets the area shrink to the
// heat and the allowed length cut the loop.
TFloorBorderDesign FloorBorderDesign(double qreq, double fluxUp, double borderFluxUp, double totalArea,
                                     double givenBorderArea, double spacing, double borderSpacing, bool correct,
                                     double allowed);
// The border spacing for a main spacing: whole steps down to 2/3 of it, at least the minimum.
double FloorBorderSpacingFor(double spacing, double step, double minimum);
// Bends of a loop not laid out on a plan: twice the side of a square floor over the mean spacing.
int32_t FloorLoopBends(double area, double borderArea, double spacing, double borderSpacing);
// Pa lost in the bends at the water velocity (m/s).
double FloorLocalLoss(double density, int32_t bends, double velocity);
// The cooling (K) that gives the required heat from the present output, within 0.75 and 1.5
// of the design cooling (10 K when empty).
double FloorRegulationCooling(double drop, double required, double output, double designCooling);
// Highest floor surface temperatures (°C) over the main and the border zone.
void FloorSurfaceLimits(double roomTemperature, double& main, double& border);
// The least resistance below the pipes (m2K/W) that r falls short of; 0 when r is enough.
double FloorRequiredResistance(int16_t location, double roomTemperature, double temperatureBelow, double r);
// Laid-out lengths (m) less what the bends of radius r (m) save against square corners; the
// border length gives up its share.
void FloorBendDeduction(double& length, double& borderLength, int32_t bends, double radius);
