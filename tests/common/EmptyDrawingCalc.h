#pragma once
// A calculation run that takes an empty drawing as connected, for tests that need the results
// file of a calculated project.
#include "calc/CalcRun.h"
#include "model/Dane.h"

class TEmptyDrawingCalc : public TCalcObject {
public:
    using TCalcObject::TCalcObject;
    bool CheckConnections() override { return true; }
};

// The calculation dialog replaced by a silent run of TEmptyDrawingCalc that saves first, begun
// as the command's run begins and ending as it ends.
class TEmptyDrawingCalcReporter : public TSilentCalcReporter {
public:
    void Run(TCalcObject& given) override
    {
        TEmptyDrawingCalc calc(given.Document, *this);
        calc.SaveFirst = true;
        calc.OnRunStart = given.OnRunStart;
        calc.Tick();
        given.Outcome = calc.Outcome;
    }
};
