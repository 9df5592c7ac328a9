#include "app/Progress.h"

// No progress window exists yet, so there is nothing to show or close.
void SetProgressMessage(int32_t /*stringId*/) {}
void SetProgress(double /*percent*/) {}
void CloseProgress() {}
