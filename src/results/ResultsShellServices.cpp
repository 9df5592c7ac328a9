#include "results/ShownResults.h"

namespace {
TShownResults ShownResultsNone;
std::unique_ptr<TShownResults> ShownResultsInstalled;
}  // namespace

bool TShownResults::Load() { return false; }

TShownResults& ShownResults() { return ShownResultsInstalled ? *ShownResultsInstalled : ShownResultsNone; }

std::unique_ptr<TShownResults> SetShownResults(std::unique_ptr<TShownResults> holder)
{
    std::swap(holder, ShownResultsInstalled);
    return holder;
}
