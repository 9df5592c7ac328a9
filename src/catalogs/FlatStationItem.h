#pragma once
// A flat station's heat-exchanger characteristic: the primary flow over the hot-water draw-off for
// measured temperature combinations (the station item is in catalogs/EquipmentItems.h).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/EmptyValues.h"

// One measured characteristic: the primary flow (l/h) as a polynomial of the draw-off (l/min)
// at a cold-water, hot-water and supply temperature (°C).
struct THeatExchangerCharItem {
    double TCW = EmptyReal;
    double THW = EmptyReal;
    double TS = EmptyReal;
    std::array<double, 7> A{EmptyReal, EmptyReal, EmptyReal, EmptyReal, EmptyReal, EmptyReal, EmptyReal};
    // An empty coefficient counts as 0.
    double PrimaryFlow(double x) const;
    // The temperatures without decimals: supply "/??  " hot water "/" cold water.
    std::string HvParamsStr() const;
};

// Sorts the characteristics by cold-water, hot-water and supply temperature, keeping the order of
// equal ones, as packing the station item does; new ones are appended unsorted until then.
void PackCharacteristic(std::vector<THeatExchangerCharItem>& items);
