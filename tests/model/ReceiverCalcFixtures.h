#pragma once
// What the tests of the receivers in a calculation share: the errors a run posts, and a fitting
// whose loss range and preset choice the test sets.
#include <algorithm>
#include <memory>
#include <vector>

#include "catalog16/Dzt0.h"
#include "catalog16/DztFixtures.h"
#include "foundation/HeatCarrier.h"

// The errors a run posts, read back from its errors file.
using TCalcErrors = TKvTestErrors;

// The message numbers posted since the last look.
inline std::vector<int> CalcMessages(TCalcErrors& errors)
{
    std::vector<int> ids;
    for (auto& item : errors.Items()) ids.push_back(item->MessageId);
    return ids;
}

// A presettable fitting: its loss range at modes 1 and 2 and its fixed loss; its preset takes up
// the wanted drop up to Cap and remembers what it was asked for.
class TCalcTestFitting : public TDKDzt {
public:
    TCalcTestFitting(uint16_t kind, uint32_t flags, double range1, double range2 = -1, double fixed = 0)
        : Range1(range1), Range2(range2 < 0 ? range1 : range2), Fixed(fixed)
    {
        TypeCode = kind;
        FittingFlags = flags;
    }
    uint16_t GetRegistrationCode() const override { return 0; }
    double PresetLoss(int, double mode, double) override { return mode == 2 ? Range2 : Range1; }
    double PressureLoss(int, double) override { return Fixed; }
    TDKDzt0* Select(int, double& pressure, int mode, double) override
    {
        Wanted = pressure;
        RegulatorPressureShift = Surplus;
        const double taken = std::min(pressure, Cap < 0 ? (mode == 2 ? Range2 : Range1) : Cap);
        pressure -= taken;
        return this;
    }
    double Kv(int, double) override { return KvValue; }
    void SetExtraValue(double value) override { Extra = value; }
    double ExtraValue() const override { return Extra; }

    double Range1, Range2, Fixed;
    double Cap = -1;
    double Wanted = -1;
    double KvValue = 1000000.0;
    // What a differential-pressure regulator's choice leaves over (Pa), and the pressure the
    // valve throttles on top of its loss.
    double Surplus = 0;
    double Extra = 0;
};
