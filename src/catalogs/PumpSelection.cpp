/*
 * Finds which pump speeds can serve a design flow and head, and ranks them. Candidate speeds are
 * collected in a fixed order, and TPumpSelector builds two polygons for each, the region P and a
 * wider W, tests the design point against them and bisects for the duty point on the main curve. A
 * speed that passes is scored by two weighted penalties and inserted into a sorted result list.
 * The selector remembers the pumps already placed, so the order of the candidates decides which
 * speed represents a pump. Candidates are raw pointers into the pumps, which must outlive the
 * selection.
 */
#include "catalogs/PumpSelection.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/rtl/SysUtils.h"

namespace {

// The value in single precision; beyond its range an infinity, as the hardware gives it.
float PumpSingle(double v)
{
    // Converting a double beyond float's range is undefined in C++, hence the explicit infinities;
    // a NaN fails both comparisons and passes through the cast.
    constexpr double top = std::numeric_limits<float>::max();
    if (v > top) return std::numeric_limits<float>::infinity();
    if (v < -top) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

// A polygon in the flow-head plane, kept in single precision as the regions always were.
struct TPumpPolygon {
    std::vector<float> Q;
    std::vector<float> H;
    void Add(double q, double h)
    {
        Q.push_back(PumpSingle(q));
        H.push_back(PumpSingle(h));
    }
    bool Empty() const { return Q.empty(); }
};

// Even-odd crossing test over the closed polygon.
bool PumpPolygonContains(const TPumpPolygon& P, double q, double h)
{
    const size_t n = P.Q.size();
    if (n == 0 || P.H.size() != n) return false;
    bool inside = false;
    // j trails i by one vertex and starts at the last, which closes the polygon. The half-open
    // height tests count a vertex shared by two edges once and skip level edges, so hj - hi is not
    // 0 in the division. For the square (0,0), (4,0), (4,4), (0,4) and the point (1,1), only the
    // edge at q = 4 toggles, so the point is inside.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const double qi = P.Q[i], hi = P.H[i], qj = P.Q[j], hj = P.H[j];
        if (((hi <= h && h < hj) || (hj <= h && h < hi)) && q < (qj - qi) * (h - hi) / (hj - hi) + qi)
            inside = !inside;
    }
    return inside;
}

// The square of a value taken in single precision.
double PumpSquare4(double v)
{
    const double f = PumpSingle(v);
    return f * f;
}

double PumpHypot4(double a, double b) { return std::sqrt(PumpSquare4(a) + PumpSquare4(b)); }

// The work data of one speed.
struct TPumpSpeedRegions {
    TPumpPolygon P;
    TPumpPolygon W;
    double Qm = 0, Hm = 0;
    double QL = 0, QR = 0;
    double Qd = 0, Hd = 0;

    void AddCurve(TPumpCharacteristicCubicSpline& Curve, bool First)
    {
        if (!Curve.HoldsPoints()) return;
        Curve.Compute(SplineNaturalEnd, SplineNaturalEnd);
        double a = Curve.MinX, b = Curve.MaxX;
        const int32_t n = b - a < 0.05 ? 1 : 30;
        // Later curves are walked from whichever end lies nearer to the last vertex, so the
        // outline continues without jumping across the region.
        if (!P.Empty()) {
            const double lq = P.Q.back(), lh = P.H.back();
            const double toB = std::hypot(lq - b, lh - Curve.Evaluate(b));
            const double toA = std::hypot(lq - a, lh - Curve.Evaluate(a));
            if (toB < toA) std::swap(a, b);
        }
        for (int32_t k = 0; k <= n; ++k) {
            // The last sample takes b itself, free of the rounding of the step formula. After a
            // swap b - a is negative and the walk runs towards lower flows.
            const double q = k == 0 ? a : k == n ? b : a + k * (b - a) / n;
            const double h = Curve.Evaluate(q);
            P.Add(q, h);
            if (First)
                W.Add(q + 0.1 * Qm, h + 0.1 * Hm);
            else
                W.Add(q, h);
            if (!First) continue;
            // Narrows the bracket for the duty point: QL is the highest sampled flow left of and
            // above the design point, QR the lowest one right of and below it. For a design point
            // (50, 20), samples (40, 30), (45, 24) and (55, 18) give QL = 45 and QR = 55.
            if (q <= Qd && h >= Hd && q > QL)
                QL = q;
            else if (q >= Qd && h <= Hd && q < QR)
                QR = q;
        }
    }
};

// The lowest flow, within 0.001 below the crossing, at which the curve meets the system parabola.
double PumpBisectDutyFlow(TPumpCharacteristicCubicSpline& M, double lo, double hi, double Qd, double Hd)
{
    const auto f = [&](double q) { return M.Evaluate(q) - SystemCurveHead(q, Qd, Hd); };
    // Each step halves the bracket and keeps the half where the difference changes sign; a width
    // of 100 falls below 0.001 after 17 halvings. A bracket that starts reversed returns lo
    // unchanged.
    for (int32_t i = 0; i <= 100; ++i) {
        if (hi - lo < 0.001 || hi < lo) break;
        const double mid = lo + (hi - lo) / 2;
        if (f(lo) * f(mid) < 0)
            hi = mid;
        else
            lo = mid;
    }
    return lo;
}

TCatPumpItem* PumpOfSpeed(const TPumpSpeedCharacteristic* Speed)
{
    const TPumpCharacteristic* characteristic = Speed ? Speed->GetCharacteristic() : nullptr;
    return characteristic ? characteristic->GetPump() : nullptr;
}

}  // namespace

// --- weights

TDM_PumpSelection::TDM_PumpSelection() { DataModuleCreate(); }

void TDM_PumpSelection::DataModuleCreate()
{
    // Each set of weights adds up to 100, and a penalty is at most 1, so the single-speed score
    // cannot exceed 100.
    PF_SP_SystemPointDistanceWeight = 85;
    PF_SP_EfficiencyDistanceWeight = 15;
    PF_MP_DeltaMaxSpeedWeight = 80;
    PF_MP_SystemPointDistanceWeight = 5;
    PF_MP_EfficiencyDistanceWeight = 15;
}

TDM_PumpSelection& DM_PumpSelection()
{
    // One instance, built on first use and shared by all callers, so a changed weight affects
    // every later selection.
    static TDM_PumpSelection module;
    return module;
}

// Grows faster than linearly up to the cap: 10 gives 0.008 + 0.016 = 0.024, 100 gives 0.96, and
// 110 would give 1.144 and is cut to 1.
double PumpSelectionPenalty(double x) { return std::min(8e-5 * x * x + 0.0016 * x, 1.0); }

// --- results

TCatPumpItem* TPumpSpeedSelectionResult::Pump() const { return PumpOfSpeed(V.SpeedCharacterictic); }

std::string TPumpSpeedSelectionResult::PumpName() const
{
    TCatPumpItem* pump = Pump();
    return pump ? pump->GetCaption() : std::string();
}

std::string TPumpSpeedSelectionResult::SpeedName() const
{
    return V.SpeedCharacterictic ? V.SpeedCharacterictic->GetSymbol() : std::string();
}

int32_t TPumpSpeedSelectionResult::DMaxSpeed() const
{
    return V.SpeedCharacterictic ? V.SpeedCharacterictic->DMaxSpeed() : 0;
}

int32_t TPumpSpeedsSelectionDataCollection::Compare(TPumpSpeedCharacteristic* A, TPumpSpeedCharacteristic* B) const
{
    TCatPumpItem* pa = PumpOfSpeed(A);
    TCatPumpItem* pb = PumpOfSpeed(B);
    const int bySymbol = AnsiCompareStr(pa ? pa->GetSymbol() : std::string(), pb ? pb->GetSymbol() : std::string());
    if (bySymbol != 0) return bySymbol < 0 ? -1 : 1;
    const int32_t da = A->DMaxSpeed(), db = B->DMaxSpeed();
    // The larger DMaxSpeed() sorts first, so within a pump it is tried first by the selector. Both
    // speeds must be non-null here, whereas a missing pump compares as an empty symbol.
    return da > db ? -1 : da < db ? 1 : 0;
}

void TPumpSpeedsSelectionDataCollection::Insert(TPumpSpeedCharacteristic* Speed)
{
    const auto at = std::find_if(Items.begin(), Items.end(),
                                 [&](TPumpSpeedCharacteristic* s) { return Compare(s, Speed) >= 0; });
    Items.insert(at, Speed);
}

void TPumpSpeedSelectionResultCollection::Insert(std::unique_ptr<TPumpSpeedSelectionResult> Result)
{
    const auto before = [&](const std::unique_ptr<TPumpSpeedSelectionResult>& r) {
        if (r->V.Error != Result->V.Error) return r->V.Error > Result->V.Error;
        return r->V.SystemWorkQ >= Result->V.SystemWorkQ;
    };
    // std::move is only a cast here: Result keeps its object until insert runs, after the search
    // that reads it. With equal errors, a result at flow 45 goes in front of one at 50.
    Items.insert(std::find_if(Items.begin(), Items.end(), before), std::move(Result));
}

// --- the selector

void TPumpSelector::Select(TPumpSpeedSelectionResultCollection& AResults, bool UnderCurve)
{
    Results = &AResults;
    // Placement lasts for one pass, so a second pass with the other kind of region can place the
    // same pumps again. AResults is not emptied here.
    FPlaced.clear();
    for (TPumpSpeedCharacteristic* speed : Speeds->Items) EvaluateSpeed(speed, UnderCurve);
}

void TPumpSelector::EvaluateSpeed(TPumpSpeedCharacteristic* Speed, bool UnderCurve)
{
    TPumpCharacteristicCubicSpline* M = Speed ? Speed->MainCurve() : nullptr;
    if (!M) return;
    TPumpSpeedRegions r;
    r.Qd = DesignFlow;
    r.Hd = DesignHead;
    r.Qm = M->MinX + (M->MaxX - M->MinX) / 2;
    r.Hm = M->Evaluate(r.Qm);
    r.QL = M->MinX;
    r.QR = M->MaxX;
    if (UnderCurve && M->HoldsPoints()) {
        r.AddCurve(*M, true);
        // The samples ran from MinX to MaxX, so the outline is closed down to the axis, back to
        // the origin and up to the head of the lowest flow. For flows 0 to 100 Qm is 50, and W
        // reaches 105.
        const double y0 = M->Y.front();
        r.P.Add(M->MaxX, 0);
        r.P.Add(0, 0);
        r.P.Add(0, y0);
        r.W.Add(M->MaxX + 0.1 * r.Qm, 0);
        r.W.Add(0, 0);
        r.W.Add(0, y0 + 0.1 * r.Hm);
    } else {
        Speed->AddLimitParabolas();
        bool first = true;
        for (auto& curve : Speed->Curves) {
            if (!curve->HoldsPoints()) continue;
            // Only the first curve holding points widens W and sets QL and QR; the others enter
            // both polygons unchanged.
            r.AddCurve(*curve, first);
            first = false;
        }
    }
    const bool inside = PumpPolygonContains(r.P, DesignFlow, DesignHead);
    bool accepted = inside;
    // From a design point inside the region the crossing is sought at higher flows, up to QR. From
    // one that only W contains it is sought at lower flows, from QL up to the design flow.
    double lo = DesignFlow, hi = r.QR;
    if (!inside) {
        accepted = PumpPolygonContains(r.W, DesignFlow, DesignHead);
        lo = r.QL;
        hi = DesignFlow;
    }
    // Evaluate yields the empty real outside the main curve's range, which would spoil the signs
    // the bisection compares.
    lo = std::max(lo, M->MinX);
    hi = std::min(hi, M->MaxX);
    TCatPumpItem* pump = PumpOfSpeed(Speed);
    if (!accepted || std::find(FPlaced.begin(), FPlaced.end(), pump) != FPlaced.end()) return;
    const double qw = PumpBisectDutyFlow(*M, lo, hi, DesignFlow, DesignHead);
    const double hw = SystemCurveHead(qw, DesignFlow, DesignHead);
    // The duty point must lie in W as well. The pump is marked as placed only after this test, so
    // a speed that fails leaves the pump open to its next speed.
    if (!PumpPolygonContains(r.W, qw, hw)) return;
    FPlaced.push_back(pump);
    TPumpSpeedSelection v;
    v.SpeedCharacterictic = Speed;
    v.SystemWorkQ = qw;
    v.SystemWorkH = hw;
    v.PumpNominalWorkH = M->EvaluateClamped(DesignFlow);
    v.InPolygon = inside;
    // Relative to the duty point's distance from the origin: a design point (37, 26) and a duty
    // point (40, 30) give 5 / 50 = 0.1.
    v.SystemPointDistance = PumpHypot4(DesignHead - hw, DesignFlow - qw) / PumpHypot4(hw, qw);
    const double mMax = M->Evaluate(M->MaxX);
    // Measured in units of the distance from the curve's middle to its right end: 0 at the middle,
    // 1 at that end. Together with a system point distance of 0.1 the latter scores 85 * 0.0001608
    // + 15 * 0.00168, about 0.039.
    v.EfficiencyDistance = PumpHypot4(r.Hm - hw, r.Qm - qw) / PumpHypot4(r.Hm - mMax, r.Qm - M->MaxX);
    const TDM_PumpSelection& weights = DM_PumpSelection();
    v.Error = weights.PF_SP_SystemPointDistanceWeight * PumpSelectionPenalty(v.SystemPointDistance) +
              weights.PF_SP_EfficiencyDistanceWeight * PumpSelectionPenalty(v.EfficiencyDistance);
    v.DMaxSpeed = Speed->DMaxSpeed();
    Results->Insert(std::make_unique<TPumpSpeedSelectionResult>(v));
}

// --- whole selections

bool PumpSpeedSelectable(const TPumpSpeedCharacteristic& Speed)
{
    if (!Speed.HasCurve()) return false;
    // Repeated flows leave the spline without finite values, which the regions cannot take.
    for (const auto& curve : Speed.Curves) {
        if (curve->Generated) continue;
        // X is ascending, so repeated flows are neighbours and comparing adjacent points finds
        // them.
        for (int32_t i = 1; i < curve->PointCount; ++i)
            if (curve->X[static_cast<size_t>(i)] == curve->X[static_cast<size_t>(i - 1)]) return false;
    }
    return true;
}

void CollectPumpSpeeds(const std::vector<TObject*>& Items, TPumpSpeedsSelectionDataCollection& Speeds)
{
    Speeds.Clear();
    // Items that are neither a pump nor a reference to one are skipped. A pump listed twice
    // contributes its speeds twice, but the selector still places it once.
    for (TObject* item : Items) {
        TCatPumpItem* pump = dynamic_cast<TCatPumpItem*>(item);
        if (!pump)
            if (auto* reference = dynamic_cast<TPumpSymbolAndCatItem*>(item)) pump = reference->PumpItem();
        if (!pump) continue;
        for (auto& characteristic : pump->Characteristics)
            for (auto& speed : characteristic->Speeds)
                if (!speed->IsEmpty() && PumpSpeedSelectable(*speed)) Speeds.Insert(speed.get());
    }
}

void SelectPumps(const std::vector<TObject*>& Items, TPumpSpeedSelectionResultCollection& Results, double Qd,
                 double Hd)
{
    Results.Clear();
    TPumpSpeedsSelectionDataCollection speeds;
    CollectPumpSpeeds(Items, speeds);
    TPumpSelector selector(speeds, Qd, Hd);
    selector.Select(Results, false);
    if (Results.Count() == 0) selector.Select(Results, true);
}

TCatPumpItem* SelectListedPump(const std::vector<TCatPumpItem*>& Listed, std::optional<TCatPumpItem*> Named,
                               double Qd, double Hd)
{
    TCatPumpItem* result = Named.value_or(nullptr);
    // Named without a value means that no entry was named. Named holding null means that the named
    // pump was not found: the ranking is then skipped and the first non-null listed pump is taken.
    if (!Named && Qd != EmptyReal && Hd != EmptyReal) {
        std::vector<TObject*> pumps;
        for (TCatPumpItem* pump : Listed)
            if (pump) pumps.push_back(pump);
        TPumpSpeedSelectionResultCollection ranked;
        SelectPumps(pumps, ranked, Qd, Hd);
        if (ranked.Count() > 0) result = ranked.At(0)->Pump();
    }
    for (size_t i = 0; !result && i < Listed.size(); ++i) result = Listed[i];
    return result;
}

bool TCatPumpItem::SelectSpeed(double Qd, double Hd, TPumpSpeedSelection& Out)
{
    // A virtual pump meets any design point exactly, with error 0. This comes before the test for
    // empty values, so it succeeds even without a design point.
    if (GetTyp() == PumpTypeVirtual) {
        Out = TPumpSpeedSelection();
        Out.Error = 0;
        Out.SystemWorkQ = Qd;
        Out.SystemWorkH = Hd;
        Out.PumpNominalWorkH = Hd;
        Out.InPolygon = true;
        Out.SystemPointDistance = 0;
        Out.EfficiencyDistance = 0;
        return true;
    }
    if (Qd == EmptyReal || Hd == EmptyReal) return false;
    TPumpSpeedsSelectionDataCollection speeds;
    for (auto& characteristic : Characteristics) {
        characteristic->PackSpeeds();
        for (auto& speed : characteristic->Speeds)
            if (!speed->IsEmpty() && PumpSpeedSelectable(*speed)) speeds.Insert(speed.get());
    }
    TPumpSpeedSelectionResultCollection results;
    // Uses only the curve-bounded regions, without the second pass that SelectPumps makes. The
    // selector stops at a pump's first serving speed, so the answer follows the candidate order
    // and not the best score over all speeds.
    TPumpSelector(speeds, Qd, Hd).Select(results, false);
    if (results.Count() == 0) return false;
    Out = results.At(0)->V;
    return true;
}

bool TCatPumpItem::GetDutyPoint(double Qd, double Hd, TPumpSpeedCharacteristic*& SpeedCharacterictic,
                                double& Error, double& SystemWorkQ, double& SystemWorkH, double& PumpNominalWorkH)
{
    TPumpSpeedSelection out;
    const bool ok = SelectSpeed(Qd, Hd, out);
    // The outputs are written only on success; on false the caller's variables keep their values.
    if (ok) {
        SpeedCharacterictic = out.SpeedCharacterictic;
        Error = out.Error;
        SystemWorkQ = out.SystemWorkQ;
        SystemWorkH = out.SystemWorkH;
        PumpNominalWorkH = out.PumpNominalWorkH;
    }
    return ok;
}
