#pragma once
// The recursive passes over the supply and return trees of a circuit that live with the pipes:
// design flows, flat-station loads, water temperatures and volume flows, diameters and valve
// checks. The calculation stages call them in their order.
#include <cstdint>
#include <vector>

class TDzialka;

// The order in which the temperature and volume passes meet the sections of a supply and a return
// tree (both descending through pipes only), recorded by one walk and good for as long as no
// section is linked, unlinked or moved: the passes then go down the records, not the trees.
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

    // Both trees by one walk each; a nil root leaves its list empty.
    void Record(TDzialka* supplyRoot, TDzialka* returnRoot);
    void Clear();
    // For a walk of its own that meets the sections in the same order: the supply tree's next
    // section, and the return tree's steps.
    void AddSupply(TDzialka& s) { Supply.push_back(&s); }
    void BeginReturnPipe(TDzialka& pipe);
    void AddReturnShare(TDzialka& s) { Return.push_back({&s, nullptr, 0, rsShare}); }
    void EndReturnPipe(TDzialka& pipe);

    // The supply tree's sections, parents first.
    std::vector<TDzialka*> Supply;
    std::vector<TReturnStep> Return;
    // The deepest nesting of pipes in the return steps.
    uint32_t ReturnDepth = 0;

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
// The same four passes down the recorded order of both trees: what the passes above leave.
void SupplyTemperaturePass(const TPassOrder& order);
void ReturnTemperaturePass(const TPassOrder& order);
void SupplyVolumePass(const TPassOrder& order);
void ReturnVolumePass(const TPassOrder& order);
// Diameters bottom-up over the supply tree, then the return pipes still to be chosen; true when
// no error is present.
bool DiameterPass(TDzialka* supplyRoot, TDzialka* returnRoot);
void ValveCheckPass(TDzialka* supplyRoot, TDzialka* returnRoot);
