#pragma once
// The heat figures that radiators and floor heaters of the results show: arithmetic in which an
// empty value (or a division by nothing) gives an empty figure, and the receiver's room with the
// heat it asks of its receivers.
#include <cstdint>

class TOdbiornik;
class TWyniki;

// a − b; empty when either is.
double ReceiverDifference(double a, double b);
// a / b; empty when either is empty or b is 0.
double ReceiverQuotient(double a, double b);
// percent % of value; empty when either is.
double ReceiverShareOf(double percent, double value);
// The smaller of the two; an empty one is left out.
double ReceiverLesser(double a, double b);
// The receiver's part of the heat of the room: output / (gains + output); empty for an output
// of 0.00001 W or less, or when either is empty.
double ReceiverOutputShare(double output, double gains);
// The value as a 16-bit integer; the empty 16-bit integer for an empty value.
int16_t ReceiverSmallInt(double value);

// W of a room: its heat loss less its own gains (Qo − Qn), the gains the results found less
// its own (Qdop − Qn), and the per cent of the gains the general data let radiators count.
struct TRoomHeat {
    double Required;
    double Usable;
    double GainsPercent;
};
// Finds the receiver's room on the results' picture by its symbol; the receiver joins the
// room's receivers and the room's figures are given. False, and nothing joined, when no room
// has the symbol.
bool ReceiverJoinRoom(TOdbiornik& receiver, TWyniki& results, TRoomHeat& heat);
