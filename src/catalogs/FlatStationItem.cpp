#include "catalogs/EquipmentItems.h"

#include <algorithm>
#include <cmath>

#include "calc/HeatCarrier.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

double FlatItemTerm(double a) { return a == EmptyReal ? 0 : a; }

double FlatItemInterpolate(double x, double xLo, double yLo, double xUp, double yUp)
{
    if (xLo == xUp) return yLo;
    return ((x - xLo) * yUp + (xUp - x) * yLo) / (xUp - xLo);
}

// Walks the characteristic by one temperature after another (cold water, hot water, supply); a
// request outside the measured temperatures fails instead of reading past the list.
class FlatItemWalk {
public:
    FlatItemWalk(const std::vector<THeatExchangerCharItem>& items, double tcw, double thw, double ts, double vhw)
        : Items(items), Tcw(tcw), Thw(thw), Ts(ts), Vhw(vhw)
    {
    }

    bool Run(double& flow) { return Level(0, 0, flow); }

private:
    double Field(size_t i, int level) const
    {
        const THeatExchangerCharItem& item = Items[i];
        return level == 0 ? item.TCW : item.THW;
    }

    bool Next(size_t start, int level, double& flow) { return level == 0 ? Level(start, 1, flow) : TsLevel(start, flow); }

    bool Level(size_t start, int level, double& flow)
    {
        const double request = level == 0 ? Tcw : Thw;
        size_t i = start;
        bool hasLower = false;
        size_t lower = 0;
        double lowerValue = 0;
        while (i < Items.size() && Field(i, level) < request) {
            if (!hasLower || Field(i, level) != lowerValue) {
                hasLower = true;
                lower = i;
                lowerValue = Field(i, level);
            }
            ++i;
        }
        if (i >= Items.size()) return false;
        if (Field(i, level) == request) return Next(i, level, flow);
        if (!hasLower) return false;
        double yLo = 0, yUp = 0;
        if (!Next(lower, level, yLo) || !Next(i, level, yUp)) return false;
        flow = FlatItemInterpolate(request, lowerValue, yLo, Field(i, level), yUp);
        return true;
    }

    bool TsLevel(size_t a, double& flow) const
    {
        while (a < Items.size() && Items[a].TS < Ts) ++a;
        if (a >= Items.size()) return false;
        // An exact supply temperature is the item's own: the item before may belong to another
        // temperature group with the same supply temperature.
        if (Items[a].TS == Ts) {
            flow = Items[a].PrimaryFlow(Vhw);
            return true;
        }
        const size_t b = a > 0 ? a - 1 : 0;
        flow = FlatItemInterpolate(Ts, Items[b].TS, Items[b].PrimaryFlow(Vhw), Items[a].TS, Items[a].PrimaryFlow(Vhw));
        return true;
    }

    const std::vector<THeatExchangerCharItem>& Items;
    double Tcw, Thw, Ts, Vhw;
};

} // namespace

double THeatExchangerCharItem::PrimaryFlow(double x) const
{
    double result = FlatItemTerm(A[0]);
    double power = 1;
    for (size_t i = 1; i < A.size(); ++i) {
        power *= x;
        result += FlatItemTerm(A[i]) * power;
    }
    return result;
}

std::string THeatExchangerCharItem::HvParamsStr() const
{
    const auto text = [](double t) { return FloatToStrF(t, ffFixed, 15, 0); };
    return text(TS) + "/??  " + text(THW) + "/" + text(TCW);
}

void PackCharacteristic(std::vector<THeatExchangerCharItem>& items)
{
    std::stable_sort(items.begin(), items.end(), [](const THeatExchangerCharItem& a, const THeatExchangerCharItem& b) {
        if (a.TCW != b.TCW) return a.TCW < b.TCW;
        if (a.THW != b.THW) return a.THW < b.THW;
        return a.TS < b.TS;
    });
}

bool TCatFlatStationItem::CharacteristicFlow(double tcw, double thw, double ts, double vhw, double& vdh) const
{
    return FlatItemWalk(Characteristic, tcw, thw, ts, vhw).Run(vdh);
}

bool TCatFlatStationItem::CalcHeatExchanger(double& qhw, double& tr, double tcw, double thw, double ts, double vhw,
                                            double& vdh) const
{
    const double tm = (tcw + thw) / 2;
    const double massFlow = HeatCarrierDensity(tm) * vhw / 60000;
    qhw = HeatCarrierSpecificHeat(tm) * (thw - tcw) * massFlow;
    tr = EmptyReal;
    if (!CharacteristicFlow(tcw, thw, ts, vhw, vdh)) {
        vdh = EmptyReal;
        return false;
    }
    // Without primary flow the exchanger cannot give the heat: no return temperature follows.
    if (!(vdh > 0)) return false;
    tr = ts;
    const double c = HeatCarrierSpecificHeat(ts) * vdh / 3600000;
    for (int round = 0; round < 10; ++round) {
        const double previous = tr;
        tr = ts - qhw / (HeatCarrierDensity((ts + tr) / 2) * c);
        if (std::fabs(tr - previous) < 0.01) break;
    }
    return true;
}
