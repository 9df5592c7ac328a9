// libFuzzer target for results files: read, and the steps after a read run on what was read.
#include <cstddef>
#include <cstdint>

#include "FuzzSetup.h"
#include "ResultsHarness.h"

HV_FUZZ_TARGET(fuzzresults)
