#include "catalogs/UFRadiatorRoom.h"

#include <cmath>

#include "catalogs/CatPipeItem.h"
#include "catalogs/CatUFRadiators.h"
#include "foundation/EmptyValues.h"
#include "foundation/HeatCarrier.h"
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
    if (!std::isfinite(flow)) return false;
    G = flow;
    // A pipe without a roughness leaves the drop without a value.
    if (!std::isfinite(drop)) return false;
    dP = drop;
    return true;
}

namespace {

bool HasValue(double v) { return v != EmptyReal; }

}  // namespace

void RecalcUFRoom(TCatUFRadiatorItem& Item, TUFRoomData& Data, TUFRoomResults& Res)
{
    TCatPipeItem* pipe = Item.PipeItem();
    if (!pipe) return;
    const uint8_t dn = pipe->DnIndexOf(Data.Dn);
    Item.Calc(dn, Res.qTop, Data.Ts, Data.dT, Data.TiTop, Data.TiBottom, Data.B, Res.qBottom, Res.alphaTop,
              Res.alphaBottom, Res.tFloor, Res.tCeiling);
    CompleteUFZone(Data.Mode, Res.qTop, Data.B, Data.Qo, Data.F, Data.L);
    if (Data.BorderZone) {
        double alphaTop = 0, alphaBottom = 0;
        Item.Calc(dn, Res.qTopb, Data.Ts, Data.dT, Data.TiTop, Data.TiBottom, Data.Bb, Res.qBottomb, alphaTop,
                  alphaBottom, Res.tFloorb, Res.tCeilingb);
        CompleteUFZone(Data.ModeB, Res.qTopb, Data.Bb, Data.Qob, Data.Fb, Data.Lb);
    }
    if (!Positive(Res.qTop) || !Positive(Data.F)) {
        Res.G = Res.dP = EmptyReal;
        return;
    }
    const bool border = Data.BorderZone;
    Res.Qoc = Data.Qo + (border && HasValue(Data.Qob) ? Data.Qob : 0);
    Res.Lc = Data.L + (border && HasValue(Data.Lb) ? Data.Lb : 0) + (HasValue(Data.Lcon) ? Data.Lcon : 0);
    Res.Fc = Data.F + (border && HasValue(Data.Fb) ? Data.Fb : 0);
    const int32_t bends = UFLoopBends(Data.F, Data.B, border, Data.Fb, Data.Bb, Data.Lcon);
    UFLoopHydraulics(*pipe, dn, Res.Qoc, Res.Lc, bends, Data.Ts, Data.dT, Res.G, Res.dP);
}
