// libFuzzer target for the version header of signed files.
#include <cstddef>
#include <cstdint>

#include "FuzzSetup.h"
#include "VersionHeaderHarness.h"

HV_FUZZ_TARGET(fuzzver)
