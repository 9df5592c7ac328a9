// libFuzzer target for catalog files: the full and the index readers in the 32-bit and
// 16-bit forms, and the body readers that give up on a damaged entry.
#include <cstddef>
#include <cstdint>

#include "CatalogHarness.h"
#include "FuzzSetup.h"

HV_FUZZ_TARGET(fuzzcat)
