// libFuzzer target for the readers of pump items, named curve items and curve records.
#include <cstddef>
#include <cstdint>

#include "FuzzSetup.h"
#include "PumpsHarness.h"

HV_FUZZ_TARGET(fuzzpump)
