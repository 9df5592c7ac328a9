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
