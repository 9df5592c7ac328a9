// libFuzzer target for fittings catalog files, opened as the program opens them, each fitting
// asked for its sizes and codes.
#include <cstddef>
#include <cstdint>

#include "FittingsHarness.h"
#include "FuzzSetup.h"

HV_FUZZ_TARGET(fuzzfitt)
