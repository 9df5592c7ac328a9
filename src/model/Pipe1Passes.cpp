// The passes of a one-pipe loop: sizes and first temperatures, the heat gains with the one-pipe
// valves' shares iterated, the final temperatures and volumes, the loads and the losses of the
// radiators' connection pipes.
#include <algorithm>
#include <cmath>

#include "calc/CalcWalks.h"
#include "foundation/HeatCarrier.h"
#include "model/Grzejnik.h"
#include "model/Pipe1.h"
#include "model/PrzewPasses.h"
#include "foundation/CachedCast.h"

namespace {

// The valve share iteration ends once the share moves less than this, or after its 21st step.
constexpr double PassesShareSettled = 0.001;
constexpr int32_t PassesLastStep = 20;

// Turns the empty marker into 0, so that it never enters a sum or product as a number.
double PassesValue(double v) { return v == EmptyReal ? 0 : v; }

// m³/h of a mass flow (kg/s) at a water temperature; the run's mean temperature stands in for an
// unknown one.
double PassesVolume(double flow, double t)
{
    // kg/s times 3600 over kg/m³ gives m³/h: 0.1 kg/s at 1000 kg/m³ is 0.36 m³/h.
    return PassesValue(flow) * 3600 / HeatCarrierDensity(t == EmptyReal ? CalcMeanTemperature : t);
}

// What the radiator branch offers the valve before its Kv is known: the connection resistance,
// an open branch when none is given.
double PassesBranchValue(TOdbiornik* r)
{
    // A receiver that is no radiator casts to null and so counts as having no known resistance,
    // which gives the open branch value 1e37.
    auto* radiator = CachedCast<TGrzejnik>(r);
    // 1000000 is the equivalent Kv of a branch with no resistance known.
    const double resistance = radiator ? radiator->ConnectionResistance() : 0;
    return resistance > 0 && resistance < 1000000.0 ? resistance : 1e37;
}

// The element takes the running temperature, its heat gain (valve-set bypasses have none of their
// own) and its volume; answers the temperature after it.
double PassesAlongElement(TPrzewod& e, bool zz, double running)
{
    // The inlet temperature has to be set first, since the heat loss, the volume and the outlet
    // temperature read afterwards build on it. The element's mass flow must already be known.
    e.FInletTemperature = running;
    if (!zz) e.CalculateHeatLoss();
    e.VolumeFlow = PassesVolume(e.Flow, e.InletTemperature());
    return e.OutletTemperature();
}

// Every valve step starts from the radiator's valve unpreset.
void PassesRenewValve(TOdbiornik* r)
{
    if (auto* radiator = CachedCast<TGrzejnik>(r)) radiator->RenewValveData();
}

} // namespace

// Answers null both for the loop's first element and for a bypass that is not in Elements, so
// callers must accept a missing predecessor.
TPrzewod* TOnePipeOdb::PreviousElement(const TByPass1PipeV* bypass) const
{
    const auto it = std::find(Elements.begin(), Elements.end(), bypass);
    return it == Elements.begin() || it == Elements.end() ? nullptr : *(it - 1);
}

// A single estimate of the share, made without iteration: the bypass side is passed as fully open
// (1e37). When no share can be computed the receiver keeps its earlier flow, though its valve has
// already been renewed.
void TOnePipeOdb::ValveStep(TByPass1PipeV& bypass, const TDzialka* before)
{
    TOdbiornik* r1 = bypass.Receiver1;
    if (!r1) return;
    PassesRenewValve(r1);
    bypass.VolumeFlow = PassesVolume(Flow, bypass.InletTemperature());
    if (!bypass.ComputeValveShare(PassesBranchValue(r1), 1e37, before)) return;
    r1->Flow = Flow * r1->ResultValue;
    r1->VolumeFlow = PassesVolume(r1->Flow, bypass.InletTemperature());
    r1->PressureLossValue = r1->PressureLoss();
}

// Walks the elements in loop order with t as the running water temperature. Plain pipes are
// chained through Parent and sized at t; a bypass is sized, its connection pipes after it, and t
// is then lowered by what its radiators give off.
void TOnePipeOdb::SelectDiameter()
{
    const double g = Flow, c = CalcSpecificHeat;
    double t = Parent ? Parent->OutletTemperature() : InletTemperature();
    TDzialka* previous = Parent;
    for (TPrzewod* e : Elements) {
        auto* bypass = CachedCast<TByPass1PipeV>(e);
        if (!bypass) {
            // Each plain pipe hangs on the last plain pipe before it, the first on the loop's own
            // parent; bypasses are left out of the chain.
            e->Parent = previous;
            previous = e;
            e->FInletTemperature = t;
            e->VolumeFlow = PassesVolume(e->Flow, t);
            e->SelectDiameter();
            e->PressureLossValue = e->PressureLoss();
            continue;
        }
        if (bypass->ObjectKind != okBypassZZ) {
            // The bypass sizes itself after the pipe before it, which never becomes its parent.
            bypass->Parent = previous;
            bypass->VolumeFlow = PassesVolume(bypass->Flow, bypass->InletTemperature());
            bypass->SelectDiameter();
            bypass->Parent = nullptr;
            bypass->PressureLossValue = bypass->PressureLoss();
            // Connection pipes come in pairs: 0 and 1 are supply and return of the first radiator,
            // 2 and 3 of the second. A pair without its supply pipe is not sized.
            for (int i = 0; i < 4; i += 2)
                if (bypass->ConnectionPipes[i]) DiameterPass(bypass->ConnectionPipes[i], bypass->ConnectionPipes[i + 1]);
        }
        double output = 0;
        for (TOdbiornik* r : {bypass->Receiver1, bypass->Receiver2}) {
            if (!r) continue;
            // The inlet temperature is set before the design output is asked for, so the output
            // can depend on it.
            r->FInletTemperature = t;
            output += r->DesignHeatOutput();
        }
        // With a direct radiator its outlet temperature is taken as it is. Otherwise the drop is
        // output / c / g: 1000 over 4190 and 0.05 lowers t by about 4.8. With no flow or no
        // specific heat t stays as it was.
        if (bypass->DirectRadiator)
            t = bypass->DirectRadiator->OutletTemperature();
        else if (g > 0 && c > 0)
            // The energy balance of the shares: the bypass's water less what its radiators give off
            // out of the loop's flow.
            t = bypass->InletTemperature() - output / c / g;
    }
    ReturnTemperature = t;
}

// Answers the flow-weighted mean of the bypass's water and the water coming back from its
// radiators. With 0.06 at 70° through the bypass and 0.04 at 55° returning, the mix is (4.2 + 2.2)
// / 0.1 = 64°. The volumes flag picks the volume passes in place of the temperature passes.
double TOnePipeOdb::MixAtBypass(TByPass1PipeV& bypass, bool volumes)
{
    const double own = PassesValue(bypass.Flow);
    double flow = own, heat = own * bypass.OutletTemperature();
    for (int i = 0; i < 4; i += 2) {
        TDzialka* supply = bypass.ConnectionPipes[i];
        TDzialka* back = bypass.ConnectionPipes[i + 1];
        // Without a supply pipe the whole branch is left out; with a supply but no return pipe the
        // supply pass still runs, but the branch adds nothing to the mix.
        if (!supply) continue;
        supply->FInletTemperature = bypass.InletTemperature();
        volumes ? SupplyVolumePass(supply) : SupplyTemperaturePass(supply);
        if (!back) continue;
        volumes ? ReturnVolumePass(back) : ReturnTemperaturePass(back);
        flow += PassesValue(back->Flow);
        heat += PassesValue(back->Flow) * back->OutletTemperature();
    }
    // With no flow at all there is nothing to weigh, so the bypass's own outlet temperature stands
    // and a division by zero is avoided.
    return flow > 0 ? heat / flow : bypass.OutletTemperature();
}

// Share and flows depend on each other: the share sets the flows, the flows set the pressure
// losses, and these give the Kv values the next share comes from. Each step therefore refreshes
// temperatures and pressures, computes a new share and writes the flows back for the next one.
void TOnePipeOdb::IterateValveShare(TByPass1PipeV& bypass, const TDzialka* before)
{
    TOdbiornik* r1 = bypass.Receiver1;
    if (!r1) return;
    TDzialka* supply = bypass.ConnectionPipes[0];
    TDzialka* back = bypass.ConnectionPipes[1];
    const double g = Flow;
    for (CalcIterationCounter = 0;;) {
        const double previous = r1->ResultValue;
        PassesRenewValve(r1);
        if (supply) {
            supply->FInletTemperature = bypass.InletTemperature();
            SupplyTemperaturePass(supply);
        }
        if (back) ReturnTemperaturePass(back);
        bypass.ComputeNodePressure();
        const double drop = bypass.NodePressure - PassesValue(r1->CalcValues[0]);
        // Kv is the volume flow over the root of the drop in bar: 0.2 m³/h at 10000 Pa gives 0.2 /
        // √0.1 ≈ 0.63. A drop of 0.1 Pa or less counts as no resistance, which also keeps the root
        // away from zero and negative values.
        const double branchKv = drop > 0.1 ? PassesValue(r1->VolumeFlow) / std::sqrt(drop / 100000) : 1e36;
        // The negated test also catches a NaN, which a plain "less than" would let through.
        if (!(bypass.VolumeFlow >= 1e-6)) bypass.VolumeFlow = 1e-6;
        const double loss = bypass.PressureLoss();
        const double bypassKv = loss > 0 ? bypass.VolumeFlow / std::sqrt(loss / 100000) : 1e36;
        // A failed share ends the iteration with the flows of the step before.
        if (!bypass.ComputeValveShare(branchKv, bypassKv, before)) return;
        bypass.ComputeNodePressure();
        const double beta = r1->ResultValue;
        // The two flows always add up to the loop's flow: with g = 0.1 and a share of 0.3 the
        // radiator gets 0.03 and the bypass 0.07.
        r1->Flow = g * beta;
        r1->VolumeFlow = PassesVolume(r1->Flow, bypass.InletTemperature());
        bypass.Flow = g * (1 - beta);
        bypass.VolumeFlow = PassesVolume(bypass.Flow, bypass.InletTemperature());
        bypass.PressureLossValue = bypass.PressureLoss();
        if (supply || back) NetworkFlowsPass(supply, back);
        r1->PressureLossValue = r1->PressureLoss();
        // The counter is raised before the test, so a share that never settles stops when it
        // reaches 21.
        if (++CalcIterationCounter > PassesLastStep || std::fabs(beta - previous) < PassesShareSettled) break;
    }
}

// Carries the running temperature through the elements in loop order, and settles each valve's
// share on the way because the mix behind a bypass depends on it. ReturnTemperature doubles as the
// running value and ends as the loop's return temperature.
void TOnePipeOdb::CalculateHeatLoss()
{
    const double g = Flow;
    if (Parent) FInletTemperature = Parent->OutletTemperature();
    ReturnTemperature = InletTemperature();
    for (TPrzewod* e : Elements) {
        auto* bypass = CachedCast<TByPass1PipeV>(e);
        const bool zz = bypass && bypass->ObjectKind == okBypassZZ;
        ReturnTemperature = PassesAlongElement(*e, zz, ReturnTemperature);
        if (!bypass) continue;
        if (zz) {
            TOdbiornik* r = bypass->Receiver1;
            if (!r) continue;
            r->FInletTemperature = bypass->InletTemperature();
            PassesRenewValve(r);
            // The valve-set bypass is given the volume of the whole loop flow while its share is
            // computed; only afterwards is that flow divided.
            bypass->VolumeFlow = PassesVolume(g, r->InletTemperature());
            // A direct radiator takes all the water: share 1, and no flow is left for the bypass.
            if (bypass->DirectRadiator)
                r->ResultValue = 1;
            else
                bypass->ComputeValveShare(PassesBranchValue(r), 1e37, PreviousElement(bypass));
            const double share = PassesValue(r->ResultValue);
            r->Flow = g * share;
            bypass->Flow = bypass->DirectRadiator ? 0 : g * (1 - share);
            r->VolumeFlow = PassesVolume(r->Flow, r->InletTemperature());
            r->PressureLossValue = r->PressureLoss();
            // Without loop flow the running temperature passes on unmixed.
            if (g > 0) ReturnTemperature = (bypass->Flow * bypass->InletTemperature() + r->Flow * r->OutletTemperature()) / g;
            continue;
        }
        // The iteration must come before the mixing, which weighs by the flows it sets.
        if (bypass->OnePipeValve) IterateValveShare(*bypass, PreviousElement(bypass));
        ReturnTemperature = MixAtBypass(*bypass, false);
    }
}

// Repeats the temperature walk with the shares and flows already found; no valve is computed again
// here, so CalculateHeatLoss has to have run before.
void TOnePipeOdb::FinalTemperaturePass()
{
    if (Parent) FInletTemperature = Parent->OutletTemperature();
    ReturnTemperature = InletTemperature();
    for (TPrzewod* e : Elements) {
        auto* bypass = CachedCast<TByPass1PipeV>(e);
        const bool zz = bypass && bypass->ObjectKind == okBypassZZ;
        ReturnTemperature = PassesAlongElement(*e, zz, ReturnTemperature);
        if (!bypass) continue;
        if (!zz) {
            ReturnTemperature = MixAtBypass(*bypass, true);
            continue;
        }
        TOdbiornik* r = bypass->Receiver1;
        if (!r) continue;
        r->FInletTemperature = bypass->InletTemperature();
        // The radiator's volume is taken at the mean of its inlet and outlet: 70° in and 50° out
        // gives the density at 60°.
        r->VolumeFlow = PassesVolume(r->Flow, (r->InletTemperature() + r->OutletTemperature()) / 2);
        const double own = PassesValue(bypass->Flow), through = PassesValue(r->Flow);
        if (own + through > 0)
            ReturnTemperature = (own * bypass->OutletTemperature() + through * r->OutletTemperature()) / (own + through);
    }
}

// Works in two stages: first the loads of all bypasses are summed into the loop's total, then the
// elements get their share of it. The second loop needs the finished total, so the two cannot be
// merged.
void TOnePipeOdb::AccumulateLoads()
{
    AccumulatedValue = 0;
    for (TByPass1PipeV* b : Bypasses) {
        if (b->ObjectKind == okBypassZZ) {
            if (b->Receiver1) AccumulatedValue += ReceiverDesignLoad(*b->Receiver1);
            continue;
        }
        for (int i = 0; i < 4; i += 2) {
            TDzialka* supply = b->ConnectionPipes[i];
            TDzialka* back = b->ConnectionPipes[i + 1];
            // Only the second pair is skipped for want of a supply pipe; the first always goes to
            // the passes, even when its pointers are null.
            if (i > 0 && !supply) continue;
            SubtreeSumPass(supply);
            SubtreeSumPass(back);
            SubtreeLoadPass(supply);
            SubtreeLoadPass(back);
            if (supply) AccumulatedValue += supply->AccumulatedValue;
        }
    }
    // The loop's water serves every radiator, so a plain pipe carries the full total. A bypass
    // carries it less its own receivers: of 3000 in all with a 1000 receiver, 2000 remain.
    for (TPrzewod* e : Elements) {
        auto* b = CachedCast<TByPass1PipeV>(e);
        e->AccumulatedValue = AccumulatedValue;
        if (!b) continue;
        if (b->Receiver1) e->AccumulatedValue -= ReceiverDesignLoad(*b->Receiver1);
        if (b->Receiver2) e->AccumulatedValue -= ReceiverDesignLoad(*b->Receiver2);
    }
}

// A second pair is passed on only when its supply pipe exists; the valve-set bypasses are left
// out, as in the other passes over connection pipes.
void TOnePipeOdb::ConnectionPipesLossPass()
{
    for (TByPass1PipeV* b : Bypasses) {
        if (b->ObjectKind == okBypassZZ) continue;
        PressureLossPass(b->ConnectionPipes[0]);
        PressureLossPass(b->ConnectionPipes[1]);
        if (!b->ConnectionPipes[2]) continue;
        PressureLossPass(b->ConnectionPipes[2]);
        PressureLossPass(b->ConnectionPipes[3]);
    }
}
