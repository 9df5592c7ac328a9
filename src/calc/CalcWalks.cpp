#include "calc/CalcWalks.h"

#include <algorithm>

#include "calc/CalcRun.h"
#include "model/EquipmentData.h"
#include "catalogs/Simultaneity.h"
#include "foundation/EmptyValues.h"
#include "foundation/StreamValues16.h"
#include "model/Odbior.h"
#include "model/Pipe1.h"
#include "foundation/CachedCast.h"

uint32_t CalcSectionMarks = 0;

namespace {

using calcwalks::IsPipe;

double WalkValue(double v) { return v == EmptyReal ? 0 : v; }

void WalkNumberReturn(TDzialka& section, int32_t& counter)
{
    if (!IsPipe(section)) {
        section.LevelValue = ++counter;
        if (auto* receiver = CachedCast<TOdbiornik>(&section)) receiver->AfterNumbering();
        return;
    }
    section.LevelValue = 0;
    for (TDzialka* child : section.Children) {
        WalkNumberReturn(*child, counter);
        section.LevelValue += child->LevelValue;
    }
}

void WalkSumSupply(TDzialka& section)
{
    if (!IsPipe(section)) return;
    section.LevelValue = 0;
    for (TDzialka* child : section.Children) {
        WalkSumSupply(*child);
        section.LevelValue += child->LevelValue;
    }
}

} // namespace

void NumberReceivers(TDzialka* returnRoot, TDzialka* supplyRoot)
{
    int32_t counter = 0;
    if (returnRoot) WalkNumberReturn(*returnRoot, counter);
    if (supplyRoot) WalkSumSupply(*supplyRoot);
}

void PressureLossPass(TDzialka* section)
{
    if (!section) return;
    if (!IsPipe(*section)) {
        if (section->StateFlags & 1) section->PressureLossValue = section->ShownValue = section->PressureLoss();
        return;
    }
    // A pipe reports its loss and, as its heat load, its design value.
    section->PressureLossValue = section->ShownValue = section->PressureLoss();
    section->DesignHeat = section->AccumulatedValue;
    for (TDzialka* child : section->Children) PressureLossPass(child);
}

double ReceiverDesignLoad(TDzialka& receiver)
{
    if (auto* loop = CachedCast<TOnePipeOdb>(&receiver)) return loop->AccumulatedValue;
    if (auto* r = CachedCast<TOdbiornik>(&receiver)) return WalkValue(r->DesignHeatOutput());
    return WalkValue(receiver.DesignHeat);
}

void SubtreeSumPass(TDzialka* section)
{
    if (!section) return;
    section->BaseHeat = 0;
    if (IsPipe(*section)) {
        section->AccumulatedValue = 0;
        for (TDzialka* child : section->Children) {
            SubtreeSumPass(child);
            section->BaseHeat += child->BaseHeat;
        }
    } else if (section->ObjectKind == okFlatStation) {
        // A flat station counts through its design value, not through the summed loads.
        section->AccumulatedValue = WalkValue(section->DesignHeat);
    } else {
        section->BaseHeat = ReceiverDesignLoad(*section);
    }
}

namespace {

// A pipe's design value from its summed load and its flat-station loads, once its children have theirs.
void WalkPipeLoad(TDzialka& section)
{
    const double summed = section.BaseHeat;
    const int32_t n = section.FlatStationCount();
    if (section.Children.size() == 1 && section.Children.front()->ObjectKind == okFlatStation) {
        section.AccumulatedValue = section.Children.front()->AccumulatedValue;
    } else if (n <= 0) {
        section.AccumulatedValue = summed;
    } else {
        const TDM_DatFlatStation& stations = EquipmentData().FlatStations;
        const double phi = SimultaneityFactor(n, stations.SystemKind(), stations.Settings.SimultaneityVariant);
        double v = summed + std::max(section.StationHeatMax(), phi * section.MeanStationHeat());
        // While hot water has priority the heating circuits wait.
        if (stations.HWPriorityOn()) v -= phi * section.MeanCircuitHeat();
        section.AccumulatedValue = std::max(summed, v);
    }
}

void WalkClearLoads(TDzialka& section)
{
    section.FCircuitHeatMax = section.FCircuitHeatSum = section.FStationHeatMax = section.FStationHeatSum = 0;
}

// Both passes in one walk, while no flat station stands in the tree: its loads read its circuit's
// supply pipe, which the one walk may not have summed yet. On meeting one the walk stops and
// answers false; the two passes then write every value it wrote. With Losses the walk also does
// what PressureLossPass does, meeting the sections in that pass' order (a pipe before its
// children): no loss reads a total, and no total a loss.
template <bool Losses>
bool WalkTotals(TDzialka& section)
{
    if (section.ObjectKind == okFlatStation) return false;
    WalkClearLoads(section);
    if (!IsPipe(section)) {
        section.BaseHeat = section.AccumulatedValue = ReceiverDesignLoad(section);
        if (Losses && (section.StateFlags & 1))
            section.PressureLossValue = section.ShownValue = section.PressureLoss();
        return true;
    }
    if (Losses) section.PressureLossValue = section.ShownValue = section.PressureLoss();
    section.BaseHeat = 0;
    // A section that is no flat station answers its own loads.
    for (TDzialka* child : section.Children) {
        if (!WalkTotals<Losses>(*child)) return false;
        section.BaseHeat += child->BaseHeat;
        section.FCircuitHeatSum += child->FCircuitHeatSum;
        section.FStationHeatSum += child->FStationHeatSum;
        section.FCircuitHeatMax = std::max(section.FCircuitHeatMax, child->FCircuitHeatMax);
        section.FStationHeatMax = std::max(section.FStationHeatMax, child->FStationHeatMax);
    }
    WalkPipeLoad(section);
    // A pipe reports, as its heat load, its design value.
    if (Losses) section.DesignHeat = section.AccumulatedValue;
    return true;
}

}  // namespace

void SubtreeLoadPass(TDzialka* section)
{
    if (!section) return;
    WalkClearLoads(*section);
    if (section->ObjectKind == okFlatStation) return;
    if (!IsPipe(*section)) {
        section->AccumulatedValue = section->BaseHeat;
        return;
    }
    // A flat station answers its own heating-circuit and hot-water loads.
    for (TDzialka* child : section->Children) {
        SubtreeLoadPass(child);
        section->FCircuitHeatSum += child->CircuitHeatSum();
        section->FStationHeatSum += child->StationHeatSum();
        section->FCircuitHeatMax = std::max(section->FCircuitHeatMax, child->CircuitHeatMax());
        section->FStationHeatMax = std::max(section->FStationHeatMax, child->StationHeatMax());
    }
    WalkPipeLoad(*section);
}

void SubtreeTotalsPass(TDzialka* section)
{
    if (!section || WalkTotals<false>(*section)) return;
    SubtreeSumPass(section);
    SubtreeLoadPass(section);
}

void SubtreeTotalsAndLossPass(TDzialka* section)
{
    if (!section || WalkTotals<true>(*section)) return;
    // A loss reads nothing a total writes: those the walk took before meeting the flat station
    // come out the same again.
    SubtreeSumPass(section);
    SubtreeLoadPass(section);
    PressureLossPass(section);
}

TKeptPassOrder::TKeptPassOrder(TCalcObject& calc) : Calc(calc), Previous(calc.KeptPassOrder)
{
    // The objects' count bounds the sections of the trees: records grown step by step were
    // copied at every step of a large network.
    Order.Reserve(static_cast<size_t>(std::max(calc.LastObjectNumber, 0)));
    calc.KeptPassOrder = &Order;
}

TKeptPassOrder::~TKeptPassOrder() { Calc.KeptPassOrder = Previous; }
