#pragma once
// What the equipment catalogs share: the automatic-choice text, the header's flow ratio range;
// and the flat-station item.
#include <cstdint>
#include "catalogs/FlatStationItem.h"
#include "foundation/EmptyValues.h"

// The text that leaves the size to the program.
inline constexpr const char* PickSizeText = "Подобрать";

// The allowed range of the header's boiler-side to heating-side flow ratio.
constexpr double PrimLowLossHeaderMIncMin = 1.0;
constexpr double PrimLowLossHeaderMIncMax = 2.0;
