// libFuzzer target for stored raster correction programs.
#include <cstddef>
#include <cstdint>

#include "FuzzSetup.h"
#include "RipProgramHarness.h"

HV_FUZZ_TARGET(fuzzripprogram)
