// libFuzzer target for the mark-up engine.
#include <cstddef>
#include <cstdint>

#include "FuzzSetup.h"
#include "MarkupHarness.h"

HV_FUZZ_TARGET(fuzzmarkup)
