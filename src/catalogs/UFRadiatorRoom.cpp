#include "catalogs/UFRadiatorRoom.h"

#include <cmath>

#include "calc/HeatCarrier.h"
#include "catalogs/CatPipeItem.h"
#include "foundation/EmptyValues.h"
#include "platform/rtl/RtlMath.h"

namespace {

bool Positive(double v) { return v != EmptyReal && v > 0; }

}  // namespace

void CompleteUFZone(uint8_t Mode, double qTop, double B, double& Qo, double& F, double& L)
{
    const bool flux = Positive(qTop) && Positive(B);
    switch (Mode) {
    case uemQo:
        if (flux && Positive(Qo)) {
            F = Qo / qTop;
            L = Qo / (qTop * B);
        } else {
            F = L = EmptyReal;
        }
        break;
    case uemF:
        if (flux && Positive(F)) {
            L = F / B;
            Qo = qTop * F;
        } else {
            Qo = L = EmptyReal;
        }
        break;
    case uemL:
        if (flux && Positive(L)) {
            F = B * L;
            Qo = B * qTop * L;
        } else {
            Qo = F = EmptyReal;
        }
        break;
    default: break;
    }
}

int32_t UFLoopBends(double F, double B, bool BorderZone, double Fb, double Bb, double Lcon)
{
    int64_t n = Positive(F) && Positive(B) ? Round(2 * std::sqrt(F) / B) : 0;
    if (BorderZone && Positive(Fb) && Positive(Bb)) n += Round(2 * std::sqrt(Fb) / Bb);
    if (Lcon != EmptyReal && Lcon >= 0.01) n += Round(Lcon / 2) + 2;
    return static_cast<int32_t>(n);
}

double UFRoomBelowTemperature(int32_t Location, double TiTop, double ProjectOutside, double CommonOutside,
                              double CommonGround, double Current)
{
    switch (Location) {
    case 0: return TiTop;
    case 1:
        if (ProjectOutside != EmptyReal) return ProjectOutside;
        return CommonOutside != EmptyReal ? CommonOutside : -20;
    case 2: return CommonGround != EmptyReal ? CommonGround : 8;
    default: return Current;
    }
}

bool UFLoopHydraulics(const TCatPipeItem& Pipe, uint8_t DnIndex, double Qoc, double Lc, int32_t Bends, double Ts,
                      double dT, double& G, double& dP)
{
    G = dP = EmptyReal;
    if (!Pipe.IsDnIndex(DnIndex) || !Positive(Qoc) || !Positive(dT) || Ts == EmptyReal || !Positive(Lc)) return false;
    const double Tm = Ts - dT / 2;
    const double flow = Qoc / (HeatCarrierSpecificHeat(Tm) * dT);
    const double rho = HeatCarrierDensity(Tm);
    const double V = flow / rho;
    const double v = Pipe.Velocity(DnIndex, V, 0);
    const double drop = Pipe.PressureLoss(DnIndex, V, Tm, Lc, 1000000, Pipe.k, 0) + Bends * 0.3 * rho * v * v / 2;
    if (!std::isfinite(flow) || !std::isfinite(drop)) return false;
    G = flow;
    dP = drop;
    return true;
}
