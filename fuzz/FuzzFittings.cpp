// libFuzzer target for the readers of fitting items and their rows, and for connection texts.
#include <cstddef>
#include <cstdint>

#include "FittingsHarness.h"
#include "FuzzSetup.h"

HV_FUZZ_TARGET(fuzzfitt)
