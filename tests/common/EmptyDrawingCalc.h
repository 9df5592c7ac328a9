#pragma once
// A calculation run that takes an empty drawing as connected, for tests that need the results
// file of a calculated project.
#include "calc/CalcRun.h"
#include "model/Dane.h"
#include "model/DocumentForms.h"

class TEmptyDrawingCalc : public TCalcObject {
public:
    using TCalcObject::TCalcObject;
    bool CheckConnections() override { return true; }
};

// The calculation form replaced by a silent run of TEmptyDrawingCalc that saves first.
class TEmptyDrawingCalcForms : public TDocumentForms {
public:
    void RunCalculation(TComponent*, TDane& document) override
    {
        TSilentCalcReporter reporter;
        TEmptyDrawingCalc calc(document, reporter);
        calc.SaveFirst = true;
        calc.Tick();
    }
};
