#pragma once
// The orders of the sorted result tables: rooms, radiators, floor heaters and floor-heating
// constructions, each by the table's sort key with its own tie-breakers.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "foundation/EmptyValues.h"

class TKatItem;
class TWPom;

// Riser (0xFFFF none) and section number of a result line.
struct TResultItemNumber {
    uint16_t Riser = 0xFFFF;
    int32_t Section = EmptyInt;
};

// Riser first (unsigned, so a line without riser comes last), then the section number by
// magnitude, a supply number before the return number of the same magnitude.
int CompareResultItemNumbers(const TResultItemNumber& a, const TResultItemNumber& b);

// What one line of a table is sorted by, one value per sort key: numbers compare as reals,
// texts under the user's locale.
using TResultSortValue = std::variant<TResultItemNumber, double, std::string>;
using TResultSortKeys = std::vector<TResultSortValue>;

// The values of the key, then of the tie-breaking keys in turn; a key the lines lack compares equal.
int CompareResultSortKeys(int32_t Key, const TResultSortKeys& a, const TResultSortKeys& b,
                          std::initializer_list<int32_t> Ties);

// Symbol, tвн, Qo, Qдоп, Qдеф, Qоп, Aоп.
TResultSortKeys RoomSortKeys(const TWPom& Room);
int CompareRooms(int32_t Key, const TWPom& a, const TWPom& b);
// Radiator lines and floor-heater lines as their result variants give them (item number, room
// symbol, catalog or construction symbol, then the figures in column order): ties go by item
// number, then the catalog or construction symbol, then the room symbol.
int CompareRadiators(int32_t Key, const TResultSortKeys& a, const TResultSortKeys& b);
int CompareFloorHeaters(int32_t Key, const TResultSortKeys& a, const TResultSortKeys& b);
// Key 0 symbol, 1 description; ties by symbol.
int CompareFloorConstructions(int32_t Key, TKatItem& a, TKatItem& b);
