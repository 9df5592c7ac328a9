// Pressures of one-pipe loops: the pressure between a bypass's nodes, the balance of its parallel
// paths by a smaller bypass and by presets, the one-pipe valve's share, and the loop's pressure
// loss, gravity pressure and presets.
#include <algorithm>
#include <cmath>
#include <vector>

#include "calc/CalcWalks.h"
#include "foundation/HeatCarrier.h"
#include "calc/PressureWalks.h"
#include "catalog16/DaneKat.h"
#include "catalog16/DztInfo.h"
#include "catalog16/DztOnePipe.h"
#include "drawing16/GraphCon.h"
#include "model/Armakce2.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/Grzejnik.h"
#include "model/NastDzt.h"
#include "model/Pipe1.h"
#include "foundation/CachedCast.h"

namespace {

// A best rest this small ends the search for a smaller bypass (Pa).
constexpr double BalanceGoodEnough = 0.5;

double BalanceValue(double v) { return v == EmptyReal ? 0 : v; }

// The section's gravity pressure; nothing while its level difference or temperature is unknown.
// A pipe's level difference is its static height (a loop's pieces take theirs from the chain), a
// receiver's its own.
double BalanceGravity(TDzialka& s)
{
    if (!CachedCast<TPrzewod>(&s)) {
        const double h = s.HeightDifference();
        if (h == 0 || h == EmptyReal || s.InletTemperature() == EmptyReal) return 0;
        if (s.OutletTemperature() == EmptyReal) return 0;
        return s.GravityPressure();
    }
    const double h = s.StaticHeight;
    const double t1 = s.InletTemperature(), t2 = s.OutletTemperature();
    if (h == 0 || h == EmptyReal || t1 == EmptyReal || t2 == EmptyReal) return 0;
    return h * 9.81 * HeatCarrierDensity((t1 + t2) / 2);
}

// The share of the gravitational pressure the section's general data count (per cent).
int BalanceGravityPercent(const TDzialka& section)
{
    const TDOgol* general = GeneralDataOf(section);
    return general ? general->Params.GravityShare : 75;
}

// The sections met from `from` up the parent links. A chain that runs back into the receiver or
// round in a circle ends there instead of looping.
template <class F>
void BalanceForChain(TDzialka* from, const TDzialka* receiver, F routine)
{
    std::vector<const TDzialka*> seen{receiver};
    for (TDzialka* s = from; s && std::find(seen.begin(), seen.end(), s) == seen.end(); s = s->Parent) {
        seen.push_back(s);
        routine(*s);
    }
}

// The presets of a run of sections: the pipes' fittings and a receiver's valve.
void BalanceAddPresets(TNastDztItems& presets, TDzialka& s)
{
    if (auto* pipe = CachedCast<TPrzewod>(&s))
        pipe->AddPresetItems(presets);
    else if (auto* r = CachedCast<TOdbiornik>(&s); r && r->ValveData)
        presets.AddItem(r->ValveData.get(), 1, r, EmptyReal, EmptyReal, r->DiameterIndex);
}

// Sets the preset mark (and the switch the valves read) while a bypass's presets take its
// required resistance; clears both also when a preset fails.
class TBalancePresetMark {
public:
    TBalancePresetMark() { PresetMark = BypassSizingSwitch = 1; }
    ~TBalancePresetMark() { PresetMark = BypassSizingSwitch = 0; }
    TBalancePresetMark(const TBalancePresetMark&) = delete;
    TBalancePresetMark& operator=(const TBalancePresetMark&) = delete;
};

// The one-pipe valve data of a fitting placed on the pipe: its entry in the pipe's list.
TDKRKvDzt1RurDat* BalanceValveDataOn(TPrzewod* pipe, const TGraphObject16* placed)
{
    const int n = pipe && pipe->FittingList ? pipe->FittingList->Count() : 0;
    for (int i = 0; i < n; ++i) {
        TDztInfoItem& entry = (*pipe->FittingList)[i];
        if (entry.PlacedObject == placed)
            if (auto* data = CachedCast<TDKRKvDzt1RurDat>(entry.Item)) return data;
    }
    return nullptr;
}

// The valve's data on the bypass; a valve set's may sit with the pipes at its supply node.
TDKRKvDzt1RurDat* BalanceValveData(TByPass1PipeV& bypass, TArmObject* valve)
{
    if (TDKRKvDzt1RurDat* data = BalanceValveDataOn(&bypass, valve)) return data;
    auto* set = CachedCast<TZawZespObject>(valve);
    if (!set || !set->SupplyNode) return nullptr;
    for (TGraphObject16* o : set->SupplyNode->Attached)
        if (TDKRKvDzt1RurDat* data = BalanceValveDataOn(CachedCast<TPrzewod>(o), valve)) return data;
    return nullptr;
}

// 100000 × (V / Kv)²: the loss (Pa) of a Kv at a volume flow (m³/h); none without a Kv.
double BalanceLossOf(double volume, double kv) { return kv > 0 ? 100000 * (volume / kv) * (volume / kv) : 0; }

} // namespace

// ---------------------------------------------------------------- the bypass

double TByPass1PipeV::ComputeNodePressure()
{
    if (ObjectKind == okBypassZZ) {
        NodePressure = DirectRadiator ? BalanceValue(DirectRadiator->PressureLossValue) : 0;
        return NodePressure;
    }
    PressureLossValue = PressureLoss();
    const double own = BalanceValue(PressureLossValue);
    const double ownGravity = BalanceGravity(*this);
    const double k = BalanceGravityPercent(*this);
    double branch[2] = {0, 0};
    double pressure = own;
    TOdbiornik* receivers[2] = {Receiver1, Receiver2};
    for (int i = 0; i < 2; ++i) {
        TOdbiornik* r = receivers[i];
        if (!r) continue;
        double loss = BalanceValue(r->PressureLoss());
        r->PressureLossValue = loss;
        double gravity = BalanceGravity(*r);
        const auto add = [&](TDzialka& s) {
            s.PressureLossValue = s.PressureLoss();
            loss += BalanceValue(s.PressureLossValue);
            gravity += BalanceGravity(s);
        };
        BalanceForChain(r->Parent, r, add);
        // A radiator hangs below its return section as below its supply section: its return
        // connection pipes are the parents from that section on.
        BalanceForChain(PressureReturnOf(*r), r, add);
        r->CalcValues[2] = (gravity - ownGravity) * (-k / 100);
        branch[i] = loss - r->CalcValues[2];
        pressure = std::max(pressure, branch[i]);
    }
    RequiredResistance = pressure > own ? pressure - own : 0;
    for (int i = 0; i < 2; ++i)
        if (receivers[i]) receivers[i]->CalcValues[0] = std::max(pressure - branch[i], 0.0);
    NodePressure = pressure;
    return pressure;
}

void TByPass1PipeV::BalanceBypass()
{
    if (ObjectKind == okBypassZZ) return;
    if (!(StateFlags & MarkDnFixed)) {
        TNastDztItems presets;
        AddPresetItems(presets);
        const double required = RequiredResistance;
        const double excess = required - presets.ComputeTotal(required);
        if (excess > 0 && DaneKat && DiameterIndex < 32) {
            const double before = BalanceValue(PressureLossValue);
            const uint32_t allowed = AdmissibleSizes();
            const int lowest = DaneKat->SlotLowestRow(SeriesIndex);
            int best = DiameterIndex;
            double bestRest = excess;
            for (int index = DiameterIndex; index > 0 && (allowed & (1u << (index - 1))) && lowest < index &&
                                            bestRest > BalanceGoodEnough;) {
                TNastDztItems trial;
                AddPresetItems(trial);
                DiameterIndex = static_cast<uint8_t>(--index);
                const double gained = PressureLoss() - before;
                const double rest = required - gained - trial.ComputeTotal(required - gained);
                if (rest < bestRest) {
                    bestRest = rest;
                    best = index;
                }
            }
            DiameterIndex = static_cast<uint8_t>(best);
            PressureLossValue = PressureLoss();
            RequiredResistance -= PressureLossValue - before;
        }
        ComputeNodePressure();
    }
    {
        TBalancePresetMark mark;
        TNastDztItems presets;
        AddPresetItems(presets);
        double pressure = std::max(RequiredResistance, 0.0);
        presets.UpdateItems(pressure);
        ComputeNodePressure();
    }
    TOdbiornik* receivers[2] = {Receiver1, Receiver2};
    for (int i = 0; i < 2; ++i) {
        if (!receivers[i]) continue;
        TNastDztItems presets;
        const auto add = [&presets](TDzialka& s) { BalanceAddPresets(presets, s); };
        if (ConnectionPipes[2 * i]) ForEachSectionOfRun(ConnectionPipes[2 * i], add);
        if (ConnectionPipes[2 * i + 1]) ForEachPipeOfRun(ConnectionPipes[2 * i + 1], add);
        double pressure = BalanceValue(receivers[i]->CalcValues[0]);
        presets.UpdateItems(pressure);
    }
}

bool TByPass1PipeV::ComputeValveShare(double x, double y, const TDzialka* before)
{
    TOdbiornik* r1 = Receiver1;
    TGraphObject16* placed = ObjectKind == okBypassZZ ? static_cast<TByPass1PipeZZ*>(this)->ValveSet : OnePipeValve;
    auto* valve = CachedCast<TArmObject>(placed);
    TDKRKvDzt1RurDat* data = valve && r1 ? BalanceValveData(*this, valve) : nullptr;
    if (!data) return false;
    if (valve->Dn == 0) valve->Dn = -32768;
    int index = NoSize;
    if (valve->Dn != -32768 && data->FindDnIndex(index, valve->Dn) && index != NoSize) {
        data->ChosenSize = static_cast<uint8_t>(index);
    } else {
        index = !before || before->DiameterIndex == 254 ? 0 : before->DiameterIndex;
        data->ChooseSize(index);
    }
    auto* radiator = CachedCast<TGrzejnik>(r1);
    const bool given = radiator && radiator->Beta != EmptyReal;
    const double limit = given || !radiator ? 1 : radiator->BetaLimit;
    // The radiator's own valve is its built-in valve for the run.
    TDKDzt0* own = radiator && radiator->ValveItem ? radiator->ValveItem : r1->ValveData.get();
    TDKDzt0* element = own;
    double share = 0, bypassKv = 0, radiatorKv = 0;
    const double volume = BalanceValue(VolumeFlow);
    data->SelectPreset(element, share, bypassKv, radiatorKv, y, x, limit, ShareCandidates[0], volume);
    // A radiator valve that answers other data hands them over; the old data go.
    if (element && element != own) {
        if (own && radiator && own == radiator->ValveItem)
            radiator->ReplaceValveItem(element);
        else
            r1->ValveData.reset(element);
    }
    ValveLossShares[0] = BalanceLossOf(volume * share, radiatorKv);
    ValveLossShares[1] = BalanceLossOf(volume * (1 - share), bypassKv);
    r1->ResultValue = share;
    return true;
}

// ---------------------------------------------------------------- the loop

double TOnePipeOdb::PressureLoss()
{
    double loss = 0;
    for (TPrzewod* e : Elements) {
        auto* bypass = CachedCast<TByPass1PipeV>(e);
        loss += bypass ? bypass->ComputeNodePressure() : e->PressureLoss();
    }
    return loss;
}

double TOnePipeOdb::GravityPressure()
{
    double sum = 0;
    for (TPrzewod* e : Elements) sum += BalanceGravity(*e);
    return sum;
}

void TOnePipeOdb::AddPresetItems(TNastDztItems& presets)
{
    for (TPrzewod* e : Elements)
        if (e->ObjectKind == okOnePipe) e->AddPresetItems(presets);
}

void TOnePipeOdb::BalanceBypasses()
{
    PressureLossValue = PressureLoss();
    for (TByPass1PipeV* b : Bypasses) b->BalanceBypass();
}
