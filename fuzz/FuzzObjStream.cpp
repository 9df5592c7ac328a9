// libFuzzer target for the newer binary object stream with collections.
#include <cstddef>
#include <cstdint>

#include "FuzzSetup.h"
#include "ObjStreamHarness.h"

HV_FUZZ_TARGET(fuzzobj)
