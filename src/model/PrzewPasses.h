#pragma once
// The recursive passes over the supply and return trees of a circuit that live with the pipes:
// design flows, flat-station loads, water temperatures and volume flows, diameters and valve
// checks. The calculation stages call them in their order.
#include <cstdint>
#include <vector>

class TDzialka;

// The order in which the temperature and volume passes meet the sections of a supply and a return
// tree (both descending through pipes only). The first pass given an order walks its tree and
// records it; the next ones go down the records instead, which is right for as long as no section
// is linked, unlinked or moved.
class TPassOrder {
public:
    // A step of the return passes: a pipe begins (its sum starts at 0), a section adds its share
    // to the sum of the pipe it hangs on, or a pipe ends (with its first child and its count of
    // children, which decide how the sum becomes its temperature).
    enum TKind : uint8_t { rsBegin, rsShare, rsEnd };
    struct TReturnStep {
        TDzialka* Section;
        TDzialka* First;
        uint32_t Count;
        TKind Kind;
    };

    // For a walk of its own that meets the sections in the passes' order: the supply tree's next
    // section, the return tree's steps, and at its end the roots of the trees it recorded.
    void AddSupply(TDzialka& s) { Supply.push_back(&s); }
    void BeginReturnPipe(TDzialka& pipe);
    void AddReturnShare(TDzialka& s) { Return.push_back({&s, nullptr, 0, rsShare}); }
    void EndReturnPipe(TDzialka& pipe);
    void SupplyRecorded(TDzialka* root) { SupplyRoot = root; }
    void ReturnRecorded(TDzialka* root) { ReturnRoot = root; }
    // Drops a tree's records before it is recorded again.
    void ClearSupply();
    void ClearReturn();

    // The supply tree's sections, parents first.
    std::vector<TDzialka*> Supply;
    std::vector<TReturnStep> Return;
    // The deepest nesting of pipes in the return steps.
    uint32_t ReturnDepth = 0;
    // The roots of the trees recorded; nil while a tree is not.
    TDzialka* SupplyRoot = nullptr;
    TDzialka* ReturnRoot = nullptr;

private:
    // Pipes begun and not yet ended.
    uint32_t Open = 0;
};

// The return and supply flows, then the flat-station loads of both trees; true when no error
// is present.
bool NetworkFlowsPass(TDzialka* supplyRoot, TDzialka* returnRoot);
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
// Diameters bottom-up over the supply tree, then the return pipes still to be chosen; true when
// no error is present.
bool DiameterPass(TDzialka* supplyRoot, TDzialka* returnRoot);
void ValveCheckPass(TDzialka* supplyRoot, TDzialka* returnRoot);
