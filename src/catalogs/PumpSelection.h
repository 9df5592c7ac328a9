#pragma once
// Pump selection: for a design point (flow Qd in m3/h, head Hd in m) every candidate speed gets
// its duty point (where the system parabola through the design point crosses the speed's main
// curve), its distances from the design point and from the curve's middle, and a score; each
// pump is placed at its first speed that serves, and the pumps are ranked by score.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogs/CatPumps.h"
#include "platform/rtl/Classes.h"

// The ranking weights. Only the single-speed pair enters the score; the multi-speed weights are
// kept with their values.
class TDM_PumpSelection {
public:
    TDM_PumpSelection();
    void DataModuleCreate();

    int32_t PF_SP_SystemPointDistanceWeight = 0;
    int32_t PF_SP_EfficiencyDistanceWeight = 0;
    int32_t PF_MP_DeltaMaxSpeedWeight = 0;
    int32_t PF_MP_SystemPointDistanceWeight = 0;
    int32_t PF_MP_EfficiencyDistanceWeight = 0;
};
TDM_PumpSelection& DM_PumpSelection();

// 8e-5 x^2 + 0.0016 x, at most 1.
double PumpSelectionPenalty(double x);

class TPumpSpeedSelectionResult : public TObject {
public:
    TPumpSpeedSelectionResult() = default;
    explicit TPumpSpeedSelectionResult(const TPumpSpeedSelection& Values) : V(Values) {}

    // The caption of the speed's pump; empty without one.
    std::string PumpName() const;
    // The speed's symbol; empty without a speed.
    std::string SpeedName() const;
    int32_t DMaxSpeed() const;
    TCatPumpItem* Pump() const;

    TPumpSpeedSelection V;
};

// Candidate speeds ordered by their pump's symbol (user locale, case kept), then from the
// lowest speed up; an equal speed goes in front of those present. Owns nothing.
class TPumpSpeedsSelectionDataCollection {
public:
    void Insert(TPumpSpeedCharacteristic* Speed);
    void Clear() { Items.clear(); }
    int32_t Compare(TPumpSpeedCharacteristic* A, TPumpSpeedCharacteristic* B) const;
    std::vector<TPumpSpeedCharacteristic*> Items;
};

// Results by ascending score, then by the smaller duty flow; owns them.
class TPumpSpeedSelectionResultCollection {
public:
    void Insert(std::unique_ptr<TPumpSpeedSelectionResult> Result);
    void Clear() { Items.clear(); }
    int32_t Count() const { return static_cast<int32_t>(Items.size()); }
    TPumpSpeedSelectionResult* At(int32_t Index) const { return Items[static_cast<size_t>(Index)].get(); }
    std::vector<std::unique_ptr<TPumpSpeedSelectionResult>> Items;
};

class TPumpSelector {
public:
    TPumpSelector(TPumpSpeedsSelectionDataCollection& ASpeeds, double Qd, double Hd)
        : Speeds(&ASpeeds), DesignFlow(Qd), DesignHead(Hd)
    {
    }
    // One pass over the speeds in their order: each pump gets at most one result, from its first
    // speed that serves. UnderCurve takes the area under each main curve instead of the region
    // that the curves of the speed bound.
    void Select(TPumpSpeedSelectionResultCollection& AResults, bool UnderCurve);

    TPumpSpeedsSelectionDataCollection* Speeds;
    double DesignFlow;
    double DesignHead;
    TPumpSpeedSelectionResultCollection* Results = nullptr;

private:
    void EvaluateSpeed(TPumpSpeedCharacteristic* Speed, bool UnderCurve);
    std::vector<TCatPumpItem*> FPlaced;
};

// Whether a speed can be a candidate: it has a curve and none of its curves repeats a flow.
bool PumpSpeedSelectable(const TPumpSpeedCharacteristic& Speed);
// Every candidate speed of the pumps among Items (pump items or pump references).
void CollectPumpSpeeds(const std::vector<TObject*>& Items, TPumpSpeedsSelectionDataCollection& Speeds);
// The pumps of Items that serve (Qd, Hd), best first; the curve-bounded regions first, the
// areas under the main curves when no pump fits those.
void SelectPumps(const std::vector<TObject*>& Items, TPumpSpeedSelectionResultCollection& Results, double Qd,
                 double Hd);
// The pump that a list of pump entries gives for a design point. Listed holds the entries'
// pumps as the pump catalog has them (none where it lacks one), in list order. A named entry
// (Named given) gives its pump; with none named, the best-ranked listed pump for (Qd, Hd) when
// both are given; failing that, the first listed pump the catalog holds; none without one.
TCatPumpItem* SelectListedPump(const std::vector<TCatPumpItem*>& Listed, std::optional<TCatPumpItem*> Named,
                               double Qd, double Hd);
