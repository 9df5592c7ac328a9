// Valves and presets: once the sizes are final, the pressure each run has beyond the index circuit
// is throttled by the presettable fittings of its supply and return runs and by the receivers'
// valves.
#include <algorithm>

#include "calc/CalcRun.h"
#include "calc/CalcWalks.h"
#include "foundation/Errors16.h"
#include "calc/PressureWalks.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/NastDzt.h"
#include "model/Odbior.h"
#include "model/Pipe1.h"
#include "model/StrefaZmiesz.h"
#include "foundation/CachedCast.h"

namespace {

constexpr int VpMsgStage = 57011;

bool VpSingleReceiverKind(const TDzialka& s)
{
    return s.ObjectKind == okRadiator || s.ObjectKind == okOtherReceiver || s.ObjectKind == okFloorHeating ||
           s.ObjectKind == okOnePipeLoop;
}

// The section of the run from start that carries a differential-pressure controller.
TDzialka* VpControllerOnRun(TDzialka* start)
{
    for (TDzialka* s = start; s;) {
        if (s->StateFlags & PressureControllerMark) return s;
        if (s->ChildCount() != 1) break;
        TDzialka* next = s->GetChild(0);
        if (!PressureIsPipe(*next) || next->IsEquipmentConnection()) break;
        s = next;
    }
    return nullptr;
}

} // namespace

namespace {

// The sections whose presettable fittings share a run's surplus: those of the run from start and
// of its partner's run (the pipes only of the one not in the calculated tree).
template <class F>
void VpForEachPresetSection(TDzialka& start, F&& f)
{
    if (start.StateFlags & PressureInTreeMark) {
        ForEachSectionOfRun(&start, f);
        if (start.Partner) ForEachPipeOfRun(start.Partner, f);
    } else {
        ForEachPipeOfRun(&start, f);
        if (start.Partner) ForEachSectionOfRun(start.Partner, f);
    }
}

} // namespace

void PressureAddRunPresets(TDzialka& start, TNastDztItems& items)
{
    VpForEachPresetSection(start, [&items](TDzialka& s) { s.AddPresetItems(items); });
}

void TCalcObject::PresetRun(TDzialka* start, double& surplus)
{
    if (!start) return;
    TDzialka* last = TDzialka::LastSectionOfRun(start);
    PresetRunEndsAtOneReceiver = last->ChildCount() == 1 && VpSingleReceiverKind(*last->GetChild(0));
    // The lists and their items keep their storage from run to run (every run of the network is
    // preset); each call empties them first, and nothing it calls comes back here.
    [[gnu::tls_model("initial-exec")]] thread_local TNastDztItems items;
    items.Clear();
    PressureAddRunPresets(*start, items);
    // The sections below the run have what its presets did not take up; a negative surplus stays
    // as it was.
    double pressure = surplus;
    items.UpdateItems(pressure);
    if (surplus > 0) surplus = std::max(surplus - items.Reached, 0.0);
    PresetRunEndsAtOneReceiver = false;
}

bool TCalcObject::SelectValvesAndPresets()
{
    TDOgol& general = *Document.General;
    // The presets and valves change fittings only, never the trees; nor does a loop's balancing.
    const TUnchangedTrees unchanged;
    // One-pipe installations hang in the supply tree as receivers; each balances its bypasses
    // first. The stage's summations walk the record this walk goes down.
    for (const TSectionOrder::TEntry& e : PressureStageSupply(*this).Entries())
        if (TOdbiornik* receiver = e.Receiver())
            if (auto* loop = CachedCast<TOnePipeOdb>(receiver)) loop->BalanceBypasses();
    StageText(VpMsgStage);
    PressureUpdateGravityDifference(*this);
    TCarriedPipeLosses carried;
    // The second summation works out the receivers' gravity surplus again; without controllers'
    // loops and the authority step no receiver has a stabiliser, so nothing reads it before.
    const bool circuitsLater =
        !(CalcSectionMarks & PressureControllerMark) && !general.Params.RequiredAuthority;
    PressureSumAndDistribute(*this, MainReturn, circuitsLater);
    SetSourceSurplus();

    // The return pass changes pipes only through the presets of the runs it presets and through
    // controllers. A controller marks its pipe, and every prepared pipe's marks are gathered in
    // CalcSectionMarks: without that mark there, no run has one to look for.
    bool controllers = false;
    bool returnPresets = false;
    const bool anyController = (CalcSectionMarks & PressureControllerMark) != 0;
    const auto returnPass = [&](const auto& self, TDzialka& s) -> void {
        if (!PressureIsPipe(s)) return;
        if (s.Parent) s.Surplus += s.Parent->Surplus;
        if (s.Partner) {
            TDzialka* controller = nullptr;
            if (anyController) {
                controller = VpControllerOnRun(&s);
                if (!controller) controller = VpControllerOnRun(s.Partner);
            }
            if (controller) {
                controllers = true;
                s.Surplus = controller->AddedPressure();
            }
        } else {
            returnPresets = true;
            PresetRun(&s, s.Surplus);
            VpForEachPresetSection(s, [&carried](TDzialka& x) { carried.Forget(x); });
        }
        TDzialka* last = TDzialka::LastSectionOfRun(&s);
        last->Surplus = s.Surplus;
        for (TDzialka* child : last->Children) self(self, *child);
    };
    if (MainReturn) returnPass(returnPass, *MainReturn);

    // The authority step of the summation sets the receivers' valves; a pipe may carry one. A
    // return pass that preset no run and met no controller changed nothing but surpluses.
    if (!controllers && !general.Params.RequiredAuthority) {
        if (returnPresets)
            carried.Unchanged();
        else
            carried.SurplusesOnly();
    }
    PressureSumAndDistribute(*this, MainSupply);

    const double valvePressure = general.Params.SourceInAuthorities
                                     ? general.GetSourcePressure()
                                     : general.GetSourcePressure() - PressureSourceLoss(general);
    const auto supplyPass = [&](const auto& self, TDzialka& s) -> void {
        if (auto* receiver = CachedCast<TOdbiornik>(&s)) {
            receiver->CalcValues[0] = receiver->Parent ? receiver->Parent->Surplus : 0;
            if (SurplusOff && receiver->Parent) receiver->Parent->Surplus = 0;
            receiver->ComputeValveAuthority(valvePressure);
            return;
        }
        if (!PressureIsPipe(s)) return;
        if (s.Parent) s.Surplus += s.Parent->Surplus;
        TDzialka* last = TDzialka::LastSectionOfRun(&s);
        if (!last->Children.empty()) {
            TDzialka* first = last->GetChild(0);
            if (auto* receiver = CachedCast<TOdbiornik>(first))
                s.Surplus += PressureExtraResistance(*receiver);
            // A mixing set is told what its run has before the run's presets take their share.
            if (first->ObjectKind == TStrefaZmiesz::Kind) static_cast<TStrefaZmiesz*>(first)->RunPressure = s.Surplus;
        }
        PresetRun(&s, s.Surplus);
        last->Surplus = s.Surplus;
        for (TDzialka* child : last->Children) self(self, *child);
    };
    if (MainSupply) supplyPass(supplyPass, *MainSupply);

    if (SourcePressureAdd < 0) SetAdditionalSourcePressure(0);
    return !Errors16().HasErrors;
}
