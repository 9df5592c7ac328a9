/*
 * Turns surplus pressure into an orifice bore and reports bores that do nothing or nearly fill the
 * pipe. Select computes the ideal bore, replaces it by a made or listed one, and derives the Kv
 * and the remaining pressure from that real bore. CheckResult and the stream record rely on the
 * Diameter that Select left, where an empty value means no orifice. Bores are in mm and pipe
 * diameters in m, hence the factor 1000 in comparisons.
 */
#include "catalog16/DztOrifice.h"

#include <cmath>

#include "foundation/EmptyValues.h"
#include "foundation/Errors16.h"
#include "foundation/HeatCarrier.h"
#include "foundation/StreamValues16.h"

namespace {
constexpr int OrificeMsgSuperfluous = 60137;
constexpr int OrificeMsgCannotThrottle = 60138;
constexpr int OrificeMsgNearPipe = 60139;

// exp(y · ln x): 0 for x = 0 and a positive power.
double OrificePower(double x, double y) { return std::exp(y * std::log(x)); }

// The largest bore of 2.0, 2.5, ... 4.5, 5, 6, 7, ... mm not above the limit; 2.0 at least.
double OrificeMadeBore(double limit)
{
    double bore = 2.0;
    // The step widens from 0.5 to 1 mm at 5 mm: a limit of 4.7 gives 4.5, and 5.9 gives 5.
    for (double next = 2.5; next <= limit; next += next < 5.0 ? 0.5 : 1.0) bore = next;
    return bore;
}
}  // namespace

double OrificeBore(double pipeDiameter, double flow, double pressure)
{
    return 137.709 * OrificePower(pipeDiameter, 0.194) * OrificePower(flow, 0.404) * OrificePower(pressure, -0.202);
}

double OrificePressure(double pipeDiameter, double flow, double bore)
{
    // The bore law solved for pressure: the exponent is about -1/0.202, so it undoes OrificeBore
    // but for rounding.
    return OrificePower(bore / (137.709 * OrificePower(pipeDiameter, 0.194) * OrificePower(flow, 0.404)), -4.95);
}

TDKDzt0* TDKKryza::CreateData(bool) { return new TDKKryzaDat(*this); }

double TDKKryzaDat::PipeDiameter(int size) const
{
    // Without a lookup or series the diameter is 0, which makes Select refuse an orifice.
    return DztHolder.SeriesRowInnerDiameter && PipeSeries ? DztHolder.SeriesRowInnerDiameter(PipeSeries, size) : 0.0;
}

double TDKKryzaDat::PressureLossAtSetting(int size, double, double flow)
{
    if (Orifice.Rows.Count() == 0) return 0;
    return OrificePressure(PipeDiameter(size), flow, Orifice.Rows.Real(0, 0));
}

double TDKKryzaDat::PressureLossFor(int size, double, double flow, double limit)
{
    const double d = PipeDiameter(size);
    double pressure = EmptyReal;
    // Goes from the last row to the first, skipping bores as wide as the pipe, until one throttles
    // at least the limit. If none does, the last one tried counts; if none fits the pipe, the
    // result is empty.
    for (int r = Orifice.Rows.Count() - 1; r >= 0; --r) {
        const double bore = Orifice.Rows.Real(r, 0);
        if (bore >= 1000.0 * d) continue;
        pressure = OrificePressure(d, flow, bore);
        if (pressure >= limit) break;
    }
    return pressure;
}

TDKDzt0* TDKKryzaDat::Select(int size, double& pressure, int, double flow)
{
    // Without flow the bore law gives no bore: like nothing to throttle.
    if (KvValue != EmptyReal || !(pressure > 0) || !(flow > 0)) {
        Diameter = EmptyReal;
        return this;
    }
    const double d = PipeDiameter(size);
    const double bore = OrificeBore(d, flow, pressure);
    const int rows = Orifice.Rows.Count();
    // The negated comparison also refuses a bore that is not a number. An empty catalog table
    // matters only when the bore must come from it.
    if (!(bore < 1000.0 * d) || (!BypassSizingSwitch && rows == 0)) {
        Diameter = EmptyReal;
        return this;
    }
    if (BypassSizingSwitch) {
        // One percent of allowance stops a near miss from dropping a whole step: 4.46 becomes 4.50
        // and gives 4.5, not 4.0.
        Diameter = OrificeMadeBore(1.01 * bore);
    } else if (Orifice.Rows.Real(0, 0) >= bore) {
        Diameter = Orifice.Rows.Real(0, 0);
    } else {
        // Takes the first row not noticeably below the bore, else the last: for 10.004 a listed 10
        // passes, as the bound is 9.999. The min covers a table of one row.
        int r = 1;
        while (r < rows - 1 && Orifice.Rows.Real(r, 0) < 0.9995 * bore) ++r;
        Diameter = Orifice.Rows.Real(std::min(r, rows - 1), 0);
    }
    const double throttled = OrificePressure(d, flow, Diameter);
    KvValue = flow / std::sqrt(throttled / 100000.0);
    // The chosen bore may throttle more than was asked, so the remaining pressure can become
    // negative.
    pressure -= throttled;
    return this;
}

void TDKKryzaDat::StorePlacementState(TObjectStream16& s)
{
    WriteReal48Value16(s, KvValue);
    WriteReal48Value16(s, Diameter);
}

void TDKKryzaDat::LoadPlacementState(TObjectStream16& s)
{
    KvValue = ReadReal48Value16(s);
    Diameter = ReadReal48Value16(s);
}

void TDKKryzaDat::CheckResult(int size, const TCheckContext& context, double)
{
    const double pipe = 1000.0 * PipeDiameter(size);
    if (Diameter == EmptyReal) {
        Errors16().AddErrorObjectNameValues(context, OrificeMsgSuperfluous, std::string(), EmptyReal);
    } else if (Diameter >= pipe) {
        Errors16().AddErrorObjectNameValues(context, OrificeMsgCannotThrottle, std::string(), EmptyReal);
        // The check also changes the result: the bore is cut to the pipe's diameter.
        Diameter = pipe;
    } else if (Diameter >= 0.85 * pipe) {
        Errors16().AddErrorObjectNameValues(context, OrificeMsgNearPipe, std::string(), Diameter, pipe);
    }
}
