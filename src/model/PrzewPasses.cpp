#include "model/PrzewPasses.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "foundation/Errors16.h"
#include "foundation/HeatCarrier.h"
#include "foundation/SameBits.h"
#include "model/EquipmentData.h"
#include "catalogs/Simultaneity.h"
#include "foundation/EmptyValues.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/FlatStation.h"
#include "model/Grzejnik.h"
#include "model/Przew.h"
#include "model/Zmiesz.h"
#include "foundation/CachedCast.h"

namespace {

constexpr double PassNoFlow = 1e-9;

bool PassIsPipe(const TDzialka& s) { return s.ObjectKind == okSupplyPipe || s.ObjectKind == okReturnPipe; }

double PassValue(double v) { return v == EmptyReal ? 0 : v; }

// The design supply and return temperatures of the section's general data.
void PassDesignTemperatures(const TDzialka& section, double& supply, double& ret)
{
    const TDOgol* general = GeneralDataOf(section);
    supply = general && general->SupplyTemperature != TDOgol::EmptyInt16 ? general->SupplyTemperature : 70;
    const double dt =
        general && general->TemperatureDifference != TDOgol::EmptyInt16 ? general->TemperatureDifference : 20;
    ret = supply - dt;
}

double PassDesignFlow(TDzialka& leaf)
{
    auto* receiver = CachedCast<TOdbiornik>(&leaf);
    if (!receiver) return 0;
    double ts, tr;
    PassDesignTemperatures(leaf, ts, tr);
    return PassValue(receiver->ComputeFlow(ts, tr));
}

// A child's flow that the equipment it connects replaces: what the equipment draws from its
// primary side for the base flow of its secondary side.
bool PassEquipmentFlow(const TDzialka& child, double& flow)
{
    if (!child.IsEquipmentConnection() || !child.Equipment) return false;
    flow = child.Equipment->CalculateMixingBase();
    return true;
}

// A section's four values for its parent's sums, in the order circuit flow max, circuit flow sum,
// station flow max, station flow sum. A flat station's own: its heating circuit's flow sum for the
// first two, its G for the other two.
std::array<double, 4> PassFlatValues(TDzialka& section)
{
    // Only a flat station answers other values than its own sums.
    if (section.ObjectKind != okFlatStation)
        return {section.FCircuitFlowMax, section.FCircuitFlowSum, section.FStationFlowMax, section.FStationFlowSum};
    const double g = PassValue(section.Flow);
    double circuit = 0;
    auto* station = CachedCast<TFlatStation>(&section);
    if (station && station->HasSecondConnectorPair() && station->SecondSupplyNode)
        for (TGraphObject16* obj : station->SecondSupplyNode->Attached)
            if (auto* pipe = CachedCast<TPrzewod>(obj); pipe && pipe->IsSupply()) {
                circuit = PassValue(pipe->BaseFlow);
                break;
            }
    return {circuit, circuit, g, g};
}

// The flat-station pass's steps: a pipe's values cleared before its children, a child's values
// added once the child has its own (the last low-loss header among the children noted), and the
// pipe's flow from them after its last child.
[[gnu::always_inline]] inline void PassFlatBegin(TDzialka& section)
{
    section.FCircuitFlowMax = section.FCircuitFlowSum = section.FStationFlowMax = section.FStationFlowSum = 0;
}

[[gnu::always_inline]] inline void PassFlatShare(TDzialka& section, TDzialka& child, TLowLossHeaderObject*& header)
{
    if (child.IsEquipmentConnection() && child.Equipment && child.Equipment->ObjectKind == TLowLossHeaderObject::Kind)
        header = CachedCast<TLowLossHeaderObject>(child.Equipment);
    const std::array<double, 4> values = PassFlatValues(child);
    section.FCircuitFlowSum += values[1];
    section.FStationFlowSum += values[3];
    section.FCircuitFlowMax = std::max(section.FCircuitFlowMax, values[0]);
    section.FStationFlowMax = std::max(section.FStationFlowMax, values[2]);
}

[[gnu::always_inline]] inline void PassFlatEnd(TDzialka& section, TLowLossHeaderObject* header, bool supply)
{
    const double flowSum = PassValue(section.BaseFlow);
    const int32_t n = section.FlatStationCount();
    if (section.Children.size() == 1 && section.Children.front()->ObjectKind == okFlatStation) {
        section.Flow = section.Children.front()->Flow;
    } else if (n > 0) {
        const TDM_DatFlatStation& data = EquipmentData().FlatStations;
        const double phi = SimultaneityFactor(n, data.SystemKind(), data.Settings.SimultaneityVariant);
        double g = flowSum + std::max(section.FStationFlowMax, phi * section.MeanStationFlow());
        if (data.HWPriorityOn()) g -= std::max(section.FCircuitFlowMax, phi * section.MeanCircuitFlow());
        section.Flow = std::max(flowSum, g);
    } else {
        section.Flow = flowSum;
    }
    if (supply && section.IsEquipmentConnection() && section.Equipment) section.Equipment->CalculateMixing();
    if (!header) return;
    // The boiler side of a low-loss header carries more than the heating side draws.
    section.Flow *= header->GetPrimLowLossHeaderMInc();
    if (supply && section.ObjectKind == okSupplyPipe) header->CalculateMixing();
}

void PassFlatStations(TDzialka& section, bool supply)
{
    if (!PassIsPipe(section)) return;
    PassFlatBegin(section);
    TLowLossHeaderObject* header = nullptr;
    for (TDzialka* child : section.Children) {
        PassFlatStations(*child, supply);
        PassFlatShare(section, *child, header);
    }
    PassFlatEnd(section, header, supply);
}

// The return flows pass's steps: a pipe's sums cleared before its children; a section that is no
// pipe takes its own flow; a child's flow and temperature added to its pipe's once the child has
// them; the pipe's temperature from its sums after its last child.
[[gnu::always_inline]] inline void PassReturnFlowsBegin(TDzialka& section)
{
    section.FInletTemperature = 0;
    section.BaseFlow = 0;
}

[[gnu::always_inline]] inline void PassReturnFlowsLeaf(TDzialka& section)
{
    if (section.ObjectKind == okFlatStation) {
        if (section.Flow == EmptyReal) section.Flow = PassDesignFlow(section);
    } else {
        section.BaseFlow = section.Flow != EmptyReal ? section.Flow : PassDesignFlow(section);
    }
}

// Answers the child's outlet temperature it read.
[[gnu::always_inline]] inline double PassReturnFlowsShare(TDzialka& section, TDzialka& child)
{
    double flow;
    if (PassEquipmentFlow(child, flow))
        section.BaseFlow = flow;
    else
        section.BaseFlow += PassValue(child.BaseFlow);
    const double outlet = child.OutletTemperature();
    section.FInletTemperature += PassValue(outlet) * PassValue(child.BaseFlow);
    return outlet;
}

[[gnu::always_inline]] inline void PassReturnFlowsEnd(TDzialka& section)
{
    if (section.BaseFlow < PassNoFlow)
        section.FInletTemperature = section.Children.empty() ? 0 : section.Children.back()->OutletTemperature();
    else
        section.FInletTemperature /= section.BaseFlow;
}

[[gnu::always_inline]] inline void PassSupplyFlowsShare(TDzialka& section, TDzialka& child)
{
    double flow;
    if (PassEquipmentFlow(child, flow))
        section.BaseFlow = flow;
    else
        section.BaseFlow += PassValue(child.BaseFlow);
}

// Sections lie far apart in a large network: the records ask for a section's lines some steps
// before the pass reaches it.
constexpr size_t PassAhead = 8;

// The lines a pass reads of a section: its kind and state, its temperature and flows, and on the
// way back its base flow.
inline void PassPrefetch(const TDzialka* s, bool back)
{
    __builtin_prefetch(s);
    __builtin_prefetch(&s->FInletTemperature);
    if (back) __builtin_prefetch(&s->BaseFlow);
}

// What a children-first pass keeps for an open pipe besides its own values.
struct TPassNoState {};

// A children-first pass down the supply record: begin on a pipe before its children, share for
// each section into its pipe once the section's own subtree is done, end on a pipe after its last
// child. The record holds every child of each pipe it holds, in its children's order.
template <typename State, typename Begin, typename Share, typename End>
void PassSupplyChildrenFirst(const TPassOrder& order, Begin&& begin, Share&& share, End&& end)
{
    struct TOpen {
        TDzialka* Pipe;
        size_t Left;
        State Kept;
    };
    std::vector<TOpen> open;
    open.reserve(64);
    const size_t n = order.Supply.size();
    TDzialka* const* sections = order.Supply.data();
    for (size_t i = 0; i < n; ++i) {
        if (i + PassAhead < n) PassPrefetch(sections[i + PassAhead], true);
        TDzialka* s = sections[i];
        if (PassIsPipe(*s)) {
            begin(*s);
            if (!s->Children.empty()) {
                open.push_back({s, s->Children.size(), State{}});
                continue;
            }
            State none{};
            end(*s, none);
        }
        // The section's subtree is done: it goes into its pipe, which ends after its last child.
        TDzialka* done = s;
        while (!open.empty()) {
            TOpen& top = open.back();
            share(*top.Pipe, *done, top.Kept);
            if (--top.Left > 0) break;
            done = top.Pipe;
            State kept = top.Kept;
            open.pop_back();
            end(*done, kept);
        }
    }
}

// The same pass down the return steps: each pipe begins where the record says, its children
// share in the steps' order and it ends at its own step; what it keeps lies in its slot.
template <typename State, typename Begin, typename Share, typename End>
void PassReturnChildrenFirst(const TPassOrder& order, Begin&& begin, Share&& share, End&& end)
{
    const size_t n = order.Return.size(), pipes = order.ReturnBegins.size();
    const TPassOrder::TReturnBegin* begins = order.ReturnBegins.data();
    const TPassOrder::TReturnStep* steps = order.Return.data();
    std::vector<State> kept(std::is_empty_v<State> ? 1 : pipes);
    const auto keptOf = [&kept](uint32_t slot) -> State& {
        if constexpr (std::is_empty_v<State>)
            return kept.front();
        else
            return kept[slot];
    };
    size_t b = 0;
    size_t nextBegin = pipes ? begins[0].At : n;
    for (size_t i = 0; i < n; ++i) {
        if (i + PassAhead < n) PassPrefetch(steps[i + PassAhead].Section, true);
        for (; nextBegin == i; nextBegin = ++b < pipes ? begins[b].At : n) begin(*begins[b].Pipe);
        const TPassOrder::TReturnStep& step = steps[i];
        if (step.Count < 0)
            share(*step.First, *step.Section, keptOf(step.Slot));
        else
            end(*step.Section, keptOf(step.Slot));
    }
}

// The return flows pass and the return flat-station pass in one walk down the return steps, for
// plain trees (TPassOrder::ReturnPlain and SupplyPlain): the supply flows pass that comes between
// them reads and writes nothing of the return pipes then. A pipe's flat-station end (which sets its
// flow) waits until its parent has read its outlet temperature, which follows its flow; its last
// child's outlet temperature, which its own end may take, is the one its share read.
void PassReturnFlowsAndStations(const TPassOrder& order)
{
    const size_t n = order.Return.size(), pipes = order.ReturnBegins.size();
    const TPassOrder::TReturnBegin* begins = order.ReturnBegins.data();
    const TPassOrder::TReturnStep* steps = order.Return.data();
    size_t b = 0;
    size_t nextBegin = pipes ? begins[0].At : n;
    double lastOutlet = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i + PassAhead < n) {
            const TDzialka* ahead = steps[i + PassAhead].Section;
            PassPrefetch(ahead, true);
            __builtin_prefetch(&ahead->FCircuitFlowMax);
        }
        for (; nextBegin == i; nextBegin = ++b < pipes ? begins[b].At : n) {
            PassReturnFlowsBegin(*begins[b].Pipe);
            PassFlatBegin(*begins[b].Pipe);
        }
        const TPassOrder::TReturnStep& step = steps[i];
        TDzialka& section = *step.Section;
        if (step.Count < 0) {
            TDzialka& pipe = *step.First;
            const bool childPipe = PassIsPipe(section);
            if (!childPipe) PassReturnFlowsLeaf(section);
            lastOutlet = PassReturnFlowsShare(pipe, section);
            if (childPipe) PassFlatEnd(section, nullptr, false);
            TLowLossHeaderObject* header = nullptr;
            PassFlatShare(pipe, section, header);
            continue;
        }
        if (section.BaseFlow < PassNoFlow)
            section.FInletTemperature = step.Count == 0 ? 0 : lastOutlet;
        else
            section.FInletTemperature /= section.BaseFlow;
        // The root has no parent to wait for.
        if (&section == order.ReturnRoot) PassFlatEnd(section, nullptr, false);
    }
}

double PassDensityFlow(double g, double t) { return PassValue(g) * 3600 / HeatCarrierDensity(t); }

template <typename F>
void PassChildrenFirst(TDzialka* section, F&& routine)
{
    if (!section) return;
    for (TDzialka* child : section->Children) PassChildrenFirst(child, routine);
    if (auto* pipe = CachedCast<TPrzewod>(section); pipe && PassIsPipe(*pipe)) routine(*pipe);
}

} // namespace

bool NetworkFlowsPass(TDzialka* supplyRoot, TDzialka* returnRoot)
{
    if (returnRoot) ReturnFlowsPass(returnRoot);
    if (supplyRoot) SupplyFlowsPass(supplyRoot);
    if (returnRoot) ReturnFlatStationPass(returnRoot);
    if (supplyRoot) SupplyFlatStationPass(supplyRoot);
    return !Errors16().HasErrors;
}

void ReturnFlowsPass(TDzialka* section)
{
    if (!PassIsPipe(*section)) {
        PassReturnFlowsLeaf(*section);
        return;
    }
    PassReturnFlowsBegin(*section);
    for (TDzialka* child : section->Children) {
        ReturnFlowsPass(child);
        PassReturnFlowsShare(*section, *child);
    }
    PassReturnFlowsEnd(*section);
}

void SupplyFlowsPass(TDzialka* section)
{
    if (!PassIsPipe(*section)) return;
    section->BaseFlow = 0;
    for (TDzialka* child : section->Children) {
        SupplyFlowsPass(child);
        PassSupplyFlowsShare(*section, *child);
    }
}

bool NetworkFlowsPass(TDzialka* supplyRoot, TDzialka* returnRoot, const TPassOrder& order)
{
    // A return tree that is no pipe has no steps recorded: its pass is its own step.
    const bool returnKept = returnRoot && order.ReturnRoot == returnRoot && PassIsPipe(*returnRoot);
    const bool supplyKept = supplyRoot && order.SupplyRoot == supplyRoot;
    const auto flatShare = [](TDzialka& pipe, TDzialka& child, TLowLossHeaderObject*& header) {
        PassFlatShare(pipe, child, header);
    };
    if (returnKept && supplyKept && order.ReturnPlain && order.SupplyPlain) {
        // Two walks instead of four: each tree's flows and flat-station loads together.
        PassReturnFlowsAndStations(order);
        PassSupplyChildrenFirst<TPassNoState>(
            order,
            [](TDzialka& pipe) {
                pipe.BaseFlow = 0;
                PassFlatBegin(pipe);
            },
            [](TDzialka& pipe, TDzialka& child, TPassNoState&) {
                PassSupplyFlowsShare(pipe, child);
                TLowLossHeaderObject* header = nullptr;
                PassFlatShare(pipe, child, header);
            },
            [](TDzialka& pipe, TPassNoState&) { PassFlatEnd(pipe, nullptr, true); });
        return !Errors16().HasErrors;
    }
    if (returnKept)
        PassReturnChildrenFirst<TPassNoState>(
            order, [](TDzialka& pipe) { PassReturnFlowsBegin(pipe); },
            [](TDzialka& pipe, TDzialka& child, TPassNoState&) {
                if (!PassIsPipe(child)) PassReturnFlowsLeaf(child);
                PassReturnFlowsShare(pipe, child);
            },
            [](TDzialka& pipe, TPassNoState&) { PassReturnFlowsEnd(pipe); });
    else if (returnRoot)
        ReturnFlowsPass(returnRoot);
    if (supplyKept)
        PassSupplyChildrenFirst<TPassNoState>(
            order, [](TDzialka& pipe) { pipe.BaseFlow = 0; },
            [](TDzialka& pipe, TDzialka& child, TPassNoState&) { PassSupplyFlowsShare(pipe, child); },
            [](TDzialka&, TPassNoState&) {});
    else if (supplyRoot)
        SupplyFlowsPass(supplyRoot);
    if (returnKept)
        PassReturnChildrenFirst<TLowLossHeaderObject*>(
            order, PassFlatBegin, flatShare,
            [](TDzialka& pipe, TLowLossHeaderObject* header) { PassFlatEnd(pipe, header, false); });
    else if (returnRoot)
        ReturnFlatStationPass(returnRoot);
    if (supplyKept)
        PassSupplyChildrenFirst<TLowLossHeaderObject*>(
            order, PassFlatBegin, flatShare,
            [](TDzialka& pipe, TLowLossHeaderObject* header) { PassFlatEnd(pipe, header, true); });
    else if (supplyRoot)
        SupplyFlatStationPass(supplyRoot);
    return !Errors16().HasErrors;
}

void ReturnFlatStationPass(TDzialka* section) { PassFlatStations(*section, false); }

void SupplyFlatStationPass(TDzialka* section) { PassFlatStations(*section, true); }

namespace {

// A section's step of the supply temperature pass: the temperature from its parent (or its
// mixing system) and its heat loss.
[[gnu::always_inline]] inline void PassSupplyTemperatureAt(TDzialka& section)
{
    if (section.Parent) section.FInletTemperature = section.Parent->OutletTemperature();
    if (section.IsEquipmentConnection() && section.Equipment) {
        TZmieszObject& mixing = *section.Equipment;
        const uint8_t kind = mixing.ObjectKind, subtype = mixing.ObjectSubtype;
        if (kind == okLowLossHeader || kind == okHeatBuffer || subtype == 7 || subtype == 8 || subtype == 16)
            mixing.SetTZmieszDane(section.InletTemperature());
        else
            section.FInletTemperature = mixing.GetTZmiesz();
    }
    section.CalculateHeatLoss();
}

// What a section below a return pipe adds to the pipe's sum in the return temperature pass.
[[gnu::always_inline]] inline double PassReturnTemperatureShare(TDzialka& child)
{
    return PassValue(child.Flow) * PassValue(child.OutletTemperature());
}

// A return pipe's temperature once its children's shares are summed; first is its first child,
// count the number of its children. Where LossesStand every input of the pipe's heat loss but its
// inlet temperature stands since the last return pass worked it out: the same temperature keeps
// the loss that pass left.
template <bool LossesStand>
[[gnu::always_inline]] inline void PassReturnTemperatureEnd(TDzialka& section, double sum, TDzialka* first, size_t count)
{
    const double g = PassValue(section.Flow);
    double t = section.FInletTemperature;
    if (g < PassNoFlow) {
        if (count != 0) t = first->OutletTemperature();
    } else if (count == 1 && first->IsEquipmentConnection() && first->Equipment) {
        t = first->Equipment->TpPrim();
    } else {
        t = sum / g;
    }
    if (LossesStand && SameBits(t, section.FInletTemperature)) return;
    section.FInletTemperature = t;
    section.CalculateHeatLoss();
}

// A supply section's temperature from above and its heat loss.
[[gnu::always_inline]] inline void PassSupplyHeatAt(TDzialka& section)
{
    if (section.Parent) section.FInletTemperature = section.Parent->OutletTemperature();
    if (section.IsEquipmentConnection() && section.Equipment) section.FInletTemperature = section.Equipment->GetTZmiesz();
    section.CalculateHeatLoss();
}

// A supply section's volume flow: a pipe's at its inlet temperature, any other section's at the
// mean of its inlet and outlet temperatures.
[[gnu::always_inline]] inline void PassSupplyVolumeFlowAt(TDzialka& section)
{
    if (!PassIsPipe(section)) {
        const double mean = (section.InletTemperature() + section.OutletTemperature()) / 2;
        section.VolumeFlow = PassDensityFlow(section.Flow, mean);
        return;
    }
    section.VolumeFlow = PassDensityFlow(section.Flow, section.InletTemperature());
}

// A section's step of the supply volume pass: its temperature, heat loss and volume flow.
[[gnu::always_inline]] inline void PassSupplyVolumeAt(TDzialka& section)
{
    PassSupplyHeatAt(section);
    PassSupplyVolumeFlowAt(section);
}

[[gnu::always_inline]] inline double PassReturnVolumeShare(TDzialka& child)
{
    return PassValue(child.OutletTemperature()) * PassValue(child.BaseFlow);
}

// The same for the volume pass, mixing by the base flows, and the pipe's volume flow.
template <bool LossesStand>
[[gnu::always_inline]] inline void PassReturnVolumeEnd(TDzialka& section, double sum, TDzialka* first, size_t count)
{
    const double flowSum = PassValue(section.BaseFlow);
    double t = section.FInletTemperature;
    if (flowSum < PassNoFlow) {
        if (count != 0) t = first->OutletTemperature();
    } else if (count == 1 && first->IsEquipmentConnection() && PassValue(first->BaseFlow) > PassNoFlow) {
        t = sum / first->BaseFlow;
    } else {
        t = sum / flowSum;
    }
    if (!LossesStand || !SameBits(t, section.FInletTemperature)) {
        section.FInletTemperature = t;
        section.CalculateHeatLoss();
    }
    section.VolumeFlow = PassDensityFlow(section.Flow, section.InletTemperature());
}

TDzialka* PassFirstChild(const TDzialka& section)
{
    return section.Children.empty() ? nullptr : section.Children.front();
}

// The return steps in their order, each pipe's sum in its slot.
template <typename Share, typename End>
void PassReturnSteps(TPassOrder& order, Share&& share, End&& end)
{
    std::vector<double>& sums = order.Sums;
    std::fill(sums.begin(), sums.end(), 0.0);
    const size_t n = order.Return.size();
    const TPassOrder::TReturnStep* steps = order.Return.data();
    const auto at = [&](const TPassOrder::TReturnStep& step) {
        if (step.Count < 0)
            sums[step.Slot] += share(*step.Section);
        else
            end(*step.Section, sums[step.Slot], step.First, static_cast<size_t>(step.Count));
    };
    size_t i = 0;
    for (; i + PassAhead < n; ++i) {
        PassPrefetch(steps[i + PassAhead].Section, true);
        at(steps[i]);
    }
    for (; i < n; ++i) at(steps[i]);
}

// The routine on each section of the supply record, parents first.
template <typename F>
void PassSupplySteps(const TPassOrder& order, F&& routine)
{
    const size_t n = order.Supply.size();
    TDzialka* const* sections = order.Supply.data();
    size_t i = 0;
    for (; i + PassAhead < n; ++i) {
        PassPrefetch(sections[i + PassAhead], false);
        routine(*sections[i]);
    }
    for (; i < n; ++i) routine(*sections[i]);
}

// The supply passes over the tree, parents first, recording it into the order when Recording.
template <bool Recording, typename F>
void PassSupplyWalk(TDzialka& section, F&& routine, TPassOrder* record)
{
    if constexpr (Recording) record->AddSupply(section);
    routine(section);
    if (!PassIsPipe(section)) return;
    for (TDzialka* child : section.Children) PassSupplyWalk<Recording>(*child, routine, record);
}

// The return passes over the tree: each pipe's children's shares summed once the pipes below
// have theirs.
template <bool Recording, typename Share, typename End>
void PassReturnWalk(TDzialka& section, Share&& share, End&& end, TPassOrder* record)
{
    if (!PassIsPipe(section)) return;
    if constexpr (Recording) record->BeginReturnPipe(section);
    double sum = 0;
    for (TDzialka* child : section.Children) {
        if (PassIsPipe(*child)) PassReturnWalk<Recording>(*child, share, end, record);
        if constexpr (Recording) record->AddReturnShare(*child);
        sum += share(*child);
    }
    TDzialka* first = PassFirstChild(section);
    const size_t count = section.Children.size();
    if constexpr (Recording) record->EndReturnPipe(section, first, count);
    end(section, sum, first, count);
}

template <typename F>
void PassSupplyOrder(TDzialka* root, TPassOrder& order, F&& routine)
{
    if (order.SupplyRoot == root) {
        PassSupplySteps(order, routine);
        return;
    }
    order.ClearSupply();
    PassSupplyWalk<true>(*root, routine, &order);
    order.SupplyRecorded(root);
}

template <typename Share, typename End>
void PassReturnOrder(TDzialka* root, TPassOrder& order, Share&& share, End&& end)
{
    if (order.ReturnRoot == root) {
        PassReturnSteps(order, share, end);
        return;
    }
    order.ClearReturn();
    PassReturnWalk<true>(*root, share, end, &order);
    order.ReturnRecorded(root);
}

// The four passes' steps as routines the walks call directly.
const auto PassSupplyTemperatureRoutine = [](TDzialka& s) { PassSupplyTemperatureAt(s); };
const auto PassSupplyVolumeRoutine = [](TDzialka& s) { PassSupplyVolumeAt(s); };
const auto PassReturnTemperatureShareRoutine = [](TDzialka& s) { return PassReturnTemperatureShare(s); };
const auto PassReturnTemperatureEndRoutine = [](TDzialka& s, double sum, TDzialka* first, size_t count) {
    PassReturnTemperatureEnd<false>(s, sum, first, count);
};
const auto PassReturnTemperatureStandingEndRoutine = [](TDzialka& s, double sum, TDzialka* first, size_t count) {
    PassReturnTemperatureEnd<true>(s, sum, first, count);
};
const auto PassReturnVolumeShareRoutine = [](TDzialka& s) { return PassReturnVolumeShare(s); };
const auto PassReturnVolumeEndRoutine = [](TDzialka& s, double sum, TDzialka* first, size_t count) {
    PassReturnVolumeEnd<false>(s, sum, first, count);
};
const auto PassReturnVolumeStandingEndRoutine = [](TDzialka& s, double sum, TDzialka* first, size_t count) {
    PassReturnVolumeEnd<true>(s, sum, first, count);
};

} // namespace

void TPassOrder::Reserve(size_t sections)
{
    Supply.reserve(sections);
    // A section's share and, of a pipe, its end.
    Return.reserve(2 * sections);
    Sums.reserve(sections);
    ReturnBegins.reserve(sections);
}

void TPassOrder::ClearSupply()
{
    Supply.clear();
    SupplyRoot = nullptr;
    SupplyPlain = true;
}

void TPassOrder::ClearReturn()
{
    Return.clear();
    ReturnRoot = nullptr;
    ReturnPlain = true;
    Sums.clear();
    ReturnBegins.clear();
    Open.clear();
}

void SupplyTemperaturePass(TDzialka* section) { PassSupplyWalk<false>(*section, PassSupplyTemperatureRoutine, nullptr); }

void ReturnTemperaturePass(TDzialka* section)
{
    PassReturnWalk<false>(*section, PassReturnTemperatureShareRoutine, PassReturnTemperatureEndRoutine, nullptr);
}

void SupplyVolumePass(TDzialka* section) { PassSupplyWalk<false>(*section, PassSupplyVolumeRoutine, nullptr); }

void ReturnVolumePass(TDzialka* section)
{
    PassReturnWalk<false>(*section, PassReturnVolumeShareRoutine, PassReturnVolumeEndRoutine, nullptr);
}

void SupplyTemperaturePass(TDzialka* root, TPassOrder& order)
{
    PassSupplyOrder(root, order, PassSupplyTemperatureRoutine);
}

void ReturnTemperaturePass(TDzialka* root, TPassOrder& order)
{
    PassReturnOrder(root, order, PassReturnTemperatureShareRoutine, PassReturnTemperatureEndRoutine);
}

void SupplyVolumePass(TDzialka* root, TPassOrder& order) { PassSupplyOrder(root, order, PassSupplyVolumeRoutine); }

void SupplyVolumeFlowsPass(const TPassOrder& order)
{
    PassSupplySteps(order, [](TDzialka& section) { PassSupplyVolumeFlowAt(section); });
}

void ReturnVolumePass(TDzialka* root, TPassOrder& order)
{
    PassReturnOrder(root, order, PassReturnVolumeShareRoutine, PassReturnVolumeEndRoutine);
}

void VolumePasses(TPassOrder& order, bool supplyStands, bool lossesStand)
{
    // The radiators of the supply record, their volume flows not yet worked out.
    std::vector<TDzialka*> waiting;
    waiting.reserve(order.Supply.size() / 2);
    PassSupplySteps(order, [&waiting, supplyStands](TDzialka& section) __attribute__((always_inline)) {
        if (!supplyStands) PassSupplyHeatAt(section);
        if (PassIsPipe(section) || !CachedCast<TGrzejnik>(&section))
            PassSupplyVolumeFlowAt(section);
        else
            waiting.push_back(&section);
    });
    // Each radiator the return steps share takes its volume flow from the outlet temperature its
    // share reads; what it held before is noted, should the two lists of radiators differ.
    std::vector<std::pair<TDzialka*, double>> written;
    written.reserve(waiting.size());
    const auto share = [&written](TDzialka& child) {
        const double outlet = child.OutletTemperature();
        if (!PassIsPipe(child) && CachedCast<TGrzejnik>(&child)) {
            written.emplace_back(&child, child.VolumeFlow);
            child.VolumeFlow = PassDensityFlow(child.Flow, (child.InletTemperature() + outlet) / 2);
        }
        return PassValue(outlet) * PassValue(child.BaseFlow);
    };
    if (lossesStand)
        PassReturnSteps(order, share, PassReturnVolumeStandingEndRoutine);
    else
        PassReturnSteps(order, share, PassReturnVolumeEndRoutine);
    // Mostly both trees meet their radiators in the same order; else the lists are compared as
    // sets. Where they differ, the return steps' radiators get back what they held and the supply
    // record's take their volume flows as the supply pass works them out.
    bool same = written.size() == waiting.size();
    for (size_t i = 0; same && i < waiting.size(); ++i)
        if (written[i].first != waiting[i]) same = false;
    if (!same && written.size() == waiting.size()) {
        std::vector<TDzialka*> shared(written.size());
        for (size_t i = 0; i < written.size(); ++i) shared[i] = written[i].first;
        std::vector<TDzialka*> supplied = waiting;
        std::sort(shared.begin(), shared.end());
        std::sort(supplied.begin(), supplied.end());
        same = shared == supplied;
    }
    if (same) return;
    for (auto it = written.rbegin(); it != written.rend(); ++it) it->first->VolumeFlow = it->second;
    for (TDzialka* section : waiting) PassSupplyVolumeFlowAt(*section);
}

void ReturnTemperaturePassLossesStand(TPassOrder& order)
{
    PassReturnSteps(order, PassReturnTemperatureShareRoutine, PassReturnTemperatureStandingEndRoutine);
}

void ReturnVolumePassLossesStand(TPassOrder& order)
{
    PassReturnSteps(order, PassReturnVolumeShareRoutine, PassReturnVolumeStandingEndRoutine);
}

bool DiameterPass(TDzialka* supplyRoot, TDzialka* returnRoot)
{
    PassChildrenFirst(supplyRoot, [](TPrzewod& pipe) { pipe.SelectDiameter(); });
    PassChildrenFirst(returnRoot, [](TPrzewod& pipe) {
        if (pipe.DiameterIndex == 254) pipe.SelectDiameter();
    });
    return !Errors16().HasErrors;
}

namespace {

void PassValveChecks(TDzialka* section, bool pipesOnly)
{
    if (!section) return;
    if (auto* pipe = CachedCast<TPrzewod>(section))
        pipe->CheckValves();
    else if (auto* receiver = CachedCast<TOdbiornik>(section); receiver && !pipesOnly)
        receiver->CheckValves();
    if (PassIsPipe(*section))
        for (TDzialka* child : section->Children) PassValveChecks(child, pipesOnly);
}

} // namespace

void ValveCheckPass(TDzialka* supplyRoot, TDzialka* returnRoot)
{
    PassValveChecks(supplyRoot, false);
    PassValveChecks(returnRoot, true);
}
