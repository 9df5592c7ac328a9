// libFuzzer target for heat-load results files of the three generations.
#include <cstddef>
#include <cstdint>

#include "FuzzSetup.h"
#include "HeatLoadHarness.h"

HV_FUZZ_TARGET(fuzzheatload)
