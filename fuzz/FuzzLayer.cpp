// libFuzzer target for layers of vector pictures with the objects on them, in the current
// record, the current record of an older file and the older record.
#include <cstddef>
#include <cstdint>

#include "FuzzSetup.h"
#include "LayerHarness.h"

HV_FUZZ_TARGET(fuzzlayer)
