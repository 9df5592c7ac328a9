#pragma once
// The number of flats drawing hot water at the same time, for the flat-station loads.
#include <cstdint>

// The design number of flats drawing hot water at once among n flats, for the flat-station
// system and simultaneity variant of the project. Systems 3 and 17 follow the curves the
// flat-station data attach; without a curve their linear share applies for every n.
double SimultaneityFactor(int32_t n, int32_t system, int32_t variant);
