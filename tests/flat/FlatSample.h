#pragma once
// The sample flat kept with the tests: five rooms, each heated by one panel radiator of the
// starter catalog with a thermostatic valve and a lockshield, fed from a wall boiler with its pump
// through copper supply and return pipes in a two-pipe layout.
#include <array>
#include <cstdint>
#include <string>

class TDane;

struct TFlatSampleRoom {
    const char* Symbol;
    const char* Name;
    int16_t Temperature;  // °C
    int32_t HeatLoss;     // W
};

// The rooms, in the order the radiators hang along the mains from the boiler.
inline constexpr std::array<TFlatSampleRoom, 5> FlatSampleRooms{{
    {"1", "Кухня", 20, 900},
    {"2", "Гостиная", 20, 1800},
    {"3", "Спальня", 20, 1200},
    {"4", "Детская", 22, 1000},
    {"5", "Ванная", 24, 600},
}};

// The design temperatures of the flat (°C) and the radiators' and pipes' catalog symbols.
inline constexpr int16_t FlatSampleSupply = 75;
inline constexpr int16_t FlatSampleDifference = 10;
inline constexpr const char* FlatSamplePipeSeries = "CU";
inline constexpr const char* FlatSampleRadiator = "PL22-600";
inline constexpr const char* FlatSampleThermostaticValve = "TRV-S";
inline constexpr const char* FlatSampleLockshield = "RLS-S";

// The sample's file in the test data.
std::string FlatSampleFile();

// Draws the flat into a new document: general data, pipe type "A", the room zones, the boiler,
// the pump, the pipes, the radiators and their valves.
void BuildFlatSample(TDane& document);
