#pragma once
// The walks and passes of the hydraulic calculation over the supply and return trees that the
// network model shares with it and the run-wide set of section marks. The calculation object
// completes them with its stages.
#include <cstdint>
#include <functional>

#include "model/Dzialka.h"
#include "model/PrzewPasses.h"

class TCalcObject;

namespace calcwalks {
inline bool IsPipe(const TDzialka& s) { return s.ObjectKind == okSupplyPipe || s.ObjectKind == okReturnPipe; }
// The next section of an unbranched run: the single child of a pipe, unless it is an equipment
// connection.
inline TDzialka* NextOfRun(TDzialka& s)
{
    if (!IsPipe(s) || s.Children.size() != 1) return nullptr;
    TDzialka* child = s.Children.front();
    return child->IsEquipmentConnection() ? nullptr : child;
}
}  // namespace calcwalks

// The state flags of every prepared pipe of the run, or-ed together.
extern uint32_t CalcSectionMarks;

// Numbers the receivers (leaves) of the return tree in walk order into their level values and
// calls their AfterNumbering; every pipe's level value becomes the sum of its children's. Then
// the supply tree's pipes sum their children's values without renumbering the receivers.
void NumberReceivers(TDzialka* returnRoot, TDzialka* supplyRoot);
// The routine on the section and on each following section of its unbranched run: from a pipe
// with a single child that carries no equipment connection the walk goes on to that child (which
// may be a receiver, where it ends). Answers the last section reached.
template <class F>
TDzialka* ForEachSectionOfRun(TDzialka* section, F&& routine)
{
    TDzialka* last = section;
    for (TDzialka* s = section; s; s = calcwalks::NextOfRun(*s)) {
        routine(*s);
        last = s;
    }
    return last;
}
// The same walk, calling the routine for pipes only.
template <class F>
TDzialka* ForEachPipeOfRun(TDzialka* section, F&& routine)
{
    return ForEachSectionOfRun(section, [&routine](TDzialka& s) {
        if (calcwalks::IsPipe(s)) routine(s);
    });
}
// The routine on every section of the tree below root, descending through pipes only (a
// receiver ends the descent): parents before their children, or children first.
template <class F>
void ForEachSectionOfTree(TDzialka* root, bool childrenFirst, F&& routine)
{
    if (!root) return;
    if (!childrenFirst) routine(*root);
    if (calcwalks::IsPipe(*root))
        for (TDzialka* child : root->Children) ForEachSectionOfTree(child, childrenFirst, routine);
    if (childrenFirst) routine(*root);
}
// The sections of a differential-pressure controller run: the pipe carrying the controller on the
// run or on its partner's run, and the pipe carrying the pressure-signal point on the other one
// (a signal fitting of its own kind first, any signal fitting else). Both nil without a partner.
struct TControllerRun {
    TDzialka* Controller = nullptr;
    TDzialka* Signal = nullptr;
};
TControllerRun FindControllerRun(TDzialka& runStart);
// The pipe of the run that carries the pressure-signal point; nil when none does.
TDzialka* FindSignalSection(TDzialka* run);
// Pipes take their pressure loss and pass over their children; other sections recompute theirs
// only when their state bit 0 is set.
void PressureLossPass(TDzialka* section);
// The heat a receiver is designed for: a one-pipe loop's is what its totals step summed over its
// radiators.
double ReceiverDesignLoad(TDzialka& receiver);
// Children first: a pipe's summed load is its children's, a receiver's its design load; a flat
// station counts by its own design value instead and a pipe's design value starts at 0.
void SubtreeSumPass(TDzialka* section);
// Children first: the flat-station loads gathered from the children and each section's design
// value, the summed load raised by the flat stations' simultaneous hot-water demand (less their
// heating while hot water has priority), never below the summed load.
void SubtreeLoadPass(TDzialka* section);
// The two passes above, one after the other, in what they leave (in one walk where no flat
// station stands in the tree).
void SubtreeTotalsPass(TDzialka* section);
// SubtreeTotalsPass and then PressureLossPass over the same tree, in what they leave (in one walk
// where no flat station stands in the tree).
void SubtreeTotalsAndLossPass(TDzialka* section);
// While it lives, the calculation object's temperature steps keep an order of its trees'
// sections: the first step records it, the next ones go down it instead of walking the trees.
// For a stage that links, unlinks or moves no section meanwhile; the order kept before comes
// back when it ends.
class TKeptPassOrder {
public:
    explicit TKeptPassOrder(TCalcObject& calc);
    ~TKeptPassOrder();
    TKeptPassOrder(const TKeptPassOrder&) = delete;
    TKeptPassOrder& operator=(const TKeptPassOrder&) = delete;

private:
    TCalcObject& Calc;
    TPassOrder* Previous;
    TPassOrder Order;
};
