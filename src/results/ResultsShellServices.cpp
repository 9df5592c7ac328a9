#include "results/ResultsShellServices.h"

#include "foundation/Services.h"

namespace {

TServiceSlot<TResultsShellServices>& ResultsShellSlot()
{
    static TServiceSlot<TResultsShellServices> slot;
    return slot;
}

}  // namespace

bool TResultsShellServices::LoadShownResults() { return false; }
TPlotPrevSharedActions TResultsShellServices::PlotPrevSharedActions() { return {}; }

TResultsShellServices* SetResultsShellServices(TResultsShellServices* services) { return ResultsShellSlot().Set(services); }
TResultsShellServices& ResultsShellServices() { return ResultsShellSlot().Get(); }
