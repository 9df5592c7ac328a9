// libFuzzer target for the readers of building materials and construction layers.
#include <cstddef>
#include <cstdint>

#include "FuzzSetup.h"
#include "MaterialsHarness.h"

HV_FUZZ_TARGET(fuzzmat)
