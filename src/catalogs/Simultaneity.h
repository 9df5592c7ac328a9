#pragma once
// The number of flats drawing hot water at the same time, for the flat-station loads.
#include <cstdint>

class TFlatStationTables;

// The design number of flats drawing hot water at once among n flats, for the flat-station
// system and simultaneity variant of the project. Systems 3 and 17 follow the curves that the
// flat-station catalog attached to the variants; every other system, and these two while their
// curve is missing, take the number from the table of classes.
double SimultaneityFactor(int32_t n, int32_t system, int32_t variant, const TFlatStationTables& catalog);
// The same with the program's flat-station catalog.
double SimultaneityFactor(int32_t n, int32_t system, int32_t variant);

// The variant whose curve gives the number for the system: variant 3 for system 3, the chosen
// one for system 17 (an unknown one is variant 1); -1 for the systems of the classes.
int32_t SimultaneityCurveVariant(int32_t system, int32_t variant);
// Names the curve that the system and variant need and the curve catalog lacks, once per call,
// and answers false; the classes stand in for that curve. Quiet and true otherwise.
bool CheckSimultaneityCurve(int32_t system, int32_t variant, const TFlatStationTables& catalog);
bool CheckSimultaneityCurve(int32_t system, int32_t variant);
