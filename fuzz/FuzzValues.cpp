// libFuzzer target for the formula evaluator and the text-to-value readers.
#include <cstddef>
#include <cstdint>

#include "FuzzSetup.h"
#include "ValuesHarness.h"

HV_FUZZ_TARGET(fuzzvalues)
