#pragma once
// The recursive passes over the supply and return trees of a circuit that live with the pipes:
// design flows, flat-station loads, water temperatures and volume flows, diameters and valve
// checks. The calculation stages call them in their order.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/Dzialka.h"

// The order in which the temperature and volume passes meet the sections of a supply and a return
// tree (both descending through pipes only). The first pass given an order walks its tree and
// records it; the next ones go down the records instead, which is right for as long as no section
// is linked, unlinked or moved.
class TPassOrder {
public:
    // A step of the return passes: a section adds its share to the sum of the pipe it hangs on
    // (Count below 0, First that pipe), or a pipe ends (with its first child and its count of
    // children, which decide how its sum becomes its temperature). Slot: the pipe's sum among the
    // pipes' sums.
    struct TReturnStep {
        TDzialka* Section;
        TDzialka* First;
        uint32_t Slot;
        int32_t Count;
    };

    // For a walk of its own that meets the sections in the passes' order: the supply tree's next
    // section, the return tree's steps, and at its end the roots of the trees it recorded.
    void AddSupply(TDzialka& s)
    {
        Supply.push_back(&s);
        if (SupplyPlain && !PlainSection(s, true)) SupplyPlain = false;
    }
    void BeginReturnPipe(TDzialka& pipe)
    {
        if (ReturnPlain && !PlainSection(pipe, false)) ReturnPlain = false;
        Open.push_back(static_cast<uint32_t>(Sums.size()));
        ReturnBegins.push_back({static_cast<uint32_t>(Return.size()), &pipe});
        Sums.push_back(0);
    }
    // A share's step keeps the pipe it goes into in place of a first child.
    void AddReturnShare(TDzialka& s)
    {
        Return.push_back({&s, ReturnBegins[Open.back()].Pipe, Open.back(), -1});
        if (ReturnPlain && !PlainSection(s, false)) ReturnPlain = false;
    }
    // The pipe's first child and count of children as its children list holds them.
    void EndReturnPipe(TDzialka& pipe, TDzialka* first, std::size_t count)
    {
        Return.push_back({&pipe, first, Open.back(), static_cast<int32_t>(count)});
        Open.pop_back();
    }
    // Room for the records of trees of that many sections.
    void Reserve(std::size_t sections);
    void SupplyRecorded(TDzialka* root) { SupplyRoot = root; }
    void ReturnRecorded(TDzialka* root) { ReturnRoot = root; }
    // Drops a tree's records before it is recorded again.
    void ClearSupply();
    void ClearReturn();

    // The supply tree's sections, parents first.
    std::vector<TDzialka*> Supply;
    std::vector<TReturnStep> Return;
    // The pipes' sums of a return pass, one per pipe of the return steps.
    std::vector<double> Sums;
    // Where each pipe of the return steps begins (before the step At), by its slot.
    struct TReturnBegin {
        uint32_t At;
        TDzialka* Pipe;
    };
    std::vector<TReturnBegin> ReturnBegins;
    // The roots of the trees recorded; nil while a tree is not.
    TDzialka* SupplyRoot = nullptr;
    TDzialka* ReturnRoot = nullptr;
    // No section of the tree recorded is a flat station or connects equipment, and every pipe of
    // it is of the tree's own kind (so no pipe stands in both trees): the flows and the
    // flat-station loads of such trees depend on nothing of the other tree's.
    bool SupplyPlain = true;
    bool ReturnPlain = true;

private:
    // The section keeps its tree plain (see above).
    static bool PlainSection(const TDzialka& s, bool supply)
    {
        if (s.IsEquipmentConnection() || s.ObjectKind == okFlatStation) return false;
        const bool pipe = s.ObjectKind == okSupplyPipe || s.ObjectKind == okReturnPipe;
        return !pipe || s.ObjectKind == (supply ? okSupplyPipe : okReturnPipe);
    }
    // The slots of the pipes begun and not yet ended while the return tree is recorded.
    std::vector<uint32_t> Open;
};

// The return and supply flows, then the flat-station loads of both trees; true when no error
// is present.
bool NetworkFlowsPass(TDzialka* supplyRoot, TDzialka* returnRoot);
// The same with an order of the trees: each pass goes down the order's records of a tree it
// holds, over the tree else; they leave what the passes above leave.
bool NetworkFlowsPass(TDzialka* supplyRoot, TDzialka* returnRoot, const TPassOrder& order);
void ReturnFlowsPass(TDzialka* section);
void SupplyFlowsPass(TDzialka* section);
void ReturnFlatStationPass(TDzialka* section);
void SupplyFlatStationPass(TDzialka* section);
void SupplyTemperaturePass(TDzialka* section);
void ReturnTemperaturePass(TDzialka* section);
void SupplyVolumePass(TDzialka* section);
void ReturnVolumePass(TDzialka* section);
// The same four passes with an order of the trees: down its records of the root's tree, or
// over the tree recording it when they hold another; they leave what the passes above leave.
void SupplyTemperaturePass(TDzialka* root, TPassOrder& order);
void ReturnTemperaturePass(TDzialka* root, TPassOrder& order);
void SupplyVolumePass(TDzialka* root, TPassOrder& order);
void ReturnVolumePass(TDzialka* root, TPassOrder& order);
// The supply volume pass down the order's supply record where every section's temperature and
// heat loss stand as the last supply pass left them: the volume flows only, as that pass works
// them out from the same values. The order holds the root's supply record.
void SupplyVolumeFlowsPass(const TPassOrder& order);
// The return temperature and volume passes down the order's return steps where every input of
// each return pipe's heat loss but its inlet temperature stands since the last return pass (of
// either kind) worked the losses out: a pipe whose temperature comes out the same keeps its loss.
// The order holds the root's return steps.
void ReturnTemperaturePassLossesStand(TPassOrder& order);
void ReturnVolumePassLossesStand(TPassOrder& order);
// The supply and the return volume pass of a volume step with nothing between them, down the
// order's records of both roots' trees, which are plain (TPassOrder::SupplyPlain, ReturnPlain): a
// radiator's volume flow (from its inlet and outlet temperatures and its flow, which the return
// pass does not change) is worked out where the return pass reads its outlet temperature rather
// than once more in the supply pass. Where supplyStands the supply pass is SupplyVolumeFlowsPass's,
// where lossesStand the return pass is ReturnVolumePassLossesStand's.
void VolumePasses(TPassOrder& order, bool supplyStands, bool lossesStand);
// Diameters bottom-up over the supply tree, then the return pipes still to be chosen; true when
// no error is present.
bool DiameterPass(TDzialka* supplyRoot, TDzialka* returnRoot);
void ValveCheckPass(TDzialka* supplyRoot, TDzialka* returnRoot);
