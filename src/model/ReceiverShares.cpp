/*
 * Does the arithmetic for receiver heat figures so that an empty, NaN or infinite input gives an
 * empty result instead of spreading through later sums. ReceiverJoinRoom supplies the room's side
 * of these figures and links the receiver and its room both ways.
 */
#include "model/ReceiverShares.h"

#include <cmath>

#include "foundation/EmptyValues.h"
#include "model/DOgol.h"
#include "model/HvVectPicture.h"
#include "model/Odbior.h"
#include "model/WOgol.h"
#include "model/WPom.h"
#include "model/Wyniki.h"

namespace {

// The share of the gains the general data take when they give none.
constexpr double RecvDefaultGainsPercent = 30;
// An output this small is no output.
constexpr double RecvLeastOutput = 0.00001;

bool RecvEmpty(double v) { return v == EmptyReal || !std::isfinite(v); }

} // namespace

double ReceiverDifference(double a, double b) { return RecvEmpty(a) || RecvEmpty(b) ? EmptyReal : a - b; }

double ReceiverQuotient(double a, double b)
{
    return RecvEmpty(a) || RecvEmpty(b) || b == 0 ? EmptyReal : a / b;
}

double ReceiverShareOf(double percent, double value)
{
    return RecvEmpty(percent) || RecvEmpty(value) ? EmptyReal : percent * value / 100;
}

double ReceiverLesser(double a, double b)
{
    if (RecvEmpty(a)) return RecvEmpty(b) ? EmptyReal : b;
    if (RecvEmpty(b)) return a;
    return a < b ? a : b;
}

double ReceiverOutputShare(double output, double gains)
{
    // With 900 W of output and 100 W of gains the share is 900 / 1000 = 0.9. Gains that exactly
    // cancel the output make the divisor 0, which ReceiverQuotient turns into an empty figure.
    if (RecvEmpty(output) || RecvEmpty(gains) || output <= RecvLeastOutput) return EmptyReal;
    return ReceiverQuotient(output, gains + output);
}

int16_t ReceiverSmallInt(double value)
{
    // The range is checked before the cast, which is undefined for values that do not fit. The
    // cast drops the fraction, so 12.9 gives 12.
    if (RecvEmpty(value) || value < -32767 || value > 32767) return EmptySmallInt;
    return static_cast<int16_t>(value);
}

bool ReceiverJoinRoom(TOdbiornik& receiver, TWyniki& results, TRoomHeat& heat)
{
    TPom* room = results.Picture ? results.Picture->FindRoom(receiver.RoomName) : nullptr;
    if (!room) return false;
    receiver.Room = room;
    room->AddReceiver(&receiver);
    // Unknown own gains count as 0, but an unknown heat loss leaves Required empty. A loss of 1200
    // with own gains of 200 requires 1000.
    const double own = room->HeatGains == EmptyInt ? 0 : room->HeatGains;
    heat.Required = room->HeatLoss == EmptyInt ? EmptyReal : room->HeatLoss - own;
    const auto* resultRoom = dynamic_cast<const TWPom*>(room);
    // Only a TWPom carries QGains, so a room of another type leaves Usable empty.
    heat.Usable = resultRoom && resultRoom->QGains != EmptyInt ? resultRoom->QGains - own : EmptyReal;
    const int16_t percent = results.General ? results.General->GainsShare : TDOgol::EmptyInt16;
    heat.GainsPercent = percent == TDOgol::EmptyInt16 ? RecvDefaultGainsPercent : percent;
    return true;
}
