// The room's heat balance in a calculation run: its demand is the heat loss less the gains and
// less the counted share of what pipes give off in it; its receivers share that demand, and the
// final pass compares what they deliver with what the room needs.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/Errors16.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/Layer16.h"
#include "foundation/EmptyValues.h"
#include "foundation/Real48.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/Odbior.h"
#include "model/OdbInny.h"
#include "model/Pom.h"
#include "model/Przew.h"
#include "foundation/CachedCast.h"

namespace {

constexpr int32_t PomBalanceEmptyInt = static_cast<int32_t>(0x80000001u);

// Offsets of the room balance in the general data's summary block.
enum : int {
    PomHeatedOutput = 18, PomUnheatedOutput = 24, PomHeatedPipes = 30, PomUnheatedPipes = 36, PomDesignOutput = 42,
    PomOverheatedRooms = 66, PomUnderheatedRooms = 68, PomOverheatingReceivers = 70, PomUnderheatingReceivers = 72,
    PomRoomSurplus = 74, PomRoomDeficit = 80, PomReceiverSurplus = 86, PomReceiverDeficit = 92
};

// As SetSummary(offset, GetSummary(offset) + value), the value read and written where it lies.
void PomBalanceAdd(TDOgol* general, int offset, double value)
{
    if (!general) return;
    static_assert(PomReceiverDeficit + 6 <= TDOgol::SummarySize);
    uint8_t* at = general->Summary.data() + offset;
    const double sum = Real48ToDouble(at) + value;
    uint64_t real48;
    if (Real48BitsInRange(sum, real48))
        std::memcpy(at, &real48, 6);
    else
        general->SetSummary(offset, sum);
}

void PomBalanceCount(TDOgol* general, int offset)
{
    if (!general) return;
    int16_t n = 0;
    std::memcpy(&n, general->Summary.data() + offset, sizeof n);
    if (n < INT16_MAX) ++n;
    std::memcpy(general->Summary.data() + offset, &n, sizeof n);
}

double PomBalanceLoss(const TPom& room) { return room.HeatLoss == PomBalanceEmptyInt ? 0 : room.HeatLoss; }
double PomBalanceGains(const TPom& room) { return room.HeatGains == PomBalanceEmptyInt ? 0 : room.HeatGains; }

void PomBalancePost(const TPom& room, uint16_t message, uint8_t detail = 0, double v1 = EmptyReal,
                    double v2 = EmptyReal)
{
    TCheckContext context;
    context.Place = room.ErrorElementKind();
    context.ObjectNo = room.FirstElementNumber();
    context.Column = detail;
    Errors16().AddErrorObjectNameValues(context, message, room.Symbol, v1, v2);
}

void PomBalancePostReceiver(const TPom& room, TOdbiornik& r, uint16_t message, uint8_t detail = 0,
                            double v1 = EmptyReal, double v2 = EmptyReal)
{
    TCheckContext context;
    context.Place = static_cast<uint8_t>(r.ErrorElementKind());
    context.ObjectNo = r.ElementNumber();
    context.Section1 = r.GetDesignation();
    context.Column = detail;
    Errors16().AddErrorObjectNameValues(context, message, room.Symbol, v1, v2);
}

} // namespace

void TPom::BeginCalculation()
{
    DeliveredHeat = 0;
    Receivers.clear();
    Pipes.clear();
}

void TPom::AddReceiver(TOdbiornik* receiver)
{
    if (std::find(Receivers.begin(), Receivers.end(), receiver) == Receivers.end()) Receivers.push_back(receiver);
}

void TPom::EndCalculation()
{
    Receivers.clear();
    Pipes.clear();
}

double TPom::PipeHeat() const
{
    double heat = 0;
    // Only pipes register in a room (`CalcRegister`).
    for (TGraphObject16* obj : Pipes) {
        auto* pipe = static_cast<TPrzewod*>(obj);
        if (pipe->ObjectKind != okBypassZZ && pipe->HeatGain != EmptyReal) heat += pipe->HeatGain;
    }
    return heat;
}

double TPom::ReceiversOutput() const
{
    double sum = 0;
    for (TOdbiornik* r : Receivers)
        if (r->OutputDone) sum += r->EmittedHeat();
    return std::nearbyint(sum);
}

double TPom::CountedPipeGains(const TDOgol* general, bool capped) const
{
    return CountedPipeGainsOf(general, PipeHeat(), capped);
}

double TPom::CountedPipeGainsOf(const TDOgol* general, double pipeHeat, bool capped) const
{
    const int use = general ? general->Params.MaxGainsShare : 90;
    const int most = general ? general->GainsShare : 30;
    double g = pipeHeat * use / 100;
    const double loss = PomBalanceLoss(*this);
    if (capped && loss > 0.0001 && g / loss > most / 100.0) g = static_cast<double>(HeatLoss) * most / 100;
    return g;
}

void TPom::CheckData()
{
    if (Symbol.empty()) {
        TCheckContext context;
        context.Place = ErrorElementKind();
        context.ObjectNo = FirstElementNumber();
        Errors16().AddErrorObjectNameValues(context, 59046, std::string(), EmptyReal);
        if (Rectangles.empty()) return;
    }
    if (DesignTemperature == -32768) PomBalancePost(*this, 59047, 1);
    if (HeatLoss == PomBalanceEmptyInt) PomBalancePost(*this, 59049, 2);
    if (HeatGains == PomBalanceEmptyInt) HeatGains = 0;
}

void TPom::CheckShares()
{
    if (Receivers.empty()) return;
    double sum = 0;
    for (TOdbiornik* r : Receivers) sum += r->GetRoomSharePercent();
    if (!(std::fabs(sum - 100) > 0.1)) return;
    PomBalancePost(*this, 59050);
    int n = 0;
    for (TOdbiornik* r : Receivers) PomBalancePostReceiver(*this, *r, 59051, 2, ++n, r->GetRoomSharePercent());
}

void TPom::DistributeDesignOutput(const TDOgol* general)
{
    const double q = PomBalanceLoss(*this) - PomBalanceGains(*this) - CountedPipeGains(general, true);
    DeliveredHeat = ReceiversOutput();
    // The shares of the receivers already worked out: their output is in DeliveredHeat.
    double s = 0;
    for (TOdbiornik* r : Receivers)
        if (r->OutputDone) s += r->GetRoomSharePercent();
    for (TOdbiornik* r : Receivers) {
        if (r->OutputDone) continue;
        const double share = r->GetRoomSharePercent();
        // Each receiver makes up for what those before it delivered above or below their shares.
        const double heat = share * q / 100 - (DeliveredHeat - s * q / 100);
        DeliveredHeat += r->CalculateDesignOutput(heat);
        s += share;
    }
}

void TPom::DistributeActualOutput(const TDOgol* general)
{
    const double q = PomBalanceLoss(*this) - PomBalanceGains(*this) - CountedPipeGains(general, true);
    DeliveredHeat = ReceiversOutput();
    for (TOdbiornik* r : Receivers)
        if (!r->OutputDone) DeliveredHeat += r->CalculateActualOutput(r->GetRoomSharePercent() * q / 100);
}

void TPom::CheckBalance(TDOgol* general)
{
    const int most = general ? general->GainsShare : 30;
    const double loss = PomBalanceLoss(*this);
    const double gains = PomBalanceGains(*this);
    // The pipes' gains do not change while the room is weighed: summed once.
    const double pipeHeat = PipeHeat();
    const double g = CountedPipeGainsOf(general, pipeHeat, false);
    const bool hasReceivers = !Receivers.empty();
    if (hasReceivers && loss > 0.0001 && g / loss > most / 100.0) PomBalancePost(*this, 57020, 0, g, most);

    const double need = loss - g - gains;
    const double net = loss - gains;
    DeliveredHeat = ReceiversOutput();
    double coolest = 1000000, warmest = 0;
    int worked = 0;
    for (TOdbiornik* r : Receivers) {
        if (r->OutputDone) continue;
        const double req = r->GetRoomSharePercent() * need / 100;
        const double out = r->ActualEmittedHeat();
        r->SetRoomHeatDemand(req);
        if (req <= 0 || net <= 0) {
            PomBalancePostReceiver(*this, *r, 59067);
            PomBalanceCount(general, PomOverheatingReceivers);
        } else if ((req - out) / net >= 0.05) {
            PomBalancePostReceiver(*this, *r, 59068, 0, req - out, (req - out) / net * 100);
            PomBalanceCount(general, PomUnderheatingReceivers);
        } else if ((out - req) / net >= 0.1) {
            PomBalancePostReceiver(*this, *r, 57034, 0, out - req, (out - req) / net * 100);
            PomBalanceCount(general, PomOverheatingReceivers);
        }
        if (req > out)
            PomBalanceAdd(general, PomReceiverDeficit, req - out);
        else
            PomBalanceAdd(general, PomReceiverSurplus, out - req);
        DeliveredHeat += out;
        r->OutputDone = 1;
        ++worked;
        if (r->ObjectKind == okRadiator && r->ResultValue == EmptyReal) {
            const double dt = r->InletTemperature() - r->OutletTemperature();
            if (dt != 0) {
                warmest = std::max(warmest, dt);
                coolest = std::min(coolest, dt);
            }
        }
    }

    if (net > 0) {
        PomBalanceAdd(general, PomDesignOutput, net);
        PomBalanceAdd(general, PomHeatedOutput, DeliveredHeat);
        PomBalanceAdd(general, PomHeatedPipes, pipeHeat);
        if (DeliveredHeat - need > 0)
            PomBalanceAdd(general, PomRoomSurplus, DeliveredHeat - need);
        else
            PomBalanceAdd(general, PomRoomDeficit, need - DeliveredHeat);
    } else {
        PomBalanceAdd(general, PomUnheatedOutput, DeliveredHeat);
        PomBalanceAdd(general, PomUnheatedPipes, pipeHeat);
    }

    if (need <= 0) {
        if (hasReceivers) PomBalancePost(*this, 57019);
        if (net > 0 && (DeliveredHeat - need) / net >= 0.1) PomBalanceCount(general, PomOverheatedRooms);
    } else {
        const double d = (need - DeliveredHeat) / net;
        if (d >= 0.05) {
            if (!hasReceivers)
                PomBalancePost(*this, 59054, 0, need - DeliveredHeat, d * 100);
            else if (Receivers.size() > 1)
                PomBalancePost(*this, 59053, 0, need - DeliveredHeat, d * 100);
            PomBalanceCount(general, PomUnderheatedRooms);
        } else if ((DeliveredHeat - need) / net >= 0.1 && hasReceivers) {
            if (Receivers.size() > 1)
                PomBalancePost(*this, 57033, 0, DeliveredHeat - need, (DeliveredHeat - need) / net * 100);
            PomBalanceCount(general, PomOverheatedRooms);
        }
        if (need / loss < 0.6 && DeliveredHeat > 1) {
            PomBalancePost(*this, 57021, 0, (1 - need / loss) * 100);
            PomBalancePost(*this, 57022);
        }
    }
    if (worked > 0 && (warmest - coolest) / ((warmest + coolest) / 2) > 0.35)
        PomBalancePost(*this, 59055, 0, coolest, warmest);
}

// ---------------------------------------------------------------- overlaps of room rectangles

namespace {

// Strictly inside the rectangle spanned by the object's two corners.
bool PomBalanceInside(const TPomObject& r, int32_t px, int32_t py)
{
    const int32_t x1 = std::min(r.X, r.X + r.DX), x2 = std::max(r.X, r.X + r.DX);
    const int32_t y1 = std::min(r.Y, r.Y + r.DY), y2 = std::max(r.Y, r.Y + r.DY);
    return px > x1 && px < x2 && py > y1 && py < y2;
}

int32_t PomBalanceHalf(int32_t v) { return static_cast<int32_t>(std::nearbyint(v / 2.0)); }

} // namespace

bool TPomObject::OverlapsRoom(const TPomObject& other) const
{
    const int32_t h = PomBalanceHalf(DX), v = PomBalanceHalf(DY);
    const int32_t points[9][2] = {{X, Y},         {X + DX, Y + DY}, {X + DX, Y},     {X, Y + DY},    {X + h, Y},
                                  {X + h, Y + DY}, {X + DX, Y + v},  {X, Y + v},      {X + h, Y + v}};
    for (const auto& p : points)
        if (PomBalanceInside(other, p[0], p[1])) return true;
    return PomBalanceInside(*this, other.X + PomBalanceHalf(other.DX), other.Y + PomBalanceHalf(other.DY));
}

TPomObject* TPomObject::FirstAt(TLayer16& rooms, int32_t x, int32_t y, bool withRoom)
{
    // Only a rectangle passes the test: what is found needs no second cast.
    return static_cast<TPomObject*>(TReceiverOverlapGrid::FirstAt(rooms, x, y, [x, y, withRoom](TGraphObject16& obj) {
        auto* rect = CachedCast<TPomObject>(&obj);
        return rect && (rect->Room || !withRoom) && PointInRectOpen(x, y, rect->X, rect->Y, rect->DX, rect->DY);
    }));
}

void TPomObject::CheckOverlap(int32_t index)
{
    EnsureRoom();
    if (!Layer) return;
    // Only rectangles whose boxes reach this one's can overlap it.
    const int64_t x1 = std::min<int64_t>(X, int64_t(X) + DX), x2 = std::max<int64_t>(X, int64_t(X) + DX);
    const int64_t y1 = std::min<int64_t>(Y, int64_t(Y) + DY), y2 = std::max<int64_t>(Y, int64_t(Y) + DY);
    // The test only reads the rectangles: the order they are tried in does not matter.
    const bool overlaps =
        TReceiverOverlapGrid::AnyFromPure(*Layer, index + 1, x1, y1, x2, y2, [this](TGraphObject16& obj) {
            auto* other = CachedCast<TPomObject>(&obj);
            return other && other != this && OverlapsRoom(*other);
        });
    if (!overlaps) return;
    TCheckContext context;
    context.ObjectNo = ObjectNumber;
    Errors16().AddErrorObjectNameValues(context, 59056, Room ? Room->Symbol : std::string(), EmptyReal);
}
