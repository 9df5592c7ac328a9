#pragma once
// The room side of an underfloor radiator: completing a zone from the value the user typed last,
// the bends of the loop, the temperature of the room below and the loop's water flow and
// pressure drop.
#include <cstdint>

#include "foundation/EmptyValues.h"

class TCatPipeItem;

// Which of Qo, F and L the user typed last.
enum TUFEntryMode : uint8_t { uemQo = 0, uemF = 1, uemL = 2 };

// Completes the zone of spacing B and upward flux qTop from the value of Mode; without that value
// or a flux above 0 the two others are emptied.
void CompleteUFZone(uint8_t Mode, double qTop, double B, double& Qo, double& F, double& L);

// Bends of the loop: 2·sqrt(F)/B of the main zone, the same of the border zone when it is used and
// Fb is set, and Lcon/2 + 2 for connections of 0.01 m or more, each rounded.
int32_t UFLoopBends(double F, double B, bool BorderZone, double Fb, double Bb, double Lcon);

// The temperature of the room below a floor by its location: 0 the room above, 1 the outside
// (the project's design temperature, else the common data's, else -20), 2 the ground (the
// common data's, else 8). Any other location keeps Current. Empty arguments count as not set.
double UFRoomBelowTemperature(int32_t Location, double TiTop, double ProjectOutside, double CommonOutside,
                              double CommonGround, double Current);

// Water flow (kg/s) and pressure drop (Pa) of a loop of length Lc with the given bends carrying
// Qoc watts at supply Ts and drop dT, through size DnIndex of the pipe. False when the loop
// cannot be computed: both empty, or only the drop when the pipe gives none.
bool UFLoopHydraulics(const TCatPipeItem& Pipe, uint8_t DnIndex, double Qoc, double Lc, int32_t Bends, double Ts,
                      double dT, double& G, double& dP);

class TCatUFRadiatorItem;

// The calculation data of a room: the main zone and, when used, the border zone, with the
// entry mode of each (TUFEntryMode).
struct TUFRoomData {
    double Ts = EmptyReal, dT = EmptyReal, TiTop = EmptyReal, TiBottom = EmptyReal;
    int32_t Dn = 0;
    double B = EmptyReal, Qo = EmptyReal, F = EmptyReal, L = EmptyReal;
    double Lcon = EmptyReal;
    bool BorderZone = false;
    double Bb = EmptyReal, Qob = EmptyReal, Fb = EmptyReal, Lb = EmptyReal;
    uint8_t Mode = uemQo, ModeB = uemQo;
};

// What the room's calculation gives besides the completed zones of TUFRoomData.
struct TUFRoomResults {
    double qTop = EmptyReal, qBottom = EmptyReal, alphaTop = EmptyReal,
           alphaBottom = EmptyReal, tFloor = EmptyReal, tCeiling = EmptyReal;
    double qTopb = EmptyReal, qBottomb = EmptyReal, tFloorb = EmptyReal,
           tCeilingb = EmptyReal;
    double Fc = EmptyReal, Lc = EmptyReal, Qoc = EmptyReal;
    double G = EmptyReal, dP = EmptyReal;
};

// The room's calculation with the construction: the heat output of the main zone, its
// completion, the border zone likewise, then the totals, the water flow and the pressure drop
// of the loop. Nothing happens when the construction's pipe is not found; a size the pipe lacks
// leaves the outputs empty.
void RecalcUFRoom(TCatUFRadiatorItem& Item, TUFRoomData& Data, TUFRoomResults& Res);
