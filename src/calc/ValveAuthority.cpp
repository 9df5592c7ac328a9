// Two refinements of the loss summation: thermostatic valves get the drop their required
// authority asks for, and a differential-pressure controller takes the loop between it and its
// signal point into its own hands (its drop, the signal line's gravity, the loop's valves).
#include <algorithm>

#include "calc/CalcRun.h"
#include "calc/PressureWalks.h"
#include "catalog16/Dzt0.h"
#include "foundation/EmptyValues.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/Odbior.h"
#include "model/StrefaZmiesz.h"
#include "foundation/CachedCast.h"

namespace {

constexpr double AuWaterDensity = 998.2;
constexpr double AuG = 9.81;
constexpr double AuNoValveKv = 1000000.0;
constexpr uint32_t AuControllerFlags = 4096;
constexpr uint32_t AuSignalFlags = 32;

bool AuTakesPart(TOdbiornik& r) { return r.RegulatingValve() || CachedCast<TStrefaZmiesz>(&r); }

// Along the unbranched run from start: the first section carrying one of the marks.
TDzialka* AuFindOnRun(TDzialka* start, uint32_t mark)
{
    for (TDzialka* s = start; s;) {
        if (s->StateFlags & mark) return s;
        if (!PressureIsPipe(*s) || s->ChildCount() != 1 || s->GetChild(0)->IsEquipmentConnection()) break;
        s = s->GetChild(0);
    }
    return nullptr;
}

TDzialka* AuFindSignal(TDzialka* start)
{
    if (TDzialka* k = AuFindOnRun(start, PressureSignalFirstMark)) return k;
    return AuFindOnRun(start, PressureSignalMark);
}

// The rises of every section above (the section itself not counted).
double AuHeightAbove(const TDzialka& s)
{
    double h = 0;
    for (const TDzialka* p = s.Parent; p; p = p->Parent) h += p->HeightDifference();
    return h;
}

double AuVolumeFlow(const TDzialka& s) { return s.VolumeFlow == EmptyReal ? 0 : s.VolumeFlow; }

void AuRecordLoop(TOdbiornik& r, TDKDzt0* fitting, TDzialka* controller, double g)
{
    r.Stabiliser = fitting;
    r.StabiliserSection = controller;
    r.CalcValues[3] = g;
}

} // namespace

void TCalcObject::AuthorityReceiverStep(TOdbiornik& receiver, TAuthorityWalk& w)
{
    const TDOgol& general = *Document.General;
    const double a = CalcAuthorityLimit;
    const double minDrop = general.MinThermostaticLoss == EmptyReal ? 0 : general.MinThermostaticLoss;
    TDKDzt0* valve = receiver.RegulatingValve();
    TDzialka& s = receiver.ValveSection ? *receiver.ValveSection : receiver;
    const double v = AuVolumeFlow(s);
    const double c = receiver.CumulativeLoss;
    double x = PressureExtraResistance(receiver);
    const double r = receiver.CalcValues[2] == EmptyReal ? 0 : receiver.CalcValues[2];

    const double A = w.B + w.P + r - w.G;
    const double D = w.B + c + x;
    double e = 0, dp0 = 0;
    int k = 0;
    if (valve) {
        k = s.FittingSizeFor(*valve);
        const double kv = valve->Kv(k, v);
        dp0 = kv > 0 ? (v / kv) * (v / kv) * 100000 : 0;
        e = valve->PressureLossFor(k, 2, v, std::max(minDrop, a * A)) - dp0;
    }
    if (w.Pass == 2 && e > w.X + c + x) e = w.X + c + x;
    if (e < 0) e = 0;
    if (e > w.U + D) e = w.U + D;
    if (w.Pass == 1 && e - (c + x) > w.X) {
        if (valve && e > D && e + dp0 < a * 0.995 * (e - D + A)) {
            const double t = (e - D) / (2 - a) + (e + dp0);
            e = valve->PressureLossFor(k, 2, v, t) - dp0;
            if (e > w.U + D) e = w.U + D;
        }
        w.X = e - (c + x);
        if (w.X > w.B) w.B = w.X;
    }
    if (w.Pass != 2) return;
    if (e > x) {
        if (&s != w.Controller) s.OwnLoss += e - x;
        x = 0;
    } else {
        x -= e;
    }
    receiver.CalcValues[1] = x;
    if (valve) valve->SetExtraValue(e);
    AuRecordLoop(receiver, w.ControllerFitting, w.Controller, w.G);
}

inline bool TCalcObject::AuthorityEnter(TDzialka& section, TOdbiornik* receiver, TAuthorityWalk& w)
{
    if (PressureIsPipe(section)) {
        if (section.StateFlags & PressureDoneMark) return false;
        if (w.Pass == 1 && w.ValveStep && !section.Children.empty()) {
            double m = -1e37;
            for (const TDzialka* child : section.Children) m = std::max(m, child->CumulativeLoss);
            for (TDzialka* child : section.Children)
                child->CumulativeLoss = (m - child->CumulativeLoss) + section.CumulativeLoss;
        }
        return true;
    }
    if (receiver && AuTakesPart(*receiver)) {
        if (w.ValveStep)
            AuthorityReceiverStep(*receiver, w);
        else
            AuRecordLoop(*receiver, w.ControllerFitting, w.Controller, w.G);
    }
    return false;
}

void TCalcObject::AuthorityWalk(TDzialka* section, TAuthorityWalk& w)
{
    if (!section) return;
    TOdbiornik* receiver = PressureIsPipe(*section) ? nullptr : CachedCast<TOdbiornik>(section);
    if (AuthorityEnter(*section, receiver, w))
        for (TDzialka* child : section->Children) AuthorityWalk(child, w);
    // A pipe already done keeps its mark.
    if (w.Controller && (w.Pass == 2 || !w.ValveStep)) section->StateFlags |= PressureDoneMark;
}

void TCalcObject::ValveAuthorityPass(const TSectionOrder& supply)
{
    if (!MainSupply) return;
    const TDOgol& general = *Document.General;
    const double loss = PressureSourceLoss(general);
    TAuthorityWalk w;
    w.P = MainSupply->CumulativeLoss;
    if (general.Params.SourceInAuthorities) {
        w.P += loss;
        w.P = std::max(w.P, general.GetSourcePressure());
    } else if (general.GetSourcePressure() - loss > w.P) {
        w.P = general.GetSourcePressure() - loss;
    }
    w.U = 1e37;
    // Without a controller the walk marks nothing on the way back.
    const auto walk = [&] {
        supply.Walk([&](const TSectionOrder::TEntry& e) { return AuthorityEnter(*e.Section, e.Receiver(), w); },
                    [](const TSectionOrder::TEntry&) {});
    };
    const double saved = MainSupply->CumulativeLoss;
    MainSupply->CumulativeLoss = 0;
    walk();
    w.B = w.X;
    w.Pass = 2;
    MainSupply->CumulativeLoss = 0;
    walk();
    MainSupply->CumulativeLoss = saved;
}

double TCalcObject::ControllerLoop(TDzialka* start)
{
    if (!start) return 0;
    TDzialka* partner = start->Partner;
    TDzialka* c = AuFindOnRun(start, PressureControllerMark);
    TDzialka* k = nullptr;
    if (c) {
        k = AuFindSignal(partner);
    } else {
        c = AuFindOnRun(partner, PressureControllerMark);
        k = AuFindSignal(start);
    }
    if (!c || !k) return 0;
    start->StateFlags |= PressureGovernedMark;

    const TDOgol& general = *Document.General;
    const double rise = PressureSourceRise(HeatSource);
    const double hK = AuHeightAbove(*k), hC = AuHeightAbove(*c);
    const double gC = c->Parent ? c->Parent->GravitySum : rise / 2 * AuWaterDensity * AuG;
    const double gK = k->Parent ? k->Parent->GravitySum : rise / 2 * AuWaterDensity * AuG;
    double lc = 0, lk = 0;
    TDKDzt0* f = c->FindFittingByFlags(AuControllerFlags, lc);
    TDKDzt0* fk = k->FindFittingByFlags(AuSignalFlags, lk);
    if (!f) return 0;
    f->AttachPartner(fk);

    TDzialka* w = (c->StateFlags & PressureInTreeMark) ? c : k;
    TDzialka* n = w == c ? k : c;
    const double g = (gK + gC - (hK + hC + rise) * AuWaterDensity * AuG) * (-general.Params.GravityShare) / 100.0;
    const double l = w->CumulativeLoss - (n->Parent ? n->Parent->CumulativeLoss : 0) - lk - lc + g;
    const double flow = AuVolumeFlow(*c);

    TAuthorityWalk walk;
    walk.P = l;
    walk.G = g;
    walk.Controller = c;
    walk.ControllerFitting = f;
    double y = f->FitSetPressure(l, flow);
    walk.B = y;
    if (general.Params.RequiredAuthority) {
        const double saved = w->CumulativeLoss;
        w->CumulativeLoss = 0;
        walk.U = f->MaxSetPressure() - (y + l);
        walk.X = 0;
        AuthorityWalk(w, walk);
        const double z = f->FitSetPressure(l + walk.X, flow);
        y = walk.X + z;
        w->OwnLoss += y - walk.X;
        walk.B = y;
        walk.Pass = 2;
        AuthorityWalk(w, walk);
        w->CumulativeLoss = saved;
    } else {
        walk.ValveStep = false;
        AuthorityWalk(w, walk);
        w->OwnLoss += y;
    }
    return y;
}
