#include "results/ResultsShellServices.h"

#include "foundation/Services.h"

bool TResultsShellServices::LoadShownResults() { return false; }
TPlotPrevSharedActions TResultsShellServices::PlotPrevSharedActions() { return {}; }

TResultsShellServices* SetResultsShellServices(TResultsShellServices* services) { return ServiceSlot<TResultsShellServices>().Set(services); }
TResultsShellServices& ResultsShellServices() { return ServiceSlot<TResultsShellServices>().Get(); }
